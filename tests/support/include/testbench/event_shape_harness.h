// The family harness of the handler shapes that section 84 added to the
// event overlays' library: the clock-timer start, the actor target, the
// object placement and the actor placement (the camera shot with its steps
// and the step checks are the form harness's), each member row run through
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
#include "velquora/event_overlay/clock_object_placement.h"
#include "velquora/event_overlay/clock_timer_start.h"
#include "velquora/game_globals.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

class EventShapeHarness : public EventFormHarness {
protected:
    using EventFormHarness::EventFormHarness;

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
