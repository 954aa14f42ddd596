// The shared frame's gates through every main handler written: the side, the
// phase-7 step, the status gates before the phase gate, the phase gate, the
// opponent gate, the busy gate and the hold counter return alike, writing
// nothing but the work bytes each gate names.
#include <gtest/gtest.h>

#include <string>

#include "main_handler_table.h"
#include "main_handlers_harness.h"
#include "testbench/memory_diff.h"

namespace ai_family_test {
namespace {

class HandlerGates : public MainHandlerTest, public testing::WithParamInterface<Handler> {
protected:
    void SetUp() override {
        MainHandlerTest::SetUp();
        load_module(GetParam().section);
        mem.write_u8(control_task + ai_state, 1);
        mem.write_u8(control_task + ai_substate, 3);
        mem.write_u8(control_task + ai_engaged, 1);
        distance(10.0f);
        gauge(100);
        hold_a8->script_returns({}, 1);
        hold94->script_returns({}, 1);
        facing->script_returns({}, 1);
    }
    // Runs one frame; expects only the listed work bytes to change and
    // nothing to be called.
    void expect_return(const char* what, uint8_t state, uint8_t substate, uint8_t engaged) {
        testbench::MemorySnapshot before(rdram());
        frame(GetParam().address);
        EXPECT_EQ(before.describe_unexpected({{control_task + ai_state, 1}, {control_task + ai_substate, 1},
                                              {control_task + ai_engaged, 1}}, sp()), "") << what;
        EXPECT_EQ(u8_of(ai_state), state) << what;
        EXPECT_EQ(u8_of(ai_substate), substate) << what;
        EXPECT_EQ(u8_of(ai_engaged), engaged) << what;
        EXPECT_TRUE(heading->calls().empty() && circle->calls().empty() && buttons->calls().empty() &&
                    hold_a8->calls().empty() && hold94->calls().empty()) << what;
    }
};

TEST_P(HandlerGates, PhasesOtherThanFiveReturn) {
    mem.write_u8(gs + 0x1031, 15);
    expect_return("phase 15", 1, 3, 1);
    mem.write_u8(gs + 0x1031, 6);
    expect_return("phase 6", 1, 3, 1);
    for (uint8_t phase : {8, 14, 16, 255}) {
        mem.write_u8(control_task + ai_substate, 3);
        mem.write_u8(control_task + ai_engaged, 1);
        mem.write_u8(gs + 0x1031, phase);
        const bool b = GetParam().clears_late;
        expect_return(("phase " + std::to_string(phase)).c_str(), 1, b ? 0 : 3, b ? 0 : 1);
    }
    mem.write_u8(control_task + ai_substate, 3);
    mem.write_u8(control_task + ai_engaged, 1);
    mem.write_u8(gs + 0x1031, 7);
    const bool b = GetParam().clears_late;
    expect_return("phase 7", GetParam().phase7_step ? 2 : 1, b ? 0 : 3, b ? 0 : 1);
}

TEST_P(HandlerGates, TheOwnStatusGatesComeBeforeThePhaseGate) {
    mem.write_u8(gs + 0x1031, 7);
    mem.write_u32(record_b + 0x30, 0x00190000);  // bits 21-22 clear
    expect_return("cannot act", GetParam().phase7_step ? 2 : 1, 3, 1);
    mem.write_u8(control_task + ai_state, 1);
    mem.write_u32(record_b + 0x30, can_act | (1u << 25));
    const bool gate = GetParam().field_1_gate;  // without it the phase gate clears
    expect_return("bits 25-28 equal 1", GetParam().phase7_step ? 2 : 1, gate ? 3 : 0, gate ? 1 : 0);
}

TEST_P(HandlerGates, TheSideDecidesWhoseStatusIsRead) {
    mem.write_u8(gs + 0x1031, 9);
    make_ai_tasks(task_a);  // own record A, which cannot act
    // neither by bits 21-22 nor, for module 261, by its stance bits 19-20
    mem.write_u32(record_a + 0x30, 0x00080000);
    expect_return("first side", 1, 3, 1);
    mem.write_u32(record_a + 0x30, 0);
    make_ai_tasks(task_b);
    const bool b = GetParam().clears_late;
    expect_return("second side", 1, b ? 0 : 3, b ? 0 : 1);
}

TEST_P(HandlerGates, BusyAndStoppedOpponentReturn) {
    mem.write_u32(record_b + 0x30, can_act | 0x00040000);
    expect_return("busy", 1, 3, 1);
    mem.write_u32(record_b + 0x30, can_act);
    mem.write_u32(record_a + 0x38, 1u << 29);
    if (GetParam().opponent_gate) {
        expect_return("opponent stopped", 1, 3, 1);
    } else if (GetParam().hold != Hold::none) {
        frame(GetParam().address);  // goes on to the hold counter
        EXPECT_EQ(hold_a8->calls().size() + hold94->calls().size(), 1u);
    }
}

TEST_P(HandlerGates, TheHoldCounterOfTheFrame) {
    const Handler h = GetParam();
    if (h.hold == Hold::none) {
        frame(h.address);
        EXPECT_TRUE(hold_a8->calls().empty());
        if (h.section != 165 && h.section != 162) {
            EXPECT_TRUE(hold94->calls().empty());  // 165 and 162 call theirs inside close mode
        }
        return;
    }
    testbench::MemorySnapshot before(rdram());
    frame(h.address);
    EXPECT_EQ(before.describe_unexpected({}, sp()), "");
    const auto& calls = (h.hold == Hold::a8 ? hold_a8 : hold94)->calls();
    EXPECT_TRUE((h.hold == Hold::a8 ? hold94 : hold_a8)->calls().empty());
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].a0, control_task);
    EXPECT_EQ(calls[0].a1, record_b);
    EXPECT_EQ(calls[0].a2, pad_b);
    EXPECT_EQ(calls[0].a3, h.limit);
    EXPECT_TRUE(facing->calls().empty() && heading->calls().empty());
}

INSTANTIATE_TEST_SUITE_P(MainHandlers, HandlerGates, testing::ValuesIn(main_handlers),
                         [](const testing::TestParamInfo<Handler>& p) {
                             return "module_" + std::to_string(p.param.section);
                         });

}  // namespace
}  // namespace ai_family_test
