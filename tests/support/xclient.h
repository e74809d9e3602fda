#pragma once
// A test's own connection to an X server (usually an XSession's): the names of the windows that
// are shown, and keys pressed through the XTEST extension as a person's keyboard presses them.
// Link the test with the target nirq_test_xclient (tests/CMakeLists.txt).

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <QString>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace nirq::testing {

// X keysyms of the keys tests press.
namespace keys {
inline constexpr xcb_keysym_t Return = 0xFF0D;
inline constexpr xcb_keysym_t Tab = 0xFF09;
inline constexpr xcb_keysym_t Escape = 0xFF1B;
inline constexpr xcb_keysym_t Space = 0x0020;
inline constexpr xcb_keysym_t ShiftLeft = 0xFFE1;
inline constexpr xcb_keysym_t AltLeft = 0xFFE9;
}  // namespace keys

class XClient {
public:
    explicit XClient(const QString& display)
        : connection_(xcb_connect(display.toLocal8Bit().constData(), nullptr), xcb_disconnect) {}

    bool connected() const { return xcb_connection_has_error(connection_.get()) == 0; }

    // The names of the shown (viewable) windows below the root, at any depth: Qt's windows
    // are the root's children when no window manager runs.
    std::vector<std::string> windowNames() {
        std::vector<std::string> names;
        collect(root(), names);
        return names;
    }

    bool hasWindow(const std::string& name) {
        for (const std::string& shown : windowNames()) {
            if (shown == name) {
                return true;
            }
        }
        return false;
    }

    // The name of the window that has the keyboard focus (or of its nearest named parent); empty
    // when none has it. Keys pressed before a new window has the focus go elsewhere.
    std::string focusedWindowName() {
        std::unique_ptr<xcb_get_input_focus_reply_t, decltype(&std::free)> focus(
            xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr),
            std::free);
        xcb_window_t window = focus ? focus->focus : XCB_NONE;
        while (window != XCB_NONE && window != XCB_INPUT_FOCUS_POINTER_ROOT && window != root()) {
            std::string name = property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"));
            if (!name.empty()) {
                return name;
            }
            std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
                xcb_query_tree_reply(connection_.get(), xcb_query_tree(connection_.get(), window), nullptr),
                std::free);
            window = tree ? tree->parent : XCB_NONE;
        }
        return {};
    }

    // Waits (at most `seconds`) until `condition` holds, checking every 20 ms.
    static bool waitFor(const std::function<bool()>& condition, int seconds = 20) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    // Presses and releases the key, with `modifier` (a keysym such as keys::ShiftLeft) held.
    void press(xcb_keysym_t keysym, xcb_keysym_t modifier = 0) {
        const xcb_keycode_t held = modifier ? keycodeOf(modifier) : 0;
        const xcb_keycode_t key = keycodeOf(keysym);
        if (held) {
            fake(XCB_KEY_PRESS, held);
        }
        fake(XCB_KEY_PRESS, key);
        fake(XCB_KEY_RELEASE, key);
        if (held) {
            fake(XCB_KEY_RELEASE, held);
        }
        // A round trip: the server has taken the keys once it answers.
        std::free(
            xcb_get_input_focus_reply(connection_.get(), xcb_get_input_focus(connection_.get()), nullptr));
    }

private:
    xcb_window_t root() { return xcb_setup_roots_iterator(xcb_get_setup(connection_.get())).data->root; }

    void fake(uint8_t type, xcb_keycode_t key) {
        xcb_test_fake_input(connection_.get(), type, key, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
        xcb_flush(connection_.get());
    }

    xcb_keycode_t keycodeOf(xcb_keysym_t keysym) {
        const xcb_setup_t* setup = xcb_get_setup(connection_.get());
        const int count = setup->max_keycode - setup->min_keycode + 1;
        std::unique_ptr<xcb_get_keyboard_mapping_reply_t, decltype(&std::free)> mapping(
            xcb_get_keyboard_mapping_reply(
                connection_.get(),
                xcb_get_keyboard_mapping(connection_.get(), setup->min_keycode, static_cast<uint8_t>(count)),
                nullptr),
            std::free);
        if (!mapping) {
            return 0;
        }
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping.get());
        const int perCode = mapping->keysyms_per_keycode;
        for (int code = 0; code < count; ++code) {
            if (perCode > 0 && syms[code * perCode] == keysym) {
                return static_cast<xcb_keycode_t>(setup->min_keycode + code);
            }
        }
        return 0;
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
            xcb_get_property_reply(connection_.get(),
                                   xcb_get_property(connection_.get(), 0, window, name, type, 0, 1024),
                                   nullptr),
            std::free);
        if (!reply || xcb_get_property_value_length(reply.get()) <= 0) {
            return {};
        }
        return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }

    xcb_atom_t atom(const char* name) {
        std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
            xcb_intern_atom_reply(
                connection_.get(),
                xcb_intern_atom(connection_.get(), 0, static_cast<uint16_t>(std::strlen(name)), name),
                nullptr),
            std::free);
        return reply ? reply->atom : XCB_NONE;
    }

    void collect(xcb_window_t parent, std::vector<std::string>& names) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection_.get(), xcb_query_tree(connection_.get(), parent), nullptr),
            std::free);
        if (!tree) {
            return;
        }
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
            std::unique_ptr<xcb_get_window_attributes_reply_t, decltype(&std::free)> attributes(
                xcb_get_window_attributes_reply(
                    connection_.get(), xcb_get_window_attributes(connection_.get(), children[i]), nullptr),
                std::free);
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) {
                continue;
            }
            std::string name = property(children[i], atom("_NET_WM_NAME"), atom("UTF8_STRING"));
            if (name.empty()) {
                name = property(children[i], XCB_ATOM_WM_NAME, XCB_ATOM_STRING);
            }
            if (!name.empty()) {
                names.push_back(name);
            }
            collect(children[i], names);
        }
    }

    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> connection_;
};

}  // namespace nirq::testing
