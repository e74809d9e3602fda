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
    return variables_.emplace_back(std::move(variable));
}

}  // namespace nirq
