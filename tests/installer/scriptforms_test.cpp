// Showing the script's forms: modal showing waits for CloseForm or the close button, click
// functions may free their own control or close their form, an error in a click function ends
// the run, and unattended runs take their clicks from a file or end with a clear message.
#include <QListWidget>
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
    call("CloseForm", "'f'");
    EXPECT_FALSE(form->isVisible());
    call("ShowForm", "'f', false");
    EXPECT_TRUE(form->isVisible());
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
