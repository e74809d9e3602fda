// Installer runs as transactions: a run that fails, is terminated, hung up or killed leaves the
// sandbox as it was before or, from its commit point on, as the complete installation leaves it,
// never anything between; runs into one folder at the same time keep one complete installation
// and lose none of each other's registry values; a planted journal is not undone; a run that
// would do nothing is an error.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QThread>
#include <csignal>
#include <fstream>

#include "installer_run.h"
#include "package/setuppackage.h"
#include "platform/registry.h"
#include "support/ansi.h"
#include "support/filetree.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::FileTree;
using testing::InstallerRun;
using testing::readFile;
using testing::utf8;

TEST(InstallerRunChecks, APackageThatWouldDoNothingIsAnError) {
    std::string manyFunctions;
    for (int i = 0; i < 200; ++i) {
        manyFunctions += "f" + std::to_string(i) + "() { }\n";
    }
    const struct {
        std::string script;
        std::u8string_view lastBox;
    } cases[] = {
        {"", u8"enthält kein Programm."},
        {"  \r\n", u8"enthält kein Programm."},
        {"hilfe() { print('x'); }", u8"hat keine Funktion „main“."},
        {manyFunctions + "main() { print('x'); }", u8"hat keine Funktion „main“."},  // the table is full
    };
    for (const auto& c : cases) {
        InstallerRun installer;
        installer.setPackage(makeSetupPackage(c.script, {}));
        const testing::InstallerResult result = installer.run();
        EXPECT_EQ(result.exitCode, 1) << c.script.substr(0, 40);
        EXPECT_NE(result.boxes.find(utf8(c.lastBox) + "\n"), std::string::npos) << result.boxes;
        EXPECT_EQ(result.boxes.find("[Ausgabe]"), std::string::npos) << result.boxes;
    }
}

TEST(InstallerRunChecks, NonLatinHomeAndDesktopFoldersInstallThroughBoundDrives) {
    InstallerRun installer;
    const fs::path home = installer.home().root() / utf8(u8"Дмитрий");
    const fs::path desktop = home / utf8(u8"桌面");
    fs::create_directories(home / ".config");
    std::ofstream(home / ".config/user-dirs.dirs") << utf8(u8"XDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        installer.environment().remove(QString::fromLatin1(name));
    }
    installer.environment().insert(QStringLiteral("HOME"), QString::fromStdString(home.string()));
    fs::create_directories(home / utf8(u8"Загрузки"));
    installer.environment().insert(QStringLiteral("NIRQ_FOLDER"),
                                   QString::fromStdString((home / utf8(u8"Загрузки")).string()));
    installer.setPackage(makeSetupPackage(R"(
main() {
  string ziel;
  ziel = getProgramFilesDir() + '\Firma';
  InstallFile('xml.binfiles.file[1].bin', ziel + '\liesmich.txt');
  createLink(getDesktopDir() + '\Firma.desktop', ziel + '\liesmich.txt');
  SaveUninstallData(ziel + '\deinstall.dat');
  print(ziel + ' ' + getDesktopDir() + ' ' + ShowFolderDialog());
}
)",
                                          {{"liesmich", std::string("Hallo")}}));
    const testing::InstallerResult result = installer.run();
    ASSERT_EQ(result.exitCode, 0) << result.boxes << result.errors;
    // The script works with drive letters; a person sees the folders they stand for.
    const std::string downloads = (home / utf8(u8"Загрузки")).string();
    EXPECT_EQ(result.boxes, "[Ordner] " + downloads + "/\n[Ausgabe] " + home.string() + "/.local/opt/Firma " +
                                desktop.string() + " " + downloads + "/\n");
    EXPECT_EQ(readFile(home / ".local/opt/Firma/liesmich.txt"), "Hallo");
    EXPECT_NE(readFile(desktop / "Firma.desktop")
                  .find("Exec=\"" + (home / ".local/opt/Firma/liesmich.txt").string()),
              std::string::npos);
    EXPECT_NE(readFile(home / ".local/opt/Firma/deinstall.dat").find("Y:\\Firma.desktop\r\n"),
              std::string::npos);
    EXPECT_EQ(readFile(installer.home().prefix() / "drives.txt").find("?"), std::string::npos);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(installer.home().root())) {
        EXPECT_EQ(entry.path().filename().string().find('?'), std::string::npos) << entry.path();
    }
}

// When no drive letter is left for a folder that Windows-1252 cannot name, the run ends with a
// box that names the folder as it is, not as question marks.
TEST(InstallerRunChecks, AFolderNoLetterIsLeftForIsNamedWholeInTheErrorBox) {
    InstallerRun installer;
    for (char letter = 'd'; letter <= 'z'; ++letter) {
        fs::create_directories(installer.home().prefix() / (std::string("drive_") + letter));
    }
    const fs::path downloads = installer.home().home() / utf8(u8"Загрузки");
    fs::create_directories(downloads);
    installer.environment().insert(QStringLiteral("NIRQ_FOLDER"), QString::fromStdString(downloads.string()));
    installer.setPackage(makeSetupPackage("main() { print(ShowFolderDialog()); }", {}));
    const testing::InstallerResult result = installer.run();
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.boxes.find("[Fehler] " + utf8(u8"Für den Ordner „") + downloads.string() +
                                utf8(u8"“ ist kein")),
              std::string::npos)
        << result.boxes;
    EXPECT_EQ(result.boxes.find('?'), std::string::npos) << result.boxes;
}

// A home folder whose name is Latin-1, not UTF-8: the desktop and the folder the dialog answers
// are that very folder, reached through one drive letter, and no look-alike folder is made.
TEST(InstallerRunChecks, ALatin1HomeFolderIsKeptByteForByte) {
    InstallerRun installer;
    const fs::path home = installer.home().root() / "M\xFCller";
    fs::create_directories(home / "Spiele");
    // QProcessEnvironment takes new values as text, which cannot carry these bytes; the test's
    // own environment passes them on unchanged (the sandbox restores it).
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("NIRQ_FOLDER", (home / "Spiele").c_str(), 1);
    installer.environment() = QProcessEnvironment::systemEnvironment();
    installer.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    installer.environment().insert(QStringLiteral("NIRQ_MESSAGES"),
                                   QString::fromStdString(installer.boxFile().string()));
    for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
        installer.environment().remove(QString::fromLatin1(name));
    }
    installer.setPackage(makeSetupPackage(R"(
main() {
  InstallFile('xml.binfiles.file[1].bin', getDesktopDir() + '\liesmich.txt');
  InstallFile('xml.binfiles.file[1].bin', ShowFolderDialog() + 'spiel.txt');
  print(getDesktopDir());
}
)",
                                          {{"liesmich", std::string("Hallo")}}));
    const testing::InstallerResult result = installer.run();
    ::unsetenv("NIRQ_FOLDER");
    ASSERT_EQ(result.exitCode, 0) << result.boxes << result.errors;
    EXPECT_EQ(result.boxes, "[Ordner] Z:\\Spiele\\\n[Ausgabe] Z:\\Desktop\n");
    EXPECT_EQ(readFile(home / "Desktop/liesmich.txt"), "Hallo");
    EXPECT_EQ(readFile(home / "Spiele/spiel.txt"), "Hallo");
    EXPECT_NE(readFile(installer.home().prefix() / "drives.txt")
                  .find("Z:=" + installer.home().root().string() + "/M\\xFCller\n"),
              std::string::npos);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(installer.home().root())) {
        EXPECT_EQ(entry.path().filename().string().find("\xEF\xBF\xBD"), std::string::npos) << entry.path();
    }
}

const std::string kFailingScript = R"(
main() {
  InstallFile('xml.binfiles.file[1].bin', 'C:\Programme\Firma\neu.txt');
  InstallFile('xml.binfiles.file[1].bin', 'C:\Programme\alt.txt');
  createLink('C:\Menue\Firma\Firma.desktop', 'C:\Programme\Firma\neu.txt');
  WriteRegistryString('HKEY_CURRENT_USER\Software\Alt\Wert', 'neu');
  WriteRegistryString('HKEY_CURRENT_USER\Software\Firma\Pfad', 'C:\Programme\Firma');
  SaveUninstallData('C:\Programme\Firma\deinstall.dat');
  InstallFile('xml.binfiles.file[9].bin', 'C:\Programme\Firma\fehlt.txt');
}
)";

// A sandbox with an old file and an old registry value that a run replaces.
void prepareOldState(InstallerRun& installer) {
    fs::create_directories(installer.drive("Programme"));
    std::ofstream(installer.drive("Programme/alt.txt")) << "alt";
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Alt", "Wert", "alt"));
    readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);  // the seed
}

TEST(InstallerTransaction, AFailedRunIsUndoneUnlessRollbackIsOff) {
    const std::u8string_view error =
        u8"[Fehler] Das Installationspaket enthält unter „xml.binfiles.file[9].bin“ "
        u8"keine Datei.\\r\\r";
    const struct {
        const char* rollback;  // NIRQ_ROLLBACK, nullptr: unset
        std::u8string_view note;
        bool undone;
    } cases[] = {
        {nullptr, u8"Alle Änderungen dieser Installation wurden rückgängig gemacht.", true},
        {"yes", u8"Alle Änderungen dieser Installation wurden rückgängig gemacht.", true},
        {"no", u8"Die Änderungen bis hierher bleiben erhalten (NIRQ_ROLLBACK=no).", false},
    };
    for (const auto& c : cases) {
        InstallerRun installer;
        prepareOldState(installer);
        installer.setPackage(makeSetupPackage(kFailingScript, {{"neu", std::string("neu")}}));
        if (c.rollback) {
            installer.environment().insert(QStringLiteral("NIRQ_ROLLBACK"), QString::fromLatin1(c.rollback));
        }
        const FileTree before = testing::fileTree(installer.home().prefix(), installer.home().root());
        const testing::InstallerResult result = installer.run();
        EXPECT_EQ(result.exitCode, 1);
        // The box, then the script line of the statement that failed.
        EXPECT_EQ(result.boxes, utf8(error) + utf8(c.note) + "\n[Skriptzeile] 9\n");
        const FileTree after = testing::fileTree(installer.home().prefix(), installer.home().root());
        if (c.undone) {
            EXPECT_EQ(after, before) << testing::treeDifference(before, after);
        } else {
            EXPECT_EQ(readFile(installer.drive("Programme/alt.txt")), "neu");
            EXPECT_TRUE(fs::exists(installer.drive("Menue/Firma/Firma.desktop")));
            EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Alt", "Wert").value, "neu");
            EXPECT_FALSE(fs::exists(installer.home().prefix() / "journal"));
        }
    }
}

// The run's log tells what happened, in order: the start, the package with its digest, each
// action with its target, the undo steps, the error box and its script line, the status; a run
// without a person names its log on standard error.
TEST(InstallerTransaction, TheLogOfAFailedRunTellsWhatHappenedInOrder) {
    InstallerRun installer;
    prepareOldState(installer);
    installer.setPackage(makeSetupPackage(kFailingScript, {{"neu", std::string("neu")}}));
    const testing::InstallerResult result = installer.run();
    ASSERT_EQ(result.exitCode, 1);
    const std::string log = readFile(installer.logFile());
    const std::string firma = installer.drive("Programme/Firma").string();
    std::size_t at = 0;
    for (const std::string& expected :
         {std::string(" Start: installer "), std::string(" Paket: "), std::string(", SHA-256 "),
          std::string(" Aktion: InstallFile('xml.binfiles.file[1].bin', 'C:\\Programme\\Firma\\neu.txt')\n"),
          std::string(" Aktion: WriteRegistryString('HKEY_CURRENT_USER\\Software\\Alt\\Wert', 'neu')\n"),
          std::string(" Aktion: InstallFile('xml.binfiles.file[9].bin', "),
          utf8(u8" Rückgängig: datei ") + firma + "/neu.txt\n", utf8(u8" Rückgängig: ordner ") + firma + "\n",
          utf8(u8" Meldung: [Fehler] Das Installationspaket enthält unter"), std::string(" -> OK\n"),
          std::string(" Fehler: Skriptzeile 9: "), std::string(" Status: 1\n")}) {
        const std::size_t found = log.find(expected, at);
        ASSERT_NE(found, std::string::npos) << "not after offset " << at << ": " << expected << "\n" << log;
        at = found + expected.size();
    }
    EXPECT_NE(result.errors.find("installer: Protokoll: " + installer.logFile().string()), std::string::npos)
        << result.errors;
}

// A large installation, for interrupting at many moments: 120 files in four folders, of which
// two replace old files, 31 registry values, of which one replaces an old value, a link and the
// uninstall data. Then, as on a finish page, it waits until the folder "weiter" exists in its
// current folder.
const std::string kLargeScript = R"(
main() {
  int i;
  int teil;
  int datei;
  string ziel;
  ziel = 'C:\Programme\Gross';
  i = 1;
  teil = 1;
  datei = 1;
  while (i < 121) {
    InstallFile('xml.binfiles.file[' + inttostr(datei) + '].bin', ziel + '\teil' + inttostr(teil) + '\datei' + inttostr(i) + '.bin');
    teil = teil + 1;
    if (teil > 4) {
      teil = 1;
      WriteRegistryString('HKEY_CURRENT_USER\Software\Gross\Wert' + inttostr(i), inttostr(i));
    }
    datei = datei + 1;
    if (datei > 3) {
      datei = 1;
    }
    i = i + 1;
  }
  WriteRegistryString('HKEY_CURRENT_USER\Software\Alt\Wert', 'neu');
  createLink('C:\Menue\Gross.desktop', ziel + '\teil1\datei1.bin');
  SaveUninstallData(ziel + '\deinstall.dat');
  while (!directoryExists('weiter')) {
    Pause(5);
  }
}
)";

void prepareLargeRun(InstallerRun& installer) {
    installer.setPackage(makeSetupPackage(kLargeScript, {{"a", std::string(16 << 10, 'a')},
                                                         {"b", std::string(16 << 10, 'b')},
                                                         {"c", std::string(16 << 10, 'c')}}));
    prepareOldState(installer);
    fs::create_directories(installer.drive("Programme/Gross/teil1"));
    fs::create_directories(installer.drive("Programme/Gross/teil2"));
    std::ofstream(installer.drive("Programme/Gross/teil1/datei1.bin")) << "alt 1";
    std::ofstream(installer.drive("Programme/Gross/teil2/datei2.bin")) << "alt 2";
}

// How far the run in `prefix` has come: the complete lines of its journal and the first field
// of the last one; nothing when it has no journal.
struct JournalProgress {
    std::size_t lines = 0;
    std::string lastStep;
};

JournalProgress journalProgress(const fs::path& prefix) {
    JournalProgress progress;
    std::error_code failed;
    for (const fs::directory_entry& entry : fs::directory_iterator(prefix / "journal", failed)) {
        if (entry.path().extension() != ".journal") {
            continue;
        }
        std::string text = readFile(entry.path());
        text.erase(text.rfind('\n') + 1);
        progress.lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
        if (!text.empty()) {
            const std::size_t start = text.rfind('\n', text.size() - 2) + 1;
            progress.lastStep = text.substr(start, text.find('\t', start) - start);
        }
    }
    return progress;
}

TEST(InstallerTransaction, InterruptedRunsLeaveTheStateBeforeOrTheCompleteInstallation) {
    constexpr std::size_t kAtCommitPoint = 0;  // the uninstall data saved, the finish page waiting
    struct Moment {
        int signal;
        std::size_t afterLines;  // journal lines written when the signal is sent
    };
    const Moment moments[] = {
        {SIGKILL, 1},
        {SIGKILL, 6},
        {SIGKILL, 40},
        {SIGKILL, 100},
        {SIGKILL, 170},
        {SIGKILL, 240},
        {SIGKILL, kAtCommitPoint},
        {SIGTERM, 3},
        {SIGTERM, 70},
        {SIGTERM, 200},
        {SIGTERM, 250},
        {SIGTERM, kAtCommitPoint},
        {SIGINT, 50},
        {SIGINT, 230},
        {SIGINT, kAtCommitPoint},
        {SIGHUP, 12},
        {SIGHUP, 130},
        {SIGHUP, 245},
        {SIGHUP, kAtCommitPoint},
        {SIGKILL, 2},
    };
    struct Run {
        std::unique_ptr<InstallerRun> sandbox;
        std::unique_ptr<QProcess> process;
        FileTree before;
        bool signalled = false;
        bool atCommitPoint = false;
    };
    const auto treeOf = [](const Run& run) {
        return testing::fileTree(run.sandbox->home().prefix(), run.sandbox->home().root());
    };
    const auto prepare = [&](Run& run) {
        run.sandbox = std::make_unique<InstallerRun>();
        prepareLargeRun(*run.sandbox);
        run.before = treeOf(run);
    };

    // The complete installation, and how many lines its journal has at the commit point.
    Run complete;
    prepare(complete);
    fs::create_directory(complete.sandbox->workFolder() / "weiter");
    const testing::InstallerResult completed = complete.sandbox->run();
    ASSERT_EQ(completed.exitCode, 0) << completed.boxes << completed.errors;
    const FileTree completeTree = treeOf(complete);
    ASSERT_NE(completeTree, complete.before);

    // The interrupted runs, a few at a time, each in a sandbox of its own.
    std::vector<Run> runs(std::size(moments));
    constexpr std::size_t kAtOnce = 7;
    for (std::size_t first = 0; first < runs.size(); first += kAtOnce) {
        const std::size_t end = std::min(runs.size(), first + kAtOnce);
        for (std::size_t k = first; k < end; ++k) {
            prepare(runs[k]);
            runs[k].process = runs[k].sandbox->start();
        }
        for (bool waiting = true; waiting;) {
            waiting = false;
            for (std::size_t k = first; k < end; ++k) {
                Run& run = runs[k];
                // waitForFinished(0) lets QProcess notice an ended process without an event loop.
                if (run.signalled || run.process->waitForFinished(0) ||
                    run.process->state() == QProcess::NotRunning) {
                    continue;
                }
                waiting = true;
                const JournalProgress progress = journalProgress(run.sandbox->home().prefix());
                run.atCommitPoint = progress.lastStep == "gesichert";
                if (run.atCommitPoint ||
                    (moments[k].afterLines != kAtCommitPoint && progress.lines >= moments[k].afterLines)) {
                    ::kill(static_cast<pid_t>(run.process->processId()), moments[k].signal);
                    run.signalled = true;
                }
            }
            QThread::usleep(200);
        }
        for (std::size_t k = first; k < end; ++k) {
            Run& run = runs[k];
            const testing::InstallerResult result = run.sandbox->finish(*run.process);
            const std::string what = "signal " + std::to_string(moments[k].signal) + " after " +
                                     std::to_string(moments[k].afterLines) + " lines";
            // On a busy machine a run may pass a few more steps, even its commit point, before the
            // signal arrives; whatever the moment, the state before or the complete one must hold.
            ASSERT_TRUE(run.signalled) << what << ": " << result.exitCode << result.boxes << result.errors;
            if (moments[k].signal == SIGKILL) {
                continue;
            }
            // Terminated runs undo themselves at once, unless they were at their commit point.
            const FileTree now = treeOf(run);
            EXPECT_TRUE(now == run.before || now == completeTree)
                << what << ":\n"
                << testing::treeDifference(run.before, now) << result.boxes;
            if (run.atCommitPoint) {
                EXPECT_EQ(now, completeTree) << what << testing::treeDifference(completeTree, now);
            }
            const std::u8string_view note = now == run.before ? u8"rückgängig gemacht" : u8"bleibt erhalten";
            EXPECT_EQ(result.exitCode, 1) << what << result.errors;
            EXPECT_NE(result.boxes.find(utf8(note)), std::string::npos) << what << ": " << result.boxes;
        }
    }

    // The next start in the same prefix undoes what a killed run left, unless it was committed.
    for (Run& run : runs) {
        run.sandbox->setPackage(makeSetupPackage("main() { }", {}));
        run.process = run.sandbox->start();
    }
    for (std::size_t k = 0; k < runs.size(); ++k) {
        Run& run = runs[k];
        const testing::InstallerResult next = run.sandbox->finish(*run.process);
        const std::string what = "signal " + std::to_string(moments[k].signal) + " after " +
                                 std::to_string(moments[k].afterLines) + " lines";
        EXPECT_EQ(next.exitCode, 0) << what << next.boxes << next.errors;
        const FileTree now = treeOf(run);
        EXPECT_TRUE(now == run.before || now == completeTree)
            << what << ":\n"
            << testing::treeDifference(run.before, now) << "compared with the complete installation:\n"
            << testing::treeDifference(completeTree, now);
        if (run.atCommitPoint) {
            EXPECT_EQ(now, completeTree) << what << testing::treeDifference(completeTree, now);
        }
        EXPECT_FALSE(fs::exists(run.sandbox->home().prefix() / "journal")) << what;
    }
}

// A run that loops without calling a host function still notices SIGTERM and undoes itself.
TEST(InstallerTransaction, ATerminatedEndlessLoopIsUndone) {
    InstallerRun installer;
    prepareOldState(installer);
    installer.setPackage(makeSetupPackage(R"(
main() {
  int i;
  InstallFile('xml.binfiles.file[1].bin', 'C:\Programme\alt.txt');
  while (true) {
    i = i + 1;
  }
}
)",
                                          {{"neu", std::string("neu")}}));
    const FileTree before = testing::fileTree(installer.home().prefix(), installer.home().root());
    const std::unique_ptr<QProcess> process = installer.start();
    while (journalProgress(installer.home().prefix()).lastStep != "inhalt" &&
           process->state() != QProcess::NotRunning && !process->waitForFinished(0)) {
        QThread::usleep(200);
    }
    // processId() is 0 once the process ended, and kill(0) would signal the test's own group.
    ASSERT_EQ(process->state(), QProcess::Running) << installer.finish(*process).boxes;
    ::kill(static_cast<pid_t>(process->processId()), SIGTERM);
    const testing::InstallerResult result = installer.finish(*process, 20'000);
    EXPECT_EQ(result.exitCode, 1) << result.boxes << result.errors;
    EXPECT_NE(result.boxes.find("SIGTERM"), std::string::npos) << result.boxes;
    const FileTree after = testing::fileTree(installer.home().prefix(), installer.home().root());
    EXPECT_EQ(after, before) << testing::treeDifference(before, after);
}

// The longest Pause ends at once when the signal comes, and the run is undone like any other.
TEST(InstallerTransaction, ASignalEndsAPauseAndTheRun) {
    for (const int signal : {SIGTERM, SIGINT}) {
        const std::string name = signal == SIGTERM ? "SIGTERM" : "SIGINT";
        InstallerRun installer;
        prepareOldState(installer);
        installer.setPackage(makeSetupPackage(R"(
main() {
  InstallFile('xml.binfiles.file[1].bin', 'C:\Programme\alt.txt');
  print('wartet');
  Pause(2147483647);
  print('weiter');
}
)",
                                              {{"neu", std::string("neu")}}));
        const FileTree before = testing::fileTree(installer.home().prefix(), installer.home().root());
        const std::unique_ptr<QProcess> process = installer.start();
        // Signalled once the Pause is reached or about to be: either way it must not wait.
        while (readFile(installer.boxFile()).find("wartet") == std::string::npos &&
               !process->waitForFinished(0)) {
            QThread::usleep(200);
        }
        ASSERT_EQ(process->state(), QProcess::Running) << name << installer.finish(*process).boxes;
        ::kill(static_cast<pid_t>(process->processId()), signal);
        const testing::InstallerResult result = installer.finish(*process, 20'000);
        EXPECT_EQ(result.exitCode, 1) << name << result.errors;
        EXPECT_EQ(result.boxes,
                  utf8(u8"[Ausgabe] wartet\n[Fehler] Die Installation wurde abgebrochen (") + name +
                      utf8(u8").\\r\\rAlle Änderungen dieser Installation wurden rückgängig gemacht.\n"
                           u8"[Skriptzeile] 5\n"));
        const FileTree after = testing::fileTree(installer.home().prefix(), installer.home().root());
        EXPECT_EQ(after, before) << name << testing::treeDifference(before, after);
    }
}

// A journal that no run wrote, planted to make the next start remove a user's file.
TEST(InstallerTransaction, APlantedJournalIsNamedAndNotUndone) {
    InstallerRun installer;
    const fs::path userFile = installer.home().home() / "wichtig.txt";
    std::ofstream(userFile) << "wichtig";
    fs::create_directories(installer.home().prefix() / "journal");
    std::ofstream(installer.home().prefix() / "journal/1-abcdef.journal")
        << "nirq-journal 1\ndatei\t" << userFile.string() << "\n";
    installer.setPackage(makeSetupPackage("main() { }", {}));
    const testing::InstallerResult result = installer.run();
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_EQ(readFile(userFile), "wichtig");
    EXPECT_EQ(result.boxes.rfind(utf8(u8"[Installation] Das Installationsprotokoll „") +
                                     (installer.home().prefix() / "journal/1-abcdef.journal").string() +
                                     utf8(u8"“ stammt von keiner Installation"),
                                 0),
              0u)
        << result.boxes;
}

// Eight installers at once into one folder, each with files of its own content; every second one
// fails after writing all its files. None removes or mixes into another's complete installation:
// the folder ends with one successful run's installation, or empty when none succeeded.
TEST(InstallerTransaction, InstallersAtOnceIntoOneFolderKeepOneCompleteInstallation) {
    constexpr int kInstallers = 8;
    constexpr int kFiles = 20;
    std::vector<std::unique_ptr<InstallerRun>> installers;
    for (int n = 0; n < kInstallers; ++n) {
        installers.push_back(std::make_unique<InstallerRun>());
    }
    const fs::path prefix = installers.front()->home().prefix();
    const fs::path target = installers.front()->home().root() / "ziel/Firma";
    fs::create_directories(target.parent_path());
    for (int n = 0; n < kInstallers; ++n) {
        std::vector<PackageFile> files;
        for (int i = 1; i <= kFiles; ++i) {
            files.push_back(
                {"datei" + std::to_string(i), "lauf " + std::to_string(n) + " datei " + std::to_string(i)});
        }
        const std::string failing =
            n % 2 == 1 ? "InstallFile('xml.binfiles.file[99].bin', ziel + '/fehlt.txt');\n" : "";
        installers[n]->setPackage(makeSetupPackage(
            "main() {\n  int i;\n  string ziel;\n  ziel = '" + target.string() +
                "';\n  i = 1;\n  while (i < " + std::to_string(kFiles + 1) +
                ") {\n    InstallFile('xml.binfiles.file[' + inttostr(i) + '].bin', ziel + '/datei' + "
                "inttostr(i) + '.txt');\n    i = i + 1;\n  }\n  "
                "WriteRegistryString('HKEY_CURRENT_USER\\Software\\Firma\\Lauf', '" +
                std::to_string(n) + "');\n  " + failing + "SaveUninstallData(ziel + '/deinstall.dat');\n}\n",
            files));
        installers[n]->environment().insert(QStringLiteral("NIRQ_PREFIX"),
                                            QString::fromStdString(prefix.string()));
    }
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const auto& installer : installers) {
        processes.push_back(installer->start());
    }
    std::vector<int> succeeded;
    for (int n = 0; n < kInstallers; ++n) {
        const testing::InstallerResult result = installers[n]->finish(*processes[n]);
        if (result.exitCode == 0) {
            succeeded.push_back(n);
            continue;
        }
        // A clear end: the reason (this folder is taken, or the missing file), and all undone.
        EXPECT_EQ(result.exitCode, 1) << n << result.errors;
        EXPECT_TRUE(result.boxes.find("anderen Installation") != std::string::npos ||
                    (n % 2 == 1 && result.boxes.find("file[99]") != std::string::npos))
            << n << ": " << result.boxes;
        EXPECT_NE(result.boxes.find(utf8(u8"Alle Änderungen dieser Installation wurden rückgängig gemacht.")),
                  std::string::npos)
            << n << ": " << result.boxes;
    }
    ::setenv("NIRQ_PREFIX", prefix.c_str(), 1);  // restored with the sandboxes
    const std::optional<std::string> value =
        readRegistryString(RegistryRoot::CurrentUser, "Software\\Firma", "Lauf").value;
    if (succeeded.empty()) {
        EXPECT_FALSE(fs::exists(target));
        EXPECT_EQ(value, std::nullopt);
        return;
    }
    ASSERT_TRUE(value);
    const int owner = std::stoi(*value);
    EXPECT_NE(std::find(succeeded.begin(), succeeded.end(), owner), succeeded.end()) << owner;
    std::string names;  // nothing else: no kept copy, no temporary file
    for (const fs::directory_entry& entry : fs::directory_iterator(target)) {
        names += entry.path().filename().string() + " ";
    }
    EXPECT_EQ(std::count(names.begin(), names.end(), ' '), kFiles + 1) << names;
    for (int i = 1; i <= kFiles; ++i) {
        EXPECT_EQ(readFile(target / ("datei" + std::to_string(i) + ".txt")),
                  "lauf " + std::to_string(owner) + " datei " + std::to_string(i));
    }
    EXPECT_TRUE(fs::is_regular_file(target / "deinstall.dat"));
}

TEST(InstallerTransaction, InstallersAtOnceLoseNoRegistryValue) {
    constexpr int kInstallers = 4;
    constexpr int kValuesEach = 25;
    // Each installer in a folder of its own, all in one prefix.
    std::vector<std::unique_ptr<InstallerRun>> installers;
    std::vector<std::unique_ptr<QProcess>> processes;
    for (int n = 0; n < kInstallers; ++n) {
        installers.push_back(std::make_unique<InstallerRun>());
        const std::string script = "main() { int i; i = 0; while (i < " + std::to_string(kValuesEach) +
                                   ") { WriteRegistryString('HKEY_CURRENT_USER\\Software\\Test\\i" +
                                   std::to_string(n) + "v' + inttostr(i), 'x'); i = i + 1; } }";
        installers.back()->setPackage(makeSetupPackage(script, {}));
        installers.back()->environment().insert(
            QStringLiteral("NIRQ_PREFIX"),
            QString::fromStdString(installers.front()->home().prefix().string()));
    }
    for (const auto& installer : installers) {
        processes.push_back(installer->start());
    }
    for (std::size_t n = 0; n < processes.size(); ++n) {
        const testing::InstallerResult result = installers[n]->finish(*processes[n]);
        EXPECT_EQ(result.exitCode, 0) << result.boxes << result.errors;
    }
    ::setenv("NIRQ_PREFIX", installers.front()->home().prefix().c_str(), 1);  // restored with the sandboxes
    int lost = 0;
    for (int n = 0; n < kInstallers; ++n) {
        for (int i = 0; i < kValuesEach; ++i) {
            const std::string name = "i" + std::to_string(n) + "v" + std::to_string(i);
            lost +=
                readRegistryString(RegistryRoot::CurrentUser, "Software\\Test", name).value == "x" ? 0 : 1;
        }
    }
    EXPECT_EQ(lost, 0);
}

}  // namespace
}  // namespace nirq
