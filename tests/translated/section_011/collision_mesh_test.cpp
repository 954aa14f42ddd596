// One segment against one object's collision data: the three face tests
// through their walkers on the floor triangle, the walkers' header skipping
// and node boxes, the hit and slide points of the best face, and the entry
// distance into a node's box.
#include <cstdint>
#include <string>
#include <vector>

#include "collision_fixture.h"

namespace collision_test {
namespace {

struct FaceCase {
    const char* name;
    F3 s, e;
    bool nearest, front, two_sided;
    float distance2;  // of the nearest test's hit
};

class FaceTests : public CollisionTest, public ::testing::WithParamInterface<FaceCase> {};

TEST_P(FaceTests, EachWalkerReportsWhatItsFaceTestSees) {
    const FaceCase& c = GetParam();
    const uint32_t data = floor_mesh(0, 0x47);
    const struct {
        uint32_t walker;
        bool expected;
    } walkers[] = {{mesh_cast_nearest, c.nearest}, {mesh_cast_any_front, c.front}, {mesh_cast_any_two_sided, c.two_sided}};
    for (const auto& wk : walkers) {
        set_work(work, data, c.s, c.e);
        mem.write_u32(work + 0x20, 0x12345678);  // the any-hit walkers leave the best-face fields alone
        const std::vector<testbench::GuestRange> allowed =
            wk.walker == mesh_cast_nearest ? std::vector<testbench::GuestRange>{{work, 0x34}}
                                           : std::vector<testbench::GuestRange>{{work, 4}};
        EXPECT_EQ(call(wk.walker, {work}, allowed).v0_u32(), wk.expected ? 1u : 0u) << std::hex << wk.walker;
        if (wk.walker == mesh_cast_nearest) {
            EXPECT_EQ(mem.f32(work + 0x20), c.nearest ? c.distance2 : 2147483648.0f);
            if (c.nearest) {
                EXPECT_EQ(mem.u8(work + 0x1C), 0x47);
                expect_f3(f3(work + 0x24), {0.0f, 256.0f, 0.0f}, "normal");
                EXPECT_EQ(mem.f32(work + 0x30), 0.0f);
            }
        } else {
            EXPECT_EQ(mem.u32(work + 0x20), 0x12345678u);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    FloorTriangle, FaceTests,
    ::testing::Values(FaceCase{"Interior", {4, 8, 4}, {4, -8, 4}, true, true, true, 64.0f},
                      FaceCase{"StartOnTheFace", {4, 0, 4}, {4, -8, 4}, true, true, true, 0.0f},
                      FaceCase{"EndOnTheFace", {4, 8, 4}, {4, 0, 4}, true, true, true, 64.0f},
                      FaceCase{"ThroughAnEdge", {0, 8, 4}, {0, -8, 4}, true, true, true, 64.0f},
                      FaceCase{"ThroughTheHypotenuse", {8, 8, 8}, {8, -8, 8}, true, true, true, 64.0f},
                      FaceCase{"ThroughAVertex", {16, 8, 0}, {16, -8, 0}, true, true, true, 64.0f},
                      FaceCase{"JustOutsideTheHypotenuse", {8.25f, 8, 8}, {8.25f, -8, 8}, false, false, false, 0},
                      FaceCase{"ShortOfThePlane", {4, 8, 4}, {4, 0.5f, 4}, false, false, false, 0},
                      FaceCase{"ParallelInThePlane", {2, 0, 2}, {6, 0, 6}, false, false, false, 0},
                      FaceCase{"FromTheBack", {4, -8, 4}, {4, 8, 4}, false, false, true, 0},
                      FaceCase{"Slanted", {2, 4, 2}, {6, -4, 6}, true, true, true, 24.0f}),
    [](const ::testing::TestParamInfo<FaceCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(CollisionTest, TheFaceTestsRunOnARunDirectly) {
    const uint32_t data = floor_mesh(0);
    for (uint32_t test : {faces_cast_nearest, faces_cast_any_front, faces_cast_any_two_sided}) {
        set_work(work, data, {4, 8, 4}, {4, -8, 4});
        mem.write_f32(work + 0x20, 2147483648.0f);
        EXPECT_EQ(call(test, {work}, {{work + 0x1C, 0x18}}).v0_u32(), 1u) << std::hex << test;
        EXPECT_EQ(mem.f32(work + 0x20), test == faces_cast_nearest ? 64.0f : 2147483648.0f);
    }
    set_work(work, data, {4, -8, 4}, {4, 8, 4});
    EXPECT_EQ(call(faces_cast_any_front, {work}, {}).v0_u32(), 0u);
    EXPECT_EQ(call(faces_cast_any_two_sided, {work}, {}).v0_u32(), 1u);
}

TEST_F(CollisionTest, TheFaceBoxAndThePredicateRejectBeforeTheGeometry) {
    const uint32_t data = floor_mesh(0, 0x2A);
    // Beside the triangle's box: the predicate is never asked.
    set_work(work, data, {20, 8, 4}, {20, -8, 4});
    EXPECT_EQ(call(mesh_cast_any_two_sided, {work}, {{work, 4}}).v0_u32(), 0u);
    EXPECT_EQ(predicate->calls().size(), 0u);
    // Inside the box, a predicate that says no: no hit, asked with the attribute byte.
    predicate->script_returns({0, 0, 0}, 1);
    for (uint32_t walker : {mesh_cast_nearest, mesh_cast_any_front, mesh_cast_any_two_sided}) {
        set_work(work, data, {4, 8, 4}, {4, -8, 4});
        EXPECT_EQ(call(walker, {work}, {{work, 0x34}}).v0_u32(), 0u) << std::hex << walker;
    }
    ASSERT_EQ(predicate->calls().size(), 3u);
    for (const auto& c : predicate->calls()) EXPECT_EQ(c.a0, 0x2Au);
}

TEST_F(CollisionTest, EqualDistancesKeepTheEarlierFaceAndNearerFacesWin) {
    Mesh m = mesh(0);
    m.face(0x01, {0, 4, 0}, {0, 4, 16}, {16, 4, 0});  // y = 4: the nearer
    m.face(0x02, floor_a, floor_b, floor_c);
    m.face(0x03, {0, 4, 0}, {0, 4, 16}, {16, 4, 0});  // the same distance as the first
    m.end();
    set_work(work, m.address(), {4, 8, 4}, {4, -8, 4});
    EXPECT_EQ(call(mesh_cast_nearest, {work}, {{work, 0x34}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(work + 0x1C), 0x01);
    EXPECT_EQ(mem.f32(work + 0x20), 16.0f);
    EXPECT_EQ(mem.f32(work + 0x30), -1024.0f);  // D = -n.A
}

TEST_F(CollisionTest, NoHitIsRecordedBeyondTheSquareRootOfTwoToThe31) {
    Mesh m = mesh(0);
    m.face(0x01, {0, -30000, 0}, {0, -30000, 16}, {16, -30000, 0});
    m.end();
    // 50000 units away: 50000^2 > 2^31, so the start value keeps it out.
    set_work(work, m.address(), {4, 20000, 4}, {4, -30010, 4});
    EXPECT_EQ(call(mesh_cast_nearest, {work}, {{work, 0x34}}).v0_u32(), 0u);
    EXPECT_EQ(mem.u32(work + 0x20), 0x4F000000u);
    EXPECT_EQ(call(mesh_cast_any_front, {work}, {{work, 4}}).v0_u32(), 1u);  // the any-hit test has no limit
}

TEST_F(CollisionTest, TheNearestWalkerSkipsEveryHeaderTheAnyHitWalkersOnlyTheFirst) {
    Mesh m = mesh(0);
    m.header();
    const uint32_t second = m.face(0xFD, floor_a, floor_b, floor_c);  // a header record with face-like contents
    m.face(0x09, floor_a, floor_b, floor_c);
    m.end();
    set_work(work, m.address(), {4, 8, 4}, {4, -8, 4});
    EXPECT_EQ(call(mesh_cast_nearest, {work}, {{work, 0x34}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(work), second + 20);
    ASSERT_EQ(predicate->calls().size(), 1u);
    EXPECT_EQ(predicate->calls()[0].a0, 0x09u);
    for (uint32_t walker : {mesh_cast_any_front, mesh_cast_any_two_sided}) {
        set_work(work, m.address(), {4, 8, 4}, {4, -8, 4});
        EXPECT_EQ(call(walker, {work}, {{work, 4}}).v0_u32(), 1u);
        EXPECT_EQ(mem.u32(work), second) << std::hex << walker;
        EXPECT_EQ(predicate->calls().back().a0, 0xFDu);  // the second header is tested as a face
    }
}

// Node list: node 0 boxes run 1 (the floor triangle), node 1 boxes run 2 (a
// triangle at x 100..116); each run is ended by its own end record.
class NodeWalk : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        Mesh m = mesh(0);
        data = m.header();
        first_node = m.node(0xFE, 3, {0, -1, 0}, {16, 1, 16});
        m.node(0x00, 5, {100, -1, 0}, {116, 1, 16});
        m.end();
        m.face(0x11, floor_a, floor_b, floor_c);
        m.end();
        m.face(0x12, {100, 0, 0}, {100, 0, 16}, {116, 0, 0});
        m.end();
    }
    uint32_t data = 0, first_node = 0;
};

TEST_F(NodeWalk, OnlyRunsWhoseBoxMeetsTheSegmentBoxAreTested) {
    set_work(work, data, {104, 8, 4}, {104, -8, 4});
    EXPECT_EQ(call(mesh_cast_nearest, {work}, {{work, 0x34}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(work + 0x1C), 0x12);
    EXPECT_EQ(mem.u32(work), first_node + 5 * 20);  // left at the last run tested
    ASSERT_EQ(predicate->calls().size(), 1u);
    set_work(work, data, {4, 8, 4}, {4, -8, 4});
    EXPECT_EQ(call(mesh_cast_any_front, {work}, {{work, 4}}).v0_u32(), 1u);
    EXPECT_EQ(mem.u32(work), first_node + 3 * 20);  // stopped at the first run hit
    set_work(work, data, {50, 8, 4}, {50, -8, 4});  // between the boxes
    EXPECT_EQ(call(mesh_cast_any_two_sided, {work}, {{work, 4}}).v0_u32(), 0u);
    EXPECT_EQ(predicate->calls().size(), 2u);
}

TEST_F(CollisionTest, ANodeBoxThatMissesTheSegmentHidesItsRunWhateverTheRunHolds) {
    for (const P3 lo : {P3{200, -1, 0}, P3{0, 9, 0}, P3{0, -1, 5}}) {  // beyond on x, above on y, beyond on z
        Mesh m = mesh(0);
        const uint32_t n = m.node(0xFE, 2, lo, {216, 16, 16});
        m.end();
        m.face(0x01, floor_a, floor_b, floor_c);
        m.end();
        for (uint32_t walker : {mesh_cast_nearest, mesh_cast_any_front, mesh_cast_any_two_sided}) {
            set_work(work, n, {4, 8, 4}, {4, -8, 4});
            EXPECT_EQ(call(walker, {work}, {{work, 0x34}}).v0_u32(), 0u) << std::hex << walker;
            EXPECT_EQ(mem.u32(work), n);
        }
    }
    EXPECT_EQ(predicate->calls().size(), 0u);
}

TEST_F(NodeWalk, TheSegmentBoxWrapsToSixteenBits) {
    // x = 65640 truncates to 65640, whose low 16 bits are 104: inside node 1's box.
    // The face test itself works in floats and misses; the predicate shows the run was tested.
    set_work(work, data, {65640.0f, 8, 4}, {65640.0f, -8, 4});
    EXPECT_EQ(call(mesh_cast_nearest, {work}, {{work, 0x34}}).v0_u32(), 0u);
    EXPECT_EQ(mem.u32(work), first_node + 5 * 20);
    EXPECT_EQ(predicate->calls().size(), 0u);  // the run's face box (x 100..116) is far from 65640
    // -65432 wraps to 104 as well, a negative start to a positive box coordinate.
    Mesh m = mesh(1);
    const uint32_t data2 = m.node(0xFE, 2, {100, -1, 0}, {116, 1, 16});
    m.end();
    m.face(0x13, {-32768, 0, 0}, {-32768, 0, 16}, {32767, 0, 0});
    m.end();
    set_work(work, data2, {-65432.0f, 8, 1}, {-65432.0f, -8, 1});
    EXPECT_EQ(call(mesh_cast_any_front, {work}, {{work, 4}}).v0_u32(), 0u);
    EXPECT_EQ(mem.u32(work), data2 + 2 * 20);
}

TEST_F(CollisionTest, TheHitAndSlidePointsOfTheBestFace) {
    const uint32_t data = floor_mesh(0);
    set_work(work, data, {4, 8, 4}, {4, -8, 4});
    ASSERT_EQ(call(mesh_cast_nearest, {work}, {{work, 0x34}}).v0_u32(), 1u);
    call(cast_plane_hit_point, {work, outputs, outputs + 4, outputs + 8}, {{outputs, 12}});
    expect_f3(f3(outputs), {4.0f, 0.25f, 4.0f}, "hit point");
    mem.write_u32(outputs + 4, 0);
    call(cast_plane_slide_point, {work, outputs, outputs + 4, outputs + 8}, {{outputs, 12}});
    expect_f3(f3(outputs), {4.0f, 0.25f, 4.0f}, "slide point");
    // A slanted segment: the hit point backs off along the segment, the slide point along the normal.
    set_work(work, data, {2, 3, 2}, {6, -1, 2});  // crosses y = 0 at x = 5, length 4 sqrt(2)
    ASSERT_EQ(call(mesh_cast_nearest, {work}, {{work, 0x34}}).v0_u32(), 1u);
    call(cast_plane_hit_point, {work, outputs, outputs + 4, outputs + 8}, {{outputs, 12}});
    const float back = 4.0f / (4.0f * std::sqrt(32.0f));
    expect_f3(f3(outputs), {5.0f - back, 0.0f + back, 2.0f}, "slanted hit point");
    call(cast_plane_slide_point, {work, outputs, outputs + 4, outputs + 8}, {{outputs, 12}});
    expect_f3(f3(outputs), {6.0f, 0.25f, 2.0f}, "slanted slide point");
}

struct BoxCase {
    const char* name;
    F3 s, e;
    float result;
};

class BoxCast : public CollisionTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(BoxCast, GivesTheSquaredEntryDistance) {
    Mesh m = mesh(0);
    const uint32_t n = m.node(0xFE, 0, {0, 0, 0}, {16, 16, 16});
    set_work(work, n, GetParam().s, GetParam().e);
    EXPECT_EQ(call(segment_box_cast, {work}, {}).f0, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Node, BoxCast,
    ::testing::Values(BoxCase{"OnTheSurface", {0, 8, 8}, {-4, 8, 8}, 0.0f}, BoxCase{"Inside", {8, 8, 8}, {30, 8, 8}, 0.0f},
                      BoxCase{"StopsShort", {-10, 8, 8}, {-5, 8, 8}, -1.0f},
                      BoxCase{"EntersThroughMinX", {-4, 8, 8}, {4, 8, 8}, 16.0f},
                      BoxCase{"EntersThroughMaxY", {8, 20, 8}, {8, 12, 8}, 16.0f},
                      BoxCase{"PassesBeside", {-4, 20, 8}, {4, 20, 8}, -1.0f},
                      BoxCase{"ThroughAnEdgeDiagonally", {-2, -2, 8}, {2, 2, 8}, 8.0f}),
    [](const ::testing::TestParamInfo<BoxCase>& param_info) { return std::string(param_info.param.name); });

}  // namespace
}  // namespace collision_test
