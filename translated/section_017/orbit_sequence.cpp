// The orbit sequence: four states whose animations lie outside the
// character's own bank. The character is held still and kept on the ground
// below; during 0x1900074 the camera swings around it for 120 frames, waits,
// and the sequence ends in the field camera's mode 12 once the closing blend
// is complete.
#include "character_access.h"
#include "velquora/game_globals.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
using namespace velquora::section17::access;

constexpr uint32_t state = gs::address;
// Counts 0 to 119 issue a camera goal; counts 120 to 150 only let time pass, which makes 31
// further calls before the closing steps begin.
constexpr uint32_t orbit_frames = 120;
constexpr uint32_t orbit_wait_end = 150;
constexpr uint32_t orbit_camera_tag_b = 0x908;

// Runs on each update before the state is looked at, so a motion id without its own case is held
// still as well.
void hold(uint8_t* rdram, uint32_t task) {
    set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
    set_work_bits(rdram, task, 0x20 | 0x80);
}

// Stands the player on the ground between 2 above and 10 below, if any.
void snap_to_ground(uint8_t* rdram, zephr_context* ctx, uint32_t record) {
    const float x = load_f32(rdram, record + player::x), y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    int32_t hit;
    {
        GuestFrame frame(ctx, 0x18);
        // The ray starts 2 above the player so that ground at or slightly over the feet is still
        // hit. On a miss the height stays as it was.
        hit = call_guest(rdram, ctx, s11::raycast_nearest_any_surface, x, y + 2.0f, z, x, y - 10.0f, z);
    }
    // The player rests 1 above the hit point: ground at 20 gives 21, and the next ray, from 23
    // down to 11, meets the same ground again.
    if (hit != 0) store_f32(rdram, record + player::y, load_f32(rdram, state + gs::cast_hit_point + 4) + 1.0f);
}

// Needs n below orbit_frames, which the caller checks: the target height uses the unsigned
// difference orbit_frames - n, which would wrap to a huge value beyond that. The target starts at
// y + 4 + 120 * slope and has come to y + 4 + slope at n = 119.
void orbit_camera(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t record, uint32_t n) {
    const double divisor = load_f64(rdram, velquora::section17::data_address(g::orbit_angle_divisor));
    const double slope = load_f64(rdram, velquora::section17::data_address(g::orbit_target_slope));
    // The count is made signed before the subtraction, so the numerator runs from -120 up to -1.
    // The quotient is cut toward zero, and the swing therefore closes in on the player's yaw +
    // 0x400.
    const int32_t d = zephr::trunc_to_s32(static_cast<double>(static_cast<int32_t>(n) - 120) / divisor);
    const int16_t h = static_cast<int16_t>(load_s16(rdram, record + player::yaw) +
                                           static_cast<int16_t>(static_cast<int16_t>(d) + 0x400));
    const float x = load_f32(rdram, record + player::x), y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    const float eye_x = x + 30.0f * sin_13bit(rdram, ctx, h);
    const float eye_z = z + 30.0f * cos_13bit(rdram, ctx, h);
    // The target's height: y + 4 in single precision, the slope's term in double.
    const float target_y =
        static_cast<float>(static_cast<double>(y + 4.0f) + slope * static_cast<double>(orbit_frames - n));
    // The call passes seventeen argument words, 0x44 bytes, which 0x48 holds when rounded up to a
    // multiple of eight.
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::set_camera_goal, velquora::section17::data_address(g::orbit_camera_tag),
               orbit_camera_tag_b, task, 0u, 1u, 10.0f, eye_x, y + 25.0f, eye_z, 10.0f, x, target_y, z, 0.0f, 35.0f, -1,
               -1);
}

// Works in phases chosen by a stored frame count: camera swing, wait, then closing steps that are
// tried again on each call until the animation result and the blend both allow the end.
void run_orbit(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model, uint32_t result,
               uint32_t record) {
    store_f32(rdram, task + task_field::velocity_y, 0.0f);
    clear_work_bits(rdram, task, 0x40);
    snap_to_ground(rdram, ctx, record);
    // Once raised to 10 the rate no longer passes this test, so the parts are not handed the
    // motion again on each frame. A rate of exactly 5 is left alone.
    if (load_f32(rdram, model + block::rate) < 5.0f) {
        store_f32(rdram, model + block::rate, 10.0f);
        hand_motion_to_parts(rdram, ctx, objects, model);
    }
    const uint32_t count_at = velquora::section17::data_address(g::orbit_frame_count);
    const uint32_t n = load_u16(rdram, count_at);
    // The last counted call stores 151; from then on the count stands still and each call goes on
    // to the closing steps.
    if (n <= orbit_wait_end) {
        if (n < orbit_frames) orbit_camera(rdram, ctx, task, record, n);
        store_u16(rdram, count_at, static_cast<uint16_t>(n + 1));
        return;
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::clear_model_flag_0001, objects, model + block::flags);
    }
    // Both this result and the blend below must be nonzero in the same call before mode 12 is
    // requested; otherwise the next call starts again from the top.
    if (result == 0) return;
    if (blend_into(rdram, ctx, objects, model, velquora::section17::data_address(g::orbit_end_animation), 10) == 0) return;
    {
        // The orbit's own id, whatever the blend left in the model.
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, 0x1900074u, load_u32(rdram, model + block::frame_and_flags),
                   load_f32(rdram, model + block::rate));
    }
    set_overlay14_request_byte(rdram, ctx, 12);
}

}  // namespace

// update_orbit_sequence_states(task, objects, model, model result)
ZEPHR_FUNC void func_801EB7A8_59C7A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = arg_u32(ctx, 2);
    // Only the low 16 bits of the argument count as the result.
    const uint32_t result = arg_u32(ctx, 3) & 0xFFFF;
    if (missing(task) || missing(model)) return;  // the game does not check
    hold(rdram, task);
    const uint32_t record = player_record(rdram);
    // The model's motion id is itself the state, so starting or blending into another animation is
    // what moves the sequence on.
    switch (load_u32(rdram, model + block::motion_id)) {
        case 0x1900018:
            if (result != 0) start_motion(rdram, ctx, objects, model, 0x1900074, 0, 0, 5.0f);
            break;
        case 0x1900074:
            if (!missing(record)) run_orbit(rdram, ctx, task, objects, model, result, record);
            break;
        case 0x1900075:
            if (result == 0) break;
            store_f32(rdram, task + task_field::velocity_y, 0.0f);
            // Sets the bit that the orbit state clears on each of its calls.
            set_work_bits(rdram, task, 0x40);
            // The part mask is restored only when the blend reports completion; until then this
            // case repeats.
            if (blend_into(rdram, ctx, objects, model, velquora::section17::data_address(g::recovery_animation), 30) != 0)
                set_player_part_mask(rdram, ctx, normal_part_mask(rdram));
            break;
        case 0x3480010:
            if (result == 0) break;
            store_movement_flags(rdram, 0x80);
            blend_into(rdram, ctx, objects, model, velquora::section17::data_address(g::idle_animation), 10);
            break;
        default: break;  // only the hold
    }
}
