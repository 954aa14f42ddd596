// Every function of the module once through the function table with its end
// action due: only the fields it writes change, and a state leaves the
// handler that follows it in the module.
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "scene147_fixture.h"

namespace {

using namespace scene147_test;
using testbench::GuestRange;

// Checks the module as a table: a row names a function, the frame counter it is given, the guest
// memory it may change and the handler it must leave behind. One loop gives every row a fresh
// scene task, prepares its fields, snapshots memory, calls the function a single time and
// compares. The ranges are functions of the task address because no task exists yet while the
// table is built. Standing actors, the START press and the input fake are set up once before the
// loop, while the message word is cleared again for every row.
struct Row {
    // Shown in the failure trace, where the state address alone would not tell apart two rows of
    // the same function.
    const char* name;
    uint32_t state;
    uint16_t counter;  // the frame counter the state finds
    std::function<std::vector<GuestRange>(uint32_t)> writes;
    uint32_t successor;  // 0: the state itself
};

// Adds nothing to the fixture; TEST_F takes the suite name from the class, so this gives the test
// a suite of its own.
class Scene147MemoryDiff : public Scene147Test {};

// A row can fail in two ways: a change outside its ranges, or the wrong handler afterwards. Both
// are EXPECT checks, so one bad row does not keep the later ones from running.
TEST_F(Scene147MemoryDiff, EveryFunctionWritesOnlyItsFields) {
    const uint32_t message_word = testbench::scene_modules::current_message;
    // Turns an offset into a guest address: gs(0x1E8, 24) spans 0x1E8 to 0x1FF, the six floats
    // that the fixture's block() reads.
    const auto gs = [](uint32_t offset, uint32_t size) { return GuestRange{game_state + offset, size}; };
    // Two bytes, the width of Row::counter. Rows store this lambda itself, uncalled, as their
    // writes function.
    const auto counter = [](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}}; };
    const auto dialogue = [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x90, 1}, {message_word, 4}}; };
    // The loop still adds two task words to this empty list, but a state listed with it fails as
    // soon as it changes its counter.
    const auto none = [](uint32_t) { return std::vector<GuestRange>{}; };
    // A shot-block state's own fields: the counter, the flag, the task floats, the block, the message.
    const auto shot = [&](std::vector<uint32_t> objects_touched = {}, uint32_t object_field = 0, uint32_t size = 0) {
        // The three parameters are captured by value because they are gone once shot() returns,
        // while the closure runs later from the loop. The rest is captured by reference, which
        // holds as long as the table stays inside this test body.
        return [&, objects_touched, object_field, size](uint32_t t) {
            // The 16 bytes from +0x94 are four floats, +0x94 to +0xA3, so they take in the one at
            // +0xA0 that the drop state sets.
            std::vector<GuestRange> r{{t + 0x3C, 2}, {t + 0x90, 1}, {t + 0x94, 16}, gs(0x1E8, 24), {message_word, 4}};
            // Offset 0x22 selects the object itself and one byte, whatever size says; other
            // offsets are taken from the object's scenery record. So shot({5}, 0x22) allows a byte
            // of object 5, and shot({5}, 0x08, 4) allows bytes 0x08 to 0x0B of its scenery.
            for (uint32_t i : objects_touched)
                r.push_back(object_field == 0x22 ? GuestRange{object_of(t, i) + 0x22, 1}
                                                 : GuestRange{scenery(t, i) + object_field, size});
            return r;
        };
    };
    // A function whose result depends on the counter has two rows: the fade stays at 30 and hands
    // over at 60. Successors written as bare addresses, such as 0x80241638, are states that the
    // chain scenario test also lists. When adding a row for a new function, raise the count
    // checked below the table.
    const std::vector<Row> rows{
        {"start scene", s147::scene147_start_scene_address, 0,
         [&](uint32_t) { return std::vector<GuestRange>{pool_heap, kernel_lists, {actor_a_word, 12}}; },
         s147::scene147_place_actors_state_address},
        {"next scene", s147::scene147_request_next_scene_address, 0,
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x04, 2), gs(0x3A6, 2)}; }, 0},
        {"fade in at 30", s147::scene147_fade_in_address, 30,
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}, gs(0x15D, 1), gs(0x164, 1)}; }, 0},
        {"fade in at 60", s147::scene147_fade_in_address, 60,
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}, {message_word, 4}}; },
         s147::scene147_second_message_state_address},
        {"place actors", s147::scene147_place_actors_state_address, 7, counter, s147::scene147_fade_in_address},
        {"second message", s147::scene147_second_message_state_address, 0, dialogue,
         s147::scene147_talk_with_pan_a_address},
        {"dialogue glide cut", s147::scene147_dialogue_glide_cut_state_address, 0, dialogue,
         s147::scene147_talk_cut_b_address},
        {"dialogue cut 1", s147::scene147_dialogue_cut_state_1_address, 0, dialogue,
         s147::scene147_talk_cut_place_b_address},
        {"dialogue cut 2", s147::scene147_dialogue_cut_state_2_address, 0, dialogue,
         s147::scene147_talk_cut_walk_b_address},
        {"glide cut 1", s147::scene147_glide_cut_state_1_address, 0, none, s147::scene147_sweep_and_send_b_address},
        {"talk with pan a", s147::scene147_talk_with_pan_a_address, 0, dialogue, s147::scene147_talk_with_pan_b_address},
        {"talk with pan b", s147::scene147_talk_with_pan_b_address, 0, dialogue, s147::scene147_talk_cut_a_address},
        {"talk cut a", s147::scene147_talk_cut_a_address, 0, dialogue, 0x80241638},
        {"talk cut b", s147::scene147_talk_cut_b_address, 0, dialogue, 0x80241974},
        {"talk cut place b", s147::scene147_talk_cut_place_b_address, 0, dialogue, s147::scene147_talk_with_gesture_address},
        {"talk with gesture", s147::scene147_talk_with_gesture_address, 0,
         [&](uint32_t t) {
             // The dialogue ranges plus 400 bytes of the object array, the same array the loop
             // passes as the second argument.
             auto r = dialogue(t);
             r.push_back({object_array, 4 * 100});
             return r;
         },
         0x80241D14},
        {"talk cut walk b", s147::scene147_talk_cut_walk_b_address, 0, dialogue, s147::scene147_place_a_turn_b_address},
        {"place a turn b", s147::scene147_place_a_turn_b_address, 0, dialogue, 0x80241FD8},
        {"sweep and send b", s147::scene147_sweep_and_send_b_address, 0, none, s147::scene147_sweep_1_address},
        {"sweep 1", s147::scene147_sweep_1_address, 0, none, s147::scene147_sweep_2_address},
        {"sweep 2", s147::scene147_sweep_2_address, 0, none, s147::scene147_sweep_3_address},
        {"sweep 3", s147::scene147_sweep_3_address, 0, none, s147::scene147_sweep_4_address},
        {"sweep 4", s147::scene147_sweep_4_address, 0, none, s147::scene147_sweep_5_address},
        {"sweep 5", s147::scene147_sweep_5_address, 0, none, s147::scene147_sweep_6_address},
        {"sweep 6", s147::scene147_sweep_6_address, 0, none, s147::scene147_sweep_7_address},
        {"sweep 7", s147::scene147_sweep_7_address, 5,
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}, gs(0x1E8, 24)}; },
         s147::scene147_shake_start_address},
        {"shake drift", s147::scene147_shake_drift_address, 45, shot(), s147::scene147_shake_drift_state_2_address},
        {"move 5 and spawn", s147::scene147_move5_and_spawn_address, 3, shot({5}, 0x08, 4), 0},
        {"move 5 and spawn exit", s147::scene147_move5_and_spawn_address, 24, shot(),
         s147::scene147_move_a_and_hide_address},
        {"move a and hide", s147::scene147_move_a_and_hide_address, 40, shot({5}, 0x22), s147::scene147_spawn_cycle_address},
        {"spawn cycle", s147::scene147_spawn_cycle_address, 45, shot(), s147::scene147_shake_drift_state_3_address},
        {"pan and spawn b", s147::scene147_pan_and_spawn_b_address, 65, shot(), s147::scene147_reveal_burst_state_address},
        {"shake talk a", s147::scene147_shake_talk_a_address, 45, shot(), s147::scene147_shake_talk_b_address},
        {"shake talk b", s147::scene147_shake_talk_b_address, 0, shot(), s147::scene147_shake_message_state_1_address},
        {"talk send b", s147::scene147_talk_send_b_address, 0, shot(), s147::scene147_shake_message_state_2_address},
        {"drift start spin", s147::scene147_drift_start_spin_address, 15, shot(), s147::scene147_spin_and_spawn_address},
        {"spin", s147::scene147_spin_and_spawn_address, 3, shot({3}, 0x14, 2), 0},
        {"spin and spawn exit", s147::scene147_spin_and_spawn_address, 60, shot(), s147::scene147_closing_state_address},
        {"effect once", s147::scene147_setup_effect_once_address, 0,
         [&](uint32_t) { return std::vector<GuestRange>{pool_heap, kernel_lists}; }, s147::scene147_effect_frame_step_address},
        {"effect loop", s147::scene147_setup_effect_loop_address, 0,
         [&](uint32_t) { return std::vector<GuestRange>{pool_heap, kernel_lists}; }, s147::scene147_effect_loop_frames_address},
        {"shake start", s147::scene147_shake_start_address, 36, shot(), s147::scene147_shake_drift_address},
        {"shake sway", s147::scene147_shake_drift_state_2_address, 60, shot(), s147::scene147_drop_object5_state_address},
        {"drop object 5", s147::scene147_drop_object5_state_address, 45,
         [&](uint32_t t) {
             // Calls the closure at once to get its list, then extends it: 0x16 bytes from 0xF20
             // reach up to 0xF35, and the 8 bytes at 0x29C are two floats. Byte 0xF2F lies inside
             // the first range, though the drop test expects it to keep its value.
             auto r = shot({5}, 0x08, 4)(t);
             r.insert(r.end(), {gs(0xF20, 0x16), gs(0x29C, 8)});
             return r;
         },
         s147::scene147_move5_and_spawn_address},
        {"shake pan", s147::scene147_shake_drift_state_3_address, 30, shot(), s147::scene147_effect_burst_state_address},
        {"effect burst", s147::scene147_effect_burst_state_address, 45, shot({6}, 0x08, 4),
         s147::scene147_pan_and_spawn_b_address},
        {"reveal", s147::scene147_reveal_burst_state_address, 0,
         [&](uint32_t t) {
             // The 0x14 bytes from +0x04 reach +0x17, which covers the position floats and the
             // halfword at +0x14. One shot() call takes a single field offset, so the byte at
             // +0x22 of both objects is added by hand.
             auto r = shot({3, 4}, 0x04, 0x14)(t);
             r.insert(r.end(), {{object_of(t, 3) + 0x22, 1}, {object_of(t, 4) + 0x22, 1}, {object_array, 4 * 100}});
             return r;
         },
         s147::scene147_shake_talk_a_address},
        {"shake message 1", s147::scene147_shake_message_state_1_address, 0, shot(), s147::scene147_talk_send_b_address},
        {"shake message 2", s147::scene147_shake_message_state_2_address, 0, shot(),
         s147::scene147_shake_drift_state_4_address},
        {"shake drift 4", s147::scene147_shake_drift_state_4_address, 0, shot(), s147::scene147_drift_start_spin_address},
        {"closing", s147::scene147_closing_state_address, 90,
         [&](uint32_t t) {
             // Objects 1 and 2 may each change one float at +0x04. The two game-state halfwords
             // are the same pair that the next scene and skip exit rows list.
             auto r = shot()(t);
             r.insert(r.end(), {{scenery(t, 1) + 0x04, 4}, {scenery(t, 2) + 0x04, 4}, gs(0x04, 2), gs(0x3A6, 2)});
             return r;
         },
         s147::scene147_idle_state_address},
        {"skip watch", s147::scene147_skip_watch_state_address, 3, counter, s147::scene147_skip_exit_state_address},
        {"skip exit", s147::scene147_skip_exit_state_address, 45,
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}, gs(0x04, 2), gs(0x3A6, 2)}; },
         s147::scene147_skip_idle_state_address},
        {"effect frame step", s147::scene147_effect_frame_step_address, 2, counter, 0},
        {"effect loop frames", s147::scene147_effect_loop_frames_address, 9, counter, 0},
    };
    // Counts distinct addresses, not rows: 54 rows less the second ones of the fade, move 5 and
    // spin functions make 51. A row lost or pasted with the wrong address therefore stops the test
    // here.
    std::set<uint32_t> states;
    for (const Row& r : rows) states.insert(r.state);
    ASSERT_EQ(states.size(), 51u);
    // Replaces the fixture's answer of 1; with actors still moving, states that wait for them
    // would stay and miss their successor.
    more->moving.script_returns({}, 0);  // the actors stand
    mem.write_u16(0x80089478, 0x1000);   // START newly pressed
    // Lives to the end of the test, so it covers every row and not just the skip watch.
    testbench::PatchedEntryFake unblocked{s11::is_input_blocked_address, s11::is_input_blocked};
    mem.write_u32(message_word, 0);      // and the message is idle
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // A new task for each row, so no counter, flag or float carries over from the row before.
        const uint32_t t = scene_task(r.state);
        // Set beforehand because a state that waits for this flag gets only one call in which to
        // leave.
        mem.write_u8(t + 0x90, 1);
        mem.write_u16(t + 0x3C, r.counter);
        // Has to follow scene_task(), since the ranges are worked out from the task and the
        // objects it already owns.
        std::vector<GuestRange> allowed = r.writes(t);
        // Allowed for every row: +0x1C is the handler word. A wrong handler is therefore caught by
        // the successor check and not by the memory comparison.
        allowed.insert(allowed.end(), {{t + 0x1C, 4}, {t + 0x24, 4}});
        // Runs before the snapshot, so that whatever it writes is not counted against the state.
        call(s6::collect_task_objects_address, {t});
        // An earlier row may have left a message here, as the dialogue and shot ranges allow, and
        // a state waiting for an idle message would then stay.
        mem.write_u32(message_word, 0);
        // Must remain the last step before the call, because any setup write after it would be
        // reported as a change by the state.
        testbench::MemorySnapshot before(rdram());
        // Called directly instead of through a frame, so the state sees exactly the counter its
        // row gives.
        call(r.state, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        // A successor of 0 stands for the row's own state, so a state that should stay is checked
        // as strictly as one that leaves.
        EXPECT_EQ(handler(t), r.successor == 0 ? r.state : r.successor);
        // Ends the task before the next row spawns its own, so tasks do not pile up over the 54
        // rows.
        retire(t);
    }
}

}  // namespace
