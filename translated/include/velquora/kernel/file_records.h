// The game kernel's file records and their globals, as a memory format: the
// file tables, the load destinations, the load requests, resource items and
// file groups, and the words of the stepped file loads. Field offsets and
// guest addresses only; everything lives in guest memory and is read and
// written through the guest-memory helpers.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::kernel {

// The game's 624 ROM files, ids 1 to 624.
namespace file_tables {
inline constexpr uint32_t rom_table = globals::rom_table;      // u32 per id: ROM offset; entry id + 1 ends file id
inline constexpr uint32_t rom_compressed_bit = 0x80000000;
inline constexpr uint32_t rom_offset_mask = 0x7FFFFFFF;
inline constexpr uint32_t ram_table = globals::ram_table;      // 8 bytes per id: start, end (exclusive)
inline constexpr uint32_t ram_entry_size = 8;
inline constexpr uint32_t ram_start = 0x0;
inline constexpr uint32_t ram_end = 0x4;
inline constexpr uint32_t first_file_id = 1;
inline constexpr uint32_t file_count = 624;
// {u16 exclusive upper bound of ids, u16 segment number}, ascending, ended by bound 0.
inline constexpr uint32_t segment_ranges = globals::segment_ranges;
inline constexpr uint32_t segment_range_size = 4;
inline constexpr uint32_t segment_range_bound = 0x0;
inline constexpr uint32_t segment_range_segment = 0x2;
inline constexpr uint8_t no_segment = 0xFF;
inline constexpr uint32_t loading_flag = globals::loading_flag;   // u8: 1 while a cartridge transfer is in flight
}  // namespace file_tables

// Where files are loaded to.
namespace load_destinations {
inline constexpr uint32_t load_area = globals::load_area;      // word: the load area, 0 when there is none
inline constexpr uint32_t load_cursor = globals::load_cursor;    // word: advances past each file loaded at it
inline constexpr uint32_t alignment = 8;
}  // namespace load_destinations

// Load requests: lists of 8-byte entries queued in eight slots.
namespace load_requests {
inline constexpr uint32_t slots = globals::slots;          // eight words: queued list addresses
inline constexpr uint32_t slot_count = 8;
inline constexpr uint32_t next_slot = globals::next_slot;      // u8: the next free slot
inline constexpr uint32_t entry_size = 8;
inline constexpr uint32_t entry_file = 0x0;            // bits 0..27 file id (0..15 the tag), bit 30 last
inline constexpr uint32_t entry_destination = 0x4;     // 0 heap, 0xFFFFFFFF load area, else that address
inline constexpr uint32_t file_id_mask = 0x0FFFFFFF;
inline constexpr uint32_t last_entry_bit = 0x40000000;
inline constexpr uint32_t to_heap = 0;
inline constexpr uint32_t to_load_area = 0xFFFFFFFF;
}  // namespace load_requests

// Item references: file ids, packed items, and beyond them no item.
namespace resource_items {
inline constexpr uint32_t first_packed_reference = 0x8000;
inline constexpr uint32_t first_non_item = 0x8B8A;
// {u16 first reference of the range, u16 file id of the pack file}, ascending, ended by first 0.
inline constexpr uint32_t pack_ranges = globals::pack_ranges;
inline constexpr uint32_t pack_range_size = 4;
inline constexpr uint32_t pack_range_first = 0x0;
inline constexpr uint32_t pack_range_file = 0x2;
inline constexpr uint32_t item_offsets = globals::item_offsets;   // u32 per packed item; low 24 bits its offset
inline constexpr uint32_t item_offset_mask = 0x00FFFFFF;
// Scratch buffers of load_resource_item.
inline constexpr uint32_t heap_scratch_size = 0x2000;
inline constexpr uint32_t frame_buffers = globals::low_frame_buffers;
inline constexpr uint32_t frame_buffer_stride = 0x25800;
inline constexpr uint32_t frame_buffer_size = 0x25800;            // 320 x 240, 16-bit
inline constexpr uint32_t expansion_frame_buffers = globals::expansion_frame_buffers;
inline constexpr uint32_t expansion_frame_buffer_stride = 0x100000;
inline constexpr uint32_t expansion_frame_buffer_size = 0x96000;  // 640 x 480, 16-bit
inline constexpr uint32_t frame_buffer_index = globals::frame_buffer_index;       // u16, TaskSystemState + 0xA0
inline constexpr uint32_t draw_control = globals::draw_control;             // u16, TaskSystemState + 0xA4
inline constexpr uint16_t draw_control_buffer_borrowed = 1;
inline constexpr uint32_t pic_header_record_size = 0x2C;
inline constexpr uint32_t pic_converted_size = 0x0C;             // word of the header record
}  // namespace resource_items

// File groups: per file id the address of a list of {u32 item reference,
// u32 segmented address} pairs, ended by reference 0 whose second word is the
// segmented end of the group's data.
namespace file_groups {
inline constexpr uint32_t group_lists = globals::group_lists;
inline constexpr uint32_t pair_size = 8;
inline constexpr uint32_t pair_reference = 0x0;
inline constexpr uint32_t pair_address = 0x4;
inline constexpr uint32_t segment_shift = 24;             // the segment number is the top byte
inline constexpr uint32_t segment_offset_mask = 0x00FFFFFF;
inline constexpr uint32_t in_progress = globals::file_groups_in_progress;    // u8: a budgeted group is under way
inline constexpr uint32_t next_pair = globals::next_pair;      // word: the pair the next budgeted call starts at
}  // namespace file_groups

// The loading budget shared by the stepped file load and the budgeted group.
namespace load_budget {
inline constexpr uint32_t budget = globals::budget;         // bytes per step
inline constexpr uint32_t used = globals::used;           // spent by the file load of the current step
inline constexpr uint32_t frame_amount = globals::frame_load_amount;   // what completed groups placed in this frame
}  // namespace load_budget

// State of load_file_step and its wrappers.
namespace stepped_load {
inline constexpr uint32_t in_progress = globals::stepped_load_in_progress;    // u8
inline constexpr uint32_t next_rom = globals::next_rom;
inline constexpr uint32_t next_destination = globals::next_destination;
inline constexpr uint32_t still_to_read = globals::still_to_read;  // s32
inline constexpr uint32_t destination = globals::destination;    // chosen on the first step; 0 when none
}  // namespace stepped_load

// State of decompress_step and its input stream.
namespace stepped_decode {
inline constexpr uint32_t input_pointer = globals::input_pointer;
inline constexpr uint32_t copy_source = globals::copy_source;
inline constexpr uint32_t block_end = globals::block_end;
inline constexpr uint32_t code = globals::code;           // u8
inline constexpr uint32_t run_byte = globals::run_byte;       // u8
inline constexpr uint32_t count = globals::count;          // u16
inline constexpr uint32_t offset = globals::offset;         // u16
inline constexpr uint32_t header = globals::header;
inline constexpr uint32_t resume = globals::resume;         // u8: the last call stopped inside a block
inline constexpr uint32_t step_start = globals::step_start;
inline constexpr uint32_t output_pointer = globals::output_pointer;
inline constexpr uint32_t block_alignment = 16;
// The stream, laid out as the one-shot decoder's own.
inline constexpr uint32_t chunk_rom = globals::stepped_decode_chunk_rom;
inline constexpr uint32_t position = globals::stepped_decode_position;
inline constexpr uint32_t not_yet_read = globals::stepped_decode_not_yet_read;   // s32
inline constexpr uint32_t left_to_decode = globals::stepped_decode_left_to_decode; // s32, minus one
inline constexpr uint32_t left_in_buffer = globals::stepped_decode_left_in_buffer; // s32
inline constexpr uint32_t buffer = globals::stepped_decode_buffer;
inline constexpr uint32_t buffer_size = 0x2000;
}  // namespace stepped_decode

}  // namespace velquora::kernel
