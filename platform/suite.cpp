/*
 * Finds the documents installed beside the running program and builds the lines a program prints
 * about itself. furtherReading asks documentPath for each name, documentPath asks documentFolder,
 * and that starts from programFolder. An empty result at one step travels up as nullopt, until
 * furtherReading names manual pages instead. Nothing is cached: each call looks at the file system
 * again.
 */
#include "platform/suite.h"

#include <system_error>

#include "platform/knownfolders.h"

namespace nirq {

std::string_view suiteVersion() {
    return NIRQ_VERSION;
}

std::string versionLine(std::string_view program) {
    return std::string(program) + " (Nirq) " + std::string(suiteVersion()) + "\n";
}

std::optional<std::filesystem::path> documentFolder() {
    const std::optional<std::filesystem::path> programs = programFolder();
    if (!programs) {
        return std::nullopt;
    }
    const std::filesystem::path folder = programs->parent_path() / "share" / "doc" / "nirq";
    // The error_code overload reports a failed lookup as false instead of throwing, so an
    // unreachable folder counts as one without documents.
    std::error_code failed;
    if (!std::filesystem::is_regular_file(folder / "language.md", failed)) {
        return std::nullopt;
    }
    return folder;
}

std::optional<std::string> documentPath(std::string_view name) {
    const std::optional<std::filesystem::path> folder = documentFolder();
    std::error_code failed;
    if (!folder || !std::filesystem::is_regular_file(*folder / name, failed)) {
        return std::nullopt;
    }
    return (*folder / name).string();
}

std::string furtherReading(std::initializer_list<std::string_view> documents,
                           std::initializer_list<std::string_view> manualPages) {
    std::string lines = "Mehr dazu:\n";
    for (const std::string_view document : documents) {
        const std::optional<std::string> path = documentPath(document);
        if (!path) {
            // One missing document discards the paths collected so far; the emptied string is what
            // selects the manual pages below.
            lines.clear();
            break;
        }
        lines += "  " + *path + "\n";
    }
    if (!lines.empty()) {
        return lines;
    }
    lines = "Mehr dazu:";
    const char* separator = " ";
    for (const std::string_view page : manualPages) {
        lines += separator + std::string("man ") + std::string(page);
        separator = ", ";
    }
    return lines + ".\n";
}

}  // namespace nirq
