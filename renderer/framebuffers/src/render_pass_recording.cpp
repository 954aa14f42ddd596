// Recording one prepared pass: the targets' layouts, the framebuffer, then
// instance by instance the bindings, scissors, pipelines, push constants
// and draws, the clears and the vertex depth tests. The last vertex
// buffers, scissor and pipeline are kept so that only changes are
// recorded; the depth target turns read-only only for the draws that read it.
#include "lumbrix/descriptor_sets.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/shader_library.h"

namespace Lumbrix {

namespace {

using torvid::RenderBarrierStages;
using torvid::RenderTextureLayout;

// Inverted rectangles count as empty too, such as x0 100 with x1 80 after clamping to a viewport
// that lies elsewhere.
bool isEmpty(const ScissorRect& s) { return s.x0 >= s.x1 || s.y0 >= s.y1; }

torvid::RenderRect toRect(const ScissorRect& s) { return {s.x0, s.y0, s.x1, s.y1}; }

}  // namespace

// The colour target may be null, but the depth target is always used and must exist.
void FramebufferRenderer::recordRenderPass(RenderQueueWorker* worker, std::uint32_t passIndex) {
    Pass& pass = passes[passIndex];
    RenderFramebufferEntry& targets = *pass.targets;
    torvid::RenderCommandList* list = worker->commandList.get();
    torvid::RenderTextureBarrier barriers[2];
    std::uint32_t count = 0;
    if (targets.colorTarget != nullptr)
        barriers[count++] = {targets.colorTarget->texture.get(), RenderTextureLayout::COLOR_WRITE};
    barriers[count++] = {targets.depthTarget->texture.get(), RenderTextureLayout::DEPTH_WRITE};
    list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, barriers, count);
    // Mirrors the depth layout and the framebuffer currently set. It is passed by reference
    // through the calls below, so it must change only together with those two, in setDepthRead.
    bool depthRead = false;
    list->setFramebuffer(targets.framebuffer.get());
    for (const ListEntry& entry : pass.listEntries) {
        // The previous list may have left depth read-only, so each list starts writable again. For
        // the first entry this records nothing.
        setDepthRead(worker, targets, false, depthRead);
        recordInstances(worker, pass, targets, pass.instanceLists[entry.listIndex], depthRead);
    }
}

// Returns true only if a switch was recorded. The depth descriptor set is not touched here, so a
// caller that goes on drawing must then bind the matching one at slot 3.
bool FramebufferRenderer::setDepthRead(RenderQueueWorker* worker, RenderFramebufferEntry& targets, bool wanted,
                                       bool& depthRead) {
    if (wanted == depthRead) return false;
    torvid::RenderCommandList* list = worker->commandList.get();
    const torvid::RenderTextureBarrier barrier{targets.depthTarget->texture.get(),
                                               wanted ? RenderTextureLayout::DEPTH_READ : RenderTextureLayout::DEPTH_WRITE};
    // The layout changes before the framebuffer that expects it is set.
    list->barriers(RenderBarrierStages::GRAPHICS, nullptr, 0, &barrier, 1);
    list->setFramebuffer(wanted ? targets.readOnlyDepthFramebuffer.get() : targets.framebuffer.get());
    depthRead = wanted;
    return true;
}

// The trackers for buffers, scissor and pipeline are local, so every list binds its state afresh
// and does not depend on what the list before it left behind.
void FramebufferRenderer::recordInstances(RenderQueueWorker* worker, Pass& pass, RenderFramebufferEntry& targets,
                                          const std::vector<std::uint32_t>& list, bool& depthRead) {
    torvid::RenderCommandList* cl = worker->commandList.get();
    const bool hasColor = targets.colorTarget != nullptr;
    // Reads depthRead at the time of the call, so a rebind after a vertex depth test picks the
    // read-only set.
    const auto depthSet = [&]() {
        return depthRead ? pass.depthReadSet->set.get() : pass.depthWriteSet->set.get();
    };
    // Runs at the start of the list and again after each compute dispatch.
    const auto bindRasterState = [&]() {
        if (!hasColor) return;
        cl->setGraphicsPipelineLayout(rasterPipelineLayout);
        cl->setGraphicsDescriptorSet(rasterDescriptorSet->set.get(), 0);
        cl->setGraphicsDescriptorSet(textureArraySet != nullptr ? textureArraySet->set.get() : nullptr, 1);
        cl->setGraphicsDescriptorSet(tmemArraySet != nullptr ? tmemArraySet->set.get() : nullptr, 2);
        cl->setGraphicsDescriptorSet(depthSet(), 3);
        cl->setViewports(&pass.viewport, 1);
    };
    bindRasterState();
    std::uint32_t lastType = 0;
    std::uint8_t lastTestZBit = 0;
    ScissorRect lastScissor;
    const torvid::RenderPipeline* currentPipeline = nullptr;

    for (std::uint32_t n : list) {
        const Instance& inst = instances[n];
        switch (inst.type) {
        case Indexed:
        case Triangles:
        case Rectangles: {
            const std::uint8_t testZBit = inst.flags & TestZIndices;
            if (inst.type == Indexed) {
                // Two indexed draws that differ only in the TestZIndices bit need different index
                // buffers, so the bit is tracked beside the type.
                if (lastType != Indexed || testZBit != lastTestZBit) {
                    cl->setVertexBuffers(0, indexedVertexViews, 3, inputSlots);
                    cl->setIndexBuffer(testZBit != 0 ? &testZIndexView : &faceIndexView);
                    lastTestZBit = testZBit;
                    lastType = Indexed;
                }
            } else if (lastType != inst.type) {
                // Triangles and Rectangles share these views, but lastType tells them apart, so
                // going from one to the other records the binding again.
                cl->setVertexBuffers(0, triangleVertexViews, 3, inputSlots);
                cl->setIndexBuffer(nullptr);
                lastType = inst.type;
            }
            // Leaves the switch, not the loop. The buffers bound above stay tracked correctly, and
            // the depth state is left alone for a draw that would cover nothing.
            if (isEmpty(inst.scissor)) break;
            const std::uint32_t omL = inst.description.omL;
            // Bits 10 and 11 both set ask for read-only depth, and this wins over bit 5: 0xC20 has
            // all three and still reads. With neither condition met, depth stays in the state the
            // earlier instances left.
            if (((omL >> 10) & 3u) == 3u) {
                if (setDepthRead(worker, targets, true, depthRead))
                    cl->setGraphicsDescriptorSet(pass.depthReadSet->set.get(), 3);
            } else if ((omL & 0x20u) != 0) {
                if (setDepthRead(worker, targets, false, depthRead))
                    cl->setGraphicsDescriptorSet(pass.depthWriteSet->set.get(), 3);
            }
            if (!(inst.scissor == lastScissor)) {
                const torvid::RenderRect rect = toRect(inst.scissor);
                cl->setScissors(&rect, 1);
                lastScissor = inst.scissor;
            }
            if (inst.pipeline != currentPipeline) {
                cl->setPipeline(inst.pipeline);
                currentPipeline = inst.pipeline;
            }
            raster::RasterParams params;
            // This is the index into instances, not the position in the list, so it changes with
            // every draw and the constants are pushed each time.
            params.renderIndex = n;
            params.screenScale[0] = inst.screenScale[0];
            params.screenScale[1] = inst.screenScale[1];
            params.screenOffset[0] = inst.screenOffset[0];
            params.screenOffset[1] = inst.screenOffset[1];
            cl->setGraphicsPushConstants(0, &params, 0, sizeof(params));
            // Shared by the main draw and the noise passes, so they cover exactly the same
            // geometry. inst.first is a start index for Indexed and a start vertex otherwise.
            const auto draw = [&]() {
                if (inst.type == Indexed)
                    cl->drawIndexedInstanced(3 * inst.triangles, 1, inst.first, 0, 0);
                else
                    cl->drawInstanced(3 * inst.triangles, 1, inst.first, 0);
            };
            draw();
            // Noise goes over the finished draw, in one pass with pipeline 2 or in two with
            // pipelines 0 and then 1. Scissor, push constants and descriptor sets carry over from
            // the main draw.
            if ((inst.flags & PostBlendNoise) != 0) {
                if ((inst.flags & NoiseSinglePass) != 0) {
                    cl->setPipeline(postBlendNoisePipelines[2]);
                    draw();
                } else {
                    cl->setPipeline(postBlendNoisePipelines[0]);
                    draw();
                    cl->setPipeline(postBlendNoisePipelines[1]);
                    draw();
                }
                // A noise pipeline is bound now. Without this reset, a following instance with the
                // same inst.pipeline would skip setPipeline and draw with the noise pipeline.
                currentPipeline = nullptr;
            }
            break;
        }
        case Fill: {
            const RenderTarget* target = hasColor ? targets.colorTarget : targets.depthTarget;
            // A rectangle matching the whole target, such as 0, 0, 320, 240 on a 320 by 240
            // target, is passed as no rectangles at all, which clears everything.
            const bool whole = inst.clearRect.x0 == 0 && inst.clearRect.y0 == 0 &&
                               inst.clearRect.x1 == std::int32_t(target->width) &&
                               inst.clearRect.y1 == std::int32_t(target->height);
            const torvid::RenderRect rect = toRect(inst.clearRect);
            const torvid::RenderRect* rects = whole ? nullptr : &rect;
            const std::uint32_t rectCount = whole ? 0 : 1;
            if (hasColor) {
                const torvid::RenderColor color{inst.clearValue[0], inst.clearValue[1], inst.clearValue[2],
                                                inst.clearValue[3]};
                cl->clearColor(0, color, rects, rectCount);
            } else {
                // Only the first component of clearValue counts for depth.
                cl->clearDepth(true, false, inst.clearValue[0], 0, rects, rectCount);
            }
            break;
        }
        // Writes the index buffer that later Indexed instances with TestZIndices draw from, so it
        // has to come before them in the list. The shader samples depth, which therefore has to be
        // read-only first.
        case VertexTestZ: {
            if (setDepthRead(worker, targets, true, depthRead))
                cl->setGraphicsDescriptorSet(pass.depthReadSet->set.get(), 3);
            const torvid::RenderBufferBarrier write{testZIndexBuffer, torvid::RenderBufferAccess::WRITE};
            cl->barriers(RenderBarrierStages::COMPUTE, &write, 1, nullptr, 0);
            // Without a colour target the depth target tells whether the
            // multisampled variant reads it.
            const RenderTarget* sampled = hasColor ? targets.colorTarget : targets.depthTarget;
            const bool ms = sampled->isMultisampled();
            cl->setPipeline(ms ? shaderLibrary->rspVertexTestZMS.get() : shaderLibrary->rspVertexTestZ.get());
            cl->setComputePipelineLayout(ms ? shaderLibrary->rspVertexTestZMSLayout.get()
                                            : shaderLibrary->rspVertexTestZLayout.get());
            cl->setComputePushConstants(0, &inst.vertexTestZ, 0, sizeof(inst.vertexTestZ));
            cl->setComputeDescriptorSet(vertexTestZSet != nullptr ? vertexTestZSet->set.get() : nullptr, 0);
            cl->setComputeDescriptorSet(pass.depthReadSet->set.get(), 1);
            cl->dispatch(1, 1, 1);
            // Makes the indices written by the dispatch visible to the graphics stages before a
            // draw fetches them.
            const torvid::RenderBufferBarrier read{testZIndexBuffer, torvid::RenderBufferAccess::READ};
            cl->barriers(RenderBarrierStages::GRAPHICS, &read, 1, nullptr, 0);
            // Depth is still read-only here, so this binds the read set; a later draw with bit 5
            // of omL set switches back to writing.
            bindRasterState();
            // Forgets the tracked state, so the next draw records its buffers and pipeline again
            // after the compute work.
            lastType = 0;
            lastTestZBit = 0;
            lastScissor = {};
            currentPipeline = nullptr;
            break;
        }
        default:
            break;
        }
    }
    // Both targets are marked whatever was recorded, even if the list was empty or depth was only
    // read.
    if (hasColor) targets.colorTarget->markModified();
    targets.depthTarget->markModified();
}

}  // namespace Lumbrix
