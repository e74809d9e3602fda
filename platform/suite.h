#pragma once
// What a program of the suite knows about the suite it belongs to: its version, and where the
// documents for package authors lie beside the installed programs.

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

namespace nirq {

// The suite's version, "2.1".
std::string_view suiteVersion();

// The line that `PROGRAM --version` prints: "nqsp (Nirq) 2.1\n".
std::string versionLine(std::string_view program);

// The folder of the documents (language.md, packages.md, ...) that belong to the running
// program: share/doc/nirq beside the program's bin/ folder, as `cmake --install` and the Debian
// package lay them out (the build folder mirrors that layout). nullopt when the program runs
// from elsewhere, for example as the deinstaller that a package placed in a program's folder.
std::optional<std::filesystem::path> documentFolder();

// The document `name` ("language.md") in the document folder, as a path to print (UTF-8 when
// the folder's name is), or nullopt when there is no such file.
std::optional<std::string> documentPath(std::string_view name);

// The closing lines of a program's --help: "Mehr dazu:" and the path of each of `documents`,
// one per line; or, when they are not all there, the manual pages to read instead
// ("Mehr dazu: man nqsp, man nqscript.").
std::string furtherReading(std::initializer_list<std::string_view> documents,
                           std::initializer_list<std::string_view> manualPages);

}  // namespace nirq
