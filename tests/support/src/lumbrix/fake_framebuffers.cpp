/*
 * Stands in for the scratch texture pool and for the framebuffer manager's handling of changes. An
 * upload is compared with the previous one at the same address and then sent through real GPU
 * buffers, which are kept in a map beside the pool so that a test can read the bytes back once the
 * worker's commands have run. Recording and applying changes is merely logged. The log is shared
 * by the fakes and carries both the recorded lines and the test's hooks and settings.
 */
#include <xxhash.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/projection.h"
#include "lumbrix/scratch_texture_pool.h"
#include "testbench/lumbrix_fakes.h"

namespace Lumbrix {

using testbench::lumbrix_fakes::record;

namespace fake_copies {

// The guest bytes the fake re-upload copied for each scratch entry, on the
// GPU: a staging buffer and the readback buffer the test reads.
struct CopiedBytes {
    std::unique_ptr<torvid::RenderBuffer> upload;
    std::unique_ptr<torvid::RenderBuffer> readback;
    std::uint64_t size = 0;
};

// The pool is part of the key because ids are counted per pool, so two pools can hand out the same
// one.
std::map<std::pair<const ScratchTexturePool*, std::uint64_t>, CopiedBytes>& copiedBytes() {
    static std::map<std::pair<const ScratchTexturePool*, std::uint64_t>, CopiedBytes> copies;
    return copies;
}

}  // namespace fake_copies

using fake_copies::CopiedBytes;
using fake_copies::copiedBytes;

ScratchTexturePool::ScratchTexturePool() = default;
ScratchTexturePool::~ScratchTexturePool() {
    auto& log = testbench::lumbrix_fakes::log();
    if (log.poolDestroyed) log.poolDestroyed(this);
    // The hook above runs while the pool's copies still exist. They are dropped here so that a
    // later pool at the same address cannot find them.
    std::erase_if(copiedBytes(), [this](const auto& item) { return item.first.first == this; });
}

void ScratchTexturePool::releaseAll() {
    // Entries are marked free but not erased, so their copied bytes can still be read after a
    // release.
    for (auto& [id, entry] : entries) entry.inUse = 0;
}

void ScratchTexturePool::release(std::uint64_t id) {
    const auto found = entries.find(id);
    if (found != entries.end()) found->second.inUse = 0;
}

void FramebufferManager::uploadChanged(RenderQueueWorker* worker, Framebuffer* const* records, std::size_t count,
                                       ScratchTexturePool& pool, const std::uint8_t* rdram, bool discard,
                                       std::vector<FramebufferOperation>& operations,
                                       std::vector<std::uint32_t>& discarded, const ShaderLibrary*) {
    operations.clear();
    for (std::size_t i = 0; i < count; i++) {
        Framebuffer& f = *records[i];
        const std::uint32_t bytes = f.rowBytes(f.width) * f.height;
        record("uploadChanged 0x%08X %u", f.addressStart, bytes);
        const std::uint8_t* source = rdram + f.addressStart;
        // A pixel takes 2^siz / 2 bytes: 1 for siz 1, 2 for siz 2, 4 for siz 3. Siz 0 would give 0
        // and the loop below would never advance, so it is raised to 1 and two 4-bit pixels are
        // compared together.
        const std::uint32_t pixelBytes = std::max<std::uint32_t>(1, (1u << f.siz) >> 1);
        std::vector<std::uint8_t>& previous = testbench::lumbrix_fakes::log().previousUploads[f.addressStart];
        std::uint32_t changedPixels = 0;
        for (std::uint32_t p = 0; p + pixelBytes <= bytes; p += pixelBytes) {
            // Without an earlier upload of at least this size every step counts as changed. The
            // size test comes first and keeps memcmp inside the earlier bytes.
            if (previous.size() < bytes || std::memcmp(previous.data() + p, source + p, pixelBytes) != 0)
                changedPixels++;
        }
        previous.assign(source, source + bytes);

        // The guest bytes go through the worker: staging buffer, then a copy
        // into a buffer the test reads back.
        const std::uint64_t id = pool.nextId++;
        ScratchTexture& scratch = pool.entries[id];
        scratch.id = id;
        scratch.inUse = 1;
        CopiedBytes& entry = copiedBytes()[{&pool, id}];
        torvid::RenderBufferDesc desc;
        // An empty framebuffer still gets a buffer, of four bytes, while entry.size keeps the true
        // length.
        desc.size = std::max<std::uint64_t>(bytes, 4);
        desc.heapType = torvid::RenderHeapType::UPLOAD;
        entry.upload = worker->device->createBuffer(desc);
        desc.heapType = torvid::RenderHeapType::READBACK;
        entry.readback = worker->device->createBuffer(desc);
        entry.size = bytes;
        void* mapped = entry.upload->map(0, nullptr);
        std::memcpy(mapped, source, bytes);
        entry.upload->unmap(0, nullptr);
        // This records the copy without running it. Both buffers must outlive this call until the
        // GPU is done, which is why the map owns them.
        worker->commandList->copyBufferRegion({entry.readback.get(), 0}, {entry.upload.get(), 0}, bytes);
        const torvid::RenderBufferBarrier toHost{entry.readback.get(), torvid::RenderBufferAccess::READ};
        worker->commandList->barriers(torvid::RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);

        // Turns pixels into bytes and adds them to what earlier uploads counted: 100 pixels of siz
        // 2 are (100 << 2) >> 1 = 200 bytes.
        f.cpuChangedBytes += static_cast<std::int32_t>((changedPixels << f.siz) >> 1);
        // With discard set, the framebuffer is given up once a quarter of its GPU bytes has
        // changed: for 153600 bytes the limit is 38400. When gpuBytes is 0 the limit is 0 and it
        // is discarded at once.
        if (discard && static_cast<std::uint32_t>(f.cpuChangedBytes) >= f.gpuBytes / 4) {
            discarded.push_back(f.addressStart);
        } else {
            operations.push_back({1, f.addressStart, id});
        }
    }
}

void FramebufferManager::recordChanges(RenderQueueWorker*, std::vector<FramebufferChange>& changes,
                                       Framebuffer& framebuffer, const std::uint8_t*, ScratchTexturePool&,
                                       std::vector<Framebuffer*>&, const ShaderLibrary*) {
    record("recordChanges 0x%08X", framebuffer.addressStart);
    // The test chooses the kind through the log, as nothing is compared here.
    changes.push_back({testbench::lumbrix_fakes::log().changeKind, framebuffer.addressStart, 0});
}

void FramebufferManager::applyChanges(RenderQueueWorker*, ScratchTexturePool&,
                                      const std::vector<FramebufferChange>& changes, RenderTargetManager&, float scaleX,
                                      float scaleY, std::uint64_t workloadCounter, const ShaderLibrary*) {
    // The casts make the arguments match %.1f and %llu, since the type behind std::uint64_t
    // differs between platforms.
    record("applyChanges %zu %.1f %.1f %llu", changes.size(), static_cast<double>(scaleX),
           static_cast<double>(scaleY), static_cast<unsigned long long>(workloadCounter));
}

}  // namespace Lumbrix

namespace testbench::lumbrix_fakes {

using Lumbrix::fake_copies::CopiedBytes;
using Lumbrix::fake_copies::copiedBytes;

// Made on first use and kept for the whole process, so what one test leaves in it is there for the
// next.
Log& log() {
    static Log instance;
    return instance;
}

void record(const char* format, ...) {
    // With recording off the line is not even formatted. A recorded line is cut at 159 characters.
    if (!log().recording) return;
    char line[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    log().calls.emplace_back(line);
}

// The worker's command list must have finished before this is called, or the readback buffer does
// not hold the bytes yet. An id that was never uploaded gives an empty vector.
std::vector<std::uint8_t> scratchBytes(Lumbrix::ScratchTexturePool& pool, std::uint64_t id) {
    const auto found = copiedBytes().find({&pool, id});
    if (found == copiedBytes().end()) return {};
    CopiedBytes& entry = found->second;
    std::vector<std::uint8_t> bytes(entry.size);
    const void* mapped = entry.readback->map(0, nullptr);
    std::memcpy(bytes.data(), mapped, entry.size);
    entry.readback->unmap(0, nullptr);
    return bytes;
}

std::size_t scratchInUse(const Lumbrix::ScratchTexturePool& pool) {
    return static_cast<std::size_t>(std::count_if(pool.entries.begin(), pool.entries.end(),
                                                  [](const auto& e) { return e.second.inUse != 0; }));
}

}  // namespace testbench::lumbrix_fakes
