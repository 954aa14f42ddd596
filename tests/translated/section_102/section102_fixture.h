// The fixtures of event overlay 102: sections 60, 285 and 102 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 102's data (+0x8208 to +0x97F0: every word a distinct
// sentinel, the camera, placement, column and effect floats +0x9460 to
// +0x97AC distinct floats). Section102Test carries the family harness with
// twenty objects in the object array and the camera; Section102Actions the
// harness of the action-list families; Section102Shots the harness of the
// camera shots with on-done steps.
#pragma once

#include <cstdint>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_family_harness.h"
#include "testbench/event_section_fixture.h"
#include "testbench/event_shot_moves.h"
#include "velquora/section_102.h"

namespace section102 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 102;
inline constexpr uint8_t tag = 0x66;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x8208;
inline constexpr uint32_t image_end = 0x97F0;
inline constexpr uint32_t floats_first = 0x9460, floats_last = 0x97AC;

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{floats_first, floats_last}}, {});
}

class Section102Test : public testbench::EventFamilyHarness {
protected:
    Section102Test() : EventFamilyHarness(section) {}
    void write_image() override { section102::write_image(mem); }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        cast.build_objects(20);
        cast.build_camera();
    }
};

class Section102Actions : public testbench::ActionFamilyHarness {
protected:
    Section102Actions() : ActionFamilyHarness(section) { prepared_objects = 20; }
    void write_image() override { section102::write_image(mem); }
};

// The shape harness for the camera shots with their on-done steps.
class Section102Shots : public testbench::EventShotMoveHarness {
protected:
    Section102Shots() : EventShotMoveHarness(section) {}
    void write_image() override { section102::write_image(mem); }
    void SetUp() override {
        EventShotMoveHarness::SetUp();
        for (uint32_t a : {s285::interpolate_camera_shot_scalar_address, s285::start_shot_timer_b_address,
                           s285::push_effect_entry_address})
            world->record(285, a);
    }
};

}  // namespace section102
