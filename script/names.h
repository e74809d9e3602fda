#pragma once
// Interned names: every variable name, and every name a program text looks up, gets a number
// once, so that a lookup compares numbers instead of texts. Equal texts get equal numbers,
// byte for byte; the texts stay where they are until the table is cleared.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

namespace nirq {

struct InternedName {
    uint32_t id = 0;
    std::string_view text;
};

class NameTable {
public:
    // The number of `text`, given it the first time.
    InternedName intern(std::string_view text) {
        const auto found = ids_.find(text);
        if (found != ids_.end()) {
            return {found->second, found->first};
        }
        const auto [inserted, _] = ids_.emplace(std::string(text), static_cast<uint32_t>(ids_.size()));
        return {inserted->second, inserted->first};
    }
    // The number of `text` when it has one; no variable can have a name that has none.
    const uint32_t* find(std::string_view text) const {
        const auto found = ids_.find(text);
        return found == ids_.end() ? nullptr : &found->second;
    }
    std::size_t size() const { return ids_.size(); }
    // Forgets every name; numbers and texts handed out before are no longer valid.
    void clear() { ids_.clear(); }

private:
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
    };
    // Keys of a node-based map keep their place when it grows.
    std::unordered_map<std::string, uint32_t, Hash, std::equal_to<>> ids_;
};

}  // namespace nirq
