// Every state of the module's own (not family) functions once through the
// function table with its step or end action due: only the fields it names
// change, and it leaves the handler that follows it in the module. The event-script
// interpreter's three entries stand in here (their own tests are section 17's).
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
namespace cr = scene41_test::creature;
using testbench::GuestRange;
using testbench::SceneActor;

// The fixture arranges answers that let a waiting state finish in a single call: the script
// reports that it is done, the slots that they are ready, and the creature already faces the
// player.
class Scene41MemoryDiff : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // Each fake takes the place of one section 17 entry in the function table, so calls from
        // this module reach it and do not run the real interpreter.
        init = std::make_unique<PatchedEntryFake>(s17::init_event_script_address, s17::init_event_script);
        run = std::make_unique<PatchedEntryFake>(s17::run_event_script_address, s17::run_event_script);
        ready = std::make_unique<PatchedEntryFake>(s17::event_slots_ready_address, s17::event_slots_ready);
        flag17 = std::make_unique<PatchedEntryFake>(s17::set_overlay17_flag_36644_address, s17::set_overlay17_flag_36644);
        // A constant 1 from here and from the two lines below lets the states that wait on these
        // calls go on to their successor at once. With 0 they would stay where they are.
        run->script_returns({}, 1);
        ready->script_returns({}, 1);
        more->flicker.script_returns({}, 1);
        // Eleven descriptors, 20 bytes apart, all start a task in the resting handler 0x80241F3C.
        // What a director spawns therefore adds no writes of its own.
        for (uint32_t k = 0; k < 11; ++k) data.task_descriptor(0x8024F6A0 + 20 * k, 0x4100 + k, 5, 0x80241F3C);
        mem.write_u32(game_state + 0x44, spawn(0x80241F3C, 50));
        place_player(0.0f, 0.0f, 100.0f);
        // The angle from the origin to the player on +z. Creatures are placed at the origin with
        // this yaw, so a state that turns toward the player has nothing left to turn and moves on.
        ahead = static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{0.0f}, testbench::F32{100.0f}}).v0_s32());
    }
    void TearDown() override {
        // The fakes are released before the base fixture is taken down, since they were installed
        // after its set-up.
        init.reset();
        run.reset();
        ready.reset();
        flag17.reset();
        Scene41Test::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> init, run, ready, flag17;
    int16_t ahead = 0;
};

// One state with its preparation, the memory it may change and the handler it must leave. `writes`
// is a function because the addresses depend on the actor made for that row.
struct Row {
    const char* name;
    uint32_t state;
    std::function<void(const SceneActor&)> arrange;
    std::function<std::vector<GuestRange>(const SceneActor&)> writes;
    uint32_t successor;  // 0: the state itself
};

TEST_F(Scene41MemoryDiff, EveryStateWritesOnlyItsFields) {
    const uint32_t heap = testbench::scene_modules::heap_start;
    const uint32_t heap_size = testbench::scene_modules::heap_size;
    const GuestRange kernel_lists{0x80089000, 0x1000};  // the task and object roots and free lists
    const auto none = [](const SceneActor&) {};
    const auto nothing = [](const SceneActor&) { return std::vector<GuestRange>{}; };
    // A slot is 24 bytes and the array starts at game_state + 0x1088, so slots(0, 2) covers 48
    // bytes from there.
    const auto slots = [](uint32_t first, uint32_t count) { return GuestRange{game_state + 0x1088 + 24 * first, 24 * count}; };
    // Three fields of the task, at +0x18, +0x20 and +0x28, that several director set-ups and start
    // states change together. It returns a vector so that a row can add its own ranges.
    const auto actor_words = [](const SceneActor& a) {
        return std::vector<GuestRange>{{a.task + 0x18, 4}, {a.task + 0x20, 4}, {a.task + 0x28, 2}};
    };
    const auto armed = [](const SceneActor& a) { return GuestRange{a.model + 0x78, 2}; };
    const auto timer = [](const SceneActor& a) { return GuestRange{a.task + 0x94, 2}; };
    const auto yaw = [](const SceneActor& a) { return GuestRange{a.records[0] + 0x12, 2}; };
    const auto work = [](const SceneActor& a) { return GuestRange{a.task + 0x2C, 4}; };
    // The call that reports an ended animation gives 1 once and 0 after that, so a waiting state
    // sees its event in the one call made for the row.
    const auto collide = [this](const SceneActor&) { services->animate_model_ended.script_returns({1}, 0); };
    // Brings a strike to its last frame: the flag on part 6 is set, the timer has 1 left, and the
    // part's point lies at (0, 0, 100), where the player stands.
    const auto end_of_strike = [this](const SceneActor& a) {
        mem.write_u8(a.records[6] + 0x6A, 1);
        mem.write_u16(a.task + 0x94, 1);
        part_point[0] = 0.0f;
        part_point[1] = 0.0f;
        part_point[2] = 100.0f;
    };
    // Starts at record 1 because the root record is not tinted. Only the two bytes at +0x49 are
    // allowed, so a write to the opacity at +0x4B would be reported.
    const auto tint = [](const SceneActor& a) {
        std::vector<GuestRange> r;
        for (size_t i = 1; i < a.records.size(); ++i) r.push_back({a.records[i] + 0x49, 2});
        return r;
    };
    const auto registry = GuestRange{0x801BEB50, 48};
    const auto var_range = [](uint32_t a, uint32_t n) { return GuestRange{a, n}; };
    // The rows follow the module's chains of states, so a successor is often the state of the next
    // row. Each row still gets a fresh actor and does not depend on the one before it.
    const std::vector<Row> rows{
        {"director 1 start", 0x80240964, none, nothing, 0x802409B4},
        {"director 1 setup", 0x802409B4, [this](const SceneActor& a) {
             spawn_record(a.task, 0x77);
             // Answers the two spawns of this state with real resting tasks. The eight bytes
             // allowed at +0x1100 below have room for these two task words.
             more->from_descriptor.script_returns({static_cast<int32_t>(spawn(0x80241F3C)),
                                                   static_cast<int32_t>(spawn(0x80241F3C))}, 0);
         },
         [&](const SceneActor& a) {
             auto r = actor_words(a);
             // This set-up creates things, so besides the slots and the counter at +0x104 it may
             // also change the heap and the kernel lists.
             r.insert(r.end(), {slots(0, 4), {game_state + 0x1100, 8}, {game_state + 0x104, 2}, {heap, heap_size},
                                kernel_lists});
             return r;
         },
         0},
        {"director 1 wait slots", 0x80240B80, none, nothing, 0x80240C04},
        {"director 1 run script", 0x80240C04, none, nothing, 0x80240C38},
        {"director 2 start", 0x80241BB8, [this](const SceneActor&) { player_ready(); }, nothing, 0x80241C18},
        {"director 2 setup", 0x80241C18, none, [&](const SceneActor& a) {
             auto r = actor_words(a);
             r.push_back(slots(0, 2));
             return r;
         }, 0},
        {"director 2 refresh slots", 0x80241CA0, none, nothing, 0x80241CD4},
        {"director 2 run script", 0x80241CD4, [this](const SceneActor&) { main_actor(500.0f, 500.0f); },
         [](const SceneActor&) { return std::vector<GuestRange>{{game_state + 0x1064, 12}}; }, retire_actor},
        {"director 3 start", 0x80241DE0, none, [&](const SceneActor& a) {
             // Only four bytes are allowed at +0x1100 here, half of what director 1's set-up may
             // write at the same place.
             auto r = actor_words(a);
             r.push_back({game_state + 0x1100, 4});
             return r;
         }, 0},
        {"director 3 setup", 0x80241EB0, none, [&](const SceneActor&) { return std::vector<GuestRange>{slots(0, 2)}; },
         0x80241F08},
        {"director 3 run script", 0x80241F08, none, nothing, 0x80241F3C},
        {"director 4 start", 0x802420FC, [this](const SceneActor&) { mem.write_u8(var::pillar_stage, 100); },
         [&](const SceneActor& a) { return actor_words(a); }, 0},
        {"director 4 setup", 0x80242178, none, [&](const SceneActor& a) {
             return std::vector<GuestRange>{{a.task + 0x28, 2}, slots(0, 2)};
         }, 0x802421D8},
        {"director 4 run script", 0x802421D8, none, nothing, 0x80242218},
        {"director 4 end", 0x80242218, none, nothing, retire_actor},
        {"director 5 start", 0x80242240, [this](const SceneActor&) { player_ready(); }, [&](const SceneActor& a) {
             auto r = actor_words(a);
             // The list adds eight bytes at +0x0E of the game state, which no other director row
             // is allowed to change.
             r.insert(r.end(), {slots(0, 2), {game_state + 0x0E, 8}});
             return r;
         }, 0},
        {"director 5 refresh slots", 0x80242310, none, nothing, 0x80242344},
        {"director 5 run script", 0x80242344, none, nothing, 0},
        {"trigger wait enter", 0x80242364, [this](const SceneActor&) {
             player_ready();
             // Replaces one of the module's constants with 0.0 for this row. The player's position
             // on the next line is chosen together with it, so that the wait ends in this call.
             mem.write_f32(0x8025BE68, 0.0f);
             place_player(0.0f, 300.0f, 276.0f);
         },
         [](const SceneActor&) { return std::vector<GuestRange>{{game_state + 0x18E, 10}}; }, 0x80242428},
        {"trigger wait slots", 0x80242428, none, nothing, 0x80242460},
        {"trigger run script", 0x80242460, none, nothing, 0x80242494},
        {"trigger wait leave", 0x80242494, [this](const SceneActor&) { place_player(0.0f, 300.0f, 400.0f); }, nothing,
         0x80242364},
        {"cue wait start", 0x80242524, [this](const SceneActor&) { mem.write_u8(game_state + 0x3A0, 1); }, nothing,
         0x80242560},
        {"cue wait end", 0x80242560, [this](const SceneActor&) { mem.write_u8(game_state + 0x3A0, 0); },
         [](const SceneActor& a) { return std::vector<GuestRange>{{a.task + 0x90, 2}}; }, 0x802425AC},
        {"cue countdown", 0x802425AC, none, [](const SceneActor& a) { return std::vector<GuestRange>{{a.task + 0x90, 2}}; },
         0x8024260C},
        {"slot-0 actor wait flag", 0x80240CE8, [this](const SceneActor&) { set_flag(327); },
         [&](const SceneActor& a) { return std::vector<GuestRange>{{a.task + 0x92, 2}, slots(0, 1)}; }, 0x80240D34},
        {"slot-0 actor leave", 0x80240D34, none, [](const SceneActor& a) { return std::vector<GuestRange>{{a.task + 0x92, 2}}; },
         retire_actor},
        {"flare setup", 0x802418C4, [this](const SceneActor& a) { mem.write_u16(a.task + 0x92, 1); },
         [&](const SceneActor& a) {
             // The setup row begins with 1 at +0x92, so the object creation falls due now. That is
             // why the heap and the kernel lists are allowed here but not in the brighten and
             // flicker rows.
             return std::vector<GuestRange>{{a.task + 0x28, 2}, {a.task + 0x94, 1}, {heap, heap_size}, kernel_lists};
         },
         0x80241A54},
        {"flare brighten", 0x80241A54, [this](const SceneActor& a) { mem.write_u8(a.task + 0x94, 3); },
         [](const SceneActor& a) {
             return std::vector<GuestRange>{{a.task + 0x94, 1}, {game_state + 0xF20, 2}};
         },
         0},
        {"flare flicker", 0x80241AD4, [this](const SceneActor& a) { mem.write_u16(a.task + 0x92, 1); },
         [](const SceneActor& a) { return std::vector<GuestRange>{{a.task + 0x94, 1}}; }, 0},
        {"gate setup", 0x80241F48, none, [&](const SceneActor&) { return std::vector<GuestRange>{{heap, heap_size}, kernel_lists}; },
         0x80242048},
        {"gate wait", 0x80242048, [this](const SceneActor& a) { mem.write_u16(a.task + 0x90, 1); },
         [](const SceneActor& a) { return std::vector<GuestRange>{{a.task + 0x92, 2}}; }, 0x80242080},
        {"gate open, the exit request", 0x80242080, none,
         [](const SceneActor&) {
             // +0x06 = 1024, then the request: the scene, the two bytes, the mode, pending, the class, the fifth byte.
             return std::vector<GuestRange>{{game_state + 0x04, 4}, {game_state + 0x165, 2}, {game_state + 0x17C, 2},
                                            {game_state + 0x17F, 2}};
         },
         0},
        {"creature start", cr::start, none,
         [&](const SceneActor& a) {
             // The two module ranges lie end to end: 0x8025C6E0 + 0x48 = 0x8025C728, followed by
             // eight entries of 20 bytes, the projectile slots.
             return std::vector<GuestRange>{{a.task + 0x28, 2}, work(a), armed(a), var_range(0x8025C6E0, 0x48),
                                            var_range(0x8025C728, 20 * 8)};
         },
         0},
        {"creature push player", cr::push_player, [this](const SceneActor&) { place_player(0.0f, 0.0f, 5.0f); }, nothing, 0},
        {"creature check events", cr::check_events, [this](const SceneActor&) {
             // The burst byte is what sends the creature to `stunned`. The cooldown gets a value
             // that can count down, so its change is covered too.
             mem.write_u8(var::burst, 1);
             mem.write_u32(var::cooldown, 200);
         },
         [&](const SceneActor& a) {
             return std::vector<GuestRange>{armed(a), var_range(var::hits, 2), var_range(var::cooldown, 4)};
         },
         cr::stunned},
        {"creature wait 318", cr::wait_318, [this](const SceneActor&) { set_flag(318); },
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; }, cr::wake_delay},
        {"creature wake delay", cr::wake_delay, none, [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; },
         cr::wait_touch},
        {"creature wait touch", cr::wait_touch, collide,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; }, cr::touch_delay},
        {"creature touch delay", cr::touch_delay, none,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; }, cr::wait_320},
        {"creature wait 320", cr::wait_320, [this](const SceneActor&) { set_flag(320); },
         [&](const SceneActor& a) {
             std::vector<GuestRange> r{yaw(a)};
             // The loop skips record 0, whose only allowed change in this list is the yaw. Each
             // part may change just three words: +0x24, +0x30 and +0x48.
             for (size_t i = 1; i < a.records.size(); ++i)
                 r.insert(r.end(), {{a.records[i] + 0x24, 4}, {a.records[i] + 0x30, 4}, {a.records[i] + 0x48, 4}});
             return r;
         },
         cr::activate},
        {"creature activate", cr::activate, none,
         [&](const SceneActor& a) {
             // The activation also enters the creature in the 48-byte registry, which the vanish
             // and end rows are allowed to change again.
             return std::vector<GuestRange>{{a.model + 0x1C, 12}, armed(a), work(a), {a.task + 0x4C, 5}, {a.task + 0x54, 4},
                                            registry};
         },
         cr::watch},
        {"creature watch", cr::watch, [this](const SceneActor&) { place_player(0.0f, 0.0f, 300.0f); },
         [&](const SceneActor& a) { return std::vector<GuestRange>{work(a), armed(a)}; }, cr::face_player},
        {"creature face player", cr::face_player, none,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), yaw(a)}; }, cr::await_contact},
        {"creature await contact", cr::await_contact, collide,
         [&](const SceneActor& a) { return std::vector<GuestRange>{work(a), armed(a), timer(a)}; }, cr::ready},
        {"creature ready", cr::ready, [this](const SceneActor& a) {
             // The timer is still running and the player is 50 away, well inside the usual 100 of
             // this fixture. With these values the state chooses `attack`.
             mem.write_u16(a.task + 0x94, 5);
             place_player(0.0f, 0.0f, 50.0f);
         },
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; }, cr::attack},
        {"creature attack", cr::attack, end_of_strike,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a), {a.task + 0x9C, 4}}; }, cr::cool_down},
        {"creature cool down", cr::cool_down, [this](const SceneActor& a) { mem.write_u32(a.task + 0x30, 0x08); },
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; }, cr::swing},
        {"creature close turn", cr::close_turn, none,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a), yaw(a)}; }, cr::swing},
        {"creature swing", cr::swing, end_of_strike,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; }, cr::pause_then_roam},
        {"creature pause", cr::pause_then_roam, none,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), timer(a)}; }, cr::watch},
        {"creature flee landing", cr::flee_await_landing, collide,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), work(a)}; }, cr::flee_await_contact},
        {"creature flee contact", cr::flee_await_contact, collide,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), work(a)}; }, cr::turn_from_actor},
        {"creature turn from actor", cr::turn_from_actor, [this](const SceneActor&) { main_actor(90.0f, 0.0f); },
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), work(a), timer(a)}; },
         cr::rest_then_face_player},
        {"creature rest", cr::rest_then_face_player, none,
         [&](const SceneActor& a) { return std::vector<GuestRange>{armed(a), yaw(a)}; }, cr::watch},
        {"creature stunned", cr::stunned, [&, this](const SceneActor& a) {
             collide(a);
             // Four hits against a limit of 3 put the creature over its limit, so the stun goes on
             // to `flicker`.
             mem.write_u32(var::hit_limit, 3);
             mem.write_u8(var::hits, 4);
             // Offsets of 30 and 40 put the creature exactly 50 from the origin in the ground
             // plane.
             mem.write_f32(a.records[0] + 0x04, 30.0f);
             mem.write_f32(a.records[0] + 0x0C, 40.0f);
         },
         [&](const SceneActor& a) {
             auto r = tint(a);
             r.insert(r.end(), {armed(a), work(a), {game_state + 0xB9A, 2}, var_range(var::stunned, 1),
                                var_range(var::follow_camera, 1)});
             return r;
         },
         cr::flicker},
        {"creature recover", cr::recover, none,
         [&](const SceneActor& a) {
             // Recovering may clear the stun, burst and camera bytes but not the creature's task
             // word, since the creature lives on and returns to `watch`.
             return std::vector<GuestRange>{armed(a), yaw(a), var_range(var::stunned, 1), var_range(var::burst, 1),
                                            var_range(var::follow_camera, 1)};
         },
         cr::watch},
        {"creature flicker", cr::flicker, none, nothing, cr::vanish},
        {"creature vanish", cr::vanish, none,
         [&](const SceneActor&) {
             return std::vector<GuestRange>{registry, var_range(var::gone, 1), var_range(var::stunned, 1),
                                            var_range(var::creature_task, 4), var_range(var::follow_camera, 1)};
         },
         cr::end},
        {"creature end", cr::end, none,
         [&](const SceneActor&) { return std::vector<GuestRange>{registry, var_range(var::creature_task, 4)}; }, retire_actor},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Even the director, trigger and gate rows use a creature-built actor. One shape for all
        // rows lets the checks below read its task and records without special cases.
        const SceneActor a = creature(row.state, 13, 0.0f, 0.0f, ahead);
        // Cleared before `arrange`, because some rows place a main actor there. A word left from
        // an earlier row would point to that row's actor.
        mem.write_u32(var::actor_task, 0);
        row.arrange(a);
        // Written once more after `arrange`, so the call and the check at the end both start from
        // this row's state whatever the preparation did.
        mem.write_u32(a.task + 0x1C, row.state);
        // Fills the object list for the call. Together with `arrange` it must come before the
        // snapshot, or its own writes would be blamed on the state.
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        // A direct call to one handler, not a frame, so no other task runs and every change found
        // belongs to this state.
        call(row.state, {a.task, object_array});
        std::vector<GuestRange> allowed = row.writes(a);
        allowed.push_back({a.task + 0x1C, 4});
        // Four bytes from +0x10 also take in the yaw at +0x12, so a turn of the root is accepted
        // in every row.
        allowed.push_back({a.records[0] + 0x10, 4});  // the turns toward the player
        for (uint32_t s : {cr::watch, cr::face_player, cr::await_contact, cr::ready, cr::attack, cr::cool_down,
                           cr::close_turn, cr::swing})
            if (row.state == s) allowed.push_back({var::cooldown, 4});  // the frame start's event check counts
        // Kind records of scenery a state creates, and of the actor's parts the flare and gate steps touch.
        for (uint32_t o = mem.u32(a.task + 0x24); o != 0; o = mem.u32(o + 0x10)) {
            // The list is walked after the call, so objects that the state has just created are
            // included. An object without a kind record has 0 here and is passed over.
            const uint32_t k = mem.u32(o + 0x30);
            if (k != 0) allowed.push_back({k, 0x50});
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        // A 0 in the table means that the state stays, so the expected handler is then the row's
        // own state.
        EXPECT_EQ(handler(a.task), row.successor == 0 ? row.state : row.successor);
        // Frees the actor's task and objects, so the pools do not run out over the many rows.
        retire(a.task);
        // The flags outlive the actor. Left set, they would let a later waiting state pass without
        // its own preparation.
        set_flag(318, false);
        set_flag(320, false);
        set_flag(327, false);
        // Takes away a scripted 1 that the row did not use, which the next row would otherwise
        // receive.
        services->animate_model_ended.script_returns({}, 0);
    }
    // Checked after all rows, so it proves two things: the activation makes the call, and no other
    // state in the table does.
    EXPECT_EQ(flag17->calls().size(), 1u) << "the activation sets section 17's flag";
    // These three handlers are where chains above come to rest. They have no row of their own and
    // are checked here for doing nothing.
    for (uint32_t idle : {0x80240C38u, 0x80241F3Cu, 0x8024260Cu}) expect_rests(idle);
}

}  // namespace
