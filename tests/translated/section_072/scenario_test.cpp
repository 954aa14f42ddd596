// Section 72's machines played frame by frame through the machine stepper
// (each frame the handler of the machine's state, its v0 stored): actor slot
// 0's machine from the actor set-up through the walk, the timed motions and
// placements to the six-step script, with the runtime's own keyed timers and
// an actor fake that is busy for a few frames after each motion; and the
// fade machine through its three fade-in and fade-out pairs.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "section72_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/section_285.h"

namespace section72 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::MachineStepper;

constexpr uint64_t frame_us = 100'000;

// The states of actor slot 0's machine, each state's handler the one that
// waits in it or leads on from it by its result. The script (0x801E3FA0)
// returns 23 on every path: the machine rests there, its step word moving.
const std::vector<uint32_t> actor_machine = {
    0x801E3678, 0x801E3744, 0x801E37C8, 0x801E3890, 0x801E38A0, 0x801E38E8, 0x801E394C, 0x801E3A8C,
    0x801E3AE4, 0x801E3B14, 0x801E3B78, 0x801E3BA8, 0x801E3BB8, 0x801E3BC8, 0x801E3BD8, 0x801E3BE8,
    0x801E3CC0, 0x801E3D30, 0x801E3DE8, 0x801E3EB8, 0x801E3EE4, 0x801E3F10, 0x801E3F3C, 0x801E3FA0};

// Run D: the fade machine, states 0 to 25. The handler tables are module
// data that the image does not carry: each state's handler is the one that
// waits in it or leads on from it by its result (0x801E5110, which returns
// 23, would hold the machine at 23 and is left out).
const std::vector<uint32_t> fade_machine = {
    0x801E4BC4, 0x801E4C30, 0x801E4C60, 0x801E4C70, 0x801E4C80, 0x801E4C90, 0x801E4CCC, 0x801E4D40, 0x801E4D68,
    0x801E4DB4, 0x801E4E20, 0x801E4E50, 0x801E4E60, 0x801E4E70, 0x801E4E80, 0x801E4EBC, 0x801E4F30, 0x801E4F58,
    0x801E4FA4, 0x801E5010, 0x801E5040, 0x801E507C, 0x801E50E8, 0x801E5120, 0x801E5130, 0x801E5130};

// Actor 1 (slot 0) as the runtime's mailboxes show it to the module: a
// posted motion starts at frame 0 and runs 4 frames per step; the actor is
// busy for its first three steps and ready after them.
class ActorScenario72 : public testbench::EventFormHarness {
protected:
    ActorScenario72() : EventFormHarness(section) {}
    void write_image() override { section72::write_image(mem); }
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);
        record_form_services();
        for (uint32_t a : {s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
                           s60::bind_actor_timed_motion_mailbox_address, s60::event_actor17_set_option1_address,
                           s60::event_actor17_set_option2_address})
            world->record(60, a);
        world->record(285, s285::play_positional_sound_address);
        for (uint32_t post : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
            world->stand_in_for(60, post, [this, post](uint8_t*, zephr_context* c) {
                if (c->r4 != 0) return;
                posts.push_back({post, static_cast<uint32_t>(c->r5), static_cast<uint32_t>(c->r7)});
                motion = static_cast<uint32_t>(c->r5);
                motion_frame = 0;
                steps = 0;
            });
        world->stand_in_for(60, s60::event_actor01_busy_address, [this](uint8_t*, zephr_context* c) { c->r2 = steps < 3 ? 1 : 0; });
        world->stand_in_for(60, s60::event_actor01_is_ready_address, [this](uint8_t*, zephr_context* c) { c->r2 = steps >= 3 ? 1 : 0; });
        world->stand_in_for(60, s60::event_actor01_motion_is_address, [this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r4) == motion && static_cast<uint32_t>(c->r5) == motion_frame ? 1 : 0;
        });
    }
    // One frame: the actor's motion moves on, then the machines step.
    void frame(MachineStepper& stepper) {
        ++steps;
        motion_frame += 4;
        ASSERT_TRUE(stepper.frame());
        states.push_back(world->state(4, 0));
    }
    struct Post {
        uint32_t service, motion, p2;
        bool operator==(const Post&) const = default;
    };
    std::vector<Post> posts;
    std::vector<int32_t> states;
    uint32_t motion = 0, motion_frame = 0, steps = 100;
};

TEST_F(ActorScenario72, ActorOnesMachineRunsFromItsSetUpToTheScriptsLastStep) {
    cast.build_chain(3);
    cast.remove_object(1);  // actor 1's object appears later
    const uint32_t kind = EventCast::kind(1);
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({4, 0, actor_machine});
    world->set_state(4, 0, 0);
    world->set_clock_us(0);
    for (int f = 0; f < 4; ++f) frame(stepper);
    EXPECT_EQ(world->state(4, 0), 2) << "the placement waits for actor 1's object";
    EXPECT_EQ(calls_of(s60::load_bank_resources_address).size(), 3u);
    EXPECT_EQ(calls_of(velquora::section_6::create_task_address).size(), 3u);
    mem.write_u32(EventCast::task(1) + 0x24, EventCast::object(1));
    frame(stepper);
    EXPECT_EQ(world->state(4, 0), 3);
    EXPECT_EQ(mem.f32(kind + 4), float_at(0x4F08));
    EXPECT_EQ(mem.u16(kind + 0x12), 0x0800u);

    // The walk: the busy gate starts timer (4, 0); x follows the timer until 1.0 s.
    bool walked = false;
    std::map<int32_t, int> first_frame;  // state -> the frame it was first seen
    int f = 5;
    uint64_t walk_start = 0;  // the event time of the call that started timer (4, 0)
    for (; f < 800 && world->state(4, 0) != 23; ++f) {
        const int32_t before = world->state(4, 0);
        const uint64_t now = world->clock_us();
        frame(stepper);
        const int32_t after = world->state(4, 0);
        if (first_frame.count(after) == 0) first_frame[after] = f;
        if (before == 5 && after == 6) walk_start = now;
        if (before == 6 && after == 6) {
            walked = true;
            const float s = static_cast<float>(static_cast<double>(now - walk_start) / walk_divisor);
            EXPECT_EQ(mem.f32(kind + 4), float_at(0x4F18) + 13.0f * s) << "frame " << f;
        }
        if (before == 6 && after == 7) {
            EXPECT_EQ(now - walk_start, 1'000'000u) << "the walk ends on the first call at 1.0 s";
        }
    }
    ASSERT_EQ(world->state(4, 0), 23);
    EXPECT_TRUE(walked);
    // The slot's motions in order, each posted once.
    const std::vector<Post> expected = {
        {s60::post_actor_motion_address, 0x0348007A, 0},        // placed
        {s60::post_actor_timed_motion_address, 0x01680003, 0},  // state 4
        {s60::post_actor_motion_address, 0x01680003, 0x1100},   // the walk starts
        {s60::post_actor_timed_motion_address, 0x0348007A, 0},  // the walk ends
        {s60::post_actor_motion_address, 0x03480019, 0},
        {s60::post_actor_motion_address, 0x0348001A, 0},        // at 11 s
        {s60::post_actor_motion_address, 0x0168001F, 1},        // at 3.8 s, with the placement
        {s60::post_actor_motion_address, 0x0168001F, 258},      // at 7.8 s, timer (4, 0) again
        {s60::post_actor_motion_address, 0x0348001E, 256},      // at 11.8 s, placed again
    };
    ASSERT_EQ(posts, expected);
    EXPECT_EQ(world->timer_slot(4, 0), 0u) << "the second timer run has been stopped";
    EXPECT_GE(first_frame[10] - first_frame[9], 1);
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
              (std::vector<float>{-3.0f, 0.0f, float_at(0x4F28)}));

    // The script: step 0 posts at once, then one step per ready actor, the
    // fifth motion once the actor is no longer busy; step 5 stays, sounding
    // on frames 24 and 60 of its motion.
    posts.clear();
    world->clear_log();
    for (int g = 0; g < 40; ++g) frame(stepper);
    EXPECT_EQ(world->state(4, 0), 23);
    EXPECT_EQ(posts, (std::vector<Post>{{s60::post_actor_motion_address, 0x0348001F, 0},
                                         {s60::post_actor_motion_address, 0x03480020, 0},
                                         {s60::post_actor_motion_address, 0x03480021, 0},
                                         {s60::post_actor_timed_motion_address, 0x01B8001B, 0},
                                         {s60::post_actor_motion_address, 0x01B8001B, 256}}));
    EXPECT_EQ(mem.u32(at(0x467C)), 5u);
    const auto sounds = calls_of(s285::play_positional_sound_address);
    ASSERT_EQ(sounds.size(), 2u) << "frames 24 and 60 of the last motion";
    for (const auto& c : sounds) EXPECT_EQ(c.a3, 1654u);
    EXPECT_EQ(mem.f32(kind + 8), 0.0f);
}

// Run D: each fade waits for the fade byte; three pairs of a fade out (mode
// 2) and a fade in (mode 1), the clock waits and sounds between them, and
// the machine rests at 25.
class FadeScenario72 : public Section72Test {
protected:
    void SetUp() override {
        Section72Test::SetUp();
        mem.write_u32(testbench::event_form::event_task_word, 0x80655500);
        world->stand_in_for(285, s285::start_event_screen_fade_address, [this](uint8_t* memory, zephr_context* c) {
            zephr::store_u8(memory, testbench::event_form::fade_byte, 1);
            fades.push_back({zephr::load_u32(memory, static_cast<uint32_t>(c->r29) + 0x10),
                             zephr::load_u32(memory, static_cast<uint32_t>(c->r29) + 0x18)});
            fade_frames = 3;
        });
    }
    std::vector<std::pair<uint32_t, uint32_t>> fades;  // duration, mode
    int fade_frames = 0;
};

TEST_F(FadeScenario72, TheFadeMachineRunsThreeFadePairsToItsLastState) {
    using namespace testbench::event_form;
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({8, 0, fade_machine});
    world->set_state(8, 0, 0);
    world->set_clock_us(0);
    mem.write_u8(fade_byte, 1);  // an earlier fade still runs
    fade_frames = 2;
    mem.write_u16(input_block, 1);
    int frame = 0;
    std::vector<int32_t> blocked_at;
    for (; frame < 600 && world->state(8, 0) != 25; ++frame) {
        if (fade_frames > 0 && --fade_frames == 0) mem.write_u8(fade_byte, 0);
        const int32_t before = world->state(8, 0);
        if (mem.u16(input_block) == 0) mem.write_u16(input_block, 1);  // something blocks the input again
        ASSERT_TRUE(stepper.frame());
        if (mem.u16(input_block) == 0) blocked_at.push_back(before);
        if (before != 0 && fades.empty()) {
            ADD_FAILURE() << "state " << before << " before the first fade";
        }
    }
    ASSERT_EQ(world->state(8, 0), 25);
    EXPECT_EQ(fades, (std::vector<std::pair<uint32_t, uint32_t>>{{30, 2}, {18, 1}, {18, 2}, {30, 1}, {24, 2}, {18, 1}}));
    EXPECT_EQ(world->sounds(), (std::vector<uint32_t>{8, 115, 8, 93}));
    // The input is unblocked by each fade and by each unblock gate.
    EXPECT_EQ(blocked_at, (std::vector<int32_t>{0, 1, 6, 9, 10, 15, 18, 19, 21}));
    EXPECT_GE(world->clock_us(), 20'000'000u) << "the last wait is for 20 s";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(8, 0), 25);
}

}  // namespace
}  // namespace section72
