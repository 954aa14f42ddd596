#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_memory.h"
#include "zephr/memory.h"
#include "zephr/mod_heap.h"
#include "zephr/sections.h"

namespace {

using testbench::GuestMemory;

constexpr uint32_t heap_address = 0x81000000;
constexpr uint32_t first_block = 160;

// The heap as a reader of guest memory sees it, independent of the allocator.
struct HeapReader {
    const GuestMemory& mem;
    uint32_t base;

    uint32_t head(uint32_t k) const { return mem.u32(base + 4 * k); }
    uint32_t class_bits() const { return mem.u32(base + 128); }
    uint32_t capacity() const { return mem.u32(base + 136); }
    uint32_t in_use() const { return mem.u32(base + 140); }
    uint32_t peak() const { return mem.u32(base + 144); }
    uint32_t largest() const { return mem.u32(base + 148); }
    uint64_t failures() const { return uint64_t{mem.u32(base + 152)} << 32 | mem.u32(base + 156); }
    uint32_t next(uint32_t block) const { return mem.u32(base + block); }
    uint32_t prev(uint32_t block) const { return mem.u32(base + block + 4); }
    uint32_t size(uint32_t block) const { return mem.u32(base + block + 8); }
    uint8_t used(uint32_t block) const { return mem.u8(base + block + 12); }
    uint32_t next_free(uint32_t block) const { return mem.u32(base + block + 16); }
    uint32_t prev_free(uint32_t block) const { return mem.u32(base + block + 20); }
    static uint32_t size_class(uint32_t s) {
        uint32_t k = 0;
        while ((32u << (k + 1)) <= s && k < 31) ++k;
        return k;
    }

    // Every block in memory order: (offset, size, in use).
    struct Block { uint32_t offset, size; bool used; };
    std::vector<Block> blocks() const {
        std::vector<Block> out;
        for (uint32_t b = first_block; b != 0; b = next(b)) out.push_back({b, size(b), used(b) == 1});
        return out;
    }
    std::vector<uint32_t> free_list(uint32_t k) const {
        std::vector<uint32_t> out;
        for (uint32_t b = head(k); b != 0 && out.size() < 1000000; b = next_free(b)) out.push_back(b);
        return out;
    }

    // The invariants of the heap; an empty text when they all hold.
    std::string check() const {
        uint64_t total = 0, used_bytes = 0;
        uint32_t expected_prev = 0;
        bool previous_free = false;
        std::set<uint32_t> free_blocks;
        for (uint32_t b = first_block; b != 0; b = next(b)) {
            const uint32_t s = size(b);
            if (prev(b) != expected_prev) return "memory links broken at " + std::to_string(b);
            if (s < 32 || s % 32 != 0) return "bad block size at " + std::to_string(b);
            if (used(b) > 1) return "bad in-use flag at " + std::to_string(b);
            if (next(b) != 0 && next(b) != b + s) return "blocks do not tile at " + std::to_string(b);
            if (used(b)) {
                if ((s & (s - 1)) != 0) return "allocated block not a power of two at " + std::to_string(b);
                used_bytes += s;
                previous_free = false;
            } else {
                if (previous_free) return "two free neighbours at " + std::to_string(b);
                free_blocks.insert(b);
                previous_free = true;
            }
            total += s;
            expected_prev = b;
            if (total > capacity()) return "blocks exceed the capacity";
        }
        if (total != capacity()) return "blocks do not cover the capacity";
        if (used_bytes != in_use()) return "bytes in use disagree";
        if (peak() < in_use()) return "peak below bytes in use";
        std::set<uint32_t> listed;
        for (uint32_t k = 0; k < 32; ++k) {
            const auto list = free_list(k);
            if (((class_bits() >> k) & 1) != (list.empty() ? 0u : 1u)) return "class bit " + std::to_string(k) + " wrong";
            uint32_t expected_prev_free = 0;
            for (uint32_t b : list) {
                if (!free_blocks.count(b)) return "listed block not free at " + std::to_string(b);
                if (size_class(size(b)) != k) return "block in the wrong class at " + std::to_string(b);
                if (prev_free(b) != expected_prev_free) return "free links broken at " + std::to_string(b);
                if (!listed.insert(b).second) return "block listed twice at " + std::to_string(b);
                expected_prev_free = b;
            }
        }
        if (listed != free_blocks) return "a free block is on no list";
        return "";
    }
};

class ModHeap : public testbench::GuestTest {
protected:
    void SetUp() override {
        testing::internal::CaptureStdout();
        zephr::init_zephr_heap(rdram(), heap_address);
        init_line = testing::internal::GetCapturedStdout();
    }
    void TearDown() override { zephr::forget_zephr_heap(); }

    void* heap() const { return zephr::guest_ptr(rdram(), zephr::guest_address(heap_address)); }
    uint32_t offset_of(const void* payload) const {
        return static_cast<uint32_t>(static_cast<const uint8_t*>(payload) - static_cast<const uint8_t*>(heap()));
    }
    void* alloc(uint32_t n) { return zephr::zephr_heap_alloc(heap(), n); }
    uint32_t alloc_block(uint32_t n) {
        void* p = alloc(n);
        EXPECT_NE(p, nullptr) << n;
        return p ? offset_of(p) - 16 : 0;
    }
    void free_block(uint32_t block) {
        zephr::zephr_heap_free(heap(), static_cast<uint8_t*>(heap()) + block + 16);
    }

    HeapReader reader{mem, heap_address};
    std::string init_line;
};

TEST_F(ModHeap, HeapWithoutModsTakesTheRestOfGuestMemory) {
    EXPECT_EQ(init_line, "Initializing zephr heap at offset 0x01000000 with size 0x1F000000\n");
    EXPECT_EQ(reader.capacity(), 0x1F000000u - 160);
    ASSERT_EQ(reader.blocks().size(), 1u);
    EXPECT_EQ(reader.size(first_block), reader.capacity());
    EXPECT_EQ(reader.head(HeapReader::size_class(reader.capacity())), first_block);
    EXPECT_EQ(reader.class_bits(), 1u << HeapReader::size_class(reader.capacity()));
    EXPECT_EQ(reader.in_use(), 0u);
    EXPECT_EQ(reader.peak(), 0u);
    EXPECT_EQ(reader.largest(), 0u);
    EXPECT_EQ(reader.failures(), 0u);
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, RequestsTakeThePowerOfTwoAboveTheirSizeAndHeader) {
    const struct { uint32_t request, block; } cases[] = {
        {1, 32}, {16, 32}, {17, 64}, {48, 64}, {49, 128}, {1008, 1024}, {1009, 2048},
    };
    uint32_t expected_in_use = 0;
    for (const auto& c : cases) {
        void* p = alloc(c.request);
        ASSERT_NE(p, nullptr) << c.request;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 16, 0u);
        EXPECT_EQ(reader.size(offset_of(p) - 16), c.block) << c.request;
        EXPECT_EQ(reader.used(offset_of(p) - 16), 1u);
        expected_in_use += c.block;
        EXPECT_EQ(reader.in_use(), expected_in_use);
    }
    EXPECT_EQ(reader.largest(), 1009u);
    EXPECT_EQ(reader.peak(), expected_in_use);
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, SplitLeavesTheRestAsFreeNeighbour) {
    const uint32_t a = alloc_block(1);
    EXPECT_EQ(a, first_block);
    const uint32_t rest = a + 32;
    EXPECT_EQ(reader.next(a), rest);
    EXPECT_EQ(reader.prev(rest), a);
    EXPECT_EQ(reader.next(rest), 0u);
    EXPECT_EQ(reader.size(rest), reader.capacity() - 32);
    EXPECT_EQ(reader.head(HeapReader::size_class(reader.capacity() - 32)), rest);
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, FreeCoalescesWithFreeNeighbours) {
    // Blocks a, b, c, d of 32 bytes each, then the free rest.
    const uint32_t a = alloc_block(16), b = alloc_block(16), c = alloc_block(16), d = alloc_block(16);
    ASSERT_EQ(b, a + 32);
    ASSERT_EQ(d, c + 32);

    free_block(a);
    EXPECT_EQ(reader.head(0), a);
    free_block(b);  // only the previous neighbour is free
    EXPECT_EQ(reader.size(a), 64u);
    EXPECT_EQ(reader.size(b), 0u);
    EXPECT_EQ(reader.next(a), c);
    EXPECT_EQ(reader.prev(c), a);
    EXPECT_EQ(reader.head(0), 0u);
    EXPECT_EQ(reader.class_bits() & 1u, 0u);
    EXPECT_EQ(reader.free_list(1), std::vector<uint32_t>{a});
    EXPECT_EQ(reader.check(), "");

    const uint32_t e = alloc_block(16);  // takes a's 64 bytes apart again
    EXPECT_EQ(e, a);
    free_block(c);  // d is in use, e is in use: c stays alone
    free_block(e);  // only the next neighbour (the rest of a's split, then c) is free
    EXPECT_EQ(reader.size(a), 96u);
    EXPECT_EQ(reader.next(a), d);
    EXPECT_EQ(reader.free_list(1), std::vector<uint32_t>{a});
    EXPECT_EQ(reader.check(), "");

    free_block(d);  // both neighbours free: a absorbs d and the rest
    EXPECT_EQ(reader.blocks().size(), 1u);
    EXPECT_EQ(reader.size(a), reader.capacity());
    EXPECT_EQ(reader.in_use(), 0u);
    EXPECT_EQ(reader.peak(), 128u);
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, FreeingTwoNeighboursLeavesOneBlockOfTheirSum) {
    const uint32_t a = alloc_block(100), b = alloc_block(100);  // 128 bytes each
    alloc_block(1);                                                // keeps them off the rest
    free_block(b);
    free_block(a);
    EXPECT_EQ(reader.size(a), 256u);
    EXPECT_EQ(reader.free_list(HeapReader::size_class(256)), std::vector<uint32_t>{a});
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, RequestsTheHeapCannotMeetFailAndAreCounted) {
    const uint32_t capacity = reader.capacity();
    const struct { uint32_t request; bool met; } cases[] = {
        {0, false},                  // nothing asked: none, not a failure
        {0x10000000 - 16, true},     // the largest power-of-two block that fits
        {0x10000000 - 15, false},    // would need a block larger than the capacity
        {capacity - 16, false},
        {capacity - 15, false},      // more than the capacity less a header
        {0xFFFFFFFF, false},
    };
    uint64_t failures = 0;
    for (const auto& c : cases) {
        void* p = alloc(c.request);
        EXPECT_EQ(p != nullptr, c.met) << c.request;
        if (!c.met && c.request != 0) ++failures;
        EXPECT_EQ(reader.failures(), failures) << c.request;
        if (p) {
            free_block(offset_of(p) - 16);
        }
    }
    EXPECT_EQ(reader.largest(), 0xFFFFFFFFu);
    EXPECT_EQ(reader.in_use(), 0u);
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, FreeIgnoresWhatTheHeapDidNotHandOut) {
    const uint32_t a = alloc_block(16);
    alloc_block(16);
    free_block(a);
    const auto before = mem.bytes(heap_address, 512);
    free_block(a);                                      // twice
    zephr::zephr_heap_free(heap(), nullptr);            // none
    zephr::zephr_heap_free(heap(), static_cast<uint8_t*>(heap()) + a + 32);  // inside a payload
    zephr::zephr_heap_free(heap(), static_cast<uint8_t*>(heap()) + 8);       // inside the header
    zephr::zephr_heap_free(heap(), static_cast<uint8_t*>(heap()) - 64);      // below the heap
    EXPECT_EQ(mem.bytes(heap_address, 512), before);
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, LinksOverwrittenByModCodeStayInsideGuestMemory) {
    // High bits in a list head: the allocator still only reaches the guest
    // segment, here the one real block.
    const uint32_t k = HeapReader::size_class(reader.capacity());
    mem.write_u32(heap_address + 4 * k, 0x20000000u | first_block);
    void* p = alloc(1);
    EXPECT_EQ(p, static_cast<uint8_t*>(heap()) + first_block + 16);
}

TEST_F(ModHeap, RandomSequencesKeepTheBlocksAndListsConsistent) {
    std::mt19937 rng(20261219);
    std::uniform_int_distribution<int> action(0, 99);
    std::uniform_int_distribution<uint32_t> small(1, 300), large(301, 70000);
    struct Live { uint8_t* payload; uint32_t size; uint8_t fill; };
    std::vector<Live> live;
    uint8_t fill = 0;
    for (int step = 0; step < 4000; ++step) {
        if (live.empty() || action(rng) < 55) {
            const uint32_t n = action(rng) < 80 ? small(rng) : large(rng);
            auto* p = static_cast<uint8_t*>(alloc(n));
            ASSERT_NE(p, nullptr);
            ++fill;
            std::memset(p, fill, n);
            live.push_back({p, n, fill});
        } else {
            std::uniform_int_distribution<std::size_t> pick(0, live.size() - 1);
            const std::size_t i = pick(rng);
            const Live l = live[i];
            // Nothing else wrote into this payload while it was allocated.
            for (uint32_t j = 0; j < l.size; ++j) ASSERT_EQ(l.payload[j], l.fill) << "step " << step;
            zephr::zephr_heap_free(heap(), l.payload);
            live[i] = live.back();
            live.pop_back();
        }
        if (step % 50 == 0) {
            ASSERT_EQ(reader.check(), "") << "step " << step;
        }
    }
    for (const auto& l : live) zephr::zephr_heap_free(heap(), l.payload);
    EXPECT_EQ(reader.check(), "");
    EXPECT_EQ(reader.blocks().size(), 1u);
    EXPECT_EQ(reader.in_use(), 0u);
}

TEST_F(ModHeap, ExportsAllocateAndFreeByGuestAddress) {
    zephr::register_heap_exports();
    zephr_func_t* alloc_export = zephr::find_base_export("zephr_alloc");
    zephr_func_t* free_export = zephr::find_base_export("zephr_free");
    ASSERT_NE(alloc_export, nullptr);
    ASSERT_NE(free_export, nullptr);

    ctx.r4 = 0xFFFFFFFF00000010ull;  // only the low 32 bits count: 16 bytes
    alloc_export(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0xFFFFFFFF810000B0ull);
    EXPECT_EQ(reader.size(first_block), 32u);
    EXPECT_EQ(reader.in_use(), 32u);

    ctx.r4 = 0;  // free of 0 does nothing
    const auto before = mem.bytes(heap_address, 512);
    free_export(rdram(), &ctx);
    EXPECT_EQ(mem.bytes(heap_address, 512), before);

    ctx.r4 = 0x810000B0ull;  // low 32 bits, whatever the upper half holds
    free_export(rdram(), &ctx);
    EXPECT_EQ(reader.in_use(), 0u);
    EXPECT_EQ(reader.check(), "");

    ctx.r4 = reader.capacity() - 15;
    alloc_export(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0u);
    EXPECT_EQ(reader.failures(), 1u);

    ctx.r4 = 0x80001000ull;  // below the heap: ignored
    free_export(rdram(), &ctx);
    EXPECT_EQ(reader.check(), "");
}

TEST_F(ModHeap, ExportsAnswerZeroWithoutAHeap) {
    zephr::forget_zephr_heap();
    ctx.r4 = 16;
    ctx.r2 = 1;
    zephr::zephr_alloc(rdram(), &ctx);
    EXPECT_EQ(ctx.r2, 0u);
    ctx.r4 = zephr::guest_address(0x810000B0);
    zephr::zephr_free(rdram(), &ctx);  // no heap: nothing to free into
}

class ModHeapPlacement : public testbench::GuestTest {};

TEST_F(ModHeapPlacement, StartIsRoundedAndTooSmallHeapsAreNotMade) {
    const struct {
        uint32_t start;
        const char* line;
        uint32_t capacity;  // 0: no heap
    } cases[] = {
        {0x80000000, "Initializing zephr heap at offset 0x00000000 with size 0x20000000\n", 0x20000000 - 160},
        {0x81000001, "Initializing zephr heap at offset 0x01000010 with size 0x1EFFFFF0\n", 0x1EFFFFF0 - 160 - 16},
        {0x81234560, "Initializing zephr heap at offset 0x01234560 with size 0x1EDCBAA0\n", (0x1EDCBAA0 - 160) & ~31u},
        {0x9FFFFF40, "Initializing zephr heap at offset 0x1FFFFF40 with size 0x000000C0\n", 32},
        {0x9FFFFF50, "Initializing zephr heap at offset 0x1FFFFF50 with size 0x000000B0\n", 0},
    };
    for (const auto& c : cases) {
        testing::internal::CaptureStdout();
        zephr::init_zephr_heap(rdram(), c.start);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.line);
        const uint32_t base = (c.start + 15) & ~15u;
        ctx.r4 = 1;
        zephr::zephr_alloc(rdram(), &ctx);
        if (c.capacity == 0) {
            EXPECT_EQ(ctx.r2, 0u) << std::hex << c.start;
            EXPECT_EQ(mem.u32(base + 136), 0u);  // header left alone
            continue;
        }
        HeapReader reader{mem, base};
        EXPECT_EQ(reader.capacity(), c.capacity) << std::hex << c.start;
        EXPECT_EQ(ctx.r2, zephr::guest_address(base + 176));
        EXPECT_EQ(reader.check(), "");
    }
    zephr::forget_zephr_heap();
}

}  // namespace
