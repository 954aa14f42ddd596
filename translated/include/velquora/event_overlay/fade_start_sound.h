// The screen-fade starts beside the fade-byte gate of families.h: 0 into the
// input-block half-word (a 16-bit store), start_event_screen_fade(event
// task, r, g, b; duration, 0, mode) and, where the row has one, the sound
// after it. The tested form returns N while the fade byte (game_state +
// 0x164) is set, touching nothing, and N + 1 once it has started the fade;
// the untested form starts the fade on every call and returns N. A 40-byte
// frame with ra at +0x24: the fade's arguments 5 to 7 at +0x10 to +0x18.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct FadeStartSoundRow {
    uint32_t address;
    bool tests_fade_byte;
    uint32_t color[3];
    uint32_t duration;
    uint32_t mode;
    bool sounds;
    uint32_t sound;
    int32_t n;
};

void fade_start_sound(uint8_t* rdram, zephr_context* ctx, const FadeStartSoundRow& row);

}  // namespace velquora::event_overlay
