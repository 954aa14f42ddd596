// A sound heard from a point: the distance curve and its near limit, the
// scale and the volume limit, the pan from the point's direction against the
// view, and the refusals (id 0, no camera).
#include "field_sound_fixture.h"

namespace sound_test {
namespace {

constexpr uint32_t play_at_point = 0x801DC9C4;
// Values no literal of the code would match.
constexpr double c1 = 1234.5, c2 = 3.25, c3 = 180.5, c4 = 37.75;

class PositionalSound : public FieldSoundTest {
protected:
    void SetUp() override {
        FieldSoundTest::SetUp();
        constants(c1, c2, c3, c4);
    }
    Request play(float x, float y, float z, float scale, uint32_t id = 0x2A5) {
        clear_requests();
        call(play_at_point, {bits(x), bits(y), bits(z), id, bits(scale)});
        const std::vector<Request> r = requests();
        EXPECT_EQ(r.size(), 1u);
        return r.empty() ? Request{} : r[0];
    }
};

struct LevelCase {
    const char* name;
    float distance, scale;
    uint32_t volume;
};

class PositionalLevels : public PositionalSound, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(PositionalLevels, TheDistanceCurveTheScaleAndTheVolumeLimitGiveTheVolumeByte) {
    const LevelCase& c = GetParam();
    EXPECT_EQ(play(0.0f, 0.0f, c.distance, c.scale), (Request{0x2A5, 64, c.volume}));
}

// trunc(1234.5 / (21 + 3.25)) = 50; trunc(1234.5 / (100 + 3.25)) = 11; below 21 the level is 200.
INSTANTIATE_TEST_SUITE_P(
    Levels, PositionalLevels,
    ::testing::Values(LevelCase{"AtTwentyOneTheCurve", 21.0f, 1.0f, 50}, LevelCase{"FarAway", 100.0f, 1.0f, 11},
                      LevelCase{"JustBelowTwentyOneTheNearLevel", 20.99f, 0.5f, 100},
                      LevelCase{"HalfScale", 21.0f, 0.5f, 25},
                      LevelCase{"ZeroScaleQueuesNoVolume", 21.0f, 0.0f, 0},
                      LevelCase{"NegativeScaleIsZero", 21.0f, -3.0f, 0},
                      LevelCase{"AboveTheLimitIsLoudest", 21.0f, 3.7f, 255},  // 185 > 180.5
                      LevelCase{"NearAndFullIsLoudest", 5.0f, 1.0f, 255},     // 200 > 180.5
                      LevelCase{"JustAboveTheLimitIsLoudest", 21.0f, 3.62f, 255},  // 181
                      LevelCase{"BelowTheLimitStays", 21.0f, 3.6f, 180}),
    [](const ::testing::TestParamInfo<LevelCase>& i) { return std::string(i.param.name); });

TEST_F(PositionalSound, APointToTheSideMovesThePanByTheAmplitudeAndHeightChangesOnlyTheVolume) {
    const Request right = play(30.0f, 0.0f, 0.0f, 1.0f);
    const Request left = play(-30.0f, 0.0f, 0.0f, 1.0f);
    // A quarter turn either way: trunc(64 + 37.75) and trunc(64 - 37.75).
    EXPECT_EQ(std::min(right.pan, left.pan), 26u);
    EXPECT_EQ(std::max(right.pan, left.pan), 101u);
    EXPECT_EQ(right.volume, 37u);  // trunc(1234.5 / 33.25)

    const Request level = play(0.0f, 0.0f, 30.0f, 1.0f);
    const Request raised = play(0.0f, 40.0f, 30.0f, 1.0f);  // distance 50
    EXPECT_EQ(level.pan, 64u);
    EXPECT_EQ(raised.pan, 64u);
    EXPECT_EQ(level.volume, 37u);   // trunc(1234.5 / 33.25)
    EXPECT_EQ(raised.volume, 23u);  // trunc(1234.5 / 53.25)
}

TEST_F(PositionalSound, TheDirectionsAreTheZAndXDifferencesAndTheirDifferenceIsAThirteenBitAngle) {
    place_camera({1.0f, 2.0f, 3.0f}, {5.0f, 0.0f, 11.0f});
    testbench::PatchedEntryFake atan2(velquora::section_6::atan2_13bit_address, velquora::section_6::atan2_13bit);
    // The point at 10, the view at 10 + 6144: -6144 is 2048 as a 13-bit angle, a quarter turn.
    atan2.script_returns({10, 10 + 6144});
    const Request r = play(7.0f, 9.0f, 4.0f, 1.0f);
    ASSERT_EQ(atan2.calls().size(), 2u);
    EXPECT_EQ(atan2.calls()[0].f12, 1.0f);   // point z - eye z
    EXPECT_EQ(atan2.calls()[0].f14, 6.0f);   // point x - eye x
    EXPECT_EQ(atan2.calls()[1].f12, 8.0f);   // look-at z - eye z
    EXPECT_EQ(atan2.calls()[1].f14, 4.0f);   // look-at x - eye x
    EXPECT_EQ(r.pan, 101u);
}

TEST_F(PositionalSound, TheRoutineWritesOnlyThePointsHomeSlotsAndTheQueue) {
    const uint32_t home = sp();
    testbench::MemorySnapshot before(rdram());
    call(play_at_point, {bits(0.0f), bits(0.0f), bits(21.0f), 0xFFFF02A5u, bits(1.0f)});
    // The caller's own outgoing argument word (the scale) is the caller's.
    EXPECT_EQ(before.describe_unexpected({{home, 12}, {home + 0x10, 4}, {sr::queue, 32}, {sr::count, 1}}, sp()), "");
    EXPECT_EQ(mem.u32(home + 8), bits(21.0f));
    EXPECT_EQ(requests(), (std::vector<Request>{{0x2A5, 64, 50}})) << "the id's upper half is not looked at";
}

TEST_F(PositionalSound, IdZeroReadsNoCameraAndPlaysNothingAndNoCameraPlaysNothing) {
    // A camera word naming memory that is not a camera: nothing may read it.
    mem.write_u32(game_state + 0xE8, 0x80000000);
    testbench::PatchedEntryFake sqrt_fake(velquora::section_6::sqrtf_address, velquora::section_6::sqrtf);
    const uint32_t home = sp();
    testbench::MemorySnapshot before(rdram());
    call(play_at_point, {bits(1.0f), bits(2.0f), bits(3.0f), 0x12340000u, bits(1.0f)});
    EXPECT_EQ(before.describe_unexpected({{home, 12}, {home + 0x10, 4}}, sp()), "");
    EXPECT_TRUE(sqrt_fake.calls().empty());
    EXPECT_TRUE(requests().empty());

    mem.write_u32(game_state + 0xE8, 0);
    call(play_at_point, {bits(1.0f), bits(2.0f), bits(3.0f), 0x2A5u, bits(1.0f)});
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace sound_test
