// The count of a section's handlers by family table: every row's address
// taken once (a second time fails the test), the hand-written handlers'
// addresses seeded first, and each table's size against the module's own
// count. Header-only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <set>
#include <span>

#include <gtest/gtest.h>

namespace testbench {

class EventRowCensus {
public:
    template <class HandWritten>
    explicit EventRowCensus(const HandWritten& by_hand) : seen(std::begin(by_hand), std::end(by_hand)) {}
    // Takes every row's address of `table` and gives the table's size.
    template <class Table>
    size_t add(const Table& table) {
        for (const auto& row : table) EXPECT_TRUE(seen.insert(row.address).second) << std::hex << row.address << " twice";
        return std::size(table);
    }
    std::set<uint32_t> seen;
};

struct FamilyTableCount {
    const char* family;
    size_t rows, expected;
};

// Each table's size against its expected count; gives the rows of all the tables.
inline size_t expect_family_table_counts(std::span<const FamilyTableCount> tables) {
    size_t total = 0;
    for (const FamilyTableCount& t : tables) {
        EXPECT_EQ(t.rows, t.expected) << t.family;
        total += t.rows;
    }
    return total;
}
inline size_t expect_family_table_counts(std::initializer_list<FamilyTableCount> tables) {
    return expect_family_table_counts(std::span<const FamilyTableCount>(tables.begin(), tables.size()));
}

}  // namespace testbench
