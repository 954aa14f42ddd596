// The jump: take-off and flight (0x168004C), the landing (0x168004D) and the
// landing into a run (0x168004E). In flight the character looks for a ledge
// in front of it (a ledge top below, nothing blocking at mid and head height)
// and hangs on it, bounces off a wall, and counts its flight frames so that a
// long flight rumbles the controller on landing. Called in any other state it
// starts a jump.
#include "airborne_mode.h"
#include "character_access.h"
#include "velquora/game_globals.h"
#include "velquora/section_014/field_support.h"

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

// Called by fly once the status word reports ground. Ordinary ground leads to the landing motion
// that after_landing continues; the special kind starts a motion that update_jump_states has no
// case for.
void land(const Call& m, int32_t yaw) {
    uint8_t* rdram = m.rdram;
    if (load_u8(rdram, gs::address + gs::ground_kind) != special_ground) {
        // after_landing uses this count to tell its first finished step from later ones, so each
        // landing has to begin at 0.
        store_u32(rdram, section_data(g::landing_blend_count), 0);
        // fly counts from motion frame 14 on, so this asks for 20 counted calls and not for 20
        // frames since take-off.
        if (load_u16(rdram, section_data(g::fall_frame_count)) >= 20) set_controller_rumble(rdram, m.ctx, 0, 3, 6);
        m.start(landing, 0, 0, 1.0f);
        m.halt();
        step_model(rdram, m.ctx, m.objects, m.model);
        set_player_part_mask(rdram, m.ctx, normal_part_mask(rdram));
        // Kind 2 is a take-off from neither walk nor run; it lands with the turning bit cleared,
        // while the other kinds get it set.
        if (load_u8(rdram, section_data(g::takeoff_kind)) == 2) clear_work_bits(rdram, m.task, task_field::work_turning);
        else set_work_bits(rdram, m.task, task_field::work_turning);
        return;
    }
    set_player_part_mask(rdram, m.ctx, 1);
    store_u8(rdram, m.task + 0x3E, 175);
    // The yaw at touchdown is kept in overlay data for use after this call.
    store_u16(rdram, section_data(g::special_landing_yaw), static_cast<uint16_t>(yaw));
    set_controller_rumble(rdram, m.ctx, 0, 3, 5);
    m.start(special_landing, 2, 0, 1.0f);
    m.halt();
}

// The ledge probe of the flight; true when it ended the frame.
bool probe_ledge(const Call& m, float s, float c) {
    uint8_t* rdram = m.rdram;
    // The cast runs straight down at a point 6 units ahead, from 22 to 16 units above the
    // character, so a ledge top is found only within that 6-unit band.
    const float down_x = m.x() + 6.0f * s;
    const float down_z = m.z() + 6.0f * c;
    if (!ground_cast(rdram, m.ctx, down_x, m.y() + 22.0f, down_z, down_x, m.y() + 16.0f, down_z)) return false;
    const uint8_t kind = m.hit_kind();
    if (kind != 8 && kind != 9 && kind != 0x11) return false;
    // The height is saved now, because the casts that follow can replace the stored hit point.
    const float top = load_f32(rdram, gs::address + gs::cast_hit_point + 4);

    const double block_height = data_f64(rdram, g::jump_block_probe_height);
    {
        const float fy = static_cast<float>(double{m.y()} + block_height);
        if (ground_cast(rdram, m.ctx, m.x(), fy, m.z(), m.x() + 10.0f * s, fy, m.z() + 10.0f * c)) {
            const uint8_t blocking = m.hit_kind();
            // Returning true without a hang ends the frame early: the character flies on, but the
            // wall test, the frame count and the damping in fly are skipped.
            if (blocking == 0x10 || blocking == 0x22) return true;
        }
    }
    // Anything within 7 units at height 28 also rules out the hang and ends the frame in the same
    // way.
    if (m.forward(7.0f, 28.0f, s, c)) return true;

    m.start(ledge_hang, 0, 0, 1.0f);
    clear_work_bits(rdram, m.task, task_field::work_standing | task_field::work_turning);
    set_player_part_mask(rdram, m.ctx, 0);
    m.halt();
    const uint32_t record = m.record();
    // Surface kind 9 hangs 21 units below the top, so a top at 100 puts the character at 79. The
    // other two kinds use the depth from overlay data, and each case has its own request byte and
    // movement bits.
    if (kind == 9) {
        set_overlay14_request_byte(rdram, m.ctx, 10);
        store_u8(rdram, g::field_camera_side, 0);
        store_f32(rdram, record + player::y, top - 21.0f);
        m.raise(0x4);
    } else {
        store_f32(rdram, record + player::y, static_cast<float>(double{top} - data_f64(rdram, g::jump_hang_depth)));
        m.raise(0x6);
        set_overlay14_request_byte(rdram, m.ctx, 9);
        store_u8(rdram, g::field_camera_side, 0);
    }

    // A hang needs a wall face in front. Without one within 10 units at height 10, the hang just
    // started is given up for a fall and its request byte, work bits and part mask are replaced.
    if (!m.forward(10.0f, 10.0f, s, c)) {
        set_overlay14_request_byte(rdram, m.ctx, 1);
        m.start_rate_kept(fall_on, 0);
        set_work_bits(rdram, m.task, task_field::work_standing);
        set_player_part_mask(rdram, m.ctx, normal_part_mask(rdram) | 0xC);
        // The mask clears 0x10E, which covers the bits 0x4 and 0x6 raised for the hang, and then
        // 0x200 is set for the fall.
        store_movement_flags(rdram, (movement_flags(rdram) & 0xFEF1) | 0x200);
        return true;
    }
    const float nx = load_f32(rdram, gs::address + gs::cast_hit_normal);
    const float nz = load_f32(rdram, gs::address + gs::cast_hit_normal + 8);
    int32_t angle;
    {
        GuestFrame frame(m.ctx, 0x18);
        angle = call_guest(rdram, m.ctx, velquora::section_6::atan2_13bit, -nz, nx);
    }
    // A full turn is 0x2000, so 0x1800 adds three quarters of a turn and the mask wraps the sum:
    // 0x1000 becomes 0x0800.
    store_u16(rdram, section_data(g::ledge_wall_angle), static_cast<uint16_t>((angle + 0x1800) & 0x1FFF));
    // This point is read after the last forward probe, so it is taken from the wall and not from
    // the ledge top, whose height was saved earlier.
    store_f32(rdram, section_data(g::ledge_wall_x), load_f32(rdram, gs::address + gs::cast_hit_point));
    store_f32(rdram, section_data(g::ledge_wall_z), load_f32(rdram, gs::address + gs::cast_hit_point + 8));
    return true;
}

void fly(const Call& m) {
    uint8_t* rdram = m.rdram;
    const uint16_t frame = m.frame();
    // The set-up for the flight is tied to motion frame 2: the work bits are swapped, and bit 0x8,
    // which the ledge probe depends on, is raised.
    if (frame == 2) {
        clear_work_bits(rdram, m.task, task_field::work_turning);
        set_work_bits(rdram, m.task, task_field::work_standing);
        m.raise(0x8);
        switch (load_u8(rdram, section_data(g::takeoff_kind))) {
        case 0: store_u8(rdram, m.task + 0x3F, 4); break;
        case 1: store_u8(rdram, m.task + 0x3F, 10); break;
        case 2: store_u8(rdram, m.task + 0x3F, 11); break;
        default: break;
        }
    }
    // This collision bit is tested before the frame limit below, so it can turn even the first
    // frames of a jump into a fall.
    if ((load_u32(rdram, gs::address + velquora::section14::collision::result_bits) & 0x20) != 0) {
        m.start_rate_kept(fall_on, 0);
        clear_work_bits(rdram, m.task, task_field::work_turning);
        set_work_bits(rdram, m.task, task_field::work_standing);
        m.halt();
        set_player_part_mask(rdram, m.ctx, normal_part_mask(rdram) | 0xC);
        m.raise(0x8);
        return;
    }
    // The ground test has to wait: on the first frames the character may still count as grounded
    // and would land at once.
    if (frame < 5) return;
    const int32_t yaw = player_yaw(rdram);
    if ((load_u32(rdram, m.task + task_field::status) & task_field::status_grounded) != 0) {
        land(m, yaw);
        return;
    }
    const float s = sin_13bit(rdram, m.ctx, yaw);
    const float c = cos_13bit(rdram, m.ctx, yaw);
    // The probe runs while bit 0x8 is up. When it answers true it has settled the frame, so the
    // wall test must not run after it.
    if ((movement_flags(rdram) & 0x8) != 0 && probe_ledge(m, s, c)) return;

    // The flight goes on if nothing is hit within 5 units, or if the hit is one of three surface
    // kinds that do not cause a bounce. The kind is read only after a hit.
    if (!m.forward(5.0f, 0.0f, s, c) || m.hit_kind() == 0x0D || m.hit_kind() == 0x0E || m.hit_kind() == 0x21) {
        if (frame >= 14) {
            const uint32_t count = section_data(g::fall_frame_count);
            store_u16(rdram, count, static_cast<uint16_t>(load_u16(rdram, count) + 1));
        }
        if ((load_u32(rdram, m.task + task_field::status) & 0x8) != 0) {
            // The factor is applied on each call while status bit 0x8 is set, so its effect
            // multiplies from frame to frame.
            const double damping = data_f64(rdram, g::jump_damping);
            set_horizontal_velocity(rdram, m.task, static_cast<float>(double{velocity_x(rdram, m.task)} * damping),
                                    static_cast<float>(double{velocity_z(rdram, m.task)} * damping));
        }
        return;
    }
    m.start_rate_kept(wall_bounce, 0);
    // The character is thrown back at two fifths of its speed: a velocity of 5 becomes -2.
    set_horizontal_velocity(rdram, m.task, velocity_x(rdram, m.task) / -2.5f, velocity_z(rdram, m.task) / -2.5f);
}

void after_landing(const Call& m) {
    uint8_t* rdram = m.rdram;
    store_movement_flags(rdram, movement_flags(rdram) & ~0x208u);
    // The landing motion plays on until the model step reports a nonzero result; the choice
    // between running on and standing is made after that.
    if (m.model_result == 0) return;
    const int32_t yaw = player_yaw(rdram);
    const uint32_t pad_state = load_u32(rdram, m.task + task_field::controller);
    // A missing controller counts as a centred stick, so the code below needs no second check.
    const float sx = missing(pad_state) ? 0.0f : static_cast<float>(load_s16(rdram, pad_state + pad::stick_x));
    const float sy = missing(pad_state) ? 0.0f : static_cast<float>(load_s16(rdram, pad_state + pad::stick_y));
    int32_t a;
    {
        GuestFrame frame(m.ctx, 0x18);
        a = call_guest(rdram, m.ctx, velquora::section_6::atan2_13bit, -sx / 20.0f, sy / 20.0f);
    }
    // 0x2800 is a full turn plus a quarter. The stick angle is turned by the view heading to get a
    // world direction, which can then be compared with the yaw.
    a += (0x2800 - load_s16(rdram, gs::address + gs::kept_view_heading)) & 0x1FFF;
    const int32_t d = signed_13bit(a - yaw);
    const float s = sin_13bit(rdram, m.ctx, yaw);
    const float c = cos_13bit(rdram, m.ctx, yaw);
    const uint32_t blend_count = section_data(g::landing_blend_count);
    // Running on needs the stick pushed past 6, a direction less than a quarter turn from the
    // facing, and a blend that has not begun. A difference of 0x700 passes and 0x900 does not.
    if (load_f32(rdram, section_data(g::stick_magnitude)) > 6.0f && (d < 0 ? -d : d) <= 0x7FF &&
        load_u32(rdram, blend_count) == 0) {
        m.start(landing_into_run, 0, 0, 1.0f);
        step_model(rdram, m.ctx, m.objects, m.model);
        clear_work_bits(rdram, m.task, task_field::work_turning);
        set_work_bits(rdram, m.task, task_field::work_moving);
        set_horizontal_velocity(rdram, m.task, 2.5f * s, 2.5f * c);
        return;
    }
    blend_into(rdram, m.ctx, m.objects, m.model, section_data(g::idle_animation), 6);
    // The old count separates the calls: the first one keeps the character gliding at a speed set
    // by the take-off, and later ones stop it and allow turning.
    const uint32_t old = load_u32(rdram, blend_count);
    store_u32(rdram, blend_count, old + 1);
    if (old != 0) {
        set_work_bits(rdram, m.task, task_field::work_turning);
        set_horizontal_velocity(rdram, m.task, 0.0f, 0.0f);
        return;
    }
    clear_work_bits(rdram, m.task, task_field::work_turning);
    set_work_bits(rdram, m.task, task_field::work_moving);
    switch (load_u8(rdram, section_data(g::takeoff_kind))) {
    // A take-off from a run glides on at 2 units, the other two kinds at 1, since s and c are the
    // sine and cosine of the yaw.
    case 0: set_horizontal_velocity(rdram, m.task, 2.0f * s, 2.0f * c); break;
    case 1: case 2: set_horizontal_velocity(rdram, m.task, s, c); break;
    default: break;
    }
}

// This waits for the landing motion to end and then starts the run with the same speed of 2.5 that
// after_landing gave, so the pace does not jump.
void run_on(const Call& m) {
    if (m.model_result == 0) return;
    m.start(velquora::section17::motion::run, 1, 0, 1.0f);
    clear_work_bits(m.rdram, m.task, task_field::work_turning);
    set_work_bits(m.rdram, m.task, task_field::work_moving);
    const int32_t yaw = player_yaw(m.rdram);
    set_horizontal_velocity(m.rdram, m.task, 2.5f * sin_13bit(m.rdram, m.ctx, yaw), 2.5f * cos_13bit(m.rdram, m.ctx, yaw));
}

void take_off(const Call& m, uint32_t leaving) {
    uint8_t* rdram = m.rdram;
    {
        GuestFrame frame(m.ctx, 0x18);
        call_guest(rdram, m.ctx, velquora::section_6::reset_model_part_values, m.objects, m.model);
    }
    // The frame of the old motion has to be read before the take-off starts, because it decides
    // the flags below.
    const uint16_t f = m.frame();
    uint16_t flags;
    uint8_t kind;
    if (leaving == velquora::section17::motion::walk) {
        // Bit 0x10 records which part of the stride the jump began in: walk frame 15 gives 0x10,
        // frame 25 gives 0. The run and the default case use their own frame ranges.
        flags = (f >= 10 && f < 22) ? 0x10 : 0;
        kind = 1;
    } else if (leaving == velquora::section17::motion::run) {
        flags = f >= 10 ? 0x10 : 0;
        kind = 0;
        GuestFrame frame(m.ctx, 0x18);
        call_guest(rdram, m.ctx, LOOKUP_FUNC(velquora::section_14::play_task_sound_by_scene_address), m.task, 0);
    } else {
        flags = (f >= 11 && f < 29) ? 0x10 : 0;
        kind = 2;
    }
    store_u16(rdram, m.model + block::flags, flags);
    // The kind outlives this call: fly, land and after_landing read it to choose a task byte, the
    // turning bit and the glide speed.
    store_u8(rdram, section_data(g::takeoff_kind), kind);
    m.start(takeoff, 1, flags, 1.0f);
    set_work_bits(rdram, m.task, task_field::work_turning);
    clear_work_bits(rdram, m.task, task_field::work_standing);
    // The jump motion begins with no horizontal speed, whatever the walk or run had left in the
    // task.
    set_horizontal_velocity(rdram, m.task, 0.0f, 0.0f);
}

}  // namespace

// update_jump_states(task, objects, model, model_result)
ZEPHR_FUNC void func_801E7C30_598C30(uint8_t* rdram, zephr_context* ctx) {
    const Call m{rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2), static_cast<uint16_t>(arg_u32(ctx, 3))};
    // The player record is checked together with the task and model, because the flight code
    // writes the character's height into it.
    if (missing(m.task) || missing(m.model) || missing(m.record())) return;
    const uint32_t state = load_u32(rdram, m.model + block::motion_id);
    switch (state) {
    case takeoff: fly(m); return;
    case landing: after_landing(m); return;
    case landing_into_run: run_on(m); return;
    // A start from any other motion lands here, and the next call then finds the take-off state
    // and goes to fly. Hanging, falling, bouncing and the special landing have no case either, so
    // the caller must move to another mode for them or a new jump begins.
    default: take_off(m, state); return;
    }
}
