// Section 63's lighting cues: the colour and direction bytes, the resets,
// the set-ups through the runtime's light setters in their order and with
// their arguments, and the cues that follow the time, track 0 or the ticks.
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "testbench/fakes.h"
#include "velquora/event_overlay/light_bytes.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"
#include "zephr/sections.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using testbench::GuestRange;

// The tests look for these runtime entries in the recorded calls of a run. Call lists are compared
// by address and in order, so two setters called the wrong way round fail even when each has the
// right arguments.
constexpr uint32_t clock = s60::event_clock_reached_us_address;
constexpr uint32_t count = s60::set_event_light_count_address, ambient = s60::set_event_ambient_color_address;
constexpr uint32_t colour = s60::set_event_light_color_address, direction = s60::set_event_light_direction_address;
constexpr uint32_t reset = s60::init_event_light_object_address;
constexpr uint32_t track = s60::get_event_track_address;

// In range, the byte is the low eight bits of the value truncated toward zero: 300.0 gives 300 -
// 256 = 44, 256.0 gives 0, and -0.5 becomes 0 before its sign can matter. From -1.0 down the
// result is 255 instead of a wrap; -1000 would wrap to 24, so that row tells the two rules apart.
// NaN and 3.0e9, which does not fit a signed 32-bit integer, give 255 too.
TEST(LightBytes, ColoursTruncateAndNegativesBecomeAllOnes) {
    const struct {
        float value;
        uint32_t byte;
    } cases[] = {{100.0f, 100},  {255.9f, 255},   {256.0f, 0},    {300.0f, 44},
                 {-0.5f, 0},     {-1.0f, 255},    {-1000.0f, 255}, {std::numeric_limits<float>::quiet_NaN(), 255},
                 {3.0e9f, 255},  {0.0f, 0}};
    // The value is streamed into the message because the rows carry no names; a failure then says
    // which input broke.
    for (const auto& c : cases) EXPECT_EQ(eo::light_colour_byte(c.value), c.byte) << c.value;
}

// Directions also truncate toward zero, so -80.5 gives -80 and not -81, but the low byte is read
// as signed. 200.0 therefore comes back as 200 - 256 = -56, while -128.0 is the lowest value that
// survives unchanged.
TEST(LightBytes, DirectionsTruncateToASignedByte) {
    const struct {
        float value;
        int32_t byte;
    } cases[] = {{79.9f, 79}, {-80.5f, -80}, {0.0f, 0}, {127.0f, 127}, {-127.9f, -127}, {200.0f, -56}, {-128.0f, -128}};
    for (const auto& c : cases) EXPECT_EQ(eo::light_direction_byte(c.value), c.byte) << c.value;
}

// Fixture for the light cues. It runs one handler at a time on the synthetic image and leaves the
// light setters recorded, so a test reads the lights from call arguments and the cue's own state
// from guest memory. The value in v0 is the state the cue asks for next: its own number to stay,
// another to move on.
class LightingCues : public testbench::ActionFamilyHarness {
protected:
    LightingCues() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        // The five light routines and the tint clear are registered on top of the base set-up.
        // Other services, such as the event timer, are not in this list, so a test that expects
        // them registers them itself.
        for (uint32_t a : {count, ambient, colour, direction, reset, s60::clear_scene_tint_bytes_address}) record_once(a);
    }
    // Runs a handler that uses the small stack frame. The ranges in allowed name the guest memory
    // the case expects to change, and the empty default is used for calls that should only ask the
    // clock or call setters. Handlers with another frame size, such as 0x801EA4DC, go through
    // run_framed directly.
    HandlerOutcome run(uint32_t handler, std::vector<GuestRange> allowed = {}) {
        return run_framed(here(handler), eo::small_frame_size, eo::small_frame_ra, allowed);
    }
    // Checks as many leading argument registers as the list has entries, so {1} looks at a0 alone
    // and leaves a1 to a3 open. The list may hold at most four values, the size of got.
    static void expect_args(const testbench::ServiceCall& c, uint32_t address, std::vector<int32_t> args, const char* what) {
        EXPECT_EQ(c.address, address) << what;
        const uint32_t got[4] = {c.a0, c.a1, c.a2, c.a3};
        // Both sides are compared as 32-bit words, so an expected -127 matches only 0xFFFFFF81. A
        // direction byte passed on without sign extension, 0x81, would fail here.
        for (size_t i = 0; i < args.size(); ++i) EXPECT_EQ(got[i], static_cast<uint32_t>(args[i])) << what << " arg " << i;
    }
    // the colour floats C0, C1 and the pair's colour and direction (where section 63 is loaded)
    static GuestRange light_floats() { return {data(0x1B85C), 0x18}; }
    // Six floats: the colour at +0, +4 and +8, then the direction at +0xC, +0x10 and +0x14. The
    // range ends at 0x1B8D0, which is the angle word of the spinning lights, so a change to the
    // angle is not covered by it.
    static GuestRange pair_floats() { return {data(0x1B8B8), 0x18}; }
};

// The size is asserted first because the loop would pass without checking a thing if the table
// were empty. Each row then goes through the harness's common check for this kind of handler.
TEST_F(LightingCues, TheResetsAfterTheTintClearAreFamilyRows) {
    ASSERT_EQ(std::size(rows::light_set_prelude), 3u);
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

// The two words are read from memory at the time of the call and go to the reset as a0 and a1.
// Requiring exactly one call shows that this handler leaves out the tint clear that the rows of
// the previous test have before their reset.
TEST_F(LightingCues, TheResetWithoutTheTintClearPassesTheOwnerWords) {
    mem.write_u32(0x801DABB8, 0x80512300);
    mem.write_u32(0x801DABBC, 0x8008DA88);
    const HandlerOutcome out = run(0x801E1D58);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(out.calls.size(), 1u);
    expect_args(out.calls[0], reset, {static_cast<int32_t>(0x80512300), static_cast<int32_t>(0x8008DA88)}, "reset");
}

// Each row fixes the clock, the next state and the complete list of calls. Times come in pairs one
// microsecond apart where a limit matters: 0x801E370C at 50'799'999 asks the clock once and stops,
// and at 50'800'000 sets its lights and asks again for its end. A list that ends in clock
// therefore belongs to a cue that sets its lights first and tests its end last.
TEST_F(LightingCues, CuesCallTheSettersInTheirOrderAtTheirTimes) {
    const struct {
        uint32_t handler;
        uint64_t us;
        int32_t result;
        // The order of the clock calls shows which limit is tested first. 0x801E3610 at 46'300'000
        // leaves after one clock call with state 3, so its end is tested before its start; at
        // 43'299'999 both tests fail, and it makes two clock calls and sets no colour.
        std::vector<uint32_t> calls;
    } cases[] = {
        {0x801E370C, 50'799'999, 3, {clock}},
        {0x801E370C, 50'800'000, 3, {clock, ambient, colour, direction, clock}},
        {0x801E370C, 62'300'000, 4, {clock, ambient, colour, direction, clock}},
        {0x801F3A88, 0, 2, {count, ambient, colour, direction}},
        {0x801E9B9C, 0, 2, {count, ambient, colour, colour, direction, direction}},
        {0x801EA988, 117'416'665, 6, {clock}},
        {0x801EA988, 117'416'666, 7, {clock, count, ambient, colour, colour, direction, direction}},
        {0x801F3AF8, 6'099'999, 2, {count, colour, direction, colour, direction, clock}},
        {0x801F3AF8, 6'100'000, 3, {count, colour, direction, colour, direction, clock}},
        {0x801F5134, 0, 10, {count, ambient, colour, direction, colour, direction}},
        {0x801E2560, 24'549'999, 2, {ambient, colour, direction, clock}},
        {0x801E2560, 24'550'000, 2, {ambient, colour, direction, clock, clock}},
        {0x801E2560, 31'050'000, 3, {ambient, colour, direction, clock, clock}},
        {0x801E3610, 43'299'999, 2, {count, clock, clock}},
        {0x801E3610, 46'300'000, 3, {count, clock, ambient, colour, direction}},
    };
    for (const auto& c : cases) {
        world->set_clock_us(c.us);
        // One generous set of ranges serves all rows, since some of these set-ups also store
        // floats: the light colours, the pair's colour and direction, or the word at 0x19C90.
        // Which values they store is checked by the tests that follow.
        const HandlerOutcome out = run(c.handler, {light_floats(), pair_floats(), {data(0x19C90), 4}});
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << std::dec << " at " << c.us;
        // The handler is printed in hex and the stream is put back to decimal before the time, so
        // the message shows both in the form the table uses.
        EXPECT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler << std::dec << " at " << c.us;
    }
}

// Follows the arguments behind the call lists of the previous test. The clock is set once, to the
// end time of 0x801E370C, which still sets its lights on that last call. The indices skip calls[0]
// there because it is the clock test.
TEST_F(LightingCues, SetUpsPassTheirColoursAndDirections) {
    world->set_clock_us(62'300'000);
    HandlerOutcome out = run(0x801E370C);
    expect_args(out.calls[1], ambient, {50, 50, 50}, "370C ambient");
    expect_args(out.calls[2], colour, {0, 255, 255, 255}, "370C colour");
    expect_args(out.calls[3], direction, {0, 0, 0, 70}, "370C direction");
    mem.write_f32(data(0x1B6C0), 0.75f);
    // 9.0 is a marker that differs from the 0.75 in the source word, so the later check proves
    // that 0x801F3A88 copied 0x1B6C0 to 0x19C90. The blue pair's handler, tested further down,
    // uses 0x19C90 as its rotation speed.
    mem.write_f32(data(0x19C90), 9.0f);
    out = run(0x801F3A88, {{data(0x19C90), 4}});
    expect_args(out.calls[0], count, {1}, "3A88 count");
    expect_args(out.calls[1], ambient, {100, 100, 100}, "3A88 ambient");
    expect_args(out.calls[2], colour, {0, 100, 100, 100}, "3A88 colour");
    expect_args(out.calls[3], direction, {0, -127, 25, 0}, "3A88 direction");
    EXPECT_EQ(mem.f32(data(0x19C90)), 0.75f);
    out = run(0x801F3AF8, {light_floats()});
    // The count is three although this handler sets only lights 0 and 1. Light 2 is written later
    // by the white flicker handler 0x801F4134.
    expect_args(out.calls[0], count, {3}, "3AF8 count");
    expect_args(out.calls[1], colour, {0, 255, 100, 100}, "3AF8 light 0");
    expect_args(out.calls[2], direction, {0, -80, 20, 0}, "3AF8 direction 0");
    expect_args(out.calls[3], colour, {1, 0, 0, 0}, "3AF8 light 1");
    expect_args(out.calls[4], direction, {1, 0, -80, 0}, "3AF8 direction 1");
    // The set-up also stores its colours as floats, because the later fall and rise handlers step
    // these floats and not the bytes. 0x1B85C and 0x1B860 are red and green of light 0, and
    // 0x1B870 is the blue of light 1, which starts from 0.0.
    EXPECT_EQ(mem.f32(data(0x1B85C)), 255.0f);
    EXPECT_EQ(mem.f32(data(0x1B860)), 100.0f);
    EXPECT_EQ(mem.f32(data(0x1B870)), 0.0f);
    out = run(0x801F5134, {light_floats()});
    expect_args(out.calls[1], ambient, {75, 75, 75}, "5134 ambient");
    expect_args(out.calls[2], colour, {0, 100, 100, 255}, "5134 light 0");
    expect_args(out.calls[3], direction, {0, 0, 80, 0}, "5134 direction 0");
    expect_args(out.calls[4], colour, {1, 255, 255, 255}, "5134 light 1");
    expect_args(out.calls[5], direction, {1, 0, -80, 0}, "5134 direction 1");
}

// The floats are filled with 77.0 first, so a set-up that only sent black to the setters and
// forgot its stored state would fail. Both colours are sent before both directions here, unlike
// the stepping handlers of this pair, which finish light 0 before light 1.
TEST_F(LightingCues, TheMirroredPairStartsBlackFromZeroedFloats) {
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(data(0x1B8B8) + 4 * i, 77.0f);
    const HandlerOutcome out = run(0x801E9B9C, {pair_floats()});
    // Comparing the raw words asks for the bit pattern of +0.0; a float comparison would let -0.0
    // through.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u32(data(0x1B8B8) + 4 * i), 0u) << i;
    expect_args(out.calls[0], count, {2}, "count");
    expect_args(out.calls[1], ambient, {100, 100, 100}, "ambient");
    expect_args(out.calls[2], colour, {0, 0, 0, 0}, "light 0");
    expect_args(out.calls[3], colour, {1, 0, 0, 0}, "light 1");
    expect_args(out.calls[4], direction, {0, 0, 0, 0}, "direction 0");
    expect_args(out.calls[5], direction, {1, 0, 0, 0}, "direction 1");
}

// The camera is reached through two pointers, from the holder to the object and from its word at
// +0x2C to the view, so all three must be in place before the run. The six floats at +0x30 of the
// view each gain their own amount from the table at 0x1A144.
TEST_F(LightingCues, TheWhiteLightDriftsTheCameraOnTheCallThatEndsIt) {
    mem.write_u32(velquora::globals::camera_holder, camera_object);
    mem.write_u32(camera_object + 0x2C, camera_view);
    for (uint32_t i = 0; i < 6; ++i) {
        mem.write_f32(camera_view + 0x30 + 4 * i, 10.0f);
        mem.write_f32(data(0x1A144) + 4 * i, 0.25f * static_cast<float>(i + 1));
    }
    // This is the first microsecond at which the cue ends and returns 3. The lights are still sent
    // on this call, and the drift is added in the same call.
    world->set_clock_us(31'050'000);
    const HandlerOutcome out = run(0x801E2560, {{camera_view + 0x30, 24}});
    EXPECT_EQ(out.v0, 3);
    expect_args(out.calls[0], ambient, {255, 255, 255}, "ambient");
    expect_args(out.calls[1], colour, {0, 255, 255, 255}, "colour");
    expect_args(out.calls[2], direction, {0, 0, 0, 127}, "direction");
    // Each float must have gained its amount exactly once, from 10.25 for the first to 11.5 for
    // the last. Quarters are exact in binary, so plain equality is right here.
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(mem.f32(camera_view + 0x30 + 4 * i), 10.0f + 0.25f * static_cast<float>(i + 1)) << i;
}

// Track 0 is read before a colour is chosen. In states 2 and 9 the cue moves on to state 2 and
// shows no colour whatever the time, while in states 0 and 1 it stays and the time picks the
// colour: none at 3'499'999, red at 5'000'000, green at 7'699'999 and blue at 11'699'999.
TEST_F(LightingCues, TrackZeroDecidesWhetherTheTimedColourIsShown) {
    const struct {
        int32_t state;
        uint64_t us;
        int32_t result;
        std::vector<int32_t> light;  // empty: light 0 not written
    } cases[] = {{2, 5'000'000, 2, {}},           {9, 20'000'000, 2, {}},          {1, 3'499'999, 1, {}},
                 {1, 5'000'000, 1, {0, 80, 0, 0}}, {0, 7'699'999, 1, {0, 0, 80, 0}}, {1, 11'699'999, 1, {0, 0, 0, 80}}};
    for (const auto& c : cases) {
        world->set_state(0, 0, c.state);
        world->set_clock_us(c.us);
        const HandlerOutcome out = run(0x801E34F0);
        EXPECT_EQ(out.v0, c.result) << c.state << " at " << c.us;
        ASSERT_GE(out.calls.size(), 3u);
        expect_args(out.calls[0], count, {1}, "count");
        expect_args(out.calls[1], ambient, {100, 100, 100}, "ambient");
        EXPECT_EQ(out.calls[2].address, track);
        // The colour and direction are found from the end of the list, because the test does not
        // fix how many calls lie between the track read and the setters. The check for at least
        // three calls above keeps this iterator valid.
        const auto last = out.calls.end() - 2;
        if (c.light.empty()) {
            // Without a colour, count and ambient are still sent, so the absence of the colour
            // setter is what has to be checked across the whole list.
            for (const auto& call : out.calls) EXPECT_NE(call.address, colour) << c.state << " at " << c.us;
            continue;
        }
        expect_args(*last, colour, c.light, "light 0");
        expect_args(out.calls.back(), direction, {0, 0, 0, 100}, "direction 0");
    }
}

// Only bit 24 of the low tick word decides. 0x01000000 has it set and shows green; 0x00FFFFFF, one
// tick less, and 0x02000000, with only bit 25 set, both show blue. The clock stands at 44 s, past
// the cue's start and before its end.
TEST_F(LightingCues, TheAlternationFollowsBitTwentyFourOfTheTicks) {
    const uint32_t ticks = s60::event_clock_since_mark_address;
    testbench::PatchedEntryFake fake(ticks, zephr::find_mapped_function(static_cast<int32_t>(ticks)));
    uint32_t low = 0;
    fake.on_call([&](uint8_t*, zephr_context* c) {
        // The high word is a constant 7, whose bit 24 is clear. A handler that tested the high
        // word by mistake would show blue in all three cases and fail the first.
        c->r2 = 0x7;
        c->r3 = static_cast<int32_t>(low);
    });
    world->set_clock_us(44'000'000);
    for (const auto& [word, green] : {std::pair<uint32_t, bool>{0x01000000, true}, {0x00FFFFFF, false}, {0x02000000, false}}) {
        low = word;
        const HandlerOutcome out = run(0x801E3610);
        EXPECT_EQ(out.v0, 2);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{count, clock, clock, ambient, colour, direction}));
        expect_args(out.calls[3], ambient, {100, 100, 100}, "ambient");
        expect_args(out.calls[4], colour, green ? std::vector<int32_t>{0, 0, 100, 0} : std::vector<int32_t>{0, 0, 0, 100},
                    "colour");
        expect_args(out.calls[5], direction, {0, 0, 0, 127}, "direction");
    }
    // The tick entry is faked and so does not appear in out.calls; its own count shows that each
    // of the three runs read it once.
    EXPECT_EQ(fake.calls().size(), 3u);
}

// Red falls by 1.0625 a call, and 30 x 1.0625 = 31.875, which leaves 168.125. The step is exact in
// binary, so thirty additions gather no rounding error. The words at 0x1B6D8 and 0x1B6DC, which
// drive green and blue, are zero to keep those two still.
TEST_F(LightingCues, ThirtyStepsOfTheFirstFallLowerRedByThirtyOneAndSevenEighths) {
    mem.write_f32(data(0x1B85C), 200.0f);
    mem.write_f32(data(0x1B6D8), 0.0f);
    mem.write_f32(data(0x1B6DC), 0.0f);
    world->set_clock_us(20'000'000);
    for (int call = 0; call < 30; ++call) {
        const HandlerOutcome out = run(0x801F45C8, {light_floats()});
        EXPECT_EQ(out.v0, 5);
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{count, colour, clock}));
    }
    EXPECT_EQ(mem.f32(data(0x1B85C)), 200.0f - 31.875f);
}

// Shows that the ramp has no floor and that the byte rule deals with what lies below zero. Red
// goes from 0.5 to -0.5625, which truncates to 0, and then to -1.625, which becomes 255. Green
// gains half of 4.0 on each call, 10 to 12 to 14, and blue half of -2.0, 10 to 9 to 8.
TEST_F(LightingCues, RampBytesFollowTheColourRuleBelowZero) {
    mem.write_f32(data(0x1B85C), 0.5f);
    mem.write_f32(data(0x1B6D8), 4.0f);  // G0 rises by half of it
    mem.write_f32(data(0x1B6DC), -2.0f);
    mem.write_f32(data(0x1B860), 10.0f);
    mem.write_f32(data(0x1B864), 10.0f);
    world->set_clock_us(0);
    HandlerOutcome out = run(0x801F45C8, {light_floats()});
    EXPECT_EQ(mem.f32(data(0x1B85C)), -0.5625f);
    expect_args(out.calls[1], colour, {0, 0, 12, 9}, "first step");
    out = run(0x801F45C8, {light_floats()});
    EXPECT_EQ(mem.f32(data(0x1B85C)), -1.625f);
    expect_args(out.calls[1], colour, {0, 255, 14, 8}, "second step");
}

// On its last call a fall still steps and sends the light, and only then tests the time and stores
// the start values of the next fall. The stepped light is 50 - 1.0625 = 48.9375, sent as 48, with
// 50 + 1 = 51 for green and blue; the stored floats are already 255, 100 and 100.
TEST_F(LightingCues, FallsEndOnTheirTimeAfterTheStepOfThatCall) {
    for (uint32_t i = 0; i < 3; ++i) mem.write_f32(data(0x1B85C) + 4 * i, 50.0f);
    mem.write_f32(data(0x1B6D8), 2.0f);
    mem.write_f32(data(0x1B6DC), 2.0f);
    world->set_clock_us(29'099'999);
    HandlerOutcome out = run(0x801F45C8, {light_floats()});
    EXPECT_EQ(out.v0, 6);
    expect_args(out.calls[1], colour, {0, 48, 51, 51}, "stepped light");
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{count, colour, clock}));
    EXPECT_EQ(mem.f32(data(0x1B85C)), 255.0f);
    EXPECT_EQ(mem.f32(data(0x1B860)), 100.0f);
    EXPECT_EQ(mem.f32(data(0x1B864)), 100.0f);
    mem.write_u32(data(0x1B6E8), 0x42AA0000);  // 85.0
    // The second fall starts from the floats the first one left behind, so the order of these runs
    // matters. Its red step is 2.125, which takes 255.0 to 252.875 while the time is not yet
    // reached.
    world->set_clock_us(31'099'998);
    EXPECT_EQ(run(0x801F484C, {light_floats()}).v0, 6);
    EXPECT_EQ(mem.f32(data(0x1B85C)), 255.0f - 2.125f);
    world->set_clock_us(31'099'999);
    EXPECT_EQ(run(0x801F484C, {light_floats()}).v0, 7);
    EXPECT_EQ(mem.f32(data(0x1B85C)), 76.5f);
    // Green is copied from the word at 0x1B6E8, which is why its bits are compared. The three end
    // values replace the stepped ones, so nothing of the fall remains in them.
    EXPECT_EQ(mem.u32(data(0x1B860)), 0x42AA0000u);
    EXPECT_EQ(mem.f32(data(0x1B864)), 156.0f);
}

// Each channel rises by the common factor at 0x1B6EC times its own entry at 0x1B6F0: 2 x 1, 2 x 2
// and 2 x 3 turn 10, 10, 10 into 12, 14, 16 and then 14, 18, 22.
TEST_F(LightingCues, TheRiseWritesLightZeroTwiceOnItsLastCall) {
    for (uint32_t i = 0; i < 3; ++i) {
        mem.write_f32(data(0x1B85C) + 4 * i, 10.0f);
        mem.write_f32(data(0x1B6F0) + 4 * i, static_cast<float>(i + 1));
    }
    mem.write_f32(data(0x1B6EC), 2.0f);
    world->set_clock_us(34'099'998);
    HandlerOutcome out = run(0x801F4AD8, {light_floats()});
    EXPECT_EQ(out.v0, 7);
    expect_args(out.calls[1], colour, {0, 12, 14, 16}, "risen light");
    world->set_clock_us(34'099'999);
    out = run(0x801F4AD8, {light_floats()});
    EXPECT_EQ(out.v0, 8);
    // The last call sends the risen light, finds its time reached and sends the fixed end light
    // over it. Both writes go to light 0, so the second one is what remains.
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{count, colour, clock, colour}));
    expect_args(out.calls[1], colour, {0, 14, 18, 22}, "risen light");
    expect_args(out.calls[3], colour, {0, 100, 100, 255}, "end light");
}

// Two handlers follow the same rule with their own step words, end time and state. Light 1 gets
// the colour and direction of light 0 with the third direction component negated, 30 becoming -30.
// Each colour channel gains the first step, 1.0, and the second direction component goes from -10
// to -8 by the second step, 2.0.
TEST_F(LightingCues, TheMirroredPairStepsUntilItsTime) {
    const float start[6] = {10.0f, 20.0f, 30.0f, 40.5f, -10.0f, 30.0f};
    for (const auto& [handler, steps, end_us, own] :
         {std::tuple<uint32_t, uint32_t, uint64_t, int32_t>{0x801EA004, 0x1AC08, 8'500'000, 2},
          {0x801EAE10, 0x1AC30, 121'216'666, 7}}) {
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(data(0x1B8B8) + 4 * i, start[i]);
        mem.write_f32(data(steps), 1.0f);
        mem.write_f32(data(steps + 4), 2.0f);
        mem.write_f32(data(steps + 8), 0.5f);
        world->set_clock_us(end_us - 1);
        HandlerOutcome out = run(handler, {pair_floats()});
        EXPECT_EQ(out.v0, own);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, colour, direction, colour, direction}));
        expect_args(out.calls[1], colour, {0, 11, 21, 31}, "light 0");
        expect_args(out.calls[2], direction, {0, 40, -8, 30}, "direction 0");
        expect_args(out.calls[3], colour, {1, 11, 21, 31}, "light 1");
        expect_args(out.calls[4], direction, {1, 40, -8, -30}, "direction 1");
        // These handlers test the time before they step, unlike the falls above. At the end time
        // the only call is to the clock, and the run allows no memory to change.
        world->set_clock_us(end_us);
        out = run(handler);
        EXPECT_EQ(out.v0, own + 1);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock});
    }
}

// Blue of light 1 moves by the signed word at 0x1B6C4, here 10 - 3 = 7, and the light is sent
// until the time is reached. The timer start has to be recorded explicitly, as the fixture does
// not register it.
TEST_F(LightingCues, TheBlueRiseOfLightOneStartsTheFlickerTimerAtItsEnd) {
    world->record(60, s60::start_event_timer_address);
    mem.write_f32(data(0x1B870), 10.0f);
    mem.write_f32(data(0x1B6C4), -3.0f);
    world->set_clock_us(16'099'998);
    HandlerOutcome out = run(0x801F3EF0, {light_floats()});
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(mem.f32(data(0x1B870)), 7.0f);
    expect_args(out.calls[2], direction, {1, 0, -80, 0}, "direction 1");
    // A stale index of 6 shows that the closing call clears the flicker's index before it starts
    // timer (1, 0). The white flicker, which is stepped by 0x801F4134, reads this same word.
    mem.write_u32(data(0x19C94), 6);
    world->set_clock_us(16'099'999);
    out = run(0x801F3EF0, {{data(0x19C94), 4}});
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(mem.u32(data(0x19C94)), 0u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, s60::start_event_timer_address}));
    expect_args(out.calls[1], s60::start_event_timer_address, {1, 0}, "timer key");
}

// sinf and cosf scripted: each answers the next value of its list and keeps its arguments.
class SpinningLights : public LightingCues {
protected:
    void SetUp() override {
        LightingCues::SetUp();
        namespace s6 = velquora::section_6;
        cos_ = std::make_unique<testbench::PatchedEntryFake>(
            s6::cosf_address, zephr::find_mapped_function(static_cast<int32_t>(s6::cosf_address)));
        sin_ = std::make_unique<testbench::PatchedEntryFake>(
            s6::sinf_address, zephr::find_mapped_function(static_cast<int32_t>(s6::sinf_address)));
        // The current call is already in the list when the callback runs, so the first call reads
        // entry 0. With four entries in each list, a fifth call in one test would make at() throw.
        cos_->on_call([this](uint8_t*, zephr_context* c) { c->f0.fl = cos_values.at(cos_->calls().size() - 1); });
        sin_->on_call([this](uint8_t*, zephr_context* c) { c->f0.fl = sin_values.at(sin_->calls().size() - 1); });
    }
    void TearDown() override {
        // The fakes go before the base tear-down, in the reverse order of the set-up. Their
        // callbacks hold a pointer to this fixture.
        cos_.reset();
        sin_.reset();
        LightingCues::TearDown();
    }
    std::vector<float> cos_values{0.5f, 1.0f, 0.5f, 1.0f}, sin_values{-0.25f, 0.999f, -0.25f, 0.999f};
    std::unique_ptr<testbench::PatchedEntryFake> cos_, sin_;
};

// The angle is advanced first, 0.25 + 0.125 = 0.375, and the new value is what both lights use.
// Light 0 takes the cosine and sine of the angle itself; light 1 adds a separate offset to each,
// giving 1.375 for the cosine and 2.375 for the sine.
TEST_F(SpinningLights, TheAngleAdvancesAndBothLightsTurnByItsCosineAndSine) {
    const uint32_t angle = data(0x1B8D0);
    mem.write_f32(angle, 0.25f);
    mem.write_f32(data(0x1AC40), 0.125f);  // speed
    mem.write_f32(data(0x1AC44), 6.0f);    // limit
    mem.write_f32(data(0x1AC48), 1.0f);    // cosine offset
    mem.write_f32(data(0x1AC4C), 2.0f);    // sine offset
    const HandlerOutcome out = run(0x801EB2E8, {{angle, 4}});
    EXPECT_EQ(out.v0, 9);
    EXPECT_EQ(mem.f32(angle), 0.375f);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{count, ambient, colour, direction, colour, direction}));
    expect_args(out.calls[0], count, {2}, "count");
    expect_args(out.calls[1], ambient, {100, 100, 100}, "ambient");
    expect_args(out.calls[2], colour, {0, 188, 188, 188}, "light 0");
    // The scripted values show the radius of 80: 80 x 0.5 = 40 and 80 x -0.25 = -20. For light 1,
    // 80 x 0.999 = 79.92 is sent as 79, which a rounding conversion would have made 80.
    expect_args(out.calls[3], direction, {0, 40, 20, -20}, "direction 0");
    expect_args(out.calls[4], colour, {1, 188, 188, 188}, "light 1");
    expect_args(out.calls[5], direction, {1, 80, 20, 79}, "direction 1");
    ASSERT_EQ(cos_->calls().size(), 2u);
    EXPECT_EQ(cos_->calls()[0].f12, 0.375f);
    EXPECT_EQ(sin_->calls()[0].f12, 0.375f);
    EXPECT_EQ(cos_->calls()[1].f12, 1.375f);
    EXPECT_EQ(sin_->calls()[1].f12, 2.375f);
}

// The excess is dropped and not carried over: 0.75 + 0.5 = 1.25 is past the limit of 1.0 and gives
// 0.0, not 0.25. The restart also comes before the cosine is taken. Reaching the limit exactly is
// allowed, so 0.5 + 0.5 stays at 1.0.
TEST_F(SpinningLights, PastTheLimitTheAngleRestartsAtExactlyZero) {
    const uint32_t angle = data(0x1B8D0);
    mem.write_f32(data(0x1AC40), 0.5f);
    mem.write_f32(data(0x1AC44), 1.0f);
    mem.write_f32(angle, 0.75f);  // L - S/2
    run(0x801EB2E8, {{angle, 4}});
    EXPECT_EQ(mem.u32(angle), 0u);
    EXPECT_EQ(cos_->calls()[0].f12, 0.0f);
    mem.write_f32(angle, 0.5f);  // A + S = L stays
    run(0x801EB2E8, {{angle, 4}});
    EXPECT_EQ(mem.f32(angle), 1.0f);
}

// Both handlers advance the word at 0x1B8D0, each by its own speed, so the second pair carries on
// where the first left off: 0.0 + 0.25 = 0.25, then 0.25 + 0.5 = 0.75. A change to how one of them
// stores the angle affects the other.
TEST_F(SpinningLights, TheTwoPairsShareTheirAngle) {
    const uint32_t angle = data(0x1B8D0);
    mem.write_f32(angle, 0.0f);
    mem.write_f32(data(0x1AC18), 0.25f);
    mem.write_f32(data(0x1AC1C), 6.0f);
    mem.write_f32(data(0x1AC40), 0.5f);
    mem.write_f32(data(0x1AC44), 6.0f);
    world->set_state(3, 0, 3);
    world->set_clock_us(8'500'000);
    EXPECT_EQ(run_framed(here(0x801EA4DC), eo::track_copy_frame_size, eo::small_frame_ra, {{angle, 4}}).v0, 4);
    EXPECT_EQ(mem.f32(angle), 0.25f);
    run(0x801EB2E8, {{angle, 4}});
    EXPECT_EQ(mem.f32(angle), 0.75f);
}

// The copied track is looked at before the clock. In state 3 the handler asks for its time and,
// one microsecond early, leaves the lights and the angle alone; in state 4 it ends without asking
// the clock at all, although the time is still too early.
TEST_F(SpinningLights, TheFirstPairWaitsForItsTimeAndEndsOnTrackThree) {
    const uint32_t angle = data(0x1B8D0);
    mem.write_f32(angle, 0.0f);
    world->set_state(3, 0, 3);
    world->set_clock_us(8'499'999);
    HandlerOutcome out = run_framed(here(0x801EA4DC), eo::track_copy_frame_size, eo::small_frame_ra);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::copy_event_track_address, clock}));
    world->set_state(3, 0, 4);
    out = run_framed(here(0x801EA4DC), eo::track_copy_frame_size, eo::small_frame_ra);
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::copy_event_track_address, count, ambient, colour, direction, colour, colour}));
    expect_args(out.calls[1], count, {3}, "count");
    expect_args(out.calls[3], colour, {0, 100, 100, 100}, "light 0");
    expect_args(out.calls[4], direction, {0, -100, 0, 0}, "direction 0");
    // The ending leaves light 0 as the only lit one. Lights 1 and 2 are set to black and get no
    // direction.
    expect_args(out.calls[5], colour, {1, 0, 0, 0}, "light 1");
    expect_args(out.calls[6], colour, {2, 0, 0, 0}, "light 2");
}

// One handler goes through four stages by time: hold, spin, spin faster, then a still light until
// it ends. Speed and angle are the first and last words of the 16-byte range at 0x19C90, and the
// white flicker's index and threshold lie between them.
TEST_F(SpinningLights, TheBluePairSpeedsUpBeforeItsEnd) {
    const uint32_t speed = data(0x19C90), angle = data(0x19C9C);
    const GuestRange spin{speed, 0x10};
    mem.write_f32(speed, 0.125f);
    mem.write_f32(angle, 0.0f);
    mem.write_f32(data(0x1B6FC), 100.0f);
    world->set_clock_us(34'099'998);
    HandlerOutcome out = run(0x801F4F00, {spin});
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(mem.f32(angle), 0.0f);
    world->set_clock_us(34'099'999);
    out = run(0x801F4F00, {spin});
    EXPECT_EQ(mem.f32(angle), 0.125f);
    expect_args(out.calls[5], ambient, {50, 50, 50}, "ambient");
    expect_args(out.calls[6], colour, {0, 0, 0, 254}, "light 0");
    expect_args(out.calls[7], direction, {0, 20, 40, -20}, "direction 0");
    world->set_clock_us(70'533'333);
    run(0x801F4F00, {spin});
    // The speed rises by 0.1875 and is applied in the same call: 0.125 + 0.3125 = 0.4375. With the
    // old speed the angle would have come to 0.25.
    EXPECT_EQ(mem.f32(speed), 0.3125f);
    EXPECT_EQ(mem.f32(angle), 0.4375f);
    world->set_clock_us(74'533'333);
    out = run(0x801F4F00, {spin});
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, clock, count, colour, direction, ambient}));
    expect_args(out.calls[4], direction, {0, 0, 80, 0}, "grey direction");
    world->set_clock_us(77'533'333);
    EXPECT_EQ(run(0x801F4F00).v0, 9);
}

// The event clock and timer (1, 0) as scripted 64-bit microsecond counts (v0 high, v1 low).
class TimedLights : public LightingCues {
protected:
    // Both timer entries are recorded, and the two entries that return 64-bit times are replaced
    // by fakes that answer from the members below.
    void SetUp() override {
        LightingCues::SetUp();
        for (uint32_t a : {s60::start_event_timer_address, s60::stop_event_timer_address}) world->record(60, a);
        since_mark_ = std::make_unique<testbench::PatchedEntryFake>(s60::event_clock_since_mark_us_address,
                                                                     s60::event_clock_since_mark_us);
        elapsed_ = std::make_unique<testbench::PatchedEntryFake>(s60::event_timer_elapsed_us_address,
                                                                  s60::event_timer_elapsed_us);
        since_mark_->on_call([this](uint8_t*, zephr_context* c) { answer(c, clock_us); });
        elapsed_->on_call([this](uint8_t*, zephr_context* c) { answer(c, timer_us); });
    }
    void TearDown() override {
        since_mark_.reset();
        elapsed_.reset();
        LightingCues::TearDown();
    }
    // Splits a 64-bit time over the two result registers, each sign-extended from its 32-bit half.
    // 85'000'000 is 0x0510FF40, so r2 gets 0 and r3 the whole number.
    static void answer(zephr_context* c, uint64_t v) {
        c->r2 = static_cast<int32_t>(static_cast<uint32_t>(v >> 32));
        c->r3 = static_cast<int32_t>(static_cast<uint32_t>(v));
    }
    // clock_us answers only the time-since-mark entry, while world->set_clock_us drives the
    // reached-or-not tests. A test that needs both has to set both, or a handler passes its time
    // test and then computes with another time.
    uint64_t clock_us = 0, timer_us = 0;
    std::unique_ptr<testbench::PatchedEntryFake> since_mark_, elapsed_;
};

// The doubles are the divisor from microseconds to seconds, the second that counts as x = 0, the
// slope and the base. Two clock tests frame the fade: one microsecond early neither is met and no
// light is sent, and at 87'633'333 the cue ends with no memory changed.
TEST_F(TimedLights, LightOneFadesByTheEventClockBetweenItsTimes) {
    mem.write_f64(data(0x1B708), 1'000'000.0);
    mem.write_f64(data(0x1B710), 80.0);
    mem.write_f64(data(0x1B718), 100.0);
    mem.write_f64(data(0x1B720), 50.0);
    world->set_clock_us(82'633'332);
    HandlerOutcome out = run(0x801F5528);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, clock}));
    world->set_clock_us(85'000'000);
    clock_us = 85'000'000;  // x = 5.0: v = 50 + 100 * (5.0 / 5.0)
    out = run(0x801F5528, {light_floats()});
    EXPECT_EQ(out.v0, 10);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(data(0x1B868) + 4 * i), 150.0f) << i;
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, clock, colour, direction}));
    expect_args(out.calls[2], colour, {1, 150, 150, 150}, "light 1");
    expect_args(out.calls[3], direction, {1, 0, -80, 0}, "direction 1");
    clock_us = 83'000'000;  // x = 3.0: 50 + 100 * (3.0 / 5.0)
    run(0x801F5528, {light_floats()});
    EXPECT_EQ(mem.f32(data(0x1B868)), 110.0f);
    world->set_clock_us(87'633'333);
    EXPECT_EQ(run(0x801F5528).v0, 11);
}

// Before its time the cue resets index and threshold and starts the timer again, so the flicker
// begins from a fresh state. After it, an elapsed time past the threshold moves the index by one
// and adds an interval to the threshold, even when the elapsed time is many intervals ahead.
TEST_F(TimedLights, TheBlueFlickerRestartsBeforeItsTimeAndStepsOnceACall) {
    const uint32_t index = data(0x1984C), threshold = data(0x19850);
    const std::vector<GuestRange> state = {{index, 8}};
    mem.write_f64(data(0x1AC28), 1'000'000.0);
    // The intervals are equal but the levels differ, so the blue byte tells which entry is shown:
    // level 1 gives 10, while level 0 or level 2 would give 0 or 20.
    for (uint32_t i = 0; i < 10; ++i) {
        mem.write_f32(data(0x19FF8) + 4 * i, 0.25f);
        mem.write_f32(data(0x1A020) + 4 * i, 0.1f * static_cast<float>(i));
    }
    mem.write_u32(index, 7);
    mem.write_f32(threshold, 3.0f);
    world->set_clock_us(91'916'665);
    HandlerOutcome out = run(0x801EA6F0, state);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.u32(index), 0u);
    EXPECT_EQ(mem.f32(threshold), 0.0f);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, s60::start_event_timer_address}));
    expect_args(out.calls[1], s60::start_event_timer_address, {1, 0}, "timer key");
    // a positive elapsed time moves the index to 1 and shows level 1; ten intervals past still one step
    world->set_clock_us(91'916'666);
    timer_us = 5'000'000;
    out = run(0x801EA6F0, state);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.u32(index), 1u);
    EXPECT_EQ(mem.f32(threshold), 0.25f);
    // Level 1 is 0.1: its colour byte is 0.1 x 100.0 truncated, 10.
    expect_args(out.calls[1], colour, {1, 0, 0, 10}, "light 1");
    expect_args(out.calls[2], direction, {1, 80, -20, 0}, "direction 1");
    expect_args(out.calls[3], colour, {2, 0, 0, 10}, "light 2");
    expect_args(out.calls[4], direction, {2, -80, -20, 0}, "direction 2");
    // the index wraps from 9 to 0
    mem.write_u32(index, 9);
    run(0x801EA6F0, state);
    EXPECT_EQ(mem.u32(index), 0u);
    // a time below the threshold keeps the index
    timer_us = 0;
    run(0x801EA6F0, state);
    EXPECT_EQ(mem.u32(index), 0u);
    world->set_clock_us(99'916'666);
    // On its last call the cue still sends both flicker lights, then finds its end time reached,
    // turns both black and stops the timer. The blacks must come after the flicker, or the last
    // level would stay lit.
    out = run(0x801EA6F0, state);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, colour, direction, colour, direction, clock, colour,
                                                                colour, s60::stop_event_timer_address}));
    expect_args(out.calls[6], colour, {1, 0, 0, 0}, "light 1 black");
    expect_args(out.calls[7], colour, {2, 0, 0, 0}, "light 2 black");
}

// Here the flicker on light 2 and the fall of light 1's blue run side by side, each with its own
// state. Before the fall begins only light 2 is sent and blue keeps its 2.0; later both lights are
// sent in one call.
TEST_F(TimedLights, TheWhiteFlickerAndTheBlueFallShareTheirCall) {
    const uint32_t index = data(0x19C94), threshold = data(0x19C98), blue = data(0x1B870);
    const std::vector<GuestRange> state = {{index, 8}, light_floats()};
    mem.write_f64(data(0x1B6D0), 1'000'000.0);
    for (uint32_t i = 0; i < 10; ++i) {
        mem.write_f32(data(0x1A080) + 4 * i, 1.0f);
        mem.write_f32(data(0x1A0A8) + 4 * i, 0.5f);
    }
    mem.write_u32(index, 4);
    mem.write_f32(threshold, 1.0f);
    mem.write_f32(blue, 2.0f);
    mem.write_f32(data(0x1B6C8), -1.5f);
    world->set_clock_us(17'099'999);
    timer_us = 2'500'000;  // less the offset 1.0: 1.5 s, past the threshold
    HandlerOutcome out = run(0x801F4134, state);
    EXPECT_EQ(out.v0, 4);
    // The index moves from 4 to 5 and the threshold from 1.0 to 2.0, by the interval of 1.0. The
    // level of 0.5 is scaled by 100, so all three channels are 50.
    EXPECT_EQ(mem.u32(index), 5u);
    EXPECT_EQ(mem.f32(threshold), 2.0f);
    EXPECT_EQ(mem.f32(blue), 2.0f);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, clock, clock, colour, direction}));
    expect_args(out.calls[3], colour, {2, 50, 50, 50}, "light 2");
    expect_args(out.calls[4], direction, {2, -80, -20, 0}, "direction 2");
    // The threshold is now 2.0, so 0.5 s keeps the index at 5 through the following runs while
    // blue goes on falling: 2.0 - 1.5 = 0.5, and the next step would pass below zero.
    timer_us = 1'500'000;  // 0.5 s: below the threshold
    world->set_clock_us(20'099'999);
    out = run(0x801F4134, state);
    EXPECT_EQ(mem.f32(blue), 0.5f);
    EXPECT_EQ(mem.u32(index), 5u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{clock, clock, colour, direction, clock, colour, direction}));
    out = run(0x801F4134, state);
    EXPECT_EQ(mem.f32(blue), 0.0f);  // held at 0.0, not -1.0
    world->set_clock_us(23'099'999);
    out = run(0x801F4134, state);
    EXPECT_EQ(out.v0, 5);
    // The end is tested first, so this call asks the clock once, stops the timer and sends the
    // closing lights without another flicker step.
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{clock, s60::stop_event_timer_address, colour, direction, colour}));
    expect_args(out.calls[1], s60::stop_event_timer_address, {1, 0}, "timer key");
}

}  // namespace
}  // namespace section63
