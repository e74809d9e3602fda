// The uninstall data "deinstall.dat" can be edited by hand or damaged: reading any bytes must
// neither crash nor hang, what it reads must read the same when written out again, and every
// registry line must split into a root, a key and a value name. The sections are read as the
// deinstaller reads them: from the whole bytes and from the list part of data that opens.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "deinstaller/uninstallrecord.h"
#include "installer/installmanifest.h"
#include "installer/uninstalllist.h"
#include "platform/registry.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

std::string written(const nirq::UninstallRecord& record) {
    std::string text = "// Informationen zur Deinstallation\r\n";
    for (const auto& [name, lines] : record.sections) {
        text += "[" + name + "]\r\n";
        for (const std::string& line : lines) {
            text += line + "\r\n";
        }
    }
    return text;
}

void readSections(std::string_view text) {
    const nirq::UninstallRecord record = nirq::parseUninstallRecord(text);
    check(nirq::parseUninstallRecord(written(record)).sections == record.sections);
    for (const std::string& line : record.lines(nirq::kRegistryValueSection)) {
        const nirq::RegistryValuePath value = nirq::splitRegistryValuePath(line);
        check(value.keyPath.starts_with("\\"));
        nirq::RegistryHive::splitKeyPath(value.keyPath);
    }
    for (const std::string& line : record.lines(nirq::kRegistrySection)) {
        if (const std::size_t separator = line.find('\\'); separator != std::string::npos) {
            nirq::RegistryHive::splitKeyPath(line.substr(separator + 1));
        }
    }
    record.programName();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readSections(text);
    if (const std::optional<nirq::SealedUninstallData> sealed = nirq::openUninstallData(text)) {
        check(text.starts_with(sealed->listText));
        readSections(sealed->listText);
    }
    return 0;
}
