// How the workload thread turns one game frame into output frames, and how
// the present thread paces them: the per-workload configuration derived from
// the settings, the frame count and the interpolation weights from the game
// rate and the target rate, the time budget that skips frames which would
// overrun it, and the sleep estimator that wakes up on time.
//
// Everything here is a pure function of its inputs (the clock is passed
// in), so the arithmetic can be checked without threads.
#pragma once

#include <cstdint>

#include "lumbrix/configuration.h"

namespace Lumbrix {

// The values one workload renders with, derived from the shared state.
struct WorkloadConfiguration {
    float resolutionScale[2] = {1.0f, 1.0f};
    std::int32_t downsampleMultiplier = 1;
    float originalAspectRatio = 1.0f;
    float aspectRatioTarget = 1.0f;
    float aspectRatioScale = 1.0f;  // target / original
    float extAspectPercentage = 1.0f;
    std::uint32_t targetRate = 0;  // 0: the game's own rate
    bool postBlendNoise = false;
    bool postBlendNoiseNegative = false;
};

// What the configuration update reads of the shared state.
struct ConfigurationInputs {
    UserConfiguration user;
    EmulatorConfiguration emulator;
    std::uint32_t swapChainWidth = 0;
    std::uint32_t swapChainHeight = 0;
    std::uint32_t displayRefreshRate = 0;
    std::uint32_t viWidth = 0;  // the workload's visible VI size
    std::uint32_t viHeight = 0;
};

WorkloadConfiguration computeWorkloadConfiguration(const ConfigurationInputs& in);

// The rate bookkeeping that survives from workload to workload.
struct FrameRateState {
    std::uint64_t accumulatedRate = 0;
    std::uint64_t consumedRate = 0;
    std::uint32_t lastWorkloadRate = 0;
    std::uint32_t lastTargetRate = 0;
    bool lateFlag = false;
};

struct FramePlan {
    std::uint32_t count = 1;
    float dt = 0.0f;  // seconds per output frame
    bool interpolate = false;
    std::uint32_t viOriginalRate = 0;  // the game rate the present thread paces against
};

struct FrameWeights {
    float previous = 0.0f;
    float current = 1.0f;
};

// How many output frames a workload of `workloadRate` Hz becomes at
// `targetRate` (0: the game's own). `presentKeyValid`: the workload shows a
// colour image that can be interpolated.
FramePlan planFrames(FrameRateState& state, std::uint32_t workloadRate, std::uint32_t targetRate, bool paused,
                     bool presentKeyValid);

// The weights of the next output frame; an interpolated frame consumes
// `workloadRate`. Without interpolation (0, 1), or (1 - w, w) for a paused
// repeat with the debugger's interpolation weight w.
FrameWeights nextFrameWeights(FrameRateState& state, const FramePlan& plan, std::uint32_t workloadRate,
                              std::uint32_t targetRate, bool paused, float interpolationWeight);

// A frame dropped unrendered (skipped, or cut by a newer workload) still
// consumes its share of the game rate.
inline void consumeFrames(FrameRateState& state, std::uint64_t frames, std::uint32_t workloadRate) {
    state.consumedRate += frames * workloadRate;
}

// The time budget of one workload's frames, in microseconds of the frame
// timer: frames that would overrun the game frame are skipped.
class FrameBudget {
public:
    void begin(std::uint32_t workloadRate, std::uint32_t count, std::int64_t nowMicroseconds);
    // Only frames after the first are ever skipped, and only with a budget.
    bool shouldSkip(std::uint32_t frame, std::int64_t nowMicroseconds) const;
    void rendered(std::int64_t durationMicroseconds) {
        renderTime += durationMicroseconds;
        renderedFrames++;
    }

    std::int64_t frameBudget = 0;
    std::int64_t start = 0;
    std::int64_t remaining = 0;
    std::int64_t perFrame = 0;
    std::int64_t renderTime = 0;
    std::uint32_t renderedFrames = 0;
};

// Learns how long a 100 us sleep really takes; sleeps of 2 ms or more (a
// preempted thread) are not learnt from.
struct SleepEstimator {
    double estimate = 1e-4;
    double mean = 1e-4;
    double m2 = 0.0;
    std::uint64_t count = 1;

    void learn(double observedSeconds);
};

// Sleeps in 100 us steps while more than the estimate remains, then spins
// until the steady clock reaches `targetNs`. Each thread keeps its own
// estimator.
void preciseSleep(std::int64_t targetNs);
std::int64_t steadyNowNs();

}  // namespace Lumbrix
