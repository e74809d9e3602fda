/*
 * Keeps a scope's variables in the order they were appended and, from a certain number on, an
 * index from name number to position; by either way the first variable of a name is the one found.
 */
#include "script/scope.h"

namespace nirq {

tVariable* tScope::find(std::string_view name) {
    for (tVariable& variable : variables_) {
        if (variable.name == name) {
            return &variable;
        }
    }
    return nullptr;
}

const tVariable* tScope::find(std::string_view name) const {
    return const_cast<tScope*>(this)->find(name);
}

tVariable& tScope::append(tVariable variable) {
    // Built once, when a variable joins kScanned others, and it must take in those already there.
    if (!indexed_ && variables_.size() >= kScanned) {
        indexed_ = true;
        for (std::size_t i = 0; i < variables_.size(); ++i) {
            index(variables_[i], i);
        }
    }
    if (indexed_) {
        // The size before appending is the new variable's position.
        index(variable, variables_.size());
    }
    return variables_.emplace_back(std::move(variable));
}

void tScope::index(const tVariable& variable, std::size_t position) {
    if (variable.nameId >= firstById_.size()) {
        firstById_.resize(variable.nameId + 1, -1);
    }
    // A negative entry means no variable yet; a later duplicate leaves the first position in
    // place.
    if (firstById_[variable.nameId] < 0) {
        firstById_[variable.nameId] = static_cast<int32_t>(position);
    }
}

}  // namespace nirq
