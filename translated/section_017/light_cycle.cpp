// The light-cycle task: light set 0 from a fixed start, then a pulse of the
// ambient blue against the directional red on one cosine, then a slow change
// on several cosines whose angles creep to their limits while the light
// swings and the overlay's singleton task is started.
#include "encounter_access.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace et = velquora::section17::encounter_task;
namespace enc = velquora::section17::encounter;
namespace access = velquora::section17::access;
using velquora::section17::data_address;

constexpr uint32_t light_set = 0;
// Work fields of the light-cycle task: 13-bit angles and the light's direction x.
constexpr uint32_t angle_a = 0x90;
constexpr uint32_t angle_b = 0x92;
constexpr uint32_t angle_c = 0x94;  // the pulse angle
constexpr uint32_t angle_d = 0x96;
constexpr uint32_t angle_e = 0x98;
constexpr uint32_t direction_x = 0x9A;

// A light byte from a cosine: trunc(((cos + 1) / 2) * scale + base); a
// negative value gives 0xFF.
uint32_t level(uint8_t* rdram, zephr_context* ctx, int32_t angle, double scale, double base) {
    const double c = access::cos_13bit(rdram, ctx, angle);
    int32_t v = zephr::trunc_to_s32((c + 1.0) * 0.5 * scale + base);
    if (v < 0) v = -1;
    return static_cast<uint32_t>(v) & 0xFF;
}

void light_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* service, uint32_t a, uint32_t b, uint32_t c) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, service, light_set, a, b, c);
}

double data_f64(const uint8_t* rdram, uint32_t datum) { return load_f64(rdram, data_address(datum)); }

// The signed 13-bit value of an angle that stepped past +4095.
int16_t wrap_13bit(int32_t a) {
    return static_cast<int16_t>((a & 0x1000) != 0 ? ((a & 0x1FFF) | 0xE000) : (a & 0x0FFF));
}

}  // namespace

// light_cycle_start(task, objects): the fixed start of the lights
ZEPHR_FUNC void func_801F7AC8_5A8AC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    light_call(rdram, ctx, s11::set_light_ambient_color, 20, 20, 50);
    light_call(rdram, ctx, s11::set_light_diffuse_color, 80, 0, 0);
    store_s16(rdram, task + angle_c, -4096);
    store_u16(rdram, task + et::state_counter, 0);
    enc::set_task_handler_own(rdram, ctx, task, s17::light_cycle_pulse_address);
}

// light_cycle_pulse(task, objects): 104 frames of the ambient blue against the directional red
ZEPHR_FUNC void func_801F7B2C_5A8B2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    int32_t a = load_s16(rdram, task + angle_c);
    light_call(rdram, ctx, s11::set_light_ambient_color, 20, 20, level(rdram, ctx, a, 60.0, 50.0));
    light_call(rdram, ctx, s11::set_light_diffuse_color, level(rdram, ctx, a + 4096, 50.0, 30.0), 0, 0);
    a += a < 0 ? 512 : 96;
    store_s16(rdram, task + angle_c, wrap_13bit(a));
    const uint32_t c = load_u16(rdram, task + et::state_counter);
    store_u16(rdram, task + et::state_counter, static_cast<uint16_t>(c + 1));
    if (c <= 102) return;
    store_s16(rdram, task + angle_a, -4096);
    store_s16(rdram, task + angle_b, -4096);
    store_s16(rdram, task + angle_d, 0);
    store_s16(rdram, task + angle_e, -4096);
    store_s16(rdram, task + direction_x, 67);
    enc::set_task_handler_own(rdram, ctx, task, s17::light_cycle_change_address);
}

// light_cycle_change(task, objects): the slow change, until the task is destroyed
ZEPHR_FUNC void func_801F7DB4_5A8DB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = level(rdram, ctx, load_s16(rdram, task + angle_a), data_f64(rdram, g::light_cycle_k1), 20.0);
    const int16_t a_limit = static_cast<int16_t>(zephr::trunc_to_s32(150.0 / data_f64(rdram, g::light_cycle_k2)));
    int32_t a = load_s16(rdram, task + angle_a);
    if (a < a_limit) store_s16(rdram, task + angle_a, static_cast<int16_t>(a + (a < 0 ? 576 : 96)));
    const uint32_t g_ = level(rdram, ctx, load_s16(rdram, task + angle_b), data_f64(rdram, g::light_cycle_k3), 20.0);
    const uint32_t b = level(rdram, ctx, load_s16(rdram, task + angle_c), 200.0, 50.0);
    const uint32_t dr = level(rdram, ctx, load_s16(rdram, task + angle_d), 80.0, 0.0);
    const uint32_t dg = level(rdram, ctx, load_s16(rdram, task + angle_e), data_f64(rdram, g::light_cycle_k4), 0.0);
    const int16_t e_start = static_cast<int16_t>(zephr::trunc_to_s32(70.0 / data_f64(rdram, g::light_cycle_k5)));
    a = load_s16(rdram, task + angle_a);
    const int32_t e = load_s16(rdram, task + angle_e);
    if (a > e_start && e < 0) store_s16(rdram, task + angle_e, static_cast<int16_t>(e + 96));
    int32_t x = load_s16(rdram, task + direction_x) - 5;
    if (x < -110) x = -110;
    store_s16(rdram, task + direction_x, static_cast<int16_t>(x));
    light_call(rdram, ctx, s11::set_light_ambient_color, r, g_, b);
    light_call(rdram, ctx, s11::set_light_diffuse_color, dr, dg, 0);
    light_call(rdram, ctx, s11::set_light_direction, static_cast<uint32_t>(static_cast<int8_t>(x & 0xFF)),
               static_cast<uint32_t>(-100), static_cast<uint32_t>(-67));
    if (load_s16(rdram, task + angle_e) >= -2047) {
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s17::ensure_overlay17_singleton_task);
        }
        store_u16(rdram, task + et::state_counter, 2);
    }
}
