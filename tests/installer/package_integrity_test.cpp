// A damaged package never installs silently: the installer checks each packed file against the
// SHA-256 the package keeps for it while writing it, and the script before it runs.
#include <gtest/gtest.h>

#include <fstream>

#include "installer_run.h"
#include "package/setuppackage.h"
#include "support/ansi.h"
#include "support/filetree.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::InstallerRun;
using testing::utf8;

// Builds one package with checksums and one without, alters single words in their encoded bytes
// and runs the installer on each result. The test compares the exit code, the message boxes and
// the files left behind. A run that succeeds is judged by the file it installed, a run that fails
// by the whole sandbox, which must look as it did before the start.
const std::string kScript = R"(
main() {
  InstallFile('xml.binfiles.file[1].bin', 'C:\Firma\eins.txt');
  InstallFile('xml.binfiles.file[2].bin', 'C:\Firma\zwei.txt');
  SaveUninstallData('C:\Firma\deinstall.dat');
}
)";

// The package's bytes with `from` replaced by `to` (of the same length), as a bad disk or a
// careless edit would leave them.
std::string changed(std::string bytes, const std::string& from, const std::string& to) {
    // Changes the first occurrence only. If `from` does not occur, find() returns npos and
    // replace() throws, so a case cannot pass with an undamaged package by mistake.
    bytes.replace(bytes.find(from), to.size(), to);
    return bytes;
}

TEST(PackageIntegrity, ADamagedFileOrScriptEndsTheRunUndoneAndUndamagedOnesInstall) {
    const std::string good = encodeTree(makeSetupPackage(
        kScript, {{"eins", std::string("erste Datei")}, {"zwei", std::string("zweite Datei")}}));
    // Without digests there is nothing to compare, so the same altered word that stops the other
    // package is installed here as it stands.
    const std::string old = encodeTree(makeSetupPackage(
        kScript, {{"eins", std::string("erste Datei")}, {"zwei", std::string("zweite Datei")}},
        PackageDigests::Omitted));
    const struct {
        const char* what;
        std::string package;
        int status;
        std::u8string_view boxes;
    } cases[] = {
        {"whole", good, 0, u8""},
        {"without checksums", changed(old, "zweite", "Zweite"), 0, u8""},
        {"a damaged file", changed(good, "zweite", "Zweite"), 1,
         u8"[Fehler] Das Installationspaket ist beschädigt: Der Inhalt unter „xml.binfiles.file[2].bin“ (für "
         u8"„C:\\Firma\\zwei.txt“) stimmt nicht mit seiner Prüfsumme überein.\\r\\rAlle Änderungen dieser "
         u8"Installation wurden rückgängig gemacht.\n[Skriptzeile] 4\n"},
        {"a damaged script", changed(good, "zwei.txt", "drei.txt"), 1,
         u8"[Fehler] Das Installationspaket „<APP>/setup.nqsp“ ist beschädigt: Das Programm stimmt nicht mit "
         u8"seiner Prüfsumme überein.\n"},
    };
    for (const auto& c : cases) {
        InstallerRun installer;
        std::ofstream(installer.app() / "setup.nqsp", std::ios::binary) << c.package;
        // Made before the first tree is taken, so that the drive's folder belongs to the state a
        // failed run must return to.
        fs::create_directories(installer.drive());
        const testing::FileTree before = testing::fileTree(installer.home().root(), installer.home().root());
        const testing::InstallerResult result = installer.run();
        EXPECT_EQ(result.exitCode, c.status) << c.what << ": " << result.boxes << result.errors;
        std::string boxes = utf8(c.boxes);
        // The sandbox's path differs from run to run, so the expected text carries the five
        // characters "<APP>" in its place.
        if (const std::size_t app = boxes.find("<APP>"); app != std::string::npos) {
            boxes.replace(app, 5, installer.app().string());
        }
        EXPECT_EQ(result.boxes, boxes) << c.what;
        if (c.status == 0) {
            // The altered word must arrive in the installed file, which shows that the package
            // without checksums was really read and not replaced by good content.
            EXPECT_EQ(testing::readFile(installer.drive("Firma/zwei.txt")),
                      c.package == good ? "zweite Datei" : "Zweite Datei")
                << c.what;
        } else {
            testing::FileTree after = testing::fileTree(installer.home().root(), installer.home().root());
            // The log is written by the run itself and so is missing from the first tree; left in,
            // it would count as a difference.
            after.erase(installer.logFile().filename().string());  // the run's log, kept beside the sandbox
            EXPECT_TRUE(after == before) << c.what << "\n" << testing::treeDifference(before, after);
        }
    }
}

}  // namespace
}  // namespace nirq
