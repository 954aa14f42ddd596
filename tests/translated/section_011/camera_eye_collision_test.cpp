// resolve_camera_eye_collision over quad scenes with the real casts: the
// pull-in along the line of sight, floor over ceiling, the raised line's
// second ceiling hit, the order of the side and back corrections, the side
// line rebuilt at the wall's distance, the 3-unit bound, the arguments that
// do not count, and the target floats left alone (memory diff on every call).
#include <cmath>

#include "clearance_fixture.h"

namespace camera_test {
namespace {

constexpr uint32_t resolve = 0x8011E480;
constexpr uint32_t back_reach = 0x8018ABE8;  // doubles x, y, z
// The caller's floats, each at its own address.
constexpr uint32_t eye_x = 0x80390000, eye_y = 0x80390010, eye_z = 0x80390008;
constexpr uint32_t target_x = 0x80390100, target_y = 0x80390108, target_z = 0x80390104;
constexpr uint32_t cos_13bit = 0x8001EB64;

using testbench::Axis;

class EyeCollision : public ClearanceTest {
protected:
    void SetUp() override {
        ClearanceTest::SetUp();
        reach(4.0, 4.0, 4.0);
    }
    void reach(double x, double y, double z) {
        mem.write_f64(back_reach, x);
        mem.write_f64(back_reach + 8, y);
        mem.write_f64(back_reach + 16, z);
    }
    F3 resolve_eye(F3 e, F3 t, uint32_t a0 = 0, uint32_t a1 = 0) {
        mem.write_f32(eye_x, e.x);
        mem.write_f32(eye_y, e.y);
        mem.write_f32(eye_z, e.z);
        mem.write_f32(target_x, t.x);
        mem.write_f32(target_y, t.y);
        mem.write_f32(target_z, t.z);
        call_saved(resolve, {a0, a1, eye_x, eye_y, eye_z, target_x, target_y, target_z},
                   {{eye_x, 4}, {eye_y, 4}, {eye_z, 4}, {result_block, result_block_length}, {surface_filter_word, 4}});
        return {mem.f32(eye_x), mem.f32(eye_y), mem.f32(eye_z)};
    }
    float cosine(int32_t angle) { return testbench::call_guest(rdram(), &ctx, cos_13bit, {angle}).f0; }

    // The side scene of a view along +x from (0, 50, 0) to (40, 50, 0): side walls at z = -3 and +3 that the eye's
    // side probes meet, fins across the shifted lines at x = 20 (first side, -z) and 10 (second side, +z), a wall
    // behind the eye at x = -2.
    struct Pieces {
        bool side1 = false, fin1 = false, side2 = false, fin2 = false, back = false;
    };
    void side_scene(const Pieces& p, testbench::RoomScene& s) {
        if (p.side1) s.quad(Axis::z, -3, -10, 10, 0, 100, true);
        if (p.fin1) s.quad(Axis::x, 20, 0, 100, -10, -4, true);
        if (p.side2) s.quad(Axis::z, 3, -10, 10, 0, 100, false);
        if (p.fin2) s.quad(Axis::x, 10, 0, 100, 4, 10, true);
        if (p.back) s.quad(Axis::x, -2, 0, 100, -2, 2, true);
    }
};

TEST_F(EyeCollision, AWallBetweenTargetAndEyePullsTheEyeIn) {
    reach(0.125, 0.125, 0.125);  // the back probe stays short of the wall
    testbench::RoomScene s;
    s.quad(Axis::x, -60, -100, 100, -100, 100, true);
    build(s);
    CastLog log;
    const F3 e = resolve_eye({-100, 50, 0}, {0, 50, 0});
    EXPECT_NEAR(e.x, -59.75f, 1e-4f);
    EXPECT_EQ(e.y, 50.0f);
    EXPECT_EQ(e.z, 0.0f);
    EXPECT_EQ(log.count(nearest_skip_2), 6u);  // pull-in, up, down, back, and each side's first probe
    EXPECT_EQ(log.count(), 6u);
}

TEST_F(EyeCollision, TheFloorWinsOverTheCeiling) {
    testbench::RoomScene s;
    s.quad(Axis::y, 0, -100, 100, -100, 100, true);
    s.quad(Axis::y, 5, -10, 10, -10, 10, false);
    build(s);
    // Up: (0, 5.5, 0) meets the ceiling (-0.75); down: (0, -0.5, 0) meets the floor (+0.75).
    EXPECT_NEAR(resolve_eye({0, 0.5f, 0}, {50, 0.5f, 0}).y, 1.25f, 1e-5f);

    testbench::RoomScene ceiling_only;
    ceiling_only.quad(Axis::y, 5, -10, 10, -10, 10, false);
    build(ceiling_only);
    EXPECT_NEAR(resolve_eye({0, 0.5f, 0}, {50, 0.5f, 0}).y, -0.25f, 1e-5f);
}

TEST_F(EyeCollision, ABlockedRaisedLineReplacesTheCeilingCorrection) {
    testbench::RoomScene s;
    s.quad(Axis::y, 5, -10, 10, -10, 10, false);   // ceiling over the eye
    build(s);
    EXPECT_NEAR(resolve_eye({0, 2, 0}, {50, 2, 0}).y, -0.25f, 1e-5f);  // U = 7 down to 4.75

    s.quad(Axis::x, 25, 6, 20, -10, 10, true);      // blocks the line from the raised target to the raised eye
    build(s);
    const F3 e = resolve_eye({0, 2, 0}, {50, 2, 0});
    EXPECT_NEAR(e.x, 25.25f, 1e-4f);  // that hit decides: the eye moves toward the target
    EXPECT_EQ(e.y, 2.0f);
    EXPECT_EQ(e.z, 0.0f);
}

struct SideCase {
    const char* name;
    bool side1, fin1, side2, fin2, back;
    float eye_x_after;
};
class EyeCollisionSides : public EyeCollision, public ::testing::WithParamInterface<SideCase> {};

TEST_P(EyeCollisionSides, FirstSideThenSecondSideThenBack) {
    const SideCase& c = GetParam();
    testbench::RoomScene s;
    side_scene({c.side1, c.fin1, c.side2, c.fin2, c.back}, s);
    build(s);
    const F3 e = resolve_eye({0, 50, 0}, {40, 50, 0});
    EXPECT_NEAR(e.x, c.eye_x_after, 1e-4f);
    EXPECT_EQ(e.y, 50.0f);
    EXPECT_NEAR(e.z, 0.0f, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(
    Table, EyeCollisionSides,
    ::testing::Values(SideCase{"BothSidesAndBackFirstSideWins", true, true, true, true, true, 20.25f},
                      SideCase{"SecondSideBeforeBack", false, false, true, true, true, 10.25f},
                      SideCase{"ClearShiftedLinesCountClear", true, false, true, false, true, 2.25f},
                      SideCase{"BackAlone", false, false, false, false, true, 2.25f},
                      SideCase{"NothingHit", false, false, false, false, false, 0.0f}),
    [](const ::testing::TestParamInfo<SideCase>& p) { return std::string(p.param.name); });

TEST_F(EyeCollision, EveryProbeAtOnceMakesElevenCasts) {
    testbench::RoomScene s;
    side_scene({true, true, true, true, true}, s);
    s.quad(Axis::y, 52, -10, 10, -2, 2, false);  // a low ceiling over the eye
    build(s);
    CastLog log;
    const F3 e = resolve_eye({0, 50, 0}, {40, 50, 0});
    EXPECT_EQ(log.count(), 11u);
    // The ceiling lowers the eye to 46.75; the first side's shifted line from Q (40, 50, -5) to S (0, 46.75, -5)
    // meets the fin at its middle, and the eye slides along the line of sight by the hit minus S.
    const double len = std::sqrt(40.0 * 40.0 + 3.25 * 3.25);
    EXPECT_NEAR(e.x, 20.0 + 0.25 * 40.0 / len, 1e-4);
    EXPECT_NEAR(e.y, 48.375 + 0.25 * 3.25 / len, 1e-4);
    EXPECT_NEAR(e.z, 0.0f, 1e-5f);
}

TEST_F(EyeCollision, AWallNearTheTargetRebuildsTheShiftedLineAtItsDistance) {
    testbench::RoomScene s;
    s.quad(Axis::z, -3, -10, 10, 0, 100, true);   // the eye's first side probe meets it
    s.quad(Axis::x, 15, 0, 100, -3, -1, true);    // a fin across z = -1.75 only
    build(s);
    EXPECT_EQ(resolve_eye({0, 50, 0}, {40, 50, 0}).x, 0.0f);  // the line shifted 5 misses the fin

    s.quad(Axis::z, -2, 30, 50, 0, 100, true);    // beside the target: T -> Q stops at 1.75
    build(s);
    CastLog log;
    EXPECT_NEAR(resolve_eye({0, 50, 0}, {40, 50, 0}).x, 15.25f, 1e-4f);
    // The shifted line ran at z = -1.75 from Q to S.
    const LoggedCast& shifted = log.casts()[6];
    EXPECT_NEAR(shifted.from.z, -1.75f, 1e-5f);
    EXPECT_NEAR(shifted.to.z, -1.75f, 1e-5f);
    EXPECT_EQ(shifted.from.x, 40.0f);
}

struct NearCase {
    const char* name;
    float eye_x;
    int16_t fin_x;
};
class EyeCollisionNearTarget : public EyeCollision, public ::testing::WithParamInterface<NearCase> {};

TEST_P(EyeCollisionNearTarget, TheEyeNeverComesNearerThanThreeToTheTarget) {
    testbench::RoomScene s;
    s.quad(Axis::z, -3, -10, 39, 0, 100, true);  // reaches the eye, not the target
    s.quad(Axis::x, GetParam().fin_x, 0, 100, -10, -4, true);
    build(s);
    const F3 e = resolve_eye({GetParam().eye_x, 50, 0}, {40, 50, 0});
    EXPECT_NEAR(e.x, 37.0f, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Table, EyeCollisionNearTarget,
                         ::testing::Values(NearCase{"HitWithinThreePullsOnlyToThree", 0.0f, 38},
                                           NearCase{"EyeWithinThreeIsPushedBack", 38.0f, 39}),
                         [](const ::testing::TestParamInfo<NearCase>& p) { return std::string(p.param.name); });

TEST_F(EyeCollision, OnlyTheLowHalfOfA0CountsAndA1NotAtAll) {
    testbench::RoomScene s;
    side_scene({true, true, true, true, true}, s);
    build(s);
    const F3 plain = resolve_eye({0, 50, 0}, {40, 50, 0}, 0, 0);
    const F3 noisy = resolve_eye({0, 50, 0}, {40, 50, 0}, 0xABCD0000u, 0x00000FFFu);
    expect_f3(noisy, plain);
    EXPECT_NEAR(noisy.x, 20.25f, 1e-4f);
}

TEST_F(EyeCollision, SideAndBackPointsAreFormedInDoublePrecision) {
    const double kx = 2.3;  // no float equals it
    reach(kx, 1.0, 1.0);
    const float c0 = cosine(0);
    struct Found {
        int16_t h;
        float eye;
        bool side;
    };
    std::vector<Found> found;
    // A heading and an eye x where forming a point in single precision would round to another float: one for the
    // side point, one for the back point.
    for (int16_t h = 300; h < 400 && found.size() < 2; ++h) {
        const float cs = cosine((h + 0x1800) & 0x1FFF), cg = cosine((h & 0x1FFF) ^ 0x1000);
        for (float x = 0.01f; x < 2.0f; x += 0.0009765625f) {
            const bool side = static_cast<float>(static_cast<double>(x) + static_cast<double>(cs) * 5.0) != x + cs * 5.0f;
            const bool back = static_cast<float>(kx * static_cast<double>(c0) * static_cast<double>(cg) +
                                                 static_cast<double>(x)) != static_cast<float>(kx) * c0 * cg + x;
            if (side && (found.empty() || !found[0].side)) { found.push_back({h, x, true}); break; }
            if (back && (found.empty() || found[0].side)) { found.push_back({h, x, false}); break; }
        }
    }
    ASSERT_EQ(found.size(), 2u);
    for (const Found& f : found) {
        const float cs = cosine((f.h + 0x1800) & 0x1FFF), cg = cosine((f.h & 0x1FFF) ^ 0x1000);
        CastLog log;
        resolve_eye({f.eye, 50, 0}, {f.eye + 40, 50, 0}, static_cast<uint32_t>(f.h));
        ASSERT_EQ(log.count(), 6u);  // nothing in the scene
        EXPECT_EQ(log.casts()[3].to.x, static_cast<float>(kx * static_cast<double>(c0) * static_cast<double>(cg) +
                                                          static_cast<double>(f.eye)));
        EXPECT_EQ(log.casts()[4].to.x, static_cast<float>(static_cast<double>(f.eye) + static_cast<double>(cs) * 5.0));
    }
}

}  // namespace
}  // namespace camera_test
