#pragma once
// ExitInstaller(status, undo): the script ends the installer with an exit status of its choice,
// for example 3 when the person cancelled. The host function throws InstallerExit, which leaves
// every running script call as an error would; the host then ends the run cleanly: the script's
// windows close, the run's changes are undone first when `undo` is true, and the program exits
// with the status. It is no error: no error box, no undoing unless asked.

#include <exception>

namespace nirq {

class InstallerExit : public std::exception {
public:
    // The statuses a script may choose: those above 125 mean a signal or a program that could
    // not be started to the shells that start the installer.
    static constexpr int kHighestStatus = 125;

    InstallerExit(int status, bool undo) : status_(status), undo_(undo) {}
    int status() const noexcept { return status_; }
    bool undo() const noexcept { return undo_; }
    const char* what() const noexcept override { return "ExitInstaller"; }

private:
    int status_;
    bool undo_;
};

}  // namespace nirq
