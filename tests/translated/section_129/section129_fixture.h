// The fixtures of event overlay 129: sections 60, 285 and 129 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 129's data (+0x7C38 to +0x8A10: every word a distinct
// sentinel, the floats +0x8888 to +0x89DC, +0x89E8 to +0x89F4 and +0x8A00, +0x8A04 distinct
// floats, like +0x84F0 and +0x84F4, the divisors +0x89E0 and +0x8998 doubles
// of 1e6, +0x89B8 of 2e6 and +0x89F8 of 4e6). Section129Test carries
// the family harness with the actor chain C1..C3, 23 objects in the object
// array and the camera,
// the frame counters, actor tests and the module's step routines recorded;
// Section129Actions the harness of the action-list families.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_129.h"

namespace section129 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 129;
inline constexpr uint8_t tag = 0x81;
inline constexpr uint32_t data_start = 0x7C38, image_end = 0x8A10;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{0x84F0, 0x84F4}, {0x8888, 0x89DC}, {0x89E8, 0x89F4}, {0x8A00, 0x8A04}}, {{0x89E0, 1e6}, {0x8998, 1e6}, {0x89B8, 2e6}, {0x89F8, 4e6}});
}

// The module's routines that handlers call by address.
inline constexpr uint32_t empty_routine = 0x801E5BF8, object9_tint = 0x801E5C00, bob_reset = 0x801E5CE4,
                          bob_step = 0x801E5CFC, object6_model_step = 0x801E560C, object11_model_start = 0x801E684C;
inline constexpr uint32_t saved_y = 0x801EA5F4, saved_z = 0x801EA5F8;  // just past the image

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
        s60::event_actor01_is_ready_address, s60::event_actor12_motion_is_address, s60::event_actor12_busy_address,
        s60::event_timer_reached_seconds_address, s60::start_event_timer_address, s60::stop_event_timer_address,
        s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
        s60::bind_actor_timed_motion_mailbox_address, s60::clear_scene_tint_bytes_address,
        s60::init_event_light_object_address, s60::start_event_frame_counter_address,
        s60::stop_event_frame_counter_address, s60::event_frames_since_address,
        s60::event_frame_counter_reached_address};
    return services;
}

inline const std::vector<uint32_t>& recorded_section285_services() {
    static const std::vector<uint32_t> services = {
        s285::set_shot_global_float_address, s285::set_camera_scalar_address, s285::start_shot_timer_b_address,
        s285::interpolate_camera_shot_scalar_address, s285::play_event_sound_address, s285::play_positional_sound_address};
    return services;
}

class Section129Test : public testbench::EventSectionTest {
protected:
    Section129Test()
        : EventSectionTest(section, {.image = section129::write_image, .second_segment = true,
                                     .form_services = true, .section60 = recorded_section60_services(),
                                     .section285 = recorded_section285_services(), .chain = 3, .objects = 23}) {}
    // The module's routines recorded where a test watches their calls.
    void record_routines() {
        for (uint32_t a : {empty_routine, object9_tint, bob_reset, bob_step, object6_model_step, object11_model_start})
            world->record(section, a);
    }
};

class Section129Actions : public testbench::EventSectionActions {
protected:
    Section129Actions() : EventSectionActions(section, section129::write_image, 2, 23) {}
};

}  // namespace section129
