// Section 117's series of objects 7, 8 and 9 and the particle bursts: the
// appearances and fades (every row, and the module's own numbers), object 9's
// 150-frame animation over the counts that matter, series D's start gate
// with its reseed, and the three bursts with their arguments.
#include <bit>

#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {
namespace {

namespace rows = velquora::event_overlay::section_117;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using namespace testbench::event_family;
using testbench::GuestRange;
using testbench::ServiceCall;

class Series : public Section117Test {
protected:
    void SetUp() override {
        Section117Test::SetUp();
        build_event_records(0, 10);
        free_frame_counters(mem);
        mem.write_u32(event_frame_number, 1000);
    }
    void start_counter(uint32_t k) {
        mem.write_u32(event_frame_number, 1000);
        velquora::guest::call_guest(rdram(), &ctx, s60::start_event_frame_counter, 3u, k);
    }
    // Object k's record a pattern, its visible byte as given, no counter running; gives the record.
    uint32_t reset_object(uint32_t k, uint8_t visible) {
        for (uint32_t o = 0; o < 0x50; o += 4) mem.write_u32(object_record(k) + o, 0xA5A5A5A5);
        mem.write_u8(event_object(k) + 0x22, visible);
        free_frame_counters(mem);
        return object_record(k);
    }
    std::vector<GuestRange> shown(uint32_t k) const {
        std::vector<GuestRange> out{std::begin(frame_counter_records), std::end(frame_counter_records)};
        out.push_back({object_record(k), 0x50});
        out.push_back({event_object(k) + 0x22, 1});
        return out;
    }
};

// The appearances: (condition failing, condition holding) → object k at its
// place with alpha 255, shown, and counter (3, k) started at the frame.
TEST_F(Series, AppearancesShowTheirObjectAtItsPlaceOnceTheirConditionHolds) {
    const struct {
        uint32_t address;
        bool clock;
        uint64_t time_us;
        uint32_t track;
        int32_t threshold;
        uint32_t k;
        float position[3];
        uint32_t yaw;
        bool scales;
        int32_t own;
    } cases[] = {
        {0x801E4EE0, false, 0, 0, 17, 7, {float_at(0xC12C), 10.5f, float_at(0xC130)}, 6999, false, 5},
        {0x801E5178, true, 1'149'999, 0, 0, 7, {float_at(0xC134), float_at(0xC138), float_at(0xC13C)}, 2168, false, 15},
        {0x801E5450, false, 0, 0, 17, 8, {float_at(0xC140), 10.5f, float_at(0xC144)}, 6999, true, 5},
        {0x801E56CC, false, 0, 4, 30, 8, {float_at(0xC148), float_at(0xC14C), -78.5f}, 7161, true, 7},
        {0x801E59C8, true, 1'149'999, 0, 0, 8, {float_at(0xC150), float_at(0xC154), float_at(0xC158)}, 2168, true, 17},
    };
    ASSERT_EQ(std::size(rows::object_appearance), std::size(cases));
    for (const auto& c : cases) {
        const uint32_t record = reset_object(c.k, 0);
        // Failing: a microsecond short, or the track one state short (another machine at it).
        world->set_clock_us(c.clock ? c.time_us - 1 : 0);
        world->set_state(c.track, 0, c.threshold - 1);
        world->set_state(c.track, 1, c.threshold);
        HandlerOutcome out = run_framed(c.address, 24, 0x14);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_EQ(out.calls.size(), 1u) << "the condition only";
        // Holding: exactly at the time or the threshold.
        world->set_clock_us(c.time_us);
        world->set_state(c.track, 0, c.threshold);
        mem.write_u32(event_frame_number, 1234);
        out = run_framed(c.address, 24, 0x14, shown(c.k));
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        EXPECT_EQ((std::vector<float>{mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC)}),
                  (std::vector<float>{c.position[0], c.position[1], c.position[2]}))
            << std::hex << c.address;
        EXPECT_EQ(mem.u16(record + 0x12), c.yaw) << std::hex << c.address;
        EXPECT_EQ(mem.u32(record + 0x18), c.scales ? bits(1.0f) : 0xA5A5A5A5u) << std::hex << c.address;
        EXPECT_EQ(mem.u32(record + 0x1C), c.scales ? bits(1.0f) : 0xA5A5A5A5u) << std::hex << c.address;
        EXPECT_EQ(mem.u32(record + 0x20), 0xA5A5A5A5u) << "scale z is left";
        EXPECT_EQ(mem.u8(record + 0x4B), 255u);
        EXPECT_EQ(mem.u8(event_object(c.k) + 0x22), 1u);
        EXPECT_EQ(frame_counter_start(mem, 3, c.k), 1234u) << std::hex << c.address;
    }
    // An object that is missing: nothing written, the counter and the state as before.
    mem.write_u32(object_array + 4 * 8, 0);
    world->set_state(4, 0, 30);
    free_frame_counters(mem);
    const HandlerOutcome out = run_framed(0x801E56CC, 24, 0x14, {std::begin(frame_counter_records), std::end(frame_counter_records)});
    EXPECT_EQ(out.v0, 8);
}

// The fades over counter (3, k): object 7's alpha over five frames, object
// 8's alpha and scale over ten; hidden once the frames are counted.
TEST_F(Series, FadesFollowTheirCountsAndHideTheObjectAtTheEnd) {
    const uint32_t alpha7[5] = {255, 204, 153, 102, 51};
    const uint32_t alpha8[10] = {255, 229, 204, 178, 153, 127, 102, 76, 51, 25};
    const float scale8[10] = {1.0f, 2.9f, 4.8f, 6.7f, 8.6f, 10.5f, 12.4f, 14.3f, 16.2f, 18.1f};
    const struct {
        uint32_t address, k, frames;
        int32_t own;
    } cases[] = {{0x801E4FB8, 7, 5, 6}, {0x801E524C, 7, 5, 16}, {0x801E5550, 8, 10, 6}, {0x801E57CC, 8, 10, 8},
                 {0x801E5AC4, 8, 10, 18}};
    ASSERT_EQ(std::size(rows::frame_counter_fade), std::size(cases));
    for (const auto& c : cases) {
        const uint32_t record = reset_object(c.k, 1);
        start_counter(c.k);
        for (uint32_t n = 0; n < c.frames; ++n) {
            mem.write_u32(event_frame_number, 1000 + n);
            EXPECT_EQ(run_framed(c.address, 24, 0x14, {{record, 0x50}}).v0, c.own) << std::hex << c.address;
            EXPECT_EQ(mem.u8(record + 0x4B), c.k == 7 ? alpha7[n] : alpha8[n]) << std::hex << c.address << " " << n;
            if (c.k == 8) {
                EXPECT_NEAR(mem.f32(record + 0x18), scale8[n], 2e-6) << n;
                EXPECT_EQ(mem.f32(record + 0x1C), mem.f32(record + 0x18));
            } else {
                EXPECT_EQ(mem.u32(record + 0x18), 0xA5A5A5A5u) << "object 7 does not grow";
            }
            EXPECT_EQ(mem.u32(record + 0x20), 0xA5A5A5A5u);
        }
        const uint32_t last_alpha = mem.u8(record + 0x4B);
        mem.write_u32(event_frame_number, 1000 + c.frames);
        EXPECT_EQ(run_framed(c.address, 24, 0x14, shown(c.k)).v0, c.own + 1) << std::hex << c.address;
        EXPECT_EQ(mem.u8(event_object(c.k) + 0x22), 0u);
        EXPECT_EQ(mem.u8(record + 0x4B), last_alpha) << "the end writes no alpha";
        EXPECT_EQ(frame_counter_start(mem, 3, c.k), 0xFFFFFFFFu);
    }
    EXPECT_LT(scale8[9], 20.0f);
}

// Object 9's start at 4 s: the phase words cleared, shown, counter (3, 9)
// and the sounds 603 and 136.
TEST_F(Series, ObjectNineStartsAtFourSecondsWithItsTwoSounds) {
    world->set_clock_us(4'000'000);
    for (uint32_t o : layout::object9_phases) mem.write_u32(at(o), 7);
    std::vector<GuestRange> allowed = shown(9);
    for (uint32_t o : layout::object9_phases) allowed.push_back({at(o), 4});
    mem.write_u32(event_frame_number, 77);
    const HandlerOutcome out = run_framed(0x801E5CA4, 32, 0x1C, allowed);
    EXPECT_EQ(out.v0, 2);
    for (uint32_t o : layout::object9_phases) EXPECT_EQ(mem.u32(at(o)), 0u);
    EXPECT_EQ(mem.u8(event_object(9) + 0x22), 1u);
    EXPECT_EQ(frame_counter_start(mem, 3, 9), 77u);
    std::vector<uint32_t> sounds;
    for (const ServiceCall& c : out.calls)
        if (c.address == velquora::section_285::play_event_sound_address) sounds.push_back(c.a0);
    EXPECT_EQ(sounds, (std::vector<uint32_t>{603, 136}));
}

class ObjectNine : public Series {
protected:
    void SetUp() override {
        Series::SetUp();
        for (uint32_t o : layout::object9_phases) mem.write_u32(at(o), 0);
        mem.write_u32(at(layout::object9_scale_direction), 0x5A5A5A5A);
        start_counter(9);
    }
    HandlerOutcome step(uint32_t n) {
        mem.write_u32(event_frame_number, 1000 + n);
        std::vector<GuestRange> allowed{std::begin(frame_counter_records), std::end(frame_counter_records)};
        allowed.push_back({object_record(9), 0x50});
        for (uint32_t o : layout::object9_phases) allowed.push_back({at(o), 4});
        allowed.push_back({at(layout::object9_scale_direction), 4});
        return run_framed(0x801E5D2C, 24, 0x14, allowed);
    }
    float scale(uint32_t i) const { return mem.f32(object_record(9) + 0x18 + 4 * i); }
    uint32_t alpha() const { return mem.u8(object_record(9) + 0x4B); }
};

// The counts that matter, stepped in order from 0: alpha, scale and the
// phase words after each step.
TEST_F(ObjectNine, FadesOpensAndPulsesOverItsHundredAndFiftyFrames) {
    mem.write_f32(at(layout::spin_start), 0.0f);
    mem.write_f32(at(layout::spin_gain), 0.0f);
    const struct {
        uint32_t n;
        int alpha;  // -1: not checked here
        float scale_y;
        uint32_t alpha_phase, scale_phase;
    } cases[] = {
        {0, 0, 3.0f, 0, 0},     {59, 250, -2.25f * (59.0f / 75.0f) + 3.0f, 0, 0},
        {60, 255, -2.25f * (60.0f / 75.0f) + 3.0f, 0, 0},       {61, 255, -2.25f * (61.0f / 75.0f) + 3.0f, 1, 0},
        {62, 249, -2.25f * (62.0f / 75.0f) + 3.0f, 1, 0},       {74, -1, -2.25f * (74.0f / 75.0f) + 3.0f, 1, 0},
        {75, -1, -2.25f * (74.0f / 75.0f) + 3.0f, 1, 1},        {76, -1, 1.0f, 1, 1},
        {94, -1, 0.75f, 1, 1},  {95, -1, 0.75f, 1, 1},          {149, 2, -1.0f, 1, 1},
    };
    size_t next = 0;
    for (uint32_t n = 0; n <= 149; ++n) {
        EXPECT_EQ(step(n).v0, 2) << n;
        if (next == std::size(cases) || cases[next].n != n) continue;
        const auto& c = cases[next++];
        if (c.alpha >= 0) {
            EXPECT_EQ(alpha(), static_cast<uint32_t>(c.alpha)) << n;
        }
        if (c.scale_y >= 0.0f) {
            EXPECT_EQ(scale(1), c.scale_y) << n;
        }
        EXPECT_EQ(mem.u32(at(layout::object9_phases[0])), c.alpha_phase) << n;
        EXPECT_EQ(mem.u32(at(layout::object9_phases[1])), c.scale_phase) << n;
        if (n == 0) {
            EXPECT_EQ((std::vector<float>{scale(0), scale(2)}), (std::vector<float>{0.0f, 0.0f}));
        }
        if (n == 74) {
            EXPECT_NEAR(scale(0), 0.987, 1e-3);
            EXPECT_NEAR(scale(1), 0.78, 1e-3);
            EXPECT_NEAR(scale(2), 0.987, 1e-3);
        }
        if (n == 75) {
            EXPECT_EQ(mem.u32(at(layout::object9_scale_direction)), 1u) << "set when the pulse starts";
        }
    }
    // At 150 frames: stopped, 3, alpha and visibility as they were.
    mem.write_u8(event_object(9) + 0x22, 1);
    EXPECT_EQ(step(150).v0, 3);
    EXPECT_EQ(alpha(), 2u);
    EXPECT_EQ(mem.u8(event_object(9) + 0x22), 1u);
    EXPECT_EQ(frame_counter_start(mem, 3, 9), 0xFFFFFFFFu);
}

// From n = 76 scale y steps by 0.25 up to 3.0, holds two frames, down to
// 0.75, holds two frames and rises again, 20 frames a period.
TEST_F(ObjectNine, ScaleYPulsesInQuarterStepsAfterTheOpening) {
    for (uint32_t n = 0; n <= 75; ++n) step(n);
    const float up[10] = {0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f, 2.75f, 3.0f};
    for (uint32_t n = 76; n < 76 + 40; ++n) {
        step(n);
        const uint32_t u = (n - 75) % 10;
        const bool rising = ((n - 75) / 10) % 2 == 0;
        EXPECT_EQ(scale(1), rising ? up[u] : up[9 - u]) << n;
    }
}

// The spin: yaw += trunc((S0 + S1 (n / 10)) * 2048 / 90) in single
// precision for n = 0 to 9, nothing at 10, then 136 a frame, the sums
// wrapping at 16 bits. S0 = 1.3945310 (0x3FB27FFE), S1 = 10 at n = 3 gives
// 100 in single precision where double precision gives 99.
TEST_F(ObjectNine, SpinsUpOverTenFramesInSinglePrecisionThenSteadily) {
    const float s0 = std::bit_cast<float>(0x3FB27FFEu), s1 = 10.0f;
    mem.write_f32(at(layout::spin_start), s0);
    mem.write_f32(at(layout::spin_gain), s1);
    const uint32_t yaw = object_record(9) + 0x12;
    mem.write_u16(yaw, 65000);
    uint32_t expected = 65000;
    for (uint32_t n = 0; n <= 14; ++n) {
        step(n);
        if (n < 10) {
            const float speed = s1 * (static_cast<float>(n) / 10.0f) + s0;
            expected += static_cast<uint32_t>(static_cast<int32_t>(speed * 2048.0f / 90.0f));
        } else if (n > 10) {
            expected += 136;
        }
        expected &= 0xFFFF;
        EXPECT_EQ(mem.u16(yaw), expected) << n;
        if (n == 3) {
            const double in_double = (static_cast<double>(s0) + static_cast<double>(s1) * (3 / 10.0)) * 2048.0 / 90.0;
            EXPECT_EQ(static_cast<int32_t>(in_double), 99);
            EXPECT_EQ(static_cast<int32_t>((s1 * 0.3f + s0) * 2048.0f / 90.0f), 100);
        }
    }
    EXPECT_EQ(mem.u32(at(layout::object9_phases[2])), 1u);
}

// Series D's start: the record copied into the frame; below state 2 the
// random state reseeded on every failing step and 0; at 2, 1 only.
TEST_F(Series, SeriesDReseedsTheParticlesOnEveryWaitingStep) {
    world->record(60, s60::reseed_event_effect_random_c_address);
    const uint32_t record = world->track(3);
    for (uint32_t i = 4; i < 0x1F8; i += 4) mem.write_u32(record + i, 0x7C000000u | i);
    for (const auto& [state, passes] : {std::pair{0, false}, {1, false}, {2, true}, {5, true}}) {
        world->set_state(3, 0, state);
        const uint32_t entry_sp = sp();
        const HandlerOutcome out = run_handler(0x801E62F0, eo::track_copy_frame_size);
        EXPECT_EQ(out.v0, passes ? 1 : 0) << state;
        std::vector<uint32_t> expected{s60::copy_event_track_address};
        if (!passes) expected.push_back(s60::reseed_event_effect_random_c_address);
        EXPECT_EQ(call_addresses(out.calls), expected) << state;
        const uint32_t copy = entry_sp - eo::track_copy_frame_size + eo::track_copy_offset;
        for (uint32_t i = 0; i < 0x1F8; i += 4) ASSERT_EQ(mem.u32(copy + i), mem.u32(record + i)) << i;
    }
}

// The bursts: the condition, then (E) the reseed and the burst with its
// floats in f12, f14, a2, a3 and the stack words, or (D) the spread burst.
TEST_F(Series, BurstsReleaseTheirParticlesWithTheirArguments) {
    const uint32_t reseed = s60::reseed_event_effect_random_b_address, arcs = s60::burst_arc_particles_address;
    const uint32_t spread = s60::spawn_particle_burst_address;
    for (uint32_t a : {reseed, arcs, spread}) world->record(60, a);
    const struct {
        uint32_t address;
        bool clock;
        uint64_t time_us;
        int32_t own;
        std::vector<uint32_t> calls;
        float floats[7];
        uint32_t count;
    } cases[] = {
        {0x801E6340, true, 6'000'000, 1, {spread}, {0.0f, 8.0f, 0.0f, 15.0f}, 0},
        {0x801E6500, false, 0, 6, {reseed, arcs}, {float_at(0xC164), float_at(0xC168), 30.2f, -37.7f, 10.5f, 3.0f, 5.0f}, 30},
        {0x801E662C, true, 1'149'999, 16, {reseed, arcs},
         {float_at(0xC16C), float_at(0xC170), 63.0f, -1.0f, float_at(0xC174), 3.0f, 5.0f}, 30},
    };
    for (const auto& c : cases) {
        const uint32_t condition = c.clock ? s60::event_clock_reached_us_address : s60::get_event_track_address;
        world->set_clock_us(c.clock ? c.time_us - 1 : 0);
        world->set_state(0, 0, 16);
        HandlerOutcome out = run_framed(c.address, 40, 0x24);
        EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{condition});
        world->set_clock_us(c.time_us);
        world->set_state(0, 0, 17);
        out = run_framed(c.address, 40, 0x24);
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        std::vector<uint32_t> expected{condition};
        expected.insert(expected.end(), c.calls.begin(), c.calls.end());
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        const ServiceCall& burst = out.calls.back();
        EXPECT_EQ((std::vector<uint32_t>{bits(burst.f12), bits(burst.f14), burst.a2, burst.a3}),
                  (std::vector<uint32_t>{bits(c.floats[0]), bits(c.floats[1]), bits(c.floats[2]), bits(c.floats[3])}))
            << std::hex << c.address;
        if (c.count != 0) {
            const uint32_t* stack = world->recorded(out.calls.size() - 1).stack;
            EXPECT_EQ((std::vector<uint32_t>(stack, stack + 4)),
                      (std::vector<uint32_t>{bits(c.floats[4]), bits(c.floats[5]), bits(c.floats[6]), c.count}))
                << std::hex << c.address;
        }
    }
}

}  // namespace
}  // namespace section117
