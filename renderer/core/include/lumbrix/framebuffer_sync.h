// The process-wide switch of framebuffer synchronisation: while it is off,
// the shaders that move framebuffer pixels between guest memory and GPU
// textures are not dispatched (every copy around them is still recorded).
// On at start; the renderer's bridge sets it from its graphics settings.
// Setting it prints one line on standard error when the value changes, and
// on the first call.
#pragma once

namespace Lumbrix {

void setFramebufferSyncEnabled(bool enabled);
bool framebufferSyncEnabled();

}  // namespace Lumbrix
