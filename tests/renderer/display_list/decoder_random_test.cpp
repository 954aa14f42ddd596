// Random command streams through every family's table: no crash, no access
// outside usable guest memory (the rest of the reservation faults), and
// every list ends within the command budget.
#include <chrono>
#include <random>

#include <gtest/gtest.h>

#include "testbench/display_list_fuzz.h"

namespace {

using testbench::DisplayListFuzzBench;

class RandomLists : public testing::TestWithParam<std::uint32_t> {};

TEST_P(RandomLists, EndWithoutLeavingGuestMemory) {
    const std::uint32_t family = GetParam();
    DisplayListFuzzBench bench;
    std::mt19937 random(0x5EED0000u + family);
    testing::internal::CaptureStderr();
    for (std::uint32_t list = 0; list < 24; ++list) {
        bench.fillWindow(family, 0xA11CE000u + family * 64 + list);
        std::vector<std::uint32_t> words(2 * 192);
        for (std::size_t i = 0; i < words.size(); i += 2) {
            words[i] = random();
            words[i + 1] = (random() & 1) != 0 ? DisplayListFuzzBench::pointer(random) : random();
            if ((random() & 3) != 0) {
                const std::uint32_t id = bench.opcode(family, random);
                // Raw RDP ids are the low 6 bits of the command byte.
                words[i] = (words[i] & 0x00FFFFFF) | (family == Lumbrix::FamilyRawRDP ? (id & 0x3F) : id) << 24;
            }
            // Now and then the extended commands are enabled at a random opcode.
            if ((random() & 31) == 0 && family != Lumbrix::FamilyRawRDP) {
                const bool f3dex2Style = family >= Lumbrix::FamilyF3DEX2 && family != Lumbrix::FamilyS2DEX;
                words[i] = (f3dex2Style ? 0xE0000000u : 0u) | 0x4C5864;
                words[i + 1] = (random() % 5) << 28 | (random() & 0xFF);
            }
        }
        const auto start = std::chrono::steady_clock::now();
        bench.run(family, words.data(), words.size() / 2);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "list " << list;
    }
    testing::internal::GetCapturedStderr();
}

INSTANTIATE_TEST_SUITE_P(Families, RandomLists, testing::Range(0u, 12u));

}  // namespace
