// The family harness of the handler shapes that section 84 added to the
// event overlays' library: the clock-timer start, the clock-gated cue with
// steps, the actor target, the camera shot with its A-path steps, the object
// placement and the actor placement, each member row run through
// get_function in the cases that tell its results apart, with its calls in
// order and their arguments and stack words, the frame, the home words, the
// callee-saved registers and the memory it may change. The placement checks
// lay out the records they write (from shape_area).
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_form_harness.h"
#include "velquora/event_overlay/actor_placement_post.h"
#include "velquora/event_overlay/actor_target.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/clock_gated_post_steps.h"
#include "velquora/event_overlay/clock_object_placement.h"
#include "velquora/event_overlay/clock_timer_start.h"
#include "velquora/game_globals.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

class EventShapeHarness : public EventFormHarness {
protected:
    using EventFormHarness::EventFormHarness;

    // A step that calls a routine (not a store or a placement).
    static bool makes_call(const velquora::event_overlay::EventAction& step) {
        using K = velquora::event_overlay::EventAction::Kind;
        return step.kind == K::call || step.kind == K::call_floats || step.kind == K::post;
    }
    // The calls a step list makes, in order.
    static void append_step_calls(std::vector<uint32_t>& calls, const velquora::event_overlay::EventAction* steps,
                                  uint32_t count) {
        for (uint32_t s = 0; s < count; ++s)
            if (makes_call(steps[s])) calls.push_back(steps[s].address);
    }
    // The store steps' words: allowed to change, set to the complement of
    // their value so that the store shows; the keyed timers and frame
    // counters allowed to change where a step starts one.
    void prepare_stores(std::vector<GuestRange>& allowed, uint16_t section,
                        const velquora::event_overlay::EventAction* steps, uint32_t count) {
        namespace s60 = velquora::section_60;
        for (uint32_t s = 0; s < count; ++s) {
            if (steps[s].kind == velquora::event_overlay::EventAction::Kind::set_word) {
                const uint32_t word = velquora::event_overlay::module_address(section, steps[s].address);
                allowed.push_back({word, 4});
                mem.write_u32(word, ~steps[s].words[0]);
            }
            if (steps[s].address == s60::start_event_timer_address) {
                allowed.push_back({event_world::timer_slots, event_world::timer_slot_count * event_world::timer_slot_size});
                allowed.push_back({event_world::timer_count, 4});
            }
            if (steps[s].address == s60::start_event_frame_counter_address) {
                allowed.push_back({frame_counter_slots, 32 * 12});
                allowed.push_back({frame_counter_count, 4});
            }
        }
    }
    static constexpr uint32_t frame_counter_slots = 0x801DEA40, frame_counter_count = 0x801DEA38;
    // The steps of a call that made them (`made`) or not: each store's word,
    // and each call from `call` on with its words or floats (a post with its
    // value at sp+0x10); `call` ends past the steps' calls. A placement
    // step's stores are its rows' own tests'.
    void expect_steps(uint16_t section, const velquora::event_overlay::EventAction* steps, uint32_t count,
                      const std::vector<ServiceCall>& calls, size_t& call, bool made, uint32_t handler) {
        namespace eo = velquora::event_overlay;
        using K = eo::EventAction::Kind;
        for (uint32_t s = 0; s < count; ++s) {
            const eo::EventAction& step = steps[s];
            if (step.kind == K::set_word) {
                EXPECT_EQ(mem.u32(eo::module_address(section, step.address)), made ? step.words[0] : ~step.words[0])
                    << std::hex << handler;
                continue;
            }
            if (!made || !makes_call(step)) continue;
            const size_t index = call++;
            ASSERT_LT(index, calls.size()) << std::hex << handler;
            const ServiceCall& c = calls[index];
            if (step.kind == K::call_floats) {
                EXPECT_EQ(c.f12, value_of(step.floats[0])) << std::hex << handler;
                if (step.count > 1) {
                    EXPECT_EQ(c.f14, value_of(step.floats[1])) << std::hex << handler;
                }
                if (step.count > 2) {
                    EXPECT_EQ(c.a2, float_bits(value_of(step.floats[2]))) << std::hex << handler;
                }
                continue;
            }
            const uint32_t words[4] = {c.a0, c.a1, c.a2, c.a3};
            for (uint32_t i = 0; i < step.count && i < 4; ++i) EXPECT_EQ(words[i], step.words[i]) << std::hex << handler;
            if (step.kind == K::post) {
                EXPECT_EQ(stack_word(index, 0), float_bits(step.rate)) << std::hex << handler;
            }
        }
    }

    // One microsecond short of T (none for T = 0): the own state and the
    // clock alone; at T and past 32 bits: the sound on its side of the timer
    // start, the next state.
    void check_clock_timer_start(const velquora::event_overlay::ClockTimerStartRow& row) {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        using Timer = velquora::event_overlay::ClockTimerStartRow::Timer;
        const std::vector<GuestRange> timers = {
            {event_world::timer_slots, event_world::timer_slot_count * event_world::timer_slot_size},
            {event_world::timer_count, 4}};
        if (row.microseconds != 0) {
            world->set_clock_us(row.microseconds - 1);
            const HandlerOutcome out = run_handler(row.address, 24, timers);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address})
                << std::hex << row.address;
        }
        const uint32_t timer = row.timer == Timer::keyed  ? s60::start_event_timer_address
                               : row.timer == Timer::shot ? s285::start_shot_timer_address
                                                          : s285::start_shot_timer_b_address;
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
        if (row.plays_sound && !row.sound_after) expected.push_back(s285::play_event_sound_address);
        expected.push_back(timer);
        if (row.plays_sound && row.sound_after) expected.push_back(s285::play_event_sound_address);
        for (uint64_t t : {uint64_t{row.microseconds}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(t);
            const HandlerOutcome out = run_handler(row.address, 24, with_service_frames_below(timers, 24));
            EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, row.microseconds}));
            for (const ServiceCall& c : out.calls) {
                if (c.address == s285::play_event_sound_address) {
                    EXPECT_EQ(c.a0, row.sound) << std::hex << row.address;
                }
                if (c.address == s60::start_event_timer_address) {
                    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1}), (std::vector<uint32_t>{row.key1, row.key2}))
                        << std::hex << row.address;
                }
            }
        }
    }

    // The routine's 0: the own state and no other call; its 1: the steps in
    // order, the next state. The floats in f12, f14, a2, a3 and the stack
    // words, every module float read at the call.
    void check_camera_shot_steps(const velquora::event_overlay::CameraShotStepsRow& row) {
        namespace eo = velquora::event_overlay;
        namespace s285 = velquora::section_285;
        for (const FloatSource& v : row.values) move(v);
        const uint32_t routine = row.scalar ? s285::interpolate_camera_shot_scalar_address
                                            : s285::interpolate_camera_shot_address;
        std::vector<GuestRange> allowed = below(eo::camera_shot_frame_size(row));
        prepare_stores(allowed, row.section, row.steps, row.step_count);
        for (int done = 0; done < 2; ++done) {
            world->set_answer(routine, done);
            const HandlerOutcome out =
                run_handler(row.address, eo::camera_shot_frame_size(row), allowed, eo::camera_shot_frame_ra(row));
            EXPECT_EQ(out.v0, done ? row.next : row.own) << std::hex << row.address;
            std::vector<uint32_t> expected = {routine};
            if (done) append_step_calls(expected, row.steps, row.step_count);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].f12, value_of(row.values[0])) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].f14, value_of(row.values[1])) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a2, float_bits(value_of(row.values[2]))) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a3, float_bits(value_of(row.values[3]))) << std::hex << row.address;
            const int stacked = row.scalar ? 12 : 10;
            for (int w = 0; w < stacked; ++w)
                EXPECT_EQ(stack_word(0, w), float_bits(value_of(row.values[4 + w]))) << std::hex << row.address << " word " << w;
            size_t call = 1;
            expect_steps(row.section, row.steps, row.step_count, out.calls, call, done != 0, row.address);
        }
    }

    // Where the placement checks lay out what they write: chain task n at
    // +0x100n below the track-4 task, its object at +0x80 from it, the
    // object's kind record at +0x1000 + 0x40n; the object array and object k.
    static constexpr uint32_t shape_area = 0x80780000;
    static constexpr uint32_t chain_task_at(uint32_t n) { return shape_area + 0x100 * n; }
    static constexpr uint32_t chain_record_at(uint32_t n) { return shape_area + 0x1000 + 0x40 * n; }
    static constexpr uint32_t object_array = shape_area + 0x2000, object_at = shape_area + 0x2100,
                              object_record = shape_area + 0x2200;
    static uint32_t post_address(const velquora::event_overlay::ActorCall& post) {
        return post.kind == Kind::motion ? velquora::section_60::post_actor_motion_address
                                         : velquora::section_60::post_actor_timed_motion_address;
    }

    // One microsecond short of T (none for T = 0): the own state, the clock
    // alone; at T: the steps before, the post, the steps after, the next state.
    void check_clock_gated_post_steps(const velquora::event_overlay::ClockGatedPostStepsRow& row) {
        namespace eo = velquora::event_overlay;
        namespace s60 = velquora::section_60;
        std::vector<GuestRange> allowed = below(eo::motion_frame_size);
        prepare_stores(allowed, row.section, row.steps.before, row.steps.before_count);
        prepare_stores(allowed, row.section, row.steps.after, row.steps.after_count);
        for (const uint64_t t : {uint64_t{row.microseconds} - 1, uint64_t{row.microseconds}}) {
            if (row.microseconds == 0 && t != 0) continue;
            world->set_clock_us(t);
            const bool passes = t >= row.microseconds;
            const HandlerOutcome out = run_handler(row.address, eo::motion_frame_size, allowed, eo::motion_frame_ra);
            EXPECT_EQ(out.v0, passes ? row.next : row.own) << std::hex << row.address;
            std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
            if (passes) {
                append_step_calls(expected, row.steps.before, row.steps.before_count);
                expected.push_back(post_address(row.post));
                append_step_calls(expected, row.steps.after, row.steps.after_count);
            }
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address << " at " << std::dec << t;
            EXPECT_EQ(out.calls[0].a1, row.microseconds) << std::hex << row.address;
            size_t call = 1;
            expect_steps(row.section, row.steps.before, row.steps.before_count, out.calls, call, passes, row.address);
            if (passes) expect_actor_call(row.post, call++, row.address);
            expect_steps(row.section, row.steps.after, row.steps.after_count, out.calls, call, passes, row.address);
        }
    }

    // Gated: the ready query's 0 keeps the own state with no other call, its
    // 1 calls the target routine with x. Plain: the post, the target call
    // with x and the store of 0, the state N.
    void check_actor_target(const velquora::event_overlay::ActorTargetRow& row) {
        namespace eo = velquora::event_overlay;
        const uint32_t frame = eo::actor_target_frame_size(row), ra = eo::actor_target_frame_ra(row);
        std::vector<GuestRange> allowed = below(frame);
        const uint32_t word = row.store != 0 ? eo::module_address(row.section, row.store) : 0;
        if (word != 0) {
            allowed.push_back({word, 4});
            mem.write_u32(word, 0x5EED5EEDu);
        }
        for (int ready = row.ready != 0 ? 0 : 1; ready < 2; ++ready) {
            if (row.ready != 0) world->set_answer(row.ready, ready);
            const HandlerOutcome out = run_handler(row.address, frame, allowed, ra);
            EXPECT_EQ(out.v0, ready ? row.next : row.own) << std::hex << row.address;
            std::vector<uint32_t> expected;
            if (row.ready != 0) expected.push_back(row.ready);
            if (ready && row.post.kind != eo::ActorCall::Kind::none) expected.push_back(post_address(row.post));
            if (ready) expected.push_back(row.target);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            if (!ready) continue;
            if (row.post.kind != eo::ActorCall::Kind::none) expect_actor_call(row.post, 0, row.address);
            EXPECT_EQ(out.calls.back().a0, row.x) << std::hex << row.address;
            if (word != 0) {
                EXPECT_EQ(mem.u32(word), 0u) << std::hex << row.address;
            }
        }
    }

    // Object k of the track-3 task's array: short of T nothing written; at T
    // x, y, z, the yaw and, where the row shows it, the visible byte 1.
    void check_clock_object_placement(const velquora::event_overlay::ClockObjectPlacementRow& row) {
        namespace g = velquora::globals;
        for (const FloatSource& v : row.position) move(v);
        mem.write_u32(g::track3_objects_word, object_array);
        mem.write_u32(object_array + 4 * row.object, object_at);
        mem.write_u32(object_at + 0x30, object_record);
        const std::vector<GuestRange> written = {{object_record + 4, 12}, {object_record + 0x12, 2}, {object_at + 0x22, 1}};
        for (const uint64_t t : {uint64_t{row.microseconds} - 1, uint64_t{row.microseconds}}) {
            if (row.microseconds == 0 && t != 0) continue;
            for (uint32_t o = 4; o < 0x14; o += 4) mem.write_u32(object_record + o, 0x5EED5EEDu);
            mem.write_u8(object_at + 0x22, 0x77);
            world->set_clock_us(t);
            const bool passes = t >= row.microseconds;
            const HandlerOutcome out = run_handler(row.address, 24, passes ? written : std::vector<GuestRange>{});
            EXPECT_EQ(out.v0, passes ? row.next : row.own) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::event_clock_reached_us_address});
            if (!passes) continue;
            for (uint32_t i = 0; i < 3; ++i)
                EXPECT_EQ(mem.u32(object_record + 4 + 4 * i), float_bits(value_of(row.position[i]))) << std::hex << row.address;
            EXPECT_EQ(mem.u16(object_record + 0x12), row.yaw) << std::hex << row.address;
            EXPECT_EQ(mem.u8(object_at + 0x22), row.shows ? 1u : 0x77u) << std::hex << row.address;
        }
    }

    // The chain down to position n and n's object: the guard's missing object
    // (nothing written, no call), the clock one microsecond short of T, then
    // the passing call: the given fields only, the steps around the post, the
    // state.
    void check_actor_placement_post(const velquora::event_overlay::ActorPlacementPostRow& row) {
        namespace eo = velquora::event_overlay;
        namespace g = velquora::globals;
        namespace s60 = velquora::section_60;
        using Gate = eo::ActorPlacementPostRow::Gate;
        for (const FloatSource& v : row.position) move(v);
        mem.write_u32(g::actor_layer_task, chain_task_at(0));
        for (uint32_t n = 0; n < row.chain; ++n) mem.write_u32(chain_task_at(n) + 8, chain_task_at(n + 1));
        for (uint32_t n = 1; n <= row.chain; ++n) {
            mem.write_u32(chain_task_at(n) + 0x24, chain_task_at(n) + 0x80);
            mem.write_u32(chain_task_at(n) + 0x80 + 0x2C, chain_record_at(n));
        }
        const uint32_t record = chain_record_at(row.chain);
        std::vector<GuestRange> allowed = below(eo::motion_frame_size);
        allowed.push_back({record + 4, 12});
        allowed.push_back({record + 0x12, 2});
        prepare_stores(allowed, row.section, row.steps.before, row.steps.before_count);
        prepare_stores(allowed, row.section, row.steps.after, row.steps.after_count);
        const auto held = [&](uint32_t first_object) {
            mem.write_u32(chain_task_at(row.chain) + 0x24, first_object);
            for (uint32_t o = 4; o < 0x14; o += 4) mem.write_u32(record + o, 0x5EED5EEDu);
            const HandlerOutcome out = run_handler(row.address, eo::motion_frame_size, below(eo::motion_frame_size),
                                                   eo::motion_frame_ra);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            mem.write_u32(chain_task_at(row.chain) + 0x24, chain_task_at(row.chain) + 0x80);
            return call_addresses(out.calls);
        };
        std::vector<uint32_t> expected;
        if (row.gate == Gate::guard) {
            EXPECT_TRUE(held(0).empty()) << std::hex << row.address;
        }
        if (row.gate == Gate::clock) {
            expected.push_back(s60::event_clock_reached_us_address);
            if (row.microseconds != 0) {
                world->set_clock_us(row.microseconds - 1);
                EXPECT_EQ(held(chain_task_at(row.chain) + 0x80), expected) << std::hex << row.address;
            }
            world->set_clock_us(row.microseconds);
        }
        const size_t first_step = expected.size();
        append_step_calls(expected, row.steps.before, row.steps.before_count);
        expected.push_back(s60::post_actor_motion_address);
        append_step_calls(expected, row.steps.after, row.steps.after_count);
        for (uint32_t o = 4; o < 0x14; o += 4) mem.write_u32(record + o, 0x5EED5EEDu);
        const HandlerOutcome out = run_handler(row.address, eo::motion_frame_size, allowed, eo::motion_frame_ra);
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(mem.u32(record + 4 + 4 * i),
                      (row.fields & (1u << i)) != 0 ? float_bits(value_of(row.position[i])) : 0x5EED5EEDu)
                << std::hex << row.address << " field " << i;
        EXPECT_EQ(mem.u16(record + 0x12), (row.fields & 8u) != 0 ? row.yaw : 0x5EEDu) << std::hex << row.address;
        size_t call = first_step;
        expect_steps(row.section, row.steps.before, row.steps.before_count, out.calls, call, true, row.address);
        expect_actor_call(row.post, call++, row.address);
        expect_steps(row.section, row.steps.after, row.steps.after_count, out.calls, call, true, row.address);
    }
};

}  // namespace testbench
