// Section 93's camera opening and its two fixed shots with the module's own
// numbers: the wait for track 3, the particle field's start with its seven
// words, the shots held until 35.5 s and 63.833335 s, and the particle
// record's word 4 that only the opening writes.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "section93_fixture.h"

namespace section93 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

constexpr uint32_t opening_frame = 0x220, opening_ra = 0x24;

class Camera93 : public Section93Test {
protected:
    void SetUp() override {
        Section93Test::SetUp();
        world->record(60, s60::reseed_event_effect_random_a_address);
        world->record(60, s60::burst_particles_in_box_address);
    }
    uint32_t record() const { return at(0x3620); }
    std::vector<float> record_words() const {
        std::vector<float> out;
        for (uint32_t i = 0; i < 7; ++i) out.push_back(mem.f32(record() + 4 * i));
        return out;
    }
};

// Track 3's first machine below 2: 0 and nothing but the copy. At 2 and
// above: the seed reset, the particle field (f12 10, f14 50, a2 80, a3 70;
// stack 1, [+0x3360], [+0x3364], [+0x3368]), the seven words (10, 50, 80,
// 1, [+0x336C], [+0x3370], [+0x3374]) handed over, the clock at 0 µs, the
// scalar 20 and the shot timer's start; 1.
TEST_F(Camera93, TheOpeningWaitsForTrackThreeAndStartsTheParticleField) {
    for (const int32_t track_state : {0, 1, -1}) {
        world->set_state(3, 0, track_state);
        const HandlerOutcome out = run_handler(0x801E1BE0, opening_frame, {}, opening_ra);
        EXPECT_EQ(out.v0, 0) << track_state;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::copy_event_track_address}) << track_state;
        EXPECT_EQ(out.calls[0].a0, 3u);
        for (uint32_t o = 0; o < 28; o += 4) EXPECT_EQ(mem.u32(record() + o), poison);
    }
    for (const int32_t track_state : {2, 5}) {
        SCOPED_TRACE(track_state);
        world->set_clock_us(0);
        world->set_state(3, 0, track_state);
        const HandlerOutcome out =
            run_handler(0x801E1BE0, opening_frame, with_service_frames_below({{record(), 28}}, opening_frame), opening_ra);
        EXPECT_EQ(out.v0, 1);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::copy_event_track_address, s60::reseed_event_effect_random_a_address,
                                         s60::burst_particles_in_box_address, s60::set_event_param_block_address,
                                         s60::event_clock_reached_us_address, s285::set_camera_scalar_address,
                                         s285::start_shot_timer_address}));
        const auto& burst = out.calls[2];
        EXPECT_EQ((std::vector<float>{burst.f12, burst.f14}), (std::vector<float>{10.0f, 50.0f}));
        EXPECT_EQ((std::vector<uint32_t>{burst.a2, burst.a3, stack_word(2, 0), stack_word(2, 1), stack_word(2, 2),
                                         stack_word(2, 3)}),
                  (std::vector<uint32_t>{bits(80.0f), bits(70.0f), bits(1.0f), bits(float_at(0x3360)),
                                         bits(float_at(0x3364)), bits(float_at(0x3368))}));
        EXPECT_EQ(out.calls[3].a0, record());
        EXPECT_EQ(record_words(), (std::vector<float>{10.0f, 50.0f, 80.0f, 1.0f, float_at(0x336C), float_at(0x3370),
                                                      float_at(0x3374)}));
        EXPECT_EQ(out.calls[4].a1, 0u);
        EXPECT_EQ(out.calls[5].f12, 20.0f);
    }
}

// The fixed shots: before the mark the scalar, eye and target on every call
// and the own state; at the mark only the hand-over (11: the scalar shot
// timer's start; 19: the particle record's words 0 to 3, 5 and 6 with word
// 4 kept) and the next state.
TEST_F(Camera93, TheFixedShotsHoldUntilTheirMarks) {
    struct Case {
        uint32_t address;
        uint32_t mark;
        int32_t own;
        float scalar, eye[3], target[3];
    };
    const Case cases[] = {
        {0x801E2684, 35'500'000, 11, float_at(0x34D4), {float_at(0x34D8), float_at(0x34DC), 9.5f},
         {45.5f, float_at(0x34E0), 46.0f}},
        {0x801E2E4C, 63'833'335, 19, float_at(0x35E4), {float_at(0x35E8), float_at(0x35EC), -59.6f},
         {float_at(0x35F0), float_at(0x35F4), -97.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.own);
        for (uint32_t o = 0; o < 28; o += 4) mem.write_u32(record() + o, poison);
        for (const uint64_t clock : {uint64_t{0}, uint64_t{c.mark} - 1}) {
            world->set_clock_us(clock);
            const HandlerOutcome out = run_handler(c.address, 24, with_service_frames_below({}, 24));
            EXPECT_EQ(out.v0, c.own);
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_scalar_address,
                                             s285::set_camera_eye_address, s285::set_camera_target_address}));
            EXPECT_EQ(out.calls[0].a1, c.mark);
            EXPECT_EQ(out.calls[1].f12, c.scalar);
            EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[2].f12), bits(out.calls[2].f14), out.calls[2].a2}),
                      (std::vector<uint32_t>{bits(c.eye[0]), bits(c.eye[1]), bits(c.eye[2])}));
            EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[3].f12), bits(out.calls[3].f14), out.calls[3].a2}),
                      (std::vector<uint32_t>{bits(c.target[0]), bits(c.target[1]), bits(c.target[2])}));
        }
        world->set_clock_us(c.mark);
        const HandlerOutcome out = run_handler(c.address, 24, with_service_frames_below({{record(), 28}}, 24));
        EXPECT_EQ(out.v0, c.own + 1);
        if (c.own == 11) {
            EXPECT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_b_address}));
            for (uint32_t o = 0; o < 28; o += 4) EXPECT_EQ(mem.u32(record() + o), poison);
        } else {
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::set_event_param_block_address}));
            EXPECT_EQ(out.calls[1].a0, record());
            const std::vector<uint32_t> expected = {bits(40.0f), bits(50.0f), bits(50.0f), bits(0.5f), poison,
                                                    bits(float_at(0x35DC)), bits(float_at(0x35E0))};
            for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(mem.u32(record() + 4 * i), expected[i]) << i;
        }
    }
}

// The opening writes word 4 ([+0x336C]); a later update leaves it.
TEST_F(Camera93, AnUpdateKeepsTheWordFourOfTheOpening) {
    world->set_state(3, 0, 2);
    world->set_clock_us(0);
    run_handler(0x801E1BE0, opening_frame, with_service_frames_below({{record(), 28}}, opening_frame), opening_ra);
    world->set_clock_us(63'833'335);
    run_handler(0x801E2E4C, 24, with_service_frames_below({{record(), 28}}, 24));
    EXPECT_EQ(record_words(), (std::vector<float>{40.0f, 50.0f, 50.0f, 0.5f, float_at(0x336C), float_at(0x35DC),
                                                  float_at(0x35E0)}));
}

}  // namespace
}  // namespace section93
