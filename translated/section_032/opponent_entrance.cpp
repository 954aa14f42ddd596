// The opponent's entrance after the cut-scene actor has vanished (flag
// 0x7B): the opponent (type 329), the darkened colours and three drifting
// objects, the camera's sweep, and the hand-over of the opponent to the
// combat overlay from count 150 on.
#include "scene32_access.h"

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

// scene32_opponent_pan(task, objects): the camera's sweep; when it is done a fixed view from the data (the point
// block untouched), a third drifting object
ZEPHR_FUNC void func_80250AB0_61D830(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    count(rdram, t, task::work_90);
    const int32_t moving = request_camera(rdram, ctx, t,
                                          {0x80259EDC, 1560, 0, 2, f32_at(rdram, 0x8025A178), {f32_at(rdram, 0x8025A17C), -124.0f, 450.0f},
                                           not_given, {f32_at(rdram, 0x8025A180), f32_at(rdram, 0x8025A184), 450.0f}});
    if (moving != 0) return;
    const auto v = six_floats(rdram, 0x8025A188);
    request_camera(rdram, ctx, t, {0x80259F1C, 1564, 0, 1, 0.0f, {v[0], v[1], v[2]}, 0.0f, {v[3], v[4], v[5]}});
    drift(rdram, ctx, -180.0f, -130.0f, 450.0f, 0.06f, 0.0f, 0.0f);
    store_u16(rdram, t + task::work_90, 0);
    set_handler(rdram, ctx, t, 0x80250C58);
}

// scene32_opponent_start_fight(task, objects): the opponent steps forward at count 35, section 17's singleton at 120;
// from 150 the hand-over, tried each frame until the combat overlay takes it, then the task's end
ZEPHR_FUNC void func_80251504_61E284(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count(rdram, t, task::work_90);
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
