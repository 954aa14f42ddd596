// Value records that cross the render interface: plain values, resource,
// pipeline, framebuffer and swap-chain descriptions, command-list arguments,
// acceleration-structure and shader-binding-table records, capabilities.
// Descriptions are read during the call that takes them and not retained;
// arrays are a pointer plus a 32-bit count; pointers to interface objects
// are non-owning.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "torvid/render_enums.h"
#include "torvid/render_format.h"

namespace torvid {

class RenderBuffer;
class RenderTexture;
class RenderTextureView;
class RenderSampler;
class RenderShader;
class RenderPipelineLayout;

// Count for "every level" or "every layer" in a texture view.
inline constexpr std::uint32_t renderAllRemaining = 0xFFFFFFFFu;

// How many of `available` levels or layers a view starting at `first` and
// asking for `requested` of them covers: never more than are left. A first
// index past the end covers none.
constexpr std::uint32_t clampViewedCount(std::uint32_t available, std::uint32_t first,
                                         std::uint32_t requested) {
    const std::uint32_t left = first < available ? available - first : 0;
    return requested < left ? requested : left;
}

// Plain values.

struct RenderColor {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

// Right and bottom are exclusive.
struct RenderRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
};

// Laid out like a Vulkan viewport, so it passes through unchanged.
struct RenderViewport {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    float minDepth = 0.0f;
    float maxDepth = 0.0f;
};

// Source region of a texture copy or resolve; right, bottom and back exclusive.
struct RenderBox {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t front = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t back = 0;
};

// Byte range of a buffer map or unmap.
struct RenderRange {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// One sample position in 1/16 pixel around the pixel centre, -8..7.
struct RenderMultisamplingLocation {
    std::int8_t x = 0;
    std::int8_t y = 0;
};

struct RenderMultisampling {
    RenderSampleCounts sampleCount = RenderSampleCounts::COUNT_1;  // one bit
    RenderMultisamplingLocation sampleLocations[16] = {};
    bool sampleLocationsEnabled = false;

    RenderMultisampling() = default;
    // The record for `count` samples on a device with or without
    // programmable sample positions: without them one sample, whatever was
    // asked; with them the count, and from 2 samples on the renderer's own
    // positions (zero for counts other than 2, 4 and 8).
    RenderMultisampling(RenderSampleCounts count, bool sampleLocationsSupported);
};

struct RenderDepthStencilValue {
    float depth;
    std::uint32_t stencil;
};

// Optimised clear value of a texture: a colour or a depth-stencil pair in
// the same storage, chosen by the format.
struct RenderClearValue {
    RenderFormat format = RenderFormat::UNKNOWN;
    union {
        RenderColor color{0.0f, 0.0f, 0.0f, 1.0f};
        RenderDepthStencilValue depthStencil;
    };
};

struct RenderBufferReference {
    const RenderBuffer* ref = nullptr;  // may be null
    std::uint64_t offset = 0;           // bytes into the buffer
};

struct RenderBufferStructuredView {
    std::uint32_t structureByteStride = 0;
    std::uint32_t firstElement = 0;
};

// Resource descriptions.

struct RenderBufferDesc {
    std::uint64_t size = 0;
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    RenderBufferFlags flags{};
    bool committed = false;  // a dedicated allocation of its own
};

struct RenderTextureDesc {
    RenderTextureDimension dimension = RenderTextureDimension::UNKNOWN;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t depth = 0;
    std::uint32_t mipLevels = 0;
    std::uint32_t arraySize = 0;
    RenderMultisampling multisampling;
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureTiling tiling = RenderTextureTiling::OPTIMAL;
    const RenderClearValue* optimizedClearValue = nullptr;  // may be null
    RenderTextureFlags flags{};
    bool committed = false;
};

struct RenderComponentMapping {
    RenderSwizzle r = RenderSwizzle::IDENTITY;
    RenderSwizzle g = RenderSwizzle::IDENTITY;
    RenderSwizzle b = RenderSwizzle::IDENTITY;
    RenderSwizzle a = RenderSwizzle::IDENTITY;
};

// The viewed counts are clamped to what the texture has from the first
// level or layer on (clampViewedCount).
struct RenderTextureViewDesc {
    RenderFormat format = RenderFormat::UNKNOWN;
    RenderTextureViewDimension dimension = RenderTextureViewDimension::UNKNOWN;
    std::uint32_t mipLevels = renderAllRemaining;
    std::uint32_t mipSlice = 0;  // first level
    std::uint32_t arraySize = renderAllRemaining;
    std::uint32_t arrayIndex = 0;  // first layer
    RenderComponentMapping componentMapping;
};

struct RenderAccelerationStructureDesc {
    RenderAccelerationStructureType type = RenderAccelerationStructureType::UNKNOWN;
    RenderBufferReference buffer;  // storage of the structure
    std::uint64_t size = 0;
};

struct RenderPoolDesc {
    RenderHeapType heapType = RenderHeapType::UNKNOWN;
    std::uint32_t minBlockCount = 0;
    std::uint32_t maxBlockCount = 0;
    bool useLinearAlgorithm = false;
    bool allowOnlyBuffers = false;  // Direct3D 12 only: the heap refuses textures
};

struct RenderSamplerDesc {
    RenderFilter minFilter = RenderFilter::UNKNOWN;
    RenderFilter magFilter = RenderFilter::UNKNOWN;
    RenderMipmapMode mipmapMode = RenderMipmapMode::LINEAR;
    RenderTextureAddressMode addressU = RenderTextureAddressMode::UNKNOWN;
    RenderTextureAddressMode addressV = RenderTextureAddressMode::UNKNOWN;
    RenderTextureAddressMode addressW = RenderTextureAddressMode::UNKNOWN;
    float mipLODBias = 0.0f;
    std::uint32_t maxAnisotropy = 16;
    bool anisotropyEnabled = false;
    RenderComparisonFunction comparisonFunction = RenderComparisonFunction::NEVER;
    bool comparisonEnabled = false;
    RenderBorderColor borderColor = RenderBorderColor::OPAQUE_BLACK;
    float minLOD = 0.0f;
    float maxLOD = std::numeric_limits<float>::max();
    // Used when the sampler is immutable in a Direct3D 12 layout.
    RenderShaderVisibility shaderVisibility = RenderShaderVisibility::ALL;
};

// Pipeline descriptions.

struct RenderSpecConstant {
    std::uint32_t index = 0;  // constant ID
    std::uint32_t value = 0;  // 32 bits of data
};

struct RenderComputePipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* computeShader = nullptr;
    const RenderSpecConstant* specConstants = nullptr;
    std::uint32_t specConstantsCount = 0;
    // The shader's local size, reported in failure messages.
    std::uint32_t threadGroupSizeX = 0;
    std::uint32_t threadGroupSizeY = 0;
    std::uint32_t threadGroupSizeZ = 0;
};

struct RenderInputSlot {
    std::uint32_t index = 0;   // binding
    std::uint32_t stride = 0;  // bytes
    RenderInputSlotClassification classification = RenderInputSlotClassification::UNKNOWN;
};

struct RenderInputElement {
    const char* semanticName = nullptr;
    std::uint32_t semanticIndex = 0;
    std::uint32_t location = 0;
    RenderFormat format = RenderFormat::UNKNOWN;
    std::uint32_t slotIndex = 0;
    std::uint32_t alignedByteOffset = 0;
};

// Left at its defaults: blending off, all four channels written; the blend
// factors and operations stay UNKNOWN and are not used.
struct RenderBlendDesc {
    bool blendEnabled = false;
    RenderBlend srcBlend = RenderBlend::UNKNOWN;
    RenderBlend dstBlend = RenderBlend::UNKNOWN;
    RenderBlendOperation blendOp = RenderBlendOperation::UNKNOWN;
    RenderBlend srcBlendAlpha = RenderBlend::UNKNOWN;
    RenderBlend dstBlendAlpha = RenderBlend::UNKNOWN;
    RenderBlendOperation blendOpAlpha = RenderBlendOperation::UNKNOWN;
    std::uint8_t renderTargetWriteMask = static_cast<std::uint8_t>(RenderColorWriteEnable::ALL);
};

struct RenderStencilFaceDesc {
    RenderStencilOp passOp = RenderStencilOp::KEEP;
    RenderStencilOp failOp = RenderStencilOp::KEEP;
    RenderStencilOp depthFailOp = RenderStencilOp::KEEP;
    RenderComparisonFunction compareFunction = RenderComparisonFunction::ALWAYS;
};

inline constexpr std::uint32_t renderMaxRenderTargets = 8;

struct RenderGraphicsPipelineDesc {
    const RenderPipelineLayout* pipelineLayout = nullptr;
    const RenderShader* vertexShader = nullptr;
    const RenderShader* geometryShader = nullptr;
    const RenderShader* pixelShader = nullptr;
    RenderComparisonFunction depthFunction = RenderComparisonFunction::NEVER;
    bool depthClipEnabled = false;
    std::int32_t depthBias = 0;
    float depthBiasClamp = 0.0f;
    float slopeScaledDepthBias = 0.0f;
    bool dynamicDepthBiasEnabled = false;
    bool depthEnabled = false;
    bool depthWriteEnabled = false;
    bool stencilEnabled = false;
    std::uint32_t stencilReadMask = 0xFFFFFFFFu;
    std::uint32_t stencilWriteMask = 0xFFFFFFFFu;
    std::uint32_t stencilReference = 0;
    RenderStencilFaceDesc stencilFrontFace;
    RenderStencilFaceDesc stencilBackFace;
    RenderMultisampling multisampling;
    bool alphaToCoverageEnabled = false;
    RenderPrimitiveTopology primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
    RenderCullMode cullMode = RenderCullMode::NONE;
    RenderFrontFace frontFace = RenderFrontFace::CLOCKWISE;
    RenderFormat renderTargetFormat[renderMaxRenderTargets] = {};
    RenderBlendDesc renderTargetBlend[renderMaxRenderTargets] = {};
    std::uint32_t renderTargetCount = 0;
    bool logicOpEnabled = false;
    RenderLogicOperation logicOp = RenderLogicOperation::NOOP;
    RenderFormat depthTargetFormat = RenderFormat::UNKNOWN;
    const RenderInputSlot* inputSlots = nullptr;
    std::uint32_t inputSlotsCount = 0;
    const RenderInputElement* inputElements = nullptr;
    std::uint32_t inputElementsCount = 0;
    const RenderSpecConstant* specConstants = nullptr;
    std::uint32_t specConstantsCount = 0;
};

struct RenderDescriptorRange {
    RenderDescriptorRangeType type = RenderDescriptorRangeType::UNKNOWN;
    std::uint32_t count = 0;
    std::uint32_t binding = 0;
    // `count` immutable samplers, or null when the range has none.
    const RenderSampler* const* immutableSampler = nullptr;
};

struct RenderDescriptorSetDesc {
    const RenderDescriptorRange* descriptorRanges = nullptr;
    std::uint32_t descriptorRangesCount = 0;
    bool lastRangeIsBoundless = false;  // the last range is variable-sized
    // Descriptors actually allocated for the boundless range.
    std::uint32_t boundlessRangeSize = 0;
};

// Binding and set are register and space for Direct3D 12.
struct RenderPushConstantRange {
    std::uint32_t binding = 0;
    std::uint32_t set = 0;
    std::uint32_t offset = 0;  // bytes
    std::uint32_t size = 0;    // bytes
    RenderShaderStageFlags stageFlags{};
};

// Direct3D 12 only.
struct RenderRootDescriptorDesc {
    std::uint32_t binding = 0;
    std::uint32_t set = 0;
    RenderRootDescriptorType type = RenderRootDescriptorType::UNKNOWN;
};

// The root descriptors, isLocal and allowInputLayout are read by the
// Direct3D 12 back end only.
struct RenderPipelineLayoutDesc {
    const RenderPushConstantRange* pushConstantRanges = nullptr;
    std::uint32_t pushConstantRangesCount = 0;
    const RenderDescriptorSetDesc* descriptorSetDescs = nullptr;
    std::uint32_t descriptorSetDescsCount = 0;
    const RenderRootDescriptorDesc* rootDescriptorDescs = nullptr;
    std::uint32_t rootDescriptorDescsCount = 0;
    bool isLocal = false;  // a local root signature for ray tracing
    bool allowInputLayout = false;  // the layout accepts vertex input
};

struct RenderRaytracingPipelineLibrarySymbol {
    const char* importName = nullptr;  // the entry point in the library's code
    RenderRaytracingShaderType type = RenderRaytracingShaderType::UNKNOWN;
    const char* exportName = nullptr;  // null: the import name is exported
    const RenderSpecConstant* specConstants = nullptr;
    std::uint32_t specConstantsCount = 0;
};

struct RenderRaytracingPipelineLibrary {
    const RenderShader* shader = nullptr;  // holds the code
    const RenderRaytracingPipelineLibrarySymbol* symbols = nullptr;
    std::uint32_t symbolsCount = 0;
};

// Each name may be null.
struct RenderRaytracingPipelineHitGroup {
    const char* hitGroupName = nullptr;
    const char* closestHitName = nullptr;
    const char* anyHitName = nullptr;
    const char* intersectionName = nullptr;
};

struct RenderRaytracingPipelineDesc {
    const RenderRaytracingPipelineLibrary* libraries = nullptr;
    std::uint32_t librariesCount = 0;
    const RenderRaytracingPipelineHitGroup* hitGroups = nullptr;
    std::uint32_t hitGroupsCount = 0;
    const RenderPipelineLayout* pipelineLayout = nullptr;
    std::uint32_t maxPayloadSize = 0;
    std::uint32_t maxAttributeSize = 0;
    std::uint32_t maxRecursionDepth = 0;
    bool stateUpdateEnabled = false;  // a later pipeline may extend this one
};

// Framebuffers and swap chains.

struct RenderFramebufferDesc {
    const RenderTexture* const* colorAttachments = nullptr;
    // May be null; a non-null entry replaces the texture's own view.
    const RenderTextureView* const* colorAttachmentViews = nullptr;
    std::uint32_t colorAttachmentsCount = 0;
    const RenderTexture* depthAttachment = nullptr;          // may be null
    const RenderTextureView* depthAttachmentView = nullptr;  // may be null; overrides the texture
    bool depthAttachmentReadOnly = false;
};

// The operating-system window a swap chain presents to.
#if defined(_WIN32)
struct RenderWindow {
    void* window = nullptr;  // the client window's handle
};
#else
struct RenderWindow {
    void* display = nullptr;    // the X11 display connection
    std::uint64_t window = 0;   // the X11 window
};
#endif

struct RenderSwapChainDesc {
    RenderWindow window;
    RenderFormat format = RenderFormat::UNKNOWN;
    std::uint32_t textureCount = 0;
    bool presentWaitEnabled = false;  // the renderer paces frames with present waits
    std::uint32_t maxFrameLatency = 0;
};

// Command-list arguments.

struct RenderBufferBarrier {
    RenderBuffer* buffer = nullptr;
    RenderBufferAccess access{};
};

struct RenderTextureBarrier {
    RenderTexture* texture = nullptr;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;  // the layout it is put in
};

struct RenderVertexBufferView {
    RenderBufferReference buffer;
    std::uint32_t size = 0;  // bytes
};

struct RenderIndexBufferView {
    RenderBufferReference buffer;
    std::uint32_t size = 0;  // bytes
    RenderFormat format = RenderFormat::UNKNOWN;  // R8_UINT, R16_UINT or R32_UINT
};

struct RenderTextureCopyLocation {
    const RenderTexture* texture = nullptr;
    const RenderBuffer* buffer = nullptr;
    RenderTextureCopyType type = RenderTextureCopyType::UNKNOWN;
    struct Subresource {
        std::uint32_t index = 0;  // mip level
        std::uint32_t arrayIndex = 0;
    } subresource;
    struct PlacedFootprint {
        RenderFormat format = RenderFormat::UNKNOWN;
        std::uint32_t width = 0;
        std::uint32_t height = 0;
        std::uint32_t depth = 0;
        std::uint32_t rowWidth = 0;  // texels per row in the buffer
        std::uint64_t offset = 0;    // bytes into the buffer
    } placedFootprint;
};

// Acceleration structures and shader binding tables.

struct RenderBottomLevelASMesh {
    RenderBufferReference indexBuffer;  // no buffer: the mesh is not indexed
    RenderBufferReference vertexBuffer;
    RenderFormat indexFormat = RenderFormat::UNKNOWN;
    RenderFormat vertexFormat = RenderFormat::UNKNOWN;
    std::uint32_t indexCount = 0;
    std::uint32_t vertexCount = 0;
    std::uint32_t vertexStride = 0;
    bool isOpaque = false;
};

struct RenderTopLevelASInstance {
    RenderBufferReference bottomLevelAS;
    std::uint32_t instanceID = 0;    // 24 bits used
    std::uint32_t instanceMask = 0;  // 8 bits used
    std::uint32_t instanceContributionToHitGroupIndex = 0;  // 24 bits used
    std::uint32_t flags = 0;         // 8 bits used
    float transform[3][4] = {};      // row-major 3x4
};

// Filled by the device.
struct RenderBottomLevelASBuildInfo {
    std::uint32_t meshCount = 0;
    std::uint32_t primitiveCount = 0;  // sum over the meshes
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    std::uint64_t scratchSize = 0;
    std::uint64_t accelerationStructureSize = 0;
    std::vector<std::uint8_t> buildData;  // the back end's per-mesh build records
};

// Filled by the device.
struct RenderTopLevelASBuildInfo {
    std::vector<std::uint8_t> instancesBufferData;  // packed instances, uploaded by the caller
    std::uint32_t instanceCount = 0;
    bool preferFastBuild = false;
    bool preferFastTrace = false;
    std::uint64_t scratchSize = 0;
    std::uint64_t accelerationStructureSize = 0;
};

// A shader group of a ray-tracing pipeline, found by export name; 0 for
// other pipelines.
struct RenderPipelineProgram {
    std::uint32_t programIndex = 0;
};

// The program index of a name a ray-tracing pipeline does not know.
inline constexpr std::uint32_t renderUnknownProgram = 0xFFFFFFFFu;
// Prints the one line both back ends give for such a name and returns the
// unknown program.
RenderPipelineProgram unknownRenderPipelineProgram(const std::string& name);

struct RenderShaderBindingGroup {
    const RenderPipelineProgram* pipelinePrograms = nullptr;
    std::uint32_t pipelineProgramsCount = 0;
};

struct RenderShaderBindingGroups {
    RenderShaderBindingGroup rayGen;
    RenderShaderBindingGroup miss;
    RenderShaderBindingGroup hitGroup;
    RenderShaderBindingGroup callable;
};

// A ray dispatch uses the region from table address + offset +
// startIndex x stride; a group of size 0 is absent.
struct RenderShaderBindingGroupInfo {
    std::uint64_t offset = 0;
    std::uint64_t size = 0;
    std::uint32_t stride = 0;
    std::uint32_t startIndex = 0;
};

struct RenderShaderBindingGroupsInfo {
    RenderShaderBindingGroupInfo rayGen;
    RenderShaderBindingGroupInfo miss;
    RenderShaderBindingGroupInfo hitGroup;
    RenderShaderBindingGroupInfo callable;
};

// Filled by the device.
struct RenderShaderBindingTableInfo {
    std::vector<std::uint8_t> tableBufferData;  // uploaded by the caller
    RenderShaderBindingGroupsInfo groups;
};

// Capabilities and description.

struct RenderInterfaceCapabilities {
    RenderShaderFormat shaderFormat = RenderShaderFormat::UNKNOWN;
};

struct RenderDeviceCapabilities {
    bool geometryShader = false;
    bool raytracing = false;
    bool raytracingStateUpdate = false;
    bool sampleLocations = false;
    bool reserved4 = false;
    bool reserved5 = false;
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool bufferDeviceAddress = false;
    bool samplerMirrorClampToEdge = false;
    bool presentWait = false;
    bool displayTiming = false;
    std::uint64_t maxTextureSize = 0;
    bool preferHDR = false;
    bool triangleFan = false;
    bool dynamicDepthBias = false;
    bool dualSourceBlending = false;
    bool uma = false;
    bool gpuUploadHeap = false;
    bool reserved30 = false;
};

struct RenderDeviceDescription {
    std::string name = "Unknown";
    RenderDeviceType type = RenderDeviceType::UNKNOWN;
    std::uint32_t vendor = 0;  // PCI vendor identifier
    std::uint64_t driverVersion = 0;
    std::uint64_t dedicatedVideoMemory = 0;  // bytes
};

}  // namespace torvid
