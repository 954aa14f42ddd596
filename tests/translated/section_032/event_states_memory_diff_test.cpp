// Every state of the gate event, events A, B and D, actors 48a, 87b, 48c,
// 87d and 48f, the rising effect, the fight start and the descent once through the function table
// with its step or end action due: only the fields it names change, and it
// leaves the handler it names.
#include <functional>
#include <memory>
#include <utility>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::GuestRange;
using testbench::SceneActor;

// Prepares memory and scripted answers so that a state finds its step due on its first run:
// animations and blends report that they have ended, and camera_move answers 0. The descriptors
// give the tasks that states create a known handler, 0x802426EC.
class Scene32EventStatesDiff : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        actions_ready();
        services->animate_model_ended.script_returns({}, 1);
        services->blend_to_motion_ended.script_returns({}, 1);
        events->camera_move.script_returns({}, 0);
        data.task_descriptor(0x80252094, 0x51, 5, 0x802426EC);
        data.task_descriptor(0x802520A8, 0x52, 5, 0x802426EC);
        data.task_descriptor(0x802523C4, 0x53, 5, 0x802426EC);
        data.task_descriptor(0x802523D8, 0x54, 5, 0x802426EC);
        data.task_descriptor(0x802523EC, 0x55, 5, 0x802426EC);
        data.f64(0x80258220, 46.0);
        write_bank(3, 0x0003, 0x1003);
        write_bank(652, 0x0652, 0x1652);
        data.f64(0x8025A0B0, 450.0);  // the actor's step-7 threshold
        data.task_descriptor(0x80254AA4, 0x77, 5, 0x802426EC);  // the drift objects'
        drift_tasks = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::create_task_from_descriptor_address,
                                                                    velquora::section_11::create_task_from_descriptor);
        // These constants are read from guest memory by the states, so they need values before a
        // row runs. 0.5 serves for all four fractions.
        for (uint32_t fraction : {0x80259718u, 0x80259720u, 0x80259A88u, 0x80259A90u}) data.f64(fraction, 0.5);
        for (const auto& [address, value] : {std::pair{0x802593E0u, 0.375}, std::pair{0x802593F0u, 20.0},
                                             std::pair{0x80259408u, -0.5}, std::pair{0x80259410u, 0.25},
                                             std::pair{0x80259420u, 15.0}})
            data.f64(address, value);  // the descent's steps, limit and view heights
        data.f32(0x802581F4, 444.0f);
    }
    // The fake is taken off before the base class tears down, while the machine it is patched into
    // still exists. Left to the member's destructor, it would go only afterwards.
    void TearDown() override {
        drift_tasks.reset();
        Scene32Events::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> drift_tasks;  // no drift task is free
    // The objects of a task: visible byte, sort key and kind record.
    std::vector<GuestRange> objects(uint32_t t) const {
        // Three ranges for each object, so a task with two objects yields six. The number is read
        // from the task when this is called, so a caller sees the objects the task has at that
        // moment.
        std::vector<GuestRange> r;
        for (uint32_t i = 0; i < object_count(t); ++i)
            r.insert(r.end(), {{object_of(t, i) + 0x22, 1}, {object_of(t, i) + 0x24, 4}, {scenery(t, i), 0x50}});
        return r;
    }
};

// One run of one state. make and writes are functions because neither the task nor the addresses
// inside it exist while the table is being built; writes receives the task that make returned.
struct Row {
    const char* name;
    uint32_t state;
    std::function<uint32_t()> make;  // the task, arranged so the step or end action is due
    std::function<std::vector<GuestRange>(uint32_t)> writes;
    uint32_t successor;  // 0: the state itself
};

// Each row makes its task, runs the state once and compares memory with what it was before, so a
// write outside the row's ranges fails under the row's name. To add a state, add a row; a flag it
// uses must also be in the list cleared at the end of the loop.
TEST_F(Scene32EventStatesDiff, EveryStateWritesOnlyItsFields) {
    const auto gs = [](uint32_t offset, uint32_t size) { return GuestRange{game_state + offset, size}; };
    // Taking a list of lists lets a row mix ready-made groups, such as action_writes(), with
    // single ranges in braces.
    const auto join = [](std::vector<std::vector<GuestRange>> parts) {
        std::vector<GuestRange> r;
        for (auto& p : parts) r.insert(r.end(), p.begin(), p.end());
        return r;
    };
    // Returns a function that makes the task, not the task itself, so nothing is spawned until the
    // row's turn. The counters are captured by value because the parameters are gone by then. Rows
    // pass a count such as 22 to put a timed state at the moment it acts, or a small non-zero
    // count so that a reset can be seen.
    const auto plain = [this](uint16_t counter_3c = 0, uint16_t counter_90 = 0) {
        return [=, this] {
            // 0x80000000 is only a starting handler. The state under test is given separately, as
            // row.state, to expect_only_writes.
            const uint32_t t = spawn(0x80000000);
            mem.write_u16(t + 0x3C, counter_3c);
            mem.write_u16(t + 0x90, counter_90);
            return t;
        };
    };
    // Shared by the two halves of a row: make stores the actor here and writes reads its parts and
    // records from here. It is captured by reference throughout; a copy taken while the table is
    // built would still be empty.
    SceneActor last_actor;
    const auto an_actor = [this, &last_actor](uint16_t counter_90 = 0) {
        return [=, this, &last_actor] {
            last_actor = actor(0x80000000);
            mem.write_u16(last_actor.task + 0x90, counter_90);
            return last_actor.task;
        };
    };
    const auto actor_parts = [this, &last_actor] { return part_writes(last_actor); };
    // Valid only when called from a row's writes, after make has filled last_actor. Called while
    // the table is being built, it would index an empty actor's records.
    const auto root = [&last_actor](uint32_t offset, uint32_t size) { return GuestRange{last_actor.records[0] + offset, size}; };
    const GuestRange message{testbench::scene_modules::current_message, 4};
    // Six floats. The camera-return rows fill the same 24 bytes four at a time.
    const GuestRange camera_block{game_state + 0x1E8, 24};
    // The word between these two, at 0x44, is left out on purpose: a state that stops the player
    // must not touch it.
    const auto player_velocity = std::vector<GuestRange>{{player_task + 0x40, 4}, {player_task + 0x48, 4}};
    const auto take_over = std::vector<GuestRange>{gs(0x18E, 2), gs(0x190, 2)};
    const auto mode_request = std::vector<GuestRange>{gs(0x04, 2), gs(0x165, 2), gs(0x17C, 5)};
    const auto at = [](uint32_t t, uint32_t offset, uint32_t size) { return GuestRange{t + offset, size}; };
    // Allocating a task or an object changes the heap and the kernel's lists in places a row
    // cannot name one by one, so rows that create something allow both as a whole. In the other
    // rows a creation shows up as an unexpected write.
    const auto creating = std::vector<GuestRange>{pool_heap, kernel_lists};

    // Held out here because the fake must still be in place when the state runs, after make has
    // returned. The row that follows each spawn removes it, so the order of those rows matters.
    std::unique_ptr<testbench::PatchedEntryFake> spawn_mover;
    // A walk task whose guide (a movable, standing mover) is in scene32_guide_task.
    const auto a_guide = [&](uint16_t counter_90 = 0) {
        return [&, counter_90] {
            last_actor = actor(0x80000000);
            mem.write_u16(last_actor.task + 0x28, 2);
            mem.write_u32(0x8025A2E4, last_actor.task);
            return plain(0, counter_90)();
        };
    };
    // These fields belong to the guide's task. The walk task has its own count at 0x90, which the
    // rows list separately.
    const auto guide_writes = [&] { return std::vector<GuestRange>{{last_actor.task + 0x90, 2}, {last_actor.task + 0x98, 12}}; };
    // Rows run from top to bottom in one machine, so memory that a row changes and the loop does
    // not reset is still changed for the next one.
    std::vector<Row> rows{
        // The gate event.
        {"gate wait, first visit", 0x80240C00, [&] {
             // Both gate rows put the player on the same spot, so flag 0x6F alone decides between
             // the first visit and a later one.
             place(player_record, 50.0f, 0.0f, 452.0f);
             return plain()();
         },
         [&](uint32_t t) {
             // The first visit also writes the player's angle and the task's field at 0x9C; the
             // later visit must leave both alone.
             return join({player_velocity, take_over, {{player_record + 0x12, 2}, at(t, 0x3C, 2), at(t, 0x9C, 2)}});
         },
         0x80240E14},
        {"gate wait, later visit", 0x80240C00, [&] {
             place(player_record, 50.0f, 0.0f, 452.0f);
             set_flag(0x6F);
             return plain()();
         },
         [&](uint32_t t) { return join({player_velocity, take_over, {at(t, 0x3C, 2)}}); }, 0x8024148C},
        {"gate opening, count 22", 0x80240E14, [&] {
             const uint32_t t = with_scenery(0x80000000, 2);
             // Counts 22 and 105 are two moments of the same opening. At 22 an action is due and
             // the state stays; at 105 it goes on to 0x80241130.
             mem.write_u16(t + 0x3C, 22);
             return t;
         },
         [&](uint32_t t) { return join({action_writes(), objects(t), {at(t, 0x3C, 2)}}); }, 0},
        {"gate opening, count 105", 0x80240E14, [&] {
             const uint32_t t = with_scenery(0x80000000, 2);
             mem.write_u16(t + 0x3C, 105);
             return t;
         },
         [&](uint32_t t) { return join({action_writes(), objects(t), {at(t, 0x3C, 2)}}); }, 0x80241130},
        {"gate camera return", 0x802412F8, plain(), [&](uint32_t) { return action_writes(); }, 0x80240C00},
        // Event A's opening.
        {"event A set-up, played", 0x80241550, [&] {
             // Flag 0x78 marks event A as played: the set-up goes straight to 0x802426EC and may
             // write nothing, so it creates no task and no object.
             set_flag(0x78);
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x802426EC},
        {"event A set-up", 0x80241550, [&] {
             // Both signals start set, as if left over from an earlier scene, so that clearing
             // them changes memory. Flag 0x78 has to be clear here, or the set-up would take the
             // branch of the row above.
             set_flag(0x73);
             set_flag(0x77);
             return plain()();
         },
         [&](uint32_t t) { return join({creating, objects(t), {flag_byte(0x73), flag_byte(0x77)}}); }, 0x80241928},
        {"event A cut-scene start", 0x802419BC, plain(),
         [&](uint32_t) { return join({creating, action_writes(), {camera_block, {0x8025A270, 8}}}); }, 0x80241B50},
        {"event A step 1", 0x80241B50, plain(), [&](uint32_t) { return action_writes(); }, 0x80241BBC},
        {"event A step 2", 0x80241BBC, plain(), [&](uint32_t) { return action_writes(); }, 0x80241C1C},
        {"event A step 3", 0x80241C1C, plain(), [&](uint32_t) { return action_writes(); }, 0x80241C88},
        // Event A's timeline and exit.
        {"event A camera cut", 0x80241DD0, plain(7),
         [&](uint32_t t) { return join({action_writes(), {camera_block, {player_record + 0x12, 2}, at(t, 0x3C, 2)}}); },
         0x80241F20},
        {"event A timeline, count 90", 0x80241F20, plain(90),
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, gs(0x434, 1), at(t, 0x3C, 2)}; }, 0},
        {"event A timeline, count 142", 0x80241F20, plain(142),
         [&](uint32_t t) {
             // The player's x and z, at 0x04 and 0x0C, may change but not the height between them
             // at 0x08. A single range of 12 bytes would hide a write to it.
             return join({action_writes(),
                          {camera_block, {player_record + 0x04, 4}, {player_record + 0x0C, 4}, {player_record + 0x12, 2},
                           at(t, 0x3C, 2)}});
         },
         0x8024236C},
        {"event A resume", 0x8024236C, plain(9), [&](uint32_t t) { return join({action_writes(), {at(t, 0x3C, 2)}}); },
         0x802423E0},
        {"event A signal actor", 0x802423E0, plain(), [&](uint32_t) { return join({action_writes(), {flag_byte(0x73)}}); },
         0x8024244C},
        {"event A final camera", 0x802424FC, plain(9),
         [&](uint32_t t) { return join({action_writes(), {camera_block, at(t, 0x3C, 2)}}); }, 0x80242638},
        {"event A exit, count 40", 0x80242638, plain(40),
         [&](uint32_t t) { return std::vector<GuestRange>{{player_record + 0x12, 2}, gs(0x434, 1), at(t, 0x3C, 2)}; }, 0},
        {"event A exit, count 70", 0x80242638, plain(70),
         [&](uint32_t t) { return join({mode_request, {{player_record + 0x12, 2}, at(t, 0x3C, 2)}}); }, 0},
        // Actor 48a.
        {"48a place", 0x80242730, an_actor(5),
         [&](uint32_t t) { return join({actor_parts(), {root(0x04, 12), root(0x12, 2), at(t, 0x90, 2)}}); }, 0x802427E8},
        {"48a wait signal", 0x802427E8, [&] {
             // Flag 0x73 is the event's signal to this actor: the row "event A signal actor"
             // writes the flag's byte, and this wait needs the flag set to go on.
             set_flag(0x73);
             return an_actor()();
         },
         [&](uint32_t) { return join({actor_parts(), {flag_byte(0x73)}}); }, 0x80242874},
        {"48a wait step", 0x80242874, an_actor(), [&](uint32_t) { return std::vector<GuestRange>{message}; }, 0x802428C0},
        {"48a talk view", 0x802428C0, an_actor(3),
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, message, at(t, 0x90, 2)}; }, 0x802429D8},
        {"48a set player", 0x802429D8, an_actor(),
         [&](uint32_t t) {
             // Again only x and z: the height at 0x08 has to stay as it was.
             return std::vector<GuestRange>{{player_record + 0x04, 4}, {player_record + 0x0C, 4}, at(t, 0x90, 2)};
         },
         0x80242A54},
        {"48a second talk", 0x80242B14, an_actor(), [&](uint32_t) { return std::vector<GuestRange>{camera_block, message}; },
         0x80242C3C},
        {"48a timed talk, count 91", 0x80242DCC, an_actor(91),
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, at(t, 0x90, 2)}; }, 0x80242F38},
        {"48a wait message", 0x80242FE8, an_actor(), [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x80243020},
        {"48a signal partner", 0x802430D4, an_actor(4),
         [&](uint32_t t) { return join({actor_parts(), {flag_byte(0x77), at(t, 0x90, 2)}}); }, 0x8024315C},
        // Actor 87b.
        {"87b place", 0x80243290, an_actor(5),
         [&](uint32_t t) { return join({actor_parts(), {root(0x04, 12), root(0x12, 2), at(t, 0x90, 2)}}); }, 0x80243348},
        {"87b wait signal", 0x80243348, [&] {
             // The partner's half of the exchange: 48a writes flag 0x77 in "48a signal partner",
             // and 87b waits for it here.
             set_flag(0x77);
             return an_actor()();
         },
         [&](uint32_t) { return join({actor_parts(), {flag_byte(0x77)}}); }, 0x802433D4},
        {"87b wait step", 0x802433D4, an_actor(), [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x80243414},
        // Event B.
        {"event B set-up", 0x80243420, [&] {
             set_flag(0x73);
             set_flag(0x77);
             return spawn(0x80000000, 10, 660);  // the task's type names its bank
         },
         [&](uint32_t t) {
             // The set-up writes to many places at once: its own task's fields, three words at
             // 0x8025A280, both signal flags and the overlay flag. Each is named, so only the heap
             // and the kernel's lists are allowed as a whole.
             return join({creating, objects(t), take_over,
                          {at(t, 0x2C, 4), at(t, 0x74, 0x16), flag_byte(0x73), flag_byte(0x77), {0x8025A280, 12},
                           {overlay17_flag, 1}}});
         },
         0x80243678},
        {"event B cut-scene start", 0x80243678, plain(5),
         [&](uint32_t t) {
             // Unlike event A's timeline, this state may set all three coordinates of the player,
             // hence one range of 12 bytes.
             return join({action_writes(),
                          {camera_block, {player_record + 0x04, 12}, {player_record + 0x12, 2}, at(t, 0x3C, 2),
                           {input_block, 2}}});
         },
         0x8024381C},
        {"event B repeat motion, count 3", 0x8024381C, plain(3),
         [&](uint32_t t) { return join({action_writes(), {at(t, 0x3C, 2)}}); }, 0x802438D8},
        {"event B motion cycle, count 2", 0x802438D8, plain(2),
         [&](uint32_t t) { return join({action_writes(), {message, flag_byte(0x73), at(t, 0x3C, 2)}}); }, 0x802439EC},
        {"event B wait signal", 0x802439EC, [&] {
             // The count of 6 is left over from an earlier step as far as the state is concerned;
             // the signal alone lets it go on.
             set_flag(0x73);
             return plain(6)();
         },
         [&](uint32_t t) { return join({action_writes(), {flag_byte(0x73), at(t, 0x3C, 2)}}); }, 0x80243A78},
        {"event B jump-table steps, count 4", 0x80243A78, plain(4),
         [&](uint32_t t) {
             return join({action_writes(), {camera_block, {player_record + 0x12, 2}, flag_byte(0x73), at(t, 0x3C, 2)}});
         },
         0x80243CF8},
        {"event B final steps, count 3", 0x80243D84, plain(3),
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, flag_byte(0x73), at(t, 0x3C, 2)}; }, 0x80243F64},
        // Actor 48c.
        {"48c place", 0x80243FA8, an_actor(5),
         [&](uint32_t t) { return join({actor_parts(), {root(0x04, 12), root(0x12, 2), at(t, 0x90, 2)}}); }, 0x80244060},
        {"48c wait signal", 0x80244060, [&] {
             // Actor 48c waits for flag 0x73 twice, here and in "48c wait signal 2". Both rows
             // allow the flag's byte to change, because a signal that stayed set would let the
             // second wait pass at once.
             set_flag(0x73);
             return an_actor()();
         },
         [&](uint32_t) { return join({actor_parts(), {flag_byte(0x73)}}); }, 0x802440EC},
        {"48c after message", 0x80244138, an_actor(), [&](uint32_t) { return actor_parts(); }, 0x802441A8},
        {"48c signal partner", 0x80244240, an_actor(8),
         [&](uint32_t t) { return std::vector<GuestRange>{flag_byte(0x77), at(t, 0x90, 2)}; }, 0x802442A0},
        {"48c wait signal 2", 0x802442A0, [&] {
             set_flag(0x73);
             return an_actor()();
         },
         [&](uint32_t) { return join({actor_parts(), {flag_byte(0x73)}}); }, 0x80244320},
        {"48c wait blend, count 20", 0x8024436C, an_actor(20),
         [&](uint32_t t) { return join({actor_parts(), {at(t, 0x90, 2)}}); }, 0x8024443C},
        {"48c turn, count 30", 0x8024443C, an_actor(30),
         [&](uint32_t t) { return join({actor_parts(), {root(0x12, 2), message, at(t, 0x90, 2)}}); }, 0x802444F8},
        {"48c last talk", 0x802444F8, an_actor(), [&](uint32_t) { return join({actor_parts(), {message}}); }, 0x8024458C},
        {"48c exit", 0x8024458C, an_actor(), [&](uint32_t) { return mode_request; }, 0x80244610},
        // Actor 87d and the rising effect.
        {"87d place", 0x80244654, an_actor(5),
         [&](uint32_t t) { return join({actor_parts(), {root(0x04, 12), root(0x12, 2), at(t, 0x90, 2)}}); }, 0x8024470C},
        {"87d model step", 0x8024470C, an_actor(), [&](uint32_t) { return std::vector<GuestRange>{}; }, 0},
        {"rising effect set-up", 0x80244734, plain(),
         [&](uint32_t t) { return join({creating, objects(t), {at(t, 0x94, 4)}}); }, 0x802448CC},
        {"rising effect update", 0x802448CC, [&] { return with_scenery(0x80000000, 1); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}}; }, 0},
        // The fight start.
        {"fight place opponent", 0x80244998, [&] {
             // The state runs on a plain task but places another one, the opponent, which it finds
             // through the pointer at 0x8025A290.
             const SceneActor opponent = actor(0x80000000);
             mem.write_u16(opponent.task + 0x28, 2);  // a spawned mover's task flag
             mem.write_u32(0x8025A290, opponent.task);
             // Storing the opponent here makes root() name its record in the writes below and lets
             // the loop retire it after the row.
             last_actor = opponent;
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{root(0x04, 12), root(0x12, 2)}; }, 0x80244A04},
        {"fight fade-in, count 4", 0x80244AC0, plain(4),
         [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2), {input_block, 2}, gs(0x15D, 1), gs(0x164, 1)}; },
         0x80244B4C},
        {"fight wait start", 0x80244B4C, [&] {
             // The byte at 0x3A0 is what the two fight waits follow: this one goes on when it is
             // 1, the next when it is back to 0. The other two bytes start at 1 because the state
             // may change them.
             mem.write_u8(game_state + 0x3A0, 1);
             mem.write_u8(game_state + 0xBA2, 1);
             mem.write_u8(game_state + 0xBA4, 1);
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0xBA2, 1), gs(0xBA4, 1)}; }, 0x80244B94},
        {"fight wait end", 0x80244B94, [&] {
             // Written explicitly, as the row above left a 1 here and the wait would not end.
             mem.write_u8(game_state + 0x3A0, 0);
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x80244BF0},
        // Event D and actor 48f.
        {"event D wait player", 0x8024A434, [&] {
             // z is exactly on the edge of the radius, the nearer of the two distances that the
             // event's own test uses.
             place(player_record, -380.0f, 0.0f, -500.0f);
             set_flag(0x73);
             return plain()();
         },
         [&](uint32_t t) {
             // The created task's address goes to 0x8025A2C0; the heap and the kernel's lists
             // change along with it.
             return join({creating, player_velocity, take_over,
                          {flag_byte(0x76), flag_byte(0x73), {0x8025A2C0, 4}, at(t, 0x3C, 2), {overlay17_flag, 1}}});
         },
         0x8024A4EC},
        {"event D walk", 0x8024A4EC, plain(), [&](uint32_t) { return action_writes(); }, 0x8024A588},
        {"event D first words", 0x8024A588, [&] {
             // Only the result 4 lets the first words go on. It has to be set in make, after the
             // loop has put the action state back to ready.
             action_result(4);
             return plain(5)();
         },
         [&](uint32_t t) { return join({action_writes(), {message, at(t, 0x3C, 2)}}); }, 0x8024A604},
        {"event D pause, count 22", 0x8024A604, plain(22), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2)}; },
         0x8024A644},
        {"event D wait cue", 0x8024A780, [&] {
             // The writes are empty although the flag is set: the event reads its cue and leaves
             // it set, and clearing it would fail here.
             set_flag(0x73);
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x8024A7C8},
        {"48f place", 0x8024A9C8, an_actor(), [&](uint32_t) { return std::vector<GuestRange>{root(0x04, 12), root(0x12, 2)}; },
         0x8024AA38},
        {"48f wait cue", 0x8024AA38, [&] {
             // The actor's side differs from the event's wait above: this one may change the
             // flag's byte as it takes its cue.
             set_flag(0x73);
             return an_actor()();
         },
         [&](uint32_t) { return join({actor_parts(), {flag_byte(0x73), message}}); }, 0x8024AAC4},
        {"48f talk view", 0x8024AAC4, an_actor(), [&](uint32_t) { return join({actor_parts(), {message, camera_block}}); },
         0x8024AC24},
        {"48f last view", 0x8024ADE0, an_actor(),
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, at(t, 0x2C, 4), at(t, 0x4C, 5), at(t, 0x54, 4)}; },
         0x8024AF34},
        {"48f spin", 0x8024AF34, [&] {
             const uint32_t t = an_actor()();
             // 100 below the end of the spin, so a single step is enough: 9116 + 182 = 9298, which
             // is past 9216. The blend already reports its end, so both conditions hold in this
             // one run.
             mem.write_u16(last_actor.records[0] + 0x12, 0x2400 - 100);
             return t;
         },
         [&](uint32_t t) { return join({actor_parts(), {root(0x12, 2), at(t, 0x3C, 2)}}); }, 0x8024B024},
        {"48f leave, count 59", 0x8024B024, plain(59), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2)}; }, 0},
        // The descent.
        {"descent fall", 0x8024B350, [&] { return with_scenery(0x80000000, 2); },
         [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x44, 4), {scenery(t, 1) + 0x08, 4}, {player_record + 0x08, 4}}; },
         0},
        {"descent brake, the bottom", 0x8024B4C4, [&] {
             const uint32_t t = with_scenery(0x80000000, 2);
             // Height and speed are chosen so that one run reaches the bottom and goes on to
             // 0x8024B654. Object 1 and the player move together, which is why both heights are
             // allowed.
             mem.write_f32(scenery(t, 1) + 0x08, -409.5f);
             mem.write_f32(t + 0x44, -1.0f);
             return t;
         },
         [&](uint32_t t) {
             return std::vector<GuestRange>{at(t, 0x44, 4), at(t, 0x3C, 2), {scenery(t, 1) + 0x08, 4}, {player_record + 0x08, 4},
                                            {0x801BF190, 8}};
         },
         0x8024B654},
        {"descent leave, count 15", 0x8024B654, [&] {
             // At 15 the state asks for the next mode but keeps its own handler, so the row's
             // successor is 0.
             const uint32_t t = with_scenery(0x80000000, 2);
             mem.write_u16(t + 0x3C, 15);
             return t;
         },
         [&](uint32_t t) {
             return join({mode_request, {at(t, 0x3C, 2), gs(0x3A6, 1), {scenery(t, 0) + 0x04, 12}}});
         },
         0},
        // Events E and F and the two-mover scene.
        {"event E take player", 0x8024BE88, [&] {
             // Flag 0x7D opens the way for event E; with it set, the state takes the player over
             // in one run.
             set_flag(0x7D);
             return plain(5)();
         },
         [&](uint32_t t) { return join({take_over, {at(t, 0x3C, 2)}}); }, 0x8024BEF0},
        {"event E walk", 0x8024BEF0, plain(), [&](uint32_t) { return action_writes(); }, 0x8024BF80},
        {"event E pose", 0x8024BF80, plain(), [&](uint32_t) { return action_writes(); }, 0x8024BFEC},
        {"event E wait cue", 0x8024BFEC, [&] {
             set_flag(0x73);
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x8024C028},
        {"event E camera return, the end", 0x8024C028, [&] {
             // Player and camera both sit at zero and camera_move answers 0, so the return ends on
             // this run instead of after many frames.
             place(player_record, 0.0f, 0.0f, 0.0f);
             for (uint32_t i = 0; i < 24; i += 4) mem.write_f32(game_state + 0x1E8 + i, 0.0f);
             return with_scenery(0x80000000, 1);
         },
         [&](uint32_t t) {
             // Event E also hands back its object and writes the byte at 0xBA2. Event F's camera
             // return further down has neither.
             return join({action_writes(), objects(t), {camera_block, {overlay17_flag, 1}, gs(0xBA2, 1)}});
         },
         0x8024C2F4},
        {"event F set-up", 0x8024D230, plain(4), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2)}; },
         0x8024D2A4},
        {"event F wait player", 0x8024D2A4, [&] {
             place(player_record, 560.0f, 0.0f, -100.0f);
             return plain()();
         },
         [&](uint32_t t) {
             // The same kind of take-over as event D's, with its own played flag, 0x7E, and its
             // own task pointer, at 0x8025A2E0. It also writes the message and clears both
             // signals.
             return join({creating, player_velocity, take_over,
                          {flag_byte(0x7E), flag_byte(0x73), flag_byte(0x77), {0x8025A2E0, 4}, message, at(t, 0x3C, 2),
                           {overlay17_flag, 1}}});
         },
         0x8024D384},
        {"event F walk", 0x8024D384, plain(), [&](uint32_t) { return action_writes(); }, 0x8024D424},
        {"event F camera return, the end", 0x8024D5DC, [&] {
             // Set up as for event E: with nothing left to travel, the return finishes in one run.
             place(player_record, 0.0f, 0.0f, 0.0f);
             for (uint32_t i = 0; i < 24; i += 4) mem.write_f32(game_state + 0x1E8 + i, 0.0f);
             return plain()();
         },
         [&](uint32_t) { return join({action_writes(), {camera_block, {overlay17_flag, 1}}}); }, 0x8024D898},
        {"pair spawn movers", 0x8024C300, [&] {
             spawn_mover = std::make_unique<testbench::PatchedEntryFake>(
                 velquora::section_11::spawn_task_from_table_83300_address, velquora::section_11::spawn_task_from_table_83300);
             // Two different values for two movers, stored in the two words at 0x8025A2D4. As the
             // fake creates nothing, the heap and the kernel's lists are not in the writes.
             spawn_mover->script_returns({0x7E0, 0x7F0});
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{{0x8025A2D4, 8}}; }, 0x8024C350},
        {"pair place first", 0x8024C350, [&] {
             // The spawn row's fake is no longer wanted, and from here on the pointer at
             // 0x8025A2D4 has to lead to a real actor's task.
             spawn_mover.reset();
             const SceneActor m = actor(0x80000000);
             mem.write_u16(m.task + 0x28, 2);
             mem.write_u32(0x8025A2D4, m.task);
             last_actor = m;
             return plain()();
         },
         [&](uint32_t t) {
             // Two counts at 0x90 appear here: the mover's, which starts its movement, and the
             // scene task's own.
             return std::vector<GuestRange>{root(0x04, 12), root(0x12, 2), {last_actor.task + 0x90, 2},
                                            {last_actor.task + 0x98, 12}, at(t, 0x90, 2)};
         },
         0x8024C3D8},
        {"pair camera in", 0x8024C5B4, plain(), [&](uint32_t) { return std::vector<GuestRange>{}; }, 0x8024C630},
        {"pair fade out", 0x8024C87C, plain(3), [&](uint32_t t) { return std::vector<GuestRange>{{input_block, 2}, at(t, 0x90, 2)}; },
         0x8024C8F0},
        {"pair resume, count 60", 0x8024CDE8, [&] {
             const SceneActor m = actor(0x80000000);
             mem.write_u16(m.task + 0x28, 2);
             mem.write_u32(0x8025A2D4, m.task);
             last_actor = m;
             return plain(0, 60)();
         },
         [&](uint32_t t) {
             // Four bytes at 0x90 instead of two, as this state may also write the halfword after
             // its count, at 0x92.
             return std::vector<GuestRange>{camera_block, message, {last_actor.task + 0x90, 2}, {last_actor.task + 0x98, 12},
                                            at(t, 0x90, 4)};
         },
         0x8024CF30},
        {"pair turn walk", 0x8024D134, [&] {
             const SceneActor m = actor(0x80000000);
             mem.write_u16(m.task + 0x28, 2);
             mem.write_u32(0x8025A2D4, m.task);
             last_actor = m;
             // The mover is turned and set walking in one run, so its angle and its movement
             // fields are both in the writes.
             return plain(0, 5)();
         },
         [&](uint32_t t) {
             return std::vector<GuestRange>{root(0x12, 2), {last_actor.task + 0x90, 2}, {last_actor.task + 0x98, 12},
                                            at(t, 0x90, 2)};
         },
         0x8024D19C},
        {"pair dismiss, count 39", 0x8024D19C, [&] {
             const SceneActor m = actor(0x80000000);
             mem.write_u16(m.task + 0x28, 2);
             mem.write_u32(0x8025A2D4, m.task);
             last_actor = m;
             // At 39 the dismissal is still under way: the mover turns, the count goes on and the
             // state stays.
             return plain(0, 39)();
         },
         [&](uint32_t t) { return std::vector<GuestRange>{root(0x12, 2), at(t, 0x90, 2)}; }, 0},
        // The guided walk.
        {"guide spawn", 0x8024D8A4, [&] {
             spawn_mover = std::make_unique<testbench::PatchedEntryFake>(
                 velquora::section_11::spawn_task_from_table_83300_address, velquora::section_11::spawn_task_from_table_83300);
             // One mover is spawned here, not two. The state also creates objects of its own,
             // which is why this row allows the heap and the kernel's lists and the pair's spawn
             // row does not.
             spawn_mover->script_returns({0x7E0});
             return plain()();
         },
         [&](uint32_t t) { return join({creating, objects(t), {{0x8025A2E4, 4}}}); }, 0x8024DA04},
        {"guide place", 0x8024DA04, [&] { spawn_mover.reset(); return a_guide()(); },
         [&](uint32_t t) { return join({guide_writes(), {root(0x04, 12), root(0x12, 2), at(t, 0x90, 2)}}); }, 0x8024DA8C},
        {"guide stop 4", 0x8024DB10, a_guide(4),
         [&](uint32_t t) { return join({guide_writes(), {camera_block, message, at(t, 0x90, 2)}}); }, 0x8024DFA4},
        {"guide flash wait, call 24", 0x8024DD24, a_guide(23),
         [&](uint32_t t) { return std::vector<GuestRange>{{input_block, 2}, at(t, 0x90, 2)}; }, 0x8024DDA0},
        {"guide flash camera, call 26", 0x8024DDA0, a_guide(25),
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0xF20, 9), camera_block, {input_block, 2}, at(t, 0x90, 2)}; },
         0x8024DF34},
        {"guide flash resume, call 29", 0x8024DF34, a_guide(28),
         [&](uint32_t t) { return join({guide_writes(), {message, at(t, 0x90, 2)}}); }, 0x8024DFA4},
        {"guide turn away", 0x8024E2BC, a_guide(7),
         [&](uint32_t t) { return join({guide_writes(), {root(0x12, 2), at(t, 0x90, 2)}}); }, 0x8024E324},
        // The cut-scene director.
        {"director entry", 0x8024E3C0, plain(3), [&](uint32_t t) { return std::vector<GuestRange>{{0x8025A2F0, 4}, at(t, 0x3C, 2)}; },
         0x8024E43C},
        {"director set-up", 0x8024E43C, [&] {
             // The director waits for flag 0x79 before it sets the scene up; without it the row
             // would not reach 0x8024E60C.
             set_flag(0x79);
             return plain(4)();
         },
         [&](uint32_t t) {
             return join({creating, objects(t), {flag_byte(0x73), flag_byte(0x77), flag_byte(0x7B), at(t, 0x3C, 2),
                                                 {overlay17_flag, 1}}});
         },
         0x8024E60C},
        {"director walk", 0x8024E7EC, plain(), [&](uint32_t) { return action_writes(); }, 0x8024E87C},
        {"director pose a", 0x8024E87C, plain(3), [&](uint32_t t) { return join({action_writes(), {at(t, 0x3C, 2)}}); },
         0x8024E8EC},
        {"director cue walk, count 60", 0x8024E8EC, [&] {
             // The cue and the count have to meet: flag 0x77 is set and the count is already at
             // 60, so the walk starts on this run.
             set_flag(0x77);
             return plain(60)();
         },
         [&](uint32_t t) { return join({action_writes(), {flag_byte(0x73), at(t, 0x3C, 2)}}); }, 0x8024E9A8},
        {"director west", 0x8024E9A8, [&] {
             // x = -11 is far enough west for the camera to change at once; y and z are left at
             // zero.
             place(player_record, -11.0f, 0.0f, 0.0f);
             return plain(3)();
         },
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, at(t, 0x3C, 2)}; }, 0x8024EACC},
        {"director place player", 0x8024EACC, plain(),
         [&](uint32_t t) {
             // Only the player's z and angle are placed. x and the height are not listed and have
             // to stay.
             return join({action_writes(), {{player_record + 0x0C, 4}, {player_record + 0x12, 2}, gs(0x1A8, 4), at(t, 0x3C, 2)}});
         },
         0x8024EB90},
        {"director camera cue, count 30", 0x8024EB90, plain(30),
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, flag_byte(0x73), at(t, 0x3C, 2)}; }, 0x8024ECAC},
        {"director pose b", 0x8024ECAC, [&] {
             set_flag(0x77);
             return plain(3)();
         },
         [&](uint32_t t) { return join({action_writes(), {flag_byte(0x77), at(t, 0x3C, 2)}}); }, 0x8024ED2C},
        {"director delayed cue, count 20", 0x8024ED2C, plain(20),
         [&](uint32_t t) { return std::vector<GuestRange>{flag_byte(0x73), at(t, 0x3C, 2)}; }, 0x8024ED80},
        {"director fade first, the end", 0x8024EE04, [&] {
             const uint32_t t = with_scenery(0x80000000, 2);
             // The fade value is a byte, and 249 is close to its largest value, 255, so one run
             // ends the fade. The first fade works on object 0, the second on object 1.
             mem.write_u8(scenery(t, 0) + 0x4B, 249);
             return t;
         },
         [&](uint32_t t) { return join({objects(t), {at(t, 0x3C, 2)}}); }, 0x8024EE60},
        {"director fade second, the end", 0x8024EE60, [&] {
             const uint32_t t = with_scenery(0x80000000, 2);
             mem.write_u16(t + 0x3C, 200);
             mem.write_u8(scenery(t, 1) + 0x4B, 249);
             return t;
         },
         [&](uint32_t t) { return join({objects(t), {at(t, 0x3C, 2)}}); }, 0x8024EED0},
        {"director wait end", 0x8024EED0, [&] {
             // Flag 0x7B comes from the actor: "actor step 28" writes it once its glide is done,
             // and the director waits for it here.
             set_flag(0x7B);
             return with_scenery(0x80000000, 2);
         },
         [&](uint32_t t) { return objects(t); }, 0x8024EF28},
        // The cut-scene actor's own shapes, the opponent's entrance and the decorations.
        {"actor step 1", 0x8024EF6C, an_actor(),
         [&](uint32_t) { return join({actor_parts(), {root(0x04, 12), root(0x12, 2)}}); }, 0x8024F024},
        {"actor step 7, the threshold", 0x8024F3D8, [&] {
             const uint32_t t = an_actor()();
             // Ten units from the 450.0 that SetUp stored as this step's threshold, so the run
             // that moves z also ends the step. The actor has to be made first, as its record does
             // not exist before.
             mem.write_f32(last_actor.records[0] + 0x0C, 460.0f);
             return t;
         },
         [&](uint32_t) { return std::vector<GuestRange>{camera_block, root(0x0C, 4)}; }, 0x8024F4D4},
        {"actor step 10", 0x8024F624, an_actor(5),
         [&](uint32_t t) { return join({actor_parts(), {gs(0x1A8, 4), at(t, 0x90, 2)}}); }, 0x8024F6C4},
        {"actor step 11, count 20", 0x8024F6C4, an_actor(20),
         [&](uint32_t t) { return std::vector<GuestRange>{camera_block, root(0x12, 2), at(t, 0x90, 2)}; }, 0x8024F818},
        {"actor step 13, count 120", 0x8024F8C0, an_actor(120),
         [&](uint32_t t) { return std::vector<GuestRange>{root(0x04, 12), root(0x12, 2), at(t, 0x90, 2)}; }, 0x8024F984},
        {"actor step 19, count 31", 0x8024FCC0, an_actor(31),
         [&](uint32_t t) { return join({actor_parts(), {at(t, 0x90, 2)}}); }, 0x8024FE38},
        {"actor step 27, count 100 (no effects)", 0x80250334, [&] {
             const uint32_t t = an_actor(100)();
             // an_actor sets only the count at 0x90. The 1 at 0x92 keeps the state from creating
             // effects, and since the row does not allow the heap to change, a creation would fail
             // it.
             mem.write_u16(t + 0x92, 1);
             return t;
         },
         [&](uint32_t t) { return join({actor_parts(), {camera_block, at(t, 0x90, 2)}}); }, 0x802505C0},
        {"actor step 28, the glide done (no effects)", 0x802505C0, [&] {
             const uint32_t t = an_actor(5)();
             mem.write_u16(t + 0x92, 1);
             return t;
         },
         [&](uint32_t t) {
             // Besides the camera, this step may change the visible byte of the actor's first
             // part, at 0x22, and raises flag 0x7B, for which the director and the entrance wait.
             return std::vector<GuestRange>{camera_block, {last_actor.parts[0] + 0x22, 1}, flag_byte(0x7B), at(t, 0x90, 2)};
         },
         0x802507D8},
        {"actor step 29, count 4", 0x802507D8, plain(0, 4), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x90, 2)}; }, 0},
        {"entrance entry", 0x80250814, [&] {
             // The entrance starts on the same flag that ends the director's wait.
             set_flag(0x7B);
             spawn_mover = std::make_unique<testbench::PatchedEntryFake>(
                 velquora::section_11::spawn_task_from_table_83300_address, velquora::section_11::spawn_task_from_table_83300);
             spawn_mover->script_returns({0x7E0});
             return plain()();
         },
         [&](uint32_t) { return std::vector<GuestRange>{{0x8025A2FC, 4}, gs(0xF20, 15)}; }, 0x80250914},
        {"entrance pan, done", 0x80250AB0, [&] {
             // Removes the fake installed by the entrance's first row; the pan itself spawns
             // nothing.
             spawn_mover.reset();
             return plain(0, 3)();
         },
         [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x90, 2)}; }, 0x80250C58},
        {"spinning object", 0x80251B6C, [&] { return with_scenery(0x80000000, 1); }, [&](uint32_t t) { return objects(t); }, 0},
        {"drift object set-up", 0x80251BEC, plain(), [&](uint32_t t) { return join({creating, objects(t)}); }, 0x80251DB4},
        {"drift object update", 0x80251DB4, [&] {
             const uint32_t t = with_scenery(0x80000000, 1);
             // A low fade value to step from; the object stays in its state after the run.
             mem.write_u8(scenery(t, 0) + 0x4B, 5);
             return t;
         },
         [&](uint32_t t) { return objects(t); }, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // These resets come before make, so a row can still override them, as the one for event
        // D's first words does with its result. A message or an action left by the row before
        // could otherwise hold a state back.
        end_message();
        actions_ready();
        action_running(0);
        const uint32_t t = row.make();
        expect_only_writes(row.state, t, row.writes);
        // A successor of 0 stands for a state that stays where it is, so the handler must then be
        // the state that was run.
        EXPECT_EQ(handler(t), row.successor == 0 ? row.state : row.successor);
        retire(t);
        // In actor rows the task is the actor itself and has just been retired. In rows with an
        // opponent, a mover or a guide it is a second task, which would otherwise stay in the
        // machine.
        if (last_actor.task != 0 && last_actor.task != t) retire(last_actor.task);  // a partner the row made
        // Emptied so that the next row, if it makes no actor, does not retire this one again.
        last_actor = {};
        // Flags outlive the task that used them. If 0x78 stayed set after "event A set-up,
        // played", the set-up row that follows would take the played branch as well.
        for (uint32_t f : {0x6Fu, 0x73u, 0x77u, 0x78u, 0x79u, 0x7Au, 0x7Bu, 0x7Du, 0x7Eu}) set_flag(f, false);
    }
}

// Each routine has to pass its model on with a fixed type and first state, return what the service
// returned and leave memory unchanged. The actor service is a fake, so no task is created.
TEST_F(Scene32EventStatesDiff, TheSpawnRoutinesOnlyAskForTheirActor) {
    struct Spawn {
        uint32_t routine, type, first_state;
    };
    // In all nine pairs the first state begins 0x38 bytes after its routine: 0x802426F8 + 0x38 =
    // 0x80242730. The first states of 48a, 87b, 48c, 87d and 48f are the ones that the "place"
    // rows above run.
    for (const Spawn& s : {Spawn{0x802426F8, 48, 0x80242730}, Spawn{0x80243258, 87, 0x80243290},
                           Spawn{0x80243F70, 48, 0x80243FA8}, Spawn{0x8024461C, 87, 0x80244654},
                           Spawn{0x8024A990, 48, 0x8024A9C8}, Spawn{0x8024EF34, 48, 0x8024EF6C},
                           Spawn{0x8024666C, 48, 0x802466A4}, Spawn{0x8024714C, 45, 0x80247184},
                           Spawn{0x8024981C, 48, 0x80249854}}) {
        SCOPED_TRACE(testing::Message() << std::hex << s.routine);
        services->actor.clear_calls();
        services->actor.script_returns({0x7E0});
        const uint32_t model = 0x80561000;
        // Taken after the service has been scripted and just before the call, so the comparison
        // covers the routine alone. The empty list below allows no change at all.
        testbench::MemorySnapshot before(rdram());
        const auto r = call(s.routine, {model, 0u});
        EXPECT_EQ(unexpected_changes(before, {}), "");
        EXPECT_EQ(r.v0_u32(), 0x7E0u);
        ASSERT_EQ(services->actor.calls().size(), 1u);
        const auto& c = services->actor.calls()[0];
        // The third and fourth arguments are compared by their low byte only. The first state is
        // the fifth argument, so it is read from the stack and not from a register.
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2 & 0xFF, c.a3 & 0xFF, c.stack[0]}),
                  (std::vector<uint32_t>{model, s.type, 0, 4, s.first_state}));
    }
}

}  // namespace
