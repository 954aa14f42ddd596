// Section 117's series handlers that fit no family: the animation of object
// 9 (fade in and out, opening and pulsing scale, spin) and series D's start
// gate, which reseeds the particle random state while it waits. The other
// handlers of the series are rows of the family tables in handlers/.
#include "module.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/section_060.h"

using namespace velquora::section117;
namespace s60 = velquora::section_60;

namespace {

constexpr uint32_t alpha_phase = 0xB178, scale_phase = 0xB17C, spin_phase = 0xB180;
constexpr uint32_t spin_gain = 0xC15C, spin_start = 0xC160;
constexpr uint32_t scale_direction = 0xC310;  // just past the image
constexpr uint32_t object9 = 9;

bool counted(uint8_t* rdram, zephr_context* ctx, uint32_t frames) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 3u, object9, frames) != 0;
}

}  // namespace

// Series C, state 2: 150 frames of object 9 on frame counter (3, 9), three
// animations with their own phase words; after 150 frames the counter is
// stopped and 3. The formulas are taken in single precision in the order
// written (the spin: x 2048.0, then / 90.0, each rounded to single), as the
// module's other animations are. An empty array entry or record skips the
// writes; the phases still advance.
ZEPHR_FUNC void func_801E5D2C_7989FC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (counted(rdram, ctx, 150)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, object9);
        return return_s32(ctx, 3);
    }
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, object9));
    const float nf = eo::unsigned_to_float(n);
    const uint32_t record = eo::event_object_record(rdram, object9);
    const bool present = !missing(record);

    if (load_u32(rdram, at(alpha_phase)) == 0) {
        if (n > 60) store_u32(rdram, at(alpha_phase), 1);
        else if (present) store_u8(rdram, record + 0x4B, eo::byte_conversion(255.0f * (nf / 60.0f)));
    } else if (present) {
        const float f = eo::unsigned_to_float(n - 60) / 90.0f;
        store_u8(rdram, record + 0x4B, eo::byte_conversion(-255.0f * f + 255.0f));
    }

    if (load_u32(rdram, at(scale_phase)) == 0) {
        if (counted(rdram, ctx, 75)) {
            store_u32(rdram, at(scale_phase), 1);
            store_u32(rdram, at(scale_direction), 1);
        } else if (present) {
            const float g = nf / 75.0f;
            store_f32(rdram, record + 0x18, g);
            store_f32(rdram, record + 0x1C, -2.25f * g + 3.0f);
            store_f32(rdram, record + 0x20, g);
        }
    } else {
        const uint32_t u = (n - 75) % 10;
        const uint32_t direction = load_u32(rdram, at(scale_direction));
        const uint32_t v = direction != 0 ? u : 9 - u;
        if (u == 9) store_u32(rdram, at(scale_direction), direction != 0 ? 0u : 1u);
        if (present) store_f32(rdram, record + 0x1C, eo::unsigned_to_float(v) / 9.0f * 2.25f + 0.75f);
    }

    if (load_u32(rdram, at(spin_phase)) == 0) {
        if (counted(rdram, ctx, 10)) {
            store_u32(rdram, at(spin_phase), 1);
        } else if (present) {
            const float speed = module_float(rdram, spin_gain) * (nf / 10.0f) + module_float(rdram, spin_start);
            const float units = speed * 2048.0f / 90.0f;
            const int32_t step = zephr::trunc_to_s32(units);
            store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_u16(rdram, record + 0x12) + step));
        }
    } else if (present) {
        store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_u16(rdram, record + 0x12) + 136));
    }
    return_s32(ctx, 2);
}

// Series D, state 0: the track-copy test of track 3 (the whole record into
// the frame); past states 0 and 1 of its first machine, 1; else the random
// state reseeded and 0.
ZEPHR_FUNC void func_801E62F0_798FC0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::track_copy_frame_size, eo::small_frame_ra);
    const uint32_t copy = frame.at(eo::track_copy_offset);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::copy_event_track_address), 3u, copy);
    if (load_s32(rdram, copy + 0xC) > 1) return return_s32(ctx, 1);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::reseed_event_effect_random_c_address));
    return_s32(ctx, 0);
}
