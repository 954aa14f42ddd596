// The fixtures of event overlay 105: sections 60, 285 and 105 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 105's data (+0x5938 to +0x6D30: every word a distinct
// sentinel; the camera floats +0x6910 to +0x6BF0 and the lengths, rotations
// and places the other machines read distinct floats; the divisors distinct
// doubles, only some of them 1e6). Section105Test carries the family harness
// with seven objects in the object array and the camera; Section105Actions the harness
// of the action-list families; Section105Shots the harness of the camera
// shots with on-done steps.
#pragma once

#include <cstdint>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_family_harness.h"
#include "testbench/event_section_fixture.h"
#include "testbench/event_shot_moves.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_105.h"

namespace section105 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 105;
inline constexpr uint8_t tag = 0x69;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x5938;
inline constexpr uint32_t image_end = 0x6D30;
inline constexpr uint32_t floats_first = 0x6910, floats_last = 0x6BF0;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(
        mem, tag, data_start, image_end,
        {{floats_first, floats_last}, {0x6C00, 0x6C00}, {0x6C20, 0x6C20}, {0x6C74, 0x6C78}, {0x6CD8, 0x6CE0},
         {0x6D10, 0x6D10}},
        {{0x6BF8, 1.0e6}, {0x6C08, 2.0e6}, {0x6C10, 0.5e6}, {0x6C18, 1.25e6}, {0x6C28, 2.5e6}, {0x6C30, 0.25e6},
         {0x6CC8, 1.0e6}, {0x6CD0, 2.0e6}, {0x6D08, 1.0e6}, {0x6D18, 2.0e6}, {0x6D20, 0.5e6}});
}

// Recording stand-ins for the services of the whole event that the event
// world neither runs nor records (loads, objects, tasks, effects, actor
// posts and tests, the fade): actor 1 ready, both actors idle, seven objects
// collected. Section 11 must be loaded.
inline void stand_in_event_services(testbench::EventWorld& world) {
    namespace s6 = velquora::section_6;
    namespace s11 = velquora::section_11;
    for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address,
                       s60::spawn_event_effect_c_address, s60::spawn_scripted_event_effect_address,
                       s60::spawn_event_effect_g_801C7F74_address, s60::reset_event_effect_table_address,
                       s60::reset_event_effect_table_b_address, s60::clear_event_effect_slots_b_address,
                       s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                       s60::event_actor01_busy_address, s60::event_actor02_busy_address,
                       s60::event_actor01_is_ready_address, s60::event_actor02_set_option1_address,
                       s60::event_actor02_set_option2_address, s60::clear_scene_tint_bytes_address,
                       s60::init_event_light_object_address, s60::next_actor_slot_ok_address,
                       s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                       s60::release_event_actors_address})
        world.record(60, a);
    world.set_answer(s60::event_actor01_is_ready_address, 1);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address,
                       s285::start_event_screen_fade_address})
        world.record(285, a);
    world.record(6, s6::create_object_address);
    world.record(6, s6::collect_task_objects_address, 7);
    world.record(6, s6::create_task_address);
    world.record(11, s11::set_indexed_object_bank_entry_address);
}

class Section105Test : public testbench::EventFamilyHarness {
protected:
    Section105Test() : EventFamilyHarness(section) {}
    void write_image() override { section105::write_image(mem); }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        cast.build_objects(7);
        cast.build_camera();
    }
};

class Section105Actions : public testbench::ActionFamilyHarness {
protected:
    Section105Actions() : ActionFamilyHarness(section) { prepared_objects = 7; }
    void write_image() override { section105::write_image(mem); }
};

// The shape harness for the camera shots with their on-done steps.
class Section105Shots : public testbench::EventShotMoveHarness {
protected:
    Section105Shots() : EventShotMoveHarness(section) {}
    void write_image() override { section105::write_image(mem); }
    void SetUp() override {
        EventShotMoveHarness::SetUp();
        for (uint32_t a : {s285::interpolate_camera_shot_scalar_address, s285::start_shot_timer_b_address,
                           s285::start_shot_timer_address})
            world->record(285, a);
    }
};

}  // namespace section105
