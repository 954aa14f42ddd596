/*
 * Chooses a D3D12 adapter and translates what was probed from it into the renderer's capability
 * records. Candidates pass a flag check, then a probe check, and then a walk that remembers the
 * best one so far. The walk carries state, so one object serves a single pass over the adapters in
 * order.
 */
#include "d3d12_adapter_choice.h"

namespace torvid {

bool d3d12AdapterIsUsable(std::uint32_t flags) {
    return (flags & (d3d12AdapterFlagRemote | d3d12AdapterFlagSoftware)) == 0;
}

bool d3d12AdapterProbeAccepted(const D3D12AdapterProbe& probe) {
    // A non-negative HRESULT is a success. The invalid-argument result is accepted too, because
    // D3D12 returns it when the runtime does not know the shader model asked about.
    return probe.deviceCreated && (probe.shaderModelResult >= 0 || probe.shaderModelResult == d3d12InvalidArgument);
}

D3D12AdapterStep D3D12AdapterWalk::consider(const std::string& name, std::uint64_t dedicatedVideoMemory) {
    // Without a name match, adapters of 4, 8 and 8 GB give take, take, skip, since a tie keeps the
    // earlier one. The first adapter is taken even with no dedicated memory, and a preferred name
    // wins whatever its memory.
    const bool preferred = name == preferred_;
    if (holding_ && !preferred && dedicatedVideoMemory <= heldMemory_)
        return D3D12AdapterStep::SKIP;
    holding_ = true;
    heldMemory_ = dedicatedVideoMemory;
    return preferred ? D3D12AdapterStep::TAKE_AND_STOP : D3D12AdapterStep::TAKE;
}

std::vector<std::string> d3d12DeviceNames(const std::vector<D3D12AdapterReport>& adapters) {
    std::vector<std::string> names;
    // Only the flags are checked here, so a listed adapter can still fail its probe and be passed
    // over by chooseD3D12Adapter.
    for (const D3D12AdapterReport& adapter : adapters)
        if (d3d12AdapterIsUsable(adapter.flags))
            names.push_back(adapter.name);
    return names;
}

std::optional<std::size_t> chooseD3D12Adapter(const std::vector<D3D12AdapterReport>& adapters,
                                              const std::string& preferredName) {
    D3D12AdapterWalk walk(preferredName);
    std::optional<std::size_t> held;
    for (std::size_t i = 0; i < adapters.size(); i++) {
        const D3D12AdapterReport& adapter = adapters[i];
        if (!d3d12AdapterIsUsable(adapter.flags) || !d3d12AdapterProbeAccepted(adapter.probe))
            continue;
        const D3D12AdapterStep step = walk.consider(adapter.name, adapter.dedicatedVideoMemory);
        if (step == D3D12AdapterStep::SKIP)
            continue;
        held = i;
        if (step == D3D12AdapterStep::TAKE_AND_STOP)
            break;
    }
    // Stays empty when no adapter passes both checks.
    return held;
}

RenderDeviceCapabilities d3d12DeviceCapabilities(const D3D12AdapterProbe& probe,
                                                 std::uint64_t dedicatedVideoMemory) {
    constexpr std::uint32_t raytracingTier1_0 = 10;
    RenderDeviceCapabilities caps;
    caps.geometryShader = true;
    // A tier counts only if its options query succeeded. Tier 10 gives ray tracing alone, while 11
    // also gives state updates.
    caps.raytracing = probe.options5 && probe.raytracingTier >= raytracingTier1_0;
    caps.raytracingStateUpdate = probe.options5 && probe.raytracingTier > raytracingTier1_0;
    caps.sampleLocations = probe.options2 && probe.programmableSamplePositionsTier > 0;
    caps.reserved4 = probe.options2;
    caps.reserved5 = caps.sampleLocations;
    caps.descriptorIndexing = true;
    caps.scalarBlockLayout = true;
    caps.bufferDeviceAddress = true;
    caps.samplerMirrorClampToEdge = true;
    caps.presentWait = true;
    caps.displayTiming = false;
    caps.maxTextureSize = 16384;
    // Exactly 512 MiB is not enough; the memory must exceed it.
    caps.preferHDR = dedicatedVideoMemory > (512ull << 20);
    caps.triangleFan = false;
    caps.dynamicDepthBias = false;
    caps.dualSourceBlending = true;
    caps.uma = probe.architecture1 && probe.uma;
    caps.gpuUploadHeap = caps.uma;
    caps.reserved30 = true;
    return caps;
}

RenderSampleCounts d3d12SampleCounts(
    const std::function<std::optional<std::uint32_t>(std::uint32_t)>& qualityLevels) {
    std::uint32_t counts = 0;
    // Each count is a power of two and so serves as its own bit: support for 1, 2 and 4 samples
    // gives 7. No answer or zero quality levels leaves the bit clear.
    for (std::uint32_t count = 1; count <= 64; count *= 2) {
        const std::optional<std::uint32_t> levels = qualityLevels(count);
        if (levels && *levels >= 1)
            counts |= count;
    }
    return static_cast<RenderSampleCounts>(counts);
}

}  // namespace torvid
