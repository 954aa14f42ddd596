// The guard of the combat handlers, and the grab: reach from behind or the
// front, catch or miss, the miss recovery and the clinch into the hold loop.
#include <gtest/gtest.h>

#include <bit>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

// The same address serves two ways: call_handler and call_guest enter the guest code there, and
// handler_of reads it back from the task as the handler installed next. An address changed here
// changes both sides of a check.
constexpr uint32_t clear_grab_part_flags = 0x8035C910, start_combatant_grab = 0x8035C98C;
constexpr uint32_t grab_reach_start = 0x8035C9D0, grab_reach_step = 0x8035CDA8, grab_miss_recovery = 0x8035D9FC;
constexpr uint32_t clinch_start = 0x8035D3C8, clinch_settle = 0x8035D660, held_idle_handler = 0x8035DF74;
constexpr uint32_t hold_control_handler = 0x8035DF80, hold_side_switch_step = 0x8035FCF8;
// Templates are three words in guest memory: motion id, frame and flags packed into one word, and
// speed. The tests fill them in themselves, so the expected flags below come from the fixtures and
// not from game data.
constexpr uint32_t reach_template = 0x8038565C, loop_template = 0x80385650;
constexpr uint32_t holder_clinch_template = 0x80385668, held_clinch_template = 0x80385674;
constexpr uint32_t reach_behind = 0x019000C1, reach_front = 0x019000AF;

class Grab : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        give_parts_to_a();
        mem.write_u16(gs + 0xB98, 0);
        mem.write_u8(gs + 0x1031, 5);
        // Frame 5 sits in the high half of the second word and flags 0x0100 in the low half. The
        // id 0x0BAD0001 and the speed 3.0 are decoys: the reach test expects a real motion id and
        // a speed of 1.0 or 0.5, so a handler that passed either template value through would
        // fail.
        mem.write_words(reach_template, {0x0BAD0001, 0x00050100, std::bit_cast<uint32_t>(3.0f)});
    }
    // The 16-bit flags widen into the low half of the second word, which leaves the frame in the
    // high half at 0. Flags 0x0100, for instance, are stored as 0x00000100.
    void write_template(uint32_t at, uint32_t id, uint16_t flags) {
        mem.write_words(at, {id, flags, std::bit_cast<uint32_t>(1.0f)});
    }
    // Bit layout, from the top: 0x80 tied, 0x60 the grab phase, 0x10 grabbed from behind, 0x0C the
    // role (01 holder, 10 held). The low two bits belong to the step direction, which runs on into
    // the next byte, so a leftover direction also shows up here.
    uint8_t hold_byte(uint32_t record) const { return mem.u8(record + 0x38); }
    // The mirror bits are bits 5 and 6 of the byte: 0x20 reads as 1, 0x40 as 2 and 0x60 as 3.
    uint8_t mirror(uint32_t record) const { return (mem.u8(record + 0x31) >> 5) & 3; }
    // The stage is the top three bits, so a byte of 0x20 is stage 1. The five bits below it hold
    // other state that the handlers must keep.
    uint8_t stage(uint32_t record) const { return mem.u8(record + 0x32) >> 5; }
    // The reach step of a reach that ends this frame, with the contact state given.
    void end_reach(uint32_t reach, uint8_t contact) {
        // A motion set to frame 5 ends on the next call, because the rig's motions last to frame 6
        // unless a test changes last_frame. One call is therefore enough to reach the catch or
        // miss decision.
        set_motion(model_a, reach, 5);
        mem.write_u8(record_a + 0x2E8, contact);
        call_handler(grab_reach_step, task_a);
    }
};

// The guard, once for its full form (the grab's handlers) and for the
// freeze-only form (the side switch): which fight-layer state takes the task.
TEST_F(Grab, TheGuardHandsTheCombatantOnOrLetsTheHandlerRun) {
    enum Taken { none, stance_action, stance_sequence, action_task };
    // The rows also pin the order of the tests. Down bits 2 in phase 15 still give the stance
    // action, so being down is checked before the freeze, and class bits 5 in phase 10 give the
    // stance sequence, so the phase is checked before the class bits. Class bits 4 against 5 in
    // phase 9 mark where the action task begins.
    const struct {
        int16_t health;
        uint32_t down_bits;
        uint8_t phase, class_bits;
        Taken taken;
        bool runs;
    } cases[] = {
        {0, 0, 5, 0, stance_action, false},   {-3, 0, 5, 0, stance_action, false}, {100, 1, 5, 0, stance_action, false},
        {100, 2, 15, 5, stance_action, false}, {100, 0, 10, 5, stance_sequence, false}, {100, 0, 14, 0, stance_sequence, false},
        {100, 0, 15, 0, none, false},          {100, 0, 9, 5, action_task, false},   {100, 0, 9, 4, none, true},
        {100, 0, 5, 0, none, true},
    };
    for (const auto& c : cases) {
        for (uint32_t hook : {grab_reach_start, grab_reach_step, grab_miss_recovery}) {
            mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.health));
            // This writes the whole status word: the down bits land in its top three bits and the
            // class bits in the low bits of byte +0x31. The mirror bits in that same byte become
            // 0, so no case inherits them from the one before.
            mem.write_u32(record_a + 0x30, (c.down_bits << 29) | (uint32_t{c.class_bits} << 16));
            mem.write_u8(gs + 0x1031, c.phase);
            // The 9 is a marker. A handler that gets past the guard overwrites it (the reach start
            // with 4, the miss recovery with 0), so a surviving 9 proves that the guard returned
            // early.
            mem.write_u8(record_a + 0x392, 9);
            combat->set_stance.clear_calls();
            combat->stance_sequence.clear_calls();
            combat->spawn_action.clear_calls();
            call_handler(hook, task_a);
            EXPECT_EQ(combat->set_stance.calls().size(), c.taken == stance_action ? 1u : 0u) << c.health << " " << int{c.phase};
            EXPECT_EQ(combat->stance_sequence.calls().size(), c.taken == stance_sequence ? 1u : 0u) << int{c.phase};
            EXPECT_EQ(combat->spawn_action.calls().size(), c.taken == action_task ? 1u : 0u) << int{c.class_bits};
            if (c.taken == stance_action) {
                EXPECT_EQ(combat->set_stance.calls()[0].a0, task_a);
                EXPECT_EQ(combat->set_stance.calls()[0].a1, object_array);
            }
            EXPECT_EQ(mem.u8(record_a + 0x392) != 9, c.runs) << "the handler's own work";
        }
    }
    // The freeze-only form: phases 10..14 go on, 15 stops, the class bits are not looked at.
    mem.write_u16(record_a + 0x02, 100);
    // Phase 12 and class bits 5 would each hand the combatant on in the full form. Here phase 12
    // must let the switch set its phase bits to 1, while 15 leaves them at 0. The call lists were
    // last cleared for a row that takes nothing, so the two checks after the loop cover this form
    // alone.
    for (uint8_t phase : {12, 15}) {
        mem.write_u32(record_a + 0x30, 5u << 16);
        mem.write_u8(gs + 0x1031, phase);
        mem.write_u8(record_a + 0x38, 0);
        set_motion(model_a, 0x019000A0, 0);
        call_handler(hold_side_switch_step, task_a);
        EXPECT_EQ((hold_byte(record_a) >> 5) & 3, phase == 15 ? 0 : 1) << int{phase};
    }
    EXPECT_TRUE(combat->spawn_action.calls().empty());
    EXPECT_TRUE(combat->stance_sequence.calls().empty());
}

TEST_F(Grab, TheReachComesFromBehindUpToAQuarterTurn) {
    // Yaw has 8192 steps to the turn, so a quarter is 2048, and that value still counts as behind
    // while 2049 is the front. The difference is taken the short way round: 6143 is 8192 - 2049,
    // hence the front. The speed byte is a percentage, 50 giving 0.5, except that 0 means full
    // speed.
    const struct {
        int16_t opponent_yaw;
        uint8_t speed_byte;
        uint32_t motion;
        float speed;
    } cases[] = {{2048, 0, reach_behind, 1.0f}, {6143, 0, reach_front, 1.0f}, {-2048, 50, reach_behind, 0.5f},
                 {2049, 50, reach_front, 0.5f}, {0, 100, reach_behind, 1.0f}, {4096, 0, reach_front, 1.0f}};
    for (const auto& c : cases) {
        place(kind_b, 0.0f, 0.0f, 40.0f, c.opponent_yaw);
        mem.write_u8(record_a + 0x384, c.speed_byte);
        model_motion->blend.clear_calls();
        call_handler(grab_reach_start, task_a);
        ASSERT_EQ(model_motion->blend.calls().size(), 1u);
        const testbench::RecordedCall& call = model_motion->blend.calls()[0];
        EXPECT_EQ(call.a2, c.motion) << c.opponent_yaw;
        EXPECT_EQ(call.a3, 0x00050100u) << "the template's frame and flags";
        EXPECT_EQ(std::bit_cast<float>(call.stack[0]), c.speed);
        EXPECT_EQ(call.stack[1], 3u) << "a 3-frame blend";
    }
}

// The handler is called once a frame for a 3-frame blend. The first two calls must leave the next
// handler uninstalled, though +0x392 already reads 4, and the third installs the reach step along
// with the mirror bits, phase and stage.
TEST_F(Grab, TheReachStartsOnceItsBlendCompletes) {
    mem.write_u8(record_a + 0x2F9, 3);
    mem.write_u8(record_a + 0x2E8, 2);
    mem.write_u32(record_a + 0x38, 0x0000000C);
    for (int f = 1; f <= 3; ++f) {
        call_handler(grab_reach_start, task_a);
        EXPECT_EQ(handler_of(task_a) == grab_reach_step, f == 3) << f;
        EXPECT_EQ(mem.u8(record_a + 0x392), 4);
    }
    EXPECT_EQ(mirror(record_a), 1) << "(seed 3 + 2) mod 4";
    EXPECT_EQ((hold_byte(record_a) >> 5) & 3, 1);
    EXPECT_EQ(stage(record_a), 1);
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0100) << "mirror bits 1 do not mirror";
    // Flag 0x0200 goes to parts 7 to 12 and to no others. The loop runs over all parts so that a
    // range one too wide at either end is caught.
    for (uint32_t i = 0; i < part_count; ++i) EXPECT_EQ((part_flags(i) & 0x0200) != 0, i >= 7 && i <= 12) << i;
    // A factor not yet set at +0x308 becomes 1.0 and is copied to +0x2EC. The second round starts
    // from 1.5 and must find 1.5 in the copy, so the default may not overwrite a value already
    // there.
    EXPECT_EQ(mem.f32(record_a + 0x308), 1.0f);
    EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.0f);
    EXPECT_EQ(mem.u8(record_a + 0x2E8), 0);
    // Mirror bits 3 mirror the template's flags; a reach factor already set is kept.
    mem.write_u8(record_a + 0x31, 0x60);
    mem.write_f32(record_a + 0x308, 1.5f);
    // Three calls again, since the flags reach the model when the blend completes. 0x0110 is the
    // template's 0x0100 plus the mirror flag 0x0010.
    for (int f = 0; f < 3; ++f) call_handler(grab_reach_start, task_a);
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0110);
    EXPECT_EQ(mem.f32(record_a + 0x2EC), 1.5f);
    const testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, clear_grab_part_flags, {object_array});
    for (uint32_t i = 0; i < part_count; ++i) EXPECT_EQ(part_flags(i) & 0x0200, 0) << i;
    // The clear may change the flag halfword at +0x6C of parts 7 to 12 and nothing else. A change
    // to any other byte makes unexpected_changes return text instead of an empty string.
    std::vector<testbench::GuestRange> allowed;
    for (uint32_t i = 7; i <= 12; ++i) allowed.push_back({part_kind_record(i) + 0x6C, 2});
    EXPECT_EQ(unexpected_changes(before, allowed), "");
}

TEST_F(Grab, StartingTheGrabResetsThePartValuesAndInstallsTheReach) {
    // A nonzero value is planted first, since a part that already held 0 would pass even without
    // the reset.
    mem.write_f32(part_kind_record(3) + 0x50, 4.0f);
    call_handler(start_combatant_grab, task_a);
    EXPECT_EQ(mem.f32(part_kind_record(3) + 0x50), 0.0f);
    EXPECT_EQ(handler_of(task_a), grab_reach_start);
}

// The opponent is prepared with state that the catch has to clear or adjust, so each later check
// has something to detect. One call then changes both records, both tasks and the held model.
TEST_F(Grab, AContactAboveOneAtTheReachsEndIsACatch) {
    place(kind_b, 0.0f, 0.0f, 40.0f, 2048);  // behind
    // The sub-state is the four-bit field under mask 0x1E000000, so 3 is stored as 3 << 25 =
    // 0x06000000. The 0x80 is the top bit of the word's last byte.
    mem.write_u32(record_b + 0x30, 0x06000080u);  // reaction sub-state 3, byte +0x33 bit 7
    mem.write_u16(record_b + 0x44, 7);
    mem.write_u8(record_a + 0x2F9, 1);          // mirror 0 becomes 3 and is copied
    mem.write_u16(gs + 0x2C, 0);
    // 0x0380 covers the low two bits of the hold byte and the top bit of the byte after it, so the
    // catch has to clear across the byte boundary.
    mem.write_u16(record_a + 0x38, 0x0380);     // a step direction left over
    set_motion(model_b, 0x01900001, 3);
    mem.write_u16(model_b + 0x22, 0x0001);
    end_reach(reach_behind, 2);
    EXPECT_EQ(handler_of(task_a), clinch_start);
    EXPECT_EQ(handler_of(task_b), held_idle_handler);
    ASSERT_EQ(combat->mapped_sound.calls().size(), 1u);
    EXPECT_EQ(combat->mapped_sound.calls()[0].a1, 957u);
    // The order of the two calls is part of the check: the held combatant comes first with 20 and
    // 5, then the holder with 5 and 7.
    ASSERT_EQ(neighbours->rumble->calls().size(), 2u);
    EXPECT_EQ(neighbours->rumble->calls()[0].a0, task_b);
    EXPECT_EQ(neighbours->rumble->calls()[0].a1, 20u);
    EXPECT_EQ(neighbours->rumble->calls()[0].a2, 5u);
    EXPECT_EQ(neighbours->rumble->calls()[1].a0, task_a);
    EXPECT_EQ(neighbours->rumble->calls()[1].a1, 5u);
    EXPECT_EQ(neighbours->rumble->calls()[1].a2, 7u);
    ASSERT_EQ(combat->move.calls().size(), 1u);
    EXPECT_EQ(combat->move.calls()[0].a2, 0u);
    EXPECT_EQ(mem.u32(record_b + 0x30) & 0x1E000080u, 0u) << "sub-state 3 and bit 7 of +0x33 cleared";
    EXPECT_EQ(mirror(record_a), 3);
    EXPECT_EQ(mirror(record_b), 3);
    // Phase 01, tied, roles 01 / 10, behind; no step direction; stage 001; +0x44 + 10.
    EXPECT_EQ(hold_byte(record_a), 0x80 | 0x20 | 0x10 | 0x04);
    EXPECT_EQ(hold_byte(record_b), 0x80 | 0x20 | 0x10 | 0x08);
    EXPECT_EQ(mem.u16(record_a + 0x38) & 0x0380, 0);
    EXPECT_EQ(stage(record_a), 1);
    EXPECT_EQ(stage(record_b), 1);
    EXPECT_EQ(mem.u16(record_b + 0x44), 17);
    EXPECT_EQ(mem.u16(model_b + 0x22) & 0x0001, 0) << "the held model's flag 0x0001 cleared";
    EXPECT_EQ(mem.u32(object_array), object_a) << "the array is the holder's again";
    EXPECT_EQ(mem.u8(record_a + 0x2E8), 0);
    EXPECT_EQ(mem.u8(record_a + 0x2DE), 0);
    EXPECT_EQ(mem.u8(record_a + 0x392), 4);
}

TEST_F(Grab, MirrorBitsAtTheCatchFollowTheFirstRecordOrInTwoPlayerModesTheHolder) {
    // In mode 0 the first record's seed decides: (1 + 2) mod 4 = 3 goes to both, and the holder's
    // own 1 is lost. In modes 10 and 11 the holder's bits are copied instead. The mode 11 row
    // tells the two paths apart, since seed 0 would have given 2 and not 1.
    const struct {
        uint16_t mode;
        uint8_t holder_byte31, first_seed;
        uint8_t first_mirror, second_mirror;
    } cases[] = {{0, 0x20, 1, 3, 3}, {10, 0x40, 0, 2, 2}, {11, 0x20, 0, 1, 1}};
    for (const auto& c : cases) {
        // Task b grabs task a here: the first record is the opponent's.
        mem.write_u16(gs + 0x2C, c.mode);
        mem.write_u8(record_b + 0x31, c.holder_byte31);
        mem.write_u8(record_a + 0x31, 0);
        mem.write_u8(record_a + 0x2F9, c.first_seed);
        set_motion(model_b, reach_front, 5);
        mem.write_u8(record_b + 0x2E8, 3);
        call_handler(grab_reach_step, task_b);
        EXPECT_EQ(mirror(record_a), c.first_mirror) << c.mode;
        EXPECT_EQ(mirror(record_b), c.second_mirror) << c.mode;
        EXPECT_EQ(handler_of(task_b), clinch_start);
    }
}

TEST_F(Grab, ContactOneOrAnExcludedTypeIsAMiss) {
    // Types 285 and 245 come with contacts 3 and 2, which catch an opponent of another type, so
    // the type alone turns them into misses. The recovery motion follows the reach that was
    // played, 0x019000AF leading to 0x019000B4 and 0x019000C1 to 0x019000C4.
    const struct {
        uint8_t contact;
        uint16_t opponent_type;
        uint32_t reach, recovery;
    } cases[] = {{1, 81, reach_front, 0x019000B4}, {0, 81, reach_behind, 0x019000C4}, {3, 285, reach_front, 0x019000B4},
                 {2, 245, reach_behind, 0x019000C4}};
    for (const auto& c : cases) {
        mem.write_u16(task_b + 0x36, c.opponent_type);
        mem.write_u8(record_a + 0x31, 0x20);
        // 0x24 is phase 01 plus the holder role. Clearing the phase takes away 0x20 and must leave
        // the role's 0x04.
        mem.write_u8(record_a + 0x38, 0x24);
        end_reach(c.reach, c.contact);
        EXPECT_EQ(handler_of(task_a), grab_miss_recovery) << int{c.contact} << " " << c.opponent_type;
        EXPECT_EQ(mem.u32(model_a + 0x1C), c.recovery);
        EXPECT_EQ(mem.u32(model_a + 0x20), 0u) << "frame 0, flags 0";
        EXPECT_EQ(mem.f32(model_a + 0x24), 1.0f);
        EXPECT_EQ(mem.u32(part_kind_record(4) + 0x5C), c.recovery) << "every part plays it";
        EXPECT_EQ(mirror(record_a), 0) << "the low mirror bit toggled";
        EXPECT_EQ(hold_byte(record_a), 0x04) << "the grab phase cleared";
        EXPECT_EQ(mem.u8(record_a + 0x2E8), 0);
    }
    // Mirror bits 3: the recovery is mirrored and the bits become 2.
    mem.write_u8(record_a + 0x31, 0x60);
    end_reach(reach_front, 0);
    // The mirror flag is taken from the bits as they were before the toggle: 3 mirrors the
    // recovery, and only then does 3 become 2. Toggling first would lose the flag.
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0010);
    EXPECT_EQ(mirror(record_a), 2);
    // Fight phase 7 in a paired action: the end flag and status bit 24.
    mem.write_u8(gs + 0x1031, 7);
    mem.write_u8(record_a + 0x2D8, 2);
    // Byte +0x30 is the top byte of the big-endian status word, so its lowest bit is status bit
    // 24.
    mem.write_u8(record_a + 0x30, 0x01);
    end_reach(reach_front, 0);
    EXPECT_EQ(mem.u8(record_a + 0x394), 1);
    EXPECT_EQ(mem.u8(record_a + 0x30) & 1, 0);
}

TEST_F(Grab, TheReachArmsTheContactPassOnFrameTwo) {
    // The handler tests the frame before it advances the motion. The first call sees frame 1 and
    // moves on to 2; the second sees 2, arms the pass and leaves the motion at 3.
    set_motion(model_a, reach_front, 1);
    call_handler(grab_reach_step, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x2DE), 0);
    call_handler(grab_reach_step, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x2DE), 1) << "armed on the frame the motion shows frame 2";
    EXPECT_EQ(mem.u16(model_a + 0x20), 3);
    // No handler was stored in the task beforehand, so 0 means that the step installed none and
    // the reach goes on.
    EXPECT_EQ(handler_of(task_a), 0u);
}

TEST_F(Grab, TheMissRecoveryEndsInTheFightLayer) {
    mem.write_u8(record_a + 0x31, 0x20);
    // 0xF7 sets the tied, phase and behind bits over a low part of 0x07, and 0xE3 sets all the
    // stage bits over 0x03. The ending must clear the upper fields and keep the low bits as they
    // were.
    mem.write_u8(record_a + 0x38, 0xF7);
    mem.write_u8(record_a + 0x32, 0xE3);
    // From frame 4 the motion needs two calls to reach its end at 6. The first call shows that the
    // task gets no new handler early; the snapshot is taken between the two, so it isolates what
    // the ending writes.
    set_motion(model_a, 0x019000B4, 4);
    call_handler(grab_miss_recovery, task_a);
    EXPECT_EQ(handler_of(task_a), 0u);
    EXPECT_EQ(mem.u8(record_a + 0x392), 0);
    const testbench::MemorySnapshot before(rdram());
    call_handler(grab_miss_recovery, task_a);
    EXPECT_EQ(handler_of(task_a), 0x80222708u);
    EXPECT_EQ(mirror(record_a), 3);
    EXPECT_EQ(mem.u8(record_a + 0x38), 0x07);
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x03);
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x31, 1}, {record_a + 0x38, 1}, {record_a + 0x32, 1},
                                          {task_a + 0x1C, 4}, {model_a + 0x20, 2}, {gs + 0x230, 2}}),
              "");
    // The held combatant's handler must write nothing at all: during the clinch the holder's
    // handlers set the motions of both models, so any write from here would compete with them.
    const testbench::MemorySnapshot idle(rdram());
    call_handler(held_idle_handler, task_b);
    EXPECT_EQ(unexpected_changes(idle, {}), "");
}

// The fixture starts where a catch from the front leaves the pair: tied, phase 01, stage 1, with
// the clinch start on the holder and the idle handler on the opponent. The holder and held
// templates carry different flags, 0x0001 and 0x0004, so a test can tell which of them a model
// received.
class Clinch : public Grab {
protected:
    void SetUp() override {
        Grab::SetUp();
        write_template(holder_clinch_template, 0x0BAD0002, 0x0001);
        write_template(held_clinch_template, 0x0BAD0003, 0x0004);
        write_template(loop_template, 0x01900154, 0x0100);
        mem.write_u8(record_a + 0x38, 0xA4);  // tied, phase 01, holder
        mem.write_u8(record_b + 0x38, 0xA8);
        mem.write_u8(record_a + 0x32, 0x20);
        mem.write_u8(record_b + 0x32, 0x20);
        mem.write_f64(0x8038A150, 2.0);
        mem.write_u32(task_a + 0x1C, clinch_start);
        mem.write_u32(task_b + 0x1C, held_idle_handler);
    }
};

TEST_F(Clinch, BothBlendsCompleteTogetherThenBothMotionsEndTogether) {
    for (bool from_behind : {false, true}) {
        // Only the holder's byte gets the behind bit, and yet both models must change to the other
        // pair of motions. The choice for both is thus read from the holder's record.
        mem.write_u8(record_a + 0x38, from_behind ? 0xB4 : 0xA4);
        // The previous pass ended with both tasks on the hold control handler, so both are put
        // back before the clinch is run again.
        mem.write_u32(task_a + 0x1C, clinch_start);
        mem.write_u32(task_b + 0x1C, held_idle_handler);
        for (int f = 0; f < 3; ++f) frame();
        EXPECT_EQ(handler_of(task_a), clinch_settle);
        EXPECT_EQ(mem.u32(model_a + 0x1C), from_behind ? 0x019000C2u : 0x019000B1u);
        EXPECT_EQ(mem.u32(model_b + 0x1C), from_behind ? 0x019000C3u : 0x019000B0u);
        // The held motion ends two frames later than the holder's: the loop waits for both.
        model_motion->last_frame[mem.u32(model_b + 0x1C)] = 8;
        combat->cast.script_returns({1, 0, 1, 1}, 0);  // walls on some paths: the opponent moves, or nobody
        for (int f = 0; f < 7; ++f) {
            // The fake keeps its calls across frames, so the limit is checked on the growth in
            // this frame, not on the total.
            const size_t casts = combat->cast.calls().size();
            frame();
            EXPECT_LE(combat->cast.calls().size() - casts, 2u) << "at most two casts a frame for the tied pair";
        }
        EXPECT_EQ(handler_of(task_a), clinch_settle) << "only the holder's motion has ended";
        frame();
        EXPECT_EQ(handler_of(task_a), hold_control_handler);
        EXPECT_EQ(handler_of(task_b), hold_control_handler);
        EXPECT_EQ(mem.u32(model_a + 0x1C), from_behind ? 0x019000C9u : 0x01900154u);
        EXPECT_EQ(mem.u32(model_b + 0x1C), from_behind ? 0x019000CAu : 0x01900154u);
        EXPECT_EQ(hold_byte(record_a) & 0x60, 0);
        EXPECT_EQ(hold_byte(record_b) & 0x60, 0);
        EXPECT_EQ(stage(record_a), 0);
        EXPECT_EQ(stage(record_b), 0);
        ASSERT_FALSE(combat->stop_rumble.calls().empty());
        EXPECT_EQ(combat->stop_rumble.calls().back().a0, task_b);
    }
}

TEST_F(Clinch, MirrorBitsThreeGiveBothTheHeldTemplatesFlagsMirrored) {
    mem.write_u8(record_a + 0x31, 0x60);
    for (int f = 0; f < 3; ++f) call_handler(clinch_start, task_a);
    // 0x0014 is the held template's 0x0004 plus the mirror flag 0x0010. The holder template's
    // 0x0001 must not appear, not even on the holder.
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0014);
    EXPECT_EQ(mem.u16(model_b + 0x22), 0x0014);
    // Both models are put one frame before their end, so a single settle call sees both motions
    // finish and goes on to the loop.
    set_motion(model_a, 0x019000B1, 5);
    set_motion(model_b, 0x019000B0, 5);
    call_handler(clinch_settle, task_a);
    EXPECT_EQ(mem.u16(model_a + 0x22), 0x0110) << "the loop template's flags mirrored";
    EXPECT_EQ(mem.u16(model_b + 0x22), 0x0110);
}

TEST_F(Clinch, InFightPhaseSevenAPairedActionTakesOver) {
    mem.write_u8(gs + 0x1031, 7);
    mem.write_u8(record_a + 0x2D8, 2);
    set_motion(model_a, 0x019000B1, 5);
    set_motion(model_b, 0x019000B0, 5);
    call_handler(clinch_settle, task_a);
    ASSERT_EQ(combat->paired_action->calls().size(), 1u);
    EXPECT_EQ(combat->paired_action->calls()[0].a0, task_a);
    EXPECT_EQ(mem.u8(record_a + 0x2DA), 1);
    // call_handler runs a handler without storing it in the task, so the value still there is the
    // one the fixture wrote. The settle step must not install the hold loop over it.
    EXPECT_EQ(handler_of(task_a), clinch_start) << "the paired action installs what follows";
}

TEST_F(Clinch, WhoeverIsDownEndsTheClinchAndTheOtherStartsItsStance) {
    // Both clinch handlers must look at the health of both combatants, since the held one's own
    // handler does nothing. The one at 0 gets the stance action and the one still standing the
    // stance sequence, whichever of them is the holder.
    for (uint32_t handler : {clinch_start, clinch_settle}) {
        for (bool held_down : {true, false}) {
            combat->set_stance.clear_calls();
            combat->stance_sequence.clear_calls();
            mem.write_u16(record_a + 0x02, held_down ? 100 : 0);
            mem.write_u16(record_b + 0x02, held_down ? 0 : 100);
            call_handler(handler, task_a);
            ASSERT_EQ(combat->set_stance.calls().size(), 1u);
            ASSERT_EQ(combat->stance_sequence.calls().size(), 1u);
            EXPECT_EQ(combat->set_stance.calls()[0].a0, held_down ? task_b : task_a);
            EXPECT_EQ(combat->stance_sequence.calls()[0].a0, held_down ? task_a : task_b);
            EXPECT_EQ(mem.u32(object_array), object_a);
        }
    }
    mem.write_u16(record_a + 0x02, 100);
    mem.write_u16(record_b + 0x02, 100);
    // With both healthy again, phase 15 freezes the clinch: the call returns without changing a
    // byte, so the blend does not advance either.
    mem.write_u8(gs + 0x1031, 15);
    const testbench::MemorySnapshot before(rdram());
    call_handler(clinch_start, task_a);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

}  // namespace
