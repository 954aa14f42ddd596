// The player's control-state queries and the surface drift.
#include <gtest/gtest.h>

#include <bit>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_035.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
constexpr uint32_t flag20_or_b = 0x801F10C8;
constexpr uint32_t byte_ef6 = 0x801F1114;
constexpr uint32_t byte_ef7 = 0x801F1120;
constexpr uint32_t count_flags = 0x801F112C;
constexpr uint32_t drift = 0x801F1888;

// Shared base of the query tests. The flags are one halfword at +0xEF0 of the game state, and
// set_flags replaces all sixteen bits, so no flag is left over from an earlier write.
class PlayerQueries : public Section17Test {
protected:
    void set_flags(uint16_t flags) { mem.write_u16(gs::address + 0xEF0, flags); }
};

struct CountRow {
    uint16_t flags;
    uint32_t count;
};
class CountFlags : public PlayerQueries, public ::testing::WithParamInterface<CountRow> {};

// The mask behind the count is 0x165E: 0x1000, 0x0400, 0x0200, 0x0040, 0x0010, 0x0008, 0x0004 and
// 0x0002, eight bits in all.
TEST_P(CountFlags, CountsTheEightFlagsThatRefuseThePause) {
    set_flags(GetParam().flags);
    EXPECT_EQ(call_u32(count_flags), GetParam().count);
}

// The rows 0x29A1, 0xC000 and 0x165E share no bit and together make 0xFFFF, so every flag is shown
// either to count or not to count. The row 0x0600 holds two counted bits and gives 2, which rules
// out a plain yes or no answer.
INSTANTIATE_TEST_SUITE_P(Flags, CountFlags,
                         ::testing::Values(CountRow{0xFFFF, 8}, CountRow{0x0000, 0}, CountRow{0x29A1, 0},
                                           CountRow{0xC000, 0}, CountRow{0x165E, 8}, CountRow{0x0010, 1},
                                           CountRow{0x1000, 1}, CountRow{0x0600, 2}));

struct PressRow {
    uint16_t flags;
    uint16_t pressed;
    uint32_t answer;
};
class Flag20OrB : public PlayerQueries, public ::testing::WithParamInterface<PressRow> {};

// The button 0x4000 is held in every case while the newly pressed bits vary. The row 0x0880 with
// 0x8000 must therefore give 0; a routine that looked at the held buttons would give 1.
TEST_P(Flag20OrB, AnswersByTheFlagsAndTheNewlyPressedB) {
    set_flags(GetParam().flags);
    set_pad(0x4000, GetParam().pressed, 0, 0);
    EXPECT_EQ(call_u32(flag20_or_b), GetParam().answer);
}

// Flag 0x0020 is enough by itself. Flags 0x0080 and 0x0800 count only together with a new press of
// 0x4000, which may come with other buttons, as in 0xC000. Flag 0x0100, or no flag, gives 0 even
// with the press.
INSTANTIATE_TEST_SUITE_P(Cases, Flag20OrB,
                         ::testing::Values(PressRow{0x0020, 0, 1}, PressRow{0x0080, 0x4000, 1},
                                           PressRow{0x0800, 0xC000, 1}, PressRow{0x0880, 0x8000, 0},
                                           PressRow{0x0100, 0x4000, 0}, PressRow{0x0000, 0x4000, 0}));

TEST_F(PlayerQueries, FlagTwentyAnswersWithoutReadingThePad) {
    set_flags(0x0020);
    // This word is the pointer to the pad that the rig stored in the character's task.
    mem.write_u32(character.task + 0x68, 0);  // a pad read would find no pad
    EXPECT_EQ(call_u32(flag20_or_b), 1u);
}

TEST_F(PlayerQueries, TheTwoStateBytesAndTheQueriesChangeNothing) {
    mem.write_u8(gs::address + 0xEF6, 17);
    // A value above 0x7F shows that the byte is returned unsigned: with sign extension 0xC8 would
    // come back as 0xFFFFFFC8.
    mem.write_u8(gs::address + 0xEF7, 0xC8);
    // Neither 0x0080 nor 0x0800 is among the counted flags, so one setting gives a count of 0 and,
    // with the press below, an answer of 1.
    set_flags(0x0880);
    set_pad(0, 0x4000, 0, 0);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(byte_ef6).v0, 17u);
    EXPECT_EQ(call(byte_ef7).v0, 0xC8u);
    EXPECT_EQ(call_u32(flag20_or_b), 1u);
    EXPECT_EQ(call_u32(count_flags), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

// With the player object pointer null, both routines must answer 0, leave the velocity alone and
// make no collision cast.
TEST_F(PlayerQueries, WithoutAPlayerObjectTheDriftAndTheApproachSkipTheirWork) {
    mem.write_u32(gs::address + gs::player_object, 0);
    set_velocity(0.5f, 0.5f);
    EXPECT_EQ(call_u32(drift), 0u);
    EXPECT_EQ(call_u32(0x801F11C0, {testbench::F32{1.0f}, testbench::F32{0.0f}, testbench::F32{1.0f},
                                    testbench::F32{1.0f}, uint32_t{0}}),
              0u);
    EXPECT_EQ(velocity_x(), 0.5f);
    EXPECT_TRUE(world->segments.empty());
}

// Places the player at (4, 10, -6) with a velocity on all three axes, chosen so that the tests can
// tell a product computed in double precision from one computed in float.
class SurfaceDrift : public PlayerQueries {
protected:
    void SetUp() override {
        PlayerQueries::SetUp();
        set_player(4.0f, 10.0f, -6.0f, 0);
        // A velocity on which the drag as a float would round differently.
        for (int k = 1; k < 1000 && vx == 0.0f; ++k) {
            // Tries 0.3, 0.6, 0.9 and so on, and stops at the first speed where the two ways of
            // multiplying by 0.6 round to different floats. If none is found vx stays 0, which the
            // drag test checks before relying on it.
            const float v = 0.3f * static_cast<float>(k);
            if (static_cast<float>(static_cast<double>(v) * 0.6) != v * 0.6f) vx = v;
        }
        mem.write_f32(character.task + 0x40, vx);
        mem.write_f32(character.task + 0x44, -1.5f);
        mem.write_f32(character.task + 0x48, 0.7f);
    }
    float vx = 0.0f;
};

TEST_F(SurfaceDrift, WithoutACurrentTheDragAppliesInDoubleAndTheCastIsFourUnitsLong) {
    // The floor is at height 0 and the cast runs from 12 down to 8, two units either side of the
    // player's 10, so the floor is out of reach and the call counts as no hit.
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f, 36);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(drift, {character.task, uint32_t{0x8008DA88}, character.model, uint32_t{0}}), 0u);
    ASSERT_EQ(world->segments.size(), 1u);
    const Segment& s = world->segments[0];
    EXPECT_EQ(s.cast, Cast::skip_surfaces_1);
    EXPECT_EQ(s.from[0], 4.0f);
    EXPECT_EQ(s.from[1], 12.0f);
    EXPECT_EQ(s.from[2], -6.0f);
    EXPECT_EQ(s.to[0], 4.0f);
    EXPECT_EQ(s.to[1], 8.0f);
    EXPECT_EQ(s.to[2], -6.0f);
    // 0.6 as a double, not as a float.
    ASSERT_NE(vx, 0.0f);
    EXPECT_EQ(velocity_x(), static_cast<float>(static_cast<double>(vx) * 0.6));
    // Guards the choice of vx: the float product must be a different number, or the line above
    // would pass for either precision.
    EXPECT_NE(velocity_x(), vx * 0.6f);
    EXPECT_EQ(velocity_z(), static_cast<float>(static_cast<double>(0.7f) * 0.6));
    EXPECT_EQ(mem.f32(character.task + 0x44), -1.5f);
    // Just the x and z velocity words may change; the vertical speed between them, at +0x44, is
    // not part of the drag.
    EXPECT_EQ(unexpected_changes(before, {{character.task + 0x40, 4}, {character.task + 0x48, 4}}), "");
}

TEST_F(SurfaceDrift, AHitOfAnotherKindDragsLikeNoHit) {
    world->floor(9.0f, -100.0f, 100.0f, -100.0f, 100.0f, 36);
    EXPECT_EQ(call_u32(drift), 0u);
    EXPECT_EQ(velocity_z(), static_cast<float>(static_cast<double>(0.7f) * 0.6));
}

TEST_F(SurfaceDrift, ACurrentSurfaceSetsTheVelocityFromTheSceneModulesQuery) {
    // The quad's record address is what the cast stores as the hit task, so finding this value in
    // a0 below shows that the query was given the surface that was hit.
    world->floor(9.0f, -100.0f, 100.0f, -100.0f, 100.0f, 37).record = 0x80563000;
    // The scene module's written push query, recorded on its patched entry.
    testbench::PatchedEntryFake query(velquora::section_35::scene35_flow_surface_push_address, velquora::section_35::scene35_flow_surface_push);
    query.on_call([](uint8_t* rdram_, zephr_context* c) {
        // The second argument points to a record the query fills in; the drift reads the angle and
        // the strength from it after the call.
        const uint32_t record = static_cast<uint32_t>(c->r5);
        zephr::store_u16(rdram_, record + 0xC, 0x0800);  // a quarter turn: along +x
        zephr::store_f32(rdram_, record + 0x10, 0.5f);
    });
    EXPECT_EQ(call_u32(drift), 1u);
    ASSERT_EQ(query.calls().size(), 1u);
    EXPECT_EQ(query.calls()[0].a0, 0x80563000u);
    // Together the two bounds place that record within 0x100 bytes below the initial stack
    // pointer, which means a local of the drift routine and not game memory.
    EXPECT_LT(query.calls()[0].a1, testbench::GuestTest::initial_sp);
    EXPECT_GE(query.calls()[0].a1, testbench::GuestTest::initial_sp - 0x100);
    // The new velocity replaces the old one. Nothing of vx, of the -1.5 vertical speed or of the
    // 0.7 on z remains, and no drag is applied.
    EXPECT_EQ(velocity_x(), -0.5f);
    EXPECT_EQ(mem.f32(character.task + 0x44), 0.0f);
    // Negative and positive zero compare equal, so this accepts a zero of either sign.
    EXPECT_EQ(velocity_z(), -0.0f);
}

}  // namespace
