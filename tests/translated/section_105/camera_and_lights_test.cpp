// Section 105's camera opening and resynchronising clock waits, the light
// set and sweep, and the track-2 object, with the values of their tables.
#include <gtest/gtest.h>

#include <vector>

#include "section105_runs.h"
#include "testbench/event_setup_checks.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section105 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;

constexpr uint32_t light_block = testbench::event_light_block;
constexpr uint32_t light_count = 0x801DAB20;
// Holds the x that the next sweep call will store, not the one last stored: after a call has
// stored 16 it reads 20.
constexpr uint32_t sweep_word = 0x801E821C;

class CameraAndLights : public Section105Run {};

// State 0 sets the shot float on every call, before the clock test; on the
// passing call sound 131 comes before the second shot-timer start.
TEST_F(CameraAndLights, OpeningSetsTheShotFloatEveryCallThenSoundAndTimer) {
    world->record(285, s285::set_shot_global_float_address);
    world->record(285, s285::start_shot_timer_b_address);
    world->stand_in_for(60, s60::event_clock_reached_us_address, [](uint8_t*, zephr_context* c) { c->r2 = 0; });
    HandlerOutcome out = run_at(0x801E1BE0, 32, 0x1C);
    EXPECT_EQ(out.v0, 0);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address}));
    EXPECT_EQ(out.calls[0].f12, 5.0f);
    world->stand_in_for(60, s60::event_clock_reached_us_address, [](uint8_t*, zephr_context* c) { c->r2 = 1; });
    out = run_at(0x801E1BE0, 32, 0x1C);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address,
                                     s285::play_event_sound_address, s285::start_shot_timer_b_address}));
    EXPECT_EQ(out.calls[0].f12, 5.0f);
    // The time asked for travels in a1, so this opening waits for 0 us.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(out.calls[2].a0, 131u);
}

// The five resyncs: one microsecond short keeps, at the time start_shot_timer.
TEST_F(CameraAndLights, ResyncWaitsStartTheShotTimerAtTheirTimes) {
    world->record(285, s285::start_shot_timer_address);
    const struct {
        uint32_t address, us;
        int32_t own;
    } cases[] = {{0x801E2260, 14'666'666, 8},
                 {0x801E2388, 18'466'667, 10},
                 {0x801E2588, 21'933'334, 13},
                 {0x801E2964, 30'966'667, 18},
                 {0x801E2C5C, 36'966'667, 22}};
    // The first case holds state 8 at 14,666,665 us and gives 9 at 14,666,666 us, so the
    // comparison includes the time itself.
    for (const auto& c : cases) {
        world->set_clock_us(c.us - 1);
        HandlerOutcome out = run_small(c.address);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, c.us);
        world->set_clock_us(c.us);
        out = run_small(c.address);
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
    }
}

TEST_F(CameraAndLights, LightSetUpInstallsThreeLightsTheAmbientAndTheSweepStart) {
    // Cleared first, so that the 16 found afterwards can only come from the handler.
    mem.write_u32(sweep_word, 0);
    const HandlerOutcome out = run_at(0x801E2E1C, 32, 0x1C, {{light_block, 0x60}, {light_count, 4}, {sweep_word, 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(light_count), 3u);
    // A direction component of 0 is stored as 1.
    const testbench::ExpectedLight lights[3] = {
        {255, 0, 0, 1, 1, -100}, {248, 29, 8, 57, -33, 72}, {190, 117, 10, -126, -55, -94}};
    testbench::expect_event_lights(mem, lights, 8, 8, 3);
    EXPECT_EQ(mem.u32(sweep_word), 16u);
}

// State 2 sweeps on every frame: light 0's x runs 16, 20, ..., 108 over 24 frames and then 16 again.
TEST_F(CameraAndLights, LightSweepRunsFromSixteenToOneHundredAndEightAndStartsAgain) {
    mem.write_u32(sweep_word, 16);
    std::vector<int> seen;
    // The values from 16 to 108 in steps of 4 make (108 - 16) / 4 + 1 = 24 calls; the twenty-fifth
    // shows the restart.
    for (int call = 0; call < 25; ++call) {
        const HandlerOutcome out = run_small(0x801E2ED8, {{light_block, 0x60}, {sweep_word, 4}});
        EXPECT_EQ(out.v0, 2);
        // Direction components are signed bytes, as the -100 of the set-up shows; the largest
        // sweep value, 108, still fits below 127.
        seen.push_back(static_cast<int8_t>(mem.u8(light_block + 8 + 8)));
        EXPECT_EQ(mem.u8(light_block + 8 + 9), 1u);
        EXPECT_EQ(mem.u8(light_block + 8 + 10), 1u);
        if (call == 0) {
            EXPECT_EQ(mem.u32(sweep_word), 20u);
        }
        // The call that stores 108 also puts the word back to 16, so 112 is never stored as a
        // direction.
        if (call == 23) {
            EXPECT_EQ(mem.u32(sweep_word), 16u);
        }
    }
    std::vector<int> expected;
    for (int x = 16; x <= 108; x += 4) expected.push_back(x);
    expected.push_back(16);
    EXPECT_EQ(expected.size(), 25u);
    EXPECT_EQ(seen, expected);
}

// Lays out what the handler follows: the global array word leads to the array, its word 0 to the
// object, and the object's +0x2C and +0x30 to two separate records. Both records must be distinct,
// or a write through the wrong pointer would go unnoticed.
class Track2Object : public Section105Run {
protected:
    static constexpr uint32_t task = 0x80512340, array = 0x80512400, object = 0x80512500;
    static constexpr uint32_t kind = 0x80512600, other = 0x80512700;  // the records at +0x2C and +0x30
    void SetUp() override {
        Section105Run::SetUp();
        mem.write_u32(g::track2_task_word, task);
        mem.write_u32(g::track2_objects_word, array);
        mem.write_u32(array, object);
        mem.write_u32(object + 0x2C, kind);
        mem.write_u32(object + 0x30, other);
        // The filler 0xCD is neither 0 nor part of 1.0f, so a field the handler leaves out cannot
        // pass as written.
        for (uint32_t i = 0; i < 0x50; ++i) {
            mem.write_u8(kind + i, 0xCD);
            mem.write_u8(other + i, 0xCD);
        }
        world->record(6, s6::create_object_address);
        // One collected object is the default answer; the test of the empty case changes it to 0.
        world->record(6, s6::collect_task_objects_address, 1);
        load_section(11);
        world->record(11, s11::set_indexed_object_bank_entry_address);
    }
};

TEST_F(Track2Object, ObjectOfBank1091AtTheOriginThroughItsKindRecordAtPlus2C) {
    // Only the kind record is listed as memory the handler may change.
    const HandlerOutcome out = run_small(0x801E2F34, {{kind, 0x50}});
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                s11::set_indexed_object_bank_entry_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{task, 0x8038D840}));
    EXPECT_EQ(out.calls[1].a0, task);
    // The second argument of arguments is the number of stack words read after the four register
    // words; 0 leaves just a0 to a3.
    EXPECT_EQ(arguments(2, 0), (std::vector<uint32_t>{task, 0, 1091, 0}));
    for (uint32_t f : {4u, 8u, 0xCu}) EXPECT_EQ(mem.f32(kind + f), 0.0f) << f;
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(kind + f), 1.0f) << f;
    EXPECT_EQ(mem.u16(kind + 0x12), 0u);
    EXPECT_EQ(mem.u32(kind + 0x30), 0x8017AE98u);
    EXPECT_EQ(mem.bytes(other, 0x50), std::vector<uint8_t>(0x50, 0xCD)) << "the record at +0x30 is not the kind record";
}

// No object collected (the pool was exhausted): array word 0 is another task's, left alone.
TEST_F(Track2Object, NothingCollectedWritesNothing) {
    world->set_answer(s6::collect_task_objects_address, 0);
    // The state still moves on to 2, so a failed creation does not hold up the sequence.
    EXPECT_EQ(run_small(0x801E2F34).v0, 2);
    // The array still leads to the object and its kind record here, so a handler that ignored the
    // count would overwrite the filler.
    EXPECT_EQ(mem.bytes(kind, 0x50), std::vector<uint8_t>(0x50, 0xCD));
}

}  // namespace
}  // namespace section105
