// The fixture of event overlay 114: sections 60, 285 and 114 loaded at their
// slots, the event world, the family harness, and a synthetic image of the
// module's data (+0x728C to +0x8630): every word a distinct sentinel, the
// camera floats (+0x8400 to +0x85F8), the row spacing and the slide and
// placement floats distinct floats, the two divisors doubles other than 1e6,
// and the row's object count n a small count (4 unless a test sets another).
#pragma once

#include <cstdint>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_module_image.h"

namespace section114 {

inline constexpr uint16_t section = 114;
inline constexpr uint8_t tag = 0x72;
inline constexpr uint32_t data_start = 0x728C;
inline constexpr uint32_t image_end = 0x8630;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

inline constexpr uint32_t row_count = 0x7AD8;
inline constexpr double slide_divisor = 3'000'000.0;  // +0x8600
inline constexpr double row_divisor = 1'600'000.0;    // +0x8610

inline void write_image(testbench::GuestMemory& mem, double divisor_scale = 1.0) {
    testbench::event_module_image::write(mem, tag, data_start, image_end,
                                         {{0x7ADC, 0x7ADC}, {0x8400, 0x85F8}, {0x8608, 0x8608}, {0x8618, 0x8628}},
                                         {{0x8600, slide_divisor * divisor_scale}, {0x8610, row_divisor * divisor_scale}});
    mem.write_u32(at(row_count), 4);
}

class Section114Test : public testbench::ActionFamilyHarness {
protected:
    Section114Test() : ActionFamilyHarness(section) {}
    void write_image() override { section114::write_image(mem); }
    // Recording stand-ins for event actor 2's busy, ready and set-target
    // routines, and with `posts` for the motion and timed-motion posts.
    void record_actor2(bool posts) {
        namespace s60 = velquora::section_60;
        for (uint32_t a : {s60::event_actor02_busy_address, s60::event_actor02_is_ready_address,
                           s60::event_actor02_set_target_address})
            world->record(60, a);
        if (!posts) return;
        world->record(60, s60::post_actor_motion_address);
        world->record(60, s60::post_actor_timed_motion_address);
    }
};

}  // namespace section114
