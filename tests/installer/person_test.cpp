// The installer with a person at the screen (no NIRQ_MESSAGES), on a private X server: what
// the person sees when the run is ended from outside.
#include <gtest/gtest.h>
#include <signal.h>

#include <QProcess>
#include <string>

#include "installer_run.h"
#include "package/setuppackage.h"
#include "support/xclient.h"
#include "support/xsession.h"

namespace nirq {
namespace {

// SIGTERM while a page shows without waiting (a progress page): the run ends, is undone, and
// the error box stays until the person has read it (or a further signal comes), as it does when
// the signal comes while a page waits.
TEST(PersonAtTheScreen, SigtermDuringAProgressPageShowsTheErrorBox) {
    if (const std::string missing = testing::XSession::missingTools(false); !missing.empty()) {
        GTEST_SKIP() << "no X server: " << missing;
    }
    testing::XSession session;
    ASSERT_TRUE(session.start(false)) << session.error();
    testing::XClient screen(session.display());
    ASSERT_TRUE(screen.connected());

    testing::InstallerRun installer;
    installer.setPackage(makeSetupPackage(R"(
main() {
  int i;
  CreateForm('f');
  SetCaption('f', 'Fortschritt');
  ShowForm('f', false);
  while (true) {
    InstallFile('xml.binfiles.file[1].bin', 'C:\Ziel\datei' + inttostr(i % 5) + '.txt');
    Repaint('f');
    i = i + 1;
  }
}
)",
                                          {{"datei", std::string("Inhalt")}}));
    installer.environment().remove(QStringLiteral("NIRQ_MESSAGES"));
    session.addTo(installer.environment());
    const std::unique_ptr<QProcess> run = installer.start();
    ASSERT_TRUE(testing::XClient::waitFor([&] { return screen.hasWindow("Fortschritt"); }));

    ::kill(static_cast<pid_t>(run->processId()), SIGTERM);
    ASSERT_TRUE(testing::XClient::waitFor([&] { return screen.hasWindow("Fehler"); }))
        << run->readAllStandardError().toStdString();
    EXPECT_FALSE(screen.hasWindow("Fortschritt"));
    EXPECT_FALSE(run->waitForFinished(1000)) << "the box went before anyone read it";

    ::kill(static_cast<pid_t>(run->processId()), SIGTERM);  // a further signal closes it
    const testing::InstallerResult result = installer.finish(*run, 20'000);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_NE(result.errors.find("Die Installation wurde abgebrochen (SIGTERM)."), std::string::npos)
        << result.errors;
    EXPECT_FALSE(std::filesystem::exists(installer.drive("Ziel"))) << "the run was undone";
}

}  // namespace
}  // namespace nirq
