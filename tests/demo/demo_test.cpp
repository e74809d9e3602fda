// The demo as a new user meets it: the installer with the Schollix package clicks through its
// pages (scripted clicks, the folder dialog answered), and the installed game starts and plays.
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <fstream>
#include <string>

#include "installer/installer_run.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

bool enthaelt(const std::string& text, const std::string& teil) {
    return text.find(teil) != std::string::npos;
}

// The demo package with its scripted clicks; the folder dialog answers ~/Spiele, which it returns.
fs::path prepareDemoRun(testing::InstallerRun& installer) {
    installer.copyPackage(NIRQ_DEMO_PACKAGE);
    const fs::path spiele = installer.home().home() / "Spiele";
    fs::create_directories(spiele);
    installer.environment().insert(QStringLiteral("NIRQ_CLICKS"), QStringLiteral(NIRQ_DEMO_CLICKS));
    installer.environment().insert(QStringLiteral("NIRQ_FOLDER"), QString::fromStdString(spiele.string()));
    return spiele;
}

TEST(Demo, InstallsSchollixThroughItsPagesAndTheInstalledGamePlays) {
    testing::InstallerRun installer;
    const fs::path spiele = prepareDemoRun(installer);
    const testing::InstallerResult installation = installer.run();
    ASSERT_EQ(installation.exitCode, 0) << installation.errors << installation.boxes;
    EXPECT_EQ(installation.boxes, "[Ordner] " + spiele.string() + "/\n") << "the folder dialog, nothing else";

    // The folder chosen in the folder dialog, every file of the game, nothing of the setup's own.
    const fs::path ziel = spiele / "Schollix";
    EXPECT_EQ(fs::status(ziel / "schollix").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
    for (const char* datei : {"sounds/big_explosion.wav", "sounds/highscore.wav", "schollix.html",
                              "hilfe/stGold.png", "schollix.png", "schollix.desktop",
                              "fonts/LiberationSans-Regular.ttf", "fonts/LiberationSans-Bold.ttf"}) {
        EXPECT_TRUE(fs::is_regular_file(ziel / datei)) << datei;
    }
    EXPECT_FALSE(fs::exists(ziel / "setup"));
    const fs::path home = installer.home().home();
    const std::string starter = readFile(home / ".local/share/applications/Schollix.desktop");
    EXPECT_TRUE(enthaelt(starter, "Exec=\"" + (ziel / "schollix").string() + "\"")) << starter;
    EXPECT_TRUE(enthaelt(starter, "Icon=" + (ziel / "schollix.png").string())) << starter;
    EXPECT_TRUE(enthaelt(starter, "\nCategories=Game;LogicGame;\n")) << starter;
    EXPECT_FALSE(enthaelt(starter, "Link by Nirq")) << starter;
    EXPECT_TRUE(fs::exists(home / "Desktop/Schollix.desktop"));
    const std::string deinstallation = readFile(ziel / "deinstall.dat");
    EXPECT_EQ(deinstallation.rfind("// Informationen zur Deinstallation\r\n", 0), 0u);
    EXPECT_TRUE(enthaelt(deinstallation, (ziel / "sounds/ende.wav").string() + "\r\n"));

    // The installed game opens its window and plays a game by itself.
    QProcess spiel;
    QProcessEnvironment umgebung = installer.environment();
    umgebung.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    umgebung.insert(QStringLiteral("NIRQ_MESSAGES"),
                    QString::fromStdString((installer.home().root() / "spiel-boxen.txt").string()));
    spiel.setProcessEnvironment(umgebung);
    spiel.setWorkingDirectory(QString::fromStdString(home.string()));
    spiel.start(
        QString::fromStdString((ziel / "schollix").string()),
        {QStringLiteral("--autoplay"), QStringLiteral("3"), QStringLiteral("--seed"), QStringLiteral("7")});
    ASSERT_TRUE(spiel.waitForFinished(30'000)) << "the game did not end";
    const std::string ausgabe = spiel.readAllStandardOutput().toStdString();
    EXPECT_EQ(spiel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(spiel.exitCode(), 0) << spiel.readAllStandardError().toStdString();
    EXPECT_TRUE(enthaelt(ausgabe, "Spiel 1 beginnt.")) << ausgabe;
    EXPECT_TRUE(enthaelt(ausgabe, "Nach 3 Sekunden: Spiel 1, Level 1, ")) << ausgabe;
    EXPECT_TRUE(enthaelt(ausgabe, "Highscore (" + (ziel / "highscore.dat").string() + "):")) << ausgabe;
    EXPECT_EQ(readFile(ziel / "highscore.dat").size(), 996u);
    EXPECT_EQ(readFile(installer.home().root() / "spiel-boxen.txt"), "") << "the game ran without a box";

    // Where no window can be shown, the game says why instead of ending abnormally in Qt.
    QProcess ohneBildschirm;
    umgebung.remove(QStringLiteral("QT_QPA_PLATFORM"));
    umgebung.remove(QStringLiteral("WAYLAND_DISPLAY"));
    umgebung.insert(QStringLiteral("DISPLAY"), QStringLiteral(":987"));
    ohneBildschirm.setProcessEnvironment(umgebung);
    ohneBildschirm.start(QString::fromStdString((ziel / "schollix").string()), {});
    ASSERT_TRUE(ohneBildschirm.waitForFinished(30'000));
    EXPECT_EQ(ohneBildschirm.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ohneBildschirm.exitCode(), 2);
    EXPECT_TRUE(enthaelt(ohneBildschirm.readAllStandardError().toStdString(),
                         "schollix: Der Bildschirm DISPLAY=:987 ist nicht erreichbar."));
}

// A second run finds the Schollix installed before and, when the person agrees, replaces it in
// its folder: the target page offers that folder, and nothing goes to the default one.
TEST(Demo, ASchollixInstalledBeforeIsReplacedInItsFolder) {
    testing::InstallerRun installer;
    const fs::path spiele = prepareDemoRun(installer);
    ASSERT_EQ(installer.run().exitCode, 0);

    // Through the pages without the folder dialog: the target page's folder is taken as it is.
    const fs::path klicks = installer.home().root() / "klicks-ohne-ordner.txt";
    {
        std::ofstream datei(klicks);
        datei << "Seite1.Weiter\nSeite2.Zustimmung\nSeite2.Weiter\nSeite3.Weiter\nSeite4.Weiter\n"
                 "Seite6.Starten\nSeite6.Weiter\n";
    }
    installer.environment().insert(QStringLiteral("NIRQ_CLICKS"), QString::fromStdString(klicks.string()));
    const fs::path ziel = spiele / "Schollix";
    fs::remove(ziel / "schollix.png");
    const testing::InstallerResult again = installer.run();
    ASSERT_EQ(again.exitCode, 0) << again.errors << again.boxes;
    EXPECT_EQ(again.boxes, "[Frage] Schollix ist bereits in " + ziel.string() +
                               " installiert.\\n\\nM\xC3\xB6"
                               "chten Sie es dort ersetzen?\n");
    EXPECT_TRUE(fs::exists(ziel / "schollix.png")) << "installed again in the same folder";
    EXPECT_FALSE(fs::exists(installer.home().home() / ".local/opt/Schollix"));
}

}  // namespace
}  // namespace nirq
