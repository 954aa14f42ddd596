/* camera_update(u16* yaw, s16* pitch): the game's per-frame yaw and pitch of
   the view, preceded by the autosave gate and, with the analog camera setting
   on, an orbit camera that the right stick turns around the look-at.

   Angles are the game's 13-bit units (8192 per turn). The orbit keeps its yaw
   and pitch as floats and eases its radius toward the distance that the
   game's own camera goal asks for, anchoring the look-at on the player. */
#include "patch.h"

#define ENGAGE_DEFLECTION 0.15f
#define SMALLEST_DISTANCE 0.01f
#define LONGEST_FRAME_US 50000u
#define YAW_RATE (3000.0f / 50.0f)
#define PITCH_RATE (1200.0f / 50.0f)
#define PITCH_BOUND 1536.0f
#define RADIUS_MIN 16.0f
#define RADIUS_MAX 400.0f
#define NO_CAP 1e9f
#define SHRINK_HOLD_US 2000000u

typedef struct {
    float x, y, z;
} vec3;

/* The right stick as the orbit uses it: x and y with the invert settings
   applied, y as the stick gives it (for the zoom), and the sensitivities. */
typedef struct {
    float x, y, raw_y;
    int32_t sensitivity_x, sensitivity_y;
} stick_input;

HELPER vec3 sub(vec3 a, vec3 b) {
    vec3 r = {a.x - b.x, a.y - b.y, a.z - b.z};
    return r;
}
HELPER vec3 load_vec(uint32_t address, uint32_t stride) {
    vec3 r = {F32(address), F32(address + stride), F32(address + 2 * stride)};
    return r;
}
HELPER void store_vec(uint32_t address, vec3 v) {
    F32(address) = v.x;
    F32(address + 4) = v.y;
    F32(address + 8) = v.z;
}
HELPER int32_t sign_extend_13(int32_t angle) {
    angle &= 0x1FFF;
    return (angle & 0x1000) ? angle - 0x2000 : angle;
}
HELPER int32_t truncate(float v) { return (int32_t)v; }
HELPER int32_t hundredfold(float v) { return truncate(v * 100.0f); }
HELPER float length(vec3 v) { return s6_sqrtf(v.x * v.x + v.y * v.y + v.z * v.z); }

/* ---- guest state ----------------------------------------------------------- */
#define GS GAME_game_state

HELPER uint32_t camera_record(void) {
    const uint32_t holder = U32(GAME_camera_holder);
    return holder == 0 ? 0 : U32(holder + 0x2C);
}
HELPER vec3 eye_of(uint32_t camera) { return load_vec(camera + 0x30, 4); }
HELPER vec3 lookat_of(uint32_t camera) { return load_vec(camera + 0x3C, 4); }
HELPER vec3 goal_eye(void) { return load_vec(GS + 0x2C0, 12); }
HELPER vec3 goal_lookat(void) { return load_vec(GS + 0x2E8, 12); }
HELPER uint32_t camera_mode(void) { return U8(GS + 0x29A); }
HELPER int32_t gate_id(void) {
    const int32_t a = U8(GS + 0x254), b = U8(GS + 0x255), c = U8(GS + 0x256);
    return (a == 2 && b == 8 && c == 1) ? 0 : a * 10000 + b * 100 + c;
}
/* The player object, 0 when either pointer on the way is 0. */
HELPER uint32_t player(void) {
    const uint32_t task = U32(GS + 0xE0);
    return task == 0 ? 0 : U32(task + 0x2C);
}
HELPER int engaged(void) { return camera_engaged != 0; }
HELPER int switch_on(int which) { return camera_cached_switches[which] > 0; }

HELPER void trace_analog(int32_t event, float pitch) {
    native_trace_analog_camera(event, truncate(camera_yaw), truncate(pitch), (uint32_t)camera_last_roll);
}

/* ---- steps ----------------------------------------------------------------- */
HELPER void read_switches(void) {
    int32_t* s = camera_cached_switches;
    if (s[SWITCH_NO_ANCHOR] == -1) s[SWITCH_NO_ANCHOR] = native_camera_no_anchor();
    if (s[SWITCH_LEGACY_NORMAL] == -1) s[SWITCH_LEGACY_NORMAL] = native_camera_legacy_normal();
    if (s[SWITCH_FORCED_DISTANCE] == -1) s[SWITCH_FORCED_DISTANCE] = native_camera_forced_distance();
    if (s[SWITCH_NO_BASIS_FIX] == -1) s[SWITCH_NO_BASIS_FIX] = native_camera_no_basis_fix();
    if (s[SWITCH_LEGACY_TRUST] == -1) s[SWITCH_LEGACY_TRUST] = native_camera_legacy_trust();
    if (s[SWITCH_NO_MODE_GATE] == -1) s[SWITCH_NO_MODE_GATE] = native_camera_no_mode_gate();
    if (s[SWITCH_NO_AIM_RELEASE] == -1) s[SWITCH_NO_AIM_RELEASE] = native_camera_no_aim_release();
    if (s[SWITCH_LEGACY_RADIUS_EASE] == -1) s[SWITCH_LEGACY_RADIUS_EASE] = native_camera_legacy_radius_ease();
    if (s[SWITCH_NO_FRAMING_GAIN] == -1) s[SWITCH_NO_FRAMING_GAIN] = native_camera_no_framing_gain();
}

HELPER void track_one(vec3 now_value, float* copy, uint32_t* changed_us, int first, uint32_t now) {
    const int changed = copy[0] != now_value.x || copy[1] != now_value.y || copy[2] != now_value.z;
    if (first || changed) *changed_us = now;
    copy[0] = now_value.x;
    copy[1] = now_value.y;
    copy[2] = now_value.z;
}

HELPER void track_goal(uint32_t now) {
    const int first = camera_goal_tracked == 0;
    const vec3 eye = goal_eye();
    const vec3 at = goal_lookat();
    track_one(eye, camera_goal_eye_copy, &camera_goal_eye_changed_us, first, now);
    track_one(at, camera_goal_lookat_copy, &camera_goal_lookat_changed_us, first, now);
    camera_goal_tracked = 1;
}

HELPER void disengage(void) {
    if (!engaged()) return;
    trace_analog(0, camera_pitch);
    camera_zoom_scale = 1.0f;
    camera_engaged = 0;
    native_hold_c_down(0);
}

/* The orbit is not wanted here at all: give the game its inputs back. */
HELPER void release(void) {
    disengage();
    camera_zoom_scale = 1.0f;
    native_hold_c_down(0);
    native_hold_right_stick_bindings(0);
}

HELPER void engage(uint32_t camera, vec3 d, float h, float radius, uint32_t now) {
    const int32_t yaw = s6_atan2_13bit(d.z, d.x) & 0x1FFF;
    const int32_t pitch = sign_extend_13(s6_atan2_13bit(d.y, h));
    camera_yaw = (float)yaw;
    camera_pitch = (float)pitch;
    camera_current_radius = radius;
    camera_target_radius = radius;
    camera_zoom_scale = 1.0f;
    camera_last_update_us = now;
    camera_shrinking_since_us = 0;
    camera_engaged = 1;
    trace_analog(1, (float)pitch);

    /* How far the eye rebuilt from these angles lies from the real one. */
    const float cp = s6_cos_13bit(pitch);
    const vec3 at = lookat_of(camera);
    vec3 rebuilt;
    rebuilt.x = at.x + radius * (cp * s6_cos_13bit(yaw));
    rebuilt.y = at.y + radius * s6_sin_13bit(pitch);
    rebuilt.z = at.z + radius * (cp * s6_sin_13bit(yaw));
    const float error = length(sub(rebuilt, eye_of(camera)));
    native_trace_camera_rebuild(truncate(error * 1000.0f), truncate(radius * 1000.0f));
}

/* Moves the target radius toward the goal's distance; returns the cap on the
   radius (NO_CAP for none). */
HELPER float ease_target(int anchored, float goal, float player_distance, uint32_t now, float dt) {
    float cap = NO_CAP;
    float target = camera_target_radius;
    if (anchored) {
        const float normal = goal * (switch_on(SWITCH_NO_FRAMING_GAIN) ? 1.0f : camera_framing_gain);
        if (switch_on(SWITCH_LEGACY_NORMAL)) {
            const float previous = target;
            target += (normal - target) * (normal <= target ? 0.15f : 2.0f) * dt;
            if (normal < 0.85f * previous) cap = normal;
        } else {
            int ease = 1;
            if (normal < 0.85f * target) {
                uint32_t since = camera_shrinking_since_us;
                if (since == 0) {
                    since = now;
                    camera_shrinking_since_us = since;
                }
                /* A goal that shrinks for a moment (a wall passing) only caps
                   the radius; one that stays short becomes the new target. */
                if (now - since < SHRINK_HOLD_US) {
                    cap = normal;
                    ease = 0;
                }
            } else {
                camera_shrinking_since_us = 0;
            }
            const int trusted = switch_on(SWITCH_LEGACY_TRUST) || player_distance <= 30.0f;
            if (ease && (normal <= target || trusted)) target += (normal - target) * 2.0f * dt;
        }
    }
    target = clamp_f(target, RADIUS_MIN, RADIUS_MAX);
    const int32_t forced = camera_cached_switches[SWITCH_FORCED_DISTANCE];
    if (forced > 0) target = (float)forced;
    camera_target_radius = target;
    return cap;
}

HELPER stick_input read_stick(void) {
    float x, y;
    uint32_t invert_x, invert_y;
    int32_t sensitivity_x, sensitivity_y;
    native_read_right_stick(&x, &y);
    native_get_camera_invert(&invert_x, &invert_y);
    native_get_camera_sensitivity(&sensitivity_x, &sensitivity_y);
    stick_input stick = {x, y, y, sensitivity_x, sensitivity_y};
    if (invert_x != 0) stick.x = -stick.x;
    if (invert_y != 0) stick.y = -stick.y;
    return stick;
}

HELPER void orbit(uint32_t camera, stick_input stick, uint32_t now) {
    /* Frame time. */
    uint32_t elapsed = now - camera_last_update_us;
    if (elapsed > LONGEST_FRAME_US) elapsed = LONGEST_FRAME_US;
    const float dt = (float)(int32_t)elapsed / 1000000.0f;
    camera_last_update_us = now;

    /* Yaw, into 0 <= yaw < 8192: one frame turns it by far less than a turn. */
    const float x = stick.x;
    float yaw = camera_yaw + x * fabs_f(x) * (float)stick.sensitivity_x * YAW_RATE * dt;
    if (yaw >= 8192.0f) yaw -= 8192.0f;
    if (yaw < 0.0f) yaw += 8192.0f;
    if (yaw >= 8192.0f) yaw -= 8192.0f;
    camera_yaw = yaw;

    /* Pitch, or the zoom while the zoom button is held. */
    const int zoom = native_camera_zoom_pressed() != 0;
    native_hold_c_down(1);
    if (zoom) {
        const float y = stick.raw_y;
        camera_zoom_scale = clamp_f(camera_zoom_scale + y * fabs_f(y) * dt, 0.4f, 2.5f);
    } else {
        const float old = camera_pitch;
        const float limit = camera_pitch_limit;
        const float y = stick.y;
        float pitch = old - y * fabs_f(y) * (float)stick.sensitivity_y * PITCH_RATE * dt;
        pitch = clamp_f(pitch, -PITCH_BOUND, PITCH_BOUND);
        /* Past the limit the pitch may only come back toward it. */
        if (pitch > limit) pitch = old > limit ? min_f(pitch, old) : limit;
        if (pitch < -limit) pitch = old < -limit ? max_f(pitch, old) : -limit;
        camera_pitch = pitch;
    }

    /* The goal's distance, and whether the goal frames the player. */
    const vec3 goal_at = goal_lookat();
    const float goal = length(sub(goal_eye(), goal_at));
    camera_goal_distance = goal;
    const uint32_t player_object = player();
    vec3 player_position = {0.0f, 0.0f, 0.0f};
    /* Without a player object nothing anchors the radius: the target stays. */
    int anchored = 0;
    float player_distance = camera_player_goal_distance;
    if (player_object != 0) {
        player_position = load_vec(player_object + 0x04, 4);
        player_distance = length(sub(player_position, goal_at));
        camera_player_goal_distance = player_distance;
        camera_lookat_player_distance = length(sub(player_position, lookat_of(camera)));
        anchored = player_distance < 150.0f && goal > 1.0f;
    }
    camera_anchored = anchored ? 1 : 0;

    /* Radii. */
    const float cap = ease_target(anchored, goal, player_distance, now, dt);
    const float target = camera_target_radius;
    const float zoomed = target * camera_zoom_scale;
    const float desired = clamp_f(min_f(cap, zoomed), RADIUS_MIN, RADIUS_MAX);
    camera_capped = cap < zoomed ? 1 : 0;
    float current = camera_current_radius;
    float rate = 3.0f;
    if (switch_on(SWITCH_LEGACY_RADIUS_EASE)) rate = desired > current ? 1.5f : 6.0f;
    current = clamp_f(current + (desired - current) * rate * dt, RADIUS_MIN, RADIUS_MAX);
    camera_current_radius = current;

    /* The pitch limit that keeps the eye above the look-at's floor. */
    const float limit = min_f((float)s6_atan2_13bit(s6_sqrtf(current * current - 196.0f), 14.0f), PITCH_BOUND);
    camera_pitch_limit = limit;
    const float pitch = clamp_f(camera_pitch, -limit, limit);

    trace_analog(2, pitch);
    native_trace_camera_room(gate_id(), camera_mode(), anchored, camera_capped);
    native_trace_camera_distance(hundredfold(current), hundredfold(target), hundredfold(desired),
                                 hundredfold(camera_zoom_scale));
    native_trace_camera_goal(hundredfold(goal), hundredfold(camera_player_goal_distance),
                             hundredfold(camera_lookat_player_distance),
                             (now - camera_goal_lookat_changed_us) / 1000u);

    /* The look-at is drawn toward a point above the player. */
    vec3 at = lookat_of(camera);
    if (!switch_on(SWITCH_NO_ANCHOR) && player_object != 0) {
        const float k = min_f(8.0f * dt, 1.0f);
        at.x += (player_position.x - at.x) * k;
        at.y += (player_position.y + 15.0f - at.y) * k;
        at.z += (player_position.z - at.z) * k;
        store_vec(camera + 0x3C, at);
    }

    /* The eye on its sphere around the look-at. */
    const int32_t yaw_angle = truncate(camera_yaw);
    const int32_t pitch_angle = truncate(pitch);
    const float cy = s6_cos_13bit(yaw_angle);
    const float sy = s6_sin_13bit(yaw_angle);
    const float cp = s6_cos_13bit(pitch_angle);
    const float sp = s6_sin_13bit(pitch_angle);
    vec3 new_eye;
    new_eye.x = at.x + current * (cp * cy);
    new_eye.y = at.y + current * sp;
    new_eye.z = at.z + current * (cp * sy);
    store_vec(camera + 0x30, new_eye);

    /* The control basis follows the view, unless the game holds it. */
    const uint32_t latch = U8(GS + 0x234);
    const int write_basis = !switch_on(SWITCH_NO_BASIS_FIX) && latch == 0;
    const int32_t basis = s6_atan2_13bit(at.z - new_eye.z, at.x - new_eye.x) & 0x1FFF;
    if (write_basis) U16(GS + 0x232) = (uint16_t)basis;
    native_trace_camera_basis(basis, yaw_angle, latch, write_basis);
}

/* The steps before the angle computation; 0 when there is no camera to look through. */
HELPER int run(uint32_t camera) {
    const int32_t gain = truncate(camera_framing_gain * 100.0f);
    native_trace_camera_mode(camera, ((uint32_t)gain << 8) | camera_engaged);
    autosave_gate();
    read_switches();
    /* Without a camera record there is nothing to orbit and no view to measure. */
    if (camera == 0) return 0;

    if (native_analog_camera_enabled() == 0) {
        release();
        return 1;
    }
    const uint32_t now = native_get_time_us();
    track_goal(now);

    const uint32_t state_bits = U16(GS + 0x9E);
    const int gated = !switch_on(SWITCH_NO_MODE_GATE) && (gate_id() != 0 || camera_mode() != 2);
    const int aiming = !switch_on(SWITCH_NO_AIM_RELEASE) && (state_bits & 0x0010) != 0;
    if (gated || aiming) {
        release();
        return 1;
    }
    native_hold_right_stick_bindings(1);

    if (native_right_stick_clicked() != 0) {
        disengage();
        return 1;
    }

    const vec3 d = sub(eye_of(camera), lookat_of(camera));
    const float h = s6_sqrtf(d.x * d.x + d.z * d.z);
    const float radius = s6_sqrtf(h * h + d.y * d.y);
    if (radius < SMALLEST_DISTANCE || h < SMALLEST_DISTANCE) {
        disengage();
        return 1;
    }

    /* The game asks for the view several times a frame (the follow camera
       does so three or four times); the gain blends once per game frame. */
    const uint32_t this_frame = U16(GAME_frame_counter) + 1u;
    if (!engaged() && camera_gain_blended_frame != this_frame) {
        camera_gain_blended_frame = this_frame;
        const float goal = length(sub(goal_eye(), goal_lookat()));
        if (goal > 1.0f && radius > 1.0f) {
            const float gain_now = camera_framing_gain;
            camera_framing_gain = gain_now + (clamp_f(radius / goal, 1.0f, 3.0f) - gain_now) * 0.02f;
        }
    }

    const stick_input stick = read_stick();
    if (!engaged()) {
        if (fabs_f(stick.x) < ENGAGE_DEFLECTION && fabs_f(stick.y) < ENGAGE_DEFLECTION) return 1;
        engage(camera, d, h, radius, now);
    }
    orbit(camera, stick, now);
    return 1;
}

/* The game's own step: the view's yaw and pitch from the eye to the look-at. */
HELPER void write_angles(uint32_t camera, uint16_t* yaw_out, int16_t* pitch_out) {
    const vec3 d = sub(lookat_of(camera), eye_of(camera));
    const int32_t yaw = s6_atan2_13bit(d.z, d.x) & 0x1FFF;
    const int32_t pitch = sign_extend_13(s6_atan2_13bit(d.y, s6_sqrtf(d.x * d.x + d.z * d.z)));
    *yaw_out = (uint16_t)yaw;
    *pitch_out = (int16_t)pitch;
}

PATCH_FUNCTION void camera_update(uint16_t* yaw_out, int16_t* pitch_out) {
    /* Once a frame on the game's main thread, where no UI context is open:
       mod UI callbacks run here, with the frame's home area at sp as their
       event record. */
    native_run_mod_ui_callbacks();
    const uint32_t camera = camera_record();
    if (run(camera)) write_angles(camera, yaw_out, pitch_out);
}
