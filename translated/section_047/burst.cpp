// Scene module 47's burst event: once the player comes near (410, 660), for
// 91 frames a thinning stream of particles from the plane x = 350 toward -z,
// with a push of a player in the band 320 <= x < 360 during the first 60
// frames; then the ambient sound. Game flag 367 (set elsewhere) skips it.
#include "scene47_access.h"

using namespace velquora::scene47;

namespace {

constexpr uint32_t wait_player = 0x802432C0;
constexpr uint32_t run = 0x8024332C;
constexpr uint32_t idle = 0x802435AC;
constexpr uint32_t interval = 0x90;  // u16
constexpr uint32_t value = 0x92;     // u16
constexpr uint32_t z_base = 0x80246BD8;
constexpr uint32_t size_offset = 0x80246BE0;
constexpr uint32_t push_table = 0x80244738;

}  // namespace

// scene47_burst_setup(task, objects)
ZEPHR_FUNC void func_80243260_6739A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, flag_test(rdram, ctx, 367) ? idle : wait_player);
}

// scene47_burst_wait_player(task, objects): within 40 of (410, 660) -> sound 341 and the stream
ZEPHR_FUNC void func_802432C0_673A00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!player_within(rdram, ctx, 410.0f, 660.0f, 40.0f)) return;
    store_u16(rdram, t + task::counter, 0);
    store_u16(rdram, t + interval, 1);
    store_u16(rdram, t + value, 8);
    sound(rdram, ctx, 341);
    next(rdram, ctx, t, run);
}

// scene47_burst_run(task, objects): counts 0..90
ZEPHR_FUNC void func_8024332C_673A6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t c = count_frame(rdram, t);
    if (c >= 60 && (c & 1) == 0) store_u16(rdram, t + interval, static_cast<uint16_t>(load_u16(rdram, t + interval) + 1));
    if (c % 4 == 0) store_u16(rdram, t + value, static_cast<uint16_t>(load_u16(rdram, t + value) + 1));
    const uint32_t every = load_u16(rdram, t + interval);
    if (every != 0 && c % every == 0) {
        const double a = random_below(rdram, ctx, 300), b = random_below(rdram, ctx, 200), s = random_below(rdram, ctx, 50);
        spawn_drift(rdram, ctx,
                       {{350.0f, static_cast<float>((a - 150.0) / 10.0 + 25.0),
                         static_cast<float>((b - 100.0) / 10.0 + f64_at(rdram, z_base))},
                        0.0f,
                        -12.0f,
                        {255, 230, 0, 255, 0, 0},
                        -static_cast<int32_t>(load_u16(rdram, t + value)),
                        static_cast<float>(s / 100.0 + f64_at(rdram, size_offset))});
    }
    if (c < 60) {
        const uint32_t r = player_record(rdram);
        const float x = missing(r) ? 0.0f : load_f32(rdram, r + kind::x);
        if (x >= 320.0f && x < 360.0f) {
            const uint32_t v = push_value(rdram, push_table);
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(s153::start_angled_velocity_address), uint32_t{4096}, 0.3f, 0.8f, v);
        }
    }
    if (c >= 90) {
        sound(rdram, ctx, 416);
        next(rdram, ctx, t, idle);
    }
}
