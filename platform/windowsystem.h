#pragma once
// Where the windows of installer, deinstaller and Schollix go, settled before Qt starts: Qt ends
// the process with abort() (status 134) when it finds no window system it can start. The
// programs ask first where they can, and turn the failures they could not foresee into a message
// and exit status 2 as well.

#include <optional>
#include <string>

namespace nirq {

// Settles where windows go, before the application object is made. Without a display (neither
// DISPLAY nor WAYLAND_DISPLAY, or none of them takes a connection) and without QT_QPA_PLATFORM,
// an unattended run goes offscreen. A run with boxes that no one could see (no display, displays
// that cannot be reached, or QT_QPA_PLATFORM "offscreen" or "minimal") would wait forever, and
// an unattended run with a QT_QPA_PLATFORM whose display cannot be reached could not start: then
// the text for standard error (UTF-8), which says what to do. `program` names the program there.
std::optional<std::string> settleWindowSystem(bool unattended, const char* program);

// Why no window could be shown, for standard error (UTF-8): without QT_QPA_PLATFORM there is no
// display, or neither the X display that DISPLAY names nor the Wayland display that
// WAYLAND_DISPLAY names takes a connection; with QT_QPA_PLATFORM "xcb" or "wayland", that
// platform's display takes none. Empty when windows can be shown, as far as can be known before
// Qt starts.
std::optional<std::string> missingDisplay();

// What settleWindowSystem adds to a reason why windows cannot be shown (which ends without a
// full stop): how to run without windows.
std::string windowlessAdvice(bool unattended, const char* program);

// For as long as it lives (or until started()), Qt's failure to start any window system, which
// the checks before could not foresee (a plugin that QT_QPA_PLATFORM names and that cannot start,
// a display whose plugin is missing), ends the process with exit status 2 and the line
// "PROGRAM: REASON ADVICE" on standard error instead of abort(). Messages that Qt writes
// meanwhile are held, and passed on once the start succeeded. Make it right before the
// application object:
//
//     WindowSystemStart starting("installer", windowlessAdvice(unattended, "installer"));
//     QApplication app(argc, argv);
//     starting.started();
class WindowSystemStart {
public:
    WindowSystemStart(std::string program, std::string advice);
    ~WindowSystemStart();
    WindowSystemStart(const WindowSystemStart&) = delete;
    WindowSystemStart& operator=(const WindowSystemStart&) = delete;

    // The application object exists: Qt's messages go their usual way again.
    void started();

private:
    bool watching_ = false;
};

// The windowless platforms note, window by window, that they cannot raise a window or pass on
// its size hints ("This plugin does not support raise()"). That holds for every window there and
// tells the reader of an unattended run nothing, so these notes are dropped; every other message
// goes on to the handler that was in place. Called before the application object is made.
void dropWindowlessPlatformNotes();

}  // namespace nirq
