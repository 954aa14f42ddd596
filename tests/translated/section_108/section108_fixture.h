// The fixtures of event overlay 108: sections 60, 285 and 108 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 108's data (+0x6084 to +0x6D80: every word a distinct
// sentinel; the camera, placement, effect, rotation and actor floats +0x6AD0
// to +0x6D7C distinct floats, the four divisors 1e6). Section108Test carries
// the family harness with fifteen objects and the camera; Section108Actions
// the harness of the action-list families.
#pragma once

#include <cstdint>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_cast.h"
#include "testbench/event_family_harness.h"
#include "testbench/event_section_fixture.h"
#include "velquora/section_108.h"

namespace section108 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 108;
inline constexpr uint8_t tag = 0x6C;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x6084;
inline constexpr uint32_t image_end = 0x6D80;
inline constexpr uint32_t floats_first = 0x6AD0, floats_last = 0x6D7C;
// The f64 divisors of the four rises (objects 0 and 1, actors 1 and 2).
inline constexpr uint32_t divisors[4] = {0x6C68, 0x6C80, 0x6D30, 0x6D70};

inline void write_image(testbench::GuestMemory& mem) {
    image::write(mem, tag, data_start, image_end, {{floats_first, floats_last}},
                                         {{divisors[0], 1e6}, {divisors[1], 1e6}, {divisors[2], 1e6}, {divisors[3], 1e6}});
}

class Section108Test : public testbench::EventFamilyHarness {
protected:
    Section108Test() : EventFamilyHarness(section) {}
    void write_image() override { section108::write_image(mem); }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        cast.build_objects(15);
        cast.build_camera();
    }
};

class Section108Actions : public testbench::ActionFamilyHarness {
protected:
    Section108Actions() : ActionFamilyHarness(section) { prepared_objects = 15; }
    void write_image() override { section108::write_image(mem); }
};

}  // namespace section108
