// The light-tinting glow and pulse on the landed walk: sizes by age, the tint
// from colour 1's start and the level from its alpha, the pulse's stages and
// its parent's count, and the stop request in every stage.
#include "effect_fixture.h"
#include "velquora/section_014.h"

namespace effect_test {
namespace {

// Spawns each effect through its set-up and steps it with fx->frame(), then reads the task's
// handler, its object's record, the light bytes and the parent's word at +0x4C. The first frame
// runs the set-up and later ones the current stage. The glow has one stage before it destroys
// itself; the pulse grows, holds and shrinks first. The parent's word links effect and parent both
// ways: the low bits count the pulse's progress, and bit 0x8000 asks for a stop.
constexpr uint32_t glow_setup = 0x801CFCA0, glow_update = 0x801CFD44, pulse_setup = 0x801CFF50,
                   pulse_grow = 0x801CFFF4, pulse_hold = 0x801D0164, pulse_shrink = 0x801D01DC;
constexpr uint32_t toward = 0x801CD924;
constexpr uint32_t lights = 0x801BF1A0 + 0x21B00;
// All 24 bytes are compared, so a test also notices a change beyond the three ambient bytes that
// the tint moves.
const std::vector<uint8_t> default_lights = {128, 128, 128, 0, 128, 128, 128, 0, 0, 255, 255, 0,
                                             0,   255, 255, 0, 0,   0x81, 0,   0, 0, 0,   0,   0};

class GlowEffects : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        // Written before any effect is spawned, because the first frame already uses them.
        // Different values show which constant went into a result: 1.5 x 4 = 6 for the glow's
        // first size, 1.25 x 4 = 5 for the pulse's.
        s14.f64(0x24408, 1.5);   // Kg
        s14.f64(0x24410, 0.75);  // Ka
        s14.f64(0x24418, 1.25);  // Kp
        s14.f64(0x24420, 0.6);   // Kt
        s14.f64(0x24428, 0.5);   // Ks
    }
    // Looks the record up through the task's first object, so it needs a task that still has one.
    float size(uint32_t task) const { return mem.f32(record_at(task, 0) + 0x18); }
    std::vector<uint8_t> light_bytes() const { return mem.bytes(lights, 24); }
};

TEST_F(GlowEffects, TheGlowOfLifetimeZeroGrowsTwiceAndRestoresTheLights) {
    testbench::PatchedEntryFake tint(toward, velquora::section_14::set_ambient_toward_color);
    const uint32_t task = effect_of(glow_setup, 2, 7, 0, {200, 100, 50, 0}, {0, 0, 0, 255});
    fx->frame();
    ASSERT_EQ(objects_of(task).size(), 1u) << "one object whatever was spawned";
    EXPECT_EQ(mem.u16(record_at(task, 0) + 0x10), 2048u);
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(record_at(task, 0) + f), 6.0f) << "Kg x the set-up's scale z";
    ASSERT_EQ(tint.calls().size(), 1u);
    // The set-up tints at a fixed 0.8; the later runs take their level from the alpha.
    EXPECT_EQ(tint.calls()[0].a3, bits(0.8f));
    fx->frame();
    EXPECT_EQ(size(task), 2.0f) << "1 x S";
    EXPECT_EQ(handler_of(task), glow_update);
    // Colours by age at 1 / 1: alpha 255, level trunc(0.75 x 255) = 191.
    EXPECT_EQ(tint.calls()[1].a3, bits(static_cast<float>(191.0 * 0.00390625)));
    // Kept from before the last run, so the final size can be read from memory without going
    // through the task's objects.
    const uint32_t record = record_at(task, 0);
    fx->frame();
    EXPECT_EQ(mem.f32(record + 0x18), 4.0f) << "2 x S on the last run";
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    for (const auto& c : tint.calls()) {
        EXPECT_EQ(c.a0, 200u) << "the tint is colour 1's start";
        EXPECT_EQ(c.a1, 100u);
        EXPECT_EQ(c.a2, 50u);
    }
    EXPECT_EQ(light_bytes(), default_lights);
}

TEST_F(GlowEffects, AnAlphaOfZeroLeavesTheAmbientGrey) {
    const uint32_t task = effect_of(glow_setup, 2, 1, 5, {255, 0, 0, 0}, {255, 0, 0, 0});
    fx->frame();
    // From the grey 128, red goes 0.8 of the way to 255 (229.6, cut to 229) and the others 0.8 of
    // the way to 0 (25.6, cut to 25).
    EXPECT_EQ(mem.bytes(lights, 3), (std::vector<uint8_t>{229, 25, 25})) << "80 % toward red at the set-up";
    fx->frame();
    // Alpha 0 gives level 0, so the tint ends where it starts, at grey, while the effect is still
    // alive.
    EXPECT_EQ(mem.bytes(lights, 3), (std::vector<uint8_t>{128, 128, 128}));
    EXPECT_EQ(handler_of(task), glow_update);
}

TEST_F(GlowEffects, ThePulseRunsEachStageTwiceForLifetimeZero) {
    const uint32_t task = effect_of(pulse_setup, 2, 1, 0, {10, 20, 30, 40}, {250, 240, 230, 220});
    fx->frame();
    EXPECT_EQ(mem.f32(record_at(task, 0) + 0x20), 5.0f) << "Kp x 4";
    std::vector<uint32_t> handlers;
    std::vector<uint16_t> counts;
    for (int f = 0; f < 6; ++f) {
        fx->frame();
        // Recorded after the frame, so each entry names the stage that runs next: grow runs in
        // frames 0 and 1, hold in 2 and 3, shrink in 4 and 5.
        handlers.push_back(handler_of(task));
        counts.push_back(mem.u16(parent + 0x4C));
        // The shrink runs from frame 4 on, and the colour may step from there.
        if (f < 4) {
            EXPECT_EQ(mem.bytes(record_at(task, 0) + 0x48, 4), (std::vector<uint8_t>{10, 20, 30, 40}))
                << "no colour step while growing and holding, frame " << f;
        }
    }
    EXPECT_EQ(handlers, (std::vector<uint32_t>{pulse_grow, pulse_hold, pulse_hold, pulse_shrink, pulse_shrink,
                                               hd::effect_self_destroy}));
    EXPECT_EQ(counts, (std::vector<uint16_t>{0, 1, 1, 1, 1, 1})) << "one at the end of the grow";
    fx->frame();
    EXPECT_EQ(mem.u16(parent + 0x4C), 2u) << "and one at the self-destruction";
    EXPECT_EQ(light_bytes(), default_lights);
}

TEST_F(GlowEffects, ThePulseGrowsWithItsTintAndShrinksFromThreeQuarters) {
    testbench::PatchedEntryFake tint(toward, velquora::section_14::set_ambient_toward_color);
    const uint32_t task = effect_of(pulse_setup, 2, 1, 3, {10, 20, 30, 0}, {250, 240, 230, 255});
    fx->frame();
    fx->frame();
    // With S = 2 and lifetime 3, each grow run adds 2 / 4 = 0.5.
    EXPECT_EQ(size(task), 0.5f) << "S x 1/4";
    // The grow's tint level is Kt times the same age fraction that sets the size.
    EXPECT_EQ(tint.calls().back().a3, bits(static_cast<float>(0.6 * 0.25)));
    for (int f = 0; f < 4; ++f) fx->frame();  // grow ages 1..3 and the end at 4
    EXPECT_EQ(handler_of(task), pulse_hold);
    // Five grow runs of 0.5 make 2.5, since the size is written before the stage ends.
    EXPECT_EQ(size(task), 2.5f) << "one step beyond S on the grow's last run";
    // For lifetime 3 that is 8 runs, and for lifetime 0 the 2 runs seen in the test above.
    for (int f = 0; f < 8; ++f) fx->frame();  // 2L + 2 runs of the hold
    EXPECT_EQ(handler_of(task), pulse_shrink);
    EXPECT_EQ(size(task), 2.5f) << "the hold changes nothing";
    fx->frame();
    // 2 x 3 / 4: the shrink works from S and not from the 2.5 that the hold kept.
    EXPECT_EQ(size(task), 1.5f) << "S x L / (L + 1)";
    // Colours by age at 1/4: alpha 63, level trunc(0.5 x 63) = 31.
    EXPECT_EQ(tint.calls().back().a3, bits(static_cast<float>(31.0 * 0.00390625)));
}

// The frame count includes the set-up. With lifetime 0, three frames are the set-up and two grow
// runs, so the hold is next; two more lead to the shrink. Lifetime 5 keeps the grow running past
// frame 3.
struct StopRow {
    const char* name;
    uint16_t lifetime;
    int frames_before_stop;
    uint32_t stage;
};
class PulseStop : public GlowEffects, public ::testing::WithParamInterface<StopRow> {};

TEST_P(PulseStop, AStopInAnyStageEndsWithTheLightsAndTwoCounts) {
    const auto row = GetParam();
    const uint32_t task = effect_of(pulse_setup, 2, 1, row.lifetime);
    for (int f = 0; f < row.frames_before_stop; ++f) fx->frame();
    ASSERT_EQ(handler_of(task), row.stage);
    // The stop bit is merged in, so a count already given by the end of the grow is kept.
    mem.write_u16(parent + 0x4C, static_cast<uint16_t>(mem.u16(parent + 0x4C) | 0x8000));
    fx->frame();
    EXPECT_TRUE(objects_of(task).empty());
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    EXPECT_EQ(light_bytes(), default_lights);
    // The stopped stage only hands over to the self-destruction; the task goes one frame later.
    fx->frame();
    EXPECT_FALSE(task_alive(task));
    // A stop during the grow must make up the count that its end would have given, so all three
    // stages finish at 2.
    EXPECT_EQ(mem.u16(parent + 0x4C), 0x8002u) << "as many counts as the full life gives";
}

INSTANTIATE_TEST_SUITE_P(Stages, PulseStop,
                         ::testing::Values(StopRow{"Grow", 5, 3, pulse_grow}, StopRow{"Hold", 0, 3, pulse_hold},
                                           StopRow{"Shrink", 0, 5, pulse_shrink}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(GlowEffects, TheGlowEndsAtItsNextRunOnAStop) {
    // Lifetime 50 rules out a natural end within these few frames.
    const uint32_t task = effect_of(glow_setup, 2, 1, 50);
    fx->frame();
    fx->frame();
    mem.write_u16(parent + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    EXPECT_EQ(light_bytes(), default_lights);
}

}  // namespace
}  // namespace effect_test
