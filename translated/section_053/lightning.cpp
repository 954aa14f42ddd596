// The lightning flicker's two flash states: the first environment byte rises
// by 75 a frame for four frames and falls by 75 a frame for four frames (both
// wrapping), is then cleared, and the next pause is drawn with rng_next(50).
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t flash_byte = game_state + gs::environment;
constexpr uint16_t half_frames = 3;

void step_flash(uint8_t* rdram, int32_t step) { store_u8(rdram, flash_byte, static_cast<uint8_t>(load_u8(rdram, flash_byte) + step)); }
}  // namespace

// scene53_lightning_brighten(task, objects)
ZEPHR_FUNC void func_802428F8_68FC08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    step_flash(rdram, 75);
    if (count_down(rdram, t, task::param)) return;
    store_u16(rdram, t + task::param, half_frames);
    install53(rdram, ctx, t, s53::scene53_lightning_darken_address);
}

// scene53_lightning_darken(task, objects)
ZEPHR_FUNC void func_8024294C_68FC5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    step_flash(rdram, -75);
    if (count_down(rdram, t, task::param)) return;
    store_u8(rdram, flash_byte, 0);
    store_u16(rdram, t + task::param, static_cast<uint16_t>(random_below(rdram, ctx, 50)));
    install53(rdram, ctx, t, s53::scene53_lightning_wait_address);
}
