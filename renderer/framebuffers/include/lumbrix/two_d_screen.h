// Screens drawn entirely in 2D (titles, menus, text screens): a workload
// with no drawn perspective or orthographic projection. When the picture is
// widened, such a screen has every rectangle stretched (mode 1) or kept at
// native proportions (mode 2), as `VQ_2D_ASPECT` chooses; `VQ_TRACE_2D_ASPECT`
// prints a line whenever passes change between 2D screens and other frames.
// The framebuffer pass preparation asks once per pass it adds.
#pragma once

#include <atomic>
#include <cstdint>

namespace Lumbrix {

struct Workload;

enum TwoDAspectMode : std::int32_t {
    twoDAspectOff = 0,
    twoDAspectStretch = 1,
    twoDAspectNative = 2,
};

// `VQ_2D_ASPECT`: unset or "stretch" 1, "native" 2, any other value 0.
std::int32_t read2DAspectMode();
// The mode read once for the process (thread-safe).
std::int32_t twoDAspectMode();

// A workload (or none) that draws no 3D geometry at all, under a mode other than 0.
bool isTwoDScreen(const Workload* workload, std::int32_t mode);

// The trace of 2D screens, shared by every renderer (atomic counters).
class TwoDScreenTrace {
public:
    // Counts one pass and prints a line when its kind differs from the last one's.
    void record(bool twoDScreen);

    std::atomic<std::uint64_t> passes{0};
    std::atomic<std::uint64_t> twoDPasses{0};
    std::atomic<bool> lastTwoD{false};
};

// The process-wide trace when `VQ_TRACE_2D_ASPECT` is set, else null.
TwoDScreenTrace* twoDScreenTrace();

}  // namespace Lumbrix
