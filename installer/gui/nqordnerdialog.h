#pragma once
// TNQOrdnerDialog: lets the user pick a folder, and create a new one on the way. The dialog is
// built on each Execute and torn down afterwards: a caption bar down the left edge, a list of
// places (the home folder, the whole file system and the mounted drives), the folder tree of
// the chosen place, the current folder, and "Okay" and "Abbruch".
//
// The tree loads folders in the background as they are opened, so a folder with thousands of
// subfolders opens at once. The window is the top-level widget named "NQOrdnerDialog"; its
// controls carry object names too (tests find them by these).

#include <QString>
#include <filesystem>
#include <optional>

#include "platform/messages.h"

namespace nirq {

class TNQOrdnerDialog {
public:
    // The box for a folder that cannot be created goes to `messages`, which must outlive this.
    explicit TNQOrdnerDialog(MessageSink& messages) : messages_(messages) {}

    // Where the tree stands when the dialog opens; empty (or a folder that does not exist): the
    // process's current folder.
    QString InitialDir;
    // The folder of the last confirmed run, ending with "/".
    QString Directory;
    // The window's caption, also shown in the caption bar.
    QString Title;
    // Whether the button for a new folder is offered.
    bool AllowNewDir = true;

    // Runs the dialog modally; true when the user confirmed with "Okay", and then Directory
    // holds the chosen folder. On cancel Directory keeps its value.
    bool Execute();

    // Directory as the file system names it: the bytes of the folder, also where a name is no
    // UTF-8 and Directory shows U+FFFD for it; nullopt when that folder cannot be told (it is
    // gone, or two names look alike).
    std::optional<std::filesystem::path> NativeDirectory() const;

private:
    MessageSink& messages_;
};

}  // namespace nirq
