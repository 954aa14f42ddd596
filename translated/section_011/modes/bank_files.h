// The two resource files of a bank: bank_table[bank] -> bank record, whose
// first word points to the pair of u16 file ids (0 = none).
#pragma once

#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"

namespace velquora::section11 {

struct BankFiles {
    uint16_t first = 0;
    uint16_t second = 0;
};

// A bank without a record or without a pair reads as two empty ids.
inline BankFiles bank_files(const uint8_t* rdram, uint32_t bank) {
    const uint32_t record = guest::load_u32(rdram, globals::bank_table + 4 * bank);
    if (guest::missing(record)) return {};
    const uint32_t pair = guest::load_u32(rdram, record + bank_record::resource_ids);
    if (guest::missing(pair)) return {};
    return {guest::load_u16(rdram, pair), guest::load_u16(rdram, pair + 2)};
}

}  // namespace velquora::section11
