// The port's camera update: the game's per-frame yaw and pitch of the view,
// preceded by the autosave gate and, with the analog camera setting on, an
// orbit camera that the right stick turns around the look-at.
//
// Angles are the game's 13-bit units (8192 per turn). The orbit keeps its
// yaw and pitch as floats and eases its radius toward the distance that the
// game's own camera goal asks for, anchoring the look-at on the player.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/natives.h"
#include "velquora/patch1.h"
#include "velquora/patch2.h"
#include "velquora/patch_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"
#include "zephr/memory.h"

using namespace velquora::guest;

namespace {

namespace cam = velquora::patch_state::camera;
namespace natives = zephr::natives;
namespace s6 = velquora::section_6;

constexpr uint32_t game_state = velquora::globals::game_state;
constexpr uint32_t camera_holder = velquora::globals::camera_holder;  // word: the record whose +0x2C is the camera

constexpr float engage_deflection = 0.15f;
constexpr float smallest_distance = 0.01f;
constexpr uint32_t longest_frame_us = 50000;
constexpr float yaw_rate = 3000.0f / 50.0f;
constexpr float pitch_rate = 1200.0f / 50.0f;
constexpr float pitch_bound = 1536.0f;
constexpr float radius_min = 16.0f;
constexpr float radius_max = 400.0f;
constexpr float no_cap = 1e9f;
constexpr uint32_t shrink_hold_us = 2000000;

struct Vec3 {
    float x, y, z;
};

// The right stick as the orbit uses it: x and y with the invert settings
// applied, y as the stick gives it (for the zoom), and the sensitivities.
struct StickInput {
    float x, y, raw_y;
    int32_t sensitivity_x, sensitivity_y;
};

Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }

Vec3 load_vec(const uint8_t* rdram, uint32_t address, uint32_t stride) {
    return {load_f32(rdram, address), load_f32(rdram, address + stride),
            load_f32(rdram, address + 2 * stride)};
}
void store_vec(uint8_t* rdram, uint32_t address, const Vec3& v) {
    store_f32(rdram, address, v.x);
    store_f32(rdram, address + 4, v.y);
    store_f32(rdram, address + 8, v.z);
}

int32_t sign_extend_13(int32_t angle) {
    angle &= 0x1FFF;
    return (angle & 0x1000) ? angle - 0x2000 : angle;
}

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

int32_t hundredfold(float v) { return zephr::trunc_to_s32(v * 100.0f); }

// One frame of the camera update, over the guest state it reads and writes.
class CameraUpdate {
public:
    CameraUpdate(uint8_t* rdram, zephr_context* ctx, uint32_t frame) : rdram_(rdram), ctx_(ctx), frame_(frame) {}

    // Steps before the angle computation; false when there is no camera to look through.
    bool run();
    void write_angles(uint32_t yaw_out, uint32_t pitch_out);

private:
    // Guest state ------------------------------------------------------------------------
    uint32_t camera() const {
        const uint32_t holder = load_u32(rdram_, camera_holder);
        return holder == 0 ? 0 : load_u32(rdram_, holder + 0x2C);
    }
    Vec3 eye() const { return load_vec(rdram_, camera_ + 0x30, 4); }
    Vec3 lookat() const { return load_vec(rdram_, camera_ + 0x3C, 4); }
    Vec3 goal_eye() const { return load_vec(rdram_, game_state + 0x2C0, 12); }
    Vec3 goal_lookat() const { return load_vec(rdram_, game_state + 0x2E8, 12); }
    uint8_t camera_mode() const { return load_u8(rdram_, game_state + 0x29A); }
    int32_t gate_id() const {
        const int32_t a = load_u8(rdram_, game_state + 0x254);
        const int32_t b = load_u8(rdram_, game_state + 0x255);
        const int32_t c = load_u8(rdram_, game_state + 0x256);
        return (a == 2 && b == 8 && c == 1) ? 0 : a * 10000 + b * 100 + c;
    }
    // The player object, 0 when either pointer on the way is 0.
    uint32_t player() const {
        const uint32_t task = load_u32(rdram_, game_state + 0xE0);
        return task == 0 ? 0 : load_u32(rdram_, task + 0x2C);
    }
    bool engaged() const { return load_u8(rdram_, cam::engaged) != 0; }
    bool switch_on(cam::Switch s) const { return load_s32(rdram_, cam::switch_slot(s)) > 0; }

    // Calls ---------------------------------------------------------------------------------
    template <typename... Args>
    int32_t native(zephr_func_t* f, Args... args) {
        return call_guest(rdram_, ctx_, f, args...);
    }
    float sqrt_single(float x) { return call_guest_f32(rdram_, ctx_, s6::sqrtf, x); }
    int32_t atan2_13(float y, float x) { return call_guest(rdram_, ctx_, s6::atan2_13bit, y, x); }
    float angle_function(zephr_func_t* f, int32_t angle) {
        call_guest(rdram_, ctx_, f, angle);
        return ctx_->f0.fl;
    }
    float sin_13(int32_t angle) { return angle_function(s6::sin_13bit, angle); }
    float cos_13(int32_t angle) { return angle_function(s6::cos_13bit, angle); }
    float length(const Vec3& v) { return sqrt_single(v.x * v.x + v.y * v.y + v.z * v.z); }
    void trace_analog(int32_t event, float pitch) {
        native(natives::trace_analog_camera, event, zephr::trunc_to_s32(load_f32(rdram_, cam::yaw)), zephr::trunc_to_s32(pitch),
               load_u32(rdram_, cam::last_roll));
    }

    // Steps -----------------------------------------------------------------------------------
    void read_switches();
    void track_goal(uint32_t now);
    void disengage();
    void release();
    void engage(const Vec3& d, float h, float radius, uint32_t now);
    StickInput read_stick();
    void orbit(const StickInput& stick, uint32_t now);
    float ease_target(bool anchored, float goal, float player_distance, uint32_t now, float dt);

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t frame_;
    uint32_t camera_ = 0;
};

void CameraUpdate::read_switches() {
    static zephr_func_t* const readers[cam::switch_count] = {
        natives::camera_no_anchor,      natives::camera_legacy_normal,      natives::camera_forced_distance,
        natives::camera_no_basis_fix,   natives::camera_legacy_trust,       natives::camera_no_mode_gate,
        natives::camera_no_aim_release, natives::camera_legacy_radius_ease, natives::camera_no_framing_gain};
    for (uint32_t i = 0; i < cam::switch_count; ++i) {
        const uint32_t slot = cam::switch_slot(static_cast<cam::Switch>(i));
        if (load_s32(rdram_, slot) == -1) store_s32(rdram_, slot, native(readers[i]));
    }
}

void CameraUpdate::track_goal(uint32_t now) {
    const bool first = load_u8(rdram_, cam::goal_tracked) == 0;
    const Vec3 triples[2] = {goal_eye(), goal_lookat()};
    const uint32_t copies[2] = {cam::goal_eye_copy, cam::goal_lookat_copy};
    const uint32_t times[2] = {cam::goal_eye_changed_us, cam::goal_lookat_changed_us};
    for (int i = 0; i < 2; ++i) {
        const Vec3 old = load_vec(rdram_, copies[i], 4);
        const bool changed = old.x != triples[i].x || old.y != triples[i].y || old.z != triples[i].z;
        if (first || changed) store_u32(rdram_, times[i], now);
        store_vec(rdram_, copies[i], triples[i]);
    }
    store_u8(rdram_, cam::goal_tracked, 1);
}

void CameraUpdate::disengage() {
    if (!engaged()) return;
    trace_analog(0, load_f32(rdram_, cam::pitch));
    store_f32(rdram_, cam::zoom_scale, 1.0f);
    store_u8(rdram_, cam::engaged, 0);
    native(natives::hold_c_down, 0);
}

// The orbit is not wanted here at all: give the game its inputs back.
void CameraUpdate::release() {
    disengage();
    store_f32(rdram_, cam::zoom_scale, 1.0f);
    native(natives::hold_c_down, 0);
    native(natives::hold_right_stick_bindings, 0);
}

void CameraUpdate::engage(const Vec3& d, float h, float radius, uint32_t now) {
    const int32_t yaw = atan2_13(d.z, d.x) & 0x1FFF;
    const int32_t pitch = sign_extend_13(atan2_13(d.y, h));
    store_f32(rdram_, cam::yaw, static_cast<float>(yaw));
    store_f32(rdram_, cam::pitch, static_cast<float>(pitch));
    store_f32(rdram_, cam::current_radius, radius);
    store_f32(rdram_, cam::target_radius, radius);
    store_f32(rdram_, cam::zoom_scale, 1.0f);
    store_u32(rdram_, cam::last_update_us, now);
    store_u32(rdram_, cam::shrinking_since_us, 0);
    store_u8(rdram_, cam::engaged, 1);
    trace_analog(1, static_cast<float>(pitch));

    // How far the eye rebuilt from these angles lies from the real one.
    const float cp = cos_13(pitch);
    const Vec3 at = lookat();
    const Vec3 rebuilt{at.x + radius * (cp * cos_13(yaw)), at.y + radius * sin_13(pitch),
                       at.z + radius * (cp * sin_13(yaw))};
    const float error = length(rebuilt - eye());
    native(natives::trace_camera_rebuild, zephr::trunc_to_s32(error * 1000.0f), zephr::trunc_to_s32(radius * 1000.0f));
}

float CameraUpdate::ease_target(bool anchored, float goal, float player_distance, uint32_t now, float dt) {
    float cap = no_cap;
    float target = load_f32(rdram_, cam::target_radius);
    if (anchored) {
        const float normal = goal * (switch_on(cam::no_framing_gain) ? 1.0f : load_f32(rdram_, cam::framing_gain));
        if (switch_on(cam::legacy_normal)) {
            const float previous = target;
            target += (normal - target) * (normal <= target ? 0.15f : 2.0f) * dt;
            if (normal < 0.85f * previous) cap = normal;
        } else {
            bool ease = true;
            if (normal < 0.85f * target) {
                uint32_t since = load_u32(rdram_, cam::shrinking_since_us);
                if (since == 0) {
                    since = now;
                    store_u32(rdram_, cam::shrinking_since_us, since);
                }
                // A goal that shrinks for a moment (a wall passing) only caps
                // the radius; one that stays short becomes the new target.
                if (now - since < shrink_hold_us) {
                    cap = normal;
                    ease = false;
                }
            } else {
                store_u32(rdram_, cam::shrinking_since_us, 0);
            }
            const bool trusted = switch_on(cam::legacy_trust) || player_distance <= 30.0f;
            if (ease && (normal <= target || trusted)) target += (normal - target) * 2.0f * dt;
        }
    }
    target = clampf(target, radius_min, radius_max);
    const int32_t forced = load_s32(rdram_, cam::switch_slot(cam::forced_distance));
    if (forced > 0) target = static_cast<float>(forced);
    store_f32(rdram_, cam::target_radius, target);
    return cap;
}

StickInput CameraUpdate::read_stick() {
    const uint32_t x = frame_ + 0x20, y = frame_ + 0x24;
    const uint32_t invert_x = frame_ + 0x28, invert_y = frame_ + 0x2C;
    const uint32_t sensitivity_x = frame_ + 0x30, sensitivity_y = frame_ + 0x34;
    native(natives::read_right_stick, x, y);
    native(natives::get_camera_invert, invert_x, invert_y);
    native(natives::get_camera_sensitivity, sensitivity_x, sensitivity_y);
    StickInput stick{load_f32(rdram_, x), load_f32(rdram_, y), load_f32(rdram_, y),
                     load_s32(rdram_, sensitivity_x), load_s32(rdram_, sensitivity_y)};
    if (load_u32(rdram_, invert_x) != 0) stick.x = -stick.x;
    if (load_u32(rdram_, invert_y) != 0) stick.y = -stick.y;
    return stick;
}

void CameraUpdate::orbit(const StickInput& stick, uint32_t now) {
    // Frame time.
    uint32_t elapsed = now - load_u32(rdram_, cam::last_update_us);
    if (elapsed > longest_frame_us) elapsed = longest_frame_us;
    const float dt = static_cast<float>(elapsed) / 1000000.0f;
    store_u32(rdram_, cam::last_update_us, now);

    // Yaw.
    const float x = stick.x;
    float yaw = load_f32(rdram_, cam::yaw) + x * std::fabs(x) * static_cast<float>(stick.sensitivity_x) * yaw_rate * dt;
    // Into 0 <= yaw < 8192: one frame turns it by far less than a turn.
    if (yaw >= 8192.0f) yaw -= 8192.0f;
    if (yaw < 0.0f) yaw += 8192.0f;
    if (yaw >= 8192.0f) yaw -= 8192.0f;
    store_f32(rdram_, cam::yaw, yaw);

    // Pitch, or the zoom while the zoom button is held.
    const bool zoom = native(natives::camera_zoom_pressed) != 0;
    native(natives::hold_c_down, 1);
    if (zoom) {
        const float y = stick.raw_y;
        store_f32(rdram_, cam::zoom_scale, clampf(load_f32(rdram_, cam::zoom_scale) + y * std::fabs(y) * dt, 0.4f, 2.5f));
    } else {
        const float old = load_f32(rdram_, cam::pitch);
        const float limit = load_f32(rdram_, cam::pitch_limit);
        const float y = stick.y;
        float pitch = old - y * std::fabs(y) * static_cast<float>(stick.sensitivity_y) * pitch_rate * dt;
        pitch = clampf(pitch, -pitch_bound, pitch_bound);
        // Past the limit the pitch may only come back toward it.
        if (pitch > limit) pitch = old > limit ? std::min(pitch, old) : limit;
        if (pitch < -limit) pitch = old < -limit ? std::max(pitch, old) : -limit;
        store_f32(rdram_, cam::pitch, pitch);
    }

    // The goal's distance, and whether the goal frames the player.
    const Vec3 goal_at = goal_lookat();
    const float goal = length(goal_eye() - goal_at);
    store_f32(rdram_, cam::goal_distance, goal);
    const uint32_t player_object = player();
    Vec3 player_position{0.0f, 0.0f, 0.0f};
    // Without a player object nothing anchors the radius: the target stays.
    bool anchored = false;
    float player_distance = load_f32(rdram_, cam::player_goal_distance);
    if (player_object != 0) {
        player_position = load_vec(rdram_, player_object + 0x04, 4);
        player_distance = length(player_position - goal_at);
        store_f32(rdram_, cam::player_goal_distance, player_distance);
        store_f32(rdram_, cam::lookat_player_distance, length(player_position - lookat()));
        anchored = player_distance < 150.0f && goal > 1.0f;
    }
    store_u8(rdram_, cam::anchored, anchored ? 1 : 0);

    // Radii.
    const float cap = ease_target(anchored, goal, player_distance, now, dt);
    const float target = load_f32(rdram_, cam::target_radius);
    const float zoomed = target * load_f32(rdram_, cam::zoom_scale);
    const float desired = clampf(std::min(cap, zoomed), radius_min, radius_max);
    store_u8(rdram_, cam::capped, cap < zoomed ? 1 : 0);
    float current = load_f32(rdram_, cam::current_radius);
    float rate = 3.0f;
    if (switch_on(cam::legacy_radius_ease)) rate = desired > current ? 1.5f : 6.0f;
    current = clampf(current + (desired - current) * rate * dt, radius_min, radius_max);
    store_f32(rdram_, cam::current_radius, current);

    // The pitch limit that keeps the eye above the look-at's floor.
    const float limit =
        std::min(static_cast<float>(atan2_13(sqrt_single(current * current - 196.0f), 14.0f)), pitch_bound);
    store_f32(rdram_, cam::pitch_limit, limit);
    const float pitch = clampf(load_f32(rdram_, cam::pitch), -limit, limit);

    trace_analog(2, pitch);
    native(natives::trace_camera_room, gate_id(), camera_mode(), anchored, load_u8(rdram_, cam::capped));
    native(natives::trace_camera_distance, hundredfold(current), hundredfold(target), hundredfold(desired),
           hundredfold(load_f32(rdram_, cam::zoom_scale)));
    native(natives::trace_camera_goal, hundredfold(goal), hundredfold(load_f32(rdram_, cam::player_goal_distance)),
           hundredfold(load_f32(rdram_, cam::lookat_player_distance)),
           (now - load_u32(rdram_, cam::goal_lookat_changed_us)) / 1000);

    // The look-at is drawn toward a point above the player.
    Vec3 at = lookat();
    if (!switch_on(cam::no_anchor) && player_object != 0) {
        const float k = std::min(8.0f * dt, 1.0f);
        at.x += (player_position.x - at.x) * k;
        at.y += (player_position.y + 15.0f - at.y) * k;
        at.z += (player_position.z - at.z) * k;
        store_vec(rdram_, camera_ + 0x3C, at);
    }

    // The eye on its sphere around the look-at.
    const int32_t yaw_angle = zephr::trunc_to_s32(load_f32(rdram_, cam::yaw));
    const int32_t pitch_angle = zephr::trunc_to_s32(pitch);
    const float cy = cos_13(yaw_angle);
    const float sy = sin_13(yaw_angle);
    const float cp = cos_13(pitch_angle);
    const float sp = sin_13(pitch_angle);
    const Vec3 new_eye{at.x + current * (cp * cy), at.y + current * sp, at.z + current * (cp * sy)};
    store_vec(rdram_, camera_ + 0x30, new_eye);

    // The control basis follows the view, unless the game holds it.
    const uint8_t latch = load_u8(rdram_, game_state + 0x234);
    const bool write_basis = !switch_on(cam::no_basis_fix) && latch == 0;
    const int32_t basis = atan2_13(at.z - new_eye.z, at.x - new_eye.x) & 0x1FFF;
    if (write_basis) store_u16(rdram_, game_state + 0x232, static_cast<uint16_t>(basis));
    native(natives::trace_camera_basis, basis, yaw_angle, latch, write_basis);
}

bool CameraUpdate::run() {
    camera_ = camera();
    const int32_t gain = zephr::trunc_to_s32(load_f32(rdram_, cam::framing_gain) * 100.0f);
    native(natives::trace_camera_mode, camera_,
           (static_cast<uint32_t>(gain) << 8) | load_u8(rdram_, cam::engaged));
    velquora::patch1::autosave_gate(rdram_, ctx_);
    read_switches();
    // Without a camera record there is nothing to orbit and no view to measure.
    if (camera_ == 0) return false;

    if (native(natives::analog_camera_enabled) == 0) {
        release();
        return true;
    }
    const uint32_t now = static_cast<uint32_t>(native(natives::get_time_us));
    track_goal(now);

    const uint16_t state_bits = load_u16(rdram_, game_state + 0x9E);
    const bool gated = !switch_on(cam::no_mode_gate) && (gate_id() != 0 || camera_mode() != 2);
    const bool aiming = !switch_on(cam::no_aim_release) && (state_bits & 0x0010) != 0;
    if (gated || aiming) {
        release();
        return true;
    }
    native(natives::hold_right_stick_bindings, 1);

    if (native(natives::right_stick_clicked) != 0) {
        disengage();
        return true;
    }

    const Vec3 d = eye() - lookat();
    const float h = sqrt_single(d.x * d.x + d.z * d.z);
    const float radius = sqrt_single(h * h + d.y * d.y);
    if (radius < smallest_distance || h < smallest_distance) {
        disengage();
        return true;
    }

    // The game asks for the view several times a frame (the follow camera
    // does so three or four times); the gain blends once per game frame.
    const uint32_t this_frame = load_u16(rdram_, velquora::globals::frame_counter) + 1u;
    if (!engaged() && load_u32(rdram_, cam::gain_blended_frame) != this_frame) {
        store_u32(rdram_, cam::gain_blended_frame, this_frame);
        const float goal = length(goal_eye() - goal_lookat());
        if (goal > 1.0f && radius > 1.0f) {
            const float gain_now = load_f32(rdram_, cam::framing_gain);
            store_f32(rdram_, cam::framing_gain, gain_now + (clampf(radius / goal, 1.0f, 3.0f) - gain_now) * 0.02f);
        }
    }

    const StickInput stick = read_stick();
    if (!engaged()) {
        if (std::fabs(stick.x) < engage_deflection && std::fabs(stick.y) < engage_deflection) return true;
        engage(d, h, radius, now);
    }
    orbit(stick, now);
    return true;
}

// The game's own step: the view's yaw and pitch from the eye to the look-at.
void CameraUpdate::write_angles(uint32_t yaw_out, uint32_t pitch_out) {
    const Vec3 d = lookat() - eye();
    const int32_t yaw = atan2_13(d.z, d.x) & 0x1FFF;
    const int32_t pitch = sign_extend_13(atan2_13(d.y, sqrt_single(d.x * d.x + d.z * d.z)));
    store_u16(rdram_, yaw_out, static_cast<uint16_t>(yaw));
    store_s16(rdram_, pitch_out, static_cast<int16_t>(pitch));
}

constexpr uint32_t update_frame_size = 0x40;

}  // namespace

// camera_update(u16* yaw, s16* pitch)
ZEPHR_FUNC void func_80801970_000970(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t yaw_out = static_cast<uint32_t>(ctx->r4);
    const uint32_t pitch_out = static_cast<uint32_t>(ctx->r5);
    GuestFrame frame(ctx, update_frame_size);
    // Once a frame on the game's main thread, where no UI context is open:
    // mod UI callbacks run here, with the frame's home area at sp as their
    // event record.
    call_guest(rdram, ctx, zephr::natives::run_mod_ui_callbacks);
    CameraUpdate update(rdram, ctx, frame.at(0));
    if (update.run()) update.write_angles(yaw_out, pitch_out);
}

// camera_get_roll(s16* roll) -> roll
ZEPHR_FUNC void func_80802F8C_001F8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t roll_out = static_cast<uint32_t>(ctx->r4);
    GuestFrame frame(ctx, 0x28);
    const uint32_t yaw = frame.at(0x20);
    const uint32_t pitch = frame.at(0x22);
    call_guest(rdram, ctx, velquora::patch2::camera_update, yaw, pitch);

    const uint32_t holder = load_u32(rdram, camera_holder);
    const uint32_t camera = holder == 0 ? 0 : load_u32(rdram, holder + 0x2C);
    const bool orbiting = load_u8(rdram, cam::engaged) != 0;
    int32_t roll = 0;
    if ((orbiting && call_guest(rdram, ctx, natives::camera_roll_fix_enabled) != 0) || camera == 0) {
        store_s16(rdram, roll_out, 0);
    } else {
        frame.set_stack_argument(rdram, 0x10, load_u32(rdram, camera + 0x50));
        frame.set_stack_argument(rdram, 0x14, roll_out);
        call_guest(rdram, ctx, velquora::section_11::camera_roll_from_up_vector, load_u16(rdram, yaw),
                   load_s16(rdram, pitch), load_u32(rdram, camera + 0x48),
                   load_u32(rdram, camera + 0x4C));
        roll = load_s16(rdram, roll_out);
        if (roll & 0x1000) roll -= 0x2000;
    }
    store_s32(rdram, cam::last_roll, roll);
    return_s32(ctx, roll);
}
