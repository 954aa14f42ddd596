// What the event runtime's functions share: its state words, the calls into
// section 60 itself (through the function map, so a mod's replacement and
// every routine of the section reached by address resolve the same way), the
// console time and the clock units, and the keyed-slot search.
//
// Section 60 always sits at its link address (0x801BF1A0), so its data and
// BSS are reached at their fixed addresses.
#pragma once

#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_060/event_records.h"

namespace velquora::section60::calls {

using namespace velquora::guest;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

inline zephr_func_t* s60_function(uint32_t address) { return LOOKUP_FUNC(address); }

inline uint32_t word(const uint8_t* rdram, uint32_t address) { return load_u32(rdram, address); }
inline void set_word(uint8_t* rdram, uint32_t address, uint32_t value) { store_u32(rdram, address, value); }

inline uint64_t result_u64(const zephr_context* ctx) {
    return static_cast<uint64_t>(static_cast<uint32_t>(ctx->r2)) << 32 | static_cast<uint32_t>(ctx->r3);
}

// Console time in ticks of 64/3000 microsecond.
inline uint64_t console_time(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, osGetTime_zephr);
    return result_u64(ctx);
}
// The event clock value now: console time minus the base.
inline uint64_t event_clock_now(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s60_function(s60::event_clock_now_address));
    return result_u64(ctx);
}
// A float to unsigned as the game converts a colour channel: truncation, with
// a negative or out-of-range value giving all ones (a channel byte of 255).
inline uint32_t truncate_to_u32(float value) {
    if (!(value > -1.0f && value < 4294967296.0f)) return 0xFFFFFFFF;
    return static_cast<uint32_t>(value);
}

// Ticks to microseconds, as the game's unsigned 64-bit product and division.
constexpr uint64_t ticks_to_us(uint64_t ticks) { return ticks * 64 / 3000; }

// The first of `count` slots of `size` bytes from `first` whose two leading
// words are (a, b); -1 when none is.
inline int32_t find_keyed_slot(const uint8_t* rdram, uint32_t first, uint32_t size, uint32_t count, uint32_t a,
                               uint32_t b) {
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t slot = first + size * i;
        if (load_u32(rdram, slot) == a && load_u32(rdram, slot + 4) == b) return static_cast<int32_t>(i);
    }
    return -1;
}
inline constexpr uint32_t free_key = 0xFFFFFFFF;

// The record address of track t from the pointer table.
inline uint32_t track_record(const uint8_t* rdram, uint32_t track) {
    return load_u32(rdram, g::event_track_pointers + 4 * track);
}

}  // namespace velquora::section60::calls
