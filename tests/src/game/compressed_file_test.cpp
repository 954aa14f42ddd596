/*
 * Checks velquora::expand_file, which turns one compressed file into its plain bytes, in two ways.
 * Hand-written byte sequences built with word, block and filler pin the meaning of single codes,
 * the placing of blocks and the offsets given with errors. After that, content packed by the
 * testbench encoder has to decode to the output the encoder itself recorded. Both ways pass the
 * file's ROM offset along with its bytes, because where the next block starts depends on the
 * position in the ROM and not on the position in the file.
 */
#include "velquora/compressed_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testbench/compressed_file_encoder.h"
#include "testbench/synthetic_rom.h"

namespace {

using velquora::DecodeError;
using Bytes = std::vector<uint8_t>;

// Headers are big-endian: word(0x10000008) gives 10 00 00 08.
Bytes word(uint32_t v) {
    return {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
            static_cast<uint8_t>(v)};
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A plain block: its header (length including itself), then the codes.
Bytes block(const Bytes& codes, uint32_t top_bits = 0) {
    // The four header bytes count towards the length, so block({0x81, 'x', 0x7C, 0x01}) starts
    // with 00 00 00 08. The top four bits hold the stride minus one: 0x10000000 asks for stride 2
    // and 0xF0000000 for stride 16.
    return join({word(top_bits | static_cast<uint32_t>(4 + codes.size())), codes});
}

// The value is nonzero so that misplaced reads show up: taken as a code, 0xEE would write 16
// zeros, and taken as a header it would claim a length far beyond these files.
Bytes filler(std::size_t n) {
    return Bytes(n, 0xEE);
}

Bytes repeat(std::size_t n, uint8_t v) {
    return Bytes(n, v);
}

struct DecodeCase {
    std::string name;
    Bytes file;
    uint32_t rom_offset;
    Bytes expected;  // on success
    DecodeError error = DecodeError::none;
    // Offset from the start of the file, not a ROM address. For a bad code it is the position of
    // the code's first byte, even when an operand is what is missing or wrong.
    std::size_t error_at = 0;
    std::size_t destination_size = 4096;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DecodeCase. Without it a failing case would be printed as raw object bytes.
void PrintTo(const DecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class DecodeCases : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeCases, Decode) {
    const DecodeCase& c = GetParam();
    // The 0xCC prefill separates bytes the decoder wrote from bytes it left alone. It also means
    // that a zero expected in a strided hole must have been written by the decoder.
    Bytes destination(c.destination_size, 0xCC);
    const velquora::DecodeResult result = velquora::expand_file(c.file, c.rom_offset, destination);
    EXPECT_EQ(result.error, c.error) << velquora::describe_decode_error(result.error);
    if (c.error == DecodeError::none) {
        // Has to be an ASSERT: the iterator range below is built from result.length and must not
        // be formed from a wrong value.
        ASSERT_EQ(result.length, c.expected.size());
        EXPECT_EQ(Bytes(destination.begin(), destination.begin() + static_cast<std::ptrdiff_t>(result.length)),
                  c.expected);
        // Nothing past the file's output is touched.
        for (std::size_t i = result.length; i < destination.size(); ++i) ASSERT_EQ(destination[i], 0xCC) << i;
    } else {
        // On failure just the error and its offset are compared; the destination's contents are
        // left unspecified.
        EXPECT_EQ(result.input_offset, c.error_at);
    }
}

// In a back copy, bits 2 to 6 of the first byte hold the length minus 2. Here 0x7C >> 2 is 31, so
// 33 bytes are copied from distance 1, and with the literal 'x' the output is 34 bytes long.
const Bytes x_then_33 = block({0x81, 'x', 0x7C, 0x01});
// Stride 2 takes two passes, each with its own header. The first writes a, b, c at 0, 2, 4 and the
// second d, e, f at 1, 3, 5. The second header follows the first pass directly, with no filler
// between them.
const Bytes adbecf = join({block({0x83, 'a', 'b', 'c'}, 0x10000000), block({0x83, 'd', 'e', 'f'})});

// Run lengths are stored minus 2 in the low five bits: 0xA5 repeats its operand 5 + 2 = 7 times
// and 0xBF 33 times. Zero runs take no operand up to 0xFE, which gives 32; 0xFF adds a length
// byte, so FF 00 gives 2 zeros and FF FF gives 257. A literal code holds its plain count, which
// may be zero.
INSTANTIATE_TEST_SUITE_P(
    Codes, DecodeCases,
    testing::Values(
        DecodeCase{"DistanceOneCopyRepeatsTheLastByte33Times", x_then_33, 0, repeat(34, 'x')},
        DecodeCase{"OverlappingCopyRepeatsAPattern", block({0x82, 'a', 'b', 0x10, 0x02}), 0,
                   {'a', 'b', 'a', 'b', 'a', 'b', 'a', 'b'}},
        DecodeCase{"EmptyLiteralRunIsAOneByteNoOp", block({0x80, 0x81, 'a', 0x80}), 0, {'a'}},
        DecodeCase{"ByteRunIgnoresBit6", block({0xC5, 0x55, 0xA5, 0x66}), 0,
                   join({repeat(7, 0x55), repeat(7, 0x66)})},
        DecodeCase{"ShortestAndLongestRuns", block({0xA0, 0x55, 0xBF, 0x66}), 0,
                   join({repeat(2, 0x55), repeat(33, 0x66)})},
        DecodeCase{"ZeroRuns", block({0x81, 1, 0xE0, 0xFE, 0xFF, 0x00, 0xFF, 0xFF, 0x81, 2}), 0,
                   join({{1}, repeat(2 + 32 + 2 + 257, 0), {2}})},
        DecodeCase{"SizeOfOneDecodesNothing", {0x00}, 0, {}},
        DecodeCase{"EmptyFile", {}, 0, {}}),
    [](const auto& test) { return test.param.name; });

// After a block, input resumes at the next ROM address divisible by 16. A 5-byte block at 0x1230
// ends at 0x1235, so 11 filler bytes follow; one ending at 0x1240 needs none. Output after a
// strided block resumes where the last pass would write next: three bytes at 1, 3, 5 lead to 7,
// which leaves position 6 as a zero.
INSTANTIATE_TEST_SUITE_P(
    Blocks, DecodeCases,
    testing::Values(
        DecodeCase{"HeaderOnlyBlockThenNextHeaderAtTheNextMultipleOf16",
                   join({word(4), filler(12), block({0x81, 'z'})}), 0, {'z'}},
        DecodeCase{"BlockEndingAt0x1235IsFollowedAt0x1240",
                   join({block({0xE0}), filler(11), block({0x81, 'q'})}), 0x1230, {0, 0, 'q'}},
        DecodeCase{"BlockEndingAt0x1240IsFollowedAt0x1240",
                   join({block({0x8B, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}), block({0x81, 'q'})}), 0x1230,
                   {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 'q'}},
        // The last code runs one byte past the block's end; the filler is
        // still counted from the end, so the next header is at 0x1241.
        DecodeCase{"FillerIsCountedFromTheBlockEnd",
                   join({block({0x81}), {'a'}, filler(11), block({0x81, 'q'})}), 0x1230, {'a', 'q'}},
        DecodeCase{"BackCopyReachesIntoAnEarlierBlock",
                   join({block({0x83, 'a', 'b', 'c'}), filler(8), block({0x04, 0x03})}), 0,
                   {'a', 'b', 'c', 'a', 'b', 'c'}},
        DecodeCase{"StrideTwoInterleavesThePasses", adbecf, 0, {'a', 'd', 'b', 'e', 'c', 'f'}},
        DecodeCase{"AfterAStridedBlockTheOutputContinuesAtBasePlus7",
                   join({adbecf, block({0x81, 'z'})}), 0, {'a', 'd', 'b', 'e', 'c', 'f', 0, 'z'}},
        DecodeCase{"StridedBackCopyStepsByTheStride",
                   join({block({0x82, 'a', 'b', 0x00, 0x02}, 0x10000000), block({0x84, '1', '2', '3', '4'})}), 0,
                   {'a', '1', 'b', '2', 'a', '3', 'b', '4'}},
        DecodeCase{"LaterPassHeadersTopBitsAreNotRead",
                   join({block({0x81, 'a'}, 0x10000000), block({0x81, 'b'}, 0xF0000000)}), 0, {'a', 'b'}},
        DecodeCase{"AShorterFirstPassLeavesAZeroHole",
                   join({block({0x81, 'a'}, 0x10000000), block({0x82, 'b', 'c'})}), 0, {'a', 'b', 0, 'c'}}),
    [](const auto& test) { return test.param.name; });

// The last two cases shrink the destination to 32 bytes. One literal plus 32 zeros needs 33; three
// literals at stride 16 land on 0, 16 and 32, and the last is outside. In PassHeaderMissing one
// leftover byte is an error because a second pass is still due, whereas a lone byte where a new
// block could start ends the file quietly.
INSTANTIATE_TEST_SUITE_P(
    Errors, DecodeCases,
    testing::Values(
        DecodeCase{"HeaderCutShort", {0x00, 0x00, 0x00}, 0, {}, DecodeError::header_past_end, 0},
        DecodeCase{"HeaderLargerThanTheFile", join({word(0x100), {0x81, 'a'}}), 0, {},
                   DecodeError::code_past_end, 6},
        DecodeCase{"LiteralsPastTheEnd", join({word(8), {0x85, 'a', 'b'}}), 0, {}, DecodeError::code_past_end, 4},
        DecodeCase{"OperandPastTheEnd", join({word(8), {0xA3}}), 0, {}, DecodeError::code_past_end, 4},
        DecodeCase{"BackCopyOfDistanceZero", block({0x81, 'x', 0x00, 0x00}), 0, {},
                   DecodeError::back_reference_distance_zero, 6},
        DecodeCase{"BackCopyBeforeTheStart", block({0x81, 'x', 0x00, 0x02}), 0, {},
                   DecodeError::back_reference_before_start, 6},
        DecodeCase{"StridedBackCopyBeforeTheStart", block({0x81, 'x', 0x00, 0x02}, 0x10000000), 0, {},
                   DecodeError::back_reference_before_start, 6},
        DecodeCase{"PassHeaderMissing", join({block({0xE0}, 0x10000000), {0x00}}), 0, {},
                   DecodeError::header_past_end, 5},
        DecodeCase{"OutputDoesNotFit", block({0x81, 1, 0xFE}), 0, {}, DecodeError::output_full, 6, 32},
        DecodeCase{"StridedOutputDoesNotFit", block({0x83, 1, 2, 3}, 0xF0000000), 0, {},
                   DecodeError::output_full, 4, 32}),
    [](const auto& test) { return test.param.name; });

// Files of the encoder decode to the encoder's model.
struct RoundTrip {
    std::string name;
    std::function<void(testbench::CompressedFileEncoder&)> encode;
    uint32_t rom_offset;
};
void PrintTo(const RoundTrip& c, std::ostream* os) {
    *os << c.name;
}

class RoundTrips : public testing::TestWithParam<RoundTrip> {};

TEST_P(RoundTrips, DecodeToTheModel) {
    // The encoder needs the same ROM offset that expand_file is given below, or the two would
    // disagree on the filler between blocks.
    testbench::CompressedFileEncoder encoder(GetParam().rom_offset);
    GetParam().encode(encoder);
    const Bytes& expected = encoder.expected();

    // A destination of exactly the expected size shows that decoding needs no spare room behind
    // the output.
    Bytes exact(expected.size());
    const velquora::DecodeResult result = velquora::expand_file(encoder.file(), GetParam().rom_offset, exact);
    ASSERT_TRUE(result.ok()) << velquora::describe_decode_error(result.error) << " at " << result.input_offset;
    EXPECT_EQ(result.length, expected.size());
    EXPECT_EQ(exact, expected);

    // Empty output is skipped because size() - 1 would wrap around to a huge unsigned value.
    if (!expected.empty()) {
        Bytes short_by_one(expected.size() - 1);
        EXPECT_EQ(velquora::expand_file(encoder.file(), GetParam().rom_offset, short_by_one).error,
                  DecodeError::output_full);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Encoder, RoundTrips,
    testing::Values(
        RoundTrip{"MixedPlainBlock", [](auto& e) { e.plain_block(testbench::mixed_content(200000, 1)); }, 0},
        RoundTrip{"NoiseAtAnOddOffset", [](auto& e) { e.plain_block(testbench::noise(5000, 2)); }, 0x1233},
        RoundTrip{"SeveralBlocks",
                  [](auto& e) {
                      e.plain_block(testbench::mixed_content(3000, 3)).plain_block({});
                      e.plain_block(testbench::sparse_content(100000, 4));
                  },
                  0x10},
        RoundTrip{"EveryStride",
                  [](auto& e) {
                      // Covers the strides the four header bits can ask for beyond 1. The sizes
                      // divide evenly for some strides and not for others: 1002 by 2 leaves
                      // nothing, 1003 by 3 leaves 1.
                      for (unsigned s = 2; s <= 16; ++s) e.strided_block(testbench::mixed_content(1000 + s, s), s);
                  },
                  0x20},
        RoundTrip{"StridedThenPlain",
                  [](auto& e) {
                      e.strided_block(testbench::mixed_content(4096, 5), 4).plain_block(testbench::noise(7, 6));
                  },
                  0x5678}),
    [](const auto& test) { return test.param.name; });

// Keeps the round trips meaningful: if the generated content stopped producing some code, they
// would still pass without testing it.
TEST(Encoder, MixedContentUsesEveryCode) {
    testbench::CompressedFileEncoder encoder;
    encoder.plain_block(testbench::mixed_content(100000, 9)).strided_block(testbench::mixed_content(9000, 10), 3);
    EXPECT_TRUE(encoder.codes().every_code_used());
}

}  // namespace
