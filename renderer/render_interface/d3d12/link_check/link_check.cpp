// Loads the DirectX shader compiler's libraries from the program's folder
// (saying whether they were there), makes the Direct3D 12 interface and a
// device on the adapter named by the first argument (or the one with the
// most dedicated memory), prints what the device reports, then records an
// empty command list, submits it and waits for it.
#include <cinttypes>
#include <cstdio>
#include <memory>
#include <string>

#include "d3d12_interface.h"
#include "lumbrix/shader_compiler.h"

int main(int argc, char** argv) {
    std::printf("Shader compiler libraries: %s\n", Lumbrix::loadDynamicLibraries() ? "loaded" : "missing");
    const std::unique_ptr<torvid::RenderInterface> renderInterface = torvid::CreateD3D12Interface();
    if (!renderInterface) {
        std::puts("No Direct3D 12 interface.");
        return 1;
    }
    for (const std::string& name : renderInterface->getDeviceNames())
        std::printf("Adapter: %s\n", name.c_str());
    const std::unique_ptr<torvid::RenderDevice> device = renderInterface->createDevice(argc > 1 ? argv[1] : "");
    if (!device) {
        std::puts("No Direct3D 12 device.");
        return 1;
    }
    const torvid::RenderDeviceDescription& description = device->getDescription();
    std::printf("Device: %s\nVendor: 0x%X\nDriver version: 0x%" PRIX64 "\nDedicated video memory: %" PRIu64 " bytes\n",
                description.name.c_str(), description.vendor, description.driverVersion,
                description.dedicatedVideoMemory);
    const torvid::RenderDeviceCapabilities& capabilities = device->getCapabilities();
    std::printf("Ray tracing: %s\nUMA: %s\n", capabilities.raytracing ? "yes" : "no", capabilities.uma ? "yes" : "no");

    const std::unique_ptr<torvid::RenderCommandQueue> queue =
        device->createCommandQueue(torvid::RenderCommandListType::DIRECT);
    const std::unique_ptr<torvid::RenderCommandList> list = queue->createCommandList();
    const std::unique_ptr<torvid::RenderCommandFence> fence = device->createCommandFence();
    list->begin();
    list->end();
    const torvid::RenderCommandList* lists[] = {list.get()};
    queue->executeCommandLists(lists, 1, nullptr, 0, nullptr, 0, fence.get());
    queue->waitForCommandFence(fence.get());
    std::puts("Empty command list submitted and finished.");
    return 0;
}
