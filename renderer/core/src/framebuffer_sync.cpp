#include "lumbrix/framebuffer_sync.h"

#include <atomic>

namespace Lumbrix {

namespace {
std::atomic<bool> syncEnabled{true};
}

void setFramebufferSyncEnabled(bool enabled) { syncEnabled.store(enabled); }
bool framebufferSyncEnabled() { return syncEnabled.load(); }

}  // namespace Lumbrix
