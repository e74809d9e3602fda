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
    if (indexed_) {
        if (variable.nameId >= firstById_.size()) {
            firstById_.resize(variable.nameId + 1, -1);
        }
        if (firstById_[variable.nameId] < 0) {
            firstById_[variable.nameId] = static_cast<int32_t>(variables_.size());
        }
    }
    return variables_.emplace_back(std::move(variable));
}

}  // namespace nirq
