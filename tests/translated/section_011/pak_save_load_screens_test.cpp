// The one-player pak screens frame by frame over the emulated pak: the
// openers' bytes and calls, the save screen's phases with the message
// answers written between frames, the load screens' empty entry, failure and
// success, the second load screen's re-reading, a running message, and the
// small queries of the listings.
#include "pak_menus_fixture.h"

namespace records_test {
namespace {

namespace s11 = velquora::section_11;

// An opener sets a screen up once; its update then runs once per frame on the answer, buttons and
// stick the test supplies. An update returns 0 while its screen goes on and nonzero at its end.
// menu_phase carries the state between frames, so a test can also write a phase and start in the
// middle of a screen.
constexpr uint32_t open_load = 0x8013E7C0, update_load = 0x8013E850, open_save = 0x8013EA94,
                   update_save = 0x8013EB2C, open_keep = 0x801402E4, open_load_2 = 0x80140368,
                   update_load_2 = 0x801403F8;

// Used entry 1 ends up on the pak alone, because the copy in RAM is overwritten after the header
// is written. Whether a screen really read the header can then be seen at pak_1_entries + 8.
class PakSaveLoad : public PakMenusTest {
protected:
    void SetUp() override {
        PakMenusTest::SetUp();
        run(0x80142240, {uint32_t{0}});  // a blank save file on the pak
        // Entry 1 used on the pak's header page.
        mem.write_bytes(pak_1_entries + 8, {1, 1, 7, 0, 0x01, 0x02, 9, 1});
        run(0x80142350, {uint32_t{0}, uint32_t{pak_1_entries}});  // write_pak_header(0, entries)
        // 0xEE differs from the 0 that clearing stores, so bytes the code leaves alone stay
        // visible.
        mem.write_bytes(pak_1_listing, std::vector<uint8_t>(40, 0xEE));
        log.clear();
    }
};

TEST_F(PakSaveLoad, TheSaveOpenerWritesItsBytesThenCallsInOrder) {
    // The bytes the opener resets start with other values, so a missing store shows: phase 7 must
    // become 0 and chosen must go from 2 to 1.
    mem.write_bytes(menu_phase, std::vector<uint8_t>(1, 7));
    mem.write_u8(game_state, 1);
    mem.write_bytes(scroll_0, {1, 1, 3});
    mem.write_u8(chosen, 2);
    run(open_save);
    EXPECT_EQ(mem.u8(game_state), 0);
    EXPECT_EQ(mem.u8(menu_phase), 0);
    EXPECT_EQ(mem.bytes(chosen, 4), (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(names(), (std::vector<std::string>{"set_button_repeat", "start_message", "open_save_layout",
                                                 "draw_pak_listing"}));
    EXPECT_EQ(calls_of("set_button_repeat")[0], (std::vector<uint32_t>{0x0C000C0C, 10, 2, 0}));
    EXPECT_EQ(calls_of("start_message", 1)[0][0], 0x8018079Cu);
    EXPECT_EQ(calls_of("draw_pak_listing", 3)[0], (std::vector<uint32_t>{0, 255, pak_1_entries}));
    // clear_pak_listing: bytes +0..+2 and +0..+6 of each entry, +3 and every +7 kept.
    std::vector<uint8_t> cleared(40, 0);
    cleared[3] = 0xEE;
    // With the entries at +4 and 8 bytes each, the kept bytes fall at 11, 19, 27 and 35; entry 1
    // gives 4 + 8 + 7 = 19.
    for (uint32_t e = 0; e < 4; ++e) cleared[4 + 8 * e + 7] = 0xEE;
    for (uint32_t i = 36; i < 40; ++i) cleared[i] = 0xEE;  // past the four entries
    EXPECT_EQ(mem.bytes(pak_1_listing, 40), cleared);
}

// sets_pak says whether the opener stores 1 in chosen. The test starts chosen at 2, so an opener
// without that store must leave the 2 in place.
struct OpenerCase {
    uint32_t opener, message;
    const char* layout;
    bool sets_pak;
};
class PakScreenOpeners : public PakSaveLoad, public ::testing::WithParamInterface<OpenerCase> {};
TEST_P(PakScreenOpeners, EachOpenerStartsItsMessageAndLayout) {
    mem.write_u8(chosen, 2);
    mem.write_u8(game_state, 1);
    run(GetParam().opener);
    EXPECT_EQ(calls_of("start_message", 1).at(0)[0], GetParam().message);
    EXPECT_EQ(calls_of(GetParam().layout).size(), 1u);
    EXPECT_EQ(mem.u8(chosen), GetParam().sets_pak ? 1 : 2);
    EXPECT_EQ(mem.u8(game_state), 1) << "only the save screen's own opener clears game_state+0";
}
// The first load opener and open_keep start the same message, so the layout and chosen tell them
// apart; the two load openers differ here by their message alone.
INSTANTIATE_TEST_SUITE_P(PakScreens, PakScreenOpeners,
                         ::testing::Values(OpenerCase{open_load, 0x80180458, "open_load_layout", true},
                                           OpenerCase{open_load_2, 0x801804F8, "open_load_layout", true},
                                           OpenerCase{open_keep, 0x80180458, "open_save_layout", false}));

TEST_F(PakSaveLoad, ARunningMessageChangesNoByte) {
    run(open_save);
    fake("message_idle").script_returns({0, 0, 0, 0, 0}, 1);
    for (uint32_t update : {update_save, update_load, update_load_2, 0x801406A4u, 0x8013EFF0u}) {
        // Both A and the stick are given, so an update that handled input before asking
        // message_idle would move the cursor or the phase and fail here.
        testbench::MemorySnapshot before(rdram());
        log.clear();
        EXPECT_EQ(frame(update, button_a, stick_down), 0u);
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
        EXPECT_EQ(names(), std::vector<std::string>{"message_idle"});
    }
}

// Phase 0 waits for the first answer, phase 1 moves the cursor until A confirms, phase 2 takes the
// second answer and saves, and phase 3 closes the screen with 1. The save itself is not faked
// here; PakSaveStatus replaces it to choose its result.
TEST_F(PakSaveLoad, TheSaveScreenFromTheFirstAnswerToTheEnd) {
    run(open_save);
    log.clear();
    mem.write_u16(answer, 1);
    EXPECT_EQ(frame(update_save), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 0);
    EXPECT_TRUE(calls_of("draw_pak_listing").empty()) << "answer 1 reads nothing";
    EXPECT_EQ(mem.u8(pak_1_entries + 8), 0) << "the pak's header was not read";

    mem.write_u16(answer, 0);
    EXPECT_EQ(frame(update_save), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 1);
    EXPECT_EQ(mem.bytes(pak_1_entries + 8, 8), (std::vector<uint8_t>{1, 1, 7, 0, 1, 2, 9, 1})) << "header read";
    EXPECT_EQ(calls_of("draw_pak_listing", 3).at(0), (std::vector<uint32_t>{0, 0, pak_1_entries}));

    log.clear();
    EXPECT_EQ(frame(update_save, 0, stick_down), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 1) << "no confirm";
    EXPECT_EQ(mem.u8(row_0), 1);
    EXPECT_EQ(calls_of("highlight_pak_row", 2).at(0), (std::vector<uint32_t>{0, 1}));

    log.clear();
    // The stick and A are both handled in this one frame. The cursor goes from entry 1 to entry 2
    // and the listing starts to scroll; the third argument is that entry's address, 2 * 8 = 16
    // bytes past the first.
    EXPECT_EQ(frame(update_save, button_a, stick_down), 0u);
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x801808E8});
    EXPECT_EQ(mem.u8(menu_phase), 2);
    EXPECT_EQ(mem.u8(entry_0), 2) << "the cursor moved on the confirming frame";
    EXPECT_EQ(mem.u8(scroll_0), 1) << "down from row 1 scrolls";
    EXPECT_EQ(calls_of("start_listing_scroll", 3).at(0), (std::vector<uint32_t>{0, 0, pak_1_entries + 16}));

    log.clear();
    // 0 means the scroll is still stepping, 1 that it is done. answer still holds 0, so if the
    // scroll did not hold the phases back, the first of these frames would already save and reach
    // phase 3.
    fake("step_listing_scroll").script_returns({0, 1});
    EXPECT_EQ(frame(update_save), 0u);
    EXPECT_EQ(frame(update_save), 0u);
    EXPECT_EQ(mem.u8(scroll_0), 0);
    EXPECT_EQ(names(), (std::vector<std::string>{"message_idle", "reset_pak_row_colours", "step_listing_scroll",
                                                 "message_idle", "reset_pak_row_colours", "step_listing_scroll"}));
    EXPECT_EQ(mem.u8(menu_phase), 2) << "no phase acts while the scroll steps";

    log.clear();
    EXPECT_EQ(frame(update_save), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 3);
    log.clear();
    EXPECT_EQ(frame(update_save), 1u);
    EXPECT_EQ(names(), (std::vector<std::string>{"message_idle", "rumble_pak_init", "clear_button_repeat"}));
    EXPECT_EQ(calls_of("rumble_pak_init", 1)[0][0], 0u);
    EXPECT_EQ(calls_of("clear_button_repeat", 1)[0][0], 0u);
}

// Starts straight in phase 2 with answer 0 and a faked save, so that only the step from the save's
// status to the closing message is tested. Phase 3 follows for each status.
class PakSaveStatus : public PakSaveLoad, public ::testing::WithParamInterface<std::pair<int32_t, uint32_t>> {};
TEST_P(PakSaveStatus, TheClosingMessageFollowsTheSaveStatus) {
    testbench::PatchedEntryFake save(0x80141268, s11::save_to_selected_entry);
    save.script_returns({GetParam().first});
    mem.write_u8(menu_phase, 2);
    mem.write_u16(answer, 0);
    EXPECT_EQ(frame(update_save), 0u);
    EXPECT_EQ(save.calls().size(), 1u);
    EXPECT_EQ(messages(), std::vector<uint32_t>{GetParam().second});
    EXPECT_EQ(mem.u8(menu_phase), 3);
}
// 0x100 is nonzero but its low byte is 0, and it gives the message of status 0. A test of the
// whole word for nonzero would pick 0x80180A04 and fail this case.
INSTANTIATE_TEST_SUITE_P(PakScreens, PakSaveStatus,
                         ::testing::Values(std::pair<int32_t, uint32_t>{0, 0x801809CC}, std::pair<int32_t, uint32_t>{1, 0x80180A04},
                                           std::pair<int32_t, uint32_t>{0x100, 0x801809CC}));

// Declining still moves on to phase 3, so the screen closes on the next frame as it does after a
// save.
TEST_F(PakSaveLoad, AnAnswerOtherThan0InThePhaseOfTheSaveSavesNothing) {
    testbench::PatchedEntryFake save(0x80141268, s11::save_to_selected_entry);
    mem.write_u8(menu_phase, 2);
    mem.write_u16(answer, 1);
    frame(update_save);
    EXPECT_TRUE(save.calls().empty());
    EXPECT_TRUE(messages().empty());
    EXPECT_EQ(mem.u8(menu_phase), 3);
}

// Goes through the phases 0, 2, 3, 4 and 1: first answer, choice, second answer, load, leaving.
// Phase 1 is the way out here, not the choice as on the save screen, and its result 2 differs from
// the 1 that follows a successful load.
TEST_F(PakSaveLoad, TheLoadScreenRefusesAnEmptyEntryAndEndsWith2AfterAFailedLoad) {
    run(open_load);
    mem.write_u16(answer, 0);
    frame(update_load);
    EXPECT_EQ(mem.u8(menu_phase), 2);
    log.clear();
    EXPECT_EQ(frame(update_load, button_a), 0u);  // entry 0 is empty
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x80180668});
    EXPECT_EQ(mem.u8(menu_phase), 2);
    log.clear();
    frame(update_load, 0, stick_down);
    EXPECT_EQ(frame(update_load, button_a), 0u);  // entry 1 is used
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x80180598});
    EXPECT_EQ(mem.u8(menu_phase), 3);
    mem.write_u16(answer, 0);
    frame(update_load);
    EXPECT_EQ(mem.u8(menu_phase), 4);
    log.clear();
    {
        testbench::RecordingFake read_write(os_pfs_read_write_file);  // the slot read fails
        read_write.script_returns({1});
        EXPECT_EQ(frame(update_load), 0u);
    }
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x8018071C});
    EXPECT_EQ(mem.u8(menu_phase), 1);
    log.clear();
    EXPECT_EQ(frame(update_load), 2u);
    EXPECT_EQ(calls_of("clear_button_repeat", 1), (std::vector<std::vector<uint32_t>>{{0}}));
    // The failing path must give back what it took from the heap, since the screen has ended and
    // no later frame could do it.
    EXPECT_TRUE(heap_empty());
}

TEST_F(PakSaveLoad, ASuccessfulLoadEndsWith1) {
    testbench::PatchedEntryFake load(0x801411D0, s11::load_selected_entry);
    mem.write_u8(menu_phase, 4);
    frame(update_load);
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x801806E4});
    EXPECT_EQ(mem.u8(menu_phase), 5);
    EXPECT_EQ(frame(update_load), 1u);
    // Phase 3 has three outcomes: answer 0 goes on to the load in phase 4, as the test above
    // shows, 2 goes to the leaving phase 1, and 1 stays.
    mem.write_u8(menu_phase, 3);
    mem.write_u16(answer, 2);
    frame(update_load);
    EXPECT_EQ(mem.u8(menu_phase), 1) << "answer 2 leaves";
    mem.write_u8(menu_phase, 3);
    mem.write_u16(answer, 1);
    frame(update_load);
    EXPECT_EQ(mem.u8(menu_phase), 3) << "another answer waits";
}

TEST_F(PakSaveLoad, TheFirstLoadScreensAnswer2LeavesAndAnswer1Waits) {
    mem.write_u16(answer, 2);
    frame(update_load);
    EXPECT_EQ(mem.u8(menu_phase), 1);
    mem.write_u8(menu_phase, 0);
    mem.write_u16(answer, 1);
    frame(update_load);
    EXPECT_EQ(mem.u8(menu_phase), 0);
    EXPECT_TRUE(calls_of("draw_pak_listing").empty());
}

// Answer 1 waits on the first load screen but goes to phase 5 here, which returns 1. Answers 3 and
// 7 both draw the listing again and stay in phase 0, so the question remains open until a smaller
// answer comes.
TEST_F(PakSaveLoad, TheSecondLoadScreenReReadsWhileTheAnswerIs3OrMore) {
    run(open_load_2);
    log.clear();
    mem.write_u16(answer, 3);
    frame(update_load_2);
    mem.write_u16(answer, 7);
    frame(update_load_2);
    EXPECT_EQ(calls_of("draw_pak_listing", 3),
              (std::vector<std::vector<uint32_t>>{{0, 0, pak_1_entries}, {0, 0, pak_1_entries}}));
    EXPECT_EQ(mem.u8(menu_phase), 0);
    mem.write_u16(answer, 1);
    frame(update_load_2);
    EXPECT_EQ(mem.u8(menu_phase), 5);
    EXPECT_EQ(frame(update_load_2), 1u);
    mem.write_u8(menu_phase, 0);
    mem.write_u16(answer, 0);
    frame(update_load_2);
    EXPECT_EQ(mem.u8(menu_phase), 2);
}

TEST_F(PakSaveLoad, APhaseOutsideTheTablesDoesNothing) {
    for (uint32_t update : {update_save, update_load, update_load_2}) {
        mem.write_u8(menu_phase, 9);
        log.clear();
        EXPECT_EQ(frame(update, button_a), 0u);
        EXPECT_EQ(names(), std::vector<std::string>{"message_idle"});
    }
}

// The result is a set of bits, bit k for kind k. Byte 0 marks an entry as used, byte 2 holds its
// area and byte 7 its kind. Entries 0 and 2 give 1 << 2 and 1 << 0, together 0b101. Entry 1 drops
// out for its area 7, and entry 3 adds nothing although it is outside, so kind 3 has no bit.
TEST_F(PakSaveLoad, TheSaveKindsCountUsedEntriesSavedOutsideAnArea) {
    // On the pak: entry 0 outside (255) kind 2, entry 1 in an area, entry 2 outside kind 0, entry 3 kind 3.
    mem.write_bytes(pak_1_entries, {1, 1, 255, 0, 0, 0, 0, 2, 1, 1, 7, 0, 0, 0, 0, 1, 1, 1, 255, 0, 0, 0, 0, 0,
                                    1, 1, 255, 0, 0, 0, 0, 3});
    run(0x80142350, {uint32_t{0}, uint32_t{pak_1_entries}});
    EXPECT_EQ(run(0x8013E620).v0, 0b101u);
    EXPECT_EQ(mem.u8(third_entries + 7), 2) << "pak 1's header went into the third listing";
    testbench::RecordingFake init(os_pfs_init_pak);
    init.script_returns({1});
    EXPECT_EQ(run(0x8013E620).v0, 0u) << "a failed read gives 0 whatever the listing holds";
}

// Entries are 8 bytes long, so +16 is entry 2 and +24 is entry 3, the ones entry_0 and entry_1
// select. Byte 6 comes back only if byte 0 marks the entry as used; pak 2 is checked both ways.
TEST_F(PakSaveLoad, TheHighlightedEntriesByte6AndTheMessageHelpers) {
    mem.write_bytes(pak_1_entries + 16, {1, 0, 0, 0, 0, 0, 0x42, 0});
    mem.write_bytes(pak_2_entries + 24, {0, 0, 0, 0, 0, 0, 0x43, 0});
    mem.write_u8(entry_0, 2);
    mem.write_u8(entry_1, 3);
    EXPECT_EQ(run(0x8013EA54).v0, 0x42u);
    EXPECT_EQ(run(0x80140274).v0, 0x42u);
    EXPECT_EQ(run(0x801402AC).v0, 0u) << "entry 3 of pak 2 is not used";
    mem.write_u8(pak_2_entries + 24, 1);
    EXPECT_EQ(run(0x801402AC).v0, 0x43u);
    run(0x8013E770);
    EXPECT_EQ(calls_of("start_message", 1).at(0)[0], 0x80180280u);
    // The 5 shows that the helper turns a nonzero result into 1 and does not pass it through.
    fake("message_idle").script_returns({0, 5});
    EXPECT_EQ(run(0x8013E794).v0, 0u);
    EXPECT_EQ(run(0x8013E794).v0, 1u);
}

TEST_F(PakSaveLoad, TheTwoPlayerAndCopyOpeners) {
    mem.write_bytes(copy_target, {9, 9, 9, 9, 9, 9, 9, 9});
    mem.write_u8(menu_phase, 5);
    mem.write_u8(menu_phase_2, 5);
    run(0x8013EF54);
    // These are two groups of four bytes. This opener clears bytes 1 to 3 of each group, while
    // 0x80140600 below clears byte 1 alone; byte 0 survives both.
    EXPECT_EQ(mem.bytes(copy_target, 8), (std::vector<uint8_t>{9, 0, 0, 0, 9, 0, 0, 0}));
    EXPECT_EQ(mem.u8(menu_phase) + mem.u8(menu_phase_2), 0);
    EXPECT_EQ(calls_of("set_button_repeat"),
              (std::vector<std::vector<uint32_t>>{{0x0C000C0C, 10, 2, 0}, {0x0C000C0C, 10, 2, 1}}));
    EXPECT_EQ(calls_of("start_message", 1).at(0)[0], 0x801812A0u);
    EXPECT_EQ(names().back(), "open_two_player_layout");
    EXPECT_EQ(mem.u8(pak_1_listing + 0xC), 0xEE) << "no listing cleared";

    log.clear();
    mem.write_bytes(copy_target, {9, 9, 9, 9, 9, 9, 9, 9});
    run(0x80140600);
    EXPECT_EQ(mem.bytes(copy_target, 8), (std::vector<uint8_t>{9, 0, 9, 9, 9, 0, 9, 9}));
    EXPECT_EQ(mem.u8(third_entries), 3);
    EXPECT_EQ(mem.u8(third_entries + 8), 4);
    EXPECT_EQ(names(), (std::vector<std::string>{"start_message", "draw_pak_listing", "draw_pak_listing",
                                                 "open_copy_layout", "set_button_repeat"}));
    EXPECT_EQ(calls_of("start_message", 1)[0][0], 0x80180B38u);
    EXPECT_EQ(calls_of("draw_pak_listing", 3),
              (std::vector<std::vector<uint32_t>>{{0, 255, third_entries}, {1, 255, third_entries}}));
}

}  // namespace
}  // namespace records_test

namespace records_test {
namespace {

// Distinct bytes, 0x10 to 0x37, show what the uniform 0xEE fill cannot: that a kept byte still has
// its own value. Byte 3 must stay 0x13, and entry 0's byte 7, at offset 11, must stay 0x1B.
TEST_F(PakSaveLoad, ClearingAListingKeepsByte3AndEveryEntrysByte7) {
    std::vector<uint8_t> listing(40);
    for (uint32_t i = 0; i < 40; ++i) listing[i] = static_cast<uint8_t>(0x10 + i);
    mem.write_bytes(pak_2_listing, listing);
    run(0x8013E700, {uint32_t{pak_2_listing}});
    std::vector<uint8_t> expected(listing);
    for (uint32_t i : {0u, 1u, 2u}) expected[i] = 0;
    for (uint32_t e = 0; e < 4; ++e)
        for (uint32_t i = 0; i < 7; ++i) expected[4 + 8 * e + i] = 0;
    EXPECT_EQ(mem.bytes(pak_2_listing, 40), expected);
}

}  // namespace
}  // namespace records_test
