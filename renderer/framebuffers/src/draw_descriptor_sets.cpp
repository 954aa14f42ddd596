/*
 * Sets up and records the compute work that turns a workload's vertices into output buffers:
 * screen positions, texture coordinates and colours, then hand-set position patches, and
 * separately world positions, normals and velocities. Each bind() works out which vertices are
 * still to be processed, advances the byte cursors kept in the output buffers and points the
 * descriptor sets at the current buffers. The matching record() dispatches with the counts that
 * bind() stored, so bind() has to come first. Barriers on both sides of a dispatch open the
 * outputs for writing and then for their next reader.
 */
#include "lumbrix/draw_descriptor_sets.h"

#include <algorithm>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

namespace {

using torvid::RenderBarrierStages;
using torvid::RenderBufferAccess;
using torvid::RenderBufferBarrier;

// A formatted binding: the buffer through one of its typed views (none when
// it has fewer).
void bindFormatted(torvid::RenderDescriptorSet* set, std::uint32_t index, const DrawBufferPair& pair,
                   std::size_t view = 0) {
    const torvid::RenderBufferFormattedView* formatted = view < pair.views.size() ? pair.views[view].get() : nullptr;
    set->setBuffer(index, pair.buffer.get(), 0, nullptr, formatted);
}

// The stride is the byte size of one record. For the outputs it has to agree with the bytes per
// vertex that the bind() methods add to the cursors, or the shader's records and the cursors would
// drift apart.
void bindStructured(torvid::RenderDescriptorSet* set, std::uint32_t index, const torvid::RenderBuffer* buffer,
                    std::uint32_t stride, std::uint64_t size = 0) {
    const torvid::RenderBufferStructuredView view{stride, 0};
    set->setBuffer(index, buffer, size, &view, nullptr);
}

// The vertices of the draw data not covered by an earlier bind: the
// cursor of `output` counts them in 16-byte records.
RSPProcessCB newVertices(const Workload& drawData, const OutputBuffer& output, float prev, float cur) {
    RSPProcessCB cb;
    const auto total = static_cast<std::uint32_t>(drawData.worldIndices.size());
    cb.vertexStart = static_cast<std::uint32_t>(output.used / 16);
    // With 1600 bytes used, the start is vertex 100; 250 world indices then leave 150 vertices to
    // process. When the cursor has already reached the total, the count is 0 rather than a wrapped
    // unsigned difference.
    cb.vertexCount = total > cb.vertexStart ? total - cb.vertexStart : 0;
    cb.prevFrameWeight = prev;
    cb.curFrameWeight = cur;
    return cb;
}

// Moves the listed outputs to one access with a single barrier call. The local array has three
// slots, so `which` may name at most three buffers.
void outputBarrier(RenderQueueWorker* worker, RenderBarrierStages stages, RenderBufferAccess access,
                   OutputBuffer* outputs, std::initializer_list<std::uint32_t> which) {
    RenderBufferBarrier list[3];
    std::uint32_t n = 0;
    for (std::uint32_t i : which) list[n++] = {outputs[i].buffer.get(), access};
    worker->commandList->barriers(stages, list, n, nullptr, 0);
}

void dispatchCompute(RenderQueueWorker* worker, const torvid::RenderPipeline* pipeline,
                     const torvid::RenderPipelineLayout* layout, const void* constants, std::uint32_t constantSize,
                     torvid::RenderDescriptorSet* set, std::uint32_t count) {
    torvid::RenderCommandList* list = worker->commandList.get();
    list->setPipeline(pipeline);
    list->setComputePipelineLayout(layout);
    list->setComputePushConstants(0, constants, 0, constantSize);
    list->setComputeDescriptorSet(set, 0);
    // Rounds up to whole groups of 64, so a partly filled last group still runs: 64 items take 1
    // group, 65 take 2 and 150 take 3. The exact count reaches the shader through the push
    // constants.
    list->dispatch((count + 63) / 64, 1, 1);
}

}  // namespace

DrawDescriptorSets::DrawDescriptorSets(torvid::RenderDevice* device)
    : processSet(std::make_unique<RSPProcessDescriptorSet>(device)),
      modifySet(std::make_unique<RSPModifyDescriptorSet>(device)) {}

DrawDescriptorSets::~DrawDescriptorSets() = default;

// Prepares one batch. Because the cursors advance here and not in record(), a second call with
// unchanged draw data finds no new vertices, and the next record() would skip the vertex dispatch.
void DrawDescriptorSets::bind(const Workload& drawData, DrawBufferPair* drawBuffers, OutputBuffer* outputs,
                              float prevFrameWeight, float curFrameWeight) {
    using W = Workload;
    namespace ob = output_buffer;
    // Must run before the cursors move, since the start is read from the screen-position cursor.
    // That one start serves all three outputs, so their cursors have to advance by the same number
    // of vertices: 150 vertices add 2400, 1200 and 2400 bytes.
    process = newVertices(drawData, outputs[ob::ScreenPositions], prevFrameWeight, curFrameWeight);
    outputs[ob::ScreenPositions].used += std::uint64_t{process.vertexCount} * 16;
    outputs[ob::Texcoords].used += std::uint64_t{process.vertexCount} * 8;
    outputs[ob::Colors].used += std::uint64_t{process.vertexCount} * 16;

    RSPProcessDescriptorSet& s = *processSet;
    torvid::RenderDescriptorSet* set = s.set.get();
    if (set != nullptr) {
        bindFormatted(set, s.srcPos, drawBuffers[W::PositionsBuffer]);
        bindFormatted(set, s.srcVel, drawBuffers[W::VelocitiesBuffer]);
        bindFormatted(set, s.srcTc, drawBuffers[W::TexcoordsBuffer]);
        bindFormatted(set, s.srcTcVel, drawBuffers[W::TexcoordVelocitiesBuffer]);
        // The colours buffer is bound twice, through view 0 as colours and through view 1 as
        // normals, so both inputs read the same memory in different formats.
        bindFormatted(set, s.srcCol, drawBuffers[W::ColorsBuffer], 0);
        bindFormatted(set, s.srcNorm, drawBuffers[W::ColorsBuffer], 1);
        bindFormatted(set, s.srcViewProjIndices, drawBuffers[W::ViewProjIndicesBuffer]);
        bindFormatted(set, s.srcWorldIndices, drawBuffers[W::WorldIndicesBuffer]);
        bindFormatted(set, s.srcFogIndices, drawBuffers[W::FogIndicesBuffer]);
        bindFormatted(set, s.srcLightIndices, drawBuffers[W::LightIndicesBuffer]);
        bindFormatted(set, s.srcLightCounts, drawBuffers[W::LightCountsBuffer]);
        bindFormatted(set, s.srcLookAtIndices, drawBuffers[W::LookAtIndicesBuffer]);
        bindStructured(set, s.rspViewportVector, drawBuffers[W::ViewportsBuffer].buffer.get(), 24);
        bindStructured(set, s.rspFogVector, drawBuffers[W::FogsBuffer].buffer.get(), 8);
        bindStructured(set, s.rspLightVector, drawBuffers[W::LightsBuffer].buffer.get(), 48);
        bindStructured(set, s.rspLookAtVector, drawBuffers[W::LookAtsBuffer].buffer.get(), 24);
        bindStructured(set, s.viewProjTransforms, drawBuffers[W::ViewProjTransformsBuffer].buffer.get(), 64);
        bindStructured(set, s.worldTransforms, drawBuffers[W::WorldTransformsBuffer].buffer.get(), 64);
        bindStructured(set, s.dstPos, outputs[ob::ScreenPositions].buffer.get(), 16);
        bindStructured(set, s.dstTc, outputs[ob::Texcoords].buffer.get(), 8);
        bindStructured(set, s.dstCol, outputs[ob::Colors].buffer.get(), 16);
    }

    // Hand-set screen positions are patched only when their list reached
    // the GPU: an unfilled buffer holds nothing to patch with.
    const DrawBufferPair& modifyList = drawBuffers[modifyPositionsDrawBuffer];
    // A count of 0 makes record() skip the patch dispatch. Otherwise the count covers the whole
    // override list, not just the entries added since the last bind.
    modify.modifyCount =
        modifyList.buffer != nullptr ? static_cast<std::uint32_t>(drawData.screenOverrides.size()) : 0;
    if (modifySet->set != nullptr) {
        bindFormatted(modifySet->set.get(), modifySet->srcModifyPos, modifyList);
        bindStructured(modifySet->set.get(), modifySet->screenPos, outputs[ob::ScreenPositions].buffer.get(), 16);
    }
}

// Runs the vertex pass before the patch pass, because both write screen positions and the hand-set
// values must be the ones that remain. The passes are skipped independently, so patches still
// apply when there are no new vertices.
void DrawDescriptorSets::record(RenderQueueWorker* worker, const ShaderLibrary* library, OutputBuffer* outputs) {
    namespace ob = output_buffer;
    if (process.vertexCount != 0) {
        outputBarrier(worker, RenderBarrierStages::COMPUTE, RenderBufferAccess::WRITE, outputs,
                      {ob::ScreenPositions, ob::Texcoords, ob::Colors});
        dispatchCompute(worker, library->rspProcess.get(), library->rspProcessLayout.get(), &process,
                        sizeof(process), processSet->set.get(), process.vertexCount);
        outputBarrier(worker, RenderBarrierStages::GRAPHICS, RenderBufferAccess::READ, outputs,
                      {ob::ScreenPositions, ob::Texcoords, ob::Colors});
    }
    if (modify.modifyCount != 0) {
        // The vertex pass left the positions readable by the graphics stages, so they go back to
        // compute writing here. This also orders the patches after the first dispatch's writes;
        // texture coordinates and colours are not touched again.
        outputBarrier(worker, RenderBarrierStages::COMPUTE, RenderBufferAccess::WRITE, outputs, {ob::ScreenPositions});
        dispatchCompute(worker, library->rspModify.get(), library->rspModifyLayout.get(), &modify, sizeof(modify),
                        modifySet->set.get(), modify.modifyCount);
        outputBarrier(worker, RenderBarrierStages::GRAPHICS, RenderBufferAccess::READ, outputs, {ob::ScreenPositions});
    }
}

DrawWorldDescriptorSet::DrawWorldDescriptorSet(torvid::RenderDevice* device)
    : worldSet(std::make_unique<RSPWorldDescriptorSet>(device)) {}

DrawWorldDescriptorSet::~DrawWorldDescriptorSet() = default;

// Works like the draw bind() but takes its start from the world-position cursor, so its progress
// is independent of the screen outputs. The three world outputs all use 16-byte records and
// advance together.
void DrawWorldDescriptorSet::bind(const Workload& drawData, DrawBufferPair* drawBuffers, OutputBuffer* outputs,
                                  float prevFrameWeight, float curFrameWeight) {
    using W = Workload;
    namespace ob = output_buffer;
    world = newVertices(drawData, outputs[ob::WorldPositions], prevFrameWeight, curFrameWeight);
    for (std::uint32_t i : {ob::WorldPositions, ob::WorldNormals, ob::WorldVelocities})
        outputs[i].used += std::uint64_t{world.vertexCount} * 16;
    RSPWorldDescriptorSet& s = *worldSet;
    torvid::RenderDescriptorSet* set = s.set.get();
    // The counts and cursors are already updated at this point; only the buffer bindings are
    // skipped without a set.
    if (set == nullptr) return;
    bindFormatted(set, s.srcPos, drawBuffers[W::PositionsBuffer]);
    bindFormatted(set, s.srcVel, drawBuffers[W::VelocitiesBuffer]);
    bindFormatted(set, s.srcNorm, drawBuffers[W::ColorsBuffer], 1);
    bindFormatted(set, s.srcIndices, drawBuffers[W::WorldIndicesBuffer]);
    bindStructured(set, s.worldMats, drawBuffers[W::WorldTransformsBuffer].buffer.get(), 64);
    bindStructured(set, s.invTWorldMats, drawBuffers[W::InvTWorldTransformsBuffer].buffer.get(), 64);
    // The previous world matrices are bound beside the current ones, along with the two frame
    // weights in the push constants.
    bindStructured(set, s.prevWorldMats, drawBuffers[W::PrevWorldTransformsBuffer].buffer.get(), 64);
    bindStructured(set, s.dstPos, outputs[ob::WorldPositions].buffer.get(), 16);
    bindStructured(set, s.dstNorm, outputs[ob::WorldNormals].buffer.get(), 16);
    bindStructured(set, s.dstVel, outputs[ob::WorldVelocities].buffer.get(), 16);
}

void DrawWorldDescriptorSet::record(RenderQueueWorker* worker, const ShaderLibrary* library, OutputBuffer* outputs) {
    namespace ob = output_buffer;
    if (world.vertexCount == 0) return;
    outputBarrier(worker, RenderBarrierStages::COMPUTE, RenderBufferAccess::WRITE, outputs,
                  {ob::WorldPositions, ob::WorldNormals, ob::WorldVelocities});
    dispatchCompute(worker, library->rspWorld.get(), library->rspWorldLayout.get(), &world, sizeof(world),
                    worldSet->set.get(), world.vertexCount);
    // Unlike the screen outputs, these are made readable for the compute stage, so a
    // graphics-stage reader would need a barrier of its own.
    outputBarrier(worker, RenderBarrierStages::COMPUTE, RenderBufferAccess::READ, outputs,
                  {ob::WorldPositions, ob::WorldNormals, ob::WorldVelocities});
}

}  // namespace Lumbrix
