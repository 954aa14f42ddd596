// The fixtures of event overlay 123: sections 60, 285 and 123 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 123's data (+0x788C to +0x97F0: every word a distinct
// sentinel, the camera and placement floats +0x96C0 to +0x97EC distinct
// floats). Section123Test carries the family harness of the built-in and
// module families with the anchor chain C1..C6, nine objects in the object
// array (section 285's array word aliased to the kernel's array) and the
// camera; Section123Actions the harness of the gated action lists.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_123.h"

namespace section123 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 123;
inline constexpr uint8_t tag = 0x7B;
inline constexpr uint32_t data_start = 0x788C;
inline constexpr uint32_t image_end = 0x97F0;
inline constexpr uint32_t floats_first = 0x96C0, floats_last = 0x97EC;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{floats_first, floats_last}}, {});
}

inline constexpr uint32_t spin_step = 0x801E51C0;  // element 6's spin
// The module's own step routines.
inline constexpr uint32_t pulse_reset = 0x801E292C, colour_pulse = 0x801E2980;
inline constexpr uint32_t blink_step = 0x801E40BC, alpha_fade_step = 0x801E43D8, float_fade_step = 0x801E4870,
                          scale_pulse_step = 0x801E4BCC;

inline constexpr uint32_t create_object_address = velquora::section_6::create_object_address;
inline constexpr uint32_t create_task_address = velquora::section_6::create_task_address;
inline constexpr uint32_t collect_task_objects_address = velquora::section_6::collect_task_objects_address;
inline constexpr uint32_t set_indexed_object_bank_entry_address =
    velquora::section_11::set_indexed_object_bank_entry_address;

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
        s60::event_actor02_is_ready_address,
        s60::event_actor02_busy_address, s60::event_actor02_set_target_address, s60::event_actor02_set_option1_address,
        s60::event_actor02_set_option2_address, s60::event_actor02_start_address,
        s60::event_actor02_set_prop_variant_address, s60::event_actor15_busy_address,
        s60::event_actor15_is_ready_address, s60::event_actor15_is_idle_address, s60::event_actor15_start_address,
        s60::event_actor15_set_option1_address, s60::event_actor10_busy_address, s60::event_actor10_is_ready_address,
        s60::event_actor10_set_target_address, s60::event_actor10_set_option1_address,
        s60::event_actor10_set_option2_address, s60::release_event_actors_address, s60::load_bank_resources_address,
        s60::set_event_light_count_address, s60::set_event_light_color_address,
        s60::set_event_light_direction_address, s60::set_event_ambient_color_address,
        s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
        s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address,
        s60::event_frames_since_address, s60::event_frame_counter_reached_address};
    return services;
}
inline const std::vector<uint32_t>& recorded_section285_services() {
    static const std::vector<uint32_t> services = {
        s285::set_camera_scalar_address, s285::set_camera_eye_address, s285::set_camera_target_address,
        s285::start_shot_timer_b_address, s285::interpolate_camera_shot_scalar_address, s285::play_event_sound_address,
        s285::count_bank_record_address};
    return services;
}

class Section123Test : public testbench::EventSectionTest {
protected:
    Section123Test()
        : EventSectionTest(section, {.image = section123::write_image, .second_segment = true,
                                     .section60 = recorded_section60_services(),
                                     .section285 = recorded_section285_services(), .object_services = true, .chain = 6,
                                     .objects = 9}) {}
    void SetUp() override {
        EventSectionTest::SetUp();
        if (records_spin_step) world->record(section, spin_step);
    }

    bool records_spin_step = true;  // false: the handlers reach element 6's spin as written

    // Calls a module routine (no home words) on a fresh frame of the test and
    // gives the calls it made.
    std::vector<testbench::ServiceCall> run_routine(uint32_t address) {
        world->clear_log();
        call(address);
        return world->calls();
    }
};

class Section123Actions : public testbench::EventSectionActions {
protected:
    Section123Actions() : EventSectionActions(section, section123::write_image) {}
};

}  // namespace section123
