// Appending commands to the frame's display list, for every builder of the
// drawing code. A command is two words at gfx_write_pointer, which then moves
// on by 8. The list is the current frame record's 0x10000 bytes, less the 16
// bytes the kernel appends when it submits the list: a builder that would
// write past that ends the program with a message instead of overwriting the
// frame record's pools.
#pragma once

#include <cstdint>

#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/scheduler_records.h"

namespace velquora::drawing {

// Ends the program: the list is full, or the write pointer lies outside it.
[[noreturn]] void display_list_overflow(uint32_t write_pointer, uint32_t list_start);

// The first byte of the current frame record's display list: the record the
// kernel's frame block is taken from (TaskSystemState + 0x9C).
inline uint32_t current_list_start(const uint8_t* rdram) {
    const uint32_t index = guest::load_u16(rdram, task_system::at(task_system::frame_index)) & 1u;
    return kernel::frame_block::address(index);
}

inline void emit(uint8_t* rdram, uint32_t word0, uint32_t word1) {
    const uint32_t at = guest::load_u32(rdram, globals::gfx_write_pointer);
    const uint32_t start = current_list_start(rdram);
    if (at < start || at - start > display_list_capacity - kernel_list_tail - command_size) [[unlikely]]
        display_list_overflow(at, start);
    guest::store_u32(rdram, at, word0);
    guest::store_u32(rdram, at + 4, word1);
    guest::store_u32(rdram, globals::gfx_write_pointer, at + command_size);
}

// Appends commands, two words each, to a display list of its own (a heap
// block or a buffer that a builder writes once, outside the frame's list).
class ListWriter {
public:
    ListWriter(uint8_t* rdram, uint32_t at) : rdram_(rdram), at_(at) {}
    void put(uint32_t word0, uint32_t word1) {
        guest::store_u32(rdram_, at_, word0);
        guest::store_u32(rdram_, at_ + 4, word1);
        at_ += command_size;
    }

private:
    uint8_t* rdram_;
    uint32_t at_;
};

}  // namespace velquora::drawing
