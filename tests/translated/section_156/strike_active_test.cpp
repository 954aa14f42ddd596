// The active strike, its follow-through and the action's end, and the chain
// strikes; then the strike played on the walk from its start to the fight
// layer's next state.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// These are guest addresses. A task's handler is stored as a plain address at +0x1C, so the tests
// run a step by calling one of these and read the outcome by comparing handler_of(task) with
// another.
constexpr uint32_t begin_combatant_strike = 0x80360818, strike_setup_handler = 0x8036104C;
constexpr uint32_t strike_active_handler = 0x80361BCC, strike_impact_hold_handler = 0x803621A8;
constexpr uint32_t strike_impact_recover_handler = 0x80362234, strike_follow_through_handler = 0x803622EC;
constexpr uint32_t end_combatant_strike_handler = 0x8036265C;
constexpr uint32_t chain_strike_active_handler = 0x80363340, select_chain_follow_up = 0x80363904;
constexpr uint32_t chain_follow_through_handler = 0x803639F0, chain_quick_follow_through_handler = 0x80363D5C;
constexpr uint32_t chain_pause_handler = 0x80363FFC, chain_next_strike_handler = 0x80364024, chain_hold_handler = 0x80364174;
constexpr uint32_t receive_combatant_hit = 0x80364D2C;
// One motion per descriptor, so the model's motion also tells which part of the strike is playing.
constexpr uint32_t strike_motion = 0x01900040, recovery_motion = 0x01900041, follow_motion = 0x01900042;
constexpr uint32_t counter_motion = 0x01900043;
// A scratch address that stands for the opponent's reaction task. The faked reaction call stores
// it at gs+0x1118, and the strike handler then writes a u16 at its +0x5C.
constexpr uint32_t reaction_task = 0x80306800;
constexpr uint32_t chain_list = 0x80306900;

// Puts a striker on task a and an opponent on task b, with a strike table in which the strike,
// follow-through, recovery and counter descriptors are all different. Tests then set the model's
// motion, the contact byte +0x2E8 and the opponent's state by hand, run one handler, and read
// which handler, mode (+0x84) and descriptor (+0x7C) it chose.
class StrikeFlow : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        ready_striker();
        write_descriptor(1, strike_motion, 0, 0);
        write_descriptor(2, recovery_motion, 0, 0);
        write_descriptor(3, follow_motion, 0, 0);
        write_descriptor(4, counter_motion, 0, 0);
        // The two u16 values at +6 differ on purpose: the value that reaches step_action_state
        // tells whether the action ended through the follow-through (0x33) or the recovery (0x22).
        mem.write_u16(descriptor(3) + 6, 0x0033);  // handed to the fight layer at the end
        mem.write_u16(descriptor(2) + 6, 0x0022);
        // The window runs from frame 2 to frame 4, and the flip mask is 4. The action number is
        // filled in by the loop below.
        const StrikeEntry base{.slot = 0, .flip = 4, .start = 2, .end = 4, .strike = descriptor(1), .follow_through = descriptor(3),
                               .recovery = descriptor(2), .counter = descriptor(4)};
        std::vector<StrikeEntry> entries;
        // The same entry is stored under four action numbers, so a test can change +0x2D9 to one
        // of them and still find the same window and descriptors.
        for (uint8_t action : {0, 1, 6, 20}) {
            StrikeEntry e = base;
            e.action = action;
            entries.push_back(e);
        }
        write_strike_table(entries);
        // The mirror value sits in bits 5 and 6 of this byte: 0x20 gives 1 and 0x60 gives 3.
        mem.write_u8(record_a + 0x31, 0x20);  // mirror bits 1
        mem.write_u8(record_a + 0x2D9, 1);
        // Both speeds are 1.0, so whichever of the two an action uses, a sequence moves one frame
        // per step.
        mem.write_f32(record_a + 0x18, 1.0f);
        mem.write_f32(record_a + 0x1C, 1.0f);
        place(kind_b, 0.0f, 0.0f, 40.0f, 0);
        // The fake has to store a task here because the strike handler writes to the task it finds
        // at gs+0x1118 after the call. The same field being nonzero beforehand blocks a new
        // reaction, so tests that expect one clear it first.
        combat->reaction.on_call([](uint8_t* rdram, zephr_context*) { zephr::store_u32(rdram, gs + 0x1118, reaction_task); });
        hit = std::make_unique<testbench::PatchedEntryFake>(receive_combatant_hit, velquora::section_156::receive_combatant_hit);
    }
    // The model playing the strike descriptor at a frame.
    void striking_at(uint16_t frame) {
        // The descriptor and the sequence state go together with the motion: 0 at +0x80 means that
        // no sequence start is pending, so the model counts as already playing this strike.
        mem.write_u32(model_a + 0x7C, descriptor(1));
        mem.write_u16(model_a + 0x80, 0);
        set_motion(model_a, strike_motion, frame);
    }
    void active() { call_handler(strike_active_handler, task_a); }
    uint8_t mirror(uint32_t record) const { return (mem.u8(record + 0x31) >> 5) & 3; }

    void TearDown() override {
        // The entry patch is released before the base class tears down the rig it was placed on.
        hit.reset();
        CombatMovesTest::TearDown();
    }
    // receive_combatant_hit, recorded on its entry: the opponent's state after a handled contact.
    std::unique_ptr<testbench::RecordingFake> hit;
};

// The first row meets all the conditions and the later ones change one or two inputs. A refusal by
// the permission byte, type, gauge, frame or an already running reaction sets gs+0x230 to 1, while
// a lost roll or a separation out of reach leaves it 0.
TEST_F(StrikeFlow, TheOpponentReactsToAStrikeThatWillReachIt) {
    testbench::PatchedEntryFake rng(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
    // A reach of 0 (model +0x5C = 0) with the far margin 50: a separation of 1 is in reach, 100 is not.
    mem.write_f64(reach_divisor_0, 1.0);
    // With a reach of 0 this margin alone is the limit: 1 passes and 100 fails.
    mem.write_f32(reach_margins + 8, 50.0f);
    const struct {
        uint8_t allowed;
        uint16_t type, gauge, frame;
        uint32_t running;
        uint8_t kind;
        int32_t roll;
        float separation;
        bool reacts, side_byte;
    } cases[] = {
        {1, 80, 100, 1, 0, 0, 0, 1.0f, true, false},   {0, 80, 100, 1, 0, 0, 0, 1.0f, false, true},
        {1, 285, 100, 1, 0, 0, 0, 1.0f, false, true},  {1, 80, 99, 1, 0, 0, 0, 1.0f, false, true},
        {1, 80, 100, 2, 0, 0, 0, 1.0f, false, true},   {1, 80, 100, 1, 0x80306A00, 0, 0, 1.0f, false, true},
        {1, 80, 100, 1, 0, 2, 1, 1.0f, false, false},  {1, 80, 100, 1, 0, 2, 0, 1.0f, true, false},
        {1, 80, 100, 1, 0, 1, 2, 1.0f, true, false},   {1, 80, 100, 1, 0, 0, 0, 100.0f, false, false},
    };
    for (const auto& c : cases) {
        mem.write_u8(gs + 0x1B, c.allowed);
        mem.write_u16(task_a + 0x36, c.type);
        mem.write_u16(record_a + 0x300, c.gauge);
        // Rewritten for each row, because a row that reacts leaves the reaction task here and
        // would block the next one.
        mem.write_u32(gs + 0x1118, c.running);
        mem.write_u8(model_a + 0x74, c.kind);
        mem.write_f32(gs + 0xB90, c.separation);
        mem.write_u8(gs + 0x230, 0);
        rng.script_returns({c.roll});
        combat->reaction.clear_calls();
        // This call is for the descriptor and the sequence state; its frame is replaced just
        // below.
        striking_at(static_cast<uint16_t>(c.frame - 1));
        // The frame is tested before the step: the model shows c.frame when the handler runs.
        set_motion(model_a, strike_motion, c.frame, 0.5f);
        active();
        EXPECT_EQ(combat->reaction.calls().size(), c.reacts ? 1u : 0u) << int{c.allowed} << " " << c.type << " " << c.gauge;
        EXPECT_EQ(mem.u8(gs + 0x230), c.side_byte ? 1 : 0);
        if (c.reacts) {
            EXPECT_EQ(std::bit_cast<float>(combat->reaction.calls()[0].a1), 1.0f);
            // The speed of 0.5 set above enters the delay: 4 x 0.5 is 2, plus 5.0 is 7.
            EXPECT_EQ(mem.u16(reaction_task + 0x5C), 7) << "(int)(4 x 0.5 + 5.0)";
            EXPECT_EQ(rng.calls().size(), c.kind >= 2 ? 1u : 0u);
        }
        rng.clear_calls();
        // Cleared so that the 7 from this row cannot satisfy the check in a later one.
        mem.write_u16(reaction_task + 0x5C, 0);
    }
}

// Runs the active handler twice on the same contact. The first run must set the handled mark at
// +0x32C, push, rumble and give the opponent its hit handler; the second must find the mark and do
// none of it again.
TEST_F(StrikeFlow, AContactIsHandledOnceAndTheOpponentIsHit) {
    mem.write_u16(record_a + 0x300, 100);
    // The stored limb position is 10 behind the part on z (-30 against -20), so the movement has a
    // clear direction. It must be read before it is refreshed, otherwise the difference would be
    // zero and give no side.
    mem.write_f32(record_a + 0x314, 20.0f);
    mem.write_f32(record_a + 0x318, 40.0f);
    mem.write_f32(record_a + 0x31C, -30.0f);  // part 20 is at (20, 40, -20): a movement along +z
    place(kind_b, 0.0f, 0.0f, 40.0f, 2048);
    striking_at(5);  // progress 1.0 at the window's end
    // A nonzero value here is the contact report. The tests write it in place of the collision
    // pass.
    mem.write_u8(record_a + 0x2E8, 2);
    active();
    EXPECT_EQ(mem.u8(record_a + 0x32C), 1);
    EXPECT_EQ(handler_of(task_b), receive_combatant_hit);
    ASSERT_EQ(combat->push_from_strike->calls().size(), 1u);
    EXPECT_EQ(combat->push_from_strike->calls()[0].a2, 15u);
    EXPECT_EQ(mem.u8(record_b + 0x320), 1) << "the movement from the opponent's quarter";
    ASSERT_EQ(neighbours->rumble->calls().size(), 1u);
    EXPECT_EQ(neighbours->rumble->calls()[0].a1, 5u);
    EXPECT_EQ(neighbours->rumble->calls()[0].a2, 7u) << "progress 1.0 x 7";
    EXPECT_EQ(mem.f32(record_a + 0x314), 20.0f) << "the limb position refreshed after the side";
    EXPECT_EQ(mem.f32(record_a + 0x31C), -20.0f);
    // The opponent's handler is emptied, so a second hit would show up as a new address there.
    mem.write_u32(task_b + 0x1C, 0);
    active();
    EXPECT_EQ(combat->push_from_strike->calls().size(), 1u) << "handled once";
    EXPECT_EQ(handler_of(task_b), 0u);
    EXPECT_NE(handler_of(task_a), strike_impact_hold_handler) << "a gauge of 100 holds no impact";
}

// The gauge at +0x300 separates the two contact tests: at 100 the strike plays on, at 99 the
// active handler switches to the impact hold. The chain is then active, hold, recover, end,
// followed by the case of a countering opponent.
TEST_F(StrikeFlow, AnEarlyContactWithALowGaugeHoldsTheImpactThenRecovers) {
    mem.write_u16(record_a + 0x300, 99);
    striking_at(0);
    mem.write_u8(record_a + 0x2E8, 2);
    active();
    EXPECT_EQ(handler_of(task_a), strike_impact_hold_handler);
    EXPECT_EQ(mem.u16(model_a + 0x22) & 0x0002, 0x0002);
    EXPECT_EQ(neighbours->rumble->calls()[0].a2, 0u) << "a contact before the window: progress 0";
    // The held impact plays backwards to frame 0, then blends into 0x01900157 over 10 frames.
    for (int f = 0; f < 3 && handler_of(task_a) == strike_impact_hold_handler; ++f) call_handler(strike_impact_hold_handler, task_a);
    EXPECT_EQ(handler_of(task_a), strike_impact_recover_handler);
    // Exactly as many calls as the blend has frames; the end handler must be in place after the
    // tenth.
    for (int f = 0; f < 10; ++f) call_handler(strike_impact_recover_handler, task_a);
    EXPECT_EQ(handler_of(task_a), end_combatant_strike_handler);
    EXPECT_EQ(mem.u32(model_a + 0x1C), 0x01900157u);
    // A countering opponent gets the contact feedback instead of the push and the hit.
    mem.write_u8(record_b + 0x2D8, 13);
    mem.write_u8(record_b + 0x2DB, 1);
    mem.write_u32(task_b + 0x1C, 0);
    striking_at(3);
    // The first contact left its handled mark here. Without this reset the handler would skip the
    // second contact.
    mem.write_u8(record_a + 0x32C, 0);
    active();
    ASSERT_EQ(combat->contact_feedback->calls().size(), 1u);
    EXPECT_EQ(combat->contact_feedback->calls()[0].a2, 10u);
    EXPECT_EQ(handler_of(task_b), 0u);
}

// Action 1 takes its speed from +0x18 and action 20 from +0x1C. When the chosen one is 0 the rate
// at +0x10 is used instead: action 20 with 0.0 at +0x1C plays at 3.5.
TEST_F(StrikeFlow, TheSequenceSpeedFollowsTheActionGroup) {
    const struct {
        uint8_t action;
        float low, high, rate;
        bool mirror;
        float speed;
    } cases[] = {{1, 1.5f, 2.5f, 3.0f, false, 1.5f}, {20, 1.5f, 2.5f, 3.0f, true, 2.5f}, {1, 0.0f, 2.5f, 3.0f, false, 3.0f},
                 {20, 1.5f, 0.0f, 3.5f, false, 3.5f}};
    for (const auto& c : cases) {
        mem.write_u8(record_a + 0x2D9, c.action);
        mem.write_f32(record_a + 0x18, c.low);
        mem.write_f32(record_a + 0x1C, c.high);
        mem.write_f32(record_a + 0x10, c.rate);
        // Both bytes have bit 5 set, so bit 6 alone makes the difference: 0x60 asks the sequence
        // for a mirrored motion and 0x20 does not.
        mem.write_u8(record_a + 0x31, c.mirror ? 0x60 : 0x20);
        motion->sequence.clear_calls();
        striking_at(0);
        active();
        ASSERT_EQ(motion->sequence.calls().size(), 1u);
        EXPECT_EQ(std::bit_cast<float>(motion->sequence.calls()[0].a2), c.speed) << int{c.action};
        EXPECT_EQ(motion->sequence.calls()[0].a3, c.mirror ? 1u : 0u);
    }
}

// At the strike's last frame the contact decides first: without one the recovery follows in mode
// 2, whether or not the opponent counters. With one, a countering opponent selects the counter
// descriptor in mode 4, any other the follow-through in mode 1.
TEST_F(StrikeFlow, TheDescriptorsEndChoosesTheFollowThroughOrTheRecovery) {
    for (bool contact : {true, false}) {
        for (bool countered : {false, true}) {
            mem.write_u8(record_b + 0x2D8, countered ? 13 : 0);
            mem.write_u8(record_b + 0x2DB, countered ? 1 : 0);
            striking_at(5);
            mem.write_u8(record_a + 0x2E8, contact ? 2 : 0);
            // The contact is marked as handled beforehand, so this test sees the choice at the end
            // and not another hit.
            mem.write_u8(record_a + 0x32C, 1);
            active();
            EXPECT_EQ(handler_of(task_a), strike_follow_through_handler);
            // The value 2 asks for a sequence start. The handler only requests it; the stepper
            // starts the new motion in a following frame.
            EXPECT_EQ(mem.u16(model_a + 0x80), 2);
            EXPECT_EQ(mem.u8(model_a + 0x84), contact ? (countered ? 4 : 1) : 2);
            EXPECT_EQ(mem.u32(model_a + 0x7C), contact ? (countered ? descriptor(4) : descriptor(3)) : descriptor(2));
            EXPECT_EQ(mem.u8(record_a + 0x392), 4);
        }
    }
}

// Type 244 has its own sound whatever the action is here; for type 80 the action chooses between
// 954 and 950. The test runs the recovery from the pending start to the end handler and notes the
// step in which the sound came.
TEST_F(StrikeFlow, TheMissSoundPlaysOnceOnTheRecoverysSecondFrame) {
    const struct {
        uint16_t type;
        uint8_t action;
        uint32_t sound;
    } cases[] = {{80, 1, 954}, {80, 20, 950}, {244, 1, 553}};
    for (const auto& c : cases) {
        mem.write_u16(task_a + 0x36, c.type);
        mem.write_u8(record_a + 0x2D9, c.action);
        mem.write_u8(model_a + 0x84, 2);
        mem.write_u32(model_a + 0x7C, descriptor(2));
        mem.write_u16(model_a + 0x80, 2);
        mem.write_u8(record_a + 0x2E8, 0);
        // The loop below runs while this handler is installed, so it has to be stored before the
        // first call.
        mem.write_u32(task_a + 0x1C, strike_follow_through_handler);
        neighbours->sound.clear_calls();
        std::vector<uint16_t> frames_at_sound;
        for (int f = 0; f < 8 && handler_of(task_a) == strike_follow_through_handler; ++f) {
            // Comparing the count before and after each step gives the frame of the sound, which
            // the list of sounds alone would not show.
            const size_t before = neighbours->sound.calls().size();
            call_handler(strike_follow_through_handler, task_a);
            if (neighbours->sound.calls().size() != before) frames_at_sound.push_back(static_cast<uint16_t>(f));
        }
        EXPECT_EQ(neighbours->sounds(), std::vector<uint32_t>{c.sound}) << c.type << " " << int{c.action};
        // The stepper starts the recovery in the first frame (frame 0) and counts one a frame: frame 2 is seen in the fourth.
        EXPECT_EQ(frames_at_sound, std::vector<uint16_t>{3});
        EXPECT_EQ(handler_of(task_a), end_combatant_strike_handler);
        EXPECT_EQ(mem.u8(record_a + 0x394), 1) << "a missed strike is over for the defender";
        // The flip happens when the mode's bit is in the entry's mask; 2 and 4 have no bit in
        // common.
        EXPECT_EQ(mirror(record_a), 1) << "mode 2 and flip mask 4: no flip";
    }
}

// Starts directly on recovery frame 2, the frame on which a miss is settled. With the opponent in
// state 10 the striker is put in state 15 as well, and its progress at +0x2F4 is set to 0.
TEST_F(StrikeFlow, AMissAgainstAChainingOpponentLeavesTheStrikerInState15) {
    mem.write_u8(record_b + 0x2D8, 10);
    mem.write_u8(model_a + 0x84, 2);
    set_motion(model_a, recovery_motion, 2);
    mem.write_u32(model_a + 0x7C, descriptor(2));
    call_handler(strike_follow_through_handler, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x2D8), 15);
    EXPECT_EQ(mem.u8(gs + 0x1030), 1) << "the selector on the opponent's side";
    EXPECT_EQ(mem.f32(record_a + 0x2F4), 0.0f);
}

// The model begins in the recovery, mode 2, with an unhandled contact. The handler must process
// the contact and replace the recovery by the follow-through or the counter, and that new mode is
// then tested against the flip mask at the end: 4 with 4 flips, 1 with 4 does not, 1 with 1 does.
TEST_F(StrikeFlow, ALateContactDuringTheRecoveryStillHitsAndTheModeDecidesTheFlip) {
    const struct {
        uint8_t flip;
        bool countered;
        uint8_t mirror_after;
    } cases[] = {{4, true, 0} /* mode 4, mask 4: flips */, {4, false, 1} /* mode 1, mask 4 */, {1, false, 0} /* mode 1, mask 1 */};
    for (const auto& c : cases) {
        StrikeEntry e{.action = 1, .flip = c.flip, .start = 2, .end = 4, .strike = descriptor(1), .follow_through = descriptor(3),
                      .recovery = descriptor(2), .counter = descriptor(4)};
        // The table is replaced by a single entry, because the flip mask belongs to the entry and
        // differs between rows.
        write_strike_table({e});
        mem.write_u8(record_a + 0x31, 0x20);
        mem.write_u8(record_b + 0x2D8, c.countered ? 13 : 0);
        mem.write_u8(record_b + 0x2DB, c.countered ? 1 : 0);
        mem.write_u8(record_a + 0x394, 0);
        mem.write_u32(task_b + 0x1C, 0);
        combat->push_from_strike->clear_calls();
        mem.write_u8(model_a + 0x84, 2);
        set_motion(model_a, recovery_motion, 0);
        mem.write_u32(model_a + 0x7C, descriptor(2));
        mem.write_u16(model_a + 0x80, 0);
        mem.write_u8(record_a + 0x2E8, 2);
        // The contact has to be unhandled here; a set mark would make it an old one and the
        // recovery would play on.
        mem.write_u8(record_a + 0x32C, 0);
        mem.write_u32(task_a + 0x1C, strike_follow_through_handler);
        call_handler(strike_follow_through_handler, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x32C), 1);
        EXPECT_EQ(handler_of(task_b), c.countered ? 0u : receive_combatant_hit);
        EXPECT_EQ(combat->push_from_strike->calls().size(), c.countered ? 0u : 1u);
        EXPECT_EQ(mem.u8(model_a + 0x84), c.countered ? 4 : 1);
        // The flip is checked once the end handler is reached, so the replacement sequence is
        // played through first.
        for (int f = 0; f < 10 && handler_of(task_a) == strike_follow_through_handler; ++f) call_handler(strike_follow_through_handler, task_a);
        EXPECT_EQ(handler_of(task_a), end_combatant_strike_handler);
        EXPECT_EQ(mem.u8(record_a + 0x394), 0) << "a contact, not a miss";
        EXPECT_EQ(mirror(record_a), c.mirror_after) << int{c.flip} << " " << c.countered;
    }
}

// The end handler reads the u16 at +6 of the descriptor in the model, here the follow-through's
// 0x33, and passes it on as the third argument. It also clears the top three bits at +0x38 (0xFF
// becomes 0x1F) and the byte gs+0x230 that a refused reaction sets.
TEST_F(StrikeFlow, TheEndHandsTheDescriptorsBlendToTheFightLayer) {
    mem.write_u32(model_a + 0x7C, descriptor(3));
    mem.write_u8(record_a + 0x38, 0xFF);
    mem.write_u8(gs + 0x230, 1);
    call_handler(end_combatant_strike_handler, task_a);
    ASSERT_EQ(combat->step_action_state.calls().size(), 1u);
    EXPECT_EQ(combat->step_action_state.calls()[0].a0, task_a);
    EXPECT_EQ(combat->step_action_state.calls()[0].a2, 0x33u);
    EXPECT_EQ(mem.u8(record_a + 0x38), 0x1F);
    EXPECT_EQ(mem.u8(gs + 0x230), 0);
}

// The striker is in state 10 and follows a list of action numbers at +0x380. The byte at +0x375
// counts the strikes already followed up and +0x376 holds the length at which the chain stops.
class ChainStrike : public StrikeFlow {
protected:
    void SetUp() override {
        StrikeFlow::SetUp();
        mem.write_u8(record_a + 0x2D8, 10);
        mem.write_u32(record_a + 0x380, chain_list);
        mem.write_bytes(chain_list, {1, 1, 20, 20, 1, 1});
    }
};

// Permission and gauge are set as in the row that reacts above, so the held button is the only
// difference between the two passes.
TEST_F(ChainStrike, HoldingAKeepsTheOpponentFromReacting) {
    mem.write_u8(gs + 0x1B, 1);
    mem.write_u16(record_a + 0x300, 100);
    for (bool a_held : {true, false}) {
        press(task_a, 0, a_held ? 0x8000 : 0);
        // The pass that reacts stores a running reaction here, so the field is emptied before each
        // one.
        mem.write_u32(gs + 0x1118, 0);
        combat->reaction.clear_calls();
        striking_at(1);
        mem.write_u32(model_a + 0x7C, descriptor(9));  // no descriptor test in the chain's trigger
        call_handler(chain_strike_active_handler, task_a);
        EXPECT_EQ(combat->reaction.calls().size(), a_held ? 0u : 1u);
    }
}

// The full follow-through needs mode 2, a count of 0 and an opponent whose state is not 2, or else
// one of the actions 6, 7, 32 and 33, which get it even at count 2 in mode 1. The other rows take
// the quick one.
TEST_F(ChainStrike, TheFollowUpIsFullForAFirstMissOrTheLongActions) {
    const struct {
        uint8_t mode, count, opponent_state, action;
        bool full;
    } cases[] = {{2, 0, 15, 1, true}, {2, 0, 0, 1, true}, {2, 0, 1, 1, true}, {2, 0, 2, 1, false}, {2, 1, 0, 1, false},
                 {1, 0, 0, 1, false}, {1, 2, 5, 6, true}, {1, 2, 5, 7, true}, {1, 2, 5, 32, true}, {1, 2, 5, 33, true},
                 {1, 2, 5, 34, false}};
    for (const auto& c : cases) {
        mem.write_u8(model_a + 0x84, c.mode);
        mem.write_u8(record_a + 0x375, c.count);
        mem.write_u8(record_b + 0x2D8, c.opponent_state);
        mem.write_u8(record_a + 0x2D9, c.action);
        testbench::call_guest(rdram(), &ctx, select_chain_follow_up, {task_a});
        EXPECT_EQ(handler_of(task_a), c.full ? chain_follow_through_handler : chain_quick_follow_through_handler)
            << int{c.mode} << " " << int{c.count} << " " << int{c.opponent_state} << " " << int{c.action};
    }
}

// The chain ends when the count has reached the length or the opponent's health is 0. A busy
// opponent in state 1 makes the handler wait at count 0 but not at count 1, and a striker in state
// 9 goes to the hold instead of the next strike.
TEST_F(ChainStrike, TheNextStrikeWaitsEndsOrHoldsForTheFightLayer) {
    const struct {
        uint8_t count, length, state, opponent_state;
        bool opponent_busy, opponent_down;
        uint32_t next;
    } cases[] = {
        {0, 2, 10, 3, false, false, strike_setup_handler}, {2, 2, 10, 3, false, false, end_combatant_strike_handler},
        {3, 2, 10, 3, false, false, end_combatant_strike_handler}, {0, 2, 10, 3, false, true, end_combatant_strike_handler},
        {0, 2, 10, 1, true, false, chain_next_strike_handler}, {1, 2, 10, 1, true, false, strike_setup_handler},
        {0, 2, 9, 3, false, false, chain_hold_handler},
    };
    for (const auto& c : cases) {
        mem.write_u8(record_a + 0x375, c.count);
        mem.write_u8(record_a + 0x376, c.length);
        mem.write_u8(record_a + 0x2D8, c.state);
        mem.write_u8(record_b + 0x2D8, c.opponent_state);
        mem.write_u8(record_b + 0x30, c.opponent_busy ? 0x01 : 0x00);
        mem.write_u16(record_b + 0x02, c.opponent_down ? 0 : 100);
        mem.write_u32(record_a + 0x380, chain_list);
        // The low three bits start as 7, so the stance value 2 expected after the hold was really
        // written.
        mem.write_u8(record_a + 0x31, 0x27);
        mem.write_u32(task_a + 0x1C, chain_next_strike_handler);
        combat->singleton_task.clear_calls();
        call_handler(chain_next_strike_handler, task_a);
        EXPECT_EQ(handler_of(task_a), c.next) << int{c.count} << "/" << int{c.length} << " state " << int{c.state};
        if (c.next == strike_setup_handler) {
            EXPECT_EQ(mem.u8(record_a + 0x375), c.count + 1) << "advanced by one";
            EXPECT_EQ(mem.u8(record_a + 0x2D9), 1) << "the next action from the list";
        }
        if (c.next == chain_hold_handler) {
            EXPECT_EQ(mem.u8(record_a + 0x31) & 7, 2) << "stance value 2";
            // The status is one big-endian word at +0x30, so 0x80 in its first byte is bit 31.
            EXPECT_EQ(mem.u8(record_b + 0x30) & 0x80, 0x80) << "the opponent's status bit 31";
            EXPECT_EQ(combat->singleton_task.calls().size(), 1u);
        }
    }
}

// In the same word, 0x01 at +0x30 is bit 24 and 0x80 at +0x31 is bit 23. The hold keeps waiting
// while either condition fails, and when both are met it clears bit 23 and starts the next strike
// or, with the chain complete, ends it.
TEST_F(ChainStrike, TheHoldActsOnlyOnStanceZeroWithBit24) {
    mem.write_u8(record_a + 0x2D8, 9);
    mem.write_u8(record_a + 0x375, 0);
    mem.write_u8(record_a + 0x376, 1);
    mem.write_u32(task_a + 0x1C, chain_hold_handler);
    // 0xA2 is bit 23, the mirror bit and a stance of 2; 0xA0 further down differs only in the
    // stance.
    mem.write_u8(record_a + 0x31, 0xA2);
    mem.write_u8(record_a + 0x30, 0x01);
    call_handler(chain_hold_handler, task_a);
    EXPECT_EQ(handler_of(task_a), chain_hold_handler) << "stance value 2";
    mem.write_u8(record_a + 0x31, 0xA0);
    mem.write_u8(record_a + 0x30, 0x00);
    call_handler(chain_hold_handler, task_a);
    EXPECT_EQ(handler_of(task_a), chain_hold_handler) << "bit 24 clear";
    mem.write_u8(record_a + 0x30, 0x01);
    call_handler(chain_hold_handler, task_a);
    EXPECT_EQ(handler_of(task_a), strike_setup_handler) << "the next strike";
    EXPECT_EQ(mem.u8(record_a + 0x31) & 0x80, 0) << "status bit 23 cleared";
    EXPECT_EQ(mem.u8(record_a + 0x375), 1);
    // The chain is complete: a miss ends with the sound, a hit hands the opponent its hit.
    const struct {
        uint8_t mode;
        uint16_t sequence_state;
        uint32_t next;
        bool sound, hit;
    } cases[] = {{2, 2, strike_follow_through_handler, true, false}, {1, 0, end_combatant_strike_handler, false, true}};
    for (const auto& c : cases) {
        mem.write_u32(task_a + 0x1C, chain_hold_handler);
        mem.write_u32(task_b + 0x1C, 0);
        mem.write_u8(record_a + 0x31, 0x20);
        mem.write_u8(model_a + 0x84, c.mode);
        mem.write_u16(model_a + 0x80, c.sequence_state);
        neighbours->sound.clear_calls();
        call_handler(chain_hold_handler, task_a);
        EXPECT_EQ(handler_of(task_a), c.next);
        EXPECT_EQ(neighbours->sound.calls().size(), c.sound ? 1u : 0u);
        EXPECT_EQ(handler_of(task_b), c.hit ? receive_combatant_hit : 0u);
    }
}

// The quick follow-through does not wait for its motion: one call settles the contact and moves to
// the pause, and one call of the pause moves on to the next strike.
TEST_F(ChainStrike, TheQuickFollowThroughTakesOneFrameAndThePauseAnother) {
    mem.write_u8(model_a + 0x84, 2);
    mem.write_u8(record_a + 0x2E8, 2);
    mem.write_u32(task_b + 0x1C, 0);
    call_handler(chain_quick_follow_through_handler, task_a);
    EXPECT_EQ(handler_of(task_a), chain_pause_handler);
    EXPECT_EQ(handler_of(task_b), receive_combatant_hit) << "the late contact";
    EXPECT_EQ(mem.u8(model_a + 0x84), 1) << "replaced by the follow-through";
    EXPECT_EQ(mem.u32(model_a + 0x7C), descriptor(3));
    call_handler(chain_pause_handler, task_a);
    EXPECT_EQ(handler_of(task_a), chain_next_strike_handler);
    // Without a late contact: the miss sound, and the pause whatever the mode.
    mem.write_u8(model_a + 0x84, 2);
    call_handler(chain_quick_follow_through_handler, task_a);
    EXPECT_EQ(neighbours->sounds(), std::vector<uint32_t>{954});
    mem.write_u8(model_a + 0x84, 1);
    // Emptied so that the pause handler found below was stored by this call and not by the one
    // before.
    mem.write_u32(task_a + 0x1C, 0);
    call_handler(chain_quick_follow_through_handler, task_a);
    EXPECT_EQ(handler_of(task_a), chain_pause_handler);
    // Still the single sound from mode 2; the call in mode 1 added none.
    EXPECT_EQ(neighbours->sounds().size(), 1u);
}

// The walk: a strike from its start on task a against task b.
class StrikeScenario : public StrikeFlow {
protected:
    // Frames until task a's handler is `handler` (at most `limit`); the count taken.
    int run_until(uint32_t handler, int limit = 40) {
        // The frame runs before the check, so a success is at least 1 and a timeout is -1. The
        // callers therefore assert a count greater than 0.
        for (int f = 1; f <= limit; ++f) {
            frame();
            if (handler_of(task_a) == handler) return f;
        }
        return -1;
    }
};

// Follows one contact through setup, active strike, follow-through and end. The counts of the push
// and of the fight layer's call show that each happened once over the whole walk.
TEST_F(StrikeScenario, AConnectingStrikeFromItsStartToTheFightLayersNextState) {
    call_handler(begin_combatant_strike, task_a);
    ASSERT_EQ(handler_of(task_a), strike_setup_handler);
    ASSERT_GT(run_until(strike_active_handler), 0);
    // The contact pass reports a contact once the window is open.
    for (int f = 0; f < 20 && mem.u8(record_a + 0x2DE) == 0; ++f) frame();
    ASSERT_EQ(mem.u8(record_a + 0x2DE), 1) << "the window opened";
    // The contact may only be written after the window has opened, because opening it resets this
    // byte to 0 and an earlier report would be lost.
    mem.write_u8(record_a + 0x2E8, 2);
    frame();
    EXPECT_EQ(mem.u32(task_b + 0x1C), receive_combatant_hit);
    EXPECT_EQ(combat->push_from_strike->calls().size(), 1u);
    ASSERT_GT(run_until(strike_follow_through_handler), 0);
    EXPECT_EQ(combat->push_from_strike->calls().size(), 1u) << "the contact handled once";
    EXPECT_GE(hit->calls().size(), 1u) << "the opponent's hit reception ran on the walk";
    EXPECT_EQ(mem.u8(model_a + 0x84), 1);
    ASSERT_GT(run_until(end_combatant_strike_handler), 0);
    // run_until stops when the end handler is installed; it takes one more frame to run it and
    // reach the fight layer.
    frame();
    ASSERT_EQ(combat->step_action_state.calls().size(), 1u);
    EXPECT_EQ(combat->step_action_state.calls()[0].a2, 0x33u) << "the follow-through's u16 +6";
    EXPECT_TRUE(neighbours->sound.calls().empty()) << "no miss sound";
}

// No contact is written on this walk, so the strike's end must choose the recovery, and the
// recovery's own value has to arrive at the fight layer.
TEST_F(StrikeScenario, AMissPlaysTheRecoveryAndItsSound) {
    call_handler(begin_combatant_strike, task_a);
    ASSERT_GT(run_until(strike_follow_through_handler), 0);
    EXPECT_EQ(mem.u8(model_a + 0x84), 2);
    ASSERT_GT(run_until(end_combatant_strike_handler), 0);
    EXPECT_EQ(neighbours->sounds(), std::vector<uint32_t>{954});
    EXPECT_EQ(mem.u8(record_a + 0x394), 1);
    frame();
    ASSERT_EQ(combat->step_action_state.calls().size(), 1u);
    EXPECT_EQ(combat->step_action_state.calls()[0].a2, 0x22u) << "the recovery's u16 +6";
}

// The count starts at 0 and is compared after each strike, so a length of 2 gives three strikes
// (counts 0, 1 and 2) and a length of 0 gives one. An opponent who goes down after the first
// strike ends the chain with the count still 0.
TEST_F(StrikeScenario, AStateTenChainEndsAtItsLength) {
    const struct {
        uint8_t length;
        int strikes;
        bool down_after_first;
    } cases[] = {{0, 1, false}, {2, 3, false}, {2, 1, true}};
    for (const auto& c : cases) {
        // The whole chain state is written again for each row, since the previous walk has changed
        // the count and may have changed the rest.
        mem.write_u8(record_a + 0x2D8, 10);
        mem.write_u8(record_a + 0x2D9, 1);
        mem.write_u8(record_a + 0x375, 0);
        mem.write_u8(record_a + 0x376, c.length);
        mem.write_u32(record_a + 0x380, chain_list);
        mem.write_bytes(chain_list, {1, 1, 1, 1});
        mem.write_u16(record_b + 0x02, 100);
        mem.write_u8(record_b + 0x2D8, 3);
        combat->step_action_state.clear_calls();
        call_handler(begin_combatant_strike, task_a);
        int strikes = 0, f = 0;
        bool striking = false;
        for (; f < 200 && combat->step_action_state.calls().empty(); ++f) {
            frame();
            const bool now = handler_of(task_a) == chain_strike_active_handler;
            // A strike lasts several frames, so it is counted only on the frame in which the
            // active handler appears.
            if (now && !striking) ++strikes;
            striking = now;
            // Each strike connects once its window is open.
            if (now && mem.u8(record_a + 0x2DE) == 1) mem.write_u8(record_a + 0x2E8, 2);
            // The health is taken away once the first strike has left its active handler, before
            // the chain decides whether to go on.
            if (c.down_after_first && handler_of(task_a) != chain_strike_active_handler && strikes == 1)
                mem.write_u16(record_b + 0x02, 0);
        }
        ASSERT_EQ(combat->step_action_state.calls().size(), 1u) << "length " << int{c.length};
        EXPECT_EQ(strikes, c.strikes) << "length " << int{c.length} << " down " << c.down_after_first;
        EXPECT_EQ(mem.u8(record_a + 0x375), c.down_after_first ? 0 : c.length);
        // Both tasks are left without a handler, so nothing from this chain runs on into the next
        // row.
        mem.write_u32(task_a + 0x1C, 0);
        mem.write_u32(task_b + 0x1C, 0);
    }
}

}  // namespace
