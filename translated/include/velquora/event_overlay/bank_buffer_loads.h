// Bank loads and buffer loads in one step: load_bank_resources(bank, record)
// for each bank in order, each followed by count_bank_record(); then for each
// buffer its size stored into the word +4 of its record and
// load_bank_resource_into_buffer(bank, record), followed by
// next_effect_slot_ok() only when that load answers non-zero (the resource
// was loaded now). Results are not otherwise read. N; a 24-byte frame, ra at
// +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct CountedBank {
    uint32_t bank;
    uint32_t record;  // guest address of the bank record
    bool in_event_module = false;  // formed from section 285's entry (a record in its data), not a fixed address
};
struct BufferLoad {
    uint32_t bank;
    uint32_t record;  // guest address of the buffer record {file, size, block}
    uint32_t size;
    bool in_event_module = false;  // as CountedBank's
};

inline constexpr uint32_t max_counted_banks = 8, max_buffer_loads = 4;

struct BankBufferLoadsRow {
    uint32_t address;
    CountedBank banks[max_counted_banks];
    uint32_t bank_count;
    BufferLoad buffers[max_buffer_loads];
    uint32_t buffer_count;
    int32_t n;
};

void bank_buffer_loads(uint8_t* rdram, zephr_context* ctx, const BankBufferLoadsRow& row);

}  // namespace velquora::event_overlay
