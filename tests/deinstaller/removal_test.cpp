#include "deinstaller/removal.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "platform/paths.h"
#include "platform/registry.h"
#include "support/ansi.h"
#include "support/temporaryhome.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::ansi;
using testing::readFile;
using Lines = std::vector<std::string>;

class Removal : public ::testing::Test {
protected:
    fs::path drive(const std::string& rest = "") const { return home_.prefix() / "drive_c" / rest; }

    void file(const fs::path& path, const std::string& content = "x") {
        fs::create_directories(path.parent_path());
        std::ofstream(path) << content;
    }

    // Writes the uninstall data into C:\Programme\Firma and removes what it lists.
    RemovalReport remove(const std::string& sections) {
        const fs::path data = drive("Programme/Firma/deinstall.dat");
        file(data,
             "// Informationen zur Deinstallation\r\n// Automatisch erzeugt von Nirq-Setup 2.0\r\n\r\n" +
                 sections);
        return removeInstallation(parseUninstallRecord(readFile(data)), data);
    }

    testing::TemporaryHome home_;
};

TEST_F(Removal, RemovesWhatTheInstallationMadeAndLeavesFoldersWithForeignFiles) {
    file(drive("Programme/Firma/a.txt"));
    file(drive("Programme/Firma/bin/b"));
    file(drive("Programme/Firma/eigen/brief.txt"), "vom Benutzer");
    file(drive("Menue/Firma.desktop"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Pfad", "C:\\x"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Fremd", "bleibt"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::LocalMachine, "Software\\Firma\\Neu", "Version", "1"));

    const RemovalReport report = remove(
        "[ordner]\r\nC:\\Programme\\Firma\\bin\\\r\nC:\\Programme\\Firma\\eigen\\\r\nC:"
        "\\Programme\\Firma\\\r\n"
        "[dateien]\r\nC:\\Menue\\Firma.desktop\r\nC:\\Programme\\Firma\\bin\\b\r\nC:\\Programme\\Firma\\a."
        "txt\r\n"
        "C:\\Programme\\Firma\\schon-weg.txt\r\n"
        "[registry]\r\nHKEY_LOCAL_MACHINE\\\\Software\\Firma\\Neu\r\nHKEY_CURRENT_USER\\\\Software\\Firma\r\n"
        "[registrywerte]\r\nHKEY_LOCAL_MACHINE\\Software\\Firma\\Neu\\Version\r\n"
        "HKEY_CURRENT_USER\\Software\\Firma\\Pfad\r\n[programm]\r\nFirma 1.0\r\n");

    EXPECT_EQ(report.failed, Lines{});
    EXPECT_EQ(report.left, (Lines{"C:\\Programme\\Firma\\eigen\\", "C:\\Programme\\Firma\\"}));
    EXPECT_EQ(readFile(drive("Programme/Firma/eigen/brief.txt")), "vom Benutzer");
    EXPECT_FALSE(fs::exists(drive("Programme/Firma/bin")));
    EXPECT_FALSE(fs::exists(drive("Programme/Firma/a.txt")));
    EXPECT_FALSE(fs::exists(drive("Programme/Firma/deinstall.dat")));
    EXPECT_FALSE(fs::exists(drive("Menue/Firma.desktop")));
    EXPECT_TRUE(fs::exists(drive("Menue")));  // never listed: not the installation's
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Pfad").value, std::nullopt);
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Fremd").value, "bleibt");
    EXPECT_FALSE(readRegistryString(RegistryRoot::LocalMachine, "Software\\Firma", "x").keyFound);
    EXPECT_TRUE(readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue).value);
}

TEST_F(Removal, AReinstallsDataFolderGoesWhenEmptyAndKeysListedWithoutValuesAreEmptied) {
    file(drive("Programme/Firma/a.txt"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Alt", "1"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "", "Wurzelwert", "bleibt"));
    const fs::path bound = home_.root() / testing::utf8(u8"Дмитрий");
    file(bound / "link.desktop");
    const std::string letter = scriptTextFromNative(bound);  // a bound drive letter

    const RemovalReport report =
        remove("[dateien]\r\nC:\\Programme\\Firma\\a.txt\r\n" + letter +
               "\\link.desktop\r\n[registry]\r\nHKEY_CURRENT_USER\\\\Software\\Firma\r\n"
               "HKEY_CURRENT_USER\\\\\r\n");
    EXPECT_EQ(report.failed, Lines{});
    EXPECT_EQ(report.left, Lines{});
    EXPECT_FALSE(fs::exists(drive("Programme/Firma")));
    EXPECT_TRUE(fs::exists(drive("Programme")));
    EXPECT_FALSE(fs::exists(bound / "link.desktop"));
    EXPECT_FALSE(readRegistryString(RegistryRoot::CurrentUser, "Software", "x").keyFound);
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "", "Wurzelwert").value, "bleibt");
}

TEST_F(Removal, NothingIsFollowedOutOfTheInstallation) {
    const fs::path outside = home_.root() / "draussen";
    const struct {
        const char* what;
        std::function<void()> prepare;
        std::string sections;
        std::u8string_view failure;  // empty: none
    } cases[] = {
        {"a listed file that became a link",
         [&] { fs::create_symlink(outside / "wichtig.txt", drive("Programme/Firma/a.txt")); },
         "[dateien]\r\nC:\\Programme\\Firma\\a.txt\r\n", u8""},
        {"a folder the installation made that became a link",
         [&] { fs::create_directory_symlink(outside, drive("Programme/Firma/daten")); },
         "[ordner]\r\nC:\\Programme\\Firma\\daten\\\r\n[dateien]\r\nC:\\Programme\\Firma\\daten\\wichtig."
         "txt\r\n",
         u8"„C:\\Programme\\Firma\\daten\\wichtig.txt“ führt über die symbolische Verknüpfung"},
        {"a folder beside the uninstall data that is a link",
         [&] { fs::create_directory_symlink(outside, drive("Programme/Firma/teil")); },
         "[dateien]\r\nC:\\Programme\\Firma\\teil\\wichtig.txt\r\n",
         u8"„C:\\Programme\\Firma\\teil\\wichtig.txt“ führt über die symbolische Verknüpfung"},
    };
    for (const auto& c : cases) {
        fs::remove_all(drive("Programme"));
        file(outside / "wichtig.txt", "bleibt");
        fs::create_directories(drive("Programme/Firma"));
        c.prepare();
        const RemovalReport report = remove(c.sections);
        EXPECT_EQ(readFile(outside / "wichtig.txt"), "bleibt") << c.what;
        if (c.failure.empty()) {
            EXPECT_EQ(report.failed, Lines{}) << c.what;
        } else {
            ASSERT_FALSE(report.failed.empty()) << c.what;
            EXPECT_EQ(report.failed[0].rfind(ansi(c.failure), 0), 0u) << c.what << ": " << report.failed[0];
        }
    }
}

TEST_F(Removal, OnlyTheInstallationsValuesLeaveASharedKey) {
    const std::string run = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, run, "Fremd", "/usr/bin/fremd"));
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, run, "Firma", "/opt/firma"));
    const RemovalReport report =
        remove("[registry]\r\nHKEY_CURRENT_USER\\\\" + run + "\r\n[registrywerte]\r\nHKEY_CURRENT_USER\\" +
               run + "\\Firma\r\n[registry]\r\nkaputt\r\n");
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, run, "Fremd").value, "/usr/bin/fremd");
    EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, run, "Firma").value, std::nullopt);
    EXPECT_EQ(report.failed, (Lines{ansi(u8"„kaputt“ ist kein Schlüssel der Registrierung und bleibt.")}));
}

}  // namespace
}  // namespace nirq
