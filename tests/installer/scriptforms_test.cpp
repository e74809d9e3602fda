// Showing the script's forms: modal showing waits for CloseForm or the close button, click
// functions may free their own control or close their form, an error in a click function ends
// the run, and unattended runs take their clicks from a file or end with a clear message.
#include <QListWidget>
#include <QPointer>
#include <QStyleOption>
#include <QTest>

#include "script/script_error.h"
#include "windows_fixture.h"

namespace nirq {
namespace {

using testing::WindowsTest;

// A form "f" with the button "ok", whose click function is `onClick`; after ShowForm('f', true)
// returns, "nach" is set.
std::string formScript(const std::string& onClick, const std::string& more = "") {
    return "string nach;\nvoid klick(string name) { " + onClick +
           " }\n"
           "main() { CreateForm('f'); CreateButton('ok'); SetParent('ok', 'f'); SetClickHandler('ok', "
           "'klick');\n" +
           more + "\nShowForm('f', true); nach = 'weiter'; }";
}

class Forms : public WindowsTest {};

TEST_F(Forms, AModalFormWaitsUntilAClickFunctionClosesIt) {
    bool checked = false;
    whenWaiting([&] {
        QWidget* form = control("f");
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->isModal());
        EXPECT_EQ(global("nach"), "");
        QTest::mouseClick(control("ok"), Qt::LeftButton);
        checked = true;
    });
    run(formScript("CloseForm('f');"));
    EXPECT_TRUE(checked);
    EXPECT_EQ(global("nach"), "weiter");
    EXPECT_FALSE(control("f")->isVisible());
}

TEST_F(Forms, TheWindowsCloseButtonEndsTheWaitToo) {
    whenWaiting([&] { control("f")->close(); });
    run(formScript(""));
    EXPECT_EQ(global("nach"), "weiter");
}

TEST_F(Forms, AModelessFormIsShownAndTheCallReturnsAtOnce) {
    run("main() { CreateForm('f'); CenterForm('f'); SetCaption('f', 'Hallo'); ShowForm('f', false); }");
    QWidget* form = control("f");
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->isModal());
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Hallo"));
    // The script closes what it shows while it works; the person cannot close it under its hands.
    EXPECT_FALSE(form->windowFlags() & Qt::WindowCloseButtonHint);
    QTest::keyClick(form, Qt::Key_Escape);
    EXPECT_TRUE(form->isVisible());
    call("CloseForm", "'f'");
    EXPECT_FALSE(form->isVisible());
    call("ShowForm", "'f', false");
    EXPECT_TRUE(form->isVisible());
    call("CloseForm", "'f'");
    whenWaiting([&] {
        EXPECT_TRUE(form->windowFlags() & Qt::WindowCloseButtonHint) << "a waiting form has it again";
        form->close();
    });
    call("ShowForm", "'f', true");
}

// Closes the form when a check of a waiting form ends early, so that the wait ends.
struct ClosesAtTheEnd {
    explicit ClosesAtTheEnd(QWidget& form) : form(&form) {}
    ~ClosesAtTheEnd() {
        if (form && form->isVisible()) {
            ADD_FAILURE() << "the form was still open";
            form->close();
        }
    }
    QPointer<QWidget> form;
};

// A form as a person at the keyboard meets it: the focus starts on the first control made and
// Tab follows the order of making; Enter presses the focused button, Escape acts as the close
// button does, and the focused control shows that it has the focus.
TEST_F(Forms, EnterPressesTheFocusedButtonTabFollowsCreationAndEscapeCloses) {
    std::vector<std::string> focusOrder;
    whenWaiting([&] {
        QWidget* form = control("f");
        const ClosesAtTheEnd closer(*form);
        for (int i = 0; i < 4; ++i) {
            QWidget* focused = form->focusWidget();
            ASSERT_NE(focused, nullptr);
            focusOrder.push_back(focused->property("Tag").isValid()
                                     ? windows_.table().entry(focused->property("Tag").toInt()).ControlName
                                     : "?");
            QTest::keyClick(focused, Qt::Key_Tab);
        }
        QWidget* first = form->focusWidget();  // the edit again, after a round
        QStyleOption look;
        look.initFrom(first);
        EXPECT_TRUE(look.state & QStyle::State_KeyboardFocusChange) << "the focus frame is drawn";
        QTest::keyClick(first, Qt::Key_Tab);
        QTest::keyClick(form->focusWidget(), Qt::Key_Tab);  // the button "ok"
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);
        EXPECT_EQ(global("gedrueckt"), "ok");
        EXPECT_TRUE(form->isVisible()) << "the click function leaves the form open";
        QTest::keyClick(control("name"), Qt::Key_Return);  // Enter in an edit presses nothing
        EXPECT_EQ(global("gedrueckt"), "ok");
        QTest::keyClick(form->focusWidget(), Qt::Key_Escape);
    });
    run("string nach; string gedrueckt;\nvoid klick(string name) { gedrueckt = name; }\n"
        "main() { CreateForm('f'); CreateEdit('name', false); SetParent('name', 'f');\n"
        "CreateCheckbox('c'); SetParent('c', 'f'); SetPosition('c', 0, 30);\n"
        "CreateButton('ok'); SetParent('ok', 'f'); SetPosition('ok', 0, 60); SetClickHandler('ok', "
        "'klick');\n"
        "CreateButton('nein'); SetParent('nein', 'f'); SetPosition('nein', 80, 60);\n"
        "ShowForm('f', true); nach = 'weiter'; }");
    EXPECT_EQ(focusOrder, (std::vector<std::string>{"name", "c", "ok", "nein"}));
    EXPECT_EQ(global("nach"), "weiter");
    EXPECT_FALSE(control("f")->isVisible());
}

// A centred page that is shown, closed and shown again (after "Zurück", or "Nein" to the
// question whether to cancel) stands where it stood.
TEST_F(Forms, ACentredFormShownAgainStandsInTheSamePlace) {
    std::vector<QRect> places;
    const auto closeWhenShown = [&] {
        whenWaiting([&] {
            places.push_back(control("f")->frameGeometry());
            places.push_back(control("f")->geometry());
            control("f")->close();
        });
    };
    closeWhenShown();
    load("main() { CreateForm('f'); SetSize('f', 400, 300); CenterForm('f'); ShowForm('f', true); }");
    host_.runMain();
    closeWhenShown();
    call("ShowForm", "'f', true");
    ASSERT_EQ(places.size(), 4u);
    EXPECT_EQ(places[2], places[0]);
    EXPECT_EQ(places[3], places[1]);
}

// Click functions that free what they were called for: the control itself, the panel around it
// or the whole form; and click functions that end the run with an error.
struct ClickCase {
    const char* name;
    const char* onClick;
    bool endsRun;
};

class ClickFunctions : public WindowsTest, public ::testing::WithParamInterface<ClickCase> {};

TEST_P(ClickFunctions, FreeWhatTheyWereCalledForOrEndTheRun) {
    whenWaiting([&] { QTest::mouseClick(control("ok"), Qt::LeftButton); });
    load(formScript(
        GetParam().onClick,
        "CreatePanel('seite'); SetParent('seite', 'f'); SetParent('ok', 'seite'); CreateListBox('liste');"));
    if (GetParam().endsRun) {
        EXPECT_THROW(host_.runMain(), ScriptError);
        EXPECT_EQ(global("nach"), "");
        return;
    }
    host_.runMain();
    EXPECT_EQ(global("nach"), "weiter");
    EXPECT_EQ(control("ok"), nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(windows_.table().entry(2).Control, nullptr);  // the button is gone
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClickFunctions,
    ::testing::Values(ClickCase{"FreesItsButton", "FreeControl('ok'); CloseForm('f');", false},
                      ClickCase{"FreesThePanel", "FreeControl('seite'); CloseForm('f');", false},
                      ClickCase{"FreesTheForm", "FreeControl('f');", false},
                      ClickCase{"DividesByZero", "int x; x = 1 / 0;", true},
                      ClickCase{"ReadsAnEmptyList", "getListBoxCurrentItem('liste');", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Forms, ShowFolderDialogGivesTheChosenFolderOrNothing) {
    folders_.answer = "/home/eva/Programme/";
    run("string a; string b; main() { a = ShowFolderDialog(); }");
    EXPECT_EQ(global("a"), "/home/eva/Programme/");
    folders_.answer.reset();
    call("main");
    EXPECT_EQ(global("a"), "");
    EXPECT_EQ(folders_.asked, 2);
}

class UnattendedForms : public WindowsTest {
protected:
    void clicks(const std::string& lines) {
        script_ = ClickScript::parse(lines);
        windows_.setUnattended(true, &script_);
    }
    ClickScript script_{{}};
};

TEST_F(UnattendedForms, AModalFormWithoutScriptedClicksEndsTheRunWithAClearMessage) {
    windows_.setUnattended(true, nullptr);
    load(formScript(""));
    try {
        host_.runMain();
        FAIL() << "the run went on";
    } catch (const ScriptError& error) {
        EXPECT_NE(error.message().find("\x84"
                                       "f\x93 und wartet auf eine Eingabe"),
                  std::string::npos)
            << error.message();
        EXPECT_NE(error.message().find("NIRQ_CLICKS"), std::string::npos);
    }
    call("ShowForm", "'f', false");  // showing without waiting needs nobody
    EXPECT_TRUE(control("f")->isVisible());
}

TEST_F(UnattendedForms, ScriptedClicksTypeSelectAndClickInOrder) {
    clicks("name = Eva\nsprache=English\n\nok\n");
    run(formScript(
        "CloseForm('f'); nach = getCaption('name') + '/' + getListBoxCurrentItem('sprache');",
        "string s[]; s[1] = 'Deutsch'; s[2] = 'English'; CreateEdit('name', false); SetParent('name', 'f');\n"
        "CreateListBox('sprache'); SetParent('sprache', 'f'); SetListBoxArray('sprache', s[]);"));
    EXPECT_EQ(global("nach"), "weiter");
    EXPECT_EQ(control<QListWidget>("sprache")->currentItem()->text(), QStringLiteral("English"));
}

struct StepCase {
    const char* name;
    const char* lines;
    const char* message;
};

class BadSteps : public UnattendedForms, public ::testing::WithParamInterface<StepCase> {};

TEST_P(BadSteps, EndTheRunNamingTheLine) {
    clicks(GetParam().lines);
    load(formScript("CloseForm('f');",
                    "CreateListBox('sprache'); SetParent('sprache', 'f'); CreateButton('frei');"));
    try {
        host_.runMain();
        FAIL() << "the run went on";
    } catch (const ScriptError& error) {
        EXPECT_NE(error.message().find(GetParam().message), std::string::npos) << error.message();
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, BadSteps,
                         ::testing::Values(StepCase{"NoStepLeft", "", "gibt keinen Klick mehr"},
                                           StepCase{"UnknownControl", "\nfehlt",
                                                    "Zeile 2: Es gibt kein Steuerelement"},
                                           StepCase{"UnknownItem", "sprache=Latein", "hat keinen Eintrag"},
                                           StepCase{"TextForAButton", "ok=Text", "nimmt keinen Text auf"},
                                           StepCase{"HiddenControl", "frei", "ist nicht zu sehen"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace nirq
