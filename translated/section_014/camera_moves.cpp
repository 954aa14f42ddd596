// Camera moves and small field services: an eased camera goal that snaps
// onto the goal once close, an orbit of the eye around the current target,
// and the helpers that step integers, floats and headings toward targets and
// test the player's distance to a point.
#include <cmath>

#include "field_calls.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

using velquora::section14::field_data_address;

struct Vec3 {
    float x, y, z;
};
struct CameraPoints {
    Vec3 eye, target;
};

CameraPoints camera_points(const uint8_t* rdram) {
    const uint32_t r = kind_record(rdram, state_word(rdram, 0xE8));
    if (missing(r)) return {};
    return {{load_f32(rdram, r + 0x30), load_f32(rdram, r + 0x34), load_f32(rdram, r + 0x38)},
            {load_f32(rdram, r + 0x3C), load_f32(rdram, r + 0x40), load_f32(rdram, r + 0x44)}};
}

// set_camera_goal(tag, number, owner, mode 0, kind 1, eye rate 0.0, eye, target rate 0.0, target,
// 0.0, b, -1, -1).
int32_t request_goal(uint8_t* rdram, zephr_context* ctx, uint32_t tag_offset, uint32_t number, uint32_t owner,
                     const Vec3& eye, const Vec3& target, float b) {
    GuestFrame frame(ctx, 0x48);
    return call_guest(rdram, ctx, s11::set_camera_goal, field_data_address(tag_offset), number, owner, 0, 1, 0.0f,
                      eye.x, eye.y, eye.z, 0.0f, target.x, target.y, target.z, 0.0f, b, -1, -1);
}

float eased(float current, float goal, float f) { return current + f * (goal - current); }

bool still_far(float goal, float current) {
    const float d = goal - current;
    return zephr::trunc_to_s32(static_cast<double>(d) * 0.5) != 0;
}

// The orbit of both camera_orbit_target forms: the eye turned about the target by
// `turn`, moved out by `distance` and up by `height`.
int32_t orbit(uint8_t* rdram, zephr_context* ctx, uint32_t tag_offset, uint32_t number, float b) {
    const uint32_t owner = arg_u32(ctx, 0);
    const float height = arg_word_f32(rdram, ctx, 1);
    const float distance = arg_word_f32(rdram, ctx, 2);
    const int16_t turn = static_cast<int16_t>(arg_u32(ctx, 3));
    const CameraPoints c = camera_points(rdram);
    const float dx = c.eye.x - c.target.x;
    const float dz = c.eye.z - c.target.z;
    int32_t a;
    float r;
    {
        GuestFrame frame(ctx, 0x18);
        a = call_guest(rdram, ctx, s6::atan2_13bit, dx, dz);
        r = sqrt_f32(rdram, ctx, dx * dx + dz * dz) + distance;
    }
    const int32_t turned = (a + turn) & 0x1FFF;
    const Vec3 eye{c.target.x + r * sin_13bit(rdram, ctx, turned), c.eye.y + height,
                   c.target.z + cos_13bit(rdram, ctx, turned) * r};
    return request_goal(rdram, ctx, tag_offset, number, owner, eye, c.target, b);
}

}  // namespace

// player_within_xz_radius(x, z, radius): 1 when the player stands within the radius on x/z.
ZEPHR_FUNC void func_801C3D20_5757B0(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), z = arg_f32(ctx, 1);
    const float radius = arg_word_f32(rdram, ctx, 2);
    const uint32_t player = kind_record(rdram, state_word(rdram, 0xE0));
    if (missing(player)) return return_s32(ctx, 0);
    const float dx = load_f32(rdram, player + 0x04) - x;
    const float dz = load_f32(rdram, player + 0x0C) - z;
    const float d = sqrt_f32(rdram, ctx, dz * dz + dx * dx);
    return_s32(ctx, d <= radius ? 1 : 0);
}

// camera_move_toward_goal(owner, goal eye, goal target, f, b): eases the camera by f toward
// the goal; once every coordinate lies within less than 2.0 of it, requests the goal itself
// and answers 0, else 1.
ZEPHR_FUNC void func_801C3DC8_575858(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const Vec3 goal_eye{arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3)};
    const Vec3 goal_target{arg_word_f32(rdram, ctx, 4), arg_word_f32(rdram, ctx, 5), arg_word_f32(rdram, ctx, 6)};
    const float f = arg_word_f32(rdram, ctx, 7);
    const float b = arg_word_f32(rdram, ctx, 8);
    const CameraPoints c = camera_points(rdram);
    const Vec3 eye{eased(c.eye.x, goal_eye.x, f), eased(c.eye.y, goal_eye.y, f), eased(c.eye.z, goal_eye.z, f)};
    const Vec3 target{eased(c.target.x, goal_target.x, f), eased(c.target.y, goal_target.y, f),
                      eased(c.target.z, goal_target.z, f)};
    request_goal(rdram, ctx, 0x2399C, 396, owner, eye, target, b);
    const CameraPoints now = camera_points(rdram);
    if (still_far(goal_eye.x, now.eye.x) || still_far(goal_eye.y, now.eye.y) || still_far(goal_eye.z, now.eye.z) ||
        still_far(goal_target.x, now.target.x) || still_far(goal_target.y, now.target.y) ||
        still_far(goal_target.z, now.target.z))
        return return_s32(ctx, 1);
    request_goal(rdram, ctx, 0x239E0, 404, owner, goal_eye, goal_target, b);
    return_s32(ctx, 0);
}

// camera_orbit_target(owner, height change, distance change, angle change).
ZEPHR_FUNC void func_801C4058_575AE8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, orbit(rdram, ctx, 0x23A24, 438, 35.0f));
}

// camera_orbit_target_ext(owner, height change, distance change, angle change, b).
ZEPHR_FUNC void func_801C419C_575C2C(uint8_t* rdram, zephr_context* ctx) {
    const float b = arg_word_f32(rdram, ctx, 4);
    return_s32(ctx, orbit(rdram, ctx, 0x23A68, 469, b));
}

// approach_int(current, target, step).
ZEPHR_FUNC void func_801C4700_576190(uint8_t*, zephr_context* ctx) {
    const int32_t current = arg_s32(ctx, 0), target = arg_s32(ctx, 1), step = arg_s32(ctx, 2);
    if (current == target) return return_s32(ctx, current);
    if (current < target) {
        const int32_t next = current + step;
        return return_s32(ctx, next < target ? next : target);
    }
    const int32_t next = current - step;
    return_s32(ctx, next > target ? next : target);
}

// approach_float(current, target, step): f0 the next value; the step's sign does not count.
ZEPHR_FUNC void func_801C4750_5761E0(uint8_t* rdram, zephr_context* ctx) {
    const float current = arg_f32(ctx, 0), target = arg_f32(ctx, 1);
    const float step = std::fabs(arg_word_f32(rdram, ctx, 2));
    if (current == target) return return_f32(ctx, target);
    if (target <= current) {
        const float next = current - step;
        return return_f32(ctx, next > target ? next : target);
    }
    const float next = current + step;
    return_f32(ctx, next < target ? next : target);
}

// step_task_yaw_toward(task, target, step): v0 = 1 once on the target, else 0. A target
// less than 0x1000 below the yaw turns it up, the long way: the game's rule, kept.
ZEPHR_FUNC void func_801C4890_576320(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0));
    const int32_t target = static_cast<int16_t>(arg_u32(ctx, 1));
    const int32_t step = static_cast<int16_t>(arg_u32(ctx, 2));
    if (missing(record)) return return_s32(ctx, 0);
    const int32_t yaw = load_s16(rdram, record + 0x12);
    const int32_t d = yaw - target < 0 ? target - yaw : yaw - target;
    if (step < d) {
        store_angle(rdram, record + 0x12, target - yaw < 0x1000 ? yaw + step : yaw - step);
        return return_s32(ctx, 0);
    }
    store_angle(rdram, record + 0x12, target);
    return_s32(ctx, 1);
}

// turn_task_toward_xz_step(task, x, z, step): v0 = 0 on facing the point, 1 after a turn
// up, 2 after a turn down; a step equal to the remaining arc still counts as a turn.
ZEPHR_FUNC void func_801C4908_576398(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0));
    const float x = arg_word_f32(rdram, ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    const int32_t step = static_cast<int16_t>(arg_u32(ctx, 3));
    if (missing(record)) return return_s32(ctx, 0);
    int32_t a;
    {
        GuestFrame frame(ctx, 0x18);
        a = call_guest(rdram, ctx, s6::atan2_13bit, x - load_f32(rdram, record + 0x04),
                       z - load_f32(rdram, record + 0x0C));
    }
    const int32_t yaw = load_s16(rdram, record + 0x12);
    const int32_t diff = a - yaw;
    const bool down = (diff & 0x1000) != 0;
    const int32_t arc = down ? -static_cast<int32_t>(static_cast<uint32_t>(diff) | 0xFFFFE000u) : diff & 0xFFF;
    if (static_cast<double>(step) <= static_cast<double>(arc)) {
        const double turned = down ? static_cast<double>(yaw) - static_cast<double>(step)
                                   : static_cast<double>(yaw) + static_cast<double>(step);
        store_angle(rdram, record + 0x12, zephr::trunc_to_s32(turned) & 0x1FFF);
        return return_s32(ctx, down ? 2 : 1);
    }
    store_angle(rdram, record + 0x12, a);
    return_s32(ctx, 0);
}
