/*
 * Turns the renderer's enumerations and small descriptions into the DXGI and Direct3D 12 values
 * that resource, view, sampler and pipeline creation take. None of it keeps state or calls a
 * device, so the order of calls does not matter. Formats go through a table indexed by their
 * number, enumerations that share Direct3D 12's numbering are range-checked and cast, and the
 * others go through a switch or a comparison. The first two ways depend on the numeric values of
 * the enumerators, so reordering those enumerations breaks them without a compile error. View
 * formats are derived from the table's result rather than looked up separately.
 */
#include "d3d12_mapping.h"

#include <cstddef>

namespace torvid {
namespace {

// Goes through an unsigned 32-bit number so that range checks are plain integer comparisons; a
// negative enumerator would become a very large number and fail the upper bound.
template <typename E>
constexpr std::uint32_t value(E e) {
    return static_cast<std::uint32_t>(e);
}

// For enumerations whose values first..last have the Direct3D 12 numbers:
// those values pass on, every other value becomes `fallback`.
template <typename T, typename E>
constexpr T sameNumberIn(E e, E first, E last, T fallback) {
    // Both ends belong to the range. The comparison is on numbers, so an integer cast to the
    // enumeration without being one of its enumerators is caught as well.
    if (value(e) < value(first) || value(e) > value(last))
        return fallback;
    return static_cast<T>(value(e));
}

// Newer than the Direct3D 12 headers this builds against; the number is the
// runtime's.
constexpr D3D12_HEAP_TYPE heapTypeGpuUpload = static_cast<D3D12_HEAP_TYPE>(5);

// Kept apart from DXGI_FORMAT_UNKNOWN, which is a legitimate value, for example for structured
// buffers, and so could not signal a bad format.
constexpr DXGI_FORMAT notAFormat = static_cast<DXGI_FORMAT>(0xFFFFFFFFu);

// The position of an entry is the RenderFormat number, so the order here must follow that
// enumeration exactly. A cast would not do: entry 24 is B8G8R8A8_UNORM, which is 87 in DXGI. The
// size comes from renderFormatLast, so an entry too many fails to compile, but a missing one
// leaves zeros at the end, which read as DXGI_FORMAT_UNKNOWN.
constexpr std::array<DXGI_FORMAT, value(renderFormatLast) + 1> formats = {
    DXGI_FORMAT_UNKNOWN,
    DXGI_FORMAT_R32G32B32A32_TYPELESS,
    DXGI_FORMAT_R32G32B32A32_FLOAT,
    DXGI_FORMAT_R32G32B32A32_UINT,
    DXGI_FORMAT_R32G32B32A32_SINT,
    DXGI_FORMAT_R32G32B32_TYPELESS,
    DXGI_FORMAT_R32G32B32_FLOAT,
    DXGI_FORMAT_R32G32B32_UINT,
    DXGI_FORMAT_R32G32B32_SINT,
    DXGI_FORMAT_R16G16B16A16_TYPELESS,
    DXGI_FORMAT_R16G16B16A16_FLOAT,
    DXGI_FORMAT_R16G16B16A16_UNORM,
    DXGI_FORMAT_R16G16B16A16_UINT,
    DXGI_FORMAT_R16G16B16A16_SNORM,
    DXGI_FORMAT_R16G16B16A16_SINT,
    DXGI_FORMAT_R32G32_TYPELESS,
    DXGI_FORMAT_R32G32_FLOAT,
    DXGI_FORMAT_R32G32_UINT,
    DXGI_FORMAT_R32G32_SINT,
    DXGI_FORMAT_R8G8B8A8_TYPELESS,
    DXGI_FORMAT_R8G8B8A8_UNORM,
    DXGI_FORMAT_R8G8B8A8_UINT,
    DXGI_FORMAT_R8G8B8A8_SNORM,
    DXGI_FORMAT_R8G8B8A8_SINT,
    DXGI_FORMAT_B8G8R8A8_UNORM,
    DXGI_FORMAT_R16G16_TYPELESS,
    DXGI_FORMAT_R16G16_FLOAT,
    DXGI_FORMAT_R16G16_UNORM,
    DXGI_FORMAT_R16G16_UINT,
    DXGI_FORMAT_R16G16_SNORM,
    DXGI_FORMAT_R16G16_SINT,
    DXGI_FORMAT_R32_TYPELESS,
    DXGI_FORMAT_D32_FLOAT,
    DXGI_FORMAT_R32G8X24_TYPELESS,  // D32_FLOAT_S8_UINT
    DXGI_FORMAT_R32_FLOAT,
    DXGI_FORMAT_R32_UINT,
    DXGI_FORMAT_R32_SINT,
    DXGI_FORMAT_R8G8_TYPELESS,
    DXGI_FORMAT_R8G8_UNORM,
    DXGI_FORMAT_R8G8_UINT,
    DXGI_FORMAT_R8G8_SNORM,
    DXGI_FORMAT_R8G8_SINT,
    DXGI_FORMAT_R16_TYPELESS,
    DXGI_FORMAT_R16_FLOAT,
    DXGI_FORMAT_D16_UNORM,
    DXGI_FORMAT_R16_UNORM,
    DXGI_FORMAT_R16_UINT,
    DXGI_FORMAT_R16_SNORM,
    DXGI_FORMAT_R16_SINT,
    DXGI_FORMAT_R8_TYPELESS,
    DXGI_FORMAT_R8_UNORM,
    DXGI_FORMAT_R8_UINT,
    DXGI_FORMAT_R8_SNORM,
    DXGI_FORMAT_R8_SINT,
    DXGI_FORMAT_BC1_TYPELESS,
    DXGI_FORMAT_BC1_UNORM,
    DXGI_FORMAT_BC1_UNORM_SRGB,
    DXGI_FORMAT_BC2_TYPELESS,
    DXGI_FORMAT_BC2_UNORM,
    DXGI_FORMAT_BC2_UNORM_SRGB,
    DXGI_FORMAT_BC3_TYPELESS,
    DXGI_FORMAT_BC3_UNORM,
    DXGI_FORMAT_BC3_UNORM_SRGB,
    DXGI_FORMAT_BC4_TYPELESS,
    DXGI_FORMAT_BC4_UNORM,
    DXGI_FORMAT_BC4_SNORM,
    DXGI_FORMAT_BC5_TYPELESS,
    DXGI_FORMAT_BC5_UNORM,
    DXGI_FORMAT_BC5_SNORM,
    DXGI_FORMAT_BC6H_TYPELESS,
    DXGI_FORMAT_BC6H_UF16,
    DXGI_FORMAT_BC6H_SF16,
    DXGI_FORMAT_BC7_TYPELESS,
    DXGI_FORMAT_BC7_UNORM,
    DXGI_FORMAT_BC7_UNORM_SRGB,
};

// Shader-visible component of channel `channel`: 0..3 the texture's
// components, 4 forced zero, 5 forced one.
constexpr std::uint32_t componentOf(RenderSwizzle swizzle, std::uint32_t channel) {
    switch (swizzle) {
    case RenderSwizzle::ZERO: return D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_0;
    case RenderSwizzle::ONE: return D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_1;
    case RenderSwizzle::R: return 0;
    case RenderSwizzle::G: return 1;
    case RenderSwizzle::B: return 2;
    case RenderSwizzle::A: return 3;
    case RenderSwizzle::IDENTITY: break;
    }
    // Identity means that a channel reads its own component. The mask keeps the result within
    // 0..3, so a channel number of 4 wraps to 0 instead of turning into the forced-zero code.
    // Swizzle values outside the enumeration end up here too.
    return channel & 3;
}

// The bit that marks an encoded component mapping as one.
constexpr std::uint32_t componentMappingAlwaysSetBit = 1u << 12;

// Lets states be combined with | as plain integers; the result is cast back to the enumeration
// where it is returned.
constexpr std::uint32_t stateBits(D3D12_RESOURCE_STATES state) {
    return static_cast<std::uint32_t>(state);
}

}  // namespace

DXGI_FORMAT toDXGI(RenderFormat format) {
    // The bound is tested before indexing, so a number past the last format gives notAFormat
    // instead of a read beyond the table.
    return value(format) < formats.size() ? formats[value(format)] : notAFormat;
}

DXGI_FORMAT toDXGIShaderResource(RenderFormat format) {
    const DXGI_FORMAT dxgi = toDXGI(format);
    // Depth formats are not allowed in shader-resource views, so each is replaced by a colour
    // format with the same bit layout. For the combined format the view exposes the 32-bit depth
    // as red and leaves the stencil bits unreadable. Colour formats pass unchanged.
    switch (dxgi) {
    case DXGI_FORMAT_D32_FLOAT: return DXGI_FORMAT_R32_FLOAT;
    case DXGI_FORMAT_R32G8X24_TYPELESS: return DXGI_FORMAT_R32_FLOAT_X8X24_TYPELESS;
    default: return dxgi;
    }
}

DXGI_FORMAT toDXGIDepthStencil(RenderFormat format) {
    const DXGI_FORMAT dxgi = toDXGI(format);
    // The combined format is typeless in the table so that both depth-stencil and shader views can
    // be made over one resource, but a depth-stencil view needs a typed format. D32_FLOAT and
    // D16_UNORM are typed already and pass through.
    return dxgi == DXGI_FORMAT_R32G8X24_TYPELESS ? DXGI_FORMAT_D32_FLOAT_S8X24_UINT : dxgi;
}

// Like the other switches over render enumerations here, this one names the fallback enumerators
// and has no default label, so a compiler can warn when an enumerator is added. A number outside
// the enumeration matches no case and reaches the final return.
D3D12_HEAP_TYPE toD3D12(RenderHeapType type) {
    switch (type) {
    case RenderHeapType::UPLOAD: return D3D12_HEAP_TYPE_UPLOAD;
    case RenderHeapType::READBACK: return D3D12_HEAP_TYPE_READBACK;
    case RenderHeapType::GPU_UPLOAD: return heapTypeGpuUpload;
    case RenderHeapType::DEFAULT:
    case RenderHeapType::UNKNOWN: break;
    }
    return D3D12_HEAP_TYPE_DEFAULT;
}

D3D12_RESOURCE_DIMENSION toD3D12(RenderTextureDimension dimension) {
    switch (dimension) {
    case RenderTextureDimension::TEXTURE_1D: return D3D12_RESOURCE_DIMENSION_TEXTURE1D;
    case RenderTextureDimension::TEXTURE_2D: return D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    case RenderTextureDimension::TEXTURE_3D: return D3D12_RESOURCE_DIMENSION_TEXTURE3D;
    case RenderTextureDimension::UNKNOWN: break;
    }
    return D3D12_RESOURCE_DIMENSION_UNKNOWN;
}

D3D12_TEXTURE_LAYOUT toD3D12(RenderTextureTiling tiling) {
    return tiling == RenderTextureTiling::LINEAR ? D3D12_TEXTURE_LAYOUT_ROW_MAJOR : D3D12_TEXTURE_LAYOUT_UNKNOWN;
}

D3D12_SHADER_COMPONENT_MAPPING toD3D12(RenderSwizzle swizzle, std::uint32_t channel) {
    return static_cast<D3D12_SHADER_COMPONENT_MAPPING>(componentOf(swizzle, channel));
}

std::uint32_t toD3D12ComponentMapping(const RenderComponentMapping& mapping) {
    // Each channel takes three bits, red lowest. Identity gives 0 + 8 + 128 + 1536 + 4096 = 5768;
    // red in the three colour channels with alpha forced to one gives 0 + 0 + 0 + (5 << 9) + 4096
    // = 6656. Without the marker bit, red in all four channels would encode as 0, the same as a
    // field that was never filled in.
    return componentOf(mapping.r, 0) | (componentOf(mapping.g, 1) << 3) | (componentOf(mapping.b, 2) << 6) |
           (componentOf(mapping.a, 3) << 9) | componentMappingAlwaysSetBit;
}

D3D12_TEXTURE_ADDRESS_MODE toD3D12(RenderTextureAddressMode mode) {
    // The shared range is 2 to 5 in Direct3D 12. WRAP, which is 1 there, can stay outside it
    // because the fallback yields it anyway.
    return sameNumberIn(mode, RenderTextureAddressMode::MIRROR, RenderTextureAddressMode::MIRROR_ONCE,
                        D3D12_TEXTURE_ADDRESS_MODE_WRAP);
}

D3D12_COMPARISON_FUNC toD3D12(RenderComparisonFunction function) {
    // LESS to ALWAYS are 2 to 8 in Direct3D 12; a 0 or 1 takes the fallback, NEVER, which is
    // itself 1.
    return sameNumberIn(function, RenderComparisonFunction::LESS, RenderComparisonFunction::ALWAYS,
                        D3D12_COMPARISON_FUNC_NEVER);
}

std::array<float, 4> toD3D12BorderColor(RenderBorderColor color) {
    switch (color) {
    case RenderBorderColor::OPAQUE_BLACK: return {0.0f, 0.0f, 0.0f, 1.0f};
    case RenderBorderColor::OPAQUE_WHITE: return {1.0f, 1.0f, 1.0f, 1.0f};
    case RenderBorderColor::TRANSPARENT_BLACK:
    case RenderBorderColor::UNKNOWN: break;
    }
    return {0.0f, 0.0f, 0.0f, 0.0f};
}

// Static samplers cannot carry an arbitrary colour, only one of a few fixed ones. The cases have
// to match toD3D12BorderColor, so that a border looks the same through a static sampler as through
// one in a descriptor heap.
D3D12_STATIC_BORDER_COLOR toD3D12StaticBorderColor(RenderBorderColor color) {
    switch (color) {
    case RenderBorderColor::OPAQUE_BLACK: return D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK;
    case RenderBorderColor::OPAQUE_WHITE: return D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE;
    case RenderBorderColor::TRANSPARENT_BLACK:
    case RenderBorderColor::UNKNOWN: break;
    }
    return D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK;
}

D3D12_FILTER toD3D12Filter(const RenderSamplerDesc& desc) {
    // Anisotropic filtering replaces the min, mag and mipmap choices, so those fields are ignored
    // here and only the comparison flag still matters.
    if (desc.anisotropyEnabled)
        return desc.comparisonEnabled ? D3D12_FILTER_COMPARISON_ANISOTROPIC : D3D12_FILTER_ANISOTROPIC;
    // D3D12_FILTER is built from bits, with a clear bit meaning point filtering. Linear min and
    // mag with point mipmaps gives 0x10 | 0x4 = 0x14, MIN_MAG_LINEAR_MIP_POINT; adding comparison
    // gives 0x94, its comparison variant.
    std::uint32_t code = 0;
    if (desc.minFilter == RenderFilter::LINEAR)
        code |= 0x10;
    if (desc.magFilter == RenderFilter::LINEAR)
        code |= 0x4;
    if (desc.mipmapMode == RenderMipmapMode::LINEAR)
        code |= 0x1;
    if (desc.comparisonEnabled)
        code |= 0x80;
    return static_cast<D3D12_FILTER>(code);
}

D3D12_SHADER_VISIBILITY toD3D12(RenderShaderVisibility visibility) {
    switch (visibility) {
    case RenderShaderVisibility::VERTEX: return D3D12_SHADER_VISIBILITY_VERTEX;
    case RenderShaderVisibility::GEOMETRY: return D3D12_SHADER_VISIBILITY_GEOMETRY;
    case RenderShaderVisibility::PIXEL: return D3D12_SHADER_VISIBILITY_PIXEL;
    case RenderShaderVisibility::ALL:
    case RenderShaderVisibility::UNKNOWN: break;
    }
    // With ALL, each shader stage sees the parameter, so an unrecognised value widens access
    // instead of hiding a binding from a stage that reads it. Compute uses ALL as well.
    return D3D12_SHADER_VISIBILITY_ALL;
}

bool toD3D12FrontCounterClockwise(RenderFrontFace face) {
    return face == RenderFrontFace::COUNTER_CLOCKWISE;
}

D3D12_DESCRIPTOR_RANGE_TYPE toD3D12(RenderDescriptorRangeType type) {
    switch (type) {
    case RenderDescriptorRangeType::CONSTANT_BUFFER: return D3D12_DESCRIPTOR_RANGE_TYPE_CBV;
    case RenderDescriptorRangeType::READ_WRITE_FORMATTED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_TEXTURE:
    case RenderDescriptorRangeType::READ_WRITE_STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::READ_WRITE_BYTE_ADDRESS_BUFFER: return D3D12_DESCRIPTOR_RANGE_TYPE_UAV;
    case RenderDescriptorRangeType::SAMPLER: return D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER;
    case RenderDescriptorRangeType::FORMATTED_BUFFER:
    case RenderDescriptorRangeType::TEXTURE:
    case RenderDescriptorRangeType::STRUCTURED_BUFFER:
    case RenderDescriptorRangeType::BYTE_ADDRESS_BUFFER:
    // Direct3D 12 exposes a ray tracing acceleration structure to shaders as a shader-resource
    // view, so it belongs with the read-only kinds.
    case RenderDescriptorRangeType::ACCELERATION_STRUCTURE:
    case RenderDescriptorRangeType::UNKNOWN: break;
    }
    return D3D12_DESCRIPTOR_RANGE_TYPE_SRV;
}

std::optional<D3D12_ROOT_PARAMETER_TYPE> toD3D12(RenderRootDescriptorType type) {
    switch (type) {
    case RenderRootDescriptorType::CONSTANT_BUFFER: return D3D12_ROOT_PARAMETER_TYPE_CBV;
    case RenderRootDescriptorType::SHADER_RESOURCE: return D3D12_ROOT_PARAMETER_TYPE_SRV;
    case RenderRootDescriptorType::UNORDERED_ACCESS: return D3D12_ROOT_PARAMETER_TYPE_UAV;
    case RenderRootDescriptorType::UNKNOWN: break;
    }
    // No root descriptor type is a neutral default, so the caller gets an empty optional and must
    // test it before reading the value.
    return std::nullopt;
}

D3D12_RESOLVE_MODE toD3D12(RenderResolveMode mode) {
    switch (mode) {
    case RenderResolveMode::MIN: return D3D12_RESOLVE_MODE_MIN;
    case RenderResolveMode::MAX: return D3D12_RESOLVE_MODE_MAX;
    case RenderResolveMode::AVERAGE: break;
    }
    return D3D12_RESOLVE_MODE_AVERAGE;
}

D3D_PRIMITIVE_TOPOLOGY toD3D12(RenderPrimitiveTopology topology) {
    return sameNumberIn(topology, RenderPrimitiveTopology::POINT_LIST, RenderPrimitiveTopology::TRIANGLE_STRIP,
                        D3D_PRIMITIVE_TOPOLOGY_UNDEFINED);
}

D3D12_PRIMITIVE_TOPOLOGY_TYPE toD3D12TopologyType(RenderPrimitiveTopology topology) {
    switch (topology) {
    case RenderPrimitiveTopology::POINT_LIST: return D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT;
    case RenderPrimitiveTopology::LINE_LIST:
    case RenderPrimitiveTopology::LINE_STRIP: return D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE;
    case RenderPrimitiveTopology::TRIANGLE_LIST:
    case RenderPrimitiveTopology::TRIANGLE_STRIP:
    // A pipeline only needs the class of primitive, so the fan counts as triangles here even
    // though the exact-topology overload returns undefined for it.
    case RenderPrimitiveTopology::TRIANGLE_FAN: return D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE;
    case RenderPrimitiveTopology::UNKNOWN: break;
    }
    return D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED;
}

D3D12_INDEX_BUFFER_STRIP_CUT_VALUE toD3D12StripCut(RenderPrimitiveTopology topology) {
    const bool strip =
        topology == RenderPrimitiveTopology::LINE_STRIP || topology == RenderPrimitiveTopology::TRIANGLE_STRIP;
    // With the cut value set, index 0xFFFF ends one strip and begins another: 0 1 2 3 0xFFFF 4 5 6
    // draws two triangles, then one. Lists have nothing to restart, so for them 65535 stays an
    // ordinary index.
    return strip ? D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF : D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
}

std::optional<D3D12_CULL_MODE> toD3D12(RenderCullMode mode) {
    switch (mode) {
    case RenderCullMode::NONE: return D3D12_CULL_MODE_NONE;
    case RenderCullMode::FRONT: return D3D12_CULL_MODE_FRONT;
    case RenderCullMode::BACK: return D3D12_CULL_MODE_BACK;
    case RenderCullMode::UNKNOWN: break;
    }
    return std::nullopt;
}

D3D12_BLEND toD3D12(RenderBlend blend) {
    // ZERO .. SRC_ALPHA_SAT share their numbers; the rest skip the two
    // Direct3D 12 factors (12 and 13) that have no counterpart here.
    const std::uint32_t v = value(blend);
    // BLEND_FACTOR is 12 here and 14 in Direct3D 12, and INV_SRC1_ALPHA goes from 17 to 19. This
    // test has to come before the shared-number one, which would turn all of these factors into
    // ZERO.
    if (v >= value(RenderBlend::BLEND_FACTOR) && v <= value(RenderBlend::INV_SRC1_ALPHA))
        return static_cast<D3D12_BLEND>(v + 2);
    return sameNumberIn(blend, RenderBlend::ZERO, RenderBlend::SRC_ALPHA_SAT, D3D12_BLEND_ZERO);
}

D3D12_BLEND_OP toD3D12(RenderBlendOperation operation) {
    // SUBTRACT to MAX are 2 to 5 in Direct3D 12; ADD is 1 there and comes out of the fallback.
    return sameNumberIn(operation, RenderBlendOperation::SUBTRACT, RenderBlendOperation::MAX, D3D12_BLEND_OP_ADD);
}

D3D12_LOGIC_OP toD3D12(RenderLogicOperation operation) {
    // Direct3D 12 numbers the operations in the same order from 0.
    if (value(operation) < value(RenderLogicOperation::SET) ||
        value(operation) > value(RenderLogicOperation::OR_INVERTED))
        return D3D12_LOGIC_OP_CLEAR;
    // The numbers here are one higher than Direct3D 12's: SET becomes 1 and OR_INVERTED becomes
    // 15. CLEAR, which is 0 there, needs no place in the range because the fallback returns it.
    return static_cast<D3D12_LOGIC_OP>(value(operation) - 1);
}

D3D12_STENCIL_OP toD3D12(RenderStencilOp operation) {
    return sameNumberIn(operation, RenderStencilOp::ZERO, RenderStencilOp::DECREMENT_AND_WRAP,
                        D3D12_STENCIL_OP_KEEP);
}

D3D12_INPUT_CLASSIFICATION toD3D12(RenderInputSlotClassification classification) {
    return classification == RenderInputSlotClassification::PER_INSTANCE_DATA
               ? D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA
               : D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA;
}

std::optional<D3D12_COMMAND_LIST_TYPE> toD3D12(RenderCommandListType type) {
    switch (type) {
    case RenderCommandListType::DIRECT: return D3D12_COMMAND_LIST_TYPE_DIRECT;
    case RenderCommandListType::COMPUTE: return D3D12_COMMAND_LIST_TYPE_COMPUTE;
    case RenderCommandListType::COPY: return D3D12_COMMAND_LIST_TYPE_COPY;
    case RenderCommandListType::UNKNOWN: break;
    }
    // DIRECT is 0 in Direct3D 12, so a zero could not stand for an unknown type; the empty
    // optional keeps the two apart.
    return std::nullopt;
}

D3D12_RESOURCE_STATES toD3D12ResourceState(RenderTextureLayout layout, RenderBarrierStages stages,
                                           RenderTextureFlags textureFlags) {
    // Direct3D 12 tracks shader reads by the pixel shader and by all other stages as separate
    // bits, 0x80 and 0x40. Both together make 0xC0, which lets any stage read.
    const std::uint32_t shaderResources =
        stateBits(D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE) | stateBits(D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    switch (layout) {
    case RenderTextureLayout::GENERAL:
        // A resource created without the unordered-access flag may not enter the UNORDERED_ACCESS
        // state, so such a texture uses COMMON.
        return hasAny(textureFlags, RenderTextureFlags::UNORDERED_ACCESS) ? D3D12_RESOURCE_STATE_UNORDERED_ACCESS
                                                                          : D3D12_RESOURCE_STATE_COMMON;
    case RenderTextureLayout::SHADER_READ:
        // These are equality tests, not bit tests: the narrow states apply only when the barrier
        // names exactly one of these stages. Graphics and compute together, or any other
        // combination, gets both read bits.
        if (stages == RenderBarrierStages::GRAPHICS)
            return D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE;
        if (stages == RenderBarrierStages::COMPUTE)
            return D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE;
        return static_cast<D3D12_RESOURCE_STATES>(shaderResources);
    case RenderTextureLayout::COLOR_WRITE: return D3D12_RESOURCE_STATE_RENDER_TARGET;
    case RenderTextureLayout::DEPTH_WRITE: return D3D12_RESOURCE_STATE_DEPTH_WRITE;
    case RenderTextureLayout::DEPTH_READ:
        // Read-only states may be combined, unlike write states. DEPTH_READ with both shader bits
        // is 0x20 | 0xC0 = 0xE0, so a texture can be depth-tested against and sampled in the same
        // pass.
        return static_cast<D3D12_RESOURCE_STATES>(stateBits(D3D12_RESOURCE_STATE_DEPTH_READ) | shaderResources);
    case RenderTextureLayout::COPY_SOURCE: return D3D12_RESOURCE_STATE_COPY_SOURCE;
    case RenderTextureLayout::COPY_DEST: return D3D12_RESOURCE_STATE_COPY_DEST;
    case RenderTextureLayout::RESOLVE_SOURCE: return D3D12_RESOURCE_STATE_RESOLVE_SOURCE;
    case RenderTextureLayout::RESOLVE_DEST: return D3D12_RESOURCE_STATE_RESOLVE_DEST;
    // PRESENT and COMMON are the same state, 0, in Direct3D 12.
    case RenderTextureLayout::PRESENT:
    case RenderTextureLayout::UNKNOWN: break;
    }
    return D3D12_RESOURCE_STATE_COMMON;
}

}  // namespace torvid
