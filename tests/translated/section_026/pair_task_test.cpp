// The two-object task: the set-up's placement, the mode-6 request, the timed
// sink, turn, pause and return with their end values, the camera calls and
// the cut with flag 4, and the end bit.
#include <bit>

#include <gtest/gtest.h>

#include "scene26_fixture.h"

namespace {

using namespace scene26_test;

// Drives the pair task from set-up through sink, turn, pause and return to the final cut, by whole
// frames where durations matter and by single steps where the writes do. Flags link the stages:
// flag 1 starts the task, the turn ends by setting flag 2, flag 3 releases the pause, and the cut
// sets flag 4. Object 0 carries the height changes and object 1 the yaw changes, while +0x90 of
// the task counts down the timed states. The camera fake's answers decide whether the return shot
// may end.
constexpr uint32_t pair_setup = 0x80240FE8;
constexpr uint32_t wait_flag1 = 0x802410F4;
constexpr uint32_t sink = 0x802411A8;
constexpr uint32_t turn = 0x80241200;
constexpr uint32_t wait_flag3 = 0x80241264;
constexpr uint32_t pause = 0x802412A8;
constexpr uint32_t return_state = 0x802412FC;
constexpr uint32_t return_shot = 0x80241428;
constexpr uint32_t cut = 0x802414F8;
constexpr uint32_t wait_end = 0x802415D8;

class Scene26Pair : public Scene26Test {
protected:
    void SetUp() override {
        Scene26Test::SetUp();
        // 251.5 and 262.25 become the z of objects 0 and 1, 17.5 goes into the mode request at
        // +0xF14, and the last two are the x values of the cut's points. They differ from one
        // another, so reading the wrong constant shows.
        data.f32(0x80249AA8, 251.5f);
        data.f32(0x80249AAC, 262.25f);
        data.f32(0x80249AB0, 17.5f);
        data.f32(0x80249AB4, 601.75f);
        data.f32(0x80249AB8, 602.5f);
    }
    uint32_t set_up_pair() {
        const uint32_t t = spawn(pair_setup);
        frame();
        return t;
    }
};

TEST_F(Scene26Pair, TheSetUpPlacesBothObjectsAtX676_3WithTheirBankEntriesAndObject0OneUnitUp) {
    const uint32_t t = spawn(pair_setup);
    mem.write_u32(t + 0x2C, 0x1);
    frame();
    const uint32_t r0 = scenery(t, 0), r1 = scenery(t, 1);
    // 676.3 has no exact binary form; 0x44291333 is the float nearest to it, and comparing bits
    // accepts no neighbour.
    EXPECT_EQ(std::bit_cast<uint32_t>(mem.f32(r0 + 0x04)), 0x44291333u);
    EXPECT_EQ(std::bit_cast<uint32_t>(mem.f32(r1 + 0x04)), 0x44291333u);
    EXPECT_EQ(mem.f32(r0 + 0x08), 1.0f);
    EXPECT_EQ(mem.f32(r1 + 0x08), 0.0f);
    EXPECT_EQ(mem.f32(r0 + 0x0C), 251.5f);
    EXPECT_EQ(mem.f32(r1 + 0x0C), 262.25f);
    EXPECT_EQ(mem.u16(r0 + 0x12), 0);
    EXPECT_EQ(mem.u32(r0 + 0x28), 0x10u);   // bank 128 entry 0
    EXPECT_EQ(mem.u32(r1 + 0x28), 0x210u);  // entry 2
    // Bit 0x20 is added and the 1 stored beforehand survives.
    EXPECT_EQ(mem.u32(t + 0x2C), 0x21u);
    EXPECT_EQ(handler(t), wait_flag1);
}

TEST_F(Scene26Pair, Flag1StartsTheMode6RequestAroundThePlayerLeavingF0CAndF10Alone) {
    const uint32_t t = set_up_pair();
    place_player(612.5f, 330.75f);
    testbench::MemorySnapshot idle(rdram());
    step(wait_flag1, t);
    EXPECT_EQ(unexpected_changes(idle, {{t + 0x1C, 4}}), "");
    set_flag(1);
    // Patterns are planted in the two fields the request has to skip, so even a write of zero
    // there would show.
    mem.write_u16(game_state + 0xF0C, 0x5A5A);
    mem.write_u32(game_state + 0xF10, 0xA5A5A5A5);
    testbench::MemorySnapshot before(rdram());
    step(wait_flag1, t);
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4},
                                          {t + 0x90, 2},
                                          {game_state + 0x192, 4},
                                          {game_state + 0x198, 4},
                                          {game_state + 0x1A0, 4},
                                          {game_state + 0xF00, 2},
                                          {game_state + 0xF04, 8},
                                          {game_state + 0xF14, 8}}),
              "");
    struct Row {
        uint32_t offset, got, expected;
    };
    // The player's x goes to +0x198 and z to +0x1A0; the word between them is in no allowed range
    // and has to stay. Floats are compared as bits so that they fit the same table as the
    // integers.
    for (const Row& r : {Row{0x194, mem.u16(game_state + 0x194), 1u}, Row{0x192, mem.u16(game_state + 0x192), 6u},
                         Row{0x198, mem.u32(game_state + 0x198), std::bit_cast<uint32_t>(612.5f)},
                         Row{0x1A0, mem.u32(game_state + 0x1A0), std::bit_cast<uint32_t>(330.75f)},
                         Row{0xF00, mem.u16(game_state + 0xF00), 4352u},
                         Row{0xF04, mem.u32(game_state + 0xF04), std::bit_cast<uint32_t>(1.0f)},
                         Row{0xF08, mem.u32(game_state + 0xF08), std::bit_cast<uint32_t>(1.0f)},
                         Row{0xF0C, mem.u16(game_state + 0xF0C), 0x5A5Au},
                         Row{0xF10, mem.u32(game_state + 0xF10), 0xA5A5A5A5u},
                         Row{0xF14, mem.u32(game_state + 0xF14), std::bit_cast<uint32_t>(17.5f)},
                         Row{0xF18, mem.u32(game_state + 0xF18), std::bit_cast<uint32_t>(332.0f)}}) {
        EXPECT_EQ(r.got, r.expected) << std::hex << "+0x" << r.offset;
    }
    // 15 gives the sink 16 frames, since the frame that finds zero still moves the object.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x90)), 15);
    EXPECT_EQ(ids(more->sound_alt), std::vector<uint32_t>{451});
    EXPECT_EQ(handler(t), sink);
}

TEST_F(Scene26Pair, TheTimedStatesSinkTurnPauseAndReturnForTheirFrameCountsAndEnd64UnitsOffTheStartYaw) {
    const uint32_t t = set_up_pair();
    const uint32_t r0 = scenery(t, 0), r1 = scenery(t, 1);
    // A nonzero starting yaw shows that the turn and the return work relative to it.
    mem.write_u16(r1 + 0x12, 100);
    set_flag(1);
    frame();  // wait_flag1 -> sink, countdown 15
    more->sound_alt.clear_calls();
    // The camera keeps answering 1, not finished, so the return state has to end by its own frame
    // count.
    services->camera.script_returns({}, 1);
    struct Leg {
        uint32_t state;
        int frames;
        uint32_t next;
    };
    for (const Leg& leg : {Leg{sink, 16, turn}, Leg{turn, 65, wait_flag3}}) {
        for (int f = 0; f < leg.frames; ++f) {
            ASSERT_EQ(handler(t), leg.state) << f;
            frame();
        }
        EXPECT_EQ(handler(t), leg.next);
    }
    // 16 frames at 2 units make 32, taking object 0 from 1 to -31. 65 frames at 64 yaw units make
    // 4160.
    EXPECT_EQ(mem.f32(r0 + 0x08), 1.0f - 32.0f);
    EXPECT_EQ(mem.u16(r1 + 0x12), 100 + 4160);
    EXPECT_TRUE(flag(2));
    // Without flag 3 the wait holds for as many frames as it is given.
    frames(3);
    EXPECT_EQ(handler(t), wait_flag3);
    set_flag(3);
    frame();
    EXPECT_EQ(handler(t), pause);
    for (const Leg& leg : {Leg{pause, 33, return_state}, Leg{return_state, 64, return_shot}}) {
        for (int f = 0; f < leg.frames; ++f) {
            ASSERT_EQ(handler(t), leg.state) << f;
            frame();
        }
        EXPECT_EQ(handler(t), leg.next);
    }
    EXPECT_EQ(mem.f32(r0 + 0x08), 1.0f);
    // The return turns back 64 units a frame for 64 frames, one frame fewer than the turn took, so
    // 4160 - 4096 = 64 units remain.
    EXPECT_EQ(mem.u16(r1 + 0x12), 100 + 64);
    EXPECT_EQ(ids(more->sound_alt), (std::vector<uint32_t>{453, 452, 454}));
    // The return's camera calls: one a frame, the result not waited for.
    ASSERT_EQ(services->camera.calls().size(), 64u);
    expect_camera(services->camera.calls()[0],
                  {0x80249958, 386, t, 0, 2, 1.0f, {600.0f, 52.0f, 195.0f}, 1.0f, {640.0f, 33.0f, 253.0f}});
}

TEST_F(Scene26Pair, EachTimedStateWritesOnlyItsObjectFieldTheCountdownAndItsSuccessor) {
    const uint32_t t = set_up_pair();
    struct Row {
        uint32_t state, object, field, field_size, successor;
    };
    services->camera.script_returns({}, 1);
    for (const Row& row : {Row{sink, 0, 0x08, 4, turn}, Row{turn, 1, 0x12, 2, wait_flag3}, Row{pause, 0, 0, 0, return_state},
                           Row{return_state, 0, 0x08, 4, return_shot}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        // Zero makes the end actions due at once, so a single call per state shows its complete
        // writes.
        mem.write_u16(t + 0x90, 0);
        mem.write_u32(t + 0x1C, row.state);
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(row.state, {t, object_array});
        std::vector<testbench::GuestRange> allowed{{t + 0x1C, 4}, {t + 0x90, 2}, {testbench::scene_modules::game_flags, 1}};
        // The pause has a field size of 0 because it may touch neither object.
        if (row.field_size) allowed.push_back({scenery(t, row.object) + row.field, row.field_size});
        // The return raises object 0 and turns object 1 back in the same call, so it needs a
        // second object field.
        if (row.state == return_state) allowed.push_back({scenery(t, 1) + 0x12, 2});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), row.successor);
    }
}

TEST_F(Scene26Pair, TheReturnShotWaitsForTheGoalAndTheCutSetsFlag4AndTheOverlay17Flag) {
    const uint32_t t = set_up_pair();
    const uint32_t flag_byte = overlay17_flag_byte();
    // Both nonzero answers must hold the state; the 0 on the third call lets it go on to the cut.
    services->camera.script_returns({1, 2, 0});
    for (int i = 0; i < 2; ++i) step(return_shot, t);
    EXPECT_EQ(handler(t), return_shot);
    testbench::MemorySnapshot shot(rdram());
    step(return_shot, t);
    EXPECT_EQ(unexpected_changes(shot, {{t + 0x1C, 4}}), "");
    EXPECT_EQ(handler(t), cut);
    // The points are those of the return state's calls, so this state carries on the move begun
    // there and waits for its end.
    expect_camera(services->camera.calls()[2],
                  {0x80249994, 398, t, 0, 2, 1.0f, {600.0f, 52.0f, 195.0f}, 1.0f, {640.0f, 33.0f, 253.0f}});

    services->camera.script_returns({}, 1);  // the cut does not look at the answer
    testbench::MemorySnapshot before(rdram());
    step(cut, t);
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4},
                                          {game_state + 0x194, 2},
                                          {testbench::scene_modules::game_flags, 1},
                                          {flag_byte, 1}}),
              "");
    // Index 3 follows the three calls of the return shot, so the cut makes its camera call in the
    // same step in which it moves on.
    expect_camera(services->camera.calls()[3],
                  {0x802499D0, 408, t, 2, 1, 0.0f, {601.75f, 21.0f, 248.0f}, 0.0f, {602.5f, 18.0f, 318.0f}});
    EXPECT_EQ(mem.u16(game_state + 0x194), 2);
    // The module task's player trigger clears this flag, and the cut sets it.
    EXPECT_TRUE(flag(4));
    EXPECT_EQ(mem.u8(flag_byte), 1);
    EXPECT_EQ(handler(t), wait_end);
}

TEST_F(Scene26Pair, TheEndBitDestroysTheTask) {
    const uint32_t t = set_up_pair();
    mem.write_u32(t + 0x1C, wait_end);
    testbench::MemorySnapshot before(rdram());
    step(wait_end, t);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    // Setting bit 0 here is enough: the next frame runs the wait, which destroys its task.
    mem.write_u8(game_state + 0x435, 1);
    frame();
    const uint32_t again = spawn(wait_end);  // the freed node is the pool's next
    EXPECT_EQ(again, t);
}

}  // namespace
