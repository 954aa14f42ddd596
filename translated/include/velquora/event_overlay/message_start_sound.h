// A timed message start followed by a sound: start_timed_message(f12 = the
// delay, a1 = the message record), then play_event_sound(id), then N. A
// 24-byte frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

struct MessageStartSoundRow {
    uint32_t address;
    uint16_t section;
    float delay;
    uint32_t record;  // module address of the message record
    uint32_t sound;
    int32_t n;
};

void message_start_sound(uint8_t* rdram, zephr_context* ctx, const MessageStartSoundRow& row);

}  // namespace velquora::event_overlay
