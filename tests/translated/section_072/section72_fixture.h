// The fixtures of event overlay 72: sections 60, 285 and 72 loaded at their
// slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run, and a synthetic image
// of the module's data (+0x3DEC to +0x4F60): every word a distinct sentinel,
// the floats the handlers read (+0x4CB8 to +0x4F5C) distinct floats, and the
// walk's divisor double (+0x4F10) a value other than 1e6, so a wrong divisor
// shows.
// Section72Test carries the family, form and motion checks and the
// hand-written handlers' tests, Section72ActionTest the gated action lists'
// and the camera move's checks.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_motion_family_harness.h"
#include "velquora/section_060.h"
#include "velquora/section_072.h"
#include "velquora/section_285.h"

namespace section72 {

inline constexpr uint16_t section = 72;
inline constexpr uint8_t tag = 0x48;
inline constexpr uint32_t data_start = 0x3DEC;
inline constexpr uint32_t image_end = 0x4F60;
inline constexpr uint32_t function_count = 252;
inline constexpr double walk_divisor = 1'250'000.0;  // +0x4F10

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(mem, tag, data_start, image_end, {{0x4CB8, 0x4F5C}}, {{0x4F10, walk_divisor}});
}

// The module's actor services: ready and motion tests.
inline const std::vector<uint32_t> ready_tests = {velquora::section_60::event_actor01_is_ready_address,
                                                  velquora::section_60::event_actor17_is_ready_address,
                                                  velquora::section_60::event_actor12_is_ready_address};
inline const std::vector<uint32_t> motion_tests = {velquora::section_60::event_actor01_motion_is_address,
                                                   velquora::section_60::event_actor17_motion_is_address};
// The effect spawner the module calls: the runtime's tether spawner, by its argument layout.
inline constexpr uint32_t spawn_event_effect_g = velquora::section_60::section72_spawn_event_effect_g_address;

class Section72Test : public testbench::EventMotionFamilyHarness {
protected:
    Section72Test() : EventMotionFamilyHarness(section) {}
    void SetUp() override {
        EventMotionFamilyHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
                           s60::event_actor17_set_target_address, s60::event_timer_reached_seconds_address,
                           s60::start_event_timer_address, s60::clear_scene_tint_bytes_address,
                           s60::init_event_light_object_address, s60::load_bank_resource_into_buffer_address})
            world->record(60, a);
        world->log_calls_of(60, spawn_event_effect_g);  // the spawner itself runs
        world->record(285, s285::next_effect_slot_ok_address);
        stand_in_motion_services(ready_services(), motion_tests);
        world->set_hostile(true);
    }
    void write_image() override { section72::write_image(mem); }
    virtual std::vector<uint32_t> live_services() const { return {}; }
    // The ready tests recorded (their answers set with world->set_answer).
    virtual std::vector<uint32_t> ready_services() const { return ready_tests; }
};

class Section72ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section72ActionTest() : ActionFamilyHarness(section) {}
    void write_image() override { section72::write_image(mem); }
};

}  // namespace section72
