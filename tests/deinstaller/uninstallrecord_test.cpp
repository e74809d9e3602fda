/*
 * Feeds one text with many odd cases to the parser and checks which section each line ends up in.
 */
#include "deinstaller/uninstallrecord.h"

#include <gtest/gtest.h>

namespace nirq {
namespace {

using Lines = std::vector<std::string>;

TEST(UninstallRecord, SectionsKeepTheirLinesInFileOrder) {
    const UninstallRecord record = parseUninstallRecord(
        "// Informationen zur Deinstallation\r\n// Automatisch erzeugt von Nirq-Setup 2.0\r\n\r\n"
        "[ordner]\r\nC:\\A\\B\\\r\nC:\\A\\\r\n[dateien]\r\nC:\\A\\B\\x\r\n//server/x\r\n\r\n"
        "[Dateien]\nandere\n[programm]\r\nSchollix 1.0\r\nzweite\r\n[dateien]\r\nC:\\y\r\n[]\r\nleer\r\n[x");
    EXPECT_EQ(record.lines("ordner"), (Lines{"C:\\A\\B\\", "C:\\A\\"}));
    // The section occurs twice and its lines are joined; "//server/x" is an entry, not a comment.
    EXPECT_EQ(record.lines("dateien"), (Lines{"C:\\A\\B\\x", "//server/x", "C:\\y"}));
    EXPECT_EQ(record.lines("Dateien"), (Lines{"andere"}));
    // "[]" opens a section without a name, and "[x", lacking its bracket, is an ordinary line.
    EXPECT_EQ(record.lines(""), (Lines{"leer", "[x"}));
    EXPECT_EQ(record.lines("registry"), Lines{});
    EXPECT_EQ(record.programName(), "Schollix 1.0");
    EXPECT_EQ(parseUninstallRecord("[dateien]\r\nx\r\n").programName(), "");
    // Text before the first header is dropped.
    EXPECT_TRUE(parseUninstallRecord("nur Text\r\n").sections.empty());
}

}  // namespace
}  // namespace nirq
