// Enumerations and bit sets of the render interface. Every enumeration is a
// 32-bit unsigned value that starts with an "unknown" 0 unless its first
// enumerator says otherwise; a value a back end cannot map becomes that API's
// invalid value. Bit sets are 32-bit and combine with | & ^ ~.
#pragma once

#include <cstdint>

namespace torvid {

enum class RenderTextureLayout : std::uint32_t {
    // The layout a D3D12Texture starts with.
    UNKNOWN,
    GENERAL,
    SHADER_READ,
    COLOR_WRITE,
    DEPTH_WRITE,
    DEPTH_READ,
    COPY_SOURCE,
    COPY_DEST,
    RESOLVE_SOURCE,
    RESOLVE_DEST,
    PRESENT,
};

// Formatted, structured and byte-address buffers and textures have separate read-only and
// READ_WRITE kinds. Immutable samplers are added as SAMPLER ranges.
enum class RenderDescriptorRangeType : std::uint32_t {
    UNKNOWN,
    CONSTANT_BUFFER,
    FORMATTED_BUFFER,
    READ_WRITE_FORMATTED_BUFFER,
    TEXTURE,
    READ_WRITE_TEXTURE,
    SAMPLER,
    STRUCTURED_BUFFER,
    READ_WRITE_STRUCTURED_BUFFER,
    BYTE_ADDRESS_BUFFER,
    READ_WRITE_BYTE_ADDRESS_BUFFER,
    ACCELERATION_STRUCTURE,
};

enum class RenderShaderFormat : std::uint32_t {
    UNKNOWN,
    DXIL,
    SPIRV,
};

// The kind is fixed when a queue is created and shared by its lists. In Direct3D 12 a DIRECT list
// also takes compute and copy work, a COMPUTE list also copies, and a COPY list only copies.
enum class RenderCommandListType : std::uint32_t {
    UNKNOWN,
    DIRECT,
    COMPUTE,
    COPY,
};

enum class RenderHeapType : std::uint32_t {
    UNKNOWN,
    DEFAULT,
    UPLOAD,
    READBACK,
    GPU_UPLOAD,
};

enum class RenderTextureDimension : std::uint32_t {
    UNKNOWN,
    TEXTURE_1D,
    TEXTURE_2D,
    TEXTURE_3D,
};

// A cube is a way of viewing, not a kind of texture: RenderTextureDimension has no such value, and
// the texture is marked with RenderTextureFlags::CUBE instead.
enum class RenderTextureViewDimension : std::uint32_t {
    UNKNOWN,
    TEXTURE_1D,
    TEXTURE_2D,
    TEXTURE_3D,
    TEXTURE_CUBE,
};

enum class RenderTextureTiling : std::uint32_t {
    // There is no unknown value here, so a zeroed field means OPTIMAL.
    OPTIMAL,
    LINEAR,
};

// One byte, so that a view's four-channel mapping takes four bytes.
enum class RenderSwizzle : std::uint8_t {
    // Being 0, IDENTITY makes a zeroed mapping leave the channels as they are. It depends on the
    // slot: in the green slot it reads green, whereas R there reads red.
    IDENTITY,
    ZERO,
    ONE,
    R,
    G,
    B,
    A,
};

enum class RenderFilter : std::uint32_t {
    UNKNOWN,
    NEAREST,
    LINEAR,
};

enum class RenderMipmapMode : std::uint32_t {
    UNKNOWN,
    NEAREST,
    LINEAR,
};

// For a coordinate of 1.25, WRAP samples at 0.25, MIRROR at 0.75, CLAMP at the edge, and BORDER
// gives the border colour. MIRROR_ONCE mirrors around 0 once and then clamps, so -0.25 samples at
// 0.25.
enum class RenderTextureAddressMode : std::uint32_t {
    UNKNOWN,
    WRAP,
    MIRROR,
    CLAMP,
    BORDER,
    MIRROR_ONCE,
};

// The new value stands on the left: with LESS, an incoming depth of 0.3 passes against a stored
// 0.5.
enum class RenderComparisonFunction : std::uint32_t {
    UNKNOWN,
    NEVER,
    LESS,
    EQUAL,
    LESS_EQUAL,
    GREATER,
    NOT_EQUAL,
    GREATER_EQUAL,
    ALWAYS,
};

enum class RenderBorderColor : std::uint32_t {
    UNKNOWN,
    TRANSPARENT_BLACK,
    OPAQUE_BLACK,
    OPAQUE_WHITE,
};

enum class RenderShaderVisibility : std::uint32_t {
    UNKNOWN,
    ALL,
    VERTEX,
    GEOMETRY,
    PIXEL,
};

// Six vertices make two triangles as a list but four as a strip or a fan.
enum class RenderPrimitiveTopology : std::uint32_t {
    UNKNOWN,
    POINT_LIST,
    LINE_LIST,
    LINE_STRIP,
    TRIANGLE_LIST,
    TRIANGLE_STRIP,
    TRIANGLE_FAN,
};

enum class RenderCullMode : std::uint32_t {
    UNKNOWN,
    NONE,
    FRONT,
    BACK,
};

enum class RenderFrontFace : std::uint32_t {
    UNKNOWN,
    CLOCKWISE,
    COUNTER_CLOCKWISE,
};

enum class RenderBlend : std::uint32_t {
    UNKNOWN,
    ZERO,
    ONE,
    SRC_COLOR,
    INV_SRC_COLOR,
    SRC_ALPHA,
    INV_SRC_ALPHA,
    DEST_ALPHA,
    INV_DEST_ALPHA,
    DEST_COLOR,
    INV_DEST_COLOR,
    // The colour factor is the smaller of source alpha and one minus destination alpha: 0.75 over
    // 0.5 gives 0.5. The alpha factor is 1.
    SRC_ALPHA_SAT,
    BLEND_FACTOR,
    INV_BLEND_FACTOR,
    // The SRC1 factors read the pixel shader's second colour output (dual-source blending).
    SRC1_COLOR,
    INV_SRC1_COLOR,
    SRC1_ALPHA,
    INV_SRC1_ALPHA,
};

enum class RenderBlendOperation : std::uint32_t {
    UNKNOWN,
    ADD,
    // SUBTRACT is source minus destination and REV_SUBTRACT the opposite. MIN and MAX ignore the
    // blend factors.
    SUBTRACT,
    REV_SUBTRACT,
    MIN,
    MAX,
};

enum class RenderLogicOperation : std::uint32_t {
    UNKNOWN,
    CLEAR,
    SET,
    COPY,
    COPY_INVERTED,
    NOOP,
    INVERT,
    AND,
    NAND,
    OR,
    NOR,
    XOR,
    EQUIV,
    // REVERSE inverts the destination and INVERTED the source. With source 1100 and destination
    // 1010, AND_REVERSE gives 0100 and AND_INVERTED 0010.
    AND_REVERSE,
    AND_INVERTED,
    OR_REVERSE,
    OR_INVERTED,
};

enum class RenderStencilOp : std::uint32_t {
    UNKNOWN,
    KEEP,
    ZERO,
    REPLACE,
    // The clamping and wrapping forms differ only at the ends of the range: incrementing an 8-bit
    // 255 stays at 255 or becomes 0.
    INCREMENT_AND_CLAMP,
    DECREMENT_AND_CLAMP,
    INVERT,
    INCREMENT_AND_WRAP,
    DECREMENT_AND_WRAP,
};

enum class RenderInputSlotClassification : std::uint32_t {
    UNKNOWN,
    PER_VERTEX_DATA,
    PER_INSTANCE_DATA,
};

enum class RenderRaytracingShaderType : std::uint32_t {
    UNKNOWN,
    RAYGEN,
    MISS,
    CLOSEST_HIT,
    ANY_HIT,
    INTERSECTION,
    CALLABLE,
};

enum class RenderAccelerationStructureType : std::uint32_t {
    UNKNOWN,
    TOP_LEVEL,
    BOTTOM_LEVEL,
};

enum class RenderTextureCopyType : std::uint32_t {
    UNKNOWN,
    SUBRESOURCE,
    PLACED_FOOTPRINT,
};

enum class RenderRootDescriptorType : std::uint32_t {
    UNKNOWN,
    CONSTANT_BUFFER,
    SHADER_RESOURCE,
    UNORDERED_ACCESS,
};

enum class RenderDeviceType : std::uint32_t {
    UNKNOWN,
    INTEGRATED,
    DISCRETE,
    VIRTUAL,
    CPU,
};

enum class RenderResolveMode : std::uint32_t {
    // Value 0 is MIN, so a zeroed mode does not average; AVERAGE has to be asked for.
    MIN,
    MAX,
    AVERAGE,
};

// Bit sets.

enum class RenderBufferFlags : std::uint32_t {
    // Each flag has a bit of its own, so a union loses nothing: VERTEX | STORAGE is 0x5.
    VERTEX = 0x1,
    INDEX = 0x2,
    STORAGE = 0x4,
    CONSTANT = 0x8,
    FORMATTED = 0x10,
    ACCELERATION_STRUCTURE = 0x20,
    ACCELERATION_STRUCTURE_INPUT = 0x40,
    ACCELERATION_STRUCTURE_SCRATCH = 0x80,
    SHADER_BINDING_TABLE = 0x100,
    UNORDERED_ACCESS = 0x200,
};

// What a buffer barrier prepares the buffer for.
enum class RenderBufferAccess : std::uint32_t {
    READ = 0x1,
    WRITE = 0x2,
};

enum class RenderTextureFlags : std::uint32_t {
    RENDER_TARGET = 0x1,
    DEPTH_TARGET = 0x2,
    STORAGE = 0x4,
    UNORDERED_ACCESS = 0x8,
    CUBE = 0x10,
};

// The Vulkan sample-count bits: one bit is a single count, a union of bits
// a set of supported counts.
enum class RenderSampleCounts : std::uint32_t {
    NONE = 0,
    // Each bit's value equals its sample count, so bits(COUNT_8) is 8, and a set of 0xF holds the
    // counts 1, 2, 4 and 8.
    COUNT_1 = 0x1,
    COUNT_2 = 0x2,
    COUNT_4 = 0x4,
    COUNT_8 = 0x8,
    COUNT_16 = 0x10,
    COUNT_32 = 0x20,
    COUNT_64 = 0x40,
};

enum class RenderShaderStageFlags : std::uint32_t {
    VERTEX = 0x1,
    GEOMETRY = 0x2,
    PIXEL = 0x4,
    COMPUTE = 0x8,
    RAYGEN = 0x10,
    ANY_HIT = 0x20,
    CLOSEST_HIT = 0x40,
    MISS = 0x80,
    // 0x100 is left unassigned, so these values cannot be worked out from an enumerator's
    // position.
    CALLABLE = 0x200,
};

enum class RenderColorWriteEnable : std::uint32_t {
    RED = 0x1,
    GREEN = 0x2,
    BLUE = 0x4,
    ALPHA = 0x8,
    ALL = 0xF,
};

// The pipeline stages a barrier waits for and blocks.
enum class RenderBarrierStages : std::uint32_t {
    GRAPHICS = 0x1,
    COMPUTE = 0x2,
    COPY = 0x4,
};

// Enumerations are not bit sets unless specialised below. A new bit set needs its own line here,
// or the operators and hasAny will not compile for it.
template <typename E>
inline constexpr bool isRenderBitSet = false;
template <> inline constexpr bool isRenderBitSet<RenderBufferFlags> = true;
template <> inline constexpr bool isRenderBitSet<RenderBufferAccess> = true;
template <> inline constexpr bool isRenderBitSet<RenderTextureFlags> = true;
template <> inline constexpr bool isRenderBitSet<RenderSampleCounts> = true;
template <> inline constexpr bool isRenderBitSet<RenderShaderStageFlags> = true;
template <> inline constexpr bool isRenderBitSet<RenderColorWriteEnable> = true;
template <> inline constexpr bool isRenderBitSet<RenderBarrierStages> = true;

// Keeps the operators below, which are templates over any type, from matching plain enumerations:
// RenderCullMode::FRONT | RenderCullMode::BACK is rejected.
template <typename E>
concept RenderBitSet = isRenderBitSet<E>;

template <RenderBitSet E>
constexpr std::uint32_t bits(E set) {
    return static_cast<std::uint32_t>(set);
}

template <RenderBitSet E>
constexpr E operator|(E a, E b) {
    return static_cast<E>(bits(a) | bits(b));
}

template <RenderBitSet E>
constexpr E operator&(E a, E b) {
    return static_cast<E>(bits(a) & bits(b));
}

template <RenderBitSet E>
constexpr E operator^(E a, E b) {
    return static_cast<E>(bits(a) ^ bits(b));
}

// Inverts all 32 bits, including those no enumerator names: ~RED is 0xFFFFFFFE. Intersect with the
// wanted range to stay within it, as in ALL & ~RED, which is 0xE.
template <RenderBitSet E>
constexpr E operator~(E a) {
    return static_cast<E>(~bits(a));
}

template <RenderBitSet E>
constexpr E& operator|=(E& a, E b) {
    return a = a | b;
}

// Together with ~ this clears a flag: 0x5 &= ~STORAGE leaves 0x1 in a RenderTextureFlags.
template <RenderBitSet E>
constexpr E& operator&=(E& a, E b) {
    return a = a & b;
}

// True when `set` has at least one of the bits of `wanted`.
template <RenderBitSet E>
constexpr bool hasAny(E set, E wanted) {
    // One shared bit is enough: 0x1 against a wanted 0x3 is true. An empty `wanted` gives false.
    return (bits(set) & bits(wanted)) != 0;
}

}  // namespace torvid
