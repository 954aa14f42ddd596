// The camera request protocol and the stepping that carries it out. An
// owner task asks for a camera position with set_camera_goal every frame
// until it answers 0; the request lands in goal entry 1 of the camera block.
// The camera task either places the camera at a goal entry at once or steps
// it there at the goal speeds, then closes the request. When a request gives
// only one of the eye and target speeds, the other is chosen so that both
// arrive in the same frame.
#include <cmath>

#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// Marks a speed the owner left out. The value is an exact power of two, so a float holds it
// exactly and comparing with == is reliable.
constexpr float speed_not_given = 4294967296.0f;  // 2^32

// The entries are stored by component: three x values, then three y, then three z, hence the
// stride of 12. Entry 1 has its x at +4, y at +16 and z at +28 from eye_x.
Vec3 entry_eye(const uint8_t* rdram, uint32_t e) { return load_vec(rdram, gs + block::eye_x + 4 * e, 12); }
Vec3 entry_target(const uint8_t* rdram, uint32_t e) { return load_vec(rdram, gs + block::target_x + 4 * e, 12); }
// Exact comparison is intended: a repeated request carries the same values, and any difference
// makes it a new one.
bool same(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
bool below(float value, uint8_t* rdram, uint32_t threshold) {
    // Compares the size without the sign, in double, against a threshold held in guest memory. It
    // guards the divisions in derive_speeds.
    return std::fabs(static_cast<double>(value)) < load_f64(rdram, threshold);
}

int32_t goal_step(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::camera_goal_step);
}
void finish_move(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::finish_camera_goal_move, task, handler);
}
void write_view_heading(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t camera = camera_record(rdram);
    // Without a camera the previous heading stays in place.
    if (missing(camera)) return;
    store_angle(rdram, gs + block::view_heading, view_heading_of(rdram, ctx, camera));
}

// step_point_toward(&x, &y, &z, goal, step) on three floats of guest memory.
int32_t step_point(uint8_t* rdram, zephr_context* ctx, uint32_t p, const Vec3& goal, float step) {
    // The point is changed in place through the three addresses, which is why
    // camera_goal_step_pending passes copies. The answer is nonzero while the point is still
    // moving.
    GuestFrame frame(ctx, 0x20);
    return call_guest(rdram, ctx, s11::step_point_toward, p, p + 4, p + 8, goal.x, goal.y, goal.z, step);
}
int32_t step_float(uint8_t* rdram, zephr_context* ctx, uint32_t p, float goal, float step) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::step_float_toward, p, goal, step);
}
int32_t step_roll(uint8_t* rdram, zephr_context* ctx, uint32_t up, int32_t goal, int32_t step) {
    // Works on the up vector itself, so it needs an up vector that already fits the current eye
    // and target.
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::step_camera_roll_toward, up, up + 4, up + 8, goal, step);
}
void up_from_angles(uint8_t* rdram, zephr_context* ctx, int32_t yaw, int32_t pitch, int32_t roll, uint32_t up) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::camera_up_from_angles, yaw, pitch, roll, up, up + 4, up + 8);
}
// The up vector rebuilt for the camera's current view with `roll`.
void rebuild_up(uint8_t* rdram, zephr_context* ctx, uint32_t camera, int32_t roll) {
    GuestFrame frame(ctx, 0x20);
    // The two halfwords in the frame receive yaw and pitch for the current view and are read back
    // as arguments. Eye and target must have their final values for the frame before this runs.
    camera_update(rdram, ctx, frame.at(0x18), frame.at(0x1A));
    up_from_angles(rdram, ctx, load_s16(rdram, frame.at(0x18)), load_s16(rdram, frame.at(0x1A)), roll,
                   camera + record::up);
}
int32_t current_roll(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x20);
    return camera_get_roll(rdram, ctx, frame.at(0x18));
}
void add_frame_height_offset(uint8_t* rdram, uint32_t camera) {
    // The same offset goes to eye and target, so the view shifts without turning. Clearing it
    // afterwards makes it count for one frame.
    const float offset = load_f32(rdram, gs + block::frame_height_offset);
    store_f32(rdram, camera + record::eye + 4, load_f32(rdram, camera + record::eye + 4) + offset);
    store_f32(rdram, camera + record::target + 4, load_f32(rdram, camera + record::target + 4) + offset);
    store_f32(rdram, gs + block::frame_height_offset, 0.0f);
}

// The positions and speeds of one request as the owner passed them; a speed may be
// speed_not_given.
struct Request {
    float eye_speed, target_speed;
    Vec3 eye, target;
};

// The speeds of a timed move; entry 1 still holds the previous request.
void derive_speeds(uint8_t* rdram, zephr_context* ctx, const Request& r) {
    // When one speed is given, its distance gives the travel time and the other point's distance
    // over that time gives the other speed. An eye 100 units away at speed 5 needs 20 steps, so a
    // target 40 units away gets speed 2. Must run before the new request is written to entry 1,
    // since it compares against the old one.
    const uint32_t camera = camera_record(rdram);
    const Vec3 cam_eye = missing(camera) ? Vec3{} : load_vec(rdram, camera + record::eye);
    const Vec3 cam_target = missing(camera) ? Vec3{} : load_vec(rdram, camera + record::target);
    const float E = r.eye_speed, T = r.target_speed;
    const bool eye_given = E != speed_not_given, target_given = T != speed_not_given;
    if (eye_given && target_given) {
        store_f32(rdram, gs + block::eye_speed, E);
        store_f32(rdram, gs + block::target_speed, T);
    } else if (eye_given) {
        float t;
        // The owner repeats its request while the camera is already moving. When nothing in it
        // changed, the stored time is reused, so the time is not measured again from the camera's
        // new position.
        if (E == load_f32(rdram, gs + block::eye_speed) && same(r.eye, entry_eye(rdram, 1)) &&
            load_f32(rdram, globals::last_target_speed_arg) == speed_not_given && same(r.target, entry_target(rdram, 1)))
            t = load_f32(rdram, globals::goal_time_from_eye);
        else
            t = below(E, rdram, globals::least_eye_speed) ? 0.0f : distance3(rdram, ctx, cam_eye, r.eye) / E;
        // If time, target and target argument are all as before, the stored target speed is kept.
        // Otherwise it is derived anew and the time remembered for the next call.
        if (!(t == load_f32(rdram, globals::goal_time_from_eye) && T == load_f32(rdram, globals::last_target_speed_arg) &&
              same(r.target, entry_target(rdram, 1)))) {
            // A time near zero would make the division blow up, so the target speed becomes 0
            // instead.
            const float speed = below(t, rdram, globals::least_time_for_target_speed)
                                    ? 0.0f
                                    : distance3(rdram, ctx, cam_target, r.target) / t;
            store_f32(rdram, gs + block::target_speed, speed);
            store_f32(rdram, globals::goal_time_from_eye, t);
        }
        store_f32(rdram, gs + block::eye_speed, E);
    } else if (target_given) {
        // The mirror case: the target speed is given, the target's travel time is found first and
        // the eye speed follows from it. It has its own stored time and thresholds.
        float t;
        if (T == load_f32(rdram, gs + block::target_speed) && same(r.target, entry_target(rdram, 1)) &&
            load_f32(rdram, globals::last_eye_speed_arg) == speed_not_given && same(r.eye, entry_eye(rdram, 1)))
            t = load_f32(rdram, globals::goal_time_from_target);
        else
            t = below(T, rdram, globals::least_target_speed) ? 0.0f : distance3(rdram, ctx, cam_target, r.target) / T;
        if (!(t == load_f32(rdram, globals::goal_time_from_target) && E == load_f32(rdram, globals::last_eye_speed_arg) &&
              same(r.eye, entry_eye(rdram, 1)))) {
            const float speed =
                below(t, rdram, globals::least_time_for_eye_speed) ? 0.0f : distance3(rdram, ctx, cam_eye, r.eye) / t;
            store_f32(rdram, gs + block::eye_speed, speed);
            store_f32(rdram, globals::goal_time_from_target, t);
        }
        store_f32(rdram, gs + block::target_speed, T);
    } else {
        // With neither speed given there is no time to derive, so both speeds are 0.
        store_f32(rdram, gs + block::target_speed, 0.0f);
        store_f32(rdram, gs + block::eye_speed, 0.0f);
    }
    // Keeps the arguments as passed, including speed_not_given, not the derived speeds. The next
    // call needs them to tell whether a stored speed was asked for or worked out here.
    store_f32(rdram, globals::last_eye_speed_arg, E);
    store_f32(rdram, globals::last_target_speed_arg, T);
}
}  // namespace

// set_camera_goal(tag, tag, owner, mode, kind, eye speed, eye, target speed, target, fov speed, fov, roll step, roll)
// -> 2 refused, 1 accepted or still moving, 0 done
ZEPHR_FUNC void func_8011AAF4_4FA204(uint8_t* rdram, zephr_context* ctx) {
    // The first call of a timed request stores it and answers 1, repeats answer 1 while the goal
    // is active, and the first call after finish_camera_goal_move answers 0 and frees the slot. An
    // owner that stops calling before the 0 leaves itself registered.
    const uint32_t owner = arg_u32(ctx, 2);
    const uint8_t mode = static_cast<uint8_t>(arg_u32(ctx, 3));
    const uint8_t kind = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    // The arguments come as eye speed, eye, target speed, target, while Request holds both speeds
    // first; hence word 9 directly after word 5.
    const Request request{arg_word_f32(rdram, ctx, 5), arg_word_f32(rdram, ctx, 9),
                          {arg_word_f32(rdram, ctx, 6), arg_word_f32(rdram, ctx, 7), arg_word_f32(rdram, ctx, 8)},
                          {arg_word_f32(rdram, ctx, 10), arg_word_f32(rdram, ctx, 11), arg_word_f32(rdram, ctx, 12)}};
    // Fov speed and fov are floats moved as raw words, so their bits reach the camera block
    // unchanged.
    const uint32_t fov_speed = arg_word(rdram, ctx, 13), fov = arg_word(rdram, ctx, 14);
    const int16_t roll_step = static_cast<int16_t>(arg_word(rdram, ctx, 15));
    const int16_t roll = static_cast<int16_t>(arg_word(rdram, ctx, 16));

    const uint32_t holder = load_u32(rdram, gs + block::goal_owner);
    // Owner 0 means the slot is free. A request from another task is turned away here, before
    // anything is written, so it cannot disturb the running move.
    if (holder != 0 && holder != owner) return return_s32(ctx, 2);
    store_u8(rdram, gs + block::requested_mode, mode);
    // Kind 1 is the immediate placement. Clearing the waiting flag lets it replace a timed move
    // that the same owner still has open.
    if (kind == 1) store_u8(rdram, gs + block::owner_waiting, 0);
    // While an owner waits, the kind is not rewritten. After the move has finished the kind is 0,
    // so the owner's collecting call skips derive_speeds and does not start the move again.
    if (load_u8(rdram, gs + block::owner_waiting) == 0) store_u8(rdram, gs + block::goal_kind, kind);
    if (load_u8(rdram, gs + block::goal_kind) == 2) derive_speeds(rdram, ctx, request);

    // The offset of 4 selects entry 1. These stores run on repeated calls too, so an owner can
    // shift the goal while the camera is moving.
    store_vec(rdram, gs + block::eye_x + 4, request.eye, 12);
    store_vec(rdram, gs + block::target_x + 4, request.target, 12);
    store_u32(rdram, gs + block::fov_speed, fov_speed);
    store_u32(rdram, gs + block::fov + 4, fov);
    store_s16(rdram, gs + block::roll_step, roll_step);
    // Rolls are halfwords, so entry 1 lies 2 bytes in, against 4 for the fov.
    store_s16(rdram, gs + block::roll + 2, roll);

    if (load_u8(rdram, gs + block::owner_waiting) != 0) {
        if (holder != owner) return return_s32(ctx, 2);  // bound to an owner that was released
        // The goal stays active until finish_camera_goal_move clears it. The owner's next call
        // then falls through, drops the waiting flag and the ownership, and answers 0.
        if (load_u8(rdram, gs + block::goal_active) != 0) return return_s32(ctx, 1);
        store_u8(rdram, gs + block::owner_waiting, 0);
        store_u32(rdram, gs + block::goal_owner, 0);
        return return_s32(ctx, 0);
    }
    store_u8(rdram, gs + block::goal_active, 1);
    store_u8(rdram, gs + block::goal_kind, kind);
    store_u32(rdram, gs + block::goal_owner, owner);
    // The zone bytes belong to the zone task's own requests. Clearing them for other owners lets
    // release_camera_goal write the view heading afterwards.
    if (owner != load_u32(rdram, gs + block::zone_task)) fill_guest_bytes(rdram, gs + block::zone_bytes, 0, 3);
    // An immediate placement answers 0 at once, although the goal is still marked active and
    // owned; release_camera_goal clears both marks.
    if (kind == 1) return return_s32(ctx, 0);
    store_u8(rdram, gs + block::owner_waiting, 1);
    // A new move has no height offset in the camera yet, so the first camera_goal_step must not
    // subtract the one left from an earlier move.
    store_f32(rdram, globals::applied_height_offset, 0.0f);
    return_s32(ctx, 1);
}

// release_camera_goal(): closes a request at once; the view heading follows outside camera zones
ZEPHR_FUNC void func_8011A7FC_4F9F0C(uint8_t* rdram, zephr_context* ctx) {
    // Frees the owner as well, unlike finish_camera_goal_move. The waiting flag is not touched,
    // and set_camera_goal recognises a waiting flag without an owner.
    store_u8(rdram, gs + block::goal_active, 0);
    store_u8(rdram, gs + block::goal_kind, 0);
    store_u32(rdram, gs + block::goal_owner, 0);
    // All three zone bytes must be 0 for the heading to follow the camera; otherwise it keeps its
    // value.
    if (load_u8(rdram, gs + block::zone_bytes) == 0 && load_u8(rdram, gs + block::zone_bytes + 1) == 0 &&
        load_u8(rdram, gs + block::zone_bytes + 2) == 0)
        write_view_heading(rdram, ctx);
}

// finish_camera_goal_move(task, handler): closes a timed move; the owner collects it on its next call
ZEPHR_FUNC void func_8011AA88_4FA198(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), handler = arg_u32(ctx, 1);
    // Owner and waiting flag stay set on purpose: with the goal inactive, they are what makes the
    // owner's next set_camera_goal call answer 0.
    store_u8(rdram, gs + block::goal_active, 0);
    store_u8(rdram, gs + block::goal_kind, 0);
    write_view_heading(rdram, ctx);
    set_handler(rdram, ctx, task, handler);
}

// get_current_camera_mode() -> the signed mode byte
ZEPHR_FUNC void func_8011B254_4FA964(uint8_t* rdram, zephr_context* ctx) {
    // The byte is sign-extended, so 0xFF is returned as -1.
    return_s32(ctx, load_s8(rdram, gs + block::current_mode));
}

// camera_goal_step() -> 1 while eye, target, fov or roll still moved
ZEPHR_FUNC void func_8011A3D4_4F9AE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t camera = camera_record(rdram);
    // Answering 0 makes the callers treat the move as finished when there is no camera.
    if (missing(camera)) return return_s32(ctx, 0);
    // Takes last frame's height offset out again so that the steps follow the plain path to the
    // goal. With an applied offset of 3, an eye at height 53 goes back to 50, steps by 5 to 55,
    // and a new offset of 2 puts it at 57.
    const float applied = load_f32(rdram, globals::applied_height_offset);
    store_f32(rdram, camera + record::eye + 4, load_f32(rdram, camera + record::eye + 4) - applied);
    store_f32(rdram, camera + record::target + 4, load_f32(rdram, camera + record::target + 4) - applied);
    // Read before eye and target move, because the up vector still matches the old view at this
    // point. rebuild_up then restores this roll for the new view.
    const int32_t roll = current_roll(rdram, ctx);
    const int32_t eye_moving =
        step_point(rdram, ctx, camera + record::eye, entry_eye(rdram, 1), load_f32(rdram, gs + block::eye_speed));
    const int32_t target_moving = step_point(rdram, ctx, camera + record::target, entry_target(rdram, 1),
                                             load_f32(rdram, gs + block::target_speed));
    const int32_t fov_moving = step_float(rdram, ctx, camera + record::fov, load_f32(rdram, gs + block::fov + 4),
                                          load_f32(rdram, gs + block::fov_speed));
    // The moved view needs a fresh up vector before the roll is stepped, since step_roll works on
    // that vector.
    rebuild_up(rdram, ctx, camera, roll);
    int32_t roll_moving = 0;
    const int32_t roll_step = load_s16(rdram, gs + block::roll_step), goal_roll = load_s16(rdram, gs + block::roll + 2);
    // A value of -1 in either the step or the goal means the request leaves the roll alone.
    if (roll_step != -1 && goal_roll != -1) roll_moving = step_roll(rdram, ctx, camera + record::up, goal_roll, roll_step);
    // Has to be read before add_frame_height_offset, which sets it to 0. It is stored as applied
    // so the next step can remove it.
    const float offset = load_f32(rdram, gs + block::frame_height_offset);
    add_frame_height_offset(rdram, camera);
    store_f32(rdram, globals::applied_height_offset, offset);
    // The four steps have all run by now, and joining their answers keeps the move going until the
    // slowest one arrives.
    return_s32(ctx, eye_moving | target_moving | fov_moving | roll_moving);
}

// camera_goal_step_pending() -> what camera_goal_step would answer now; the camera is not changed
ZEPHR_FUNC void func_8011A5A4_4F9CB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return return_s32(ctx, 0);
    // The step helpers write in place, so eye, target, fov and up are copied into this frame and
    // stepped there. The slots follow one another from 0x20 to 0x48, three floats each except the
    // single fov.
    GuestFrame frame(ctx, 0x60);
    const uint32_t eye = frame.at(0x20), target = frame.at(0x2C), fov = frame.at(0x38), up = frame.at(0x3C);
    copy_guest_bytes(rdram, eye, camera + record::eye, 12);
    copy_guest_bytes(rdram, target, camera + record::target, 12);
    copy_guest_bytes(rdram, fov, camera + record::fov, 4);
    copy_guest_bytes(rdram, up, camera + record::up, 12);
    int32_t moving = step_point(rdram, ctx, eye, entry_eye(rdram, 1), load_f32(rdram, gs + block::eye_speed));
    moving |= step_point(rdram, ctx, target, entry_target(rdram, 1), load_f32(rdram, gs + block::target_speed));
    moving |= step_float(rdram, ctx, fov, load_f32(rdram, gs + block::fov + 4), load_f32(rdram, gs + block::fov_speed));
    // The same -1 rule as in camera_goal_step, so a request without a roll does not count as
    // moving.
    const int32_t roll_step = load_s16(rdram, gs + block::roll_step), goal_roll = load_s16(rdram, gs + block::roll + 2);
    if (roll_step != -1 && goal_roll != -1) moving |= step_roll(rdram, ctx, up, goal_roll, roll_step);
    return_s32(ctx, moving);
}

// apply_goal_entry_eye_target(entry) -> 0 applied, -1 when eye and target nearly coincide
ZEPHR_FUNC void func_8011A1B8_4F98C8(uint8_t* rdram, zephr_context* ctx) {
    // The entry number is cut to a byte before it is used as an index.
    const uint32_t e = arg_u32(ctx, 0) & 0xFF;
    const Vec3 eye = entry_eye(rdram, e), target = entry_target(rdram, e);
    const float d = distance3(rdram, ctx, eye, target);
    // Eye and target too close together give no usable view direction, so the entry is turned down
    // and the camera keeps its position.
    if (static_cast<double>(d) < load_f64(rdram, globals::goal_entry_least_distance)) return return_s32(ctx, -1);
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return return_s32(ctx, 0);
    store_vec(rdram, camera + record::eye, eye);
    store_vec(rdram, camera + record::target, target);
    return_s32(ctx, 0);
}

// apply_goal_entry_fov(entry) -> 0 applied, -1 when out of range
ZEPHR_FUNC void func_8011A2D8_4F99E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = arg_u32(ctx, 0) & 0xFF;
    const float fov = load_f32(rdram, gs + block::fov + 4 * e);
    const double f = fov;
    // Both bounds are exclusive. Writing the test as a negated range also turns down NaN, for
    // which each comparison is false.
    if (!(0.0 < f && f < load_f64(rdram, globals::goal_entry_fov_bound))) return return_s32(ctx, -1);
    const uint32_t camera = camera_record(rdram);
    if (!missing(camera)) store_f32(rdram, camera + record::fov, fov);
    return_s32(ctx, 0);
}

// apply_goal_entry_roll(entry) -> 0; rebuilds the up vector with the entry's roll unless it is -1
ZEPHR_FUNC void func_8011A348_4F9A58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = arg_u32(ctx, 0) & 0xFF;
    const int32_t roll = load_s16(rdram, gs + block::roll + 2 * e);
    const uint32_t camera = camera_record(rdram);
    // Rebuilds from the view the camera has now, so the eye and target must be placed before the
    // roll is applied.
    if (roll != -1 && !missing(camera)) rebuild_up(rdram, ctx, camera, roll);
    return_s32(ctx, 0);
}

// camera_snap_to_goal_entry(entry): places the camera at a goal entry at once
ZEPHR_FUNC void func_8011A724_4F9E34(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t e = arg_u32(ctx, 0) & 0xFF;
    // Read before the new eye and target are written, so that the old roll can be carried over to
    // the new view.
    const int32_t roll = current_roll(rdram, ctx);
    {
        GuestFrame frame(ctx, 0x18);
        // The answer is not checked. If the entry was turned down, the camera keeps its old eye
        // and target and the steps below still run on those.
        call_guest(rdram, ctx, s11::apply_goal_entry_eye_target, e);
    }
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    // Comes after the placement, which would otherwise overwrite the shifted heights. Returning
    // earlier for a missing camera leaves the offset pending.
    add_frame_height_offset(rdram, camera);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::apply_goal_entry_fov, e);
    }
    // First the old roll for the new view; the entry's own roll then replaces it below unless it
    // is -1.
    rebuild_up(rdram, ctx, camera, roll);
    if (load_s16(rdram, gs + block::roll + 2 * e) != -1) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::apply_goal_entry_roll, e);
    }
}

// camera_goal_step_then(task, handler while moving, handler at the end)
ZEPHR_FUNC void func_8011AA0C_4FA11C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), moving = arg_u32(ctx, 1), done = arg_u32(ctx, 2);
    // The moving handler is set again on each unfinished step. The last step closes the request
    // and passes the task on in the same call.
    if (goal_step(rdram, ctx) != 0) set_handler(rdram, ctx, task, moving);
    else finish_move(rdram, ctx, task, done);
}

// camera_goal_step_until_done(task, handler at the end)
ZEPHR_FUNC void func_8011AA54_4FA164(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), done = arg_u32(ctx, 1);
    // While the camera moves, the task's handler is left as it is.
    if (goal_step(rdram, ctx) == 0) finish_move(rdram, ctx, task, done);
}

// update_camera_heading(x, z): the view heading, held while the camera stands nearly above its target
ZEPHR_FUNC void func_8011A878_4F9F88(uint8_t* rdram, zephr_context* ctx) {
    // The point (x, z) is used for its distance to the player, which helps decide when a held
    // heading is released.
    const float x = arg_f32(ctx, 0), z = arg_f32(ctx, 1);
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    const Vec3 e = load_vec(rdram, camera + record::eye), t = load_vec(rdram, camera + record::target);
    // Distance over the ground: when it is small the camera looks nearly straight down or up, and
    // tiny movements would swing the heading widely.
    const float d = sqrt_f32(rdram, ctx, (e.x - t.x) * (e.x - t.x) + (e.z - t.z) * (e.z - t.z));
    // Renewed on each call while the distance is under 10. This function tests the value just for
    // being zero or not.
    if (d < 10.0f) store_u8(rdram, gs + block::heading_hold, 30);
    if (load_u8(rdram, gs + block::heading_hold) == 0) {
        store_angle(rdram, gs + block::view_heading, atan2_13(rdram, ctx, t.z - e.z, t.x - e.x));
        return;
    }
    const uint32_t player = player_record(rdram);
    // A missing player counts as standing at the origin.
    const float px = missing(player) ? 0.0f : load_f32(rdram, player + 0x04);
    const float pz = missing(player) ? 0.0f : load_f32(rdram, player + 0x0C);
    const float p = sqrt_f32(rdram, ctx, (px - x) * (px - x) + (pz - z) * (pz - z));
    const int32_t sx = load_s16(rdram, gs + 0xA2), sy = load_s16(rdram, gs + 0xA4);
    // The length of the pair of signed halfwords: (30, 40) gives 50 and keeps the hold, while (20,
    // 30) gives about 36 and releases it.
    const float s = sqrt_f32(rdram, ctx, static_cast<float>(sx * sx + sy * sy));
    // Either condition is enough to let the heading follow the view again. This applies even in a
    // call that has just set the hold, so the heading stays frozen only while the pair is at least
    // 40 long and the player is far enough from (x, z).
    if (s < 40.0f || static_cast<double>(p) < load_f64(rdram, globals::heading_hold_release_distance)) {
        store_angle(rdram, gs + block::view_heading, atan2_13(rdram, ctx, t.z - e.z, t.x - e.x));
        store_u8(rdram, gs + block::heading_hold, 0);
    }
}
