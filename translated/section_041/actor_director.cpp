// The large actor's hub state: each frame it picks the next behaviour from
// three rings of player distance (a tighter set once the creature is gone),
// the marker point and the volley bit, and idles while the creature is stunned.
#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t contact_idle = 0x80258F0C;
constexpr uint32_t contact_fight = 0x80258F3C;
constexpr uint32_t marker_x = 0x8025C70C;
constexpr uint32_t marker_z = 0x8025C714;
constexpr uint32_t marker_near_gone = 0x8025C594;     // squared radius, creature gone
constexpr uint32_t marker_near_present = 0x8025C598;  // squared radius, creature present

struct Rings {
    float outer, middle, inner;
};
constexpr Rings present_rings{630.0f, 108.0f, 54.0f};
constexpr Rings gone_rings{270.0f, 234.0f, 54.0f};
constexpr float charge_ring = 108.0f;

void hand_over(uint8_t* rdram, zephr_context* ctx, uint32_t task_address, uint32_t handler) {
    arm_blend(rdram, task_address);
    clear_work_flags(rdram, task_address, 0x80);
    install41(rdram, ctx, task_address, handler);
}

// The squared horizontal distance from the player to the marker point is below the module's float at `radius`.
bool near_marker(const uint8_t* rdram, uint32_t radius) {
    const uint32_t p = player_record(rdram);
    if (missing(p)) return false;
    const float dx = data_f32(rdram, marker_x) - load_f32(rdram, p + kind::x);
    const float dz = data_f32(rdram, marker_z) - load_f32(rdram, p + kind::z);
    return data_f32(rdram, radius) > dx * dx + dz * dz;
}

}  // namespace

// scene41_actor_director(task, objects): the next behaviour by ring, creature and marker; else a turn toward the player
ZEPHR_FUNC void func_8024564C_657DFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    set_work_flags(rdram, t, 0x80);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s41::scene41_actor_frame_start, t) != 0) return;
    }
    if (var_u8(rdram, bss::stunned_flag) != 0) {
        contact_step(rdram, ctx, t, objects, contact_idle, 10);
        return;
    }
    if (contact_pending(rdram, ctx, t, objects, contact_fight, 10)) return;
    set_work_flags(rdram, t, 0x80);
    animate_model_ended(rdram, ctx, t, objects);

    const bool gone = var_u8(rdram, bss::creature_gone) != 0;
    const Rings& rings = gone ? gone_rings : present_rings;
    if (!near_player(rdram, ctx, t, rings.outer)) {
        return hand_over(rdram, ctx, t,
                         gone ? s41::scene41_face_player_a_address : s41::scene41_face_player_b_address);
    }
    if (!near_player(rdram, ctx, t, rings.middle)) {
        set_var_u32(rdram, bss::marker_shown, 1);
        if (gone && near_marker(rdram, marker_near_gone)) {
            const bool volley = (load_u16(rdram, game_state + 0x30) & 0x0001) != 0;
            return hand_over(rdram, ctx, t,
                             volley ? s41::scene41_volley_aim_address : s41::scene41_aim_at_marker_address);
        }
        // With the creature present the marker shot may still give way to the inner ring's turn this frame.
        if (!gone && near_marker(rdram, marker_near_present)) hand_over(rdram, ctx, t, s41::scene41_aim_at_marker_address);
    } else {
        set_var_u32(rdram, bss::marker_shown, 0);
    }
    if (near_player(rdram, ctx, t, rings.inner)) return hand_over(rdram, ctx, t, s41::scene41_turn_to_player_address);
    if (gone && near_player(rdram, ctx, t, charge_ring))
        return hand_over(rdram, ctx, t, s41::scene41_face_player_for_charge_address);
    turn_toward_player(rdram, ctx, t, 22);
}
