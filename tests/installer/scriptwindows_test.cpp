// The window functions on real widgets, offscreen: names and the first/every rule, kinds,
// parents, captions, alignment, pictures, showing forms and the dispatch of clicks.
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "installer/gui/controlwidgets.h"
#include "platform/drives.h"
#include "script/script_error.h"
#include "widgets/hyperlink.h"
#include "windows_fixture.h"

namespace nirq {
namespace {

using testing::WindowsTest;

// The statements run after the two buttons "b" (entries 1 and 2), the check box "c", the label
// "l" and the panel "p" are made; each row checks what they did.
struct RuleCase {
    // Becomes the suffix of the test's name through the lambda at the end of the list, so it must
    // be unique there and made of letters and digits.
    const char* name;
    // Script text pasted into main() behind the creating calls. It may assign to the script's
    // globals b, n and m, which the check then reads back. A "\\n" written here reaches the script
    // as a backslash and an n, not as a line break.
    const char* statements;
    // Gets the fixture, for reading script values and the table, and the widgets of entries 1 to 5
    // as w[0] to w[4]. A control that the statements make themselves is not among them and has to
    // be fetched from the table, as entry 6 is below.
    std::function<void(WindowsTest&, std::vector<QWidget*>&)> check;
};

class FirstAndEvery : public WindowsTest, public ::testing::WithParamInterface<RuleCase> {};

// The entry numbers follow the order of creation, so the order of the Create calls must not
// change: the checks of all rows rely on it.
TEST_P(FirstAndEvery, ActOnTheRightEntries) {
    run("bool b; bool n; bool m;\nmain() { CreateButton('b'); CreateButton('b'); CreateCheckbox('c'); "
        "CreateLabel('l'); CreatePanel('p');\n" +
        std::string(GetParam().statements) + "\n}");
    // The table counts from 1 and the vector from 0: entry 4, the label, becomes made[3].
    std::vector<QWidget*> made;
    for (int32_t n = 1; n <= 5; ++n) {
        made.push_back(static_cast<QWidget*>(windows_.table().entry(n).Control.data()));
    }
    GetParam().check(*this, made);
}

// Reads the caption of a button, check box or label. Whatever is not a QAbstractButton is cast to
// QLabel without a check, so a panel or a null pointer must not be passed in.
QString text(QWidget* widget) {
    if (auto* button = dynamic_cast<QAbstractButton*>(widget)) {
        return button->text();
    }
    return static_cast<QLabel*>(widget)->text();
}

INSTANTIATE_TEST_SUITE_P(
    Rules, FirstAndEvery,
    ::testing::Values(
        RuleCase{"CaptionOfTheFirst", "SetCaption('b', 'Weiter');",
                 [](WindowsTest&, std::vector<QWidget*>& w) {
                     // Both buttons are called "b"; SetCaption stops at the first, so the second
                     // keeps its empty caption.
                     EXPECT_EQ(text(w[0]), QStringLiteral("Weiter"));
                     EXPECT_EQ(text(w[1]), QString());
                 }},
        RuleCase{
            "EnabledOfEvery",
            "SetEnabled('b', false); SetEnabled('c', false); SetEnabled('l', false); SetEnabled('p', false);",
            [](WindowsTest&, std::vector<QWidget*>& w) {
                // Unlike SetCaption, SetEnabled reaches each button of the name, so one call
                // disables both.
                EXPECT_FALSE(w[0]->isEnabled());
                EXPECT_FALSE(w[1]->isEnabled());
                EXPECT_TRUE(w[2]->isEnabled());  // check boxes, labels and panels are not among its kinds
                EXPECT_TRUE(w[3]->isEnabled());
                EXPECT_TRUE(w[4]->isEnabled());
            }},
        RuleCase{"LineBreaksOnLabelsOnly",
                 "SetCaption('l', 'Zeile 1\\nZeile 2'); SetCaption('b', 'a\\nb'); SetCaption('p', 'x');",
                 [](WindowsTest&, std::vector<QWidget*>& w) {
                     // The label turns the backslash and n of the script's text into a real line
                     // break.
                     EXPECT_EQ(text(w[3]), QStringLiteral("Zeile 1\nZeile 2"));
                     // Two lines must fit, with 2 pixels of slack: at a font height of 15 the
                     // label has to be taller than 28, which a single line would miss.
                     EXPECT_GT(w[3]->height(), 2 * w[3]->fontMetrics().height() - 2);
                     EXPECT_EQ(text(w[0]), QStringLiteral("a\\nb"));  // buttons show the backslash
                 }},
        RuleCase{"SizeAndPositionOfTheFirst",
                 "SetSize('b', 10, 11); SetPosition('b', 3, 4); SetSize('nix', 1, 1);",
                 [](WindowsTest&, std::vector<QWidget*>& w) {
                     // The position gives the 3 and 4, the size the 10 and 11. Sizing 'nix', a
                     // name without a control, changes neither button.
                     EXPECT_EQ(w[0]->geometry(), QRect(3, 4, 10, 11));
                     // The second button still has the place and size that buttons are created
                     // with.
                     EXPECT_EQ(w[1]->geometry(), QRect(0, 0, 75, 25));
                 }},
        RuleCase{"CheckedOfCheckBoxesOnly",
                 "SetChecked('c', true); b = isChecked('c'); n = isChecked('b'); m = isChecked('nix');",
                 [](WindowsTest& test, std::vector<QWidget*>& w) {
                     EXPECT_TRUE(static_cast<QCheckBox*>(w[2])->isChecked());
                     // global() takes a whole expression, so one comparison covers three answers:
                     // the check box is checked, while a button and an unknown name both answer
                     // false instead of ending the run.
                     EXPECT_EQ(test.global("booltostr(b) + booltostr(n) + booltostr(m)"), "TRUEFALSEFALSE");
                 }},
        RuleCase{"LabelStyleAndPanelColour",
                 "SetFontStyle('l', 'Bold'); SetWordWrap('l', true); SetColor('p', rgb(255, 0, 0));",
                 [](WindowsTest&, std::vector<QWidget*>& w) {
                     EXPECT_TRUE(w[3]->font().bold());
                     EXPECT_TRUE(static_cast<QLabel*>(w[3])->wordWrap());
                     EXPECT_EQ(w[4]->palette().color(QPalette::Window), QColor(255, 0, 0));
                     // The palette colour alone would not show: a plain Qt widget paints its
                     // background only when it fills it itself.
                     EXPECT_TRUE(w[4]->autoFillBackground());
                 }},
        RuleCase{
            "FirstOfAnotherKindDoesNothing",
            "CreateCheckbox('l'); SetChecked('l', true); b = isChecked('l');",
            [](WindowsTest& test, std::vector<QWidget*>&) {
                // The first "l" is the label: the check box of that name stays as it is.
                EXPECT_FALSE(
                    static_cast<QCheckBox*>(test.windows().table().entry(6).Control.data())->isChecked());
                // isChecked also stops at the first "l", entry 4, and answers false for a label
                // without going on to the check box in entry 6.
                EXPECT_EQ(test.global("booltostr(b)"), "FALSE");
            }},
        RuleCase{"UnknownStylesChangeNothing",
                 "SetFontStyle('l', 'Bold'); SetFontStyle('l', 'Kursiv'); SetPanelBorders('p', 'Dick');",
                 [](WindowsTest&, std::vector<QWidget*>& w) {
                     // 'Kursiv' is not a style the function takes, so the bold set just before
                     // stays instead of being reset.
                     EXPECT_TRUE(w[3]->font().bold());
                     // A panel starts with a frame, and the unknown border name must not remove
                     // it.
                     EXPECT_NE(static_cast<QFrame*>(w[4])->frameStyle(), int(QFrame::NoFrame));
                 }}),
    [](const ::testing::TestParamInfo<RuleCase>& info) { return std::string(info.param.name); });

class Controls : public WindowsTest {};

// Traced by entries: 'a' takes 1 and frees it, 'b' takes 1 again, 'seite' takes 2 and 'text' 3.
// Freeing the panel empties 2 and 3, and 'neu' takes 2.
TEST_F(Controls, FreedEntriesAreTakenAgainAndControlsOnAFreedPanelAreGone) {
    run("main() { CreateButton('a'); FreeControl('a'); CreateButton('b');\n"
        "CreatePanel('seite'); CreateLabel('text'); SetParent('text', 'seite'); FreeControl('seite');\n"
        "SetCaption('text', 'nach dem Freigeben'); CreateEdit('neu', false); }");
    // Only 'b' and 'neu' are left, yet the count is 3: it covers the entries used so far,
    // including the free one, and does not shrink when a control is freed.
    EXPECT_EQ(windows_.table().ControlCount(), 3);
    EXPECT_EQ(windows_.table().first("b"), &windows_.table().entry(1));
    EXPECT_EQ(windows_.table().first("a"), nullptr);
    EXPECT_EQ(windows_.table().first("text"), nullptr);  // destroyed with its panel
    // The lowest free entry is taken first, so 2 and not 3.
    EXPECT_EQ(windows_.table().first("neu"), &windows_.table().entry(2));
}

TEST_F(Controls, AControlAppearsOnlyInAParentAndAtItsPositionThere) {
    // The button gets its position and size before it has a parent, and its parent before the form
    // is shown. 'ohne' never gets a parent.
    run("main() { CreateForm('f'); CreateButton('k'); SetPosition('k', 20, 30); SetSize('k', 90, 24);\n"
        "CreateLabel('ohne'); CreateLabel('x'); SetParent('x', 'ohne'); CreateForm('g'); SetParent('g', "
        "'f');\n"
        "SetParent('k', 'f'); ShowForm('f', false); }");
    auto* form = control("f");
    ASSERT_TRUE(form->isVisible());
    EXPECT_TRUE(control("k")->isVisible());
    EXPECT_EQ(control("k")->parentWidget(), form);
    // Qt moves a widget to 0, 0 when its parent changes, so the position set earlier has to be
    // applied again for this to hold.
    EXPECT_EQ(control("k")->geometry(), QRect(20, 30, 90, 24));
    EXPECT_FALSE(control("ohne")->isVisible());
    EXPECT_NE(control("x")->parentWidget(), control("ohne"));  // a label holds nothing
    EXPECT_TRUE(control("g")->isWindow());                     // a form goes into nothing
    // The refused SetParent leaves the form with the owner window, the parent it had before.
    EXPECT_EQ(control("g")->parentWidget(), &owner_);
    EXPECT_TRUE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal limits fix the size, so the person cannot resize the form.
    EXPECT_EQ(form->minimumSize(), form->maximumSize());
}

TEST_F(Controls, LabelsSizeThemselvesToTheirCaption) {
    // The script's text is Windows-1252, where \xE4 is one byte for the letter that the widget
    // holds as U+00E4.
    run("main() { CreateLabel('l'); SetCaption('l', 'Ein etwas l\xE4ngerer Text'); CreateLabel('w');\n"
        "SetWordWrap('w', true); SetSize('w', 60, 5); SetCaption('w', 'Ein Text, der umbrechen muss'); }");
    auto* label = control<QLabel>("l");
    EXPECT_EQ(label->text(), QStringLiteral(u"Ein etwas l\u00E4ngerer Text"));
    // No SetSize was called: setting the caption alone fits the label to its text.
    EXPECT_EQ(label->size(), label->sizeHint());
    auto* wrapped = control<QLabel>("w");
    // With word wrap the width given by the script is kept and only the height follows the text,
    // so the 5 from SetSize is replaced by room for at least two lines.
    EXPECT_EQ(wrapped->width(), 60);
    EXPECT_GT(wrapped->height(), 2 * wrapped->fontMetrics().height() - 2);
}

TEST_F(Controls, PanelsAndImagesAlignToTheEdgesOfTheirParent) {
    // The form is 300 by 200. Top and bottom take the full width and their own heights, 40 and 30,
    // which leaves 200 - 40 - 30 = 130 between them. The right panel takes 50 of the width there,
    // and 'Max' fills the remaining 250 by 130.
    run("main() { CreateForm('f'); SetSize('f', 300, 200);\n"
        "CreatePanel('oben'); SetSize('oben', 10, 40); SetParent('oben', 'f'); SetAlignment('oben', 'Top');\n"
        "CreatePanel('unten'); SetSize('unten', 10, 30); SetParent('unten', 'f'); SetAlignment('unten', "
        "'Bottom');\n"
        "CreatePanel('rechts'); SetSize('rechts', 50, 10); SetParent('rechts', 'f'); SetAlignment('rechts', "
        "'Right');\n"
        "CreateImage('bild'); SetParent('bild', 'f'); SetAlignment('bild', 'Max');\n"
        "CreatePanel('links'); SetPosition('links', 7, 8); SetParent('links', 'f'); SetAlignment('links', "
        "'Left'); }");
    EXPECT_EQ(control("oben")->geometry(), QRect(0, 0, 300, 40));
    EXPECT_EQ(control("unten")->geometry(), QRect(0, 170, 300, 30));
    EXPECT_EQ(control("rechts")->geometry(), QRect(250, 40, 50, 130));
    EXPECT_EQ(control("bild")->geometry(), QRect(0, 40, 250, 130));
    // 'Left' aligns nothing: the panel keeps its own position and the size panels are created
    // with.
    EXPECT_EQ(control("links")->geometry(), QRect(7, 8, 185, 41));

    // Resizing the parent must lay out its aligned children again: the right panel moves to 400 -
    // 50 = 350.
    call("SetSize", "'f', 400, 200");
    EXPECT_EQ(control("oben")->width(), 400);
    EXPECT_EQ(control("rechts")->x(), 350);
}

TEST_F(Controls, PicturesComeFromThePackageByIdentifierAndSizeTheImage) {
    // The pictures are a list and not a map because an identifier may occur twice. The three
    // differ in size and colour, so the checks can tell which one was taken.
    run("main() { CreateImage('i'); CreateImage('platzhalter'); CreateImage('fehlt');\n"
        "SetPictureFromXML('i', 'bild'); SetPictureFromXML('fehlt', 'gibtsnicht');\n"
        "SetSize('i', 5, 5); SetPosition('i', 4, 6); }",
        {{"anderes", testing::bmpFile(QSize(3, 3), Qt::red)},
         {"bild", testing::bmpFile(QSize(20, 10), Qt::blue)},
         {"bild", testing::bmpFile(QSize(30, 30), Qt::yellow)}});
    auto* image = control<QLabel>("i");
    EXPECT_EQ(image->geometry(), QRect(4, 6, 20, 10));  // the first "bild"; SetSize changes nothing
    EXPECT_EQ(image->pixmap().toImage().pixelColor(5, 5), QColor(Qt::blue));

    const QImage placeholder = control<QLabel>("platzhalter")->pixmap().toImage();
    // An image that was never given a picture is 105 by 105, larger than the 50 by 50 placeholder
    // it shows.
    EXPECT_EQ(control("platzhalter")->size(), QSize(105, 105));
    EXPECT_EQ(placeholder.size(), QSize(50, 50));
    EXPECT_EQ(placeholder.pixelColor(25, 25), QColor(0, 255, 0));
    EXPECT_EQ(placeholder.pixelColor(0, 0), QColor(Qt::black));
    EXPECT_EQ(control("fehlt")->size(), QSize(50, 50));  // unchanged picture, sized to it
}

TEST_F(Controls, ListBoxesEditsProgressBarsAndHyperlinks) {
    run("string items[]; main() { items[1] = 'Deutsch'; items[2] = 'English';\n"
        "CreateListBox('sprache'); SetListBoxArray('sprache', items[]); SetListBoxArray('sprache', "
        "items[]);\n"
        "CreateEdit('kennwort', true); SetCaption('kennwort', 'geheim'); CreateEdit('name', false);\n"
        "CreateProgressBar('fortschritt'); SetProgress('fortschritt', 250);\n"
        "CreateHyperlink('link'); SetCaption('link', 'Nirq im Netz'); SetURL('link', "
        "'https://nirq.example/\\n'); }");
    auto* list = control<QListWidget>("sprache");
    // SetListBoxArray appends: two items set twice make four rows.
    ASSERT_EQ(list->count(), 4);
    // Rows count from 0 in Qt and the script's array from 1, so row 1 is items[2].
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("English"));
    // Nothing is selected yet, and asking for the current item is then a script error, not an
    // empty text.
    EXPECT_THROW(call("getListBoxCurrentItem", "'sprache'"), ScriptError);
    list->setCurrentRow(1);
    EXPECT_EQ(BlockToString(call("getListBoxCurrentItem", "'sprache'").stringValue), "English");

    auto* password = control<QLineEdit>("kennwort");
    // The second argument of CreateEdit hides the typed text on the screen only; getCaption still
    // returns it in the clear.
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(BlockToString(call("getCaption", "'kennwort'").stringValue), "geheim");
    QTest::keyClicks(control("name"), QStringLiteral("J"));
    control<QLineEdit>("name")->insert(QStringLiteral(u"\u00FCrgen"));  // typed keys are ASCII only
    EXPECT_EQ(BlockToString(call("getCaption", "'name'").stringValue), "J\xFCrgen");
    // A progress bar has no caption; the answer is empty instead of an error.
    EXPECT_EQ(BlockToString(call("getCaption", "'fortschritt'").stringValue), "");

    // 250 is cut to the upper end of the range, 100.
    EXPECT_EQ(control<QProgressBar>("fortschritt")->value(), 100);
    auto* link = control<THyperLink>("link");
    EXPECT_EQ(link->text(), QStringLiteral("Nirq im Netz"));
    // In an address the backslash and n become a carriage return, not the line break that a label
    // gets.
    EXPECT_EQ(link->URL(), "https://nirq.example/\r");
}

// What a screen reader hears of each control of a shown form: its caption, the label beside it,
// or the name the script gave it; never nothing.
TEST_F(Controls, EveryControlOfAShownFormHasARoleAndAName) {
    run("main() { CreateForm('f');\n"
        "CreateLabel('l1'); SetCaption('l1', 'Zielordner:'); SetParent('l1', 'f'); SetPosition('l1', 10, "
        "14);\n"
        "CreateEdit('ordner', false); SetParent('ordner', 'f'); SetPosition('ordner', 100, 10);\n"
        "CreateLabel('l2'); SetCaption('l2', 'Sprache der\\nOberfl\xE4"
        "che'); SetParent('l2', 'f');\n"
        "SetPosition('l2', 10, 50);\n"
        "CreateListBox('sprache'); SetParent('sprache', 'f'); SetPosition('sprache', 10, 90);\n"
        "CreateProgressBar('balken'); SetParent('balken', 'f'); SetPosition('balken', 200, 200);\n"
        "CreateImage('bild'); SetParent('bild', 'f'); SetPosition('bild', 250, 50);\n"
        "CreatePanel('kopf'); SetParent('kopf', 'f'); SetPosition('kopf', 0, 220);\n"
        "CreateLabel('leer'); SetParent('leer', 'f'); SetPosition('leer', 200, 180);\n"
        "CreateButton('weiter'); SetCaption('weiter', '&Weiter >'); SetParent('weiter', 'f');\n"
        "CreateButton('ohne'); SetParent('ohne', 'f'); SetPosition('ohne', 100, 220);\n"
        "CreateHyperlink('netz'); SetCaption('netz', 'nirq.example'); SetParent('netz', 'f');\n"
        "ShowForm('f', false); }");
    // The expected names are UTF-8, as toStdString gives them, while the script above is
    // Windows-1252. 'balken' has the label 'leer' 20 pixels above it, but a label without a
    // caption names nothing, so the bar falls back to its own name. The ampersand in the button's
    // caption only marks a shortcut and is not part of the name.
    const std::vector<std::pair<const char*, const char*>> named = {
        {"f", "f"},                 // a form without a title
        {"ordner", "Zielordner:"},  // the label to its left
        {"sprache",
         "Sprache der Oberfl\xC3\xA4"
         "che"},               // the label above, on one line
        {"balken", "balken"},  // no label near it
        {"bild", "bild"},
        {"kopf", "kopf"},
        {"leer", "leer"},
        {"weiter", "Weiter >"},
        {"ohne", "ohne"},
        {"netz", "nirq.example"}};
    for (const auto& [control, expected] : named) {
        QAccessibleInterface* described = QAccessible::queryAccessibleInterface(windows_.control(control));
        ASSERT_NE(described, nullptr) << control;
        EXPECT_EQ(described->text(QAccessible::Name).toStdString(), expected) << control;
        EXPECT_NE(described->role(), QAccessible::NoRole) << control;
        EXPECT_NE(described->role(), QAccessible::Client) << control;  // a filler
    }
    EXPECT_EQ(QAccessible::queryAccessibleInterface(windows_.control("f"))->role(), QAccessible::Dialog);
    // A caption set later names the control from then on.
    call("SetCaption", "'leer', 'Fertig.'");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(windows_.control("leer"))->text(QAccessible::Name),
              QStringLiteral("Fertig."));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(windows_.control("netz"))->role(), QAccessible::Link);
}

// A folder that Windows-1252 cannot name reaches the script as a bound drive; the screen shows
// the folder itself, and what the script reads back is its own text, or for a path typed in, one
// through a drive letter that names the same folder.
TEST_F(Controls, BoundDrivesShowAsTheirFoldersWhileTheScriptKeepsItsLetters) {
    const std::filesystem::path downloads = home_.home() / u8"Загрузки";
    std::filesystem::create_directories(downloads);
    // The script below has the letter Z written into it, so with another letter the rest would
    // check nothing useful.
    ASSERT_EQ(driveLetterFor(downloads), 'Z');
    const QString shown = QString::fromStdString(downloads.string()) + QStringLiteral("/Schollix");
    run("string gelesen;\nmain() { CreateForm('f'); SetCaption('f', 'Setup - Z:\\Schollix');\n"
        "CreateLabel('l'); SetParent('l', 'f'); SetCaption('l', 'Installiert in Z:\\Schollix.');\n"
        "CreateCheckbox('c'); SetParent('c', 'f'); SetCaption('c', 'Z:\\Schollix starten');\n"
        "CreateEdit('e', false); SetParent('e', 'f'); SetCaption('e', 'Z:\\Schollix');\n"
        "gelesen = getCaption('e'); }");
    // The drive path is replaced inside the surrounding text, with its backslashes turned into
    // slashes; what stands before and after it, such as the full stop on the label, stays.
    EXPECT_EQ(control("f")->windowTitle(), QStringLiteral("Setup - ") + shown);
    EXPECT_EQ(control<QLabel>("l")->text(), QStringLiteral("Installiert in ") + shown + QLatin1Char('.'));
    EXPECT_EQ(control<QCheckBox>("c")->text(), shown + QStringLiteral(" starten"));
    EXPECT_EQ(control<QLineEdit>("e")->text(), shown);
    // Read back before anyone typed, the edit returns the text the script set and not the folder
    // on the screen.
    EXPECT_EQ(global("gelesen"), "Z:\\Schollix");
    // A person types another folder below the same one, or a Latin one.
    control<QLineEdit>("e")->setText(shown + QStringLiteral("/Neu"));
    // The typed path lies below the bound folder, so that part is put back as Z: and the rest is
    // appended with backslashes.
    EXPECT_EQ(call("getCaption", "'e'").stringValue.view(), "Z:\\Schollix\\Neu");
    control<QLineEdit>("e")->setText(QStringLiteral(u"/opt/Sch\u00F6n"));
    // Windows-1252 can write this path, so it needs no drive letter and keeps its slashes.
    EXPECT_EQ(call("getCaption", "'e'").stringValue.view(), "/opt/Sch\xF6n");
}

TEST_F(Controls, The201stControlIsRefusedWithABox) {
    // The loop makes l0 to l199, which fill the table, and l200, which no longer fits.
    run("main() { int i; i = 0; while (i < 201) { CreateLabel('l' + inttostr(i)); i = i + 1; }\n"
        "SetCaption('l200', 'nie'); }");
    EXPECT_EQ(windows_.table().ControlCount(), 200);
    // Exactly one box: the refusal shows it, and the later SetCaption on the missing l200 adds
    // none. The run itself goes on to its end.
    ASSERT_EQ(boxes_.boxes.size(), 1u);
    EXPECT_EQ(boxes_.boxes[0].caption, "Fehler");
    EXPECT_NE(boxes_.boxes[0].text.find("l200"), std::string::npos);
    EXPECT_EQ(windows_.table().first("l200"), nullptr);
}

// Clicks, changes of check boxes and radio buttons, double-clicks into list boxes.
class Dispatch : public WindowsTest {
protected:
    // The click function appends the name it is called with, so the log holds both which controls
    // fired and in what order. 'stumm' is given the function and then loses it again, so its name
    // must not turn up in the log.
    const std::string script_ =
        "string log;\n"
        "void merke(string name) { log = log + name + ','; }\n"
        "main() { CreateForm('f'); CreateButton('knopf'); CreateCheckbox('haken'); CreateRadiobutton('r1');\n"
        "CreateRadiobutton('r2'); CreateListBox('liste'); CreateButton('stumm');\n"
        "SetParent('knopf', 'f'); SetParent('haken', 'f'); SetParent('r1', 'f'); SetParent('r2', 'f');\n"
        "SetParent('liste', 'f'); SetParent('stumm', 'f');\n"
        "SetPosition('haken', 0, 30); SetPosition('r1', 0, 50); SetPosition('r2', 0, 70); "
        "SetPosition('liste', 0, 90);\n"
        "SetClickHandler('knopf', 'merke'); SetClickHandler('haken', 'merke'); SetClickHandler('r1', "
        "'merke');\n"
        "SetClickHandler('r2', 'merke'); SetDoubleClickHandler('liste', 'merke'); SetClickHandler('stumm', "
        "'merke');\n"
        "SetClickHandler('stumm', ''); ShowForm('f', false); }";
};

TEST_F(Dispatch, RealClicksRunTheClickFunctionWithTheControlsName) {
    run(script_);
    const QPoint indicator(7, 8);  // a box without caption reacts on its indicator only
    // Both buttons stand at 0, 0 on the form. That does no harm, as QTest sends the click straight
    // to the widget it is given.
    QTest::mouseClick(control("knopf"), Qt::LeftButton);
    QTest::mouseClick(control("stumm"), Qt::LeftButton);
    QTest::mouseClick(control("haken"), Qt::LeftButton, {}, indicator);
    QTest::mouseClick(control("haken"), Qt::LeftButton, {}, indicator);
    QTest::mouseClick(control("r1"), Qt::LeftButton, {}, indicator);
    QTest::mouseClick(control("r1"), Qt::LeftButton, {}, indicator);  // already checked: no change, no click
    // Checking r2 also unchecks r1, but only r2 is logged: a radio button runs its function when
    // it becomes checked, not when it loses the mark.
    QTest::mouseClick(control("r2"), Qt::LeftButton, {}, indicator);
    // A list widget takes its mouse events on its viewport; sent to the list itself, the
    // double-click would not arrive as one on the list.
    QTest::mouseDClick(control<QListWidget>("liste")->viewport(), Qt::LeftButton);
    // Asked before the log is compared, so that a failed click function is reported as such and
    // not just as a log that is too short.
    EXPECT_EQ(takeHandlerError(), nullptr);
    EXPECT_EQ(global("log"), "knopf,haken,haken,r1,r2,liste,");
    EXPECT_FALSE(control<QRadioButton>("r1")->isChecked());  // one group on one parent
}

// Traced: the first call checks 'haken' and logs it, the second changes nothing. r2 and then r1
// become checked and are logged, r2 losing its mark silently. The last two calls log nothing, and
// a push button has no state to set.
TEST_F(Dispatch, SetCheckedRunsTheClickFunctionWhenTheStateChanges) {
    run(script_);
    call("SetChecked", "'haken', true");
    call("SetChecked", "'haken', true");
    call("SetChecked", "'r2', true");
    call("SetChecked", "'r1', true");
    call("SetChecked", "'r1', false");  // unchecking a radio button is no click
    call("SetChecked", "'knopf', true");
    EXPECT_EQ(global("log"), "haken,r2,r1,");
    // r1 really is unchecked, which leaves the group without a choice. Qt's setChecked(false)
    // alone does not do that to the checked button of an exclusive group, so SetChecked must take
    // more than that call.
    EXPECT_FALSE(control<QRadioButton>("r1")->isChecked());
    EXPECT_FALSE(control<QRadioButton>("r2")->isChecked());
}

}  // namespace
}  // namespace nirq
