// The top-level mode machine: the classes of the mode request and its
// refusals, the set-up path switch_game_mode takes for each class, and the
// last three states of an area over frames of the kernel's task walk.
#include "mode_fixture.h"

namespace {

using namespace mode_test;

// Drives the mode machine from request to switch. A request stores its mode, class and transition
// kinds in the game state and raises the pending byte at 0x17D; switch_game_mode then reads the
// class at 0x17F and either gives the mode task a new handler or puts another task in its place.
// The parameterized cases take these two halves apart, presetting the state bytes by hand. The
// last two tests join them by walking the tasks frame by frame, with the transition byte at 0x164
// raised and dropped by the test, since each wait depends on it.
constexpr uint32_t area_root = 0x80164E58;
constexpr uint32_t handover = 0x80162FC0;

class GameModes : public ModeTest {
protected:
    // Answers v0: 1 when a request is accepted with a class, 0 otherwise. The default load kind
    // 0x102 is wider than a byte on purpose, so that the stored low byte 2 shows the truncation.
    uint32_t request(uint32_t mode, uint32_t area = 40, uint32_t enter = 3, uint32_t leave = 4, uint32_t load = 0x102) {
        return call_u32(s11::request_game_mode_address, {mode, area, enter, leave, load});
    }
};

// A v0 of 0 does not mean that nothing was stored: modes 0, 13 and 37 have no class and leave the
// class byte alone, yet the mode, area and transitions are recorded and the request is pending.
struct ClassCase {
    uint32_t mode, v0;
    uint8_t mode_class;  // 0xEE: kept from before
};
class ModeClasses : public GameModes, public ::testing::WithParamInterface<ClassCase> {};
TEST_P(ModeClasses, TheRequestRecordsTheModeAndItsClass) {
    const ClassCase c = GetParam();
    mem.write_u8(game_state + 0x17F, 0xEE);
    EXPECT_EQ(request(c.mode), c.v0);
    EXPECT_EQ(mem.u8(game_state + 0x17F), c.mode_class);
    EXPECT_EQ(mem.u8(game_state + 0x17C), static_cast<uint8_t>(c.mode));
    EXPECT_EQ(mem.u8(game_state + 0x17D), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x04), 40u);
    EXPECT_EQ(mem.u8(game_state + 0x165), 3u);
    EXPECT_EQ(mem.u8(game_state + 0x166), 4u);
    EXPECT_EQ(mem.u8(game_state + 0x180), 2u);  // the load kind's low byte
    EXPECT_EQ(call_u32(s11::get_requested_game_mode_address), static_cast<uint8_t>(c.mode));
}
INSTANTIATE_TEST_SUITE_P(Modes, ModeClasses,
                         ::testing::Values(ClassCase{7, 1, 2}, ClassCase{9, 1, 1}, ClassCase{10, 1, 4},
                                           ClassCase{30, 1, 4}, ClassCase{17, 1, 3}, ClassCase{22, 1, 5},
                                           ClassCase{1, 1, 0}, ClassCase{36, 1, 0}, ClassCase{13, 0, 0xEE},
                                           ClassCase{0, 0, 0xEE}, ClassCase{37, 0, 0xEE}));

TEST_F(GameModes, ARequestIsRefusedWhileAnotherIsPendingOrTheLoaderIsOpen) {
    EXPECT_EQ(request(7, 40), 1u);
    // Taken with the first request pending, so the refused second one must leave that request's
    // fields as they are.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(request(9, 41), 0u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29) + 0x100), "");
    // Dropping the pending byte leaves the loader byte as the one reason to refuse.
    mem.write_u8(game_state + 0x17D, 0);
    mem.write_u8(loader, 1);
    EXPECT_EQ(request(9, 41), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x04), 40u);
    EXPECT_EQ(call_u32(s11::get_mode_state_number_address), mem.u8(game_state + 0x17E));
}

// A handler of 0 covers two outcomes, which the test tells apart by class: 3 replaces the mode
// task with the hand-over task, while 1 and 4 start a new area root.
struct SwitchCase {
    uint8_t mode_class;
    uint32_t handler;  // the mode task's next handler; 0: a new root or a replaced task
    bool clears_fight_bytes;
};
class SwitchGameMode : public GameModes, public ::testing::WithParamInterface<SwitchCase> {};
TEST_P(SwitchGameMode, EachClassTakesItsSetUpPath) {
    const SwitchCase c = GetParam();
    // The three descriptors carry different ids, so the id read back at offset 0x10 of a task
    // tells which descriptor it was made from.
    descriptor(0x80100000, 0x111, 0x80124C54);
    descriptor(area_root, 0x222, 0);
    descriptor(handover, 0x333, 0);
    const uint32_t mode_task = root_task(0x80100000);
    mem.write_u32(root_word, mode_task);
    mem.write_u8(game_state + 0x17F, c.mode_class);
    // Nonzero markers, so that both a clear and the lack of one can be seen; class 1 is the case
    // that must keep them.
    mem.write_u8(game_state + 0x3A6, 0x11);
    mem.write_u32(game_state + 0x3B4, 0x12345678);
    mem.write_u16(0x80089354, 2);
    mem.write_u16(0x80089356, 1);
    call(s11::switch_game_mode_address, {mode_task});
    EXPECT_EQ(mem.u8(game_state + 0x3A6), c.clears_fight_bytes ? 0u : 0x11u);
    EXPECT_EQ(mem.u32(game_state + 0x3B4), c.clears_fight_bytes ? 0u : 0x12345678u);
    const uint32_t first_root = mem.u32(0x80089378 + 0x00);
    if (c.handler != 0) {
        EXPECT_EQ(handler_of(mode_task), c.handler);
        EXPECT_EQ(mem.u32(root_word), mode_task);
    } else if (c.mode_class == 3) {
        EXPECT_EQ(mem.u32(first_root + 0x10), 0x333u);  // replaced by the hand-over task
        EXPECT_EQ(mem.u16(0x80089354), 0u);
        EXPECT_EQ(mem.u16(0x80089356), 0u);
    } else {
        const uint32_t root = mem.u32(root_word);
        EXPECT_EQ(mem.u32(root + 0x10), 0x222u);
        EXPECT_EQ(handler_of(root), s11::area_start_handler_address);
        EXPECT_EQ(first_root, root);  // the mode task is gone
        // No root follows this one, so the new area root is alone in the list.
        EXPECT_EQ(mem.u32(root + 0x00), 0u);
    }
}
// Class 6 expects 0x80124C54, the handler the mode task was created with, so the switch leaves its
// handler as it was while still clearing the fight bytes.
INSTANTIATE_TEST_SUITE_P(Classes, SwitchGameMode,
                         ::testing::Values(SwitchCase{0, s11::field_mode_setup_handler_address, true},
                                           SwitchCase{1, 0, false}, SwitchCase{2, s11::module_mode_setup_handler_address, true},
                                           SwitchCase{3, 0, true}, SwitchCase{4, 0, true},
                                           SwitchCase{5, s11::game_reset_handler_address, true},
                                           SwitchCase{6, 0x80124C54, true}));

TEST_F(GameModes, TheRunningAreaLeavesThroughItsTransitionAndSwitchesWhenItEnds) {
    descriptor(0x80100000, 0x111, s11::scene_enter_wait_handler_address);
    const uint32_t mode_task = root_task(0x80100000);
    mem.write_u32(root_word, mode_task);
    mem.write_words(0x80178C10, {0x601, 1, 0, 0, 0});
    mem.write_u32(game_state + 0x44, mode_task);
    mem.write_u8(game_state + 0x17D, 1);
    mem.write_u8(game_state + 0x164, 1);  // the enter transition runs
    mem.write_u16(game_state + 0x168, 5);
    walk();
    EXPECT_EQ(state_number(), 7u);
    EXPECT_EQ(mem.u8(game_state + 0x17D), 1u);
    mem.write_u8(game_state + 0x164, 0);
    // The end of the enter transition releases the pending byte. Without that, the request for
    // mode 30 further down would be refused.
    walk();
    EXPECT_EQ(mem.u8(game_state + 0x17D), 0u);
    EXPECT_EQ(mem.u16(game_state + 0x168), 0u);
    EXPECT_EQ(handler_of(mode_task), s11::scene_run_handler_address);

    const uint16_t seed = mem.u16(game_state + 0x2A);
    walk();
    EXPECT_EQ(state_number(), 8u);
    // The count is 1 after three walks: the two spent waiting for the enter transition ran no
    // frame step.
    EXPECT_EQ(fakes->run_frame_step.calls().size(), 1u);
    EXPECT_NE(mem.u16(game_state + 0x2A), seed);  // the seed moves on once a frame
    EXPECT_EQ(request(30, 41, 0, 3), 1u);         // leave with the panels
    walk();
    EXPECT_EQ(handler_of(mode_task), s11::scene_exit_handler_address);
    // Raised by hand to hold the exit handler in state 9; the mode task must stay until this byte
    // drops.
    mem.write_u8(game_state + 0x164, 1);
    walk();
    EXPECT_EQ(state_number(), 9u);
    EXPECT_EQ(fakes->run_frame_step.calls().size(), 3u);
    mem.write_u8(game_state + 0x164, 0);
    walk();
    // Mode 30 has class 4, which starts a new area root, so the root word no longer names the old
    // mode task.
    EXPECT_NE(mem.u32(root_word), mode_task);
}

TEST_F(GameModes, SceneKind16SkipsTheFrameStepInState8AndALeaveWithoutTransitionSwitchesAtOnce) {
    descriptor(0x80100000, 0x111, s11::scene_run_handler_address);
    const uint32_t mode_task = root_task(0x80100000);
    mem.write_u32(root_word, mode_task);
    mem.write_u16(game_state + 0x2C, 16);
    walk();
    EXPECT_EQ(fakes->run_frame_step.calls().size(), 0u);
    // A leave kind of 0 means no transition to wait for, so the next walk goes straight to the
    // set-up handler without stopping at the exit handler.
    EXPECT_EQ(request(5, 41, 0, 0), 1u);
    walk();
    EXPECT_EQ(handler_of(mode_task), s11::field_mode_setup_handler_address);
    // State 9 runs the frame step even for kind 16.
    call(s11::scene_exit_handler_address, {mode_task, 0x8008DA88u});
    // The count runs over the whole test, so this 1 belongs to the direct call and neither walk
    // above added to it.
    EXPECT_EQ(fakes->run_frame_step.calls().size(), 1u);
}

}  // namespace
