// Every hand-written function of the module once through the function table
// with its step or end action due: only the fields it writes change, and
// a state leaves the handler that follows it in the module. (The family members have
// their memory-diff checks in the family harness.)
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "scene50_fixture.h"

namespace {

using namespace scene50_test;
using testbench::GuestRange;

// Calls each state function once on a task arranged so that its step or transition is due, and
// compares memory before and after. A Row pairs a maker for that task with the byte ranges the
// call may change and the handler it should leave behind. The loop resets flags and actions, runs
// the maker, works out the ranges, takes a snapshot and only then calls the state, so the
// arrangement is never counted as a change. A range is a permission, not a demand: a listed field
// that stays the same still passes.
class Scene50MemoryDiff : public Scene50Test {
protected:
    void SetUp() override {
        Scene50Test::SetUp();
        player_ready();
        actions_ready();
        // An empty script with default 1 makes each call answer 1 at once. The approach and move
        // doubles below are set the same way, so states that wait for them can finish within their
        // single call.
        scripts->run.script_returns({}, 1);
        // A parked task stands in for the partner. The side-task row later stores the same address
        // at 0x1100 and expects the write to land in this task.
        partner = parked();
        mem.write_u32(game_state + 0x40, partner);
        mem.write_u32(game_state + 0x44, parked());
        data.task_descriptor(0x8024F258, 0xC3, 5, s50::scene50_director_idle_address);
        data.f32(0x80256F7C, 400.0f);
        // A squared radius again: 1.0e6 means 1000 units, against 100 in the lift tests, which
        // gives the sound rows a wide hearing range.
        data.f32(0x80257064, 1.0e6f);
        data.f32(0x80257090, -480.0f);
        // The rising mover's row starts its object at this very height, and the falling mover's
        // rebound row does the same with the -30.5 below, so one call is enough to end the move.
        data.f64(0x802570C0, -378.0);
        data.f64(0x80257128, -30.5);
        data.f64(0x80257100, 0.5);
        more->approach.script_returns({}, 1);
        more->move.script_returns({}, 1);
    }
    // A placed task whose set-up has run (its objects built), now in `state`.
    uint32_t built(uint32_t setup, uint8_t variant = 0) {
        // Positions are in tenths, so the height is -430.0. Rows that need an object near a limit
        // overwrite its height after the set-up.
        const uint32_t t = placed(setup, 10, -4300, 20);
        // This byte must be written between placing the task and running the set-up, which builds
        // the objects from it.
        mem.write_u8(mem.u32(t + 0x38) + 0x10, variant);
        call_state(setup, t);
        return t;
    }
    // The objects of a task: visible byte, sort key and kind record.
    std::vector<GuestRange> objects(uint32_t t) const {
        // Reads the object list of the task as it stands, so it must be called after the maker has
        // built the objects. The whole 0x50-byte kind record is allowed, which makes rows that use
        // it coarser than those naming a single field.
        std::vector<GuestRange> r;
        for (uint32_t i = 0; i < object_count(t); ++i)
            r.insert(r.end(), {{object_of(t, i) + 0x22, 1}, {object_of(t, i) + 0x24, 4}, {scenery(t, i), 0x50}});
        return r;
    }
    uint32_t partner = 0;
};

// One check, kept as data. The maker and the range function are stored as callables because
// neither can run while the table is being built: flags are reset for each row, and object
// addresses exist only once the task has been made.
struct Row {
    const char* name;
    uint32_t state;
    std::function<uint32_t()> make;  // the task, arranged so the step or end action is due
    // Receives the task that make returned, so the ranges can follow its pointers to the objects.
    std::function<std::vector<GuestRange>(uint32_t)> writes;
    // 0xFFFFFFFF is a second special value: the loop then checks no handler and doesn't retire the
    // task.
    uint32_t successor;  // 0: the state itself
};

// The helpers below build makers and range functions, the two tables use them, and the loop at the
// end does all the checking. A new state needs a row here and a higher count in the assertion
// before the loop.
TEST_F(Scene50MemoryDiff, EveryStateWritesOnlyItsFields) {
    const GuestRange heap = pool_heap;
    const auto gs = [](uint32_t offset, uint32_t size) { return GuestRange{game_state + offset, size}; };
    // Returns a maker, not a task. The state is captured by value because the inner lambda
    // outlives this call.
    const auto task_at = [this](uint32_t state) { return [this, state] { return placed(state, 10, -4300, 20); }; };
    // No field of its own may change; the two task words that the loop adds for each row are still
    // allowed.
    const auto none = [](uint32_t) { return std::vector<GuestRange>{}; };
    const auto field = [](uint32_t offset, uint32_t size) {
        return [=](uint32_t t) { return std::vector<GuestRange>{{t + offset, size}}; };
    };
    // For states that create objects: the new memory comes out of the pool and the kernel's lists
    // are relinked. Fields written in the task itself are not part of this, so rows add them one
    // by one.
    const auto creating = [&](uint32_t) { return std::vector<GuestRange>{heap, kernel_lists}; };
    // The extra ranges are copied into the returned lambda, since the parameter is gone by the
    // time the loop calls it. The objects are looked up at that later moment too.
    const auto with_objects = [this](std::vector<GuestRange> extra = {}) {
        return [this, extra](uint32_t t) {
            auto r = objects(t);
            r.insert(r.end(), extra.begin(), extra.end());
            return r;
        };
    };
    // Three fields of the task, shared by the load rows of the proximity trigger and of both
    // departure events.
    const auto actor_words = [](uint32_t t) { return std::vector<GuestRange>{{t + 0x18, 4}, {t + 0x20, 4}, {t + 0x28, 2}}; };
    // The ranges an arrival state may touch when it starts a player action. Rows copy the list
    // before adding to it, so the shared one stays unchanged.
    const auto action = std::vector<GuestRange>{gs(0x1B2, 2), gs(0x1B8, 32)};
    // The first two ranges touch: 0x18E plus 10 bytes ends at 0x198, where the next 12 begin.
    // Together they cover 22 bytes without a gap, including the half-word at 0x196 that some
    // makers set to 1.
    const auto request = std::vector<GuestRange>{gs(0x18E, 10), gs(0x198, 12), gs(0xF00, 0x1C)};
    const auto mode_request = std::vector<GuestRange>{gs(0x04, 4), gs(0x165, 2), gs(0x17C, 5)};
    // Flags are packed eight to a byte, so flag 416 of the entry row lies in byte 416 / 8 = 52,
    // the one byte that row allows.
    const uint32_t flags = testbench::scene_modules::game_flags;
    // Allowed at both ends of the arrival, in the entry row and in the finish row.
    const uint32_t overlay17_flag = 0x801E4AA0 + 0x36644;
    // Building the table runs no maker; the lambdas hold references to the locals above and are
    // called in the loop while those are still alive.
    std::vector<Row> rows{
        // The director and the callbacks.
        {"entry", s50::scene50_entry_address, [&] { set_flag(416); return spawn(0x80000000); },
         [&](uint32_t t) { return std::vector<GuestRange>{{flags + 52, 1}, {overlay17_flag, 1}, {t + 0x3C, 2}}; },
         s50::scene50_arrival_setup_address},
        {"arrival shot", s50::scene50_arrival_setup_address, [&] {
             const uint32_t t = spawn(0x80000000);
             // The arrival set-up branches on this counter and therefore has two rows. At 1 it
             // does the shot and stays in the same state.
             mem.write_u16(t + 0x3C, 1);
             return t;
         },
         [&](uint32_t t) {
             return std::vector<GuestRange>{{t + 0x3C, 2}, gs(0x434, 1), {player_record + 0x04, 12},
                                            {player_record + 0x12, 2}, gs(0x18E, 4)};
         },
         0},
        {"arrival action 2", s50::scene50_arrival_setup_address, [&] {
             const uint32_t t = spawn(0x80000000);
             // At 30 the same state starts the action and hands over to the wait for the walk.
             mem.write_u16(t + 0x3C, 30);
             return t;
         },
         [&](uint32_t t) {
             auto r = action;
             r.push_back({t + 0x3C, 2});
             return r;
         },
         s50::scene50_arrival_wait_walk_address},
        {"arrival action 5", s50::scene50_arrival_wait_walk_address, [&] { return spawn(0x80000000); },
         [&](uint32_t t) {
             // The ranges of the action, plus the counter and the byte at 0x434 that the shot row
             // also allows.
             auto r = action;
             r.insert(r.end(), {{t + 0x3C, 2}, gs(0x434, 1)});
             return r;
         },
         s50::scene50_arrival_finish_address},
        {"arrival finish", s50::scene50_arrival_finish_address, [&] { return spawn(0x80000000); },
         [&](uint32_t) {
             auto r = action;
             r.push_back({overlay17_flag, 1});
             return r;
         },
         s50::scene50_director_idle_address},
        {"black fade", s50::scene50_start_black_fade_address, [&] { return spawn(0x80000000); }, none, 0},
        {"signal side task", s50::scene50_signal_side_task_address, [&] {
             // The state finds its target through this slot, so the expected change is at 0x92 of
             // the partner and not in the task being run.
             mem.write_u32(game_state + 0x1100, partner);
             return spawn(0x80000000);
         },
         [&](uint32_t) { return std::vector<GuestRange>{{partner + 0x92, 2}}; }, 0},
        // The zone triggers.
        {"proximity load", s50::scene50_proximity_trigger_load_address, task_at(s50::scene50_proximity_trigger_load_address),
         actor_words, 0},
        {"proximity watch", s50::scene50_proximity_trigger_watch_address, [&] {
             // Puts the player where the trigger fires; the expected successor fails if the watch
             // merely goes on waiting.
             place_player(430.0f, -500.0f, 128.0f);
             return spawn(0x80000000);
         },
         [&](uint32_t) { return request; }, s50::scene50_proximity_trigger_start_script_address},
        {"proximity start script", s50::scene50_proximity_trigger_start_script_address, [&] {
             // Stands for the answer to the request made by the watch state. Without a value here
             // the row would depend on what an earlier row left behind.
             mem.write_u16(game_state + 0x196, 1);
             return spawn(0x80000000);
         },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x1088, 48)}; }, s50::scene50_proximity_trigger_wait_slots_address},
        {"proximity wait slots", s50::scene50_proximity_trigger_wait_slots_address, [&] { return spawn(0x80000000); }, none,
         s50::scene50_proximity_trigger_run_script_address},
        {"proximity run script", s50::scene50_proximity_trigger_run_script_address, [&] { return spawn(0x80000000); }, none,
         s50::scene50_proximity_trigger_done_address},
        {"doorway watch", s50::scene50_doorway_trigger_watch_address, [&] {
             // Cleared by the row itself, because the proximity watch may write this half-word and
             // rows should not depend on their order.
             mem.write_u16(game_state + 0x18E, 0);
             return spawn(0x80000000);
         },
         [&](uint32_t) { return request; }, s50::scene50_doorway_trigger_wait_ack_address},
        {"doorway wait ack", s50::scene50_doorway_trigger_wait_ack_address, [&] {
             // The same answer as in the proximity row, but this state may also write its own
             // flags word and the half-word at 0x192.
             mem.write_u16(game_state + 0x196, 1);
             return spawn(0x80000000);
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x28, 2}, gs(0x192, 2)}; },
         s50::scene50_doorway_trigger_start_script_address},
        {"doorway start script", s50::scene50_doorway_trigger_start_script_address, [&] { return spawn(0x80000000); },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x10A0, 4)}; }, s50::scene50_doorway_trigger_run_script_address},
        {"doorway run script", s50::scene50_doorway_trigger_run_script_address, [&] { return spawn(0x80000000); }, none,
         s50::scene50_doorway_trigger_done_address},
        // The departure events.
        {"scene 84 load", s50::scene50_scene84_event_load_address, task_at(s50::scene50_scene84_event_load_address),
         [&](uint32_t t) {
             auto r = actor_words(t);
             return r;
         },
         0},
        {"scene 84 start", s50::scene50_scene84_event_start_address, [&] { return spawn(0x80000000); },
         [&](uint32_t t) {
             // Allows 96 bytes at 0x1088, twice the 48 of the scene 90 start, and also the pool
             // and the lists, since this state may create something.
             return std::vector<GuestRange>{{t + 0x28, 2}, gs(0x1088, 96), gs(0x1100, 4), gs(0x104, 2), heap, kernel_lists};
         },
         s50::scene50_scene84_event_wait_slots_address},
        {"scene 84 wait slots", s50::scene50_scene84_event_wait_slots_address, [&] { return spawn(0x80000000); }, none,
         s50::scene50_scene84_event_run_script_address},
        {"scene 84 run script", s50::scene50_scene84_event_run_script_address, [&] { return spawn(0x80000000); }, none,
         s50::scene50_scene84_event_depart_address},
        {"scene 84 depart", s50::scene50_scene84_event_depart_address, [&] { return spawn(0x80000000); },
         [&](uint32_t) {
             auto r = mode_request;
             r.push_back(gs(0x06, 2));
             return r;
         },
         0},
        {"type-50 actor idle", s50::scene50_type50_actor_idle_address, [&] { return spawn(0x80000000); }, none, 0},
        {"scene 90 load", s50::scene50_scene90_event_load_address, task_at(s50::scene50_scene90_event_load_address),
         actor_words, 0},
        {"scene 90 start", s50::scene50_scene90_event_start_address, [&] { return spawn(0x80000000); },
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x28, 2}, gs(0x1088, 48)}; },
         s50::scene50_scene90_event_next_address},
        {"scene 90 next", s50::scene50_scene90_event_next_address, [&] { return spawn(0x80000000); }, none,
         s50::scene50_scene90_event_run_script_address},
        {"scene 90 run script", s50::scene50_scene90_event_run_script_address, [&] {
             // The flag and the half-word are both arranged so that the write to the 24 bytes at
             // 0x104C is due in this call.
             set_flag(678);
             mem.write_u16(game_state + 0x30, 40);
             return spawn(0x80000000);
         },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x104C, 24)}; }, s50::scene50_scene90_event_depart_address},
        {"scene 90 depart", s50::scene50_scene90_event_depart_address, [&] { return spawn(0x80000000); },
         [&](uint32_t) { return mode_request; }, 0},
        // The ambient fixtures.
        {"ambient source setup", s50::scene50_ambient_source_setup_address, task_at(s50::scene50_ambient_source_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             r.push_back({t + 0x28, 2});
             return r;
         },
         s50::scene50_ambient_source_update_address},
        {"ambient source update", s50::scene50_ambient_source_update_address,
         [&] {
             // The flag is raised before the set-up runs, so the object is built and updated under
             // the same flag state. One byte of its kind record may change.
             set_flag(417);
             return built(s50::scene50_ambient_source_setup_address, 1);
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x4D, 1}}; }, 0},
        {"tinted glow setup", s50::scene50_tinted_glow_setup_address, [&] { return spawn(0x80000000); },
         [&](uint32_t t) {
             auto r = creating(t);
             r.push_back({t + 0x28, 2});
             return r;
         },
         s50::scene50_tinted_glow_update_address},
        {"tinted glow update", s50::scene50_tinted_glow_update_address,
         [&] {
             // Here three neighbouring bytes may change, 0x4C to 0x4E, where the ambient source is
             // held to the middle one.
             set_flag(417);
             return built(s50::scene50_tinted_glow_setup_address);
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x4C, 3}}; }, 0},
        // The lifts.
        {"lift load", s50::scene50_lift_load_address, task_at(s50::scene50_lift_load_address), field(0x28, 2),
         s50::scene50_lift_setup_address},
        {"lift setup", s50::scene50_lift_setup_address, task_at(s50::scene50_lift_setup_address),
         [&](uint32_t t) {
             // The set-up writes both the task's counter and the shared sound index. The
             // start-delay row and both rest rows rely on the counter it leaves: they expect to
             // move on in their single call.
             auto r = creating(t);
             r.insert(r.end(), {{t + 0x90, 2}, {lift_sound_step, 4}});
             return r;
         },
         s50::scene50_lift_start_delay_address},
        {"lift start delay", s50::scene50_lift_start_delay_address, [&] { return built(s50::scene50_lift_setup_address); },
         [&](uint32_t) { return std::vector<GuestRange>{{lift_sound_step, 4}}; }, s50::scene50_lift_descend_address},
        {"lift descend", s50::scene50_lift_descend_address,
         [&] {
             const uint32_t t = built(s50::scene50_lift_setup_address);
             // Half a step above the floor: 1.0 further down would be -480.5, so the state snaps
             // to -480.0, loads the rest counter and changes handler, all in one call.
             mem.write_f32(scenery(t, 0) + 0x08, -479.5f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {t + 0x90, 2}}; },
         s50::scene50_lift_wait_low_address},
        {"lift wait low", s50::scene50_lift_wait_low_address, [&] { return built(s50::scene50_lift_setup_address); },
         [&](uint32_t) { return std::vector<GuestRange>{{lift_sound_step, 4}}; }, s50::scene50_lift_ascend_address},
        {"lift ascend", s50::scene50_lift_ascend_address,
         [&] {
             const uint32_t t = built(s50::scene50_lift_setup_address);
             // The mirror case at the top: a full step would reach -469.5, so the lift stops at
             // -470.0 and the rest counter is written.
             mem.write_f32(scenery(t, 0) + 0x08, -470.5f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {t + 0x90, 2}}; },
         s50::scene50_lift_wait_high_address},
        {"lift wait high", s50::scene50_lift_wait_high_address, [&] { return built(s50::scene50_lift_setup_address); },
         [&](uint32_t) { return std::vector<GuestRange>{{lift_sound_step, 4}}; }, s50::scene50_lift_descend_address},
        {"lift fixed", s50::scene50_lift_fixed_address, [&] { return built(s50::scene50_lift_setup_address, 1); }, none, 0},
        {"lift sound", s50::scene50_play_lift_sound_address, [&] { return built(s50::scene50_lift_setup_address, 1); },
         [&](uint32_t) { return std::vector<GuestRange>{{lift_sound_step, 4}}; }, 0},
        {"model switch", s50::scene50_sync_model_with_flag_417_address, [&] { return spawn(0x80000000); }, none, 0},
        {"red tint load", s50::scene50_red_tint_load_address, task_at(s50::scene50_red_tint_load_address), field(0x28, 2),
         s50::scene50_red_tint_setup_address},
        // The red tint.
        {"red tint setup", s50::scene50_red_tint_setup_address, task_at(s50::scene50_red_tint_setup_address), creating,
         s50::scene50_red_tint_wait_first_address},
        {"red tint wait first", s50::scene50_red_tint_wait_first_address,
         [&] {
             const uint32_t t = built(s50::scene50_red_tint_setup_address);
             // The task's own address goes into this slot before the flag is raised. The row for
             // the second wait does the same with flag 418.
             mem.write_u32(game_state + 0x1044, t);
             set_flag(417);
             return t;
         },
         with_objects(), s50::scene50_red_tint_fade_in_address},
        {"red tint fade in", s50::scene50_red_tint_fade_in_address,
         [&] {
             const uint32_t t = built(s50::scene50_red_tint_setup_address);
             // The tint task has at least two objects, and this is the kind record of the second.
             // Its three bytes have counterparts in the game state at 0xF23.
             const uint32_t c2 = scenery(t, 1) + 0x4C;
             for (uint32_t i = 0; i < 3; ++i) {
                 // The first byte starts at 129 here and at 149 in the game state, the others at 3
                 // and 4. From these values one call completes the fade, as the change to the
                 // second wait shows.
                 mem.write_u8(c2 + i, i == 0 ? 129 : 3);
                 mem.write_u8(game_state + 0xF23 + i, i == 0 ? 149 : 4);
             }
             return t;
         },
         with_objects({gs(0xF23, 3)}), s50::scene50_red_tint_wait_second_address},
        {"red tint wait second", s50::scene50_red_tint_wait_second_address,
         [&] {
             const uint32_t t = built(s50::scene50_red_tint_setup_address);
             mem.write_u32(game_state + 0x1044, t);
             set_flag(418);
             return t;
         },
         with_objects({gs(0xF23, 3)}), s50::scene50_red_tint_fade_again_address},
        {"red tint fade again", s50::scene50_red_tint_fade_again_address,
         [&] {
             // This state is held to the three shared bytes and the counter, with no object range,
             // so a bare task without a set-up is enough.
             mem.write_u8(game_state + 0xF23, 149);
             mem.write_u8(game_state + 0xF24, 3);
             mem.write_u8(game_state + 0xF25, 4);
             return spawn(0x80000000);
         },
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0xF23, 3), {t + 0x90, 2}}; },
         s50::scene50_red_tint_hold_address},
        {"red tint hold", s50::scene50_red_tint_hold_address, [&] { return built(s50::scene50_red_tint_setup_address); },
         [&](uint32_t t) {
             // The hold may change the objects again as well as the counter, so its task has to
             // come from the real set-up.
             auto r = objects(t);
             r.push_back({t + 0x90, 2});
             return r;
         },
         s50::scene50_red_tint_idle_address},
        {"red tint idle", s50::scene50_red_tint_idle_address, [&] { return spawn(0x80000000); }, none, 0},
    };
    // A second list joined to the first before the loop; the split makes no difference to the
    // checks.
    std::vector<Row> more_rows{
        // The settling movers.
        {"rising setup", s50::scene50_rising_settler_setup_address, task_at(s50::scene50_rising_settler_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             r.push_back({t + 0x28, 2});
             return r;
         },
         s50::scene50_rising_settler_wait_address},
        {"rising wait", s50::scene50_rising_settler_wait_address, [&] { set_flag(421); return spawn(0x80000000); }, none,
         s50::scene50_rising_settler_rise_address},
        {"rising rise", s50::scene50_rising_settler_rise_address,
         [&] {
             const uint32_t t = built(s50::scene50_rising_settler_setup_address);
             // Starts the object on the limit that SetUp plants, so the rise ends in this call and
             // the dip follows. The height is the one field it may write.
             mem.write_f32(scenery(t, 0) + 0x08, -378.0f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}}; }, s50::scene50_rising_settler_dip_address},
        {"rising dip", s50::scene50_rising_settler_dip_address,
         [&] {
             const uint32_t t = built(s50::scene50_rising_settler_setup_address);
             // At -426.0 the dip ends within one call. The counter is allowed as well, since the
             // pause that follows runs on it.
             mem.write_f32(scenery(t, 0) + 0x08, -426.0f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {t + 0x90, 2}}; },
         s50::scene50_rising_settler_pause_address},
        {"rising pause", s50::scene50_rising_settler_pause_address, [&] { return spawn(0x80000000); }, field(0x90, 2),
         s50::scene50_rising_settler_settle_address},
        {"rising settle", s50::scene50_rising_settler_settle_address,
         [&] {
             const uint32_t t = built(s50::scene50_rising_settler_setup_address);
             // The last move ends from -382.0, with no counter involved: the rest state comes
             // next.
             mem.write_f32(scenery(t, 0) + 0x08, -382.0f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}}; }, s50::scene50_rising_settler_rest_address},
        {"rising rest", s50::scene50_rising_settler_rest_address, [&] { return built(s50::scene50_rising_settler_setup_address); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {t + 0x7C, 4}}; }, 0},
        {"falling setup", s50::scene50_falling_settler_setup_address, task_at(s50::scene50_falling_settler_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             // Beyond the usual flags word, this set-up may write the word at 0x2C and 22 bytes
             // from 0x74 up to 0x89.
             r.insert(r.end(), {{t + 0x28, 2}, {t + 0x2C, 4}, {t + 0x74, 0x16}});
             return r;
         },
         s50::scene50_falling_settler_wait_address},
        {"falling wait", s50::scene50_falling_settler_wait_address, [&] { set_flag(423); return spawn(0x80000000); },
         field(0x9C, 4), s50::scene50_falling_settler_fall_address},
        {"falling fall", s50::scene50_falling_settler_fall_address,
         [&] {
             const uint32_t t = built(s50::scene50_falling_settler_setup_address);
             // Both values are seeded because the fall may change both: the height in the kind
             // record and the float at 0x9C in the task. With -34.5 and 1.0 a single call
             // completes the fall.
             mem.write_f32(scenery(t, 0) + 0x08, -34.5f);
             mem.write_f32(t + 0x9C, 1.0f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {t + 0x9C, 4}}; },
         s50::scene50_falling_settler_rebound_address},
        {"falling rebound", s50::scene50_falling_settler_rebound_address,
         [&] {
             const uint32_t t = built(s50::scene50_falling_settler_setup_address);
             // The same height as the planted limit. The float at 0x9C is not allowed here, so a
             // rebound that touched it would fail the row.
             mem.write_f32(scenery(t, 0) + 0x08, -30.5f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}}; },
         s50::scene50_falling_settler_settle_address},
        {"falling settle", s50::scene50_falling_settler_settle_address,
         [&] {
             const uint32_t t = built(s50::scene50_falling_settler_setup_address);
             // Settling is again limited to the height; from -34.0 one call leads to the rest
             // state.
             mem.write_f32(scenery(t, 0) + 0x08, -34.0f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}}; },
         s50::scene50_falling_settler_rest_address},
        {"falling rest", s50::scene50_falling_settler_rest_address,
         [&] { return built(s50::scene50_falling_settler_setup_address); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {t + 0x7C, 4}}; }, 0},
        // The riser trio and the sinking surface.
        {"riser setup", s50::scene50_riser_trio_setup_address, task_at(s50::scene50_riser_trio_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             r.push_back({t + 0x28, 2});
             return r;
         },
         s50::scene50_riser_trio_wait_address},
        {"riser wait", s50::scene50_riser_trio_wait_address,
         [&] {
             // The task is built before its flag goes up, so the set-up runs with the flag clear,
             // as it would before the event.
             const uint32_t t = built(s50::scene50_riser_trio_setup_address);
             set_flag(421);
             return t;
         },
         with_objects(), s50::scene50_riser_trio_rise_address},
        {"riser rise", s50::scene50_riser_trio_rise_address,
         [&] {
             // The spawn byte is 200 here, far above the values other rows use. With it and the
             // first object at -420.0 the rise ends in this call.
             const uint32_t t = built(s50::scene50_riser_trio_setup_address, 200);
             mem.write_f32(scenery(t, 0) + 0x08, -420.0f);
             return t;
         },
         with_objects(), s50::scene50_riser_trio_end_address},
        {"riser end", s50::scene50_riser_trio_end_address, [&] { return built(s50::scene50_riser_trio_setup_address); },
         creating, 0xFFFFFFFF},
        {"surface setup", s50::scene50_sinking_surface_setup_address, task_at(s50::scene50_sinking_surface_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             // The float at 0x9C belongs to this set-up too; the sink row below overwrites it with
             // its own value.
             r.insert(r.end(), {{t + 0x28, 2}, {t + 0x9C, 4}});
             return r;
         },
         s50::scene50_sinking_surface_wait_address},
        {"surface wait", s50::scene50_sinking_surface_wait_address,
         [&] {
             const uint32_t t = built(s50::scene50_sinking_surface_setup_address);
             // Raising flag 422 ends the wait. In that call the state may change one byte of the
             // kind record but not the height, which is left to the sink state.
             set_flag(422);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x4D, 1}}; },
         s50::scene50_sinking_surface_sink_address},
        {"surface sink", s50::scene50_sinking_surface_sink_address,
         [&] {
             const uint32_t t = built(s50::scene50_sinking_surface_setup_address);
             // Height and float are chosen together, -31.0 and 1.5, so that the sinking is
             // finished in one call and the rest state follows.
             mem.write_f32(scenery(t, 0) + 0x08, -31.0f);
             mem.write_f32(t + 0x9C, 1.5f);
             return t;
         },
         [&](uint32_t t) {
             return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {scenery(t, 0) + 0x4D, 1}, {t + 0x9C, 4}};
         },
         s50::scene50_sinking_surface_rest_address},
        {"surface rest", s50::scene50_sinking_surface_rest_address,
         [&] { return built(s50::scene50_sinking_surface_setup_address); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {scenery(t, 0) + 0x4D, 1}}; }, 0},
        // The flag-driven props.
        {"drifting setup", s50::scene50_drifting_prop_setup_address, task_at(s50::scene50_drifting_prop_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             r.push_back({t + 0x28, 2});
             return r;
         },
         s50::scene50_drifting_prop_update_address},
        {"drifting update", s50::scene50_drifting_prop_update_address,
         [&] {
             // Set before building and still set for the update, which may then change the
             // half-word at 0x10 of the kind record and keeps its handler.
             set_flag(429);
             return built(s50::scene50_drifting_prop_setup_address);
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x10, 2}}; }, 0},
        {"launched setup", s50::scene50_launched_prop_setup_address, task_at(s50::scene50_launched_prop_setup_address),
         creating, s50::scene50_launched_prop_wait_address},
        {"launched wait", s50::scene50_launched_prop_wait_address,
         [&] {
             const uint32_t t = built(s50::scene50_launched_prop_setup_address);
             // The number of the awaited flag comes from the spawn record, so the 640 written here
             // and the flag raised on the next line must match. It is written after the set-up but
             // before the state that reads it.
             mem.write_u16(mem.u32(t + 0x38) + 0x14, 640);
             set_flag(640);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x2C, 4}, {t + 0x44, 4}, {t + 0x90, 2}}; },
         s50::scene50_launched_prop_spin_address},
        {"launched spin", s50::scene50_launched_prop_spin_address,
         [&] {
             const uint32_t t = built(s50::scene50_launched_prop_setup_address);
             // A counter that has not run out keeps the spin in its own state, so the row checks
             // an ordinary step and not an ending.
             mem.write_u16(t + 0x90, 3);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x10, 2}, {t + 0x90, 2}}; }, 0},
        {"red marker setup", s50::scene50_red_marker_setup_address, [&] { return spawn(0x80000000); },
         [&](uint32_t t) {
             auto r = creating(t);
             r.push_back({t + 0x28, 2});
             return r;
         },
         s50::scene50_red_marker_idle_address},
        {"sliding setup", s50::scene50_sliding_prop_setup_address, task_at(s50::scene50_sliding_prop_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             r.push_back({t + 0x28, 2});
             return r;
         },
         s50::scene50_sliding_prop_update_address},
        {"sliding update", s50::scene50_sliding_prop_update_address,
         [&] { return built(s50::scene50_sliding_prop_setup_address); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x0C, 4}}; }, 0},
        {"turning setup", s50::scene50_turning_prop_setup_address, task_at(s50::scene50_turning_prop_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             r.insert(r.end(), {{t + 0x28, 2}, {t + 0x90, 2}});
             return r;
         },
         s50::scene50_turning_prop_update_address},
        {"turning update", s50::scene50_turning_prop_update_address,
         [&] {
             set_flag(428);
             const uint32_t t = built(s50::scene50_turning_prop_setup_address);
             // The set-up writes this counter itself, so the 0 has to come after it. A zero count
             // makes the update hand over to the idle state in this call.
             mem.write_u16(t + 0x90, 0);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x10, 2}, {t + 0x90, 2}}; },
         s50::scene50_turning_prop_idle_address},
        // The lamps and the tint switch.
        {"lamp setup", s50::scene50_pulse_lamp_setup_address, task_at(s50::scene50_pulse_lamp_setup_address),
         [&](uint32_t t) {
             auto r = creating(t);
             r.insert(r.end(), {{t + 0x28, 2}, {t + 0x90, 2}});
             return r;
         },
         s50::scene50_pulse_lamp_brighten_address},
        {"lamp brighten end", s50::scene50_pulse_lamp_brighten_address,
         [&] {
             set_flag(429);
             const uint32_t t = built(s50::scene50_pulse_lamp_setup_address, 3);
             // Overrides the count left by the set-up, so the brightening ends and the dimming
             // state is next.
             mem.write_u16(t + 0x90, 0);
             return t;
         },
         [&](uint32_t t) {
             // The shared bytes 0xF20 to 0xF22 end just before the three the red tint uses from
             // 0xF23, so a write one byte too far is caught. The dim row allows the same ranges
             // except the half-word at 0x10.
             return std::vector<GuestRange>{{scenery(t, 0) + 0x10, 2}, {scenery(t, 0) + 0x4B, 1}, {t + 0x90, 2},
                                            gs(0xF20, 3)};
         },
         s50::scene50_pulse_lamp_dim_address},
        {"lamp dim step", s50::scene50_pulse_lamp_dim_address,
         [&] { return built(s50::scene50_pulse_lamp_setup_address, 1); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x4B, 1}, {t + 0x90, 2}, gs(0xF20, 3)}; }, 0},
        {"tint switch wait", s50::scene50_tint_switch_wait_address, [&] { set_flag(425); return spawn(0x80000000); },
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x28, 2}, gs(0xF29, 6)}; },
         s50::scene50_tint_switch_update_address},
        {"tint switch update", s50::scene50_tint_switch_update_address, [&] { return spawn(0x80000000); },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0xF29, 3)}; }, s50::scene50_tint_switch_idle_address},
    };
    rows.insert(rows.end(), more_rows.begin(), more_rows.end());
    std::set<uint32_t> states;
    // Counts distinct states, not rows, because the arrival set-up appears twice. A state dropped
    // from the table stops the test here, before any row runs.
    for (const Row& r : rows) states.insert(r.state);
    // The 90 hand-written functions but the six empty handlers (their own test checks they change nothing).
    ASSERT_EQ(states.size(), 84u);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Makers raise flags and nothing else lowers them between rows. Any new flag a maker sets
        // must join this list, or it stays up for the rows that follow.
        for (uint32_t f : {416u, 417u, 418u, 421u, 422u, 423u, 425u, 428u, 429u, 640u, 678u}) set_flag(f, false);
        // An earlier row may have started an action, so the action state is put back before each
        // maker runs.
        actions_ready();
        action_running(0);
        const uint32_t t = r.make();
        // Worked out before the call, while the task and its objects are sure to exist; a state
        // that ends its task would leave nothing to look them up in.
        std::vector<GuestRange> allowed = r.writes(t);
        // These two words are allowed for all rows: the handler at 0x1C, which a transition
        // replaces, and the word at 0x24.
        allowed.insert(allowed.end(), {{t + 0x1C, 4}, {t + 0x24, 4}});
        // A built task may already have moved on to the handler its set-up chose. Writing the
        // state here makes a successor of 0 mean that the call left the handler alone.
        mem.write_u32(t + 0x1C, r.state);
        // Fills the object array that the state receives as its second argument. It runs before
        // the snapshot, so its own writes are not charged to the state.
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        // Calls the function directly instead of running a frame, so no other task gets a turn and
        // any difference comes from this call.
        call(r.state, {t, object_array});
        // The result is a text listing of changes outside the allowed ranges; an empty text means
        // there were none.
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        // Skipped for the riser's end state, whose task is not expected to survive the call, so
        // there is no handler to read and nothing to retire.
        if (r.successor != 0xFFFFFFFF) {
            EXPECT_EQ(handler(t), r.successor == 0 ? r.state : r.successor);
            // Removes the task so that tasks do not pile up in the kernel's lists from row to row.
            retire(t);
        }
    }
}

}  // namespace
