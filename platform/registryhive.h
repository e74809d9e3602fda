#pragma once
// One root of the emulated registry in memory, and its text file.
//
// File format (UTF-8, lines end in \n; texts are Windows-1252 bytes converted to UTF-8):
//   ; comment
//   [Software\Firma\Produkt]          a key: its names from the root down, joined with "\"
//   "Pfad"="C:\\Programme\\Produkt"   a string value of the key above; "" names the default value
// Inside the quotes, \\ \" \r \n \t and \xHH stand for their characters.
// Key and value names compare without regard to letter case, as the Windows registry does; a
// key keeps the spelling it was created with.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nirq {

// Whether two key or value names are the same name to the registry (letter case aside).
bool sameRegistryName(std::string_view a, std::string_view b);

class RegistryHive {
public:
    struct Value {
        std::string name;
        std::string text;
    };
    struct Key {
        std::vector<std::string> path;  // key names from the root down
        std::vector<Value> values;
    };

    // The limits of the Windows registry, which also bound the work on a damaged file.
    static constexpr std::size_t kMaxKeyNameLength = 255;
    static constexpr std::size_t kMaxDepth = 512;

    // Splits "Software\Firma" (a leading "\" is allowed) into key names. Returns nullopt for
    // a path with an empty name inside, a name with control characters or beyond the limits.
    static std::optional<std::vector<std::string>> splitKeyPath(std::string_view keyPath);

    // Parses a file's text. On a damaged file returns nullopt and sets `error` (line and what).
    static std::optional<RegistryHive> parse(std::string_view fileText, std::string* error = nullptr);
    std::string serialize() const;

    const Key* findKey(const std::vector<std::string>& path) const;
    // The text of the value `valueName` of `key` (a key of this hive).
    std::optional<std::string> findValue(const Key& key, std::string_view valueName) const;
    // Creates the key and every missing key above it, then sets the value.
    void setString(const std::vector<std::string>& path, std::string_view valueName, std::string_view text);
    // Removes the value; false when there was none.
    bool removeValue(const std::vector<std::string>& path, std::string_view valueName);
    // Removes the key with the keys below it when none of them holds a value; never the root.
    // False when the key is missing, is the root, or something below it holds a value.
    bool removeKeyIfEmpty(const std::vector<std::string>& path);
    const std::vector<Key>& keys() const { return keys_; }
    // No key below the root and no value at all.
    bool empty() const;

private:
    Key& ensureKey(const std::vector<std::string>& path);
    void rebuildIndex();

    std::vector<Key> keys_;  // every key, parents before their children
    // Upper-cased key path -> index into keys_; key index and upper-cased value name -> index
    // into that key's values. They keep lookups fast on files with many keys or values.
    std::unordered_map<std::string, std::size_t> keyIndex_;
    std::unordered_map<std::string, std::size_t> valueIndex_;
};

}  // namespace nirq
