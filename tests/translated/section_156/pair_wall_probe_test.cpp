// The wall probe around a combatant pair: the turned offsets and the mask of
// the probes that meet a wall. Task a faces +z (yaw 0) at the origin, task b
// stands 30 units in front of it.
#include <bit>
#include <set>

#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;

constexpr uint32_t rotate = 0x80367CE8, probe_walls = 0x80367D58;

// A probe named by where it starts (a or b) and its end point.
struct Ray {
    char from;
    float x1, z1;
    // std::set needs this ordering to look a ray up. The floats are compared exactly, which works
    // because the turned end points come out as whole numbers at yaw 0.
    bool operator<(const Ray& o) const { return std::tie(from, x1, z1) < std::tie(o.from, o.x1, o.z1); }
};
// Behind means toward -z for both: a's probe ends at 0 - 20 = -20 and b's at 30 - 20 = 10. The
// long probe of b covers 40 units and ends at 30 - 40 = -10, beyond a.
const Ray a_behind{'a', 0, -20}, b_behind{'b', 0, 10}, b_behind_long{'b', 0, -10};
// Right is +x and left is -x, 20 units from each combatant at its own z.
const Ray a_right{'a', 20, 0}, b_right{'b', 20, 30}, a_left{'a', -20, 0}, b_left{'b', -20, 30};

class PairWallProbe : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        place(kind_a, 0.0f, 5.0f, 0.0f, 0);
        place(kind_b, 0.0f, 7.0f, 30.0f, 0);
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_any_surface_address,
                                                             velquora::section_11::raycast_nearest_any_surface);
        // The fake reads the start's z from the third argument register, the end's x from the
        // fourth, and the end's y and z from the stack at +0x10 and +0x14, where the fifth and
        // sixth arguments lie.
        cast->on_call([this](uint8_t* rdram, zephr_context* c) {
            const float z0 = std::bit_cast<float>(static_cast<uint32_t>(c->r6));
            const float x1 = std::bit_cast<float>(static_cast<uint32_t>(c->r7));
            const float y1 = std::bit_cast<float>(zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x10));
            const float z1 = std::bit_cast<float>(zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x14));
            // The start's z alone tells the two apart: a stands at 0 and b at 30. Moving either in
            // SetUp would break this naming.
            const Ray r{z0 == 0.0f ? 'a' : 'b', x1, z1};
            rays.push_back(r);
            heights.push_back(y1);
            // The answer depends only on whether this exact ray is in the case's set, so a probe
            // of another length or direction meets no wall.
            c->r2 = walls.count(r) != 0 ? 1 : 0;
        });
    }
    void TearDown() override {
        // The fake is removed before the base fixture is torn down, the reverse of the order in
        // SetUp.
        cast.reset();
        CombatMovesTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
    std::set<Ray> walls;
    // Filled in step with heights: the same index in both describes one probe, in call order.
    std::vector<Ray> rays;
    std::vector<float> heights;
};

TEST_F(PairWallProbe, AnOffsetTurnedByItsSineAndCosine) {
    const uint32_t out = 0x80302600;
    const auto r = testbench::call_guest(rdram(), &ctx, rotate,
                                         {out, testbench::F32{2.0f}, testbench::F32{3.0f}, testbench::F32{0.5f}, testbench::F32{0.25f}});
    // The sum is 0.5 + 1.5 = 2, and z below is 0.75 - 1 = -0.25. These values are exact in binary,
    // so plain equality holds. Sine 0.5 and cosine 0.25 belong to no real angle: the routine uses
    // them as given.
    EXPECT_EQ(mem.f32(out), 2.0f * 0.25f + 3.0f * 0.5f);
    EXPECT_EQ(mem.f32(out + 4), 0.0f);
    EXPECT_EQ(mem.f32(out + 8), 3.0f * 0.25f - 2.0f * 0.5f);
    EXPECT_EQ(r.f0, 3.0f * 0.25f - 2.0f * 0.5f) << "f0 holds the last component";
}

TEST_F(PairWallProbe, TheMaskOfWallsBehindAndBeside) {
    // Bit 0 is a wall behind a, bit 1 behind b, bit 2 to the right and bit 3 to the left. One side
    // bit serves both combatants, so b's side is probed only if a's probe on that side met
    // nothing. A wall behind a lengthens b's back probe to 40.
    const struct {
        const char* name;
        // A wide hold makes only the two back probes, and a hit on either sets both side bits as
        // well: 1 + 12 = 13, 2 + 12 = 14. With no hit behind, the mask stays 0 even where a wall
        // stands to the right.
        bool wide;
        std::set<Ray> walls;
        uint32_t mask;
        std::vector<Ray> probes;
    } cases[] = {
        {"no wall", false, {}, 0, {a_behind, b_behind, a_right, b_right, a_left, b_left}},
        {"behind a: b's probe is 40", false, {a_behind}, 1, {a_behind, b_behind_long, a_right, b_right, a_left, b_left}},
        {"behind b", false, {b_behind}, 2, {a_behind, b_behind, a_right, b_right, a_left, b_left}},
        {"both behind", false, {a_behind, b_behind_long}, 3, {a_behind, b_behind_long, a_right, b_right, a_left, b_left}},
        {"right of a: b not probed", false, {a_right, b_right}, 4, {a_behind, b_behind, a_right, a_left, b_left}},
        {"right of b", false, {b_right}, 4, {a_behind, b_behind, a_right, b_right, a_left, b_left}},
        {"left of both", false, {a_left, b_left}, 8, {a_behind, b_behind, a_right, b_right, a_left}},
        {"behind and beside", false, {a_behind, b_left}, 9, {a_behind, b_behind_long, a_right, b_right, a_left, b_left}},
        {"wide hold, none", true, {a_right}, 0, {a_behind, b_behind}},
        {"wide hold, behind a", true, {a_behind}, 13, {a_behind, b_behind_long}},
        {"wide hold, behind b", true, {b_behind}, 14, {a_behind, b_behind}},
        {"wide hold, both", true, {a_behind, b_behind_long}, 15, {a_behind, b_behind_long}},
    };
    for (const auto& c : cases) {
        walls = c.walls;
        rays.clear();
        heights.clear();
        mem.write_u8(record_a + 0x38, c.wide ? 0x10 : 0x00);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, probe_walls, {task_a, 0u}).v0_u32(), c.mask) << c.name;
        // The counts must agree before the loop, since it indexes both lists by the same i.
        ASSERT_EQ(rays.size(), c.probes.size()) << c.name;
        for (size_t i = 0; i < rays.size(); ++i) {
            EXPECT_EQ(rays[i].from, c.probes[i].from) << c.name << " probe " << i;
            EXPECT_EQ(rays[i].x1, c.probes[i].x1) << c.name << " probe " << i;
            EXPECT_EQ(rays[i].z1, c.probes[i].z1) << c.name << " probe " << i;
            EXPECT_EQ(heights[i], rays[i].from == 'a' ? 5.0f : 7.0f) << "level at the start's height";
        }
        // The snapshot is taken after the case's flag is written, and the empty list permits no
        // change: the probe only answers in v0.
        EXPECT_EQ(unexpected_changes(before, {}), "") << c.name;
    }
}

}  // namespace
