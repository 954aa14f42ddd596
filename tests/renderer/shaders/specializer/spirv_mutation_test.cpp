// Damaged modules: seeded random mutations of every fixture are parsed and,
// when they parse, specialized. Neither may crash, hang or read past the
// words; the AddressSanitizer build runs this too.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "lumbrix/spirv_specializer.h"
#include "spirv_test_support.h"

namespace {

using Lumbrix::SpirvSpecializer;

class SpirvMutations : public testing::TestWithParam<const char*> {};

TEST_P(SpirvMutations, NeitherCrashNorReadPastTheWords) {
    const std::vector<uint32_t> original = spirv_test::fixture(GetParam());
    ASSERT_GT(original.size(), 5u);
    std::mt19937 random(0x5EED0000u + static_cast<uint32_t>(original.size()));
    const std::vector<SpirvSpecializer::SpecConstant> constants{{0, {1}}, {1, {2}}, {2, {0}}, {3, {1}}, {4, {3}}};
    uint32_t parsed = 0;
    testing::internal::CaptureStderr();
    for (int round = 0; round < 400; ++round) {
        std::vector<uint32_t> words = original;
        const int changes = 1 + static_cast<int>(random() % 4);
        for (int c = 0; c < changes; ++c) {
            const std::size_t at = 5 + random() % (words.size() - 5);
            switch (random() % 5) {
                case 0: words[at] ^= 1u << (random() % 32); break;            // a flipped bit
                case 1: words[at] = random(); break;                          // a random word
                case 2: words[at] = (words[at] & 0xFFFF) | (random() % 8) << 16; break;  // a word count
                case 3: words[at] = random() % words[3]; break;               // another valid id
                default: words.resize(at); break;                             // a cut module
            }
            if (words.size() <= 5) break;
        }
        // The words live in a block of exactly their size, so a read past
        // them is a heap overflow that the sanitizer reports.
        std::vector<uint32_t> exact(words.begin(), words.end());
        exact.shrink_to_fit();
        SpirvSpecializer module;
        if (!module.parse(exact.data(), exact.size() * 4)) continue;
        ++parsed;
        std::vector<uint32_t> output;
        module.specialize(constants.data(), 5, output, true);
        module.specialize(constants.data(), 5, output, false);
    }
    testing::internal::GetCapturedStderr();
    EXPECT_GT(parsed, 0u);  // some mutations keep a module the parser accepts
}

INSTANTIATE_TEST_SUITE_P(Fixtures, SpirvMutations, testing::Values("diamond", "switch", "same_target", "raster_like"));

}  // namespace
