// The deinstaller program as a user meets it: the demo installs Schollix together with the
// deinstaller, and the deinstaller beside the uninstall data removes it all again.
#include <gtest/gtest.h>

#include <QProcess>
#include <fstream>

#include "installer/installer_run.h"
#include "platform/registry.h"
#include "support/filetree.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::FileTree;
using testing::readFile;

// An exit code of -1 stands for a run that crashed or did not finish in time.
struct Result {
    int exitCode = -1;
    std::string boxes;
    std::string errors;
};

// Runs the program in the sandbox's environment, with `answer` in NIRQ_ANSWER replying to its
// question, and collects the exit code, the text of its message boxes and its error output.
Result runDeinstaller(const testing::InstallerRun& sandbox, const fs::path& program, QStringList arguments,
                      const char* answer = "yes", const fs::path& workingFolder = {}) {
    // The environment is copied, so the answer set for this run does not stay in the sandbox for
    // later ones.
    QProcessEnvironment environment = const_cast<testing::InstallerRun&>(sandbox).environment();
    environment.insert(QStringLiteral("NIRQ_ANSWER"), QString::fromLatin1(answer));
    QProcess process;
    process.setProcessEnvironment(environment);
    // An empty folder leaves the child in the test's own working directory.
    process.setWorkingDirectory(QString::fromStdString(workingFolder.string()));
    process.start(QString::fromStdString(program.string()), arguments);
    Result result;
    // After 30 seconds the process is killed and waited for, and the result keeps exit code -1
    // with empty texts.
    if (!process.waitForFinished(30'000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.boxes = readFile(sandbox.boxFile());
    result.errors = process.readAllStandardError().toStdString();
    // Removed so that the next run's boxes are not mixed with these.
    fs::remove(sandbox.boxFile());
    return result;
}

// Everything the installation may touch: the home folder and the prefix.
FileTree sandboxTree(const testing::InstallerRun& sandbox) {
    FileTree tree;
    // The part's name goes in front of each key, which keeps equal names in the two folders apart.
    for (const char* part : {"home", "prefix"}) {
        for (auto& [name, entry] : testing::fileTree(sandbox.home().root() / part, sandbox.home().root())) {
            tree[std::string(part) + "/" + name] = entry;
        }
    }
    return tree;
}

// Compares three snapshots of the sandbox: before the installation, after it, and after the
// uninstall. Declining must leave the second unchanged, and agreeing must bring back the first.
TEST(Deinstaller, RemovesTheDemoItWasInstalledWithAndLeavesTheSandboxAsBefore) {
    testing::InstallerRun installer;
    installer.copyPackage(NIRQ_DEMO_PACKAGE);
    const fs::path spiele = installer.home().home() / "Spiele";
    // What every desktop has before any installation: its standard folders and program folder.
    for (const char* folder : {"Spiele", "Desktop", ".local/share/applications", ".local/opt"}) {
        fs::create_directories(installer.home().home() / folder);
    }
    // Has to come before the snapshot: what this first read leaves on disk would otherwise show up
    // as a difference at the end.
    readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);  // its seed
    const FileTree before = sandboxTree(installer);

    // The installer takes its clicks and target folder from these variables, so it runs without
    // anyone at the screen.
    installer.environment().insert(QStringLiteral("NIRQ_CLICKS"), QStringLiteral(NIRQ_DEMO_CLICKS));
    installer.environment().insert(QStringLiteral("NIRQ_FOLDER"), QString::fromStdString(spiele.string()));
    const testing::InstallerResult installation = installer.run();
    // Stops the test here, since everything below needs an installed program.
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
    // The text is split after \xB6 because the "c" that follows is a hexadecimal digit and would
    // be read as part of the escape.
    EXPECT_EQ(result.boxes,
              "[Frage] M\xC3\xB6"
              "chten Sie Schollix 1.0 und alle seine Bestandteile entfernen?\n"
              "[Deinstallation] Schollix 1.0 wurde entfernt.\n");
    const FileTree after = sandboxTree(installer);
    // Equality works both ways: a leftover, such as the deinstaller itself, fails the test just as
    // a missing folder of the user's would.
    EXPECT_EQ(after, before) << testing::treeDifference(before, after);
}

// The deinstaller is copied alone into an empty folder, so there is no uninstall data beside it.
TEST(Deinstaller, UnreadableDataAndWrongSettingsAreReported) {
    testing::InstallerRun sandbox;
    const fs::path folder = sandbox.home().root() / "kein-programm";
    fs::create_directories(folder);
    fs::copy_file(NIRQ_DEINSTALLER_BINARY, folder / "deinstaller");
    Result result = runDeinstaller(sandbox, folder / "deinstaller", {});
    EXPECT_EQ(result.exitCode, 1);
    // The escapes are the UTF-8 bytes of the German opening and closing quotation marks.
    EXPECT_EQ(result.boxes, "[Fehler] Die Deinstallationsdaten \xE2\x80\x9E" +
                                (folder / "deinstall.dat").string() +
                                "\xE2\x80\x9C wurden nicht gefunden.\n");

    // The data is still missing, yet the exit code is 2 and not 1: a wrong answer setting is
    // reported ahead of the missing file.
    result = runDeinstaller(sandbox, folder / "deinstaller", {}, "vielleicht");
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_NE(result.errors.find("NIRQ_ANSWER"), std::string::npos);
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
    // This file would delete bleibt.txt if "-x" were taken for a file name. The last run uses it
    // on purpose.
    std::ofstream(folder / "-x") << "[dateien]\r\n" << victim.string() << "\r\n";
    // Lies where the deinstaller looks by default, so ignoring an unknown option and carrying on
    // would delete the file too.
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
    // Exit code 2 with no box text shows that each call was refused before the question was asked.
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

    // The working folder is set because "-x" is a relative name and has to be found there.
    const Result result =
        runDeinstaller(sandbox, deinstaller, {QStringLiteral("--"), QStringLiteral("-x")}, "yes", folder);
    EXPECT_EQ(result.exitCode, 0) << result.errors << result.boxes;
    // The same data now deletes the file, which proves that it survived above because of the
    // refusals and not because the data had no effect.
    EXPECT_FALSE(fs::exists(victim));
}

}  // namespace
}  // namespace nirq
