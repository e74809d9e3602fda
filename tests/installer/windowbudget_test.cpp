// The budget of the script's windows: pixels of forms and pictures and the text of captions,
// addresses and list entries. A change beyond it ends the run with "Zu wenig Arbeitsspeicher!"
// before its memory is taken; what a control gives back, or a freed control, makes room again.
#include <QLabel>
#include <QListWidget>
#include <cstring>

#include "windows_fixture.h"

namespace nirq {
namespace {

using testing::WindowsTest;

// A BMP file of one pixel whose header claims `width` x `height`: a picture too large is
// refused by its header, before anything is decoded.
std::string bmpClaiming(int32_t width, int32_t height) {
    std::string file = testing::bmpFile(QSize(1, 1), Qt::red);
    std::memcpy(file.data() + 18, &width, 4);  // little-endian, as the machine
    std::memcpy(file.data() + 22, &height, 4);
    return file;
}

struct BudgetCase {
    const char* what;
    std::string statements;  // in main, after the label "l" is made
    bool refused;
};

class WindowBudget : public WindowsTest, public ::testing::WithParamInterface<BudgetCase> {};

TEST_P(WindowBudget, ChangesBeyondTheBudgetEndTheRunBeforeTakingTheMemory) {
    load("string nach; string a[];\nmain() { int i; CreateLabel('l');\n" + GetParam().statements +
             "\nnach = 'weiter'; }",
         {{"riesig", bmpClaiming(8192, 8192)}, {"klein", testing::bmpFile(QSize(640, 480), Qt::blue)}});
    if (!GetParam().refused) {
        host_.runMain();
        EXPECT_EQ(global("nach"), "weiter");
        return;
    }
    try {
        host_.runMain();
        ADD_FAILURE() << "not refused";
    } catch (const std::runtime_error& error) {
        EXPECT_TRUE(std::string_view(error.what()).starts_with("Zu wenig Arbeitsspeicher!")) << error.what();
    }
    EXPECT_EQ(global("nach"), "");
    EXPECT_EQ(control<QLabel>("l")->text(), QString());  // the refused caption was never set
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WindowBudget,
    ::testing::Values(
        BudgetCase{"a 10 MB caption", "SetCaption('l', 'x' * 10000000);", true},
        BudgetCase{"captions that add up",
                   "CreateButton('b'); SetCaption('b', 'x' * 600000); SetCaption('l', 'x' * 600000);", true},
        BudgetCase{"a caption replaced by one as long",
                   "CreateButton('b'); SetCaption('b', 'x' * 600000); SetCaption('b', 'y' * 600000);", false},
        BudgetCase{"a hyperlink address", "CreateHyperlink('h'); SetURL('h', 'x' * 2000000);", true},
        BudgetCase{"empty list entries, each counting its item",
                   "a[20000] = ''; CreateListBox('liste'); SetListBoxArray('liste', a[]);", true},
        BudgetCase{"forty forms of the largest size",
                   "while (i < 40) { CreateForm('f' + inttostr(i)); SetSize('f' + inttostr(i), 4096, 4096);\n"
                   "i = i + 1; }",
                   true},
        BudgetCase{"forty forms of the largest size, each freed",
                   "while (i < 40) { CreateForm('f'); SetSize('f', 4096, 4096); FreeControl('f'); "
                   "i = i + 1; }",
                   false},
        BudgetCase{"a picture whose header claims 8192 x 8192",
                   "CreateImage('bild'); SetPictureFromXML('bild', 'riesig');", true},
        BudgetCase{"a picture of 640 x 480 in a hundred images",
                   "while (i < 100) { CreateImage('bild'); i = i + 1; } SetPictureFromXML('bild', 'klein');",
                   false},
        BudgetCase{"a picture of 640 x 480 in two hundred images",
                   "while (i < 199) { CreateImage('bild'); i = i + 1; } SetPictureFromXML('bild', 'klein');",
                   true}),
    [](const ::testing::TestParamInfo<BudgetCase>& info) { return "Case" + std::to_string(info.index); });

}  // namespace
}  // namespace nirq
