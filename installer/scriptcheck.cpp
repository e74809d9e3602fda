/*
 * Runs the script checker with the installer's host functions and "main" as the entry function.
 * CheckScriptFile decodes raw bytes first and checks only what decoded without error, through the
 * same CheckPackageScript that serves text already converted.
 */
#include "installer/scriptcheck.h"

#include "installer/hostcatalogue.h"
#include "script/check/script_encoding.h"

namespace nirq {

std::vector<Finding> CheckPackageScript(std::string_view script,
                                        const std::vector<std::string>* packageFileIds) {
    CheckOptions options;
    options.hostFunctions = hostCatalogue();
    options.entryFunction = "main";
    options.packageFileIds = packageFileIds;
    return CheckScript(script, options);
}

std::vector<Finding> CheckScriptFile(std::string_view bytes, std::optional<std::string>& text,
                                     const std::vector<std::string>* packageFileIds) {
    DecodedScript decoded = DecodeScriptFile(bytes);
    if (decoded.error) {
        text.reset();
        return {*decoded.error};
    }
    // The caller gets the text even when the check then reports findings.
    text = std::move(decoded.text);
    return CheckPackageScript(*text, packageFileIds);
}

}  // namespace nirq
