// The fixtures of event overlay 90: sections 60, 285, 90 and 11 loaded at
// their slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run (the light set's
// rewrite at 0x801E375C among them), and a synthetic image of the module's
// data (+0x62F0 to +0x7180): every word a distinct sentinel, the floats
// (+0x6CF0 to +0x7108, +0x7118 to +0x717C) distinct floats, the two ramp
// divisors 2e6 and 5e5 and the glides' divisors 1e6 (+0x7110, +0x7130).
// Section90Test carries the family and form checks, Section90ActionTest the
// gated action lists' checks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_form_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_shape_harness.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section90 {

inline constexpr uint16_t section = 90;
inline constexpr uint8_t tag = 0x5A;
inline constexpr uint32_t data_start = 0x62F0;
inline constexpr uint32_t image_end = 0x7180;
inline constexpr uint32_t s90_apply_lights = 0x801E375C;
inline constexpr double ramp1_divisor = 2.0e6, ramp2_divisor = 5.0e5, glide_divisor = 1.0e6;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(mem, tag, data_start, image_end, {{0x6CF0, 0x7108}, {0x7118, 0x717C}},
                                         {{0x70D8, ramp1_divisor}, {0x70F0, ramp2_divisor}, {0x7110, glide_divisor},
                                          {0x7130, glide_divisor}});
}

// The actor, light, effect, screen and camera services of the module that
// the world does not run.
inline void record_module_services(testbench::EventWorld& world, const std::vector<uint32_t>& live = {}) {
    namespace s60 = velquora::section_60;
    namespace s285 = velquora::section_285;
    const auto record = [&](uint16_t s, uint32_t a) {
        if (std::find(live.begin(), live.end(), a) == live.end()) world.record(s, a);
    };
    for (uint32_t a :
         {s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
          s60::event_actor01_is_ready_address, s60::event_actor01_set_target_address,
          s60::event_actor01_set_option1_address, s60::event_actor01_set_option2_address,
          s60::event_actor02_busy_address, s60::event_actor02_is_ready_address, s60::event_actor02_set_option1_address,
          s60::event_actor02_set_option2_address, s60::event_actor05_set_option1_address,
          s60::event_actor05_set_option2_address, s60::event_actor05_set_option3_address,
          s60::event_actor05_clear_part19_flag_address, s60::event_actor19_busy_address,
          s60::event_actor19_is_ready_address, s60::event_actor19_set_target_address, s60::event_actor20_busy_address,
          s60::event_actor20_is_ready_address,
          s60::event_actor20_set_target_address, s60::release_event_actors_address, s60::next_actor_slot_ok_address,
          s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
          s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
          s60::set_effect_pair_visible_address, s60::spawn_event_effect_pair_address, s60::start_screen_capture_fade_address,
          s60::screen_capture_idle_address, s60::load_bank_resource_into_buffer_address})
        record(60, a);
    for (uint32_t a : {s285::set_camera_scalar_address, s285::interpolate_camera_shot_scalar_address,
                       s285::play_event_sound_address, s285::start_shot_timer_b_address,
                       s285::set_shot_global_float_address, s285::next_effect_slot_ok_address})
        record(285, a);
    record(section, s90_apply_lights);
}

class Section90Test : public testbench::EventShapeHarness {
protected:
    Section90Test() : EventShapeHarness(section) {}
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        record_module_services(*world, live_services());
        world->set_hostile(true);
    }
    void write_image() override { section90::write_image(mem); }
    // The services a test runs as written rather than recorded.
    virtual std::vector<uint32_t> live_services() const { return {}; }
};

class Section90ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section90ActionTest() : ActionFamilyHarness(section) { prepared_actors = 5; prepared_objects = 6; }
    void write_image() override { section90::write_image(mem); }
};

}  // namespace section90
