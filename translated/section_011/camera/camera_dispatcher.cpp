// The camera mode dispatcher: the camera master task creates the camera mode
// task and the main camera task, then watches the camera requests every
// frame. When a request asks for another mode (or the mode task has no state
// yet) it prepares goal entry 0, where the new mode starts, and recreates the
// mode task from the mode's task descriptor. Mode -1 is an idle state.
#include "camera_access.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace task = velquora::kernel::game_task;

// Indexed directly by the mode number, so the order is the mode numbering; the dispatcher only
// indexes it after checking that the mode lies in 0 to 8.
constexpr uint32_t mode_descriptors[9] = {
    globals::camera_mode0_descriptor, globals::camera_mode1_descriptor, globals::camera_mode2_descriptor,
    globals::camera_mode3_descriptor, globals::camera_mode4_descriptor, globals::camera_mode5_descriptor,
    globals::camera_mode6_descriptor, globals::camera_mode7_descriptor, globals::camera_mode8_descriptor};

// Byte offsets from gs, like the anchor offsets on the next line; default_placement reads a
// position and a 16-bit heading here.
constexpr uint32_t placement = 0x198, placement_heading = 0x32;
constexpr uint32_t anchor_set = 0x3A6, anchor_x = 0x3A8, anchor_z = 0x3B0;
constexpr uint16_t button_r = 0x10;

// Goal entries are stored by component: the same component of neighbouring entries lies 4 bytes
// apart, and the components of one entry lie 12 apart. Entry 2 therefore has its x at +8, y at +20
// and z at +32 from eye_x.
void set_entry_eye(uint8_t* rdram, uint32_t e, const Vec3& v) { store_vec(rdram, gs + block::eye_x + 4 * e, v, 12); }
void set_entry_target(uint8_t* rdram, uint32_t e, const Vec3& v) { store_vec(rdram, gs + block::target_x + 4 * e, v, 12); }
Vec3 entry_eye(const uint8_t* rdram, uint32_t e) { return load_vec(rdram, gs + block::eye_x + 4 * e, 12); }
Vec3 entry_target(const uint8_t* rdram, uint32_t e) { return load_vec(rdram, gs + block::target_x + 4 * e, 12); }

// Makes the new mode start exactly at its goal. Field of view and roll are copied as raw bits,
// entry 1 lying one element after entry 0: 4 bytes on for the word, 2 for the halfword.
void copy_entry_1_to_0(uint8_t* rdram) {
    set_entry_eye(rdram, 0, entry_eye(rdram, 1));
    set_entry_target(rdram, 0, entry_target(rdram, 1));
    store_u32(rdram, gs + block::fov, load_u32(rdram, gs + block::fov + 4));
    store_u16(rdram, gs + block::roll, load_u16(rdram, gs + block::roll + 2));
}

// Returns nonzero on a hit; callers must then read cast_hit_point before another cast replaces it.
int32_t cast_any(uint8_t* rdram, zephr_context* ctx, const Vec3& a, const Vec3& b) {
    return cast_segment(rdram, ctx, s11::raycast_nearest_any_surface, a, b);
}

// Goal entry 1 behind the placement point along its heading, pulled in to the first wall.
void default_placement(uint8_t* rdram, zephr_context* ctx) {
    // Angles have 8192 units to a turn, so this takes the heading from a quarter turn and wraps
    // the result into 0 to 8191. Heading 0 gives 2048, and heading 4096 gives -2048, which the
    // mask turns into 6144.
    const int32_t a = (0x800 - load_s16(rdram, gs + placement_heading)) & 0x1FFF;
    const Vec3 p = load_vec(rdram, gs + placement);
    const double x = p.x, y = p.y, z = p.z;
    const Vec3 target{p.x, static_cast<float>(y + 15.0), p.z};
    // Target, roll and field of view are written before the branches because every placement below
    // shares them; only the eye differs.
    set_entry_target(rdram, 1, target);
    store_s16(rdram, gs + block::roll + 2, 0);
    store_f32(rdram, gs + block::fov + 4, 35.0f);
    const float eye_y = static_cast<float>(y + 25.0);
    // With no anchor set, the eye goes backwards from the point along the heading. The cast runs
    // from the target outwards, so a hit is the obstacle nearest the target, and the eye then
    // takes the hit's own height instead of y + 25.
    if (load_u8(rdram, gs + anchor_set) == 0) {
        const double c = cos13(rdram, ctx, a), s = sin13(rdram, ctx, a);
        const double d1 = load_f64(rdram, globals::default_camera_probe_distance);
        const Vec3 probe{static_cast<float>(x - d1 * c), eye_y, static_cast<float>(z - d1 * s)};
        if (cast_any(rdram, ctx, target, probe) != 0) {
            set_entry_eye(rdram, 1, cast_hit_point(rdram));
            // Set only when a wall cut the distance short. A request for mode 2 checks for this
            // value in prepare_mode_change and then keeps the target of entry 1.
            store_u8(rdram, gs + block::follow_request, 1);
        } else {
            // The unobstructed eye uses its own x and z distances, loaded separately from the
            // probe distance, so it need not lie at the probe's end.
            const double ex = x - load_f64(rdram, globals::default_camera_distance_x) * static_cast<double>(cos13(rdram, ctx, a));
            const double ez = z - load_f64(rdram, globals::default_camera_distance_z) * static_cast<double>(sin13(rdram, ctx, a));
            set_entry_eye(rdram, 1, {static_cast<float>(ex), eye_y, static_cast<float>(ez)});
        }
        return;
    }
    // With an anchor, the cast runs from 15 above the point to the anchor's x and z at 17 above
    // it. A hit becomes the eye; otherwise the eye lies 2 units from the anchor along the heading,
    // at y + 25.
    const float ax = load_f32(rdram, gs + anchor_x), az = load_f32(rdram, gs + anchor_z);
    const float from_y = static_cast<float>(y + 15.0);
    if (cast_any(rdram, ctx, {p.x, from_y, p.z}, {ax, static_cast<float>(y + 15.0 + 2.0), az}) != 0) {
        set_entry_eye(rdram, 1, cast_hit_point(rdram));
    } else {
        set_entry_eye(rdram, 1, {ax + 2.0f * cos13(rdram, ctx, a), eye_y, az + 2.0f * sin13(rdram, ctx, a)});
    }
}

// Entry 1 adjusted for the requested mode, then entry 0 where the new mode starts.
void prepare_mode_change(uint8_t* rdram, zephr_context* ctx) {
    // Read as signed so that the byte 0xFF means mode -1.
    const int32_t r = load_s8(rdram, gs + block::requested_mode);
    const uint32_t player = player_record(rdram);
    // Without a player record P is zero, so the offsets of mode 7 are then taken from the origin.
    const Vec3 P = missing(player) ? Vec3{} : load_vec(rdram, player + 0x04);
    if (r == 2 && load_u8(rdram, gs + block::follow_request) != 1) {
        set_entry_target(rdram, 1, {P.x, static_cast<float>(static_cast<double>(P.y) + 15.0), P.z});
    } else if (r == 7) {
        // Entry 2 keeps the request as offsets from the player.
        const Vec3 eye = entry_eye(rdram, 1), target = entry_target(rdram, 1);
        // Entry 2 must be saved before entry 1 is overwritten with world positions. With the
        // player at (100, 0, 50) and an eye offset of (0, 25, -40), entry 2 keeps the offset and
        // entry 1 becomes (100, 25, 10).
        set_entry_eye(rdram, 2, eye);
        set_entry_target(rdram, 2, target);
        set_entry_target(rdram, 1, {P.x + target.x, P.y + target.y, P.z + target.z});
        set_entry_eye(rdram, 1, {P.x + eye.x, P.y + eye.y, P.z + eye.z});
    } else if (r == 5) {
        set_entry_target(rdram, 1, P);
    }
    // Goal kind 1 starts the mode at the goal itself, so this has to follow the adjustments to
    // entry 1. Other kinds start from where the camera is now.
    if (load_u8(rdram, gs + block::goal_kind) == 1) return copy_entry_1_to_0(rdram);
    const uint32_t camera = camera_record(rdram);
    if (!missing(camera)) {
        set_entry_eye(rdram, 0, load_vec(rdram, camera + record::eye));
        set_entry_target(rdram, 0, load_vec(rdram, camera + record::target));
        store_u32(rdram, gs + block::fov, load_u32(rdram, camera + record::fov));
    }
    // Writes the current roll straight into entry 0, completing the start taken from the live
    // camera.
    camera_get_roll(rdram, ctx, gs + block::roll);
}

// Bits 0x10 down to 0x01 of the halfword at 0x80 select toggles 0 to 4, and each set bit flips its
// own toggle. A value of 0x0A flips toggles 1 and 3. Nothing happens unless the R bit is set in
// the halfword at 0x9E.
void flip_debug_toggles(uint8_t* rdram) {
    if ((load_u16(rdram, gs + 0x9E) & button_r) == 0) return;
    const uint16_t pressed = load_u16(rdram, gs + 0x80);
    for (uint32_t i = 0; i < 5; ++i) {
        if ((pressed & (0x10u >> i)) == 0) continue;
        const uint32_t toggle = globals::camera_debug_toggles + 4 * i;
        store_u8(rdram, toggle, load_u8(rdram, toggle) ^ 1);
    }
}
}  // namespace

// camera_master_init(master task, objects): the camera mode task and the main camera task
ZEPHR_FUNC void func_8010DCF0_4ED400(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t master = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Both task addresses are kept in the camera block; the dispatcher later finds the task it
    // must replace through mode_task.
    store_u32(rdram, gs + block::mode_task,
              static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, master, globals::camera_mode_task_descriptor)));
    store_u32(rdram, gs + block::main_task,
              static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, master, globals::main_camera_task_descriptor)));
    // From here on the master task runs the dispatcher instead of this function, so the two tasks
    // are created once.
    call_guest(rdram, ctx, s6::set_task_handler, master, s11::camera_mode_dispatcher_address);
}

// camera_mode_dispatcher(master task): installs the requested camera mode
ZEPHR_FUNC void func_8010DD4C_4ED45C(uint8_t* rdram, zephr_context* ctx) {
    flip_debug_toggles(rdram);
    const bool active = load_u8(rdram, gs + block::goal_active) != 0;
    // The pending mode changes only with an active request; otherwise the last one stays and is
    // what a mode task without a handler gets.
    if (active) store_u8(rdram, globals::pending_camera_mode, load_u8(rdram, gs + block::requested_mode));
    const int32_t m = load_s8(rdram, globals::pending_camera_mode);
    const uint32_t mode_task = load_u32(rdram, gs + block::mode_task);
    if (missing(mode_task)) return;  // no mode task to install on
    // A zero handler means no mode runs yet, so the pending mode is installed even without a
    // request. Entry 1 is filled with the default placement unless own_request_off is set, and
    // entry 0 then starts at entry 1.
    if (load_u32(rdram, mode_task + task::state_handler) == 0) {
        if (load_u8(rdram, gs + block::own_request_off) == 0) default_placement(rdram, ctx);
        copy_entry_1_to_0(rdram);
    } else {
        // A request for the mode already installed is not a mode change: the dispatcher leaves it
        // active and touches no goal entry.
        if (!active || m == load_s8(rdram, globals::installed_camera_mode)) return;
        prepare_mode_change(rdram, ctx);
    }

    store_s8(rdram, gs + block::current_mode, static_cast<int8_t>(m));
    if (m == -1) {
        // The idle handler's address is nonzero, so the next frame does not take the no-handler
        // path again. The request is cleared here because the idle handler does not consume it.
        store_u32(rdram, mode_task + task::state_handler, s11::camera_mode_idle_handler_address);
        store_u8(rdram, gs + block::goal_active, 0);
    } else if (m >= 0 && m <= 8) {
        // The task pool hands back the node just freed, so the mode task word stays right.
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::replace_task, mode_task, mode_descriptors[m]);
    }
    // The installed mode must be saved before the next line overwrites it: going from 2 to 4
    // leaves previous 2 and installed 4.
    store_u8(rdram, globals::previous_camera_mode, load_u8(rdram, globals::installed_camera_mode));
    store_s8(rdram, globals::installed_camera_mode, static_cast<int8_t>(m));
}

// camera_mode_idle_handler(task, objects): mode -1 does nothing
ZEPHR_FUNC void func_8010E668_4EDD78(uint8_t* rdram, zephr_context* ctx) {
    // Only stores the two arguments into their stack home slots, as the MIPS calling convention
    // provides; the camera is left alone.
    store_u32(rdram, static_cast<uint32_t>(ctx->r29), arg_u32(ctx, 0));
    store_u32(rdram, static_cast<uint32_t>(ctx->r29) + 4, arg_u32(ctx, 1));
}
