// The flag-driven scenery's other states: the rising block's rise (flag 494
// on every frame above 210.0, up to its top) and its wait for flag 493 to
// clear, the sinking block's final state, the zoom object (built on flag 498,
// faded in, then scaled by C-left and C-right), and the storm's start (scene 90
// or flag 500: the storm colours and the first pause) and its pause state.
#include <utility>

#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t rising_top = 0x80252574;
constexpr uint32_t zoom_display = 0x80250310;
constexpr uint32_t held_buttons = 0x80089476;  // controller 1's held-button word
constexpr uint16_t c_left = 0x0002;
constexpr uint16_t c_right = 0x0001;
}  // namespace

// scene53_rising_block_rise(task, objects): up 1.0 a frame, flag 494 while above 210.0, to the top height
ZEPHR_FUNC void func_8024217C_68F48C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t o = load_u32(rdram, t + task::first_object);
    const uint32_t r = missing(o) ? 0 : load_u32(rdram, o + velquora::kernel::game_object::small_record);
    if (missing(r)) return;
    const float y = load_f32(rdram, r + kind::y) + 1.0f;
    store_f32(rdram, r + kind::y, y);
    if (y > 210.0f) flag_set(rdram, ctx, 494);
    if (y >= data_f32(rdram, rising_top)) install53(rdram, ctx, t, s53::scene53_rising_block_wait_clear_address);
}

// scene53_rising_block_wait_clear(task, objects): flag 493 clear: the lowering state
ZEPHR_FUNC void func_80242220_68F530(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 493)) install53(rdram, ctx, t, s53::scene53_rising_block_lower_address);
}

// scene53_sinking_block_idle(task, objects): the arguments into the caller's slots, nothing else
ZEPHR_FUNC void func_802424EC_68F7FC(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene53_zoom_object_build(task, objects): on flag 498 one red object far below, then its fade-in
ZEPHR_FUNC void func_802424F8_68F808(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (!flag_test(rdram, ctx, 498)) return;
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 9, 3);
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s11::start_task_animation, t, uint32_t{9}, uint32_t{0}, std::bit_cast<uint32_t>(1.0f),
                   uint32_t{1}, uint32_t{0});
    }
    const uint32_t r = scenery_record(rdram, objects, 0);
    or_u32(rdram, r, kind::flags, 0x300);
    put_u32(rdram, r, kind::display, own53(zoom_display) | module_display);
    put_colour(rdram, r, kind::colour_1, 255, 0, 0, 0);
    put_colour(rdram, r, kind::colour_2, 0, 0, 0);
    put_position(rdram, r, 0.0f, -1000.0f, 0.0f);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000500);
    store_u16(rdram, t + task::signal, 128);
    install53(rdram, ctx, t, s53::scene53_zoom_object_fade_in_address);
}

// scene53_zoom_object_fade_in(task, objects): alpha + 1 a frame, also on the frame that moves on (ends at 129)
ZEPHR_FUNC void func_80242690_68F9A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_u8(rdram, scenery_record(rdram, arg_u32(ctx, 1), 0), kind::alpha, 1);
    if (!count_down(rdram, t)) install53(rdram, ctx, t, s53::scene53_zoom_object_c_buttons_address);
}

// scene53_zoom_object_c_buttons(task, objects): C-left grows, C-right shrinks the object by 1.0, unbounded
ZEPHR_FUNC void func_802426D8_68F9E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    for (const auto& [button, step] : {std::pair{c_left, 1.0}, std::pair{c_right, -1.0}}) {
        if ((load_u16(rdram, held_buttons) & button) == 0) continue;
        add_f64(rdram, r, kind::scale_x, step);
        add_f64(rdram, r, kind::scale_y, step);
        add_f64(rdram, r, kind::scale_z, step);
    }
}

// scene53_lightning_setup(task, objects): in scene 90 (or else with flag 500) the storm colours and the first pause
ZEPHR_FUNC void func_802427CC_68FADC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u16(rdram, game_state + gs::scene_id) != 90 && !flag_test(rdram, ctx, 500)) return;
    static constexpr struct {
        uint32_t offset;
        uint8_t value;
    } storm[] = {{0xF22, 10}, {0xF23, 255}, {0xF24, 200}, {0xF25, 180}, {0xF20, 0},   {0xF21, 0},
                 {0xF26, 31}, {0xF27, 60},  {0xF28, 72},  {0xF29, 150}, {0xF2A, 90},  {0xF2B, 50},
                 {0xF2C, 225}, {0xF2D, 131}, {0xF2E, 125}, {0xF35, 196}};
    for (const auto& s : storm) store_u8(rdram, game_state + s.offset, s.value);
    store_f32(rdram, game_state + 0x2A0, 1800.0f);
    store_u16(rdram, t + task::param, static_cast<uint16_t>(random_below(rdram, ctx, 50)));
    install53(rdram, ctx, t, s53::scene53_lightning_wait_address);
}

// scene53_lightning_wait(task, objects): the pause counted down, then 3 and the brighten state
ZEPHR_FUNC void func_802428B8_68FBC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_down(rdram, t, task::param)) return;
    store_u16(rdram, t + task::param, 3);
    install53(rdram, ctx, t, s53::scene53_lightning_brighten_address);
}
