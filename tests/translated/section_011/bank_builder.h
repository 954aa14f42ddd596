// A bank of the bank table for tests: bank_table[bank] -> a record at
// `records` + 0x10 * bank whose first word points to its two u16 file ids.
#pragma once

#include <cstdint>

#include "testbench/guest_memory.h"

namespace section11_test {

inline constexpr uint32_t bank_table = 0x80171CEC;

inline void write_bank(testbench::GuestMemory& mem, uint32_t records, uint32_t bank, uint16_t first, uint16_t second) {
    const uint32_t record = records + 0x10 * bank, pair = record + 8;
    mem.write_u32(bank_table + 4 * bank, record);
    mem.write_u32(record, pair);
    mem.write_u16(pair, first);
    mem.write_u16(pair + 2, second);
}

}  // namespace section11_test
