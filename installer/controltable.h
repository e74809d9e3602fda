#pragma once
// ControlTable: the script's windows and controls by the names the script gave them. 200
// entries, numbered from 1; every control's tag is the number of its entry. The table knows the
// controls only as QObjects, so it needs no window code.
//
// An entry is in use while it has a name and its control exists. A control destroyed with its
// parent form or panel therefore frees its entry: its name acts as missing, and the entry can
// be taken again.

#include <QObject>
#include <QPointer>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace nirq {

enum class KindOfControl : int32_t {
    None = 0,
    Form = 1,
    Button = 2,
    Panel = 3,
    Label = 4,
    CheckBox = 5,
    RadioButton = 6,
    Edit = 7,
    ListBox = 8,
    ProgressBar = 9,
    Image = 10,
    HyperLink = 11,
};

struct TControlEntry {
    std::string ControlName;  // empty: the entry is free
    KindOfControl ControlKind = KindOfControl::None;
    QPointer<QObject> Control;  // of the entry's kind; null once destroyed
    std::string ClickFunction;
    std::string DoubleClickFunction;  // list boxes

    bool inUse() const { return !ControlName.empty() && !Control.isNull(); }
};

class ControlTable {
public:
    static constexpr int32_t kSize = 200;

    // The highest entry number handed out so far; it never decreases.
    int32_t ControlCount() const { return count_; }

    // The first entry from 1 to ControlCount that is not in use, else ControlCount + 1 (and
    // ControlCount grows). 0 when all 200 entries are in use.
    int32_t AllocateControlEntry();

    // Entry `number`, 1 to 200.
    TControlEntry& entry(int32_t number) { return entries_.at(static_cast<std::size_t>(number - 1)); }
    const TControlEntry& entry(int32_t number) const {
        return entries_.at(static_cast<std::size_t>(number - 1));
    }

    // The lowest-numbered entry in use with that name (compared exactly); null if none.
    TControlEntry* first(std::string_view name);
    // Every entry in use with that name, lowest number first.
    std::vector<TControlEntry*> every(std::string_view name);
    // The entry a control's tag names, if it is in use; null otherwise.
    TControlEntry* byTag(int32_t tag);

    // The number of `entry`, which must be one of this table's.
    int32_t numberOf(const TControlEntry& entry) const {
        return static_cast<int32_t>(&entry - entries_.data()) + 1;
    }

private:
    std::array<TControlEntry, kSize> entries_;
    int32_t count_ = 0;
};

}  // namespace nirq
