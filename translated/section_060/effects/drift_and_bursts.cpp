// Particle bursts scattered over a square around a point, each particle with
// its own random speed; and the drift particle's frame: placed on the grid of
// the drift parameters, facing the camera, falling and wandering in random
// gusts until it passes the floor and hands over to its fade.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace dr = velquora::section60::drift;
using dr::grid_x, dr::grid_z, dr::gust, dr::gust_counter, dr::gust_length, dr::gust_x, dr::gust_z;
constexpr uint32_t burst_life = 90;

float param(const uint8_t* rdram, uint32_t offset) { return load_f32(rdram, g::event_param_block + offset); }

// `passes` positions around (x, z) over a square of side s, `each` particles at each.
void burst(uint8_t* rdram, zephr_context* ctx, float x, float y, float z, float s, float speed_scale, int passes, int each,
           uint32_t spawner) {
    for (int i = 0; i < passes; ++i) {
        const float u = random_fraction(rdram, ctx) - 0.5f;
        const float w = random_fraction(rdram, ctx) - 0.5f;
        const float px = x + s * u, pz = z + s * w;
        for (int k = 0; k < each; ++k) {
            const float v = speed_scale * random_fraction(rdram, ctx);
            GuestFrame frame(ctx, 0x28);
            call_guest(rdram, ctx, state(spawner), px, y, pz, 1.0f, 1.0f, 1.0f, 1.0f, v, burst_life);
        }
    }
}

}  // namespace

// spawn_particle_burst(x, y, z, size): 30 points of two particles each
ZEPHR_FUNC void func_801C83BC_6BB92C(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2), s = arg_word_f32(rdram, ctx, 3);
    burst(rdram, ctx, x, y, z, s, load_f32(rdram, g::burst_speed_scale), 30, 2, s60::spawn_burst_particle_801C88A4_address);
}

// clear_particle_burst_centre(): the generator from seed 1, the centre and size 0
ZEPHR_FUNC void func_801C84E0_6BBA50(uint8_t* rdram, zephr_context* ctx) {
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, state(s60::seed_event_effect_random_address));
    }
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, g::burst_point + 4 * k, 0.0f);
    store_f32(rdram, g::burst_distance_divisor, 0.0f);
}

// spawn_centred_particle_burst(x, y, z, size): the centre and size kept, 50 particles
ZEPHR_FUNC void func_801C851C_6BBA8C(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2), s = arg_word_f32(rdram, ctx, 3);
    store_f32(rdram, g::burst_point + 4, y);
    store_f32(rdram, g::burst_point, x);
    store_f32(rdram, g::burst_point + 8, z);
    store_f32(rdram, g::burst_distance_divisor, s);
    burst(rdram, ctx, x, y, z, s, load_f32(rdram, g::centred_burst_speed_scale), 50, 1, s60::spawn_centred_burst_particle_address);
}

// drift_particle_step(task, objects): placed, facing, below the floor to the fade; else a gust may start, and it falls
ZEPHR_FUNC void func_801C8D28_6BC298(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = object0_record(rdram, task, arg_u32(ctx, 1));
    const float spacing = param(rdram, dr::spacing);
    if (!missing(r)) {
        store_f32(rdram, r + obj::position, param(rdram, dr::origin_x) + spacing * load_f32(rdram, task + grid_x));
        store_f32(rdram, r + obj::position + 8, param(rdram, dr::origin_z) + spacing * load_f32(rdram, task + grid_z));
        for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + obj::scale + 4 * k, param(rdram, dr::scale));
        face_camera(rdram, ctx, r);
        if (load_f32(rdram, r + obj::position + 4) < load_f32(rdram, g::drift_floor_height))
            return set_handler(rdram, ctx, task, s60::grid_model_fade_address);
    }
    const float chance = random_fraction(rdram, ctx);
    if (chance > 0.5f && load_u16(rdram, task + gust) == 0) {
        store_u16(rdram, task + gust, 1);
        store_u16(rdram, task + gust_counter, 0);
        store_u16(rdram, task + gust_length, static_cast<uint16_t>(zephr::trunc_to_s32(random_fraction(rdram, ctx) * 100.0f)));
        store_f32(rdram, task + gust_x, load_f32(rdram, g::drift_gust_scale_x) * (random_fraction(rdram, ctx) - 0.5f));
        store_f32(rdram, task + gust_z, load_f32(rdram, g::drift_gust_scale_z) * (random_fraction(rdram, ctx) - 0.5f));
    }
    if (load_u16(rdram, task + gust) != 0) {
        store_f32(rdram, task + grid_x, load_f32(rdram, task + grid_x) + load_f32(rdram, task + gust_x));
        store_f32(rdram, task + grid_z, load_f32(rdram, task + grid_z) + load_f32(rdram, task + gust_z));
        const uint16_t counted = static_cast<uint16_t>(load_u16(rdram, task + gust_counter) + 1);
        store_u16(rdram, task + gust_counter, counted);
        if (load_u16(rdram, task + gust_length) < counted) store_u16(rdram, task + gust, 0);
    }
    if (!missing(r)) store_f32(rdram, r + obj::position + 4, load_f32(rdram, r + obj::position + 4) - param(rdram, dr::fall));
}
