// The two five-probe wall sweeps of the follow camera, over quad scenes with
// the real casts: the margin kept in front of a wall, the ignored surface
// types, the diagonal cast from the base point, level side probes, the
// caller's or the current view angles, the margin's pad adjustment, the
// rise limits of the turning sweep and the bearings it records.
#include <cmath>
#include <limits>

#include "clearance_fixture.h"
#include "velquora/section_011.h"

namespace camera_test {
namespace {

constexpr uint32_t sweep = 0x8011BC20, sweep_track_yaw = 0x8011CF90;
constexpr uint32_t margin = 0x80164DF0, margin_tracked = 0x80164E00;
constexpr uint32_t rise_limits = 0x8018A690;  // probe 1 first, probe 1 diagonal, probe 2 first, probe 2 diagonal
constexpr uint32_t bearing = 0x801BBBD2, bearing_last = 0x801BBBD0;
constexpr uint32_t pad_pressed = gs + 0xA0;
constexpr float k = 2.375f;  // the margin: no literal in the code equals it

using testbench::Axis;

// A double in guest word order: the high word at the lower address.
void write_guest_double(testbench::GuestMemory& mem, uint32_t address, double value) {
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    mem.write_u32(address, static_cast<uint32_t>(bits >> 32));
    mem.write_u32(address + 4, static_cast<uint32_t>(bits));
}

class WallSweep : public ClearanceTest {
protected:
    void SetUp() override {
        ClearanceTest::SetUp();
        mem.write_f32(margin, k);
        mem.write_f32(margin_tracked, k);
        for (int i = 0; i < 4; ++i) write_guest_double(mem, rise_limits + 8 * i, -1.0);
        mem.write_u16(bearing, 0x7777);
        mem.write_u16(bearing_last, 0x6666);
    }
    std::vector<testbench::GuestRange> writes() const {
        return {{camera + 0x30, 12}, {result_block, result_block_length}, {surface_filter_word, 4}, {margin, 4},
                {bearing_last, 4}};
    }
    void run(uint32_t address, F3 p, int16_t h, int16_t e) {
        call_saved(address, {testbench::F32{p.x}, testbench::F32{p.y}, bits(p.z), int32_t{h}, int32_t{e}, 0, 0},
                   writes());
    }
    // One wall x = at over a wide span, its front toward +x or -x.
    void wall_x(int16_t at, bool positive, uint8_t type = 1) {
        testbench::RoomScene s;
        s.quad(Axis::x, at, -100, 100, -100, 100, positive, type);
        build(s);
    }
};

TEST_F(WallSweep, AWallBehindTheEyeLeavesTheBackProbeAQuarterUnitInFrontOfIt) {
    wall_x(-10, true);
    eye({-8.5f, 10, 0});
    CastLog log;
    run(sweep, {0, 10, 0}, 0, 0);
    // Probe 3 looks behind a view along +x: offset (-K, 0, 0).
    EXPECT_NEAR(eye_now().x - k, -9.75f, 1e-4f);
    EXPECT_EQ(eye_now().y, 10.0f);
    EXPECT_EQ(eye_now().z, 0.0f);
    EXPECT_EQ(log.count(nearest_any_surface), 9u);  // probe 3's first cast hit: no diagonal
    ASSERT_EQ(view->calls().size(), 1u);
}

struct TypeCase {
    uint8_t type;
    bool moves;
};
class WallSweepSurfaceTypes : public WallSweep, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(WallSweepSurfaceTypes, AFirstHitOnTypes2_18And33MakesNoDiagonalAndNoMove) {
    // Probe 3 of a view along +x sweeps (-K, 10, -30) -> (-12, 10, 30) and crosses x = -10 at z = 17.5; its
    // diagonal from P would cross at z = 20, on an ordinary wall.
    testbench::RoomScene s;
    s.quad(Axis::x, -10, -100, 100, 10, 18, true, GetParam().type);
    s.quad(Axis::x, -10, -100, 100, 19, 100, true, 0x01);
    build(s);
    eye({-12 + k, 10, 30});
    CastLog log;
    run(sweep, {0, 10, -30}, 0, 0);
    if (GetParam().moves) EXPECT_NEAR(eye_now().x, -9.75f + k, 1e-4f);
    else EXPECT_EQ(eye_now().x, -12 + k);
    EXPECT_EQ(log.count(nearest_any_surface), 9u);
}

INSTANTIATE_TEST_SUITE_P(Types, WallSweepSurfaceTypes,
                         ::testing::Values(TypeCase{2, false}, TypeCase{18, false}, TypeCase{33, false},
                                           TypeCase{0x40 | 2, false}, TypeCase{3, true}, TypeCase{19, true}));

TEST_F(WallSweep, AFirstMissWithADiagonalHitMovesByTheDiagonalsSlide) {
    wall_x(-10, true);
    eye({-9, 10, 0});  // P = eye: the first cast of each probe has no length
    CastLog log;
    run(sweep, {-9, 10, 0}, 0, 0);
    EXPECT_NEAR(eye_now().x - k, -9.75f, 1e-4f);
    ASSERT_EQ(log.count(), 10u);
    const LoggedCast& diagonal = log.casts()[5];  // probe 3's second cast runs from P
    expect_f3(diagonal.from, {-9, 10, 0});
    expect_f3(diagonal.to, {-9 - k, 10, 0});
}

TEST_F(WallSweep, LevelProbesNeverOffsetYAndTheCallersAnglesCount) {
    view_yaw = 3000;  // what camera_update reports is not what the probes use
    view_pitch = -700;
    const F3 p{1, 2, 3}, e{4, 9, -2};
    eye(e);
    const int16_t h = 1000, pitch = 600;
    CastLog log;
    run(sweep, p, h, pitch);
    ASSERT_EQ(log.count(), 10u);  // nothing in the scene: both casts of every probe
    auto c = [](int32_t a) { return static_cast<float>(std::cos(a * 2.0 * 3.14159265358979 / 8192.0)); };
    auto s = [](int32_t a) { return static_cast<float>(std::sin(a * 2.0 * 3.14159265358979 / 8192.0)); };
    // Probe 1: u = pitch + 0x800, offset (cos h (cos u K), sin u K, sin h (cos u K)).
    const F3 up{c(h) * (c(pitch + 2048) * k), s(pitch + 2048) * k, s(h) * (c(pitch + 2048) * k)};
    expect_near3(log.casts()[0].from, {p.x + up.x, p.y + up.y, p.z + up.z}, 1e-5f);
    expect_near3(log.casts()[0].to, {e.x + up.x, e.y + up.y, e.z + up.z}, 1e-5f);
    const int32_t level[3] = {(h & 0x1FFF) ^ 0x1000, (h + 0x1800) & 0x1FFF, (h + 0x800) & 0x1FFF};
    for (int probe = 0; probe < 3; ++probe) {
        const LoggedCast& first = log.casts()[4 + 2 * probe];
        const LoggedCast& diagonal = log.casts()[5 + 2 * probe];
        const F3 o{c(level[probe]) * k, 0, s(level[probe]) * k};
        EXPECT_EQ(first.from.y, p.y) << probe;
        EXPECT_EQ(first.to.y, e.y) << probe;
        expect_near3(first.from, {p.x + o.x, p.y, p.z + o.z}, 1e-5f);
        expect_near3(first.to, {e.x + o.x, e.y, e.z + o.z}, 1e-5f);
        expect_f3(diagonal.from, p);
        EXPECT_EQ(diagonal.to.y, e.y) << probe;
    }
    // camera_update wrote into two half-words of the sweep's own frame.
    ASSERT_EQ(view->calls().size(), 1u);
    EXPECT_LT(view->calls()[0].a0, sp());
    EXPECT_LT(view->calls()[0].a1, sp());
}

TEST_F(WallSweep, WallsAboveAndBelowPushInTurn) {
    testbench::RoomScene s;
    s.quad(Axis::y, 12, -100, 100, -100, 100, false);  // ceiling facing down
    s.quad(Axis::y, 8, -100, 100, -100, 100, true);    // floor facing up
    build(s);
    eye({0, 10, 0});
    run(sweep, {0, 10, 0}, 0, 0);
    // Probe 1 pushes the eye down to 12 - 0.25 - K, then probe 2 pushes it up to 8 + 0.25 + K.
    EXPECT_NEAR(eye_now().y, 8.25f + k, 1e-4f);
}

struct PadCase {
    uint16_t bits;
    float margin_after;
};
class WallSweepMargin : public WallSweep, public ::testing::WithParamInterface<PadCase> {};

TEST_P(WallSweepMargin, PadRightAndLeftMoveTheMarginByAHalf) {
    mem.write_u16(pad_pressed, GetParam().bits);
    eye({0, 10, 0});
    CastLog log;
    run(sweep, {0, 10, 0}, 0, 0);
    EXPECT_EQ(mem.f32(margin), GetParam().margin_after);
    // The probes use the margin as adjusted this frame: probe 3 reaches -margin along x.
    EXPECT_EQ(log.casts()[4].to.x, -GetParam().margin_after);
}

INSTANTIATE_TEST_SUITE_P(Bits, WallSweepMargin,
                         ::testing::Values(PadCase{0x0000, k}, PadCase{0x0100, k + 0.5f}, PadCase{0x0200, k - 0.5f},
                                           PadCase{0x0300, k}, PadCase{0x0C00, k}));

// ---- the turning sweep ----------------------------------------------------------------------

class TrackYawSweep : public WallSweep {
protected:
    // The ceiling probe of a view along +x: eye at y = 99 under a ceiling at 100.
    void under_ceiling() {
        testbench::RoomScene s;
        s.quad(Axis::y, 100, -100, 100, -100, 100, false);
        build(s);
        eye({0, 99, 0});
    }
    // The slide of probe 1's first cast, by the landed cast itself.
    float probe1_slide_y() {
        const F3 from{0, 80 + k, 0}, to{0, 99 + k, 0};
        testbench::CallResult r = call(nearest_skip_2, {testbench::F32{from.x}, testbench::F32{from.y}, bits(from.z),
                                                        bits(to.x), bits(to.y), bits(to.z)},
                                       writes());
        EXPECT_EQ(r.v0_u32(), 1u);
        return mem.f32(cast_slide_delta + 4);
    }
};

TEST_F(TrackYawSweep, ASlideEqualToTheRiseLimitDoesNotPushNorCastAgain) {
    under_ceiling();
    const float dy = probe1_slide_y();
    write_guest_double(mem, rise_limits, std::fabs(dy));
    write_guest_double(mem, rise_limits + 8, -1.0);  // the diagonal would push: it must not be cast
    CastLog log;
    run(sweep_track_yaw, {0, 80, 0}, 0, 0);
    EXPECT_EQ(eye_now().y, 99.0f);
    EXPECT_EQ(log.count(nearest_skip_2), 9u);
    EXPECT_EQ(mem.u16(bearing), 0x7777);

    eye({0, 99, 0});
    write_guest_double(mem, rise_limits, static_cast<double>(std::fabs(dy)) - 1e-9);  // just under: pushes
    run(sweep_track_yaw, {0, 80, 0}, 0, 0);
    EXPECT_NEAR(eye_now().y, 99.0f + dy, 1e-5f);
}

TEST_F(TrackYawSweep, TheLimitIsComparedInDoublePrecision) {
    under_ceiling();
    const float dy = probe1_slide_y();
    // As a float this limit equals |dy| (no push); as the double it is, |dy| exceeds it.
    const double limit = static_cast<double>(std::fabs(dy)) - 1e-12;
    ASSERT_EQ(static_cast<float>(limit), std::fabs(dy));
    write_guest_double(mem, rise_limits, limit);
    run(sweep_track_yaw, {0, 80, 0}, 0, 0);
    EXPECT_NEAR(eye_now().y, 99.0f + dy, 1e-5f);
}

TEST_F(TrackYawSweep, EachRiseLimitBelongsToItsProbeAndCast) {
    // Probe 2 (below the view) over a floor: its first cast hits. A byte-swapped double
    // (1.7 read low word first is about 4e-62) would let it push.
    testbench::RoomScene s;
    s.quad(Axis::y, 0, -100, 100, -100, 100, true);
    build(s);
    for (int i = 0; i < 4; ++i) write_guest_double(mem, rise_limits + 8 * i, i == 2 ? 1.7 : -1.0);
    eye({0, 1, 0});
    run(sweep_track_yaw, {0, 20, 0}, 0, 0);
    const float slide_up = 0.25f + k - 1.0f;  // 1.625: under 1.7
    ASSERT_LT(slide_up, 1.7f);
    EXPECT_EQ(eye_now().y, 1.0f);
    // With limit 3 (probe 2's diagonal) at 1.7 instead, the first cast's limit lets it push.
    write_guest_double(mem, rise_limits + 16, -1.0);
    write_guest_double(mem, rise_limits + 24, 1.7);
    run(sweep_track_yaw, {0, 20, 0}, 0, 0);
    EXPECT_NEAR(eye_now().y, 0.25f + k, 1e-4f);
}

TEST_F(TrackYawSweep, TheDiagonalsHitUsesTheDiagonalLimit) {
    // P = eye: probe 2's first cast has no length; the diagonal from P to the probe point hits the floor.
    testbench::RoomScene s;
    s.quad(Axis::y, 0, -100, 100, -100, 100, true);
    build(s);
    for (int i = 0; i < 4; ++i) write_guest_double(mem, rise_limits + 8 * i, i == 3 ? 1.7 : -1.0);
    eye({0, 1, 0});
    run(sweep_track_yaw, {0, 1, 0}, 0, 0);
    EXPECT_EQ(eye_now().y, 1.0f);
    write_guest_double(mem, rise_limits + 24, 1.5);
    run(sweep_track_yaw, {0, 1, 0}, 0, 0);
    EXPECT_NEAR(eye_now().y, 0.25f + k, 1e-4f);
}

TEST_F(TrackYawSweep, ANaNSlideNeverPushesAboveOrBelow) {
    // A stand-in cast that reports a hit with a NaN vertical slide (no scene produces one).
    testbench::PatchedEntryFake nan_cast(nearest_skip_2, velquora::section_11::raycast_nearest_skip_surfaces_2);
    nan_cast.script_returns({}, 1);
    nan_cast.on_call([](uint8_t* r, zephr_context*) {
        zephr::store_f32(r, cast_slide_delta, 0.0f);
        zephr::store_f32(r, cast_slide_delta + 4, std::numeric_limits<float>::quiet_NaN());
        zephr::store_f32(r, cast_slide_delta + 8, 0.0f);
    });
    eye({0, 5, 0});
    run(sweep_track_yaw, {0, 5, 0}, 0, 0);
    // Probes 1 and 2 stay; probes 3..5 push with the NaN and leave it in y.
    EXPECT_EQ(nan_cast.calls().size(), 5u);
    EXPECT_TRUE(std::isnan(eye_now().y));
}

TEST_F(TrackYawSweep, LevelProbesPushOnAnyHitAndANetPushRecordsTheBearing) {
    for (int i = 0; i < 4; ++i) write_guest_double(mem, rise_limits + 8 * i, 1e30);
    testbench::RoomScene s;
    s.quad(Axis::z, -2, -50, 50, -50, 50, true);  // beside the eye, toward -z
    build(s);
    eye({0, 10, 0});
    run(sweep_track_yaw, {0, 10, 0}, 0, 0);
    EXPECT_NEAR(eye_now().z, -1.75f + k, 1e-4f);
    EXPECT_EQ(mem.s16(bearing), 2048);  // the eye now stands along +z of P
    EXPECT_EQ(mem.s16(bearing_last), 2048);
}

TEST_F(TrackYawSweep, PushesThatCancelLeaveTheBearings) {
    const float margin_k = 2.75f;
    mem.write_f32(margin_tracked, margin_k);
    testbench::RoomScene s;
    s.quad(Axis::z, -2, -50, 50, -50, 50, true);   // probe 4 pushes +1.0
    s.quad(Axis::z, 3, -50, 50, -50, 50, false);   // then probe 5 pushes -1.0
    build(s);
    eye({0, 10, 0});
    CastLog log;
    run(sweep_track_yaw, {0, 10, 0}, 0, 0);
    EXPECT_EQ(eye_now().z, 0.0f);
    EXPECT_EQ(mem.u16(bearing), 0x7777);
    EXPECT_EQ(mem.u16(bearing_last), 0x6666);
    EXPECT_EQ(log.count(), 9u);  // probe 4's zero-length first cast, its diagonal; probe 5's first cast hits
}

TEST_F(TrackYawSweep, ACallWithoutPushesLeavesTheBearings) {
    eye({0, 10, 0});
    run(sweep_track_yaw, {0, 10, 0}, 0, 0);
    EXPECT_EQ(mem.u16(bearing), 0x7777);
    EXPECT_EQ(mem.u16(bearing_last), 0x6666);
}

TEST_F(TrackYawSweep, ProbesStartAtTheCallersAnglesAndEndAtTheCurrentOnes) {
    view_yaw = 2048;  // the view turned a quarter from the caller's heading 0
    view_pitch = 0;
    const F3 p{0, 10, 0}, e{1, 10, 1};
    eye(e);
    CastLog log;
    run(sweep_track_yaw, p, 0, 0);
    ASSERT_EQ(log.count(), 10u);
    // Probe 3: starts behind heading 0 (-x), ends behind heading 2048 (-z).
    expect_near3(log.casts()[4].from, {p.x - k, p.y, p.z}, 1e-5f);
    expect_near3(log.casts()[4].to, {e.x, e.y, e.z - k}, 1e-5f);
    EXPECT_EQ(log.casts()[4].wrapper, nearest_skip_2);
}

}  // namespace
}  // namespace camera_test
