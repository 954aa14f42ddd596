// The virtual-pad driver of computer-controlled combatants: the spawn, the
// pad cleared every frame, the decision turned into a class, the dispatch by
// class, the stick sequence and the end states.
#include <gtest/gtest.h>

#include "scene23_fixture.h"
#include "velquora/section_020.h"

namespace {

using namespace scene23_test;

using namespace scene23_test::pad23;

// Tests the task that plays a combatant by writing to a virtual pad, with the decision and the
// facing check replaced by scripted fakes. One handler clears the pad each frame, while the other
// runs a chain of states: decide, dispatch by class, then the stick sequence or another branch,
// then a closing button press and the finish. The states hand over through the driver task, which
// holds its copies of class and action and a frame counter at +0x42. Class and action start as 13
// and 21, two different values, so that copies in the wrong field would show.
class Scene23PadDriver : public PadDriverTest {
protected:
    void SetUp() override {
        PadDriverTest::SetUp();
        mem.write_u8(record_a + 0x2D8, 13);
        mem.write_u8(record_a + 0x2D9, 21);
    }
    // The opening: the own status bit 0x0004 and bit 7 of the other's byte +0x31.
    void opening() {
        // This halfword is the upper half of the status word at +0x30, so 0x0004 reads as
        // 0x00040000 when the word is taken whole. The write replaces the halfword, which is why
        // tests add further status bits after calling this.
        mem.write_u16(record_a + 0x30, 0x0004);
        mem.write_u8(record_b + 0x31, 0x80);
    }
    // Runs `state` until its handler changes; the number of calls it took.
    int calls_until_change(uint32_t p, uint32_t state, int limit = 100) {
        for (int n = 1; n <= limit; ++n) {
            call_state(state, p);
            if (handler(p) != state) return n;
        }
        return -1;
    }

    // With the two functions replaced, a test can choose the decision and the facing directly and
    // need not build a fight that leads to them.
    testbench::PatchedEntryFake dispatcher{velquora::section_20::dispatch_object_type_ai_address,
                                           velquora::section_20::dispatch_object_type_ai};
    testbench::PatchedEntryFake half_arc{velquora::section_20::combatant_facing_within_half_arc_address,
                                         velquora::section_20::combatant_facing_within_half_arc};
};

TEST_F(Scene23PadDriver, TheSpawnFillsTheTaskAndItsHandlerAClearsThePadEveryFrame) {
    const uint32_t p = call(spawn_pad_driver, {combatant}).v0_u32();
    ASSERT_NE(p, 0u);
    EXPECT_EQ(mem.u32(combatant + 0x08), p);
    EXPECT_EQ(mem.u32(p + 0x30), combatant);
    EXPECT_EQ(mem.u32(p + 0x34), pad);
    EXPECT_EQ(mem.u32(p + 0x38), record_a);
    EXPECT_EQ(mem.u16(p + 0x3C), 13u);
    EXPECT_EQ(mem.u16(p + 0x3E), 21u);
    EXPECT_EQ(handler(p), pad_decide);
    mem.write_u32(p + 0x2C, action_task);
    // Side 2: the other record.
    const uint32_t other = spawn(0);
    mem.write_u32(other + 0x68, pad);
    EXPECT_EQ(mem.u32(call(spawn_pad_driver, {other}).v0_u32() + 0x38), record_b);
    retire(other);

    // Every halfword from +2 to +0xC is filled, covering the buttons at +4, the stick at +6 and +8
    // and the presses at +0xC, so one that the handler skipped would keep 0xFFFF.
    for (uint32_t off = 2; off <= 0xC; off += 2) mem.write_u16(pad + off, 0xFFFF);
    frame();
    for (uint32_t off = 2; off <= 0xC; off += 2) EXPECT_EQ(mem.u16(pad + off), 0u) << off;
}

TEST_F(Scene23PadDriver, TheDecisionBecomesAClass) {
    struct Row {
        uint8_t kind;
        uint32_t flags, status;
        uint8_t cls;
    };
    // Bit 31 of the flags separates 16 from 15 for kind 1 and 17 from 14 for kind 2. For kind 0
    // that bit gives 18; without it the status bit decides between 14 and 13. Kinds 5 and 9 end at
    // 13, with or without the flag.
    const Row rows[] = {
        {5, 0, 0, 13}, {9, 0x80000000, 0, 13}, {0, 0x80000000, 0, 18}, {0, 0, 0x00080000, 14}, {0, 0, 0, 13},
        {1, 0x80000000, 0, 16}, {1, 0, 0, 15}, {2, 0x80000000, 0, 17}, {2, 0, 0, 14},
    };
    const uint32_t p = driver();
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.kind));
        opening();
        mem.write_u32(record_a + 0x30, mem.u32(record_a + 0x30) | row.status);
        mem.write_u32(record_a + 0x38, row.flags);
        // 99 is not among the expected classes and the counter of 7 is not zero, so both checks
        // below prove a write.
        mem.write_u8(record_a + 0x2D8, 99);
        mem.write_u8(p + 0x42, 7);
        dispatcher.clear_calls();
        // The fake answers as the decision does, by leaving a kind in the action task's byte at
        // +0xA5. The state reads it after the call and then sets it back to zero.
        dispatcher.on_call([&](uint8_t*, zephr_context*) { mem.write_u8(action_task + 0xA5, row.kind); });
        call_state(pad_decide, p);
        ASSERT_EQ(dispatcher.calls().size(), 1u);
        EXPECT_EQ(dispatcher.calls()[0].a0, action_task);
        EXPECT_EQ(dispatcher.calls()[0].a1, record_a);
        EXPECT_EQ(mem.u8(record_a + 0x2D8), row.cls);
        EXPECT_EQ(mem.u8(action_task + 0xA5), 0u);
        EXPECT_EQ(mem.u8(p + 0x42), 0u);
        EXPECT_EQ(handler(p), pad_dispatch);
    }
    // Kinds 3 and 4 keep the class and point the record at the action's entry.
    for (uint8_t kind : {3, 4}) {
        mem.write_u8(record_a + 0x2D8, 99);
        mem.write_u8(record_a + 0x2D9, 7);
        dispatcher.on_call([&](uint8_t*, zephr_context*) { mem.write_u8(action_task + 0xA5, kind); });
        // The opening from the last row is still in memory, so the state decides again without a
        // new set-up. Entries are 28 bytes, so action 7 gives 0x801842A0 + 196 = 0x80184364.
        call_state(pad_decide, p);
        EXPECT_EQ(mem.u8(record_a + 0x2D8), 99u);
        EXPECT_EQ(mem.u32(record_a + 0x2D4), 0x801842A0u + 28 * 7);
    }
}

TEST_F(Scene23PadDriver, TheDecideStateWaitsEndsOrGoesStraightOn) {
    const uint32_t p = driver();
    // Own bit 0x0004 clear: straight to the dispatcher, no decision.
    call_state(pad_decide, p);
    EXPECT_EQ(handler(p), pad_dispatch);
    EXPECT_EQ(dispatcher.calls().size(), 0u);
    // Own bit set, the other's bit 7 clear and its u16 +0x30 busy: waits.
    mem.write_u16(record_a + 0x30, 0x0004);
    // 0x0002 makes the halfword nonzero but leaves bit 7 of its low byte clear, which is the one
    // combination that waits.
    mem.write_u16(record_b + 0x30, 0x0002);
    call_state(pad_decide, p);
    EXPECT_EQ(handler(p), pad_decide);
    // The other idle: the task ends.
    mem.write_u16(record_b + 0x30, 0);
    call_state(pad_decide, p);
    EXPECT_EQ(handler(p), pad_finish);
    EXPECT_EQ(dispatcher.calls().size(), 0u);
}

TEST_F(Scene23PadDriver, TheDispatchWaitsTenFramesAndChoosesBySequenceClass) {
    struct Row {
        uint8_t cls;
        int32_t facing;
        uint32_t next;
    };
    // Class 19 appears twice because its branch depends on the facing: the list when the check
    // answers 1, the B press when it answers 0. Class 11 opens the menu even though its row
    // scripts a 0.
    const Row rows[] = {{11, 0, menu_open}, {12, 1, menu_open},  {13, 0, stick_step}, {18, 0, stick_step},
                        {10, 1, list_open}, {19, 1, list_open},  {0, 0, press_b_finish}, {19, 0, press_b_finish}};
    for (const Row& row : rows) {
        SCOPED_TRACE(int(row.cls));
        const uint32_t p = driver();
        // Class and action are changed after the driver exists, so the checks on +0x3C and +0x3E
        // prove that the dispatch copies them again and does not keep the values from the spawn.
        mem.write_u8(record_a + 0x2D8, row.cls);
        mem.write_u8(record_a + 0x2D9, 33);
        half_arc.clear_calls();
        half_arc.script_returns({row.facing});
        // Ten calls wait and the eleventh chooses.
        EXPECT_EQ(calls_until_change(p, pad_dispatch), 11);
        EXPECT_EQ(handler(p), row.next);
        EXPECT_EQ(mem.u8(p + 0x42), 0u);
        EXPECT_EQ(mem.u16(p + 0x3C), row.cls);
        EXPECT_EQ(mem.u16(p + 0x3E), 33u);
        // Not every class asks for the facing, so the argument is checked only when a call was
        // made.
        if (!half_arc.calls().empty()) {
            EXPECT_EQ(half_arc.calls()[0].a0, combatant) << "the parent: the combatant task";
        }
        retire(p);
    }
}

TEST_F(Scene23PadDriver, TheStickSequenceTapsByClass) {
    struct Row {
        uint16_t cls;
        uint32_t status, flags;
        int16_t x, y;
        uint32_t next;
    };
    // The class picks the direction of the tap, and for 14 and 17 a status bit turns it from up to
    // left. Class 14 goes on to the confirm step unless bit 31 of the flags is set; the other
    // classes here go to the A press.
    const Row rows[] = {
        {15, 0, 0, 50, 0, press_a_finish},     {16, 0, 0, 50, 0, press_a_finish},
        {14, 0, 0, 0, 50, step_confirm},       {14, 0, 0x80000000, 0, 50, press_a_finish},
        {14, 0x00100000, 0, -50, 0, step_confirm}, {17, 0, 0, 0, 50, press_a_finish},
        {17, 0x00080000, 0, -50, 0, press_a_finish}, {13, 0, 0, -50, 0, press_a_finish},
        {18, 0, 0, -50, 0, press_a_finish},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.cls);
        const uint32_t p = driver();
        opening();
        mem.write_u32(record_a + 0x30, mem.u32(record_a + 0x30) | row.status);
        mem.write_u32(record_a + 0x38, row.flags);
        mem.write_u16(p + 0x3C, row.cls);
        // Junk on the x axis, so that the rows expecting 0 there show that both axes are written.
        mem.write_u16(pad + 6, 0x1234);
        EXPECT_EQ(calls_until_change(p, stick_step), 21);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(pad + 6)), row.x);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(pad + 8)), row.y);
        EXPECT_EQ(handler(p), row.next);
        retire(p);
    }
}

TEST_F(Scene23PadDriver, TheStickSequenceWaitsForTheOpeningOrEnds) {
    const uint32_t p = driver();
    // Thirty calls are more than the 21 that complete a tap, so staying in the state means that
    // the count never began.
    for (int i = 0; i < 30; ++i) call_state(stick_step, p);
    EXPECT_EQ(handler(p), stick_step);
    EXPECT_EQ(mem.u8(p + 0x42), 0u) << "no counting without the opening";
    struct Row {
        const char* name;
        uint32_t own_status;
        uint8_t own_33, other_class;
    };
    // Each row breaks off the sequence for one reason alone. The motion number sits in the status
    // word from bit 25 upward, so motion 4 is 0x08000000.
    const Row rows[] = {{"other in class 11", 0, 0, 11}, {"motion 1", 1u << 25, 0, 0},
                        {"motion 4", 4u << 25, 0, 0}, {"byte +0x33 bit 7", 0, 0x80, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        opening();
        mem.write_u32(record_a + 0x30, 0x00040000 | row.own_status);
        // This byte is the lowest of the word written just above and must come after it, or the
        // word write would set it back to zero.
        if (row.own_33 != 0) mem.write_u8(record_a + 0x33, row.own_33);
        mem.write_u8(record_b + 0x2D8, row.other_class);
        call_state(stick_step, p);
        EXPECT_EQ(handler(p), pad_finish);
        // Both records are reset so that the reason of this row cannot end the next one.
        mem.write_u32(record_a + 0x30, 0);
        mem.write_u8(record_b + 0x2D8, 0);
    }
}

TEST_F(Scene23PadDriver, TheCycleStepsTowardTheSelectionAndChecksAtMostSixTimes) {
    const uint32_t p = driver();
    mem.write_u16(p + 0x3E, 0x0D);  // action 13: target 13 & 7 = 5
    EXPECT_EQ(calls_until_change(p, step_confirm), 21);
    EXPECT_EQ(mem.u16(pad + 4), 0x8000u);
    EXPECT_EQ(handler(p), step_cycle);
    // The first check after 21 frames, then every 9; the selection stays 1: d = 4, left each time.
    mem.write_u8(action_task + 0xA5, 1);
    std::vector<int> press_frames;
    for (int f = 1; f <= 80 && handler(p) == step_cycle; ++f) {
        // The state is called directly, without the handler that clears the pad each frame. The
        // press must be cleared by hand, or one press would be counted on every later frame.
        mem.write_u16(pad + 0xC, 0);
        call_state(step_cycle, p);
        if (mem.u16(pad + 0xC) != 0) {
            EXPECT_EQ(mem.u16(pad + 0xC), 0x0200u);
            press_frames.push_back(f);
        }
    }
    // Six presses, 9 frames apart after the first. The seventh check falls on frame 75, which is
    // why the loop is allowed 80.
    EXPECT_EQ(press_frames, (std::vector<int>{21, 30, 39, 48, 57, 66}));
    EXPECT_EQ(handler(p), press_a_finish) << "the seventh check confirms whatever is selected";

    // d of 5 or more presses right; a match ends at once.
    const uint32_t q = driver();
    mem.write_u16(q + 0x3E, 0x0D);
    mem.write_u8(action_task + 0xA5, 2);  // d = (5 - 2 + 8) & 7 = 3: left
    call_state(step_confirm, q);
    // A counter of 20 makes the very next call the one that checks, sparing the wait.
    mem.write_u8(q + 0x42, 20);
    call_state(step_cycle, q);
    EXPECT_EQ(mem.u16(pad + 0xC), 0x0200u);
    // (5 - 7 + 8) & 7 = 6, and going right is the shorter way round the eight positions, with 2
    // steps instead of 6.
    mem.write_u8(action_task + 0xA5, 7);  // d = 6: right
    mem.write_u8(q + 0x42, 20);
    call_state(step_cycle, q);
    EXPECT_EQ(mem.u16(pad + 0xC), 0x0100u);
    // With the mask at 1 the target is 13 & 1 = 1. It equals the selection written below, so the
    // distance is 0 and no further press is needed.
    mem.write_u32(record_a + 0x30, 0x00080000);  // the mask becomes 1: target 1
    mem.write_u8(action_task + 0xA5, 1);
    mem.write_u8(q + 0x42, 20);
    call_state(step_cycle, q);
    EXPECT_EQ(handler(q), press_a_finish);
    EXPECT_EQ(mem.u8(q + 0x42), 0u);
}

TEST_F(Scene23PadDriver, TheEndStatesPressOnceAndTheTaskEnds) {
    struct Row {
        uint32_t state;
        int frames;
        uint16_t button;
    };
    // The A press waits ten calls and acts on the eleventh; the B press waits twenty and acts on
    // the twenty-first.
    for (const Row& row : {Row{press_a_finish, 11, 0x8000}, Row{press_b_finish, 21, 0x4000}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        const uint32_t p = driver();
        // The button left by the row before is removed, so the value read below comes from this
        // state.
        mem.write_u16(pad + 4, 0);
        EXPECT_EQ(calls_until_change(p, row.state), row.frames);
        EXPECT_EQ(mem.u16(pad + 4), row.button);
        EXPECT_EQ(handler(p), pad_finish);
        frame();  // handler A clears the pad; the finish destroys the task
        EXPECT_EQ(mem.u16(pad + 4), 0u);
        // The combatant's child link is zero again, which shows that the driver has gone and has
        // been unhooked from its parent.
        EXPECT_EQ(mem.u32(combatant + 0x08), 0u);
    }
}

}  // namespace
