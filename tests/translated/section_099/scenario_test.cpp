// Section 99's scene objects played on the machine stepper for 30 s: the bank
// loads and the builder on one machine of track 3 that then scrolls, and the
// machines of objects 2 and 3 (track tests, placements, ramp timers and
// ramps). The handler tables are test data (the binding is the ROM image's);
// object creation and bank files lie outside (the objects are built as the
// builder's calls would give them); the scroll routine, which lands with the
// module's other share, is a stand-in that lowers objects 4 to 15 as that
// routine does.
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
        for (uint32_t d : {0x5690u, 0x5698u}) mem.write_f64(at(d), 1'000'000.0);  // ramp time in seconds
        mem.write_f32(at(0x56A0), 0.3333335f);                                    // the second ramp's length
        world->stand_in_for(section, scroll, [this](uint8_t*, zephr_context*) {
            ++scrolls;
            for (uint32_t k = 4; k <= 15; ++k) {
                const uint32_t r = EventCast::record(k);
                float y = mem.f32(r + 8);
                if (static_cast<int32_t>(y) < -1169) y = mem.f32(at(0x56B8));
                mem.write_f32(r + 8, y - 1.0f);
            }
        });
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, frame_us);
        stepper->add({3, 0, {0x801E3154, 0x801E31C0, 0x801E4628, 0x801E4628}});
        // Object 2's machine is held at its first placement: its next handlers are of the other share.
        stepper->add({3, 1, {0x801E3834, 0x801E3E64, 0x801E3E94, 0, 0, 0x801E393C, 0x801E393C}});
        // Object 3's machine; its last placement holds it (its next handlers are of the other share).
        stepper->add({3, 2, {0x801E3E20, 0x801E3E64, 0x801E3E94, 0, 0, 0x801E3EA4, 0x801E3F50, 0x801E3F9C,
                             0x801E4048, 0x801E40E4, 0x801E4130, 0x801E41E0, 0x801E41E0}});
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

TEST_F(Scenario99, SixteenObjectsArePlacedRampedAndScrolledForThirtySeconds) {
    frame();
    frame();  // the loads, then the builder
    EXPECT_EQ(visible(2), 0u);
    EXPECT_EQ(visible(3), 0u);
    EXPECT_EQ(y(2), 97.0f);
    for (uint32_t k = 4; k <= 15; ++k) EXPECT_EQ(y(k), 0.0f) << k;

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
    EXPECT_EQ(world->state(3, 1), 6);
    EXPECT_EQ(world->state(3, 2), 12);
    EXPECT_EQ(visible(2), 1u);
    EXPECT_EQ(visible(3), 1u);
    EXPECT_EQ(y(2), 158.0f);
    EXPECT_EQ(y(3), -116.0f);
    for (uint32_t k : {2u, 3u}) {
        EXPECT_EQ(mem.f32(EventCast::record(k) + 4), 49.0f);
        EXPECT_EQ(mem.f32(EventCast::record(k) + 0xC), 49.0f);
        EXPECT_EQ(mem.u16(EventCast::record(k) + 0x12), 6144u);
    }
    EXPECT_EQ(scrolls, stepper->frames() - 2);
    for (uint32_t k = 4; k <= 15; ++k) EXPECT_EQ(y(k), -static_cast<float>(scrolls)) << k;
    size_t built = 0;
    for (const testbench::ServiceCall& c : world->calls()) built += c.address == s285::play_event_sound_address;
    EXPECT_EQ(built, 1u) << "sound 573, once";
}

}  // namespace
}  // namespace section99
