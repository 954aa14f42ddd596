// Talk points: placed tasks the player addresses by standing close in front
// of them and facing them. A talk point asks the field support module for a
// talk action, writes the player's stand point and the camera's view into
// the state record, waits until the action is ready, shows its message (A and
// B a second one when the player holds item 39) and hands control back.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace talk = velquora::section11::talk_point;
namespace pt = velquora::section11::placed_task;
namespace task_field = velquora::kernel::game_task;
namespace obj = velquora::kernel::game_object;
constexpr uint32_t state = gs::address;

constexpr uint32_t kind_x = 0x04, kind_z = 0x0C, kind_yaw = 0x12;
constexpr int32_t cone_half_width = 512, facing_half_width = 1024, half_turn = 4096;

constexpr uint16_t mode_talk_setup = 5, mode_plain_message = 1, mode_item_action = 4;
constexpr uint16_t report_message_finished = 1, report_done = 2;
constexpr uint16_t view_talking = 0x1100, view_after = 0x1000;
constexpr uint32_t view_word_talking = 0x0168003E, view_word_after = 0x02A80003;
constexpr float view_scale_talking = 1.0f, view_scale_after = 3.0f;
constexpr uint32_t held_item = 39;
constexpr int16_t countdown_start = 64, countdown_sound_at = 32;
constexpr uint32_t sound_first_message = 987, sound_second_message = 988, sound_half_and_end = 990;
constexpr float cooldown_margin_ab = 30.0f, cooldown_margin_c = 20.0f;

// What variants A and B differ in.
struct Variant {
    float idle_back, wait_back, stand_distance, interest_behind;
    uint32_t view_value;
    bool sounds;  // A plays the item branch's first sound, the countdown's half sound and the end sound
    uint32_t idle, wait, act, countdown, end, cooldown, lost;
};
constexpr Variant variant_a{5.0f, 8.0f, 7.0f, 5.0f, g::talk_a_view_value, true,
                            s11::talk_a_idle_address, s11::talk_a_wait_address, s11::talk_a_act_address,
                            s11::talk_a_countdown_address, s11::talk_a_end_address, s11::talk_a_cooldown_address,
                            s11::talk_a_lost_address};
constexpr Variant variant_b{8.0f, 8.0f, 10.0f, 8.0f, g::talk_b_view_value, false,
                            s11::talk_b_idle_address, s11::talk_b_wait_address, s11::talk_b_act_address,
                            s11::talk_b_countdown_address, s11::talk_b_end_address, s11::talk_b_cooldown_address,
                            s11::talk_b_lost_address};
constexpr float c_back = 0.0f, c_stand_distance = 20.0f;

uint32_t spawn_record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + pt::spawn_record); }
uint32_t kind_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t object = load_u32(rdram, task + task_field::first_object);
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}
float radius_of(const uint8_t* rdram, uint32_t task) {
    return static_cast<float>(load_u8(rdram, spawn_record_of(rdram, task) + talk::radius));
}

// The distance of two 13-bit angles the short way round, 0..4096.
int32_t angular_distance(int32_t a, int32_t b) {
    int32_t d = (a - b) & 0x1FFF;
    if (d >= half_turn) d -= 2 * half_turn;
    return d < 0 ? -d : d;
}

float sin13(uint8_t* rdram, zephr_context* ctx, int32_t angle) { return call_guest_f32(rdram, ctx, s6::sin_13bit, angle); }
float cos13(uint8_t* rdram, zephr_context* ctx, int32_t angle) { return call_guest_f32(rdram, ctx, s6::cos_13bit, angle); }

bool test_position(uint8_t* rdram, zephr_context* ctx, uint32_t task, float radius, bool facing, float back) {
    return call_guest(rdram, ctx, s11::talk_test, task, radius, facing ? 0u : 1u, back) != 0;
}
bool near_player(uint8_t* rdram, zephr_context* ctx, uint32_t task, float radius) {
    return call_guest(rdram, ctx, s11::task_near_player_3d, task, radius) != 0;
}
void go(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
void play(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call_guest(rdram, ctx, s6::play_sound_alt, id); }
bool message_idle(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s6::message_idle) != 0; }

// The talk request and the view while talking; the stand point and the point of interest are the caller's.
void request_talk(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s11::request_state_18e, 0u);  // refused or not, the view is written
    store_u16(rdram, state + talk::action_mode, mode_talk_setup);
}
void write_talk_view(uint8_t* rdram, uint32_t view_value) {
    store_u32(rdram, state + talk::view_value, load_u32(rdram, view_value));
    store_f32(rdram, state + talk::view_scale, view_scale_talking);
    store_u32(rdram, state + talk::view_word, view_word_talking);
    store_u16(rdram, state + talk::view_zero, 0);
    store_u16(rdram, state + talk::view_flags, view_talking);
}
void write_after_view(uint8_t* rdram) {
    store_u32(rdram, state + talk::view_word, view_word_after);
    store_u16(rdram, state + talk::view_flags, view_after);
    store_f32(rdram, state + talk::view_scale, view_scale_after);
}

void idle(uint8_t* rdram, zephr_context* ctx, const Variant& v) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!test_position(rdram, ctx, task, radius_of(rdram, task), true, v.idle_back)) return;
    request_talk(rdram, ctx);
    const uint32_t k = kind_of(rdram, task);
    if (!missing(k)) {  // without a body there is no stand point to write; the talk still goes on
        const int32_t yaw = load_s16(rdram, k + kind_yaw);
        const double s = sin13(rdram, ctx, yaw), c = cos13(rdram, ctx, yaw);
        const double x = load_f32(rdram, k + kind_x), z = load_f32(rdram, k + kind_z);
        store_f32(rdram, state + talk::stand_x, static_cast<float>(x + static_cast<double>(v.stand_distance) * s));
        store_f32(rdram, state + talk::stand_z, static_cast<float>(z + static_cast<double>(v.stand_distance) * c));
        store_f32(rdram, state + talk::interest_x, static_cast<float>(x - static_cast<double>(v.interest_behind) * s));
        store_f32(rdram, state + talk::interest_z, static_cast<float>(z - static_cast<double>(v.interest_behind) * c));
    }
    write_talk_view(rdram, v.view_value);
    go(rdram, ctx, task, v.wait);
}

void wait(uint8_t* rdram, zephr_context* ctx, const Variant& v) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!test_position(rdram, ctx, task, radius_of(rdram, task), false, v.wait_back)) return go(rdram, ctx, task, v.lost);
    if (load_u16(rdram, state + talk::action_ready) != 1) return;
    if (call_guest(rdram, ctx, s11::get_item_count, held_item, 0u) != 0) {
        call_guest(rdram, ctx, s6::start_message, g::talk_first_message);
        if (v.sounds) play(rdram, ctx, sound_first_message);
        store_u8(rdram, state + talk::item_flag, load_u8(rdram, spawn_record_of(rdram, task) + talk::parameter));
        return go(rdram, ctx, task, v.act);
    }
    store_u16(rdram, state + talk::action_mode, mode_plain_message);
    call_guest(rdram, ctx, s6::start_message, g::talk_first_message);
    play(rdram, ctx, sound_first_message);
    go(rdram, ctx, task, v.end);
}

void act(uint8_t* rdram, zephr_context* ctx, const Variant& v) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    store_u16(rdram, state + talk::report, report_message_finished);
    store_u16(rdram, state + talk::action_mode, mode_item_action);
    write_after_view(rdram);
    store_s16(rdram, task + talk::countdown, countdown_start);
    go(rdram, ctx, task, v.countdown);
}

void countdown(uint8_t* rdram, zephr_context* ctx, const Variant& v) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t n = load_s16(rdram, task + talk::countdown);
    if (v.sounds && n == countdown_sound_at) play(rdram, ctx, sound_half_and_end);
    if (n != 0) return store_s16(rdram, task + talk::countdown, static_cast<int16_t>(n - 1));
    store_s16(rdram, task + talk::countdown, -1);
    call_guest(rdram, ctx, s6::start_message, g::talk_second_message);
    play(rdram, ctx, sound_second_message);
    go(rdram, ctx, task, v.end);
}

void end(uint8_t* rdram, zephr_context* ctx, const Variant& v) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!message_idle(rdram, ctx)) return;
    if (v.sounds) play(rdram, ctx, sound_half_and_end);
    store_u16(rdram, state + talk::report, report_message_finished);
    write_after_view(rdram);
    go(rdram, ctx, task, v.cooldown);
}

void cooldown(uint8_t* rdram, zephr_context* ctx, uint32_t idle_handler, float margin) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u16(rdram, state + talk::report, report_done);
    if (!near_player(rdram, ctx, task, radius_of(rdram, task) + margin)) go(rdram, ctx, task, idle_handler);
}

void lost(uint8_t* rdram, zephr_context* ctx, uint32_t idle_handler) {
    store_u16(rdram, state + talk::report, report_done);
    if (load_u16(rdram, state + talk::request_state) == 0) go(rdram, ctx, arg_u32(ctx, 0), idle_handler);
}

}  // namespace

// talk_test(task, radius, skip facing, back offset) -> 1 when the player is within the radius, inside
// the cone of +-512 seen from the point the offset behind the task, and (unless skipped) faces it
ZEPHR_FUNC void func_80135E60_515570(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const float radius = arg_word_f32(rdram, ctx, 1), back = arg_word_f32(rdram, ctx, 3);
    const bool skip_facing = (arg_u32(ctx, 2) & 0xFF) != 0;
    if (!near_player(rdram, ctx, task, radius)) return return_s32(ctx, 0);
    const uint32_t k = kind_of(rdram, task);
    const uint32_t player_object = load_u32(rdram, state + gs::player_object);
    const uint32_t player = missing(player_object) ? 0 : load_u32(rdram, player_object + obj::large_record);
    if (missing(k) || missing(player)) return return_s32(ctx, 0);
    const int32_t yaw = load_s16(rdram, k + kind_yaw);
    const float s = sin13(rdram, ctx, yaw), c = cos13(rdram, ctx, yaw);
    const float px = load_f32(rdram, k + kind_x) - back * s, pz = load_f32(rdram, k + kind_z) - back * c;
    const int32_t toward = call_guest(rdram, ctx, s6::atan2_13bit, load_f32(rdram, player + kind_x) - px,
                                      load_f32(rdram, player + kind_z) - pz);
    if (angular_distance(toward, yaw) > cone_half_width) return return_s32(ctx, 0);
    if (!skip_facing && angular_distance(load_s16(rdram, player + kind_yaw), yaw + half_turn) > facing_half_width)
        return return_s32(ctx, 0);
    return_s32(ctx, 1);
}

// talk_a_idle(task, objects): a player in position starts the talk.
ZEPHR_FUNC void func_80136000_515710(uint8_t* rdram, zephr_context* ctx) { idle(rdram, ctx, variant_a); }
// talk_a_wait(task, objects): the first message once the action is ready; lost when the player leaves.
ZEPHR_FUNC void func_801361C8_5158D8(uint8_t* rdram, zephr_context* ctx) { wait(rdram, ctx, variant_a); }
// talk_a_act(task, objects): after the first message, the item action and its countdown.
ZEPHR_FUNC void func_801362DC_5159EC(uint8_t* rdram, zephr_context* ctx) { act(rdram, ctx, variant_a); }
// talk_a_countdown(task, objects): 64 frames with a sound at the half, then the second message.
ZEPHR_FUNC void func_80136354_515A64(uint8_t* rdram, zephr_context* ctx) { countdown(rdram, ctx, variant_a); }
// talk_a_end(task, objects): the message closed: the view after the talk.
ZEPHR_FUNC void func_801363C8_515AD8(uint8_t* rdram, zephr_context* ctx) { end(rdram, ctx, variant_a); }
// talk_a_cooldown(task, objects): done; idle again once the player is beyond the radius + 30.
ZEPHR_FUNC void func_8013643C_515B4C(uint8_t* rdram, zephr_context* ctx) {
    cooldown(rdram, ctx, variant_a.idle, cooldown_margin_ab);
}
// talk_a_lost(task, objects): done; idle again once the action request is over.
ZEPHR_FUNC void func_801364B4_515BC4(uint8_t* rdram, zephr_context* ctx) { lost(rdram, ctx, variant_a.idle); }

// talk_b_idle .. talk_b_lost: variant A's states with B's distances and fewer sounds.
ZEPHR_FUNC void func_801364F4_515C04(uint8_t* rdram, zephr_context* ctx) { idle(rdram, ctx, variant_b); }
ZEPHR_FUNC void func_801366BC_515DCC(uint8_t* rdram, zephr_context* ctx) { wait(rdram, ctx, variant_b); }
ZEPHR_FUNC void func_801367C8_515ED8(uint8_t* rdram, zephr_context* ctx) { act(rdram, ctx, variant_b); }
ZEPHR_FUNC void func_80136840_515F50(uint8_t* rdram, zephr_context* ctx) { countdown(rdram, ctx, variant_b); }
ZEPHR_FUNC void func_80136898_515FA8(uint8_t* rdram, zephr_context* ctx) { end(rdram, ctx, variant_b); }
ZEPHR_FUNC void func_80136900_516010(uint8_t* rdram, zephr_context* ctx) {
    cooldown(rdram, ctx, variant_b.idle, cooldown_margin_ab);
}
ZEPHR_FUNC void func_80136978_516088(uint8_t* rdram, zephr_context* ctx) { lost(rdram, ctx, variant_b.idle); }

// talk_c_idle(task, objects): a player in position starts the talk; the talk point itself is the point of interest.
ZEPHR_FUNC void func_801369B8_5160C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!test_position(rdram, ctx, task, radius_of(rdram, task), true, c_back)) return;
    request_talk(rdram, ctx);
    const uint32_t k = kind_of(rdram, task);
    if (!missing(k)) {
        const int32_t yaw = load_s16(rdram, k + kind_yaw);
        const float x = load_f32(rdram, k + kind_x), z = load_f32(rdram, k + kind_z);
        store_f32(rdram, state + talk::stand_x, x + c_stand_distance * sin13(rdram, ctx, yaw));
        store_f32(rdram, state + talk::stand_z, z + c_stand_distance * cos13(rdram, ctx, yaw));
        store_f32(rdram, state + talk::interest_x, x);
        store_f32(rdram, state + talk::interest_z, z);
    }
    write_talk_view(rdram, g::talk_c_view_value);
    go(rdram, ctx, task, s11::talk_c_wait_address);
}

// talk_c_wait(task, objects): the message of the table entry R+0x12 once the action is ready.
ZEPHR_FUNC void func_80136B0C_51621C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!test_position(rdram, ctx, task, radius_of(rdram, task), false, c_back))
        return go(rdram, ctx, task, s11::talk_c_lost_address);
    if (load_u16(rdram, state + talk::action_ready) != 1) return;
    store_u16(rdram, state + talk::action_mode, mode_plain_message);
    const uint32_t index = load_u8(rdram, spawn_record_of(rdram, task) + talk::parameter);
    call_guest(rdram, ctx, s6::start_message, load_u32(rdram, g::talk_message_table + 4 * index));
    go(rdram, ctx, task, s11::talk_c_end_address);
}

// talk_c_end(task, objects): once the message closed, done; idle again beyond the radius + 20.
ZEPHR_FUNC void func_80136BE0_5162F0(uint8_t* rdram, zephr_context* ctx) {
    if (!message_idle(rdram, ctx)) return;
    cooldown(rdram, ctx, s11::talk_c_idle_address, cooldown_margin_c);
}

// talk_c_lost(task, objects): done; idle again once the action request is over.
ZEPHR_FUNC void func_80136C68_516378(uint8_t* rdram, zephr_context* ctx) { lost(rdram, ctx, s11::talk_c_idle_address); }
