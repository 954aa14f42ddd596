// The GPU buffers through which one framebuffer's pixels travel between
// guest memory and the GPU. Uploads put guest bytes into the console's byte
// order, copy them into a GPU buffer and decode them with a compute shader
// into a scratch texture, optionally counting the pixels that differ from
// the previous transfer; downloads encode a render target into the guest
// format in a GPU buffer and copy it into a readback buffer, which goes into
// guest memory (back in host word order) after the GPU finished.
//
// Slots are shared by uploads and downloads, so a comparing upload compares
// against the framebuffer's previous transfer of either kind. Everything
// runs on the thread that owns the worker.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/render_queue_worker.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class ShaderLibrary;
struct RenderTarget;
struct ScratchTexture;

// Byte order of guest words: each 32-bit word of `source` byte-reversed into
// `destination`, `length / 4` whole words; the last `length % 4` bytes of
// the destination are left as they are. The two may be the same memory.
void swapGuestWords(std::uint8_t* destination, const std::uint8_t* source, std::size_t length);
// The same one word at a time; the reference of the vector form.
void swapGuestWordsScalar(std::uint8_t* destination, const std::uint8_t* source, std::size_t length);

// The element format of a typed view of pixels of size code `siz`.
torvid::RenderFormat transferViewFormat(std::uint8_t siz);
// Bytes of `rows` rows of `width` pixels of size code `siz`.
inline std::uint32_t bytesForRows(std::uint32_t width, std::uint32_t rows, std::uint8_t siz) {
    return rows * ((width << siz) / 2);
}

struct FramebufferTransferSlot {
    std::unique_ptr<torvid::RenderBuffer> gpuBuffer;
    std::unique_ptr<torvid::RenderBuffer> uploadBuffer;
    std::unique_ptr<torvid::RenderBufferFormattedView> newView;
    std::unique_ptr<torvid::RenderBufferFormattedView> curView;
    std::unique_ptr<torvid::RenderBufferFormattedView> writeView;
    std::unique_ptr<FbReadAnyDescriptorSet> readAnySet;
    std::uint32_t size = 0;
    std::uint8_t newViewSiz = 0;
    std::uint8_t curViewSiz = 0;
    std::uint8_t writeViewSiz = 0;


    // Drops the descriptor set, the views and the upload buffer and makes
    // the GPU buffer anew with `bytes` bytes.
    void recreate(torvid::RenderDevice* device, std::uint32_t bytes);
};

struct FramebufferDownload {
    std::unique_ptr<FbWriteDescriptorSet> writeSet;
    std::unique_ptr<torvid::RenderBuffer> readbackBuffer;
    std::uint32_t size = 0;

};

struct FramebufferStorage {
    std::unique_ptr<torvid::RenderBuffer> changeCounter;
    std::unique_ptr<torvid::RenderBuffer> changeReadback;
    std::unique_ptr<FbChangesClearDescriptorSet> changeCounterSet;
    std::vector<FramebufferTransferSlot> slots;
    std::vector<FramebufferDownload> downloads;
    std::uint32_t slotsUsed = 0;
    std::uint32_t downloadsUsed = 0;
    std::uint32_t downloadsRead = 0;


    // Decodes `width` x `height` big-endian pixels into the scratch texture.
    // Returns the pixels that differ from the previous transfer, or
    // width x height without a comparison. A comparing upload ends, runs and
    // waits for the worker's command list and begins a new recording: the
    // caller binds its pipeline and sets again after it.
    std::uint32_t upload(RenderQueueWorker* worker, ScratchTexture* scratch, std::uint32_t width, std::uint32_t height,
                         std::uint8_t siz, std::uint8_t fmt, const std::uint8_t* bigEndianBytes, bool noCompare,
                         const ShaderLibrary* shaderLibrary);
    // Records the encoding of rows [firstRow, endRow) of the target into the
    // next download's readback buffer.
    void download(RenderQueueWorker* worker, RenderTarget* target, std::uint32_t width, std::uint32_t firstRow,
                  std::uint32_t endRow, std::uint8_t siz, std::uint8_t fmt, std::uint32_t ditherPattern,
                  std::uint32_t ditherRandomSeed, const ShaderLibrary* shaderLibrary);
    // Copies the next download's rows [firstRow, endRow) to `destination`.
    void readDownload(std::uint32_t firstRow, std::uint32_t endRow, std::uint32_t width, std::uint8_t siz,
                      std::uint8_t* destination);
    void resetFrame();
};

}  // namespace Lumbrix
