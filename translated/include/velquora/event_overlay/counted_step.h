// Counted handler: a module word n (signed) below the limit L is stored as
// n + 1 and gives N; at L or above the word is left as it is, the actions
// run in order (a sound through section 285's sound service, a keyed frame
// counter started) and N + 1 is returned. A 24-byte frame, ra at +0x14.
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::event_overlay {

struct CountedAction {
    enum class Kind : uint8_t { none, sound, start_frame_counter };
    Kind kind;
    uint32_t a, b;  // sound: the id; start_frame_counter: the key
};

struct CountedStepRow {
    uint32_t address;
    uint16_t section;
    uint32_t word;   // module address of the count
    int32_t limit;
    CountedAction actions[2];
    uint32_t action_count;
    int32_t n;
};

void counted_step(uint8_t* rdram, zephr_context* ctx, const CountedStepRow& row);

}  // namespace velquora::event_overlay
