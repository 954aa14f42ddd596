// The fixtures of event overlay 138: sections 60, 285 and 144 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 138's data (+0x5190 to +0x5D70: every word a distinct
// sentinel, the bob floats +0x5564 to +0x5570, the pulse's colour floats
// +0x5714 to +0x571C and the camera, placement and loudness floats +0x5C10 to
// +0x5D68 distinct floats). Section138Test carries the family
// harness with the actor chain C1..C4, twelve objects in the object array and
// the camera; Section138Actions the harness of the action-list families.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_138.h"

namespace section138 {

using namespace testbench::event_section_link_names;

inline constexpr uint16_t section = 138;
inline constexpr uint8_t tag = 0x8A;
inline constexpr uint32_t data_start = 0x5190;
inline constexpr uint32_t image_end = 0x5D70;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{0x5564, 0x5570}, {0x5714, 0x571C}, {0x5C10, 0x5D68}}, {});
}

// The blinkers' counters and rising flags, and the section's other share's
// routines that the light states and the bob handlers call by address.
inline constexpr uint32_t blink_a_counter = 0x801E72DC, blink_a_flag = 0x801E72E0;
inline constexpr uint32_t blink_b_counter = 0x801E72E4, blink_b_flag = 0x801E72E8;
inline constexpr uint32_t blink_a_step = 0x801E3AC4, blink_b_step = 0x801E3CA8;
inline constexpr uint32_t pulse_ambient = 0x801E3E8C, camera_bob = 0x801E1C28;

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
        s60::event_actor01_is_ready_address, s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
        s60::event_actor02_set_target_address, s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
        s60::event_actor15_busy_address, s60::event_actor23_update_address,
        s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address,
        s60::event_frames_since_address, s60::event_frame_counter_reached_address};
    return services;
}

class Section138Test : public testbench::EventSectionTest {
protected:
    Section138Test()
        : EventSectionTest(section, {.image = section138::write_image,
                                     .section60 = recorded_section60_services(),
                                     .section285 = {s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                                    s285::set_camera_target_address},
                                     .routines = {camera_bob, blink_a_step, blink_b_step},
                                     .chain = 4, .objects = 12}) {}
};

class Section138Actions : public testbench::EventSectionActions {
protected:
    Section138Actions() : EventSectionActions(section, section138::write_image, 4, 12) {}
};

}  // namespace section138
