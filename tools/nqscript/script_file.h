#pragma once

#include <string>

namespace nirq {

// The file's bytes as they stand; false when it cannot be read (missing, a folder, an error).
bool readScriptFile(const char* path, std::string& bytes);

}  // namespace nirq
