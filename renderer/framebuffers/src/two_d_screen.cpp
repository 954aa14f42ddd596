/*
 * Tells whether a workload is a purely 2D screen, reads from the environment how such screens are
 * treated, and logs to stderr when passes change between the two kinds. The mode is read once and
 * then kept for the life of the process.
 */
#include "lumbrix/two_d_screen.h"

#include <cstdio>
#include <optional>
#include <string>

#include "lumbrix/workload.h"
#include "zephr/env_switch.h"

namespace Lumbrix {

std::int32_t read2DAspectMode() {
    const std::optional<std::string> value = zephr::env_text("VQ_2D_ASPECT");
    // An unset variable means stretch, while unrecognised text turns the handling off.
    if (!value || *value == "stretch") return twoDAspectStretch;
    if (*value == "native") return twoDAspectNative;
    return twoDAspectOff;
}

std::int32_t twoDAspectMode() {
    static const std::int32_t mode = read2DAspectMode();
    return mode;
}

bool isTwoDScreen(const Workload* workload, std::int32_t mode) {
    if (mode == twoDAspectOff || workload == nullptr) return false;
    for (std::uint32_t i = 0; i < workload->pairCount; i++) {
        const FramebufferPair& pair = workload->framebufferPairs[i];
        for (std::uint32_t j = 0; j < pair.projectionCount; j++) {
            const Projection& projection = pair.projections[j];
            // One perspective or orthographic projection with draw calls settles it. A workload
            // without such a projection, even one with no pairs, counts as 2D.
            if (projection.isPerspectiveOrOrthographic() && projection.drawCallCount > 0) return false;
        }
    }
    return true;
}

void TwoDScreenTrace::record(bool twoDScreen) {
    const std::uint64_t pass = passes.fetch_add(1);
    const std::uint64_t twoD = twoDScreen ? twoDPasses.fetch_add(1) + 1 : twoDPasses.load();
    // The exchange stores the new state and returns the previous one, so a line is printed only
    // when the state changes.
    if (lastTwoD.exchange(twoDScreen) == twoDScreen) return;
    std::fprintf(stderr, "[2d] pass=%llu %s a 2D screen (%llu/%llu passes so far)\n",
                 static_cast<unsigned long long>(pass), twoDScreen ? "->" : "<- no longer",
                 static_cast<unsigned long long>(twoD), static_cast<unsigned long long>(pass + 1));
}

TwoDScreenTrace* twoDScreenTrace() {
    static TwoDScreenTrace trace;
    return zephr::env_flag("VQ_TRACE_2D_ASPECT") ? &trace : nullptr;
}

}  // namespace Lumbrix
