#include <xxhash.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/projection.h"
#include "lumbrix/scratch_texture_pool.h"
#include "testbench/lumbrix_fakes.h"

namespace Lumbrix {

struct ScratchTexturePool::Storage {
    struct Entry {
        std::unique_ptr<torvid::RenderBuffer> upload;
        std::unique_ptr<torvid::RenderBuffer> readback;
        std::uint64_t size = 0;
        bool inUse = false;
    };
    std::vector<Entry> entries;  // id = index + 1
};

struct FramebufferManager::Internals {};

using testbench::lumbrix_fakes::record;

ScratchTexturePool::ScratchTexturePool() : storage(std::make_unique<Storage>()) {}
ScratchTexturePool::~ScratchTexturePool() = default;

void ScratchTexturePool::releaseAll() {
    for (Storage::Entry& entry : storage->entries) entry.inUse = false;
}

void ScratchTexturePool::release(std::uint64_t id) {
    if (id >= 1 && id <= storage->entries.size()) storage->entries[id - 1].inUse = false;
}

FramebufferManager::FramebufferManager() : internals(std::make_unique<Internals>()) {}

FramebufferManager::~FramebufferManager() {
    auto& log = testbench::lumbrix_fakes::log();
    if (log.managerDestroyed) log.managerDestroyed(this);
}

Framebuffer& FramebufferManager::get(std::uint32_t address, std::uint8_t siz, std::uint32_t width,
                                     std::uint32_t height) {
    record("get 0x%08X %u %u %u", address, unsigned{siz}, width, height);
    Framebuffer& f = framebuffers[address];
    f.widthChanged = f.width != width ? 1 : 0;
    f.sizChanged = f.siz != siz ? 1 : 0;
    if (f.widthChanged || f.sizChanged) {
        f.frameHeight = height;
        f.rdramRows = 0;
    } else {
        f.frameHeight = std::max(f.frameHeight, height);
    }
    f.height = f.frameHeight;
    f.siz = siz;
    f.width = width;
    f.addressStart = address;
    f.addressEnd = address + f.rowBytes(width) * f.height;
    return f;
}

Framebuffer* FramebufferManager::find(std::uint32_t address) {
    const auto found = framebuffers.find(address);
    return found == framebuffers.end() ? nullptr : &found->second;
}

void FramebufferManager::markOverlapped(const Framebuffer* self, std::uint32_t start, std::uint32_t end) {
    record("markOverlapped 0x%08X 0x%08X", start, end);
    for (auto& [address, f] : framebuffers)
        if (&f != self && f.overlaps(start, end)) f.overlapped = 1;
}

void FramebufferManager::eraseFramebuffers(const std::vector<std::uint32_t>& addresses) {
    for (const std::uint32_t address : addresses) {
        record("erase 0x%08X", address);
        framebuffers.erase(address);
        testbench::lumbrix_fakes::log().previousUploads.erase(address);
    }
}

void FramebufferManager::snapshotRDRAM(RDRAMSnapshot& snapshot, const std::uint8_t* rdram, std::uint32_t pairIndex) {
    for (const auto& [address, f] : framebuffers) snapshot.capture(pairIndex, address, rdram + address, f.gpuBytes);
}

void FramebufferManager::collectChanged(const std::uint8_t* rdram, std::vector<Framebuffer*>& changed, bool store) {
    changed.clear();
    for (auto& [address, f] : framebuffers) {
        const std::uint64_t hash = XXH3_64bits(rdram + address, f.gpuBytes);
        if (hash != f.rdramHash) changed.push_back(&f);
        if (store) f.rdramHash = hash;
    }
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
        const std::uint32_t pixelBytes = std::max<std::uint32_t>(1, (1u << f.siz) >> 1);
        std::vector<std::uint8_t>& previous = testbench::lumbrix_fakes::log().previousUploads[f.addressStart];
        std::uint32_t changedPixels = 0;
        for (std::uint32_t p = 0; p + pixelBytes <= bytes; p += pixelBytes) {
            if (previous.size() < bytes || std::memcmp(previous.data() + p, source + p, pixelBytes) != 0)
                changedPixels++;
        }
        previous.assign(source, source + bytes);

        // The guest bytes go through the worker: staging buffer, then a copy
        // into a buffer the test reads back.
        ScratchTexturePool::Storage::Entry entry;
        torvid::RenderBufferDesc desc;
        desc.size = std::max<std::uint64_t>(bytes, 4);
        desc.heapType = torvid::RenderHeapType::UPLOAD;
        entry.upload = worker->device->createBuffer(desc);
        desc.heapType = torvid::RenderHeapType::READBACK;
        entry.readback = worker->device->createBuffer(desc);
        entry.size = bytes;
        entry.inUse = true;
        void* mapped = entry.upload->map(0, nullptr);
        std::memcpy(mapped, source, bytes);
        entry.upload->unmap(0, nullptr);
        worker->commandList->copyBufferRegion({entry.readback.get(), 0}, {entry.upload.get(), 0}, bytes);
        const torvid::RenderBufferBarrier toHost{entry.readback.get(), torvid::RenderBufferAccess::READ};
        worker->commandList->barriers(torvid::RenderBarrierStages::COPY, &toHost, 1, nullptr, 0);
        pool.storage->entries.push_back(std::move(entry));
        const std::uint64_t id = pool.storage->entries.size();

        f.cpuChangedBytes += static_cast<std::int32_t>((changedPixels << f.siz) >> 1);
        if (discard && static_cast<std::uint32_t>(f.cpuChangedBytes) >= f.gpuBytes / 4) {
            discarded.push_back(f.addressStart);
        } else {
            operations.push_back({1, f.addressStart, id, {}, 0});
        }
    }
}

TileRegionMatch FramebufferManager::findTileRegion(std::uint32_t tmem, std::uint32_t lineWidth, std::uint8_t siz,
                                                   std::uint8_t fmt) {
    record("findTileRegion %u %u %u %u", tmem, lineWidth, unsigned{siz}, unsigned{fmt});
    const auto& regions = testbench::lumbrix_fakes::log().tileRegions;
    const auto found = regions.find(tmem);
    return found == regions.end() ? TileRegionMatch() : found->second;
}

void FramebufferManager::recordChanges(RenderQueueWorker*, std::vector<FramebufferChange>& changes,
                                       Framebuffer& framebuffer, const std::uint8_t*, ScratchTexturePool&,
                                       std::vector<Framebuffer*>&, const ShaderLibrary*) {
    record("recordChanges 0x%08X", framebuffer.addressStart);
    changes.push_back({testbench::lumbrix_fakes::log().changeKind, framebuffer.addressStart, 0});
}

void FramebufferManager::applyChanges(RenderQueueWorker*, ScratchTexturePool&,
                                      const std::vector<FramebufferChange>& changes, RenderTargetManager&, float scaleX,
                                      float scaleY, std::uint64_t workloadCounter) {
    record("applyChanges %zu %.1f %.1f %llu", changes.size(), static_cast<double>(scaleX),
           static_cast<double>(scaleY), static_cast<unsigned long long>(workloadCounter));
}

}  // namespace Lumbrix

namespace testbench::lumbrix_fakes {

Log& log() {
    static Log instance;
    return instance;
}

void record(const char* format, ...) {
    if (!log().recording) return;
    char line[160];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    log().calls.emplace_back(line);
}

std::vector<std::uint8_t> scratchBytes(Lumbrix::ScratchTexturePool& pool, std::uint64_t id) {
    if (id < 1 || id > pool.storage->entries.size()) return {};
    auto& entry = pool.storage->entries[id - 1];
    std::vector<std::uint8_t> bytes(entry.size);
    const void* mapped = entry.readback->map(0, nullptr);
    std::memcpy(bytes.data(), mapped, entry.size);
    entry.readback->unmap(0, nullptr);
    return bytes;
}

std::size_t scratchInUse(const Lumbrix::ScratchTexturePool& pool) {
    return static_cast<std::size_t>(std::count_if(pool.storage->entries.begin(), pool.storage->entries.end(),
                                                  [](const auto& e) { return e.inUse; }));
}

}  // namespace testbench::lumbrix_fakes
