// The event-slot-0 actor's wait for flag 327 and its leave; the flare, which
// brightens the scene's environment colour and flickers until its signal is
// cleared; the gate leaves, which swing open on their release and then ask
// for the scene exit every frame.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {
constexpr uint32_t flare_display = 0x802544C0;
constexpr uint32_t flare_scale = 0x8025BE58;
constexpr uint32_t flare_y = 0x8025BE5C;
constexpr uint32_t leaf_heights = 0x8025BE60;  // leaf 0, leaf 1
constexpr uint32_t flare_count = task::work_94;  // u8
constexpr uint32_t environment = 0xF20;          // game_state bytes
constexpr uint32_t saved_environment = 0xF36;
}  // namespace

// scene41_slot0_actor_wait_flag(task, objects): flag 327: 8 frames, event slot 0 cleared
ZEPHR_FUNC void func_80240CE8_653498(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 327)) return;
    store_u16(rdram, t + task::signal, 8);
    set_slot(rdram, 0, 0);
    install41(rdram, ctx, t, s41::scene41_slot0_actor_leave_address);
}

// scene41_slot0_actor_leave(task, objects)
ZEPHR_FUNC void func_80240D34_6534E4(uint8_t* rdram, zephr_context* ctx) {
    velquora::scene_family::count_then_retire_actor(rdram, ctx);
}

// scene41_flare_setup(task, objects): on the signal one object of bank 9 at (199, y, -230)
ZEPHR_FUNC void func_802418C4_654074(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (load_u16(rdram, t + task::signal) == 0) return;
    pausable(rdram, ctx, t);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 9, 2);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000A00);
    const uint32_t r = scenery_record(rdram, objects, 0);
    or_u32(rdram, r, kind::flags, 0x60300);
    if (!missing(r)) store_u32(rdram, r + kind::display, own41(flare_display) | module_display);
    put_position(rdram, r, 199.0f, data_f32(rdram, flare_y), -230.0f);
    const float s = data_f32(rdram, flare_scale);
    put_scale(rdram, r, s, s, s);
    put_colour(rdram, r, kind::colour_1, 255, 255, 255, 0);
    put_colour(rdram, r, kind::colour_2, 255, 220, 0);
    store_u8(rdram, t + flare_count, 80);
    install41(rdram, ctx, t, s41::scene41_flare_brighten_address);
}

// scene41_flare_brighten(task, objects): alpha up by 2 and the environment step, 81 frames
ZEPHR_FUNC void func_80241A54_654204(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    add_u8(rdram, scenery_record(rdram, objects, 0), kind::alpha, 2);
    const uint32_t env = game_state + environment;
    const uint8_t second = load_u8(rdram, env + 1);
    if (second != 255) store_u8(rdram, env, static_cast<uint8_t>(load_u8(rdram, env) + 1));
    if (load_u8(rdram, env + 2) != 255) store_u8(rdram, env + 1, static_cast<uint8_t>(second + 1));
    const uint8_t c = load_u8(rdram, t + flare_count);
    if (c != 0) return store_u8(rdram, t + flare_count, static_cast<uint8_t>(c - 1));
    store_u8(rdram, t + flare_count, 255);
    install41(rdram, ctx, t, s41::scene41_flare_flicker_address);
}

// scene41_flare_flicker(task, objects): 255/251 by the counter's parity; the signal cleared: the colour bytes restored, destroyed
ZEPHR_FUNC void func_80241AD4_654284(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint8_t c = static_cast<uint8_t>(load_u8(rdram, t + flare_count) + 1);
    store_u8(rdram, t + flare_count, c);
    const uint8_t v = static_cast<uint8_t>(251 | ((c & 1) << 2));
    put_colour(rdram, scenery_record(rdram, objects, 0), kind::colour_1, v, v, v);
    if (load_u16(rdram, t + task::signal) != 0) return;
    store_u8(rdram, game_state + environment, load_u8(rdram, game_state + saved_environment));
    store_u8(rdram, game_state + environment + 1, load_u8(rdram, game_state + saved_environment + 1));
    destroy(rdram, ctx, t);
}

// scene41_gate_leaves_setup(task, objects): two leaves of bank 968
ZEPHR_FUNC void func_80241F48_6546F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    create_scenery(rdram, ctx, t);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    set_bank_entry(rdram, ctx, t, 0, 968, 2);
    put_position(rdram, scenery_record(rdram, objects, 0), 50.0f, data_f32(rdram, leaf_heights), -20.0f);
    set_bank_entry(rdram, ctx, t, 1, 968, 3);
    put_position(rdram, scenery_record(rdram, objects, 1), 50.0f, data_f32(rdram, leaf_heights + 4), 20.0f);
    install41(rdram, ctx, t, s41::scene41_gate_leaves_wait_address);
}

// scene41_gate_leaves_wait(task, objects): the release word, then 8 frames of swing
ZEPHR_FUNC void func_80242048_6547F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u16(rdram, t + task::param) == 0) return;
    store_u16(rdram, t + task::signal, 8);
    install41(rdram, ctx, t, s41::scene41_gate_leaves_open_address);
}

// scene41_gate_leaves_open(task, objects): the leaves turn 192 apart a frame; then the exit request every frame
ZEPHR_FUNC void func_80242080_654830(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    if (count_down(rdram, t)) {
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t r = scenery_record(rdram, objects, i);
            if (missing(r)) continue;
            const int32_t step = i == 0 ? 192 : -192;
            store_u16(rdram, r + kind::tilt, static_cast<uint16_t>(load_u16(rdram, r + kind::tilt) + step));
        }
        return;
    }
    store_u16(rdram, game_state + 0x06, 1024);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::request_game_mode, uint32_t{30}, uint32_t{56}, uint32_t{6}, uint32_t{1}, uint32_t{1});
}
