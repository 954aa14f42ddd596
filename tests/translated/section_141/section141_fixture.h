// The fixtures of event overlay 141: sections 60, 285 and 141 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 141's data (+0x3B80 to +0x3EA0: every word a distinct
// sentinel, the camera, shot and placement floats +0x3D88 to +0x3E94
// distinct floats). Section141Test carries the family harness with the actor
// chain C1..C3, twelve objects in the object array and the camera;
// Section141Actions the harness of the action-list families.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_141.h"

namespace section141 {

using namespace testbench::event_section_link_names;

inline constexpr uint16_t section = 141;
inline constexpr uint8_t tag = 0x8D;
inline constexpr uint32_t data_start = 0x3B80;
inline constexpr uint32_t image_end = 0x3EA0;
inline constexpr uint32_t floats_first = 0x3D88, floats_last = 0x3E94;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{floats_first, floats_last}}, {});
}

inline constexpr uint32_t show_counter = 0x801E57B8, cleared_word = 0x801E57E8;
// The other share's routines that handlers of this one call.
inline constexpr uint32_t start_effect_a = 0x801E338C, jitter_actor23 = 0x801E4284;
inline constexpr uint32_t start_effect_b = 0x801E3570, start_effect_c = 0x801E3754;

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
        s60::event_actor24_is_ready_address, s60::event_actor23_set_part_colour_address, s60::event_actor24_busy_address,
        s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address,
        s60::event_frames_since_address, s60::event_frame_counter_reached_address};
    return services;
}

class Section141Test : public testbench::EventSectionTest {
protected:
    Section141Test()
        : EventSectionTest(section, {.image = section141::write_image,
                                     .section60 = recorded_section60_services(),
                                     .section285 = {s285::set_camera_scalar_address, s285::set_camera_eye_address,
                                                    s285::set_camera_target_address,
                                                    s285::interpolate_camera_shot_scalar_address},
                                     .chain = 3, .objects = 12}) {}
};

class Section141Actions : public testbench::EventSectionActions {
protected:
    Section141Actions() : EventSectionActions(section, section141::write_image, 3, 12) {}
};

}  // namespace section141
