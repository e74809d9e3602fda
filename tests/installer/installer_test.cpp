// The installer program end to end: real packages, the real binary, a temporary home.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "installer_run.h"
#include "package/setuppackage.h"
#include "platform/atomicfile.h"
#include "support/ansi.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::ansi;
using testing::InstallerRun;
using testing::readFile;
using testing::utf8;

// This script's calls decide every value the first test expects. File numbers count from one in
// the order demoPackage() lists them, so file[1] is the readme, installed twice, and file[2] is
// the program. The raw string hands the backslashes to the script as typed. Changing a path, or
// the order of the calls, also changes the expected uninstall data.
const std::string kDemoScript = R"(
main() {
  string ziel;
  string menue;
  if (AskYesNo('Nirq-Demo installieren?')) {
    ziel = getProgramFilesDir() + '\Nirq Demo';
    InstallFile('xml.binfiles.file[1].bin', ziel + '\liesmich.txt');
    InstallFile('xml.binfiles.file[2].bin', ziel + '\bin\demo');
    InstallFile('xml.binfiles.file[1].bin', 'C:\Nirq\Daten\kopie.txt');
    menue = getStartmenuDir() + '\Nirq';
    createLink(menue + '\Demo.desktop', ziel + '\bin\demo');
    WriteRegistryString('HKEY_LOCAL_MACHINE\Software\Nirq\Demo\Pfad', ziel);
    WriteRegistryString('HKEY_CURRENT_USER\Software\Nirq\Demo\Sprache', 'Deutsch');
    AddToUninstallData('eigene', 'Hinweis');
    SaveUninstallData(ziel + '\deinstall.dat');
    print('Fertig: ' + inttostr(getTokenNumber('xml.binfiles.file')) + ' Dateien');
  } else {
    print('Abgebrochen');
  }
}
)";

// The bytes \xFC and \xDF are single-byte letters, not UTF-8, and the line ends are CRLF, so
// comparing the installed copies shows that no text conversion took place. The literal is split
// before the "e" because a hex escape takes in every hex digit after it: "\xDFe" would be read as
// one number.
const std::string kReadme =
    "Gr\xFC\xDF"
    "e\r\nvon Nirq\r\n";
// Only a name and these bytes go into the package, no file mode, yet the first test expects the
// installed copy to be executable for its owner.
const std::string kProgram = "#!/bin/sh\necho Nirq\n";

// The list order fixes the numbers the script uses; swapping the two entries would swap the
// contents of liesmich.txt and demo.
TreeElement demoPackage() {
    return makeSetupPackage(kDemoScript, {{"liesmich", kReadme}, {"demo", kProgram}});
}

// Compares whole files rather than fragments, so an extra registry key, a changed line end or a
// different order in the uninstall data makes this test fail.
TEST(Installer, InstallsFilesLinksRegistryValuesAndUninstallData) {
    InstallerRun installer;
    installer.setPackage(demoPackage());
    // Without an answer, start() removes NIRQ_ANSWER from the environment, and the question then
    // counts as agreed to: the box after it comes from the script's yes branch.
    const testing::InstallerResult result = installer.run();
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.boxes, "[Frage] Nirq-Demo installieren?\n[Ausgabe] Fertig: 2 Dateien\n");

    const fs::path home = installer.home().home();
    const std::string opt = (home / ".local/opt").string();
    // The script appends its part with a backslash to a folder that is written with slashes, which
    // gives a mixed path such as <home>/.local/opt\Nirq Demo. Registry and uninstall data keep
    // that form, while the files on disk are looked up below under plain slashes.
    const std::string ziel = opt + "\\Nirq Demo";
    const std::string menue = (home / ".local/share/applications").string() + "\\Nirq";

    EXPECT_EQ(readFile(home / ".local/opt/Nirq Demo/liesmich.txt"), kReadme);
    EXPECT_EQ(readFile(home / ".local/opt/Nirq Demo/bin/demo"), kProgram);
    // The script's C: drive is drive_c inside the prefix, so C:\Nirq\Daten\kopie.txt turns up as
    // drive_c/Nirq/Daten/kopie.txt.
    EXPECT_EQ(readFile(installer.drive("Nirq/Daten/kopie.txt")), kReadme);
    // Name is the link's file name without its extension. Exec holds the target with slashes only,
    // in quotes because "Nirq Demo" contains a space.
    EXPECT_EQ(readFile(home / ".local/share/applications/Nirq/Demo.desktop"),
              "[Desktop Entry]\nType=Application\nName=Demo\nExec=\"" + opt +
                  "/Nirq Demo/bin/demo\"\n"
                  "Comment=Link by Nirq\n");
    struct stat program {};
    ASSERT_EQ(::stat((home / ".local/opt/Nirq Demo/bin/demo").c_str(), &program), 0);
    EXPECT_TRUE(program.st_mode & S_IXUSR);

    // Parent keys get lines of their own ahead of their children. ProgramFilesDir is present
    // although the script doesn't write it. Backslashes inside a value are doubled in the file, so
    // the one before "Nirq Demo" appears as two there and as four in this literal.
    EXPECT_EQ(readFile(installer.home().prefix() / "registry/HKEY_LOCAL_MACHINE.reg"),
              "[Software]\n[Software\\Microsoft]\n[Software\\Microsoft\\Windows]\n"
              "[Software\\Microsoft\\Windows\\CurrentVersion]\n\"ProgramFilesDir\"=\"" +
                  opt +
                  "\"\n"
                  "[Software\\Nirq]\n[Software\\Nirq\\Demo]\n\"Pfad\"=\"" +
                  opt + "\\\\Nirq Demo\"\n");
    EXPECT_EQ(readFile(installer.home().prefix() / "registry/HKEY_CURRENT_USER.reg"),
              "[Software]\n[Software\\Nirq]\n[Software\\Nirq\\Demo]\n\"Sprache\"=\"Deutsch\"\n");

    // The sections as the script and the host wrote them; the installation's record follows them.
    const std::string data = readFile(home / ".local/opt/Nirq Demo/deinstall.dat");
    // Checked apart from the sections before it, because this record contains the prefix of the
    // temporary home, which the test has to insert.
    EXPECT_NE(data.find("\r\n[nirq-installation]\r\npraefix\t" + installer.home().prefix().string() + "\r\n"),
              std::string::npos);
    EXPECT_EQ(data.substr(0, data.find("[nirq-installation]")),
              "// Informationen zur Deinstallation\r\n"
              "// Automatisch erzeugt von Nirq-Setup 2.0\r\n"
              "\r\n"
              "[ordner]\r\n" +
                  menue +
                  "\\\r\n"
                  "C:\\Nirq\\Daten\\\r\n"
                  "C:\\Nirq\\\r\n" +
                  ziel + "\\bin\\\r\n" + ziel +
                  "\\\r\n"
                  "[dateien]\r\n" +
                  menue +
                  "\\Demo.desktop\r\n"
                  "C:\\Nirq\\Daten\\kopie.txt\r\n" +
                  ziel + "\\bin\\demo\r\n" + ziel +
                  "\\liesmich.txt\r\n"
                  "[registry]\r\n"
                  "HKEY_CURRENT_USER\\\\Software\\Nirq\\Demo\r\n"
                  "HKEY_LOCAL_MACHINE\\\\Software\\Nirq\\Demo\r\n"
                  "[registrywerte]\r\n"
                  "HKEY_CURRENT_USER\\Software\\Nirq\\Demo\\Sprache\r\n"
                  "HKEY_LOCAL_MACHINE\\Software\\Nirq\\Demo\\Pfad\r\n"
                  "[eigene]\r\n"
                  "Hinweis\r\n");

    // Nothing outside the temporary home and prefix, and no temporary files left behind.
    for (const auto& entry : fs::recursive_directory_iterator(installer.home().root())) {
        // The walk covers home, prefix, program folder and working folder alike, and the search
        // looks at names of folders as well as files.
        EXPECT_EQ(entry.path().filename().string().find(".nirq-"), std::string::npos) << entry.path();
    }
}

TEST(Installer, AnsweringNoTakesTheScriptsOtherWay) {
    InstallerRun installer;
    installer.setPackage(demoPackage());
    const testing::InstallerResult result = installer.run("no");
    ASSERT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.boxes, "[Frage] Nirq-Demo installieren?\n[Ausgabe] Abgebrochen\n");
    EXPECT_FALSE(fs::exists(installer.home().home() / ".local/opt/Nirq Demo"));
}

// start() makes workFolder() the current folder, so both candidates bear the same name and only
// the printed text tells which one ran.
TEST(Installer, ThePackageIsTheOneBesideTheProgramNotInTheCurrentFolder) {
    InstallerRun installer;
    installer.setPackage(makeSetupPackage("main() { print('neben dem Programm'); }", {}));
    writeTreeFile(makeSetupPackage("main() { print('im aktuellen Ordner'); }", {}),
                  installer.workFolder() / "setup.nqsp");
    const testing::InstallerResult result = installer.run();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.boxes, "[Ausgabe] neben dem Programm\n");
}

TEST(Installer, PackageOptionRunsAnotherPackageNamedAbsoluteOrRelative) {
    InstallerRun installer;
    installer.setPackage(makeSetupPackage("main() { print('neben dem Programm'); }", {}));
    writeTreeFile(makeSetupPackage("main() { print('ausprobiert'); }", {}),
                  installer.workFolder() / "probe.nqsp");

    // The relative name is resolved against the working folder, where probe.nqsp lies; the package
    // beside the program would have printed "neben dem Programm".
    installer.setArguments({QStringLiteral("--package"), QStringLiteral("probe.nqsp")});
    testing::InstallerResult result = installer.run();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(result.boxes, "[Ausgabe] ausprobiert\n");

    // An absolute path this time, so that the text in the box can be compared with it exactly.
    const std::string missing = (installer.workFolder() / "fehlt.nqsp").string();
    installer.setArguments({QStringLiteral("--package"), QString::fromStdString(missing)});
    result = installer.run();
    EXPECT_EQ(result.exitCode, 1);
    // A package named on the command line need not lie beside the program.
    EXPECT_EQ(result.boxes,
              "[Fehler] Das Installationspaket \u201E" + missing + "\u201C wurde nicht gefunden.\n");
}

// Status 2 stands for a wrong command line, in contrast to status 1 for a package that can't be
// found or a run that fails.
TEST(Installer, HelpAndVersionAnswerAndInstallNothingAndBadArgumentsEndWithTwo) {
    InstallerRun installer;
    installer.setPackage(demoPackage());
    installer.setArguments({QStringLiteral("--help")});
    testing::InstallerResult result = installer.run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_NE(result.output.find("Aufruf: installer [--package PAKET]"), std::string::npos) << result.output;
    EXPECT_EQ(result.boxes, "");

    installer.setArguments({QStringLiteral("--version")});
    result = installer.run();
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.output, "Nirq-Installer 2.1\n");
    // Covers both runs above: with the demo package in place, a real installation would have
    // created this folder.
    EXPECT_FALSE(fs::exists(installer.home().home() / ".local/opt"));

    // Three different mistakes: an argument that belongs to no option, an unknown option, and
    // --package without its value. The hint goes to standard error and no box appears.
    for (const QStringList& arguments :
         {QStringList{QStringLiteral("setup.nqsp")}, QStringList{QStringLiteral("--paket")},
          QStringList{QStringLiteral("--package")}}) {
        installer.setArguments(arguments);
        result = installer.run();
        EXPECT_EQ(result.exitCode, 2) << arguments.join(u' ').toStdString();
        EXPECT_NE(result.errors.find("installer --help"), std::string::npos) << result.errors;
        EXPECT_EQ(result.boxes, "");
    }
}

// In the second case the script's own print calls AskYesNo, so a question box is recorded instead
// of an output box. In the third, Print with a capital matches nothing, and the call passes
// without a box or an error status.
TEST(Installer, ScriptFunctionsHideHostFunctionsAndNamesAreCaseSensitive) {
    const struct {
        const char* script;
        const char* boxes;
    } cases[] = {
        {"main() { print('eins'); }", "[Ausgabe] eins\n"},
        {"void print(string s1) { AskYesNo(s1); }\nmain() { print('eigene'); }", "[Frage] eigene\n"},
        {"main() { Print('nichts'); }", ""},
    };
    for (const auto& c : cases) {
        InstallerRun installer;
        installer.setPackage(makeSetupPackage(c.script, {}));
        const testing::InstallerResult result = installer.run();
        EXPECT_EQ(result.exitCode, 0) << c.script << result.errors;
        EXPECT_EQ(result.boxes, c.boxes) << c.script;
    }
}

// The runs share one sandbox and each replaces the package of the one before. finish() removes the
// box file after reading it, so every comparison sees the boxes of its own run alone.
TEST(Installer, FailuresAreShownAndEndTheProgramWithAnErrorStatus) {
    InstallerRun installer;
    const std::string package = (installer.app() / "setup.nqsp").string();
    // A line break inside a box is recorded as the two characters \r, hence "\\r" here, which
    // keeps each box on one line of the file. The escapes around the path are UTF-8 quotation
    // marks.
    const std::string missing =
        "[Fehler] Das Installationspaket \xE2\x80\x9E" + package +
        "\xE2\x80\x9C wurde nicht gefunden.\\rEs muss im selben Ordner liegen wie das "
        "Installationsprogramm.\n";
    testing::InstallerResult result = installer.run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.boxes, missing);

    // Damaged: the package cut short in the middle of its script.
    const std::string bytes = encodeTree(demoPackage());
    ASSERT_TRUE(writeFileAtomically(package, bytes.substr(0, 120)));
    result = installer.run();
    EXPECT_EQ(result.exitCode, 1);
    const std::string damaged = utf8(u8"[Fehler] Das Installationspaket „") + package +
                                utf8(u8"“ ist beschädigt und kann nicht gelesen werden.\\r");
    // rfind with position 0 tests for a prefix; what follows the first sentence, the detail of the
    // damage, is left open.
    EXPECT_EQ(result.boxes.rfind(damaged, 0), 0u) << result.boxes;

    // An error inside the run: the box and the script line where it happened, then the end;
    // nothing after it runs.
    installer.setPackage(makeSetupPackage(
        "main() {\r\n  print('vorher');\r\n  InstallFile('xml.binfiles.file[7].bin', 'C:\\x\\y.txt');\r\n"
        "  print('weiter');\r\n}\r\n",
        {}));
    result = installer.run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.boxes, utf8(u8"[Ausgabe] vorher\n[Fehler] Das Installationspaket enthält unter "
                                 u8"„xml.binfiles.file[7].bin“ keine Datei.\\r\\rAlle Änderungen dieser "
                                 u8"Installation wurden rückgängig gemacht.\n[Skriptzeile] 3\n"));
    EXPECT_NE(result.errors.find(utf8(u8"installer: Skriptzeile 3: Das Installationspaket enthält unter "
                                      u8"„xml.binfiles.file[7].bin“ keine Datei.\n\nAlle Änderungen")),
              std::string::npos)
        << result.errors;
    EXPECT_FALSE(fs::exists(installer.drive("x")));

    // A package path whose index is not a number.
    installer.setPackage(
        makeSetupPackage("main() { getStringFromXML('xml.binfiles.file[x].id'); print('weiter'); }", {}));
    result = installer.run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.boxes.rfind("[Fehler] ", 0), 0u) << result.boxes;
    EXPECT_EQ(result.boxes.find("weiter"), std::string::npos) << result.boxes;
}

// The array already holds "alt" at index 1. With no folder in the start menu it must survive the
// call; with "Spiele" there, the result is written from index 1 and replaces it.
TEST(Installer, StartMenuItemsFillTheScriptsArrayOrLeaveItAsItWas) {
    const char* script = "main() { string a[]; a[1] = 'alt'; getStartmenuItems(a[]); print(a[1]); }";
    const struct {
        std::vector<const char*> folders;
        const char* boxes;
    } cases[] = {
        {{}, "[Ausgabe] alt\n"},
        {{"Spiele"}, "[Ausgabe] Spiele\n"},
    };
    for (const auto& c : cases) {
        InstallerRun installer;
        for (const char* folder : c.folders) {
            fs::create_directories(installer.home().home() / ".local/share/applications" / folder);
        }
        installer.setPackage(makeSetupPackage(script, {}));
        const testing::InstallerResult result = installer.run();
        EXPECT_EQ(result.exitCode, 0) << result.errors;
        EXPECT_EQ(result.boxes, c.boxes);
    }
}

// The demo script opens with a question, so a run that had got as far as main() would have left a
// box; none is recorded, and standard error names the variable at fault.
TEST(Installer, WrongUnattendedSettingsStopBeforeAnythingRuns) {
    InstallerRun installer;
    installer.setPackage(demoPackage());
    const testing::InstallerResult result = installer.run("vielleicht");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.boxes, "");
    EXPECT_NE(result.errors.find("NIRQ_ANSWER"), std::string::npos) << result.errors;
}

}  // namespace
}  // namespace nirq
