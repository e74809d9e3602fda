#pragma once
// The bytes of a script file as a package holds them. Packages and the interpreter read scripts
// as Windows-1252; authors often save them as UTF-8. A file is taken as UTF-8 when it begins
// with the UTF-8 byte order mark, or when it holds bytes beyond ASCII and all of them form valid
// UTF-8 sequences (German text in Windows-1252 practically never does). Any other file is
// Windows-1252 and stays byte for byte as it is.

#include <optional>
#include <string>
#include <string_view>

#include "script/check/checker.h"

namespace nirq {

enum class ScriptEncoding { Windows1252, Utf8 };

struct DecodedScript {
    ScriptEncoding encoding = ScriptEncoding::Windows1252;
    std::string text;  // Windows-1252; the script as the package will hold it
    // A character Windows-1252 lacks, or a byte order mark before bytes that are not UTF-8;
    // the line and column count characters of the file. Then `text` is empty.
    std::optional<Finding> error;
};

DecodedScript DecodeScriptFile(std::string_view bytes);

}  // namespace nirq
