// Camera modes that stand on goal entry 0 when they start and then serve the
// camera requests: mode 0 (placed camera), the start of mode 2 (the follow
// camera, whose steady state is the main camera update), and the
// player-anchored modes 5 (look at the player), 6 (eye on the line x = 125
// beside the player) and 7 (eye and target at the goal-entry-2 offsets).
#include <cstdlib>

#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

void call1(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t a0) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, f, a0);
}
// The frame stays open across the call, and the arguments pass straight through in a0 to a2 order.
void call3(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t a0, uint32_t a1, uint32_t a2) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, f, a0, a1, a2);
}
void release(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::release_camera_goal);
}

// The camera object of a start state: created first, then the task's objects collected.
void make_camera_object(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object, t, descriptor);
}
// Runs after make_camera_object. The collection has to come first, because the task's first object
// is read right after it and published as the camera object.
void adopt_camera_object(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    call1(rdram, ctx, s6::collect_task_objects, t);
    store_u32(rdram, gs + 0x54, t);
    store_u32(rdram, gs + 0xE4, t);
    store_u32(rdram, gs + velquora::section11::game_state::camera_object, load_u32(rdram, t + task::first_object));
}
// The start state's last step: the first request decides the next state.
void serve_first_request(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t move, uint32_t hold) {
    // Callers have already snapped to goal entry 0. Kind 1 therefore only needs its goal released
    // before holding, kind 2 starts a timed move that is given the hold handler to follow it, and
    // any other value goes straight to hold.
    switch (load_u8(rdram, gs + block::goal_kind)) {
    case 1:
        release(rdram, ctx);
        set_handler(rdram, ctx, t, hold);
        break;
    case 2: call3(rdram, ctx, s11::camera_goal_step_then, t, move, hold); break;
    default: set_handler(rdram, ctx, t, hold); break;
    }
}
// Requests while holding; false when a timed move took over this frame.
bool serve_requests(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t move, uint32_t hold) {
    // The callers return at once on false, so a frame taken by a timed move gets no hold rule on
    // top of it.
    return hand_off_camera_goal(rdram, ctx, t, s11::camera_snap_to_goal_entry, nullptr, move, hold);
}
// Only the x at +0 and the z at +8 are passed on; the height at +4 plays no part in the heading.
void heading_from(uint8_t* rdram, zephr_context* ctx, uint32_t point) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::update_camera_heading, load_f32(rdram, point), load_f32(rdram, point + 8));
}
// Copies x, y and z of the player's position into `point`. When the player record is missing, the
// point keeps its earlier value.
void remember_player(uint8_t* rdram, uint32_t point) {
    const uint32_t player = player_record(rdram);
    if (!missing(player)) copy_guest_bytes(rdram, point, player + 0x04, 12);
}

// The anchored modes 5, 6 and 7.
struct Family {
    // One mode's guest addresses: the descriptor its start creates the camera object from, the
    // handlers for a timed move and for holding, and the mode's own stored player position.
    uint32_t object_descriptor, move, hold, last_player;
};
// The order matters: index 0 is mode 5, 1 is mode 6 and 2 is mode 7, and the handlers at the end
// of the file pick their entry by these indices.
const Family families[3] = {
    {globals::camera_mode5_object_descriptor, s11::camera_mode5_move_address, s11::camera_mode5_hold_address,
     globals::mode5_last_player_point},
    {globals::camera_mode6_object_descriptor, s11::camera_mode6_move_address, s11::camera_mode6_hold_address,
     globals::mode6_last_player_point},
    {globals::camera_mode7_object_descriptor, s11::camera_mode7_move_address, s11::camera_mode7_hold_address,
     globals::mode7_last_player_point},
};

// Creates and adopts the camera object, snaps the view to goal entry 0, copies the planes and only
// then looks at the request. The snap comes before serve_first_request because that function only
// releases a kind 1 goal and never applies it.
void anchored_start(uint8_t* rdram, zephr_context* ctx, const Family& f) {
    const uint32_t t = arg_u32(ctx, 0);
    make_camera_object(rdram, ctx, t, f.object_descriptor);
    adopt_camera_object(rdram, ctx, t);
    call1(rdram, ctx, s11::camera_snap_to_goal_entry, 0);
    copy_planes(rdram, camera_record(rdram));
    serve_first_request(rdram, ctx, t, f.move, f.hold);
}
void anchored_move(uint8_t* rdram, zephr_context* ctx, const Family& f) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // The hold handler is passed along as the state that follows once the timed move is done.
    call_guest(rdram, ctx, s11::camera_goal_step_until_done, t, f.hold);
}

// Only the target is written, so the eye stays where the snap or the last timed move left it while
// the view turns after the player.
void rule_mode5(uint8_t* rdram, uint32_t camera, const Vec3& p) { store_vec(rdram, camera + record::target, p); }

// Aims at the midpoint between the player and the first object of the task at gs + 0x1048. Without
// that task or its record the focus is the player, so the midpoint is the player's own x and z.
void rule_mode6(uint8_t* rdram, zephr_context* ctx, uint32_t camera, const Vec3& p) {
    float fx = p.x, fz = p.z;
    if (const uint32_t focus = load_u32(rdram, gs + 0x1048); focus != 0) {
        const uint32_t r = kind_record(rdram, load_u32(rdram, focus + task::first_object));
        if (!missing(r)) {
            fx = load_f32(rdram, r + 0x04);
            fz = load_f32(rdram, r + 0x0C);
        }
    }
    // The eye stands 30 units from the player in z, on the side away from the focus. Equal z
    // values take the plus side: a player at (100, 0, 50) with no focus gives the eye (125, 3, 80)
    // and the target (100, 17, 50).
    const Vec3 eye{125.0f, p.y + 3.0f, fz > p.z ? p.z - 30.0f : p.z + 30.0f};
    Vec3 target{static_cast<float>((static_cast<double>(fx) + static_cast<double>(p.x)) * 0.5), p.y + 17.0f,
                static_cast<float>((static_cast<double>(fz) + static_cast<double>(p.z)) * 0.5)};
    // `a` is the direction from the eye to the player and `v` the direction to the target, in
    // units of 0x2000 to a full turn. Their wrapped difference tells how far the player is off the
    // view's centre line.
    const int32_t a = atan2_13(rdram, ctx, p.z - eye.z, p.x - eye.x);
    const int32_t v = atan2_13(rdram, ctx, target.z - eye.z, target.x - eye.x);
    const int32_t e = wrap13s(a - v);
    // Keeps the player within 384 units, about 17 degrees, of the view direction. With a = 1000
    // and v = 1600, e is -600 and the target is swung back to 1384. Its horizontal distance from
    // the eye and its height stay the same.
    if (std::abs(e) > 384) {
        const float dx = eye.x - target.x, dz = eye.z - target.z;
        const float length = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
        const int32_t q = e < 0 ? a + 384 : a - 384;
        target.x = eye.x + length * cos13(rdram, ctx, q);
        target.z = eye.z + length * sin13(rdram, ctx, q);
    }
    store_vec(rdram, camera + record::eye, eye);
    store_vec(rdram, camera + record::target, target);
}

// Places the eye and the target at fixed offsets from the player, so the whole view moves with the
// player without turning.
void rule_mode7(uint8_t* rdram, uint32_t camera, uint32_t player) {
    if (load_u16(rdram, gs + velquora::section11::game_state::request_area_id) == 37) {
        // Scene 37 pulls the player toward x = 40 by a step a frame.
        const double w = load_f32(rdram, player + 0x04);
        const double d = load_f64(rdram, globals::mode7_pull_step);
        double x = 40.0;
        // Within one step of 40 the player lands on exactly 40; stepping on regardless would carry
        // x past the line and back again.
        if (std::abs(w - 40.0) > d) x = w >= 40.0 ? w - d : w + d;
        store_f32(rdram, player + 0x04, static_cast<float>(x));
    }
    // Read after the pull has been stored, so that the eye and the target follow the corrected x
    // in the same frame.
    const Vec3 p = load_vec(rdram, player + 0x04);
    // The offsets are stored by component: entry 2 lies 8 bytes into each group of three floats,
    // and the groups are 12 bytes apart. The eye's x, y and z are thus at eye_x + 8, + 20 and +
    // 32.
    const Vec3 eye = load_vec(rdram, gs + block::eye_x + 8, 12), target = load_vec(rdram, gs + block::target_x + 8, 12);
    store_vec(rdram, camera + record::eye, {p.x + eye.x, p.y + eye.y, p.z + eye.z});
    store_vec(rdram, camera + record::target, {p.x + target.x, p.y + target.y, p.z + target.z});
}

// One held frame: serve a request, apply the mode's rule to the camera record, update the heading,
// then rebuild the up vector from the new angles and the old roll.
void anchored_hold(uint8_t* rdram, zephr_context* ctx, const Family& f, int mode) {
    const uint32_t t = arg_u32(ctx, 0);
    copy_planes(rdram, camera_record(rdram));
    if (!serve_requests(rdram, ctx, t, f.move, f.hold)) return;
    GuestFrame frame(ctx, 0x28);
    // Three half-words in this handler's guest stack frame. They must stay valid until the up
    // vector is built, which is why `frame` remains open around the inner calls.
    const uint32_t roll = frame.at(0x18), yaw = frame.at(0x1A), pitch = frame.at(0x1C);
    // The roll is taken before the rule changes the eye or the target, and goes back into the up
    // vector at the end.
    camera_get_roll(rdram, ctx, roll);
    const uint32_t camera = camera_record(rdram), player = player_record(rdram);
    if (missing(camera) || missing(player)) return;  // the hold states need both objects
    const Vec3 p = load_vec(rdram, player + 0x04);
    if (mode == 5) rule_mode5(rdram, camera, p);
    else if (mode == 6) rule_mode6(rdram, ctx, camera, p);
    else rule_mode7(rdram, camera, player);
    // The heading is worked out against the position stored on an earlier frame. Remembering the
    // player first would replace that point with the current one.
    heading_from(rdram, ctx, f.last_player);
    remember_player(rdram, f.last_player);
    camera_update(rdram, ctx, yaw, pitch);
    GuestFrame args(ctx, 0x18);
    call_guest(rdram, ctx, s11::camera_up_from_angles, load_s16(rdram, yaw), load_s16(rdram, pitch),
               load_s16(rdram, roll), camera + record::up, camera + record::up + 4, camera + record::up + 8);
}

// Mode 2's markers: object i of the array, its kind record at object +0x30.
void place_mode2_marker(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t i, uint32_t scale) {
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, i, 202, i);
    }
    // A missing object array, marker or record ends in the return below, after the bank entry has
    // already been set.
    const uint32_t marker = missing(objects) ? 0 : load_u32(rdram, objects + 4 * i);
    const uint32_t r = missing(marker) ? 0 : load_u32(rdram, marker + object::small_record);
    const uint32_t camera = camera_record(rdram);
    if (missing(r) || missing(camera)) return;
    // The scale is moved as a raw word and written to three consecutive fields, so the marker is
    // sized evenly on all of them.
    const uint32_t s = load_u32(rdram, scale);
    store_u32(rdram, r + 0x18, s);
    store_u32(rdram, r + 0x1C, s);
    store_u32(rdram, r + 0x20, s);
    copy_guest_bytes(rdram, r + 0x04, camera + record::target, 12);
}
// The task's copies of eye and target that the main camera update reads, and the reported view angles.
void copy_view_to_task(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    const uint32_t camera = camera_record(rdram);
    if (!missing(camera)) {
        copy_guest_bytes(rdram, t + 0x9C, camera + record::target, 12);
        copy_guest_bytes(rdram, t + 0x90, camera + record::eye, 12);
    }
    camera_update(rdram, ctx, globals::camera_reported_yaw, globals::camera_reported_pitch);
}
}  // namespace

// camera_mode0_start(task)
ZEPHR_FUNC void func_8010E680_4EDD90(uint8_t* rdram, zephr_context* ctx) {
    // Goes through the same order of steps as anchored_start, with mode 0's own descriptor and
    // handlers.
    const uint32_t t = arg_u32(ctx, 0);
    make_camera_object(rdram, ctx, t, globals::camera_mode0_object_descriptor);
    adopt_camera_object(rdram, ctx, t);
    call1(rdram, ctx, s11::camera_snap_to_goal_entry, 0);
    copy_planes(rdram, camera_record(rdram));
    serve_first_request(rdram, ctx, t, s11::camera_mode0_move_address, s11::camera_mode0_hold_address);
}

// camera_mode0_move(task)
ZEPHR_FUNC void func_8010E76C_4EDE7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::camera_goal_step_until_done, t, s11::camera_mode0_hold_address);
}

// camera_mode0_hold(task): requests, then the view heading from the player's last position
ZEPHR_FUNC void func_8010E794_4EDEA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    copy_planes(rdram, camera_record(rdram));
    if (!serve_requests(rdram, ctx, t, s11::camera_mode0_move_address, s11::camera_mode0_hold_address)) return;
    // This mode writes neither the eye nor the target while holding; only the heading changes. As
    // in the anchored modes, it uses the stored point before that point is refreshed.
    heading_from(rdram, ctx, globals::held_player_point);
    // In scene kind 16 the stored point is left as it is, so later frames keep taking the heading
    // from that same point.
    if (load_u16(rdram, gs + velquora::section11::game_state::scene_kind) != 16)
        remember_player(rdram, globals::held_player_point);
}

// camera_mode2_start(task, objects)
ZEPHR_FUNC void func_8010F6E0_4EEDF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Read by the main camera update, which holds the view until the player's height change per
    // frame drops to its threshold.
    store_u8(rdram, globals::camera_start_wait, 1);
    store_u8(rdram, globals::vertical_move_flag, 0);
    // A follow request of 1 is consumed here and turned into all three settling flags. Any other
    // value, such as 2, clears the flags and stays pending for the follow.
    const uint8_t settle = load_u8(rdram, gs + block::follow_request) == 1 ? 1 : 0;
    store_u8(rdram, globals::target_height_settling, settle);
    store_u8(rdram, globals::eye_height_settling, settle);
    store_u8(rdram, globals::camera_settle_flag, settle);
    if (settle) store_u8(rdram, gs + block::follow_request, 0);
    store_f32(rdram, globals::lateral_lead, 0.0f);
    // The creation order fixes the slots used below: the camera has to be the task's first object,
    // with the two markers at indices 1 and 2 of the object array.
    make_camera_object(rdram, ctx, t, globals::camera_mode2_object_descriptor);
    make_camera_object(rdram, ctx, t, globals::camera_mode2_marker_descriptor);
    make_camera_object(rdram, ctx, t, globals::camera_mode2_marker_descriptor);
    call1(rdram, ctx, s6::collect_task_objects, t);
    for (uint32_t i = 1; i <= 2; ++i) {
        const uint32_t marker = missing(objects) ? 0 : load_u32(rdram, objects + 4 * i);
        if (!missing(marker)) store_u8(rdram, marker + object::visible, 0);
    }
    store_u32(rdram, gs + 0x54, t);
    store_u32(rdram, gs + 0xE4, t);
    store_u32(rdram, gs + velquora::section11::game_state::camera_object, load_u32(rdram, t + task::first_object));
    // The snap has to precede the view copy and the markers, because both read the eye or the
    // target from the camera record.
    call1(rdram, ctx, s11::camera_snap_to_goal_entry, 0);
    copy_view_to_task(rdram, ctx, t);
    place_mode2_marker(rdram, ctx, t, objects, 1, globals::mode2_marker_1_scale);
    place_mode2_marker(rdram, ctx, t, objects, 2, globals::mode2_marker_2_scale);
    copy_planes(rdram, camera_record(rdram));
    // The main camera update serves as this mode's hold state, so a start without a timed move
    // passes directly into the follow.
    serve_first_request(rdram, ctx, t, s11::camera_mode2_move_address, s11::main_camera_update_address);
    call1(rdram, ctx, s6::set_task_pausable, t);
}

// camera_mode2_move(task): a timed move, then back to the follow
ZEPHR_FUNC void func_8010FA10_4EF120(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::camera_goal_step_until_done, t, s11::main_camera_update_address);
    }
    // Refreshed on each frame of the move, so that the follow's easing resumes from where the move
    // ended and not from an older view.
    copy_view_to_task(rdram, ctx, t);
}

// camera_mode5_start / move / hold
ZEPHR_FUNC void func_80115390_4F4AA0(uint8_t* rdram, zephr_context* ctx) { anchored_start(rdram, ctx, families[0]); }
ZEPHR_FUNC void func_8011547C_4F4B8C(uint8_t* rdram, zephr_context* ctx) { anchored_move(rdram, ctx, families[0]); }
ZEPHR_FUNC void func_801154A4_4F4BB4(uint8_t* rdram, zephr_context* ctx) { anchored_hold(rdram, ctx, families[0], 5); }
// camera_mode6_start / move / hold
ZEPHR_FUNC void func_80115620_4F4D30(uint8_t* rdram, zephr_context* ctx) { anchored_start(rdram, ctx, families[1]); }
ZEPHR_FUNC void func_8011570C_4F4E1C(uint8_t* rdram, zephr_context* ctx) { anchored_move(rdram, ctx, families[1]); }
ZEPHR_FUNC void func_80115734_4F4E44(uint8_t* rdram, zephr_context* ctx) { anchored_hold(rdram, ctx, families[1], 6); }
// camera_mode7_start / move / hold
ZEPHR_FUNC void func_80115B50_4F5260(uint8_t* rdram, zephr_context* ctx) { anchored_start(rdram, ctx, families[2]); }
ZEPHR_FUNC void func_80115C3C_4F534C(uint8_t* rdram, zephr_context* ctx) { anchored_move(rdram, ctx, families[2]); }
ZEPHR_FUNC void func_80115C64_4F5374(uint8_t* rdram, zephr_context* ctx) { anchored_hold(rdram, ctx, families[2], 7); }
