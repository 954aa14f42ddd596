#include "lumbrix/texture_cache.h"

#include <xxhash.h>

#include <algorithm>

#include "lumbrix/texture_dumper.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

TextureCache::TextureCache(RenderQueueWorker*, RenderQueueWorker*, std::uint32_t, const ShaderLibrary*,
                           std::uint64_t evictionAge_)
    : evictionAge(evictionAge_), uploadThread([this] { uploadLoop(); }) {}

TextureCache::~TextureCache() {
    {
        std::lock_guard lock(mutex);
        running = false;
    }
    queueCondition.notify_all();
    uploadThread.join();
}

void TextureCache::setMemoryBudget(std::uint64_t bytes) {
    std::lock_guard lock(mutex);
    budget = bytes;
}

std::uint64_t TextureCache::memoryBudget() {
    std::lock_guard lock(mutex);
    return budget;
}

void TextureCache::incrementLock() {
    std::lock_guard lock(mutex);
    lockCount++;
}

void TextureCache::decrementLock() {
    std::lock_guard lock(mutex);
    if (lockCount > 0) lockCount--;
    if (lockCount == 0) pendingFrees.clear();
}

void TextureCache::queueUpload(std::uint64_t hash, std::uint64_t workloadCounter, std::function<void()> upload) {
    {
        std::lock_guard lock(mutex);
        lastUse[hash] = workloadCounter;
        uploads.push_back(std::move(upload));
    }
    queueCondition.notify_one();
}

void TextureCache::useTexture(std::uint64_t hash, std::uint64_t workloadCounter) {
    std::lock_guard lock(mutex);
    const auto found = lastUse.find(hash);
    if (found != lastUse.end()) found->second = std::max(found->second, workloadCounter);
}

void TextureCache::addReplacementLevel(std::unordered_set<std::uint64_t> hashes) {
    std::lock_guard lock(mutex);
    replacementLevels.push_back(std::move(hashes));
}

bool TextureCache::hasReplacement(std::uint64_t hash) {
    std::lock_guard lock(mutex);
    return std::any_of(replacementLevels.rbegin(), replacementLevels.rend(),
                       [hash](const auto& level) { return level.count(hash) != 0; });
}

void TextureCache::waitForUploads() {
    std::unique_lock lock(mutex);
    idleCondition.wait(lock, [this] { return uploads.empty() && !uploading; });
}

void TextureCache::uploadLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        queueCondition.wait(lock, [this] { return !uploads.empty() || !running; });
        if (uploads.empty()) return;
        std::function<void()> upload = std::move(uploads.front());
        uploads.pop_front();
        uploading = true;
        lock.unlock();
        if (upload) upload();
        lock.lock();
        uploading = false;
        if (uploads.empty()) idleCondition.notify_all();
    }
}

bool TextureCache::evict(std::uint64_t workloadCounter, std::vector<std::uint64_t>& evicted) {
    std::lock_guard lock(mutex);
    evicted.clear();
    for (auto it = lastUse.begin(); it != lastUse.end();) {
        if (workloadCounter >= it->second && workloadCounter - it->second >= evictionAge) {
            evicted.push_back(it->first);
            // While a workload renders, the storage stays until the unlock.
            if (lockCount > 0) pendingFrees.push_back(it->first);
            it = lastUse.erase(it);
        } else {
            ++it;
        }
    }
    return !evicted.empty();
}

CachedTexture::CachedTexture() = default;
CachedTexture::~CachedTexture() = default;

std::uint32_t TextureCache::holdTexture(std::uint64_t hash, std::unique_ptr<torvid::RenderTexture> texture,
                                        std::uint32_t width, std::uint32_t height) {
    std::lock_guard<std::mutex> lock(mutex);
    auto held = std::make_unique<CachedTexture>();
    held->hash = hash;
    held->texture = std::move(texture);
    held->width = width;
    held->height = height;
    std::uint32_t slot;
    if (!freeSlots.empty()) {
        slot = freeSlots.back();
        freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(slots.size());
        slots.emplace_back();
        versions.push_back(0);
    }
    slots[slot] = std::move(held);
    versions[slot]++;
    textureTableVersion++;
    return slot;
}

void TextureCache::releaseTexture(std::uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    if (slot >= slots.size() || slots[slot] == nullptr) return;
    slots[slot].reset();
    versions[slot]++;
    textureTableVersion++;
    freeSlots.push_back(slot);
}

std::uint32_t TextureCache::slotVersion(std::uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    return slot < versions.size() ? versions[slot] : 0;
}

std::uint32_t TextureCache::tableVersion() {
    std::lock_guard<std::mutex> lock(mutex);
    return textureTableVersion;
}

std::uint32_t TextureCache::slotCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<std::uint32_t>(slots.size());
}

bool TextureCache::useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot) {
    std::lock_guard<std::mutex> lock(mutex);
    slot = 0;
    for (std::size_t i = 0; i < slots.size(); i++) {
        if (slots[i] == nullptr || slots[i]->hash != hash) continue;
        slot = static_cast<std::uint32_t>(i);
        lastUse[hash] = frame;
        return true;
    }
    return false;
}

bool TextureCache::useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot, float tcScale[2],
                              float dimensions[3], bool& replaced, bool& hasMipmaps, bool& slotFlag) {
    tcScale[0] = tcScale[1] = 1.0f;
    dimensions[0] = dimensions[1] = 0.0f;
    dimensions[2] = 1.0f;
    replaced = hasMipmaps = slotFlag = false;
    if (!useTexture(hash, frame, slot)) return false;
    std::lock_guard<std::mutex> lock(mutex);
    if (slot < slots.size() && slots[slot] != nullptr) {
        dimensions[0] = static_cast<float>(slots[slot]->width);
        dimensions[1] = static_cast<float>(slots[slot]->height);
    }
    return true;
}

void TextureCache::copyTable(std::vector<std::uint32_t>& slotVersions, std::vector<const CachedTexture*>& slotTextures,
                             std::vector<const torvid::RenderTexture*>& slotReplacements,
                             std::vector<std::uint32_t>& free, std::uint32_t& version, std::uint32_t& mode) {
    std::lock_guard<std::mutex> lock(mutex);
    slotVersions = versions;
    slotTextures.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); i++) slotTextures[i] = slots[i].get();
    slotReplacements.assign(slots.size(), nullptr);
    free = freeSlots;
    version = textureTableVersion;
    mode = 0;
}

const CachedTexture* TextureCache::getTexture(std::uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    return slot < slots.size() ? slots[slot].get() : nullptr;
}

bool TextureCache::contains(std::uint64_t hash) {
    std::lock_guard lock(mutex);
    return lastUse.count(hash) != 0;
}

std::size_t TextureCache::deferredFrees() {
    std::lock_guard lock(mutex);
    return pendingFrees.size();
}

void TextureDumper::forget(const std::vector<std::uint64_t>& hashes) {
    for (const std::uint64_t hash : hashes) known.erase(hash);
}

std::uint64_t TextureDumper::hashTMEM(const std::uint8_t* tmem, std::uint32_t address, std::uint32_t bytes,
                                      std::uint32_t width, std::uint32_t height, std::uint32_t tlut) {
    address = std::min(address, tmemSize);
    bytes = std::min(bytes, tmemSize - address);
    const std::uint64_t seed = (static_cast<std::uint64_t>(tlut) << 32) ^ (static_cast<std::uint64_t>(height) << 16) ^ width;
    return XXH3_64bits_withSeed(tmem + address, bytes, seed);
}

}  // namespace Lumbrix
