#pragma once

#include <filesystem>

#include "installer/clickscript.h"
#include "installer/folderchooser.h"
#include "installer/gui/form1.h"
#include "installer/installerhost.h"
#include "installer/gui/scriptwindows.h"

namespace nirq {

// The installer's parts wired as the program runs them: the host, the start window, the
// script's windows, and for folders the start window's folder dialog or `folders`.
struct Installer {
    // `messages`, `folders` (null: the folder dialog) and `clicks` (null: none) must outlive it.
    // `unattended`: a modal window that waits when no click is left ends the run.
    Installer(std::filesystem::path package, MessageSink& messages, FolderChooser* folders, bool unattended,
              ClickScript* clicks);

    InstallerHost host;
    TForm1 form;
    ScriptWindows windows;
};

// The installer program: runs the package "setup.nqsp" that lies beside the program file, or the
// one that --package names (installer/commandline.h). Returns the exit status: 0 when the
// script's "main" returned (or --help or --version answered), 1 when the package could not be
// read or an error ended the run, 2 when the command line or the settings for an unattended run
// are wrong.
int runInstaller(int argc, char** argv);

}  // namespace nirq
