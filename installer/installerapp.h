#pragma once

namespace nirq {

// The installer program: runs the package "setup.nqsp" that lies beside the program file, or the
// one that --package names (installer/commandline.h). Returns the exit status: 0 when the
// script's "main" returned (or --help or --version answered), 1 when the package could not be
// read or an error ended the run, 2 when the command line or the settings for an unattended run
// are wrong.
int runInstaller(int argc, char** argv);

}  // namespace nirq
