// Reads of the game's file tables shared by the kernel's loading code: the
// ROM and RAM ranges of a file, and the segment range that holds a file id.
#pragma once

#include <cstdint>
#include <optional>

#include "velquora/guest.h"
#include "velquora/kernel/file_records.h"
#include "velquora/section_006.h"
#include "zephr/memory.h"

namespace velquora::kernel::files {

using namespace velquora::guest;

// The game's file loader entry: its table entry runs the port's file loader.
inline zephr_func_t* const load_file = func_8000469C_00529C;

inline uint32_t rom_entry(const uint8_t* rdram, uint32_t id) {
    return load_u32(rdram, file_tables::rom_table + 4 * id);
}
inline uint32_t rom_offset(const uint8_t* rdram, uint32_t id) {
    return rom_entry(rdram, id) & file_tables::rom_offset_mask;
}
inline uint32_t rom_end(const uint8_t* rdram, uint32_t id) { return rom_offset(rdram, id + 1); }
inline bool is_compressed(const uint8_t* rdram, uint32_t id) {
    return (rom_entry(rdram, id) & file_tables::rom_compressed_bit) != 0;
}
inline uint32_t ram_size(const uint8_t* rdram, uint32_t id) {
    const uint32_t entry = file_tables::ram_table + file_tables::ram_entry_size * id;
    return load_u32(rdram, entry + file_tables::ram_end) - load_u32(rdram, entry + file_tables::ram_start);
}
// Ids 1 to 624; the test is the game's unsigned id - 1 < 624.
constexpr bool is_file_id(uint32_t id) { return id - file_tables::first_file_id < file_tables::file_count; }
constexpr uint32_t made_even(uint32_t size) { return size + (size & 1); }
constexpr uint32_t aligned_up(uint32_t address, uint32_t alignment) {
    return (address + alignment - 1) & ~(alignment - 1);
}

// The segment number of the first range whose bound is above the id, or none.
inline std::optional<uint16_t> segment_of(const uint8_t* rdram, uint32_t id) {
    for (uint32_t entry = file_tables::segment_ranges;; entry += file_tables::segment_range_size) {
        const uint16_t bound = load_u16(rdram, entry + file_tables::segment_range_bound);
        if (bound == 0) return std::nullopt;
        if (bound > id) return load_u16(rdram, entry + file_tables::segment_range_segment);
    }
}

}  // namespace velquora::kernel::files
