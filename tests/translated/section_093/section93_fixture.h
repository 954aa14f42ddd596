// The fixtures of event overlay 93: sections 60, 285, 93 and 11 loaded at
// their slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run (the second emitter's
// step and switch among them, recorded so their callers show), a synthetic
// image of the module's data (+0x2F4C to +0x3620: every word a distinct
// sentinel, the floats +0x3360 to +0x361C distinct floats) and the words
// above the image (+0x3620 to +0x367F) poisoned with 0xCD bytes.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_shape_harness.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section93 {

inline constexpr uint16_t section = 93;
inline constexpr uint8_t tag = 0x5D;
inline constexpr uint32_t data_start = 0x2F4C;
inline constexpr uint32_t image_end = 0x3620;
inline constexpr uint32_t poison = 0xCDCDCDCD;
inline constexpr uint32_t tick_periodic_effect_b = 0x801E3820;
inline constexpr uint32_t set_periodic_effect_b_enabled = 0x801E38A4;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(mem, tag, data_start, image_end, {{0x3360, 0x361C}}, {});
    for (uint32_t o = image_end; o < 0x3680; o += 4) mem.write_u32(at(o), poison);
}

inline void record_module_services(testbench::EventWorld& world, const std::vector<uint32_t>& live = {}) {
    namespace s11 = velquora::section_11;
    namespace s60 = velquora::section_60;
    namespace s285 = velquora::section_285;
    const auto record = [&](uint16_t s, uint32_t a) {
        if (std::find(live.begin(), live.end(), a) == live.end()) world.record(s, a);
    };
    for (uint32_t a :
         {s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor22_busy_address,
          s60::event_actor22_is_ready_address, s60::event_actor22_set_pose_address, s60::event_actor21_set_target_address,
          s60::clear_scene_tint_bytes_address, s60::init_event_light_object_address, s60::set_event_param_block_address,
          s60::section93_spawn_event_effect_g_address, s60::event_actor21_busy_address, s60::event_actor21_is_ready_address,
          s60::event_actor22_set_target_address})
        record(60, a);
    for (uint32_t a : {s285::set_camera_scalar_address, s285::interpolate_camera_shot_scalar_address,
                       s285::start_shot_timer_b_address})
        record(285, a);
    record(11, s11::resolve_bank_entry_address_address);
    record(section, tick_periodic_effect_b);
    record(section, set_periodic_effect_b_enabled);
}

class Section93Test : public testbench::EventShapeHarness {
protected:
    Section93Test() : EventShapeHarness(section) {}
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);
        record_form_services(live_services());
        record_module_services(*world, live_services());
        world->set_hostile(true);
    }
    void write_image() override { section93::write_image(mem); }
    virtual std::vector<uint32_t> live_services() const { return {}; }
};

class Section93ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section93ActionTest() : ActionFamilyHarness(section) { prepared_actors = 2; }
    void write_image() override { section93::write_image(mem); }
};

}  // namespace section93
