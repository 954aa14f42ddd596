// Section 75's second-half machines played frame by frame through the
// machine stepper (each frame the handler of the machine's state, its v0
// stored), the handlers of a machine taken in address order, one per state:
// actor 1's chain, actor 12's machine, the two message machines, the fade
// machine on the event clock and the one on keyed timer (6, 0). Waits are
// met one frame after the frame that finds them short (t, then t + 1).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "second_half_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/fade_cue.h"
#include "velquora/event_overlay/seconds_timer_gated_actions.h"
#include "velquora/event_overlay/section_075_rows.h"
#include "velquora/event_overlay/shot_timer_step.h"
#include "velquora/event_overlay/spawn_bank_object.h"
#include "velquora/event_overlay/step_word_script.h"
#include "velquora/section_285.h"

namespace section75 {
namespace {

namespace rows = velquora::event_overlay::section_75;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using namespace testbench::event_form;
using testbench::EventCast;
using testbench::MachineStepper;

constexpr uint64_t frame_us = 100'000;

// The module's functions from `first` to `last`, in address order.
std::vector<uint32_t> handlers_between(uint32_t first, uint32_t last) {
    std::vector<uint32_t> out(std::begin(second_half_by_hand), std::end(second_half_by_hand));
    const auto add = [&](const auto& table) {
        for (const auto& row : table) out.push_back(row.address);
    };
    add(rows::constant), add(rows::module_flag), add(rows::track_waits_gate), add(rows::track_copy_gate);
    add(rows::track_gate), add(rows::clock_gate), add(rows::actor_gate), add(rows::actor_step), add(rows::placement);
    add(rows::gated_actions), add(rows::seconds_timer_gated_actions), add(rows::scene_flag_gate), add(rows::fade_cue);
    add(rows::light_set_prelude), add(rows::light_set), add(rows::bank_load), add(rows::spawn_bank_object);
    add(rows::timed_message_start), add(rows::timed_message_gate), add(rows::arm_waits), add(rows::waits_gate);
    add(rows::clear_waits), add(rows::shot_timer_step), add(rows::shot_setup), add(rows::shot_interpolation);
    add(rows::step_word_script);
    std::erase_if(out, [&](uint32_t a) { return a < first || a > last; });
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<int32_t> run_of(int32_t first, int32_t last) {
    std::vector<int32_t> out;
    for (int32_t s = first; s <= last; ++s) out.push_back(s);
    return out;
}

class SecondHalfScenario75 : public Section75SecondHalfTest {
protected:
    void SetUp() override {
        Section75SecondHalfTest::SetUp();
        world->set_hostile(false);
        world->set_clock_us(0);
        mem.write_u32(event_task_word, 0x80655500);
        // Every wait list of the module names track 2's machine 1 reaching 5.
        for (uint32_t o = 0x9F0C; o < 0x9FF0; o += 12) mem.write_words(at(o), {2, 1, 5});
        for (uint32_t o = 0xA238; o < 0xA2C8; o += 12) mem.write_words(at(o), {2, 1, 5});
        world->set_state(2, 1, 5);
        world->set_message_length(3);
        // A fade sets the flag byte and ends 30 frames later.
        world->stand_in_for(285, s285::start_event_screen_fade_address, [this](uint8_t*, zephr_context* c) {
            mem.write_u8(fade_byte, 1);
            fade_frames = 30;
            fade_modes.push_back(zephr::load_u32(rdram(), static_cast<uint32_t>(c->r29) + 0x18));
        });
    }
    // Runs the machine on track 5 slot 0 from state 0 until it has stayed in
    // `last` three frames (at most `limit` frames); `each` runs before every
    // frame with the state. Gives the states in the order entered.
    template <typename Each>
    std::vector<int32_t> play(const std::vector<uint32_t>& handlers, int32_t last, Each each, int limit = 900) {
        MachineStepper stepper(*world, rdram(), &ctx, frame_us);
        stepper.add({5, 0, handlers});
        world->set_state(5, 0, 0);
        std::vector<int32_t> entered = {0};
        int settled = 0;
        for (int frame = 0; frame < limit && settled < 3; ++frame) {
            if (fade_frames > 0 && --fade_frames == 0) mem.write_u8(fade_byte, 0);
            each(world->state(5, 0));
            for (const auto& c : world->calls()) all_calls.push_back(c.address);
            world->clear_log();
            EXPECT_TRUE(stepper.frame()) << "state " << world->state(5, 0);
            const int32_t s = world->state(5, 0);
            for (const auto& c : world->calls()) all_calls.push_back(c.address);
            world->clear_log();
            if (s != entered.back()) {
                entered.push_back(s);
                entered_at[s] = frame;
            }
            if (s == last) ++settled;
        }
        return entered;
    }
    size_t calls_to(uint32_t address) const {
        return static_cast<size_t>(std::count(all_calls.begin(), all_calls.end(), address));
    }
    std::vector<uint32_t> all_calls;
    std::map<int32_t, int> entered_at;  // the frame each state was entered in
    int fade_frames = 0;
    std::vector<uint32_t> fade_modes;
};

// The fade machine 0 to 21 on the event clock: the fade in at once, its end
// 30 frames later, the clock waits at 0 and 2 s, the fade out at 6 s.
TEST_F(SecondHalfScenario75, TheClockFadeMachineFadesInWaitsAndFadesOutAtSixSeconds) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E6C34, 0x801E6EFC);
    ASSERT_EQ(handlers.size(), 22u);
    mem.write_u16(input_block, 2);
    const std::vector<int32_t> entered = play(handlers, 21, [](int32_t) {});
    EXPECT_EQ(entered, run_of(0, 21));
    EXPECT_EQ(fade_modes, (std::vector<uint32_t>{2, 1}));
    // Frame f runs at event time f * 0.1 s; the fade fake ends 30 frames after its start.
    EXPECT_EQ(entered_at[2], 30) << "the unblock state waits for the fade's end";
    EXPECT_EQ(entered_at[20], 60) << "the fade out at 6 s, not at 5.9 s";
    EXPECT_EQ(entered_at[21], 90);
    EXPECT_EQ(mem.u16(input_block), 0u);
}

// The fade machine 0 to 8 on keyed timer (6, 0): 1.0 s, the fade in with
// sound 113, track 0's first machine at 10, 2.5 s, the fade out.
TEST_F(SecondHalfScenario75, TheTimerFadeMachineRunsToEightOnTimerSix) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E8CA8, 0x801E8EE0);
    ASSERT_EQ(handlers.size(), 9u);
    int frame_count = 0;
    const std::vector<int32_t> entered = play(handlers, 8, [&](int32_t) {
        if (++frame_count == 60) world->set_state(0, 0, 10);
    });
    EXPECT_EQ(entered, run_of(0, 8));
    EXPECT_EQ(fade_modes, (std::vector<uint32_t>{2, 1}));
    EXPECT_EQ(calls_to(s285::play_event_sound_address), 1u) << "sound 113";
    EXPECT_EQ(calls_to(s60::start_event_timer_address), 2u);
    EXPECT_EQ(calls_to(s60::stop_event_timer_address), 2u);
    EXPECT_EQ(entered_at[2], 10) << "1.0 s on the timer, not 0.9 s";
    EXPECT_EQ(entered_at[3], 40) << "the fade's end";
    EXPECT_EQ(entered_at[4], 59) << "track 0 at 10";
    EXPECT_EQ(entered_at[6] - entered_at[5], 25) << "2.5 s on the restarted timer";
    EXPECT_EQ(entered_at[7] - entered_at[6], 30);
}

// The message machine 0 to 50: seven messages, their waits armed and
// cleared, state 22 behind track 0's first machine at 14.
TEST_F(SecondHalfScenario75, TheFirstMessageMachineShowsSevenMessagesToFifty) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E6F0C, 0x801E790C);
    ASSERT_EQ(handlers.size(), 51u);
    int frame_count = 0;
    const std::vector<int32_t> entered = play(handlers, 50, [&](int32_t) {
        if (++frame_count == 100) world->set_state(0, 0, 14);
    });
    EXPECT_EQ(entered, run_of(0, 50));
    EXPECT_EQ(calls_to(s285::start_timed_message_address), 7u);
    EXPECT_EQ(calls_to(s60::arm_event_waits_address), 9u);
    EXPECT_EQ(calls_to(s60::clear_event_waits_address), 9u);
    EXPECT_EQ(entered_at[23], 99) << "state 22 until track 0's first machine is at 14";
}

// The message machine 0 to 35 on keyed timer (7, 0): 4.0 s, then four messages.
TEST_F(SecondHalfScenario75, TheSecondMessageMachineWaitsFourSecondsThenShowsFourMessages) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E8EF0, 0x801E96AC);
    ASSERT_EQ(handlers.size(), 36u);
    const std::vector<int32_t> entered = play(handlers, 35, [](int32_t) {});
    EXPECT_EQ(entered, run_of(0, 35));
    EXPECT_EQ(calls_to(s285::start_timed_message_address), 4u);
    EXPECT_EQ(calls_to(s60::arm_event_waits_address), 8u);
    EXPECT_EQ(entered_at[2], 40) << "4.0 s on the timer, not 3.9 s";
}

// Actor 12's machine 0 to 19: the predicate on track 4, the placement, track
// 7's waits, the two scripts and the two motions with their readiness waits.
TEST_F(SecondHalfScenario75, ActorTwelvesMachineRunsFromItsPlacementToNineteen) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E85A4, 0x801E8C98);
    ASSERT_EQ(handlers.size(), 20u);
    cast.build_chain(4);
    cast.remove_object(3);
    world->set_state(4, 0, 2);
    world->set_answer(s60::event_actor12_is_ready_address, 1);
    world->set_answer(s60::event_actor12_busy_address, 0);
    world->arm({{2, 1, 5}});
    int32_t track7 = 0;
    int frame_count = 0;
    const std::vector<int32_t> entered = play(handlers, 19, [&](int32_t) {
        if (++frame_count == 3) cast.build_chain(4);  // actor 12's object appears
        world->set_state(7, 0, ++track7);
    });
    EXPECT_EQ(entered, run_of(0, 19));
    EXPECT_GE(entered_at[2], 2) << "the placement waits for the object";
    EXPECT_EQ(mem.u16(EventCast::kind(3) + 0x12), 2457u);
    EXPECT_EQ(calls_to(s60::post_actor_motion_address) + calls_to(s60::post_actor_timed_motion_address), 1u + 2u + 1u + 3u + 1u);
}

// Actor 1's chain 0 to 29: binding, tasks, the placement, the walk with its
// footsteps, the motion sequence, the hold on timer (4, 0), the phased
// motions (0x801E5B20 entered with its word at 2, so it posts nothing), the
// clock placements and the readiness waits.
TEST_F(SecondHalfScenario75, ActorOnesChainRunsToTwentyNine) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E5320, 0x801E5F40);
    ASSERT_EQ(handlers.size(), 30u);
    cast.build_chain(4);
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    world->set_answer(s60::event_actor01_busy_address, 0);
    world->set_answer(s60::run_motion_sequence_address, 1);
    world->set_answer(s60::event_actor01_motion_is_address, 0);
    world->arm({{2, 1, 5}});
    int32_t track7 = 0;
    std::vector<uint32_t> motions;
    for (const uint32_t post : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
        world->stand_in_for(60, post, [&](uint8_t*, zephr_context* c) { motions.push_back(static_cast<uint32_t>(c->r5)); });
    const std::vector<int32_t> entered = play(handlers, 29, [&](int32_t s) {
        if (s >= 10) world->set_state(7, 0, ++track7);
    });
    EXPECT_EQ(entered, run_of(0, 29));
    EXPECT_EQ(std::count(motions.begin(), motions.end(), 0x0348002Au), 0) << "0x801E5B20 starts at word 2";
    EXPECT_EQ(std::count(motions.begin(), motions.end(), 0x03480029u), 2);
    EXPECT_EQ(entered_at[7] - entered_at[6], 10) << "one second on timer (4, 0), not 0.9 s";
    EXPECT_GE(static_cast<uint64_t>(entered_at[19]) * frame_us, 2'200'000u);
    EXPECT_EQ(mem.u16(EventCast::kind(1) + 0x12), 4096u);
    EXPECT_EQ(mem.f32(EventCast::kind(1) + 0xC), float_at(0xAB40));
}

}  // namespace
}  // namespace section75
