// Resource items: the ROM range of file and packed references, reading an
// item, and placing it through a heap scratch or a borrowed frame buffer,
// raw or converted from a "PIC" picture.
#include "file_loading_fixture.h"

namespace kernel_file_test {
namespace {

constexpr uint32_t offset_out = 0x80140000;
constexpr uint32_t destination = 0x80600000;
constexpr uint32_t frame_buffer_1 = 0x8038F800 + 0x25800;
constexpr uint32_t expansion_frame_buffer_1 = 0x80500000;

// Fills the cart with raw files and packs, so that a reference can be followed from its offset
// word to a ROM range, through a scratch, to the destination. The items sit at the edges: the last
// reference of a range, a zero offset word and sizes around the scratch limits.
class ResourceItems : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        // The last argument is the file's size in RAM. File 4 has 0x21 bytes of data in an image
        // of 0x40, and file 13 has 0x100 in 0x3000, so the two sizes can be told apart.
        add_file(4, pattern(0x21, 2), 0x40);
        add_file(7, pattern(0x300, 0x10), 0x300);
        add_file(9, pattern(0x200, 0x20), 0x200);
        add_file(11, pattern(0x60000, 0x30), 0x60000);
        // Item 0x8300 is a PIC picture.
        std::vector<uint8_t> pictures = pattern(0x40, 0x50);
        const std::vector<uint8_t> stream = small_picture();
        EXPECT_LE(stream.size(), 0x20u);
        std::copy(stream.begin(), stream.end(), pictures.begin());
        std::copy_n("PIX", 3, pictures.begin() + 0x20);
        add_file(12, pictures, 0x40);
        add_file(13, pattern(0x100, 0x60), 0x3000);
        set_pack_ranges({{0x8000, 7}, {0x8100, 9}, {0x8200, 11}, {0x8300, 12}});
        set_item_offset(0x80F0, 0x05000040);  // only the low 24 bits are an offset
        set_item_offset(0x80F1, 0x05000050);
        set_item_offset(0x80FE, 0x08);
        set_item_offset(0x80FF, 0x10);
        set_item_offset(0x8100, 0x20);
        set_item_offset(0x8101, 0);
        // Differences give the sizes: 0x8200 is 0x2000 bytes, 0x8201 is 0x4001 - 0x2000 = 0x2001,
        // 0x8202 is 0x29802 - 0x4001 = 0x25801 and 0x8203 is 0x4F002 - 0x29802 = 0x25800. They lie
        // on and just past the heap and frame buffer limits.
        const std::vector<uint32_t> big_items = {0x0, 0x2000, 0x4001, 0x29802, 0x4F002, 0};
        for (uint32_t i = 0; i < big_items.size(); ++i) set_item_offset(0x8200 + i, big_items[i]);
        set_item_offset(0x8300, 0x00);
        set_item_offset(0x8301, 0x20);
        set_item_offset(0x8302, 0x40);
        mem.write_u16(resource_items::frame_buffer_index, 1);
        // The value that has to be back after a placement; a 1 recorded during a DMA shows that a
        // frame buffer is on loan.
        mem.write_u16(resource_items::draw_control, 0x0002);
    }

    std::vector<uint8_t> rom_bytes(uint32_t id, uint32_t offset, uint32_t size) const {
        return {cart.begin() + rom_of(id) + offset, cart.begin() + rom_of(id) + offset + size};
    }
    // Returns 1 when a borrowed frame buffer served as scratch and 0 otherwise, so 0 comes back
    // both for a heap scratch and for an item that was not placed.
    uint32_t place(uint32_t reference, uint32_t at = destination) {
        return call_u32(s6::load_resource_item_address, {reference, at});
    }
};

struct SizeCase {
    uint32_t reference;
    uint32_t size;
    uint32_t file;  // 0: the offset stored is 0
    uint32_t offset_in_file;
};

class ItemRomSize : public ResourceItems, public ::testing::WithParamInterface<SizeCase> {};

// An item runs to the next offset word, unless that word is 0 or belongs to the next range; then
// it runs to the end of its file. 0x80FF is 0x300 - 0x10 = 0x2F0 bytes and 0x8100 is 0x200 - 0x20
// = 0x1E0.
TEST_P(ItemRomSize, GivesTheSizeAndStoresTheRomOffset) {
    const SizeCase c = GetParam();
    // A mark, so that a missing item is seen to store 0 and not to leave the word alone.
    mem.write_u32(offset_out, 0x5EB05EB0);
    EXPECT_EQ(call_u32(s6::item_rom_size_address, {c.reference, offset_out}), c.size);
    EXPECT_EQ(mem.u32(offset_out), c.file == 0 ? 0u : rom_of(c.file) + c.offset_in_file);
    // A null output address is allowed and leaves the returned size the same.
    EXPECT_EQ(call_u32(s6::item_rom_size_address, {c.reference, 0u}), c.size);
}

INSTANTIATE_TEST_SUITE_P(
    References, ItemRomSize,
    ::testing::Values(SizeCase{0x80FE, 8, 7, 0x08},             // up to the next item's offset
                      SizeCase{0x80FF, 0x2F0, 7, 0x10},         // the next reference starts the next range
                      SizeCase{0x8100, 0x1E0, 9, 0x20},         // the next offset word is 0
                      SizeCase{0x80F0, 0x10, 7, 0x40},          // whole words subtracted, low 24 bits added
                      SizeCase{7, 0x300, 7, 0},                 // a file id
                      SizeCase{0x8B8A, 0, 0, 0}, SizeCase{0xFFFF, 0, 0, 0}),
    [](const ::testing::TestParamInfo<SizeCase>& param_info) {
        char name[16];
        std::snprintf(name, sizeof name, "ref_%04X", param_info.param.reference);
        return std::string(name);
    });

TEST_F(ResourceItems, AReferenceBelowThePackRangesIsNoItem) {
    set_pack_ranges({{0x8010, 7}});
    mem.write_u32(offset_out, 0x5EB05EB0);
    EXPECT_EQ(call_u32(s6::item_rom_size_address, {0x800Fu, offset_out}), 0u);
    EXPECT_EQ(mem.u32(offset_out), 0u);
    EXPECT_EQ(call_u32(s6::read_item_address, {0x800Fu, destination}), destination);
    EXPECT_TRUE(dma_calls.empty());
}

TEST_F(ResourceItems, APackedItemIsReadByDmaWhileTheLoadingFlagIsSet) {
    EXPECT_EQ(call_u32(s6::read_item_address, {0x80FEu, destination}), destination + 8);
    ASSERT_EQ(dma_calls.size(), 1u);
    EXPECT_EQ(dma_calls[0].rom, rom_of(7) + 8);
    EXPECT_EQ(dma_calls[0].destination, destination);
    EXPECT_EQ(dma_calls[0].size, 8u);
    // The flag is recorded at the time of the transfer, so this check and the next show it raised
    // for the DMA and lowered after it.
    EXPECT_EQ(dma_calls[0].loading_flag, 1u);
    EXPECT_EQ(mem.u8(file_tables::loading_flag), 0u);
    EXPECT_EQ(mem.bytes(destination, 8), rom_bytes(7, 8, 8));
}

TEST_F(ResourceItems, AFileItemIsReadByTheFileLoader) {
    // The end returned counts the RAM size of 0x40, not the 0x21 bytes of data.
    EXPECT_EQ(call_u32(s6::read_item_address, {4u, destination}), destination + 0x40);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 4u);
    EXPECT_EQ(loads[0].destination, destination);
    EXPECT_EQ(mem.bytes(destination, 0x21), rom_bytes(4, 0, 0x21));
    EXPECT_TRUE(cleared(destination + 0x22, 0x1E)) << "the zero fill after the even read";
    EXPECT_EQ(call(s6::read_item_address, {0u, destination}).v0, 0u);  // the loader's answer for id 0
}

// An absent item gives back the destination itself, as an item of zero length would; file id 0
// gives 0 instead.
TEST_F(ResourceItems, NoItemReadsNothing) {
    EXPECT_EQ(call_u32(s6::read_item_address, {0x8B8Au, destination}), destination);
    EXPECT_TRUE(dma_calls.empty());
}

struct ScratchCase {
    const char* name;
    uint32_t reference;
    uint32_t size;
    uint32_t expansion;
    uint32_t scratch;  // 0: a heap block
};

class ItemScratch : public ResourceItems, public ::testing::WithParamInterface<ScratchCase> {};

// The limit is inclusive: 0x2000 bytes still use the heap and 0x2001 borrow a buffer. With the
// expansion flag set the buffer is the one in expansion memory, which also lets 0x25801 bytes
// through.
TEST_P(ItemScratch, IsAHeapBlockUpTo8KiBAndABorrowedFrameBufferAbove) {
    const ScratchCase c = GetParam();
    expansion_memory = c.expansion;
    // has_expansion_memory is the game's own now: it reads the high-resolution flag.
    mem.write_u16(0x80037758, static_cast<uint16_t>(c.expansion));
    const bool borrowed = c.scratch != 0;
    EXPECT_EQ(place(c.reference), borrowed ? 1u : 0u);
    ASSERT_EQ(dma_calls.size(), 1u);
    EXPECT_EQ(dma_calls[0].destination, borrowed ? c.scratch : heap_start);
    EXPECT_EQ(dma_calls[0].size, c.size);
    // Draw control reads 1 during a borrowed transfer and is back at 2 afterwards; for a heap
    // scratch it reads 2 at both points.
    EXPECT_EQ(dma_calls[0].draw_control, borrowed ? 1u : 2u);
    EXPECT_EQ(mem.u16(resource_items::draw_control), 2u);
    // A heap scratch is given back: the heap holds no block afterwards, and the
    // scratch's 0x2000 bytes and header read zero again.
    EXPECT_TRUE(heap_block_sizes().empty());
    if (!borrowed) {
        EXPECT_TRUE(cleared(heap_start, testbench::heap_block_size(0x2000)));
    }
    EXPECT_EQ(mem.bytes(destination, c.size), rom_bytes(11, dma_calls[0].rom - rom_of(11), c.size));
    ASSERT_EQ(writeback_fake().calls().size(), 1u);
    EXPECT_EQ(writeback_fake().calls()[0].a0, destination);
    EXPECT_EQ(writeback_fake().calls()[0].a1, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, ItemScratch,
    ::testing::Values(ScratchCase{"exactly_8KiB", 0x8200, 0x2000, 0, 0},
                      ScratchCase{"one_byte_more", 0x8201, 0x2001, 0, frame_buffer_1},
                      ScratchCase{"a_whole_frame_buffer", 0x8203, 0x25800, 0, frame_buffer_1},
                      ScratchCase{"with_expansion_memory", 0x8201, 0x2001, 1, expansion_frame_buffer_1},
                      ScratchCase{"beyond_a_small_frame_buffer", 0x8202, 0x25801, 1, expansion_frame_buffer_1}),
    [](const ::testing::TestParamInfo<ScratchCase>& param_info) { return std::string(param_info.param.name); });

// Size 0x25801 is one byte over the buffer used without expansion memory. The item is dropped
// whole: no transfer, no part copied, and draw control as it was.
TEST_F(ResourceItems, AnItemLargerThanTheFrameBufferIsNotRead) {
    mem.write_u32(destination, 0x5EB05EB0);
    EXPECT_EQ(place(0x8202), 0u);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_EQ(mem.u16(resource_items::draw_control), 2u);
    EXPECT_EQ(mem.u32(destination), 0x5EB05EB0u);
}

TEST_F(ResourceItems, WithoutAHeapScratchTheItemIsSkipped) {
    exhaust_heap();
    mem.write_u32(destination, 0x5EB05EB0);
    // Eight bytes would fit a frame buffer too, but a small item does not fall back to one when
    // the heap has no room.
    EXPECT_EQ(place(0x80FE), 0u);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_EQ(mem.u32(destination), 0x5EB05EB0u);
}

TEST_F(ResourceItems, AFileWhoseRamImageOutgrowsTheHeapScratchBorrowsAFrameBuffer) {
    // The fill makes the copied zeros visible: the image beyond the 0x100 ROM bytes must overwrite
    // it up to 0x3000.
    for (uint32_t i = 0; i < 0x3000; i += 4) mem.write_u32(destination + i, 0xCCCCCCCC);
    // The choice of scratch goes by the RAM size: 0x3000 exceeds 0x2000 although the ROM holds
    // 0x100 bytes.
    EXPECT_EQ(place(13), 1u);
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].id, 13u);
    EXPECT_EQ(loads[0].destination, frame_buffer_1);
    EXPECT_TRUE(heap_block_sizes().empty());
    EXPECT_EQ(mem.bytes(destination, 0x100), rom_bytes(13, 0, 0x100));
    EXPECT_EQ(mem.bytes(destination + 0x100, 0x2F00), std::vector<uint8_t>(0x2F00, 0));
    EXPECT_EQ(mem.u32(destination + 0x3000), 0u);
}

TEST_F(ResourceItems, APictureIsDecodedIntoTheDestination) {
    for (uint32_t i = 0; i < 0x10; ++i) mem.write_u8(destination + i, 0);
    // A guard right behind the 8 output bytes; the item itself takes 0x20 bytes in ROM, so a raw
    // copy would overwrite it.
    mem.write_u8(destination + 8, 0xCC);
    EXPECT_EQ(place(0x8300), 0u);
    EXPECT_EQ(mem.bytes(destination, 8), small_picture_texels);
    EXPECT_EQ(mem.u8(destination + 8), 0xCC);
    ASSERT_EQ(writeback_fake().calls().size(), 1u);
    EXPECT_EQ(writeback_fake().calls()[0].a0, destination);
    EXPECT_EQ(writeback_fake().calls()[0].a1, 8u) << "the picture's output size";
    EXPECT_TRUE(heap_block_sizes().empty()) << "the scratch and the bitmap given back";
    EXPECT_TRUE(cleared(heap_start, testbench::heap_block_size(0x2000)));
    EXPECT_TRUE(resources().empty()) << "an item is placed, not registered";
}

// Item 0x8301 starts with PIX, so the first two letters match a picture and the third decides. Its
// letters are copied along with the rest, 0x20 bytes in all.
TEST_F(ResourceItems, DataWhoseThirdByteIsNotCIsCopiedRaw) {
    EXPECT_EQ(place(0x8301), 0u);
    EXPECT_EQ(mem.bytes(destination, 0x20), rom_bytes(12, 0x20, 0x20));
}

}  // namespace
}  // namespace kernel_file_test
