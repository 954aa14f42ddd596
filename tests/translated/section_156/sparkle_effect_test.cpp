// The sparkle effect: its start and the state half-word (a retry when no task
// could be made), the five part sparkles and the shower's 128 a frame made by
// the shared spawner of segment 2 (every field of the sparkle tasks, the
// burst bounded by its 33 free tasks), the shower's fifteen frames, and the
// alpha step.
#include <bit>
#include <map>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

constexpr uint32_t start = 0x8037FFF0, from_parts = 0x803807D8, shower = 0x8038092C, alpha_step = 0x80381230, shower_end = 0x80380AF4;
constexpr uint32_t effect_descriptor = 0x803897CC, owner_word = 0x8038CFB0, shower_object_word = 0x8038CFB4, hook_word = 0x803897C0;
constexpr uint32_t task_free_list = 0x8008935C;
constexpr uint32_t sparkle_descriptor = 0x80175C40, sparkle_root_descriptor = 0x80387FA0;
constexpr uint32_t pool_tasks = 48;
constexpr uint32_t test_descriptor = 0x80387FC0, shower_object = 0x8030C000, shower_kind = 0x8030C100;
constexpr uint32_t fade_object = 0x8030C200, fade_kind = 0x8030C300, fade_array = 0x8030C400, hook_address = 0x80300F40;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class SparkleEffect : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        rng = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
        rng->on_call([this](uint8_t*, zephr_context* c) {
            const auto n = static_cast<uint32_t>(c->r4);
            std::vector<int32_t>& seq = draws[n];
            c->r2 = seq.empty() ? 0 : seq[drawn[n]++ % seq.size()];
        });
        part = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_task_part_position_address,
                                                             velquora::section_11::get_task_part_position);
        part->on_call([](uint8_t* rdram, zephr_context* c) {
            const auto out = static_cast<uint32_t>(c->r4);
            const auto p = static_cast<float>(c->r6 & 0xFFFF);
            zephr::store_f32(rdram, out, p);
            zephr::store_f32(rdram, out + 4, 2 * p);
            zephr::store_f32(rdram, out + 8, 3 * p);
        });
        // A pool with room for the sparkles: the shared spawner wants 33 free
        // tasks and makes its tasks on layer 4, under the task in game_state
        // +0x44 while that has no more than game_state+0x22C of them.
        testbench::init_game_heap(rdram(), &ctx, 0x80400000, 0x80000);
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);  // the task root sentinel's priority
        testbench::call_guest(rdram(), &ctx, velquora::section_6::init_task_system_address,
                              {pool_tasks, uint32_t{32}, uint32_t{4}, uint32_t{4}, uint32_t{4}});
        mem.write_words(sparkle_root_descriptor, {0x00157100, 0x40, 0, 0, 0});
        sparkle_parent = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_root_task_address,
                                               {sparkle_root_descriptor}).v0_u32();
        mem.write_u32(gs + 0x3C, sparkle_parent);
        mem.write_u32(gs + 0x44, sparkle_parent);
        mem.write_u32(gs + 0x22C, 200);
        mem.write_words(sparkle_descriptor, {0x00004C40, 0x20, 0, 0x80300FE0, 0});
        mem.write_words(effect_descriptor, {0x00157101, 0x40, 0, 0x80300FF0, 0});
        mem.write_words(test_descriptor, {0x00157102, 0x40, 0, 0x80300FF0, 0});
        mem.write_u16(gs + 0xB9A, 0);
        mem.write_f32(0x8038BDEC, 1.5f);
        mem.write_f64(0x8038BDF0, 0.25);
        mem.write_f64(0x8038BDF8, 0.125);
        mem.write_f64(0x8038BE00, 0.5);
        mem.write_u32(hook_word, 0);
    }
    void TearDown() override {
        part.reset();
        rng.reset();
        Section156Test::TearDown();
    }
    uint32_t effect_task() {
        return testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, test_descriptor}).v0_u32();
    }
    uint32_t free_tasks() {
        return testbench::call_guest(rdram(), &ctx, velquora::section_6::count_free_tasks_address, {}).v0_u32();
    }
    // A sparkle task's fields as the spawner filled them: position, velocity,
    // fall, colour (r, g, b, alpha), second colour, alpha step, scale, record
    // index and loop bit.
    std::vector<uint32_t> sparkle_fields(uint32_t t) const {
        std::vector<uint32_t> w;
        for (uint32_t at : {0x98u, 0x9Cu, 0xA0u, 0x40u, 0x44u, 0x48u, 0x94u}) w.push_back(mem.u32(t + at));
        for (uint32_t at : {0xA8u, 0xA9u, 0xAAu, 0xABu, 0xACu, 0xADu, 0xAEu}) w.push_back(mem.u8(t + at));
        w.push_back(static_cast<uint32_t>(static_cast<int32_t>(mem.s16(t + 0x92))));
        w.push_back(mem.u32(t + 0xA4));
        w.push_back(mem.u8(t + 0x90));
        w.push_back(mem.u8(t + 0x91));
        return w;
    }
    std::map<uint32_t, std::vector<int32_t>> draws;
    std::map<uint32_t, size_t> drawn;
    std::unique_ptr<testbench::PatchedEntryFake> rng, part;
    uint32_t sparkle_parent = 0;
};

TEST_F(SparkleEffect, TheStartAndTheStateHalfWord) {
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, start, {task_b}).v0_u32(), 0u);
    ASSERT_EQ(children_of(task_b).size(), 1u);
    EXPECT_EQ(handler_of(children_of(task_b)[0]), 0x80300FF0u);
    EXPECT_EQ(mem.u32(owner_word), task_b) << "the owner, not the new task";
    EXPECT_EQ(mem.u16(gs + 0xB9A), 1);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, start, {task_a}).v0_u32(), 0u) << "running";
    EXPECT_EQ(unexpected_changes(before, {}), "");
    mem.write_u16(gs + 0xB9A, 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(testbench::call_guest(rdram(), &ctx, start, {task_a}).v0_u32(), 1u) << "finished";
    EXPECT_TRUE(children_of(task_a).empty());
}

// Without an effect task the owner is still kept and the state still becomes
// 1: the effect counts as running, and later calls start nothing.
TEST_F(SparkleEffect, WithoutATaskTheOwnerIsKeptAndTheEffectCountsAsRunning) {
    const uint32_t free_list = mem.u32(task_free_list);
    mem.write_u32(task_free_list, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, start, {task_b}).v0_u32(), 0u);
    EXPECT_EQ(mem.u32(owner_word), task_b);
    EXPECT_EQ(mem.u16(gs + 0xB9A), 1);
    EXPECT_TRUE(children_of(task_b).empty());
    mem.write_u32(task_free_list, free_list);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, start, {task_b}).v0_u32(), 0u);
    EXPECT_TRUE(children_of(task_b).empty());
    EXPECT_EQ(mem.u16(gs + 0xB9A), 1);
}

TEST_F(SparkleEffect, FiveSparklesFromRandomPartsOfTheOwner) {
    mem.write_u32(owner_word, task_b);
    const uint32_t e = effect_task();
    mem.write_u8(e + 0x94, 20);
    draws[20] = {3, 19, 0, 7, 11};
    draws[10] = {9, 0, 4, 1, 6};
    call_handler(from_parts, e);
    ASSERT_EQ(part->calls().size(), 5u);
    // The sparkles are children of the layer-4 parent; each is found by its x, the part's own.
    const std::vector<uint32_t> sparkles = children_of(sparkle_parent);
    ASSERT_EQ(sparkles.size(), 5u);
    std::map<uint32_t, uint32_t> by_x;
    for (uint32_t t : sparkles) by_x[mem.u32(t + 0x98)] = t;
    ASSERT_EQ(by_x.size(), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const auto p = static_cast<uint32_t>(draws[20][i]), k = static_cast<uint32_t>(draws[10][i]);
        EXPECT_EQ(part->calls()[i].a1, task_b);
        EXPECT_EQ(part->calls()[i].a2, p);
        const auto pf = static_cast<float>(p);
        const uint32_t t = by_x[bits(pf)];
        EXPECT_EQ(mem.u32(t + 0x10), 0x00004C40u) << "the spawner's own descriptor";
        // Position; velocity 0.0 (x), the part sparkles' first parameter (y), 0.0 (z); no fall; colour
        // (255, 255, 0) with alpha 4k + 128; second colour (255, 0, 0); step -k; scale k x 0.25; record 1; no loop.
        const std::vector<uint32_t> want{bits(pf), bits(2 * pf), bits(3 * pf), bits(0.0f), bits(1.5f), bits(0.0f), bits(0.0f),
                                         255, 255, 0, 4 * k + 128, 255, 0, 0, static_cast<uint32_t>(-static_cast<int32_t>(k)),
                                         bits(static_cast<float>(k * 0.25)), 1, 0};
        EXPECT_EQ(sparkle_fields(t), want) << i;
    }
    EXPECT_EQ(handler_of(e), shower);
}

TEST_F(SparkleEffect, TheShowerSpawns128AFrameForFifteenFramesAsLongAsTasksAreFree) {
    mem.write_u32(shower_object_word, shower_object);
    mem.write_u32(shower_object + 0x2C, shower_kind);
    mem.write_f32(shower_kind + 4, 10.0f);
    mem.write_f32(shower_kind + 8, 20.0f);
    mem.write_f32(shower_kind + 0xC, 30.0f);
    const uint32_t e = effect_task();
    mem.write_u16(e + 0x90, 12);
    mem.write_u32(e + 0x1C, shower);
    draws[10] = {7};
    draws[100] = {60, 10, 40};
    const uint32_t free_before = free_tasks();
    ASSERT_GT(free_before, 33u);
    int frames_played = 0;
    for (; frames_played < 20 && handler_of(e) == shower; ++frames_played) {
        drawn.clear();
        call_handler(shower, e);
        EXPECT_EQ(drawn[10], 128u) << "one sparkle drawn for each of the 128 spawns";
        EXPECT_EQ(drawn[100], 3u * 128u);
        EXPECT_EQ(free_tasks(), 32u) << "the spawner stops at 32 free tasks";
    }
    EXPECT_EQ(frames_played, 15);
    EXPECT_EQ(handler_of(e), shower_end);
    const std::vector<uint32_t> sparkles = children_of(sparkle_parent);
    ASSERT_EQ(sparkles.size(), free_before - 32);
    // Around (10, 20, 30) by (60 - 50, 10, 40 - 50) x 0.5; colour (255, 255, 0) with alpha 4 x 7 + 80,
    // second colour (255, 0, 0), step -2, scale 7 x 0.125, record 0, no loop.
    const std::vector<uint32_t> want{bits(15.0f), bits(25.0f), bits(25.0f), bits(0.0f), bits(0.0f), bits(0.0f), bits(0.0f),
                                     255, 255, 0, 108, 255, 0, 0, static_cast<uint32_t>(-2), bits(0.875f), 0, 0};
    EXPECT_EQ(sparkle_fields(sparkles.front()), want);
    EXPECT_EQ(sparkle_fields(sparkles.back()), want);
}

TEST_F(SparkleEffect, TheAlphaStepEndsItsTaskAtZeroOrOnRequest) {
    mem.write_u32(fade_array, fade_object);
    mem.write_u32(fade_object + 0x30, fade_kind);
    testbench::RecordingFake hook(hook_address);
    // {start alpha, step, bit 0x20, alphas after each call until the end or three calls, ends}
    const std::tuple<uint8_t, int16_t, bool, std::vector<uint32_t>, bool> rows[] = {
        {120, -50, false, {70, 20, 0}, true}, {250, 10, false, {255, 255, 255}, false}, {250, 10, true, {255}, true},
        {0, 0, false, {0}, true}};
    for (const auto& [alpha, step, request, want, ends] : rows) {
        const uint32_t t = effect_task();
        mem.write_u16(t + 0x92, static_cast<uint16_t>(step));
        mem.write_u32(t + 0x30, request ? 0x20 : 0);
        mem.write_u8(fade_kind + 0x4B, alpha);
        std::vector<uint32_t> got;
        for (int i = 0; i < 3 && !children_of(task_a).empty(); ++i) {
            testbench::call_guest(rdram(), &ctx, alpha_step, {t, fade_array});
            got.push_back(mem.u8(fade_kind + 0x4B));
        }
        EXPECT_EQ(got, want) << int{alpha} << " " << step;
        EXPECT_EQ(children_of(task_a).empty(), ends) << int{alpha} << " " << step;
        if (!ends) testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {t});
    }
    EXPECT_TRUE(hook.calls().empty()) << "no hook while its word is 0";
    mem.write_u32(hook_word, hook_address);
    const uint32_t t = effect_task();
    mem.write_u16(t + 0x92, 1);
    testbench::call_guest(rdram(), &ctx, alpha_step, {t, fade_array});
    ASSERT_EQ(hook.calls().size(), 1u);
    EXPECT_EQ(hook.calls()[0].a0, t);
    EXPECT_EQ(hook.calls()[0].a1, fade_array);
}

}  // namespace
