#pragma once

#include <string>
#include <vector>

namespace nirq {

// nqscript --check: checks each file against the installer's host functions and writes every
// finding to standard output as "FILE:LINE:COLUMN: error|warning: TEXT". Returns 0 when no file
// has an error (with `strict`: no finding at all), 1 otherwise, 2 when a file cannot be read.
int checkScripts(const std::vector<std::string>& files, bool strict);

}  // namespace nirq
