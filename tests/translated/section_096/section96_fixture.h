// The fixtures of event overlay 96: sections 60, 285 and 96 loaded at their
// slots through the overlay paths, the event world over them and a synthetic
// image of section 96's data (+0x4070 to +0x5230, and the working words above
// it to +0x52D0 poisoned with sentinels): every word a distinct sentinel, the
// shot and effect floats +0x4F70 to +0x51B4 distinct floats, the start
// heights +0x4E80 and +0x4EDC floats, the four timer divisors distinct
// doubles other than 1e6. Section96Test carries the family harness with eight
// objects in the object array and the camera; Section96Actions the harness of
// the action-list families; Section96Shots the harness of the handler shapes.
#pragma once

#include <cstdint>

#include "testbench/event_section_fixture.h"

namespace section96 {

using namespace testbench::event_section_names;

inline constexpr uint16_t section = 96;
inline constexpr uint8_t tag = 0x60;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x4070;
inline constexpr uint32_t image_end = 0x5230;
inline constexpr uint32_t working_end = 0x52D0;

// The divisors of the walks and rises (module doubles).
inline constexpr double actor1_walk_divisor = 2'000'000.0;  // +0x51B8
inline constexpr double actor1_rise_divisor = 500'000.0;    // +0x51D8
inline constexpr double actor2_walk_divisor = 4'000'000.0;  // +0x51E0
inline constexpr double actor2_rise_divisor = 250'000.0;    // +0x5228


inline void write_image(testbench::GuestMemory& mem) {
    image::write(
        mem, tag, data_start, working_end, {{0x4E80, 0x4E80}, {0x4EDC, 0x4EDC}, {0x4F70, 0x51B4}},
        {{0x51B8, actor1_walk_divisor}, {0x51D8, actor1_rise_divisor}, {0x51E0, actor2_walk_divisor},
         {0x5228, actor2_rise_divisor}});
}

using Section96Test = testbench::EventModuleFamilyTest<section, 8, write_image>;
using Section96Actions = testbench::EventModuleActionTest<section, 8, write_image>;
using Section96Shots = testbench::EventModuleShapeTest<section, write_image>;

}  // namespace section96
