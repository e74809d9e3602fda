// The control table without windows: plain QObjects stand in for the controls.
#include "installer/controltable.h"

#include <gtest/gtest.h>

#include <memory>

namespace nirq {
namespace {

// Imitates the life of controls: create() fills an entry, clearing its name frees it, and
// resetting an object stands for a control destroyed elsewhere.
class ControlTableTest : public ::testing::Test {
protected:
    // Takes an entry for a new control named `name`, as the creating functions do.
    int32_t create(const std::string& name, KindOfControl kind = KindOfControl::Button) {
        // Entry numbers start at 1, so 0 can mean that the table is full.
        const int32_t n = table_.AllocateControlEntry();
        if (n == 0) {
            return 0;
        }
        // The objects live on the heap, so the pointers held in the table stay valid when this
        // vector grows.
        objects_.push_back(std::make_unique<QObject>());
        TControlEntry& entry = table_.entry(n);
        entry.ControlName = name;
        entry.ControlKind = kind;
        entry.Control = objects_.back().get();
        return n;
    }
    std::vector<int32_t> numbers(const std::vector<TControlEntry*>& entries) const {
        std::vector<int32_t> result;
        for (const TControlEntry* entry : entries) {
            result.push_back(table_.numberOf(*entry));
        }
        return result;
    }

    // Declared before the objects and therefore destroyed after them, so the table still exists
    // while its controls go.
    ControlTable table_;
    std::vector<std::unique_ptr<QObject>> objects_;
};

TEST_F(ControlTableTest, FirstTakesTheLowestEntryOfANameAndEveryTakesAllInOrder) {
    create("a");
    create("b");
    create("a");
    EXPECT_EQ(table_.ControlCount(), 3);
    ASSERT_NE(table_.first("a"), nullptr);
    EXPECT_EQ(table_.numberOf(*table_.first("a")), 1);
    EXPECT_EQ(numbers(table_.every("a")), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(table_.first("A"), nullptr);  // names are compared exactly
    EXPECT_EQ(table_.first(""), nullptr);
    EXPECT_TRUE(table_.every("c").empty());
    EXPECT_EQ(table_.byTag(2), &table_.entry(2));
    EXPECT_EQ(table_.byTag(0), nullptr);
    // Three entries are taken, so 4 is the first number past the end.
    EXPECT_EQ(table_.byTag(4), nullptr);
}

TEST_F(ControlTableTest, AFreedEntryIsTakenAgainAndTheCountNeverShrinks) {
    create("a");
    // The empty name alone marks the entry as free, although its Control pointer is still set.
    table_.entry(1).ControlName.clear();  // what FreeControl does
    EXPECT_EQ(create("b"), 1);
    EXPECT_EQ(table_.ControlCount(), 1);
    create("c");
    create("d");
    table_.entry(2).ControlName.clear();
    // A gap in the middle does not lower the count; the next control fills entry 2, and only then
    // is 4 added at the end.
    EXPECT_EQ(table_.ControlCount(), 3);
    EXPECT_EQ(create("e"), 2);
    EXPECT_EQ(create("f"), 4);
}

// A control destroyed with its parent frees its entry: its name acts as missing.
TEST_F(ControlTableTest, AnEntryWhoseControlIsDestroyedActsAsFree) {
    create("seite", KindOfControl::Panel);
    create("weiter");
    // Index 1 is the control of entry 2. Its name is not cleared here, so the table must notice
    // the destruction by itself.
    objects_[1].reset();
    EXPECT_EQ(table_.first("weiter"), nullptr);
    EXPECT_TRUE(table_.every("weiter").empty());
    EXPECT_EQ(table_.byTag(2), nullptr);
    EXPECT_EQ(create("neu"), 2);
    EXPECT_EQ(table_.numberOf(*table_.first("neu")), 2);
}

TEST_F(ControlTableTest, The201stControlIsRefused) {
    for (int i = 1; i <= ControlTable::kSize; ++i) {
        ASSERT_EQ(create("c" + std::to_string(i)), i);
    }
    // A refusal returns 0 and leaves the count alone; one freed entry is enough for the next
    // request to succeed.
    EXPECT_EQ(table_.AllocateControlEntry(), 0);
    EXPECT_EQ(table_.ControlCount(), ControlTable::kSize);
    table_.entry(150).ControlName.clear();
    EXPECT_EQ(table_.AllocateControlEntry(), 150);
}

}  // namespace
}  // namespace nirq
