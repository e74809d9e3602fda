#pragma once
// The installer's command line: no arguments run the package beside the program; --package
// runs another one; --help and --version answer and install nothing. Options of one dash
// (-platform, -display, ...) belong to Qt and are left to it, with the value that follows them.

#include <filesystem>
#include <optional>
#include <string>

namespace nirq {

struct InstallerCommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::optional<std::filesystem::path> package;  // --package, made absolute
    std::optional<std::filesystem::path> log;      // --log, made absolute
    std::string error;                             // Action::Error: what is wrong (UTF-8)
};

InstallerCommandLine parseInstallerCommandLine(int argc, const char* const* argv);

// The usage that --help prints (UTF-8), naming the documents where they are installed.
std::string installerUsage();
// What --version prints.
std::string installerVersionText();

}  // namespace nirq
