/*
 * Moves framebuffer pixels between guest memory and GPU textures, reversing the bytes of each
 * 32-bit word on the way. An upload stages swapped bytes in a transfer slot and lets a compute
 * shader fill a scratch texture from it; a download lets a shader write a target into a slot,
 * copies that to a readback buffer and later swaps it into guest memory. Both directions share the
 * slots, and a comparing upload is measured against the last one used. Downloads are read back by
 * a running counter, so reads must follow the order of the downloads and wait until the GPU has
 * run them.
 */
#include "lumbrix/framebuffer_storage.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/framebuffer_sync.h"
#include "lumbrix/projection.h"
#include "lumbrix/render_target.h"
#include "lumbrix/scratch_texture_pool.h"
#include "lumbrix/shader_library.h"

namespace Lumbrix {

using namespace torvid;

// No auto-vectorisation: this is the one-word-at-a-time reference.
__attribute__((optimize("no-tree-vectorize"))) void swapGuestWordsScalar(std::uint8_t* destination,
                                                                         const std::uint8_t* source,
                                                                         std::size_t length) {
    // Only whole words are written; the last 1 to 3 bytes of an uneven length are left alone. Each
    // word is loaded before it is stored, so source and destination may be the same, and memcpy
    // allows any alignment.
    for (std::size_t i = 0; i + 4 <= length; i += 4) {
        std::uint32_t word;
        std::memcpy(&word, source + i, 4);
        word = __builtin_bswap32(word);
        std::memcpy(destination + i, &word, 4);
    }
}

namespace {

// Byte-reverses the four 32-bit words of `v` with SSE2: bytes within each
// 16-bit lane, then the two lanes of each word.
inline __m128i swapWords(__m128i v) {
    // Bytes 0 1 2 3 become 1 0 3 2 here. The shuffles with 0xB1 then exchange neighbouring 16-bit
    // lanes in the low and high halves, which gives 3 2 1 0.
    v = _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8));
    v = _mm_shufflelo_epi16(v, 0xB1);
    return _mm_shufflehi_epi16(v, 0xB1);
}

// Eight words per step, 32 bytes apart or in place; returns the bytes done.
std::size_t swapSteps(std::uint8_t* destination, const std::uint8_t* source, std::size_t length) {
    std::size_t i = 0;
    for (; i + 32 <= length; i += 32) {
        // Both halves are loaded before either is stored, so a step that works in place reads only
        // unswapped bytes.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 16));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i), swapWords(a));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + i + 16), swapWords(b));
    }
    return i;
}

// The same eight words per step with one byte shuffle, on processors that
// have AVX2.
__attribute__((target("avx2"))) std::size_t swapStepsAvx2(std::uint8_t* destination, const std::uint8_t* source,
                                                           std::size_t length) {
    // The AVX2 byte shuffle works inside each 128-bit half, so the 16 indices are given twice.
    const __m256i reverse = _mm256_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6,
                                             5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
    std::size_t i = 0;
    for (; i + 64 <= length; i += 64) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i + 32));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), _mm256_shuffle_epi8(a, reverse));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i + 32), _mm256_shuffle_epi8(b, reverse));
    }
    // Takes one more 32-byte step when 32 to 63 bytes remain, so at most 31 bytes are left to the
    // caller.
    for (; i + 32 <= length; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(destination + i), _mm256_shuffle_epi8(a, reverse));
    }
    return i;
}

// Tested once during static initialisation. swapStepsAvx2 is compiled for AVX2 whatever the rest
// of the build targets, so it may be called only when this is true.
const bool hasAvx2 = __builtin_cpu_supports("avx2");

}  // namespace

// Does as much as possible in wide steps and leaves the rest to the scalar loop. For 100 bytes in
// place, the AVX2 path does 64 + 32 = 96 and the scalar loop the last word. The distance checks
// keep the result for overlapping ranges the same as word by word: at a distance of 40 only the
// 32-byte steps are used, and at 16 the scalar loop does everything.
void swapGuestWords(std::uint8_t* destination, const std::uint8_t* source, std::size_t length) {
    const std::size_t distance = destination > source ? std::size_t(destination - source)
                                                      : std::size_t(source - destination);
    std::size_t i = 0;
    // In place, or with the two ranges 32 bytes apart or more (64 for the
    // two-step loop), so a step never reads bytes it has just written.
    if (length >= 32 && (distance == 0 || distance >= 64)) {
        i = hasAvx2 ? swapStepsAvx2(destination, source, length) : swapSteps(destination, source, length);
    } else if (length >= 32 && distance >= 32) {
        i = swapSteps(destination, source, length);
    }
    swapGuestWordsScalar(destination + i, source + i, length - i);
}

// Sizes 0 and 1 share the byte view, so size 0 is handled in whole bytes. An unlisted size gives
// UNKNOWN, which is no use for a view.
RenderFormat transferViewFormat(std::uint8_t siz) {
    switch (siz) {
        case 0:
        case 1:
            return RenderFormat::R8_UINT;
        case 2:
            return RenderFormat::R16_UINT;
        case 3:
            return RenderFormat::R32_UINT;
        default:
            return RenderFormat::UNKNOWN;
    }
}

// Views and the set are dropped before the buffer they refer to. The old contents are lost, so a
// caller that still needs them must copy from another slot. The upload buffer is not remade here:
// upload creates it when it finds null, and a slot used only for downloads never needs one.
void FramebufferTransferSlot::recreate(RenderDevice* device, std::uint32_t bytes) {
    readAnySet.reset();
    newView.reset();
    curView.reset();
    writeView.reset();
    uploadBuffer.reset();
    gpuBuffer.reset();
    RenderBufferDesc desc;
    desc.size = bytes;
    desc.heapType = RenderHeapType::DEFAULT;
    desc.flags = RenderBufferFlags::STORAGE | RenderBufferFlags::FORMATTED | RenderBufferFlags::UNORDERED_ACCESS;
    gpuBuffer = device->createBuffer(desc);
    size = bytes;
}

namespace {

// Pushed whole, as nine 32-bit values or 36 bytes, by both upload and download. The shaders read
// it by position, so fields cannot be reordered or resized on this side alone.
struct FbCommonCB {
    std::uint32_t offset[2];
    std::uint32_t resolution[2];
    std::uint32_t fmt;
    std::uint32_t siz;
    std::uint32_t ditherPattern;
    std::uint32_t ditherRandomSeed;
    std::uint32_t usesHDR;
};

// No usage flags are set, as these buffers serve only as the source or destination of copies.
std::unique_ptr<RenderBuffer> hostBuffer(RenderDevice* device, RenderHeapType heap, std::uint32_t size) {
    RenderBufferDesc desc;
    desc.size = size;
    desc.heapType = heap;
    return device->createBuffer(desc);
}

// Rounds up to groups of 8, so a partly filled last group still runs: 320 gives 40, 321 gives 41
// and 0 gives 0.
std::uint32_t groups(std::uint32_t n) { return (n + 7) / 8; }

}  // namespace

// Returns how many pixels count as changed. Without a comparison that is w * h at once; with one,
// the recorded commands are executed and waited for, and the command list is reopened. The list
// must therefore be open on entry, and is open again on return.
std::uint32_t FramebufferStorage::upload(RenderQueueWorker* worker, ScratchTexture* scratch, std::uint32_t w,
                                         std::uint32_t h, std::uint8_t siz, std::uint8_t fmt,
                                         const std::uint8_t* bytes, bool noCompare,
                                         const ShaderLibrary* shaderLibrary) {
    RenderDevice* device = worker->device;
    RenderCommandList& list = *worker->commandList;
    if (changeCounter == nullptr || changeReadback == nullptr) {
        RenderBufferDesc desc;
        desc.size = 4;
        desc.heapType = RenderHeapType::DEFAULT;
        desc.flags = RenderBufferFlags::STORAGE | RenderBufferFlags::UNORDERED_ACCESS;
        changeCounter = device->createBuffer(desc);
        changeReadback = hostBuffer(device, RenderHeapType::READBACK, 4);
        changeCounterSet = std::make_unique<FbChangesClearDescriptorSet>(device);
        changeCounterSet->set->setBuffer(changeCounterSet->gOutputCount, changeCounter.get(), 4, nullptr, nullptr);
    }

    // The first upload has no earlier slot to compare with, so it counts as a full one even when a
    // comparison was asked for.
    const bool compare = !noCompare && slotsUsed > 0;
    const std::uint32_t i = slotsUsed;
    // Growing the vector may move the slots, so references into it are taken only after this line.
    if (slots.size() <= i) slots.resize(i + 1);
    slotsUsed = i + 1;

    const std::uint32_t n = bytesForRows(w, h, siz);
    FramebufferTransferSlot& slot = slots[i];
    // A slot is remade only when it is too small, so its size may exceed n. The binding and copies
    // below use n and not the slot's size.
    if (slot.size < n) slot.recreate(device, n);
    if (slot.uploadBuffer == nullptr) slot.uploadBuffer = hostBuffer(device, RenderHeapType::UPLOAD, slot.size);
    if (slot.newView == nullptr || slot.newViewSiz != siz) {
        slot.newView = slot.gpuBuffer->createBufferFormattedView(transferViewFormat(siz));
        slot.newViewSiz = siz;
    }
    if (slot.readAnySet == nullptr) slot.readAnySet = std::make_unique<FbReadAnyDescriptorSet>(device);
    RenderDescriptorSet& readSet = *slot.readAnySet->set;
    readSet.setBuffer(slot.readAnySet->gNewInput, slot.gpuBuffer.get(), n, nullptr, slot.newView.get());
    readSet.setBuffer(slot.readAnySet->gOutputCount, changeCounter.get(), 4, nullptr, nullptr);

    if (compare) {
        FramebufferTransferSlot& previous = slots[i - 1];
        const RenderBufferFormattedView* view = nullptr;
        // The earlier slot's own view is reused when the element size matches. Otherwise a second
        // view is kept in curView, because replacing newView would destroy the one that slot's
        // descriptor set still refers to.
        if (previous.newView != nullptr && previous.newViewSiz == siz) {
            view = previous.newView.get();
        } else {
            if (previous.curView == nullptr || previous.curViewSiz != siz) {
                previous.curView = previous.gpuBuffer->createBufferFormattedView(transferViewFormat(siz));
                previous.curViewSiz = siz;
            }
            view = previous.curView.get();
        }
        readSet.setBuffer(slot.readAnySet->gCurInput, previous.gpuBuffer.get(), 0, nullptr, view);
    }

    // Each upload until resetFrame takes a new slot, so this write cannot overwrite staging bytes
    // that an earlier recorded copy has yet to read.
    void* mapped = slot.uploadBuffer->map(0, nullptr);
    std::memcpy(mapped, bytes, n);
    slot.uploadBuffer->unmap(0, nullptr);

    if (compare) {
        // The counter is cleared ahead of the comparison. The repeated barrier after the dispatch
        // makes the clear finish before the next shader writes the same buffer.
        const RenderBufferBarrier writable{changeCounter.get(), RenderBufferAccess::WRITE};
        list.barriers(RenderBarrierStages::COMPUTE, &writable, 1, nullptr, 0);
        list.setPipeline(shaderLibrary->fbChangesClear.get());
        list.setComputePipelineLayout(shaderLibrary->fbChangesClearLayout.get());
        list.setComputeDescriptorSet(changeCounterSet->set.get(), 0);
        list.dispatch(1, 1, 1);
        list.barriers(RenderBarrierStages::COMPUTE, &writable, 1, nullptr, 0);
    }

    const RenderBufferBarrier toCopy{slot.gpuBuffer.get(), RenderBufferAccess::WRITE};
    list.barriers(RenderBarrierStages::COPY, &toCopy, 1, nullptr, 0);
    list.copyBufferRegion({slot.gpuBuffer.get(), 0}, {slot.uploadBuffer.get(), 0}, n);
    const RenderBufferBarrier toRead{slot.gpuBuffer.get(), RenderBufferAccess::READ};
    list.barriers(RenderBarrierStages::COMPUTE, &toRead, 1, nullptr, 0);

    const FbCommonCB constants{{0, 0}, {w, h}, fmt, siz, 0, 0, shaderLibrary->usesHDR ? 1u : 0u};
    const RenderBufferBarrier counterWritable{changeCounter.get(), RenderBufferAccess::WRITE};
    const RenderTextureBarrier toStorage[] = {{scratch->texture.get(), RenderTextureLayout::GENERAL},
                                              {scratch->changeMask.get(), RenderTextureLayout::GENERAL}};
    list.barriers(RenderBarrierStages::COMPUTE, &counterWritable, 1, toStorage, 2);
    if (compare) {
        list.setPipeline(shaderLibrary->fbReadAnyChanges.get());
        list.setComputePipelineLayout(shaderLibrary->fbReadAnyChangesLayout.get());
    } else {
        list.setPipeline(shaderLibrary->fbReadAnyFull.get());
        list.setComputePipelineLayout(shaderLibrary->fbReadAnyFullLayout.get());
    }
    list.setComputeDescriptorSet(slot.readAnySet->set.get(), 0);
    list.setComputeDescriptorSet(scratch->outputSet->set.get(), 1);
    list.setComputePushConstants(0, &constants, 0, sizeof(constants));
    // With syncing off only the dispatch is left out. The barriers around it are still recorded,
    // so the textures end in the same layout either way.
    if (framebufferSyncEnabled()) list.dispatch(groups(w), groups(h), 1);
    const RenderTextureBarrier toRead2[] = {{scratch->texture.get(), RenderTextureLayout::SHADER_READ},
                                            {scratch->changeMask.get(), RenderTextureLayout::SHADER_READ}};
    list.barriers(RenderBarrierStages::GRAPHICS | RenderBarrierStages::COMPUTE | RenderBarrierStages::COPY, nullptr, 0,
                  toRead2, 2);

    // A full upload needs no count from the GPU and so avoids the wait below.
    if (!compare) return w * h;

    const RenderBufferBarrier counterSource{changeCounter.get(), RenderBufferAccess::READ};
    const RenderBufferBarrier readbackDestination{changeReadback.get(), RenderBufferAccess::WRITE};
    list.barriers(RenderBarrierStages::COPY, &counterSource, 1, nullptr, 0);
    list.barriers(RenderBarrierStages::COPY, &readbackDestination, 1, nullptr, 0);
    list.copyBufferRegion({changeReadback.get(), 0}, {changeCounter.get(), 0}, 4);
    // The count is needed now: what was recorded runs, and the caller goes on
    // in a new recording, so it binds its pipeline and sets again.
    list.end();
    worker->execute();
    worker->wait();
    list.begin();
    std::uint32_t changed = 0;
    const void* counted = changeReadback->map(0, nullptr);
    std::memcpy(&changed, counted, 4);
    changeReadback->unmap(0, nullptr);
    return changed;
}

// Records the conversion of rows firstRow up to but not including endRow, and the copy to a
// readback buffer. Nothing reaches the CPU here: the list has to be executed and waited for before
// readDownload takes the bytes.
void FramebufferStorage::download(RenderQueueWorker* worker, RenderTarget* target, std::uint32_t w,
                                  std::uint32_t firstRow, std::uint32_t endRow, std::uint8_t siz, std::uint8_t fmt,
                                  std::uint32_t ditherPattern, std::uint32_t ditherRandomSeed,
                                  const ShaderLibrary* shaderLibrary) {
    RenderDevice* device = worker->device;
    RenderCommandList& list = *worker->commandList;
    target->resolveTarget(worker, shaderLibrary);
    // Made once per target and kept there, so later downloads of the same target reuse the
    // binding.
    if (target->fbWriteInputDescriptorSet == nullptr) {
        target->fbWriteInputDescriptorSet = std::make_unique<FbWriteInputDescriptorSet>(device);
        target->fbWriteInputDescriptorSet->set->setTexture(target->fbWriteInputDescriptorSet->gInput,
                                                           target->shaderTexture(), RenderTextureLayout::SHADER_READ,
                                                           target->shaderTextureView());
    }
    const FbCommonCB constants{{0, firstRow}, {w, endRow - firstRow}, fmt, siz, ditherPattern, ditherRandomSeed,
                               shaderLibrary->usesHDR ? 1u : 0u};
    const RenderPipeline* pipeline;
    const RenderPipelineLayout* layout;
    // Format 5 selects the depth shaders, which differ for two or more samples. Colour has a
    // single shader for any sample count, after the resolve above.
    if (fmt == 5) {
        const bool multisampled = static_cast<std::uint32_t>(target->multisampling.sampleCount) >= 2;
        pipeline = multisampled ? shaderLibrary->fbWriteDepthMS.get() : shaderLibrary->fbWriteDepth.get();
        layout = multisampled ? shaderLibrary->fbWriteDepthMSLayout.get() : shaderLibrary->fbWriteDepthLayout.get();
    } else {
        pipeline = shaderLibrary->fbWriteColor.get();
        layout = shaderLibrary->fbWriteColorLayout.get();
    }

    // Guarantees at least one used slot, so slotsUsed - 1 below cannot wrap around.
    if (slots.empty()) {
        slots.resize(1);
        slotsUsed = 1;
    }
    const std::uint32_t d = downloadsUsed++;
    if (downloads.size() <= d) downloads.resize(d + 1);
    FramebufferDownload& entry = downloads[d];

    // Sized from row 0 and not from firstRow, so rows keep the same offset in the slot, the
    // readback buffer and the later read. At 640 bytes a row, rows 100 to 240 need 153600 bytes,
    // of which 89600 are copied from offset 64000.
    const std::uint32_t n = bytesForRows(w, endRow, siz);
    // Writes into the last used slot, the one the next comparing upload binds as its current
    // input, so downloaded pixels become part of what that upload is compared with.
    std::uint32_t s = slotsUsed - 1;
    FramebufferTransferSlot* old = nullptr;
    if (slots[s].size < n) {
        if (slots[s].gpuBuffer != nullptr) {
            // The rows outside this download come from the slot's earlier bytes.
            s = slotsUsed;
            if (slots.size() <= s) slots.resize(s + 1);
            slotsUsed++;
            // Taken after the resize, which may have moved the slots.
            old = &slots[s - 1];
        }
        slots[s].recreate(device, n);
    }
    FramebufferTransferSlot& slot = slots[s];
    if (slot.writeView == nullptr || slot.writeViewSiz != siz) {
        slot.writeView = slot.gpuBuffer->createBufferFormattedView(transferViewFormat(siz));
        slot.writeViewSiz = siz;
    }
    if (entry.size < n) {
        entry.readbackBuffer = hostBuffer(device, RenderHeapType::READBACK, n);
        entry.size = n;
    }
    // Each download has its own set, so binding this slot does not alter a set that an earlier
    // recorded dispatch uses.
    if (entry.writeSet == nullptr) entry.writeSet = std::make_unique<FbWriteDescriptorSet>(device);
    entry.writeSet->set->setBuffer(entry.writeSet->gOutput, slot.gpuBuffer.get(), n, nullptr, slot.writeView.get());

    if (old != nullptr) {
        const RenderBufferBarrier copyBarriers[] = {{old->gpuBuffer.get(), RenderBufferAccess::READ},
                                                    {slot.gpuBuffer.get(), RenderBufferAccess::WRITE}};
        list.barriers(RenderBarrierStages::COPY, copyBarriers, 2, nullptr, 0);
        // The old slot was too small, so its whole size fits in the new one. The copy comes before
        // the dispatch, which then overwrites just the downloaded rows.
        list.copyBufferRegion({slot.gpuBuffer.get(), 0}, {old->gpuBuffer.get(), 0}, old->size);
    }

    const RenderBufferBarrier writable{slot.gpuBuffer.get(), RenderBufferAccess::WRITE};
    const RenderTextureBarrier readable{target->shaderTexture(), RenderTextureLayout::SHADER_READ};
    list.barriers(RenderBarrierStages::COMPUTE, &writable, 1, &readable, 1);
    list.setPipeline(pipeline);
    list.setComputePipelineLayout(layout);
    list.setComputePushConstants(0, &constants, 0, sizeof(constants));
    list.setComputeDescriptorSet(entry.writeSet->set.get(), 0);
    list.setComputeDescriptorSet(target->fbWriteInputDescriptorSet->set.get(), 1);
    if (framebufferSyncEnabled()) list.dispatch(groups(w), groups(endRow - firstRow), 1);

    const RenderBufferBarrier source{slot.gpuBuffer.get(), RenderBufferAccess::READ};
    list.barriers(RenderBarrierStages::COPY, &source, 1, nullptr, 0);
    const std::uint32_t offset = bytesForRows(w, firstRow, siz);
    list.copyBufferRegion({entry.readbackBuffer.get(), offset}, {slot.gpuBuffer.get(), offset},
                          bytesForRows(w, endRow - firstRow, siz));
}

// Takes the next download in the order they were recorded. The rows, width and size must be those
// given to that download, because the offset and length are worked out again from them. The bytes
// are still in the shader's word order; the caller swaps them.
void FramebufferStorage::readDownload(std::uint32_t firstRow, std::uint32_t endRow, std::uint32_t width,
                                      std::uint8_t siz, std::uint8_t* destination) {
    FramebufferDownload& entry = downloads[downloadsRead++];
    const std::uint32_t offset = bytesForRows(width, firstRow, siz);
    const std::uint32_t length = bytesForRows(width, endRow - firstRow, siz);
    const RenderRange range{offset, offset + length};
    const auto* mapped = static_cast<const std::uint8_t*>(entry.readbackBuffer->map(0, &range));
    std::memcpy(destination, mapped + offset, length);
    entry.readbackBuffer->unmap(0, nullptr);
}

void FramebufferStorage::resetFrame() {
    if (slotsUsed >= 2) {
        std::swap(slots[0], slots.back());
        slotsUsed = 1;
    }
    // Both counters restart together, which keeps the pairing of reads with downloads. The entries
    // stay in the vector, so their readback buffers are used again when large enough.
    downloadsUsed = 0;
    downloadsRead = 0;
}

// The unnamed parameter is the first row, which plays no part here: guestBytes must already point
// at that row, and the rows land at the top of the scratch texture.
std::uint32_t Framebuffer::upload(RenderQueueWorker* worker, ScratchTexture* scratch, const std::uint8_t* guestBytes,
                                  std::uint32_t, std::uint32_t rows, std::uint8_t format, bool noCompare,
                                  const ShaderLibrary* shaderLibrary) {
    const std::uint32_t n = bytesForRows(width, rows, siz);
    // The buffer only grows, so repeated uploads of a similar size do not allocate again.
    if (swapBuffer.size() < n) swapBuffer.resize(n, 0);
    swapGuestWords(swapBuffer.data(), guestBytes, n);
    return storage.upload(worker, scratch, width, rows, siz, format, swapBuffer.data(), noCompare, shaderLibrary);
}

ScratchTexture* Framebuffer::acquireAndUpload(RenderQueueWorker* worker, ScratchTexturePool& pool, std::uint32_t kind,
                                              std::uint8_t format, const std::uint8_t* guestBytes,
                                              std::uint32_t firstRow, std::uint32_t rows,
                                              const ShaderLibrary* shaderLibrary) {
    ScratchTexture* scratch = pool.acquire(worker, kind == 2, width, rows, shaderLibrary->usesHDR);
    // The upload is told not to compare, so it returns width * rows, and null comes back only when
    // that product is 0.
    if (upload(worker, scratch, guestBytes, firstRow, rows, format, true, shaderLibrary) == 0) return nullptr;
    return scratch;
}

// The snapshot is searched by the guest address of the first wanted row, and null is returned when
// it has no entry for that address and pair.
ScratchTexture* Framebuffer::uploadFromSnapshot(RenderQueueWorker* worker, const RDRAMSnapshot& snapshot,
                                                ScratchTexturePool& pool, std::uint32_t kind, std::uint8_t format,
                                                std::uint32_t pairIndex, std::uint32_t firstRow, std::uint32_t rows,
                                                const ShaderLibrary* shaderLibrary) {
    const auto entry = snapshot.find(pairIndex, addressStart + firstRow * rowBytes(width));
    if (!entry) return nullptr;
    return acquireAndUpload(worker, pool, kind, format, snapshot.data(*entry), firstRow, rows, shaderLibrary);
}

void Framebuffer::download(RenderQueueWorker* worker, RenderTarget* target, std::uint32_t downloadWidth,
                           std::uint32_t firstRow, std::uint32_t endRow, std::uint8_t format,
                           std::uint32_t downloadNumber, const ShaderLibrary* shaderLibrary) {
    // The dominant counter goes in as the dither pattern and the download number as the dither
    // seed.
    storage.download(worker, target, downloadWidth, firstRow, endRow, siz, format, dominantCounter(), downloadNumber,
                     shaderLibrary);
}

// Reads the download straight into guest memory and swaps it in place. The first row has to start
// on a guest word boundary, since both the swap and the tail below count words from there.
void Framebuffer::copyDownloadToRDRAM(std::uint8_t* guestFirstByte, std::uint32_t downloadWidth,
                                      std::uint32_t firstRow, std::uint32_t endRow) {
    const std::uint32_t r = rowBytes(downloadWidth);
    std::uint8_t* q = guestFirstByte + std::size_t{firstRow} * r;
    const std::uint32_t n = r * (endRow - firstRow);
    // For 6 bytes, whole is 4 and tail is 2: one word is swapped normally and the next is only
    // partly replaced.
    const std::uint32_t whole = n & ~3u;
    const std::uint32_t tail = n - whole;
    // The guest word that holds a tail of 1 to 3 bytes (the whole download
    // when it is that short), as it was before the download.
    std::uint8_t kept[4];
    if (tail != 0) std::memcpy(kept, q + whole, 4);
    // This overwrites the first tail bytes of the last word in plain order, which is why that word
    // was saved beforehand.
    storage.readDownload(firstRow, endRow, downloadWidth, siz, q);
    swapGuestWords(q, q, whole);
    if (tail != 0) {
        std::uint8_t* word = q + whole;
        std::uint8_t downloaded[3];
        std::memcpy(downloaded, word, tail);
        // The saved word is put back before the tail is placed. With a tail of 2, the downloaded
        // bytes then go to host positions 3 and 2, while positions 0 and 1, which hold guest bytes
        // 3 and 2, keep their old values.
        std::memcpy(word, kept, 4);
        // Guest byte i of a word lives at host position i XOR 3.
        for (std::uint32_t i = 0; i < tail; i++) word[i ^ 3] = downloaded[i];
    }
}

}  // namespace Lumbrix
