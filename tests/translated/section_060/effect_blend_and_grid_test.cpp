// The three-part model with its transform blend, the effect parameters, the
// grid-placed box particle and the effect pair.
#include "effect_fixture.h"

#include <array>

namespace {

using namespace effect_test;

class TransformBlend : public EffectTest {
protected:
    // Each record is 27 floats, three parts of nine, and the two lie 0x100 bytes apart so that
    // their 108 bytes do not overlap.
    static constexpr uint32_t from = 0x80583000, to = 0x80583100;
    void SetUp() override {
        EffectTest::SetUp();
        for (uint32_t i = 0; i < 27; ++i) {
            mem.write_f32(from + 4 * i, static_cast<float>(i));
            // The distance to travel is 10, 20 or 30 by column, so mixed-up elements show. Element
            // 4 goes from 4 to 24 and has its midpoint at 14. The -1 written to the output matches
            // none of the expected values.
            mem.write_f32(to + 4 * i, static_cast<float>(i) + 10.0f * static_cast<float>(i % 3 + 1));
            mem.write_f32(g::three_part_transforms + 4 * i, -1.0f);
        }
    }
    // Start and end are in seconds on the blend's own timer. The result is 1 once the end is
    // reached and 0 before that.
    uint32_t step(float start, float end) {
        return call_u32(s60::step_transform_blend_address, {testbench::F32{start}, testbench::F32{end}, from, to});
    }
};

TEST_F(TransformBlend, NothingBeforeTheStartMidpointsHalfwayAndNothingAtTheEnd) {
    call(s60::reset_event_timers_address);
    set_clock_us(0);
    call(s60::start_transform_blend_timer_address);
    EXPECT_EQ(mem.u32(g::event_timer_slots), 3u);
    EXPECT_EQ(mem.u32(g::event_timer_slots + 4), 8433u);
    set_clock_us(500000);
    {
        // Half a second is before the start at 1, so the step must leave memory as it found it,
        // not even copying the from record.
        const MemorySnapshot before(rdram());
        EXPECT_EQ(step(1.0f, 3.0f), 0u);
        EXPECT_EQ(unexpected(before, {}), "");
    }
    // Two seconds lie halfway between 1 and 3, so the blend factor is (2 - 1) / (3 - 1) = 0.5.
    set_clock_us(2000000);
    EXPECT_EQ(step(1.0f, 3.0f), 0u);
    for (uint32_t i = 0; i < 27; ++i)
        EXPECT_EQ(mem.f32(g::three_part_transforms + 4 * i), static_cast<float>(i) + 5.0f * static_cast<float>(i % 3 + 1)) << i;
    set_clock_us(3000000);
    const MemorySnapshot before(rdram());
    // Reaching the end releases the timer without writing a final pose. A caller that needs the
    // exact end values cannot rely on this step to supply them.
    EXPECT_EQ(step(1.0f, 3.0f), 1u);
    // The timer's slot and count change; the transforms keep the midpoints.
    EXPECT_EQ(unexpected(before, {{g::event_timer_slots, 16}, {g::event_timer_count, 4}}), "");
    // All ones marks the slot as free again.
    EXPECT_EQ(mem.u32(g::event_timer_slots), 0xFFFFFFFFu);
}

TEST_F(TransformBlend, LerpCopiesAtTheEndsAndMayWriteOverItsFromRecord) {
    const struct {
        float t;
        uint32_t source;
    } cases[] = {{0.0f, from}, {1.0f, to}};
    for (const auto& c : cases) {
        const auto r = call(s60::lerp_nine_floats_address, {g::three_part_transforms, from, to, bits(c.t)});
        for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem.f32(g::three_part_transforms + 4 * i), mem.f32(c.source + 4 * i));
        // The routine leaves the last float it wrote in f0, the ninth one at offset 32.
        EXPECT_EQ(r.f0, mem.f32(c.source + 32));
    }
    // Destination and from are the same record here, which works as long as each element is read
    // before it is overwritten. Element 8 goes from 8 to 8 + 15 = 23.
    call(s60::lerp_nine_floats_address, {from, from, to, bits(0.5f)});
    for (uint32_t i = 0; i < 9; ++i) EXPECT_EQ(mem.f32(from + 4 * i), static_cast<float>(i) + 5.0f * static_cast<float>(i % 3 + 1));
}

TEST_F(TransformBlend, TheParameterBlockIsCopiedWhole) {
    const uint32_t block = 0x80583200;
    // Eight words are prepared but seven belong to the block. The eighth would reveal a copy that
    // ran too far, and the 28-byte limit on changes below catches the same mistake.
    for (uint32_t k = 0; k < 8; ++k) mem.write_u32(block + 4 * k, 0x100 + k);
    const MemorySnapshot before(rdram());
    call(s60::set_event_param_block_address, {block});
    for (uint32_t k = 0; k < 7; ++k) EXPECT_EQ(mem.u32(g::event_param_block + 4 * k), 0x100 + k);
    EXPECT_EQ(unexpected(before, {{g::event_param_block, 28}}), "");
}

TEST_F(TransformBlend, TheModelTaskPosesItsThreeObjectsUntilStopped) {
    EXPECT_EQ(call_u32(s60::spawn_three_part_model_address), 1u);
    EXPECT_EQ(mem.u32(g::three_part_alive), 1u);
    EXPECT_EQ(mem.u32(g::three_part_visible), 1u);
    const uint32_t task = world.tasks().at(0);
    world.frame();  // the set-up makes the three objects and resets the key points
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t t = g::three_part_transforms + 36 * k;
        // Nine floats a part: scale, angles in degrees, then position. Angles convert at 8192
        // units a turn, so 90 becomes 2048 and 360 becomes 8192 instead of wrapping to 0. They are
        // written after the set-up frame because that frame resets them.
        const float values[9] = {1.0f + k, 2.0f, 3.0f, 90.0f, 45.0f * k, 360.0f, 10.0f * k, 20.0f, 30.0f};
        for (uint32_t i = 0; i < 9; ++i) mem.write_f32(t + 4 * i, values[i]);
    }
    world.frame();
    ASSERT_EQ(world.objects_of(task).size(), 3u);
    for (uint32_t k = 0; k < 3; ++k) {
        const uint32_t r = record(task, k);
        EXPECT_EQ(mem.f32(r + 0x18), 1.0f + k);
        EXPECT_EQ(mem.u16(r + 0x10), 2048u);
        EXPECT_EQ(mem.u16(r + 0x12), 1024u * k);
        EXPECT_EQ(mem.u16(r + 0x14), 8192u);
        EXPECT_EQ(mem.f32(r + 0x04), 10.0f * k);
        EXPECT_EQ(mem.f32(r + 0x0C), 30.0f);
        EXPECT_EQ(mem.u8(world.objects_of(task)[k] + 0x22), 1u);
    }
    call(s60::set_three_part_visible_address, {0u});
    // Offset 0x18 is the seventh float, the x position of the first part. Changing it while the
    // model is hidden shows that hiding stops the drawing and not the posing.
    mem.write_f32(g::three_part_transforms + 0x18, 77.0f);
    world.frame();
    EXPECT_EQ(mem.u8(world.objects_of(task)[0] + 0x22), 0u);
    EXPECT_EQ(mem.f32(record(task, 0) + 0x04), 77.0f);  // posed while hidden
    // The task polls this word, so clearing it ends the model on the following frame.
    mem.write_u32(g::three_part_alive, 0);
    world.frame();
    EXPECT_FALSE(world.alive(task));
}

TEST_F(TransformBlend, NoTaskLeavesTheWords) {
    mem.write_u32(fx::effect_parent_word, 0);
    EXPECT_EQ(call_u32(s60::spawn_three_part_model_address), 0u);
    // Joining the two words with OR checks in one comparison that both are still zero: a failed
    // spawn must not announce a model as alive or visible.
    EXPECT_EQ(mem.u32(g::three_part_alive) | mem.u32(g::three_part_visible), 0u);
}

class GridModel : public EffectTest {
protected:
    // The block holds the grid's origin and spacing, shared by the whole burst, while u, y and v
    // belong to the one particle. The task starts without an object because the set-up creates it.
    uint32_t particle(float u, float y, float v) {
        const float p[7] = {100.0f, 6.0f, 50.0f, 10.0f, 2.5f, 0.75f, 0.0f};
        for (uint32_t k = 0; k < 7; ++k) mem.write_f32(g::event_param_block + 4 * k, p[k]);
        const uint32_t task = world.plain_task(false);
        mem.write_words(task + 0x90, {bits(u), bits(y), bits(v)});
        return task;
    }
};

TEST_F(GridModel, TheSetUpPlacesTheParticleOnTheGrid) {
    const uint32_t task = particle(2.0f, 7.0f, 3.0f);
    run(fx::at::grid_model_setup, task);
    const uint32_t r = record(task);
    ASSERT_NE(r, 0u);
    // The grid position is origin plus index times spacing: x is 100 + 2 x 10 = 120 and z is 50 +
    // 3 x 10 = 80. The height 7 is used as it is.
    EXPECT_EQ(mem.f32(r + 0x04), 120.0f);
    EXPECT_EQ(mem.f32(r + 0x08), 7.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 80.0f);
    EXPECT_EQ(mem.bytes(r + 0x48, 4), (std::vector<uint8_t>{255, 255, 255, 128}));
    EXPECT_EQ(mem.u32(r + 0x24), 256u);
    EXPECT_EQ(mem.f32(r + 0x1C), 0.75f);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC01D8E60u);
    EXPECT_EQ(mem.u32(r + 0x28), fx::bank_entry_word(167, 0));
    EXPECT_EQ(mem.u32(r + 0x40), image_at(168, 0));
    EXPECT_EQ(handler_of(task), fx::at::grid_model_step);
}

TEST_F(GridModel, WithoutAnObjectTheTaskEnds) {
    const auto create = patched(velquora::section_6::create_object_address);
    // Making creation return 0 takes the failure path, where the task must end itself and not go
    // on to a record that does not exist.
    create->script_returns({}, 0);
    const uint32_t task = particle(0, 0, 0);
    run(fx::at::grid_model_setup, task);
    EXPECT_FALSE(world.alive(task));
}

TEST_F(GridModel, TheFadeStepsDownByEightThenRestoresAtTheTop) {
    const uint32_t task = particle(0, 1.0f, 0);
    run(fx::at::grid_model_setup, task);
    const uint32_t r = record(task);
    std::vector<uint32_t> alphas;
    // From 128 in steps of 8, the first run gives 120 and the sixteenth gives 0. The restart waits
    // for the seventeenth run, so the particle spends a frame fully transparent.
    for (int i = 0; i < 16; ++i) {
        run(s60::grid_model_fade_address, task);
        alphas.push_back(mem.u8(r + 0x4B));
        EXPECT_EQ(handler_of(task), fx::at::grid_model_step);  // unchanged while it fades
    }
    EXPECT_EQ(alphas.front(), 120u);
    EXPECT_EQ(alphas.back(), 0u);
    // The handler is pointed at the fade by hand, so that the change back to the step handler in
    // the next run can be seen.
    mem.write_u32(task + 0x1C, s60::grid_model_fade_address);
    run(s60::grid_model_fade_address, task);
    EXPECT_EQ(mem.u8(r + 0x4B), 128u);
    // The particle returns to the top of the box, 6 x 2.5 = 15, whatever height it was spawned at.
    EXPECT_EQ(mem.f32(r + 0x08), 15.0f);  // p1 x p4
    EXPECT_EQ(handler_of(task), fx::at::grid_model_step);
}

class EffectPair : public EffectTest {};

TEST_F(EffectPair, TheDisplayListFollowsTheMemoryMode) {
    const struct {
        bool expansion;
        uint8_t option;
        uint32_t list;
    } cases[] = {{false, 1, 0x801D94A8}, {true, 0, 0x801D9528}, {true, 1, 0x801D95A8}};
    // Without expansion memory the first list is used even with the option at 1. With it, the
    // option chooses between the other two.
    for (const auto& c : cases) {
        world.set_expansion_memory(c.expansion);
        mem.write_u8(g::screen_mode_option, c.option);
        const uint32_t task = world.plain_task(false);
        run(s60::pair_object_setup_address, task);
        // The record keeps the list's address with bit 30 set as well, so 0x801D94A8 is stored as
        // 0xC01D94A8.
        EXPECT_EQ(mem.u32(record(task) + 0x30), c.list | 0x40000000u) << c.expansion << int{c.option};
        EXPECT_EQ(mem.u16(world.objects_of(task)[0] + 0x20), 0x7006u);
        EXPECT_EQ(handler_of(task), fx::at::pair_object_update);
    }
}

TEST_F(EffectPair, TheWaitEndsWithThePairAndTheVisibleWordIsSet) {
    const uint32_t task = world.plain_task(false);
    mem.write_u32(g::effect_pair_alive, 1);
    run(s60::pair_wait_end_address, task);
    EXPECT_TRUE(world.alive(task));
    mem.write_u32(g::effect_pair_alive, 0);
    run(s60::pair_wait_end_address, task);
    EXPECT_FALSE(world.alive(task));
    // The value 7 is kept as given and not reduced to 1, so readers should test it for non-zero.
    call(s60::set_effect_pair_visible_address, {7u});
    EXPECT_EQ(mem.u32(g::effect_pair_visible), 7u);
}

}  // namespace
