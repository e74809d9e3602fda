#pragma once

namespace nirq {

// The deinstaller program: `deinstaller [--] [DATEI]` removes the installation that the uninstall
// data DATEI lists (by default "deinstall.dat" beside the program file), after asking once.
// Returns the exit status: 0 when everything is removed (folders that still hold someone
// else's files are left and named), 1 when something could not be removed or the uninstall
// data cannot be read, 2 for an unknown option or a second file, when the settings for an
// unattended run are wrong or its record cannot be written, 3 when the question was answered
// with no. --help and --version answer and remove nothing.
int runDeinstaller(int argc, char** argv);

}  // namespace nirq
