// The fixtures of an event overlay section's own tests, over a synthetic
// image of the section's data (testbench/event_module_image.h), on top of
// the family harnesses:
// - event_section_names: the names a section's tests share (the services'
//   sections, the image helpers, a float's bits, and the guest address and
//   float sentinel of a module offset); event_section_link_names the same
//   for the tests that name module words by their link address;
// - EventSectionTest: the family and form harnesses with what the section's
//   EventSectionSetup lists: its image, the second segment, the form
//   services, the services of sections 60 and 285, the object services and
//   the section's own routines recorded, the anchor chain C1..Cn, the
//   objects of the object array and the camera; the answers of the frame
//   counters and the timer;
// - EventSectionActions: the action-list harness over the image with the
//   event's actors and objects, and a scenario's start on the runtime's own
//   services;
// - the module fixtures (EventModuleFamilyTest, EventModuleActionTest,
//   EventModuleShapeTest): the same with the actor, effect and camera
//   services of the event modules recorded, and the handler-shape harness
//   with run_with_services().
#pragma once

#include <bit>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_form_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_shape_harness.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

// The names every section's tests share.
namespace event_section_common {
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace image = testbench::event_module_image;
inline uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
}  // namespace event_section_common

// The shared names with the guest address and float sentinel of a module offset.
namespace event_section_names {
using namespace event_section_common;
inline constexpr uint32_t at(uint32_t offset) { return image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return image::float_sentinel(offset); }
}  // namespace event_section_names

// The shared names with the float sentinel of a module word by its link
// address (the tests load the section there).
namespace event_section_link_names {
using namespace event_section_common;
inline constexpr float float_at(uint32_t address) { return image::float_sentinel(address - image::base); }
}  // namespace event_section_link_names

using SectionImage = void (*)(GuestMemory&);

// What a section's family fixture prepares, in this order.
struct EventSectionSetup {
    SectionImage image = nullptr;
    bool second_segment = false;  // section 11 loaded: the object bank entries
    bool form_services = false;   // EventFormHarness::record_form_services()
    std::vector<uint32_t> section60 = {}, section285 = {};  // recorded services
    bool object_services = false;  // section 6's object and task creation and section 11's bank entry recorded
    std::vector<uint32_t> routines = {};  // the section's own routines recorded
    uint32_t chain = 0;              // the anchor chain C1..Cn
    uint32_t objects = 0;            // the object array's objects; the camera is always built
};

class EventSectionTest : public EventFormHarness {
protected:
    EventSectionTest(uint16_t section, EventSectionSetup setup) : EventFormHarness(section), setup_(std::move(setup)) {}
    void write_image() override {
        if (setup_.image != nullptr) setup_.image(mem);
    }
    void SetUp() override {
        EventFormHarness::SetUp();
        if (setup_.second_segment) load_section(11);
        if (setup_.form_services) record_form_services();
        for (uint32_t a : setup_.section60) world->record(60, a);
        for (uint32_t a : setup_.section285) world->record(285, a);
        if (setup_.object_services) {
            for (uint32_t a : {velquora::section_6::create_object_address, velquora::section_6::create_task_address,
                               velquora::section_6::collect_task_objects_address})
                world->record(6, a);
            world->record(11, velquora::section_11::set_indexed_object_bank_entry_address);
        }
        for (uint32_t a : setup_.routines) world->record(overlay_section, a);
        if (setup_.chain != 0) cast.build_chain(setup_.chain);
        cast.build_objects(setup_.objects);
        cast.build_camera();
    }
    // The answers of the recorded frame counter services.
    void set_frames(uint32_t since, bool reached) {
        world->set_answer(velquora::section_60::event_frames_since_address, static_cast<int32_t>(since));
        world->set_answer(velquora::section_60::event_frame_counter_reached_address, reached ? 1 : 0);
    }
    // event_timer_elapsed_us answering `us` (v0 the high word, v1 the low word).
    void set_elapsed_us(uint64_t us) {
        world->stand_in_for(60, velquora::section_60::event_timer_elapsed_us_address, [us](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int64_t>(static_cast<int32_t>(us >> 32));
            c->r3 = static_cast<int64_t>(static_cast<int32_t>(us));
        });
    }
    // The calls of a light fade's step on frame counter (a, b) of `frames`:
    // the frames-reached test; then either the stop (an empty `light_rgb`)
    // or set_event_light_color with (light, r, g, b).
    void expect_light_fade_step(const HandlerOutcome& out, uint32_t a, uint32_t b, uint32_t frames,
                                const std::vector<uint32_t>& light_rgb) {
        namespace s60 = velquora::section_60;
        ASSERT_FALSE(out.calls.empty());
        EXPECT_EQ(out.calls[0].address, s60::event_frame_counter_reached_address);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                  (std::vector<uint32_t>{a, b, frames}));
        if (light_rgb.empty()) {
            EXPECT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::stop_event_frame_counter_address}));
            return;
        }
        ASSERT_EQ(out.calls.size(), 3u);
        EXPECT_EQ(out.calls[2].address, s60::set_event_light_color_address);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}), light_rgb);
    }

    // The calls of a clock gate that starts frame counter (a, b) and then plays `sound`.
    void expect_counter_then_sound(const HandlerOutcome& out, uint32_t a, uint32_t b, uint32_t sound) {
        namespace s60 = velquora::section_60;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::start_event_frame_counter_address,
                                         velquora::section_285::play_event_sound_address}));
        EXPECT_EQ(out.calls[1].a0, a);
        EXPECT_EQ(out.calls[1].a1, b);
        EXPECT_EQ(out.calls[2].a0, sound);
    }

private:
    EventSectionSetup setup_;
};

class EventSectionActions : public ActionFamilyHarness {
protected:
    EventSectionActions(uint16_t section, SectionImage image, uint32_t actors = 2, uint32_t objects = 5)
        : ActionFamilyHarness(section), image_(image) {
        prepared_actors = actors;
        prepared_objects = objects;
    }
    void write_image() override { image_(mem); }
    // The event's records, the runtime's counters freed as an event starts
    // them, and the services a scenario watches recorded.
    void start_event(std::initializer_list<uint32_t> watched) {
        build_event_records(prepared_actors, prepared_objects);
        call(0x801C0FA8);
        for (uint32_t a : watched) record_once(a);
    }
    // The runtime's event frame number, which its frame advances.
    void next_event_frame() { mem.write_u32(0x801D8DA8, mem.u32(0x801D8DA8) + 1); }

private:
    SectionImage image_;
};

// The actor, effect and camera services of the event modules that the world does not run.
inline const std::vector<uint32_t>& event_module_section60_services() {
    namespace s60 = velquora::section_60;
    static const std::vector<uint32_t> services = {
        s60::post_actor_motion_address,          s60::post_actor_timed_motion_address,
        s60::event_actor01_busy_address,         s60::event_actor01_is_ready_address,
        s60::event_actor02_busy_address,         s60::event_actor02_is_ready_address,
        s60::event_actor01_motion_is_address,    s60::event_actor02_motion_is_address,
        s60::event_actor17_busy_address,         s60::event_actor17_is_ready_address,
        s60::event_actor17_set_target_address,   s60::event_actor02_set_option1_address,
        s60::event_actor02_set_option2_address,  s60::event_actor17_set_option1_address,
        s60::event_actor17_set_option2_address,  s60::release_event_actors_address,
        s60::spawn_event_effect_c_address,       s60::spawn_scripted_event_effect_address,
        s60::next_actor_slot_ok_address,         s60::bind_actor_motion_mailbox_address,
        s60::bind_actor_timed_motion_mailbox_address};
    return services;
}
inline const std::vector<uint32_t>& event_module_section285_services() {
    namespace s285 = velquora::section_285;
    static const std::vector<uint32_t> services = {
        s285::set_camera_scalar_address, s285::interpolate_camera_shot_scalar_address, s285::play_event_sound_address,
        s285::start_shot_timer_b_address, s285::push_effect_entry_address};
    return services;
}
inline void record_event_module_services(EventWorld& world) {
    for (uint32_t a : event_module_section60_services()) world.record(60, a);
    for (uint32_t a : event_module_section285_services()) world.record(285, a);
}

// The ids of the play_event_sound calls of a call log, in order.
inline std::vector<uint32_t> event_sounds(const std::vector<ServiceCall>& calls) {
    std::vector<uint32_t> out;
    for (const ServiceCall& c : calls)
        if (c.address == velquora::section_285::play_event_sound_address) out.push_back(c.a0);
    return out;
}

// A module's family fixture: the module services recorded, `Objects`
// objects and the camera.
template <uint16_t Section, uint32_t Objects, SectionImage Image>
class EventModuleFamilyTest : public EventSectionTest {
protected:
    EventModuleFamilyTest()
        : EventSectionTest(Section, {.image = Image,
                                     .section60 = event_module_section60_services(),
                                     .section285 = event_module_section285_services(),
                                     .objects = Objects}) {}
};

template <uint16_t Section, uint32_t Objects, SectionImage Image>
class EventModuleActionTest : public EventSectionActions {
protected:
    EventModuleActionTest() : EventSectionActions(Section, Image, 2, Objects) {}
};

// The harness of the handler shapes with the form services recorded (those
// a test names in live_services() run as written) and the module services.
template <uint16_t Section, SectionImage Image>
class EventModuleShapeTest : public EventShapeHarness {
protected:
    EventModuleShapeTest() : EventShapeHarness(Section) {}
    void write_image() override { Image(mem); }
    void SetUp() override {
        EventShapeHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        record_event_module_services(*world);
    }
    // The services a test runs as written rather than recorded.
    virtual std::vector<uint32_t> live_services() const { return {}; }

    // A handler's run with the frames of the services it calls and the keyed
    // timers allowed to change.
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
