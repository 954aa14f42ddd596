// The workload thread's frame plan and weights, the frame budget on a
// synthetic clock, the per-workload configuration, and the sleep estimator.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "lumbrix/frame_pacing.h"

namespace {

using namespace Lumbrix;

// Checks how many frames are shown for each game frame, how the previous and current game states
// are blended, and when a frame is skipped or slept for. planFrames adds the target rate to an
// accumulator in FrameRateState and derives a frame count from what is not yet consumed; each
// nextFrameWeights call then consumes one game-rate step, so the calls must follow their plan in
// order on the same state. The configuration, budget and sleep tests use separate objects and
// share nothing with that state.
struct PlanCase {
    const char* name;
    std::uint32_t workloadRate;
    std::uint32_t targetRate;
    bool paused;
    float interpolationWeight;
    std::vector<std::pair<float, float>> weights;  // (previous, current) per frame
    bool interpolate;
};

class FramePlanTable : public ::testing::TestWithParam<PlanCase> {};

TEST_P(FramePlanTable, GivesTheFramesAndWeights) {
    const PlanCase& c = GetParam();
    FrameRateState state;
    const FramePlan plan = planFrames(state, c.workloadRate, c.targetRate, c.paused, true);
    EXPECT_EQ(plan.interpolate, c.interpolate);
    ASSERT_EQ(plan.count, c.weights.size());
    // Each call advances the state, so the weights depend on the loop order. For 20 over 60 the
    // consumed rate goes 0, 20, 40, which divided by 60 gives previous weights 0, 1/3 and 2/3; the
    // current weight is one step of 20/60 further.
    for (std::uint32_t i = 0; i < plan.count; i++) {
        const FrameWeights w =
            nextFrameWeights(state, plan, c.workloadRate, c.targetRate, c.paused, c.interpolationWeight);
        EXPECT_FLOAT_EQ(w.previous, c.weights[i].first) << "frame " << i;
        EXPECT_FLOAT_EQ(w.current, c.weights[i].second) << "frame " << i;
    }
    EXPECT_EQ(plan.viOriginalRate, c.workloadRate);
}

// Interpolation needs both rates known and a target above the game rate; the other rows fall back
// to one frame at weight (0, 1). A paused frame takes its weights from the given interpolation
// weight instead: 0.25 gives 1 - 0.25 = 0.75 for previous and 0.25 for current.
INSTANTIATE_TEST_SUITE_P(
    Rates, FramePlanTable,
    ::testing::Values(
        PlanCase{"SixtyOverTwenty", 20, 60, false, 0, {{0.0f, 1.0f / 3}, {1.0f / 3, 2.0f / 3}, {2.0f / 3, 1.0f}}, true},
        PlanCase{"SixtyOverThirty", 30, 60, false, 0, {{0.0f, 0.5f}, {0.5f, 1.0f}}, true},
        PlanCase{"TargetEqualsGame", 30, 30, false, 0, {{0.0f, 1.0f}}, false},
        PlanCase{"TargetBelowGame", 30, 20, false, 0, {{0.0f, 1.0f}}, false},
        PlanCase{"GameRateUnknown", 0, 60, false, 0, {{0.0f, 1.0f}}, false},
        PlanCase{"NoTarget", 20, 0, false, 0, {{0.0f, 1.0f}}, false},
        PlanCase{"PausedRepeat", 20, 60, true, 0.25f, {{0.75f, 0.25f}}, false}),
    [](const ::testing::TestParamInfo<PlanCase>& row) { return std::string(row.param.name); });

// The target rate wins when it is set, then the game rate, and with both at zero a fixed step of
// about 1/30 second avoids a division by zero.
TEST(FramePlan, TimeStepIsTheTargetFrameOrTheGameFrame) {
    FrameRateState state;
    EXPECT_FLOAT_EQ(planFrames(state, 20, 60, false, true).dt, 1.0f / 60);
    EXPECT_FLOAT_EQ(planFrames(state, 20, 0, false, true).dt, 1.0f / 20);
    EXPECT_FLOAT_EQ(planFrames(state, 0, 0, false, true).dt, 0.033333335f);
}

// The stored rates equal the ones passed in, so a rate change cannot be what touches the counters.
// A normal plan would have raised the accumulator from 120 to 180.
TEST(FramePlan, WithoutAPresentableImageOneFrameAndTheCountersStay) {
    FrameRateState state;
    state.accumulatedRate = 120;
    state.consumedRate = 100;
    state.lastWorkloadRate = 20;
    state.lastTargetRate = 60;
    const FramePlan plan = planFrames(state, 20, 60, false, false);
    EXPECT_EQ(plan.count, 1u);
    EXPECT_FALSE(plan.interpolate);
    EXPECT_EQ(state.accumulatedRate, 120u);
    EXPECT_EQ(state.consumedRate, 100u);
}

// The stale difference 500 - 470 = 30 must not leak into the new rates. After the reset only the
// new target of 40 is added, so 40 / 20 gives 2 frames, and the later change to a game rate of 30
// gives 40 / 30, rounded down to 1.
TEST(FramePlan, ARateChangeResetsBothAccumulatorsBeforeTheAddition) {
    FrameRateState state;
    state.accumulatedRate = 500;
    state.consumedRate = 470;
    state.lastWorkloadRate = 20;
    state.lastTargetRate = 60;
    FramePlan plan = planFrames(state, 20, 40, false, true);
    EXPECT_EQ(state.accumulatedRate, 40u);
    EXPECT_EQ(state.consumedRate, 0u);
    EXPECT_EQ(plan.count, 2u);
    EXPECT_EQ(state.lastTargetRate, 40u);
    // and the game rate alike
    plan = planFrames(state, 30, 40, false, true);
    EXPECT_EQ(state.accumulatedRate, 40u);
    EXPECT_EQ(plan.count, 1u);
    EXPECT_EQ(state.lastWorkloadRate, 30u);
}

// Unconsumed rate after each addition of 45 is 45, 60, 45, 60, and dividing by 30 gives 1, 2, 1, 2
// with 15 left over after the odd plans. The inner loop is needed because the frames are consumed
// by nextFrameWeights, not by the plan.
TEST(FramePlan, TheSameRatesCarryTheRemainder) {
    // 45 Hz over 30 Hz: one frame, then two, then one...
    FrameRateState state;
    std::vector<std::uint32_t> counts;
    for (int k = 0; k < 4; k++) {
        const FramePlan plan = planFrames(state, 30, 45, false, true);
        counts.push_back(plan.count);
        for (std::uint32_t i = 0; i < plan.count; i++) nextFrameWeights(state, plan, 30, 45, false, 0);
    }
    EXPECT_EQ(counts, (std::vector<std::uint32_t>{1, 2, 1, 2}));
}

// The plan drops the first of three frames by consuming its 20 at once, so blending starts at
// 20/60 = 1/3 and still ends at 1. The flag is cleared, so one late present costs one frame.
TEST(FramePlan, ALatePresentRemovesOneFrame) {
    FrameRateState state;
    state.lateFlag = true;
    const FramePlan plan = planFrames(state, 20, 60, false, true);
    EXPECT_EQ(plan.count, 2u);
    EXPECT_FALSE(state.lateFlag);
    EXPECT_EQ(state.consumedRate, 20u);
    FrameWeights w = nextFrameWeights(state, plan, 20, 60, false, 0);
    EXPECT_FLOAT_EQ(w.previous, 1.0f / 3);
    EXPECT_FLOAT_EQ(w.current, 2.0f / 3);
    w = nextFrameWeights(state, plan, 20, 60, false, 0);
    EXPECT_FLOAT_EQ(w.current, 1.0f);
}

// 45 / 30 gives a single frame, and removing it would leave nothing to show, so the flag stays set
// for a later plan.
TEST(FramePlan, ALateFlagWaitsForAWorkloadWithMoreThanOneFrame) {
    FrameRateState state;
    state.lateFlag = true;
    const FramePlan plan = planFrames(state, 30, 45, false, true);
    EXPECT_EQ(plan.count, 1u);
    EXPECT_TRUE(state.lateFlag);
}

// One frame consumes 20 and consumeFrames adds 2 x 20 for the two that were cut, making 60. The
// next plan then has 120 - 60 = 60 left, or 3 frames; without that step it would have 100, or 5.
TEST(FramePlan, TruncatedFramesCountAsConsumed) {
    FrameRateState state;
    FramePlan plan = planFrames(state, 20, 60, false, true);
    ASSERT_EQ(plan.count, 3u);
    nextFrameWeights(state, plan, 20, 60, false, 0);
    consumeFrames(state, plan.count - 0 - 1, 20);  // a new workload cut after frame 0
    EXPECT_EQ(state.consumedRate, 60u);
    plan = planFrames(state, 20, 60, false, true);
    EXPECT_EQ(plan.count, 3u);  // not 5: the dropped frames are not owed
    const FrameWeights w = nextFrameWeights(state, plan, 20, 60, false, 0);
    EXPECT_FLOAT_EQ(w.previous, 0.0f);
    EXPECT_FLOAT_EQ(w.current, 1.0f / 3);
}

// Times are in microseconds: 1000000 / 20 = 50000, less 10000 gone, leaves 40000, or 13333 for
// each of three frames. A frame is skipped when it starts after its slot, as 14000 > 1 x 13333, or
// when the elapsed time plus the average render time passes the remainder. The average of 5000 and
// 27000 is 16000, so 20000 + 16000 fits in 40000 while 25000 + 16000 does not.
TEST(FrameBudget, SkipsFramesThatWouldOverrunTheGameFrame) {
    FrameBudget budget;
    budget.begin(20, 3, 10000);  // 50 ms budget, 10 ms already gone
    EXPECT_EQ(budget.frameBudget, 50000);
    EXPECT_EQ(budget.remaining, 40000);
    EXPECT_EQ(budget.perFrame, 13333);
    EXPECT_FALSE(budget.shouldSkip(0, 1000000));  // the first frame always renders
    budget.rendered(5000);
    EXPECT_FALSE(budget.shouldSkip(1, 10000 + 5000));
    EXPECT_TRUE(budget.shouldSkip(1, 10000 + 14000));  // behind its slot
    budget.rendered(27000);                             // average 16 ms
    EXPECT_FALSE(budget.shouldSkip(2, 10000 + 20000));
    EXPECT_TRUE(budget.shouldSkip(2, 10000 + 25000));  // 25 + 16 > 40
}

// A rate of zero gives no frame length to compare with, so even a very late third frame is
// rendered.
TEST(FrameBudget, AnUnknownGameRateHasNoBudget) {
    FrameBudget budget;
    budget.begin(0, 3, 0);
    EXPECT_FALSE(budget.shouldSkip(2, 1000000000));
}

struct ConfigCase {
    const char* name;
    UserConfiguration user;
    std::uint32_t swapWidth, swapHeight, displayRate, viWidth, viHeight;
    float original, target, ext, scaleX, scaleY;
    std::uint32_t targetRate;
};

// The downsample multiplier is fixed at 2 here because the table test expects that value in each
// row.
UserConfiguration user(AspectRatio aspect, double aspectTarget, AspectRatio ext, double extTarget, Resolution res,
                       double multiplier, RefreshRate rate, std::int32_t rateTarget) {
    UserConfiguration u;
    u.aspectRatio = aspect;
    u.aspectTarget = aspectTarget;
    u.extAspectRatio = ext;
    u.extAspectTarget = extTarget;
    u.resolution = res;
    u.resolutionMultiplier = multiplier;
    u.refreshRate = rate;
    u.refreshRateTarget = rateTarget;
    u.downsampleMultiplier = 2;
    return u;
}

constexpr float fourThirds = 4.0f / 3.0f;
constexpr float sixteenNinths = 16.0f / 9.0f;
constexpr auto O = AspectRatio::Original;
constexpr auto E = AspectRatio::Expand;
constexpr auto M = AspectRatio::Manual;

class ConfigurationTable : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(ConfigurationTable, DerivesTheWorkloadValues) {
    const ConfigCase& c = GetParam();
    ConfigurationInputs in;
    in.user = c.user;
    // The two noise flags get opposite values, so a mix-up between them would show in the result.
    in.emulator.postBlendNoise = false;
    in.emulator.postBlendNoiseNegative = true;
    in.swapChainWidth = c.swapWidth;
    in.swapChainHeight = c.swapHeight;
    in.displayRefreshRate = c.displayRate;
    in.viWidth = c.viWidth;
    in.viHeight = c.viHeight;
    const WorkloadConfiguration w = computeWorkloadConfiguration(in);
    EXPECT_FLOAT_EQ(w.originalAspectRatio, c.original);
    EXPECT_FLOAT_EQ(w.aspectRatioTarget, c.target);
    EXPECT_FLOAT_EQ(w.extAspectPercentage, c.ext);
    EXPECT_FLOAT_EQ(w.aspectRatioScale, c.target / c.original);
    EXPECT_FLOAT_EQ(w.resolutionScale[0], c.scaleX);
    EXPECT_FLOAT_EQ(w.resolutionScale[1], c.scaleY);
    EXPECT_EQ(w.targetRate, c.targetRate);
    EXPECT_EQ(w.downsampleMultiplier, 2);
    EXPECT_FALSE(w.postBlendNoise);
    EXPECT_TRUE(w.postBlendNoiseNegative);
}

const Resolution WIS = Resolution::WindowIntegerScale;
const RefreshRate RO = RefreshRate::Original;

// Expected values follow from the inputs: 720 / 240 lines gives an integer scale of 3, 721 rounds
// up to 4, and 40 lines count as 60, giving 12. The horizontal scale also takes the aspect change,
// as in 2.5 x 2 / (4/3) = 3.75. The extended percentage is held between 0 and 1, and a zero
// swap-chain size, display rate or VI height selects a fallback instead of being divided by.
INSTANTIATE_TEST_SUITE_P(
    Settings, ConfigurationTable,
    ::testing::Values(
        ConfigCase{"AllOriginal", user(O, 2, O, 2, Resolution::Original, 3, RO, 60), 1280, 720, 60, 320, 240,
                   fourThirds, fourThirds, 0, 1, 1, 0},
        ConfigCase{"ExpandToTheWindow", user(E, 2, O, 2, Resolution::Original, 3, RO, 60), 1920, 1080, 60, 320, 240,
                   fourThirds, sixteenNinths, 0, sixteenNinths / fourThirds, 1, 0},
        ConfigCase{"ExpandNeverNarrows", user(E, 2, O, 2, Resolution::Original, 3, RO, 60), 640, 720, 60, 320, 240,
                   fourThirds, fourThirds, 0, 1, 1, 0},
        ConfigCase{"ExpandWithoutASwapChain", user(E, 2, E, 2, Resolution::Original, 3, RO, 60), 0, 0, 60, 320, 240,
                   fourThirds, fourThirds, 1, 1, 1, 0},
        ConfigCase{"ManualAspect", user(M, 2.0, O, 2, Resolution::Original, 3, RO, 60), 1280, 720, 60, 320, 240,
                   fourThirds, 2.0f, 0, 1.5f, 1, 0},
        ConfigCase{"ExtendedHalfWay", user(E, 2, M, static_cast<double>((fourThirds + sixteenNinths) / 2), Resolution::Original, 3, RO, 60),
                   1920, 1080, 60, 320, 240, fourThirds, sixteenNinths, 0.5f, sixteenNinths / fourThirds, 1, 0},
        ConfigCase{"ExtendedBeyondIsOne", user(M, 1.5, M, 3.0, Resolution::Original, 3, RO, 60), 1920, 1080, 60, 320,
                   240, fourThirds, 1.5f, 1, 1.125f, 1, 0},
        ConfigCase{"ExtendedBelowTheGameIsZero", user(E, 2, M, 1.0, Resolution::Original, 3, RO, 60), 1920, 1080, 60,
                   320, 240, fourThirds, sixteenNinths, 0, sixteenNinths / fourThirds, 1, 0},
        ConfigCase{"ExtendedWithoutASwapChainIsZero", user(M, 2, M, 1.8, Resolution::Original, 3, RO, 60), 0, 0, 60,
                   320, 240, fourThirds, 2, 0, 1.5f, 1, 0},
        ConfigCase{"IntegerScaleOf240Lines", user(O, 2, O, 2, WIS, 3, RO, 60), 1280, 720, 60, 320, 240, fourThirds,
                   fourThirds, 0, 3, 3, 0},
        ConfigCase{"IntegerScaleRoundsUp", user(O, 2, O, 2, WIS, 3, RO, 60), 1280, 721, 60, 320, 240, fourThirds,
                   fourThirds, 0, 4, 4, 0},
        ConfigCase{"IntegerScaleOfFewLinesCountsSixty", user(O, 2, O, 2, WIS, 3, RO, 60), 1280, 720, 60, 320, 40, 8.0f,
                   8.0f, 0, 12, 12, 0},
        ConfigCase{"IntegerScaleWithoutAVIHeight", user(O, 2, O, 2, WIS, 3, RO, 60), 1280, 720, 60, 320, 0, fourThirds,
                   fourThirds, 0, 3, 3, 0},
        ConfigCase{"IntegerScaleWithoutASwapChain", user(O, 2, O, 2, WIS, 3, RO, 60), 0, 0, 60, 320, 240, fourThirds,
                   fourThirds, 0, 1, 1, 0},
        ConfigCase{"IntegerScaleAtLeastOne", user(O, 2, O, 2, WIS, 3, RO, 60), 300, 100, 60, 320, 240, fourThirds,
                   fourThirds, 0, 1, 1, 0},
        ConfigCase{"ManualResolution", user(M, 2.0, O, 2, Resolution::Manual, 2.5, RO, 60), 1280, 720, 60, 320, 240,
                   fourThirds, 2.0f, 0, 3.75f, 2.5f, 0},
        ConfigCase{"ManualRateLimitedByTheDisplay", user(O, 2, O, 2, Resolution::Original, 3, RefreshRate::Manual, 120),
                   1280, 720, 60, 320, 240, fourThirds, fourThirds, 0, 1, 1, 60},
        ConfigCase{"ManualRateWithoutADisplayRate", user(O, 2, O, 2, Resolution::Original, 3, RefreshRate::Manual, 120),
                   1280, 720, 0, 320, 240, fourThirds, fourThirds, 0, 1, 1, 120},
        ConfigCase{"ManualRateBelowTheDisplay", user(O, 2, O, 2, Resolution::Original, 3, RefreshRate::Manual, 50),
                   1280, 720, 144, 320, 240, fourThirds, fourThirds, 0, 1, 1, 50},
        ConfigCase{"DisplayRate", user(O, 2, O, 2, Resolution::Original, 3, RefreshRate::Display, 50), 1280, 720, 144,
                   320, 240, fourThirds, fourThirds, 0, 1, 1, 144}),
    [](const ::testing::TestParamInfo<ConfigCase>& row) { return std::string(row.param.name); });

// The starting estimate counts as the first sample. Adding 1.5e-4 moves the mean to 1.25e-4 and
// adds 5e-5 x 2.5e-5 = 1.25e-9 to the squared deviations m2. The variance is m2 / (count - 1), so
// the divisor is 1 for the second sample and 2 for the third.
TEST(SleepEstimator, StartsAtATenthOfAMillisecondAndLearnsMeanPlusTwoDeviations) {
    SleepEstimator e;
    EXPECT_DOUBLE_EQ(e.estimate, 1e-4);
    EXPECT_DOUBLE_EQ(e.mean, 1e-4);
    EXPECT_EQ(e.count, 1u);
    e.learn(1.5e-4);
    EXPECT_EQ(e.count, 2u);
    EXPECT_DOUBLE_EQ(e.mean, 1.25e-4);
    EXPECT_NEAR(e.m2, 1.25e-9, 1e-20);
    EXPECT_NEAR(e.estimate, 1.25e-4 + 2.0 * std::sqrt(1.25e-9), 1e-15);
    e.learn(1.0e-4);
    // three samples 1e-4, 1.5e-4, 1e-4: mean 1.1667e-4, sample variance 8.333e-10
    EXPECT_NEAR(e.mean, 3.5e-4 / 3, 1e-15);
    EXPECT_NEAR(e.estimate, 3.5e-4 / 3 + 2.0 * std::sqrt(1.6666666666666667e-9 / 2), 1e-12);
}

// The 2 ms limit itself is excluded while 1.9 ms still counts, so one long stall cannot raise the
// estimate.
TEST(SleepEstimator, LearnsNothingFromSleepsOfTwoMillisecondsOrMore) {
    SleepEstimator e;
    e.learn(0.002);
    e.learn(0.05);
    EXPECT_EQ(e.count, 1u);
    EXPECT_DOUBLE_EQ(e.estimate, 1e-4);
    e.learn(0.0019);
    EXPECT_EQ(e.count, 2u);
}

// Only the lower bound is checked for the target ahead: returning early fails, returning late does
// not.
TEST(PreciseSleep, ATargetInThePastReturnsAtOnceAndOneAheadIsReached) {
    const std::int64_t now = steadyNowNs();
    preciseSleep(now - 1000000);
    const std::int64_t target = steadyNowNs() + 2000000;
    preciseSleep(target);
    EXPECT_GE(steadyNowNs(), target);
}

}  // namespace
