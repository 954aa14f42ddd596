// Reference points and environment collision: the points of each kind placed
// by the size bytes and turned by the yaw, the floor, wall and top rays with
// the pushes they gather (the widest x and z, the highest floor, the top's
// lower), the status bits with the facing-wall range, and the drops to the
// ground. The casts are geometric scenes in place of the segment's casts; a
// fixture room repeats the pushes, the push flag, mask 0 and the drop over the
// game's own casts, and one scenario runs an actor on the task walk over them.
#include <bit>
#include <cmath>
#include <memory>

#include "state_fixture.h"
#include "testbench/angle_tables.h"
#include "testbench/collision_mesh.h"
#include "testbench/game_heap.h"
#include "testbench/geometric_cast.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using state_test::game_state;
using testbench::GeometricCast;

constexpr uint32_t actor = 0x80300000, object = 0x80301000, record = 0x80302000;
constexpr uint32_t point_table = 0x80176020;
constexpr uint32_t set_a = game_state + 0xBA8, set_b = game_state + 0xC68;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class ActorEnvironment : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        testbench::write_angle_tables(rdram());
        for (uint32_t a = actor; a < actor + 0x4000; a += 4) mem.write_u32(a, 0);
        mem.write_u32(actor + 0x24, object);
        mem.write_u32(object + 0x2C, record);
        // The point table: kind m at slot i.
        const uint32_t kinds[11] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40, 0x80, 0x100, 0x200, 0x400};
        for (uint32_t i = 0; i < 11; ++i) mem.write_u32(point_table + 4 * i, kinds[i] << 16 | i);
        mem.write_u32(point_table + 44, 0);
        sizes(10, 18, 10, 0, 0);
        flags(0x100 | 0x200);
        cast = std::make_unique<GeometricCast>(0x8010854Cu, s11::raycast_nearest_skip_surfaces_3);
    }
    void sizes(uint8_t w, uint8_t h, uint8_t l, int8_t y0, int8_t z0) {
        mem.write_bytes(actor + 0x4C, {w, h, l, static_cast<uint8_t>(y0), static_cast<uint8_t>(z0)});
    }
    void flags(uint32_t f) { mem.write_u32(actor + 0x2C, f); }
    void at(float x, float y, float z, int16_t yaw = 0) {
        mem.write_f32(record + 0x04, x);
        mem.write_f32(record + 0x08, y);
        mem.write_f32(record + 0x0C, z);
        mem.write_u16(record + 0x12, static_cast<uint16_t>(yaw));
    }
    void build(uint32_t mask, uint32_t selector = 1) {
        mem.write_u32(actor + 0x54, mask);
        testbench::call_guest(rdram(), &ctx, s11::build_task_part_points_address, {actor, selector});
    }
    std::array<float, 3> point(uint32_t set, uint32_t i) const {
        return {mem.f32(set + 4 * i), mem.f32(set + 0x40 + 4 * i), mem.f32(set + 0x80 + 4 * i)};
    }
    uint32_t collide() { return testbench::call_guest(rdram(), &ctx, s11::collide_task_part_points_address, {actor}).v0_u32(); }
    void environment() { testbench::call_guest(rdram(), &ctx, s11::collide_task_with_environment_address, {actor}); }
    float y() const { return mem.f32(record + 0x08); }
    uint32_t status() const { return mem.u32(actor + 0x30); }
    // A floor at height h over [x0, x1] x [z0, z1].
    void floor_at(float h, float x0, float x1, float z0, float z1) {
        cast->add({1, h, {x0, 0, z0}, {x1, 0, z1}, {0, 1, 0}, 1});
    }
    // A wall across x at `x`, facing `facing` (-1 or +1), of surface type `type`.
    void wall_x(float x, float facing, uint8_t type = 1) {
        cast->add({0, x, {0, -100, -100}, {0, 100, 100}, {facing, 0, 0}, type});
    }
    std::unique_ptr<GeometricCast> cast;
};

TEST_F(ActorEnvironment, EachKindOfPointSitsAtItsOffsetTurnedByTheYaw) {
    sizes(10, 18, 12, -2, 3);
    at(100.0f, 50.0f, 200.0f, 0);
    build(0x7FF, 1);
    EXPECT_EQ(mem.u32(game_state + 0xD28), 0x7FFu);
    using P = std::array<float, 3>;
    EXPECT_EQ(point(set_b, 0), (P{100, 48, 203}));
    EXPECT_EQ(point(set_b, 1), (P{100, 48, 215}));
    EXPECT_EQ(point(set_b, 2), (P{90, 48, 203}));
    EXPECT_EQ(point(set_b, 3), (P{110, 48, 203}));
    EXPECT_EQ(point(set_b, 4), (P{100, 48, 191}));
    EXPECT_EQ(point(set_b, 5), (P{100, 57, 215}));
    EXPECT_EQ(point(set_b, 6), (P{90, 57, 203}));
    EXPECT_EQ(point(set_b, 7), (P{110, 57, 203}));
    EXPECT_EQ(point(set_b, 8), (P{100, 57, 191}));
    EXPECT_EQ(point(set_b, 9), (P{100, 66, 203}));
    EXPECT_EQ(point(set_b, 10), (P{100, 48, 203}));
    // A quarter turn swaps the side and forward axes; selector 0 fills set A.
    at(0.0f, 0.0f, 0.0f, 2048);
    build(0x2, 0);
    const P front = point(set_a, 1);
    EXPECT_NEAR(std::fabs(front[0]), 15.0f, 1e-4f);
    EXPECT_NEAR(front[2], 0.0f, 1e-4f);
    // Without flag 0x100 nothing is built.
    flags(0);
    mem.write_u32(game_state + 0xD28, 0x55);
    build(0x1);
    EXPECT_EQ(mem.u32(game_state + 0xD28), 0x55u);
}

TEST_F(ActorEnvironment, AnUnknownKindTakesThePreviousOffsetRotatedAgain) {
    mem.write_u32(point_table + 4 * 11, 0x0800u << 16 | 11);  // a kind outside the eleven
    mem.write_u32(point_table + 4 * 12, 0);
    at(0.0f, 0.0f, 0.0f, 2048);
    build(0x2 | 0x800);
    const auto first = point(set_b, 1), again = point(set_b, 11);
    EXPECT_NEAR(std::fabs(again[2]), 10.0f, 1e-4f) << "turned twice: a half turn";
    EXPECT_NEAR(again[0], 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(first[0]), 10.0f, 1e-4f);
    // As the first record: a zero offset.
    mem.write_u32(point_table, 0x0800u << 16 | 12);
    build(0x800);
    EXPECT_EQ(point(set_b, 12), (std::array<float, 3>{0, 0, 0}));
}

TEST_F(ActorEnvironment, FeetPushedThreeTenthsTwiceAndHalfOnceLiftTheActorByHalfAndGroundIt) {
    at(0.0f, 0.0f, 0.0f);
    build(0x1 | 0x2 | 0x4);
    // Each ray from the body's centre (y 9) to its foot 1.0 lower crosses its own floor:
    // the push is the floor height + 0.25 (the casts' skin) + 1.0.
    floor_at(-0.95f, -1, 1, -1, 1);
    floor_at(-0.95f, -1, 1, 9, 11);
    floor_at(-0.75f, -11, -9, -1, 1);
    mem.write_f32(actor + 0x44, -3.0f);
    mem.write_u32(actor + 0x30, 0x1);
    environment();
    EXPECT_NEAR(y(), 0.5f, 1e-6f);
    EXPECT_EQ(status(), 0x1u | 0x4u);
    EXPECT_EQ(mem.f32(actor + 0x44), 0.0f);
    EXPECT_EQ(mem.u32(actor + 0x58), 0x7u);
    ASSERT_EQ(cast->calls().size(), 3u);
    const auto& c = cast->calls()[1];
    EXPECT_EQ(c.f12, 0.0f);
    EXPECT_EQ(c.f14, 9.0f) << "the body's centre";
    EXPECT_EQ(c.stack[0], bits(-1.0f)) << "1.0 below the foot";
    EXPECT_EQ(c.stack[1], bits(10.0f));
}

TEST_F(ActorEnvironment, TheWidestWallPushWinsAndATieKeepsTheFirstInTableOrder) {
    at(0.0f, 0.0f, 0.0f);
    build(0x40 | 0x80);
    wall_x(-8.75f, 1.0f);   // left: pushes +1.5
    wall_x(8.25f, -1.0f);   // right: pushes -2.0
    environment();
    EXPECT_NEAR(mem.f32(record + 0x04), -2.0f, 1e-6f);
    EXPECT_EQ(status() & 0x8, 0x8u) << "a wall";
    EXPECT_EQ(status() & 0x4, 0u);
    cast->clear();
    at(0.0f, 0.0f, 0.0f);
    build(0x40 | 0x80);
    wall_x(-8.25f, 1.0f);   // +2.0
    wall_x(8.25f, -1.0f);   // -2.0
    collide();
    EXPECT_NEAR(mem.f32(record + 0x04), 2.0f, 1e-6f) << "the left wall comes first";
}

TEST_F(ActorEnvironment, WithoutThePushFlagTheRaysRunButNothingMovesOrIsReported) {
    at(0.0f, 0.0f, 0.0f);
    build(0x1);
    floor_at(-0.95f, -1, 1, -1, 1);
    flags(0x100);
    mem.write_u32(actor + 0x30, 0x4);
    environment();
    EXPECT_EQ(y(), 0.0f);
    EXPECT_EQ(mem.u32(game_state + 0xD2C), 0x1u);
    EXPECT_EQ(mem.u32(actor + 0x58), 0x1u);
    EXPECT_EQ(status(), 0x2u) << "the shift only: no contact bit";
    EXPECT_EQ(cast->calls().size(), 1u);
}

TEST_F(ActorEnvironment, AnActorWithoutPointsOnlyShiftsItsGroundedBit) {
    at(0.0f, 0.0f, 0.0f);
    build(0);
    mem.write_u32(actor + 0x30, 0x4 | 0x8 | 0x10 | 0x40 | 0x80 | 0x100);
    environment();
    EXPECT_EQ(status(), 0x2u | 0x100u);
    environment();
    EXPECT_EQ(status(), 0x100u);
    EXPECT_TRUE(cast->calls().empty());
    EXPECT_EQ(mem.u32(actor + 0x58), 0u);
}

TEST_F(ActorEnvironment, TheTopPointCastsFromSetAAndLowersTheActorWhenItsPushIsLower) {
    at(0.0f, 0.0f, 0.0f);
    build(0x200, 0);  // set A at the old height
    at(0.0f, 5.0f, 0.0f);
    build(0x200, 1);
    // A ceiling at 22: the ray from set A's top (18) to the new top raised by 1.0 (24) meets it.
    cast->add({1, 22.0f, {-5, 0, -5}, {5, 0, 5}, {0, -1, 0}, 1});
    const uint32_t h = collide();
    EXPECT_EQ(h, 0x200u);
    // The push is the ceiling - 0.25 - 24 = -2.25.
    EXPECT_NEAR(y(), 5.0f - 2.25f, 1e-5f);
    const auto& c = cast->calls().back();
    EXPECT_EQ(c.f14, 18.0f);
    EXPECT_EQ(c.stack[0], bits(24.0f));
}

TEST_F(ActorEnvironment, TheFrontWallIsFacedInsideItsRangeExceptAtN4095) {
    at(0.0f, 0.0f, 0.0f);
    build(0x20);  // the points stay where the yaw 0 put them; only the facing test reads the yaw below
    // A wall ahead (z 8), its vector (0, 0, -100): fx = 100, fz = 0.
    cast->add({2, 8.0f, {-100, -100, 0}, {100, 100, 0}, {0, 0, -100}, 1});
    const int32_t a = testbench::call_guest(rdram(), &ctx, s6::atan2_13bit_address, {testbench::F32{100.0f}, testbench::F32{0.0f}})
                          .v0_s32();
    for (const auto& [n, facing] : std::vector<std::pair<int32_t, bool>>{
             {3072, false}, {3073, true}, {4094, true}, {4095, false}, {4096, true}, {5119, true}, {5120, false}, {0, false}}) {
        at(0.0f, 0.0f, 0.0f, static_cast<int16_t>((a + 6144 + n) & 0x1FFF));
        mem.write_u32(actor + 0x30, 0);
        environment();
        EXPECT_EQ(status() & 0x18, facing ? 0x18u : 0x8u) << "N = " << n;
        EXPECT_EQ(mem.s32(game_state + 0xD38), -100) << "the vector kept as integers";
    }
    // Surface type 33 sets the two other bits.
    cast->clear();
    cast->add({2, 8.0f, {-100, -100, 0}, {100, 100, 0}, {0, 0, -100}, 33});
    at(0.0f, 0.0f, 0.0f, static_cast<int16_t>((a + 6144 + 4096) & 0x1FFF));
    mem.write_u32(actor + 0x30, 0);
    environment();
    EXPECT_EQ(status(), 0x80u | 0x40u);
    EXPECT_EQ(mem.s32(game_state + 0xD3C), 33);
}

TEST_F(ActorEnvironment, SnappingToTheGroundDropsTwentyOverNothingAndLandsOnAHit) {
    GeometricCast any(0x8010843Cu, s11::raycast_nearest_any_surface);
    at(3.0f, 10.0f, 4.0f);
    testbench::call_guest(rdram(), &ctx, s11::snap_task_to_ground_address, {actor});
    EXPECT_EQ(y(), -10.0f);
    const auto& c = any.calls().back();
    EXPECT_EQ(c.f14, 30.0f) << "from 20 above the old height";
    EXPECT_EQ(c.stack[0], bits(-10.0f)) << "to 20 below";
    at(3.0f, 10.0f, 4.0f);
    any.add({1, 2.0f, {-10, 0, -10}, {10, 0, 10}, {0, 1, 0}, 1});
    testbench::call_guest(rdram(), &ctx, s11::snap_task_to_ground_address, {actor});
    EXPECT_EQ(y(), 2.25f) << "the hit point, lifted by the casts' skin";
}

// ---- over the game's own casts, on the task walk ----------------------------------------------

constexpr uint32_t motion_handler = 0x80170600;  // a test handler: the motion steps in the game's order

class ActorOnTheWalk : public state_test::StateTest {
protected:
    void SetUp() override {
        StateTest::SetUp();
        testbench::write_angle_tables(rdram());
        mem.write_u32(0x80089378 + 0x14, 0xFFFFFFFF);
        mem.write_u32(0x8008942C + 0x24, 0xFFFFFFFF);
        testbench::init_game_heap(rdram(), &ctx, 0x80200000 - 16, 0x100000);
        testbench::call_guest(rdram(), &ctx, s6::init_task_system_address, {20u, 100u, 10u, 10u, 10u});
        for (uint32_t i = 0; i < 11; ++i) mem.write_u32(point_table + 4 * i, (1u << i) << 16 | i);
        mem.write_u32(point_table + 44, 0);
        mem.write_bytes(0x801635F0, {0xFF});  // the third skip list: nothing skipped
        // A floor triangle under a collidable task of the parent at game_state +0x50.
        const uint32_t parent = 0x80310000, floor_task = 0x80310100, floor_object = 0x80311000;
        for (uint32_t a = parent; a < parent + 0x3000; a += 4) mem.write_u32(a, 0);
        mem.write_u32(game_state + 0x50, parent);
        mem.write_u32(parent + 0x08, floor_task);
        mem.write_u32(floor_task + 0x24, floor_object);
        mem.write_u32(floor_task + 0x2C, 0x800);
        mem.write_u32(floor_task + 0x74, 0x80312000);
        mem.write_u32(floor_object + 0x30, 0x80313000);
        testbench::Mesh mesh(mem, 0x80312000);
        mesh.face(0x05, {-100, 0, -100}, {-100, 0, 300}, {300, 0, -100});
        mesh.end();
        zephr::map_function(static_cast<int32_t>(motion_handler), [](uint8_t* rdram, zephr_context* c) {
            const uint32_t t = static_cast<uint32_t>(c->r4);
            for (uint32_t fn : {s11::apply_task_gravity_address, s11::apply_task_velocity_address})
                testbench::call_guest(rdram, c, fn, {t});
            testbench::call_guest(rdram, c, s11::build_task_part_points_address, {t, 1u});
            testbench::call_guest(rdram, c, s11::collide_task_with_environment_address, {t});
        });
        mem.write_words(0x80100000, {0x55, 1, 0, motion_handler, 0});
    }
};

TEST_F(ActorOnTheWalk, AnActorFallsOntoTheFloorAndLandsWithoutVerticalSpeed) {
    const uint32_t task = testbench::call_guest(rdram(), &ctx, s6::create_root_task_address, {0x80100000u}).v0_u32();
    ASSERT_NE(task, 0u);
    mem.write_u32(task + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    mem.write_u32(object + 0x30, 0);
    mem.write_f32(record + 0x04, 10.0f);
    mem.write_f32(record + 0x08, 6.0f);
    mem.write_f32(record + 0x0C, 20.0f);
    mem.write_u8(task + 0x3E, 25);
    mem.write_bytes(task + 0x4C, {10, 18, 10, 0, 0});
    mem.write_u32(task + 0x54, 0x1);
    mem.write_u32(task + 0x2C, 0x20 | 0x40 | 0x100 | 0x200);
    bool landed = false;
    for (int frame = 0; frame < 10 && !landed; ++frame) {
        testbench::call_guest(rdram(), &ctx, s6::run_task_tree_address);
        landed = (mem.u32(task + 0x30) & 0x4) != 0;
    }
    ASSERT_TRUE(landed);
    EXPECT_EQ(mem.f32(task + 0x44), 0.0f);
    EXPECT_GE(mem.f32(record + 0x08), -0.5f) << "stands on the floor, not under it";
    EXPECT_LE(mem.f32(record + 0x08), 1.5f);
}

// ---- in a fixture room, over the game's own casts ------------------------------------------------

// Each surface is a collidable task of its own whose collision data hold one
// axis-aligned square at its origin; the task's position puts the square
// where it belongs, at fractions of a unit the collision data cannot hold.
class ActorInARoom : public state_test::StateTest {
protected:
    static constexpr uint32_t parent = 0x80310000, surfaces = 0x80311000, meshes = 0x80320000;
    void SetUp() override {
        StateTest::SetUp();
        testbench::write_angle_tables(rdram());
        for (uint32_t a = actor; a < actor + 0x4000; a += 4) mem.write_u32(a, 0);
        for (uint32_t a = parent; a < parent + 0x8000; a += 4) mem.write_u32(a, 0);
        mem.write_u32(actor + 0x24, object);
        mem.write_u32(object + 0x2C, record);
        for (uint32_t i = 0; i < 11; ++i) mem.write_u32(point_table + 4 * i, (1u << i) << 16 | i);
        mem.write_u32(point_table + 44, 0);
        mem.write_bytes(0x801635F0, {0xFF});  // the third skip list: nothing skipped
        mem.write_u32(game_state + 0x50, parent);
        mem.write_bytes(actor + 0x4C, {10, 18, 10, 0, 0});
        mem.write_u32(actor + 0x2C, 0x100 | 0x200);
        place(50.0f, 20.0f, 50.0f);
    }
    void place(float x, float y, float z) {
        mem.write_f32(record + 0x04, x);
        mem.write_f32(record + 0x08, y);
        mem.write_f32(record + 0x0C, z);
    }
    // A collidable task at `at` whose data hold the two triangles a, b, c and c, b, d.
    void surface(std::array<float, 3> at, testbench::P3 a, testbench::P3 b, testbench::P3 c, testbench::P3 d) {
        const uint32_t n = count_++;
        const uint32_t task = surfaces + 0x100 * n, obj = task + 0x80, small = parent + 0x4000 + 0x60 * n;
        const uint32_t data = meshes + 0x100 * n;
        if (n == 0) mem.write_u32(parent + 0x08, task);
        else mem.write_u32(surfaces + 0x100 * (n - 1), task);
        mem.write_u32(task + 0x24, obj);
        mem.write_u32(task + 0x2C, 0x800);
        mem.write_u32(task + 0x74, data);
        mem.write_u32(obj + 0x30, small);
        for (uint32_t k = 0; k < 3; ++k) mem.write_f32(small + 0x04 + 4 * k, at[k]);
        testbench::Mesh mesh(mem, data);
        mesh.face(0x01, a, b, c);
        mesh.face(0x01, c, b, d);
        mesh.end();
    }
    // A floor square of half-size 2 around (x, z), facing up, at height y.
    void floor(float x, float y, float z) {
        surface({x, y, z}, {-2, 0, -2}, {-2, 0, 2}, {2, 0, -2}, {2, 0, 2});
    }
    // A wall square across the x axis at x, spanning z 40..60 and y 0..40, facing -x or +x.
    void wall(float x, bool facing_plus) {
        if (facing_plus) surface({x, 0.0f, 0.0f}, {0, 0, 40}, {0, 40, 40}, {0, 0, 60}, {0, 40, 60});
        else surface({x, 0.0f, 0.0f}, {0, 0, 40}, {0, 0, 60}, {0, 40, 40}, {0, 40, 60});
    }
    void points(uint32_t mask) {
        mem.write_u32(actor + 0x54, mask);
        testbench::call_guest(rdram(), &ctx, s11::build_task_part_points_address, {actor, 1u});
    }
    void environment() { testbench::call_guest(rdram(), &ctx, s11::collide_task_with_environment_address, {actor}); }
    std::array<float, 3> position() const { return {mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 12)}; }
    uint32_t status() const { return mem.u32(actor + 0x30); }
    uint32_t count_ = 0;
};

TEST_F(ActorInARoom, FeetPushedThreeTenthsTwiceAndHalfOnceStandHalfAUnitHigherGrounded) {
    // A foot ray ends one unit below its point (y 19); a floor at h pushes it up by h + 0.25 - 19.
    floor(50.0f, 19.05f, 50.0f);  // the centre foot: 0.3
    floor(50.0f, 19.05f, 60.0f);  // the front foot: 0.3
    floor(40.0f, 19.25f, 50.0f);  // the left foot: 0.5
    mem.write_f32(actor + 0x44, -3.0f);
    points(0x1F);
    environment();
    EXPECT_NEAR(position()[1], 20.5f, 1e-4f);
    EXPECT_EQ(position()[0], 50.0f) << "a floor does not push sideways";
    EXPECT_EQ(position()[2], 50.0f);
    EXPECT_EQ(status() & 0x4, 0x4u) << "grounded";
    EXPECT_EQ(mem.f32(actor + 0x44), 0.0f);
    EXPECT_EQ(mem.u32(actor + 0x58), 0x7u) << "the three feet that met a floor";
}

TEST_F(ActorInARoom, TheWidestWallPushWinsAndATieKeepsTheFirstInTableOrder) {
    wall(58.25f, false);  // the right point (60) pushed to 58.0: -2.0
    wall(41.25f, true);   // the left point (40) pushed to 41.5: +1.5
    points(0x1E0);
    environment();
    EXPECT_EQ(position()[0], 48.0f);
    EXPECT_EQ(status() & 0x8, 0x8u) << "a wall";
    EXPECT_EQ(status() & 0x4, 0u);

    count_ = 0;
    mem.write_u32(parent + 0x08, 0);
    place(50.0f, 20.0f, 50.0f);
    wall(58.25f, false);  // -2.0
    wall(41.75f, true);   // +2.0, the left point comes first
    points(0x1E0);
    environment();
    EXPECT_EQ(position()[0], 52.0f);
}

TEST_F(ActorInARoom, WithoutThePushFlagTheRaysRunButNothingMovesAndMaskZeroCastsNothing) {
    wall(58.25f, false);
    floor(50.0f, 19.25f, 50.0f);
    mem.write_u32(actor + 0x2C, 0x100);
    mem.write_u32(actor + 0x30, 0x4);
    points(0x1FF);
    environment();
    EXPECT_EQ(position(), (std::array<float, 3>{50.0f, 20.0f, 50.0f}));
    EXPECT_EQ(status(), 0x2u) << "only the grounded bit moved to was-grounded";
    EXPECT_NE(mem.u32(actor + 0x58), 0u) << "the rays still met the floor and the wall";
    mem.write_u32(actor + 0x2C, 0x100 | 0x200);
    points(0);
    environment();
    EXPECT_EQ(mem.u32(actor + 0x58), 0u);
    EXPECT_EQ(position(), (std::array<float, 3>{50.0f, 20.0f, 50.0f}));
}

TEST_F(ActorInARoom, SnappingToTheGroundOverNothingDropsTwenty) {
    testbench::call_guest(rdram(), &ctx, s11::snap_task_to_ground_address, {actor});
    EXPECT_EQ(position()[1], 0.0f);
    floor(50.0f, -3.5f, 50.0f);
    place(50.0f, 10.0f, 50.0f);
    testbench::call_guest(rdram(), &ctx, s11::snap_task_to_ground_address, {actor});
    EXPECT_NEAR(position()[1], -3.25f, 1e-4f) << "onto the floor, lifted by the casts' skin";
}

}  // namespace
