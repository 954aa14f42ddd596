// Section 75's light chain (states 9 to 14) on keyed timer (1, 0), driven by
// the event clock from 0 to 21 s at every 0.5 s: the colours and effect
// values each call gives, worked out by the transitions' formulas from the
// module's doubles, and the end branches at 9.5 s and 20.5 s; and the colour
// and effect conversions as tables through the first transition.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "section75_fixture.h"

namespace section75 {
namespace {

namespace s60 = velquora::section_60;

// The colour byte: truncation toward zero, a negative result 0xFFFFFFFF, the low 8 bits.
uint32_t colour_byte(float value) {
    // Truncation comes before the sign test, so -0.5 becomes -0.0, which is not below zero, and
    // gives 0, while -1.0 gives 255. Large values wrap instead of saturating: 300 is 0x12C, whose
    // low byte is 44.
    const double t = std::trunc(static_cast<double>(value));
    return t < 0.0 ? 0xFFu : static_cast<uint32_t>(static_cast<int64_t>(t)) & 0xFFu;
}
// The effect value: truncation toward zero, the low byte sign-extended.
int32_t effect_value(float value) {
    // Unlike the colour byte, negative values go through the same mask: -1.0 gives 0xFF and so -1.
    // 242.9 truncates to 242, or 0xF2, which reads as -14 once sign-extended.
    return static_cast<int8_t>(static_cast<uint8_t>(static_cast<int64_t>(std::trunc(static_cast<double>(value))) & 0xFF));
}

struct Call {
    uint32_t address;
    std::vector<int32_t> args;
    // The argument lists are compared with their lengths, so a call logged with keys never equals
    // one logged by address alone.
    bool operator==(const Call&) const = default;
};
// GoogleTest prints the elements of a mismatched call list through this operator, which it finds
// because it shares a namespace with the type. The stream goes back to decimal before the
// arguments, so negative effect values stay readable.
std::ostream& operator<<(std::ostream& os, const Call& c) {
    os << std::hex << c.address << std::dec << "(";
    for (int32_t a : c.args) os << a << " ";
    return os << ")";
}

Call effect(uint32_t channel, int32_t on, int32_t value) {
    return {s60::set_effect_channel_address, {static_cast<int32_t>(channel), on, 2, value}};
}
Call colour(uint32_t light, uint32_t r, uint32_t g, uint32_t b) {
    return {s60::set_event_light_color_address,
            {static_cast<int32_t>(light), static_cast<int32_t>(r), static_cast<int32_t>(g), static_cast<int32_t>(b)}};
}
Call direction(uint32_t light, int32_t y) { return {s60::set_event_light_direction_address, {static_cast<int32_t>(light), 0, y, 0}}; }
Call plain(uint32_t address) { return {address, {}}; }
Call keyed(uint32_t address, uint32_t a, uint32_t b) { return {address, {static_cast<int32_t>(a), static_cast<int32_t>(b)}}; }

// Brings the logged service calls into the form that the helpers above build, so that one vector
// comparison checks the services, their kept arguments and their order together.
class LightChain75 : public Section75Test {
protected:
    // The calls of the log, the light and effect services with their four
    // arguments, the timers with their keys, the rest by address alone.
    std::vector<Call> logged() const {
        std::vector<Call> out;
        // The clock query falls to the last branch and loses its argument, so the chain test sees
        // an end time only through the state returned and the calls made on either side of it.
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::set_effect_channel_address || c.address == s60::set_event_light_color_address ||
                c.address == s60::set_event_light_direction_address)
                out.push_back({c.address, {static_cast<int32_t>(c.a0), static_cast<int32_t>(c.a1), static_cast<int32_t>(c.a2),
                                           static_cast<int32_t>(c.a3)}});
            else if (c.address == s60::start_event_timer_address || c.address == s60::stop_event_timer_address ||
                     c.address == s60::event_timer_elapsed_us_address)
                out.push_back(keyed(c.address, c.a0, c.a1));
            else
                out.push_back(plain(c.address));
        }
        return out;
    }
    std::vector<testbench::GuestRange> timers() const { return with_timers({}); }
};

TEST_F(LightChain75, TheChainRunsOnTheClockFromZeroToTwentyOneSeconds) {
    const std::map<int32_t, uint32_t> handler = {
        {9, 0x801E3010}, {10, 0x801E305C}, {11, 0x801E342C}, {12, 0x801E3494}, {13, 0x801E3530}};
    const uint32_t clock = s60::event_clock_reached_us_address;
    const uint32_t elapsed = s60::event_timer_elapsed_us_address;
    int32_t state = 9;
    uint64_t started = 0;
    // These record whether float arithmetic would have changed a colour byte at one or more ticks.
    // If it never did, the comparison could not tell a handler working in single precision from
    // one working in double.
    bool single_precision_differs_in_first = false, single_precision_differs_in_second = false;
    for (uint64_t now = 0; now <= 21'000'000; now += 500'000) {
        world->set_clock_us(now);
        if (state == 14) break;
        std::vector<Call> expected = {plain(clock)};
        int32_t next = state;
        // Taken before the switch, from the start time of an earlier tick. Only states 10 and 13
        // use it; a timer started at 2.5 s is first read at 3.0 s, with 500000 elapsed.
        const uint64_t e = now - started;
        switch (state) {
        case 9:
            // The commas make this one statement, so the new state and the start time are set only
            // when the condition holds.
            if (now >= 2'500'000) expected.push_back(keyed(s60::start_event_timer_address, 1, 0)), next = 10, started = now;
            break;
        case 10:
            if (now >= 9'500'000) {
                // The end values are fixed and the elapsed time is not queried. The order matters,
                // since the lists are compared element by element: directions come before colours
                // here, but after them at 16.5 s.
                expected.insert(expected.end(), {keyed(s60::stop_event_timer_address, 1, 0), direction(0, -13), direction(1, 115),
                                                 effect(0, 1, 4), effect(1, 1, 4), colour(0, 0, 0, 0), colour(1, 0, 0, 0)});
                next = 11;
            } else {
                // 7.0 is the length of the transition in seconds, from 2.5 to 9.5. The two
                // divisions stay separate and in double, as merging them could round differently.
                const double s = static_cast<double>(e) / light1_divisor / 7.0;
                // Narrowed to float before the factor is applied, which can change the truncated
                // result. It falls from 17 towards 6; at s = 0.5 it is 11.5.
                const float a = static_cast<float>(17.0 + s * -11.0);
                const int32_t v = effect_value(light1_effect_factor * a);
                const uint32_t r = colour_byte(static_cast<float>(s * 0.0));
                const uint32_t g = colour_byte(static_cast<float>(light1_green_base + light1_green_slope * s));
                const uint32_t b = colour_byte(static_cast<float>(light1_blue_base + light1_blue_slope * s));
                const float single_b = static_cast<float>(light1_blue_base) + static_cast<float>(light1_blue_slope) * static_cast<float>(s);
                single_precision_differs_in_first |= colour_byte(single_b) != b;
                expected.insert(expected.end(), {keyed(elapsed, 1, 0), effect(0, 1, v), effect(1, 1, v), colour(0, r, g, b), colour(1, r, g, b)});
            }
            break;
        case 11:
            if (now >= 13'500'000) expected.insert(expected.end(), {effect(0, 0, 0), effect(1, 0, 0)}), next = 12;
            break;
        case 12:
            if (now >= 16'500'000) {
                expected.insert(expected.end(), {colour(0, 0, 0, 0), colour(1, 0, 0, 0), direction(0, -13), direction(1, 115),
                                                 keyed(s60::start_event_timer_address, 1, 0)});
                next = 13;
                started = now;
            }
            break;
        case 13:
            if (now >= 20'500'000) {
                // The effect argument here is the plain 242, not the sign-extended -14 that the
                // conversion would give for the same low byte.
                expected.insert(expected.end(), {keyed(s60::stop_event_timer_address, 1, 0), direction(0, -13), direction(1, 115),
                                                 effect(0, 1, 242), effect(1, 1, 242), colour(0, 255, 255, 0), colour(1, 255, 255, 0)});
                next = 14;
            } else {
                const double s = static_cast<double>(e) / light2_divisor / 4.0;
                const float a = static_cast<float>(s * 17.0);
                // The effect runs the other way in this transition: it starts at 255, which
                // converts to -1, and the subtracted part changes with s over the 4 seconds from
                // 16.5 to 20.5.
                const int32_t v = effect_value(255.0f - light2_effect_factor * a);
                const uint32_t r = colour_byte(static_cast<float>(light2_red_slope * s));
                const uint32_t g = colour_byte(static_cast<float>(light2_green_slope * s));
                const uint32_t b = colour_byte(static_cast<float>(s * 0.0));
                single_precision_differs_in_second |= colour_byte(static_cast<float>(light2_red_slope) * static_cast<float>(s)) != r;
                expected.insert(expected.end(), {keyed(elapsed, 1, 0), effect(0, 1, v), effect(1, 1, v), colour(0, r, g, b), colour(1, r, g, b)});
            }
            break;
        }
        if (state == 10 || state == 13) {
            // This has to precede the handler, whose end branch stops the timer. A wrong reading
            // would make the expected colours meaningless, so it ends the test.
            ASSERT_EQ(timer_elapsed_us(1, 0), e) << "the timer reads whole microseconds at " << now;
        }
        const HandlerOutcome out = run_handler(handler.at(state), 24, timers());
        EXPECT_EQ(out.v0, next) << "state " << state << " at " << now;
        EXPECT_EQ(logged(), expected) << "state " << state << " at " << now;
        // The chain follows the state the handler returned, not the predicted one. State 14 has no
        // entry in the handler map, which is why the loop leaves before looking it up.
        state = out.v0;
    }
    EXPECT_EQ(state, 14);
    EXPECT_EQ(world->timer_slot(1, 0), 0u) << "the second transition stops the timer";
    EXPECT_TRUE(single_precision_differs_in_first) << "the module's doubles tell double from single precision";
    EXPECT_TRUE(single_precision_differs_in_second);
}

// The first transition at the timer's start (s = 0): green is the module's
// base double as a float, and the effect value the factor times 17.
TEST_F(LightChain75, ColourAndEffectConversionsAsTables) {
    const struct {
        double base;
        uint32_t byte;
    } colours[] = {{-0.5, 0}, {-1.0, 255}, {-300.0, 255}, {0.0, 0}, {0.999, 0}, {1.0, 1}, {255.9, 255}, {256.0, 0}, {300.0, 44}};
    // 3.0 s lies before the 9.5 s end, so the handler interpolates and stays in state 10. With s =
    // 0 the slopes add nothing, and the patched base alone decides green.
    start_timer_at(1, 0, 3'000'000);
    for (const auto& c : colours) {
        mem.write_f64(at(0xAAB0), c.base);
        const HandlerOutcome out = run_handler(0x801E305C, 24, timers());
        ASSERT_EQ(out.v0, 10);
        // The six calls are the clock query, the elapsed time, two effects and two colours. The
        // count is asserted first because the indexes below depend on it.
        ASSERT_EQ(out.calls.size(), 6u);
        EXPECT_EQ(out.calls[4].a2, c.byte) << c.base;
        EXPECT_EQ(out.calls[4].a1, 0u) << "red is s * 0";
    }
    const struct {
        float product;  // the factor times A = 17
        int32_t value;
    } effects[] = {{242.9f, -14}, {242.5f, -14}, {127.9f, 127}, {128.0f, -128}, {255.0f, -1}, {256.0f, 0}, {-0.9f, 0}, {-1.0f, -1}};
    for (const auto& c : effects) {
        // Dividing by 17 and multiplying back can round across a whole number, for example just
        // below 128. The result is therefore checked both against the recomputed product and
        // against the literal value.
        const float factor = c.product / 17.0f;
        mem.write_f32(at(0xAAC8), factor);
        const HandlerOutcome out = run_handler(0x801E305C, 24, timers());
        ASSERT_EQ(out.calls.size(), 6u);
        EXPECT_EQ(static_cast<int32_t>(out.calls[2].a3), effect_value(factor * 17.0f)) << c.product;
        EXPECT_EQ(static_cast<int32_t>(out.calls[2].a3), c.value) << c.product;
        EXPECT_EQ(static_cast<int32_t>(out.calls[3].a3), c.value) << c.product;
    }
    // The second transition at s = 0: 255 - factor * 0 = 255.0 gives -1.
    start_timer_at(1, 0, 17'000'000);
    const HandlerOutcome out = run_handler(0x801E3530, 24, timers());
    EXPECT_EQ(out.v0, 13);
    ASSERT_EQ(out.calls.size(), 6u);
    EXPECT_EQ(static_cast<int32_t>(out.calls[2].a3), -1);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a1, out.calls[4].a2, out.calls[4].a3}), (std::vector<uint32_t>{0, 0, 0}));
}

// Exactly at the end times the end branch makes no last interpolation: the
// timer is not read, whatever the module's slopes.
TEST_F(LightChain75, AtTheEndTimesNoLastInterpolationIsMade) {
    for (const auto& [address, end, next] : {std::tuple{0x801E305Cu, 9'500'000u, 11}, std::tuple{0x801E3530u, 20'500'000u, 14}}) {
        // Seven seconds is longer than the second transition's span of 4, so an interpolation made
        // there would overshoot, with s at 1.75.
        start_timer_at(1, 0, end - 7'000'000);
        // The clock stands exactly on the limit, so this also shows that the end time itself
        // belongs to the end branch.
        world->set_clock_us(end);
        const HandlerOutcome out = run_handler(address, 24, timers());
        EXPECT_EQ(out.v0, next);
        for (const testbench::ServiceCall& c : out.calls) EXPECT_NE(c.address, s60::event_timer_elapsed_us_address) << std::hex << address;
        EXPECT_EQ(world->timer_slot(1, 0), 0u);
    }
}

}  // namespace
}  // namespace section75
