// The controller-pak screen over the kernel's real directory reader and the
// port's pak probe, with the pak library's initialisation scripted so that
// the probe reports the codes a pak emulation cannot give: the status texts
// and their messages, the periodic probe, the cursor and choice, confirming
// and leaving. The screen probes through the game's entry, which holds the
// port's probe: every probe, the screen's and the directory reader's, asks
// the scripted library once.
#include "mode_fixture.h"

namespace {

using namespace mode_test;

constexpr uint32_t redraw = 0x801BBAC4, reread = 0x801BBAC5, cursor = 0x801BBAC6, choice = 0x801BBAC7,
                   frames = 0x801BBAC8;
constexpr uint32_t directory = 0x801BB610;
constexpr uint32_t pressed = 0x80089478, stick = 0x80089480;
constexpr uint32_t result_map = 0x808032F0;
constexpr uint32_t text_slots = 0x8008EF70, slot_size = 282;
constexpr uint32_t handover = 0x80162FC0;

class PakScreen : public ModeTest {
protected:
    uint32_t task = 0;
    std::unique_ptr<testbench::RecordingFake> init_pak, file_state, free_blocks;
    // The message and window routines are written: their entries are patched.
    std::unique_ptr<testbench::PatchedEntryFake> message, idle, window;
    void SetUp() override {
        ModeTest::SetUp();
        copy_patch_data();
        // Library results 0..11 become the statuses 0, 1, 3, 4, 5, 7, 15, 20, 2, 6, 8, 14.
        const uint8_t statuses[] = {0, 1, 3, 4, 5, 7, 15, 20, 2, 6, 8, 14};
        for (uint32_t i = 0; i < 12; ++i) mem.write_u8(result_map + i, statuses[i]);
        init_pak = std::make_unique<testbench::RecordingFake>(0x80032FB0u);      // osPfsInitPak
        file_state = std::make_unique<testbench::RecordingFake>(0x80032DD0u);    // osPfsFileState
        file_state->script_returns({}, 5);                                        // no notes
        free_blocks = std::make_unique<testbench::RecordingFake>(0x80026450u);   // osPfsFreeBlocks
        message = std::make_unique<testbench::PatchedEntryFake>(s6::start_message_if_idle_address, s6::start_message_if_idle);
        idle = std::make_unique<testbench::PatchedEntryFake>(s6::message_idle_address, s6::message_idle);
        window = std::make_unique<testbench::PatchedEntryFake>(s6::set_text_window_address, s6::set_text_window);
        for (uint32_t d : {0x80044420u, 0x80044220u, 0x80044090u}) descriptor(d, d & 0xFFFF, 0);
        descriptor(0x80100000, 0x1, s11::pak_screen_init_address, 50);
        descriptor(handover, 0xFC0, 0);
        task = root_task(0x80100000);
        walk();  // the init state
    }
    void TearDown() override {
        message.reset();
        idle.reset();
        window.reset();
        ModeTest::TearDown();
    }
    // One frame with the library reporting `result` for the directory's probe.
    void frame(int32_t result = 0, uint16_t buttons = 0, uint16_t directions = 0) {
        init_pak->script_returns({}, result);
        mem.write_u16(pressed, buttons);
        mem.write_u16(stick, directions);
        walk();
        mem.write_u16(pressed, 0);
        mem.write_u16(stick, 0);
    }
    uint8_t status() const { return mem.u8(directory + 0x200); }
    void mark_slots() {
        for (uint32_t s = 3; s < 20; ++s) mem.write_u8(text_slots + slot_size * s, 0);
    }
    int changed_slots() const {
        int n = 0;
        for (uint32_t s = 3; s < 20; ++s) n += mem.u8(text_slots + slot_size * s) != 0 ? 1 : 0;
        return n;
    }
};

TEST_F(PakScreen, InitMakesTheChildTasksAndTheFirstFrameReadsAndDraws) {
    std::vector<uint32_t> ids;
    for (uint32_t c = mem.u32(task + 0x08); c != 0; c = mem.u32(c)) ids.push_back(mem.u32(c + 0x10));
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x4090, 0x4220, 0x4420}));
    EXPECT_EQ(handler_of(task), s11::pak_screen_update_address);
    EXPECT_EQ(mem.u8(redraw), 1u);
    EXPECT_EQ(mem.u8(reread), 1u);
    mark_slots();
    frame(0);
    // The 16th-frame probe, the re-read's, and the directory reader's two
    // (before its read and before the free-page count).
    ASSERT_EQ(init_pak->calls().size(), 4u);
    for (const testbench::RecordedCall& c : init_pak->calls()) EXPECT_EQ(c.a2, 0u) << "channel 0";
    EXPECT_EQ(status(), 0u);
    EXPECT_EQ(mem.u8(redraw), 0u);
    EXPECT_EQ(mem.u8(reread), 0u);
    ASSERT_EQ(window->calls().size(), 1u);
    EXPECT_EQ(window->calls()[0].a1, 0x80185620u);
    EXPECT_EQ(window->calls()[0].a2, 36u);
    EXPECT_EQ(window->calls()[0].a3, 50u);
    const uint32_t stack_words[] = {248, 166, 1, 0, 0, 0, 160, 255, 255, 255, 255};
    for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(window->calls()[0].stack[i], stack_words[i]) << i;
    EXPECT_EQ(changed_slots(), 17);  // the heading and the sixteen notes
    EXPECT_EQ(mem.u8(frames), 1u);
}

struct StatusCase {
    int32_t result;
    uint8_t status;
    uint32_t message;  // 0: none
    int slots_drawn;
};
class PakStatuses : public PakScreen, public ::testing::WithParamInterface<StatusCase> {};
TEST_P(PakStatuses, EachStatusDrawsItsTextAndSomeStartAMessage) {
    const StatusCase c = GetParam();
    frame(0);
    mem.write_u8(cursor, 9);
    mark_slots();
    mem.write_u8(redraw, 1);
    mem.write_u8(reread, 1);
    frame(c.result);
    EXPECT_EQ(status(), c.status);
    EXPECT_EQ(changed_slots(), c.slots_drawn);
    EXPECT_EQ(mem.u8(cursor), c.slots_drawn == 17 && c.status != 0 ? 0u : 9u);
    if (c.message != 0) {
        ASSERT_EQ(message->calls().size(), 1u);
        EXPECT_EQ(message->calls()[0].a0, c.message);
        EXPECT_EQ(handler_of(task), s11::pak_screen_wait_message_address);
    } else {
        EXPECT_TRUE(message->calls().empty());
        EXPECT_EQ(handler_of(task), s11::pak_screen_update_address);
    }
}
INSTANTIATE_TEST_SUITE_P(Statuses, PakStatuses,
                         ::testing::Values(StatusCase{0, 0, 0, 17}, StatusCase{1, 1, 0, 17},
                                           StatusCase{2, 3, 0x80163004, 17}, StatusCase{3, 4, 0x801630D0, 17},
                                           StatusCase{4, 5, 0x801630D0, 17}, StatusCase{5, 7, 0, 17},
                                           StatusCase{6, 15, 0, 17}, StatusCase{7, 20, 0, 0},
                                           StatusCase{8, 2, 0, 0}, StatusCase{9, 6, 0, 0},
                                           StatusCase{11, 14, 0, 0}));

TEST_F(PakScreen, TheCursorWrapsTheChoiceFlipsAndSeveralDirectionsApplyInOrder) {
    frame(0);
    frame(0, 0, 0x800);  // up from 0
    EXPECT_EQ(mem.u8(cursor), 15u);
    frame(0, 0, 0x400);  // down from 15
    EXPECT_EQ(mem.u8(cursor), 0u);
    frame(0, 0, 0x200);
    EXPECT_EQ(mem.u8(choice), 1u);
    frame(0, 0, 0x200);
    EXPECT_EQ(mem.u8(choice), 0u);
    frame(0, 0, 0x100);
    EXPECT_EQ(mem.u8(choice), 1u);
    frame(0, 0, 0x300 | 0x800 | 0x400);  // left, right, up, down: back where it was
    EXPECT_EQ(mem.u8(choice), 1u);
    EXPECT_EQ(mem.u8(cursor), 0u);
    EXPECT_EQ(mem.u8(redraw), 0u);  // drawn in the same frame
}

TEST_F(PakScreen, TheProbeRunsEvery16FramesAndAChangedPakIsProbedTwiceAndReRead) {
    frame(0);
    const std::size_t after_first = init_pak->calls().size();
    for (int i = 1; i < 16; ++i) frame(0);
    EXPECT_EQ(init_pak->calls().size(), after_first);
    // Frame 16: the library's result 8 is the status 2, the pak changed.
    init_pak->script_returns({8}, 0);
    walk();
    // The changed pak, probed once more, the re-read's probe and the directory reader's two.
    EXPECT_EQ(init_pak->calls().size(), after_first + 5);
    EXPECT_EQ(mem.u8(reread), 0u);
}

TEST_F(PakScreen, ConfirmingLeavesWithChoiceOneAndStartsTheNoteMessageWithChoiceZero) {
    frame(0);
    frame(0, 0, 0x400);
    frame(0, 0, 0x400);  // cursor 2
    frame(0, 0x8000);    // A with choice 0 and a readable pak
    ASSERT_EQ(message->calls().size(), 1u);
    EXPECT_EQ(message->calls()[0].a0, 0x80163390u);
    EXPECT_EQ(mem.u16(game_state + 0x354), 2u);
    EXPECT_EQ(mem.u16(game_state + 0x352), 0u);
    EXPECT_EQ(handler_of(task), s11::pak_screen_wait_message_address);
    idle->script_returns({0}, 1);
    walk();
    EXPECT_EQ(handler_of(task), s11::pak_screen_wait_message_address);
    walk();
    EXPECT_EQ(handler_of(task), s11::pak_screen_update_address);
    EXPECT_EQ(mem.u8(redraw), 1u);
    EXPECT_EQ(mem.u8(reread), 1u);
    frame(0, 0x1000);  // START while a redraw is pending: ignored, the screen path runs
    EXPECT_EQ(handler_of(task), s11::pak_screen_update_address);
    mem.write_u8(reread, 1);  // as after a probe that saw the pak go
    frame(1);
    EXPECT_EQ(status(), 1u);
    frame(1, 0x2000);  // Z with choice 0 and status 1 does nothing
    EXPECT_EQ(handler_of(task), s11::pak_screen_update_address);
    frame(1, 0, 0x200);
    frame(1, 0x2000);  // choice 1 leaves whatever the status
    EXPECT_EQ(handler_of(task), s11::pak_screen_exit_address);
    walk();
    uint32_t first_root = mem.u32(0x80089378);
    EXPECT_EQ(mem.u32(first_root + 0x10), 0xFC0u);
}

}  // namespace
