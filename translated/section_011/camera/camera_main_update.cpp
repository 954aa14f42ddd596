// The follow camera's per-frame handler (camera mode 2): the goal hand-off,
// the measurements, the camera buttons (C-up height levels, the R look
// mode), one of two follow phases (standing, moving), the wall-clearance and
// look-mode passes, the jitter watch, the published view heading, and the
// write-out of eye, target and up vector.
#include <cmath>
#include <cstdint>

#include "camera_access.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gsf = velquora::section11::game_state;

// These copies are written at the end of a follow frame, so during the frame they still hold the
// previous frame's eye and target. The easing and the jitter watch depend on that.
constexpr uint32_t task_eye = follow_task::eye_copy, task_target = follow_task::target_copy;
constexpr uint32_t draw_flag = velquora::kernel::game_object::visible;
constexpr uint16_t button_a = 0x8000, button_r = 0x0010, button_c_up = 0x0008;
constexpr uint32_t live_pressed = globals::controller_state_first_address + 4;

// The handler's section-11 variables.
constexpr uint32_t debug_switch = globals::camera_debug_toggles + 4;
// The settle flag covers both heights: the moving follow clears it once the eye flag and the
// target flag are both down.
constexpr uint32_t settle_flag = globals::camera_settle_flag, eye_settling = globals::eye_height_settling,
                   target_settling = globals::target_height_settling;
// The player's position on the previous frame; speed and fall are differences against it.
constexpr uint32_t last_pos = globals::player_last_position;

// The doubles of the segment's read-only data, by address.
double k(const uint8_t* rdram, uint32_t address) { return load_f64(rdram, address); }

// The size of an angle taken the shorter way round, with 0x2000 to a full turn. For example -16
// masks to 0x1FF0, has bit 0x1000 set, and gives 16.
int32_t wrap13abs(int32_t x) { return (x & 0x1000) ? 0x2000 - (x & 0x1FFF) : (x & 0xFFF); }
// Narrowing happens only where this is called. Moving a call changes where a result is rounded,
// and with it the last bits of the camera position.
float f(double v) { return static_cast<float>(v); }
double d(float v) { return static_cast<double>(v); }

// The working state of one frame, filled by the handler and then changed in place. A follow phase
// may replace the heading, the distance and the offsets, and the later passes use the replaced
// values.
struct Frame {
    uint32_t task, objects, camera, player_obj, player;
    uint32_t frame;  // the handler's own guest stack frame
    // All in units of 0x2000 to a turn. `heading` points from the eye to the target, and `rel` is
    // the wrapped amount by which the player's facing differs from it.
    int32_t heading, pitch, facing, rel;
    // `speed` is the horizontal distance moved since the last frame, `fall` is positive while the
    // player drops, and `hd` is the horizontal distance from eye to target.
    float speed, fall, dx, dy, dz, hd;
    // Raised by the moving follow when the eye is too far from the target; the wall sweeps then do
    // nothing for the rest of the frame.
    bool skip_sweep;
    uint32_t motion;
    // `P` is the player's position now, and `L` the one from the previous frame.
    Vec3 P, L;
    int32_t yaw;
};
// Three half-words for the angles, a vector at 0x28 and six floats at 0x34 that end at 0x4C. The
// slots must neither overlap nor pass frame_size, because guest routines are given addresses
// inside them.
constexpr uint32_t heading_slot = 0x20, pitch_slot = 0x22, roll_slot = 0x24, pre_sweep_slot = 0x28, six_slot = 0x34,
                   frame_size = 0x58;

// These accessors go to guest memory each time, so a change made to the record by a guest routine
// is seen by the next reader.
float eye_y(uint8_t* r, const Frame& fr) { return load_f32(r, fr.camera + record::eye + 4); }
Vec3 eye(uint8_t* r, const Frame& fr) { return load_vec(r, fr.camera + record::eye); }
Vec3 target(uint8_t* r, const Frame& fr) { return load_vec(r, fr.camera + record::target); }
void set_eye_xz(uint8_t* r, const Frame& fr, float x, float z) {
    store_f32(r, fr.camera + record::eye, x);
    store_f32(r, fr.camera + record::eye + 8, z);
}
void set_eye_y(uint8_t* r, const Frame& fr, float y) { store_f32(r, fr.camera + record::eye + 4, y); }

bool standing_motion(uint32_t id) { return id >= 0x01680048 && id <= 0x0168004B; }

// ---- camera buttons: height levels and the R look mode ---------------------------------------

void height_levels(uint8_t* r) {
    if (load_u16(r, gs + gsf::player_input + 4) & button_c_up) {
        // Carries on in the direction of the last change and turns back at the ends. Level 1 after
        // 0 gives 2, level 2 after 1 gives 3 and so 1, level 1 after 2 gives 0, and level 0 after
        // 1 gives -1 and so 1. The signed cast is what makes that -1 visible to the range test.
        int32_t next = static_cast<int8_t>(static_cast<uint8_t>(2 * load_u8(r, globals::zoom_level) -
                                                                load_u8(r, globals::zoom_level_prev)));
        if (next < 0 || next > 2) next = 1;
        store_u8(r, globals::zoom_level_prev, load_u8(r, globals::zoom_level));
        store_u8(r, globals::zoom_level, static_cast<uint8_t>(next));
        // Makes both follow phases ease the eye to the new level by an eighth per frame until the
        // step becomes small.
        store_u8(r, globals::zoom_settling, 1);
    }
    const uint8_t level = load_u8(r, globals::zoom_level);
    // Added to the eye's base height of 25 above the player, so the three levels stand at 15, 25
    // and 40.
    store_f32(r, gs + block::height_level_offset, level == 0 ? -10.0f : level == 2 ? 15.0f : 0.0f);
}

void look_mode_buttons(uint8_t* r, const Frame& fr) {
    const bool held = load_u16(r, gs + gsf::player_input + 2) & button_r;
    const uint8_t active = load_u8(r, globals::look_mode_active);
    // Entry needs a standing motion, but leaving depends only on the button. The mode therefore
    // stays on if the motion changes while the button is held.
    if (held && standing_motion(fr.motion) && active == 0) {
        // The 0x40 added here is taken off again on release, so entry and exit must stay paired
        // through the active flag. `rel` was measured before this call, so the offset first counts
        // on the next frame.
        store_s16(r, globals::look_yaw_offset, static_cast<int16_t>(wrap13s(load_s16(r, globals::look_yaw_offset) + 0x40)));
        store_u8(r, globals::look_mode_active, 1);
        store_f32(r, globals::look_mode_distance, 37.5f);
        // Drops pending settling and follow requests; a leftover one would reload the ramp counter
        // and hold back the easing in standing_follow.
        store_u8(r, eye_settling, 0);
        store_u8(r, target_settling, 0);
        store_u8(r, settle_flag, 0);
        store_u8(r, gs + block::follow_request, 0);
    } else if (!held && active == 1) {
        store_s16(r, globals::look_yaw_offset, static_cast<int16_t>(wrap13s(load_s16(r, globals::look_yaw_offset) - 0x40)));
        store_u8(r, globals::look_mode_active, 0);
        store_f32(r, globals::look_mode_distance, 75.0f);
        // look_mode_pass may have hidden the player's model while the eye was close, so leaving
        // the mode has to show it again.
        if (!missing(fr.player_obj)) store_u8(r, fr.player_obj + draw_flag, 1);
    }
}

// ---- the standing follow ---------------------------------------------------------------------

void standing_follow(uint8_t* r, zephr_context* ctx, Frame& fr) {
    const Vec3 te = load_vec(r, fr.task + task_eye);
    const float off = load_f32(r, gs + block::height_level_offset);
    const bool look = load_u8(r, globals::look_mode_active) != 0;
    const Vec3& P = fr.P;

    if (load_u8(r, globals::zoom_settling)) {
        // Moves from last frame's height an eighth of the way to the wanted one. From 100 toward
        // 140 the eye goes to 105. The flag falls once a frame's step is below the threshold.
        set_eye_y(r, fr, f(d(te.y) + ((d(P.y) + 25.0 + d(off)) - d(te.y)) * 0.125));
        if (d(std::fabs(eye_y(r, fr) - te.y)) < k(r, 0x80187430)) store_u8(r, globals::zoom_settling, 0);
    }
    // A turn of 17 units or more since the last frame cancels the follow request.
    if (wrap13abs(load_s16(r, globals::player_yaw_prev) - fr.yaw) >= 17) store_u8(r, gs + block::follow_request, 0);

    if (load_u8(r, settle_flag) || load_u8(r, gs + block::follow_request) == 2)
        store_s32(r, globals::follow_ramp_counter, 12);
    // While the reload to 12 repeats, the count stays at 11 after the decrement and the whole
    // easing block is skipped. Once it stops, the count runs down from 10 to 0.
    int32_t n = load_s32(r, globals::follow_ramp_counter);
    if (n != 0) store_s32(r, globals::follow_ramp_counter, --n);
    if (n < 11) {
        // The ramp goes from 0 at a count of 10 to 1 at 0 and is then squared, so a count of 5
        // gives 0.25. After a moving frame, which stores 10, the first standing frame gets 0.01.
        const double ramp = (10 - n) / 10.0;
        const float kk = f(ramp * ramp);
        Vec3 T = target(r, fr);
        // 4. the target drifts toward the head point.
        Vec3 v{T.x - P.x, f(d(T.y) - (d(P.y) + 15.0)), T.z - P.z};
        // `v` runs from the point 15 above the player to the target, and L is its length. Under
        // the threshold the target is left where it is.
        const float L = sqrt_f32(r, ctx, v.x * v.x + v.y * v.y + v.z * v.z);
        if (d(L) > k(r, 0x80187438)) {
            if (!look) {
                // The target loses a sixteenth of its offset from the head point on each axis.
                T = {f(d(T.x) - d(v.x) * 0.0625), f(d(T.y) - d(v.y) * 0.0625), f(d(T.z) - d(v.z) * 0.0625)};
            } else {
                const Vec3 h{f(d(v.x) * 0.5), f(d(v.y) * 0.5), f(d(v.z) * 0.5)};
                const float hl = sqrt_f32(r, ctx, h.x * h.x + h.y * h.y + h.z * h.z);
                const Vec3 head{T.x - v.x, T.y - v.y, T.z - v.z};
                float e = 0.0f;
                Vec3 q{};
                // In look mode the cast runs from the head point out to the target, to find a wall
                // standing between them.
                if (cast_segment(r, ctx, s11::raycast_nearest_skip_surfaces_2, head, T) != 0) {
                    const Vec3 hit = cast_hit_point(r);
                    // Backs off one unit from the wall toward the head, since v / L is the unit
                    // vector pointing outward.
                    q = {hit.x - v.x / L, hit.y - v.y / L, hit.z - v.z / L};
                    const float ex = q.x - T.x, ey = q.y - T.y, ez = q.z - T.z;
                    e = sqrt_f32(r, ctx, ex * ex + ey * ey + ez * ez);
                }
                // Takes the larger of the two corrections. With L = 8 the half step is 4: a wall 3
                // units short of the target gives e = 4 and wins, while one 2 units short gives 3
                // and the half step is used. Without a hit, e stays 0.
                if (hl <= e) T = q;
                else T = {f(d(T.x) - d(h.x)), f(d(T.y) - d(h.y)), f(d(T.z) - d(h.z))};
            }
            store_vec(r, fr.camera + record::target, T);
        }
        // 5. the horizontal distance eases toward the preferred one.
        const double D = k(r, 0x80187440), half_k = 0.5 * d(kk);
        // Kept from before the easing, because the wall test below works from the distance the
        // frame started with.
        const float old_hd = fr.hd;
        // Inside a band of half_k around D the distance is set to 75; outside it, an eighth of the
        // difference is removed, so an excess of 16 becomes 14. The band widens as the ramp grows.
        if (D - half_k <= d(fr.hd) && d(fr.hd) <= D + half_k) fr.hd = 75.0f;
        else fr.hd = f(d(fr.hd) - (d(fr.hd) - D) * 0.125);
        // 6. the heading turns toward the direction behind the player; the eye is placed from the target.
        float dist = fr.hd;
        if (!look) {
            // The turn is half of `rel` times the squared ramp value, limited to 128 units a
            // frame. At full ramp a `rel` of 200 turns by 100, while 400 would give 200 and is cut
            // to 128.
            const double s = std::fabs(static_cast<double>(fr.rel)) * half_k * d(kk);
            if (s <= 128.0) fr.heading = zephr::trunc_to_s32(d(kk) * (half_k * fr.rel) + fr.heading);
            else fr.heading += fr.rel >= 0 ? 128 : -128;
        } else {
            // Look mode has no turn limit: at full ramp the heading takes up the entire difference
            // in one frame.
            fr.heading = zephr::trunc_to_s32(static_cast<float>(fr.rel) * kk + static_cast<float>(fr.heading));
            dist = load_f32(r, globals::look_mode_distance);
        }
        // Keeps the side the player faces relative to the heading measured at frame start; it
        // decides the sign of the lateral lead below.
        const int32_t sign_value = -fr.rel;
        float c = cos13(r, ctx, fr.heading), sn = sin13(r, ctx, fr.heading);
        // The heading points from eye to target, so the eye goes `dist` units back along it. The
        // height is left to step 8.
        set_eye_xz(r, fr, T.x - dist * c, T.z - sn * dist);
        // 7. a wall behind the eye pulls the distance in.
        if (!look) {
            // The probe ends 5 units beyond the new eye position, so a wall is noticed before the
            // eye touches it.
            const Vec3 p{f(d(T.x) - (d(fr.hd) + 5.0) * d(c)), eye_y(r, fr), f(d(T.z) - (d(fr.hd) + 5.0) * d(sn))};
            if (cast_segment(r, ctx, s11::raycast_nearest_skip_surfaces_2, T, p) != 0) {
                const Vec3 hit = cast_hit_point(r);
                const float ex = p.x - hit.x, ez = p.z - hit.z;
                // How far the probe's end lies past the wall: 5 or more means that the wall is at
                // the eye's place or nearer to the target, and less means that it is just behind
                // the eye.
                const float e = sqrt_f32(r, ctx, ex * ex + ez * ez);
                if (e >= 5.0f) {
                    const double D2 = k(r, 0x80187448);
                    // The eased distance is dropped here; the frame's starting distance moves half
                    // a unit toward D2 instead, or becomes 75 once it is within half a unit.
                    if (std::fabs(D2 - d(old_hd)) > 0.5) fr.hd = d(old_hd) <= D2 ? old_hd + 0.5f : old_hd - 0.5f;
                    else fr.hd = 75.0f;
                } else {
                    // Blends by closeness so that the two cases meet without a jump. With a
                    // starting distance of 60, an eased one of 62 and e = 2.5, the result is
                    // halfway between 60.5 and 62, which is 61.25.
                    fr.hd = f(((d(old_hd) + 0.5) * d(e) + (5.0 - d(e)) * d(fr.hd)) / 5.0);
                }
                c = cos13(r, ctx, fr.heading);
                sn = sin13(r, ctx, fr.heading);
                set_eye_xz(r, fr, T.x - fr.hd * c, T.z - fr.hd * sn);
            }
        }
        // 8. the eye height.
        if (!look) {
            if (load_u8(r, settle_flag) == 0) {
                const double want = (d(P.y) + 25.0) + d(off);
                const float ey = eye_y(r, fr), diff = f(d(ey) - want);
                // Moves at most kk per frame, that is one unit at full ramp, and lands on the
                // wanted height when within one unit of it. While the settle flag is up the height
                // is not touched here.
                if (diff > 1.0f) set_eye_y(r, fr, f(d(ey) - d(kk)));
                else if (diff < -1.0f) set_eye_y(r, fr, f(d(ey) + d(kk)));
                else set_eye_y(r, fr, f(want));
            }
        } else {
            const float gx = te.z - P.z, gz = te.x - P.x;
            // The horizontal distance from last frame's eye to the player. Under 20 units it makes
            // the height offsets below grow.
            const double dd = d(sqrt_f32(r, ctx, gx * gx + gz * gz));
            const double base = d(P.y) + 25.0, ty = d(te.y);
            const double ga = d(load_f32(r, globals::look_height_gain_a)), gb = d(load_f32(r, globals::look_height_gain_b));
            if (fr.motion == 0x0168004A) {
                // Aims 20 below the base height. Nearer than 20 units the offset grows by the
                // missing distance times the gain: at 10 units with a gain of 1 it is 30. Both
                // formulas give 20 at the boundary, so the goal does not jump there; only the rate
                // changes, from a quarter to an eighth.
                if (dd >= 20.0) set_eye_y(r, fr, f(ty + ((base - 20.0) - ty) * 0.25));
                else set_eye_y(r, fr, f(ty + ((base - d(f((20.0 - dd) * ga + 20.0))) - ty) * 0.125));
            } else if (fr.motion == 0x01680048 || fr.motion == 0x01680049) {
                set_eye_y(r, fr, f(ty + (base - ty) * 0.25));
            } else if (fr.motion == 0x0168004B) {
                // The counterpart that raises the eye: 10 above the base height, plus the missing
                // distance times the second gain when nearer than 20 units.
                if (dd >= 20.0) set_eye_y(r, fr, f(ty + ((base + 10.0) - ty) * 0.25));
                else set_eye_y(r, fr, f(ty + (d(f((20.0 - dd) * gb + 10.0)) + base - ty) * 0.125));
            } else {
                // Reached when look mode is still held during a motion without a height rule; the
                // eye height stays and the gains are printed.
                GuestFrame call(ctx, 0x18);
                call_guest(r, ctx, s6::print_text_ex, 8, 20, 110, globals::look_height_gain_format,
                           zephr::trunc_to_s32(load_f32(r, globals::look_height_gain_a)),
                           zephr::trunc_to_s32(load_f32(r, globals::look_height_gain_b)));
            }
        }
        // 9. the lead offsets the moving follow continues from.
        store_f32(r, globals::lead_offset_z, T.z - P.z);
        store_f32(r, globals::lead_offset_x, T.x - P.x);
        const float lx = load_f32(r, globals::lead_offset_x), lz = load_f32(r, globals::lead_offset_z);
        const float len = sqrt_f32(r, ctx, lx * lx + lz * lz);
        // The length loses the side, so it is put back from the sign of `rel`: a positive `rel`
        // gives a negative lead.
        store_f32(r, globals::lateral_lead, sign_value < 0 ? -len : len);
    }
    // Done even when the ramp skipped the easing: a standing player gets the camera's heading
    // published without delay.
    store_u8(r, gs + block::heading_hold, 0);
    store_s16(r, gs + block::view_heading, static_cast<int16_t>(fr.heading));
    // Compared on the next frame to notice that the player has turned.
    store_s16(r, globals::player_yaw_prev, static_cast<int16_t>(fr.yaw));
}

// ---- the moving follow -----------------------------------------------------------------------

void moving_follow(uint8_t* r, zephr_context* ctx, Frame& fr) {
    const double M = k(r, 0x80187450);
    // With too little movement the phase leaves everything alone, including the ramp counter.
    if (d(fr.speed) <= M && std::fabs(d(fr.fall)) <= M) return;
    const Vec3 &P = fr.P, &Q = fr.L;
    const Vec3 te = load_vec(r, fr.task + task_eye), tt = load_vec(r, fr.task + task_target);
    const float off = load_f32(r, gs + block::height_level_offset);
    const bool landing = fr.motion >= 0x0168003E && fr.motion <= 0x01680040;

    // 2. landing motions.
    if (load_u8(r, gs + block::follow_request) == 2 && landing) store_u8(r, gs + block::follow_request, 0);
    // A height change of 2 units or more in one frame during these motions starts the slow rise of
    // the target below.
    if (landing && std::fabs(P.y - Q.y) >= 2.0f) store_u8(r, globals::vertical_move_flag, 1);
    // 3. the target height from last frame's.
    Vec3 T = target(r, fr);
    // Half of what separates last frame's target from the point 15 above the player. With the
    // player at 20 and the target at 15 this is 10: the flag limits the rise to 15.5, otherwise
    // the target goes to 25. The flag ends when the target no longer needs to rise.
    const float g = f(((d(P.y) + 15.0) - d(tt.y)) / 2.0);
    if (load_u8(r, globals::vertical_move_flag) && g > 0.0f) {
        T.y = tt.y + 0.5f;
    } else {
        store_u8(r, globals::vertical_move_flag, 0);
        T.y = tt.y + g;
        store_u8(r, target_settling, 0);
    }
    // 4. the eye height.
    const double want = (d(P.y) + 25.0) + d(off);
    const float ey0 = eye_y(r, fr), dey = f(d(ey0) - want);
    // During these three motions the eye eases by an eighth per frame and the speed-dependent step
    // is bypassed.
    if (fr.motion == 0x01680011 || fr.motion == 0x01680025 || fr.motion == 0x01680026) {
        set_eye_y(r, fr, f(d(te.y) + (want - d(te.y)) * 0.125));
        store_u8(r, eye_settling, 0);
    } else {
        const double F = load_u8(r, settle_flag) ? k(r, 0x80187458) : k(r, 0x80187460);
        // The step grows with the player's speed and the height level: the factor beside the speed
        // is 8 at level 1, 23 at level 2 and -2 at level 0, whose sign is removed by the absolute
        // value.
        const float step = f(std::fabs(d(fr.speed * ((off + 25.0f) - 17.0f)) * F));
        bool go_on = true;
        if (load_u8(r, eye_settling)) {
            // A negative product means that the eye was on one side of last frame's wanted height
            // and is on the other side of this frame's. The wanted height has passed it, so the
            // eye joins it and settling ends.
            if ((d(ey0) - ((d(Q.y) + 25.0) + d(off))) * d(dey) < 0.0) {
                set_eye_y(r, fr, f(want));
                store_u8(r, eye_settling, 0);
                go_on = false;
            } else {
                const float base = off + 25.0f;
                // The size of the base height less 15: 10 at level 1, 25 at level 2 and 0 at level
                // 0. An eye further off than this stops settling and keeps its height for this
                // frame.
                const float lim = base >= 0.0f ? base - 15.0f : 15.0f - base;
                if (std::fabs(dey) > lim) {
                    store_u8(r, eye_settling, 0);
                    go_on = false;
                }
            }
        }
        if (go_on) {
            if (load_u8(r, globals::zoom_settling) == 0) {
                // Takes the last step exactly onto the wanted height; a full step there would
                // overshoot and make the eye swing around it.
                if (std::fabs(dey) <= step) {
                    set_eye_y(r, fr, f(want));
                    store_u8(r, eye_settling, 0);
                } else {
                    set_eye_y(r, fr, dey >= 0.0f ? ey0 - step : ey0 + step);
                }
            } else {
                // After a change of level the eye eases from last frame's height instead, and both
                // flags fall once a frame's step is small.
                set_eye_y(r, fr, f(d(te.y) + (want - d(te.y)) * 0.125));
                if (d(std::fabs(eye_y(r, fr) - te.y)) < k(r, 0x80187468)) {
                    store_u8(r, eye_settling, 0);
                    store_u8(r, globals::zoom_settling, 0);
                }
            }
        }
    }
    // 5. the target height clamp.
    const double C = k(r, 0x80187470);
    {
        // On top of step 3, the target moves toward the head height by up to an amount
        // proportional to speed, and lands on it when it is nearer than that.
        const double lim = C * d(fr.speed);
        const float dt = f(d(T.y) - (d(P.y) + 15.0));
        if (d(dt) > lim) T.y = f(d(T.y) - lim);
        else if (d(dt) < -lim) T.y = f(d(T.y) + lim);
        else {
            T.y = P.y + 15.0f;
            store_u8(r, target_settling, 0);
        }
        // Both heights must have arrived. Until this flag falls, standing_follow keeps reloading
        // its ramp and does not ease.
        if (load_u8(r, eye_settling) == 0 && load_u8(r, target_settling) == 0) store_u8(r, settle_flag, 0);
    }
    // 6. the lead marker and the lateral lead.
    {
        // Depends on how far the player faces sideways to the view. Facing along the heading gives
        // the cosine of a quarter turn, so no lead; a facing 0x800 below the heading gives the
        // full positive lead, and 0x800 above it the full negative one.
        const float c = cos13(r, ctx, static_cast<int16_t>(fr.facing - fr.heading + 0x800));
        const float want_lead = f(18.0 * (d(fr.hd) / k(r, 0x80187478)) * d(c));
        GuestFrame out(ctx, 0x20);
        const uint32_t ox = static_cast<uint32_t>(out.at(0x18)), oz = ox + 4;
        call_guest(r, ctx, s11::rotate_pair_by_angle, static_cast<int32_t>(static_cast<int16_t>(0x800 - fr.heading)),
                   want_lead, 0.0f, ox, oz);
        const uint32_t lead_obj = missing(fr.objects) ? 0 : load_u32(r, fr.objects + 8);
        const uint32_t rec = missing(lead_obj) ? 0 : load_u32(r, lead_obj + velquora::kernel::game_object::small_record);
        // Marks the full wanted lead at the target's height, while the camera itself uses the
        // rate-limited lead worked out below.
        if (!missing(rec)) store_vec(r, rec + 4, {P.x + load_f32(r, ox), T.y, P.z + load_f32(r, oz)});
        const float lead = load_f32(r, globals::lateral_lead);
        const float change = want_lead - lead;
        const int32_t dir = change >= 0.0f ? 1 : -1;
        // Counts the frames for which the lead has kept changing in the same direction; a change
        // of direction starts again at 0.
        int32_t run = 0;
        if (dir == load_s32(r, globals::lead_run_sign)) run = load_s32(r, globals::lead_run_count) + 1;
        else store_s32(r, globals::lead_run_sign, dir);
        store_s32(r, globals::lead_run_count, run);
        float limit;
        // With the button up the limit scales with speed and builds up over the run: at a run of 5
        // it is half of C times the speed, and from 20 on another factor applies. With the button
        // down a fixed limit is used, whatever the speed.
        if (!(load_u16(r, gs + 0x7E) & button_a))
            limit = run < 20 ? f(C * d(fr.speed) * (run / 10.0) * dir) : f(k(r, 0x80187480) * d(fr.speed) * dir);
        else limit = f(k(r, 0x80187488) * dir);
        // At most half of the remaining change is taken per frame, so the lead closes in on its
        // goal without passing it.
        const float half = f(d(change) * 0.5);
        store_f32(r, globals::lateral_lead, lead + (std::fabs(half) <= std::fabs(limit) ? half : limit));
    }
    // 7. the target's x and z a quarter of the way toward the led player.
    {
        const float lead = load_f32(r, globals::lateral_lead);
        // The lead points a quarter turn from the heading, so it shifts the target across the view
        // and not along it.
        const float lx = lead * cos13(r, ctx, fr.heading - 0x800), lz = lead * sin13(r, ctx, fr.heading - 0x800);
        store_f32(r, globals::lead_offset_x, lx);
        store_f32(r, globals::lead_offset_z, lz);
        T.x = f(d(tt.x) + d((P.x + lx) - tt.x) * 0.25);
        T.z = f(d(tt.z) + d((P.z + lz) - tt.z) * 0.25);
        store_vec(r, fr.camera + record::target, T);
    }
    // 8. re-measure.
    Vec3 E = eye(r, fr);
    fr.dx = T.x - E.x;
    fr.dz = T.z - E.z;
    fr.hd = sqrt_f32(r, ctx, fr.dx * fr.dx + fr.dz * fr.dz);
    fr.heading = atan2_13(r, ctx, fr.dz, fr.dx) & 0x1FFF;
    fr.rel = wrap13s(fr.facing - fr.heading);
    // 9. distance rules.
    if (d(fr.hd) > k(r, 0x80187490)) fr.skip_sweep = true;
    if (d(fr.hd) > k(r, 0x80187498)) {
        // Removes a quarter of the excess over the limit. Both offsets are scaled by the same
        // ratio, so the eye slides along the line to the target and the heading stays valid.
        const float next = f(d(fr.hd) - (d(fr.hd) - k(r, 0x801874A0)) * 0.25);
        fr.dx = fr.dx * (next / fr.hd);
        fr.dz = fr.dz * (next / fr.hd);
        fr.hd = sqrt_f32(r, ctx, fr.dx * fr.dx + fr.dz * fr.dz);
        E.x = T.x - fr.dx;
        E.z = T.z - fr.dz;
        set_eye_xz(r, fr, E.x, E.z);
    }
    // A slow player turned more than a quarter turn away from the view direction gets more room:
    // the eye backs off a quarter of the way to the wanted distance, which is largest at speed 0.
    if (fr.speed < 1.0f && std::abs(fr.rel) > 0x800) {
        const float want_d = f(k(r, 0x801874A8) - 40.0 * d(fr.speed));
        if (fr.hd < want_d) {
            E.x = f(d(E.x) - d(E.x - (T.x - want_d * fr.dx / fr.hd)) * 0.25);
            E.z = f(d(E.z) - d(E.z - (T.z - want_d * fr.dz / fr.hd)) * 0.25);
            set_eye_xz(r, fr, E.x, E.z);
        }
    }
    // 10. the side push when the player runs toward the camera.
    if (load_u8(r, gs + block::heading_hold) == 0 && d(fr.hd) < k(r, 0x801874B0)) {
        store_f32(r, globals::side_push_x, 0.0f);
        store_f32(r, globals::side_push_z, 0.0f);
        store_f32(r, globals::side_push_length, 0.0f);
    }
    if (d(fr.hd) < k(r, 0x801874B8) && std::abs(fr.rel) > 0x800) {
        // The push goes at right angles to the player's facing, on the side chosen by the sign of
        // `rel`.
        const int32_t angle = fr.rel <= 0 ? fr.facing - 0x800 : fr.facing + 0x800;
        // Grows from 0 at a quarter turn to 1 when the player faces straight against the heading;
        // a `rel` of 0xC00 gives 0.5.
        const float frac = static_cast<float>(std::abs(fr.rel) - 0x800) / 2048.0f;
        const float gain = load_f32(r, globals::side_push_gain);
        const float px = gain * (fr.speed * (frac * cos13(r, ctx, angle)));
        const float pz = gain * (fr.speed * (frac * sin13(r, ctx, angle)));
        E = eye(r, fr);
        set_eye_xz(r, fr, E.x + px, E.z + pz);
        const float sx = load_f32(r, globals::side_push_x) + px, sz = load_f32(r, globals::side_push_z) + pz;
        store_f32(r, globals::side_push_x, sx);
        store_f32(r, globals::side_push_z, sz);
        store_f32(r, globals::side_push_length, sqrt_f32(r, ctx, sx * sx + sz * sz));
        // The hold lasts fewer frames the faster the player runs, for example 24 / 4 = 6.
        // publish_heading counts it down and keeps the published heading still meanwhile, so the
        // push does not turn it.
        if (d(std::fabs(fr.speed)) >= k(r, 0x801874C0))
            store_u8(r, gs + block::heading_hold, static_cast<uint8_t>(zephr::trunc_to_s32(24.0f / fr.speed)));
    }
    // Makes the standing follow begin its easing nearly from zero when the player stops.
    store_s32(r, globals::follow_ramp_counter, 10);
}

// ---- wall-clearance and look-mode passes ------------------------------------------------------

void sweep_from(uint8_t* r, zephr_context* ctx, const Frame& fr, const Vec3& b) {
    if (fr.skip_sweep) return;
    const int32_t ry = load_s16(r, globals::camera_reported_yaw), rp = load_s16(r, globals::camera_reported_pitch);
    GuestFrame call(ctx, 0x20);
    if (load_u8(r, globals::wall_sweep_variant) == 0)
        call_guest(r, ctx, s11::camera_sweep_eye_against_walls, b.x, b.y, b.z, static_cast<int32_t>(static_cast<int16_t>(fr.heading)),
                   static_cast<int32_t>(static_cast<int16_t>(fr.pitch)), ry, rp);
    else call_guest(r, ctx, s11::camera_sweep_eye_against_walls_track_yaw, b.x, b.y, b.z, ry, rp);
}

void look_mode_pass(uint8_t* r, zephr_context* ctx, const Frame& fr) {
    const uint32_t six = fr.frame + six_slot;
    // The collision routine takes six separate addresses, so the eye and the target are laid out
    // in the handler's guest frame. Only the eye is read back.
    store_vec(r, six, eye(r, fr));
    store_vec(r, six + 12, target(r, fr));
    {
        GuestFrame call(ctx, 0x20);
        call_guest(r, ctx, s11::resolve_camera_eye_collision, static_cast<int32_t>(static_cast<int16_t>(fr.heading)),
                   static_cast<int32_t>(static_cast<int16_t>(fr.pitch)), six, six + 4, six + 8, six + 12, six + 16, six + 20);
    }
    Vec3 e = load_vec(r, six);
    const double cp = cos13(r, ctx, fr.pitch), sp = sin13(r, ctx, fr.pitch);
    const double ch = cos13(r, ctx, fr.heading), sh = sin13(r, ctx, fr.heading);
    // Probes 6.5 units ahead of the eye along the view. A wall 4 units ahead leaves the probe's
    // end 2.5 too far, and the eye moves back by that much.
    const Vec3 q{f(d(e.x) + 6.5 * (cp * ch)), f(d(e.y) + 6.5 * sp), f(d(e.z) + 6.5 * (cp * sh))};
    if (cast_segment(r, ctx, s11::raycast_nearest_skip_surfaces_2, e, q) != 0) {
        const Vec3 hit = cast_hit_point(r);
        e = {e.x + (hit.x - q.x), e.y + (hit.y - q.y), e.z + (hit.z - q.z)};
    }
    const Vec3 te = load_vec(r, fr.task + task_eye);
    // In x and z the eye moves only halfway from last frame's place, which softens jumps after a
    // collision; the height is taken over at once.
    const Vec3 E{f(d(te.x) + d(e.x - te.x) * 0.5), e.y, f(d(te.z) + d(e.z - te.z) * 0.5)};
    store_vec(r, fr.camera + record::eye, E);
    const Vec3 T = target(r, fr);
    {
        GuestFrame call(ctx, 0x18);
        call_guest(r, ctx, s11::print_probe_ray_distances, E.x, E.y, E.z, T.x, T.y, T.z);
    }
    const double hx = d(E.x) - d(fr.P.x), hy = d(E.y) - (d(fr.P.y) + 15.0), hz = d(E.z) - d(fr.P.z);
    const float dist = sqrt_f32(r, ctx, f(hx * hx + hy * hy + hz * hz));
    if (missing(fr.player_obj)) return;
    // The model is hidden when the eye comes within the limit of the point 15 above the player. It
    // is shown again only when the distance also exceeds 12; otherwise the flag keeps its value.
    if (d(dist) >= k(r, 0x801874C8)) {
        if (dist > 12.0f) store_u8(r, fr.player_obj + draw_flag, 1);
    } else {
        store_u8(r, fr.player_obj + draw_flag, 0);
    }
}

// Look mode has its own pass and skips the sweeps. Without the clear-view option there is one
// sweep from last frame's eye. With it, the clear-view step comes before the final sweep, so that
// whatever it does to the eye is still tested against walls.
void clearance_passes(uint8_t* r, zephr_context* ctx, Frame& fr) {
    const bool look = load_u8(r, globals::look_mode_active) != 0;
    const bool clear_view = load_u8(r, globals::clear_view_enable) != 0;
    const bool report_first = load_u8(r, globals::eye_report_before_sweep) != 0;
    const Vec3 te = load_vec(r, fr.task + task_eye);
    if (look) look_mode_pass(r, ctx, fr);
    else if (!clear_view || report_first) sweep_from(r, ctx, fr, te);
    if (!clear_view || look) return;
    const uint32_t pre = fr.frame + pre_sweep_slot;
    if (report_first) {
        // Saved before the clear-view step, since the second sweep has to start from the eye as
        // the first sweep left it.
        store_vec(r, pre, eye(r, fr));
        // Both the sweep and later readers take the reported angles from these globals, which
        // otherwise still date from the previous write-out.
        camera_update(r, ctx, globals::camera_reported_yaw, globals::camera_reported_pitch);
    }
    // Motions 0x01680049 to 0x0168004B leave out the clear-view step; the other standing motion,
    // 0x01680048, does not.
    if (fr.motion < 0x01680049 || fr.motion > 0x0168004B) {
        GuestFrame call(ctx, 0x18);
        call_guest(r, ctx, s11::update_follow_camera_clear_view, fr.speed, fr.fall);
    }
    sweep_from(r, ctx, fr, report_first ? load_vec(r, pre) : te);
}

// ---- jitter watch and published view heading -------------------------------------------------

void jitter_watch(uint8_t* r, zephr_context* ctx, const Frame& fr) {
    const Vec3 E = eye(r, fr), te = load_vec(r, fr.task + task_eye);
    const int32_t m = static_cast<int16_t>(atan2_13(r, ctx, E.z - te.z, E.x - te.x));
    // The eye's direction of travel differs from the last one by more than a quarter turn, which
    // counts as a reversal.
    if (wrap13abs(m - load_s16(r, globals::eye_motion_yaw)) > 0x800) {
        store_s32(r, globals::reversal_count, load_s32(r, globals::reversal_count) + 1);
        // Runs from the oldest slot down, so that each interval is copied before it is
        // overwritten; slot 0 then takes the newest.
        for (uint32_t i = 4; i > 0; --i)
            store_s32(r, globals::reversal_intervals + 4 * i, load_s32(r, globals::reversal_intervals + 4 * (i - 1)));
        store_s32(r, globals::reversal_intervals, load_s32(r, globals::frames_since_reversal));
        store_s32(r, globals::frames_since_reversal, 0);
        if (load_u8(r, gs + gsf::under_sequence) == 1) store_s32(r, globals::reversal_count, 0);
    }
    if (load_s32(r, globals::reversal_count) > 5) {
        int32_t sum = 0;
        for (uint32_t i = 0; i < 5; ++i) sum += load_s32(r, globals::reversal_intervals + 4 * i);
        // Five reversals within fewer than 50 frames count as jitter. Request 2 makes
        // standing_follow reload its ramp, which stops the easing that feeds the swing.
        if (sum < 50) store_u8(r, gs + block::follow_request, 2);
        // Lowers the count by one so that the test does not stay true on the strength of old
        // reversals.
        store_s32(r, globals::reversal_count, load_s32(r, globals::reversal_count) - 1);
    }
    store_s32(r, globals::frames_since_reversal, load_s32(r, globals::frames_since_reversal) + 1);
    store_s16(r, globals::eye_motion_yaw, static_cast<int16_t>(m));
    store_s16(r, globals::eye_motion_yaw + 2, static_cast<int16_t>(m));
}

void publish_heading(uint8_t* r, zephr_context* ctx, const Frame& fr) {
    const int32_t sx = load_s16(r, gs + gsf::player_input + 6), sy = load_s16(r, gs + gsf::player_input + 8);
    const float stick = sqrt_f32(r, ctx, static_cast<float>(sx * sx + sy * sy));
    // A weak stick or a slow player publishes the heading directly. A stick at (30, 20) has length
    // 36 and falls in this case.
    if (d(stick) < 40.0 || d(fr.speed) < k(r, 0x801874D0)) {
        store_u8(r, gs + block::heading_hold, 0);
        store_s16(r, gs + block::view_heading, static_cast<int16_t>(fr.heading));
        store_u32(r, globals::heading_delay_counter, 0);
        return;
    }
    // Set by the side push: the published heading stays frozen until the hold has run out.
    if (const uint8_t hold = load_u8(r, gs + block::heading_hold); hold != 0) {
        store_u8(r, gs + block::heading_hold, static_cast<uint8_t>(hold - 1));
        store_u32(r, globals::heading_delay_counter, 0);
        return;
    }
    if (load_u16(r, live_pressed) & button_r)
        store_u32(r, globals::heading_delay_enable, load_u32(r, globals::heading_delay_enable) == 0 ? 1 : 0);
    const int32_t view = load_s16(r, gs + block::view_heading);
    const int32_t diff = wrap13s(fr.heading - view);
    const uint32_t counter = load_u32(r, globals::heading_delay_counter);
    // With the delay enabled, the published heading waits for ten frames before it starts to turn.
    // The counter then stays at 10 until one of the cases above resets it.
    if (counter < 10 && load_u32(r, globals::heading_delay_enable) != 0) {
        store_u32(r, globals::heading_delay_counter, counter + 1);
        return;
    }
    // The published heading turns by at most 16 units per unit of speed. At speed 3 the step is
    // 48, so a difference of 100 is covered in steps of 48, 48 and 4.
    const int32_t step = static_cast<int16_t>(zephr::trunc_to_s32(fr.speed * 16.0f));
    if (step < diff) store_s16(r, gs + block::view_heading, static_cast<int16_t>(view + step));
    else if (diff < -step) store_s16(r, gs + block::view_heading, static_cast<int16_t>(view - step));
    else store_s16(r, gs + block::view_heading, static_cast<int16_t>(fr.heading));
}

}  // namespace

// main_camera_update(task, objects): one frame of the follow camera
ZEPHR_FUNC void func_8010FABC_4EF1CC(uint8_t* rdram, zephr_context* ctx) {
    uint8_t* r = rdram;
    Frame fr{};
    fr.task = arg_u32(ctx, 0);
    fr.objects = arg_u32(ctx, 1);
    // Stays open for the whole handler, because the later passes hand out addresses inside it.
    GuestFrame frame(ctx, frame_size);
    fr.frame = static_cast<uint32_t>(frame.at(0));

    // 1. frame start
    if (load_u32(r, debug_switch) != 0) {
        GuestFrame call(ctx, 0x18);
        call_guest(r, ctx, s11::player_animation_case_stub);
    }
    fr.camera = camera_record(r);
    if (missing(fr.camera) || missing(fr.task)) return;  // the game does not check the camera record or the task
    copy_planes(r, fr.camera);

    // 2. goal hand-off
    if (!hand_off_camera_goal(r, ctx, fr.task, s11::camera_snap_to_goal_entry, nullptr, s11::camera_mode2_move_address,
                              s11::main_camera_update_address))
        return;

    // 3. gates
    const uint32_t gate_task = load_u32(r, gs + gsf::main_character_task);
    const uint32_t gate_object = missing(gate_task) ? 0 : load_u32(r, gate_task + velquora::kernel::game_task::first_object);
    fr.player_obj = load_u32(r, gs + gsf::player_object);
    fr.player = kind_record(r, fr.player_obj);
    // Without the main character's object, with the byte at gs + 0xF5 at zero, or without a player
    // record there is nothing to follow, and the view stays as it is.
    if (gate_object == 0 || load_u8(r, gs + 0xF5) == 0 || missing(fr.player)) {
        if (load_u32(r, debug_switch) != 0) store_u32(r, globals::gate_skip_counter, load_u32(r, globals::gate_skip_counter) + 1);
        return;
    }
    store_u32(r, globals::gate_skip_counter, 0);
    fr.P = load_vec(r, fr.player + 0x04);
    fr.yaw = load_s16(r, fr.player + 0x12);
    fr.L = load_vec(r, last_pos);
    const uint32_t ctask = load_u32(r, gs + gsf::character_task);
    const uint32_t model = missing(ctask) ? 0 : load_u32(r, ctask + 0x5C);
    // Stays 0 without a model, which matches none of the motion ranges tested in the follow
    // phases.
    fr.motion = missing(model) ? 0 : load_u32(r, model + 0x1C);

    // 4. start wait: the camera holds while the player falls faster than the threshold.
    if (load_u8(r, globals::camera_start_wait) != 0) {
        const float fy = fr.P.y - fr.L.y;
        // The root of the square is just the size of the height change, so a fast rise holds the
        // camera as well.
        if (d(sqrt_f32(r, ctx, fy * fy)) > k(r, 0x80187428)) {
            // Kept up to date while waiting, so that the next frame measures one frame of movement
            // and not everything since the start.
            store_vec(r, last_pos, fr.P);
            store_f32(r, fr.task + task_target + 4, load_f32(r, fr.camera + record::target + 4));
            store_s16(r, globals::player_yaw_prev, static_cast<int16_t>(fr.yaw));
            return;
        }
        store_u8(r, globals::camera_start_wait, 0);
    }

    // 5. measurements
    fr.facing = (0x800 - fr.yaw) & 0x1FFF;
    {
        const float mx = fr.P.x - fr.L.x, mz = fr.P.z - fr.L.z;
        fr.speed = sqrt_f32(r, ctx, mx * mx + mz * mz);
    }
    fr.fall = fr.L.y - fr.P.y;
    {
        const Vec3 E = eye(r, fr), T = target(r, fr);
        fr.dx = T.x - E.x;
        fr.dy = T.y - E.y;
        fr.dz = T.z - E.z;
    }
    fr.hd = sqrt_f32(r, ctx, fr.dx * fr.dx + fr.dz * fr.dz);
    fr.heading = atan2_13(r, ctx, fr.dz, fr.dx) & 0x1FFF;
    fr.pitch = wrap13s(atan2_13(r, ctx, fr.dy, fr.hd));
    // Wrapping keeps the shorter way round. With no look offset, a facing of 0x100 and a heading
    // of 0x1F00 give 0x200 and not -0x1E00.
    fr.rel = wrap13s(fr.facing - fr.heading - load_s16(r, globals::look_yaw_offset));

    // 6. roll
    camera_get_roll(r, ctx, fr.frame + roll_slot);
    // 7., 8. camera buttons
    height_levels(r);
    // Has to run before the follow phase, which reads the active flag and the look distance in the
    // same frame.
    look_mode_buttons(r, fr);
    // 9. follow phase
    if (load_u8(r, gs + gsf::under_sequence) == 0 || standing_motion(fr.motion)) standing_follow(r, ctx, fr);
    else moving_follow(r, ctx, fr);
    // 10. wall-clearance and look-mode passes
    clearance_passes(r, ctx, fr);
    // 11., 12.
    jitter_watch(r, ctx, fr);
    // Runs on the final heading of the follow phase, before the write-out replaces last frame's
    // values.
    publish_heading(r, ctx, fr);

    // 13. write-out
    const Vec3 T = target(r, fr), E = eye(r, fr);
    const uint32_t second = missing(fr.objects) ? 0 : load_u32(r, fr.objects + 4);
    const uint32_t rec = missing(second) ? 0 : load_u32(r, second + velquora::kernel::game_object::small_record);
    if (!missing(rec)) store_vec(r, rec + 4, T);
    // Written only after the jitter watch has compared against the old copies; from here on they
    // are the previous view for the next frame.
    store_vec(r, fr.task + task_target, T);
    store_vec(r, fr.task + task_eye, E);
    camera_update(r, ctx, globals::camera_reported_yaw, globals::camera_reported_pitch);
    store_vec(r, last_pos, fr.P);
    // The slots start out with this frame's heading and pitch and are then passed to
    // camera_update, so the up vector below is built from what they hold afterwards.
    store_s16(r, fr.frame + heading_slot, static_cast<int16_t>(fr.heading));
    store_s16(r, fr.frame + pitch_slot, static_cast<int16_t>(fr.pitch));
    camera_update(r, ctx, fr.frame + heading_slot, fr.frame + pitch_slot);
    GuestFrame call(ctx, 0x18);
    // Uses the roll read before the follow phase, so the tilt of the view carries over while eye
    // and target move.
    call_guest(r, ctx, s11::camera_up_from_angles, static_cast<int32_t>(load_s16(r, fr.frame + heading_slot)),
               static_cast<int32_t>(load_s16(r, fr.frame + pitch_slot)), static_cast<int32_t>(load_s16(r, fr.frame + roll_slot)),
               fr.camera + record::up, fr.camera + record::up + 4, fr.camera + record::up + 8);
}
