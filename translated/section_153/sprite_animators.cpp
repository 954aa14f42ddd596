// The sprite animators: each moves, grows, turns, tints and fades the one
// object its start routine made, and ends the effect once the object has
// faded. An animator whose object could not be made has nothing to show and
// no alpha to end on: it ends on its first frame.
#include "effect_emitter.h"
#include "velquora/section_153/effect_sprite_rows.h"

using namespace velquora::section153;

namespace {

constexpr uint16_t angle_mask = 0x1FFF;
constexpr uint8_t fade_in_limit = 223;  // kinds 5 and 8: above it the alpha is set to 255

// Object 0's kind record, or 0 once the effect has been ended for lack of it.
uint32_t object_or_end(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t k = own_object_record(rdram, task, 0);
    if (missing(k)) destroy_task(rdram, ctx, task);
    return k;
}
// The effect task (a0) and its object 0's kind record; false once the effect has been ended for lack of it.
bool animated_object(uint8_t* rdram, zephr_context* ctx, uint32_t& task, uint32_t& k) {
    task = arg_u32(ctx, 0);
    k = object_or_end(rdram, ctx, task);
    return !missing(k);
}
void place_at_effect(uint8_t* rdram, uint32_t k, uint32_t task) {
    const Point p = effect_position(rdram, task);
    store_f32(rdram, k + record::position, p.x);
    store_f32(rdram, k + record::position + 4, p.y);
    store_f32(rdram, k + record::position + 8, p.z);
}
void grow(uint8_t* rdram, uint32_t at, double step) { store_f32(rdram, at, widen_add(load_f32(rdram, at), step)); }
void turn(uint8_t* rdram, uint32_t at, int32_t step) {
    store_u16(rdram, at, static_cast<uint16_t>((load_u16(rdram, at) + step) & angle_mask));
}
// Lowers the alpha by `step`; true when the effect has been ended (new alpha below `limit`).
bool fade_out(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t k, int32_t step, uint8_t limit) {
    if (step_alpha(rdram, k, -step) >= limit) return false;
    destroy_task(rdram, ctx, task);
    return true;
}
// In by `in_step` while n < in_until, held at n = in_until, out by `out_step` from in_until + 1, ending below it.
void in_hold_out(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t k, uint16_t n, uint16_t in_until, int32_t in_step,
                 int32_t out_step) {
    if (n < in_until) step_alpha(rdram, k, in_step);
    else if (n > in_until) fade_out(rdram, ctx, task, k, out_step, static_cast<uint8_t>(out_step));
}
// Kinds 5 and 8: phase 0 fades in by 32 to 255, phase 1 out by 10 and ends below 10.
void flash_phases(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t k) {
    if (load_u16(rdram, task + effect::counter) == 0) {
        if (step_alpha(rdram, k, 32) > fade_in_limit) {
            store_u8(rdram, k + record::alpha, 255);
            store_u16(rdram, task + effect::counter, 1);
        }
    } else if (load_u16(rdram, task + effect::counter) == 1) {
        fade_out(rdram, ctx, task, k, 10, 10);
    }
}
uint8_t truncated(double v) { return low_byte_of(v); }

// One frame of a sprite animator of effect_sprite_rows.h.
void run_sprite(uint8_t* rdram, zephr_context* ctx, const SpriteRow& row) {
    uint32_t task = 0, k = 0;
    if (!animated_object(rdram, ctx, task, k)) return;
    const uint16_t n = row.counts ? count_frame(rdram, task + effect::counter) : 0;
    for (const SpriteOp& op : row.ops) {
        switch (op.step) {
        case SpriteStep::none:
            break;
        case SpriteStep::follow_effect:
            place_at_effect(rdram, k, task);
            break;
        case SpriteStep::scene_colours:
            copy_scene_colours(rdram, k);
            break;
        case SpriteStep::grow:
            grow(rdram, k + record::scale + 4u * op.field, module_f64(rdram, op.address));
            break;
        case SpriteStep::copy_scale:
            store_f32(rdram, k + record::scale + 4u * op.field, load_f32(rdram, k + record::scale + 4u * op.from));
            break;
        case SpriteStep::turn:
            turn(rdram, k + record::rotation_x + 2u * op.field, op.turn_step);
            break;
        }
    }
    if (row.counts) in_hold_out(rdram, ctx, task, k, n, row.hold_at, row.fade_in, row.fade_out);
    else fade_out(rdram, ctx, task, k, row.fade_out, row.fade_out);
}

template <uint32_t Address>
void sprite_member(uint8_t* rdram, zephr_context* ctx) {
    run_sprite(rdram, ctx, row_of<effect_sprite_rows, Address>());
}

}  // namespace

// effect_fading_sprite_frame (kind 3)
ZEPHR_FUNC void func_80383490_7F59F0(uint8_t* rdram, zephr_context* ctx) { sprite_member<0x80383490>(rdram, ctx); }

// effect_flash_frame (kind 5)
ZEPHR_FUNC void func_803837A8_7F5D08(uint8_t* rdram, zephr_context* ctx) {
    uint32_t task = 0, k = 0;
    if (!animated_object(rdram, ctx, task, k)) return;
    copy_scene_colours(rdram, k);
    place_at_effect(rdram, k, task);
    flash_phases(rdram, ctx, task, k);
}

// effect_streak_frame (kind 8)
ZEPHR_FUNC void func_803840D0_7F6630(uint8_t* rdram, zephr_context* ctx) {
    uint32_t task = 0, k = 0;
    if (!animated_object(rdram, ctx, task, k)) return;
    const uint32_t vy = task + effect::velocity + 4;
    store_f32(rdram, vy, widen_mul(load_f32(rdram, vy), module_f64(rdram, 0x80389BC0)));
    place_at_effect(rdram, k, task);
    store_f32(rdram, k + record::scale + 4, static_cast<float>(module_f64(rdram, 0x80389BC8) * static_cast<double>(load_f32(rdram, vy))));
    flash_phases(rdram, ctx, task, k);
}

// effect_spinning_column_frame (kind 10)
ZEPHR_FUNC void func_80384518_7F6A78(uint8_t* rdram, zephr_context* ctx) {
    uint32_t task = 0, k = 0;
    if (!animated_object(rdram, ctx, task, k)) return;
    copy_scene_colours(rdram, k);
    const uint16_t n = count_frame(rdram, task + effect::counter);
    const auto step = static_cast<uint16_t>(n + 1);
    const auto width = static_cast<float>(1.5 / (6.0 * static_cast<double>(step)));
    const int32_t n_squared = static_cast<int32_t>(n) * static_cast<int32_t>(n);
    store_scale3(rdram, k, width,
                 static_cast<float>(module_f64(rdram, 0x80389BF0) + module_f64(rdram, 0x80389BE8) * static_cast<double>(n_squared)),
                 width);
    turn(rdram, k + record::yaw, load_u8(rdram, task + effect::phase) == 0 ? 20 * step : -20 * step);
    if (step < 9) step_alpha(rdram, k, 16);
    else if (step >= 47) fade_out(rdram, ctx, task, k, 4, 4);
}


// effect_tinted_ring_frame (kind 11)
ZEPHR_FUNC void func_803846EC_7F6C4C(uint8_t* rdram, zephr_context* ctx) { sprite_member<0x803846EC>(rdram, ctx); }

// effect_ring_frame (kind 20)
ZEPHR_FUNC void func_80386420_7F8980(uint8_t* rdram, zephr_context* ctx) { sprite_member<0x80386420>(rdram, ctx); }

// effect_tumbling_shape_frame (kind 21)
ZEPHR_FUNC void func_803864D8_7F8A38(uint8_t* rdram, zephr_context* ctx) { sprite_member<0x803864D8>(rdram, ctx); }

// effect_colour_ramp_flash_frame (kind 22)
ZEPHR_FUNC void func_803865D4_7F8B34(uint8_t* rdram, zephr_context* ctx) {
    uint32_t task = 0, k = 0;
    if (!animated_object(rdram, ctx, task, k)) return;
    const uint16_t n = count_frame(rdram, task + effect::counter);
    const double step = module_f64(rdram, 0x80389D00);
    for (uint32_t axis = 0; axis < 3; ++axis) grow(rdram, k + record::scale + 4 * axis, step);
    const uint8_t alpha = load_u8(rdram, k + record::alpha);
    store_u8(rdram, k + record::alpha, alpha < 16 ? 0 : static_cast<uint8_t>(alpha - 16));
    if (n < 4) {
        const auto left = static_cast<double>(4 - static_cast<int32_t>(n));
        store_u8(rdram, k + record::colour1 + 1, truncated(module_f64(rdram, 0x80389D10) + module_f64(rdram, 0x80389D08) * left));
        store_u8(rdram, k + record::colour1 + 2, truncated(module_f64(rdram, 0x80389D18) * left));
    } else if (n < 8) {
        const auto left = static_cast<double>(8 - static_cast<int32_t>(n));
        store_u8(rdram, k + record::colour1, truncated(module_f64(rdram, 0x80389D20) * left));
        store_u8(rdram, k + record::colour1 + 1, truncated(module_f64(rdram, 0x80389D28) * left));
    }
    if ((load_u32(rdram, task + effect::status) & effect::status_end_bit) != 0 || load_u8(rdram, k + record::alpha) == 0)
        destroy_task(rdram, ctx, task);
}

// effect_orbiting_sprite_frame (kind 24)
ZEPHR_FUNC void func_80386C0C_7F916C(uint8_t* rdram, zephr_context* ctx) {
    uint32_t task = 0, k = 0;
    if (!animated_object(rdram, ctx, task, k)) return;
    const uint16_t n = count_frame(rdram, task + effect::counter);
    const int16_t a = load_s16(rdram, task + effect::angle);
    const auto r = static_cast<float>(14 - static_cast<int32_t>(n));
    const Point p = effect_position(rdram, task);
    const float towards_y = r * cos13(rdram, ctx, a), towards_z = r * sin13(rdram, ctx, a);
    store_f32(rdram, k + record::position + 4, static_cast<float>(static_cast<double>(p.y) + static_cast<double>(towards_y)));
    store_f32(rdram, k + record::position + 8, static_cast<float>(static_cast<double>(p.z) + static_cast<double>(towards_z)));
    in_hold_out(rdram, ctx, task, k, n, 4, 60, 24);
}

// effect_swell_sprite_frame (kind 26)
ZEPHR_FUNC void func_80386DFC_7F935C(uint8_t* rdram, zephr_context* ctx) {
    uint32_t task = 0, k = 0;
    if (!animated_object(rdram, ctx, task, k)) return;
    const uint16_t n = count_frame(rdram, task + effect::counter);
    const float x = load_f32(rdram, k + record::scale);
    const float s = n < 8 ? widen_add(x, module_f64(rdram, 0x80389D48))
                          : static_cast<float>(static_cast<double>(x) - module_f64(rdram, 0x80389D50));
    store_scale3(rdram, k, s, s, s);
    if (n >= 8) fade_out(rdram, ctx, task, k, 6, 6);
}

// effect_spinning_disc_frame (kind 27)
ZEPHR_FUNC void func_80386EE0_7F9440(uint8_t* rdram, zephr_context* ctx) { sprite_member<0x80386EE0>(rdram, ctx); }

// effect_growing_fade_frame (kind 32)
ZEPHR_FUNC void func_80387764_7F9CC4(uint8_t* rdram, zephr_context* ctx) { sprite_member<0x80387764>(rdram, ctx); }
