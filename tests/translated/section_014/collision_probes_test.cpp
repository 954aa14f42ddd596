// The collision probes over a geometric cast stand-in: single probes (floor,
// wall, ceiling, the squeeze, the push-out switch), the combination rules,
// the special surfaces (doors by variant, touch surfaces, contact codes and
// the narrow-passage side check), the contact flags and the clipped ray.
#include <memory>

#include "action_fixture.h"
#include "testbench/geometric_cast.h"

namespace field_test {
namespace {

using Rect = testbench::GeometricCast::Rect;
using G = testbench::GeometricCast::V3;
// The probe finds surfaces and may push the task out of them. The contact flags entry builds on
// its result, and the clip entry shortens a single ray.
constexpr uint32_t probe = 0x801C5A5C, contact_flags = 0x801C787C, clip = 0x801C7FEC;
constexpr uint32_t side_record_0 = 0x8017DC40;  // its halfword +0x02 decides how doors are taken
// Marker task addresses carried by the test surfaces, walls with one and floors and ceilings with
// the other, so a reported task tells which surface was hit.
constexpr uint32_t door_task = 0x80777000, surface_task = 0x80777100;

class Probes : public FieldTaskTest {
protected:
    // The cast is replaced so that flat rectangles serve as level geometry. The animation
    // 0x01680001 is neither the climb nor one of the door animations, so the special cases stay
    // off unless a test selects them.
    void SetUp() override {
        FieldTaskTest::SetUp();
        cast_ = std::make_unique<testbench::GeometricCast>(0x80108480u, velquora::section_11::raycast_nearest_skip_surfaces_1);
        // Two separate switches: 0x100 lets the contact flags entry run and 0x200 lets the probe
        // move the task. Tests clear one of them to see the other alone.
        mem.write_u32(s->task + 0x2C, 0x300);
        // Segments are given in absolute coordinates and do not follow this position, so a push
        // reads directly as the difference from (100, 50, 200).
        place(s->record, 100.0f, 50.0f, 200.0f);
        mem.write_u32(s->model + 0x1C, 0x01680001);
    }
    testbench::GeometricCast& geo() { return *cast_; }
    // Counting rays shows which branches ran, including those that leave no other trace.
    size_t casts() const { return cast_->calls().size(); }

    // The probe table: {mask, part} entries, then the end.
    void table(const std::vector<std::pair<uint16_t, uint16_t>>& entries) {
        uint32_t at = 0x21990;
        // Collects the masks in use and enables them all at +0xEC0. A test that wants a mask
        // disabled must therefore overwrite that word after calling table().
        uint32_t enabled = 0;
        for (auto [mask, part] : entries) {
            s14.u16(at, mask);
            s14.u16(at + 2, part);
            enabled |= mask;
            at += 4;
        }
        // A zero mask ends the table. Without it the probe would read on into entries left there
        // by an earlier, longer table.
        s14.u16(at, 0);
        mem.write_u32(game_state + 0xEC0, enabled);
    }
    // Start and end points are kept as six separate float arrays, indexed by the part number from
    // the table. They lie 0x40 apart, so the index must stay below 16 or it would spill into the
    // next array.
    void segment(uint32_t i, G start, G end) {
        mem.write_f32(game_state + 0xD40 + 4 * i, start.x);
        mem.write_f32(game_state + 0xD80 + 4 * i, start.y);
        mem.write_f32(game_state + 0xDC0 + 4 * i, start.z);
        mem.write_f32(game_state + 0xE00 + 4 * i, end.x);
        mem.write_f32(game_state + 0xE40 + 4 * i, end.y);
        mem.write_f32(game_state + 0xE80 + 4 * i, end.z);
    }
    // A floor y = h over a wide square; a wall x = at facing -x; a wall z = at facing -z.
    Rect& floor(float h, uint8_t type, G surface_offset = {0, 0, 0}) {
        // The first field is the axis of the plane, with 1 for y, followed by its position, the
        // corners, the normal, the type and the task. Returning the rectangle lets a test change
        // it afterwards, as the door tests do with the task.
        Rect& r = geo().add({1, h, {-50, 0, -50}, {50, 0, 50}, {0, 1, 0}, type, surface_task});
        r.surface_offset = surface_offset;
        return r;
    }
    // The x limits allow ceilings of different heights side by side, each met by its own ray.
    Rect& ceiling(float h, float x_lo, float x_hi, uint8_t type = 4) {
        return geo().add({1, h, {x_lo, 0, -50}, {x_hi, 0, 50}, {0, -1, 0}, type, surface_task});
    }
    // The normal can be replaced separately from the plane, so the steepness tests can present the
    // same upright wall with the normal of a slope.
    Rect& wall_x(float at, uint8_t type, G surface_offset = {0, 0, 0}, G normal = {-1, 0, 0}) {
        Rect& r = geo().add({0, at, {0, -50, -50}, {0, 50, 50}, normal, type, door_task});
        r.surface_offset = surface_offset;
        return r;
    }
    Rect& wall_z(float at, uint8_t type, float x_lo = -50, float x_hi = 50) {
        return geo().add({2, at, {x_lo, -50, 0}, {x_hi, 50, 0}, {0, 0, -1}, type, door_task});
    }
    // The answer is the mask of the probes that count for the push. It can be 0 while results() is
    // not, for example with the push-out switched off.
    int32_t run_probe() { return call(probe, {s->task}).v0_s32(); }
    G position() const { return {mem.f32(s->record + 4), mem.f32(s->record + 8), mem.f32(s->record + 12)}; }
    uint32_t results() const { return mem.u32(game_state + 0xEC4); }
    uint16_t flags() const { return mem.u16(game_state + 0xEF0); }

private:
    std::unique_ptr<testbench::GeometricCast> cast_;
};

// ---- single probes -----------------------------------------------------------------------

TEST_F(Probes, AnEmptyTableOrNoEnabledMaskCastsNothing) {
    table({});
    // A stale value is put in first to show that the result word is reset even when the table has
    // no entries.
    mem.write_u32(game_state + 0xEC4, 0xFFFF);
    EXPECT_EQ(run_probe(), 0);
    EXPECT_EQ(results(), 0u);
    table({{0x4, 0}});
    // The table entry exists and has a segment slot, but its mask is not enabled, so it must be
    // skipped before any ray is cast.
    mem.write_u32(game_state + 0xEC0, 0);
    EXPECT_EQ(run_probe(), 0);
    EXPECT_EQ(casts(), 0u);
    EXPECT_EQ(position().x, 100.0f);
}

TEST_F(Probes, ATaskWithoutAFirstObjectIsNotProbedNorMoved) {
    table({{0x4, 0}});
    segment(0, {0, 5, 0}, {12, 5, 0});
    wall_x(10, 2);
    // The wall is in reach and would push the task back, so an unchanged position can only come
    // from the zero at +0x24.
    mem.write_u32(s->task + 0x24, 0);
    EXPECT_EQ(run_probe(), 0);
    EXPECT_EQ(casts(), 0u);
    EXPECT_EQ(position().x, 100.0f);
}

TEST_F(Probes, TheContactCodeIsNeverClearedHere) {
    table({{0x1, 0}, {0x2, 1}});
    segment(0, {0, 10, 0}, {0, 2, 0});
    segment(1, {0, 5, 0}, {0, 5, 6});
    floor(1.5f, 5);
    wall_z(4, 21, -5, 5);
    mem.write_u8(game_state + 0xEF5, 42);
    mem.write_u32(game_state + 0xEF8, 0x1234);
    run_probe();
    EXPECT_EQ(mem.u8(game_state + 0xEF5), 42u);
    EXPECT_EQ(mem.u32(game_state + 0xEF8), 0x1234u) << "with a code set, type 5 takes no task and nothing clears it";
}

// Here h is the floor's height and expected_dy the rise of the task. The rows lie on both sides of
// the point where the probe switches from the lifted hit to the surface point.
struct FloorRow {
    float h;
    float expected_dy;  // the down ray ends at y = 1.0, its end lifted onto the floor: dy = h + 0.25 - 1.0
};
class Floor : public Probes, public ::testing::WithParamInterface<FloorRow> {};

TEST_P(Floor, TheDownRayLiftsOntoTheFloorTakingTheSurfacePointFromOneUp) {
    table({{0x1, 0}});
    segment(0, {0, 10, 0}, {0, 2, 0});
    floor(GetParam().h, 3, {0, 0.25f, 0});  // the surface point 0.25 above the lifted hit
    EXPECT_EQ(run_probe(), 0x1);
    EXPECT_EQ(position().y, 50.0f + GetParam().expected_dy);
    EXPECT_EQ(mem.u8(game_state + 0xEF6), 3u);
    EXPECT_EQ(mem.f32(game_state + 0xEDC), 1.0f) << "the ground normal";
}

// For h = 1.75 the hit is lifted to 2.0, which is 1.0 above the ray's end, and the surface point
// at 2.25 is used: 2.25 - 1.0 = 1.25. At 0.875 the lifted hit still decides.
INSTANTIATE_TEST_SUITE_P(Heights, Floor,
                         ::testing::Values(FloorRow{1.5f, 0.75f},      // dy 0.75 stays
                                           FloorRow{1.625f, 0.875f},
                                           FloorRow{1.75f, 1.25f},     // dy 1.0: from the surface point, 2.25 - 1.0
                                           FloorRow{2.5f, 2.0f}));     // dy 1.75: 3.0 - 1.0

TEST_F(Probes, NoGroundClearsTheTypeUnderTheFeet) {
    table({{0x1, 0}});
    segment(0, {0, 10, 0}, {0, 2, 0});
    // An old type is left in place to show that missing the ground writes 0 instead of keeping the
    // last surface.
    mem.write_u8(game_state + 0xEF6, 7);
    EXPECT_EQ(run_probe(), 0);
    EXPECT_EQ(mem.u8(game_state + 0xEF6), 0u);
    EXPECT_EQ(casts(), 2u) << "the wall ray and the down ray";
}

// The field bits is the expected answer of the probe. The skin is how far in front of the surface
// the cast puts its hit.
struct WallRow {
    float end_x;
    uint8_t type;
    float expected_dx;  // the end lifted back onto the wall, 0.25 before it
    uint32_t bits;
    float skin;
};
class Wall : public Probes, public ::testing::WithParamInterface<WallRow> {};

TEST_P(Wall, AWallAtTenPushesBackUnlessTheOffsetIsZeroOrTheTypeNeverPushes) {
    const auto row = GetParam();
    table({{0x4, 0}});
    segment(0, {0, 5, 0}, {row.end_x, 5, 0});
    wall_x(10, row.type);
    geo().skin = row.skin;
    EXPECT_EQ(run_probe(), static_cast<int32_t>(row.bits));
    EXPECT_EQ(position().x, 100.0f + row.expected_dx);
    // The normal is stored for type 2 even in the row where the offset is 0 and no bit is
    // answered. For the two types that never push it stays 0.
    EXPECT_EQ(mem.f32(game_state + 0xEE4), row.type == 2 ? -1.0f : 0.0f) << "the wall normal";
}

// For the first row the hit is 10 - 0.25 = 9.75 and the ray ended at 12, so the push is -2.25.
INSTANTIATE_TEST_SUITE_P(Rows, Wall,
                         ::testing::Values(WallRow{12, 2, -2.25f, 0x4, 0.25f},
                                           WallRow{10, 2, 0.0f, 0, 0.0f},  // a hit with both offsets 0.0
                                           WallRow{12, 18, 0.0f, 0, 0.25f}, WallRow{12, 33, 0.0f, 0, 0.25f}));

TEST_F(Probes, TheCeilingTakesTheLowestOffset) {
    table({{0x20, 1}, {0x20, 2}});
    // The upward ray reaches 1.0 past the segment's end, to y = 11, so both ceilings are hit
    // although they lie above 10.
    segment(1, {0, 5, 0}, {0, 10, 0});
    segment(2, {20, 5, 0}, {20, 10, 0});
    ceiling(10.5f, -5, 5);   // dy 10.25 - 11 = -0.75
    ceiling(10.25f, 15, 25); // dy -1.0
    EXPECT_EQ(run_probe(), 0x20);
    EXPECT_EQ(position().y, 49.0f);
}

TEST_F(Probes, GroundAndCeilingTogetherPutThePlayerBackAndAnswerZero) {
    table({{0x1, 0}, {0x20, 1}});
    segment(0, {0, 10, 0}, {0, 2, 0});
    segment(1, {20, 5, 0}, {20, 10, 0});
    floor(1.5f, 3);
    ceiling(10.5f, 15, 25);
    // The block the player is restored from. Floor and ceiling would push in opposite directions,
    // so the probe goes back to a stored place instead of choosing one of them.
    s14.floats(0x24E80 + 0x0C, {7.0f, 8.0f, 9.0f});
    place(s->player_record, 1.0f, 2.0f, 3.0f);
    EXPECT_EQ(run_probe(), 0);
    EXPECT_EQ(mem.f32(s->player_record + 4), 7.0f);
    EXPECT_EQ(mem.f32(s->player_record + 8), 8.0f);
    EXPECT_EQ(mem.f32(s->player_record + 12), 9.0f);
    EXPECT_EQ(position().y, 50.0f) << "the task's own position is not moved";
}

TEST_F(Probes, WithThePushOutOffNothingMovesAndTheResultIsZero) {
    // Only 0x100 is left, without 0x200. The wall is still found and recorded in the result word,
    // but the task stays where it is and the answer is 0.
    mem.write_u32(s->task + 0x2C, 0x100);
    table({{0x4, 0}});
    segment(0, {0, 5, 0}, {12, 5, 0});
    wall_x(10, 2);
    EXPECT_EQ(run_probe(), 0);
    EXPECT_EQ(results(), 0x4u);
    EXPECT_EQ(position().x, 100.0f);
}

class StandingOn : public Probes, public ::testing::WithParamInterface<uint8_t> {};

TEST_P(StandingOn, DoorAndLatchSurfacesKeepTheHeight) {
    table({{0x1, 0}, {0x40, 1}});
    segment(0, {0, 10, 0}, {0, 2, 0});
    segment(1, {30, 10, 0}, {30, 2, 0});
    geo().add({1, 1.5f, {-5, 0, -5}, {5, 0, 5}, {0, 1, 0}, GetParam(), surface_task});
    // An ordinary floor at the same height for the second probe. Its lift of 1.5 + 0.25 - 1.0 =
    // 0.75 would be applied if the type under the feet did not hold the height.
    geo().add({1, 1.5f, {25, 0, -5}, {35, 0, 5}, {0, 1, 0}, 3, surface_task});
    run_probe();
    EXPECT_EQ(mem.u8(game_state + 0xEF6), GetParam());
    EXPECT_EQ(position().y, GetParam() == 3 ? 50.75f : 50.0f);
}

INSTANTIATE_TEST_SUITE_P(Types, StandingOn, ::testing::Values(uint8_t{22}, uint8_t{26}, uint8_t{3}));

// ---- combination rules ---------------------------------------------------------------------

TEST_F(Probes, TheLargerMagnitudeWinsOnEachAxis) {
    table({{0x4, 0}, {0x8, 1}, {0x10, 2}});
    segment(0, {0, 5, 0}, {12, 5, 0});   // x wall at 10: dx -2.25
    segment(1, {0, 5, 0}, {0, 5, 12});   // z wall at 9: dz -3.25
    segment(2, {0, 5, 20}, {11.5f, 5, 20});  // dx -1.75, smaller
    wall_x(10, 2);
    wall_z(9, 2, -5, 5);
    // All three masks are answered, also the one whose smaller offset was not used. The axes are
    // settled separately, so x comes from the first probe and z from the second.
    EXPECT_EQ(run_probe(), 0x1C);
    EXPECT_EQ(position().x, 97.75f);
    EXPECT_EQ(position().z, 196.75f);
}

TEST_F(Probes, ALowerWallHitWithNothingAboveKeepsItsRawOffset) {
    table({{0x400, 0}, {0x800, 1}});
    segment(0, {0, 5, 0}, {12, 5, 0});
    // At y = 60 the upper ray passes over the wall, which ends at 50, so only the lower probe
    // hits.
    segment(1, {0, 60, 0}, {12, 60, 0});  // above the wall
    geo().add({0, 10, {0, -50, -50}, {0, 50, 50}, {-1, 0, 0}, 2, 0}).surface_offset = {0.5f, 0, 0};
    EXPECT_EQ(run_probe(), 0x400);
    EXPECT_EQ(position().x, 97.75f) << "raw -2.25, not the surface point's -1.75";
    EXPECT_EQ(position().z, 200.0f);

    // With the upper probe hitting too, the projected offsets stand.
    place(s->record, 100.0f, 50.0f, 200.0f);
    // Lowered to y = 6 the upper ray meets the same wall. The surface offset of 0.5 now counts:
    // -2.25 + 0.5 = -1.75, and x becomes 98.25.
    segment(1, {0, 6, 0}, {12, 6, 0});
    EXPECT_EQ(run_probe(), 0xC00);
    EXPECT_EQ(position().x, 98.25f);
}

TEST_F(Probes, TheLowerGroundProbeOnTypeThirteenDuringTheClimbLiftsByTwoAndAHalf) {
    table({{0x40, 0}});
    segment(0, {0, 5, 0}, {12, 5, 0});
    wall_x(10, 13);
    // Only this animation turns type 13 into a step up. With another animation, set further down,
    // the same wall pushes back by 2.25 like any other.
    mem.write_u32(s->model + 0x1C, 0x168003F);
    run_probe();
    EXPECT_EQ(position().y, 52.5f);
    EXPECT_EQ(casts(), 1u) << "the probe ends";
    mem.write_u32(s->model + 0x1C, 0x1680041);
    place(s->record, 100.0f, 50.0f, 200.0f);
    EXPECT_EQ(run_probe(), 0x40);
    EXPECT_EQ(position().x, 97.75f);
}

// ---- special surfaces ----------------------------------------------------------------------

struct DoorRow {
    // The name is used both for the generated test name and for failure output, so it may hold
    // only letters, digits and underscores.
    const char* name;
    uint16_t mask;
    bool down;  // the door under the feet (mask 1's down ray) rather than in front
    uint16_t progress;
    uint32_t animation;
    bool reported;
    uint16_t reported_flags;  // +0xEF2 with +0xEF0 = 0x0100 before
    uint16_t flags_after;
};
// Lets the test library print a row by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const DoorRow& r) { return os << r.name; }
class Doors : public Probes, public ::testing::WithParamInterface<DoorRow> {};

TEST_P(Doors, ReportByVariantOrLatchOrGoOn) {
    const auto row = GetParam();
    table({{row.mask, 0}});
    // This halfword decides first: at 0 a door sets the latch bit 0x8000 and reports nothing; at 1
    // it may be reported, unless a door animation is already running.
    mem.write_u16(side_record_0 + 0x02, row.progress);
    mem.write_u32(s->model + 0x1C, row.animation);
    mem.write_u16(game_state + 0xEF0, 0x0100);
    // A marker that no row expects as a reported value, so an untouched halfword can be told from
    // one written with the flags.
    mem.write_u16(game_state + 0xEF2, 0xEEEE);
    if (row.down) {
        segment(0, {0, 10, 0}, {0, 2, 0});
        floor(1.5f, 26).task = door_task;
    } else {
        segment(0, {0, 5, 0}, {12, 5, 0});
        wall_x(10, 26);
    }
    run_probe();
    // The reported word must be the door's own task. In the rows without a report it is expected
    // to be 0.
    EXPECT_EQ(mem.u32(game_state + 0x1A8), row.reported ? door_task : 0u);
    EXPECT_EQ(mem.u16(game_state + 0xEF2), row.reported ? row.reported_flags : 0xEEEEu);
    EXPECT_EQ(flags(), row.flags_after);
}

// Through mask 1 the reported flags gain 0x0200, so 0x0100 becomes 0x0300; through masks 2 and 4
// they are passed on as they were. Latching turns 0x0100 into 0x8100.
INSTANTIATE_TEST_SUITE_P(
    Variants, Doors,
    ::testing::Values(DoorRow{"A_wall_ray_of_mask_1", 0x1, false, 1, 0x1680001, true, 0x0300, 0x0100},
                      DoorRow{"B_under_the_feet", 0x1, true, 1, 0x1680001, true, 0x0300, 0x0101},
                      DoorRow{"C_generic_wall", 0x4, false, 1, 0x1680001, true, 0x0100, 0x0100},
                      DoorRow{"stage_of_mask_2", 0x2, false, 1, 0x1680001, true, 0x0100, 0x0100},
                      DoorRow{"progress_zero_latches", 0x1, true, 0, 0x1680001, false, 0, 0x8100},
                      DoorRow{"progress_zero_latches_in_front", 0x4, false, 0, 0x1680001, false, 0, 0x8100},
                      DoorRow{"door_animation_12_goes_on", 0x1, true, 1, 0x1680012, false, 0, 0x0100},
                      DoorRow{"door_animation_13_goes_on", 0x4, false, 1, 0x1680013, false, 0, 0x0100},
                      DoorRow{"door_animation_14_goes_on", 0x1, false, 1, 0x1680014, false, 0, 0x0100}),
    [](const ::testing::TestParamInfo<DoorRow>& row) { return std::string(row.param.name); });

TEST_F(Probes, ALatchedDoorIsIgnoredByLaterHits) {
    table({{0x4, 0}});
    segment(0, {0, 5, 0}, {12, 5, 0});
    wall_x(10, 26);
    mem.write_u16(side_record_0 + 0x02, 1);
    // The latch bit alone must suppress the report, since the progress value of 1 would otherwise
    // allow it.
    mem.write_u16(game_state + 0xEF0, 0x8000);
    EXPECT_EQ(run_probe(), 0x4) << "pushed like a wall";
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0u);
}

TEST_F(Probes, ATouchSurfaceReportsOnlyWithoutARunningAction) {
    table({{0x1, 0}});
    segment(0, {0, 10, 0}, {0, 2, 0});
    floor(1.5f, 19).task = surface_task;
    mem.write_f32(s->task + 0x40, 3.0f);
    mem.write_f32(s->task + 0x48, 4.0f);
    // The value 2 at +0x18E stands for an action in progress. The touch must then leave the result
    // and the task's speeds alone; the second run with 0 reports it and stops the movement at
    // +0x40 and +0x48.
    mem.write_u16(game_state + 0x18E, 2);
    run_probe();
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 0u);
    EXPECT_EQ(mem.f32(s->task + 0x40), 3.0f);
    mem.write_u16(game_state + 0x18E, 0);
    run_probe();
    EXPECT_EQ(mem.u16(game_state + 0x1A4), 1u);
    EXPECT_EQ(mem.u32(game_state + 0x1A8), surface_task);
    EXPECT_EQ(mem.f32(s->task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(s->task + 0x48), 0.0f);
}

// The columns after action_state are what the probe must leave behind: the contact code, the task
// stored with it, and the result halfword.
struct CodeRow {
    uint8_t type;
    uint8_t code_before;
    uint16_t action_state;  // game_state+0x18E
    uint8_t code_after;
    uint32_t contact_after;
    uint16_t result_after;  // +0x1A4
};
class ContactCodes : public Probes, public ::testing::WithParamInterface<CodeRow> {};

TEST_P(ContactCodes, TheMaskTwoProbeSetsItsCodeOnlyWhileNoneIsSet) {
    const auto row = GetParam();
    table({{0x2, 0}});
    segment(0, {0, 5, 0}, {0, 5, 6});
    wall_z(4, row.type, -5, 5).task = surface_task;
    mem.write_u8(game_state + 0xEF5, row.code_before);
    mem.write_u16(game_state + 0x18E, row.action_state);
    run_probe();
    // The type is recorded in each row, also when a code set earlier keeps the probe from writing
    // a new one.
    EXPECT_EQ(mem.u8(game_state + 0xEF7), row.type);
    EXPECT_EQ(mem.u8(game_state + 0xEF5), row.code_after);
    EXPECT_EQ(mem.u32(game_state + 0xEF8), row.contact_after);
    EXPECT_EQ(mem.u16(game_state + 0x1A4), row.result_after);
}

// Types 27 and 10 set 10 and 11 and keep their hands off a code already there. Types 6 and 7 set
// no code but a result, 1 or 2, and only while the action state is 0.
INSTANTIATE_TEST_SUITE_P(
    Types, ContactCodes,
    ::testing::Values(CodeRow{27, 0, 0, 10, surface_task, 0}, CodeRow{27, 42, 0, 42, 0, 0},
                      CodeRow{10, 0, 0, 11, surface_task, 0}, CodeRow{10, 13, 0, 13, 0, 0},
                      CodeRow{6, 0, 0, 0, 0, 1}, CodeRow{6, 0, 2, 0, 0, 0}, CodeRow{7, 0, 0, 0, 0, 2},
                      CodeRow{7, 0, 2, 0, 0, 0},
                      CodeRow{23, 0, 0, 13, surface_task, 0},   // both side casts hit type 23
                      CodeRow{28, 42, 0, 13, 0, 0},             // 13 always; the task only from 0
                      CodeRow{21, 0, 0, 0, 0, 0}, CodeRow{5, 0, 0, 0, 0, 0}));

TEST_F(Probes, TheSideCastsRunFromBothSidesOfTheSegmentAlongTheYaw) {
    table({{0x2, 0}});
    segment(0, {0, 5, 0}, {0, 5, 6});
    wall_z(4, 23, -5, 5);
    // With the player's yaw at 0, ahead is +z and the sides are +x and -x, so the offsets can be
    // read straight from the call arguments.
    place(s->player_record, 0, 0, 0, 0);
    run_probe();
    ASSERT_EQ(casts(), 3u);
    // Call 0 is the probe's own ray; the two side rays follow it, first the one at yaw + 2048.
    // They start 3.0 to each side, since sin is 1 at 2048 and -1 at 6144.
    const auto& right = geo().calls()[1];
    const auto& left = geo().calls()[2];
    EXPECT_EQ(right.f12, 3.0f) << "yaw + 2048";
    EXPECT_EQ(left.f12, -3.0f) << "yaw + 6144";
    EXPECT_EQ(right.stack[1], std::bit_cast<uint32_t>(6.0f)) << "6.0 ahead along the yaw";
}

class NarrowPassage : public Probes, public ::testing::WithParamInterface<bool> {};

// Types 11 and 12 check the sides only once the ground probe, earlier in the table, found ground.
TEST_P(NarrowPassage, NeedsTheGroundProbeEarlierInTheTable) {
    // The same two probes are used in both orders, so the outcome depends on nothing but their
    // order in the table.
    const bool ground_first = GetParam();
    if (ground_first) table({{0x1, 1}, {0x2, 0}});
    else table({{0x2, 0}, {0x1, 1}});
    segment(0, {0, 5, 0}, {0, 5, 6});
    segment(1, {30, 10, 0}, {30, 2, 0});
    wall_z(4, 12, -5, 5).task = surface_task;
    geo().add({1, 1.5f, {25, 0, -5}, {35, 0, 5}, {0, 1, 0}, 3, 0});
    run_probe();
    EXPECT_EQ(mem.u8(game_state + 0xEF5), ground_first ? 45u : 0u);
    // The ground probe casts two rays and the wall probe one, which makes three. The side check
    // adds two more and sets code 45.
    EXPECT_EQ(casts(), ground_first ? 5u : 3u);
}

INSTANTIATE_TEST_SUITE_P(Order, NarrowPassage, ::testing::Bool());

// ---- contact flags -----------------------------------------------------------------------------

TEST_F(Probes, ContactFlagsNeedTaskFlag0x100) {
    // Only the push-out switch is set. An old ground flag must survive, which shows that the call
    // leaves before it renews the flags.
    mem.write_u32(s->task + 0x2C, 0x200);
    mem.write_u32(s->task + 0x30, 0x4);
    table({{0x4, 0}});
    call(contact_flags, {s->task});
    EXPECT_EQ(mem.u32(s->task + 0x30), 0x4u);
    EXPECT_EQ(casts(), 0u);
}

TEST_F(Probes, WasOnGroundAndLanding) {
    table({{0x1, 0}});
    segment(0, {0, 10, 0}, {0, 2, 0});
    floor(1.5f, 3);
    // Bit 0x4 is on the ground, 0x8 is at a wall, and 0x100 is an unrelated bit that must be kept.
    // The call moves ground into 0x2, meaning was on the ground, and sets the contact bits anew.
    mem.write_u32(s->task + 0x30, 0x4 | 0x8 | 0x100);
    mem.write_f32(s->task + 0x44, -3.0f);
    call(contact_flags, {s->task});
    EXPECT_EQ(mem.u32(s->task + 0x30), 0x106u) << "was on the ground, on the ground again";
    // Landing stops the fall by clearing the speed at +0x44; the probe's answer is kept in the
    // task at +0x58.
    EXPECT_EQ(mem.f32(s->task + 0x44), 0.0f);
    EXPECT_EQ(mem.u32(s->task + 0x58), 0x1u);

    geo().clear();
    mem.write_f32(s->task + 0x44, -3.0f);
    call(contact_flags, {s->task});
    EXPECT_EQ(mem.u32(s->task + 0x30), 0x102u) << "in the air: only 'was'";
    // The second call in the air also loses the 0x2, because it is taken from the 0x4 of the call
    // just before.
    call(contact_flags, {s->task});
    EXPECT_EQ(mem.u32(s->task + 0x30), 0x100u);
    EXPECT_EQ(mem.f32(s->task + 0x44), -3.0f);
}

TEST_F(Probes, LandingOnADoorOrLatchSurfaceKeepsTheVerticalSpeed) {
    for (uint8_t type : {22, 26}) {
        geo().clear();
        // The ordinary floor is probed first and would count as a landing. The door or latch
        // surface under the feet must still prevent it, although its probe comes later in the
        // table.
        table({{0x40, 0}, {0x1, 1}});
        segment(0, {30, 10, 0}, {30, 2, 0});
        segment(1, {0, 10, 0}, {0, 2, 0});
        geo().add({1, 1.5f, {25, 0, -5}, {35, 0, 5}, {0, 1, 0}, 3, 0});
        geo().add({1, 1.5f, {-5, 0, -5}, {5, 0, 5}, {0, 1, 0}, type, 0});
        mem.write_f32(s->task + 0x44, -3.0f);
        mem.write_u32(s->task + 0x30, 0);
        call(contact_flags, {s->task});
        EXPECT_EQ(mem.f32(s->task + 0x44), -3.0f) << int(type);
        EXPECT_EQ(mem.u32(s->task + 0x30) & 0x4, 0u);
    }
}

// Here contact is the expected flag word, 0x4 for ground and 0x8 for wall, and stopped tells
// whether the vertical speed is cleared.
struct SteepRow {
    G normal;
    uint32_t contact;
    bool stopped;
};
class Steepness : public Probes, public ::testing::WithParamInterface<SteepRow> {};

TEST_P(Steepness, TheWallNormalAgainstTheFloorThreshold) {
    const auto row = GetParam();
    s14.f64(0x23D38, 0.5);  // a synthetic threshold
    table({{0x4, 0}});
    segment(0, {0, 5, 0}, {12, 5, 0});
    wall_x(10, 2, {0, 0, 0}, row.normal);
    mem.write_f32(s->task + 0x44, -3.0f);
    call(contact_flags, {s->task});
    EXPECT_EQ(mem.u32(s->task + 0x30), row.contact);
    EXPECT_EQ(mem.f32(s->task + 0x44), row.stopped ? 0.0f : -3.0f);
}

// With the threshold at 0.5, normals with y of 0.8 or 0.6 count as ground and those with 0.4 or 0
// as a wall. Only ground clears the speed.
INSTANTIATE_TEST_SUITE_P(Normals, Steepness,
                         ::testing::Values(SteepRow{{-1, 0, 0}, 0x8, false}, SteepRow{{-0.6f, 0.8f, 0}, 0x4, true},
                                           SteepRow{{-0.8f, 0.6f, 0}, 0x4, true},
                                           SteepRow{{-0.8f, 0.4f, 0}, 0x8, false},
                                           SteepRow{{0, 0, 0}, 0x0, false}));  // no normal: the marker 5.0

TEST_F(Probes, TheClippedRayEndsAtTheHit) {
    testbench::Mesh m = collidable_mesh();
    // This test uses a real mesh and not the rectangles, because the clip entry is checked against
    // the game's own cast record.
    quad(m, 3, {-16, 2, -16}, {-16, 2, 16}, {16, 2, 16}, {16, 2, -16});  // a floor at y = 2
    m.end();
    // Guest addresses of the segment's end point. They are input and output at once: the entry
    // reads the end from them and overwrites it with the hit.
    const uint32_t x1 = 0x80600000, y1 = 0x80600004, z1 = 0x80600008;
    mem.write_f32(x1, 1.0f);
    mem.write_f32(y1, -20.0f);
    mem.write_f32(z1, 3.0f);
    EXPECT_NE(call(clip, {testbench::F32{1.0f}, testbench::F32{40.0f}, std::bit_cast<uint32_t>(3.0f), x1, y1, z1}).v0, 0u);
    // Compared word for word with the hit point in the cast record, so a copy is expected and not
    // a value computed again.
    EXPECT_EQ(mem.u32(x1), mem.u32(game_state + 0x374));
    EXPECT_EQ(mem.u32(y1), mem.u32(game_state + 0x378));
    EXPECT_EQ(mem.u32(z1), mem.u32(game_state + 0x37C));
    mem.write_f32(y1, 20.0f);  // the segment ends above the floor: a miss leaves the end point
    EXPECT_EQ(call(clip, {testbench::F32{1.0f}, testbench::F32{40.0f}, std::bit_cast<uint32_t>(3.0f), x1, y1, z1}).v0, 0u);
    EXPECT_EQ(mem.f32(y1), 20.0f);
}

// The geometric stand-in and the game's own cast agree on one triangle.
TEST_F(Probes, TheGeometricStandInAgreesWithTheGamesCastOnATriangle) {
    testbench::Mesh m = collidable_mesh();
    // The corner is at the origin with legs of 16, so the ray at x = z = 4 falls inside the
    // triangle and also inside the square used for the geometric cast below.
    m.face(0x40 | 7, {0, 0, 0}, {0, 0, 16}, {16, 0, 0});  // type 7, marking 1, facing +y
    m.end();
    const float from[3] = {4.0f, 10.0f, 4.0f}, to[3] = {4.0f, -10.0f, 4.0f};
    const auto game = real_cast(0x8010843C, from, to);
    ASSERT_TRUE(game.hit);
    // The record must be saved here, because the geometric cast fills the same block next. It
    // covers 0x35A up to 0x390, which is 0x36 bytes.
    const std::vector<uint8_t> game_record = mem.bytes(game_state + 0x35A, 0x36);
    // The normal is given with length 256 and the marking as 1, so that this rectangle fills the
    // record with the same values as the mesh triangle.
    geo().add({1, 0.0f, {0, 0, 0}, {16, 0, 16}, {0, 256, 0}, 7, 0x80360100, 1});
    testbench::call_guest(rdram(), &ctx, 0x801C5A1C,
                          {testbench::F32{from[0]}, testbench::F32{from[1]}, std::bit_cast<uint32_t>(from[2]),
                           std::bit_cast<uint32_t>(to[0]), std::bit_cast<uint32_t>(to[1]), std::bit_cast<uint32_t>(to[2])});
    EXPECT_EQ(mem.u8(game_state + 0x35A), game_record[0]) << "type";
    EXPECT_EQ(mem.u8(game_state + 0x35B), game_record[1]) << "marking";
    // Rebuilds a big-endian word from the saved bytes. The index is relative to 0x35A, so the word
    // at 0x35C begins at byte 2.
    const auto game_word = [&](uint32_t at) {
        const uint32_t i = at - 0x35A;
        return uint32_t{game_record[i]} << 24 | uint32_t{game_record[i + 1]} << 16 | uint32_t{game_record[i + 2]} << 8 |
               game_record[i + 3];
    };
    // Compares the remaining 13 words bit for bit, so even a differently signed zero in one of the
    // floats would show up.
    for (uint32_t at = 0x35C; at < 0x390; at += 4)
        EXPECT_EQ(mem.u32(game_state + at), game_word(at)) << std::hex << "+0x" << at;
}

}  // namespace
}  // namespace field_test
