/*
 * Keeps one process-wide on/off switch in an atomic. The first call that sets it prints its state
 * to stderr; later calls print only when the value changes, so repeats stay quiet.
 */
#include "lumbrix/framebuffer_sync.h"

#include <atomic>
#include <cstdio>

namespace Lumbrix {

namespace {
std::atomic<bool> syncEnabled{true};
std::atomic<bool> linePrinted{false};
}  // namespace

void setFramebufferSyncEnabled(bool enabled) {
    const bool before = syncEnabled.exchange(enabled);
    if (before == enabled && linePrinted.load()) return;
    std::fprintf(stderr, "[lumbrix] framebuffer RAM<->native sync %s\n",
                 enabled ? "ENABLED" : "DISABLED (driver workaround: framebuffer effects will be inaccurate)");
    linePrinted = true;
}

bool framebufferSyncEnabled() { return syncEnabled.load(); }

}  // namespace Lumbrix
