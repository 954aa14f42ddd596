// Section 66's light machines with the turning lights: the preludes and the
// fixed two-light sets, then the cyan animation handler and the light steps
// that call animate_event_lights, on the game's own sinf and cosf. The module's step, limit and offsets are set to half turns so
// every direction is exact: cos and sin of 0, pi and -pi.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "../sdk/trig_tables.h"
#include "section66_fixture.h"
#include "velquora/section_060.h"

namespace section66 {
namespace {

namespace s60 = velquora::section_60;

constexpr uint32_t prelude = 0x801EAA9C, light_set = 0x801EAAD8, animate = 0x801EAB64;
constexpr uint32_t phase_word = 0x801F4620, half_limit = 0x801F592C, step = 0x801F5930, offset_y = 0x801F5934,
                   offset_z = 0x801F5938;
constexpr float pi = std::numbers::pi_v<float>;

struct Call {
    uint32_t address, a0, a1, a2, a3;
    bool operator==(const Call&) const = default;
};
constexpr uint32_t count = s60::set_event_light_count_address, color = s60::set_event_light_color_address,
                   direction = s60::set_event_light_direction_address, ambient = s60::set_event_ambient_color_address;
constexpr uint32_t neg(int32_t v) { return static_cast<uint32_t>(v); }

class CyanLights : public Section66Test {
protected:
    void SetUp() override {
        Section66Test::SetUp();
        sdk_tests::write_trig_tables(mem);  // the constants of the game's sinf and cosf
        for (uint32_t a : {count, color, direction, ambient, s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address})
            world->record(60, a);
    }
    std::vector<Call> light_calls(const HandlerOutcome& out) const {
        std::vector<Call> calls;
        for (const testbench::ServiceCall& c : out.calls) {
            // set_event_light_count takes one word, the ambient three.
            if (c.address == count) calls.push_back({c.address, c.a0, 0, 0, 0});
            else if (c.address == ambient) calls.push_back({c.address, c.a0, c.a1, c.a2, 0});
            else calls.push_back({c.address, c.a0, c.a1, c.a2, c.a3});
        }
        return calls;
    }
    HandlerOutcome run_animation() {
        const uint32_t entry_sp = sp();
        return run_handler(animate, 40, {{phase_word, 4}, {entry_sp - 40 + 0x18, 4}});
    }
};

// The three machines' preludes and fixed two-light sets.
TEST_F(CyanLights, PreludesAndLightSetsMakeTheirCallsInOrder) {
    mem.write_u32(0x801DABB8, 0x80612340);
    mem.write_u32(0x801DABBC, 0x80612380);
    const struct {
        uint32_t prelude, set;
        int32_t z;
        uint32_t ambient;
    } machines[] = {{prelude, light_set, -77, 60}, {0x801EC12C, 0x801EC168, -90, 70}, {0x801EF488, 0x801EF4C4, -90, 70}};
    for (const auto& m : machines) {
        HandlerOutcome out = run_handler(m.prelude, 24);
        EXPECT_EQ(out.v0, 1);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address}));
        EXPECT_EQ(out.calls[1].a0, 0x80612340u);
        EXPECT_EQ(out.calls[1].a1, 0x80612380u);
        out = run_handler(m.set, 24);
        EXPECT_EQ(out.v0, 2);
        EXPECT_EQ(light_calls(out), (std::vector<Call>{{count, 2, 0, 0, 0},
                                                       {color, 0, 102, 229, 255},
                                                       {direction, 0, 7, neg(-7), neg(m.z)},
                                                       {color, 1, 102, 229, 255},
                                                       {direction, 1, neg(-7), neg(-7), neg(m.z)},
                                                       {ambient, m.ambient, m.ambient, m.ambient, 0}}))
            << std::hex << m.set;
    }
}

TEST_F(CyanLights, AnimationTurnsBothLightsAStepPerCallAndWrapsOnlyPastTwiceTheLimit) {
    mem.write_f32(phase_word, 0.0f);
    mem.write_f32(step, pi);
    mem.write_f32(half_limit, pi / 2);  // wraps once the angle exceeds pi
    mem.write_f32(offset_y, -pi);
    mem.write_f32(offset_z, -pi);
    const struct {
        float phase_after;
        int32_t y0, z0, y1, z1;
    } calls[] = {
        {pi, -80, 0, 80, 0},    // exactly twice the limit stays; cos pi = -1 gives -80; light 1 at 0
        {0.0f, 80, 0, -80, 0},  // 2pi > pi wraps: the same call uses 0.0, light 1 at -pi
    };
    for (const auto& c : calls) {
        const HandlerOutcome out = run_animation();
        EXPECT_EQ(out.v0, 2);
        EXPECT_EQ(mem.f32(phase_word), c.phase_after);
        EXPECT_EQ(light_calls(out), (std::vector<Call>{{count, 2, 0, 0, 0},
                                                       {ambient, 50, 50, 50, 0},
                                                       {color, 0, 0, 255, 255},
                                                       {direction, 0, 20, neg(c.y0), neg(c.z0)},
                                                       {color, 1, 0, 255, 255},
                                                       {direction, 1, 20, neg(c.y1), neg(c.z1)}}))
            << "phase " << c.phase_after;
    }
}

TEST_F(CyanLights, AnUnorderedSumDoesNotWrap) {
    mem.write_f32(phase_word, 0.0f);
    mem.write_f32(step, 0.25f);
    mem.write_f32(half_limit, std::nanf(""));
    mem.write_f32(offset_y, 0.0f);
    mem.write_f32(offset_z, 0.0f);
    EXPECT_EQ(run_animation().v0, 2);
    EXPECT_EQ(mem.f32(phase_word), 0.25f);
}

TEST_F(CyanLights, SceneLightMachineEndsInItsConstants) {
    const struct {
        uint32_t address;
        int32_t result;
    } constants[] = {{0x801EC1F4, 3}, {0x801EC204, 4}, {0x801EC214, 5}, {0x801EC224, 6}, {0x801EC234, 6}};
    for (const auto& k : constants) EXPECT_EQ(run_handler(k.address, 0).v0, k.result) << std::hex << k.address;
}

// The light steps call animate_event_lights, which turns the lights of its own
// phase word 0x801F4BFC; the colour comes from the module's doubles x 100.
TEST_F(CyanLights, LightStepsTurnTheLightsThroughTheModulesAnimationRoutine) {
    constexpr uint32_t phase = 0x801F4BFC;
    mem.write_f32(phase, 0.0f);
    mem.write_f32(0x801F5A04, pi);      // the step
    mem.write_f32(0x801F5A00, pi / 2);  // wraps once the angle exceeds pi
    mem.write_f32(0x801F5A18, -pi);
    mem.write_f32(0x801F5A1C, -pi);
    mem.write_f64(0x801F5A08, 0.5);   // red 50
    mem.write_f64(0x801F5A10, -0.5);  // -50 truncated is negative: blue 255
    const struct {
        uint32_t step;
        float phase_after;
        int32_t y0, z0, y1, z1;
    } calls[] = {
        {0x801EF890, pi, -80, 0, 80, 0},    // exactly twice the limit stays
        {0x801EF8B8, 0.0f, 80, 0, -80, 0},  // the phase word is shared: this call wraps
    };
    for (const auto& c : calls) {
        const uint32_t entry_sp = sp();
        const HandlerOutcome out = run_handler(c.step, 24, {{phase, 4}, {entry_sp - 24 - 56, 56}});
        EXPECT_EQ(out.v0, 3) << std::hex << c.step;
        EXPECT_EQ(mem.f32(phase), c.phase_after);
        EXPECT_EQ(light_calls(out), (std::vector<Call>{{count, 2, 0, 0, 0},
                                                       {ambient, 50, 50, 50, 0},
                                                       {color, 0, 50, 25, 255},
                                                       {direction, 0, 20, neg(c.y0), neg(c.z0)},
                                                       {color, 1, 50, 25, 255},
                                                       {direction, 1, 20, neg(c.y1), neg(c.z1)}}))
            << std::hex << c.step;
    }
    EXPECT_EQ(mem.u32(0x801F4620), sentinel(0x801F4620)) << "the cyan handler's phase word is another";
}

TEST_F(CyanLights, AnimatedColoursAreTheDoublesTimesAHundredThroughTheUnsignedConversion) {
    mem.write_f32(0x801F5A04, 0.0f);
    mem.write_f32(0x801F5A00, 1.0f);
    const struct {
        double value;
        uint32_t byte;
    } cases[] = {{0.5, 50}, {1.0, 100}, {3.0, 44}, {-0.005, 0}, {-0.5, 255}, {-2.0, 255}};
    for (const auto& c : cases) {
        mem.write_f64(0x801F5A08, c.value);
        mem.write_f64(0x801F5A10, c.value);
        const uint32_t entry_sp = sp();
        const HandlerOutcome out = run_handler(0x801EF890, 24, {{0x801F4BFC, 4}, {entry_sp - 24 - 56, 56}});
        ASSERT_GE(out.calls.size(), 3u);
        EXPECT_EQ(out.calls[2].address, color);
        EXPECT_EQ(out.calls[2].a1, c.byte) << c.value;
        EXPECT_EQ(out.calls[2].a2, 25u);
        EXPECT_EQ(out.calls[2].a3, c.byte) << c.value;
    }
    const struct {
        uint32_t address;
        int32_t result;
    } constants[] = {{0x801EF8E0, 5}, {0x801EF8F0, 6}, {0x801EF900, 6}};
    for (const auto& k : constants) EXPECT_EQ(run_handler(k.address, 0).v0, k.result) << std::hex << k.address;
}

}  // namespace
}  // namespace section66
