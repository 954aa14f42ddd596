// The overlay's small services: angle steps and arcs, the ±1000 box, the push
// away from a point and the tuning table.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <memory>

#include "section17_rig.h"
#include "velquora/section_014.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_153.h"

namespace {

using namespace section17_rig;
namespace gs = velquora::section11::game_state;

constexpr uint32_t lerp_angle = 0x801FD284;
constexpr uint32_t step_angle = 0x801FD3EC;
constexpr uint32_t gap_within = 0x801FD4F4;
constexpr uint32_t outside_box = 0x801FD5BC;
constexpr uint32_t try_push = 0x801FD644;
constexpr uint32_t tuning_value = 0x801FD780;
constexpr uint32_t tuning_table = 0x802174D4;

// Adds nothing to the rig; it is the common base of the plain tests and the parameterised suites
// below.
class AngleServices : public Section17Test {};

// Angles have 13 bits, so a full turn is 8192 and a half turn 4096. The from angle may carry
// higher bits, and expected is the result after masking with 0x1FFF.
struct LerpRow {
    uint32_t from, to;
    float t;
    uint32_t expected;
};
class LerpAngle : public AngleServices, public ::testing::WithParamInterface<LerpRow> {};

TEST_P(LerpAngle, GoesTheShorterWayAndTruncates) {
    const LerpRow& r = GetParam();
    EXPECT_EQ(call_u32(lerp_angle, {r.from, r.to, testbench::F32{r.t}}), r.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LerpAngle,
    ::testing::Values(LerpRow{8000, 100, 0.5f, 8146},        // forward through 0: trunc(0.5 * 292 + 8000)
                      LerpRow{8000, 100, 1.0f, 100},         // 8292 & 0x1FFF
                      LerpRow{8000, 100, 0.0f, 8000},        // t = 0: the from angle
                      LerpRow{0x2000 + 8000, 100, 0.0f, 8000},  // the from angle masked
                      LerpRow{100, 8000, 0.5f, 8146},        // backward through 0: trunc(100 - 0.5 * 292) & 0x1FFF
                      LerpRow{100, 300, 0.25f, 150},         // plain forward
                      LerpRow{300, 100, 0.25f, 250},         // plain backward
                      LerpRow{100, 101, 0.5f, 100},          // trunc(100.5)
                      LerpRow{0, 4096, 0.5f, 6144},          // exactly a half turn takes the other way: 0 - 0.5 * 4096
                      LerpRow{4096, 0, 0.5f, 6144}));        // and from above: 0.5 * 4096 + 4096

TEST_F(AngleServices, StepAngleTowardMovesTheShortWayAndSnapsOnTheDirectDifference) {
    // The direction follows the short way round, but the snap looks at the plain difference. From
    // 100 to 8150 the short gap is 142, less than the step of 300, yet the plain difference is
    // 8050, so a whole step is taken: 100 - 300 = -200, masked to 7992, which lies past the
    // target.
    EXPECT_EQ(call_u32(step_angle, {uint32_t{100}, uint32_t{8150}, uint32_t{300}}), 7992u);
    // Both angles are now on the same side of 0 and differ by 158, less than the step, so this
    // call lands on the target and ends the overshoot of the call before.
    EXPECT_EQ(call_u32(step_angle, {uint32_t{7992}, uint32_t{8150}, uint32_t{300}}), 8150u);
    // A gap of 900 is under a half turn, so this call and the next move one step straight towards
    // the target, up and then down.
    EXPECT_EQ(call_u32(step_angle, {uint32_t{100}, uint32_t{1000}, uint32_t{300}}), 400u);
    EXPECT_EQ(call_u32(step_angle, {uint32_t{1000}, uint32_t{100}, uint32_t{300}}), 700u);
    EXPECT_EQ(call_u32(step_angle, {uint32_t{1000}, uint32_t{1299}, uint32_t{300}}), 1299u) << "d < step snaps";
    EXPECT_EQ(call_u32(step_angle, {uint32_t{1000}, uint32_t{1300}, uint32_t{300}}), 1300u) << "d = step steps onto it";
    // Across 0 the other way: 8150 -> 100 steps forward past 0, 8150 + 300 = 258, past the target.
    EXPECT_EQ(call_u32(step_angle, {uint32_t{8150}, uint32_t{100}, uint32_t{300}}), 258u);
    // The same recovery after an overshoot upwards: 258 - 100 = 158 is below the step.
    EXPECT_EQ(call_u32(step_angle, {uint32_t{258}, uint32_t{100}, uint32_t{300}}), 100u);
}

struct GapRow {
    uint32_t a, b, arc, expected;
};
class AngleGap : public AngleServices, public ::testing::WithParamInterface<GapRow> {};

TEST_P(AngleGap, AnswersWhetherTheShorterArcIsAtMostTheLimit) {
    const GapRow& r = GetParam();
    EXPECT_EQ(call_u32(gap_within, {r.a, r.b, r.arc}), r.expected);
}

// 0 and 8000 are 192 apart across 0, so a limit of 200 holds and one of 191 fails. A half turn,
// 4096, is the longest the shorter arc can be, and a limit equal to the gap counts as within.
// 0x2000 + 10 is taken as 10, which leaves a gap of 10 to 20.
INSTANTIATE_TEST_SUITE_P(Cases, AngleGap,
                         ::testing::Values(GapRow{0, 8000, 200, 1}, GapRow{0, 8000, 191, 0}, GapRow{0, 4096, 4095, 0},
                                           GapRow{0, 4096, 4096, 1}, GapRow{100, 300, 200, 1},
                                           GapRow{300, 100, 199, 0}, GapRow{0x2000 + 10, 20, 10, 1},
                                           GapRow{0, 0, 0, 1}));

struct BoxRow {
    float x, y, z;
    uint32_t outside;
};
class OutsideBox : public AngleServices, public ::testing::WithParamInterface<BoxRow> {};

TEST_P(OutsideBox, OnlyPointsWithinPlusMinus1000OnEveryAxisAreInside) {
    const BoxRow& r = GetParam();
    EXPECT_EQ(call_u32(outside_box, {testbench::F32{r.x}, testbench::F32{r.y}, testbench::F32{r.z}}), r.outside);
}

// The limits themselves are inside, with either sign. A NaN compares false with everything, so the
// expected 1 means a point is inside by passing its comparisons, not by failing to exceed a limit;
// turning the comparisons round would change these two rows.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutsideBox,
    ::testing::Values(BoxRow{1000.0f, 0.0f, 0.0f, 0}, BoxRow{1000.5f, 0.0f, 0.0f, 1}, BoxRow{-1000.0f, -1000.0f, 1000.0f, 0},
                      BoxRow{0.0f, -1000.5f, 0.0f, 1}, BoxRow{0.0f, 0.0f, 1000.01f, 1},
                      BoxRow{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f, 1},
                      BoxRow{0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN(), 1}));

class PushAway : public AngleServices {
protected:
    // Bound once the rig has loaded their sections.
    void SetUp() override {
        AngleServices::SetUp();
        // The player's reach test is written: stood in for over its entry.
        reach_ = std::make_unique<testbench::PatchedEntryFake>(0x801C80CC, velquora::section_14::player_reach_points_mask);
        push_ = std::make_unique<testbench::PatchedEntryFake>(0x8037BB4C, velquora::section_153::start_angled_velocity);
    }
    void TearDown() override {
        // The fakes go before the base fixture is torn down, the reverse of SetUp, since they
        // patch entries in what the rig loaded.
        reach_.reset();
        push_.reset();
        AngleServices::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> reach_;
    std::unique_ptr<testbench::RecordingFake> push_;
    testbench::CallResult try_it() {
        // The first four floats travel in f12, f14, a2 and a3, and the other four arguments on the
        // stack. The heading and the duration have bits set above their low halves, so the test
        // can see how each is narrowed: 0xF123 sign-extends back to 0xFFFFF123, and 0x00010022
        // becomes 0x22.
        return call(try_push, {testbench::F32{1.5f}, testbench::F32{2.5f}, testbench::F32{3.5f}, testbench::F32{4.5f},
                               uint32_t{0xFFFFF123}, testbench::F32{6.25f}, testbench::F32{7.75f},
                               uint32_t{0x00010022}});
    }
};

TEST_F(PushAway, HandsTheStackWordsToThePushInOrderWhenThePlayerIsWithinReach) {
    // The reach result is a mask. Using 5 instead of 1 shows that a nonzero mask gives a plain 1
    // and is not handed back as it is.
    reach_->script_returns({5});
    push_->script_returns({0});
    // Both callees are fakes, so the empty list of allowed changes covers the service's own
    // writes.
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(try_it().v0_u32(), 1u) << "the push's own result is not looked at";
    EXPECT_EQ(unexpected_changes(before, {}), "");
    ASSERT_EQ(reach_->calls().size(), 1u);
    EXPECT_EQ(reach_->calls()[0].f12, 1.5f);
    EXPECT_EQ(reach_->calls()[0].f14, 2.5f);
    // The third and fourth floats arrive in integer registers, so their raw bits are compared.
    EXPECT_EQ(reach_->calls()[0].a2, std::bit_cast<uint32_t>(3.5f));
    EXPECT_EQ(reach_->calls()[0].a3, std::bit_cast<uint32_t>(4.5f));
    ASSERT_EQ(push_->calls().size(), 1u);
    EXPECT_EQ(push_->calls()[0].a0, 0xFFFFF123u) << "the heading as a signed half";
    EXPECT_EQ(push_->calls()[0].a1, std::bit_cast<uint32_t>(6.25f));
    EXPECT_EQ(push_->calls()[0].a2, std::bit_cast<uint32_t>(7.75f));
    EXPECT_EQ(push_->calls()[0].a3, 0x22u) << "the duration's low half";
}

TEST_F(PushAway, NothingIsPushedOutOfReach) {
    reach_->script_returns({0});
    EXPECT_EQ(try_it().v0_u32(), 0u);
    EXPECT_EQ(push_->calls().size(), 0u);
}

TEST_F(AngleServices, TheTuningValueIsTheRowsFloatInTheCurrentColumn) {
    // Fills four rows of three floats, each holding 10 plus its index, so a value read back tells
    // which cell it came from. The index is 3 * row + column: row 2, column 1 is cell 7 and reads
    // 17.
    for (uint32_t i = 0; i < 3 * 4; ++i) mem.write_f32(tuning_table + 4 * i, 10.0f + static_cast<float>(i));
    for (uint8_t column = 0; column < 3; ++column) {
        // The column is not an argument; the service takes it from this byte of the game state on
        // each call.
        mem.write_u8(gs::address + 0x1D, column);
        EXPECT_EQ(call(tuning_value, {uint32_t{2}}).f0, 10.0f + 6.0f + static_cast<float>(column));
        // The row is cut to 16 bits, so 0x10000 is row 0.
        EXPECT_EQ(call(tuning_value, {uint32_t{0x10000}}).f0, 10.0f + static_cast<float>(column)) << "a u16 row";
    }
}

TEST_F(AngleServices, TheAngleBoxAndTuningServicesWriteNothing) {
    // Taken after the rig is set up, so only the five calls below can show up as changes. The push
    // service has the same check in its own test.
    const testbench::MemorySnapshot before(rdram());
    call(lerp_angle, {uint32_t{8000}, uint32_t{100}, testbench::F32{0.5f}});
    call(step_angle, {uint32_t{100}, uint32_t{8150}, uint32_t{300}});
    call(gap_within, {uint32_t{0}, uint32_t{8000}, uint32_t{200}});
    call(outside_box, {testbench::F32{1.0f}, testbench::F32{2.0f}, testbench::F32{3.0f}});
    call(tuning_value, {uint32_t{1}});
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

}  // namespace
