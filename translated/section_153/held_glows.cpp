// The held glows, which fade in and hold until a game flag is set before they
// fade out (kind 6 on flag 315, kind 9 on flag 305, which also sends up a
// kind-5 flash every 16 frames), the orbit emitter that sends one kind-24
// sprite a frame for 61 frames, and the empty frame routine.
#include "effect_emitter.h"

using namespace velquora::section153;

namespace {

constexpr uint32_t cycling_glow_flag = 315, pulsing_glow_flag = 305;
constexpr uint32_t full_turn = 8192;
constexpr uint32_t pulse_child_rise = 0x80389BD0;  // f32
constexpr uint32_t pulse_grow_step = 0x80389BD8, pulse_shrink_step = 0x80389BE0;  // doubles
constexpr uint8_t flash_kind = 5, orbiting_sprite_kind = 24;

uint8_t cycle_channel(uint8_t* rdram, zephr_context* ctx, uint16_t n, int32_t rate) {
    const int32_t angle = (static_cast<int32_t>(n) * rate) % static_cast<int32_t>(full_turn);
    return low_byte_of(127.0f * cos13(rdram, ctx, angle) + 128.0f);
}
void uniform_scale_step(uint8_t* rdram, uint32_t k, double step) {
    const float s = static_cast<float>(static_cast<double>(load_f32(rdram, k + record::scale)) + step);
    store_scale3(rdram, k, s, s, s);
}
// Alpha down by 2 once the flag is set; true when the glow has been ended (below 2).
bool fade_when_flagged(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t k, uint32_t flag) {
    if (!game_flag(rdram, ctx, flag)) return false;
    if (step_alpha(rdram, k, -2) >= 2) return false;
    destroy_task(rdram, ctx, task);
    return true;
}

}  // namespace

// effect_cycling_glow_frame (kind 6)
ZEPHR_FUNC void func_803838EC_7F5E4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t k = own_object_record(rdram, task, 0);
    // A glow without its object has nothing to hold: it ends at once.
    if (missing(k)) return destroy_task(rdram, ctx, task);
    const uint16_t n = count_frame(rdram, task + effect::counter);
    store_u8(rdram, k + record::colour2, cycle_channel(rdram, ctx, n, 100));
    store_u8(rdram, k + record::colour2 + 1, cycle_channel(rdram, ctx, n, 120));
    store_u8(rdram, k + record::colour2 + 2, cycle_channel(rdram, ctx, n, 140));
    const uint8_t phase = load_u8(rdram, task + effect::phase);
    if (phase == 0) {
        if (step_alpha(rdram, k, 8) > 247) {
            store_u8(rdram, k + record::alpha, 255);
            store_u8(rdram, task + effect::phase, 1);
        }
    } else if (phase == 1) {
        fade_when_flagged(rdram, ctx, task, k, cycling_glow_flag);
    }
}

// effect_pulsing_glow_frame (kind 9)
ZEPHR_FUNC void func_803841EC_7F674C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t k = own_object_record(rdram, task, 0);
    if (missing(k)) return destroy_task(rdram, ctx, task);
    copy_scene_colours(rdram, k);
    const uint16_t e = count_frame(rdram, task + effect::second_counter);
    if ((e & 0xF) == 0) {
        const auto a = static_cast<int32_t>(random(rdram, ctx, full_turn));
        const Point p = effect_position(rdram, task);
        const float s = sin13(rdram, ctx, a), c = cos13(rdram, ctx, a);
        const Point at{static_cast<float>(static_cast<double>(p.x) + 2.0 * static_cast<double>(s)), p.y,
                       static_cast<float>(static_cast<double>(p.z) + 2.0 * static_cast<double>(c))};
        spawn_child_effect(rdram, ctx, at, {0.0f, module_f32(rdram, pulse_child_rise), 0.0f}, flash_kind);
    }
    if (!game_flag(rdram, ctx, pulsing_glow_flag) && step_alpha(rdram, k, 8) > 172) store_u8(rdram, k + record::alpha, 180);
    switch (load_u8(rdram, task + effect::phase)) {
    case 0: {
        uniform_scale_step(rdram, k, module_f64(rdram, pulse_grow_step));
        const uint16_t c = load_u16(rdram, task + effect::counter);
        if (c != 0) {
            store_u16(rdram, task + effect::counter, static_cast<uint16_t>(c - 1));
        } else {
            store_u16(rdram, task + effect::counter, 0xFFFF);
            store_u8(rdram, task + effect::phase, 1);
        }
        break;
    }
    case 1: {
        uniform_scale_step(rdram, k, -module_f64(rdram, pulse_shrink_step));
        // Phase 0 leaves 0xFFFF here, so the shrink lasts one frame.
        if (count_frame(rdram, task + effect::counter) > 3) {
            store_u8(rdram, task + effect::phase, 2);
            store_u32(rdram, k + record::draw_block, g::effect_glow_draw_block | draw_block_bit);
        }
        break;
    }
    case 2:
        fade_when_flagged(rdram, ctx, task, k, pulsing_glow_flag);
        break;
    default:
        break;
    }
}

// effect_orbit_emitter_frame (kind 25)
ZEPHR_FUNC void func_80386D54_7F92B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t n = count_frame(rdram, task + effect::counter);
    const auto a = random(rdram, ctx, full_turn);
    spawn_child_effect(rdram, ctx, effect_position(rdram, task), {static_cast<float>(a), 0.0f, 0.0f}, orbiting_sprite_kind);
    const uint32_t k = own_object_record(rdram, task, 0);
    if (!missing(k) && load_u8(rdram, k + record::alpha) < 240) step_alpha(rdram, k, 4);
    if (n >= 60) destroy_task(rdram, ctx, task);
}

// effect_empty_frame (kind 28): keeps its arguments in the caller's argument slots
ZEPHR_FUNC void func_80386FD4_7F9534(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, ctx->r29, arg_u32(ctx, 0));
    store_u32(rdram, ctx->r29 + 4, arg_u32(ctx, 1));
}
