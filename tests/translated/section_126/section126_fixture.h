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

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_form_harness.h"
#include "testbench/event_module_image.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_126.h"
#include "velquora/section_285.h"

namespace section126 {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace image = testbench::event_module_image;

inline constexpr uint16_t section = 126;
inline constexpr uint8_t tag = 0x7E;
inline constexpr uint32_t data_start = 0x1FF4, image_end = 0x2270;

inline constexpr uint32_t at(uint32_t offset) { return image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return image::float_sentinel(offset); }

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

class Section126Test : public testbench::EventFormHarness {
protected:
    Section126Test() : EventFormHarness(section) {}
    void write_image() override { section126::write_image(mem); }
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services();
        for (uint32_t a : recorded_section60_services()) world->record(60, a);
        for (uint32_t a : {s285::set_shot_global_float_address, s285::set_camera_scalar_address,
                           s285::start_shot_timer_b_address, s285::interpolate_camera_shot_scalar_address,
                           s285::play_event_sound_address})
            world->record(285, a);
        cast.build_chain(3);
        cast.build_objects(6);
        cast.build_camera();
    }
    // The answers of the recorded frame counter services.
    void set_frames(uint32_t since, bool reached) {
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(since));
        world->set_answer(s60::event_frame_counter_reached_address, reached ? 1 : 0);
    }
    // The step routines recorded where a test watches their calls.
    void record_step_routines() {
        for (uint32_t a : {colour_cycle_step, blink0_step, blink1_step, object2_pulse_step, object3_pulse_step})
            world->record(section, a);
    }
};

class Section126Actions : public testbench::ActionFamilyHarness {
protected:
    Section126Actions() : ActionFamilyHarness(section) {
        prepared_actors = 2;
        prepared_objects = 6;
    }
    void write_image() override { section126::write_image(mem); }
};

}  // namespace section126
