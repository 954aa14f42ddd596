// The loading glue: files loaded at the load area, at the cursor, into heap
// blocks or at given addresses and registered under their ids; and the
// queued request lists worked off once a frame, each file with its group.
#include "file_loading_fixture.h"

namespace kernel_file_test {
namespace {

// The address is three bytes past a multiple of eight, so a loader that skipped the rounding would
// be caught: 0x80310003 rounds up to 0x80310008.
constexpr uint32_t load_area = 0x80310003;
constexpr uint32_t request_lists = 0x80130000;
constexpr uint32_t group_area = 0x80120000;
constexpr uint32_t pack_file = 9;
constexpr uint32_t packed_item = 0x8000;

// The fixture builds a small cartridge: files 3, 4 and 0x123, and the pack file 9 that the groups
// draw on. Requests run in two steps: queue() stores a list's address in a slot, and process()
// reads the lists and loads their files.
class FileLoading : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        // Ids below 0x300 belong to segment 2. The group addresses set below carry that number in
        // their top byte, so 0x02000100 means 0x100 bytes into the file being loaded.
        set_segment_ranges({{0x0300, 2}});
        // File 3 has 0x80 bytes in ROM and 0x200 in RAM, which leaves 0x180 bytes that the loader
        // must clear.
        add_file(3, pattern(0x80, 1), 0x200);
        add_file(4, pattern(0x21, 2), 0x40);
        // The pack file's second item, from 0x30 on, is a PIC picture.
        std::vector<uint8_t> pack = pattern(0x100, 0x40);
        const std::vector<uint8_t> picture = small_picture();
        std::copy(picture.begin(), picture.end(), pack.begin() + 0x30);
        add_file(pack_file, pack, 0x100);
        add_file(0x123, pattern(0x60, 3), 0x100);
        set_pack_ranges({{0x8000, pack_file}});
        set_item_offset(packed_item, 0x10);
        set_item_offset(packed_item + 1, 0x30);
        // An item ends where the next one starts, so this third offset closes the picture. The
        // first item runs from 0x10 to 0x30, which is 0x20 bytes.
        set_item_offset(packed_item + 2, 0x30 + static_cast<uint32_t>(picture.size()));
        // File 4 places the picture 0x10 bytes into its image.
        set_group(4, group_area + 0x80, {{packed_item + 1, 0x02000010}}, 0x02000040);
        // Files 3 and 0x123 each place the packed item 0x100 bytes into their image.
        set_group(3, group_area, {{packed_item, 0x02000100}}, 0x02000200);
        set_group(0x123, group_area + 0x40, {{packed_item, 0x02000100}}, 0x02000200);
        mem.write_u32(load_destinations::load_area, load_area);
    }

    std::vector<uint8_t> rom_bytes(uint32_t id, uint32_t size) const {
        return {cart.begin() + rom_of(id), cart.begin() + rom_of(id) + size};
    }
    std::vector<uint8_t> packed_item_bytes() const {
        return {cart.begin() + rom_of(pack_file) + 0x10, cart.begin() + rom_of(pack_file) + 0x30};
    }
    // The expected bytes come from the pack file in ROM, so this holds only once the group has
    // been worked off with base as its segment's start.
    bool group_placed_at(uint32_t base) const { return mem.bytes(base + 0x100, 0x20) == packed_item_bytes(); }

    // A request list of {file word, destination} entries.
    uint32_t request_list(uint32_t at, const std::vector<std::pair<uint32_t, uint32_t>>& entries) {
        // An entry takes eight bytes: the file word, then the destination. No end marker is
        // written here, so the caller sets bit 30 (0x40000000) in the last file word to end the
        // list.
        for (auto [file, destination] : entries) {
            mem.write_words(at, {file, destination});
            at += 8;
        }
        // The loop has moved the address past the last entry, so the length is taken off again:
        // two entries move it by 16 bytes, and the caller gets the list's start.
        return at - 8 * static_cast<uint32_t>(entries.size());
    }
    void queue(uint32_t list) { call(s6::queue_load_request_address, {list}); }
    void process() { call(s6::process_load_requests_address); }
    uint32_t slot(uint32_t i) const { return mem.u32(load_requests::slots + 4 * i); }
};

TEST_F(FileLoading, AFileForTheLoadAreaGoesToItsAddressAlignedUpToEight) {
    // Fills the whole 0x200-byte RAM image with a marker, so that the zeros found behind the
    // file's 0x80 bytes must come from the loader.
    for (uint32_t a = 0x80310008; a < 0x80310208; a += 4) mem.write_u32(a, 0xCCCCCCCC);
    EXPECT_EQ(call_u32(s6::load_file_to_load_area_address, {3u}), 0x80310008u);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 3u);
    EXPECT_EQ(loads[0].destination, 0x80310008u);
    EXPECT_EQ(mem.bytes(0x80310008, 0x80), rom_bytes(3, 0x80));
    EXPECT_TRUE(cleared(0x80310088, 0x180)) << "the rest of the file's RAM size";
    EXPECT_EQ(mem.u8(file_tables::loading_flag), 0u);
    // A load at the load area leaves no entry in the resource table, unlike a heap load or a load
    // as a resource.
    EXPECT_TRUE(resources().empty());
}

TEST_F(FileLoading, WithoutALoadAreaNothingIsLoaded) {
    // Zero rounded up to eight is still zero, so the loader has to test for it or it would write
    // to address 0.
    mem.write_u32(load_destinations::load_area, 0);
    EXPECT_EQ(call(s6::load_file_to_load_area_address, {3u}).v0, 0u);
    EXPECT_TRUE(dma_calls.empty()) << "not even to address 0";
}

TEST_F(FileLoading, TheCursorLoadsAtTheNextMultipleOfEightAndMovesPastTheRamImage) {
    mem.write_u32(load_destinations::load_cursor, 0x80320003);
    // The cursor 0x80320003 rounds up to 0x80320008, and the RAM size 0x40 takes it to 0x80320048.
    // That is a multiple of eight already, so the second load starts exactly there. The 0x21 bytes
    // in ROM play no part in the step.
    EXPECT_EQ(call_u32(s6::load_file_at_cursor_address, {4u}), 0x80320008u);
    EXPECT_EQ(mem.u32(load_destinations::load_cursor), 0x80320048u);
    EXPECT_EQ(mem.bytes(0x80320008, 0x21), rom_bytes(4, 0x21));
    EXPECT_EQ(call_u32(s6::load_file_at_cursor_address, {4u}), 0x80320048u);
    EXPECT_EQ(mem.u32(load_destinations::load_cursor), 0x80320088u);
    EXPECT_EQ(loads, (std::vector<Load>{{4, 0x80320008, 0}, {4, 0x80320048, 0}}));
}

TEST_F(FileLoading, ACursorLeftAtZeroByAnInvalidIdLoadsNothingMore) {
    // The loader answers 0 for id 625 and reads nothing; the cursor takes that answer.
    mem.write_u32(load_destinations::load_cursor, 0x80320000);
    // Id 625 is one past the last valid id. The call still answers the aligned cursor, so its
    // return value does not tell that nothing was read; the cursor at zero does.
    EXPECT_EQ(call_u32(s6::load_file_at_cursor_address, {625u}), 0x80320000u);
    EXPECT_EQ(mem.u32(load_destinations::load_cursor), 0u);
    EXPECT_EQ(call(s6::load_file_at_cursor_address, {3u}).v0, 0u);
    EXPECT_TRUE(dma_calls.empty()) << "file 3 is not read, not even to address 0";
    EXPECT_EQ(mem.u32(load_destinations::load_cursor), 0u);
}

TEST_F(FileLoading, AHeapLoadTakesABlockOfTheRamSizeAndRegistersItUnderTheId) {
    const uint32_t block = call_u32(s6::load_file_to_heap_address, {3u});
    EXPECT_EQ(block, heap_start);
    // The block is sized by the RAM size 0x200 and not by the 0x80 bytes in ROM, since the cleared
    // tail has to fit in it as well.
    EXPECT_EQ(heap_block_sizes(), testbench::heap_block_sizes_for({0x200}));
    EXPECT_EQ(resources(), (std::vector<Slot>{{3, block}}));
    EXPECT_EQ(mem.bytes(block, 0x80), rom_bytes(3, 0x80));
    EXPECT_EQ(mem.bytes(block + 0x80, 0x180), std::vector<uint8_t>(0x180, 0));
}

class HeapLoadOfInvalidId : public FileLoading, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(HeapLoadOfInvalidId, AllocatesNothing) {
    EXPECT_EQ(call(s6::load_file_to_heap_address, {GetParam()}).v0, 0u);
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_TRUE(dma_calls.empty()) << "0x10003 is no file 3";
    EXPECT_TRUE(resources().empty());
}

// Id 0 stands for no file and 625 lies just past the last one. 0x10003 has 3 in its low half word,
// so it shows that the id is checked as a whole before a block is taken.
INSTANTIATE_TEST_SUITE_P(Ids, HeapLoadOfInvalidId, ::testing::Values(0u, 625u, 0x10003u));

TEST_F(FileLoading, AnExhaustedHeapGivesZeroAndLoadsAndRegistersNothing) {
    // Without a block the loader would be handed destination 0, so the call has to stop before
    // both the read and the registration.
    exhaust_heap();
    EXPECT_EQ(call(s6::load_file_to_heap_address, {3u}).v0, 0u);
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_TRUE(dma_calls.empty()) << "not even to address 0";
    EXPECT_TRUE(resources().empty());
}

TEST_F(FileLoading, AFileLoadedAsAResourceIsRegisteredFirstThenLoaded) {
    EXPECT_EQ(call_u32(s6::load_file_as_resource_address, {3u, 0x80340000u}), 0x80340000u);
    EXPECT_EQ(resources(), (std::vector<Slot>{{3, 0x80340000}}));
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 3u);
    EXPECT_EQ(loads[0].destination, 0x80340000u);
    // The load record notes how many resources were registered when the read began. A 1 here
    // proves the order; the finished table alone would look the same either way.
    EXPECT_EQ(loads[0].registered, 1u) << "registered before the file is read";
    EXPECT_EQ(mem.bytes(0x80340000, 0x80), rom_bytes(3, 0x80));
}

TEST_F(FileLoading, AResourceIsRegisteredUnderTheLowHalfWordAndTheLoaderGetsTheWholeId) {
    // The loader takes ids 1 to 624 only: 0x10003 registers tag 3 and reads nothing.
    mem.write_u32(0x80340000, 0x5EB05EB0);
    // The destination comes back even though nothing was read, and the tag stays registered for
    // memory that the file never reached.
    EXPECT_EQ(call_u32(s6::load_file_as_resource_address, {0x10003u, 0x80340000u}), 0x80340000u);
    EXPECT_EQ(resources(), (std::vector<Slot>{{3, 0x80340000}}));
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(mem.u32(0x80340000), 0x5EB05EB0u);
}

TEST_F(FileLoading, AFileLoadedWhileTheTableIsFullIsNotRegistered) {
    fill_resource_table();
    // A full table does not stop the load: the block is taken and filled and its address returned,
    // so the caller's answer is the only way to find the file.
    EXPECT_EQ(call_u32(s6::load_file_to_heap_address, {3u}), heap_start);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 3u);
    EXPECT_EQ(loads[0].destination, heap_start);
    EXPECT_EQ(mem.bytes(heap_start, 0x80), rom_bytes(3, 0x80));
    EXPECT_EQ(find_slot(3), -1);
}

TEST_F(FileLoading, NineRequestsInAFrameFillTheEightSlotsAndTheNinthIsDropped) {
    // The slots take 8 * 4 = 32 bytes, so these two words lie right behind them and would show a
    // ninth request being written past the end.
    mem.write_u32(load_requests::slots + 32, 0x5EB0A001);
    mem.write_u32(load_requests::slots + 36, 0x5EB0A002);
    // The lists hold no entries, which does no harm because process() is not called here; queueing
    // only stores their addresses.
    for (uint32_t i = 0; i < 9; ++i) queue(request_lists + 0x100 * i);
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(slot(i), request_lists + 0x100 * i) << i;
    EXPECT_EQ(mem.u8(load_requests::next_slot), 8u);
    EXPECT_EQ(mem.u32(load_requests::slots + 32), 0x5EB0A001u);
    EXPECT_EQ(mem.u32(load_requests::slots + 36), 0x5EB0A002u);
}

TEST_F(FileLoading, AnAlreadyRegisteredFileIsSkippedWithItsGroup) {
    add_resource(3, 0x80350000);
    // The first entry lacks bit 30, so the list goes on to file 0x123 after file 3 has been
    // skipped.
    queue(request_list(request_lists, {{3, 0}, {0x40000123, 0x80360000}}));
    process();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 0x123u);
    EXPECT_EQ(loads[0].destination, 0x80360000u);
    EXPECT_TRUE(group_placed_at(0x80360000));
    EXPECT_FALSE(group_placed_at(0x80350000));
    // The group's scratch only, taken at the bottom and given back cleared.
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_TRUE(cleared(heap_start, testbench::heap_block_size(0x2000)));
    EXPECT_EQ(slot(0), 0u);
    EXPECT_EQ(mem.u8(load_requests::next_slot), 0u);
}

TEST_F(FileLoading, ALastEntryForTheHeapLoadsItsFileAndGroupAndEndsTheList) {
    // Destination 0 asks for a heap block. Bit 30 in the first word makes it the last entry, so
    // the entry for file 3 behind it must not be read.
    queue(request_list(request_lists, {{0x40000123, 0}, {3, 0}}));
    process();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 0x123u);
    EXPECT_EQ(loads[0].destination, heap_start);
    EXPECT_EQ(resources(), (std::vector<Slot>{{0x0123, heap_start}}));
    EXPECT_TRUE(group_placed_at(heap_start));
    EXPECT_EQ(find_slot(3), -1);
    EXPECT_EQ(slot(0), 0u);
}

TEST_F(FileLoading, EachDestinationWordPicksItsLoader) {
    // Bits 28, 29 and 31 of the entry word are not part of the id.
    queue(request_list(request_lists, {{0xB0000003, 0xFFFFFFFF}, {0x40000123, 0x80370000}}));
    process();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].id, 3u);
    EXPECT_EQ(loads[0].destination, 0x80310008u);
    EXPECT_EQ(loads[1].id, 0x123u);
    EXPECT_EQ(loads[1].destination, 0x80370000u);
    EXPECT_TRUE(group_placed_at(0x80310008));
    EXPECT_EQ(resources(), (std::vector<Slot>{{0x0123, 0x80370000}}));
    EXPECT_TRUE(group_placed_at(0x80370000));
}

TEST_F(FileLoading, AFullResourceTableDropsTheListWithItsRemainingEntries) {
    // Here the last slot carries a tag too, and that is what makes the list stop; the next test
    // leaves that slot free.
    fill_resource_table_to_its_end_marker();
    queue(request_list(request_lists, {{3, 0}, {0x40000123, 0}}));
    process();
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(slot(0), 0u);
    // A second pass shows that the list was dropped for good and not kept for a later frame.
    process();
    EXPECT_TRUE(dma_calls.empty());
}

TEST_F(FileLoading, AFullTableWhoseLastSlotIsFreeLoadsTheListsFilesWithoutRegisteringThem) {
    // The list stops only when the slot that find_free_resource_slot names
    // carries a tag; after 255 adds that slot (255) is free.
    fill_resource_table();
    queue(request_list(request_lists, {{0x40000003, 0}}));
    process();
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 3u);
    EXPECT_EQ(find_slot(3), -1);
    EXPECT_EQ(resources().size(), 255u);
}

TEST_F(FileLoading, ARequestedFileIsRegisteredAndThePictureOfItsGroupDecodedIntoIt) {
    // The picture's place, 0x02000010, becomes heap_start + 0x10. The file's first 0x10 bytes stay
    // as read, and the eight bytes of texels after them replace the file's own.
    queue(request_list(request_lists, {{0x40000004, 0}}));
    process();
    EXPECT_EQ(resources(), (std::vector<Slot>{{4, heap_start}}));
    EXPECT_EQ(mem.bytes(heap_start, 0x10), rom_bytes(4, 0x10));
    EXPECT_EQ(mem.bytes(heap_start + 0x10, 8), small_picture_texels);
    // The group's scratch and the decoder's bitmap were given back: the file's block alone.
    EXPECT_EQ(heap_block_sizes(), testbench::heap_block_sizes_for({0x40}));
}

TEST_F(FileLoading, AllEightSlotsAreWorkedOffWhateverTheCount) {
    // Slots 5 and 7 are written directly while next_slot says 1, so a pass that trusted the count
    // would miss both. They are worked off in slot order.
    mem.write_u32(load_requests::slots + 4 * 5, request_list(request_lists, {{0x40000003, 0x80380000}}));
    mem.write_u32(load_requests::slots + 4 * 7, request_list(request_lists + 0x10, {{0x40000123, 0x80390000}}));
    mem.write_u8(load_requests::next_slot, 1);
    process();
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].id, 3u);
    EXPECT_EQ(loads[0].destination, 0x80380000u);
    EXPECT_EQ(loads[1].id, 0x123u);
    EXPECT_EQ(loads[1].destination, 0x80390000u);
    EXPECT_EQ(slot(5), 0u);
    EXPECT_EQ(slot(7), 0u);
    EXPECT_EQ(mem.u8(load_requests::next_slot), 0u);
}

TEST_F(FileLoading, AFileTheHeapCannotHoldHasNoGroupPlaced) {
    exhaust_heap();
    queue(request_list(request_lists, {{0x40000003, 0}}));
    process();
    // The pack file is not read either: with no block for file 3 there is no base to place its
    // group against. The slot is emptied all the same, so the request is not tried again.
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_EQ(slot(0), 0u);
}

}  // namespace
}  // namespace kernel_file_test
