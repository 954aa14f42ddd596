// Camera mode 1, the free-flying camera steered from the debug pad: the C
// buttons turn and tilt it, the stick moves it over the ground, L and R move
// it up and down, A and B pick one of seven speeds, and the D-pad adjusts the
// fov, the roll or the marker on the look-at point, with text lines showing
// the value and the angle between the view and the direction to the player.
#include <initializer_list>
#include <utility>

#include "camera_access.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

// Byte offsets of halfwords in the game state at gs. The flight reads held for what repeats frame
// after frame, pressed for what should happen once per press, and directions for movement over the
// ground.
constexpr uint32_t debug_held = 0x7E, debug_pressed = 0x80, debug_directions = 0x86;
constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_l = 0x20, button_r = 0x10;
constexpr uint16_t c_up = 0x08, c_down = 0x04, c_left = 0x02, c_right = 0x01;
constexpr uint16_t d_up = 0x0800, d_down = 0x0400, d_left = 0x0200, d_right = 0x0100;

// The start, move and free-fly handlers all pass this one record to the shared marker-mode
// helpers, so they agree on descriptors, roll, marker scale and follow-up handlers.
constexpr MarkerMode free_fly_mode{
    globals::fly_camera_descriptor, globals::fly_marker_descriptor,
    globals::fly_roll, globals::fly_marker_scale,
    s11::measure_camera_view_vector, s11::camera_mode1_move_address,
    s11::camera_mode1_free_fly_address};

int32_t trunc(float v) { return zephr::trunc_to_s32(v); }
// Angles here have 13 bits, 0x2000 being a full turn. Masking also wraps negative values: -22
// becomes 0x1FEA, which is 8170.
int32_t keep_13_bits(int32_t angle) { return (angle < 0 || angle >= 0x2000) ? (angle & 0x1FFF) : angle; }
// Looks the level up afresh on each call, so a changed level has to be stored before this is
// called.
float speed(const uint8_t* rdram) {
    return load_f32(rdram, globals::fly_speed_table + 4 * static_cast<uint32_t>(load_u8(rdram, globals::fly_speed_level)));
}
// print_text_ex(line, x, y, format, words...) with the words from sp + 0x10.
void print(uint8_t* rdram, zephr_context* ctx, int32_t line, int32_t x, int32_t y, uint32_t format,
           std::initializer_list<uint32_t> words) {
    // Line, x, y and format fill the first four argument places, so the words start at the fifth,
    // sp + 0x10. A frame of 0x28 has room for six words; the longest call below passes four.
    GuestFrame frame(ctx, 0x28);
    uint32_t offset = 0x10;
    for (uint32_t w : words) {
        frame.set_stack_argument(rdram, offset, w);
        offset += 4;
    }
    call_guest(rdram, ctx, s6::print_text_ex, line, x, y, format);
}

// The D-pad adjusts the fov, the roll or the marker, and shows the value.
void adjust(uint8_t* rdram, zephr_context* ctx, uint32_t camera, uint32_t marker, uint16_t held, float v) {
    // Items 1 to 3 select fov, roll and marker. Other values, such as 0 before an item is chosen,
    // change and print nothing.
    switch (load_u8(rdram, globals::fly_adjust_item)) {
    case 1: {
        float fov = load_f32(rdram, camera + record::fov);
        // Each bound is tested before the step of one degree-sized unit, so the last step may end
        // less than one unit beyond it. This runs on the held bits, so the value changes each
        // frame.
        if ((held & d_left) && fov < load_f32(rdram, globals::fly_fov_limit)) fov += 1.0f;
        if ((held & d_right) && fov > 1.0f) fov -= 1.0f;
        store_f32(rdram, camera + record::fov, fov);
        print(rdram, ctx, 7, 20, 100, globals::fly_fov_format, {static_cast<uint32_t>(trunc(fov))});
        break;
    }
    case 2: {
        int32_t roll = load_s16(rdram, globals::fly_roll);
        // The step is 16 times the flight speed. With a speed of 2, a roll of 10 goes to -22 on
        // the left button and is then wrapped to 8170.
        if (held & d_left) roll = trunc(static_cast<float>(roll) - 16.0f * v);
        if (held & d_right) roll = trunc(16.0f * v + static_cast<float>(roll));
        roll = keep_13_bits(roll);
        // The stored roll is what the free flight passes to camera_up_from_angles later in the
        // same frame. The up vector printed below is therefore still the one from before this
        // change.
        store_angle(rdram, globals::fly_roll, roll);
        const Vec3 up = load_vec(rdram, camera + record::up);
        // The words are passed as integers, so the components are scaled by 1000 first: 0.707
        // shows as 707.
        print(rdram, ctx, 7, 20, 100, globals::fly_roll_format,
              {static_cast<uint32_t>(trunc(up.x * 1000.0f)), static_cast<uint32_t>(trunc(up.y * 1000.0f)),
               static_cast<uint32_t>(trunc(up.z * 1000.0f)), static_cast<uint32_t>(load_s16(rdram, globals::fly_roll))});
        break;
    }
    case 3: {
        // Without a marker record nothing is written and the text reports it as hidden.
        if (!missing(marker)) {
            if (held & d_left) store_u8(rdram, marker + object::visible, 0);
            if (held & d_right) store_u8(rdram, marker + object::visible, 1);
        }
        const bool shown = !missing(marker) && load_u8(rdram, marker + object::visible) != 0;
        print(rdram, ctx, 7, 20, 100, globals::fly_marker_format,
              {shown ? globals::fly_marker_shown : globals::fly_marker_hidden});
        break;
    }
    default: break;
    }
}

// The angle between the view and the direction from the eye to the player.
void print_player_angle(uint8_t* rdram, zephr_context* ctx, uint32_t camera) {
    const uint32_t player = player_record(rdram);
    // A missing player record counts as a player at the origin, so the line is still printed.
    const Vec3 p = missing(player) ? Vec3{} : load_vec(rdram, player + 0x04);
    const Vec3 e = load_vec(rdram, camera + record::eye), t = load_vec(rdram, camera + record::target);
    // Height is left out of both vectors, which makes this the angle over the ground.
    const float px = p.x - e.x, pz = p.z - e.z, vx = t.x - e.x, vz = t.z - e.z;
    const float d1 = sqrt_f32(rdram, ctx, px * px + pz * pz);
    const float d2 = sqrt_f32(rdram, ctx, vx * vx + vz * vz);
    // The dot product over the product of the lengths gives the cosine. A player at offset (3, 4)
    // and a view along (1, 0) give 3 / 5 = 0.6.
    const float c = (px * vx + pz * vz) / (d1 * d2);
    int32_t a;
    {
        GuestFrame frame(ctx, 0x18);
        a = call_guest(rdram, ctx, s6::acos_13bit, c);
    }
    print(rdram, ctx, 8, 20, 110, globals::fly_angle_format,
          {static_cast<uint32_t>(static_cast<int16_t>(trunc(static_cast<float>(a))))});
}
}  // namespace

// measure_camera_view_vector() -> the eye-target distance; also the yaw, pitch and distances of the flight
ZEPHR_FUNC void func_8010F5CC_4EECDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t camera = camera_record(rdram);
    // Without a camera the answer is 0 and the stored angles and distances keep their earlier
    // values.
    if (missing(camera)) return return_f32(ctx, 0.0f);
    const Vec3 e = load_vec(rdram, camera + record::eye), t = load_vec(rdram, camera + record::target);
    const float dx = t.x - e.x, dy = t.y - e.y, dz = t.z - e.z;
    // Passing dz before dx makes yaw 0 point along +x and a quarter turn, 0x800, along +z. The
    // free flight rebuilds the target with the same convention.
    store_angle(rdram, globals::fly_yaw, atan2_13(rdram, ctx, dz, dx) & 0x1FFF);
    const float h = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    // Pitch is kept signed, unlike yaw, because the flight compares it with limits on both sides
    // of zero.
    store_angle(rdram, globals::fly_pitch, wrap13s(atan2_13(rdram, ctx, dy, h)));
    store_f32(rdram, globals::fly_horizontal_distance, h);
    const float d = sqrt_f32(rdram, ctx, dx * dx + dy * dy + dz * dz);
    // The flight reuses this length each frame to put the target ahead of the eye, so turning does
    // not alter the eye-target distance.
    store_f32(rdram, globals::fly_distance, d);
    return_f32(ctx, d);
}

// camera_mode1_start(task, objects)
ZEPHR_FUNC void func_8010E890_4EDFA0(uint8_t* rdram, zephr_context* ctx) {
    start_marker_mode(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), free_fly_mode, nullptr);
}

// camera_mode1_move(task): a timed move; when it arrives the angles are measured and the flight resumes
ZEPHR_FUNC void func_8010EA34_4EE144(uint8_t* rdram, zephr_context* ctx) {
    step_marker_mode_move(rdram, ctx, arg_u32(ctx, 0), free_fly_mode);
}

// camera_mode1_free_fly(task, objects), each frame
ZEPHR_FUNC void func_8010EA78_4EE188(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    float v = speed(rdram);
    copy_planes(rdram, camera);
    // When the helper answers 0 the flight is skipped for this frame, before any button is read.
    if (!hand_off_marker_mode_goal(rdram, ctx, t, s11::camera_snap_to_goal_entry, free_fly_mode)) return;
    // The eye before this frame's movement, kept as the start of the collision ray below.
    const Vec3 start = load_vec(rdram, camera + record::eye);
    const uint16_t pressed = load_u16(rdram, gs + debug_pressed), held = load_u16(rdram, gs + debug_held);

    uint8_t level = load_u8(rdram, globals::fly_speed_level);
    // A is handled before B, and the level stays within 0 to 6. Pressing both at level 3 goes to 4
    // and back to 3; at level 6 it ends at 5.
    if ((pressed & button_a) && level < 6) ++level;
    store_u8(rdram, globals::fly_speed_level, level);
    v = speed(rdram);
    if ((pressed & button_b) && level >= 1) --level;
    store_u8(rdram, globals::fly_speed_level, level);
    // Read after both buttons so that turning and moving use the new speed in this same frame.
    v = speed(rdram);

    int32_t yaw = load_s16(rdram, globals::fly_yaw);
    if (held & c_left) yaw = trunc(static_cast<float>(yaw) - 16.0f * v);
    if (held & c_right) yaw = trunc(16.0f * v + static_cast<float>(yaw));
    yaw = keep_13_bits(yaw);
    store_angle(rdram, globals::fly_yaw, yaw);
    int32_t pitch = load_s16(rdram, globals::fly_pitch);
    // The limit leaves room for a whole step, so the view cannot be turned past straight up at
    // 2048, a quarter turn. With a speed of 4 the step is 64: a pitch of 1983 goes to 2047, while
    // 1984 stays.
    if ((held & c_up) && static_cast<float>(pitch) < 2048.0f - 16.0f * v) pitch = trunc(16.0f * v + static_cast<float>(pitch));
    if ((held & c_down) && -(2048.0f - 16.0f * v) < static_cast<float>(pitch))
        pitch = trunc(static_cast<float>(pitch) - 16.0f * v);
    store_angle(rdram, globals::fly_pitch, pitch);
    yaw = load_s16(rdram, globals::fly_yaw);
    pitch = load_s16(rdram, globals::fly_pitch);

    const uint16_t directions = load_u16(rdram, gs + debug_directions);
    // Each direction is an offset from the yaw: ahead, half a turn, and a quarter turn to either
    // side. Bits set together add up, so forward and right at speed 2 travel about 2.83 units, and
    // opposite ones cancel.
    const std::pair<uint16_t, int32_t> moves[] = {{d_up, 0}, {d_down, 0x1000}, {d_left, -0x800}, {d_right, 0x800}};
    for (const auto& [bit, turn] : moves) {
        if ((directions & bit) == 0) continue;
        const int32_t angle = static_cast<int16_t>(yaw + turn);
        store_f32(rdram, camera + record::eye, load_f32(rdram, camera + record::eye) + v * cos13(rdram, ctx, angle));
        store_f32(rdram, camera + record::eye + 8, load_f32(rdram, camera + record::eye + 8) + v * sin13(rdram, ctx, angle));
    }
    const uint32_t eye_y = camera + record::eye + 4;
    // Height changes by the full speed whatever the pitch. Holding L and R together leaves the eye
    // about where it was.
    if (held & button_l) store_f32(rdram, eye_y, static_cast<float>(static_cast<double>(v) + static_cast<double>(load_f32(rdram, eye_y))));
    if (held & button_r) store_f32(rdram, eye_y, static_cast<float>(static_cast<double>(load_f32(rdram, eye_y)) - static_cast<double>(v)));

    const float d = load_f32(rdram, globals::fly_distance);
    const Vec3 e = load_vec(rdram, camera + record::eye);
    const float cp = cos13(rdram, ctx, pitch);
    // The target follows from the moved eye, the angles and the measured distance. With a distance
    // of 100 and a pitch of 1024, an eighth of a turn, it lies about 70.7 ahead and 70.7 above.
    store_vec(rdram, camera + record::target,
              {e.x + cp * d * cos13(rdram, ctx, yaw), e.y + d * sin13(rdram, ctx, pitch), e.z + cp * d * sin13(rdram, ctx, yaw)});

    uint8_t item = load_u8(rdram, globals::fly_adjust_item);
    // Steps 0 to 1 on the first press, then 1, 2, 3 and back to 1.
    if (pressed & d_down) item = item < 3 ? static_cast<uint8_t>(item + 1) : 1;
    store_u8(rdram, globals::fly_adjust_item, item);
    const uint32_t marker = marker_of(rdram, objects);
    // Runs before the up vector is rebuilt, so a roll changed here shows in this frame.
    adjust(rdram, ctx, camera, marker, held, v);

    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::camera_up_from_angles, yaw, pitch, load_s16(rdram, globals::fly_roll),
                   camera + record::up, camera + record::up + 4, camera + record::up + 8);
    }
    place_marker(rdram, marker, camera);
    print_player_angle(rdram, ctx, camera);

    if (pressed & d_up) store_u8(rdram, globals::fly_collision_on, load_u8(rdram, globals::fly_collision_on) == 0 ? 1 : 0);
    // The ray covers this frame's whole eye movement. On a hit the eye takes the slide point left
    // in the game state; the target is worked out from that eye in the next frame.
    if (load_u8(rdram, globals::fly_collision_on) != 0) {
        const Vec3 now = load_vec(rdram, camera + record::eye);
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::raycast_nearest_any_surface, start.x, start.y, start.z, now.x, now.y, now.z) != 0)
            copy_guest_bytes(rdram, camera + record::eye, gs + velquora::section11::game_state::cast_slide_point, 12);
    }
    // Comes last so that the heading reflects the eye after the collision step.
    store_angle(rdram, gs + block::view_heading, view_heading_of(rdram, ctx, camera));
}
