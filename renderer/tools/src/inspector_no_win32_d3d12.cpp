// The Win32 platform back end and the Direct3D 12 renderer back end exist in
// Windows builds only (inspector_win32_d3d12.cpp): here neither starts, so an
// inspector without an SDL window has no platform back end and one for
// Direct3D 12 no renderer back end.
#include "inspector_backends.h"

namespace Lumbrix::inspector_backends {

bool startWin32Platform(Inspector&) { return false; }
void newWin32Frame() {}
void stopWin32Platform() {}
std::intptr_t processWin32Message(const Inspector&, std::uint32_t, std::uintptr_t, std::intptr_t) { return 0; }

bool startD3D12Renderer(Inspector&) { return false; }
void newD3D12Frame() {}
void drawD3D12(ImDrawData*, torvid::RenderCommandList*) {}
void stopD3D12Renderer() {}

}  // namespace Lumbrix::inspector_backends
