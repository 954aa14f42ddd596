// Sliding on a kind-24 slope: the slope's normal turns the character and its
// angle accelerates it, the model tilts onto the slope, walls bounce it back,
// and on flat ground it slows until it stands; off the ground it falls.
#include <cmath>

#include "character_access.h"
#include "velquora/game_globals.h"
#include "velquora/section_014.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
using namespace velquora::section17::access;

constexpr uint32_t state = gs::address;
// Read only when the long downward cast in the mode function has missed.
constexpr uint32_t status_word = 0x30;     // task: bit 0x4 ground contact
constexpr uint32_t gravity_byte = 0x3E;    // task: 175 on the slope, 5 after it
constexpr uint32_t angle_x = 0x10;         // player record: s16 rotation angles
constexpr uint32_t angle_z = 0x14;
// A wall of this surface kind does not bounce the character; reflect_velocity_off_wall passes its
// hit task to a service and leaves the velocity as it is.
constexpr uint8_t surface_handing_on = 26;

// One component of the last cast's normal, axis 0 to 2. The values belong to whichever cast ran
// last, so copy them before casting again.
float hit_normal(const uint8_t* rdram, uint32_t axis) { return load_f32(rdram, state + gs::cast_hit_normal + 4 * axis); }


// The caller passes either the setting or the clearing service. The service gets the address of
// the flags and not their value.
void model_flag_0001(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t objects, uint32_t model) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, service, objects, model + block::flags);
}

// A non-negative double truncated to an unsigned word.
uint32_t trunc_unsigned(double v) {
    // The signed conversion covers values below 2^31, so larger ones are shifted down first and
    // the top bit is added back: 3000000000 becomes 852516352, plus 0x80000000 gives 3000000000
    // again. The input must stay below 2^32.
    if (v < 2147483648.0) return static_cast<uint32_t>(zephr::trunc_to_s32(v));
    return static_cast<uint32_t>(zephr::trunc_to_s32(v - 2147483648.0)) + 0x80000000u;
}

// Ends the slide on flat ground and undoes what entering it set up: gravity goes from 175 back to
// 5 and the part mask from 1 back to the normal one.
void idle_stop(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model) {
    start_motion(rdram, ctx, objects, model, 0x1680041, 0, 0, 1.0f);
    store_u8(rdram, task + gravity_byte, 5);
    set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
    set_player_part_mask(rdram, ctx, normal_part_mask(rdram));
}

// The model tilted onto the slope's (normalised) normal at the yaw.
void tilt(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint16_t yaw, float nx, float ny, float nz) {
    // The services take guest addresses, so the vector and the angles live in guest stack: three
    // floats at 0x18 to 0x23 and three halfwords at 0x24 to 0x29, all inside the 0x30 bytes.
    GuestFrame frame(ctx, 0x30);
    const uint32_t n = static_cast<uint32_t>(frame.at(0x18));
    const uint32_t angles = static_cast<uint32_t>(frame.at(0x24));
    store_f32(rdram, n, nx);
    store_f32(rdram, n + 4, ny);
    store_f32(rdram, n + 8, nz);
    // Clears whatever the stack held there before the tilt service is given the address.
    for (uint32_t i = 0; i < 3; ++i) store_u16(rdram, angles + 2 * i, 0);
    {
        // The calls get a frame of their own, while the outer one stays open because n and angles
        // are still read after it closes.
        GuestFrame call_frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::normalize_vec3, n);
        // The yaw drops from 13 bits to 10, so 0x810 is passed as 0x102.
        call_guest(rdram, ctx, s11::update_object_tilt_from_vector, angles, n, 0u, static_cast<uint32_t>(yaw >> 3), 0u);
    }
    const double scale = data_f64(rdram, g::slope_tilt_scale);
    const double divisor = data_f64(rdram, g::slope_tilt_divisor);
    for (uint32_t i = 0; i < 3; ++i) {
        // The product is cut to its low 16 bits before the division, so a scaled angle past 65535
        // wraps.
        const uint16_t scaled = static_cast<uint16_t>(trunc_unsigned(scale * static_cast<double>(load_u16(rdram, angles + 2 * i))));
        store_u16(rdram, angles + 2 * i, scaled);
        // The halfwords land at 0x10, 0x12 and 0x14 of the record, so the one between angle_x and
        // angle_z is written too.
        store_s16(rdram, record + angle_x + 2 * i,
                  static_cast<int16_t>(zephr::trunc_to_s32(static_cast<double>(scaled) / divisor)));
    }
}

// One frame of sliding: find the ground, choose the heading, accelerate, bounce, then damp or stop
// on flat ground, and tilt the model last.
void slide(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t model, uint32_t record) {
    const float x = load_f32(rdram, record + player::x), y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    // The ray runs from 2 above the feet to 5 below. A miss leaves velocity, yaw and tilt as they
    // were for this frame.
    if (!ground_cast(rdram, ctx, x, y + 2.0f, z, x, y - 5.0f, z)) return;
    // Kept in locals because the wall check below casts again, while tilt still needs the ground's
    // normal.
    const float nx = hit_normal(rdram, 0), ny = hit_normal(rdram, 1), nz = hit_normal(rdram, 2);
    const bool flat = nx == 0.0f && nz == 0.0f;
    // A full turn is 0x2000, so adding a quarter turn of 0x800 may need the wrap: 0x1900 gives
    // 0x2100, then 0x100. The heading points downhill. A flat normal has no downhill direction, so
    // the last stored heading is reused.
    uint16_t yaw = flat ? load_u16(rdram, g::special_landing_yaw)
                        : static_cast<uint16_t>((atan2_13bit(rdram, ctx, -nz, nx) + 0x800) & 0x1FFF);
    // Clear of the two side headings.
    if (yaw >= 0x800 && yaw <= 0x80F) yaw = 0x810;
    else if (yaw >= 0x1800 && yaw <= 0x180F) yaw = 0x1810;
    // Both stores take the adjusted heading, for example 0x810 for a computed 0x805, so a later
    // flat frame carries on from the same value.
    store_u16(rdram, record + player::yaw, yaw);
    store_u16(rdram, g::special_landing_yaw, yaw);
    // The steepness, a quarter turn less the normal's elevation. Level ground gives 0; the normal
    // (0.6, 0.8, 0) has an elevation of about 1209, so a is about 839, or 37 degrees.
    const int32_t a = 0x800 - (atan2_13bit(rdram, ctx, ny, square_root(rdram, ctx, nx * nx + nz * nz)) & 0x1FFF);
    const double sa = sin_13bit(rdram, ctx, a), ca = cos_13bit(rdram, ctx, a);
    const double sy = sin_13bit(rdram, ctx, yaw), cy = cos_13bit(rdram, ctx, yaw);
    // The product sa * ca is 0 on level ground and peaks at 0.5 at 45 degrees; the normal (0.6,
    // 0.8, 0) gives 0.48. The result adds to the old velocity, so speed builds up frame by frame.
    const double vx = static_cast<double>(velocity_x(rdram, task)) + data_f64(rdram, g::slope_accel_x) * sy * sa * ca;
    const double vz = static_cast<double>(velocity_z(rdram, task)) + data_f64(rdram, g::slope_accel_z) * cy * sa * ca;
    set_horizontal_velocity(rdram, task, static_cast<float>(vx), static_cast<float>(vz));
    // Cleared before the wall check, which reads all three components. A leaning wall can still
    // put a vertical part back.
    store_f32(rdram, task + task_field::velocity_y, 0.0f);
    {
        // Runs after the new velocity is stored, because the callee reads it from the task and
        // rewrites it there.
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s17::reflect_velocity_off_wall, task);
    }
    if (flat) {
        const double damping = data_f64(rdram, g::slope_flat_damping);
        // Damping applies to the velocity after a bounce, which is why it is read from the task
        // again instead of reusing vx and vz.
        set_horizontal_velocity(rdram, task, static_cast<float>(static_cast<double>(velocity_x(rdram, task)) * damping),
                                static_cast<float>(static_cast<double>(velocity_z(rdram, task)) * damping));
        model_flag_0001(rdram, ctx, s6::set_model_flag_0001, objects, model);
        const float wx = velocity_x(rdram, task), wz = velocity_z(rdram, task);
        // Squared speed is compared with a squared limit, which saves the square root. Vertical
        // speed does not count.
        if (static_cast<double>(wx * wx + wz * wz) < data_f64(rdram, g::slope_stop_speed_sq)) {
            idle_stop(rdram, ctx, task, objects, model);
            // Leaves before tilt, so the angles of an earlier frame stay in the record.
            return;
        }
    } else {
        // Lowers the flag that a flat frame raised, for a slide that runs from flat ground back
        // onto a slope.
        model_flag_0001(rdram, ctx, s6::clear_model_flag_0001, objects, model);
    }
    tilt(rdram, ctx, record, yaw, nx, ny, nz);
}

}  // namespace

// slope_slide_mode(task, objects, model, model result)
ZEPHR_FUNC void func_801EEC58_59FC58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = arg_u32(ctx, 2);
    // Just the low 16 bits count as the model's result.
    const uint32_t result = arg_u32(ctx, 3) & 0xFFFF;
    const uint32_t record = player_record(rdram);
    if (missing(task) || missing(model) || missing(record)) return;  // the game does not check
    const float x = load_f32(rdram, record + player::x), y = load_f32(rdram, record + player::y);
    const float z = load_f32(rdram, record + player::z);
    // Falling needs both signs: no ground within 20 below and the contact bit clear. Either one
    // alone keeps the slide going.
    if (!ground_cast(rdram, ctx, x, y, z, x, y - 20.0f, z) && (load_u32(rdram, task + status_word) & 0x4) == 0) {
        // Off the slope into a fall, in every state.
        start_motion(rdram, ctx, objects, model, 0x1680053, 0, 0, 3.0f);
        store_u8(rdram, task + gravity_byte, 5);
        // Keeps 40 percent of the speed, so 10 becomes 4.
        set_horizontal_velocity(rdram, task, velocity_x(rdram, task) / 2.5f, velocity_z(rdram, task) / 2.5f);
        set_player_part_mask(rdram, ctx, normal_part_mask(rdram));
        // Sets 0x200 and clears 0x100, leaving the other bits: 0x140 becomes 0x240.
        store_movement_flags(rdram, (movement_flags(rdram) | 0x200) & ~0x100);
        // Takes the slope's tilt back out of the x and z angles; the heading stays.
        store_s16(rdram, record + angle_x, 0);
        store_s16(rdram, record + angle_z, 0);
        store_u16(rdram, g::fall_frame_count, 20);
        return;
    }
    // The motion id is the state: any other motion leads to 0x168002B, which leads to 0x168002E,
    // where slide does the moving.
    switch (load_u32(rdram, model + block::motion_id)) {
        case 0x168002B:
            // The character waits with the zero velocity set on entry until the model reports a
            // nonzero result.
            if (result != 0) start_motion(rdram, ctx, objects, model, 0x168002E, 0, 0x100, 1.0f);
            return;
        case 0x168002E: return slide(rdram, ctx, task, objects, model, record);
        default:
            // Entering the slide.
            set_player_part_mask(rdram, ctx, 1);
            store_u8(rdram, task + gravity_byte, 175);
            // Seeds the stored heading, so a first slide frame on flat ground has one to use.
            store_u16(rdram, g::special_landing_yaw, load_u16(rdram, record + player::yaw));
            set_controller_rumble(rdram, ctx, 0, 3, 5);
            start_motion(rdram, ctx, objects, model, 0x168002B, 0, 0, 1.0f);
            set_horizontal_velocity(rdram, task, 0.0f, 0.0f);
            return;
    }
}

// reflect_velocity_off_wall(task): the velocity mirrored at a wall 3 steps ahead; kind 26 hands its word on
ZEPHR_FUNC void func_801EF440_5A0440(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = player_record(rdram);
    if (missing(task) || missing(record)) return;  // the game does not check
    // Raised by 1 so that the level ray runs above the ground the character stands on.
    const float x = load_f32(rdram, record + player::x), y = load_f32(rdram, record + player::y) + 1.0f;
    const float z = load_f32(rdram, record + player::z);
    float v[3] = {load_f32(rdram, task + task_field::velocity_x), load_f32(rdram, task + task_field::velocity_y),
                  load_f32(rdram, task + task_field::velocity_z)};
    // The ray ignores vertical speed. From x = 10 with a velocity of 4 it ends at x = 22. A miss
    // leaves the velocity unchanged.
    if (!ground_cast(rdram, ctx, x, y, z, x + 3.0f * v[0], y, z + 3.0f * v[2])) return;
    if (load_u8(rdram, state + gs::cast_surface_type) == surface_handing_on) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_game_state_word_1a8_address), load_u32(rdram, state + gs::cast_hit_task));
        return;
    }
    const float n[3] = {hit_normal(rdram, 0), hit_normal(rdram, 1), hit_normal(rdram, 2)};
    const float n_length = square_root(rdram, ctx, n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    const float v_length = square_root(rdram, ctx, v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    // The cosine between the reversed velocity and the wall's normal, positive when moving into
    // the wall.
    const float c = (-v[0] * n[0] - v[1] * n[1] - v[2] * n[2]) / (n_length * v_length);
    // The velocity's length cancels out, leaving -(v·n) / |n|², so the normal need not have unit
    // length.
    const float k = c * v_length / n_length;
    const double factor = data_f64(rdram, g::wall_bounce_factor);
    for (uint32_t i = 0; i < 3; ++i) {
        // Adds 2 * factor * k * n to the velocity. With v = (2, 0, 0) and n = (-1, 0, 0), k is 2
        // and x becomes 2 - 4 * factor: a factor of 1 mirrors it to -2, while 0.5 leaves 0.
        const double t = factor * static_cast<double>(k * n[i]);
        store_f32(rdram, task + task_field::velocity_x + 4 * i, static_cast<float>(t + t + static_cast<double>(v[i])));
    }
}
