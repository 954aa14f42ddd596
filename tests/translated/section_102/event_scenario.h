// Section 102 set up to play whole, frame by frame in the runtime's timeline
// mode at 16,667 us a frame: the light machine on track 1, the camera on
// track 2, the object set-up with its followers, bursts and glows on track 3,
// actors 1 and 17 on track 4, and the message-and-wait machine (first) and
// the screen-fade machine on track 7. The wait triples the message machine
// arms name, for each of its waits-wait states K, the machines whose
// track-progress waits look for K, each at its waiting state: so the message
// machine holds until the camera and the actors have come to the same point.
// The actors are idle and ready on every test; create_task links each new
// task as its parent's first child with an object. Shared by the scenario
// test and the event-step benchmark.
#pragma once

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "section102_fixture.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section102 {

inline constexpr uint32_t pulse = 7, column = 8, burst = 9, glow = 10;  // track-3 machines
inline constexpr uint64_t frame_us = 16'667;
// The first frame whose event time is at least `us` (the clock starts at 0).
inline constexpr int frame_at(uint64_t us) { return static_cast<int>((us + frame_us - 1) / frame_us); }

inline constexpr uint32_t camera_track = 2, set_up_track = 3, actor_track = 4, message_track = 7;

// The track-progress waits of the camera, actor 1 and actor 17: K -> the state that waits for it.
inline const std::map<int, int> camera_waits = {{4, 9},   {7, 10},  {10, 13}, {13, 14}, {18, 17}, {21, 18},
                                         {26, 20}, {29, 21}, {32, 24}, {35, 25}, {40, 28}, {47, 48},
                                         {52, 51}, {55, 52}, {60, 55}, {63, 56}, {66, 60}, {69, 61},
                                         {74, 64}, {77, 65}, {82, 68}, {85, 69}, {90, 72}};
inline const std::map<int, int> actor1_waits = {{4, 13}, {47, 30}, {52, 34}, {63, 35}, {66, 39}, {69, 40}, {74, 44}};
inline const std::map<int, int> actor17_waits = {{13, 7},  {18, 11}, {21, 12}, {26, 16}, {35, 17}, {40, 21},
                                          {47, 36}, {52, 40}, {55, 41}, {60, 45}, {69, 46}, {74, 50},
                                          {77, 51}, {82, 55}, {85, 56}, {90, 60}};
// The arms of the message machine in order: its waits-wait state and the triple count.
inline const std::pair<int, uint32_t> arms[] = {{4, 2},  {7, 1},  {10, 1}, {13, 2}, {18, 2}, {21, 2}, {26, 2}, {29, 1},
                                         {32, 1}, {35, 2}, {40, 2}, {47, 3}, {52, 3}, {55, 2}, {60, 2}, {63, 2},
                                         {66, 2}, {69, 3}, {74, 3}, {77, 2}, {82, 2}, {85, 2}, {90, 2}};

class Section102Event : public Section102Test {
protected:
    // The services recorded, the actors' tasks prepared, the data the event
    // reads set, the triples written.
    void prepare_event() {
        namespace g = velquora::globals;
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        using testbench::EventCast;
        load_section(11);
        for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address,
                           s60::spawn_scripted_event_effect_address, s60::spawn_event_effect_c_address,
                           s60::reset_event_effect_table_address, s60::clear_event_effect_slots_address,
                           s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address,
                           s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
                           s60::bind_actor_timed_motion_mailbox_address, s60::release_event_actors_address,
                           s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                           s60::event_actor01_busy_address, s60::event_actor17_busy_address,
                           s60::event_actor17_set_target_address, s60::event_actor17_set_option1_address,
                           s60::event_actor17_set_option2_address})
            world->record(60, a);
        for (uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor17_is_ready_address}) world->record(60, a, 1);
        for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address, s285::push_effect_entry_address,
                           s285::start_event_screen_fade_address, s285::show_message_now_address})
            world->record(285, a);
        world->record(6, s6::create_object_address);
        world->record(6, s6::collect_task_objects_address, 20);
        world->record(11, s11::set_indexed_object_bank_entry_address);
        // The actors' tasks: the host and two descendants prepared, linked as they are created.
        cast.build_chain(2);
        mem.write_u32(EventCast::task(0) + 8, 0);
        mem.write_u32(EventCast::task(1) + 8, 0);
        world->stand_in_for(6, s6::create_task_address, [this](uint8_t*, zephr_context* c) {
            const uint32_t task = EventCast::task(++created);
            mem.write_u32(static_cast<uint32_t>(c->r4) + 8, task);
            c->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(task)));
        });
        mem.write_f64(g::shot_scalar_us_per_second, 1'000'000.0);
        // Shot lengths (those read from the data) and column heights of a real event.
        mem.write_f32(at(0x9460), 0.51f);
        mem.write_f32(at(0x9480), 1.01f);
        for (uint32_t offset : {0x95ACu, 0x95E0u, 0x9618u, 0x9634u}) mem.write_f32(at(offset), 1.0f);
        mem.write_f32(at(0x977C), 0.0f);
        mem.write_f32(at(0x9780), -1170.0f);
        mem.write_f32(at(0x9784), 100.0f);
        world->set_message_length(30);
        write_triples();
    }
    // Per arm, the machines that wait for its waits-wait state, each at its waiting state.
    void write_triples() {
        uint32_t list = at(0x8D28);
        for (const auto& [k, count] : arms) {
            std::vector<testbench::EventWorld::Wait> waits;
            const auto name = [&](const std::map<int, int>& machine_waits, uint32_t track, uint32_t machine) {
                const auto it = machine_waits.find(k);
                if (it != machine_waits.end())
                    waits.push_back({track, machine, static_cast<uint32_t>(it->second)});
            };
            name(camera_waits, camera_track, 0);
            name(actor1_waits, actor_track, 0);
            name(actor17_waits, actor_track, 1);
            ASSERT_EQ(waits.size(), count) << "waits-wait state " << k;
            write_waits(list, waits);
            list += 12 * count;
        }
        ASSERT_EQ(list, at(0x8F50));
    }
    // Every machine of the section on its track.
    void add_machines(testbench::MachineStepper& stepper) const {
        stepper.add({1, 0, {0x801E3B3C, 0x801E3BD0, 0x801E3C8C, 0x801E3CB4, 0x801E3CDC, 0x801E3D04, 0x801E3D2C,
                            0x801E3D54, 0x801E3D7C, 0x801E3DA4}});
        stepper.add({camera_track, 0, functions_between(0x801E1BE0, 0x801E3B2C)});
        stepper.add({set_up_track, 0, {0x801E3DCC, 0x801E3ED4, 0x801E4778, 0x801E4788, 0x801E4798, 0x801E47A8, 0x801E47B8,
                                       0x801E47C8, 0x801E47D8, 0x801E47E8}});
        for (uint32_t m = 0; m < 6; ++m) {
            const uint32_t first = m < 2 ? 0x801E47F8 + 0xC4 * m : 0x801E4D24 + 0xC4 * (m - 2);
            stepper.add({set_up_track, 1 + m, functions_between(first, first + 0xB4)});
        }
        stepper.add({set_up_track, pulse, {0x801E4980, 0x801E49C4, 0x801E49D4, 0x801E49E4, 0x801E49F4, 0x801E4C38, 0x801E4C84,
                                           0x801E4CAC, 0x801E4CD4, 0x801E4CFC}});
        stepper.add({set_up_track, column, {0x801E5034, 0x801E5078, 0x801E52D4, 0x801E52FC, 0x801E5324, 0x801E534C,
                                            0x801E5374, 0x801E5538, 0x801E5548, 0x801E5558, 0x801E5568}});
        stepper.add({set_up_track, burst, {0x801E5578, 0x801E55BC, 0x801E55CC, 0x801E55DC, 0x801E55EC, 0x801E561C,
                                           0x801E5858, 0x801E58B4, 0x801E5D50, 0x801E5D60, 0x801E5D70, 0x801E5D80,
                                           0x801E5D90}});
        stepper.add({set_up_track, glow, {0x801E5DA0, 0x801E5DE4, 0x801E5DF4, 0x801E5E04, 0x801E5E1C, 0x801E5F78,
                                          0x801E5F88, 0x801E5F98, 0x801E5FA8}});
        stepper.add({actor_track, 0, functions_between(0x801E5FB8, 0x801E6C34)});
        stepper.add({actor_track, 1, functions_between(0x801E6C44, 0x801E8638)});
        stepper.add({message_track, 0, functions_between(0x801E8848, 0x801E9DD8)});
        stepper.add({message_track, 1, functions_between(0x801E8648, 0x801E8838)});
    }

    uint32_t created = 0;  // the tasks create_task made
};

}  // namespace section102
