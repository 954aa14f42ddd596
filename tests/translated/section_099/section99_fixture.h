// The fixtures of event overlay 99: sections 60, 285 and 99 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 99's data (+0x4CD0 to +0x56E0): every word a distinct
// sentinel, the shot floats +0x5458 to +0x5664, the ramp lengths, the restart
// height and actor 17's z distinct floats, the four ramp divisors distinct
// doubles other than 1e6. Section99Test carries the family harness with
// sixteen objects in the object array and the camera; Section99Actions the
// harness of the action-list families; Section99Shots the harness of the
// handler shapes.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_family_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_shape_harness.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section99 {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

inline constexpr uint16_t section = 99;
inline constexpr uint8_t tag = 0x63;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x4CD0;
inline constexpr uint32_t image_end = 0x56E0;

// The divisors of the height ramps (module doubles).
inline constexpr double ramp_divisor_a = 500'000.0;    // +0x5680
inline constexpr double ramp_divisor_b = 400'000.0;    // +0x5690
inline constexpr double ramp_divisor_c = 250'000.0;    // +0x5698
inline constexpr double ramp_divisor_d = 2'000'000.0;  // +0x56A8

// The guest address of section offset `offset`.
inline constexpr uint32_t at(uint32_t offset) { return base + offset; }
// The float the image holds at section offset `offset`.
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }
inline uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(
        mem, tag, data_start, image_end,
        {{0x5458, 0x5664}, {0x5688, 0x5688}, {0x56A0, 0x56A0}, {0x56B0, 0x56B8}, {0x56D8, 0x56D8}},
        {{0x5680, ramp_divisor_a}, {0x5690, ramp_divisor_b}, {0x5698, ramp_divisor_c}, {0x56A8, ramp_divisor_d}});
}

// The actor, effect and camera services of the module that the world does not run.
inline void record_module_services(testbench::EventWorld& world) {
    for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                       s60::event_actor01_busy_address, s60::event_actor01_is_ready_address,
                       s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
                       s60::event_actor01_motion_is_address, s60::event_actor02_motion_is_address,
                       s60::spawn_event_effect_c_address, s60::spawn_scripted_event_effect_address,
                       s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
                       s60::bind_actor_timed_motion_mailbox_address, s60::event_actor17_busy_address,
                       s60::event_actor17_is_ready_address, s60::event_actor17_set_target_address,
                       s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
                       s60::event_actor17_set_option1_address, s60::event_actor17_set_option2_address,
                       s60::release_event_actors_address})
        world.record(60, a);
    for (uint32_t a : {s285::set_camera_scalar_address, s285::interpolate_camera_shot_scalar_address,
                       s285::play_event_sound_address, s285::start_shot_timer_b_address,
                       s285::push_effect_entry_address})
        world.record(285, a);
}

class Section99Test : public testbench::EventFamilyHarness {
protected:
    Section99Test() : EventFamilyHarness(section) {}
    void write_image() override { section99::write_image(mem); }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        record_module_services(*world);
        cast.build_objects(16);
        cast.build_camera();
    }
};

class Section99Actions : public testbench::ActionFamilyHarness {
protected:
    Section99Actions() : ActionFamilyHarness(section) { prepared_objects = 16; }
    void write_image() override { section99::write_image(mem); }
};

class Section99Shots : public testbench::EventShapeHarness {
protected:
    Section99Shots() : EventShapeHarness(section) {}
    void write_image() override { section99::write_image(mem); }
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        record_module_services(*world);
    }
    // The services a test runs as written rather than recorded.
    virtual std::vector<uint32_t> live_services() const { return {}; }
};

}  // namespace section99
