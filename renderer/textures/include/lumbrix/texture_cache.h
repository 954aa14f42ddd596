// The texture cache as far as the renderer core needs it: the textures it
// holds by hash with the workload that last used them, the upload queue
// served by the cache's upload thread, the lock that keeps textures
// resident while a workload renders (frees wait until it is released),
// eviction of textures unused for long enough, the memory budget and the
// debugging switch, and which hashes the loaded replacement levels hold.
// A texture loaded into TMEM is held as the 4096 bytes of TMEM it came
// from and the RGBA8 image the decode shader makes of them, both recorded
// on the cache's upload thread. Texture packs (folders or zipped ".lbz"
// packs) replace textures by hash: each replacement is loaded when the
// packs load (Preload), by a stream worker after its first use (Stream),
// or at its first use, which waits for it (Stall). The cache's GPU objects
// are made and released with `deviceMutex` held, which is always taken
// before `mutex`.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "lumbrix/replacement_database.h"
#include "lumbrix/tmem_hash.h"

namespace torvid {
class RenderTexture;
class RenderBuffer;
}

namespace Lumbrix {

class ShaderLibrary;
class TextureDecodeDescriptorSet;
class TexturePack;
struct DecodedImage;
struct UploadedTexture;

// A folder or zipped pack to load, with a text of the caller's (the editor
// leaves it empty).
struct ReplacementSource {
    std::filesystem::path path;
    std::string text;
};

// A texture the cache holds in a slot: the first texture is the one bound
// (the decoded image), the second the TMEM image it was decoded from.
struct CachedTexture {
    std::uint64_t hash = 0;
    std::unique_ptr<torvid::RenderTexture> texture;
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    // The texture memory the picture was decoded from (1-D, 4096 R8_UINT
    // texels), read by the raster shaders' TMEM emulation; may be null.
    std::unique_ptr<torvid::RenderTexture> tmemTexture;
    // The 4096 TMEM bytes as the cache took them (the editor saves them).
    std::vector<std::uint8_t> tmemBytes;
    std::uint64_t bytes = 0;  // GPU memory of both textures

    CachedTexture();
    ~CachedTexture();
};
struct RenderQueueWorker;

// The cache's counts against its memory budget.
struct TexturePoolStatistics {
    std::uint32_t textures = 0;  // slots holding a texture
    std::uint32_t freeSlots = 0;
    std::uint64_t bytes = 0;
    std::uint64_t budget = 0;
    std::uint32_t pending = 0;  // queued or running uploads
};

class TextureCache {
public:
    // Workloads a texture may go unused before it is evicted.
    static constexpr std::uint64_t evictionAgeInWorkloads = 600;

    TextureCache(RenderQueueWorker* directWorker, RenderQueueWorker* copyWorker, std::uint32_t threadCount,
                 const ShaderLibrary* shaderLibrary, std::uint64_t evictionAge = evictionAgeInWorkloads);
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    void setMemoryBudget(std::uint64_t bytes);
    std::uint64_t memoryBudget();

    void incrementLock();
    // At zero, the frees deferred while locked happen.
    void decrementLock();

    // Queues `upload` for the upload thread; the texture counts as held
    // from now on, used at `workloadCounter`.
    void queueUpload(std::uint64_t hash, std::uint64_t workloadCounter, std::function<void()> upload);
    void useTexture(std::uint64_t hash, std::uint64_t workloadCounter);
    // Blocks until the upload queue is empty and no upload runs.
    void waitForUploads();

    // Evicts the textures last used `evictionAge` or more workloads before
    // `workloadCounter`; their hashes go into `evicted` (emptied first).
    bool evict(std::uint64_t workloadCounter, std::vector<std::uint64_t>& evicted);

    bool contains(std::uint64_t hash);

    // A tile hashed from TMEM: when the hash is new, a copy of the 4096
    // TMEM bytes is queued for the upload thread, which records the TMEM
    // image and its decode on the direct worker; the texture enters the
    // table (in a slot) once both are recorded. A known hash is only marked
    // used. True when an upload was queued.
    bool uploadTMEM(std::uint64_t hash, std::uint64_t workloadCounter, const std::uint8_t* tmem,
                    const TMEMTile& tile);
    // Reads the decoded texture of `hash` back on the upload thread and
    // hands its RGBA8 rows (width x 4 bytes each) to `done` there; nothing
    // happens when the cache holds no such texture by then.
    void readDecoded(std::uint64_t hash,
                     std::function<void(const std::uint8_t* rgba, std::uint32_t width, std::uint32_t height)> done);
    TexturePoolStatistics poolStatistics();

    // Keeps a decoded texture under `hash` in a slot of its own: the slot
    // freed last when there is one, else a new one. Returns the slot.
    std::uint32_t holdTexture(std::uint64_t hash, std::unique_ptr<torvid::RenderTexture> texture,
                              std::uint32_t width = 0, std::uint32_t height = 0);
    // Frees a slot's texture; the slot is reused first.
    void releaseTexture(std::uint32_t slot);
    // The table the framebuffer renderer binds from, read under the cache's
    // lock: each slot's version, the table's version (changes with any slot)
    // and the number of slots.
    std::uint32_t slotVersion(std::uint32_t slot);
    std::uint32_t tableVersion();
    std::uint32_t slotCount();
    // True when a slot holds a texture of `hash`, whose use at `frame` is
    // registered; `slot` is then its slot (0 when not found).
    bool useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot);
    // The same with what the raster shaders need of the texture: the
    // texture-coordinate scale (replacement size / native size, else 1),
    // the dimensions (the native width and height, the bound texture's mip
    // levels), whether a replacement is used, whether it has more than one
    // mip level and its slot flag (its shift resolves to Half). A
    // replacement not loaded yet is queued for a stream worker; a Stall
    // replacement is waited for.
    bool useTexture(std::uint64_t hash, std::uint64_t frame, std::uint32_t& slot, float tcScale[2],
                    float dimensions[3], bool& replaced, bool& hasMipmaps, bool& slotFlag);
    // Copies the table under the cache's lock: each slot's version and
    // texture (null when free), its replacement texture (null when none),
    // the free slots (the last freed last), the table version and the
    // replacement mode (1: replacements are bound).
    void copyTable(std::vector<std::uint32_t>& slotVersions, std::vector<const CachedTexture*>& slotTextures,
                   std::vector<const torvid::RenderTexture*>& slotReplacements, std::vector<std::uint32_t>& free,
                   std::uint32_t& version, std::uint32_t& mode);
    // The texture of a slot, or null.
    const CachedTexture* getTexture(std::uint32_t slot);

    // Adds a replacement level that names hashes without images (tests of
    // the callers that only ask hasReplacement).
    void addReplacementLevel(std::unordered_set<std::uint64_t> hashes);
    // True when one of the loaded replacement levels, the last loaded
    // first, holds `hash`.
    bool hasReplacement(std::uint64_t hash);

    // Removes every loaded replacement, then loads the packs in order (a
    // later pack wins a hash both hold); problems are printed on standard
    // error, one a line, and a pack that cannot be loaded is skipped. The
    // Preload replacements are uploaded before it returns. False when no
    // source loaded.
    bool loadReplacementSources(const std::vector<ReplacementSource>& sources);
    bool loadReplacementSource(const ReplacementSource& source);
    void unloadReplacements();
    // Only for a single loaded folder (else these do nothing, false):
    // writes its "lumbrix.json" through the safe-write routine; sets the
    // database's defaults and applies them; removes the entries whose image
    // file is gone; records a new replacement (the image at `relativePath`
    // from the folder, backslashes read as slashes, ".." parts allowed: the
    // user chose the file) with `shift` and the automatic operation and
    // queues it, false when the file cannot be read or decoded; changes one
    // entry's shift or operation.
    bool saveReplacementDatabase();
    void setReplacementDefaultShift(ReplacementShift shift);
    void setReplacementDefaultOperation(ReplacementOperation operation);
    void removeUnusedReplacementEntries();
    bool addReplacement(std::uint64_t hash, const std::string& relativePath, ReplacementShift shift);
    void setReplacementShift(std::uint64_t hash, ReplacementShift shift);
    void setReplacementOperation(std::uint64_t hash, ReplacementOperation operation);

    // What the tools read: the loaded sources in load order, whether they
    // are a single folder, the database configuration of the first pack,
    // the packs' paths, and each pack's map of resolved replacements.
    std::vector<ReplacementSource> replacementSources();
    bool replacementsFromDirectory();
    ReplacementConfiguration replacementConfiguration();
    std::vector<std::filesystem::path> replacementDirectories();
    std::vector<std::unordered_map<std::uint64_t, ResolvedReplacement>> replacementMaps();
    // The replacement of `hash` in the last pack that holds it.
    bool findReplacement(std::uint64_t hash, ResolvedReplacement& found);

    // Mean time of the streamed replacements, in microseconds (0 before
    // the first).
    std::uint64_t averageStreamTime();
    // Bytes of the textures in slots with the replacements bound to them,
    // of the loaded replacements no slot uses, and the budget.
    void poolStatistics(std::uint64_t& used, std::uint64_t& cached, std::uint64_t& limit);
    // Blocks until no replacement is queued or streaming.
    void waitForStreams();
    // Test seams: the clock streams are timed with (microseconds), and a
    // call each stream worker makes before it loads a replacement.
    void setStreamClock(std::function<std::uint64_t()> microseconds);
    void setStreamGate(std::function<void(std::uint64_t hash)> gate);
    // Evicted textures whose storage waits for the lock to be released.
    std::size_t deferredFrees();

    // Flipped by the F4 hot key; the framebuffer renderer copies it into
    // each frame's draw parameters.
    bool debugging = false;

private:
    struct ReplacementTexture {
        std::unique_ptr<UploadedTexture> uploaded;
    };
    struct StreamJob {
        std::uint64_t hash = 0;
        std::uint64_t generation = 0;
        std::shared_ptr<const TexturePack> pack;
        std::string path;
        std::shared_ptr<DecodedImage> image;  // decoded already (a new replacement)
        bool timed = false;
    };

    void uploadLoop();
    void streamLoop(RenderQueueWorker* worker);
    // Under `mutex`: the winning pack of a hash; queues a hash's replacement
    // unless it is loaded, queued or failed; moves the versions of the
    // slots of a hash; retires loaded replacements (released on the upload
    // thread once no workload renders).
    const ResolvedReplacement* findLocked(std::uint64_t hash, std::shared_ptr<const TexturePack>* pack = nullptr);
    bool queueStreamLocked(std::uint64_t hash, bool timed);
    void touchSlotsLocked(std::uint64_t hash);
    void retireReplacementsLocked(std::vector<std::shared_ptr<ReplacementTexture>> retired);
    void releaseRetiredLocked();
    TexturePack* singleDirectoryLocked();
    void reresolveLocked();
    // Both under `mutex`.
    std::uint32_t holdLocked(std::unique_ptr<CachedTexture> held);
    void freeSlotLocked(std::uint32_t slot);
    void recordTMEMUpload(std::uint64_t hash, const std::vector<std::uint8_t>& tmem, const TMEMTile& tile);

    struct PendingFree {
        std::uint64_t hash;
        std::uint32_t slot;  // noSlot when the hash had none yet
    };
    static constexpr std::uint32_t noSlot = 0xFFFFFFFF;

    RenderQueueWorker* directWorker;
    const ShaderLibrary* shaderLibrary;

    std::mutex mutex;
    std::condition_variable queueCondition;
    std::condition_variable idleCondition;
    std::deque<std::function<void()>> uploads;
    bool uploading = false;
    bool running = true;
    std::map<std::uint64_t, std::uint64_t> lastUse;  // hash -> workload counter
    std::vector<std::unique_ptr<CachedTexture>> slots;  // null when free
    std::vector<std::uint32_t> versions;
    std::vector<std::uint32_t> freeSlots;
    std::uint32_t textureTableVersion = 0;
    std::unordered_map<std::uint64_t, std::uint32_t> hashSlots;
    std::vector<PendingFree> pendingFrees;
    std::vector<std::unordered_set<std::uint64_t>> replacementLevels;

    std::mutex deviceMutex;
    std::vector<std::shared_ptr<TexturePack>> packs;
    std::vector<ReplacementSource> sources;
    std::unordered_map<std::uint64_t, std::shared_ptr<ReplacementTexture>> replacementTextures;
    std::unordered_set<std::uint64_t> streaming;  // queued or running
    std::unordered_set<std::uint64_t> failedReplacements;
    std::vector<std::shared_ptr<ReplacementTexture>> retired;
    std::uint64_t replacementGeneration = 0;
    std::deque<StreamJob> streamJobs;
    std::condition_variable streamCondition;
    std::condition_variable streamIdle;
    std::uint64_t streamTimeTotal = 0;
    std::uint64_t streamCount = 0;
    std::function<std::uint64_t()> streamClock;
    std::function<void(std::uint64_t)> streamGate;
    std::vector<std::unique_ptr<RenderQueueWorker>> streamWorkers;
    std::vector<std::thread> streamThreads;

    std::uint32_t lockCount = 0;
    std::uint64_t budget = 0;
    std::uint64_t evictionAge;
    std::thread uploadThread;
};

}  // namespace Lumbrix
