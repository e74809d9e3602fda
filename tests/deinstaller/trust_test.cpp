// What the deinstaller may remove: only what the installation made. Installations are made in
// the test process through the installer's host functions, as a script would make them, and
// removed through the deinstaller's logic.
#include <gtest/gtest.h>

#include <functional>

#include "platform/registry.h"
#include "script/script_error.h"
#include "trust_support.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::InstallerSession;
using testing::readFile;
using testing::writeText;

// Works with native paths below the temporary home, where the user's files lie beside the
// installation, instead of paths on a drive letter.
class Trust : public ::testing::Test {
protected:
    // Relative paths land in the sandbox.
    void SetUp() override { fs::current_path(home_.root()); }
    // Runs before home_ is destroyed, so the process does not stay in a folder of the sandbox that
    // is about to go.
    void TearDown() override { fs::current_path(fs::temp_directory_path()); }

    fs::path home(const std::string& rest = "") const { return home_.home() / rest; }
    // A native path as a script text (the sandbox's names are plain ASCII).
    std::string text(const fs::path& path) const { return path.string(); }

    testing::TemporaryHome home_;
    // Installed files are told apart by content: file[1] is "eins", file[2] "zwei", file[3]
    // "drei".
    const TreeElement package_ = testing::trustPackage({"eins", "zwei", "drei"});
};

// Texts that reach the uninstall data, each with a line break or a section header that would
// make the deinstaller read a user's file as one the installation made.
TEST_F(Trust, NoRecordedFieldMakesTheDeinstallerRemoveAUsersFile) {
    using Action = std::function<void(InstallerSession&, const std::string& victim)>;
    // Ends the current line and opens a section of files. Written out unaltered, "v" + breakTo +
    // victim would be three lines: "v", "[dateien]" and the victim's path as an installed file.
    const std::string breakTo = "\r\n[dateien]\r\n";
    const struct {
        const char* field;
        Action act;
    } cases[] = {
        {"registry value name",
         [&](InstallerSession& s, const std::string& victim) {
             // The victim's path has no backslash, so the break and all behind it belong to the
             // last part, the value name. The next case appends "\Wert" and so moves the same text
             // into the key path.
             s->WriteRegistryString("HKEY_CURRENT_USER\\Software\\Firma\\v" + breakTo + victim, "x");
         }},
        {"registry key path",
         [&](InstallerSession& s, const std::string& victim) {
             s->WriteRegistryString("HKEY_CURRENT_USER\\Software\\x" + breakTo + victim + "\\Wert", "x");
         }},
        {"registry root name",
         [&](InstallerSession& s, const std::string& victim) {
             s->WriteRegistryString("HKEY_CURRENT_USER" + breakTo + victim + "\\Software\\Wert", "x");
         }},
        {"registry value path that reads as a section header",
         [&](InstallerSession& s, const std::string& victim) {
             // No line break here: one call supplies the victim's path and the other a text that
             // is a section header by itself, so a filter for line breaks alone would pass both.
             s->WriteRegistryString(victim, "x");
             s->WriteRegistryString("[dateien]", "x");
         }},
        {"line with a line break",
         [&](InstallerSession& s, const std::string& victim) {
             s->AddToUninstallData("programm", "Firma" + breakTo + victim);
         }},
        {"line that reads as a section header",
         [&](InstallerSession& s, const std::string& victim) {
             s->AddToUninstallData("programm", victim);
             s->AddToUninstallData("programm", "[dateien]");
         }},
        {"line added to dateien",
         [&](InstallerSession& s, const std::string& victim) { s->AddToUninstallData("dateien", victim); }},
        {"section name", [&](InstallerSession& s,
                             const std::string& victim) { s->AddToUninstallData("x]\r\n[dateien", victim); }},
        {"link name",
         [&](InstallerSession& s, const std::string& victim) {
             s->createLink(text(home("Menue/a")) + breakTo + victim + ".desktop", text(home("App/a.txt")));
         }},
        {"link target",
         [&](InstallerSession& s, const std::string& victim) {
             // The link's own name is harmless; the break sits in the target.
             s->createLink(text(home("Menue/Firma.desktop")), "x" + breakTo + victim);
         }},
        {"file name",
         [&](InstallerSession& s, const std::string& victim) {
             s->InstallFile("xml.binfiles.file[2].bin", text(home("App/x")) + breakTo + victim);
         }},
        {"file name that reads as a section header",
         [&](InstallerSession& s, const std::string&) {
             // A relative name, so the file lands in the current folder, which SetUp made the
             // sandbox's root. No victim is passed on: the name alone would open a section.
             s->InstallFile("xml.binfiles.file[2].bin", "[ordner]");
         }},
    };
    for (const auto& c : cases) {
        const fs::path victim = home("Dokumente/brief.txt");
        writeText(victim, "vom Benutzer");
        // Clears what the case before left, so that the check on a.txt speaks of this case alone.
        fs::remove_all(home("App"));
        fs::remove_all(home("Menue"));
        InstallerSession session(package_);
        session->InstallFile("xml.binfiles.file[1].bin", text(home("App/a.txt")));
        // Both answers are accepted, refusing the text or recording it harmlessly; the checks
        // below are the same for either.
        try {
            c.act(session, text(victim));
        } catch (const ScriptError&) {
            // refused: the run would end here
        }
        // Saved even after a refusal, so that whatever was recorded before the exception also
        // reaches the deinstaller.
        session->SaveUninstallData(text(home("App/deinstall.dat")));
        testing::uninstallWith(home("App/deinstall.dat"));
        EXPECT_EQ(readFile(victim), "vom Benutzer") << c.field;
        // Shows that the removal really ran; if the data had been refused, the victim would have
        // survived for no good reason.
        EXPECT_FALSE(fs::exists(home("App/a.txt"))) << c.field;
        // Needed for the case that installs under this name; where there is no such file, remove
        // just returns false.
        fs::remove("[ordner]");
    }
}

// Uninstall data that a script extended with lines naming what the installation never made.
TEST_F(Trust, LinesAScriptAddedNeverLeadOutOfTheInstallation) {
    // A key the installation never writes to; its value is set anew for each case and has to
    // survive.
    const std::string foreignKey = "Software\\Andere";
    const struct {
        const char* what;
        std::function<void(InstallerSession&)> act;
        std::function<void()> afterInstall;
    } cases[] = {
        {"a path with ..",
         [&](InstallerSession& s) {
             // Begins inside the installation but ends outside: "lib/.." leads back to App, the
             // next ".." to the home, and from there to Dokumente/brief.txt.
             s->AddToUninstallData("dateien", text(home("App")) + "/lib/../../Dokumente/brief.txt");
         },
         {}},
        {"a file name with a separator behind it",
         [&](InstallerSession& s) {
             s->AddToUninstallData("dateien", text(home("Dokumente/brief.txt")) + "/");
         },
         {}},
        {"a symbolic link placed above the installation",
         [&](InstallerSession& s) {
             fs::create_directories(home("Spiele"));  // the user's, before the installation
             s->InstallFile("xml.binfiles.file[1].bin", text(home("Spiele/Firma/brief.txt")));
         },
         [&] {
             fs::rename(home("Spiele"), home("Spiele.alt"));
             // Same relative path and same content as the installed file, so through the link the
             // recorded path finds a file that looks like the installation's own. Only the link
             // above it gives it away.
             writeText(home("Kopie/Firma/brief.txt"), "eins");
             fs::create_directory_symlink(home("Kopie"), home("Spiele"));
         }},
        {"a registry key listed without its values",
         [&](InstallerSession& s) {
             // Names the key without any value, so removing the whole key would take the user's
             // "Fremd" along.
             s->AddToUninstallData("registry", "HKEY_CURRENT_USER\\\\" + foreignKey);
         },
         {}},
        {"the uninstall data in a folder that existed before",
         [&](InstallerSession& s) { s->SaveUninstallData(text(home("Desktop/deinstall.dat"))); },
         {}},
    };
    for (const auto& c : cases) {
        fs::remove_all(home());
        writeText(home("Dokumente/brief.txt"), "vom Benutzer");
        fs::create_directories(home("Desktop"));
        ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, foreignKey, "Fremd", "bleibt"));
        InstallerSession session(package_);
        session->InstallFile("xml.binfiles.file[1].bin", text(home("App/a.txt")));
        c.act(session);
        session->SaveUninstallData(text(home("App/deinstall.dat")));
        // Cases with {} hold an empty function, and calling one would throw
        // std::bad_function_call.
        if (c.afterInstall) {
            c.afterInstall();
        }
        testing::uninstallWith(home("App/deinstall.dat"));
        // Only the last case saves a second set of data, in a folder of the user's; it is used as
        // well, to see whether that folder survives.
        if (fs::exists(home("Desktop/deinstall.dat"))) {
            testing::uninstallWith(home("Desktop/deinstall.dat"));
        }
        EXPECT_EQ(readFile(home("Dokumente/brief.txt")), "vom Benutzer") << c.what;
        // Kopie exists in the link case alone, where its file must still hold "eins"; in the
        // others there is nothing to read and the text is empty.
        EXPECT_EQ(readFile(home("Kopie/Firma/brief.txt")), fs::exists(home("Kopie")) ? "eins" : "") << c.what;
        EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, foreignKey, "Fremd").value, "bleibt")
            << c.what;
        EXPECT_TRUE(fs::is_directory(home("Desktop"))) << c.what;
    }
}

// A second installation over the first finds the folders there already and makes none; its
// uninstall still removes them.
TEST_F(Trust, InstallingTwiceThenUninstallingLeavesNoEmptyFolders) {
    // Each run has a session and an uninstall list of its own, and the second saves over the data
    // of the first. One removal must then undo both.
    for (int run = 0; run < 2; ++run) {
        InstallerSession session(package_);
        session->InstallFile("xml.binfiles.file[1].bin", text(home("App/bin/a")));
        session->InstallFile("xml.binfiles.file[2].bin", text(home("App/lib/sub/b")));
        session->SaveUninstallData(text(home("App/deinstall.dat")));
    }
    const testing::Uninstalled result = testing::uninstallWith(home("App/deinstall.dat"));
    EXPECT_EQ(result.report.left, std::vector<std::string>{});
    EXPECT_EQ(result.report.failed, std::vector<std::string>{});
    // Also catches refused data, for which the two lists above would be empty as well.
    EXPECT_FALSE(fs::exists(home("App")));
    EXPECT_TRUE(fs::is_directory(home()));
}

}  // namespace
}  // namespace nirq
