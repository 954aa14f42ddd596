// Across the module: the frame-counting states as one table on the walk, and
// every waiting state once through get_function with a memory diff (while it
// waits it changes nothing but its own counter).
#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_011.h"
#include "velquora/game_globals.h"
#include "velquora/section_014.h"

namespace {

using scene32_test::object_array;
using testbench::CounterKind;
using testbench::CounterRow;

// Runs both tables below: one follows a counter to the frame where its state ends, the other calls
// each waiting state once and compares memory around the call.
class Scene32CountersAndWaits : public scene32_test::Scene32Test {};

TEST_F(Scene32CountersAndWaits, CountingStatesEndOnTheFrameTheirOldCounterValueReachesTheLimit) {
    data.f64(0x80258B58, 1.5);  // the gate panels' stop speed: a zero start speed stops at once
    // With no scripted list, the second argument answers every call, so contact is reported
    // throughout.
    services->animate_model_ended.script_returns({}, 1);
    const auto arrange = [this](uint32_t) {
        actions_ready();
        action_running(0);
        action_result(4);
    };
    // Each row gives the state, its counter's offset, the start value, the frames until it ends
    // and the next state. The comparison uses the value before the increment: the door bounce-back
    // started at 0 sees 21 on its 22nd frame and ends there, while started at 21 it ends on its
    // first. The 50-frame wait likewise takes 51 frames from 0 and one from 50. A trailing true
    // appears on the states that the wait table below runs on an actor.
    const CounterRow rows[] = {
        {"door bounce-back", 0x8024148C, 0x3C, CounterKind::up_u16, 0, 22, 0x80241214},
        {"door bounce-back entered at 21", 0x8024148C, 0x3C, CounterKind::up_u16, 21, 1, 0x80241214},
        {"fade 30-frame wait", 0x80241D4C, 0x3C, CounterKind::up_u16, 0, 31, 0x80241DD0},
        {"50-frame wait", 0x80243CF8, 0x3C, CounterKind::up_u16, 0, 51, 0x80243D84},
        {"50-frame wait entered at 50", 0x80243CF8, 0x3C, CounterKind::up_u16, 50, 1, 0x80243D84},
        // The walk starts on frame 13 and its start clears the result: the finished walk is seen on frame 14.
        {"gate walk-in", 0x80245588, 0x3C, CounterKind::up_u16, 0, 14, 0x80245758},
        {"gate open start", 0x80245E8C, 0x3C, CounterKind::up_u16, 0, 91, 0x80246020},
        {"gate panels", 0x80246020, 0x3C, CounterKind::up_u16, 0, 16, 0x802461CC},
        {"guide pause", 0x80242D48, 0x90, CounterKind::up_u16, 0, 31, 0x80242DCC, true},
        {"guide touch message", 0x8024315C, 0x90, CounterKind::up_u16, 0, 31, 0x80243200, true},
        {"escort touch reset", 0x80246E34, 0x90, CounterKind::up_u16, 0, 6, 0x80246EB8, true},
        {"effect spawn", 0x8024A224, 0x9C, CounterKind::up_u16, 0, 11, 0x8024A3B4, true},
    };
    for (const CounterRow& row : rows) run_counter(row, arrange);
}

// One waiting state and the task it needs: a full actor with model and parts, or a plain task.
struct WaitRow {
    uint32_t state;
    bool actor;
    uint32_t counter;      // a counter offset the wait may advance, or 0
    uint16_t entry = 0;    // the counter's value before the call
};

// The set-up before the table holds all the states back at once: the bank answers 0, a message is
// current, an action is running and the player stands far off. A row that needs a different
// condition would have to change it for itself, since nothing is reset between rows.
TEST_F(Scene32CountersAndWaits, EveryWaitingStateChangesAtMostItsOwnCounter) {
    testbench::PatchedEntryFake switch_to_combat{velquora::section_11::switch_to_overlay20_handler_address,
                                                 velquora::section_11::switch_to_overlay20_handler};
    testbench::PatchedEntryFake camera_move{velquora::section_14::camera_move_toward_goal_address,
                                            velquora::section_14::camera_move_toward_goal};
    testbench::PatchedEntryFake light_column{velquora::section_32::scene32_lift_grow_light_column_address,
                                             velquora::section_32::scene32_lift_grow_light_column};
    camera_move.script_returns({}, 1);
    services->bank.script_returns({}, 0);
    services->camera.script_returns({}, 1);
    mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
    action_running(3);
    mem.write_u16(game_state + 0x18E, 0);
    place(player_record, 1000.0f, 0.0f, 1000.0f);
    // Without a partner the state 0x80244A04 would skip the switch and move on, so it would not be
    // waiting at all.
    mem.write_u32(0x8025A290, 0x80412340);
    // The door bounce-back enters at 5, well below its limit of 21, so one call may raise the
    // counter to 6 but cannot end the state. The row for 0x80247B60 has a start value but no
    // counter, so its 1 must survive the call.
    const WaitRow rows[] = {
        {0x802408F0, false, 0},    {0x80241130, false, 0},    {0x80241214, false, 0},    {0x8024148C, false, 0x3C, 5},
        {0x80241928, false, 0},    {0x80241C88, true, 0},     {0x80241D4C, false, 0x3C}, {0x8024244C, false, 0},
        {0x80242A54, true, 0},     {0x80242C3C, true, 0},     {0x80242D48, true, 0x90},  {0x80243020, true, 0},
        {0x8024315C, true, 0x90},  {0x80243200, true, 0},     {0x80243258, false, 0},    {0x80243F70, false, 0},
        {0x802440EC, true, 0},     {0x802441A8, true, 0},     {0x80244320, true, 0},     {0x80243CF8, false, 0x3C},
        {0x80244930, false, 0},    {0x80244A04, false, 0},    {0x80245588, false, 0},    {0x80245BCC, false, 0},
        {0x80245C60, false, 0x3C}, {0x80245E8C, false, 0x3C, 5}, {0x80246020, false, 0x3C}, {0x802463EC, false, 0},
        {0x80246874, true, 0},     {0x80246920, true, 0},     {0x80246E34, true, 0x90},  {0x80246F44, true, 0},
        {0x802470E0, true, 0x90},  {0x802472D4, true, 0},     {0x80247380, true, 0x3C},  {0x8024770C, true, 0},
        {0x8024781C, false, 0},    {0x80247B60, false, 0, 1}, {0x80247FA4, false, 0},    {0x8024806C, false, 0},
        {0x8024814C, false, 0},    {0x802488BC, false, 0},    {0x80249A84, true, 0},     {0x8024A224, true, 0x9C},
        {0x8024A3C0, false, 0},    {0x8024A644, false, 0},
    };
    for (const WaitRow& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        const uint32_t t = row.actor ? actor(row.state).task : spawn(row.state);
        // Rows without a counter get their start value in +0x3C. Writing it before the snapshot
        // keeps it out of the comparison.
        mem.write_u16(t + (row.counter != 0 ? row.counter : 0x3C), row.entry);
        // Collecting the task's objects also has to come before the snapshot, or its own writes
        // would be charged to the state.
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        const auto r = call(row.state, {t, object_array});
        std::vector<testbench::GuestRange> allowed;
        // The two bytes of the halfword counter may change but need not, so a counter that stands
        // still passes as well.
        if (row.counter != 0) allowed.push_back({t + row.counter, 2});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), row.state);
        // For these two states the return value is checked as well: it must be 0 while they wait.
        if (row.state == 0x80243258 || row.state == 0x80243F70) {
            EXPECT_EQ(r.v0_u32(), 0u);
        }
        retire(t);
    }
}

}  // namespace

namespace {

using scene32_test::object_array;

// These states write on every call, so each comparison lists the ranges they may touch instead of
// expecting no change.
class Scene32StatesThatAlwaysAct : public scene32_test::Scene32Test {};

TEST_F(Scene32StatesThatAlwaysAct, ChangeOnlyWhatTheirStepsWrite) {
    // The guide's hold: the root part's height and yaw.
    const testbench::SceneActor guide = actor(0x80242F38);
    // Done ahead of the snapshot so that only the state's own writes are compared.
    call(velquora::section_6::collect_task_objects_address, {guide.task});
    testbench::MemorySnapshot hold(rdram());
    call(0x80242F38, {guide.task, object_array});
    EXPECT_EQ(unexpected_changes(hold, {{guide.records[0] + 0x08, 4}, {guide.records[0] + 0x12, 2}}), "");
    retire(guide.task);

    // The walker's placement: the root's position and yaw, every part's target (and the model's copy), +0x92, the handler.
    data.point(0x802529AC, 4.0f, 5.0f, 6.0f);
    const testbench::SceneActor walker = actor(0x80247184);
    mem.write_u16(walker.task + 0x92, 3);
    mem.write_f32(walker.records[0] + 0x08, 1.0f);
    call(velquora::section_6::collect_task_objects_address, {walker.task});
    testbench::MemorySnapshot place(rdram());
    call(0x80247184, {walker.task, object_array});
    // The first range runs from +0x04 up to +0x13, which takes in the three position floats and
    // the yaw halfword at +0x12. The model is allowed as a block of 0x100 bytes, so a stray write
    // inside it would go unnoticed.
    std::vector<testbench::GuestRange> allowed{{walker.records[0] + 0x04, 0x10}, {walker.task + 0x92, 2},
                                               {walker.task + 0x1C, 4}, {walker.model, 0x100}};
    // Three floats of target for each part, the root included.
    for (uint32_t r : walker.records) allowed.push_back({r + 0x5C, 12});
    EXPECT_EQ(unexpected_changes(place, allowed), "");
    retire(walker.task);

    // The door's set-up: its two leaves from the pools (the heap and the task system's records), the handler.
    write_bank(646, 0x0646, 0x1646);
    const uint32_t door = spawn(0x80240930);
    testbench::MemorySnapshot setup(rdram());
    call(0x80240930, {door, object_array});
    // The heap and the task system's records are allowed whole, so this checks only that nothing
    // outside them changes. The 0x2C bytes of the door's task include its handler at +0x1C but
    // stop short of the counter at +0x3C.
    EXPECT_EQ(unexpected_changes(setup, {{testbench::scene_modules::heap_start, testbench::scene_modules::heap_size},
                                         {velquora::globals::task_system_state, 0x1C0},
                                         {door, 0x2C}}),
              "");
    retire(door);
}

}  // namespace
