// The fixture of event overlay 120: sections 60 (the event runtime), 285 (the
// shared event module) and 120 loaded at their slots through the overlay
// paths, the event world over them, a synthetic image of section 120's data
// typed by its layout (module_layout.h) with every word distinct, the anchor
// chain C1..C4 with their objects and kind records, six objects in the object
// array (section 285's array word aliased to the kernel's array 0x8008DA88,
// as the event's set-up leaves it) and the camera.
//
// The services the handlers call that these tests observe are recorded (the
// world's log, in order, with their stack words); the event runtime's track,
// wait and clock services run as the world runs them.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "module_layout.h"
#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_form_harness.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_120.h"
#include "velquora/section_285.h"

namespace section120 {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

inline constexpr uint16_t section = 120;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t at(uint32_t offset) { return base + offset; }

inline constexpr uint32_t sentinel(uint32_t address) { return 0x78000000u | (address - base); }
inline float float_sentinel(uint32_t address) {
    return 1000.0f + 0.25f * static_cast<float>((address - at(layout::floats_start)) / 4);
}
inline constexpr uint32_t pointer_sentinel(uint32_t index) { return base + 0x10 * index; }
inline uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

inline void write_synthetic_image(testbench::GuestMemory& mem) {
    for (uint32_t a = at(layout::code_end); a < at(layout::past_image_end); a += 4) mem.write_u32(a, sentinel(a));
    for (uint32_t a = at(layout::floats_start); a < at(layout::floats_end); a += 4) mem.write_f32(a, float_sentinel(a));
    uint32_t index = 0;
    for (const layout::PointerRun& run : layout::pointer_runs)
        for (uint32_t w = 0; w < run.words; ++w) mem.write_u32(at(run.offset) + 4 * w, pointer_sentinel(index++));
}

// The services of other sections that the handlers call and the tests observe.
inline const std::vector<uint32_t>& recorded_section60_services() {
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_is_ready_address,
        s60::event_actor01_busy_address, s60::event_actor01_motion_is_address, s60::event_actor02_is_ready_address,
        s60::event_actor02_busy_address, s60::event_actor02_set_target_address, s60::event_actor02_set_option1_address,
        s60::event_actor02_set_option2_address, s60::event_actor12_busy_address, s60::event_actor12_is_ready_address,
        s60::event_actor13_busy_address, s60::event_actor13_is_ready_address, s60::release_event_actors_address,
        s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
        s60::bind_actor_timed_motion_mailbox_address, s60::load_bank_resources_address,
        s60::set_event_light_count_address, s60::set_event_light_color_address,
        s60::set_event_light_direction_address, s60::set_event_ambient_color_address,
        s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
        s60::start_event_frame_counter_address, s60::stop_event_frame_counter_address,
        s60::event_frames_since_address, s60::event_frame_counter_reached_address};
    return services;
}
inline const std::vector<uint32_t>& recorded_section285_services() {
    static const std::vector<uint32_t> services = {
        s285::set_shot_global_float_address, s285::set_camera_scalar_address, s285::set_camera_eye_address,
        s285::set_camera_target_address, s285::play_positional_sound_address, s285::start_event_screen_fade_address,
        s285::count_bank_record_address};
    return services;
}
inline constexpr uint32_t create_object_address = 0x80005E44;
inline constexpr uint32_t create_task_address = 0x80005670;
inline constexpr uint32_t collect_task_objects_address = 0x80006214;
inline constexpr uint32_t set_indexed_object_bank_entry_address = 0x8012C89C;
inline constexpr uint32_t ambient_pulse_step = 0x801E2290;  // the ambient pulse routine, recorded unless told

class Section120Test : public testbench::EventFormHarness {
protected:
    Section120Test() : EventFormHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        for (uint32_t a : recorded_section60_services()) {
            if (runs_frame_counters && is_frame_counter_service(a)) continue;
            world->record(60, a);
        }
        for (uint32_t a : recorded_section285_services()) world->record(285, a);
        for (uint32_t a : {create_object_address, create_task_address, collect_task_objects_address}) world->record(6, a);
        world->record(11, set_indexed_object_bank_entry_address);
        if (records_ambient_pulse) world->record(section, ambient_pulse_step);
        cast.build_chain(4);
        cast.build_objects(6);
        cast.build_camera();
    }

    static bool is_frame_counter_service(uint32_t a) {
        return a == s60::start_event_frame_counter_address || a == s60::stop_event_frame_counter_address ||
               a == s60::event_frames_since_address || a == s60::event_frame_counter_reached_address;
    }

    bool runs_frame_counters = false;  // true: the runtime's frame counters run as they are, unrecorded
    bool records_ambient_pulse = true;  // false: the handlers reach the pulse routine as written
};

// The harness of the gated action lists on section 120's image.
class Section120Actions : public testbench::ActionFamilyHarness {
protected:
    Section120Actions() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
};

}  // namespace section120
