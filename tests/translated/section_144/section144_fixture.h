// The fixtures of event overlay 144: sections 60, 285 and 144 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 144's data (+0x5DE0 to +0x7DB0: every word a distinct
// sentinel, the shot, placement and loudness floats +0x7D00 to +0x7D50 and
// +0x7D6C to +0x7DA8 distinct floats). Section144Test carries the family
// harness with the actor chain C1..C3, twelve objects in the object array and
// the camera; Section144Actions the harness of the action-list families.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_144.h"

namespace section144 {

using namespace testbench::event_section_link_names;

inline constexpr uint16_t section = 144;
inline constexpr uint8_t tag = 0x90;
inline constexpr uint32_t data_start = 0x5DE0;
inline constexpr uint32_t image_end = 0x7DB0;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{0x7D00, 0x7D50}, {0x7D6C, 0x7DA8}}, {});
}

// The blinkers' counters and rising flags, and the ambient pulse of the
// section's other share that the light states call by address.
inline constexpr uint32_t blink_a_counter = 0x801E9238, blink_a_flag = 0x801E923C;
inline constexpr uint32_t blink_b_counter = 0x801E9240, blink_b_flag = 0x801E9244;
inline constexpr uint32_t blink_a_step = 0x801E3648, blink_b_step = 0x801E382C;
inline constexpr uint32_t pulse_ambient = 0x801E3A10;

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
        s60::event_actor01_is_ready_address, s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
        s60::event_actor02_set_target_address, s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
        s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address,
        s60::event_frames_since_address, s60::event_frame_counter_reached_address};
    return services;
}

class Section144Test : public testbench::EventSectionTest {
protected:
    Section144Test()
        : EventSectionTest(section, {.image = section144::write_image,
                                     .section60 = recorded_section60_services(),
                                     .section285 = {s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                                    s285::set_camera_target_address},
                                     .chain = 3, .objects = 12}) {}
};

class Section144Actions : public testbench::EventSectionActions {
protected:
    Section144Actions() : EventSectionActions(section, section144::write_image, 3, 12) {}
};

}  // namespace section144
