// The resumable decoder: every byte code, block alignment by absolute ROM
// offsets, the stream's chunks, the per-step budget of compressed input, and
// a decode spread over many calls against the original bytes and the decode
// made in one call.
#include "file_loading_fixture.h"

namespace kernel_file_test {
namespace {

namespace sd = velquora::kernel::stepped_decode;

constexpr uint32_t destination = 0x80600000;
constexpr uint8_t untouched = 0xCC;
constexpr uint32_t unlimited = 0xFFFFFFFF;

// Blocks written code by code: a header and the codes each, every later
// block at the next multiple of 16 of the ROM.
std::vector<uint8_t> hand_blocks(uint32_t rom, const std::vector<std::vector<uint8_t>>& blocks) {
    std::vector<uint8_t> file;
    for (const auto& codes : blocks) {
        while (!file.empty() && (rom + file.size()) % 16 != 0) file.push_back(0xEE);
        // The stored length counts its own 4 bytes and no filler: two bytes of codes give 6,
        // written big-endian as 00 00 00 06.
        const auto length = static_cast<uint32_t>(4 + codes.size());
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(length >> shift));
        file.insert(file.end(), codes.begin(), codes.end());
    }
    return file;
}

// Drives the resumable decoder through its guest entry point. The decoder keeps its state in guest
// memory under sd::, so a second call of step continues the first one, and tests read that state
// between calls.
class SteppedDecode : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        for (uint32_t i = 0; i < 0x10000; i += 4) mem.write_u32(destination + i, 0xCCCCCCCC);
    }

    uint32_t put_in_cart(const std::vector<uint8_t>& bytes, uint32_t rom) {
        std::copy(bytes.begin(), bytes.end(), cart.begin() + rom);
        return rom;
    }
    // One call of the decoder. The guest function takes the destination before the size; here it
    // comes last so that it can default. The result is 0 while input remains, and the address
    // after the last output byte once the decode is complete.
    uint32_t step(uint32_t rom, uint32_t size, uint32_t at = destination) {
        return call_u32(s6::decompress_step_address, {rom, at, size});
    }
    struct Decoded {
        uint32_t end;
        uint32_t calls;
    };
    // Repeats the step until it completes.
    Decoded decode(uint32_t rom, uint32_t size, uint32_t at = destination) {
        for (uint32_t calls = 1; calls <= 200000; ++calls)
            if (const uint32_t end = step(rom, size, at); end != 0) return {end, calls};
        ADD_FAILURE() << "the decode did not complete";
        return {0, 0};
    }
    // One block holding `codes`, at ROM 0x101000.
    Decoded decode_codes(const std::vector<uint8_t>& codes) {
        const auto file = hand_blocks(0x101000, {codes});
        set_budget(unlimited);
        return decode(put_in_cart(file, 0x101000), static_cast<uint32_t>(file.size()));
    }
    std::vector<uint8_t> output(uint32_t end) const { return mem.bytes(destination, end - destination); }
};

struct CodeCase {
    const char* name;
    std::vector<uint8_t> codes;
    std::vector<uint8_t> expected;
};

class Codes : public SteppedDecode, public ::testing::WithParamInterface<CodeCase> {};

// Checks the output and its end together: the returned address fixes the length compared, and the
// byte at that address must still hold the fill, so a run one byte too long fails even if the
// returned end is right.
TEST_P(Codes, WriteWhatTheyStandFor) {
    const CodeCase& c = GetParam();
    const Decoded decoded = decode_codes(c.codes);
    EXPECT_EQ(decoded.calls, 1u);
    EXPECT_EQ(output(decoded.end), c.expected);
    EXPECT_EQ(mem.u8(decoded.end), untouched);
}

std::vector<uint8_t> repeat(std::vector<uint8_t> unit, std::size_t times) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

// Lengths are stored less 2. A back copy takes its length from the first byte shifted right by 2:
// 0x04 gives 1 + 2 = 3 bytes, 0x7C gives 31 + 2 = 33, and in these cases the second byte is the
// distance. Byte and zero runs use the low five bits: 0xDF gives 31 + 2 = 33, 0xFE gives 30 + 2 =
// 32. After 0xFF the next byte counts instead, so 0xFF 0xFF gives 255 + 2 = 257 zeros. Copies
// longer than their distance read bytes they have just written.
INSTANTIATE_TEST_SUITE_P(
    AllKinds, Codes,
    ::testing::Values(
        CodeCase{"back_copy_repeats_a_short_pattern", {0x81, 'x', 0x04, 0x01}, {'x', 'x', 'x', 'x'}},
        CodeCase{"longest_back_copy", {0x83, 'a', 'b', 'c', 0x7C, 0x03}, repeat({'a', 'b', 'c'}, 12)},
        CodeCase{"back_copy_from_far", {0x9F, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21,
                                        22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 0x00, 0x1F},
                 {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28,
                  29, 30, 31, 1, 2}},
        CodeCase{"literals_0x80_write_nothing", {0x80, 0x81, 'z'}, {'z'}},
        CodeCase{"byte_run_0xA0", {0xA0, 0x55}, {0x55, 0x55}},
        CodeCase{"byte_run_0xC0_is_0xA0", {0xC0, 0x55}, {0x55, 0x55}},
        CodeCase{"byte_run_0xDF", {0xDF, 0x66}, repeat({0x66}, 33)},
        CodeCase{"zero_run_0xE0", {0xE0}, {0, 0}},
        CodeCase{"zero_run_0xFE", {0xFE}, repeat({0}, 32)},
        CodeCase{"long_zero_run_0xFF_0x00", {0xFF, 0x00}, {0, 0}},
        CodeCase{"long_zero_run_0xFF_0xFF", {0xFF, 0xFF}, repeat({0}, 257)}),
    [](const ::testing::TestParamInfo<CodeCase>& param_info) { return std::string(param_info.param.name); });

struct AlignmentCase {
    const char* name;
    uint32_t rom;
    std::vector<uint8_t> first_block;  // after its header
    std::vector<uint8_t> first_output;
    uint32_t second_header_at;
};

class BlockAlignment : public SteppedDecode, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(BlockAlignment, TheNextBlockStartsAtTheNextMultipleOf16OfTheRom) {
    const AlignmentCase& c = GetParam();
    std::vector<uint8_t> file(0x40, 0xEE);
    const uint32_t first_length = 4 + static_cast<uint32_t>(c.first_block.size());
    for (int i = 0; i < 4; ++i) file[i] = static_cast<uint8_t>(first_length >> (24 - 8 * i));
    std::copy(c.first_block.begin(), c.first_block.end(), file.begin() + 4);
    // With the file at 0x101238 and a first block of 6 bytes ending at 0x10123E, this is 8.
    // Rounding by file offset instead would look for the header at 0x10.
    const uint32_t second = c.second_header_at - c.rom;
    const std::vector<uint8_t> second_block = {0, 0, 0, 6, 0x81, 'q'};
    std::copy(second_block.begin(), second_block.end(), file.begin() + second);
    set_budget(unlimited);
    const Decoded decoded = decode(put_in_cart(file, c.rom), second + 6);
    std::vector<uint8_t> expected = c.first_output;
    expected.push_back('q');
    EXPECT_EQ(output(decoded.end), expected);
}

// From 0x101230 the first blocks end at 0x101234, 0x101235 and, with 4 + 12 bytes, exactly
// 0x101240. In the third no filler may be skipped, because the next header follows directly; its
// ten 0x80 codes write nothing and only lengthen the block.
INSTANTIATE_TEST_SUITE_P(
    Ends, BlockAlignment,
    ::testing::Values(
        AlignmentCase{"header_only_block", 0x101230, {}, {}, 0x101240},
        AlignmentCase{"ending_at_0x1235", 0x101230, {0xE0}, {0, 0}, 0x101240},
        AlignmentCase{"ending_on_a_multiple_of_16", 0x101230,
                      {0x81, 'p', 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80}, {'p'}, 0x101240},
        AlignmentCase{"unaligned_file_start", 0x101238, {0x81, 'p'}, {'p'}, 0x101240}),
    [](const ::testing::TestParamInfo<AlignmentCase>& param_info) { return std::string(param_info.param.name); });

TEST_F(SteppedDecode, ACompressedSizeOf0x2001IsReadInChunksOf0x2000And2Bytes) {
    // One block of 0x2001 bytes: 255 literal codes of 31 bytes and one of 28.
    const std::vector<uint8_t> data = pattern(255 * 31 + 28, 0x21);
    std::vector<uint8_t> codes;
    for (std::size_t at = 0; at < data.size(); at += 31) {
        const std::size_t count = std::min<std::size_t>(31, data.size() - at);
        codes.push_back(static_cast<uint8_t>(0x80 | count));
        codes.insert(codes.end(), data.begin() + at, data.begin() + at + count);
    }
    const auto file = hand_blocks(0x110000, {codes});
    ASSERT_EQ(file.size(), 0x2001u);
    set_budget(unlimited);
    const Decoded decoded = decode(put_in_cart(file, 0x110000), 0x2001);
    EXPECT_EQ(output(decoded.end), data);
    // Both chunks go to the start of the same buffer. The single byte left after 0x2000 is rounded
    // up to 2, so the transfer reads one byte behind the file.
    ASSERT_EQ(dma_calls.size(), 2u);
    EXPECT_EQ(dma_calls[0].rom, 0x110000u);
    EXPECT_EQ(dma_calls[0].destination, sd::buffer);
    EXPECT_EQ(dma_calls[0].size, 0x2000u);
    EXPECT_EQ(dma_calls[1].rom, 0x112000u);
    EXPECT_EQ(dma_calls[1].destination, sd::buffer);
    EXPECT_EQ(dma_calls[1].size, 2u);
}

// The result is the destination itself, not 0: an empty decode counts as complete, with its end
// where it began, and a caller looping until nonzero stops at once.
TEST_F(SteppedDecode, SizesOf0And1DecodeNothing) {
    set_budget(unlimited);
    EXPECT_EQ(step(0x101000, 0), destination);
    EXPECT_EQ(step(0x101000, 1), destination);
    EXPECT_EQ(mem.u8(destination), untouched);
}

TEST_F(SteppedDecode, ABackCopyReachingBelowGuestMemoryReadsZeros) {
    const auto file = hand_blocks(0x101000, {{0x81, 'A', 0x04, 0x05}});  // 'A', then 3 bytes from 5 back
    set_budget(unlimited);
    // After 'A' the output stands at 0x80000001, so 5 back is 0x7FFFFFFC, and the three bytes read
    // from there lie below the start of guest memory.
    const uint32_t at = 0x80000000;
    const uint32_t end = step(put_in_cart(file, 0x101000), static_cast<uint32_t>(file.size()), at);
    EXPECT_EQ(end, at + 4);
    EXPECT_EQ(mem.bytes(at, 4), (std::vector<uint8_t>{'A', 0, 0, 0}));
}

TEST_F(SteppedDecode, WithBudgetZeroTheFirstCallReadsTheHeaderAndEachLaterOneDecodesOneCode) {
    // One literal, a run of 3 + 2 = 5 bytes and two zeros: 8 bytes of output from three codes, so
    // the decode takes four calls, the first one for the header.
    const auto file = hand_blocks(0x101000, {{0x81, 'a', 0xA3, 'b', 0xE0}});
    const uint32_t rom = put_in_cart(file, 0x101000);
    const auto size = static_cast<uint32_t>(file.size());
    set_budget(0);
    EXPECT_EQ(step(rom, size), 0u);
    EXPECT_EQ(mem.u32(sd::position), rom + 4);
    EXPECT_EQ(mem.u8(sd::resume), 1u);
    // While the decode is unfinished this word holds the output address at the start of the latest
    // call, not a count of bytes.
    EXPECT_EQ(mem.u32(load_budget::used), destination);
    EXPECT_EQ(mem.u8(destination), untouched);
    EXPECT_EQ(step(rom, size), 0u);
    EXPECT_EQ(mem.u32(sd::output_pointer), destination + 1);
    EXPECT_EQ(step(rom, size), 0u);
    EXPECT_EQ(mem.u32(sd::output_pointer), destination + 6);
    EXPECT_EQ(mem.u32(load_budget::used), destination + 1);  // where this call started
    EXPECT_EQ(step(rom, size), destination + 8);
    EXPECT_EQ(mem.u8(sd::resume), 0u);
    EXPECT_EQ(output(destination + 8), (std::vector<uint8_t>{'a', 'b', 'b', 'b', 'b', 'b', 0, 0}));
}

// Data with every kind of code: literals, byte runs, zero runs short and long,
// and repeats near and far.
std::vector<uint8_t> mixed_data(uint32_t size) {
    std::vector<uint8_t> data;
    uint32_t seed = 0x1234567;
    while (data.size() < size) {
        seed = seed * 1103515245 + 12345;
        const uint32_t kind = (seed >> 16) % 5;
        const uint32_t length = 1 + (seed >> 8) % 300;
        for (uint32_t i = 0; i < length && data.size() < size; ++i) {
            switch (kind) {
                case 0:
                    // Stepping the generator for each byte leaves little to repeat, which calls
                    // for literals; in case 1 the seed stands still, so the whole run is one byte
                    // value.
                    seed = seed * 1103515245 + 12345;
                    data.push_back(static_cast<uint8_t>(seed >> 16));
                    break;
                case 1: data.push_back(static_cast<uint8_t>(seed >> 3)); break;
                case 2: data.push_back(0); break;
                case 3: data.push_back(data.size() > 700 ? data[data.size() - 700] : 7); break;
                default: data.push_back(static_cast<uint8_t>("velquora"[i % 8])); break;
            }
        }
    }
    return data;
}

TEST_F(SteppedDecode, ADecodeSpreadOverManyCallsGivesTheOriginalAndTheOneCallResult) {
    const std::vector<uint8_t> data = mixed_data(0xC000);
    const uint32_t rom = 0x120008;
    const auto file = compress(data, rom, 0x900);
    ASSERT_GT(file.size(), 0x2000u) << "the stream must refill";
    put_in_cart(file, rom);
    const auto size = static_cast<uint32_t>(file.size());
    // The one-shot decoder's stream and buffer stay as they are.
    for (uint32_t a = 0x8005D010; a < 0x8005D028; a += 4) mem.write_u32(a, a);
    mem.write_u32(0x80089518, 0x5EB0A001);
    mem.write_u32(0x80089518 + 0x1FFC, 0x5EB0A002);

    set_budget(unlimited);
    const Decoded whole = decode(rom, size);
    ASSERT_EQ(whole.calls, 1u);
    const std::vector<uint8_t> one_call = output(whole.end);

    // Wipes the first decode's output; otherwise the second could pass on bytes it did not write.
    for (uint32_t i = 0; i < 0x10000; i += 4) mem.write_u32(destination + i, 0xCCCCCCCC);
    set_budget(0x40);
    uint32_t calls = 0;
    uint32_t end = 0;
    while (end == 0 && calls < 100000) {
        end = step(rom, size);
        ++calls;
        if (end == 0) {
            EXPECT_EQ(mem.u8(sd::resume), 1u);
        }
    }
    // 0x60 is the budget of 0x40 and 0x20 for the longest code, so this fails if steps take much
    // more input than they are allowed.
    EXPECT_GT(calls, size / 0x60);
    EXPECT_EQ(output(end), data);
    EXPECT_EQ(one_call, data);
    EXPECT_EQ(mem.u8(sd::resume), 0u);
    for (uint32_t a = 0x8005D010; a < 0x8005D028; a += 4) EXPECT_EQ(mem.u32(a), a);
    EXPECT_EQ(mem.u32(0x80089518), 0x5EB0A001u);
    EXPECT_EQ(mem.u32(0x80089518 + 0x1FFC), 0x5EB0A002u);
}

TEST_F(SteppedDecode, EachStepConsumesAtMostTheBudgetAndOneCodeMore) {
    const std::vector<uint8_t> data = mixed_data(0x3000);
    const uint32_t rom = 0x130000;
    const auto file = compress(data, rom, 0x700);
    put_in_cart(file, rom);
    const auto size = static_cast<uint32_t>(file.size());
    set_budget(0x100);
    uint32_t before = rom;
    for (uint32_t calls = 0; calls < 10000; ++calls) {
        // The last step is left out of the checks below, since it stops at the end of the input
        // and may take less than the budget.
        if (step(rom, size) != 0) break;
        const uint32_t position = mem.u32(sd::position);
        // A step stops at the first code boundary past the budget: beyond it
        // at most one code (32 bytes), a filler (15) and a block header (4).
        EXPECT_LE(position - before, 0x100u + 32u + 15u + 4u) << "call " << calls;
        // Strictly more: a step pauses once its input has passed the budget, not when it reaches
        // it exactly.
        EXPECT_GT(position - before, 0x100u) << "call " << calls;
        before = position;
    }
    // Tells a completed decode from one that ran into the limit of 10000 calls, where resume would
    // still be 1.
    EXPECT_EQ(mem.u8(sd::resume), 0u);
}

struct RefillCase {
    int32_t not_yet_read;
    int32_t chunk;        // read into the buffer and left in it
    int32_t still_not_read;
};

class StepStreamRefill : public SteppedDecode, public ::testing::WithParamInterface<RefillCase> {};

TEST_P(StepStreamRefill, ReadsTheNextChunkMadeEvenIntoTheStepBuffer) {
    const RefillCase c = GetParam();
    mem.write_u32(sd::chunk_rom, 0x140000);
    mem.write_u32(sd::not_yet_read, static_cast<uint32_t>(c.not_yet_read));
    call(s6::step_stream_refill_address);
    EXPECT_EQ(mem.s32(sd::left_in_buffer), c.chunk);
    EXPECT_EQ(mem.s32(sd::not_yet_read), c.still_not_read);
    EXPECT_EQ(mem.u32(sd::chunk_rom), 0x140000u + static_cast<uint32_t>(c.chunk));
    if (c.chunk == 0) {
        EXPECT_TRUE(dma_calls.empty());
    } else {
        ASSERT_EQ(dma_calls.size(), 1u);
        EXPECT_EQ(dma_calls[0].rom, 0x140000u);
        EXPECT_EQ(dma_calls[0].destination, sd::buffer);
        EXPECT_EQ(dma_calls[0].size, static_cast<uint32_t>(c.chunk));
    }
}

// An odd remainder below the chunk size is rounded up, 3 to 4, and the count then ends at 0 rather
// than -1. 0x2001 is cut to 0x2000 first and leaves 1 for a later refill. With 0 left no DMA
// starts.
INSTANTIATE_TEST_SUITE_P(Counts, StepStreamRefill,
                         ::testing::Values(RefillCase{0x2001, 0x2000, 1}, RefillCase{0x2000, 0x2000, 0},
                                           RefillCase{3, 4, 0}, RefillCase{2, 2, 0}, RefillCase{0, 0, 0}));

// The function takes the buffer address of the byte just consumed and gives that of the next one.
// Two bytes remain, at the very end of the buffer: the first call only moves on, the second
// empties the buffer, refills it and goes back to its start.
TEST_F(SteppedDecode, TheStepStreamRefillsOnceTheLastBufferedByteIsConsumed) {
    mem.write_u32(sd::position, 0x140010);
    mem.write_u32(sd::left_in_buffer, 2);
    mem.write_u32(sd::left_to_decode, 9);
    mem.write_u32(sd::not_yet_read, 0x10);
    mem.write_u32(sd::chunk_rom, 0x140020);
    EXPECT_EQ(call_u32(s6::step_stream_next_byte_address, {sd::buffer + 0x1FFE}), sd::buffer + 0x1FFF);
    EXPECT_TRUE(dma_calls.empty());
    EXPECT_EQ(call_u32(s6::step_stream_next_byte_address, {sd::buffer + 0x1FFF}), sd::buffer);
    EXPECT_EQ(mem.u32(sd::position), 0x140012u);
    EXPECT_EQ(mem.s32(sd::left_to_decode), 7);
    EXPECT_EQ(mem.s32(sd::left_in_buffer), 0x10);
    ASSERT_EQ(dma_calls.size(), 1u);
    EXPECT_EQ(dma_calls[0].rom, 0x140020u);
}

}  // namespace
}  // namespace kernel_file_test
