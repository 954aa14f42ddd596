// The fixtures of event overlay 99: sections 60, 285 and 99 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 99's data (+0x4CD0 to +0x56E0): every word a distinct
// sentinel, the shot floats +0x5458 to +0x5664, the ramp lengths, the restart
// height and actor 17's z distinct floats, the four ramp divisors distinct
// doubles other than 1e6. Section99Test carries the family harness with
// sixteen objects in the object array and the camera; Section99Actions the
// harness of the action-list families; Section99Shots the harness of the
// handler shapes.
#pragma once

#include <cstdint>

#include "testbench/event_section_fixture.h"

namespace section99 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 99;
inline constexpr uint8_t tag = 0x63;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x4CD0;
inline constexpr uint32_t image_end = 0x56E0;

// The divisors of the height ramps (module doubles).
inline constexpr double ramp_divisor_a = 500'000.0;    // +0x5680
inline constexpr double ramp_divisor_b = 400'000.0;    // +0x5690
inline constexpr double ramp_divisor_c = 250'000.0;    // +0x5698
inline constexpr double ramp_divisor_d = 2'000'000.0;  // +0x56A8

inline void write_image(testbench::GuestMemory& mem) {
    image::write(
        mem, tag, data_start, image_end,
        {{0x5458, 0x5664}, {0x5688, 0x5688}, {0x56A0, 0x56A0}, {0x56B0, 0x56B8}, {0x56D8, 0x56D8}},
        {{0x5680, ramp_divisor_a}, {0x5690, ramp_divisor_b}, {0x5698, ramp_divisor_c}, {0x56A8, ramp_divisor_d}});
}

using Section99Test = testbench::EventModuleFamilyTest<section, 16, write_image>;
using Section99Actions = testbench::EventModuleActionTest<section, 16, write_image>;
using Section99Shots = testbench::EventModuleShapeTest<section, write_image>;

}  // namespace section99
