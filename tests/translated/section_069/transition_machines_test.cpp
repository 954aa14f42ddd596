// Section 69's transition share (0x801F4A38 to 0x801F5D7C) where its tables
// give more than a family row: actor 1's placing with its held alpha (its
// two timed fades stand with actor 4's), the colour-transition machine played from state 0 to its idle
// end with its input-release countdown, the light machine's two fades from
// one microsecond short of 3.8 s on, and the event camera's exact constants.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "screen_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

class TransitionMachines69 : public ScreenTest69 {
protected:
    void SetUp() override {
        ScreenTest69::SetUp();
        namespace s60 = velquora::section_60;
        for (uint32_t a : {s60::start_color_transition_address, s60::get_color_transition_task_address,
                           s60::set_color_transition_address, s60::clear_color_transition_address,
                           s60::event_actor01_start_fade_address, s60::event_actor01_is_idle_address,
                           s60::start_ambient_fade_timer_address, s60::fade_event_ambient_address})
            world->record(60, a);
    }
};

// Actor 1's state 1: nothing while task 2 has no object; otherwise x 200.0,
// y and z 0.0 and yaw 0, and then the fade starter holds alpha 0 for 0.5 s.
// State 2 asks the fade's end by address and only then posts the walk.
TEST_F(TransitionMachines69, ActorOneIsPlacedThenHeldAtAlphaZeroAndWalksOnlyOnceTheFadeHasEnded) {
    constexpr uint32_t task0 = 0x80708000, task1 = 0x80708100, task2 = 0x80708200, object = 0x80701000,
                       record = 0x80702000;
    mem.write_u32(0x801DAB14, task0);
    mem.write_u32(task0 + 8, task1);
    mem.write_u32(task1 + 8, task2);
    mem.write_u32(task2 + 0x24, 0);
    for (uint32_t o = 0; o < 0x20; o += 4) mem.write_u32(record + o, 0xDEAD0000u | o);
    HandlerOutcome out = run_handler(0x801F4A38, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
    mem.write_u32(task2 + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    out = run_handler(0x801F4A38, 32, {below(32)[0], {record + 4, 12}, {record + 0x12, 2}}, 0x1C);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
              (std::vector<float>{200.0f, 0.0f, 0.0f}));
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ(mem.u16(record + 0x10), 0xDEADu);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_start_fade_address});
    EXPECT_EQ(args(out.calls[0]), (std::vector<uint32_t>{1, 1, 0x3F000000, 0}));
    EXPECT_EQ(stack(0, 2), (std::vector<uint32_t>{0, 0}));

    for (const int32_t idle : {0, 1}) {
        world->set_answer(s60::event_actor01_is_idle_address, idle);
        out = run_handler(0x801F4AFC, 32, below(32), 0x1C);
        EXPECT_EQ(out.v0, idle ? 3 : 2);
        std::vector<uint32_t> expected = {s60::event_actor01_is_idle_address};
        if (idle) expected.push_back(s60::post_actor_motion_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        if (!idle) continue;
        EXPECT_EQ(args(out.calls[1]), (std::vector<uint32_t>{1, 0x2A80012, 0, 4096}));
        EXPECT_EQ(stack_word(1, 0), bits(6.0f));
    }
}

// The colour-transition machine from state 0 to its idle end in 7, each
// handler called as the runtime's step calls it.
TEST_F(TransitionMachines69, TheColourTransitionRunsFromItsStartThroughTheCountdownToTheWhiteFadeAndItsClear) {
    const uint32_t table[] = {0x801F4EB4, 0x801F4F48, 0x801F4FFC, 0x801F5078,
                              0x801F50A8, 0x801F5100, 0x801F5128, 0x801F5150};
    const struct {
        uint32_t size, ra;
    } frames[] = {{40, 0x24}, {24, 0x14}, {40, 0x24}, {24, 0x14}, {40, 0x24}, {0, 0x14}, {32, 0x1C}, {0, 0x14}};
    constexpr uint32_t phase = 0x80207058, countdown = 0x80208E10;
    int32_t state = 0;
    const auto step = [&]() {
        const std::vector<GuestRange> allowed = {below(64)[0], {phase, 4}, {countdown, 4}, {input_block, 2}};
        const HandlerOutcome out = run_handler(table[state], frames[state].size, allowed, frames[state].ra);
        state = out.v0;
        return out;
    };
    mem.write_u32(phase, 0x77);
    mem.write_u16(input_block, 0x1234);

    // State 0: no start while a fade runs (track 3 not even asked), nor while
    // track 3's first machine is at 0 or below.
    world->set_state(3, 0, 4);
    mem.write_u8(fade_byte, 1);
    HandlerOutcome out = step();
    EXPECT_EQ(state, 0);
    EXPECT_TRUE(out.calls.empty());
    mem.write_u8(fade_byte, 0);
    for (const int32_t track3 : {0, -1}) {
        world->set_state(3, 0, track3);
        out = step();
        EXPECT_EQ(state, 0) << track3;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
        EXPECT_EQ(out.calls[0].a0, 3u);
    }
    world->set_state(3, 0, 1);
    out = step();
    EXPECT_EQ(state, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::start_color_transition_address}));
    EXPECT_EQ(args(out.calls[1]), (std::vector<uint32_t>{255, 255, 255, 255}));
    EXPECT_EQ(stack(1, 5), (std::vector<uint32_t>{255, 255, 255, 127, 90}));
    EXPECT_EQ(mem.u32(phase), 0u);

    // State 1: the arming call, ten counting calls, then the release in the
    // call that finds the count at 0 (the twelfth).
    world->set_answer(s60::get_color_transition_task_address, 1);
    out = step();
    EXPECT_EQ(state, 1);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u32(phase), 1u);
    EXPECT_EQ(mem.u32(countdown), 10u);
    for (uint32_t left = 9;; --left) {
        out = step();
        EXPECT_EQ(state, 1);
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u32(countdown), left);
        EXPECT_EQ(mem.u16(input_block), 0x1234u) << "held while counting";
        if (left == 0) break;
    }
    out = step();
    EXPECT_EQ(mem.u16(input_block), 0u) << "released by the call that finds 0";
    EXPECT_EQ(mem.u32(phase), 2u);
    EXPECT_EQ(state, 1);
    // Phase 2 holds while the transition runs.
    for (int i = 0; i < 3; ++i) {
        out = step();
        EXPECT_EQ(state, 1);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_color_transition_task_address});
    }
    world->set_answer(s60::get_color_transition_task_address, 0);
    step();
    EXPECT_EQ(state, 2);

    // State 2: the reverse transition at 24 s.
    world->set_clock_us(23'999'999);
    out = step();
    EXPECT_EQ(state, 2);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(24'000'000);
    out = step();
    EXPECT_EQ(state, 3);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::set_color_transition_address}));
    EXPECT_EQ(args(out.calls[1]), (std::vector<uint32_t>{255, 255, 255, 127}));
    EXPECT_EQ(stack(1, 5), (std::vector<uint32_t>{255, 255, 255, 255, 15}));

    // State 3 waits for its end.
    world->set_answer(s60::get_color_transition_task_address, 1);
    step();
    EXPECT_EQ(state, 3);
    world->set_answer(s60::get_color_transition_task_address, 0);
    step();
    EXPECT_EQ(state, 4);

    // State 4: the white fade, without reading the fade byte.
    mem.write_u8(fade_byte, 1);
    mem.write_u16(input_block, 0x4321);
    out = step();
    EXPECT_EQ(state, 5);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_event_screen_fade_address});
    EXPECT_EQ(args(out.calls[0]), (std::vector<uint32_t>{event_task, 255, 255, 255}));
    EXPECT_EQ(stack(0, 3), (std::vector<uint32_t>{1, 0, 1}));
    EXPECT_EQ(mem.u16(input_block), 0u);
    // State 5 until the fade has ended, then the clear and the idle end.
    step();
    EXPECT_EQ(state, 5);
    mem.write_u8(fade_byte, 0);
    step();
    EXPECT_EQ(state, 6);
    out = step();
    EXPECT_EQ(state, 7);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::clear_color_transition_address});
    for (int i = 0; i < 2; ++i) {
        out = step();
        EXPECT_EQ(state, 7);
        EXPECT_TRUE(out.calls.empty());
    }
}

// Any phase word other than 0, 1 or 2 keeps state 1 for good.
TEST_F(TransitionMachines69, AnotherPhaseValueKeepsTheStepInStateOneWithoutEffect) {
    for (const uint32_t phase : {3u, 0x80000000u}) {
        mem.write_u32(0x80207058, phase);
        mem.write_u32(0x80208E10, 5);
        const HandlerOutcome out = run_handler(0x801F4F48, 24, below(24));
        EXPECT_EQ(out.v0, 1);
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u32(0x80208E10), 5u);
    }
}

// The light machine's state 6 fires at 3 799 999 µs, not before: the two
// timers started, light first, and both done words zeroed.
TEST_F(TransitionMachines69, BothLightFadesStartOneMicrosecondShortOfThreePointEightSeconds) {
    constexpr uint32_t handler = 0x801F5BCC;
    mem.write_u32(0x80208E2C, 5);
    mem.write_u32(0x80208E30, 6);
    world->set_clock_us(3'799'998);
    HandlerOutcome out = run_handler(handler, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(0x80208E2C), 5u);
    world->set_clock_us(3'799'999);
    out = run_handler(handler, 32, {below(32)[0], {0x80208E2C, 8}}, 0x1C);
    EXPECT_EQ(out.v0, 7);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                s60::start_event_timer_1_address,
                                                                s60::start_ambient_fade_timer_address}));
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(0x80208E2C), mem.u32(0x80208E30)}), (std::vector<uint32_t>{0, 0}));
}

// State 7 as a table of which fade ends first: a fade is called only while
// its done word is 0, the word takes 1 in the call whose fade reports its
// end, and 8 comes only when both words are 1.
TEST_F(TransitionMachines69, TheTwoFadesRunUntilEachHasEndedAndTheMachineMovesOnOnlyWhenBothHave) {
    constexpr uint32_t handler = 0x801F5C30, light_done = 0x80208E2C, ambient_done = 0x80208E30;
    const auto m = [&](uint32_t a) { return mem.f32(a); };
    const struct {
        uint32_t light_before, ambient_before;
        int32_t light_answer, ambient_answer;
        bool light_called, ambient_called;
        uint32_t light_after, ambient_after;
        int32_t v0;
    } cases[] = {
        {0, 0, 0, 0, true, true, 0, 0, 7},
        {0, 0, 1, 0, true, true, 1, 0, 7},   // the light fade first
        {1, 0, 1, 0, false, true, 1, 0, 7},  // only the ambient fade from then on
        {1, 0, 0, 1, false, true, 1, 1, 8},
        {0, 0, 0, 1, true, true, 0, 1, 7},   // the ambient fade first
        {0, 1, 1, 1, true, false, 1, 1, 8},
        {0, 0, 1, 1, true, true, 1, 1, 8},   // both in one call
        {1, 1, 0, 0, false, false, 1, 1, 8},
    };
    world->record(60, s60::fade_event_lights_address);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.light_before << c.ambient_before << " answers " << c.light_answer
                                          << c.ambient_answer);
        mem.write_u32(light_done, c.light_before);
        mem.write_u32(ambient_done, c.ambient_before);
        world->set_answer(s60::fade_event_lights_address, c.light_answer);
        world->set_answer(s60::fade_event_ambient_address, c.ambient_answer);
        const HandlerOutcome out = run_handler(handler, 64, {below(64)[0], {light_done, 8}}, 0x3C);
        EXPECT_EQ(out.v0, c.v0);
        std::vector<uint32_t> expected;
        if (c.light_called) expected.push_back(s60::fade_event_lights_address);
        if (c.ambient_called) expected.push_back(s60::fade_event_ambient_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(light_done), mem.u32(ambient_done)}),
                  (std::vector<uint32_t>{c.light_after, c.ambient_after}));
        size_t i = 0;
        if (c.light_called) {
            EXPECT_EQ(args(out.calls[i]), (std::vector<uint32_t>{0, 0, 0x40400001, bits(255.0f)}));
            EXPECT_EQ(stack(i, 11), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, bits(100.0f), 0, 0, bits(100.0f)}));
            ++i;
        }
        if (c.ambient_called) {
            EXPECT_EQ(out.calls[i].f12, m(0x80208BFC));
            EXPECT_EQ(out.calls[i].f14, m(0x80208C00));
            EXPECT_EQ((std::vector<uint32_t>{out.calls[i].a2, out.calls[i].a3}),
                      (std::vector<uint32_t>{0x41DA6666, 0x40F66666}));
            EXPECT_EQ(stack(i, 3), (std::vector<uint32_t>{bits(m(0x80208C04)), bits(m(0x80208C08)), bits(m(0x80208C0C))}));
        }
    }
}

// The light machine's states 6 and 7 on the runtime's own fades and keyed
// timers, 0.1 s a step from 3 799 999 µs: the ambient fade (2 s here) ends
// first and the light fade (3.0000002 s) later, each timer stopped exactly
// once, by its own fade, and the machine moves on only after both.
class LiveLightFades69 : public ScreenTest69 {
protected:
    std::vector<uint32_t> live_services() const override {
        return {s60::fade_event_lights_address, s60::fade_event_ambient_address, s60::start_event_timer_1_address,
                s60::start_ambient_fade_timer_address};
    }
};

TEST_F(LiveLightFades69, EachFadeFreesItsTimerOnceAndTheMachineWaitsForBoth) {
    mem.write_f32(0x80208BFC, 2.0f);  // the ambient fade's seconds, a module float
    world->set_clock_us(3'799'999);
    // The runtime's timer starts run as written in the handler's frame and below it.
    HandlerOutcome out = run_handler(0x801F5BCC, 32, {below(64)[0], {sp() - 0x40, 0x40}, {0x80208E2C, 8},
                                                      {testbench::event_world::timer_count, 4},
                                                      {testbench::event_world::timer_slots, 32 * 16}}, 0x1C);
    ASSERT_EQ(out.v0, 7);
    EXPECT_NE(world->timer_slot(1, 0), 0u);
    EXPECT_NE(world->timer_slot(1, 22232), 0u);
    std::vector<std::vector<uint32_t>> stops;
    int32_t state = 7;
    uint64_t now = 3'799'999, ambient_end = 0, light_end = 0;
    for (int step = 0; state == 7 && step < 60; ++step) {
        now += 100'000;
        world->set_clock_us(now);
        world->clear_log();
        state = testbench::call_guest(rdram(), &ctx, 0x801F5C30, {0u, 0u}).v0_s32();
        for (const auto& c : world->calls())
            if (c.address == s60::stop_event_timer_address) {
                stops.push_back({c.a0, c.a1});
                (c.a1 == 0 ? light_end : ambient_end) = now;
            }
        EXPECT_EQ(mem.u32(0x80208E30), ambient_end != 0 ? 1u : 0u) << now;
        EXPECT_EQ(mem.u32(0x80208E2C), light_end != 0 ? 1u : 0u) << now;
    }
    EXPECT_EQ(state, 8);
    EXPECT_EQ(stops, (std::vector<std::vector<uint32_t>>{{1, 22232}, {1, 0}}));
    EXPECT_LT(ambient_end, light_end);
    EXPECT_EQ(world->timer_slot(1, 0), 0u);
    EXPECT_EQ(world->timer_slot(1, 22232), 0u);
}

// The event camera's constants as their bits: 22.7 and -2.1 in the set-up of
// state 3 and the shots of states 7 and 11.
TEST_F(TransitionMachines69, TheEventCamerasDecimalConstantsPassAsTheirSinglePrecisionBits) {
    HandlerOutcome out = run_handler(0x801F52AC, 24, below(24));
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address}));
    EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[0].f12), bits(out.calls[0].f14), out.calls[0].a2}),
              (std::vector<uint32_t>{bits(10.5f), bits(1.0f), 0x41B5999A}));
    EXPECT_EQ(out.calls[1].a2, 0xC1C9999Au);
    const struct {
        uint32_t handler, eye_x, eye_y;
    } shots[] = {{0x801F540C, 0xC0066666, bits(17.0f)}, {0x801F5630, 0x41B5999A, bits(-6.0f)},
                 {0x801F5574, 0xC131999A, 0x40CCCCCD}, {0x801F5870, bits(24.5f), 0x420D3333}};
    for (const auto& s : shots) {
        world->set_answer(s285::interpolate_camera_shot_address, 0);
        out = run_handler(s.handler, 64, below(64), 0x3C);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a2, out.calls[0].a3}), (std::vector<uint32_t>{s.eye_x, s.eye_y}))
            << std::hex << s.handler;
    }
}

}  // namespace
}  // namespace section69
