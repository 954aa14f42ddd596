// The fixtures of event overlay 75: sections 60, 285, 75 and 11 loaded at
// their slots, the event world over them with hostile services, recording
// stand-ins for the services the world does not run, and a synthetic image
// of the module's data (+0x7ADC to +0xABA0): every word a distinct sentinel,
// the camera floats (+0xA890 to +0xAA98) and the sound, placement and camera
// floats (+0xAB30 to +0xAB94) distinct floats, and the floats and
// doubles of the light, turn and rise handlers chosen values: divisors other
// than 1e6, and slopes and bases whose sums single precision would truncate
// to another byte than the double sums do.
// Section75Test carries the family and form checks (with the keyed timers
// run as written), Section75ActionTest the gated action lists' checks.
#pragma once

#include <cstdint>
#include <vector>

#include "testbench/event_action_family_harness.h"
#include "testbench/event_module_image.h"
#include "testbench/event_motion_family_harness.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_075.h"

namespace section75 {

inline constexpr uint16_t section = 75;
inline constexpr uint8_t tag = 0x4B;
inline constexpr uint32_t data_start = 0x7ADC;
inline constexpr uint32_t image_end = 0xABA0;

inline constexpr uint32_t at(uint32_t offset) { return testbench::event_module_image::address(offset); }
inline constexpr float float_at(uint32_t offset) { return testbench::event_module_image::float_sentinel(offset); }

// The module's doubles and the two effect factors.
inline constexpr double light1_divisor = 1'250'000.0;        // +0xAAA0
inline constexpr double light1_green_slope = 330.3;          // +0xAAA8
inline constexpr double light1_green_base = 20.25;           // +0xAAB0
inline constexpr double light1_blue_slope = -90.7;           // +0xAAB8
inline constexpr double light1_blue_base = 64.54857142757143; // +0xAAC0: 49 at 1.5 s, 48 if summed in single precision
inline constexpr float light1_effect_factor = 14.3f;         // +0xAAC8
inline constexpr double light2_divisor = 800'000.0;          // +0xAAD0
inline constexpr double light2_red_slope = 521.6;            // +0xAAD8: 489 at 3.0 s, 488 in single precision
inline constexpr double light2_green_slope = 180.7;          // +0xAAE0
inline constexpr float light2_effect_factor = 3.7f;          // +0xAAE8
inline constexpr double turn0_divisor = 1'250'000.0;         // +0xAAF0
inline constexpr double reverse0_divisor = 900'000.0;        // +0xAAF8
inline constexpr double turn1_divisor = 1'100'000.0;         // +0xAB00
inline constexpr double reverse1_divisor = 700'000.0;        // +0xAB08
inline constexpr double colour1_divisor = 1'300'000.0;       // +0xAB10
inline constexpr double colour1_slope = 95.3;                // +0xAB18
inline constexpr double rise2_divisor = 1'600'000.0;         // +0xAB20
inline constexpr double rise3_divisor = 1'200'000.0;         // +0xAB28

inline void write_image(testbench::GuestMemory& mem) {
    testbench::event_module_image::write(
        mem, tag, data_start, image_end, {{0xA890, 0xAA98}, {0xAB30, 0xAB94}},
        {{0xAAA0, light1_divisor}, {0xAAA8, light1_green_slope}, {0xAAB0, light1_green_base},
         {0xAAB8, light1_blue_slope}, {0xAAC0, light1_blue_base}, {0xAAD0, light2_divisor},
         {0xAAD8, light2_red_slope}, {0xAAE0, light2_green_slope}, {0xAAF0, turn0_divisor},
         {0xAAF8, reverse0_divisor}, {0xAB00, turn1_divisor}, {0xAB08, reverse1_divisor},
         {0xAB10, colour1_divisor}, {0xAB18, colour1_slope}, {0xAB20, rise2_divisor}, {0xAB28, rise3_divisor}});
    mem.write_f32(at(0xAAC8), light1_effect_factor);
    mem.write_f32(at(0xAAE8), light2_effect_factor);
}

class Section75Test : public testbench::EventMotionFamilyHarness {
protected:
    Section75Test() : EventMotionFamilyHarness(section) {}
    void SetUp() override {
        EventMotionFamilyHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services();
        namespace s60 = velquora::section_60;
        for (uint32_t a : {s60::set_effect_channel_address, s60::clear_scene_tint_bytes_address,
                           s60::init_event_light_object_address})
            world->record(60, a);
        world->record(11, velquora::section_11::resolve_bank_entry_address_address);
        world->set_hostile(true);
    }
    void write_image() override { section75::write_image(mem); }

    // Starts keyed timer (a, b) at event time `now` (microseconds), outside the log.
    void start_timer_at(uint32_t a, uint32_t b, uint64_t now) {
        world->set_clock_us(now);
        velquora::guest::call_guest(rdram(), &ctx, velquora::section_60::start_event_timer, a, b);
    }
    // The microseconds keyed timer (a, b) reports now, asked outside the log.
    uint64_t timer_elapsed_us(uint32_t a, uint32_t b) {
        velquora::guest::call_guest(rdram(), &ctx, velquora::section_60::event_timer_elapsed_us, a, b);
        return static_cast<uint64_t>(static_cast<uint32_t>(ctx.r2)) << 32 | static_cast<uint32_t>(ctx.r3);
    }
    // The memory a handler on keyed timers may change besides its record fields.
    std::vector<testbench::GuestRange> with_timers(std::vector<testbench::GuestRange> allowed) const {
        allowed.push_back({testbench::event_world::timer_slots,
                           testbench::event_world::timer_slot_count * testbench::event_world::timer_slot_size});
        allowed.push_back({testbench::event_world::timer_count, 4});
        const std::vector<testbench::GuestRange> services = below(24);
        allowed.insert(allowed.end(), services.begin(), services.end());
        return allowed;
    }
};

class Section75ActionTest : public testbench::ActionFamilyHarness {
protected:
    Section75ActionTest() : ActionFamilyHarness(section) {}
    void write_image() override { section75::write_image(mem); }
};

}  // namespace section75
