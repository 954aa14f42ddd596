// The door camera: the starters that prepare the door passage's camera
// values in game_state and create a camera task under the door (a glide over
// a time from the distance, or an ease by fixed factors), the two task
// handler pairs, the leave hook that starts the ease and waits for it, and
// the arrival hook that frames the door the player comes through.
#include <cmath>
#include <cstdint>

#include "door_access.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section11::doors;
using namespace velquora::section11::doors::access;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ds = door_state;
namespace dt = door_task;
namespace ty = door_type;
namespace sp = door_spawn;

// The spawn record's halfwords are tenths, so a stored 1234 becomes 123.4. This point does not
// follow the model object, whose own position is read from its kind record where it is needed.
View spawn_point(const uint8_t* rdram, uint32_t door) {
    return {static_cast<float>(spawn_tenth(rdram, door, sp::x)), static_cast<float>(spawn_tenth(rdram, door, sp::y)),
            static_cast<float>(spawn_tenth(rdram, door, sp::z))};
}

// The camera's eye and target as the door camera's current view.
void take_camera_view(uint8_t* rdram) {
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;  // no camera: the current view stays
    // Seeds the view that the ease later steps from and that the glide measures its distance from,
    // so it has to be taken before either use.
    store_view(rdram, state(ds::camera_eye), load_view(rdram, camera + 0x30));
    store_view(rdram, state(ds::camera_target), load_view(rdram, camera + 0x3C));
}

void create_camera_task(uint8_t* rdram, zephr_context* ctx, uint32_t door, uint32_t descriptor) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, door, descriptor);
}

// The factors are 8-byte doubles, so entry i lies 8 * i bytes past the base.
double factor(const uint8_t* rdram, uint32_t base, uint32_t i) { return load_f64(rdram, base + 8 * i); }

// Raises camera_request_done before the task is destroyed. It leaves door_camera_busy alone, so a
// task that set that word must clear it first.
void end_camera_task(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    store_u8(rdram, state(ds::camera_request_done), 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

}  // namespace

// door_camera_start(door): the glide from the camera to the door's camera point.
ZEPHR_FUNC void func_8014F940_52F050(uint8_t* rdram, zephr_context* ctx) {
    // Reads camera_point and walk_point as they stand in game_state, so both must be filled in
    // before this starter runs.
    const uint32_t door = arg_u32(ctx, 0);
    take_camera_view(rdram);
    const View point = spawn_point(rdram, door);
    store_view(rdram, state(ds::goal_eye), load_view(rdram, state(ds::camera_point)));
    // The target takes only x and z from the walk point; its height is the door's spawn height
    // plus 15.
    store_view(rdram, state(ds::goal_target),
               {load_f32(rdram, state(ds::walk_point)), point.y + 15.0f, load_f32(rdram, state(ds::walk_point) + 8)});
    const View eye = load_view(rdram, state(ds::camera_eye));
    auto gap = [](float a, float b) { return static_cast<float>(std::fabs(static_cast<double>(a) - static_cast<double>(b))); };
    const float dx = gap(eye.x, point.x), dy = gap(eye.y, point.y), dz = gap(eye.z, point.z);
    {
        GuestFrame frame(ctx, 0x18);
        // The glide time is the straight distance from the current eye to the door's spawn point,
        // not to the goal eye, divided by 12: 120 units give a time of 10.
        store_f32(rdram, state(ds::glide_time), call_guest_f32(rdram, ctx, s6::sqrtf, dx * dx + dy * dy + dz * dz) / 12.0f);
    }
    create_camera_task(rdram, ctx, door, g::door_camera_glide_descriptor);
}

// door_camera_frame_door(door): the ease to a framing of the door, its eye kept in front of walls.
ZEPHR_FUNC void func_8014F400_52EB10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    const View p = spawn_point(rdram, door);
    const uint32_t kind = first_model(rdram, door);
    // Angles here have 13 bits: 0x2000 is a full turn and 0x1000 a half turn. A door without a
    // model is framed as if its yaw were 0.
    const int32_t yaw = missing(kind) ? 0 : load_s16(rdram, kind + 0x12);
    const double w = type_f(rdram, door, ty::width), d = type_f(rdram, door, ty::depth);
    const uint32_t f = g::door_framing_factors;
    const bool side_2 = load_u8(rdram, door + dt::side) == 2;
    const double sa = sin13(rdram, ctx, yaw), ca = cos13(rdram, ctx, yaw);
    const double px = p.x, pz = p.z;
    // The eye stands 50 units plus a scaled door width from the spawn point along the yaw, on the
    // opposite side for side 2. With yaw 0 the sine is 0, so x stays at the spawn point and only z
    // moves.
    const double ex = side_2 ? px - sa * (factor(rdram, f, 0) * w + 50.0) : px + sa * (factor(rdram, f, 2) * w + 50.0);
    const double ez = side_2 ? pz - ca * (factor(rdram, f, 1) * w + 50.0) : pz + ca * (factor(rdram, f, 3) * w + 50.0);
    store_f32(rdram, state(ds::goal_eye), static_cast<float>(ex));
    store_f32(rdram, state(ds::goal_eye) + 4, (missing(kind) ? p.y : load_f32(rdram, kind + 0x08)) + 20.0f);
    store_f32(rdram, state(ds::goal_eye) + 8, static_cast<float>(ez));
    // Side 2 turns the angle by half a turn, which flips the signs of sine and cosine to match the
    // subtraction used for its eye. The mask first wraps a negative yaw: -0x400 becomes 0x1C00,
    // then 0x0C00.
    const int32_t b = side_2 ? ((yaw & 0x1FFF) ^ 0x1000) : yaw;
    const double sb = sin13(rdram, ctx, b), cb = cos13(rdram, ctx, b);
    store_f32(rdram, state(ds::goal_target), static_cast<float>(px + sb * (factor(rdram, f, 4) + 0.5 * d)));
    store_f32(rdram, state(ds::goal_target) + 4, static_cast<float>(static_cast<double>(p.y) + factor(rdram, f, 5) * w + 0.5 * d));
    store_f32(rdram, state(ds::goal_target) + 8, static_cast<float>(pz + cb * (factor(rdram, f, 6) + 0.5 * d)));
    // The cast runs from the target towards the eye, so a hit is the obstacle nearest the door,
    // and the eye moves up to it. It also leaves the accept-all predicate in surface_filter and
    // overwrites the shared cast results.
    const View from = load_view(rdram, state(ds::goal_target)), to = load_view(rdram, state(ds::goal_eye));
    {
        GuestFrame frame(ctx, 0x20);
        if (call_guest(rdram, ctx, s11::raycast_nearest_any_surface, from.x, from.y, from.z, to.x, to.y, to.z) != 0)
            store_view(rdram, state(ds::goal_eye), load_view(rdram, state(ds::cast_hit_point)));
    }
    take_camera_view(rdram);
    create_camera_task(rdram, ctx, door, g::door_camera_ease_descriptor);
}

// door_leave_camera_hook(door, objects) -> 1 while the framing camera runs, 0 once it is done.
ZEPHR_FUNC void func_8014D254_52C964(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    const float c = load_f32(rdram, door + dt::hook_counter);
    // The raised counter is stored before the test, so the call that finds 0 starts the framing
    // and the next one, finding 1, goes on to wait.
    store_f32(rdram, door + dt::hook_counter, c + 1.0f);
    if (zephr::trunc_to_s32(c) == 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::door_camera_frame_door, door);
        return return_s32(ctx, 1);
    }
    // The busy word is raised by the ease task's first handler, not by the starter, so this wait
    // relies on that handler having run before the hook is called again.
    if (load_u32(rdram, g::door_camera_busy) != 0) return return_s32(ctx, 1);
    store_u8(rdram, door + dt::passage_state, 1);
    // Back to 0, so that the next leave starts a new framing.
    store_f32(rdram, door + dt::hook_counter, 0.0f);
    return_s32(ctx, 0);
}

// door_camera_ease_start(camera task)
ZEPHR_FUNC void func_8014FEE0_52F5F0(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, g::door_camera_busy, 1);
    set_handler(rdram, ctx, arg_u32(ctx, 0), s11::door_camera_ease_address);
}

// door_camera_ease(camera task): the eye by its three factors, the target half way; ends on the eye.
ZEPHR_FUNC void func_8014FF14_52F624(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    float eye[3], target[3], goal_eye[3];
    for (uint32_t i = 0; i < 3; ++i) {
        // The current view lives in game_state between calls, and each call covers a fixed share
        // of the gap that remains. For the target that share is half: a gap of 8 becomes 4, then
        // 2, then 1.
        const float cur = load_f32(rdram, state(ds::camera_eye) + 4 * i);
        goal_eye[i] = load_f32(rdram, state(ds::goal_eye) + 4 * i);
        eye[i] = static_cast<float>(static_cast<double>(cur) +
                                    factor(rdram, g::door_camera_ease_factors, i) * static_cast<double>(goal_eye[i] - cur));
        store_f32(rdram, state(ds::camera_eye) + 4 * i, eye[i]);
        const float tc = load_f32(rdram, state(ds::camera_target) + 4 * i);
        target[i] = static_cast<float>(static_cast<double>(tc) +
                                       0.5 * static_cast<double>(load_f32(rdram, state(ds::goal_target) + 4 * i) - tc));
        store_f32(rdram, state(ds::camera_target) + 4 * i, target[i]);
    }
    door_goal(rdram, ctx, g::door_camera_ease_tag, 2187, task, 0, 1, 0.0f, {eye[0], eye[1], eye[2]}, 0.0f,
              {target[0], target[1], target[2]});
    // Truncation makes this a test for less than one unit on each axis: a gap of 0.9 passes, 1.0
    // does not. The target's remaining gap is not tested.
    for (uint32_t i = 0; i < 3; ++i)
        if (zephr::trunc_to_s32(std::fabs(eye[i] - goal_eye[i])) != 0) return;
    // Releases the leave hook, which returns 1 for as long as this word is set.
    store_u32(rdram, g::door_camera_busy, 0);
    end_camera_task(rdram, ctx, task);
}

// door_camera_glide_start(camera task)
ZEPHR_FUNC void func_80150198_52F8A8(uint8_t* rdram, zephr_context* ctx) {
    // Unlike the ease, the glide does not touch door_camera_busy; its end is signalled through
    // camera_request_done.
    set_handler(rdram, ctx, arg_u32(ctx, 0), s11::door_camera_glide_address);
}

// door_camera_glide(camera task): a timed goal; on arrival the goal is placed and the task ends.
ZEPHR_FUNC void func_801501C0_52F8D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float t = load_f32(rdram, state(ds::glide_time));
    const View eye = load_view(rdram, state(ds::goal_eye)), target = load_view(rdram, state(ds::goal_target));
    // A nonzero result keeps the task alive, and the same request is made again on its next call;
    // zero goes on to the final placement.
    if (door_goal(rdram, ctx, g::door_camera_glide_tag, 2223, task, 0, 2, t, eye, t, target) != 0) return;
    store_view(rdram, state(ds::camera_eye), eye);
    door_goal(rdram, ctx, g::door_camera_glide_end_tag, 2232, task, 2, 1, 0.0f, eye, 0.0f, target);
    end_camera_task(rdram, ctx, task);
}

// door_arrival_camera_hook(door, objects): frames the door the player came through, and records its pose.
ZEPHR_FUNC void func_8014FB38_52F248(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t door = arg_u32(ctx, 0);
    const uint32_t kind = first_model(rdram, door);
    if (missing(kind)) return;  // no model: nothing to frame or record
    const uint8_t side = load_u8(rdram, state(ds::last_side));
    if (side == 1 || side == 2) {
        // Any nonzero hook index gives the longer distance, including 34, which without_hooks
        // counts as having none.
        const float r = hook_index(rdram, door) != 0 ? 25.0f : 10.0f;
        int32_t a = load_s16(rdram, kind + 0x12);
        // Here side 1 gets the half turn, where the framing on leaving turns side 2.
        if (side == 1) a = (a & 0x1FFF) ^ 0x1000;
        const float s = sin13(rdram, ctx, a), c = cos13(rdram, ctx, a);
        const View walk{load_f32(rdram, kind + 0x04) + s * r, load_f32(rdram, kind + 0x08),
                        load_f32(rdram, kind + 0x0C) + c * r};
        store_view(rdram, state(ds::walk_point), walk);
        // For side 2 the yaw is stored without masking, so -0x400 is kept as 0xFC00.
        store_u16(rdram, state(ds::arrival_angle), static_cast<uint16_t>(a));
        const View p = spawn_point(rdram, door);
        // Half the door's depth plus 5: a depth of 40 gives 25, to which x and z each add their
        // own offset before scaling by sine or cosine.
        const double half = 0.5 * static_cast<double>(type_f(rdram, door, ty::depth)) + 5.0;
        const View point{static_cast<float>(static_cast<double>(p.x) + static_cast<double>(s) * (half + load_f64(rdram, g::door_arrival_offset_x))),
                         p.y + 15.0f,
                         static_cast<float>(static_cast<double>(p.z) + static_cast<double>(c) * (half + load_f64(rdram, g::door_arrival_offset_z)))};
        store_view(rdram, state(ds::camera_point), point);
        // Placed with zero time and owned by the door itself, so no camera task is created for the
        // arrival.
        door_goal(rdram, ctx, g::door_arrival_camera_tag, 2138, door, 2, 1, 0.0f, point, 0.0f,
                  {walk.x, walk.y + 18.0f, walk.z});
    }
    // The pose is recorded even when last_side is neither 1 nor 2: three position floats, then the
    // unturned model yaw as a float.
    store_view(rdram, state(ds::arrival_pose), load_view(rdram, kind + 0x04));
    store_f32(rdram, state(ds::arrival_pose) + 12, static_cast<float>(load_s16(rdram, kind + 0x12)));
}
