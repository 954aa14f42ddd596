// The skid out of a run, the stop after it, the latched turn request and the
// turn-around that ends facing the other way.
#include <gtest/gtest.h>

#include "section17_rig.h"
#include "velquora/game_globals.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
// Drives two state handlers directly through the rig: each call passes the model result (1 when
// the running motion has ended) and, for the skid, a turn request. The handlers keep no state of
// their own between calls; the motion id and the latch byte in game memory tell the next call
// where it stands. The order of calls within a test therefore matters, as each one starts from
// what the last one left.
constexpr uint32_t skid = 0x801ECF58;
constexpr uint32_t turn = 0x801ED0EC;

class SkidAndTurn : public Section17Test {
protected:
    uint8_t latch() const { return mem.u8(g::skid_turn_request); }
};

TEST_F(SkidAndTurn, AnyOtherStateStartsTheSkidAtOnceWithoutTheModelResult) {
    set_motion(0x1680040, 9, 0x0100, 1.75f);
    set_velocity(2.0f, 1.0f);
    // Latch and request are both 1 here, yet the latch ends at 0: the starting call drops an old
    // request and does not take the new one.
    mem.write_u8(g::skid_turn_request, 1);
    call_state(skid, 0, 1);
    EXPECT_EQ(motion_id(), 0x1680007u);
    EXPECT_EQ(mem.u16(character.model + 0x20), 0);
    EXPECT_EQ(motion_flags(), 0);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.75f);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(velocity_z(), 0.0f);
    EXPECT_EQ(work_flags() & 0x80, 0x80u);
    EXPECT_EQ(latch(), 0);
    ASSERT_EQ(animation->vec5c_all.calls().size(), 1u);
    EXPECT_EQ(animation->vec5c_all.calls()[0].a1, 0x1680007u);
}

TEST_F(SkidAndTurn, AWithdrawnTurnRequestStillTurnsWhenTheSkidEnds) {
    set_motion(0x1680007);
    call_state(skid, 0, 0x0101);  // only the low byte counts
    EXPECT_EQ(latch(), 1);
    EXPECT_EQ(motion_id(), 0x1680007u);
    call_state(skid, 0, 0x0100);
    EXPECT_EQ(latch(), 1);
    // The argument is 0 again, so the choice of 0x1680022 over the stop 0x1680021 can come only
    // from the latch, which is then used up.
    call_state(skid, 1, 0);
    EXPECT_EQ(motion_id(), 0x1680022u);
    EXPECT_EQ(latch(), 0);
}

TEST_F(SkidAndTurn, WithoutARequestTheSkidEndsInTheStopAndTheStopBlendsIntoIdle) {
    set_motion(0x1680007, 0, 0, 0.5f);
    call_state(skid, 1, 0);
    EXPECT_EQ(motion_id(), 0x1680021u);
    EXPECT_EQ(mem.f32(character.model + 0x24), 0.5f);

    mem.write_u8(g::skid_turn_request, 1);
    set_velocity(0.5f, 0.5f);
    const testbench::MemorySnapshot before(rdram());
    call_state(skid, 0, 0);
    EXPECT_EQ(latch(), 0) << "the stop without a result clears the latch";
    EXPECT_EQ(unexpected_changes(before, {{g::skid_turn_request, 1}}), "");

    call_state(skid, 1, 0);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, data.idle_animation.motion_id);
    EXPECT_EQ(animation->blend.calls()[0].a3, data.idle_animation.frame_word());
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 10u);
    EXPECT_EQ(work_flags() & 0x80, 0x80u);
    EXPECT_EQ(velocity_x(), 0.0f);
}

TEST_F(SkidAndTurn, TheTurnAroundStartsHaltedAndEndsFacingTheOtherWay) {
    set_motion(0x168003F, 3, 0x0002, 1.5f);
    set_player(1.0f, 2.0f, 3.0f, 0x1800);
    set_velocity(1.0f, 1.0f);
    // A result of 1 belongs to the walk still set, so it starts the turn instead of ending it, and
    // the yaw stays.
    call_state(turn, 1);
    EXPECT_EQ(motion_id(), 0x1680022u);
    EXPECT_EQ(velocity_x(), 0.0f);
    EXPECT_EQ(work_flags() & 0x80, 0x80u);
    EXPECT_EQ(player_yaw(), 0x1800);

    const testbench::MemorySnapshot before(rdram());
    call_state(turn, 0);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_EQ(animation->step.calls().size(), 0u);

    call_state(turn, 1);
    EXPECT_EQ(motion_id(), 0x168003Eu);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.5f);
    // Half a circle is 0x1000 and the yaw wraps at 0x2000: 0x1800 + 0x1000 = 0x2800, which leaves
    // 0x0800.
    EXPECT_EQ(player_yaw(), 0x0800);
    ASSERT_EQ(animation->step.calls().size(), 1u);
    EXPECT_EQ(animation->step.calls()[0].a1, character.model);
}

}  // namespace
