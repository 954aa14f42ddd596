// The family harness of the timed motion families: the slide of an event
// object on a keyed timer (slide_object_on_timer) and the actor walk on a
// keyed frame counter with its footsteps (actor_walk_frames). Each check runs
// a member row through get_function in the cases that tell its results apart,
// on stand-ins for the timer, counter, ready, motion and sound services, with
// the calls in order and their arguments, the frame, the home words, the
// callee-saved registers and the memory it may change (only the moved
// record's fields). The expected positions are worked out from the row by
// the families' formulas, in the precision each row names.
#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_form_harness.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/slide_object_on_timer.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

class EventMotionFamilyHarness : public EventFormHarness {
protected:
    using EventFormHarness::EventFormHarness;

    // The stand-ins: the elapsed time of every keyed timer, the frame count of
    // every counter, the counter's end, the motion tests (answering to one
    // frame value) and the ready tests (recorders: their answers are set).
    void stand_in_motion_services(std::vector<uint32_t> ready_tests, std::vector<uint32_t> motion_tests) {
        namespace s60 = velquora::section_60;
        world->stand_in_for(60, s60::event_timer_elapsed_us_address, [this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(elapsed_us >> 32);
            c->r3 = static_cast<uint32_t>(elapsed_us);
        });
        world->stand_in_for(60, s60::event_frames_since_address, [this](uint8_t*, zephr_context* c) { c->r2 = frames; });
        world->stand_in_for(60, s60::event_frame_counter_reached_address,
                            [this](uint8_t*, zephr_context* c) { c->r2 = counter_reached ? 1 : 0; });
        for (uint32_t a : {s60::stop_event_timer_address, s60::stop_event_frame_counter_address}) world->record(60, a);
        world->record(285, velquora::section_285::play_positional_sound_address);
        for (uint32_t a : ready_tests) world->record(60, a);  // answers: world->set_answer
        for (uint32_t a : motion_tests)
            world->stand_in_for(60, a, [this](uint8_t*, zephr_context* c) {
                c->r2 = static_cast<uint32_t>(c->r5) == footfall_frame ? 1 : 0;
            });
    }
    uint64_t elapsed_us = 0;
    uint32_t frames = 0;
    bool counter_reached = false;
    uint32_t footfall_frame = 0xFFFFFFFF;  // the frame value the motion tests answer to

    float single_of(const velquora::event_overlay::SlideSource& s) const {
        return s.module_word != 0 ? mem.f32(s.module_word) : static_cast<float>(s.constant);
    }
    double double_of(const velquora::event_overlay::SlideSource& s) const {
        return s.module_word != 0 ? mem.f64(s.module_word) : s.constant;
    }

    // Short of the end (a fraction below one and one far past it, the count
    // past 32 bits), and at the end.
    void check_slide_object_on_timer(const velquora::event_overlay::SlideObjectOnTimerRow& row) {
        namespace s60 = velquora::section_60;
        cast.build_objects(row.object + 2);
        const uint32_t record = EventCast::record(row.object);
        for (const uint64_t us : {uint64_t{1'250'000}, uint64_t{0x100000005ull}}) {
            elapsed_us = us;
            mem.write_f32(record + 4, -1.0f);
            mem.write_f32(record + 0xC, -1.0f);
            short_of_end(row);
            const HandlerOutcome out = run_handler(row.address, 24, moved(record, 24));
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            const std::vector<uint32_t> order = row.move_first
                                                    ? std::vector<uint32_t>{s60::event_timer_elapsed_us_address,
                                                                            s60::event_clock_reached_us_address}
                                                    : std::vector<uint32_t>{end_test(row),
                                                                            s60::event_timer_elapsed_us_address};
            ASSERT_EQ(call_addresses(out.calls), order) << std::hex << row.address;
            if (row.timer_first) check_timer_end_call(row, out.calls[0]);
            const size_t timer = row.move_first ? 0 : 1;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[timer].a0, out.calls[timer].a1}),
                      (std::vector<uint32_t>{row.key_a, row.key_b}));
            const float frac = static_cast<float>(static_cast<double>(us) / mem.f64(row.divisor_double) / row.divisor);
            EXPECT_EQ(mem.f32(record + 4), single_of(row.x_base) + single_of(row.x_scale) * frac) << std::hex << row.address;
            const float z = row.z_double ? static_cast<float>(double_of(row.z_base) + double_of(row.z_scale) * static_cast<double>(frac))
                                         : single_of(row.z_base) + single_of(row.z_scale) * frac;
            EXPECT_EQ(mem.f32(record + 0xC), z) << std::hex << row.address;
        }
        mem.write_f32(record + 4, -1.0f);
        mem.write_f32(record + 0xC, -1.0f);
        world->set_clock_us(row.end_us);
        if (row.timer_first) world->set_answer(s60::event_timer_reached_seconds_address, 1);
        const HandlerOutcome out = run_handler(row.address, 24, moved(record, 24));
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        std::vector<uint32_t> order = {end_test(row), s60::stop_event_timer_address};
        if (row.move_first) order.insert(order.begin(), s60::event_timer_elapsed_us_address);
        ASSERT_EQ(call_addresses(out.calls), order) << std::hex << row.address;
        if (row.timer_first) check_timer_end_call(row, out.calls[0]);
        EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1}), (std::vector<uint32_t>{row.key_a, row.key_b}));
        EXPECT_EQ(mem.f32(record + 4), row.move_first ? mem.f32(row.end_x) : -1.0f) << std::hex << row.address;
        EXPECT_EQ(mem.f32(record + 0xC), row.move_first ? mem.f32(row.end_z) : -1.0f) << std::hex << row.address;
        // Without its object the slide stores nothing and keeps its results.
        mem.write_u32(event_cast::kernel_object_array + 4 * row.object, 0);
        short_of_end(row);
        EXPECT_EQ(run_handler(row.address, 24).v0, row.own) << std::hex << row.address << " without its object";
    }

    // The counter's end with the actor ready and not ready, the count past
    // 2^31, and the footsteps on the first value, the second and neither.
    void check_actor_walk_frames(const velquora::event_overlay::ActorWalkFramesRow& row) {
        namespace s60 = velquora::section_60;
        namespace eo = velquora::event_overlay;
        build_actor_chain(row.slot + 1);
        const uint32_t record = EventCast::kind(row.slot + 1);
        const auto walk = [&](bool reached, bool ready, uint32_t n, uint32_t footfall) {
            counter_reached = reached;
            world->set_answer(row.ready, ready ? 1 : 0);
            frames = n;
            footfall_frame = footfall;
            mem.write_f32(record + 4, -1.0f);
            mem.write_f32(record + 8, 7.5f);
            mem.write_f32(record + 0xC, -1.0f);
            return run_handler(row.address, eo::actor_walk_frame_size, moved(record, eo::actor_walk_frame_size), eo::actor_walk_frame_ra);
        };
        HandlerOutcome out = walk(true, true, 55, 0xFFFFFFFF);
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frame_counter_reached_address, row.ready,
                                                                    s60::stop_event_frame_counter_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{4, row.key_b, row.frames}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{4, row.key_b}));
        EXPECT_EQ(mem.f32(record + 4), -1.0f) << "no move as the walk ends";
        const struct {
            bool reached, ready;
            uint32_t n;
        } running[] = {{true, false, 60}, {false, true, 0x80000001u}, {false, false, 0}};
        for (const auto& c : running) {
            out = walk(c.reached, c.ready, c.n, 0xFFFFFFFF);
            const std::string at = std::to_string(c.n);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address << std::dec << " " << at;
            std::vector<uint32_t> order = {s60::event_frame_counter_reached_address};
            if (c.reached) order.push_back(row.ready);
            order.push_back(s60::event_frames_since_address);
            if (row.footsteps.motion_is != 0) order.insert(order.end(), 2, row.footsteps.motion_is);
            ASSERT_EQ(call_addresses(out.calls), order) << std::hex << row.address << std::dec << " " << at;
            const float frac = static_cast<float>(c.n) / static_cast<float>(row.frames);
            EXPECT_GT(frac, c.n == 60 ? 1.0f : c.n == 0 ? -1.0f : 3.0e7f);
            EXPECT_EQ(mem.f32(record + 4), value_of(row.x0) + value_of(row.dx) * frac) << std::hex << row.address;
            EXPECT_EQ(mem.f32(record + 8), 7.5f);
            EXPECT_EQ(mem.f32(record + 0xC), value_of(row.z0) + value_of(row.dz) * frac) << std::hex << row.address;
        }
        // A broken actor chain: no store and no footstep, the result stays.
        mem.write_u32(EventCast::task(row.slot) + 8, 0);
        out = walk(false, false, 11, row.footsteps.first);
        EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " without its actor";
        EXPECT_EQ(mem.f32(record + 4), -1.0f) << std::hex << row.address << " without its actor";
        for (const ServiceCall& c : out.calls)
            EXPECT_NE(c.address, velquora::section_285::play_positional_sound_address) << std::hex << row.address;
        build_actor_chain(row.slot + 1);
        if (row.footsteps.motion_is == 0) return;
        const eo::Footsteps& f = row.footsteps;
        for (const uint32_t footfall : {f.first, f.second}) {
            out = walk(false, false, 11, footfall);
            EXPECT_EQ(out.v0, row.own);
            std::vector<uint32_t> order = {s60::event_frame_counter_reached_address, s60::event_frames_since_address,
                                           f.motion_is};
            if (footfall == f.second) order.push_back(f.motion_is);
            order.push_back(velquora::section_285::play_positional_sound_address);
            ASSERT_EQ(call_addresses(out.calls), order) << std::hex << row.address << std::dec << " " << footfall;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{f.motion, f.first}));
            const testbench::ServiceCall& sound = out.calls.back();
            EXPECT_EQ(sound.f12, mem.f32(record + 4)) << "x after the handler's store";
            EXPECT_EQ(sound.f14, 7.5f);
            EXPECT_EQ(sound.a2, std::bit_cast<uint32_t>(mem.f32(record + 0xC)));
            EXPECT_EQ(sound.a3, f.sound);
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), std::bit_cast<uint32_t>(value_of(f.loudness)));
            EXPECT_EQ(stack_word(out.calls.size() - 1, 1), std::bit_cast<uint32_t>(f.distance));
        }
    }

    // The actor chain down to `depth` tasks, each with its first object and kind record.
    void build_actor_chain(uint32_t depth) { cast.build_chain(depth > 4 ? depth : 4); }

private:
    // The test that ends a slide (the clock, or the slide's own timer), and
    // the world set one short of it: the clock a microsecond before the end,
    // or the timer answering 0.
    static uint32_t end_test(const velquora::event_overlay::SlideObjectOnTimerRow& row) {
        namespace s60 = velquora::section_60;
        return row.timer_first ? s60::event_timer_reached_seconds_address : s60::event_clock_reached_us_address;
    }
    void short_of_end(const velquora::event_overlay::SlideObjectOnTimerRow& row) {
        if (row.timer_first) {
            world->set_answer(velquora::section_60::event_timer_reached_seconds_address, 0);
            world->set_clock_us(0xFFFFFFFFull + 1);  // the clock is not asked
        } else {
            world->set_clock_us(row.end_us - 1);
        }
    }
    void check_timer_end_call(const velquora::event_overlay::SlideObjectOnTimerRow& row, const ServiceCall& c) const {
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2}),
                  (std::vector<uint32_t>{row.key_a, row.key_b, std::bit_cast<uint32_t>(row.timer_seconds)}))
            << std::hex << row.address;
    }
    std::vector<GuestRange> moved(uint32_t record, uint32_t frame) const {
        std::vector<GuestRange> allowed = below(frame);
        allowed.push_back({record + 4, 4});
        allowed.push_back({record + 0xC, 4});
        return allowed;
    }
};

}  // namespace testbench
