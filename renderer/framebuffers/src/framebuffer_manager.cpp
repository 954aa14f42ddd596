/*
 * Keeps a record of each framebuffer in guest memory, keyed by start address, and detects changes
 * to its bytes by comparing XXH3 hashes. get() creates or updates a record, the hash methods
 * compare or refresh it against RDRAM, and resetFrameCounters() and endFrame() clear per-frame
 * state.
 */
#include "lumbrix/framebuffer_manager.h"

#include <xxhash.h>

#include <algorithm>

#include "lumbrix/projection.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

std::uint32_t Framebuffer::dominantCounter() const {
    std::uint32_t best = 0;
    // The strict comparison lets the lowest index win a tie: counters 2, 5, 5, 1 give 1, and all
    // zeros give 0.
    for (std::uint32_t i = 1; i < 4; i++)
        if (counters[i] > counters[best]) best = i;
    return best;
}

FramebufferManager::FramebufferManager() = default;
FramebufferManager::~FramebufferManager() = default;

Framebuffer& FramebufferManager::get(std::uint32_t address, std::uint8_t siz, std::uint32_t width,
                                     std::uint32_t height) {
    Framebuffer& f = framebuffers[address];
    f.widthChanged = f.width != width ? 1 : 0;
    f.sizChanged = f.siz != siz ? 1 : 0;
    // A new width or pixel size restarts the height and the RDRAM row count. Otherwise the height
    // only grows until the next reset: requests for 200, 240 and 220 rows leave 240.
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

Framebuffer* FramebufferManager::findMostRecentOverlapping(std::uint32_t start, std::uint32_t end) {
    Framebuffer* best = nullptr;
    for (auto& [address, f] : framebuffers) {
        if (!f.overlaps(start, end)) continue;
        // On equal write ids the entry visited later wins.
        if (best == nullptr || f.writeId >= best->writeId) best = &f;
    }
    return best;
}

void FramebufferManager::markOverlapped(const Framebuffer* self, std::uint32_t start, std::uint32_t end) {
    for (auto& [address, f] : framebuffers)
        if (&f != self && f.overlaps(start, end)) f.overlapped = 1;
}

void FramebufferManager::eraseFramebuffers(const std::vector<std::uint32_t>& addresses) {
    for (const std::uint32_t address : addresses) framebuffers.erase(address);
}

void FramebufferManager::snapshotRDRAM(RDRAMSnapshot& snapshot, const std::uint8_t* rdram, std::uint32_t pairIndex) {
    for (const auto& [address, f] : framebuffers) snapshot.capture(pairIndex, address, rdram + address, f.gpuBytes);
}

void FramebufferManager::collectChanged(const std::uint8_t* rdram, std::vector<Framebuffer*>& changed, bool store) {
    changed.clear();
    for (auto& [address, f] : framebuffers) {
        const std::uint64_t hash = XXH3_64bits(rdram + address, f.gpuBytes);
        if (hash != f.rdramHash) changed.push_back(&f);
        // Without `store` the old hash stays, so the same change is reported again by the next
        // call.
        if (store) f.rdramHash = hash;
    }
}

void FramebufferManager::storeHashes(const std::uint8_t* rdram) {
    // Entries not requested through get() since the last reset have a zero frame height and keep
    // their old hash.
    for (auto& [address, f] : framebuffers)
        if (f.frameHeight != 0 && f.gpuBytes != 0) f.rdramHash = XXH3_64bits(rdram + address, f.gpuBytes);
}

void FramebufferManager::resetFrameCounters() {
    for (auto& [address, f] : framebuffers) {
        // Only the running maximum is cleared; `height` keeps its last value until get() is called
        // again.
        f.frameHeight = 0;
        std::fill(std::begin(f.counters), std::end(f.counters), 0u);
    }
}

void FramebufferManager::endFrame() {
    scratchPool.releaseAll();
    reinterpretCache.clear();
    frameCounter++;
}

}  // namespace Lumbrix
