// The arena's two camera tasks. The zone camera waits for the player in one
// of two start circles, then passes between two fixed views, a tracking view
// along x, a low tracking view near the boss and a look-back view by circles
// on the floor, flags 189 and 190 and state bit 435. The side camera places
// the camera on the player's side after a short delay and then keeps one of
// three views. Each frame's exits are tested in order and a later one
// overrides an earlier one, as the handler stores do.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

namespace zone {
constexpr uint32_t wait = 0x80242544, gate = 0x802425EC, to_view_a = 0x80242660, hold_view_a = 0x802426E4,
                   track_late = 0x802427D0, to_view_b = 0x802428B0, hold_view_b = 0x80242934, track = 0x802429F8,
                   track_low = 0x80242B50, lookback = 0x80242C5C, done = 0x80242CF4;
}  // namespace zone
namespace side {
constexpr uint32_t intro = 0x80242D64, choose = 0x80242F10, neg_x = 0x80242F80, centre = 0x80243054, pos_x = 0x80243124,
                   done = 0x802431F8;
}  // namespace side

constexpr uint32_t raised_flag = 189;
constexpr uint32_t lowered_flag = 190;

// The module's camera words W_ED7C .. W_EDF8.
float w(const uint8_t* rdram, uint32_t address) { return f32_at(rdram, address); }

void set_ba3(uint8_t* rdram, zephr_context* ctx, uint32_t value) {
    section14_call(rdram, ctx, s14::set_game_state_byte_ba3_address, value);
}

// Both setups: once the bank and the player are ready.
bool camera_setup(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    if (!bank_and_player_ready(rdram, ctx, t)) return false;
    pausable(rdram, ctx, t);
    set_ba3(rdram, ctx, 0);
    return true;
}

// A fixed view's hold ends the task when state bit 435 is set.
void end_on_bit_435(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t done) {
    if (!state_bit_435(rdram, ctx)) return;
    set_ba3(rdram, ctx, 1);
    set_handler(rdram, ctx, t, done);
}

void to_track_on_gate_circle(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    if (!player_within(rdram, ctx, 196.0f, 68.0f, 17.0f)) return;
    set_handler(rdram, ctx, t, flag_test(rdram, ctx, lowered_flag) ? zone::track_late : zone::track);
}

void tracking_exits_tail(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    if (player_within(rdram, ctx, 221.0f, 42.0f, 17.0f)) set_handler(rdram, ctx, t, zone::to_view_a);
    if (flag_test(rdram, ctx, lowered_flag)) set_handler(rdram, ctx, t, zone::track_late);
}

float boss_x_now(const uint8_t* rdram) { return load_f32(rdram, own(boss_x)); }

}  // namespace

// scene35_zone_camera_setup(task, objects)
ZEPHR_FUNC void func_802424E0_628BE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_setup(rdram, ctx, t)) set_handler(rdram, ctx, t, zone::wait);
}

// scene35_zone_camera_wait(task, objects): the two start circles
ZEPHR_FUNC void func_80242544_628C44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (player_within(rdram, ctx, 230.0f, -235.0f, 30.0f) && !state_bit_435(rdram, ctx)) {
        store_f32(rdram, own(boss_x), -300.0f);
        set_handler(rdram, ctx, t, zone::gate);
    }
    if (player_within(rdram, ctx, w(rdram, 0x8024ED7C), -235.0f, 30.0f) && !state_bit_435(rdram, ctx))
        set_handler(rdram, ctx, t, zone::to_view_b);
}

// scene35_zone_camera_gate(task, objects)
ZEPHR_FUNC void func_802425EC_628CEC(uint8_t* rdram, zephr_context* ctx) { to_track_on_gate_circle(rdram, ctx, arg_u32(ctx, 0)); }

// scene35_zone_camera_to_view_a(task, objects)
ZEPHR_FUNC void func_80242660_628D60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_move(rdram, ctx, t, {435.0f, 154.0f, 138.0f}, {w(rdram, 0x8024ED80), 120.0f, 105.0f}, w(rdram, 0x8024ED84)) == 0)
        set_handler(rdram, ctx, t, zone::hold_view_a);
}

// scene35_zone_camera_hold_view_a(task, objects)
ZEPHR_FUNC void func_802426E4_628DE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    camera_move(rdram, ctx, t, {435.0f, 154.0f, 138.0f}, {w(rdram, 0x8024ED88), 120.0f, 105.0f}, w(rdram, 0x8024ED8C));
    to_track_on_gate_circle(rdram, ctx, t);
    end_on_bit_435(rdram, ctx, t, zone::done);
}

// scene35_zone_camera_track_late(task, objects)
ZEPHR_FUNC void func_802427D0_628ED0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float px = player_position(rdram).x;
    camera_move(rdram, ctx, t, {px + 110.0f, 55.0f, 75.0f}, {px, 10.0f, 75.0f}, w(rdram, 0x8024ED90));
    if (player_within(rdram, ctx, 221.0f, 42.0f, 17.0f)) set_handler(rdram, ctx, t, zone::to_view_a);
    else if (player_within(rdram, ctx, -464.0f, 40.0f, 17.0f)) set_handler(rdram, ctx, t, zone::to_view_b);
}

// scene35_zone_camera_to_view_b(task, objects)
ZEPHR_FUNC void func_802428B0_628FB0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (camera_move(rdram, ctx, t, {-289.0f, 101.5f, 179.0f}, {-300.0f, w(rdram, 0x8024ED94), w(rdram, 0x8024ED98)},
                    w(rdram, 0x8024ED9C)) == 0)
        set_handler(rdram, ctx, t, zone::hold_view_b);
}

// scene35_zone_camera_hold_view_b(task, objects)
ZEPHR_FUNC void func_80242934_629034(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    camera_move(rdram, ctx, t, {-289.0f, 101.5f, 179.0f}, {-300.0f, w(rdram, 0x8024EDA0), w(rdram, 0x8024EDA4)},
                w(rdram, 0x8024EDA8));
    if (player_within(rdram, ctx, w(rdram, 0x8024EDAC), 75.0f, 20.0f)) set_handler(rdram, ctx, t, zone::track_late);
    end_on_bit_435(rdram, ctx, t, zone::done);
}

// scene35_zone_camera_track(task, objects)
ZEPHR_FUNC void func_802429F8_6290F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float px = player_position(rdram).x;
    camera_move(rdram, ctx, t, {px + 110.0f, 55.0f, 75.0f}, {px, 10.0f, 75.0f}, w(rdram, 0x8024EDB0));
    if (!flag_test(rdram, ctx, raised_flag) && px <= 30.0f) {
        set_handler(rdram, ctx, t, zone::lookback);
        return;
    }
    if (px <= boss_x_now(rdram) + 80.0f) set_handler(rdram, ctx, t, zone::track_low);
    tracking_exits_tail(rdram, ctx, t);
}

// scene35_zone_camera_track_low(task, objects)
ZEPHR_FUNC void func_80242B50_629250(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float px = player_position(rdram).x;
    camera_move(rdram, ctx, t, {px + 68.0f, 2.0f, 75.0f}, {px, w(rdram, 0x8024EDB4), 75.0f}, w(rdram, 0x8024EDB8));
    if (px >= boss_x_now(rdram) + 85.0f) set_handler(rdram, ctx, t, zone::track);
    tracking_exits_tail(rdram, ctx, t);
}

// scene35_zone_camera_lookback(task, objects): counted by +0x3C, which nothing resets
ZEPHR_FUNC void func_80242C5C_62935C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    camera_move(rdram, ctx, t, {-173.0f, -18.4f, 94.0f},
                {w(rdram, 0x8024EDBC), w(rdram, 0x8024EDC0), w(rdram, 0x8024EDC4)}, w(rdram, 0x8024EDC8));
    if (count_frame(rdram, t) > 74) set_handler(rdram, ctx, t, zone::track);
}

// scene35_zone_camera_done(task, objects): empty; the task stays idle
ZEPHR_FUNC void func_80242CF4_6293F4(uint8_t*, zephr_context*) {}

// scene35_side_camera_setup(task, objects)
ZEPHR_FUNC void func_80242D00_629400(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_and_player_ready(rdram, ctx, t)) return;
    store_u16(rdram, t + task::counter, 0);
    pausable(rdram, ctx, t);
    set_ba3(rdram, ctx, 0);
    set_handler(rdram, ctx, t, side::intro);
}

// scene35_side_camera_intro(task, objects): on its 16th frame one view on the player's side
ZEPHR_FUNC void func_80242D64_629464(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_frame(rdram, t) <= 14) return;
    const Vec3 p = player_position(rdram);
    const bool negative = p.x < 0.0f;
    const float eye_x = w(rdram, negative ? 0x8024EDCC : 0x8024EDD4);
    request_camera(rdram, ctx, section, t,
                   {negative ? 0x8024EC60u : 0x8024EC98u, negative ? 885u : 890u, 0, 1, 0.0f, {eye_x, 320.0f, p.z + 130.0f},
                    0.0f, {eye_x, 270.0f, p.z + 50.0f}, w(rdram, negative ? 0x8024EDD0 : 0x8024EDD8)});
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, side::choose);
}

// scene35_side_camera_choose(task, objects): waits while state bit 435 is set
ZEPHR_FUNC void func_80242F10_629610(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (state_bit_435(rdram, ctx)) return;
    set_handler(rdram, ctx, t, player_position(rdram).x < 0.0f ? side::neg_x : side::pos_x);
}

// scene35_side_camera_neg_x(task, objects)
ZEPHR_FUNC void func_80242F80_629680(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float pz = player_position(rdram).z, x = w(rdram, 0x8024EDDC);
    camera_move(rdram, ctx, t, {x, 320.0f, pz + 130.0f}, {x, 270.0f, pz}, w(rdram, 0x8024EDE0));
    if (player_within(rdram, ctx, -588.0f, 125.0f, 19.0f)) set_handler(rdram, ctx, t, side::centre);
    end_on_bit_435(rdram, ctx, t, side::done);
}

// scene35_side_camera_centre(task, objects)
ZEPHR_FUNC void func_80243054_629754(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float px = player_position(rdram).x;
    camera_move(rdram, ctx, t, {px, 262.0f, 311.1f}, {px, w(rdram, 0x8024EDE4), w(rdram, 0x8024EDE8)}, w(rdram, 0x8024EDEC));
    if (player_within(rdram, ctx, w(rdram, 0x8024EDF0), 105.0f, 19.0f)) set_handler(rdram, ctx, t, side::neg_x);
    if (player_within(rdram, ctx, 380.0f, 108.0f, 19.0f)) set_handler(rdram, ctx, t, side::pos_x);
}

// scene35_side_camera_pos_x(task, objects)
ZEPHR_FUNC void func_80243124_629824(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const float pz = player_position(rdram).z, x = w(rdram, 0x8024EDF4);
    camera_move(rdram, ctx, t, {x, 320.0f, pz + 130.0f}, {x, 270.0f, pz}, w(rdram, 0x8024EDF8));
    if (player_within(rdram, ctx, 342.0f, 125.0f, 19.0f)) set_handler(rdram, ctx, t, side::centre);
    end_on_bit_435(rdram, ctx, t, side::done);
}

// scene35_side_camera_done(task, objects): empty; the task stays idle
ZEPHR_FUNC void func_802431F8_6298F8(uint8_t*, zephr_context*) {}
