// The fixtures of event overlay 87: sections 60, 285 and 87 loaded at their
// slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run, and a synthetic image
// of the module's data (+0x687C to +0x7B50): every word a distinct sentinel,
// the floats the handlers read (+0x77F0 to +0x7B34) distinct floats, and the
// doubles chosen values: divisors other than 1e6 and bases that single
// precision does not hold, so a wrong divisor or precision shows.
// Section87Test carries the family, form and motion checks,
// Section87ActionTest the gated action lists' checks.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_motion_family_harness.h"
#include "velquora/section_060.h"
#include "velquora/section_087.h"

namespace section87 {

inline constexpr uint16_t section = 87;
inline constexpr uint8_t tag = 0x57;
inline constexpr uint32_t data_start = 0x687C;
inline constexpr uint32_t image_end = 0x7B50;
inline constexpr uint32_t function_count = 306;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

// The module doubles.
inline constexpr double slide1_divisor = 2'000'000.0;  // +0x7920
inline constexpr double slide1_z_base = 4194304.7;     // +0x7930
inline constexpr double slide2_divisor = 4'000'000.0;  // +0x7968
inline constexpr double slide4_divisor = 1'500'000.0;  // +0x79C8
inline constexpr double slide4_z_scale = 3.3;          // +0x79D8
inline constexpr double slide4_z_base = -100.7;        // +0x79E0
inline constexpr double walk1_x_scale = -0.3;          // +0x7A60
inline constexpr double walk1_x_base = 50.1;           // +0x7A68
inline constexpr double turn_divisor = 2'500'000.0;    // +0x7AF8

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(
        mem, tag, data_start, image_end, {{0x77F0, 0x7B34}},
        {{0x7920, slide1_divisor}, {0x7930, slide1_z_base}, {0x7968, slide2_divisor}, {0x79C8, slide4_divisor},
         {0x79D8, slide4_z_scale}, {0x79E0, slide4_z_base}, {0x7A60, walk1_x_scale}, {0x7A68, walk1_x_base},
         {0x7AF8, turn_divisor}});
}

// The module's actor services: ready, busy and motion tests, posts, targets.
inline const std::vector<uint32_t> ready_tests = {velquora::section_60::event_actor01_is_ready_address,
                                                  velquora::section_60::event_actor05_is_ready_address};
inline const std::vector<uint32_t> motion_tests = {velquora::section_60::event_actor01_motion_is_address,
                                                   velquora::section_60::event_actor03_motion_is_address};

class Section87Test : public testbench::EventMotionFamilyHarness {
protected:
    Section87Test() : EventMotionFamilyHarness(section) {}
    void SetUp() override {
        EventMotionFamilyHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        namespace s60 = velquora::section_60;
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor05_busy_address,
                           s60::event_actor03_set_target_address, s60::event_actor03_set_target2_address,
                           s60::event_timer_reached_seconds_address, s60::start_event_frame_counter_address,
                           s60::start_event_timer_address, s60::clear_scene_tint_bytes_address,
                           s60::init_event_light_object_address})
            world->record(60, a);
        stand_in_motion_services(ready_tests, motion_tests);
        world->set_hostile(true);
    }
    void write_image() override { section87::write_image(mem); }
    virtual std::vector<uint32_t> live_services() const { return {}; }
};

class Section87ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section87ActionTest() : ActionFamilyHarness(section) {}
    void write_image() override { section87::write_image(mem); }
};

}  // namespace section87
