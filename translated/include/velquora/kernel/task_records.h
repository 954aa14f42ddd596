// The game kernel's task and object records and their globals, as a memory
// format: field offsets and guest addresses only. The records live in guest
// memory and are read and written through the guest-memory helpers; every
// game overlay, the drawing code and the kernel use these same offsets.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::kernel {

// GameTask: one node of the task tree, 180 bytes.
namespace game_task {
inline constexpr uint32_t next = 0x00;           // next sibling; next free record while free
inline constexpr uint32_t prev = 0x04;           // previous sibling, 0 for a first child, task_root for the first top-level task
inline constexpr uint32_t first_child = 0x08;
inline constexpr uint32_t parent = 0x0C;         // 0 for top-level tasks
inline constexpr uint32_t id = 0x10;             // compared as a whole word
inline constexpr uint32_t priority = 0x14;       // siblings in descending unsigned order
inline constexpr uint32_t pre_handler = 0x18;
inline constexpr uint32_t state_handler = 0x1C;
inline constexpr uint32_t post_handler = 0x20;
inline constexpr uint32_t first_object = 0x24;   // head of the task's object list
inline constexpr uint32_t flags = 0x28;          // u16; bit 0 pausable
inline constexpr uint32_t work = 0x2C;           // handler-private area
inline constexpr uint32_t work_size = 0x88;
inline constexpr uint32_t size = 0xB4;
inline constexpr uint16_t flag_pausable = 0x0001;
}  // namespace game_task

// TaskDescriptor: 20 bytes of game data.
namespace task_descriptor {
inline constexpr uint32_t id = 0x00;
inline constexpr uint32_t priority = 0x04;
inline constexpr uint32_t pre_handler = 0x08;
inline constexpr uint32_t state_handler = 0x0C;
inline constexpr uint32_t post_handler = 0x10;
inline constexpr uint32_t size = 0x14;
}  // namespace task_descriptor

// A handler word with this bit set is skipped like 0.
inline constexpr uint32_t handler_disabled_bit = 0x00800000;

// GameObject: one node of the object tree, 52 bytes.
namespace game_object {
inline constexpr uint32_t next = 0x00;           // next sibling; next free record while free
inline constexpr uint32_t prev = 0x04;           // 0 for a first child, object_root for the first top-level object
inline constexpr uint32_t first_child = 0x08;
inline constexpr uint32_t parent = 0x0C;         // 0 for top-level objects
inline constexpr uint32_t task_next = 0x10;      // the owning task's list, in creation order
inline constexpr uint32_t task_prev = 0x14;
inline constexpr uint32_t task = 0x18;           // owning task
inline constexpr uint32_t draw_word = 0x1C;      // the drawing code's word
inline constexpr uint32_t id = 0x20;             // u16
inline constexpr uint32_t visible = 0x22;        // u8
inline constexpr uint32_t key = 0x24;            // siblings in descending unsigned order
inline constexpr uint32_t pass_mask = 0x28;      // u16
inline constexpr uint32_t kind = 0x2A;           // u16, 1 to 13
inline constexpr uint32_t large_record = 0x2C;   // 184-byte kind record or 0
inline constexpr uint32_t small_record = 0x30;   // 80-byte kind record (kinds 12 and 13) or 0
inline constexpr uint32_t size = 0x34;
}  // namespace game_object

// ObjectDescriptor: 16 bytes of game data.
namespace object_descriptor {
inline constexpr uint32_t id = 0x00;         // u32; the object keeps its low 16 bits
inline constexpr uint32_t key = 0x04;
inline constexpr uint32_t pass_mask = 0x08;  // u16
inline constexpr uint32_t kind = 0x0A;       // u16
inline constexpr uint32_t kind_data = 0x0C;  // handed to the kind's set-up routine
inline constexpr uint32_t size = 0x10;
}  // namespace object_descriptor

// Kind records: two pools with one in-use byte per record (0 free, 1 taken).
inline constexpr uint32_t large_kind_record_size = 184;
inline constexpr uint32_t small_kind_record_size = 80;
inline constexpr uint16_t first_small_record_kind = 12;
inline constexpr uint16_t last_small_record_kind = 13;
inline constexpr uint16_t last_kind_with_setup = 13;

// Frame pool blocks.
inline constexpr uint32_t frame_matrix_size = 64;
inline constexpr uint32_t frame_block16_size = 16;

// Fixed stacks and arrays of the walks and searches: 100 words each.
inline constexpr uint32_t fixed_array_entries = 100;

// Globals. TaskSystemState is the block at 0x800892B0 that the game clears
// at start-up; the names below give its fields by address.
namespace task_globals {
inline constexpr uint32_t task_system_marker = globals::task_system_marker;
inline constexpr uint32_t task_system_marker_value = 0x43781902;
inline constexpr uint32_t task_capacity_word = globals::task_capacity_word;  // u16

inline constexpr uint32_t task_system_state = globals::task_system_state;
inline constexpr uint32_t frame_matrix_pool_0 = globals::frame_matrix_pool_0;    // frame block 0's matrix pool
inline constexpr uint32_t frame_matrix_pool_1 = globals::frame_matrix_pool_1;    // state + 0x88, frame block 1's
inline constexpr uint32_t frame_matrix_count = globals::frame_matrix_count;     // u16, state + 0x90
inline constexpr uint32_t task_free_list = globals::task_free_list;         // state + 0xAC
inline constexpr uint32_t object_free_list = globals::object_free_list;       // state + 0xB0
inline constexpr uint32_t large_record_count = globals::large_record_count;     // u16, state + 0xB4
inline constexpr uint32_t small_record_count = globals::small_record_count;     // u16, state + 0xB6
inline constexpr uint32_t large_record_pool = globals::large_record_pool;      // state + 0xB8
inline constexpr uint32_t small_record_pool = globals::small_record_pool;      // state + 0xBC
inline constexpr uint32_t large_record_in_use = globals::large_record_in_use;    // state + 0xC0
inline constexpr uint32_t small_record_in_use = globals::small_record_in_use;    // state + 0xC4
inline constexpr uint32_t task_root = globals::task_root;              // state + 0xC8, a GameTask-shaped sentinel
inline constexpr uint32_t object_root = globals::object_root;            // state + 0x17C, a GameObject-shaped sentinel
inline constexpr uint32_t task_walk_stop = globals::task_walk_stop;         // u8, state + 0x1BC

inline constexpr uint32_t pause_word = globals::pause_word;
inline constexpr uint32_t frame_block16_pointer = globals::frame_block16_pointer;
inline constexpr uint32_t frame_block16_limit = globals::frame_block16_limit;
inline constexpr uint32_t frame_matrix_pointer = globals::frame_matrix_pointer;
inline constexpr uint32_t frame_matrix_limit = globals::frame_matrix_limit;
inline constexpr uint32_t task_walk_next = globals::task_walk_next;
inline constexpr uint32_t task_walk_current = globals::task_walk_current;
inline constexpr uint32_t task_walk_stack = globals::task_walk_stack;        // 100 words, shared with the object draw walk
inline constexpr uint32_t task_search_stack = globals::task_search_stack;      // 100 words
inline constexpr uint32_t object_search_stack = globals::object_search_stack;    // 100 words
inline constexpr uint32_t task_object_array = globals::task_object_array;      // 100 words
}  // namespace task_globals

}  // namespace velquora::kernel
