// The second set of effect handlers on the landed walk: the column (objects in
// turn, bursts it waits for), the ring (radius 6.5 from a random base angle)
// with its grandparent's stop, and the rising stream (releases, cycles and the
// ambient factor by age).
#include <cmath>

#include "effect_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace effect_test {
namespace {

// Drives three effects frame by frame from spawn to end and compares their objects with values
// worked out from the age. The first frame after a spawn runs the set-up, which installs the
// update handler, so the next frame is the update of age 0 and loop counters below equal the age.
// Finishing shows as the handler changing to effect_self_destroy. Random draws, sine, cosine and
// the ambient setter are faked where a test needs exact inputs or the arguments passed on.
constexpr uint32_t setup_column = 0x801CF1D0, update_column = 0x801CF2D4, setup_ring = 0x801CF5F0,
                   update_animated_grandparent = 0x801CF758, setup_stream = 0x801CF824, update_stream = 0x801CF894;

class EffectHandlers2 : public EffectTest {
protected:
    // These factors are read from section data, so they must be in place before an effect is set
    // up. With scale 2 and lifetime 10 they give 2 * 1.75 = 3.5 and a delay of trunc(5.5) = 5
    // frames between objects.
    void SetUp() override {
        EffectTest::SetUp();
        s14.f64(0x243F0, 1.75);    // column scale factor
        s14.f64(0x243F8, 0.55);    // column spacing factor: D = trunc(0.55 L)
        s14.f32(0x24400, 0.625f);  // burst scale
    }
    std::vector<uint8_t> drawn(uint32_t task) const {
        std::vector<uint8_t> out;
        for (uint32_t o : objects_of(task)) out.push_back(mem.u8(o + 0x22));
        return out;
    }
};

TEST_F(EffectHandlers2, TheColumnShowsItsObjectsInTurnAndWaitsForItsBursts) {
    const uint32_t task = effect_of(setup_column, 2, 3, 10, {90, 60, 30, 77});
    // effect_of registers kind 1 alone. The table is written again with kind 6 as well, because
    // the column spawns its bursts as that kind.
    fx->kinds({{1, 2, setup_column}, {6, 2, hd::effect_setup_fan}});
    fx->frame();
    ASSERT_EQ(handler_of(task), update_column);
    const auto objects = objects_of(task);
    ASSERT_EQ(objects.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mem.u8(objects[i] + 0x22), 0u) << "hidden by the set-up";
        // The objects divide a height of 20 evenly above the origin, raised by 1: 21, 27.67 and
        // 34.33 for three.
        EXPECT_FLOAT_EQ(mem.f32(record_of(objects[i]) + 0x08), static_cast<float>(20.0 + i * 20.0 / 3.0 + 1.0));
        EXPECT_FLOAT_EQ(mem.f32(record_of(objects[i]) + 0x18), 3.5f);
    }
    std::vector<uint32_t> burst_ages;
    uint32_t finished_at = 0;
    for (uint32_t a = 0; a < 60 && finished_at == 0; ++a) {
        // Read before the frame, so that a change in the spawn count dates the burst to this age.
        const uint16_t spawned = mem.u16(task + 0x4E);
        fx->frame();
        if (mem.u16(task + 0x4E) != spawned) burst_ages.push_back(a);
        // Leaves before the object checks, which hold just for frames in which the column is still
        // updating.
        if (handler_of(task) == hd::effect_self_destroy) {
            finished_at = a;
            break;
        }
        for (uint32_t i = 0; i < 3; ++i) {
            // Each object runs on its own clock, 5 frames behind the one before, and shows for own
            // ages 0 to 10. At own age 10 the field at 0x20 reaches its full 2.0 and the burst is
            // spawned, hence bursts at ages 10, 15 and 20.
            const int32_t own = static_cast<int32_t>(a) - 5 * static_cast<int32_t>(i);
            EXPECT_EQ(mem.u8(objects[i] + 0x22), own >= 0 && own <= 10 ? 1u : 0u) << "object " << i << " at age " << a;
            if (own >= 0 && own <= 10) {
                EXPECT_FLOAT_EQ(mem.f32(record_of(objects[i]) + 0x20), 2.0f * static_cast<float>((own + 1.0) / 11.0));
            }
        }
        if (a == 10) {
            // The first burst: a child of the column at the object's height.
            const uint32_t burst = mem.u32(task + 0x08);
            ASSERT_NE(burst, 0u);
            EXPECT_EQ(mem.u8(burst + 0x95), 6u);
            EXPECT_EQ(mem.f32(burst + 0x6C), 10.0f);
            EXPECT_EQ(mem.f32(burst + 0x70), mem.f32(record_of(objects[0]) + 0x08));
            EXPECT_EQ(mem.f32(burst + 0x74), 30.0f);
            // The burst takes red, green and blue from the column's starting colour 1 for both
            // ends, but has its own fourth bytes, 128 fading to 0. The 77 given to the column
            // shows that its own fourth byte is not passed on.
            EXPECT_EQ(mem.bytes(burst + 0x78, 8), (std::vector<uint8_t>{90, 60, 30, 128, 90, 60, 30, 0}));
            EXPECT_EQ(mem.u8(burst + 0x94), 8u);
            EXPECT_EQ(mem.u16(burst + 0x90), 24u);
            EXPECT_EQ(mem.f32(burst + 0x60), 0.625f);
            EXPECT_EQ(mem.u8(burst + 0x96), 9u);
        }
    }
    // The 60-frame bound keeps a column that never ends from hanging the test; finished_at would
    // then stay 0 and fail below.
    EXPECT_EQ(burst_ages, (std::vector<uint32_t>{10, 15, 20}));
    // The last burst (age 20) is set up in that frame, updates 26 times and ends
    // itself in the frame of age 47, after the column's run: the column sees
    // all three ended at age 48, past its time of 3 x 5 + 10.
    EXPECT_EQ(finished_at, 48u);
    EXPECT_EQ(mem.u16(task + 0x4C), 3u);
}

TEST_F(EffectHandlers2, WithSpacingZeroAllObjectsShowAndBurstTogether) {
    s14.f64(0x243F8, 0.01);  // D = trunc(0.1) = 0
    // A lifetime of 4 gives 0.01 * 4 = 0.04, which truncates to no delay, so the objects share one
    // clock.
    const uint32_t task = effect_of(setup_column, 2, 3, 4);
    fx->kinds({{1, 2, setup_column}, {6, 2, hd::effect_setup_fan}});
    fx->frame();
    fx->frame();
    EXPECT_EQ(drawn(task), (std::vector<uint8_t>{1, 1, 1}));
    for (int a = 1; a <= 4; ++a) fx->frame();
    EXPECT_EQ(mem.u16(task + 0x4E), 3u) << "all three bursts at age 4";
}

TEST_F(EffectHandlers2, TheRingPlacesItsObjectsFromTheBaseAngle) {
    testbench::PatchedEntryFake rng(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
    // A single draw serves the whole ring, from a full turn of 8192 units. The objects follow at
    // 8192 / 4 = 2048 apart, from 1000 to 7144.
    rng.script_returns({1000});
    testbench::PatchedEntryFake cos(velquora::section_6::cos_13bit_address, velquora::section_6::cos_13bit);
    // The result is a float, so the fake leaves it in register f0 instead of scripting a return
    // word. The fixed 0.5 puts x at 10 + 6.5 * 0.5 = 13.25, and the sine's -0.25 puts z at 30 -
    // 6.5 * 0.25 = 28.375.
    cos.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = 0.5f; });
    testbench::PatchedEntryFake sin(velquora::section_6::sin_13bit_address, velquora::section_6::sin_13bit);
    sin.on_call([](uint8_t*, zephr_context* c) { c->f0.fl = -0.25f; });
    const uint32_t task = effect_of(setup_ring, 14, 4, 10);
    fx->frame();
    ASSERT_EQ(rng.calls().size(), 1u);
    EXPECT_EQ(rng.calls()[0].a0, 8192u);
    ASSERT_EQ(cos.calls().size(), 4u);
    const uint32_t angles[4] = {1000, 3048, 5096, 7144};
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(cos.calls()[i].a0, angles[i]);
        EXPECT_EQ(sin.calls()[i].a0, angles[i]);
        EXPECT_EQ(mem.f32(record_at(task, i) + 0x04), 13.25f);
        EXPECT_EQ(mem.f32(record_at(task, i) + 0x0C), 28.375f);
    }
    EXPECT_EQ(handler_of(task), update_animated_grandparent);
}

TEST_F(EffectHandlers2, TheAnimatedGrandparentUpdateIgnoresItsParentsStop) {
    // The extra level makes the fixture's parent the effect's grandparent, so the two stop bits
    // can be set separately.
    const uint32_t middle = middle_task();
    const uint32_t task = effect_of(setup_ring, 14, 2, 3, {0, 0, 0, 0}, {200, 100, 40, 255}, middle);
    fx->frame();
    mem.write_u16(middle + 0x4C, 0x8000);
    for (int i = 0; i < 3; ++i) fx->frame();
    EXPECT_EQ(handler_of(task), update_animated_grandparent) << "the parent's stop bit is not its";
    EXPECT_EQ(fx->update_animation().calls().size(), 3u);
    // With lifetime 3, age 2 gives a factor of 3/4, and 200 * 3/4 = 150.
    EXPECT_EQ(mem.bytes(record_at(task, 0) + 0x48, 1), (std::vector<uint8_t>{150})) << "colours by age at age 2";
    mem.write_u16(parent + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy) << "the grandparent's is";
}

TEST_F(EffectHandlers2, TheRisingStreamReleasesCyclesAndTintsByAge) {
    testbench::PatchedEntryFake ambient(0x801CD924, velquora::section_14::set_ambient_toward_color);
    const uint32_t task = effect_of(setup_stream, 2, 4, 30, {90, 60, 30, 0});
    fx->frame();
    ASSERT_EQ(handler_of(task), update_stream);
    EXPECT_EQ(drawn(task), (std::vector<uint8_t>{0, 0, 0, 0}));
    const auto objects = objects_of(task);
    std::vector<float> factors;
    std::vector<std::vector<uint8_t>> shown;
    std::vector<float> heights;
    std::vector<uint8_t> colour;
    // The factor is sampled at each age up to 30, the objects only up to 29, since the update of
    // age 30 finishes the effect.
    for (uint32_t a = 0; a <= 30; ++a) {
        fx->frame();
        const auto& c = ambient.calls().back();
        EXPECT_EQ(c.a0, 90u);
        EXPECT_EQ(c.a1, 60u);
        EXPECT_EQ(c.a2, 30u);
        factors.push_back(std::bit_cast<float>(c.a3));
        if (a < 30) {
            shown.push_back(drawn(task));
            heights.push_back(mem.f32(record_of(objects[0]) + 0x08));
            colour.push_back(mem.u8(record_of(objects[0]) + 0x48));
        }
    }
    // The factor climbs by 1/5 a frame, holds at 1 from age 5 to 25, and falls to 0 at age 30.
    const std::vector<float> expected_factors = {0.0f, 0.2f, 0.4f, 0.6f, 0.8f};
    for (uint32_t a = 0; a < 5; ++a) EXPECT_FLOAT_EQ(factors[a], expected_factors[a]) << "age " << a;
    for (uint32_t a = 5; a <= 25; ++a) EXPECT_EQ(factors[a], 1.0f) << "age " << a;
    for (uint32_t a = 26; a <= 30; ++a) EXPECT_FLOAT_EQ(factors[a], static_cast<float>((30 - a) / 5.0)) << "age " << a;
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy) << "finished at the update of age 30";
    // Object i joins at age 3i.
    EXPECT_EQ(shown[0], (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(shown[2], (std::vector<uint8_t>{1, 0, 0, 0}));
    EXPECT_EQ(shown[3], (std::vector<uint8_t>{1, 1, 0, 0}));
    EXPECT_EQ(shown[6], (std::vector<uint8_t>{1, 1, 1, 0}));
    EXPECT_EQ(shown[9], (std::vector<uint8_t>{1, 1, 1, 1}));
    // Object 0's cycle of 12: at the origin height at r = 0, 20 / 12 higher a frame, t = (r + 1) / 13.
    EXPECT_EQ(heights[0], 20.0f);
    EXPECT_NEAR(heights[5], 20.0f + 5.0f * 20.0f / 12.0f, 1e-4);
    EXPECT_EQ(heights[12], 20.0f);
    EXPECT_EQ(colour[5], 140u) << "lerp(90, 200, 6 / 13): 90 + 50.8, truncated";
    // In the last 3n frames an object back at r = 0 is hidden and not started again.
    EXPECT_EQ(shown[24][0], 0u);
    EXPECT_EQ(shown[29][0], 0u);
    EXPECT_EQ(shown[21][3], 0u);
    EXPECT_EQ(shown[23][1], 1u);
    EXPECT_EQ(shown[27][1], 0u);
}

}  // namespace
}  // namespace effect_test
