// The closing set piece: ten animated objects and a collision; the colour
// waves of the effect colours after flag 312; after flag 317 the quake (the
// rumble, the actions, the shaking camera), the last object's fade-in and the
// sinking camera until game mode 9 is requested for scene 41.
#include "scene38_access.h"
#include "zephr/convert.h"

using namespace velquora::scene38;

namespace {

namespace h {
// Link-time addresses of the handlers below, in the order they run. Each handler installs the next
// one through next, so an address here must match the function it stands for.
inline constexpr uint32_t wait_start = 0x802543F8;
inline constexpr uint32_t color_wave = 0x80254470;
inline constexpr uint32_t quake = 0x80254808;
inline constexpr uint32_t fade_in = 0x80254B3C;
inline constexpr uint32_t camera_drop = 0x80254BFC;
}  // namespace h

constexpr uint32_t anchor_descriptor = 0x802596E4;
constexpr uint32_t second_descriptor = 0x8025970C;
constexpr uint32_t wave_descriptor = 0x80259720;
// These two are addresses of doubles in the module's data, read at run time through module_f64,
// not the values themselves.
constexpr uint32_t shrink_limit = 0x8025DCC0;   // f64
constexpr uint32_t shrink_factor = 0x8025DCC8;  // f64
constexpr uint32_t tag_shake_even = 0x8025D860;
constexpr uint32_t tag_shake_odd = 0x8025D89C;
constexpr uint32_t tag_high_view = 0x8025D8D8;
constexpr uint32_t tag_drop = 0x8025D914;
constexpr uint32_t module_display_bit = 0x40000000;
constexpr uint32_t scene_display = 0xC017AF90;  // section 11's 0x8017AF90, marked as a set-up record
constexpr uint32_t eye_height = 0x1EC;          // game_state f32
// One frame counter serves all the stages, so each stage zeroes it before handing over.
// closing_animate also reads its lowest bit to choose object 8's model.
constexpr uint32_t counter = 0x90;
constexpr uint32_t wave_counter = 0x92;
constexpr uint32_t pulse_step = 0x94;  // s16

// Angles have 13 bits, 0x2000 to a full turn, and the mask wraps them both ways: yaw 10 with step
// -68 gives -58, stored as 8134. A step of 91 takes about 90 frames for a turn.
void turn(uint8_t* rdram, uint32_t r, int32_t step) {
    if (!missing(r)) store_u16(rdram, r + kind::yaw, static_cast<uint16_t>((load_u16(rdram, r + kind::yaw) + step) & 0x1FFF));
}
// Runs closing_animate as a guest call inside its own stack frame. The stage handlers call it each
// frame, except closing_camera_drop, which leaves the objects as they stand.
void animate(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, velquora::section_38::closing_animate, t, objects);
}
// The camera requests of this set piece: kind 1, durations 0.0, field of view 55.0.
void view(uint8_t* rdram, zephr_context* ctx, uint32_t tag, uint32_t number, uint32_t t, const Vec3& eye,
          const Vec3& target) {
    camera_request(rdram, ctx, tag, number, t, 0, eye, target, 55.0f);
}

// One row for each scenery object. The render bits are added to the record's flags, while display
// replaces the record's value; a model_bank of 0 means that no model is resolved.
struct Piece {
    uint32_t key, bank, entry, model_bank, model_entry, render, display;
};

}  // namespace

// closing_init(task, objects): once the bank is loaded, the ten objects, the collision, the anchor and second tasks
ZEPHR_FUNC void func_80253C20_648F20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    // The module's own display addresses are resolved through here at run time, so the table
    // cannot be a compile-time constant.
    const uint32_t pulse = here(0x80259770) | module_display_bit;
    const Piece pieces[10] = {
        {0x80000900, 771, 0, 0, 0, 0x400, scene_display},   {0x80000900, 770, 31, 0, 0, 0x400, scene_display},
        {0x80000900, 771, 1, 0, 0, 0x400, scene_display},   {0x80000900, 771, 3, 0, 0, 0x400, scene_display},
        {0x80000900, 770, 33, 0, 0, 0x400, scene_display},  {0x80000600, 770, 34, 0, 0, 0x100, 0xC017B5A8},
        {0x80000600, 770, 35, 770, 36, 0x4100, pulse},      {0x80000600, 770, 37, 770, 38, 0x4100, pulse},
        {0x80000900, 771, 4, 760, 15, 0x4000, here(0x80259828) | module_display_bit},
        {0x80000300, 772, 0, 760, 18, 0x4100, pulse}};
    // All ten objects are built before any is set up, and the last returned count bounds the next
    // loop, so slots beyond it are not touched. A row's index is its object number in the later
    // stages, so reordering the table would break them.
    uint32_t count = 0;
    for (const Piece& p : pieces) count = build_keyed_scenery(rdram, ctx, t, p.key);
    for (uint32_t i = 0; i < 10 && i < count; ++i) {
        const Piece& p = pieces[i];
        set_bank_entry(rdram, ctx, t, i, p.bank, p.entry);
        const uint32_t r = scenery_record(rdram, object_array, i);
        if (p.model_bank != 0) resolve_model(rdram, ctx, t, r, p.model_bank, p.model_entry);
        or_u32(rdram, r, kind::flags, p.render);
        if (!missing(r)) store_u32(rdram, r + kind::display, p.display);
        if (i <= 4) copy_scenery_colour(rdram, r);
        // Objects 6 to 9 start with a blue second colour; closing_animate then raises green on
        // object 6, and red and green on object 9.
        if (i >= 6) put_colour(rdram, r, kind::colour_2, 0, 0, 255, 255);
    }
    const uint32_t objects = object_array;
    put_position(rdram, object_record(rdram, t, objects, 4), 0.0f, 38.0f, 0.0f);
    put_colour(rdram, object_record(rdram, t, objects, 5), kind::colour_1, 255, 255, 255, 76);
    put_colour(rdram, object_record(rdram, t, objects, 6), kind::colour_1, 0, 255, 125, 8);
    put_colour(rdram, object_record(rdram, t, objects, 7), kind::colour_1, 255, 120, 0, 76);
    put_colour(rdram, object_record(rdram, t, objects, 9), kind::colour_1, 255, 255, 255, 0);
    set_shown(rdram, t, objects, 7, 0);
    set_shown(rdram, t, objects, 9, 0);
    store_u16(rdram, t + counter, 0);
    store_u16(rdram, t + wave_counter, 0);
    store_u16(rdram, t + 0x96, 0);
    // The pulse only ever negates this step, so it must not start at 0, or object 6 would stay at
    // one alpha.
    store_u16(rdram, t + pulse_step, 2);
    store_u32(rdram, t + 0x2C, task::collidable);
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, 771, 2));
    // The anchor task is kept in a module word because the animated objects read their height from
    // it; the second task's address is not kept.
    store_u32(rdram, here(bss::closing), create_child_task(rdram, ctx, section, t, anchor_descriptor));
    create_child_task(rdram, ctx, section, t, second_descriptor);
    pausable(rdram, ctx, t);
    next(rdram, ctx, t, h::wait_start);
}

// closing_animate(task, objects): the spins, object 4's shrink after flag 312, object 6's pulse with flag 311, object 8's model
ZEPHR_FUNC void func_802577B4_64CAB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t r4 = object_record(rdram, t, objects, 4);
    turn(rdram, r4, 91);
    // Shrinks object 4 in height by a constant factor each frame. The frame that takes it below
    // the limit hides it, and from then on the outer test fails, so the scale stays as it is.
    if (!missing(r4) && flag_test(rdram, ctx, 312)) {
        const double limit = module_f64(rdram, shrink_limit);
        if (wide(load_f32(rdram, r4 + kind::scale_y)) >= limit) {
            const float s = static_cast<float>(wide(load_f32(rdram, r4 + kind::scale_y)) * module_f64(rdram, shrink_factor));
            store_f32(rdram, r4 + kind::scale_y, s);
            if (wide(s) < limit) set_shown(rdram, t, objects, 4, 0);
        }
    }
    turn(rdram, object_record(rdram, t, objects, 5), 91);
    const uint32_t r6 = object_record(rdram, t, objects, 6);
    add_u8(rdram, r6, kind::colour_2 + 1, 1);
    if (!missing(r6) && flag_test(rdram, ctx, 311)) {
        // The step turns round at either end: from alpha 8 with step 2 the values run 10, 12 and
        // so on to 240, where the step becomes -2, and back down to 8, where it becomes 2 again.
        const int16_t step = load_s16(rdram, t + pulse_step);
        const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, r6 + kind::alpha) + step);
        store_u8(rdram, r6 + kind::alpha, alpha);
        if (alpha >= 240 || alpha <= 8) store_u16(rdram, t + pulse_step, static_cast<uint16_t>(-step));
    }
    turn(rdram, object_record(rdram, t, objects, 7), -68);
    // The model alternates between entries 14 and 15 with the counter's parity. While
    // closing_wait_start runs, the counter stays at 0 and entry 15 remains.
    resolve_model(rdram, ctx, t, object_record(rdram, t, objects, 8), 760, (load_u16(rdram, t + counter) & 1) != 0 ? 14 : 15);
    const uint32_t r9 = object_record(rdram, t, objects, 9);
    // Only red and green move, so the second colour goes from blue towards white.
    add_u8(rdram, r9, kind::colour_2, 1);
    add_u8(rdram, r9, kind::colour_2 + 1, 1);
}

// closing_wait_start(task, objects): flag 312 starts the colour waves
ZEPHR_FUNC void func_802543F8_6496F8(uint8_t* rdram, zephr_context* ctx) {
    // Idles on the animation until flag 312, the same flag that starts object 4's shrinking. What
    // follows the test runs once, as the handler is then replaced.
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate(rdram, ctx, t, objects);
    if (!flag_test(rdram, ctx, 312)) return;
    set_shown(rdram, t, objects, 5, 0);
    create_child_task(rdram, ctx, section, t, wave_descriptor);
    store_u16(rdram, t + counter, 0);
    store_u16(rdram, t + wave_counter, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
    }
    sound(rdram, ctx, 8);
    next(rdram, ctx, t, h::color_wave);
}

// closing_color_wave(task, objects): effect colour B waves, colour A white; object 6 fades; flag 317 starts the quake
ZEPHR_FUNC void func_80254470_649770(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    animate(rdram, ctx, t, objects);
    const uint32_t n = load_u16(rdram, t + counter);
    const uint32_t rates[3] = {300, 350, 400};
    for (uint32_t i = 0; i < 3; ++i) {
        // Each channel has its own rate, so they drift apart: all three are 128 at n = 0, then red
        // repeats after about 27 frames, green after 23 and blue after 20. The result stays within
        // 1 to 255 and fits the byte. The counter's wrap at 65536 causes no jump, since that is a
        // multiple of 0x2000.
        const float s = sin13(rdram, ctx, (n * rates[i]) & 0x1FFF);
        store_u8(rdram, game_state + 0x208 + i, static_cast<uint8_t>(zephr::trunc_to_s32(wide(s) * 127.0 + 128.0)));
    }
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, game_state + 0x204 + i, 255);
    if (n == 2) set_shown(rdram, t, objects, 1, 0);
    // This fade comes on top of the pulse that closing_animate may have applied in the same frame.
    // Hiding the object ends the fade as well, since the block runs only while it is shown.
    if (is_shown(rdram, t, objects, 6)) {
        const uint32_t r6 = object_record(rdram, t, objects, 6);
        const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, r6 + kind::alpha) - 4);
        store_u8(rdram, r6 + kind::alpha, alpha);
        if (alpha < 4) set_shown(rdram, t, objects, 6, 0);
    }
    if (flag_test(rdram, ctx, 317)) {
        // The return below skips the counter's increment, so the quake starts counting from this
        // 0.
        store_u16(rdram, t + counter, 0);
        // Replaces the whole word that closing_init had set, not single bits of it.
        store_u32(rdram, t + 0x2C, 0xC00);
        next(rdram, ctx, t, h::quake);
        return;
    }
    store_u16(rdram, t + counter, static_cast<uint16_t>(n + 1));
    store_u16(rdram, t + wave_counter, static_cast<uint16_t>(load_u16(rdram, t + wave_counter) - 1));
}

// closing_quake(task, objects): from n = 60 the rumble, actions 0, 5 and 4, the shaking camera; the high view at 120
ZEPHR_FUNC void func_80254808_649B08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    // The first 60 counts only animate, a pause before the rumble. Counting comes before the
    // animation, so object 8's model follows the new count.
    const uint32_t n = count_frame(rdram, t, counter);
    animate(rdram, ctx, t, objects);
    if (n < 60) return;
    if (n == 60) {
        sound(rdram, ctx, 403);
        rumble(rdram, ctx, 0, 1, 60);
        start_action_without_block(rdram, ctx, 0);
    } else if (n == 61) {
        start_pose_action(rdram, ctx, 5, 0x1000, 0x0410002C, 5.0f, 10);
    } else if (!action_running(rdram, ctx)) {
        start_pose_action(rdram, ctx, 4, 0x1100, 0x04100026, 3.0f);
    }
    // Odd and even frames use views whose eye and target both differ by one unit in height, so the
    // picture jumps up and down without changing direction.
    if ((n & 1) != 0) view(rdram, ctx, tag_shake_odd, 869, t, {-60.0f, 19.0f, 17.0f}, {-83.0f, 9.0f, -6.0f});
    else view(rdram, ctx, tag_shake_even, 864, t, {-60.0f, 20.0f, 17.0f}, {-83.0f, 10.0f, -6.0f});
    if (n < 120) return;
    // At n = 120 the even shake view has already been requested in this same frame, so this
    // request has to come after it.
    view(rdram, ctx, tag_high_view, 878, t, {120.0f, 166.0f, 174.0f}, {-35.0f, -9.0f, -39.0f});
    store_u16(rdram, t + counter, 0);
    set_shown(rdram, t, objects, 9, 1);
    rumble(rdram, ctx, 0, 0, 30);
    next(rdram, ctx, t, h::fade_in);
}

// closing_fade_in(task, objects): sound 402 at n = 15, object 9 fades in to 76; at n = 90 the camera drop starts
ZEPHR_FUNC void func_80254B3C_649E3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t n = count_frame(rdram, t, counter);
    animate(rdram, ctx, t, objects);
    if (n < 15) return;
    if (n == 15) sound(rdram, ctx, 402);
    const uint32_t r9 = object_record(rdram, t, objects, 9);
    // Starting from 0, alpha goes 2, 4 and so on, and stops at 76 after 38 frames, at n = 52, well
    // before the stage ends at 90.
    if (!missing(r9) && load_u8(rdram, r9 + kind::alpha) <= 75)
        store_u8(rdram, r9 + kind::alpha, static_cast<uint8_t>(load_u8(rdram, r9 + kind::alpha) + 2));
    if (n < 90) return;
    store_u16(rdram, t + counter, 0);
    // The same height as the eye of the high view, so the drop begins where the camera already
    // stands.
    store_f32(rdram, game_state + eye_height, 166.0f);
    rumble(rdram, ctx, 0, 5, 15);
    next(rdram, ctx, t, h::camera_drop);
}

// closing_camera_drop(task, objects): the eye sinks 23 a frame, then 5; at n = 150 game mode 9 for scene 41
ZEPHR_FUNC void func_80254BFC_649EFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t n = count_frame(rdram, t, counter);
    const float height = load_f32(rdram, game_state + eye_height);
    // The eye falls from 166 to 143 in the first frame and is at -18 after eight, below the
    // target's -9, so the view turns from looking down to looking up. The slower part, n = 30 to
    // 149, covers another 600 units.
    if (n < 30) store_f32(rdram, game_state + eye_height, height - 23.0f);
    else if (n < 150) store_f32(rdram, game_state + eye_height, height - 5.0f);
    // The height is read again after the store, so the request shows this frame's step. Eye x and
    // z and the target are those of the high view: only the height moves.
    view(rdram, ctx, tag_drop, 935, t, {120.0f, load_f32(rdram, game_state + eye_height), 174.0f}, {-35.0f, -9.0f, -39.0f});
    // Tested for equality so that the mode is requested in one frame only; this handler installs
    // no successor and keeps running after it.
    if (n != 150) return;
    store_u8(rdram, game_state + gs::mode_byte, 0);
    store_u16(rdram, game_state + gs::scene_id, 41);
    request_mode(rdram, ctx, 9, 41, 1, 1, 1);
}
