// The handle table: versions, reuse of freed slots, stale keys, tags.
#include "zephrui/slot_map.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

using zephrui::SlotMap;

// Builds a key the way the table does: the index in the low 20 bits, the version above it from bit
// 20. Index 1 with version 1 is 0x100001.
constexpr uint32_t key(uint32_t index, uint32_t version) { return index | (version << 20); }

TEST(SlotMap, AFirstInsertGetsVersionOneAndAnEraseBumpsIt) {
    SlotMap<int> map;
    const uint32_t first = map.insert(7);
    EXPECT_EQ(first, key(0, 1));
    EXPECT_EQ(map.insert(8), key(1, 1));
    ASSERT_NE(map.find(first), nullptr);
    EXPECT_EQ(*map.find(first), 7);
    EXPECT_EQ(map.size(), 2u);

    EXPECT_TRUE(map.erase(first));
    EXPECT_EQ(map.size(), 1u);
    EXPECT_EQ(map.find(first), nullptr) << "a stale key fails";
    // The slot's next key will be version 2, but until an insert hands it out a lookup with it
    // must fail like any other dead key.
    EXPECT_EQ(map.find(key(0, 2)), nullptr) << "the freed key is not live before it is reissued";
    EXPECT_FALSE(map.erase(first)) << "erasing a dead key does nothing";
    EXPECT_EQ(map.size(), 1u);
}

// Inserts n values, erases them all, and returns their keys.
std::vector<uint32_t> free_keys(SlotMap<int>& map, int n) {
    std::vector<uint32_t> keys;
    for (int i = 0; i < n; ++i) keys.push_back(map.insert(i));
    // Erases in the order of insertion, so slot 0 is the one that has been free longest.
    for (uint32_t k : keys) map.erase(k);
    return keys;
}

// A freed slot is reused only when more than 64 are waiting. This spreads reuse over many slots,
// so versions run up slowly.
TEST(SlotMap, With64FreedKeysAnInsertAppendsWith65ItReusesTheOldest) {
    SlotMap<int> with64;
    free_keys(with64, 64);
    EXPECT_EQ(with64.insert(1), key(64, 1));

    SlotMap<int> with65;
    free_keys(with65, 65);
    const uint32_t reused = with65.insert(1);
    EXPECT_EQ(reused, key(0, 2)) << "the oldest freed slot, one version higher";
    EXPECT_EQ(*with65.find(reused), 1);
    EXPECT_EQ(with65.freed_count(), 64u);
    // The reuse left exactly 64 waiting, which is not enough, so the table grows by index 65.
    EXPECT_EQ(with65.insert(2), key(65, 1)) << "back to 64 waiting: append again";
}

TEST(SlotMap, TagBitsAreIgnoredAndForeignKeysFail) {
    SlotMap<int> map;
    const uint32_t k = map.insert(5);
    // Index and version fill the low 30 bits; the top two are free for callers' tags and are
    // masked off before the lookup.
    for (uint32_t tag : {0x40000000u, 0x80000000u, 0xC0000000u}) {
        ASSERT_NE(map.find(k | tag), nullptr) << std::hex << tag;
        EXPECT_EQ(*map.find(k | tag), 5);
    }
    EXPECT_EQ(map.find(key(0, 2)), nullptr) << "wrong version";
    EXPECT_EQ(map.find(key(1, 1)), nullptr) << "beyond the highest index";
    EXPECT_EQ(map.find(key(0, 0)), nullptr) << "version 0 is never valid";
    // Without its tags this is the largest index with version 1023, far past the single slot in
    // use.
    EXPECT_EQ(map.find(0xFFFFFFFF), nullptr);
    EXPECT_EQ(SlotMap<int>().find(key(0, 1)), nullptr) << "an empty table";
}

// Growing adds pages and leaves the old ones in place, so a pointer from find stays good while its
// value lives.
TEST(SlotMap, ValuesKeepTheirAddressesAcrossPages) {
    SlotMap<int> map;
    const uint32_t first = map.insert(1);
    int* address = map.find(first);
    for (int i = 0; i < 5000; ++i) map.insert(i);
    EXPECT_EQ(map.find(first), address);
    EXPECT_EQ(map.max_index(), 5000u);
    const uint32_t second_page = key(4096, 1);
    ASSERT_NE(map.find(second_page), nullptr);
    // The very first value took index 0, so the loop's i sits at index i + 1, and index 4096 holds
    // 4095.
    EXPECT_EQ(*map.find(second_page), 4095);
}

TEST(SlotMap, EveryIssuedKeyPassesItsLookupAndNoKeyIsIssuedTwice) {
    // Cycling 65 freed slots takes each through all 1023 versions; a slot
    // whose version would pass them is retired, so old keys never match.
    SlotMap<int> map;
    free_keys(map, 65);
    std::set<uint32_t> issued;
    // After free_keys each of the 65 slots has versions 2 to 1023 left, 1022 keys. 1030 rounds ask
    // for more than that, which forces slots to retire.
    for (int i = 0; i < 65 * 1030; ++i) {
        const uint32_t k = map.insert(i);
        ASSERT_NE(map.find(k), nullptr);
        ASSERT_EQ(*map.find(k), i);
        ASSERT_TRUE(issued.insert(k).second) << "key issued twice: " << std::hex << k;
        map.erase(k);
    }
    EXPECT_GT(map.max_index(), 64u) << "retired slots made the table append";
    // The last version of a retired slot is dead as well and does not come back to life.
    EXPECT_EQ(map.find(key(0, 1023)), nullptr);
}

TEST(SlotMap, ErasingDestroysTheValueAndTheTableDestroysTheRest) {
    auto counter = std::make_shared<int>(0);
    {
        SlotMap<std::shared_ptr<int>> map;
        const uint32_t a = map.insert(counter);
        map.insert(counter);
        // The local pointer and the two copies in the table make three.
        EXPECT_EQ(counter.use_count(), 3);
        map.erase(a);
        EXPECT_EQ(counter.use_count(), 2);
    }
    EXPECT_EQ(counter.use_count(), 1);
}

// Erasing the first value runs its destructor, which erases the middle one, which erases the last.
// The table is thus entered again in the middle of an erase, and its count must still come out at
// 0.
TEST(SlotMap, AValuesDestructorMayEraseOtherKeysOfItsTable) {
    struct Chain {
        SlotMap<Chain>* map;
        uint32_t next;
        ~Chain() {
            // A next of 0 ends the chain; it can serve as "none" because version 0 is never
            // issued.
            if (next) map->erase(next);
        }
    };
    SlotMap<Chain> map;
    // Passes the members instead of a Chain, since a temporary's destructor would run too and
    // erase its next too early.
    const uint32_t last = map.insert(&map, 0u);
    const uint32_t middle = map.insert(&map, last);
    const uint32_t first = map.insert(&map, middle);
    EXPECT_TRUE(map.erase(first));
    EXPECT_EQ(map.size(), 0u);
}

}  // namespace
