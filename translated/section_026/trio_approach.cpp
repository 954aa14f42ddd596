// The three-object task, set-up and approach: after flag 2 the mode-4 and
// mode-2 requests, the wait for the player at the shot point, the camera cut,
// object 2's half turn and slide, and the new models of objects 0 and 1.
#include "scene26_access.h"

using namespace velquora::scene26;

namespace {
constexpr uint32_t countdown = 0x94;
uint32_t record_of(uint8_t* rdram, uint32_t i) { return scenery_record(rdram, object_array, i); }

struct TrioLook {
    uint32_t flags, render_setup;
    float y, z;
};
// The writes of the set-up to one object, in the game's order.
void dress(uint8_t* rdram, uint32_t i, const TrioLook& look, bool scaled) {
    const uint32_t o = object(rdram, object_array, i);
    if (missing(o)) return;  // a failed create: nothing to write
    // The sort key goes into the object's own word +0x24, as this module writes it.
    store_u32(rdram, o + object_sort_key, 0x80000600);
    const uint32_t r = load_u32(rdram, o + velquora::kernel::game_object::small_record);
    if (missing(r)) return;
    store_u32(rdram, r + kind::flags, load_u32(rdram, r + kind::flags) | look.flags);
    store_u32(rdram, r + kind::display, look.render_setup);
    store_u8(rdram, r + kind::colour_1, 0);
    store_u8(rdram, r + kind::colour_1 + 1, 255);
    store_u8(rdram, r + kind::colour_1 + 2, 0);
    if (i == 2) store_u8(rdram, r + kind::colour_1 + 3, 48);
    if (i == 1) store_u8(rdram, r + kind::colour_1 + 4, 2);
    if (scaled) {
        const float s = f32_at(rdram, 0x80249ACC);
        for (uint32_t f : {kind::scale_x, kind::scale_y, kind::scale_z}) store_f32(rdram, r + f, s);
    }
    store_f32(rdram, r + kind::x, f32_at(rdram, 0x80249ABC));
    store_f32(rdram, r + kind::y, look.y);
    store_f32(rdram, r + kind::z, look.z);
    if (scaled) store_u16(rdram, r + kind::tilt, 4096);
}

// The player's squared x/z distance from (x, 332.0), in single precision.
float player_distance_squared(uint8_t* rdram, float x) {
    const uint32_t p = player_record(rdram);
    if (missing(p)) return 1.0e30f;  // no player: never near
    const float dx = x - load_f32(rdram, p + kind::x);
    const float dz = 332.0f - load_f32(rdram, p + kind::z);
    return dx * dx + dz * dz;
}
}  // namespace

// scene26_trio_setup(task, objects): creates, places and colours the three objects
ZEPHR_FUNC void func_8024160C_5FAEBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    for (int i = 0; i < 3; ++i) create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    for (uint32_t i = 0; i < 3; ++i)
        place_at(rdram, ctx, t, i, f32_at(rdram, 0x80249ABC), 15.0f, f32_at(rdram, 0x80249AC0 + 4 * i));
    store_u32(rdram, t + 0x2C, load_u32(rdram, t + 0x2C) | 0x20);
    dress(rdram, 0, {0x100, 0xC017B7A0, 23.0f, 340.0f}, true);
    dress(rdram, 1, {0x4100, 0xC017B8A0, 23.0f, 340.0f}, true);
    dress(rdram, 2, {0x100, 0xC017B850, 25.0f, f32_at(rdram, 0x80249AD0)}, false);
    set_bank_entry(rdram, ctx, t, 2, 128, 5);
    set_handler(rdram, ctx, t, 0x80241948);
}

// scene26_trio_wait_flag2(task, objects)
ZEPHR_FUNC void func_80241948_5FB1F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (flag_test(rdram, ctx, 2)) set_handler(rdram, ctx, t, 0x80241984);
}

// scene26_trio_arm(task, objects): countdown 10
ZEPHR_FUNC void func_80241984_5FB234(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_s16(rdram, t + countdown, 10);
    set_handler(rdram, ctx, t, 0x802419B4);
}

// scene26_trio_mode_request(task, objects): after the countdown the mode-4 request
ZEPHR_FUNC void func_802419B4_5FB264(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!countdown_ended(rdram, t, countdown)) return;
    request_support_mode(rdram, 4, 0x03480010, 0, 4096, 4.0f);
    store_s16(rdram, t + countdown, 20);
    set_handler(rdram, ctx, t, 0x80241AF0);
}

// scene26_trio_wait_area(task, objects): the player within 20 units of the area point: the mode-4 request
ZEPHR_FUNC void func_80241A38_5FB2E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_distance_squared(rdram, f32_at(rdram, 0x80249AD4)) > 400.0f) return;
    request_support_mode(rdram, 4, 0x03480017, 0, 4096, 3.0f);
    store_s16(rdram, t + countdown, 100);
    set_handler(rdram, ctx, t, 0x80241AF0);
}

// scene26_trio_mode2_request(task, objects): after the countdown the mode-2 request
ZEPHR_FUNC void func_80241AF0_5FB3A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!countdown_ended(rdram, t, countdown)) return;
    request_support_mode2(rdram, f32_at(rdram, 0x80249AD8), 332.0f, 0x0168003E, 0, 4352, f32_at(rdram, 0x80249ADC), 1.0f);
    set_handler(rdram, ctx, t, 0x80241B88);
}

// scene26_trio_shot(task, objects): the player within 10 units: the camera cut; when placed, object 2 turned
ZEPHR_FUNC void func_80241B88_5FB438(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_distance_squared(rdram, f32_at(rdram, 0x80249AE0)) > 100.0f) return;
    const CameraGoal cut{0x80249A54, 582, 0, 1, 0.0f, {f32_at(rdram, 0x80249AE4), 25.0f, 294.0f},
                            0.0f, {672.0f, 22.0f, f32_at(rdram, 0x80249AE8)}};
    if (request_camera(rdram, ctx, section, t, cut) != 0) return;
    store_s16(rdram, t + countdown, 18);
    const uint32_t r2 = record_of(rdram, 2);
    if (!missing(r2)) store_u16(rdram, r2 + kind::yaw, 4096);
    sound_alt(rdram, ctx, 445);
    set_handler(rdram, ctx, t, 0x80241CC8);
}

// scene26_trio_slide(task, objects): object 2 slides in z; then z 342.0 and the new models of objects 0 and 1
ZEPHR_FUNC void func_80241CC8_5FB578(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    add_f64(rdram, field(record_of(rdram, 2), kind::z), -f64_at(rdram, 0x80249AF0));
    if (!countdown_ended(rdram, t, countdown)) return;
    put_f32(rdram, field(record_of(rdram, 2), kind::z), 342.0f);
    set_bank_entry(rdram, ctx, t, 0, 128, 6);
    set_bank_entry(rdram, ctx, t, 1, 128, 7);
    store_s16(rdram, t + countdown, 63);
    store_u16(rdram, game_state + 0x294, 1);
    set_handler(rdram, ctx, t, 0x80241D7C);
}
