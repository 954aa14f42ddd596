// The family routines with rows of the shapes the other modules' copies take:
// a light column of constants (rings at 3, 6, ..., 15 that rise from 3.0 to
// 21.0 in 144 frames and snap back, z -400, column and flash at height 0)
// that holds its column at alpha 0 instead of ending, and a glow actor that
// keeps its core hidden instead of leaving. The routines run directly on a
// small walk of their own that dispatches the row's handler words.
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "scene_family_harness.h"
#include "testbench/guest_call.h"

namespace {

using namespace scene_family_test;

using Routine = void (*)(uint8_t*, zephr_context*, const LightColumnRow&);
using GlowRoutine = void (*)(uint8_t*, zephr_context*, const GlowActorRow&);

class FamilyRowShapes : public SceneFamilyTest {
protected:
    // One frame of the task on the row's routines: its objects collected, the routine of its handler word called.
    template <typename RowT, typename R>
    void run(uint32_t task, const RowT& row, const std::map<uint32_t, R>& routines) {
        call(s6::collect_task_objects_address, {task});
        const auto it = routines.find(handler(task));
        ASSERT_NE(it, routines.end()) << std::hex << handler(task);
        testbench::set_o32_args(rdram(), &ctx, {task, object_array});
        it->second(rdram(), &ctx, row);
    }
};

TEST_F(FamilyRowShapes, AColumnOfConstantsRisesIn144FramesAndHoldsItsAlpha) {
    LightColumnRow row = rows::scene41_light_column;  // its states' addresses; every value a constant
    const auto constant = [](double v) { return Value{Value::Kind::constant, v, 0}; };
    row.x = constant(25.5);
    row.z = constant(-400.0);
    row.column_y = constant(0.0);
    row.ring_base = constant(3.0);
    row.scale_a = constant(0.5);
    row.scale_b = constant(2.0);
    row.scale_c = constant(1.5);
    row.stretch = constant(0.0625);
    row.widening = constant(0.03125);
    row.ring_top = constant(21.0);
    row.ring_restart = constant(3.0);
    row.end = ColumnEnd::hold;
    load_row_section(row.section);
    const std::map<uint32_t, Routine> routines{
        {row.load, light_column_load},   {row.setup, light_column_setup}, {row.fade_in, light_column_fade_in},
        {row.grow, light_column_grow},   {row.widen, light_column_widen}, {row.rings, light_column_rings},
        {row.fade_out, light_column_fade_out}};
    const uint32_t slot = spawn(0);
    mem.write_u32(game_state + row.signalled_slot, slot);
    const uint32_t t = spawn(row.load);
    mem.write_u16(t + 0x92, 1);
    for (int f = 0; f < 65; ++f) run(t, row, routines);
    ASSERT_EQ(handler(t), row.rings);
    EXPECT_EQ(mem.u16(slot + 0x92), 1);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mem.f32(scenery(t, i) + 0x08), 3.0f * static_cast<float>(i + 1)) << i;
        EXPECT_EQ(mem.f32(scenery(t, i) + 0x0C), -400.0f) << i;
    }
    EXPECT_EQ(mem.f32(scenery(t, 5) + 0x08), 0.0f);
    EXPECT_EQ(mem.f32(scenery(t, 6) + 0x04), 25.5f);
    const uint32_t ring0 = scenery(t, 0);
    for (int f = 1; f <= 143; ++f) {
        run(t, row, routines);
        ASSERT_EQ(mem.f32(ring0 + 0x08), 3.0f + 0.125f * static_cast<float>(f)) << f;
    }
    run(t, row, routines);  // the 144th frame reaches 21.0 and snaps back
    EXPECT_EQ(mem.f32(ring0 + 0x08), 3.0f);
    EXPECT_EQ(mem.f32(scenery(t, 4) + 0x08), 15.0f + 0.125f * 144.0f - 18.0f) << "the spacing holds modulo the loop";
    mem.write_u16(t + 0x92, 1);
    for (int f = 0; f < 22; ++f) run(t, row, routines);
    EXPECT_EQ(handler(t), row.fade_out);
    EXPECT_EQ(mem.u8(scenery(t, 5) + 0x4B), 0);
    mem.write_u8(scenery(t, 5) + 0x4B, 9);
    run(t, row, routines);
    EXPECT_EQ(mem.u8(scenery(t, 5) + 0x4B), 0) << "held at 0 on every later frame";
    EXPECT_EQ(handler(t), row.fade_out);
    retire(t);
}

TEST_F(FamilyRowShapes, AGlowActorThatHoldsKeepsItsCoreHidden) {
    GlowActorRow row = rows::scene41_glow_actor;
    row.end = GlowEnd::hold;
    row.leave = 0;
    row.cleared_slot = 0;
    row.growth = Value{Value::Kind::constant, 0.01, 0};
    row.shrink_step = Value{Value::Kind::constant, 0.02, 0};
    load_row_section(row.section);
    const std::map<uint32_t, GlowRoutine> routines{{row.grow, glow_actor_grow},
                                                   {row.wait_second, glow_actor_wait_second},
                                                   {row.shrink, glow_actor_shrink}};
    const testbench::SceneActor a = actor(row.shrink, 19);
    mem.write_u32(game_state + 0x10D0, a.task);
    mem.write_u16(a.task + 0x92, 10);
    for (int f = 0; f < 11; ++f) run(a.task, row, routines);
    EXPECT_EQ(mem.u8(a.parts[0] + 0x22), 0);
    EXPECT_EQ(mem.u32(game_state + 0x10D0), a.task) << "no slot is cleared";
    for (int f = 0; f < 3; ++f) {
        mem.write_u8(a.parts[0] + 0x22, 1);
        mem.write_u16(a.task + 0x92, 1);  // further signals change nothing
        run(a.task, row, routines);
        run(a.task, row, routines);
        EXPECT_EQ(handler(a.task), row.shrink);
        EXPECT_EQ(mem.u8(a.parts[0] + 0x22), 0);
    }
    retire(a.task);
}

}  // namespace
