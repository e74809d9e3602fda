// The installer program's start under faults: odd folders, odd packages, no display, no place
// for the record of an unattended run. Each ends with a clear message and an exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "installer_run.h"
#include "package/setuppackage.h"
#include "support/ansi.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
using testing::InstallerRun;
using testing::utf8;

// The package beside the program says so; any other package says where it lies.
TreeElement packageSaying(const std::string& text) {
    // The text lands between single quotes in the script, so it must not hold a quote itself. The
    // script's one print becomes the box "[Ausgabe] " + text, which tells a test which package
    // ran.
    return makeSetupPackage("main() { print('" + text + "'); }", {});
}

// A second, equally valid package always lies in the current folder. A program that searched there
// would show "im aktuellen Ordner" and exit with 0, so the first two cases would fail on the box
// and the third on the exit status as well.
TEST(InstallerStart, ThePackageIsLookedForOnlyBesideTheProgramFile) {
    const struct {
        // The byte FC alone is "ü" in Latin-1 but no valid UTF-8, so this name cannot pass through
        // a UTF-8 conversion unchanged.
        std::string folder;  // bytes of the program's folder name
        // Always UTF-8: the folder byte FC is expected in the box as the two bytes C3 BC.
        std::string shown;   // how the box shows it
        bool packageBeside;
    } cases[] = {
        {"M\xFC"
         "ller",
         utf8(u8"Müller"), true},  // Latin-1, not UTF-8
        {utf8(u8"Дмитрий"), utf8(u8"Дмитрий"), true},
        {"M\xFC"
         "ller",
         utf8(u8"Müller"), false},
    };
    for (const auto& c : cases) {
        InstallerRun installer(c.folder);
        if (c.packageBeside) {
            installer.setPackage(packageSaying("neben dem Programm"));
        }
        // Written in each case, also when a package lies beside the program: there it checks which
        // one wins, otherwise that it is no fallback.
        writeTreeFile(packageSaying("im aktuellen Ordner"), installer.workFolder() / "setup.nqsp");
        const testing::InstallerResult result = installer.run();
        if (c.packageBeside) {
            EXPECT_EQ(result.exitCode, 0) << c.shown << result.errors;
            EXPECT_EQ(result.boxes, "[Ausgabe] neben dem Programm\n") << c.shown;
        } else {
            EXPECT_EQ(result.exitCode, 1) << c.shown;
            // The path is built from the shown name, not from the folder's bytes, because the box
            // text is UTF-8. "\\r" stands for a backslash and an "r": line breaks within a box are
            // recorded escaped, and the real "\n" ends the box.
            EXPECT_EQ(result.boxes,
                      utf8(u8"[Fehler] Das Installationspaket „") +
                          (installer.home().root() / c.shown / "setup.nqsp").string() +
                          utf8(u8"“ wurde nicht gefunden.\\rEs muss im selben Ordner liegen wie "
                               u8"das Installationsprogramm.\n"))
                << c.shown;
        }
    }
}

// In each case something named setup.nqsp does lie beside the program, so the message must give
// the reason it cannot be read instead of "nicht gefunden".
TEST(InstallerStart, PackagesThatCannotBeOpenedEndTheRunWithTheirReason) {
    const struct {
        const char* what;
        std::function<void(InstallerRun&)> prepare;
        std::u8string_view reason;
        bool needsPermissions;  // root reads anything
    } cases[] = {
        {"a symbolic link to itself",
         [](InstallerRun& run) { fs::create_symlink("setup.nqsp", run.app() / "setup.nqsp"); },
         u8"Zu viele symbolische Verknüpfungen (eine Schleife?)", false},
        {"behind a folder without access",
         [](InstallerRun& run) {
             fs::create_directory(run.app() / "gesperrt");
             // The package itself is valid, which leaves the locked folder as the only reason to
             // fail. It has to be written before the permissions go, since afterwards the test
             // could not enter the folder either.
             writeTreeFile(packageSaying("x"), run.app() / "gesperrt/setup.nqsp");
             fs::permissions(run.app() / "gesperrt", fs::perms::none);
             // The relative target is resolved from the program's folder. Following it needs
             // search permission on "gesperrt", which gives "Zugriff verweigert".
             fs::create_symlink("gesperrt/setup.nqsp", run.app() / "setup.nqsp");
         },
         u8"Zugriff verweigert", true},
        {"a named pipe",
         [](InstallerRun& run) { ASSERT_EQ(::mkfifo((run.app() / "setup.nqsp").c_str(), 0600), 0); },
         u8"Keine gewöhnliche Datei", false},
        {"a folder", [](InstallerRun& run) { fs::create_directory(run.app() / "setup.nqsp"); },
         u8"Keine gewöhnliche Datei", false},
    };
    for (const auto& c : cases) {
        // For root the locked folder is no obstacle: the package would run and end with 0.
        if (c.needsPermissions && ::geteuid() == 0) {
            continue;
        }
        InstallerRun installer;
        c.prepare(installer);
        const testing::InstallerResult result = installer.run(std::nullopt, 15'000);
        EXPECT_EQ(result.exitCode, 1) << c.what << result.errors;
        // The box names the path beside the program even where that is a link; the link's target
        // does not appear.
        EXPECT_EQ(result.boxes, utf8(u8"[Fehler] Das Installationspaket „") +
                                    (installer.app() / "setup.nqsp").string() +
                                    utf8(u8"“ kann nicht gelesen werden: ") + utf8(c.reason) + ".\n")
            << c.what;
        std::error_code ignored;  // only one case locks a folder
        // Gives the owner access again so that the sandbox's folders can be deleted. In the other
        // cases "gesperrt" does not exist, and the error_code overload takes that failure without
        // throwing.
        fs::permissions(installer.app() / "gesperrt", fs::perms::owner_all, fs::perm_options::replace,
                        ignored);
    }
}

// Status 2 comes with no box at all, so the cause must be in standard error. An unreachable
// display alone is no fault when NIRQ_MESSAGES is set, but a platform named in QT_QPA_PLATFORM
// that cannot start is one even then.
TEST(InstallerStart, RunsThatNoOneCouldAnswerOrRecordStopWithStatus2) {
    const struct {
        const char* what;
        // Changes to what the sandbox has set up. A name not listed keeps its value, so the
        // unattended cases simply leave out NIRQ_MESSAGES, and cases about a display must remove
        // or replace QT_QPA_PLATFORM.
        std::vector<std::pair<const char*, const char*>> environment;  // nullptr: removed
        int exitCode;
        // An empty string is found at position 0 of any text, so the successful cases demand
        // nothing of standard error.
        const char* inErrors;  // expected in standard error
        // Empty also shows that the script did not run, as its print would have left "[Ausgabe]
        // x". /dev/full can be opened, but writing to it fails for lack of space, so that fault
        // appears only on a write.
        const char* boxes;
    } cases[] = {
        {"no display, no NIRQ_MESSAGES",
         {{"DISPLAY", nullptr},
          {"WAYLAND_DISPLAY", nullptr},
          {"QT_QPA_PLATFORM", nullptr},
          {"NIRQ_MESSAGES", nullptr}},
         2,
         "NIRQ_MESSAGES=",
         ""},
        {"no display, but unattended",
         {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}},
         0,
         "",
         "[Ausgabe] x\n"},
        {"an X display that cannot be reached",
         {{"DISPLAY", ":987"},
          {"WAYLAND_DISPLAY", nullptr},
          {"QT_QPA_PLATFORM", nullptr},
          {"NIRQ_MESSAGES", nullptr}},
         2,
         "DISPLAY=:987 ist nicht erreichbar",
         ""},
        {"an X display that cannot be reached, but unattended",
         {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", nullptr}, {"QT_QPA_PLATFORM", nullptr}},
         0,
         "",
         "[Ausgabe] x\n"},
        {"a Wayland display that cannot be reached, but unattended",
         {{"DISPLAY", nullptr}, {"WAYLAND_DISPLAY", "wayland-nirq-keins"}, {"QT_QPA_PLATFORM", nullptr}},
         0,
         "",
         "[Ausgabe] x\n"},
        {"X asked for, whose display cannot be reached, beside a Wayland display",
         {{"DISPLAY", ":987"}, {"WAYLAND_DISPLAY", "wayland-nirq-keins"}, {"QT_QPA_PLATFORM", "xcb"}},
         2,
         "DISPLAY=:987 ist nicht erreichbar.\nMit QT_QPA_PLATFORM=offscreen",
         ""},
        {"a platform that cannot start, though unattended",
         {{"QT_QPA_PLATFORM", "nirq-keins"}},
         2,
         "QT_QPA_PLATFORM=nirq-keins l\xC3\xA4sst sich nicht starten.\nMit QT_QPA_PLATFORM=offscreen",
         ""},
        {"offscreen without NIRQ_MESSAGES", {{"NIRQ_MESSAGES", nullptr}}, 2, "NIRQ_MESSAGES=", ""},
        {"a record that cannot be written", {{"NIRQ_MESSAGES", "/dev/full"}}, 2, "/dev/full", ""},
    };
    for (const auto& c : cases) {
        InstallerRun installer;
        // A package that works, so that the environment alone decides how the run ends.
        installer.setPackage(packageSaying("x"));
        for (const auto& [name, value] : c.environment) {
            // A null pointer removes the variable, which is not the same as setting it to an empty
            // value.
            if (value) {
                installer.environment().insert(QString::fromUtf8(name), QString::fromUtf8(value));
            } else {
                installer.environment().remove(QString::fromUtf8(name));
            }
        }
        const testing::InstallerResult result = installer.run(std::nullopt, 15'000);
        EXPECT_EQ(result.exitCode, c.exitCode) << c.what << result.errors;
        EXPECT_NE(result.errors.find(c.inErrors), std::string::npos) << c.what << result.errors;
        EXPECT_EQ(result.boxes, c.boxes) << c.what;
    }
}

}  // namespace
}  // namespace nirq
