/*
 * Prepares the GPU inputs that framebuffer passes draw with: frame constants, render indices, the
 * two texture arrays and small dummy textures for bindings that have nothing real behind them. A
 * batch starts in begin, then updateTextureTable copies the cache's table, resolveTileTextures
 * turns tile sources into slots and scales, upload fills the buffers and writes the descriptor
 * sets, and recordSetup puts the needed barriers and copies in the worker's command list. The
 * table has to be copied before tiles are resolved, because slots come from its free list and
 * count. Upload has to follow, since it binds the slots that were handed out.
 */
#include "lumbrix/framebuffer_renderer.h"

#include <cstring>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/draw_call.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/render_target.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/workload.h"

namespace Lumbrix {

using torvid::RenderTextureLayout;

FramebufferRenderer::Pass::Pass() = default;
FramebufferRenderer::Pass::~Pass() = default;
FramebufferRenderer::Pass::Pass(Pass&&) noexcept = default;
FramebufferRenderer::Pass& FramebufferRenderer::Pass::operator=(Pass&&) noexcept = default;

FramebufferRenderer::FramebufferRenderer(RenderQueueWorker* worker, const ShaderLibrary* library)
    : shaderLibrary(library) {
    // begin leaves this value alone and nextFrame adds one, so it keeps counting across batches
    // for as long as the renderer lives.
    frameParams.frameCount = 0;
    frameParams.viewUbershaders = 0;
    frameParams.ditherNoiseStrength = 1.0f;
    torvid::RenderDevice* device = worker->device;
    bufferUploader = std::make_unique<BufferUploader>(device);
    rasterDescriptorSet =
        std::make_unique<FramebufferRendererDescriptorSet>(library, device->getCapabilities().raytracing, device);
    // The limit comes from the same function that gives the array length in
    // updateRasterDescriptorSets, so the room and the sets are sized from one device value.
    textureArrayRoom = TextureArrayRoom(TextureArrayDescriptorSet::textureCountFor(device->getCapabilities()));
    // Three separate per-vertex streams with strides of 16, 8 and 16 bytes. The strides must match
    // the element sizes of the vertex buffers bound to these slots.
    inputSlots[0] = {0, 16, torvid::RenderInputSlotClassification::PER_VERTEX_DATA};
    inputSlots[1] = {1, 8, torvid::RenderInputSlotClassification::PER_VERTEX_DATA};
    inputSlots[2] = {2, 16, torvid::RenderInputSlotClassification::PER_VERTEX_DATA};
}

FramebufferRenderer::~FramebufferRenderer() = default;

namespace {

// A 4x4 stand-in for a pass without a readable colour or depth texture.
void makeDummy(torvid::RenderDevice* device, torvid::RenderFormat format, torvid::RenderTextureFlags flags,
               const torvid::RenderMultisampling& multisampling, const char* name,
               std::unique_ptr<torvid::RenderTexture>& texture, std::unique_ptr<torvid::RenderTextureView>& view) {
    torvid::RenderTextureDesc desc;
    desc.dimension = torvid::RenderTextureDimension::TEXTURE_2D;
    desc.width = 4;
    desc.height = 4;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.multisampling = multisampling;
    desc.format = format;
    desc.flags = flags;
    texture = device->createTexture(desc);
    // On failure the view is left as it was, and the null texture makes begin try again on its
    // next call.
    if (texture == nullptr) return;
    texture->setName(name);
    torvid::RenderTextureViewDesc viewDesc;
    viewDesc.format = format;
    viewDesc.dimension = torvid::RenderTextureViewDimension::TEXTURE_2D;
    view = texture->createTextureView(viewDesc);
}

// Zeroes into both slot dummies, which end in the shader-read layout.
void recordSlotDummyUploads(torvid::RenderCommandList* list, torvid::RenderTexture* picture,
                            torvid::RenderTexture* tmem, const torvid::RenderBuffer* staging) {
    const torvid::RenderTextureBarrier toCopy[2] = {{picture, RenderTextureLayout::COPY_DEST},
                                                    {tmem, RenderTextureLayout::COPY_DEST}};
    list->barriers(torvid::RenderBarrierStages::COPY, nullptr, 0, toCopy, 2);
    torvid::RenderTextureCopyLocation destination;
    destination.type = torvid::RenderTextureCopyType::SUBRESOURCE;
    torvid::RenderTextureCopyLocation source;
    source.buffer = staging;
    source.type = torvid::RenderTextureCopyType::PLACED_FOOTPRINT;
    destination.texture = picture;
    // One texel in a row of 64 texels of 4 bytes, so the picture's row takes bytes 0 to 255 of the
    // staging buffer.
    source.placedFootprint = {torvid::RenderFormat::R8G8B8A8_UNORM, 1, 1, 1, 64, 0};
    list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    destination.texture = tmem;
    // The TMEM bytes start right behind the picture's row, at 256, and run for 4096 one-byte
    // texels. That ends at 4352, the size makeSlotDummies allocates, so the offsets here and the
    // size there must change together.
    source.placedFootprint = {torvid::RenderFormat::R8_UINT, 4096, 1, 1, 4096, 256};
    list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    const torvid::RenderTextureBarrier toRead[2] = {{picture, RenderTextureLayout::SHADER_READ},
                                                    {tmem, RenderTextureLayout::SHADER_READ}};
    list->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, toRead, 2);
}

}  // namespace

// Starts a batch by dropping the instances, indices and passes of the previous one. The dummies
// are made only when missing, so a different multisampling value has no effect on them until
// releaseDummyTextures has dropped the old pair.
void FramebufferRenderer::begin(RenderQueueWorker* worker, bool viewUbershaders, float ditherNoiseStrength,
                                const torvid::RenderMultisampling& multisampling) {
    instances.clear();
    renderIndices.clear();
    frameParams.viewUbershaders = viewUbershaders ? 1 : 0;
    frameParams.ditherNoiseStrength = ditherNoiseStrength;
    passCount = 0;
    // Without a shader library the colour dummy gets the non-HDR format.
    const bool hdr = shaderLibrary != nullptr && shaderLibrary->usesHDR;
    if (dummyColorTexture == nullptr) {
        makeDummy(worker->device, RenderTarget::colorBufferFormat(hdr), torvid::RenderTextureFlags::RENDER_TARGET,
                  multisampling, "Framebuffer Renderer Color Dummy", dummyColorTexture, dummyColorView);
        // A new texture has no usable layout yet. Clearing the flag makes the next recordSetup
        // record the one transition it needs.
        dummyColorReady = false;
    }
    if (dummyDepthTexture == nullptr) {
        makeDummy(worker->device, torvid::RenderFormat::D32_FLOAT, torvid::RenderTextureFlags::DEPTH_TARGET,
                  multisampling, "Framebuffer Renderer Depth Dummy", dummyDepthTexture, dummyDepthView);
        dummyDepthReady = false;
    }
}

// Views go before the textures they were created from. The ready flags can stay as they are,
// because begin clears them when it makes new dummies; the slot dummies are not touched.
void FramebufferRenderer::releaseDummyTextures() {
    dummyColorView.reset();
    dummyDepthView.reset();
    dummyColorTexture.reset();
    dummyDepthTexture.reset();
}

// Takes this renderer's own copy of the table, so slots handed out later change the copied free
// list and count and not the cache. Bindings and barriers collected against the former table are
// dropped, since their slot numbers belong to it. The cache must not be null here, unlike in
// resolveTileTextures.
void FramebufferRenderer::updateTextureTable(TextureCache* textureCache) {
    textureCache->copyTable(textureVersions, textures, replacements, freeTextureSlots, textureTableVersion,
                            replacementMode);
    textureCount = static_cast<std::uint32_t>(textures.size());
    textureBindings.clear();
    textureBarriers.clear();
}

// Takes the last free slot first and grows the table only when none is left. With 100 textures and
// free slots {4, 9}, four calls return 9, 4, 100 and 101, and textureCount ends at 102.
std::uint32_t FramebufferRenderer::allocateTextureSlot() {
    if (!freeTextureSlots.empty()) {
        const std::uint32_t slot = freeTextureSlots.back();
        freeTextureSlots.pop_back();
        return slot;
    }
    return textureCount++;
}

// Each call takes another slot, even for a texture that was added before, so two tiles over one
// copy use two slots. Only the pointer is kept: updateRasterDescriptorSets binds it and
// recordSetup transitions it, so the texture must live until both have run.
std::uint32_t FramebufferRenderer::addFramebufferTexture(torvid::RenderTexture* texture) {
    const std::uint32_t slot = allocateTextureSlot();
    textureBindings.push_back({texture, slot, nullptr});
    textureBarriers.push_back({texture, RenderTextureLayout::SHADER_READ});
    return slot;
}

void FramebufferRenderer::resolveTileTextures(const DrawCallTile* sources, std::size_t count,
                                              raster::GPUTile* gpuTiles, FramebufferManager& framebufferManager,
                                              TextureCache* textureCache, std::uint64_t workloadId) {
    // The workload's tile sources carry no flag bytes of their own: a tile
    // copy's first byte reads as 0, and a cache texture's second byte is
    // the flag that no decoded texture stands for the tile's TMEM.
    constexpr std::uint32_t copyFlagByte = 0;
    for (std::size_t i = 0; i < count; i++) {
        const DrawCallTile& source = sources[i];
        raster::GPUTile& tile = gpuTiles[i];
        // An invalid tile, or one whose copy is not found below, leaves its GPUTile exactly as the
        // caller filled it.
        if (source.valid == 0) continue;
        if (source.fromFramebuffer != 0) {
            auto found = framebufferManager.tileCopies.find(source.texture);
            if (found == framebufferManager.tileCopies.end()) continue;
            const TileCopy& copy = found->second;
            // A zero size counts as 1 to avoid a division by zero. A copy 640 wide for a source
            // 320 wide gives a tcScale of 2.0; ulScale follows it only when the copy's scale flag
            // for that axis is set, and is 1.0 otherwise.
            const float sw = source.copyWidth != 0 ? float(source.copyWidth) : 1.0f;
            const float sh = source.copyHeight != 0 ? float(source.copyHeight) : 1.0f;
            tile.tcScale[0] = float(copy.width) / sw;
            tile.tcScale[1] = float(copy.height) / sh;
            tile.ulScale[0] = copy.scaleFlagX != 0 ? tile.tcScale[0] : 1.0f;
            tile.ulScale[1] = copy.scaleFlagY != 0 ? tile.tcScale[1] : 1.0f;
            tile.texelShift[0] = copy.texelShift[0];
            tile.texelShift[1] = copy.texelShift[1];
            tile.texelMask[0] = copy.texelMask[0];
            tile.texelMask[1] = copy.texelMask[1];
            tile.textureIndex = addFramebufferTexture(copy.texture.get());
            tile.textureDimensions[0] = float(copy.textureWidth);
            tile.textureDimensions[1] = float(copy.textureHeight);
            tile.textureDimensions[2] = 1.0f;
            // Bits 0 to 4 are cleared and bits 0 to 2 set, as 0 ^ 7 is 7. The higher bits keep
            // what the caller put there.
            tile.flags = (tile.flags & ~0x1Fu) | (copyFlagByte ^ 7u);
        } else {
            // These defaults stand when there is no cache: the tile then points at slot 0 and
            // keeps the scale and dimensions it already had.
            std::uint32_t slot = 0;
            bool replaced = false, mipmaps = false, slotFlag = false;
            if (textureCache != nullptr)
                textureCache->useTexture(source.texture, workloadId, slot, tile.tcScale, tile.textureDimensions,
                                         replaced, mipmaps, slotFlag);
            tile.ulScale[0] = tile.tcScale[0];
            tile.ulScale[1] = tile.tcScale[1];
            // A zero shift and a mask of all ones are neutral values; only framebuffer copies
            // bring their own.
            tile.texelShift[0] = tile.texelShift[1] = 0;
            tile.texelMask[0] = tile.texelMask[1] = 0xFFFFFFFFu;
            tile.textureIndex = slot;
            // Bits 0 to 5 are rebuilt: bit 1 for a replacement, bit 4 for mipmaps, bit 5 for the
            // slot flag, and bit 3 for TMEM overflow, which is left out when the texture is
            // replaced. A replacement with mipmaps and no slot flag gives 2 + 16 = 18.
            std::uint32_t flags = (tile.flags & ~0x3Fu) | (replaced ? 2u : 0u);
            flags |= (mipmaps ? 1u : 0u) << 4;
            flags |= (slotFlag ? 1u : 0u) << 5;
            if (!replaced) flags |= std::uint32_t{source.tmemOverflow} << 3;
            tile.flags = flags;
        }
    }
}

void FramebufferRenderer::upload(RenderQueueWorker* worker, DrawBufferPair* drawBuffers, OutputBuffer* outputBuffers) {
    std::vector<BufferUploadRecord> list(2);
    list[0] = {renderIndices.data(), 0, renderIndices.size(), sizeof(raster::RenderIndices),
               torvid::RenderBufferFlags::STORAGE, {}, &renderIndicesBuffers};
    list[1] = {&frameParams, 0, 1, sizeof(raster::FrameParams), torvid::RenderBufferFlags::CONSTANT, {},
               &frameParamsBuffers};
    // The submit is handed the buffer pairs that the descriptor sets bind next, so it has to come
    // first.
    bufferUploader->submit(worker, list);
    updateDescriptorSets(worker, drawBuffers, outputBuffers);
}

// Records into the worker's open command list what must happen before the passes draw. Dummy
// transitions are recorded once per dummy, while the uploader stages and the texture barriers are
// recorded on every call.
void FramebufferRenderer::recordSetup(RenderQueueWorker* worker, const std::vector<BufferUploader*>& uploaderList,
                                      DrawDescriptorSets* drawDescriptorSets,
                                      DrawWorldDescriptorSet* drawWorldDescriptorSet, OutputBuffer* outputBuffers) {
    torvid::RenderCommandList* list = worker->commandList.get();
    const auto stages = torvid::RenderBarrierStages::GRAPHICS | torvid::RenderBarrierStages::COMPUTE;
    if (!dummyColorReady) {
        const torvid::RenderTextureBarrier barrier{dummyColorTexture.get(), RenderTextureLayout::SHADER_READ};
        list->barriers(stages, nullptr, 0, &barrier, 1);
        dummyColorReady = true;
    }
    if (!dummyDepthReady) {
        const torvid::RenderTextureBarrier barrier{dummyDepthTexture.get(), RenderTextureLayout::DEPTH_READ};
        list->barriers(stages, nullptr, 0, &barrier, 1);
        dummyDepthReady = true;
    }
    // The slot dummies come into being in updateRasterDescriptorSets, so upload must have run for
    // this copy to be recorded. The staging buffer stays alive afterwards, because the GPU reads
    // it only when the list executes.
    if (!slotDummiesReady && slotDummyStaging != nullptr) {
        recordSlotDummyUploads(list, slotDummyTexture.get(), slotDummyTMEM.get(), slotDummyStaging.get());
        slotDummiesReady = true;
    }
    // Every uploader passes one stage before any goes on to the next, which keeps the barriers
    // grouped around a single run of copies.
    for (BufferUploader* u : uploaderList) u->recordPreCopyBarriers(worker);
    bufferUploader->recordPreCopyBarriers(worker);
    for (BufferUploader* u : uploaderList) u->recordCopies(worker);
    bufferUploader->recordCopies(worker);
    for (BufferUploader* u : uploaderList) u->recordPostCopyBarriers(worker);
    // Recorded after the post-copy barriers of the passed uploaders, so this work sees their
    // finished copies.
    if (drawDescriptorSets != nullptr) drawDescriptorSets->record(worker, shaderLibrary, outputBuffers);
    if (drawWorldDescriptorSet != nullptr) drawWorldDescriptorSet->record(worker, shaderLibrary, outputBuffers);
    bufferUploader->recordPostCopyBarriers(worker);
    // Kept for waitForUploads. The pointers are borrowed, so the uploaders must outlive that wait.
    uploaders = uploaderList;
    // Moves the framebuffer copies collected by addFramebufferTexture to the shader-read layout in
    // one call, before a pass can sample them.
    if (!textureBarriers.empty()) {
        std::vector<torvid::RenderTextureBarrier> barriers;
        barriers.reserve(textureBarriers.size());
        for (const TextureBarrier& b : textureBarriers) barriers.push_back({b.texture, b.layout});
        list->barriers(stages, nullptr, 0, barriers.data(), static_cast<std::uint32_t>(barriers.size()));
    }
}

void FramebufferRenderer::waitForUploads() {
    bufferUploader->wait();
    for (BufferUploader* u : uploaders) u->wait();
}

void FramebufferRenderer::nextFrame() { frameParams.frameCount++; }

void FramebufferRenderer::updateDescriptorSets(RenderQueueWorker* worker, DrawBufferPair* drawBuffers,
                                               OutputBuffer* outputBuffers) {
    updateRasterDescriptorSets(worker, drawBuffers);
    updateVertexTestZDescriptorSet(worker, drawBuffers, outputBuffers);
}

void FramebufferRenderer::updateRasterDescriptorSets(RenderQueueWorker* worker, DrawBufferPair* drawBuffers) {
    torvid::RenderDevice* device = worker->device;
    // A grown room needs new sets. Both arrays are rebuilt together because one slot number
    // addresses the picture in the first and the TMEM in the second.
    const bool grow = textureArrayRoom.update(textureCount);
    if (grow || textureArraySet == nullptr) {
        const std::uint32_t length = TextureArrayDescriptorSet::textureCountFor(device->getCapabilities());
        textureArraySet = std::make_unique<TextureArrayDescriptorSet>(textureArrayRoom.held, device, length);
        tmemArraySet = std::make_unique<TextureArrayDescriptorSet>(textureArrayRoom.held, device, length);
        makeSlotDummies(device);
        // A fixed-length array is read whole by the shaders: every slot
        // holds a dummy; a boundless one has the room's length.
        const std::uint32_t slots = length == TextureArrayDescriptorSet::maxTextures ? textureArrayRoom.held : length;
        for (std::uint32_t slot = 0; slot < slots; slot++) writeSlot(slot, nullptr, nullptr, nullptr);
        // The new sets hold only dummies, so the remembered versions are forgotten and the walk
        // below writes the textures again.
        boundTextureVersions.clear();
        boundTableVersion = 0;
        boundReplacementMode = replacementMode;
    } else if (boundReplacementMode != replacementMode) {
        boundTextureVersions.clear();
        boundTableVersion = 0;
        boundReplacementMode = replacementMode;
    }

    FramebufferRendererDescriptorSet& r = *rasterDescriptorSet;
    if (torvid::RenderDescriptorSet* set = r.set.get(); set != nullptr) {
        const auto structured = [&](std::uint32_t index, const torvid::RenderBuffer* buffer, std::uint32_t stride) {
            // A missing buffer is replaced by a 256-byte one, made on first need and then shared,
            // so the binding is not left empty.
            if (buffer == nullptr) {
                if (dummyStructuredBuffer == nullptr) {
                    torvid::RenderBufferDesc desc;
                    desc.size = 256;
                    desc.heapType = torvid::RenderHeapType::DEFAULT;
                    desc.flags = torvid::RenderBufferFlags::STORAGE;
                    dummyStructuredBuffer = device->createBuffer(desc);
                }
                buffer = dummyStructuredBuffer.get();
            }
            const torvid::RenderBufferStructuredView view{stride, 0};
            set->setBuffer(index, buffer, 0, &view, nullptr);
        };
        set->setBuffer(r.FrParams, frameParamsBuffers.buffer.get(), sizeof(raster::FrameParams), nullptr, nullptr);
        structured(r.instanceRenderIndices, renderIndicesBuffers.buffer.get(), sizeof(raster::RenderIndices));
        structured(r.instanceRDPParams, drawBuffers[Workload::RDPParamsBuffer].buffer.get(), sizeof(RDPParams));
        structured(r.RDPTiles, drawBuffers[Workload::RDPTilesBuffer].buffer.get(), sizeof(RDPTile));
        structured(r.GPUTiles, drawBuffers[Workload::GPUTilesBuffer].buffer.get(), sizeof(raster::GPUTile));
        structured(r.DynamicRenderParams, drawBuffers[Workload::RenderParamsBuffer].buffer.get(),
                   sizeof(RenderParams));
    }

    boundTextureVersions.resize(textureCount, 0);
    // Slots past what the set can bind are never written (said once when
    // the room was capped).
    const std::uint32_t bindable = textureArrayRoom.held;
    // Only slots whose version moved are written: table versions {3, 5, 8} against bound versions
    // {3, 4, 8} rewrite slot 1 alone. The version is noted even when the slot is then skipped for
    // having no texture or lying past the room.
    if (textureTableVersion != boundTableVersion) {
        for (std::size_t i = 0; i < textureVersions.size() && i < boundTextureVersions.size(); i++) {
            if (textureVersions[i] == boundTextureVersions[i]) continue;
            boundTextureVersions[i] = textureVersions[i];
            if (i >= textures.size() || textures[i] == nullptr || i >= bindable) continue;
            const CachedTexture& record = *textures[i];
            const torvid::RenderTexture* texture = record.texture.get();
            // A replacement takes the place of the picture only; the TMEM texture still comes from
            // the cached record.
            if (replacementMode == 1 && i < replacements.size() && replacements[i] != nullptr)
                texture = replacements[i];
            writeSlot(std::uint32_t(i), texture, record.tmemTexture.get(), nullptr);
        }
        boundTableVersion = textureTableVersion;
    }
    // Written after the table, so a framebuffer copy wins its slot. Setting the version to 0 makes
    // the next table walk see a difference from any nonzero version there.
    for (const TextureBinding& binding : textureBindings) {
        if (binding.slot < bindable) writeSlot(binding.slot, binding.texture, nullptr, binding.view);
        if (binding.slot < boundTextureVersions.size()) boundTextureVersions[binding.slot] = 0;
    }
}

// Writes one slot number in both arrays, with a dummy for each null texture. The view is passed on
// only with a real picture, since it would not belong to the dummy.
void FramebufferRenderer::writeSlot(std::uint32_t slot, const torvid::RenderTexture* picture,
                                    const torvid::RenderTexture* tmem, const torvid::RenderTextureView* view) {
    const auto layout = RenderTextureLayout::SHADER_READ;
    if (textureArraySet != nullptr && textureArraySet->set != nullptr)
        textureArraySet->set->setTexture(textureArraySet->gTextures + slot,
                                         picture != nullptr ? picture : slotDummyTexture.get(), layout,
                                         picture != nullptr ? view : nullptr);
    if (tmemArraySet != nullptr && tmemArraySet->set != nullptr)
        tmemArraySet->set->setTexture(tmemArraySet->gTextures + slot, tmem != nullptr ? tmem : slotDummyTMEM.get(),
                                      layout, nullptr);
}

// Makes the dummies once and keeps them when the arrays are rebuilt. They hold no zeroes until
// recordSetup has recorded the copy, which the cleared flag at the end asks for.
void FramebufferRenderer::makeSlotDummies(torvid::RenderDevice* device) {
    if (slotDummyTexture != nullptr) return;
    torvid::RenderTextureDesc desc;
    desc.dimension = torvid::RenderTextureDimension::TEXTURE_2D;
    desc.width = desc.height = desc.depth = desc.mipLevels = desc.arraySize = 1;
    desc.format = torvid::RenderFormat::R8G8B8A8_UNORM;
    slotDummyTexture = device->createTexture(desc);
    // The description is reused: only dimension, width and format change, and the other sizes stay
    // 1.
    desc.dimension = torvid::RenderTextureDimension::TEXTURE_1D;
    desc.width = 4096;
    desc.format = torvid::RenderFormat::R8_UINT;
    slotDummyTMEM = device->createTexture(desc);
    // Zeroes for both: one 256-byte row for the picture, 4096 bytes of TMEM.
    torvid::RenderBufferDesc staging;
    staging.size = 256 + 4096;
    staging.heapType = torvid::RenderHeapType::UPLOAD;
    slotDummyStaging = device->createBuffer(staging);
    if (slotDummyStaging != nullptr) {
        if (void* bytes = slotDummyStaging->map(0, nullptr); bytes != nullptr) {
            std::memset(bytes, 0, staging.size);
            slotDummyStaging->unmap(0, nullptr);
        }
    }
    slotDummiesReady = false;
}

// The set is made once, but its buffers are bound anew on each call, as they may have been
// replaced by larger ones. Source faces come from the draw buffers and the destination is a
// separate output buffer, so the uploaded indices are not overwritten through this set.
void FramebufferRenderer::updateVertexTestZDescriptorSet(RenderQueueWorker* worker, DrawBufferPair* drawBuffers,
                                                         OutputBuffer* outputBuffers) {
    if (vertexTestZSet == nullptr) vertexTestZSet = std::make_unique<RSPVertexTestZDescriptorSet>(worker->device);
    torvid::RenderDescriptorSet* set = vertexTestZSet->set.get();
    if (set == nullptr) return;
    const torvid::RenderBufferStructuredView view{16, 0};
    const torvid::RenderBufferStructuredView indices{4, 0};
    const OutputBuffer& testZ = outputBuffers[output_buffer::TestZIndices];
    set->setBuffer(vertexTestZSet->screenPos, outputBuffers[output_buffer::ScreenPositions].buffer.get(), 0, &view,
                   nullptr);
    const DrawBufferPair& faces = drawBuffers[Workload::FaceIndicesBuffer];
    set->setBuffer(vertexTestZSet->srcFaceIndices, faces.buffer.get(), 0, &indices, nullptr);
    set->setBuffer(vertexTestZSet->dstFaceIndices, testZ.buffer.get(), 0, &indices, nullptr);
}

}  // namespace Lumbrix
