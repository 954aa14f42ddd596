// The start of a strike, the approach handlers and the set-up: substitutions,
// the first handler, the waits, the reach band's blend count and descriptor.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

// These guest addresses are called directly, one call per frame, and compared with the handler
// word each routine leaves in the task. The beginning picks one of three routes: straight to the
// set-up, through the step-in, or through the hold and the wait; the longer two end in the set-up
// as well. The set-up then hands over to the active strike, the chain strike or the end of the
// strike. A handler that is still waiting leaves the word as it was, so a value from an earlier
// call can remain there.
constexpr uint32_t begin_combatant_strike = 0x80360818, strike_hold_handler = 0x80360AA8;
constexpr uint32_t strike_wait_turn_handler = 0x80360BDC, strike_step_in_handler = 0x80360D0C;
constexpr uint32_t strike_turn_handler = 0x80360EF8, strike_step_handler = 0x80360F9C, strike_setup_handler = 0x8036104C;
constexpr uint32_t strike_active_handler = 0x80361BCC, chain_strike_active_handler = 0x80363340;
constexpr uint32_t end_combatant_strike_handler = 0x8036265C;

class StrikeStart : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        ready_striker();
    }
    // Bits 5 and 6 of the byte as a number from 0 to 3: 0x20 reads as 1 and 0x60 as 3. Zero means
    // that no mirroring has been fixed yet, which makes the set-up run its settling motion first.
    uint8_t mirror(uint32_t record) const { return (mem.u8(record + 0x31) >> 5) & 3; }
};

TEST_F(StrikeStart, TheBeginningResetsTheStrikeAndSubstitutesTheAction) {
    // The first row meets all conditions for action 35: mode 10, the held bit 0x0004, 24 parts and
    // state 1. The next rows change one condition or a few and lose the substitution. Action 35
    // itself turns into 8 on a 20-part model but stays on a 24-part one. Type 285 turns action 3
    // into 36, and type 80 turns 36 back into 8. Types 329 and 243 take the approach in state 0
    // with the button held.
    const struct {
        uint16_t mode, held, type, parts;
        uint8_t state, action;
        uint8_t expected_action;
        bool entry_35, approach;
    } cases[] = {
        {10, 0x0004, 80, 24, 1, 3, 35, true, false},  {10, 0x0004, 80, 20, 1, 35, 8, false, false},
        {10, 0x0004, 80, 24, 0, 3, 3, false, false},  {11, 0x0004, 80, 24, 1, 3, 3, false, false},
        {10, 0x0000, 80, 24, 1, 3, 3, false, false},  {10, 0x0004, 329, 24, 0, 3, 3, false, true},
        {10, 0x0004, 243, 20, 0, 35, 8, false, true}, {0, 0, 285, 24, 0, 3, 36, false, false},
        {0, 0, 80, 24, 0, 36, 8, false, false},       {0, 0, 80, 24, 0, 35, 35, false, false},
    };
    for (const auto& c : cases) {
        mem.write_u16(gs + 0x2C, c.mode);
        press(task_a, 0, c.held);
        mem.write_u16(task_a + 0x36, c.type);
        mem.write_u16(model_a + 0x0C, c.parts);
        mem.write_u8(record_a + 0x2D8, c.state);
        mem.write_u8(record_a + 0x2D9, c.action);
        // A marker value: it survives unless the substitution by action 35 stores a new pointer,
        // here row 35 of a table with 28-byte rows.
        mem.write_u32(record_a + 0x2D4, 0x12345678);
        mem.write_u8(record_a + 0x391, 0);
        mem.write_u16(record_a + 0x44, 0);
        // The fields are filled with non-zero values before each case, so the zeros expected below
        // can only come from this call and not from a previous one.
        for (uint32_t off : {0x2E8u, 0x32Cu, 0x2DEu, 0x394u}) mem.write_u8(record_a + off, 1);
        mem.write_u8(record_a + 0x32, 0xFF);
        mem.write_f32(record_a + 0x2EC, 2.0f);
        mem.write_f32(record_a + 0x2F4, 0.5f);
        mem.write_u8(model_a + 0x84, 2);
        mem.write_u16(part_kind_record(9) + 0x6C, 0x0200);
        call_handler(begin_combatant_strike, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x2D9), c.expected_action) << c.mode << " " << c.type << " " << c.parts;
        EXPECT_EQ(mem.u32(record_a + 0x2D4), c.entry_35 ? 0x801842A0u + 35 * 28 : 0x12345678u);
        EXPECT_EQ(mem.u8(record_a + 0x391), c.approach ? 1 : 0);
        EXPECT_EQ(mem.u16(record_a + 0x44), c.approach ? 10 : 0);
        EXPECT_EQ(handler_of(task_a), c.approach ? strike_step_in_handler : strike_setup_handler);
        for (uint32_t off : {0x2E8u, 0x32Cu, 0x2DEu, 0x394u}) EXPECT_EQ(mem.u8(record_a + off), 0) << std::hex << off;
        // Only the top three bits are cleared: 0xFF becomes 0x1F, and the low five bits must
        // survive.
        EXPECT_EQ(mem.u8(record_a + 0x32), 0x1F);
        EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.0f);
        EXPECT_EQ(mem.f32(record_a + 0x2F4), 0.0f);
        EXPECT_EQ(mem.u8(model_a + 0x84), 0);
        EXPECT_EQ(part_flags(9), 0);
        EXPECT_EQ(mem.u8(gs + 0x1030), 0) << "the own side";
    }
}

TEST_F(StrikeStart, AHoldRequestOrStateTwelveOfTheOpponentSendsTheStrikeToTheHoldPath) {
    // Each pass switches on one trigger and switches the other off, so either one must be enough
    // alone. Both are read from the first combatant while the second one begins its strike.
    for (int variant = 0; variant < 2; ++variant) {
        mem.write_u8(record_a + 0x393, variant == 0 ? 1 : 0);
        mem.write_u8(record_a + 0x2D8, variant == 1 ? 12 : 0);
        // Cleared on each pass, because the first pass leaves it at 1 and the second would then
        // prove nothing.
        mem.write_u8(record_b + 0x2DD, 0);
        call_handler(begin_combatant_strike, task_b);
        EXPECT_EQ(handler_of(task_b), strike_hold_handler);
        EXPECT_EQ(mem.u8(gs + 0x1030), 0) << "the side selector on the opponent (the first side)";
        EXPECT_EQ(mem.u8(record_b + 0x2DD), 1);
    }
    // The separation is refreshed for the reach test.
    EXPECT_EQ(mem.f32(gs + 0xB90), 40.0f);
}

TEST_F(StrikeStart, TheHoldPathWaitsForTheFacingAndTheOpponentThenClampsItsGauge) {
    mem.write_u8(record_a + 0x393, 1);
    // With this byte at 1 the mirror bits become 3; the settling test of the set-up has it at 0
    // and gets 2.
    mem.write_u8(record_b + 0x2F9, 1);
    call_handler(begin_combatant_strike, task_b);
    // The blend lasts three frames and the facing is asked for on each of them, hence the three
    // recorded calls.
    for (int f = 0; f < 3; ++f) call_handler(strike_hold_handler, task_b);
    EXPECT_EQ(handler_of(task_b), strike_wait_turn_handler) << "a 3-frame blend once the mirror bits are set";
    EXPECT_EQ(mirror(record_b), 3);
    EXPECT_EQ(model_motion->blend.calls().back().a2, character_motion_id(0));
    EXPECT_EQ(combat->face_side.calls().size(), 3u);
    // Settling, then the opponent's status bit 24, hold the wait.
    neighbours->settle_facing.script_returns({1, 0});
    call_handler(strike_wait_turn_handler, task_b);
    EXPECT_EQ(handler_of(task_b), strike_wait_turn_handler);
    // The byte at +0x30 is the top byte of a big-endian word, so 0x01 is bit 24. The facing
    // reports 0 on this call, which leaves this bit as the thing that holds the handler.
    mem.write_u8(record_a + 0x30, 0x01);
    call_handler(strike_wait_turn_handler, task_b);
    EXPECT_EQ(handler_of(task_b), strike_wait_turn_handler);
    mem.write_u8(record_a + 0x30, 0x00);
    // The two gauges differ on purpose: 250 at +0x300 of the second record shows that its own
    // value was taken, where 260 would mean that the opponent's was.
    mem.write_u16(record_a + 0x06, 260);
    mem.write_u16(record_b + 0x06, 250);
    mem.write_u8(record_b + 0x2D8, 3);
    call_handler(strike_wait_turn_handler, task_b);
    EXPECT_EQ(handler_of(task_b), strike_setup_handler);
    EXPECT_EQ(mem.u8(record_a + 0x393), 0);
    EXPECT_EQ(mem.u8(record_b + 0x2DD), 0);
    EXPECT_EQ(mem.u8(gs + 0x1030), 1) << "back on the own side";
    // The selector is back on the own side when the clamp runs.
    EXPECT_EQ(mem.u16(record_b + 0x300), 250);
    EXPECT_EQ(mem.u16(record_a + 0x300), 0);
    EXPECT_EQ(mem.u8(record_b + 0x392), 0);
}

TEST_F(StrikeStart, ObjectType285NeverTurnsInTheApproach) {
    mem.write_u16(task_a + 0x36, 285);
    mem.write_u8(record_a + 0x31, 0x20);
    for (int f = 0; f < 3; ++f) call_handler(strike_hold_handler, task_a);
    // A return of 1 means the facing is still turning. It is scripted but must stay unused: the
    // empty call lists below show that this type never asks.
    neighbours->settle_facing.script_returns({1});
    call_handler(strike_wait_turn_handler, task_a);
    call_handler(strike_step_in_handler, task_a);
    EXPECT_TRUE(combat->face_side.calls().empty());
    EXPECT_TRUE(neighbours->settle_facing.calls().empty());
    EXPECT_EQ(handler_of(task_a), strike_step_handler);
}

TEST_F(StrikeStart, TheStepInTurnsOrStepsAndEndsInTheSetUp) {
    // The current motion index 0 skips the motion-0 wait.
    set_motion(model_a, character_motion_id(0), 0);
    // A return of 1 asks for a turn, so the step-in starts one turn motion and goes to the turn
    // handler instead of the step.
    combat->face_side.script_returns({1});
    call_handler(strike_step_in_handler, task_a);
    EXPECT_EQ(handler_of(task_a), strike_turn_handler);
    ASSERT_EQ(combat->turn_motion.calls().size(), 1u);
    // The first turn frame still settles and keeps its handler; the second gets 0 and starts the
    // step with motion 29.
    neighbours->settle_facing.script_returns({1, 0});
    call_handler(strike_turn_handler, task_a);
    EXPECT_EQ(handler_of(task_a), strike_turn_handler);
    call_handler(strike_turn_handler, task_a);
    EXPECT_EQ(handler_of(task_a), strike_step_handler);
    EXPECT_EQ(mem.u32(model_a + 0x1C), character_motion_id(29));
    for (int f = 0; f < 6; ++f) call_handler(strike_step_handler, task_a);
    EXPECT_EQ(handler_of(task_a), strike_setup_handler);
    EXPECT_EQ(mem.u32(model_a + 0x1C), character_motion_id(0));
    // Another motion: the blend into motion 0 first, then the step straight away (no turn).
    mem.write_u8(record_a + 0x31, 0x20);
    set_motion(model_a, character_motion_id(7), 0);
    call_handler(strike_step_in_handler, task_a);
    // The set-up handler here is left over from the first half of the test. It shows that the
    // step-in has installed nothing on the first of its three blend frames.
    EXPECT_EQ(handler_of(task_a), strike_setup_handler) << "the blend of 3 frames is not complete";
    call_handler(strike_step_in_handler, task_a);
    call_handler(strike_step_in_handler, task_a);
    EXPECT_EQ(handler_of(task_a), strike_step_handler);
    EXPECT_EQ(mem.u32(model_a + 0x1C), character_motion_id(29));
}

class StrikeSetUp : public StrikeStart {
protected:
    void SetUp() override {
        StrikeStart::SetUp();
        mem.write_u8(record_a + 0x31, 0x20);  // mirror bits 1: no settling motion
        // r = 3 for every action (source 0: 8 / 4, x 3 x 0.5); margins (1, 2, 4): bands at 4, 5, 7.75.
        mem.write_f32(model_a + 0x5C, 8.0f);
        mem.write_f32(model_a + 0x58, 6.0f);
        mem.write_f64(reach_divisor_0, 4.0);
        mem.write_f64(reach_divisor_1, 3.0);  // slots 1 and 5 reach from +0x58: 6 / 3 = 2 as well
        mem.write_f64(reach_scale, 0.5);
        mem.write_f64(reach_scale_36, 1.0);
        // All five rows hold the same margins, so the band depends on the distance alone, and the
        // descriptor that is picked reveals the row of the contact table.
        for (uint32_t row = 0; row < 5; ++row) {
            mem.write_f32(reach_margins + 12 * row, 1.0f);
            mem.write_f32(reach_margins + 12 * row + 4, 2.0f);
            mem.write_f32(reach_margins + 12 * row + 8, 4.0f);
        }
        for (uint32_t row = 0; row < 5; ++row)
            for (uint32_t column = 0; column < 3; ++column) {
                // Fifteen distinct descriptors, numbers 10 to 24, one for each row and column. Row
                // 1, column 2 is number 15, so a wrong row or column shows up as a different
                // pointer.
                write_descriptor(10 + 3 * row + column, 0x01950000 + 16 * row + column);
                // Filled with ones so that the set-up's clearing of this halfword can be seen.
                mem.write_u16(descriptor(10 + 3 * row + column) + 6, 0xFFFF);
                mem.write_u32(contact_table + 12 * row + 4 * column, descriptor(10 + 3 * row + column));
            }
        // The blend factors: slots 0 and 1 use the one at +0x18, slot 5 the one at +0x1C. The
        // product with the band's frame count is cut to a whole number, so 1.5 x 5 = 7.5 gives 7
        // and 2.25 x 5 = 11.25 gives 11.
        mem.write_f32(record_a + 0x18, 1.5f);
        mem.write_f32(record_a + 0x1C, 2.25f);
        // The blend column counts for action 36 only. Action 1 has 0 here and still blends for 4
        // or 7 frames, as its count comes from the band.
        write_strike_table({{.action = 0, .slot = 0, .blend = 7, .reach = 3.0f, .strike = descriptor(1)},
                            {.action = 1, .slot = 1, .blend = 0, .reach = 3.0f, .strike = descriptor(1)},
                            {.action = 2, .slot = 5, .blend = 7, .reach = 3.0f, .strike = descriptor(1)},
                            {.action = 36, .slot = 2, .blend = 9, .reach = 3.0f, .strike = descriptor(2)}});
        write_descriptor(1, 0x01900040);
        write_descriptor(2, 0x01900050);
        mem.write_u32(record_a + 0x2D4, 0x801842A0 + 28 * 5);  // rate percent 105
    }
    // Runs one frame of the set-up. The distance goes straight into the shared state, so the bands
    // follow this argument and not the positions of the models.
    void set_up_at(uint8_t action, float distance) {
        mem.write_u8(record_a + 0x2D9, action);
        mem.write_f32(gs + 0xB90, distance);
        call_handler(strike_setup_handler, task_a);
    }
};

TEST_F(StrikeSetUp, TheReachBandChoosesTheContactDescriptorAndTheBlendCount) {
    // The band code is the column of the contact table and runs against the band number: band 3
    // gives 0, band 2 gives 1, and bands 1 and 0 share 2. Distance 4.5 lies between the edges 4
    // and 5, so it is band 2 and takes the shorter blend.
    const struct {
        uint8_t action;
        float distance;
        uint8_t band_code;
        uint32_t row;
        uint16_t blend;
    } cases[] = {
        {0, 0.0f, 0, 0, 7} /* band 3: 1.5 x 5 */, {0, 4.5f, 1, 0, 6} /* band 2, slot 0: 1.5 x 4 */,
        {1, 4.5f, 1, 1, 4} /* band 2, slot 1: 1.5 x 3 */, {1, 6.0f, 2, 1, 7} /* band 1 */,
        {1, 10.0f, 2, 1, 7} /* band 0 */, {2, 0.0f, 0, 0, 11} /* slot 5: row 0, 2.25 x 5 */,
    };
    for (const auto& c : cases) {
        set_up_at(c.action, c.distance);
        ASSERT_EQ(handler_of(task_a), strike_active_handler) << int{c.action};
        EXPECT_EQ(mem.u8(record_a + 0x2DC), c.band_code) << int{c.action} << " " << c.distance;
        const uint32_t p = descriptor(10 + 3 * c.row + c.band_code);
        EXPECT_EQ(mem.u32(model_a + 0x7C), p);
        EXPECT_EQ(mem.u32(p + 8), descriptor(1)) << "the strike descriptor follows the contact descriptor";
        EXPECT_EQ(mem.u16(p + 6), 0);
        EXPECT_EQ(mem.u16(model_a + 0x80), 3);
        EXPECT_EQ(mem.u16(model_a + 0x82), c.blend);
        EXPECT_FLOAT_EQ(mem.f32(record_a + 0x2EC), 1.05f);
        EXPECT_EQ(mem.u8(record_a + 0x392), 0);
        // Some cases share a descriptor, so the fill value is put back; otherwise the later one
        // would find the halfword already zero.
        mem.write_u16(descriptor(10 + 3 * c.row + c.band_code) + 6, 0xFFFF);
        // The handler is put back too, so that the next case must install the active handler
        // itself.
        mem.write_u32(task_a + 0x1C, strike_setup_handler);
    }
    mem.write_f32(record_a + 0x18, 0.0f);
    set_up_at(0, 0.0f);
    EXPECT_EQ(mem.u16(model_a + 0x82), 0) << "a zero factor";
}

TEST_F(StrikeSetUp, TheStrikeMarksItsLimbAndRecordsItsPosition) {
    // With the root at x = 10, part 21 lies at (10 + 21, 2 x 21, -21), which gives the 31, 42 and
    // -21 below.
    place(kind_a, 10.0f, 0.0f, 0.0f);
    set_up_at(1, 0.0f);
    EXPECT_EQ(part_flags(11) & 0x0200, 0x0200);
    EXPECT_EQ(part_flags(12) & 0x0200, 0x0200);
    EXPECT_EQ(part_flags(8) & 0x0200, 0);
    EXPECT_EQ(mem.f32(record_a + 0x314), 31.0f) << "limb part 21 of slot 1";
    EXPECT_EQ(mem.f32(record_a + 0x318), 42.0f);
    EXPECT_EQ(mem.f32(record_a + 0x31C), -21.0f);
    ASSERT_EQ(neighbours->action_part_models.calls().size(), 1u);
    EXPECT_EQ(neighbours->action_part_models.calls()[0].a2, 0u);
}

TEST_F(StrikeSetUp, Action36KeepsItsOwnDescriptorAndTheBandCode) {
    // The classification yields only 0, 1 or 2 here, so a surviving 7 proves that action 36 leaves
    // the code alone. Its blend count of 9 comes straight from the table entry.
    mem.write_u8(record_a + 0x2DC, 7);
    set_up_at(36, 10.0f);
    EXPECT_EQ(mem.u8(record_a + 0x2DC), 7);
    EXPECT_EQ(mem.u32(model_a + 0x7C), descriptor(2));
    EXPECT_EQ(mem.u16(model_a + 0x80), 3);
    EXPECT_EQ(mem.u16(model_a + 0x82), 9);
    write_strike_table({{.action = 36, .slot = 2, .blend = 0, .strike = descriptor(2)}});
    mem.write_u32(task_a + 0x1C, strike_setup_handler);
    set_up_at(36, 10.0f);
    EXPECT_EQ(mem.u16(model_a + 0x80), 2) << "no blend count: the descriptor starts";
}

TEST_F(StrikeSetUp, ChainStatesHandOverToTheChainStrike) {
    // States 9 and 10 are the chain states; 8 and 11 are their direct neighbours and check both
    // ends of the range.
    for (uint8_t state : {9, 10, 8, 11}) {
        mem.write_u8(record_a + 0x2D8, state);
        set_up_at(0, 0.0f);
        EXPECT_EQ(handler_of(task_a), state == 9 || state == 10 ? chain_strike_active_handler : strike_active_handler) << int{state};
    }
}

TEST_F(StrikeSetUp, WithoutMirrorBitsTheSettlingMotionComesFirst) {
    mem.write_u8(record_a + 0x31, 0x00);
    mem.write_u8(record_a + 0x2F9, 0);
    // Nine frames stop one short of the ten-frame blend, so no handler is installed yet. The tenth
    // completes the blend and fixes the mirror bits, but the scripted 1 keeps it waiting until the
    // eleventh.
    for (int f = 0; f < 9; ++f) set_up_at(0, 0.0f);
    EXPECT_EQ(handler_of(task_a), 0u) << "ten frames of blending into motion 0";
    EXPECT_EQ(combat->face_side.calls().size(), 9u);
    neighbours->settle_facing.script_returns({1, 0});
    set_up_at(0, 0.0f);
    EXPECT_EQ(handler_of(task_a), 0u) << "the facing still settles";
    EXPECT_EQ(mirror(record_a), 2) << "fixed once the blend completed";
    set_up_at(0, 0.0f);
    EXPECT_EQ(handler_of(task_a), strike_active_handler);
}

TEST_F(StrikeSetUp, WithoutAnEntryTheStrikeIsSkipped) {
    // Neither action 9 nor the fallback action 0 is in the table. The failed fallback still leaves
    // the action byte at 0.
    write_strike_table({{.action = 4}});
    mem.write_u8(record_a + 0x2D9, 9);
    set_up_at(9, 0.0f);
    EXPECT_EQ(handler_of(task_a), end_combatant_strike_handler);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 0);
}

}  // namespace
