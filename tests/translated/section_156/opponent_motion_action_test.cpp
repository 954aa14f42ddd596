// The opponent-motion actions 19 and 35-37 played in the walk: the acting
// chain on the opponent's model, the effect task under the opponent, the hold
// and release paths of action 19 and the released opponent's way to its
// removal in fight phase 14.
//
// Why the rig's effects of some kinds count 2 when they end: the effect
// task's count E.p (+0x4C) rises by one for each coloured effect that ends
// (the real effect tasks of section 14 do exactly that), and otherwise only by
// the chain's own steps. Counted that way it stops one short of every wait
// these chains end with:
// - actions 35-37: 1 at the emission, +2 for the two effects not emitted,
//   +1 when the kind-8 effect ends: 4, and stop_action_effects_after_5 waits
//   for more than 4 (with the actor flag: 1, +1 when kind 8 ends, +1 and +1
//   when kinds 9 and 10 end: 4 again);
// - action 19 held: 1, +1 when kind 11 ends, +1 at the hold's counted frame,
//   +1 when kind 12 ends: 4, again against the wait for more than 4;
// - action 19 released: 1, +1 when kind 11 ends, +1 at the release: 3, and
//   release_opponent_motion_action waits for more than 3.
// Nothing of the game that is known adds the missing count (the effect
// kinds' own handlers come from the game's kind table, which is game data),
// so the chains cannot be followed to their ends on the real effect tasks; the
// rig's effect of the last kind to end (8, 12, 11) counts 2 instead of 1 and
// each test says so. The first test below shows the wait on section 14's own
// effect tasks, each counting 1.
#include <algorithm>
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "velquora/section_014.h"

namespace {

using namespace section156_rig;

constexpr uint32_t arm_opponent = 0x8035991C, run_opponent = 0x80359B54, release = 0x80359CD0;
constexpr uint32_t hold = 0x80359DAC, stop_after_5 = 0x80359F08, finish_opponent = 0x80359F54;
constexpr uint32_t await_phase_14 = 0x8035A038, opponent_wait = 0x80220FC0;
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class OpponentMotion : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        place(kind_b, 6.0f, 1.0f, 30.0f, 4096);
        set_motion(model_b, 0x01230789, 0);
        mem.write_u16(model_b + 0x22, 0x0001);
        mem.write_u32(model_b + 0x7C, 0x80390200);
        mem.write_u32(record_a + 0x324, fight_handler);
        mem.write_u32(record_b + 0x324, fight_handler);
        mem.write_u32(task_b + 0x1C, opponent_wait);
        mem.write_u8(gs + 0x1035, 1);
        mem.write_u8(gs + 0x1031, 5);
    }
    uint32_t start(uint8_t action) {
        mem.write_u8(record_a + 0x2D9, action);
        testbench::call_guest(rdram(), &ctx, 0x80359560, {task_a, object_array});
        return mem.u32(current_action_effect_task);
    }
    // Frames until task_a holds `handler` (at most `limit`); the handlers it held on the way.
    std::vector<uint32_t> run_until(uint32_t handler, int limit = 200) {
        std::vector<uint32_t> seen;
        for (int i = 0; i < limit && handler_of(task_a) != handler; ++i) {
            if (seen.empty() || seen.back() != handler_of(task_a)) seen.push_back(handler_of(task_a));
            frame();
        }
        return seen;
    }
};

struct ColourCase {
    uint8_t action, r, g, b;
};
class OpponentColours : public OpponentMotion, public testing::WithParamInterface<ColourCase> {};

// On section 14's own spawner and effect tasks, each effect counting itself
// once in E.p when it ends, actions 35-37 stay in stop_action_effects_after_5
// with E.p at 4 once every effect has ended, the opponent still in the
// presentation. Which set-up handler a kind names is the game's kind table,
// cartridge data: the one written here names effect_self_destroy for kind 8,
// so the effect task ends on its first frame, counted by the game's own end.
TEST_F(OpponentMotion, CountedOneAnEffectActions35To37WaitAtFourForTheFifth) {
    namespace s14 = velquora::section_14;
    effects.reset();
    const uint32_t kinds = s14::link_address + 0x22060;  // effect_kind_table: {first handler, group, id}, id 255 ends it
    mem.write_u32(kinds, s14::effect_self_destroy_address);
    mem.write_u8(kinds + 4, 0);
    mem.write_u8(kinds + 5, 8);
    mem.write_u8(kinds + 8 + 5, 255);
    const uint32_t effect = start(35);
    std::vector<uint32_t> made;  // the effect tasks E has had
    std::vector<uint32_t> seen;
    for (int i = 0; i < 150 && handler_of(task_a) != fight_handler; ++i) {
        if (seen.empty() || seen.back() != handler_of(task_a)) seen.push_back(handler_of(task_a));
        frame();
        for (uint32_t t : children_of(effect))
            if (std::find(made.begin(), made.end(), t) == made.end()) made.push_back(t);
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{arm_opponent, stop_after_5}));
    EXPECT_EQ(handler_of(task_a), stop_after_5);
    EXPECT_EQ(made.size(), 1u) << "one kind-8 effect task under E";
    EXPECT_TRUE(children_of(effect).empty()) << "every effect has ended";
    EXPECT_EQ(mem.u16(effect + 0x4C), 4);
    EXPECT_EQ(mem.u16(effect + 0x4E), 3);
    EXPECT_EQ(mem.u8(gs + 0x1035), 1) << "the presentation is not ended";
}

TEST_P(OpponentColours, OnlyPresentTheOpponentAndWaitForTheEffects) {
    const ColourCase c = GetParam();
    effects->raise_at_end[8] = 2;  // the fifth count (see the top of this file)
    const uint32_t effect = start(c.action);
    ASSERT_EQ(mem.u32(effect + 0x0C), task_b);
    const std::vector<uint32_t> seen = run_until(fight_handler);
    EXPECT_EQ(seen, (std::vector<uint32_t>{arm_opponent, stop_after_5, finish_opponent}));
    EXPECT_EQ(mem.u32(model_b + 0x1C), 0x01230789u) << "the opponent's motion is not touched";
    EXPECT_EQ(mem.u32(model_b + 0x7C), 0x80390200u);
    EXPECT_EQ(mem.u32(motion_resume_entry), 0u);
    EXPECT_TRUE(motion->arrays_at_calls.empty());
    ASSERT_FALSE(neighbours->arrays_at_presentation.empty());
    for (uint32_t first : neighbours->arrays_at_presentation) EXPECT_EQ(first, fight_test::object_b);
    EXPECT_EQ(neighbours->end_presentation.calls().at(0).a0, task_b);
    EXPECT_EQ(mem.u8(gs + 0x1035), 0);
    // One kind-8 effect at the opponent, in the action's colour; the two it
    // stands for counted in both counters.
    ASSERT_EQ(effects->uniform.calls().size(), 1u);
    const testbench::RecordedCall& s = effects->uniform.calls()[0];
    EXPECT_EQ(s.a1, 8u);
    EXPECT_EQ(s.a2, bits(6.0f));
    EXPECT_EQ(s.stack[0], bits(30.0f));
    EXPECT_EQ((std::vector<uint32_t>{s.stack[1], s.stack[2], s.stack[3], s.stack[4]}), (std::vector<uint32_t>{c.r, c.g, c.b, 255}));
    EXPECT_EQ(s.stack[8], 0u);
    EXPECT_EQ(s.stack[9], 1u);
    EXPECT_EQ(s.stack[10], 10u);
    EXPECT_EQ(mem.u16(effect + 0x4E), 3);
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{267}));
    frame();
    EXPECT_TRUE(children_of(task_b).empty()) << "destroyed at P >= S + 0x8002";
}
INSTANTIATE_TEST_SUITE_P(Actions, OpponentColours, testing::Values(ColourCase{35, 255, 64, 0}, ColourCase{36, 0, 128, 255},
                                                                   ColourCase{37, 255, 255, 0}));

TEST_F(OpponentMotion, WithTheActorFlagActions35To37AddTheKinds9And10) {
    mem.write_u8(record_a + 0x2DA, 1);
    const uint32_t effect = start(36);
    frames(3);
    EXPECT_EQ(handler_of(effect), 0x803593F0u);
    EXPECT_EQ(effects->uniform.calls().at(0).stack[10], 20u) << "duration 20 with the flag";
    frames(20);
    ASSERT_EQ(effects->uniform.calls().size(), 3u);
    EXPECT_EQ(effects->uniform.calls()[1].a1, 9u);
    EXPECT_EQ(effects->uniform.calls()[2].a1, 10u);
    EXPECT_EQ(effects->uniform.calls()[1].stack[11], bits(scale_at(0x80389EE4)));
    EXPECT_EQ(effects->uniform.calls()[2].stack[11], bits(scale_at(0x80389EE8)));
    EXPECT_EQ(effects->uniform.calls()[2].stack[3], 255u);
    EXPECT_EQ(handler_of(effect), 0x80359520u);
}

TEST_F(OpponentMotion, Action19HoldsTheOpponentUntilItsSequenceHasRunOut) {
    motion->last_frame[opponent_motion(8)] = 45;
    effects->raise_at_end[12] = 2;  // the fifth count (see the top of this file)
    const uint32_t effect = start(19);
    const std::vector<uint32_t> seen = run_until(fight_handler, 300);
    EXPECT_EQ(seen, (std::vector<uint32_t>{arm_opponent, run_opponent, hold, stop_after_5, finish_opponent}));
    // Stance 0: the last first entry and its follow-up.
    EXPECT_EQ(mem.u32(motion_resume_entry), 0x01230789u);
    EXPECT_EQ(mem.u16(motion_resume_entry + 4), 0x0001);
    EXPECT_EQ(mem.u32(model_b + 0x7C), 0x80390200u) << "the saved sequence put back on the hold path";
    EXPECT_EQ(mem.u16(model_b + 0x22), 0x0000);
    ASSERT_FALSE(neighbours->actor_action.calls().empty());
    EXPECT_EQ(neighbours->actor_action.calls()[0].a0, task_b);
    for (uint32_t first : motion->arrays_at_calls) EXPECT_EQ(first, fight_test::object_b);
    // Kind 11 sized by the opponent (count 1, duration 50), then kind 12 once the hold counted frame 39.
    ASSERT_EQ(effects->direct.calls().size(), 1u);
    EXPECT_EQ(effects->direct.calls()[0].a1, 11u);
    EXPECT_EQ(effects->direct.calls()[0].stack[17], 1u);
    EXPECT_EQ(effects->direct.calls()[0].stack[18], 50u);
    EXPECT_EQ(effects->direct.calls()[0].stack[22], bits(0.0f));
    ASSERT_EQ(effects->uniform.calls().size(), 1u);
    EXPECT_EQ(effects->uniform.calls()[0].a1, 12u);
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{269}));
    frames(2);
    EXPECT_TRUE(children_of(task_b).empty()) << "destroyed at P >= S + 0x8003";
    EXPECT_EQ(mem.u32(current_action_effect_task), effect);
}

TEST_F(OpponentMotion, Action19ReleasesTheOpponentTowardItsRemovalInPhase14) {
    mem.write_u8(record_a + 0x2DA, 1);
    effects->raise_at_end[11] = 2;  // the fourth count (see the top of this file)
    mem.write_u32(0x80390300, 0x77);
    mem.write_u32(0x80390304, 1);
    const uint32_t held = testbench::call_guest(rdram(), &ctx, 0x80005670, {task_b, uint32_t{0x80390300}}).v0_u32();
    mem.write_u32(task_b + 0x64, held);
    mem.write_u8(model_b + 0x9C, 2);
    const uint32_t effect = start(19);
    const std::vector<uint32_t> seen = run_until(fight_handler, 300);
    EXPECT_EQ(seen, (std::vector<uint32_t>{arm_opponent, run_opponent, release, finish_opponent}));
    EXPECT_EQ(mem.u8(model_b + 0x9C), 3);
    EXPECT_EQ(mem.u32(task_b + 0x64), 0u);
    const std::vector<uint32_t> left = children_of(task_b);
    EXPECT_EQ(std::count(left.begin(), left.end(), held), 0);
    EXPECT_EQ(mem.u32(record_b + 0x324), await_phase_14);
    EXPECT_TRUE(effects->uniform.calls().empty()) << "no kind 12 on the release path";
    EXPECT_EQ(handler_of(effect), 0x80359044u);
    frames(3);
    EXPECT_EQ(handler_of(task_b), await_phase_14) << "the fight layer's wait hands the opponent on";
    mem.write_u8(gs + 0x1031, 14);
    frame();
    EXPECT_EQ(handler_of(task_b), retire_task_handler);
}

struct EntryCase {
    uint16_t type;
    uint8_t mode, posture, stance;
    uint32_t first;
};
class OpponentEntries : public OpponentMotion, public testing::WithParamInterface<EntryCase> {};
TEST_P(OpponentEntries, TheFirstEntryFollowsTheOpponentsTypeAndStance) {
    const EntryCase c = GetParam();
    mem.write_u16(task_b + 0x36, c.type);
    mem.write_u8(record_b + 0x390, c.mode);
    mem.write_u32(record_b + 0x30, static_cast<uint32_t>(c.stance) << 19 | static_cast<uint32_t>(c.posture) << 3);
    const uint32_t effect = start(19);
    mem.write_u16(effect + 0x4C, 1);
    call_handler(arm_opponent, task_a);
    EXPECT_EQ(mem.u32(model_b + 0x7C), opponent_entry(c.first));
    EXPECT_EQ(mem.u16(model_b + 0x82), 10);
    EXPECT_EQ(mem.u16(model_b + 0x80), 3);
    EXPECT_EQ(mem.u32(object_array), fight_test::object_a) << "the array is the actor's again";
}
INSTANTIATE_TEST_SUITE_P(States, OpponentEntries, testing::Values(
    EntryCase{285, 0, 0, 2, 1}, EntryCase{285, 2, 0, 2, 5}, EntryCase{285, 0, 1, 3, 3},
    EntryCase{80, 0, 0, 1, 7}, EntryCase{80, 0, 0, 2, 5}, EntryCase{80, 0, 0, 3, 3}, EntryCase{80, 0, 0, 0, 9}));

TEST_F(OpponentMotion, TheHoldByteRisesTo3OnlyFrom1Or2) {
    for (uint8_t before : {0, 1, 2, 3, 4}) {
        mem.write_u8(model_b + 0x9C, before);
        const uint32_t effect = start(19);
        mem.write_u16(effect + 0x4C, 1);
        call_handler(arm_opponent, task_a);
        EXPECT_EQ(mem.u8(model_b + 0x9C), before == 1 || before == 2 ? 3 : before) << int{before};
    }
}

}  // namespace
