// The least texture cache and dumper the renderer core uses: uploads on the
// cache's thread and the wait for them, eviction by age with frees deferred
// while locked, the budget, and the dumper's TMEM hashes.
#include <gtest/gtest.h>
#include <xxhash.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "lumbrix/texture_cache.h"
#include "torvid/render_objects.h"
#include "lumbrix/texture_dumper.h"

namespace {

using namespace Lumbrix;

TEST(TextureCache, WaitForUploadsReturnsOnceTheQueueRanDry) {
    TextureCache cache(nullptr, nullptr, 1, nullptr);
    std::atomic<int> done{0};
    for (std::uint64_t h = 1; h <= 3; h++) {
        cache.queueUpload(h, 0, [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            done++;
        });
    }
    cache.waitForUploads();
    EXPECT_EQ(done.load(), 3);
    cache.waitForUploads();  // nothing queued: returns at once
}

TEST(TextureCache, EvictsByAgeAndDefersFreesWhileLocked) {
    TextureCache cache(nullptr, nullptr, 1, nullptr, /*evictionAge=*/10);
    std::vector<std::uint64_t> evicted{99};
    EXPECT_FALSE(cache.evict(100, evicted));  // holds nothing
    EXPECT_TRUE(evicted.empty());
    cache.queueUpload(1, 0, nullptr);
    cache.queueUpload(2, 5, nullptr);
    cache.useTexture(1, 3);
    EXPECT_FALSE(cache.evict(12, evicted));  // 9 and 7 workloads unused
    cache.incrementLock();
    EXPECT_TRUE(cache.evict(13, evicted));  // texture 1: 10 unused
    EXPECT_EQ(evicted, (std::vector<std::uint64_t>{1}));
    EXPECT_FALSE(cache.contains(1));
    EXPECT_TRUE(cache.contains(2));
    EXPECT_EQ(cache.deferredFrees(), 1u);
    cache.incrementLock();
    cache.decrementLock();
    EXPECT_EQ(cache.deferredFrees(), 1u);
    cache.decrementLock();
    EXPECT_EQ(cache.deferredFrees(), 0u);
    EXPECT_EQ(TextureCache::evictionAgeInWorkloads, 600u);
}

TEST(TextureCache, KeepsTheBudgetAndTheDebugSwitch) {
    TextureCache cache(nullptr, nullptr, 1, nullptr);
    cache.setMemoryBudget(512u << 20);
    EXPECT_EQ(cache.memoryBudget(), 512u << 20);
    EXPECT_FALSE(cache.debugging);
}

TEST(TextureDumper, KnowsForgetsAndHashesTMEMRanges) {
    std::vector<std::uint8_t> tmem(4096);
    for (std::size_t i = 0; i < tmem.size(); i++) tmem[i] = static_cast<std::uint8_t>(i * 31 + 7);
    TextureDumper dumper;
    dumper.makeKnown(5);
    dumper.makeKnown(6);
    dumper.forget({5});
    EXPECT_FALSE(dumper.knows(5));
    EXPECT_TRUE(dumper.knows(6));
    EXPECT_EQ(TextureDumper::hashTMEM(tmem.data(), 0x800, 256, 0, 0, 0), XXH3_64bits(tmem.data() + 0x800, 256));
    // Cut at the end of TMEM; the read size seeds the hash.
    EXPECT_EQ(TextureDumper::hashTMEM(tmem.data(), 4000, 500, 0, 0, 0), XXH3_64bits(tmem.data() + 4000, 96));
    EXPECT_NE(TextureDumper::hashTMEM(tmem.data(), 0, 64, 8, 4, 0), TextureDumper::hashTMEM(tmem.data(), 0, 64, 4, 8, 0));
}

}  // namespace

namespace {

TEST(TextureTable, TheLastFreedSlotIsReusedFirstAndEveryChangeCountsAVersion) {
    Lumbrix::TextureCache cache(nullptr, nullptr, 1, nullptr);
    EXPECT_EQ(cache.holdTexture(0xA, nullptr), 0u);
    EXPECT_EQ(cache.holdTexture(0xB, nullptr), 1u);
    EXPECT_EQ(cache.holdTexture(0xC, nullptr), 2u);
    EXPECT_EQ(cache.tableVersion(), 3u);
    cache.releaseTexture(0);
    cache.releaseTexture(2);
    EXPECT_EQ(cache.getTexture(2), nullptr);
    std::uint32_t slot = 9;
    EXPECT_FALSE(cache.useTexture(0xC, 1, slot));
    EXPECT_EQ(cache.holdTexture(0xD, nullptr), 2u);  // freed last
    EXPECT_EQ(cache.holdTexture(0xE, nullptr), 0u);
    EXPECT_EQ(cache.holdTexture(0xF, nullptr), 3u);
    EXPECT_EQ(cache.slotCount(), 4u);
    EXPECT_EQ(cache.slotVersion(2), 3u);  // held, freed, held again
    EXPECT_EQ(cache.slotVersion(1), 1u);
    EXPECT_EQ(cache.tableVersion(), 8u);
    EXPECT_TRUE(cache.useTexture(0xD, 1, slot));
    EXPECT_EQ(slot, 2u);
    cache.releaseTexture(7);  // no such slot: nothing changes
    EXPECT_EQ(cache.tableVersion(), 8u);
}

}  // namespace
