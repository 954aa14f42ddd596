// SHA-1 against the published test vectors and against the system's
// sha1sum over lengths around the 64-byte block and the 56-byte tail limit.
#include "zephr/sha1.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "testbench/temp_folder.h"

namespace {

std::vector<uint8_t> bytes_of(const std::string& text) { return {text.begin(), text.end()}; }

// The name serves as test label and as printed value, so it may hold only letters, digits and
// underscores.
struct Vector {
    const char* name;
    std::string message;
    const char* digest;
};
// Without this a failure would print the fields or raw bytes instead of a short label.
void PrintTo(const Vector& v, std::ostream* os) { *os << v.name; }

class Sha1Vectors : public testing::TestWithParam<Vector> {};

TEST_P(Sha1Vectors, GiveThePublishedDigest) {
    EXPECT_EQ(zephr::sha1_hex(bytes_of(GetParam().message)), GetParam().digest);
}

// The 56-byte message needs two blocks: with the 0x80 byte and the 8-byte length it takes 65
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Published, Sha1Vectors,
    testing::Values(Vector{"empty", "", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
                    Vector{"abc", "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
                    Vector{"two_blocks_of_padding", "abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
                           "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
                    Vector{"a_million_a", std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"}),
    [](const testing::TestParamInfo<Vector>& v) { return std::string(v.param.name); });

TEST(Sha1, AgreesWithSha1sumAroundTheBlockBoundaries) {
    testbench::TempFolder folder;
    // 55 + 9 = 64 still fits one block and 56 does not; 119 and 120 are the same limit for two
    // blocks.
    for (std::size_t length : {1u, 55u, 56u, 63u, 64u, 65u, 119u, 120u, 128u, 1000u}) {
        std::vector<uint8_t> data(length);
        // Adding the length makes the contents differ between lengths, not just their size.
        for (std::size_t i = 0; i < length; ++i) data[i] = static_cast<uint8_t>(i * 37 + length);
        const auto file = folder.path() / ("data" + std::to_string(length));
        testbench::write_file(file, data);
        EXPECT_EQ(zephr::sha1_hex(data), testbench::sha1sum_of(file)) << length << " bytes";
    }
}

}  // namespace
