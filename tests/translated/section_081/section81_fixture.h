// The fixtures of event overlay 81: sections 60, 285, 81 and 11 loaded at
// their slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run, and a synthetic image
// of the module's data (+0x7A60 to +0x9DE0): every word a distinct sentinel,
// the floats (+0x9C5C to +0x9DD8) distinct floats.
// Section81Test carries the family and form checks, Section81ActionTest the
// gated action lists' checks.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_form_harness.h"
#include "testbench/event_module_image.h"
#include "velquora/section_060.h"
#include "velquora/section_081.h"

namespace section81 {

inline constexpr uint16_t section = 81;
inline constexpr uint8_t tag = 0x51;
inline constexpr uint32_t data_start = 0x7A60;
inline constexpr uint32_t image_end = 0x9DE0;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(mem, tag, data_start, image_end, {{0x9C5C, 0x9DD8}}, {});
}

// The actor, light and colour-transition services of the module that the
// world does not run.
inline void record_module_services(testbench::EventWorld& world) {
    namespace s60 = velquora::section_60;
    for (uint32_t a :
         {s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor12_busy_address,
          s60::event_actor12_is_ready_address, s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
          s60::bind_actor_timed_motion_mailbox_address, s60::event_actor02_set_option1_address,
          s60::event_actor02_set_option2_address, s60::event_actor07_set_option1_address,
          s60::event_actor07_set_option2_address, s60::release_event_actors_address, s60::event_actor01_busy_address,
          s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address, s60::event_actor02_is_ready_address,
          s60::event_actor02_set_target_address, s60::event_actor07_is_ready_address,
          s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
          s60::start_color_transition_address, s60::set_color_transition_address,
          s60::clear_color_transition_address, s60::get_color_transition_task_address})
        world.record(60, a);
}

class Section81Test : public testbench::EventFormHarness {
protected:
    Section81Test() : EventFormHarness(section) {}
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        record_module_services(*world);
        world->set_hostile(true);
    }
    void write_image() override { section81::write_image(mem); }
    // The services a test runs as written rather than recorded.
    virtual std::vector<uint32_t> live_services() const { return {}; }
};

class Section81ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section81ActionTest() : ActionFamilyHarness(section) { prepared_actors = 4; }  // actor 7 in slot 3
    void write_image() override { section81::write_image(mem); }
};

}  // namespace section81
