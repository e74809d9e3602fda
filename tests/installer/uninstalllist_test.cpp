/*
 * Checks the text an UninstallList builds and the bytes it saves. The table test feeds pairs of
 * section and line through addLine in order and compares the complete result, so a misplaced line
 * shows up as well as a missing one. The save test writes a list with one entry and compares the
 * file byte for byte, spelling out the opening that the table test takes from kOpening.
 */
#include "installer/uninstalllist.h"

#include <gtest/gtest.h>

#include "support/temporaryhome.h"

namespace nirq {
namespace {

using Lines = std::vector<std::string>;

// The empty third entry is the blank line between the opening and the first section; in the saved
// file it is the second of two CR LF pairs in a row.
const Lines kOpening = {"// Informationen zur Deinstallation", "// Automatisch erzeugt von Nirq-Setup 2.0",
                        ""};

Lines opening(const Lines& rest) {
    Lines lines = kOpening;
    lines.insert(lines.end(), rest.begin(), rest.end());
    return lines;
}

TEST(UninstallList, SectionsCollectTheirLinesNewestFirst) {
    struct Step {
        const char* section;
        const char* line;
    };
    // Headers are found by their text alone. In the case with "eins" and "zwei", the line "[zwei]"
    // is put under [eins] and so stands above the real [zwei]; the next line for "zwei", z,
    // therefore lands directly below it, inside the section [eins].
    const struct {
        const char* name;
        std::vector<Step> steps;
        Lines expected;
    } cases[] = {
        {"a new section is appended with its header", {{"dateien", "a"}}, opening({"[dateien]", "a"})},
        {"the second line of a section stands above the first",
         {{"eigene", "eins"}, {"eigene", "zwei"}},
         opening({"[eigene]", "zwei", "eins"})},
        {"section names are case-sensitive: Dateien does not join dateien",
         {{"dateien", "x"}, {"Dateien", "y"}},
         opening({"[dateien]", "x", "[Dateien]", "y"})},
        {"a line goes below the first header from the top",
         {{"ordner", "C:\\A\\"}, {"dateien", "f"}, {"ordner", "C:\\A\\B\\"}},
         opening({"[ordner]", "C:\\A\\B\\", "C:\\A\\", "[dateien]", "f"})},
        {"a line that looks like a header below the real one changes nothing",
         {{"dateien", "a"}, {"eigene", "[dateien]"}, {"dateien", "f"}},
         opening({"[dateien]", "f", "a", "[eigene]", "[dateien]"})},
        {"a header text inserted above an earlier header becomes the first one",
         {{"eins", "x"}, {"zwei", "y"}, {"eins", "[zwei]"}, {"zwei", "z"}},
         opening({"[eins]", "[zwei]", "z", "x", "[zwei]", "y"})},
        {"an empty section name and empty lines are kept", {{"", ""}}, opening({"[]", ""})},
    };
    for (const auto& c : cases) {
        // A fresh list for each case, since addLine depends on what is already there.
        UninstallList list;
        for (const Step& step : c.steps) {
            list.addLine(step.section, step.line);
        }
        EXPECT_EQ(list.lines(), c.expected) << c.name;
    }
}

TEST(UninstallList, SavesWindows1252LinesEndedByCrLf) {
    testing::TemporaryHome home;
    UninstallList list;
    // F6 is one byte in Windows-1252 and must reach the file as that byte; converted to UTF-8 it
    // would become two.
    list.addLine("dateien", "C:\\Programme\\Sch\xF6n\\x.exe");
    const auto file = home.root() / "deinstall.dat";
    std::string error;
    ASSERT_TRUE(list.save(file, &error)) << error;
    EXPECT_EQ(testing::readFile(file),
              "// Informationen zur Deinstallation\r\n// Automatisch erzeugt von Nirq-Setup 2.0\r\n\r\n"
              "[dateien]\r\nC:\\Programme\\Sch\xF6n\\x.exe\r\n");
    // The folder "fehlt" was never made, so save has to return false and not create it.
    EXPECT_FALSE(list.save(home.root() / "fehlt" / "deinstall.dat", &error));
}

}  // namespace
}  // namespace nirq
