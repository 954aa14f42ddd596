// Section 69's family oracles (group c): the effect-d timeline, the motions
// that clear a phase word, the motion-sequence resets, the object group
// spawns, the light calls in order, the placements from float sources and
// the one-object spawns; two members of each as their handlers'
// descriptions give them. The family harness takes what it expects from the
// rows; these literals do not, so a wrong cell in one of these rows fails
// here.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/event_overlay/clock_effects.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/motion_clear_word.h"
#include "velquora/event_overlay/object_group_spawn.h"
#include "velquora/event_overlay/ordered_light_calls.h"
#include "velquora/event_overlay/placement_float_sources.h"
#include "velquora/event_overlay/section_069_rows.h"
#include "velquora/event_overlay/spawn_bank_object.h"

namespace section69 {
namespace {

namespace rows = velquora::event_overlay::section_69;
namespace eo = velquora::event_overlay;
using Call = eo::ActorCall::Kind;
using F = testbench::LiteralFloat;
using testbench::LiteralMotion;
using testbench::module_float;

// func_801FFA44_71E104 (the family's first member): at 4,800,000 us the
// effect (0.0, 30.0, 15.0, 0.0, 0.0, 0.0) with 10; 2, else 1.
// func_801FFC84_71E344: at 10,500,000 us (7.0, 34.0, 14.0, 290.0, 65.0, the
// float at 0x80208DE0) with 10; 7, else 6.
TEST(FamilyOraclesC069, EffectDTimeline) {
    const struct {
        uint32_t handler, microseconds;
        std::vector<F> floats;
        int32_t n;
    } members[] = {
        {0x801FFA44, 4800000, {F{0.0f}, F{30.0f}, F{15.0f}, F{0.0f}, F{0.0f}, F{0.0f}}, 1},
        {0x801FFC84, 10500000, {F{7.0f}, F{34.0f}, F{14.0f}, F{290.0f}, F{65.0f}, module_float(0x80208DE0)}, 6},
    };
    for (const auto& e : members) {
        const eo::ClockEffectDRow* row = testbench::row_at(rows::clock_effect_d, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << e.handler;
        EXPECT_EQ(row->microseconds, e.microseconds) << std::hex << e.handler;
        testbench::expect_float_sources(row->floats, 6, e.floats, e.handler, "float");
        EXPECT_EQ(row->value, 10u) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// The actor step 0x801E3FC8 (the family's first member):
// post_actor_motion(1, 0x0320001D, 0, 0, 3.0), then the phase word
// 0x80208E24 := 0, 8; func_801ED998_70C058 (slot 2): motion (2, 0x0320001D,
// 0, 0, 3.0), then 0 into 0x80206368, 26.
TEST(FamilyOraclesC069, MotionsClearingAPhaseWord) {
    const struct {
        uint32_t handler;
        LiteralMotion motion;
        uint32_t word;
        int32_t n;
    } members[] = {{0x801E3FC8, {Call::motion, 1, 0x0320001D, 0, 0, 3.0f}, 0x80208E24, 8},
                   {0x801ED998, {Call::motion, 2, 0x0320001D, 0, 0, 3.0f}, 0x80206368, 26}};
    for (const auto& e : members) {
        const eo::MotionClearWordRow* row = testbench::row_at(rows::motion_clear_word, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->busy_test, 0u) << std::hex << e.handler;
        testbench::expect_motion(row->motion, e.motion, e.handler);
        EXPECT_EQ(row->word, e.word) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// The motion-sequence steps 0x801E4B58 (the family's first member:
// reset_motion_sequence(1), 34) and func_801ED308_70B9C8 (slot 2, 10).
TEST(FamilyOraclesC069, MotionSequenceResets) {
    const struct {
        uint32_t handler, slot;
        int32_t n;
    } members[] = {{0x801E4B58, 1, 34}, {0x801ED308, 2, 10}};
    for (const auto& e : members) {
        const eo::MotionSequenceStepRow* row = testbench::row_at(rows::motion_sequence_step, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->slot, e.slot) << std::hex << e.handler;
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// func_801EAF90_709650 (the family's first member), seven objects: from
// 0x8038D88C, 0x8038D88C, 0x8038D89C, 0x8038D88C, 0x8038D88C, 0x8038D89C,
// 0x8038D88C with (729, 0), (729, 1), (727, 0), (729, 2), (729, 3), (727, 0),
// (729, 4); at (22.0, 0.0, -28.0) three times, (-22.0, 0.0, -28.0) three
// times, then (0.0, 0.0, 0.0); objects 2 and 5 lit with yaws 7680 and 512.
// func_801FC008_71A6C8, eight objects: (729, k) for k = 0 to 3 at (22.0,
// 0.0, -28.0) twice and (-22.0, 0.0, -28.0) twice, object 4 from 0x8038D89C
// (727, 0) lit at (5120.0, 0.0, -28.0) yaw 512, then (729, k) for k = 5 to 7
// at (0.0, 0.0, 0.0) and twice (13.0, 0.0, -12.0) scaled by the float at
// 0x80208DA0. Both return 2.
TEST(FamilyOraclesC069, ObjectGroupSpawns) {
    constexpr uint32_t plain = 0x8038D88C, lit = 0x8038D89C;
    const struct {
        uint32_t handler;
        std::vector<eo::GroupObject> objects;
    } members[] = {
        {0x801EAF90,
         {{plain, 729, 0, {22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {plain, 729, 1, {22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {lit, 727, 0, {22.0f, 0.0f, -28.0f, 7680, true}, 0, -1},
          {plain, 729, 2, {-22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {plain, 729, 3, {-22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {lit, 727, 0, {-22.0f, 0.0f, -28.0f, 512, true}, 0, -1},
          {plain, 729, 4, {0.0f, 0.0f, 0.0f, 0, false}, 0, -1}}},
        {0x801FC008,
         {{plain, 729, 0, {22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {plain, 729, 1, {22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {plain, 729, 2, {-22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {plain, 729, 3, {-22.0f, 0.0f, -28.0f, 0, false}, 0, -1},
          {lit, 727, 0, {5120.0f, 0.0f, -28.0f, 512, true}, 0, -1},
          {plain, 729, 5, {0.0f, 0.0f, 0.0f, 0, false}, 0, -1},
          {plain, 729, 6, {13.0f, 0.0f, -12.0f, 0, false}, 0x80208DA0, -1},
          {plain, 729, 7, {13.0f, 0.0f, -12.0f, 0, false}, 0x80208DA0, -1}}},
    };
    for (const auto& e : members) {
        const eo::ObjectGroupSpawnRow* row = testbench::row_at(rows::object_group_spawn, e.handler);
        ASSERT_NE(row, nullptr);
        ASSERT_EQ(row->count, e.objects.size()) << std::hex << e.handler;
        for (size_t i = 0; i < e.objects.size(); ++i) {
            const eo::GroupObject& got = row->objects[i];
            const eo::GroupObject& want = e.objects[i];
            EXPECT_EQ(got.descriptor, want.descriptor) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.bank, want.bank) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.entry, want.entry) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.pose.x, want.pose.x) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.pose.y, want.pose.y) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.pose.z, want.pose.z) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.pose.yaw, want.pose.yaw) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.pose.lit, want.pose.lit) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.scale, want.scale) << std::hex << e.handler << " object " << i;
            EXPECT_EQ(got.visible, want.visible) << std::hex << e.handler << " object " << i;
        }
        EXPECT_EQ(row->n, 2) << std::hex << e.handler;
    }
}

// func_801E2E4C_70150C (the family's first member): light 0's colour (0,
// 200, 255) and direction (0, 100, 0), 8; func_801F5B34_7141F4 (clocked):
// at 2.5 s light 0's colour (229, 76, 0), direction (0, 0, 100), ambient
// (37, 27, 7); 4, else 3.
TEST(FamilyOraclesC069, OrderedLightCalls) {
    using Light = eo::LightCall::Kind;
    const struct {
        uint32_t handler;
        bool clocked;
        uint32_t microseconds;
        std::vector<eo::LightCall> calls;
        int32_t n;
    } members[] = {
        {0x801E2E4C, false, 0, {{Light::color, {0, 0, 200, 255}}, {Light::direction, {0, 0, 100, 0}}}, 8},
        {0x801F5B34, true, 2500000,
         {{Light::color, {0, 229, 76, 0}}, {Light::direction, {0, 0, 0, 100}}, {Light::ambient, {37, 27, 7, 0}}}, 3},
    };
    for (const auto& e : members) {
        const eo::OrderedLightCallsRow* row = testbench::row_at(rows::ordered_light_calls, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->clocked, e.clocked) << std::hex << e.handler;
        if (e.clocked) {
            EXPECT_EQ(row->microseconds, e.microseconds) << std::hex << e.handler;
        }
        ASSERT_EQ(row->call_count, e.calls.size()) << std::hex << e.handler;
        for (size_t i = 0; i < e.calls.size(); ++i) {
            EXPECT_EQ(row->calls[i].kind, e.calls[i].kind) << std::hex << e.handler << " call " << i;
            for (size_t a = 0; a < 4; ++a)
                EXPECT_EQ(row->calls[i].args[a], e.calls[i].args[a]) << std::hex << e.handler << " call " << i;
        }
        EXPECT_EQ(row->n, e.n) << std::hex << e.handler;
    }
}

// The actor placement gate 0x801E3D90 (the family's first member): T2
// (actor 12) at x 0.0, y 0.0, z 0x80208848, yaw 0; post_actor_motion(1,
// 0x0320001A, 0, 1, 1.0); 2 / 1. func_801F34C4_711B84: task 2 at
// ([0x80208A48], 0.0, [0x80208A4C]), yaw 2685; motion (1, 0x0320001A, 0, 0,
// 1.0); 2 / 1.
TEST(FamilyOraclesC069, PlacementsFromFloatSources) {
    const struct {
        uint32_t handler, task;
        std::vector<F> position;
        int32_t yaw;
        LiteralMotion motion;
    } members[] = {
        {0x801E3D90, 2, {F{0.0f}, F{0.0f}, module_float(0x80208848)}, 0, {Call::motion, 1, 0x0320001A, 0, 1, 1.0f}},
        {0x801F34C4, 2, {module_float(0x80208A48), F{0.0f}, module_float(0x80208A4C)}, 2685,
         {Call::motion, 1, 0x0320001A, 0, 0, 1.0f}},
    };
    for (const auto& e : members) {
        const eo::PlacementFloatSourcesRow* row = testbench::row_at(rows::placement_float_sources, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->section, 69) << std::hex << e.handler;
        EXPECT_EQ(row->task_index, e.task) << std::hex << e.handler;
        testbench::expect_float_sources(row->position, 3, e.position, e.handler, "position");
        EXPECT_EQ(row->yaw, e.yaw) << std::hex << e.handler;
        testbench::expect_motion(row->motion, e.motion, e.handler);
        EXPECT_EQ(row->n, 1) << std::hex << e.handler;
    }
}

// func_801EAE04_7094C4 (the family's first member: bank 728, object 0,
// entry 0, K+0x30 = 0x8017AE98, 2) and func_801F4504_712BC4 (bank 730).
TEST(FamilyOraclesC069, OneObjectSpawns) {
    const struct {
        uint32_t handler, bank;
    } members[] = {{0x801EAE04, 728}, {0x801F4504, 730}};
    for (const auto& e : members) {
        const eo::SpawnBankObjectRow* row = testbench::row_at(rows::spawn_bank_object, e.handler);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->bank, e.bank) << std::hex << e.handler;
        EXPECT_EQ(row->object, 0u) << std::hex << e.handler;
        EXPECT_EQ(row->entry, 0u) << std::hex << e.handler;
        EXPECT_EQ(row->render, 0x8017AE98u) << std::hex << e.handler;
        EXPECT_EQ(row->n, 2) << std::hex << e.handler;
    }
}

}  // namespace
}  // namespace section69
