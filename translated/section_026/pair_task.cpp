// The two-object task: after flag 1 it asks for mode 6 around the player,
// sinks object 0 and turns object 1, sets flag 2; after flag 3 it turns object
// 1 back and raises object 0 under a camera move, cuts the camera, sets flag 4
// and ends at the scene's end bit.
#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
constexpr uint32_t countdown = 0x90;
uint32_t record_of(uint8_t* rdram, uint32_t i) { return scenery_record(rdram, object_array, i); }

// Camera call A of the return: the same move under two tags.
int32_t return_move(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t tag, uint32_t number) {
    return request_camera(rdram, ctx, section, t,
                          {tag, number, 0, 2, 1.0f, {600.0f, 52.0f, 195.0f}, 1.0f, {640.0f, 33.0f, 253.0f}});
}
}  // namespace

// scene26_pair_setup(task, objects): two objects at x 676.3, banks 0 and 2, object 0 one unit up
ZEPHR_FUNC void func_80240FE8_5FA898(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    create_scenery(rdram, ctx, t);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    const float x = std::bit_cast<float>(0x44291333u);
    place_at(rdram, ctx, t, 0, x, 0.0f, f32_at(rdram, 0x80249AA8));
    place_at(rdram, ctx, t, 1, x, 0.0f, f32_at(rdram, 0x80249AAC));
    store_u32(rdram, t + 0x2C, load_u32(rdram, t + 0x2C) | 0x20);
    set_bank_entry(rdram, ctx, t, 0, 128, 0);
    set_bank_entry(rdram, ctx, t, 1, 128, 2);
    add_f64(rdram, field(record_of(rdram, 0), kind::y), 1.0);
    set_handler(rdram, ctx, t, 0x802410F4);
}

// scene26_pair_wait_flag1(task, objects): flag 1: sound 451 and the mode-6 request around the player
ZEPHR_FUNC void func_802410F4_5FA9A4(uint8_t* rdram, zephr_context* ctx) {
    namespace m = mode_request;
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 1)) return;
    store_s16(rdram, t + countdown, 15);
    sound_alt(rdram, ctx, 451);
    store_u16(rdram, game_state + m::start, 1);
    store_u16(rdram, game_state + m::mode, 6);
    const uint32_t p = player_record(rdram);
    if (!missing(p)) {  // the game does not check: without a player the point stays as it was
        store_f32(rdram, game_state + m::point_x, load_f32(rdram, p + kind::x));
        store_f32(rdram, game_state + m::point_z, load_f32(rdram, p + kind::z));
    }
    store_u16(rdram, game_state + m::p00, 4352);
    store_f32(rdram, game_state + m::p04, 1.0f);
    store_f32(rdram, game_state + m::p08, 1.0f);
    store_f32(rdram, game_state + m::p14, f32_at(rdram, 0x80249AB0));
    store_f32(rdram, game_state + m::p18, 332.0f);
    set_handler(rdram, ctx, t, 0x802411A8);
}

// scene26_pair_sink(task, objects): object 0 sinks 2.0 a frame
ZEPHR_FUNC void func_802411A8_5FAA58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f32(rdram, field(record_of(rdram, 0), kind::y), -2.0f);
    if (!countdown_ended(rdram, t, countdown)) return;
    store_s16(rdram, t + countdown, 64);
    set_handler(rdram, ctx, t, 0x80241200);
}

// scene26_pair_turn(task, objects): object 1 turns 64 a frame; then sound 453 and flag 2
ZEPHR_FUNC void func_80241200_5FAAB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_u16(rdram, field(record_of(rdram, 1), kind::yaw), 64);
    if (!countdown_ended(rdram, t, countdown)) return;
    sound_alt(rdram, ctx, 453);
    flag_set(rdram, ctx, 2);
    set_handler(rdram, ctx, t, 0x80241264);
}

// scene26_pair_wait_flag3(task, objects): flag 3 starts the 33-frame pause
ZEPHR_FUNC void func_80241264_5FAB14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 3)) return;
    store_s16(rdram, t + countdown, 32);
    set_handler(rdram, ctx, t, 0x802412A8);
}

// scene26_pair_pause(task, objects): the pause; then sound 452
ZEPHR_FUNC void func_802412A8_5FAB58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!countdown_ended(rdram, t, countdown)) return;
    store_s16(rdram, t + countdown, 63);
    sound_alt(rdram, ctx, 452);
    set_handler(rdram, ctx, t, 0x802412FC);
}

// scene26_pair_return(task, objects): the camera move; object 1 turns back, object 0 rises 0.5; then sound 454
ZEPHR_FUNC void func_802412FC_5FABAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    return_move(rdram, ctx, t, 0x80249958, 386);
    add_u16(rdram, field(record_of(rdram, 1), kind::yaw), -64);
    add_f64(rdram, field(record_of(rdram, 0), kind::y), 0.5);
    if (!countdown_ended(rdram, t, countdown)) return;
    sound_alt(rdram, ctx, 454);
    set_handler(rdram, ctx, t, 0x80241428);
}

// scene26_pair_return_shot(task, objects): the camera move until it is reached
ZEPHR_FUNC void func_80241428_5FACD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (return_move(rdram, ctx, t, 0x80249994, 398) == 0) set_handler(rdram, ctx, t, 0x802414F8);
}

// scene26_pair_cut(task, objects): the camera cut, request word 2, flag 4, the overlay-17 flag
ZEPHR_FUNC void func_802414F8_5FADA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    request_camera(rdram, ctx, section, t,
                   {0x802499D0, 408, 2, 1, 0.0f, {f32_at(rdram, 0x80249AB4), 21.0f, 248.0f}, 0.0f,
                    {f32_at(rdram, 0x80249AB8), 18.0f, 318.0f}});
    store_u16(rdram, game_state + mode_request::start, 2);
    flag_set(rdram, ctx, 4);
    section17_flag(rdram, ctx, true);
    set_handler(rdram, ctx, t, 0x802415D8);
}

// scene26_pair_wait_end(task, objects): the end bit destroys the task
ZEPHR_FUNC void func_802415D8_5FAE88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (state_bit_435(rdram, ctx)) destroy(rdram, ctx, t);
}
