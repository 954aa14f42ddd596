// The texture cache's table over the recording device: textures hashed from
// TMEM enter slots once their TMEM image and decode are recorded, the use
// table, slot reuse and versions, eviction by age and by budget with frees
// held back while a workload renders, and the pool's counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "lumbrix/render_queue_worker.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/texture_cache.h"
#include "lumbrix/texture_dumper.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;
using namespace std::chrono_literals;

// An 8 x 4 texel tile: 4096 TMEM bytes, one 8-byte unit per row.
constexpr std::uint64_t tileBytes = 4096 + 8 * 4 * 4;

// Each test gets its own device, worker, shader library and cache, so the first texture added
// lands in slot 0 and every count starts from nothing.
class TextureResidency : public ::testing::Test {
protected:
    // This body runs after all members are built, so the cache already holds the library's address
    // when the decode pipeline is filled in. That is early enough, because no test has queued an
    // upload yet.
    TextureResidency() {
        device.makesResources = true;
        torvid::RenderComputePipelineDesc desc;
        library.textureDecode = device.createComputePipeline(desc);
    }

    // Hashes `hash`'s tile into the cache at `frame` and waits for its upload.
    void add(std::uint64_t hash, std::uint64_t frame) {
        cache.uploadTMEM(hash, frame, tmem.data(), tile);
        // Without the wait the upload could still be on the cache's own thread, and a useTexture
        // right after would miss the hash.
        cache.waitForUploads();
    }
    // The lookup also stamps the texture as used at `frame`. Several tests call this for the stamp
    // alone, to keep a texture from ageing out.
    std::uint32_t slotOf(std::uint64_t hash, std::uint64_t frame) {
        std::uint32_t slot = 0;
        EXPECT_TRUE(cache.useTexture(hash, frame, slot)) << hash;
        return slot;
    }

    // The order of these members matters. The worker points at the device and the cache at the
    // worker and the library, and destruction in reverse order ends the cache, with its upload
    // thread, first.
    testbench::RecordingRenderDevice device;
    RenderQueueWorker worker{&device, "Texture Direct", torvid::RenderCommandListType::DIRECT};
    ShaderLibrary library{false, false};
    TextureCache cache{&worker, nullptr, 1, &library, 10};
    std::vector<std::uint8_t> tmem = std::vector<std::uint8_t>(4096, 0x5A);
    // A row is 8 texels of 2 bytes, which equals the stride of 16, so the 4 rows lie back to back
    // in the first 64 bytes of TMEM.
    TMEMTile tile = [] {
        TMEMTile t;
        t.siz = 2;
        t.stride = 16;
        t.width = 8;
        t.height = 4;
        return t;
    }();
};

TEST_F(TextureResidency, AHeldTextureAnswersItsSlotScaleAndDimensions) {
    // The outputs start at values the calls must overwrite, so an output left untouched fails the
    // checks below.
    std::uint32_t slot = 9;
    float scale[2] = {0, 0};
    float dimensions[3] = {0, 0, 0};
    bool replaced = true, hasMipmaps = true, slotFlag = true;
    EXPECT_FALSE(cache.useTexture(0x11, 1, slot, scale, dimensions, replaced, hasMipmaps, slotFlag));  // unknown
    // A miss writes slot 0, which is also a valid slot, so a caller has to go by the return value.
    EXPECT_EQ(slot, 0u);
    add(0x11, 1);
    add(0x22, 1);
    ASSERT_TRUE(cache.useTexture(0x22, 2, slot, scale, dimensions, replaced, hasMipmaps, slotFlag));
    EXPECT_EQ(slot, 1u);
    EXPECT_FLOAT_EQ(scale[0], 1.0f);
    EXPECT_FLOAT_EQ(scale[1], 1.0f);
    EXPECT_FLOAT_EQ(dimensions[0], 8.0f);
    EXPECT_FLOAT_EQ(dimensions[1], 4.0f);
    EXPECT_FALSE(replaced);
    EXPECT_FALSE(hasMipmaps);
    EXPECT_FALSE(slotFlag);
    slot = 7;
    EXPECT_TRUE(cache.useTexture(0x11, 2, slot));  // the short form
    EXPECT_EQ(slot, 0u);
    // The bound texture is the decoded one, the second the TMEM image.
    const CachedTexture* held = cache.getTexture(0);
    ASSERT_NE(held, nullptr);
    EXPECT_NE(held->texture, nullptr);
    EXPECT_NE(held->tmemTexture, nullptr);
    // A known hash queues nothing again.
    EXPECT_FALSE(cache.uploadTMEM(0x11, 3, tmem.data(), tile));
}

TEST_F(TextureResidency, ANewHashRecordsItsTMEMImageAndTheDecode) {
    add(0x11, 1);
    ASSERT_EQ(device.textures.size(), 2u);
    EXPECT_EQ(device.textures[0].dimension, torvid::RenderTextureDimension::TEXTURE_1D);
    EXPECT_EQ(device.textures[0].format, torvid::RenderFormat::R8_UINT);
    // The image holds all 4096 bytes of TMEM, although this tile covers only 64 of them.
    EXPECT_EQ(device.textures[0].width, 4096u);
    EXPECT_EQ(device.textures[1].format, torvid::RenderFormat::R8G8B8A8_UNORM);
    EXPECT_EQ(device.textures[1].width, 8u);
    EXPECT_EQ(device.textures[1].height, 4u);
    EXPECT_EQ(std::count(device.log.begin(), device.log.end(), std::string("dispatch 1 1 1")), 1);
}

TEST_F(TextureResidency, TheLastFreedSlotIsTakenFirstAndEveryChangeMovesTheVersions) {
    // The six hashes take slots 0 to 5 in order, which lets the test name a slot by the last digit
    // of its hash.
    for (std::uint64_t hash = 0; hash < 6; hash++) add(0x100 + hash, 0);
    ASSERT_EQ(slotOf(0x103, 0), 3u);
    ASSERT_EQ(slotOf(0x105, 0), 5u);
    const std::uint32_t versionBefore = cache.tableVersion();
    // Slot 3 ages out first, then slot 5.
    for (std::uint64_t hash : {0x100, 0x101, 0x102, 0x104, 0x105}) slotOf(hash, 15);
    std::vector<std::uint64_t> evicted;
    // 0x103 was last used at frame 0 and is 15 frames old here, while the other five were stamped
    // at 15 just above.
    EXPECT_TRUE(cache.evict(15, evicted));
    EXPECT_EQ(evicted, (std::vector<std::uint64_t>{0x103}));
    for (std::uint64_t hash : {0x100, 0x101, 0x102, 0x104}) slotOf(hash, 30);
    EXPECT_TRUE(cache.evict(30, evicted));
    // The list held 0x103 from the first call, so evict replaces its contents and does not append.
    EXPECT_EQ(evicted, (std::vector<std::uint64_t>{0x105}));
    EXPECT_EQ(cache.getTexture(3), nullptr);
    EXPECT_EQ(cache.tableVersion(), versionBefore + 2);
    // Slot 3 was freed before slot 5, so the free slots work as a stack: 0x200 gets 5 and 0x201
    // gets 3.
    add(0x200, 31);
    add(0x201, 31);
    EXPECT_EQ(slotOf(0x200, 31), 5u);
    EXPECT_EQ(slotOf(0x201, 31), 3u);
    EXPECT_EQ(cache.slotVersion(3), 3u);  // held, freed, held again
    // Slot 0 was looked up at frames 15 and 30 and still has version 1, so use alone does not move
    // a version.
    EXPECT_EQ(cache.slotVersion(0), 1u);
    // Two evictions and two additions make four steps, one for each change of the table.
    EXPECT_EQ(cache.tableVersion(), versionBefore + 4);
}

TEST_F(TextureResidency, ATextureEvictedWhileLockedKeepsItsSlotUntilTheUnlockAndIsReportedOnce) {
    TextureDumper dumper;
    const std::uint64_t hash = dumper.hashTile(&cache, 1, tmem.data(), tile, false);
    cache.waitForUploads();
    EXPECT_TRUE(dumper.knows(hash));
    const std::uint32_t slot = slotOf(hash, 1);
    // While the lock is held, evict removes the hash from lookup but leaves the texture in its
    // slot. The checks below see both halves of that state.
    cache.incrementLock();
    std::vector<std::uint64_t> evicted;
    ASSERT_TRUE(cache.evict(20, evicted));
    EXPECT_EQ(evicted, (std::vector<std::uint64_t>{hash}));
    dumper.forget(evicted);
    EXPECT_FALSE(dumper.knows(hash));
    EXPECT_FALSE(cache.contains(hash));
    EXPECT_NE(cache.getTexture(slot), nullptr);  // still bound by the frame being recorded
    // The texture still counts, since its memory is not released before the unlock.
    EXPECT_EQ(cache.poolStatistics().textures, 1u);
    EXPECT_FALSE(cache.evict(21, evicted));
    // Dropping the last lock performs the held-back free, with no further evict call needed.
    cache.decrementLock();
    EXPECT_EQ(cache.getTexture(slot), nullptr);
    EXPECT_EQ(cache.poolStatistics().freeSlots, 1u);
    EXPECT_FALSE(cache.evict(40, evicted));
    EXPECT_TRUE(evicted.empty());
}

TEST_F(TextureResidency, OverTheBudgetTheLeastRecentlyUsedTexturesGo) {
    add(0x1, 1);
    add(0x2, 2);
    add(0x3, 3);
    TexturePoolStatistics statistics = cache.poolStatistics();
    EXPECT_EQ(statistics.textures, 3u);
    EXPECT_EQ(statistics.bytes, 3 * tileBytes);
    EXPECT_EQ(statistics.freeSlots, 0u);
    EXPECT_EQ(statistics.pending, 0u);
    // Three textures take 3 * 4224 = 12672 bytes against a budget of 8448. Removing the oldest
    // lands exactly on the budget, and eviction stops there, so the budget itself is still
    // allowed.
    cache.setMemoryBudget(2 * tileBytes);
    std::vector<std::uint64_t> evicted;
    ASSERT_TRUE(cache.evict(4, evicted));  // none is old enough by age
    EXPECT_EQ(evicted, (std::vector<std::uint64_t>{0x1}));
    statistics = cache.poolStatistics();
    EXPECT_EQ(statistics.textures, 2u);
    EXPECT_EQ(statistics.bytes, 2 * tileBytes);
    EXPECT_EQ(statistics.freeSlots, 1u);
    EXPECT_EQ(statistics.budget, 2 * tileBytes);
    // Textures used by the current workload stay even over the budget.
    cache.setMemoryBudget(1);
    // Both textures are stamped with the same frame that evict is given, which protects them even
    // though 8448 bytes far exceed a budget of 1.
    slotOf(0x2, 5);
    slotOf(0x3, 5);
    EXPECT_FALSE(cache.evict(5, evicted));
}

TEST_F(TextureResidency, WaitForUploadsReturnsOnlyOnceAGatedUploadAndTheQueueBehindItRan) {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    // This job blocks the upload thread until the gate opens, so the tile queued next cannot
    // start. The shared future is captured by value, giving the job its own handle on the gate.
    cache.queueUpload(0x900, 1, [opened] { opened.wait(); });
    cache.uploadTMEM(0x11, 1, tmem.data(), tile);
    std::atomic<bool> returned{false};
    std::thread waiter([&] {
        cache.waitForUploads();
        returned = true;
    });
    // The pause gives the waiter time to return too early if it were going to. A waiter that
    // starts late cannot fail the check.
    std::this_thread::sleep_for(30ms);
    EXPECT_FALSE(returned.load());
    // An upload counts as pending until it has finished, so the blocked job is included along with
    // the tile behind it.
    EXPECT_EQ(cache.poolStatistics().pending, 2u);
    gate.set_value();
    waiter.join();
    EXPECT_TRUE(returned.load());
    std::uint32_t slot = 0;
    EXPECT_TRUE(cache.useTexture(0x11, 1, slot));
}

TEST_F(TextureResidency, ATextureEvictedBeforeItsUploadRanNeverEntersTheTable) {
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    cache.queueUpload(0x900, 1, [opened] { opened.wait(); });
    cache.uploadTMEM(0x11, 1, tmem.data(), tile);
    std::vector<std::uint64_t> evicted;
    // The tile was queued at frame 1 and is still waiting behind the gate, so this evicts a hash
    // that has no slot yet. The gate opens only afterwards, which fixes the order.
    EXPECT_TRUE(cache.evict(100, evicted));
    gate.set_value();
    cache.waitForUploads();
    std::uint32_t slot = 0;
    EXPECT_FALSE(cache.useTexture(0x11, 100, slot));
    EXPECT_EQ(cache.poolStatistics().textures, 0u);
}

// The upload thread, a reader of the use table, the hashing thread and
// eviction together (run under ThreadSanitizer too).
TEST_F(TextureResidency, UploadsReadersAndEvictionRunTogether) {
    std::atomic<bool> done{false};
    std::thread reader([&] {
        std::uint32_t slot = 0;
        std::vector<std::uint32_t> versions, freeSlots;
        std::vector<const CachedTexture*> textures;
        std::vector<const torvid::RenderTexture*> replacements;
        std::uint32_t version = 0, mode = 0;
        while (!done) {
            for (std::uint64_t hash = 0; hash < 16; hash++) cache.useTexture(0x400 + hash, 1, slot);
            // The reader holds no lock, so it only copies the texture pointers and does not follow
            // them.
            cache.copyTable(versions, textures, replacements, freeSlots, version, mode);
        }
    });
    std::vector<std::uint64_t> evicted;
    for (std::uint64_t frame = 0; frame < 40; frame++) {
        // Evictions inside the lock are held back, so the frees happen at decrementLock, in the
        // middle of the reader's lookups and copies.
        cache.incrementLock();
        // Sixteen hashes over 40 frames come round again, 0x400 at frames 0, 16 and 32, so a hash
        // may be known, pending or already evicted when it is queued.
        cache.uploadTMEM(0x400 + frame % 16, frame, tmem.data(), tile);
        cache.evict(frame, evicted);
        cache.decrementLock();
    }
    cache.waitForUploads();
    // Set only after the wait, so the reader keeps running until the last upload is done.
    done = true;
    reader.join();
    // How many remain depends on timing; 16 distinct hashes give the upper bound.
    EXPECT_LE(cache.poolStatistics().textures, 16u);
}

TEST(TextureCacheShutDown, UploadsStillQueuedAreDroppedAndNothingIsHalfMade) {
    testbench::RecordingRenderDevice device;
    device.makesResources = true;
    RenderQueueWorker worker{&device, "Texture Direct", torvid::RenderCommandListType::DIRECT};
    ShaderLibrary library{false, false};
    torvid::RenderComputePipelineDesc desc;
    library.textureDecode = device.createComputePipeline(desc);
    // Held by pointer so that the test can destroy the cache at a chosen moment, while the gate is
    // still shut.
    auto cache = std::make_unique<TextureCache>(&worker, nullptr, 1, &library);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> started{false};
    // The flag shows that this job is running and not merely queued. Destruction has to meet one
    // running upload and one waiting behind it.
    cache->queueUpload(0x900, 1, [opened, &started] {
        started = true;
        opened.wait();
    });
    std::vector<std::uint8_t> tmem(4096, 1);
    TMEMTile tile;
    tile.width = tile.height = 8;
    cache->uploadTMEM(0x11, 1, tmem.data(), tile);
    while (!started) std::this_thread::yield();
    // The gate must be opened from another thread, because the reset below blocks this one until
    // the running job ends. Opening it before the reset could let the second upload run.
    std::thread opener([&] {
        std::this_thread::sleep_for(20ms);
        gate.set_value();
    });
    cache.reset();  // joins the upload thread once the running upload ends
    opener.join();
    // The blocked job makes no texture itself, so a single createTexture in the log would mean the
    // queued tile had been started.
    EXPECT_EQ(std::count(device.log.begin(), device.log.end(), std::string("createTexture")), 0);
}

}  // namespace
