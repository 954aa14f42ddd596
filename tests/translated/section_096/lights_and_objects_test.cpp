// Section 96's light set-up and sweep, the seven track-3 objects' set-up, and
// the four timed moves of objects 0 to 3 (two slides, two rises), with the
// values of the machines' tables.
#include <gtest/gtest.h>

#include <vector>

#include "section96_fixture.h"
#include "testbench/event_setup_checks.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section96 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::EventCast;

constexpr uint32_t light_block = testbench::event_light_block;
constexpr uint32_t light_count = 0x801DAB20;
constexpr uint32_t track3_task = 0x80650000;

class Lights96 : public Section96Shots {
protected:
    std::vector<uint32_t> live_services() const override {
        return {s60::set_event_light_count_address, s60::set_event_light_color_address,
                s60::set_event_light_direction_address, s60::set_event_ambient_color_address};
    }
};

// State 1 installs three lights and the ambient colour and starts the sweep
// at 16; from there each sweep step sets light 0's x to 16, 20, ..., 108 and
// the 25th call 16 again.
TEST_F(Lights96, SetUpThenTheSweepRunsSixteenToOneHundredAndEightAndStartsAgain) {
    mem.write_u32(at(0x4D54), 0x12345678);
    HandlerOutcome out = run_handler(0x801E2D50, 24, {{light_block, 0x60}, {light_count, 4}, {at(0x4D54), 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(light_count), 3u);
    // The runtime stores a direction component of 0 as 1 and -128 as 127.
    const testbench::ExpectedLight lights[3] = {
        {255, 0, 0, 1, 1, -100}, {248, 29, 8, 57, -33, 72}, {132, 25, 64, 127, 28, -95}};
    testbench::expect_event_lights(mem, lights, 48, 9, 4);
    EXPECT_EQ(mem.u32(at(0x4D54)), 16u);

    expect_light_sweep_cycle(0x801E2CF8, at(0x4D54));
}

// The sweep takes the word's low byte as a signed byte.
TEST_F(Lights96, TheSweepReadsTheWordsLowByteSigned) {
    mem.write_u32(at(0x4D54), 0x000000F0);  // 240 >= 112: the next value is 16
    run_handler(0x801E2CF8, 24, {{light_block, 0x60}, {at(0x4D54), 4}});
    EXPECT_EQ(static_cast<int8_t>(mem.u8(light_block + 8 + 8)), -16);
    EXPECT_EQ(mem.u32(at(0x4D54)), 16u);
    mem.write_u32(at(0x4D54), 0x0000016B);  // low byte 0x6B = 107; 363 + 4 >= 112
    run_handler(0x801E2CF8, 24, {{light_block, 0x60}, {at(0x4D54), 4}});
    EXPECT_EQ(mem.u8(light_block + 8 + 8), 107u);
    EXPECT_EQ(mem.u32(at(0x4D54)), 16u);
}

class Objects96 : public Section96Shots {
protected:
    void SetUp() override {
        Section96Shots::SetUp();
        cast.build_objects(8);
        mem.write_u32(0x8038D8CC, track3_task);
        for (uint32_t k = 0; k < 7; ++k) mem.write_u32(EventCast::record(k) + 0x24, 0x00000003);
    }
    testbench::EventCast cast{mem};
};

struct ObjectImage {
    float x, y, z;
    uint16_t yaw;
    bool scales;
    uint32_t display;  // 0: +0x24, +0x30 and the colour untouched
};
const ObjectImage object_image[7] = {
    {-25, 5, -77, 0, true, 0},        {40, 5, -77, 0, true, 0},           {-49, 9, 49, 4096, true, 0},
    {-49, 9, 49, 4096, false, 0xC01D9040}, {-49, 97, -49, 2048, true, 0}, {-49, 97, -49, 2048, false, 0xC01D9040},
    {0, 0, 0, 0, false, 0xC01DA198},
};

TEST_F(Objects96, SevenObjectsTheirBankEntriesTheirImageThenSound1718) {
    world->set_answer(s6::collect_task_objects_address, 7);
    std::vector<testbench::GuestRange> allowed;
    for (uint32_t k = 0; k < 7; ++k) allowed.push_back({EventCast::record(k), 0x50});
    const HandlerOutcome out = run_with_services(0x801E30F0, 24, 0x14, allowed);
    EXPECT_EQ(out.v0, 2);
    std::vector<uint32_t> expected(7, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    for (int i = 0; i < 7; ++i) expected.push_back(s11::set_indexed_object_bank_entry_address);
    expected.push_back(s285::play_event_sound_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ((std::vector<uint32_t>{out.calls[static_cast<size_t>(i)].a0, out.calls[static_cast<size_t>(i)].a1}),
                  (std::vector<uint32_t>{track3_task, 0x801E6978}));
    EXPECT_EQ(out.calls[7].a0, track3_task);
    const uint32_t entries[7][2] = {{1092, 1}, {1092, 2}, {611, 0}, {615, 0}, {611, 0}, {615, 0}, {1092, 0}};
    for (uint32_t i = 0; i < 7; ++i) {
        const testbench::ServiceCall& c = out.calls[8 + i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}),
                  (std::vector<uint32_t>{track3_task, i, entries[i][0], entries[i][1]}));
    }
    EXPECT_EQ(out.calls[15].a0, 1718u);
    for (uint32_t k = 0; k < 7; ++k) {
        const uint32_t r = EventCast::record(k);
        const uint32_t pattern = 0x5C000000u | k << 16;
        const ObjectImage& o = object_image[k];
        EXPECT_EQ(mem.f32(r + 4), o.x) << k;
        EXPECT_EQ(mem.f32(r + 8), o.y) << k;
        EXPECT_EQ(mem.f32(r + 0xC), o.z) << k;
        EXPECT_EQ(mem.u16(r + 0x12), o.yaw) << k;
        EXPECT_EQ(mem.u16(r + 0x10), (pattern | 0x10) >> 16) << "the half-word before the yaw is kept " << k;
        for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) {
            if (o.scales) {
                EXPECT_EQ(mem.f32(r + f), 1.0f) << k;
            } else {
                EXPECT_EQ(mem.u32(r + f), pattern | f) << k;
            }
        }
        if (o.display != 0) {
            EXPECT_EQ(mem.u32(r + 0x30), o.display) << k;
            EXPECT_EQ(mem.u32(r + 0x24), 0x103u) << "the drawing flag is or-ed in " << k;
            EXPECT_EQ(mem.bytes(r + 0x48, 4), (std::vector<uint8_t>{0, 0, 0, 255})) << k;
        } else {
            EXPECT_EQ(mem.u32(r + 0x30), pattern | 0x30) << k;
            EXPECT_EQ(mem.u32(r + 0x24), 3u) << k;
            EXPECT_EQ(mem.u32(r + 0x48), pattern | 0x48) << k;
        }
    }
}

// Only three objects could be made: the bank entries and the writes stop at
// the collected count, the sound and the state stay.
TEST_F(Objects96, WritesOnlyTheObjectsItCollected) {
    world->set_answer(s6::collect_task_objects_address, 3);
    std::vector<testbench::GuestRange> allowed;
    for (uint32_t k = 0; k < 3; ++k) allowed.push_back({EventCast::record(k), 0x50});
    const HandlerOutcome out = run_with_services(0x801E30F0, 24, 0x14, allowed);
    EXPECT_EQ(out.v0, 2);
    size_t entries = 0;
    for (const testbench::ServiceCall& c : out.calls) entries += c.address == s11::set_indexed_object_bank_entry_address;
    EXPECT_EQ(entries, 3u);
    EXPECT_EQ(out.calls.back().address, s285::play_event_sound_address);
    EXPECT_EQ(mem.f32(EventCast::record(2) + 8), 9.0f);
}

// The timed moves: on timer (3, k), object k's x (slides) or y (rises)
// = s / L * span + c0, s the timer's microseconds over the module double;
// the rises' span is (c0 + 121) - c0 from the stored start height.
struct TimedMove {
    uint32_t address, key, field, divisor;
    float seconds;
    float c0;            // the slides' constant start
    uint32_t start_word;  // the rises' stored start height (0: a slide)
    float span;          // the slides' span
    int32_t own, next;
};
const TimedMove timed_moves[] = {
    {0x801E3678, 0, 4, 0x5190, 7.5f, -25.0f, 0, 20.0f, 3, 4},
    {0x801E37C0, 1, 4, 0x5198, 7.5f, 40.0f, 0, -20.0f, 2, 4},
    {0x801E3944, 2, 8, 0x51A0, 10.0f, 0.0f, 0x4DD0, 0.0f, 2, 3},
    {0x801E3AB4, 3, 8, 0x51A8, 10.0f, 0.0f, 0x4DE4, 0.0f, 2, 3},
};

TEST_F(Objects96, TimedMovesInterpolateThenStopTheirTimerWithoutAWrite) {
    const float start = 9.1f;  // (9.1 + 121) - 9.1 is not 121 in single precision
    ASSERT_NE((start + 121.0f) - start, 121.0f);
    for (const TimedMove& m : timed_moves) {
        mem.write_f64(at(m.divisor), 500'000.0);
        if (m.start_word != 0) mem.write_f32(at(m.start_word), start);
        world->set_clock_us(1'000'000);
        call(s60::start_event_timer_address, {3u, m.key});
        world->set_clock_us(1'000'000 + 2'500'000);
        const uint32_t r = EventCast::record(m.key);
        HandlerOutcome out = run_with_services(m.address, 24, 0x14, {{r + m.field, 4}});
        EXPECT_EQ(out.v0, m.own) << std::hex << m.address;
        const float s = 5.0f;
        const float c0 = m.start_word != 0 ? start : m.c0;
        const float span = m.start_word != 0 ? (c0 + 121.0f) - c0 : m.span;
        EXPECT_EQ(mem.f32(r + m.field), s / m.seconds * span + c0) << std::hex << m.address;
        if (m.start_word != 0) {
            EXPECT_NE(mem.f32(r + m.field), s / m.seconds * 121.0f + c0) << "the span is computed";
        }
        EXPECT_EQ(out.calls[0].address, s60::event_timer_reached_seconds_address);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{3u, m.key, bits(m.seconds)}));

        // Past the length: the timer stops and nothing is written.
        const std::vector<uint8_t> record = mem.bytes(r, 0x50);
        world->set_clock_us(1'000'000 + static_cast<uint64_t>(m.seconds * 1e6f) + 8);
        out = run_with_services(m.address, 24, 0x14);
        EXPECT_EQ(out.v0, m.next) << std::hex << m.address;
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                    s60::stop_event_timer_address}));
        EXPECT_EQ(world->timer_slot(3, m.key), 0u);
        EXPECT_EQ(mem.bytes(r, 0x50), record);
    }
}

// A move whose time has already run out on its first call writes nothing.
TEST_F(Objects96, AMoveWhoseTimeRanOutOnItsFirstCallOnlyStops) {
    for (const TimedMove& m : timed_moves) {
        world->set_clock_us(0);
        call(s60::start_event_timer_address, {3u, m.key});
        world->set_clock_us(20'000'000);
        const std::vector<uint8_t> record = mem.bytes(EventCast::record(m.key), 0x50);
        const HandlerOutcome out = run_with_services(m.address, 24, 0x14);
        EXPECT_EQ(out.v0, m.next) << std::hex << m.address;
        EXPECT_EQ(mem.bytes(EventCast::record(m.key), 0x50), record) << std::hex << m.address;
    }
}

}  // namespace
}  // namespace section96
