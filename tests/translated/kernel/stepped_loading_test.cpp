// Stepped file loads: plain files in DMA chunks of the step's budget,
// compressed files through the resumable decoder, the zero fill of the RAM
// image at the end, and the wrappers that pick the destination on the first
// step.
#include "file_loading_fixture.h"

namespace kernel_file_test {
namespace {

namespace sl = velquora::kernel::stepped_load;

constexpr uint32_t destination = 0x80600000;
// Not a multiple of 8: the load starts at 0x80310008, the next one.
constexpr uint32_t load_area = 0x80310003;
constexpr uint32_t plain_file = 5;
constexpr uint32_t empty_file = 6;
constexpr uint32_t compressed_file = 8;

class SteppedLoading : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        // 0x5001 is odd, so the loader reads 0x5002 bytes from the ROM, and the RAM size of 0x6000
        // leaves 0xFFE bytes to zero.
        add_file(plain_file, pattern(0x5001, 0x11), 0x6000);
        add_file(empty_file, {}, 0x300);
        compressed_data = pattern(0x900, 0x22);
        std::fill(compressed_data.begin() + 0x300, compressed_data.begin() + 0x500, 0);
        // 0x900 bytes of content in a RAM size of 0xA00 leave 0x100 bytes for the zero fill.
        add_compressed_file(compressed_file, compressed_data, 0xA00, 0x400);
        mem.write_u32(load_destinations::load_area, load_area);
        fill(destination, 0x8000);
        fill(heap_start, 0x8000);
    }

    void fill(uint32_t at, uint32_t size) {
        for (uint32_t i = 0; i < size; i += 4) mem.write_u32(at + i, 0xCCCCCCCC);
    }
    uint32_t step(uint32_t id, uint32_t at = destination) { return call_u32(s6::load_file_step_address, {id, at}); }
    std::vector<uint8_t> rom_bytes(uint32_t id, uint32_t size) const {
        // Taken from the ROM, not from the source pattern, so that the byte added by rounding an
        // odd size is compared too.
        return {cart.begin() + rom_of(id), cart.begin() + rom_of(id) + size};
    }
    // Steps until the load completes; the number of calls it took.
    uint32_t steps_to_complete(uint32_t address, uint32_t id, uint32_t expected_result) {
        // For the wrappers, which take only a file id and choose the destination themselves. Since
        // 0 means unfinished, a load that fails on each call also runs into the cap.
        for (uint32_t calls = 1; calls <= 10000; ++calls) {
            const uint32_t result = call_u32(address, {id});
            if (result != 0) {
                EXPECT_EQ(result, expected_result);
                return calls;
            }
        }
        ADD_FAILURE() << "the load did not complete";
        return 0;
    }

    // The content before compression, which is what a completed load must leave in RAM.
    std::vector<uint8_t> compressed_data;
};

// Three calls cover 0x2000 + 0x2000 + 0x1002 = 0x5002 bytes. The third also writes the zeros from
// 0x5002 to 0x6000, and only then does the loader return the end, which is counted from the RAM
// size and not from the bytes read.
TEST_F(SteppedLoading, APlainFileIsReadInChunksOfTheBudgetAndZeroFilledAtTheEnd) {
    set_budget(0x2000);
    EXPECT_EQ(step(plain_file), 0u);
    EXPECT_EQ(mem.u8(sl::in_progress), 1u);
    // For a plain file this is the whole even-sized ROM length after the first step already, not
    // what has been read so far.
    EXPECT_EQ(mem.u32(load_budget::used), 0x5002u);
    EXPECT_EQ(mem.u8(file_tables::loading_flag), 0u);
    EXPECT_EQ(step(plain_file), 0u);
    EXPECT_EQ(step(plain_file), destination + 0x6000);
    ASSERT_EQ(dma_calls.size(), 3u);
    const uint32_t rom = rom_of(plain_file);
    const std::vector<std::array<uint32_t, 3>> expected = {
        {rom, destination, 0x2000}, {rom + 0x2000, destination + 0x2000, 0x2000}, {rom + 0x4000, destination + 0x4000, 0x1002}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(dma_calls[i].rom, expected[i][0]) << i;
        EXPECT_EQ(dma_calls[i].destination, expected[i][1]) << i;
        EXPECT_EQ(dma_calls[i].size, expected[i][2]) << i;
        // The flag is recorded at the moment of the transfer: it is 1 during each DMA and back at
        // 0 when the step has returned.
        EXPECT_EQ(dma_calls[i].loading_flag, 1u) << i;
    }
    EXPECT_EQ(mem.bytes(destination, 0x5002), rom_bytes(plain_file, 0x5002));
    EXPECT_EQ(mem.bytes(destination + 0x5002, 0xFFE), std::vector<uint8_t>(0xFFE, 0));
    EXPECT_EQ(mem.u8(destination + 0x6000), 0xCCu);
    EXPECT_EQ(mem.u8(sl::in_progress), 0u);
    EXPECT_EQ(mem.u8(file_tables::loading_flag), 0u);
}

// The expanded image pads a plain file's ROM range to 16 bytes: the padding
// must not be written past the file's RAM size.
TEST_F(SteppedLoading, ARomRangeLongerThanTheRamSizeIsReadOnlyUpToTheRamSize) {
    // The 0x4F bytes round up to 0x50 in the ROM, but 0x20 + 0x20 + 0x4 stops at the RAM size of
    // 0x44. The 0xC bytes behind it must keep their fill, as other data could lie there.
    constexpr uint32_t padded_file = 9;
    add_file(padded_file, pattern(0x4F, 0x33), 0x44);
    set_budget(0x20);
    EXPECT_EQ(step(padded_file), 0u);
    EXPECT_EQ(step(padded_file), 0u);
    EXPECT_EQ(step(padded_file), destination + 0x44);
    ASSERT_EQ(dma_calls.size(), 3u);
    EXPECT_EQ(dma_calls[2].size, 0x4u);
    EXPECT_EQ(mem.bytes(destination, 0x44), rom_bytes(padded_file, 0x44));
    EXPECT_EQ(mem.bytes(destination + 0x44, 0xC), std::vector<uint8_t>(0xC, 0xCC));
}

TEST_F(SteppedLoading, ABudgetThatCoversTheFileLoadsItInOneStep) {
    set_budget(0x5002);
    EXPECT_EQ(step(plain_file), destination + 0x6000);
    ASSERT_EQ(dma_calls.size(), 1u);
    EXPECT_EQ(dma_calls[0].size, 0x5002u);
}

// A plain load moves no more than the budget per step, unlike the decoder, which gets one code
// further even at 0.
TEST_F(SteppedLoading, WithBudgetZeroAPlainFileReadsNothingAndNeverFinishes) {
    set_budget(0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(step(plain_file), 0u);
    ASSERT_EQ(dma_calls.size(), 3u);
    for (const DmaCall& call : dma_calls) EXPECT_EQ(call.size, 0u);
    EXPECT_EQ(mem.u32(sl::still_to_read), 0x5002u);
    EXPECT_EQ(mem.u8(sl::in_progress), 1u);
}

TEST_F(SteppedLoading, AFileOfRomSizeZeroCompletesAtOnceAsZeros) {
    set_budget(0x10);
    EXPECT_EQ(step(empty_file), destination + 0x300);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(mem.bytes(destination, 0x300), std::vector<uint8_t>(0x300, 0));
    EXPECT_EQ(mem.u8(sl::in_progress), 0u);
}

class InvalidId : public SteppedLoading, public ::testing::WithParamInterface<uint32_t> {};

// The 0 looks the same as an unfinished load, so in_progress staying 0 is what tells them apart.
// The second call shows that the first left nothing behind to resume.
TEST_P(InvalidId, GivesZeroOnEveryCallAndTouchesNothing) {
    set_budget(0x2000);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(call(s6::load_file_step_address, {GetParam(), destination}).v0, 0u);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(mem.u8(sl::in_progress), 0u);
    EXPECT_EQ(mem.u8(destination), 0xCCu);
}

INSTANTIATE_TEST_SUITE_P(Ids, InvalidId, ::testing::Values(0u, 625u));

TEST_F(SteppedLoading, ACompressedFileBelowTheBudgetCompletesInTheFirstCall) {
    set_budget(0x10000);
    EXPECT_EQ(step(compressed_file), destination + 0xA00);
    EXPECT_EQ(mem.bytes(destination, 0x900), compressed_data);
    EXPECT_EQ(mem.bytes(destination + 0x900, 0x100), std::vector<uint8_t>(0x100, 0));
    EXPECT_EQ(mem.u32(load_budget::used), 0x900u);  // the bytes this step produced
    EXPECT_EQ(mem.u8(sl::in_progress), 0u);
    EXPECT_EQ(mem.u8(stepped_decode::resume), 0u);
    // The writeback covers the 0x900 decoded bytes only, not the zeros after them.
    ASSERT_EQ(writeback_fake().calls().size(), 1u);
    EXPECT_EQ(writeback_fake().calls()[0].a0, destination);
    EXPECT_EQ(writeback_fake().calls()[0].a1, 0x900u);
}

TEST_F(SteppedLoading, ACompressedFileSpreadOverStepsGivesTheSameImage) {
    set_budget(0x80);
    uint32_t calls = 0;
    uint32_t end = 0;
    uint32_t output_before_last = 0;
    while (end == 0 && calls < 1000) {
        // Read before each call, so after the loop it holds the output address where the final
        // step began; the end of the data minus this is what load_budget::used must report.
        output_before_last = mem.u32(stepped_decode::output_pointer);
        end = step(compressed_file);
        ++calls;
        EXPECT_EQ(mem.u8(file_tables::loading_flag), 0u);
    }
    EXPECT_GT(calls, 3u);
    EXPECT_EQ(end, destination + 0xA00);
    EXPECT_EQ(mem.bytes(destination, 0x900), compressed_data);
    EXPECT_EQ(mem.bytes(destination + 0x900, 0x100), std::vector<uint8_t>(0x100, 0));
    EXPECT_EQ(mem.u32(load_budget::used), destination + 0x900 - output_before_last);
    EXPECT_EQ(mem.u8(sl::in_progress), 0u);
}

TEST_F(SteppedLoading, TheLoadAreaIsChosenOnTheFirstStepAndKept) {
    set_budget(0x2000);
    EXPECT_EQ(steps_to_complete(s6::stream_file_to_load_area_address, plain_file, 0x80310008), 3u);
    EXPECT_EQ(mem.u32(sl::destination), 0x80310008u);
    ASSERT_EQ(dma_calls.size(), 3u);
    EXPECT_EQ(dma_calls[0].destination, 0x80310008u);
    // The third chunk lies 0x4000 behind the aligned start, which shows that later steps keep the
    // stored destination.
    EXPECT_EQ(dma_calls[2].destination, 0x80314008u);
}

TEST_F(SteppedLoading, WithoutALoadAreaTheStreamFailsAndKeepsNoDestination) {
    mem.write_u32(load_destinations::load_area, 0);
    set_budget(0x2000);
    EXPECT_EQ(call(s6::stream_file_to_load_area_address, {plain_file}).v0, 0u);
    EXPECT_EQ(mem.u32(sl::destination), 0u);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(mem.u8(sl::in_progress), 0u);
}

TEST_F(SteppedLoading, AHeapStreamAllocatesAndRegistersOnlyOnTheFirstStep) {
    set_budget(0x2000);
    // Only the low 16 bits name the file: 0x10005 is registered and loaded as 5. Later steps must
    // not allocate again, or the heap would show more than the one block of 0x6000 bytes.
    EXPECT_EQ(steps_to_complete(s6::stream_file_to_heap_address, 0x10000 | plain_file, heap_start), 3u);
    EXPECT_EQ(heap_block_sizes(), testbench::heap_block_sizes_for({0x6000}));
    // Registered once, in the table and in the loaded-file list.
    EXPECT_EQ(loaded_files(), (std::vector<std::pair<uint16_t, int16_t>>{{plain_file, 1}}));
    EXPECT_EQ(resources(), (std::vector<Slot>{{plain_file, heap_start}}));
    EXPECT_EQ(mem.u32(sl::destination), heap_start);
    EXPECT_EQ(mem.bytes(heap_start, 0x5002), rom_bytes(plain_file, 0x5002));
}

TEST_F(SteppedLoading, AnExhaustedHeapFailsTheStreamWithZeroAndNoDestination) {
    exhaust_heap();
    set_budget(0x2000);
    // The second call must fail like the first: no block, no table entry and no flag may remain
    // that would make it resume a load without memory.
    for (int i = 0; i < 2; ++i) EXPECT_EQ(call(s6::stream_file_to_heap_address, {plain_file}).v0, 0u);
    EXPECT_EQ(mem.u32(sl::destination), 0u);
    EXPECT_TRUE(loaded_files().empty());
    EXPECT_TRUE(resources().empty());
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(mem.u8(sl::in_progress), 0u);
    EXPECT_EQ(mem.u8(file_tables::loading_flag), 0u);
}

}  // namespace
}  // namespace kernel_file_test
