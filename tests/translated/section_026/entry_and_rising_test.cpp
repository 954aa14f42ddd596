// The module task: the entry's waits, the set-up's tasks and objects, the
// player trigger, the opening camera move, the rising-object sequence's
// frame counts and end values, and the two teardown callbacks.
#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;

// Runs the module task's state functions at their guest addresses and checks what they leave in
// emulated memory. A task's handler word at +0x1C names its current state, so a test either lets
// frame() run the task or calls a state directly with the task and object_array. The path goes
// from entry through set-up, player wait, opening shot, two raising and two lowering states to
// idle; the teardown functions are reached through the callback word at +0x8C. Faked services
// record loads, camera moves and sounds, and snapshots taken before a call expose writes outside
// the ranges a test allows.
constexpr uint32_t entry = 0x802408F0;
constexpr uint32_t setup = 0x802409AC;
constexpr uint32_t wait_player = 0x80240B84;
constexpr uint32_t opening_shot = 0x80240BE8;
constexpr uint32_t raise1 = 0x80240D00;
constexpr uint32_t raise0 = 0x80240D94;
constexpr uint32_t lower0 = 0x80240DF4;
constexpr uint32_t lower1 = 0x80240E7C;
constexpr uint32_t idle = 0x80240F00;
constexpr uint32_t teardown = 0x80240F0C;
constexpr uint32_t teardown_wait = 0x80240F4C;
constexpr uint16_t module_type = 7;

class Scene26Entry : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        // 0x0707 is the resource id expected later in both the load and the release call.
        write_bank(module_type, 0x0707, 0x1707);
        make_scene_parents();
        // The descriptors start their tasks in idle, so the tasks the set-up creates stay put
        // while frames run. Their ids and priorities differ so that the child lists can be told
        // apart and their order checked.
        data.task_descriptor(0x80245D68, 0x60, 5, idle);
        data.task_descriptor(0x80245D7C, 0x61, 6, idle);
        data.task_descriptor(0x80245DA4, 0x62, 7, idle);
        data.f64(0x80249A98, 0.097);  // rise step of object 0: single and double rounding differ
        data.f64(0x80249AA0, 0.07);  // sink step
        // Turns up as the x of the opening shot's second point.
        data.f32(0x80249A90, 654.25f);
    }
    uint32_t first_child(uint32_t task) const { return mem.u32(task + 0x08); }
    // The module task after its set-up, its two objects placed from a spawn record at (x, z).
    uint32_t set_up_module(float x = 10.0f, float z = 20.0f) {
        const uint32_t t = spawn(setup, 10, module_type);
        // The record holds tenths in signed 16-bit fields: x = 10.0 is stored as 100 and comes
        // back as 10.0 in the object's +0x04. Arguments beyond about 3276.7 would not fit the
        // cast.
        spawn_record(t, 0x80561F00, 0, static_cast<int16_t>(x * 10), 30, static_cast<int16_t>(z * 10));
        frame();
        return t;
    }
};

// Flag 3 has to be seen before the bank load and before byte +0x181 is set, because a task that is
// going away must leave neither behind.
TEST_F(Scene26Entry, WithFlag3SetTheModuleTaskIsDestroyedBeforeItCreatesAnything) {
    set_flag(3);
    const uint32_t t = spawn(entry, 10, module_type);
    frames(3);
    EXPECT_TRUE(more->budget_load.calls().empty());
    EXPECT_EQ(first_child(parent_44), 0u);
    EXPECT_EQ(first_child(parent_50), 0u);
    EXPECT_EQ(mem.u8(game_state + 0x181), 0);
    EXPECT_NE(handler(t), setup);
}

TEST_F(Scene26Entry, TheEntryWaitsForThePlayerThenInstallsItsCallbackAndRetriesTheBankUntilReady) {
    const uint32_t t = spawn(entry, 10, module_type);
    // A null player pointer at +0xE0 keeps the entry waiting. The snapshot follows this write, so
    // the empty list means that the call itself changed nothing.
    mem.write_u32(game_state + 0xE0, 0);
    testbench::MemorySnapshot before(rdram());
    call(entry, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_TRUE(more->budget_load.calls().empty());

    mem.write_u32(game_state + 0xE0, player_object);
    // The first load attempt answers 0 and the second 1, so the entry has to stay in its state for
    // one call and ask again on the next.
    more->budget_load.script_returns({0, 1});
    // A bit already present shows that 0x8000 is merged into the flag word, 0x20 becoming 0x8020,
    // and not stored over it.
    mem.write_u32(t + 0x2C, 0x20);
    testbench::MemorySnapshot second(rdram());
    call(entry, {t, object_array});
    EXPECT_EQ(unexpected_changes(second, {{game_state + 0x181, 1}, {t + 0x2C, 4}, {t + 0x8C, 4}}), "");
    EXPECT_EQ(mem.u8(game_state + 0x181), 1);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x8020u);
    EXPECT_EQ(mem.u32(t + 0x8C), teardown);
    ASSERT_EQ(more->budget_load.calls().size(), 1u);
    EXPECT_EQ(more->budget_load.calls()[0].a0, 0x0707u);
    EXPECT_EQ(more->budget_load.calls()[0].a1, 0x3000u);
    EXPECT_EQ(handler(t), entry);
    call(entry, {t, object_array});
    EXPECT_EQ(handler(t), setup);
}

TEST_F(Scene26Entry, TheSetUpCreatesTheThreeSceneTasksAndWritesTheObjectLayout) {
    const uint32_t t = set_up_module(10.0f, 20.0f);
    // Two tasks under game_state +0x44 and one under +0x50, from the three descriptors.
    const uint32_t a = first_child(parent_44);
    ASSERT_NE(a, 0u);
    const uint32_t b = mem.u32(a);  // the next sibling
    ASSERT_NE(b, 0u);
    EXPECT_EQ(mem.u32(b), 0u);
    // Descending priority: 0x80245D7C (priority 6) before 0x80245D68 (priority 5).
    EXPECT_EQ(mem.u32(a + 0x10), 0x61u);
    EXPECT_EQ(mem.u32(b + 0x10), 0x60u);
    EXPECT_EQ(mem.u32(first_child(parent_50) + 0x10), 0x62u);
    const uint32_t r0 = scenery(t, 0);
    const uint32_t r1 = scenery(t, 1);
    // Fields of different widths are widened to 32 bits so that one loop can compare them, and the
    // name identifies a failing row. The bit 0x100 rows mask the word, leaving its other bits
    // unchecked.
    struct Row {
        const char* field;
        uint32_t got, expected;
    };
    for (const Row& row : {
             Row{"object 1 word +0x24", mem.u32(object_of(t, 1) + 0x24), 0x80000600u},
             Row{"kind 0 +0x24 bit 0x100", mem.u32(r0 + 0x24) & 0x100, 0x100u},
             Row{"kind 1 +0x24 bit 0x100", mem.u32(r1 + 0x24) & 0x100, 0x100u},
             Row{"kind 0 +0x28", mem.u32(r0 + 0x28), 0x410u},
             Row{"kind 1 +0x28", mem.u32(r1 + 0x28), 0x310u},
             Row{"kind 0 +0x30", mem.u32(r0 + 0x30), 0xC017B7F8u},
             Row{"kind 1 +0x30", mem.u32(r1 + 0x30), 0xC017B388u},
             Row{"kind 0 +0x48", mem.u8(r0 + 0x48), 0u},
             Row{"kind 0 +0x49", mem.u8(r0 + 0x49), 255u},
             Row{"kind 0 +0x4A", mem.u8(r0 + 0x4A), 0u},
             Row{"kind 0 +0x4B", mem.u8(r0 + 0x4B), 128u},
             Row{"kind 1 +0x48", mem.u8(r1 + 0x48), 0u},
             Row{"kind 1 +0x49", mem.u8(r1 + 0x49), 255u},
             Row{"kind 1 +0x4A", mem.u8(r1 + 0x4A), 0u},
         }) {
        EXPECT_EQ(row.got, row.expected) << row.field;
    }
    // x and z come from the spawn record, while the heights are the fixed starting points of the
    // later rise.
    EXPECT_EQ(mem.f32(r0 + 0x04), 10.0f);
    EXPECT_EQ(mem.f32(r0 + 0x08), -10.0f);
    EXPECT_EQ(mem.f32(r1 + 0x08), -55.0f);
    EXPECT_EQ(mem.f32(r1 + 0x0C), 20.0f);
    // Set by the set-up and cleared again when the player trigger fires.
    EXPECT_TRUE(flag(4));
    EXPECT_EQ(handler(t), wait_player);
}

TEST_F(Scene26Entry, ThePlayerExactly15UnitsAwayDoesNotTriggerAndJustInsideDoes) {
    const uint32_t t = set_up_module(10.0f, 20.0f);
    // The object stands at x = 10 on the same z, so x = 25 is a distance of exactly 15. The
    // comparison is strict: 15 does nothing, 14.99 moves on.
    place_player(25.0f, 20.0f);
    testbench::MemorySnapshot before(rdram());
    call(wait_player, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(handler(t), wait_player);

    place_player(24.99f, 20.0f);
    mem.write_u16(game_state + 0x18E, 0);
    testbench::MemorySnapshot second(rdram());
    call(wait_player, {t, object_array});
    EXPECT_EQ(handler(t), opening_shot);
    // A countdown of 70 gives raise1 71 frames, because the frame that finds it at zero still
    // moves the object.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x90)), 70);
    EXPECT_FALSE(flag(4));
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1);  // request_state_18e(0)
    EXPECT_EQ(mem.u16(game_state + 0x192), 0);
    EXPECT_EQ(unexpected_changes(second, {{t + 0x1C, 4},
                                          {t + 0x90, 2},
                                          {testbench::scene_modules::game_flags, 2},
                                          {game_state + 0x18E, 10},
                                          {0x80200000, 0x40000}}),  // section 17's own flag word
              "");
}

TEST_F(Scene26Entry, TheOpeningShotRepeatsItsMoveUntilReachedThenRequestsMode4) {
    const uint32_t t = set_up_module();
    // A nonzero answer means the move is not finished. Both 2 and 1 are tried, so a check against
    // just one of them would show up.
    services->camera.script_returns({2, 1, 0});
    for (int i = 0; i < 2; ++i) step(opening_shot, t);
    EXPECT_EQ(handler(t), opening_shot);
    EXPECT_TRUE(more->sound_alt.calls().empty());
    // Taken before the third call, whose answer 0 ends the shot. This request may write +0xF08 to
    // +0xF13, whereas the pair task's mode-6 request must leave +0xF0C and +0xF10 alone.
    testbench::MemorySnapshot before(rdram());
    call(opening_shot, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4},
                                          {game_state + 0x192, 4},
                                          {game_state + 0xF00, 2},
                                          {game_state + 0xF08, 12}}),
              "");
    ASSERT_EQ(services->camera.calls().size(), 3u);
    expect_camera(services->camera.calls()[2],
                  {0x802498E8, 230, t, 0, 2, 1.0f, {668.0f, 35.0f, 179.0f}, 1.5f, {654.25f, 18.0f, 249.0f}});
    EXPECT_EQ(ids(more->sound_alt), std::vector<uint32_t>{447});
    EXPECT_EQ(handler(t), raise1);
}

TEST_F(Scene26Entry, TheObjectSequenceLasts71_101_101_71FramesAndEndsAtItsFixedHeights) {
    const uint32_t t = set_up_module();
    const uint32_t r0 = scenery(t, 0);
    const uint32_t r1 = scenery(t, 1);
    // Starts the sequence by hand with the countdown the player trigger would have left, skipping
    // the trigger and the camera move.
    mem.write_u16(t + 0x90, 70);
    mem.write_u32(t + 0x1C, raise1);
    more->sound_alt.clear_calls();
    const uint32_t states[] = {raise1, raise0, lower0, lower1, idle};
    const int lengths[] = {71, 101, 101, 71};
    float expected0 = 1.0f;
    for (int s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        for (int f = 1; f <= lengths[s]; ++f) {
            // The state is checked before each frame and its successor right after the last, so
            // ending one frame early or late fails.
            ASSERT_EQ(handler(t), states[s]) << "frame " << f;
            frame();
            // Mirrors the rise: add in double, then round to float once a frame. The repeated
            // rounding is what makes the width of the step matter.
            if (s == 1) expected0 = static_cast<float>(static_cast<double>(expected0) + 0.097);
        }
        EXPECT_EQ(handler(t), states[s + 1]);
        if (s == 0) {
            // 71 frames at half a unit give 35.5, so object 1 stops at -19.5. The end of the same
            // state puts object 0 at 1.0, where its own rise begins.
            EXPECT_EQ(mem.f32(r1 + 0x08), -55.0f + 35.5f);
            EXPECT_EQ(mem.f32(r0 + 0x08), 1.0f);
        }
        if (s == 1) {
            EXPECT_EQ(mem.f32(r0 + 0x08), expected0);
            // Sums the same 101 steps in single precision. If both sums agreed, the comparison
            // above could not tell the two kinds of arithmetic apart.
            float single = 1.0f;
            for (int i = 0; i < 101; ++i) single += 0.097f;
            EXPECT_NE(expected0, single);  // the step is a double one
        }
    }
    // The end heights are exact whole numbers however much rounding the steps gathered; object 1
    // finishes 5 below its starting -55.
    EXPECT_EQ(mem.f32(r0 + 0x08), -10.0f);
    EXPECT_EQ(mem.f32(r1 + 0x08), -60.0f);
    // This is the flag that the pair task's first wait looks for.
    EXPECT_TRUE(flag(1));
    EXPECT_EQ(ids(more->sound_alt), (std::vector<uint32_t>{448, 1714}));
    frame();
    EXPECT_EQ(handler(t), idle);
}

TEST_F(Scene26Entry, EachTimedStateOfTheSequenceWritesOnlyItsObjectTheCountdownAndItsSuccessor) {
    const uint32_t t = set_up_module();
    struct Row {
        uint32_t state;
        uint32_t object;
        uint32_t successor;
        bool sound, flag;
    };
    for (const Row& row : {Row{raise1, 1, raise0, true, false}, Row{raise0, 0, lower0, false, false},
                           Row{lower0, 0, lower1, true, false}, Row{lower1, 1, idle, false, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        // With the countdown at zero, one call does both the movement step and the end actions, so
        // it covers the state's whole set of writes.
        mem.write_u16(t + 0x90, 0);
        mem.write_u32(t + 0x1C, row.state);
        // A direct call bypasses the frame loop, so the task's objects are collected first, and
        // before the snapshot so that those writes stay out of the comparison.
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(row.state, {t, object_array});
        std::vector<testbench::GuestRange> allowed{{t + 0x1C, 4}, {t + 0x90, 2}, {scenery(t, row.object) + 8, 4}};
        // raise1 moves object 1 but also places object 0 at its starting height when it ends.
        if (row.state == raise1) allowed.push_back({scenery(t, 0) + 8, 4});
        if (row.flag) allowed.push_back({testbench::scene_modules::game_flags, 1});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), row.successor);
    }
}

TEST_F(Scene26Entry, TheTeardownHidesTheObjectsAndTheWaitAnswersFiveOnesThenReleasesAndDestroys) {
    const uint32_t t = set_up_module();
    // Extra bits are set beforehand: 0x8123 must come out as 0x8000, so the other bits have to go.
    mem.write_u32(t + 0x2C, 0x8123);
    call(s6::collect_task_objects_address, {t});
    testbench::MemorySnapshot before(rdram());
    call(teardown, {t, object_array});
    EXPECT_EQ(unexpected_changes(before, {{game_state + 0x186, 1},
                                          {t + 0x2C, 4},
                                          {object_of(t, 0) + 0x22, 1},
                                          {object_of(t, 1) + 0x22, 1},
                                          {t + 0x8C, 4},
                                          {t + 0x90, 4}}),
              "");
    EXPECT_EQ(mem.u32(t + 0x2C), 0x8000u);
    EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), 0);
    EXPECT_EQ(mem.u8(object_of(t, 1) + 0x22), 0);
    EXPECT_EQ(mem.u32(t + 0x8C), teardown_wait);
    // The word whose upper half was the integer countdown now holds a float, so the timed states
    // must not run on this task afterwards.
    EXPECT_EQ(mem.f32(t + 0x90), 5.0f);

    testbench::PatchedEntryFake release(s11::release_resource_id_address, s11::release_resource_id);
    std::vector<int32_t> answers;
    for (int i = 0; i < 5; ++i) {
        // Cleared on each turn, so the 1 found afterwards proves a fresh write by that call.
        mem.write_u8(game_state + 0x186, 0);
        testbench::MemorySnapshot call_before(rdram());
        answers.push_back(call(teardown_wait, {t, object_array}).v0_s32());
        EXPECT_EQ(unexpected_changes(call_before, {{game_state + 0x186, 1}, {t + 0x90, 4}}), "");
        EXPECT_EQ(mem.u8(game_state + 0x186), 1);
    }
    EXPECT_TRUE(release.calls().empty());
    // Five calls bring 5.0 down to 0.0 and answer 1; this sixth one takes it to -1.0, releases the
    // bank and answers 0.
    answers.push_back(call(teardown_wait, {t, object_array}).v0_s32());
    EXPECT_EQ(answers, (std::vector<int32_t>{1, 1, 1, 1, 1, 0}));
    ASSERT_EQ(release.calls().size(), 1u);
    EXPECT_EQ(release.calls()[0].a0, 0x0707u);
    EXPECT_EQ(mem.f32(t + 0x90), -1.0f);
}

TEST_F(Scene26Entry, ATypeWithoutABankRecordNeverStartsTheLoadAndIsReleasedWithoutOne) {
    const uint32_t t = spawn(entry, 10, 9);  // bank 9 has no record
    for (int i = 0; i < 3; ++i) call(entry, {t, object_array});
    EXPECT_TRUE(more->budget_load.calls().empty());
    EXPECT_EQ(handler(t), entry);
    testbench::PatchedEntryFake release(s11::release_resource_id_address, s11::release_resource_id);
    testbench::PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    // With the count already at 0.0 the first call is the final one, so it is the lack of a bank
    // record, not a remaining wait, that keeps the release from being called.
    mem.write_f32(t + 0x90, 0.0f);
    EXPECT_EQ(call(teardown_wait, {t, object_array}).v0_s32(), 0);
    EXPECT_TRUE(release.calls().empty());
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
}

TEST_F(Scene26Entry, TheIdleStateOnlyStoresItsArgumentsInTheirHomeSlots) {
    const uint32_t t = spawn(idle);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    testbench::MemorySnapshot before(rdram());
    call(idle, {t, object_array});
    // Under the MIPS calling convention a callee may spill its two register arguments into these 8
    // bytes at the caller's stack pointer; other changes are reported.
    EXPECT_EQ(before.describe_unexpected({{sp, 8}}, sp), "");
    EXPECT_EQ(handler(t), idle);
}

}  // namespace
