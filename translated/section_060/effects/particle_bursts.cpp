// Particle bursts: random offsets from the effects' own generator, one
// particle task spawned per offset (a spawn refused for want of a task node
// still takes its draws); the spawners of the burst's particle tasks and of
// two more effects; and the shared arc motion of the flying particles.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

}  // namespace

// burst_particles_in_box(p0, p1, p2, s, p3, p4, p5, p6): 60 box particles in pairs sharing a horizontal offset
ZEPHR_FUNC void func_801C7964_6BAED4(uint8_t* rdram, zephr_context* ctx) {
    const float p0 = arg_f32(ctx, 0), p1 = arg_f32(ctx, 1);
    const uint32_t block[7] = {bits(p0), bits(p1), arg_word(rdram, ctx, 2), arg_word(rdram, ctx, 4),
                               arg_word(rdram, ctx, 5), arg_word(rdram, ctx, 6), arg_word(rdram, ctx, 7)};
    const float s = arg_word_f32(rdram, ctx, 3), p3 = arg_word_f32(rdram, ctx, 4), p4 = arg_word_f32(rdram, ctx, 5);
    for (uint32_t k = 0; k < 7; ++k) set_word(rdram, g::event_param_block + 4 * k, block[k]);
    const float w = s * p3, h = p1 * p4;
    GuestFrame frame(ctx, 0x20);
    for (int i = 0; i < 30; ++i) {
        const float r1 = random_fraction(rdram, ctx);
        const float r2 = random_fraction(rdram, ctx);
        const float dx = w * (r1 - 0.5f), dz = w * (r2 - 0.5f);
        for (int twice = 0; twice < 2; ++twice) {
            const float r3 = random_fraction(rdram, ctx);
            call_guest(rdram, ctx, state(s60::spawn_burst_particle_801C8828_address), dx, h * r3, bits(dz));
        }
    }
}

// burst_arc_particles(start x, start z, end x, end z, base, peak, spread, n): 30 arcs around the end point
ZEPHR_FUNC void func_801C82A4_6BB814(uint8_t* rdram, zephr_context* ctx) {
    const float sx = arg_f32(ctx, 0), sz = arg_f32(ctx, 1);
    const float ex = arg_word_f32(rdram, ctx, 2), ez = arg_word_f32(rdram, ctx, 3);
    const uint32_t base = arg_word(rdram, ctx, 4);
    const float peak = arg_word_f32(rdram, ctx, 5), spread = arg_word_f32(rdram, ctx, 6);
    const uint32_t steps = arg_word(rdram, ctx, 7) & 0xFFFF;
    GuestFrame frame(ctx, 0x28);
    for (int i = 0; i < 30; ++i) {
        const float r1 = random_fraction(rdram, ctx);
        const float r2 = random_fraction(rdram, ctx);
        const float r3 = random_fraction(rdram, ctx);
        call_guest(rdram, ctx, state(s60::spawn_event_arc_effect_address), sx, sz, bits(ex + spread * (r1 - 0.5f)),
                   bits(ez + spread * (r2 - 0.5f)), base, bits(peak * r3), steps);
    }
}

// spawn_event_effect_e(f12, f14, a2, a3, four stack words) -> 1 or 0
ZEPHR_FUNC void func_801C80C8_6BB638(uint8_t* rdram, zephr_context* ctx) {
    uint32_t w[8] = {bits(arg_f32(ctx, 0)), bits(arg_f32(ctx, 1))};
    for (int k = 2; k < 8; ++k) w[k] = arg_word(rdram, ctx, k);
    const uint32_t task = spawn_effect_task(rdram, ctx, g::effect_e_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    for (uint32_t k = 0; k < 7; ++k) store_u32(rdram, task + 0x90 + 4 * k, w[k]);
    store_u16(rdram, task + 0xB0, 0);
    store_u16(rdram, task + 0xB2, static_cast<uint16_t>(w[7]));
    return_u32(ctx, 1);
}

// spawn_event_effect_i(f12, f14, a2, a3, two stack words) -> 1 or 0
ZEPHR_FUNC void func_801C8668_6BBBD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w[6] = {bits(arg_f32(ctx, 0)), bits(arg_f32(ctx, 1)), arg_word(rdram, ctx, 2), arg_word(rdram, ctx, 3),
                           arg_word(rdram, ctx, 4), arg_word(rdram, ctx, 5)};
    const uint32_t task = spawn_effect_task(rdram, ctx, g::effect_i_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, task + 0x90 + 4 * k, w[k]);
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, task + 0x9C + 4 * k, 0.0f);
    store_u32(rdram, task + 0xA8, w[3]);
    store_u32(rdram, task + 0xAC, w[4]);
    store_u16(rdram, task + 0xB0, 0);
    store_u16(rdram, task + 0xB2, static_cast<uint16_t>(w[5]));
    return_u32(ctx, 1);
}

// set_arc_motion(h, n): v = 4h / n, a = 8h / n^2, the square in 32-bit integers
ZEPHR_FUNC void func_801C8794_6BBD04(uint8_t* rdram, zephr_context* ctx) {
    const float h = arg_f32(ctx, 0);
    const int32_t n = arg_s32(ctx, 1);
    const int32_t square = static_cast<int32_t>(static_cast<uint32_t>(n) * static_cast<uint32_t>(n));
    store_f32(rdram, g::arc_start_speed, h * 4.0f / static_cast<float>(n));
    store_f32(rdram, g::arc_deceleration, h * 8.0f / static_cast<float>(square));
}

// spawn_burst_particle(x, y, z) -> 1 or 0; the particle's motion words start at 0
ZEPHR_FUNC void func_801C8828_6BBD98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t w[3] = {bits(arg_f32(ctx, 0)), bits(arg_f32(ctx, 1)), arg_word(rdram, ctx, 2)};
    const uint32_t task = spawn_effect_task(rdram, ctx, g::burst_particle_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, task + 0x90 + 4 * k, w[k]);
    for (uint32_t at : {0xA4u, 0xA8u, 0xAAu}) store_u16(rdram, task + at, 0);
    store_u32(rdram, task + 0xAC, 0);
    store_u32(rdram, task + 0xB0, 0);
    return_u32(ctx, 1);
}
