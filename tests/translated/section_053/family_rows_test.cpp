// Section 53's rows of the shared families hold the module's values: the light
// column at (240, -616, -49) with rings from -613 that signals event slot 2
// and holds its column alpha at 0 at the end; the glow actor of type 49 whose
// core is hidden for good after its shrink. The families' own tests run every
// row; here the rows' values and the column passing its signal to the glow
// actor in slot 2 on the walk.
#include <gtest/gtest.h>

#include "scene53_fixture.h"
#include "velquora/scene_family/family_rows.h"

namespace {

using namespace scene53_test;
namespace fam = velquora::scene_family;

fam::Value f32_at(uint32_t a) { return {fam::Value::Kind::f32_at, 0.0, a}; }
fam::Value f64_at(uint32_t a) { return {fam::Value::Kind::f64_at, 0.0, a}; }
fam::Value constant(double v) { return {fam::Value::Kind::constant, v, 0}; }
bool same(const fam::Value& a, const fam::Value& b) {
    return a.kind == b.kind && a.constant == b.constant && a.address == b.address;
}

TEST(Scene53FamilyRows, HoldTheModulesValues) {
    const fam::LightColumnRow& c = fam::rows::scene53_light_column;
    EXPECT_EQ(c.section, 53);
    EXPECT_EQ(c.load, 0x80240F78u);
    EXPECT_EQ(c.setup, 0x80240FC8u);
    EXPECT_EQ(c.fade_in, 0x802413B8u);
    EXPECT_EQ(c.grow, 0x8024140Cu);
    EXPECT_EQ(c.widen, 0x80241484u);
    EXPECT_EQ(c.rings, 0x80241518u);
    EXPECT_EQ(c.fade_out, 0x8024162Cu);
    EXPECT_EQ(c.signalled_slot, 0x10B8u);
    EXPECT_TRUE(same(c.x, constant(240.0)));
    EXPECT_TRUE(same(c.z, constant(-49.0)));
    EXPECT_TRUE(same(c.column_y, constant(-616.0)));
    EXPECT_TRUE(same(c.ring_base, constant(-613.0)));
    EXPECT_TRUE(same(c.scale_a, f32_at(0x80252524)));
    EXPECT_TRUE(same(c.scale_b, f32_at(0x80252520)));
    EXPECT_TRUE(same(c.scale_c, f32_at(0x80252528)));
    EXPECT_TRUE(same(c.stretch, f64_at(0x80252530)));
    EXPECT_TRUE(same(c.widening, f64_at(0x80252538)));
    EXPECT_TRUE(same(c.ring_top, f32_at(0x80252544)));
    EXPECT_TRUE(same(c.ring_restart, f32_at(0x80252540)));
    EXPECT_EQ(c.ring_display, 0x8024BBD8u);
    EXPECT_EQ(c.column_display, 0x8024BC28u);
    EXPECT_EQ(c.flash_display, 0x8024BC88u);
    EXPECT_EQ(c.end, fam::ColumnEnd::hold);

    const fam::GlowActorRow& g = fam::rows::scene53_glow_actor;
    EXPECT_EQ(g.section, 53);
    EXPECT_EQ(g.load, 0x80240BC4u);
    EXPECT_EQ(g.create, 0x80240C0Cu);
    EXPECT_EQ(g.setup, 0x80240C68u);
    EXPECT_EQ(g.wait_first, 0x80240DECu);
    EXPECT_EQ(g.grow, 0x80240E54u);
    EXPECT_EQ(g.wait_second, 0x80240ED0u);
    EXPECT_EQ(g.shrink, 0x80240F14u);
    EXPECT_EQ(g.type, 49);
    EXPECT_EQ(g.display, 0x8024BB88u);
    EXPECT_TRUE(same(g.core_depth, f32_at(0x8025250C)));
    EXPECT_TRUE(same(g.growth, f64_at(0x80252510)));
    EXPECT_TRUE(same(g.shrink_step, f64_at(0x80252518)));
    EXPECT_EQ(g.end, fam::GlowEnd::hold);
}

class Scene53ColumnAndGlow : public Scene53Test {};

// The column's widen state ends by signalling the glow actor of slot 2, which then grows for 200 frames.
TEST_F(Scene53ColumnAndGlow, TheWidenedColumnStartsTheGlowActorInSlot2) {
    data.f32(0x8025250C, 0.75f);
    data.f64(0x80252510, 0.01);
    const testbench::SceneActor glow = actor(s53::scene53_glow_actor_wait_first_address, 1);
    mem.write_u32(game_state + 0x10B8, glow.task);
    const uint32_t column = spawn(s53::scene53_light_column_widen_address);
    mem.write_u16(column + 0x92, 0);
    frame();  // the column ends its widening: the glow actor's signal, the ring loop
    EXPECT_EQ(handler(column), s53::scene53_light_column_rings_address);
    EXPECT_EQ(mem.u16(glow.task + 0x92), 1u);
    frame();
    EXPECT_EQ(handler(glow.task), s53::scene53_glow_actor_grow_address);
    EXPECT_EQ(mem.u16(glow.task + 0x92), 200u);
    EXPECT_EQ(mem.f32(glow.records[0] + 0x20), 0.75f);
}

}  // namespace
