// Small services of the field support overlay: the two state bytes the camera
// behaviour reads, the guarded use of the model's last step displacement, a
// proximity test and a heading toward the player object, and the segment
// cast that reduces a hit to a flag.
#include "field_calls.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace act = velquora::section14::action;
using velquora::section14::field_data_address;

namespace rq = velquora::section14::request;

struct Xz {
    float x, z;
};
Xz position_xz(const uint8_t* rdram, uint32_t record) {
    return {load_f32(rdram, record + 0x04), load_f32(rdram, record + 0x0C)};
}

}  // namespace

// set_field_camera_case(number): the camera behaviour's case byte (values above 15 select none).
ZEPHR_FUNC void func_801BF1A0_570C30(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, field_data_address(velquora::section14::field_camera::vars), static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// set_game_state_byte_ba3(flag): the scene flag that chooses camera case 12 or 13.
ZEPHR_FUNC void func_801BF1B0_570C40(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, game_state + rq::scene_camera_flag, static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// apply_model_step_offset(task, limit): moves the task's first object by the
// model's last step displacement when that is no longer than the limit; v0 = 1 applied.
ZEPHR_FUNC void func_801C3C60_5756F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float limit = arg_word_f32(rdram, ctx, 1);
    const float x = load_f32(rdram, game_state + rq::model_step_offset);
    const float y = load_f32(rdram, game_state + rq::model_step_offset + 4);
    const float z = load_f32(rdram, game_state + rq::model_step_offset + 8);
    const float length = sqrt_f32(rdram, ctx, x * x + y * y + z * z);
    if (!(limit >= length)) return return_s32(ctx, 0);
    const uint32_t record = task_record(rdram, task);
    if (!missing(record)) {
        store_f32(rdram, record + 0x04, load_f32(rdram, record + 0x04) + x);
        store_f32(rdram, record + 0x08, load_f32(rdram, record + 0x08) + y);
        store_f32(rdram, record + 0x0C, load_f32(rdram, record + 0x0C) + z);
    }
    return_s32(ctx, 1);
}

// task_near_player_xz(task, radius): 1 when the task's first object lies strictly
// within the radius of the player object on the ground plane.
ZEPHR_FUNC void func_801C47E0_576270(uint8_t* rdram, zephr_context* ctx) {
    const float radius = arg_word_f32(rdram, ctx, 1);
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0));
    const uint32_t player = kind_record(rdram, state_word(rdram, act::player_object));
    if (missing(record) || missing(player)) return return_s32(ctx, 0);
    const Xz t = position_xz(rdram, record), p = position_xz(rdram, player);
    const float dx = t.x - p.x, dz = t.z - p.z;
    return_s32(ctx, dx * dx + dz * dz < radius * radius ? 1 : 0);
}

// heading_to_player(task): the 13-bit heading from the task's first object toward the player object.
ZEPHR_FUNC void func_801C4848_5762D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0));
    const uint32_t player = kind_record(rdram, state_word(rdram, act::player_object));
    if (missing(record) || missing(player)) return return_s32(ctx, 0);
    const Xz t = position_xz(rdram, record), p = position_xz(rdram, player);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, s6::atan2_13bit, p.x - t.x, p.z - t.z));
}

// raycast_skip_surfaces_1_hit(start x, y, z, end x, y, z): the nearest hit of the
// segment, skipping the first exclusion list, left in game_state; v0 = 1 on a hit.
ZEPHR_FUNC void func_801C5A1C_5774AC(uint8_t* rdram, zephr_context* ctx) {
    const float sx = arg_f32(ctx, 0), sy = arg_f32(ctx, 1);
    const uint32_t sz = arg_word(rdram, ctx, 2), ex = arg_word(rdram, ctx, 3);
    const uint32_t ey = arg_word(rdram, ctx, 4), ez = arg_word(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x18);
    const int32_t hit = call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_1, sx, sy, sz, ex, ey, ez);
    return_s32(ctx, hit != 0 ? 1 : 0);
}
