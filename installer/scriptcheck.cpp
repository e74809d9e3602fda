#include "installer/scriptcheck.h"

#include "installer/hostcatalogue.h"

namespace nirq {

std::vector<Finding> CheckPackageScript(std::string_view script) {
    CheckOptions options;
    options.hostFunctions = hostCatalogue();
    options.entryFunction = "main";
    return CheckScript(script, options);
}

}  // namespace nirq
