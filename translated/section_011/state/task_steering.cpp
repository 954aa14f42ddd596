// Steering helpers on a task's first object: is the player near, turn toward
// a yaw, a point or the player by at most a step, head for a point at a
// speed and stop exactly on it, a velocity along the facing, and whether the
// player stands at a point facing a centre. Yaws are 13-bit angles; a yaw a
// faces (sin a, cos a) in the x/z plane.
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "state_access.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace gs = velquora::section11::game_state;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

constexpr uint32_t x_field = 0x04, y_field = 0x08, z_field = 0x0C, yaw_field = 0x12;
constexpr uint32_t velocity = 0x40;  // task +0x40, +0x44, +0x48

using velquora::section11::access::first_object;
using velquora::section11::access::sqrt_f32;

uint32_t task_record(const uint8_t* rdram, uint32_t t) {
    return velquora::section11::access::kind_record_of(rdram, first_object(rdram, t));
}
// The first object's large record only.
uint32_t task_large_record(const uint8_t* rdram, uint32_t t) {
    const uint32_t first = first_object(rdram, t);
    return missing(first) ? 0 : load_u32(rdram, first + object::large_record);
}
uint32_t player_record(const uint8_t* rdram) {
    const uint32_t player = load_u32(rdram, gs::address + gs::player_object);
    return missing(player) ? 0 : load_u32(rdram, player + object::large_record);
}

int32_t atan2_13bit(uint8_t* rdram, zephr_context* ctx, float dx, float dz) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s6::atan2_13bit, dx, dz);
}

// Turns the yaw at `record` toward `target` by at most `step` the shorter way:
// 0 on reaching it, 1 after a positive step, 2 after a negative one.
int32_t turn_toward(uint8_t* rdram, uint32_t record, int32_t target, int32_t step) {
    const int32_t yaw = load_s16(rdram, record + yaw_field);
    const int32_t d = (target - yaw) & 0x1FFF;
    const bool positive = d < 0x1000;
    const int32_t distance = positive ? d : 8192 - d;
    if (static_cast<double>(step) > static_cast<double>(distance)) {
        store_angle(rdram, record + yaw_field, target);
        return 0;
    }
    store_angle(rdram, record + yaw_field, (positive ? yaw + step : yaw - step) & 0x1FFF);
    return positive ? 1 : 2;
}

// Passes when the step from `position` by `speed` crosses `target`.
bool overshoots(float target, float position, float speed) {
    const double after = static_cast<double>(target) - (static_cast<double>(position) + static_cast<double>(speed));
    return after * static_cast<double>(target - position) < 0.0;
}

// Heads the record toward the target on the given axes; 1 while moving, 0 when stopped.
int32_t move_toward(uint8_t* rdram, zephr_context* ctx, uint32_t t, const float* target, const uint32_t* axes, int count,
                    float speed) {
    const uint32_t record = task_record(rdram, t);
    if (missing(record)) return 0;
    float delta[3];
    float sum = 0.0f;
    for (int i = 0; i < count; ++i) {
        delta[i] = target[i] - load_f32(rdram, record + x_field + axes[i]);
        sum = i == 0 ? delta[i] * delta[i] : sum + delta[i] * delta[i];
    }
    const float d = sqrt_f32(rdram, ctx, sum);
    if (speed * d == 0.0f) {
        for (int i = 0; i < count; ++i) store_f32(rdram, t + velocity + axes[i], 0.0f);
        return 0;
    }
    float step[3];
    for (int i = 0; i < count; ++i) {
        step[i] = delta[i] / d * speed;
        store_f32(rdram, t + velocity + axes[i], step[i]);
    }
    for (int i = 0; i < count; ++i) {
        if (!overshoots(target[i], load_f32(rdram, record + x_field + axes[i]), step[i])) continue;
        for (int j = 0; j < count; ++j) {
            store_f32(rdram, record + x_field + axes[j], target[j]);
            store_f32(rdram, t + velocity + axes[j], 0.0f);
        }
        return 0;
    }
    return 1;
}

}  // namespace

// task_near_player_xz(task, radius) -> 1 when the player is strictly within the radius in x/z
ZEPHR_FUNC void func_8012A564_509C74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0)), player = player_record(rdram);
    const float r = arg_word_f32(rdram, ctx, 1);
    if (missing(record) || missing(player)) return return_s32(ctx, 0);
    const float dx = load_f32(rdram, player + x_field) - load_f32(rdram, record + x_field);
    const float dz = load_f32(rdram, player + z_field) - load_f32(rdram, record + z_field);
    return_s32(ctx, dx * dx + dz * dz < r * r ? 1 : 0);
}

// task_near_player_3d(task, radius) -> 1 when the player is strictly within the radius
ZEPHR_FUNC void func_8012A630_509D40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0)), player = player_record(rdram);
    const float r = arg_word_f32(rdram, ctx, 1);
    if (missing(record) || missing(player)) return return_s32(ctx, 0);
    const float dx = load_f32(rdram, player + x_field) - load_f32(rdram, record + x_field);
    const float dy = load_f32(rdram, player + y_field) - load_f32(rdram, record + y_field);
    const float dz = load_f32(rdram, player + z_field) - load_f32(rdram, record + z_field);
    return_s32(ctx, dx * dx + dy * dy + dz * dz < r * r ? 1 : 0);
}

// yaw_from_task_to_player(task) -> the yaw that faces the player
ZEPHR_FUNC void func_8012A72C_509E3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_large_record(rdram, arg_u32(ctx, 0)), player = player_record(rdram);
    if (missing(record) || missing(player)) return return_s32(ctx, 0);
    return_s32(ctx, atan2_13bit(rdram, ctx, load_f32(rdram, player + x_field) - load_f32(rdram, record + x_field),
                                load_f32(rdram, player + z_field) - load_f32(rdram, record + z_field)));
}

// turn_task_toward_yaw(task, target, step) -> 1 when the yaw was set to the
// target, 0 while turning. The finishing test takes the plain difference, not
// the shorter way round, as the game does.
ZEPHR_FUNC void func_8012A774_509E84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_large_record(rdram, arg_u32(ctx, 0));
    const int32_t target = static_cast<int16_t>(arg_u32(ctx, 1)), step = static_cast<int16_t>(arg_u32(ctx, 2));
    if (missing(record)) return return_s32(ctx, 0);
    const int32_t yaw = load_s16(rdram, record + yaw_field);
    const int32_t difference = target - yaw;
    if (step >= ((difference < 0 ? -difference : difference) & 0x1FFF)) {
        store_angle(rdram, record + yaw_field, target);
        return return_s32(ctx, 1);
    }
    store_angle(rdram, record + yaw_field, (difference & 0x1FFF) < 0x1000 ? yaw + step : yaw - step);
    return_s32(ctx, 0);
}

// turn_task_toward_xz(task, x, z, step) -> 0 on reaching the direction, 1 or 2 after a step
ZEPHR_FUNC void func_8012A7F4_509F04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0));
    const float x = arg_word_f32(rdram, ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    const int32_t step = static_cast<int16_t>(arg_u32(ctx, 3));
    if (missing(record)) return return_s32(ctx, 0);
    const int32_t target = static_cast<int16_t>(atan2_13bit(rdram, ctx, x - load_f32(rdram, record + x_field),
                                                            z - load_f32(rdram, record + z_field)));
    return_s32(ctx, turn_toward(rdram, record, target, step));
}

// turn_task_toward_player(task, step)
ZEPHR_FUNC void func_8012A94C_50A05C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t self = arg_u32(ctx, 0), step = arg_u32(ctx, 1), player = player_record(rdram);
    if (missing(player)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, velquora::section_11::turn_task_toward_xz, self,
                               load_u32(rdram, player + x_field), load_u32(rdram, player + z_field), step));
}

// turn_task_toward_xz_offset(task, x, z, step, offset): the direction plus the offset, masked to 13 bits
ZEPHR_FUNC void func_8012A988_50A098(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_large_record(rdram, arg_u32(ctx, 0));
    const float x = arg_word_f32(rdram, ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    const int32_t step = static_cast<int16_t>(arg_u32(ctx, 3));
    const int32_t offset = static_cast<int16_t>(arg_word(rdram, ctx, 4));
    if (missing(record)) return return_s32(ctx, 0);
    const int32_t direction = atan2_13bit(rdram, ctx, x - load_f32(rdram, record + x_field), z - load_f32(rdram, record + z_field));
    return_s32(ctx, turn_toward(rdram, record, (direction + offset) & 0x1FFF, step));
}

// move_task_toward_point(task, x, y, z, speed) -> 1 while moving, 0 when stopped on the point
ZEPHR_FUNC void func_8012AAE8_50A1F8(uint8_t* rdram, zephr_context* ctx) {
    const float target[3] = {arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2), arg_word_f32(rdram, ctx, 3)};
    const uint32_t axes[3] = {0, 4, 8};
    return_s32(ctx, move_toward(rdram, ctx, arg_u32(ctx, 0), target, axes, 3, arg_word_f32(rdram, ctx, 4)));
}

// move_task_toward_xz(task, x, z, speed): the same in the x/z plane; y and its velocity untouched
ZEPHR_FUNC void func_8012ACDC_50A3EC(uint8_t* rdram, zephr_context* ctx) {
    const float target[2] = {arg_word_f32(rdram, ctx, 1), arg_word_f32(rdram, ctx, 2)};
    const uint32_t axes[2] = {0, 8};
    return_s32(ctx, move_toward(rdram, ctx, arg_u32(ctx, 0), target, axes, 2, arg_word_f32(rdram, ctx, 3)));
}

// task_outside_xz_radius(task, x, z, radius) -> 1 when the point is farther than the radius in x/z
ZEPHR_FUNC void func_8012AE54_50A564(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = task_record(rdram, arg_u32(ctx, 0));
    if (missing(record)) return return_s32(ctx, 0);
    const float dx = arg_word_f32(rdram, ctx, 1) - load_f32(rdram, record + x_field);
    const float dz = arg_word_f32(rdram, ctx, 2) - load_f32(rdram, record + z_field);
    return_s32(ctx, arg_word_f32(rdram, ctx, 3) < sqrt_f32(rdram, ctx, dx * dx + dz * dz) ? 1 : 0);
}

// set_task_velocity_from_yaw(task, speed): +0x40 = sin(yaw) speed, +0x48 = cos(yaw) speed
ZEPHR_FUNC void func_8012AEE0_50A5F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t self = arg_u32(ctx, 0), record = task_record(rdram, self);
    const float speed = arg_word_f32(rdram, ctx, 1);
    if (missing(record)) return;
    const int32_t yaw = load_s16(rdram, record + yaw_field);
    GuestFrame frame(ctx, 0x18);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw);
    const float c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
    store_f32(rdram, self + velocity, s * speed);
    store_f32(rdram, self + velocity + 8, c * speed);
}

// player_in_approach_sector(P x f12, P y f14, P z, centre x, centre z, radius, skip facing)
// -> 1 when the player is within the radius of P, on P's side of the centre
// within 512 units, and (unless skipped) facing the centre within 1024 units.
ZEPHR_FUNC void func_8012AF88_50A698(uint8_t* rdram, zephr_context* ctx) {
    const float px = arg_f32(ctx, 0), py = arg_f32(ctx, 1), pz = arg_word_f32(rdram, ctx, 2);
    const float cx = arg_word_f32(rdram, ctx, 3), cz = arg_word_f32(rdram, ctx, 4), r = arg_word_f32(rdram, ctx, 5);
    const bool skip_facing = (arg_word(rdram, ctx, 6) & 0xFF) != 0;
    const uint32_t player = player_record(rdram);
    if (missing(player)) return return_s32(ctx, 0);
    const float ax = load_f32(rdram, player + x_field), ay = load_f32(rdram, player + y_field), az = load_f32(rdram, player + z_field);
    const float dx = px - ax, dy = py - ay, dz = pz - az;
    if (dx * dx + dy * dy + dz * dz > r * r) return return_s32(ctx, 0);
    int32_t q = atan2_13bit(rdram, ctx, px - cx, pz - cz) & 0x1FFF;
    if (q & 0x1000) q -= 0x2000;
    const int32_t w = atan2_13bit(rdram, ctx, ax - cx, az - cz);
    const int32_t e = (w - q) & 0x1FFF;
    const int32_t separation = ((w - q) & 0x1000) == 0 ? e : 8192 - e;
    if (separation > 512) return return_s32(ctx, 0);
    if (skip_facing) return return_s32(ctx, 1);
    const int32_t facing = static_cast<int16_t>(load_s16(rdram, player + yaw_field) - q + 4096);
    const int32_t f = (facing & 0x1000) == 0 ? (facing & 0xFFF) : 8192 - (facing & 0x1FFF);
    return_s32(ctx, f <= 1024 ? 1 : 0);
}
