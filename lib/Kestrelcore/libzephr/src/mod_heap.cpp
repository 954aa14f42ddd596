#include "zephr/mod_heap.h"

#include <atomic>
#include <bit>
#include <cstdio>
#include <cstring>

#include "zephr/memory.h"
#include "zephr/sections.h"

namespace zephr {
namespace {

// Header fields, as offsets from the heap's start.
constexpr uint32_t free_heads = 0;        // 32 x u32, one per size class
constexpr uint32_t class_bits = 128;      // bit k: class k's list is not empty
constexpr uint32_t capacity_field = 136;
constexpr uint32_t in_use_field = 140;
constexpr uint32_t peak_field = 144;
constexpr uint32_t largest_field = 148;
constexpr uint32_t failures_field = 152;  // u64, high word first

constexpr uint32_t offset_mask = static_cast<uint32_t>(guest_memory_usable) - 1;

// Block fields, as offsets from the block's start.
constexpr uint32_t next_in_memory = 0;
constexpr uint32_t prev_in_memory = 4;
constexpr uint32_t block_size = 8;
constexpr uint32_t in_use_flag = 12;      // a byte
constexpr uint32_t next_free = 16;        // free blocks only: their class list
constexpr uint32_t prev_free = 20;

// The header is at a 16-byte aligned guest address, so offsets from it keep
// the byte lanes of guest memory: a word at its own offset in host order, a
// byte at offset XOR 3.
//
// The links live in guest memory, where mod code can overwrite them. Every
// offset is therefore cut to the size of the guest segment before use: a
// broken link then reaches guest memory (or its no-access part, which faults
// like any stray guest access), never host memory beyond the reservation.
class HeapView {
public:
    explicit HeapView(void* heap) : base_(static_cast<uint8_t*>(heap)) {}

    uint32_t word(uint32_t offset) const {
        uint32_t v;
        std::memcpy(&v, at(offset), 4);
        return v;
    }
    void set_word(uint32_t offset, uint32_t value) { std::memcpy(at(offset), &value, 4); }
    uint8_t byte(uint32_t offset) const { return *at(offset ^ 3); }
    void set_byte(uint32_t offset, uint8_t value) { *at(offset ^ 3) = value; }
    uint64_t failures() const {
        return static_cast<uint64_t>(word(failures_field)) << 32 | word(failures_field + 4);
    }
    void set_failures(uint64_t value) {
        set_word(failures_field, static_cast<uint32_t>(value >> 32));
        set_word(failures_field + 4, static_cast<uint32_t>(value));
    }
    uint8_t* at(uint32_t offset) const { return base_ + (offset & offset_mask); }
    uint32_t offset_of(const void* p) const {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(p) - base_);
    }

    uint32_t size(uint32_t block) const { return word(block + block_size); }

    void push_free(uint32_t block) {
        const uint32_t k = size_class(size(block));
        const uint32_t head = word(free_heads + 4 * k);
        set_word(block + next_free, head);
        set_word(block + prev_free, 0);
        if (head != 0) set_word(head + prev_free, block);
        set_word(free_heads + 4 * k, block);
        set_word(class_bits, word(class_bits) | (1u << k));
    }

    void unlink_free(uint32_t block) {
        const uint32_t k = size_class(size(block));
        const uint32_t next = word(block + next_free);
        const uint32_t prev = word(block + prev_free);
        if (prev != 0)
            set_word(prev + next_free, next);
        else
            set_word(free_heads + 4 * k, next);
        if (next != 0) set_word(next + prev_free, prev);
        if (word(free_heads + 4 * k) == 0) set_word(class_bits, word(class_bits) & ~(1u << k));
    }

    // `into` takes over `block`, which lies right after it in memory.
    void absorb(uint32_t into, uint32_t block) {
        const uint32_t after = word(block + next_in_memory);
        set_word(into + block_size, size(into) + size(block));
        set_word(into + next_in_memory, after);
        if (after != 0) set_word(after + prev_in_memory, into);
        set_word(block + block_size, 0);
    }

    // floor(log2(size)) - 5; kept to the 32 classes for sizes a broken link
    // can give (below 32).
    static uint32_t size_class(uint32_t size) {
        return (static_cast<uint32_t>(std::bit_width(size)) - 1 - 5) & 31;
    }

private:
    uint8_t* base_;
};

// Guest offset of the heap the exports use.
constexpr uint32_t no_heap = 0xFFFFFFFF;
std::atomic<uint32_t> g_heap_offset{no_heap};

}  // namespace

void init_zephr_heap(uint8_t* rdram, uint32_t heap_start) {
    const uint64_t start = (static_cast<uint64_t>(heap_start) + 15) & ~uint64_t{15};
    const int64_t offset = static_cast<int64_t>(start) - guest_segment_base;
    const int64_t size = static_cast<int64_t>(guest_memory_usable) - offset;
    std::printf("Initializing zephr heap at offset 0x%08X with size 0x%08X\n", static_cast<uint32_t>(offset),
                static_cast<uint32_t>(size));
    std::fflush(stdout);
    g_heap_offset.store(no_heap);
    // A start below the guest segment or too close to its end leaves no heap;
    // the exports then answer every request with 0.
    if (offset < 0 || size < 192) return;

    HeapView heap(rdram + offset);
    std::memset(heap.at(0), 0, 160);
    uint64_t capacity = static_cast<uint64_t>(size - 160) & ~uint64_t{31};
    if (capacity > 0x80000000u) capacity = 0x80000000u;
    heap.set_word(capacity_field, static_cast<uint32_t>(capacity));
    heap.set_word(160 + next_in_memory, 0);
    heap.set_word(160 + prev_in_memory, 0);
    heap.set_word(160 + block_size, static_cast<uint32_t>(capacity));
    heap.set_word(160 + in_use_flag, 0);
    heap.push_free(160);
    g_heap_offset.store(static_cast<uint32_t>(offset));
}

void* zephr_heap_alloc(void* heap_header, uint32_t size) {
    HeapView heap(heap_header);
    if (size > heap.word(largest_field)) heap.set_word(largest_field, size);
    if (size == 0) return nullptr;

    const uint64_t capacity = heap.word(capacity_field);
    const uint64_t needed = static_cast<uint64_t>(size) + 16;
    uint32_t block = 0;
    if (needed <= capacity) {
        const uint32_t b = static_cast<uint32_t>(std::bit_ceil(needed < 32 ? uint64_t{32} : needed));
        const uint32_t lowest = HeapView::size_class(b);
        const uint32_t candidates = heap.word(class_bits) & ~((1u << lowest) - 1);
        if (candidates != 0) {
            const uint32_t k = static_cast<uint32_t>(std::countr_zero(candidates));
            block = heap.word(free_heads + 4 * k);
            heap.unlink_free(block);
            const uint32_t have = heap.size(block);
            if (have - b >= 32) {
                const uint32_t rest = block + b;
                const uint32_t after = heap.word(block + next_in_memory);
                heap.set_word(rest + next_in_memory, after);
                heap.set_word(rest + prev_in_memory, block);
                heap.set_word(rest + block_size, have - b);
                heap.set_word(rest + in_use_flag, 0);
                if (after != 0) heap.set_word(after + prev_in_memory, rest);
                heap.set_word(block + next_in_memory, rest);
                heap.push_free(rest);
            }
            heap.set_word(block + block_size, b);
            heap.set_byte(block + in_use_flag, 1);
            const uint32_t in_use = heap.word(in_use_field) + b;
            heap.set_word(in_use_field, in_use);
            if (in_use > heap.word(peak_field)) heap.set_word(peak_field, in_use);
        }
    }
    if (block == 0) {
        heap.set_failures(heap.failures() + 1);
        return nullptr;
    }
    return heap.at(block + 16);
}

void zephr_heap_free(void* heap_header, void* payload) {
    if (payload == nullptr) return;
    HeapView heap(heap_header);
    const uint8_t* p = static_cast<const uint8_t*>(payload);
    const uint8_t* first_payload = heap.at(176);
    const uint64_t capacity = heap.word(capacity_field);
    // Only a payload this heap handed out is freed: anything else (an address
    // outside the blocks, off the 32-byte grid, a block not in use) would link
    // foreign memory into the lists or count a block twice, so it is ignored.
    if (p < first_payload || static_cast<uint64_t>(p - first_payload) >= capacity) return;
    const uint32_t block = heap.offset_of(p) - 16;
    if ((block - 160) % 32 != 0 || heap.byte(block + in_use_flag) != 1) return;
    const uint32_t size = heap.size(block);
    if (size < 32 || size % 32 != 0 || static_cast<uint64_t>(block) - 160 + size > capacity) return;

    heap.set_byte(block + in_use_flag, 0);
    heap.set_word(in_use_field, heap.word(in_use_field) - size);

    uint32_t result = block;
    const uint32_t prev = heap.word(block + prev_in_memory);
    const uint32_t next = heap.word(block + next_in_memory);
    const bool prev_free_block = prev != 0 && heap.byte(prev + in_use_flag) == 0;
    const bool next_free_block = next != 0 && heap.byte(next + in_use_flag) == 0;
    if (next_free_block) {
        heap.unlink_free(next);
        heap.absorb(block, next);
    }
    if (prev_free_block) {
        heap.unlink_free(prev);
        heap.absorb(prev, block);
        result = prev;
    }
    heap.push_free(result);
}

uint32_t zephr_heap_alloc_guest(uint8_t* rdram, uint32_t size) {
    const uint32_t offset = g_heap_offset.load();
    if (offset == no_heap) return 0;
    void* payload = zephr_heap_alloc(rdram + offset, size);
    if (payload == nullptr) return 0;
    return guest_segment_base + static_cast<uint32_t>(static_cast<uint8_t*>(payload) - rdram);
}

void zephr_heap_free_guest(uint8_t* rdram, uint32_t address) {
    const uint32_t offset = g_heap_offset.load();
    if (address == 0 || offset == no_heap) return;
    // Addresses outside the heap never become host pointers.
    const uint32_t in_segment = address - guest_segment_base;
    if (in_segment < offset || in_segment >= guest_memory_usable) return;
    zephr_heap_free(rdram + offset, rdram + in_segment);
}

void zephr_alloc(uint8_t* rdram, zephr_context* ctx) {
    ctx->r2 = guest_address(zephr_heap_alloc_guest(rdram, static_cast<uint32_t>(ctx->r4)));
}

void zephr_free(uint8_t* rdram, zephr_context* ctx) {
    zephr_heap_free_guest(rdram, static_cast<uint32_t>(ctx->r4));
}

void register_heap_exports() {
    register_base_export("zephr_alloc", zephr_alloc);
    register_base_export("zephr_free", zephr_free);
}

void forget_zephr_heap() {
    g_heap_offset.store(no_heap);
}

}  // namespace zephr
