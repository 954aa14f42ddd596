// The records an actor's model is built and moved with: the model builder's
// work buffers (a set-up record and an object descriptor per part, the part
// tree header, the part flag bytes), the reference-point table of the
// environment collision, and the frame records and kind-record fields of a
// bank animation. Offsets and addresses only; the records live in guest memory.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::section11 {

// part_setup_records: one 64-byte record per part, 32 of them.
namespace part_setup {
inline constexpr uint32_t table = globals::part_setup_records;
inline constexpr uint32_t size = 64;
inline constexpr uint32_t count = 32;
inline constexpr uint32_t offset = 0x00;           // f32 x3: from the parent
inline constexpr uint32_t rotation = 0x0C;         // s16 x3
inline constexpr uint32_t word = 0x14;             // u32: the set-up word
inline constexpr uint32_t resource = 0x18;         // u16: the display list's resource id
inline constexpr uint32_t display_list = 0x1C;     // u32
inline constexpr uint32_t second_resource = 0x20;  // u16
inline constexpr uint32_t values = 0x24;           // 3 words: the part values
inline constexpr uint32_t scale = 0x30;            // f32 x3
inline constexpr uint32_t track = 0x3C;            // u8: i - 1, 255 for the root
inline constexpr uint32_t track_byte = 0x3D;       // u8
inline constexpr uint32_t root_word = 0x10008, empty_word = 0x50008, flagged_word = 0x40013, plain_word = 0x40015;

inline constexpr uint32_t record_address(uint32_t part) { return table + size * part; }
}  // namespace part_setup

// part_object_descriptors: one 16-byte object descriptor per part.
namespace part_descriptor {
inline constexpr uint32_t table = globals::part_object_descriptors;
inline constexpr uint32_t size = 16;
inline constexpr uint32_t id = 0x0;          // u32, 0
inline constexpr uint32_t sort_key = 0x4;    // u32
inline constexpr uint32_t halfword = 0x8;    // u16: the caller's descriptor halfword
inline constexpr uint32_t kind = 0xA;        // u16: the model-part kind
inline constexpr uint32_t setup = 0xC;       // u32: the part's set-up record
inline constexpr uint32_t sort_key_value = 0x80000900;
inline constexpr uint16_t part_kind = 6;

inline constexpr uint32_t record_address(uint32_t part) { return table + size * part; }
}  // namespace part_descriptor

// part_tree_header: {u16 parent, u16, u32 descriptor} per part; entry 0's u16 holds the count.
// There is room for 32 entries before the part flag bytes.
namespace part_tree {
inline constexpr uint32_t header = globals::part_tree_header;
inline constexpr uint32_t entry_size = 8;
inline constexpr uint32_t parent = 0x0;      // u16
inline constexpr uint32_t descriptor = 0x4;  // u32
inline constexpr uint32_t room = 32;
}  // namespace part_tree

// part_flag_bytes: one byte per part index; nonzero selects the flagged set-up word.
namespace part_flags {
inline constexpr uint32_t bytes = globals::part_flag_bytes;
inline constexpr uint32_t count = 32;
}  // namespace part_flags

// The reference-point table: {u16 mask bit, u16 point index}, ended by mask 0.
namespace point_table {
inline constexpr uint32_t address = 0x80176020;
inline constexpr uint32_t record_size = 4;
inline constexpr uint32_t mask = 0x0;   // u16: the kind of point
inline constexpr uint32_t index = 0x2;  // u16: its slot 0..15 in the point arrays
}  // namespace point_table

// A bank animation: 8-byte frame records, and its state in the object's kind record.
namespace animation_frame {
inline constexpr uint32_t size = 8;
inline constexpr uint32_t model_data = 0x0;  // u32: segmented address
inline constexpr uint32_t duration = 0x4;    // u8: ticks; 0 end, 255 back to frame 0
}  // namespace animation_frame

namespace animation_state {
inline constexpr uint32_t bank_number = 0x38;  // u16; above 0x1000 an animation without data
inline constexpr uint32_t running = 0x3A;      // u8: entry + 1, 0 idle
inline constexpr uint32_t frame = 0x3B;        // u8
inline constexpr uint32_t ticks = 0x3C;        // u8
inline constexpr uint32_t factor = 0x3D;       // u8: time factor x 10
inline constexpr uint32_t flags = 0x3E;        // u16
inline constexpr uint32_t model = 0x40;        // u32
inline constexpr uint16_t loop = 0x1, ended = 0x2, hide_at_end = 0x4;
inline constexpr uint16_t without_data = 0x1000;
}  // namespace animation_state

}  // namespace velquora::section11
