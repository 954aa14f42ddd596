/*
 * Creates the samplers, pipeline layouts and pipelines that a ShaderLibrary owns, from prebuilt
 * shader blobs. Each of the two set-up calls makes its own PipelineFactory, which picks blobs in
 * the format the render interface reports and keeps one layout description at a time. A block
 * describes its sets, makes one or more layouts from that description, then stores the pipelines
 * built with them in library members. setupCommonShaders() also fills both sampler sets and
 * belongs first, since setupMultisamplingShaders() hands the library to descriptor sets without
 * creating samplers itself.
 */
#include "lumbrix/shader_library.h"

#include <initializer_list>
#include <limits>

#include "lumbrix/descriptor_sets.h"
#include "prebuilt_shaders.h"
#include "opaque_blend.h"

namespace Lumbrix {

using namespace torvid;

// Pipelines that draw to the colour buffer take their format from here, because a pipeline's
// target format has to match the target it is used with. HDR doubles the storage from 4 to 8 bytes
// per pixel.
RenderFormat colorBufferFormat(bool usesHDR) {
    return usesHDR ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
}

// Fills the set with one sampler for each pairing of wrap, mirror and clamp across U and V, nine
// in all, plus border on both axes. Calling it again replaces the samplers and destroys the
// previous ones.
void SamplerSet::setup(RenderDevice* device, RenderFilter filter, bool anisotropyEnabled) {
    using Mode = RenderTextureAddressMode;
    struct Slot {
        std::unique_ptr<RenderSampler>* sampler;
        Mode u;
        Mode v;
    };
    const Slot slots[] = {
        {&wrapWrap, Mode::WRAP, Mode::WRAP},         {&wrapMirror, Mode::WRAP, Mode::MIRROR},
        {&wrapClamp, Mode::WRAP, Mode::CLAMP},       {&mirrorWrap, Mode::MIRROR, Mode::WRAP},
        {&mirrorMirror, Mode::MIRROR, Mode::MIRROR}, {&mirrorClamp, Mode::MIRROR, Mode::CLAMP},
        {&clampWrap, Mode::CLAMP, Mode::WRAP},       {&clampMirror, Mode::CLAMP, Mode::MIRROR},
        {&clampClamp, Mode::CLAMP, Mode::CLAMP},     {&borderBorder, Mode::BORDER, Mode::BORDER},
    };
    for (const Slot& slot : slots) {
        RenderSamplerDesc desc;
        desc.minFilter = filter;
        desc.magFilter = filter;
        // Mip levels are blended even in the nearest set: filter governs only sampling within a
        // level.
        desc.mipmapMode = RenderMipmapMode::LINEAR;
        desc.addressU = slot.u;
        desc.addressV = slot.v;
        desc.addressW = Mode::CLAMP;
        // Shifts the chosen mip level towards the sharper one: a computed level of 2.0 is sampled
        // at 1.75.
        desc.mipLODBias = -0.25f;
        desc.maxAnisotropy = 16;
        desc.anisotropyEnabled = anisotropyEnabled;
        desc.comparisonEnabled = false;
        // Seen only through borderBorder, as the other address modes never read outside the
        // texture.
        desc.borderColor = RenderBorderColor::OPAQUE_BLACK;
        desc.minLOD = 0.0f;
        desc.maxLOD = std::numeric_limits<float>::max();
        desc.shaderVisibility = RenderShaderVisibility::ALL;
        *slot.sampler = device->createSampler(desc);
    }
}

namespace {

// What one set-up call needs to make shaders, layouts and pipelines.
class PipelineFactory {
public:
    // Members initialise in declaration order, device and format first, and shader() reads both,
    // so the vertex shader is made in the body once they are set.
    PipelineFactory(RenderInterface* renderInterface, RenderDevice* device_)
        : device(device_), format(renderInterface->getCapabilities().shaderFormat) {
        fullScreenVS = shader(prebuilt::fullScreenVS, "VSMain");
    }

    // The blob is chosen and labelled with the same format, so the bytes and the format given to
    // the device agree. The caller owns the shader and must keep it alive until the pipeline using
    // it is created.
    std::unique_ptr<RenderShader> shader(const ShaderBlobs& blobs, const char* entryPoint) const {
        const ShaderBlob blob = blobs.forFormat(format);
        return device->createShader(blob.data, blob.size, entryPoint, format);
    }

    // Describes a layout: one push-constant range (when size is not 0) at
    // binding 0, set 0, offset 0, then the sets in set-index order.
    void describe(std::uint32_t pushConstantSize, RenderShaderStageFlags stage,
                  std::initializer_list<const DescriptorSetBuilder*> sets) {
        builder.begin();
        if (pushConstantSize > 0) {
            RenderPushConstantRange range;
            range.binding = 0;
            range.set = 0;
            range.offset = 0;
            range.size = pushConstantSize;
            range.stageFlags = stage;
            builder.addPushConstant(range);
        }
        for (const DescriptorSetBuilder* set : sets)
            builder.addDescriptorSet(set->getDescriptorSetDesc());
        builder.end();
    }

    // Does not consume the description: several calls after one describe() give separate layouts
    // of the same shape, which blocks below rely on.
    std::unique_ptr<RenderPipelineLayout> layout() const {
        return device->createPipelineLayout(builder.getPipelineLayoutDesc());
    }

    // x, y and z give the thread group size, not a dispatch count: 8, 8, 1 means 64 threads per
    // group. The shader object is local and goes away on return, after the pipeline has been made
    // from it.
    std::unique_ptr<RenderPipeline> compute(const RenderPipelineLayout* layout, const ShaderBlobs& blobs,
                                            std::uint32_t x, std::uint32_t y, std::uint32_t z) const {
        const std::unique_ptr<RenderShader> computeShader = shader(blobs, "CSMain");
        RenderComputePipelineDesc desc;
        desc.pipelineLayout = layout;
        desc.computeShader = computeShader.get();
        desc.threadGroupSizeX = x;
        desc.threadGroupSizeY = y;
        desc.threadGroupSizeZ = z;
        return device->createComputePipeline(desc);
    }

    // The state every fixed graphics pipeline shares: the full-screen
    // triangle into one target, no depth, no blending.
    RenderGraphicsPipelineDesc graphicsDesc(const RenderPipelineLayout* layout, const RenderShader* pixelShader,
                                            RenderFormat targetFormat) const {
        // Returned by value, so a caller can add blending, depth or multisampling to its own copy
        // before passing it to graphics(). The description holds raw pointers: the layout, the
        // pixel shader and this factory must still exist at that call.
        RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = layout;
        desc.vertexShader = fullScreenVS.get();
        desc.pixelShader = pixelShader;
        // Has no effect while depthEnabled is false; enableDepthOutput() replaces it when it turns
        // depth on.
        desc.depthFunction = RenderComparisonFunction::NEVER;
        desc.depthClipEnabled = false;
        desc.depthEnabled = false;
        desc.depthWriteEnabled = false;
        desc.stencilEnabled = false;
        desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
        desc.cullMode = RenderCullMode::NONE;
        desc.frontFace = RenderFrontFace::CLOCKWISE;
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = targetFormat;
        RenderBlendDesc& blend = desc.renderTargetBlend[0];
        blend = opaqueBlend();
        desc.logicOpEnabled = false;
        return desc;
    }

    // Colour becomes source times alpha plus target times one minus alpha: 1.0 at alpha 0.25 over
    // 0.4 gives 0.25 + 0.3 = 0.55. Alpha takes the source at full weight, so 0.25 over 0.5 gives
    // 0.25 + 0.375 = 0.625; weighting it by SRC_ALPHA would square the source alpha.
    static void enableAlphaBlending(RenderGraphicsPipelineDesc& desc) {
        RenderBlendDesc& blend = desc.renderTargetBlend[0];
        blend.blendEnabled = true;
        blend.srcBlend = RenderBlend::SRC_ALPHA;
        blend.dstBlend = RenderBlend::INV_SRC_ALPHA;
        blend.blendOp = RenderBlendOperation::ADD;
        blend.srcBlendAlpha = RenderBlend::ONE;
        blend.dstBlendAlpha = RenderBlend::INV_SRC_ALPHA;
        blend.blendOpAlpha = RenderBlendOperation::ADD;
    }

    // Makes each fragment's depth overwrite what the target holds. Depth testing has to be enabled
    // for depth writes to happen at all, so ALWAYS is used to let every fragment pass. The colour
    // target set by graphicsDesc() stays in the description.
    static void enableDepthOutput(RenderGraphicsPipelineDesc& desc) {
        desc.depthTargetFormat = RenderFormat::D32_FLOAT;
        desc.depthEnabled = true;
        desc.depthFunction = RenderComparisonFunction::ALWAYS;
        desc.depthWriteEnabled = true;
    }

    // A compute row of its own: its layout and the pipeline made with it.
    void computeRow(std::unique_ptr<RenderPipelineLayout>& layoutMember,
                    std::unique_ptr<RenderPipeline>& pipelineMember, const ShaderBlobs& blobs,
                    std::uint32_t pushConstantSize, std::initializer_list<const DescriptorSetBuilder*> sets,
                    std::uint32_t x, std::uint32_t y, std::uint32_t z) {
        describe(pushConstantSize, RenderShaderStageFlags::COMPUTE, sets);
        computeWithLayout(layoutMember, pipelineMember, blobs, x, y, z);
    }

    // A layout of its own from the current description, and the compute
    // pipeline made with it.
    void computeWithLayout(std::unique_ptr<RenderPipelineLayout>& layoutMember,
                           std::unique_ptr<RenderPipeline>& pipelineMember, const ShaderBlobs& blobs, std::uint32_t x,
                           std::uint32_t y, std::uint32_t z) {
        // Both members are references into the library, which becomes the owner here. The layout
        // comes first because the pipeline is created with a pointer to it.
        layoutMember = layout();
        pipelineMember = compute(layoutMember.get(), blobs, x, y, z);
    }

    std::unique_ptr<RenderPipeline> graphics(const RenderGraphicsPipelineDesc& desc) const {
        return device->createGraphicsPipeline(desc);
    }

    // Borrowed, and must outlive the factory.
    RenderDevice* device;
    RenderShaderFormat format;
    // Shared by the graphics pipelines of one set-up call and released with the factory when that
    // call ends.
    std::unique_ptr<RenderShader> fullScreenVS;
    PipelineLayoutBuilder builder;
};

constexpr RenderShaderStageFlags computeStage = RenderShaderStageFlags::COMPUTE;
constexpr RenderShaderStageFlags pixelStage = RenderShaderStageFlags::PIXEL;

struct MultisampledShaders {
    const ShaderBlobs* rtCopyDepthToColorMS;
    const ShaderBlobs* rtCopyColorToDepthMS;
    const ShaderBlobs* textureCopyMS;
};

// The three shaders that loop over a fixed sample count, or none when
// multisampling is off.
const MultisampledShaders* multisampledShadersFor(RenderSampleCounts sampleCount) {
    // Static, so the pointers returned below stay valid after the function returns.
    static const MultisampledShaders two{&prebuilt::rtCopyDepthToColorMS2PS, &prebuilt::rtCopyColorToDepthMS2PS,
                                         &prebuilt::textureCopyMS2PS};
    static const MultisampledShaders four{&prebuilt::rtCopyDepthToColorMS4PS, &prebuilt::rtCopyColorToDepthMS4PS,
                                          &prebuilt::textureCopyMS4PS};
    static const MultisampledShaders eight{&prebuilt::rtCopyDepthToColorMS8PS, &prebuilt::rtCopyColorToDepthMS8PS,
                                           &prebuilt::textureCopyMS8PS};
    switch (sampleCount) {
    case RenderSampleCounts::COUNT_2:
        return &two;
    case RenderSampleCounts::COUNT_4:
        return &four;
    case RenderSampleCounts::COUNT_8:
        return &eight;
    // A single sample lands here, as does any count without prebuilt shaders. The caller takes
    // null to mean that the pipelines needing this table are left out.
    default:
        return nullptr;
    }
}

}  // namespace

// Only records the settings; device objects are created in the set-up calls, where usesHDR selects
// the colour format.
ShaderLibrary::ShaderLibrary(bool usesHDR_, bool usesHardwareResolve_)
    : usesHDR(usesHDR_), usesHardwareResolve(usesHardwareResolve_) {}

// The members go in reverse declaration order: every pipeline and layout
// (declared last), then the nearest samplers, then the linear samplers.
ShaderLibrary::~ShaderLibrary() = default;

// The samplers are created before the blocks, since VideoInterfaceDescriptorSet is given sampler
// pointers and some other sets are given the library itself. After that each block stands alone,
// and its braces end the lifetime of its sets and shaders once its pipelines exist.
void ShaderLibrary::setupCommonShaders(RenderInterface* renderInterface, RenderDevice* device) {
    PipelineFactory factory(renderInterface, device);
    nearestSamplers.setup(device, RenderFilter::NEAREST, false);
    linearSamplers.setup(device, RenderFilter::LINEAR, true);

    {
        const BicubicScalingDescriptorSet sets(this);
        // The number after the blob is the push-constant size in bytes and must cover what the
        // shader declares; the last three are the thread group size.
        factory.computeRow(bicubicScalingLayout, bicubicScaling, prebuilt::bicubicScalingCS, 16, {&sets}, 8, 8, 1);
    }
    {
        const BoxFilterDescriptorSet sets;
        factory.computeRow(boxFilterLayout, boxFilter, prebuilt::boxFilterCS, 24, {&sets}, 8, 8, 1);
    }
    {
        const ComposeDescriptorSet sets(this);
        // Size 0 adds no push-constant range, so the stage argument goes unused.
        factory.describe(0, pixelStage, {&sets});
        composeLayout = factory.layout();
        const std::unique_ptr<RenderShader> pixelShader = factory.shader(prebuilt::composePS, "PSMain");
        RenderGraphicsPipelineDesc desc =
            factory.graphicsDesc(composeLayout.get(), pixelShader.get(), RenderFormat::R32G32B32A32_FLOAT);
        PipelineFactory::enableAlphaBlending(desc);
        compose = factory.graphics(desc);
    }
    { factory.computeRow(idleLayout, idle, prebuilt::idleCS, 0, {}, 1, 1, 1); }
    {
        const FbChangesClearDescriptorSet sets;
        factory.computeRow(fbChangesClearLayout, fbChangesClear, prebuilt::fbChangesClearCS, 0, {&sets}, 1, 1, 1);
    }
    {
        const FbReadAnyDescriptorSet readSet;
        const FbChangesDescriptorSet changesSet;
        // The read set becomes set 0 and the changes set becomes set 1. Both pipelines are built
        // from this one description, though each gets a layout object of its own.
        factory.describe(36, computeStage, {&readSet, &changesSet});
        factory.computeWithLayout(fbReadAnyChangesLayout, fbReadAnyChanges, prebuilt::fbReadAnyChangesCS, 8, 8, 1);
        factory.computeWithLayout(fbReadAnyFullLayout, fbReadAnyFull, prebuilt::fbReadAnyFullCS, 8, 8, 1);
    }
    {
        const FbReinterpretDescriptorSet sets;
        factory.computeRow(fbReinterpretLayout, fbReinterpret, prebuilt::fbReinterpretCS, 52, {&sets}, 8, 8, 1);
    }
    {
        const FbWriteDescriptorSet writeSet;
        const FbWriteInputDescriptorSet inputSet;
        factory.describe(36, computeStage, {&writeSet, &inputSet});
        factory.computeWithLayout(fbWriteColorLayout, fbWriteColor, prebuilt::fbWriteColorCS, 8, 8, 1);
        factory.computeWithLayout(fbWriteDepthLayout, fbWriteDepth, prebuilt::fbWriteDepthCS, 8, 8, 1);
        factory.computeWithLayout(fbWriteDepthMSLayout, fbWriteDepthMS, prebuilt::fbWriteDepthMSCS, 8, 8, 1);
    }
    {
        const GaussianFilterDescriptorSet sets(this);
        factory.computeRow(gaussianFilterLayout, gaussianFilter, prebuilt::gaussianFilterCS, 16, {&sets}, 8, 8, 1);
    }
    {
        const HistogramAverageDescriptorSet sets;
        factory.computeRow(histogramAverageLayout, histogramAverage, prebuilt::histogramAverageCS, 20, {&sets}, 8, 8,
                           1);
    }
    {
        const HistogramClearDescriptorSet sets;
        factory.computeRow(histogramClearLayout, histogramClear, prebuilt::histogramClearCS, 0, {&sets}, 8, 8, 1);
    }
    {
        const HistogramSetDescriptorSet sets;
        factory.computeRow(histogramSetLayout, histogramSet, prebuilt::histogramSetCS, 4, {&sets}, 1, 1, 1);
    }
    {
        const LuminanceHistogramDescriptorSet sets;
        factory.computeRow(luminanceHistogramLayout, luminanceHistogram, prebuilt::luminanceHistogramCS, 16, {&sets}, 8,
                           8, 1);
    }
    {
        const RSPModifyDescriptorSet sets;
        factory.computeRow(rspModifyLayout, rspModify, prebuilt::rspModifyCS, 4, {&sets}, 64, 1, 1);
    }
    {
        const RSPProcessDescriptorSet sets;
        factory.computeRow(rspProcessLayout, rspProcess, prebuilt::rspProcessCS, 16, {&sets}, 64, 1, 1);
    }
    {
        const RSPSmoothNormalDescriptorSet sets;
        factory.computeRow(rspSmoothNormalLayout, rspSmoothNormal, prebuilt::rspSmoothNormalCS, 8, {&sets}, 64, 1, 1);
    }
    {
        const RSPWorldDescriptorSet sets;
        factory.computeRow(rspWorldLayout, rspWorld, prebuilt::rspWorldCS, 16, {&sets}, 64, 1, 1);
    }
    {
        const TextureDescriptorSet sets;
        factory.describe(16, pixelStage, {&sets});
        textureCopyLayout = factory.layout();
        const std::unique_ptr<RenderShader> pixelShader = factory.shader(prebuilt::textureCopyPS, "PSMain");
        textureCopy = factory.graphics(
            factory.graphicsDesc(textureCopyLayout.get(), pixelShader.get(), colorBufferFormat(usesHDR)));
    }
    {
        const TextureDecodeDescriptorSet sets;
        factory.computeRow(textureDecodeLayout, textureDecode, prebuilt::textureDecodeCS, 32, {&sets}, 8, 8, 1);
    }
    {
        const std::unique_ptr<RenderShader> plainShader = factory.shader(prebuilt::videoInterfacePS, "PSMain");
        const std::unique_ptr<RenderShader> pixelSharpShader =
            factory.shader(prebuilt::videoInterfacePixelPS, "PSMain");
        const VideoInterfaceDescriptorSet nearestSet(nearestSamplers.borderBorder.get());
        const VideoInterfaceDescriptorSet linearSet(linearSamplers.borderBorder.get());
        factory.describe(20, pixelStage, {&nearestSet});
        videoInterfaceNearestLayout = factory.layout();
        videoInterfaceNearest = factory.graphics(
            factory.graphicsDesc(videoInterfaceNearestLayout.get(), plainShader.get(), swapChainFormat));
        // Described again because the sampler was given to the set: a layout made without this
        // call would still come from nearestSet.
        factory.describe(20, pixelStage, {&linearSet});
        videoInterfaceLinearLayout = factory.layout();
        videoInterfaceLinear = factory.graphics(
            factory.graphicsDesc(videoInterfaceLinearLayout.get(), plainShader.get(), swapChainFormat));
        // No new describe(): the pixel variant takes its layout from linearSet too, and so from
        // the linear border sampler. Inserting another describe() above this line would change its
        // layout.
        videoInterfacePixelLayout = factory.layout();
        videoInterfacePixel = factory.graphics(
            factory.graphicsDesc(videoInterfacePixelLayout.get(), pixelSharpShader.get(), swapChainFormat));
    }
}

// Builds the pipelines for one sample count. With 2, 4 or 8 samples the MS pipelines for target
// and texture copies are made as well; for other counts those branches are skipped and the members
// keep what they held, which is null on a first call.
void ShaderLibrary::setupMultisamplingShaders(RenderInterface* renderInterface, RenderDevice* device,
                                              const RenderMultisampling& multisampling) {
    PipelineFactory factory(renderInterface, device);
    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    const MultisampledShaders* multisampled = multisampledShadersFor(multisampling.sampleCount);
    const RenderFormat colorFormat = colorBufferFormat(usesHDR);

    {
        const FbChangesDrawDescriptorSet sets;
        factory.describe(8, pixelStage, {&sets});
        fbChangesDrawColorLayout = factory.layout();
        fbChangesDrawDepthLayout = factory.layout();
        const std::unique_ptr<RenderShader> colorShader = factory.shader(prebuilt::fbChangesDrawColorPS, "PSMain");
        RenderGraphicsPipelineDesc colorDesc =
            factory.graphicsDesc(fbChangesDrawColorLayout.get(), colorShader.get(), colorFormat);
        // A pipeline's sample count must match the targets it draws to, so this has to be set
        // before graphics() creates the pipeline.
        colorDesc.multisampling = multisampling;
        fbChangesDrawColor = factory.graphics(colorDesc);
        const std::unique_ptr<RenderShader> depthShader = factory.shader(prebuilt::fbChangesDrawDepthPS, "PSMain");
        RenderGraphicsPipelineDesc depthDesc =
            factory.graphicsDesc(fbChangesDrawDepthLayout.get(), depthShader.get(), colorFormat);
        depthDesc.multisampling = multisampling;
        PipelineFactory::enableDepthOutput(depthDesc);
        fbChangesDrawDepth = factory.graphics(depthDesc);
    }
    {
        const RenderTargetCopyDescriptorSet sets;
        factory.describe(4, pixelStage, {&sets});
        rtCopyDepthToColorLayout = factory.layout();
        rtCopyDepthToColorMSLayout = factory.layout();
        rtCopyColorToDepthLayout = factory.layout();
        rtCopyColorToDepthMSLayout = factory.layout();

        const std::unique_ptr<RenderShader> depthToColor = factory.shader(prebuilt::rtCopyDepthToColorPS, "PSMain");
        rtCopyDepthToColor =
            factory.graphics(factory.graphicsDesc(rtCopyDepthToColorLayout.get(), depthToColor.get(), colorFormat));
        if (multisampled != nullptr) {
            // Picked by sample count first and by shader format second: for COUNT_4 this is
            // rtCopyDepthToColorMS4PS, then its DXIL or SPIRV blob.
            const std::unique_ptr<RenderShader> shader = factory.shader(*multisampled->rtCopyDepthToColorMS, "PSMain");
            RenderGraphicsPipelineDesc desc =
                factory.graphicsDesc(rtCopyDepthToColorLayout.get(), shader.get(), colorFormat);
            desc.multisampling = multisampling;
            rtCopyDepthToColorMS = factory.graphics(desc);
        }
        const std::unique_ptr<RenderShader> colorToDepth = factory.shader(prebuilt::rtCopyColorToDepthPS, "PSMain");
        RenderGraphicsPipelineDesc colorToDepthDesc =
            factory.graphicsDesc(rtCopyColorToDepthLayout.get(), colorToDepth.get(), colorFormat);
        PipelineFactory::enableDepthOutput(colorToDepthDesc);
        rtCopyColorToDepth = factory.graphics(colorToDepthDesc);
        if (multisampled != nullptr) {
            const std::unique_ptr<RenderShader> shader = factory.shader(*multisampled->rtCopyColorToDepthMS, "PSMain");
            RenderGraphicsPipelineDesc desc =
                factory.graphicsDesc(rtCopyColorToDepthLayout.get(), shader.get(), colorFormat);
            PipelineFactory::enableDepthOutput(desc);
            desc.multisampling = multisampling;
            rtCopyColorToDepthMS = factory.graphics(desc);
        }
    }
    {
        const PostProcessDescriptorSet sets(this);
        factory.describe(0, pixelStage, {&sets});
        postProcessLayout = factory.layout();
        const std::unique_ptr<RenderShader> pixelShader = factory.shader(prebuilt::postProcessPS, "PSMain");
        RenderGraphicsPipelineDesc desc = factory.graphicsDesc(postProcessLayout.get(), pixelShader.get(), colorFormat);
        desc.multisampling = multisampling;
        PipelineFactory::enableAlphaBlending(desc);
        postProcess = factory.graphics(desc);
    }
    {
        // The array size follows the device's capabilities, so the layout can differ between
        // devices. Both texture arrays use the same count, and sets bound with this layout must be
        // made with it too.
        const std::uint32_t textureCount = TextureArrayDescriptorSet::textureCountFor(capabilities);
        const FramebufferRendererDescriptorSet rendererSet(this, capabilities.raytracing);
        const TextureArrayDescriptorSet textures(0, nullptr, textureCount);
        const TextureArrayDescriptorSet textureMemory(0, nullptr, textureCount);
        const FramebufferDescriptorSet framebufferSet;
        // List position is the set index: rendererSet 0, textures 1, textureMemory 2,
        // framebufferSet 3. Reordering the list moves the bindings away from where the shader
        // looks for them.
        factory.describe(0, pixelStage, {&rendererSet, &textures, &textureMemory, &framebufferSet});
        debugLayout = factory.layout();
        const std::unique_ptr<RenderShader> pixelShader = factory.shader(prebuilt::debugPS, "PSMain");
        RenderGraphicsPipelineDesc desc = factory.graphicsDesc(debugLayout.get(), pixelShader.get(), colorFormat);
        desc.multisampling = multisampling;
        PipelineFactory::enableAlphaBlending(desc);
        debug = factory.graphics(desc);
    }
    {
        const RSPVertexTestZDescriptorSet testSet;
        const FramebufferDescriptorSet framebufferSet;
        factory.describe(24, computeStage, {&testSet, &framebufferSet});
        factory.computeWithLayout(rspVertexTestZLayout, rspVertexTestZ, prebuilt::rspVertexTestZCS, 1, 1, 1);
        // Created whatever the sample count, unlike the copies guarded by multisampled, because
        // its shader does not come from the per-count table.
        factory.computeWithLayout(rspVertexTestZMSLayout, rspVertexTestZMS, prebuilt::rspVertexTestZMSCS, 1, 1, 1);
    }
    if (multisampled != nullptr) {
        const TextureDescriptorSet sets;
        factory.describe(16, pixelStage, {&sets});
        textureCopyMSLayout = factory.layout();
        const std::unique_ptr<RenderShader> pixelShader = factory.shader(*multisampled->textureCopyMS, "PSMain");
        // The description's multisampling stays at its default although the shader is chosen by
        // sample count: that count concerns the texture being read, not the target being drawn.
        textureCopyMS =
            factory.graphics(factory.graphicsDesc(textureCopyMSLayout.get(), pixelShader.get(), colorFormat));
    }
}

}  // namespace Lumbrix
