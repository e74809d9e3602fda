#pragma once
// The installer's host functions as package scripts see them: name, result type and
// parameters, in the order the installer registers them: the design's 66, then the additions
// (launchers on Linux, disk space, an earlier installation, ExitInstaller). The installer registers exactly these, the script checker checks
// calls against them and the language reference lists them.
//
//     for (const HostSignature& function : hostCatalogue()) {
//         use(function.name, function.result, function.parameters());
//     }

#include <cstddef>
#include <functional>
#include <span>
#include <string_view>

#include "script/host_library.h"

namespace nirq {

// The design's functions come first; the additions follow them.
inline constexpr std::size_t kDesignHostFunctionCount = 66;

std::span<const HostSignature> hostCatalogue();

// The entry of that name, compared exactly; null for a name that is no host function.
const HostSignature* findHostFunction(std::string_view name);

// `run` registered as the catalogue's entry `name` says. Throws std::logic_error for a name
// that is not in the catalogue.
HostFunction catalogueFunction(std::string_view name, std::function<void(HostCall&)> run);

// Registers in `interpreter`, in catalogue order, every function of the catalogue that
// `library` has code for.
void registerCatalogue(const HostLibrary& library, TCInterpreter& interpreter);

}  // namespace nirq
