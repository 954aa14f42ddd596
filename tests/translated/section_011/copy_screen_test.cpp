// The pak copy screen frame by frame: the first answer's five outcomes, the
// pak selector on the third listing, the line naming the pair, the slot
// picks, a declined copy, both scroll flags, and a copy from pak 1 slot 2 to
// pak 2 slot 0 over two paks served by channel, read back and redrawn.
#include "pak_menus_fixture.h"

namespace records_test {
namespace {

namespace s11 = velquora::section_11;

// Drives the pak copy screen one guest frame at a time, with menu_phase in guest memory deciding
// what each frame does. Pak selection runs from phase 1 through 2 (source) and 3 (target) to 4,
// which draws both listings. Phases 5 and 6 then pick the slots, 7 acts on the second answer, and
// 8 either starts over at 0 or leaves through 9. Some tests walk this path with buttons, while
// others write a phase and its inputs directly. Results are read from guest memory and from the
// recorded calls, so the log is cleared wherever only later frames should count.
constexpr uint32_t update_copy = 0x801406A4;

class CopyScreen : public PakMenusTest {
protected:
    // The screen's own set-up at 0x80140600 runs once before the first frame, and the log is
    // emptied so that nothing recorded there enters a test's expectations.
    void SetUp() override {
        PakMenusTest::SetUp();
        run(0x80140600);
        log.clear();
    }
    uint32_t step(uint16_t buttons = 0, uint16_t stick = 0) { return frame(update_copy, buttons, stick); }
    // Gathers, in call order, the second argument of each set_text_window call whose first
    // argument is 9. Tests use back() for the latest one, which needs at least one such call since
    // the log was cleared.
    std::vector<uint32_t> dims() const {
        std::vector<uint32_t> out;
        for (const auto& c : calls_of("set_text_window", 15))
            if (c[0] == 9) out.push_back(c[1]);
        return out;
    }
};

TEST_F(CopyScreen, PhaseZeroClearsTheCursorsAndAsksByController1) {
    // Both byte pairs start non-zero, so the zeros expected below can only come from the frame
    // itself.
    mem.write_bytes(row_1, {1, 2});
    mem.write_bytes(row_0, {1, 3});
    step();
    EXPECT_EQ(mem.bytes(row_1, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(mem.bytes(row_0, 2), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x80180BA8});
    EXPECT_EQ(mem.u8(menu_phase), 1);
    // The first frame moved on to phase 1, so the phase is put back to ask again. With pad1 at 0 a
    // different message is expected.
    mem.write_u8(menu_phase, 0);
    mem.write_u16(pad1, 0);
    log.clear();
    step();
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x80180B54});
}

// One row of the answer table: the answer given, then the phase, messages and pak numbers expected
// after two frames.
struct AnswerCase {
    uint16_t answer;
    uint8_t phase;
    std::vector<uint32_t> messages;
    int source, target;  // -1: unchanged
};
class CopyAnswer : public CopyScreen, public ::testing::WithParamInterface<AnswerCase> {};
TEST_P(CopyAnswer, TheFirstAnswerFixesChoosesOrLeaves) {
    testbench::PatchedEntryFake read(0x8014150C, s11::read_header_of_pak);
    // 7 is neither pak number (0 or 1), so a value the screen leaves alone can be told from one it
    // writes.
    mem.write_u8(chosen, 7);
    mem.write_u8(copy_target, 7);
    mem.write_u8(menu_phase, 1);
    mem.write_u16(answer, GetParam().answer);
    step();
    step();
    EXPECT_EQ(mem.u8(menu_phase), GetParam().phase);
    EXPECT_EQ(messages(), GetParam().messages);
    EXPECT_EQ(mem.u8(chosen), GetParam().source < 0 ? 7 : GetParam().source);
    EXPECT_EQ(mem.u8(copy_target), GetParam().target < 0 ? 7 : GetParam().target);
    // Each frame spent in phase 1 reads two headers. Answer 4 stays there for both frames, giving
    // 4 reads, while the other answers leave after the first frame, giving 2.
    const size_t reads = GetParam().phase == 1 ? 4 : 2;  // answer 4 reads both headers on every frame
    ASSERT_EQ(read.calls().size(), reads);
    // The header reader counts paks from 1, whereas chosen and copy_target count from 0.
    EXPECT_EQ(read.calls()[0].a0, 1u);
    EXPECT_EQ(read.calls()[0].a1, pak_1_entries);
    EXPECT_EQ(read.calls()[1].a0, 2u);
    EXPECT_EQ(read.calls()[1].a1, pak_2_entries);
}
// Answer 0 leaves, 1 and 2 fix source and target to the same pak, 3 hands the choice to the
// selectors, and 4 keeps the screen waiting without a message.
INSTANTIATE_TEST_SUITE_P(PakScreens, CopyAnswer,
                         ::testing::Values(AnswerCase{0, 9, {0x80181214}, -1, -1},
                                           AnswerCase{1, 5, {0x80180F28}, 0, 0},
                                           AnswerCase{2, 5, {0x80180F28}, 1, 1},
                                           AnswerCase{3, 2, {0x80180DD8}, -1, -1},
                                           AnswerCase{4, 1, {}, -1, -1}));

TEST_F(CopyScreen, TheSelectorPicksBothPaksOnTheThirdListing) {
    mem.write_u8(menu_phase, 1);
    mem.write_u16(answer, 3);
    step();
    // While paks are being picked, both panels list third_entries. The paks' own entries appear
    // only after phase 4.
    EXPECT_EQ(calls_of("draw_pak_listing", 3),
              (std::vector<std::vector<uint32_t>>{{0, 0, third_entries}, {1, 0, third_entries}}));
    EXPECT_EQ(calls_of("set_text_window", 15).at(0),
              (std::vector<uint32_t>{9, 0x8018ED54, 166, 66, 122, 92, 0, 0, 0, 0, 128, 0, 0, 0, 0}));
    log.clear();
    step(0, stick_down);  // the source selector: pak 2
    EXPECT_EQ(mem.u8(entry_0), 1);
    EXPECT_EQ(calls_of("highlight_pak_row", 2).at(0), (std::vector<uint32_t>{0, 1}));
    step(button_a);
    EXPECT_EQ(mem.u8(chosen), 1);
    EXPECT_EQ(mem.u8(menu_phase), 3);
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x80180E80});
    EXPECT_EQ(dims().back(), 0x8018ED7Cu);
    log.clear();
    step(button_a);  // the target selector stays on pak 1, read on controller 0
    EXPECT_EQ(mem.u8(copy_target), 0);
    EXPECT_EQ(mem.u8(menu_phase), 4);
    EXPECT_EQ(calls_of("highlight_pak_row", 2).at(0), (std::vector<uint32_t>{1, 0}));
    log.clear();
    // Phase 4 needs no button: a single frame draws the listings and moves on to phase 5.
    step();
    // Panel 0 shows the source and panel 1 the target. With source 1 and target 0, pak 2's entries
    // therefore come first.
    EXPECT_EQ(calls_of("draw_pak_listing", 3),
              (std::vector<std::vector<uint32_t>>{{0, 0, pak_2_entries}, {1, 0, pak_1_entries}}));
    EXPECT_EQ(dims().back(), 0x8018EDA4u);
    EXPECT_EQ(calls_of("print_text", 8).at(0), (std::vector<uint32_t>{11, 38, 48, 0x8018EE44, 1, 0, 1, 0}));
    EXPECT_EQ(mem.u8(menu_phase), 5);
}

// The parameters are the source pak, the target pak and the address of the expected line, where 0
// means that no line is printed.
class CopyPair : public CopyScreen, public ::testing::WithParamInterface<std::tuple<uint8_t, uint8_t, uint32_t>> {};
TEST_P(CopyPair, TheLineInSlot11NamesThePair) {
    mem.write_u8(menu_phase, 4);
    mem.write_u8(chosen, std::get<0>(GetParam()));
    mem.write_u8(copy_target, std::get<1>(GetParam()));
    step();
    if (std::get<2>(GetParam()) == 0) EXPECT_TRUE(calls_of("print_text").empty());
    else EXPECT_EQ(calls_of("print_text", 4).at(0), (std::vector<uint32_t>{11, 38, 48, std::get<2>(GetParam())}));
}
// The four lines lie 0x3C apart in the order source x 2 + target: pair (1, 0) gives 0x8018EDCC + 2
// x 0x3C = 0x8018EE44. The last row has target 2, which names no pak, and expects no line.
INSTANTIATE_TEST_SUITE_P(PakScreens, CopyPair,
                         ::testing::Values(std::make_tuple(uint8_t{0}, uint8_t{0}, 0x8018EDCCu),
                                           std::make_tuple(uint8_t{0}, uint8_t{1}, 0x8018EE08u),
                                           std::make_tuple(uint8_t{1}, uint8_t{0}, 0x8018EE44u),
                                           std::make_tuple(uint8_t{1}, uint8_t{1}, 0x8018EE80u),
                                           std::make_tuple(uint8_t{0}, uint8_t{2}, 0u)));

TEST_F(CopyScreen, ADeclinedCopyCopiesNothingAndStartsOverOnTheSecondAnswer) {
    testbench::PatchedEntryFake copy(0x8014168C, s11::copy_pak_slot);
    mem.write_u8(menu_phase, 7);
    // In phase 7 an answer of 1 declines and 0 goes ahead with the copy.
    mem.write_u16(second_answer, 1);
    step();
    EXPECT_TRUE(copy.calls().empty());
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x80181150});
    EXPECT_EQ(mem.u8(menu_phase), 8);
    // Phase 8 reads the same answer word again. It still holds 1, so the screen returns to phase
    // 0.
    step();
    EXPECT_EQ(mem.u8(menu_phase), 0);
    mem.write_u8(menu_phase, 8);
    mem.write_u16(second_answer, 0);
    step();
    EXPECT_EQ(mem.u8(menu_phase), 9);
    // A frame in phase 9 returns 1 to its caller.
    EXPECT_EQ(step(), 1u);
}

TEST_F(CopyScreen, AFailedCopyShowsItsMessageAndRedrawsNothing) {
    testbench::PatchedEntryFake copy(0x8014168C, s11::copy_pak_slot);
    // A non-zero result from the copy counts as a failure.
    copy.script_returns({5});
    // second_answer is not written here. It must not hold 1, or the frame would decline and never
    // reach the copy.
    mem.write_u8(menu_phase, 7);
    mem.write_u8(chosen, 1);
    mem.write_u8(copy_target, 0);
    mem.write_u8(entry_0, 3);
    mem.write_u8(entry_1, 1);
    step();
    ASSERT_EQ(copy.calls().size(), 1u);
    // Paks are passed counted from 1 and slots from 0: chosen 1 becomes 2 and copy_target 0
    // becomes 1, while entry_0 stays 3 and entry_1 stays 1.
    EXPECT_EQ(copy.calls()[0].a0, 2u);
    EXPECT_EQ(copy.calls()[0].a1, 1u);
    EXPECT_EQ(copy.calls()[0].a2, 3u);
    EXPECT_EQ(copy.calls()[0].a3, 1u);
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x8018110C});
    EXPECT_TRUE(calls_of("draw_listing_rows").empty());
}

TEST_F(CopyScreen, WithBothScrollFlagsOnlyPanel0Steps) {
    mem.write_u8(scroll_0, 1);
    mem.write_u8(scroll_1, 1);
    // A result of 1 ends a panel's scroll. Two are scripted because the panels finish on separate
    // frames, panel 0 first.
    fake("step_listing_scroll").script_returns({1, 1});
    step();
    EXPECT_EQ(mem.u8(scroll_0), 0);
    EXPECT_EQ(mem.u8(scroll_1), 1);
    step();
    EXPECT_EQ(mem.u8(scroll_1), 0);
    EXPECT_EQ(calls_of("reset_pak_row_pair", 1), (std::vector<std::vector<uint32_t>>{{0}, {1}}));
    // Phase 0 would have moved to 1 on an ordinary frame, so staying at 0 shows that a scrolling
    // frame skips the phase's work.
    EXPECT_EQ(mem.u8(menu_phase), 0) << "no phase acted";
}

class CopyBetweenPaks : public CopyScreen {
protected:
    void SetUp() override {
        CopyScreen::SetUp();
        paks = std::make_unique<TwoPakImages>(mem);
    }
    // The images were built on mem, so they are released before the base fixture is torn down.
    void TearDown() override {
        paks.reset();
        CopyScreen::TearDown();
    }
    // Stores a header of four 8-byte entries with one of them in use. Byte 2 of that entry is 10
    // for channel 0 and 11 for channel 1, which shows later whose entry was copied.
    void header(uint32_t channel, uint32_t used_entry) {
        std::vector<uint8_t> e(32, 0);
        e[8 * used_entry] = 1;
        e[8 * used_entry + 2] = static_cast<uint8_t>(10 + channel);
        mem.write_bytes(0x80470000, e);
        run(0x80142350, {channel, uint32_t{0x80470000}});
    }
    std::unique_ptr<TwoPakImages> paks;
};

TEST_F(CopyBetweenPaks, Pak1Slot2ToPak2Slot0ReadsBackAndRedrawsFromTheWindowsTop) {
    header(0, 2);
    header(1, 3);
    // Slot n starts at 256 + 3328 x n, so slot 2 starts at 6912. The bytes vary, so an unwritten
    // or slightly shifted copy would not match.
    for (uint32_t i = 0; i < 3328; ++i) paks->images[0][256 + 3328 * 2 + i] = static_cast<uint8_t>(i * 5 + 3);
    mem.write_u8(menu_phase, 1);
    mem.write_u16(answer, 3);
    step();                  // the selector
    step(button_a);          // source: its first row, pak 1
    step(0, stick_down);     // the target selector, on controller 0
    EXPECT_EQ(mem.u8(entry_1), 1);
    step(button_a);          // target: pak 2
    EXPECT_EQ(mem.u8(copy_target), 1);
    EXPECT_EQ(mem.u8(chosen), 0);
    step();                  // both listings drawn, the cursors cleared
    // The target cursor stood at 1 from picking pak 2. Unless it is cleared, the target slot would
    // start at 1 instead of 0.
    EXPECT_EQ(mem.u8(entry_1), 0);
    step(0, stick_down);
    step(0, stick_down);     // from row 1 down: the listing scrolls to entry 2
    EXPECT_EQ(mem.u8(entry_0), 2);
    EXPECT_EQ(mem.u8(scroll_0), 1);
    // Phases do not act during a scroll, so it has to end before the next button press can pick
    // slot 2.
    fake("step_listing_scroll").script_returns({1});
    step();                  // the scroll ends
    step(button_a);
    EXPECT_EQ(mem.u8(menu_phase), 6);
    EXPECT_EQ(dims().back(), 0x8018EEBCu);
    step(button_a);          // target slot 0
    EXPECT_EQ(mem.u8(menu_phase), 7);
    EXPECT_EQ(calls_of("set_text_window", 15).back(),
              (std::vector<uint32_t>{9, 0x8018EEE4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    log.clear();
    mem.write_u16(second_answer, 0);
    step();
    EXPECT_EQ(std::vector<uint8_t>(paks->images[1].begin() + 256, paks->images[1].begin() + 256 + 3328),
              std::vector<uint8_t>(paks->images[0].begin() + 256 + 3328 * 2, paks->images[0].begin() + 256 + 3328 * 3));
    // The 10 comes from pak 1's entry, so the copy carried the header entry along with the slot's
    // data.
    EXPECT_EQ(mem.bytes(pak_2_entries, 3), (std::vector<uint8_t>{1, 0, 10})) << "pak 2's header read back";
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x801810D4});
    EXPECT_EQ(calls_of("draw_listing_rows", 3), (std::vector<std::vector<uint32_t>>{{1, 1, pak_2_entries}}));
    EXPECT_TRUE(heap_empty());
}

TEST_F(CopyScreen, TheRedrawStartsAtTheEntryLessItsRow) {
    testbench::PatchedEntryFake copy(0x8014168C, s11::copy_pak_slot);
    testbench::PatchedEntryFake read(0x8014150C, s11::read_header_of_pak);
    mem.write_u8(menu_phase, 7);
    mem.write_u8(chosen, 0);
    mem.write_u8(copy_target, 1);
    mem.write_u8(entry_1, 3);
    mem.write_u8(row_1, 1);
    step();
    EXPECT_EQ(read.calls().at(0).a0, 2u);
    EXPECT_EQ(read.calls().at(0).a1, pak_2_entries);
    // The redraw starts at the window's top entry: entry 3 less row 1 is 2, and 2 x 8 bytes gives
    // the offset of 16.
    EXPECT_EQ(calls_of("draw_listing_rows", 3), (std::vector<std::vector<uint32_t>>{{1, 1, pak_2_entries + 16}}));
    // The copy itself succeeds this time, but a non-zero result from reading the header back gives
    // the same message as a failed copy and stops the redraw.
    read.script_returns({14});
    log.clear();
    mem.write_u8(menu_phase, 7);
    step();
    EXPECT_EQ(messages(), std::vector<uint32_t>{0x8018110C}) << "a failed re-read";
    EXPECT_TRUE(calls_of("draw_listing_rows").empty());
}

}  // namespace
}  // namespace records_test
