// The follow camera's clear-view search: keeps the player's head point in
// view. Two lines parallel to the line of sight, above and below it, decide
// an elevation search around the head point; two lines beside it decide a
// heading search around the player, whose steps grow with how far the player
// moved. The eye then swings part of the way toward the heading found (all
// the way when the view had to be fixed). Only the camera eye, the follow
// request, the search's turn total and the cast results are written.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "camera_access.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {

namespace s11 = velquora::section_11;
namespace gsf = velquora::section11::game_state;

constexpr uint32_t face_the_floor_motion = 0x01680053;
constexpr uint32_t both_sides = 0x11, front_only = 0x01;  // side modes of the any-hit cast
constexpr int32_t search_steps = 51;
constexpr uint32_t frame_size = 0xC0, heading_slot = 0x28, pitch_slot = 0x2A, fraction_slot = 0x2C;
constexpr uint32_t model_record_word = 0x5C, motion_word = 0x1C;

int32_t to_int(float v) { return zephr::trunc_to_s32(v); }
int32_t to_int(double v) { return zephr::trunc_to_s32(v); }
int32_t clamp_elevation(int32_t s) {
    if (s >= 2048) return 2047;
    if (s <= -2048) return -2047;
    return s;
}

uint32_t player_motion(const uint8_t* rdram) {
    const uint32_t task = load_u32(rdram, gs + gsf::character_task);
    const uint32_t model = missing(task) ? 0 : load_u32(rdram, task + model_record_word);
    return missing(model) ? 0 : load_u32(rdram, model + motion_word);
}

// The trigonometry of one elevation p and heading h.
struct Direction {
    float cp, sp, ch, sh;
};
Direction direction(uint8_t* rdram, zephr_context* ctx, int32_t p, int32_t h) {
    return {cos13(rdram, ctx, p), sin13(rdram, ctx, p), cos13(rdram, ctx, h), sin13(rdram, ctx, h)};
}
// q + k * dir(p, h), the products as (cos p * k) * cos h.
Vec3 along(const Vec3& q, const Direction& d, float k) {
    return {q.x + (d.cp * k) * d.ch, q.y + d.sp * k, q.z + (d.cp * k) * d.sh};
}
// The head point moved 3 units along dir(p, h), its y from the player's y in double precision.
Vec3 head_along(const Vec3& player, const Direction& d) {
    return {player.x + (d.cp * 3.0f) * d.ch,
            static_cast<float>((static_cast<double>(player.y) + 15.0) + static_cast<double>(d.sp * 3.0f)),
            player.z + (d.cp * 3.0f) * d.sh};
}
float head_y(const Vec3& player) { return static_cast<float>(static_cast<double>(player.y) + 15.0); }

float distance_between(uint8_t* rdram, zephr_context* ctx, const Vec3& a, const Vec3& b) {
    return distance3(rdram, ctx, b, a);
}

// One side line beside the line of sight: from 4.5 units beside the eye to 3 units beside the head point.
struct SideProbe {
    float near_side, far_side, length;
    bool blocked, head;
};
SideProbe probe_side(uint8_t* rdram, zephr_context* ctx, int32_t h, const Vec3& eye, const Vec3& player, const Vec3& head) {
    const float c = cos13(rdram, ctx, h), s = sin13(rdram, ctx, h);
    const Vec3 at_head{player.x + c * 3.0f, head_y(player), player.z + s * 3.0f};
    const Vec3 at_eye{eye.x + c * 4.5f, eye.y, eye.z + s * 4.5f};
    SideProbe p{};
    p.length = distance_between(rdram, ctx, at_head, at_eye);
    const bool toward = cast_segment(rdram, ctx, s11::raycast_nearest_skip_surfaces_6, at_eye, at_head) != 0;
    p.near_side = toward ? distance_between(rdram, ctx, cast_hit_point(rdram), at_eye) : p.length;
    const bool from = cast_segment(rdram, ctx, s11::raycast_nearest_skip_surfaces_6, at_head, at_eye) != 0;
    p.far_side = from ? distance_between(rdram, ctx, cast_hit_point(rdram), at_eye) : p.length;
    p.blocked = toward || from;
    p.head = p.blocked && cast_any_hit(rdram, ctx, front_only, head, at_head) != 0;
    return p;
}

// The side line at heading h' re-probed from a candidate eye (front faces only).
bool side_blocked(uint8_t* rdram, zephr_context* ctx, int32_t h, const Vec3& candidate, const Vec3& player) {
    const float c = cos13(rdram, ctx, h), s = sin13(rdram, ctx, h);
    const Vec3 at_eye{candidate.x + c * 4.5f, candidate.y, candidate.z + s * 4.5f};
    const Vec3 at_head{player.x + c * 3.0f, head_y(player), player.z + s * 3.0f};
    return cast_any_hit(rdram, ctx, front_only, at_eye, at_head) != 0;
}

void set_follow_request(uint8_t* rdram) { store_u8(rdram, gs + block::follow_request, 2); }

}  // namespace

// remap_fraction_sqrt_curve(-, &result; f12 = x): 0.5 at 0.75, rising as a square root to 1.0 at 1.0
ZEPHR_FUNC void func_80121140_500850(uint8_t* rdram, zephr_context* ctx) {
    const double x = arg_f32(ctx, 0);
    const uint32_t out = arg_u32(ctx, 1);
    double r;
    if (x > 0.75) {
        r = (1.0 + static_cast<double>(sqrt_f32(rdram, ctx, static_cast<float>((x - 0.75) * 4.0)))) * 0.5;
    } else {  // a NaN takes this branch too
        const double k = load_f64(rdram, globals::sqrt_curve_low_factor);
        r = (1.0 - static_cast<double>(sqrt_f32(rdram, ctx, static_cast<float>(k * (0.75 - x))))) * 0.5;
    }
    if (!missing(out)) store_f32(rdram, out, static_cast<float>(r));
}

// update_follow_camera_clear_view(f12 = speed, f14 = fall)
ZEPHR_FUNC void func_80121220_500930(uint8_t* rdram, zephr_context* ctx) {
    const float speed = arg_f32(ctx, 0), fall = arg_f32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    const uint32_t heading_out = static_cast<uint32_t>(frame.at(heading_slot));
    const uint32_t pitch_out = static_cast<uint32_t>(frame.at(pitch_slot));
    const uint32_t fraction_out = static_cast<uint32_t>(frame.at(fraction_slot));

    camera_update(rdram, ctx, heading_out, pitch_out);
    const int32_t heading_cam = load_s16(rdram, heading_out);
    const uint32_t player_rec = player_record(rdram);
    if (missing(camera_record(rdram)) || missing(player_rec)) return;  // the game does not check either record
    Vec3 eye = load_vec(rdram, camera_record(rdram) + record::eye);
    const Vec3 target = load_vec(rdram, camera_record(rdram) + record::target);
    const Vec3 player = load_vec(rdram, player_rec + 0x04);
    const Vec3 head{player.x, head_y(player), player.z};

    // The line of sight from the eye to the head point.
    const float dx = player.x - eye.x, dz = player.z - eye.z;
    const float dy = static_cast<float>(static_cast<double>(player.y) + 15.0 - static_cast<double>(eye.y));
    const float hdist = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    const float dist_head = sqrt_f32(rdram, ctx, dx * dx + dy * dy + dz * dz);
    const int32_t yaw = atan2_13(rdram, ctx, dz, dx) & 0x1FFF;
    const int32_t pitch = wrap13s(atan2_13(rdram, ctx, dy, hdist));
    const float dist_cam = distance3(rdram, ctx, target, eye);

    // Lines above and below the line of sight.
    const Direction up = direction(rdram, ctx, pitch + 2048, yaw), down = direction(rdram, ctx, pitch - 2048, yaw);
    const Vec3 head_up = head_along(player, up), eye_up = along(eye, up, 4.5f);
    const Vec3 head_down = head_along(player, down), eye_down = along(eye, down, 4.5f);
    const bool up_blocked = cast_any_hit(rdram, ctx, both_sides, eye_up, head_up) != 0;
    const bool up_eye = up_blocked && cast_any_hit(rdram, ctx, front_only, eye, eye_up) != 0;
    const bool down_blocked = cast_any_hit(rdram, ctx, both_sides, eye_down, head_down) != 0;
    const bool down_eye = down_blocked && cast_any_hit(rdram, ctx, front_only, eye, eye_down) != 0;

    bool face_fixed = false;
    int32_t start_heading = 0;
    float vertical = 0.0f;
    if (down_blocked && player_motion(rdram) == face_the_floor_motion) {
        // Face the surface below the view line: the heading opposite its horizontal normal.
        cast_segment(rdram, ctx, s11::raycast_nearest_any_surface, eye_down, head_down);
        cast_segment(rdram, ctx, s11::raycast_nearest_any_surface, head_down, eye_down);
        const Vec3 n = load_vec(rdram, gs + gsf::cast_hit_normal);
        start_heading = (atan2_13(rdram, ctx, n.z, n.x) + 4096) & 0x1FFF;
        face_fixed = true;
    } else if (up_blocked && !up_eye && !down_blocked) {
        vertical = 1.0f;  // the elevation rises: the eye goes down, under what blocks the upper line
    } else if (down_blocked && !down_eye && !up_blocked) {
        vertical = -1.0f;
    }

    // Elevation search around the head point.
    if (vertical != 0.0f) {
        const float step = vertical * static_cast<float>(static_cast<int16_t>(to_int(std::fabs(fall) * 16.0f + 1.0f)));
        int32_t s = pitch;
        int32_t count = 0;
        bool blocked;
        Vec3 c;
        do {
            s = clamp_elevation(wrap13s(to_int(step + static_cast<float>(s))));
            const float cs = cos13(rdram, ctx, s), ss = sin13(rdram, ctx, s);
            const float cy = cos13(rdram, ctx, yaw), sy = sin13(rdram, ctx, yaw);
            c = {player.x - (dist_head * cs) * cy,
                 static_cast<float>((static_cast<double>(player.y) + 15.0) - static_cast<double>(dist_head * ss)),
                 player.z - (dist_head * cs) * sy};
            const Direction q = direction(rdram, ctx, vertical > 0.0f ? s + 2048 : s - 2048, yaw);
            // The head-side point's y here: (P.y + sin q * 3) + 15, the last sum in double precision.
            const Vec3 at_head{player.x + (q.cp * 3.0f) * q.ch,
                               static_cast<float>(static_cast<double>(player.y + q.sp * 3.0f) + 15.0),
                               player.z + (q.cp * 3.0f) * q.sh};
            blocked = cast_any_hit(rdram, ctx, both_sides, along(c, q, 4.5f), at_head) != 0;
            ++count;
            set_follow_request(rdram);
        } while (count < search_steps && blocked);

        const float tx = target.x - c.x, tz = target.z - c.z;
        const float hd2 = sqrt_f32(rdram, ctx, tx * tx + tz * tz);
        const int32_t e = clamp_elevation(wrap13s(atan2_13(rdram, ctx, target.y - c.y, hd2)));
        const float ce = cos13(rdram, ctx, e), se = sin13(rdram, ctx, e);
        const float cy = cos13(rdram, ctx, yaw), sy = sin13(rdram, ctx, yaw);
        const uint32_t camera = camera_record(rdram);
        if (!missing(camera)) {
            store_f32(rdram, camera + record::eye, target.x - (dist_cam * ce) * cy);
            store_f32(rdram, camera + record::eye + 4, target.y - dist_cam * se);
            store_f32(rdram, camera + record::eye + 8, target.z - (dist_cam * ce) * sy);
        }
    }

    // Lines beside the line of sight, from the eye as it now is.
    if (missing(camera_record(rdram))) return;
    eye = load_vec(rdram, camera_record(rdram) + record::eye);
    const float ex = player.x - eye.x, ez = player.z - eye.z;
    const float hdist_eye = sqrt_f32(rdram, ctx, ex * ex + ez * ez);
    const float tx = eye.x - target.x, tz = eye.z - target.z;
    const float dist_hor = sqrt_f32(rdram, ctx, tx * tx + tz * tz);
    const int32_t h_a = (yaw + 6144) & 0x1FFF, h_b = (yaw + 2048) & 0x1FFF;
    const bool line_blocked = cast_any_hit(rdram, ctx, both_sides, eye, head) != 0;
    const SideProbe a = probe_side(rdram, ctx, h_a, eye, player, head);
    const SideProbe b = probe_side(rdram, ctx, h_b, eye, player, head);

    float turn = 0.0f;  // search direction, 0 for none
    if (face_fixed) {
        turn = -1.0f;
    } else if (a.blocked && b.blocked) {
        face_fixed = true;
        start_heading = 1024;
        turn = -1.0f;
    } else if ((a.blocked && !a.head) || (line_blocked && a.head)) {
        turn = -1.0f;
    } else if ((b.blocked && !b.head) || (line_blocked && b.head)) {
        turn = 1.0f;
    }
    // The step fraction comes from the first blocked side, which need not be the side that chose the direction.
    float fraction = 1.0f;
    if (a.blocked || b.blocked) {
        const SideProbe& side = a.blocked ? a : b;
        const float x = static_cast<float>(static_cast<double>(side.near_side + side.far_side) * 0.5 /
                                           static_cast<double>(side.length));
        GuestFrame call(ctx, 0x18);
        call_guest(rdram, ctx, s11::remap_fraction_sqrt_curve, x, fraction_out);
        fraction = load_f32(rdram, fraction_out);
    }

    // Heading search around the player.
    store_s16(rdram, globals::clear_view_turn_total, 0);
    int32_t count = 0;
    float radius = hdist_eye;
    const float y_c = static_cast<float>(
        static_cast<double>(eye.y) +
        0.125 * ((static_cast<double>(load_f32(rdram, gs + block::height_level_offset)) +
                  (static_cast<double>(player.y) + 25.0)) -
                 static_cast<double>(eye.y)));
    auto candidate = [&](int32_t heading) {
        return Vec3{player.x - radius * cos13(rdram, ctx, heading), y_c, player.z - radius * sin13(rdram, ctx, heading)};
    };
    Vec3 c = eye;
    int32_t h = yaw;
    int32_t steps_h;
    bool search;
    if (face_fixed) {
        h = start_heading;
        steps_h = 1024;
        set_follow_request(rdram);
        c = candidate(h);
        search = cast_any_hit(rdram, ctx, both_sides, c, head) != 0;
    } else {
        const float m = speed > std::fabs(fall) ? speed : std::fabs(fall);
        steps_h = to_int(fraction * 16.0f * m + 1.0f);
        search = turn != 0.0f;
    }
    if (search) {
        const float step = static_cast<float>(static_cast<int16_t>(steps_h)) * turn;
        bool blocked = false;
        do {
            const int32_t total = to_int(step + static_cast<float>(load_s16(rdram, globals::clear_view_turn_total)));
            store_angle(rdram, globals::clear_view_turn_total, total);
            const int16_t total16 = static_cast<int16_t>(total);
            if (std::abs(static_cast<int32_t>(total16)) >= 8193) {  // more than a full turn: wrap it, draw in the orbit
                store_angle(rdram, globals::clear_view_turn_total, to_int(static_cast<float>(total16) - turn * 8192.0f));
                const double r = load_f64(rdram, globals::clear_view_orbit_shrink) * static_cast<double>(radius);
                if (r > 20.0) radius = static_cast<float>(r);
            }
            h = to_int(step + static_cast<float>(h)) & 0x1FFF;
            c = candidate(h);
            if (face_fixed || (line_blocked && (a.head || b.head))) {
                blocked = cast_any_hit(rdram, ctx, both_sides, c, head) != 0;
            } else if (a.blocked && !a.head) {
                blocked = side_blocked(rdram, ctx, (h + 6144) & 0x1FFF, c, player);
            } else if (b.blocked && !b.head) {
                blocked = side_blocked(rdram, ctx, (h + 2048) & 0x1FFF, c, player);
            }
            ++count;
            set_follow_request(rdram);
        } while (count < search_steps && blocked);
    }

    // The eye swings toward the heading from the last candidate to the target.
    const int32_t yt = atan2_13(rdram, ctx, target.z - c.z, target.x - c.x) & 0x1FFF;
    const int32_t heading =
        face_fixed ? yt
                   : to_int(load_f64(rdram, globals::clear_view_follow_fraction) * static_cast<double>(wrap13s(yt - heading_cam)) +
                           static_cast<double>(heading_cam));
    if (!face_fixed && count == 0) return;
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    store_f32(rdram, camera + record::eye, target.x - dist_hor * cos13(rdram, ctx, heading));
    store_f32(rdram, camera + record::eye + 4, c.y);
    store_f32(rdram, camera + record::eye + 8, target.z - dist_hor * sin13(rdram, ctx, heading));
}
