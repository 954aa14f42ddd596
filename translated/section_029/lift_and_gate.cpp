// Two props of the scene: the lift, built only while flag 71 is clear, rises
// for 301 frames once the flag is set and then leaves two points for the
// scene; the gate shows itself with a camera shot when the player comes
// within 140 units, sets flag 78 and sinks 0.5 a frame for 161 frames.
#include "scene29_access.h"

using namespace velquora::scene29;

namespace {

constexpr uint32_t lift_wait_flag = 0x80240D74;
constexpr uint32_t lift_move = 0x80240E38;
constexpr uint32_t lift_idle = 0x80240F48;
constexpr uint32_t gate_wait_player = 0x8024101C;
constexpr uint32_t gate_camera = 0x80241064;
constexpr uint32_t gate_start_sink = 0x80241144;
constexpr uint32_t gate_sink = 0x8024118C;
constexpr uint32_t gate_idle = 0x80241200;
constexpr uint32_t lift_position = 0x8024A324;  // three floats
constexpr uint32_t lift_step = 0x8024A330;      // double
constexpr uint32_t lift_point_y = 0x8024A338;
constexpr uint32_t gate_y = 0x8024A33C;
constexpr uint32_t gate_z = 0x8024A340;
constexpr uint32_t gate_target_y = 0x8024A344;
constexpr uint32_t lift_moving = 0x354;         // game_state u16
constexpr uint32_t lift_points = 0x1058;        // game_state: six s32
constexpr uint32_t prop_bank = 571;

uint32_t record_of(const uint8_t* rdram, uint32_t task_address) { return small_record(rdram, first_object(rdram, task_address)); }

// The prop's object from the section-11 descriptor, placed from the spawn record.
void create_placed(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object_wrapper, task_address, scenery_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task_address);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task_address, uint32_t{0});
}
void set_prop_model(uint8_t* rdram, zephr_context* ctx, uint32_t task_address) {
    set_bank_entry(rdram, ctx, task_address, 0, prop_bank, 0);
}
void step_y(uint8_t* rdram, uint32_t record, double step) {
    if (missing(record)) return;
    store_f32(rdram, record + kind::y, static_cast<float>(static_cast<double>(load_f32(rdram, record + kind::y)) + step));
}

}  // namespace

// scene29_lift_init(task, objects): once the player exists: gone with flag 71, else the lift once its bank is loaded
ZEPHR_FUNC void func_80240CE0_603810(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (missing(load_u32(rdram, game_state + gs::player_object))) return;
    if (flag_test(rdram, ctx, 71)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_task, t);
        return;
    }
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    create_placed(rdram, ctx, t);
    set_handler(rdram, ctx, t, lift_wait_flag);
}

// scene29_lift_wait_flag(task, objects): flag 71 puts the lift at its place and starts the move
ZEPHR_FUNC void func_80240D74_6038A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 71)) return;
    set_prop_model(rdram, ctx, t);
    const uint32_t record = record_of(rdram, t);
    if (!missing(record)) {
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + kind::x + 4 * i, f32_at(rdram, lift_position + 4 * i));
        store_u16(rdram, record + 0x10, 1);
        store_s16(rdram, record + kind::yaw, -1);
    }
    store_u16(rdram, t + task::work_94, 300);
    sound_alt(rdram, ctx, 321);
    set_handler(rdram, ctx, t, lift_move);
}

// scene29_lift_move(task, objects): rises a step a frame for 301 frames, then the two points for the scene
ZEPHR_FUNC void func_80240E38_603968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u16(rdram, game_state + lift_moving, 1);
    step_y(rdram, record_of(rdram, t), f64_at(rdram, lift_step));
    if (!countdown_ended(rdram, t, task::work_94)) return;
    store_u16(rdram, game_state + lift_moving, 0);
    const uint32_t player = player_record(rdram);
    // Single-precision products and sum, truncated; the y word is not scaled by 1000.
    const int32_t words[6] = {81000, 41000, -548000, zephr::trunc_to_s32(load_f32(rdram, player + kind::x) * 1000.0f),
                              zephr::trunc_to_s32(f32_at(rdram, lift_point_y) + load_f32(rdram, player + kind::y)),
                              zephr::trunc_to_s32(load_f32(rdram, player + kind::z) * 1000.0f)};
    for (uint32_t i = 0; i < 6; ++i) store_s32(rdram, game_state + lift_points + 4 * i, words[i]);
    sound_alt(rdram, ctx, 322);
    set_handler(rdram, ctx, t, lift_idle);
}

// scene29_lift_idle(task, objects): nothing, for ever
ZEPHR_FUNC void func_80240F48_603A78(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }

// scene29_gate_init(task, objects): once the bank is loaded, the gate at x -151 with model 571/0
ZEPHR_FUNC void func_80240F54_603A84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!bank_ready(rdram, ctx, t, retire_task)) return;
    create_placed(rdram, ctx, t);
    const uint32_t record = record_of(rdram, t);
    if (!missing(record)) {
        store_f32(rdram, record + kind::x, -151.0f);
        store_f32(rdram, record + kind::y, f32_at(rdram, gate_y));
        store_f32(rdram, record + kind::z, f32_at(rdram, gate_z));
        store_u16(rdram, record + kind::yaw, 0);
    }
    set_prop_model(rdram, ctx, t);
    set_handler(rdram, ctx, t, gate_wait_player);
}

// scene29_gate_wait_player(task, objects): the player within 140 takes the actions and starts the shot
ZEPHR_FUNC void func_8024101C_603B4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::task_near_player_xz, t, 140.0f) == 0) return;
        call_guest(rdram, ctx, s11::request_state_18e, uint32_t{0});
    }
    set_handler(rdram, ctx, t, gate_camera);
}

// scene29_gate_camera(task, objects): the shot from above the player onto the gate, until the camera is there
ZEPHR_FUNC void func_80241064_603B94(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t player = player_record(rdram);
    const uint32_t gate = record_of(rdram, t);
    const int32_t r = request_camera(
        rdram, ctx, section, t,
        {0x8024A2A8, 259, 0, 2, time_not_given, {load_f32(rdram, player + kind::x), -544.0f, load_f32(rdram, player + kind::z)},
         4.0f, {load_f32(rdram, gate + kind::x), f32_at(rdram, gate_target_y), load_f32(rdram, gate + kind::z)}});
    if (r == 0) set_handler(rdram, ctx, t, gate_start_sink);
}

// scene29_gate_start_sink(task, objects): counter 160, flag 78, sound 323
ZEPHR_FUNC void func_80241144_603C74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u16(rdram, t + task::work_94, 160);
    flag_set(rdram, ctx, 78);
    sound_alt(rdram, ctx, 323);
    set_handler(rdram, ctx, t, gate_sink);
}

// scene29_gate_sink(task, objects): 0.5 lower a frame for 161 frames
ZEPHR_FUNC void func_8024118C_603CBC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    step_y(rdram, record_of(rdram, t), -0.5);
    if (!countdown_ended(rdram, t, task::work_94)) return;
    sound_alt(rdram, ctx, 322);
    set_handler(rdram, ctx, t, gate_idle);
}

// scene29_gate_idle(task, objects): nothing, for ever
ZEPHR_FUNC void func_80241200_603D30(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
