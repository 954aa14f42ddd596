// A command list that records nothing on a GPU: it keeps the buffer barriers
// and buffer copies it is given, for renderer tests that check what was
// recorded. Every other command is accepted and dropped.
#pragma once

#include <cstdint>
#include <vector>

#include "torvid/render_objects.h"

namespace testbench {

// Keeps buffer barriers and buffer region copies by value in two public vectors that a test reads
// directly after running the code that records into the list. Calls to begin and end are only
// counted, and the remaining overrides have empty bodies. Nothing here clears the vectors or
// counters, so a list that is begun several times accumulates the calls of all its recordings. The
// two vectors are separate, so the order of a barrier relative to a copy is not kept.
class RecordingCommandList : public torvid::RenderCommandList {
public:
    // One entry stands for one barriers() call, so a test can tell two barriers issued together
    // from two issued in separate calls. The vector owns its elements, so the caller's array may
    // go away after the call.
    struct Barriers {
        torvid::RenderBarrierStages stages;
        std::vector<torvid::RenderBufferBarrier> buffers;
    };
    // The destination comes first, matching the positional initialisation in copyBufferRegion.
    // Both references have the same type, so reordering these fields would swap them without a
    // compile error.
    struct Copy {
        torvid::RenderBufferReference destination;
        torvid::RenderBufferReference source;
        std::uint64_t size;
    };

    std::vector<Barriers> barrierCalls;
    std::vector<Copy> copies;
    // Counted apart from ends, so a test can check that the two match; commands are recorded
    // whether or not a begin came first.
    int begins = 0;
    int ends = 0;

    void begin() override { begins++; }
    void end() override { ends++; }
    void barriers(torvid::RenderBarrierStages stages, const torvid::RenderBufferBarrier* bufferBarriers,
                  std::uint32_t bufferBarriersCount, const torvid::RenderTextureBarrier*, std::uint32_t) override {
        // The inner braces build the vector from a pointer range: a count of 2 copies elements 0
        // and 1. A call with only texture barriers still adds an entry, with its stages and an
        // empty buffers vector, so barrierCalls.size() counts calls, not barriers.
        barrierCalls.push_back({stages, {bufferBarriers, bufferBarriers + bufferBarriersCount}});
    }
    void copyBufferRegion(torvid::RenderBufferReference dstBuffer, torvid::RenderBufferReference srcBuffer,
                          std::uint64_t size) override {
        // Adds one entry per call, even for a size of 0 or a repeated region. No bytes move, so
        // the destination's contents stay as they were.
        copies.push_back({dstBuffer, srcBuffer, size});
    }

    void dispatch(std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void traceRays(std::uint32_t, std::uint32_t, std::uint32_t, torvid::RenderBufferReference,
                   const torvid::RenderShaderBindingGroupsInfo&) override {}
    void drawInstanced(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override {}
    void drawIndexedInstanced(std::uint32_t, std::uint32_t, std::uint32_t, std::int32_t, std::uint32_t) override {}
    void setPipeline(const torvid::RenderPipeline*) override {}
    void setComputePipelineLayout(const torvid::RenderPipelineLayout*) override {}
    // The pointer to the constants is never read, so their values cannot be checked through this
    // list.
    void setComputePushConstants(std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void setComputeDescriptorSet(torvid::RenderDescriptorSet*, std::uint32_t) override {}
    void setGraphicsPipelineLayout(const torvid::RenderPipelineLayout*) override {}
    void setGraphicsPushConstants(std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void setGraphicsDescriptorSet(torvid::RenderDescriptorSet*, std::uint32_t) override {}
    void setGraphicsRootDescriptor(torvid::RenderBufferReference, std::uint32_t) override {}
    void setRaytracingPipelineLayout(const torvid::RenderPipelineLayout*) override {}
    void setRaytracingPushConstants(std::uint32_t, const void*, std::uint32_t, std::uint32_t) override {}
    void setRaytracingDescriptorSet(torvid::RenderDescriptorSet*, std::uint32_t) override {}
    void setIndexBuffer(const torvid::RenderIndexBufferView*) override {}
    void setVertexBuffers(std::uint32_t, const torvid::RenderVertexBufferView*, std::uint32_t,
                          const torvid::RenderInputSlot*) override {}
    void setViewports(const torvid::RenderViewport*, std::uint32_t) override {}
    void setScissors(const torvid::RenderRect*, std::uint32_t) override {}
    void setFramebuffer(const torvid::RenderFramebuffer*) override {}
    void setDepthBias(float, float, float) override {}
    void clearColor(std::uint32_t, torvid::RenderColor, const torvid::RenderRect*, std::uint32_t) override {}
    void clearDepth(bool, bool, float, std::uint32_t, const torvid::RenderRect*, std::uint32_t) override {}
    void copyTextureRegion(const torvid::RenderTextureCopyLocation&, const torvid::RenderTextureCopyLocation&,
                           std::uint32_t, std::uint32_t, std::uint32_t, const torvid::RenderBox*) override {}
    // A whole-buffer copy leaves copies untouched; only copyBufferRegion adds to it.
    void copyBuffer(const torvid::RenderBuffer*, const torvid::RenderBuffer*) override {}
    void copyTexture(const torvid::RenderTexture*, const torvid::RenderTexture*) override {}
    void resolveTexture(const torvid::RenderTexture*, const torvid::RenderTexture*) override {}
    void resolveTextureRegion(const torvid::RenderTexture*, std::uint32_t, std::uint32_t, const torvid::RenderTexture*,
                              const torvid::RenderRect*, torvid::RenderResolveMode) override {}
    void buildBottomLevelAS(const torvid::RenderAccelerationStructure*, torvid::RenderBufferReference,
                            const torvid::RenderBottomLevelASBuildInfo&) override {}
    void buildTopLevelAS(const torvid::RenderAccelerationStructure*, torvid::RenderBufferReference,
                         torvid::RenderBufferReference, const torvid::RenderTopLevelASBuildInfo&) override {}
    void discardTexture(const torvid::RenderTexture*) override {}
    void resetQueryPool(const torvid::RenderQueryPool*, std::uint32_t, std::uint32_t) override {}
    // No timestamp reaches the pool.
    void writeTimestamp(const torvid::RenderQueryPool*, std::uint32_t) override {}
};

}  // namespace testbench
