// The workload thread's frame arithmetic and the present thread's sleep.
#include "lumbrix/frame_pacing.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace Lumbrix {

// Turns the user's settings, the game's image size and the window's size into ratios, scales and a
// target rate. The steps build on each other: the target ratio needs the original one, and the
// extended percentage and the scales need both.
WorkloadConfiguration computeWorkloadConfiguration(const ConfigurationInputs& in) {
    WorkloadConfiguration c;
    const UserConfiguration& user = in.user;
    std::uint32_t lines = 240;
    if (in.viHeight != 0) {
        c.originalAspectRatio = static_cast<float>(in.viWidth) / static_cast<float>(in.viHeight);
        lines = std::max<std::uint32_t>(60, in.viHeight);
    } else {
        c.originalAspectRatio = 4.0f / 3.0f;
    }
    // Both sides must be nonzero, since the height is a divisor below.
    const bool hasSwapChain = in.swapChainWidth != 0 && in.swapChainHeight != 0;

    switch (user.aspectRatio) {
    case AspectRatio::Manual:
        c.aspectRatioTarget = static_cast<float>(user.aspectTarget);
        break;
    // Expand can widen the image but not narrow it. A 4:3 game in a 16:9 window gets 1.778, while
    // in a square window it stays at 1.333.
    case AspectRatio::Expand:
        c.aspectRatioTarget =
            hasSwapChain ? std::max(c.originalAspectRatio, static_cast<float>(in.swapChainWidth) /
                                                               static_cast<float>(in.swapChainHeight))
                         : c.originalAspectRatio;
        break;
    case AspectRatio::Original:
        c.aspectRatioTarget = c.originalAspectRatio;
        break;
    }

    switch (user.extAspectRatio) {
    case AspectRatio::Expand:
        c.extAspectPercentage = 1.0f;
        break;
    case AspectRatio::Manual: {
        const float extended = static_cast<float>(user.extAspectTarget) - c.originalAspectRatio;
        const float full = c.aspectRatioTarget - c.originalAspectRatio;
        // The share of the widening that extended elements follow. With an original of 1.333, a
        // target of 1.778 and an extended target of 1.556 it is 0.222 / 0.444 = 0.5. Without any
        // widening it is 0, which also avoids a division by zero.
        c.extAspectPercentage = hasSwapChain && extended > 0.0f && full > 0.0f ? std::min(1.0f, extended / full) : 0.0f;
        break;
    }
    case AspectRatio::Original:
        c.extAspectPercentage = 0.0f;
        break;
    }

    float multiplier = 1.0f;
    switch (user.resolution) {
    case Resolution::Manual:
        multiplier = static_cast<float>(user.resolutionMultiplier);
        break;
    case Resolution::WindowIntegerScale:
        // The quotient rounds up, so the scaled image is at least as tall as the window: 1080 rows
        // over 240 lines give 1319 / 240 = 5.
        multiplier = in.swapChainHeight == 0
                         ? 1.0f
                         : static_cast<float>(std::max(1u, (in.swapChainHeight + lines - 1) / lines));
        break;
    case Resolution::Original:
        break;
    }

    c.aspectRatioScale = c.aspectRatioTarget / c.originalAspectRatio;
    // Only the horizontal scale carries the widening. A multiplier of 3 with 4:3 widened to 16:9
    // gives 4 across and 3 down.
    c.resolutionScale[0] = c.aspectRatioScale * multiplier;
    c.resolutionScale[1] = multiplier;
    c.downsampleMultiplier = user.downsampleMultiplier;

    switch (user.refreshRate) {
    case RefreshRate::Manual: {
        // A negative setting is raised to 0 before the cast, which would otherwise turn it into a
        // huge rate. planFrames takes 0 as no interpolation.
        std::uint32_t rate = static_cast<std::uint32_t>(std::max(0, user.refreshRateTarget));
        if (in.displayRefreshRate != 0) rate = std::min(rate, in.displayRefreshRate);
        c.targetRate = rate;
        break;
    }
    case RefreshRate::Display:
        c.targetRate = in.displayRefreshRate;
        break;
    case RefreshRate::Original:
        c.targetRate = 0;
        break;
    }
    c.postBlendNoise = in.emulator.postBlendNoise;
    c.postBlendNoiseNegative = in.emulator.postBlendNoiseNegative;
    return c;
}

namespace {

float gameFrameTime(std::uint32_t workloadRate) {
    return workloadRate != 0 ? 1.0f / static_cast<float>(workloadRate) : 1.0f / 30.0f;
}

}  // namespace

// Decides how many frames to show for one game frame. The two counters carry the remainder over:
// from 20 to 50, the first call adds 50 and plans 2 frames, which consume 40, and the next plans
// (100 - 40) / 20 = 3. This holds only if nextFrameWeights runs once for each planned frame.
FramePlan planFrames(FrameRateState& state, std::uint32_t workloadRate, std::uint32_t targetRate, bool paused,
                     bool presentKeyValid) {
    FramePlan plan;
    plan.viOriginalRate = workloadRate;
    plan.dt = gameFrameTime(workloadRate);
    if (targetRate == 0) return plan;
    if (workloadRate == 0 || paused || targetRate <= workloadRate) {
        state.accumulatedRate = state.consumedRate = 0;
        state.lastWorkloadRate = workloadRate;
        state.lastTargetRate = targetRate;
        return plan;
    }
    if (!presentKeyValid) return plan;
    // The counters are sums of the old rates, so a remainder from them means nothing at the new
    // ones.
    if (workloadRate != state.lastWorkloadRate || targetRate != state.lastTargetRate) {
        state.accumulatedRate = state.consumedRate = 0;
        state.lastWorkloadRate = workloadRate;
        state.lastTargetRate = targetRate;
    }
    state.accumulatedRate += targetRate;
    plan.count = static_cast<std::uint32_t>((state.accumulatedRate - state.consumedRate) / workloadRate);
    plan.dt = 1.0f / static_cast<float>(targetRate);
    plan.interpolate = true;
    // After a late frame one step is dropped by consuming it unseen, so the remaining weights
    // start one step further on. The flag stays set until a plan has two frames or more, so one is
    // always left.
    if (plan.count > 1 && state.lateFlag) {
        plan.count--;
        state.consumedRate += workloadRate;
        state.lateFlag = false;
    }
    return plan;
}

FrameWeights nextFrameWeights(FrameRateState& state, const FramePlan& plan, std::uint32_t workloadRate,
                              std::uint32_t targetRate, bool paused, float interpolationWeight) {
    FrameWeights w;
    if (!plan.interpolate) {
        if (paused) {
            w.previous = 1.0f - interpolationWeight;
            w.current = interpolationWeight;
        }
        return w;
    }
    const float target = static_cast<float>(targetRate);
    const float consumed = static_cast<float>(state.consumedRate);
    const float accumulated = static_cast<float>(state.accumulatedRate);
    // From 20 to 60 the pairs are 0 and 1/3, 1/3 and 2/3, 2/3 and 1. The clamp matters for uneven
    // rates: from 20 to 50 the second game frame starts at -0.2, which becomes 0.
    w.previous = std::clamp((consumed - accumulated + target) / target, 0.0f, 1.0f);
    w.current = std::clamp((consumed + static_cast<float>(workloadRate) - accumulated + target) / target, 0.0f, 1.0f);
    state.consumedRate += workloadRate;
    return w;
}

// The start is subtracted from the budget, so the time passed in has to count from the beginning
// of the game's frame. At rate 20, starting at 5000 leaves 45000 of 50000, or 15000 for each of 3
// frames.
void FrameBudget::begin(std::uint32_t workloadRate, std::uint32_t count, std::int64_t nowMicroseconds) {
    frameBudget = workloadRate != 0 ? 1000000 / static_cast<std::int64_t>(workloadRate) : 0;
    start = nowMicroseconds;
    remaining = frameBudget - start;
    perFrame = count != 0 ? remaining / static_cast<std::int64_t>(count) : remaining;
    renderTime = 0;
    renderedFrames = 0;
}

// Frame 0 is not skipped, so something is shown even when late. A later frame is skipped when its
// turn has passed, or when an average render would overrun the remaining time.
bool FrameBudget::shouldSkip(std::uint32_t frame, std::int64_t nowMicroseconds) const {
    if (frame == 0 || frameBudget == 0) return false;
    const std::int64_t elapsed = nowMicroseconds - start;
    const std::int64_t average = renderedFrames != 0 ? renderTime / renderedFrames : 0;
    return elapsed > static_cast<std::int64_t>(frame) * perFrame || elapsed + average > remaining;
}

// Keeps a running mean and variance without storing samples, and estimates a sleep as the mean
// plus two standard deviations. Samples of 2 ms or more are left out, so one long stall does not
// inflate it. The count must start at 1 or more, as count - 1 is a divisor.
void SleepEstimator::learn(double observed) {
    if (observed >= 0.002) return;
    count++;
    const double delta = observed - mean;
    mean += delta / static_cast<double>(count);
    m2 += delta * (observed - mean);
    estimate = mean + 2.0 * std::sqrt(m2 / static_cast<double>(count - 1));
}

std::int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Sleeps in short steps while there is room for one, then spins on the clock for the rest. Each
// thread learns its own estimate, so no lock is needed.
void preciseSleep(std::int64_t targetNs) {
    thread_local SleepEstimator estimator;
    double remaining = static_cast<double>(targetNs - steadyNowNs()) / 1e9;
    if (remaining < 0.0) return;
    while (remaining > estimator.estimate) {
        const std::int64_t before = steadyNowNs();
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        const double observed = static_cast<double>(steadyNowNs() - before) / 1e9;
        remaining -= observed;
        estimator.learn(observed);
    }
    while (steadyNowNs() < targetNs) {
    }
}

}  // namespace Lumbrix
