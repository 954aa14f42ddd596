// What the look modes' handlers share: the start that waits for the
// player's contact and snapshots the view, the tests that end a look, the
// frame's opening steps (the task's motion floats cleared, the contact step,
// the stick) and the closing rebuild of the up vector with the snapshot's roll.
#pragma once

#include <cstdint>

#include "camera_access.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_017.h"
#include "velquora/section_153.h"

namespace velquora::section11::camera::look {

inline constexpr uint32_t snapshot = globals::camera_view_snapshot;
inline constexpr uint32_t yaw = snapshot + view_snapshot::look_yaw, pitch = snapshot + view_snapshot::look_pitch;
inline constexpr uint16_t c_right = 0x0001, c_left = 0x0002;

// The handler a look ends toward: the section-153 handler while bit 0x1000 of the player's state flags is set
// (that test comes first), the character control when the button is let go, a state request is pending or the
// task's state word lacks bit value 4; 0 while the look goes on.
inline uint32_t look_end(const uint8_t* rdram, uint32_t task, uint16_t button) {
    if (guest::load_u16(rdram, gs + game_state::player_status) & 0x1000)
        return section_153::damage_reaction_start_handler_address;
    if (!(guest::load_u16(rdram, gs + game_state::player_input + 0x02) & button) ||
        guest::load_s16(rdram, gs + 0x18E) != 0 || !(guest::load_u32(rdram, task + 0x30) & 4))
        return section_17::character_control_handler_address;
    return 0;
}

// A look's start handler: once the player's point contact test reports contact, snapshot the view and look.
inline void start(uint8_t* rdram, zephr_context* ctx, uint32_t next_handler) {
    const uint32_t task = guest::arg_u32(ctx, 0), objects = guest::arg_u32(ctx, 1);
    guest::GuestFrame frame(ctx, 0x18);
    if (guest::call_guest(rdram, ctx, section_11::player_point_contact_absent, task, objects) != 0) return;
    guest::call_guest(rdram, ctx, section_11::snapshot_camera_view);
    guest::call_guest(rdram, ctx, section_6::set_task_handler, task, next_handler);
}

// The drawn flag of the task's first object (the player's model).
inline void set_player_drawn(uint8_t* rdram, uint32_t task, uint8_t drawn) {
    const uint32_t object = guest::missing(task) ? 0 : guest::load_u32(rdram, task + kernel::game_task::first_object);
    if (!guest::missing(object)) guest::store_u8(rdram, object + kernel::game_object::visible, drawn);
}

inline void clear_task_motion(uint8_t* rdram, uint32_t task) {
    for (uint32_t i = 0; i < 3; ++i) guest::store_f32(rdram, task + 0x40 + 4 * i, 0.0f);
}

// The player's contact step (its result unused) and the stick on the look yaw and pitch.
inline void contact_and_stick(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_11::player_contact_step, task, objects);
    guest::call_guest(rdram, ctx, section_11::apply_look_stick_to_angles, yaw, pitch);
}

// A look's wall probe: from eye e `reach` units along the view d(yaw, pitch) (each end component formed in
// double); when a wall is hit, e moves back so that the probe's end comes to the cast's hit point.
inline Vec3 probe_ahead(uint8_t* rdram, zephr_context* ctx, const Vec3& e, float cp, float sp, float cy, float sy,
                        double reach) {
    const double c = cp, s = sp;
    const Vec3 q{static_cast<float>(c * reach * static_cast<double>(cy) + static_cast<double>(e.x)),
                 static_cast<float>(s * reach + static_cast<double>(e.y)),
                 static_cast<float>(c * reach * static_cast<double>(sy) + static_cast<double>(e.z))};
    if (cast_segment(rdram, ctx, section_11::raycast_nearest_skip_surfaces_2, e, q) == 0) return e;
    const Vec3 hp = cast_hit_point(rdram);
    return {e.x + (hp.x - q.x), e.y + (hp.y - q.y), e.z + (hp.z - q.z)};
}

// camera_update into the two half-words at `angles`, then the up vector from those angles and the snapshot's roll.
inline void rebuild_up(uint8_t* rdram, zephr_context* ctx, uint32_t angles) {
    camera_update(rdram, ctx, angles, angles + 2);
    const uint32_t camera = camera_record(rdram);
    if (guest::missing(camera)) return;
    guest::GuestFrame frame(ctx, 0x18);
    guest::call_guest(rdram, ctx, section_11::camera_up_from_angles, static_cast<int32_t>(guest::load_s16(rdram, angles)),
                      static_cast<int32_t>(guest::load_s16(rdram, angles + 2)),
                      static_cast<int32_t>(guest::load_s16(rdram, snapshot + view_snapshot::roll)), camera + record::up,
                      camera + record::up + 4, camera + record::up + 8);
}

}  // namespace velquora::section11::camera::look
