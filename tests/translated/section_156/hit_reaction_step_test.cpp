// The hit reaction frame by frame: motion events on their exact frame, the
// push and wall check by the striker's state and the hit level, the one turn
// of a side hit, and the state that follows the reaction sequence.
#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Runs the guest handler at step_reaction against a prepared memory image and checks what it
// writes and which neighbours it calls. The fixture fills the event table, puts recording fakes
// over the impact sound, push, wall and follow-up functions, and lets sequence_done stand for the
// sequence's result. A test then sets bytes in the two combatants' records, calls step() and reads
// the outcome back. With sequence_done at 0 a step shows the running reaction, with 1 it shows the
// choice of what follows.
constexpr uint32_t lookup_event = 0x80364F74, step_reaction = 0x803650AC;
constexpr uint32_t event_table = 0x80386830;
constexpr uint32_t return_to_neutral = 0x80222E84, end_strike = 0x8036265C;
constexpr uint32_t motion_a = 0x01900021, motion_b = 0x01900022;

class HitReactionStep : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        mem.write_u8(gs + 0x1031, 5);
        // motion_a has two entries so that a lookup going past the first match would show: frame 6
        // at speed 1 would then give 9 instead of 0.
        write_events({{motion_a, 4, 7}, {motion_a, 6, 9}, {motion_b, 3, 5}});
        stand_ins = std::make_unique<StandIns>();
        // r2 is the guest's return register. The lambda reads sequence_done at call time, so a
        // test can change the field after SetUp.
        motion->combatant_sequence.on_call([this](uint8_t*, zephr_context* c) { c->r2 = sequence_done; });
        // This motion id is not in the event table, so a step raises no event until a test calls
        // set_motion.
        mem.write_u32(model_a + 0x1C, 0x01900001);
        mem.write_u16(model_a + 0x80, 0);
    }
    void TearDown() override {
        stand_ins.reset();
        CombatMovesTest::TearDown();
    }
    struct Event {
        uint32_t id;
        uint16_t frame;
        uint8_t code;
    };
    // Packs eight bytes per event: id at 0, frame at 4, code at 6, zero at 7. Three events put the
    // end mark at 0x80386848. A shorter list leaves older bytes behind the mark.
    void write_events(const std::vector<Event>& events) {
        uint32_t at = event_table;
        for (const Event& e : events) {
            mem.write_u32(at, e.id);
            mem.write_u16(at + 4, e.frame);
            mem.write_u8(at + 6, e.code);
            mem.write_u8(at + 7, 0);
            at += 8;
        }
        mem.write_u32(at, 0);
    }
    void step() { call_handler(step_reaction, task_a); }
    // Bits 5 and 6 of this byte are bits 29 and 30 of the big-endian word at 0x30, which is why a
    // value written with a shift of 29 is read back here.
    uint8_t down() const { return (mem.u8(record_a + 0x30) >> 5) & 3; }

    // Held through a pointer so the fakes can be placed after the base SetUp and removed before
    // the base TearDown.
    struct StandIns {
        testbench::PatchedEntryFake impact_sound{s156::play_impact_sound_and_rumble_address, s156::play_impact_sound_and_rumble};
        testbench::PatchedEntryFake push{s156::step_combatant_push_address, s156::step_combatant_push};
        testbench::PatchedEntryFake wall{s156::check_knockback_wall_impact_address, s156::check_knockback_wall_impact};
        testbench::PatchedEntryFake recovery{s156::start_combatant_stance_recovery_address, s156::start_combatant_stance_recovery};
        testbench::PatchedEntryFake wait_1{s156::start_combatant_wait_state_1_address, s156::start_combatant_wait_state_1};
        testbench::PatchedEntryFake wait_4{s156::start_combatant_wait_state_4_address, s156::start_combatant_wait_state_4};
    };
    std::unique_ptr<StandIns> stand_ins;
    int32_t sequence_done = 0;
};

// The expected codes fit the table frame times the speed with the fraction dropped: 4 x 1.5 = 6
// matches frame 6, and 4 x 0.9 = 3.6 matches frame 3, while frame 5 at 1.5 matches nothing.
TEST_F(HitReactionStep, AMotionEventFiresOnlyOnItsExactScaledFrameAndOnlyFromTheFirstEntry) {
    const struct {
        uint32_t id;
        uint16_t frame;
        float speed;
        uint32_t code;
    } cases[] = {{motion_a, 4, 1.0f, 7}, {motion_a, 6, 1.0f, 0}, {motion_a, 8, 2.0f, 7}, {motion_a, 6, 1.5f, 7},
                 {motion_a, 5, 1.5f, 0}, {motion_a, 3, 0.9f, 7}, {motion_b, 3, 1.0f, 5}, {0x01900023, 4, 1.0f, 0}};
    const uint32_t request = 0x80302000;
    for (const auto& c : cases) {
        mem.write_u32(request, c.id);
        mem.write_u16(request + 4, c.frame);
        mem.write_f32(request + 8, c.speed);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, lookup_event, {request}).v0_u32(), c.code)
            << std::hex << c.id << std::dec << " frame " << c.frame << " speed " << c.speed;
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
    write_events({});
    // The emptied table keeps frame 4 and code 7 behind its zero id, and the request still has
    // frame 4 at speed 1. A lookup that compared ids before testing for the end would return 7.
    mem.write_u32(request, 0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, lookup_event, {request}).v0_u32(), 0u) << "an empty table";
}

TEST_F(HitReactionStep, TheEventsPlayTheirImpactSound) {
    set_motion(model_a, motion_b, 3);
    step();
    ASSERT_EQ(stand_ins->impact_sound.calls().size(), 1u);
    EXPECT_EQ(stand_ins->impact_sound.calls()[0].a0, task_a);
    EXPECT_EQ(stand_ins->impact_sound.calls()[0].a2, 5u);
    // One frame past the event the call count has to stay at 1, so the sound is not repeated while
    // the motion runs on.
    set_motion(model_a, motion_b, 4);
    step();
    EXPECT_EQ(stand_ins->impact_sound.calls().size(), 1u);
}

// Levels 3 to 5 lead to the wall check whatever the striker's state. At levels 0, 1, 2 and 6 the
// push runs for striker states 0, 1 and 12, and for 19 with action 4 but not 5. Level 7 gets
// neither.
TEST_F(HitReactionStep, ThePushByTheStrikersStateAndTheWallCheckByTheHitLevel) {
    const struct {
        uint8_t state, action, level;
        bool push, wall;
    } cases[] = {
        {0, 9, 0, true, false},   {1, 0, 1, true, false},   {12, 0, 2, true, false}, {19, 4, 6, true, false},
        {19, 5, 1, false, false}, {0, 0, 3, false, true},   {1, 0, 4, false, true},  {12, 0, 5, false, true},
        {2, 0, 1, false, false},  {9, 0, 3, false, true},   {0, 0, 7, false, false},
    };
    for (const auto& c : cases) {
        mem.write_u8(record_b + 0x2D8, c.state);
        mem.write_u8(record_b + 0x2D9, c.action);
        mem.write_u8(record_a + 0x2F8, c.level);
        stand_ins->push.clear_calls();
        stand_ins->wall.clear_calls();
        step();
        EXPECT_EQ(stand_ins->push.calls().size(), c.push ? 1u : 0u) << int{c.state} << " " << int{c.action} << " " << int{c.level};
        EXPECT_EQ(stand_ins->wall.calls().size(), c.wall ? 1u : 0u) << int{c.state} << " " << int{c.level};
        EXPECT_EQ(handler_of(task_a), 0u) << "the reaction goes on";
    }
}

// A wall check returning 1 leaves the byte at 0x392 at 1, while a return of 0 lets the same step
// clear it.
TEST_F(HitReactionStep, AWallMetLeavesTheFrameMarkerAsItWas) {
    mem.write_u8(record_a + 0x2F8, 4);
    for (const auto& [met, marker] : {std::pair{1, 1}, {0, 0}}) {
        mem.write_u8(record_a + 0x392, 1);
        stand_ins->wall.script_returns({met});
        step();
        EXPECT_EQ(mem.u8(record_a + 0x392), marker) << met;
    }
}

// The turn needs sequence state 2 and direction 1 or 3. It is a quarter of the 8192-unit circle,
// negative unless the mirror value is 3: 1000 - 2048 wraps to 7144, and 1000 + 2048 gives 3048.
TEST_F(HitReactionStep, ASideHitTurnsTheBodyOnceOnTheSequencesFirstFrame) {
    const struct {
        uint16_t state;
        uint8_t direction, mirror;
        int32_t angle;  // 0: no turn
    } cases[] = {{2, 1, 0, -2048}, {2, 3, 0, -2048}, {2, 1, 3, 2048}, {2, 3, 3, 2048}, {2, 0, 0, 0},
                 {2, 2, 3, 0},     {3, 1, 0, 0},     {0, 3, 0, 0},    {2, 1, 2, -2048}};
    for (const auto& c : cases) {
        mem.write_u16(model_a + 0x80, c.state);
        mem.write_u8(record_a + 0x320, c.direction);
        set_status(record_a, 21, 2, c.mirror);
        mem.write_u16(kind_a + 0x12, 1000);
        combat->rotate_bounds.clear_calls();
        step();
        EXPECT_EQ(mem.u16(kind_a + 0x12), (1000 + c.angle) & 0x1FFF) << c.state << " " << int{c.direction} << " " << int{c.mirror};
        ASSERT_EQ(combat->rotate_bounds.calls().size(), c.angle != 0 ? 1u : 0u);
        if (c.angle != 0) {
            // The bounds get the signed angle, not the masked yaw, so the register is compared as
            // a signed number.
            EXPECT_EQ(static_cast<int32_t>(combat->rotate_bounds.calls()[0].a1), c.angle);
        }
    }
    mem.write_u16(model_a + 0x80, 2);
    mem.write_u8(record_a + 0x320, 1);
    set_status(record_a, 21, 2, 0);
    mem.write_u16(kind_a + 0x12, 100);
    step();
    EXPECT_EQ(mem.u16(kind_a + 0x12), 8192 - 1948) << "the turned yaw is masked";
}

// Stance is decided first: with health below 1 or down set it leads to neutral, otherwise to
// recovery. Without a stance, down or beaten comes before the waits, and substate 1 comes before
// the stun count. Striker states 12 and 19 leave the rumble running.
TEST_F(HitReactionStep, TheStateAfterTheSequence) {
    enum Next { neutral, recovery, set_stance, wait_1, wait_4, end };
    const struct {
        const char* name;
        uint8_t stance, down, substate, stun, striker_state;
        int16_t health;
        Next next;
        uint8_t down_after;
        bool stops_rumble;
    } cases[] = {
        {"stance, beaten", 1, 0, 0, 0, 0, 0, neutral, 1, true},
        {"stance, down", 2, 2, 0, 0, 0, 50, neutral, 2, true},
        {"stance", 3, 0, 1, 0, 0, 50, recovery, 0, true},
        {"down", 0, 1, 0, 0, 0, 50, set_stance, 1, true},
        {"beaten", 0, 0, 1, 0, 12, -3, set_stance, 1, false},
        {"wait 1", 0, 0, 1, 1, 0, 50, wait_1, 0, true},
        {"wait 4", 0, 0, 4, 0, 19, 50, wait_4, 0, false},
        {"stunned", 0, 0, 0, 3, 0, 50, wait_4, 0, true},
        {"standing", 0, 0, 2, 0, 0, 50, end, 0, true},
    };
    sequence_done = 1;
    for (const auto& c : cases) {
        // A zero handler lets the check tell a handler stored by this step from one left by the
        // previous case. The recording fakes store none.
        mem.write_u32(task_a + 0x1C, 0);
        mem.write_u32(record_a + 0x30, (uint32_t{c.down} << 29) | (uint32_t{c.substate} << 25) | (uint32_t{c.stance} << 19));
        mem.write_u8(record_a + 0x396, c.stun);
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.health));
        mem.write_u8(record_b + 0x2D8, c.striker_state);
        // Level 4 would call the wall check in a running reaction, so the empty call list below
        // shows that the sequence's end takes precedence.
        mem.write_u8(record_a + 0x2F8, 4);
        mem.write_u8(record_a + 0x392, 1);
        for (testbench::RecordingFake* f : std::initializer_list<testbench::RecordingFake*>{&stand_ins->recovery, &stand_ins->wait_1, &stand_ins->wait_4, &stand_ins->wall})
            f->clear_calls();
        combat->set_stance.clear_calls();
        combat->stop_rumble.clear_calls();
        step();
        EXPECT_EQ(handler_of(task_a), c.next == neutral ? return_to_neutral : c.next == end ? end_strike : 0u) << c.name;
        EXPECT_EQ(stand_ins->recovery.calls().size(), c.next == recovery ? 1u : 0u) << c.name;
        EXPECT_EQ(combat->set_stance.calls().size(), c.next == set_stance ? 1u : 0u) << c.name;
        EXPECT_EQ(stand_ins->wait_1.calls().size(), c.next == wait_1 ? 1u : 0u) << c.name;
        EXPECT_EQ(stand_ins->wait_4.calls().size(), c.next == wait_4 ? 1u : 0u) << c.name;
        EXPECT_EQ(down(), c.down_after) << c.name;
        EXPECT_EQ(combat->stop_rumble.calls().size(), c.stops_rumble ? 1u : 0u) << c.name;
        EXPECT_TRUE(stand_ins->wall.calls().empty()) << c.name << ": no wall check once the sequence has ended";
        EXPECT_EQ(mem.u8(record_a + 0x392), 0) << c.name;
    }
}

TEST_F(HitReactionStep, AFrozenFightChangesNothing) {
    mem.write_u8(gs + 0x1031, 15);
    mem.write_u8(record_a + 0x392, 1);
    // An ended sequence and a set marker would both cause writes in a normal step, so an unchanged
    // memory image means that phase 15 stops the handler before either.
    sequence_done = 1;
    const testbench::MemorySnapshot before(rdram());
    step();
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(HitReactionStep, AFrameOfTheReactionWritesOnlyItsFields) {
    mem.write_u8(record_a + 0x2F8, 1);
    mem.write_u8(record_a + 0x392, 1);
    const testbench::MemorySnapshot before(rdram());
    step();
    EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 1);
    EXPECT_EQ(stand_ins->push.calls().size(), 1u);
    // The allowed ranges are the status byte, whose bit 0 is raised, the marker and two bytes of
    // the kind record. A write elsewhere fails the test.
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x30, 1}, {record_a + 0x392, 1}, {kind_a + 0x6C, 2}}), "");
}

}  // namespace
