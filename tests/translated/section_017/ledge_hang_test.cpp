// Hanging on a ledge: the pull into the hang spot, the sideways steps (with
// their direction bit and the field camera's side byte), the reversal, the
// end of the ledge, letting go, and the pull-up into the climb's states.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <ostream>
#include <vector>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_017.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;

// Runs the ledge-hang mode for real and checks how a model result and a direction code move the
// character between its states. The hang 0x168000D waits for the model's end, then leads to a
// sideways step, the pull-up or the fall; a step goes through 0x168000E, 0x168000F and 0x1680010,
// and the end of a step accepts a new direction. Control bit 0x4 permits steps and 0x2 the
// pull-up. SetUp puts the player 2 in front of the stored wall point, and each test sets motion
// and flags before calling run.
constexpr uint32_t hang = 0x801EACA4;
// A wall angle of 0 makes the character face +z, toward the wall point at z 22.
constexpr uint32_t wall_angle_value = 0x0000;

class LedgeHang : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        neighbours.reset();
        neighbours = std::make_unique<NeighbourStandIns>(false);  // the hang mode runs for real
        world->quads.clear();
        mem.write_f32(g::ledge_wall_x, 10.0f);
        mem.write_f32(g::ledge_wall_y, 33.0f);
        mem.write_f32(g::ledge_wall_z, 22.0f);
        mem.write_u16(g::ledge_wall_angle, wall_angle_value);
        mem.write_u16(gs::address + gs::normal_part_mask, 0x0101);
        // The yaw 0x0123 differs from the wall angle, so a test can see the character being turned
        // to the wall.
        set_player(10.0f, 0.0f, 20.0f, 0x0123);
        // 9 is neither of the step sides 1 and 2 nor the reset value 0, so it marks a side byte
        // that was not written.
        mem.write_u8(g::field_camera_side, 9);
    }
    // The result is nonzero once the model's motion has ended. Direction 1 or 2 is a sideways
    // step, 3 is up, 4 lets go and 0 is no input.
    void run(uint32_t result, uint32_t direction) { call_state(hang, result, direction); }
    void set_flags(uint16_t f) { mem.write_u16(gs::address + gs::control_flags, f); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    uint8_t side() const { return mem.u8(g::field_camera_side); }
    std::vector<uint32_t> requests() const {
        std::vector<uint32_t> v;
        for (const auto& c : neighbours->request_byte.calls()) v.push_back(c.a0);
        return v;
    }
    // At height 19 the top lies inside the step's downward cast from 22 to 16 at z 25. Without it
    // a running step finds no ledge and drops.
    void ledge_in_front() { world->floor(19.0f, 0.0f, 20.0f, 22.0f, 30.0f); }
    void wall_above() { world->wall_z(25.0f, 0.0f, 20.0f, 0.0f, 40.0f); }
};

TEST_F(LedgeHang, WhileTheModelResultIsZeroTheCharacterIsPulledIntoItsHangSpot) {
    testbench::PatchedEntryFake approach(0x801F11C0, velquora::section_17::approach_spot_and_heading);
    set_motion(0x168000D, 3, 0x10, 1.5f);
    set_flags(0x000E);
    mem.write_u32(character.task + 0x2C, 0);
    const testbench::MemorySnapshot before(rdram());
    // Direction 4 would let go if it were read, so staying in 0x168000D shows that it is ignored
    // while the result is 0.
    run(0, 4);
    EXPECT_EQ(unexpected_changes(before, {{gs::address + gs::control_flags, 2}, {character.task + 0x2C, 4}}), "");
    EXPECT_EQ(flags(), 0x0006) << "bit 0x8 cleared";
    EXPECT_EQ(work_flags(), 0x80u);
    ASSERT_EQ(approach.calls().size(), 1u);
    const auto& c = approach.calls()[0];
    EXPECT_EQ(c.f12, 10.0f);
    EXPECT_EQ(c.f14, 33.0f) << "the wall's y, which the approach does not use";
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(22.0f));
    // The distance to keep from the wall: 2.0 off z 22 is z 20, where SetUp has already placed the
    // player.
    EXPECT_EQ(c.a3, std::bit_cast<uint32_t>(2.0f));
    EXPECT_EQ(c.stack[0], wall_angle_value);
    EXPECT_EQ(animation->vec5c_all.calls().size(), 0u) << "no direction read, no animation update";
    EXPECT_EQ(motion_id(), 0x168000Du);
}

struct HangRow {
    const char* name;
    uint32_t direction;
    uint16_t flags;
    // Matters for direction 3, where a wall in front keeps the character hanging.
    bool wall;             // a wall in front at the pull-up height
    uint32_t state;        // afterwards
    uint16_t anim_flags;
    uint8_t side;          // 9 = untouched
    std::vector<uint32_t> requests;
};
std::ostream& operator<<(std::ostream& os, const HangRow& r) { return os << r.name; }
class HangDirections : public LedgeHang, public ::testing::WithParamInterface<HangRow> {};

TEST_P(HangDirections, TheDirectionCodeDecidesFromTheHang) {
    const HangRow& r = GetParam();
    if (r.wall) wall_above();
    // The animation flags start at 0x4, a value no transition in the table produces, so a row that
    // still shows 0x4 kept its motion.
    set_motion(0x168000D, 3, 0x4, 1.5f);
    set_flags(r.flags);
    run(1, r.direction);
    EXPECT_EQ(motion_id(), r.state);
    EXPECT_EQ(motion_flags(), r.anim_flags);
    EXPECT_EQ(side(), r.side);
    EXPECT_EQ(requests(), r.requests);
    EXPECT_EQ(player_yaw(), static_cast<int16_t>(wall_angle_value)) << "facing the wall";
    EXPECT_EQ(mem.f32(character.model + 0x24), r.state == 0x1680011 ? 0.5f : 1.5f) << "the rate kept but for the pull-up";
    EXPECT_FALSE(animation->vec5c_all.calls().empty());
    // The last animation update carries the final state even in rows where the state does not
    // change.
    EXPECT_EQ(animation->vec5c_all.calls().back().a1, r.state);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, HangDirections,
    ::testing::Values(HangRow{"step_1", 1, 0x4, false, 0x168000E, 0x10, 1, {}},
                      HangRow{"step_2", 2, 0x4, false, 0x168000E, 0x0, 2, {}},
                      HangRow{"step_without_sideways", 1, 0x2, false, 0x168000D, 0x4, 9, {}},
                      HangRow{"pull_up", 3, 0x2, false, 0x1680011, 0x0, 0, {}},
                      HangRow{"pull_up_blocked", 3, 0x2, true, 0x168000D, 0x4, 9, {}},
                      HangRow{"pull_up_not_allowed", 3, 0x4, false, 0x168000D, 0x4, 9, {}},
                      HangRow{"let_go_with_sideways", 4, 0x4, false, 0x1680050, 0x0, 0, {11}},
                      HangRow{"let_go", 4, 0x2, false, 0x1680050, 0x0, 0, {}},
                      HangRow{"none", 0, 0x6, false, 0x168000D, 0x4, 0, {}}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LedgeHang, LettingGoPutsTheCharacterBackOffTheWallIntoTheFall) {
    set_motion(0x168000D, 3, 0x4, 1.5f);
    set_flags(0x0F0E);
    mem.write_u32(character.task + 0x2C, 0);
    set_player(10.0f, 7.0f, 20.0f, 0x0800);  // the hang faces the wall (angle 0) first
    // Facing +x makes the push away from the wall show in x alone: 3.5 back from 10 is 6.5, with z
    // still 20.
    mem.write_u16(g::ledge_wall_angle, 0x0800);  // facing +x
    run(1, 4);
    EXPECT_EQ(motion_id(), 0x1680050u);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    // Step by step: 0x0F0E without 0x8 is 0x0F06, the mask 0xFEF9 leaves 0x0E00, and 0x200 is
    // already part of that.
    EXPECT_EQ(flags(), ((0x0F0E & ~0x8) & 0xFEF9) | 0x200) << "bit 0x8 cleared by the hang first";
    EXPECT_EQ(work_flags() & 0x40, 0x40u);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x010Du) << "the normal mask | 0xC";
    const uint32_t record = character.player_record(mem);
    EXPECT_EQ(mem.f32(record + 4), 10.0f - 3.5f);
    EXPECT_EQ(mem.f32(record + 0xC), 20.0f);
}

TEST_F(LedgeHang, AStepBeginsWithPartMaskThirteenAndGoesOnAtTheModelsEnd) {
    set_motion(0x168000E, 5, 0x10, 1.25f);
    run(0, 1);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0xDu);
    EXPECT_EQ(motion_id(), 0x168000Eu);
    // Direction 0 does not cancel a step that has begun: the start motion still goes on to
    // 0x168000F, which is where a release is noticed.
    run(1, 0);
    EXPECT_EQ(motion_id(), 0x168000Fu);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0x10) << "kept";
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.25f);
}

struct StepRow {
    const char* name;
    // 0x10 marks a step toward direction 1 and 0 a step toward 2; comparing this with the
    // direction code tells going on from reversing.
    uint16_t anim_flags;
    uint32_t direction;
    uint16_t flags;
    uint32_t state;
    uint16_t anim_after;
    uint8_t side;
};
std::ostream& operator<<(std::ostream& os, const StepRow& r) { return os << r.name; }
class SidewaysStep : public LedgeHang, public ::testing::WithParamInterface<StepRow> {};

TEST_P(SidewaysStep, SameDirectionGoesOnAnotherEndsTheStep) {
    const StepRow& r = GetParam();
    // Needed in all rows, since the check for the ledge's end comes before the direction is looked
    // at.
    ledge_in_front();
    set_motion(0x168000F, 7, r.anim_flags, 1.0f);
    set_flags(r.flags);
    run(1, r.direction);
    EXPECT_EQ(motion_id(), r.state);
    EXPECT_EQ(motion_flags(), r.anim_after);
    EXPECT_EQ(side(), r.side);
    // A sideways direction without bit 0x4 neither restarts nor ends the step, so frame 7 stays.
    // Releasing the stick ends the step even without that bit.
    const bool unchanged = (r.flags & 0x4) == 0 && (r.direction == 1 || r.direction == 2);
    EXPECT_EQ(mem.u16(character.model + 0x20), unchanged ? 7 : 0) << "restarted or ended at frame 0";
}

// A reversal keeps the animation flags of the old direction, while a release or an up input clears
// them: 0x10 stays 0x10 for reversal_1_to_2 but becomes 0x00 for released.
INSTANTIATE_TEST_SUITE_P(
    Rows, SidewaysStep,
    ::testing::Values(StepRow{"on_toward_1", 0x10, 1, 0x4, 0x168000F, 0x10, 9},
                      StepRow{"on_toward_2", 0x00, 2, 0x4, 0x168000F, 0x00, 9},
                      StepRow{"reversal_1_to_2", 0x10, 2, 0x4, 0x1680010, 0x10, 0},
                      StepRow{"reversal_2_to_1", 0x00, 1, 0x4, 0x1680010, 0x00, 0},
                      StepRow{"released", 0x10, 0, 0x4, 0x1680010, 0x00, 0},
                      StepRow{"up_ends_it", 0x10, 3, 0x4, 0x1680010, 0x00, 0},
                      StepRow{"released_without_sideways", 0x10, 0, 0x0, 0x1680010, 0x00, 0},
                      StepRow{"direction_without_sideways", 0x10, 1, 0x0, 0x168000F, 0x10, 9}),
    [](const auto& row) { return std::string(row.param.name); });

TEST_F(LedgeHang, RunningOffTheEndOfTheLedgeDropsEvenWithAZeroResult) {
    for (uint16_t f : {0x4, 0x0}) {
        neighbours->request_byte.clear_calls();
        set_motion(0x168000F, 7, 0x10, 1.0f);
        set_flags(f);
        // Placed again on each pass because the drop moves the character back 3.5, from z 20 to
        // 16.5.
        set_player(10.0f, 0.0f, 20.0f, 0);
        run(0, 1);
        EXPECT_EQ(motion_id(), 0x1680050u);
        // Request 11 goes out when sideways steps were allowed; with that bit clear the drop
        // happens without it.
        EXPECT_EQ(requests(), f == 4 ? std::vector<uint32_t>{11} : std::vector<uint32_t>{});
        EXPECT_EQ(mem.f32(character.player_record(mem) + 0xC), 16.5f);
    }
    ASSERT_FALSE(world->segments.empty());
    // The first logged cast belongs to the first pass, with the player at height 0 and z 20.
    const auto& seg = world->segments.front();
    EXPECT_EQ(seg.from[1], 22.0f);
    EXPECT_EQ(seg.to[1], 16.0f);
    EXPECT_EQ(seg.from[2], 25.0f) << "5 in front";
}

TEST_F(LedgeHang, AStepsZeroResultChangesNothingOnALedge) {
    ledge_in_front();
    set_motion(0x168000F, 7, 0x10, 1.0f);
    set_flags(0x4);
    const testbench::MemorySnapshot before(rdram());
    // Direction 2 is the reverse of the running step, yet a zero result leaves even a reversal
    // waiting.
    run(0, 2);
    EXPECT_EQ(unexpected_changes(before, {{gs::address + gs::cast_surface_type, 0x36}}), "") << "only the cast's result";
}

TEST_F(LedgeHang, TheEndOfAStepStartsTheNextOrLetsGoOrPullsUp) {
    // Set once for the whole test. Letting go clears bits 0x2 and 0x4, so the cases that need them
    // run before it, and the last case needs neither.
    set_flags(0x6);
    set_motion(0x1680010, 4, 0, 1.0f);
    run(0, 1);
    EXPECT_EQ(motion_id(), 0x1680010u) << "a zero result waits";
    run(1, 1);
    EXPECT_EQ(motion_id(), 0x168000Eu);
    EXPECT_EQ(motion_flags(), 0x10);
    EXPECT_EQ(side(), 1);
    set_motion(0x1680010, 4, 0, 1.0f);
    run(1, 3);
    EXPECT_EQ(motion_id(), 0x1680011u);
    set_motion(0x1680010, 4, 0, 1.0f);
    run(1, 4);
    EXPECT_EQ(motion_id(), 0x1680050u);
    // The requests were not cleared in this test, so this also shows that the new step and the
    // pull-up sent none.
    EXPECT_EQ(requests(), (std::vector<uint32_t>{11}));
    set_motion(0x1680010, 4, 0, 1.0f);
    mem.write_u8(g::field_camera_side, 9);
    run(1, 0);
    EXPECT_EQ(motion_id(), 0x1680010u);
    EXPECT_EQ(side(), 0);
}

TEST_F(LedgeHang, ThePullUpEndsInTheClimbsStates) {
    // Bit 0x100 chooses the follow-up state: 0x0002 leads to 0x1680026 without a request, 0x0102
    // to 0x1680031 with request 6. 0x102 is also the pair of bits that catching a kind 0x23 ledge
    // sets.
    for (uint16_t f : {0x0002, 0x0102}) {
        neighbours->request_byte.clear_calls();
        set_motion(0x1680011, 9, 0x10, 0.5f);
        set_flags(f);
        run(0, 0);
        EXPECT_EQ(motion_id(), 0x1680011u);
        run(1, 0);
        EXPECT_EQ(motion_id(), f == 2 ? 0x1680026u : 0x1680031u);
        EXPECT_EQ(requests(), f == 2 ? std::vector<uint32_t>{} : std::vector<uint32_t>{6});
        EXPECT_EQ(mem.u16(character.model + 0x20), 0);
        EXPECT_EQ(motion_flags(), 0);
        EXPECT_EQ(mem.f32(character.model + 0x24), 1.0f);
        EXPECT_EQ(mem.u32(character.task + 0x54), 0xCu);
    }
}

TEST_F(LedgeHang, OtherStatesAreLeftAlone) {
    set_motion(0x1680012, 3, 0x10, 1.0f);
    const testbench::MemorySnapshot before(rdram());
    // A finished model and the let-go code would act in the states of the hang, so an empty change
    // list shows that the state is checked first.
    run(1, 4);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

}  // namespace
