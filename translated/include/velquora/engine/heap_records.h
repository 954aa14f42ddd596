// The game heap as a memory format: the one descriptor, the 16-byte header
// every block keeps in its last 16 bytes, and the alignment mask word. The
// heap lives in guest memory and is read and written through the
// guest-memory helpers only.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"

namespace velquora::engine {

// HeapDescriptor: 16 bytes at heap_descriptor.
namespace heap_descriptor {
inline constexpr uint32_t address = globals::heap_descriptor;
inline constexpr uint32_t base = 0x0;  // first byte of the area, also the head sentinel
inline constexpr uint32_t size = 0x4;  // bytes in the area
inline constexpr uint32_t head = 0x8;  // the head sentinel's header (= base)
inline constexpr uint32_t tail = 0xC;  // the tail sentinel's header (= base + size - 16)
}  // namespace heap_descriptor

// HeapBlockHeader: the last 16 bytes of every block. Links hold header
// addresses, never block starts.
namespace heap_block {
inline constexpr uint32_t start = 0x0;  // the block's first byte: what the allocator returned
inline constexpr uint32_t size = 0x4;   // s32, the whole block, header included
inline constexpr uint32_t prev = 0x8;   // header of the block below; 0 for the head sentinel
inline constexpr uint32_t next = 0xC;   // header of the block above; 0 for the tail sentinel
inline constexpr uint32_t header_size = 0x10;
}  // namespace heap_block

// The alignment mask word: 7 at rest, 0xFFF for one aligned allocation.
inline constexpr uint32_t heap_align_mask = globals::heap_align_mask;
inline constexpr uint32_t heap_mask_at_rest = 7;
inline constexpr uint32_t heap_mask_page = 0xFFF;

}  // namespace velquora::engine
