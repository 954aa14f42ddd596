// How the Direct3D 12 back end chooses its adapter and what it reports of
// it, over plain records of what DXGI and the device queries answered.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "torvid/render_enums.h"
#include "torvid/render_records.h"

namespace torvid {

// DXGI_ADAPTER_FLAG values.
inline constexpr std::uint32_t d3d12AdapterFlagRemote = 0x1;
inline constexpr std::uint32_t d3d12AdapterFlagSoftware = 0x2;
// The HRESULT a feature query gives for a feature level it does not know.
inline constexpr std::int32_t d3d12InvalidArgument = static_cast<std::int32_t>(0x80070057u);

// Remote and software adapters are neither listed nor chosen.
bool d3d12AdapterIsUsable(std::uint32_t flags);

// What one adapter's device answered, for the choice and the capabilities.
struct D3D12AdapterProbe {
    bool deviceCreated = false;        // an ID3D12Device8 at feature level 11.0
    std::int32_t shaderModelResult = 0;  // HRESULT of the shader-model query
    bool options2 = false;             // the query succeeded
    std::uint32_t programmableSamplePositionsTier = 0;
    bool options5 = false;
    std::uint32_t raytracingTier = 0;  // 10 is tier 1.0, 11 tier 1.1
    bool architecture1 = false;
    bool uma = false;
};

// A device was made and the shader-model query succeeded or did not know
// the asked model.
bool d3d12AdapterProbeAccepted(const D3D12AdapterProbe& probe);

enum class D3D12AdapterStep : std::uint32_t {
    SKIP,           // release the candidate, go on
    TAKE,           // hold it instead, go on
    TAKE_AND_STOP,  // hold it, the walk ends (the preferred adapter)
};

// The walk over the accepted adapters: the first is held; a later one
// replaces it with strictly more dedicated memory, or when its name is the
// preferred name byte for byte, which also ends the walk.
class D3D12AdapterWalk {
public:
    explicit D3D12AdapterWalk(std::string preferredName) : preferred_(std::move(preferredName)) {}

    D3D12AdapterStep consider(const std::string& name, std::uint64_t dedicatedVideoMemory);
    bool holding() const { return holding_; }

private:
    std::string preferred_;
    bool holding_ = false;
    std::uint64_t heldMemory_ = 0;
};

// An adapter as DXGI lists it, with its device's answers.
struct D3D12AdapterReport {
    std::string name;  // UTF-8
    std::uint32_t flags = 0;
    std::uint64_t dedicatedVideoMemory = 0;
    D3D12AdapterProbe probe;
};
// The names the interface lists, in enumeration order.
std::vector<std::string> d3d12DeviceNames(const std::vector<D3D12AdapterReport>& adapters);
// The index of the adapter the device takes; none when no adapter passes.
std::optional<std::size_t> chooseD3D12Adapter(const std::vector<D3D12AdapterReport>& adapters,
                                              const std::string& preferredName);

RenderDeviceCapabilities d3d12DeviceCapabilities(const D3D12AdapterProbe& probe,
                                                 std::uint64_t dedicatedVideoMemory);

// The sample counts 1..64 whose quality-level query succeeded with at
// least one level; `qualityLevels` answers none for a failed query.
RenderSampleCounts d3d12SampleCounts(const std::function<std::optional<std::uint32_t>(std::uint32_t)>& qualityLevels);

}  // namespace torvid
