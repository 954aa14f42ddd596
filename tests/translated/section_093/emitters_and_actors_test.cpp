// Section 93's routines and hand-written handlers with the module's own
// numbers: the counted target of actor 21, the model blink every 22 calls,
// the second emitter's start and run, the clock at exactly 37.166667 s and
// the model object of task A.
#include <gtest/gtest.h>

#include <vector>

#include "section93_fixture.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section93 {
namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
using testbench::GuestRange;


class Routines93 : public Section93Test {
protected:
    std::vector<GuestRange> below(uint32_t frame) const { return with_service_frames_below({}, frame); }
    // A routine called directly, with its calls logged.
    void call_routine(uint32_t address) {
        world->clear_log();
        call(address);
    }
};

// The counter [+0x3190] is stored incremented on every call; 12 while the
// value read is below 75 (signed), 13 with actor 21's target 0 from 75 on.
TEST_F(Routines93, TheStepCountEndsActorTwentyOnesActionAtSeventyFive) {
    const struct {
        int32_t read;
        int32_t v0;
    } cases[] = {{0, 12}, {74, 12}, {75, 13}, {-1, 12}, {80, 13}};
    for (const auto& c : cases) {
        mem.write_u32(at(0x3190), static_cast<uint32_t>(c.read));
        const HandlerOutcome out = run_handler(0x801E3EEC, 24, with_service_frames_below({{at(0x3190), 4}}, 24));
        EXPECT_EQ(out.v0, c.v0) << c.read;
        EXPECT_EQ(mem.u32(at(0x3190)), static_cast<uint32_t>(c.read + 1)) << c.read;
        if (c.v0 == 13) {
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor21_set_target_address}) << c.read;
            EXPECT_EQ(out.calls[0].a0, 0u);
        } else {
            EXPECT_TRUE(out.calls.empty()) << c.read;
        }
    }
    // From 0: counts 0..74 give 12, the 76th call (reading 75) 13.
    mem.write_u32(at(0x3190), 0);
    int calls = 0;
    int32_t v0 = 12;
    while (v0 == 12 && calls < 100) {
        v0 = run_handler(0x801E3EEC, 24, with_service_frames_below({{at(0x3190), 4}}, 24)).v0;
        ++calls;
    }
    EXPECT_EQ(calls, 76);
    EXPECT_EQ(calls_of(s60::event_actor21_set_target_address).size(), 1u);
}

// blink_task_model from a counter of 0: 21 calls only count, the 22nd resets
// the counter and writes one entry of bank 1090 into event object 0's model
// address (its record's word +0x40), under routine task B: from phase 0
// entry 1 (phase 1); from phase 1 entry 0 (phase 0); from phase 2 entry 1
// (phase 3).
TEST_F(Routines93, TheModelSwitchesOnceEveryTwentyTwoCalls) {
    constexpr uint32_t array = 0x80650000, object = 0x80650100, record = 0x80650200, task_b = 0x80658000;
    mem.write_u32(g::track3_objects_word, array);
    mem.write_u32(g::track3_task_word, task_b);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x30, record);
    const struct {
        uint32_t phase, phase_after, entry;
    } cases[] = {{0, 1, 1}, {1, 0, 0}, {2, 3, 1}};
    for (const auto& c : cases) {
        mem.write_u32(at(0x312C), 0);
        mem.write_u32(at(0x3130), c.phase);
        for (int i = 1; i <= 21; ++i) {
            call_routine(0x801E34D4);
            EXPECT_TRUE(world->calls().empty()) << i;
            EXPECT_EQ(mem.u32(at(0x312C)), static_cast<uint32_t>(i));
        }
        EXPECT_EQ(mem.u32(at(0x3130)), c.phase);
        call_routine(0x801E34D4);
        ASSERT_EQ(world->call_addresses(), std::vector<uint32_t>{s11::resolve_bank_entry_address_address}) << c.phase;
        const auto& r = world->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{r.a0, r.a1, r.a2, r.a3}), (std::vector<uint32_t>{task_b, record + 0x40, 1090, c.entry}));
        EXPECT_EQ(mem.u32(at(0x312C)), 0u);
        EXPECT_EQ(mem.u32(at(0x3130)), c.phase_after);
    }
}

// The emitter start: the position (47.5, 16.0, 44.0) and the triple (48.5,
// 16.5, 44.0) stored by start_periodic_effect_b, its counter 0 and switch 1,
// then set_periodic_effect_b_enabled(1); 2. Its run: the second emitter's
// step and 3 until 52.833335 s, then the switch 0 and 4.
TEST_F(Routines93, TheSecondEmitterStartsRunsAndStops) {
    mem.write_u32(at(0x3164), 77);
    mem.write_u32(at(0x3168), 0);
    HandlerOutcome out = run_handler(0x801E38B0, 32, with_service_frames_below({{at(0x3660), 12}, {at(0x3670), 12}, {at(0x3164), 8}}, 32), 0x1C);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{set_periodic_effect_b_enabled});
    EXPECT_EQ(out.calls[0].a0, 1u);
    const float expected[6] = {47.5f, 16.0f, 44.0f, 48.5f, 16.5f, 44.0f};
    const uint32_t words[6] = {0x3660, 0x3664, 0x3668, 0x3670, 0x3674, 0x3678};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(at(words[i])), expected[i]) << i;
    EXPECT_EQ(mem.u32(at(0x3164)), 0u);
    EXPECT_EQ(mem.u32(at(0x3168)), 1u);
    world->set_clock_us(52'833'334);
    out = run_handler(0x801E3938, 24, below(24));
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, tick_periodic_effect_b}));
    world->set_clock_us(52'833'335);
    out = run_handler(0x801E3938, 24, below(24));
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, set_periodic_effect_b_enabled}));
    EXPECT_EQ(out.calls[1].a0, 0u);
}

// 0x801E46AC: 30 one microsecond short of 37.166667 s, 31 at exactly that time.
TEST_F(Routines93, TheClockHandlerTakesItsTimeExactly) {
    for (const auto& [clock, v0] : {std::pair{uint64_t{37'166'666}, 30}, std::pair{uint64_t{37'166'667}, 31}}) {
        world->set_clock_us(clock);
        const HandlerOutcome out = run_handler(0x801E46AC, 24, below(24));
        EXPECT_EQ(out.v0, v0) << clock;
        EXPECT_EQ(out.calls[0].a1, 37'166'667u);
    }
}

// Task A's model object from section 285's descriptor 0x8038D88C with entry
// 0 of bank 161; its record (+0x30) at (0.0, [+0x3608], [+0x360C]), scale
// 1.0, angle 0. 2.
TEST_F(Routines93, TheModelObjectIsCreatedUnderTaskAAndPlaced) {
    constexpr uint32_t task_a = 0x80660000, array = 0x80660100, object = 0x80660200, record = 0x80660300;
    mem.write_u32(g::track2_task_word, task_a);
    mem.write_u32(g::track2_task_word + 4, array);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x30, record);
    mem.write_u32(object + 0x2C, 0x80660400);
    for (uint32_t o = 0; o < 0x34; o += 4) mem.write_u32(record + o, 0xABABABAB);
    std::vector<GuestRange> allowed = below(24);
    allowed.insert(allowed.end(), {{record + 4, 12}, {record + 0x12, 2}, {record + 0x18, 12}});
    const HandlerOutcome out = run_handler(0x801E31B8, 24, allowed);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                 s11::set_indexed_object_bank_entry_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{task_a, 0x8038D88C}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{task_a, 0, 161, 0}));
    EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
              (std::vector<float>{0.0f, float_at(0x3608), float_at(0x360C)}));
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(record + o), 1.0f) << o;
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
}

}  // namespace
}  // namespace section93
