// Bound drive letters in texts shown to a person become the folders they stand for.
#include "platform/showntext.h"

#include <gtest/gtest.h>

#include "platform/drives.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

TEST(ShownText, BoundDriveRootsShowTheirFolders) {
    testing::TemporaryHome home;
    const std::string downloads =
        (home.home() / "\xD0\x97\xD0\xB0\xD0\xB3\xD1\x80\xD1\x83\xD0\xB7\xD0\xBA\xD0\xB8").string();
    ASSERT_EQ(driveLetterFor(downloads), 'Z');
    ASSERT_EQ(driveLetterFor("/srv/\xE6\xA1\x8C\xE9\x9D\xA2"), 'Y');
    ASSERT_EQ(driveLetterFor("/srv/M\xFCller"), 'X');  // Latin-1, no UTF-8
    struct Case {
        const char* text;
        std::string shown;
    };
    const Case cases[] = {
        {"Z:\\Schollix", downloads + "/Schollix"},
        {"Installiert in Z:\\Schollix.\r\rViel Spa\xC3\x9F!",
         "Installiert in " + downloads + "/Schollix.\r\rViel Spa\xC3\x9F!"},
        {"Z:\\", downloads + "/"},
        {"Z:", downloads},
        {"z:\\Spiele\\Neu\\", downloads + "/Spiele/Neu/"},
        // A blank ends the path unless the next word goes on with a backslash.
        {"Z:\\Meine Spiele\\Schollix wurde installiert",
         downloads + "/Meine Spiele/Schollix wurde installiert"},
        {"\xE2\x80\x9EZ:\\Schollix\\deinstall.dat\xE2\x80\x9C fehlt",
         "\xE2\x80\x9E" + downloads + "/Schollix/deinstall.dat\xE2\x80\x9C fehlt"},
        {"Y: Z:\\", "/srv/\xE6\xA1\x8C\xE9\x9D\xA2 " + downloads + "/"},
        // Stays: C: is the prefix's own drive, W: is not bound, X: stands for a folder whose
        // name cannot be shown as it is, a letter inside a word is none.
        {"C:\\Programme\\Schollix", "C:\\Programme\\Schollix"},
        {"W:\\Schollix", "W:\\Schollix"},
        {"X:\\Schollix", "X:\\Schollix"},
        {"ABZ:\\x", "ABZ:\\x"},
        {"Zeit: 12:30", "Zeit: 12:30"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(withRealFolders(QString::fromUtf8(c.text)).toStdString(), c.shown) << c.text;
    }
    EXPECT_EQ(shownText("Ziel: Z:\\Sch\xF6n").toStdString(), "Ziel: " + downloads + "/Sch\xC3\xB6n");
}

}  // namespace
}  // namespace nirq
