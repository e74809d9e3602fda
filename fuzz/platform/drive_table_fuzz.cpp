// The drive table <prefix>/drives.txt can be edited by hand or damaged: parsing any bytes must
// neither crash nor hang, and whatever parses must come back unchanged from a write and a
// second read, every folder byte for byte.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/drives.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::vector<nirq::DriveBinding>> bindings = nirq::parseDriveTable(text);
    if (!bindings) {
        return 0;
    }
    const std::optional<std::vector<nirq::DriveBinding>> again =
        nirq::parseDriveTable(nirq::serializeDriveTable(*bindings));
    if (!again || again->size() != bindings->size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < bindings->size(); ++i) {
        if ((*again)[i].letter != (*bindings)[i].letter || (*again)[i].folder != (*bindings)[i].folder) {
            std::abort();
        }
    }
    return 0;
}
