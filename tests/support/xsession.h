#pragma once
// A private X server (Xvfb) for tests that need a real window system, and on request a session
// bus with the accessibility bus of at-spi2-core on it. Each process runs in a process group of
// its own, every wait is bounded, and everything ends with the object.
//
//     testing::XSession session;
//     if (const std::string missing = testing::XSession::missingTools(true); !missing.empty()) {
//         GTEST_SKIP() << missing;
//     }
//     ASSERT_TRUE(session.start(true)) << session.error();
//     session.addTo(environment);  // DISPLAY, the session bus, the xcb platform

#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace nirq::testing {

class XSession {
public:
    static constexpr const char* kXServer = "/usr/bin/Xvfb";
    static constexpr const char* kBus = "/usr/bin/dbus-daemon";
    static constexpr const char* kAccessibilityBus = "/usr/libexec/at-spi-bus-launcher";
    static constexpr const char* kPython = "/usr/bin/python3";

    XSession() = default;
    XSession(const XSession&) = delete;
    XSession& operator=(const XSession&) = delete;
    ~XSession() {
        // The accessibility bus first, then the bus, then the X server: the last started first.
        for (auto it = processes_.rbegin(); it != processes_.rend(); ++it) {
            stop(**it);
        }
    }

    // What is missing for a session (with the accessibility bus and pyatspi, when asked), as a
    // sentence for a skipped test; empty when everything is there.
    static std::string missingTools(bool accessibility) {
        std::vector<std::string> tools{kXServer};
        if (accessibility) {
            tools.insert(tools.end(), {kBus, kAccessibilityBus, kPython});
        }
        for (const std::string& tool : tools) {
            if (::access(tool.c_str(), X_OK) != 0) {
                return tool + " is not installed";
            }
        }
        if (accessibility) {
            QProcess probe;
            probe.start(QString::fromLatin1(kPython),
                        {QStringLiteral("-c"), QStringLiteral("import pyatspi")});
            if (!probe.waitForFinished(20'000) || probe.exitStatus() != QProcess::NormalExit ||
                probe.exitCode() != 0) {
                return "python3-pyatspi is not installed";
            }
        }
        return {};
    }

    // Starts Xvfb, and with `accessibility` a session bus and the accessibility bus launcher.
    bool start(bool accessibility) {
        QProcess& x = launch(kXServer,
                             {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                              QStringLiteral("-nolisten"), QStringLiteral("tcp")},
                             QProcessEnvironment::systemEnvironment());
        const QString number = firstLine(x, "Xvfb gave no display number");
        if (number.isEmpty()) {
            return false;
        }
        display_ = QLatin1Char(':') + number;
        if (!accessibility) {
            return true;
        }
        QProcess& bus = launch(
            kBus,
            {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")},
            QProcessEnvironment::systemEnvironment());
        busAddress_ = firstLine(bus, "dbus-daemon gave no address");
        if (busAddress_.isEmpty()) {
            return false;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        addTo(environment);
        launch(kAccessibilityBus, {QStringLiteral("--launch-immediately")}, environment);
        return true;
    }

    // What went wrong in start.
    const std::string& error() const { return error_; }

    // Makes `environment` use this session: its display, its session bus (when started), and Qt's
    // xcb platform with accessibility always on.
    void addTo(QProcessEnvironment& environment) const {
        environment.insert(QStringLiteral("DISPLAY"), display_);
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("XAUTHORITY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!busAddress_.isEmpty()) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);
            environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        } else {
            environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        }
    }

    const QString& display() const { return display_; }

private:
    QProcess& launch(const char* program, const QStringList& arguments,
                     const QProcessEnvironment& environment) {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->setChildProcessModifier([] { ::setpgid(0, 0); });
        process->start(QString::fromLatin1(program), arguments);
        process->waitForStarted(10'000);
        processes_.push_back(std::move(process));
        return *processes_.back();
    }

    QString firstLine(QProcess& process, const char* failure) {
        for (int i = 0; i < 100 && !process.canReadLine() && process.state() == QProcess::Running; ++i) {
            process.waitForReadyRead(100);
        }
        const QString line = QString::fromLocal8Bit(process.readLine()).trimmed();
        if (line.isEmpty()) {
            error_ = std::string(failure) + ": " + process.readAllStandardError().toStdString();
        }
        return line;
    }

    // Ends the process and whatever it started in its group.
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning) {
            return;
        }
        const auto group = static_cast<pid_t>(process.processId());
        ::kill(-group, SIGTERM);
        if (!process.waitForFinished(3000)) {
            ::kill(-group, SIGKILL);
            process.waitForFinished(3000);
        }
    }

    std::vector<std::unique_ptr<QProcess>> processes_;
    QString display_;
    QString busAddress_;
    std::string error_;
};

}  // namespace nirq::testing
