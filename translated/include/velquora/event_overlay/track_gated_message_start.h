// The message start behind a track test (a state-0 handler): the state of
// track T's first machine (get_event_track(T) + 0xC, signed) below C gives N
// and starts nothing; at C or above start_timed_message(f12 = the delay,
// a1 = the record) and N + 1. A 24-byte frame with ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct TrackGatedMessageStartRow {
    uint32_t address;
    uint16_t section;
    uint32_t track;
    int32_t threshold;
    float delay;
    uint32_t record;  // module address of the message record
    int32_t n;
};

void track_gated_message_start(uint8_t* rdram, zephr_context* ctx, const TrackGatedMessageStartRow& row);

}  // namespace velquora::event_overlay
