#pragma once
// Runs the real installer program on a package, as a user would: a copy of the program lies in
// a folder of its own with "setup.nqsp" beside it, and everything it touches (prefix, home
// folder, XDG folders) is inside a temporary folder. Boxes are recorded through NIRQ_MESSAGES.

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "package/treewriter.h"
#include "support/temporaryhome.h"

namespace nirq::testing {

struct InstallerResult {
    int exitCode = -1;
    std::string boxes;   // the NIRQ_MESSAGES file
    std::string errors;  // standard error
    std::string output;  // standard output
};

class InstallerRun {
public:
    // `appFolder` is the name (bytes) of the folder that holds the program and its package.
    explicit InstallerRun(std::string appFolder = "app") : appFolder_(std::move(appFolder)) {
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment_.insert(QStringLiteral("NIRQ_MESSAGES"), QString::fromStdString(boxFile().string()));
        // The run's log lies beside the sandbox, so that what a run leaves in home and prefix
        // can be compared with what was there before.
        environment_.insert(QStringLiteral("NIRQ_LOG"), QString::fromStdString(logFile().string()));
        std::filesystem::create_directories(app());
        std::filesystem::create_directories(workFolder());
        std::error_code failed;
        std::filesystem::create_hard_link(NIRQ_INSTALLER_BINARY, app() / "installer", failed);
        if (failed) {
            std::filesystem::copy_file(NIRQ_INSTALLER_BINARY, app() / "installer");
        }
    }

    // Writes the package beside the program.
    void setPackage(const TreeElement& package) { writeTreeFile(package, app() / "setup.nqsp"); }
    void copyPackage(const std::filesystem::path& package) {
        std::filesystem::copy_file(package, app() / "setup.nqsp",
                                   std::filesystem::copy_options::overwrite_existing);
    }

    // The environment of the runs: the test's own, offscreen, with boxes recorded.
    QProcessEnvironment& environment() { return environment_; }
    // The command line of the runs; none at first.
    void setArguments(const QStringList& arguments) { arguments_ = arguments; }

    InstallerResult run(const std::optional<std::string>& answer = std::nullopt, int timeoutMs = 60'000) {
        const std::unique_ptr<QProcess> process = start(answer);
        return finish(*process, timeoutMs);
    }

    // Starts the installer and returns at once, for tests that act while it runs.
    std::unique_ptr<QProcess> start(const std::optional<std::string>& answer = std::nullopt) {
        QProcessEnvironment environment = environment_;
        environment.remove(QStringLiteral("NIRQ_ANSWER"));
        if (answer) {
            environment.insert(QStringLiteral("NIRQ_ANSWER"), QString::fromStdString(*answer));
        }
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setWorkingDirectory(QString::fromStdString(workFolder().string()));
        process->start(QString::fromStdString(programToStart().string()), arguments_);
        process->waitForStarted();
        return process;
    }

    // Waits for a started installer; its exit status is -1 when a signal ended it.
    InstallerResult finish(QProcess& process, int timeoutMs = 60'000) {
        InstallerResult result;
        if (process.state() != QProcess::NotRunning && !process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            result.errors = "the installer did not end in time";
            return result;
        }
        result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.boxes = readFile(boxFile());
        result.errors = process.readAllStandardError().toStdString();
        result.output = process.readAllStandardOutput().toStdString();
        std::filesystem::remove(boxFile());
        return result;
    }

    const TemporaryHome& home() const { return home_; }
    std::filesystem::path app() const { return home_.root() / appFolder_; }
    // The installer's current folder, which is not where it looks for its package.
    std::filesystem::path workFolder() const { return home_.root() / "work"; }
    std::filesystem::path drive(const std::string& rest = "") const {
        return home_.prefix() / "drive_c" / rest;
    }

    std::filesystem::path boxFile() const { return home_.root() / "boxes.txt"; }
    std::filesystem::path logFile() const { return home_.root() / "installer.log"; }

    // QProcess takes the program as a QString, which cannot carry a folder name that is no
    // UTF-8: such a program is started through a symbolic link, which the system resolves.
    std::filesystem::path programToStart() const {
        const std::filesystem::path program = app() / "installer";
        if (QString::fromStdString(program.string()).toStdString() == program.string()) {
            return program;
        }
        const std::filesystem::path link = home_.root() / "installer-link";
        std::error_code ignored;
        std::filesystem::create_symlink(program, link, ignored);
        return link;
    }

private:
    std::string appFolder_;
    TemporaryHome home_;
    QProcessEnvironment environment_;
    QStringList arguments_;
};

}  // namespace nirq::testing
