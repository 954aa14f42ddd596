// The encounter type with an orbiting camera: the set-up and its companion,
// the trigger at 60 units with the drawn offsets, the approach beside the
// object (kind word 2) until the camera arrives, and the orbit that widens
// and turns the eye each frame until the fight.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
using cut_in_fixture::fight_start;
using cut_in_fixture::part_lift;
using cut_in_fixture::singleton_word;
using cut_in_fixture::Vec;
using encounter_fixture::model_record;
using encounter_fixture::objects;
namespace gs = velquora::section11::game_state;
namespace s11 = velquora::section_11;
namespace task_fields = velquora::kernel::game_task;

constexpr uint32_t init_orbit = 0x801F5078;
constexpr uint32_t wait_trigger = 0x801F8A44;
constexpr uint32_t approach = 0x801F8AE8;
constexpr uint32_t circle = 0x801F8C50;
constexpr uint32_t fade_out_aura = 0x801FB13C;
constexpr uint32_t offsets = 0x8021B028;

class OrbitEncounter : public CutInTest {
protected:
    void SetUp() override {
        CutInTest::SetUp();
        write_descriptor(0x80217000, 0x7000, 1, 0);
        mem.write_words(0x80216EE8, {0x01680077, 0x00000010, 0x3F800000});  // face_motion_triple
        mem.write_f64(0x80218D10, 0.0);  // the orbit's eye lift
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, s11::rng_next);
        rng->script_returns({7, 13, 2}, 0);
    }
    void TearDown() override {
        rng.reset();
        CutInTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> rng;
};

TEST_F(OrbitEncounter, TheSetUpArmsTheBlendAndMakesTheCompanion) {
    mem.write_u16(task + 0x72, 0x1234);
    mem.write_u16(model_record + 0x78, 0);
    call(init_orbit, {task, objects});
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);
    EXPECT_EQ(mem.u32(task + 0xB0), wait_trigger);
    const std::vector<uint32_t> made = children_of(parents.layer1);
    ASSERT_EQ(made.size(), 1u) << "layer 1's parent holds the companion";
    EXPECT_EQ(mem.u32(made[0] + task_fields::id), 0x7000u);
    EXPECT_EQ(mem.u16(made[0] + 0x72), 0x1234);
    // A companion that cannot be made leaves the rest of the set-up as it is.
    mem.write_u32(gs::address + 0x4C, 0);
    mem.write_u32(task + 0xB0, 0);
    call(init_orbit, {task, objects});
    EXPECT_EQ(mem.u32(task + 0xB0), wait_trigger);
}

TEST_F(OrbitEncounter, TheOrbitFromTheTriggerToTheFight) {
    place_object(0.0f, 0.0f, 0.0f, 0);
    camera_at({0.0f, 40.0f, 160.0f}, {0.0f, 0.0f, 0.0f});
    mem.write_u32(task + task_fields::state_handler, wait_trigger);
    set_player(0.0f, 0.0f, 70.0f, 0);
    walk();
    EXPECT_EQ(state(), wait_trigger) << "70 units away";
    set_player(0.0f, 0.0f, 50.0f, 0);
    walk();
    ASSERT_EQ(state(), approach);
    ASSERT_EQ(rng->calls().size(), 3u);
    EXPECT_EQ(rng->calls()[0].a0, 10u);
    EXPECT_EQ(rng->calls()[1].a0, 20u);
    EXPECT_EQ(rng->calls()[2].a0, 10u);
    EXPECT_FLOAT_EQ(mem.f32(offsets), 2.0f);
    EXPECT_FLOAT_EQ(mem.f32(offsets + 4), 13.0f);
    EXPECT_FLOAT_EQ(mem.f32(offsets + 8), -3.0f);

    // An aura effect is registered: the arrival ends it.
    mem.write_words(0x80547300, {0x0E6B, 0x10, 0, 0, 0});  // walked before the encounter task
    const uint32_t aura = call_u32(velquora::section_6::create_root_task_address, {uint32_t{0x80547300}});
    mem.write_u32(0x802170C0, aura);
    neighbours->camera_goal.script_returns({1, 1, 0}, 0);
    EXPECT_EQ(walk_while(approach), 3) << "the approach waits for the camera";
    ASSERT_EQ(state(), circle);
    ASSERT_EQ(goals(2055).size(), 3u);
    // The player is straight ahead: the yaw stays 0 and the facing scaled to 25 is (0, 0, 25).
    expect_goal(goals(2055)[0], 0x80218A48, 2055, task, 2, 3.0f, {2.0f, 8.0f, 22.0f}, 3.0f, {0.0f, part_lift, 0.0f}, 0.0f,
                35.0f);
    EXPECT_EQ(handler_of(aura), fade_out_aura);
    mem.write_u32(aura + task_fields::state_handler, 0);  // the aura's fading is not this test's
    EXPECT_EQ(mem.u16(task + 0x3C), 50);
    EXPECT_EQ(mem.u16(model_record + 0x78), 1);

    // The orbit: each frame the eye goes 1 % farther from part 6 and 80 units round.
    const Vec p{0.0f, part_lift, 0.0f};
    Vec eye = camera_eye();
    const Vec d0 = rotated({(eye.x - p.x) * 1.01f, (eye.y - p.y) * 1.01f, (eye.z - p.z) * 1.01f}, 80);
    walk();
    ASSERT_EQ(goals(2080).size(), 1u);
    expect_goal(goals(2080)[0], 0x80218A84, 2080, task, 1, 3.0f, {p.x + d0.x, p.y + d0.y, p.z + d0.z}, 3.0f, p, 0.0f,
                35.0f);
    int frames = 1;
    int singleton_frame = 0;
    while (state() == circle && frames < 200) {
        const Vec before = camera_eye();
        walk();
        ++frames;
        const Vec after = camera_eye();
        const double r0 = std::hypot(before.x - p.x, before.y - p.y, before.z - p.z);
        const double r1 = std::hypot(after.x - p.x, after.y - p.y, after.z - p.z);
        EXPECT_NEAR(r1 / r0, 1.01, 1e-4) << frames;
        if (singleton_frame == 0 && mem.u32(singleton_word) != 0) singleton_frame = frames;
    }
    EXPECT_EQ(singleton_frame, 10) << "the countdown starts once the blend completes on its tenth call";
    EXPECT_EQ(frames, 60) << "then 51 frames to the fight";
    EXPECT_EQ(state(), fight_start);
    EXPECT_EQ(mem.u16(task + 0x3C), 0xFFFF);
}

TEST_F(OrbitEncounter, TheOrbitsEyeLiftIsAddedInDouble) {
    mem.write_f64(0x80218D10, 0.1);
    camera_at({0.0f, part_lift, 10.0f}, {0.0f, 0.0f, 0.0f});
    mem.write_u16(model_record + 0x78, 1);
    call(circle, {task, objects});
    ASSERT_EQ(goals(2080).size(), 1u);
    const Vec d = rotated({0.0f, 0.0f, 10.0f * 1.01f}, 80);
    const float y = static_cast<float>(0.1 + static_cast<double>(part_lift) + static_cast<double>(d.y));
    EXPECT_EQ(goals(2080)[0].stack[3], std::bit_cast<uint32_t>(y));
    EXPECT_EQ(mem.f32(offsets + 4), y) << "the eye is kept in the vector";
}

}  // namespace
