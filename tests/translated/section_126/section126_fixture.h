// The fixtures of event overlay 126: sections 60, 285 and 126 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 126's data (+0x1FF4 to +0x2270: every word a distinct
// sentinel, the camera floats +0x2220 to +0x223C and the grow floats +0x2260,
// +0x2264 distinct floats). Section126Test carries the family harness with
// the actor chain C1..C3, six objects in the object array and the camera,
// the frame counters, actor tests and the module's step routines recorded;
// Section126Actions the harness of the action-list families.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_126.h"

namespace section126 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 126;
inline constexpr uint8_t tag = 0x7E;
inline constexpr uint32_t data_start = 0x1FF4, image_end = 0x2270;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{0x2220, 0x223C}, {0x2260, 0x2264}}, {});
}

// The module's step routines that handlers call by address.
inline constexpr uint32_t colour_cycle_step = 0x801E1D74, blink0_step = 0x801E2D58, blink1_step = 0x801E2F1C,
                          object2_pulse_step = 0x801E30E0, object3_pulse_step = 0x801E32D0;

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
        s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
        s60::bind_actor_timed_motion_mailbox_address, s60::clear_scene_tint_bytes_address,
        s60::init_event_light_object_address, s60::start_event_frame_counter_address,
        s60::stop_event_frame_counter_address, s60::event_frames_since_address,
        s60::event_frame_counter_reached_address};
    return services;
}

inline const std::vector<uint32_t>& recorded_section285_services() {
    static const std::vector<uint32_t> services = {s285::set_shot_global_float_address, s285::set_camera_scalar_address,
                                                   s285::start_shot_timer_b_address,
                                                   s285::interpolate_camera_shot_scalar_address,
                                                   s285::play_event_sound_address};
    return services;
}

class Section126Test : public testbench::EventSectionTest {
protected:
    Section126Test()
        : EventSectionTest(section, {.image = section126::write_image, .second_segment = true,
                                     .form_services = true, .section60 = recorded_section60_services(),
                                     .section285 = recorded_section285_services(), .chain = 3, .objects = 6}) {}
    // The step routines recorded where a test watches their calls.
    void record_step_routines() {
        for (uint32_t a : {colour_cycle_step, blink0_step, blink1_step, object2_pulse_step, object3_pulse_step})
            world->record(section, a);
    }
};

class Section126Actions : public testbench::EventSectionActions {
protected:
    Section126Actions() : EventSectionActions(section, section126::write_image, 2, 6) {}
};

}  // namespace section126
