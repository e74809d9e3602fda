#pragma once
// The sections of the uninstall data "deinstall.dat" as the deinstaller reads them, once the
// data has proved whole (installer/installmanifest.h, openUninstallData): Windows-1252 lines
// ended by CR LF (a lone LF is taken too), sections headed "[name]"; empty lines and, before the
// first section, lines starting with "//" are ignored. Within a section the lines keep their
// order in the file.

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace nirq {

struct UninstallRecord {
    std::map<std::string, std::vector<std::string>, std::less<>> sections;

    // The lines of a section; none when it is missing.
    const std::vector<std::string>& lines(std::string_view section) const;
    // The first line of the section "programm", or "" without one.
    std::string programName() const;
};

// Reads any bytes; never fails. Section names compare exactly, as the installer writes them.
UninstallRecord parseUninstallRecord(std::string_view text);

}  // namespace nirq
