// The goal point of an engage action: the target's turn side, the mirror
// rule, the size-corrected offset and the wall nudge of the target.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section156_rig;

// Runs the guest routines that decide where an engage action should stand, and compares their
// results with values worked out by hand. The chain goes from the table entry's offset, through
// the mirror rule and the size correction, to a rotation by the target's yaw; the goal point
// routine then adds an offset to the target's position and casts rays for walls. SetUp writes the
// shared table, sizes and side bytes, and a test overrides just what it varies. Angles are 13-bit,
// so 4096 is a half turn and 8192 wraps to 0.
constexpr uint32_t opponent_turn_side = 0x80369C7C, engage_offset_mirrored = 0x80369CF4;
constexpr uint32_t engage_goal_offset = 0x80369F54, engage_goal_point = 0x8036A134;
constexpr uint32_t engage_table = 0x80387860, engage_side_byte = 0x8038CC60;
constexpr uint32_t c46 = 0x8038B0C8, c5 = 0x8038B0D0, c7 = 0x8038B0D8;
constexpr uint32_t out = 0x80309F00;

// Puts a two-entry engage table and a scripted ray cast on top of the combat rig. Side a is the
// actor and side b the target throughout, so size and yaw inputs go to model_b and kind_b.
class EngageGoal : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        // The fake stands in at the ray cast's entry, so a test chooses which probes hit and can
        // read the arguments of each cast.
        cast = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::raycast_nearest_any_surface_address,
                                                             velquora::section_11::raycast_nearest_any_surface);
        // Two entries: 65 with side code 0, 66 with side code 2, both offset (3, 5).
        write_entry(0, 65, 0x00, 3.0f, 5.0f);
        write_entry(1, 66, 0x10, 3.0f, 5.0f);
        // 87 in the action byte ends the table; it sits at +64, straight after the two 32-byte
        // entries.
        mem.write_u8(engage_table + 64, 87);
        // Three different values show which constant a state uses: 0.5 in states 4 and 6, 0.25 in
        // state 5, 0.75 in state 7 and the fallback.
        mem.write_f64(c46, 0.5);
        mem.write_f64(c5, 0.25);
        mem.write_f64(c7, 0.75);
        // Two different target sizes for the same reason: states 4 and 6 take the 2.0 at +0x54,
        // the other states the 4.0 at +0x60.
        mem.write_f32(model_b + 0x54, 2.0f);
        mem.write_f32(model_b + 0x60, 4.0f);
        // The actor's size sets the reach of the wall probes, 4 x 1.5 = 6 past the goal.
        mem.write_f32(model_a + 0x68, 1.5f);
        // The value is an index, not a flag: the side byte written for a model is game_state +
        // 0x230 plus this number.
        mem.write_u8(model_a + 0x74, 0);  // side byte at game_state +0x230
        mem.write_u8(model_b + 0x74, 1);  // side byte at game_state +0x231
        // With the side facing at 0, the second side faces 4096, which puts the angle tests right
        // at their limit.
        mem.write_u16(gs + 0xB98, 0);
        mem.write_u8(engage_side_byte, 1);
        for (uint32_t i = 0; i < 12; i += 4) mem.write_u32(out + i, 0);
    }
    void TearDown() override {
        cast.reset();
        CombatMovesTest::TearDown();
    }
    // Zeroes all 32 bytes first, so fields a test does not name hold 0 and nothing is left from an
    // earlier entry.
    void write_entry(uint32_t k, uint8_t action, uint8_t flags, float x, float z) {
        const uint32_t at = engage_table + 32 * k;
        for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(at + i, 0);
        mem.write_u8(at, action);
        mem.write_u8(at + 1, flags);
        mem.write_f32(at + 0x10, x);
        mem.write_f32(at + 0x14, z);
    }
    // State picks the rule and the size constant; action picks the table entry. Both are read from
    // the actor's record, not the target's.
    void set_actor(uint8_t state, uint8_t action) {
        mem.write_u8(record_a + 0x2D8, state);
        mem.write_u8(record_a + 0x2D9, action);
    }
    float out_f(uint32_t i) const { return mem.f32(out + 4 * i); }
    // Takes sine and cosine from the guest's own routines, so the expected values carry the same
    // rounding and can be compared exactly.
    float trig(uint32_t address, uint16_t angle) {
        return testbench::call_guest(rdram(), &ctx, address, {uint32_t{angle}}).f0;
    }
    std::unique_ptr<testbench::PatchedEntryFake> cast;
};

TEST_F(EngageGoal, TheTurnSideOfTheOpponent) {
    // Task a acts: its opponent is the second side, whose facing is the side facing + 4096.
    const struct {
        // The side follows from (facing + 4096 - yaw) & 0x1FFF: 4096 and above gives 1, below
        // gives 2. Facing 0 with yaw 1 leaves 4095, so 2; with yaw 8191 it wraps to 4097, so 1.
        uint16_t facing, yaw;
        uint32_t side;
    } cases[] = {{0, 0, 1}, {0, 1, 2}, {0, 4096, 2}, {0, 8191, 1}, {4096, 0, 2}, {4096, 8191, 2}, {100, 4196, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " yaw " << c.yaw);
        mem.write_u16(gs + 0xB98, c.facing);
        mem.write_u16(kind_b + 0x12, c.yaw);
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, opponent_turn_side, {task_a}).v0_u32(), c.side);
    }
}

TEST_F(EngageGoal, TheMirrorRule) {
    const struct {
        // In states 6 and 8 the side byte and the entry's code play no part: action 65 has code 0
        // and still mirrors at 4196. In the other states the angle plays none.
        uint8_t state, action, side_byte;
        uint16_t facing;
        int16_t angle;
        uint32_t mirrored;
    } cases[] = {
        // States 6 and 8: the opponent's facing (+4096) against the angle.
        {6, 66, 2, 0, 0, 0},      // 4096 is not above 4096
        {6, 66, 2, 0, -1, 1},     // 4097
        {8, 65, 1, 0, 4096, 0},   // 0
        {8, 65, 1, 100, 0, 1},    // 4196
        // Other states: the entry's side code against the stored side.
        {4, 65, 1, 0, 0, 0},      // side code 0 never mirrors
        {4, 65, 2, 0, -1, 0},
        {4, 66, 1, 0, 0, 1},      // code 2, side 1
        {4, 66, 2, 0, 0, 0},      // code 2, side 2
        {7, 66, 1, 0, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " action " << int{c.action} << " angle " << c.angle);
        set_actor(c.state, c.action);
        mem.write_u8(engage_side_byte, c.side_byte);
        mem.write_u16(gs + 0xB98, c.facing);
        // The rule is a pure query; the empty list of allowed ranges makes any write to memory a
        // failure.
        const testbench::MemorySnapshot before(rdram());
        // The angle is sign-extended to 32 bits, as a guest caller would hold it in a register, so
        // -1 arrives as 0xFFFFFFFF.
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, engage_offset_mirrored,
                                        {task_a, static_cast<uint32_t>(static_cast<int32_t>(c.angle))})
                      .v0_u32(),
                  c.mirrored);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

// The offset's z corrected by the target's size, at yaw 0 (sin 0, cos 1).
TEST_F(EngageGoal, TheOffsetIsCorrectedForTheTargetsSize) {
    // Mirroring negates x alone; the size term changes z alone. It is subtracted in states 4, 7
    // and 9 and added in 5 and 6, so both sign and constant depend on the state.
    const struct {
        uint8_t state, action;
        float x, z;
    } cases[] = {
        {4, 65, 3.0f, 5.0f},          // action 65 skips the correction
        {4, 66, -3.0f, 3.5f},         // 5 - (2.0 - 0.5); code 2 against side 1 mirrors
        {6, 66, 3.0f, 6.5f},          // 5 + (2.0 - 0.5); state 6 at yaw 0: 4096 is not above 4096
        {6, 65, 3.0f, 5.0f},
        {5, 66, -3.0f, 8.75f},        // 5 + (4.0 - 0.25)
        {7, 66, -3.0f, 1.75f},        // 5 - (4.0 - 0.75)
        {9, 66, -3.0f, 1.75f},        // any other state: 5 - (4.0 - 0.75)
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " action " << int{c.action});
        set_actor(c.state, c.action);
        // Yaw 0 makes the rotation an identity, which leaves the corrected offset readable in the
        // output.
        mem.write_u16(kind_b + 0x12, 0);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, engage_goal_offset, {out, task_a, object_array});
        EXPECT_FLOAT_EQ(out_f(0), c.x);
        EXPECT_EQ(out_f(1), 0.0f);
        EXPECT_FLOAT_EQ(out_f(2), c.z);
        EXPECT_EQ(unexpected_changes(before, {{out, 12}}), "");
    }
}

TEST_F(EngageGoal, TheOffsetTurnsWithTheTargetsYaw) {
    // Action 65 has side code 0 and skips the size correction, so the pair being turned is exactly
    // (3, 5).
    set_actor(4, 65);
    const uint16_t yaw = 1000;
    mem.write_u16(kind_b + 0x12, yaw);
    // The turn is x' = x cos + z sin and z' = z cos - x sin; a swapped sign would pass at yaw 0
    // and fail here.
    const float s = trig(velquora::section_6::sin_13bit_address, yaw), c = trig(velquora::section_6::cos_13bit_address, yaw);
    testbench::call_guest(rdram(), &ctx, engage_goal_offset, {out, task_a, object_array});
    EXPECT_EQ(out_f(0), 3.0f * c + 5.0f * s);
    EXPECT_EQ(out_f(2), 5.0f * c - 3.0f * s);
}

TEST_F(EngageGoal, AZeroOffsetAnswersTheActorsOwnPosition) {
    place(kind_a, 1.0f, 2.0f, 3.0f);
    place(kind_b, 7.0f, 8.0f, 9.0f);
    // 7 is neither of the values the routine writes to the side bytes, so an unwanted write would
    // show in the snapshot.
    mem.write_u8(gs + 0x230, 7);
    mem.write_u8(gs + 0x231, 7);
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, engage_goal_point, {out, task_a, std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(0.0f)});
    EXPECT_EQ(out_f(0), 1.0f);
    EXPECT_EQ(out_f(1), 2.0f);
    EXPECT_EQ(out_f(2), 3.0f);
    // A zero offset has no direction to normalise, so the routine leaves before any probe, nudge
    // or side byte write.
    EXPECT_TRUE(cast->calls().empty());
    EXPECT_EQ(unexpected_changes(before, {{out, 12}}), "");
}

// The three probes from the target and the nudge of the first that hits, for
// the offset (3, 4) (t = 5, u = (0.6, 0.8)) and m = 4 x 1.5 = 6.
TEST_F(EngageGoal, AWallNudgesTheTargetHalfAUnit) {
    // The goal before any nudge is target plus offset, (13, 24); the probes are aimed from this
    // point.
    const float gx = 10.0f + 3.0f, gz = 20.0f + 4.0f;
    // The unit offset in single precision, the products with 0.5 in double.
    const double u6 = static_cast<double>(3.0f / 5.0f), u8 = static_cast<double>(4.0f / 5.0f);
    const struct {
        // Scripted answers in probe order. The first hit stops the search, so {0, 1} costs two
        // casts and three misses cost three.
        std::vector<int32_t> hits;
        size_t probes;
        float qx, qz;
        uint8_t side;
    } cases[] = {
        {{1}, 1, static_cast<float>(10.0 - 0.5 * u6), static_cast<float>(20.0 - 0.5 * u8), 1},
        {{0, 1}, 2, static_cast<float>(10.0 - 0.5 * u8), static_cast<float>(20.0 + 0.5 * u6), 1},
        {{0, 0, 1}, 3, static_cast<float>(10.0 + 0.5 * u8), static_cast<float>(20.0 - 0.5 * u6), 1},
        {{0, 0, 0}, 3, 10.0f, 20.0f, 0},
    };
    // The directions are u, then (u.z, -u.x), then its opposite. From (13, 24) with reach 6 the
    // ends are (16.6, 28.8), (17.8, 20.4) and (8.2, 27.6).
    const float ends[3][2] = {{gx + 6.0f * 0.6f, gz + 6.0f * 0.8f}, {gx + 6.0f * 0.8f, gz - 6.0f * 0.6f}, {gx - 6.0f * 0.8f, gz + 6.0f * 0.6f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "probes " << c.probes);
        // Positions are set again for each row because a hit moves the target in guest memory.
        place(kind_a, 0.0f, 0.0f, 0.0f);
        place(kind_b, 10.0f, 5.0f, 20.0f);
        mem.write_u8(gs + 0x230, 7);
        mem.write_u8(gs + 0x231, 7);
        cast->clear_calls();
        cast->script_returns(c.hits);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, engage_goal_point, {out, task_a, std::bit_cast<uint32_t>(3.0f), std::bit_cast<uint32_t>(4.0f)});
        ASSERT_EQ(cast->calls().size(), c.probes);
        for (size_t i = 0; i < c.probes; ++i) {
            const auto& call = cast->calls()[i];
            // The o32 calling convention passes the first two floats in f12 and f14, the next two
            // in a2 and a3 and the rest on the stack: start x, y, z, then end x, y, z.
            EXPECT_EQ(call.f12, 10.0f);
            EXPECT_EQ(call.f14, 5.0f);
            EXPECT_EQ(std::bit_cast<float>(call.a2), 20.0f);
            EXPECT_FLOAT_EQ(std::bit_cast<float>(call.a3), ends[i][0]) << "probe " << i;
            EXPECT_EQ(std::bit_cast<float>(call.stack[0]), 5.0f);
            EXPECT_FLOAT_EQ(std::bit_cast<float>(call.stack[1]), ends[i][1]) << "probe " << i;
        }
        // The target moves against the probe that hit: straight ahead gives (9.7, 19.6), the
        // second probe (9.6, 20.3), the third (10.4, 19.7).
        EXPECT_FLOAT_EQ(mem.f32(kind_b + 0x04), c.qx);
        EXPECT_FLOAT_EQ(mem.f32(kind_b + 0x0C), c.qz);
        // The actor's byte becomes 1 even when no probe hits; the target's becomes 1 on a hit and
        // 0 otherwise.
        EXPECT_EQ(mem.u8(gs + 0x230), 1) << "the actor's side byte";
        EXPECT_EQ(mem.u8(gs + 0x231), c.side) << "the target's side byte";
        // The goal is taken from the target after the nudge, so goal and target keep their
        // distance of (3, 4).
        EXPECT_FLOAT_EQ(out_f(0), c.qx + 3.0f);
        EXPECT_EQ(out_f(1), 5.0f);
        EXPECT_FLOAT_EQ(out_f(2), c.qz + 4.0f);
        // The target's height at +0x08 is not in the list, so a nudge may change x and z but not
        // y.
        EXPECT_EQ(unexpected_changes(before, {{out, 12}, {kind_b + 0x04, 4}, {kind_b + 0x0C, 4}, {gs + 0x230, 2}}), "");
    }
}

// Every call moves the target again while the wall stays.
TEST_F(EngageGoal, TheNudgeRepeatsInEveryCall) {
    place(kind_b, 0.0f, 0.0f, 0.0f);
    // An empty script with the answer 1 makes each cast a hit, so the first probe decides every
    // time.
    cast->script_returns({}, 1);
    for (int i = 1; i <= 3; ++i) {
        testbench::call_guest(rdram(), &ctx, engage_goal_point, {out, task_a, std::bit_cast<uint32_t>(0.0f), std::bit_cast<uint32_t>(2.0f)});
        // The position is not reset between calls: u is (0, 1), so z goes to -0.5, -1.0, -1.5
        // while x stays 0.
        EXPECT_EQ(mem.f32(kind_b + 0x0C), -0.5f * static_cast<float>(i));
        EXPECT_EQ(mem.f32(kind_b + 0x04), 0.0f);
    }
}

}  // namespace
