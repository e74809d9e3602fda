#include "installer/controltable.h"

namespace nirq {

int32_t ControlTable::AllocateControlEntry() {
    for (int32_t n = 1; n <= count_; ++n) {
        if (!entry(n).inUse()) {
            return n;
        }
    }
    if (count_ == kSize) {
        return 0;
    }
    return ++count_;
}

TControlEntry* ControlTable::first(std::string_view name) {
    for (int32_t n = 1; n <= count_; ++n) {
        TControlEntry& candidate = entry(n);
        if (candidate.inUse() && candidate.ControlName == name) {
            return &candidate;
        }
    }
    return nullptr;
}

std::vector<TControlEntry*> ControlTable::every(std::string_view name) {
    std::vector<TControlEntry*> found;
    for (int32_t n = 1; n <= count_; ++n) {
        TControlEntry& candidate = entry(n);
        if (candidate.inUse() && candidate.ControlName == name) {
            found.push_back(&candidate);
        }
    }
    return found;
}

TControlEntry* ControlTable::byTag(int32_t tag) {
    if (tag < 1 || tag > count_) {
        return nullptr;
    }
    TControlEntry& tagged = entry(tag);
    return tagged.inUse() ? &tagged : nullptr;
}

}  // namespace nirq
