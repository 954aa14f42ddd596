// The three fixtures of one event module's tests, over a section's synthetic
// data image: the family harness with the object array and the camera, the
// harness of the action-list families, and the harness of the handler shapes
// with the form services recorded (those a test names in live_services() run
// as written). The actor, effect and camera services that the world does not
// run are recorders in the first and the last. run_with_services() calls a
// handler with the frames of the services it calls and the keyed timers
// allowed to change.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_family_harness.h"
#include "testbench/event_shape_harness.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

// The actor, effect and camera services of the event modules that the world does not run.
inline void record_event_module_services(EventWorld& world) {
    namespace s60 = velquora::section_60;
    namespace s285 = velquora::section_285;
    for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                       s60::event_actor01_busy_address, s60::event_actor01_is_ready_address,
                       s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
                       s60::event_actor01_motion_is_address, s60::event_actor02_motion_is_address,
                       s60::event_actor17_busy_address, s60::event_actor17_is_ready_address,
                       s60::event_actor17_set_target_address, s60::event_actor02_set_option1_address,
                       s60::event_actor02_set_option2_address, s60::event_actor17_set_option1_address,
                       s60::event_actor17_set_option2_address, s60::release_event_actors_address,
                       s60::spawn_event_effect_c_address, s60::spawn_scripted_event_effect_address,
                       s60::next_actor_slot_ok_address, s60::bind_actor_motion_mailbox_address,
                       s60::bind_actor_timed_motion_mailbox_address})
        world.record(60, a);
    for (uint32_t a : {s285::set_camera_scalar_address, s285::interpolate_camera_shot_scalar_address,
                       s285::play_event_sound_address, s285::start_shot_timer_b_address,
                       s285::push_effect_entry_address})
        world.record(285, a);
}

// The ids of the play_event_sound calls of a call log, in order.
inline std::vector<uint32_t> event_sounds(const std::vector<ServiceCall>& calls) {
    std::vector<uint32_t> out;
    for (const ServiceCall& c : calls)
        if (c.address == velquora::section_285::play_event_sound_address) out.push_back(c.a0);
    return out;
}

template <uint16_t Section, uint32_t Objects, void (*WriteImage)(GuestMemory&)>
class EventModuleFamilyTest : public EventFamilyHarness {
protected:
    EventModuleFamilyTest() : EventFamilyHarness(Section) {}
    void write_image() override { WriteImage(mem); }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        record_event_module_services(*world);
        cast.build_objects(Objects);
        cast.build_camera();
    }
};

template <uint16_t Section, uint32_t Objects, void (*WriteImage)(GuestMemory&)>
class EventModuleActionTest : public ActionFamilyHarness {
protected:
    EventModuleActionTest() : ActionFamilyHarness(Section) { prepared_objects = Objects; }
    void write_image() override { WriteImage(mem); }
};

template <uint16_t Section, void (*WriteImage)(GuestMemory&)>
class EventModuleShapeTest : public EventShapeHarness {
protected:
    EventModuleShapeTest() : EventShapeHarness(Section) {}
    void write_image() override { WriteImage(mem); }
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        record_event_module_services(*world);
    }
    // The services a test runs as written rather than recorded.
    virtual std::vector<uint32_t> live_services() const { return {}; }

    HandlerOutcome run_with_services(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({sp() - frame - 0x80, 0x80});
        allowed.push_back({event_world::timer_slots, event_world::timer_slot_count * event_world::timer_slot_size});
        allowed.push_back({event_world::timer_count, 4});
        return run_handler(address, frame, allowed, ra);
    }

    // 25 calls of a light sweep step (a 24-byte frame) from the sweep word at
    // 16, with set_event_light_direction live: light 0's x runs 16, 20, ...,
    // 108 and then 16 again, y and z stored as 1.
    void expect_light_sweep_cycle(uint32_t routine, uint32_t sweep_word) {
        constexpr uint32_t light_block = 0x801E0BC0;
        mem.write_u32(sweep_word, 16);
        std::vector<int> seen;
        for (int call = 0; call < 25; ++call) {
            run_handler(routine, 24, {{light_block, 0x60}, {sweep_word, 4}});
            seen.push_back(static_cast<int8_t>(mem.u8(light_block + 8 + 8)));
            EXPECT_EQ(mem.u8(light_block + 8 + 9), 1u);
            EXPECT_EQ(mem.u8(light_block + 8 + 10), 1u);
        }
        std::vector<int> expected;
        for (int x = 16; x <= 108; x += 4) expected.push_back(x);
        expected.push_back(16);
        EXPECT_EQ(seen[23], 108);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(mem.u32(sweep_word), 20u);
    }
};

}  // namespace testbench
