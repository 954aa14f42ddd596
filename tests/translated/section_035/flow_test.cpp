// The flow surfaces (set-up, scroll, the push query by flag 191, the
// nearest-surface rule for the level of sound 371), the ambient task's two
// states, and the flow switch's chain on the walk.
#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace {

using namespace scene35_test;

namespace flow {
// Entry addresses of the task handlers that the tests run directly or expect to find installed;
// push is a query called with a task and an output block.
constexpr uint32_t surface_setup = 0x80246F28, surface_update = 0x802470A0, push = 0x80247294;
constexpr uint32_t sound_setup = 0x80246A30, sound_normal = 0x80246A84, sound_alternate = 0x80246ADC;
constexpr uint32_t switch_setup = 0x80246B34, switch_wait = 0x80246C90, switch_approach = 0x80246CF8,
                   switch_press = 0x80246D90, switch_toggle = 0x80246E00, switch_rearm = 0x80246ED4;
// A float shared by the surfaces and the ambient task: a surface lowers it to its own distance
// when it is nearer, and the ambient task raises it again.
constexpr uint32_t nearest = 0x8024F500;
constexpr uint32_t flag = 191;
}  // namespace flow

// Shared set-up for the surfaces, the ambient sound task and the switch. These tasks never call
// each other here; they meet only through flag 191 and the nearest-distance float, so the order in
// which they run matters.
class Scene35Flow : public Scene35Platform {
protected:
    void SetUp() override {
        Scene35Platform::SetUp();
        write_bank(0x3A0, 0x03A0, 0x13A0, 12);
        data.f64(0x8024F138, 2.0);
        // The three reset distances differ on purpose of telling handlers apart: 900 comes from
        // the sound set-up, 1000 from the normal state and 1100 from the alternate state.
        data.f32(0x8024F128, 900.0f);
        data.f32(0x8024F12C, 1000.0f);
        data.f32(0x8024F130, 1100.0f);
    }
    // A task with a spawn record: position in tenths, yaw, speed halfword.
    uint32_t flow_task(uint32_t handler, int16_t x10, int16_t y10, int16_t z10, uint16_t yaw, uint16_t speed10) {
        const uint32_t t = platform_task(handler, x10, y10, z10, yaw);
        // The speed is the upper half of this word, in tenths, so 30 means 3.0 per frame. The
        // lower half is filler that would spoil the expected speed if the whole word were read.
        mem.write_u32(mem.u32(t + 0x38) + 0x10, static_cast<uint32_t>(speed10) << 16 | 0xBEEF);
        return t;
    }
    uint32_t surface(int16_t x10, int16_t y10, int16_t z10, uint16_t speed10 = 30) {
        // Runs the set-up once, so the returned task is already in its update handler and has an
        // object and a record.
        const uint32_t t = flow_task(flow::surface_setup, x10, y10, z10, 0x0400, speed10);
        call_state(flow::surface_setup, t);
        EXPECT_EQ(handler(t), flow::surface_update);
        return t;
    }
};

TEST_F(Scene35Flow, TheSurfaceSetUpBuildsItsObjectAndCollisionAtTheSpawnPlace) {
    const uint32_t t = flow_task(flow::surface_setup, 100, -50, 250, 0x0400, 30);
    // Old bits are planted here to tell a plain store from an OR: the result must be 0x800, not
    // 0x807.
    mem.write_u32(t + 0x2C, 0x7);
    call_state(flow::surface_setup, t);
    EXPECT_EQ(handler(t), flow::surface_update);
    const uint32_t o = mem.u32(t + 0x24), r = first_record(t);
    EXPECT_EQ(mem.u32(o + 0x24), 0x80000900u);
    EXPECT_EQ(mem.f32(r + 4), 10.0f);
    EXPECT_EQ(mem.f32(r + 8), -5.0f);
    EXPECT_EQ(mem.f32(r + 0xC), 25.0f);
    EXPECT_EQ(mem.u32(r + 0x28), 0x510u) << "bank 0x3A0 entry 5";
    ASSERT_EQ(second_model->calls().size(), 1u);
    EXPECT_EQ(second_model->calls()[0].a0, t);
    EXPECT_EQ(second_model->calls()[0].a1, 0x3A0u);
    EXPECT_EQ(second_model->calls()[0].a2, 7u);
    EXPECT_EQ(second_model->calls()[0].a3, 0u);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x4000, 0x4000u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC0249BC0u);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x0000FFFFu);
    EXPECT_EQ(mem.u32(t + 0x2C), 0x800u) << "stored whole";
    EXPECT_EQ(mem.u32(t + 0x74), bank_entry_address(0x3A0, 6));
    EXPECT_EQ(mem.f32(t + 0x78), 10.0f);
    EXPECT_EQ(mem.f32(t + 0x7C), -5.0f);
    EXPECT_EQ(mem.f32(t + 0x80), 25.0f);
    EXPECT_EQ(mem.u16(t + 0x84), 0);
    EXPECT_EQ(mem.u16(t + 0x86), 0x0400);
    EXPECT_EQ(mem.u16(t + 0x88), 0);
}

TEST_F(Scene35Flow, ThePushGivesPositionYawAndTheSpeedSignedByFlag191ForAnyTask) {
    struct Row {
        const char* name;
        bool flag;
        uint16_t speed10;
        float speed;
    };
    const Row rows[] = {{"flag set", true, 25, 2.5f}, {"flag clear", false, 25, -2.5f}, {"speed 0", true, 0, 0.0f}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        set_flag(flow::flag, row.flag);
        // The idle handler and a task that never ran the surface set-up show that the query needs
        // only the spawn record. Position -120 in tenths comes back as -12.0.
        const uint32_t t = flow_task(m35::idle, -120, 40, 75, 0x1234, row.speed10);  // not a flow surface
        const uint32_t out = 0x80570000;
        // The block is filled with a pattern so that stray writes can be seen. Only bytes 0x00 to
        // 0x0D and 0x10 to 0x13 may change; the two bytes after the yaw and the last word keep the
        // pattern.
        for (uint32_t i = 0; i < 0x18; i += 4) mem.write_u32(out + i, 0xA5A5A5A5);
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(flow::push, {t, out}).v0_u32(), 1u);
        EXPECT_EQ(mem.f32(out), -12.0f);
        EXPECT_EQ(mem.f32(out + 4), 4.0f);
        EXPECT_EQ(mem.f32(out + 8), 7.5f);
        EXPECT_EQ(mem.u16(out + 0xC), 0x1234);
        EXPECT_EQ(mem.f32(out + 0x10), row.speed);
        EXPECT_EQ(unexpected_changes(before, {{out, 0x0E}, {out + 0x10, 4}}), "");
        retire(t);
    }
}

TEST_F(Scene35Flow, TheScrollFollowsTheSignedSpeedAndReversesAtOnceOnFlag191) {
    set_flag(flow::flag);
    camera_eye(5000.0f, 0.0f, 0.0f);
    const uint32_t t = surface(0, 0, 0, 30);  // 3.0 a frame, times the scale 2.0
    const uint32_t r = first_record(t);
    // Each frame adds 3.0 * 2.0 = 6, so 10 becomes 16, 22 and 28. Clearing the flag subtracts the
    // same 6 from the current value, giving 22.
    mem.write_f32(t + 0x90, 10.0f);
    const float expected[] = {16.0f, 22.0f, 28.0f};
    for (float e : expected) {
        frame();
        EXPECT_EQ(mem.f32(t + 0x90), e);
        EXPECT_EQ(mem.u8(r + 0x4D), static_cast<uint8_t>(e));
    }
    set_flag(flow::flag, false);
    frame();
    EXPECT_EQ(mem.f32(t + 0x90), 22.0f) << "reversed without a reset";
    mem.write_f32(t + 0x90, -0.5f);
    frame();
    EXPECT_EQ(mem.f32(t + 0x90), -6.5f);
    // The scroll value is cut towards zero before it is stored: -6.5 becomes -6, which is 0xFA.
    // Rounding down would give -7 and 0xF9.
    EXPECT_EQ(mem.u8(r + 0x4D), 0xFA) << "-6 in the low 8 bits";
    const uint32_t still = surface(0, 0, 0, 0);
    mem.write_f32(still + 0x90, 3.0f);
    frame();
    EXPECT_EQ(mem.f32(still + 0x90), 3.0f) << "speed 0 neither scrolls nor pushes";
}

TEST_F(Scene35Flow, OnlyASurfaceNearerThanEverySurfaceBeforeItInTheFrameSetsTheLevel) {
    camera_eye(0.0f, 0.0f, 0.0f);
    // Distances 300, 100, 200, updated in that order (descending priority).
    const uint32_t a = surface(3000, 0, 0), b = surface(0, 1000, 0), c = surface(0, 0, 2000);
    // From 1000, a at 300 and b at 100 each set a new minimum and the level. Then c at 200 is not
    // below 100 and stays silent, which leaves two calls.
    mem.write_f32(flow::nearest, 1000.0f);
    for (uint32_t t : {a, b, c}) call_state(flow::surface_update, t);
    ASSERT_EQ(level->calls().size(), 2u);
    EXPECT_EQ(level->calls()[0].f12, 300.0f);
    EXPECT_EQ(level->calls()[1].f14, 100.0f);
    const auto& call_b = level->calls()[1];
    EXPECT_EQ(f32_of(call_b.a2), 0.0f);
    EXPECT_EQ(f32_of(call_b.a3), 500.0f);
    EXPECT_EQ(call_b.stack[0] & 0xFFFF, 371u);
    EXPECT_EQ(mem.f32(flow::nearest), 100.0f);
    // The ambient task running between b and c: its reset wins, and c sets the level.
    level->clear_calls();
    // The minimum is still 100 from the first pass, so neither surface makes a call now: a is
    // farther, and b at exactly 100 is not nearer. The one call counted below therefore belongs to
    // c, after the reset to 1000.
    for (uint32_t t : {a, b}) call_state(flow::surface_update, t);
    const uint32_t ambient = spawn(flow::sound_normal);
    call_state(flow::sound_normal, ambient);
    call_state(flow::surface_update, c);
    ASSERT_EQ(level->calls().size(), 1u);
    EXPECT_EQ(f32_of(level->calls()[0].a2), 200.0f);
}

TEST_F(Scene35Flow, TheAmbientTaskResetsTheDistanceAndSwitchesSoundOnByte3a0) {
    const uint32_t t = spawn(flow::sound_setup);
    frame();
    EXPECT_EQ(mem.f32(flow::nearest), 900.0f);
    ASSERT_EQ(child_task->calls().size(), 1u);
    EXPECT_EQ(child_task->calls()[0].a0, t);
    EXPECT_EQ(child_task->calls()[0].a1, 0x80249B94u);
    EXPECT_EQ(handler(t), flow::sound_normal);
    struct Step {
        uint8_t byte_3a0;
        uint32_t handler;
        float reset;
        std::vector<uint32_t> sounds;
    };
    // Of the values tried, only 1 selects the alternate state, so the test is not on bit 0 alone:
    // 3 leads back to normal. The handler that is running does the reset before it switches, which
    // is why the first frame with 1 still gives 1000 and the next gives 1100. A sound plays only
    // on a change.
    const Step steps[] = {
        {0, flow::sound_normal, 1000.0f, {}},      {2, flow::sound_normal, 1000.0f, {}},
        {1, flow::sound_alternate, 1000.0f, {1627}}, {1, flow::sound_alternate, 1100.0f, {}},
        {3, flow::sound_normal, 1100.0f, {371}},   {3, flow::sound_normal, 1000.0f, {}},
    };
    for (const Step& s : steps) {
        services->sound.clear_calls();
        mem.write_u8(gs + 0x3A0, s.byte_3a0);
        // A small value no reset would produce makes the write in each frame visible, even when
        // two steps in a row expect the same distance.
        mem.write_f32(flow::nearest, 1.0f);
        frame();
        EXPECT_EQ(mem.f32(flow::nearest), s.reset);
        EXPECT_EQ(handler(t), s.handler);
        EXPECT_EQ(sounds(), s.sounds);
    }
}

TEST_F(Scene35Flow, TheSwitchShowsTheModelOfTheFlowDirection) {
    // Both directions start from a fresh switch, so the model must follow the flag already at
    // set-up, before anyone presses it.
    for (bool on : {true, false}) {
        SCOPED_TRACE(on);
        set_flag(flow::flag, on);
        const uint32_t t = spawn(flow::switch_setup);
        frame();
        EXPECT_EQ(handler(t), flow::switch_wait);
        const uint32_t r = first_record(t);
        EXPECT_EQ(mem.u32(mem.u32(t + 0x24) + 0x24), 0x80000600u);
        EXPECT_EQ(mem.u32(r + 0x28), on ? 0xA10u : 0x910u);
        EXPECT_EQ(mem.u32(r + 0x24) & 0x400, 0x400u);
        EXPECT_EQ(mem.u32(r + 0x30), 0xC017AF90u);
        for (uint32_t o : {4u, 8u, 0xCu}) EXPECT_EQ(mem.f32(r + o), 0.0f);
        EXPECT_EQ(mem.u32(r + 0x4C), 0x51525354u);
        retire(t);
    }
}

TEST_F(Scene35Flow, TheSwitchWalksThePlayerPressesTogglesHandsBackAfter15FramesAndReArmsOutside15) {
    set_flag(flow::flag, false);
    // The distances used here fit a trigger point at (18, 0, -18), the place the walk is later
    // sent to. At z -29 the player is 11 away and nothing starts; at -28, exactly 10 away, the
    // switch triggers.
    place_player(18.0f, 0.0f, -29.0f);  // 11 away
    const uint32_t t = spawn(flow::switch_setup);
    frames(3);
    EXPECT_EQ(handler(t), flow::switch_wait);
    place_player(18.0f, 0.0f, -28.0f);  // 10 away
    frame();
    EXPECT_EQ(handler(t), flow::switch_approach);
    EXPECT_EQ(clear_control->calls().size(), 1u);
    EXPECT_EQ(mem.u16(gs + 0x190), 2);
    EXPECT_EQ(mem.u16(gs + 0x18E), 1);
    frame();
    EXPECT_EQ(handler(t), flow::switch_approach) << "the support layer is not ready";
    actions_ready();
    frame();
    EXPECT_EQ(handler(t), flow::switch_press);
    EXPECT_EQ(running_action(), 6);
    EXPECT_EQ(block_f32(0x00), 18.0f);
    EXPECT_EQ(block_f32(0x04), -18.0f);
    EXPECT_EQ(block_f32(0x08), 0.0f);
    EXPECT_EQ(block_u16(0x0C), 0x1100);
    EXPECT_EQ(block_u32(0x10), 0x0168003Eu);
    EXPECT_EQ(block_f32(0x14), 1.5f);
    EXPECT_EQ(block_u16(0x18), 0);
    EXPECT_EQ(block_u16(0x1A), 120);
    EXPECT_EQ(block_u16(0x1C), 0x1C00);
    frame();
    EXPECT_EQ(handler(t), flow::switch_press) << "the walk runs";
    // The walk counts as finished when no action is running. The counter is set to 9 first so that
    // the zero expected after the press starts must have been written by the handler.
    action_running(0);
    mem.write_u16(t + 0x3C, 9);
    frame();
    EXPECT_EQ(handler(t), flow::switch_toggle);
    EXPECT_EQ(running_action(), 5);
    EXPECT_EQ(block_u16(0x00), 0x1000);
    EXPECT_EQ(block_u32(0x04), 0x0168002Du);
    EXPECT_EQ(block_f32(0x08), 3.0f);
    EXPECT_EQ(block_u16(0x0C), 15);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    frame();
    // The counter holds at 0 until the press has ended, so the 15-frame wait starts from the end
    // of the press, not from its start.
    EXPECT_EQ(mem.u16(t + 0x3C), 0) << "nothing while the press runs";
    EXPECT_FALSE(flag(flow::flag));
    action_running(0);
    // Clearing the record here lets the later check prove that sound 334 played once during the
    // whole wait, not again on each frame.
    services->sound.clear_calls();
    frame();
    EXPECT_TRUE(flag(flow::flag)) << "toggled on the first frame after the press";
    EXPECT_EQ(sounds(), std::vector<uint32_t>{334});
    EXPECT_EQ(mem.u32(first_record(t) + 0x28), 0xA10u);
    // Frame 1 toggled the flag. Frames 2 to 15 only wait, and control must not come back before
    // frame 16.
    for (int f = 2; f <= 15; ++f) {
        frame();
        ASSERT_EQ(handler(t), flow::switch_toggle) << f;
    }
    EXPECT_TRUE(set_control->calls().empty());
    frame();
    EXPECT_EQ(handler(t), flow::switch_rearm) << "handed back on the 16th frame";
    EXPECT_EQ(set_control->calls().size(), 1u);
    EXPECT_EQ(running_action(), 1);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{334});
    EXPECT_TRUE(flag(flow::flag));
    // Disarming keeps the switch from firing again while the player still stands at it. Exactly 15
    // is not far enough; 15.5, set by z -33.5, re-arms it.
    place_player(18.0f, 0.0f, -33.0f);  // 15 away: still disarmed
    frames(2);
    EXPECT_EQ(handler(t), flow::switch_rearm);
    place_player(18.0f, 0.0f, -33.5f);
    frame();
    EXPECT_EQ(handler(t), flow::switch_wait);
    place_player(18.0f, 0.0f, -20.0f);
    frame();
    EXPECT_EQ(handler(t), flow::switch_approach) << "triggered again";
    // A second toggle clears the flag and shows entry 9.
    mem.write_u16(t + 0x3C, 0);
    action_running(0);
    call_state(flow::switch_toggle, t);
    EXPECT_FALSE(flag(flow::flag));
    EXPECT_EQ(mem.u32(first_record(t) + 0x28), 0x910u);
}

}  // namespace
