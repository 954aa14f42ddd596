// Section 117's camera and light machines beyond the family harness: the
// opening shot held until 2 s, the move that ends in a shot, the light set
// with the pulse start, the light fade's numbers, and the two pulses (the
// ambient colour and object 2's alpha) on one expectation table.
#include <algorithm>

#include <gtest/gtest.h>

#include "section117_fixture.h"

namespace section117 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;
using testbench::GuestRange;
using testbench::ServiceCall;

// Fixture for the camera and light handlers. It records the section 285 and section 60 entry
// points they call, so each run's HandlerOutcome lists those calls in order with their argument
// registers, and the tests can compare both the sequence and the values.
class CameraAndLights : public Section117Test {
protected:
    void SetUp() override {
        Section117Test::SetUp();
        for (uint32_t a : {s285::set_shot_global_float_address, s285::set_camera_scalar_address,
                           s285::set_camera_eye_address, s285::set_camera_target_address, s285::start_shot_timer_b_address,
                           s285::interpolate_camera_shot_scalar_address})
            world->record(285, a);
        // The handlers set the lights only through these four routines, so the light set and the
        // ambient pulse are checked on recorded arguments, not on memory.
        for (uint32_t a : {s60::set_event_ambient_color_address, s60::set_event_light_count_address,
                           s60::set_event_light_color_address, s60::set_event_light_direction_address})
            world->record(60, a);
    }
    // The three calls of a shot, from index `first`: scalar, eye, target.
    void expect_shot(const std::vector<ServiceCall>& calls, size_t first, float scalar, const float (&eye)[3],
                     const float (&target)[3]) {
        // A fatal assertion in a void helper ends only the helper, not the test that called it. It
        // is enough here to keep the three indexed reads below inside the vector.
        ASSERT_GE(calls.size(), first + 3);
        EXPECT_EQ(calls[first].f12, scalar);
        // The first two floats of a call travel in f12 and f14 and the third as a raw word in a2.
        // Taking the bits of all three lets one vector compare them, and makes the comparison
        // exact down to the sign of zero.
        EXPECT_EQ((std::vector<uint32_t>{bits(calls[first + 1].f12), bits(calls[first + 1].f14), calls[first + 1].a2}),
                  (std::vector<uint32_t>{bits(eye[0]), bits(eye[1]), bits(eye[2])}));
        EXPECT_EQ((std::vector<uint32_t>{bits(calls[first + 2].f12), bits(calls[first + 2].f14), calls[first + 2].a2}),
                  (std::vector<uint32_t>{bits(target[0]), bits(target[1]), bits(target[2])}));
    }
};

// State 0: the shot global float 5.0 on every call; the held shot in every
// step before 2 s and not in the passing step, which starts the move timer.
TEST_F(CameraAndLights, TheOpeningShotIsHeldEveryStepBeforeTwoSecondsAndNotInThePassingStep) {
    // The global float comes before the clock test, so it is in both sequences. What differs is
    // the tail: three shot calls while holding, one timer start when passing.
    const std::vector<uint32_t> holding = {s285::set_shot_global_float_address, s60::event_clock_reached_us_address,
                                           s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                           s285::set_camera_target_address};
    const std::vector<uint32_t> passing = {s285::set_shot_global_float_address, s60::event_clock_reached_us_address,
                                           s285::start_shot_timer_b_address};
    // The middle two times sit one microsecond apart around the limit: 1999999 still holds, while
    // 2000000 already passes, so the limit itself counts as reached.
    for (const auto& [clock, passes] : {std::pair{uint64_t{0}, false}, {1'999'999, false}, {2'000'000, true},
                                        {2'500'000, true}}) {
        world->set_clock_us(clock);
        const HandlerOutcome out = run_framed(0x801E1BE0, 24, 0x14);
        EXPECT_EQ(out.v0, passes ? 1 : 0) << clock;
        ASSERT_EQ(call_addresses(out.calls), passes ? passing : holding) << clock;
        EXPECT_EQ(out.calls[0].f12, 5.0f);
        // Calls 0 and 1 are the global float and the clock test, so the shot starts at index 2.
        // The passing step has no shot to check, which the call sequence above has already
        // established.
        if (!passes) {
            expect_shot(out.calls, 2, float_at(0xBF4C), {57.5f, float_at(0xBF50), -32.7f},
                        {48.0f, float_at(0xBF54), -48.0f});
        }
    }
}

// State 16: the move's floats; its 0 keeps 16 and sets nothing more; its 1
// sets the closing shot in the same step and gives 17.
TEST_F(CameraAndLights, TheSecondMoveSetsItsClosingShotInTheStepThatEndsIt) {
    // The sixteen arguments in call order: the first four go in registers, the other twelve on the
    // stack. Entries read with float_at come from the module's own data, and the words at 0xBFB4,
    // 0xBFB8 and 0xBFBC are each passed twice.
    const float expected[16] = {0.0f,           1.5f,           -5.7f,          10.8f,
                                float_at(0xBFC0), float_at(0xBFC4), float_at(0xBFC8), -43.0f,
                                float_at(0xBFB4), 15.0f,          float_at(0xBFB8), float_at(0xBFB4),
                                float_at(0xBFCC), float_at(0xBFB8), float_at(0xBFBC), float_at(0xBFBC)};
    for (int done : {0, 1}) {
        // The interpolation's answer alone decides the branch: 0 means the move is still running
        // and 1 that it has ended.
        world->set_answer(s285::interpolate_camera_shot_scalar_address, done);
        const HandlerOutcome out = run_framed(0x801E210C, 72, 0x44);
        EXPECT_EQ(out.v0, done ? 17 : 16);
        const ServiceCall& move = out.calls.at(0);
        EXPECT_EQ(move.address, s285::interpolate_camera_shot_scalar_address);
        EXPECT_EQ((std::vector<uint32_t>{bits(move.f12), bits(move.f14), move.a2, move.a3}),
                  (std::vector<uint32_t>{bits(expected[0]), bits(expected[1]), bits(expected[2]), bits(expected[3])}));
        // Stack word i is argument 4 + i, so word 0 is the float at 0xBFC0 and word 11 is the last
        // argument, the float at 0xBFBC.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(world->recorded(0).stack[i], bits(expected[4 + i])) << "stack word " << i;
        if (!done) {
            EXPECT_EQ(out.calls.size(), 1u);
            continue;
        }
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address, s285::set_camera_scalar_address,
                                         s285::set_camera_eye_address, s285::set_camera_target_address}));
        // The move itself is call 0, so the closing shot starts at index 1.
        expect_shot(out.calls, 1, float_at(0xBFD0), {float_at(0xBFD4), float_at(0xBFD8), -88.1f},
                    {float_at(0xBFDC), float_at(0xBFE0), -51.1f});
    }
}

TEST_F(CameraAndLights, TheLightSetSetsThreeLightsTheAmbientAndStartsThePulseRising) {
    // Both words start at 7, a value the handler never leaves there, so the 1 and 0 expected at
    // the end can only come from its own stores.
    mem.write_u32(at(layout::ambient_direction), 7);
    mem.write_u32(at(layout::ambient_counter), 7);
    const HandlerOutcome out = run_framed(0x801E3020, 24, 0x14, {{at(layout::ambient_direction), 8}});
    EXPECT_EQ(out.v0, 2);
    // The registers hold signed bytes widened to 32 bits, so -64 must arrive as 0xFFFFFFC0 and not
    // as 0xC0.
    const auto byte = [](int32_t v) { return static_cast<uint32_t>(v); };
    const struct {
        uint32_t address, a0, a1, a2, a3;
    } expected[] = {
        {s60::set_event_light_count_address, 3, 0, 0, 0},
        {s60::set_event_light_color_address, 0, 179, 179, 179},
        {s60::set_event_light_direction_address, 0, byte(-64), byte(-64), 26},
        {s60::set_event_light_color_address, 1, 179, 179, 179},
        {s60::set_event_light_direction_address, 1, 64, 64, byte(-26)},
        {s60::set_event_light_color_address, 2, 0, 0, 0},
        {s60::set_event_light_direction_address, 2, 32, 64, byte(-32)},
        {s60::set_event_ambient_color_address, 40, 40, 40, 0},
    };
    ASSERT_EQ(out.calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& e = expected[i];
        const ServiceCall& c = out.calls[i];
        EXPECT_EQ(c.address, e.address) << i;
        EXPECT_EQ(c.a0, e.a0) << i;
        // The count call takes one argument, so a1 to a3 hold nothing the handler promises. The
        // ambient call takes three, which is why a3 is left out for it further down.
        if (e.address == s60::set_event_light_count_address) continue;
        EXPECT_EQ((std::vector<uint32_t>{c.a1, c.a2}), (std::vector<uint32_t>{e.a1, e.a2})) << i;
        if (e.address != s60::set_event_ambient_color_address) {
            EXPECT_EQ(c.a3, e.a3) << i;
        }
    }
    EXPECT_EQ(mem.u32(at(layout::ambient_direction)), 1u);
    EXPECT_EQ(mem.u32(at(layout::ambient_counter)), 0u);
}

// The fade routine's answer drives the state: 0 stays at 2 and 1 moves on to 3. Both runs must
// pass the same arguments, since the handler calls the routine before it knows the result.
TEST_F(CameraAndLights, TheFlashOfLightTwoFadesToBlackOverThreeSecondsOfTimerTwo) {
    world->record(60, s60::fade_event_lights_address);
    for (int done : {0, 1}) {
        world->set_answer(s60::fade_event_lights_address, done);
        const HandlerOutcome out = run_framed(0x801E3460, eo::light_fade_frame_size, eo::light_fade_frame_ra);
        EXPECT_EQ(out.v0, done ? 3 : 2);
        ASSERT_EQ(out.calls.size(), 1u);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
                  (std::vector<uint32_t>{2, 2, bits(3.0f), bits(127.0f)}));
        // Together with the 127 in a3 these are two colours and two directions: (127, 255, 255)
        // going to (0, 0, 0), with (32, 64, -32) as both start and end, so only the colour
        // changes. That direction is the one the light set gives light 2.
        const float rest[11] = {255, 255, 0, 0, 0, 32, 64, -32, 32, 64, -32};
        for (int i = 0; i < 11; ++i) EXPECT_EQ(world->recorded(0).stack[i], bits(rest[i])) << i;
    }
}

// One table for both pulses: (direction, count) before a step gives the
// ambient colour (r, c, c), object 2's alpha and the words after the step.
struct PulseCase {
    // Direction 1 is rising and 0 falling. The count runs from 0 to 29 in each direction, and the
    // step taken at 29 flips the direction and resets the count to 0.
    uint32_t direction, count;
    uint32_t r, c, alpha;
    uint32_t next_direction, next_count;
};
// The values fit a level of count when rising and 29 - count when falling, cut to whole numbers:
// red 40 + 87 * level / 30, green and blue 40 + 215 * level / 30, alpha 255 * level / 30. Rising
// at 15 gives 83.5, 147.5 and 127.5, stored as 83, 147 and 127. Falling at 15 is level 14 and
// gives 80, 140 and 119.
constexpr PulseCase pulse_cases[] = {
    {1, 0, 40, 40, 0, 1, 1},       {1, 1, 42, 47, 8, 1, 2},     {1, 15, 83, 147, 127, 1, 16},
    {1, 28, 121, 240, 238, 1, 29}, {1, 29, 124, 247, 246, 0, 0}, {0, 0, 124, 247, 246, 0, 1},
    {0, 15, 80, 140, 119, 0, 16},  {0, 28, 42, 47, 8, 0, 29},    {0, 29, 40, 40, 0, 1, 0},
};

TEST_F(CameraAndLights, BothPulsesFollowOneTableOfDirectionAndCount) {
    build_event_records(0, 10);
    // The alpha is a single byte inside object 2's record, so the event records have to be built
    // before a step can write it.
    const uint32_t alpha = testbench::event_family::object_record(2) + 0x4B;
    for (const PulseCase& p : pulse_cases) {
        mem.write_u32(at(layout::ambient_direction), p.direction);
        mem.write_u32(at(layout::ambient_counter), p.count);
        const HandlerOutcome ambient = run_framed(0x801E30E4, 24, 0x14, {{at(layout::ambient_direction), 8}});
        EXPECT_EQ(ambient.v0, 3);
        ASSERT_EQ(call_addresses(ambient.calls), std::vector<uint32_t>{s60::set_event_ambient_color_address});
        EXPECT_EQ((std::vector<uint32_t>{ambient.calls[0].a0, ambient.calls[0].a1, ambient.calls[0].a2}),
                  (std::vector<uint32_t>{p.r, p.c, p.c}))
            << p.direction << " " << p.count;
        EXPECT_EQ(mem.u32(at(layout::ambient_direction)), p.next_direction);
        EXPECT_EQ(mem.u32(at(layout::ambient_counter)), p.next_count);

        mem.write_u32(at(layout::alpha_direction), p.direction);
        mem.write_u32(at(layout::alpha_counter), p.count);
        // The alpha pulse keeps its own direction and count, apart from the ambient pair. It
        // stores the byte straight into the record, hence the one-byte range and the empty call
        // list.
        const HandlerOutcome object = run_framed(0x801E4710, 24, 0x14, {{at(layout::alpha_direction), 8}, {alpha, 1}});
        EXPECT_EQ(object.v0, 3);
        EXPECT_TRUE(object.calls.empty());
        EXPECT_EQ(mem.u8(alpha), p.alpha) << p.direction << " " << p.count;
        EXPECT_EQ(mem.u32(at(layout::alpha_direction)), p.next_direction);
        EXPECT_EQ(mem.u32(at(layout::alpha_counter)), p.next_count);
    }
}

// From the light set's start (rising, 0): period 60, each extreme shown in
// two successive steps, and the alpha never at 255.
TEST_F(CameraAndLights, ThePulsesRepeatEverySixtyStepsHoldingEachExtremeTwice) {
    build_event_records(0, 10);
    const uint32_t alpha = testbench::event_family::object_record(2) + 0x4B;
    mem.write_words(at(layout::ambient_direction), {1, 0});
    mem.write_words(at(layout::alpha_direction), {1, 0});
    std::vector<uint32_t> reds, alphas;
    // 120 steps make two full periods, so every step of the first can be compared with the one 60
    // later.
    for (int step = 0; step < 120; ++step) {
        const HandlerOutcome out = run_framed(0x801E329C, 24, 0x14, {{at(layout::ambient_direction), 8}});
        EXPECT_EQ(out.v0, 13) << "the parked state pulses on";
        reds.push_back(out.calls.at(0).a0);
        run_framed(0x801E48C8, 24, 0x14, {{at(layout::alpha_direction), 8}, {alpha, 1}});
        alphas.push_back(mem.u8(alpha));
    }
    for (int step = 0; step < 60; ++step) {
        EXPECT_EQ(reds[step], reds[step + 60]) << step;
        EXPECT_EQ(alphas[step], alphas[step + 60]) << step;
    }
    // Step 29 shows level 29 and flips the direction, and step 30 starts falling at that same
    // level 29, so the top appears twice. Step 59 shows level 0 and step 60 starts again from 0,
    // which doubles the bottom too.
    EXPECT_EQ((std::vector<uint32_t>{reds[0], reds[29], reds[30], reds[59]}), (std::vector<uint32_t>{40, 124, 124, 40}));
    EXPECT_EQ((std::vector<uint32_t>{alphas[0], alphas[29], alphas[30], alphas[59]}),
              (std::vector<uint32_t>{0, 246, 246, 0}));
    EXPECT_EQ(*std::max_element(alphas.begin(), alphas.end()), 246u);
}

}  // namespace
}  // namespace section117
