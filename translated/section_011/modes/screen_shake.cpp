// A vertical screen shake: an offset that flips its sign every update and
// decays on the positive half-waves, with controller 0 rumbling every
// seventh frame while it runs. The camera adds the offset and clears it.
#include <cmath>

#include "velquora/guest.h"
#include "zephr/convert.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace gs = velquora::section11::game_state;
constexpr uint32_t state = gs::address;
constexpr int32_t strongest_rumble = 7;
constexpr uint32_t rumble_frames = 8;
}  // namespace

// start_screen_shake(amplitude f12, _, frames, decay bits, threshold bits on the stack)
ZEPHR_FUNC void func_801300B0_50F7C0(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, state + ms::shake_active, 1);
    store_f32(rdram, state + ms::shake_amplitude, arg_f32(ctx, 0));
    store_u32(rdram, state + ms::shake_frames, arg_u32(ctx, 2));
    store_u32(rdram, state + ms::shake_decay, arg_u32(ctx, 3));
    store_u32(rdram, state + ms::shake_threshold, arg_word(rdram, ctx, 4));
}

// update_screen_shake(): once a frame
ZEPHR_FUNC void func_801300E8_50F7F8(uint8_t* rdram, zephr_context* ctx) {
    if (load_u32(rdram, state + ms::shake_active) == 0) return;
    float amplitude = load_f32(rdram, state + ms::shake_amplitude);
    if (load_u16(rdram, state + gs::frame_counter) % 7 == 0) {
        int32_t strength = zephr::trunc_to_s32(static_cast<double>(amplitude) * 5.0 / 7.0);
        if (strength >= 8) strength = strongest_rumble;
        GuestFrame frame(ctx, 0x18);
        // A negative amplitude passes as the byte of its negative strength.
        call_guest(rdram, ctx, s11::set_controller_rumble, 0u, static_cast<uint32_t>(strength) & 0xFF, rumble_frames);
    }
    const int32_t count = load_s32(rdram, state + ms::shake_frames);
    if (count != 0) {
        const int32_t left = count - 1;
        store_s32(rdram, state + ms::shake_frames, left);
        if (left == 0) return store_u32(rdram, state + ms::shake_active, 0);
        if ((left & 1) != 0) return;
    }
    store_f32(rdram, state + ms::shake_offset, amplitude);
    if (amplitude > 0.0f && amplitude <= load_f32(rdram, state + ms::shake_threshold))
        amplitude = amplitude * load_f32(rdram, state + ms::shake_decay);
    amplitude = -amplitude;
    store_f32(rdram, state + ms::shake_amplitude, amplitude);
    if (load_f64(rdram, velquora::globals::shake_stop_level) > static_cast<double>(std::fabs(amplitude))) {
        store_u32(rdram, state + ms::shake_active, 0);
        store_f32(rdram, state + ms::shake_offset, 0.0f);
    }
}
