// The opponent's entrance after the cut-scene actor has vanished (flag
// 0x7B): the opponent (type 329), the darkened colours and three drifting
// objects; the opponent placed and sent on under a white fade; the camera's
// sweep and two glides, over the first 75 frames of the last one the
// environment colours ramped linearly, then the glide's eye time decaying;
// and the hand-over of the opponent to the combat overlay from count 150 on.
#include "scene32_access.h"
#include "zephr/convert.h"

using namespace velquora::scene32;

namespace {

constexpr uint32_t opponent_task = 0x8025A2FC;  // scene32_opponent_task
constexpr uint32_t spawn_drift = 0x80251E44;

void drift(uint8_t* rdram, zephr_context* ctx, float x, float y, float z, float sx, float sy, float sz) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, LOOKUP_FUNC(own(spawn_drift)), x, y, std::bit_cast<uint32_t>(z), std::bit_cast<uint32_t>(sx),
               std::bit_cast<uint32_t>(sy), std::bit_cast<uint32_t>(sz));
}
uint32_t opponent(const uint8_t* rdram) { return load_u32(rdram, own(opponent_task)); }

constexpr uint32_t action_sequence_task = 0x8025A2F0;  // scene32_action_seq_task
constexpr uint32_t glide_time = 0x94;                  // float of the scene task

// The colour conversions: both truncate toward zero; the unsigned one gives 0xFF for a negative result (also for
// the NaN and out-of-range values, which truncate to the lowest integer).
uint8_t unsigned_byte(double x) {
    const int32_t v = zephr::trunc_to_s32(x);
    return v < 0 ? 0xFF : static_cast<uint8_t>(v);
}
uint8_t low_byte(double x) { return static_cast<uint8_t>(zephr::trunc_to_s32(x)); }

}  // namespace

// scene32_opponent_entry(task, objects): on flag 0x7B the opponent, two drifting objects and the dark colours
ZEPHR_FUNC void func_80250814_61D594(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!flag_test(rdram, ctx, 0x7B)) return;
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, own(opponent_task), static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_task_from_table_83300, uint32_t{329})));
    }
    drift(rdram, ctx, -160.0f, -123.0f, 460.0f, 0.0f, 0.0f, f32_at(rdram, 0x8025A160));
    drift(rdram, ctx, -162.0f, -123.0f, 440.0f, 0.0f, 0.0f, f32_at(rdram, 0x8025A164));
    const uint8_t colours[15] = {32, 32, 32, 255, 255, 255, 192, 0, 0, 0, 0, 0, 192, 0, 0};
    for (uint32_t i = 0; i < 15; ++i) store_u8(rdram, game_state + 0xF20 + i, colours[i]);
    set_handler(rdram, ctx, t, 0x80250914);
}

// scene32_ramp_place_actor(task, objects): once the opponent can move: placed and sent on, its objects' render
// word, a white fade under the action sequence's task and a cut
ZEPHR_FUNC void func_80250914_61D694(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t a = opponent(rdram);
    if (on_actor(rdram, ctx, s11::actor_accepts_requests, a) == 0) return;
    set_actor_position(rdram, ctx, a, 0xC340B333, 0xC3020000, 0x43E13333);
    set_actor_yaw(rdram, ctx, a, 2048);
    send_actor(rdram, ctx, a, 0x80254B48);
    // The count is asked again after every object, and the index passed as a byte.
    for (uint32_t i = 0; static_cast<int32_t>(i) < on_actor(rdram, ctx, s11::get_task_object_count, a); ++i) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_task_object_word30, a, i & 0xFF, uint32_t{0x8017AF90});
    }
    white_fade(rdram, ctx, load_u32(rdram, own(action_sequence_task)), 30, 2);
    request_camera(rdram, ctx, section, t,
                   {0x80259E9C, 1543, 0, 1, 0.0f, {f32_at(rdram, 0x8025A168), f32_at(rdram, 0x8025A16C), 450.0f}, 0.0f,
                    {f32_at(rdram, 0x8025A170), f32_at(rdram, 0x8025A174), 450.0f}});
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80250AB0);
}

// scene32_opponent_pan(task, objects): the camera's sweep; when it is done a fixed view from the data (the point
// block untouched), a third drifting object
ZEPHR_FUNC void func_80250AB0_61D830(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    count_frame(rdram, t, task::work_90);
    const int32_t moving = request_camera(rdram, ctx, section, t,
                                          {0x80259EDC, 1560, 0, 2, f32_at(rdram, 0x8025A178), {f32_at(rdram, 0x8025A17C), -124.0f, 450.0f},
                                           time_not_given, {f32_at(rdram, 0x8025A180), f32_at(rdram, 0x8025A184), 450.0f}});
    if (moving != 0) return;
    const auto v = six_floats(rdram, 0x8025A188);
    request_camera(rdram, ctx, section, t, {0x80259F1C, 1564, 0, 1, 0.0f, {v[0], v[1], v[2]}, 0.0f, {v[3], v[4], v[5]}});
    drift(rdram, ctx, -180.0f, -130.0f, 450.0f, 0.06f, 0.0f, 0.0f);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80250C58);
}

// scene32_ramp_camera_glide(task, objects): a glide every frame; on arrival a cut and the last glide's start time
ZEPHR_FUNC void func_80250C58_61D9D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    count_frame(rdram, t, task::work_90);  // counted, not tested
    const auto f = [&](uint32_t address) { return f32_at(rdram, address); };
    const int32_t moving = request_camera(
        rdram, ctx, section, t,
        {0x80259F9C, 1583, 0, 2, f(0x8025A1A0), {f(0x8025A1A4), f(0x8025A1A8), f(0x8025A1AC)}, time_not_given,
         {f(0x8025A1B0), f(0x8025A1B4), f(0x8025A1B8)}});
    if (moving != 0) return;
    request_camera(rdram, ctx, section, t,
                   {0x80259FDC, 1587, 0, 1, 0.0f, {f(0x8025A1BC), f(0x8025A1C0), 450.0f}, 0.0f, {f(0x8025A1C4), -116.0f, 450.0f}});
    store_u16(rdram, t + task::work_90, 0);
    store_f32(rdram, t + glide_time, f(0x8025A1C8));
    set_handler(rdram, ctx, t, 0x80250DDC);
}

// scene32_ramp_colours(task, objects): frames 0..74 ramp twelve colour bytes (the opponent sent on at 72), later
// frames decay the glide's eye time to its floor; the glide's arrival releases resource 133
ZEPHR_FUNC void func_80250DDC_61DB5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t n = count_frame(rdram, t, task::work_90);
    if (n == 72) send_actor(rdram, ctx, opponent(rdram), 0x80254B60);
    if (n < 75) {
        const double d0 = f64_at(rdram, 0x8025A1D0);
        const double d1 = f64_at(rdram, 0x8025A1D8);
        const auto ramp = [&](int32_t k) { return static_cast<double>(k * static_cast<int32_t>(n)) / d0; };
        const uint8_t bytes[12] = {unsigned_byte(ramp(101) + 16.0), unsigned_byte(ramp(92) + 16.0),
                                   unsigned_byte(ramp(48) + 16.0),  255,
                                   unsigned_byte(d1 - ramp(79)),    unsigned_byte(d1 - ramp(127)),
                                   low_byte(ramp(64) - 64.0),       low_byte(ramp(64)),
                                   0,                               unsigned_byte(ramp(200)),
                                   unsigned_byte(ramp(139)),        unsigned_byte(ramp(100))};
        for (uint32_t i = 0; i < 12; ++i) store_u8(rdram, game_state + 0xF20 + i, bytes[i]);
    } else {
        const double time = load_f32(rdram, t + glide_time);
        if (time > f64_at(rdram, 0x8025A1E0)) store_f32(rdram, t + glide_time, static_cast<float>(time - f64_at(rdram, 0x8025A1E8)));
    }
    const auto f = [&](uint32_t address) { return f32_at(rdram, address); };
    const int32_t moving = request_camera(rdram, ctx, section, t,
                                          {0x80259FDC, 1633, 0, 2, load_f32(rdram, t + glide_time),
                                           {f(0x8025A1F0), f(0x8025A1F4), 450.0f}, time_not_given, {f(0x8025A1F8), -116.0f, 450.0f}});
    if (moving != 0) return;
    store_u16(rdram, t + task::work_90, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::release_resource_id, uint32_t{133});
    }
    set_handler(rdram, ctx, t, 0x80251504);
}

// scene32_opponent_start_fight(task, objects): the opponent steps forward at count 35, section 17's singleton at 120;
// from 150 the hand-over, tried each frame until the combat overlay takes it, then the task's end
ZEPHR_FUNC void func_80251504_61E284(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t, task::work_90);
    GuestFrame frame(ctx, 0x18);
    if (c == 35) call_guest(rdram, ctx, s11::actor_play_animation, opponent(rdram), own(0x80254B54));
    if (c == 120) call_guest(rdram, ctx, LOOKUP_FUNC(s17::ensure_overlay17_singleton_task_address));
    if (c < 150) return;
    if (call_guest(rdram, ctx, s11::switch_to_overlay20_handler, opponent(rdram)) == 0) return;
    store_u16(rdram, game_state + 0x3A4, 127);
    call_guest(rdram, ctx, s11::set_game_state_word_3a2, uint32_t{0});
    call_guest(rdram, ctx, s6::play_sound_alt, uint32_t{7});
    call_guest(rdram, ctx, s6::destroy_task, t);
}

// scene32_spawn_drift_object(f12 x, f14 y, z, step x, step y, step z): a drift task (descriptor 0x80254AA4, layer 2)
// with its start and step; none when no task is free
ZEPHR_FUNC void func_80251E44_61EBC4(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0);
    const float y = arg_f32(ctx, 1);
    const uint32_t z = arg_u32(ctx, 2);
    const uint32_t sx = arg_u32(ctx, 3);
    const uint32_t sy = arg_word(rdram, ctx, 4);
    const uint32_t sz = arg_word(rdram, ctx, 5);
    const uint32_t d = own(0x80254AA4);
    uint32_t created = 0;
    {
        GuestFrame frame(ctx, 0x20);
        created = static_cast<uint32_t>(call_guest(rdram, ctx, s11::create_task_from_descriptor, load_u32(rdram, game_state + 0x3C),
                                                   load_u32(rdram, d), load_u32(rdram, d + 4), load_u32(rdram, d + 8),
                                                   load_u32(rdram, d + 12), load_u32(rdram, d + 16), uint32_t{2}));
    }
    if (missing(created)) return;
    store_f32(rdram, created + 0x90, x);
    store_f32(rdram, created + 0x94, y);
    store_u32(rdram, created + 0x98, z);
    store_u32(rdram, created + 0x40, sx);
    store_u32(rdram, created + 0x44, sy);
    store_u32(rdram, created + 0x48, sz);
}
