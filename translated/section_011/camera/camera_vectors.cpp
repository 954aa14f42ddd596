// Small numeric routines of the camera: stepping a point, a float and the
// camera roll toward a goal by a fixed amount per call, the roll of an up
// vector and the up vector of a roll, and rotating or splitting a 2-D pair
// by a 13-bit angle. The roll lives in the camera record's up vector; these
// routines turn it into an angle and back.
#include <cmath>
#include <cstdlib>

#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;

namespace {
namespace s11 = velquora::section_11;

// rotate_xz_by_angle(angle, &a, &b) on two floats of guest memory.
void rotate(uint8_t* rdram, zephr_context* ctx, int32_t angle, uint32_t a, uint32_t b) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::rotate_xz_by_angle, angle, a, b);
}
}  // namespace

// step_point_toward(&x, &y, &z, goal x, goal y, goal z, step) -> 1 while part of the way
ZEPHR_FUNC void func_80119C20_4F9330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t px = arg_u32(ctx, 0), py = arg_u32(ctx, 1), pz = arg_u32(ctx, 2);
    const float gx = arg_word_f32(rdram, ctx, 3), gy = arg_word_f32(rdram, ctx, 4), gz = arg_word_f32(rdram, ctx, 5);
    const float step = arg_word_f32(rdram, ctx, 6);
    if (missing(px) || missing(py) || missing(pz)) return return_s32(ctx, 0);
    const float dx = gx - load_f32(rdram, px), dy = gy - load_f32(rdram, py), dz = gz - load_f32(rdram, pz);
    const float dist = sqrt_f32(rdram, ctx, dx * dx + dy * dy + dz * dz);
    if (dist * step == 0.0f) return return_s32(ctx, 0);
    if (step < dist) {
        store_f32(rdram, px, load_f32(rdram, px) + (dx / dist) * step);
        store_f32(rdram, py, load_f32(rdram, py) + (dy / dist) * step);
        store_f32(rdram, pz, load_f32(rdram, pz) + (dz / dist) * step);
        return return_s32(ctx, 1);
    }
    store_f32(rdram, px, gx);
    store_f32(rdram, py, gy);
    store_f32(rdram, pz, gz);
    return_s32(ctx, 0);
}

// step_float_toward(&value, goal, step) -> 1 while part of the way; the step's magnitude is used
ZEPHR_FUNC void func_80119D38_4F9448(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t pv = arg_u32(ctx, 0);
    const float goal = arg_word_f32(rdram, ctx, 1), step = arg_word_f32(rdram, ctx, 2);
    if (missing(pv)) return return_s32(ctx, 0);
    const float value = load_f32(rdram, pv);
    const float diff = goal - value;
    if (diff * step == 0.0f) return return_s32(ctx, 0);
    if (std::fabs(diff) > std::fabs(step)) {
        store_f32(rdram, pv, value + std::fabs(step) * (diff >= 0.0f ? 1.0f : -1.0f));
        return return_s32(ctx, 1);
    }
    store_f32(rdram, pv, goal);
    return_s32(ctx, 0);
}

// step_camera_roll_toward(&up x, &up y, &up z, goal roll, roll step) -> 1 while moving
ZEPHR_FUNC void func_80119E24_4F9534(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t px = arg_u32(ctx, 0), py = arg_u32(ctx, 1), pz = arg_u32(ctx, 2);
    const int32_t goal = static_cast<int16_t>(arg_u32(ctx, 3));
    const int32_t step = static_cast<int16_t>(arg_word(rdram, ctx, 4));
    GuestFrame frame(ctx, 0x30);
    const uint32_t yaw_slot = frame.at(0x20), pitch_slot = frame.at(0x22), roll_slot = frame.at(0x24);
    camera_update(rdram, ctx, yaw_slot, pitch_slot);
    const int32_t yaw = load_s16(rdram, yaw_slot), pitch = load_s16(rdram, pitch_slot);
    if (missing(px) || missing(py) || missing(pz)) return return_s32(ctx, 0);
    frame.set_stack_argument(rdram, 0x10, load_u32(rdram, pz));
    frame.set_stack_argument(rdram, 0x14, roll_slot);
    call_guest(rdram, ctx, s11::camera_roll_from_up_vector, yaw, pitch, load_u32(rdram, px), load_u32(rdram, py));
    const int32_t cur = load_s16(rdram, roll_slot);

    int32_t d = wrap13s(goal - cur);
    if (step * d < 0) d = (8192 - std::abs(d)) & 0x1FFF;  // measured in the step's direction
    if (step == 0) return return_s32(ctx, 0);
    int32_t roll, result;
    if (std::abs(step) < std::abs(d)) {
        roll = static_cast<int16_t>(cur + step);
        result = 1;
    } else {
        roll = goal & 0x1FFF;
        result = 0;
    }
    frame.set_stack_argument(rdram, 0x10, py);
    frame.set_stack_argument(rdram, 0x14, pz);
    call_guest(rdram, ctx, s11::camera_up_from_angles, yaw, pitch, roll, px);
    return_s32(ctx, result);
}

// camera_roll_from_up_vector(yaw, pitch, up x, up y, up z, &roll)
ZEPHR_FUNC void func_8011A06C_4F977C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t yaw = static_cast<int16_t>(arg_u32(ctx, 0)), pitch = static_cast<int16_t>(arg_u32(ctx, 1));
    const uint32_t x = arg_word(rdram, ctx, 2), y = arg_word(rdram, ctx, 3), z = arg_word(rdram, ctx, 4);
    const uint32_t roll_out = arg_word(rdram, ctx, 5);
    GuestFrame frame(ctx, 0x30);
    const uint32_t vx = frame.at(0x20), vy = frame.at(0x24), vz = frame.at(0x28);
    store_u32(rdram, vx, x);
    store_u32(rdram, vy, y);
    store_u32(rdram, vz, z);
    rotate(rdram, ctx, -yaw, vx, vz);
    rotate(rdram, ctx, -pitch, vx, vy);
    const int32_t roll = atan2_13(rdram, ctx, load_f32(rdram, vz), load_f32(rdram, vy));
    if (!missing(roll_out)) store_angle(rdram, roll_out, roll);
}

// camera_up_from_angles(yaw, pitch, roll, &up x, &up y, &up z)
ZEPHR_FUNC void func_8011A148_4F9858(uint8_t* rdram, zephr_context* ctx) {
    const int32_t yaw = static_cast<int16_t>(arg_u32(ctx, 0)), pitch = static_cast<int16_t>(arg_u32(ctx, 1));
    const int32_t roll = static_cast<int16_t>(arg_u32(ctx, 2));
    const uint32_t px = arg_word(rdram, ctx, 3), py = arg_word(rdram, ctx, 4), pz = arg_word(rdram, ctx, 5);
    if (missing(px) || missing(py) || missing(pz)) return;
    store_f32(rdram, px, 0.0f);
    store_f32(rdram, py, cos13(rdram, ctx, roll));
    store_f32(rdram, pz, sin13(rdram, ctx, roll));
    rotate(rdram, ctx, pitch, px, py);
    rotate(rdram, ctx, yaw, px, pz);
}

// rotate_pair_by_angle(angle, x, y, &out x, &out y): (c x + s y, c y - s x)
ZEPHR_FUNC void func_8011B474_4FAB84(uint8_t* rdram, zephr_context* ctx) {
    const int32_t angle = static_cast<int16_t>(arg_u32(ctx, 0));
    const float x = arg_word_f32(rdram, ctx, 1), y = arg_word_f32(rdram, ctx, 2);
    const uint32_t out_x = arg_word(rdram, ctx, 3), out_y = arg_word(rdram, ctx, 4);
    const float vx = cos13(rdram, ctx, angle) * x + sin13(rdram, ctx, angle) * y;
    if (!missing(out_x)) store_f32(rdram, out_x, vx);
    const float vy = cos13(rdram, ctx, angle) * y - sin13(rdram, ctx, angle) * x;
    if (!missing(out_y)) store_f32(rdram, out_y, vy);
}

// split_vector_by_angle(angle, x, y, &along x, &along y, &across x, &across y)
ZEPHR_FUNC void func_8011B3D8_4FAAE8(uint8_t* rdram, zephr_context* ctx) {
    const int32_t angle = static_cast<int16_t>(arg_u32(ctx, 0));
    const uint32_t x = arg_u32(ctx, 1), y = arg_u32(ctx, 2);
    const uint32_t along_x = arg_u32(ctx, 3), along_y = arg_word(rdram, ctx, 4);
    const uint32_t across_x = arg_word(rdram, ctx, 5), across_y = arg_word(rdram, ctx, 6);
    GuestFrame frame(ctx, 0x28);
    const uint32_t u = frame.at(0x18), v = frame.at(0x1C);
    const int32_t a = static_cast<int16_t>(angle - 2048);
    frame.set_stack_argument(rdram, 0x10, v);
    call_guest(rdram, ctx, s11::rotate_pair_by_angle, a, x, y, u);
    frame.set_stack_argument(rdram, 0x10, along_y);
    call_guest(rdram, ctx, s11::rotate_pair_by_angle, -a, 0.0f, load_f32(rdram, v), along_x);
    frame.set_stack_argument(rdram, 0x10, across_y);
    call_guest(rdram, ctx, s11::rotate_pair_by_angle, -a, load_f32(rdram, u), 0.0f, across_x);
}
