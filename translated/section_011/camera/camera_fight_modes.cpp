// Camera modes 3 and 8 keep the player and the opponent in the picture for
// the fights: both look at the point between them, mode 3 from behind the
// player turned 512 units off the line between them, mode 8 from the side.
// Each has a start, a swing that turns the yaw 48 units a frame toward the
// framing yaw, and a follow with a smoothed target; mode 3's follow also asks
// the combat overlay for a free direction and keeps the player in view.
#include <bit>

#include "camera_access.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "zephr/convert.h"
#include "zephr/func.h"

using namespace velquora::guest;
using namespace velquora::section11::camera;
namespace globals = velquora::globals;

namespace {
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
namespace task = velquora::kernel::game_task;
namespace gsf = velquora::section11::game_state;

constexpr uint32_t fight_phase = 0x1031, side_player = 0x230, side_opponent = 0x231, opponent_pointer = 0x448;

// Block offsets (the same layout in both modes).
constexpr uint32_t yaw_at = 0x00, pitch_at = 0x02, current_first = 0x04, current_second = 0x10, stored_first = 0x1C,
                   stored_second = 0x28, eye_copy = 0x34, update_yaw_at = 0x40;

// Holds what differs between the two modes, so that one set of start, swing and follow bodies
// serves both. The uint32_t members are guest addresses, not values: the distance and eye height
// entries point at doubles that are loaded anew on each use, and swing and follow are the handler
// addresses given to set_handler.
struct FightMode {
    bool mode3;
    uint32_t block, saved_target, last_player, frames_without_object, camera_descriptor;
    uint32_t swing_distance, swing_eye_height, follow_distance, follow_eye_height;
    uint32_t swing, follow;
    int32_t yaw_offset;  // added to the heading between the subjects
    double growth;
};
// An offset of 0x1E00 is 7680 of the 8192 units in a turn, the same as -512, so the wanted yaw
// lies 512 units short of the player-to-opponent heading.
const FightMode mode3{true, globals::camera_mode3_block, globals::mode3_saved_target, globals::mode3_last_player_point,
                      globals::mode3_frames_without_object, globals::mode3_camera_descriptor,
                      globals::mode3_swing_distance, globals::mode3_swing_eye_height, globals::mode3_follow_distance,
                      globals::mode3_follow_eye_height, s11::camera_mode3_swing_address,
                      s11::camera_mode3_follow_address, 0x1E00, 0.25};
// An offset of 0x1800 is 6144 units, the same as -2048 or a quarter turn back, which puts the view
// square to the line between the two.
const FightMode mode8{false, globals::camera_mode8_block, globals::mode8_saved_target, globals::mode8_last_player_point,
                      globals::mode8_frames_without_object, globals::mode8_camera_descriptor,
                      globals::mode8_swing_distance, globals::mode8_swing_eye_height, globals::mode8_follow_distance,
                      globals::mode8_follow_eye_height, s11::camera_mode8_swing_address,
                      s11::camera_mode8_follow_address, 0x1800, 0.5};

uint8_t phase(const uint8_t* rdram) { return load_u8(rdram, gs + fight_phase); }
// All three fields must be nonzero. Otherwise the start takes its points from the placement calls,
// and the swing and the follow return without moving the eye or target.
bool framing_runs(const uint8_t* rdram) {
    return load_u32(rdram, gs + gsf::player_object) != 0 && load_u32(rdram, gs + 0xF0) != 0 && load_u8(rdram, gs + 0xF5) != 0;
}
// The opponent: the first object of the task that the opponent pointer's word holds.
uint32_t opponent_record(const uint8_t* rdram) {
    // Two loads lead to the task: the word in the game state is an address, and the word at that
    // address is the task. A missing value at either step gives 0, which copy_position takes as
    // nothing to copy.
    const uint32_t pointer = load_u32(rdram, gs + opponent_pointer);
    const uint32_t t = missing(pointer) ? 0 : load_u32(rdram, pointer);
    return missing(t) ? 0 : kind_record(rdram, load_u32(rdram, t + task::first_object));
}
// A missing record leaves the destination as it was, so a subject that has gone keeps its last
// copied position.
void copy_position(uint8_t* rdram, uint32_t to, uint32_t record) {
    if (!missing(record)) copy_guest_bytes(rdram, to, record + 0x04, 12);
}
void debug_dispatch(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t debug_switch = globals::camera_debug_toggles + 4;
    GuestFrame frame(ctx, 0x18);
    if (load_u32(rdram, debug_switch) != 0) call_guest(rdram, ctx, s11::camera_debug_phase_dispatch);
    if (load_u32(rdram, debug_switch) != 0) call_guest(rdram, ctx, s11::camera_debug_motion_dispatch);
}
// Without a combatant the lookup still runs, with model 0.
int32_t motion_index(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t combatant = load_u32(rdram, gs + gsf::character_task);
    const uint32_t model = missing(combatant) ? 0 : load_u32(rdram, combatant + 0x5C);
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, LOOKUP_FUNC(s20::find_character_motion_index_address), model);
}
double distance_for(const uint8_t* rdram, const FightMode& m, uint32_t factor, float d) {
    const double dd = d;
    return dd > 20.0 ? load_f64(rdram, factor) * ((dd - 20.0) / 20.0 * m.growth + 1.0) : 55.0;
}
// Steps back r units from the target against the view direction, so an eye placed here looks along
// yaw: at yaw 0 it sits at target.x - r. The height is absolute, not relative to the target.
Vec3 eye_at(uint8_t* rdram, zephr_context* ctx, const Vec3& target, double r, int32_t yaw, double height) {
    return {static_cast<float>(static_cast<double>(target.x) - r * static_cast<double>(cos13(rdram, ctx, yaw))),
            static_cast<float>(height),
            static_cast<float>(static_cast<double>(target.z) - r * static_cast<double>(sin13(rdram, ctx, yaw)))};
}
// The eye pulled in front of a wall between target and eye; its height stays.
void cast_eye(uint8_t* rdram, zephr_context* ctx, const Vec3& target, Vec3& eye, bool skip_surfaces) {
    GuestFrame frame(ctx, 0x18);
    const int32_t hit = call_guest(rdram, ctx, skip_surfaces ? s11::raycast_nearest_skip_surfaces_2
                                                            : s11::raycast_nearest_any_surface,
                                   target.x, target.y, target.z, eye.x, eye.y, eye.z);
    // The two casts are tested differently: any nonzero result of the skipping cast is a hit,
    // while the other must return exactly 1. The hit point sits in the shared game state, so it is
    // read only after a reported hit.
    if (skip_surfaces ? hit != 0 : hit == 1) {
        eye.x = load_f32(rdram, gs + gsf::cast_hit_point);
        eye.z = load_f32(rdram, gs + gsf::cast_hit_point + 8);
    }
}
// The z difference goes first, so heading 0 points along +x and 2048 along +z, matching the cosine
// on x and sine on z in eye_at.
int32_t heading(uint8_t* rdram, zephr_context* ctx, float dx, float dz) { return atan2_13(rdram, ctx, dz, dx); }
void store_bearing(uint8_t* rdram, zephr_context* ctx, const FightMode& m, uint32_t camera) {
    // Eye and target are read back from the camera record, so the result depends on what the
    // caller has stored there by now. It is the signed angle at the eye from the target to the
    // second subject.
    const Vec3 e = load_vec(rdram, camera + record::eye), t = load_vec(rdram, camera + record::target);
    const Vec3 second = load_vec(rdram, m.block + current_second);
    store_angle(rdram, globals::mode3_opponent_bearing,
                wrap13s(heading(rdram, ctx, second.x - e.x, second.z - e.z) - heading(rdram, ctx, t.x - e.x, t.z - e.z)));
}
// The stored points refreshed from the subjects as the side bytes say; the current points follow.
void refresh_first(uint8_t* rdram, const FightMode& m) {
    // With the side byte at zero the stored point is not refreshed, and the framing goes on around
    // the last stored player position.
    if (load_u8(rdram, gs + side_player) != 0) copy_position(rdram, m.block + stored_first, player_record(rdram));
    copy_guest_bytes(rdram, m.block + current_first, m.block + stored_first, 12);
}

// Sets up the camera object, seeds both stored points, gives the camera a first eye and target and
// picks the handler that runs next. The order matters: the object must exist before its address is
// read from the task, and the points must be filled before the framing call uses them.
void fight_start(uint8_t* rdram, zephr_context* ctx, const FightMode& m) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, t, m.camera_descriptor);
    }
    store_u32(rdram, gs + 0x54, t);
    store_u32(rdram, gs + 0xE4, t);
    store_u32(rdram, gs + gsf::camera_object, load_u32(rdram, t + task::first_object));
    // The side bytes are not consulted here, so both points are seeded even if a byte later holds
    // one of them still.
    if (framing_runs(rdram)) {
        copy_position(rdram, m.block + stored_first, player_record(rdram));
        copy_position(rdram, m.block + stored_second, opponent_record(rdram));
    } else {
        GuestFrame frame(ctx, 0x20);
        // Both placement calls need a fourth output address; the scratch slot in the guest frame
        // takes it and is not read.
        const uint32_t scratch = frame.at(0x18), first = m.block + stored_first, second = m.block + stored_second;
        call_guest(rdram, ctx, s11::get_placement_point, first, first + 4, first + 8, scratch);
        call_guest(rdram, ctx, s11::get_point_ahead_of_placement, second, second + 4, second + 8, scratch);
    }
    if (m.mode3) debug_dispatch(rdram, ctx);
    const uint32_t camera = camera_record(rdram);
    // Mode 3 started in a nonzero phase takes its view from the goal entry; in all other cases the
    // view is worked out from the two points.
    if (m.mode3 && phase(rdram) != 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::apply_goal_entry_eye_target, 0);
    } else if (!missing(camera)) {
        GuestFrame frame(ctx, 0x38);
        // The call takes thirteen words: four floats as direct arguments, b.y and b.z at 0x10 and
        // 0x14, then seven output addresses from 0x18. The last one lies at 0x18 + 4 * 6 = 0x30
        // and ends at 0x34, inside the 0x38 frame. It is the address of the block's yaw, from
        // which the swing turns.
        const Vec3 a = load_vec(rdram, m.block + stored_first), b = load_vec(rdram, m.block + stored_second);
        const uint32_t words[] = {camera + record::eye,    camera + record::eye + 4,    camera + record::eye + 8,
                                  camera + record::target, camera + record::target + 4, camera + record::target + 8,
                                  m.block + yaw_at};
        for (uint32_t i = 0; i < 7; ++i) frame.set_stack_argument(rdram, 0x18 + 4 * i, words[i]);
        frame.set_stack_argument(rdram, 0x10, std::bit_cast<uint32_t>(b.y));
        frame.set_stack_argument(rdram, 0x14, std::bit_cast<uint32_t>(b.z));
        call_guest(rdram, ctx, s11::camera_frame_two_points, a.x, a.y, a.z, b.x);
    }
    // The follow eases from the saved target, so it has to match the view just set; an old value
    // would make the camera glide in from somewhere else.
    if (!missing(camera)) copy_guest_bytes(rdram, m.saved_target, camera + record::target, 12);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::release_camera_goal);
    }
    store_u8(rdram, gs + block::swing_settled, 0);
    if (!missing(camera)) copy_planes(rdram, camera);
    // A nonzero phase skips the swing and goes straight to the follow, with swing_settled still 0.
    set_handler(rdram, ctx, t, phase(rdram) != 0 ? m.follow : m.swing);
}

// Moves the target to the midpoint at once, without easing, and turns the yaw by a bounded step.
// While framing is off it returns with the handler unchanged, so the swing picks up where it
// stopped.
void fight_swing(uint8_t* rdram, zephr_context* ctx, const FightMode& m) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t camera = camera_record(rdram);
    if (!framing_runs(rdram) || missing(camera)) return;
    refresh_first(rdram, m);
    if (load_u8(rdram, gs + side_opponent) != 0) copy_position(rdram, m.block + stored_second, opponent_record(rdram));
    copy_guest_bytes(rdram, m.block + current_second, m.block + stored_second, 12);
    const Vec3 p1 = load_vec(rdram, m.block + current_first), p2 = load_vec(rdram, m.block + current_second);
    const float dx = p2.x - p1.x, dz = p2.z - p1.z;
    const float d = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    const int32_t h = heading(rdram, ctx, dx, dz);
    const double mean_y = (static_cast<double>(p1.y) + static_cast<double>(p2.y)) * 0.5;
    const Vec3 target{static_cast<float>((static_cast<double>(p1.x) + static_cast<double>(p2.x)) * 0.5),
                      static_cast<float>(mean_y + 8.0),
                      static_cast<float>((static_cast<double>(p1.z) + static_cast<double>(p2.z)) * 0.5)};
    store_vec(rdram, camera + record::target, target);
    store_vec(rdram, m.saved_target, target);
    if (m.mode3) debug_dispatch(rdram, ctx);
    // Past phase 3 the follow takes over before the yaw or eye is touched. The new target is
    // already saved, so the follow eases from it.
    if (phase(rdram) > 3) return set_handler(rdram, ctx, t, m.follow);

    const int32_t w = (h + m.yaw_offset) & 0x1FFF;
    const int32_t c = load_s16(rdram, m.block + yaw_at);
    // The signed wrap picks the shorter way round and also absorbs a stored yaw outside 0 to 8191.
    // With c = 8180 and w = 20 the raw difference of -8160 becomes 32, not almost a full turn
    // back.
    const int32_t s = wrap13s(w - c);
    int32_t n;
    if (s > 48) {
        n = c + 48;  // stored as it comes, unwrapped
    } else if (s < -48) {
        n = c - 48;
    } else {
        // Within 48 units the yaw lands exactly on w, so it cannot overshoot and swing back and
        // forth. The rest of the function still runs and places the eye for this frame.
        n = w;
        store_u8(rdram, gs + block::swing_settled, 1);
        // The record holds the new target here but still the earlier eye, as the new eye is stored
        // further down.
        if (m.mode3) store_bearing(rdram, ctx, m, camera);
        set_handler(rdram, ctx, t, m.follow);
    }
    const double r = distance_for(rdram, m, m.swing_distance, d);
    Vec3 eye = eye_at(rdram, ctx, target, r, n, load_f64(rdram, m.swing_eye_height) + mean_y);
    cast_eye(rdram, ctx, target, eye, m.mode3);
    store_vec(rdram, camera + record::eye, eye);
    // A wall hit moves the eye along its line to the target, so n still describes the view and can
    // be stored as it is.
    store_angle(rdram, m.block + yaw_at, n);
}

// One frame of the follow: settle a pending goal, refresh the points, ease the target and yaw,
// then place the eye. Phase 15 holds the camera completely, even the planes.
void fight_follow(uint8_t* rdram, zephr_context* ctx, const FightMode& m) {
    const uint32_t t = arg_u32(ctx, 0);
    if (phase(rdram) == 15) return;
    const uint32_t camera = camera_record(rdram);
    if (missing(camera)) return;
    copy_planes(rdram, camera);
    if (load_u8(rdram, gs + block::goal_active) != 0) {
        // Kind 1 snaps to the goal, releases it and carries on with this frame's follow. Kind 2
        // hands over to the swing at once, and other kinds are dropped by clearing both bytes.
        switch (load_u8(rdram, gs + block::goal_kind)) {
        case 1: {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::camera_snap_to_goal_entry, 1);
            call_guest(rdram, ctx, s11::release_camera_goal);
            break;
        }
        case 2: return set_handler(rdram, ctx, t, m.swing);
        default:
            store_u8(rdram, gs + block::goal_active, 0);
            store_u8(rdram, gs + block::goal_kind, 0);
            break;
        }
    }
    if (!framing_runs(rdram)) return;
    if (load_u8(rdram, gs + side_opponent) != 0) {
        copy_position(rdram, m.block + stored_second, opponent_record(rdram));
        copy_guest_bytes(rdram, m.block + current_second, m.block + stored_second, 12);
    }
    const uint32_t character = load_u32(rdram, gs + gsf::main_character_task);
    // Without an object for the main character the camera stays put and the frame is counted; the
    // first frame that gets past this test sets the count back to 0.
    if (missing(character) || load_u32(rdram, character + task::first_object) == 0) {
        store_u32(rdram, m.frames_without_object, load_u32(rdram, m.frames_without_object) + 1);
        return;
    }
    store_u32(rdram, m.frames_without_object, 0);
    refresh_first(rdram, m);
    const uint8_t ph = phase(rdram);
    if (load_u8(rdram, gs + side_opponent) != 0 && ph != 10 && ph != 11 && ph != 12 && ph != 14)
        copy_position(rdram, m.block + stored_second, opponent_record(rdram));
    copy_guest_bytes(rdram, m.block + current_second, m.block + stored_second, 12);

    const Vec3 p1 = load_vec(rdram, m.block + current_first), p2 = load_vec(rdram, m.block + current_second);
    const float dx = p2.x - p1.x, dz = p2.z - p1.z;
    const float d = sqrt_f32(rdram, ctx, dx * dx + dz * dz);
    const int32_t h = heading(rdram, ctx, dx, dz);
    if (m.mode3) debug_dispatch(rdram, ctx);

    const Vec3 saved = load_vec(rdram, m.saved_target);
    const double mean_y = (static_cast<double>(p1.y) + static_cast<double>(p2.y)) * 0.5;
    const double mx = (static_cast<double>(p1.x) + static_cast<double>(p2.x)) * 0.5;
    const double mz = (static_cast<double>(p1.z) + static_cast<double>(p2.z)) * 0.5;
    // A quarter of the gap closes per frame: from a saved x of 100 toward a midpoint of 140 the
    // target goes to 110, then 117.5. Height is not eased and follows the subjects directly.
    Vec3 target{static_cast<float>(static_cast<double>(saved.x) + (mx - static_cast<double>(saved.x)) * 0.25),
                static_cast<float>(mean_y + 8.0),
                static_cast<float>(static_cast<double>(saved.z) + (mz - static_cast<double>(saved.z)) * 0.25)};
    store_vec(rdram, camera + record::target, target);
    if (!m.mode3) {
        GuestFrame frame(ctx, 0x20);
        // The distance is printed as whole units and one tenth, both cut rather than rounded:
        // 37.46 gives 37 and 374 % 10 = 4.
        frame.set_stack_argument(rdram, 0x10, static_cast<uint32_t>(zephr::trunc_to_s32(d)));
        frame.set_stack_argument(rdram, 0x14,
                                 static_cast<uint32_t>(zephr::trunc_to_s32(static_cast<double>(d) * 10.0) % 10));
        call_guest(rdram, ctx, s6::print_text_ex, 8, 20, 110, globals::mode8_distance_format);
    }
    const int32_t w = (h + m.yaw_offset) & 0x1FFF;
    const double r = distance_for(rdram, m, m.follow_distance, d);
    const int32_t c = load_s16(rdram, m.block + yaw_at);
    int32_t n;
    if (m.mode3) {
        GuestFrame frame(ctx, 0x20);
        // The probe writes the yaw to steer for into this guest stack slot, read back below as an
        // s16. Distance and height are passed as float bit patterns, not converted to integers.
        const uint32_t aim = frame.at(0x18);
        frame.set_stack_argument(rdram, 0x10, aim);
        call_guest(rdram, ctx, LOOKUP_FUNC(s20::camera_probe_eight_directions_address), w,
                   std::bit_cast<uint32_t>(static_cast<float>(r)), std::bit_cast<uint32_t>(static_cast<float>(mean_y + 8.0)),
                   0);
        const int32_t s = wrap13s(load_s16(rdram, aim) - c);
        const bool quick = load_u8(rdram, globals::mode3_motion_rule) != 0 && motion_index(rdram, ctx) == 1;
        // Because of the truncation the yaw rests once the gap is under 16 units, or under 8 when
        // quick. A gap of -100 moves it by -6, or by -12 when quick.
        n = (c + (quick ? s / 8 : s / 16)) & 0x1FFF;  // divisions truncate toward zero
    } else {
        // With c = 8000 and w = 400 the gap wraps from -7600 to 592, so the yaw moves on by 37 to
        // 8037.
        n = (c + wrap13s(w - c) / 16) & 0x1FFF;
    }
    Vec3 eye = eye_at(rdram, ctx, target, r, n, load_f64(rdram, m.follow_eye_height) + mean_y);
    // Mode 8 makes no cast while following, so its eye keeps the full distance r.
    if (m.mode3) cast_eye(rdram, ctx, target, eye, true);
    store_vec(rdram, camera + record::eye, eye);
    store_angle(rdram, m.block + yaw_at, n);
    // Saved before the in-view shift below, so that the next frame eases from the smoothed
    // midpoint and not from a target turned toward the player.
    store_vec(rdram, m.saved_target, target);
    if (m.mode3) {
        // Keep the player within 384 units of the view direction.
        const int32_t a = heading(rdram, ctx, p1.x - eye.x, p1.z - eye.z);
        // Measured from the final eye, after any wall hit has moved it. For n = 1000 and a = 1500
        // the offset is 500, so the view turns to q = 1116, leaving the player exactly 384 units
        // off its centre. Only the target moves, to r units from the eye at its old height.
        const int32_t e = wrap13s(a - n);
        if (e < -384 || e > 384) {
            const int32_t q = e < -384 ? a + 384 : a - 384;
            const float rf = static_cast<float>(r);
            target.x = eye.x + rf * cos13(rdram, ctx, q);
            target.z = eye.z + rf * sin13(rdram, ctx, q);
            store_vec(rdram, camera + record::target, target);
        }
        store_bearing(rdram, ctx, m, camera);
    }
    // The eased yaw goes out here; the turn made to keep the player in view is not part of it.
    store_angle(rdram, gs + block::view_heading, n);
    store_vec(rdram, m.block + eye_copy, eye);
    if (m.mode3) camera_update(rdram, ctx, m.block + update_yaw_at, m.block + pitch_at);
    copy_position(rdram, m.last_player, player_record(rdram));
}
}  // namespace

// The entry points only bind a mode's table to a shared body, so a change in a body reaches both
// modes unless it tests mode3.
ZEPHR_FUNC void func_80113148_4F2858(uint8_t* rdram, zephr_context* ctx) { fight_start(rdram, ctx, mode3); }   // camera_mode3_start
ZEPHR_FUNC void func_801133D0_4F2AE0(uint8_t* rdram, zephr_context* ctx) { fight_swing(rdram, ctx, mode3); }   // camera_mode3_swing
ZEPHR_FUNC void func_80113AB4_4F31C4(uint8_t* rdram, zephr_context* ctx) { fight_follow(rdram, ctx, mode3); }  // camera_mode3_follow
ZEPHR_FUNC void func_80115F10_4F5620(uint8_t* rdram, zephr_context* ctx) { fight_start(rdram, ctx, mode8); }   // camera_mode8_start
ZEPHR_FUNC void func_80116150_4F5860(uint8_t* rdram, zephr_context* ctx) { fight_swing(rdram, ctx, mode8); }   // camera_mode8_swing
ZEPHR_FUNC void func_801166C8_4F5DD8(uint8_t* rdram, zephr_context* ctx) { fight_follow(rdram, ctx, mode8); }  // camera_mode8_follow

// camera_debug_phase_dispatch(): every case of the fight phase returns at once
ZEPHR_FUNC void func_80114728_4F3E38(uint8_t* rdram, zephr_context* ctx) {
    (void)rdram;
    (void)ctx;
}

// camera_debug_motion_dispatch(): asks the current combatant's motion; every case returns at once
ZEPHR_FUNC void func_80114758_4F3E68(uint8_t* rdram, zephr_context* ctx) { motion_index(rdram, ctx); }
