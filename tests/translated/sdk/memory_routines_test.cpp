// bzero, bcopy and bcmp: their effect on guest bytes equals a byte-wise loop.
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/guest_call.h"
#include "testbench/resident_sections.h"
#include "velquora/section_006.h"

namespace {

namespace s6 = velquora::section_6;

constexpr uint32_t window = 0x80100000;
constexpr uint32_t window_size = 0x200;

class MemoryRoutines : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override {
        ResidentSectionsTest::SetUp();
        std::vector<uint8_t> fill(window_size);
        for (uint32_t i = 0; i < window_size; ++i) fill[i] = static_cast<uint8_t>(i * 7 + 1);
        mem.write_bytes(window, fill);
        before = mem.bytes(window, window_size);
    }
    std::vector<uint8_t> now() const { return mem.bytes(window, window_size); }
    std::vector<uint8_t> before;
};

struct ZeroCase {
    uint32_t offset;
    int32_t count;
};

class Bzero : public MemoryRoutines, public ::testing::WithParamInterface<ZeroCase> {};

TEST_P(Bzero, ClearsExactlyCountBytes) {
    const auto [offset, count] = GetParam();
    testbench::call_guest(rdram(), &ctx, s6::bzero_address, {window + offset, count});
    std::vector<uint8_t> expected = before;
    for (int32_t i = 0; i < count; ++i) expected[offset + static_cast<uint32_t>(i)] = 0;
    EXPECT_EQ(now(), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, Bzero,
                         ::testing::Values(ZeroCase{0x41, 11},   // below 12: byte by byte, unaligned
                                           ZeroCase{0x40, 12},   // the first length with the word path
                                           ZeroCase{0x43, 45},   // head byte, blocks, words, tail
                                           ZeroCase{0x42, 100}, ZeroCase{0x40, 0x100},
                                           ZeroCase{0x40, 0},    // nothing
                                           ZeroCase{0x41, -5})); // a negative count clears nothing

struct CopyCase {
    uint32_t source_offset;
    uint32_t destination_offset;
    int32_t count;
};

class Bcopy : public MemoryRoutines, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(Bcopy, MovesLikeMemmoveAndReturnsTheDestination) {
    const auto [from, to, count] = GetParam();
    const auto result = testbench::call_guest(rdram(), &ctx, s6::bcopy_address, {window + from, window + to, count});
    std::vector<uint8_t> expected = before;
    if (count > 0) std::memmove(&expected[to], &before[from], static_cast<size_t>(count));
    EXPECT_EQ(now(), expected);
    EXPECT_EQ(result.v0, zephr::guest_address(window + to));
}

INSTANTIATE_TEST_SUITE_P(Table, Bcopy,
                         ::testing::Values(CopyCase{0x00, 0x04, 64},   // overlap, destination above: backward
                                           CopyCase{0x04, 0x00, 64},   // overlap, destination below: forward
                                           CopyCase{0x41, 0x45, 77},   // backward with head and tail bytes
                                           CopyCase{0x45, 0x41, 77},
                                           CopyCase{0x10, 0x11, 40},   // unequal alignment: single bytes
                                           CopyCase{0x11, 0x10, 40},
                                           CopyCase{0x20, 0x23, 15},   // below 16 bytes, overlapping
                                           CopyCase{0x00, 0x100, 0x100},  // adjacent, no overlap
                                           CopyCase{0x30, 0x30, 32},   // same address: nothing
                                           CopyCase{0x30, 0x60, 0}));  // nothing, still the destination

TEST_F(MemoryRoutines, BcopyReturnsTheDestinationForANegativeCountAndCopiesNothing) {
    const auto result = testbench::call_guest(rdram(), &ctx, s6::bcopy_address, {window, window + 8, -4});
    EXPECT_EQ(now(), before);
    EXPECT_EQ(result.v0, zephr::guest_address(window + 8));
}

struct CompareCase {
    uint32_t first_offset;
    uint32_t second_offset;
    int32_t count;
    int32_t differ_at;  // byte index changed in the second range, -1 for none
    int32_t result;
};

class Bcmp : public MemoryRoutines, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(Bcmp, ReportsWhetherTheRangesDiffer) {
    const auto c = GetParam();
    // The second range starts as a copy of the first.
    mem.write_bytes(window + c.second_offset, mem.bytes(window + c.first_offset, c.count > 0 ? c.count : 0));
    if (c.differ_at >= 0) {
        const uint32_t a = window + c.second_offset + static_cast<uint32_t>(c.differ_at);
        mem.write_u8(a, static_cast<uint8_t>(mem.u8(a) ^ 0x40));
    }
    ctx.r2 = 0x55;
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, s6::bcmp_address,
                                    {window + c.first_offset, window + c.second_offset, c.count})
                  .v0,
              static_cast<uint64_t>(c.result));
}

INSTANTIATE_TEST_SUITE_P(Table, Bcmp,
                         ::testing::Values(CompareCase{0x00, 0x100, 64, -1, 0},   // aligned, equal
                                           CompareCase{0x00, 0x100, 64, 63, 1},   // last byte differs
                                           CompareCase{0x01, 0x101, 40, 0, 1},    // leading partial word
                                           CompareCase{0x02, 0x101, 40, -1, 0},   // unequal alignment, equal
                                           CompareCase{0x02, 0x101, 40, 21, 1},
                                           CompareCase{0x03, 0x180, 10, 9, 1},    // short: byte by byte
                                           CompareCase{0x03, 0x180, 9, 9, 0},     // the difference lies past count
                                           CompareCase{0x00, 0x100, 0, 0, 0},     // empty
                                           CompareCase{0x00, 0x100, -3, 0, 0}));  // negative count: equal

}  // namespace
