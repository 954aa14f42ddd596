// The Dear ImGui back ends the inspector picks at construction: the platform
// back end (SDL2 on an SDL window, Win32 on the swap chain's window without
// one) and the renderer back end (Vulkan or Direct3D 12 by the graphics
// API). Each start returns false when its back end cannot run: without a
// device or a window, or on a platform that does not build it (the Win32
// and Direct3D 12 ones exist in Windows builds only). The inspector builds
// its frames all the same and draws nothing without a renderer back end.
#pragma once

#include <cstdint>

struct ImDrawData;
union SDL_Event;

namespace torvid {
class RenderCommandList;
}

namespace Lumbrix {

class Inspector;

namespace inspector_backends {

bool startSdl2Platform(Inspector& inspector);
void newSdl2Frame();
void stopSdl2Platform();
// Hands the event to the back end; true when the inspector uses it up (by
// its type and what Dear ImGui wants, and the debugger's F4 while the
// Debugger tab is shown).
bool processSdl2Event(const SDL_Event& event, bool debuggerShown);

bool startWin32Platform(Inspector& inspector);
void newWin32Frame();
void stopWin32Platform();
// The back end's message handler on the swap chain's window: non-zero when
// it used the message up.
std::intptr_t processWin32Message(const Inspector& inspector, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam);

bool startVulkanRenderer(Inspector& inspector);
void newVulkanFrame();
void drawVulkan(ImDrawData* data, torvid::RenderCommandList* commandList);
void stopVulkanRenderer();

bool startD3D12Renderer(Inspector& inspector);
void newD3D12Frame();
void drawD3D12(ImDrawData* data, torvid::RenderCommandList* commandList);
void stopD3D12Renderer();

}  // namespace inspector_backends
}  // namespace Lumbrix
