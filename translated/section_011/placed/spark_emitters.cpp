// Spark emitters: a placed scene object that waits for its game flag and
// then emits fading particles in one of five patterns (a drifting field, a
// slow stream, one four-particle burst, two point emitters) until the flag
// is cleared; each pattern then parks the task in an empty handler.
#include "particle_spawn.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_011/placed_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace pt = velquora::section11::placed_task;
namespace fx = velquora::section11::particles;

// The spawn record and the task fields of an emitter.
constexpr uint32_t record_x = 0x06, record_y = 0x08, record_z = 0x0A;
constexpr uint32_t record_flag = 0x10, record_pattern = 0x12, record_start_counter = 0x16;  // u16 each
constexpr uint32_t emitter_x = 0x94, emitter_z = 0x98;                                       // f32
constexpr uint32_t emissions = 0x9C, frames = 0x9E;                                          // u16
constexpr float emitter_start_z = -996.0f;
constexpr uint32_t grey_emission = 0;

uint32_t spawn_record_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + pt::spawn_record); }
bool flag_clear(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    return call_guest(rdram, ctx, s11::game_flag_test, uint32_t{load_u16(rdram, spawn_record_of(rdram, task) + record_flag)}) == 0;
}
void go(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
int32_t rng(uint8_t* rdram, zephr_context* ctx, int32_t range) { return call_guest(rdram, ctx, s11::rng_next, range); }

// The frame counter advanced; the new value.
uint16_t next_frame(uint8_t* rdram, uint32_t task) {
    const uint16_t n = static_cast<uint16_t>(load_u16(rdram, task + frames) + 1);
    store_u16(rdram, task + frames, n);
    return n;
}
uint16_t next_emission(uint8_t* rdram, uint32_t task) {
    const uint16_t m = static_cast<uint16_t>(load_u16(rdram, task + emissions) - 1);
    store_u16(rdram, task + emissions, m);
    return m;
}
// The emitter moved by a step of doubles, kept as floats.
void drift(uint8_t* rdram, uint32_t task, uint32_t step_x, uint32_t step_z) {
    store_f32(rdram, task + emitter_x, static_cast<float>(static_cast<double>(load_f32(rdram, task + emitter_x)) + load_f64(rdram, step_x)));
    store_f32(rdram, task + emitter_z, static_cast<float>(static_cast<double>(load_f32(rdram, task + emitter_z)) + load_f64(rdram, step_z)));
}
fx::Vec spawn_point(const uint8_t* rdram, uint32_t task) {
    const uint32_t record = spawn_record_of(rdram, task);
    const auto tenth = [&](uint32_t at) { return static_cast<float>(static_cast<double>(load_s16(rdram, record + at)) / 10.0); };
    return {tenth(record_x), tenth(record_y), tenth(record_z)};
}
float divided(int32_t k, double by) { return static_cast<float>(static_cast<double>(k) / by); }

// Patterns 3 and 4: every third frame a grey or a bright particle within 5 units of the spawn point.
struct PointKinds {
    uint32_t grey, bright[3], idle;
};
void point_emitter(uint8_t* rdram, zephr_context* ctx, const PointKinds& kinds) {
    const uint32_t task = arg_u32(ctx, 0);
    if (next_frame(rdram, task) % 3 == 0) {
        next_emission(rdram, task);
        const uint32_t c = static_cast<uint32_t>(rng(rdram, ctx, 123)) & 3;
        const fx::Vec p = spawn_point(rdram, task);
        const double r1 = rng(rdram, ctx, 10), r2 = rng(rdram, ctx, 10), r3 = rng(rdram, ctx, 10);
        const fx::Look look = c == grey_emission ? fx::grey : fx::bright(rdram, ctx);
        const int32_t k = rng(rdram, ctx, 15);
        const fx::Vec at{static_cast<float>(r1 + static_cast<double>(p.x) - 5.0),
                         static_cast<float>(r2 + static_cast<double>(p.y) - 5.0),
                         static_cast<float>(static_cast<double>(p.z) + r3 - 5.0)};
        if (c == grey_emission) {
            fx::spawn(rdram, ctx, at, {0.0f, 0.0f, 0.0f}, look, divided(k, 20.0), kinds.grey);
            return;  // a grey emission skips this frame's flag test
        }
        fx::spawn(rdram, ctx, at, {0.0f, 0.0f, 0.0f}, look, divided(k, 30.0), kinds.bright[c - 1]);
    }
    if (flag_clear(rdram, ctx, task)) go(rdram, ctx, task, kinds.idle);
}

}  // namespace

// spark_emitter_select_handler(task, objects): once the flag is set, the pattern of R+0x12; 5 and
// above wait for ever.
ZEPHR_FUNC void func_80137D00_517410(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = spawn_record_of(rdram, task);
    if (flag_clear(rdram, ctx, task)) return;
    switch (load_u16(rdram, record + record_pattern)) {
        case 0:
            store_f32(rdram, task + emitter_x, load_f32(rdram, g::spark_drift_start_x));
            store_f32(rdram, task + emitter_z, emitter_start_z);
            store_u16(rdram, task + frames, load_u16(rdram, record + record_start_counter));
            return go(rdram, ctx, task, s11::spark_emitter_drift_handler_address);
        case 1:
            store_f32(rdram, task + emitter_x, load_f32(rdram, g::spark_stream_start_x));
            store_f32(rdram, task + emitter_z, emitter_start_z);
            return go(rdram, ctx, task, s11::spark_emitter_stream_handler_address);
        case 2: return go(rdram, ctx, task, s11::spark_burst_once_handler_address);
        case 3: return go(rdram, ctx, task, s11::spark_emitter_point_handler_address);
        case 4: return go(rdram, ctx, task, s11::spark_emitter_point_b_handler_address);
        default: return;
    }
}

// spark_emitter_drift_handler(task, objects): every other frame a grey or a bright particle around
// the drifting emitter, at a fixed height.
ZEPHR_FUNC void func_80137E10_517520(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (next_frame(rdram, task) % 2 == 0) {
        next_emission(rdram, task);
        const uint32_t c = static_cast<uint32_t>(rng(rdram, ctx, 123)) & 3;
        const bool grey = c == grey_emission;
        if (grey) drift(rdram, task, g::spark_grey_drift_x, g::spark_grey_drift_z);
        else drift(rdram, task, g::spark_bright_drift_x, g::spark_bright_drift_z);
        const int32_t r1 = rng(rdram, ctx, 20), r2 = rng(rdram, ctx, 20), r3 = rng(rdram, ctx, 20);
        const fx::Look look = grey ? fx::grey : fx::bright(rdram, ctx);
        const int32_t k = rng(rdram, ctx, 15);
        const fx::Vec at{static_cast<float>(r1) + load_f32(rdram, task + emitter_x) - 10.0f,
                         static_cast<float>(static_cast<double>(r2) + 20.0 - 10.0),
                         static_cast<float>(r3) + load_f32(rdram, task + emitter_z) - 10.0f};
        if (grey) {
            fx::spawn(rdram, ctx, at, {0.0f, 0.0f, 0.0f}, look, divided(k, 20.0), 10);
            return;  // a grey emission skips this frame's flag test
        }
        fx::spawn(rdram, ctx, at, {0.0f, 0.0f, 0.0f}, look, divided(k, 40.0), 10 + c);
    }
    if (flag_clear(rdram, ctx, task)) go(rdram, ctx, task, s11::spark_idle_handler_a_address);
}

// spark_idle_handler_a .. _e(task, objects): nothing, for the rest of the task's life.
ZEPHR_FUNC void func_801381C4_5178D4(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void func_801383C0_517AD0(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void func_801387C0_517ED0(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void func_80138B84_518294(uint8_t*, zephr_context*) {}
ZEPHR_FUNC void func_80138F48_518658(uint8_t*, zephr_context*) {}

// spark_emitter_stream_handler(task, objects): every eighth frame a bright particle drifting from
// the emitter, its kind cycling 5, 4, 3, 0.
ZEPHR_FUNC void func_801381D0_5178E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (next_frame(rdram, task) % 8 == 0) {
        constexpr uint32_t kinds[] = {0, 3, 4, 5};
        const uint32_t kind = kinds[next_emission(rdram, task) & 3];
        drift(rdram, task, g::spark_stream_drift_x, g::spark_stream_drift_z);
        const fx::Look look = fx::bright(rdram, ctx);
        const int32_t k = rng(rdram, ctx, 15);
        fx::spawn(rdram, ctx, {load_f32(rdram, task + emitter_x), 10.0f, load_f32(rdram, task + emitter_z)},
                  {-0.152f, 0.0f, load_f32(rdram, g::spark_stream_z_speed)}, look, divided(k, 10.0), kind);
    }
    if (flag_clear(rdram, ctx, task)) go(rdram, ctx, task, s11::spark_idle_handler_b_address);
}

// spark_burst_once_handler(task, objects): four particles at the spawn point, then idle.
ZEPHR_FUNC void func_801383CC_517ADC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const fx::Vec p = spawn_point(rdram, task), above{p.x, p.y + 20.0f, p.z}, still{0.0f, 0.0f, 0.0f};
    fx::spawn(rdram, ctx, p, still, fx::bright(rdram, ctx), 1.0f, 14);
    fx::spawn(rdram, ctx, above, still, fx::bright(rdram, ctx), load_f32(rdram, g::spark_burst_scale_a), 11);
    fx::spawn(rdram, ctx, p, still, fx::bright(rdram, ctx), load_f32(rdram, g::spark_burst_scale_b), 8);
    fx::spawn(rdram, ctx, above, still, fx::grey, 1.0f, 10);
    go(rdram, ctx, task, s11::spark_idle_handler_c_address);
}

// spark_emitter_point_handler(task, objects): pattern 3.
ZEPHR_FUNC void func_801387CC_517EDC(uint8_t* rdram, zephr_context* ctx) {
    point_emitter(rdram, ctx, {10, {9, 12, 13}, s11::spark_idle_handler_d_address});
}

// spark_emitter_point_b_handler(task, objects): pattern 3 with other particle kinds.
ZEPHR_FUNC void func_80138B90_5182A0(uint8_t* rdram, zephr_context* ctx) {
    point_emitter(rdram, ctx, {2, {1, 4, 5}, s11::spark_idle_handler_e_address});
}
