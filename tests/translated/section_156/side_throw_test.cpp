// The side throw: its start, the goal point beside the opponent, the guards
// and the opponent's qualification on the thrower's handlers, the settle,
// approach and blend, the connecting frame, the thrown motion and the fall
// into the other stance. Task a throws task b.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// The handlers are compared with the word at task +0x1C, which holds the address of the code the
// task runs next. Moving on to the next stage of the throw means writing another of these
// addresses there.
constexpr uint32_t start_side_throw = 0x8036DD08, goal_offset = 0x8036DD64, settle_handler = 0x8036DF48;
constexpr uint32_t approach_handler = 0x8036E0A4, blend_handler = 0x8036E204, throw_handler = 0x8036E39C;
constexpr uint32_t connect = 0x8036E578, fall_handler = 0x8036E780;
constexpr uint32_t control_handler = 0x8021E59C, return_to_neutral = 0x80222E84;
// Constants the translated code reads from guest memory. The first two are doubles and the speed
// is a single float, so SetUp has to write each with the matching width.
constexpr uint32_t bounds_factor = 0x8038B128, extent_factor = 0x8038B130, throw_speed = 0x8038B138;
// Motion request templates. The connecting frame starts from the first and the end of the fall
// from the second, and both may put another motion id in place of the template's.
constexpr uint32_t throw_request = 0x80387B2C, fall_request = 0x80387B38;
// Scratch space for the goal offset, three floats or 12 bytes.
constexpr uint32_t out = 0x80309F00;

// Floats passed in integer registers are recorded as raw words, so an expected value is converted
// the same way: 5.0f becomes 0x40A00000. This comparison tells 0.0f from -0.0f, which a float
// comparison does not.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Sets up a state in which nothing interrupts the throw: phase 5, the opponent in stance 2, and
// easy numbers for the distance. Each test then changes the one condition it is about.
class SideThrow : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        stand_ins = std::make_unique<StandIns>();
        // Phase 5 lets the handlers run; the guard tests use 15 to freeze them.
        mem.write_u8(gs + 0x1031, 5);
        mem.write_f64(bounds_factor, 0.25);
        mem.write_f64(extent_factor, 0.5);
        mem.write_f32(throw_speed, 0.75f);
        mem.write_f32(model_a + 0x50, 10.0f);
        mem.write_f32(model_a + 0x60, 2.0f);
        mem.write_f32(model_b + 0x68, 4.0f);  // L = 0.25 x 4 + 0.5 x (10 - 2) = 5
        // The arguments are the motion id, the flags and the speed. The 1.25 here and the 1.5
        // below differ so that a test can tell which template a request came from.
        write_request(throw_request, 0x01FD0000, 0x0040, 1.25f);
        write_request(fall_request, 0x01FD0001, 0x0020, 1.5f);
        mem.write_u8(model_a + 0x74, 0);
        mem.write_u8(model_b + 0x74, 1);
        // With facing 0 the thrower's side direction is 4096, half of the 8192 units in a full
        // turn. The expected offsets of task a start from this.
        mem.write_u16(gs + 0xB98, 0);
        place(kind_a, 0.0f, 0.0f, 30.0f, 0);
        place(kind_b, 0.0f, 0.0f, 0.0f, 0);
        set_status(record_b, 19, 2, 2);  // the opponent stands in stance 2
        // Recognisable values that are no handler address, so an untouched handler word can be
        // told from a written one.
        mem.write_u32(task_a + 0x1C, 0x11111111);
        mem.write_u32(task_b + 0x1C, 0x22222222);
    }
    // The patched entries are released before the base fixture goes, the reverse of the order in
    // SetUp.
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    // Keeps the three replaced functions in one object, so that building it installs them all and
    // a single reset removes them all.
    struct StandIns {
        testbench::PatchedEntryFake start_approach{s156::start_engage_approach_address, s156::start_engage_approach};
        testbench::PatchedEntryFake step_approach{s156::step_engage_approach_address, s156::step_engage_approach};
        testbench::PatchedEntryFake recovery{s156::start_combatant_stance_recovery_address, s156::start_combatant_stance_recovery};
    };
    std::unique_ptr<StandIns> stand_ins;
};

TEST_F(SideThrow, OnlyAnOpponentInAStanceIsThrown) {
    for (uint32_t stance = 0; stance < 4; ++stance) {
        // The arguments are the lowest bit, the width and the value, within the status word at
        // record +0x30. The stance is thus bits 19 and 20, which lie in byte +0x31.
        set_status(record_b, 19, 2, stance);
        mem.write_u32(task_a + 0x1C, 0x11111111);
        const testbench::MemorySnapshot before(rdram());
        call_handler(start_side_throw, task_a);
        // The start writes nothing but the handler word; the offset and the facing are left to the
        // settle handler.
        EXPECT_EQ(unexpected_changes(before, {{task_a + 0x1C, 4}}), "");
        // Stance 0 refuses the throw and keeps the old handler, while 1, 2 and 3 all start it.
        EXPECT_EQ(handler_of(task_a), stance == 0 ? 0x11111111u : settle_handler) << "stance " << stance;
    }
}

TEST_F(SideThrow, TheGoalPointLiesBesideTheOpponentOnTheSideDirectionsSide) {
    // For task a the side is facing + 4096, wrapped to 0x1FFF; task b uses the facing as it is.
    // The offset changes sign when (side - yaw) & 0x1FFF is above 4096. Facing 0 with yaw 6144
    // gives 4096 - 6144 = -2048, wrapped to 6144, so it flips: the sine is -1 and z becomes -5 x 1
    // = -5.
    const struct {
        uint32_t thrower;
        uint16_t facing;
        int16_t yaw;
        float x, z;
    } cases[] = {
        {task_a, 0, 0, 5.0f, 0.0f},         // side 4096: (side - yaw) & 0x1FFF = 4096 does not flip
        {task_a, 1, 0, -5.0f, 0.0f},        // 4097 flips
        {task_a, 0, 2048, 0.0f, -5.0f},     // 2048: (L cos, -L sin)
        {task_a, 0, 6144, 0.0f, -5.0f},     // 6144 flips: -L x -sin
        {task_a, 4096, 0, 5.0f, 0.0f},      // side 0: difference 0
        {task_b, 0, 0, 3.0f, 0.0f},         // the second side takes the facing itself, L from its own model
        {task_b, 4097, 0, -3.0f, 0.0f},
    };
    // These three fields enter b's distance alone. The distance of a reads the other model's
    // fields of each pair and stays 5, so both throwers can share the table.
    mem.write_f32(model_b + 0x50, 6.0f);
    mem.write_f32(model_b + 0x60, 4.0f);
    mem.write_f32(model_a + 0x68, 8.0f);  // b's L = 0.25 x 8 + 0.5 x (6 - 4) = 3
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "thrower " << std::hex << c.thrower << std::dec << " facing " << c.facing << " yaw " << c.yaw);
        mem.write_u16(gs + 0xB98, c.facing);
        // The yaw in the table belongs to the opponent, so it is the one who is not throwing that
        // gets placed.
        place(c.thrower == task_a ? kind_b : kind_a, 0.0f, 0.0f, 0.0f, c.yaw);
        // Puts 9 into both side bytes at once. The 1 expected below must then come from the call,
        // and the other side's byte must still hold its 9.
        mem.write_u16(gs + 0x230, 0x0909);
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, goal_offset, {out, c.thrower});
        EXPECT_FLOAT_EQ(mem.f32(out), c.x);
        EXPECT_EQ(mem.f32(out + 4), 0.0f);
        EXPECT_FLOAT_EQ(mem.f32(out + 8), c.z);
        const uint32_t side_byte = c.thrower == task_a ? gs + 0x230 : gs + 0x231;
        EXPECT_EQ(mem.u8(side_byte), 1);
        EXPECT_EQ(unexpected_changes(before, {{out, 12}, {side_byte, 1}}), "");
    }
}

TEST_F(SideThrow, TheGuardsAndTheOpponentsQualification) {
    // What each guard leads to: frozen changes nothing further, set_stance and spawn make one call
    // and keep the handler, control gives the task back to the control handler, and goes_on
    // carries on with the stage.
    enum class Outcome { frozen, set_stance, spawn, control, goes_on };
    // Two rows set several conditions to pin down the order. Phase 15 with no health and the down
    // bits set still freezes, so the phase is tested first; down together with class 5 sets the
    // stance, so down is tested before the class.
    const struct {
        const char* name;
        uint8_t phase;
        int16_t health, other_health;
        uint32_t down, class_bits, other_stance, other_down;
        Outcome outcome;
    } cases[] = {
        {"phase 15", 15, 100, 100, 0, 0, 2, 0, Outcome::frozen},
        {"phase 15 and down", 15, 0, 100, 1, 0, 2, 0, Outcome::frozen},
        {"no health", 5, 0, 100, 0, 0, 2, 0, Outcome::set_stance},
        {"down", 5, 100, 100, 2, 5, 2, 0, Outcome::set_stance},
        {"class 5", 5, 100, 100, 0, 5, 2, 0, Outcome::spawn},
        {"opponent out of its stance", 5, 100, 100, 0, 0, 0, 0, Outcome::control},
        {"opponent without health", 5, 100, 0, 0, 0, 2, 0, Outcome::control},
        {"opponent down", 5, 100, 100, 0, 0, 2, 1, Outcome::control},
        {"phase 12 goes on", 12, 100, 100, 0, 0, 2, 0, Outcome::goes_on},
    };
    // The four stages share the same guards, so each runs through the whole table. The differences
    // between them are worked out further down from the handler's address.
    for (const uint32_t handler : {settle_handler, approach_handler, blend_handler, throw_handler}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << handler << std::dec << ": " << c.name);
            mem.write_u8(gs + 0x1031, c.phase);
            mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.health));
            mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.other_health));
            // Bits 29 and 30 hold the down state and bits 16 to 18 the class, so 5 still fits in
            // its three bits.
            set_status(record_a, 29, 2, c.down);
            set_status(record_a, 16, 3, c.class_bits);
            set_status(record_b, 19, 2, c.other_stance);
            set_status(record_b, 29, 2, c.other_down);
            mem.write_u32(task_a + 0x1C, handler);
            set_motion(model_a, 0x01FD0005, 1);
            mem.write_u8(model_a + 0x76, 0);
            // Together with the walk below this keeps each stage unfinished. A handler that gets
            // past the guards therefore stays in place, and a changed handler can be put down to a
            // guard.
            neighbours->settle_facing.script_returns({}, 1);  // still turning
            stand_ins->step_approach.script_returns({}, 0);   // still walking
            for (testbench::RecordingFake* f : {&combat->set_stance, &combat->spawn_action, &neighbours->settle_facing})
                f->clear_calls();
            combat->face_side.clear_calls();
            // The objects are gathered before the snapshot, so the writes to object_array do not
            // count as changes made by the handler.
            testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
            const testbench::MemorySnapshot before(rdram());
            testbench::call_guest(rdram(), &ctx, handler, {task_a, object_array});
            // These two stages compute the goal offset before they look at the phase. Its side
            // byte at game_state +0x230 is therefore written even when the stage is frozen.
            const bool offset_first = handler == settle_handler || handler == approach_handler;
            if (c.outcome == Outcome::frozen) {
                EXPECT_EQ(unexpected_changes(before, offset_first ? std::vector<testbench::GuestRange>{{gs + 0x230, 1}}
                                                                   : std::vector<testbench::GuestRange>{}),
                          "");
                EXPECT_TRUE(combat->set_stance.calls().empty());
                continue;
            }
            EXPECT_EQ(combat->set_stance.calls().size(), c.outcome == Outcome::set_stance ? 1u : 0u);
            ASSERT_EQ(combat->spawn_action.calls().size(), c.outcome == Outcome::spawn ? 1u : 0u);
            if (c.outcome == Outcome::spawn) {
                EXPECT_EQ(combat->spawn_action.calls()[0].a0, task_a);
                // The second argument is 0 for task a; the thrown combatant's guard test expects 1
                // for task b.
                EXPECT_EQ(combat->spawn_action.calls()[0].a1, 0u);
            }
            // Both guards end the frame early: the handler stays and the thrower is not turned.
            if (c.outcome == Outcome::set_stance || c.outcome == Outcome::spawn) {
                EXPECT_EQ(handler_of(task_a), handler);
                EXPECT_TRUE(combat->face_side.calls().empty());
                continue;
            }
            // Once the throw motion runs, the opponent's stance, health and down bits no longer
            // send the thrower back to control, so the throw handler keeps going in those rows.
            const bool checks_opponent = handler != throw_handler;
            if (c.outcome == Outcome::control && checks_opponent) {
                EXPECT_EQ(handler_of(task_a), control_handler);
                EXPECT_EQ(mem.u8(model_a + 0x76), handler == blend_handler ? 1 : 0) << "the blend resets the part values";
            } else {
                EXPECT_EQ(handler_of(task_a), handler) << "still turning, walking, blending or throwing";
            }
            // The approach and the blend turn the thrower before they check the opponent, so the
            // call is there even in the rows that end in control.
            EXPECT_EQ(combat->face_side.calls().size(), handler == approach_handler || handler == blend_handler ? 1u : 0u);
        }
    }
}

TEST_F(SideThrow, SettlesWalksAndBlendsIntoTheThrow) {
    // Sets both bits at 21 and 22, the mirror bits that the blend request is expected to turn into
    // flag 0x0010.
    set_status(record_a, 21, 2, 3);
    mem.write_u32(task_a + 0x1C, settle_handler);
    // Returns 1, still turning, for the first call and 0 from then on, so the second settle call
    // is the one that moves on.
    neighbours->settle_facing.script_returns({1}, 0);
    call_handler(settle_handler, task_a);
    EXPECT_EQ(handler_of(task_a), settle_handler);
    EXPECT_TRUE(stand_ins->start_approach.calls().empty());
    call_handler(settle_handler, task_a);
    EXPECT_EQ(handler_of(task_a), approach_handler);
    ASSERT_EQ(stand_ins->start_approach.calls().size(), 1u);
    // Side 4096, yaw 0: the offset (5, 0, 0).
    EXPECT_EQ(stand_ins->start_approach.calls()[0].a0, task_a);
    EXPECT_EQ(stand_ins->start_approach.calls()[0].a2, bits(5.0f));
    // Compared as a float because a zero with its sign bit set would also be right here.
    EXPECT_EQ(std::bit_cast<float>(stand_ins->start_approach.calls()[0].a3), 0.0f);

    // For the walk 1 means arrived, the opposite sense of the settle result above.
    stand_ins->step_approach.script_returns({0, 1}, 0);
    call_handler(approach_handler, task_a);
    EXPECT_EQ(handler_of(task_a), approach_handler);
    call_handler(approach_handler, task_a);
    EXPECT_EQ(handler_of(task_a), blend_handler);
    ASSERT_EQ(stand_ins->step_approach.calls().size(), 2u);
    // The offset is handed over again on the second step, not just when the approach starts.
    EXPECT_EQ(stand_ins->step_approach.calls()[1].a2, bits(5.0f));
    // One turn for each approach frame, including the one that arrives.
    ASSERT_EQ(combat->face_side.calls().size(), 2u);
    EXPECT_EQ(combat->face_side.calls()[0].a1, 0u);

    // Four frames stay in the blend and the fifth switches, in line with the length of 5 passed to
    // the blend call.
    for (int f = 1; f < 5; ++f) {
        call_handler(blend_handler, task_a);
        EXPECT_EQ(handler_of(task_a), blend_handler) << "blend frame " << f;
    }
    call_handler(blend_handler, task_a);
    EXPECT_EQ(handler_of(task_a), throw_handler);
    const auto& blend = model_motion->blend.calls().back();
    EXPECT_EQ(blend.a2, 0x019001C0u);
    // The flags are in the low half of the register, so the upper half is masked off before the
    // comparison.
    EXPECT_EQ(blend.a3 & 0xFFFF, 0x0010u) << "mirror bits 3";
    EXPECT_EQ(std::bit_cast<float>(blend.stack[0]), 0.75f) << "the side throw speed";
    EXPECT_EQ(blend.stack[1], 5u);
}

TEST_F(SideThrow, TheThrowConnectsOnItsSeventhScaledFrame) {
    // The connecting frame is 7 x speed with the fraction dropped: 0.5 gives 3.5 and so frame 3,
    // 1.5 gives 10.5 and so 10, and 0.75 gives 5.25 and so 5. The frame must match exactly, and an
    // opponent in stance 0 is not caught even on it.
    const struct {
        float speed;
        uint16_t frame;
        uint32_t other_stance;
        bool connects;
    } cases[] = {{1.0f, 7, 2, true}, {1.0f, 6, 2, false}, {0.5f, 3, 2, true}, {0.5f, 4, 2, false},
                 {1.5f, 10, 1, true}, {1.0f, 7, 0, false}, {0.75f, 5, 3, true}};
    // Longer than the highest frame in the table, 10, so the motion cannot end during the loop and
    // the thrower keeps its handler.
    model_motion->last_frame[0x019001C0] = 20;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c.speed << " frame " << c.frame << " stance " << c.other_stance);
        set_motion(model_a, 0x019001C0, c.frame, c.speed);
        mem.write_u16(model_a + 0x22, 0);
        set_status(record_b, 19, 2, c.other_stance);
        mem.write_u32(task_a + 0x1C, throw_handler);
        mem.write_u32(task_b + 0x1C, 0x22222222);
        neighbours->sound.clear_calls();
        call_handler(throw_handler, task_a);
        EXPECT_EQ(handler_of(task_b), c.connects ? fall_handler : 0x22222222u);
        EXPECT_EQ(neighbours->sounds(), c.connects ? std::vector<uint32_t>{957} : std::vector<uint32_t>{});
        EXPECT_EQ(handler_of(task_a), throw_handler);
    }
    // With a last frame of 12, one step from 11 reaches the end and the thrower leaves the throw
    // handler.
    model_motion->last_frame[0x019001C0] = 12;
    set_motion(model_a, 0x019001C0, 11);
    call_handler(throw_handler, task_a);
    EXPECT_EQ(handler_of(task_a), clear_status_and_step) << "the throw motion has ended";
}

TEST_F(SideThrow, TheThrownMotionBySideAndStance) {
    // Here d is the side minus the opponent's yaw, and a clear bit 12 adds the mirror flag 0x10 to
    // the template's 0x40. Yaw 1 gives 4096 - 1 = 4095, bit 12 clear, so 0x50. Yaw 8000 gives
    // -3904, whose two's complement form has bit 12 set, so 0x40. Stances 1 to 3 select motion
    // 0x019001C0 + stance.
    const struct {
        uint16_t facing;
        int16_t yaw;
        uint32_t stance, id;
        uint16_t flags;
    } cases[] = {
        {0, 0, 1, 0x019001C1, 0x0040},      // d = 4096: bit 12 set
        {0, 1, 2, 0x019001C2, 0x0050},      // d = 4095: mirrored
        {0, 8000, 3, 0x019001C3, 0x0040},   // d = -3904
        {0, -4000, 3, 0x019001C3, 0x0040},  // d = 8096
        {4096, 100, 2, 0x019001C2, 0x0040}, // side 0: d = -100
        {4096, 0, 0, 0x01FD0000, 0x0050},   // stance 0 keeps the template's motion
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " yaw " << c.yaw << " stance " << c.stance);
        mem.write_u16(gs + 0xB98, c.facing);
        place(kind_b, 0.0f, 0.0f, 0.0f, c.yaw);
        set_status(record_b, 19, 2, c.stance);
        mem.write_u32(task_b + 0x1C, 0x22222222);
        mem.write_u8(model_b + 0x76, 0);
        mem.write_u16(gs + 0x230, 0);
        neighbours->sound.clear_calls();
        // Gathers the thrower's objects, as a handler would find them. The connecting frame also
        // has to reach the opponent's, and the check on object_array below requires the list to
        // start with the thrower's object again afterwards.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_a});
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, connect, {task_a});
        EXPECT_EQ(mem.u32(kind_b + 0x5C), c.id);
        EXPECT_EQ(mem.u16(kind_b + 0x62), c.flags);
        EXPECT_EQ(mem.u32(model_b + 0x1C), c.id) << "the parts' owner takes the request too";
        EXPECT_EQ(mem.f32(kind_b + 0x64), 1.25f);
        EXPECT_EQ(mem.u8(model_b + 0x76), 1) << "the opponent's part values reset";
        EXPECT_EQ(mem.u8(gs + 0x230), 1);
        EXPECT_EQ(neighbours->sounds(), std::vector<uint32_t>{957});
        EXPECT_EQ(handler_of(task_b), fall_handler);
        EXPECT_EQ(mem.u32(object_array), object_a);
        // The 12 bytes at kind +0x5C cover the id, the flags at +0x62 and the speed at +0x64. The
        // model's copy at +0x1C has the same length.
        EXPECT_EQ(unexpected_changes(before, {{kind_b + 0x50, 4}, {kind_b + 0x5C, 12}, {model_b + 0x76, 1}, {gs + 0x230, 1}, {task_b + 0x1C, 4},
                                              {model_b + 0x1C, 12}}),
                  "");
    }
}

TEST_F(SideThrow, TheThrownCombatantFallsIntoTheOtherStance) {
    // The yaw turns by half a circle within 8192 units: 5000 + 4096 = 9096 wraps to 904, and 4096
    // + 4096 wraps to 0. Stance 1 becomes 2, while 2 and 3 both become 1, and the new motion is
    // 0x0190001A plus the new stance.
    const struct {
        uint32_t stance, stance_after, id;
        int16_t yaw;
        uint16_t yaw_after;
    } cases[] = {{1, 2, 0x0190001C, 5000, 904}, {2, 1, 0x0190001B, 0, 4096}, {3, 1, 0x0190001B, 4096, 0}};
    model_motion->last_frame[0x019001C2] = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance " << c.stance);
        set_status(record_b, 19, 2, c.stance);
        place(kind_b, 0.0f, 0.0f, 0.0f, c.yaw);
        // Two frames before the last one, so the first call below still falls and the second ends
        // the motion.
        set_motion(model_b, 0x019001C2, 2);
        mem.write_u16(model_b + 0x22, 0);
        mem.write_u8(record_b + 0x30, 0);
        mem.write_u32(task_b + 0x1C, fall_handler);
        stand_ins->recovery.clear_calls();
        call_handler(fall_handler, task_b);
        // 0x81 in the top byte is bits 31 and 24 of the status word. The fall sets them again each
        // frame, before its guards.
        EXPECT_EQ(mem.u8(record_b + 0x30), 0x81);
        EXPECT_EQ(mem.u8(gs + 0x231), 1);
        EXPECT_TRUE(stand_ins->recovery.calls().empty()) << "frame 3 of 4";
        // Gathered outside the snapshot, as in the guard test, so that the list itself does not
        // show up as a change.
        testbench::call_guest(rdram(), &ctx, velquora::section_6::collect_task_objects_address, {task_b});
        const testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, fall_handler, {task_b, object_array});
        // Byte +0x30 is missing here because the first call has already set it to 0x81; of the
        // status word just the stance byte +0x31 may change.
        EXPECT_EQ(unexpected_changes(before, {{record_b + 0x31, 1}, {kind_b + 0x12, 2}, {kind_b + 0x5C, 12}, {model_b + 0x1C, 12},
                                              {model_b + 0x76, 1}, {gs + 0x231, 1}}),
                  "");
        EXPECT_EQ((mem.u8(record_b + 0x31) >> 3) & 3, c.stance_after);
        EXPECT_EQ(mem.u16(kind_b + 0x12), c.yaw_after);
        EXPECT_EQ(mem.u32(kind_b + 0x5C), c.id);
        EXPECT_EQ(mem.u16(kind_b + 0x62), 0x0020) << "the fall template's flags";
        EXPECT_EQ(mem.f32(kind_b + 0x64), 1.5f);
        // The side byte was 1 during the fall and is cleared on the frame that ends it.
        EXPECT_EQ(mem.u8(gs + 0x231), 0);
        ASSERT_EQ(stand_ins->recovery.calls().size(), 1u);
        EXPECT_EQ(stand_ins->recovery.calls()[0].a0, task_b);
        EXPECT_EQ(stand_ins->recovery.calls()[0].a1, object_array);
    }
}

TEST_F(SideThrow, TheThrownCombatantsGuards) {
    mem.write_u32(task_b + 0x1C, fall_handler);
    mem.write_u8(record_b + 0x30, 0);
    mem.write_u8(gs + 0x1031, 15);
    call_handler(fall_handler, task_b);
    EXPECT_EQ(mem.u8(record_b + 0x30), 0x81) << "the status bits first";
    EXPECT_EQ(handler_of(task_b), fall_handler);
    // No motion step is recorded, so a frozen phase holds the fall on its current frame.
    EXPECT_TRUE(model_motion->step.calls().empty());
    mem.write_u8(gs + 0x1031, 5);
    // Class 5 takes over before the motion step, so the step list is still empty afterwards.
    set_status(record_b, 16, 3, 5);
    call_handler(fall_handler, task_b);
    ASSERT_EQ(combat->spawn_action.calls().size(), 1u);
    EXPECT_EQ(combat->spawn_action.calls()[0].a0, task_b);
    EXPECT_EQ(combat->spawn_action.calls()[0].a1, 1u);
    EXPECT_TRUE(model_motion->step.calls().empty());
    // Health gone: back to the fight layer, bits 24 and 31 kept, even in phase 15.
    mem.write_u8(gs + 0x1031, 15);
    // The class bits are still 5 from above, so this also shows that missing health is tested
    // before both the phase and the class. The thrower's handlers differ: there phase 15 freezes
    // even without health.
    mem.write_u16(record_b + 0x02, 0);
    call_handler(fall_handler, task_b);
    EXPECT_EQ(handler_of(task_b), return_to_neutral);
    // The mask leaves the other bits of the byte open, since the return to neutral may change
    // them.
    EXPECT_EQ(mem.u8(record_b + 0x30) & 0x81, 0x81);
}

}  // namespace
