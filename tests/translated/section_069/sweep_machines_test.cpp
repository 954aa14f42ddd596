// Section 69's sweep share (0x801FAE00 to 0x801FCD68) where its tables give
// more than a family row: the flicker of lights 0 and 1 by its counter and
// the sweep of light 0's direction, the turn rows by rate and window, and
// the camera machine played on section 285's own camera routines.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "camera_fixture.h"
#include "section69_fixture.h"
#include "velquora/event_overlay/section_069_rows.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace rows = velquora::event_overlay::section_69;
using testbench::GuestRange;

constexpr uint32_t flicker_counter = 0x80207908, sweep_flag = 0x8020790C, sweep_bytes = 0x80208E34;

class SweepMachines69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        world->set_clock_us(0);
    }
    // The light calls of a log as (service, a0, a1, a2, a3) rows.
    std::vector<std::vector<uint32_t>> log(const std::vector<testbench::ServiceCall>& calls) const {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& c : calls) out.push_back({c.address, c.a0, c.a1, c.a2, c.a3});
        return out;
    }
};

// The flicker for c = 0 ... 31 before 10.8 s: the colour pairs of the three
// sets at their counts, light 0 first, none elsewhere (none above 27), and
// the counter stepped modulo 30.
TEST_F(SweepMachines69, TheFlickerSetsTheColoursOfItsCountAndStepsTheCounterModuloThirty) {
    constexpr uint32_t handler = 0x801FB994;
    const uint32_t color = s60::set_event_light_color_address, clock = s60::event_clock_reached_us_address;
    world->set_clock_us(10'799'999);
    for (uint32_t c = 0; c < 32; ++c) {
        SCOPED_TRACE(c);
        mem.write_u32(flicker_counter, c);
        const HandlerOutcome out = run_handler(handler, 24, {below(24)[0], {flicker_counter, 4}});
        EXPECT_EQ(out.v0, 4);
        std::vector<std::vector<uint32_t>> expected = {{clock, 0, 10'800'000, 0, 0}};
        const auto pair = [&](std::vector<uint32_t> light0, std::vector<uint32_t> light1) {
            expected.push_back({color, 0, light0[0], light0[1], light0[2]});
            expected.push_back({color, 1, light1[0], light1[1], light1[2]});
        };
        if (c == 0 || c == 3 || c == 12 || c == 18) pair({255, 0, 0}, {229, 76, 0});
        if (c == 6 || c == 15 || c == 21 || c == 27) pair({0, 0, 0}, {229, 76, 0});
        if (c == 9 || c == 24) pair({255, 0, 0}, {0, 0, 0});
        std::vector<std::vector<uint32_t>> got = log(out.calls);
        got[0][3] = got[0][4] = 0;  // the clock's a2 and a3 are not its arguments
        EXPECT_EQ(got, expected);
        EXPECT_EQ(mem.u32(flicker_counter), (c + 1) % 30);
    }
    // The unsigned word: 0xFFFFFFFF steps to 0, 0x80000000 to 0x80000001 mod 30.
    for (const uint32_t c : {0xFFFFFFFFu, 0x80000000u}) {
        mem.write_u32(flicker_counter, c);
        const HandlerOutcome out = run_handler(handler, 24, {below(24)[0], {flicker_counter, 4}});
        EXPECT_EQ(out.calls.size(), 1u);
        EXPECT_EQ(mem.u32(flicker_counter), (c + 1) % 30) << std::hex << c;
    }
}

// At 10.8 s the flicker hands over to the sweep: (4, 4, 4) rising, no
// colour call, the counter as it was, 5.
TEST_F(SweepMachines69, AtTenPointEightSecondsTheSweepStartsRisingFromFourWithoutAColourCall) {
    mem.write_u32(flicker_counter, 3);
    mem.write_u32(sweep_flag, 0);
    for (uint32_t i = 0; i < 3; ++i) mem.write_u8(sweep_bytes + i, 0x77);
    mem.write_u8(sweep_bytes + 3, 0x99);
    world->set_clock_us(10'800'000);
    const HandlerOutcome out = run_handler(0x801FB994, 24, {below(24)[0], {sweep_bytes, 3}, {sweep_flag, 4}});
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(sweep_bytes), mem.u8(sweep_bytes + 1), mem.u8(sweep_bytes + 2)}),
              (std::vector<uint32_t>{4, 4, 4}));
    EXPECT_EQ(mem.u8(sweep_bytes + 3), 0x99u);
    EXPECT_EQ(mem.u32(sweep_flag), 1u);
    EXPECT_EQ(mem.u32(flicker_counter), 3u);
}

// 64 calls of the sweep from (4, 4, 4) rising: one red light whose direction
// runs 4, 8 ... 124, 120 ... 4, 8 as signed bytes; the flag clears on the
// step 120 -> 124 and sets on the step 8 -> 4.
TEST_F(SweepMachines69, TheSweepRunsFourToOneHundredTwentyFourAndBackOneStepPerCall) {
    for (uint32_t i = 0; i < 3; ++i) mem.write_u8(sweep_bytes + i, 4);
    mem.write_u32(sweep_flag, 1);
    std::vector<int32_t> expected;
    for (int32_t v = 4; v <= 124; v += 4) expected.push_back(v);
    for (int32_t v = 120; v >= 4; v -= 4) expected.push_back(v);
    for (int32_t v = 8; expected.size() < 64; v += 4) expected.push_back(v);
    std::vector<int32_t> seen;
    for (size_t call = 0; call < 64; ++call) {
        SCOPED_TRACE(call);
        const uint32_t v = mem.u8(sweep_bytes);
        const uint32_t flag_before = mem.u32(sweep_flag);
        const HandlerOutcome out = run_handler(0x801FBCB8, 24, {below(24)[0], {sweep_bytes, 3}, {sweep_flag, 4}});
        EXPECT_EQ(out.v0, 5);
        const auto got = log(out.calls);
        ASSERT_EQ(got.size(), 3u);
        EXPECT_EQ((std::vector<uint32_t>{got[0][0], got[0][1]}), (std::vector<uint32_t>{s60::set_event_light_count_address, 1}));
        EXPECT_EQ(got[1], (std::vector<uint32_t>{s60::set_event_light_color_address, 0, 255, 0, 0}));
        EXPECT_EQ(got[2][0], s60::set_event_light_direction_address);
        EXPECT_EQ(got[2][1], 0u);
        EXPECT_EQ(got[2][2], got[2][3]);
        EXPECT_EQ(got[2][2], got[2][4]);
        seen.push_back(static_cast<int32_t>(got[2][2]));
        const uint32_t flag = mem.u32(sweep_flag);
        if (v == 120 && flag_before == 1) {
            EXPECT_EQ(flag, 0u) << "cleared on 120 -> 124";
        } else if (v == 8 && flag_before == 0) {
            EXPECT_EQ(flag, 1u) << "set on 8 -> 4";
        } else {
            EXPECT_EQ(flag, flag_before);
        }
    }
    EXPECT_EQ(seen, expected);
}

// Bytes above 127 pass as negative directions (the step wraps at 8 bits).
TEST_F(SweepMachines69, TheSweepPassesItsBytesSignedAndWrapsThemAtEightBits) {
    mem.write_u8(sweep_bytes, 0xFE);
    mem.write_u8(sweep_bytes + 1, 0x80);
    mem.write_u8(sweep_bytes + 2, 0x7F);
    mem.write_u32(sweep_flag, 1);
    const HandlerOutcome out = run_handler(0x801FBCB8, 24, {below(24)[0], {sweep_bytes, 3}, {sweep_flag, 4}});
    EXPECT_EQ((std::vector<int32_t>{static_cast<int32_t>(out.calls[2].a1), static_cast<int32_t>(out.calls[2].a2),
                                    static_cast<int32_t>(out.calls[2].a3)}),
              (std::vector<int32_t>{-2, -128, 127}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(sweep_bytes), mem.u8(sweep_bytes + 1), mem.u8(sweep_bytes + 2)}),
              (std::vector<uint32_t>{2, 0x84, 0x83}));
    EXPECT_EQ(mem.u32(sweep_flag), 1u) << "(0xFE + 4) mod 256 = 2 is below 124";
}

// The turn rows: each turns its angle from its start time up to, not
// including, its end; a rate of r degrees adds trunc(r * 2048 / 90) with
// the 16-bit wrap; the move-and-turn row adds its rise to y as well.
class TurnRows69 : public SweepMachines69 {
protected:
    static constexpr uint32_t array = 0x80703000;
    static uint32_t object(uint32_t k) { return 0x80704000 + 0x100 * k; }
    static uint32_t record(uint32_t k) { return 0x80706000 + 0x100 * k; }
    void SetUp() override {
        SweepMachines69::SetUp();
        mem.write_u32(0x8038D8D0, array);
        for (uint32_t k = 0; k < 8; ++k) {
            mem.write_u32(array + 4 * k, object(k));
            mem.write_u32(object(k) + 0x30, record(k));
            for (uint32_t o = 0; o < 0x50; o += 4) mem.write_u32(record(k) + o, 0x5C000000u | k << 16 | o);
        }
    }
};

TEST_F(TurnRows69, EachTurnsItsAngleByItsRateFromItsStartUntilItsEnd) {
    const struct {
        uint32_t handler, element, field, rate;
        uint64_t start_us, end_us;
        int32_t own;
        bool rises;
    } turns[] = {
        {0x801FC490, 0, 0x14, 0x80208DA4, 4'800'000, 7'800'000, 3, false},
        {0x801FC5F0, 1, 0x14, 0x80208DA8, 4'800'000, 7'800'000, 2, false},
        {0x801FC710, 2, 0x10, 0x80208DAC, 7'800'000, 10'800'000, 2, false},
        {0x801FC840, 3, 0x10, 0x80208DB0, 7'800'000, 10'800'000, 2, false},
        {0x801FC970, 4, 0x10, 0x80208DB4, 7'800'000, 10'800'000, 2, false},
        {0x801FCBF8, 7, 0x12, 0x80208DBC, 2'000'000, 4'000'000, 2, true},
    };
    ASSERT_EQ(std::size(rows::clock_window_rate_turn), std::size(turns));
    const struct {
        float rate;
        uint16_t from, to;
    } rates[] = {
        {1.0f, 100, 122},                   // trunc(22.76)
        {-1.0f, 100, 78},                   // trunc(-22.75) = -22
        {-45.0f / 2048.0f, 100, 100},       // trunc(-0.5) = 0
        {90.0f / 2048.0f, 32767, 32768},    // +1 wraps 32 767 to -32 768
        {-90.0f / 2048.0f, 0, 0xFFFF},      // -1 wraps 0 to -1
        {2880.0f, 5, 5},                    // 65536 wraps to no change
    };
    for (const auto& t : turns) {
        SCOPED_TRACE(::testing::Message() << std::hex << t.handler);
        const uint32_t angle = record(t.element) + t.field;
        const std::vector<GuestRange> writes = {below(24)[0], {angle, 2}, {record(t.element) + 8, 4}};
        for (const auto& r : rates) {
            mem.write_f32(t.rate, r.rate);
            mem.write_f32(0x80208DB8, 0.5f);
            for (const uint64_t now : {t.start_us, t.end_us - 1}) {
                world->set_clock_us(now);
                mem.write_u16(angle, r.from);
                mem.write_f32(record(t.element) + 8, 2.0f);
                const HandlerOutcome out = run_handler(t.handler, 24, writes);
                EXPECT_EQ(out.v0, t.own) << now;
                EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address,
                                                                            s60::event_clock_reached_us_address}));
                EXPECT_EQ(out.calls[0].a1, t.end_us);
                EXPECT_EQ(out.calls[1].a1, t.start_us);
                EXPECT_EQ(mem.u16(angle), r.to) << r.rate << " at " << now;
                EXPECT_EQ(mem.f32(record(t.element) + 8), t.rises ? 2.5f : 2.0f);
            }
        }
        // Short of the start and at the end: no turn, no rise.
        mem.write_f32(t.rate, 1.0f);
        for (const uint64_t now : {t.start_us - 1, t.end_us}) {
            world->set_clock_us(now);
            mem.write_u16(angle, 100);
            const HandlerOutcome out = run_handler(t.handler, 24, below(24));
            EXPECT_EQ(out.v0, now == t.end_us ? t.own + 1 : t.own) << now;
            EXPECT_EQ(out.calls.size(), now == t.end_us ? 1u : 2u) << now;
            EXPECT_EQ(mem.u16(angle), 100u);
        }
        // Only the named angle turns.
        mem.write_f32(t.rate, 1.0f);
        world->set_clock_us(t.start_us);
        for (const uint32_t other : {0x10u, 0x12u, 0x14u}) if (other != t.field) mem.write_u16(record(t.element) + other, 7);
        run_handler(t.handler, 24, writes);
        for (const uint32_t other : {0x10u, 0x12u, 0x14u}) {
            if (other != t.field) {
                EXPECT_EQ(mem.u16(record(t.element) + other), 7u) << other;
            }
        }
    }
}

TEST_F(TurnRows69, AMissingObjectIsLeftAloneAndTheStateSequenceKept) {
    mem.write_u32(array + 4 * 7, 0);
    mem.write_f32(0x80208DBC, 1.0f);
    world->set_clock_us(3'000'000);
    const HandlerOutcome out = run_handler(0x801FCBF8, 24, below(24));
    EXPECT_EQ(out.v0, 2);
    world->set_clock_us(4'000'000);
    EXPECT_EQ(run_handler(0x801FCBF8, 24, below(24)).v0, 3);
}

using SweepCameraRun69 = CameraTest69;

// The camera machine from its start, 0.1 s a step, with track 7 at state 3
// and the waits met: the shot float 5.0 and the first camera in state 0, the
// pan, the camera at 4.3 s, the shot timer at 4.8 s, states 7 to 14 each
// restarting the shot timer in the call that ends its shot, the last shot
// without, and the rest in 16.
TEST_F(SweepCameraRun69, TheCameraRunsItsTenShotsAndRestsInSixteen) {
    std::vector<uint32_t> table;
    for (uint32_t a = 0; a < 21; ++a) table.push_back(0);
    const uint32_t handlers[] = {0x801FAEBC, 0x801FAF24, 0x801FAF78, 0x801FAF88, 0x801FAFD0, 0x801FB084, 0x801FB0F8,
                                 0x801FB144, 0x801FB1FC, 0x801FB2C0, 0x801FB37C, 0x801FB434, 0x801FB500, 0x801FB5BC,
                                 0x801FB690, 0x801FB74C, 0x801FB7F0, 0x801FB800, 0x801FB810, 0x801FB820, 0x801FB830};
    for (size_t i = 0; i < 21; ++i) table[i] = handlers[i];
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    stepper.add({6, 0, table});
    world->set_state(6, 0, 0);
    world->set_state(7, 0, 3);
    world->arm({{7, 0, 3}});
    world->set_clock_us(0);
    mem.write_f32(0x801BBE8C, -1.0f);
    mem.write_f32(0x80208CF0, 1.5f);  // state 13's shot length, a module float
    const auto m = [&](uint32_t a) { return mem.f32(a); };

    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 1);
    EXPECT_EQ(mem.f32(0x801BBE8C), 5.0f);
    EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}), (std::vector<float>{-24.0f, m(0x80208C38), -16.6f}));
    EXPECT_EQ((std::vector<float>{target(0), target(1), target(2)}), (std::vector<float>{m(0x80208C3C), m(0x80208C40), 36.7f}));

    std::vector<int32_t> visited = {0, 1};
    while (world->state(6, 0) != 16) {
        const int32_t before = world->state(6, 0);
        const uint64_t now = world->clock_us();
        ASSERT_TRUE(stepper.frame());
        ASSERT_LT(stepper.frames(), 400);
        const int32_t after = world->state(6, 0);
        if (after == before) continue;
        SCOPED_TRACE(::testing::Message() << before << " -> " << after << " at " << now);
        visited.push_back(after);
        const bool timer_runs = world->timer_slot(0, 8000) != 0;
        if (before == 5) {
            EXPECT_GE(now, 4'300'000u);
            EXPECT_EQ((std::vector<float>{eye(0), eye(1), eye(2)}), (std::vector<float>{m(0x80208C64), 75.0f, 23.7f}));
            EXPECT_EQ((std::vector<float>{target(0), target(1), target(2)}), (std::vector<float>{0.0f, m(0x80208C68), 2.6f}));
        }
        if (before == 6) {
            EXPECT_EQ(now, 4'800'000u);
        }
        if (before == 3 || before == 6 || (before >= 7 && before <= 14)) {
            EXPECT_TRUE(timer_runs);
        }
        if (before == 4 || before == 15) {
            EXPECT_FALSE(timer_runs);
        }
    }
    std::vector<int32_t> expected;
    for (int32_t s = 0; s <= 16; ++s) expected.push_back(s);
    EXPECT_EQ(visited, expected);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(6, 0), 16);
}

}  // namespace
}  // namespace section69
