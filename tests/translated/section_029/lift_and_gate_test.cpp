// The lift and the sinking gate, on the walk.
#include <cmath>

#include <gtest/gtest.h>

#include "scene29_fixture.h"

namespace {

using scene29_test::object_array;
using testbench::camera_request;

// The lift runs through init, wait_flag, move and idle; the gate through init, wait_player,
// camera, start_sink, sink and idle. The tests tell the states apart by the handler address the
// task holds.
constexpr uint32_t lift_init = 0x80240CE0;
constexpr uint32_t lift_wait_flag = 0x80240D74;
constexpr uint32_t lift_move = 0x80240E38;
constexpr uint32_t lift_idle = 0x80240F48;
constexpr uint32_t gate_init = 0x80240F54;
constexpr uint32_t gate_wait_player = 0x8024101C;
constexpr uint32_t gate_camera = 0x80241064;
constexpr uint32_t gate_start_sink = 0x80241144;
constexpr uint32_t gate_sink = 0x8024118C;
constexpr uint32_t gate_idle = 0x80241200;

class Scene29LiftGate : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        write_bank(571, 0x0571, 0x1571);
        // These values come back in the assertions: the lift's x, y and z, its step of 0.25 per
        // frame, the 7.75 added to the player's height, then the gate's y and z and the height its
        // shot aims at. Change one and the expected numbers below must follow.
        data.floats(0x8024A324, {-12.5f, -300.0f, 44.25f});
        data.f64(0x8024A330, 0.25);
        data.f32(0x8024A338, 7.75f);
        data.floats(0x8024A33C, {-120.0f, 260.0f, -88.0f});
        mem.write_u32(0x80566000 + 0x10, 0x01000000);
        mem.write_u16(0x80566000 + 6, 100);
    }
    uint32_t prop(uint32_t state) {
        const uint32_t t = spawn(state, 10, 9);
        mem.write_u32(t + 0x38, 0x80566000);
        return t;
    }
    // Follows two pointers, so call it only after set-up has given the task its object; the word
    // at 0x24 can still be 0 before that.
    uint32_t record(uint32_t t) const { return mem.u32(mem.u32(t + 0x24) + 0x30); }
};

TEST_F(Scene29LiftGate, TheLiftWaitsForThePlayerAndWithFlag71AlreadySetIsDestroyedWithoutAnObject) {
    mem.write_u32(game_state + 0xE0, 0);
    set_flag(71);
    const uint32_t t = prop(lift_init);
    // Flag 71 is set already, so the missing player pointer alone keeps the lift in its first
    // state.
    frames(3);
    EXPECT_EQ(handler(t), lift_init);
    EXPECT_TRUE(services->bank.calls().empty()) << "no player object: nothing happens";
    mem.write_u32(game_state + 0xE0, player_object);
    testbench::PatchedEntryFake destroy(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
    frame();
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_TRUE(services->bank.calls().empty());
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
}

TEST_F(Scene29LiftGate, TheLiftTakesItsPlaceOnFlag71AndRisesFor301FramesThenLeavesThePoints) {
    place_player(1.2345f, -2.5f, -3.0009f);
    const uint32_t t = prop(lift_init);
    frame();
    ASSERT_EQ(handler(t), lift_wait_flag);
    EXPECT_EQ(services->bank.calls()[0].a1, 0x80126EACu);
    frames(2);
    EXPECT_EQ(handler(t), lift_wait_flag);
    set_flag(71);
    frame();
    ASSERT_EQ(handler(t), lift_move);
    const uint32_t r = record(t);
    EXPECT_EQ(mem.f32(r + 4), -12.5f);
    EXPECT_EQ(mem.f32(r + 8), -300.0f);
    EXPECT_EQ(mem.f32(r + 0xC), 44.25f);
    EXPECT_EQ(mem.u16(r + 0x10), 1u);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(r + 0x12)), -1);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u) << "model 571/0";
    // A count of 300 takes 301 frames, because 0 still counts as a frame and the state leaves at
    // -1.
    EXPECT_EQ(mem.u16(t + 0x94), 300u);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 321u);
    for (int f = 1; f <= 301; ++f) {
        // Writing 7 before each frame shows that the lift itself stores 1 on each of the first 300
        // frames and 0 on the last, not just once on entry.
        mem.write_u16(game_state + 0x354, 7);
        frame();
        if (f < 301) {
            ASSERT_EQ(mem.u16(game_state + 0x354), 1u) << f;
            ASSERT_EQ(handler(t), lift_move) << f;
        }
    }
    EXPECT_EQ(handler(t), lift_idle);
    EXPECT_EQ(mem.u16(game_state + 0x354), 0u);
    // The last frame adds its step too: 301 * 0.25 = 75.25, so the lift ends at -224.75. These
    // values are exact in binary, which allows an exact comparison.
    EXPECT_EQ(mem.f32(r + 8), -300.0f + 301 * 0.25f);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x94)), -1);
    // The player's x and z are scaled by 1000, while y only has 7.75 added. Truncation goes toward
    // zero, so -3000.9 gives -3000 and not -3001.
    const int32_t expected[6] = {81000, 41000, -548000, 1234, 5, -3000};  // trunc(1234.5), trunc(7.75 - 2.5), trunc(-3000.9)
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(static_cast<int32_t>(mem.u32(game_state + 0x1058 + 4 * i)), expected[i]) << i;
    ASSERT_EQ(sound->calls().size(), 2u);
    EXPECT_EQ(sound->calls()[1].a0 & 0xFFFF, 322u);
}

TEST_F(Scene29LiftGate, TheGateShowsItselfWhenThePlayerComesWithin140AndSinks80Point5In161Frames) {
    mem.write_u32(game_state + 0xE0, 0);  // the gate's set-up does not wait for the player
    const uint32_t t = prop(gate_init);
    frame();
    ASSERT_EQ(handler(t), gate_wait_player);
    mem.write_u32(game_state + 0xE0, player_object);
    const uint32_t r = record(t);
    EXPECT_EQ(mem.f32(r + 4), -151.0f);
    EXPECT_EQ(mem.f32(r + 8), -120.0f);
    EXPECT_EQ(mem.f32(r + 0xC), 260.0f);
    EXPECT_EQ(mem.u16(r + 0x12), 0u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u);

    place_player(-151.0f, 0.0f, 400.0f);  // 140 away: not within
    frame();
    EXPECT_EQ(handler(t), gate_wait_player);
    // Now 139.5 away along z. The player is also 120 above the gate, which would make about 184 in
    // three dimensions, so height does not count.
    place_player(-151.0f, 0.0f, 399.5f);
    frame();
    EXPECT_EQ(handler(t), gate_camera);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1u);

    // The camera answers 1 and then 0: the gate repeats its request in the second frame and moves
    // on at the 0.
    services->camera.script_returns({1, 0});
    frames(2);
    EXPECT_EQ(handler(t), gate_start_sink);
    ASSERT_EQ(services->camera.calls().size(), 2u);
    const auto c = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(c.tag, 0x8024A2A8u);
    EXPECT_EQ(c.number, 259u);
    EXPECT_EQ(c.owner, t);
    EXPECT_EQ(c.kind, 2u);
    EXPECT_EQ(c.eye_time, 4294967296.0f);
    EXPECT_EQ(c.eye[0], -151.0f);
    EXPECT_EQ(c.eye[1], -544.0f);
    EXPECT_EQ(c.eye[2], 399.5f);
    EXPECT_EQ(c.target_time, 4.0f);
    EXPECT_EQ(c.target[0], -151.0f);
    EXPECT_EQ(c.target[1], -88.0f);
    EXPECT_EQ(c.target[2], 260.0f);
    EXPECT_EQ(c.f2, 35.0f);

    frame();
    EXPECT_EQ(handler(t), gate_sink);
    EXPECT_TRUE(flag(78));
    EXPECT_EQ(mem.u16(t + 0x94), 160u);
    EXPECT_EQ(sound->calls().back().a0 & 0xFFFF, 323u);
    int frames_sunk = 0;
    // The limit of 400 makes a gate that never stops fail the count below instead of looping for
    // ever.
    while (handler(t) == gate_sink && frames_sunk < 400) {
        frame();
        ++frames_sunk;
    }
    EXPECT_EQ(frames_sunk, 161);
    EXPECT_EQ(handler(t), gate_idle);
    // 80.5 over 161 frames is 0.5 a frame, which leaves the gate at -200.5.
    EXPECT_EQ(mem.f32(r + 8), -120.0f - 80.5f);
    EXPECT_EQ(sound->calls().back().a0 & 0xFFFF, 322u);
}

TEST_F(Scene29LiftGate, TheIdleStatesOnlyStoreTheirArguments) {
    expect_rests(lift_idle);
    expect_rests(gate_idle);
}

}  // namespace
