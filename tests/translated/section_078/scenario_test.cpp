// Section 78's machines played frame by frame through the machine stepper
// (each frame the handler of the machine's state, its v0 stored): the camera
// machine on section 285's own camera routines and shot timer, the fade
// gates, the actors' set-up and placements as their objects appear, and the
// message machine with its waits.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "section78_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

namespace section78 {
namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::MachineStepper;

constexpr uint64_t frame_us = 100'000;

class CameraMachine78 : public Section78Test {
protected:
    static constexpr uint32_t camera_object = 0x80710000, camera_record = 0x80710100;
    std::vector<uint32_t> live_services() const override { return live_camera_services(); }
    void SetUp() override {
        Section78Test::SetUp();
        set_up_live_camera(camera_object, camera_record);
    }
    std::vector<float> eye() const { return {mem.f32(camera_record + 0x30), mem.f32(camera_record + 0x34), mem.f32(camera_record + 0x38)}; }
    std::vector<float> target() const { return {mem.f32(camera_record + 0x3C), mem.f32(camera_record + 0x40), mem.f32(camera_record + 0x44)}; }
};

// 0: the shot timer on the first clocked frame; 1: the 4.5 s shot; 2, 3:
// the view; 4: track 7's wait for state 4 and the armed waits; 5, 6: held.
TEST_F(CameraMachine78, TheShotStartsOnTheFirstFrameRunsFourAndAHalfSecondsThenTheViewAndTheTrackSevenWait) {
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({6, 0, {0x801E1BE0, 0x801E1C28, 0x801E1CEC, 0x801E1CFC, 0x801E1D58, 0x801E1DAC, 0x801E1DBC}});
    world->set_state(6, 0, 0);
    world->set_state(7, 0, 3);
    world->arm({{2, 1, 5}});
    world->set_state(2, 1, 0);
    world->set_clock_us(0);
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 1) << "the first clocked frame starts the shot";
    const std::vector<float> eye_start = {78.7f, 113.2f, float_at(0x1210)};
    const std::vector<float> eye_end = {float_at(0x1214), float_at(0x1218), 30.0f};
    bool halfway_seen = false;
    int shot_frames = 0;
    while (world->state(6, 0) == 1) {
        ASSERT_TRUE(stepper.frame());
        ++shot_frames;
        ASSERT_LT(shot_frames, 100);
        if (shot_frames == 22 && world->state(6, 0) == 1) {  // the call 2.2 s into the 4.5 s shot
            halfway_seen = true;
            const float fraction = static_cast<float>(2'200'000 / 1e6) / 4.5f;
            for (size_t i = 0; i < 3; ++i)
                EXPECT_NEAR(eye()[i], eye_start[i] + (eye_end[i] - eye_start[i]) * fraction, 1e-3f) << i;
        }
    }
    // The shot's first call comes a frame after the timer starts: 0.1 s to
    // 4.4 s run, the call at 4.5 s ends it.
    EXPECT_EQ(shot_frames, 45);
    EXPECT_EQ(world->state(6, 0), 2);
    EXPECT_EQ(world->timer_slot(0, 8000), 0u) << "the shot timer is freed";
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 4);
    EXPECT_EQ(eye(), (std::vector<float>{float_at(0x1234), float_at(0x1238), -0.6f}));
    EXPECT_EQ(target(), (std::vector<float>{float_at(0x123C), float_at(0x1240), -42.2f}));
    EXPECT_TRUE(halfway_seen);
    world->set_state(7, 0, 4);  // track 7 there, the armed machine not yet
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 4);
    world->set_state(2, 1, 5);
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 5);
    ASSERT_TRUE(stepper.frame());
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 6);
}

class Machines78 : public Section78Test {
protected:
    void SetUp() override {
        Section78Test::SetUp();
        mem.write_u32(testbench::event_form::event_task_word, 0x80655500);
        // The contract fade: it sets the fade byte as start_screen_fade does.
        world->stand_in_for(285, s285::start_event_screen_fade_address, [this](uint8_t*, zephr_context*) {
            mem.write_u8(testbench::event_form::fade_byte, 1);
            ++fades;
        });
    }
    int fades = 0;
};

// 0x801E2718 holds while the fade byte is set and the clock is short of
// 1 s, then unblocks and fades; 0x801E27A0 waits for that fade to end.
TEST_F(Machines78, TheFadeGateHoldsForTheFadeByteAndOneSecondThenFadesAndTheNextGateWaitsForIt) {
    using namespace testbench::event_form;
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({5, 0, {0x801E2718, 0x801E27A0, 0x801E27D0, 0x801E27D0}});
    mem.write_u8(fade_byte, 1);
    mem.write_u16(input_block, 1);
    world->set_clock_us(0);
    std::vector<int32_t> states;
    for (int frame = 0; frame < 16; ++frame) {
        if (frame == 3) mem.write_u8(fade_byte, 0);         // the earlier fade ends at 0.3 s
        if (frame == 13) mem.write_u8(fade_byte, 0);        // the gate's own fade ends
        if (frame == 13) mem.write_u16(input_block, 1);     // blocked again: the second gate clears it
        ASSERT_TRUE(stepper.frame());
        states.push_back(world->state(5, 0));
        if (frame == 9) {
            EXPECT_EQ(mem.u16(input_block), 1u) << "held until 1 s";
        }
        if (frame == 10) {
            EXPECT_EQ(mem.u16(input_block), 0u);
        }
    }
    EXPECT_EQ(states, (std::vector<int32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 3, 3}));
    EXPECT_EQ(fades, 1);
    EXPECT_EQ(mem.u16(input_block), 0u);
}

// The set-up machine binds and chains the actors; each placement waits for
// its actor's object and places it in the frame the object appears.
TEST_F(Machines78, TheActorsAreBoundChainedAndPlacedAsTheirObjectsAppear) {
    const uint32_t root = 0x80708000;
    mem.write_u32(g::actor_layer_task, root);
    mem.write_u32(root + 8, 0);
    std::vector<uint32_t> children;
    world->stand_in_for(6, s6::create_task_address, [&](uint8_t* memory, zephr_context* c) {
        const uint32_t parent = static_cast<uint32_t>(c->r4);
        const uint32_t child = 0x80720000 + 0x400 * static_cast<uint32_t>(children.size() + 1);
        children.push_back(child);
        for (uint32_t i = 0; i < 0x30; i += 4) zephr::store_u32(memory, child + i, 0);
        zephr::store_u32(memory, parent + 8, child);
        c->r2 = child;
    });
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({4, 0, {0x801E2040, 0x801E210C, 0x801E2190, 0x801E2000}});
    stepper.add({5, 0, {0x801E22A8, 0x801E22EC, 0x801E2258, 0x801E2258, 0x801E2258}});
    stepper.add({5, 1, {0x801E2408, 0x801E244C, 0x801E2258, 0x801E2258, 0x801E2258}});
    for (int frame = 0; frame < 3; ++frame) ASSERT_TRUE(stepper.frame());
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(world->state(4, 0), 2);
    const auto give_object = [&](uint32_t n) {
        const uint32_t task = children[n], object = task + 0x100, kind = task + 0x200;
        zephr::store_u32(rdram(), task + 0x24, object);
        zephr::store_u32(rdram(), object + 0x2C, kind);
        return kind;
    };
    const auto posts = [&] { return calls_of(s60::post_actor_motion_address).size(); };
    for (int frame = 0; frame < 2; ++frame) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(4, 0), 2) << "actor 1's object has not appeared";
    EXPECT_EQ(world->state(5, 0), 1) << "track 4 is past state 2";
    const uint32_t kind2 = give_object(1);
    world->clear_log();
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(5, 0), 2);
    EXPECT_EQ(world->state(4, 0), 2);
    EXPECT_EQ(world->state(5, 1), 1);
    EXPECT_EQ(mem.f32(kind2 + 0xC), -45.0f);
    EXPECT_EQ(posts(), 1u);
    const uint32_t kind1 = give_object(0);
    const uint32_t kind3 = give_object(2);
    world->clear_log();
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(4, 0), 3);
    EXPECT_EQ(world->state(5, 1), 2);
    EXPECT_EQ((std::vector<float>{mem.f32(kind1 + 4), mem.f32(kind1 + 0xC)}), (std::vector<float>{11.0f, -30.0f}));
    EXPECT_EQ(mem.u16(kind1 + 0x12), 0x1333u);
    EXPECT_EQ((std::vector<float>{mem.f32(kind3 + 4), mem.f32(kind3 + 0xC)}), (std::vector<float>{-4.0f, -39.0f}));
    EXPECT_EQ(mem.u16(kind3 + 0x12), 0x0C71u);
    EXPECT_EQ(posts(), 2u);
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(4, 0), 3);
}

// start (state 1) -> wait for the message (2) -> arm two waits (3) -> wait
// (4) -> clear (5), then held at 7.
TEST_F(Machines78, TheMessageMachineStartsWaitsArmsWaitsAndClears) {
    const std::vector<testbench::EventWorld::Wait> waits = {{2, 0, 3}, {3, 1, 2}};
    write_waits(at(0x1080), waits);
    world->set_message_length(3);
    world->set_state(2, 0, 0);
    world->set_state(3, 1, 0);
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({8, 0, {0x801E28DC, 0x801E28EC, 0x801E2920, 0x801E2950, 0x801E29B8, 0x801E29E8, 0x801E2A10, 0x801E2A20}});
    std::vector<int32_t> states;
    for (int frame = 0; frame < 14; ++frame) {
        if (frame == 8) world->set_state(2, 0, 3);
        if (frame == 10) world->set_state(3, 1, 2);
        ASSERT_TRUE(stepper.frame());
        states.push_back(world->state(8, 0));
        if (frame == 6) {
            EXPECT_EQ(world->armed_waits(), waits);
        }
    }
    EXPECT_EQ(states, (std::vector<int32_t>{1, 2, 2, 2, 3, 4, 4, 4, 4, 4, 5, 6, 7, 7}));
    EXPECT_EQ(world->messages(), std::vector<uint32_t>{at(0xE50)});
    EXPECT_TRUE(world->armed_waits().empty()) << "cleared";
}

}  // namespace
}  // namespace section78
