// The game's one general-purpose heap, and the two byte routines beside it.
//
// Blocks form one list in address order between a 16-byte head and tail
// sentinel; each block keeps its header in its last 16 bytes. Free space is
// the gap between one block's header and the next block's start, never
// recorded. Free memory stays zero: the area is cleared when the heap is set
// up and every block, header included, is cleared as it is freed.
//
// The links are game data that a stray write can damage. A link that leads
// outside guest memory is treated as a broken link (the walks stop or repair
// there) rather than followed.
#include <cstdint>

#include "velquora/engine/heap_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::engine;
namespace s6 = velquora::section_6;
namespace hd = heap_descriptor;
namespace hb = heap_block;

// A header address whose 16 bytes lie inside guest memory.
bool reachable(uint32_t header) { return header >= 0x80000000u && header <= 0x9FFFFFF0u; }

// The game checks the top byte of the tail links against the cached segment.
bool in_cached_segment(uint32_t address) { return (address & 0xFF000000u) == 0x80000000u; }

uint32_t descriptor(const uint8_t* rdram, uint32_t field) { return load_u32(rdram, hd::address + field); }
uint32_t link(const uint8_t* rdram, uint32_t header, uint32_t field) { return load_u32(rdram, header + field); }

void write_header(uint8_t* rdram, uint32_t header, uint32_t start, uint32_t size, uint32_t prev, uint32_t next) {
    store_u32(rdram, header + hb::start, start);
    store_u32(rdram, header + hb::size, size);
    store_u32(rdram, header + hb::prev, prev);
    store_u32(rdram, header + hb::next, next);
}

// The block size a request takes: n plus the header, rounded up to 8. Formed
// wide, so a request near the top of the signed range cannot wrap into a
// small or negative size and fit where it does not.
int64_t block_size_for(int32_t n) { return (static_cast<int64_t>(n) + 23) & ~int64_t{7}; }

void set_mask(uint8_t* rdram, uint32_t mask) { store_u32(rdram, heap_align_mask, mask); }

// Links a new block [start, start + size) in between the headers below and
// above it and answers its start.
void link_in(uint8_t* rdram, zephr_context* ctx, uint32_t start, int64_t size, uint32_t below, uint32_t above) {
    const uint32_t header = start + static_cast<uint32_t>(size) - hb::header_size;
    write_header(rdram, header, start, static_cast<uint32_t>(size), below, above);
    store_u32(rdram, below + hb::next, header);
    store_u32(rdram, above + hb::prev, header);
    return_u32(ctx, start);
}

// The aligned allocators: the plain one with 4096-byte alignment; the mask
// word goes back to 7 whatever the result.
void alloc_page_aligned(uint8_t* rdram, zephr_context* ctx, zephr_func_t* allocator) {
    set_mask(rdram, heap_mask_page);
    const int32_t block = call_guest(rdram, ctx, allocator, arg_s32(ctx, 0));
    set_mask(rdram, heap_mask_at_rest);
    return_s32(ctx, block);
}

// The zeroed allocators: the plain one, then the n requested bytes cleared.
// A failed allocation clears nothing.
void alloc_zeroed(uint8_t* rdram, zephr_context* ctx, zephr_func_t* allocator) {
    const int32_t n = arg_s32(ctx, 0);
    const int32_t block = call_guest(rdram, ctx, allocator, n);
    if (block != 0) call_guest(rdram, ctx, s6::zero_memory, block, n);
    return_s32(ctx, block);
}

}  // namespace

// zero_memory(pointer, length): clears exactly `length` bytes; nothing for
// length <= 0. Single bytes up to an 8-byte boundary, then double words.
ZEPHR_FUNC void func_8001F160_01FD60(uint8_t* rdram, zephr_context* ctx) {
    uint32_t p = arg_u32(ctx, 0);
    int32_t n = arg_s32(ctx, 1);
    for (; n > 0 && (p & 7) != 0; --n, ++p) store_u8(rdram, p, 0);
    for (; n >= 8; n -= 8, p += 8) store_u64(rdram, p, 0);
    for (; n > 0; --n, ++p) store_u8(rdram, p, 0);
}

// copy_bytes(destination, source, count): one byte at a time upward, so with
// the destination above the source in one range the first source bytes repeat
// (the game relies on that forward order); v0 = 0.
ZEPHR_FUNC void func_8001F1D4_01FDD4(uint8_t* rdram, zephr_context* ctx) {
    uint32_t d = arg_u32(ctx, 0);
    uint32_t s = arg_u32(ctx, 1);
    for (uint32_t n = arg_u32(ctx, 2); n != 0; --n) store_u8(rdram, d++, load_u8(rdram, s++));
    return_s32(ctx, 0);
}

// heap_init(base, size): clears the area and builds the two sentinels.
ZEPHR_FUNC void func_8001F204_01FE04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t base = arg_u32(ctx, 0);
    const uint32_t size = arg_u32(ctx, 1);
    call_guest(rdram, ctx, s6::zero_memory, base, size);
    const uint32_t tail = base + size - hb::header_size;
    store_u32(rdram, hd::address + hd::base, base);
    store_u32(rdram, hd::address + hd::size, size);
    write_header(rdram, base, base, hb::header_size, 0, tail);
    write_header(rdram, tail, tail, hb::header_size, base, 0);
    store_u32(rdram, hd::address + hd::head, base);
    store_u32(rdram, hd::address + hd::tail, tail);
}

// heap_alloc(n): first fit from the bottom; v0 = the block start or 0.
ZEPHR_FUNC void func_8001F290_01FE90(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = arg_s32(ctx, 0);
    if (n <= 0) return return_s32(ctx, 0);
    const int64_t size = block_size_for(n);
    const uint32_t mask = load_u32(rdram, heap_align_mask);

    uint32_t prev = descriptor(rdram, hd::head);
    if (!reachable(prev)) return return_s32(ctx, 0);
    for (uint32_t cur = link(rdram, prev, hb::next); cur != 0 && reachable(cur); cur = link(rdram, cur, hb::next)) {
        const uint32_t start = (prev + hb::header_size + mask) & ~mask;
        const int32_t gap = static_cast<int32_t>(link(rdram, cur, hb::start) - start);
        if (gap >= size) return link_in(rdram, ctx, start, size, prev, cur);
        prev = cur;
    }
    return_s32(ctx, 0);
}

// heap_alloc_aligned(n): heap_alloc with 4096-byte alignment.
ZEPHR_FUNC void func_8001F334_01FF34(uint8_t* rdram, zephr_context* ctx) { alloc_page_aligned(rdram, ctx, s6::heap_alloc); }

// heap_alloc_high(n): first fit from the top; v0 = the block start or 0.
ZEPHR_FUNC void func_8001F364_01FF64(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = arg_s32(ctx, 0);
    if (n <= 0) return return_s32(ctx, 0);
    const int64_t size = block_size_for(n);
    const uint32_t mask = load_u32(rdram, heap_align_mask);

    uint32_t upper = descriptor(rdram, hd::tail);
    if (!reachable(upper)) return return_s32(ctx, 0);
    for (uint32_t lower = link(rdram, upper, hb::prev); lower != 0 && reachable(lower);
         lower = link(rdram, lower, hb::prev)) {
        // Formed wide: a block larger than everything below upper has no start.
        const int64_t start = (static_cast<int64_t>(link(rdram, upper, hb::start)) - size) & ~static_cast<int64_t>(mask);
        if (start >= static_cast<int64_t>(lower) + hb::header_size)
            return link_in(rdram, ctx, static_cast<uint32_t>(start), size, lower, upper);
        upper = lower;
    }
    return_s32(ctx, 0);
}

// heap_alloc_high_aligned(n): heap_alloc_high with 4096-byte alignment.
ZEPHR_FUNC void func_8001F400_020000(uint8_t* rdram, zephr_context* ctx) {
    alloc_page_aligned(rdram, ctx, s6::heap_alloc_high);
}

// heap_alloc_zeroed(n): heap_alloc, then the n requested bytes cleared.
ZEPHR_FUNC void func_8001F430_020030(uint8_t* rdram, zephr_context* ctx) { alloc_zeroed(rdram, ctx, s6::heap_alloc); }

// heap_alloc_high_zeroed(n): the same from the top.
ZEPHR_FUNC void func_8001F464_020064(uint8_t* rdram, zephr_context* ctx) { alloc_zeroed(rdram, ctx, s6::heap_alloc_high); }

// heap_relink(h): repairs the list from the tail down. The first block,
// walking down, whose lower neighbour does not link forward to it becomes
// h's successor; the blocks between drop out (not cleared). A tail whose back
// link has left the cached segment is rebuilt from the descriptor.
ZEPHR_FUNC void func_8001F498_020098(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t h = arg_u32(ctx, 0);
    const uint32_t tail = descriptor(rdram, hd::tail);
    if (!in_cached_segment(tail)) return;
    if (!in_cached_segment(link(rdram, tail, hb::prev))) {
        const uint32_t start = descriptor(rdram, hd::base) + descriptor(rdram, hd::size) - hb::header_size;
        write_header(rdram, tail, start, hb::header_size, h, 0);
        return;
    }
    for (uint32_t c = tail;;) {
        const uint32_t p = link(rdram, c, hb::prev);
        if (p == 0) return;
        if (!reachable(p) || link(rdram, p, hb::next) != c) {
            store_u32(rdram, c + hb::prev, h);
            if (reachable(h)) store_u32(rdram, h + hb::next, c);
            return;
        }
        if (p == h) return;
        c = p;
    }
}

// heap_free(pointer): v0 = 0 once the block that starts there is unlinked
// and cleared; otherwise the pointer back. A broken link met on the way is
// repaired instead and nothing is freed.
ZEPHR_FUNC void func_8001F540_020140(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    const uint32_t head = descriptor(rdram, hd::head);
    uint32_t b = head;
    while (reachable(b)) {
        const uint32_t n = link(rdram, b, hb::next);
        if (n != 0 && (!reachable(n) || link(rdram, n, hb::prev) != b)) {
            call_guest(rdram, ctx, s6::heap_relink, b);
            return return_u32(ctx, p);
        }
        if (n == 0) break;  // the tail: no block starts at p
        if (b != head && link(rdram, b, hb::start) == p) {
            const uint32_t prev = link(rdram, b, hb::prev);
            store_u32(rdram, prev + hb::next, n);
            store_u32(rdram, n + hb::prev, prev);
            call_guest(rdram, ctx, s6::zero_memory, link(rdram, b, hb::start), link(rdram, b, hb::size));
            return return_s32(ctx, 0);
        }
        b = n;
    }
    return_u32(ctx, p);
}

// heap_check(): one walk over the list, repairing every broken back link.
ZEPHR_FUNC void func_8001F630_020230(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t b = descriptor(rdram, hd::head); b != 0 && reachable(b); b = link(rdram, b, hb::next)) {
        const uint32_t n = link(rdram, b, hb::next);
        if (n != 0 && (!reachable(n) || link(rdram, n, hb::prev) != b)) call_guest(rdram, ctx, s6::heap_relink, b);
    }
}
