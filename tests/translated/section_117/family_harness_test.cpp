// Section 117's family harness: every row of every family table of its first
// 618 functions through get_function, in the cases that tell its results
// apart (the expected calls read off the rows, which transcribe the module's
// tables), and the count of each table.
#include <gtest/gtest.h>

#include "section117_fixture.h"
#include "testbench/event_row_census.h"
#include "velquora/event_overlay/section_117_rows.h"

namespace section117 {
namespace {

namespace rows = velquora::event_overlay::section_117;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

// The two suites add nothing of their own and differ only in the base fixture, which supplies the
// check functions and the world that their rows run on. A new row test goes under the one whose
// base has the check it needs.
class ActionRows : public Section117Test {};
class BuiltInRows : public Section117Families {};

TEST_F(ActionRows, TheTablesHoldTheFamilyMembersOfWholeModule) {
    // Each entry pairs a table's real size with the expected count, written as a sum where the
    // members come from several groups. A family added to the rows header needs an entry here, or
    // the total below no longer comes out.
    const testbench::FamilyTableCount tables[] = {
        {"constant", std::size(rows::constant), 226 + 34 + 40 + 24},
        {"call_step", std::size(rows::call_step), 24},
        {"gated_actions", std::size(rows::gated_actions), 21 + 29 + 33 + 2},
        {"scalar_shot_move", std::size(rows::scalar_shot_move), 6},
        {"track_waits_gate", std::size(rows::track_waits_gate), 9 + 3 + 15},
        {"track_copy_gate", std::size(rows::track_copy_gate), 12 + 1 + 1},
        {"track_gate", std::size(rows::track_gate), 2},
        {"machine_slot_gate", std::size(rows::machine_slot_gate), 1},
        {"track_gated_actions", std::size(rows::track_gated_actions), 2 + 2 + 1},
        {"object_appearance", std::size(rows::object_appearance), 5},
        {"frame_counter_fade", std::size(rows::frame_counter_fade), 5},
        {"gated_particle_burst", std::size(rows::gated_particle_burst), 3},
        {"module_flag_pair", std::size(rows::module_flag_pair), 2},
        {"light_set_prelude", std::size(rows::light_set_prelude), 1},
        {"light_set_pulse_start", std::size(rows::light_set_pulse_start), 1},
        {"light_fade_gate", std::size(rows::light_fade_gate), 1},
        {"bank_load", std::size(rows::bank_load), 1},
        {"spawn_bank_object", std::size(rows::spawn_bank_object), 1},
        {"byte_pulse_step", std::size(rows::byte_pulse_step), 1},
        {"triangle_ambient_pulse", std::size(rows::triangle_ambient_pulse), 1},
        {"frame_counter_step", std::size(rows::frame_counter_step), 1},
        {"empty_function", std::size(rows::empty_function), 1},
        {"clock_gate", std::size(rows::clock_gate), 2 + 3},
        {"module_flag", std::size(rows::module_flag), 1},
        {"ordered_gate_place_post", std::size(rows::ordered_gate_place_post), 2 + 1},
        {"scene_flag_gate", std::size(rows::scene_flag_gate), 2},
        {"timed_message_start", std::size(rows::timed_message_start), 8},
        {"timed_message_gate", std::size(rows::timed_message_gate), 8},
        {"arm_waits", std::size(rows::arm_waits), 16},
        {"waits_gate", std::size(rows::waits_gate), 16},
        {"clear_waits", std::size(rows::clear_waits), 16},
        {"counter_path_step", std::size(rows::counter_path_step), 5},
        {"sub_state_sequence", std::size(rows::sub_state_sequence), 2},
    };
    const size_t total = testbench::expect_family_table_counts(tables);
    // The tables hold 594 rows, and the 24 functions written by hand (6 + 7 + 11) bring that to
    // 618. Moving a function from hand-written code into a table means changing both sides, so
    // that none is counted twice or dropped.
    EXPECT_EQ(total + 6 + 7 + 11, 618u) << "the rows and the hand-written functions: every function of the module";
}

TEST_F(ActionRows, FixedStateHandlersOpenNoFrameAndReturnTheirState) {
    for (const eo::ConstantRow& row : rows::constant) check_constant(row);
}

TEST_F(ActionRows, GatedActionRowsTestTheirGatesInOrderAndActOnlyOnceAllHold) {
    // The services named in the rows have to be recorded before the first row runs, because the
    // checks compare the calls that a handler makes.
    record_services(rows::gated_actions);
    for (const eo::GatedActionsRow& row : rows::gated_actions) check_gated_actions(row);
}

TEST_F(ActionRows, CameraMovesPassTheirSixteenFloatsAndWaitForTheMoveToEnd) {
    for (const eo::ScalarShotMoveRow& row : rows::scalar_shot_move) check_scalar_shot_move(row);
}

TEST_F(ActionRows, TrackFourGatesTestTheirOwnMachineAndActOnlyAtTheirState) {
    for (const eo::TrackGatedActionsRow& row : rows::track_gated_actions) check_track_gated_actions(row);
}

TEST_F(ActionRows, TheLightFadeRunsUntilTheRuntimeReportsItsEnd) {
    for (const eo::LightFadeGateRow& row : rows::light_fade_gate) check_light_fade_gate(row);
}

TEST_F(ActionRows, TheLightSetPreludeCreatesTheLightSetFromTheRuntimesWords) {
    for (const eo::PlainRow& row : rows::light_set_prelude) check_light_set_prelude(row);
}

TEST_F(BuiltInRows, TrackCopyTestsCopyTheWholeRecordAndTestItsFirstMachine) {
    for (const eo::TrackCopyGateRow& row : rows::track_copy_gate) {
        check_track_copy_gate(row);
        // The 504 bytes of the record lie in the frame after the call.
        const uint32_t record = world->track(row.track);
        // The stack grows down, so the handler's frame starts at sp() minus its size, and the copy
        // lies at a fixed offset inside it. Returning only moves the stack pointer back, so the
        // bytes can still be read afterwards.
        const uint32_t copy = sp() - eo::track_copy_frame_size + eo::track_copy_offset;
        // The handler runs once more after its gate checks, so that the bytes compared below come
        // from this run and from the record as it stands now.
        run_handler(row.address, eo::track_copy_frame_size);
        // The record is compared word by word: 504 bytes are 126 words. The assertion stops at the
        // first difference, so one wrong offset does not flood the output.
        for (uint32_t i = 0; i < eo::event_track_size; i += 4)
            ASSERT_EQ(mem.u32(copy + i), mem.u32(record + i)) << std::hex << row.address << " +0x" << i;
    }
}

TEST_F(BuiltInRows, TrackSevenGatesNeedTheirStateAndTheArmedWaits) {
    for (const eo::TrackWaitsGateRow& row : rows::track_waits_gate) check_track_waits_gate(row);
}

TEST_F(BuiltInRows, TrackOneGatesPassOnceMachineZeroIsPastStateOne) {
    for (const eo::TrackGateRow& row : rows::track_gate) check_track_gate(row);
}

TEST_F(BuiltInRows, PulseStepsRunTheirRoutineOnceAndReturnTheirState) {
    // Both routines belong to section 117 itself, unlike the services recorded in other tests.
    // They are recorded so that a step can be checked for calling its routine once.
    world->record(section, 0x801E2E34);
    world->record(section, 0x801E45B8);
    for (const eo::CallStepRow& row : rows::call_step) check_call_step(row);
}

TEST_F(BuiltInRows, FlagHandlersStoreOneAndZeroWithoutAFrame) {
    for (const eo::ModuleFlagPairRow& row : rows::module_flag_pair) check_module_flag_pair(row);
}

TEST_F(BuiltInRows, TheEmptyRoutineLeavesV0AndMemoryAlone) {
    for (const eo::EmptyFunctionRow& row : rows::empty_function) check_empty_function(row);
}

// The gate on machine 2 of track 4 reads the word +0x3C of the track record:
// machines 0 and 1 at any state do not move it.
TEST_F(BuiltInRows, TheMachineTwoGateReadsItsOwnSlot) {
    // The test reads row 0 by index and is written for one particular handler, so both the table
    // size and the address are pinned first.
    ASSERT_EQ(std::size(rows::machine_slot_gate), 1u);
    const eo::TrackGateRow& row = rows::machine_slot_gate[0];
    EXPECT_EQ(row.address, 0x801E2080u);
    const struct {
        // The limit is 38 and reaching it is enough: 37 stays at 14, while 38 and 40 go to 15. The
        // -1 case shows that the comparison is signed, since read as unsigned it would be far
        // above 38. Machines 0 and 1 are at or past the limit only in the cases that must hold, so
        // a read of the wrong slot fails.
        int32_t machine0, machine1, machine2, expected;
    } cases[] = {{38, 38, 37, 14}, {99, 99, -1, 14}, {0, 0, 38, 15}, {0, 0, 40, 15}};
    for (const auto& c : cases) {
        world->set_state(4, 0, c.machine0);
        world->set_state(4, 1, c.machine1);
        world->set_state(4, 2, c.machine2);
        // This checks the test's own setup: the state given to machine 2 really lands in the word
        // at +0x3C that the handler is meant to read.
        EXPECT_EQ(mem.u32(world->track(4) + 0x3C), static_cast<uint32_t>(c.machine2));
        // The range lies directly below the handler's 24-byte frame, where the service it calls
        // has its own stack.
        const HandlerOutcome out = run_handler(row.address, 24, {{sp() - 24 - testbench::event_handler_call::service_frames,
                                                                  testbench::event_handler_call::service_frames}});
        EXPECT_EQ(out.v0, c.expected) << c.machine2;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    }
}

// Series L's fade waits (the first unblocking the input) and series M's
// messages, arming steps, wait tests and clears (each family on a fresh world).
TEST_F(BuiltInRows, TheFadeMachinesWaitsUnblockTheInputWhereTheyShould) {
    for (const eo::SceneFlagGateRow& row : rows::scene_flag_gate) check_scene_flag_gate(row);
}

TEST_F(BuiltInRows, MessageStepsStartTheirMessageAndRunItToItsEnd) {
    // Starting a message and waiting for its end are separate steps with a table each, so the
    // eight starts and the eight gates are checked in turn.
    for (const eo::TimedMessageStartRow& row : rows::timed_message_start) check_timed_message_start(row);
    for (const eo::PlainRow& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(BuiltInRows, ArmingStepsCopyTheirTriplesAndArmThem) {
    for (const eo::ArmWaitsRow& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(BuiltInRows, WaitTestsPassOnlyOnceTheArmedWaitsAreReached) {
    for (const eo::PlainRow& row : rows::waits_gate) check_waits_gate(row);
}

TEST_F(BuiltInRows, ClearStepsClearTheWaits) {
    for (const eo::PlainRow& row : rows::clear_waits) check_clear_waits(row);
}

// Series M shows the eight messages of +0xA440 ... in order and takes the 27
// triples of +0xB69C ... +0xB7DF strictly in table order.
TEST_F(BuiltInRows, TheMessageMachineTakesItsMessagesAndTriplesInOrder) {
    const uint32_t messages[] = {0xA440, 0xA52C, 0xA630, 0xA84C, 0xA8C0, 0xA960, 0xAA48, 0xAAD4};
    ASSERT_EQ(std::size(rows::timed_message_start), std::size(messages));
    for (size_t i = 0; i < std::size(messages); ++i) EXPECT_EQ(rows::timed_message_start[i].record, at(messages[i])) << i;
    // The number of triples each arming step takes, in table order. They add up to 27.
    const uint32_t counts[] = {1, 3, 3, 2, 2, 1, 1, 1, 1, 1, 1, 4, 2, 2, 1, 1};
    ASSERT_EQ(std::size(rows::arm_waits), std::size(counts));
    uint32_t next = at(0xB69C), triples = 0;
    for (size_t i = 0; i < std::size(counts); ++i) {
        EXPECT_EQ(rows::arm_waits[i].count, counts[i]) << i;
        EXPECT_EQ(rows::arm_waits[i].list, next) << i;
        // A triple is three words, so 12 bytes. The first step takes one triple at 0xB69C, the
        // second must therefore start at 0xB6A8, and its three triples put the third step at
        // 0xB6CC. A gap, an overlap or a swapped row breaks the chain at that index.
        next = rows::arm_waits[i].list + 12 * rows::arm_waits[i].count;
        triples += rows::arm_waits[i].count;
    }
    EXPECT_EQ(triples, 27u);
    // 27 triples of 12 bytes are 0x144 bytes, and 0xB69C + 0x144 is 0xB7E0, one past the last byte
    // used.
    EXPECT_EQ(next, at(0xB7E0));
}

}  // namespace
}  // namespace section117
