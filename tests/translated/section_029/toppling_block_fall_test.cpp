// The toppling block, second half: fall and bounces, settle, message, the two
// field actions, the camera release, and the bridge collision.
#include <array>

#include <gtest/gtest.h>

#include "scene29_fixture.h"
#include "velquora/section_014.h"
#include "velquora/section_153.h"

namespace {

using scene29_test::f32_of;
using scene29_test::object_array;
using testbench::camera_request;

// Follows the toppling block from its fall to rest: block_fall turns and bounces it, block_settle
// raises dust and shows it, camera_message sets flag 104 and a message, walk_action and
// turn_action start two field actions in turn, and camera_release gives the view back before
// block_idle. In the later states a faked answer or the end of the message allows the next step,
// so the scripted answers decide the frame of the change. The bridge is a separate task tied to
// the block by flag 104, so its collision appears once the message has been set.
constexpr uint32_t block_fall = 0x80241D64;
constexpr uint32_t block_settle = 0x802420B0;
constexpr uint32_t camera_message = 0x802422C0;
constexpr uint32_t walk_action = 0x80242390;
constexpr uint32_t turn_action = 0x802424C0;
constexpr uint32_t camera_release = 0x8024252C;
constexpr uint32_t block_idle = 0x802426D0;
constexpr uint32_t bridge_init = 0x802426DC;
constexpr uint32_t bridge_idle = 0x8024276C;

namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s153 = velquora::section_153;

class Scene29BlockFall : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        data.f64(0x8024A598, 20.0);
        data.f64(0x8024A5A0, 0.25);
        data.f64(0x8024A5A8, 0.0);
        data.f64(0x8024A5B0, 0.5);
        data.f32(0x8024A5B8, 1.0f);
        data.f32(0x8024A5BC, 0.375f);
        data.f64(0x8024A5C0, 60.0);
        data.f64(0x8024A5C8, 1.5);
        data.f32(0x8024A5D0, 0.2f);
        // The fall walks this list one entry per bounce and stops at the 0; the number of bounces
        // is kept in task halfword +0x9C.
        mem.write_u16(0x802483E8, 201);
        mem.write_u16(0x802483EA, 202);
        mem.write_u16(0x802483EC, 0);
        mem.write_u16(0x802483EE, 203);  // after the terminator: never reached
        entries = std::make_unique<testbench::PatchedEntryFake>(s11::get_bank_entry_address_address,
                                                               s11::get_bank_entry_address);
        // Entry n answers 0x80568000 + 0x100 * n through the return register, whatever the bank,
        // so entry 3 gives 0x80568300 and entry 4 gives 0x80568400.
        entries->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x80568000 + 0x100 * (static_cast<uint32_t>(c->r5) & 0xFF); });
        rng = std::make_unique<testbench::PatchedEntryFake>(s11::rng_next_address, s11::rng_next);
        dust = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_task_from_table_75c40_address,
                                                            s11::spawn_task_from_table_75c40);
        effects = std::make_unique<testbench::PatchedEntryFake>(s153::spawn_effect_task_at_address, s153::spawn_effect_task_at);
        // Six different values, 50 to 55, stand for the camera's present eye and target; the
        // release test finds 50 as eye x and 55 as target z.
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 50.0f + static_cast<float>(i));
    }
    void TearDown() override {
        effects.reset();
        dust.reset();
        rng.reset();
        entries.reset();
        Scene29Test::TearDown();
    }
    // The block's task in `state` with its object at (x, y, z).
    uint32_t block(uint32_t state, float x, float y, float z) {
        const uint32_t t = spawn(state);
        const uint32_t d = 0x80566800;
        data.object_descriptor(d, 0x0527, 0x20, 0x0003, 12);
        call(velquora::section_6::create_object_address, {t, d});
        const uint32_t r = record(t);
        // The first 0x50 bytes of the new object's record are cleared so that a state starts from
        // zeros. The position has to be written after this, since the clearing covers it.
        for (uint32_t i = 0; i < 0x50; i += 4) mem.write_u32(r + i, 0);
        mem.write_f32(r + 4, x);
        mem.write_f32(r + 8, y);
        mem.write_f32(r + 0xC, z);
        return t;
    }
    uint32_t record(uint32_t t) const { return mem.u32(mem.u32(t + 0x24) + 0x30); }
    std::unique_ptr<testbench::PatchedEntryFake> entries, rng, dust;
    std::unique_ptr<testbench::PatchedEntryFake> effects;
};

TEST_F(Scene29BlockFall, TheFallTurnsAQuarterTurnIn20StepsAndRequestsTheCameraOnFrame15) {
    const uint32_t t = block(block_fall, 35.0f, 50.0f, 310.0f);
    std::vector<int16_t> yaws;
    for (int f = 0; f < 21; ++f) {
        frame();
        yaws.push_back(static_cast<int16_t>(mem.u16(record(t) + 0x12)));
    }
    // Each step is -113, so 19 steps give -2147. The 20th lands on exactly -2048 instead of -2260,
    // and the next frame stays there.
    EXPECT_EQ(yaws[0], -113);
    EXPECT_EQ(yaws[18], -2147) << "the 19th step";
    EXPECT_EQ(yaws[19], -2048);
    EXPECT_EQ(yaws[20], -2048);
    ASSERT_EQ(services->camera.calls().size(), 21u);
    // One request goes out per frame, and at index 15 the 414 view takes the place of 603 rather
    // than joining it.
    for (size_t i = 0; i < 21; ++i) EXPECT_EQ(camera_request(services->camera.calls()[i]).number, i == 15 ? 414u : 603u) << i;
    const auto c = camera_request(services->camera.calls()[15]);
    EXPECT_EQ(c.tag, 0x8024A3F0u);
    EXPECT_EQ(c.kind, 1u);
    EXPECT_EQ(c.eye[1], 24.0f);
    EXPECT_EQ(c.eye[2], 300.0f);
    EXPECT_EQ(c.target[0], 30.0f);
    EXPECT_EQ(c.target[2], 235.0f);
    EXPECT_EQ(dust->calls().size(), 11u) << "even frames while the block has not bounced twice";
    EXPECT_EQ(effects->calls().size(), 21u);
    EXPECT_EQ(effects->calls()[0].stack[2] & 0xFF, 14u);
    EXPECT_EQ(effects->calls()[0].f14, 50.0f);
    EXPECT_EQ(handler(t), block_fall);
}

// Every frame at the floor is a landing: the sound list {201, 202, 0} counts two
// bounces; the z velocity 4.0 halves each landing and the third landing (0.5) rests.
TEST_F(Scene29BlockFall, TheBounceTableEndsAtItsZeroAndOnlyTheZVelocityDecidesTheRest) {
    rng.get()->script_returns({}, 10);
    const uint32_t t = block(block_fall, 35.0f, 0.0f, 310.0f);
    mem.write_f32(t + 0x40, 8.0f);
    mem.write_f32(t + 0x44, -3.0f);
    mem.write_f32(t + 0x48, 4.0f);
    // Each landing multiplies the y velocity by -0.5: -3.0, 1.5, -0.75, 0.375. The second landing
    // starts with an upward 1.5, so the direction of travel does not keep a block at the floor
    // from landing.
    const float expected_vy[3] = {1.5f, -0.75f, 0.375f};
    for (int landing = 0; landing < 3; ++landing) {
        // A landing lifts the block to 1.0, and these frames do not add the velocity to the
        // position, so the test puts the block back on the floor by hand.
        mem.write_f32(record(t) + 8, 0.0f);  // at the floor height
        const size_t effects_before = effects->calls().size();
        const size_t dust_before = dust->calls().size();
        frame();
        EXPECT_EQ(mem.f32(record(t) + 8), 1.0f) << landing;
        EXPECT_EQ(mem.f32(t + 0x44), expected_vy[landing]) << landing;
        EXPECT_EQ(effects->calls().size() - effects_before, landing < 2 ? 1u : 0u) << landing;
        // Dust needs an even frame and fewer than two bounces: frame 0 passes, frame 1 is odd, and
        // frame 2 is even but comes after the second bounce.
        EXPECT_EQ(dust->calls().size() - dust_before, landing == 0 ? 1u : 0u) << landing;
        if (landing < 2) {
            EXPECT_EQ(handler(t), block_fall) << landing;
            mem.write_f32(t + 0x44, expected_vy[landing]);
        }
    }
    EXPECT_EQ(mem.u16(t + 0x9C), 2u);
    ASSERT_EQ(services->sound.calls().size(), 2u);
    EXPECT_EQ(services->sound.calls()[0].a0 & 0xFFFF, 201u);
    EXPECT_EQ(services->sound.calls()[1].a0 & 0xFFFF, 202u);
    EXPECT_EQ(mem.f32(t + 0x48), 0.5f);
    // x was halved three times as well, from 8.0 to 1.0, and coming to rest does not clear it.
    EXPECT_EQ(mem.f32(t + 0x40), 1.0f) << "x still moves";
    EXPECT_EQ(handler(t), block_settle);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
    EXPECT_EQ(mem.u32(t + 0x74), 0x80568300u) << "bank 570 entry 3";
    EXPECT_EQ(entries->calls()[0].a0 & 0xFFFF, 570u);
    // The collision takes over the block's resting place and turn: 35, 1 and 310, with a yaw of
    // three steps of -113, which is -339.
    EXPECT_EQ(mem.f32(t + 0x78), 35.0f);
    EXPECT_EQ(mem.f32(t + 0x7C), 1.0f);
    EXPECT_EQ(mem.f32(t + 0x80), 310.0f);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x86)), -339);
    EXPECT_EQ(mem.u16(t + 0x84), 0u);
    EXPECT_EQ(mem.u16(t + 0x88), 0u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    const auto& d = dust->calls()[0];
    EXPECT_EQ(d.f12, 35.0f);
    for (int i = 3; i < 9; ++i) EXPECT_EQ(d.stack[i] & 0xFF, (std::array<uint32_t, 6>{255, 128, 0, 64, 0, 0})[i - 3]) << i;
    EXPECT_EQ(d.stack[9] & 0xFF, 80u);
    EXPECT_EQ(static_cast<int8_t>(d.stack[10] & 0xFF), -2);
    EXPECT_EQ(f32_of(d.stack[11]), 0.75f) << "10 / 20.0 + 0.25";
}

TEST_F(Scene29BlockFall, TheSettleRaisesDarkDustOnItsFirstEvenFramesAndShowsTheBlockOnThe31st) {
    // The first three draws shape the first puff: 600 moves x from 35 up to 36, 400 moves z from
    // 310 down to 309, and 30 becomes the 2.0 checked below.
    rng.get()->script_returns({600, 400, 30}, 500);
    const uint32_t t = block(block_settle, 35.0f, 1.0f, 310.0f);
    // The handler has to hold for 30 frames and change on the 31st; the dust stops well before
    // that, after counter 14.
    for (int f = 1; f <= 31; ++f) {
        frame();
        if (f < 31) {
            ASSERT_EQ(handler(t), block_settle) << f;
        }
    }
    EXPECT_EQ(handler(t), camera_message);
    ASSERT_EQ(dust->calls().size(), 8u) << "n = 0, 2, .., 14";
    const auto& d = dust->calls()[0];
    EXPECT_EQ(d.f12, 36.0f);
    EXPECT_EQ(d.f14, 3.0f);
    EXPECT_EQ(f32_of(d.a2), 309.0f);
    EXPECT_EQ(f32_of(d.stack[0]), 0.375f);
    for (int i = 3; i < 9; ++i) EXPECT_EQ(d.stack[i] & 0xFF, 0u) << i;
    EXPECT_EQ(static_cast<int8_t>(d.stack[10] & 0xFF), -4);
    EXPECT_EQ(f32_of(d.stack[11]), 2.0f) << "30 / 60.0 + 1.5";
    EXPECT_EQ(d.stack[12] & 0xFF, 1u);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto c = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(c.tag, 0x8024A42Cu);
    EXPECT_EQ(c.number, 478u);
    EXPECT_EQ(c.eye[1], 34.0f);
    EXPECT_EQ(c.eye[2], 134.0f);
    EXPECT_EQ(c.target[2], 310.0f);
}

TEST_F(Scene29BlockFall, TheMessageWaitsForTheCameraThenTheWalkActionForTheMessageAndTheTurnForTheWalk) {
    std::vector<std::pair<uint32_t, std::array<uint32_t, 8>>> actions;
    testbench::PatchedEntryFake start(s14::start_overlay14_action_address, s14::start_overlay14_action);
    // The action block is copied during the call, because its memory may be reused by the time the
    // test looks at it; a null block leaves eight zeros.
    start.on_call([&](uint8_t*, zephr_context* c) {
        std::array<uint32_t, 8> b{};
        const uint32_t at = static_cast<uint32_t>(c->r5);
        for (uint32_t i = 0; i < 8 && at != 0; ++i) b[i] = mem.u32(at + 4 * i);
        actions.emplace_back(static_cast<uint32_t>(c->r4), b);
    });
    testbench::PatchedEntryFake running(s14::get_overlay14_action_id_address, s14::get_overlay14_action_id);
    // Action 2 is still running at the first question and gone at the second, which holds
    // turn_action for one extra frame.
    running.script_returns({2, 0});
    place_player(12.5f, 0.0f, 40.0f);
    const uint32_t t = block(camera_message, 35.0f, 1.0f, 310.0f);
    // The 1 holds the message back for a frame, the 0 lets it through, and the last 1 answers the
    // cut in walk_action, which does not wait for it.
    services->camera.script_returns({1, 0, 1});
    frame();
    EXPECT_EQ(handler(t), camera_message);
    EXPECT_FALSE(flag(104));
    frame();
    EXPECT_TRUE(flag(104));
    EXPECT_EQ(current_message(), 0x80248404u);
    EXPECT_EQ(handler(t), walk_action);
    const auto m = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(m.number, 490u);
    EXPECT_EQ(m.kind, 2u);
    EXPECT_EQ(m.eye_time, 1.5f);
    EXPECT_EQ(m.eye[2], 280.0f);
    EXPECT_EQ(m.target_time, 0.0f);

    frame();
    EXPECT_EQ(handler(t), walk_action) << "the message is still shown";
    end_message();
    frame();
    EXPECT_EQ(handler(t), turn_action);
    ASSERT_EQ(services->camera.calls().size(), 3u) << "the cut is requested once, whatever it answers";
    EXPECT_EQ(camera_request(services->camera.calls()[2]).number, 508u);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].first, 2u);
    // The first word holds the bits of 12.5, the x at which the player was placed, and the second
    // those of 70.0.
    EXPECT_EQ(actions[0].second, (std::array<uint32_t, 8>{0x41480000, 0x428C0000, 0, 0x11000000, 0x0168003E, 0x3F800000,
                                                          0x00000096, 0}));
    frame();
    EXPECT_EQ(handler(t), turn_action) << "action 2 still runs";
    frame();
    EXPECT_EQ(handler(t), camera_release);
    ASSERT_EQ(actions.size(), 2u);
    EXPECT_EQ(actions[1].first, 3u);
    EXPECT_EQ(actions[1].second, (std::array<uint32_t, 8>{0x10000000, 0x01680041, 0x3F800000, 0x000F0000, 0, 0, 0, 0}));
}

TEST_F(Scene29BlockFall, TheReleaseNeedsTheCameraThereAndNoActionThenFreezesItAndGivesControlBack) {
    testbench::PatchedEntryFake mover(s14::camera_move_toward_goal_address, s14::camera_move_toward_goal);
    // The running action is asked about only once the mover answers 0. Frame 1 stops at the
    // mover's 1, frame 2 at action 3, and frame 3 passes both; if both were asked each frame, the
    // state would already leave on frame 2.
    mover.script_returns({1, 0, 0});
    testbench::PatchedEntryFake running(s14::get_overlay14_action_id_address, s14::get_overlay14_action_id);
    running.script_returns({3, 0});
    testbench::PatchedEntryFake start(s14::start_overlay14_action_address, s14::start_overlay14_action);
    place_player(10.0f, 2.0f, 100.0f);
    mem.write_u16(player_record + 0x12, 0);
    const uint32_t t = block(camera_release, 35.0f, 1.0f, 310.0f);
    frames(2);
    EXPECT_EQ(handler(t), camera_release);
    EXPECT_TRUE(start.calls().empty());
    frame();
    EXPECT_EQ(handler(t), block_idle);
    const auto& m = mover.calls()[0];
    // With the player at (10, 2, 100) and facing 0, the goal eye is 20 above and 30 behind, at
    // (10, 22, 70), and the goal target is 17 above, at (10, 19, 100).
    EXPECT_EQ(f32_of(m.a1), 10.0f);
    EXPECT_EQ(f32_of(m.a2), 22.0f);
    EXPECT_EQ(f32_of(m.a3), 70.0f) << "30 behind the player's facing";
    EXPECT_EQ(f32_of(m.stack[0]), 10.0f);
    EXPECT_EQ(f32_of(m.stack[1]), 19.0f);
    EXPECT_EQ(f32_of(m.stack[2]), 100.0f);
    EXPECT_EQ(f32_of(m.stack[3]), 0.2f);
    EXPECT_EQ(f32_of(m.stack[4]), 35.0f);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto c = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(c.number, 550u);
    EXPECT_EQ(c.mode, 2u);
    EXPECT_EQ(c.kind, 1u);
    // The frozen view comes from the camera record, not from the goal given to the mover, so the
    // picture holds where the camera stands.
    EXPECT_EQ(c.eye[0], 50.0f);
    EXPECT_EQ(c.target[2], 55.0f);
    ASSERT_EQ(start.calls().size(), 1u);
    EXPECT_EQ(start.calls()[0].a0, 1u);
    EXPECT_EQ(start.calls()[0].a1, 0u);
}

TEST_F(Scene29BlockFall, TheBridgeCollisionWaitsForFlag104) {
    const uint32_t t = spawn(bridge_init);
    frames(2);
    EXPECT_EQ(handler(t), bridge_init);
    EXPECT_EQ(mem.u32(t + 0x24), 0u);
    // Values left in the collision position and yaw show that the bridge clears them; the settled
    // block uses the same fields for its own place.
    mem.write_u32(t + 0x78, 0x12345678);
    mem.write_u16(t + 0x86, 77);
    set_flag(104);
    frame();
    EXPECT_EQ(handler(t), bridge_idle);
    EXPECT_NE(mem.u32(t + 0x24), 0u);
    EXPECT_EQ(mem.u32(t + 0x74), 0x80568400u) << "bank 570 entry 4";
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u);
    EXPECT_EQ(mem.f32(t + 0x78), 0.0f);
    EXPECT_EQ(mem.u16(t + 0x86), 0u);
}

TEST_F(Scene29BlockFall, TheIdleStatesOnlyStoreTheirArguments) {
    expect_rests(block_idle);
    expect_rests(bridge_idle);
}

}  // namespace
