#pragma once

#include <filesystem>

#include "package/xml.h"

namespace nirq::nqsp {

// Loads the package into `xml`; on failure prints why and returns false.
bool loadPackage(TXML& xml, const std::filesystem::path& package);

}  // namespace nirq::nqsp
