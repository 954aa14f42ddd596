// The placement within the player's reach: a placement sphere of radius 10
// at the origin, the player 4.9, 7.9 and 8.1 units beyond its surface. The
// placement search stands in as a sphere test on the margin it is given.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>

#include "section17_rig.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "testbench/guest_call.h"

namespace {

using namespace section17_rig;
constexpr uint32_t reach = 0x80216550;
constexpr uint32_t gs = 0x801BBBF0;
constexpr uint16_t placement_id = 23;

struct ReachRow {
    float beyond;
    bool found;
    int searches;
};
class PlacementReach : public Section17Test, public ::testing::WithParamInterface<ReachRow> {};

TEST_P(PlacementReach, TriesFiveThenEightUnitsAndKeepsTheNumber) {
    testbench::PatchedEntryFake search(0x8014BC78, velquora::section_11::find_placement_at_point);
    search.on_call([](uint8_t*, zephr_context* c) {
        const float x = c->f12.fl, y = c->f14.fl;
        const float z = std::bit_cast<float>(static_cast<uint32_t>(c->r6));
        const float margin = std::bit_cast<float>(static_cast<uint32_t>(c->r7));
        c->r2 = std::sqrt(x * x + y * y + z * z) - 10.0f <= margin ? placement_id : 0;
    });
    mem.write_u16(gs + 0x244, 0xBEEF);
    set_player(10.0f + GetParam().beyond, 0.0f, 0.0f, 0);
    // The rig patches the routine's entry for the main handler's tests; here it runs itself.
    neighbours->placement.reset();
    testbench::register_fake(reach, func_80216550_5C7550);
    const uint32_t v0 = testbench::call_guest(rdram(), &ctx, reach, {}).v0;
    EXPECT_EQ(v0 != 0, GetParam().found);
    EXPECT_EQ(mem.u16(gs + 0x244), GetParam().found ? placement_id : 0xBEEF);
    ASSERT_EQ(search.calls().size(), static_cast<size_t>(GetParam().searches));
    EXPECT_EQ(search.calls()[0].f12, 10.0f + GetParam().beyond);
    EXPECT_EQ(search.calls()[0].a3, std::bit_cast<uint32_t>(5.0f));
    if (GetParam().searches == 2) {
        EXPECT_EQ(search.calls()[1].a3, std::bit_cast<uint32_t>(8.0f));
    }
}

INSTANTIATE_TEST_SUITE_P(Distances, PlacementReach,
                         ::testing::Values(ReachRow{4.9f, true, 1}, ReachRow{7.9f, true, 2}, ReachRow{8.1f, false, 2}));

}  // namespace
