// The file-table accessors and the resource lookups: ROM ranges with the
// compressed bit, RAM sizes, segment numbers by id range, and resources found
// again by their tag.
#include "file_loading_fixture.h"

namespace kernel_file_test {
namespace {

// A file's ROM range runs from its own table word to the next one, and bit 31 marks a compressed
// file. Entries 5 and 7 have the bit set and 6 has not, so both a start and an end must have it
// cleared.
class FileTables : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        mem.write_u32(file_tables::rom_table + 4 * 5, 0x80123450);
        mem.write_u32(file_tables::rom_table + 4 * 6, 0x00123470);
        mem.write_u32(file_tables::rom_table + 4 * 7, 0x80123490);
    }
};

struct RomCase {
    uint32_t argument;
    uint32_t offset;
    uint32_t end;
};

class FileRomRange : public FileTables, public ::testing::WithParamInterface<RomCase> {};

// The end of file 6 comes from entry 7, 0x80123490, and must read 0x00123490. The argument
// 0xABCD0005 counts as file 5.
TEST_P(FileRomRange, ClearsTheCompressedBitAndTakesTheIdAsAHalfWord) {
    const RomCase c = GetParam();
    EXPECT_EQ(call(s6::file_rom_offset_address, {c.argument}).v0, zephr::guest_address(c.offset));
    EXPECT_EQ(call(s6::file_rom_end_address, {c.argument}).v0, zephr::guest_address(c.end));
}

INSTANTIATE_TEST_SUITE_P(Ids, FileRomRange,
                         ::testing::Values(RomCase{5, 0x00123450, 0x00123470}, RomCase{6, 0x00123470, 0x00123490},
                                           RomCase{0xABCD0005, 0x00123450, 0x00123470}));

TEST_F(FileTables, TheRamSizeIsEndMinusStartAndZeroForIdZero) {
    mem.write_words(file_tables::ram_table, {0x80100000, 0x80100400});  // entry 0 is never read
    mem.write_words(file_tables::ram_table + 8 * 3, {0x801BF1A0, 0x801C0000});
    // 0x801C0000 - 0x801BF1A0 = 0xE60. Had entry 0 been read, the next call would answer 0x400.
    EXPECT_EQ(call_u32(s6::file_ram_size_address, {3u}), 0xE60u);
    EXPECT_EQ(call_u32(s6::file_ram_size_address, {0u}), 0u);
}

struct SegmentCase {
    uint32_t id;
    uint32_t segment;
};

class SegmentNumber : public FileTables, public ::testing::WithParamInterface<SegmentCase> {};

// A bound is exclusive: 0x00FF still falls in the first range and 0x0100 in the second. An id past
// the last bound gives 0xFF, and id 0 gives 0 before the ranges are tried.
TEST_P(SegmentNumber, IsThatOfTheFirstRangeWhoseBoundIsAboveTheId) {
    set_segment_ranges({{0x0100, 3}, {0x0200, 5}});
    EXPECT_EQ(call_u32(s6::file_segment_number_address, {GetParam().id}), GetParam().segment);
}

INSTANTIATE_TEST_SUITE_P(Ranges, SegmentNumber,
                         ::testing::Values(SegmentCase{0x00FF, 3}, SegmentCase{0x0100, 5}, SegmentCase{0x01FF, 5},
                                           SegmentCase{0x0200, 0xFF}, SegmentCase{0, 0}, SegmentCase{1, 3}));

TEST_F(FileTables, OnlyTheLowByteOfTheSegmentNumberIsReturned) {
    set_segment_ranges({{0x0100, 0x1234}});
    EXPECT_EQ(call(s6::file_segment_number_address, {0x10u}).v0, 0x34u);
}

TEST_F(FileTables, AResourceIsFoundByItsTagAndAnOffsetKeepsItsLow24Bits) {
    add_resource(0x0040, 0x80250000);
    add_resource(0x0123, 0x80260010);
    EXPECT_EQ(call_u32(s6::resource_address_address, {0x0123u}), 0x80260010u);
    EXPECT_EQ(call_u32(s6::resource_address_address, {0xFFFF0040u}), 0x80250000u);
    // 0x05001234 loses its top byte, and 0x80260010 + 0x1234 = 0x80261244.
    EXPECT_EQ(call_u32(s6::resource_address_at_address, {0x0123u, 0x05001234u}), 0x80261244u);
    EXPECT_EQ(call_u32(s6::resource_address_at_address, {0x0040u, 0x00000000u}), 0x80250000u);
}

TEST_F(FileTables, AnUnregisteredTagGivesNoAddressInsteadOfTheWordBeforeTheTable) {
    // A failed search gives slot -1, whose address word would lie here, so the planted value would
    // come back if the result were used unchecked.
    mem.write_u32(resource_table - 4, 0x80777777);
    add_resource(0x0040, 0x80250000);
    EXPECT_EQ(call(s6::resource_address_address, {0x0041u}).v0, 0u);
    // The answer is a plain 0 and not the offset 0x10, so a caller can still test it for zero.
    EXPECT_EQ(call(s6::resource_address_at_address, {0x0041u, 0x03000010u}).v0, 0u);
}

}  // namespace
}  // namespace kernel_file_test
