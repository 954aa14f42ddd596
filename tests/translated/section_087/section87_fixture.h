// The fixtures of event overlay 87: sections 60, 285 and 87 loaded at their
// slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run, and a synthetic image
// of the module's data (+0x687C to +0x7B50): every word a distinct sentinel,
// the floats the handlers read (+0x77E0 to +0x7B44) distinct floats, and the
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
#include "testbench/event_shape_harness.h"
#include "velquora/section_060.h"
#include "velquora/section_087.h"
#include "velquora/section_285.h"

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
// The slides of objects 1 to 5 and actor 3's three turns.
inline constexpr double object1_divisor = 33554438.0;  // +0x7938
inline constexpr double object2_divisor = 3000000.3;   // +0x7950
inline constexpr double object2_z_base = 8388609.3;      // +0x7960
inline constexpr double object3_divisor = 1250000.7;   // +0x7980
inline constexpr double object3_z_rate = 0.7;            // +0x7990
inline constexpr double object3_z_base = -16777219.1;    // +0x7998
inline constexpr double object3_divisor2 = 1750000.9;  // +0x79A0
inline constexpr double object3_z_rate2 = -1.3;          // +0x79B0
inline constexpr double object3_z_base2 = 4194305.9;     // +0x79B8
inline constexpr double object4_divisor = 2250000.1;   // +0x79E8
inline constexpr double object4_z_rate = 2.1;            // +0x79F8
inline constexpr double object4_z_base = -2097153.7;     // +0x7A00
inline constexpr double object5_divisor = 1100000.3;   // +0x7A10
inline constexpr double turn1_divisor = 1'600'000.0;     // +0x7AA0
inline constexpr double turn2_divisor = 2'200'000.0;     // +0x7AB0
inline constexpr double turn3_divisor = 1'900'000.0;     // +0x7AC0

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(
        mem, tag, data_start, image_end, {{0x77E0, 0x7B44}},
        {{0x7920, slide1_divisor}, {0x7930, slide1_z_base}, {0x7968, slide2_divisor}, {0x79C8, slide4_divisor},
         {0x79D8, slide4_z_scale}, {0x79E0, slide4_z_base}, {0x7A60, walk1_x_scale}, {0x7A68, walk1_x_base},
         {0x7AF8, turn_divisor}, {0x7938, object1_divisor}, {0x7950, object2_divisor}, {0x7960, object2_z_base},
         {0x7980, object3_divisor}, {0x7990, object3_z_rate}, {0x7998, object3_z_base}, {0x79A0, object3_divisor2},
         {0x79B0, object3_z_rate2}, {0x79B8, object3_z_base2}, {0x79E8, object4_divisor}, {0x79F8, object4_z_rate},
         {0x7A00, object4_z_base}, {0x7A10, object5_divisor}, {0x7AA0, turn1_divisor}, {0x7AB0, turn2_divisor},
         {0x7AC0, turn3_divisor}});
}

// The module's actor services: ready, busy and motion tests, posts, targets.
inline const std::vector<uint32_t> ready_tests = {velquora::section_60::event_actor01_is_ready_address,
                                                  velquora::section_60::event_actor03_is_ready_address,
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

// The handler shapes' checks (clock-timer starts) on the module's image.
class Section87ShapeTest : public testbench::EventShapeHarness {
protected:
    Section87ShapeTest() : EventShapeHarness(section) {}
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);
        record_form_services({});
        world->set_hostile(true);
    }
    void write_image() override { section87::write_image(mem); }
};

class Section87ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section87ActionTest() : ActionFamilyHarness(section) { prepared_actors = 3; }
    void write_image() override { section87::write_image(mem); }
};

}  // namespace section87
