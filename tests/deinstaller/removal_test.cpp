// Removing installations that the installer's host functions made, as a script makes them.
#include "deinstaller/removal.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/paths.h"
#include "platform/registry.h"
#include "support/ansi.h"
#include "trust_support.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::ansi;
using testing::InstallerSession;
using testing::readFile;
using testing::writeText;
using Lines = std::vector<std::string>;

// gtest builds a new fixture for each test, so each starts with its own temporary home and nothing
// installed.
class Removal : public ::testing::Test {
protected:
    // Turns the part of a script path behind "C:\" into the native file: drive("Firma/a.txt") is
    // what a script calls C:\Firma\a.txt. Without an argument it is the drive root itself.
    fs::path drive(const std::string& rest = "") const { return home_.prefix() / "drive_c" / rest; }

    testing::TemporaryHome home_;
    const TreeElement package_ = testing::trustPackage({"eins", "zwei", "drei"});
};

// One run covers each fate an entry can have: removed, kept because it was changed, kept because
// it was there before, and a folder left because it is not empty.
TEST_F(Removal, RemovesWhatTheInstallationMadeAndNamesWhatItLeaves) {
    writeText(drive("Programme/Firma/alt.ini"), "vom Benutzer");  // replaced by the installation
    // A value the installation did not write, in a key it also writes to: the key has to outlive
    // the removal of "Pfad".
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Fremd", "bleibt"));
    {
        InstallerSession session(package_);
        session->InstallFile("xml.binfiles.file[1].bin", "C:\\Programme\\Firma\\a.txt");
        session->InstallFile("xml.binfiles.file[2].bin", "C:\\Programme\\Firma\\bin\\b");
        // The third package file goes to two places, so c.txt and alt.ini both hold "drei"; only
        // the history of alt.ini sets their fates apart.
        session->InstallFile("xml.binfiles.file[3].bin", "C:\\Programme\\Firma\\eigen\\c.txt");
        session->InstallFile("xml.binfiles.file[3].bin", "C:\\Programme\\Firma\\alt.ini");
        session->createLink("C:\\Menue\\Firma.desktop", "C:\\Programme\\Firma\\bin\\b");
        session->WriteRegistryString("HKEY_CURRENT_USER\\Software\\Firma\\Pfad", "C:\\Programme\\Firma");
        session->WriteRegistryString("HKEY_LOCAL_MACHINE\\Software\\Firma\\Neu\\Version", "1");
        session->AddToUninstallData("programm", "Firma 1.0");
        // Saved after the last action, so that the data covers all of them. The removal below
        // works from this file, not from the session, which has ended by then.
        session->SaveUninstallData("C:\\Programme\\Firma\\deinstall.dat");
    }
    // The user's own file beside the installation's, and one of its files changed.
    writeText(drive("Programme/Firma/eigen/brief.txt"), "vom Benutzer");
    // The package put "zwei" here; content that differs from it marks the file as changed, and it
    // must stay.
    writeText(drive("Programme/Firma/bin/b"), "geaendert");

    const testing::Uninstalled result = testing::uninstallWith(drive("Programme/Firma/deinstall.dat"));
    // Checked before the report, because refused data leaves the report empty and an empty list of
    // failures would then prove nothing.
    ASSERT_EQ(result.refused, std::nullopt);
    const RemovalReport& report = result.report;
    EXPECT_EQ(report.failed, Lines{});
    EXPECT_EQ(report.changed, Lines{"C:\\Programme\\Firma\\bin\\b"});
    EXPECT_EQ(report.foreign, Lines{"C:\\Programme\\Firma\\alt.ini"});
    // Both folders were made by the installation but still hold a file, bin\b and eigen\brief.txt.
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(report.left, (Lines{"C:\\Programme\\Firma\\bin\\", "C:\\Programme\\Firma\\eigen\\"}));
    EXPECT_EQ(readFile(drive("Programme/Firma/eigen/brief.txt")), "vom Benutzer");
    EXPECT_EQ(readFile(drive("Programme/Firma/bin/b")), "geaendert");
    // The user's earlier text does not come back: the installed content stays where it replaced a
    // file.
    EXPECT_EQ(readFile(drive("Programme/Firma/alt.ini")), "drei");
    // The folder of the uninstall data existed before: it stays; the menu folder the link made goes.
    for (const char* gone :
         {"Programme/Firma/a.txt", "Programme/Firma/eigen/c.txt", "Menue", "Programme/Firma/deinstall.dat"}) {
        EXPECT_FALSE(fs::exists(drive(gone))) << gone;
    }
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Pfad").value, std::nullopt);
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Fremd").value, "bleibt");
    // No value "x" was ever written; the query only asks whether the key is there. The
    // installation made this key, so it goes as a whole, unlike its namesake under CurrentUser.
    EXPECT_FALSE(readRegistryString(RegistryRoot::LocalMachine, "Software\\Firma", "x").keyFound);
    EXPECT_TRUE(readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue).value);
}

TEST_F(Removal, ReachesFoldersThroughBoundDriveLettersAndCreatesNoDriveRoot) {
    const fs::path bound = home_.root() / testing::utf8(u8"Дмитрий");
    fs::create_directories(bound);
    const std::string letter = scriptTextFromNative(bound);  // a bound drive letter
    {
        InstallerSession session(package_);
        // This link lies directly in the bound folder, which existed before, so only the link may
        // go; the folder "Firma" below is new and goes too.
        session->createLink(letter + "\\Firma.desktop", "/usr/bin/true");
        session->InstallFile("xml.binfiles.file[1].bin", letter + "\\Firma\\a.txt");
        session->SaveUninstallData(letter + "\\Firma\\deinstall.dat");
    }
    // Takes away what stands for C:, so that the last check can tell whether the removal creates
    // it again.
    fs::remove_all(drive());
    // The data is opened by its native path, while the script named its files by the drive letter.
    const testing::Uninstalled result = testing::uninstallWith(bound / "Firma/deinstall.dat");
    EXPECT_EQ(result.report.failed, Lines{});
    EXPECT_FALSE(fs::exists(bound / "Firma.desktop"));
    EXPECT_FALSE(fs::exists(bound / "Firma"));
    EXPECT_TRUE(fs::is_directory(bound));
    EXPECT_FALSE(fs::exists(drive()));  // resolving paths made no drive root
}

TEST_F(Removal, NothingIsFollowedOutOfTheInstallation) {
    // Lies beside the drive, so a removal reaches it only by following one of the links below.
    const fs::path outside = home_.root() / "draussen";
    // Each case installs something, then alters the disk once the session has ended, and states
    // what the report must say.
    const struct {
        const char* what;
        std::function<void(InstallerSession&)> act;
        std::function<void()> afterInstall;
        Lines changed, foreign;
        std::u8string_view failure;  // the start of the one failure, or none
    } cases[] = {
        {"a file of the installation that became a link",
         [](InstallerSession& s) { s->InstallFile("xml.binfiles.file[1].bin", "C:\\Firma\\wichtig.txt"); },
         [&] {
             // The file has to go first, since a link cannot be created under a name in use. Read
             // through the link, the content would still match the installed "eins", so comparing
             // content alone would not notice the exchange.
             fs::remove(drive("Firma/wichtig.txt"));
             fs::create_symlink(outside / "wichtig.txt", drive("Firma/wichtig.txt"));
         },
         {"C:\\Firma\\wichtig.txt"},
         {},
         u8""},
        {"a folder of the installation that became a link",
         [](InstallerSession& s) {
             s->InstallFile("xml.binfiles.file[1].bin", "C:\\Firma\\daten\\wichtig.txt");
         },
         [&] {
             fs::remove_all(drive("Firma/daten"));
             // The recorded path daten\wichtig.txt now ends at the outside file. The folder is
             // reported as foreign and the file as a failure.
             fs::create_directory_symlink(outside, drive("Firma/daten"));
         },
         {},
         {"C:\\Firma\\daten\\"},
         u8"„C:\\Firma\\daten\\wichtig.txt“ führt über die symbolische Verknüpfung"},
        {"a line the script added that leads through a link in the installation",
         [](InstallerSession& s) {
             s->InstallFile("xml.binfiles.file[1].bin", "C:\\Firma\\a.txt");
             // Only a.txt was installed; this line claims a file the session never made, so it is
             // expected as foreign and not as a failure.
             s->AddToUninstallData("dateien", "C:\\Firma\\teil\\wichtig.txt");
         },
         [&] { fs::create_directory_symlink(outside, drive("Firma/teil")); },
         {},
         {"C:\\Firma\\teil\\wichtig.txt"},
         u8""},
    };
    for (const auto& c : cases) {
        // Each case starts without a drive, so no file or uninstall data of the case before can
        // satisfy a check.
        fs::remove_all(drive());
        writeText(outside / "wichtig.txt", "eins");  // the same content as the installed file
        {
            InstallerSession session(package_);
            c.act(session);
            session->SaveUninstallData("C:\\Firma\\deinstall.dat");
        }
        c.afterInstall();
        const RemovalReport report = testing::uninstallWith(drive("Firma/deinstall.dat")).report;
        EXPECT_EQ(readFile(outside / "wichtig.txt"), "eins") << c.what;
        EXPECT_EQ(report.changed, c.changed) << c.what;
        EXPECT_EQ(report.foreign, c.foreign) << c.what;
        if (c.failure.empty()) {
            EXPECT_EQ(report.failed, Lines{}) << c.what;
            // Changed or foreign entries are no failure: the data goes although they were left.
            EXPECT_FALSE(fs::exists(drive("Firma/deinstall.dat"))) << c.what;
        } else {
            ASSERT_EQ(report.failed.size(), 1u) << c.what;
            // Searching backwards from position 0 can only match at 0, so this tests how the
            // message starts; the rest of it is left open.
            EXPECT_EQ(report.failed[0].rfind(ansi(c.failure), 0), 0u) << c.what << ": " << report.failed[0];
            EXPECT_TRUE(fs::exists(drive("Firma/deinstall.dat"))) << c.what;  // kept for another try
        }
    }
}

TEST_F(Removal, WhatCannotBeRemovedKeepsTheDataForASecondRun) {
    {
        InstallerSession session(package_);
        session->InstallFile("xml.binfiles.file[1].bin", "C:\\Firma\\a.txt");
        session->WriteRegistryString("HKEY_CURRENT_USER\\Software\\Firma\\Pfad", "C:\\Firma");
        session->SaveUninstallData("C:\\Firma\\deinstall.dat");
    }
    // Damaging the registry's file is how this test makes one part of the removal fail while the
    // files can still be removed.
    const fs::path registry = registryFile(RegistryRoot::CurrentUser);
    const std::string good = readFile(registry);
    writeText(registry, "kaputt\n");
    RemovalReport report = testing::uninstallWith(drive("Firma/deinstall.dat")).report;
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].rfind(ansi(u8"Die Registrierung bleibt: "), 0), 0u) << report.failed[0];
    // The registry failure does not hold up the files: a.txt is gone after the first run, and only
    // the data remains to repeat the rest.
    EXPECT_FALSE(fs::exists(drive("Firma/a.txt")));
    EXPECT_TRUE(fs::exists(drive("Firma/deinstall.dat")));

    writeText(registry, good);
    // The second run meets a list whose a.txt is already gone; that must not count as a failure.
    report = testing::uninstallWith(drive("Firma/deinstall.dat")).report;
    EXPECT_EQ(report.failed, Lines{});
    // The folder could not go in the first run, as it still held the data. The registry file goes
    // too, since "Pfad" was all that this test wrote to it.
    EXPECT_FALSE(fs::exists(drive("Firma")));
    EXPECT_FALSE(fs::exists(registry));
}

}  // namespace
}  // namespace nirq
