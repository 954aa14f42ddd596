// What section 123's hand-written handlers share: the module's own words and
// floats where the section is loaded, track states, sounds and the light
// colour call.
#pragma once

#include <bit>
#include <cstdint>

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/routine_frame.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace velquora::section123 {

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace globals = velquora::globals;

inline constexpr uint16_t section = 123;
inline constexpr uint32_t base = 0x801E1BE0;

// The guest address of module offset `offset` where the section is loaded.
inline uint32_t at(uint32_t offset) { return eo::module_address(section, base + offset); }
inline float module_float(const uint8_t* rdram, uint32_t offset) { return load_f32(rdram, at(offset)); }
inline int32_t module_s32(const uint8_t* rdram, uint32_t offset) { return load_s32(rdram, at(offset)); }

// The state of machine m of track T (record word +0xC + 24m).
inline int32_t machine_state(uint8_t* rdram, zephr_context* ctx, uint32_t track, uint32_t machine = 0) {
    const uint32_t record =
        static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), track));
    return load_s32(rdram, record + 0xC + 24 * machine);
}

inline void play_sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), id);
}
inline void light_color(uint8_t* rdram, zephr_context* ctx, uint32_t light, uint32_t r, uint32_t g, uint32_t b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::set_event_light_color_address), light, r, g, b);
}
inline uint32_t float_bits(float value) { return std::bit_cast<uint32_t>(value); }

using RoutineFrame = eo::RoutineFrame;

// The module routines that several handlers call.
inline constexpr uint32_t pulse_reset = 0x801E292C;
inline constexpr uint32_t colour_pulse_step = 0x801E2980;
inline constexpr uint32_t scale_pulse_step = 0x801E4BCC;
inline constexpr uint32_t spin_step = 0x801E51C0;  // the other share's turn of element 6

}  // namespace velquora::section123
