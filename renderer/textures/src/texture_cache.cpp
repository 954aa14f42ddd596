/*
 * Keeps textures in numbered slots, finds them by hash and frees them by age or memory budget. New
 * textures pass through a queue to one upload thread, which decodes them on the GPU and then
 * enters them in the table; other threads stream replacements for them. One mutex guards the
 * tables and queues, and a second one is held while a job uses the device. Where both are needed,
 * the device mutex is taken first. Slots are reused, so version counters tell readers of a copied
 * table what has changed. The end of the code computes the hashes that serve as keys.
 */
#include "lumbrix/texture_cache.h"

#include <xxhash.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "lumbrix/descriptor_sets.h"
#include "lumbrix/render_queue_worker.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/texture_dumper.h"
#include "lumbrix/texture_pack.h"
#include "lumbrix/uploaded_texture.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

// The upload thread starts in the initializer list, before this body runs, so the members its loop
// reads must be declared ahead of it in the class.
TextureCache::TextureCache(RenderQueueWorker* directWorker_, RenderQueueWorker* copyWorker, std::uint32_t threadCount,
                           const ShaderLibrary* shaderLibrary_, std::uint64_t evictionAge_)
    : directWorker(directWorker_),
      shaderLibrary(shaderLibrary_),
      evictionAge(evictionAge_),
      uploadThread([this] { uploadLoop(); }) {
    streamClock = [] {
        return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                              std::chrono::steady_clock::now().time_since_epoch())
                                              .count());
    };
    // Either worker can supply the device; the direct one is preferred.
    torvid::RenderDevice* device = directWorker != nullptr ? directWorker->device
                                   : copyWorker != nullptr ? copyWorker->device
                                                           : nullptr;
    if (device == nullptr) return;  // nothing to stream with: replacements fail
    // A thread count of 0 still gives one stream worker.
    for (std::uint32_t i = 0; i < std::max(1u, threadCount); i++)
        streamWorkers.push_back(
            std::make_unique<RenderQueueWorker>(device, "Lumbrix Stream Worker", torvid::RenderCommandListType::COPY));
    // Threads start once the list of workers is complete, and each gets a worker of its own, so no
    // two of them share a command list.
    for (const auto& worker : streamWorkers)
        streamThreads.emplace_back([this, w = worker.get()] { streamLoop(w); });
}

TextureCache::~TextureCache() {
    {
        // The flag changes under the mutex so that a thread between testing its condition and
        // going to sleep cannot miss the wake-up that follows.
        std::lock_guard lock(mutex);
        running = false;
    }
    queueCondition.notify_all();
    streamCondition.notify_all();
    streamIdle.notify_all();
    // Joining here, before the members are destroyed, keeps the threads from touching tables that
    // are already gone.
    for (std::thread& thread : streamThreads) thread.join();
    uploadThread.join();
}

// Takes effect at the next call of evict; 0 means no limit.
void TextureCache::setMemoryBudget(std::uint64_t bytes) {
    std::lock_guard lock(mutex);
    budget = bytes;
}

std::uint64_t TextureCache::memoryBudget() {
    std::lock_guard lock(mutex);
    return budget;
}

// Locks nest by count. While the count is above 0, slots given up by evict stay filled, so a
// workload in progress can go on using them.
void TextureCache::incrementLock() {
    std::lock_guard lock(mutex);
    lockCount++;
}

void TextureCache::decrementLock() {
    std::lock_guard lock(mutex);
    // Does not go below 0, so an extra release cannot wrap the counter and block frees for good.
    if (lockCount > 0) lockCount--;
    if (lockCount != 0) return;
    // An evicted texture that had no slot yet is also in this list; there is nothing to free for
    // it.
    for (const PendingFree& pending : pendingFrees)
        if (pending.slot != noSlot) freeSlotLocked(pending.slot);
    pendingFrees.clear();
    releaseRetiredLocked();
}

// The use is recorded before the job has run, so contains already answers true while the upload is
// still queued.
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
    // Moves the last use forward only. An unknown hash is ignored, so a late call does not bring
    // back a texture that was evicted.
    if (found != lastUse.end()) found->second = std::max(found->second, workloadCounter);
}

void TextureCache::waitForUploads() {
    std::unique_lock lock(mutex);
    // The running job has already left the queue, hence the second test. Called from inside a job
    // this would never return, since that job itself keeps the flag set.
    idleCondition.wait(lock, [this] { return uploads.empty() && !uploading; });
}

// Runs jobs one at a time in the order they were queued. The later jobs for a texture, such as a
// readback or a release, rely on that order.
void TextureCache::uploadLoop() {
    std::unique_lock lock(mutex);
    for (;;) {
        queueCondition.wait(lock, [this] { return !uploads.empty() || !running; });
        if (!running) {
            // Queued uploads are dropped at shut-down, never half made, and
            // what they hold is released with the device held.
            lock.unlock();
            // The device mutex is taken before the table mutex, the same order as in a running
            // job, which locks the tables while it holds the device. The reverse order here could
            // deadlock.
            std::lock_guard device(deviceMutex);
            lock.lock();
            uploads.clear();
            idleCondition.notify_all();
            return;
        }
        // The job is moved out and run without the table mutex, both because it may take a while
        // and because jobs lock that mutex themselves.
        std::function<void()> upload = std::move(uploads.front());
        uploads.pop_front();
        uploading = true;
        lock.unlock();
        {
            // A job runs, and releases what it holds, with the device held.
            std::lock_guard device(deviceMutex);
            if (upload) upload();
            // Destroys what the job captured while the device is still held; for a release job
            // that destruction is its whole work.
            upload = nullptr;
        }
        lock.lock();
        uploading = false;
        if (uploads.empty()) idleCondition.notify_all();
    }
}

// Works in two passes: first textures unused for the eviction age, then, if a budget is set, the
// oldest ones until the total fits. The list is emptied first and receives the hash of each
// dropped texture.
bool TextureCache::evict(std::uint64_t workloadCounter, std::vector<std::uint64_t>& evicted) {
    std::lock_guard lock(mutex);
    evicted.clear();
    // Forgets a texture at once; while a workload renders, its slot stays
    // taken until the lock is released.
    auto drop = [&](std::map<std::uint64_t, std::uint64_t>::iterator it) {
        const std::uint64_t hash = it->first;
        std::uint32_t slot = noSlot;
        // A texture whose upload has not finished has no slot. Erasing its use record below is
        // what makes recordTMEMUpload discard it later.
        const auto held = hashSlots.find(hash);
        if (held != hashSlots.end()) {
            slot = held->second;
            hashSlots.erase(held);
        }
        evicted.push_back(hash);
        if (lockCount > 0) {
            pendingFrees.push_back({hash, slot});
        } else if (slot != noSlot) {
            freeSlotLocked(slot);
        }
        // Returns the next iterator, so the age loop can go on after the erase.
        return lastUse.erase(it);
    };
    for (auto it = lastUse.begin(); it != lastUse.end();) {
        // The first test keeps the unsigned subtraction from wrapping when a texture was used by a
        // later workload. With an age of 5 and a last use at 10, the texture stays at 14 and goes
        // at 15.
        if (workloadCounter >= it->second && workloadCounter - it->second >= evictionAge) {
            it = drop(it);
        } else {
            ++it;
        }
    }
    if (budget != 0) {
        std::uint64_t total = 0;
        // Counts only slots found through the hash table; textures put in by holdTexture are not
        // part of this total.
        for (const auto& [hash, slot] : hashSlots) total += slots[slot]->bytes;
        // Over the budget, the least recently used textures go first; a
        // texture used by this workload stays.
        while (total > budget) {
            // With a budget of 100 and textures of 60, 50 and 40 bytes last used at 3, 4 and 9,
            // workload 9 drops the first and stops at 90.
            auto oldest = lastUse.end();
            for (auto it = lastUse.begin(); it != lastUse.end(); ++it)
                if (it->second < workloadCounter && hashSlots.count(it->first) != 0 &&
                    (oldest == lastUse.end() || it->second < oldest->second))
                    oldest = it;
            // Nothing more may go, so the total can stay over the budget when the current workload
            // alone needs that much.
            if (oldest == lastUse.end()) break;
            // The size has to be read before the drop, which removes the hash from the table and
            // may empty the slot.
            total -= slots[hashSlots[oldest->first]]->bytes;
            drop(oldest);
        }
    }
    return !evicted.empty();
}

// Defined here, where the render object types are included, because destroying a unique_ptr needs
// the complete type it points to.
CachedTexture::CachedTexture() = default;
CachedTexture::~CachedTexture() = default;

// The texture is not entered in the hash table, so evict does not free its slot; it stays until
// releaseTexture is called. Lookups by hash still reach it through the slower scan in useTexture.
std::uint32_t TextureCache::holdTexture(std::uint64_t hash, std::unique_ptr<torvid::RenderTexture> texture,
                                        std::uint32_t width, std::uint32_t height) {
    auto held = std::make_unique<CachedTexture>();
    held->hash = hash;
    held->texture = std::move(texture);
    held->width = width;
    held->height = height;
    std::lock_guard<std::mutex> lock(mutex);
    return holdLocked(std::move(held));
}

// The caller must hold the mutex. The slot freed last is reused first, and the slot and version
// lists grow together so that one index fits both.
std::uint32_t TextureCache::holdLocked(std::unique_ptr<CachedTexture> held) {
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
    // Both counters rise on filling and on freeing, so a reader with an older copy sees a change
    // even if the slot index is the same.
    versions[slot]++;
    textureTableVersion++;
    return slot;
}

void TextureCache::releaseTexture(std::uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    // A slot out of range or already empty is ignored, so releasing twice does not put the index
    // on the free list twice.
    if (slot >= slots.size() || slots[slot] == nullptr) return;
    const auto held = hashSlots.find(slots[slot]->hash);
    // The hash may by now lead to a different slot, and that mapping must survive.
    if (held != hashSlots.end() && held->second == slot) hashSlots.erase(held);
    freeSlotLocked(slot);
}

// The caller must hold the mutex and pass a filled slot, since the record is read without a null
// test.
void TextureCache::freeSlotLocked(std::uint32_t slot) {
    // The textures are released on the upload thread, which makes them:
    // the cache's GPU objects are made and released on one thread.
    std::shared_ptr<CachedTexture> released(std::move(slots[slot]));
    // The job has an empty body: dropping its capture frees the textures. The record is shared
    // because std::function needs a callable that can be copied, which a captured unique_ptr would
    // prevent.
    if (released->texture != nullptr || released->tmemTexture != nullptr) {
        uploads.push_back([released] {});
        queueCondition.notify_one();
    }
    versions[slot]++;
    textureTableVersion++;
    // The index can be reused at once, even before the release job runs, because the job now owns
    // the record.
    freeSlots.push_back(slot);
}

// Gives 0 for a slot that was never made; the first filling of a slot sets its version to 1.
std::uint32_t TextureCache::slotVersion(std::uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    return slot < versions.size() ? versions[slot] : 0;
}

std::uint32_t TextureCache::tableVersion() {
    std::lock_guard<std::mutex> lock(mutex);
    return textureTableVersion;
}

// Includes empty slots, so it is the length of the table and not the number of textures.
std::uint32_t TextureCache::slotCount() {
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<std::uint32_t>(slots.size());
}

// Tries the hash table first and then scans the slots. On failure the slot is 0, which is also a
// valid index, so callers have to look at the result.
bool TextureCache::useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot) {
    std::lock_guard<std::mutex> lock(mutex);
    slot = 0;
    const auto held = hashSlots.find(hash);
    if (held != hashSlots.end()) {
        slot = held->second;
        std::uint64_t& last = lastUse[hash];
        // Frames may arrive out of order; the maximum keeps an older one from making the texture
        // look less recently used.
        last = std::max(last, frame);
        return true;
    }
    // Textures put in a slot by hand (palettes of reinterpretations).
    for (std::size_t i = 0; i < slots.size(); i++) {
        if (slots[i] == nullptr || slots[i]->hash != hash) continue;
        slot = static_cast<std::uint32_t>(i);
        lastUse[hash] = frame;
        return true;
    }
    return false;
}

// True means that the original texture has a slot. A replacement that is missing or still loading
// leaves replaced false and the scale at 1, and the original is drawn meanwhile.
bool TextureCache::useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot, float tcScale[2],
                              float dimensions[3], bool& replaced, bool& hasMipmaps, bool& slotFlag) {
    tcScale[0] = tcScale[1] = 1.0f;
    dimensions[0] = dimensions[1] = 0.0f;
    dimensions[2] = 1.0f;
    replaced = hasMipmaps = slotFlag = false;
    // This call locks the mutex itself, so it has to come before the lock below. The slot may be
    // freed in between, which is why it is tested again.
    if (!useTexture(hash, frame, slot)) return false;
    std::unique_lock<std::mutex> lock(mutex);
    if (slot >= slots.size() || slots[slot] == nullptr) return true;
    const float width = static_cast<float>(std::max(1u, slots[slot]->width));
    const float height = static_cast<float>(std::max(1u, slots[slot]->height));
    dimensions[0] = width;
    dimensions[1] = height;
    const ResolvedReplacement* replacement = findLocked(hash);
    if (replacement == nullptr) return true;
    auto loaded = replacementTextures.find(hash);
    if (loaded == replacementTextures.end()) {
        // Copied before the wait, which gives up the mutex and may leave the replacement pointer
        // stale; it is looked up again afterwards.
        const ReplacementOperation operation = replacement->resolvedOperation;
        queueStreamLocked(hash, operation == ReplacementOperation::Stream);
        // A stalled replacement is waited for at its first use.
        if (operation == ReplacementOperation::Stall)
            streamIdle.wait(lock, [&] { return streaming.count(hash) == 0 || !running; });
        // Without a stall the load has usually just been queued, so this call falls back to the
        // original and a later one finds the replacement.
        loaded = replacementTextures.find(hash);
        if (loaded == replacementTextures.end()) return true;
        replacement = findLocked(hash);
        if (replacement == nullptr) return true;
    }
    const UploadedTexture& uploaded = *loaded->second->uploaded;
    replaced = true;
    // The scale is replacement size over original size: 128 texels in place of 32 give 4. The
    // width and height reported stay those of the original, and only the third dimension comes
    // from the replacement.
    tcScale[0] = static_cast<float>(uploaded.width) / width;
    tcScale[1] = static_cast<float>(uploaded.height) / height;
    dimensions[2] = static_cast<float>(uploaded.mipLevels);
    hasMipmaps = uploaded.mipLevels > 1;
    // The per-slot flag is read as "offset the texel by half" (inferred from
    // the pixel stage's bit 5): a replacement whose shift resolves to Half.
    slotFlag = replacement->resolvedShift == ReplacementShift::Half;
    return true;
}

// Copies everything under one lock, so the versions, pointers and free list belong together. Empty
// slots give null and keep the indices aligned. The pointers are not owned and stay good only as
// long as the cache keeps those textures.
void TextureCache::copyTable(std::vector<std::uint32_t>& slotVersions, std::vector<const CachedTexture*>& slotTextures,
                             std::vector<const torvid::RenderTexture*>& slotReplacements,
                             std::vector<std::uint32_t>& free, std::uint32_t& version, std::uint32_t& mode) {
    std::lock_guard<std::mutex> lock(mutex);
    slotVersions = versions;
    slotTextures.resize(slots.size());
    for (std::size_t i = 0; i < slots.size(); i++) slotTextures[i] = slots[i].get();
    slotReplacements.assign(slots.size(), nullptr);
    for (std::size_t i = 0; i < slots.size(); i++) {
        if (slots[i] == nullptr) continue;
        const auto loaded = replacementTextures.find(slots[i]->hash);
        if (loaded != replacementTextures.end()) slotReplacements[i] = loaded->second->uploaded->texture.get();
    }
    free = freeSlots;
    version = textureTableVersion;
    mode = packs.empty() ? 0 : 1;
}

// The pointer is used after the mutex is given up, so the caller must make sure that the slot is
// not freed meanwhile.
const CachedTexture* TextureCache::getTexture(std::uint32_t slot) {
    std::lock_guard<std::mutex> lock(mutex);
    return slot < slots.size() ? slots[slot].get() : nullptr;
}

// Answers whether the hash has a use record, which exists from queueing on, and not whether a slot
// is ready.
bool TextureCache::contains(std::uint64_t hash) {
    std::lock_guard lock(mutex);
    return lastUse.count(hash) != 0;
}

// Returns true only for a hash not seen before. The use record is made at once, so a second call
// with the same hash just refreshes it and the texture is decoded once.
bool TextureCache::uploadTMEM(std::uint64_t hash, std::uint64_t workloadCounter, const std::uint8_t* tmem,
                              const TMEMTile& tile) {
    {
        std::lock_guard lock(mutex);
        const auto known = lastUse.find(hash);
        if (known != lastUse.end()) {
            known->second = std::max(known->second, workloadCounter);
            return false;
        }
        lastUse[hash] = workloadCounter;
        // The job runs later, when the caller's memory may have changed, so the full tmemSize
        // bytes are copied; the pointer must have that many to read.
        std::vector<std::uint8_t> bytes(tmem, tmem + TextureDumper::tmemSize);
        uploads.push_back([this, hash, bytes = std::move(bytes), tile] { recordTMEMUpload(hash, bytes, tile); });
    }
    queueCondition.notify_one();
    return true;
}

// Runs as a job on the upload thread with the device held but the table mutex free. An early
// return leaves the use record in place, so uploadTMEM does not queue the hash again until evict
// forgets it.
void TextureCache::recordTMEMUpload(std::uint64_t hash, const std::vector<std::uint8_t>& tmem, const TMEMTile& tile) {
    if (directWorker == nullptr || directWorker->device == nullptr || shaderLibrary == nullptr ||
        !shaderLibrary->textureDecode)
        return;  // nothing can be recorded: the texture stays without a slot
    torvid::RenderDevice* device = directWorker->device;
    // A tile with a side of 0 still gets one texel.
    const std::uint32_t width = std::max(1u, tile.width);
    const std::uint32_t height = std::max(1u, tile.height);

    auto held = std::make_unique<CachedTexture>();
    held->hash = hash;
    held->width = width;
    held->height = height;
    // This is the size that the budget counts: the raw bytes plus 4 per texel, so a tile of 64 by
    // 32 adds 8192 to tmemSize.
    held->bytes = TextureDumper::tmemSize + std::uint64_t{width} * height * 4;
    held->tmemBytes = tmem;
    torvid::RenderTextureDesc desc;
    // The raw bytes go in as a one-dimensional texture of unsigned bytes, which the decode shader
    // reads as its input.
    desc.dimension = torvid::RenderTextureDimension::TEXTURE_1D;
    desc.width = TextureDumper::tmemSize;
    desc.height = 1;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = 1;
    desc.format = torvid::RenderFormat::R8_UINT;
    held->tmemTexture = device->createTexture(desc);
    // The description is reused; the fields not set again, such as depth and mip levels, keep
    // their values from above.
    desc.dimension = torvid::RenderTextureDimension::TEXTURE_2D;
    desc.width = width;
    desc.height = height;
    desc.format = torvid::RenderFormat::R8G8B8A8_UNORM;
    desc.flags = torvid::RenderTextureFlags::STORAGE | torvid::RenderTextureFlags::UNORDERED_ACCESS;
    held->texture = device->createTexture(desc);
    // The staging buffer and the descriptor set below are locals that the GPU reads, so they must
    // live until the wait near the end has returned.
    torvid::RenderBufferDesc stagingDesc;
    stagingDesc.size = TextureDumper::tmemSize;
    stagingDesc.heapType = torvid::RenderHeapType::UPLOAD;
    std::unique_ptr<torvid::RenderBuffer> staging = device->createBuffer(stagingDesc);
    if (held->texture == nullptr || held->tmemTexture == nullptr || staging == nullptr) return;
    void* mapped = staging->map(0, nullptr);
    if (mapped == nullptr) return;
    std::memcpy(mapped, tmem.data(), TextureDumper::tmemSize);
    staging->unmap(0, nullptr);

    TextureDecodeDescriptorSet set(device);
    set.set->setTexture(set.TMEM, held->tmemTexture.get(), torvid::RenderTextureLayout::SHADER_READ, nullptr);
    set.set->setTexture(set.RGBA32, held->texture.get(), torvid::RenderTextureLayout::GENERAL, nullptr);
    // The order and size of these fields must match what the decode shader expects: two plus six
    // 32-bit values make the 32 bytes asserted below.
    const struct {
        std::uint32_t resolution[2];
        std::uint32_t fmt, siz, address, stride, tlut, palette;
    } constants{{width, height}, tile.fmt, tile.siz, tile.address, tile.stride, tile.tlut, tile.palette};
    static_assert(sizeof(constants) == 32);

    torvid::RenderCommandList* list = directWorker->commandList.get();
    list->begin();
    const torvid::RenderTextureBarrier toCopy{held->tmemTexture.get(), torvid::RenderTextureLayout::COPY_DEST};
    list->barriers(torvid::RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
    torvid::RenderTextureCopyLocation destination;
    destination.texture = held->tmemTexture.get();
    destination.type = torvid::RenderTextureCopyType::SUBRESOURCE;
    torvid::RenderTextureCopyLocation source;
    source.buffer = staging.get();
    source.type = torvid::RenderTextureCopyType::PLACED_FOOTPRINT;
    source.placedFootprint = {torvid::RenderFormat::R8_UINT, TextureDumper::tmemSize, 1, 1, TextureDumper::tmemSize, 0};
    list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
    // Makes the copied bytes visible to the shader before it reads them, and puts the output into
    // the layout that its writes need.
    const torvid::RenderTextureBarrier beforeDecode[2] = {
        {held->tmemTexture.get(), torvid::RenderTextureLayout::SHADER_READ},
        {held->texture.get(), torvid::RenderTextureLayout::GENERAL}};
    list->barriers(torvid::RenderBarrierStages::COMPUTE, nullptr, 0, beforeDecode, 2);
    list->setPipeline(shaderLibrary->textureDecode.get());
    list->setComputePipelineLayout(shaderLibrary->textureDecodeLayout.get());
    list->setComputePushConstants(0, &constants, 0, 0);
    list->setComputeDescriptorSet(set.set.get(), 0);
    // Rounds up to whole groups of 8 by 8 texels, so a width of 20 gives 27 / 8 = 3 groups and the
    // last columns are not lost.
    list->dispatch((width + 7) / 8, (height + 7) / 8, 1);
    const torvid::RenderTextureBarrier afterDecode{held->texture.get(), torvid::RenderTextureLayout::SHADER_READ};
    list->barriers(torvid::RenderBarrierStages::GRAPHICS | torvid::RenderBarrierStages::COMPUTE, nullptr, 0,
                   &afterDecode, 1);
    list->end();
    directWorker->execute();
    // Waiting here lets the next job reuse the one command list and lets the local buffers go out
    // of scope.
    directWorker->wait();

    // Taken only now, so that other threads can use the tables during the GPU work. What changed
    // in that time is checked next.
    std::lock_guard lock(mutex);
    // Evicted while it was being made: it never enters the table.
    if (lastUse.count(hash) == 0 || hashSlots.count(hash) != 0) return;
    hashSlots[hash] = holdLocked(std::move(held));
}

// The callback runs on the upload thread, and its pixel pointer is valid only during the call. If
// the texture has no slot or a step fails, it is not called at all. An upload queued earlier has
// already run by then.
void TextureCache::readDecoded(
    std::uint64_t hash, std::function<void(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height)> done) {
    {
        std::lock_guard lock(mutex);
        uploads.push_back([this, hash, done = std::move(done)] {
            // A texture freed meanwhile is released by a later job of this
            // thread, so the record stays valid while this one runs.
            const CachedTexture* held = nullptr;
            {
                std::lock_guard found(mutex);
                const auto slot = hashSlots.find(hash);
                if (slot != hashSlots.end()) held = slots[slot->second].get();
            }
            if (held == nullptr || held->texture == nullptr || directWorker == nullptr) return;
            torvid::RenderBufferDesc desc;
            // Four bytes per texel with rows packed tightly, which matches the row width given in
            // the footprint below.
            desc.size = std::uint64_t{held->width} * held->height * 4;
            desc.heapType = torvid::RenderHeapType::READBACK;
            std::unique_ptr<torvid::RenderBuffer> readback = directWorker->device->createBuffer(desc);
            if (readback == nullptr) return;
            torvid::RenderCommandList* list = directWorker->commandList.get();
            list->begin();
            const torvid::RenderTextureBarrier toCopy{held->texture.get(), torvid::RenderTextureLayout::COPY_SOURCE};
            list->barriers(torvid::RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
            torvid::RenderTextureCopyLocation destination;
            destination.buffer = readback.get();
            destination.type = torvid::RenderTextureCopyType::PLACED_FOOTPRINT;
            destination.placedFootprint = {torvid::RenderFormat::R8G8B8A8_UNORM, held->width, held->height, 1,
                                           held->width, 0};
            torvid::RenderTextureCopyLocation source;
            source.texture = held->texture.get();
            source.type = torvid::RenderTextureCopyType::SUBRESOURCE;
            list->copyTextureRegion(destination, source, 0, 0, 0, nullptr);
            // Makes the copied pixels visible to the CPU, while the texture goes back to the
            // layout in which drawing expects it.
            const torvid::RenderBufferBarrier toHost{readback.get(), torvid::RenderBufferAccess::READ};
            const torvid::RenderTextureBarrier toRead{held->texture.get(), torvid::RenderTextureLayout::SHADER_READ};
            list->barriers(torvid::RenderBarrierStages::COPY | torvid::RenderBarrierStages::GRAPHICS, &toHost, 1,
                           &toRead, 1);
            list->end();
            directWorker->execute();
            directWorker->wait();
            const void* mapped = readback->map(0, nullptr);
            if (mapped == nullptr) return;
            done(static_cast<const std::uint8_t*>(mapped), held->width, held->height);
            readback->unmap(0, nullptr);
        });
    }
    queueCondition.notify_one();
}

// Counts each filled slot, including those put in by hand and those waiting for the lock to be
// released, so the bytes can exceed the total that evict compares with the budget.
TexturePoolStatistics TextureCache::poolStatistics() {
    std::lock_guard lock(mutex);
    TexturePoolStatistics statistics;
    for (const auto& slot : slots) {
        if (slot == nullptr) continue;
        statistics.textures++;
        statistics.bytes += slot->bytes;
    }
    statistics.freeSlots = static_cast<std::uint32_t>(freeSlots.size());
    statistics.budget = budget;
    // Adds the running job, which is no longer in the queue; release jobs count as pending too.
    statistics.pending = static_cast<std::uint32_t>(uploads.size() + (uploading ? 1 : 0));
    return statistics;
}

// Includes evicted textures that had no slot, so it can be larger than the number of slots about
// to be freed.
std::size_t TextureCache::deferredFrees() {
    std::lock_guard lock(mutex);
    return pendingFrees.size();
}

void TextureDumper::forget(const std::vector<std::uint64_t>& hashes) {
    for (const std::uint64_t hash : hashes) known.erase(hash);
}

// With no cache, the tile is hashed and made known but nothing is uploaded.
std::uint64_t TextureDumper::hashTile(TextureCache* cache, std::uint64_t workloadId, const std::uint8_t* tmem,
                                      const TMEMTile& tile, bool overflow) {
    const std::uint64_t hash = hashTMEMTile(tmem, tile, overflow);
    if (cache != nullptr) cache->uploadTMEM(hash, workloadId, tmem, tile);
    makeKnown(hash);
    return hash;
}

std::uint64_t TextureDumper::hashTMEM(const std::uint8_t* tmem, std::uint32_t address, std::uint32_t bytes,
                                      std::uint32_t width, std::uint32_t height, std::uint32_t tlut) {
    // Clamping the address first keeps the subtraction below from wrapping. An address 16 bytes
    // before the end with 64 bytes asked for hashes 16, and one past the end hashes none.
    address = std::min(address, tmemSize);
    bytes = std::min(bytes, tmemSize - address);
    // The seed makes equal bytes with another size or tlut hash differently: a width of 32 and a
    // height of 16 with tlut 0 give 16 * 65536 + 32 = 1048608.
    const std::uint64_t seed = (static_cast<std::uint64_t>(tlut) << 32) ^ (static_cast<std::uint64_t>(height) << 16) ^ width;
    return XXH3_64bits_withSeed(tmem + address, bytes, seed);
}

}  // namespace Lumbrix
