// The game heap for tests of code that allocates from it: set up through the
// game's own heap_init, and its block list read back from guest memory.
// Header-only, for test programs that link the game code.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/section_006.h"

namespace testbench {

// The heap descriptor's guest address and the block header's fields.
inline constexpr uint32_t game_heap_descriptor = 0x80091BC0;

struct HeapBlock {
    uint32_t start;
    uint32_t size;
    bool operator==(const HeapBlock&) const = default;
};

// The block a request of n bytes takes: n plus the 16-byte header, rounded up to 8.
constexpr uint32_t heap_block_size(int32_t n) { return (static_cast<uint32_t>(n) + 23) & ~7u; }
inline std::vector<uint32_t> heap_block_sizes_for(std::initializer_list<int32_t> requests) {
    std::vector<uint32_t> sizes;
    for (int32_t n : requests) sizes.push_back(heap_block_size(n));
    return sizes;
}

// heap_init(base, size) through the section table.
inline void init_game_heap(uint8_t* rdram, zephr_context* ctx, uint32_t base, uint32_t size) {
    call_guest(rdram, ctx, velquora::section_6::heap_init_address, {base, size});
}

// The allocated blocks between the sentinels, bottom to top.
inline std::vector<HeapBlock> game_heap_blocks(const GuestMemory& mem) {
    std::vector<HeapBlock> blocks;
    const uint32_t tail = mem.u32(game_heap_descriptor + 0xC);
    for (uint32_t h = mem.u32(mem.u32(game_heap_descriptor + 0x8) + 0xC); h != 0 && h != tail && blocks.size() < 100000;
         h = mem.u32(h + 0xC))
        blocks.push_back({mem.u32(h), mem.u32(h + 4)});
    return blocks;
}
inline std::vector<uint32_t> game_heap_block_sizes(const GuestMemory& mem) {
    std::vector<uint32_t> sizes;
    for (const HeapBlock& b : game_heap_blocks(mem)) sizes.push_back(b.size);
    return sizes;
}

}  // namespace testbench
