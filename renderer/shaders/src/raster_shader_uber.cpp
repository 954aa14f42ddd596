/*
 * Creates the general raster pipelines that can draw any description before its specialized shader
 * exists, along with the dither noise pipelines and the pipeline layout that specialized shaders
 * share. The constructor makes the shaders and layout, plans one pipeline per combination of depth
 * and coverage state, and spreads the plans over threads. The first pipeline is finished before
 * the other threads begin theirs. Waiting for creation joins the threads and releases the shaders,
 * after which the pipelines and layout remain.
 */
#include "lumbrix/raster_shader_uber.h"

#include <algorithm>
#include <cstdio>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/raster_interface.h"
#include "lumbrix/raster_modules.h"
#include "lumbrix/shader_library.h"
#include "torvid/render_builders.h"

namespace Lumbrix {

using namespace torvid;

// The descriptor set objects exist only to supply their descriptions, which is why the texture
// sets get a null argument. The order in which they are added, renderer, textures, texture memory,
// framebuffer, has to agree with the set numbers in the shaders.
std::unique_ptr<RenderPipelineLayout> createRasterPipelineLayout(RenderDevice* device,
                                                                const ShaderLibrary* shaderLibrary) {
    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    const std::uint32_t textureCount = TextureArrayDescriptorSet::textureCountFor(capabilities);
    const FramebufferRendererDescriptorSet rendererSet(shaderLibrary, capabilities.raytracing);
    const TextureArrayDescriptorSet textures(0, nullptr, textureCount);
    const TextureArrayDescriptorSet textureMemory(0, nullptr, textureCount);
    const FramebufferDescriptorSet framebufferSet;
    PipelineLayoutBuilder builder;
    builder.begin(false, true);
    RenderPushConstantRange range;
    // One range is visible to both stages, so its size has to match the parameter block that the
    // shaders declare.
    range.size = sizeof(raster::RasterParams);
    range.stageFlags = RenderShaderStageFlags::VERTEX | RenderShaderStageFlags::PIXEL;
    builder.addPushConstant(range);
    builder.addDescriptorSet(rendererSet.getDescriptorSetDesc());
    builder.addDescriptorSet(textures.getDescriptorSetDesc());
    builder.addDescriptorSet(textureMemory.getDescriptorSetDesc());
    builder.addDescriptorSet(framebufferSet.getDescriptorSetDesc());
    builder.end();
    return device->createPipelineLayout(builder.getPipelineLayoutDesc());
}

// An empty factory falls back to RasterShader::createPipeline; a given one replaces it for the
// planned pipelines, but not for the dither noise ones.
RasterShaderUber::RasterShaderUber(RenderDevice* device, RenderShaderFormat shaderFormat,
                                   const RenderMultisampling& multisampling, const ShaderLibrary* shaderLibrary,
                                   std::uint32_t threadCount, PipelineFactory factory_)
    : factory(factory_ ? std::move(factory_) : PipelineFactory(RasterShader::createPipeline)) {
    if (shaderFormat != RenderShaderFormat::DXIL && shaderFormat != RenderShaderFormat::SPIRV) {
        // No threads were started, so marking them as joined makes the later wait and the
        // destructor return at once.
        joined = true;
        return;
    }
    const RenderDeviceCapabilities& capabilities = device->getCapabilities();
    const bool multisampled = static_cast<std::uint32_t>(multisampling.sampleCount) >= 2;
    const ShaderBlob vertex = rasterUberVertexShader().forFormat(shaderFormat);
    const ShaderBlob pixel = rasterUberPixelShader(capabilities.dualSourceBlending, multisampled).forFormat(shaderFormat);
    vertexShader = device->createShader(vertex.data, vertex.size, "VSMain", shaderFormat);
    pixelShader = device->createShader(pixel.data, pixel.size, "PSMain", shaderFormat);

    pipelineLayout = createRasterPipelineLayout(device, shaderLibrary);

    // A request for zero threads still gets one, since otherwise no pipeline would be built and
    // the modulo below would divide by zero.
    const std::uint32_t threadTotal = std::clamp<std::uint32_t>(threadCount, 1, maxThreads);
    threadLists.resize(threadTotal);
    for (std::uint32_t j = 0; j < pipelineCount; j++) {
        PlannedPipeline planned;
        planned.index = j;
        PipelineCreation& c = planned.creation;
        c.device = device;
        c.pipelineLayout = pipelineLayout.get();
        c.vertexShader = vertexShader.get();
        c.pixelShader = pixelShader.get();
        // Blending is on and culling and depth clipping are off in each plan; among the planned
        // pipelines only the three index bits below make a difference.
        c.alphaBlend = true;
        c.culling = false;
        c.disableDepthClip = true;
        // The index is a bit mask of the state: 5 is binary 101, so it compares depth and adds
        // coverage but does not write depth. Whoever picks a pipeline has to form the index in the
        // same way.
        c.zCmp = (j & 1) != 0;
        c.zUpd = (j & 2) != 0;
        c.cvgAdd = (j & 4) != 0;
        c.usesHDR = shaderLibrary != nullptr && shaderLibrary->usesHDR;
        c.multisampling = multisampling;
        // Plans are dealt out in turn: with three threads, index 5 goes to list 2. Index 0 always
        // lands first in list 0, which pipelineThreadLoop relies on.
        threadLists[j % threadTotal].push_back(planned);
    }
    // Threads start only once all lists are complete, because they read them without a lock.
    for (std::uint32_t i = 0; i < threadTotal; i++) threads.emplace_back([this, i] { pipelineThreadLoop(i); });
    // Runs on the calling thread while the others may still be building; the vertex shader and
    // layout it borrows stay alive until waitForPipelineCreation.
    createDitherNoisePipelines(device, shaderFormat, multisampling, shaderLibrary != nullptr && shaderLibrary->usesHDR);
}

void RasterShaderUber::createDitherNoisePipelines(RenderDevice* device, RenderShaderFormat shaderFormat,
                                                  const RenderMultisampling& multisampling, bool usesHDR) {
    // The order has to match the numbers taken by rasterDitherNoisePixelShader: 0 adds, 1
    // subtracts, 2 is the full subtraction.
    std::unique_ptr<RenderPipeline>* targets[] = {&ditherNoiseAddPipeline, &ditherNoiseSubPipeline,
                                                  &ditherNoiseSubFullPipeline};
    for (std::uint32_t which = 0; which < 3; which++) {
        const ShaderBlob code = rasterDitherNoisePixelShader(which).forFormat(shaderFormat);
        // The pixel shader lives for one pass of the loop, long enough for the pipeline to be
        // created from it.
        const std::unique_ptr<RenderShader> noise = device->createShader(code.data, code.size, "PSMain", shaderFormat);
        RenderGraphicsPipelineDesc desc;
        desc.pipelineLayout = pipelineLayout.get();
        desc.vertexShader = vertexShader.get();
        desc.pixelShader = noise.get();
        desc.depthFunction = RenderComparisonFunction::ALWAYS;
        desc.depthEnabled = false;
        desc.depthWriteEnabled = false;
        desc.depthClipEnabled = false;
        desc.cullMode = RenderCullMode::NONE;
        desc.primitiveTopology = RenderPrimitiveTopology::TRIANGLE_LIST;
        desc.multisampling = multisampling;
        desc.renderTargetCount = 1;
        desc.renderTargetFormat[0] = usesHDR ? RenderFormat::R16G16B16A16_UNORM : RenderFormat::R8G8B8A8_UNORM;
        desc.depthTargetFormat = RenderFormat::D32_FLOAT;
        RenderBlendDesc& blend = desc.renderTargetBlend[0];
        blend.blendEnabled = true;
        blend.srcBlend = RenderBlend::ONE;
        blend.dstBlend = RenderBlend::ONE;
        // REV_SUBTRACT computes target minus source: noise of 0.1 over 0.5 gives 0.4, where ADD
        // gives 0.6.
        blend.blendOp = which == 0 ? RenderBlendOperation::ADD : RenderBlendOperation::REV_SUBTRACT;
        // Source zero and target one leave the stored alpha unchanged, so noise touches colour
        // only.
        blend.srcBlendAlpha = RenderBlend::ZERO;
        blend.dstBlendAlpha = RenderBlend::ONE;
        blend.blendOpAlpha = RenderBlendOperation::ADD;
        blend.renderTargetWriteMask = static_cast<std::uint8_t>(RenderColorWriteEnable::ALL);
        setRasterInputLayout(desc);
        *targets[which] = device->createGraphicsPipeline(desc);
    }
}

// The threads use this object's members, so they have to be joined before any member is destroyed.
RasterShaderUber::~RasterShaderUber() { waitForPipelineCreation(); }

// Thread 0 builds pipeline 0 alone while the others wait, then all go on in parallel. Each index
// is in exactly one list, so the threads write different elements of pipelines and need no lock
// for them.
void RasterShaderUber::pipelineThreadLoop(std::uint32_t thread) {
    if (thread != 0) {
        std::unique_lock lock(firstMutex);
        firstCondition.wait(lock, [this] { return firstDone; });
    }
    for (const PlannedPipeline& planned : threadLists[thread]) {
        if (planned.index != 0) {
            pipelines[planned.index] = factory(planned.creation);
            continue;
        }
        {
            // The lock is held through the whole creation, so a waiting thread sees firstDone only
            // after pipelines[0] has its final value, which may be null.
            std::lock_guard lock(firstMutex);
            pipelines[0] = factory(planned.creation);
            // Done, made or not: a missing pipeline 0 must not keep the
            // others waiting for ever.
            firstDone = true;
            if (pipelines[0] == nullptr) std::fprintf(stderr, "The raster ubershader's first pipeline was not created.\n");
        }
        firstCondition.notify_all();
    }
}

// Until this returns, threads may still be writing to pipelines. Repeated calls do nothing, but
// the joined flag has no lock, so calls must not overlap.
void RasterShaderUber::waitForPipelineCreation() {
    if (joined) return;
    for (std::thread& thread : threads) thread.join();
    threads.clear();
    threadLists.clear();
    // The plans hold raw pointers to these shaders, so they may go only after the join. The layout
    // is kept, since specialized shaders are built with it later.
    vertexShader.reset();
    pixelShader.reset();
    joined = true;
}

}  // namespace Lumbrix
