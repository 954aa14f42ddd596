// The command menu's phase code by the state and cursor of the menu's task,
// the auxiliary task made once, and the stepwise resource loading by mode.
#include <vector>

#include "command_turn_fixture.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// These guest addresses are called directly, without the task walk and without collecting objects
// first, because the cases need just task fields, records and globals.
constexpr uint32_t phase = 0x80236788, aux_once = 0x80236744, load_step = 0x80236A48;

class CommandTurnPhase : public CommandTurnTest {
protected:
    void SetUp() override {
        CommandTurnTest::SetUp();
        // The phase code takes no argument and finds the menu's task through this global, so it
        // must point at the fixture's task before a case runs.
        mem.write_u32(g::overlay20_main_task, command_task);
        mem.write_u8(g::menu_fourth_flag, 0);
    }
};

struct PhaseCase {
    const char* name;
    uint32_t state;
    int cursor;
    int placed;          // +0xA2
    bool own_stance;     // own word +0x30 bits 19-20
    bool own_negative;   // own word +0x38 below 0
    bool other_stance;
    int chosen_entry;    // +0xAA
    int fourth_flag;
    int expected;
};

// The fourth flag gives 8 over the right list or the commit but leaves the main choice at 1. In
// the choice menu a cursor counts once +0xA2 is set; until then the code is 10. After that the
// same cursor reads differently by record: cursor 0 gives 11 with a stance bit, 15 with a negative
// word and 12 with neither.
TEST_F(CommandTurnPhase, CodesByStateAndCursor) {
    const std::vector<PhaseCase> cases = {
        {"main choice", addr::main_choice, 1, 0, false, false, false, 0, 0, 1},
        {"main choice with the fourth flag", addr::main_choice, 1, 0, false, false, false, 0, 1, 1},
        {"fourth flag over the right list", addr::right_list, 0, 0, false, false, false, 0, 1, 8},
        {"fourth flag over the commit", addr::commit_list, 0, 0, false, false, false, 0, 1, 8},
        {"choice menu, no cursor", addr::choice_input, 3, 0, false, false, false, 0, 0, 10},
        {"choice build, no cursor", addr::choice_menu, 0, 0, false, false, false, 0, 0, 10},
        {"stance cursor 0", addr::choice_input, 0, 1, true, false, false, 0, 0, 11},
        {"stance cursor 1", addr::choice_input, 1, 1, true, false, false, 0, 0, 13},
        {"stance cursor 2", addr::choice_input, 2, 1, true, false, false, 0, 0, 0},
        {"negative cursor 0", addr::choice_input, 0, 1, false, true, false, 0, 0, 15},
        {"negative cursor 1", addr::choice_input, 1, 1, false, true, false, 0, 0, 16},
        {"negative cursor 2", addr::choice_input, 2, 1, false, true, false, 0, 0, 14},
        {"plain cursor 0", addr::choice_input, 0, 1, false, false, false, 0, 0, 12},
        {"plain cursor 1", addr::choice_menu, 1, 1, false, false, false, 0, 0, 13},
        {"plain cursor 2", addr::choice_input, 2, 1, false, false, false, 0, 0, 11},
        {"left list 0", addr::left_list, 0, 0, false, false, false, 0, 0, 6},
        {"left list 1", addr::left_list, 1, 0, false, false, false, 0, 0, 7},
        {"left list 2", addr::left_list, 2, 0, false, false, false, 0, 0, 0},
        {"right list, negative", addr::right_list, 2, 0, false, true, false, 0, 0, 4},
        {"right list, other stance 0", addr::right_list, 0, 0, false, false, true, 0, 0, 3},
        {"right list, other stance 1", addr::right_list, 1, 0, false, false, true, 0, 0, 4},
        {"right list, other stance 2", addr::right_list, 2, 0, false, false, true, 0, 0, 5},
        {"right list 0", addr::right_list, 0, 0, false, false, false, 0, 0, 2},
        {"right list 1", addr::right_list, 1, 0, false, false, false, 0, 0, 3},
        {"right list 2", addr::right_list, 2, 0, false, false, false, 0, 0, 5},
        {"page list", addr::page_list, 4, 0, false, false, false, 3, 0, 3},
        {"third list 0", addr::third_list, 0, 0, false, false, false, 0, 0, 8},
        {"third list 1", addr::third_list, 1, 0, false, false, false, 0, 0, 9},
        {"record list", addr::record_list, 4, 0, false, false, false, 0, 0, 9},
        {"ring", addr::ring_input, 5, 0, false, false, false, 0, 0, 11},
        {"pair", addr::pair_input, 1, 0, false, false, false, 0, 0, 11},
        {"ring build", addr::ring, 0, 0, false, false, false, 0, 0, 11},
        {"pair build", addr::pair, 0, 0, false, false, false, 0, 0, 11},
        {"another state", addr::fourth_list, 0, 0, false, false, false, 0, 0, 0},
    };
    // Each pass rewrites every field a row names, zeros included, so a bit set by one row cannot
    // decide the next row's code.
    for (const PhaseCase& c : cases) {
        SCOPED_TRACE(c.name);
        install(c.state);
        set_task_u8(0xA5, c.cursor);
        set_task_u8(0xA2, c.placed);
        set_task_u8(0xAA, c.chosen_entry);
        // Bit 19 is used here and bit 20 for the other record below, so both stance bits are
        // covered between the two.
        mem.write_u32(record_a + 0x30, c.own_stance ? 0x00080000 : 0);
        mem.write_u32(record_a + 0x38, c.own_negative ? 0x80000000 : 0);
        mem.write_u32(record_b + 0x30, c.other_stance ? 0x00100000 : 0);
        mem.write_u8(g::menu_fourth_flag, static_cast<uint8_t>(c.fourth_flag));
        EXPECT_EQ(call(phase, {}).v0_s32(), c.expected);
    }
}

// The state and flag would give 1 with a task present, so the 0 can come just from the null
// pointer. The snapshot is taken after these writes, so the comparison covers the call alone.
TEST_F(CommandTurnPhase, NoMenuTaskGives0) {
    install(addr::main_choice);
    mem.write_u8(g::menu_fourth_flag, 1);
    mem.write_u32(g::overlay20_main_task, 0);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(phase, {}).v0_s32(), 0);
    EXPECT_EQ(changes(before, {}), "");
}

// The global is its own latch: the first call finds 0, stores the created task and answers 1; the
// second finds it set and answers 0 without creating.
TEST_F(CommandTurnPhase, AuxiliaryTaskIsMadeOnce) {
    mem.write_u32(g::overlay20_aux_task, 0);
    auto create = record_task_creation(0x80301000);
    EXPECT_EQ(call(aux_once, {command_task}).v0_s32(), 1);
    ASSERT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(create->calls()[0].a0, command_task);
    EXPECT_EQ(create->calls()[0].a1, g::aux_task_descriptor);
    EXPECT_EQ(mem.u32(g::overlay20_aux_task), 0x80301000u);
    EXPECT_EQ(call(aux_once, {command_task}).v0_s32(), 0);
    EXPECT_EQ(create->calls().size(), 1u);
}

// The answers form one queue used up across a case's calls, while ids, results and steps hold one
// entry per call.
struct LoadCase {
    const char* name;
    uint16_t mode;
    uint8_t flag_1a;
    std::vector<int32_t> answers;           // request results, in order
    std::vector<std::vector<uint16_t>> ids; // ids requested in each call
    std::vector<int> results;               // v0 of each call
    std::vector<int> steps;                 // the step byte after each call
};

// Ids are halfwords packed two to a word, and a 0 ends the first list after three. A refusal ends
// the call with 0 and keeps the step on the refused id. With answers 1, 0, 0, 1, 1 the first call
// asks for 0x11 and 0x12 and stops at step 1, the second asks for 0x12 again, and the third gets
// 0x12 and 0x13 and ends at 255. A call made at 255 asks for nothing and answers 1.
TEST_F(CommandTurnPhase, LoadsStepThroughTheModesList) {
    mem.write_words(g::fight_resource_list_first, {0x00110012, 0x00130000});
    mem.write_words(g::fight_resource_list_second, {0x00210022, 0x00230024});
    mem.write_words(g::fight_resource_list_third, {0x00310032, 0x00330034});
    const std::vector<LoadCase> cases = {
        {"first list at once", 0, 0, {1, 1, 1}, {{0x11, 0x12, 0x13}, {}}, {1, 1}, {255, 255}},
        {"a refused load keeps its step", 0, 0, {1, 0, 0, 1, 1}, {{0x11, 0x12}, {0x12}, {0x12, 0x13}}, {0, 0, 1}, {1, 1, 255}},
        {"second list in the 1a mode", 0, 1, {1, 1, 1, 1}, {{0x21, 0x22, 0x23, 0x24}}, {1}, {255}},
        {"third list in mode 10", 10, 1, {0, 1, 1, 1, 1}, {{0x31}, {0x31, 0x32, 0x33, 0x34}}, {0, 1}, {0, 255}},
        {"third list in mode 11", 11, 0, {1, 1, 1, 0}, {{0x31, 0x32, 0x33, 0x34}}, {0}, {3}},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_mode(c.mode);
        // This flag picks the second list in mode 0, but the mode 10 row sets it too and still
        // gets the third, so the mode is the stronger choice.
        mem.write_u8(gs + 0x1A, c.flag_1a);
        // Reset once per case and not per call, since the step has to carry over from one call to
        // the next.
        mem.write_u8(g::resource_load_step, 0);
        auto request = patched(velquora::section_11::request_resource_load_checked_address, velquora::section_11::request_resource_load_checked);
        request->script_returns(c.answers);
        // The fake's log grows over the whole case; this index marks where the current call's
        // requests begin.
        size_t seen = 0;
        for (size_t k = 0; k < c.results.size(); ++k) {
            EXPECT_EQ(call(load_step, {command_task}).v0_s32(), c.results[k]) << "call " << k;
            std::vector<uint16_t> ids;
            for (; seen < request->calls().size(); ++seen) {
                EXPECT_EQ(request->calls()[seen].a0, command_task);
                ids.push_back(static_cast<uint16_t>(request->calls()[seen].a1));
            }
            EXPECT_EQ(ids, k < c.ids.size() ? c.ids[k] : std::vector<uint16_t>{}) << "call " << k;
            EXPECT_EQ(mem.u8(g::resource_load_step), c.steps[k]) << "call " << k;
        }
    }
}

}  // namespace
