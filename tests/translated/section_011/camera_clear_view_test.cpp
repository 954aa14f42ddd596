// The follow camera's clear-view search over quad scenes with the real casts:
// when the elevation search runs and how far it may tilt, its 51-step cap,
// the heading search from the fixed heading with both sides blocked, the
// special motion that faces the surface under the view line, the orbit's
// shrink after a full turn, the follow fraction, no write without a search,
// the cast bound, and the step fraction curve.
#include <cmath>
#include <limits>

#include "clearance_fixture.h"
#include "testbench/clear_view_scene.h"

namespace camera_test {
namespace {

constexpr uint32_t clear_view = 0x80121220, remap_curve = 0x80121140;
constexpr uint32_t k_low = 0x8018B2B8, k_shrink = 0x8018B2C0, k_follow = 0x8018B2C8;
constexpr uint32_t turn_total = 0x80164E20;
constexpr uint32_t follow_request = gs + 0x2AC, height_level_offset = gs + 0x320;
constexpr uint32_t sin_13bit = 0x8001EAD0, cos_13bit = 0x8001EB64, atan2_13bit = 0x8001EF38;
constexpr uint32_t curve_out = 0x80390200;
constexpr uint32_t face_the_floor = 0x01680053;

using testbench::Axis;

int32_t wrap(int32_t v) { return (v & 0x1000) ? (v & 0x1FFF) - 0x2000 : (v & 0x1FFF); }

class ClearView : public ClearanceTest {
protected:
    void SetUp() override {
        ClearanceTest::SetUp();
        mem.write_f64(k_low, 1.3);
        mem.write_f64(k_shrink, 0.81);
        mem.write_f64(k_follow, 0.3);
        mem.write_u16(turn_total, 0x5555);
        mem.write_u8(follow_request, 0x77);
        player_at({0, 0, 0});
        eye({-60, 15, 0});
        target({0, 15, 0});
    }
    void run(float speed, float fall) {
        call_saved(clear_view, {testbench::F32{speed}, testbench::F32{fall}},
                   {{camera + 0x30, 12},
                    {result_block, result_block_length},
                    {surface_filter_word, 4},
                    {follow_request, 1},
                    {turn_total, 2}});
    }
    // The engine's own trigonometry, as the routine sees it.
    float sine(int32_t a) { return testbench::call_guest(rdram(), &ctx, sin_13bit, {a}).f0; }
    float cosine(int32_t a) { return testbench::call_guest(rdram(), &ctx, cos_13bit, {a}).f0; }
    int32_t atan2_of(float y, float x) {
        return testbench::call_guest(rdram(), &ctx, atan2_13bit, {testbench::F32{y}, testbench::F32{x}}).v0_s32();
    }
    // Where the eye goes for heading h at horizontal distance d from the target, at height y.
    F3 placed(int32_t h, float d, float y) {
        const F3 t = f3(camera + 0x3C);
        return {t.x - d * cosine(h), y, t.z - d * sine(h)};
    }
    // Walls at x = -30 facing the eye beside the line of sight, on the -z side (A) and the +z side (B).
    void side_walls(testbench::RoomScene& s, bool a, bool b) {
        if (a) s.quad(Axis::x, -30, 0, 30, -10, -2, false);
        if (b) s.quad(Axis::x, -30, 0, 30, 2, 10, false);
    }
    static constexpr float eased_y = 16.25f;  // 15 + (25 - 15) / 8 with the height level offset 0
};

TEST_F(ClearView, NothingInTheWayWritesNeitherTheEyeNorTheRequest) {
    CastLog log;
    run(5.0f, 1.0f);  // the memory diff would show any write outside the cast results
    expect_f3(eye_now(), {-60, 15, 0});
    EXPECT_EQ(mem.u8(follow_request), 0x77);
    EXPECT_EQ(mem.s16(turn_total), 0);
    EXPECT_EQ(log.count(), 7u);  // the upper and lower lines, the line of sight and two casts for each side
    ASSERT_EQ(view->calls().size(), 1u);
    EXPECT_LT(view->calls()[0].a0, sp());
}

TEST_F(ClearView, BothVerticalLinesOrTheEyesOwnProbeBlockedMeanNoElevationSearch) {
    testbench::RoomScene s;
    s.quad(Axis::x, -30, 0, 30, -1, 1, false);  // across the line of sight and both lines above and below it
    build(s);
    CastLog log;
    run(0.0f, 3.0f);
    expect_f3(eye_now(), {-60, 15, 0});
    EXPECT_EQ(mem.u8(follow_request), 0x77);
    EXPECT_EQ(log.count(), 9u);

    testbench::RoomScene upper;
    upper.quad(Axis::x, -30, 17, 100, -100, 100, false);    // the upper line only
    upper.quad(Axis::y, 18, -62, -58, -1, 1, false);        // over the eye: its own upward probe is blocked
    build(upper);
    run(0.0f, 3.0f);
    expect_f3(eye_now(), {-60, 15, 0});
    EXPECT_EQ(mem.u8(follow_request), 0x77);
}

TEST_F(ClearView, TheElevationNeverPassesTheQuarterTurnAndStopsAfter51Steps) {
    testbench::RoomScene s;
    s.quad(Axis::x, -30, 17, 100, -100, 100, true);
    s.quad(Axis::x, -4, -60, 5, -10, 10, true);
    build(s);
    CastLog log;
    run(0.0f, 124.9375f);  // steps of 2000
    ASSERT_EQ(log.count(), 3u + 51u + 5u);
    EXPECT_EQ(mem.u8(follow_request), 2);
    // Each re-probe ends 3 units from the head along q = s + 2048: from the second step on s = 2047.
    const LoggedCast& first = log.casts()[3];
    EXPECT_NEAR(first.to.x, 3.0f * cosine(4048), 1e-5f);
    for (size_t i = 4; i < 3 + 51; ++i) {
        ASSERT_NEAR(log.casts()[i].to.x, 3.0f * cosine(4095), 1e-5f) << i;
        ASSERT_NEAR(log.casts()[i].to.y, static_cast<float>(static_cast<double>(3.0f * sine(4095)) + 15.0), 1e-5f);
    }
    // The eye from the last candidate C = head - 60 dir(2047, 0), at the old distance 60 from the target.
    const float c2047 = cosine(2047), s2047 = sine(2047);
    const F3 c{0.0f - (60.0f * c2047) * cosine(0), static_cast<float>(15.0 - static_cast<double>(60.0f * s2047)),
               0.0f - (60.0f * c2047) * sine(0)};
    const float hd2 = std::sqrt((0.0f - c.x) * (0.0f - c.x) + (0.0f - c.z) * (0.0f - c.z));
    int32_t e = wrap(atan2_of(15.0f - c.y, hd2));
    e = e >= 2048 ? 2047 : e <= -2048 ? -2047 : e;
    const F3 now = eye_now();
    EXPECT_FLOAT_EQ(now.x, 0.0f - (60.0f * cosine(e)) * cosine(0));
    EXPECT_FLOAT_EQ(now.y, 15.0f - 60.0f * sine(e));
    EXPECT_NEAR(now.z, 0.0f, 1e-4f);
}

TEST_F(ClearView, ALowerLineBlockedTiltsTheEyeUp) {
    testbench::RoomScene s;
    s.quad(Axis::x, -30, -100, 13, -100, 100, false);  // blocks the lower line only
    build(s);
    run(0.0f, 1.0f);  // steps of 17
    EXPECT_EQ(mem.u8(follow_request), 2);
    EXPECT_GT(eye_now().y, 15.0f);
    EXPECT_NEAR(std::hypot(eye_now().x, eye_now().y - 15.0f), 60.0f, 1e-3f);  // still 60 from the target
}

TEST_F(ClearView, BothSidesBlockedStartAtHeading1024AndAClearFirstCandidateIsTakenAtOnce) {
    testbench::RoomScene s;
    side_walls(s, true, true);
    build(s);
    CastLog log;
    run(3.0f, 0.0f);
    EXPECT_EQ(mem.u8(follow_request), 2);
    EXPECT_EQ(mem.s16(turn_total), 0);
    ASSERT_EQ(log.count(), 2u + 7u + 1u);  // up, down; line, 3 per side; the first candidate
    const LoggedCast& candidate = log.casts().back();
    expect_near3(candidate.from, {-60.0f * cosine(1024), eased_y, -60.0f * sine(1024)}, 1e-4f);
    const F3 now = eye_now();
    expect_near3(now, placed(1024, 60.0f, eased_y), 1e-4f);
}

TEST_F(ClearView, ABlockedFirstCandidateTurnsByMinus1024) {
    testbench::RoomScene s;
    side_walls(s, true, true);
    s.quad(Axis::x, -20, 0, 30, -25, -15, true);  // across the line from the heading-1024 candidate to the head
    build(s);
    run(3.0f, 0.0f);
    EXPECT_EQ(mem.s16(turn_total), -1024);
    expect_near3(eye_now(), placed(0, 60.0f, eased_y), 1e-4f);
}

struct MotionCase {
    const char* name;
    bool faces_away;  // the blocking face looks toward +x (away from the eye)
    int32_t heading;
};
class ClearViewFaceTheFloor : public ClearView, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(ClearViewFaceTheFloor, TheSpecialMotionTurnsTheEyeToTheSideTheFaceLooksAt) {
    testbench::RoomScene s;
    s.quad(Axis::x, -30, -100, 13, -5, 5, GetParam().faces_away);
    build(s);
    motion(face_the_floor);
    CastLog log;
    run(0.0f, 1.0f);
    EXPECT_EQ(log.count(nearest_any_surface), 2u);  // there and back along the lower line
    EXPECT_EQ(mem.u8(follow_request), 2);
    // The first candidate (radius 60 around the player) sees the head: the eye is placed there at once.
    const int32_t h = GetParam().heading;
    const int32_t yt = atan2_of(0.0f - (0.0f - 60.0f * sine(h)), 0.0f - (0.0f - 60.0f * cosine(h))) & 0x1FFF;
    expect_near3(eye_now(), placed(yt, 60.0f, eased_y), 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, ClearViewFaceTheFloor,
    ::testing::Values(MotionCase{"FaceLookingAwayGivesItsNormalsOpposite", true, 4096},
                      MotionCase{"SecondCastMissingGivesTheZeroNormalsOpposite", false, (1024 + 4096) & 0x1FFF}),
    [](const ::testing::TestParamInfo<MotionCase>& p) { return std::string(p.param.name); });

TEST_F(ClearView, WithoutTheSpecialMotionTheSameSceneTiltsInstead) {
    testbench::RoomScene s;
    s.quad(Axis::x, -30, -100, 13, -5, 5, true);
    build(s);
    motion(0x01680052);
    CastLog log;
    run(0.0f, 1.0f);
    EXPECT_EQ(log.count(nearest_any_surface), 0u);
    EXPECT_GT(eye_now().y, 15.0f);
}

TEST_F(ClearView, AFullTurnShrinksTheOrbitUnlessItWouldComeTo20OrLess) {
    testbench::RoomScene s;
    s.box({-10, 0, -10}, {10, 30, 10});  // a closed box around the player: no candidate sees the head
    build(s);
    CastLog log;
    run(3.0f, 0.0f);
    // Up, up-eye, down, down-eye; line, 3 per side; the first candidate; 51 steps.
    ASSERT_EQ(log.count(), 4u + 7u + 1u + 51u);
    EXPECT_EQ(mem.s16(turn_total), -3072);
    // Steps 1, 9, 17, ... stand at heading 0: x = -radius.
    const size_t first_step = 12;
    float radius = 60.0f;
    for (int step = 1; step <= 51; ++step) {
        if (step > 8 && step % 8 == 1) {
            const double r = 0.81 * static_cast<double>(radius);
            if (r > 20.0) radius = static_cast<float>(r);
        }
        const LoggedCast& c = log.casts()[first_step + static_cast<size_t>(step) - 1];
        if (step % 8 == 1) {
            EXPECT_EQ(c.from.x, -radius) << step;
        }
    }
    EXPECT_EQ(radius, static_cast<float>(0.81 * static_cast<double>(static_cast<float>(
                                                   0.81 * static_cast<double>(static_cast<float>(
                                                              0.81 * static_cast<double>(static_cast<float>(
                                                                         0.81 * static_cast<double>(static_cast<float>(
                                                                                    0.81 * 60.0))))))))));
    // The fifth shrink comes to 20.9; the sixth would come to 16.9 and is not taken.
    EXPECT_GT(radius, 20.0f);
    EXPECT_LT(radius * 0.81f, 20.0f);
    // Shrinking in single precision would have given another radius.
    float single = 60.0f;
    for (int i = 0; i < 5; ++i) single *= 0.81f;
    EXPECT_NE(single, radius);
    // The eye from the last candidate (heading 1024 - 51 * 1024 = 6144 after wrapping) at the old distance.
    const float cx = 0.0f - radius * cosine(6144), cz = 0.0f - radius * sine(6144);
    expect_near3(eye_now(), placed(atan2_of(0.0f - cz, 0.0f - cx) & 0x1FFF, 60.0f, eased_y), 1e-4f);
}

TEST_F(ClearView, OneBlockedSideTurnsByTheFollowFractionOfTheWay) {
    testbench::RoomScene s;
    side_walls(s, true, false);
    build(s);
    view_yaw = 7900;  // the camera's own heading, as camera_update reports it
    CastLog log;
    run(0.0f, 0.0f);  // steps of 1: every candidate stays blocked, 51 of them
    EXPECT_EQ(mem.s16(turn_total), -51);
    // The last candidate at heading -51 around the player; the eye turns 0.3 of the way toward it.
    const int32_t h = (-51) & 0x1FFF;
    const float cx = 0.0f - 60.0f * cosine(h), cz = 0.0f - 60.0f * sine(h);
    const int32_t yt = atan2_of(0.0f - cz, 0.0f - cx) & 0x1FFF;
    const int32_t heading = static_cast<int32_t>(0.3 * static_cast<double>(wrap(yt - 7900)) + 7900.0);
    ASSERT_NE(heading, yt);
    expect_near3(eye_now(), placed(heading, 60.0f, eased_y), 1e-4f);
}

struct StepCase {
    float speed, fall;
    float moved;  // the larger of the speed and the fall's size
};
class ClearViewHeadingSteps : public ClearView, public ::testing::WithParamInterface<StepCase> {};

TEST_P(ClearViewHeadingSteps, HeadingStepsGrowWithTheLargerOfSpeedAndFall) {
    testbench::RoomScene s;
    side_walls(s, true, false);
    build(s);
    // The step fraction from side A's two casts, by the landed casts and curve: (d1 + d2) / 2 over the line's length.
    const int32_t ha = 6144;
    const F3 w{-60.0f + cosine(ha) * 4.5f, 15.0f, 0.0f + sine(ha) * 4.5f};
    const F3 sa{0.0f + cosine(ha) * 3.0f, 15.0f, 0.0f + sine(ha) * 3.0f};
    auto dist = [](F3 a, F3 b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };
    const float len = dist(sa, w);
    ASSERT_EQ(testbench::call_guest(rdram(), &ctx, nearest_skip_6,
                                    {testbench::F32{w.x}, testbench::F32{w.y}, bits(w.z), bits(sa.x), bits(sa.y), bits(sa.z)})
                  .v0_u32(),
              1u);
    const float d1 = dist(f3(cast_hit_point), w);
    const float x = static_cast<float>(static_cast<double>(d1 + len) * 0.5 / static_cast<double>(len));
    mem.write_f64(k_low, 1.3);
    testbench::call_guest(rdram(), &ctx, remap_curve, {testbench::F32{x}, curve_out});
    const float f = mem.f32(curve_out);
    const int32_t steps = static_cast<int32_t>(f * 16.0f * GetParam().moved + 1.0f);
    ASSERT_GT(steps, 50);
    run(GetParam().speed, GetParam().fall);
    // The search turned by whole steps of that size until side A's line cleared.
    const int32_t total = mem.s16(turn_total);
    EXPECT_LT(total, 0);
    EXPECT_EQ(total % steps, 0) << total << " " << steps;
    EXPECT_LE(-total / steps, 51);
}

INSTANTIATE_TEST_SUITE_P(Moves, ClearViewHeadingSteps,
                         ::testing::Values(StepCase{0.0f, 10.0f, 10.0f}, StepCase{0.0f, -10.0f, 10.0f},
                                           StepCase{12.0f, 10.0f, 12.0f}, StepCase{10.0f, 10.0f, 10.0f}));

TEST_F(ClearView, TheEasedHeightIsFormedInDoublePrecision) {
    testbench::RoomScene s;
    side_walls(s, true, true);
    build(s);
    // A height level offset for which the easing in single precision rounds to another float.
    float offset = 0.0f;
    for (float o = 0.1f; o < 3.0f; o += 0.013f) {
        const double exact = 15.0 + 0.125 * ((static_cast<double>(o) + (0.0 + 25.0)) - 15.0);
        const float single = 15.0f + 0.125f * ((o + (0.0f + 25.0f)) - 15.0f);
        if (static_cast<float>(exact) != single) {
            offset = o;
            break;
        }
    }
    ASSERT_NE(offset, 0.0f);
    mem.write_f32(height_level_offset, offset);
    run(3.0f, 0.0f);
    EXPECT_EQ(eye_now().y,
              static_cast<float>(15.0 + 0.125 * ((static_cast<double>(offset) + (0.0 + 25.0)) - 15.0)));
}

TEST_F(ClearView, TheWorstSceneStaysWithinTheCastBound) {
    using W = testbench::ClearViewWorstCase;
    testbench::RoomScene s;
    W::add(s);
    build(s);
    player_at({W::player[0], W::player[1], W::player[2]});
    eye({W::eye[0], W::eye[1], W::eye[2]});
    target({W::target[0], W::target[1], W::target[2]});
    CastLog log;
    run(W::speed, W::fall);
    // Both searches at their caps: 3 vertical + 51 + 7 horizontal + 1 + 51. The bound of 114 also counts
    // the fourth vertical cast, which is made only when both vertical lines are blocked and no elevation search runs.
    EXPECT_EQ(log.count(), 113u);
    EXPECT_LE(log.count(), 114u);
}

// ---- the step fraction curve -----------------------------------------------------------------

class FractionCurve : public ClearanceTest {
protected:
    float curve(float x, uint32_t a0 = 0) {
        mem.write_f64(k_low, 1.3);
        ctx.r4 = static_cast<gpr>(static_cast<int32_t>(a0));  // the float travels in f12; a0 holds whatever it held
        call_saved(remap_curve, {testbench::F32{x}, curve_out}, {{curve_out, 4}});
        return mem.f32(curve_out);
    }
};

TEST_F(FractionCurve, HalfAtThreeQuartersOneAtOneAndTheUpperBranchJustAbove) {
    EXPECT_EQ(curve(0.75f), 0.5f);
    EXPECT_EQ(curve(1.0f), 1.0f);
    const float above = std::nextafter(0.75f, 1.0f);
    const double upper = (1.0 + static_cast<double>(std::sqrt(static_cast<float>((static_cast<double>(above) - 0.75) * 4.0)))) * 0.5;
    EXPECT_EQ(curve(above), static_cast<float>(upper));
    EXPECT_GT(curve(above), 0.5f);  // the lower branch would take the root of a negative number
}

TEST_F(FractionCurve, TheLowerBranchUsesItsFactorInDoublePrecision) {
    for (const float x : {0.5f, 0.1f, 0.0f}) {
        const double expected = (1.0 - static_cast<double>(std::sqrt(static_cast<float>(1.3 * (0.75 - static_cast<double>(x)))))) * 0.5;
        EXPECT_EQ(curve(x, 0xDEADBEEF), static_cast<float>(expected)) << x;  // a0 is not read
    }
    // With the factor rounded to a float the product would differ.
    EXPECT_NE(static_cast<float>(1.3 * 0.75), static_cast<float>(static_cast<double>(1.3f) * 0.75));
    EXPECT_TRUE(std::isnan(curve(std::numeric_limits<float>::quiet_NaN())));
}

}  // namespace
}  // namespace camera_test
