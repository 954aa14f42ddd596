// The packed player record: the counters folded into side record 0 (with
// their 8- and 16-bit wraps) and reset from the game's reset values, the
// 488-byte layout at an unaligned image position, the cursor word, and the
// two unpackers that each write only their own side's records.
#include "records_fixture.h"

namespace records_test {
namespace {

// The addresses fix the sizes the tests rely on. Side 1's record starts 0x9E (158) bytes after
// side 0's and the roster 158 bytes after that, so a copy that runs one byte too far lands in the
// neighbouring record.
constexpr uint32_t side_0 = 0x8017DC40, side_1 = 0x8017DCDE, roster = 0x8017DD7C, counters = 0x8017DDA4;
// Tables C and D are 0x204 (516) bytes apart, which is 86 entries of 6 bytes. Tables A and B are
// 24 bytes apart, but only 21 bytes of each are saved.
constexpr uint32_t table_a = 0x8017DF14, table_b = 0x8017DF2C, table_c = 0x80183CE0, table_d = 0x80183EE4;
constexpr uint32_t item_counts = 0x8017E008;  // item 1's count byte, 8 bytes apart
constexpr uint32_t side_1_items = game_state + 0xB20;
constexpr uint32_t reset_value = 0x80181580;
constexpr uint32_t cursor = 0x80400000, image = 0x80410003;  // an odd image position

// Fills side 0's places with byte patterns that tell one offset from another, so a field copied
// from or to the wrong place shows up as a wrong value. Side 1's places get no pattern here.
class Packing : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        for (uint32_t i = 0; i < 158; ++i) mem.write_u8(side_0 + i, static_cast<uint8_t>(0x40 + i));
        // The step of 5 makes the six bytes of an entry differ: entry 0 is 90 95 9A 9F A4 A9.
        // Picking the wrong byte of an entry therefore cannot pass unnoticed.
        for (uint32_t i = 0; i < 516; ++i) mem.write_u8(table_c + i, static_cast<uint8_t>(0x90 + 5 * i));
        for (uint32_t i = 0; i < 45; ++i) mem.write_u8(item_counts + 8 * i, static_cast<uint8_t>(0x20 + i));
        for (uint32_t i = 0; i < 21; ++i) mem.write_u8(table_a + i, static_cast<uint8_t>(0xC1 + i));
        mem.write_bytes(roster + 2, {0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60});
        // Totals and counters: +0x88 0xF0 + 0x11 wraps to 0x01; +0x9C 0xFFF0 + 0x0025 wraps to 0x0015.
        mem.write_u8(side_0 + 0x88, 0xF0);
        mem.write_u8(side_0 + 0x89, 0x21);
        mem.write_u16(side_0 + 0x8A, 0x1234);
        mem.write_u16(side_0 + 0x9C, 0xFFF0);
        // Big-endian layout: halfword 0x0025, bytes 0x11 and 0x03, halfword 0x0102. They are added
        // to +0x9C, +0x88, +0x89 and +0x8A in that order, so the last gives 0x1234 + 0x0102 =
        // 0x1336.
        mem.write_bytes(counters, {0x00, 0x25, 0x11, 0x03, 0x01, 0x02});
        mem.write_bytes(reset_value, {0x00, 0x07, 0x09, 0x0B, 0x00, 0x0D});
        mem.write_u32(cursor, image);
    }
    // The routine gets the address of the cursor word, not the image position, and moves the word
    // itself. The ranges name what the call may write: besides the cursor and image, only the four
    // totals and the counters.
    void pack() {
        call(0x80144C40, {cursor}, {{cursor, 4}, {image, 488}, {side_0 + 0x88, 4}, {side_0 + 0x9C, 2}, {counters, 6}});
    }
};

TEST_F(Packing, TheCountersFoldIntoSideZerosTotalsWithWrapsAndTakeTheResetValues) {
    pack();
    EXPECT_EQ(mem.u8(side_0 + 0x88), 0x01);
    EXPECT_EQ(mem.u8(side_0 + 0x89), 0x24);
    EXPECT_EQ(mem.u16(side_0 + 0x8A), 0x1336);
    EXPECT_EQ(mem.u16(side_0 + 0x9C), 0x0015);
    EXPECT_EQ(mem.bytes(counters, 6), (std::vector<uint8_t>{0x00, 0x07, 0x09, 0x0B, 0x00, 0x0D}));

    // The first pack left the cursor at image + 488. Without this rewind the second pack would
    // write beyond the image range that pack() allows.
    mem.write_u32(cursor, image);
    pack();  // a second pack adds the reset values, not the earlier counters
    EXPECT_EQ(mem.u8(side_0 + 0x88), 0x0A);
    EXPECT_EQ(mem.u8(side_0 + 0x89), 0x2F);
    EXPECT_EQ(mem.u16(side_0 + 0x8A), 0x1343);
    EXPECT_EQ(mem.u16(side_0 + 0x9C), 0x001C);
}

TEST_F(Packing, The488BytesLandAtAnUnalignedPositionAndTheCursorMovesPastThem) {
    pack();
    // 488 = 158 for the side record + 86 * 3 for table C + 45 item counts + 21 for table A + 6
    // roster bytes. The parts therefore start at 0, 158, 416, 461 and 482.
    EXPECT_EQ(mem.u32(cursor), image + 488);
    // Side record 0 with the folded totals.
    EXPECT_EQ(mem.u8(image + 0), 0x40);
    EXPECT_EQ(mem.u8(image + 0x49), 0x89);
    EXPECT_EQ(mem.u8(image + 0x88), 0x01);
    EXPECT_EQ(mem.u8(image + 0x9C), 0x00);
    EXPECT_EQ(mem.u8(image + 0x9D), 0x15);
    // Table C: bytes +0, +3 and +4 of each entry.
    for (uint32_t e : {0u, 1u, 85u}) {
        // Entry 85 is the last one. Its three bytes land at 413 to 415, directly before the item
        // counts at 416.
        const uint32_t entry = table_c + 6 * e;
        EXPECT_EQ(mem.u8(image + 158 + 3 * e), mem.u8(entry + 0)) << e;
        EXPECT_EQ(mem.u8(image + 159 + 3 * e), mem.u8(entry + 3)) << e;
        EXPECT_EQ(mem.u8(image + 160 + 3 * e), mem.u8(entry + 4)) << e;
    }
    EXPECT_EQ(mem.u8(image + 416), 0x20) << "item 1's count";
    EXPECT_EQ(mem.u8(image + 460), 0x20 + 44) << "item 45's count";
    EXPECT_EQ(mem.bytes(image + 461, 21), mem.bytes(table_a, 21));
    EXPECT_EQ(mem.bytes(image + 482, 6), (std::vector<uint8_t>{0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60}));
}

TEST_F(Packing, UnpackingSideZeroRestoresItsRecordsAndKeepsTheEntriesUnsavedBytes) {
    pack();
    const std::vector<uint8_t> packed = mem.bytes(image, 488);
    for (uint32_t i = 0; i < 158; ++i) mem.write_u8(side_0 + i, 0);
    // 0xEE marks the table so that bytes the unpacker leaves alone can be told from bytes it
    // writes.
    for (uint32_t i = 0; i < 516; ++i) mem.write_u8(table_c + i, 0xEE);
    for (uint32_t i = 0; i < 45; ++i) mem.write_u8(item_counts + 8 * i, 0);
    mem.write_u32(cursor, image);

    std::vector<GuestRange> allowed{{cursor, 4}, {side_0, 158}, {table_c, 516}, {table_a, 21}, {roster + 2, 6}};
    // Side 0's counts lie 8 bytes apart, so each gets a one-byte range. A single range over all of
    // them would also permit writes to the bytes in between.
    for (uint32_t i = 0; i < 45; ++i) allowed.push_back({item_counts + 8 * i, 1});
    call(0x80144E68, {cursor}, allowed);
    EXPECT_EQ(mem.u32(cursor), image + 488);
    EXPECT_EQ(mem.bytes(side_0, 158), std::vector<uint8_t>(packed.begin(), packed.begin() + 158));
    for (uint32_t e : {0u, 40u, 85u}) {
        const uint32_t entry = table_c + 6 * e;
        EXPECT_EQ(mem.u8(entry + 0), packed[158 + 3 * e]) << e;
        EXPECT_EQ(mem.u8(entry + 1), 0xEE) << "byte +1 is not stored: kept";
        // Only the low byte of this halfword was saved. Entry 0 held 0x9A9F before the pack and
        // comes back as 0x009F, so the 0xEE at +2 must be gone as well.
        EXPECT_EQ(mem.u16(entry + 2), packed[159 + 3 * e]) << "the halfword +2 takes the byte zero-extended";
        EXPECT_EQ(mem.u8(entry + 4), packed[160 + 3 * e]) << e;
        EXPECT_EQ(mem.u8(entry + 5), 0xEE) << "byte +5 is not stored: kept";
    }
    EXPECT_EQ(mem.u8(item_counts + 8 * 44), 0x20 + 44);
    EXPECT_EQ(mem.bytes(table_a, 21), std::vector<uint8_t>(packed.begin() + 461, packed.begin() + 482));
}

TEST_F(Packing, UnpackingSideOneWritesOnlySideOnesPlaces) {
    pack();
    for (uint32_t i = 0; i < 516; ++i) mem.write_u8(table_d + i, 0xEE);
    mem.write_u32(cursor, image);
    // None of side 0's ranges is listed, so the call may not touch them. Side 1's item counts are
    // contiguous, unlike side 0's, and fit in one range of 45 bytes.
    call(0x80145014, {cursor},
         {{cursor, 4}, {side_1, 158}, {table_d, 516}, {side_1_items, 45}, {table_b, 21}, {roster + 8, 6}});
    // Side 0 is still a valid reference here: the pack folded the totals into it before copying,
    // and nothing has changed it since.
    EXPECT_EQ(mem.bytes(side_1, 158), mem.bytes(side_0, 158));
    EXPECT_EQ(mem.u8(table_d + 6 * 3), mem.u8(table_c + 6 * 3));
    EXPECT_EQ(mem.u16(table_d + 6 * 3 + 2), mem.u8(table_c + 6 * 3 + 3));
    EXPECT_EQ(mem.u8(table_d + 6 * 3 + 1), 0xEE);
    for (uint32_t i = 0; i < 45; ++i) ASSERT_EQ(mem.u8(side_1_items + i), 0x20 + i) << i;
    EXPECT_EQ(mem.bytes(table_b, 21), mem.bytes(table_a, 21));
    EXPECT_EQ(mem.bytes(roster + 8, 6), (std::vector<uint8_t>{0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60}));
}

}  // namespace
}  // namespace records_test
