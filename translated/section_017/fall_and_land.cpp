// The character in the air and just down again: falling (0x168002A after a
// wall bounce, 0x1680053 falling on), standing after a landing (0x1680051)
// and the hard landing (0x1680052). While falling it counts the flight
// frames and, while ledge catching is on, looks for a ledge ahead; on ground
// contact the flight time and the stick pick the landing. Standing after a
// landing, held buttons hand the character to the aim stance, a camera look
// or the crawl, and a pushed stick walks or runs on.
#include "airborne_mode.h"
#include "character_access.h"
#include "velquora/game_globals.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
namespace motion = velquora::section17::motion;
namespace block = velquora::section17::motion_block;
namespace task_field = velquora::section17::character_task;
namespace player = velquora::section17::player_record;
namespace pad = velquora::section17::pad;
using namespace velquora::section17::access;
using namespace velquora::section17::airborne;

// Handler words that buttons_take_over passes to install for the three C buttons.
constexpr uint32_t look_c_down_handler = 0x80118500;
constexpr uint32_t look_c_left_handler = 0x801190F4;
constexpr uint32_t look_c_right_handler = 0x80118B70;

void install(const Call& m, uint32_t handler) {
    GuestFrame frame(m.ctx, 0x18);
    call_guest(m.rdram, m.ctx, s6::set_task_handler, m.task, handler);
}

// Picks the landing in a fixed order: ground kind first, then flight frames, then the stick. With
// 19 frames and a stick of 10 the character walks on; with 20 frames the hard landing plays
// whatever the stick says.
void land(const Call& m) {
    uint8_t* rdram = m.rdram;
    // Ground kind 24 wins over flight time. The early return matters: the tail of this method
    // would replace part mask 1 with the normal mask and switch turning on.
    if (load_u8(rdram, gs::address + gs::ground_kind) == 24) {
        set_player_part_mask(rdram, m.ctx, 1);
        store_u8(rdram, m.task + 0x3E, 175);
        store_u16(rdram, section_data(g::special_landing_yaw), static_cast<uint16_t>(player_yaw(rdram)));
        set_controller_rumble(rdram, m.ctx, 0, 3, 5);
        start_motion(rdram, m.ctx, m.objects, m.model, special_landing, 2, 0, 1.0f);
        m.halt();
        return;
    }
    if (load_u16(rdram, section_data(g::fall_frame_count)) < 20) {
        const float stick = m.stick();
        // The limits are strict and tested from the highest down, so a stick of exactly 14.0
        // walks. The three moving branches skip halt(), which the soft landing below needs to stop
        // the character.
        if (stick > 14.0f) {
            start_motion(rdram, m.ctx, m.objects, m.model, motion::run, 8, 0);
            m.lower(0x8);
        } else if (stick > 6.0f) {
            start_motion(rdram, m.ctx, m.objects, m.model, motion::walk, 8, 0);
            m.lower(0x8);
        } else if (stick > 1.0f) {
            start_motion(rdram, m.ctx, m.objects, m.model, motion::slow_walk, 9, 0);
            m.lower(0x8);
        } else {
            start_motion(rdram, m.ctx, m.objects, m.model, soft_landing, 1, 0, 1.0f);
            m.halt();
        }
    } else {
        // The rate is read before start_motion begins the new motion. Its two limits are
        // independent: 1.5 gives the stronger rumble (7, 8) but still passes 3.0 to the hard
        // landing, and 2.0 or more passes 6.0.
        const float old_rate = m.rate();
        if (old_rate > 1.0f) set_controller_rumble(rdram, m.ctx, 0, 7, 8);
        else set_controller_rumble(rdram, m.ctx, 0, 3, 6);
        start_motion(rdram, m.ctx, m.objects, m.model, hard_landing, 1, 0, old_rate >= 2.0f ? 6.0f : 3.0f);
        m.halt();
    }
    // Shared tail of the short and long landings. The motion must be chosen before the model is
    // stepped, and the normal mask drops the extra 0xC that falling adds.
    step_model(rdram, m.ctx, m.objects, m.model);
    set_player_part_mask(rdram, m.ctx, normal_part_mask(rdram));
    set_work_bits(rdram, m.task, task_field::work_turning);
}

// The ledge catch; true when it ended the step (a catch, or something in the way).
bool catch_ledge(const Call& m) {
    uint8_t* rdram = m.rdram;
    const int32_t yaw = player_yaw(rdram);
    const float s = sin_13bit(rdram, m.ctx, yaw);
    const float c = cos_13bit(rdram, m.ctx, yaw);
    // Casts straight down 6 ahead of the character, from 22 to 16 above its y. At y 100 a ledge
    // top at 118 is found, while one at 125 lies above the start of the cast.
    const float down_x = m.x() + 6.0f * s;
    const float down_z = m.z() + 6.0f * c;
    if (!ground_cast(rdram, m.ctx, down_x, m.y() + 22.0f, down_z, down_x, m.y() + 16.0f, down_z)) return false;
    // Kind and top height are kept in locals because the casts that follow report through the same
    // hit fields.
    const uint8_t kind = m.hit_kind();
    if (kind != 8 && kind != 9 && kind != 17) return false;
    const float top = load_f32(rdram, gs::address + gs::cast_hit_point + 4);

    {
        const int32_t yaw2 = player_yaw(rdram);
        const float s2 = sin_13bit(rdram, m.ctx, yaw2);
        const float c2 = cos_13bit(rdram, m.ctx, yaw2);
        const float fy = static_cast<float>(double{m.y()} + data_f64(rdram, g::landing_block_probe_height));
        // Kinds 16 and 34 within 10 ahead refuse the catch. Returning true here changes no state,
        // but it makes keep_falling skip the damping for this frame.
        if (ground_cast(rdram, m.ctx, m.x(), fy, m.z(), m.x() + 10.0f * s2, fy, m.z() + 10.0f * c2) &&
            (m.hit_kind() == 16 || m.hit_kind() == 34))
            return true;
    }
    if (m.ahead(7.0f, 28.0f)) return true;

    // The hang is provisional from here on: if the wall probe further down finds nothing, the
    // fall_on motion replaces it.
    start_motion(rdram, m.ctx, m.objects, m.model, ledge_hang, 0, 0, 1.0f);
    clear_work_bits(rdram, m.task, task_field::work_standing | task_field::work_turning);
    set_player_part_mask(rdram, m.ctx, 0);
    m.halt();
    const uint32_t record = m.record();
    // Kinds 8 and 17 take the hanging depth from the overlay's data. Kind 9 hangs a fixed 21 below
    // the top, so a top at 118 puts y at 97.
    if (kind == 8 || kind == 17) {
        store_f32(rdram, record + player::y, static_cast<float>(double{top} - data_f64(rdram, g::landing_hang_depth)));
        m.raise(0x6);
        set_overlay14_request_byte(rdram, m.ctx, 9);
        store_u8(rdram, g::field_camera_side, 0);
    } else {
        set_overlay14_request_byte(rdram, m.ctx, 10);
        store_u8(rdram, g::field_camera_side, 0);
        store_f32(rdram, record + player::y, top - 21.0f);
        m.raise(0x4);
    }

    if (m.ahead(10.0f, 10.0f)) {
        const float nx = load_f32(rdram, gs::address + gs::cast_hit_normal);
        const float nz = load_f32(rdram, gs::address + gs::cast_hit_normal + 8);
        int32_t angle;
        {
            GuestFrame frame(m.ctx, 0x18);
            angle = call_guest(rdram, m.ctx, s6::atan2_13bit, -nz, nx);
        }
        // Adding three quarters of a turn (0x1800 of 0x2000) turns the normal's angle into the
        // heading that faces the wall. A normal along +x gives angle 0 and so 0x1800, which points
        // along -x; the mask wraps larger sums.
        store_u16(rdram, section_data(g::ledge_wall_angle), static_cast<uint16_t>((angle + 0x1800) & 0x1FFF));
        store_f32(rdram, section_data(g::ledge_wall_x), load_f32(rdram, gs::address + gs::cast_hit_point));
        store_f32(rdram, section_data(g::ledge_wall_z), load_f32(rdram, gs::address + gs::cast_hit_point + 8));
        return true;
    }
    // No wall to hang on: the request byte set above is replaced by 1 and the character falls on
    // from the hanging height already stored.
    set_overlay14_request_byte(rdram, m.ctx, 1);
    start_motion(rdram, m.ctx, m.objects, m.model, fall_on, 0, 0);
    set_work_bits(rdram, m.task, task_field::work_standing);
    set_player_part_mask(rdram, m.ctx, normal_part_mask(rdram) | 0xC);
    // The mask clears 0x10E. That includes 0x8, the bit keep_falling tests before calling
    // catch_ledge, so the next frame does not catch the same ledge again.
    store_movement_flags(rdram, (movement_flags(rdram) & 0xFEF1) | 0x200);
    return true;
}

// One airborne frame. The ground test comes before the count, so the contact frame is not counted:
// a counter of 19 on contact is still a short fall.
void keep_falling(const Call& m) {
    uint8_t* rdram = m.rdram;
    if ((load_u32(rdram, m.task + task_field::status) & task_field::status_grounded) != 0) {
        land(m);
        return;
    }
    const uint32_t count = section_data(g::fall_frame_count);
    store_u16(rdram, count, static_cast<uint16_t>(load_u16(rdram, count) + 1));
    // A true result has already settled the motion and velocity for this frame, so the damping
    // below must not run.
    if ((movement_flags(rdram) & 0x8) != 0 && catch_ledge(m)) return;
    // The factor is applied again on each frame that has status bit 0x8, so it compounds: after
    // two such frames the speed is scaled by its square. Vertical velocity is left alone.
    if ((load_u32(rdram, m.task + task_field::status) & 0x8) != 0) {
        const double damping = data_f64(rdram, g::landing_damping);
        set_horizontal_velocity(rdram, m.task, static_cast<float>(double{velocity_x(rdram, m.task)} * damping),
                                static_cast<float>(double{velocity_z(rdram, m.task)} * damping));
    }
}

// Lets the current motion play while model_result is 0, then blends to idle, allows turning and
// stops the character. standing_after_landing also ends here when the stick is at rest.
void hard_landing_step(const Call& m) {
    m.lower(0x8);
    if (m.model_result == 0) return;
    blend_into(m.rdram, m.ctx, m.objects, m.model, section_data(g::idle_animation), 10);
    set_work_bits(m.rdram, m.task, task_field::work_turning);
    set_horizontal_velocity(m.rdram, m.task, 0.0f, 0.0f);
}

// The held buttons' hand-overs; true when one took the character.
bool buttons_take_over(const Call& m) {
    uint8_t* rdram = m.rdram;
    const uint32_t pad_state = load_u32(rdram, m.task + task_field::controller);
    // Without a controller no button counts as held, so the method returns false.
    const uint16_t b = missing(pad_state) ? 0 : load_u16(rdram, pad_state + pad::held);
    // Kept as lambdas so that the game is asked about the camera only when the matching C button
    // is held.
    const auto camera_code = [&] {
        GuestFrame frame(m.ctx, 0x18);
        return call_guest(rdram, m.ctx, s11::get_camera_state_code);
    };
    const auto camera_byte_29a = [&] {
        GuestFrame frame(m.ctx, 0x18);
        return call_guest(rdram, m.ctx, velquora::section17::neighbours::get_game_state_byte_29a);
    };
    // The order of the tests is the priority: with R and Z both held, the aim stance wins over the
    // crawl.
    if ((b & pad::button_r) != 0) {
        install(m, s17::aim_stance_handler_address);
        return true;
    }
    // C-down needs either condition, C-left and C-right need both. With camera code 3 and byte 2,
    // C-down is accepted and the other two are not.
    if ((b & pad::button_c_down) != 0 && (camera_code() == 0 || camera_byte_29a() == 2)) {
        install(m, look_c_down_handler);
        return true;
    }
    if ((b & pad::button_c_left) != 0 && camera_code() == 0 && camera_byte_29a() == 2) {
        install(m, look_c_left_handler);
        return true;
    }
    if ((b & pad::button_c_right) != 0 && camera_code() == 0 && camera_byte_29a() == 2) {
        install(m, look_c_right_handler);
        return true;
    }
    // Z needs ground between 1 above and 3 below the character's y, of a kind other than 17 and
    // 40, and a clear spot. If one of these fails, the result is false and the stick is still
    // read.
    if ((b & pad::button_z) != 0) {
        const float x = m.x(), y = m.y(), z = m.z();
        if (ground_cast(rdram, m.ctx, x, y + 1.0f, z, x, y - 3.0f, z) && m.hit_kind() != 17 && m.hit_kind() != 40) {
            GuestFrame frame(m.ctx, 0x18);
            if (call_guest(rdram, m.ctx, LOOKUP_FUNC(s14::player_spot_is_clear_address)) != 0) {
                // Unlike the other buttons, the crawl update is called directly within this frame
                // instead of being installed as a handler.
                call_guest(rdram, m.ctx, s17::update_crawl_states, m.task, m.objects, m.model, m.model_result, 0);
                return true;
            }
        }
    }
    return false;
}

// Buttons come before the stick, so a held button that is accepted keeps a pushed stick from
// starting a walk. The stick limits match those in land.
void standing_after_landing(const Call& m) {
    m.lower(0x200 | 0x8);
    if (buttons_take_over(m)) return;
    const float stick = m.stick();
    if (stick > 14.0f) start_motion(m.rdram, m.ctx, m.objects, m.model, motion::run, 0, 0, 1.0f);
    else if (stick > 6.0f) start_motion(m.rdram, m.ctx, m.objects, m.model, motion::walk, 0, 0, 1.0f);
    else if (stick > 1.0f) start_motion(m.rdram, m.ctx, m.objects, m.model, motion::slow_walk, 0, 0, 1.0f);
    else hard_landing_step(m);
}

}  // namespace

// fall_and_land_mode(task, objects, model, model_result)
ZEPHR_FUNC void func_801EDF0C_59EF0C(uint8_t* rdram, zephr_context* ctx) {
    // The last argument is cut to 16 bits, so the zero tests on model_result see just its low
    // half.
    const Call m{rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), arg_u32(ctx, 2), static_cast<uint16_t>(arg_u32(ctx, 3))};
    if (missing(m.task) || missing(m.model) || missing(m.record())) return;
    // The motion id is the state: a motion started in one call selects the case of the next. An id
    // without a case here falls to default and restarts the fall, so a new state needs its own
    // case.
    switch (load_u32(rdram, m.model + block::motion_id)) {
    case wall_bounce:
        // The blend into the fall pose does not replace the fall step; both run in the same frame.
        if (m.model_result != 0) blend_into(rdram, ctx, m.objects, m.model, section_data(g::fall_pose_triple), 5);
        keep_falling(m);
        return;
    case soft_landing: standing_after_landing(m); return;
    case hard_landing: hard_landing_step(m); return;
    case fall_on: keep_falling(m); return;
    default:
        set_player_part_mask(rdram, ctx, normal_part_mask(rdram) | 0xC);
        start_motion(rdram, ctx, m.objects, m.model, fall_on, 0, 0, 1.0f);
        set_horizontal_velocity(rdram, m.task, 0.0f, 0.0f);
        return;
    }
}
