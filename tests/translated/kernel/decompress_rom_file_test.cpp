// The one-shot decoder of compressed ROM files over the game's ROM reads:
// every byte code, block alignment by absolute ROM offsets, strided blocks,
// the stream's chunks, and whole files against the encoder's model and the
// native decoder. Also the in-memory block decoder.
#include "file_loading_fixture.h"
#include "testbench/synthetic_rom.h"
#include "velquora/compressed_file.h"

namespace kernel_file_test {
namespace {

// Lies above the fixture's heap, which ends at 0x80300000, and above the in-memory source block at
// 0x80500000, so decoded output overwrites neither.
constexpr uint32_t destination = 0x80600000;
// Stands in memory before each decode; a byte past the reported end that still reads 0xCC shows
// the decoder did not overrun. It must differ from the byte a case would write there.
constexpr uint8_t untouched = 0xCC;

// Big-endian bytes, the order in which the guest reads a block's header word: 0x2001 becomes 00 00
// 20 01.
std::vector<uint8_t> be_word(uint32_t word) {
    return {static_cast<uint8_t>(word >> 24), static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 8),
            static_cast<uint8_t>(word)};
}

std::vector<uint8_t> repeat(std::vector<uint8_t> unit, std::size_t times) {
    std::vector<uint8_t> bytes;
    for (std::size_t i = 0; i < times; ++i) bytes.insert(bytes.end(), unit.begin(), unit.end());
    return bytes;
}

// Puts a file into the cartridge image, runs the guest decoder over it and reads back what it
// wrote. The decoder returns the address where output would go on, and the tests take the output
// length from that.
class RomFileDecode : public FileLoadingTest {
protected:
    void SetUp() override {
        FileLoadingTest::SetUp();
        // Fills 0x20000 bytes, more than the largest file here expands to, so that skipped bytes
        // and overruns stay visible.
        for (uint32_t i = 0; i < 0x20000; i += 4) mem.write_u32(destination + i, 0xCCCCCCCC);
    }
    // The image is indexed by ROM offset, so the file lands exactly where the decoder will read
    // it. The size is passed apart from the file, which lets a test give the decoder less than was
    // stored.
    uint32_t decode(const std::vector<uint8_t>& file, uint32_t rom, uint32_t size) {
        std::copy(file.begin(), file.end(), cart.begin() + rom);
        return call_u32(s6::decompress_rom_file_address, {rom, destination, size});
    }
    uint32_t decode(const std::vector<uint8_t>& file, uint32_t rom = 0x101000) {
        return decode(file, rom, static_cast<uint32_t>(file.size()));
    }
    // The subtraction is unsigned: an end below the destination would wrap to a huge length, so
    // this relies on the decoder returning the destination or more.
    std::vector<uint8_t> output(uint32_t end) const { return mem.bytes(destination, end - destination); }
};

struct CodeCase {
    const char* name;
    std::vector<uint8_t> codes;
    std::vector<uint8_t> expected;
};

// Expected lengths follow from the code bytes. A back copy takes its code shifted right by 2, plus
// 2: 0x04 copies 3 bytes and 0x7C copies 33, which with the literals before them gives 4 and 36.
// Runs take the low five bits plus 2, so 0xA5 gives 7 and 0xFE gives 32. After 0xFF the next byte
// plus 2 counts, up to 257. The source of a back copy may overlap its output, which is how one x
// becomes four.
std::vector<CodeCase> code_cases() {
    return {
        {"back_copy_repeats_a_short_pattern", {0x81, 'x', 0x04, 0x01}, {'x', 'x', 'x', 'x'}},
        {"longest_back_copy", {0x83, 'a', 'b', 'c', 0x7C, 0x03}, repeat({'a', 'b', 'c'}, 12)},
        {"literals_0x80_write_nothing", {0x80, 0x81, 'z'}, {'z'}},
        {"byte_run_0xA0", {0xA0, 0x55}, {0x55, 0x55}},
        {"byte_run_0xC0_is_0xA0", {0xC0, 0x55}, {0x55, 0x55}},
        {"byte_run_0xC5_is_0xA5", {0xC5, 0x66}, repeat({0x66}, 7)},
        {"zero_run_0xE0", {0xE0}, {0, 0}},
        {"zero_run_0xFE", {0xFE}, repeat({0}, 32)},
        {"long_zero_run_0xFF_0x00", {0xFF, 0x00}, {0, 0}},
        {"long_zero_run_0xFF_0xFF", {0xFF, 0xFF}, repeat({0}, 257)},
    };
}

class RomFileCodes : public RomFileDecode, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(RomFileCodes, WriteWhatTheyStandFor) {
    const CodeCase& c = GetParam();
    // The header word counts its own 4 bytes: two code bytes give 6.
    std::vector<uint8_t> file = be_word(4 + static_cast<uint32_t>(c.codes.size()));
    file.insert(file.end(), c.codes.begin(), c.codes.end());
    const uint32_t end = decode(file);
    EXPECT_EQ(output(end), c.expected);
    EXPECT_EQ(mem.u8(end), untouched);
}

// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(AllKinds, RomFileCodes, ::testing::ValuesIn(code_cases()),
                         [](const auto& row) { return std::string(row.param.name); });

struct AlignmentCase {
    const char* name;
    uint32_t rom;
    uint32_t first_length;  // the first block's header word: header and codes
    // An absolute ROM offset, not one within the file.
    uint32_t second_header_at;
};

class RomFileAlignment : public RomFileDecode, public ::testing::WithParamInterface<AlignmentCase> {};

TEST_P(RomFileAlignment, TheNextBlockStartsAtTheNextMultipleOf16OfTheRom) {
    const AlignmentCase& c = GetParam();
    // The gap between the blocks keeps 0xEE, which as a code would be a run of 16 zeros, so a
    // decoder that read on into the gap would not produce the two expected bytes.
    std::vector<uint8_t> file(0x40, 0xEE);
    const auto header = be_word(c.first_length);
    std::copy(header.begin(), header.end(), file.begin());
    for (uint32_t i = 4; i < c.first_length; ++i) file[i] = 0x80;  // codes that write nothing
    // For the block at 0x101225 with length 0x10, the end is 0x101235 and the next header is at
    // 0x101240, file offset 0x1B. Rounding within the file would have looked at offset 0x10
    // instead.
    const uint32_t second = c.second_header_at - c.rom;
    const std::vector<uint8_t> block = {0, 0, 0, 6, 0xA0, 0x77};
    std::copy(block.begin(), block.end(), file.begin() + second);
    // The size stops right after the second block, so the 0xEE filler behind it is never taken for
    // a third header.
    const uint32_t end = decode(file, c.rom, second + 6);
    EXPECT_EQ(output(end), (std::vector<uint8_t>{0x77, 0x77}));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, RomFileAlignment,
    ::testing::Values(AlignmentCase{"header_only_block", 0x101000, 4, 0x101010},
                      AlignmentCase{"ending_at_0x1235", 0x101225, 0x10, 0x101240},
                      AlignmentCase{"ending_on_a_multiple_of_16", 0x101230, 0x10, 0x101240}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(RomFileDecode, AStridedBlockInterleavesItsPassesAndTheOutputGoesOnAfterTheLastOne) {
    // S = 2: pass 0 writes a, b, c; pass 1 writes d, e, f.
    std::vector<uint8_t> file = be_word(0x10000000 | 8);
    for (uint8_t b : {0x83, 0x61, 0x62, 0x63}) file.push_back(b);
    // The second pass follows directly at file offset 8, with no alignment to 16 between passes.
    for (uint8_t b : be_word(0xA0000000 | 8)) file.push_back(b);  // a pass header's top bits are not read
    for (uint8_t b : {0x83, 0x64, 0x65, 0x66}) file.push_back(b);
    const uint32_t end = decode(file);
    // Pass 1 starts at offset 1 and moves on by 2 after each byte: it writes offsets 1, 3 and 5
    // and stops at 7. Offset 6 is therefore skipped, not written.
    EXPECT_EQ(end, destination + 7);
    EXPECT_EQ(mem.bytes(destination, 6), (std::vector<uint8_t>{'a', 'd', 'b', 'e', 'c', 'f'}));
    EXPECT_EQ(mem.u8(destination + 6), untouched);
}

TEST_F(RomFileDecode, ACompressedSizeOf0x2001IsReadInChunksOf0x2000And2Bytes) {
    std::vector<uint8_t> file = be_word(0x2001);
    // One header and 0x1FFD codes that write nothing, so only the reads matter. The one byte left
    // after the first chunk is read as 2, an even length.
    file.resize(0x2001, 0x80);
    decode(file);
    ASSERT_EQ(dma_calls.size(), 2u);
    EXPECT_EQ(dma_calls[0].rom, 0x101000u);
    EXPECT_EQ(dma_calls[0].size, 0x2000u);
    EXPECT_EQ(dma_calls[0].destination, 0x80089518u);
    EXPECT_EQ(dma_calls[1].rom, 0x103000u);
    EXPECT_EQ(dma_calls[1].size, 2u);
}

TEST_F(RomFileDecode, SizesOf0And1DecodeNothing) {
    // The header claims 0x100 bytes, yet the size argument decides: nothing is decoded and the
    // destination comes back unchanged.
    for (uint32_t size : {0u, 1u}) EXPECT_EQ(decode(be_word(0x100), 0x101000, size), destination) << size;
    EXPECT_EQ(mem.u8(destination), untouched);
}

TEST_F(RomFileDecode, WholeFilesGiveTheEncodersModel) {
    const uint32_t rom = 0x100FF0;  // blocks after the first align on ROM offsets, not file offsets
    testbench::CompressedFileEncoder encoder(rom);
    const auto mixed = testbench::mixed_content(0x3100, 5);
    encoder.plain_block(std::span(mixed).subspan(0, 0x1800));
    encoder.strided_block(std::span(mixed).subspan(0x1800, 0x900), 4);
    encoder.plain_block(std::span(mixed).subspan(0x2100, 0x1000));
    encoder.strided_block(testbench::sparse_content(0x200, 6), 16);
    encoder.plain_block(testbench::noise(0x333, 7));
    // Guards the input itself: if the content stopped exercising some code, the comparison below
    // could pass without covering it.
    EXPECT_TRUE(encoder.codes().every_code_used());
    // The bytes a strided block's passes skip at its end keep what was there.
    for (uint32_t i = 0; i < 0x20000; i += 4) mem.write_u32(destination + i, 0);
    const uint32_t end = decode(encoder.file(), rom);
    EXPECT_EQ(output(end), encoder.expected());
}

TEST_F(RomFileDecode, APlainFileGivesWhatTheNativeDecoderGives) {
    const uint32_t rom = 0x101000;
    testbench::CompressedFileEncoder encoder(rom);
    const auto mixed = testbench::mixed_content(0x5000, 9);
    // 0x5000 is exactly four pieces of 0x1400; a size that did not divide evenly would make the
    // last subspan run past the end.
    for (uint32_t at = 0; at < mixed.size(); at += 0x1400) encoder.plain_block(std::span(mixed).subspan(at, 0x1400));
    std::vector<uint8_t> native(0x6000);
    const auto result = velquora::expand_file(encoder.file(), rom, native);
    ASSERT_TRUE(result.ok());
    // The buffer has spare room, so it is cut to the decoded length before the comparison, which
    // then checks the length as well.
    native.resize(result.length);
    const uint32_t end = decode(encoder.file(), rom);
    EXPECT_EQ(output(end), native);
}

// ---- the in-memory decoder -------------------------------------------------

constexpr uint32_t block = 0x80500000;

class InMemoryDecode : public RomFileDecode {
protected:
    // The size word is given apart from the codes, so a test can state a length that disagrees
    // with the bytes that follow. No ROM read is involved; the block is written straight into
    // guest memory.
    uint32_t inflate(const std::vector<uint8_t>& codes, uint32_t size_word) {
        std::vector<uint8_t> bytes = be_word(size_word);
        bytes.insert(bytes.end(), codes.begin(), codes.end());
        mem.write_bytes(block, bytes);
        return call_u32(s6::decompress_in_memory_address, {block, destination});
    }
};

class InMemoryCodes : public InMemoryDecode, public ::testing::WithParamInterface<CodeCase> {};

// Runs the same table as the ROM decoder, so both must agree on the meaning of each listed code.
TEST_P(InMemoryCodes, WriteWhatTheyStandFor) {
    const CodeCase& c = GetParam();
    const uint32_t end = inflate(c.codes, 4 + static_cast<uint32_t>(c.codes.size()));
    EXPECT_EQ(output(end), c.expected);
    EXPECT_EQ(mem.u8(end), untouched);
}

INSTANTIATE_TEST_SUITE_P(AllKinds, InMemoryCodes, ::testing::ValuesIn(code_cases()),
                         [](const auto& row) { return std::string(row.param.name); });

TEST_F(InMemoryDecode, ASizeWordOfFourOrLessWritesNothing) {
    // No code bytes remain once the 4-byte word is counted. Sizes below 4 must not wrap into a
    // huge remaining length; if 0xA0 0x11 were decoded, two bytes of 0x11 would appear.
    for (uint32_t size : {0u, 3u, 4u}) EXPECT_EQ(inflate({0xA0, 0x11}, size), destination) << size;
    EXPECT_EQ(mem.u8(destination), untouched);
}

TEST_F(InMemoryDecode, TheLastCodeMayTakeItsOperandFromBeyondTheEnd) {
    // The size word ends the block right after the code 0xA3; its run byte lies beyond.
    const uint32_t end = inflate({0x81, 0x01, 0xA3, 0x42}, 7);
    EXPECT_EQ(output(end), (std::vector<uint8_t>{0x01, 0x42, 0x42, 0x42, 0x42, 0x42}));
}

TEST_F(InMemoryDecode, AFileFromTheEncoderGivesItsModel) {
    testbench::CompressedFileEncoder encoder(0);
    encoder.plain_block(testbench::mixed_content(0x1800, 3));
    // The encoder's own header serves as the size word, so the file is stored as it is, without
    // inflate adding another.
    mem.write_bytes(block, encoder.file());
    const uint32_t end = call_u32(s6::decompress_in_memory_address, {block, destination});
    EXPECT_EQ(output(end), encoder.expected());
}

}  // namespace
}  // namespace kernel_file_test
