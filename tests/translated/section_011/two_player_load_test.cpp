// The two-player pak load screen frame by frame: the probe statuses of
// phase 0 and their messages, the questions and their markers, controller 1
// absent, both players through to the closing message over the emulated pak
// (served to both channels), a scroll started by player 0 stopping player 1,
// a player waiting at 254; the message lines, the markers and the cursors.
#include "pak_menus_fixture.h"

namespace records_test {
namespace {

namespace s11 = velquora::section_11;

// The value this entry answers is the screen's result, and step() hands it on: 0 while the screen
// runs, 1 once both players are through, 2 after it closes because controller 1 is absent.
constexpr uint32_t run_pak_menu = 0x8013EFF0;

// The probe, the message and the two marker routines are replaced by recording fakes, so a test
// reads the screen's decisions from calls and phase bytes. Many tests write a phase byte directly
// to enter the screen midway.
class TwoPlayerLoad : public PakMenusTest {
protected:
    void SetUp() override {
        PakMenusTest::SetUp();
        probe = &patch("probe", 0x80803038, velquora::patch2::probe_controller_pak);
        show = &patch("show_pak_message", 0x8013ECE0, s11::show_pak_message);
        marker = &patch("marker", 0x8013EE48, s11::draw_pak_choice_marker);
        erase = &patch("erase", 0x8013EEF8, s11::erase_pak_choice_marker);
        run(0x8013EF54);
        // Calls made during set-up must not count, since several tests compare the whole list of
        // messages or calls.
        log.clear();
    }
    // The messages shown, as (panel, message).
    std::vector<std::vector<uint32_t>> shown() const { return calls_of("show_pak_message", 2); }
    // One frame with buttons and stick for player 0, then for player 1. With no arguments it is a
    // frame without input.
    uint32_t step(uint16_t b0 = 0, uint16_t s0 = 0, uint16_t b1 = 0, uint16_t s1 = 0) {
        return frame(run_pak_menu, b0, s0, b1, s1);
    }
    testbench::PatchedEntryFake *probe, *show, *marker, *erase;
};

// One scripted run of phase 0. The length of probes is also the exact number of probe calls
// expected in that frame, and its last element is the status that must remain stored.
struct ProbeCase {
    std::vector<int32_t> probes;
    uint32_t message;  // 99: none
    uint8_t phase;
};
class TwoPlayerProbe : public TwoPlayerLoad, public ::testing::WithParamInterface<ProbeCase> {};
TEST_P(TwoPlayerProbe, PhaseZeroActsOnTheProbeStatus) {
    mem.write_u8(menu_phase_2, 99);  // player 1 idle
    std::vector<int32_t> script = GetParam().probes;
    probe->script_returns(script, 0);
    EXPECT_EQ(step(), 0u);
    // An exact count: status 2 leads to a second probe within the same frame, and a second 2 must
    // not lead to a third.
    EXPECT_EQ(probe->calls().size(), GetParam().probes.size());
    EXPECT_EQ(mem.u8(statuses), static_cast<uint8_t>(GetParam().probes.back()));
    EXPECT_EQ(mem.u8(menu_phase), GetParam().phase);
    if (GetParam().message == 99) EXPECT_TRUE(shown().empty());
    else EXPECT_EQ(shown(), (std::vector<std::vector<uint32_t>>{{0, GetParam().message}}));
    // In this phase the listing is drawn with 255 in the place where phase 201 passes the player's
    // entry. The listing holds four entries of 8 bytes, so 255 matches none of them.
    EXPECT_EQ(calls_of("draw_pak_listing", 3).back(), (std::vector<uint32_t>{0, 255, pak_1_entries}));
}
// Status 0 goes straight to the file search at 100. Statuses 4 and 5 share a message and a phase,
// while 7 and 15 share phase 40 under different messages. Status 6 and a repeated 2 stay at 0
// without a message, so the next frame probes again.
INSTANTIATE_TEST_SUITE_P(PakScreens, TwoPlayerProbe,
                         ::testing::Values(ProbeCase{{0}, 99, 100}, ProbeCase{{1}, 3, 10}, ProbeCase{{2, 0}, 99, 100},
                                           ProbeCase{{3}, 5, 20}, ProbeCase{{4}, 9, 30}, ProbeCase{{5}, 9, 30},
                                           ProbeCase{{7}, 8, 40}, ProbeCase{{15}, 7, 40}, ProbeCase{{6}, 99, 0},
                                           ProbeCase{{2, 2}, 99, 0}));

TEST_F(TwoPlayerLoad, ANoPakQuestionDeclinesOrRetriesWithTheMarkerRows) {
    mem.write_u8(menu_phase_2, 99);
    probe->script_returns({1});
    step();
    step(button_a);
    EXPECT_EQ(mem.u8(menu_phase), 11);
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 1}));
    // The marker row is the choice plus 1 for this question: choice 0 gives row 1, and the toggled
    // choice 1 gives row 2 further down.
    EXPECT_EQ(calls_of("marker", 2).back(), (std::vector<uint32_t>{0, 1}));
    // Sets a known first answer, so the stick move below must toggle it to the second one.
    mem.write_u8(choices, 0);
    log.clear();
    step(button_a, stick_down);  // a move and a confirm in one frame: the toggled answer
    EXPECT_EQ(calls_of("marker", 2), (std::vector<std::vector<uint32_t>>{{0, 2}}));
    EXPECT_EQ(calls_of("erase", 1), (std::vector<std::vector<uint32_t>>{{0}}));
    // Message 4 and phase 13 belong to the second answer, which shows that the move is applied
    // before the confirm is read. Read the other way round, the frame would have taken the first
    // answer.
    EXPECT_EQ(shown(), (std::vector<std::vector<uint32_t>>{{0, 4}}));
    EXPECT_EQ(mem.u8(menu_phase), 13);
    step(button_a);
    EXPECT_EQ(mem.u8(menu_phase), 0) << "probed again";
}

TEST_F(TwoPlayerLoad, ADamagedPakAsksWithMarkersTwoRowsDown) {
    mem.write_u8(menu_phase_2, 99);
    // Stands in for the routine behind the last confirm, so the test can count its calls and check
    // the channel without touching the emulated pak.
    testbench::PatchedEntryFake open(0x80002D00, velquora::section_6::pak_open);
    mem.write_u8(menu_phase, 30);
    step(button_a);
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 10}));
    EXPECT_EQ(calls_of("marker", 2).back(), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(mem.u8(menu_phase), 31);
    // Up from the first answer lands on the second, just as down does in the test before: with two
    // answers either direction toggles. Here the row is the choice plus 2, so choice 1 gives row
    // 3.
    step(0, stick_up);
    EXPECT_EQ(calls_of("marker", 2).back(), (std::vector<uint32_t>{0, 3})) << "k = 2";
    step(button_a);
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 11}));
    EXPECT_EQ(mem.u8(menu_phase), 33);
    step(button_a, stick_down);
    EXPECT_EQ(open.calls().size(), 1u);
    EXPECT_EQ(open.calls()[0].a0, 0u);
    EXPECT_EQ(mem.u8(menu_phase), 0);
}

TEST_F(TwoPlayerLoad, WithoutController1Player0AcknowledgesAndTheScreenGives2) {
    // A zero in this halfword is how the screen sees controller 1 as absent. Player 1 is then
    // parked at phase 5 and neither pak is probed.
    mem.write_u16(pad1, 0);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(shown(), (std::vector<std::vector<uint32_t>>{{0, 21}}));
    EXPECT_EQ(mem.u8(menu_phase), 1);
    EXPECT_EQ(mem.u8(menu_phase_2), 5);
    EXPECT_TRUE(probe->calls().empty());
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 1) << "waits for a confirm";
    EXPECT_EQ(step(button_a), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 2);
    log.clear();
    EXPECT_EQ(step(), 0u);
    // Button repeat is cleared for both controllers even though only player 0 took part.
    EXPECT_EQ(calls_of("clear_button_repeat", 1), (std::vector<std::vector<uint32_t>>{{0}, {1}}));
    EXPECT_EQ(mem.u8(menu_phase), 3);
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x801812D8});
    EXPECT_EQ(mem.u8(menu_phase), 4);
    // The first answer of 0 keeps the closing message up for one more frame; the 1 after it lets
    // the screen finish with result 2.
    fake("message_idle").script_returns({0}, 1);
    EXPECT_EQ(step(), 0u) << "the closing message runs";
    EXPECT_EQ(step(), 2u);
}

class BothPlayers : public TwoPlayerLoad {
protected:
    void SetUp() override {
        TwoPlayerLoad::SetUp();
        run(0x80142240, {uint32_t{0}});  // a blank save file, served to both channels
        mem.write_bytes(pak_1_entries, std::vector<uint8_t>(32, 0));
        // Offset 8 is entry 1, as entries are 8 bytes long. The 7 is a recognisable value to look
        // for once the header has been read back.
        mem.write_bytes(pak_1_entries + 8, {1, 1, 7, 0, 0, 0, 0, 0});
        run(0x80142350, {uint32_t{0}, uint32_t{pak_1_entries}});
        // The listing is wiped after it went to the pak, so a used entry found later can only have
        // been read back from there.
        mem.write_bytes(pak_1_entries, std::vector<uint8_t>(32, 0));
        log.clear();
    }
};

TEST_F(BothPlayers, BothPlayersLoadAndTheScreenCloses) {
    testbench::PatchedEntryFake load(0x801424D0, s11::load_pak_slot_for_player);
    EXPECT_EQ(step(), 0u);  // both probed ready
    EXPECT_EQ(mem.u8(menu_phase), 100);
    EXPECT_EQ(mem.u8(menu_phase_2), 100);
    EXPECT_EQ(step(), 0u);  // the save file is there with a used entry
    // Each player is handled in turn within one frame, player 0 first, so the messages come in
    // panel order.
    EXPECT_EQ(shown(), (std::vector<std::vector<uint32_t>>{{0, 15}, {1, 15}}));
    EXPECT_EQ(mem.u8(menu_phase), 200);
    log.clear();
    EXPECT_EQ(step(), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 201);
    EXPECT_EQ(mem.u8(menu_phase_2), 201);
    EXPECT_EQ(mem.bytes(pak_2_entries + 8, 3), (std::vector<uint8_t>{1, 1, 7})) << "pak 2's header read";
    EXPECT_EQ(calls_of("draw_pak_listing", 3),
              (std::vector<std::vector<uint32_t>>{{0, 0, pak_1_entries}, {1, 0, pak_2_entries}}));
    // Both move down to entry 1 and confirm.
    step(button_a, stick_down, button_a, stick_down);
    // The confirm came in the same frame as the move and took the new entry: 0 became 1 before
    // phase 202 was entered.
    EXPECT_EQ(mem.u8(entry_0), 1);
    EXPECT_EQ(mem.u8(entry_1), 1);
    EXPECT_EQ(mem.u8(menu_phase), 202);
    EXPECT_EQ(mem.u8(menu_phase_2), 202);
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{1, 17}));
    step(button_a, 0, button_a, 0);  // first answer: load
    EXPECT_EQ(mem.u8(menu_phase), 204);
    EXPECT_EQ(mem.u8(menu_phase_2), 204);
    step();
    ASSERT_EQ(load.calls().size(), 2u);
    EXPECT_EQ(load.calls()[0].a0, 0u);
    // The second argument is the entry chosen in the listing, 1, while the first is the player.
    EXPECT_EQ(load.calls()[0].a1, 1u);
    EXPECT_EQ(load.calls()[0].a2, 0u);
    EXPECT_EQ(load.calls()[1].a0, 1u);
    EXPECT_EQ(load.calls()[1].a2, 1u);
    EXPECT_EQ(mem.u8(menu_phase), 207);
    // Only player 0 confirms. Phase 254 means finished but waiting for the other player, who is
    // still at 207.
    step(button_a);
    EXPECT_EQ(mem.u8(menu_phase), 254);
    EXPECT_EQ(mem.u8(menu_phase_2), 207);
    log.clear();
    EXPECT_EQ(step(button_a), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 254) << "a player at 254 waits";
    EXPECT_TRUE(messages().empty());
    // When player 1 finishes too, both go to 255 in that same frame and the closing message
    // starts. The result stays 0 until the next frame.
    EXPECT_EQ(step(0, 0, button_a), 0u);
    EXPECT_EQ(mem.u8(menu_phase), 255);
    EXPECT_EQ(mem.u8(menu_phase_2), 255);
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{1, 0}));
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x801812D8});
    log.clear();
    EXPECT_EQ(step(), 1u);
    EXPECT_EQ(calls_of("clear_button_repeat", 1), (std::vector<std::vector<uint32_t>>{{0}, {1}}));
}

TEST_F(BothPlayers, AnEmptyEntryReturnsToTheListingAndAFailedLoadAsks) {
    testbench::PatchedEntryFake load(0x801424D0, s11::load_pak_slot_for_player);
    // A nonzero answer from the load takes the failure path, message 18 and a question, instead of
    // phase 207.
    load.script_returns({14});
    mem.write_u8(menu_phase_2, 99);
    mem.write_u8(menu_phase, 202);
    mem.write_u8(choices, 0);
    step(button_a);  // entry 0 of the (cleared) listing is empty
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 16}));
    EXPECT_EQ(mem.u8(menu_phase), 203);
    step(button_a);
    EXPECT_EQ(mem.u8(menu_phase), 200);
    mem.write_u8(pak_1_entries, 1);
    mem.write_u8(menu_phase, 204);
    step();
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 18}));
    step(button_a);
    EXPECT_EQ(mem.u8(menu_phase), 206);
    // The second answer is the retry: it passes through 208, and the next confirm returns to phase
    // 0.
    step(button_a, stick_down);
    EXPECT_EQ(mem.u8(menu_phase), 208);
    step(button_a);
    EXPECT_EQ(mem.u8(menu_phase), 0);
}

TEST_F(TwoPlayerLoad, AMissingFileOrNoUsedEntryOffersTheRetryQuestion) {
    mem.write_u8(menu_phase_2, 99);
    testbench::PatchedEntryFake find(0x80002DBC, velquora::section_6::pak_find_save_file);
    find.script_returns({9});
    mem.write_u8(menu_phase, 100);
    step();
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 12}));
    EXPECT_EQ(find.calls().at(0).a0, 0u);
    EXPECT_EQ(find.calls().at(0).a1, 0u);
    EXPECT_EQ(mem.u8(menu_phase), 101);
    testbench::PatchedEntryFake check(0x80141934, s11::check_pak_listing);
    // The 9 scripted for the search was used up by the frame before, so this pass gets beyond the
    // search and reaches the listing check.
    check.script_returns({253});
    mem.write_u8(menu_phase, 100);
    step();
    EXPECT_EQ(check.calls().at(0).a0, 1u);
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 14}));
    step(button_a);
    step(button_a);  // first answer: decline
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 2}));
    EXPECT_EQ(mem.u8(menu_phase), 103);
    step(button_a);
    EXPECT_EQ(shown().back(), (std::vector<uint32_t>{0, 20}));
    // Declining also ends at 254. Player 1 is idle at 99 and never reaches it, so the screen does
    // not close here.
    EXPECT_EQ(mem.u8(menu_phase), 254);
}

TEST_F(TwoPlayerLoad, AScrollStartedByPlayer0StopsPlayer1ThatFrame) {
    mem.write_u8(menu_phase, 201);
    mem.write_u8(menu_phase_2, 201);
    // Row 1 is the lower of the two visible rows, so a move down cannot shift the cursor and has
    // to scroll.
    mem.write_u8(row_0, 1);
    step(0, stick_down, button_a, 0);
    EXPECT_EQ(mem.u8(scroll_0), 1);
    EXPECT_EQ(mem.u8(entry_0), 1);
    EXPECT_EQ(mem.u8(menu_phase_2), 201) << "player 1 was not stepped";
    log.clear();
    fake("step_listing_scroll").script_returns({1});
    EXPECT_EQ(step(0, 0, button_a, 0), 0u);
    // The full call list of a scrolling frame: neither the probe nor the listing drawing nor a
    // player's phase runs until the scroll reports 1, which clears the flag.
    EXPECT_EQ(names(), (std::vector<std::string>{"message_idle", "reset_pak_row_pair", "step_listing_scroll"}));
    EXPECT_EQ(calls_of("reset_pak_row_pair", 1)[0][0], 0u);
    EXPECT_EQ(mem.u8(scroll_0), 0);
    // With both flags set, one frame advances panel 0 alone.
    mem.write_u8(scroll_1, 1);
    mem.write_u8(scroll_0, 1);
    log.clear();
    step();
    EXPECT_EQ(calls_of("reset_pak_row_pair", 1), (std::vector<std::vector<uint32_t>>{{0}})) << "panel 0 first";
}

using PakMenuDrawing = PakMenusTest;

TEST_F(PakMenuDrawing, AMessageIsFourLinesAtThePanelsSlots) {
    // Panel 1's layout and message 21's four text addresses.
    mem.write_bytes(0x801812F0 + 12, {20, 170, 40, 21, 170, 53, 22, 170, 66, 23, 170, 79});
    // The table has 16 bytes per message, four text addresses each, so message 21 starts at
    // 0x80181308 + 0x150 = 0x80181458.
    for (uint32_t k = 0; k < 4; ++k) mem.write_u32(0x80181308 + 16 * 21 + 4 * k, 0x80190000 + 0x40 * k);
    // 0x101 is cut to panel 1 and 0x215 to 0x15, message 21.
    run(0x8013ECE0, {uint32_t{0x101}, uint32_t{0x215}});  // only the low bytes count
    std::vector<std::vector<uint32_t>> expected;
    const uint32_t formats[] = {0x8018ED1C, 0x8018ED24, 0x8018ED2C, 0x8018ED34};
    for (uint32_t k = 0; k < 4; ++k)
        expected.push_back({20 + k, 170, 40 + 13 * k, formats[k], 4, 0x80190000 + 0x40 * k});
    EXPECT_EQ(calls_of("print_text", 6), expected);
}

TEST_F(PakMenuDrawing, TheMarkerAndItsErasing) {
    run(0x8013EE48, {uint32_t{0}, uint32_t{2}});
    // Any nonzero panel counts as the second one, here 7 and below 3. Rows are 13 apart: row 1 is
    // at 180, row 2 at 193.
    run(0x8013EE48, {uint32_t{7}, uint32_t{1}});
    run(0x8013EEF8, {uint32_t{0}});
    run(0x8013EEF8, {uint32_t{3}});
    auto p = calls_of("print_text", 5);
    EXPECT_EQ(p.at(0), (std::vector<uint32_t>{15, 34, 193, 0x8018ED3C, 4}));
    EXPECT_EQ(p.at(1), (std::vector<uint32_t>{19, 168, 180, 0x8018ED44, 4}));
    // Indexes 2 and 3 because the two marker prints come first in the same log.
    EXPECT_EQ(calls_of("print_text", 4).at(2), (std::vector<uint32_t>{15, 0, 0, 0x8018ED4C}));
    EXPECT_EQ(calls_of("print_text", 4).at(3), (std::vector<uint32_t>{19, 0, 0, 0x8018ED50}));
}

struct CursorCase {
    uint8_t entry, row;
    uint16_t stick;
    uint8_t count;
    uint8_t entry_after, row_after;
    int32_t scroll_up;  // -1: no scroll
};
class PakListingCursor : public PakMenusTest, public ::testing::WithParamInterface<CursorCase> {};
TEST_P(PakListingCursor, TheCursorMovesInsideTheWindowAndScrollsPastIt) {
    const auto& c = GetParam();
    for (uint32_t q = 0; q < 2; ++q) {
        const uint32_t entry = q == 0 ? entry_0 : entry_1, row = q == 0 ? row_0 : row_1, scroll = q == 0 ? scroll_0 : scroll_1;
        mem.write_u8(entry, c.entry);
        mem.write_u8(row, c.row);
        mem.write_u8(scroll, 0);
        // Both routines are driven from the same pad word and the same first argument; only the
        // player's own entry, row and scroll bytes differ.
        mem.write_u16(pad1 + 0xC, c.stick);
        log.clear();
        run(q == 0 ? 0x80140E88 : 0x80140FC8, {uint32_t{1}, uint32_t{c.count}, uint32_t{0x80190000}});
        EXPECT_EQ(mem.u8(entry), c.entry_after) << q;
        EXPECT_EQ(mem.u8(row), c.row_after) << q;
        EXPECT_EQ(mem.u8(scroll), c.scroll_up < 0 ? 0 : 1) << q;
        if (c.scroll_up < 0) {
            EXPECT_TRUE(calls_of("start_listing_scroll").empty());
        } else {
            // The scroll is given the address of the entry coming into view: moving down from
            // entry 1 to 2 passes 0x80190000 + 16.
            EXPECT_EQ(calls_of("start_listing_scroll", 3),
                      (std::vector<std::vector<uint32_t>>{{q, static_cast<uint32_t>(c.scroll_up), 0x80190000 + 8u * c.entry_after}}));
        }
    }
}
// The cases cover both ends of the list, a move inside the window, a scroll each way, a list of
// two that ends at entry 1, and an empty list in which nothing moves.
INSTANTIATE_TEST_SUITE_P(PakScreens, PakListingCursor,
                         ::testing::Values(CursorCase{0, 0, stick_up, 4, 0, 0, -1}, CursorCase{3, 1, stick_down, 4, 3, 1, -1},
                                           CursorCase{0, 0, stick_down, 4, 1, 1, -1}, CursorCase{1, 1, stick_down, 4, 2, 1, 0},
                                           CursorCase{2, 1, stick_up, 4, 1, 0, -1}, CursorCase{2, 0, stick_up, 4, 1, 0, 1},
                                           CursorCase{1, 1, stick_down, 2, 1, 1, -1}, CursorCase{0, 0, stick_down, 0, 0, 0, -1}));

}  // namespace
}  // namespace records_test
