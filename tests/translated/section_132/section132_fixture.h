// The fixtures of event overlay 132: sections 60, 285 and 132 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 132's data (+0x4B60 to +0x5B80: every word a distinct
// sentinel, the camera and placement floats +0x5AA8 to +0x5B68 distinct
// floats). Section132Test carries the family harness of the built-in and
// module families with the actor chain C1..C5, sixteen objects in the object
// array (section 285's array word aliased to the kernel's array) and the
// camera; Section132Actions the harness of the action-list families.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_132.h"

namespace section132 {

using namespace testbench::event_section_link_names;

inline constexpr uint16_t section = 132;
inline constexpr uint8_t tag = 0x84;
inline constexpr uint32_t data_start = 0x4B60;
inline constexpr uint32_t image_end = 0x5B80;
inline constexpr uint32_t floats_first = 0x5AA8, floats_last = 0x5B68;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{floats_first, floats_last}}, {});
}

inline constexpr uint32_t step_word = 0x801E7144;
inline constexpr uint32_t eye_offsets = 0x801E7770, target_offsets = 0x801E7780;

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
        s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address, s60::event_actor02_busy_address,
        s60::event_actor02_is_ready_address, s60::event_actor02_motion_is_address,
        s60::event_actor02_set_option1_address, s60::event_actor02_set_option2_address,
        s60::event_actor12_busy_address, s60::event_actor12_is_ready_address, s60::release_event_actors_address,
        s60::event_actor13_busy_address, s60::event_actor13_is_ready_address, s60::event_actor02_set_target_address,
        s60::load_bank_resources_address, s60::set_event_light_count_address, s60::set_event_light_color_address,
        s60::set_event_light_direction_address, s60::set_event_ambient_color_address,
        s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address,
        s60::event_frames_since_address, s60::event_frame_counter_reached_address};
    return services;
}
inline const std::vector<uint32_t>& recorded_section285_services() {
    static const std::vector<uint32_t> services = {
        s285::set_camera_scalar_address, s285::set_camera_eye_address,       s285::set_camera_target_address,
        s285::play_positional_sound_address, s285::count_bank_record_address, s285::start_event_screen_fade_address};
    return services;
}

inline constexpr uint32_t create_object_address = velquora::section_6::create_object_address;
inline constexpr uint32_t create_task_address = velquora::section_6::create_task_address;
inline constexpr uint32_t collect_task_objects_address = velquora::section_6::collect_task_objects_address;
inline constexpr uint32_t set_indexed_object_bank_entry_address =
    velquora::section_11::set_indexed_object_bank_entry_address;

class Section132Test : public testbench::EventSectionTest {
protected:
    Section132Test()
        : EventSectionTest(section, {.image = section132::write_image, .second_segment = true,
                                     .section60 = recorded_section60_services(),
                                     .section285 = recorded_section285_services(), .object_services = true, .chain = 5,
                                     .objects = 16}) {}
};

class Section132Actions : public testbench::EventSectionActions {
protected:
    Section132Actions() : EventSectionActions(section, section132::write_image, 5, 16) {}
};

}  // namespace section132
