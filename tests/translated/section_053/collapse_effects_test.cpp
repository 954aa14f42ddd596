// The collapse effects: quake A's emitter (set A on multiples of 8 from 301,
// set B on multiples of 4 in 151-239, nothing else) with its sites' draws and
// arguments, the glow task's creation at a point with its step (v0 1, or 0
// without a free task), and the glow object, which then fades from 200 by its
// step and is destroyed on the frame after it reaches 0.
#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;

// These tests call the emitter directly with a frame number and judge it by the spawn calls that
// the effect fake records, so no task has to exist for them. The glow tests instead run a real
// task through frame().
class Scene53CollapseEffects : public Scene53Test {
protected:
    void emit(uint32_t n) { call(s53::scene53_fire_smoke_emitter_a_address, {n}); }
    // Returns stack word 12 of every recorded spawn in call order. The third value tells the sets
    // apart: 1 ends set A and 10 ends set B.
    std::vector<uint32_t> kinds() const {
        std::vector<uint32_t> out;
        for (const auto& c : more->effect.calls()) out.push_back(c.stack[12]);
        return out;
    }
};

TEST_F(Scene53CollapseEffects, TheEmitterBySequenceFrame) {
    struct Case {
        uint32_t n;
        std::vector<uint32_t> kinds;  // byte +0x90 of each spawn: set A 0, 2, 1; set B 0, 2, 10
    };
    // The values sit around each limit: 148 is a multiple of 4 but below 151, 150 is in the range
    // but not a multiple, and 152 and 236 are the first and last hits of set B. 240 lies past 239,
    // 296 is a multiple of 8 below 301, and 308 and 316 are multiples of 4 but not of 8.
    const Case cases[] = {{0, {}},          {148, {}},   {150, {}},       {152, {0, 2, 10}}, {153, {}},
                          {236, {0, 2, 10}}, {240, {}},   {296, {}},       {300, {}},         {304, {0, 2, 1}},
                          {308, {}},  {312, {0, 2, 1}}, {316, {}}, {0x10000 + 304, {0, 2, 1}}};
    more->rng.script_returns({}, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // Without this, kinds() would also return the spawns of the earlier frame numbers.
        more->effect.clear_calls();
        emit(c.n);
        EXPECT_EQ(kinds(), c.kinds);
    }
}

TEST_F(Scene53CollapseEffects, SetASitesDrawAndPlaceTheirParticles) {
    // The expected positions below are built from these seeded module values, so each base must
    // match the one used in its assertion.
    data.f64(0x80252628, 100.0);
    data.f64(0x80252630, -600.0);
    data.f64(0x80252638, 0.75);
    data.f64(0x80252640, -20.0);
    data.f32(0x80252648, -650.5f);
    data.f32(0x8025264C, 0.25f);
    // A1: x, y, z, c1, c2, s; A2: x, z; A3 as A1.
    more->rng.script_returns({600, 250, 1000, 7, 39, 19, 0, 999, 500, 500, 500, 0, 0, 0});
    // The scripted draws are used up in order, so a changed draw order hands each value to the
    // wrong argument. Positions follow (draw - 500) / 10: 600 gives +10, 250 gives -25 and 1000
    // gives +50.
    emit(304);
    std::vector<uint32_t> ranges;
    for (const auto& r : more->rng.calls()) ranges.push_back(r.a0);
    EXPECT_EQ(ranges, (std::vector<uint32_t>{1000, 1000, 1000, 20, 40, 20, 1000, 1000, 1000, 1000, 1000, 20, 40, 20}));
    ASSERT_EQ(more->effect.calls().size(), 3u);
    const auto& a1 = more->effect.calls()[0];
    EXPECT_EQ(a1.f12, static_cast<float>(100.0 + 10.0));
    EXPECT_EQ(a1.f14, static_cast<float>(-600.0 - 25.0));
    EXPECT_EQ(float_of(a1.a2), 50.0f);
    EXPECT_EQ((std::vector<float>{float_of(a1.a3), float_of(a1.stack[0]), float_of(a1.stack[1]), float_of(a1.stack[2])}),
              (std::vector<float>{0.0f, 1.0f, 0.0f, 0.0f}));
    // Stack words are recorded raw, so 0xFFFFFFFE is -2 as a signed word.
    EXPECT_EQ((std::vector<uint32_t>{a1.stack[3], a1.stack[4], a1.stack[5], a1.stack[6], a1.stack[7], a1.stack[8],
                                     a1.stack[9], a1.stack[10]}),
              (std::vector<uint32_t>{242, 239, 0, 255, 0, 0, 220, 0xFFFFFFFE}));
    // The draw of 19 adds 0.19 to the base 0.75. The sum is made in double and narrowed once,
    // which the exact comparison depends on.
    EXPECT_EQ(float_of(a1.stack[11]), static_cast<float>(0.75 + 19 / 100.0));
    EXPECT_EQ(a1.stack[12], 0u);
    const auto& a2 = more->effect.calls()[1];
    // A2 draws only x and z: 0 gives -50 and 999 gives 49.9, while its height is the module value
    // unchanged.
    EXPECT_EQ(a2.f12, static_cast<float>(-20.0 - 50.0));
    EXPECT_EQ(a2.f14, -650.5f);
    EXPECT_EQ(float_of(a2.a2), static_cast<float>(499 / 10.0));
    EXPECT_EQ(float_of(a2.stack[0]), 0.25f);
    EXPECT_EQ((std::vector<uint32_t>{a2.stack[3], a2.stack[4], a2.stack[5], a2.stack[6], a2.stack[7], a2.stack[8],
                                     a2.stack[9]}),
              (std::vector<uint32_t>{75, 75, 75, 50, 50, 50, 250}));
    EXPECT_EQ(float_of(a2.stack[11]), 1.0f);
    EXPECT_EQ(more->effect.calls()[2].stack[9], 200u);
}

TEST_F(Scene53CollapseEffects, SetBsThirdSiteIsAYellowParticle) {
    data.f64(0x80252688, 5.0);
    data.f32(0x80252690, -640.0f);
    // With every draw at 500 the centred offset (500 - 500) / 10 is 0, so x stays exactly on its
    // base of 5.0.
    more->rng.script_returns({}, 500);
    emit(200);
    ASSERT_EQ(more->effect.calls().size(), 3u);
    const auto& b3 = more->effect.calls()[2];
    EXPECT_EQ(b3.f12, 5.0f);
    EXPECT_EQ(b3.f14, -640.0f);
    EXPECT_EQ((std::vector<uint32_t>{b3.stack[3], b3.stack[4], b3.stack[5], b3.stack[6], b3.stack[7], b3.stack[8],
                                     b3.stack[9], b3.stack[10], b3.stack[12]}),
              (std::vector<uint32_t>{255, 230, 0, 255, 0, 0, 255, 0xFFFFFFFF, 10}));
    EXPECT_EQ(float_of(b3.stack[11]), static_cast<float>(1.0 + 500 / 100.0));
    EXPECT_EQ(more->effect.calls()[0].stack[9], 180u);
    // The draws per site in spawn order: six, two and three.
    EXPECT_EQ(more->rng.calls().size(), 6u + 2u + 3u);
}

TEST_F(Scene53CollapseEffects, AGlowTaskAtAPointFadesFrom200AndEnds) {
    // The spawn creates its task from this descriptor, whose handler is the build state that the
    // first frame runs.
    data.task_descriptor(0x802503B4, 0x60, 5, s53::scene53_glow_task_build_address);
    data.f32(0x802526BC, 1.5f);
    data.f32(0x802526C0, 2.5f);
    testbench::PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    const uint32_t parent = spawn(0x80000000);
    mem.write_u32(parent + 0x1C, 0);
    const auto result = call(s53::scene53_spawn_glow_task_address,
                             {parent, bits_of(10.0f), bits_of(-20.0f), bits_of(30.0f), 0x000001FFu});
    EXPECT_EQ(result.v0_u32(), 1u);
    uint32_t t = mem.u32(parent + 0x08);  // the parent's first child
    ASSERT_NE(t, 0u);
    watch(t);
    EXPECT_EQ(mem.f32(t + 0x90), 10.0f);
    EXPECT_EQ(mem.f32(t + 0x94), -20.0f);
    EXPECT_EQ(mem.f32(t + 0x98), 30.0f);
    // The step was passed as 0x1FF, and only its low byte is kept.
    EXPECT_EQ(mem.u8(t + 0xA0), 0xFFu);
    frame();  // the build
    ASSERT_EQ(object_count(t), 1u);
    const uint32_t r = scenery(t, 0);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000000u);
    EXPECT_EQ(mem.u32(r + 0x24), 0x00060300u);
    EXPECT_EQ(mem.u32(r + 0x30), 0x802503C8u | 0x40000000u);
    // The lowest byte, 0xC8, is the starting 200. It lies at +0x4B, the byte read after the fade.
    EXPECT_EQ(mem.u32(r + 0x48), 0xFFE600C8u);
    // x and z are those of the task, but the object stands at y -3 while the task holds -20.
    EXPECT_EQ((std::vector<float>{mem.f32(r + 0x04), mem.f32(r + 0x08), mem.f32(r + 0x0C)}),
              (std::vector<float>{10.0f, -3.0f, 30.0f}));
    EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
              (std::vector<float>{1.5f, 2.5f, 1.5f}));
    ASSERT_EQ(animation.calls().size(), 1u);
    EXPECT_EQ(animation.calls()[0].a1, 1202u);
    EXPECT_EQ(animation.calls()[0].a2, 1u);
    EXPECT_EQ(handler(t), s53::scene53_effect_fade_address);
    // The step byte 0xFF acts as -1, so 200 frames bring 200 down to exactly 0. The task must
    // still be the parent's child then, because reaching 0 does not end it.
    frames(200);
    EXPECT_EQ(mem.u8(r + 0x4B), 0u);
    EXPECT_EQ(mem.u32(parent + 0x08), t);
    frame();  // the step would make it negative: destroyed
    EXPECT_NE(mem.u32(parent + 0x08), t);
}

TEST_F(Scene53CollapseEffects, NoFreeTaskMeansNoGlowTask) {
    // The unscripted fake gives back no task, which is the failure the spawn has to report as 0.
    testbench::PatchedEntryFake create{s6::create_task_address, s6::create_task};
    const auto result = call(s53::scene53_spawn_glow_task_address, {0x80400000u, 0u, 0u, 0u, 0u});
    EXPECT_EQ(result.v0_u32(), 0u);
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a1, 0x802503B4u);
}

}  // namespace
