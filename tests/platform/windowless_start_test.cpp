// Installer, deinstaller and Schollix where Qt could start no window system: a Wayland display
// that does not answer while DISPLAY is unset, or a QT_QPA_PLATFORM plugin that cannot start.
// Each program says why and ends with status 2, never with Qt's abort().
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <string>

#include "support/temporaryhome.h"

namespace nirq {
namespace {

TEST(WindowlessStart, EveryProgramSaysWhyAndEndsWithStatus2) {
    testing::TemporaryHome home;  // nothing of the real home is near
    const struct {
        const char* program;
        const char* path;
    } programs[] = {{"installer", NIRQ_INSTALLER_BINARY},
                    {"deinstaller", NIRQ_DEINSTALLER_BINARY},
                    {"schollix", NIRQ_SCHOLLIX_BINARY}};
    const struct {
        const char* wayland;   // WAYLAND_DISPLAY; DISPLAY is unset
        const char* platform;  // QT_QPA_PLATFORM, nullptr: unset
        const char* reason;
    } faults[] = {
        {"wayland-nirq-keins", nullptr,
         "Der Bildschirm WAYLAND_DISPLAY=wayland-nirq-keins ist nicht erreichbar"},
        {nullptr, "nirq-keins", "Das Fenstersystem QT_QPA_PLATFORM=nirq-keins l\u00E4sst sich nicht starten"},
    };
    for (const auto& program : programs) {
        for (const auto& fault : faults) {
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.remove(QStringLiteral("DISPLAY"));
            environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
            environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
            environment.remove(QStringLiteral("NIRQ_MESSAGES"));
            if (fault.wayland) {
                environment.insert(QStringLiteral("WAYLAND_DISPLAY"), QString::fromUtf8(fault.wayland));
            }
            if (fault.platform) {
                environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromUtf8(fault.platform));
            }
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(QString::fromStdString(home.root().string()));
            process.start(QString::fromUtf8(program.path), {});
            ASSERT_TRUE(process.waitForFinished(30'000)) << program.program;
            const std::string errors = process.readAllStandardError().toStdString();
            const std::string what = std::string(program.program) + " with " + fault.reason;
            EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << what << errors;
            EXPECT_EQ(process.exitCode(), 2) << what << errors;
            EXPECT_EQ(errors.rfind(std::string(program.program) + ": " + fault.reason, 0), 0u)
                << what << errors;
            EXPECT_EQ(errors.find("qt.qpa"), std::string::npos) << what << errors;  // Qt's own notes are held
        }
    }
}

}  // namespace
}  // namespace nirq
