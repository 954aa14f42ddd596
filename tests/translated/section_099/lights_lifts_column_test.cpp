// Section 99's light sweep, the object-2 lift's descents and placement, the
// column of objects 4 to 15 with its sink step, and the camera's opening
// and actor-placing states, with the values of the machines' tables.
#include <gtest/gtest.h>

#include <vector>

#include "section99_fixture.h"
#include "testbench/event_setup_checks.h"

namespace section99 {
namespace {

using testbench::EventCast;

constexpr uint32_t light_block = testbench::event_light_block;

// The listed routine runs as the runtime's own code, so a direction set by the sweep really
// reaches the light's memory.
class Sweep99 : public Section99Shots {
protected:
    std::vector<uint32_t> live_services() const override { return {s60::set_event_light_direction_address}; }
};

// From 16 the sweep sets light 0's x to 16, 20, ..., 108 and then 16 again.
TEST_F(Sweep99, TheSweepRunsSixteenToOneHundredAndEightAndStartsAgain) {
    // The word at +0x4E70 carries the sweep's x, which the light set-up leaves at 16. Steps of 4
    // from 16 to 108 give 24 values before the cycle repeats.
    expect_light_sweep_cycle(0x801E2FA0, at(0x4E70));
}

class Objects99 : public Section99Shots {
protected:
    void SetUp() override {
        Section99Shots::SetUp();
        // Sixteen objects give records to the lifted objects and to the whole column, 4 to 15.
        cast.build_objects(16);
    }
    testbench::EventCast cast{mem};
};

// Descents of object 2 on timer (3, 2): y = q * distance + start, q = s / duration,
// s the timer's microseconds over the module double.
TEST_F(Objects99, TheTwoDescentsOfObject2MoveItsHeightOnly) {
    // end is the time handed to the timer's gate, while duration divides the elapsed time. They
    // are separate values: in the second row the gate ends at about 0.3333335 s, but the ratio
    // uses the length at +0x5678.
    struct Descent {
        uint32_t address, divisor;
        float end, duration, start, distance;
        int32_t own, next;
    };
    const float short_duration = 0.4f;
    // Since 0.4 differs from the gate's end, a handler that divided by the end would give another
    // height. After 0.2 s the ratio is 0.5 and y = 0.5 * -105 - 69 = -121.5.
    mem.write_f32(at(0x5678), short_duration);
    const Descent descents[] = {
        {0x801E3A34, 0x5668, 2.5f, 2.5f, 158.0f, -212.0f, 7, 8},
        {0x801E3BC8, 0x5670, std::bit_cast<float>(0x3EAAAAB0u), short_duration, -69.0f, -105.0f, 10, 11},
    };
    const uint32_t r = EventCast::record(2);
    // 200000 us counts as 0.2 with the first divisor and about 0.0667 with the second, so the
    // first descent stands at 141.04 or about 152.35. A divisor fixed in the code would fail one
    // of the two passes.
    for (const Descent& d : descents)
    for (double divisor : {1'000'000.0, 3'000'000.0}) {  // seconds, then another unit
        mem.write_f64(at(d.divisor), divisor);
        world->set_clock_us(1'000'000);
        // Starting at a clock of 1 s keeps elapsed time apart from clock time. The reached call at
        // the end of each pass clears the slot, so every pass has to start the timer again.
        call(s60::start_event_timer_address, {3u, 2u});
        world->set_clock_us(1'000'000 + 200'000);
        const uint32_t x = mem.u32(r + 4), z = mem.u32(r + 0xC);
        // Only the four bytes of the height are listed as writable.
        HandlerOutcome out = run_with_services(d.address, 24, 0x14, {{r + 8, 4}});
        EXPECT_EQ(out.v0, d.own) << std::hex << d.address;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{3u, 2u, bits(d.end)}))
            << std::hex << d.address;
        // The division is done in double and narrowed before the float arithmetic. The height is
        // compared exactly, so rounding in another order could differ in the last bit.
        const float seconds = static_cast<float>(200'000.0 / divisor);
        EXPECT_EQ(mem.f32(r + 8), seconds / d.duration * d.distance + d.start) << std::hex << d.address;
        EXPECT_EQ(mem.u32(r + 4), x);
        EXPECT_EQ(mem.u32(r + 0xC), z);

        // The reached call: the timer stops, the height stays.
        world->set_clock_us(1'000'000 + 2'500'000);
        // An elapsed 2.5 s equals the first gate's end and is past the second's. It also passes
        // with the divisor 3000000, where the ramp time is only about 0.83, so the gate does not
        // share the ramp's divisor.
        const uint32_t y = mem.u32(r + 8);
        out = run_with_services(d.address, 24, 0x14);
        EXPECT_EQ(out.v0, d.next) << std::hex << d.address;
        EXPECT_EQ(world->timer_slot(3, 2), 0u);
        EXPECT_EQ(mem.u32(r + 8), y);
    }
}

// With the divisor a million the first descent runs from 158 towards -54 over 2.5 s.
TEST_F(Objects99, TheFirstDescentRunsFrom158TowardsMinus54) {
    mem.write_f64(at(0x5668), 1'000'000.0);
    world->set_clock_us(0);
    call(s60::start_event_timer_address, {3u, 2u});
    const uint32_t r = EventCast::record(2);
    // Halfway, 0.5 * -212 + 158 = 52. At 8 us before the end the ratio is 0.9999968, which gives
    // -53.99932; -54 itself is not written, because the call that reaches 2.5 s leaves the height
    // alone.
    for (const auto& [us, y] : {std::pair<uint64_t, float>{0, 158.0f}, {1'250'000, 52.0f}, {2'499'992, -53.99932f}}) {
        world->set_clock_us(us);
        EXPECT_EQ(run_with_services(0x801E3A34, 24, 0x14, {{r + 8, 4}}).v0, 7);
        EXPECT_NEAR(mem.f32(r + 8), y, 1e-4f) << us;
    }
}

TEST_F(Objects99, At7233333ObjectTwoIsPlacedLow) {
    const uint32_t r = EventCast::record(2);
    // One microsecond early the handler keeps its own state, with no writable range granted.
    world->set_clock_us(7'233'332);
    EXPECT_EQ(run_with_services(0x801E3C78, 24, 0x14).v0, 11);
    world->set_clock_us(7'233'333);
    // This placement does not show the object, so the byte is held to its earlier value and stays
    // out of the writable ranges, which cover only x, y, z and the yaw halfword.
    const uint8_t visible = mem.u8(EventCast::array_object(2) + 0x22);
    EXPECT_EQ(run_with_services(0x801E3C78, 24, 0x14, {{r + 4, 12}, {r + 0x12, 2}}).v0, 12);
    EXPECT_EQ(mem.f32(r + 4), 49.0f);
    EXPECT_EQ(mem.f32(r + 8), -116.0f);
    EXPECT_EQ(mem.f32(r + 0xC), 49.0f);
    EXPECT_EQ(mem.u16(r + 0x12), 6144u);
    EXPECT_EQ(mem.u8(EventCast::array_object(2) + 0x22), visible);
}

// Objects 4 to 15 stand at x = z = 0, angle 0, from the base height up by 195 each.
TEST_F(Objects99, TheColumnStacksTwelveObjectsFromTheBaseHeight) {
    mem.write_f32(at(0x56B4), 12.34f);
    std::vector<testbench::GuestRange> allowed;
    // The 16 bytes from +4 take in x, y, z and the halfwords at +0x10 and +0x12. The one at +0x10
    // is not the handler's to change, so it is checked against the fill pattern below.
    for (uint32_t k = 4; k < 16; ++k) allowed.push_back({EventCast::record(k) + 4, 0x10});
    const HandlerOutcome out = run_with_services(0x801E43CC, 0, 0x14, allowed);
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    float y = 12.34f;
    for (uint32_t k = 4; k < 16; ++k) {
        const uint32_t r = EventCast::record(k);
        EXPECT_EQ(mem.f32(r + 4), 0.0f) << k;
        EXPECT_EQ(mem.f32(r + 8), y) << k;
        EXPECT_EQ(mem.f32(r + 0xC), 0.0f) << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        // The fill word is 0x5C000000 | k << 16 | offset, and its upper half lies at +0x10: object
        // 4 must still hold 0x5C04.
        EXPECT_EQ(mem.u16(r + 0x10), (0x5C000000u | k << 16 | 0x10) >> 16) << k;
        y = y + 195.0f;
    }
    // Each addition rounds to float, so eleven of them end on a different value from one
    // multiplication. Replacing the sum by a product would move the upper objects.
    EXPECT_NE(mem.f32(EventCast::record(15) + 8), 12.34f + 11 * 195.0f) << "a running sum, not k * 195";
}

// Each sink step lowers every column object by 1.0; one at -1170 or below
// first moves to the restart height.
TEST_F(Objects99, TheSinkStepRestartsOnlyBelowMinus1169) {
    const float restart = float_at(0x56B8);
    struct Case {
        float y, after;
    };
    // The height is truncated towards zero before the comparison with -1169. So -1169.5 counts as
    // -1169 and just sinks to -1170.5, while -1170.0 and -1170.9 count as -1170 and restart.
    const Case cases[] = {{-1169.5f, -1170.5f}, {-1170.0f, restart - 1.0f}, {-1169.0f, -1170.0f},
                          {-2000.25f, restart - 1.0f}, {10.0f, 9.0f}, {-1170.9f, restart - 1.0f}};
    // Six cases over twelve objects put each case on two of them, such as objects 4 and 10.
    for (uint32_t k = 4; k < 16; ++k) mem.write_f32(EventCast::record(k) + 8, cases[(k - 4) % std::size(cases)].y);
    // Object 3 lies just below the column's first index, so its unchanged record shows that the
    // loop starts at 4.
    const std::vector<uint8_t> object3 = mem.bytes(EventCast::record(3), 0x50);
    world->clear_log();
    call(0x801E4558);
    EXPECT_TRUE(world->calls().empty());
    for (uint32_t k = 4; k < 16; ++k)
        EXPECT_EQ(mem.f32(EventCast::record(k) + 8), cases[(k - 4) % std::size(cases)].after) << k;
    EXPECT_EQ(mem.bytes(EventCast::record(3), 0x50), object3);
}

class Camera99 : public Section99Shots {
protected:
    void SetUp() override {
        Section99Shots::SetUp();
        cast.build_chain(3);
        // Recording the call puts it in the outcome's list, where its order and its float argument
        // can be checked.
        world->record(285, s285::set_shot_global_float_address);
    }
    testbench::EventCast cast{mem};
};

TEST_F(Camera99, TheOpeningSetsTheShotFloatOnEveryCall) {
    for (const auto& [us, state] : {std::pair<uint64_t, int32_t>{0, 1}}) {
        world->set_clock_us(us);
        const HandlerOutcome out = run_with_services(0x801E1BE0, 24, 0x14);
        EXPECT_EQ(out.v0, state);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address,
                                         s285::start_shot_timer_b_address}));
        EXPECT_EQ(out.calls[0].f12, 5.0f);
    }
    world->stand_in_for(60, s60::event_clock_reached_us_address, [](uint8_t*, zephr_context* c) { c->r2 = 0; });
    const HandlerOutcome out = run_with_services(0x801E1BE0, 24, 0x14);
    EXPECT_EQ(out.v0, 0);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address}));
    EXPECT_EQ(out.calls[0].f12, 5.0f);
}

// At 5.5 s: actor 1 and actor 17 placed, a fixed eye and target, the shot timer; no scalar.
TEST_F(Camera99, State25PlacesActors1And17AndFixesTheCameraInOneCall) {
    const uint32_t k1 = EventCast::kind(1), k3 = EventCast::kind(3);
    world->set_clock_us(5'499'999);
    HandlerOutcome out = run_with_services(0x801E2888, 24, 0x14);
    EXPECT_EQ(out.v0, 25);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(5'500'000);
    // Each actor may change only in its position and its yaw halfword.
    out = run_with_services(0x801E2888, 24, 0x14, {{k1 + 4, 12}, {k1 + 0x12, 2}, {k3 + 4, 12}, {k3 + 0x12, 2}});
    EXPECT_EQ(out.v0, 26);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address, s285::start_shot_timer_b_address}));
    EXPECT_EQ(mem.f32(k1 + 4), float_at(0x5570));
    EXPECT_EQ(mem.f32(k1 + 8), 0.0f);
    EXPECT_EQ(mem.f32(k1 + 0xC), float_at(0x5574));
    EXPECT_EQ(mem.u16(k1 + 0x12), 2252u);
    EXPECT_EQ(mem.f32(k3 + 4), -38.5f);
    EXPECT_EQ(mem.f32(k3 + 8), 0.0f);
    EXPECT_EQ(mem.f32(k3 + 0xC), float_at(0x5578));
    EXPECT_EQ(mem.u16(k3 + 0x12), 6235u);
    // The first two floats travel in f12 and f14 and the third in the integer register a2, so z is
    // compared as raw bits.
    EXPECT_EQ(out.calls[1].f12, -43.5f);
    EXPECT_EQ(out.calls[1].f14, 5.5f);
    EXPECT_EQ(out.calls[1].a2, bits(53.4f));
    EXPECT_EQ(out.calls[2].f12, -47.0f);
    EXPECT_EQ(out.calls[2].f14, float_at(0x557C));
    EXPECT_EQ(out.calls[2].a2, bits(52.4f));
}

}  // namespace
}  // namespace section99
