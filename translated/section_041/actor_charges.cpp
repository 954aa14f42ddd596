// The large actor's charges: the start-point charge (steer to (0, 350), face
// (0, 420), charge along the lane) and the player charge, both probing 50
// units ahead each frame; the pillar met ahead starts a ram, contact bits 0x50
// stun the actor, and each ram raises the pillar's stage until the fourth
// ends the fight.
#include <cmath>

#include "scene41_access.h"

using namespace velquora::scene41;

namespace {

constexpr uint32_t contact_settle = 0x80258F18;
constexpr uint32_t contact_face = 0x80258F3C;
constexpr uint32_t contact_run = 0x80258F48;
constexpr uint32_t contact_ram = 0x80258F54;
constexpr uint32_t timer = task::work_94;
constexpr uint32_t last_contact = 0x9C;  // word: the contact-result word of the previous frame

void turn_toward_xz(uint8_t* rdram, zephr_context* ctx, uint32_t t, float x, float z, uint32_t step) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::turn_task_toward_xz, t, x, z, step);
}
// start_screen_shake(2.0, -, 30, 0.7, 5.0): the jolt of a collision.
void jolt(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::start_screen_shake, 2.0f, uint32_t{0}, uint32_t{30}, 0.7f, 5.0f);
}
// The settled body starts a charge: work bit 0x80, armed, a timer of 64..127, the contact word remembered.
void begin_charge(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t next) {
    set_work_flags(rdram, t, 0x80);
    arm_blend(rdram, t);
    store_u16(rdram, t + timer, static_cast<uint16_t>(random_below(rdram, ctx, 64) + 64));
    store_u32(rdram, t + last_contact, load_u32(rdram, t + task::contact_result));
    install41(rdram, ctx, t, next);
}

// The face states toward a fixed point.
struct FacePointRow {
    float gx, gz;
    uint32_t volume, next;
};
constexpr FacePointRow face_start_point_row{0.0f, 350.0f, 0x8025C59C, 0x80245B90};
constexpr FacePointRow face_charge_lane_row{0.0f, 420.0f, 0x8025C5A0, 0x80245EBC};

template <const FacePointRow& row>
void face_point(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    set_var_u32(rdram, bss::marker_shown, 0);
    if (contact_step(rdram, ctx, t, objects, contact_face, 10).stop) return;
    if (faces_point(rdram, ctx, t, row.gx, row.gz)) {
        arm_blend(rdram, t);
        sound_at_creature(rdram, ctx, t, 1642, row.volume);
        install41(rdram, ctx, t, row.next);
    }
    turn_toward_xz(rdram, ctx, t, row.gx, row.gz, 64);
}

// The waits for the body to settle before a charge.
template <uint32_t next>
void await_settle(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    const ContactStep s = contact_step(rdram, ctx, t, objects, contact_settle, 10);
    if (s.stop || !s.collided) return;
    begin_charge(rdram, ctx, t, next);
}

// The probe of a charge (steps shared by both charges): true when it handed over and the frame ends.
struct ProbeRow {
    uint32_t tag, number, volume;
};
constexpr ProbeRow lane_probe{0x8025C0D4, 784, 0x8025C5A4};
constexpr ProbeRow player_probe{0x8025C16C, 880, 0x8025C5AC};

bool probe(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const ProbeRow& row) {
    if ((load_u32(rdram, t + last_contact) & 0x88) != 0) return false;
    const uint32_t o = first_part_record(rdram, t);
    if (missing(o)) return false;
    const float ox = load_f32(rdram, o + kind::x), oy = load_f32(rdram, o + kind::y), oz = load_f32(rdram, o + kind::z);
    const int32_t yaw = load_s16(rdram, o + kind::yaw);
    float s = 0.0f, c = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        s = call_guest_f32(rdram, ctx, s6::sin_13bit, yaw);
        c = call_guest_f32(rdram, ctx, s6::cos_13bit, yaw);
    }
    bool hit = false;
    {
        GuestFrame frame(ctx, 0x20);
        hit = call_guest(rdram, ctx, s11::raycast_nearest_skip_surfaces_3, ox, oy + 20.0f, oz, ox + 50.0f * s,
                         oy + 20.0f, oz + 50.0f * c) != 0;
    }
    if (hit) {
        const float hx = load_f32(rdram, game_state + 0x368) - ox, hz = load_f32(rdram, game_state + 0x370) - oz;
        if (hx * hx + hz * hz > 1600.0f) {
            const Vec3 part = part_position(rdram, ctx, t, objects, 6);
            const float d = std::sqrt(ox * ox + oz * oz);
            camera_goal(rdram, ctx, t, {row.tag, row.number, {ox - 150.0f * ox / d, 230.0f, oz - 150.0f * oz / d}, part});
            set_var_u8(rdram, bss::follow_camera_on, 0);
            if (load_u32(rdram, game_state + 0x38C) == var_u32(rdram, bss::pillar_task)) {
                install41(rdram, ctx, t, s41::scene41_ram_pillar_address);
                return true;
            }
        }
    }
    if ((load_u32(rdram, t + task::contact_result) & 0x50) != 0) {
        arm_blend(rdram, t);
        sound_at_creature(rdram, ctx, t, 823, row.volume);
        jolt(rdram, ctx);
        install41(rdram, ctx, t, s41::scene41_hold_camera_await_touch_address);
        return true;
    }
    return false;
}

}  // namespace

// scene41_face_start_point(task, objects): turn toward (0, 350); facing it, sound 1642 and the wait to settle
ZEPHR_FUNC void func_80245A4C_6581FC(uint8_t* rdram, zephr_context* ctx) { face_point<face_start_point_row>(rdram, ctx); }

// scene41_start_point_await_contact(task, objects): a model collision starts the steer to the start point
ZEPHR_FUNC void func_80245B90_658340(uint8_t* rdram, zephr_context* ctx) {
    await_settle<s41::scene41_go_to_start_point_address>(rdram, ctx);
}

// scene41_go_to_start_point(task, objects): steer to (0, 350) until within a taxicab 40 of it
ZEPHR_FUNC void func_80245C58_658408(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    if (contact_step(rdram, ctx, t, objects, contact_run, 10).stop) return;
    turn_toward_xz(rdram, ctx, t, 0.0f, 350.0f, 256);
    const uint32_t o = first_part_record(rdram, t);
    if (missing(o)) return;
    if (std::fabs(load_f32(rdram, o + kind::x)) + std::fabs(350.0f - load_f32(rdram, o + kind::z)) < 40.0f)
        install41(rdram, ctx, t, s41::scene41_face_charge_lane_address);
}

// scene41_face_charge_lane(task, objects): turn toward (0, 420); facing it, sound 1642 and the wait to settle
ZEPHR_FUNC void func_80245D78_658528(uint8_t* rdram, zephr_context* ctx) { face_point<face_charge_lane_row>(rdram, ctx); }

// scene41_charge_await_contact(task, objects): a model collision starts the charge along the lane
ZEPHR_FUNC void func_80245EBC_65866C(uint8_t* rdram, zephr_context* ctx) {
    await_settle<s41::scene41_charge_ahead_address>(rdram, ctx);
}

// scene41_charge_ahead(task, objects): the probe, then the timer; run out, the recovery
ZEPHR_FUNC void func_80245F84_658734(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    if (contact_step(rdram, ctx, t, objects, contact_run, 10).stop) return;
    if (probe(rdram, ctx, t, objects, lane_probe)) return;
    const int16_t left = load_s16(rdram, t + timer);
    store_u16(rdram, t + timer, static_cast<uint16_t>(left - 1));
    store_u32(rdram, t + last_contact, load_u32(rdram, t + task::contact_result));
    if (left == 0) arm_to(rdram, ctx, t, s41::scene41_await_touch_c_address);
}

// scene41_face_player_for_charge(task, objects): facing the player, sound 1642 and the wind-up; the turn after the contact header
ZEPHR_FUNC void func_802462CC_658A7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    set_var_u32(rdram, bss::marker_shown, 0);
    if (faces_player(rdram, ctx, t)) {
        arm_blend(rdram, t);
        sound_at_creature(rdram, ctx, t, 1642, 0x8025C5A8);
        install41(rdram, ctx, t, s41::scene41_charge_windup_address);
    }
    if (contact_step(rdram, ctx, t, objects, contact_face, 10).stop) return;
    turn_toward_player(rdram, ctx, t, 64);
}

// scene41_charge_windup(task, objects): the charge at the player begins at once
ZEPHR_FUNC void func_80246410_658BC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    actor_frame_start(rdram, ctx, t);
    begin_charge(rdram, ctx, t, s41::scene41_charge_at_player_address);
}

// scene41_charge_at_player(task, objects): the probe, the turn toward a player beyond 54, the timer; beyond 162, the director disarmed
ZEPHR_FUNC void func_80246488_658C38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    actor_frame_start(rdram, ctx, t);
    if (contact_step(rdram, ctx, t, objects, contact_run, 10).stop) return;
    if (probe(rdram, ctx, t, objects, player_probe)) return;
    store_u32(rdram, t + last_contact, load_u32(rdram, t + task::contact_result));
    if (!near_player(rdram, ctx, t, 54.0f)) turn_toward_player(rdram, ctx, t, 128);
    const int16_t left = load_s16(rdram, t + timer);
    if (left == 0) {
        store_u16(rdram, t + timer, 0xFFFF);
        arm_to(rdram, ctx, t, s41::scene41_await_touch_c_address);
        return;
    }
    store_u16(rdram, t + timer, static_cast<uint16_t>(left - 1));
    if (!near_player(rdram, ctx, t, 162.0f)) {
        const uint32_t m = model_record(rdram, t);
        if (!missing(m)) store_u16(rdram, m + blend_armed, 0);
        install41(rdram, ctx, t, s41::scene41_actor_director_address);
    }
}

// scene41_ram_pillar(task, objects): a hit raises the pillar stage (the fourth ends the fight); else steer at the pillar
ZEPHR_FUNC void func_80246814_658FC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s41::scene41_actor_frame_start_wide, t);
    }
    if (contact_step(rdram, ctx, t, objects, contact_ram, 10).stop) return;
    if ((load_u32(rdram, t + task::contact_result) & 0x08) != 0) {
        const uint8_t stage = static_cast<uint8_t>(var_u8(rdram, bss::pillar_stage) + 1);
        set_var_u8(rdram, bss::pillar_stage, stage);
        jolt(rdram, ctx);
        sound_alt(rdram, ctx, 565);
        arm_blend(rdram, t);
        if (stage == 4) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0});
        }
        install41(rdram, ctx, t,
                  stage == 4 ? s41::scene41_finale_begin_address : s41::scene41_hold_camera_await_touch_address);
        return;
    }
    // The pillar's position: the kind record of its first object (object word +0x30).
    const uint32_t pillar = var_u32(rdram, bss::pillar_task);
    const uint32_t po = missing(pillar) ? 0 : load_u32(rdram, pillar + task::first_object);
    const uint32_t pr = missing(po) ? 0 : load_u32(rdram, po + 0x30);
    if (missing(pr)) return;
    turn_toward_xz(rdram, ctx, t, load_f32(rdram, pr + kind::x), load_f32(rdram, pr + kind::z), 128);
}
