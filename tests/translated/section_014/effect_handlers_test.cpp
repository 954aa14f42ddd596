// The first set of effect handlers on the landed task walk: the standard
// update with its animation gate, the fan's angles and turn, the ambient tint
// of the scene light record and its restoring, and the two scatter effects'
// phases, re-placements, spins and shrinking. Snapshots of the objects'
// kind records are also written as CSV into VQ_EFFECT_CSV_DIR when it is set.
#include "effect_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace effect_test {
namespace {

// Runs effects through the task walk and checks which handler is installed, what the object
// records hold and how often the faked routines were called. A spawned effect spends one frame on
// its set-up, then updates once a frame, and is handed to effect_self_destroy when its age passes
// its lifetime, unless an animation gate holds it or a stop bit ends it sooner. The scatter tests
// script each draw as 50, so that placements can be predicted. Fakes stay installed while their
// object lives, so where a test creates one decides which frames it sees.
constexpr uint32_t lights = 0x801BF1A0 + 0x21B00;

class EffectHandlers : public EffectTest {
protected:
    // The kind table is filled before the spawn, and the caller runs the set-up frame. The effect
    // stands at height 20 with a first scale of 2, the figures from which the scatter heights and
    // sizes below are worked out.
    uint32_t effect(uint8_t group, uint32_t setup, uint8_t count, uint16_t lifetime, uint32_t under = 0) {
        fx->kinds({{1, group, setup}});
        testbench::EffectSpawn s;
        s.kind = 1;
        s.count = count;
        s.lifetime = lifetime;
        s.position[0] = 10.0f, s.position[1] = 20.0f, s.position[2] = 30.0f;
        s.scale[0] = 2.0f;
        const uint8_t colours[16] = {0, 0, 0, 0, 200, 100, 40, 255, 255, 255, 255, 255, 55, 155, 5, 0};
        std::copy(std::begin(colours), std::end(colours), s.colours);
        return fx->spawn(s, under);
    }
};

TEST_F(EffectHandlers, TheFanSpreadsItsObjectsOverATurnAndTurnsThem) {
    const uint32_t task = effect(2, hd::effect_setup_fan, 3, 20);
    // Two frames, both sampled: the first three states show the set-up and the next three the
    // first update, each in object order.
    const auto states = fx->run(task, 2, {1, 2});
    testbench::EffectHarness::write_csv("fan_three_objects", states);
    ASSERT_EQ(states.size(), 6u);
    // Steps of 8192 / 3, truncated: 2730.67 gives 2730 and 5461.33 gives 5461. The set-up puts the
    // same angle on all three axes.
    const int16_t spread[3] = {0, 2730, 5461};
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t k = 0; k < 3; ++k) EXPECT_EQ(states[i].angles[k], spread[i]) << "object " << i << " axis " << k;
    EXPECT_EQ(handler_of(task), hd::effect_update_fan);
    // One update with K = 0.25: ((i - 1) - 0.25) * 16 → -20, -4, +12, kept to 13 bits.
    const int16_t turned[3] = {8172, 2726, 5473};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(states[3 + i].angles[0], turned[i]) << "object " << i;
        EXPECT_EQ(states[3 + i].angles[1], spread[i]);
        EXPECT_EQ(states[3 + i].angles[2], spread[i]);
        EXPECT_EQ(states[3 + i].colour1[0], 9u) << "colours by age: 1 / 21 of 200, truncated";
    }
}

TEST_F(EffectHandlers, TheStandardUpdateOfAPlainGroupStepsNoAnimation) {
    const uint32_t task = effect(2, hd::effect_setup_single, 1, 10);
    // The updates run at ages 0 to 11, since the end comes when the age exceeds the lifetime: 11 >
    // 10, not at 10 itself.
    EXPECT_EQ(frames_until_gone(task), 14u) << "set-up, 12 updates, self-destruction";
    EXPECT_TRUE(fx->update_animation().calls().empty());
}

// One gate case: status_bit sets bit 0 at 0x3E of the object's record, end_flag sets 0x20 at 0x30
// of the task, and ends_with_life says whether the effect may then end once its lifetime has
// passed.
struct GateRow {
    const char* name;
    uint8_t group;
    bool status_bit, end_flag;
    bool ends_with_life;
};
class EffectGate : public EffectHandlers, public ::testing::WithParamInterface<GateRow> {};

TEST_P(EffectGate, AnimatedGroupsWaitForTheirAnimation) {
    const auto row = GetParam();
    const uint32_t task = effect(row.group, hd::effect_setup_single, 1, 10);
    fx->frame();
    ASSERT_EQ(objects_of(task).size(), 1u);
    // Set after the set-up frame, because the object and its record do not exist before it.
    if (row.status_bit) mem.write_u16(record_of(objects_of(task)[0]) + 0x3E, 0x0001);
    if (row.end_flag) mem.write_u32(task + 0x30, 0x20);
    for (uint32_t update = 1; update <= 11; ++update) fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_update_standard) << "eleven updates never end it";
    fx->frame();
    // Rows whose gate is open are done here; what follows applies to gates that stay shut.
    if (row.ends_with_life) {
        EXPECT_EQ(handler_of(task), hd::effect_self_destroy) << "the twelfth update ends it";
        return;
    }
    // 28 more frames bring the updates to 40, far past the lifetime, so neither age nor the number
    // of animation steps opens the gate.
    for (uint32_t update = 13; update <= 40; ++update) fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_update_standard) << "the gate stays shut";
    EXPECT_EQ(fx->update_animation().calls().size(), 40u) << "one animation step per update";
    EXPECT_EQ(fx->update_animation().calls().at(0).a0, task);
    mem.write_u16(parent + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy) << "the parent's stop bit still ends it";
}

// Group 12 ends with neither flag set, which shows that its group is not held back. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Gates, EffectGate,
                         ::testing::Values(GateRow{"Group13Shut", 13, false, false, false},
                                           GateRow{"Group5Shut", 5, false, false, false},
                                           GateRow{"Group13AtItsEnd", 13, true, false, true},
                                           GateRow{"Group21EndsWithLife", 21, false, true, true},
                                           GateRow{"Group12IsNotAnimated", 12, false, false, true}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EffectHandlers, TheAmbientTintFollowsTheObjectAndRestoresTheDefaultLights) {
    // The grandparent's first object faces 0x0345; the effect's parent is its child.
    const uint32_t grand_object = 0x80630000, grand_record = 0x80631000;
    // Builds by hand the chain the set-up follows: the task's first object, that object's record,
    // and the angle at 0x12. The parent is the grandparent here because the effect is spawned
    // under the middle task.
    mem.write_u32(parent + 0x24, grand_object);
    mem.write_u32(grand_object + 0x2C, grand_record);
    mem.write_u16(grand_record + 0x12, 0x0345);
    mem.write_words(0x80632000, {0x600, 0x8, 0, 0, 0});
    const uint32_t middle = call_u32(velquora::section_6::create_task_address, {parent, 0x80632000u});
    fx->kinds({{1, 2, hd::effect_setup_ambient_tint}});
    testbench::EffectSpawn s;
    s.kind = 1;
    s.count = 5;  // the set-up makes one
    s.lifetime = 1;
    // Both ends of colour 1 are the same, so the tint does not change with age. The fourth byte is
    // the level: 128 + (255 - 128) * 128 / 256 = 191.5 gives 191.
    const uint8_t colours[16] = {255, 0, 0, 128, 255, 0, 0, 128};
    std::copy(std::begin(colours), std::end(colours), s.colours);
    const uint32_t task = fx->spawn(s, middle);
    fx->frame();
    ASSERT_EQ(objects_of(task).size(), 1u);
    EXPECT_EQ(mem.u16(record_of(objects_of(task)[0]) + 0x12), 0x0345u);

    // Installed after the set-up frame, so the calls counted are those of the updates: one each at
    // ages 0 and 1, then two at age 2, where the restoring follows the tint.
    testbench::PatchedEntryFake ambient(0x801CBC70, velquora::section_14::set_scene_ambient_color);
    fx->frame();
    fx->frame();
    ASSERT_EQ(ambient.calls().size(), 2u);
    EXPECT_EQ(ambient.calls()[1].a0, 191u) << "toward red at level 128";
    EXPECT_EQ(ambient.calls()[1].a1, 64u);
    EXPECT_EQ(handler_of(task), hd::effect_update_ambient_tint);
    fx->frame();  // age 2 > lifetime 1: the end
    ASSERT_EQ(ambient.calls().size(), 4u);
    EXPECT_EQ(ambient.calls()[2].a0, 191u) << "the last frame's tint first";
    EXPECT_EQ(ambient.calls()[3].a0, 128u) << "then the default grey";
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    // Group 2 steps no animation under the standard update, but this handler steps it at each of
    // its three updates.
    EXPECT_EQ(fx->update_animation().calls().size(), 3u);
}

TEST_F(EffectHandlers, TheDefaultLightsAreRealAfterTheTint) {
    const uint32_t task = effect(2, hd::effect_setup_ambient_tint, 1, 0);
    // No fake here, so the real setter writes the record. Running until the task is gone makes
    // sure that the restoring update has happened before the bytes are read.
    frames_until_gone(task);
    EXPECT_EQ(mem.bytes(lights, 24), (std::vector<uint8_t>{128, 128, 128, 0, 128, 128, 128, 0, 0, 255, 255, 0, 0, 255,
                                                           255, 0, 0, 0x81, 0, 0, 0, 0, 0, 0}));
}

// One scatter kind, with the phase and third angle expected of each of the four objects after the
// first update.
struct ScatterRow {
    const char* name;
    uint32_t setup;
    uint32_t update;
    float phases[4];
    int16_t angles[4];
    uint32_t placed;  // objects re-placed in the first update (threshold A 0.12, B 0.25)
};
class EffectScatter : public EffectHandlers, public ::testing::WithParamInterface<ScatterRow> {};

TEST_P(EffectScatter, PhasesPlaceSpinTintAndShrink) {
    const auto row = GetParam();
    testbench::PatchedEntryFake rng(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
    rng.script_returns({}, 50);  // every point exactly at the origin
    const uint32_t task = effect(2, row.setup, 4, 30);
    fx->frame();
    EXPECT_EQ(rng.calls().size(), 12u) << "the set-up places all four";
    EXPECT_EQ(handler_of(task), row.update);
    // Moves the objects away from where the set-up put them, so that a re-placed one, back at 45,
    // can be told from one left at 100. Both then rise by 0.5 in the same update.
    for (uint32_t o : objects_of(task)) mem.write_f32(record_of(o) + 0x08, 100.0f);
    rng.clear_calls();
    const auto states = fx->run(task, 1, {1});
    testbench::EffectHarness::write_csv(std::string("scatter_") + row.name, states);
    // Three draws per placement. An object is placed again while its phase is below the threshold:
    // A's 0, 0.05 and 0.1 are under 0.12, and B's 0, 0.1 and 0.2 are under 0.25, so each row
    // expects nine draws.
    EXPECT_EQ(rng.calls().size(), 3 * row.placed);
    ASSERT_EQ(states.size(), 4u);
    for (uint32_t i = 0; i < 4; ++i) {
        const float p = row.phases[i];
        const auto& o = states[i];
        EXPECT_EQ(o.angles[2], row.angles[i]) << "object " << i;
        const float height = i < row.placed ? 20.0f + 25.0f : 100.0f;  // 0.5 x 50 above the origin when re-placed
        EXPECT_FLOAT_EQ(o.position[1], height + 0.5f) << "object " << i;
        // All three axes shrink from the first scale: phase 0.15 gives 0.85 * 2 = 1.7.
        EXPECT_FLOAT_EQ(o.scale[0], (1.0f - p) * 2.0f);
        EXPECT_EQ(o.scale[1], o.scale[0]);
        EXPECT_EQ(o.scale[2], o.scale[0]);
        // By age the four objects would share one colour; by phase they differ, as with 0.1 * 200
        // = 20 for A's third.
        EXPECT_EQ(o.colour1[0], static_cast<uint8_t>(p * 200.0f)) << "colour 1 by phase, object " << i;
        EXPECT_EQ(o.colour2[0], static_cast<uint8_t>(255.0f - p * 200.0f)) << "colour 2 by phase, object " << i;
    }
    EXPECT_EQ(mem.u16(task + 0x92), 1u);
}

// Phases step by 1/20 for A and 1/10 for B. Angles are kept to 13 bits: A's 6144 stands for -2048,
// and B's go up by 256, so 8064 + 256 = 8320 wraps to 128.
INSTANTIATE_TEST_SUITE_P(Kinds, EffectScatter,
                         ::testing::Values(ScatterRow{"A", hd::effect_setup_scatter_a, hd::effect_update_scatter_a,
                                                      {0.0f, 0.05f, 0.1f, 0.15f}, {6144, 2048, 6144, 2048}, 3},
                                           ScatterRow{"B", hd::effect_setup_scatter_b, hd::effect_update_scatter_b,
                                                      {0.0f, 0.1f, 0.2f, 0.3f}, {7552, 7808, 8064, 128}, 3}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(EffectHandlers, ScatterPhasesFollowTheAge) {
    testbench::PatchedEntryFake rng(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
    rng.script_returns({}, 50);
    const uint32_t task = effect(2, hd::effect_setup_scatter_a, 4, 30);
    fx->frame();
    // The phase is the age plus the object's index, modulo 20, over 20. Age 18 puts the wrap
    // between objects 1 and 2, so the last two have phases under 0.12 and are placed again.
    mem.write_u16(task + 0x92, 18);  // phases 18/20, 19/20, 0, 1/20
    const auto states = fx->run(task, 1, {1});
    ASSERT_EQ(states.size(), 4u);
    EXPECT_FLOAT_EQ(states[0].scale[0], (1.0f - 0.9f) * 2.0f);
    EXPECT_FLOAT_EQ(states[2].scale[0], 2.0f);
    EXPECT_EQ(rng.calls().size(), 12u + 6u) << "objects 2 and 3 re-placed";
}

}  // namespace
}  // namespace effect_test
