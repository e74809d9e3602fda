// user-dirs.dirs is the user's file and may hold anything: reading any bytes must neither crash
// nor hang, and a folder it gives is always absolute, holds no NUL byte and, below the home
// folder or the root, ends with a name rather than a separator.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/knownfolders.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::filesystem::path home("/home/anna");
    const std::optional<std::filesystem::path> folder = nirq::userDirFromText(text, "XDG_DESKTOP_DIR", home);
    if (!folder) {
        return 0;
    }
    const std::string& bytes = folder->native();
    if (!folder->is_absolute() || bytes.find('\0') != std::string::npos ||
        (bytes.size() > 1 && bytes.back() == '/' && *folder != home)) {
        std::abort();
    }
    return 0;
}
