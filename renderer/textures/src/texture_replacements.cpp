// The texture cache's replacement packs: loading and unloading them, the
// editor's changes to a single folder's database, and the stream workers
// that load replacement images and upload them on their copy queues.
#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cstdio>

#include "lumbrix/render_queue_worker.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_pack.h"
#include "lumbrix/uploaded_texture.h"
#include "zephr/safe_write.h"

namespace Lumbrix {

namespace {

std::string hashText(std::uint64_t hash) {
    char text[17];
    std::snprintf(text, sizeof(text), "%016" PRIx64, hash);
    return text;
}

}  // namespace

// A level holds only hashes, so it affects hasReplacement but gives nothing to load. Loading
// sources unloads first and clears the levels, so they must be added after it.
void TextureCache::addReplacementLevel(std::unordered_set<std::uint64_t> hashes) {
    std::lock_guard lock(mutex);
    replacementLevels.push_back(std::move(hashes));
}

// Searches from the last pack to the first, so a later pack overrides an earlier one. The result
// points into the pack's map: use it only under the mutex and before the pack is resolved again.
// The optional pack pointer is left as it was when nothing is found.
const ResolvedReplacement* TextureCache::findLocked(std::uint64_t hash, std::shared_ptr<const TexturePack>* pack) {
    for (auto it = packs.rbegin(); it != packs.rend(); ++it) {
        const ResolvedReplacement* found = (*it)->find(hash);
        if (found == nullptr) continue;
        if (pack != nullptr) *pack = *it;
        return found;
    }
    return nullptr;
}

bool TextureCache::hasReplacement(std::uint64_t hash) {
    std::lock_guard lock(mutex);
    if (findLocked(hash) != nullptr) return true;
    return std::any_of(replacementLevels.rbegin(), replacementLevels.rend(),
                       [hash](const auto& level) { return level.count(hash) != 0; });
}

// Copies the result while the lock is held, because the pack may be unloaded or resolved again
// once it is released. Unlike hasReplacement, it ignores the levels.
bool TextureCache::findReplacement(std::uint64_t hash, ResolvedReplacement& found) {
    std::lock_guard lock(mutex);
    const ResolvedReplacement* held = findLocked(hash);
    if (held == nullptr) return false;
    found = *held;
    return true;
}

// Queues a load unless the hash is already loaded, on its way or known to have failed. Returns
// true only when a new job was queued, so repeated calls for one hash are harmless.
bool TextureCache::queueStreamLocked(std::uint64_t hash, bool timed) {
    if (replacementTextures.count(hash) != 0 || streaming.count(hash) != 0 || failedReplacements.count(hash) != 0)
        return false;
    StreamJob job;
    const ResolvedReplacement* found = findLocked(hash, &job.pack);
    if (found == nullptr) return false;
    if (streamWorkers.empty()) {
        failedReplacements.insert(hash);  // no device to upload with
        return false;
    }
    job.hash = hash;
    // The worker compares this number at the end to tell whether the set was unloaded while it was
    // busy.
    job.generation = replacementGeneration;
    job.path = found->path;
    job.timed = timed;
    streaming.insert(hash);
    streamJobs.push_back(std::move(job));
    streamCondition.notify_one();
    return true;
}

// Raises the version of the slot bound to the hash and that of the whole table, which marks the
// binding as changed. A hash without a slot needs nothing, since it is bound nowhere.
void TextureCache::touchSlotsLocked(std::uint64_t hash) {
    const auto held = hashSlots.find(hash);
    if (held == hashSlots.end()) return;
    versions[held->second]++;
    textureTableVersion++;
}

// Takes textures out of use without destroying them here. While lockCount is above zero they wait
// in the retired list; otherwise they go on to the upload thread at once.
void TextureCache::retireReplacementsLocked(std::vector<std::shared_ptr<ReplacementTexture>> replaced) {
    for (auto& texture : replaced)
        if (texture != nullptr) retired.push_back(std::move(texture));
    if (lockCount == 0) releaseRetiredLocked();
}

void TextureCache::releaseRetiredLocked() {
    if (retired.empty()) return;
    // Released on the upload thread, with the device held, like every
    // texture of the cache.
    auto released = std::make_shared<std::vector<std::shared_ptr<ReplacementTexture>>>(std::move(retired));
    retired.clear();
    uploads.push_back([released] { released->clear(); });
    queueCondition.notify_one();
}

// Runs on each stream worker. The mutex is held while taking a job and while publishing its
// result, but not during the read, decode and upload between them, so the cache stays usable
// meanwhile.
void TextureCache::streamLoop(RenderQueueWorker* worker) {
    std::unique_lock lock(mutex);
    for (;;) {
        streamCondition.wait(lock, [this] { return !streamJobs.empty() || !running; });
        // Stopping comes before the queue: jobs still waiting are left undone.
        if (!running) return;
        StreamJob job = std::move(streamJobs.front());
        streamJobs.pop_front();
        // Copied under the mutex, so a gate or clock set during this job takes effect from the
        // next one.
        const std::function<void(std::uint64_t)> gate = streamGate;
        const std::function<std::uint64_t()> clock = streamClock;
        lock.unlock();

        if (gate) gate(job.hash);
        // Taken after the gate, so time spent blocked there is not counted, while waiting for the
        // device is.
        const std::uint64_t start = clock();
        std::string error;
        // A job from addReplacement brings its decoded image along and skips the read.
        std::shared_ptr<DecodedImage> image = job.image;
        if (image == nullptr) {
            std::vector<std::uint8_t> bytes;
            image = std::make_shared<DecodedImage>();
            if (!job.pack->read(job.path, bytes, error) ||
                !decodeImageBytes(bytes.data(), bytes.size(), *image, error))
                image = nullptr;
        }
        auto loaded = std::make_shared<ReplacementTexture>();
        if (image != nullptr) {
            std::lock_guard device(deviceMutex);
            loaded->uploaded = std::make_unique<UploadedTexture>();
            std::unique_ptr<torvid::RenderBuffer> staging;
            torvid::RenderCommandList* list = worker->commandList.get();
            list->begin();
            const bool made = loaded->uploaded->uploadImage(worker->device, list, *image, staging);
            if (made) {
                const torvid::RenderTextureBarrier toRead{loaded->uploaded->texture.get(),
                                                          torvid::RenderTextureLayout::SHADER_READ};
                // The texture has to leave the copy layout before shaders can sample it.
                list->barriers(torvid::RenderBarrierStages::COPY, nullptr, 0, &toRead, 1);
            }
            list->end();
            worker->execute();
            // The staging buffer dies at the end of this block, so the copy that reads from it
            // must have finished by then.
            worker->wait();
            if (!made) {
                // A null upload is what marks the failure for the code below.
                loaded->uploaded.reset();
                error = "the device made no texture for it";
            }
        }
        const std::uint64_t end = clock();

        // The device is locked before the mutex. Code that needs both must keep this order, or two
        // threads could each wait for the other.
        std::unique_lock device(deviceMutex);  // a texture dropped here is released with it held
        lock.lock();
        // A stream of a set unloaded meanwhile is dropped; the hash may be
        // streaming again for the new set.
        const bool current = job.generation == replacementGeneration;
        // Only a current job may clear the mark: after an unload, the same hash may belong to a
        // newer job that is still running.
        if (current) streaming.erase(job.hash);
        if (loaded->uploaded == nullptr) {
            if (current) {
                // Remembered so that the hash is not queued again on each request; unloading or
                // addReplacement clears it.
                failedReplacements.insert(job.hash);
                std::fprintf(stderr, "Unable to load the replacement \"%s\" of texture %s from %s: %s.\n",
                             job.path.c_str(), hashText(job.hash).c_str(), job.pack->path().string().c_str(),
                             error.c_str());
            }
        } else if (current) {
            std::shared_ptr<ReplacementTexture>& held = replacementTextures[job.hash];
            if (held != nullptr) retireReplacementsLocked({std::move(held)});
            held = std::move(loaded);
            touchSlotsLocked(job.hash);
            if (job.timed) {
                // A clock that ran backwards adds zero instead of wrapping to a huge unsigned
                // value.
                streamTimeTotal += end >= start ? end - start : 0;
                streamCount++;
            }
        }
        // A texture from an outdated job is still owned here and is destroyed now, before the
        // device is unlocked.
        loaded.reset();
        streamIdle.notify_all();
        device.unlock();
    }
}

// Empties the whole set in one step under the mutex. Loaded textures are retired rather than
// destroyed, and their slots are touched so that they get bound anew.
void TextureCache::unloadReplacements() {
    std::lock_guard lock(mutex);
    packs.clear();
    sources.clear();
    replacementLevels.clear();
    streamJobs.clear();
    streaming.clear();
    failedReplacements.clear();
    // Streams still running belong to the old set and are dropped when they
    // end.
    replacementGeneration++;
    std::vector<std::shared_ptr<ReplacementTexture>> replaced;
    for (auto& [hash, texture] : replacementTextures) {
        touchSlotsLocked(hash);
        replaced.push_back(std::move(texture));
    }
    replacementTextures.clear();
    retireReplacementsLocked(std::move(replaced));
    // Clearing the streaming set may have met the condition that waitForStreams sleeps on.
    streamIdle.notify_all();
}

bool TextureCache::loadReplacementSource(const ReplacementSource& source) {
    return loadReplacementSources({source});
}

// Replaces the current set with the packs that load; one that fails is reported and skipped. The
// order of the sources is kept, as it decides which pack wins. Returns true if at least one pack
// is loaded, and only after the preloads have ended.
bool TextureCache::loadReplacementSources(const std::vector<ReplacementSource>& wanted) {
    unloadReplacements();
    std::vector<std::shared_ptr<TexturePack>> loaded;
    std::vector<ReplacementSource> loadedSources;
    for (const ReplacementSource& source : wanted) {
        std::string error;
        std::vector<std::string> problems;
        // Packs are read from disk without the mutex, so other threads are not held up; during
        // this time the cache has no packs.
        std::unique_ptr<TexturePack> pack = TexturePack::load(source.path, error, problems);
        for (const std::string& problem : problems)
            std::fprintf(stderr, "Texture pack %s: %s.\n", source.path.string().c_str(), problem.c_str());
        if (pack == nullptr) {
            std::fprintf(stderr, "Unable to load the texture pack %s: %s.\n", source.path.string().c_str(),
                         error.c_str());
            continue;
        }
        loaded.push_back(std::move(pack));
        loadedSources.push_back(source);
    }
    {
        std::lock_guard lock(mutex);
        packs = std::move(loaded);
        sources = std::move(loadedSources);
        // Every hash's winning replacement that is preloaded is loaded now.
        std::unordered_set<std::uint64_t> hashes;
        // The set holds a hash once even if several packs replace it, and the winner alone decides
        // on preloading. If the first pack preloads a hash and the second gives it another
        // operation, nothing is queued.
        for (const auto& pack : packs)
            for (const auto& [hash, replacement] : pack->resolved) hashes.insert(hash);
        for (const std::uint64_t hash : hashes) {
            const ResolvedReplacement* winner = findLocked(hash);
            if (winner->resolvedOperation == ReplacementOperation::Preload) queueStreamLocked(hash, false);
        }
        // Slots of replaced hashes are bound anew.
        for (const std::uint64_t hash : hashes) touchSlotsLocked(hash);
    }
    // The block above has released the mutex, which the workers need to finish their jobs.
    waitForStreams();
    std::lock_guard lock(mutex);
    return !packs.empty();
}

// Waits for every stream under way, not just preloads, or until the cache stops. The caller must
// not hold the mutex.
void TextureCache::waitForStreams() {
    std::unique_lock lock(mutex);
    streamIdle.wait(lock, [this] { return streaming.empty() || !running; });
}

// Editing is possible only with exactly one pack that is a folder. The editing methods get null
// from here otherwise and change nothing.
TexturePack* TextureCache::singleDirectoryLocked() {
    return packs.size() == 1 && packs.front()->isDirectory() ? packs.front().get() : nullptr;
}

bool TextureCache::replacementsFromDirectory() {
    std::lock_guard lock(mutex);
    return singleDirectoryLocked() != nullptr;
}

// Applies a database edit to the running cache. The old map is copied first, since resolving
// overwrites it, and only hashes that are new or whose shift or operation differs have their slots
// touched.
void TextureCache::reresolveLocked() {
    TexturePack* pack = singleDirectoryLocked();
    if (pack == nullptr) return;
    const auto before = pack->resolved;
    pack->resolve();
    for (const auto& [hash, replacement] : pack->resolved) {
        const auto old = before.find(hash);
        const bool changed = old == before.end() || old->second.resolvedShift != replacement.resolvedShift ||
                             old->second.resolvedOperation != replacement.resolvedOperation;
        if (changed) touchSlotsLocked(hash);
        // Called for unchanged entries too; queueStreamLocked turns away those already loaded,
        // streaming or failed.
        if (replacement.resolvedOperation == ReplacementOperation::Preload) queueStreamLocked(hash, false);
    }
}

bool TextureCache::saveReplacementDatabase() {
    std::shared_ptr<TexturePack> pack;
    std::string text;
    {
        std::lock_guard lock(mutex);
        if (singleDirectoryLocked() == nullptr) return false;
        // The shared pointer keeps the pack alive while the file is written without the mutex. The
        // text is a snapshot, so edits made during the write are not in it.
        pack = packs.front();
        text = pack->database.serialize();
    }
    std::string error;
    const bool written = zephr::write_file_safely(pack->path() / "lumbrix.json", std::ios::binary,
                                                  [&](std::ostream& out) { out << text; }, error);
    if (!written)
        std::fprintf(stderr, "Unable to save the texture database of %s: %s.\n", pack->path().string().c_str(),
                     error.empty() ? "the file could not be written" : error.c_str());
    return written;
}

// Changes the database in memory only; saveReplacementDatabase writes it out. Entries may take
// their result from this default, so the whole pack is resolved again.
void TextureCache::setReplacementDefaultShift(ReplacementShift shift) {
    std::lock_guard lock(mutex);
    TexturePack* pack = singleDirectoryLocked();
    if (pack == nullptr) return;
    pack->database.configuration.defaultShift = shift;
    reresolveLocked();
}

void TextureCache::setReplacementDefaultOperation(ReplacementOperation operation) {
    std::lock_guard lock(mutex);
    TexturePack* pack = singleDirectoryLocked();
    if (pack == nullptr) return;
    pack->database.configuration.defaultOperation = operation;
    reresolveLocked();
}

void TextureCache::removeUnusedReplacementEntries() {
    std::lock_guard lock(mutex);
    TexturePack* pack = singleDirectoryLocked();
    if (pack == nullptr) return;
    // An entry is unused when its image file is no longer in the folder.
    auto& entries = pack->database.entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const ReplacementEntry& entry) {
                                     std::error_code code;
                                     // An error while checking counts as a missing file, so that
                                     // entry is removed as well.
                                     return !std::filesystem::is_regular_file(pack->path() / entry.path, code);
                                 }),
                  entries.end());
    reresolveLocked();
}

// Reads and decodes the image before touching the database, so a file that cannot be used leaves
// everything as it was. Returns true once the entry is stored, which may be before its texture is
// uploaded.
bool TextureCache::addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift) {
    std::shared_ptr<TexturePack> folderPack;
    {
        std::lock_guard lock(mutex);
        if (singleDirectoryLocked() == nullptr) return false;
        folderPack = packs.front();
    }
    std::string path = relativePath;
    // Database paths use forward slashes: hud\icon.png is stored as hud/icon.png.
    std::replace(path.begin(), path.end(), '\\', '/');
    std::string error;
    std::vector<std::uint8_t> bytes;
    auto image = std::make_shared<DecodedImage>();
    if (!folderPack->read(path, bytes, error) || !decodeImageBytes(bytes.data(), bytes.size(), *image, error)) {
        std::fprintf(stderr, "Unable to use %s as the replacement of texture %s: %s.\n", path.c_str(),
                     hashText(hash).c_str(), error.c_str());
        return false;
    }
    std::lock_guard lock(mutex);
    TexturePack* pack = singleDirectoryLocked();
    // Comparing addresses is enough, because folderPack keeps the old pack alive and its address
    // cannot be reused.
    if (pack != folderPack.get()) return false;  // unloaded meanwhile
    ReplacementEntry entry;
    entry.hash = hash;
    entry.path = path;
    entry.shift = shift;
    entry.operation = ReplacementOperation::Auto;
    pack->database.put(std::move(entry));
    pack->resolve();
    // An earlier failure says nothing about the new image and would block later requests.
    failedReplacements.erase(hash);
    const auto old = replacementTextures.find(hash);
    if (old != replacementTextures.end()) {
        std::vector<std::shared_ptr<ReplacementTexture>> replaced{std::move(old->second)};
        // The texture was moved out first, as erasing invalidates the iterator.
        replacementTextures.erase(old);
        retireReplacementsLocked(std::move(replaced));
        touchSlotsLocked(hash);
    }
    if (streaming.count(hash) == 0 && !streamWorkers.empty()) {
        StreamJob job;
        job.hash = hash;
        job.generation = replacementGeneration;
        job.pack = packs.front();
        job.path = path;
        // Hands over the image decoded above, so the worker need not read the file again.
        job.image = std::move(image);
        streaming.insert(hash);
        streamJobs.push_back(std::move(job));
        streamCondition.notify_one();
    }
    return true;
}

// Changes an existing entry only; a hash missing from the database is ignored.
void TextureCache::setReplacementShift(std::uint64_t hash, ReplacementShift shift) {
    std::lock_guard lock(mutex);
    TexturePack* pack = singleDirectoryLocked();
    if (pack == nullptr) return;
    ReplacementEntry* entry = pack->database.find(hash);
    if (entry == nullptr) return;
    entry->shift = shift;
    reresolveLocked();
}

void TextureCache::setReplacementOperation(std::uint64_t hash, ReplacementOperation operation) {
    std::lock_guard lock(mutex);
    TexturePack* pack = singleDirectoryLocked();
    if (pack == nullptr) return;
    ReplacementEntry* entry = pack->database.find(hash);
    if (entry == nullptr) return;
    entry->operation = operation;
    reresolveLocked();
}

std::vector<ReplacementSource> TextureCache::replacementSources() {
    std::lock_guard lock(mutex);
    return sources;
}

// With several packs this is the configuration of the first, although lookups prefer the last.
// Without packs it is a default one.
ReplacementConfiguration TextureCache::replacementConfiguration() {
    std::lock_guard lock(mutex);
    return packs.empty() ? ReplacementConfiguration{} : packs.front()->database.configuration;
}

// Lists the path of each pack in load order, archive files included.
std::vector<std::filesystem::path> TextureCache::replacementDirectories() {
    std::lock_guard lock(mutex);
    std::vector<std::filesystem::path> paths;
    for (const auto& pack : packs) paths.push_back(pack->path());
    return paths;
}

// Returns copies in load order, so a caller that merges them must let later maps override earlier
// ones.
std::vector<std::unordered_map<std::uint64_t, ResolvedReplacement>> TextureCache::replacementMaps() {
    std::lock_guard lock(mutex);
    std::vector<std::unordered_map<std::uint64_t, ResolvedReplacement>> maps;
    for (const auto& pack : packs) maps.push_back(pack->resolved);
    return maps;
}

std::uint64_t TextureCache::averageStreamTime() {
    std::lock_guard lock(mutex);
    // Whole microseconds, rounded down: streams of 3000 and 4001 give 7001 / 2 = 3500. Only timed
    // jobs are counted.
    return streamCount == 0 ? 0 : streamTimeTotal / streamCount;
}

// The clock must be callable, since each job calls it twice; the gate below may be empty.
void TextureCache::setStreamClock(std::function<std::uint64_t()> microseconds) {
    std::lock_guard lock(mutex);
    streamClock = std::move(microseconds);
}

// The gate is called with no lock held, so it may block a worker without stalling the cache.
void TextureCache::setStreamGate(std::function<void(std::uint64_t hash)> gate) {
    std::lock_guard lock(mutex);
    streamGate = std::move(gate);
}

void TextureCache::poolStatistics(std::uint64_t& used, std::uint64_t& cached, std::uint64_t& limit) {
    std::lock_guard lock(mutex);
    used = cached = 0;
    for (const auto& slot : slots)
        if (slot != nullptr) used += slot->bytes;
    for (const auto& [hash, texture] : replacementTextures) {
        // The upload is never null here, because streamLoop stores a texture only after its upload
        // succeeded.
        const std::uint64_t bytes = texture->uploaded->bytes;
        // A replacement counts as used while its hash has a slot, and as cached when it is merely
        // kept loaded.
        if (hashSlots.count(hash) != 0) used += bytes;
        else cached += bytes;
    }
    limit = budget;
}

}  // namespace Lumbrix
