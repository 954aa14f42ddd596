// The resource table, the loaded-file list and the resource lists handed to
// the bulk routines, as a memory format. Field offsets and guest addresses
// only; everything lives in guest memory and is read and written through the
// guest-memory helpers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::engine {

// ResourceSlot: 256 slots of 8 bytes. Entries are packed from slot 0; the
// first slot with tag 0 ends them.
namespace resource_slot {
inline constexpr uint32_t table = globals::resource_table;
inline constexpr uint32_t count = 256;
inline constexpr uint32_t size = 8;
inline constexpr uint32_t tag = 0x0;      // u16
inline constexpr uint32_t address = 0x4;  // u32
inline constexpr uint16_t free_tag = 0;
inline constexpr uint16_t end_marker = 0xFFFF;
inline constexpr uint32_t end_marker_address = 0xFFFFFFFF;
inline constexpr uint16_t load_area_tag = 0xFFFE;
inline constexpr uint32_t full = 255;  // a first free slot of 255 counts as a full table
}  // namespace resource_slot

// The word holding the load area (0 when there is none).
inline constexpr uint32_t load_area_pointer = globals::load_area;

// LoadedFileList: a u16 count n, then ids and reference counts side by side;
// entry n holds 0.
namespace loaded_files {
inline constexpr uint32_t count = globals::loaded_file_count;   // u16
inline constexpr uint32_t ids = globals::loaded_file_ids;       // u16 per entry
inline constexpr uint32_t counts = globals::loaded_file_counts; // s16 per entry
inline constexpr uint32_t capacity = 256;
}  // namespace loaded_files

// A resource list: 8-byte entries, the tag in the low half of the first
// word, bit 30 of that word marking the last entry.
namespace resource_list {
inline constexpr uint32_t entry_size = 8;
inline constexpr uint32_t tag_mask = 0xFFFF;
inline constexpr uint32_t last_entry_bit = 0x40000000;
}  // namespace resource_list

}  // namespace velquora::engine
