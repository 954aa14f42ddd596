/*
 * Stands in for a render device by writing down what it is asked to do instead of doing it.
 * Creation calls append a line to the device's log and mostly return small objects that hold a
 * reference to the device. Those objects log in turn: command lists and queues note their calls,
 * and each logged object notes its own destruction. Beside the text log, the device keeps typed
 * lists of descriptions, barriers, constants and bindings, and pointer lists that turn an object
 * back into its index. The device must outlive the objects it hands out.
 */
#include "testbench/recording_render_device.h"

#include <algorithm>

namespace testbench {

using namespace torvid;

namespace {

// Callers run this before they record anything, so the hook sees the log without the new creation,
// and a hook that throws leaves no trace of it. Buffers, textures and framebuffers are made
// without calling it.
void announce(RecordingRenderDevice& device, const std::string& creation) {
    if (device.beforeCreate)
        device.beforeCreate(creation);
}

// An object that logs its own destruction under its interface's name.
template <typename Interface>
class Logged : public Interface {
public:
    Logged(RecordingRenderDevice& device_, std::string name_) : device(device_), name(std::move(name_)) {}
    // The line is the name with a tilde in front, such as "~RenderBuffer", which lets a test
    // compare the order of destruction with other calls. It writes through the device reference,
    // so an object destroyed after its device would touch freed memory.
    ~Logged() override { device.log.push_back("~" + name); }

protected:
    RecordingRenderDevice& device;
    std::string name;
};

class Shader final : public Logged<RenderShader> {
public:
    using Logged::Logged;
    void reservedShaderHook() override {}
};

class Sampler final : public Logged<RenderSampler> {
public:
    using Logged::Logged;
};

class Layout final : public Logged<RenderPipelineLayout> {
public:
    using Logged::Logged;
};

class Pipeline final : public Logged<RenderPipeline> {
public:
    using Logged::Logged;
    void setName(const std::string&) override {}
    // There is no compiled program behind the pipeline, so the answer is an empty one for any
    // name.
    RenderPipelineProgram getProgram(const std::string&) const override { return {}; }
};

class Fence final : public Logged<RenderCommandFence> {
public:
    using Logged::Logged;
};

class Semaphore final : public Logged<RenderCommandSemaphore> {
public:
    using Logged::Logged;
};

class DescriptorSet final : public Logged<RenderDescriptorSet> {
public:
    using Logged::Logged;
    // Only the index is logged; the bound buffer, its size and its views are dropped. The other
    // setters do the same.
    void setBuffer(std::uint32_t index, const RenderBuffer*, std::uint64_t, const RenderBufferStructuredView*,
                   const RenderBufferFormattedView*) override {
        device.log.push_back("setBuffer " + std::to_string(index));
    }
    void setTexture(std::uint32_t index, const RenderTexture*, RenderTextureLayout, const RenderTextureView*) override {
        device.log.push_back("setTexture " + std::to_string(index));
    }
    void setSampler(std::uint32_t index, const RenderSampler*) override {
        device.log.push_back("setSampler " + std::to_string(index));
    }
    void setAccelerationStructure(std::uint32_t index, const RenderAccelerationStructure*) override {
        device.log.push_back("setAccelerationStructure " + std::to_string(index));
    }
};

class TextureView final : public Logged<RenderTextureView> {
public:
    using Logged::Logged;
};

class Texture final : public Logged<RenderTexture> {
public:
    using Logged::Logged;
    std::unique_ptr<RenderTextureView> createTextureView(const RenderTextureViewDesc&) override {
        device.log.push_back("createTextureView");
        // The view is made regardless of makesResources, which matters only for creating the
        // texture itself.
        return std::make_unique<TextureView>(device, "RenderTextureView");
    }
    void setName(const std::string&) override {}
};

class FormattedView final : public Logged<RenderBufferFormattedView> {
public:
    using Logged::Logged;
};

// Host memory of the buffer's size stands for its contents.
class Buffer final : public Logged<RenderBuffer> {
public:
    Buffer(RecordingRenderDevice& device_, std::uint64_t size) : Logged(device_, "RenderBuffer"), bytes(size) {}
    // Each map returns the same zero-initialised storage, whatever the subresource or range, so
    // bytes written in one mapping are still there in the next. The pointer stays good until the
    // buffer is destroyed, because the vector is never resized.
    void* map(std::uint32_t, const RenderRange*) override { return bytes.data(); }
    void unmap(std::uint32_t, const RenderRange*) override {}
    std::unique_ptr<RenderBufferFormattedView> createBufferFormattedView(RenderFormat) override {
        device.log.push_back("createBufferFormattedView");
        return std::make_unique<FormattedView>(device, "RenderBufferFormattedView");
    }
    void setName(const std::string&) override {}
    // Addresses are not modelled: all buffers report 0, so they cannot be told apart by address.
    std::uint64_t getDeviceAddress() const override { return 0; }

private:
    std::vector<std::uint8_t> bytes;
};

class Framebuffer final : public Logged<RenderFramebuffer> {
public:
    Framebuffer(RecordingRenderDevice& device_, std::uint32_t width_, std::uint32_t height_)
        : Logged(device_, "RenderFramebuffer"), width(width_), height(height_) {}
    std::uint32_t getWidth() const override { return width; }
    std::uint32_t getHeight() const override { return height; }

private:
    std::uint32_t width;
    std::uint32_t height;
};

class CommandList final : public Logged<RenderCommandList> {
public:
    using Logged::Logged;
    void note(const std::string& line) { device.log.push_back(line); }
    // Copies the bytes, so the caller may reuse its memory right after the call. Compute and
    // graphics constants share one list in call order. A null pointer or size 0 adds no entry
    // although the call is still logged, so entries and log lines need not match one to one.
    void keepConstants(const void* data, std::uint32_t size) {
        if (data == nullptr || size == 0) return;
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        device.pushConstants.emplace_back(bytes, bytes + size);
    }
    void begin() override { note("begin"); }
    void end() override { note("end"); }
    void barriers(RenderBarrierStages, const RenderBufferBarrier*, std::uint32_t bufferCount,
                  const RenderTextureBarrier* textureBarriers, std::uint32_t textureCount) override {
        std::vector<RenderTextureLayout> layouts;
        // The null check lets a call with a count but no array be logged without reading it.
        for (std::uint32_t i = 0; i < textureCount && textureBarriers != nullptr; i++)
            layouts.push_back(textureBarriers[i].layout);
        // One entry is pushed per call, even an empty one, so entry n belongs to the nth barriers
        // call. A call with one buffer barrier and two texture barriers logs "barriers 1 2" and
        // adds a list of two layouts.
        device.textureBarrierLayouts.push_back(std::move(layouts));
        note("barriers " + std::to_string(bufferCount) + " " + std::to_string(textureCount));
    }
    void dispatch(std::uint32_t x, std::uint32_t y, std::uint32_t z) override {
        note("dispatch " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(z));
    }
    void traceRays(std::uint32_t, std::uint32_t, std::uint32_t, RenderBufferReference,
                   const RenderShaderBindingGroupsInfo&) override {
        note("traceRays");
    }
    // Only the vertex and instance counts reach the log; the start offsets are dropped.
    void drawInstanced(std::uint32_t vertices, std::uint32_t instances, std::uint32_t, std::uint32_t) override {
        note("drawInstanced " + std::to_string(vertices) + " " + std::to_string(instances));
    }
    void drawIndexedInstanced(std::uint32_t indices, std::uint32_t instances, std::uint32_t, std::int32_t,
                              std::uint32_t) override {
        note("drawIndexedInstanced " + std::to_string(indices) + " " + std::to_string(instances));
    }
    void setPipeline(const RenderPipeline*) override { note("setPipeline"); }
    void setComputePipelineLayout(const RenderPipelineLayout*) override { note("setComputePipelineLayout"); }
    void setComputePushConstants(std::uint32_t range, const void* data, std::uint32_t, std::uint32_t size) override {
        keepConstants(data, size);
        note("setComputePushConstants " + std::to_string(range) + " " + std::to_string(size));
    }
    void setComputeDescriptorSet(RenderDescriptorSet*, std::uint32_t setIndex) override {
        note("setComputeDescriptorSet " + std::to_string(setIndex));
    }
    void setGraphicsPipelineLayout(const RenderPipelineLayout*) override { note("setGraphicsPipelineLayout"); }
    void setGraphicsPushConstants(std::uint32_t range, const void* data, std::uint32_t, std::uint32_t size) override {
        keepConstants(data, size);
        note("setGraphicsPushConstants " + std::to_string(range) + " " + std::to_string(size));
    }
    void setGraphicsDescriptorSet(RenderDescriptorSet* set, std::uint32_t setIndex) override {
        // The set pointer is kept with its slot because the log line shows only the slot. Compute
        // sets are logged without the pointer.
        device.graphicsSets.emplace_back(set, setIndex);
        note("setGraphicsDescriptorSet " + std::to_string(setIndex));
    }
    void setGraphicsRootDescriptor(RenderBufferReference, std::uint32_t) override { note("setGraphicsRootDescriptor"); }
    void setRaytracingPipelineLayout(const RenderPipelineLayout*) override { note("setRaytracingPipelineLayout"); }
    // Unlike the compute and graphics versions, this keeps neither the bytes nor the size.
    void setRaytracingPushConstants(std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {
        note("setRaytracingPushConstants");
    }
    void setRaytracingDescriptorSet(RenderDescriptorSet*, std::uint32_t) override {
        note("setRaytracingDescriptorSet");
    }
    void setIndexBuffer(const RenderIndexBufferView* view) override {
        // Null is pushed too, so there is one entry for each call.
        device.indexBuffers.push_back(view);
        note("setIndexBuffer");
    }
    void setVertexBuffers(std::uint32_t, const RenderVertexBufferView*, std::uint32_t count,
                          const RenderInputSlot*) override {
        note("setVertexBuffers " + std::to_string(count));
    }
    void setViewports(const RenderViewport* viewports, std::uint32_t count) override {
        // Viewports of successive calls run together in one flat list: calls with 1 and 2 give
        // three entries, and the counts in the log show where each call ends. Null adds nothing
        // but is still logged.
        if (viewports != nullptr) device.viewports.insert(device.viewports.end(), viewports, viewports + count);
        note("setViewports " + std::to_string(count));
    }
    void setScissors(const RenderRect* rects, std::uint32_t count) override {
        if (rects != nullptr) device.scissors.insert(device.scissors.end(), rects, rects + count);
        note("setScissors " + std::to_string(count));
    }
    void setFramebuffer(const RenderFramebuffer* framebuffer) override {
        // Unbinding with null also adds an entry, so a test can see where a pass ended.
        device.framebuffersSet.push_back(framebuffer);
        note("setFramebuffer");
    }
    void setDepthBias(float, float, float) override { note("setDepthBias"); }
    void clearColor(std::uint32_t attachment, RenderColor, const RenderRect*, std::uint32_t rectCount) override {
        // Colour and depth clears share this list in call order. A clear given no rectangles
        // records 0; the colour and the rectangles themselves are not kept.
        device.clearRectCounts.push_back(rectCount);
        note("clearColor " + std::to_string(attachment));
    }
    void clearDepth(bool, bool, float, std::uint32_t, const RenderRect*, std::uint32_t rectCount) override {
        device.clearRectCounts.push_back(rectCount);
        note("clearDepth");
    }
    void copyBufferRegion(RenderBufferReference, RenderBufferReference, std::uint64_t size) override {
        note("copyBufferRegion " + std::to_string(size));
    }
    void copyTextureRegion(const RenderTextureCopyLocation&, const RenderTextureCopyLocation&, std::uint32_t,
                           std::uint32_t, std::uint32_t, const RenderBox*) override {
        note("copyTextureRegion");
    }
    void copyBuffer(const RenderBuffer*, const RenderBuffer*) override { note("copyBuffer"); }
    void copyTexture(const RenderTexture*, const RenderTexture*) override { note("copyTexture"); }
    void resolveTexture(const RenderTexture*, const RenderTexture*) override { note("resolveTexture"); }
    void resolveTextureRegion(const RenderTexture*, std::uint32_t, std::uint32_t, const RenderTexture*,
                              const RenderRect*, RenderResolveMode) override {
        note("resolveTextureRegion");
    }
    void buildBottomLevelAS(const RenderAccelerationStructure*, RenderBufferReference,
                            const RenderBottomLevelASBuildInfo&) override {
        note("buildBottomLevelAS");
    }
    void buildTopLevelAS(const RenderAccelerationStructure*, RenderBufferReference, RenderBufferReference,
                         const RenderTopLevelASBuildInfo&) override {
        note("buildTopLevelAS");
    }
    void discardTexture(const RenderTexture*) override { note("discardTexture"); }
    void resetQueryPool(const RenderQueryPool*, std::uint32_t, std::uint32_t) override { note("resetQueryPool"); }
    void writeTimestamp(const RenderQueryPool*, std::uint32_t) override { note("writeTimestamp"); }
};

class CommandQueue final : public Logged<RenderCommandQueue> {
public:
    using Logged::Logged;
    std::unique_ptr<RenderCommandList> createCommandList() override {
        // The queue announces through the same hook as the device, so a test can also step in when
        // a command list is created.
        announce(device, "createCommandList");
        device.log.push_back("createCommandList");
        return std::make_unique<CommandList>(device, "RenderCommandList");
    }
    // No swap chain is available, and the request is not logged.
    std::unique_ptr<RenderSwapChain> createSwapChain(const RenderSwapChainDesc&) override { return nullptr; }
    void executeCommandLists(const RenderCommandList* const*, std::uint32_t listCount, RenderCommandSemaphore* const*,
                             std::uint32_t waitCount, RenderCommandSemaphore* const*, std::uint32_t signalCount,
                             RenderCommandFence* fence) override {
        // The counts are lists, waits and signals in that order, so one list that signals one
        // semaphore with a fence logs "executeCommandLists 1 0 1 fence". The lists are not run or
        // inspected.
        device.log.push_back("executeCommandLists " + std::to_string(listCount) + " " + std::to_string(waitCount) +
                             " " + std::to_string(signalCount) + (fence != nullptr ? " fence" : " no fence"));
    }
    void waitForCommandFence(RenderCommandFence* fence) override {
        // Returns immediately, since no work is pending. A null fence gets its own line, which
        // makes such a wait visible in the log.
        device.log.push_back(fence != nullptr ? "waitForCommandFence" : "waitForCommandFence null");
    }
};

// Finds the newest entry for a pointer. The lists keep addresses after their objects are
// destroyed, and the allocator may give an old address to a new object. If entries 0 and 2 hold
// the same address, 2 is returned, the one made last. The addresses are compared and never
// followed.
int latestIndex(const std::vector<const void*>& objects, const void* object) {
    // Null means no object was given and yields -1, the same answer as for an object that was
    // never listed.
    if (object == nullptr)
        return -1;
    // The test compares before it decrements, so size 3 visits 2, 1 and 0, and an empty list ends
    // at once without the unsigned index wrapping into the body.
    for (std::size_t i = objects.size(); i-- > 0;) {
        if (objects[i] == object)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

// Turns a descriptor set description into lists that own their elements, so the record does not
// depend on the caller's range arrays. It serves both single sets and the sets within a pipeline
// layout.
RecordedSet recordSet(const RenderDescriptorSetDesc& desc) {
    RecordedSet set;
    set.lastRangeIsBoundless = desc.lastRangeIsBoundless;
    set.boundlessRangeSize = desc.boundlessRangeSize;
    for (std::uint32_t i = 0; i < desc.descriptorRangesCount; i++) {
        const RenderDescriptorRange& range = desc.descriptorRanges[i];
        RecordedRange recorded;
        recorded.type = range.type;
        recorded.binding = range.binding;
        recorded.count = range.count;
        if (range.immutableSampler != nullptr)
            recorded.immutableSamplers.assign(range.immutableSampler, range.immutableSampler + range.count);
        // Ranges keep the order of the description. A range with count 3 and immutable samplers
        // holds three sampler pointers; without them its list stays empty while count is still 3.
        set.ranges.push_back(std::move(recorded));
    }
    return set;
}

RecordingRenderDevice::RecordingRenderDevice() = default;
RecordingRenderDevice::~RecordingRenderDevice() = default;

std::unique_ptr<RenderDescriptorSet> RecordingRenderDevice::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    // The hook runs first, then the description is recorded, then the line is logged. The other
    // announced creations keep this order.
    announce(*this, "createDescriptorSet");
    descriptorSets.push_back(recordSet(desc));
    log.push_back("createDescriptorSet");
    return std::make_unique<DescriptorSet>(*this, "RenderDescriptorSet");
}

std::unique_ptr<RenderShader> RecordingRenderDevice::createShader(const void* data, std::uint64_t size,
                                                                  const char* entryPointName,
                                                                  RenderShaderFormat format) {
    announce(*this, "createShader");
    // A null entry point is recorded as empty text. The description goes in before the object
    // exists, and shaderObjects must grow in step with it below, since an index from shaderIndex
    // is meant to fit both lists.
    shaders.push_back({data, size, entryPointName != nullptr ? entryPointName : "", format});
    log.push_back("createShader");
    auto shader = std::make_unique<Shader>(*this, "RenderShader");
    // Ownership goes to the caller; this raw pointer serves for lookup only and may outlive the
    // shader.
    shaderObjects.push_back(shader.get());
    return shader;
}

std::unique_ptr<RenderSampler> RecordingRenderDevice::createSampler(const RenderSamplerDesc& desc) {
    announce(*this, "createSampler");
    samplers.push_back(desc);
    log.push_back("createSampler");
    auto sampler = std::make_unique<Sampler>(*this, "RenderSampler");
    // Pushed once per sampler like the description above, so samplerIndex also gives the position
    // of the description.
    samplerObjects.push_back(sampler.get());
    return sampler;
}

std::unique_ptr<RenderPipeline> RecordingRenderDevice::createComputePipeline(const RenderComputePipelineDesc& desc) {
    announce(*this, "createComputePipeline");
    RecordedPipeline pipeline;
    pipeline.compute = true;
    // Layout and shader are stored as indices at creation time, while the objects are in use.
    // Looking them up later could find a newer object at the same address.
    pipeline.layout = layoutIndex(desc.pipelineLayout);
    pipeline.shader = shaderIndex(desc.computeShader);
    pipeline.groupSize[0] = desc.threadGroupSizeX;
    pipeline.groupSize[1] = desc.threadGroupSizeY;
    pipeline.groupSize[2] = desc.threadGroupSizeZ;
    pipelines.push_back(pipeline);
    log.push_back("createComputePipeline");
    auto object = std::make_unique<Pipeline>(*this, "RenderPipeline");
    // Compute and graphics pipelines share one numbering, so the second pipeline made has index 1
    // whichever kind it is.
    pipelineObjects.push_back(object.get());
    return object;
}

std::unique_ptr<RenderPipeline> RecordingRenderDevice::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    announce(*this, "createGraphicsPipeline");
    RecordedPipeline pipeline;
    pipeline.layout = layoutIndex(desc.pipelineLayout);
    // The shader field holds the pixel shader here and the compute shader in a compute pipeline. A
    // pipeline without a pixel shader gets -1.
    pipeline.shader = shaderIndex(desc.pixelShader);
    pipeline.vertexShader = shaderIndex(desc.vertexShader);
    pipeline.graphics = desc;
    pipelines.push_back(pipeline);
    log.push_back("createGraphicsPipeline");
    auto object = std::make_unique<Pipeline>(*this, "RenderPipeline");
    pipelineObjects.push_back(object.get());
    return object;
}

std::unique_ptr<RenderPipeline> RecordingRenderDevice::createRaytracingPipeline(const RenderRaytracingPipelineDesc&,
                                                                                const RenderPipeline*) {
    // A raytracing pipeline is logged but not listed, so pipelineIndex returns -1 for it and the
    // numbering of the others is unaffected.
    log.push_back("createRaytracingPipeline");
    return std::make_unique<Pipeline>(*this, "RenderPipeline");
}

std::unique_ptr<RenderCommandQueue> RecordingRenderDevice::createCommandQueue(RenderCommandListType type) {
    announce(*this, "createCommandQueue");
    // The queue type is written as its number, which tells queues of different types apart in the
    // log.
    log.push_back("createCommandQueue " + std::to_string(static_cast<std::uint32_t>(type)));
    return std::make_unique<CommandQueue>(*this, "RenderCommandQueue");
}

std::unique_ptr<RenderBuffer> RecordingRenderDevice::createBuffer(const RenderBufferDesc& desc) {
    log.push_back("createBuffer");
    // The request is logged before this check, so a test that turns resources off still sees what
    // was asked for, and the caller gets null.
    if (!makesResources) return nullptr;
    return std::make_unique<Buffer>(*this, desc.size);
}

std::unique_ptr<RenderTexture> RecordingRenderDevice::createTexture(const RenderTextureDesc& desc) {
    log.push_back("createTexture");
    if (!makesResources) return nullptr;
    // Recorded only when a texture is really made, so this list can be shorter than the number of
    // "createTexture" lines.
    textures.push_back(desc);
    return std::make_unique<Texture>(*this, "RenderTexture");
}

std::unique_ptr<RenderAccelerationStructure> RecordingRenderDevice::createAccelerationStructure(
    const RenderAccelerationStructureDesc&) {
    log.push_back("createAccelerationStructure");
    // Always null, with or without makesResources; pools and query pools behave the same way.
    return nullptr;
}

std::unique_ptr<RenderPool> RecordingRenderDevice::createPool(const RenderPoolDesc&) {
    log.push_back("createPool");
    return nullptr;
}

std::unique_ptr<RenderPipelineLayout> RecordingRenderDevice::createPipelineLayout(
    const RenderPipelineLayoutDesc& desc) {
    announce(*this, "createPipelineLayout");
    RecordedLayout layout;
    // The ranges are copied out of the description, and a count of 0 gives an empty list.
    layout.pushConstants.assign(desc.pushConstantRanges, desc.pushConstantRanges + desc.pushConstantRangesCount);
    for (std::uint32_t i = 0; i < desc.descriptorSetDescsCount; i++)
        layout.sets.push_back(recordSet(desc.descriptorSetDescs[i]));
    layouts.push_back(std::move(layout));
    log.push_back("createPipelineLayout");
    auto object = std::make_unique<Layout>(*this, "RenderPipelineLayout");
    // Layout descriptions and objects are added together, so the index stored in a pipeline also
    // selects its entry in layouts.
    layoutObjects.push_back(object.get());
    return object;
}

std::unique_ptr<RenderCommandFence> RecordingRenderDevice::createCommandFence() {
    announce(*this, "createCommandFence");
    log.push_back("createCommandFence");
    return std::make_unique<Fence>(*this, "RenderCommandFence");
}

std::unique_ptr<RenderCommandSemaphore> RecordingRenderDevice::createCommandSemaphore() {
    announce(*this, "createCommandSemaphore");
    log.push_back("createCommandSemaphore");
    return std::make_unique<Semaphore>(*this, "RenderCommandSemaphore");
}

std::unique_ptr<RenderFramebuffer> RecordingRenderDevice::createFramebuffer(const RenderFramebufferDesc& desc) {
    log.push_back("createFramebuffer");
    if (!makesResources) return nullptr;
    // Keeps the number of colour attachments, whether there is a depth attachment, and whether
    // that one is read-only. Nothing is recorded when resources are off.
    framebuffers.push_back({desc.colorAttachmentsCount, desc.depthAttachment != nullptr, desc.depthAttachmentReadOnly});
    // The size is not taken from the attachments, so getWidth and getHeight return 0 for
    // framebuffers made here.
    return std::make_unique<Framebuffer>(*this, 0, 0);
}

std::unique_ptr<RenderQueryPool> RecordingRenderDevice::createQueryPool(std::uint32_t) {
    log.push_back("createQueryPool");
    return nullptr;
}

RenderSampleCounts RecordingRenderDevice::getSampleCountsSupported(RenderFormat) const {
    // The answer is the same for every format: the flags for 1, 2, 4 and 8 samples combined.
    return RenderSampleCounts::COUNT_1 | RenderSampleCounts::COUNT_2 | RenderSampleCounts::COUNT_4 |
           RenderSampleCounts::COUNT_8;
}

int RecordingRenderDevice::shaderIndex(const RenderShader* shader) const {
    return latestIndex(shaderObjects, shader);
}

int RecordingRenderDevice::layoutIndex(const RenderPipelineLayout* layout) const {
    return latestIndex(layoutObjects, layout);
}

int RecordingRenderDevice::pipelineIndex(const RenderPipeline* pipeline) const {
    return latestIndex(pipelineObjects, pipeline);
}

// Gives -1 for null and for samplers this device did not make, so a test can check an immutable
// sampler from a recorded range against the samplers list.
int RecordingRenderDevice::samplerIndex(const RenderSampler* sampler) const {
    return latestIndex(samplerObjects, sampler);
}

RecordingRenderInterface::RecordingRenderInterface(RenderShaderFormat format) {
    // Sets the format that callers read from the capabilities; the other capabilities keep their
    // defaults.
    capabilities.shaderFormat = format;
}

std::unique_ptr<RenderDevice> RecordingRenderInterface::createDevice(const std::string&) {
    // The name is ignored, and each call makes a new device with its own empty log. It is returned
    // as the plain interface, so reading the records takes a cast back to the recording type.
    return std::make_unique<RecordingRenderDevice>();
}

}  // namespace testbench
