// Section 144's camera-and-light handlers with their expected values: the two
// frame-counter fades around their reaching step, the ambient pulse from its
// start and the centred particle burst.
#include <gtest/gtest.h>

#include <map>

#include "section144_fixture.h"
#include "testbench/event_ambient_pulse.h"
#include "velquora/event_overlay/section_144_rows.h"

namespace section144 {
namespace {

namespace rows = velquora::event_overlay::section_144;
using testbench::EventCast;
using testbench::GuestRange;

// Three guest words side by side. The start handler at 0x801E39F8 sets the counter to 0 and the
// flag to 1, and the pulse tests below rely on that pair as the beginning of the rise.
constexpr uint32_t pulse_counter = 0x801E9248, pulse_flag = 0x801E924C, pulse_colours = 0x801E9250;

class ShotsAndPulse : public Section144Test {};

// The value is written on every step, the reaching one too, unclamped past F.
TEST_F(ShotsAndPulse, FramesFadesWriteTheirValueThenStopOnTheReachingStep) {
    // Ties the case table to the row table: a third row fails here until cases for its handler are
    // added below.
    ASSERT_EQ(std::size(rows::frame_counter_step), 2u);
    const uint32_t float_target = EventCast::record(9) + 0x4, alpha = EventCast::record(8) + 0x4B;
    struct Case {
        uint32_t handler, key_b, frames, c;
        bool reached;
        int32_t v0;
        uint32_t written;  // the float's bits or the byte
    };
    // The float gains 2.0 a frame, so 5 frames give 10.0 and 11 give 22.0. The byte is frames *
    // 255 / 240 with the fraction dropped: 120 gives 127.5, stored as 127, and 239 gives 253. The
    // return value stays the same until the counter is reached, then goes up by one.
    const Case cases[] = {
        {0x801E2F88, 0, 10, 0, false, 9, bits(0.0f)},        {0x801E2F88, 0, 10, 5, false, 9, bits(10.0f)},
        {0x801E2F88, 0, 10, 10, true, 10, bits(20.0f)},      {0x801E2F88, 0, 10, 11, true, 10, bits(22.0f)},
        {0x801E30C8, 1, 240, 0, false, 2, 0},                {0x801E30C8, 1, 240, 120, false, 2, 127},
        {0x801E30C8, 1, 240, 239, false, 2, 253},            {0x801E30C8, 1, 240, 240, true, 3, 255},
        {0x801E30C8, 1, 240, 241, true, 3, 0},  // 256 truncated: its low byte
    };
    for (const Case& c : cases) {
        const bool is_float = c.handler == 0x801E2F88;
        // The elapsed frames and the reached answer are set separately, so each case supplies both
        // results that the handler gets from the counter services.
        set_frames(c.c, c.reached);
        const HandlerOutcome out =
            run_handler(c.handler, 24, {is_float ? GuestRange{float_target, 4} : GuestRange{alpha, 1}});
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.handler << std::dec << " " << c.c;
        EXPECT_EQ(is_float ? mem.u32(float_target) : mem.u8(alpha), c.written) << std::hex << c.handler << std::dec
                                                                               << " " << c.c;
        // The order matters: the elapsed frames are read before the reached query, and the stop
        // comes last, on the reaching step only. The assert also guards the index into the calls
        // further down.
        std::vector<uint32_t> calls = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
        if (c.reached) calls.push_back(s60::stop_event_frame_counter_address);
        ASSERT_EQ(call_addresses(out.calls), calls);
        // The stop must name the same counter as the two queries, (3, 0) for the float and (3, 1)
        // for the byte.
        for (const testbench::ServiceCall& call : out.calls) {
            EXPECT_EQ(call.a0, 3u);
            EXPECT_EQ(call.a1, c.key_b);
        }
        EXPECT_EQ(out.calls[1].a2, c.frames);
    }
}

TEST_F(ShotsAndPulse, AmbientPulseRunsBetweenGreyAndRed) {
    ASSERT_EQ(std::size(rows::counter_flag_ambient_pulse), 1u);
    world->record(60, s60::set_event_ambient_color_address);
    testbench::check_grey_red_ambient_pulse(
        mem, *world, [&] { call(pulse_ambient); }, sp(), 24 + testbench::event_handler_call::service_frames,
        pulse_counter, pulse_flag, pulse_colours, s60::set_event_ambient_color_address);
}

// After the start: grey on the first step, red on the 31st and 32nd, grey on
// the 62nd and the 63rd.
TEST_F(ShotsAndPulse, AmbientPulseFromItsStartHoldsEachEndColourForTwoSteps) {
    world->record(60, s60::set_event_ambient_color_address);
    // Values unlike the start's own 0 and 1, so the two asserts after the call prove that it
    // writes both words.
    mem.write_u32(pulse_counter, 17);
    mem.write_u32(pulse_flag, 0);
    call(0x801E39F8);
    ASSERT_EQ(mem.u32(pulse_counter), 0u);
    ASSERT_EQ(mem.u32(pulse_flag), 1u);
    // Each leg takes 31 steps, 1 to 31 rising and 32 to 62 falling, so an end colour shows on the
    // last step of one leg and again on the first of the next.
    const std::map<uint32_t, std::vector<uint32_t>> colour_of_step = {
        {1, {40, 40, 40}}, {31, {255, 0, 0}}, {32, {255, 0, 0}}, {62, {40, 40, 40}}, {63, {40, 40, 40}}};
    // Steps without an expected colour still have to run, since each call advances the pulse; for
    // them only the single colour call is checked.
    for (uint32_t n = 1; n <= 63; ++n) {
        world->clear_log();
        call(pulse_ambient);
        ASSERT_EQ(world->calls().size(), 1u);
        const auto expected = colour_of_step.find(n);
        if (expected == colour_of_step.end()) continue;
        const testbench::ServiceCall& set = world->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{set.a0, set.a1, set.a2}), expected->second) << n;
    }
}

TEST_F(ShotsAndPulse, CentredBurstSpawnsOnceAtItsCentre) {
    world->record(60, s60::spawn_centred_particle_burst_address);
    const HandlerOutcome out = run_handler(0x801E32BC, 24, with_service_frames_below({}, 24));
    EXPECT_EQ(out.v0, 3);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::spawn_centred_particle_burst_address});
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, 0.0f);
    // The first two floats travel in f12 and f14, the later ones in integer registers, hence the
    // comparison by bit pattern.
    EXPECT_EQ(out.calls[0].a2, bits(43.1f));
    EXPECT_EQ(out.calls[0].a3, bits(10.0f));
}

}  // namespace
}  // namespace section144
