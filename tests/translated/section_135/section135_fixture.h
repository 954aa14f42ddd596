// The fixtures of event overlay 135: sections 60, 285 and 135 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 135's data (+0x1DB0 to +0x21B0: every word a distinct
// sentinel, the pan floats +0x1F58 to +0x1F70 distinct floats), with the
// slot set and slot step routines recorded. Section135Test carries
// the family harness with 22 objects in the object array (effect slot i is
// object i + 8) and the camera; Section135Actions the harness of the
// action-list families.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_section_fixture.h"
#include "velquora/section_135.h"

namespace section135 {

using namespace testbench::event_section_link_names;

inline constexpr uint16_t section = 135;
inline constexpr uint8_t tag = 0x87;
inline constexpr uint32_t data_start = 0x1DB0;
inline constexpr uint32_t image_end = 0x21B0;
inline constexpr uint32_t floats_first = 0x1F58, floats_last = 0x1F70;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{floats_first, floats_last}}, {});
}

inline constexpr uint32_t pulse_step = 0x801E3A74, pulse_direction = 0x801E3A78;
// The effect-slot routines of the other share.
inline constexpr uint32_t show_effect = 0x801E2E14, step_effect = 0x801E2EAC;

inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address, s60::event_frames_since_address,
        s60::set_event_ambient_color_address, s60::load_bank_resources_address,
        s60::load_bank_resource_into_buffer_address, s60::clear_scene_tint_bytes_address,
        s60::init_event_light_object_address};
    return services;
}
inline const std::vector<uint32_t>& recorded_section285_services() {
    static const std::vector<uint32_t> services = {s285::count_bank_record_address, s285::next_effect_slot_ok_address,
                                                   s285::interpolate_camera_shot_scalar_address};
    return services;
}

class Section135Test : public testbench::EventSectionTest {
protected:
    Section135Test()
        : EventSectionTest(section, {.image = section135::write_image,
                                     .section60 = recorded_section60_services(),
                                     .section285 = recorded_section285_services(),
                                     .routines = {show_effect, step_effect}, .objects = 22}) {}
};

class Section135Actions : public testbench::EventSectionActions {
protected:
    Section135Actions() : EventSectionActions(section, section135::write_image) {}
};

}  // namespace section135
