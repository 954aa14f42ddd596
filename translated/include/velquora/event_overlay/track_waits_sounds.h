// The track-and-waits gate whose passing call plays one to four sounds in
// order (play_event_sound per id) before it returns N + 1: the state of the
// track's first machine against the threshold (signed), then the armed waits;
// either failing gives N. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct TrackWaitsSoundsRow {
    uint32_t address;
    uint32_t track;
    int32_t threshold;
    uint32_t sounds[4];
    uint32_t sound_count;
    int32_t n;
};

void track_waits_sounds(uint8_t* rdram, zephr_context* ctx, const TrackWaitsSoundsRow& row);

}  // namespace velquora::event_overlay
