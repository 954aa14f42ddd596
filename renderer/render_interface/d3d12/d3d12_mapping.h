// Translation of render-interface values to DXGI and Direct3D 12 values.
// Pure functions; where Direct3D 12 has no counterpart each function says
// what it falls back to, and std::nullopt marks a value that makes nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "d3d12_headers.h"

#include "torvid/render_enums.h"
#include "torvid/render_format.h"
#include "torvid/render_records.h"

namespace torvid {

// UNKNOWN is DXGI_FORMAT_UNKNOWN; a value that is no format is 0xFFFFFFFF.
DXGI_FORMAT toDXGI(RenderFormat format);
// Shader-resource and texture views read depth formats as colour.
DXGI_FORMAT toDXGIShaderResource(RenderFormat format);
// Depth-stencil views of the typeless depth-stencil format.
DXGI_FORMAT toDXGIDepthStencil(RenderFormat format);

// Anything but UPLOAD, READBACK and GPU_UPLOAD is DEFAULT.
D3D12_HEAP_TYPE toD3D12(RenderHeapType type);
D3D12_RESOURCE_DIMENSION toD3D12(RenderTextureDimension dimension);
// Row-major for LINEAR, the driver's own layout otherwise.
D3D12_TEXTURE_LAYOUT toD3D12(RenderTextureTiling tiling);
// The component that channel `channel` (0 r .. 3 a) reads.
D3D12_SHADER_COMPONENT_MAPPING toD3D12(RenderSwizzle swizzle, std::uint32_t channel);
// The encoded four-component mapping of a view; identity is 5768.
std::uint32_t toD3D12ComponentMapping(const RenderComponentMapping& mapping);
// Values outside MIRROR..MIRROR_ONCE are WRAP.
D3D12_TEXTURE_ADDRESS_MODE toD3D12(RenderTextureAddressMode mode);
// Values outside LESS..ALWAYS are NEVER.
D3D12_COMPARISON_FUNC toD3D12(RenderComparisonFunction function);
// Anything but the three colours is (0, 0, 0, 0).
std::array<float, 4> toD3D12BorderColor(RenderBorderColor color);
// Anything but the opaque colours is transparent black.
D3D12_STATIC_BORDER_COLOR toD3D12StaticBorderColor(RenderBorderColor color);
// The filter code of a sampler: filters, mipmap mode, anisotropy, comparison.
D3D12_FILTER toD3D12Filter(const RenderSamplerDesc& desc);
// VERTEX, GEOMETRY and PIXEL; anything else is ALL.
D3D12_SHADER_VISIBILITY toD3D12(RenderShaderVisibility visibility);
// True exactly for COUNTER_CLOCKWISE.
bool toD3D12FrontCounterClockwise(RenderFrontFace face);
// Every kind that is neither a constant buffer, a read-write kind nor a
// sampler is a shader resource.
D3D12_DESCRIPTOR_RANGE_TYPE toD3D12(RenderDescriptorRangeType type);
std::optional<D3D12_ROOT_PARAMETER_TYPE> toD3D12(RenderRootDescriptorType type);
// MIN and MAX; anything else is AVERAGE.
D3D12_RESOLVE_MODE toD3D12(RenderResolveMode mode);
// The list and strip topologies; anything else (the fan included) is
// undefined.
D3D_PRIMITIVE_TOPOLOGY toD3D12(RenderPrimitiveTopology topology);
D3D12_PRIMITIVE_TOPOLOGY_TYPE toD3D12TopologyType(RenderPrimitiveTopology topology);
// Strips cut at the all-ones 16-bit index.
D3D12_INDEX_BUFFER_STRIP_CUT_VALUE toD3D12StripCut(RenderPrimitiveTopology topology);
std::optional<D3D12_CULL_MODE> toD3D12(RenderCullMode mode);
// Unknown factors are ZERO.
D3D12_BLEND toD3D12(RenderBlend blend);
// Unknown operations are ADD.
D3D12_BLEND_OP toD3D12(RenderBlendOperation operation);
// Unknown operations are CLEAR.
D3D12_LOGIC_OP toD3D12(RenderLogicOperation operation);
// Unknown operations are KEEP.
D3D12_STENCIL_OP toD3D12(RenderStencilOp operation);
D3D12_INPUT_CLASSIFICATION toD3D12(RenderInputSlotClassification classification);
std::optional<D3D12_COMMAND_LIST_TYPE> toD3D12(RenderCommandListType type);
// The resource state a texture barrier puts a texture in, given the stages
// that use it next and the texture's flags.
D3D12_RESOURCE_STATES toD3D12ResourceState(RenderTextureLayout layout, RenderBarrierStages stages,
                                           RenderTextureFlags textureFlags);

}  // namespace torvid
