// The fixtures of event overlay 84: sections 60, 285, 84 and 11 loaded at
// their slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run, and a synthetic image
// of the module's data (+0xFC7C to +0x12F10): every word a distinct
// sentinel, the floats (+0x12910 to +0x12F0C) distinct floats.
// Section84Test carries the family and form checks, Section84ActionTest the
// gated action lists' checks.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_form_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_shape_harness.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section84 {

inline constexpr uint16_t section = 84;
inline constexpr uint8_t tag = 0x54;
inline constexpr uint32_t data_start = 0xFC7C;
inline constexpr uint32_t image_end = 0x12F10;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(mem, tag, data_start, image_end, {{0x12910, 0x12F0C}}, {});
}

// The actor, light, effect and camera services of the module that the world
// does not run.
inline void record_module_services(testbench::EventWorld& world) {
    namespace s60 = velquora::section_60;
    namespace s285 = velquora::section_285;
    for (uint32_t a :
         {s60::post_actor_motion_address, s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
          s60::event_actor01_is_ready_address, s60::event_actor17_is_ready_address, s60::event_actor17_busy_address, s60::event_actor17_set_target_address,
          s60::event_actor17_set_option1_address,
          s60::event_actor17_set_option2_address, s60::event_actor18_busy_address, s60::event_actor18_is_ready_address,
          s60::event_actor18_set_target_address, s60::event_actor18_set_option1_address,
          s60::release_event_actors_address, s60::spawn_event_effect_b_address, s60::clear_scene_tint_bytes_address,
          s60::init_event_light_object_address})
        world.record(60, a);
    for (uint32_t a : {s285::set_camera_scalar_address, s285::interpolate_camera_shot_scalar_address,
                       s285::play_event_sound_address, s285::start_shot_timer_b_address})
        world.record(285, a);
}

// Model actors for the scenarios: a post keeps its slot busy for three frames
// (a plain post only when `plain_posts_busy`) and not ready for five; actors
// 1, 17 and 18 (slots 0, 1, 2) answer their busy and ready queries from it.
// The posts are kept in order; age() makes the actors one frame older.
class ModelActors {
public:
    struct Posted {
        uint32_t slot, motion;
        bool timed;
        bool operator==(const Posted&) const = default;
    };
    void install(testbench::EventWorld& world, bool plain_posts_busy) {
        namespace s60 = velquora::section_60;
        for (const uint32_t post : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
            world.stand_in_for(60, post, [this, post, plain_posts_busy](uint8_t*, zephr_context* c) {
                const uint32_t slot = static_cast<uint32_t>(c->r4);
                const bool is_timed = post == s60::post_actor_timed_motion_address;
                busy_[slot] = is_timed || plain_posts_busy ? 3 : 0, unready_[slot] = 5;
                posts.push_back({slot, static_cast<uint32_t>(c->r5), is_timed});
                c->r2 = 1;
            });
        const auto query = [this, &world](uint32_t address, uint32_t slot, bool busy) {
            world.stand_in_for(60, address, [this, slot, busy](uint8_t*, zephr_context* c) {
                c->r2 = busy ? busy_[slot] > 0 : unready_[slot] == 0;
            });
        };
        query(s60::event_actor01_busy_address, 0, true), query(s60::event_actor01_is_ready_address, 0, false);
        query(s60::event_actor17_busy_address, 1, true), query(s60::event_actor17_is_ready_address, 1, false);
        query(s60::event_actor18_busy_address, 2, true), query(s60::event_actor18_is_ready_address, 2, false);
    }
    void age() {
        for (auto& [slot, n] : busy_) n = n > 0 ? n - 1 : 0;
        for (auto& [slot, n] : unready_) n = n > 0 ? n - 1 : 0;
    }
    std::vector<Posted> posts;

private:
    std::map<uint32_t, int> busy_, unready_;
};

class Section84Test : public testbench::EventShapeHarness {
protected:
    Section84Test() : EventShapeHarness(section) {}
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        record_module_services(*world);
        world->set_hostile(true);
    }
    void write_image() override { section84::write_image(mem); }
    // The services a test runs as written rather than recorded.
    virtual std::vector<uint32_t> live_services() const { return {}; }

};

class Section84ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section84ActionTest() : ActionFamilyHarness(section) { prepared_actors = 3; }
    void write_image() override { section84::write_image(mem); }
};

}  // namespace section84
