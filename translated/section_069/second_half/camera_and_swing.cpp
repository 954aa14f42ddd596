// Section 69's one-off handlers of the camera machine after the message
// script and of the swing machine: the camera's one-shot sound before its
// second set-up, and the swing of object 1 of the seven-object group. The
// machines' other states are rows of the family tables in handlers/.
#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/timer_lerp_gate.h"
#include "velquora/guest.h"
#include "velquora/section_060.h"
#include "velquora/section_069.h"
#include "velquora/section_285.h"
#include "zephr/convert.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 69;
constexpr uint32_t camera_flag = 0x80206D30;  // 0 until the sound has played

}  // namespace

// The camera machine's state 1: with the flag 0 it plays sound 146 and sets
// the flag (1); with the flag 1 it waits for the event clock's 0 s and then
// sets the camera's eye and target (2); any other flag keeps the state (1).
ZEPHR_FUNC void func_801F24D0_710B90(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t flag = eo::module_address(section, camera_flag);
    switch (load_u32(rdram, flag)) {
    case 0:
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 146u);
        store_u32(rdram, flag, 1);
        break;
    case 1:
        if (!eo::event_clock_reached_us(rdram, ctx, 0)) break;
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), eo::module_f32(rdram, section, 0x80208A00),
                   eo::module_f32(rdram, section, 0x80208A04), -55.8f);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), eo::module_f32(rdram, section, 0x80208A08),
                   eo::module_f32(rdram, section, 0x80208A0C), -35.2f);
        return return_s32(ctx, 2);
    default:
        break;
    }
    return_s32(ctx, 1);
}

// The swing of object 1 on timer (3, 1): the call that finds 6 s run stops
// the timer and writes nothing (4); before that, with e the timer's
// microseconds and D1 to D4 the module doubles at 0x80208A28 to 0x80208A40,
// t = e / D1 rounded to single precision, a = D4 + D3 * (t / D2) in double
// precision rounded to single, and the yaw of object 1's second kind record
// takes a * 2048 / 90 in single precision, truncated (3). An object 1 without
// a record skips the store.
ZEPHR_FUNC void func_801F2E34_7114F4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), 3u, 1u, 6.0f) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), 3u, 1u);
        return return_s32(ctx, 4);
    }
    const double t = eo::timer_seconds(rdram, ctx, 3, 1, section, 0x80208A28);
    const double d2 = eo::module_f64(rdram, section, 0x80208A30);
    const double d3 = eo::module_f64(rdram, section, 0x80208A38);
    const double d4 = eo::module_f64(rdram, section, 0x80208A40);
    const float a = static_cast<float>(d4 + d3 * (t / d2));
    const float h = a * 2048.0f / 90.0f;
    const uint32_t record = eo::event_object_record(rdram, 1);
    if (!missing(record)) store_u16(rdram, record + 0x12, static_cast<uint16_t>(zephr::trunc_to_s32(h)));
    return_s32(ctx, 3);
}
