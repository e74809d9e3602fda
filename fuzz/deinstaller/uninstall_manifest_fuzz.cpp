// The installation's record in the uninstall data is read by the deinstaller from a file that
// anyone can edit. Reading any bytes must neither crash nor hang; bytes it accepts must seal and
// read back to the same record. The input is read as it is and, so that the record's lines are
// reached past the checksum, also sealed as the installer seals its data.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "installer/installmanifest.h"
#include "platform/sha256.h"

namespace {

void check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool sameRecord(const nirq::InstallManifest& a, const nirq::InstallManifest& b) {
    return nirq::sealUninstallData("", a) == nirq::sealUninstallData("", b);
}

void readBack(std::string_view text) {
    const std::optional<nirq::SealedUninstallData> data = nirq::openUninstallData(text);
    if (!data) {
        return;
    }
    const std::string again = nirq::sealUninstallData(data->listText, data->manifest);
    const std::optional<nirq::SealedUninstallData> reread = nirq::openUninstallData(again);
    check(reread && reread->listText == data->listText && sameRecord(reread->manifest, data->manifest));
    for (const nirq::ManifestFile& file : data->manifest.files) {
        check(file.path.is_absolute() && nirq::isSha256Hex(file.sha256));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readBack(text);
    const std::string sealed = std::string(text) + "[nirq-pruefsumme]\r\n" + nirq::sha256Hex(text) + "\r\n";
    readBack(sealed);
    return 0;
}
