// The defence against a strike (level, mirror, quarter turn, counter strike)
// and the guard change (C-button priority, mirrored motions, type 285).
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

// Drives the defender, task_a, through its handlers against a strike set up in record_b, then the
// guard change on its own. The level in the opponent's strike table entry links the steps: its low
// nibble picks the defence motion and the later turn, its high nibble the answering action. The
// defence handler waits until the byte at record_b + 0x394 says that the strike is over, turns the
// defender and passes to the counter wait, which starts the counter strike. The guard tests reuse
// the fixture and add the guard motions.
constexpr uint32_t get_opponent_strike_level = 0x803626E0, strike_slot_marked = 0x80362758;
constexpr uint32_t lookup_defence_action = 0x80362820, begin_combatant_defence = 0x803628B8;
constexpr uint32_t defence_handler = 0x80362A54, defence_counter_wait_handler = 0x80362DF4;
constexpr uint32_t begin_guard_change = 0x80362EC8, guard_change_handler = 0x80363018, guard_settle_handler = 0x80363204;
constexpr uint32_t strike_setup_handler = 0x8036104C, clear_status_and_step = 0x80222708;

class Defence : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        give_parts_to_a();
        mem.write_u8(gs + 0x1031, 5);
        // Defence descriptors k = 0..4: motion 0x01960000 + k, flags 0x0100 + k, start frame k.
        for (uint32_t k = 0; k < 5; ++k) {
            // Motion, start frame and flags all differ with k, so a wrong choice of descriptor
            // shows in several fields.
            write_descriptor(20 + k, 0x01960000 + k, 0, static_cast<uint16_t>(k), static_cast<uint16_t>(0x0100 + k));
            mem.write_u32(defence_descriptors + 4 * k, descriptor(20 + k));
        }
        // Answers 30 to 33, indexed by the high nibble of the level.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u16(defence_actions + 2 * i, static_cast<uint16_t>(30 + i));
        // Each level differs in both nibbles from its neighbours: action 3 with 0x21 means motion
        // choice 1 and answer 2, which is action 32.
        write_strike_table({{.action = 0, .level = 0x00}, {.action = 3, .level = 0x21}, {.action = 4, .level = 0x32},
                            {.action = 5, .level = 0x13}, {.action = 6, .level = 0x04}});
        // The defence start is expected to copy this value to the model's speed at +0x24.
        mem.write_f32(record_a + 0x10, 1.25f);
    }
    // Writes the opponent's state and action before asking; only the low byte of the result
    // register is compared.
    uint8_t level_against(uint8_t opponent_state, uint8_t opponent_action) {
        mem.write_u8(record_b + 0x2D8, opponent_state);
        mem.write_u8(record_b + 0x2D9, opponent_action);
        return static_cast<uint8_t>(testbench::call_guest(rdram(), &ctx, get_opponent_strike_level, {task_a}).v0_u32());
    }
};

// States 0, 1, 9 and 10 read the level from the table. States 2, 12 and 13 give 4, and so does
// action 9, which has no entry.
TEST_F(Defence, TheStrikeLevelComesFromTheOpponentsEntryInStrikingStates) {
    const struct {
        uint8_t state, action, level;
    } cases[] = {{0, 3, 0x21}, {1, 4, 0x32}, {9, 5, 0x13}, {10, 3, 0x21}, {12, 3, 4}, {13, 3, 4}, {2, 3, 4}, {0, 9, 4}};
    for (const auto& c : cases) {
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(level_against(c.state, c.action), c.level) << int{c.state} << " " << int{c.action};
        // The two bytes allowed are the ones that level_against() itself writes after the
        // snapshot; the guest function changes nothing.
        EXPECT_EQ(unexpected_changes(before, {{record_b + 0x2D8, 2}}), "");
    }
    // The opponent's mirror bits do not mirror the action here.
    write_mirror_pairs({{3, 4}});
    mem.write_u8(record_b + 0x31, 0x60);
    EXPECT_EQ(level_against(0, 3), 0x21);
}

// The high nibble picks one of four half-words from +0x2BC, and the sign bit gives the answer:
// 0x8000 is marked, 0x7FFF is not. Nibbles past the fourth, such as 4 and F, answer 1. The defence
// action uses the high nibble too: 0x3F gives 33.
TEST_F(Defence, SlotMarksAndDefenceActions) {
    mem.write_u16(record_a + 0x2BC, 0x8000);
    mem.write_u16(record_a + 0x2BE, 0x7FFF);
    mem.write_u16(record_a + 0x2C0, 0xFFFF);
    mem.write_u16(record_a + 0x2C2, 0x0001);
    const uint32_t marks[][2] = {{0x00, 1}, {0x0F, 1}, {0x10, 0}, {0x20, 1}, {0x30, 0}, {0x40, 1}, {0xF0, 1}, {0x110, 0} /* the low byte only */};
    for (const auto& m : marks)
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, strike_slot_marked, {record_a, m[0]}).v0_u32(), m[1]) << std::hex << m[0];
    const uint32_t actions[][2] = {{0x04, 30}, {0x21, 32}, {0x3F, 33}, {0x10, 31}};
    for (const auto& a : actions)
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, lookup_defence_action, {record_a, a[0]}).v0_u32(), a[1]) << std::hex << a[0];
}

// Mirroring swaps motions 0 and 1, and 2 and 3, but leaves the answer alone. Level 0x21 gives
// descriptor 1, or 0 when mirrored, and action 32 both times. States 12 and 13 fall back to level
// 4 whatever the action, hence descriptor 4 and action 30.
TEST_F(Defence, TheDefenceMotionAndItsAnswerByLevelAndMirror) {
    const struct {
        uint8_t opponent_state, opponent_action;
        bool mirror;
        uint32_t descriptor_index, action;
    } cases[] = {
        {0, 3, false, 1, 32}, {0, 3, true, 0, 32},  {0, 4, false, 2, 33}, {0, 4, true, 3, 33},
        {0, 6, true, 4, 30} /* 4 is never mirrored */, {12, 3, false, 4, 30}, {13, 5, true, 4, 30},
    };
    for (const auto& c : cases) {
        mem.write_u8(record_b + 0x2D8, c.opponent_state);
        mem.write_u8(record_b + 0x2D9, c.opponent_action);
        mem.write_u8(record_a + 0x31, c.mirror ? 0x60 : 0x20);
        // Set again for each row, so the zero checked below shows that the start clears the part's
        // flags.
        mem.write_u16(part_kind_record(3) + 0x6C, 0x0200);
        call_handler(begin_combatant_defence, task_a);
        const uint32_t k = c.descriptor_index;
        EXPECT_EQ(mem.u32(model_a + 0x7C), descriptor(20 + k)) << int{c.opponent_action} << " mirror " << c.mirror;
        EXPECT_EQ(mem.u8(record_a + 0x2D9), c.action);
        EXPECT_EQ(mem.u32(record_a + 0x2D4), 0x801842A0u + 28 * c.action);
        EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01960000u + k);
        EXPECT_EQ(mem.u16(model_a + 0x20), k) << "the descriptor's start frame";
        // Mirroring adds bit 0x10 to the descriptor's flags: k = 3 gives 0x0113.
        EXPECT_EQ(mem.u16(model_a + 0x22), (0x0100 + k) + (c.mirror ? 0x10 : 0));
        EXPECT_EQ(mem.f32(model_a + 0x24), 1.25f);
        EXPECT_EQ(mem.u32(part_kind_record(5) + 0x5C), 0x01960000u + k) << "every part";
        EXPECT_EQ(part_flags(3), 0);
        EXPECT_EQ(handler_of(task_a), defence_handler);
        EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.0f);
    }
}

// Each motion has its own frame: 7 for 0x01900013, 3 for 0x01900014, 10 for 0x01900015, and none
// in the row for 0x01900016. The row at speed 0.5 covers a motion that advances by less than a
// whole frame a step.
TEST_F(Defence, TheEvasiveMotionsSetFlag0001OnTheirFrame) {
    const struct {
        uint32_t motion;
        float speed;
        uint16_t frame_after;
        bool flag;
    } cases[] = {{0x01900013, 1.0f, 7, true}, {0x01900014, 1.0f, 6, false}, {0x01900014, 0.5f, 3, true},
                 {0x01900015, 1.0f, 10, true}, {0x01900015, 1.0f, 7, false}, {0x01900016, 1.0f, 7, false}};
    for (const auto& c : cases) {
        // Puts the motion's end well past the frames tested, so the handler stays in the motion
        // and does not go on to the turn.
        model_motion->last_frame[c.motion] = 30;
        set_motion(model_a, c.motion, static_cast<uint16_t>(c.frame_after - 1), c.speed);
        mem.write_u16(model_a + 0x22, 0);
        call_handler(defence_handler, task_a);
        EXPECT_EQ(mem.u16(model_a + 0x22) & 1, c.flag ? 1 : 0) << std::hex << c.motion << std::dec << " " << c.frame_after;
    }
    // The opponent's strike over: the flag is cleared again.
    mem.write_u8(record_b + 0x394, 1);
    set_motion(model_a, 0x01900013, 6, 1.0f);
    call_handler(defence_handler, task_a);
    EXPECT_EQ(mem.u16(model_a + 0x22) & 1, 0);
}

// Angles wrap at 8192, so a quarter is 2048. The low nibble of the level decides: 3 gives no turn,
// 0 a quarter, 1 three quarters. From 7000, a turn of 2048 gives 9048, which wraps to 856, and
// 6144 gives 4952.
TEST_F(Defence, AfterTheMotionTheDefenderTurnsAQuarterAndWaitsForTheCounter) {
    const struct {
        uint8_t opponent_action;
        bool mirror;
        uint32_t motion, next_motion;
        uint32_t turn;
    } cases[] = {{5, false, 0x0190007A, 0x0190007C, 0} /* level 3 */, {0, false, 0x0190007B, 0x0190007D, 2048},
                 {3, true, 0x01900020, 0x01A00000, 6144} /* the unmirrored low nibble 1 */};
    for (const auto& c : cases) {
        mem.write_u8(record_b + 0x2D8, 0);
        mem.write_u8(record_b + 0x2D9, c.opponent_action);
        mem.write_u8(record_a + 0x31, c.mirror ? 0x60 : 0x20);
        mem.write_u8(record_b + 0x394, 0);
        mem.write_u16(kind_a + 0x12, 7000);
        set_motion(model_a, c.motion, 5);
        // The previous row left the task in the counter wait, so the handler is put back first.
        mem.write_u32(task_a + 0x1C, defence_handler);
        call_handler(defence_handler, task_a);
        EXPECT_EQ(handler_of(task_a), defence_handler) << "the opponent's strike has not ended";
        mem.write_u8(record_b + 0x394, 1);
        // Drops calls from the first step, so the count of one belongs to the step that turns.
        combat->rotate_bounds.clear_calls();
        call_handler(defence_handler, task_a);
        EXPECT_EQ(handler_of(task_a), defence_counter_wait_handler);
        EXPECT_EQ(mem.u16(kind_a + 0x12), (7000 + c.turn) & 0x1FFF);
        ASSERT_EQ(combat->rotate_bounds.calls().size(), 1u);
        EXPECT_EQ(combat->rotate_bounds.calls()[0].a1, c.turn);
        EXPECT_EQ(mem.u32(model_a + 0x1C), c.next_motion);
        EXPECT_EQ(mem.u16(model_a + 0x20), 1) << "stepped once";
    }
}

// The first call, with the strike still running, must leave the handler word untouched at 0. After
// that the action decides the state: 13 gives 0, while 14 and 30 give 1, so the boundary lies
// between 13 and 14.
TEST_F(Defence, TheCounterStrikeStartsOnceTheOpponentsStrikeMissed) {
    mem.write_u8(record_a + 0x2D9, 14);
    call_handler(defence_counter_wait_handler, task_a);
    EXPECT_EQ(handler_of(task_a), 0u);
    mem.write_u8(record_b + 0x394, 1);
    mem.write_u8(gs + 0x1030, 1);
    const struct {
        uint8_t action, state;
    } cases[] = {{14, 1}, {13, 0}, {30, 1}};
    for (const auto& c : cases) {
        mem.write_u8(record_a + 0x2D9, c.action);
        mem.write_u8(record_a + 0x2DD, 0);
        call_handler(defence_counter_wait_handler, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x2D8), c.state) << int{c.action};
        EXPECT_EQ(mem.u8(gs + 0x1030), 0);
        EXPECT_EQ(handler_of(task_a), strike_setup_handler) << "begin_combatant_strike";
        EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    }
}

class GuardChange : public Defence {
protected:
    void SetUp() override {
        Defence::SetUp();
        // Four different bytes, one per level, so the chosen motion id tells which index was used.
        mem.write_bytes(guard_motions, {11, 12, 13, 14});
    }
    // The guard level is held in bits 2 and 3 of the byte at +0x32.
    uint8_t level() const { return (mem.u8(record_a + 0x32) >> 2) & 3; }
};

// The order of precedence is 0x0001, 0x0008, 0x0004, then level 3 when none is held: 0x000C holds
// two buttons and gives 1. Button 0x0002 has no effect.
TEST_F(GuardChange, TheCButtonsChooseTheLevelFirstMatchWinning) {
    const struct {
        uint16_t held;
        uint8_t level;
    } cases[] = {{0x0001, 0}, {0x0009, 0}, {0x0005, 0}, {0x0008, 1}, {0x000C, 1}, {0x0004, 2}, {0x0000, 3}, {0x0002, 3}};
    for (const auto& c : cases) {
        press(task_a, 0, c.held);
        // Sets every bit except the level's, so a write that disturbs the others shows in the
        // check below.
        mem.write_u8(record_a + 0x32, 0xF3);
        mem.write_u8(record_a + 0x328, 3);
        call_handler(begin_guard_change, task_a);
        EXPECT_EQ(level(), c.level) << std::hex << c.held;
        EXPECT_EQ(mem.u8(record_a + 0x32) & 0xF3, 0xF3) << "only bits 2-3 change";
        EXPECT_EQ(mem.u8(record_a + 0x328), 0);
        EXPECT_EQ(handler_of(task_a), guard_change_handler);
    }
}

// Button 0x0008 gives level 1 and so motion byte 12. Mirrored, the motion comes from index 0, byte
// 11, while the stored level and the guard motion number stay 1.
TEST_F(GuardChange, TheGuardMotionIsMirroredButTheLevelIsKept) {
    for (bool mirror : {false, true}) {
        press(task_a, 0, 0x0008);
        mem.write_u8(record_a + 0x31, mirror ? 0x60 : 0x20);
        call_handler(begin_guard_change, task_a);
        for (int f = 0; f < 3; ++f) call_handler(guard_change_handler, task_a);
        EXPECT_EQ(handler_of(task_a), guard_settle_handler);
        EXPECT_EQ(mem.u32(model_a + 0x1C), character_motion_id(mirror ? 11 : 12));
        EXPECT_EQ(level(), 1);
        EXPECT_EQ(mem.u8(record_a + 0x32) & 0xE3, 0x21) << "guard motion 1, bit 5";
        // Six further steps finish the settle, which then clears bits 5 to 7 of the byte and hands
        // the task on.
        for (int f = 0; f < 6; ++f) call_handler(guard_settle_handler, task_a);
        EXPECT_EQ(handler_of(task_a), clear_status_and_step);
        EXPECT_EQ(mem.u8(record_a + 0x32) & 0xE0, 0);
    }
}

// For type 285 the guard change ends in its first call, and 0xFF becoming 0x12 shows that it
// clears the level bits as well.
TEST_F(GuardChange, Type285ReturnsAtOnceAndPhase15LeavesBothHandlersAlone) {
    mem.write_u16(task_a + 0x36, 285);
    mem.write_u8(record_a + 0x32, 0xFF);
    call_handler(begin_guard_change, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x12);
    EXPECT_EQ(handler_of(task_a), clear_status_and_step);
    mem.write_u16(task_a + 0x36, 80);
    mem.write_u8(gs + 0x1031, 15);
    // A nonzero value, so clearing this byte in phase 15 would appear in the diff.
    mem.write_u8(record_a + 0x392, 9);
    for (uint32_t handler : {guard_change_handler, guard_settle_handler}) {
        const testbench::MemorySnapshot before(rdram());
        call_handler(handler, task_a);
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    // Phase 12 hands both to the stance sequence; stance value 5 in the settle after its turn.
    mem.write_u8(gs + 0x1031, 12);
    call_handler(guard_change_handler, task_a);
    call_handler(guard_settle_handler, task_a);
    EXPECT_EQ(combat->stance_sequence.calls().size(), 2u);
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u8(record_a + 0x31, 5);
    // Earlier calls in this test may have used the same fake; clearing it ties the count to the
    // next step.
    combat->face_side.clear_calls();
    call_handler(guard_settle_handler, task_a);
    EXPECT_EQ(combat->spawn_action.calls().size(), 1u);
    EXPECT_EQ(combat->face_side.calls().size(), 1u) << "the facing step comes first";
}

}  // namespace
