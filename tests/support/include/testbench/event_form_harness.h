// The family harness of the handler forms that section 69 brought to the
// event overlays' library, of the built-in forms with an action or a camera,
// and of the camera shot with its steps (with the checks of the steps that
// other families make around their main call): one check per family, on top of EventFamilyHarness, that runs a
// member row through get_function in the cases that tell its results apart,
// with the calls in order and their arguments and stack words, the frame,
// the home words, the callee-saved registers and the memory it may change.
// The services these rows call that the world does not run are recording
// stand-ins (record_form_services()); with hostile services (the world's
// set_hostile) a member that keeps a value in a scratch register or in its
// callees' argument area across a call shows.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_family_harness.h"
#include "velquora/event_overlay/arm_waits_long.h"
#include "velquora/event_overlay/camera_shot_steps.h"
#include "velquora/event_overlay/clock_effects.h"
#include "velquora/event_overlay/fade_start_sound.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/light_fade_gate.h"
#include "velquora/event_overlay/ordered_gate_place_post.h"
#include "velquora/event_overlay/ordered_light_calls.h"
#include "velquora/event_overlay/spawn_bank_object.h"
#include "velquora/event_overlay/track_gated_message_start.h"
#include "velquora/event_overlay/track_waits_level_start.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

namespace event_form {
inline constexpr uint32_t input_block = 0x80089354;
inline constexpr uint32_t fade_byte = 0x801BBD54;
inline constexpr uint32_t event_task_word = 0x801D8D60;
inline constexpr uint32_t service_frames = 0x200;  // the frames of the runtime's services below a handler's
// Where the one-object spawn's task, array and object lie for its checks.
inline constexpr uint32_t spawn_task = 0x80690000;
inline constexpr uint32_t spawn_object = 0x80690100;
inline constexpr uint32_t spawn_kind = 0x80690200;
inline constexpr uint32_t spawn_array = 0x8008DA88;
}  // namespace event_form

class EventFormHarness : public EventFamilyHarness {
protected:
    using EventFamilyHarness::EventFamilyHarness;
    using FloatSource = velquora::event_overlay::FloatSource;

    // The services of the forms that the world does not run, as recorders;
    // those named in `live` keep running as written.
    void record_form_services(std::vector<uint32_t> live = {}) {
        const auto record = [&](uint16_t section, uint32_t address) {
            if (std::find(live.begin(), live.end(), address) == live.end()) world->record(section, address);
        };
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        for (uint32_t a : {s285::set_camera_eye_address, s285::set_camera_target_address, s285::start_shot_timer_address,
                           s285::interpolate_camera_shot_address, s285::start_event_screen_fade_address,
                           s285::count_bank_record_address})
            record(285, a);
        for (uint32_t a : {s60::load_bank_resources_address, s60::fade_event_lights_address, s60::start_event_timer_1_address,
                           s60::set_event_light_count_address, s60::set_event_light_color_address,
                           s60::set_event_light_direction_address, s60::set_event_ambient_color_address,
                           s60::spawn_event_effect_c_address, s60::spawn_event_effect_d_address,
                           s60::event_actor04_set_option1_address, s60::event_actor04_set_option2_address,
                           s60::event_actor15_set_option1_address, s60::release_event_actors_address})
            record(60, a);
        record(6, s6::create_object_address);
        record(6, s6::collect_task_objects_address);
        record(6, s6::create_task_address);
        record(11, s11::set_indexed_object_bank_entry_address);
    }

    // The camera for section 285's own camera routines: the camera holder's
    // object and its kind record, eye and target at -1.0, the shot timer
    // counting in seconds of 1e6 microseconds.
    // The camera services that set_up_live_camera's tests run as written.
    static std::vector<uint32_t> live_camera_services() {
        namespace s285 = velquora::section_285;
        return {s285::set_camera_eye_address, s285::set_camera_target_address, s285::start_shot_timer_address,
                s285::interpolate_camera_shot_address};
    }
    void set_up_live_camera(uint32_t object, uint32_t record) {
        namespace g = velquora::globals;
        mem.write_u32(g::camera_holder, object);
        mem.write_u32(object + 0x2C, record);
        for (uint32_t o = 0x30; o < 0x48; o += 4) mem.write_f32(record + o, -1.0f);
        mem.write_f64(g::shot_us_per_second, 1'000'000.0);
    }

    // What a float source passes now: its constant, or the module float as it stands.
    float value_of(const FloatSource& source) const {
        return source.module_word != 0 ? mem.f32(source.module_word) : source.constant;
    }
    // Every module float a row names moves, so a member that kept an earlier read shows.
    void move(const FloatSource& source) {
        if (source.module_word != 0) mem.write_f32(source.module_word, mem.f32(source.module_word) + 0.5f);
    }
    std::vector<GuestRange> below(uint32_t frame) const {
        return {{sp() - frame - event_form::service_frames, event_form::service_frames}};
    }

    // The action of a passing gate, as the call at `index` of the log.
    void expect_gate_action(const velquora::event_overlay::GateAction& action, size_t index, uint32_t handler) {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        using K = velquora::event_overlay::GateAction::Kind;
        ASSERT_LT(index, world->calls().size()) << std::hex << handler;
        const ServiceCall& c = world->calls()[index];
        switch (action.kind) {
        case K::shot_timer:
            EXPECT_EQ(c.address, s285::start_shot_timer_address) << std::hex << handler;
            break;
        case K::event_timer_1:
            EXPECT_EQ(c.address, s60::start_event_timer_1_address) << std::hex << handler;
            EXPECT_EQ(c.a0, action.value) << std::hex << handler;
            break;
        case K::sound:
            EXPECT_EQ(c.address, s285::play_event_sound_address) << std::hex << handler;
            EXPECT_EQ(c.a0, action.value) << std::hex << handler;
            break;
        default:
            ADD_FAILURE() << "an action these checks do not cover";
        }
    }

    // Track T's first machine below, at and past the threshold S, the armed
    // wait (2, 1) at 4 short of or at its target; a gate passes only with both.
    struct TrackWaitCase {
        int32_t state, waited;
        bool passes;
    };
    std::vector<TrackWaitCase> track_wait_cases(int32_t threshold) {
        world->arm({{2, 1, 4}});
        return {{-1, 4, false}, {threshold - 1, 4, false}, {threshold, 9, false}, {threshold, 4, true}, {threshold + 1, 5, true}};
    }
    // Sets the case up; gives the calls the gate makes before any action (no
    // wait query below the threshold).
    std::vector<uint32_t> enter_track_wait_case(uint32_t track, int32_t threshold, const TrackWaitCase& c) {
        namespace s60 = velquora::section_60;
        world->set_state(track, 0, c.state);
        world->set_state(2, 1, c.waited);
        std::vector<uint32_t> expected = {s60::get_event_track_address};
        if (c.state >= threshold) expected.push_back(s60::event_waits_satisfied_address);
        return expected;
    }

    // The action only in the call that passes.
    void check_track_waits_action(const velquora::event_overlay::TrackWaitsGateRow& row) {
        using K = velquora::event_overlay::GateAction::Kind;
        // A cleared word is a store, not a call: it holds its sentinel until the call that passes.
        const bool clears = row.action.kind == K::clear_word;
        const bool acts = row.action.kind != K::none && !clears;
        std::vector<GuestRange> allowed = below(24);
        if (clears) allowed.push_back({row.action.value, 4});
        for (const TrackWaitCase& c : track_wait_cases(row.threshold)) {
            const std::vector<uint32_t> expected = enter_track_wait_case(row.track, row.threshold, c);
            if (clears) mem.write_u32(row.action.value, 0xC1EA0000u);
            const HandlerOutcome out = run_handler(row.address, 24, allowed);
            if (clears) {
                EXPECT_EQ(mem.u32(row.action.value), c.passes ? 0u : 0xC1EA0000u) << std::hex << row.address;
            }
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " at " << c.state;
            ASSERT_EQ(call_addresses(out.calls).size(), expected.size() + (c.passes && acts ? 1 : 0)) << std::hex << row.address;
            for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(out.calls[i].address, expected[i]) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a0, row.track);
            if (c.passes && acts) expect_gate_action(row.action, 2, row.address);
        }
    }

    // One microsecond short of the time (a gate at 0 µs has no such call),
    // at it and past 32 bits: the action only in the calls that pass.
    void check_clock_action(const velquora::event_overlay::ClockGateRow& row) {
        namespace s60 = velquora::section_60;
        HandlerOutcome out{};
        if (row.microseconds != 0) {
            world->set_clock_us(row.microseconds - 1);
            out = run_handler(row.address, 24);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        }
        for (uint64_t t : {uint64_t{row.microseconds}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(t);
            out = run_handler(row.address, 24);
            EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
            ASSERT_FALSE(out.calls.empty()) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].address, s60::event_clock_reached_us_address) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a0, 0u);
            EXPECT_EQ(out.calls[0].a1, row.microseconds) << std::hex << row.address;
            if (row.action.kind == velquora::event_overlay::GateAction::Kind::none) {
                EXPECT_EQ(out.calls.size(), 1u) << std::hex << row.address;
                continue;
            }
            ASSERT_EQ(out.calls.size(), 2u) << std::hex << row.address;
            expect_gate_action(row.action, 1, row.address);
        }
    }

    // The eye, then the target, each x in f12, y in f14 and z as bits in a2,
    // the module floats read at this call.
    void check_shot_setup(const velquora::event_overlay::ShotSetupRow& row) {
        namespace s285 = velquora::section_285;
        for (int i = 0; i < 3; ++i) move(row.eye[i]), move(row.target[i]);
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        std::vector<uint32_t> expected = {s285::set_camera_eye_address, s285::set_camera_target_address};
        if (row.starts_shot_timer) expected.push_back(s285::start_shot_timer_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        const FloatSource* groups[2] = {row.eye, row.target};
        for (int g = 0; g < 2; ++g) {
            EXPECT_EQ(out.calls[g].f12, value_of(groups[g][0])) << std::hex << row.address;
            EXPECT_EQ(out.calls[g].f14, value_of(groups[g][1])) << std::hex << row.address;
            EXPECT_EQ(out.calls[g].a2, float_bits(value_of(groups[g][2]))) << std::hex << row.address;
        }
    }

    // interpolate_camera_shot with f12/f14 the window, a2/a3 the eye's start
    // x, y and the ten stack words; its 0 keeps N, its 1 gives N + 1.
    void check_shot_interpolation(const velquora::event_overlay::ShotInterpolationRow& row) {
        namespace s285 = velquora::section_285;
        using velquora::event_overlay::shot_interpolation_frame_ra;
        using velquora::event_overlay::shot_interpolation_frame_size;
        for (int i = 0; i < 3; ++i) move(row.eye_start[i]), move(row.eye_end[i]), move(row.target_start[i]), move(row.target_end[i]);
        for (int done = 0; done < 2; ++done) {
            world->set_answer(s285::interpolate_camera_shot_address, done);
            const HandlerOutcome out = run_handler(row.address, shot_interpolation_frame_size, {}, shot_interpolation_frame_ra);
            EXPECT_EQ(out.v0, done ? row.n + 1 : row.n) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
            EXPECT_EQ(out.calls[0].f12, value_of(row.start_time));
            EXPECT_EQ(out.calls[0].f14, value_of(row.end_time));
            EXPECT_EQ(out.calls[0].a2, float_bits(value_of(row.eye_start[0]))) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a3, float_bits(value_of(row.eye_start[1]))) << std::hex << row.address;
            const FloatSource* stack[10] = {&row.eye_start[2],    &row.eye_end[0],      &row.eye_end[1],
                                            &row.eye_end[2],      &row.target_start[0], &row.target_start[1],
                                            &row.target_start[2], &row.target_end[0],   &row.target_end[1],
                                            &row.target_end[2]};
            for (int w = 0; w < 10; ++w)
                EXPECT_EQ(stack_word(0, w), float_bits(value_of(*stack[w]))) << std::hex << row.address << " word " << w;
        }
    }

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

    void check_sound_step(const velquora::event_overlay::SoundStepRow& row) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        EXPECT_EQ(world->sounds(), std::vector<uint32_t>(row.sounds, row.sounds + row.sound_count)) << std::hex << row.address;
        EXPECT_EQ(out.calls.size(), row.sound_count);
    }

    // load_bank_resources(bank, record) per load, a counted one followed by count_bank_record.
    void check_bank_load(const velquora::event_overlay::BankLoadRow& row) {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        size_t i = 0;
        for (uint32_t l = 0; l < row.load_count; ++l) {
            ASSERT_LT(i, out.calls.size()) << std::hex << row.address;
            EXPECT_EQ(out.calls[i].address, s60::load_bank_resources_address);
            EXPECT_EQ(out.calls[i].a0, row.loads[l].bank) << std::hex << row.address;
            EXPECT_EQ(out.calls[i].a1, row.loads[l].record) << std::hex << row.address;
            ++i;
            if (row.loads[l].counted) {
                ASSERT_LT(i, out.calls.size());
                EXPECT_EQ(out.calls[i++].address, s285::count_bank_record_address) << std::hex << row.address;
            }
        }
        EXPECT_EQ(out.calls.size(), i) << std::hex << row.address;
    }

    // fade_event_lights(light, key, seconds; twelve floats from a3 on); its
    // 0 keeps the own state, its 1 gives the next.
    void check_light_fade_gate(const velquora::event_overlay::LightFadeGateRow& row) {
        namespace s60 = velquora::section_60;
        using velquora::event_overlay::light_fade_frame_ra;
        using velquora::event_overlay::light_fade_frame_size;
        for (int done = 0; done < 2; ++done) {
            world->set_answer(s60::fade_event_lights_address, done);
            const HandlerOutcome out = run_handler(row.address, light_fade_frame_size, {}, light_fade_frame_ra);
            EXPECT_EQ(out.v0, done ? row.next : row.own) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::fade_event_lights_address});
            const ServiceCall& c = out.calls[0];
            EXPECT_EQ(c.a0, row.light);
            EXPECT_EQ(c.a1, row.key_b);
            EXPECT_EQ(c.a2, float_bits(row.seconds));
            EXPECT_EQ(c.a3, float_bits(row.values[0]));
            for (int w = 0; w < 11; ++w) EXPECT_EQ(stack_word(0, w), float_bits(row.values[1 + w])) << w;
        }
    }

    void check_arm_waits_long(const velquora::event_overlay::ArmWaitsLongRow& row) {
        namespace s60 = velquora::section_60;
        using velquora::event_overlay::arm_waits_long_frame_size;
        // Six waits armed before: the slots past the count keep theirs.
        const std::vector<EventWorld::Wait> earlier = {{8, 19, 100}, {8, 18, 101}, {8, 17, 102},
                                                       {8, 16, 103}, {8, 15, 104}, {8, 14, 105}};
        world->arm(earlier);
        const uint32_t entry_sp = sp();
        std::vector<uint32_t> triples;
        for (uint32_t w = 0; w < 3 * row.count; ++w) triples.push_back(mem.u32(row.list + 4 * w));
        const HandlerOutcome out = run_handler(row.address, arm_waits_long_frame_size(row.count),
                                               {std::begin(event_handler_call::wait_records), std::end(event_handler_call::wait_records)});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::arm_event_waits_address});
        EXPECT_EQ(out.calls[0].a0, row.count);
        const uint32_t copy = entry_sp - 12 * row.count;  // ends where the caller's argument area begins
        EXPECT_EQ(out.calls[0].a1, copy) << std::hex << row.address;
        std::vector<EventWorld::Wait> expected;
        for (uint32_t t = 0; t < row.count; ++t) {
            expected.push_back({triples[3 * t], triples[3 * t + 1], triples[3 * t + 2]});
            for (uint32_t w = 0; w < 3; ++w) EXPECT_EQ(mem.u32(copy + 12 * t + 4 * w), triples[3 * t + w]);
        }
        expected.insert(expected.end(), earlier.begin() + row.count, earlier.end());
        EXPECT_EQ(world->armed_waits(), expected) << std::hex << row.address;
        EXPECT_EQ(world->armed_word(), row.count);
    }

    void check_ordered_light_calls(const velquora::event_overlay::OrderedLightCallsRow& row) {
        namespace s60 = velquora::section_60;
        using K = velquora::event_overlay::LightCall::Kind;
        size_t first = 0;
        if (row.clocked) {
            world->set_clock_us(row.microseconds - 1);
            const HandlerOutcome out = run_handler(row.address, 24);
            EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
            world->set_clock_us(row.microseconds);
            first = 1;
        }
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.clocked ? row.n + 1 : row.n) << std::hex << row.address;
        ASSERT_EQ(out.calls.size(), first + row.call_count) << std::hex << row.address;
        for (uint32_t i = 0; i < row.call_count; ++i) {
            const velquora::event_overlay::LightCall& l = row.calls[i];
            const ServiceCall& c = out.calls[first + i];
            const uint32_t address = l.kind == K::count ? s60::set_event_light_count_address
                                     : l.kind == K::color ? s60::set_event_light_color_address
                                     : l.kind == K::direction ? s60::set_event_light_direction_address
                                                              : s60::set_event_ambient_color_address;
            EXPECT_EQ(c.address, address) << std::hex << row.address << " call " << i;
            const uint32_t args[4] = {c.a0, c.a1, c.a2, c.a3};
            const int used = l.kind == K::count ? 1 : l.kind == K::ambient ? 3 : 4;
            for (int a = 0; a < used; ++a) EXPECT_EQ(args[a], static_cast<uint32_t>(l.args[a])) << std::hex << row.address;
        }
    }

    // With the fade byte set a tested start touches nothing and gives N;
    // clear (or untested) it clears the input half-word (16 bits only),
    // starts the fade under the event task and plays its sound.
    void check_fade_start_sound(const velquora::event_overlay::FadeStartSoundRow& row) {
        namespace s285 = velquora::section_285;
        using namespace event_form;
        using velquora::event_overlay::fade_frame_ra;
        using velquora::event_overlay::fade_frame_size;
        mem.write_u32(event_task_word, 0x80655500);
        mem.write_u16(input_block - 2, 0x1122);
        mem.write_u16(input_block + 2, 0x5566);
        for (int busy = 1; busy >= 0; --busy) {
            mem.write_u16(input_block, 0x0101);
            mem.write_u8(fade_byte, static_cast<uint8_t>(busy));
            const HandlerOutcome out = run_handler(row.address, fade_frame_size, {{input_block, 2}}, fade_frame_ra);
            if (busy && row.tests_fade_byte) {
                EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
                EXPECT_TRUE(out.calls.empty());
                EXPECT_EQ(mem.u16(input_block), 0x0101u);
                continue;
            }
            EXPECT_EQ(out.v0, row.tests_fade_byte ? row.n + 1 : row.n) << std::hex << row.address;
            EXPECT_EQ(mem.u16(input_block), 0u);
            EXPECT_EQ(mem.u16(input_block + 2), 0x5566u);
            EXPECT_EQ(mem.u16(input_block - 2), 0x1122u);
            ASSERT_EQ(out.calls.size(), row.sounds ? 2u : 1u) << std::hex << row.address;
            const ServiceCall& f = out.calls[0];
            EXPECT_EQ(f.address, s285::start_event_screen_fade_address);
            EXPECT_EQ(f.a0, 0x80655500u);
            EXPECT_EQ((std::vector<uint32_t>{f.a1, f.a2, f.a3}), (std::vector<uint32_t>{row.color[0], row.color[1], row.color[2]}));
            EXPECT_EQ(stack_word(0, 0), row.duration);
            EXPECT_EQ(stack_word(0, 1), 0u);
            EXPECT_EQ(stack_word(0, 2), row.mode);
            if (row.sounds) {
                EXPECT_EQ(world->sounds(), std::vector<uint32_t>{row.sound});
            }
        }
    }

    // The light set: the count, per light its colour and direction (signed
    // bytes as integers), then the ambient, in that order.
    void check_light_set(const velquora::event_overlay::LightSetRow& row) {
        namespace s60 = velquora::section_60;
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(out.calls.size(), 2 + 2 * row.count) << std::hex << row.address;
        EXPECT_EQ(out.calls[0].address, s60::set_event_light_count_address);
        EXPECT_EQ(out.calls[0].a0, row.count);
        for (uint32_t i = 0; i < row.count; ++i) {
            const ServiceCall& colour = out.calls[1 + 2 * i];
            const ServiceCall& direction = out.calls[2 + 2 * i];
            EXPECT_EQ(colour.address, s60::set_event_light_color_address);
            EXPECT_EQ((std::vector<uint32_t>{colour.a0, colour.a1, colour.a2, colour.a3}),
                      (std::vector<uint32_t>{i, row.lights[i].color[0], row.lights[i].color[1], row.lights[i].color[2]}));
            EXPECT_EQ(direction.address, s60::set_event_light_direction_address);
            EXPECT_EQ((std::vector<uint32_t>{direction.a0, direction.a1, direction.a2, direction.a3}),
                      (std::vector<uint32_t>{i, static_cast<uint32_t>(row.lights[i].direction[0]),
                                             static_cast<uint32_t>(row.lights[i].direction[1]),
                                             static_cast<uint32_t>(row.lights[i].direction[2])}));
        }
        const ServiceCall& ambient = out.calls.back();
        EXPECT_EQ(ambient.address, s60::set_event_ambient_color_address);
        EXPECT_EQ((std::vector<uint32_t>{ambient.a0, ambient.a1, ambient.a2}),
                  (std::vector<uint32_t>{row.ambient[0], row.ambient[1], row.ambient[2]}));
    }

    void check_motion_sequence_step(const velquora::event_overlay::MotionSequenceStepRow& row) {
        const HandlerOutcome out = run_handler(row.address, 24);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{velquora::section_60::reset_motion_sequence_address});
        EXPECT_EQ(out.calls[0].a0, row.slot);
    }

    // run_motion_sequence with its eleven words (a0-a3, seven on the stack);
    // its 0 keeps N, its 1 gives N + 1.
    void check_motion_sequence_gate(const velquora::event_overlay::MotionSequenceGateRow& row) {
        namespace s60 = velquora::section_60;
        using velquora::event_overlay::motion_sequence_frame_ra;
        using velquora::event_overlay::motion_sequence_frame_size;
        for (int done = 0; done < 2; ++done) {
            world->set_answer(s60::run_motion_sequence_address, done);
            const HandlerOutcome out = run_handler(row.address, motion_sequence_frame_size, {}, motion_sequence_frame_ra);
            EXPECT_EQ(out.v0, done ? row.n + 1 : row.n) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::run_motion_sequence_address});
            const ServiceCall& c = out.calls[0];
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}),
                      (std::vector<uint32_t>{row.slot, row.first.test, row.first.motion, row.first.p1}))
                << std::hex << row.address;
            const uint32_t expected[7] = {row.first.p2,  float_bits(row.first.speed), row.second.test, row.second.motion,
                                          row.second.p1, row.second.p2,               float_bits(row.second.speed)};
            for (int w = 0; w < 7; ++w) EXPECT_EQ(stack_word(0, w), expected[w]) << std::hex << row.address << " word " << w;
        }
    }

    // A placement gate as the family checks it; a step stores and posts
    // whenever it runs (N), and with its actor missing only posts.
    void check_placement_row(const velquora::event_overlay::PlacementRow& row) {
        if (row.gate) return check_placement(row);
        ASSERT_EQ(row.fields, 0xFu) << std::hex << row.address;
        const uint32_t depth = row.task_index > 4 ? row.task_index : 4;
        cast.build_chain(depth);
        cast.remove_object(row.task_index);
        HandlerOutcome out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address << " without its object";
        ASSERT_EQ(out.calls.size(), 1u) << std::hex << row.address;
        expect_actor_call(row.motion, 0, row.address);
        cast.build_chain(depth);
        const uint32_t kind = EventCast::kind(row.task_index);
        out = run_motion_frame(row.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(kind + 4 + 4 * i), row.position[i]) << std::hex << row.address;
        EXPECT_EQ(mem.u16(kind + 0x12), static_cast<uint16_t>(row.yaw)) << std::hex << row.address;
        ASSERT_EQ(out.calls.size(), 1u);
        expect_actor_call(row.motion, 0, row.address);
    }

    // The ungated place-then-post: the position read now (module floats
    // moved first), the yaw, the motion, N + 1; a missing actor only posts.
    void check_ungated_place_post(const velquora::event_overlay::OrderedGatePlacePostRow& row) {
        using CK = velquora::event_overlay::CueAction::Kind;
        ASSERT_EQ(row.gate_count, 0u) << std::hex << row.address;
        ASSERT_TRUE(row.motion.kind == CK::motion || row.motion.kind == CK::timed_motion) << std::hex << row.address;
        const velquora::event_overlay::ActorCall motion{row.motion.kind == CK::motion ? Kind::motion : Kind::timed_motion,
                                                        row.motion.slot, row.motion.motion, row.motion.p1, row.motion.p2,
                                                        value_of(row.motion.value), 0u, 0u};
        const uint32_t depth = row.k > 4 ? row.k : 4;
        cast.build_chain(depth);
        cast.remove_object(row.k);
        HandlerOutcome out = run_motion_frame(row.address);
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address << " without its object";
        ASSERT_EQ(out.calls.size(), 1u) << std::hex << row.address;
        expect_actor_call(motion, 0, row.address);
        cast.build_chain(depth);
        for (const FloatSource& f : row.position) move(f);
        const uint32_t kind = EventCast::kind(row.k);
        out = run_motion_frame(row.address, {{kind + 4, 12}, {kind + 0x12, 2}});
        EXPECT_EQ(out.v0, row.n + 1) << std::hex << row.address;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(kind + 4 + 4 * i), value_of(row.position[i])) << std::hex << row.address;
        EXPECT_EQ(mem.u16(kind + 0x12), row.yaw) << std::hex << row.address;
        ASSERT_EQ(out.calls.size(), 1u);
        expect_actor_call(motion, 0, row.address);
    }

    // As the track-and-waits gate, with the start call (six words, two on
    // the stack of a 32-byte frame) only in the call that passes.
    void check_track_waits_level_start(const velquora::event_overlay::TrackWaitsLevelStartRow& row) {
        using velquora::event_overlay::motion_frame_ra;
        using velquora::event_overlay::motion_frame_size;
        for (const TrackWaitCase& c : track_wait_cases(row.threshold)) {
            std::vector<uint32_t> expected = enter_track_wait_case(row.track, row.threshold, c);
            const HandlerOutcome out = run_handler(row.address, motion_frame_size, below(motion_frame_size), motion_frame_ra);
            EXPECT_EQ(out.v0, c.passes ? row.n + 1 : row.n) << std::hex << row.address << std::dec << " at " << c.state;
            if (c.passes) expected.push_back(row.start.routine);
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a0, row.track);
            if (!c.passes) continue;
            const ServiceCall& s = out.calls[2];
            EXPECT_EQ((std::vector<uint32_t>{s.a0, s.a1, s.a2, s.a3}),
                      (std::vector<uint32_t>{row.start.enable, row.start.key, float_bits(row.start.seconds), row.start.from}));
            EXPECT_EQ(stack_word(2, 0), row.start.to);
            EXPECT_EQ(stack_word(2, 1), row.start.mode);
        }
    }

    // The one-object spawn on a task whose object array holds its object:
    // the three calls on the task, then the kind record reset.
    void check_spawn_bank_object(const velquora::event_overlay::SpawnBankObjectRow& row, uint32_t descriptor = 0x8038D830) {
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        using namespace event_form;
        mem.write_u32(0x8038D850, spawn_task);
        mem.write_u32(0x8038D854, spawn_array);
        mem.write_u32(spawn_array, spawn_object);
        mem.write_u32(spawn_object + 0x2C, spawn_kind);
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(spawn_kind + i, 0x4B4B0000u | i);
        const HandlerOutcome out = run_handler(row.address, 24, {{spawn_kind + 4, 0x34}});
        EXPECT_EQ(out.v0, row.n) << std::hex << row.address;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                    s11::set_indexed_object_bank_entry_address}));
        EXPECT_EQ(out.calls[0].a0, spawn_task);
        EXPECT_EQ(out.calls[0].a1, descriptor);
        EXPECT_EQ(out.calls[1].a0, spawn_task);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
                  (std::vector<uint32_t>{spawn_task, row.object, row.bank, row.entry}));
        for (uint32_t o : {0x4u, 0x8u, 0xCu}) EXPECT_EQ(mem.f32(spawn_kind + o), 0.0f);
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(spawn_kind + o), 1.0f);
        EXPECT_EQ(mem.u16(spawn_kind + 0x12), 0u);
        EXPECT_EQ(mem.u16(spawn_kind + 0x10), 0x4B4Bu);  // the half-word beside the yaw stays
        EXPECT_EQ(mem.u32(spawn_kind + 0x30), row.render);
        EXPECT_EQ(mem.u32(spawn_kind + 0x24), 0x4B4B0024u);
    }
};

}  // namespace testbench
