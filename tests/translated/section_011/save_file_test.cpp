// The pak save file's header page and slot image: the three signature copies
// (blank, checked, written), the checksums and their refusals with status 14,
// the slot image's layout with its game_state block (sign- and zero-extended
// bytes, the unaligned play clock), and restoring an image into side 0 or 1.
#include "records_fixture.h"
#include "velquora/section_006.h"

namespace records_test {
namespace {

// Builds, checks and restores the two parts of the save file by guest calls: a 256-byte header
// page and a 3328-byte slot image. Both end in one byte holding the low 8 bits of the sum of all
// bytes before it, and a mismatch is answered with 14. The header tests share one page between the
// blank, write and check routines. The image tests first gather an image from known game state,
// then clear or alter memory and feed the image back, so whatever reappears must have come from
// it.
constexpr uint32_t blank_signature = 0x80181480, checked_signature = 0x80181490, written_signature = 0x801814A0;
constexpr uint32_t page = 0x80420000, entries = 0x80421000, image = 0x80430000;
constexpr uint32_t game_flags = 0x8008DC20;
// The two side records lie back to back, 0x9E = 158 bytes apart, so a restore that runs too long
// on side 0 would spill into side 1.
constexpr uint32_t side_0 = 0x8017DC40, side_1 = 0x8017DCDE;

// Thirteen bytes, from 0x31 to 0xB5 for seed 0. Another seed shifts every byte, so signatures of
// different seeds differ everywhere.
std::vector<uint8_t> signature(uint8_t seed) {
    std::vector<uint8_t> s;
    for (uint32_t i = 0; i < 13; ++i) s.push_back(static_cast<uint8_t>(0x31 + 11 * i + seed));
    return s;
}

// The count leaves out the checksum byte itself: 255 for a page, 3327 for an image.
uint8_t sum_of(const std::vector<uint8_t>& bytes, size_t count) {
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i) sum += bytes[i];
    return static_cast<uint8_t>(sum);
}

class Header : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // All three copies start out equal, so a page from either writer passes the check unless a
        // test changes a copy.
        mem.write_bytes(blank_signature, signature(0));
        mem.write_bytes(checked_signature, signature(0));
        mem.write_bytes(written_signature, signature(0));
        // Nonzero filler in both areas shows which bytes a routine really clears or copies, as
        // opposed to bytes that were zero already.
        for (uint32_t i = 0; i < 256; ++i) mem.write_u8(page + i, 0xEE);
        for (uint32_t i = 0; i < 32; ++i) mem.write_u8(entries + i, 0xCC);
    }
    uint32_t check() { return call(0x80141A74, {entries, page}, {{entries, 32}}).v0_u32(); }
};

TEST_F(Header, ABlankHeaderHasTheSignatureZeroEntriesAndItsChecksumAndPasses) {
    call(0x801419A4, {page}, {{page, 256}});
    const std::vector<uint8_t> p = mem.bytes(page, 256);
    EXPECT_EQ(std::vector<uint8_t>(p.begin(), p.begin() + 13), signature(0));
    for (uint32_t i = 13; i < 255; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[255], sum_of(p, 255));
    EXPECT_EQ(check(), 0u);
    // The blank page's entry area is zero, so an accepted check replaces the 0xCC filler with
    // zeros.
    for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(mem.u8(entries + i), 0) << i;
}

TEST_F(Header, EachRoutineUsesItsOwnSignatureCopy) {
    // The checked copy keeps seed 0. A page made from seed 1 therefore has a correct checksum but
    // a foreign signature, and is refused.
    mem.write_bytes(blank_signature, signature(1));
    mem.write_bytes(written_signature, signature(2));
    call(0x801419A4, {page}, {{page, 256}});
    EXPECT_EQ(mem.bytes(page, 13), signature(1));
    EXPECT_EQ(check(), 14u) << "checked against the copy at 0x80181490";
    for (uint32_t i = 0; i < 32; ++i) mem.write_u8(entries + i, static_cast<uint8_t>(i));
    call(0x80141BD0, {entries, page}, {{page, 256}});
    EXPECT_EQ(mem.bytes(page, 13), signature(2));
}

TEST_F(Header, AWrittenHeaderCarriesTheFourEntriesHighByteFirst) {
    // Four entries of 8 bytes, the second all zero. They go to the page from byte 16, so entry 0's
    // halfword at +4 lands at page bytes 20 and 21.
    mem.write_bytes(entries, {1, 1, 0xFF, 0x22, 0x12, 0x34, 0x05, 0x02, 0, 0, 0, 0, 0, 0, 0, 0,
                              1, 1, 0x0C, 0x33, 0xAB, 0xCD, 0x06, 0x01, 1, 1, 0x0D, 0x44, 0x00, 0x01, 0x07, 0x00});
    call(0x80141BD0, {entries, page}, {{page, 256}});
    const std::vector<uint8_t> p = mem.bytes(page, 256);
    EXPECT_EQ(std::vector<uint8_t>(p.begin() + 16, p.begin() + 48), mem.bytes(entries, 32));
    EXPECT_EQ(p[20], 0x12) << "entry 0's halfword +4 high byte first";
    for (uint32_t i = 13; i < 16; ++i) EXPECT_EQ(p[i], 0) << i;
    for (uint32_t i = 48; i < 255; ++i) ASSERT_EQ(p[i], 0) << i;
    EXPECT_EQ(p[255], sum_of(p, 255));

    // Wiping the entries first means the values read below can only have come from the page.
    for (uint32_t i = 0; i < 32; ++i) mem.write_u8(entries + i, 0xCC);
    EXPECT_EQ(check(), 0u);
    EXPECT_EQ(mem.u8(entries + 2), 0xFF);
    EXPECT_EQ(mem.u16(entries + 20), 0xABCD);
}

TEST_F(Header, ARightSignatureWithTheChecksumOffByOneIsRejectedAndTheEntriesStay) {
    // A value other than the later 0xCC filler goes into the page, so entries copied before the
    // refusal would show up in the last loop.
    mem.write_u8(entries + 5, 0x5A);
    call(0x80141BD0, {entries, page}, {{page, 256}});
    for (uint32_t i = 0; i < 32; ++i) mem.write_u8(entries + i, 0xCC);
    mem.write_u8(page + 255, static_cast<uint8_t>(mem.u8(page + 255) + 1));
    EXPECT_EQ(call(0x80141A74, {entries, page}, {}).v0, 14u);
    // Undoes the first fault, so that the second half tests the signature alone.
    mem.write_u8(page + 255, static_cast<uint8_t>(mem.u8(page + 255) - 1));
    // The last signature byte off, the checksum matching it: the signature alone rejects.
    mem.write_u8(page + 12, static_cast<uint8_t>(mem.u8(page + 12) + 1));
    // Adding 1 to a signature byte adds 1 to the sum, so the same step on the checksum keeps the
    // two in agreement modulo 256.
    mem.write_u8(page + 255, static_cast<uint8_t>(mem.u8(page + 255) + 1));
    EXPECT_EQ(call(0x80141A74, {entries, page}, {}).v0, 14u);
    for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(mem.u8(entries + i), 0xCC) << i;
}

// The game_state fields of the block and the image around them.
class SlotImage : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        // The refresh asks the sound driver for the id still playing in each group just before the block takes them.
        sounds = std::make_unique<testbench::PatchedEntryFake>(sound_group_playing_id, velquora::section_6::sound_group_playing_id);
        // Answers 0x0A10 to 0x0A13 for groups 0 to 3, so each id also tells which group was asked
        // for and where it ended up.
        sounds->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x0A10 + c->r4; });
        // Stale ids: if 0xEEEE turned up in the image, the block would have been taken before the
        // refresh.
        for (uint32_t g = 0; g < 4; ++g) mem.write_u16(game_state + 0x0E + 2 * g, 0xEEEE);
        mem.write_u16(current_area, 0x0044);
        mem.write_u16(game_state + 0x02, 0x0102);
        mem.write_u16(game_state + 0x04, 0x0304);
        mem.write_u16(game_state + 0x06, 0x0506);
        mem.write_u16(game_state + 0x08, 0x0708);
        mem.write_u16(game_state + 0x0A, 0x0B0C);
        mem.write_u8(game_state + 0x16, 0xE6);
        mem.write_u8(game_state + 0x17, 0x17);
        mem.write_u8(game_state + 0x18, 0x80);
        mem.write_u8(game_state + 0x19, 0x19);
        mem.write_u8(game_state + 0x1A, 0x1A);
        mem.write_u8(game_state + 0x1B, 0x1B);
        mem.write_u8(game_state + 0x1C, 0x1C);
        mem.write_u8(game_state + 0x1D, 0x02);
        mem.write_u8(game_state + 0x39D, 0x9D);
        for (uint32_t i = 0; i < 100; ++i) mem.write_u8(game_flags + i, static_cast<uint8_t>(0x61 + 3 * i));
        for (uint32_t i = 0; i < 158; ++i) mem.write_u8(side_0 + i, static_cast<uint8_t>(0x11 + i));
        // Saved for area 0x99 while the current area is 0x44. The id 0x8765 has two different
        // bytes, so the byte order can be seen in the image.
        put_saved(5, {0x01, 0x42, 1, 2, 3, 4, 0x8765, 6, 1, 0x0099});
        for (uint32_t i = 0; i < 3328; ++i) mem.write_u8(image + i, 0xEE);
    }
    void gather() {
        call(0x80141F28, {image},
             {{image, 3328}, {game_state + 0x0E, 8}, {0x8017DCC8, 4}, {0x8017DCDC, 2}, {0x8017DDA4, 6}});
    }
    std::unique_ptr<testbench::PatchedEntryFake> sounds;
};

TEST_F(SlotImage, GatheringLaysOutTheRecordFlagsPlacementsAndBlockAndSealsTheImage) {
    gather();
    const std::vector<uint8_t> b = mem.bytes(image, 3328);
    EXPECT_EQ(b[0], 0x11) << "the packed record starts the image";
    // The image's parts follow at fixed offsets: flags at 768 for 100 bytes, saved records at 868
    // for 512, the state block at 1380 for 29, and zeros up to the checksum.
    for (uint32_t i = 488; i < 768; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 768, b.begin() + 868), mem.bytes(game_flags, 100));
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 868, b.begin() + 1380), mem.bytes(saved_records, 512));
    // Record 5 starts at 868 + 80 = 948, and its id lies 10 bytes further on, high byte first.
    EXPECT_EQ(b[868 + 16 * 5 + 10], 0x87);
    // Two single bytes are widened to pairs: +0x16 = 0xE6 becomes 0x00 0xE6, but +0x18 = 0x80
    // becomes 0xFF 0x80. The play clock 0x0B0C starts at the odd offset 23, so it cannot be moved
    // with an aligned halfword access.
    const std::vector<uint8_t> block{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x0A, 0x10, 0x0A, 0x11, 0x0A, 0x12, 0x0A, 0x13, 0x00,
                                     0xE6, 0xFF, 0x80, 0x07, 0x08, 0x19, 0x17, 0x9D, 0x0B, 0x0C, 0x1A, 0x1B, 0x1C, 0x02};
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 1380, b.begin() + 1409), block)
        << "+0x18 = 0x80 as 0xFF 0x80, +0xA high byte at 23, the refreshed sound ids";
    for (uint32_t i = 1409; i < 3327; ++i) ASSERT_EQ(b[i], 0) << i;
    EXPECT_EQ(b[3327], sum_of(b, 3327));
    EXPECT_EQ(sounds->calls().size(), 4u) << "one question per sound group";
}

TEST_F(SlotImage, RestoringPutsBackTheFieldsFlagsAndPlacementsAndCopiesTheSceneMask) {
    gather();
    // Everything the image was gathered from is cleared, so a field that the restore skips reads 0
    // and fails its check.
    for (uint32_t i = 0; i < 0x3A0; ++i) mem.write_u8(game_state + i, 0);
    for (uint32_t i = 0; i < 100; ++i) mem.write_u8(game_flags + i, 0);
    for (uint32_t i = 0; i < 512; ++i) mem.write_u8(saved_records + i, 0);
    for (uint32_t i = 0; i < 158; ++i) mem.write_u8(side_0 + i, 0);
    // A live placement of the current area: saved first, then overwritten by the image's records.
    mem.write_u16(current_area, 0x0044);
    // With all saved records empty, saving this slot takes record 0. The image's record 0 is
    // blank, so a zero flag byte afterwards shows that the saving came before the copy.
    put_slot(0, 0x01, 0x8111, put_task(0, 1, 1, 1));

    EXPECT_EQ(call(0x80141D08, {image}, {{game_state, 0x3A0}, {game_flags, 100}, {saved_records, 512},
                                         {0x8017DC40, 0x9E}, {0x80183CE0, 516}, {0x8017DF14, 21}, {0x8017DD7E, 6},
                                         {0x8017E008, 8 * 45}})
                  .v0,
              0u);
    EXPECT_EQ(mem.u16(game_state + 0x02), 0x0102);
    EXPECT_EQ(mem.u16(game_state + 0x06), 0x0506);
    EXPECT_EQ(mem.u16(game_state + 0x18C), 0x0506) << "the scene mask's replacement";
    EXPECT_EQ(mem.u16(game_state + 0x0E), 0x0A10);
    EXPECT_EQ(mem.u16(game_state + 0x14), 0x0A13);
    EXPECT_EQ(mem.u8(game_state + 0x16), 0xE6);
    EXPECT_EQ(mem.u8(game_state + 0x18), 0x80);
    EXPECT_EQ(mem.u16(game_state + 0x08), 0x0708);
    EXPECT_EQ(mem.u16(game_state + 0x0A), 0x0B0C);
    // Were the pair at block bytes 16 and 17 put back as a halfword, its 0xFF would land here.
    EXPECT_EQ(mem.u8(game_state + 0x17), 0x17);
    EXPECT_EQ(mem.u8(game_state + 0x19), 0x19);
    EXPECT_EQ(mem.u8(game_state + 0x1C), 0x1C);
    EXPECT_EQ(mem.u8(game_state + 0x1D), 0x02);
    EXPECT_EQ(mem.u8(game_state + 0x39D), 0x9D);
    EXPECT_EQ(mem.u8(game_state + 0x15), 0x13) << "the block's bytes 14 and 16 go nowhere: +0x15 keeps the sound id";
    EXPECT_EQ(mem.u8(game_flags + 99), static_cast<uint8_t>(0x61 + 3 * 99));
    EXPECT_EQ(mem.u16(record(5) + 10), 0x8765);
    EXPECT_EQ(mem.u8(record(0)), 0) << "the record just saved for 0x8111 is replaced by the image's";
    // The packed record was gathered from bytes counting up from 0x11, so byte 1 returns as 0x12.
    EXPECT_EQ(mem.u8(side_0 + 1), 0x12);
}

TEST_F(SlotImage, AnImageWithItsChecksumOffByOneRestoresNothing) {
    gather();
    mem.write_u8(image + 3327, static_cast<uint8_t>(mem.u8(image + 3327) + 1));
    // Differs from the image's 0x01 for this byte, so a restore in spite of the bad checksum would
    // change it.
    mem.write_u8(game_state + 0x02, 0x77);
    EXPECT_EQ(call(0x80141D08, {image}, {}).v0, 14u);
    EXPECT_EQ(call(0x8014217C, {uint32_t{1}, image}, {}).v0, 14u);
}

TEST_F(SlotImage, APlayersImageGoesToTheSideOfBitZeroOnly) {
    gather();
    // Side 0 supplied the image, so it has to be cleared before its bytes can show which side was
    // written.
    for (uint32_t i = 0; i < 158; ++i) mem.write_u8(side_0 + i, 0);
    // 3 has bit 0 set and names side 1; the 2 further down has it clear and names side 0, so the
    // higher bits are ignored. The image holds side 0's data yet loads into either side, and the
    // same image serves both calls.
    EXPECT_EQ(call(0x8014217C, {uint32_t{3}, image},
                   {{side_1, 158}, {0x80183EE4, 516}, {game_state + 0xB20, 45}, {0x8017DF2C, 21}, {0x8017DD84, 6}})
                  .v0,
              0u);
    EXPECT_EQ(mem.u8(side_1 + 1), 0x12);
    EXPECT_EQ(mem.u8(side_0 + 1), 0) << "side 0 untouched";
    EXPECT_EQ(call(0x8014217C, {uint32_t{2}, image},
                   {{side_0, 158}, {0x80183CE0, 516}, {0x8017E008, 8 * 45}, {0x8017DF14, 21}, {0x8017DD7E, 6}})
                  .v0,
              0u);
    EXPECT_EQ(mem.u8(side_0 + 1), 0x12);
}

}  // namespace
}  // namespace records_test
