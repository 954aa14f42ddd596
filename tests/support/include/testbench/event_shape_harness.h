// The family harness of the handler shapes that section 84 added to the
// event overlays' library: the clock-timer start and the camera shot with its
// A-path steps, each member row run through get_function in the cases that
// tell its results apart, with its calls in order and their arguments and
// stack words, the frame, the home words, the callee-saved registers and the
// memory it may change.
#pragma once

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_form_harness.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/clock_timer_start.h"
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
    // order (the calls with their words or floats, the stores; a placement step
    // writes nothing here, with no cast set up), the next
    // state. The floats in f12, f14, a2, a3 and the stack words, every module
    // float read at the call.
    void check_camera_shot_steps(const velquora::event_overlay::CameraShotStepsRow& row) {
        namespace eo = velquora::event_overlay;
        namespace s285 = velquora::section_285;
        using K = eo::EventAction::Kind;
        for (const FloatSource& v : row.values) move(v);
        const uint32_t routine = row.scalar ? s285::interpolate_camera_shot_scalar_address
                                            : s285::interpolate_camera_shot_address;
        std::vector<GuestRange> allowed = below(eo::camera_shot_frame_size(row));
        for (uint32_t s = 0; s < row.step_count; ++s)
            if (row.steps[s].kind == K::set_word) {
                allowed.push_back({eo::module_address(row.section, row.steps[s].address), 4});
                mem.write_u32(eo::module_address(row.section, row.steps[s].address), ~row.steps[s].words[0]);
            }
        for (int done = 0; done < 2; ++done) {
            world->set_answer(routine, done);
            const HandlerOutcome out =
                run_handler(row.address, eo::camera_shot_frame_size(row), allowed, eo::camera_shot_frame_ra(row));
            EXPECT_EQ(out.v0, done ? row.next : row.own) << std::hex << row.address;
            std::vector<uint32_t> expected = {routine};
            if (done)
                for (uint32_t s = 0; s < row.step_count; ++s)
                    if (makes_call(row.steps[s])) expected.push_back(row.steps[s].address);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].f12, value_of(row.values[0])) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].f14, value_of(row.values[1])) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a2, float_bits(value_of(row.values[2]))) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a3, float_bits(value_of(row.values[3]))) << std::hex << row.address;
            const int stacked = row.scalar ? 12 : 10;
            for (int w = 0; w < stacked; ++w)
                EXPECT_EQ(stack_word(0, w), float_bits(value_of(row.values[4 + w]))) << std::hex << row.address << " word " << w;
            size_t call = 1;
            for (uint32_t s = 0; s < row.step_count; ++s) {
                const eo::EventAction& step = row.steps[s];
                const uint32_t word = eo::module_address(row.section, step.address);
                if (step.kind == K::set_word) {
                    EXPECT_EQ(mem.u32(word), done ? step.words[0] : ~step.words[0]) << std::hex << row.address;
                    continue;
                }
                if (!done || !makes_call(step)) continue;  // a placement's stores: the rows' own tests
                const ServiceCall& c = out.calls[call++];
                if (step.kind == K::call_floats) {
                    EXPECT_EQ(c.f12, value_of(step.floats[0])) << std::hex << row.address;
                    if (step.count > 1) {
                        EXPECT_EQ(c.f14, value_of(step.floats[1])) << std::hex << row.address;
                    }
                    if (step.count > 2) {
                        EXPECT_EQ(c.a2, float_bits(value_of(step.floats[2]))) << std::hex << row.address;
                    }
                } else {
                    EXPECT_EQ(step.kind, K::call) << std::hex << row.address;
                    const uint32_t words[4] = {c.a0, c.a1, c.a2, c.a3};
                    for (uint32_t i = 0; i < step.count && i < 4; ++i)
                        EXPECT_EQ(words[i], step.words[i]) << std::hex << row.address;
                }
            }
        }
    }
};

}  // namespace testbench
