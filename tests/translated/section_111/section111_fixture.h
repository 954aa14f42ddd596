// The fixture of event overlay 111: sections 60, 285 and 111 loaded at their
// slots, the event world, the family harness, and a synthetic image of the
// module's data (+0x256C to +0x34D0): every word a distinct sentinel, the
// camera, placement and footstep floats distinct floats, the four divisors of
// the rising steps distinct doubles other than 1e6.
#pragma once

#include <cstdint>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_module_image.h"

namespace section111 {

inline constexpr uint16_t section = 111;
inline constexpr uint8_t tag = 0x6F;
inline constexpr uint32_t data_start = 0x256C;
inline constexpr uint32_t image_end = 0x34D0;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

// The divisors D of the rising steps (module doubles).
inline constexpr double divisor_object0 = 2'000'000.0;  // +0x3430
inline constexpr double divisor_object1 = 4'000'000.0;  // +0x3438
inline constexpr double divisor_actor1 = 500'000.0;     // +0x3470
inline constexpr double divisor_actor2 = 1'250'000.0;   // +0x34A0

inline void write_image(testbench::GuestMemory& mem, double divisor_scale = 1.0) {
    testbench::event_module_image::write(
        mem, tag, data_start, image_end, {{0x3390, 0x342C}, {0x3478, 0x3478}, {0x3490, 0x3498}, {0x34A8, 0x34A8},
                                          {0x34C0, 0x34C8}},
        {{0x3430, divisor_object0 * divisor_scale}, {0x3438, divisor_object1 * divisor_scale},
         {0x3470, divisor_actor1 * divisor_scale}, {0x34A0, divisor_actor2 * divisor_scale}});
}

class Section111Test : public testbench::ActionFamilyHarness {
protected:
    Section111Test() : ActionFamilyHarness(section) {}
    void write_image() override { section111::write_image(mem); }
};

}  // namespace section111
