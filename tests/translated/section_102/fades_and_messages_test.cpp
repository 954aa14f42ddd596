// Section 102's screen-fade machine and the tail of its message-and-wait
// machine on the section's own handlers, with the values of the machine
// tables: the two fade starts (no clock test while a fade runs, the
// input-block half-word cleared, the black fade under the event task, the
// sound after the second), the waits for the fade to end, the message shown
// at once, the clock wait that starts the message-flag pulse and the pulse
// run on section 285's own routines; and a waits arm whose triples are
// already reached, followed by its wait.
#include <gtest/gtest.h>

#include <vector>

#include "section102_fixture.h"
#include "velquora/game_globals.h"

namespace section102 {
namespace {

namespace g = velquora::globals;
using testbench::GuestRange;

constexpr uint32_t input_block = 0x80089354, fade_busy = 0x801BBD54, event_task_word = 0x801D8D60;
constexpr uint32_t message_halfword = 0x801BBF42;
constexpr uint32_t event_task = 0x80520000;
constexpr uint32_t frame = 32, frame_ra = 0x1C;  // the gated action list's frame

class FadesAndMessages : public Section102Actions {
protected:
    void SetUp() override {
        Section102Actions::SetUp();
        mem.write_u32(event_task_word, event_task);
        mem.write_u16(input_block, 0x0101);
    }
};

TEST_F(FadesAndMessages, FadeStartsWaitForNoFadeAndTheirTime) {
    world->record(285, s285::start_event_screen_fade_address);
    const struct {
        uint32_t address;
        uint32_t time_us;
        uint32_t duration, mode;
        bool sound;
        int32_t own;
    } starts[] = {{0x801E8648, 300'000, 9, 2, false, 0}, {0x801E8780, 4'000'000, 30, 1, true, 10}};
    for (const auto& s : starts) {
        // A fade runs: no clock test, nothing stored.
        mem.write_u8(fade_busy, 1);
        world->set_clock_us(s.time_us);
        HandlerOutcome out = run_framed(s.address, frame, frame_ra);
        EXPECT_EQ(out.v0, s.own) << std::hex << s.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << s.address;
        EXPECT_EQ(mem.u16(input_block), 0x0101u);
        // No fade, one microsecond early: the clock test only.
        mem.write_u8(fade_busy, 0);
        world->set_clock_us(s.time_us - 1);
        out = run_framed(s.address, frame, frame_ra);
        EXPECT_EQ(out.v0, s.own) << std::hex << s.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a0, 0u);
        EXPECT_EQ(out.calls[0].a1, s.time_us);
        EXPECT_EQ(mem.u16(input_block), 0x0101u);
        // At the time: the half-word cleared, the black fade, then the sound.
        world->set_clock_us(s.time_us);
        out = run_framed(s.address, frame, frame_ra, {{input_block, 2}});
        EXPECT_EQ(out.v0, s.own + 1) << std::hex << s.address;
        std::vector<uint32_t> expected{s60::event_clock_reached_us_address, s285::start_event_screen_fade_address};
        if (s.sound) expected.push_back(s285::play_event_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << s.address;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                  (std::vector<uint32_t>{event_task, 0, 0, 0}));
        const uint32_t* stack = world->recorded(1).stack;
        EXPECT_EQ((std::vector<uint32_t>(stack, stack + 3)), (std::vector<uint32_t>{s.duration, 0, s.mode}));
        EXPECT_EQ(mem.u16(input_block), 0u);
        if (s.sound) {
            EXPECT_EQ(out.calls[2].a0, 10u);
        }
        mem.write_u16(input_block, 0x0101);
    }
}

// The waits after each start: held while the busy byte is set, with nothing
// stored; once it is 0 state 1 clears the half-word again, state 11 does not.
TEST_F(FadesAndMessages, FadeEndWaitsHoldWhileTheByteIsSet) {
    const struct {
        uint32_t address;
        int32_t own;
        bool clears;
    } waits[] = {{0x801E86D0, 1, true}, {0x801E8810, 11, false}};
    for (const auto& w : waits) {
        mem.write_u8(fade_busy, 1);
        HandlerOutcome out = run_handler(w.address, 0);
        EXPECT_EQ(out.v0, w.own) << std::hex << w.address;
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u16(input_block), 0x0101u);
        mem.write_u8(fade_busy, 0);
        out = run_handler(w.address, 0, {{input_block, 2}});
        EXPECT_EQ(out.v0, w.own + 1) << std::hex << w.address;
        EXPECT_TRUE(out.calls.empty());
        EXPECT_EQ(mem.u16(input_block), w.clears ? 0u : 0x0101u) << std::hex << w.address;
        mem.write_u16(input_block, 0x0101);
    }
}

// A fade start that makes no task leaves the busy byte 0: the wait after it
// passes on the next call.
TEST_F(FadesAndMessages, FadeThatMakesNoTaskLetsTheWaitPassAtOnce) {
    world->record(285, s285::start_event_screen_fade_address, 0);
    mem.write_u8(fade_busy, 0);
    world->set_clock_us(300'000);
    EXPECT_EQ(run_framed(0x801E8648, frame, frame_ra, {{input_block, 2}}).v0, 1);
    EXPECT_EQ(mem.u8(fade_busy), 0u);
    EXPECT_EQ(run_handler(0x801E86D0, 0, {{input_block, 2}}).v0, 2);
}

TEST_F(FadesAndMessages, MessageShownAtOnceIsTheSectionsRecord) {
    world->record(285, s285::show_message_now_address);
    const HandlerOutcome out = run_framed(0x801E9D0C, 24, 0x14);
    EXPECT_EQ(out.v0, 95);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::show_message_now_address});
    EXPECT_EQ(out.calls[0].a0, 0x801EA254u);  // section offset 0x8674
}

TEST_F(FadesAndMessages, PulseStartsAtTwoPointSevenSeconds) {
    world->record(285, s285::start_held_cue_address);
    world->set_clock_us(2'699'999);
    HandlerOutcome out = run_framed(0x801E9D3C, frame, frame_ra);
    EXPECT_EQ(out.v0, 95);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 2'700'000u);
    world->set_clock_us(2'700'000);
    out = run_framed(0x801E9D3C, frame, frame_ra);
    EXPECT_EQ(out.v0, 96);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_held_cue_address}));
    EXPECT_EQ(out.calls[1].a0, 1u);
    EXPECT_EQ(out.calls[1].a1, 45u);
}

// On section 285's pulse routines: the half-word is 1 from the start, state
// 96 keeps for 48 calls and returns 97 on the 49th, when it goes back to 0.
TEST_F(FadesAndMessages, PulseRunEndsOnItsFortyNinthCall) {
    const std::vector<GuestRange> pulse = {{g::held_cue, 0x18}, {message_halfword, 2}};
    mem.write_u16(message_halfword, 0);
    world->set_clock_us(2'700'000);
    ASSERT_EQ(run_framed(0x801E9D3C, frame, frame_ra, pulse).v0, 96);
    EXPECT_EQ(mem.u16(message_halfword), 1u);
    int ended = 0;
    for (int call = 1; call <= 60 && ended == 0; ++call) {
        const int32_t v0 = run_framed(0x801E9D88, frame, frame_ra, pulse).v0;
        if (v0 == 97) ended = call;
        else {
            ASSERT_EQ(v0, 96) << call;
            EXPECT_EQ(mem.u16(message_halfword), 1u) << call;
        }
    }
    EXPECT_EQ(ended, 49);
    EXPECT_EQ(mem.u16(message_halfword), 0u);
}

// State 3 arms its two triples from +0x8D28; when both are already reached
// the wait of state 4 passes on its first call, and state 5 clears them.
TEST_F(FadesAndMessages, WaitAfterAnArmOfReachedTriplesPassesAtOnce) {
    write_waits(at(0x8D28), {{7, 0, 4}, {3, 1, 8}});
    world->set_state(7, 0, 5);  // the target + 1 counts as reached
    world->set_state(3, 1, 8);
    const std::vector<GuestRange> waits(std::begin(testbench::event_handler_call::wait_records),
                                        std::end(testbench::event_handler_call::wait_records));
    EXPECT_EQ(run_framed(0x801E88BC, 48, 0x14, waits).v0, 4);
    EXPECT_EQ(world->armed_waits().size(), 2u);
    EXPECT_EQ(run_framed(0x801E8924, 24, 0x14).v0, 5);
    EXPECT_EQ(run_framed(0x801E8954, 24, 0x14, waits).v0, 6);
    EXPECT_EQ(world->armed_word(), 0u);
}

}  // namespace
}  // namespace section102
