// The casts over the collidable tasks: the surface predicates and the
// wrappers that choose them, the nearest cast with its slide response, the
// sweep of moved objects over a point, and the first-hit cast under its
// side modes.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "collision_fixture.h"

namespace collision_test {
namespace {

// ---- predicates and wrappers ------------------------------------------------------------

TEST_F(CollisionTest, EachSkipListPredicateReadsItsOwnListAndIgnoresTheClassBits) {
    // Each list has one entry of its own and one shared entry, then the end mark 0xFF. A predicate
    // that read a neighbour's list would give the wrong answer for the first kind.
    for (uint32_t n = 1; n <= 6; ++n) mem.write_bytes(skip_list[n], {static_cast<uint8_t>(0x10 + n), 0x2A, 0xFF});
    for (uint32_t n = 1; n <= 6; ++n) {
        for (uint32_t m = 1; m <= 6; ++m) {
            for (uint32_t class_bits : {0x00u, 0x40u, 0x80u, 0xC0u}) {
                // The low six bits hold the surface type and the top two its class. The predicates
                // compare the type alone, so all four classes must give the same answer.
                const uint32_t attribute = (0x10 + m) | class_bits;
                // A predicate returns 0 for a face to skip and 1 for a face to test.
                EXPECT_EQ(call(skip_predicate[n], {attribute}, {}).v0_u32(), m == n ? 0u : 1u)
                    << "list " << n << " attribute " << std::hex << attribute;
            }
        }
        EXPECT_EQ(call(skip_predicate[n], {0xEAu}, {}).v0_u32(), 0u);    // the second entry, class 3
        EXPECT_EQ(call(skip_predicate[n], {0x12Au}, {}).v0_u32(), 0u);   // only the low byte is the attribute
        // The end mark 0xFF has the same low six bits as type 0x3F. The type is still accepted, so
        // the mark must end the search and never count as an entry.
        EXPECT_EQ(call(skip_predicate[n], {0x3Fu}, {}).v0_u32(), 1u);
    }
}

TEST_F(CollisionTest, AListStartingWithItsEndAcceptsEveryFace) {
    for (uint32_t n = 1; n <= 6; ++n) {
        mem.write_bytes(skip_list[n], {0xFF, 0x05, 0x00, 0xFF});  // what follows the end is not read
        // Type 5 stands behind the end mark, so it would be refused if the search read on.
        for (uint32_t attribute : {0x00u, 0x05u, 0x3Fu, 0xFFu}) EXPECT_EQ(call(skip_predicate[n], {attribute}, {}).v0_u32(), 1u);
    }
    for (uint32_t attribute : {0x00u, 0x05u, 0xFFu}) EXPECT_EQ(call(surface_filter_accept_all, {attribute}, {}).v0_u32(), 1u);
}

TEST_F(CollisionTest, EachWrapperStoresItsPredicateAndLeavesItThere) {
    const struct {
        uint32_t wrapper, predicate;
    } rows[] = {{raycast_nearest_any_surface, surface_filter_accept_all},
                {nearest_skip[1], skip_predicate[1]},
                {nearest_skip[2], skip_predicate[2]},
                {nearest_skip[3], skip_predicate[3]},
                {nearest_skip[4], skip_predicate[4]},
                {nearest_skip[6], skip_predicate[6]}};
    // Nothing has been placed in the scene, so each cast misses. The predicate is stored all the
    // same and is not put back afterwards.
    for (const auto& row : rows) {
        EXPECT_EQ(nearest(row.wrapper, {4, 8, 4}, {4, -8, 4}, {{result_block, result_block_length}, {surface_filter, 4}}).v0,
                  0u);
        EXPECT_EQ(mem.u32(surface_filter), row.predicate) << std::hex << row.wrapper;
    }
    // List 5 belongs to the any-hit wrapper, which takes a side mode first and all coordinates as
    // raw words. The result block is not among the writable ranges, since this cast only answers
    // yes or no.
    call(raycast_any_hit_skip_surfaces_5, {1u, bits(4), bits(8), bits(4), bits(4), bits(-8), bits(4)}, {{surface_filter, 4}});
    EXPECT_EQ(mem.u32(surface_filter), skip_predicate[5]);
    call(raycast_nearest_alt_any_surface, {testbench::F32{4}, testbench::F32{8}, bits(4)},
         {{result_block, result_block_length}, {surface_filter, 4}});
    EXPECT_EQ(mem.u32(surface_filter), surface_filter_accept_all);
}

TEST_F(CollisionTest, TheNearestCastFiltersWithWhateverPredicateTheLastWrapperStored) {
    // Type 7 is put on the list that only the any-hit wrapper selects, so any later refusal of the
    // floor can be traced to the predicate this wrapper left behind.
    mem.write_bytes(skip_list[5], {0x07, 0xFF});
    scene({collidable(0, floor_mesh(0, 0x47))});  // type 7, class 1
    EXPECT_EQ(call(raycast_any_hit_skip_surfaces_5, {1u, bits(4), bits(8), bits(4), bits(4), bits(-8), bits(4)},
                   {{surface_filter, 4}})
                  .v0,
              0u);
    // The bare cast stores no predicate of its own, so it skips the floor here. A caller that
    // needs a certain filter has to go through a wrapper.
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 0u);  // still list 5
    EXPECT_EQ(nearest(raycast_nearest_any_surface, {4, 8, 4}, {4, -8, 4},
                      {{result_block, result_block_length}, {surface_filter, 4}})
                  .v0,
              1u);
    // The same bare call now hits, because the wrapper before it left the predicate that accepts
    // everything.
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 1u);
}

TEST_F(CollisionTest, ThePredicateIsReachedThroughItsStoredAddress) {
    // The fake sits at the predicate's guest address. It gets the call only if the cast looks up
    // the address stored in the filter word, so a direct call to the predicate would fail this
    // test.
    testbench::RecordingFake stand_in(surface_filter_accept_all);
    stand_in.script_returns({}, 1);
    scene({collidable(0, floor_mesh(0, 0x47))});
    EXPECT_EQ(nearest(raycast_nearest_any_surface, {4, 8, 4}, {4, -8, 4},
                      {{result_block, result_block_length}, {surface_filter, 4}})
                  .v0,
              1u);
    ASSERT_EQ(stand_in.calls().size(), 1u);  // the slide check's segment stays above the face's box
    // The predicate receives the whole attribute byte, class bits included, and has to mask them
    // itself.
    EXPECT_EQ(stand_in.calls()[0].a0, 0x47u);
}

// ---- the nearest cast ---------------------------------------------------------------------

// T0: the floor at the origin; T1: the floor turned a quarter about y at
// (100, 0, 0) (world x 100..116, z -16..0); T2: the floor raised to y = 4.
class NearestScene : public CollisionTest {
protected:
    // The three attributes differ in type and class, so the result shows which face was hit: 0x47
    // is type 7 of class 1, 0x8B is type 0x0B of class 2 and 0x0C is type 0x0C of class 0.
    void SetUp() override {
        CollisionTest::SetUp();
        t0 = collidable(0, floor_mesh(0, 0x47));
        t1 = collidable(1, floor_mesh(1, 0x8B), {100, 0, 0}, 0, 2048, 0);
        t2 = collidable(2, floor_mesh(2, 0x0C), {0, 4, 0}, 0, 0, 0, true);
    }
    uint32_t t0 = 0, t1 = 0, t2 = 0;
};

TEST_F(NearestScene, TheNearerHitWinsWhateverTheChainOrder) {
    // The winner is the last child in one order and the first in the other, so neither the first
    // hit nor the last hit found could pass both rounds.
    for (const auto& order : {std::vector<uint32_t>{t0, t1, t2}, std::vector<uint32_t>{t2, t1, t0}}) {
        scene(order);
        EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 1u);
        EXPECT_EQ(mem.u32(hit_task), t2);
        // The plane lies at y = 4, and the hit point is set back from it by a quarter unit along
        // the segment toward its start.
        expect_f3(f3(hit_point), {4, 4.25f, 4}, "hit point");
        EXPECT_EQ(mem.u8(surface_type), 0x0C);
        EXPECT_EQ(mem.u8(surface_class), 0);
    }
}

TEST_F(NearestScene, ARotatedTaskIsCastInItsOwnFrame) {
    scene({t0, t1, t2});
    // Unrotated, the floor triangle would lie at z 0..16 and this segment would miss it.
    EXPECT_EQ(nearest(raycast_nearest, {104, 8, -4}, {104, -8, -4}).v0, 1u);
    // The values are the hit point, slide point, slide delta, normal, type, class and task, in
    // world coordinates. The delta runs from the segment's end to the slide point: 0.25 - (-8) =
    // 8.25.
    expect_result({{104, 0.25f, -4}, {104, 0.25f, -4}, {0, 8.25f, 0}, {0, 256, 0}, 0x0B, 2, t1});
    // A segment over the unrotated place of that triangle misses it.
    EXPECT_EQ(nearest(raycast_nearest, {104, 8, 4}, {104, -8, 4}).v0, 0u);
}

TEST_F(NearestScene, AtEqualDistancesTheEarlierTaskWins) {
    // A second floor in exactly the same place, so both hits have the same distance. A later hit
    // replaces an earlier one only when it is strictly nearer.
    const uint32_t twin = collidable(3, floor_mesh(3, 0x01));
    scene({t0, twin});
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 1u);
    EXPECT_EQ(mem.u32(hit_task), t0);
    scene({twin, t0});
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 1u);
    EXPECT_EQ(mem.u32(hit_task), twin);
}

TEST_F(NearestScene, TheSmallKindRecordHoldsTheTransformWhenTheObjectHasBoth) {
    const uint32_t both = collidable(3, floor_mesh(3, 0x01), {0, 4, 0});  // small record: raised to y = 4
    const uint32_t large = 0x80338000;
    // Were this record used, the floor would be at y = -4 and the hit point at -3.75 instead of
    // 4.25.
    mem.write_f32(large + 8, -4.0f);  // the large record would put it at y = -4
    mem.write_u32(mem.u32(both + 0x24) + 0x2C, large);
    scene({both});
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 1u);
    expect_f3(f3(hit_point), {4, 4.25f, 4}, "hit point");
}

// One way to make a child unfit for the cast: the field of the task to overwrite and the value
// that breaks just that condition.
struct Eligibility {
    const char* name;
    uint32_t offset, value;
};

class NotCollidable : public NearestScene, public ::testing::WithParamInterface<Eligibility> {};

TEST_P(NotCollidable, AChildMissingAnyOfTheThreeIsNeverTested) {
    // t2 would give the nearer hit, and it comes first in the chain, so a result of t0 proves that
    // t2 was passed over.
    mem.write_u32(t2 + GetParam().offset, GetParam().value);
    scene({t2, t0});
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 1u);
    EXPECT_EQ(mem.u32(hit_task), t0);
    EXPECT_EQ(predicate->calls().size(), 1u);  // t0's face; the other child was never tested
}

INSTANTIATE_TEST_SUITE_P(Children, NotCollidable,
                         ::testing::Values(Eligibility{"NoFirstObject", 0x24, 0}, Eligibility{"NoCollisionData", 0x74, 0},
                                           Eligibility{"FlagClear", 0x2C, 0xFFFFF7FF}),
                         [](const ::testing::TestParamInfo<Eligibility>& param_info) {
                             return std::string(param_info.param.name);
                         });

TEST_F(NearestScene, AClearSlideEndsOnTheFacesPlaneBeyondTheEnd) {
    scene({t0});
    EXPECT_EQ(nearest(raycast_nearest, {2, 3, 2}, {10, -1, 2}).v0, 1u);
    // The segment falls from y = 3 to y = -1 and meets the floor after three quarters of its way,
    // at (8, 0, 2). Its length is the root of 80, so a quarter unit back is d / (4 * length),
    // which moves x down by about 0.22 and y up by about 0.11.
    const float four_l = 4.0f * std::sqrt(80.0f);  // a quarter unit back along d = (8, -4, 0)
    // The slide point is the segment's end brought onto the plane and lifted a quarter unit: (10,
    // -1, 2) becomes (10, 0.25, 2), hence the delta of 1.25.
    expect_result({{8.0f - 8.0f / four_l, 0.0f + 4.0f / four_l, 2.0f}, {10, 0.25f, 2}, {0, 1.25f, 0}, {0, 256, 0}, 0x07, 1, t0});
}

TEST_F(NearestScene, ABlockedSlideStopsAtTheHitPointAndKeepsTheFirstFace) {
    // A wall at x = 9 facing -x, in a task of its own: the segment meets it
    // only past the floor, the slide toward (10, 0.25, 2) runs into it.
    Mesh m = mesh(4);
    // The original segment reaches x = 9 at y = -0.5, after it has crossed the floor at x = 8. The
    // floor is therefore the nearest hit, and the wall matters only for the slide.
    m.face(0x0B, {9, -8, -8}, {9, -8, 24}, {9, 8, -8});
    m.end();
    const uint32_t wall = collidable(4, m.address());
    scene({t0, wall});
    EXPECT_EQ(nearest(raycast_nearest, {2, 3, 2}, {10, -1, 2}).v0, 1u);
    // A blocked slide does not go as far as the wall: the slide point falls back to the hit point
    // on the floor.
    EXPECT_EQ(f3(slide_point).x, f3(hit_point).x);
    EXPECT_EQ(f3(slide_point).y, f3(hit_point).y);
    EXPECT_EQ(f3(slide_point).z, f3(hit_point).z);
    const float four_l = 4.0f * std::sqrt(80.0f);
    expect_f3(f3(hit_point), {8.0f - 8.0f / four_l, 0.0f + 4.0f / four_l, 2.0f}, "hit point");
    // The delta still counts from the segment's end at (10, -1, 2), so it now also pulls back
    // along x.
    expect_f3(f3(slide_delta), {f3(hit_point).x - 10.0f, f3(hit_point).y + 1.0f, 0.0f}, "slide delta");
    expect_f3(f3(hit_normal), {0, 256, 0}, "normal");
    // The wall has type 0x0B. Type 7 shows that the second cast for the slide does not replace the
    // face reported first.
    EXPECT_EQ(mem.u8(surface_type), 0x07);
    EXPECT_EQ(mem.u32(hit_task), t0);
}

TEST_F(NearestScene, AnEndOnThePlaneHitsAndSlidesAQuarterUnitOut) {
    scene({t0});
    // The end lies exactly on the plane, which counts as a hit. Setting the point a quarter unit
    // back keeps a caller from standing in the surface.
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, 0, 4}).v0, 1u);
    expect_f3(f3(hit_point), {4, 0.25f, 4}, "hit point");
    expect_f3(f3(slide_point), {4, 0.25f, 4}, "slide point");
    expect_f3(f3(slide_delta), {0, 0.25f, 0}, "slide delta");
}

TEST_F(NearestScene, AMissClearsTheWholeBlock) {
    scene({t0, t1, t2});
    // The marks make sure that the zeros found afterwards were written by the cast and were not
    // there before.
    for (uint32_t i = 0; i < result_block_length; ++i) mem.write_u8(result_block + i, 0xAB);
    EXPECT_EQ(nearest(raycast_nearest_any_surface, {40, 8, 40}, {40, -8, 40},
                      {{result_block, result_block_length}, {surface_filter, 4}})
                  .v0,
              0u);
    EXPECT_EQ(mem.bytes(result_block, result_block_length), std::vector<uint8_t>(result_block_length, 0));
    // A parent without children has to clear the old result too, or a caller would read the type
    // of an earlier hit.
    scene({});
    mem.write_u8(surface_type, 0xAB);
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 0u);
    EXPECT_EQ(mem.u8(surface_type), 0);
    mem.write_u32(game_state + 0x50, 0);  // no parent at all
    EXPECT_EQ(nearest(raycast_nearest, {4, 8, 4}, {4, -8, 4}).v0, 0u);
}

// ---- moved objects ----------------------------------------------------------------------

class MovedObjects : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        platform = collidable(0, floor_mesh(0, 0x46));
        scene({platform});
    }
    // The transform the task kept at the previous sweep.
    void previous(uint32_t t, F3 position, int16_t rx = 0, int16_t ry = 0, int16_t rz = 0) {
        // The task keeps its last transform as three floats at +0x78 and three 16-bit angles at
        // +0x84. Together they take 0x12 bytes, the range that a sweep may rewrite.
        write_transform(t + 0x78, t + 0x84, position, rx, ry, rz);
    }
    // Sweeps a still point against the platform's motion since the last call. Tests with a second
    // object make the call themselves, because that object's kept transform must be writable as
    // well.
    testbench::CallResult sweep(F3 p) {
        return call(raycast_moved_objects, {testbench::F32{p.x}, testbench::F32{p.y}, bits(p.z)},
                    {{result_block, result_block_length}, {platform + 0x78, 0x12}});
    }
    void expect_previous(uint32_t t, F3 position, int16_t ry) {
        expect_f3(f3(t + 0x78), position, "kept position");
        EXPECT_EQ(mem.s16(t + 0x86), ry);
    }
    uint32_t platform = 0;
};

TEST_F(MovedObjects, AFaceRisingThroughThePointPushesItOut) {
    // The floor goes from y = 0 to y = 2 while the point stays at y = 1. Seen from the platform,
    // the point moves from 1 above the floor to 1 below it, and that is the segment which is cast.
    previous(platform, {0, 0, 0});
    place(platform, {0, 2, 0});
    EXPECT_EQ(sweep({4, 1, 4}).v0, 1u);
    expect_result({{4, 2.25f, 4}, {4, 2.25f, 4}, {0, 1.25f, 0}, {0, 256, 0}, 0x06, 1, platform});
    expect_previous(platform, {0, 2, 0}, 0);
    // Nothing moved since: the second call finds nothing and clears the block.
    EXPECT_EQ(sweep({4, 1, 4}).v0, 0u);
    EXPECT_EQ(mem.u32(hit_task), 0u);
    expect_f3(f3(slide_point), {0, 0, 0}, "slide point after");
}

TEST_F(MovedObjects, AnUnmovedOrFarObjectIsNotTestedButItsTransformIsKept) {
    previous(platform, {0, 0, 0});
    EXPECT_EQ(sweep({4, 1, 4}).v0, 0u);
    EXPECT_EQ(predicate->calls().size(), 0u);
    // 50 units from the kept position on x (not strictly below 50): not tested, still kept.
    previous(platform, {-46, 0, 0});
    place(platform, {0, 2, 0}, 0, 2048, 0);
    EXPECT_EQ(sweep({4, 1, 4}).v0, 0u);
    EXPECT_EQ(predicate->calls().size(), 0u);
    // The transform is kept even for an object that was not tested. Otherwise its next sweep would
    // start from an old place and cover several frames of motion at once.
    expect_previous(platform, {0, 2, 0}, 2048);
}

TEST_F(MovedObjects, ChangesThatCancelInTheSumCountAsNoMotion) {
    // Motion is detected from the sum of the signed differences of all position and angle parts,
    // and a sum of zero means unmoved. Test data for a moving object must therefore not cancel
    // out.
    previous(platform, {2, 0, 0});
    place(platform, {0, 2, 0});  // (2 - 0) + (0 - 2) = 0
    EXPECT_EQ(sweep({4, 1, 4}).v0, 0u);
    EXPECT_EQ(predicate->calls().size(), 0u);
    previous(platform, {0, 1, 0}, 0, 1, 0);
    place(platform, {0, 2, 0}, 0, 0, 0);  // -1 of height against +1 unit of turn
    EXPECT_EQ(sweep({4, 1, 4}).v0, 0u);
    EXPECT_EQ(predicate->calls().size(), 0u);
}

TEST_F(MovedObjects, AFaceMovingAwayOrFromBehindIsNoHit) {
    previous(platform, {0, 2, 0});
    place(platform, {0, 0, 0});
    EXPECT_EQ(sweep({4, 1, 4}).v0, 0u);
    // The one call shows the order of the checks: the filter is asked about the face before the
    // side of the approach rules it out.
    EXPECT_EQ(predicate->calls().size(), 1u);  // tested, and passed over from its back
    expect_previous(platform, {0, 0, 0}, 0);
}

TEST_F(MovedObjects, ATurningObjectCarriesThePointWithItsRotation) {
    // A quarter turn about z: the floor's plane y = 0 turns into x = 0 facing -x,
    // sweeping over (4, 4, 4) on its way.
    previous(platform, {0, 0, 0});
    // The position does not change, so the angle alone, 2048 units or a quarter turn, marks the
    // platform as moved.
    place(platform, {0, 0, 0}, 0, 0, 2048);
    EXPECT_EQ(sweep({4, 4, 4}).v0, 1u);
    // The turned floor faces -x, so the point at x = 4 is put a quarter unit in front of it, at x
    // = -0.25. The delta is -0.25 - 4 = -4.25.
    expect_f3(f3(slide_point), {-0.25f, 4, 4}, "slide point");
    expect_f3(f3(slide_delta), {-4.25f, 0, 0}, "slide delta");
    expect_f3(f3(hit_point), {-0.25f, 4, 4}, "hit point");
    expect_f3(f3(hit_normal), {-256, 0, 0}, "normal");
    EXPECT_EQ(mem.s16(platform + 0x88), 2048);
}

TEST_F(MovedObjects, APushIntoAnotherFaceStopsShortAndReportsThatFace) {
    // The platform also carries a wall at x = 5 facing +x over y 0..8.
    Mesh m = mesh(1);
    m.face(0x46, floor_a, floor_b, floor_c);
    // 0x93 is type 0x13 of class 2, unlike the floor's 0x46, so the result tells which of the two
    // faces was reported.
    m.face(0x93, {5, 0, 0}, {5, 8, 0}, {5, 0, 16});
    m.end();
    mem.write_u32(platform + 0x74, m.address());
    previous(platform, {0, 0, 0});
    place(platform, {4, 4, 0});
    // Local: from the carried point (8, 2, 8) to the point (4, -2, 8), through the floor at (6, 0, 8).
    EXPECT_EQ(sweep({8, 2, 8}).v0, 1u);
    // The local segment runs from (8, 2, 8) by (-4, -4, 0) and has the length root of 32. A
    // quarter unit back along it is about 0.177 on both axes, which turns the crossing (6, 0, 8)
    // into (6.177, 0.177, 8).
    const float back = 4.0f / (4.0f * std::sqrt(32.0f));
    const F3 q{(8.0f + -4.0f * 0.5f) - -back, (2.0f + -4.0f * 0.5f) - -back, 8.0f};
    // From there the slide heads for local x = 4 and meets the wall at x = 5, so the point stays
    // at the set-back crossing. Adding the platform's position (4, 4, 0) gives about (10.177,
    // 4.177, 8) in the world.
    expect_f3(f3(slide_point), {4.0f + q.x, 4.0f + q.y, 8.0f}, "slide point");
    expect_f3(f3(slide_delta), {4.0f + q.x - 8.0f, 4.0f + q.y - 2.0f, 0.0f}, "slide delta");
    expect_f3(f3(hit_point), {4.0f + q.x, 4.0f + q.y, 8.0f}, "hit point");
    // Unlike the nearest cast, the sweep reports the face that blocked the slide. The normal is
    // not of unit length: it is the cross product of the wall's edges (0, 8, 0) and (0, 0, 16),
    // which gives 128.
    expect_f3(f3(hit_normal), {128, 0, 0}, "normal of the second face");
    EXPECT_EQ(mem.u8(surface_type), 0x13);
    EXPECT_EQ(mem.u8(surface_class), 2);
}

TEST_F(MovedObjects, TheLastObjectThatSweptOverThePointIsReported) {
    const uint32_t other = collidable(1, floor_mesh(1, 0x01));
    scene({platform, other});
    previous(platform, {0, 0, 0});
    place(platform, {0, 2, 0});
    previous(other, {0, 0, 0});
    // Both floors pass over the point, one rising to y = 2 and the other to y = 3. The second
    // comes later in the chain and overwrites the result of the first, whose kept transform is
    // updated all the same.
    place(other, {0, 3, 0});
    EXPECT_EQ(call(raycast_nearest_alt_any_surface, {testbench::F32{4}, testbench::F32{1}, bits(4)},
                   {{result_block, result_block_length}, {platform + 0x78, 0x12}, {other + 0x78, 0x12}, {surface_filter, 4}})
                  .v0,
              1u);
    EXPECT_EQ(mem.u32(hit_task), other);
    expect_f3(f3(slide_point), {4, 3.25f, 4}, "slide point");
    EXPECT_EQ(mem.u32(surface_filter), surface_filter_accept_all);
}

// ---- the first-hit cast -----------------------------------------------------------------

struct ModeCase {
    // Bit 0x01 lets a face count when it is met from the front, and bit 0x10 when it is met from
    // behind. The other bits have no effect, so 0x13 acts like 0x11, 0x81 like 0x01, and 0xEE
    // accepts neither side.
    uint32_t mode;
    bool front, back;
};

class FirstHit : public CollisionTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(FirstHit, TheModeChoosesWhichSideCounts) {
    scene({collidable(0, floor_mesh(0))});
    // With no writable range given to the call, these marks must survive: the first-hit cast
    // neither fills nor clears the result block.
    for (uint32_t i = 0; i < result_block_length; ++i) mem.write_u8(result_block + i, 0xAB);
    const auto cast = [&](F3 s, F3 e) {
        return call(raycast_first_hit, {GetParam().mode, bits(s.x), bits(s.y), bits(s.z), bits(e.x), bits(e.y), bits(e.z)}, {})
            .v0_u32();
    };
    EXPECT_EQ(cast({4, 8, 4}, {4, -8, 4}), GetParam().front ? 1u : 0u);
    // The same segment run upward meets the floor from behind.
    EXPECT_EQ(cast({4, -8, 4}, {4, 8, 4}), GetParam().back ? 1u : 0u);
    EXPECT_EQ(cast({40, 8, 4}, {40, -8, 4}), 0u);
}

INSTANTIATE_TEST_SUITE_P(Modes, FirstHit,
                         ::testing::Values(ModeCase{0x00, false, false}, ModeCase{0x01, true, false},
                                           ModeCase{0x10, false, true}, ModeCase{0x11, true, true},
                                           ModeCase{0x13, true, true}, ModeCase{0xEE, false, false},
                                           ModeCase{0x81, true, false}));

TEST_F(CollisionTest, TheFirstHitCastStopsAtTheFirstTaskHit) {
    const uint32_t miss = collidable(0, floor_mesh(0), {0, -100, 0});  // below the segment
    const uint32_t near = collidable(1, floor_mesh(1), {0, 0, 0});
    // This floor lies nearer to the segment's start than the one at y = 0, but comes after it in
    // the chain. The cast stops at the first task hit, so its answer says nothing about which face
    // is nearest.
    const uint32_t far = collidable(2, floor_mesh(2), {0, 4, 0});
    scene({miss, near, far});
    EXPECT_EQ(call(raycast_first_hit, {0x11u, bits(4), bits(8), bits(4), bits(4), bits(-8), bits(4)}, {}).v0, 1u);
    EXPECT_EQ(predicate->calls().size(), 1u);  // near's face only: miss is out of its box, far is never reached
    predicate->script_returns({}, 1);
    // Through the wrapper: only the low byte of the mode is passed on.
    mem.write_bytes(skip_list[5], {0xFF});
    // 0x110 is cut to 0x10, which counts faces met from behind, and the segment comes up from
    // below, so it hits.
    EXPECT_EQ(call(raycast_any_hit_skip_surfaces_5, {0x110u, bits(4), bits(-8), bits(4), bits(4), bits(8), bits(4)},
                   {{surface_filter, 4}})
                  .v0,
              1u);
    // 0x101 is cut to 0x01, the front only, so the same upward segment passes through. If the
    // whole word were kept, the mode would still carry bit 0x100.
    EXPECT_EQ(call(raycast_any_hit_skip_surfaces_5, {0x101u, bits(4), bits(-8), bits(4), bits(4), bits(8), bits(4)},
                   {{surface_filter, 4}})
                  .v0,
              0u);
}

}  // namespace
}  // namespace collision_test
