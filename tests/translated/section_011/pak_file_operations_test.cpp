// The save file's transfers over the kernel's pak routines and the emulated
// pak: creating and resetting the file, the header page into a listing and
// back, slots saved and loaded (into the game or one player's side), the
// retried listing check, the pak-number wrappers, and the copy between two
// paks; every buffer comes back to the heap, and the library's failures are
// scripted at the console natives.
#include "pak_fixture.h"

namespace records_test {
namespace {

// Guest memory for a listing of 32 bytes: four entries of eight bytes, one for each slot, with the
// used byte first.
constexpr uint32_t entries = 0x80470000;

using PakFiles = PakTest;

TEST_F(PakFiles, CreatingResetsAnExistingFileToABlankHeaderAndLeavesItsSlots) {
    put_pak_bytes(0, std::vector<uint8_t>(256, 0x11));
    // Slot images follow the 256-byte header and take 3328 bytes each, so this marks the start of
    // slot 2 at 6912.
    put_pak_bytes(256 + 3328 * 2, {0xAB, 0xCD});
    EXPECT_EQ(run(0x80142240, {uint32_t{0}}).v0, 0u);
    const std::vector<uint8_t> page = pak_bytes(0, 256);
    EXPECT_EQ(std::vector<uint8_t>(page.begin(), page.begin() + 13), mem.bytes(0x80181480, 13));
    // Stops before byte 255 because the last byte of the page is its check byte and need not be
    // zero.
    for (uint32_t i = 13; i < 255; ++i) ASSERT_EQ(page[i], 0) << i;
    EXPECT_EQ(pak_bytes(256 + 3328 * 2, 2), (std::vector<uint8_t>{0xAB, 0xCD})) << "slot images stay";
    EXPECT_TRUE(heap_empty());
    EXPECT_EQ(run(0x80141934, {uint32_t{1}}).v0, 253u) << "a fresh file lists no save";
}

TEST_F(PakFiles, AFailedBlankHeaderWriteDeletesTheFileAgain) {
    testbench::RecordingFake read_write(os_pfs_read_write_file), remove(os_pfs_delete_file);
    // The first transfer fails, so the new file would have no valid header; the routine deletes it
    // and still returns the write's status.
    read_write.script_returns({1});
    EXPECT_EQ(run(0x80142240, {uint32_t{1}}).v0, 1u);
    EXPECT_EQ(remove.calls().size(), 1u);
    EXPECT_TRUE(heap_empty());
}

TEST_F(PakFiles, TheHeaderGoesToThePakAndBackAndABadPageIsRejected) {
    // Entries 0 and 3 are used and the two between them are empty, so an entry that moves to
    // another place shows up.
    mem.write_bytes(entries, {1, 1, 0xFF, 0x22, 0x12, 0x34, 0x05, 0x02, 0, 0, 0, 0, 0, 0, 0, 0,
                              0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0x0D, 0x44, 0x00, 0x01, 0x07, 0x00});
    EXPECT_EQ(run(0x80142350, {uint32_t{0}, entries}).v0, 0u);
    // The listing starts at byte 16 of the page, after the 13 marker bytes and a gap.
    EXPECT_EQ(pak_bytes(16, 8), mem.bytes(entries, 8));
    const uint32_t listing = 0x80471000;
    EXPECT_EQ(run(0x801422E4, {uint32_t{0}, listing}).v0, 0u);
    EXPECT_EQ(mem.bytes(listing, 32), mem.bytes(entries, 32));
    EXPECT_EQ(run(0x80141934, {uint32_t{2}}).v0, 0u) << "two used entries";

    // Raising the check byte by one spoils the page while its entries stay as they were. The cast
    // lets 255 wrap to 0.
    put_pak_bytes(255, {static_cast<uint8_t>(pak_bytes(255, 1)[0] + 1)});
    // The fill shows that a rejected page is not copied out: the caller's listing must keep its
    // old contents along with status 14.
    for (uint32_t i = 0; i < 32; ++i) mem.write_u8(listing + i, 0xCC);
    EXPECT_EQ(run(0x801422E4, {uint32_t{0}, listing}).v0, 14u);
    for (uint32_t i = 0; i < 32; ++i) ASSERT_EQ(mem.u8(listing + i), 0xCC) << i;
    EXPECT_TRUE(heap_empty());
}

TEST_F(PakFiles, AFailingProbeWritesNoHeaderAndTakesNoBuffer) {
    testbench::RecordingFake init(os_pfs_init_pak), read_write(os_pfs_read_write_file);
    // The script is empty and the default answer is 1, so every probe fails.
    init.script_returns({}, 1);  // no pak
    const uint32_t heap_top_before = mem.u32(testbench::game_heap_descriptor + 0x8);
    EXPECT_EQ(run(0x80142350, {uint32_t{0}, entries}).v0, 1u);
    EXPECT_TRUE(read_write.calls().empty());
    EXPECT_EQ(mem.u32(testbench::game_heap_descriptor + 0x8), heap_top_before);
    EXPECT_TRUE(heap_empty());
}

TEST_F(PakFiles, ASavedSlotLandsAtItsOffsetAndLoadsBack) {
    mem.write_u16(game_state + 0x02, 0x0BAD);
    mem.write_u8(0x8017DC40 + 5, 0x5E);
    EXPECT_EQ(run(0x80142450, {uint32_t{1}, uint32_t{0x103}}).v0, 0u) << "slot 3 (the low byte)";
    // Slot 3 starts at 256 + 3 * 3328 = 10240.
    const std::vector<uint8_t> slot3 = pak_bytes(10240, 3328);
    EXPECT_EQ(slot3[5], 0x5E);
    // The halfword 0x0BAD from the game record lies at 1380 in the image, high byte first.
    EXPECT_EQ(slot3[1380], 0x0B);
    EXPECT_EQ(10240u + 3328u, 13568u);
    EXPECT_TRUE(heap_empty());

    // Both values are cleared, so only a real load can bring them back.
    mem.write_u16(game_state + 0x02, 0);
    mem.write_u8(0x8017DC40 + 5, 0);
    EXPECT_EQ(run(0x801423C8, {uint32_t{1}, uint32_t{3}}).v0, 0u);
    EXPECT_EQ(mem.u16(game_state + 0x02), 0x0BAD);
    EXPECT_EQ(mem.u8(0x8017DC40 + 5), 0x5E);

    // Player 1's side starts 0x9E bytes after player 0's, and the byte saved from offset 5 of the
    // first side must arrive at offset 5 of the second.
    mem.write_u8(0x8017DCDE + 5, 0);
    EXPECT_EQ(run(0x801424D0, {uint32_t{1}, uint32_t{3}, uint32_t{1}}).v0, 0u);
    EXPECT_EQ(mem.u8(0x8017DCDE + 5), 0x5E) << "into player 1's side";
    // The last byte of the image is its check byte. After this change both ways of loading must
    // answer 14.
    put_pak_bytes(10240 + 3327, {static_cast<uint8_t>(slot3[3327] + 1)});
    EXPECT_EQ(run(0x801423C8, {uint32_t{1}, uint32_t{3}}).v0, 14u);
    EXPECT_EQ(run(0x801424D0, {uint32_t{1}, uint32_t{3}, uint32_t{0}}).v0, 14u);
    EXPECT_TRUE(heap_empty());
}

TEST_F(PakFiles, AListingCheckRetriesANewPakOnceAndAnAbsentFileIs9) {
    testbench::RecordingFake init(os_pfs_init_pak);
    run(0x80142240, {uint32_t{0}});
    init.script_returns({2}, 0);  // a new pak inserted: the probe answers 2
    EXPECT_EQ(run(0x80141934, {uint32_t{1}}).v0, 253u) << "the retry reads the blank header";
    // Two answers of 2 use up the first probe and the single retry, so the status reaches the
    // caller.
    init.script_returns({2, 2}, 0);
    EXPECT_EQ(run(0x80141934, {uint32_t{1}}).v0, 2u) << "only one retry";

    testbench::RecordingFake find(os_pfs_find_file);
    // The library's 5 for a missing file is turned into the game's own status 9.
    find.script_returns({}, 5);
    EXPECT_EQ(run(0x80141934, {uint32_t{1}}).v0, 9u);
    EXPECT_TRUE(heap_empty());
}

TEST_F(PakFiles, PakNumbersOtherThanOneAndTwoAnswerZeroAndCallNothing) {
    testbench::RecordingFake init(os_pfs_init_pak);
    for (uint32_t address : {0x801414B0u, 0x8014150Cu, 0x80141568u, 0x801415C4u, 0x80141628u})
        for (uint32_t pak : {0u, 3u, 0x100u}) {
            // The return value alone would not show a stray write, so memory is compared with a
            // copy taken before the call.
            testbench::MemorySnapshot before(rdram());
            EXPECT_EQ(run(address, {pak, entries}).v0, 0u) << std::hex << address << " " << pak;
            EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
        }
    EXPECT_TRUE(init.calls().empty());
    EXPECT_EQ(run(0x80141628, {uint32_t{2}, uint32_t{0}}).v0, 0u) << "pak 2 is channel 1";
    // The library counts channels from 0, so the pak number is passed on less one.
    EXPECT_EQ(init.calls().back().a2, 1u);
}

// The statuses the emulated pak never gives, scripted at the library calls.
TEST_F(PakFiles, CreationStatusesPassThroughButAnExistingFileIsReset) {
    testbench::RecordingFake allocate(0x8002A350u);  // osPfsAllocateFile
    // Pairs of library result and game status. Result 9 means that the file already exists; it
    // counts as success and leads to the header reset.
    for (const auto& [result, status] : std::vector<std::pair<int32_t, uint32_t>>{{7, 10}, {8, 11}, {9, 0}}) {
        // The page is filled again each round, so byte 20 shows whether this round wrote a blank
        // header over it.
        put_pak_bytes(0, std::vector<uint8_t>(256, 0x11));
        allocate.script_returns({result});
        EXPECT_EQ(run(0x80142240, {uint32_t{0}}).v0, status) << result;
        EXPECT_EQ(pak_bytes(20, 1)[0], status == 0 ? 0 : 0x11) << "only a created or existing file gets the blank header";
    }
    testbench::RecordingFake read_write(os_pfs_read_write_file);
    read_write.script_returns({6});
    EXPECT_EQ(run(0x801422E4, {uint32_t{0}, entries}).v0, 13u) << "bad data read";
    EXPECT_TRUE(heap_empty());
}

// The game expects the heap to have room; without it the routines answer 8 and leave the pak alone.
TEST_F(PakFiles, WithoutAHeapBufferNothingTouchesThePak) {
    // The header page alone is 256 bytes, so a heap of 0x100 bytes in all cannot supply the
    // buffers.
    testbench::init_game_heap(rdram(), &ctx, heap_base, 0x100);
    testbench::RecordingFake read_write(os_pfs_read_write_file);
    EXPECT_EQ(run(0x801422E4, {uint32_t{0}, entries}).v0, 8u);
    EXPECT_EQ(run(0x80142450, {uint32_t{0}, uint32_t{1}}).v0, 8u);
    EXPECT_EQ(run(0x801423C8, {uint32_t{0}, uint32_t{1}}).v0, 8u);
    EXPECT_EQ(run(0x8014168C, {uint32_t{1}, uint32_t{2}, uint32_t{0}, uint32_t{0}}).v0, 8u);
    EXPECT_TRUE(read_write.calls().empty());
}

// Two paks with a save image each, served at the library's read/write call by channel.
class TwoPaks : public PakTest {
protected:
    // Writes the header through the game's own routine, which gives the page a valid check byte,
    // then empties the log so that a test sees only the accesses of the copy.
    void make_header(uint32_t channel, const std::vector<uint8_t>& entry_bytes) {
        mem.write_bytes(entries, entry_bytes);
        run(0x80142350, {channel, entries});
        paks->log.clear();
    }
    void SetUp() override {
        PakTest::SetUp();
        paks = std::make_unique<TwoPakImages>(mem);
    }
    void TearDown() override {
        // The images were built on the fixture's memory, so they are released before the base
        // class takes that down.
        paks.reset();
        PakTest::TearDown();
    }
    using Access = TwoPakImages::Access;
    std::unique_ptr<TwoPakImages> paks;
};

TEST_F(TwoPaks, ACopyWritesTheTargetHeaderBeforeTheImageKeepingTheUsedByte) {
    std::vector<uint8_t> source_entries(32, 0), target_entries(32, 0);
    for (uint32_t i = 16; i < 24; ++i) source_entries[i] = static_cast<uint8_t>(0x40 + i);  // entry 2, used 0x50
    target_entries[0] = 1;
    make_header(0, source_entries);
    make_header(1, target_entries);
    // A changing pattern fills slot 2 of the source, so an image that is shifted or cut short does
    // not compare equal.
    for (uint32_t i = 0; i < 3328; ++i) paks->images[0][256 + 3328 * 2 + i] = static_cast<uint8_t>(i * 7 + 1);

    // Copies slot 2 of pak 1 to slot 0 of pak 2.
    EXPECT_EQ(run(0x8014168C, {uint32_t{1}, uint32_t{2}, uint32_t{2}, uint32_t{0}}).v0, 0u);
    // Each access is channel, write flag and offset. Both reads of the source come first, then the
    // target's header is read, updated and written, and the image goes last.
    EXPECT_EQ(paks->log, (std::vector<Access>{{0, false, 0}, {0, false, 256 + 3328 * 2}, {1, false, 0}, {1, true, 0},
                                        {1, true, 256}}));
    EXPECT_EQ(std::vector<uint8_t>(paks->images[1].begin() + 256, paks->images[1].begin() + 256 + 3328),
              std::vector<uint8_t>(paks->images[0].begin() + 256 + 3328 * 2, paks->images[0].begin() + 256 + 3328 * 3));
    // Slot 0's entry lies at bytes 16 to 23 of the target's page.
    EXPECT_EQ(std::vector<uint8_t>(paks->images[1].begin() + 16, paks->images[1].begin() + 24),
              std::vector<uint8_t>(source_entries.begin() + 16, source_entries.begin() + 24))
        << "the copied entry keeps the source's used byte";
    EXPECT_TRUE(heap_empty());
}

TEST_F(TwoPaks, ACopyStopsAtTheFirstFailingStep) {
    make_header(0, std::vector<uint8_t>(32, 1));
    make_header(1, std::vector<uint8_t>(32, 1));
    // A copy makes five transfers. For each step the script lets the earlier ones succeed and
    // fails that one, and the log size proves that nothing follows it.
    for (size_t step = 1; step <= 5; ++step) {
        paks->log.clear();
        paks->fail_at = step;
        std::vector<int32_t> script(step - 1, 0);
        script.push_back(1);
        paks->read_write->script_returns(script, 0);
        EXPECT_NE(run(0x8014168C, {uint32_t{1}, uint32_t{2}, uint32_t{0}, uint32_t{1}}).v0, 0u) << step;
        EXPECT_EQ(paks->log.size(), step);
        EXPECT_TRUE(heap_empty()) << step;
    }
}

TEST_F(TwoPaks, ACopyFromNoPakTouchesNoPakAndOneToNoPakOnlyReads) {
    // An unknown source pak ends the copy before any access, yet the answer is still 0.
    EXPECT_EQ(run(0x8014168C, {uint32_t{3}, uint32_t{1}, uint32_t{0}, uint32_t{0}}).v0, 0u);
    EXPECT_TRUE(paks->log.empty());
    make_header(0, std::vector<uint8_t>(32, 0));
    // Pak number 0 as the target skips all three target steps; the source header and slot 0 at
    // offset 256 are still read.
    EXPECT_EQ(run(0x8014168C, {uint32_t{1}, uint32_t{0}, uint32_t{0}, uint32_t{0}}).v0, 0u);
    EXPECT_EQ(paks->log, (std::vector<Access>{{0, false, 0}, {0, false, 256}}));
    EXPECT_TRUE(heap_empty());
}

}  // namespace
}  // namespace records_test
