// Section 99's scene objects played on the machine stepper for 30 s: the
// track-3 model machine (bank loads, the builder), the column machine (its
// track test, the column placement and the sink step on every later frame),
// and the lifts of objects 2 and 3 (track tests, placements, timers and
// descents) with their whole tables. The handler tables are test data (the
// binding is the ROM image's); object creation and bank files lie outside
// (the objects are built as the builder's calls would give them).
#include <gtest/gtest.h>

#include <memory>

#include "section99_fixture.h"

namespace section99 {
namespace {

using testbench::EventCast;

constexpr uint32_t frame_us = 33333;
constexpr uint32_t scroll = 0x801E4558;

class Scenario99 : public Section99Shots {
protected:
    void SetUp() override {
        Section99Shots::SetUp();
        cast.build_objects(16);
        mem.write_u32(0x8038D8CC, 0x80650000);
        // The descents in seconds of their timers.
        for (uint32_t d : {0x5668u, 0x5670u, 0x5680u, 0x5690u, 0x5698u, 0x56A8u}) mem.write_f64(at(d), 1'000'000.0);
        mem.write_f32(at(0x56A0), 0.3333335f);  // the second descents' lengths
        mem.write_f32(at(0x5678), 0.3333335f);
        mem.write_f32(at(0x56B4), -1000.5f);  // the column's lowest object
        world->log_calls_of(section, scroll, [this](uint8_t*, zephr_context*) { ++scrolls; });
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, frame_us);
        stepper->add({3, 0, {0x801E3154, 0x801E31C0, 0x801E37F4, 0x801E3804, 0x801E3814, 0x801E3824}});
        stepper->add({3, 1, {0x801E38B8, 0x801E38FC, 0x801E390C, 0x801E391C, 0x801E392C, 0x801E393C, 0x801E39E8,
                             0x801E3A34, 0x801E3AE0, 0x801E3B7C, 0x801E3BC8, 0x801E3C78, 0x801E3D14, 0x801E3D60,
                             0x801E3E10}});
        stepper->add({3, 2, {0x801E3E20, 0x801E3E64, 0x801E3E74, 0x801E3E84, 0x801E3E94, 0x801E3EA4, 0x801E3F50,
                             0x801E3F9C, 0x801E4048, 0x801E40E4, 0x801E4130, 0x801E41E0, 0x801E427C, 0x801E42C8,
                             0x801E4378}});
        stepper->add({3, 3, {0x801E4388, 0x801E43CC, 0x801E4628, 0x801E4650, 0x801E4678, 0x801E46A0}});
    }
    void frame() { ASSERT_TRUE(stepper->frame()); }
    // The runtime's elapsed microseconds of a started timer at the present clock.
    uint64_t elapsed_us(uint32_t a, uint32_t b) {
        const testbench::CallResult r = call(s60::event_timer_elapsed_us_address, {a, b});
        return (r.v0 & 0xFFFFFFFFu) << 32 | (r.v1 & 0xFFFFFFFFu);
    }
    uint8_t visible(uint32_t k) { return mem.u8(EventCast::array_object(k) + 0x22); }
    float y(uint32_t k) { return mem.f32(EventCast::record(k) + 8); }
    testbench::EventCast cast{mem};
    std::unique_ptr<testbench::MachineStepper> stepper;
    int scrolls = 0;
};

TEST_F(Scenario99, SixteenObjectsArePlacedLoweredAndSunkForThirtySeconds) {
    frame();
    frame();  // the loads, then the builder
    EXPECT_EQ(visible(2), 0u);
    EXPECT_EQ(visible(3), 0u);
    EXPECT_EQ(y(2), 97.0f);
    for (uint32_t k = 4; k <= 15; ++k) EXPECT_EQ(y(k), 0.0f) << k;
    // The column: its track test, after the model machine in the same frame,
    // passes on the builder's frame; the placement follows, then one sink
    // step per frame.
    EXPECT_EQ(world->state(3, 3), 1);
    frame();
    EXPECT_EQ(world->state(3, 3), 2);
    float column[12];
    column[0] = -1000.5f;
    for (uint32_t i = 1; i < 12; ++i) column[i] = column[i - 1] + 195.0f;
    for (uint32_t k = 4; k <= 15; ++k) EXPECT_EQ(y(k), column[k - 4]) << k;

    float last = 0.0f;
    bool ramp_checked = false;
    while (world->clock_us() < 30'000'000) {
        const int32_t before = world->state(3, 2);
        const uint64_t elapsed = before == 7 ? elapsed_us(3, 3) : 0;
        frame();
        if (before == 7 && world->state(3, 2) == 7) {
            // The first ramp: 158.0 + (-212.0) x ((elapsed / 1e6) / 2.5).
            const float f = static_cast<float>(static_cast<double>(elapsed) / 1'000'000.0) / 2.5f;
            EXPECT_EQ(y(3), f * -212.0f + 158.0f);
            EXPECT_LT(y(3), last);
            ramp_checked = true;
        }
        if (before == 5 && world->state(3, 2) == 6) {
            EXPECT_GE(world->clock_us(), 3'000'000u + frame_us);
            EXPECT_EQ(visible(3), 1u);
            EXPECT_EQ(y(3), 158.0f);
        }
        if (before == 7 && world->state(3, 2) == 8) {
            EXPECT_EQ(y(3), last) << "the ramp's last call writes nothing";
            EXPECT_EQ(world->timer_slot(3, 3), 0u);
        }
        last = y(3);
    }
    EXPECT_TRUE(ramp_checked);
    EXPECT_EQ(world->state(3, 1), 14);
    EXPECT_EQ(world->state(3, 2), 14);
    EXPECT_EQ(world->state(3, 3), 5);
    EXPECT_EQ(visible(2), 1u);
    EXPECT_EQ(visible(3), 1u);
    for (uint32_t k : {2u, 3u}) {
        EXPECT_LT(y(k), -116.0f) << "the last descent ran " << k;
        EXPECT_GT(y(k), -116.0f - 102.0f * 1.1f) << k;
    }
    for (uint32_t k : {2u, 3u}) {
        EXPECT_EQ(mem.f32(EventCast::record(k) + 4), 49.0f);
        EXPECT_EQ(mem.f32(EventCast::record(k) + 0xC), 49.0f);
        EXPECT_EQ(mem.u16(EventCast::record(k) + 0x12), 6144u);
    }
    EXPECT_EQ(scrolls, stepper->frames() - 3);
    // Each sink step: below -1169 (truncated) the restart height first, then 1.0 lower.
    const float restart = float_at(0x56B8);
    for (int step = 0; step < scrolls; ++step)
        for (float& c : column) {
            if (static_cast<int32_t>(c) < -1169) c = restart;
            c = c - 1.0f;
        }
    bool restarted = false;
    for (uint32_t k = 4; k <= 15; ++k) {
        EXPECT_EQ(y(k), column[k - 4]) << k;
        restarted = restarted || y(k) > -1000.5f + 195.0f * static_cast<float>(k - 4);
    }
    EXPECT_TRUE(restarted) << "the lowest objects passed -1170 within the run";
    size_t built = 0;
    for (const testbench::ServiceCall& c : world->calls()) built += c.address == s285::play_event_sound_address;
    EXPECT_GE(built, 1u);
    size_t builder_sounds = 0;
    for (const testbench::ServiceCall& c : world->calls())
        builder_sounds += c.address == s285::play_event_sound_address && c.a0 == 573;
    EXPECT_EQ(builder_sounds, 1u) << "sound 573, once";
}

}  // namespace
}  // namespace section99
