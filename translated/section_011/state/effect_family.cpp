// The eight prepared effects: each is a task with one object whose init
// handler (some after a start delay) picks the object's model, animation,
// drawing set-up, colours and speed, and hands over to its update handler,
// which fades, tints or scales the object every frame and destroys the task
// once the effect has run out. The constants they use are doubles (and a few
// floats) in the segment's data.
#include <bit>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/effect_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace fx = velquora::section11::effect_task;
namespace fo = velquora::section11::effect_object;
namespace task = velquora::kernel::game_task;
namespace object = velquora::kernel::game_object;

constexpr uint32_t in_segment_data = 0x40000000;  // display data flag: an address in the segment's data
constexpr uint32_t own_display_list = 0x60000000;
constexpr uint32_t animation_ended = 0x20;         // task status bit
constexpr uint16_t delay_done = 0xFFFF;
constexpr uint32_t effect_bank = 3, animation_bank = 1, animation_entry = 4, hide_at_end = 2;
constexpr uint32_t model_bank = 1, model_entry = 0;
constexpr uint32_t set_up_render_word = 0x6000F;  // render set-up 15
constexpr uint8_t start_level = 248;

// Object 0 of the task and its kind record; a missing one leaves both 0. The
// game does not check for them: without them a handler does nothing.
struct Effect {
    uint32_t task;
    uint32_t object;
    uint32_t record;
};
Effect effect_of(const uint8_t* rdram, uint32_t t) {
    const uint32_t obj = load_u32(rdram, t + task::first_object);
    return {t, obj, missing(obj) ? 0 : load_u32(rdram, obj + object::small_record)};
}

// An init handler with a start delay counts it down and does nothing else
// until it reaches 0; then it marks the delay used and starts the effect.
bool still_waiting(uint8_t* rdram, uint32_t t) {
    const uint16_t delay = load_u16(rdram, t + fx::start_delay);
    if (delay != 0) {
        store_u16(rdram, t + fx::start_delay, static_cast<uint16_t>(delay - 1));
        return true;
    }
    store_u16(rdram, t + fx::start_delay, delay_done);
    return false;
}

// The level step: (old − step) to an unsigned integer as the runtime converts
// it (a negative difference gives all ones), its low 8 bits.
uint8_t level_step(uint8_t level, double step) {
    return static_cast<uint8_t>(zephr::trunc_to_u64(static_cast<double>(level) - step));
}

// The 13-bit angle of a phase in degrees: the signed half-word of (phase ÷ divisor) truncated.
int32_t phase_angle(const uint8_t* rdram, int16_t phase, uint32_t divisor) {
    const int32_t angle = zephr::trunc_to_s32(static_cast<double>(phase) / load_f64(rdram, divisor));
    return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(angle)));
}
double sine(uint8_t* rdram, zephr_context* ctx, int16_t phase, uint32_t divisor) {
    return call_guest_f32(rdram, ctx, s6::sin_13bit, phase_angle(rdram, phase, divisor));
}
double cosine(uint8_t* rdram, zephr_context* ctx, int16_t phase, uint32_t divisor) {
    return call_guest_f32(rdram, ctx, s6::cos_13bit, phase_angle(rdram, phase, divisor));
}

// (rng_next(200) − 100.0) ÷ divisor, the random horizontal speed of an effect.
float random_speed(uint8_t* rdram, zephr_context* ctx, uint32_t divisor) {
    const int32_t r = call_guest(rdram, ctx, s11::rng_next, 200u);
    return static_cast<float>((static_cast<double>(r) - 100.0) / load_f64(rdram, divisor));
}

void bind_effect_entry(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t entry) {
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, 0u, effect_bank, entry);
}
// The animated effects' model entry, their animation (which hides the object
// when it ends) and their render word.
void start_animated(uint8_t* rdram, zephr_context* ctx, const Effect& e, uint32_t entry, float factor, uint32_t render_word) {
    bind_effect_entry(rdram, ctx, e.task, entry);
    call_guest(rdram, ctx, s11::start_task_animation_default, e.task, animation_bank, animation_entry, factor, hide_at_end);
    store_u32(rdram, e.record + fo::render_word, render_word);
}
void apply_velocity(uint8_t* rdram, uint32_t t) {
    store_u32(rdram, t + fx::work_word, load_u32(rdram, t + fx::work_word) | fx::apply_velocity);
}
void set_colour(uint8_t* rdram, uint32_t record, uint8_t r, uint8_t gr, uint8_t b, uint8_t a) {
    const uint8_t c[4] = {r, gr, b, a};
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + fo::colour + i, c[i]);
}
void set_scale(uint8_t* rdram, uint32_t record, uint32_t axes, float value) {
    for (uint32_t i = 0; i < axes; ++i) store_f32(rdram, record + fo::scale + 4 * i, value);
}
void hand_over(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, t, handler);
}
void destroy(uint8_t* rdram, zephr_context* ctx, uint32_t t) { call_guest(rdram, ctx, s6::destroy_task, t); }

// The model of the wobbling effects and the render set-up its render word names.
void bind_wobble_model(uint8_t* rdram, zephr_context* ctx, const Effect& e) {
    bind_effect_entry(rdram, ctx, e.task, 2);
    call_guest(rdram, ctx, s11::set_task_model_address_40, e.task, model_bank, model_entry);
    store_u32(rdram, e.record + fo::render_word, set_up_render_word);
    store_u32(rdram, e.record + fo::display_data, static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, e.object)));
}

// The three wobbling effects differ in their constants, in whether the scale
// terms replace or add to the scales and in a few small steps.
struct Wobble {
    uint32_t level_step;
    uint32_t growth_limit;  // 0: 1.0
    uint32_t growth_step;
    uint32_t sine_divisor, sine_amplitude, x_base;  // amplitude 0: 0.5
    uint32_t cosine_divisor, cosine_amplitude, y_base;
    uint32_t end_level;
    int16_t phase_step;
    bool adds_to_scale;
    bool fades_blue;
};

void wobble_update(uint8_t* rdram, zephr_context* ctx, const Wobble& w) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record)) return;
    GuestFrame frame(ctx, 0x18);
    const uint8_t level = level_step(load_u8(rdram, e.task + fx::level), load_f64(rdram, w.level_step));
    store_u8(rdram, e.task + fx::level, level);
    store_u8(rdram, e.record + fo::alpha, level);

    float growth = load_f32(rdram, e.task + fx::growth);
    const double limit = w.growth_limit != 0 ? load_f64(rdram, w.growth_limit) : 1.0;
    if (limit > static_cast<double>(growth)) {
        growth = static_cast<float>(static_cast<double>(growth) + load_f64(rdram, w.growth_step));
        store_f32(rdram, e.task + fx::growth, growth);
    }
    const uint8_t blue = load_u8(rdram, e.record + fo::colour + 2);
    if (w.fades_blue && blue != 0) store_u8(rdram, e.record + fo::colour + 2, static_cast<uint8_t>(blue - 5));

    int16_t phase = static_cast<int16_t>(load_s16(rdram, e.task + fx::phase) + w.phase_step);
    if (phase > 360) phase = static_cast<int16_t>(phase - 360);
    store_s16(rdram, e.task + fx::phase, phase);

    const auto amplitude = [&](uint32_t address) { return address != 0 ? load_f64(rdram, address) : 0.5; };
    const double x = (load_f64(rdram, w.x_base) + amplitude(w.sine_amplitude) * sine(rdram, ctx, phase, w.sine_divisor)) *
                     static_cast<double>(growth);
    const double y = (load_f64(rdram, w.y_base) + amplitude(w.cosine_amplitude) * cosine(rdram, ctx, phase, w.cosine_divisor)) *
                     static_cast<double>(growth);
    const uint32_t sx = e.record + fo::scale, sy = e.record + fo::scale + 4;
    store_f32(rdram, sx, static_cast<float>(w.adds_to_scale ? static_cast<double>(load_f32(rdram, sx)) + x : x));
    store_f32(rdram, sy, static_cast<float>(w.adds_to_scale ? static_cast<double>(load_f32(rdram, sy)) + y : y));

    if (static_cast<double>(level) < load_f64(rdram, w.end_level)) destroy(rdram, ctx, e.task);
}

constexpr Wobble wobble{.level_step = g::wobble_level_step, .growth_limit = 0, .growth_step = g::wobble_growth_step,
                        .sine_divisor = g::wobble_sine_divisor, .sine_amplitude = g::wobble_sine_amplitude,
                        .x_base = g::wobble_x_base, .cosine_divisor = g::wobble_cosine_divisor,
                        .cosine_amplitude = g::wobble_cosine_amplitude, .y_base = g::wobble_y_base,
                        .end_level = g::wobble_end_level, .phase_step = 10, .adds_to_scale = false, .fades_blue = true};
constexpr Wobble grow_wobble{.level_step = g::grow_wobble_level_step, .growth_limit = 0,
                             .growth_step = g::grow_wobble_growth_step, .sine_divisor = g::grow_wobble_sine_divisor,
                             .sine_amplitude = g::grow_wobble_sine_amplitude, .x_base = g::grow_wobble_x_base,
                             .cosine_divisor = g::grow_wobble_cosine_divisor,
                             .cosine_amplitude = g::grow_wobble_cosine_amplitude, .y_base = g::grow_wobble_y_base,
                             .end_level = g::grow_wobble_end_level, .phase_step = 5, .adds_to_scale = true,
                             .fades_blue = false};
constexpr Wobble dark_grow{.level_step = g::dark_grow_level_step, .growth_limit = g::dark_grow_growth_limit,
                           .growth_step = g::dark_grow_growth_step, .sine_divisor = g::dark_grow_sine_divisor,
                           .sine_amplitude = 0, .x_base = g::dark_grow_x_base,
                           .cosine_divisor = g::dark_grow_cosine_divisor, .cosine_amplitude = 0,
                           .y_base = g::dark_grow_y_base, .end_level = g::dark_grow_end_level, .phase_step = 20,
                           .adds_to_scale = true, .fades_blue = false};

}  // namespace

// effect_fade_list_init(task, objects): a white fading list of its own at task + 0x9C, animated.
ZEPHR_FUNC void func_80127D70_507480(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record)) return;
    GuestFrame frame(ctx, 0x20);
    start_animated(rdram, ctx, e, 1, 1.0f, 0x60012);
    const uint32_t list = static_cast<uint32_t>(call_guest(rdram, ctx, s11::build_task_prim_color_dlist, e.task, 255u, 255u, 255u, 80u));
    store_u32(rdram, e.record + fo::display_data, list | own_display_list);
    store_u8(rdram, e.task + fx::level, start_level);
    store_u32(rdram, e.object + object::key, 0x80000300);  // over the list builder's 0x80000600
    hand_over(rdram, ctx, e.task, s11::effect_fade_list_update_address);
}

// effect_fade_list_update(task, objects): the level falls and becomes the list's alpha; gone below the end level.
ZEPHR_FUNC void func_80127E3C_50754C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint8_t level = level_step(load_u8(rdram, t + fx::level), load_f64(rdram, g::fade_list_level_step));
    store_u8(rdram, t + fx::level, level);
    call_guest(rdram, ctx, s11::build_task_prim_color_dlist, t, 255u, 255u, 255u, uint32_t{level});
    if (static_cast<double>(level) < load_f64(rdram, g::fade_list_end_level)) destroy(rdram, ctx, t);
}

// effect_colour_step_init(task, objects): after the delay, animated and moving, in the creator's colours.
ZEPHR_FUNC void func_80127F78_507688(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record) || still_waiting(rdram, e.task)) return;
    GuestFrame frame(ctx, 0x20);
    start_animated(rdram, ctx, e, 2, 1.4f, 0x60100);
    store_u32(rdram, e.record + fo::display_data, g::effect_step_display_data | in_segment_data);
    apply_velocity(rdram, e.task);
    hand_over(rdram, ctx, e.task, s11::effect_colour_step_update_address);
}

// effect_colour_step_update(task, objects): each colour channel falls by its step; gone when the
// animation ended or the alpha is below its step.
ZEPHR_FUNC void func_80128028_507738(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    GuestFrame frame(ctx, 0x18);
    if ((load_u32(rdram, e.task + fx::status) & animation_ended) != 0) return destroy(rdram, ctx, e.task);
    if (missing(e.record)) return;
    if (load_u8(rdram, e.record + fo::alpha) < load_u8(rdram, e.task + fx::steps + 3)) return destroy(rdram, ctx, e.task);
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t channel = e.record + fo::colour + i;
        store_u8(rdram, channel, static_cast<uint8_t>(load_u8(rdram, channel) - load_u8(rdram, e.task + fx::steps + i)));
    }
}

// effect_random_colour_init(task, objects): after the delay, animated, in random warm colours.
ZEPHR_FUNC void func_801280D4_5077E4(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record) || still_waiting(rdram, e.task)) return;
    GuestFrame frame(ctx, 0x20);
    start_animated(rdram, ctx, e, 2, 1.0f, 0x60300);
    // The one display data of the family stored without the data flag, as the game keeps it.
    store_u32(rdram, e.record + fo::display_data, g::effect_random_colour_display_data);
    const auto random = [&] { return static_cast<uint8_t>(call_guest(rdram, ctx, s11::rng_next, 31u)); };
    store_u8(rdram, e.record + fo::alpha, 255);
    store_u8(rdram, e.record + fo::colour + 0, static_cast<uint8_t>(224 + random()));
    store_u8(rdram, e.record + fo::colour + 1, static_cast<uint8_t>(224 + random()));
    store_u8(rdram, e.record + fo::colour + 2, random());
    store_u8(rdram, e.record + fo::second_colour + 0, static_cast<uint8_t>(224 + random()));
    store_u8(rdram, e.record + fo::second_colour + 1, random());
    store_u8(rdram, e.record + fo::second_colour + 2, random());
    hand_over(rdram, ctx, e.task, s11::effect_until_animation_end_address);
}

// effect_until_animation_end(task, objects): gone when its animation has ended.
ZEPHR_FUNC void func_80128208_507918(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if ((load_u32(rdram, t + fx::status) & animation_ended) == 0) return;
    GuestFrame frame(ctx, 0x18);
    destroy(rdram, ctx, t);
}

// effect_wobble_init(task, objects): a magenta wobble that drifts off at a random speed.
ZEPHR_FUNC void func_8012823C_50794C(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record)) return;
    GuestFrame frame(ctx, 0x20);
    store_u8(rdram, e.task + fx::level, start_level);
    bind_wobble_model(rdram, ctx, e);
    set_colour(rdram, e.record, 255, 0, 255, 128);
    apply_velocity(rdram, e.task);
    store_f32(rdram, e.task + fx::velocity + 0, random_speed(rdram, ctx, g::wobble_velocity_x_divisor));
    store_f32(rdram, e.task + fx::velocity + 4, load_f32(rdram, g::wobble_velocity_y));
    store_f32(rdram, e.task + fx::velocity + 8, random_speed(rdram, ctx, g::wobble_velocity_z_divisor));
    set_scale(rdram, e.record, 2, 0.0f);
    hand_over(rdram, ctx, e.task, s11::effect_wobble_update_address);
}

// effect_wobble_update(task, objects): fades, grows and wobbles its scale; the blue drains.
ZEPHR_FUNC void func_801283AC_507ABC(uint8_t* rdram, zephr_context* ctx) { wobble_update(rdram, ctx, wobble); }

// effect_grow_wobble_init(task, objects): after the delay, a wobble in the creator's colour.
ZEPHR_FUNC void func_80128630_507D40(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record) || still_waiting(rdram, e.task)) return;
    GuestFrame frame(ctx, 0x20);
    bind_wobble_model(rdram, ctx, e);
    store_u8(rdram, e.record + fo::alpha, 128);
    store_u8(rdram, e.task + fx::level, start_level);
    apply_velocity(rdram, e.task);
    set_scale(rdram, e.record, 2, 0.0f);
    hand_over(rdram, ctx, e.task, s11::effect_grow_wobble_update_address);
}

// effect_grow_wobble_update(task, objects): fades while its scale grows by wobbling steps.
ZEPHR_FUNC void func_80128714_507E24(uint8_t* rdram, zephr_context* ctx) { wobble_update(rdram, ctx, grow_wobble); }

// effect_dark_grow_init(task, objects): a black wobble growing from nothing.
ZEPHR_FUNC void func_8012899C_5080AC(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record)) return;
    GuestFrame frame(ctx, 0x20);
    bind_wobble_model(rdram, ctx, e);
    set_colour(rdram, e.record, 0, 0, 0, 128);
    store_u8(rdram, e.task + fx::level, start_level);
    apply_velocity(rdram, e.task);
    set_scale(rdram, e.record, 3, 0.0f);
    hand_over(rdram, ctx, e.task, s11::effect_dark_grow_update_address);
}

// effect_dark_grow_update(task, objects): fades while its scale grows by half-weight wobbling steps.
ZEPHR_FUNC void func_80128A90_5081A0(uint8_t* rdram, zephr_context* ctx) { wobble_update(rdram, ctx, dark_grow); }

// effect_stretch_init(task, objects): after the delay, an orange streak growing from nothing.
ZEPHR_FUNC void func_80128D1C_50842C(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record) || still_waiting(rdram, e.task)) return;
    GuestFrame frame(ctx, 0x20);
    bind_effect_entry(rdram, ctx, e.task, 3);
    store_u32(rdram, e.record + fo::render_word, load_u32(rdram, e.record + fo::render_word) | 0x100);
    store_u32(rdram, e.record + fo::display_data, g::effect_stretch_display_data | in_segment_data);
    set_colour(rdram, e.record, 255, 80, 0, 128);
    store_u8(rdram, e.task + fx::level, 80);
    set_scale(rdram, e.record, 3, 0.0f);
    hand_over(rdram, ctx, e.task, s11::effect_stretch_update_address);
}

// effect_stretch_update(task, objects): widens at a fixed height and fades by 15 a frame.
ZEPHR_FUNC void func_80128E0C_50851C(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record)) return;
    GuestFrame frame(ctx, 0x18);
    const double step = load_f64(rdram, g::stretch_step);
    const uint32_t sx = e.record + fo::scale, sy = sx + 4, sz = sx + 8;
    store_f32(rdram, sx, static_cast<float>(static_cast<double>(load_f32(rdram, sx)) + step));
    store_f32(rdram, sy, load_f32(rdram, g::stretch_y_scale));
    store_f32(rdram, sz, static_cast<float>(static_cast<double>(load_f32(rdram, sz)) + step));
    const uint8_t alpha = load_u8(rdram, e.record + fo::alpha);
    if (alpha == 0) return destroy(rdram, ctx, e.task);
    const uint8_t after = static_cast<uint8_t>(alpha - 15);
    store_u8(rdram, e.record + fo::alpha, after);
    if (after < 15) destroy(rdram, ctx, e.task);
}

// effect_burst_init(task, objects): after the delay, an animated burst that flies off; a colour
// factor other than 0.0 is its rise.
ZEPHR_FUNC void func_80128EB0_5085C0(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record) || still_waiting(rdram, e.task)) return;
    GuestFrame frame(ctx, 0x20);
    start_animated(rdram, ctx, e, 2, 1.0f, 0x60100);
    store_u32(rdram, e.record + fo::display_data, g::effect_step_display_data | in_segment_data);
    store_u8(rdram, e.record + fo::alpha, 248);
    apply_velocity(rdram, e.task);
    store_u32(rdram, e.object + object::key, 0x80000500);
    const float factor = load_f32(rdram, e.task + fx::colour_factor);  // compared as a float: -0.0 is 0.0
    store_f32(rdram, e.task + fx::velocity + 0, random_speed(rdram, ctx, g::burst_velocity_x_divisor));
    store_f32(rdram, e.task + fx::velocity + 4, factor != 0.0f ? factor : load_f32(rdram, g::burst_velocity_y));
    store_f32(rdram, e.task + fx::velocity + 8, random_speed(rdram, ctx, g::burst_velocity_z_divisor));
    set_scale(rdram, e.record, 2, 0.0f);
    hand_over(rdram, ctx, e.task, s11::effect_burst_update_address);
}

// effect_burst_update(task, objects): grows and wobbles; with a colour factor it fades by 16 and
// ends below 128, without one it takes level steps and ends below 32.
ZEPHR_FUNC void func_80129040_508750(uint8_t* rdram, zephr_context* ctx) {
    const Effect e = effect_of(rdram, arg_u32(ctx, 0));
    if (missing(e.record)) return;
    GuestFrame frame(ctx, 0x18);
    float growth = load_f32(rdram, e.task + fx::growth);
    if (1.0f > growth) {
        growth = static_cast<float>(static_cast<double>(growth) + load_f64(rdram, g::burst_growth_step));
        store_f32(rdram, e.task + fx::growth, growth);
    }
    const uint8_t blue = load_u8(rdram, e.record + fo::colour + 2);
    if (blue != 0) store_u8(rdram, e.record + fo::colour + 2, static_cast<uint8_t>(blue - 5));
    const int16_t phase = static_cast<int16_t>(load_s16(rdram, e.task + fx::phase) + 10);
    store_s16(rdram, e.task + fx::phase, phase);

    const double factor = growth;
    const uint32_t sx = e.record + fo::scale, sy = sx + 4;
    const uint32_t alpha_at = e.record + fo::alpha;
    if (load_f32(rdram, e.task + fx::colour_factor) != 0.0f) {
        const uint8_t alpha = static_cast<uint8_t>(load_u8(rdram, alpha_at) - 16);
        store_u8(rdram, alpha_at, alpha);
        const double base = load_f64(rdram, g::burst_tinted_base);
        const double s = sine(rdram, ctx, phase, g::burst_sine_divisor);
        store_f32(rdram, sx, static_cast<float>((base + load_f64(rdram, g::burst_tinted_sine_amplitude) * s) * factor));
        store_f32(rdram, sy, static_cast<float>(factor * load_f64(rdram, g::burst_tinted_y_factor) + base));
        if (alpha < 128) destroy(rdram, ctx, e.task);
        return;
    }
    const uint8_t alpha = level_step(load_u8(rdram, alpha_at), load_f64(rdram, g::burst_alpha_step));
    store_u8(rdram, alpha_at, alpha);
    const double s = sine(rdram, ctx, phase, g::burst_sine_divisor);
    const double c = cosine(rdram, ctx, phase, g::burst_cosine_divisor);
    store_f32(rdram, sx, static_cast<float>((load_f64(rdram, g::burst_x_base) + load_f64(rdram, g::burst_sine_amplitude) * s) * factor));
    store_f32(rdram, sy, static_cast<float>((load_f64(rdram, g::burst_y_base) + load_f64(rdram, g::burst_cosine_amplitude) * c) * factor));
    if (alpha < 32) destroy(rdram, ctx, e.task);
}
