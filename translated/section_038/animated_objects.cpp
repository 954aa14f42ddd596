// The animated scene objects: the six members' shared set-up (generated from
// handlers/animated_object_init.tsv) and their handlers: the anchor fader,
// the centre pulse and stretch, the player marker and swirl, and the anchor
// swell. Five of them fade out and destroy their task after a flag of the
// hand-over chain.
#include "scene38_access.h"
#include "velquora/section_038/families.h"
#include "zephr/convert.h"

using namespace velquora::scene38;

namespace {

namespace h {
inline constexpr uint32_t anchor_fader_follow = 0x80256590;
inline constexpr uint32_t center_pulse_fade_out = 0x802569D0;
inline constexpr uint32_t player_swirl_vanish = 0x80257418;
}  // namespace h

constexpr uint32_t module_display_bit = 0x40000000;
constexpr uint32_t stretch_limit = 0x8025DC60;   // f64
constexpr uint32_t stretch_step = 0x8025DC68;    // f64
constexpr uint32_t swirl_widen = 0x8025DC88;     // f64
constexpr uint32_t swirl_flatten = 0x8025DC90;   // f64
constexpr uint32_t swirl_narrow = 0x8025DC98;    // f64
constexpr uint32_t swirl_rise = 0x8025DCA0;      // f64
constexpr uint32_t swell_limit = 0x8025DCB0;     // f64
constexpr uint32_t swell_step = 0x8025DCB8;      // f64
constexpr uint32_t effect_colour_a = 0x204;      // game_state bytes
constexpr uint32_t effect_colour_b = 0x208;

// The anchor task's height, when the anchor word holds a task.
bool anchor_y(const uint8_t* rdram, float& y) {
    const uint32_t anchor = load_u32(rdram, here(bss::closing));
    if (missing(anchor)) return false;
    y = load_f32(rdram, anchor + 0x9C);
    return true;
}
void follow_anchor(uint8_t* rdram, uint32_t r, float above) {
    float y = 0.0f;
    if (anchor_y(rdram, y)) put_f32(rdram, r, kind::y, y + above);
}
void take_colour(uint8_t* rdram, uint32_t r, uint32_t offset, uint32_t game_state_offset) {
    if (!missing(r)) copy_guest_bytes(rdram, r + offset, game_state + game_state_offset, 3);
}
// The fade-out: alpha -= step; below the step the task (with its object) is destroyed. True when destroyed.
bool fade_out(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t r, uint8_t step) {
    if (missing(r)) return false;
    const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) - step);
    store_u8(rdram, r + kind::alpha, alpha);
    if (alpha >= step) return false;
    destroy(rdram, ctx, t);
    return true;
}
// 127 sin(angle) + 128, truncated: the pulse byte of the centre pulse and the swirl.
uint8_t pulse_byte(uint8_t* rdram, zephr_context* ctx, uint32_t angle) {
    return static_cast<uint8_t>(zephr::trunc_to_s32(127.0 * wide(sin13(rdram, ctx, angle)) + 128.0));
}
void add_scaled(uint8_t* rdram, uint32_t r, uint32_t offset, double step) {
    store_f32(rdram, r + offset, static_cast<float>(wide(load_f32(rdram, r + offset)) + step));
}
void multiply(uint8_t* rdram, uint32_t r, uint32_t offset, double factor) {
    store_f32(rdram, r + offset, static_cast<float>(wide(load_f32(rdram, r + offset)) * factor));
}

}  // namespace

namespace velquora::event_overlay {

void animated_object_init(uint8_t* rdram, zephr_context* ctx, const AnimatedObjectRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t count = build_keyed_scenery(rdram, ctx, t, row.sort_key);
    if (count > 0) set_bank_entry(rdram, ctx, t, 0, row.bank, row.entry);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::start_task_animation_default, t, uint32_t{row.animation_bank},
                   uint32_t{row.animation_entry}, 1.0f, uint32_t{1});
    }
    const uint32_t r = counted_record(rdram, count);
    if (!missing(r)) {
        store_u32(rdram, r + kind::flags, (load_u32(rdram, r + kind::flags) & ~row.render_clear) | row.render_set);
        store_u32(rdram, r + kind::display, (row.module_display ? here(row.display) : row.display) | module_display_bit);
        Vec3 at{row.x, row.y, row.z};
        if (row.place == AnimatedObjectRow::Place::anchor) {
            // No anchor task: the object keeps the place create_object gave it.
            const uint32_t anchor = load_u32(rdram, here(bss::closing));
            at = missing(anchor) ? vec3_at(rdram, r + kind::x)
                                 : Vec3{load_f32(rdram, anchor + 0x98), load_f32(rdram, anchor + 0x9C) + row.y,
                                        load_f32(rdram, anchor + 0xA0)};
        } else if (row.place == AnimatedObjectRow::Place::player) {
            const uint32_t p = player_record(rdram);
            const Vec3 pp = missing(p) ? Vec3{} : vec3_at(rdram, p + kind::x);
            const float y = row.rise_double ? static_cast<float>(wide(pp.y) + velquora::scene38::module_f64(rdram, row.rise.module_word))
                                            : pp.y + row.rise.constant;
            at = {pp.x, y, pp.z};
        }
        put_vec3(rdram, r + kind::x, at);
        if (row.rotation_written)
            for (uint32_t i = 0; i < 3; ++i) store_u16(rdram, r + kind::tilt + 2 * i, row.rotation[i]);
        put_scale(rdram, r, value_of(rdram, row.scale[0]), value_of(rdram, row.scale[1]), value_of(rdram, row.scale[2]));
        put_colour(rdram, r, kind::colour_1, row.colour_1[0], row.colour_1[1], row.colour_1[2], row.colour_1[3]);
        put_colour(rdram, r, kind::colour_2, row.colour_2[0], row.colour_2[1], row.colour_2[2]);
    }
    if (row.clears_counter) store_u16(rdram, t + 0x90, 0);
    next(rdram, ctx, t, row.successor);
}

}  // namespace velquora::event_overlay

// anchor_fader_fade_in(task, objects): 43 above the anchor, effect colour B, alpha +2 up to 255
ZEPHR_FUNC void func_802564DC_64B7DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    if (missing(r)) return;
    follow_anchor(rdram, r, 43.0f);
    take_colour(rdram, r, kind::colour_2, effect_colour_b);
    const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) + 2);
    store_u8(rdram, r + kind::alpha, alpha);
    if (alpha < 254) return;
    store_u8(rdram, r + kind::alpha, 255);
    next(rdram, ctx, t, h::anchor_fader_follow);
}

// anchor_fader_follow(task, objects): follows the anchor's height; after flag 314 fades out by 2
ZEPHR_FUNC void func_80256590_64B890(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    if (missing(r)) return;
    follow_anchor(rdram, r, 43.0f);
    take_colour(rdram, r, kind::colour_2, effect_colour_b);
    if (flag_test(rdram, ctx, 314)) fade_out(rdram, ctx, t, r, 2);
}

// center_pulse_run(task, objects): blue of colour 1 and green of colour 2 pulse with sin(K * 30); flag 312 ends it
ZEPHR_FUNC void func_802567F0_64BAF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    const uint32_t angle = (count_frame(rdram, t, 0x90) * 30) & 0x1FFF;
    put_u8(rdram, r, kind::colour_1 + 2, pulse_byte(rdram, ctx, angle));
    put_u8(rdram, r, kind::colour_2 + 1, pulse_byte(rdram, ctx, angle));
    if (flag_test(rdram, ctx, 312)) next(rdram, ctx, t, h::center_pulse_fade_out);
}

// center_pulse_fade_out(task, objects)
ZEPHR_FUNC void func_802569D0_64BCD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    fade_out(rdram, ctx, t, own_record(rdram, t, arg_u32(ctx, 1)), 2);
}

// center_stretch_run(task, objects): grows in height to its limit, effect colour B; after flag 313 fades out by 2
ZEPHR_FUNC void func_80256BC4_64BEC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    count_frame(rdram, t, 0x90);
    if (missing(r)) return;
    if (wide(load_f32(rdram, r + kind::scale_y)) < module_f64(rdram, stretch_limit))
        add_scaled(rdram, r, kind::scale_y, module_f64(rdram, stretch_step));
    take_colour(rdram, r, kind::colour_2, effect_colour_b);
    if (flag_test(rdram, ctx, 313)) fade_out(rdram, ctx, t, r, 2);
}

// player_marker_run(task, objects): after flag 316 fades out by 40
ZEPHR_FUNC void func_80256EA8_64C1A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    if (flag_test(rdram, ctx, 316)) fade_out(rdram, ctx, t, r, 40);
}

// player_swirl_run(task, objects): pulse, a spin that speeds up, widening, alpha down to 16; flag 316: to the player
ZEPHR_FUNC void func_80257114_64C414(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    const uint32_t k = count_frame(rdram, t, 0x92);
    const uint32_t angle = (k * 30) & 0x1FFF;
    put_u8(rdram, r, kind::colour_1 + 2, pulse_byte(rdram, ctx, angle));
    put_u8(rdram, r, kind::colour_2 + 1, pulse_byte(rdram, ctx, angle));
    if (missing(r)) return;
    const double yaw = load_s16(rdram, r + kind::yaw);
    store_u16(rdram, r + kind::yaw, static_cast<uint16_t>(zephr::trunc_to_s32(2.0 * (k + 1) + yaw) & 0x1FFF));
    add_scaled(rdram, r, kind::scale_x, module_f64(rdram, swirl_widen));
    add_scaled(rdram, r, kind::scale_z, module_f64(rdram, swirl_widen));
    if (load_u8(rdram, r + kind::alpha) >= 17) store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) - 1));
    if (!flag_test(rdram, ctx, 316)) return;
    if (const uint32_t p = player_record(rdram); !missing(p)) {
        store_f32(rdram, r + kind::x, load_f32(rdram, p + kind::x));
        store_f32(rdram, r + kind::z, load_f32(rdram, p + kind::z));
    }
    store_u8(rdram, r + kind::alpha, 255);
    multiply(rdram, r, kind::scale_z, module_f64(rdram, swirl_flatten));
    next(rdram, ctx, t, h::player_swirl_vanish);
}

// player_swirl_vanish(task, objects): narrows, rises and fades out by 8
ZEPHR_FUNC void func_80257418_64C718(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    if (missing(r)) return;
    multiply(rdram, r, kind::scale_x, module_f64(rdram, swirl_narrow));
    multiply(rdram, r, kind::scale_z, module_f64(rdram, swirl_narrow));
    add_scaled(rdram, r, kind::scale_y, module_f64(rdram, swirl_rise));
    fade_out(rdram, ctx, t, r, 8);
}

// anchor_swell_run(task, objects): fades in by 4 to 252, 45 above the anchor, both effect colours, grows to its limit
ZEPHR_FUNC void func_80257684_64C984(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = own_record(rdram, t, arg_u32(ctx, 1));
    count_frame(rdram, t, 0x90);
    if (missing(r)) return;
    if (load_u8(rdram, r + kind::alpha) <= 251) store_u8(rdram, r + kind::alpha, static_cast<uint8_t>(load_u8(rdram, r + kind::alpha) + 4));
    follow_anchor(rdram, r, 45.0f);
    take_colour(rdram, r, kind::colour_1, effect_colour_a);
    take_colour(rdram, r, kind::colour_2, effect_colour_b);
    if (wide(load_f32(rdram, r + kind::scale_x)) < module_f64(rdram, swell_limit))
        for (uint32_t o : {kind::scale_x, kind::scale_y, kind::scale_z}) add_scaled(rdram, r, o, module_f64(rdram, swell_step));
}
