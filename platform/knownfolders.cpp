/*
 * Finds the user's standard folders from the environment, user-dirs.dirs and the registry. The
 * environment is read anew at each call, so a changed variable takes effect at once. desktopFolder
 * goes through userDir, which reads the file and leaves the parsing to userDirFromText; that
 * function touches no file or variable, as text, key and home are passed in. programFilesFolder
 * asks the registry instead, whose seeding calls homeFolder in turn.
 */
#include "platform/knownfolders.h"

#include <cstdlib>
#include <string_view>

#include "platform/filecontent.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/textsplit.h"

namespace nirq {
namespace {

namespace fs = std::filesystem;

fs::path existingFolder(const fs::path& folder) {
    std::error_code ignored;  // a folder that cannot be made shows when something is put in it
    fs::create_directories(folder, ignored);
    return folder;
}

// An XDG base folder: the variable when it holds an absolute path, else its default below home.
fs::path baseFolder(const char* variable, const char* belowHome) {
    const char* value = std::getenv(variable);
    // A relative or empty value counts as not set: XDG_CONFIG_HOME=conf gives ~/.config.
    return value && value[0] == '/' ? fs::path(value) : homeFolder() / belowHome;
}

// A value of user-dirs.dirs: "$HOME/Path" or "/Path", in double quotes, with backslash escapes
// as the shell reads them. nullopt for anything else, which is ignored.
std::optional<fs::path> userDirValue(std::string_view value, const fs::path& home) {
    // The size check keeps a single quote character from counting as both ends.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    std::string text;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash at the very end has nothing to escape and stays as it is.
        if (value[i] == '\\' && i + 1 < value.size()) {
            ++i;
        }
        text.push_back(value[i]);
    }
    if (text.find('\0') != std::string::npos) {
        return std::nullopt;  // no file system name holds it
    }
    std::string_view rest = text;
    fs::path folder("/");
    // The name must end after "$HOME": "$HOMEDIR/x" has "D" at index 5, fails here and is then
    // rejected for not starting with "/".
    if (rest.starts_with("$HOME") && (rest.size() == 5 || rest[5] == '/')) {
        folder = home;
        rest.remove_prefix(5);
    } else if (!rest.starts_with('/')) {
        return std::nullopt;
    }
    // Appending an absolute path would replace the folder: "$HOME/Desktop" would end as "/Desktop"
    // if its slash stayed.
    while (rest.starts_with('/')) {
        rest.remove_prefix(1);
    }
    while (rest.ends_with('/')) {
        rest.remove_suffix(1);
    }
    // Appending an empty rest would add a trailing separator, so "$HOME/" gives `home` itself.
    return rest.empty() ? folder : folder / rest;
}

// The folder that user-dirs.dirs gives for `key`.
std::optional<fs::path> userDir(std::string_view key) {
    int error = 0;
    const std::optional<std::string> text =
        readWholeFile(baseFolder("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", error);
    // A file that cannot be read counts like one that lacks the key.
    return text ? userDirFromText(*text, key, homeFolder()) : std::nullopt;
}

}  // namespace

std::optional<fs::path> userDirFromText(std::string_view text, std::string_view key, const fs::path& home) {
    std::optional<fs::path> folder;
    for (std::string_view line : textLines(text)) {
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) {
            line.remove_prefix(1);
        }
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t')) {
            line.remove_suffix(1);
        }
        // The "=" must follow at once, or a longer key that begins with `key` would match too.
        if (line.starts_with(key) && line.substr(key.size()).starts_with('=')) {
            // An unusable value leaves the folder of an earlier line in force.
            if (std::optional<fs::path> value = userDirValue(line.substr(key.size() + 1), home)) {
                folder = std::move(value);
            }
        }
    }
    return folder;
}

fs::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? fs::path(home) : fs::path("/");
}

std::optional<std::filesystem::path> programFolder() {
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    // Linux adds " (deleted)" to the link of a removed program; as only the parent is used, the
    // folder stays right.
    if (failed || !program.is_absolute()) {
        return std::nullopt;
    }
    return program.parent_path();
}

std::filesystem::path desktopFolder() {
    return existingFolder(userDir("XDG_DESKTOP_DIR").value_or(homeFolder() / "Desktop"));
}

std::filesystem::path programsFolder() {
    return existingFolder(baseFolder("XDG_DATA_HOME", ".local/share") / "applications");
}

std::optional<std::string> programFilesFolder() {
    const RegistryLookup lookup =
        readRegistryString(RegistryRoot::LocalMachine, kProgramFilesKey, kProgramFilesValue);
    // Also the case when the registry could not be locked or read, since the lookup then never
    // reaches the key.
    if (!lookup.keyFound) {
        return std::nullopt;
    }
    const std::string folder = lookup.value.value_or(std::string());
    if (!folder.empty()) {
        existingFolder(nativePath(folder));
    }
    return folder;
}

}  // namespace nirq
