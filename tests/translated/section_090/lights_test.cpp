// Section 90's light routine run as written: the white light of mode 0, the
// five coloured lights with light 0's sweep and light 2's blink, and the
// light state that stops rewriting once track 0's first machine reaches 29.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "section90_fixture.h"

namespace section90 {
namespace {

namespace s60 = velquora::section_60;

constexpr uint32_t mode_word = 0x6834, sweep_on_word = 0x6838, sweep_word = 0x683C;
constexpr uint32_t blink_on_word = 0x6840, phase_word = 0x6844, count_word = 0x6848;

// One service call as the routine makes it: the service and its a0..a3
// (signed values as the 32-bit words the registers carry).
struct Call {
    uint32_t address;
    std::vector<int32_t> args;
    bool operator==(const Call&) const = default;
};
Call count(int32_t n) { return {s60::set_event_light_count_address, {n}}; }
Call color(int32_t l, int32_t r, int32_t g, int32_t b) { return {s60::set_event_light_color_address, {l, r, g, b}}; }
Call direction(int32_t l, int32_t x, int32_t y, int32_t z) { return {s60::set_event_light_direction_address, {l, x, y, z}}; }
Call ambient(int32_t r, int32_t g, int32_t b) { return {s60::set_event_ambient_color_address, {r, g, b}}; }

std::vector<Call> as_calls(const std::vector<testbench::ServiceCall>& calls) {
    std::vector<Call> out;
    for (const auto& c : calls) {
        const size_t n = c.address == s60::set_event_light_count_address     ? 1
                         : c.address == s60::set_event_ambient_color_address ? 3
                         : c.address == s60::set_event_light_color_address || c.address == s60::set_event_light_direction_address ? 4
                                                                                                                                    : 0;
        const int32_t words[4] = {static_cast<int32_t>(c.a0), static_cast<int32_t>(c.a1), static_cast<int32_t>(c.a2),
                                  static_cast<int32_t>(c.a3)};
        out.push_back({c.address, std::vector<int32_t>(words, words + n)});
    }
    return out;
}

class Lights90 : public Section90Test {
protected:
    std::vector<uint32_t> live_services() const override { return {s90_apply_lights}; }
    void set_words(uint32_t mode, uint32_t sweep_on, uint32_t sweep, uint32_t blink_on, uint32_t phase, uint32_t n) {
        const uint32_t values[] = {mode, sweep_on, sweep, blink_on, phase, n};
        for (uint32_t i = 0; i < 6; ++i) mem.write_u32(at(mode_word + 4 * i), values[i]);
    }
    std::vector<uint32_t> words() const {
        std::vector<uint32_t> out;
        for (uint32_t o = mode_word; o <= count_word; o += 4) out.push_back(mem.u32(at(o)));
        return out;
    }
    // The routine's frame and the services' frames below it, and the three
    // words it advances.
    std::vector<testbench::GuestRange> routine_writes() const {
        return with_service_frames_below({{at(sweep_word), 4}, {at(phase_word), 8}}, 24);
    }
};

// The five lights around light 0's direction and light 2's calls.
std::vector<Call> five_lights(int32_t x0, const std::vector<Call>& light2) {
    std::vector<Call> out{count(5), color(0, 255, 255, 0), direction(0, x0, 0, 0), color(1, 37, 24, 222),
                          direction(1, 6, 125, 0)};
    out.insert(out.end(), light2.begin(), light2.end());
    for (const Call& c : {color(3, 255, 178, 77), direction(3, 92, 2, 61), color(4, 26, 204, 255),
                          direction(4, -55, 4, -20), ambient(71, 41, 25)})
        out.push_back(c);
    return out;
}

TEST_F(Lights90, ModeZeroIsOneWhiteLightAndLeavesTheSweepAndBlinkWords) {
    set_words(0, 1, 112, 1, 1, 11);
    const auto calls = run_routine(s90_apply_lights, 24, routine_writes());
    EXPECT_EQ(as_calls(calls), (std::vector<Call>{count(1), color(0, 255, 255, 255), direction(0, 0, 0, -100),
                                                       ambient(255, 255, 255)}));
    EXPECT_EQ(words(), (std::vector<uint32_t>{0, 1, 112, 1, 1, 11}));
}

// The five-light set, case by case: the sweep word and its next value, the
// blink count and phase before and after, and light 2's calls.
TEST_F(Lights90, FiveLightsSweepLightZeroAndBlinkLightTwo) {
    const Call lit = color(2, 2, 248, 249), dark = color(2, 0, 0, 0), turned = direction(2, -121, 6, 1);
    struct Case {
        const char* name;
        uint32_t sweep_on, sweep, blink_on, phase, count;
        int32_t x0;
        std::vector<Call> light2;
        uint32_t sweep_after, phase_after, count_after;
    };
    const Case cases[] = {
        {"sweep off: x 113, word kept", 0, 40, 0, 1, 5, 113, {dark}, 40, 1, 5},
        {"sweep at 16 steps to 20", 1, 16, 0, 0, 0, 16, {dark}, 20, 0, 0},
        {"sweep at 108 reaches 112", 1, 108, 0, 0, 0, 108, {dark}, 112, 0, 0},
        {"sweep at 112 starts again at 16", 1, 112, 0, 0, 0, 112, {dark}, 16, 0, 0},
        {"sweep's low byte is signed", 1, 0x000001F0, 0, 0, 0, -16, {dark}, 16, 0, 0},
        {"blink counts below the toggle, lit", 0, 0, 1, 1, 5, 113, {lit, turned}, 0, 1, 6},
        {"blink counts at 10, dark", 0, 0, 1, 0, 10, 113, {dark, turned}, 0, 0, 11},
        {"blink at 11 toggles to lit first", 0, 0, 1, 0, 11, 113, {lit, turned}, 0, 1, 0},
        {"blink at 11 toggles to dark first", 0, 0, 1, 1, 11, 113, {dark, turned}, 0, 0, 0},
        {"blink off: dark, no direction", 0, 0, 0, 1, 11, 113, {dark}, 0, 1, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_words(1, c.sweep_on, c.sweep, c.blink_on, c.phase, c.count);
        const auto calls = run_routine(s90_apply_lights, 24, routine_writes());
        EXPECT_EQ(as_calls(calls), five_lights(c.x0, c.light2));
        EXPECT_EQ(words(), (std::vector<uint32_t>{1, c.sweep_on, c.sweep_after, c.blink_on, c.phase_after, c.count_after}));
    }
}

// From 16 the sweep runs 16, 20, ..., 112 and again 16: 25 frames a cycle;
// from a count of 0 the phase toggles on every 12th call.
TEST_F(Lights90, SweepCyclesInTwentyFiveCallsAndBlinkTogglesEveryTwelfth) {
    set_words(1, 1, 16, 1, 0, 0);
    std::vector<int32_t> xs;
    std::vector<int> toggles;
    uint32_t phase = 0;
    for (int i = 1; i <= 26; ++i) {
        const auto calls = run_routine(s90_apply_lights, 24, routine_writes());
        xs.push_back(static_cast<int32_t>(calls.at(2).a1));
        if (mem.u32(at(phase_word)) != phase) toggles.push_back(i), phase = mem.u32(at(phase_word));
    }
    for (int i = 0; i < 25; ++i) EXPECT_EQ(xs[static_cast<size_t>(i)], 16 + 4 * i) << i;
    EXPECT_EQ(xs[25], 16);
    EXPECT_EQ(toggles, (std::vector<int>{12, 24}));
}

// State 8: below 29 of track 0's first machine the lights are rewritten and
// 8 kept; at 29 and above nothing is called and 9 returned, the light words
// as they were.
TEST_F(Lights90, StateEightRewritesTheLightsOnlyBelowTrackStateTwentyNine) {
    set_words(0, 1, 40, 1, 0, 3);
    struct Case {
        int32_t track_state;
        int32_t v0;
        bool rewrites;
    };
    for (const Case& c : {Case{0, 8, true}, Case{28, 8, true}, Case{29, 9, false}, Case{30, 9, false}}) {
        SCOPED_TRACE(c.track_state);
        world->set_state(0, 0, c.track_state);
        const auto out = run_handler(0x801E3BE0, 24, routine_writes());
        EXPECT_EQ(out.v0, c.v0);
        std::vector<Call> lights;
        for (const Call& call : as_calls(out.calls))
            if (call.address != s60::get_event_track_address) lights.push_back(call);
        EXPECT_EQ(lights, c.rewrites ? (std::vector<Call>{count(1), color(0, 255, 255, 255), direction(0, 0, 0, -100),
                                                          ambient(255, 255, 255)})
                                     : std::vector<Call>{});
        EXPECT_EQ(words(), (std::vector<uint32_t>{0, 1, 40, 1, 0, 3}));
    }
}

}  // namespace
}  // namespace section90
