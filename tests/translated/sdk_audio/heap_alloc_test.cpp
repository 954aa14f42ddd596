// The audio heap: 16-byte alignment of the base, 16-byte rounding of blocks,
// the exact end, and the 32-bit size arithmetic.
#include <gtest/gtest.h>

#include "synth_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"

namespace {

using namespace synth_test;
using namespace velquora::sdk_audio;
namespace s6 = velquora::section_6;
using testbench::call_guest;

// Checks the guest heap's set-up and its allocator through the four-word record they share: base,
// cur, len and count. Set-up rounds the base up to 16 bytes and starts cur there. An allocation
// returns the old cur and advances it by count * size rounded up to 16, or returns 0 and leaves
// cur alone when the block would pass base + len. Each case writes the record itself, so the cases
// do not depend on one another.
struct HeapInitCase {
    uint32_t base;
    uint32_t aligned;
};

class HeapInit : public SynthTest, public ::testing::WithParamInterface<HeapInitCase> {};

TEST_P(HeapInit, AlignsTheBaseUpAndKeepsTheLength) {
    const HeapInitCase c = GetParam();
    // Filled with markers so that a field the routine fails to write shows up, count included,
    // which has to become 0.
    mem.write_words(heap_record, {0xAAAAAAAA, 0xBBBBBBBB, 0xCCCCCCCC, 0xDDDDDDDD});
    call_guest(rdram(), &ctx, s6::alHeapInit_address, {heap_record, c.base, 0x1000u});
    EXPECT_EQ(mem.u32(heap_record + al_heap::base), c.aligned);
    EXPECT_EQ(mem.u32(heap_record + al_heap::cur), c.aligned);
    EXPECT_EQ(mem.u32(heap_record + al_heap::len), 0x1000u);
    EXPECT_EQ(mem.u32(heap_record + al_heap::count), 0u);
}

INSTANTIATE_TEST_SUITE_P(Bases, HeapInit,
                         ::testing::Values(HeapInitCase{0x80200004, 0x80200010}, HeapInitCase{0x80200000, 0x80200000},
                                           HeapInitCase{0x8020000F, 0x80200010},
                                           HeapInitCase{0x80200011, 0x80200020}));

struct AllocCase {
    const char* name;
    uint32_t cur_offset;  // from the base
    uint32_t count;
    uint32_t size;
    bool succeeds;
    uint32_t advance;
};

class HeapAlloc : public SynthTest, public ::testing::WithParamInterface<AllocCase> {};

constexpr uint32_t alloc_base = 0x80200000;
constexpr uint32_t alloc_length = 0x100;

TEST_P(HeapAlloc, RoundsTo16AndStopsAtTheEnd) {
    const AllocCase c = GetParam();
    mem.write_words(heap_record, {alloc_base, alloc_base + c.cur_offset, alloc_length, 7});
    // Taken after the record is written, so that only the call's own writes count as changes.
    testbench::MemorySnapshot before(rdram());
    const auto r = call_guest(rdram(), &ctx, s6::alHeapDBAlloc_address,
                              {0xDEAD0000u, 0xBEEFu, heap_record, c.count, c.size});
    EXPECT_EQ(r.v0_u32(), c.succeeds ? alloc_base + c.cur_offset : 0u);
    EXPECT_EQ(mem.u32(heap_record + al_heap::cur), alloc_base + c.cur_offset + (c.succeeds ? c.advance : 0));
    // Besides the heap's cur, only the argument word the call itself put at sp + 0x10.
    EXPECT_EQ(before.describe_unexpected({{heap_record + al_heap::cur, 4}, {initial_sp + 0x10, 4}}, initial_sp), "");
    // The allocator leaves count alone: it is still the 7 written above.
    EXPECT_EQ(mem.u32(heap_record + al_heap::count), 7u);
}

// 0x101 bytes round up to 0x110 and pass the 0x100 limit; so do 17 bytes at 0xF0, which take 32.
// 0x80000000 * 2 keeps only its low 32 bits, 0, and so acts like a request for no elements: it
// returns cur and moves nothing.
INSTANTIATE_TEST_SUITE_P(
    Requests, HeapAlloc,
    ::testing::Values(AllocCase{"OneByteTakes16", 0, 1, 1, true, 16},
                      AllocCase{"EndsExactlyAtTheEnd", 0, 0x10, 0x10, true, 0x100},
                      AllocCase{"OneByteMoreFails", 0, 0x101, 1, false, 0},
                      AllocCase{"LastBlockFits", 0xF0, 1, 16, true, 16},
                      AllocCase{"LastBlockPlusOneFails", 0xF0, 1, 17, false, 0},
                      AllocCase{"NoElementsTakeNothing", 0x40, 0, 220, true, 0},
                      AllocCase{"ProductIs32Bit", 0, 0x80000000u, 2, true, 0},
                      AllocCase{"FullHeapFails", 0x100, 1, 1, false, 0}),
    [](const ::testing::TestParamInfo<AllocCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
