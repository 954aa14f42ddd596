// The one-player menus' slot actions over the emulated pak: saving into the
// chosen entry (its summary, the header, the redraw from the window's top
// entry), what a failed slot or header write leaves, loading the chosen
// entry, the free test and the listing redraw.
#include "pak_fixture.h"

namespace records_test {
namespace {

// Three single bytes through which the menu's choice reaches the slot actions; choose() sets them
// together.
constexpr uint32_t chosen_pak = 0x801BEC02, cursor_row = 0x801BEC04, cursor_entry = 0x801BEC05;
constexpr uint32_t draw_pak_listing = 0x8014307C, draw_listing_rows = 0x801439C0;

// Each test sets the choice with choose() and then runs a guest routine by address. The two
// drawing routines are faked, so a redraw is judged by its arguments.
class SlotActions : public PakTest {
protected:
    void SetUp() override {
        PakTest::SetUp();
        listing_draw = std::make_unique<testbench::PatchedEntryFake>(draw_pak_listing, velquora::section_11::draw_pak_listing);
        rows_draw = std::make_unique<testbench::PatchedEntryFake>(draw_listing_rows, velquora::section_11::draw_listing_rows);
        mem.write_u8(game_state + 0x00, 0);
        // The values a save packs into its 8-byte summary. From the words at 0x8017DC88 and
        // game_state +0x08 just the low byte is kept, 0x5C and 0x34, while 0x0C2D is kept whole.
        mem.write_u16(0x8017DC88, 0xAA5C);
        mem.write_u16(game_state + 0x0A, 0x0C2D);
        mem.write_u16(game_state + 0x08, 0x1234);
        mem.write_u8(game_state + 0x1D, 2);
        testbench::put_area_task(mem, 23, 0x80440000);  // area 23: the code 0x0304, bits 8..15 are 3
        // A marker that an area lookup overwrites with the task's address, so its survival shows
        // that no lookup took place.
        mem.write_u32(area_task_word, 0xDEADBEEF);
        run(0x80142240, {uint32_t{0}});         // a blank save file
    }
    void choose(uint8_t pak, uint8_t entry, uint8_t row) {
        mem.write_u8(chosen_pak, pak);
        mem.write_u8(cursor_entry, entry);
        mem.write_u8(cursor_row, row);
    }
    // The fakes are removed before the base class tears down. Left to the destructor, they would
    // outlive the state that PakTest::TearDown releases.
    void TearDown() override {
        listing_draw.reset();
        rows_draw.reset();
        PakTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> listing_draw, rows_draw;
};

TEST_F(SlotActions, SavingFillsTheEntryWritesTheHeaderAndRedrawsFromTheWindowsTop) {
    choose(1, 3, 1);
    EXPECT_EQ(run(0x80141268).v0, 0u);
    // Entries are 8 bytes, so entry 3 starts at 24. Byte 0 marks it used, byte 2 is the area 3
    // from the code 0x0304, and the rest are the values from SetUp.
    EXPECT_EQ(mem.bytes(pak_1_entries + 24, 8), (std::vector<uint8_t>{1, 1, 3, 0x5C, 0x0C, 0x2D, 0x34, 2}));
    EXPECT_EQ(mem.u32(area_task_word), 0x80440000u) << "the area code was computed";
    EXPECT_EQ(pak_bytes(16 + 24, 8), mem.bytes(pak_1_entries + 24, 8)) << "the header on the pak lists it";
    // Slots follow a 256-byte start at 3328 bytes each, so slot 3 begins at 256 + 9984 = 10240.
    EXPECT_EQ(pak_bytes(256 + 3328 * 3 + 1380 + 23, 2), (std::vector<uint8_t>{0x0C, 0x2D})) << "slot 3 holds the game";
    ASSERT_EQ(listing_draw->calls().size(), 1u);
    EXPECT_EQ(listing_draw->calls()[0].a0, 0u);
    EXPECT_EQ(listing_draw->calls()[0].a1, 0u);
    // The window's top is the entry minus the cursor row: 3 - 1 = 2, at byte offset 16.
    EXPECT_EQ(listing_draw->calls()[0].a2, pak_1_entries + 16) << "entry 3 in row 1: the window starts at entry 2";
    EXPECT_TRUE(heap_empty());
}

TEST_F(SlotActions, OutsideThePlayTheAreaIs255AndNotAsked) {
    mem.write_u8(game_state + 0x00, 1);
    choose(2, 0, 0);
    EXPECT_EQ(run(0x80141268).v0, 0u);
    EXPECT_EQ(mem.u8(pak_2_entries + 2), 0xFF);
    EXPECT_EQ(mem.u32(area_task_word), 0xDEADBEEFu) << "the area code was not asked for";
    EXPECT_EQ(listing_draw->calls().at(0).a2, pak_2_entries);
}

TEST_F(SlotActions, AFailedSlotWriteLeavesTheListingAndTheHeader) {
    testbench::RecordingFake read_write(os_pfs_read_write_file);
    // The first file access fails. The save must pass that status on and stop before it touches
    // listing or header.
    read_write.script_returns({1});
    choose(1, 2, 0);
    // Taken after choose(), so the test's own writes do not count as changes. The ranges listed
    // below are working memory that the attempt may alter.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(0x80141268).v0, 1u);
    EXPECT_EQ(before.describe_unexpected({{heap_base, heap_size}, {testbench::game_heap_descriptor, 0x20},
                                          {0x8005CE70, 4 * 104}, {0x8017DCC8, 0x16}, {0x8017DDA4, 6}},
                                         static_cast<uint32_t>(ctx.r29)),
              "")
        << "the listing is untouched";
    EXPECT_EQ(read_write.calls().size(), 1u) << "no header written";
    EXPECT_TRUE(listing_draw->calls().empty());
}

TEST_F(SlotActions, AFailedHeaderWriteKeepsTheNewEntryInTheListing) {
    testbench::RecordingFake init(os_pfs_init_pak);
    // The slot write's two probes pass; the header write's own probe finds no pak.
    init.script_returns({0, 0, 1}, 0);
    choose(1, 1, 0);
    EXPECT_EQ(run(0x80141268).v0, 1u);
    // The listing is filled in after the slot is written but before the header is, so this failure
    // leaves memory and pak disagreeing about entry 1.
    EXPECT_EQ(mem.u8(pak_1_entries + 8), 1) << "the listing describes the new save";
    EXPECT_EQ(pak_bytes(16 + 8, 1)[0], 0) << "the pak's header still holds the old entry";
    EXPECT_TRUE(listing_draw->calls().empty());
}

TEST_F(SlotActions, AChosenPakOtherThanOneOrTwoSavesNothing) {
    choose(3, 0, 0);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(0x80141268).v0, 1u);
    // The list of permitted changes is empty: a refused pak number returns 1 before anything is
    // written.
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(SlotActions, LoadingNeedsAUsedEntryAndAnswersTheLoadsStatus) {
    choose(1, 2, 0);
    ASSERT_EQ(run(0x80141268).v0, 0u);
    // Cleared so that finding 0x0C2D again proves the load restored it.
    mem.write_u16(game_state + 0x0A, 0);
    EXPECT_EQ(run(0x801411D0).v0, 0u);
    EXPECT_EQ(mem.u16(game_state + 0x0A), 0x0C2D);
    choose(1, 1, 0);
    EXPECT_EQ(run(0x801411D0).v0, 1u) << "an empty entry";
    choose(2, 2, 0);
    EXPECT_EQ(run(0x801411D0).v0, 1u) << "pak 2's listing has no used entry";
    // Marks entry 2 of pak 2 as used by hand, at 2 * 8 = 16. The same load that was refused a
    // moment ago now goes through, so this byte decides.
    mem.write_u8(pak_2_entries + 16, 1);
    EXPECT_EQ(run(0x801411D0).v0, 0u) << "the emulated pak serves every channel from one image";
    choose(0, 2, 0);
    EXPECT_EQ(run(0x801411D0).v0, 1u);
    EXPECT_TRUE(heap_empty());
}

TEST_F(SlotActions, TheFreeTestAndTheRedraw) {
    mem.write_u8(pak_1_entries + 8, 1);
    mem.write_u8(pak_2_entries + 8, 2);
    // Each row is pak, entry and expected answer. Just the value 1 counts as used: entry 1 of pak
    // 2 holds 2 and is reported free, as are entries of pak numbers other than 1 and 2.
    for (const auto& [pak, entry, free] : std::vector<std::tuple<uint8_t, uint8_t, uint32_t>>{
             {1, 1, 0}, {1, 0, 1}, {2, 1, 1}, {0, 1, 1}, {3, 1, 1}}) {
        choose(pak, entry, 0);
        EXPECT_EQ(call(0x8014115C, {}, {}).v0, free) << int{pak} << " " << int{entry};
    }
    choose(2, 3, 1);
    call(0x80141108, {}, {});
    ASSERT_EQ(rows_draw->calls().size(), 1u);
    EXPECT_EQ(rows_draw->calls()[0].a0, 1u);
    EXPECT_EQ(rows_draw->calls()[0].a1, 1u);
    // Row 1 and entry 3 again give a window starting at entry 2, offset 16, although pak 2 is the
    // one chosen.
    EXPECT_EQ(rows_draw->calls()[0].a2, pak_1_entries + 16) << "always pak 1's listing";
}

}  // namespace
}  // namespace records_test
