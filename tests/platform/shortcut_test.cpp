/*
 * Checks the text of a desktop launcher and the file that createShortcut writes with it, including
 * the mapped target and the executable bit.
 */
#include "platform/shortcut.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/ansi.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::ansi;

TEST(Shortcut, LauncherFileQuotesAndEscapesAsTheFormatRequires) {
    EXPECT_EQ(
        launcherFileText("Spiel", "/opt/nirq/schollix", "Link by Nirq"),
        "[Desktop Entry]\nType=Application\nName=Spiel\nExec=\"/opt/nirq/schollix\"\nComment=Link by Nirq\n");
    // Exec is escaped twice: quoting puts a backslash before ", $, ` and \, then each backslash is
    // doubled as in any string value. One backslash thus ends up as four, and % becomes %%. A
    // leading blank in the name is written as \s.
    EXPECT_EQ(launcherFileText(ansi(u8" Grüße\n"), "/a b/100% \"x\" $y`z`\\w", "a\\b"),
              "[Desktop Entry]\nType=Application\nName=\\sGrüße\\n\n"
              "Exec=\"/a b/100%% \\\\\"x\\\\\" \\\\$y\\\\`z\\\\`\\\\\\\\w\"\nComment=a\\\\b\n");
}

TEST(Shortcut, CreatesAnExecutableLauncherForTheMappedTarget) {
    testing::TemporaryHome home;
    const fs::path link = home.root() / "Schollix.desktop";
    ASSERT_TRUE(createShortcut(link, "C:\\Programme\\Nirq\\schollix", "Link by Nirq"));
    // The name is that of the link file without its extension.
    EXPECT_EQ(testing::readFile(link), "[Desktop Entry]\nType=Application\nName=Schollix\nExec=\"" +
                                           (home.prefix() / "drive_c/Programme/Nirq/schollix").string() +
                                           "\"\nComment=Link by Nirq\n");
    struct stat info {};
    ASSERT_EQ(::stat(link.c_str(), &info), 0);
    EXPECT_TRUE(info.st_mode & S_IXUSR);

    std::string error;
    // A missing folder is reported and not created.
    EXPECT_FALSE(createShortcut(home.root() / "fehlt" / "x.desktop", "/bin/true", "", &error));
    EXPECT_EQ(error, "Der Ordner existiert nicht");
}

}  // namespace
}  // namespace nirq
