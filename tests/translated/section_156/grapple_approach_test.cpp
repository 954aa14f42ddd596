// The start of a grapple and the walk to the grip point: the squared distance
// of an offset point, the nearer candidate, the side grab flag, the brace.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

// Several of these are handlers that the tests call and also expect to find installed in a task,
// while the offset and distance functions are called directly for their result.
constexpr uint32_t start_grapple_action = 0x8036C110, grapple_settle_handler = 0x8036C67C;
constexpr uint32_t grapple_approach_handler = 0x8036C6E0, grapple_goal_offset = 0x8036C358;
constexpr uint32_t offset_point_distance_sq = 0x8036C2F8, grapple_grip_handler = 0x8036C744;
constexpr uint32_t engage_target_hold_handler = 0x8036B0D4;
constexpr uint32_t side_grab_flag = 0x8038CC61, bounds_factor = 0x8038B110, extent_factor = 0x8038B118;
// Guest scratch memory for the three-float vector that the goal function writes through its first
// argument.
constexpr uint32_t out = 0x80309F00;

// Guest calls take their arguments as 32-bit words, so a float travels as its bit pattern; a plain
// conversion to integer would turn 0.6 into 0.
uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }

class GrappleApproach : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_any_surface_address,
                                                             velquora::section_11::raycast_nearest_any_surface);
        mem.write_f64(extent_factor, 0.5);
        mem.write_f64(bounds_factor, 0.25);
        mem.write_f32(model_a + 0x50, 10.0f);
        mem.write_f32(model_a + 0x60, 2.0f);
        // The comparison of grip points depends on these numbers. The expected side point lies 5
        // from the opponent's axis, the same as this L, so a change to an extent or a factor here
        // has to be followed in the tables below.
        mem.write_f32(model_b + 0x68, 4.0f);  // L = 0.5 x (10 - 2) + 0.25 x 4 = 5
        mem.write_u8(record_a + 0x2D8, 8);
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        mem.write_u16(gs + 0xB98, 0);
        place(kind_b, 0.0f, 0.0f, 0.0f, 0);
    }
    void TearDown() override {
        // The fake is released before the base class tears down the rig, the reverse of the order
        // in SetUp.
        cast.reset();
        CombatMovesTest::TearDown();
    }
    // The stance is a two-bit field at bit 19 of the status word, which is bits 3 and 4 of byte
    // +0x31.
    void set_stance(uint32_t record, uint32_t stance) { set_status(record, 19, 2, stance); }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
};

TEST_F(GrappleApproach, TheSquaredDistanceOfAnOffsetPoint) {
    const struct {
        float ax, az, bx, bz, p, q, s, c;
    } cases[] = {{1.0f, 2.0f, 10.0f, 20.0f, 2.0f, 3.0f, 0.6f, 0.8f}, {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 16.0f, 0.0f, 1.0f},
                 {-3.0f, 5.0f, 4.0f, -1.0f, -5.0f, 1.0f, -1.0f, 0.0f}};
    for (const auto& c : cases) {
        // The heights 7 and -7 differ on purpose: the distance is taken in the x-z plane, so they
        // must not enter the result.
        place(kind_a, c.ax, 7.0f, c.az, 0);
        place(kind_b, c.bx, -7.0f, c.bz, 0);
        // The point (p, q) is turned by the sine and cosine, added to b and measured from a. In
        // the first row dx = 10 + 3.4 - 1 = 12.4 and dz = 20 + 1.2 - 2 = 19.2, about 522.4
        // squared. The terms are grouped to give the same single-precision rounding as the guest
        // code, because the check below is for exact equality.
        const float dx = c.bx + (c.q * c.s + c.p * c.c) - c.ax, dz = c.bz + (c.q * c.c - c.p * c.s) - c.az;
        const auto r = testbench::call_guest(rdram(), &ctx, offset_point_distance_sq,
                                             {kind_a, kind_b, f(c.p), f(c.q), f(c.s), f(c.c)});
        EXPECT_EQ(r.f0, dx * dx + dz * dz);
    }
}

TEST_F(GrappleApproach, TheNearerCandidateIsTheGripPoint) {
    // Stance 1 compares a point ahead at z 16 with one behind at -11, whose midpoint is 2.5; at
    // 2.4 the one behind wins. Stances 0 and 2 compare the side point (5, 1) with (0, -16). From
    // (2.5, -7.5) both are 78.5 away squared, and the tie goes to the one behind. The side flag
    // needs both the side point and action 64.
    const struct {
        uint32_t stance;
        uint8_t action;
        uint16_t facing;
        float ax, az;
        float x, z;
        uint8_t flag;
    } cases[] = {
        {1, 64, 0, 0.0f, 2.5f, 0.0f, 16.0f, 0},    // equally far: the point ahead
        {1, 64, 0, 0.0f, 2.4f, 0.0f, -11.0f, 0},
        {1, 64, 0, 0.0f, 20.0f, 0.0f, 16.0f, 0},
        {0, 64, 0, 5.0f, 1.0f, 5.0f, 1.0f, 1},     // the side point, action 64 sets the flag
        {2, 63, 0, 5.0f, 1.0f, 5.0f, 1.0f, 0},
        {3, 64, 0, 0.0f, -16.0f, 0.0f, -16.0f, 0},
        {0, 64, 100, -5.0f, 1.0f, -5.0f, 1.0f, 1}, // mirrored: the other side
        {0, 64, 0, 2.5f, -7.5f, 0.0f, -16.0f, 0},  // equally far from both: the point behind
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance " << c.stance << " at " << c.ax << ", " << c.az);
        set_stance(record_b, c.stance);
        mem.write_u8(record_a + 0x2D9, c.action);
        mem.write_u16(gs + 0xB98, c.facing);
        mem.write_u8(side_grab_flag, 0);
        // A marker, so that the 1 checked below must have been written by this call and not left
        // by the previous case.
        mem.write_u8(gs + 0x230, 9);
        place(kind_a, c.ax, 0.0f, c.az, 0);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, grapple_goal_offset, {out, task_a, object_array});
        // The points come out of rotation arithmetic, so x and z are compared with a tolerance,
        // while the height must be exactly 0.
        EXPECT_FLOAT_EQ(mem.f32(out), c.x);
        EXPECT_EQ(mem.f32(out + 4), 0.0f);
        EXPECT_FLOAT_EQ(mem.f32(out + 8), c.z);
        EXPECT_EQ(mem.u8(side_grab_flag), c.flag);
        EXPECT_EQ(mem.u8(gs + 0x230), 1);
        EXPECT_EQ(unexpected_changes(before, {{out, 12}, {side_grab_flag, 1}, {gs + 0x230, 1}}), "");
    }
}

TEST_F(GrappleApproach, TheStartResetsTheRecordAndBracesTheOpponent) {
    const struct {
        uint32_t stance, brace;
    } cases[] = {{0, 0x01900017}, {1, 0x01900017}, {2, 0x01900018}, {3, 0x01900019}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance " << c.stance);
        set_stance(record_b, c.stance);
        // Each field is loaded with a value other than its reset value, again for every stance, so
        // a skipped reset shows. Note that +0x2EC returns to 1.0 and not to 0.
        mem.write_u8(side_grab_flag, 1);
        mem.write_u8(record_a + 0x2DE, 1);
        mem.write_u8(record_a + 0x2E8, 2);
        mem.write_u8(record_a + 0x32C, 1);
        mem.write_f32(record_a + 0x2EC, 3.0f);
        mem.write_f32(record_a + 0x2F4, 0.5f);
        // Stances 0 and 1 share a brace motion, so without this the second case would pass on what
        // the first one left behind.
        mem.write_u32(kind_b + 0x5C, 0);
        call_handler(start_grapple_action, task_a);
        EXPECT_EQ(mem.u8(side_grab_flag), 0);
        EXPECT_EQ(mem.u8(record_a + 0x2DE), 0);
        EXPECT_EQ(mem.u8(record_a + 0x2E8), 0);
        EXPECT_EQ(mem.u8(record_a + 0x32C), 0);
        EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.0f);
        EXPECT_EQ(mem.f32(record_a + 0x2F4), 0.0f);
        EXPECT_EQ(mem.u32(kind_b + 0x5C), c.brace);
        EXPECT_EQ(mem.u32(object_array), object_a) << "refilled with the actor's objects";
        EXPECT_EQ(handler_of(task_a), grapple_settle_handler);
        EXPECT_EQ(handler_of(task_b), engage_target_hold_handler);
        ASSERT_FALSE(model_motion->blend.calls().empty());
        EXPECT_EQ(model_motion->blend.calls().back().a2, character_motion_id(0));
    }
}

TEST_F(GrappleApproach, SettlesWalksAndTakesTheGrip) {
    set_stance(record_b, 1);
    place(kind_a, 0.0f, 0.0f, 30.0f, 0);  // the point 16 ahead is nearer
    // The handler is stored in the task by hand because call_handler does not do it; the check
    // after the first call needs it there to show that nothing replaced it.
    mem.write_u32(task_a + 0x1C, grapple_settle_handler);
    // The facing routine returns 1 once and then 0. A nonzero result means that the turn is still
    // going on, so the walk begins on the second call.
    neighbours->settle_facing.script_returns({1}, 0);
    call_handler(grapple_settle_handler, task_a);
    EXPECT_EQ(handler_of(task_a), grapple_settle_handler);
    call_handler(grapple_settle_handler, task_a);
    EXPECT_EQ(handler_of(task_a), grapple_approach_handler);
    call_handler(grapple_approach_handler, task_a);
    EXPECT_EQ(handler_of(task_a), grapple_approach_handler);
    // At z 30 the actor is 14 short of the grip point and keeps walking. At 17.5 the remaining 1.5
    // is close enough, and the position is set to exactly 16 instead of being walked out.
    place(kind_a, 0.0f, 0.0f, 17.5f, 0);
    call_handler(grapple_approach_handler, task_a);
    EXPECT_EQ(handler_of(task_a), grapple_grip_handler);
    EXPECT_EQ(mem.f32(kind_a + 0x0C), 16.0f) << "placed on the grip point";
    ASSERT_FALSE(combat->face_side.calls().empty());
    EXPECT_EQ(combat->face_side.calls().back().a1, 0u);
}

}  // namespace
