// Registry files can be edited by hand or damaged: parsing any bytes must neither crash nor
// hang, and whatever parses must come back unchanged from a write and a second read.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/registryhive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<nirq::RegistryHive> hive = nirq::RegistryHive::parse(text);
    if (!hive) {
        return 0;
    }
    const std::string written = hive->serialize();
    const std::optional<nirq::RegistryHive> again = nirq::RegistryHive::parse(written);
    if (!again || again->serialize() != written) {
        std::abort();
    }
    for (const nirq::RegistryHive::Key& key : hive->keys()) {
        for (const nirq::RegistryHive::Value& value : key.values) {
            const nirq::RegistryHive::Key* found = again->findKey(key.path);
            if (!found || again->findValue(*found, value.name) != value.text) {
                std::abort();
            }
        }
    }
    return 0;
}
