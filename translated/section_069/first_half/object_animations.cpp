// Section 69's two animations of the event object table (the objects of
// the task that runs track 3): entry 1 turned through half a turn in 3 s on
// timer (3, 1), and entry 4 lowered by 23 units in 1.5 s after a 1.5 s wait
// on timer (3, 4). Each keeps its phase in a module word that a gate clears.
// An entry without an object or record skips its write (the one skip
// routine); the state sequence is kept.
#include <bit>
#include <cmath>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t turn_phase = 0x802061E8;
constexpr uint32_t drop_phase = 0x80206230;

uint32_t phase(const uint8_t* rdram, uint32_t word) { return eo::module_u32(rdram, section, word); }
void set_phase(uint8_t* rdram, uint32_t word, uint32_t value) { store_u32(rdram, eo::module_address(section, word), value); }

void start_timer(uint8_t* rdram, zephr_context* ctx, uint32_t key) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_timer_address), 3u, key);
}
void stop_timer(uint8_t* rdram, zephr_context* ctx, uint32_t key) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, key);
}
bool reached(uint8_t* rdram, zephr_context* ctx, uint32_t key, float seconds) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, key,
                      std::bit_cast<uint32_t>(seconds)) != 0;
}

// trunc.w.s: toward zero; a value out of the word's range (or NaN) gives the
// invalid-operation result 0x7FFFFFFF.
int32_t truncate_word(float value) {
    if (!(value > -2147483648.0f && value < 2147483648.0f)) return 0x7FFFFFFF;
    return static_cast<int32_t>(std::trunc(value));
}

}  // namespace

// Entry 1's turn: the timer started on the first call (3); then every call
// before 3 s stores trunc(t / 3.0 * 180.0 * 2048.0 / 90.0) as its yaw (3),
// t the timer's seconds over the module double 0x802089A0; the call that
// sees the 3 s stops the timer and writes nothing (4).
ZEPHR_FUNC void func_801EB470_709B30(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    switch (phase(rdram, turn_phase)) {
    case 0:
        start_timer(rdram, ctx, 1);
        set_phase(rdram, turn_phase, 1);
        break;
    case 1: {
        if (reached(rdram, ctx, 1, 3.0f)) {
            stop_timer(rdram, ctx, 1);
            return return_s32(ctx, 4);
        }
        const float t = eo::timer_seconds(rdram, ctx, 3, 1, section, 0x802089A0);
        const float a = t / 3.0f * 180.0f * 2048.0f / 90.0f;
        const uint32_t record = eo::event_object_record(rdram, 1);
        if (!missing(record)) store_u16(rdram, record + 0x12, static_cast<uint16_t>(truncate_word(a)));
        break;
    }
    default:
        break;
    }
    return_s32(ctx, 3);
}

// Entry 4's drop: the timer started on the first call; at 1.5 s it is
// started again; for the next 1.5 s the entry's y is t / 1.5 * -23.0
// (absolute), t the second timer's seconds over the module double
// 0x802089A8; the call that sees that 1.5 s stops the timer (4). 3 until then.
ZEPHR_FUNC void func_801EB798_709E58(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    switch (phase(rdram, drop_phase)) {
    case 0:
        start_timer(rdram, ctx, 4);
        set_phase(rdram, drop_phase, 1);
        break;
    case 1:
        if (reached(rdram, ctx, 4, 1.5f)) {
            stop_timer(rdram, ctx, 4);
            start_timer(rdram, ctx, 4);
            set_phase(rdram, drop_phase, 2);
        }
        break;
    case 2: {
        if (reached(rdram, ctx, 4, 1.5f)) {
            stop_timer(rdram, ctx, 4);
            return return_s32(ctx, 4);
        }
        const float t = eo::timer_seconds(rdram, ctx, 3, 4, section, 0x802089A8);
        const float y = t / 1.5f * -23.0f;
        const uint32_t record = eo::event_object_record(rdram, 4);
        if (!missing(record)) store_f32(rdram, record + 8, y);
        break;
    }
    default:
        break;
    }
    return_s32(ctx, 3);
}
