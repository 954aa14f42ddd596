// Many threads specialize one parsed module at once, each into its own
// output, with no lock: every thread gets the words one thread gets.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "lumbrix/spirv_specializer.h"
#include "spirv_test_support.h"

namespace {

using Lumbrix::SpirvSpecializer;

// The main thread parses one module and specializes it for twelve states to get reference words,
// then eight threads repeat the same calls on that shared module. Each thread keeps its own output
// buffer and writes only its own row of the result table. The table is compared after the join, so
// no result is read while a thread may still write it.
TEST(SpirvConcurrency, EightThreadsOnOneModuleGiveTheWordsOfOne) {
    const std::vector<uint32_t> words = spirv_test::fixture("raster_like");
    SpirvSpecializer module;
    ASSERT_TRUE(module.parse(words.data(), words.size() * 4));

    auto constantsFor = [](uint32_t state) {
        return std::vector<SpirvSpecializer::SpecConstant>{
            {0, {state % 4}}, {1, {state % 3}}, {2, {(state / 3) % 3}}, {3, {state % 2}}, {4, {state % 4}}};
    };
    constexpr uint32_t states = 12;
    std::vector<std::vector<uint32_t>> expected(states);
    for (uint32_t s = 0; s < states; ++s) {
        const auto constants = constantsFor(s);
        ASSERT_TRUE(module.specialize(constants.data(), 5, expected[s], true));
    }

    std::vector<std::vector<std::vector<uint32_t>>> got(8, std::vector<std::vector<uint32_t>>(states));
    std::vector<std::thread> threads;
    for (uint32_t t = 0; t < 8; ++t) {
        // The loop counter is captured by value, since it changes while the thread runs.
        threads.emplace_back([&, t] {
            std::vector<uint32_t> output;
            for (uint32_t round = 0; round < 4; ++round) {
                for (uint32_t i = 0; i < states; ++i) {
                    // Starting points are staggered: thread 3 begins at state 3 and reaches state
                    // 2 last, as (11 + 3) % 12 is 2.
                    const uint32_t s = (i + t) % states;
                    const auto constants = constantsFor(s);
                    if (module.specialize(constants.data(), 5, output, true)) got[t][s] = output;
                }
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    for (uint32_t t = 0; t < 8; ++t)
        for (uint32_t s = 0; s < states; ++s) EXPECT_EQ(got[t][s], expected[s]) << "thread " << t << " state " << s;
}

}  // namespace
