// The family harness of the event overlays' row families beyond the built-in
// ones (gated action lists, camera moves with a scalar, timer gates with an
// interpolated float, light fades): each row runs through get_function in
// the cases that tell its results apart, on recording stand-ins for the
// services it calls, with the call order, the arguments, the frame, the home
// words, the callee-saved registers and the memory it may change checked.
//
// The expected calls are read off the row, whose values the section's
// tables transcribe; the section's own tests pin the values of chosen rows.
// A section's fixture derives from ActionFamilyHarness with its number.
#pragma once

#include <bit>
#include <cstdint>
#include <memory>
#include <set>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_overlay_test.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/light_fade_gate.h"
#include "velquora/event_overlay/motion_sequence_exit_states.h"
#include "velquora/event_overlay/scalar_shot_move.h"
#include "velquora/event_overlay/scalar_shot_move_sound.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/event_overlay/track_gated_actions.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

namespace event_family {

// Where the harness builds the actor chain and the event objects.
inline constexpr uint32_t track4_task = 0x80708000;  // off the guest stack's range
// Slots sit 0x100 apart, so slot 2 is at 0x80700300. The task block runs into actor_object(0) at
// slot 15, so slots 0 to 14 are usable.
inline constexpr uint32_t actor_task(uint32_t slot) { return 0x80700100 + 0x100 * slot; }
inline constexpr uint32_t actor_object(uint32_t slot) { return 0x80701000 + 0x100 * slot; }
inline constexpr uint32_t actor_record(uint32_t slot) { return 0x80702000 + 0x100 * slot; }
// The array holds one pointer word per event object. The objects start at 0x80704000 and their
// records at 0x80706000, both 0x100 apart, so element 32 of the objects would already overlay
// record 0, and record 32 would overlay track4_task.
inline constexpr uint32_t object_array = 0x80703000;
inline constexpr uint32_t event_object(uint32_t k) { return 0x80704000 + 0x100 * k; }
inline constexpr uint32_t object_record(uint32_t k) { return 0x80706000 + 0x100 * k; }
// run_framed opens this many bytes under the handler's own frame to writes, because services that
// really run push frames of their own there.
inline constexpr uint32_t service_frames = 0x200;  // the frames of the services a handler calls
inline constexpr uint32_t camera_object = 0x80710000;
inline constexpr uint32_t camera_record = 0x80710100;  // the camera's kind record
// A range of its own, ending at 0x80280000, so the kernel's allocations cannot reach the
// hand-built records at 0x80700000 and above.
inline constexpr uint32_t kernel_heap = 0x80200000;
inline constexpr uint32_t kernel_heap_size = 0x80000;
inline constexpr uint32_t root_descriptor = 0x80730000;
// Floats passed in integer registers or stack words are captured as raw words, so the expected
// float is turned into its bit pattern before comparing.
inline constexpr uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

}  // namespace event_family

// Fixture base that turns a table row into runs and expectations. Each check_ method sets up the
// state a case needs, runs the handler through run_framed or run_handler, then compares the
// returned state, the ordered service addresses, their arguments and the memory. The rows
// themselves are the source of the expected values, so a wrong value in a row is not caught here
// unless the handler disagrees with it.
class ActionFamilyHarness : public EventOverlayTest {
protected:
    using EventOverlayTest::EventOverlayTest;
    using Action = velquora::event_overlay::EventAction;
    using Condition = velquora::event_overlay::GateCondition;

    // The actors of slots 0 .. count - 1 reachable through the placement
    // chain, and `objects` event objects with their records.
    void build_event_records(uint32_t actors, uint32_t objects) {
        using namespace event_family;
        namespace g = velquora::globals;
        // The handlers start from this word to find an actor, so the missing-record cases clear it
        // after this method has run.
        mem.write_u32(g::actor_layer_task, track4_task);
        uint32_t parent = track4_task;
        for (uint32_t slot = 0; slot < actors; ++slot) {
            // Tasks are linked through the word at +8: track4_task points at slot 0, slot 0 at
            // slot 1, and so on. Each new task first gets 0 in its own link, which the next turn
            // overwrites, so the last actor always ends the chain. With two actors the links read
            // track4_task, actor_task(0), actor_task(1), 0.
            mem.write_u32(parent + 8, actor_task(slot));
            mem.write_u32(actor_task(slot) + 8, 0);
            mem.write_u32(actor_task(slot) + 0x24, actor_object(slot));
            // An actor's record hangs off its object at +0x2C, while an event object's record
            // below hangs at +0x30. check_action relies on the same two layouts when it looks for
            // the results.
            mem.write_u32(actor_object(slot) + 0x2C, actor_record(slot));
            parent = actor_task(slot);
        }
        // Event objects are found by array index rather than by a chain: the word gives the array,
        // element k gives the object and +0x30 its record.
        mem.write_u32(g::track3_objects_word, object_array);
        for (uint32_t k = 0; k < objects; ++k) {
            mem.write_u32(object_array + 4 * k, event_object(k));
            mem.write_u32(event_object(k) + 0x30, object_record(k));
        }
    }

    // The actors and event objects a row's cases find (a section whose rows
    // reach further slots or elements raises them).
    uint32_t prepared_actors = 2, prepared_objects = 5;

    // ---- the built-in families' rows -------------------------------------------------

    void check_constant(const velquora::event_overlay::ConstantRow& row) {
        world->arm({{5, 0, 0}});  // satisfied waits change nothing
        const HandlerOutcome out = run_handler(row.address, 0);
        EXPECT_EQ(out.v0, row.result) << std::hex << row.address;
        EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
    }
    // The track-copy test: next once the copied first machine is at the threshold.
    void check_track_copy_gate(const velquora::event_overlay::TrackCopyGateRow& row) {
        // The offsets put the state well below, just below, at and past the threshold. With a
        // threshold of 5 and n of 3, states 2 and 4 must give 3, and states 5 and 12 must give 4,
        // which pins the comparison as "at least".
        for (const auto& [offset, passes] : {std::pair{-3, false}, {-1, false}, {0, true}, {7, true}}) {
            const int32_t state = row.threshold + offset;
            world->set_state(row.track, 0, state);
            const HandlerOutcome out = run_handler(row.address, velquora::event_overlay::track_copy_frame_size);
            EXPECT_EQ(out.v0, passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " state " << state;
            // ASSERT stops the case here when the copy was not called, since the next line indexes
            // the first call.
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::copy_event_track_address});
            EXPECT_EQ(out.calls[0].a0, row.track);
        }
    }
    // The light-set prelude: the tint bytes cleared, then the light set made
    // from the runtime's two light words.
    void check_light_set_prelude(const velquora::event_overlay::PlainRow& row) {
        namespace s60 = velquora::section_60;
        record_once(s60::clear_scene_tint_bytes_address);
        record_once(s60::init_event_light_object_address);
        // Two different values are planted in the words the handler loads from, so finding them in
        // a0 and a1 below shows that both were read from memory and passed in the right order.
        mem.write_u32(0x801DABB8, 0x80512300);
        mem.write_u32(0x801DABBC, 0x8008DA88);
        const HandlerOutcome out = run_framed(row.address, 24, 0x14);
        EXPECT_EQ(out.v0, row.n);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address}));
        EXPECT_EQ(out.calls[1].a0, 0x80512300u);
        EXPECT_EQ(out.calls[1].a1, 0x8008DA88u);
    }

    // ---- the neighbours of a scenario ---------------------------------------------------

    // The kernel's task system on a fresh game heap, with a root task as the
    // track-4 task (the word actor_layer_task set to it); gives the task.
    uint32_t start_task_system() {
        namespace s6 = velquora::section_6;
        namespace g = velquora::globals;
        bzero_ = std::make_unique<RecordingFake>(s6::bzero_address);
        bzero_->on_call([](uint8_t* memory, zephr_context* c) {
            for (uint32_t i = 0; i < static_cast<uint32_t>(c->r5); ++i) zephr::store_u8(memory, static_cast<uint32_t>(c->r4) + i, 0);
        });
        init_game_heap(rdram(), &ctx, event_family::kernel_heap, event_family::kernel_heap_size);
        // Both root words are set before init_task_system runs, and the heap must already exist by
        // then.
        mem.write_u32(g::task_root + velquora::kernel::game_task::priority, 0xFFFFFFFF);
        mem.write_u32(g::object_root + 0x0C, 0xFFFFFFFF);
        call(s6::init_task_system_address, {10u, 20u, 4u, 8u, 4u});
        mem.write_words(event_family::root_descriptor, {0x400, 0x50, 0, 0, 0});
        const uint32_t root = call(s6::create_root_task_address, {event_family::root_descriptor}).v0_u32();
        // From here the actor chain starts at a task the kernel really made. Calling
        // build_event_records afterwards would point the word back at the fixed track4_task, so a
        // scenario uses one or the other.
        mem.write_u32(g::actor_layer_task, root);
        return root;
    }
    // The camera object and its kind record, with the shot routines' unit.
    void set_up_camera() {
        namespace g = velquora::globals;
        // The camera is reached in two steps, from the holder word to the object and from the
        // object's +0x2C to the record, the same layout as an actor's object.
        mem.write_u32(g::camera_holder, event_family::camera_object);
        mem.write_u32(event_family::camera_object + 0x2C, event_family::camera_record);
        mem.write_f64(g::shot_scalar_us_per_second, 1'000'000.0);
    }
    void TearDown() override {
        bzero_.reset();
        EventOverlayTest::TearDown();
    }

    // Recording stand-ins for every service the rows reach that the event
    // world does not already run or record.
    void record_services(std::span<const velquora::event_overlay::GatedActionsRow> rows) {
        // check_gated_actions records nothing itself, so a test calls this for its rows first. Of
        // the conditions only the two test kinds name a service to replace: the clock is run by
        // the event world, and the scene condition reads a byte that prepare sets.
        for (const auto& row : rows) {
            for (uint32_t i = 0; i < row.before_count; ++i) record_action(row.before[i]);
            for (uint32_t i = 0; i < row.gate_count; ++i)
                if (row.gate[i].kind == Condition::Kind::test_zero || row.gate[i].kind == Condition::Kind::test_nonzero)
                    record_once(row.gate[i].address);
            for (uint32_t i = 0; i < row.waiting_count; ++i) record_action(row.waiting[i]);
            for (uint32_t i = 0; i < row.action_count; ++i) record_action(row.actions[i]);
        }
    }
    void record_once(uint32_t address) {
        if (world_runs(address) || recorded_.count(address) != 0) return;
        recorded_.insert(address);
        // The section number is chosen from the address, highest bound first: 0x80380010 goes to
        // 285, 0x80200000 to the overlay under test, and an address below 0x801E1BE0 to 60.
        // Swapping the two tests would send section 285 addresses to the overlay.
        world->record(static_cast<uint16_t>(address >= 0x80380000 ? 285 : address >= 0x801E1BE0 ? overlay_section : 60),
                      address);
    }

    // Every case of one gated-action row: each condition failing in turn, all
    // passing, and a missing record.
    void check_gated_actions(const velquora::event_overlay::GatedActionsRow& row) {
        namespace eo = velquora::event_overlay;
        // One run per condition that can fail, with the others holding, so a wrong result points
        // at a single condition.
        for (uint32_t failing = 0; failing < row.gate_count; ++failing) {
            if (!can_fail(row.gate[failing])) continue;
            prepare(row, failing);
            // No writes are allowed beyond the service frames, so a failing gate that still
            // changed a record or a module word is reported.
            const HandlerOutcome out = run(row);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " condition " << failing << " failing";
            std::vector<uint32_t> expected;
            for (uint32_t i = 0; i < row.before_count; ++i) append_calls(row.before[i], expected);
            // Conditions are tested in order and stop at the first failure, so the expected list
            // includes the failing one and nothing after it. With a clock gate, a zero test and a
            // nonzero test, and the second failing, the calls are the before actions, the clock,
            // the zero test and then the waiting actions.
            for (uint32_t i = 0; i <= failing; ++i) append_condition(row.gate[i], expected);
            for (uint32_t i = 0; i < row.waiting_count; ++i) append_calls(row.waiting[i], expected);
            EXPECT_EQ(call_addresses(out.calls), expected) << std::hex << row.address << " condition " << failing;
        }
        // An index equal to gate_count matches no condition, so prepare makes all of them hold.
        prepare(row, row.gate_count);
        const HandlerOutcome out = run(row, allowed_writes(row));
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        std::vector<uint32_t> expected;
        for (uint32_t i = 0; i < row.before_count; ++i) append_calls(row.before[i], expected);
        for (uint32_t i = 0; i < row.gate_count; ++i) append_condition(row.gate[i], expected);
        // Calls before this index belong to the before actions and the gate, and check_action
        // starts reading arguments here.
        const size_t first_action = expected.size();
        for (uint32_t i = 0; i < row.action_count; ++i) append_calls(row.actions[i], expected);
        // The lists must be equal before going on, because check_action indexes the calls by
        // position and would read past the end of a shorter list.
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        size_t call = first_action;
        // check_action advances the index only for actions that make a call. An action that writes
        // memory leaves it alone, so the next calling action still finds its own entry.
        for (uint32_t i = 0; i < row.action_count; ++i) check_action(row, row.actions[i], out.calls, call);

        if (writes_records(row)) {
            prepare(row, row.gate_count);
            // The roots are cleared after prepare, which rebuilds them. The gate still passes, so
            // the expected result is the own state with the before actions and conditions called
            // and none of the row's actions started.
            mem.write_u32(velquora::globals::actor_layer_task, 0);
            mem.write_u32(velquora::globals::track3_objects_word, 0);
            const HandlerOutcome missing = run(row);
            EXPECT_EQ(missing.v0, row.own) << std::hex << row.address << " with its record missing";
            std::vector<uint32_t> tested;
            for (uint32_t i = 0; i < row.before_count; ++i) append_calls(row.before[i], tested);
            for (uint32_t i = 0; i < row.gate_count; ++i) append_condition(row.gate[i], tested);
            EXPECT_EQ(call_addresses(missing.calls), tested) << std::hex << row.address << " acts without its record";
        }
    }

    // The camera move: the routine's 0 keeps the own state, its 1 gives the
    // next; the sixteen floats in f12, f14, a2, a3 and the twelve stack words.
    void check_scalar_shot_move(const velquora::event_overlay::ScalarShotMoveRow& row) {
        namespace s285 = velquora::section_285;
        record_once(s285::interpolate_camera_shot_scalar_address);
        for (int done : {0, 1}) {
            world->set_answer(s285::interpolate_camera_shot_scalar_address, done);
            // The same handler runs once per answer, and the arguments are checked both times,
            // since the routine receives the full shot whether or not it reports the end.
            const HandlerOutcome out = run_framed(row.address, velquora::event_overlay::scalar_shot_move_frame_size,
                                                  velquora::event_overlay::scalar_shot_move_frame_ra);
            EXPECT_EQ(out.v0, done ? row.next : row.own) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
            const ServiceCall& c = out.calls[0];
            // The MIPS calling convention puts only the first two leading floats in f12 and f14.
            // The third and fourth travel as bit patterns in a2 and a3, and the rest lie on the
            // stack.
            EXPECT_EQ(c.f12, value(row.values[0])) << std::hex << row.address;
            EXPECT_EQ(c.f14, value(row.values[1])) << std::hex << row.address;
            EXPECT_EQ(c.a2, event_family::bits(value(row.values[2]))) << std::hex << row.address;
            EXPECT_EQ(c.a3, event_family::bits(value(row.values[3]))) << std::hex << row.address;
            for (int i = 0; i < 12; ++i) {
                // Stack word 0 is values[4] and word 11 is values[15], which completes the sixteen
                // after the four register values. Both this and the handler's side may read a
                // value from the loaded module, which value() resolves.
                EXPECT_EQ(world->recorded(0).stack[i], event_family::bits(value(row.values[4 + i])))
                    << std::hex << row.address << " stack word " << i;
            }
        }
    }

    // The camera move that ends with a sound: the move as above, and the
    // sound after it only on the call that returns next.
    void check_scalar_shot_move_sound(const velquora::event_overlay::ScalarShotMoveSoundRow& row) {
        namespace s285 = velquora::section_285;
        record_once(s285::interpolate_camera_shot_scalar_address);
        for (int done : {0, 1}) {
            world->set_answer(s285::interpolate_camera_shot_scalar_address, done);
            const HandlerOutcome out = run_framed(row.move.address, velquora::event_overlay::scalar_shot_move_frame_size,
                                                  velquora::event_overlay::scalar_shot_move_frame_ra);
            EXPECT_EQ(out.v0, done ? row.move.next : row.move.own) << std::hex << row.move.address;
            std::vector<uint32_t> expected{s285::interpolate_camera_shot_scalar_address};
            // A sound on the unfinished call would make the list too long and fail the comparison,
            // so the row's sound is tied to the final call.
            if (done) expected.push_back(s285::play_event_sound_address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.move.address;
            const ServiceCall& c = out.calls[0];
            EXPECT_EQ(c.f12, value(row.move.values[0]));
            EXPECT_EQ(c.f14, value(row.move.values[1]));
            EXPECT_EQ(c.a2, event_family::bits(value(row.move.values[2])));
            EXPECT_EQ(c.a3, event_family::bits(value(row.move.values[3])));
            for (int i = 0; i < 12; ++i) {
                EXPECT_EQ(world->recorded(0).stack[i], event_family::bits(value(row.move.values[4 + i])))
                    << std::hex << row.move.address << " stack word " << i;
            }
            if (done) {
                EXPECT_EQ(out.calls[1].a0, row.sound);
            }
        }
    }

    // The track-gated action list: below the threshold of its machine (and
    // with another machine of the track at it) the waiting actions and own;
    // at and past it the actions in order and next; a placement's record
    // missing keeps own and acts on nothing.
    void check_track_gated_actions(const velquora::event_overlay::TrackGatedActionsRow& row) {
        namespace eo = velquora::event_overlay;
        namespace s60 = velquora::section_60;
        // The row is copied into a gated-action row with no conditions so that allowed_writes,
        // writes_records and check_action can be reused. The threshold is not part of that copy
        // and is driven through the track states below.
        eo::GatedActionsRow list{};
        list.address = row.address;
        list.section = row.section;
        for (uint32_t i = 0; i < row.action_count; ++i) list.actions[i] = row.actions[i];
        list.action_count = row.action_count;
        // Unlike the gated lists, this check records its own services, so no record_services call
        // is needed first.
        for (uint32_t i = 0; i < row.waiting_count; ++i) record_action(row.waiting[i]);
        for (uint32_t i = 0; i < row.action_count; ++i) record_action(row.actions[i]);
        // The expected frame depends on whether the row's actions pass stack arguments, so the
        // size and the return-address slot are picked together.
        const bool stack = eo::track_gated_actions_use_stack(row);
        const uint32_t frame = stack ? eo::motion_frame_size : eo::small_frame_size;
        const uint32_t ra = stack ? eo::motion_frame_ra : eo::small_frame_ra;
        std::vector<GuestRange> waiting_writes;
        std::vector<uint32_t> waiting_calls{s60::get_event_track_address};
        for (uint32_t i = 0; i < row.waiting_count; ++i) {
            append_calls(row.waiting[i], waiting_calls);
            // Of the waiting actions, only stores to module words are allowed to change memory
            // while the row waits.
            if (row.waiting[i].kind == Action::Kind::set_word)
                waiting_writes.push_back({eo::module_address(overlay_section, row.waiting[i].address), 4});
        }
        const uint32_t other = row.machine == 0 ? 1 : 0;
        // With a threshold of 10 the waiting states are 3 and 9, and the acting ones further down
        // are 10 and 13, so both sides of the boundary are covered.
        for (int32_t state : {row.threshold - 7, row.threshold - 1}) {
            build_event_records(prepared_actors, prepared_objects);
            // The words are filled with a marker first, so that a store the handler skipped cannot
            // pass because the right value was left over from the previous run.
            for (const GuestRange& w : waiting_writes) mem.write_u32(w.address, 0x5A5A5A5A);
            world->set_state(row.track, row.machine, state);
            world->set_state(row.track, other, row.threshold);  // another machine does not count
            const HandlerOutcome out = run_framed(row.address, frame, ra, waiting_writes);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address << std::dec << " at " << state;
            ASSERT_EQ(call_addresses(out.calls), waiting_calls) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a0, row.track);
            for (uint32_t i = 0; i < row.waiting_count; ++i) {
                if (row.waiting[i].kind == Action::Kind::set_word) {
                    EXPECT_EQ(mem.u32(eo::module_address(overlay_section, row.waiting[i].address)), row.waiting[i].words[0]);
                }
            }
        }
        std::vector<uint32_t> acting{s60::get_event_track_address};
        for (uint32_t i = 0; i < row.action_count; ++i) append_calls(row.actions[i], acting);
        for (int32_t state : {row.threshold, row.threshold + 3}) {
            build_event_records(prepared_actors, prepared_objects);
            world->set_state(row.track, row.machine, state);
            // The second machine is now below the threshold, the reverse of the waiting runs. A
            // handler that read the wrong machine would therefore give the wrong state in both
            // halves.
            world->set_state(row.track, other, row.threshold - 1);
            const HandlerOutcome out = run_framed(row.address, frame, ra, allowed_writes(list));
            EXPECT_EQ(out.v0, row.next) << std::hex << row.address << std::dec << " at " << state;
            ASSERT_EQ(call_addresses(out.calls), acting) << std::hex << row.address;
            // Call 0 is the track lookup, so the actions' calls start at 1.
            size_t call = 1;
            for (uint32_t i = 0; i < row.action_count; ++i) check_action(list, row.actions[i], out.calls, call);
        }
        if (writes_records(list)) {
            build_event_records(prepared_actors, prepared_objects);
            mem.write_u32(velquora::globals::actor_layer_task, 0);
            mem.write_u32(velquora::globals::track3_objects_word, 0);
            // The state is at the threshold, so only the missing record can hold the handler back,
            // and the track lookup is the one call expected.
            world->set_state(row.track, row.machine, row.threshold);
            const HandlerOutcome missing = run_framed(row.address, frame, ra);
            EXPECT_EQ(missing.v0, row.own) << std::hex << row.address << " with its record missing";
            EXPECT_EQ(call_addresses(missing.calls), std::vector<uint32_t>{s60::get_event_track_address});
        }
    }

    // The light fade: the runtime's fade answers 0 (own) and 1 (next); the
    // light, the key, the seconds' bits and the twelve floats.
    // The motion sequence with exit states: a counter naming no step (the
    // step count, past it, negative) does nothing; for each step its condition
    // failing keeps own and the counter; passing runs its actions in order and
    // stores the next counter value (own) or gives its exit state with the
    // counter kept.
    void check_motion_sequence_exit_states(const velquora::event_overlay::MotionSequenceExitStatesRow& row) {
        namespace eo = velquora::event_overlay;
        const uint32_t word = eo::module_address(overlay_section, row.word);
        // Every run stores the counter first and lets the handler change that word. The write
        // check therefore cannot notice a wrong counter, which is why each case compares the word
        // itself afterwards.
        const auto run_at = [&](uint32_t counter, std::vector<GuestRange> allowed) {
            mem.write_u32(word, counter);
            allowed.push_back({word, 4});
            return run_framed(row.address, eo::motion_sequence_exit_states_frame_size,
                              eo::motion_sequence_exit_states_frame_ra, std::move(allowed));
        };
        // For a row of three steps these are 3 and 4, followed by two values with the sign bit
        // set. The last two catch a handler that tests the counter only as a signed number against
        // the upper bound and then indexes with a negative one.
        for (const uint32_t counter : {row.step_count, row.step_count + 1, 0x80000000u, 0xFFFFFFFFu}) {
            build_event_records(prepared_actors, prepared_objects);
            const HandlerOutcome out = run_at(counter, {});
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " counter " << counter;
            EXPECT_TRUE(out.calls.empty()) << std::hex << row.address << " counter " << counter;
            EXPECT_EQ(mem.u32(word), counter) << std::hex << row.address;
        }
        for (uint32_t k = 0; k < row.step_count; ++k) {
            const eo::ExitSequenceStep& step = row.steps[k];
            // Each step is dressed as a one-condition row so that prepare, allowed_writes and
            // check_action serve it too. A step without a condition gets a gate count of 0 and
            // skips the failing case.
            eo::GatedActionsRow list{};
            list.address = row.address;
            list.section = row.section;
            list.gate_count = step.condition.kind == Condition::Kind::none ? 0 : 1;
            list.gate[0] = step.condition;
            for (uint32_t i = 0; i < step.action_count; ++i) list.actions[i] = step.actions[i];
            list.action_count = step.action_count;
            if (list.gate_count == 1 && can_fail(step.condition)) {
                prepare(list, 0);
                const HandlerOutcome out = run_at(k, {});
                EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " step " << k << " failing";
                std::vector<uint32_t> tested;
                append_condition(step.condition, tested);
                EXPECT_EQ(call_addresses(out.calls), tested) << std::hex << row.address << " step " << k;
                EXPECT_EQ(mem.u32(word), k) << std::hex << row.address << " step " << k;
            }
            prepare(list, list.gate_count);
            const HandlerOutcome out = run_at(k, allowed_writes(list));
            // An exiting step returns its target and leaves the counter at k, while any other step
            // returns own and stores the target as the counter. At step 1, a target of 2 gives own
            // with the counter at 2, but an exiting target of 7 gives 7 with the counter still at
            // 1.
            EXPECT_EQ(out.v0, step.exits ? step.then : row.own) << std::hex << row.address << " step " << k;
            EXPECT_EQ(mem.u32(word), step.exits ? k : static_cast<uint32_t>(step.then))
                << std::hex << row.address << " step " << k;
            std::vector<uint32_t> expected;
            // For a step with no condition this adds nothing, so the first action's call is then
            // at index 0.
            append_condition(step.condition, expected);
            const size_t first_action = expected.size();
            for (uint32_t i = 0; i < step.action_count; ++i) append_calls(step.actions[i], expected);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address << " step " << k;
            size_t call = first_action;
            for (uint32_t i = 0; i < step.action_count; ++i) check_action(list, step.actions[i], out.calls, call);
        }
    }
    // Same duty as the overload for gated rows: check_motion_sequence_exit_states does not record
    // services, so this must come first.
    void record_services(std::span<const velquora::event_overlay::MotionSequenceExitStatesRow> rows) {
        for (const auto& row : rows) {
            for (uint32_t k = 0; k < row.step_count; ++k) {
                const Condition& c = row.steps[k].condition;
                if (c.kind == Condition::Kind::test_zero || c.kind == Condition::Kind::test_nonzero) record_once(c.address);
                for (uint32_t i = 0; i < row.steps[k].action_count; ++i) record_action(row.steps[k].actions[i]);
            }
        }
    }

    // Runs the fade handler once with the runtime's fade answering 0 and once with 1, expecting
    // own and then next. Because the first argument is an integer, the calling convention puts the
    // floats in integer registers and on the stack: a2 holds the seconds, a3 the first value, and
    // stack words 0 to 10 hold values[1] to values[11].
    void check_light_fade_gate(const velquora::event_overlay::LightFadeGateRow& row) {
        namespace s60 = velquora::section_60;
        record_once(s60::fade_event_lights_address);
        for (int done : {0, 1}) {
            world->set_answer(s60::fade_event_lights_address, done);
            const HandlerOutcome out = run_framed(row.address, velquora::event_overlay::light_fade_frame_size,
                                                  velquora::event_overlay::light_fade_frame_ra);
            EXPECT_EQ(out.v0, done ? row.next : row.own) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::fade_event_lights_address});
            const ServiceCall& c = out.calls[0];
            EXPECT_EQ(c.a0, row.light);
            EXPECT_EQ(c.a1, row.key_b);
            EXPECT_EQ(c.a2, event_family::bits(row.seconds));
            EXPECT_EQ(c.a3, event_family::bits(row.values[0]));
            for (int i = 0; i < 11; ++i) {
                EXPECT_EQ(world->recorded(0).stack[i], event_family::bits(row.values[1 + i])) << "stack word " << i;
            }
        }
    }

    // The timer gate: before the timer has run out the float is interpolated
    // (the expected value from the row's span, scale and offset over the
    // module's divisor), at the end the timer is stopped, the sound played and
    // nothing written; a missing target keeps the own state.
    void check_timer_lerp_gate(const velquora::event_overlay::TimerLerpGateRow& row) {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        // Two actors and five objects are built whatever prepared_actors and prepared_objects say,
        // so a row's index must stay below 2 for an actor and below 5 for an object.
        build_event_records(2, 5);
        const uint32_t record = row.actor ? event_family::actor_record(row.index) : event_family::object_record(row.index);
        const uint32_t target = record + row.field;
        const double divisor = mem.f64(velquora::event_overlay::module_address(overlay_section, row.divisor));
        const float span = value(row.span);
        // A row of 2.5 seconds ends at 2,500,000 microseconds, so the loop below samples 0,
        // 1,250,000 and 2,499,992.
        const uint64_t end_us = static_cast<uint64_t>(static_cast<double>(row.seconds) * 1e6);
        const GuestRange timers[] = {{event_world::timer_slots, 32 * 16}, {event_world::timer_count, 4}};
        for (uint64_t elapsed : {uint64_t{0}, end_us / 2, end_us - 8}) {
            start_timer(row.key_a, row.key_b, elapsed);
            // The marker is a value the interpolation is not expected to produce, so a target that
            // was never written shows up.
            mem.write_f32(target, -1234.5f);
            // Only the target float may change here, so a handler that stopped the timer early
            // would be caught by its write to the timer slots.
            const HandlerOutcome out = run_framed(row.address, velquora::event_overlay::small_frame_size, 0x14,
                                                  {{target, 4}});
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address << std::dec << " at " << elapsed;
            EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                        s60::event_timer_elapsed_us_address}));
            // The comparison is exact, so the steps must round as the handler does: divide as
            // doubles, narrow to float, then finish in floats. With a divisor of 1,000,000,
            // 1,250,000 elapsed, a span of 2.5, a scale of 10 and an offset of 3, q is 1.25 and
            // the result is 8.
            const float q = static_cast<float>(static_cast<double>(elapsed) / divisor);
            EXPECT_EQ(mem.f32(target), q / span * row.scale + value(row.offset)) << std::hex << row.address << std::dec
                                                                           << " at " << elapsed;
        }
        start_timer(row.key_a, row.key_b, end_us + 8);
        mem.write_f32(target, -1234.5f);
        // On the ending run the permission is reversed: the timer slots and count may change, and
        // the target may not.
        std::vector<GuestRange> allowed{std::begin(timers), std::end(timers)};
        const HandlerOutcome done = run_framed(row.address, velquora::event_overlay::small_frame_size, 0x14, allowed);
        EXPECT_EQ(done.v0, row.next) << std::hex << row.address;
        std::vector<uint32_t> expected{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address};
        // A sound of 0 in the row means that none is played, so the call is expected only for
        // other values.
        if (row.sound != 0) expected.push_back(s285::play_event_sound_address);
        EXPECT_EQ(call_addresses(done.calls), expected) << std::hex << row.address;
        if (row.sound != 0) {
            EXPECT_EQ(done.calls.back().a0, row.sound);
        }
        EXPECT_EQ(mem.f32(target), -1234.5f) << "the step that ends the timer writes nothing";
        EXPECT_EQ(world->timer_slot(row.key_a, row.key_b), 0u) << "the timer is stopped";

        // The timer was stopped by the run above, so it is started again halfway through its span.
        // Only the root that leads to this row's kind of target is cleared.
        start_timer(row.key_a, row.key_b, end_us / 2);
        mem.write_u32(row.actor ? velquora::globals::actor_layer_task : velquora::globals::track3_objects_word, 0);
        EXPECT_EQ(run_framed(row.address, velquora::event_overlay::small_frame_size, 0x14).v0, row.own)
            << std::hex << row.address << " with its target missing";
    }

    // Starts timer (a, b) `elapsed` microseconds before the world's clock.
    void start_timer(uint32_t a, uint32_t b, uint64_t elapsed) {
        namespace s60 = velquora::section_60;
        world->set_clock_us(1'000'000);
        // A timer left from an earlier case would keep its old start time, so it is stopped before
        // the new start. The clock is then moved on by the elapsed time, so 1,250,000 leaves it at
        // 2,250,000.
        if (world->timer_slot(a, b) != 0) velquora::guest::call_guest(rdram(), &ctx, s60::stop_event_timer, a, b);
        velquora::guest::call_guest(rdram(), &ctx, s60::start_event_timer, a, b);
        world->set_clock_us(1'000'000 + elapsed);
    }

    float value(const velquora::event_overlay::FloatSource& s) {
        // A module_word of 0 selects the constant. Otherwise the float is read from the loaded
        // module at the time of the call, so a test that changes that word changes the expectation
        // with it.
        return s.module_word != 0 ? mem.f32(velquora::event_overlay::module_address(overlay_section, s.module_word))
                                  : s.constant;
    }

    HandlerOutcome run_framed(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> allowed = {}) {
        // Adds the area just below the handler's frame to whatever the case allows. With sp at
        // 0x80001000 and a frame of 0x18 it spans 0x80000DE8 up to 0x80000FE8.
        allowed.push_back({sp() - frame - event_family::service_frames, event_family::service_frames});
        return run_handler(address, frame, allowed, ra);
    }

private:
    // Services the event world runs as they are or records already.
    static bool world_runs(uint32_t address) {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        // These addresses still appear in the recorded call lists, which is why the expectations
        // name them even though record_once passes over them.
        for (uint32_t a : {s60::event_clock_reached_us_address, s60::get_event_track_address, s60::copy_event_track_address,
                           s60::event_waits_satisfied_address, s60::clear_event_waits_address,
                           s60::arm_event_waits_address, s60::start_event_timer_address, s60::stop_event_timer_address,
                           s60::event_timer_elapsed_us_address, s60::event_timer_reached_seconds_address,
                           s285::start_timed_message_address, s285::run_timed_message_address,
                           s285::play_event_sound_address})
            if (a == address) return true;
        return false;
    }
    // The kinds handled here must match append_calls and the cases of check_action that advance
    // the index. The remaining kinds only write memory and have no service to replace.
    void record_action(const Action& a) {
        switch (a.kind) {
        case Action::Kind::call:
        case Action::Kind::call_floats:
        case Action::Kind::post:
            record_once(a.address);
            break;
        case Action::Kind::routine:
            // A routine's address is relative to the overlay module and has to be resolved, while
            // the other kinds carry final addresses.
            record_once(velquora::event_overlay::module_address(overlay_section, a.address));
            break;
        case Action::Kind::create_task:
            record_once(velquora::section_6::create_task_address);
            break;
        case Action::Kind::fade:
            record_once(velquora::section_285::start_event_screen_fade_address);
            break;
        default:
            break;
        }
    }
    // A clock condition at time 0 holds from the start, and one microsecond less would wrap round
    // to a huge unsigned time, so it is left out of the failing cases.
    static bool can_fail(const Condition& c) { return !(c.kind == Condition::Kind::clock && c.value == 0); }
    // Tells whether a row has an action that checks its record before writing. Actions marked
    // untested_record are not counted, since the missing-record case does not apply to them.
    static bool writes_records(const velquora::event_overlay::GatedActionsRow& row) {
        for (uint32_t i = 0; i < row.action_count; ++i)
            if ((row.actions[i].kind == Action::Kind::place || row.actions[i].kind == Action::Kind::object) &&
                (row.actions[i].fields & velquora::event_overlay::untested_record) == 0)
                return true;
        return false;
    }

    // Conditions before `failing` hold, that one fails, the rest hold.
    void prepare(const velquora::event_overlay::GatedActionsRow& row, uint32_t failing) {
        build_event_records(prepared_actors, prepared_objects);
        mem.write_u8(velquora::globals::screen_fade_busy_byte, 0);
        // A nonzero start value makes an unblock action visible, because check_action expects 0
        // here afterwards. The task word below is the value check_action expects as the first
        // argument of a screen fade.
        mem.write_u16(velquora::globals::input_block_half, 0x77);
        mem.write_u32(velquora::globals::event_task_word, 0x80520000);
        uint64_t clock = 0;
        // With clock conditions at 100 and 300 the clock starts at 300, where both hold. Failing
        // the second then sets it to 299, which still satisfies the first.
        for (uint32_t i = 0; i < row.gate_count; ++i)
            if (row.gate[i].kind == Condition::Kind::clock) clock = std::max<uint64_t>(clock, row.gate[i].value);
        world->set_clock_us(clock);  // the boundary: the clock exactly at the gate's time
        for (uint32_t i = 0; i < row.gate_count; ++i) {
            const Condition& c = row.gate[i];
            const bool fail = i == failing;
            switch (c.kind) {
            case Condition::Kind::clock:
                if (fail) world->set_clock_us(c.value - 1);
                break;
            case Condition::Kind::test_zero:
                world->set_answer(c.address, fail ? 1 : 0);
                break;
            case Condition::Kind::test_nonzero:
                // The passing answer is 2 rather than 1, so a handler that compares with 1 instead
                // of testing for nonzero fails the case. Answers are set again in every prepare,
                // so none carries over from the condition that failed before.
                world->set_answer(c.address, fail ? 0 : 2);
                break;
            case Condition::Kind::scene_clear:
                mem.write_u8(velquora::globals::screen_fade_busy_byte, fail ? 1 : 0);
                break;
            case Condition::Kind::none:
                break;
            }
        }
    }
    HandlerOutcome run(const velquora::event_overlay::GatedActionsRow& row, std::vector<GuestRange> allowed = {}) {
        return run_framed(row.address, velquora::event_overlay::gated_actions_frame_size,
                          velquora::event_overlay::gated_actions_frame_ra, std::move(allowed));
    }
    // A scene condition adds no call, because the handler reads a byte for it.
    void append_condition(const Condition& c, std::vector<uint32_t>& out) const {
        if (c.kind == Condition::Kind::clock) out.push_back(velquora::section_60::event_clock_reached_us_address);
        if (c.kind == Condition::Kind::test_zero || c.kind == Condition::Kind::test_nonzero) out.push_back(c.address);
    }
    // Lists the service calls an action should make, in row order. A new action kind that calls
    // something needs a case here, in record_action and in check_action, or the recorded and
    // expected lists drift apart.
    void append_calls(const Action& a, std::vector<uint32_t>& out) const {
        switch (a.kind) {
        case Action::Kind::call:
        case Action::Kind::call_floats:
        case Action::Kind::post:
            out.push_back(a.address);
            break;
        case Action::Kind::routine:
            out.push_back(velquora::event_overlay::module_address(overlay_section, a.address));
            break;
        case Action::Kind::create_task:
            out.push_back(velquora::section_6::create_task_address);
            break;
        case Action::Kind::fade:
            out.push_back(velquora::section_285::start_event_screen_fade_address);
            break;
        default:
            break;
        }
    }
    std::vector<GuestRange> allowed_writes(const velquora::event_overlay::GatedActionsRow& row) {
        std::vector<GuestRange> allowed;
        for (uint32_t i = 0; i < row.action_count; ++i) {
            const Action& a = row.actions[i];
            if (a.kind == Action::Kind::set_word)
                allowed.push_back({velquora::event_overlay::module_address(overlay_section, a.address), 4});
            // The sixteen bytes from +4 cover the three floats at +4, +8 and +0xC and the halfword
            // at +0x12. An event object also has a byte at +0x22 of the object itself, outside its
            // record.
            if (a.kind == Action::Kind::place) allowed.push_back({event_family::actor_record(a.words[0]) + 4, 0x10});
            if (a.kind == Action::Kind::object) {
                allowed.push_back({event_family::object_record(a.words[0]) + 4, 0x10});
                allowed.push_back({event_family::event_object(a.words[0]) + 0x22, 1});
            }
            if (a.kind == Action::Kind::unblock_input) allowed.push_back({velquora::globals::input_block_half, 2});
            if (a.kind == Action::Kind::call && a.address == velquora::section_60::start_event_timer_address) {
                allowed.push_back({event_world::timer_slots, 32 * 16});
                allowed.push_back({event_world::timer_count, 4});
            }
        }
        return allowed;
    }
    // The call (or the memory) of one action of a passing row.
    void check_action(const velquora::event_overlay::GatedActionsRow& row, const Action& a,
                      const std::vector<ServiceCall>& calls, size_t& call) {
        using namespace event_family;
        const uint32_t where = row.address;
        switch (a.kind) {
        case Action::Kind::call: {
            const ServiceCall& c = calls[call];
            const uint32_t got[4] = {c.a0, c.a1, c.a2, c.a3};
            // The first four words arrive in a0 to a3 and the rest on the stack, so a call with
            // six words has words 4 and 5 in stack[0] and stack[1].
            for (uint32_t i = 0; i < a.count && i < 4; ++i) {
                EXPECT_EQ(got[i], a.words[i]) << std::hex << where << " word " << i;
            }
            for (uint32_t i = 4; i < a.count; ++i) {
                EXPECT_EQ(world->recorded(call).stack[i - 4], a.words[i]) << std::hex << where << " word " << i;
            }
            ++call;
            break;
        }
        case Action::Kind::call_floats: {
            const ServiceCall& c = calls[call];
            EXPECT_EQ(c.f12, value(a.floats[0])) << std::hex << where;
            // The second and third floats are compared only when the action carries exactly three;
            // otherwise the first alone is checked.
            if (a.count == 3) {
                EXPECT_EQ(c.f14, value(a.floats[1])) << std::hex << where;
                EXPECT_EQ(c.a2, bits(value(a.floats[2]))) << std::hex << where;
            }
            ++call;
            break;
        }
        case Action::Kind::post: {
            const ServiceCall& c = calls[call];
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}),
                      (std::vector<uint32_t>{a.words[0], a.words[1], a.words[2], a.words[3]}))
                << std::hex << where;
            // The rate is the fifth argument, so it is the first stack word, and it is compared by
            // its bits.
            EXPECT_EQ(world->recorded(call).stack[0], bits(a.rate)) << std::hex << where;
            ++call;
            break;
        }
        case Action::Kind::routine:
            // A routine takes no checked arguments. Its address was already matched in the call
            // list, so only the index moves on.
            ++call;
            break;
        case Action::Kind::create_task: {
            uint32_t parent = track4_task;
            // words[1] is the number of links to follow from track4_task: 0 gives that task
            // itself, 1 the actor of slot 0 and 2 the actor of slot 1. It must not exceed the
            // number of prepared actors, or the walk leaves the chain.
            for (uint32_t i = 0; i < a.words[1]; ++i) parent = mem.u32(parent + 8);
            EXPECT_EQ(calls[call].a0, parent) << std::hex << where;
            EXPECT_EQ(calls[call].a1, a.words[0]) << std::hex << where;
            ++call;
            break;
        }
        case Action::Kind::fade: {
            const ServiceCall& c = calls[call];
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}),
                      (std::vector<uint32_t>{0x80520000, a.words[0], a.words[1], a.words[2]}))
                << std::hex << where;
            const uint32_t* stack = world->recorded(call).stack;
            // The middle stack word is a fixed 0 that no row value supplies, so words[3] and
            // words[4] land on either side of it.
            EXPECT_EQ((std::vector<uint32_t>(stack, stack + 3)), (std::vector<uint32_t>{a.words[3], 0, a.words[4]}));
            ++call;
            break;
        }
        case Action::Kind::set_word:
            EXPECT_EQ(mem.u32(velquora::event_overlay::module_address(overlay_section, a.address)), a.words[0])
                << std::hex << where;
            break;
        case Action::Kind::place:
        case Action::Kind::object: {
            const uint32_t record = a.kind == Action::Kind::place ? actor_record(a.words[0]) : object_record(a.words[0]);
            for (uint32_t i = 0; i < 3; ++i) {
                // The fields value is a bit mask of what the action sets: bits 0 to 2 the three
                // floats, bit 3 the halfword and bit 4 the byte. A value of 9 checks the first
                // float and the halfword and says nothing about the others.
                if ((a.fields & (1u << i)) != 0) {
                    EXPECT_EQ(mem.f32(record + 4 + 4 * i), value(a.floats[i])) << std::hex << where;
                }
            }
            if ((a.fields & 8u) != 0) {
                EXPECT_EQ(mem.u16(record + 0x12), a.words[1]) << std::hex << where;
            }
            if ((a.fields & 16u) != 0) {
                EXPECT_EQ(mem.u8(event_object(a.words[0]) + 0x22), a.words[2]) << std::hex << where;
            }
            break;
        }
        case Action::Kind::unblock_input:
            EXPECT_EQ(mem.u16(velquora::globals::input_block_half), 0u) << std::hex << where;
            break;
        case Action::Kind::none:
            break;
        }
    }

    std::set<uint32_t> recorded_;
    // Set only by start_task_system and kept for the rest of the test, so later kernel calls still
    // find memory being cleared.
    std::unique_ptr<RecordingFake> bzero_;
};

}  // namespace testbench
