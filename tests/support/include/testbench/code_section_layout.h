// Checks of a section record's layout in the game table.
#pragma once

#include <cstdint>

#include <gtest/gtest.h>

#include "zephr/section_table.h"

namespace testbench {

// Checks that the record's functions from index `first` on lie end to end
// from offset `start`; gives the offset just past the last of them.
inline uint32_t expect_functions_end_to_end(const ::CodeSection& record, uint64_t first = 0, uint32_t start = 0) {
    uint32_t next = start;
    for (uint64_t i = first; i < record.num_functions; ++i) {
        EXPECT_EQ(record.functions[i].offset, next) << i;
        next = record.functions[i].offset + record.functions[i].rom_size;
    }
    return next;
}

}  // namespace testbench
