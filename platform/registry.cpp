#include "platform/registry.h"

#include <QFile>

#include "platform/atomicfile.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/registryhive.h"

namespace nirq {
namespace {

QString fileName(const std::filesystem::path& file) {
    return QString::fromUtf8(file.native());
}

std::filesystem::path homeFolder() {
    const char* home = std::getenv("HOME");
    return home && *home ? std::filesystem::path(home) : std::filesystem::path("/");
}

RegistryHive seededLocalMachine() {
    RegistryHive hive;
    const std::string programFiles = scriptTextFromNative(homeFolder() / ".local" / "opt");
    hive.setString(*RegistryHive::splitKeyPath(kProgramFilesKey), kProgramFilesValue, programFiles);
    return hive;
}

bool save(RegistryRoot root, const RegistryHive& hive, std::string* error) {
    const std::filesystem::path file = registryFile(root);
    std::error_code ignored;  // a missing folder shows as the write's own failure
    std::filesystem::create_directories(file.parent_path(), ignored);
    return writeFileAtomically(file, hive.serialize(), FileMode::Regular, true, error);
}

// The root's contents: an empty root when its file does not exist yet (HKEY_LOCAL_MACHINE then
// gets its seed, saved at once), nullopt when the file exists but cannot be read or is damaged.
std::optional<RegistryHive> load(RegistryRoot root, std::string* error) {
    const std::filesystem::path file = registryFile(root);
    QFile input(QString::fromStdString(file.string()));
    if (!input.exists()) {
        if (root == RegistryRoot::CurrentUser) {
            return RegistryHive();
        }
        RegistryHive seeded = seededLocalMachine();
        save(root, seeded, nullptr);  // a read-only prefix still answers from the seed
        return seeded;
    }
    if (!input.open(QIODevice::ReadOnly)) {
        if (error) {
            *error =
                qstringToAnsi(QStringLiteral(u"Die Datei %1 kann nicht gelesen werden").arg(fileName(file)));
        }
        return std::nullopt;
    }
    const QByteArray bytes = input.readAll();
    std::string parseError;
    std::optional<RegistryHive> hive = RegistryHive::parse(
        std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &parseError);
    if (!hive && error) {
        *error = qstringToAnsi(QStringLiteral(u"Die Datei %1 ist beschädigt (%2)")
                                   .arg(fileName(file), ansiToQString(parseError)));
    }
    return hive;
}

}  // namespace

std::string_view registryRootName(RegistryRoot root) {
    return root == RegistryRoot::LocalMachine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER";
}

std::filesystem::path registryFile(RegistryRoot root) {
    return prefixFolder() / "registry" / (std::string(registryRootName(root)) + ".reg");
}

bool writeRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName,
                         std::string_view text, std::string* error) {
    const std::optional<std::vector<std::string>> path = RegistryHive::splitKeyPath(keyPath);
    if (!path) {
        if (error) {
            *error = qstringToAnsi(QStringLiteral(u"Ungültiger Schlüssel: %1").arg(ansiToQString(keyPath)));
        }
        return false;
    }
    std::optional<RegistryHive> hive = load(root, error);
    if (!hive) {
        return false;
    }
    hive->setString(*path, valueName, text);
    return save(root, *hive, error);
}

RegistryLookup readRegistryString(RegistryRoot root, std::string_view keyPath, std::string_view valueName) {
    RegistryLookup lookup;
    const std::optional<std::vector<std::string>> path = RegistryHive::splitKeyPath(keyPath);
    const std::optional<RegistryHive> hive = path ? load(root, nullptr) : std::nullopt;
    const RegistryHive::Key* key = hive ? hive->findKey(*path) : nullptr;
    if (!key) {
        return lookup;
    }
    lookup.keyFound = true;
    lookup.value = hive->findValue(*key, valueName);
    return lookup;
}

}  // namespace nirq
