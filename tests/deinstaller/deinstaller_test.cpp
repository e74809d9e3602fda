// The deinstaller program as a user meets it: the demo installs Schollix together with the
// deinstaller, and the deinstaller beside the uninstall data removes it all again.
#include <gtest/gtest.h>

#include <QProcess>
#include <fstream>

#include "installer/installactions.h"
#include "installer/installer_run.h"
#include "package/setuppackage.h"
#include "platform/registry.h"
#include "support/boxrecorder.h"
#include "support/filetree.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::FileTree;
using testing::readFile;

struct Result {
    int exitCode = -1;
    std::string boxes;
    std::string errors;
};

Result runDeinstaller(const testing::InstallerRun& sandbox, const fs::path& program, QStringList arguments,
                      const char* answer = "yes", const fs::path& workingFolder = {},
                      int timeoutMs = 30'000) {
    QProcessEnvironment environment = const_cast<testing::InstallerRun&>(sandbox).environment();
    environment.insert(QStringLiteral("NIRQ_ANSWER"), QString::fromLatin1(answer));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    process.start(QString::fromStdString(program.string()), arguments);
    Result result;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.boxes = readFile(sandbox.boxFile());
    result.errors = process.readAllStandardError().toStdString();
    fs::remove(sandbox.boxFile());
    return result;
}

// Everything the installation may touch: the home folder and the prefix.
FileTree sandboxTree(const testing::InstallerRun& sandbox) {
    FileTree tree;
    for (const char* part : {"home", "prefix"}) {
        for (auto& [name, entry] : testing::fileTree(sandbox.home().root() / part, sandbox.home().root())) {
            tree[std::string(part) + "/" + name] = entry;
        }
    }
    return tree;
}

TEST(Deinstaller, RemovesTheDemoItWasInstalledWithAndLeavesTheSandboxAsBefore) {
    testing::InstallerRun installer;
    installer.copyPackage(NIRQ_DEMO_PACKAGE);
    const fs::path spiele = installer.home().home() / "Spiele";
    // What every desktop has before any installation: its standard folders and program folder.
    for (const char* folder : {"Spiele", "Desktop", ".local/share/applications", ".local/opt"}) {
        fs::create_directories(installer.home().home() / folder);
    }
    readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);  // its seed
    const FileTree before = sandboxTree(installer);

    installer.environment().insert(QStringLiteral("NIRQ_CLICKS"), QStringLiteral(NIRQ_DEMO_CLICKS));
    installer.environment().insert(QStringLiteral("NIRQ_FOLDER"), QString::fromStdString(spiele.string()));
    const testing::InstallerResult installation = installer.run();
    ASSERT_EQ(installation.exitCode, 0) << installation.errors << installation.boxes;
    const fs::path deinstaller = spiele / "Schollix/deinstaller";
    ASSERT_TRUE(fs::is_regular_file(deinstaller));
    EXPECT_NE(readFile(installer.home().home() / ".local/share/applications/Schollix entfernen.desktop")
                  .find("Exec=\"" + deinstaller.string() + "\""),
              std::string::npos);

    // Answered no: nothing goes.
    const FileTree installed = sandboxTree(installer);
    Result result = runDeinstaller(installer, deinstaller, {}, "no");
    EXPECT_EQ(result.exitCode, 3) << result.errors;
    EXPECT_EQ(sandboxTree(installer), installed);

    result = runDeinstaller(installer, deinstaller, {});
    EXPECT_EQ(result.exitCode, 0) << result.errors << result.boxes;
    EXPECT_EQ(result.boxes,
              "[Frage] M\xC3\xB6"
              "chten Sie Schollix 1.0 und alle seine Bestandteile entfernen?\n"
              "[Deinstallation] Schollix 1.0 wurde entfernt.\n");
    const FileTree after = sandboxTree(installer);
    EXPECT_EQ(after, before) << testing::treeDifference(before, after);
}

TEST(Deinstaller, UnreadableDataAndWrongSettingsAreReported) {
    testing::InstallerRun sandbox;
    const fs::path folder = sandbox.home().root() / "kein-programm";
    fs::create_directories(folder);
    fs::copy_file(NIRQ_DEINSTALLER_BINARY, folder / "deinstaller");
    Result result = runDeinstaller(sandbox, folder / "deinstaller", {});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.boxes, "[Fehler] Die Deinstallationsdaten \xE2\x80\x9E" +
                                (folder / "deinstall.dat").string() +
                                "\xE2\x80\x9C wurden nicht gefunden.\n");

    result = runDeinstaller(sandbox, folder / "deinstaller", {}, "vielleicht");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errors.find("NIRQ_ANSWER"), std::string::npos);
}

// A package whose data holds a line break and a section header, as text a user typed might: the
// value name reaches the uninstall data only as the installer records it.
TEST(Deinstaller, ARegistryValueNameWithALineBreakRemovesNoUsersFile) {
    testing::InstallerRun installer;
    const fs::path victim = installer.home().home() / "Dokumente/brief.txt";
    fs::create_directories(victim.parent_path());
    std::ofstream(victim) << "vom Benutzer";
    TreeElement package = makeSetupPackage(R"(
main() {
  InstallFile('xml.binfiles.file[1].bin', 'C:\Firma\a.txt');
  WriteRegistryString('HKEY_CURRENT_USER\Software\Firma\' + getStringFromXML('xml.daten.name'), 'x');
  AddToUninstallData('programm', 'Firma');
  SaveUninstallData('C:\Firma\deinstall.dat');
}
)",
                                           {{"a", std::string("eins")}});
    package.children[0].addChild("daten").addAttribute("name", "v\r\n[dateien]\r\n" + victim.string());
    installer.setPackage(package);
    const testing::InstallerResult installed = installer.run();
    ASSERT_EQ(installed.exitCode, 0) << installed.boxes << installed.errors;
    EXPECT_NE(installed.boxes.find("[Unkritischer Fehler]"), std::string::npos) << installed.boxes;

    const Result result =
        runDeinstaller(installer, NIRQ_DEINSTALLER_BINARY,
                       {QString::fromStdString(installer.drive("Firma/deinstall.dat").string())});
    EXPECT_EQ(result.exitCode, 0) << result.boxes << result.errors;
    EXPECT_NE(result.boxes.find("[Deinstallation] Firma wurde entfernt.\n"), std::string::npos)
        << result.boxes;
    EXPECT_EQ(readFile(victim), "vom Benutzer");
    EXPECT_FALSE(fs::exists(installer.drive("Firma")));
}

// The deinstaller works in the prefix the installation ran in, whatever its own environment says,
// and creates nothing in another one.
TEST(Deinstaller, RemovesInTheInstallationsPrefixWhateverNirqPrefixSays) {
    const struct {
        const char* what;
        const char* prefix;  // NIRQ_PREFIX of the deinstaller below the sandbox; nullptr: unset
    } cases[] = {{"another prefix", "anderes-praefix"}, {"no prefix set", nullptr}};
    for (const auto& c : cases) {
        testing::InstallerRun installer;
        installer.setPackage(makeSetupPackage(R"(
main() {
  InstallFile('xml.binfiles.file[1].bin', 'C:\Firma\bin\a.txt');
  WriteRegistryString('HKEY_CURRENT_USER\Software\Firma\Pfad', 'C:\Firma');
  SaveUninstallData('C:\Firma\deinstall.dat');
}
)",
                                              {{"a", std::string("eins")}}));
        const testing::InstallerResult installed = installer.run();
        ASSERT_EQ(installed.exitCode, 0) << installed.boxes << installed.errors;
        const fs::path other = installer.home().root() / "anderes-praefix";
        const fs::path fallback = installer.home().home() / ".local/share/nirq";
        if (c.prefix) {
            installer.environment().insert(QStringLiteral("NIRQ_PREFIX"),
                                           QString::fromStdString(other.string()));
        } else {
            for (const char* name : {"NIRQ_PREFIX", "XDG_DATA_HOME"}) {
                installer.environment().remove(QString::fromLatin1(name));
            }
        }
        const Result result =
            runDeinstaller(installer, NIRQ_DEINSTALLER_BINARY,
                           {QString::fromStdString(installer.drive("Firma/deinstall.dat").string())});
        EXPECT_EQ(result.exitCode, 0) << c.what << ": " << result.boxes << result.errors;
        EXPECT_FALSE(fs::exists(installer.drive("Firma"))) << c.what;
        EXPECT_FALSE(fs::exists(installer.home().prefix() / "registry/HKEY_CURRENT_USER.reg")) << c.what;
        EXPECT_FALSE(fs::exists(other)) << c.what;
        EXPECT_FALSE(fs::exists(fallback)) << c.what;
    }
}

// Uninstall data of one installed file, App/a.txt, as the installer writes it.
std::string installOneFile(const testing::InstallerRun& sandbox) {
    TXML package;
    package.LoadFromBytes(encodeTree(makeSetupPackage("main() { }", {{"a", std::string("eins")}})),
                          "setup.nqsp");
    UninstallList list;
    testing::SilentMessages messages;
    InstallActions actions(package, list, messages);
    const fs::path app = sandbox.home().home() / "App";
    actions.InstallFile("xml.binfiles.file[1].bin", (app / "a.txt").string());
    actions.AddToUninstallData("programm", "Firma 1.0");
    actions.SaveUninstallData((app / "deinstall.dat").string());
    return readFile(app / "deinstall.dat");
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::string utf16(const std::string& ascii) {
    std::string out = "\xFF\xFE";
    for (const char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}

TEST(Deinstaller, DamagedDataRemovesNothingAndSaysSo) {
    testing::InstallerRun sandbox;
    const fs::path app = sandbox.home().home() / "App";
    const fs::path data = app / "deinstall.dat";
    const std::string valid = installOneFile(sandbox);
    const struct {
        const char* what;
        std::string bytes;  // the data; empty with `toZero`
        bool toZero = false;
    } cases[] = {
        {"empty", ""},
        {"UTF-16", utf16(valid)},
        {"lines ended by CR alone", replaced(valid, "\r\n", "\r")},
        {"garbage", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR\xFF\x00[dateien]", 24)},
        {"a [programm] header only", "[programm]\r\nFirma 1.0\r\n"},
        {"blanks around lines", " " + replaced(valid, "\r\n", " \r\n ")},
        {"upper-case section names",
         replaced(replaced(valid, "[dateien]", "[DATEIEN]"), "[ordner]", "[ORDNER]")},
        {"cut before [dateien]", valid.substr(0, valid.find("[dateien]"))},
        {"a symbolic link to /dev/zero", "", true},
    };
    for (const auto& c : cases) {
        fs::remove(data);
        if (c.toZero) {
            fs::create_symlink("/dev/zero", data);
        } else {
            std::ofstream(data, std::ios::binary) << c.bytes;
        }
        const Result result = runDeinstaller(sandbox, NIRQ_DEINSTALLER_BINARY,
                                             {QString::fromStdString(data.string())}, "yes", {}, 10'000);
        EXPECT_EQ(result.exitCode, 1) << c.what << ": " << result.boxes;
        EXPECT_EQ(readFile(app / "a.txt"), "eins") << c.what;
        EXPECT_TRUE(fs::exists(fs::symlink_status(data))) << c.what;
        EXPECT_NE(result.boxes.find("[Fehler] Die Deinstallationsdaten"), std::string::npos)
            << c.what << ": " << result.boxes;
    }
}

// Options it does not know, and a second file, are refused before anything is read or asked;
// a file whose name begins with "-" stands after "--".
TEST(Deinstaller, RefusesUnknownOptionsAndTakesFilesAfterTheEndOfOptions) {
    testing::InstallerRun sandbox;
    const fs::path folder = sandbox.home().root() / "programm";
    fs::create_directories(folder);
    const fs::path deinstaller = folder / "deinstaller";
    fs::copy_file(NIRQ_DEINSTALLER_BINARY, deinstaller);
    // Data that would remove a file of the sandbox if it were ever read.
    const fs::path victim = folder / "bleibt.txt";
    std::ofstream(victim) << "x";
    std::ofstream(folder / "-x") << "[dateien]\r\n" << victim.string() << "\r\n";
    std::ofstream(folder / "deinstall.dat") << "[dateien]\r\n" << victim.string() << "\r\n";

    const struct {
        QStringList arguments;
        const char* error;
    } refused[] = {
        {{QStringLiteral("-x")}, "\xE2\x80\x9E-x\xE2\x80\x9C"},
        {{QStringLiteral("--force")}, "\xE2\x80\x9E--force\xE2\x80\x9C"},
        {{QString::fromStdString((folder / "deinstall.dat").string()), QStringLiteral("--verbose")},
         "--verbose"},
        {{QString::fromStdString((folder / "deinstall.dat").string()), QStringLiteral("zweite.dat")},
         "Nur eine"},
    };
    for (const auto& call : refused) {
        const Result result = runDeinstaller(sandbox, deinstaller, call.arguments);
        EXPECT_EQ(result.exitCode, 2) << call.error;
        EXPECT_NE(result.errors.find(call.error), std::string::npos) << result.errors;
        EXPECT_EQ(result.boxes, "") << call.error;
    }
    EXPECT_TRUE(fs::exists(victim));

    const Result version = runDeinstaller(sandbox, deinstaller, {QStringLiteral("--version")});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_EQ(version.boxes, "");

    const Result result =
        runDeinstaller(sandbox, deinstaller, {QStringLiteral("--"), QStringLiteral("-x")}, "yes", folder);
    // "-x" was read as the data: it lacks the installation's record, so nothing is removed.
    EXPECT_EQ(result.exitCode, 1) << result.errors << result.boxes;
    EXPECT_NE(result.boxes.find("[Fehler] Die Deinstallationsdaten"), std::string::npos) << result.boxes;
    EXPECT_NE(result.boxes.find("-x"), std::string::npos) << result.boxes;
    EXPECT_TRUE(fs::exists(victim));
}

}  // namespace
}  // namespace nirq
