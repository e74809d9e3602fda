#pragma once
// "Open" as a desktop shell does it: an executable file is started, anything else (a document,
// a web address) is handed to the desktop. Tests replace the real action with a recorder.

#include <string>
#include <string_view>

namespace nirq {

struct OpenRequest {
    std::string target;      // Windows-1252, as the caller wrote it: a path or an address
    std::string parameters;  // command line for a program, split like a shell does
    std::string folder;      // working folder for a program; empty for the current one
};

class Opener {
public:
    virtual ~Opener() = default;
    // Returns whether the target could be started or handed over.
    virtual bool open(const OpenRequest& request) = 0;
};

// Opens through the installed opener, or for real when none is installed.
bool shellOpen(const OpenRequest& request);

// Installs `opener` (not owned) in place of the real action; nullptr restores it.
void setOpener(Opener* opener);

}  // namespace nirq
