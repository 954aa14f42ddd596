/*
 * Holds the CPU-side lists of one workload and moves them to GPU buffers in increments. A reset
 * empties the lists and seeds the per-transform ones, and later passes append to them. For an
 * upload, updateUploadRanges takes the current lengths as range ends, uploadDrawData submits each
 * buffer's part between begin and end, and markUploaded moves begin up to end. Lists, upload plans
 * and range slots are matched by position, so a change of order in one needs the same change in
 * the others.
 */
#include "lumbrix/workload.h"

namespace Lumbrix {

using torvid::RenderBufferFlags;
using torvid::RenderFormat;

namespace {

constexpr std::uint32_t noRange = 0xFFFFFFFF;

// The upload range of a draw buffer: buffers 0 to 14 (14 the materials),
// then 16 to 29 one slot lower.
constexpr std::uint32_t rangeIndex(std::uint32_t drawBuffer) {
    // Buffer 14 maps to range 14 and buffer 16 to range 15, so 30 buffers share 29 ranges. The
    // result for buffer 15 is a marker and must not be used as an index.
    return drawBuffer == 15 ? noRange : (drawBuffer < 15 ? drawBuffer : drawBuffer - 1);
}

template <typename T>
void clearAndAppend(std::vector<T>& list, const T& value) {
    list.clear();
    list.push_back(value);
}

}  // namespace

Workload::Workload() {
    framebufferPairs.resize(1);
    reset(0);
}

void Workload::reset(std::uint64_t newId) {
    // The id stays 0 while the contents are cleared and takes newId only as the last step.
    id = 0;
    pairCount = closedPairCount = drawCallCounter = 0;
    refreshRate = 0;
    workloadId = 0;
    vertexTestZIndexCount = 0;
    renderScale = 1.0f;
    // Swapping with an empty vector gives the memory back, whereas clear() on a vector keeps its
    // capacity for the next use.
    std::vector<WorkloadMessage>().swap(messages);
    callGroups.clear();
    s2dCommands.clear();
    pointLights.clear();
    scratchTexturePool.releaseAll();
    rdramSnapshot.clear();
    groupIdMap.clear();
    ignoredTransforms.clear();
    transformIndexByAddress.clear();
    if (framebufferPairs.empty()) framebufferPairs.resize(1);
    // Only the first pair is reset. With pairCount at 0, loops bounded by it do not reach what the
    // other pairs still hold.
    framebufferPairs[0].reset();
    resetDrawData();
    clearUploadRanges();
    clearOutputUse();
    clearInterpolatedOutputUse();
    id = newId;
}

void Workload::resetDrawData() {
    for (auto* list : {&positions, &velocities, &texcoords, &texcoordVelocities, &posTransformed, &posScreen,
                       &rawPositions, &rawTexcoords, &rawColors})
        list->clear();
    colors.clear();
    lightCounts.clear();
    for (auto* list : {&viewProjIndices, &worldIndices, &fogIndices, &lightIndices, &lookAtIndices}) list->clear();
    faceIndices.clear();
    vertexIndexList.clear();
    screenOverrides.clear();
    rdpParams.clear();
    materials.clear();
    renderParams.clear();
    for (auto* list : {&interpViewTransforms, &interpProjTransforms, &interpViewProjTransforms, &prevViewTransforms,
                       &prevProjTransforms, &prevViewProjTransforms, &prevWorldTransforms, &invTWorldTransforms,
                       &interpWorldTransforms})
        list->clear();
    rdpTiles.clear();
    interpRdpTiles.clear();
    interpViewports.clear();
    interpLookAts.clear();
    gpuTiles.clear();
    drawCallTiles.clear();
    fogs.clear();
    lights.clear();
    lookAts.clear();
    loadOperations.clear();

    // Index 0 of every per-transform list is a neutral transform.
    clearAndAppend(viewportClipRatios, std::array<std::int16_t, 4>{1, 1, -1, -1});
    clearAndAppend(viewports, RSPViewport{{1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f}});
    // Entries appended later start at index 1, so a transform index of 0 resolves to the identity
    // matrix.
    for (auto* list : {&viewTransforms, &projTransforms, &viewProjTransforms, &worldTransforms})
        clearAndAppend(*list, identity());
    clearAndAppend(matrixGroups, MatrixGroup());
    for (auto* list : {&worldGroupIndices, &viewProjGroupIndices, &worldSegmentedAddresses, &worldPhysicalAddresses,
                       &worldVertexStarts})
        clearAndAppend(*list, 0u);
    clearAndAppend(viewportOrigins, std::uint16_t{0});
}

void Workload::clearUploadRanges() {
    for (UploadRange& range : uploadRanges) range = UploadRange();
}

void Workload::clearOutputUse() {
    // Only the used mark is cleared; the buffer and its capacity stay for reuse. Slots 4 to 6 are
    // handled separately, so either group can be cleared without the other.
    for (std::uint32_t i = 1; i <= 3; i++) outputBuffers[i].used = 0;
}

void Workload::clearInterpolatedOutputUse() {
    for (std::uint32_t i = 4; i <= 6; i++) outputBuffers[i].used = 0;
}

void Workload::updateUploadRanges() {
    // Lengths count list elements, not bytes. Slot i must hold the list whose buffer rangeIndex
    // maps to i, or a buffer would be uploaded with another list's range.
    const std::size_t lengths[uploadRangeCount] = {
        positions.size(),           velocities.size(),          texcoords.size(),
        texcoordVelocities.size(),  colors.size(),              viewProjIndices.size(),
        worldIndices.size(),        fogIndices.size(),          lightIndices.size(),
        lightCounts.size(),         lookAtIndices.size(),       faceIndices.size(),
        vertexIndexList.size(),     rdpParams.size(),           materials.size(),
        renderParams.size(),        rdpTiles.size(),            gpuTiles.size(),
        viewports.size(),           fogs.size(),                lights.size(),
        lookAts.size(),             worldTransforms.size(),     viewProjTransforms.size(),
        prevWorldTransforms.size(), invTWorldTransforms.size(), rawPositions.size(),
        rawTexcoords.size(),        rawColors.size(),
    };
    for (std::uint32_t i = 0; i < uploadRangeCount; i++) uploadRanges[i].end = lengths[i];
}

// Call this after the upload has been submitted. With 300 positions uploaded and 420 after more
// are appended, the next update gives the range 300 to 420. Calling it before the upload would
// leave empty ranges and skip the new data.
void Workload::markUploaded() {
    for (UploadRange& range : uploadRanges) range.begin = range.end;
}

void Workload::buildUploadRecords() {
    struct BufferPlan {
        std::uint32_t buffer;
        std::uint64_t stride;
        RenderBufferFlags flags;
        std::vector<RenderFormat> views;
    };
    constexpr auto formatted = RenderBufferFlags::FORMATTED;
    const auto formattedStorage = RenderBufferFlags::FORMATTED | RenderBufferFlags::STORAGE;
    const std::vector<RenderFormat> r32f{RenderFormat::R32_FLOAT};
    const std::vector<RenderFormat> r16u{RenderFormat::R16_UINT};
    // The stride is the size in bytes of one list element. Materials, GPU tiles and the transform
    // lists have upload ranges but no row here, so this upload leaves them out.
    const BufferPlan plans[] = {
        {PositionsBuffer, 4, formatted, r32f},
        {VelocitiesBuffer, 4, formatted, r32f},
        {TexcoordsBuffer, 4, formatted, r32f},
        {TexcoordVelocitiesBuffer, 4, formatted, r32f},
        {ColorsBuffer, 1, formattedStorage, {RenderFormat::R8_UINT, RenderFormat::R8_SINT}},
        {ViewProjIndicesBuffer, 2, formattedStorage, r16u},
        {WorldIndicesBuffer, 2, formattedStorage, r16u},
        {FogIndicesBuffer, 2, formattedStorage, r16u},
        {LightIndicesBuffer, 2, formattedStorage, r16u},
        {LightCountsBuffer, 1, formattedStorage, {RenderFormat::R8_UINT}},
        {LookAtIndicesBuffer, 2, formattedStorage, r16u},
        {FaceIndicesBuffer, 4, RenderBufferFlags::INDEX | RenderBufferFlags::STORAGE, {}},
        {VertexIndexListBuffer, 4, formatted, {RenderFormat::R32_UINT}},
        {RDPParamsBuffer, sizeof(RDPParams), RenderBufferFlags::STORAGE, {}},
        {RenderParamsBuffer, sizeof(RenderParams), RenderBufferFlags::STORAGE, {}},
        {RDPTilesBuffer, sizeof(RDPTile), RenderBufferFlags::STORAGE, {}},
        {ViewportsBuffer, sizeof(RSPViewport), RenderBufferFlags::STORAGE, {}},
        {FogsBuffer, sizeof(RSPFog), RenderBufferFlags::STORAGE, {}},
        {LightsBuffer, sizeof(RSPLight), RenderBufferFlags::STORAGE, {}},
        {LookAtsBuffer, sizeof(RSPLookAt), RenderBufferFlags::STORAGE, {}},
        {RawPositionsBuffer, 4, RenderBufferFlags::VERTEX, {}},
        {RawTexcoordsBuffer, 4, RenderBufferFlags::VERTEX, {}},
        {RawColorsBuffer, 4, RenderBufferFlags::VERTEX, {}},
    };
    uploadScratch.clear();
    for (const BufferPlan& plan : plans) {
        BufferUploadRecord record;
        record.stride = plan.stride;
        record.bufferFlags = plan.flags;
        record.viewFormats = plan.views;
        // Refers to the slot in drawBuffers, which lets uploadDrawData recover the buffer number
        // by subtraction.
        record.destination = &drawBuffers[plan.buffer];
        uploadScratch.push_back(record);
    }
}

void Workload::uploadDrawData(RenderQueueWorker* worker, BufferUploader* uploader) {
    // The records are built on the first call and kept; later calls only refresh their data
    // pointers and ranges.
    if (uploadScratch.empty()) {
        buildUploadRecords();
        // Record 11 is the face index buffer, counting the plans from 0. A plan inserted before it
        // would move the flag to the wrong buffer.
        if (worker->device->getCapabilities().raytracing)
            uploadScratch[11].bufferFlags |= RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT;
    }
    // The pointers are fetched on each call because a list that has grown may have moved its
    // storage. Entry i must belong to plan i.
    const void* data[] = {
        positions.data(),       velocities.data(),    texcoords.data(),   texcoordVelocities.data(),
        colors.data(),          viewProjIndices.data(), worldIndices.data(), fogIndices.data(),
        lightIndices.data(),    lightCounts.data(),   lookAtIndices.data(), faceIndices.data(),
        vertexIndexList.data(), rdpParams.data(),     renderParams.data(), rdpTiles.data(),
        viewports.data(),       fogs.data(),          lights.data(),      lookAts.data(),
        rawPositions.data(),    rawTexcoords.data(),  rawColors.data(),
    };
    // Checks the number of entries only; a swapped order would still compile.
    static_assert(sizeof(data) / sizeof(data[0]) == 23);
    for (std::size_t i = 0; i < uploadScratch.size(); i++) {
        BufferUploadRecord& record = uploadScratch[i];
        const auto buffer = static_cast<std::uint32_t>(record.destination - drawBuffers);
        const UploadRange& range = uploadRanges[rangeIndex(buffer)];
        record.data = data[i];
        record.begin = range.begin;
        record.end = range.end;
    }
    uploader->submit(worker, uploadScratch);
}

void Workload::reserveOutputBuffers(RenderQueueWorker* worker) {
    const std::uint64_t vertices = worldIndices.size();
    const bool rayTracing = worker->device->getCapabilities().raytracing;
    const auto always = RenderBufferFlags::STORAGE | RenderBufferFlags::UNORDERED_ACCESS;
    struct Need {
        std::uint64_t bytes;
        RenderBufferFlags flags;
    };
    // Row 0 is a placeholder that lines the rows up with outputBuffers, which is used from slot 1.
    // The vertex count comes from worldIndices, which holds one entry per vertex.
    const Need needs[outputBufferCount + 1] = {
        {0, always},
        {vertices * 16, always | RenderBufferFlags::VERTEX},
        {vertices * 8, always | RenderBufferFlags::VERTEX},
        {vertices * 16, always | RenderBufferFlags::VERTEX},
        {vertices * 16, rayTracing ? always | RenderBufferFlags::ACCELERATION_STRUCTURE_INPUT : always},
        {vertices * 16, always},
        {vertices * 16, always},
        {std::uint64_t{vertexTestZIndexCount} * 4, always | RenderBufferFlags::INDEX},
    };
    for (std::uint32_t i = 1; i <= outputBufferCount; i++) {
        OutputBuffer& output = outputBuffers[i];
        // Buffers only grow, and a need of 0 bytes creates nothing.
        if (output.capacity >= needs[i].bytes) continue;
        torvid::RenderBufferDesc desc;
        // Adds half as much again and rounds up to a multiple of 256, so that slow growth does not
        // reallocate each time: 16000 bytes become 24000, then 24064.
        desc.size = (needs[i].bytes * 3 / 2 + 255) / 256 * 256;
        desc.heapType = torvid::RenderHeapType::DEFAULT;
        desc.flags = needs[i].flags;
        auto replacement = worker->device->createBuffer(desc);
        output.buffer = std::move(replacement);
        output.capacity = desc.size;
        // Nothing is copied from the old buffer, so no part of the new one counts as used.
        output.used = 0;
    }
}

}  // namespace Lumbrix
