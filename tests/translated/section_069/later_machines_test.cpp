// Section 69's handlers after the message script that do more than a plain
// family step: the two holds on keyed timers behind a phase word (the pause
// machine's 2 s and the sound machine's 1.5 s with its sound), the sound
// machine's one-shot sound at 2 s, the camera machine's one-shot sound before
// its second camera, and the swing of object 1 on timer (3, 1) in the
// precisions its steps name.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "section69_fixture.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace rows = velquora::event_overlay::section_69;
using testbench::EventCast;
using testbench::GuestRange;

class LaterMachines69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        world->set_clock_us(0);
    }
    // What a timer handler may change: its module word, the runtime's keyed
    // timers and the frames of the services it calls.
    std::vector<GuestRange> timer_writes(uint32_t word, uint32_t frame) const {
        return {{word, 4}, {testbench::event_world::timer_count, 4}, {testbench::event_world::timer_slots, 32 * 16},
                below(frame)[0]};
    }
    void start_timer(uint32_t key_a, uint32_t key_b) {
        ctx.r4 = key_a;
        ctx.r5 = key_b;
        zephr::get_function(static_cast<int32_t>(s60::start_event_timer_address))(rdram(), &ctx);
    }
};

// The two holds, as the machines' tables give them: the pause machine's
// state 4 on timer (6, 0) for 2.0 s and the sound machine's state 7 on
// timer (8, 0) for 1.5 s with sound 361 before the stop.
TEST_F(LaterMachines69, EachHoldStartsItsTimerUntestedThenPassesTheFirstCallAtItsTimeAndStopsTheTimer) {
    const struct {
        uint32_t handler, word, key_a, key_b, seconds_bits;
        int32_t sound;  // -1: none
        int32_t own, next;
    } holds[] = {
        {0x801EF394, 0x80206510, 6, 0, 0x40000000, -1, 4, 5},
        {0x801F229C, 0x80206CC8, 8, 0, 0x3FC00000, 361, 7, 8},
    };
    ASSERT_EQ(std::size(rows::phase_timer_hold), std::size(holds));
    for (const auto& h : holds) {
        SCOPED_TRACE(::testing::Message() << std::hex << h.handler);
        const uint64_t hold_us = h.key_a == 6 ? 2'000'000 : 1'500'000;
        world->set_clock_us(1'000'000);
        mem.write_u32(h.word, 0);
        // Phase 0: the timer started, not tested; the phase word takes 1.
        HandlerOutcome out = run_handler(h.handler, 24, timer_writes(h.word, 24));
        EXPECT_EQ(out.v0, h.own);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::start_event_timer_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{h.key_a, h.key_b}));
        EXPECT_EQ(mem.u32(h.word), 1u);
        EXPECT_NE(world->timer_slot(h.key_a, h.key_b), 0u);
        // Phase 1 short of the hold: asked with the hold's bits in a2, nothing else.
        world->set_clock_us(1'000'000 + hold_us - 8);
        out = run_handler(h.handler, 24, timer_writes(h.word, 24));
        EXPECT_EQ(out.v0, h.own);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_timer_reached_seconds_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{h.key_a, h.key_b, h.seconds_bits}));
        // At the hold: the sound (if any), the stop, the next state; the word stays 1.
        world->set_clock_us(1'000'000 + hold_us);
        out = run_handler(h.handler, 24, timer_writes(h.word, 24));
        EXPECT_EQ(out.v0, h.next);
        std::vector<uint32_t> expected = {s60::event_timer_reached_seconds_address};
        if (h.sound >= 0) expected.push_back(s285::play_event_sound_address);
        expected.push_back(s60::stop_event_timer_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        if (h.sound >= 0) {
            EXPECT_EQ(out.calls[1].a0, static_cast<uint32_t>(h.sound));
        }
        EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1}), (std::vector<uint32_t>{h.key_a, h.key_b}));
        EXPECT_EQ(world->timer_slot(h.key_a, h.key_b), 0u);
        EXPECT_EQ(mem.u32(h.word), 1u);
        // Any other phase keeps the state and calls nothing.
        for (const uint32_t phase : {2u, 7u, 0xFFFFFFFFu}) {
            mem.write_u32(h.word, phase);
            out = run_handler(h.handler, 24, timer_writes(h.word, 24));
            EXPECT_EQ(out.v0, h.own) << phase;
            EXPECT_TRUE(out.calls.empty()) << phase;
            EXPECT_EQ(mem.u32(h.word), phase);
        }
    }
}

// The sound machine's state 1 by its flag word: 0 asks the clock for 2 s and
// then plays 358 and sets the flag, staying in 1 either way; 1 moves on; 2
// (or any other value) stays without a call.
TEST_F(LaterMachines69, TheSoundMachinesOneShotPlaysItsSoundOnceAtTwoSecondsAndMovesOnAtTheNextStep) {
    constexpr uint32_t handler = 0x801F20E4, flag = 0x80206CC8;
    const struct {
        uint32_t flag;
        uint64_t clock_us;
        int32_t v0;
        std::vector<uint32_t> calls;
        uint32_t flag_after;
    } cases[] = {
        {0, 1'999'999, 1, {s60::event_clock_reached_us_address}, 0},
        {0, 2'000'000, 1, {s60::event_clock_reached_us_address, s285::play_event_sound_address}, 1},
        {1, 2'000'000, 2, {}, 1},
        {2, 2'000'000, 1, {}, 2},
        {2, 0, 1, {}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "flag " << c.flag << " at " << c.clock_us);
        mem.write_u32(flag, c.flag);
        world->set_clock_us(c.clock_us);
        const size_t sounds = world->sounds().size();
        const HandlerOutcome out = run_handler(handler, 32, {{flag, 4}}, 0x1C);
        EXPECT_EQ(out.v0, c.v0);
        ASSERT_EQ(call_addresses(out.calls), c.calls);
        if (!c.calls.empty()) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 2'000'000}));
        }
        if (c.calls.size() == 2) {
            EXPECT_EQ(out.calls[1].a0, 358u);
            ASSERT_EQ(world->sounds().size(), sounds + 1);
            EXPECT_EQ(world->sounds().back(), 358u);
        }
        EXPECT_EQ(mem.u32(flag), c.flag_after);
    }
}

// The camera machine's state 1: sound 146 once with the flag set (1); then
// the clock's 0 s holds at once and the camera takes its second eye and
// target (2); another flag value stays (1).
TEST_F(LaterMachines69, TheCameraMachinesOneShotPlaysItsSoundOnceThenSetsTheSecondCamera) {
    constexpr uint32_t handler = 0x801F24D0, flag = 0x80206D30;
    mem.write_u32(flag, 0);
    world->set_clock_us(0);
    HandlerOutcome out = run_handler(handler, 24, {{flag, 4}});
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::play_event_sound_address});
    EXPECT_EQ(out.calls[0].a0, 146u);
    EXPECT_EQ(mem.u32(flag), 1u);

    for (const uint64_t now : {uint64_t{0}, uint64_t{5'000'000}}) {
        mem.write_f32(0x80208A00, 11.5f), mem.write_f32(0x80208A04, -2.25f);
        mem.write_f32(0x80208A08, 7.75f), mem.write_f32(0x80208A0C, 3.5f);
        world->set_clock_us(now);
        out = run_handler(handler, 24);
        EXPECT_EQ(out.v0, 2) << now;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                    s285::set_camera_eye_address,
                                                                    s285::set_camera_target_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
        EXPECT_EQ((std::vector<float>{out.calls[1].f12, out.calls[1].f14}), (std::vector<float>{11.5f, -2.25f}));
        EXPECT_EQ(out.calls[1].a2, 0xC25F3333u);  // -55.8
        EXPECT_EQ((std::vector<float>{out.calls[2].f12, out.calls[2].f14}), (std::vector<float>{7.75f, 3.5f}));
        EXPECT_EQ(out.calls[2].a2, 0xC20CCCCDu);  // -35.2
        EXPECT_EQ(mem.u32(flag), 1u);
    }
    for (const uint32_t other : {2u, 0x80000000u}) {
        mem.write_u32(flag, other);
        out = run_handler(handler, 24);
        EXPECT_EQ(out.v0, 1) << other;
        EXPECT_TRUE(out.calls.empty()) << other;
    }
}

// The swing on timer (3, 1), started at 0 s, with D1 = 1e6, D2 = 3.0,
// D3 = 180.0 and D4 = -90.0: the yaw is trunc(a * 2048 / 90) with t = e / D1
// and a = D4 + D3 * t / D2 each rounded to single precision. The elapsed
// values marked change their yaw when t or a is kept in double precision.
class Swing69 : public Section69Test {
protected:
    static constexpr uint32_t handler = 0x801F2E34;
    void SetUp() override {
        Section69Test::SetUp();
        cast.build_objects(7);
        mem.write_f64(0x80208A28, 1'000'000.0);
        mem.write_f64(0x80208A30, 3.0);
        mem.write_f64(0x80208A38, 180.0);
        mem.write_f64(0x80208A40, -90.0);
        world->set_clock_us(0);
        ctx.r4 = 3;
        ctx.r5 = 1;
        zephr::get_function(static_cast<int32_t>(s60::start_event_timer_address))(rdram(), &ctx);
        mem.write_u16(yaw() - 2, 0xA1A1);
        mem.write_u16(yaw() + 2, 0xB2B2);
    }
    static uint32_t yaw() { return EventCast::record(1) + 0x12; }
    HandlerOutcome step() {
        return run_handler(handler, 24, {{yaw(), 2}, {testbench::event_world::timer_count, 4},
                                         {testbench::event_world::timer_slots, 32 * 16}, below(24)[0]});
    }
};

TEST_F(Swing69, StoresTheYawOfObjectOneFromTheTimerInTheStepsPrecisions) {
    const struct {
        uint64_t elapsed_us;
        uint16_t yaw;
    } cases[] = {
        {0, 0xF800},         // -2048
        {145'752, 0xF8C7},   // -1849; -1848 with t, a and the yaw in double
        {173'584, 0xF8ED},   // -1811; -1810 in double
        {722'168, 0xFBDB},   // -1061; -1062 with t kept in double
        {1'097'168, 0xFDDA}, // -550; -549 with t kept in double, or all in double
        {1'500'000, 0x0000},
        {3'000'000, 0x0800},
        {4'500'000, 0x1000},
        {5'999'992, 0x17FF},  // 6143
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.elapsed_us);
        mem.write_u16(yaw(), 0x7777);
        const HandlerOutcome out = step();
        EXPECT_EQ(out.v0, 3) << c.elapsed_us;
        EXPECT_EQ(mem.u16(yaw()), c.yaw) << c.elapsed_us;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                    s60::event_timer_elapsed_us_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{3, 1, 0x40C00000}));  // 6.0
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{3, 1}));
    }
    // A 16-bit store: the half-words beside the yaw stay.
    EXPECT_EQ(mem.u16(yaw() - 2), 0xA1A1u);
    EXPECT_EQ(mem.u16(yaw() + 2), 0xB2B2u);
}

TEST_F(Swing69, AtSixSecondsItStopsTheTimerAndLeavesTheLastYaw) {
    world->set_clock_us(5'999'992);
    EXPECT_EQ(step().v0, 3);
    ASSERT_EQ(mem.u16(yaw()), 0x17FFu);
    world->set_clock_us(6'000'000);
    const HandlerOutcome out = step();
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                 s60::stop_event_timer_address}));
    EXPECT_EQ(mem.u16(yaw()), 0x17FFu);
    EXPECT_EQ(world->timer_slot(3, 1), 0u);
}

TEST_F(Swing69, AnObjectOneWithoutARecordSkipsTheStoreAndKeepsSwinging) {
    mem.write_u32(testbench::event_cast::kernel_object_array + 4, 0);
    world->set_clock_us(1'500'000);
    EXPECT_EQ(step().v0, 3);
}

}  // namespace
}  // namespace section69
