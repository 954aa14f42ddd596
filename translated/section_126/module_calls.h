// What section 126's hand-written functions share: the module's own words
// and floats where the section is loaded, the calls they make by address,
// and the event object array's entries and records.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/handler_calls.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace velquora::section126 {

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace globals = velquora::globals;

inline constexpr uint16_t section = 126;
inline constexpr uint32_t base = 0x801E1BE0;

// The guest address of module offset `offset` where the section is loaded.
inline uint32_t at(uint32_t offset) { return eo::module_address(section, base + offset); }
inline float module_float(const uint8_t* rdram, uint32_t offset) { return load_f32(rdram, at(offset)); }
inline uint32_t module_word(const uint8_t* rdram, uint32_t offset) { return load_u32(rdram, at(offset)); }
inline void set_module_word(uint8_t* rdram, uint32_t offset, uint32_t value) { store_u32(rdram, at(offset), value); }

using eo::frames_reached;
using eo::frames_since;
using eo::frames_since_float;
using eo::play_event_sound;
using eo::start_frame_counter;
using eo::stop_frame_counter;

inline uint8_t to_byte(float value) { return eo::byte_conversion(value); }

}  // namespace velquora::section126
