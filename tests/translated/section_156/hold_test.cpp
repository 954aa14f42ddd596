// The hold: placing the held combatant (clamp and walls), the control of
// both tied combatants by their pads, the step table, the side switch and
// the break with its re-clinch.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_020.h"

namespace {

using namespace section156_rig;

// Guest addresses of the routines under test. The tests call them directly, install them as task
// handlers at task + 0x1C, or compare them with the handler a routine leaves behind.
constexpr uint32_t place_at_opponent_offset = 0x8035DB6C, place_held_combatant = 0x8035DD80;
constexpr uint32_t hold_control_handler = 0x8035DF80, hold_stick_input = 0x8035E290, hold_idle_motion = 0x8035E438;
constexpr uint32_t hold_step_motion = 0x8035E89C, start_hold_break = 0x8035EF60, hold_break_held_step = 0x8035F224;
constexpr uint32_t hold_break_recoil = 0x8035F544, hold_break_finish = 0x8035F6B4, hold_break_reclinch = 0x8035F8D8;
constexpr uint32_t hold_side_switch = 0x8035F994, hold_side_switch_step = 0x8035FCF8;
constexpr uint32_t clinch_settle = 0x8035D660, held_idle_handler = 0x8035DF74, clear_status_and_step = 0x80222708;
// Each template is three words: motion id, motion flags and a float speed. SetUp fills both with
// known values, so a motion id found in a model shows which template was read.
constexpr uint32_t loop_template = 0x80385650, recoil_template = 0x80385680;
// Two ids per table, picked by the side of the gesture. The first table serves the combatant who
// made the gesture, the second the opponent.
constexpr uint32_t switch_motions = 0x8038568C, switch_opponent_motions = 0x80385694;
constexpr uint32_t loop_holder = 0x019000C9, loop_held = 0x019000CA;
constexpr uint32_t atan2_13bit = 0x8001EF38;

// Builds one tied pair for the tests below: task a holds, task b is held. Each combatant has a
// record (hold byte, stage, mirror bits), a kind block (position and yaw) and a model (motion id,
// frame and flags). Angles are 13-bit, so 8192 is a full turn and 4096 half a turn.
class Hold : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        // Phase 5 is the one in which hold_control_handler idles; other phases make it do nothing
        // or run the stance sequence.
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u16(gs + 0xB98, 4096);  // task a places at angle 0 from task b
        mem.write_u16(gs + 0x232, 0);
        // The two values of both models add up to 4 x 6.75 = 27, which gives the scale of 1 and
        // keeps the expected distances below plain numbers.
        for (uint32_t model : {model_a, model_b}) {
            mem.write_f32(model + 0x58, 6.75f);
            mem.write_f32(model + 0x5C, 6.75f);  // s = 27 / 27 = 1
        }
        // The factor of the front hold's depth: with a scale of 1 the depth is 1 x 2.0 = 2 units.
        mem.write_f64(0x8038A150, 2.0);
        mem.write_words(loop_template, {0x01900154, 0x0100, std::bit_cast<uint32_t>(1.0f)});
        mem.write_words(recoil_template, {0x0BAD0005, 0x0004, std::bit_cast<uint32_t>(1.0f)});
        mem.write_words(switch_motions, {0x0BAD0010, 0x0BAD0011});
        mem.write_words(switch_opponent_motions, {0x0BAD0020, 0x0BAD0021});
        place(kind_a, 0.0f, 0.0f, 0.0f, 0);
        place(kind_b, 0.0f, 0.0f, 40.0f, 4096);
        tie(false);
    }
    // Both tied in a front (or behind) hold, task a the holder.
    void tie(bool from_behind) {
        // In the hold byte 0x80 means tied, 0x04 holder, 0x08 held and 0x10 a hold from behind.
        // Bits 5-6 hold the progress of a switch (1) or a break (2). The whole byte is written, so
        // a new tie also wipes what an earlier round left there.
        mem.write_u8(record_a + 0x38, static_cast<uint8_t>(0x84 | (from_behind ? 0x10 : 0)));
        mem.write_u8(record_b + 0x38, static_cast<uint8_t>(0x88 | (from_behind ? 0x10 : 0)));
    }
    float x_of(uint32_t kind) const { return mem.f32(kind + 4); }
    float z_of(uint32_t kind) const { return mem.f32(kind + 0xC); }
    // Runs the guest's own arctangent, so the expected yaw carries the same rounding as the yaw
    // under test.
    int32_t atan2(float x, float z) {
        return testbench::call_guest(rdram(), &ctx, atan2_13bit, {testbench::F32{x}, testbench::F32{z}}).v0_s32();
    }
    void place_task(uint32_t task, uint32_t flag) { testbench::call_guest(rdram(), &ctx, place_held_combatant, {task, flag}); }
    uint8_t hold_byte(uint32_t record) const { return mem.u8(record + 0x38); }
    // The stage is the top three bits of this byte. The lower five belong to something else and
    // must survive a stage change.
    uint8_t stage(uint32_t record) const { return mem.u8(record + 0x32) >> 5; }
    // The code is bits 7-9 of the halfword, so it straddles two bytes: its upper two bits are bits
    // 0-1 of the hold byte and its lowest is the top bit of the next byte. Code 4 therefore shows
    // up as 0x02 in the hold byte.
    uint32_t direction_code(uint32_t record) const { return (mem.u16(record + 0x38) >> 7) & 7; }
};

TEST_F(Hold, TheHeldSideOfABehindHoldStandsHalfAUnitAsideAndBothFaceOneWay) {
    tie(true);
    // The 0x60 bits at +0x31 mirror the pair, which flips the sideways half unit: task b ends at x
    // = 0.5 without them and at x = -0.5 with them, both times at z = -5.5.
    for (bool mirror : {false, true}) {
        mem.write_u8(record_b + 0x31, mirror ? 0x60 : 0x00);
        // Both are put back each round, because the round before moved task b and turned both.
        place(kind_a, 0.0f, 0.0f, 0.0f, 0);
        place(kind_b, 0.0f, 0.0f, 40.0f, 4096);
        // Task b is the second side: A = +0xB98 = 4096, the direction from task a to task b.
        const float x = mirror ? 0.5f : -0.5f, z = 5.5f;
        const auto yaw = static_cast<uint16_t>(4096 - atan2(x, z));
        combat->cast.clear_calls();
        place_task(task_b, 0);
        EXPECT_EQ(mem.u16(kind_b + 0x12), yaw) << mirror;
        EXPECT_EQ(mem.u16(kind_a + 0x12), yaw);
        // At angle 4096 (sin 0, cos -1): target = (0 - x, 0 - z).
        EXPECT_FLOAT_EQ(x_of(kind_b), -x);
        EXPECT_FLOAT_EQ(z_of(kind_b), -z);
        // The path is clear at the first cast, so no second cast for the opponent follows.
        ASSERT_EQ(combat->cast.calls().size(), 1u);
        EXPECT_EQ(combat->cast.calls()[0].f12, 0.0f);
        EXPECT_EQ(combat->cast.calls()[0].f14, 0.0f);
        EXPECT_EQ(std::bit_cast<float>(combat->cast.calls()[0].a2), 40.0f) << "from the own position";
    }
    // The holder of a behind hold is not moved, not even turned.
    const testbench::MemorySnapshot before(rdram());
    place_task(task_a, 1);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    // These calls are not cleared in this test, so the check also covers the held side's
    // placements: a behind hold sets the yaws itself and does not go through face_side.
    EXPECT_TRUE(combat->face_side.calls().empty());
}

TEST_F(Hold, AFrontHoldClampsTheDepthToTheSeparationWithinHalfAUnit) {
    // Task a at angle 0 from task b (0, 0, 40): target z = 40 + depth; depth = s x 2.0 = 2.
    const struct {
        // With flag 1 the distance is forced into separation - 0.5 to separation + 0.5. Separation
        // 1 allows at most 1.5, so depth 2 shrinks to z = 41.5; separation 3 needs at least 2.5,
        // so it grows to 42.5; 2.3 allows 1.8 to 2.8 and leaves 42. Flag 0 skips the clamp, even
        // at separation 30.
        uint32_t flag;
        float separation, z;
    } cases[] = {{1, 1.0f, 41.5f}, {1, 3.0f, 42.5f}, {1, 2.3f, 42.0f}, {1, 1.5f, 42.0f}, {0, 1.0f, 42.0f}, {0, 30.0f, 42.0f}};
    for (const auto& c : cases) {
        // Starts off the line and at height 7, so the test sees x being pulled to 0 while y is
        // left alone.
        place(kind_a, 3.0f, 7.0f, 0.0f, 0);
        mem.write_f32(gs + 0xB90, c.separation);
        combat->face_side.clear_calls();
        place_task(task_a, c.flag);
        EXPECT_FLOAT_EQ(z_of(kind_a), c.z) << c.flag << " " << c.separation;
        EXPECT_FLOAT_EQ(x_of(kind_a), 0.0f);
        EXPECT_EQ(mem.f32(kind_a + 8), 7.0f) << "the height is kept";
        // Both sides are turned after a front placement, the moved one first.
        ASSERT_EQ(combat->face_side.calls().size(), 2u);
        EXPECT_EQ(combat->face_side.calls()[0].a0, task_a);
        EXPECT_EQ(combat->face_side.calls()[1].a0, task_b);
    }
}

TEST_F(Hold, ABlockedPathMovesTheOpponentOrNobody) {
    // Equal to the depth of 2, so the clamp is on but changes nothing and only the walls decide
    // the outcome.
    mem.write_f32(gs + 0xB90, 2.0f);
    const struct {
        // One result per cast, in order: 0 is a clear path, 1 a blocked one. With the own path
        // blocked and the opponent's clear, the opponent moves instead, to (5 - 0, 0 - (42 - 40))
        // = (5, -2). With both blocked, each keeps its place.
        std::vector<int32_t> hits;
        float ax, az, bx, bz;
        size_t casts;
    } cases[] = {{{0}, 0.0f, 42.0f, 0.0f, 40.0f, 1}, {{1, 0}, 5.0f, 0.0f, 5.0f, -2.0f, 2}, {{1, 1}, 5.0f, 0.0f, 0.0f, 40.0f, 2}};
    for (const auto& c : cases) {
        place(kind_a, 5.0f, 0.0f, 0.0f, 0);
        place(kind_b, 0.0f, 0.0f, 40.0f, 4096);
        combat->cast.clear_calls();
        combat->cast.script_returns(c.hits);
        place_task(task_a, 1);
        EXPECT_EQ(x_of(kind_a), c.ax);
        EXPECT_EQ(z_of(kind_a), c.az);
        EXPECT_EQ(x_of(kind_b), c.bx);
        EXPECT_EQ(z_of(kind_b), c.bz);
        ASSERT_EQ(combat->cast.calls().size(), c.casts) << "at most two casts";
        if (c.casts == 2) {
            // The opponent's path: from its position to own - (target - opponent).
            EXPECT_EQ(combat->cast.calls()[1].f12, 0.0f);
            EXPECT_EQ(std::bit_cast<float>(combat->cast.calls()[1].a2), 40.0f);
            EXPECT_EQ(std::bit_cast<float>(combat->cast.calls()[1].a3), 5.0f);
            EXPECT_EQ(std::bit_cast<float>(combat->cast.calls()[1].stack[1]), -2.0f);
        }
    }
}

TEST_F(Hold, AZeroOffsetIsNotScaledByTheClamp) {
    // Five units away at the start, so ending at x = 0 proves that the placement took place.
    place(kind_a, 5.0f, 0.0f, 0.0f, 0);
    // The clamp would want at least 1.5 units here. It works by scaling the offset, and an offset
    // of length 0 has no direction to scale: dividing by that length would give NaN.
    mem.write_f32(gs + 0xB90, 2.0f);
    testbench::call_guest(rdram(), &ctx, place_at_opponent_offset,
                          {task_a, 0u, testbench::F32{0.0f}, testbench::F32{0.0f}, 1u});
    EXPECT_EQ(x_of(kind_a), 0.0f);
    EXPECT_EQ(z_of(kind_a), 40.0f) << "onto the opponent's position, no NaN";
    // A turned offset: angle 2048 (sin 1, cos 0) gives (ox + z, oz - x).
    testbench::call_guest(rdram(), &ctx, place_at_opponent_offset,
                          {task_a, 2048u, testbench::F32{1.0f}, testbench::F32{3.0f}, 0u});
    // With the opponent at (0, 40) the offset (1, 3) lands at (0 + 3, 40 - 1).
    EXPECT_FLOAT_EQ(x_of(kind_a), 3.0f);
    EXPECT_FLOAT_EQ(z_of(kind_a), 39.0f);
}

// Adds what the pad control needs: both models at the start of the front hold's loop and both
// tasks running hold_control_handler.
class HoldControl : public Hold {
protected:
    void SetUp() override {
        Hold::SetUp();
        set_motion(model_a, 0x01900154, 0);
        set_motion(model_b, 0x01900154, 0);
        // One above the limit of 30 that the paired action has to exceed, so task a may start it
        // by default.
        mem.write_u16(record_a + 0x06, 31);
        mem.write_u32(task_a + 0x1C, hold_control_handler);
        mem.write_u32(task_b + 0x1C, hold_control_handler);
    }
};

TEST_F(HoldControl, AWinsOverRWhenThePairedActionMayStart) {
    const struct {
        bool from_behind;
        uint32_t task;
        // The paired action needs a gauge above 30 and an opponent with health left. Where either
        // fails, R in the same press (0x8010 is A and R together) still breaks the hold, so a
        // refused A does not swallow the R.
        int16_t gauge, opponent_health;
        uint16_t buttons;
        bool paired, breaks;
    } cases[] = {
        {false, task_a, 31, 100, 0x8010, true, false},  {false, task_a, 30, 100, 0x8010, false, true},
        {false, task_a, 31, 0, 0x8010, false, true},    {false, task_a, 31, 100, 0x0010, false, true},
        {true, task_a, 31, 100, 0x0010, false, false} /* the holder of a behind hold cannot break */,
        {true, task_a, 31, 100, 0x8000, true, false},   {true, task_b, 31, 100, 0x8000, false, false} /* the held one cannot pair */,
        {true, task_b, 31, 100, 0x0010, false, true},
    };
    for (const auto& c : cases) {
        // A row that breaks the hold changes the hold bytes, handlers and motions of both sides,
        // so all of them are set again before the next row.
        tie(c.from_behind);
        for (uint32_t r : {record_a, record_b}) mem.write_u8(r + 0x32, 0);
        mem.write_u32(task_a + 0x1C, hold_control_handler);
        mem.write_u32(task_b + 0x1C, hold_control_handler);
        set_motion(model_a, 0x01900154, 0);
        set_motion(model_b, 0x01900154, 0);
        combat->spawn_paired.clear_calls();
        const uint32_t own = c.task == task_a ? record_a : record_b, opp = c.task == task_a ? record_b : record_a;
        mem.write_u16(own + 0x06, static_cast<uint16_t>(c.gauge));
        mem.write_u16(opp + 0x02, static_cast<uint16_t>(c.opponent_health));
        // A nonzero gesture state, so that the clearing checked below can be seen.
        mem.write_u8(own + 0x328, 3);
        press(c.task, c.buttons);
        call_handler(hold_control_handler, c.task);
        EXPECT_EQ(combat->spawn_paired.calls().size(), c.paired ? 1u : 0u) << c.from_behind << " " << c.gauge;
        const uint32_t other = c.task == task_a ? task_b : task_a;
        // The literal is the address named hold_break_finish above.
        EXPECT_EQ(handler_of(c.task) == 0x8035F6B4, c.breaks) << "the breaker's finish";
        EXPECT_EQ(handler_of(other) == hold_break_held_step, c.breaks);
        if (c.paired || c.breaks) {
            EXPECT_EQ(mem.u8(own + 0x328), 0) << "the gesture state cleared";
        }
        if (c.breaks) {
            // Bits 5-6 of the hold byte go to 2 in both records, not just in the breaker's.
            EXPECT_EQ((hold_byte(own) >> 5) & 3, 2);
            EXPECT_EQ((hold_byte(opp) >> 5) & 3, 2);
            EXPECT_EQ(stage(own), 1) << "start_hold_break's stage after the request's 2";
        }
    }
}

TEST_F(HoldControl, PhasesStatusAndSubStates) {
    const struct {
        uint8_t phase;
        // The sub-state is bits 25-28 of this word. Values 2 and 3 fall back to 0 while the
        // combatant idles, 1 and 4 stay. The top bit stops the idle motion altogether.
        uint32_t status;
        uint32_t substate_after;
        bool idles, stance_sequence;
    } cases[] = {
        {5, 0, 0, true, false},   {4, 0, 0, false, false},          {12, 0, 0, false, true}, {15, 0, 0, false, false},
        {5, 0x80000000u, 0, false, false}, {5, 3u << 25, 0, true, false}, {5, 2u << 25, 0, true, false},
        {5, 4u << 25, 4, true, false}, {5, 1u << 25, 1, true, false},
    };
    for (const auto& c : cases) {
        mem.write_u8(gs + 0x1031, c.phase);
        // This word also covers the mirror and class bits at +0x31 and the stage at +0x32, so each
        // row resets those as well.
        mem.write_u32(record_a + 0x30, c.status);
        set_motion(model_a, 0x01900154, 0);
        combat->stance_sequence.clear_calls();
        call_handler(hold_control_handler, task_a);
        // Frame 1 means that the loop was stepped once from frame 0, the sign that the idle motion
        // ran.
        EXPECT_EQ(mem.u16(model_a + 0x20) == 1, c.idles) << int{c.phase} << " " << std::hex << c.status;
        EXPECT_EQ(combat->stance_sequence.calls().size(), c.stance_sequence ? 1u : 0u);
        if (c.idles) {
            EXPECT_EQ((mem.u32(record_a + 0x30) >> 25) & 0xF, c.substate_after);
        }
    }
    // Sub-state 4 keeps the combatant idle even with R pressed; class bits 5 hand it to the action task.
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u32(record_a + 0x30, 4u << 25);
    press(task_a, 0x0010);
    call_handler(hold_control_handler, task_a);
    EXPECT_EQ(handler_of(task_a), hold_control_handler);
    // Shifted by 16, the 5 lands in the byte at +0x31, where the class bits are. The write also
    // clears sub-state 4.
    mem.write_u32(record_a + 0x30, 5u << 16);
    mem.write_u8(record_a + 0x328, 2);
    combat->gesture.clear_calls();
    call_handler(hold_control_handler, task_a);
    EXPECT_EQ(combat->spawn_action.calls().size(), 1u);
    EXPECT_EQ(mem.u8(record_a + 0x328), 0);
    EXPECT_EQ(combat->gesture.calls().size(), 1u) << "a front hold tracks the gesture before the class test";
}

TEST_F(HoldControl, AStickOfTwentyUnitsDoesNotStep) {
    // The length of the stick vector counts, not each axis: (15, 15) is about 21.2 and steps, (14,
    // 14) about 19.8 and does not. Exactly 20 is still too little.
    const struct {
        int16_t x, y;
        bool steps;
    } cases[] = {{20, 0, false}, {0, -20, false}, {21, 0, true}, {0, 21, true}, {15, 15, true}, {14, 14, false}};
    for (const auto& c : cases) {
        set_motion(model_a, 0x01900154, 0);
        press(task_a, 0, 0, c.x, c.y);
        call_handler(hold_stick_input, task_a);
        const uint32_t id = mem.u32(model_a + 0x1C);
        // These ids are the front hold's four step pairs, whichever direction was picked.
        EXPECT_EQ(id >= 0x01900082 && id <= 0x01900089, c.steps) << c.x << " " << c.y;
    }
    // The stick direction: (10240 - camera yaw) mod 8192 + atan2(-x / 20, y / 20); facing 4096 for task a.
    // Stick up (0, 40) is angle 0: direction 2048, rel = 2048 - 4096 = 6144: code 3's pair.
    set_motion(model_a, 0x01900154, 0);
    press(task_a, 0, 0, 0, 40);
    call_handler(hold_stick_input, task_a);
    EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01900086u);
    EXPECT_EQ(mem.u32(model_b + 0x1C), 0x01900087u);
    EXPECT_EQ(mem.u16(kind_a + 0x12), 4096) << "the root faces the side direction";
}

TEST_F(HoldControl, TheStepTableByDirectionRelativeToTheFacing) {
    const struct {
        bool from_behind, mirror;
        // The front hold has four sectors: code 1 runs from 7169 over 0 to 1023, code 4 from 1024
        // to 3072, code 2 from 3073 to 5119, code 3 from 5120 to 7168. Mirroring turns code 4 into
        // 3 at 1024. A hold from behind knows only codes 1 and 2, changing at 2048 and after 6144,
        // and mirroring leaves its code 2 alone. The opponent's motion is always the own id plus
        // one.
        uint32_t rel, own, opponent, code;
    } cases[] = {
        {false, false, 0, 0x01900082, 0x01900083, 1},    {false, false, 1023, 0x01900082, 0x01900083, 1},
        {false, false, 1024, 0x01900088, 0x01900089, 4}, {false, false, 3072, 0x01900088, 0x01900089, 4},
        {false, false, 3073, 0x01900084, 0x01900085, 2}, {false, false, 5119, 0x01900084, 0x01900085, 2},
        {false, false, 5120, 0x01900086, 0x01900087, 3}, {false, false, 7168, 0x01900086, 0x01900087, 3},
        {false, false, 7169, 0x01900082, 0x01900083, 1}, {false, true, 1024, 0x01900086, 0x01900087, 3},
        {true, false, 2047, 0x019000A2, 0x019000A3, 1},  {true, false, 2048, 0x019000A4, 0x019000A5, 2},
        {true, false, 6145, 0x019000A2, 0x019000A3, 1},  {true, true, 2048, 0x019000A4, 0x019000A5, 2},
    };
    for (const auto& c : cases) {
        tie(c.from_behind);
        mem.write_u8(record_a + 0x31, c.mirror ? 0x60 : 0x00);
        // Turns the relative angle back into an absolute one for a facing of 4096, wrapped to 13
        // bits: rel 5120 gives 9216, which becomes 1024.
        const uint32_t direction = (4096 + c.rel) & 0x1FFF;
        // The step begins from the loop: both models get their step motion.
        set_motion(model_a, loop_holder, 2);
        set_motion(model_b, loop_held, 2);
        testbench::call_guest(rdram(), &ctx, 0x80006214, {task_a});
        testbench::call_guest(rdram(), &ctx, hold_step_motion, {task_a, object_array, direction});
        EXPECT_EQ(mem.u32(model_a + 0x1C), c.own) << c.rel << " behind " << c.from_behind << " mirror " << c.mirror;
        EXPECT_EQ(mem.u32(model_b + 0x1C), c.opponent);
        EXPECT_EQ(mem.u16(model_a + 0x22), c.mirror ? 0x0010 : 0x0000);
        EXPECT_EQ(mem.u16(model_b + 0x22), c.mirror ? 0x0010 : 0x0000) << "mirrored by the own bits";
        EXPECT_EQ(stage(record_a), 1);
        EXPECT_EQ(stage(record_b), 1);
        // The step ends and is taken again: the direction code in both records.
        set_motion(model_a, c.own, 5);
        combat->move.clear_calls();
        testbench::call_guest(rdram(), &ctx, hold_step_motion, {task_a, object_array, direction});
        EXPECT_EQ(direction_code(record_a), c.code) << c.rel;
        EXPECT_EQ(direction_code(record_b), c.code);
        ASSERT_EQ(combat->move.calls().size(), 1u);
        // A step reports itself as a move of kind 3; the idle loop below uses kind 4.
        EXPECT_EQ(combat->move.calls()[0].a2, 3u);
        EXPECT_EQ(mem.u16(model_a + 0x20), 0) << "the step restarts";
        EXPECT_EQ(mem.u32(object_array), object_a);
    }
}

TEST_F(HoldControl, TheIdleMotionRunsTheLoopFinishesAStepOrBlendsBackIntoTheLoop) {
    // The loop: stepped, looping, roles cleared in a front hold; the move of kind 4 on frame 3 of the first side.
    mem.write_u16(record_a + 0x38, static_cast<uint16_t>(0x8400 | 0x0100));
    mem.write_u8(record_a + 0x32, 0x20);
    set_motion(model_a, 0x01900154, 2);
    call_handler(hold_idle_motion, task_a);
    EXPECT_EQ(mem.u16(model_a + 0x20), 3);
    EXPECT_EQ(mem.u16(model_a + 0x22) & 0x0100, 0x0100);
    EXPECT_EQ(hold_byte(record_a), 0x80);
    // The other record loses its role too, although only task a's handler ran.
    EXPECT_EQ(hold_byte(record_b), 0x80);
    EXPECT_EQ(stage(record_a), 0);
    ASSERT_EQ(combat->move.calls().size(), 1u);
    EXPECT_EQ(combat->move.calls()[0].a2, 4u);
    // A step that ends: back to the loop template (mirrored by the bits).
    mem.write_u8(record_a + 0x31, 0x60);
    set_motion(model_a, 0x01900084, 5);
    mem.write_u16(model_a + 0x22, 0);
    call_handler(hold_idle_motion, task_a);
    EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01900154u);
    // 0x0100 is the template's loop flag and 0x0010 the mirror flag added from the bits at +0x31.
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0110);
    // Any other motion: a 10-frame blend into the loop, not mirrored.
    tie(true);
    set_motion(model_a, 0x01900001, 0);
    for (int f = 0; f < 10; ++f) call_handler(hold_idle_motion, task_a);
    EXPECT_EQ(mem.u32(model_a + 0x1C), loop_holder);
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0100);
    EXPECT_EQ(model_motion->blend.calls().back().stack[1], 10u);
}

TEST_F(HoldControl, AGestureToASideSwitchesSidesIntoAHoldFromBehind) {
    // Quadrant q = ((+0x32A + 2048 - camera yaw - facing) + 1024) mod 8192 / 2048; facing 4096 for task a.
    const struct {
        // With facing 4096 and camera yaw 0, angle 4096 gives (2048 + 1024) / 2048 = quadrant 1
        // and angle 0 gives 7168 / 2048 = quadrant 3. These two sides switch, with table entries 0
        // and 1. Angle 5120 gives 4096 / 2048 = quadrant 2 and is refused, while 5119 is the last
        // angle of quadrant 1.
        uint16_t angle;
        bool switches;
        uint32_t entry;
    } cases[] = {{2048, false, 0}, {6144, false, 0}, {5120, false, 0}, {4096, true, 0}, {0, true, 1}, {5119, true, 0}};
    for (const auto& c : cases) {
        tie(false);
        mem.write_u32(task_a + 0x1C, hold_control_handler);
        mem.write_u32(task_b + 0x1C, hold_control_handler);
        set_motion(model_a, 0x01900154, 0);
        mem.write_u16(record_a + 0x32A, c.angle);
        mem.write_u8(record_a + 0x328, 3);
        mem.write_u16(record_a + 0x44, 0);
        call_handler(hold_side_switch, task_a);
        EXPECT_EQ(handler_of(task_a) == hold_side_switch_step, c.switches) << c.angle;
        if (!c.switches) {
            // A refused gesture is used up, so it is not tried again on the next frame.
            EXPECT_EQ(mem.u8(record_a + 0x328), 0);
            continue;
        }
        EXPECT_EQ(mem.u32(model_a + 0x1C), 0x0BAD0010u + c.entry);
        EXPECT_EQ(mem.u32(model_b + 0x1C), 0x0BAD0020u + c.entry);
        EXPECT_EQ(handler_of(task_b), hold_side_switch_step);
        EXPECT_EQ(stage(record_a), 3);
        EXPECT_EQ(stage(record_b), 0);
        // The gesture state moves on from 3 to 4 while the switch runs.
        EXPECT_EQ(mem.u8(record_a + 0x328), 4);
        EXPECT_EQ(mem.u16(record_a + 0x44), 10);
        // The mask takes in bits 5-6 and the two role bits: progress 1 for both, with the
        // gesture's maker as holder and the other as held.
        EXPECT_EQ(hold_byte(record_a) & 0x6C, 0x24);
        EXPECT_EQ(hold_byte(record_b) & 0x6C, 0x28);
    }
    // Both play their switch motion to its end; the gesture's maker is the holder and turns half a turn.
    place(kind_a, 0.0f, 0.0f, 0.0f, 1000);
    place(kind_b, 0.0f, 0.0f, 40.0f, 3000);
    mem.write_u8(record_b + 0x31, 0x60);
    // Six frames play the switch motion out and leave one step for the new loop.
    for (int f = 0; f < 6; ++f) frame();
    EXPECT_EQ(handler_of(task_a), hold_control_handler);
    EXPECT_EQ(handler_of(task_b), hold_control_handler);
    EXPECT_EQ(mem.u32(model_a + 0x1C), loop_holder);
    EXPECT_EQ(mem.u32(model_b + 0x1C), loop_held);
    EXPECT_EQ(mem.u16(model_b + 0x22), 0x0110) << "mirrored by the held one's own bits";
    // Half a turn on top of the old yaw: 1000 + 4096. The held one keeps its 3000.
    EXPECT_EQ(mem.u16(kind_a + 0x12), 5096);
    EXPECT_EQ(mem.u16(kind_b + 0x12), 3000);
    EXPECT_EQ(hold_byte(record_a) & 0x1C, 0x14) << "behind, holder";
    EXPECT_EQ(hold_byte(record_b) & 0x1C, 0x18) << "behind, held";
    EXPECT_EQ(mem.u16(model_a + 0x20), 1) << "stepped once";
}

// Leaves the control handlers out, since these tests call the break's routines directly.
class HoldBreak : public Hold {
protected:
    void SetUp() override {
        Hold::SetUp();
        set_motion(model_a, 0x01900154, 0);
        set_motion(model_b, 0x01900154, 0);
    }
};

TEST_F(HoldBreak, TheBreakerAndTheReleasedGetTheirMotions) {
    for (bool from_behind : {false, true}) {
        tie(from_behind);
        mem.write_u8(record_b + 0x31, 0x60);
        combat->move.clear_calls();
        combat->mapped_sound.clear_calls();
        // Task a may break even as the holder from behind: start_hold_break does not look at the
        // role. That rule is kept by hold_control_handler.
        call_handler(start_hold_break, task_a);
        EXPECT_EQ(mem.u32(model_a + 0x1C), from_behind ? 0x019000C8u : 0x0190007Eu);
        EXPECT_EQ(mem.u32(model_b + 0x1C), from_behind ? 0x019000C7u : 0x0190007Fu);
        EXPECT_EQ(mem.u16(model_b + 0x22), 0x0010) << "by the released one's bits";
        EXPECT_EQ(handler_of(task_a), hold_break_finish);
        EXPECT_EQ(handler_of(task_b), hold_break_held_step);
        // The tied bit 0x80 is gone as soon as the break starts, and bits 5-6 hold 2 until the
        // finish clears them.
        EXPECT_EQ(hold_byte(record_a) & 0xE0, 0x40);
        EXPECT_EQ(hold_byte(record_b) & 0xE0, 0x40);
        EXPECT_EQ(stage(record_a), 1);
        ASSERT_EQ(combat->move.calls().size(), 1u);
        EXPECT_EQ(combat->move.calls()[0].a2, 1u);
        ASSERT_EQ(combat->mapped_sound.calls().size(), 1u);
        EXPECT_EQ(combat->mapped_sound.calls()[0].a1, 939u);
    }
}

TEST_F(HoldBreak, AFrontHoldsReleasedCombatantRecoilsPastFrameThirty) {
    const struct {
        float speed;
        // The motion is put on this frame and the handler steps it by one. The limit is 30 x speed
        // and must be passed: at speed 1, 30 stays and 31 recoils; at speed 0.5 the limit is 15,
        // so 15 stays and 16 recoils.
        uint16_t frame_before;  // the frame after this step
        bool recoils;
    } cases[] = {{1.0f, 29, false}, {1.0f, 30, true}, {0.5f, 14, false}, {0.5f, 15, true}};
    for (const auto& c : cases) {
        tie(false);
        // Makes the motion long enough that its end cannot cause the handler change.
        model_motion->last_frame[0x0190007F] = 100;
        set_motion(model_b, 0x0190007F, c.frame_before, c.speed);
        mem.write_u32(task_b + 0x1C, hold_break_held_step);
        call_handler(hold_break_held_step, task_b);
        EXPECT_EQ(handler_of(task_b) == hold_break_recoil, c.recoils) << c.speed << " frame " << c.frame_before + 1;
        // The tie above left bits 5-6 at 0, so the held step writes the 2 itself.
        EXPECT_EQ((hold_byte(record_b) >> 5) & 3, 2);
    }
}

TEST_F(HoldBreak, ABehindHoldsBreakIsTestedOnItsFrameAndARefusalReclinches) {
    testbench::PatchedEntryFake hook(velquora::section_20::fight_hook_true_address, velquora::section_20::fight_hook_true);
    // The hook answers 0 to every call, which is the refusal.
    hook.script_returns({}, 0);
    const struct {
        float speed;
        // The test frame is 13 x speed, cut to a whole number: 13 at speed 1 and 6 (from 6.5) at
        // speed 0.5. Only an exact match asks the hook, so one frame earlier or later passes
        // unasked.
        uint16_t frame_after;
        bool reclinch;
    } cases[] = {{0.5f, 5, false}, {0.5f, 6, true}, {0.5f, 7, false}, {1.0f, 13, true}, {1.0f, 12, false}};
    for (const auto& c : cases) {
        tie(true);
        hook.clear_calls();
        model_motion->last_frame[0x019000C7] = 100;
        set_motion(model_b, 0x019000C7, static_cast<uint16_t>(c.frame_after - 1), c.speed);
        set_motion(model_a, 0x019000C8, 9, 1.0f);
        // Cleared so that the backwards flag 0x0002 can only come from this round.
        mem.write_u16(model_a + 0x22, 0);
        mem.write_u16(model_b + 0x22, 0);
        mem.write_u32(task_b + 0x1C, hold_break_held_step);
        mem.write_u32(task_a + 0x1C, hold_break_finish);
        call_handler(hold_break_held_step, task_b);
        EXPECT_EQ(hook.calls().size(), c.reclinch ? 1u : 0u) << "asked only on the test frame";
        EXPECT_EQ(handler_of(task_b) == clinch_settle, c.reclinch) << c.speed << " " << c.frame_after;
        // The former breaker becomes the held side and waits in the idle handler while the other
        // one settles the clinch.
        EXPECT_EQ(handler_of(task_a) == held_idle_handler, c.reclinch);
        if (c.reclinch) {
            EXPECT_EQ(mem.u16(model_b + 0x22) & 0x0002, 0x0002) << "both break motions play backwards";
            EXPECT_EQ(mem.u16(model_a + 0x22) & 0x0002, 0x0002);
            ASSERT_FALSE(neighbours->rumble->calls().empty());
            EXPECT_EQ(neighbours->rumble->calls().back().a0, task_a);
            EXPECT_EQ(neighbours->rumble->calls().back().a1, 20u);
            EXPECT_EQ(neighbours->rumble->calls().back().a2, 2u);
        }
    }
    // The backwards motions count down to frame 0, where both end: the renewed clinch settles.
    set_motion(model_a, 0x019000C8, 1, 1.0f);
    set_motion(model_b, 0x019000C7, 1, 1.0f);
    mem.write_u16(model_a + 0x22, 0x0002);
    mem.write_u16(model_b + 0x22, 0x0002);
    mem.write_u32(task_a + 0x1C, held_idle_handler);
    mem.write_u32(task_b + 0x1C, clinch_settle);
    frame();
    EXPECT_EQ(handler_of(task_b), hold_control_handler) << "the released combatant holds now";
    EXPECT_EQ(handler_of(task_a), hold_control_handler);
}

TEST_F(HoldBreak, TheReleasedGoesOnToTheFinishWhenTheBreakIsAllowed) {
    tie(true);
    // The motion ends at frame 5, well before test frame 13, so the handler moves on because of
    // the motion's end.
    set_motion(model_b, 0x019000C7, 5, 1.0f);
    call_handler(hold_break_held_step, task_b);
    EXPECT_EQ(handler_of(task_b), hold_break_finish);
    tie(false);
    set_motion(model_b, 0x0190007F, 4, 1.0f);
    // Installed directly, which skips the wait for frame 30 in the held step.
    mem.write_u32(task_b + 0x1C, hold_break_recoil);
    for (int f = 0; f < 6; ++f) call_handler(hold_break_recoil, task_b);
    EXPECT_EQ(handler_of(task_b), hold_break_finish) << "after the 6-frame blend into the recoil";
    // The id from the recoil template that SetUp wrote.
    EXPECT_EQ(mem.u32(model_b + 0x1C), 0x0BAD0005u);
    EXPECT_EQ(mem.u8(record_b + 0x392), 0);
}

TEST_F(HoldBreak, TheBreakEndsKeepingTheLowBitsAndTheHeldOfABehindHoldTurns) {
    const struct {
        bool from_behind;
        uint32_t task;
        // The turn needs a blend progress of zero. Negative zero counts as well, so the test is a
        // float comparison and not one of the raw bits.
        float blend_progress;
        bool turns;
    } cases[] = {{true, task_b, 0.0f, true}, {true, task_b, -0.0f, true}, {true, task_b, 0.5f, false},
                 {true, task_a, 0.0f, false}, {false, task_b, 0.0f, false}};
    for (const auto& c : cases) {
        tie(c.from_behind);
        const uint32_t own = c.task == task_a ? record_a : record_b, kind = c.task == task_a ? kind_a : kind_b;
        const uint32_t model = c.task == task_a ? model_a : model_b;
        // Adds break progress 2 (0x40) and both low bits (0x03) to the tie. The finish has to drop
        // 0x80, the progress and the behind bit but keep the rest: 0xDB becomes 0x0B for task b
        // held from behind.
        mem.write_u8(own + 0x38, static_cast<uint8_t>(mem.u8(own + 0x38) | 0x43));
        // Stage 1 with a 4 in the lower bits; only the stage may go.
        mem.write_u8(own + 0x32, 0x24);
        mem.write_f32(kind + 0x50, c.blend_progress);
        mem.write_u16(kind + 0x12, 100);
        set_motion(model, 0x019000C7, 5);
        call_handler(hold_break_finish, c.task);
        EXPECT_EQ(handler_of(c.task), clear_status_and_step);
        EXPECT_EQ(mem.u8(own + 0x38), (c.task == task_a ? 0x04 : 0x08) | 0x03) << "the role and bits 0-1 stay";
        EXPECT_EQ(mem.u8(own + 0x32), 0x04);
        // Half a turn again, 100 + 4096. It comes with the change to motion 0x019000CB, and a
        // combatant who does not turn keeps its finished motion.
        EXPECT_EQ(mem.u16(kind + 0x12), c.turns ? 4196 : 100) << c.from_behind << " " << c.blend_progress;
        EXPECT_EQ(mem.u32(model + 0x1C), c.turns ? 0x019000CBu : 0x019000C7u);
    }
    // Class bits 5 hand the finishing combatant to the action task.
    mem.write_u8(record_a + 0x31, 5);
    call_handler(hold_break_finish, task_a);
    EXPECT_EQ(combat->spawn_action.calls().size(), 1u);
    EXPECT_EQ((mem.u8(record_a + 0x38) >> 5) & 3, 0);
}

}  // namespace
