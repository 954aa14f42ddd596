// The inspector's Win32 platform back end and Direct3D 12 renderer back
// end (Windows builds): Dear ImGui's own, on the swap chain's window, the
// device and the device's shader-visible descriptor heap, the font texture's
// descriptor in a set of the render interface's.
#include <imgui.h>

#include "d3d12_command_list.h"
#include "d3d12_descriptor_set.h"
#include "d3d12_device.h"
#include "d3d12_queue.h"
#include "inspector_backends.h"
#include "lumbrix/inspector.h"

#include <backends/imgui_impl_dx12.h>
#include <backends/imgui_impl_win32.h>

// The back end's message handler, which its header leaves to the program
// to declare.
extern IMGUI_IMPL_API LRESULT ImGui_ImplWin32_WndProcHandler(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

namespace Lumbrix::inspector_backends {

namespace {

// Frames in flight of the back end's vertex and index buffers.
constexpr int framesInFlight = 2;

HWND windowOf(const Inspector& inspector) {
    return inspector.swapChain != nullptr ? static_cast<HWND>(inspector.swapChain->getWindow().window) : nullptr;
}

}  // namespace

bool startWin32Platform(Inspector& inspector) {
    const HWND window = windowOf(inspector);
    return window != nullptr && ImGui_ImplWin32_Init(window);
}

void newWin32Frame() { ImGui_ImplWin32_NewFrame(); }

void stopWin32Platform() { ImGui_ImplWin32_Shutdown(); }

std::intptr_t processWin32Message(const Inspector& inspector, std::uint32_t message, std::uintptr_t wParam,
                                  std::intptr_t lParam) {
    return ImGui_ImplWin32_WndProcHandler(windowOf(inspector), message, wParam, lParam);
}

bool startD3D12Renderer(Inspector& inspector) {
    auto* device = static_cast<torvid::D3D12Device*>(inspector.device);
    auto* swapChain = static_cast<torvid::D3D12SwapChain*>(inspector.swapChain);
    const torvid::RenderDescriptorRange fontRange{torvid::RenderDescriptorRangeType::TEXTURE, 1, 0, nullptr};
    torvid::RenderDescriptorSetDesc desc;
    desc.descriptorRanges = &fontRange;
    desc.descriptorRangesCount = 1;
    inspector.fontDescriptorSet = device->createDescriptorSet(desc);
    const auto* set = static_cast<const torvid::D3D12DescriptorSet*>(inspector.fontDescriptorSet.get());
    if (set == nullptr || set->viewAllocation.count == 0 || device->viewHeapAllocator == nullptr) return false;
    const torvid::D3D12DescriptorHeapAllocator& views = *device->viewHeapAllocator;
    const auto slot = static_cast<std::uint32_t>(set->viewAllocation.offset);
    return ImGui_ImplDX12_Init(device->d3d, framesInFlight, swapChain->nativeFormat, views.heap,
                               views.getCPUHandleAt(slot), views.getGPUHandleAt(slot));
}

void newD3D12Frame() { ImGui_ImplDX12_NewFrame(); }

void drawD3D12(ImDrawData* data, torvid::RenderCommandList* commandList) {
    auto* list = static_cast<torvid::D3D12CommandList*>(commandList);
    // The back end's font descriptor lies in the device's view heap.
    list->setDescriptorHeaps();
    ImGui_ImplDX12_RenderDrawData(data, list->d3d);
}

void stopD3D12Renderer() { ImGui_ImplDX12_Shutdown(); }

}  // namespace Lumbrix::inspector_backends
