// The shader library on the software device, shared by the device tests:
// one library (multisampling at 4 samples) and one worker per test program,
// and helpers that fill and read back buffers and textures.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/render_queue_worker.h"
#include "lumbrix/shader_library.h"
#include "testbench/texture_readback.h"
#include "testbench/vulkan_device_fixture.h"

namespace shader_device {

using namespace torvid;
using namespace Lumbrix;
using torvid::testing_support::printedBy;
using torvid::testing_support::PrintedOutput;

// Gives device tests a ready shader library and a worker, and helpers that wrap one round trip:
// fill buffers or textures, record into a command list, run it, read the results. SetUpTestSuite
// makes the shared objects as statics. Helpers that take a list just record, and nothing happens
// on the device until run ends its scope and waits, so results may be read after run returns.
// Whatever a recorded command refers to is kept in the test's member vectors until the test is
// over.
class ShaderDevice : public torvid::testing_support::VulkanDeviceTest {
protected:
    static void SetUpTestSuite() {
        VulkanDeviceTest::SetUpTestSuite();
        // Without a device the library and the worker stay null.
        if (device == nullptr)
            return;
        library = std::make_unique<ShaderLibrary>(false, false);
        // What the set-up prints is kept in setupOutput, not checked here, so that a test can look
        // at it.
        setupOutput = printedBy([] {
            library->setupCommonShaders(renderInterface.get(), device.get());
            RenderMultisampling multisampling;
            multisampling.sampleCount = RenderSampleCounts::COUNT_4;
            library->setupMultisamplingShaders(renderInterface.get(), device.get(), multisampling);
        });
        worker =
            std::make_unique<RenderQueueWorker>(device.get(), "Framebuffer Graphics", RenderCommandListType::DIRECT);
    }

    static void TearDownTestSuite() {
        // The reverse of the order of making: the worker and the library hold objects of the
        // device, so they go before the base class takes the device down.
        worker.reset();
        library.reset();
        VulkanDeviceTest::TearDownTestSuite();
    }

    // A host-visible buffer holding `bytes`, usable by shaders and as a copy
    // destination, or (upload heap) as a copy source.
    std::unique_ptr<RenderBuffer> hostBuffer(const void* bytes, std::size_t size, RenderBufferFlags flags,
                                             RenderHeapType heap = RenderHeapType::READBACK) {
        // The heap is readback unless the caller asks for another, so results written by a shader
        // can be mapped again later.
        auto made = buffer(heap, flags, size);
        void* mapped = made->map(0, nullptr);
        // Null data means a zeroed buffer of the same size, so output buffers start from known
        // contents.
        if (bytes != nullptr)
            std::memcpy(mapped, bytes, size);
        else
            std::memset(mapped, 0, size);
        made->unmap(0, nullptr);
        return made;
    }

    // Copies `count` elements, not bytes, out of the buffer. The caller must have waited for the
    // device and must not ask for more than the buffer holds.
    template <typename T>
    std::vector<T> contents(RenderBuffer& source, std::size_t count) {
        std::vector<T> values(count);
        const void* mapped = source.map(0, nullptr);
        std::memcpy(values.data(), mapped, count * sizeof(T));
        source.unmap(0, nullptr);
        return values;
    }

    // Makes a texture with one mip level, one layer and depth 1. Its contents are undefined until
    // an upload or a shader writes them.
    std::unique_ptr<RenderTexture> texture(RenderFormat format, std::uint32_t width, std::uint32_t height,
                                           RenderTextureFlags flags,
                                           RenderTextureDimension dimension = RenderTextureDimension::TEXTURE_2D) {
        RenderTextureDesc desc;
        desc.dimension = dimension;
        desc.width = width;
        desc.height = height;
        desc.depth = 1;
        desc.mipLevels = 1;
        desc.arraySize = 1;
        desc.format = format;
        desc.flags = flags;
        return device->createTexture(desc);
    }

    // Records the copy of `bytes` into the texture, left in `layout`.
    void upload(RenderCommandList& list, RenderTexture* target, RenderFormat format, std::uint32_t width,
                std::uint32_t height, const void* bytes, std::size_t size, RenderTextureLayout layout) {
        // The copy runs later, when the list is executed, so the source buffer is stored in the
        // fixture and not in a local variable.
        staging.push_back(hostBuffer(bytes, size, RenderBufferFlags{}, RenderHeapType::UPLOAD));
        // The texture must be in the copy layout before the copy and in its final layout after it;
        // the three commands have to stay in this order.
        const RenderTextureBarrier toCopy{target, RenderTextureLayout::COPY_DEST};
        list.barriers(RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
        RenderTextureCopyLocation destination;
        destination.texture = target;
        destination.type = RenderTextureCopyType::SUBRESOURCE;
        RenderTextureCopyLocation source;
        source.buffer = staging.back().get();
        source.type = RenderTextureCopyType::PLACED_FOOTPRINT;
        // The row width equals the texture's width and the offset is 0, so `bytes` must hold
        // tightly packed rows.
        source.placedFootprint = {format, width, height, 1, width, 0};
        list.copyTextureRegion(destination, source, 0, 0, 0, nullptr);
        const RenderTextureBarrier toUse{target, layout};
        // Both compute and graphics are named, since the helper does not know which will use the
        // texture.
        list.barriers(RenderBarrierStages::COMPUTE | RenderBarrierStages::GRAPHICS, nullptr, 0, &toUse, 1);
    }

    // Records the copy of a texture into a new host buffer.
    RenderBuffer* download(RenderCommandList& list, RenderTexture* source, RenderFormat format, std::uint32_t width,
                           std::uint32_t height, std::uint32_t bytesPerPixel) {
        // Widened before multiplying, so the product is formed in size_t; 8 x 4 texels of 16 bytes
        // need 512 bytes.
        staging.push_back(hostBuffer(nullptr, std::size_t{width} * height * bytesPerPixel, RenderBufferFlags{}));
        testbench::recordTextureReadback(list, source, staging.back().get(), format, width, height);
        // The vector owns the buffer. Later entries may move the owning pointers but not the
        // buffer itself, so this address holds until the test ends.
        return staging.back().get();
    }

    // A compute shader writes storage images in the general layout, so this must be recorded
    // before the dispatch that writes one.
    static void storageImage(RenderCommandList& list, RenderTexture* image) {
        const RenderTextureBarrier toGeneral{image, RenderTextureLayout::GENERAL};
        list.barriers(RenderBarrierStages::COMPUTE, nullptr, 0, &toGeneral, 1);
    }

    // Makes a shader's writes to the buffer visible to later copies and dispatches; without it
    // they could read old contents.
    static void afterCompute(RenderCommandList& list, RenderBuffer* written) {
        const RenderBufferBarrier toRead{written, RenderBufferAccess::READ};
        list.barriers(RenderBarrierStages::COPY | RenderBarrierStages::COMPUTE, &toRead, 1, nullptr, 0);
    }

    // Records with the worker, then runs and waits; nothing may be printed.
    void run(const std::function<void(RenderCommandList&)>& record) {
        // The scope lies inside the captured call, so its end, which submits the list and waits,
        // is captured too. Messages printed during execution therefore count as failures as well.
        const PrintedOutput printed = printedBy([&] {
            RenderQueueWorkerScope scope(worker.get());
            // `record` gets a list that has already begun and must not end or submit it.
            record(*worker->commandList);
        });
        EXPECT_EQ(printed.err, "");
        EXPECT_EQ(printed.out, "");
    }

    // Records one dispatch of x by y groups, not pixels. The pipeline and its layout must belong
    // together.
    static void compute(RenderCommandList& list, const ShaderLibrary::Pipeline& pipeline,
                        const ShaderLibrary::Layout& layout, const void* constants,
                        std::initializer_list<RenderDescriptorSet*> sets, std::uint32_t x, std::uint32_t y) {
        list.setPipeline(pipeline.get());
        list.setComputePipelineLayout(layout.get());
        if (constants != nullptr)
            list.setComputePushConstants(0, constants, 0, 0);
        // Sets take their indices from their place in the list, starting at 0.
        std::uint32_t index = 0;
        for (RenderDescriptorSet* set : sets)
            list.setComputeDescriptorSet(set, index++);
        list.dispatch(x, y, 1);
    }

    // A host buffer with a typed view, bound at `index`; kept for the test.
    void bindFormatted(RenderDescriptorSet& set, std::uint32_t index, const void* data, std::size_t size,
                       RenderFormat format) {
        bound.push_back(hostBuffer(data, size, RenderBufferFlags::FORMATTED));
        // The view refers to the buffer, and the descriptor set is read when the list runs, so
        // both are stored.
        boundViews.push_back(bound.back()->createBufferFormattedView(format));
        set.setBuffer(index, bound.back().get(), 0, nullptr, boundViews.back().get());
    }

    // A host buffer of records of `stride` bytes, bound at `index`; kept for the test.
    RenderBuffer* bindStructured(RenderDescriptorSet& set, std::uint32_t index, const void* data, std::size_t size,
                                 std::uint32_t stride) {
        bound.push_back(hostBuffer(data, size, RenderBufferFlags::STORAGE));
        // A stride of 64 describes one matrix of 16 floats per record, and 16 describes one vector
        // of four.
        const RenderBufferStructuredView view{stride, 0};
        set.setBuffer(index, bound.back().get(), 0, &view, nullptr);
        return bound.back().get();
    }

    // The world stage over `count` vertices of world matrix 0 (the three
    // matrices stored row-major with the translation in the last row), at
    // current weight 1 and previous weight 0: the world positions, normals
    // and motion vectors, four floats a vertex each.
    struct WorldStageOutputs {
        std::vector<float> positions, normals, velocities;
    };
    WorldStageOutputs worldStage(std::uint32_t count, const float* positions, const float* velocities,
                                 const std::int8_t* normals, const float* world, const float* inverseTransposed,
                                 const float* previous) {
        // One index per vertex, all 0, so every vertex uses the first matrix.
        const std::vector<std::uint32_t> indices(count, 0);
        RSPWorldDescriptorSet set(device.get());
        // Positions and velocities are packed as three floats, 12 bytes a vertex, while normals
        // take four signed bytes.
        bindFormatted(*set.set, set.srcPos, positions, count * 12, RenderFormat::R32_FLOAT);
        bindFormatted(*set.set, set.srcVel, velocities, count * 12, RenderFormat::R32_FLOAT);
        bindFormatted(*set.set, set.srcNorm, normals, count * 4, RenderFormat::R8_SINT);
        bindFormatted(*set.set, set.srcIndices, indices.data(), count * 4, RenderFormat::R32_UINT);
        bindStructured(*set.set, set.worldMats, world, 64, 64);
        bindStructured(*set.set, set.invTWorldMats, inverseTransposed, 64, 64);
        bindStructured(*set.set, set.prevWorldMats, previous, 64, 64);
        // Null data gives zeroed outputs; 16 bytes a vertex is the four floats that are read back
        // below.
        RenderBuffer* dstPos = bindStructured(*set.set, set.dstPos, nullptr, count * 16, 16);
        RenderBuffer* dstNorm = bindStructured(*set.set, set.dstNorm, nullptr, count * 16, 16);
        RenderBuffer* dstVel = bindStructured(*set.set, set.dstVel, nullptr, count * 16, 16);
        // Four words of 4 bytes in the order the shader expects. The initializer gives every
        // field, so the defaults do not come into play.
        const struct {
            std::uint32_t vertexStart = 0, vertexCount;
            float prevFrameWeight = 0.0f, curFrameWeight = 1.0f;
        } constants{0, count, 0.0f, 1.0f};
        run([&](RenderCommandList& list) {
            compute(list, library->rspWorld, library->rspWorldLayout, &constants, {set.set.get()}, 1, 1);
            afterCompute(list, dstVel);
        });
        // The values are copied into vectors, so the caller does not depend on the buffers. A
        // position has its x at 4 x vertex.
        return {contents<float>(*dstPos, count * 4), contents<float>(*dstNorm, count * 4),
                contents<float>(*dstVel, count * 4)};
    }

    // Records one full-screen triangle drawn with `pipeline` into `target`,
    // which is left in the colour-write layout.
    void drawFullScreen(RenderCommandList& list, const ShaderLibrary::Pipeline& pipeline,
                        const ShaderLibrary::Layout& layout, const void* constants, RenderDescriptorSet* set,
                        RenderTexture* target, std::uint32_t width, std::uint32_t height) {
        const RenderTexture* attachments[] = {target};
        RenderFramebufferDesc framebufferDesc;
        framebufferDesc.colorAttachments = attachments;
        framebufferDesc.colorAttachmentsCount = 1;
        // Stored in the fixture because the recorded list refers to it until run has waited. The
        // attachment array is a local and is needed just for this call.
        framebuffers.push_back(device->createFramebuffer(framebufferDesc));
        // The layout must change before the target is bound and drawn to.
        const RenderTextureBarrier toColor{target, RenderTextureLayout::COLOR_WRITE};
        list.barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &toColor, 1);
        list.setFramebuffer(framebuffers.back().get());
        // The viewport and scissor cover the whole target, so the caller must pass its real size.
        const RenderViewport viewport{0.0f, 0.0f, float(width), float(height), 0.0f, 1.0f};
        const RenderRect scissor{0, 0, std::int32_t(width), std::int32_t(height)};
        list.setViewports(&viewport, 1);
        list.setScissors(&scissor, 1);
        list.setPipeline(pipeline.get());
        list.setGraphicsPipelineLayout(layout.get());
        if (constants != nullptr)
            list.setGraphicsPushConstants(0, constants, 0, 0);
        list.setGraphicsDescriptorSet(set, 0);
        // Three vertices without a vertex buffer: the vertex shader has to produce the positions
        // itself.
        list.drawInstanced(3, 1, 0, 0);
        // Unbinds the target, so that a copy or barrier recorded next, such as a download, comes
        // after the drawing has ended.
        list.setFramebuffer(nullptr);
    }

    static inline std::unique_ptr<ShaderLibrary> library;
    static inline std::unique_ptr<RenderQueueWorker> worker;
    // Holds the text printed while the library was set up, shared by the suite's tests.
    static inline PrintedOutput setupOutput;
    // Members are destroyed in reverse order of declaration, so the views declared last go before
    // the buffers they look into.
    std::vector<std::unique_ptr<RenderBuffer>> staging;
    std::vector<std::unique_ptr<RenderFramebuffer>> framebuffers;
    std::vector<std::unique_ptr<RenderBuffer>> bound;
    std::vector<std::unique_ptr<RenderBufferFormattedView>> boundViews;
};

// Constants handed to shaders as raw bytes, so the order and the size of the fields are fixed by
// the shader's side.
struct FbCommonCB {
    std::uint32_t offset[2];
    std::uint32_t resolution[2];
    std::uint32_t fmt;
    std::uint32_t siz;
    std::uint32_t ditherPattern;
    std::uint32_t ditherRandomSeed;
    std::uint32_t usesHDR;
};
// Two pairs and five single words make nine words, 9 x 4 = 36 bytes. A field added or widened here
// alone stops the build.
static_assert(sizeof(FbCommonCB) == 36);

// For buffers that a shader reaches through a typed view and may also write.
constexpr RenderBufferFlags formattedStorage = RenderBufferFlags::FORMATTED | RenderBufferFlags::STORAGE;
constexpr RenderTextureFlags storageFlags = RenderTextureFlags::STORAGE | RenderTextureFlags::UNORDERED_ACCESS;

}  // namespace shader_device
