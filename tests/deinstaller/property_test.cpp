// Random installations, changes by the user and uninstalls: whatever happens, the deinstaller
// removes no path that the installations did not create. Seeded, so a failure names the case
// that reproduces it.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "platform/registry.h"
#include "support/filetree.h"
#include "trust_support.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::InstallerSession;
using testing::writeText;

// Every path below `root` (folders, files, links), relative to it.
std::set<std::string> pathsBelow(const fs::path& root) {
    std::set<std::string> paths;
    for (const auto& [name, entry] : testing::fileTree(root, root)) {
        paths.insert(name);
    }
    return paths;
}

class RandomInstallations {
public:
    RandomInstallations(const fs::path& home, unsigned seed) : home_(home), random_(seed) {}

    void run() {
        makeUsersWorld();
        const std::set<std::string> users = pathsBelow(home_);
        protected_.insert(users.begin(), users.end());
        const int runs = pick(1, 3);
        for (int run = 0; run < runs; ++run) {
            install();
            for (int change = pick(0, 3); change > 0; --change) {
                changeSomething();
            }
        }
    }

    // Paths the installations did not create, and those the user made or changed since.
    const std::set<std::string>& protectedPaths() const { return protected_; }
    const fs::path& dataFile() const { return dataFile_; }
    // What happened, for a failure's message.
    const std::string& log() const { return log_; }

private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    template <typename T>
    const T& pickOf(const std::vector<T>& items) {
        return items[static_cast<std::size_t>(pick(0, static_cast<int>(items.size()) - 1))];
    }

    void makeUsersWorld() {
        writeText(home_ / "Dokumente/a.txt", "eins");  // the same bytes as a packed file
        writeText(home_ / "Dokumente/brief.txt", "vom Benutzer");
        if (pick(0, 1) == 1) {
            writeText(home_ / "App/alt/b.txt", "alt");  // an older program in the target
        }
        fs::create_directories(home_ / "Spiele");
    }

    void install() {
        InstallerSession session(package_);
        const std::vector<std::string> folders = {"App", "App/alt", "App/neu/tief", "Spiele/Firma",
                                                  "Dokumente"};
        const std::vector<std::string> names = {"a.txt", "b.txt", "brief.txt", "c.bin"};
        for (int n = pick(1, 5); n > 0; --n) {
            const fs::path target = home_ / pickOf(folders) / pickOf(names);
            // A file the installations made is theirs again once one writes it anew, whatever the
            // user did to it meanwhile; one that was the user's before stays the user's.
            const std::string relative = target.lexically_relative(home_).string();
            if (!fs::exists(fs::symlink_status(target))) {
                madeByInstallations_.insert(relative);
            } else if (madeByInstallations_.contains(relative)) {
                protected_.erase(relative);
            }
            session->InstallFile("xml.binfiles.file[" + std::to_string(pick(1, 3)) + "].bin",
                                 target.string());
            log_ += "  install " + target.lexically_relative(home_).string() + "\n";
        }
        if (pick(0, 2) == 0) {
            session->createLink((home_ / "Menue" / "Firma.desktop").string(), (home_ / "App/a.txt").string());
        }
        if (pick(0, 9) == 0) {  // seldom: each registry write waits for the disk
            session->WriteRegistryString("HKEY_CURRENT_USER\\Software\\Geteilt\\Eigen", "1");
        }
        for (int n = pick(0, 2); n > 0; --n) {
            const std::vector<std::string> lines = {
                (home_ / "Dokumente/brief.txt").string(), (home_ / "App/neu/../../Dokumente/a.txt").string(),
                (home_ / "Dokumente").string() + "/", (home_ / "App/alt/b.txt").string(), "relativ.txt"};
            const std::string section = pick(0, 3) == 0 ? "ordner" : "dateien";
            const std::string& line = pickOf(lines);
            session->AddToUninstallData(section, line);
            log_ += "  add to " + section + ": " + line + "\n";
        }
        if (pick(0, 3) == 0) {
            session->AddToUninstallData("registry", "HKEY_CURRENT_USER\\\\Software\\Geteilt");
            session->AddToUninstallData("registrywerte", "HKEY_CURRENT_USER\\Software\\Geteilt\\Fremd");
        }
        const bool inApp = fs::is_directory(home_ / "App") && pick(0, 4) > 0;
        dataFile_ = home_ / (inApp ? "App/deinstall.dat" : "Spiele/deinstall.dat");
        session->SaveUninstallData(dataFile_.string());
        log_ += "  save " + dataFile_.lexically_relative(home_).string() + "\n";
    }

    void changeSomething() {
        const std::vector<std::string> files = {"App/a.txt", "App/b.txt", "App/neu/tief/c.bin",
                                                "Spiele/Firma/a.txt", "Dokumente/a.txt"};
        const fs::path file = home_ / pickOf(files);
        std::error_code ignored;  // links made here may lead nowhere or in a circle
        switch (pick(0, 4)) {
            case 0:  // the user writes into a file of the installation
                if (fs::is_regular_file(file, ignored)) {
                    writeText(file, "vom Benutzer geaendert");
                    userMade(file);
                }
                break;
            case 1:  // a file of the user's own in a folder of the installation
                if (fs::is_directory(file.parent_path(), ignored)) {
                    writeText(file.parent_path() / "eigen.txt", "vom Benutzer");
                    userMade(file.parent_path() / "eigen.txt");
                }
                break;
            case 2:  // a link where a file of the installation was, to a file of the user's
                if (fs::is_regular_file(fs::symlink_status(file, ignored)) &&
                    file != home_ / "Dokumente/a.txt") {
                    fs::remove(file);
                    fs::create_symlink(home_ / "Dokumente/a.txt", file);
                    userMade(file);
                }
                break;
            case 3:  // a folder of the installation replaced by a link to the user's documents
                if (fs::is_directory(fs::symlink_status(home_ / "App/neu/tief", ignored)) &&
                    !fs::exists(fs::symlink_status(home_ / "App/neu/tief.alt", ignored))) {
                    fs::rename(home_ / "App/neu/tief", home_ / "App/neu/tief.alt");
                    fs::create_directory_symlink(home_ / "Dokumente", home_ / "App/neu/tief");
                    userMade(home_ / "App/neu/tief");
                    for (const std::string& path : pathsBelow(home_ / "App/neu/tief.alt")) {
                        userMade(home_ / "App/neu/tief.alt" / path);
                    }
                    userMade(home_ / "App/neu/tief.alt");
                }
                break;
            default:  // a file of the installation deleted
                if (!protected_.contains(file.lexically_relative(home_).string())) {
                    fs::remove(file, ignored);
                }
                break;
        }
    }

    void userMade(const fs::path& path) {
        protected_.insert(path.lexically_relative(home_).string());
        log_ += "  user: " + path.lexically_relative(home_).string() + "\n";
    }

    const fs::path home_;
    std::mt19937 random_;
    const TreeElement package_ = testing::trustPackage({"eins", "zwei", "drei"});
    std::set<std::string> protected_;
    std::set<std::string> madeByInstallations_;
    fs::path dataFile_;
    std::string log_;
};

TEST(RandomUninstalls, NeverRemoveWhatTheInstallationsDidNotCreate) {
    testing::TemporaryHome home;
    ASSERT_TRUE(writeRegistryString(RegistryRoot::CurrentUser, "Software\\Geteilt", "Fremd", "bleibt"));
    for (unsigned seed = 1; seed <= 200; ++seed) {
        fs::remove_all(home.home());
        fs::remove_all(home.prefix() / "drive_c");
        fs::create_directories(home.home());
        RandomInstallations installations(home.home(), seed);
        installations.run();
        testing::uninstallWith(installations.dataFile());
        const std::set<std::string> after = pathsBelow(home.home());
        for (const std::string& path : installations.protectedPaths()) {
            EXPECT_TRUE(after.contains(path) || path.find("App/neu/tief/") == 0)
                << "seed " << seed << ": " << path << "\n"
                << installations.log();
        }
        EXPECT_EQ(readRegistryString(RegistryRoot::CurrentUser, "Software\\Geteilt", "Fremd").value, "bleibt")
            << "seed " << seed;
        if (HasFailure()) {
            return;
        }
    }
}

}  // namespace
}  // namespace nirq
