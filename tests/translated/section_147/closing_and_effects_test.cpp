// How the scene ends: the closing state (sound 103 at 30, objects 1 and 2
// sliding from 30, the fade at 36, the next scene and sound 10 at 90, then the
// idle state), the START watcher (ignored while input is blocked, once per
// press, the request 46 frames after it) and the empty states; the effect
// spawners (descriptor, layer 4, the four floats, 0 without a task) and the
// one-shot frame step (e0, e1, e2, -1: two frames each, destroyed on count 6).
#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;

class Scene147Closing : public Scene147Test {
protected:
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : services->sound.calls()) out.push_back(c.a0);
        return out;
    }
};

TEST_F(Scene147Closing, TheClosingStateSlidesFadesAndAsksForTheNextScene) {
    data.f64(0x802487C8, 0.5);
    data.f64(0x802487D0, -0.25);
    const uint32_t t = scene_task(s147::scene147_closing_state_address);
    const uint32_t r1 = scenery(t, 1), r2 = scenery(t, 2);
    frames(30);  // d = 0..29
    EXPECT_TRUE(services->sound.calls().empty());
    EXPECT_EQ(mem.f32(r1 + 0x04), 0.0f);
    frame();  // d = 30
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{103}));
    EXPECT_EQ(mem.f32(r1 + 0x04), 0.5f);
    EXPECT_EQ(mem.f32(r2 + 0x04), -0.25f);
    frames(5);
    EXPECT_TRUE(more->fade.calls().empty());
    frame();  // d = 36
    ASSERT_EQ(more->fade.calls().size(), 1u);
    const auto& f = more->fade.calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2], f.stack[3]}),
              (std::vector<uint32_t>{t, 0, 0, 0, 24, 0, 1, 0}));
    frames(53);  // d = 37..89
    EXPECT_TRUE(more->mode.calls().empty());
    EXPECT_EQ(handler(t), s147::scene147_closing_state_address);
    frame();  // d = 90
    EXPECT_EQ(more->mode.calls().size(), 1u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{103, 10}));
    EXPECT_EQ(handler(t), s147::scene147_idle_state_address);
    EXPECT_EQ(mem.f32(r1 + 0x04), 0.5f * 61);
    EXPECT_EQ(camera_tags().back(), 2162u);
    retire(t);
}

TEST_F(Scene147Closing, StartSkipsOnAnUnblockedFrameAndTheRequestFollows46FramesLater) {
    testbench::PatchedEntryFake blocked{s11::is_input_blocked_address, s11::is_input_blocked};
    blocked.script_returns({1}, 0);
    const uint32_t w = spawn(s147::scene147_skip_watch_state_address);
    mem.write_u16(0x80089478, 0x1000);
    frame();  // blocked: the press is ignored
    EXPECT_EQ(handler(w), s147::scene147_skip_watch_state_address);
    mem.write_u16(0x80089478, 0x0000);
    frame();  // unblocked, nothing pressed
    EXPECT_EQ(handler(w), s147::scene147_skip_watch_state_address);
    mem.write_u16(0x80089478, 0x1000);
    frame();  // the press
    EXPECT_EQ(handler(w), s147::scene147_skip_exit_state_address);
    ASSERT_EQ(more->fade.calls().size(), 1u);
    EXPECT_EQ(more->fade.calls()[0].a0, w);
    EXPECT_EQ(more->fade.calls()[0].stack[0], 24u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{10}));
    frames(45);  // d = 0..44, START still held
    EXPECT_TRUE(more->mode.calls().empty());
    EXPECT_EQ(more->fade.calls().size(), 1u);
    frame();  // d = 45: 46 frames after the press
    EXPECT_EQ(more->mode.calls().size(), 1u);
    EXPECT_EQ(handler(w), s147::scene147_skip_idle_state_address);
    frames(3);
    EXPECT_EQ(more->mode.calls().size(), 1u);
    retire(w);
}

TEST_F(Scene147Closing, TheEmptyStatesOnlyStoreTheirArguments) {
    expect_rests(s147::scene147_idle_state_address);
    expect_rests(s147::scene147_skip_idle_state_address);
}

// The spawners and the frame step without the fixture's stand-ins over them.
class Scene147EffectTasks : public testbench::SceneModuleTest {
protected:
    void SetUp() override {
        SceneModuleTest::SetUp();
        load_scene(147);
    }
};

TEST_F(Scene147EffectTasks, TheSpawnersStartEffectTasksWithTheirFourFloats) {
    data.task_descriptor(0x802467E8, 0xA1, 3, 0x80246111, 0x80120000, 0x80130000);
    data.task_descriptor(0x802467FC, 0xB2, 4, 0x80246222);
    mem.write_u32(game_state + 0x3C, 0x80405000);
    PatchedEntryFake from_descriptor{s11::create_task_from_descriptor_address, s11::create_task_from_descriptor};
    const uint32_t made = spawn(0x80000000);
    mem.write_u32(made + 0x1C, 0);
    from_descriptor.script_returns({static_cast<int32_t>(made), 0});
    const auto r = call(s147::scene147_spawn_effect_task_a_address,
                        {testbench::F32{1.5f}, testbench::F32{-2.5f}, bits_of(3.25f), bits_of(0.4f)});
    EXPECT_EQ(r.v0_u32(), made);
    EXPECT_EQ((std::vector<float>{mem.f32(made + 0x90), mem.f32(made + 0x94), mem.f32(made + 0x98), mem.f32(made + 0x9C)}),
              (std::vector<float>{1.5f, -2.5f, 3.25f, 0.4f}));
    const auto& c = from_descriptor.calls().at(0);
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2]}),
              (std::vector<uint32_t>{0x80405000, 0xA1, 3, 0x80120000, 0x80246111, 0x80130000, 4}));
    // No task: 0, nothing written.
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(s147::scene147_spawn_effect_task_b_address,
                   {testbench::F32{1.0f}, testbench::F32{2.0f}, bits_of(3.0f), bits_of(4.0f)}).v0_u32(), 0u);
    EXPECT_EQ(from_descriptor.calls().at(1).a1, 0xB2u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    retire(made);
}

TEST_F(Scene147EffectTasks, TheOneShotStepShowsEachEntryTwoFramesAndEndsOnTheNegativeOne) {
    PatchedEntryFake model{s11::set_indexed_object_model_address_address, s11::set_indexed_object_model_address};
    PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    for (uint32_t i = 0; i < 4; ++i)
        mem.write_u16(0x802473C4 + 2 * i, static_cast<uint16_t>(std::vector<int16_t>{31, 32, 33, -1}[i]));
    const uint32_t t = spawn(s147::scene147_effect_frame_step_address);
    frames(6);  // counts 0..5
    std::vector<uint32_t> shown;
    for (const auto& c : model.calls()) {
        EXPECT_EQ(c.a0, t);
        EXPECT_EQ(c.a1, 733u);
        EXPECT_EQ(c.a3, 0u);
        EXPECT_EQ(c.stack[0], 0u);
        shown.push_back(c.a2);
    }
    EXPECT_EQ(shown, (std::vector<uint32_t>{31, 32, 33}));  // on counts 0, 2, 4; odd counts change nothing
    EXPECT_TRUE(destroy.calls().empty());
    frame();  // count 6: the negative entry
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_EQ(model.calls().size(), 3u);
    retire(t);
}

TEST_F(Scene147EffectTasks, AListStartingNegativeEndsOnTheFirstFrame) {
    PatchedEntryFake destroy{s6::destroy_task_address, s6::destroy_task};
    mem.write_u16(0x802473C4, 0xFFF0);
    const uint32_t t = spawn(s147::scene147_effect_frame_step_address);
    frame();
    EXPECT_EQ(destroy.calls().size(), 1u);
    retire(t);
}

}  // namespace
