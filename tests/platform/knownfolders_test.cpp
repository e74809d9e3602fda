#include "platform/knownfolders.h"

#include <gtest/gtest.h>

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
    std::ofstream(home.home() / ".config/user-dirs.dirs") << "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    EXPECT_EQ(desktopFolder(), home.home() / "Schreibtisch");
}

TEST(SpecialFolders, ProgramFilesComesFromTheRegistry) {
    testing::TemporaryHome home;
    EXPECT_EQ(programFilesFolder(), (home.home() / ".local/opt").string());
    EXPECT_TRUE(fs::is_directory(home.home() / ".local/opt"));

    ASSERT_TRUE(writeRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue,
                                    "D:\\Programme"));
    EXPECT_EQ(programFilesFolder(), "D:\\Programme");
    EXPECT_TRUE(fs::is_directory(home.prefix() / "drive_d/Programme"));

    fs::create_directories(home.prefix() / "registry");
    std::ofstream(home.prefix() / "registry/HKEY_LOCAL_MACHINE.reg") << "[Software]\n";
    EXPECT_EQ(programFilesFolder(), std::nullopt);  // the key is gone
}

}  // namespace
}  // namespace nirq
