// The start of an engage action: the entry lookup with its defaults, the
// variant by angle and stance, the models' sequences and roles, and the
// target's brace and hold.
#include <gtest/gtest.h>

#include "combat_moves_rig.h"
#include "testbench/memory_diff.h"

namespace {

using namespace section156_rig;

// Checks how an engage action is chosen and set up, then follows the target through its first two
// handlers. The start routine settles a state and action from facing, yaw and stance if the actor
// has none, looks up the table entry, and gives both models their sequences. It resets both
// records and installs a settle handler on the actor and a brace handler on the target; the brace
// leads to the hold after five frames. The lookup can rewrite the actor's state and action bytes,
// so callers must read these after it.
constexpr uint32_t find_engage_entry = 0x803698D0, start_engage_action = 0x80369994;
constexpr uint32_t engage_settle_handler = 0x8036A874, brace_handler = 0x8036AFBC, hold_handler = 0x8036B0D4;
constexpr uint32_t engage_table = 0x80387860;

// The fields the start uses; the rest of the 32-byte entry is written as zero.
struct EngageRow {
    uint8_t action;
    uint32_t actor_sequence, target_sequence;
};

// Fills the table with the four default actions 65, 68, 71 and 73 plus the variants 66 and 74, so
// entries 0 to 5 follow that list by rising action number.
class EngageStart : public CombatMovesTest {
protected:
    void SetUp() override {
        CombatMovesTest::SetUp();
        write_engage_table({{65, 0x80387100, 0x80387110},
                            {66, 0x80387120, 0x80387130},
                            {68, 0x80387140, 0x80387150},
                            {71, 0x80387160, 0x80387170},
                            {73, 0x80387180, 0x80387190},
                            {74, 0x803871A0, 0x803871B0}});
        // The first side measures from this facing directly, the second from this value plus 4096.
        mem.write_u16(gs + 0xB98, 0);
    }
    // Accepts a table of any length, so a test can leave out a default; a later, shorter table
    // hides old entries because the marker comes right after its last row.
    void write_engage_table(const std::vector<EngageRow>& rows) {
        uint32_t at = engage_table;
        for (const EngageRow& r : rows) {
            for (uint32_t i = 0; i < 32; i += 4) mem.write_u32(at + i, 0);
            mem.write_u8(at, r.action);
            mem.write_u32(at + 0x18, r.actor_sequence);
            mem.write_u32(at + 0x1C, r.target_sequence);
            at += 32;
        }
        // The end marker 87 is written as an action byte where the next entry would begin; the
        // searches rely on it to stop.
        mem.write_u8(at, 87);
    }
    static uint32_t entry_of(uint32_t k) { return engage_table + 32 * k; }
    // The stance is the two-bit field at bits 19-20 of the status word, so it ranges from 0 to 3.
    void set_stance(uint32_t record, uint32_t stance) { set_status(record, 19, 2, stance); }
    uint32_t stance(uint32_t record) const { return (mem.u32(record + 0x30) >> 19) & 3; }
};

TEST_F(EngageStart, FindsTheActionOrTheStateDefault) {
    const struct {
        // A known action is kept whatever the state. A miss falls back to 65, 73, 68 or 71 for
        // states 4 to 7; with other states, such as 9 or 0, the state itself becomes 4 and the
        // action 65.
        uint8_t state, action;
        uint32_t entry;
        uint8_t state_after, action_after;
    } cases[] = {
        {4, 66, entry_of(1), 4, 66}, {5, 74, entry_of(5), 5, 74}, {4, 99, entry_of(0), 4, 65},
        {5, 99, entry_of(4), 5, 73}, {6, 99, entry_of(2), 6, 68}, {7, 99, entry_of(3), 7, 71},
        {9, 99, entry_of(0), 4, 65}, {0, 72, entry_of(0), 4, 65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << int{c.state} << " action " << int{c.action});
        mem.write_u8(record_a + 0x2D8, c.state);
        mem.write_u8(record_a + 0x2D9, c.action);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_engage_entry, {record_a}).v0_u32(), c.entry);
        EXPECT_EQ(mem.u8(record_a + 0x2D8), c.state_after);
        EXPECT_EQ(mem.u8(record_a + 0x2D9), c.action_after);
        // The state and action bytes are neighbours, and they are the lookup's only permitted
        // writes.
        EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2D8, 2}}), "");
    }
}

// A table without the state's default: the second search ends at the end
// marker and answers no entry instead of reading past it.
TEST_F(EngageStart, ATableWithoutTheDefaultAnswersNoEntry) {
    write_engage_table({{66, 0x80387120, 0x80387130}});
    mem.write_u8(record_a + 0x2D8, 5);
    mem.write_u8(record_a + 0x2D9, 99);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_engage_entry, {record_a}).v0_u32(), 0u);
    // The default is stored before the second search, so the action byte reads 73 even though the
    // answer is 0.
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 73);
}

// The variant by the angle between the side facing and the target's yaw, the
// target's stance and the actor's state.
TEST_F(EngageStart, ChoosesTheVariantByAngleAndStance) {
    // The limits differ at exactly 2048: stance 1 already takes the far variant 5 / 74, while
    // stance 2 still takes 7 / 71. One unit to either side, 2047 gives stance 1 the near 4 / 66
    // and 2049 gives stance 0 the far 6 / 68.
    const struct {
        uint32_t stance;
        uint8_t state;
        int16_t facing;
        uint8_t state_after, action_after;
    } cases[] = {
        {1, 0, 2048, 5, 74}, {2, 0, 2048, 7, 71}, {1, 0, 2047, 4, 66}, {0, 0, 2049, 6, 68},
        {1, 0, 2049, 5, 74}, {1, 0, 8000, 4, 66},  // 8000 wraps to -192
        {0, 0, 8000, 7, 71}, {1, 5, 0, 5, 73},     // an actor in state 5 keeps it and its action
        {1, 4, 4000, 4, 73}, {2, 6, 0, 6, 73},     {2, 7, 4000, 7, 73},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "stance " << c.stance << " state " << int{c.state} << " facing " << c.facing);
        set_stance(record_b, c.stance);
        mem.write_u8(record_a + 0x2D8, c.state);
        // Every row starts with action 73, so a changed byte proves that a variant was chosen.
        mem.write_u8(record_a + 0x2D9, 73);
        mem.write_u8(record_a + 0x374, 9);
        // A recognisable filler, left as it is when the actor arrives with a state of its own.
        mem.write_u32(record_a + 0x2D4, 0x12345678);
        mem.write_u16(gs + 0xB98, static_cast<uint16_t>(c.facing));
        mem.write_u16(kind_b + 0x12, 0);
        call_handler(start_engage_action, task_a);
        EXPECT_EQ(mem.u8(record_a + 0x2D8), c.state_after);
        // State 0 asks for a variant; the rows with states 4 to 7 keep their state, action, repeat
        // count and pointer.
        const bool set = c.state == 0;
        // Without a new variant the action byte stays (the table holds 73).
        EXPECT_EQ(mem.u8(record_a + 0x2D9), set ? c.action_after : 73);
        EXPECT_EQ(mem.u8(record_a + 0x374), set ? 0 : 9);
        // The pointer selects a 28-byte row by action: for 74 the distance is 2072, giving
        // 0x80184AB8.
        EXPECT_EQ(mem.u32(record_a + 0x2D4), set ? 0x801842A0u + 28u * c.action_after : 0x12345678u);
    }
}

// The second side measures against the side facing plus a half turn.
TEST_F(EngageStart, TheSecondSideAddsAHalfTurn) {
    // The roles are swapped here: b acts, so the stance and yaw that count are those of a.
    set_stance(record_a, 1);
    // -2048 is stored as 0xF800; adding 4096 in 16 bits wraps to 2048, the first angle at which
    // stance 1 takes the far variant.
    mem.write_u16(gs + 0xB98, 2048 - 4096);  // + 4096 is exactly 2048
    mem.write_u16(kind_a + 0x12, 0);
    call_handler(start_engage_action, task_b);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 5);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 74);
}

TEST_F(EngageStart, GivesBothModelsTheirSequencesAndRoles) {
    set_stance(record_b, 2);
    mem.write_u16(gs + 0xB98, 100);
    // All four high bits are set on the actor and none on the target, so both clearing and setting
    // the role bit 0x10 are seen.
    mem.write_u8(record_a + 0x32, 0xF0);
    mem.write_u8(record_b + 0x32, 0x00);
    mem.write_u8(record_b + 0x30, 0x00);
    mem.write_u8(record_a + 0x2FA, 1);
    mem.write_u8(record_b + 0x2FA, 2);
    // Two made-up handlers, different from each other and from the expected ones, show that both
    // tasks are redirected.
    mem.write_u32(task_a + 0x1C, 0x80390000);
    mem.write_u32(task_b + 0x1C, 0x80390010);
    const testbench::MemorySnapshot before(rdram());
    call_handler(start_engage_action, task_a);
    // Variant 7 / 71: entry 3.
    EXPECT_EQ(mem.u32(model_a + 0x7C), 0x80387160u);
    EXPECT_EQ(mem.u32(model_b + 0x7C), 0x80387170u);
    EXPECT_EQ(mem.u16(model_a + 0x82), 10);
    EXPECT_EQ(mem.u16(model_b + 0x82), 10);
    // Sequence state 3 marks a sequence that has yet to start; the impact handler fires nothing on
    // a target in this state.
    EXPECT_EQ(mem.u16(model_a + 0x80), 3);
    EXPECT_EQ(mem.u16(model_b + 0x80), 3);
    EXPECT_EQ(mem.u8(record_a + 0x32), 0x00) << "stage bits and the target role cleared";
    EXPECT_EQ(mem.u8(record_b + 0x32), 0x10);
    // The start sets bit 24 of the target's status word, the low bit of its top byte.
    EXPECT_EQ(mem.u8(record_b + 0x30), 0x01);
    EXPECT_EQ(mem.u8(record_a + 0x2FA), 0);
    EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
    EXPECT_EQ(handler_of(task_a), engage_settle_handler);
    EXPECT_EQ(handler_of(task_b), brace_handler);
    // One frame of blending into character motion 0 (a one-frame blend completes at once).
    ASSERT_EQ(model_motion->blend.calls().size(), 1u);
    EXPECT_EQ(model_motion->blend.calls()[0].a1, model_a);
    EXPECT_EQ(model_motion->blend.calls()[0].a2, character_motion_id(0));
    EXPECT_EQ(mem.u32(model_a + 0x1C), character_motion_id(0));
    // The eight bytes at +0x2D4 take in the row pointer and the state and action bytes; the
    // target's record gets no such range, since the variant belongs to the actor.
    EXPECT_EQ(unexpected_changes(before, {{record_a + 0x2D4, 8},
                                          {record_a + 0x30, 4},
                                          {record_b + 0x30, 4},
                                          {record_a + 0x2FA, 1},
                                          {record_b + 0x2FA, 1},
                                          {record_a + 0x374, 1},
                                          {model_a, model_size},
                                          {model_b, model_size},
                                          {kind_a, 0x80},
                                          {kind_b, 0x80},
                                          {task_a + 0x1C, 4},
                                          {task_b + 0x1C, 4}}),
              "");
}

TEST_F(EngageStart, TheTargetBracesInTheVariantsStanceThenHolds) {
    // The actor's state decides: 6 and 7 put the target in stance 2 with motion 0x01900018, while
    // 4, 5 and also 0 give stance 1 with 0x01900017.
    const struct {
        uint8_t actor_state;
        uint32_t stance, motion;
    } cases[] = {{6, 2, 0x01900018}, {7, 2, 0x01900018}, {4, 1, 0x01900017}, {5, 1, 0x01900017}, {0, 1, 0x01900017}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "actor state " << int{c.actor_state});
        mem.write_u8(record_a + 0x2D8, c.actor_state);
        // Stance 3 is not a possible result, so the value read afterwards must have been written
        // by the handler.
        set_stance(record_b, 3);
        mem.write_u32(task_b + 0x1C, brace_handler);
        // The recorder runs on across rows, so the new calls are counted from here.
        const size_t calls = model_motion->blend.calls().size();
        // The blend is advanced by one call per frame and the handler stays for four of them; the
        // fifth completes it and moves on to the hold.
        for (int i = 0; i < 4; ++i) {
            call_handler(brace_handler, task_b);
            EXPECT_EQ(handler_of(task_b), brace_handler) << "frame " << i;
        }
        call_handler(brace_handler, task_b);
        EXPECT_EQ(handler_of(task_b), hold_handler);
        EXPECT_EQ(stance(record_b), c.stance);
        ASSERT_EQ(model_motion->blend.calls().size(), calls + 5);
        const auto& call = model_motion->blend.calls().back();
        EXPECT_EQ(call.a1, model_b);
        EXPECT_EQ(call.a2, c.motion);
        EXPECT_EQ(call.stack[1] & 0xFFFF, 5u) << "a five-frame blend";
    }
}

TEST_F(EngageStart, TheHoldLoopsTheBraceMotion) {
    set_motion(model_b, 0x01900017, 2);
    // Starts with 0x0200 set and 0x0100 clear, the reverse of what the hold must leave in these
    // two bits.
    mem.write_u16(model_b + 0x22, 0x0200);
    mem.write_u8(record_b + 0x32, 0xF0);
    const testbench::MemorySnapshot before(rdram());
    call_handler(hold_handler, task_b);
    // The stage bits are cleared and the target role 0x10 stays, since later handlers tell the
    // roles apart by it.
    EXPECT_EQ(mem.u8(record_b + 0x32), 0x10);
    EXPECT_EQ(mem.u16(model_b + 0x22) & 0x0300, 0x0100);
    // The motion moves from frame 2 to 3, so holding still advances it once per call.
    EXPECT_EQ(mem.u16(model_b + 0x20), 3);
    ASSERT_EQ(neighbours->action_part_models.calls().size(), 1u);
    EXPECT_EQ(neighbours->action_part_models.calls()[0].a0, task_b);
    EXPECT_EQ(neighbours->action_part_models.calls()[0].a2, 0u);
    // The handler word is not in the list: the hold does not end itself in this frame.
    EXPECT_EQ(unexpected_changes(before, {{record_b + 0x32, 1}, {model_b, model_size}, {kind_b, 0x80}}), "");
}

}  // namespace
