// The module task: waits for the player and its bank, creates the module's
// scene tasks and its two objects, frames the player with a camera move and
// then raises and lowers the two objects until it sets game flag 1. Its two
// teardown callbacks hide the objects and release the bank when the scene is left.
#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
constexpr uint32_t countdown = 0x90;

// The scenery colour bytes +0x48..+0x4A of both objects: 0, 255, 0.
void green(uint8_t* rdram, uint32_t record) {
    if (missing(record)) return;
    store_u8(rdram, record + kind::colour_1, 0);
    store_u8(rdram, record + kind::colour_1 + 1, 255);
    store_u8(rdram, record + kind::colour_1 + 2, 0);
}
uint32_t record_of(uint8_t* rdram, uint32_t i) { return scenery_record(rdram, object_array, i); }
}  // namespace

// scene26_entry(task, objects): flag 3 ends the module; waits for the player object and the bank
ZEPHR_FUNC void func_802408F0_5FA1A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 3)) return destroy(rdram, ctx, t);
    if (load_u32(rdram, game_state + 0xE0) == 0) return;
    store_u8(rdram, game_state + 0x181, 1);
    store_u32(rdram, t + 0x2C, load_u32(rdram, t + 0x2C) | 0x8000);
    store_u32(rdram, t + 0x8C, own(0x80240F0C));
    uint16_t id = 0;
    if (!bank_resource_id(rdram, t, id)) return;  // no bank for the type: the load never starts, the state waits
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::load_file_budgeted, uint32_t{id}, uint32_t{0x3000}) == 1)
        call_guest(rdram, ctx, s6::set_task_handler, t, own(0x802409AC));
}

// scene26_setup(task, objects): the three scene tasks, the two objects, flag 4
ZEPHR_FUNC void func_802409AC_5FA25C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_task, load_u32(rdram, game_state + 0x44), own(0x80245D7C));
        call_guest(rdram, ctx, s6::create_task, load_u32(rdram, game_state + 0x44), own(0x80245D68));
        call_guest(rdram, ctx, s6::create_task, load_u32(rdram, game_state + 0x50), own(0x80245DA4));
    }
    create_scenery(rdram, ctx, t);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    place_from_spawn(rdram, ctx, t, 0);
    place_from_spawn(rdram, ctx, t, 1);
    const uint32_t r0 = record_of(rdram, 0);
    if (!missing(r0)) {
        store_u32(rdram, r0 + kind::flags, load_u32(rdram, r0 + kind::flags) | drawn_by_setup);
        store_u32(rdram, r0 + kind::display, 0xC017B7F8);
        green(rdram, r0);
        store_u8(rdram, r0 + kind::colour_1 + 3, 128);
        store_f32(rdram, r0 + kind::y, -10.0f);
    }
    const uint32_t o1 = object(rdram, object_array, 1);
    // The sort key goes into the object's own word +0x24, as this module writes it.
    if (!missing(o1)) store_u32(rdram, o1 + object_sort_key, 0x80000600);
    const uint32_t r1 = record_of(rdram, 1);
    if (!missing(r1)) {
        store_u32(rdram, r1 + kind::flags, load_u32(rdram, r1 + kind::flags) | drawn_by_setup);
        store_u32(rdram, r1 + kind::display, 0xC017B388);
        green(rdram, r1);
        store_f32(rdram, r1 + kind::y, -55.0f);
    }
    set_bank_entry(rdram, ctx, t, 0, 128, 4);
    set_bank_entry(rdram, ctx, t, 1, 128, 3);
    flag_set(rdram, ctx, 4);
    set_handler(rdram, ctx, t, 0x80240B84);
}

// scene26_wait_player(task, objects): the player within 15 units starts the opening shot
ZEPHR_FUNC void func_80240B84_5FA434(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::task_near_player_xz, t, 15.0f) == 0) return;
    }
    section17_flag(rdram, ctx, false);
    store_s16(rdram, t + countdown, 70);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0});
    }
    flag_clear(rdram, ctx, 4);
    set_handler(rdram, ctx, t, 0x80240BE8);
}

// scene26_opening_shot(task, objects): the camera move; when reached, sound 447 and the mode-4 request
ZEPHR_FUNC void func_80240BE8_5FA498(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const CameraGoal shot{0x802498E8, 230, 0, 2, 1.0f, {668.0f, 35.0f, 179.0f},
                             1.5f, {f32_at(rdram, 0x80249A90), 18.0f, 249.0f}};
    if (request_camera(rdram, ctx, section, t, shot) != 0) return;
    sound_alt(rdram, ctx, 447);
    request_support_mode(rdram, 4, 0x03480017, 0, 4096, 6.5f);
    set_handler(rdram, ctx, t, 0x80240D00);
}

// scene26_raise_object1(task, objects): object 1 rises 0.5 a frame; then sound 448, object 0 to 1.0
ZEPHR_FUNC void func_80240D00_5FA5B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f64(rdram, field(record_of(rdram, 1), kind::y), 0.5);
    if (!countdown_ended(rdram, t, countdown)) return;
    sound_alt(rdram, ctx, 448);
    store_s16(rdram, t + countdown, 100);
    put_f32(rdram, field(record_of(rdram, 0), kind::y), 1.0f);
    set_handler(rdram, ctx, t, 0x80240D94);
}

// scene26_raise_object0(task, objects): object 0 rises by the module's step
ZEPHR_FUNC void func_80240D94_5FA644(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f64(rdram, field(record_of(rdram, 0), kind::y), f64_at(rdram, 0x80249A98));
    if (!countdown_ended(rdram, t, countdown)) return;
    store_s16(rdram, t + countdown, 100);
    set_handler(rdram, ctx, t, 0x80240DF4);
}

// scene26_lower_object0(task, objects): object 0 sinks; then put to -10.0, sound 1714
ZEPHR_FUNC void func_80240DF4_5FA6A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f64(rdram, field(record_of(rdram, 0), kind::y), -f64_at(rdram, 0x80249AA0));
    if (!countdown_ended(rdram, t, countdown)) return;
    put_f32(rdram, field(record_of(rdram, 0), kind::y), -10.0f);
    store_s16(rdram, t + countdown, 70);
    sound_alt(rdram, ctx, 1714);
    set_handler(rdram, ctx, t, 0x80240E7C);
}

// scene26_lower_object1(task, objects): object 1 sinks 0.5 a frame; then put to -60.0 and flag 1
ZEPHR_FUNC void func_80240E7C_5FA72C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f64(rdram, field(record_of(rdram, 1), kind::y), -0.5);
    if (!countdown_ended(rdram, t, countdown)) return;
    put_f32(rdram, field(record_of(rdram, 1), kind::y), -60.0f);
    flag_set(rdram, ctx, 1);
    set_handler(rdram, ctx, t, 0x80240F00);
}

// scene26_idle(task, objects): the final state; its two arguments go to their home slots of the caller's frame
ZEPHR_FUNC void func_80240F00_5FA7B0(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), arg_u32(ctx, 0));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, arg_u32(ctx, 1));
}

// scene26_teardown(task, objects): hides the objects and hands over to the counting callback
ZEPHR_FUNC void func_80240F0C_5FA7BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    store_u8(rdram, game_state + 0x186, 1);
    store_u32(rdram, t + 0x2C, 0x8000);
    for (uint32_t i = 0; i < 2; ++i) {
        const uint32_t o = object(rdram, objects, i);
        if (!missing(o)) store_u8(rdram, o + object_visible, 0);
    }
    store_u32(rdram, t + 0x8C, own(0x80240F4C));
    store_f32(rdram, t + countdown, 5.0f);
}

// scene26_teardown_wait(task, objects): -> 1 while counting; on the sixth call releases the bank, destroys the task, 0
ZEPHR_FUNC void func_80240F4C_5FA7FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u8(rdram, game_state + 0x186, 1);
    const float c = load_f32(rdram, t + countdown);
    store_f32(rdram, t + countdown, c - 1.0f);
    if (c != 0.0f) return return_s32(ctx, 1);
    uint16_t id = 0;
    if (bank_resource_id(rdram, t, id)) {  // no bank for the type: nothing to release
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::release_resource_id, uint32_t{id});
    }
    destroy(rdram, ctx, t);
    return_s32(ctx, 0);
}
