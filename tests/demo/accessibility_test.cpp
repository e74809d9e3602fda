// The demo as a screen reader meets it: the installer runs with a person's boxes on a private X
// server with the accessibility bus of at-spi2-core, and atspi_check.py reads every page and the
// folder dialog through AT-SPI, checks that each part has a role and a name, and presses its way
// to the end as a screen reader's user would.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>

#include "installer/installer_run.h"
#include "support/xsession.h"

namespace nirq {
namespace {

// The checker's output and status; -1 when it did not end in time.
std::pair<int, std::string> runChecker(const QProcessEnvironment& environment, const QStringList& steps) {
    QProcess checker;
    checker.setProcessEnvironment(environment);
    checker.setProcessChannelMode(QProcess::MergedChannels);
    checker.start(QString::fromLatin1(testing::XSession::kPython),
                  QStringList{QStringLiteral(NIRQ_ATSPI_CHECK)} + steps);
    if (!checker.waitForFinished(120'000)) {
        checker.kill();
        checker.waitForFinished();
        return {-1, checker.readAll().toStdString()};
    }
    return {checker.exitStatus() == QProcess::NormalExit ? checker.exitCode() : -1,
            checker.readAll().toStdString()};
}

TEST(DemoAccessibility, EveryPartOfEveryPageHasARoleAndANameAndThePagesCanBePressedThrough) {
    if (const std::string missing = testing::XSession::missingTools(true); !missing.empty()) {
        GTEST_SKIP() << "no AT-SPI session: " << missing;
    }
    testing::XSession session;
    ASSERT_TRUE(session.start(true)) << session.error();
    testing::InstallerRun installer;
    installer.copyPackage(NIRQ_DEMO_PACKAGE);
    QProcessEnvironment& environment = installer.environment();
    environment.remove(QStringLiteral("NIRQ_MESSAGES"));  // a person answers
    session.addTo(environment);
    ASSERT_EQ(runChecker(environment, {QStringLiteral("--wait-bus")}).first, 0);

    const std::unique_ptr<QProcess> run = installer.start();
    const auto [status, output] =
        runChecker(environment, {QStringLiteral("window=Willkommen"),
                                 QStringLiteral("press=Weiter >"),
                                 QStringLiteral("window=Lizenzvertrag"),
                                 QStringLiteral("press=Ich bin mit den Lizenzbedingungen einverstanden"),
                                 QStringLiteral("press=Weiter >"),
                                 QStringLiteral("window=Setup - Zielordner"),
                                 QStringLiteral("press=Durchsuchen..."),
                                 QString::fromUtf8("window=Zielordner w\xC3\xA4hlen"),
                                 QStringLiteral("press=Neuen Ordner erstellen"),
                                 QStringLiteral("window=Einen neuen Ordner erstellen..."),
                                 QStringLiteral("press=Abbruch"),
                                 QString::fromUtf8("window=Zielordner w\xC3\xA4hlen"),
                                 QStringLiteral("press=Abbruch"),
                                 QStringLiteral("window=Setup - Zielordner"),
                                 QStringLiteral("press=Weiter >"),
                                 QStringLiteral("window=Optionen"),
                                 QStringLiteral("press=Installieren"),
                                 QStringLiteral("window=Fertig"),
                                 QStringLiteral("press=Schollix jetzt starten"),
                                 QStringLiteral("press=Fertig stellen")});
    EXPECT_EQ(status, 0) << output;
    const testing::InstallerResult result = installer.finish(*run, 60'000);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(std::filesystem::exists(installer.home().home() / ".local/opt/Schollix/schollix"));
}

}  // namespace
}  // namespace nirq
