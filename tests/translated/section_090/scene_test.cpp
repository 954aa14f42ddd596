// Section 90's camera opening, light machine, scene objects and ramps with
// the module's own numbers: the global float and pose of the first state,
// the seven light states against the clock and track 0's first machine, the
// created object, the bank and buffer loads, the hides of object 3, the
// blink of object 4 and the two ramps of object 5 on timer (3, 5).
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <vector>

#include "section90_fixture.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/track_gated_actions.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section90 {
namespace {

namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// The event objects of routine task B: the array at 0x80650000, object k at
// 0x80650100 + 0x100k with its record (+0x30) 0x80 further; task B 0x80658000.
constexpr uint32_t b_array = 0x80650000, task_b = 0x80658000;
constexpr uint32_t b_object(uint32_t k) { return 0x80650100 + 0x100 * k; }
constexpr uint32_t b_record(uint32_t k) { return b_object(k) + 0x80; }

class Scene90 : public Section90Test {
protected:
    void SetUp() override {
        Section90Test::SetUp();
        world->record(11, s11::resolve_bank_entry_address_address);
        mem.write_u32(g::track3_objects_word, b_array);
        mem.write_u32(g::track3_task_word, task_b);
        for (uint32_t k = 0; k < 6; ++k) {
            mem.write_u32(b_array + 4 * k, b_object(k));
            mem.write_u32(b_object(k) + 0x30, b_record(k));
        }
    }
    std::vector<GuestRange> below(uint32_t frame) const { return with_service_frames_below({}, frame); }
    // The frames below and the keyed timers' slots, which stopping a timer writes.
    std::vector<GuestRange> timer_writes() const {
        namespace w = testbench::event_world;
        return with_service_frames_below({{w::timer_slots, w::timer_slot_count * w::timer_slot_size}, {w::timer_count, 4}}, 24);
    }
    size_t lights_rewritten() const { return calls_of(s90_apply_lights).size(); }
    void start_ramp_timer(uint64_t now) {
        world->set_clock_us(now);
        call(s60::start_event_timer_address, {3u, 5u});
    }
    // One ramp call `elapsed` microseconds after the timer's start: v0, then
    // object 5's x = X + t * 0, y = Y + DY * t, z = Z + t * 16.5 and alpha;
    // gives the timer tests' third arguments.
    struct RampStart {
        uint32_t x, dy, y, z;
    };
    std::vector<uint32_t> expect_ramp_step(uint32_t address, int32_t v0, const RampStart& r, uint64_t elapsed, float t,
                                           uint8_t alpha, uint64_t start_us = 1'000'000) {
        start_ramp_timer(start_us);
        world->advance_clock_us(elapsed);
        const uint32_t record = b_record(5);
        std::vector<GuestRange> allowed = below(24);
        allowed.insert(allowed.end(), {{record + 4, 12}, {record + 0x4B, 1}});
        const HandlerOutcome out = run_handler(address, 24, allowed);
        EXPECT_EQ(out.v0, v0) << elapsed;
        EXPECT_EQ(mem.f32(record + 4), float_at(r.x)) << elapsed;
        EXPECT_EQ(mem.f32(record + 8), mem.f32(at(r.y)) + mem.f32(at(r.dy)) * t) << elapsed;
        EXPECT_EQ(mem.f32(record + 0xC), mem.f32(at(r.z)) + t * 16.5f) << elapsed;
        EXPECT_EQ(mem.u8(record + 0x4B), alpha) << elapsed;
        std::vector<uint32_t> thresholds;
        for (const auto& c : calls_of(s60::event_timer_reached_seconds_address)) {
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1}), (std::vector<uint32_t>{3, 5}));
            thresholds.push_back(c.a2);
        }
        return thresholds;
    }
    // The call that finds the end: v0, the timer stopped, nothing written.
    void expect_ramp_end(uint32_t address, int32_t v0, uint64_t elapsed) {
        start_ramp_timer(1'000'000);
        world->advance_clock_us(elapsed);
        const uint32_t record = b_record(5);
        mem.write_u8(record + 0x4B, 0x33);
        mem.write_f32(record + 8, -1.0f);
        const HandlerOutcome out = run_handler(address, 24, timer_writes());
        EXPECT_EQ(out.v0, v0);
        EXPECT_EQ(mem.u8(record + 0x4B), 0x33u);
        EXPECT_EQ(mem.f32(record + 8), -1.0f);
        EXPECT_EQ(world->timer_slot(3, 5), 0u) << "the timer is stopped";
    }
};

// Its first call (event time 0 is always reached): the global float 5.0,
// then scalar [+0x6CF0], eye ([+0x6CF4], 8.5, 504.7), target ([+0x6CF8],
// [+0x6CFC], 502.6), sound 111, and 1.
TEST_F(Scene90, TheOpeningSetsTheGlobalFloatAndAtItsFirstCallTheWholePose) {
    world->set_clock_us(0);
    const HandlerOutcome out = run_handler(0x801E1BE0, eo::gated_actions_frame_size, below(32), eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address,
                                     s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address, s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[0].f12, 5.0f);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(out.calls[2].f12, float_at(0x6CF0));
    EXPECT_EQ((std::vector<float>{out.calls[3].f12, out.calls[3].f14}), (std::vector<float>{float_at(0x6CF4), 8.5f}));
    EXPECT_EQ(out.calls[3].a2, bits(504.7f));
    EXPECT_EQ((std::vector<float>{out.calls[4].f12, out.calls[4].f14}), (std::vector<float>{float_at(0x6CF8), float_at(0x6CFC)}));
    EXPECT_EQ(out.calls[4].a2, bits(502.6f));
    EXPECT_EQ(out.calls[5].a0, 111u);
    // Every later call sets the float again.
    world->set_clock_us(40'000'000);
    const HandlerOutcome again = run_handler(0x801E1BE0, eo::gated_actions_frame_size, below(32), eo::gated_actions_frame_ra);
    EXPECT_EQ(again.v0, 1);
    EXPECT_EQ(again.calls[0].address, s285::set_shot_global_float_address);
}

// The light states in one table: the event time, track 0's first machine
// state, the state returned, the light words written and whether the light
// set is rewritten in the call.
TEST_F(Scene90, TheLightStatesSwitchTheirWordOrRewriteTheLightsAndStay) {
    constexpr uint32_t mode = 0x6834, sweep = 0x6838, sweep_x = 0x683C, blink = 0x6840, phase = 0x6844, counter = 0x6848;
    const struct {
        uint32_t address;
        uint64_t clock;
        int32_t track0;
        int32_t v0;
        std::map<uint32_t, uint32_t> written;
        bool rewrites;
    } cases[] = {
        {0x801E398C, 0, 0, 2, {{mode, 1}, {sweep, 0}, {sweep_x, 16}, {blink, 0}, {phase, 0}, {counter, 0}}, false},
        {0x801E39D4, 28'099'997, 0, 2, {}, true},
        {0x801E39D4, 28'099'998, 0, 3, {{sweep, 1}}, false},
        {0x801E3A28, 33'599'997, 18, 3, {}, true},
        {0x801E3A28, 33'599'998, 18, 3, {{blink, 1}}, true},
        {0x801E3A28, 33'599'998, 19, 4, {{blink, 1}, {mode, 0}}, false},
        {0x801E3A28, 33'599'997, 19, 4, {{mode, 0}}, false},
        {0x801E3A28, 40'000'000, -1, 3, {{blink, 1}}, true},  // signed: a negative state waits
        {0x801E3A98, 0, 21, 4, {}, true},
        {0x801E3A98, 0, 22, 5, {{mode, 1}}, false},
        {0x801E3AEC, 0, 22, 5, {}, true},
        {0x801E3AEC, 0, 23, 6, {{mode, 0}}, false},
        {0x801E3B3C, 0, 24, 6, {}, true},
        {0x801E3B3C, 0, 25, 7, {{mode, 1}}, false},
        {0x801E3B90, 0, 25, 7, {}, true},
        {0x801E3B90, 0, 26, 8, {{mode, 0}}, false},
        {0x801E3C2C, 0, 0, 9, {{mode, 1}}, true},
    };
    for (const auto& c : cases) {
        for (uint32_t w = mode; w <= counter; w += 4) mem.write_u32(at(w), 0x77);
        world->set_clock_us(c.clock);
        world->set_state(0, 0, c.track0);
        std::vector<GuestRange> allowed = below(32);
        allowed.push_back({at(mode), 0x18});
        // The gated action lists open 32 bytes (ra +0x1C), the others 24 (ra +0x14).
        const bool gated = c.address == 0x801E398C || c.address == 0x801E39D4 || c.address == 0x801E3C2C;
        const HandlerOutcome out = run_handler(c.address, gated ? 32 : 24, allowed, gated ? 0x1C : 0x14);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << std::dec << " at " << c.clock << " state " << c.track0;
        EXPECT_EQ(lights_rewritten(), c.rewrites ? 1u : 0u) << std::hex << c.address << std::dec << " state " << c.track0;
        for (uint32_t w = mode; w <= counter; w += 4) {
            const auto it = c.written.find(w);
            EXPECT_EQ(mem.u32(at(w)), it == c.written.end() ? 0x77u : it->second)
                << std::hex << c.address << " word +" << w << std::dec << " state " << c.track0;
        }
    }
}

// Object 4 before 33.599998 s: 1, untouched. Shown from then on; the calls
// that find the counter at 0, 1, 2 raise it, the one that finds 3 flips the
// phase with colour and bank-1089 entry (phase 1: 205, 218, 223, entry 1;
// phase 0: 209, 228, 235, entry 0) and resets the counter. From 36.599998 s
// hidden, 2, the earlier time not asked.
TEST_F(Scene90, ObjectFourBlinksOnEveryFourthCallAndHidesAtTheEnd) {
    const uint32_t object = b_object(4), record = b_record(4);
    mem.write_u32(at(0x69A0), 0);
    mem.write_u32(at(0x69A4), 0);
    mem.write_u8(object + 0x22, 7);
    const std::vector<GuestRange> allowed = [&] {
        std::vector<GuestRange> a = below(24);
        a.insert(a.end(), {{at(0x69A0), 8}, {object + 0x22, 1}, {record + 0x48, 3}});
        return a;
    }();
    world->set_clock_us(33'599'997);
    HandlerOutcome out = run_handler(0x801E4B14, 24, allowed);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(mem.u8(object + 0x22), 7u);
    EXPECT_EQ(mem.u32(at(0x69A4)), 0u);
    world->set_clock_us(33'599'998);
    const struct {
        uint32_t counter_after, phase_after;
        bool flips;
        uint8_t colour[3];
        uint32_t entry;
    } calls[] = {{1, 0, false, {}, 0}, {2, 0, false, {}, 0}, {3, 0, false, {}, 0}, {0, 1, true, {205, 218, 223}, 1},
                 {1, 1, false, {}, 0}, {2, 1, false, {}, 0}, {3, 1, false, {}, 0}, {0, 0, true, {209, 228, 235}, 0}};
    for (size_t i = 0; i < std::size(calls); ++i) {
        const auto& c = calls[i];
        mem.write_u8(object + 0x22, 0);
        out = run_handler(0x801E4B14, 24, allowed);
        EXPECT_EQ(out.v0, 1) << i;
        EXPECT_EQ(mem.u8(object + 0x22), 1u) << i;
        EXPECT_EQ(mem.u32(at(0x69A4)), c.counter_after) << i;
        EXPECT_EQ(mem.u32(at(0x69A0)), c.phase_after) << i;
        const auto resolves = calls_of(s11::resolve_bank_entry_address_address);
        ASSERT_EQ(resolves.size(), c.flips ? 1u : 0u) << i;
        if (!c.flips) continue;
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(record + 0x48), mem.u8(record + 0x49), mem.u8(record + 0x4A)}),
                  (std::vector<uint32_t>{c.colour[0], c.colour[1], c.colour[2]}))
            << i;
        EXPECT_EQ((std::vector<uint32_t>{resolves[0].a0, resolves[0].a1, resolves[0].a2, resolves[0].a3}),
                  (std::vector<uint32_t>{task_b, record + 0x40, 1089, c.entry}))
            << i;
    }
    world->set_clock_us(36'599'998);
    out = run_handler(0x801E4B14, 24, allowed);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u8(object + 0x22), 0u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 36'599'998u);
}

// Object 3's hides at 36.599998, 49.133331 and 52.366664 s: before the time
// B and the byte kept; at it the visible byte 0 and A. Object 3's record
// word +0x30 is 0: only the object's own byte counts.
TEST_F(Scene90, ObjectThreeIsHiddenAtEachOfItsTimes) {
    const struct {
        uint32_t address, time;
        int32_t a, b;
    } cases[] = {{0x801E48A0, 36'599'998, 2, 1}, {0x801E49E0, 49'133'331, 6, 5}, {0x801E4A30, 52'366'664, 7, 6}};
    mem.write_u32(b_object(3) + 0x30, 0);
    for (const auto& c : cases) {
        mem.write_u8(b_object(3) + 0x22, 1);
        world->set_clock_us(c.time - 1);
        HandlerOutcome out = run_handler(c.address, 24, below(24));
        EXPECT_EQ(out.v0, c.b) << std::hex << c.address;
        EXPECT_EQ(mem.u8(b_object(3) + 0x22), 1u);
        world->set_clock_us(c.time);
        std::vector<GuestRange> allowed = below(24);
        allowed.push_back({b_object(3) + 0x22, 1});
        out = run_handler(c.address, 24, allowed);
        EXPECT_EQ(out.v0, c.a) << std::hex << c.address;
        EXPECT_EQ(mem.u8(b_object(3) + 0x22), 0u) << std::hex << c.address;
        EXPECT_EQ(out.calls[0].a1, c.time);
    }
}

// The ramps' stores: x = X + t * 0, y = Y + DY * t, z = Z + t * 16.5, the
// alpha truncated toward zero with a negative value giving 0xFF, its low byte.
struct RampCase {
    uint64_t elapsed;
    float t;
    uint8_t alpha;
};

// The first ramp over 4.5 s with the divisor 5e5 (a sentinel of the module's
// double): t = elapsed / 5e5 / 4.5; alpha 255 - 255t. At 4.5 s the timer is
// stopped, nothing written, 3.
TEST_F(Scene90, TheFirstRampMovesAndFadesObjectFiveAndStopsAtItsEnd) {
    mem.write_f64(at(0x70D8), 5.0e5);
    const RampCase cases[] = {{1'125'000, 0.5f, 127}, {3'375'000, 1.5f, 0xFF}, {0, 0.0f, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(expect_ramp_step(0x801E4D5C, 2, {0x70E0, 0x70E4, 0x70E8, 0x70EC}, c.elapsed, c.t, c.alpha),
                  std::vector<uint32_t>{bits(4.5f)});
    expect_ramp_end(0x801E4D5C, 3, 4'500'000);
}

// The second ramp with the divisor 2.5e5 and a length [+0x70F8] of 4.0:
// t = elapsed / 1e6. Alpha 510t until the timer reaches 2.2500019 s
// (0x40100008), then 510 - 510t, whatever the length: at 2.2 s, past half
// of 4.0 s, it still fades in. The low byte of 510t: 510 gives 0xFE. The
// end at 4.5000038 s (0x40900008).
TEST_F(Scene90, TheSecondRampSwitchesAtTwoPointTwoFiveSecondsNotAtHalfItsLength) {
    mem.write_f64(at(0x70F0), 2.5e5);
    mem.write_f32(at(0x70F8), 4.0f);
    const RampCase cases[] = {{1'000'000, 1.0f, 0xFE},
                              {2'200'000, 2.2f, static_cast<uint8_t>(static_cast<int32_t>(2.2f * 510.0f) & 0xFF)},
                              {2'250'000, 2.25f, static_cast<uint8_t>(1147)},
                              {2'250'008, 2.250008f, 0xFF},
                              {500'000, 0.5f, 255}};
    for (const auto& c : cases)
        EXPECT_EQ(expect_ramp_step(0x801E4F4C, 4, {0x70FC, 0x7100, 0x7104, 0x7108}, c.elapsed, c.t, c.alpha),
                  (std::vector<uint32_t>{0x40900008, 0x40100008}));
    expect_ramp_end(0x801E4F4C, 5, 4'500'008);
}

// Both ramps round the seconds to a float before the single-precision
// divide: 29 us over the divisor 5e5 is 5.8e-5 s, (f32) 5.8e-5 / 4.5f has
// the bits 0x37583D5C, one ulp above the double quotient rounded once
// (0x37583D5B). With a start of 0 and a change of 1.0 over the ramp, y is
// t itself; z is t * 16.5; the alphas truncate 254.99671 and 0.0065733.
// The console clock counts at 46.875 MHz and the timer gives whole counts
// in microseconds (64 / 3000 each): started 3 us past the second, the 29 us
// are 1360 counts, which read back as 29 us (from the second itself, 1359
// counts, 28 us).
TEST_F(Scene90, BothRampsRoundTheSecondsToAFloatBeforeTheSingleDivide) {
    constexpr float t = std::bit_cast<float>(0x37583D5Cu);
    mem.write_f64(at(0x70D8), 5.0e5);
    mem.write_f64(at(0x70F0), 5.0e5);
    mem.write_f32(at(0x70F8), 4.5f);
    for (const uint32_t offset : {0x70E4u, 0x7100u}) mem.write_f32(at(offset), 1.0f);
    for (const uint32_t offset : {0x70E8u, 0x70ECu, 0x7104u, 0x7108u}) mem.write_f32(at(offset), 0.0f);
    expect_ramp_step(0x801E4D5C, 2, {0x70E0, 0x70E4, 0x70E8, 0x70EC}, 29, t, 254, 1'000'003);
    EXPECT_EQ(std::bit_cast<uint32_t>(mem.f32(b_record(5) + 8)), 0x37583D5Cu);
    expect_ramp_step(0x801E4F4C, 4, {0x70FC, 0x7100, 0x7104, 0x7108}, 29, t, 0, 1'000'003);
    EXPECT_EQ(std::bit_cast<uint32_t>(mem.f32(b_record(5) + 8)), 0x37583D5Cu);
}

// Routine task A's object: the module's descriptor words copied to the
// frame for create_object, collect, entry 0 of bank 1086, then the record:
// the origin, scale [+0x70A4] on all three axes, yaw 0, word +0x30 =
// 0x8017AE98; 2.
TEST_F(Scene90, TheObjectBuilderCreatesTaskAsObjectAndSetsItsRecord) {
    constexpr uint32_t task_a = 0x80660000, array = 0x80660100, object = 0x80660200, record = 0x80660300;
    mem.write_u32(g::track2_task_word, task_a);
    mem.write_u32(g::track2_task_word + 4, array);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x2C, record);
    for (uint32_t o = 0; o < 0x34; o += 4) mem.write_u32(record + o, 0xABABABAB);
    std::vector<GuestRange> allowed = below(40);
    allowed.insert(allowed.end(), {{record + 4, 12}, {record + 0x12, 2}, {record + 0x18, 12}, {record + 0x30, 4}});
    const HandlerOutcome out = run_handler(0x801E3CA4, 40, allowed);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                 s11::set_indexed_object_bank_entry_address}));
    EXPECT_EQ(out.calls[0].a0, task_a);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u32(out.calls[0].a1 + 4 * i), 0x5A006880u + 4 * i) << i;
    EXPECT_EQ(out.calls[1].a0, task_a);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{task_a, 0, 1086, 0}));
    for (uint32_t o : {4u, 8u, 0xCu}) EXPECT_EQ(mem.f32(record + o), 0.0f) << o;
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(record + o), float_at(0x70A4)) << o;
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ(mem.u32(record + 0x30), 0x8017AE98u);
}

// Banks 601, 605, 1087, 164, 167, 55 and 56 into the records 0 to 6, each
// counted; then bank 1089 into a buffer of 4096 bytes and bank 1088 into one
// of 2048, each counted only when it loaded. 1 either way.
TEST_F(Scene90, TheBankLoadsFillSevenRecordsAndTwoBuffers) {
    const uint32_t banks[7][2] = {{601, 0x8038DD90}, {605, 0x8038DDA8}, {1087, 0x8038DDC0}, {164, 0x8038DDD8},
                                  {167, 0x8038DDF0}, {55, 0x8038DE08},   {56, 0x8038DE20}};
    for (const int32_t loaded : {1, 0}) {
        world->set_answer(s60::load_bank_resource_into_buffer_address, loaded);
        mem.write_u32(0x8038DF74, 0);
        mem.write_u32(0x8038DF80, 0);
        const HandlerOutcome out = run_handler(0x801E3E00, 24, {{0x8038DF74, 4}, {0x8038DF80, 4}});
        EXPECT_EQ(out.v0, 1);
        std::vector<uint32_t> expected;
        for (int i = 0; i < 7; ++i) expected.insert(expected.end(), {s60::load_bank_resources_address, s285::count_bank_record_address});
        for (int i = 0; i < 2; ++i) {
            expected.push_back(s60::load_bank_resource_into_buffer_address);
            if (loaded) expected.push_back(s285::next_effect_slot_ok_address);
        }
        ASSERT_EQ(call_addresses(out.calls), expected) << loaded;
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2 * i].a0, out.calls[2 * i].a1}),
                      (std::vector<uint32_t>{banks[i][0], banks[i][1]}));
        }
        const auto buffers = calls_of(s60::load_bank_resource_into_buffer_address);
        EXPECT_EQ((std::vector<uint32_t>{buffers[0].a0, buffers[0].a1, buffers[1].a0, buffers[1].a1}),
                  (std::vector<uint32_t>{1089, 0x8038DF70, 1088, 0x8038DF7C}));
        EXPECT_EQ(mem.u32(0x8038DF74), 4096u);
        EXPECT_EQ(mem.u32(0x8038DF80), 2048u);
    }
}

// The first shot, 0.0 to 2.5 s, eye from (-17.8 = 0xC18E6666, 37.0,
// [+0x6D2C]): running, 4 and nothing but the shot; at its end the scalar,
// eye and target, the restart, actor 1's object at ([+0x6D4C], [+0x6D50],
// [+0x6D54]) yaw 0, then its motion (0, 0x03480054, 0, 1, 1.0), 5.
TEST_F(Scene90, TheFirstShotEndsWithTheCameraTheRestartAndActorOnesPlaceAndMotion) {
    constexpr uint32_t root = 0x80670000, task = 0x80670100, object = 0x80670200, record = 0x80670300;
    mem.write_u32(g::actor_layer_task, root);
    mem.write_u32(root + 8, task);
    mem.write_u32(task + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    mem.write_u16(record + 0x12, 0x1234);
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    HandlerOutcome out = run_handler(0x801E1DEC, 64, below(64), 0x3C);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
    EXPECT_EQ((std::vector<float>{out.calls[0].f12, out.calls[0].f14}), (std::vector<float>{0.0f, 2.5f}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a2, out.calls[0].a3}), (std::vector<uint32_t>{0xC18E6666, bits(37.0f)}));
    const std::vector<uint32_t> stack = {bits(float_at(0x6D2C)), bits(float_at(0x6D30)), bits(37.0f), bits(float_at(0x6D34)),
                                         bits(2.0f), bits(float_at(0x6D28)), bits(0.5f), bits(2.0f), bits(float_at(0x6D28)),
                                         bits(0.5f)};
    for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), stack[static_cast<size_t>(w)]) << w;
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    std::vector<GuestRange> allowed = below(64);
    allowed.insert(allowed.end(), {{record + 4, 12}, {record + 0x12, 2}});
    out = run_handler(0x801E1DEC, 64, allowed, 0x3C);
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::interpolate_camera_shot_address, s285::set_camera_scalar_address,
                                     s285::set_camera_eye_address, s285::set_camera_target_address,
                                     s285::start_shot_timer_address, s60::post_actor_motion_address}));
    EXPECT_EQ(out.calls[1].f12, float_at(0x6D38));
    EXPECT_EQ(out.calls[2].a2, bits(-69.8f));
    EXPECT_EQ((std::vector<float>{out.calls[3].f12, out.calls[3].f14}), (std::vector<float>{float_at(0x6D44), float_at(0x6D48)}));
    EXPECT_EQ(out.calls[3].a2, bits(0.0f));
    EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
              (std::vector<float>{float_at(0x6D4C), float_at(0x6D50), float_at(0x6D54)}));
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[5].a0, out.calls[5].a1, out.calls[5].a2, out.calls[5].a3}),
              (std::vector<uint32_t>{0, 0x03480054, 0, 1}));
    EXPECT_EQ(stack_word(5, 0), bits(1.0f));
}

}  // namespace
}  // namespace section90
