#include "lumbrix/render_hooks.h"

#include <atomic>

namespace Lumbrix {
namespace {

// Registered on one thread and read on the set-up, present and shut-down
// threads, so each pointer is atomic.
std::atomic<SetupHook> setupHookSlot{nullptr};
std::atomic<DrawHook> drawHookSlot{nullptr};
std::atomic<ShutdownHook> shutdownHookSlot{nullptr};

}  // namespace

void setRenderHooks(SetupHook setupHook, DrawHook drawHook, ShutdownHook shutdownHook) {
    setupHookSlot.store(setupHook);
    drawHookSlot.store(drawHook);
    shutdownHookSlot.store(shutdownHook);
}

RenderHooks renderHooks() { return {setupHookSlot.load(), drawHookSlot.load(), shutdownHookSlot.load()}; }

void callSetupHook(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device) {
    if (SetupHook hook = setupHookSlot.load()) hook(renderInterface, device);
}

void callDrawHook(torvid::RenderCommandList* commandList, torvid::RenderFramebuffer* framebuffer) {
    if (DrawHook hook = drawHookSlot.load()) hook(commandList, framebuffer);
}

void callShutdownHook() {
    if (ShutdownHook hook = shutdownHookSlot.load()) hook();
}

}  // namespace Lumbrix
