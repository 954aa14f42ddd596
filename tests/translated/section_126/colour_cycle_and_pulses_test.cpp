// Section 126's colour cycle, light-2 fade, object pulses and object-4
// animation with the values of the module's steps, and the rows whose values
// these handlers rely on (the light set's restart of the cycle, the white
// fade at 9.3 s, the five-second camera move).
#include <gtest/gtest.h>

#include "section126_fixture.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_126_rows.h"

namespace section126 {
namespace {

using testbench::EventCast;
namespace rows = velquora::event_overlay::section_126;
namespace eo = velquora::event_overlay;

// The cycle keeps its state in the module's own data: the step count at 0x204C, the phase at
// 0x2050 and the last colour as three floats from 0x2054. The tests drive it by writing those
// words and reading back what one step sends.
class Cycle : public Section126Test {
protected:
    struct Colour {
        uint32_t r, g, b;
        bool operator==(const Colour&) const = default;
    };
    // One cycle step; the colour it sent.
    Colour cycle_step() {
        world->clear_log();
        call(colour_cycle_step);
        const std::vector<uint32_t> expected = {s60::set_event_ambient_color_address};
        EXPECT_EQ(call_addresses(world->calls()), expected);
        // EXPECT_EQ does not stop the test, so this return keeps a step with no call from indexing
        // an empty list.
        if (world->calls().size() != 1) return {};
        const testbench::ServiceCall& c = world->calls()[0];
        return {c.a0, c.a1, c.a2};
    }
    // Puts count and phase where the light set leaves them; the stored colour floats are not
    // touched.
    void restart() {
        mem.write_u32(at(0x204C), 0);
        mem.write_u32(at(0x2050), 0);
    }
};

TEST_F(Cycle, AfterTheLightSetThePhasesRunThirtyStepsAndSendTheirColour) {
    restart();
    EXPECT_EQ(cycle_step(), (Colour{40, 40, 40})) << "c = 0";
    EXPECT_EQ(cycle_step(), (Colour{42, 47, 47})) << "c = 1";
    for (int c = 2; c < 29; ++c) cycle_step();
    EXPECT_EQ(cycle_step(), (Colour{124, 247, 247})) << "c = 29";
    EXPECT_EQ(cycle_step(), (Colour{124, 247, 247})) << "c = 30: the phase changes, the colour is sent again";
    EXPECT_EQ(mem.u32(at(0x2050)), 1u);
    // The step that changes the phase also counts as the new phase's step 0, which leaves the
    // count at 1 and not 0.
    EXPECT_EQ(mem.u32(at(0x204C)), 1u);
    EXPECT_EQ(cycle_step(), (Colour{124, 247, 247})) << "phase 1, c = 1";
    for (int c = 2; c < 29; ++c) cycle_step();
    EXPECT_EQ(cycle_step(), (Colour{42, 47, 47})) << "phase 1, c = 29";
}

// From phase 1's start the eight phases of 30 steps bring the cycle back:
// 240 steps later the same phase, counter and colour.
TEST_F(Cycle, PhaseSevenLeadsBackToPhaseZeroEveryTwoHundredFortySteps) {
    restart();
    // Thirty steps use up c = 0 to 29 and the 31st moves to phase 1, leaving the count at 1.
    for (int i = 0; i < 31; ++i) cycle_step();
    ASSERT_EQ(mem.u32(at(0x2050)), 1u);
    const uint32_t count = mem.u32(at(0x204C));
    const Colour first = cycle_step();
    std::vector<uint32_t> phases;
    for (int i = 1; i < 240; ++i) {  // with the step above, 240 steps
        cycle_step();
        // Notes a phase when it differs from the last one noted. Changes fall 30 steps apart, so
        // the 240th step is the one that returns to phase 1, which is why the list ends with a
        // second 1.
        if (phases.empty() || phases.back() != mem.u32(at(0x2050))) phases.push_back(mem.u32(at(0x2050)));
    }
    EXPECT_EQ(phases, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 0, 1}));
    EXPECT_EQ(mem.u32(at(0x204C)), count);
    EXPECT_EQ(cycle_step(), first);
}

// 0x80000000 would be negative, and so below 8, in a signed comparison; it has to be treated as
// out of range like 8 and 9.
TEST_F(Cycle, APhaseOfEightOrMoreResendsTheStoredColourAndCounts) {
    for (uint32_t phase : {8u, 9u, 0x80000000u}) {
        // The three values show how a float becomes a colour argument: the fraction is cut (100.9
        // to 100, 255.5 to 255) and the low byte is kept (256 to 0). The floats themselves stay as
        // stored.
        mem.write_f32(at(0x2054), 100.9f);
        mem.write_f32(at(0x2058), 255.5f);
        mem.write_f32(at(0x205C), 256.0f);
        // The count is already past the 30 at which a normal phase would change; here it just goes
        // on to 32.
        mem.write_u32(at(0x204C), 31);
        mem.write_u32(at(0x2050), phase);
        EXPECT_EQ(cycle_step(), (Colour{100, 255, 0})) << phase;
        EXPECT_EQ(mem.u32(at(0x2050)), phase);
        EXPECT_EQ(mem.u32(at(0x204C)), 32u);
        EXPECT_EQ(mem.f32(at(0x2054)), 100.9f);
    }
}

// The light set leaves the cycle at its start: count and phase 0.
TEST_F(Cycle, TheLightSetRestartsTheCycle) {
    // The run below uses the frame size and return address slot of the gated_actions family, so
    // the handler must be a row of that table.
    const auto row = std::find_if(std::begin(rows::gated_actions), std::end(rows::gated_actions),
                                  [](const eo::GatedActionsRow& r) { return r.address == 0x801E2280; });
    ASSERT_NE(row, std::end(rows::gated_actions));
    // Count and phase start away from 0 so that the reset shows.
    mem.write_u32(at(0x204C), 17);
    mem.write_u32(at(0x2050), 5);
    const HandlerOutcome out = run_handler(0x801E2280, eo::gated_actions_frame_size,
                                           with_service_frames_below({{at(0x204C), 8}}, eo::gated_actions_frame_size),
                                           eo::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(at(0x204C)), 0u);
    EXPECT_EQ(mem.u32(at(0x2050)), 0u);
    ASSERT_EQ(out.calls.size(), 8u);
    EXPECT_EQ(out.calls[0].a0, 3u) << "three lights";
    EXPECT_EQ((std::vector<uint32_t>{out.calls[5].a0, out.calls[5].a1, out.calls[5].a2, out.calls[5].a3}),
              (std::vector<uint32_t>{2, 0, 0, 0}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[6].a1, out.calls[6].a2, out.calls[6].a3}),
              (std::vector<uint32_t>{0, 64, 0xFFFFFFE0u}));
    // The ambient colour equals what the cycle sends at count 0, so the first cycle step continues
    // from it without a jump.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[7].a0, out.calls[7].a1, out.calls[7].a2}), (std::vector<uint32_t>{40, 40, 40}));
}

class Pulses : public Section126Test {};

// The colour is 127, 255, 255 scaled by n / 60 with the fraction cut: n = 30 gives 63.5 and 127.5,
// sent as 63 and 127. At 60 the handler moves on without writing, so the full colour is not sent.
TEST_F(Pulses, LightTwoFadesInOverSixtyFramesAndStopsWithoutAWrite) {
    const struct {
        uint32_t n;
        bool reached;
        int32_t v0;
        std::vector<uint32_t> colour;  // empty: none written
    } cases[] = {{0, false, 2, {0, 0, 0}}, {30, false, 2, {63, 127, 127}}, {59, false, 2, {124, 250, 250}}, {60, true, 3, {}}};
    for (const auto& c : cases) {
        set_frames(c.n, c.reached);
        const HandlerOutcome out = run_handler(0x801E2404, 24, with_service_frames_below({}, 24));
        EXPECT_EQ(out.v0, c.v0) << c.n;
        std::vector<uint32_t> light_rgb;
        if (!c.colour.empty()) light_rgb = {2, c.colour[0], c.colour[1], c.colour[2]};
        expect_light_fade_step(out, 1, 1, 60, light_rgb);
    }
}

// (flag, count) before a step -> the value written, the flag and count after.
TEST_F(Pulses, ObjectPulsesRunSixtyStepsEachWayWithTheirValues) {
    // Count 59 ends a direction: its value is written, then the flag flips and the count returns
    // to 0. The next step repeats the end value, as with 190 at (0, 59) and again at (1, 0). The
    // flags have opposite senses: object 2 rises from 3 to 190 under flag 0, object 3 rises from 1
    // under flag 1.
    const struct {
        uint32_t routine, flag_word, count_word, element;
        uint32_t flag, count;
        float value;
        uint32_t flag_after, count_after;
    } cases[] = {
        {object2_pulse_step, 0x2130, 0x2134, 2, 0, 0, 3.0f, 0, 1},
        {object2_pulse_step, 0x2130, 0x2134, 2, 0, 58, 186.0f, 0, 59},
        {object2_pulse_step, 0x2130, 0x2134, 2, 0, 59, 190.0f, 1, 0},
        {object2_pulse_step, 0x2130, 0x2134, 2, 1, 0, 190.0f, 1, 1},
        {object2_pulse_step, 0x2130, 0x2134, 2, 1, 59, 3.0f, 0, 0},
        {object3_pulse_step, 0x2144, 0x2148, 3, 1, 30, 3.0f, 1, 31},
        {object3_pulse_step, 0x2144, 0x2148, 3, 1, 0, 1.0f, 1, 1},
        {object3_pulse_step, 0x2144, 0x2148, 3, 0, 59, 1.0f, 1, 0},
    };
    for (const auto& c : cases) {
        mem.write_u32(at(c.flag_word), c.flag);
        mem.write_u32(at(c.count_word), c.count);
        const uint32_t record = EventCast::record(c.element);
        // Taken after the flag and count are set up, so the comparison sees just the routine's own
        // writes.
        const testbench::MemorySnapshot before(rdram());
        call(c.routine);
        std::vector<testbench::GuestRange> allowed = {{at(c.flag_word), 4}, {at(c.count_word), 4}};
        if (c.element == 2) {
            allowed.push_back({record + 8, 4});
            EXPECT_EQ(mem.f32(record + 8), c.value) << c.flag << " " << c.count;
        } else {
            // Object 3 gets one value in three neighbouring floats, where object 2 has a single
            // float at +8.
            allowed.push_back({record + 0x18, 12});
            for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(record + o), c.value) << c.flag << " " << c.count;
        }
        EXPECT_EQ(mem.u32(at(c.flag_word)), c.flag_after) << c.flag << " " << c.count;
        EXPECT_EQ(mem.u32(at(c.count_word)), c.count_after) << c.flag << " " << c.count;
        EXPECT_EQ(before.describe_unexpected(allowed, sp(), 0x40), "");
    }
}

class ObjectFour : public Section126Test {
protected:
    // Runs one step at frame n. The two limits, 150 frames for the end and 15 for the growth, are
    // answered by the flags and not worked out from n, so a caller must pass flags that suit its
    // n.
    HandlerOutcome step(uint32_t n, bool reached, bool grown_reached = false) {
        world->stand_in_for(60, s60::event_frame_counter_reached_address, [=](uint8_t*, zephr_context* c) {
            const uint32_t frames = static_cast<uint32_t>(c->r6);
            c->r2 = frames == 150 ? reached : frames == 15 ? grown_reached : 0;
        });
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(n));
        const uint32_t r = EventCast::record(4);
        return run_handler(0x801E34D8, 24,
                           with_service_frames_below({{r + 0x4B, 1}, {r + 0x1C, 4}, {r + 0x12, 2}, {at(0x2158), 8}, {at(0x2270), 4}}, 24));
    }
};

// Alpha is 255 x n / 60 with the fraction cut, so 30 gives 127. Frame 60 still writes 255; the
// done flag is set from the first step past it.
TEST_F(ObjectFour, FadesInOverSixtyFramesThenSetsItsDoneFlagWithoutAWrite) {
    const uint32_t r = EventCast::record(4);
    mem.write_u32(at(0x215C), 2);  // no stage: only the fade and the turn
    for (const auto& [n, alpha] : {std::pair{30u, 127u}, {60u, 255u}}) {
        mem.write_u32(at(0x2158), 0);
        EXPECT_EQ(step(n, false).v0, 2);
        EXPECT_EQ(mem.u8(r + 0x4B), alpha) << n;
        EXPECT_EQ(mem.u32(at(0x2158)), 0u);
    }
    // A marker value: frame 30 would write 127 if the fade still ran.
    mem.write_u8(r + 0x4B, 0x33);
    step(61, false);
    EXPECT_EQ(mem.u32(at(0x2158)), 1u);
    EXPECT_EQ(mem.u8(r + 0x4B), 0x33u);
    step(30, false);
    EXPECT_EQ(mem.u8(r + 0x4B), 0x33u) << "done: no more fade";
}

TEST_F(ObjectFour, GrowsThenPulsesBetweenOneAndThreeQuartersAndTurns) {
    const uint32_t r = EventCast::record(4);
    mem.write_u32(at(0x2158), 1);
    mem.write_u32(at(0x215C), 0);
    step(6, false);
    EXPECT_EQ(mem.f32(r + 0x1C), float_at(0x2264) + float_at(0x2260) * (6.0f / 15.0f));
    mem.write_u32(r + 0x1C, 0xDEAD);
    step(15, false, true);
    EXPECT_EQ(mem.u32(at(0x215C)), 1u);
    EXPECT_EQ(mem.u32(at(0x2270)), 1u);
    EXPECT_EQ(mem.u32(r + 0x1C), 0xDEADu) << "the stage changes without a write";
    // Rising k = m from 15: n = 15, 16, 24 give k = 0, 1, 9 and flip at 9.
    const struct {
        uint32_t n, direction;
        float value;
        uint32_t direction_after;
    } cases[] = {{15, 1, 1.0f, 1}, {16, 1, 0.97222222f, 1}, {24, 1, 0.75f, 0}, {25, 0, 0.75f, 0}, {34, 0, 1.0f, 1}};
    // The stage stays at 1 throughout, and the direction is written before each step so that a row
    // does not depend on the one before. With k = (n - 15) mod 10, direction 1 gives 1 - 0.25 x k
    // / 9 and direction 0 climbs back: n = 25 has k = 0 and 0.75, n = 34 has k = 9 and 1.0.
    for (const auto& c : cases) {
        mem.write_u32(at(0x2270), c.direction);
        step(c.n, false);
        EXPECT_FLOAT_EQ(mem.f32(r + 0x1C), c.value) << c.n;
        EXPECT_EQ(mem.u32(at(0x2270)), c.direction_after) << c.n;
    }
    // The angle grows by 136 a step and wraps as a signed 16-bit value: 32760 + 136 = 32896, which
    // reads as -32640.
    mem.write_u16(r + 0x12, 32760);
    step(20, false);
    EXPECT_EQ(mem.s16(r + 0x12), -32640);
}

// The end is checked before anything else: the elapsed frames are not even asked for, so no fade,
// scale or turn happens on this step.
TEST_F(ObjectFour, StopsAfterOneHundredFiftyFrames) {
    const HandlerOutcome out = step(150, true);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address,
                                                                 s60::stop_event_frame_counter_address}));
    EXPECT_EQ(out.calls[1].a0, 3u);
    EXPECT_EQ(out.calls[1].a1, 9u);
}

}  // namespace
}  // namespace section126
