/*
 * Reads a whole file in binary mode, in blocks of 64 KiB, and appends it to the caller's string.
 */
#include "script_file.h"

#include <cstdio>

namespace nirq {

bool readScriptFile(const char* path, std::string& bytes) {
    std::FILE* file = std::fopen(path, "rb");
    if (!file) {
        return false;
    }
    char buffer[1 << 16];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
        bytes.append(buffer, got);
    }
    // Reading stops alike at the end and on an error; only this tells them apart, and it must
    // precede fclose.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

}  // namespace nirq
