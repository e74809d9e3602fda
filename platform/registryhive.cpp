/*
 * Keeps one registry root as a flat vector of keys with two hash indexes beside it, and turns it
 * into text and back. Parsing takes each line through the unquoting and path splitting helpers
 * into ensureKey and setString, the same calls that build a hive in memory, and serialize writes
 * the vector out in its order. The indexes hold positions in the vectors, not pointers: appending
 * leaves them valid, while a removal shifts positions and must be followed by rebuildIndex. Names
 * are compared upper-cased but stored as they were spelled at creation.
 */
#include "platform/registryhive.h"

#include <QByteArray>
#include <QString>
#include <algorithm>

#include "platform/codepage.h"
#include "platform/textsplit.h"

namespace nirq {
namespace {

// Each character on its own, as the Windows registry compares names: "ß" stays "ß" instead of
// becoming "SS", so "Maße" and "Masse" are two names.
std::string upperName(std::string_view name) {
    QString text = ansiToQString(name);
    for (QChar& c : text) {
        c = c.toUpper();
    }
    // The result stays in UTF-8 because an upper-case letter can lie outside Windows-1252: "ƒ" is
    // in that code page, its capital is not. It serves for comparing and indexing and is not
    // written to the file.
    return text.toUtf8().toStdString();
}

// Every name ends with a backslash, the last one too, so one path is a prefix of another only at a
// key boundary: "SOFTWARE\FIRMA\" does not match "SOFTWARE\FIRMA2\". removeKeyIfEmpty relies on
// this. The root gives an empty string. ensureKey builds the same form step by step, so both have
// to change together.
std::string upperPath(const std::vector<std::string>& path) {
    std::string joined;
    for (const std::string& name : path) {
        joined += upperName(name);
        joined += '\\';
    }
    return joined;
}

// The zero byte keeps number and name apart: without it, value "2" of key 1 and the default value
// "" of key 12 would both be indexed as "12".
std::string valueIndexName(std::size_t keyNumber, std::string_view valueName) {
    return std::to_string(keyNumber) + '\0' + upperName(valueName);
}

// Takes an unsigned char because letters from 0x80 up can be negative as plain char and would then
// count as below 0x20.
bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// The counterpart of unquote. Escaping line breaks keeps each value on one line, which the
// line-by-line parser needs. Bytes from 0x80 up pass unchanged and become UTF-8 in serialize.
std::string quoted(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out = "\"";
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (isControl(c)) {
                    out += "\\x";
                    // High half first: the byte 0x1F is written as \x1F.
                    out.push_back(kHex[c >> 4]);
                    out.push_back(kHex[c & 0xF]);
                } else {
                    out.push_back(ch);
                }
        }
    }
    out += '"';
    return out;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Reads a quoted text starting at line[pos] == '"'; leaves pos after the closing quote.
std::optional<std::string> unquote(std::string_view line, std::size_t& pos) {
    if (pos >= line.size() || line[pos] != '"') {
        return std::nullopt;
    }
    std::string text;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return text;
        }
        if (c != '\\') {
            text.push_back(c);
            continue;
        }
        // A backslash at the very end of the line has nothing to escape, so the text is refused.
        if (++pos >= line.size()) {
            return std::nullopt;
        }
        switch (line[pos]) {
            case '\\':
                text.push_back('\\');
                break;
            case '"':
                text.push_back('"');
                break;
            case 'r':
                text.push_back('\r');
                break;
            case 'n':
                text.push_back('\n');
                break;
            case 't':
                text.push_back('\t');
                break;
            case 'x': {
                // Both digits must lie inside the line: with 10 characters and the x at 7, the
                // digits are at 8 and 9 and fit; with the x at 8 they do not.
                if (pos + 2 >= line.size()) {
                    return std::nullopt;
                }
                const int high = hexDigit(line[pos + 1]);
                const int low = hexDigit(line[pos + 2]);
                if (high < 0 || low < 0) {
                    return std::nullopt;
                }
                // For \x1F this is 1 * 16 + 15 = 31. The position then moves to the second digit,
                // and the loop's own step goes past it.
                text.push_back(static_cast<char>(high * 16 + low));
                pos += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return std::nullopt;  // no closing quote
}

void setError(std::string* error, std::size_t lineNumber, const char16_t* what) {
    if (error) {
        *error = qstringToAnsi(QStringLiteral(u"Zeile %1: %2").arg(lineNumber).arg(QString::fromUtf16(what)));
    }
}

}  // namespace

bool sameRegistryName(std::string_view a, std::string_view b) {
    return upperName(a) == upperName(b);
}

std::optional<std::vector<std::string>> RegistryHive::splitKeyPath(std::string_view keyPath) {
    // Only one leading backslash is dropped. A second one leaves an empty first name, which is
    // refused below.
    if (!keyPath.empty() && keyPath.front() == '\\') {
        keyPath.remove_prefix(1);
    }
    std::vector<std::string> names;
    // The root is an empty list, which callers must keep apart from nullopt, an invalid path.
    if (keyPath.empty()) {
        return names;
    }
    std::size_t start = 0;
    while (true) {
        const std::size_t end = keyPath.find('\\', start);
        const std::string_view name =
            keyPath.substr(start, end == std::string_view::npos ? end : end - start);
        // The depth is checked before the name is added, so 512 names pass and the 513th is
        // refused. A trailing backslash, as in "Software\", produces an empty last name and fails
        // here too. The length counts Windows-1252 bytes.
        if (name.empty() || name.size() > kMaxKeyNameLength || names.size() == kMaxDepth) {
            return std::nullopt;
        }
        for (const char c : name) {
            if (isControl(static_cast<unsigned char>(c))) {
                return std::nullopt;
            }
        }
        names.emplace_back(name);
        if (end == std::string_view::npos) {
            return names;
        }
        start = end + 1;
    }
}

// The first bad line gives up the whole hive, so no caller can get a partly read one and save it
// over the file. Repeated entries are no error: a key heading seen again continues the same key,
// and for a repeated value name the last text counts.
std::optional<RegistryHive> RegistryHive::parse(std::string_view fileText, std::string* error) {
    RegistryHive hive;
    // Unset until the first heading. That differs from an empty path, which the heading "[]" sets
    // and which means the root.
    std::optional<std::vector<std::string>> currentKey;
    std::size_t lineNumber = 0;
    std::string lineText;
    for (const std::string_view utf8Line : textLines(fileText)) {
        ++lineNumber;
        // A line that does not convert exactly would come back changed when the file is
        // written again: the file is damaged, not to be rewritten.
        switch (utf8ToAnsiExactly(utf8Line, lineText)) {
            case Utf8Conversion::Exact:
                break;
            case Utf8Conversion::InvalidUtf8:
                setError(error, lineNumber, u"kein gültiges UTF-8");
                return std::nullopt;
            case Utf8Conversion::NotInWindows1252:
                setError(error, lineNumber, u"Zeichen, die Windows-1252 nicht kennt");
                return std::nullopt;
        }
        // A view into the buffer that the next round overwrites; whatever outlives the round is
        // copied into the hive.
        const std::string_view line = lineText;
        if (line.empty() || line.front() == ';') {
            continue;
        }
        if (line.front() == '[') {
            if (line.back() != ']' || line.size() < 2) {
                setError(error, lineNumber, u"Schlüssel ohne schließende Klammer");
                return std::nullopt;
            }
            currentKey = splitKeyPath(line.substr(1, line.size() - 2));
            if (!currentKey) {
                setError(error, lineNumber, u"ungültiger Schlüsselname");
                return std::nullopt;
            }
            // Creating the key at its heading keeps keys without values when the file is read and
            // written again.
            hive.ensureKey(*currentKey);
            continue;
        }
        if (!currentKey) {
            setError(error, lineNumber, u"Wert außerhalb eines Schlüssels");
            return std::nullopt;
        }
        std::size_t pos = 0;
        const std::optional<std::string> name = unquote(line, pos);
        if (!name || pos >= line.size() || line[pos] != '=') {
            setError(error, lineNumber, u"Zeile ist weder Schlüssel noch Wert");
            return std::nullopt;
        }
        ++pos;
        const std::optional<std::string> value = unquote(line, pos);
        // The closing quote must be the last character; even a blank after it makes the line
        // invalid.
        if (!value || pos != line.size()) {
            setError(error, lineNumber, u"Wert ohne gültigen Text");
            return std::nullopt;
        }
        hive.setString(*currentKey, *name, *value);
    }
    return hive;
}

std::string RegistryHive::serialize() const {
    std::string text;
    for (const Key& key : keys_) {
        if (key.path.empty() && key.values.empty()) {
            continue;  // the root is always there; it needs a line only for its own values
        }
        text += '[';
        for (std::size_t i = 0; i < key.path.size(); ++i) {
            text += (i > 0 ? "\\" : "") + key.path[i];
        }
        text += "]\n";
        for (const Value& value : key.values) {
            text += quoted(value.name) + '=' + quoted(value.text) + '\n';
        }
    }
    // The text is collected in Windows-1252 and converted once here, the reverse of the conversion
    // parse does for each line.
    return ansiToQString(text).toUtf8().toStdString();
}

// The pointer leads into keys_ and holds only until a key is added or removed.
const RegistryHive::Key* RegistryHive::findKey(const std::vector<std::string>& path) const {
    const auto found = keyIndex_.find(upperPath(path));
    return found == keyIndex_.end() ? nullptr : &keys_[found->second];
}

std::optional<std::string> RegistryHive::findValue(const Key& key, std::string_view valueName) const {
    // The key's number comes from its address, so the reference must be to an element of keys_
    // itself; a copy of a key would give a meaningless number.
    const auto keyNumber = static_cast<std::size_t>(&key - keys_.data());
    const auto found = valueIndex_.find(valueIndexName(keyNumber, valueName));
    if (found == valueIndex_.end()) {
        return std::nullopt;
    }
    return key.values[found->second].text;
}

// Walks down from the root, adding what is missing: for Software\Firma it tries "", "SOFTWARE\"
// and "SOFTWARE\FIRMA\". This puts parents before their children. The returned reference holds
// until the next key is added.
RegistryHive::Key& RegistryHive::ensureKey(const std::vector<std::string>& path) {
    std::string upper;
    std::size_t index = 0;
    for (std::size_t depth = 0; depth <= path.size(); ++depth) {
        if (depth > 0) {
            upper += upperName(path[depth - 1]) + '\\';
        }
        // The size before the push is the index the new key will get, so index and vector agree
        // once it is appended.
        const auto [found, inserted] = keyIndex_.try_emplace(upper, keys_.size());
        if (inserted) {
            keys_.push_back(Key{std::vector<std::string>(path.begin(), path.begin() + depth), {}});
        }
        index = found->second;
    }
    return keys_[index];
}

void RegistryHive::setString(const std::vector<std::string>& path, std::string_view valueName,
                             std::string_view text) {
    Key& key = ensureKey(path);
    const std::size_t keyNumber = static_cast<std::size_t>(&key - keys_.data());
    const auto [found, inserted] =
        valueIndex_.try_emplace(valueIndexName(keyNumber, valueName), key.values.size());
    if (inserted) {
        key.values.push_back(Value{std::string(valueName), std::string(text)});
    } else {
        // Only the text changes; the value keeps its place and the spelling of its name.
        key.values[found->second].text = text;
    }
}

bool RegistryHive::empty() const {
    // A key below the root counts even when it has no values. A hive without any keys is empty as
    // well.
    return std::all_of(keys_.begin(), keys_.end(),
                       [](const Key& key) { return key.path.empty() && key.values.empty(); });
}

bool RegistryHive::removeValue(const std::vector<std::string>& path, std::string_view valueName) {
    const Key* key = findKey(path);
    if (key == nullptr) {
        return false;
    }
    // findKey gives a const key; its number leads to the same element for changing, and is also
    // part of the value's index name.
    const auto keyNumber = static_cast<std::size_t>(key - keys_.data());
    const auto found = valueIndex_.find(valueIndexName(keyNumber, valueName));
    if (found == valueIndex_.end()) {
        return false;
    }
    std::vector<Value>& values = keys_[keyNumber].values;
    values.erase(values.begin() + static_cast<std::ptrdiff_t>(found->second));
    // The values behind the erased one have moved down by one place, so their indexed positions
    // are out of date.
    rebuildIndex();
    return true;
}

bool RegistryHive::removeKeyIfEmpty(const std::vector<std::string>& path) {
    if (path.empty() || findKey(path) == nullptr) {
        return false;
    }
    // The prefix also matches the key itself, so its own values block the removal too. All keys
    // are checked before anything is erased, so a refusal leaves the hive unchanged.
    const std::string prefix = upperPath(path);
    const auto below = [&](const Key& key) { return upperPath(key.path).starts_with(prefix); };
    for (const Key& key : keys_) {
        if (below(key) && !key.values.empty()) {
            return false;
        }
    }
    std::erase_if(keys_, below);
    // Later keys have moved up, which changes their numbers and with them the names under which
    // their values are indexed.
    rebuildIndex();
    return true;
}

void RegistryHive::rebuildIndex() {
    keyIndex_.clear();
    valueIndex_.clear();
    for (std::size_t k = 0; k < keys_.size(); ++k) {
        keyIndex_.emplace(upperPath(keys_[k].path), k);
        for (std::size_t v = 0; v < keys_[k].values.size(); ++v) {
            valueIndex_.emplace(valueIndexName(k, keys_[k].values[v].name), v);
        }
    }
}

}  // namespace nirq
