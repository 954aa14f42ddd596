// AI module 276: its main handler, its decision chain over phases 5 and 6
// (start, decide, watch, commit) and its move kind by the yaw's sector.
#include <gtest/gtest.h>

#include "main_handlers_harness.h"

namespace ai_family_test {
namespace {

// Runs module 276's routines by address on a prepared guest state and checks what they leave in
// the pad, the task and the two fighters' records. A state change shows up as a recorded call that
// installs the next handler, so the chain start, decide, watch, commit is tested one link at a
// time, with the facing test and the random draw scripted. Decide leaves its choice and bit 0x80
// in the decision task; watch compares that bit with the present facing, and commit replays the
// stored choice.
constexpr uint32_t main_handler = 0x8038CFF4, start = 0x8038D28C, decide = 0x8038D2C0, watch = 0x8038D420;
constexpr uint32_t commit = 0x8038D4D8, move_kind = 0x8038D584, entry = 0x8038CFC0;
constexpr uint32_t combatant_facing = 0x8022DA7C;  // the fight layer's facing test, recorded

class Module276 : public MainHandlerTest {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        // The modules share one load address, and many have their main handler at 0x8038CFF4 too,
        // so 276 must be loaded before these addresses mean its code.
        load_module(276);
        heading->script_returns({}, 0x800);
        handler = patch(velquora::section_6::set_task_handler_address, velquora::section_6::set_task_handler);
        facing_c = std::make_unique<testbench::PatchedEntryFake>(combatant_facing, velquora::section_20::object_facing_within_side_arc);
    }
    void TearDown() override {
        handler.reset();
        facing_c.reset();
        MainHandlerTest::TearDown();
    }
    // Gives the handler of the latest install, or 0 if there was none. Calls pile up within a
    // test, so a later "nothing installed" check needs clear_calls first.
    uint32_t installed() const { return handler->calls().empty() ? 0 : handler->calls().back().a1; }
    void run(uint32_t address) { call(address, {decision_task}); }
    std::unique_ptr<testbench::PatchedEntryFake> handler;
    std::unique_ptr<testbench::PatchedEntryFake> facing_c;
};

TEST_F(Module276, EntryAndStartInstallTheirHandlers) {
    call(entry, {control_task});
    EXPECT_EQ(installed(), main_handler);
    EXPECT_EQ(handler->calls().back().a0, control_task);
    mem.write_u8(decision_task + 0x92, 7);
    run(start);
    EXPECT_EQ(installed(), decide);
    EXPECT_EQ(mem.u8(decision_task + 0x92), 0);  // reset_task_ai_fields
}

TEST_F(Module276, TheMainHandlersDistancesAndPresses) {
    // The thresholds differ by direction, and the frames build on each other: 30.0 is still far,
    // 29.5 engages, 40.0 stays engaged and only 40.5 lets go. Swapping the steps would change the
    // state the later ones start from.
    distance(30.0f);
    frame(main_handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
    EXPECT_EQ(pad_s16(stick_y), 40);
    distance(29.5f);
    frame(main_handler);
    EXPECT_EQ(u8_of(ai_engaged), 1);
    clear_pad();
    gauge(100);
    facing->script_returns({}, 1);
    distance(40.0f);
    frame(main_handler);  // close, substate 1: presses, no stick
    EXPECT_EQ(pad_u16(pressed), 0x8000);
    EXPECT_EQ(pad_s16(stick_y), 0);
    distance(40.5f);
    frame(main_handler);
    EXPECT_EQ(u8_of(ai_engaged), 0);
}

TEST_F(Module276, FarHoldsFrom450AndPressesFrom500AHundredFramesApart) {
    distance(50.0f);
    facing->script_returns({}, 1);
    gauge(449);
    frame(main_handler);
    EXPECT_EQ(pad_u16(held), 0);
    EXPECT_EQ(pad_u16(pressed), 0);
    gauge(450);
    frame(main_handler);
    EXPECT_EQ(pad_u16(held), 0x2000);
    EXPECT_EQ(pad_u16(pressed), 0);
    gauge(500);
    std::vector<int> presses;
    // 201 frames are the fewest that show the third press, at frame 200. The pressed word is
    // cleared before each frame so that an old press isn't counted again.
    for (int f = 0; f < 201; ++f) {
        mem.write_u16(pad_b + pressed, 0);
        frame(main_handler);
        if (pad_u16(pressed) == 0x8000) presses.push_back(f);
        if (f == 0) {
            EXPECT_EQ(u8_of(ai_step_counter), 99);
        }
    }
    EXPECT_EQ(presses, (std::vector<int>{0, 100, 200}));
}

TEST_F(Module276, LatePhasesAlsoClearTimer98) {
    work_s16(ai_timer_98, 9);
    close_engaged(1);
    mem.write_u8(gs + 0x1031, 9);
    mem.write_u32(record_b + 0x30, can_act | (1u << 25));  // no field gate in this module
    frame(main_handler);
    EXPECT_EQ(s16_of(ai_timer_98), 0);
    EXPECT_EQ(u8_of(ai_engaged), 0);
}

TEST_F(Module276, DecideWhileFacingPicksOfClass19) {
    // {rng, opponent +0x9E, action}
    struct { int32_t r; uint16_t other_9e; uint8_t action; } cases[] = {{0, 0, 5}, {1, 0, 4}, {2, 0, 7}, {2, 1, 5}, {1, 1, 4}};
    // Draws 0 and 1 give actions 5 and 4. Draw 2 gives 7 while the opponent's halfword at +0x9E is
    // 0, but 5 once it is 1; draw 1 keeps its 4 in both cases.
    for (const auto& c : cases) {
        facing_c->script_returns({1});
        rng->script_returns({c.r});
        mem.write_u16(record_a + 0x9E, c.other_9e);
        mem.write_u16(decision_task + 0x9A, 0x0001);
        mem.write_u8(decision_task + 0x92, 9);
        run(decide);
        EXPECT_EQ(mem.u8(record_b + 0x2D8), 19);
        EXPECT_EQ(mem.u8(record_b + 0x2D9), c.action) << c.r;
        EXPECT_EQ(mem.u8(decision_task + 0x92), 0);
        // Bit 0x80 records that the choice was made while facing; bit 0, set beforehand, must
        // survive.
        EXPECT_EQ(mem.u16(decision_task + 0x9A), 0x0081);
        EXPECT_EQ(mem.u8(decision_task + 0xA1), 19);
        EXPECT_EQ(mem.u8(decision_task + 0xA2), c.action);
        EXPECT_EQ(installed(), watch);
    }
    EXPECT_EQ(rng->calls().at(0).a0, 3u);
    EXPECT_EQ(facing_c->calls().at(0).a0, task_b);
}

TEST_F(Module276, DecideNotFacingTakesAction36) {
    facing_c->script_returns({0});
    run(decide);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 1);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 36);
    EXPECT_EQ(mem.u32(record_b + 0x2D4), 0x80184690u);  // 0x801842A0 + 28 x 36
    EXPECT_EQ(mem.u8(decision_task + 0x92), 1);
    EXPECT_EQ(mem.u8(decision_task + 0xA1), 1);
    EXPECT_EQ(mem.u8(decision_task + 0xA2), 36);
    // Bit 0x80 stays clear on this path, so watch will take a later facing answer of 1 as a
    // change.
    EXPECT_EQ(mem.u16(decision_task + 0x9A), 0);
}

TEST_F(Module276, WatchCommitsInPhase6AndDecidesAgainOnAChange) {
    // {phase, facing, flags before, installed, flags after}
    struct { uint8_t phase; int32_t facing; uint16_t flags; uint32_t installs; uint16_t flags_after; } cases[] = {
        {6, 1, 0x80, commit, 0x80}, {5, 1, 0x00, decide, 0x00}, {5, 0, 0x81, decide, 0x01},
        {5, 1, 0x80, 0, 0x80},      {5, 0, 0x00, 0, 0x00},      {7, 0, 0x80, decide, 0x00}};
    // Bit 0x80 against the facing answer decides: with 0x81 and facing 0 they differ, so decide is
    // installed and only 0x80 is dropped, leaving 0x01. When they agree, phase 5 installs nothing
    // and phase 6 installs commit, with the flags kept.
    for (const auto& c : cases) {
        // Without this, the rows expecting 0 would see the handler installed by the row before.
        handler->clear_calls();
        mem.write_u8(gs + 0x1031, c.phase);
        facing_c->script_returns({c.facing});
        mem.write_u16(decision_task + 0x9A, c.flags);
        run(watch);
        EXPECT_EQ(installed(), c.installs) << int(c.phase) << " " << c.facing;
        EXPECT_EQ(mem.u16(decision_task + 0x9A), c.flags_after);
    }
}

TEST_F(Module276, CommitInPhase5ByTheSideSelector) {
    mem.write_u8(decision_task + 0xA1, 19);
    mem.write_u8(decision_task + 0xA2, 4);
    mem.write_u16(decision_task + 0x9A, 0x80);
    mem.write_u8(gs + 0x1031, 6);
    run(commit);
    EXPECT_EQ(installed(), 0u);  // stays
    EXPECT_EQ(mem.u16(decision_task + 0x9A), 0);
    // Only now does commit move on. With selector 1 it returns to decide and leaves the action
    // bytes alone; with 0 it copies the stored 19 and 4 into the record and goes back to watch.
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u8(gs + 0x1030, 1);  // the second side's turn: decide again
    run(commit);
    EXPECT_EQ(installed(), decide);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 0);
    mem.write_u8(gs + 0x1030, 0);
    run(commit);
    EXPECT_EQ(installed(), watch);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 19);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 4);
}

TEST_F(Module276, TheMoveKindByTheYawSector) {
    constexpr uint32_t watched_slot = 0x80330000, watched = 0x80330100, object = 0x80330200, watched_kind = 0x80330300;
    mem.write_u32(gs + 0x448, watched_slot);
    mem.write_u32(watched_slot, watched);
    mem.write_u32(watched + 0x24, object);
    mem.write_u32(object + 0x2C, watched_kind);
    mem.write_u16(gs + 0xB98, 0x0100);
    // {e, move kind, own +0x393, action or 0xFF untouched}
    struct { int32_t e; uint8_t kind, flag, action; } cases[] = {
        {0, 3, 1, 0xFF},    {1023, 3, 1, 0xFF}, {1024, 2, 0, 6},    {3072, 2, 0, 6},    {3073, 4, 1, 0xFF},
        {5119, 4, 1, 0xFF}, {5120, 2, 0, 2},    {6144, 2, 0, 2},    {6145, 3, 1, 0xFF}, {8191, 3, 1, 0xFF}};
    // The e column is the watched yaw less the 0x0100 at gs + 0xB98, on a circle of 8192. Kind 2
    // owns both ends of its two ranges, 1024 to 3072 with action 6 and 5120 to 6144 with action 2;
    // kind 4 lies between them and kind 3 runs through zero.
    for (const auto& c : cases) {
        mem.write_u16(watched_kind + 0x12, static_cast<uint16_t>(0x0100 + c.e));
        // Filler values tell a write from no write: the opponent's +0x393 keeps 0xEE unless the
        // kind is 2, which clears it on both sides.
        mem.write_u8(task_b + 0xA5, 0xEE);
        mem.write_u8(record_b + 0x393, 0xEE);
        mem.write_u8(record_a + 0x393, 0xEE);
        mem.write_u8(record_b + 0x2D9, 0xFF);
        call(move_kind, {task_b, record_b});
        EXPECT_EQ(mem.u8(task_b + 0xA5), c.kind) << c.e;
        EXPECT_EQ(mem.u8(record_b + 0x393), c.flag) << c.e;
        EXPECT_EQ(mem.u8(record_a + 0x393), c.kind == 2 ? 0 : 0xEE) << c.e;
        EXPECT_EQ(mem.u8(record_b + 0x2D9), c.action) << c.e;
    }
}

}  // namespace
}  // namespace ai_family_test
