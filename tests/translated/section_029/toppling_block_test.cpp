// The toppling block, first half: trigger, player steps, camera approach and
// the 57 frames of shaking up to the launch.
#include <gtest/gtest.h>

#include "scene29_fixture.h"
#include "velquora/section_014.h"
#include "velquora/section_153.h"

namespace {

using scene29_test::f32_of;
using scene29_test::object_array;
using testbench::camera_request;

// handler(t) is compared with these addresses to tell which state a task is in. The tests hand the
// task from block_init to wait_player, step_player, camera_approach, block_pause, block_shake and
// last block_fall. camera_shake is not a state: it is a step called with a task and a frame count,
// so a test can run it without a frame.
constexpr uint32_t block_init = 0x80241580;
constexpr uint32_t wait_player = 0x802416D4;
constexpr uint32_t step_player = 0x80241834;
constexpr uint32_t camera_approach = 0x802418D8;
constexpr uint32_t block_pause = 0x80241960;
constexpr uint32_t block_shake = 0x802419CC;
constexpr uint32_t camera_shake = 0x80242778;
constexpr uint32_t block_fall = 0x80241D64;

namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s153 = velquora::section_153;

// Each value the set-up plants comes back in an expectation of some test, so a changed number here
// must be changed there too. Tests spawn a task directly in the state they examine, which means
// nothing an earlier state would have prepared is present unless the test writes it.
class Scene29Block : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        write_bank(570, 0x0570, 0x1570);
        // Four different bytes, so that the word 0x01020304 expected in the block's record at
        // +0x4C also proves their order.
        mem.write_bytes(game_state + 0xF32, {1, 2, 3, 4});
        services->render_setup.script_returns({}, static_cast<int32_t>(0x80561230));
        data.f32(0x8024A578, 0.125f);
        // The dust size is a draw divided by this 40.0 plus the 0.5 below it; a draw of 20 gives
        // 20 / 40.0 + 0.5 = 1.0.
        data.f64(0x8024A580, 40.0);
        data.f64(0x8024A588, 0.5);
        data.f32(0x8024A590, -1.75f);
        // The factor the shake value shrinks by on odd counts. Like the other constants here it is
        // exact in binary, so results can be compared with EXPECT_EQ.
        data.f64(0x8024A5D8, 0.75);
        // Six consecutive floats, eye x, y, z and then target x, y, z, numbered 100 to 105 so that
        // a swapped component shows up in a request.
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 100.0f + static_cast<float>(i));
    }
    // Follows the task's +0x24 to its object and that object's +0x30 to the record. Call it only
    // after the task has an object: before that +0x24 is 0 and the second load would read from
    // address 0x30.
    uint32_t record(uint32_t t) const { return mem.u32(mem.u32(t + 0x24) + 0x30); }
};

TEST_F(Scene29Block, TheBlockIsMadeOnceThePlayerExists) {
    // A zero player pointer keeps the task in its first state. The two frames that follow prove
    // that it waits and creates no object meanwhile.
    mem.write_u32(game_state + 0xE0, 0);
    const uint32_t t = spawn(block_init);
    frames(2);
    EXPECT_EQ(handler(t), block_init);
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    mem.write_u32(game_state + 0xE0, player_object);
    frame();
    EXPECT_EQ(handler(t), wait_player);
    const uint32_t r = record(t);
    EXPECT_EQ(mem.u32(r + 0x24), 19u);
    EXPECT_EQ(mem.u32(r + 0x30), 0x80561230u);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x01020304u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(r + 0x18 + 4 * i), 1.0f);
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100 * 2) << "bank 570 entry 2";
    EXPECT_EQ(mem.f32(r + 4), 35.0f);
    EXPECT_EQ(mem.f32(r + 8), 5.0f);
    EXPECT_EQ(mem.f32(r + 0xC), 310.0f);
    EXPECT_EQ(mem.u16(r + 0x12), 0u);
}

// The comparison is strict: at a distance of exactly 5.0 nothing may happen, not even a camera
// request, and 0.01 less in z is enough to trigger. A less-or-equal test in the handler would fail
// on the first placement.
TEST_F(Scene29Block, TheTriggerIsStrictlyCloserThan5AndTakesThePlayerOver) {
    const uint32_t t = spawn(wait_player);
    // Non-zero values here, and the 9 written to the counter further down, make the clearing to 0
    // visible.
    mem.write_f32(player_task + 0x40, 3.0f);
    mem.write_f32(player_task + 0x48, 4.0f);
    place_player(58.0f, 6.0f, 114.0f);  // exactly 5.0
    frame();
    EXPECT_EQ(handler(t), wait_player);
    EXPECT_TRUE(services->camera.calls().empty());
    place_player(58.0f, 6.0f, 113.99f);
    mem.write_u16(t + 0x3C, 9);
    frame();
    EXPECT_EQ(handler(t), step_player);
    EXPECT_EQ(mem.u16(game_state + 0x190), 2u);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(mem.f32(player_task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(player_task + 0x48), 0.0f);
    EXPECT_TRUE(flag(106));
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto c = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(c.tag, 0x8024A3B4u);
    EXPECT_EQ(c.number, 253u);
    EXPECT_EQ(c.kind, 1u);
    EXPECT_EQ(c.eye_time, 0.0f);
    EXPECT_EQ(c.eye[0], 20.0f);
    EXPECT_EQ(c.eye[1], 5.0f);
    EXPECT_EQ(c.eye[2], 270.0f);
    // The view aims at the player's own position with y raised by 15: 6 + 15 = 21.
    EXPECT_EQ(c.target[0], 58.0f);
    EXPECT_EQ(c.target[1], 21.0f);
    EXPECT_EQ(c.target[2], 113.99f);
    EXPECT_EQ(c.f2, 35.0f);
}

TEST_F(Scene29Block, ThePlayerSteps10ForwardFor41FramesThenThePauseOf16FramesAdds30) {
    // Replaces the camera move for the length of this test. The first answer, 1, means still
    // moving and the second, 0, means arrived, so camera_approach needs two frames to hand on.
    testbench::PatchedEntryFake mover(s14::camera_move_toward_goal_address, s14::camera_move_toward_goal);
    mover.script_returns({1, 0});
    place_player(55.0f, 0.0f, 100.0f);
    mem.write_u16(player_record + 0x12, 1234);
    const uint32_t t = spawn(step_player);
    // The step of 10 is taken once, on the first frame: z must read 110 on all 41 frames, which
    // would catch a step repeated each frame. The state changes on the 41st.
    for (int f = 1; f <= 41; ++f) {
        frame();
        EXPECT_EQ(mem.f32(player_record + 0xC), 110.0f) << f;
        EXPECT_EQ(handler(t), f < 41 ? step_player : camera_approach) << f;
    }
    EXPECT_EQ(mem.u16(player_record + 0x12), 0u);
    // The start point of the camera's approach, left in the task for the next state, which passes
    // it to the mover as a1 to a3.
    EXPECT_EQ(mem.f32(t + 0x90), 2.0f);
    EXPECT_EQ(mem.f32(t + 0x94), 5.0f);
    EXPECT_EQ(mem.f32(t + 0x98), 260.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);

    // The block of this test sits at (35, 5, 310) as the set-up leaves it.
    const uint32_t d = 0x80566800;
    // The task was spawned past block_init and so owns no block. One is created by hand before
    // record(t) is used and before camera_approach reads the block's position.
    data.object_descriptor(d, 0x0527, 0x20, 0x0003, 12);
    call(velquora::section_6::create_object_address, {t, d});
    const uint32_t r = record(t);
    mem.write_f32(r + 4, 35.0f);
    mem.write_f32(r + 8, 5.0f);
    mem.write_f32(r + 0xC, 310.0f);
    frames(2);
    EXPECT_EQ(handler(t), block_pause);
    ASSERT_EQ(mover.calls().size(), 2u);
    const auto& m = mover.calls()[0];
    EXPECT_EQ(m.a0, t);
    EXPECT_EQ(f32_of(m.a1), 2.0f);
    EXPECT_EQ(f32_of(m.a2), 5.0f);
    EXPECT_EQ(f32_of(m.a3), 260.0f);
    // The goal is the block's position with y raised by 3: 5 + 3 = 8.
    EXPECT_EQ(f32_of(m.stack[0]), 35.0f);
    EXPECT_EQ(f32_of(m.stack[1]), 8.0f);
    EXPECT_EQ(f32_of(m.stack[2]), 310.0f);
    EXPECT_EQ(f32_of(m.stack[3]), 0.125f);
    EXPECT_EQ(f32_of(m.stack[4]), 35.0f);

    // A leftover shake value that the pause must clear, or the shaking would start with an offset
    // of 9.
    mem.write_f32(t + 0xA0, 9.0f);
    for (int f = 1; f <= 16; ++f) {
        frame();
        EXPECT_EQ(handler(t), f < 16 ? block_pause : block_shake) << f;
    }
    // The 110 left by the earlier step plus 30.
    EXPECT_EQ(mem.f32(player_record + 0xC), 140.0f);
    EXPECT_EQ(mem.f32(t + 0xA0), 0.0f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
}

TEST_F(Scene29Block, TheShakeStepOffsetsTheEyeFlipsTheValueAndShrinksItOnOddFrames) {
    const uint32_t t = spawn(block_shake);
    mem.write_f32(t + 0xA0, 2.0f);
    // An even count only flips the sign, 2.0 to -2.0. The odd count after it flips and shrinks:
    // -2.0 becomes 2.0, times 0.75 is 1.5.
    call(camera_shake, {t, uint32_t{4}});
    EXPECT_EQ(mem.f32(t + 0xA0), -2.0f);
    call(camera_shake, {t, uint32_t{5}});
    EXPECT_EQ(mem.f32(t + 0xA0), 1.5f);
    mem.write_f32(t + 0xA0, 0.0f);
    call(camera_shake, {t, uint32_t{7}});
    ASSERT_EQ(services->camera.calls().size(), 3u) << "a request every call, even with no offset";
    const auto c0 = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(c0.tag, 0x8024A53Cu);
    EXPECT_EQ(c0.number, 603u);
    EXPECT_EQ(c0.owner, t);
    EXPECT_EQ(c0.kind, 1u);
    EXPECT_EQ(c0.eye[0], 100.0f);
    // The offset is added before the flip, 101 + 2 = 103. The later calls give 101 - 2 = 99 and
    // 101 + 0 = 101, so each one starts from the unshaken 101 in the camera record and offsets do
    // not add up.
    EXPECT_EQ(c0.eye[1], 103.0f);
    EXPECT_EQ(c0.eye[2], 102.0f);
    EXPECT_EQ(c0.target[0], 103.0f);
    EXPECT_EQ(c0.target[1], 104.0f);
    EXPECT_EQ(c0.target[2], 105.0f);
    EXPECT_EQ(camera_request(services->camera.calls()[1]).eye[1], 99.0f);
    EXPECT_EQ(camera_request(services->camera.calls()[2]).eye[1], 101.0f);
}

TEST_F(Scene29Block, TheShakeMakesDustOnEvenFramesItsEventsAt30_42_48_54AndLaunchesOnThe57th) {
    testbench::PatchedEntryFake rng(s11::rng_next_address, s11::rng_next);
    testbench::PatchedEntryFake dust(s11::spawn_task_from_table_75c40_address, s11::spawn_task_from_table_75c40);
    testbench::PatchedEntryFake effects(s153::spawn_effect_task_at_address, s153::spawn_effect_task_at);
    // n = 0: row 1 with 7 (x = 37, y = 10), s = 20, u = 0; afterwards every draw 3: row 3 (no row draw), s = 3, u = 3.
    rng.script_returns({1, 7, 20, 0}, 3);
    const uint32_t t = spawn(block_shake);
    std::vector<uint32_t> sound_frames;
    // f counts frames from 1 while the handler's own count starts at 0, hence f - 1 wherever an
    // event's count is meant.
    for (int f = 1; f <= 57; ++f) {
        const size_t sounds = services->sound.calls().size();
        frame();
        if (services->sound.calls().size() != sounds) sound_frames.push_back(static_cast<uint32_t>(f - 1));
        const float a0 = mem.f32(t + 0xA0);
        // The value is read after the frame. A shake step running after the event would already
        // have turned 2.0 into -2.0 on these even counts, so this also fixes the order of the two.
        if (f - 1 == 30 || f - 1 == 42) {
            EXPECT_EQ(a0, 2.0f) << f;
        }
        if (f - 1 == 54) {
            EXPECT_EQ(a0, 12.0f) << f;
        }
        if (f < 57) {
            ASSERT_EQ(handler(t), block_shake) << f;
        }
    }
    EXPECT_EQ(sound_frames, (std::vector<uint32_t>{30, 42, 48, 54}));
    for (const auto& s : services->sound.calls()) EXPECT_EQ(s.a0 & 0xFFFF, 327u);
    EXPECT_EQ(dust.calls().size(), 29u) << "n = 0, 2, .., 56";
    const auto& d0 = dust.calls()[0];
    EXPECT_EQ(d0.f12, 37.0f);
    EXPECT_EQ(d0.f14, 10.0f);
    EXPECT_EQ(f32_of(d0.a2), 310.0f);
    EXPECT_EQ(f32_of(d0.a3), 0.0f);
    EXPECT_EQ(f32_of(d0.stack[0]), 0.0f);
    EXPECT_EQ(f32_of(d0.stack[1]), 0.0f);
    EXPECT_EQ(f32_of(d0.stack[2]), 0.0f);
    // These arguments are compared by their low byte alone, so the upper bits of the stack words
    // do not matter.
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(d0.stack[i] & 0xFF, 96u);
    for (int i = 6; i <= 8; ++i) EXPECT_EQ(d0.stack[i] & 0xFF, 64u);
    EXPECT_EQ(d0.stack[9] & 0xFF, 255u);
    EXPECT_EQ(static_cast<int8_t>(d0.stack[10] & 0xFF), -6);
    EXPECT_EQ(f32_of(d0.stack[11]), 1.0f) << "20 / 40.0 + 0.5";
    EXPECT_EQ(d0.stack[12] & 0xFF, 0u);
    EXPECT_EQ(d0.stack[13] & 0xFF, 0u);
    EXPECT_EQ(dust.calls()[1].f12, 35.0f) << "any other row: (35, 5)";
    EXPECT_EQ(dust.calls()[1].f14, 5.0f);
    EXPECT_EQ(f32_of(dust.calls()[1].stack[11]), static_cast<float>(3 / 40.0 + 0.5)) << "s = 3";

    ASSERT_EQ(effects.calls().size(), 5u);
    // Four effects numbered 12 around the block and then one numbered 13 at its centre. The order
    // of the calls is checked, but not the counts on which they come.
    const float expected[5][3] = {{30.0f, 1.5f, 12}, {40.0f, 1.5f, 12}, {30.0f, 8.0f, 12}, {40.0f, 8.0f, 12}, {35.0f, 5.0f, 13}};
    for (size_t i = 0; i < 5; ++i) {
        const auto& e = effects.calls()[i];
        EXPECT_EQ(e.f12, expected[i][0]) << i;
        EXPECT_EQ(e.f14, expected[i][1]) << i;
        EXPECT_EQ(f32_of(e.a2), 310.0f) << i;
        EXPECT_EQ(f32_of(e.a3), 0.0f) << i;
        EXPECT_EQ(e.stack[2] & 0xFF, static_cast<uint32_t>(expected[i][2])) << i;
    }
    EXPECT_EQ(handler(t), block_fall);
    // The state block_fall starts from: its task flags, the three floats from +0x40 and cleared
    // counters. The -1.75 is the module constant planted in SetUp.
    EXPECT_EQ(mem.u32(t + 0x2C), 0x60u);
    EXPECT_EQ(mem.u8(t + 0x3E), 5u);
    EXPECT_EQ(mem.f32(t + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(t + 0x44), 2.5f);
    EXPECT_EQ(mem.f32(t + 0x48), -1.75f);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(mem.u16(t + 0x9C), 0u);
    EXPECT_EQ(services->camera.calls().size(), 57u) << "a shake step every frame";
}

}  // namespace
