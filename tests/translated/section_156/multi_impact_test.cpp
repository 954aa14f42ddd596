// The multi-impact actions played in the walk (landings, markers, end), and
// the knock-back start of a landed strike with the struck side's hit level.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"

namespace {

using namespace section156_rig;

// Guest addresses of the chain's handlers in the order they take over: start installs begin, begin
// hands to step, step to end, and end to clear_status_and_step. They serve both as call targets
// and as the values expected from handler_of.
constexpr uint32_t start = 0x8035C048, begin = 0x8035C11C, step = 0x8035C230, end = 0x8035C4C0;
constexpr uint32_t knockback = 0x8035C638, hit_level = 0x8035C7E8;
// Recorded calls keep their arguments as raw 32-bit words, so a float argument is compared by its
// bit pattern.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class MultiImpact : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        mem.write_f32(model_a + 0x24, 1.0f);
        mem.write_u8(task_b + 0x4C, 3);
    }
    // The action from its start to the fight layer's handler; the frames it took.
    int play(uint8_t action, int limit = 400) {
        // The action byte has to be in the record before start runs, since the handlers choose the
        // landings from it.
        mem.write_u8(record_a + 0x2D9, action);
        call_handler(start, task_a);
        int n = 0;
        // Running into the limit also ends the loop, so a caller must check the handler itself to
        // tell a finished chain from a stuck one.
        for (; n < limit && handler_of(task_a) != clear_status_and_step; ++n) frame();
        return n;
    }
};

struct LandingCase {
    uint8_t action, landings;
};
class Landings : public MultiImpact, public testing::WithParamInterface<LandingCase> {};
// The three-landing rule covers only the odd actions 21 to 29. Action 19 is odd as well but lands
// once, like 0 and 30 on the other side of the range.
TEST_P(Landings, OddActionsLandThreeTimesOthersOnce) {
    const int frames_taken = play(GetParam().action);
    ASSERT_EQ(handler_of(task_a), clear_status_and_step) << frames_taken;
    // The record's landing count and the rumble calls must agree, which shows that a landing
    // triggers the rumble exactly once.
    EXPECT_EQ(mem.u8(record_a + 0x32D), GetParam().landings);
    EXPECT_EQ(neighbours->rumble->calls().size(), GetParam().landings);
}
INSTANTIATE_TEST_SUITE_P(Actions, Landings, testing::Values(
    LandingCase{20, 1}, LandingCase{21, 3}, LandingCase{22, 1}, LandingCase{23, 3}, LandingCase{24, 1}, LandingCase{25, 3},
    LandingCase{26, 1}, LandingCase{27, 3}, LandingCase{28, 1}, LandingCase{29, 3}, LandingCase{19, 1}, LandingCase{30, 1},
    LandingCase{0, 1}));

TEST_F(MultiImpact, Action21LandsThreeTimesWithAlternatingSoundsAndMarkers) {
    mem.write_u32(record_a + 0x30, 0x00000000);
    mem.write_u8(record_a + 0x2D8, 12);
    // This byte and the hit effect word are seeded with non-zero values so that the clearing done
    // by start can be seen.
    mem.write_u8(gs + 0x1035, 1);
    mem.write_u32(current_hit_effect_task, 0x80309990);
    mem.write_u8(record_a + 0x2D9, 21);
    call_handler(start, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x31), 0x80);
    EXPECT_EQ(mem.u8(record_a + 0x30), 0x81);
    EXPECT_EQ(mem.u8(gs + 0x1035), 0);
    EXPECT_EQ(mem.u32(current_hit_effect_task), 0u);
    EXPECT_EQ(handler_of(task_a), begin);
    // The loop of play() is repeated here because the state left by start has to be checked before
    // the first frame changes it.
    for (int n = 0; n < 400 && handler_of(task_a) != clear_status_and_step; ++n) frame();
    ASSERT_EQ(handler_of(task_a), clear_status_and_step);
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{934, 935, 934}));
    // Three markers from body part 29 (the root at 0, 0, 0) with kind 1 of class 12, action 21.
    std::vector<uint32_t> starts;
    // Only calls with 27 in a1 are counted; other effects recorded during the action must not
    // disturb the count of markers.
    for (const testbench::RecordedCall& c : effects->full.calls())
        if (c.a1 == 27) starts.push_back(c.a2);
    EXPECT_EQ(starts, (std::vector<uint32_t>(3, bits(29.0f))));
    EXPECT_EQ(mem.u32(current_action_effect_task), 0u) << "the last marker took itself out of the word";
    EXPECT_EQ(mem.u8(record_a + 0x30), 0x00);
    EXPECT_EQ(mem.u8(record_a + 0x31), 0x00);
    EXPECT_EQ(mem.u8(record_a + 0x394), 1);
    EXPECT_TRUE(children_of(task_a).empty());
    // Stops the test before front() and back() could be used on an empty list. The action begins
    // with animation 2 and finishes by setting 0.
    ASSERT_GE(neighbours->action_part_models.calls().size(), 2u);
    EXPECT_EQ(neighbours->action_part_models.calls().front().a2, 2u);
    EXPECT_EQ(neighbours->action_part_models.calls().back().a2, 0u);
}

// The landing frame scales with the motion speed: 3 at speed 1.0, 6 at 2.0, and 4 at 1.5, where 3
// * 1.5 = 4.5 counts as frame 4. Frame 4 at speed 1.0 is therefore no landing, though the same
// frame at 1.5 is.
TEST_F(MultiImpact, ALandingNeedsTheLandingMotionSequenceIdleAndTheExactFrame) {
    mem.write_u8(record_a + 0x2D9, 20);
    mem.write_u32(model_a + 0x7C, multi_impact_entry);
    const struct {
        uint32_t motion;
        uint16_t state, frame;
        float speed;
        bool lands;
    } rows[] = {{landing_motion, 0, 3, 1.0f, true}, {landing_motion_49, 0, 3, 1.0f, true}, {landing_motion, 0, 2, 1.0f, false},
                {landing_motion, 0, 4, 1.0f, false}, {landing_motion, 3, 3, 1.0f, false}, {0x0190000B, 0, 3, 1.0f, false},
                {landing_motion, 0, 6, 2.0f, true}, {landing_motion, 0, 4, 1.5f, true}};
    for (const auto& r : rows) {
        // The rows share one recorder, so it is emptied first and the size below counts this row's
        // sound alone.
        neighbours->sound.clear_calls();
        // A value other than 0 here means the sequence is not idle; the row with 3 has the right
        // motion and frame and still must not land.
        mem.write_u16(model_a + 0x80, r.state);
        set_motion(model_a, r.motion, r.frame, r.speed);
        call_handler(step, task_a);
        EXPECT_EQ(neighbours->sound.calls().size(), r.lands ? 1u : 0u) << std::hex << r.motion << " " << r.frame;
    }
}

TEST_F(MultiImpact, TheChainWaitsForAnOpponentNotYetReady) {
    // Against an opponent of class 13, begin stays installed until byte 0x2F1 of the opponent's
    // record is set.
    mem.write_u8(record_b + 0x2D8, 13);
    call_handler(start, task_a);
    frames(3);
    EXPECT_EQ(handler_of(task_a), begin);
    // Three frames give three calls, so start itself sets no animation.
    EXPECT_EQ(neighbours->action_part_models.calls().size(), 3u) << "the type's animation 2 set again every frame";
    mem.write_u8(record_b + 0x2F1, 1);
    frame();
    EXPECT_EQ(handler_of(task_a), step);
    EXPECT_EQ(mem.u32(model_a + 0x7C), multi_impact_entry);
    EXPECT_EQ(mem.u16(model_a + 0x82), 6);
}

TEST_F(MultiImpact, TheSettlingFacingHoldsTheBeginAndType49PlaysItsOwnEntry) {
    mem.write_u16(task_a + 0x36, 49);
    // The first two calls return 1 and later ones 0, so begin is held for two frames and moves on
    // in the third, without setting an animation in between.
    neighbours->settle_facing.script_returns({1, 1}, 0);
    call_handler(start, task_a);
    frames(2);
    EXPECT_EQ(handler_of(task_a), begin);
    EXPECT_TRUE(neighbours->action_part_models.calls().empty());
    frame();
    EXPECT_EQ(handler_of(task_a), step);
    EXPECT_EQ(mem.u32(model_a + 0x7C), multi_impact_entry_49);
}

struct EndCase {
    uint8_t actor_flag, other_class;
    bool other_cleared;
};
class MultiImpactEnd : public MultiImpact, public testing::WithParamInterface<EndCase> {};
// With the actor flag at 0, the classes 0, 1, 9, 10, 13 and 15 keep their bits while 2 and 12 lose
// them. With the flag at 1 even 0 and 13 are cleared.
TEST_P(MultiImpactEnd, ClearsTheOpponentsBitsUnlessItStaysInItsOwnState) {
    const EndCase c = GetParam();
    mem.write_u8(record_a + 0x2DA, c.actor_flag);
    mem.write_u8(record_b + 0x2D8, c.other_class);
    // Starting from all ones exposes the exact mask: 0xFFFFFFFF becoming 0x7E78FFFF means that the
    // bits 0x81870000 were cleared and the rest left alone.
    mem.write_u32(record_b + 0x30, 0xFFFFFFFF);
    mem.write_u8(record_a + 0x2FA, 1);
    call_handler(end, task_a);
    EXPECT_EQ(handler_of(task_a), clear_status_and_step);
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 0);
    EXPECT_EQ(mem.u32(record_b + 0x30), c.other_cleared ? 0x7E78FFFFu : 0xFFFFFFFFu);
}
INSTANTIATE_TEST_SUITE_P(Classes, MultiImpactEnd, testing::Values(
    EndCase{0, 0, false}, EndCase{0, 1, false}, EndCase{0, 9, false}, EndCase{0, 10, false}, EndCase{0, 13, false},
    EndCase{0, 15, false}, EndCase{0, 2, true}, EndCase{0, 12, true}, EndCase{1, 0, true}, EndCase{1, 13, true}));

// The end passes two gates in order. The marker word must be 0 first; then the hit effect's count
// at 0x4C must reach its target at 0x4E. At 2 of 3 nothing is written, at 3 of 3 the count becomes
// 0x8003, and the chain still waits for the word to clear.
TEST_F(MultiImpact, TheEndWaitsForTheMarkerAndClosesTheHitEffect) {
    mem.write_u32(current_action_effect_task, 0x80309990);
    call_handler(end, task_a);
    EXPECT_NE(handler_of(task_a), clear_status_and_step);
    mem.write_u32(current_action_effect_task, 0);
    mem.write_u32(current_hit_effect_task, 0x80309A00);
    mem.write_u16(0x80309A00 + 0x4E, 3);
    mem.write_u16(0x80309A00 + 0x4C, 2);
    call_handler(end, task_a);
    EXPECT_EQ(mem.u16(0x80309A00 + 0x4C), 2) << "effects still running";
    mem.write_u16(0x80309A00 + 0x4C, 3);
    call_handler(end, task_a);
    EXPECT_EQ(mem.u16(0x80309A00 + 0x4C), 0x8003);
    EXPECT_NE(handler_of(task_a), clear_status_and_step) << "the hit effect ends itself and clears the word first";
}

TEST_F(MultiImpact, PostureMode5EndsWithTheLastLanding) {
    mem.write_u8(record_a + 0x390, 5);
    // 0x18 is the part that must go and 0x41 the part that must survive, so the byte falls from
    // 0x59 to 0x41.
    mem.write_u8(record_a + 0x33, 0x18 | 0x41);
    mem.write_u8(record_a + 0x2D9, 20);
    call_handler(start, task_a);
    // The loop stops as soon as end is installed and before it runs, so the posture changes
    // checked below come from the landing and not from the end handler.
    for (int n = 0; n < 30 && handler_of(task_a) != end; ++n) frame();
    EXPECT_EQ(mem.u8(record_a + 0x390), 0);
    EXPECT_EQ(mem.u8(record_a + 0x33), 0x41);
}

// ---- the knock-back ------------------------------------------------------------------------------------

class Knockback : public MultiImpact {
protected:
    // A marker of task_a from (0, 0, 0) to (0, 0, 10): the strike comes from angle 0.
    uint32_t marker() {
        // The marker is plain guest memory, not a running task. It is zeroed first so that nothing
        // left there reaches the knock-back, and the word at 0x0C names the attacker. The heights
        // 1 and 4 give the strike the direction (0, 3, 10).
        const uint32_t m = 0x80309B00;
        for (uint32_t i = 0; i < 0xB4; i += 4) mem.write_u32(m + i, 0);
        mem.write_u32(m + 0x0C, task_a);
        mem.write_f32(m + 0x6C, 0.0f);
        mem.write_f32(m + 0x70, 1.0f);
        mem.write_f32(m + 0x74, 0.0f);
        mem.write_f32(m + 0x80, 0.0f);
        mem.write_f32(m + 0x84, 4.0f);
        mem.write_f32(m + 0x88, 10.0f);
        return m;
    }
};

struct QuadrantCase {
    int16_t difference;
    uint8_t quadrant;
};
class Quadrant : public Knockback, public testing::WithParamInterface<QuadrantCase> {};
// Quadrants are 2048 wide and centred on the axes, as in (difference + 1024) / 2048: -1024 and
// 1023 give 0, 1024 gives 1, 4096 gives 5120 / 2048 = 2. As the strike's angle is 0, the facing
// written here is the difference itself.
TEST_P(Quadrant, ByTheStruckFacingMinusTheStrikesAngle) {
    mem.write_u16(kind_b + 0x12, static_cast<uint16_t>(GetParam().difference));
    mem.write_u8(record_a + 0x392, 4);
    testbench::call_guest(rdram(), &ctx, knockback, {marker()});
    EXPECT_EQ(mem.u8(record_b + 0x320), GetParam().quadrant);
    EXPECT_EQ(mem.f32(gs + 0x1038), 0.0f);
    EXPECT_EQ(mem.f32(gs + 0x103C), 3.0f);
    EXPECT_EQ(mem.f32(gs + 0x1040), 10.0f);
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    // The knock-back only installs this handler; the hit level is chosen when the struck task next
    // runs.
    EXPECT_EQ(handler_of(task_b), hit_level);
}
INSTANTIATE_TEST_SUITE_P(Differences, Quadrant, testing::Values(
    QuadrantCase{-1024, 0}, QuadrantCase{0, 0}, QuadrantCase{1023, 0}, QuadrantCase{1024, 1}, QuadrantCase{2048, 1},
    QuadrantCase{4096, 2}, QuadrantCase{6144, 3}));

struct PushCase {
    uint8_t state, action;
    bool pushed;
};
class Push : public Knockback, public testing::WithParamInterface<PushCase> {};
// Class 12 with action 30 pushes, and class 19 does so for actions 0 and 4 but not for 5 and 9. A
// push triples the stored x and z, 1.5 to 4.5 and -2 to -6; without one they and the byte at 0x365
// become 0. The middle component keeps its 9 either way.
TEST_P(Push, SomeAttackClassesPushTheStruckCombatant) {
    const PushCase c = GetParam();
    mem.write_u8(record_a + 0x2D8, c.state);
    mem.write_u8(record_a + 0x2D9, c.action);
    mem.write_u8(record_b + 0x365, 7);
    mem.write_f32(record_b + 0x368, 1.5f);
    mem.write_f32(record_b + 0x36C, 9.0f);
    mem.write_f32(record_b + 0x370, -2.0f);
    testbench::call_guest(rdram(), &ctx, knockback, {marker()});
    ASSERT_EQ(neighbours->push->calls().size(), c.pushed ? 1u : 0u);
    if (c.pushed) {
        const testbench::RecordedCall& p = neighbours->push->calls()[0];
        EXPECT_EQ(p.a0, task_b);
        EXPECT_EQ(p.a1, record_b);
        // The direction is passed by value as three floats, the first two in registers and the
        // third on the stack, followed by the 10.
        EXPECT_EQ(p.a2, bits(0.0f));
        EXPECT_EQ(p.a3, bits(3.0f));
        EXPECT_EQ(p.stack[0], bits(10.0f));
        EXPECT_EQ(p.stack[1], 10u);
    }
    EXPECT_EQ(mem.u8(record_b + 0x365), c.pushed ? 7 : 0);
    EXPECT_EQ(mem.f32(record_b + 0x368), c.pushed ? 4.5f : 0.0f);
    EXPECT_EQ(mem.f32(record_b + 0x36C), 9.0f);
    EXPECT_EQ(mem.f32(record_b + 0x370), c.pushed ? -6.0f : 0.0f);
}
INSTANTIATE_TEST_SUITE_P(Attackers, Push, testing::Values(PushCase{12, 30, true}, PushCase{19, 0, true}, PushCase{19, 4, true},
                                                          PushCase{19, 5, false}, PushCase{19, 9, false}, PushCase{0, 0, false},
                                                          PushCase{11, 2, false}));

struct LevelCase {
    int16_t health;
    uint32_t status;
    uint8_t level, landings, state, action;
    uint16_t attacker_type;
    uint8_t expected;
};
class HitLevel : public Knockback, public testing::WithParamInterface<LevelCase> {};
// Health of 0 or less, or a status value at bit 29 or 30, gives level 4 even over an incoming 6.
// Otherwise an incoming 6 survives three landings, where an incoming 1 becomes 4. The expected
// level also depends on the attacker: with one landing, type 328 turns 1 into 3.
TEST_P(HitLevel, ChosenOnTheStruckSidesFrameBeforeItsReaction) {
    const LevelCase c = GetParam();
    mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.health));
    mem.write_u32(record_b + 0x30, c.status);
    mem.write_u8(record_b + 0x2F8, c.level);
    // The quadrant is stored beforehand because the handler passes it on as the third argument of
    // the reaction, checked below as 3.
    mem.write_u8(record_b + 0x320, 3);
    mem.write_u8(record_a + 0x32D, c.landings);
    mem.write_u8(record_a + 0x2D8, c.state);
    mem.write_u8(record_a + 0x2D9, c.action);
    mem.write_u16(task_a + 0x36, c.attacker_type);
    call_handler(hit_level, task_b);
    EXPECT_EQ(mem.u8(record_b + 0x2F8), c.expected);
    // The reaction must follow in the same call that picks the level, and only once.
    ASSERT_EQ(neighbours->hit_reaction->calls().size(), 1u);
    EXPECT_EQ(neighbours->hit_reaction->calls()[0].a0, task_b);
    EXPECT_EQ(neighbours->hit_reaction->calls()[0].a1, object_array);
    EXPECT_EQ(neighbours->hit_reaction->calls()[0].a2, 3u);
    EXPECT_EQ(neighbours->hit_reaction->calls()[0].a3, 1u);
}
INSTANTIATE_TEST_SUITE_P(Levels, HitLevel, testing::Values(
    LevelCase{100, 0, 0, 0, 0, 0, 80, 2}, LevelCase{0, 0, 6, 0, 0, 0, 80, 4}, LevelCase{100, 1u << 29, 6, 0, 0, 0, 80, 4},
    LevelCase{100, 2u << 29, 1, 0, 0, 0, 80, 4}, LevelCase{100, 0, 6, 3, 12, 28, 328, 6}, LevelCase{100, 0, 1, 3, 0, 0, 80, 4},
    LevelCase{100, 0, 1, 2, 12, 28, 80, 3}, LevelCase{100, 0, 1, 2, 19, 4, 80, 3}, LevelCase{100, 0, 1, 1, 0, 0, 328, 3},
    LevelCase{100, 0, 5, 1, 12, 26, 80, 2}, LevelCase{-5, 0, 2, 0, 0, 0, 80, 4}));

}  // namespace
