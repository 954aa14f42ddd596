// The arm-waits step of five or six triples, the looped form's longest
// lists: the triples copied from the module into the frame, ending where the
// caller's argument area begins (sp + frame - 12 * count), then
// arm_event_waits(count, copy) and N. Frames of 88 (five) and 96 (six)
// bytes with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct ArmWaitsLongRow {
    uint32_t address;
    uint16_t section;
    uint32_t list;   // module address of the triples
    uint32_t count;  // 5 or 6
    int32_t n;
};

inline constexpr uint32_t arm_waits_long_frame_size(uint32_t count) { return count == 5 ? 88 : 96; }
inline constexpr uint32_t arm_waits_long_copy_offset(uint32_t count) { return arm_waits_long_frame_size(count) - 12 * count; }

void arm_waits_long(uint8_t* rdram, zephr_context* ctx, const ArmWaitsLongRow& row);

}  // namespace velquora::event_overlay
