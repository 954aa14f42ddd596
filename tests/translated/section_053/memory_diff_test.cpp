// Every hand-written function of the module once through the function table
// with its step or end action due: only the fields it writes change, and
// a state leaves the handler that follows it in the module. (The family members have their
// memory-diff checks in the family harness; the empty handlers their own test.)
#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "scene53_fixture.h"

namespace {

using namespace scene53_test;
using testbench::GuestRange;

constexpr uint32_t task_flags = velquora::kernel::game_task::flags;

class Scene53MemoryDiff : public Scene53Test {
protected:
    // The common set-up makes waits pass at once: the player and actions are ready and scripts
    // report their end on their first run. A row therefore needs to arrange just what is special
    // to its own state.
    void SetUp() override {
        Scene53Test::SetUp();
        player_ready();
        actions_ready();
        scripts->run.script_returns({}, 1);
        mem.write_u32(game_state + 0x40, parked());
        mem.write_u32(game_state + 0x44, parked());
        data.task_descriptor(0x80248AF0, 0x32, 7, s53::scene53_light_column_load_address);
        glow = parked();
        more->from_descriptor.script_returns({}, static_cast<int32_t>(glow));
        // The quake run states hold while this byte is 0, so it must be set for their rows to
        // reach any of the writes being checked.
        mem.write_u8(game_state + 0xF5, 1);
        // Quake A's table: a tinted sprite and a model; quake B's: two models.
        mem.write_words(0x80250428, {0x03028010, 0x20300701, 0x00000000});
        // Entries are six bytes long, so they straddle the words: the bytes 07 01 00 00 00 00 form
        // the first entry and 00 07 02 00 00 00 would not start one; read the words as a byte
        // stream and split it every six bytes.
        mem.write_words(0x80250454, {0x07010000, 0x00000007, 0x02000000});
    }
    // A task whose set-up has run (its objects built), now in `state`.
    uint32_t built(uint32_t setup, uint32_t state) {
        // The set-up runs once directly, then the handler at +0x1C is overwritten, so a later
        // state can be tested with real objects but without passing through the states between.
        // Whatever the row needs from flags or counters must be in place before or after this
        // call, depending on which of the two reads it.
        const uint32_t t = spawn(setup);
        spawn_record(t);
        call_state(setup, t);
        mem.write_u32(t + 0x1C, state);
        return t;
    }
    // Each object contributes one byte at +0x22, the word at +0x24 and 0x50 bytes of its scenery
    // record. The list is taken from the task's current object count, so it must be asked for
    // after the objects are built.
    std::vector<GuestRange> objects(uint32_t t) const {
        std::vector<GuestRange> r;
        for (uint32_t i = 0; i < object_count(t); ++i)
            r.insert(r.end(), {{object_of(t, i) + 0x22, 1}, {object_of(t, i) + 0x24, 4}, {scenery(t, i), 0x50}});
        return r;
    }
    uint32_t glow = 0;
};

// One row describes a single call: how to arrange the task, which memory may change and which
// handler must be left behind. The ranges come from a function because many of them depend on the
// address of the task that make returns.
struct Row {
    const char* name;
    uint32_t state;
    std::function<uint32_t()> make;  // the task, arranged so the step or end action is due
    std::function<std::vector<GuestRange>(uint32_t)> writes;
    uint32_t successor;  // 0: the state itself
};

TEST_F(Scene53MemoryDiff, EveryFunctionWritesOnlyItsFields) {
    // Both fakes stay in force for the whole test, so the animation and bank-entry routines record
    // their calls instead of running, and the rows need no ranges for their writes.
    PatchedEntryFake type_entry{s11::set_indexed_object_bank_entry_by_type_address,
                                s11::set_indexed_object_bank_entry_by_type};
    PatchedEntryFake animation{s11::start_task_animation_address, s11::start_task_animation};
    const auto gs = [](uint32_t offset, uint32_t size) { return GuestRange{game_state + offset, size}; };
    // The handler given here is a placeholder; the loop writes the row's state over it before the
    // call.
    const auto plain = [this] { return spawn(0x80000000); };
    const auto none = [](uint32_t) { return std::vector<GuestRange>{}; };
    // The extra ranges are captured by value because the returned function outlives the argument.
    // Creating tasks or objects also changes the pool heap and the kernel lists, so those are
    // added to each row that creates something.
    const auto creating = [](std::vector<GuestRange> extra) {
        return [extra](uint32_t) {
            auto r = extra;
            r.insert(r.end(), {pool_heap, kernel_lists});
            return r;
        };
    };
    // Flags are packed eight to a byte, so a row that sets flag n allows the byte at n / 8: flag
    // 494 falls in byte 61 and flag 578 in byte 72. The other flags in that byte are not told
    // apart by this check.
    const uint32_t flags = testbench::scene_modules::game_flags;
    const uint32_t overlay17_flag = 0x801E4AA0 + 0x36644;
    const std::vector<Row> rows{
        // The main event actor.
        {"main setup", s53::scene53_main_actor_setup_address, plain,
         creating({gs(0x1088, 4), gs(0x10A0, 4), gs(0x10B8, 4), gs(0x1100, 8), gs(0x104, 2)}), 0},
        {"main run script", s53::scene53_main_actor_run_script_address,
         [&] { return actor(s53::scene53_main_actor_run_script_address, 1).task; },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x1058, 12)}; }, s53::scene53_main_actor_idle_address},
        {"exit fade", s53::scene53_exit_fade_address, plain, [&](uint32_t) { return std::vector<GuestRange>{gs(0x02, 2)}; },
         0},
        // The scripted events.
        {"duel setup", s53::scene53_duel_actor_setup_address, [&] {
             const uint32_t t = plain();
             // The returned address is not needed here; the call is made so that the task has a
             // spawn record when the set-up reads it.
             spawn_record(t);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0xBA2, 1), {t + 0x18, 4}, {t + 0x20, 4}}; }, 0},
        {"duel run script", s53::scene53_duel_actor_run_script_address, plain, none,
         s53::scene53_combat_event_start_combat_address},
        {"flag 499 run script", s53::scene53_flag499_event_run_script_address, plain,
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x104C, 24)}; }, s53::scene53_flag499_event_leave_address},
        {"flag 499 leave", s53::scene53_flag499_event_leave_address, plain, none, 0},
        {"flag 578 setup", s53::scene53_flag578_event_setup_address, plain,
         [&](uint32_t t) { return std::vector<GuestRange>{{flags + 578 / 8, 1}, gs(0x10A0, 4), {t + task_flags, 2}}; },
         s53::scene53_flag578_event_wait_slots_address},
        {"flag 578 wait slots", s53::scene53_flag578_event_wait_slots_address, plain, none,
         s53::scene53_flag578_event_run_address},
        {"trigger A wait slots", s53::scene53_trigger_a_wait_slots_address, plain, none,
         s53::scene53_proximity_event_a_run_address},
        {"trigger B run script", s53::scene53_trigger_b_run_script_address, plain,
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x104C, 24)}; }, 0},
        {"main wait slots", s53::scene53_main_actor_wait_slots_address, plain, none,
         s53::scene53_main_actor_run_script_address},
        {"combat init", s53::scene53_combat_event_init_address, plain,
         [&](uint32_t t) {
             return std::vector<GuestRange>{gs(0x1088, 4), gs(0x10A0, 4), gs(0x1104, 4), {t + task_flags, 2}};
         },
         s53::scene53_combat_event_wait_slots_address},
        {"combat wait slots", s53::scene53_combat_event_wait_slots_address, plain, none,
         s53::scene53_duel_actor_run_script_address},
        {"combat start", s53::scene53_combat_event_start_combat_address, [&] {
             // A result of 1 from the battle call makes the start action due, which is why the row
             // allows the halfword at +0x3A4.
             more->battle.script_returns({}, 1);
             return plain();
         },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x3A4, 2)}; }, 0},
        {"flag 499 init", s53::scene53_flag499_event_init_address, [&] {
             // The loop does not clear flag 499 between rows, so rows placed after this one begin
             // with whatever value this row leaves.
             set_flag(499);
             return plain();
         },
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0x10A0, 4), {t + task_flags, 2}}; },
         s53::scene53_flag499_event_wait_slots_address},
        {"flag 499 wait slots", s53::scene53_flag499_event_wait_slots_address, plain, none,
         s53::scene53_flag499_event_run_script_address},
        {"flag 578 run", s53::scene53_flag578_event_run_address, plain, none, s53::scene53_flag578_event_idle_address},
        {"trigger A", s53::scene53_proximity_event_a_init_address, [&] {
             // The module float and the player's position are fixed together so that the trigger
             // fires on this single call; the expected move to the wait state confirms that it
             // did.
             data.f32(0x80252568, 0.0f);
             place_player(193.0f, 0.0f, -25.0f);
             return plain();
         },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x1100, 4), gs(0x10A0, 4), gs(0x18E, 2)}; },
         s53::scene53_trigger_a_wait_slots_address},
        {"trigger A run", s53::scene53_proximity_event_a_run_address, plain,
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x104C, 24), gs(0x02, 2)}; }, 0},
        {"trigger B", s53::scene53_proximity_event_b_init_address, [&] {
             data.f32(0x8025256C, 0.0f);
             data.f32(0x80252570, 0.0f);
             place_player(-52.0f, 0.0f, 0.0f);
             return plain();
         },
         [&](uint32_t) { return std::vector<GuestRange>{gs(0x1100, 4), gs(0x10A0, 4), gs(0x18E, 2)}; },
         s53::scene53_proximity_event_b_wait_slots_address},
        {"trigger B wait slots", s53::scene53_proximity_event_b_wait_slots_address, plain, none,
         s53::scene53_trigger_b_run_script_address},
        {"fade block input", s53::scene53_screen_fade_block_input_address, plain,
         [&](uint32_t) { return std::vector<GuestRange>{{0x80089354, 2}, gs(0x15D, 1), gs(0x164, 1)}; }, 0},
        {"fade slot 1", s53::scene53_screen_fade_slot1_task_address, plain, none, 0},
        {"fade with sound", s53::scene53_screen_fade_with_sound_address, plain, none, 0},
        {"entry signal", s53::scene53_entry_signal_panel_address, [&] {
             // The signal goes to the task stored at +0x1100, so the glow task is put there and
             // its halfword at +0x92 is the one range the row adds.
             mem.write_u32(game_state + 0x1100, glow);
             return plain();
         },
         [&](uint32_t) { return std::vector<GuestRange>{{glow + 0x92, 2}}; }, 0},
        // The blocks.
        {"rising setup", s53::scene53_rising_block_setup_address, [&] {
             const uint32_t t = plain();
             spawn_record(t);
             return t;
         },
         creating({}), s53::scene53_rising_block_wait_flag_address},
        {"rising wait flag", s53::scene53_rising_block_wait_flag_address, [&] {
             // The loop clears this flag before make runs, so it has to be set here for the wait
             // to end on the tested call.
             set_flag(493);
             return built(s53::scene53_rising_block_setup_address, s53::scene53_rising_block_wait_flag_address);
         },
         none, s53::scene53_rising_block_rise_address},
        {"rising lower end", s53::scene53_rising_block_lower_address, [&] {
             const uint32_t t = built(s53::scene53_rising_block_setup_address, s53::scene53_rising_block_lower_address);
             // This height is written after the set-up, which would otherwise leave its own, and
             // is close enough to the lower end for one step to finish the descent and reach the
             // idle state.
             mem.write_f32(scenery(t, 0) + 0x08, 210.5f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}}; },
         s53::scene53_rising_block_idle_address},
        {"sinking setup", s53::scene53_sinking_block_setup_address, [&] {
             const uint32_t t = plain();
             spawn_record(t);
             return t;
         },
         creating({}), s53::scene53_sinking_block_wait_flag_address},
        {"sinking wait flag", s53::scene53_sinking_block_wait_flag_address, [&] {
             set_flag(496);
             return built(s53::scene53_sinking_block_setup_address, s53::scene53_sinking_block_wait_flag_address);
         },
         none, s53::scene53_sinking_block_sink_address},
        {"sinking sink", s53::scene53_sinking_block_sink_address,
         [&] { return built(s53::scene53_sinking_block_setup_address, s53::scene53_sinking_block_sink_address); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {t + 0x90, 4}}; }, 0},
        {"rising rise to the top", s53::scene53_rising_block_rise_address, [&] {
             // With the module float at 212 and the block at 211, one call must complete the rise.
             // Only then is the byte holding flag 494 written and the wait-clear state entered.
             data.f32(0x80252574, 212.0f);
             const uint32_t t = built(s53::scene53_rising_block_setup_address, s53::scene53_rising_block_rise_address);
             mem.write_f32(scenery(t, 0) + 0x08, 211.0f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x08, 4}, {flags + 494 / 8, 1}}; },
         s53::scene53_rising_block_wait_clear_address},
        {"rising wait clear", s53::scene53_rising_block_wait_clear_address, plain, none,
         s53::scene53_rising_block_lower_address},
        {"zoom build", s53::scene53_zoom_object_build_address, [&] {
             // Each zoom row sets flag 498 again because the loop clears it; the rows that use
             // built need it already set while the build state runs.
             set_flag(498);
             write_bank(9, 9, 0x1009, 8);
             return plain();
         },
         creating({}), s53::scene53_zoom_object_fade_in_address},
        {"zoom fade in end", s53::scene53_zoom_object_fade_in_address, [&] {
             set_flag(498);
             const uint32_t t = built(s53::scene53_zoom_object_build_address, s53::scene53_zoom_object_fade_in_address);
             // The counter is zeroed after the build, so the fade-in ends on the tested call
             // instead of taking one more step.
             mem.write_u16(t + 0x92, 0);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x4B, 1}}; },
         s53::scene53_zoom_object_c_buttons_address},
        {"zoom c buttons", s53::scene53_zoom_object_c_buttons_address, [&] {
             set_flag(498);
             // This button bit makes the state act on the object, so the three words at +0x18 may
             // change. The loop does not reset the input halfword, and later rows run with it
             // still set.
             mem.write_u16(0x80089476, 0x0002);
             return built(s53::scene53_zoom_object_build_address, s53::scene53_zoom_object_c_buttons_address);
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x18, 12}}; }, 0},
        {"storm start", s53::scene53_lightning_setup_address, [&] {
             mem.write_u16(game_state + 0x04, 90);
             return plain();
         },
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0xF20, 0x16), gs(0x2A0, 4), {t + 0x90, 2}}; },
         s53::scene53_lightning_wait_address},
        {"storm pause end", s53::scene53_lightning_wait_address, plain,
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x90, 2}}; }, s53::scene53_lightning_brighten_address},
        // The lightning.
        {"lightning brighten end", s53::scene53_lightning_brighten_address, plain,
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0xF20, 1), {t + 0x90, 2}}; },
         s53::scene53_lightning_darken_address},
        {"lightning darken end", s53::scene53_lightning_darken_address, plain,
         [&](uint32_t t) { return std::vector<GuestRange>{gs(0xF20, 1), {t + 0x90, 2}}; },
         s53::scene53_lightning_wait_address},
        // The quakes.
        {"quake A setup", s53::scene53_quake_a_setup_address, plain,
         creating({{bss_start, 0x29}}), s53::scene53_quake_a_run_address},
        {"quake A run", s53::scene53_quake_a_run_address,
         [&] {
             // Frame 150 is a busy one: the rumble, the camera shake and the alarm colours are all
             // active, so one call covers most of the ranges below. The counter is set before the
             // set-up runs, which must leave it alone.
             mem.write_u16(bss_start + 8, 150);
             return built(s53::scene53_quake_a_setup_address, s53::scene53_quake_a_run_address);
         },
         [&](uint32_t t) {
             // The run may change 0x20 bytes of the module's BSS where the set-up may change 0x29.
             // The nine bytes left out at the end must therefore survive the run; they hold the
             // colours the set-up saved.
             auto r = objects(t);
             r.insert(r.end(), {{player_object + 0x22, 1}, gs(0xEF0, 2), gs(0x18E, 2), gs(0x190, 2), gs(0xF20, 3),
                                {bss_start, 0x20}, {overlay17_flag, 1}});
             return r;
         },
         0},
        {"pulse pattern", s53::scene53_pulse_pattern_60_address, plain, none, 0},
        {"rocks", s53::scene53_quake_a_spawn_rocks_address, plain, creating({}), 0},
        {"effect fade", s53::scene53_effect_fade_address, [&] {
             const uint32_t t = plain();
             // The fade works on the alpha of the task's first object, so one has to exist. The
             // step byte 0xFE is -2 as a signed value, which takes the alpha from 100 to 98 and
             // keeps the task alive.
             call(s6::create_object_wrapper_address, {t, testbench::scene_modules::scenery_descriptor});
             mem.write_u8(scenery(t, 0) + 0x4B, 100);
             mem.write_u8(t + 0xA0, 0xFE);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x4B, 1}}; }, 0},
        {"emitter A", s53::scene53_fire_smoke_emitter_a_address, plain, none, 0},
        {"spawn glow task", s53::scene53_spawn_glow_task_address, plain,
         creating({{static_cast<uint32_t>(ctx.r29) + 0x10, 4}}), 0},  // its fifth argument on the stack
        {"glow task build", s53::scene53_glow_task_build_address, plain, creating({}),
         s53::scene53_effect_fade_address},
        {"quake B setup", s53::scene53_quake_b_setup_address, plain, creating({{0x802528D0, 0x4D}}),
         s53::scene53_collapse_b_frame_address},
        {"quake B frame", s53::scene53_collapse_b_frame_address,
         [&] {
             // This halfword is quake B's sequence counter, at +0x16 of its BSS block. As in quake
             // A, the frame row allows nine bytes fewer than the set-up row, 0x44 against 0x4D.
             mem.write_u16(0x802528E6, 1020);
             return built(s53::scene53_quake_b_setup_address, s53::scene53_collapse_b_frame_address);
         },
         [&](uint32_t t) {
             auto r = objects(t);
             r.insert(r.end(), {{player_object + 0x22, 1}, gs(0xEF0, 2), gs(0x18E, 2), gs(0x190, 2), gs(0xF20, 3),
                                gs(0x02, 2), {0x802528D0, 0x44}, {0x801E4AA0 + 0x36644, 1}});
             return r;
         },
         0},
        {"fall speed step", s53::scene53_fall_speed_step_address, plain, none, 0},
        {"sine offset", s53::scene53_sine_offset_address, plain, none, 0},
        {"blink pattern", s53::scene53_blink_pattern_a_address, plain, none, 0},
        {"quake B effects", s53::scene53_quake_b_spawn_effects_address, plain, none, 0},
    };
    std::set<uint32_t> states;
    // Collecting the addresses in a set means a second row for the same function does not raise
    // the count. A new function needs both its own row and a higher expected number.
    for (const Row& r : rows) states.insert(r.state);
    // The 60 hand-written functions but the five empty handlers.
    ASSERT_EQ(states.size(), 55u);
    more->rng.script_returns({}, 300);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Flags set by one row, or by the code it ran, would change the outcome of the next, so
        // they are cleared before make, which then sets the ones it needs.
        for (uint32_t f : {493u, 494u, 495u, 496u, 498u, 578u}) set_flag(f, false);
        const uint32_t t = r.make();
        // The ranges are worked out before the call, while the task and its objects are still as
        // make left them.
        std::vector<GuestRange> allowed = r.writes(t);
        // The handler and the object link are allowed for each row. The list is an upper bound: a
        // listed field that stays the same is not reported, so the handler check below is what
        // shows that a transition took place.
        allowed.insert(allowed.end(), {{t + 0x1C, 4}, {t + 0x24, 4}});
        mem.write_u32(t + 0x1C, r.state);
        // This fills the object array that state functions receive as their second argument. It
        // comes before the snapshot, so its own writes are not counted against the function under
        // test.
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        // The routines take a u16 counter where states take the object array: 220 and 200 are due frames.
        const bool routine = r.state == s53::scene53_quake_a_spawn_rocks_address;
        // These routines take a counter as their first argument and no task; passing them the task
        // address would make it be read as a frame number.
        const bool counter_only = r.state == s53::scene53_pulse_pattern_60_address ||
                                  r.state == s53::scene53_quake_b_spawn_effects_address ||
                                  r.state == s53::scene53_fire_smoke_emitter_a_address;
        if (r.state == s53::scene53_spawn_glow_task_address) {
            // The position is passed as raw float bits in the registers and the fifth argument,
            // -1, goes on the stack, which is why the row allows that stack word.
            call(r.state, {t, bits_of(1.0f), bits_of(2.0f), bits_of(3.0f), 0xFFFFFFFFu});
        } else if (counter_only) {
            call(r.state, {200u});
        } else {
            // The rock spawner takes the task and a frame number, and 220 is the first frame on
            // which it draws; the remaining functions get the task and its object array.
            call(r.state, {t, routine ? 220u : object_array});
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), r.successor == 0 ? r.state : r.successor);
        // The task is removed before the next row, so its objects and list entries do not pile up
        // across the table.
        retire(t);
    }
}

}  // namespace
