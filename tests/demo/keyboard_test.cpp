// The demo with the keyboard alone, on a private X server: a person who uses no mouse installs
// Schollix with Tab, Enter and Alt+letter, and cancels it with Escape (status 3, nothing left).
#include <gtest/gtest.h>

#include <QProcess>
#include <filesystem>
#include <string>

#include "installer/installer_run.h"
#include "support/xclient.h"
#include "support/xsession.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;
namespace keys = testing::keys;

// The demo started with a person at a private screen; skips without Xvfb.
class DemoByKeyboard : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string missing = testing::XSession::missingTools(false); !missing.empty()) {
            GTEST_SKIP() << "no X server: " << missing;
        }
        ASSERT_TRUE(session_.start(false)) << session_.error();
        screen_ = std::make_unique<testing::XClient>(session_.display());
        ASSERT_TRUE(screen_->connected());
        installer_.copyPackage(NIRQ_DEMO_PACKAGE);
        installer_.environment().remove(QStringLiteral("NIRQ_MESSAGES"));  // a person answers
        session_.addTo(installer_.environment());
        run_ = installer_.start();
    }

    // Waits until the window with this title has the focus, then presses the keys.
    void onPage(const char* title, std::initializer_list<std::pair<xcb_keysym_t, xcb_keysym_t>> presses) {
        ASSERT_TRUE(testing::XClient::waitFor([&] { return screen_->focusedWindowName() == title; }))
            << "no window " << title << " with the focus; shown: " << shownWindows()
            << "; focus: " << screen_->focusedWindowName();
        for (const auto& [key, modifier] : presses) {
            screen_->press(key, modifier);
        }
    }

    std::string shownWindows() {
        std::string names;
        for (const std::string& name : screen_->windowNames()) {
            names += "\"" + name + "\" ";
        }
        return names;
    }

    testing::XSession session_;
    std::unique_ptr<testing::XClient> screen_;
    testing::InstallerRun installer_;
    std::unique_ptr<QProcess> run_;
};

constexpr xcb_keysym_t kNone = 0;
constexpr xcb_keysym_t letter(char c) {
    return static_cast<xcb_keysym_t>(c);
}

TEST_F(DemoByKeyboard, InstallsWithTabEnterAndAltLetters) {
    // The link comes first, then Weiter (Zurück is off).
    onPage("Schollix Setup - Willkommen", {{keys::Tab, kNone}, {keys::Return, kNone}});
    // From the licence text to the check box, which Space ticks at once (an Alt+letter click
    // comes a moment later, too late for the Alt+W behind it).
    onPage("Schollix Setup - Lizenzvertrag",
           {{keys::Tab, kNone}, {keys::Space, kNone}, {letter('w'), keys::AltLeft}});
    onPage("Schollix Setup - Zielordner", {{letter('w'), keys::AltLeft}});
    onPage("Schollix Setup - Optionen", {{letter('i'), keys::AltLeft}});
    // The focus starts on "jetzt starten": the game is not started.
    onPage("Schollix Setup - Fertig", {{keys::Space, kNone}, {letter('f'), keys::AltLeft}});
    const testing::InstallerResult result = installer_.finish(*run_, 60'000);
    EXPECT_EQ(result.exitCode, 0) << result.errors;
    EXPECT_TRUE(fs::exists(installer_.home().home() / ".local/opt/Schollix/schollix"));
    const std::string log = testing::readFile(installer_.logFile());
    EXPECT_EQ(log.find("ShellExecute("), std::string::npos) << "the game was started\n" << log;
}

TEST_F(DemoByKeyboard, EscapeAndEnterCancelWithStatusThree) {
    // Escape acts as the close button: the question whether to cancel, answered with Enter (Ja).
    onPage("Schollix Setup - Willkommen", {{keys::Escape, kNone}});
    onPage("Frage", {{keys::Return, kNone}});
    onPage("Ausgabe", {{keys::Return, kNone}});
    const testing::InstallerResult result = installer_.finish(*run_, 30'000);
    EXPECT_EQ(result.exitCode, 3) << result.errors;
    EXPECT_FALSE(fs::exists(installer_.home().home() / ".local/opt/Schollix"));
}

}  // namespace
}  // namespace nirq
