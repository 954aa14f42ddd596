// The resource table, the load area and the loaded-file list on guest memory
// over the real game heap: table discipline at its limits, the bulk frees,
// reference counts, and the load area's life.
#include <cstdint>
#include <vector>

#include "engine_fixture.h"
#include "testbench/game_heap.h"

namespace engine_test {
namespace {

// Calls the translated guest routines by address and checks both the value they return in v0 and
// what they leave in guest memory. A test starts from a fresh heap and a cleared table, builds its
// state through the routines or by direct writes, then reads the result back with host-side
// helpers. The three stores are linked: the load area occupies a table slot under its own tag, and
// registering a file adds a table entry beside its id and count. Return conventions differ between
// routines: add_resource gives 0 for success, register_loaded_file gives 1.
constexpr uint32_t clear_resource_table = 0x80016DF0;
constexpr uint32_t alloc_load_area = 0x80016E40;
constexpr uint32_t add_resource = 0x80016EAC;
constexpr uint32_t add_resource_with_end = 0x80016F34;
constexpr uint32_t find_free_resource_slot = 0x80016F90;
constexpr uint32_t get_resource_tag = 0x80017014;
constexpr uint32_t get_resource_slot_address = 0x8001703C;
constexpr uint32_t find_resource_slot = 0x80017064;
constexpr uint32_t free_resource = 0x800170C8;
constexpr uint32_t remove_resource = 0x80017120;
constexpr uint32_t free_listed_resources = 0x80017164;
constexpr uint32_t free_resources_except = 0x800171D0;
constexpr uint32_t free_unlisted_resources = 0x80017254;
constexpr uint32_t free_load_area = 0x800172F4;
constexpr uint32_t remove_resource_by_address = 0x80017344;
constexpr uint32_t set_resource_tag = 0x80017384;
constexpr uint32_t set_resource_address = 0x800173B8;
constexpr uint32_t remove_resource_slot = 0x800173E4;
constexpr uint32_t resource_list_contains = 0x80017480;
constexpr uint32_t find_resource_slot_by_address = 0x800174CC;
constexpr uint32_t register_loaded_file = 0x8001752C;
constexpr uint32_t add_file_reference = 0x80017594;
constexpr uint32_t release_all_files = 0x80017608;
constexpr uint32_t release_file = 0x8001769C;
constexpr uint32_t resource_count = 0x800177BC;
constexpr uint32_t loaded_file_count_plus_one = 0x800177F8;
constexpr uint32_t heap_block_resource_slot = 0x8001F5D0;
constexpr uint32_t heap_alloc = 0x8001F290;

// The table, file_ids and file_counts lie back to back: 256 slots of 8 bytes from 0x8008DFC0 end
// at 0x8008E7C0, and 256 half-word ids from there end at 0x8008E9C0. One step past the end of the
// table or the ids therefore lands in the first entry of the next array.
constexpr uint32_t table = 0x8008DFC0;
constexpr uint32_t load_area_word = 0x801BBC10;
constexpr uint32_t file_count = 0x8008D5AC;
constexpr uint32_t file_ids = 0x8008E7C0;
constexpr uint32_t file_counts = 0x8008E9C0;
constexpr uint32_t heap_base = 0x80200000;
constexpr uint32_t heap_size = 0x10000;
constexpr uint32_t lists = 0x80330000;

// Host-side copy of one 8-byte guest slot: the tag is the half-word at +0 and the address the word
// at +4. The half-word at +2 is left out, so comparing slots ignores it. Tag 0 means a free slot
// and 0xFFFF is the end marker.
struct Slot {
    uint16_t tag;
    uint32_t address;
    bool operator==(const Slot&) const = default;
};

class ResourceTable : public EngineTest {
protected:
    // The heap has to exist before block() can allocate. The table is cleared by the guest routine
    // itself, so the other tests also depend on that routine working.
    void SetUp() override {
        EngineTest::SetUp();
        mem.write_u32(0x80047940, 7);
        testbench::init_game_heap(rdram(), &ctx, heap_base, heap_size);
        call(clear_resource_table);
    }
    uint32_t block(int32_t n) { return call(heap_alloc, {n}).v0_u32(); }
    int32_t add(uint32_t tag, uint32_t address) { return call(add_resource, {tag, address}).v0_s32(); }
    int32_t run(uint32_t routine, const std::vector<testbench::GuestArg>& args = {}) { return call(routine, args).v0_s32(); }
    // Reads guest memory directly instead of calling the guest accessors, which are under test
    // themselves.
    Slot slot(uint32_t i) const { return {mem.u16(table + 8 * i), mem.u32(table + 8 * i + 4)}; }
    // Stops at the first zero tag, so an entry beyond a gap, such as slot 200 in the search test,
    // is not reported. An end marker has a nonzero tag and would be reported like an entry.
    std::vector<Slot> entries() const {
        std::vector<Slot> v;
        for (uint32_t i = 0; i < 256 && slot(i).tag != 0; ++i) v.push_back(slot(i));
        return v;
    }
    // Fills slots 0 to 254 with tags 0x1000 to 0x10FE and leaves slot 255 free, which is as far as
    // add_resource fills the table. A failing ASSERT_EQ returns from this helper only; the calling
    // test carries on.
    void fill_table() {
        for (uint32_t i = 0; i < 255; ++i) ASSERT_EQ(add(0x1000 + i, 0x80600000 + 8 * i), 0) << i;
    }
    // Resource list entries {tag word, unused}, the last one marked.
    uint32_t list(const std::vector<uint32_t>& tags) {
        // Bit 0x40000000 in the tag word ends the list. Each call writes from the same address, so
        // a new list overwrites the start of the previous one, and an empty vector writes nothing
        // and leaves the old list there.
        for (uint32_t i = 0; i < tags.size(); ++i)
            mem.write_words(lists + 8 * i, {tags[i] | (i + 1 == tags.size() ? 0x40000000u : 0u), 0x5EB05EB0});
        return lists;
    }
    uint16_t listed_id(uint32_t i) const { return mem.u16(file_ids + 2 * i); }
    int16_t listed_count(uint32_t i) const { return static_cast<int16_t>(mem.u16(file_counts + 2 * i)); }
    uint16_t listed() const { return mem.u16(file_count); }
};

TEST_F(ResourceTable, ClearingZeroesAllSlotsAndAddsFillThemInOrder) {
    // Guest words are big-endian, so 0xABCD1234 puts 0xABCD in the tag and 0x1234 in the unused
    // half-word. The nonzero filler shows which parts the clear really writes.
    for (uint32_t i = 0; i < 256; ++i) mem.write_words(table + 8 * i, {0xABCD1234, 0x5EB05EB0});
    call_changing(clear_resource_table, {}, {{table, 256 * 8}});
    for (uint32_t i = 0; i < 256; ++i) {
        EXPECT_EQ(slot(i), (Slot{0, 0})) << i;
        EXPECT_EQ(mem.u16(table + 8 * i + 2), 0x1234u) << "the unused half-word is never written";
    }
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(add(10 + i, 0x80400000 + i), 0);
    EXPECT_EQ(entries(), (std::vector<Slot>{{10, 0x80400000}, {11, 0x80400001}, {12, 0x80400002}, {13, 0x80400003},
                                            {14, 0x80400004}}));
    EXPECT_EQ(run(resource_count), 5);
    EXPECT_EQ(run(find_free_resource_slot), 5);
}

TEST_F(ResourceTable, WithTwoHundredFiftyFiveEntriesTheTableIsFullAndARemovalLeavesTheEndMarker) {
    fill_table();
    EXPECT_EQ(run(resource_count), 255);
    EXPECT_EQ(slot(255), (Slot{0, 0}));
    testbench::MemorySnapshot before(rdram());
    // Slot 255 is still free here, yet the add returns 1 and writes nothing: the last slot is held
    // back to end the table.
    EXPECT_EQ(add(0x2000, 0x80700000), 1);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");

    // Removal copies each following slot one place down. Old slot 254, tag 0x10FE at 0x806007F0,
    // lands in slot 253, and the free slot 255 lands in 254. Slot 255 has no successor, so it
    // receives the values that the accessors return for slot 256.
    EXPECT_EQ(run(remove_resource_slot, {0u}), 0);
    EXPECT_EQ(slot(0), (Slot{0x1001, 0x80600008}));
    EXPECT_EQ(slot(253), (Slot{0x10FE, 0x806007F0}));
    EXPECT_EQ(slot(254), (Slot{0, 0}));
    EXPECT_EQ(slot(255), (Slot{0xFFFF, 0xFFFFFFFF}));
    EXPECT_EQ(run(find_free_resource_slot), 254);

    // The add moves the old content of the slot it fills one place up before writing. Slot 254 was
    // free, so slot 255 turns from the end marker back into a free slot, and the table is again
    // full at 255 entries.
    EXPECT_EQ(add(0x2000, 0x80700000), 0);
    EXPECT_EQ(slot(254), (Slot{0x2000, 0x80700000}));
    EXPECT_EQ(slot(255), (Slot{0, 0})) << "slot 254 copied over the end marker";
    EXPECT_EQ(add(0x2001, 0x80700008), 1);
}

TEST_F(ResourceTable, AnEndMarkerBeforeAnyFreeSlotCountsAsFull) {
    add(1, 0x80400000);
    // Slots 2 to 255 are still zero, but the search for a free slot stops at the marker in slot 1
    // and returns 255, the value that add_resource treats as full.
    call(set_resource_tag, {1u, 0xFFFFu});
    EXPECT_EQ(run(find_free_resource_slot), 255);
    EXPECT_EQ(add(2, 0x80400008), 1);
}

// Runs the same checks for several slot numbers that the table does not have.
class OutsideTheTable : public ResourceTable, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(OutsideTheTable, ReadsAsTheEndMarkerAndRefusesWrites) {
    const uint32_t s = GetParam();
    EXPECT_EQ(call(get_resource_tag, {s}).v0_u32(), 0xFFFFu);
    EXPECT_EQ(call(get_resource_slot_address, {s}).v0_u32(), 0xFFFFFFFFu);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(run(set_resource_tag, {s, 7u}), -1);
    EXPECT_EQ(run(set_resource_address, {s, 0x80400000u}), -1);
    EXPECT_EQ(run(remove_resource_slot, {s}), -1);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// 256 is the first slot number past the table. 0x10000 would become slot 0 if cut to 16 bits, and
// 0xFFFFFFFF is -1, which would pass a signed upper-bound check. It is also what a failed slot
// search returns, so that result can go straight into these routines and be refused.
INSTANTIATE_TEST_SUITE_P(Slots, OutsideTheTable, ::testing::Values(256u, 257u, 0x10000u, 0xFFFFFFFFu));

// Slot 255 is the last one the accessors accept, although add_resource never puts an entry there.
TEST_F(ResourceTable, TheAccessorsReadAndWriteOneSlot) {
    EXPECT_EQ(run(set_resource_tag, {255u, 0x1234u}), 0);
    EXPECT_EQ(run(set_resource_address, {255u, 0x80456789u}), 0);
    EXPECT_EQ(slot(255), (Slot{0x1234, 0x80456789}));
    EXPECT_EQ(call(get_resource_tag, {255u}).v0_u32(), 0x1234u);
    EXPECT_EQ(call(get_resource_slot_address, {255u}).v0_u32(), 0x80456789u);
    EXPECT_EQ(mem.u16(table + 8 * 255 + 2), 0u) << "the unused half-word";
}

TEST_F(ResourceTable, RemovingSlotZeroOfThreeMovesTheOthersDown) {
    add(1, 0x80400000);
    add(2, 0x80400010);
    add(3, 0x80400020);
    EXPECT_EQ(run(remove_resource_slot, {0u}), 0);
    EXPECT_EQ(entries(), (std::vector<Slot>{{2, 0x80400010}, {3, 0x80400020}}));
    EXPECT_EQ(slot(2), (Slot{0, 0}));
    // Two entries remain, so slot 2 is the first free one and slot 3 lies past it. The request is
    // refused even though 3 is a valid slot number.
    EXPECT_EQ(run(remove_resource_slot, {3u}), -1) << "beyond the first free slot";
}

TEST_F(ResourceTable, SearchesScanAllSlotsPastTheFirstFreeOne) {
    add(1, 0x80400000);
    // Slots 1 to 199 stay free, so a search that stopped at the first free slot would miss this
    // entry.
    call(set_resource_tag, {200u, 0x77u});
    call(set_resource_address, {200u, 0x80450000u});
    // Only the low 16 bits of the wanted tag count: 0xFFFF0077 finds the slot tagged 0x77.
    EXPECT_EQ(run(find_resource_slot, {0xFFFF0077u}), 200);
    EXPECT_EQ(run(find_resource_slot, {0x78u}), -1);
    EXPECT_EQ(run(find_resource_slot_by_address, {0x80450000u}), 200);
    EXPECT_EQ(run(heap_block_resource_slot, {0x80450000u}), 200);
    // An address matches only when it equals the stored one. 0x80450004 lies just after the
    // entry's address and finds nothing.
    EXPECT_EQ(run(find_resource_slot_by_address, {0x80450004u}), -1);
    EXPECT_EQ(run(heap_block_resource_slot, {0x80450004u}), -1);
    EXPECT_EQ(run(find_resource_slot_by_address, {0x80400000u}), 0);
}

TEST_F(ResourceTable, AddWithEndPutsTheEndIntoTheNextFreeSlot) {
    EXPECT_EQ(call(add_resource_with_end, {5u, 0x80400000u, 0x180u}).v0, 0u);
    EXPECT_EQ(slot(0), (Slot{5, 0x80400000}));
    // The end is address plus size, 0x80400000 + 0x180. Its slot keeps tag 0 and so still counts
    // as free, which means the end lasts only until the next add takes that slot.
    EXPECT_EQ(slot(1), (Slot{0, 0x80400180}));
    // The loop starts at 1 because slot 0 is taken. Its 254 adds reuse the slot that held the end
    // and bring the table to 255 entries, so the last call reports full.
    for (uint32_t i = 1; i < 255; ++i) ASSERT_EQ(add(0x1000 + i, 0x80600000), 0);
    EXPECT_EQ(call(add_resource_with_end, {6u, 0x80400000u, 0x180u}).v0, 1u);
}

TEST_F(ResourceTable, RemoveByTagOrAddressLeavesTheBlock) {
    const uint32_t a = block(0x40), b = block(0x40);
    add(1, a);
    add(2, b);
    EXPECT_EQ(run(remove_resource, {1u}), 0);
    EXPECT_EQ(entries(), (std::vector<Slot>{{2, b}}));
    // A missing tag gives 0, just like a successful removal, so the result does not tell whether
    // an entry existed. Removal by address does tell: it returns the address, or 0 when no slot
    // holds it.
    EXPECT_EQ(run(remove_resource, {9u}), 0);
    EXPECT_EQ(call(remove_resource_by_address, {b}).v0_u32(), b);
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(call(remove_resource_by_address, {b}).v0, 0u);
    EXPECT_EQ(testbench::game_heap_blocks(mem).size(), 2u) << "neither block freed";
}

TEST_F(ResourceTable, FreeResourceFreesTheBlockAndRemovesTheSlot) {
    const uint32_t a = block(0x40);
    add(1, a);
    add(2, 0x80450000);  // no heap block there
    // A result of 0 covers both a freed block and, as in the last check, a tag that is not in the
    // table. A nonzero result is the address the heap did not recognise; its slot is removed all
    // the same.
    EXPECT_EQ(run(free_resource, {1u}), 0);
    EXPECT_TRUE(testbench::game_heap_blocks(mem).empty());
    EXPECT_EQ(call(free_resource, {2u}).v0_u32(), 0x80450000u) << "heap_free hands the pointer back";
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(run(free_resource, {3u}), 0);
}

TEST_F(ResourceTable, FreeResourcesExceptKeepsOneTagAndFreesTheRest) {
    const uint32_t t = block(0x20), a = block(0x20), b = block(0x20);
    add(7, t);
    add(8, a);
    add(9, b);
    // Freeing tag 8 moves tag 9 down into the slot just emptied. A walk that then stepped on to
    // the next slot would skip tag 9 and leave its block allocated.
    EXPECT_EQ(run(free_resources_except, {7u}), 0);
    EXPECT_EQ(entries(), (std::vector<Slot>{{7, t}}));
    EXPECT_EQ(testbench::game_heap_blocks(mem), (std::vector<testbench::HeapBlock>{{t, testbench::heap_block_size(0x20)}}));
    EXPECT_EQ(run(free_resources_except, {7u}), 0) << "none ran";
}

TEST_F(ResourceTable, FreeUnlistedResourcesKeepsTheListedTagsWhereverTheyStand) {
    // The last block never gets a table entry. The bulk free works from the table, so it does not
    // touch that block.
    const uint32_t a = block(0x20), b = block(0x20), c = block(0x20), d = block(0x20);
    add(1, a);
    add(2, b);
    add(3, c);
    add(4, 0x80450000);
    (void)d;
    // The list names 3 before 1 while the table holds them the other way round, and 0x10001
    // matches tag 1 by its low 16 bits. Tag 2 is freed first and tag 4 last, so the address stored
    // for tag 4 is what comes back.
    EXPECT_EQ(call(free_unlisted_resources, {list({3, 0x10001})}).v0_u32(), 0x80450000u)
        << "the last free_resource, of the block the heap does not know";
    EXPECT_EQ(entries(), (std::vector<Slot>{{1, a}, {3, c}}));
    // The result is 0 when the tag is listed and -1 when it is not, so it must not be read as a
    // truth value.
    EXPECT_EQ(run(resource_list_contains, {3u, lists}), 0);
    EXPECT_EQ(run(resource_list_contains, {0x10001u, lists}), 0) << "the low 16 bits";
    EXPECT_EQ(run(resource_list_contains, {2u, lists}), -1);
}

TEST_F(ResourceTable, FreeListedResourcesStopsAfterTheMarkedEntry) {
    const uint32_t a = block(0x20), b = block(0x20), c = block(0x20);
    add(1, a);
    add(2, b);
    add(3, c);
    // Tag 1 carries the end bit. The entry for tag 3 written behind it would free c if the walk
    // ran on, so tag 3 surviving proves the stop.
    list({2, 1});
    mem.write_words(lists + 16, {3, 0});  // after the last entry: not read
    EXPECT_EQ(run(free_listed_resources, {lists}), 0);
    EXPECT_EQ(entries(), (std::vector<Slot>{{3, c}}));
    // Tag 9 is not in the table, so nothing is freed and the result is 0.
    EXPECT_EQ(call(free_listed_resources, {list({9})}).v0, 0u);
}

// ---- the load area ---------------------------------------------------------

TEST_F(ResourceTable, TheLoadAreaIsTakenOnceFromTheTopAndGivenBack) {
    const uint32_t area = call(alloc_load_area, {0x1000u}).v0_u32();
    // The area ends 16 bytes below the top of the heap: 0x80200000 + 0x10000 - 16 is 0x8020FFF0,
    // less the full block size for 0x1000 bytes.
    EXPECT_EQ(area, heap_base + heap_size - 16 - testbench::heap_block_size(0x1000));
    EXPECT_EQ(mem.u32(load_area_word), area);
    EXPECT_EQ(entries(), (std::vector<Slot>{{0xFFFE, area}}));
    // While an area is held, a second request returns 0 and adds no slot, even though this smaller
    // size would fit in the heap.
    EXPECT_EQ(call(alloc_load_area, {0x800u}).v0, 0u);
    EXPECT_EQ(entries().size(), 1u);

    EXPECT_EQ(call(free_load_area).v0_u32(), area);
    EXPECT_EQ(mem.u32(load_area_word), 0u);
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(testbench::game_heap_blocks(mem).empty());
    // The slot, the word and the block have all been given back, so a new area of another size can
    // be taken from the top again.
    const uint32_t again = call(alloc_load_area, {0x800u}).v0_u32();
    EXPECT_EQ(again, heap_base + heap_size - 16 - testbench::heap_block_size(0x800));
    EXPECT_EQ(call(free_load_area).v0_u32(), again);
    EXPECT_EQ(call(free_load_area).v0, 0u);
    EXPECT_EQ(mem.u32(load_area_word), 0u);
}

TEST_F(ResourceTable, AnExhaustedHeapRegistersAnEmptyLoadArea) {
    // A heap of 32 bytes cannot hold the area. The call returns 0 but still adds a slot with tag
    // 0xFFFE and address 0, so finding that tag does not prove that an area exists.
    testbench::init_game_heap(rdram(), &ctx, heap_base, 32);
    EXPECT_EQ(call(alloc_load_area, {0x1000u}).v0, 0u);
    EXPECT_EQ(mem.u32(load_area_word), 0u);
    EXPECT_EQ(entries(), (std::vector<Slot>{{0xFFFE, 0}}));
}

TEST_F(ResourceTable, FreeingTheLoadAreasTagLeavesTheWordNamingTheFreedBlock) {
    const uint32_t area = call(alloc_load_area, {0x100u}).v0_u32();
    // free_resource works from the table and the heap and does not touch load_area_word. Only
    // free_load_area also clears the word, so after this call a nonzero word does not mean that
    // the area is still allocated.
    EXPECT_EQ(run(free_resource, {0xFFFEu}), 0);
    EXPECT_TRUE(testbench::game_heap_blocks(mem).empty());
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(mem.u32(load_area_word), area);
}

// ---- the loaded-file list ----------------------------------------------------

TEST_F(ResourceTable, AReferencedFileIsReleasedTwiceBeforeItIsFreedAndTheListShifts) {
    const uint32_t a = block(0x40), b = block(0x40);
    EXPECT_EQ(run(register_loaded_file, {0x10u, a}), 1);
    EXPECT_EQ(run(register_loaded_file, {0x11u, b}), 1);
    EXPECT_EQ(listed(), 2u);
    EXPECT_EQ(entries(), (std::vector<Slot>{{0x10, a}, {0x11, b}}));
    // Registering sets the count to 1 and this raises it to 2. The first release below only lowers
    // it and keeps the block; the second frees the block, removes the table slot and closes the
    // gap in the list.
    EXPECT_EQ(run(add_file_reference, {0x10u}), 1);
    EXPECT_EQ(listed_count(0), 2);

    EXPECT_EQ(run(release_file, {0x10u}), 1);
    EXPECT_EQ(listed_count(0), 1);
    EXPECT_EQ(testbench::game_heap_blocks(mem).size(), 2u);

    EXPECT_EQ(run(release_file, {0x10u}), 1);
    EXPECT_EQ(listed(), 1u);
    EXPECT_EQ(listed_id(0), 0x11u);
    EXPECT_EQ(listed_count(0), 1);
    // The entry left behind by the shift is zeroed in both arrays, so no old id remains past the
    // end of the list.
    EXPECT_EQ(listed_id(1), 0u);
    EXPECT_EQ(listed_count(1), 0);
    EXPECT_EQ(entries(), (std::vector<Slot>{{0x11, b}}));
    EXPECT_EQ(testbench::game_heap_blocks(mem), (std::vector<testbench::HeapBlock>{{b, testbench::heap_block_size(0x40)}}));
    // The id is no longer listed, so the release returns 0 and changes no count.
    EXPECT_EQ(run(release_file, {0x10u}), 0);
    EXPECT_EQ(run(loaded_file_count_plus_one), 2);
}

// Registering accepts 0x8001 and stores it with count 1, but neither the reference nor the release
// finds it again. Such a file cannot be released by its id.
TEST_F(ResourceTable, IdsFromX8000UpAreListedButNeverMatch) {
    EXPECT_EQ(run(register_loaded_file, {0x8001u, 0x80450000u}), 1);
    EXPECT_EQ(listed(), 1u);
    EXPECT_EQ(listed_id(0), 0x8001u);
    EXPECT_EQ(run(add_file_reference, {0x8001u}), 0);
    EXPECT_EQ(run(release_file, {0x8001u}), 0);
    EXPECT_EQ(listed_count(0), 1);
    EXPECT_EQ(run(add_file_reference, {0x10u}), 0);
}

TEST_F(ResourceTable, ReleaseAllFilesFreesEveryListedFileWhateverItsCount) {
    const uint32_t a = block(0x40), b = block(0x40);
    call(register_loaded_file, {3u, a});
    call(register_loaded_file, {4u, b});
    // Raises the count of file 3 to 2, so a release that merely lowered each count once would
    // leave its block allocated.
    call(add_file_reference, {3u});
    EXPECT_EQ(run(release_all_files), 1);
    EXPECT_EQ(listed(), 0u);
    EXPECT_EQ(mem.bytes(file_ids, 8), std::vector<uint8_t>(8, 0));
    EXPECT_EQ(mem.bytes(file_counts, 8), std::vector<uint8_t>(8, 0));
    EXPECT_TRUE(entries().empty());
    EXPECT_TRUE(testbench::game_heap_blocks(mem).empty());
}

TEST_F(ResourceTable, AFullListStillRegistersTheResourceButListsNoMoreIds) {
    // The list is filled by direct writes, so none of its 256 ids has a table entry.
    mem.write_u16(file_count, 256);
    for (uint32_t i = 0; i < 256; ++i) {
        mem.write_u16(file_ids + 2 * i, static_cast<uint16_t>(0x100 + i));
        mem.write_u16(file_counts + 2 * i, 1);
    }
    mem.write_u16(file_counts + 2 * 256, 0x5EB0);  // the word after the counts
    testbench::MemorySnapshot before(rdram());
    // The result is still 1 although the id was not listed, so success here does not mean that
    // release_file will find the file later.
    EXPECT_EQ(run(register_loaded_file, {0x20u, 0x80450000u}), 1);
    EXPECT_EQ(entries(), (std::vector<Slot>{{0x20, 0x80450000}}));
    EXPECT_EQ(listed(), 256u);
    // The 16 bytes are slots 0 and 1: the add fills slot 0 and moves its old content up into slot
    // 1. The list, its counts and the guard word after them stay as they were.
    EXPECT_EQ(before.describe_unexpected({{table, 16}}, static_cast<uint32_t>(ctx.r29)), "");
    // Releasing the last listed id of the full list moves nothing past its end.
    EXPECT_EQ(run(release_file, {0x1FFu}), 1);
    EXPECT_EQ(listed(), 255u);
    EXPECT_EQ(listed_id(255), 0u);
    // ids[256] is the same half-word as counts[0]. A shift that read one entry too far would put 1
    // into ids[255], and one that cleared too far would zero counts[0].
    EXPECT_EQ(listed_count(0), 1) << "counts[0] is not the id array's entry 256";
    EXPECT_EQ(mem.u16(file_counts + 2 * 256), 0x5EB0u);
}

}  // namespace
}  // namespace engine_test
