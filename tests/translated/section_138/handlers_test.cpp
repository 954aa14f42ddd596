// Section 138's hand-written handlers with their values: the pass counter.
#include <gtest/gtest.h>

#include "section138_fixture.h"

namespace section138 {
namespace {

class Handlers : public Section138Test {};

TEST_F(Handlers, PassCounterCountsEveryCallAndReturnsSeven) {
    constexpr uint32_t counter = 0x801E732C;
    for (const int32_t start : {0, 41, -1}) {
        mem.write_u32(counter, static_cast<uint32_t>(start));
        for (int32_t call = 1; call <= 3; ++call) {
            const HandlerOutcome out = run_handler(0x801E4840, 0, {{counter, 4}});
            EXPECT_EQ(out.v0, 7);
            EXPECT_TRUE(out.calls.empty());
            EXPECT_EQ(mem.s32(counter), start + call);
        }
    }
}

}  // namespace
}  // namespace section138
