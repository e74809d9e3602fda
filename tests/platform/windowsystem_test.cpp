// Whether windows can be shown, judged before Qt starts: which displays are on offer and take a
// connection. Wayland displays are stood in for by sockets of the test's own.
#include "platform/windowsystem.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temporaryhome.h"

namespace nirq {
namespace {

// A socket at `path` that takes connections, or, when `listening` is false, the file of a
// compositor that is gone.
class WaylandStandIn {
public:
    WaylandStandIn(const std::filesystem::path& path, bool listening) {
        fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        path.native().copy(address.sun_path, sizeof address.sun_path - 1);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        if (listening) {
            EXPECT_EQ(::listen(fd_, 4), 0);
        } else {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~WaylandStandIn() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    WaylandStandIn(const WaylandStandIn&) = delete;
    WaylandStandIn& operator=(const WaylandStandIn&) = delete;

private:
    int fd_ = -1;
};

// Sets or removes an environment variable for its lifetime.
class ScopedVariable {
public:
    ScopedVariable(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedVariable() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(WindowSystem, DisplaysOnOfferAreAskedWhetherTheyTakeAConnection) {
    testing::TemporaryHome home;  // XDG_RUNTIME_DIR is its runtime folder
    const std::filesystem::path runtime = home.root() / "runtime";
    const WaylandStandIn live(runtime / "wayland-da", true);
    const WaylandStandIn gone(runtime / "wayland-weg", false);
    const std::string livePath = (runtime / "wayland-da").string();
    const struct {
        const char* display;  // nullptr: unset
        const char* wayland;
        const char* platform;
        const char* missing;  // nullptr: windows can be shown as far as is known
    } cases[] = {
        {nullptr, nullptr, nullptr,
         "Es gibt keinen Bildschirm (weder DISPLAY noch WAYLAND_DISPLAY ist gesetzt)"},
        {nullptr, "wayland-da", nullptr, nullptr},
        {nullptr, livePath.c_str(), nullptr, nullptr},
        {nullptr, "wayland-weg", nullptr, "Der Bildschirm WAYLAND_DISPLAY=wayland-weg ist nicht erreichbar"},
        {nullptr, "wayland-nie", nullptr, "Der Bildschirm WAYLAND_DISPLAY=wayland-nie ist nicht erreichbar"},
        {":987", "wayland-da", nullptr, nullptr},
        {":987", "wayland-weg", nullptr,
         "Weder der Bildschirm DISPLAY=:987 noch der Bildschirm WAYLAND_DISPLAY=wayland-weg ist erreichbar"},
        {":987", "wayland-da", "xcb", "Der Bildschirm DISPLAY=:987 ist nicht erreichbar"},
        {nullptr, "wayland-da", "xcb",
         "Es gibt keinen Bildschirm f\u00FCr QT_QPA_PLATFORM=xcb (DISPLAY ist nicht gesetzt)"},
        {":987", "wayland-weg", "wayland", "Der Bildschirm WAYLAND_DISPLAY=wayland-weg ist nicht erreichbar"},
        {":987", "wayland-da", "wayland", nullptr},
        {nullptr, nullptr, "nirq-keins", nullptr},  // left to the start (WindowSystemStart)
    };
    for (const auto& c : cases) {
        const ScopedVariable display("DISPLAY", c.display);
        const ScopedVariable wayland("WAYLAND_DISPLAY", c.wayland);
        const ScopedVariable socket("WAYLAND_SOCKET", nullptr);
        const ScopedVariable platform("QT_QPA_PLATFORM", c.platform);
        const std::optional<std::string> missing = missingDisplay();
        EXPECT_EQ(missing.value_or("(none)"), c.missing ? c.missing : "(none)")
            << (c.display ? c.display : "-") << " " << (c.wayland ? c.wayland : "-") << " "
            << (c.platform ? c.platform : "-");
    }
}

}  // namespace
}  // namespace nirq
