// The fixtures of an event overlay section's own tests, on top of the family
// harnesses: EventSectionTest runs the section's hand-written handlers and
// its built-in rows with the second segment loaded, the form services and
// the section's chosen services of sections 60 and 285 recorded, the anchor
// chain C1..C3, `objects` objects in the object array and the camera;
// EventSectionActions carries the action-list harness and starts a scenario
// on the runtime's own services.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_form_harness.h"
#include "testbench/event_module_image.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

// The names a section's tests share: the services' sections, the image
// helpers and the guest address and float sentinel of a module offset.
namespace event_section_names {
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace image = testbench::event_module_image;
inline constexpr uint32_t at(uint32_t offset) { return image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return image::float_sentinel(offset); }
}  // namespace event_section_names

class EventSectionTest : public EventFormHarness {
protected:
    EventSectionTest(uint16_t section, uint32_t objects, std::vector<uint32_t> section60, std::vector<uint32_t> section285)
        : EventFormHarness(section), objects_(objects), section60_(std::move(section60)),
          section285_(std::move(section285)) {}
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services();
        for (uint32_t a : section60_) world->record(60, a);
        for (uint32_t a : section285_) world->record(285, a);
        cast.build_chain(3);
        cast.build_objects(objects_);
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
    uint32_t objects_;
    std::vector<uint32_t> section60_, section285_;
};

class EventSectionActions : public ActionFamilyHarness {
protected:
    EventSectionActions(uint16_t section, uint32_t actors, uint32_t objects) : ActionFamilyHarness(section) {
        prepared_actors = actors;
        prepared_objects = objects;
    }
    // The event's records, the runtime's counters freed as an event starts
    // them, and the services a scenario watches recorded.
    void start_event(std::initializer_list<uint32_t> watched) {
        build_event_records(prepared_actors, prepared_objects);
        call(0x801C0FA8);
        for (uint32_t a : watched) record_once(a);
    }
    // The runtime's event frame number, which its frame advances.
    void next_event_frame() { mem.write_u32(0x801D8DA8, mem.u32(0x801D8DA8) + 1); }
};

}  // namespace testbench
