// The renderer's three optional hooks for whatever draws over the game's
// picture (the UI): a set-up hook called once the device exists, a draw hook
// called by the present thread for each presented frame, with the swap-chain
// framebuffer already set on the frame's list, and a shut-down hook called
// after the present thread has stopped and before the device goes. They are
// registered once, before the renderer starts; an absent hook is skipped.
#pragma once

#include "torvid/render_objects.h"

namespace Lumbrix {

using SetupHook = void (*)(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device);
using DrawHook = void (*)(torvid::RenderCommandList* commandList, torvid::RenderFramebuffer* framebuffer);
using ShutdownHook = void (*)();

struct RenderHooks {
    SetupHook setup = nullptr;
    DrawHook draw = nullptr;
    ShutdownHook shutdown = nullptr;
};

// Stores the hooks process-wide (each may be null), replacing earlier ones.
void setRenderHooks(SetupHook setupHook, DrawHook drawHook, ShutdownHook shutdownHook);
// The hooks stored; safe from any thread.
RenderHooks renderHooks();

// What the renderer's set-up, present thread and shut-down call: the hook
// when there is one, nothing otherwise.
void callSetupHook(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device);
void callDrawHook(torvid::RenderCommandList* commandList, torvid::RenderFramebuffer* framebuffer);
void callShutdownHook();

}  // namespace Lumbrix
