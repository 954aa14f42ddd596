// Section 50's rows of the shared families hold the module's values: the
// light column at x from 0x80256FB0, z -400, rings at 3, 6, ..., 15 that rise
// 3.0 -> 21.0 in 144 frames and snap back, signalling event slot 3 and never
// ending the task; the glow actor of type 49 that keeps its core hidden; the
// plain actor of type 50 whose behaviour is empty. The families' own tests run
// every row; here the rows' values and the column on the walk.
#include <gtest/gtest.h>

#include "scene50_fixture.h"
#include "velquora/scene_family/family_rows.h"

namespace {

using namespace scene50_test;
namespace fam = velquora::scene_family;

// The three builders fill the field their kind does not use with zero, because same() compares it
// too. A row whose address is right but which carries a stray constant therefore counts as
// different.
fam::Value f32_at(uint32_t a) { return {fam::Value::Kind::f32_at, 0.0, a}; }
fam::Value f64_at(uint32_t a) { return {fam::Value::Kind::f64_at, 0.0, a}; }
fam::Value constant(double v) { return {fam::Value::Kind::constant, v, 0}; }
bool same(const fam::Value& a, const fam::Value& b) {
    return a.kind == b.kind && a.constant == b.constant && a.address == b.address;
}

// Compares the rows field by field without running a frame. An f32_at or f64_at value is matched
// by its address, not by the number stored there, so no module data has to be written first.
TEST(Scene50FamilyRows, HoldTheModulesValues) {
    const fam::LightColumnRow& c = fam::rows::scene50_light_column;
    EXPECT_EQ(c.section, 50);
    EXPECT_EQ(c.load, 0x80241854u);
    EXPECT_EQ(c.setup, 0x802418A4u);
    EXPECT_EQ(c.fade_in, 0x80241C8Cu);
    EXPECT_EQ(c.grow, 0x80241CE0u);
    EXPECT_EQ(c.widen, 0x80241D58u);
    EXPECT_EQ(c.rings, 0x80241DECu);
    EXPECT_EQ(c.fade_out, 0x80241F00u);
    // An offset into the game state rather than an address: the walk test below stores its parked
    // task at game_state + 0x10D0 to receive this signal.
    EXPECT_EQ(c.signalled_slot, 0x10D0u);
    EXPECT_TRUE(same(c.x, f32_at(0x80256FB0)));
    EXPECT_TRUE(same(c.z, constant(-400.0)));
    EXPECT_TRUE(same(c.column_y, constant(0.0)));
    EXPECT_TRUE(same(c.ring_base, constant(3.0)));
    // The scale addresses are not in ascending order: scale_a reads 0x80256FB8 and scale_b the
    // word before it. With the floats the walk test writes from 0x80256FB0, scale_a is 0.5,
    // scale_b 2.0 and scale_c 1.5.
    EXPECT_TRUE(same(c.scale_a, f32_at(0x80256FB8)));
    EXPECT_TRUE(same(c.scale_b, f32_at(0x80256FB4)));
    EXPECT_TRUE(same(c.scale_c, f32_at(0x80256FBC)));
    EXPECT_TRUE(same(c.stretch, f64_at(0x80256FC0)));
    EXPECT_TRUE(same(c.widening, f64_at(0x80256FC8)));
    EXPECT_TRUE(same(c.ring_top, constant(21.0)));
    EXPECT_TRUE(same(c.ring_restart, constant(3.0)));
    EXPECT_EQ(c.ring_display, 0x8024F130u);
    EXPECT_EQ(c.column_display, 0x8024F180u);
    EXPECT_EQ(c.flash_display, 0x8024F1E0u);
    EXPECT_EQ(c.end, fam::ColumnEnd::hold);

    const fam::GlowActorRow& g = fam::rows::scene50_glow_actor;
    EXPECT_EQ(g.section, 50);
    EXPECT_EQ(g.load, 0x802414A0u);
    EXPECT_EQ(g.create, 0x802414E8u);
    EXPECT_EQ(g.setup, 0x80241544u);
    EXPECT_EQ(g.wait_first, 0x802416C8u);
    EXPECT_EQ(g.grow, 0x80241730u);
    EXPECT_EQ(g.wait_second, 0x802417ACu);
    EXPECT_EQ(g.shrink, 0x802417F0u);
    EXPECT_EQ(g.type, 49);
    EXPECT_EQ(g.display, 0x8024F0E0u);
    EXPECT_TRUE(same(g.core_depth, f32_at(0x80256F98)));
    EXPECT_TRUE(same(g.growth, f64_at(0x80256FA0)));
    EXPECT_TRUE(same(g.shrink_step, f64_at(0x80256FA8)));
    EXPECT_EQ(g.end, fam::GlowEnd::hold);

    const fam::TypedActorRow& a = fam::rows::scene50_type50_actor;
    EXPECT_EQ(a.section, 50);
    EXPECT_EQ(a.load, 0x802413F0u);
    EXPECT_EQ(a.create, 0x80241438u);
    EXPECT_EQ(a.type, 50);
    EXPECT_EQ(a.behaviour, 0x80241494u);
}

class Scene50Column : public Scene50Test {};

// Walks one column from its load handler through both signals. The halfword at +0x92 is the signal
// in both directions: the test writes it on the column, and the column writes it on the slot-3
// task.
TEST_F(Scene50Column, TheRingsRiseIn144FramesAndTheTaskIsNeverEnded) {
    PatchedEntryFake type_bank{s11::set_task_type_and_load_bank_address, s11::set_task_type_and_load_bank};
    type_bank.script_returns({}, 1);
    write_bank(9, 0x0009, 0x1009, 8);
    data.floats(0x80256FB0, {125.5f, 2.0f, 0.5f, 1.5f});
    data.f64(0x80256FC0, 0.05);
    data.f64(0x80256FC8, 0.025);
    const uint32_t slot3 = parked();
    mem.write_u32(game_state + 0x10D0, slot3);
    const uint32_t t = spawn(s50::scene50_light_column_load_address);
    frames(3);
    EXPECT_EQ(object_count(t), 0u) << "no signal, no bank";
    mem.write_u16(t + 0x92, 1);
    // These 65 frames must end exactly on entry to the rings state. One more frame would already
    // lift the rings, and the starting heights checked below would no longer match.
    frames(2 + 21 + 21 + 21);
    ASSERT_EQ(handler(t), s50::scene50_light_column_rings_address);
    EXPECT_EQ(mem.u16(slot3 + 0x92), 1);
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(mem.f32(scenery(t, i) + 0x04), 125.5f);
        // Objects 0 to 4 are the rings, at heights 3, 6, 9, 12 and 15; the object after them
        // stands at height 0.
        EXPECT_EQ(mem.f32(scenery(t, i) + 0x08), 3.0f * static_cast<float>(i + 1));
        EXPECT_EQ(mem.f32(scenery(t, i) + 0x0C), -400.0f);
    }
    EXPECT_EQ(mem.f32(scenery(t, 5) + 0x08), 0.0f);
    // The climb of 18 over 144 frames is 0.125 a frame, which a float holds exactly, so equality
    // is a fair check. Frame 143 shows 20.875; the next step would reach 21.0, and the ring shows
    // 3.0 instead.
    for (int f = 1; f <= 143; ++f) {
        frame();
        ASSERT_EQ(mem.f32(scenery(t, 0) + 0x08), 3.0f + 0.125f * static_cast<float>(f)) << f;
    }
    frame();
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x08), 3.0f);
    // The first signal is still set on the slot-3 task, so it is cleared here; otherwise the check
    // for the second one would pass without it.
    mem.write_u16(slot3 + 0x92, 0);
    mem.write_u16(t + 0x92, 1);
    frames(1 + 21 + 30);
    EXPECT_EQ(mem.u16(slot3 + 0x92), 1) << "the second signal";
    EXPECT_EQ(handler(t), s50::scene50_light_column_fade_out_address);
    EXPECT_EQ(mem.u8(scenery(t, 5) + 0x4B), 0);
    // All seven objects still belong to the task after the fade, which shows that it holds instead
    // of ending, so the test retires it itself.
    EXPECT_EQ(object_count(t), 7u);
    retire(t);
}

TEST_F(Scene50Column, ThePlainType50ActorsBehaviourChangesNothing) { expect_does_nothing(s50::scene50_type50_actor_idle_address); }

}  // namespace
