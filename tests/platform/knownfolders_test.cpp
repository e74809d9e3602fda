/*
 * Checks how desktopFolder, programsFolder and programFilesFolder choose a folder and see to it
 * that it exists. Every test makes its own TemporaryHome and then steers the functions by writing
 * user-dirs.dirs, setting a variable or changing the registry. The results are native paths for
 * the first two and a script path for the last, so the drive mapping of the prefix takes part as
 * well.
 */
#include "platform/knownfolders.h"

#include <gtest/gtest.h>

#include "platform/paths.h"
#include "platform/registry.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

TEST(SpecialFolders, XdgFoldersExistOnceAskedFor) {
    testing::TemporaryHome home;
    EXPECT_EQ(desktopFolder(), home.home() / "Desktop");
    EXPECT_EQ(programsFolder(), home.home() / ".local/share/applications");
    EXPECT_TRUE(fs::is_directory(home.home() / "Desktop"));
    EXPECT_TRUE(fs::is_directory(home.home() / ".local/share/applications"));
}

TEST(SpecialFolders, DesktopFollowsUserDirs) {
    testing::TemporaryHome home;
    fs::create_directories(home.home() / ".config");
    // The temporary stream is closed at the end of this statement, so the line is on disk before
    // desktopFolder reads it.
    std::ofstream(home.home() / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(desktopFolder(), home.home() / "Schreibtisch");
}

// Whether a name of `root`'s tree holds U+FFFD, the mark of bytes taken for UTF-8 that were none.
bool anyNameMangled(const fs::path& root) {
    // Each folder is visited as an entry of its own, so looking at the last name of a path is
    // enough; the name of `root` itself is not looked at.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        if (entry.path().filename().native().find("\xEF\xBF\xBD") != std::string::npos) {
            return true;
        }
    }
    return false;
}

// HOME, the XDG variables and user-dirs.dirs are bytes, kept byte for byte also where they are no
// UTF-8 (a Latin-1 "ü"), and a drive letter is bound to that very folder.
TEST(SpecialFolders, NamesFromTheSystemKeepTheirBytes) {
    testing::TemporaryHome home;
    const std::string root = home.root().string();
    const struct {
        const char* what;
        std::string home;      // below the root
        std::string userDirs;  // "": none
        std::string desktop;   // below the root
    } cases[] = {
        {"a Latin-1 home", "M\xFCller", "", "M\xFCller/Desktop"},
        {"a Latin-1 desktop in user-dirs.dirs", "home",
         "XDG_DESKTOP_DIR=\"$HOME/Arbeitsfl\xE4"
         "che\"\n",
         "home/Arbeitsfl\xE4"
         "che"},
        {"the last desktop line counts, with escapes", "home",
         "# XDG_DESKTOP_DIR=\"$HOME/nein\"\nXDG_DOWNLOAD_DIR=\"$HOME/Downloads\"\n"
         "  XDG_DESKTOP_DIR=\"$HOME/erst\"\nXDG_DESKTOP_DIR=\"$HOME/Mein \\\"Tisch\\\"\"\r\n",
         "home/Mein \"Tisch\""},
        {"the home folder itself", "home", "XDG_DESKTOP_DIR=\"$HOME/\"\n", "home"},
        {"an absolute desktop", "home", "XDG_DESKTOP_DIR=\"" + root + "/anders\"\n", "anders"},
        {"a relative desktop is ignored", "home", "XDG_DESKTOP_DIR=\"relativ\"\n", "home/Desktop"},
        {"$HOMEX is not $HOME", "home", "XDG_DESKTOP_DIR=\"$HOMEX/x\"\n", "home/Desktop"},
    };
    for (const auto& c : cases) {
        // Removes what the row before left in the prefix, bound drive letters included.
        fs::remove_all(home.prefix());
        fs::create_directories(home.home() / ".config");
        fs::remove(home.home() / ".config/user-dirs.dirs");
        // Rows without a text run with no user-dirs.dirs at all and so expect the plain Desktop
        // below HOME.
        if (!c.userDirs.empty()) {
            std::ofstream(home.home() / ".config/user-dirs.dirs", std::ios::binary) << c.userDirs;
        }
        home.set("HOME", home.root() / c.home);
        const fs::path desktop = home.root() / c.desktop;
        EXPECT_EQ(desktopFolder(), desktop) << c.what;
        EXPECT_TRUE(fs::is_directory(desktop)) << c.what;
        EXPECT_FALSE(anyNameMangled(home.root())) << c.what;
    }

    // The drive letter for a folder that Windows-1252 cannot name stands for its very bytes.
    home.set("HOME", home.root() / "M\xFCller");
    fs::remove(home.home() / ".config/user-dirs.dirs");
    // The home folder is what cannot be named, so it gets the letter Z and the rest, Desktop,
    // stays readable behind it.
    EXPECT_EQ(scriptTextFromNative(desktopFolder()), "Z:\\Desktop");
    EXPECT_EQ(nativePath("Z:\\Desktop\\x"), home.root() / "M\xFCller/Desktop/x");
    // The table holds the byte 0xFC as the four characters \xFC. The line break in the search
    // shows that the entry ends with the home folder and not with Desktop.
    EXPECT_NE(testing::readFile(home.prefix() / "drives.txt").find("M\\xFCller\n"), std::string::npos);

    home.set("XDG_DATA_HOME", home.root() / "Daten-\xE9t\xE9");
    // XDG_DATA_HOME takes the place of .local/share, so "applications" follows it directly.
    EXPECT_EQ(programsFolder(), home.root() / "Daten-\xE9t\xE9/applications");
    EXPECT_FALSE(anyNameMangled(home.root()));
}

TEST(SpecialFolders, ProgramFilesComesFromTheRegistry) {
    testing::TemporaryHome home;
    EXPECT_EQ(programFilesFolder(), (home.home() / ".local/opt").string());
    EXPECT_TRUE(fs::is_directory(home.home() / ".local/opt"));

    // Replaces the value that the first call seeded. The answer is the script path as stored,
    // while the folder is made where D: maps to, below drive_d.
    ASSERT_TRUE(writeRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue,
                                    "D:\\Programme"));
    EXPECT_EQ(programFilesFolder(), "D:\\Programme");
    EXPECT_TRUE(fs::is_directory(home.prefix() / "drive_d/Programme"));

    fs::create_directories(home.prefix() / "registry");
    // The hive file still exists but has lost the key, and an existing file is not seeded again,
    // so there is no folder to name.
    std::ofstream(home.prefix() / "registry/HKEY_LOCAL_MACHINE.reg") << "[Software]\n";
    EXPECT_EQ(programFilesFolder(), std::nullopt);  // the key is gone
}

}  // namespace
}  // namespace nirq
