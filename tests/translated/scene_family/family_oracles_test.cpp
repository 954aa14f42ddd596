// The scene families' oracles: for the light column, the glow actor and the
// typed actor set-up, the first row of each table and a member with an
// unusual value, as their handlers' descriptions give them. The family
// harness takes what it expects from the rows; these literals do not, so a
// wrong cell in one of these rows fails here.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "testbench/row_oracle.h"
#include "velquora/scene_family/family_rows.h"

namespace {

using testbench::row_of_section;
namespace sf = velquora::scene_family;
namespace rows = velquora::scene_family::rows;
using Kind = sf::Value::Kind;

// A value a handler reads: a constant, or a float or double of the module's data at its link address.
struct LiteralValue {
    Kind kind;
    double constant = 0.0;
    uint32_t address = 0;
};
LiteralValue constant(double v) { return {Kind::constant, v, 0}; }
LiteralValue f32_at(uint32_t address) { return {Kind::f32_at, 0.0, address}; }
LiteralValue f64_at(uint32_t address) { return {Kind::f64_at, 0.0, address}; }

// The values of a row, in the order the test lists them, against the literals.
void expect_values(const std::vector<sf::Value>& values, const std::vector<LiteralValue>& expected, uint16_t section) {
    ASSERT_EQ(values.size(), expected.size()) << section;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_EQ(values[i].kind, expected[i].kind) << section << " value " << i;
        if (expected[i].kind == Kind::constant) {
            EXPECT_EQ(values[i].constant, expected[i].constant) << section << " value " << i;
        } else {
            EXPECT_EQ(values[i].address, expected[i].address) << section << " value " << i;
        }
    }
}

// Section 41's light column: states at 0x80241184 (load), 0x802411D4 (setup),
// 0x802415DC (fade in), 0x80241630 (grow), 0x802416A8 (widen), 0x8024173C
// (rings), 0x80241854 (fade out); it signals event slot 3 (game_state word
// +0x10D0); X, Z the floats at 0x8025BE1C, 0x8025BE18, column and flash at
// the float 0x8025BE34, ring 0 at the double 0x8025BE28; scales a, b, c the
// floats at 0x8025BE24, 0x8025BE20, 0x8025BE30; stretch and widening the
// doubles 0x8025BE38, 0x8025BE40; a ring at the double 0x8025BE50 or above
// restarts at the float 0x8025BE48; display blocks 0x80254470 (rings),
// 0x80254520 (column), 0x80254580 (flash); the fade-out ends with the end
// handler.
// Section 53's light column (the unusual one: every place a constant, and it
// signals event slot 2, game_state word +0x10B8): states at 0x80240F78,
// 0x80240FC8, 0x802413B8, 0x8024140C, 0x80241484, 0x80241518, 0x8024162C;
// rings at (240.0, -613 + 3i, -49.0), column and flash at y -616.0; ring
// scale x and z the float at 0x80252524, flash scale and ring scale y the
// float at 0x80252520, column scale x and z the float at 0x80252528; stretch
// and widening the doubles 0x80252530, 0x80252538; a ring at the float
// 0x80252544 or above restarts at the word 0x80252540; display blocks
// 0x8024BBD8, 0x8024BC28, 0x8024BC88; the column alpha is held at 0 after the
// fade-out.
// Section 50's light column: states at 0x80241854, 0x802418A4, 0x80241C8C,
// 0x80241CE0, 0x80241D58, 0x80241DEC, 0x80241F00; slot 3; X the float at
// 0x80256FB0, z -400.0, column and flash at y 0.0, rings at 3.0 x (i + 1)
// rising to 21.0 and back to 3.0; scales a, b, c the floats at 0x80256FB8,
// 0x80256FB4, 0x80256FBC; stretch and widening the doubles 0x80256FC0,
// 0x80256FC8; display blocks 0x8024F130, 0x8024F180, 0x8024F1E0; held at the
// end.
TEST(FamilyOraclesScene, LightColumns) {
    // states: load, setup, fade in, grow, widen, rings, fade out; values: x, z, column y, ring base, scales
    // a, b, c, stretch, widening, ring top, ring restart; displays: rings, column, flash.
    const struct {
        uint16_t section;
        std::vector<uint32_t> states;
        uint32_t signalled_slot;
        std::vector<LiteralValue> values;
        std::vector<uint32_t> displays;
        sf::ColumnEnd end;
    } members[] = {
        {41,
         {0x80241184, 0x802411D4, 0x802415DC, 0x80241630, 0x802416A8, 0x8024173C, 0x80241854},
         0x10D0,
         {f32_at(0x8025BE1C), f32_at(0x8025BE18), f32_at(0x8025BE34), f64_at(0x8025BE28), f32_at(0x8025BE24),
          f32_at(0x8025BE20), f32_at(0x8025BE30), f64_at(0x8025BE38), f64_at(0x8025BE40), f64_at(0x8025BE50),
          f32_at(0x8025BE48)},
         {0x80254470, 0x80254520, 0x80254580},
         sf::ColumnEnd::retire},
        {53,
         {0x80240F78, 0x80240FC8, 0x802413B8, 0x8024140C, 0x80241484, 0x80241518, 0x8024162C},
         0x10B8,
         {constant(240.0), constant(-49.0), constant(-616.0), constant(-613.0), f32_at(0x80252524),
          f32_at(0x80252520), f32_at(0x80252528), f64_at(0x80252530), f64_at(0x80252538), f32_at(0x80252544),
          f32_at(0x80252540)},
         {0x8024BBD8, 0x8024BC28, 0x8024BC88},
         sf::ColumnEnd::hold},
        {50,
         {0x80241854, 0x802418A4, 0x80241C8C, 0x80241CE0, 0x80241D58, 0x80241DEC, 0x80241F00},
         0x10D0,
         {f32_at(0x80256FB0), constant(-400.0), constant(0.0), constant(3.0), f32_at(0x80256FB8),
          f32_at(0x80256FB4), f32_at(0x80256FBC), f64_at(0x80256FC0), f64_at(0x80256FC8), constant(21.0),
          constant(3.0)},
         {0x8024F130, 0x8024F180, 0x8024F1E0},
         sf::ColumnEnd::hold},
    };
    for (const auto& m : members) {
        const sf::LightColumnRow* row = row_of_section(rows::light_columns, m.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ((std::vector<uint32_t>{row->load, row->setup, row->fade_in, row->grow, row->widen, row->rings,
                                         row->fade_out}),
                  m.states)
            << m.section;
        EXPECT_EQ(row->signalled_slot, m.signalled_slot) << m.section;
        expect_values({row->x, row->z, row->column_y, row->ring_base, row->scale_a, row->scale_b, row->scale_c,
                       row->stretch, row->widening, row->ring_top, row->ring_restart},
                      m.values, m.section);
        EXPECT_EQ((std::vector<uint32_t>{row->ring_display, row->column_display, row->flash_display}), m.displays)
            << m.section;
        EXPECT_EQ(row->end, m.end) << m.section;
    }
}

// Section 41's glow actor: states at 0x80240D6C (load), 0x80240DB4 (create),
// 0x80240E10 (setup), 0x80240F94 (first wait), 0x80240FFC (grow), 0x80241078
// (second wait), 0x802410BC (shrink), 0x8024114C (leave); type 50, display
// block 0x80254420, core depth the float at 0x8025BE00, growth and shrink the
// doubles 0x8025BE08 and 0x8025BE10; after the shrink it clears event slot 3
// (game_state word +0x10D0) and leaves.
// Section 50's glow actor (the unusual one: type 49, and it holds its hidden
// core instead of leaving): states at 0x802414A0, 0x802414E8, 0x80241544,
// 0x802416C8, 0x80241730, 0x802417AC, 0x802417F0, no leave state; display
// block 0x8024F0E0, core depth the float at 0x80256F98, growth and shrink
// the doubles 0x80256FA0 and 0x80256FA8.
// Section 53's glow actor: type 49, held; states at 0x80240BC4, 0x80240C0C,
// 0x80240C68, 0x80240DEC, 0x80240E54, 0x80240ED0, 0x80240F14; display block
// 0x8024BB88, core depth the float at 0x8025250C, growth and shrink the
// doubles 0x80252510 and 0x80252518.
TEST(FamilyOraclesScene, GlowActors) {
    // states: load, create, setup, first wait, grow, second wait, shrink, leave (0: none); values: core
    // depth, growth, shrink.
    const struct {
        uint16_t section;
        std::vector<uint32_t> states;
        uint16_t type;
        uint32_t display;
        std::vector<LiteralValue> values;
        sf::GlowEnd end;
        uint32_t cleared_slot;
    } members[] = {
        {41,
         {0x80240D6C, 0x80240DB4, 0x80240E10, 0x80240F94, 0x80240FFC, 0x80241078, 0x802410BC, 0x8024114C},
         50,
         0x80254420,
         {f32_at(0x8025BE00), f64_at(0x8025BE08), f64_at(0x8025BE10)},
         sf::GlowEnd::leave,
         0x10D0},
        {50,
         {0x802414A0, 0x802414E8, 0x80241544, 0x802416C8, 0x80241730, 0x802417AC, 0x802417F0, 0},
         49,
         0x8024F0E0,
         {f32_at(0x80256F98), f64_at(0x80256FA0), f64_at(0x80256FA8)},
         sf::GlowEnd::hold,
         0},
        {53,
         {0x80240BC4, 0x80240C0C, 0x80240C68, 0x80240DEC, 0x80240E54, 0x80240ED0, 0x80240F14, 0},
         49,
         0x8024BB88,
         {f32_at(0x8025250C), f64_at(0x80252510), f64_at(0x80252518)},
         sf::GlowEnd::hold,
         0},
    };
    for (const auto& m : members) {
        const sf::GlowActorRow* row = row_of_section(rows::glow_actors, m.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ((std::vector<uint32_t>{row->load, row->create, row->setup, row->wait_first, row->grow,
                                         row->wait_second, row->shrink, row->leave}),
                  m.states)
            << m.section;
        EXPECT_EQ(row->type, m.type) << m.section;
        EXPECT_EQ(row->display, m.display) << m.section;
        expect_values({row->core_depth, row->growth, row->shrink_step}, m.values, m.section);
        EXPECT_EQ(row->end, m.end) << m.section;
        EXPECT_EQ(row->cleared_slot, m.cleared_slot) << m.section;
    }
}

// Section 41's slot-0 actor: loader 0x80240C44 and creator 0x80240C8C, type
// 46, behaviour the flag-327 wait at 0x80240CE8. Section 50's plain actor
// (type 50, an empty behaviour): loader 0x802413F0, creator 0x80241438,
// behaviour 0x80241494.
TEST(FamilyOraclesScene, TypedActors) {
    const struct {
        uint16_t section;
        uint32_t load, create;
        uint16_t type;
        uint32_t behaviour;
    } members[] = {{41, 0x80240C44, 0x80240C8C, 46, 0x80240CE8}, {50, 0x802413F0, 0x80241438, 50, 0x80241494}};
    for (const auto& m : members) {
        const sf::TypedActorRow* row = row_of_section(rows::typed_actors, m.section);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->load, m.load) << m.section;
        EXPECT_EQ(row->create, m.create) << m.section;
        EXPECT_EQ(row->type, m.type) << m.section;
        EXPECT_EQ(row->behaviour, m.behaviour) << m.section;
    }
}

}  // namespace
