// The fall: its start (0x168004F) and the fall itself (0x1680050). While
// falling the stick moves the character directly (only the part of it that
// points the way the character faces), a long fall rumbles the controller on
// landing, and a ledge in front can be caught as in the jump; this probe looks
// 5 ahead instead of 6 and also hangs on kind-0x23 ledges. Called in any other
// state it starts a fall.
#include "airborne_mode.h"
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
namespace pad = velquora::section17::pad;
using namespace velquora::section17::access;
using namespace velquora::section17::airborne;

// Unlike the landing in fall_and_land.cpp, this one ignores the stick and the old rate. The yaw is
// the one fall read at the start of the frame.
void land(const Call& m, int32_t yaw) {
    uint8_t* rdram = m.rdram;
    if (load_u8(rdram, gs::address + gs::ground_kind) == 0x18) {
        set_player_part_mask(rdram, m.ctx, 1);
        store_u8(rdram, m.task + 0x3E, 175);
        store_u16(rdram, section_data(g::special_landing_yaw), static_cast<uint16_t>(yaw));
        set_controller_rumble(rdram, m.ctx, 0, 3, 5);
        start_motion(rdram, m.ctx, m.objects, m.model, special_landing, 2, 0, 1.0f);
        m.halt();
        return;
    }
    // fall counts frames with negative vertical velocity only, so 20 measures the descent: 10
    // frames rising and 15 sinking make 15, a soft landing.
    if (load_u16(rdram, section_data(g::fall_frame_count)) < 20) {
        start_motion(rdram, m.ctx, m.objects, m.model, soft_landing, 1, 0, 1.0f);
    } else {
        set_controller_rumble(rdram, m.ctx, 0, 3, 6);
        start_motion(rdram, m.ctx, m.objects, m.model, hard_landing, 1, 0, 3.0f);
    }
    m.halt();
    set_player_part_mask(rdram, m.ctx, normal_part_mask(rdram));
    step_model(rdram, m.ctx, m.objects, m.model);
}

// Uses the sine and cosine that fall worked out. It needs no result because it is the last step of
// the frame.
void probe_ledge(const Call& m, float s, float c) {
    uint8_t* rdram = m.rdram;
    const float down_x = m.x() + 5.0f * s;
    const float down_z = m.z() + 5.0f * c;
    if (!ground_cast(rdram, m.ctx, down_x, m.y() + 22.0f, down_z, down_x, m.y() + 16.0f, down_z)) return;
    // Saved before the next casts, which overwrite the hit data; the hanging height further down
    // depends on both kind and top.
    const uint8_t kind = m.hit_kind();
    if (kind != 8 && kind != 9 && kind != 0x11 && kind != 0x23) return;
    const float top = load_f32(rdram, gs::address + gs::cast_hit_point + 4);

    {
        const float fy = static_cast<float>(double{m.y()} + data_f64(rdram, g::fall_block_probe_height));
        // Here only kinds 0x10 and 0x22 refuse the catch; a hit of another kind goes on to the
        // next test.
        if (ground_cast(rdram, m.ctx, m.x(), fy, m.z(), m.x() + 10.0f * s, fy, m.z() + 10.0f * c) &&
            (m.hit_kind() == 0x10 || m.hit_kind() == 0x22))
            return;
    }
    {
        // At 28 up, above the whole 22 to 16 range of the ledge cast, a hit of whatever kind
        // within 7 ahead refuses the catch.
        const float fy = m.y() + 28.0f;
        if (ground_cast(rdram, m.ctx, m.x(), fy, m.z(), m.x() + 7.0f * s, fy, m.z() + 7.0f * c)) return;
    }

    start_motion(rdram, m.ctx, m.objects, m.model, ledge_hang, 0, 0);
    clear_work_bits(rdram, m.task, task_field::work_standing | task_field::work_turning);
    set_player_part_mask(rdram, m.ctx, 0);
    m.halt();
    const uint32_t record = m.record();
    if (kind == 8 || kind == 0x11) {
        store_f32(rdram, record + player::y, static_cast<float>(double{top} - data_f64(rdram, g::fall_hang_depth)));
        m.raise(0x6);
        set_overlay14_request_byte(rdram, m.ctx, 9);
        store_u8(rdram, g::field_camera_side, 0);
    } else if (kind == 0x23) {
        // Kind 0x23 hangs 20 below the top, kind 9 below it 21: a top at 118 gives y 98 or 97.
        // This branch sends no request byte and leaves the camera side as it was.
        store_f32(rdram, record + player::y, top - 20.0f);
        m.raise(0x102);
    } else {
        set_overlay14_request_byte(rdram, m.ctx, 10);
        store_u8(rdram, g::field_camera_side, 0);
        store_f32(rdram, record + player::y, top - 21.0f);
        m.raise(0x4);
    }

    const float fy = m.y() + 10.0f;
    // The wall is probed after the hanging y is stored. A miss takes the hang back and returns
    // before the wall angle and position are written, so those keep their old values.
    if (!ground_cast(rdram, m.ctx, m.x(), fy, m.z(), m.x() + 10.0f * s, fy, m.z() + 10.0f * c)) {
        set_overlay14_request_byte(rdram, m.ctx, 1);
        start_motion(rdram, m.ctx, m.objects, m.model, fall_on, 0, 0);
        set_work_bits(rdram, m.task, task_field::work_standing);
        set_player_part_mask(rdram, m.ctx, normal_part_mask(rdram) | 0xC);
        // The cleared bits, 0x10E, cover the values raised in the three branches above as well as
        // 0x8, which fall tests before probing.
        store_movement_flags(rdram, (movement_flags(rdram) & 0xFEF1) | 0x200);
        return;
    }
    const float nx = load_f32(rdram, gs::address + gs::cast_hit_normal);
    const float nz = load_f32(rdram, gs::address + gs::cast_hit_normal + 8);
    const int32_t angle = atan2_13bit(rdram, m.ctx, -nz, nx);
    // Gives the heading into the wall: a normal along +z has angle -0x800, and adding 0x1800 makes
    // 0x1000, half a turn, which points along -z.
    store_u16(rdram, section_data(g::ledge_wall_angle), static_cast<uint16_t>((angle + 0x1800) & 0x1FFF));
    store_f32(rdram, section_data(g::ledge_wall_x), load_f32(rdram, gs::address + gs::cast_hit_point));
    store_f32(rdram, section_data(g::ledge_wall_z), load_f32(rdram, gs::address + gs::cast_hit_point + 8));
}

// Steers first, so the landing frame still moves the character, then tests for ground, counts the
// frame and looks for a ledge.
void fall(const Call& m, float k, float magnitude) {
    uint8_t* rdram = m.rdram;
    const int32_t yaw = player_yaw(rdram);
    float s = sin_13bit(rdram, m.ctx, yaw);
    float c = cos_13bit(rdram, m.ctx, yaw);
    const uint32_t record = m.record();
    const double steer_x = data_f64(rdram, g::fall_steer_factor_x);
    const double steer_z = data_f64(rdram, g::fall_steer_factor_z);
    // Steering changes the position, not the velocity. The step is factor * k * magnitude * sine,
    // so it grows with the square of the stick's push, and x and z have separate factors from the
    // data.
    store_f32(rdram, record + player::x, static_cast<float>(double{m.x()} + steer_x * double{k} * double{magnitude} * double{s}));
    store_f32(rdram, record + player::z, static_cast<float>(double{m.z()} + steer_z * double{k} * double{magnitude} * double{c}));

    if (m.vertical_velocity() < 0.0f) {
        GuestFrame frame(m.ctx, 0x18);
        call_guest(rdram, m.ctx, velquora::section_6::clear_model_flag_0001, m.objects, m.model + block::flags);
    }
    if ((load_u32(rdram, m.task + task_field::status) & task_field::status_grounded) != 0) {
        land(m, yaw);
        return;
    }
    // A frame with vertical velocity of exactly 0 is not counted, nor is the contact frame, which
    // has already returned.
    if (m.vertical_velocity() < 0.0f) {
        const uint32_t count = section_data(g::fall_frame_count);
        store_u16(rdram, count, static_cast<uint16_t>(load_u16(rdram, count) + 1));
    }
    if ((movement_flags(rdram) & 0x8) != 0) probe_ledge(m, s, c);
}

}  // namespace

// update_fall_states(task, objects, model, model_result, stack word: the controller)
ZEPHR_FUNC void func_801E8BD0_599BD0(uint8_t* rdram, zephr_context* ctx) {
    const Call m{rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2), static_cast<uint16_t>(arg_u32(ctx, 3))};
    const uint32_t pad_state = arg_word(rdram, ctx, 4);
    if (missing(m.task) || missing(m.model) || missing(m.record())) return;

    // A missing controller reads as a centred stick, which leaves magnitude at 0 and the fall
    // unsteered.
    const float fx = missing(pad_state) ? 0.0f : -static_cast<float>(load_s16(rdram, pad_state + pad::stick_x)) / 20.0f;
    const float fy = missing(pad_state) ? 0.0f : static_cast<float>(load_s16(rdram, pad_state + pad::stick_y)) / 20.0f;
    // This is the squared length, with no root taken. A raw push of 19 on one axis gives about 0.9
    // and is dropped; 40 gives 2 squared, 4.
    float magnitude = fx * fx + fy * fy;
    if (magnitude < 1.0f) magnitude = 0.0f;
    // Turns the stick's angle into a world heading. 0x2800 is a full turn plus a quarter; with a
    // view heading of 0 and the stick straight up, the result is 0x800.
    const int32_t heading =
        atan2_13bit(rdram, ctx, fx, fy) + ((0x2800 - load_s16(rdram, gs::address + gs::kept_view_heading)) & 0x1FFF);
    // The share of the push that points where the character faces: 1 straight ahead, about 0.71 at
    // 0x400 (45 degrees), 0 from 0x800 on. Clipping the negative half keeps a backward pull from
    // moving the character back.
    float k = cos_13bit(rdram, ctx, (heading - player_yaw(rdram)) & 0x1FFF);
    if (k < 0.0f) k = 0.0f;

    // The states run in order over several calls: default starts fall_start, which waits for a
    // nonzero model_result and then starts falling.
    switch (load_u32(rdram, m.model + block::motion_id)) {
    case fall_start:
        // Repeated on each call in this state, so the character gains no sideways speed while the
        // start motion plays.
        set_horizontal_velocity(rdram, m.task, 0.0f, 0.0f);
        if (m.model_result == 0) return;
        start_motion(rdram, ctx, m.objects, m.model, falling, 0, 1, 1.0f);
        clear_work_bits(rdram, m.task, task_field::work_turning);
        store_u8(rdram, m.task + 0x3F, 3);
        set_player_part_mask(rdram, ctx, normal_part_mask(rdram) | 0xC);
        return;
    case falling:
        fall(m, k, magnitude);
        return;
    default:
        start_motion(rdram, ctx, m.objects, m.model, fall_start, 0, 0, 1.0f);
        set_horizontal_velocity(rdram, m.task, 0.0f, 0.0f);
        set_work_bits(rdram, m.task, task_field::work_turning);
        // 0x8 is the movement flag that fall tests before it probes for a ledge.
        m.raise(0x8);
        return;
    }
}
