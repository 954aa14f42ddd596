// Section 81's machines played frame by frame through the machine stepper
// (each frame the handler of the machine's state, its v0 stored), with the
// handlers of a machine taken in address order, one per state: the camera
// machine against a scripted track 7, the two actor machines, machines B and
// C of actors 12 and 7, and the fade machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "section81_fixture.h"
#include "section81_handlers.h"
#include "testbench/event_cast.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_285.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::MachineStepper;

constexpr uint64_t frame_us = 100'000;

class Scenario81 : public Section81Test {
protected:
    void SetUp() override {
        Section81Test::SetUp();
        world->record(285, s285::play_positional_sound_address);
        world->arm({{2, 1, 5}});
        world->set_state(2, 1, 5);  // the armed waits met
        world->set_clock_us(0);
    }
    // Runs the machine on track 5 slot 0 until it has stayed in its state
    // `settle` frames after reaching `last` (at most `limit` frames);
    // `each` runs before every frame. Gives the states in the order entered.
    template <typename Each>
    std::vector<int32_t> play(const std::vector<uint32_t>& handlers, int32_t last, Each each, int limit = 600) {
        MachineStepper stepper(*world, rdram(), &ctx, frame_us);
        stepper.add({5, 0, handlers});
        world->set_state(5, 0, 0);
        std::vector<int32_t> entered = {0};
        int settled = 0;
        for (int frame = 0; frame < limit && settled < 3; ++frame) {
            each(world->state(5, 0));
            EXPECT_TRUE(stepper.frame()) << "state " << world->state(5, 0);
            const int32_t s = world->state(5, 0);
            if (s != entered.back()) entered.push_back(s);
            if (s == last) ++settled;
        }
        return entered;
    }
    static std::vector<int32_t> run_of(int32_t first, int32_t last) {
        std::vector<int32_t> out;
        for (int32_t s = first; s <= last; ++s) out.push_back(s);
        return out;
    }
    size_t calls_to(uint32_t address) const {
        return static_cast<size_t>(std::count(all_calls.begin(), all_calls.end(), address));
    }
    void log_frame() {
        for (const auto& c : world->calls()) all_calls.push_back(c.address);
        world->clear_log();
    }
    std::vector<uint32_t> all_calls;
};

// The camera machine: track 7's first machine climbs two states a frame;
// each move ends in its first call. States 0 to 71 in order, 71 kept; the
// shot timer starts in 0, 20, 36, 38, 40 and 50 and restarts after the move of 1.
TEST_F(Scenario81, TheCameraMachineRunsItsSeventyTwoStatesPacedByTrackSeven) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E1BF0, 0x801E3374);
    ASSERT_EQ(handlers.size(), 72u);
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    cast.build_chain(4);
    int32_t track7 = 0;
    std::map<int32_t, int32_t> track7_when_left;
    int32_t previous = 0;
    const std::vector<int32_t> entered = play(handlers, 71, [&](int32_t s) {
        log_frame();
        if (s != previous) track7_when_left[previous] = track7;
        previous = s;
        track7 += 2;
        world->set_state(7, 0, track7);
    });
    log_frame();
    EXPECT_EQ(entered, run_of(0, 71));
    EXPECT_EQ(calls_to(s285::start_shot_timer_address), 7u);
    // A wait with threshold S is left only once track 7 has got there: 90 for state 34's, 158 for 69's.
    EXPECT_GE(track7_when_left[34], 90);
    EXPECT_GE(track7_when_left[69], 158);
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 0xC), float_at(0x9DBC)) << "state 65 moved actor 2's object";
}

// The actor machine 0 to 20: four actors bound, four tasks chained, actor 1
// placed and walked in until z falls below -28, its motions on the clock and
// readiness, then track 7 at 145 and 150.
TEST_F(Scenario81, TheActorMachineBindsChainsPlacesAndWalksActorOneToItsEnd) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E3BA4, 0x801E423C);
    ASSERT_EQ(handlers.size(), 21u);
    const uint32_t root = 0x80708000;
    mem.write_u32(g::actor_layer_task, root);
    mem.write_u32(root + 8, 0);
    uint32_t created = 0;
    world->stand_in_for(6, s6::create_task_address, [&](uint8_t* memory, zephr_context* c) {
        const uint32_t parent = static_cast<uint32_t>(c->r4);
        const uint32_t child = 0x80720000 + 0x400 * ++created;
        for (uint32_t i = 0; i < 0x30; i += 4) zephr::store_u32(memory, child + i, 0);
        zephr::store_u32(memory, child + 0x24, child + 0x100);
        zephr::store_u32(memory, child + 0x100 + 0x2C, child + 0x200);
        zephr::store_u32(memory, parent + 8, child);
        c->r2 = child;
    });
    mem.write_u32(at(0x90A0), 7);  // the image's phase word: the placement clears it
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    world->set_answer(s60::event_actor01_busy_address, 0);
    world->set_state(7, 0, 150);
    const uint32_t actor1_kind = 0x80720000 + 0x400 + 0x200;
    const std::vector<int32_t> entered = play(handlers, 20, [&](int32_t s) {
        log_frame();
        if (s == 3) mem.write_f32(actor1_kind + 0xC, mem.f32(actor1_kind + 0xC) - 20.0f);  // walking in
    });
    log_frame();
    EXPECT_EQ(entered, run_of(0, 20));
    EXPECT_EQ(created, 4u);
    EXPECT_EQ(calls_to(s60::post_actor_timed_motion_address), 1u) << "the stop, once";
    EXPECT_EQ(calls_to(s60::post_actor_motion_address), 4u) << "the placement's, 3 s, 11.5 s and state 16's";
    EXPECT_LT(mem.f32(actor1_kind + 0xC), -28.0f);
    EXPECT_EQ(mem.u32(at(0x90A0)), 1u);
}

// The second actor machine 0 to 52 (its last five states in the next range):
// track 4 at 2, actor 2 placed, then its motions and ready waits with the
// target set and cleared, the track-7 waits passing.
TEST_F(Scenario81, TheSecondActorMachineAlternatesActorTwosMotionsAndWaitsToItsEnd) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E424C, 0x801E50EC);
    ASSERT_EQ(handlers.size(), 53u);
    cast.build_chain(4);
    world->set_state(4, 0, 2);
    world->set_state(7, 0, 150);
    world->set_answer(s60::event_actor02_is_ready_address, 1);
    const std::vector<int32_t> entered = play(handlers, 52, [&](int32_t) { log_frame(); });
    log_frame();
    EXPECT_EQ(entered, run_of(0, 52));
    EXPECT_EQ(calls_to(s60::event_actor02_set_target_address), 10u + 10u);
    EXPECT_EQ(calls_to(s60::post_actor_motion_address), 1u + 1u + 10u + 1u);
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 0xC), -50.0f);
}

// Machine B through its ten scripts to 50: each script needs four calls with
// actor 12 idle and ready, and starts at phase 0 from the clear before it.
TEST_F(Scenario81, MachineBRunsActorTwelvesTenScriptsToItsEnd) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E50FC, 0x801E66A4);
    ASSERT_EQ(handlers.size(), 51u);
    cast.build_chain(4);
    world->set_state(4, 0, 2);
    world->set_state(7, 0, 166);
    world->set_answer(s60::event_actor12_busy_address, 0);
    world->set_answer(s60::event_actor12_is_ready_address, 1);
    mem.write_u32(at(0x91CC), 3);  // the image's phase word: state 5 clears it
    std::map<int32_t, int> frames_in;
    const std::vector<int32_t> entered = play(handlers, 50, [&](int32_t s) {
        log_frame();
        ++frames_in[s];
    });
    log_frame();
    EXPECT_EQ(entered, run_of(0, 50));
    for (const int32_t script : {6, 11, 15, 19, 27, 31, 35, 39, 43, 47}) EXPECT_EQ(frames_in[script], 4) << script;
    EXPECT_EQ(calls_to(s60::post_actor_timed_motion_address), 20u);
    EXPECT_EQ(calls_to(s60::post_actor_motion_address), 1u + 20u);
    EXPECT_EQ(mem.u32(at(0x91CC)), 3u);
    const uint32_t kind = EventCast::kind(3);
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}), (std::vector<float>{-8.0f, 0.0f, -42.0f}));
}

// Machine C to 14: actor 7 placed out of view, awaited, placed again at the
// module's coordinates, its motion at event time 3 s, awaited, kept in 14.
TEST_F(Scenario81, MachineCPlacesActorSevenTwiceAndEndsInFourteen) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E66B4, 0x801E6A34);
    ASSERT_EQ(handlers.size(), 15u);
    cast.build_chain(4);
    world->set_state(4, 0, 2);
    world->set_answer(s60::event_actor07_is_ready_address, 1);
    std::map<int32_t, int> frames_in;
    const std::vector<int32_t> entered = play(handlers, 14, [&](int32_t s) {
        log_frame();
        ++frames_in[s];
    });
    log_frame();
    EXPECT_EQ(entered, run_of(0, 14));
    EXPECT_GT(frames_in[8], 1) << "state 8 waits for 3 s";
    EXPECT_EQ(calls_to(s60::post_actor_motion_address), 3u);
    const uint32_t kind = EventCast::kind(4);
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
              (std::vector<float>{float_at(0x9DD0), 0.0f, float_at(0x9DD4)}));
    EXPECT_EQ(mem.u16(kind + 0x12), 6144u);
}

// The fade machine 0 to 19: every fade sets the flag byte, which clears 5
// frames later; the colour transition's task ends 3 frames after it starts.
TEST_F(Scenario81, TheFadeMachineRunsItsFadesAndColourTransitionToItsEnd) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E6A44, 0x801E6FC8);
    ASSERT_EQ(handlers.size(), 20u);
    using namespace testbench::event_form;
    mem.write_u32(event_task_word, 0x80655500);
    int fade_frames = 0, transition_frames = 0;
    std::vector<uint32_t> modes;
    world->stand_in_for(285, s285::start_event_screen_fade_address, [&](uint8_t* memory, zephr_context* c) {
        zephr::store_u8(memory, fade_byte, 1);
        modes.push_back(zephr::load_u32(memory, static_cast<uint32_t>(c->r29) + 0x18));
        fade_frames = 5;
    });
    world->stand_in_for(60, s60::start_color_transition_address, [&](uint8_t*, zephr_context*) { transition_frames = 3; });
    world->set_state(7, 0, 168);
    mem.write_u8(fade_byte, 0);
    const std::vector<int32_t> entered = play(handlers, 19, [&](int32_t) {
        log_frame();
        if (fade_frames > 0 && --fade_frames == 0) mem.write_u8(fade_byte, 0);
        if (transition_frames > 0) --transition_frames;
        world->set_answer(s60::get_color_transition_task_address, transition_frames > 0 ? 1 : 0);
    });
    log_frame();
    EXPECT_EQ(entered, run_of(0, 19));
    EXPECT_EQ(modes, (std::vector<uint32_t>{2, 1, 2, 1, 2, 1}));
    EXPECT_EQ(calls_to(s285::play_event_sound_address), 2u);
    EXPECT_EQ(calls_to(s60::set_color_transition_address), 1u);
    EXPECT_EQ(calls_to(s60::clear_color_transition_address), 1u);
}

}  // namespace
}  // namespace section81
