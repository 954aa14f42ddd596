// The player spot tests and the ground drop: the level-ground test, the length
// and width pairs of casts against the combatant's length, the reach mask's
// column and row of points, and the drop onto the ground. The overlay's cast
// wrapper answers scripted hits on its patched entry; the distances and the
// trigonometry are the game's own.
#include <bit>
#include <deque>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/section14.h"
#include "velquora/section_014.h"

namespace {

constexpr uint32_t spot_is_clear = 0x801C7B18, reach_mask = 0x801C80CC, drop_onto_ground = 0x801C8060;
constexpr uint32_t gs = 0x801BBBF0;
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// One scripted answer of the cast wrapper: the return value, and the normal and point it leaves in
// the game state.
struct Hit {
    bool hit;
    float normal[3];
    float point[3];
};

// The hit point is the player's own position from SetUp, and the normal is straight up unless a
// tilt is passed in.
Hit ground(float nx = 0.0f, float nz = 0.0f) { return {true, {nx, 1.0f, nz}, {10.0f, 4.0f, -6.0f}}; }
// All walls share one height, so the gap between two of them comes from x and z alone.
Hit wall_at(float x, float z) { return {true, {1.0f, 0.0f, 0.0f}, {x, 3.125f, z}}; }
Hit miss() { return {false, {}, {}}; }

class PlayerSpot : public testbench::Section14Test {
protected:
    void SetUp() override {
        testbench::Section14Test::SetUp();
        s = &scene();
        place(s->player_record, 10.0f, 4.0f, -6.0f, 0);
        // These three bytes feed the numbers below. Length 18 gives a height of 18/16 = 1.125, a
        // reach step of 18/4 = 4.5 and the gap limit of 18; 0xFF is read as a signed byte.
        mem.write_u8(s->task + 0x4C, 3);   // width
        mem.write_u8(s->task + 0x4D, 18);  // length
        mem.write_u8(s->task + 0x4F, 0xFF);  // height offset -1
        cast = std::make_unique<testbench::PatchedEntryFake>(0x801C5A1C, velquora::section_14::raycast_skip_surfaces_1_hit);
        cast->on_call([this](uint8_t* rdram, zephr_context* c) {
            // Hits are handed out in call order, ground first, then front, back and the two sides.
            // An empty queue answers a miss, so a test may list only the hits it needs.
            const Hit h = hits.empty() ? Hit{false, {}, {}} : hits.front();
            if (!hits.empty()) hits.pop_front();
            // Normal and point are written on a miss too, as zeros, so values from an earlier hit
            // never linger in the game state.
            for (uint32_t k = 0; k < 3; ++k) {
                zephr::store_f32(rdram, gs + 0x35C + 4 * k, h.normal[k]);
                zephr::store_f32(rdram, gs + 0x380 + 4 * k, h.point[k]);
            }
            c->r2 = h.hit ? 1 : 0;
        });
    }
    uint32_t clear() { return call_u32(spot_is_clear); }

    const testbench::section14_fixture::FieldScene* s = nullptr;
    std::unique_ptr<testbench::PatchedEntryFake> cast;
    std::deque<Hit> hits;
};

// The level test has no tolerance: a normal z of 0.0001 already fails, and the count of one cast
// shows that the walls are not tried after that. The ground ray runs from 4 + 2 = 6 down to 4 - 5
// = -1.
TEST_F(PlayerSpot, OnlyExactlyLevelGroundPasses) {
    hits = {ground(0.0f, 0.0001f)};
    EXPECT_EQ(clear(), 0u);
    ASSERT_EQ(cast->calls().size(), 1u);
    const auto& c = cast->calls()[0];
    EXPECT_EQ(c.f12, 10.0f);
    EXPECT_EQ(c.f14, 6.0f) << "from 2 above";
    EXPECT_EQ(c.a2, bits(-6.0f));
    EXPECT_EQ(c.a3, bits(10.0f));
    EXPECT_EQ(c.stack[0], bits(-1.0f)) << "to 5 below";
    EXPECT_EQ(c.stack[1], bits(-6.0f));
    hits = {miss()};
    EXPECT_EQ(clear(), 0u) << "no ground";
    hits = {ground(-0.0f, -0.0f)};
    EXPECT_EQ(clear(), 1u) << "-0.0 counts as level; no walls";
}

TEST_F(PlayerSpot, TheLengthPairCastsFrontAndBackAtTheBodyHeight) {
    hits = {ground()};
    EXPECT_EQ(clear(), 1u);
    ASSERT_EQ(cast->calls().size(), 5u);
    // yaw 0: the length pair along z, at 4 + 18/16 - 1; the width pair along x, 3 x 1.5 to each side.
    const float h = 4.0f + 1.125f - 1.0f;
    // Call 0 was the ground, so the pairs start at index 1. The length rays end 18 from the
    // player's z of -6, at 12 and -24.
    const auto& front = cast->calls()[1];
    EXPECT_EQ(front.f14, h);
    EXPECT_EQ(front.a3, bits(10.0f));
    EXPECT_EQ(front.stack[1], bits(12.0f));
    EXPECT_EQ(cast->calls()[2].stack[1], bits(-24.0f));
    EXPECT_EQ(cast->calls()[3].a3, bits(14.5f));
    EXPECT_EQ(cast->calls()[4].a3, bits(5.5f));
}

// A row with fewer than four walls leaves the queue short, and the remaining casts then miss.
struct WallRow {
    const char* name;
    std::vector<Hit> walls;  // the four casts after the ground
    uint32_t clear;
};
class PlayerSpotWalls : public PlayerSpot, public ::testing::WithParamInterface<WallRow> {};

// A pair fails only when both of its rays hit and the gap is 18 or less. The width pair is held to
// the length as well, not to the width of 3: walls at x 18.75 and 1.25 are 17.5 apart and fail,
// 19.25 and 0.75 are 18.5 apart and pass.
TEST_P(PlayerSpotWalls, TheGapsAreMeasuredAgainstTheLength) {
    const auto& row = GetParam();
    hits = {ground()};
    for (const Hit& h : row.walls) hits.push_back(h);
    EXPECT_EQ(clear(), row.clear);
}

INSTANTIATE_TEST_SUITE_P(
    Walls, PlayerSpotWalls,
    ::testing::Values(
        WallRow{"LengthGapOfExactlyEighteenFails", {wall_at(10, 3), wall_at(10, -15)}, 0},
        WallRow{"LengthGapJustOverEighteenPasses", {wall_at(10, 3), wall_at(10, -15.5f), miss(), miss()}, 1},
        WallRow{"WallsOnlyInFrontNeverFailTheLength", {wall_at(10, -5.5f), miss(), miss(), miss()}, 1},
        WallRow{"WidthGapOfSeventeenAndAHalfFailsAgainstTheLength",
                {wall_at(10, -5.5f), miss(), wall_at(18.75f, -6), wall_at(1.25f, -6)}, 0},
        WallRow{"WidthGapOfEighteenAndAHalfPasses", {miss(), miss(), wall_at(19.25f, -6), wall_at(0.75f, -6)}, 1},
        WallRow{"OneSideWallPasses", {miss(), miss(), wall_at(12, -6), miss()}, 1}),
    [](const auto& p) { return std::string(p.param.name); });

// Bit k of the mask stands for point k of the chosen set. In these rows mode 0x100 alone selects
// the row, while 0 and 0x180 select the column.
struct ReachRow {
    const char* name;
    uint16_t mode;
    uint16_t request;
    float t[3];
    float radius;
    uint32_t mask;
};
class ReachMask : public PlayerSpot, public ::testing::WithParamInterface<ReachRow> {};

TEST_P(ReachMask, PointsWithinRadiusPlusQ) {
    const auto& row = GetParam();
    // With the player at the origin, the target coordinates are offsets from the player, and yaw 0
    // lays the row along z.
    place(s->player_record, 0.0f, 0.0f, 0.0f, 0);
    mem.write_u16(gs + 0xEF0, row.mode);
    mem.write_u16(gs + 0x18E, row.request);
    // The first two floats travel in float registers and the other two in integer registers, so
    // those are passed as raw bits.
    EXPECT_EQ(call_u32(reach_mask, {testbench::F32{row.t[0]}, testbench::F32{row.t[1]}, bits(row.t[2]), bits(row.radius)}),
              row.mask);
}

// The comparison is strict. Radius 0 reaches 4.5, and the points at 4.5 and 13.5 are exactly that
// far from 9, so only bit 1 is set. Radius 0.5 reaches 5 and takes all three. In the row case the
// distances are 9, 4.5 and 0 against 5.5, giving bits 1 and 2. The blocked rows use radius 100, so
// only the block can explain their 0.
INSTANTIATE_TEST_SUITE_P(
    Points, ReachMask,
    ::testing::Values(  // q = 18 / 4 = 4.5: the column at 4.5, 9, 13.5; the row at height 2.25, z = -4.5, 0, 4.5
        ReachRow{"RadiusZeroReachesOnlyTheCloserPoint", 0, 0, {0, 9, 0}, 0.0f, 2},
        ReachRow{"ColumnWithARadius", 0x180, 0, {0, 9, 0}, 0.5f, 7},
        ReachRow{"RowAcrossTheFacingLine", 256, 0, {0, 2.25f, 4.5f}, 1.0f, 6},
        ReachRow{"BlockedByModeBit0x10", 0x110, 0, {0, 9, 0}, 100.0f, 0},
        ReachRow{"BlockedByModeBit0x1000", 0x1000, 0, {0, 9, 0}, 100.0f, 0},
        ReachRow{"BlockedByARequest", 0, 1, {0, 9, 0}, 100.0f, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The large radius would cover every point, so the 0 can only come from the missing combatant
// pointer.
TEST_F(PlayerSpot, WithoutACombatantTheMaskIsZero) {
    mem.write_u32(gs + 0xDC, 0);
    EXPECT_EQ(call_u32(reach_mask, {testbench::F32{0.0f}, testbench::F32{9.0f}, bits(0.0f), bits(100.0f)}), 0u);
}

// The last three arguments are addresses inside the record, not floats: the cast clips the end
// point in place. The routine must store y - 20 there before the call, and since the fake changes
// nothing, 10 - 20 = -10 remains.
TEST_F(PlayerSpot, TheDropCastsFromTwentyAboveToTwentyBelow) {
    testbench::PatchedEntryFake snap(0x801C7FEC, velquora::section_14::raycast_clip_end_point);
    place(s->record, 1.0f, 10.0f, 2.0f);
    call(drop_onto_ground, {s->task});
    ASSERT_EQ(snap.calls().size(), 1u);
    const auto& c = snap.calls()[0];
    EXPECT_EQ(c.f12, 1.0f);
    EXPECT_EQ(c.f14, 30.0f);
    EXPECT_EQ(c.a2, bits(2.0f));
    EXPECT_EQ(c.a3, s->record + 0x04);
    EXPECT_EQ(c.stack[0], s->record + 0x08);
    EXPECT_EQ(c.stack[1], s->record + 0x0C);
    EXPECT_EQ(mem.f32(s->record + 0x08), -10.0f) << "20 lower when nothing is hit";
}

}  // namespace
