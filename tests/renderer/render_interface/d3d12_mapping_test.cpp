// Translation of the enumerations to DXGI and Direct3D 12 values, with the
// fallbacks for values Direct3D 12 has no counterpart for.
#include <gtest/gtest.h>

#include "d3d12_mapping.h"
#include "mapping_table.h"

namespace torvid {
namespace {

using testing_support::beyond;
using testing_support::expectMapping;

// Compares the translations from the render interface's enumerations to Direct3D 12 values with
// tables written out by hand. expectD3D12 passes the toD3D12 overload for one enumeration to the
// shared table check, while functions with names of their own go to that check directly.
// Translations that take several inputs, or several translations of one input, loop over Case
// records instead. Entries made with beyond() probe a value past the last enumerator, which must
// give a fixed fallback or, for some enumerations, an empty optional.
template <typename E, typename V>
void expectD3D12(std::initializer_list<std::pair<E, V>> table) {
    // toD3D12 is overloaded, so its bare name cannot be deduced as an argument; the lambda's
    // parameter type picks the overload. Callers spell out E and V because neither can be deduced
    // from nested braces.
    expectMapping<E, V>([](E e) { return toD3D12(e); }, table);
}

TEST(D3D12MappingTest, HeapTypeFallsBackToDefault) {
    using H = RenderHeapType;
    // The GPU upload heap is given by number, so the table compiles whether or not the Direct3D 12
    // headers declare a name for it. Unknown and out-of-range types both become the default heap.
    expectD3D12<H, D3D12_HEAP_TYPE>({
        {H::UNKNOWN, D3D12_HEAP_TYPE_DEFAULT},
        {H::DEFAULT, D3D12_HEAP_TYPE_DEFAULT},
        {H::UPLOAD, D3D12_HEAP_TYPE_UPLOAD},
        {H::READBACK, D3D12_HEAP_TYPE_READBACK},
        {H::GPU_UPLOAD, static_cast<D3D12_HEAP_TYPE>(5)},
        {beyond(H::GPU_UPLOAD), D3D12_HEAP_TYPE_DEFAULT},
    });
}

TEST(D3D12MappingTest, TextureDimensionAndTiling) {
    using D = RenderTextureDimension;
    expectD3D12<D, D3D12_RESOURCE_DIMENSION>({
        {D::UNKNOWN, D3D12_RESOURCE_DIMENSION_UNKNOWN},
        {D::TEXTURE_1D, D3D12_RESOURCE_DIMENSION_TEXTURE1D},
        {D::TEXTURE_2D, D3D12_RESOURCE_DIMENSION_TEXTURE2D},
        {D::TEXTURE_3D, D3D12_RESOURCE_DIMENSION_TEXTURE3D},
    });
    using T = RenderTextureTiling;
    // LAYOUT_UNKNOWN is the real counterpart of optimal tiling, not a fallback: it leaves the
    // arrangement of texels to the driver.
    expectD3D12<T, D3D12_TEXTURE_LAYOUT>({
        {T::OPTIMAL, D3D12_TEXTURE_LAYOUT_UNKNOWN},
        {T::LINEAR, D3D12_TEXTURE_LAYOUT_ROW_MAJOR},
    });
}

// Each output component takes three bits: red from bit 0, green from bit 3, blue from bit 6 and
// alpha from bit 9, hence the factors 1, 8, 64 and 512. Codes 0 to 3 pick a component from memory,
// 4 forces zero and 5 forces one. Bit 12, the 4096, is always set, so a valid mapping is never
// zero.
TEST(D3D12MappingTest, ComponentMappingEncoding) {
    using S = RenderSwizzle;
    struct Case {
        RenderComponentMapping mapping;
        std::uint32_t encoded;
    };
    // IDENTITY depends on where it stands. In the last row it gives 0 for red but 2 for blue,
    // while R gives 0 even in the green place: 0 + 0 + 128 + 2560 + 4096 = 6784.
    const Case cases[] = {
        {{}, 5768},  // identity: components 0, 1, 2, 3
        {{S::ZERO, S::ONE, S::R, S::A}, 4 + 8 * 5 + 64 * 0 + 512 * 3 + 4096},
        {{S::A, S::B, S::G, S::R}, 3 + 8 * 2 + 64 * 1 + 512 * 0 + 4096},
        {{S::IDENTITY, S::R, S::IDENTITY, S::ONE}, 0 + 8 * 0 + 64 * 2 + 512 * 5 + 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(toD3D12ComponentMapping(c.mapping), c.encoded);
    }
    // The second argument is the output position; it matters for IDENTITY, which resolves to
    // component 2 here.
    EXPECT_EQ(toD3D12(S::IDENTITY, 2), D3D12_SHADER_COMPONENT_MAPPING_FROM_MEMORY_COMPONENT_2);
    EXPECT_EQ(toD3D12(S::ONE, 0), D3D12_SHADER_COMPONENT_MAPPING_FORCE_VALUE_1);
}

TEST(D3D12MappingTest, AddressModeAndComparisonKeepTheirNumbersInRange) {
    using A = RenderTextureAddressMode;
    // Direct3D 12 address modes start at 1, so an unknown mode of zero could not be passed through
    // as a number and becomes WRAP, as does a value past the end.
    expectD3D12<A, D3D12_TEXTURE_ADDRESS_MODE>({
        {A::UNKNOWN, D3D12_TEXTURE_ADDRESS_MODE_WRAP},
        {A::WRAP, D3D12_TEXTURE_ADDRESS_MODE_WRAP},
        {A::MIRROR, D3D12_TEXTURE_ADDRESS_MODE_MIRROR},
        {A::CLAMP, D3D12_TEXTURE_ADDRESS_MODE_CLAMP},
        {A::BORDER, D3D12_TEXTURE_ADDRESS_MODE_BORDER},
        {A::MIRROR_ONCE, D3D12_TEXTURE_ADDRESS_MODE_MIRROR_ONCE},
        {beyond(A::MIRROR_ONCE), D3D12_TEXTURE_ADDRESS_MODE_WRAP},
    });
    using C = RenderComparisonFunction;
    // An unset comparison becomes NEVER, so it rejects everything instead of letting everything
    // pass.
    expectD3D12<C, D3D12_COMPARISON_FUNC>({
        {C::UNKNOWN, D3D12_COMPARISON_FUNC_NEVER},
        {C::NEVER, D3D12_COMPARISON_FUNC_NEVER},
        {C::LESS, D3D12_COMPARISON_FUNC_LESS},
        {C::EQUAL, D3D12_COMPARISON_FUNC_EQUAL},
        {C::LESS_EQUAL, D3D12_COMPARISON_FUNC_LESS_EQUAL},
        {C::GREATER, D3D12_COMPARISON_FUNC_GREATER},
        {C::NOT_EQUAL, D3D12_COMPARISON_FUNC_NOT_EQUAL},
        {C::GREATER_EQUAL, D3D12_COMPARISON_FUNC_GREATER_EQUAL},
        {C::ALWAYS, D3D12_COMPARISON_FUNC_ALWAYS},
        {beyond(C::ALWAYS), D3D12_COMPARISON_FUNC_NEVER},
    });
}

TEST(D3D12MappingTest, BorderColors) {
    using B = RenderBorderColor;
    using Rgba = std::array<float, 4>;
    // Direct3D 12 takes a border color as four floats for a sampler in a heap and as an
    // enumeration for a static sampler. The two tables must agree row by row, or the same sampler
    // would look different depending on how it is bound.
    expectMapping<B, Rgba>(toD3D12BorderColor, {
        {B::UNKNOWN, Rgba{0, 0, 0, 0}},
        {B::TRANSPARENT_BLACK, Rgba{0, 0, 0, 0}},
        {B::OPAQUE_BLACK, Rgba{0, 0, 0, 1}},
        {B::OPAQUE_WHITE, Rgba{1, 1, 1, 1}},
    });
    expectMapping<B, D3D12_STATIC_BORDER_COLOR>(toD3D12StaticBorderColor, {
        {B::UNKNOWN, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
        {B::TRANSPARENT_BLACK, D3D12_STATIC_BORDER_COLOR_TRANSPARENT_BLACK},
        {B::OPAQUE_BLACK, D3D12_STATIC_BORDER_COLOR_OPAQUE_BLACK},
        {B::OPAQUE_WHITE, D3D12_STATIC_BORDER_COLOR_OPAQUE_WHITE},
    });
}

TEST(D3D12MappingTest, FilterCode) {
    using F = RenderFilter;
    using M = RenderMipmapMode;
    struct Case {
        F minFilter, magFilter;
        M mipmapMode;
        bool anisotropy, comparison;
        std::uint32_t code;
    };
    // The code is a sum of bits: 0x01 for linear mipmaps, 0x04 for linear magnification, 0x10 for
    // linear minification and 0x80 for comparison. Linear minification and magnification with
    // comparison give 0x10 + 0x04 + 0x80 = 0x94. Anisotropy adds 0x40 and forces all three linear
    // bits, so it gives 0x55 even when every filter is NEAREST.
    const Case cases[] = {
        {F::NEAREST, F::NEAREST, M::NEAREST, false, false, 0x00},
        {F::LINEAR, F::LINEAR, M::LINEAR, false, false, 0x15},
        {F::LINEAR, F::NEAREST, M::NEAREST, false, false, 0x10},
        {F::NEAREST, F::LINEAR, M::NEAREST, false, false, 0x04},
        {F::LINEAR, F::LINEAR, M::NEAREST, false, true, 0x94},
        {F::NEAREST, F::NEAREST, M::NEAREST, true, false, 0x55},
        {F::NEAREST, F::NEAREST, M::NEAREST, true, true, 0xD5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        // A new description for each case keeps settings from the previous row from leaking into
        // this one.
        RenderSamplerDesc desc;
        desc.minFilter = c.minFilter;
        desc.magFilter = c.magFilter;
        desc.mipmapMode = c.mipmapMode;
        desc.anisotropyEnabled = c.anisotropy;
        desc.comparisonEnabled = c.comparison;
        EXPECT_EQ(static_cast<std::uint32_t>(toD3D12Filter(desc)), c.code);
    }
    // Ties the number used in the table to the name that Direct3D 12 gives it.
    EXPECT_EQ(D3D12_FILTER_ANISOTROPIC, 0x55);
}

TEST(D3D12MappingTest, VisibilityFrontFaceAndResolveMode) {
    using V = RenderShaderVisibility;
    expectD3D12<V, D3D12_SHADER_VISIBILITY>({
        {V::UNKNOWN, D3D12_SHADER_VISIBILITY_ALL},
        {V::ALL, D3D12_SHADER_VISIBILITY_ALL},
        {V::VERTEX, D3D12_SHADER_VISIBILITY_VERTEX},
        {V::GEOMETRY, D3D12_SHADER_VISIBILITY_GEOMETRY},
        {V::PIXEL, D3D12_SHADER_VISIBILITY_PIXEL},
    });
    using F = RenderFrontFace;
    // The result is a plain flag, so only COUNTER_CLOCKWISE may give true; unknown and
    // out-of-range values count as clockwise.
    expectMapping<F, bool>(toD3D12FrontCounterClockwise, {
        {F::UNKNOWN, false},
        {F::CLOCKWISE, false},
        {F::COUNTER_CLOCKWISE, true},
        {beyond(F::COUNTER_CLOCKWISE), false},
    });
    using R = RenderResolveMode;
    // AVERAGE doubles as the fallback, so a value past the end resolves like an ordinary
    // multisample resolve.
    expectD3D12<R, D3D12_RESOLVE_MODE>({
        {R::MIN, D3D12_RESOLVE_MODE_MIN},
        {R::MAX, D3D12_RESOLVE_MODE_MAX},
        {R::AVERAGE, D3D12_RESOLVE_MODE_AVERAGE},
        {beyond(R::AVERAGE), D3D12_RESOLVE_MODE_AVERAGE},
    });
}

TEST(D3D12MappingTest, DescriptorRangeAndRootDescriptorTypes) {
    using T = RenderDescriptorRangeType;
    // Twelve range types fold into four: read-only buffers, textures and acceleration structures
    // share SRV, and every read-write kind becomes UAV. An unknown type also falls back to SRV, so
    // this result alone cannot tell it from a real read-only range.
    expectD3D12<T, D3D12_DESCRIPTOR_RANGE_TYPE>({
        {T::UNKNOWN, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {T::CONSTANT_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_CBV},
        {T::FORMATTED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {T::READ_WRITE_FORMATTED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {T::TEXTURE, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {T::READ_WRITE_TEXTURE, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {T::SAMPLER, D3D12_DESCRIPTOR_RANGE_TYPE_SAMPLER},
        {T::STRUCTURED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {T::READ_WRITE_STRUCTURED_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {T::BYTE_ADDRESS_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
        {T::READ_WRITE_BYTE_ADDRESS_BUFFER, D3D12_DESCRIPTOR_RANGE_TYPE_UAV},
        {T::ACCELERATION_STRUCTURE, D3D12_DESCRIPTOR_RANGE_TYPE_SRV},
    });
    using R = RenderRootDescriptorType;
    using Root = std::optional<D3D12_ROOT_PARAMETER_TYPE>;
    // Here there is no fallback: an unknown type gives an empty optional, which the caller must
    // test before building a root parameter. The table's value type has to be the optional as
    // well, so that nullopt can be listed.
    expectD3D12<R, Root>({
        {R::UNKNOWN, std::nullopt},
        {R::CONSTANT_BUFFER, D3D12_ROOT_PARAMETER_TYPE_CBV},
        {R::SHADER_RESOURCE, D3D12_ROOT_PARAMETER_TYPE_SRV},
        {R::UNORDERED_ACCESS, D3D12_ROOT_PARAMETER_TYPE_UAV},
        {beyond(R::UNORDERED_ACCESS), std::nullopt},
    });
}

TEST(D3D12MappingTest, Topologies) {
    using P = RenderPrimitiveTopology;
    struct Case {
        P topology;
        D3D_PRIMITIVE_TOPOLOGY draw;
        D3D12_PRIMITIVE_TOPOLOGY_TYPE type;
        D3D12_INDEX_BUFFER_STRIP_CUT_VALUE cut;
    };
    const auto noCut = D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_DISABLED;
    // Only the two strip topologies enable a cut value, where an index of 0xFFFF ends one strip
    // and starts the next. Lists have no strips to cut.
    const Case cases[] = {
        {P::UNKNOWN, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED, noCut},
        {P::POINT_LIST, D3D_PRIMITIVE_TOPOLOGY_POINTLIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_POINT, noCut},
        {P::LINE_LIST, D3D_PRIMITIVE_TOPOLOGY_LINELIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE, noCut},
        {P::LINE_STRIP, D3D_PRIMITIVE_TOPOLOGY_LINESTRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_LINE,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF},
        {P::TRIANGLE_LIST, D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, noCut},
        {P::TRIANGLE_STRIP, D3D_PRIMITIVE_TOPOLOGY_TRIANGLESTRIP, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE,
         D3D12_INDEX_BUFFER_STRIP_CUT_VALUE_0xFFFF},
        // A fan is a triangle topology with no Direct3D 12 draw topology.
        {P::TRIANGLE_FAN, D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, D3D12_PRIMITIVE_TOPOLOGY_TYPE_TRIANGLE, noCut},
        {beyond(P::TRIANGLE_FAN), D3D_PRIMITIVE_TOPOLOGY_UNDEFINED, D3D12_PRIMITIVE_TOPOLOGY_TYPE_UNDEFINED, noCut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<std::uint32_t>(c.topology));
        // Direct3D 12 takes the exact topology on the command list and only the broad type in the
        // pipeline state. The two must match when drawing, so they are checked from the same
        // input.
        EXPECT_EQ(toD3D12(c.topology), c.draw);
        EXPECT_EQ(toD3D12TopologyType(c.topology), c.type);
        EXPECT_EQ(toD3D12StripCut(c.topology), c.cut);
    }
}

TEST(D3D12MappingTest, CullModeMakesNothingOutsideItsValues) {
    using C = RenderCullMode;
    using Cull = std::optional<D3D12_CULL_MODE>;
    // NONE is a real setting that turns culling off, so it must stay distinct from the empty
    // result for unknown and out-of-range values.
    expectD3D12<C, Cull>({
        {C::UNKNOWN, std::nullopt},
        {C::NONE, D3D12_CULL_MODE_NONE},
        {C::FRONT, D3D12_CULL_MODE_FRONT},
        {C::BACK, D3D12_CULL_MODE_BACK},
        {beyond(C::BACK), std::nullopt},
    });
}

TEST(D3D12MappingTest, BlendFactorsSkipTheFactorsWithoutCounterpart) {
    using B = RenderBlend;
    // D3D12_BLEND skips the numbers 12 and 13 between SRC_ALPHA_SAT and BLEND_FACTOR, so entries
    // on both sides of that gap matter: a fixed numeric offset that is right before it need not be
    // right after it. Unknown factors become ZERO, which drops their term from the blend.
    expectD3D12<B, D3D12_BLEND>({
        {B::UNKNOWN, D3D12_BLEND_ZERO},
        {B::ZERO, D3D12_BLEND_ZERO},
        {B::ONE, D3D12_BLEND_ONE},
        {B::SRC_COLOR, D3D12_BLEND_SRC_COLOR},
        {B::INV_SRC_COLOR, D3D12_BLEND_INV_SRC_COLOR},
        {B::SRC_ALPHA, D3D12_BLEND_SRC_ALPHA},
        {B::INV_SRC_ALPHA, D3D12_BLEND_INV_SRC_ALPHA},
        {B::DEST_ALPHA, D3D12_BLEND_DEST_ALPHA},
        {B::INV_DEST_ALPHA, D3D12_BLEND_INV_DEST_ALPHA},
        {B::DEST_COLOR, D3D12_BLEND_DEST_COLOR},
        {B::INV_DEST_COLOR, D3D12_BLEND_INV_DEST_COLOR},
        {B::SRC_ALPHA_SAT, D3D12_BLEND_SRC_ALPHA_SAT},
        {B::BLEND_FACTOR, D3D12_BLEND_BLEND_FACTOR},
        {B::INV_BLEND_FACTOR, D3D12_BLEND_INV_BLEND_FACTOR},
        {B::SRC1_COLOR, D3D12_BLEND_SRC1_COLOR},
        {B::INV_SRC1_COLOR, D3D12_BLEND_INV_SRC1_COLOR},
        {B::SRC1_ALPHA, D3D12_BLEND_SRC1_ALPHA},
        {B::INV_SRC1_ALPHA, D3D12_BLEND_INV_SRC1_ALPHA},
        {beyond(B::INV_SRC1_ALPHA), D3D12_BLEND_ZERO},
    });
}

TEST(D3D12MappingTest, BlendLogicAndStencilOperations) {
    using O = RenderBlendOperation;
    // ADD is the fallback at both ends, which is the ordinary blend equation.
    expectD3D12<O, D3D12_BLEND_OP>({
        {O::UNKNOWN, D3D12_BLEND_OP_ADD},
        {O::ADD, D3D12_BLEND_OP_ADD},
        {O::SUBTRACT, D3D12_BLEND_OP_SUBTRACT},
        {O::REV_SUBTRACT, D3D12_BLEND_OP_REV_SUBTRACT},
        {O::MIN, D3D12_BLEND_OP_MIN},
        {O::MAX, D3D12_BLEND_OP_MAX},
        {beyond(O::MAX), D3D12_BLEND_OP_ADD},
    });
    using L = RenderLogicOperation;
    // Unknown logic operations become CLEAR, not NOOP, so the fallback writes zeros instead of
    // keeping the target's contents.
    expectD3D12<L, D3D12_LOGIC_OP>({
        {L::UNKNOWN, D3D12_LOGIC_OP_CLEAR},
        {L::CLEAR, D3D12_LOGIC_OP_CLEAR},
        {L::SET, D3D12_LOGIC_OP_SET},
        {L::COPY, D3D12_LOGIC_OP_COPY},
        {L::COPY_INVERTED, D3D12_LOGIC_OP_COPY_INVERTED},
        {L::NOOP, D3D12_LOGIC_OP_NOOP},
        {L::INVERT, D3D12_LOGIC_OP_INVERT},
        {L::AND, D3D12_LOGIC_OP_AND},
        {L::NAND, D3D12_LOGIC_OP_NAND},
        {L::OR, D3D12_LOGIC_OP_OR},
        {L::NOR, D3D12_LOGIC_OP_NOR},
        {L::XOR, D3D12_LOGIC_OP_XOR},
        {L::EQUIV, D3D12_LOGIC_OP_EQUIV},
        {L::AND_REVERSE, D3D12_LOGIC_OP_AND_REVERSE},
        {L::AND_INVERTED, D3D12_LOGIC_OP_AND_INVERTED},
        {L::OR_REVERSE, D3D12_LOGIC_OP_OR_REVERSE},
        {L::OR_INVERTED, D3D12_LOGIC_OP_OR_INVERTED},
        {beyond(L::OR_INVERTED), D3D12_LOGIC_OP_CLEAR},
    });
    using S = RenderStencilOp;
    // The clamping operations map to the SAT names and the wrapping ones to the plain names. At
    // the 8-bit stencil value 255, INCR_SAT stays at 255 while INCR goes on to 0. The fallback
    // KEEP leaves the stencil buffer unchanged.
    expectD3D12<S, D3D12_STENCIL_OP>({
        {S::UNKNOWN, D3D12_STENCIL_OP_KEEP},
        {S::KEEP, D3D12_STENCIL_OP_KEEP},
        {S::ZERO, D3D12_STENCIL_OP_ZERO},
        {S::REPLACE, D3D12_STENCIL_OP_REPLACE},
        {S::INCREMENT_AND_CLAMP, D3D12_STENCIL_OP_INCR_SAT},
        {S::DECREMENT_AND_CLAMP, D3D12_STENCIL_OP_DECR_SAT},
        {S::INVERT, D3D12_STENCIL_OP_INVERT},
        {S::INCREMENT_AND_WRAP, D3D12_STENCIL_OP_INCR},
        {S::DECREMENT_AND_WRAP, D3D12_STENCIL_OP_DECR},
        {beyond(S::DECREMENT_AND_WRAP), D3D12_STENCIL_OP_KEEP},
    });
}

TEST(D3D12MappingTest, InputClassificationAndCommandListType) {
    using I = RenderInputSlotClassification;
    // Unknown input is read as per-vertex data, the same result as naming it explicitly.
    expectD3D12<I, D3D12_INPUT_CLASSIFICATION>({
        {I::UNKNOWN, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA},
        {I::PER_VERTEX_DATA, D3D12_INPUT_CLASSIFICATION_PER_VERTEX_DATA},
        {I::PER_INSTANCE_DATA, D3D12_INPUT_CLASSIFICATION_PER_INSTANCE_DATA},
    });
    using T = RenderCommandListType;
    using List = std::optional<D3D12_COMMAND_LIST_TYPE>;
    // DIRECT has the number 0 in Direct3D 12, so returning zero for an unknown type would quietly
    // ask for a direct list. The empty optional keeps the two apart.
    expectD3D12<T, List>({
        {T::UNKNOWN, std::nullopt},
        {T::DIRECT, D3D12_COMMAND_LIST_TYPE_DIRECT},
        {T::COMPUTE, D3D12_COMMAND_LIST_TYPE_COMPUTE},
        {T::COPY, D3D12_COMMAND_LIST_TYPE_COPY},
        {beyond(T::COPY), std::nullopt},
    });
}

// The state depends on up to three inputs: the layout chooses the row, the stages refine
// SHADER_READ, and the texture flags decide GENERAL.
TEST(D3D12MappingTest, TextureLayoutToResourceState) {
    using L = RenderTextureLayout;
    using S = RenderBarrierStages;
    const auto none = RenderTextureFlags{};
    const auto uav = RenderTextureFlags::UNORDERED_ACCESS;
    // Direct3D 12 has separate read states for the pixel shader and for all other shaders. A
    // texture read by both needs both bits at once.
    const auto bothShaders = static_cast<D3D12_RESOURCE_STATES>(D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE |
                                                                D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);
    struct Case {
        L layout;
        S stages;
        RenderTextureFlags flags;
        D3D12_RESOURCE_STATES state;
    };
    // GENERAL becomes UNORDERED_ACCESS only with the matching flag, because a resource created
    // without it cannot enter that state. For SHADER_READ, graphics alone gives the pixel bit,
    // compute alone the non-pixel bit, and stages that name neither, such as COPY, give both.
    // DEPTH_READ adds both shader bits to the depth bit, so the texture can be sampled while it
    // serves the depth test. The flag with an UNKNOWN layout still gives COMMON.
    const Case cases[] = {
        {L::GENERAL, S::COMPUTE, uav, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        {L::GENERAL, S::COMPUTE, none, D3D12_RESOURCE_STATE_COMMON},
        {L::SHADER_READ, S::GRAPHICS, none, D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        {L::SHADER_READ, S::COMPUTE, none, D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE},
        {L::SHADER_READ, S::GRAPHICS | S::COMPUTE, none, bothShaders},
        {L::SHADER_READ, S::COPY, none, bothShaders},
        {L::COLOR_WRITE, S::GRAPHICS, none, D3D12_RESOURCE_STATE_RENDER_TARGET},
        {L::DEPTH_WRITE, S::GRAPHICS, none, D3D12_RESOURCE_STATE_DEPTH_WRITE},
        {L::DEPTH_READ, S::GRAPHICS, none,
         static_cast<D3D12_RESOURCE_STATES>(D3D12_RESOURCE_STATE_DEPTH_READ | bothShaders)},
        {L::COPY_SOURCE, S::COPY, none, D3D12_RESOURCE_STATE_COPY_SOURCE},
        {L::COPY_DEST, S::COPY, none, D3D12_RESOURCE_STATE_COPY_DEST},
        {L::RESOLVE_SOURCE, S::GRAPHICS, none, D3D12_RESOURCE_STATE_RESOLVE_SOURCE},
        {L::RESOLVE_DEST, S::GRAPHICS, none, D3D12_RESOURCE_STATE_RESOLVE_DEST},
        {L::PRESENT, S::GRAPHICS, none, D3D12_RESOURCE_STATE_COMMON},
        {L::UNKNOWN, S::GRAPHICS, uav, D3D12_RESOURCE_STATE_COMMON},
    };
    for (const Case& c : cases) {
        // Layout and stages are both printed because several rows share a layout. The two GENERAL
        // rows differ only in their flags, so their trace reads the same and the expected state
        // tells them apart.
        SCOPED_TRACE(testing::Message() << static_cast<std::uint32_t>(c.layout) << " stages "
                                        << static_cast<std::uint32_t>(c.stages));
        EXPECT_EQ(toD3D12ResourceState(c.layout, c.stages, c.flags), c.state);
    }
}

}  // namespace
}  // namespace torvid
