// The game's save file on the controller pak: a 256-byte header page that
// lists four slots, then four 3328-byte slot images. A slot image holds the
// packed player record, the game flags, the saved placements and a block of
// game_state fields. Every multi-byte value is big-endian, the guest's own
// order. Offsets and sizes only; the pages and images are guest buffers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11::save_file {

inline constexpr uint32_t size = 0x3500;
inline constexpr uint32_t slot_count = 4;
inline constexpr uint16_t status_rejected = 14;  // a page or image that is not the game's own, or damaged
inline constexpr uint16_t status_no_used_entry = 253;  // the header was read cleanly and lists no save

// The header page.
namespace header {
inline constexpr uint32_t size = 256;
inline constexpr uint32_t signature = 0;
inline constexpr uint32_t signature_size = 13;
inline constexpr uint32_t entries = 16;
inline constexpr uint32_t entries_size = 32;
inline constexpr uint32_t checksum = 255;
inline constexpr uint32_t blank_signature = globals::blank_header_signature;
inline constexpr uint32_t checked_signature = globals::checked_header_signature;
inline constexpr uint32_t written_signature = globals::header_signature;
inline constexpr uint32_t entry(uint32_t i) { return entries + 8 * i; }
}  // namespace header

// SaveEntry: 8 bytes, the same in the header page and in a listing.
namespace save_entry {
inline constexpr uint32_t size = 8;
inline constexpr uint32_t used = 0;        // u8
inline constexpr uint32_t marker = 1;      // u8, 1
inline constexpr uint32_t area_code = 2;   // u8
inline constexpr uint32_t area_byte = 3;   // u8
inline constexpr uint32_t play_clock = 4;  // u16
inline constexpr uint32_t placement = 6;   // u8
inline constexpr uint32_t difficulty = 7;  // u8
}  // namespace save_entry

// A slot image.
namespace slot_image {
inline constexpr uint32_t size = 3328;
inline constexpr uint32_t player_record = 0;
inline constexpr uint32_t player_record_size = 768;
inline constexpr uint32_t game_flags = 768;
inline constexpr uint32_t game_flags_size = 100;
inline constexpr uint32_t placements = 868;
inline constexpr uint32_t state_block = 1380;  // after the 512 bytes of placements
inline constexpr uint32_t checksum = 3327;
inline constexpr uint32_t file_offset(uint32_t slot) { return header::size + size * slot; }
}  // namespace slot_image

// The packed player record: one side's progress records, 488 bytes.
namespace packed {
inline constexpr uint32_t size = 488;
inline constexpr uint32_t side_record = 0;
inline constexpr uint32_t entry6 = 158;   // 86 x 3 bytes
inline constexpr uint32_t items = 416;    // 45 count bytes
inline constexpr uint32_t entry7 = 461;   // 21 bytes
inline constexpr uint32_t roster = 482;   // 6 bytes: roster bits and flag byte
inline constexpr uint32_t roster_size = 6;
}  // namespace packed

// The game_state block of a slot image: 29 bytes, offsets from its start.
namespace state_block {
inline constexpr uint32_t size = 29;
inline constexpr uint32_t variant_bits = 0;      // u16
inline constexpr uint32_t area_id = 2;           // u16
inline constexpr uint32_t first_scene_mask = 4;  // u16
inline constexpr uint32_t sound_ids = 6;         // u16 x4
inline constexpr uint32_t state_byte_16 = 14;    // u16, zero-extended byte
inline constexpr uint32_t option_18 = 16;        // u16, sign-extended byte
inline constexpr uint32_t placement_id = 18;     // u16
inline constexpr uint32_t option_19 = 20;        // u8
inline constexpr uint32_t option_17 = 21;        // u8
inline constexpr uint32_t status_panel = 22;     // u8
inline constexpr uint32_t play_clock = 23;       // u16, unaligned, high byte first
inline constexpr uint32_t option_1a = 25;        // u8
inline constexpr uint32_t option_1b = 26;        // u8
inline constexpr uint32_t option_1c = 27;        // u8
inline constexpr uint32_t difficulty = 28;       // u8
}  // namespace state_block

// PakListing: the menus' copy of a pak's header entries (the four SaveEntry
// records from +4); the routines take the address of the first entry.
namespace pak_listing {
inline constexpr uint32_t entries = 4;
inline constexpr uint32_t pak_1_entries = globals::device1_directory;
inline constexpr uint32_t pak_2_entries = globals::device2_directory;
inline constexpr uint32_t copy_source_entries = globals::copy_source_entries;
inline constexpr uint32_t copy_target_entries = globals::copy_target_entries;
}  // namespace pak_listing

// The menus' choice: the pak number, the entry and its row in the listing window.
namespace choice {
inline constexpr uint32_t pak = globals::chosen_device;     // u8: 1 or 2
inline constexpr uint32_t entry = globals::chosen_slot;     // u8: 0..3
inline constexpr uint32_t row = globals::cursor_row_0;      // u8: 0 or 1
}  // namespace choice

}  // namespace velquora::section11::save_file
