// Event actor 15's extras: the hover that bobs the model about the height it
// had when the hover started, the start of its glow sequence, and the angle
// routine of the sequence's direction routine.
#include <cmath>

#include "../event_calls.h"
#include "velquora/section_060/event_actor_rows.h"

using namespace velquora::guest;

namespace {

using namespace velquora::section60::calls;
namespace actors = velquora::section60::actors;
namespace rows = velquora::section60::actors::rows;

// The hover words from actor15_hover_base.
constexpr uint32_t hover_base = 0x0, hover_offset = 0x4, hover_velocity = 0x8, hover_deceleration = 0xC;
constexpr uint32_t root_height = 0x08;  // of the root's kind record
constexpr uint32_t hover_word = 0x801DB38C;
constexpr uint32_t init_hover = 0x801D4008;
constexpr uint32_t glow_render_type = 21;

// The kind record of the task's first object, 0 when it has none.
uint32_t root_kind(const uint8_t* rdram, uint32_t task) {
    const uint32_t root = load_u32(rdram, task + 0x24);
    return missing(root) ? 0 : load_u32(rdram, root + 0x2C);
}

}  // namespace

namespace velquora::section60::actors {

void glow_drawn_parts(uint8_t* rdram, uint32_t task, uint8_t value, uint8_t alpha) {
    for_each_drawn_part(rdram, load_u32(rdram, task + task_model), g::task_object_array, [&](uint32_t, uint32_t kind) {
        const uint32_t render = load_u32(rdram, kind + part_kind::render);
        store_u32(rdram, kind + part_kind::render, render | 0x100);
        const bool typed = (render & 0xFF) == glow_render_type;
        store_u32(rdram, kind + part_kind::setup, setup_selects | (typed ? g::glow_setup_type21 : g::glow_setup_other));
        for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, kind + part_kind::colour + c, value);
        store_u8(rdram, kind + part_kind::alpha, alpha);
    });
}

}  // namespace velquora::section60::actors

// event_actor15_attach(on): a nonzero value restarts the hover from the
// model's height now; 0 stops it where the model is
ZEPHR_FUNC void func_801D3750_6C6CC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t on = arg_u32(ctx, 0);
    if (on != 0) call_guest(rdram, ctx, s60_function(init_hover), word(rdram, rows::actor_15.task));
    set_word(rdram, hover_word, on);
}

// event_actor15_begin_sequence(x f12, y f14, z a2 bits): the point, every
// drawn part black at full alpha in the glow set-up, state 0
ZEPHR_FUNC void func_801D3788_6C6CF8(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1);
    const uint32_t z = arg_u32(ctx, 2);
    store_f32(rdram, g::actor15_sequence_point, x);
    store_f32(rdram, g::actor15_sequence_point + 4, y);
    store_u32(rdram, g::actor15_sequence_point + 8, z);
    const uint32_t task = word(rdram, rows::actor_15.task);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    actors::glow_drawn_parts(rdram, task, 0, 255);
    set_word(rdram, g::actor15_sequence_state, 0);
}

// event_actor15_init_hover(task): base = the root's height, offset 0, the starting pair
ZEPHR_FUNC void func_801D4008_6C7578(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t kind = root_kind(rdram, task);
    if (!missing(kind)) store_f32(rdram, g::actor15_hover_base + hover_base, load_f32(rdram, kind + root_height));
    store_f32(rdram, g::actor15_hover_base + hover_offset, 0.0f);
    store_u32(rdram, g::actor15_hover_base + hover_velocity, load_u32(rdram, g::actor15_hover_start));
    store_u32(rdram, g::actor15_hover_base + hover_deceleration, load_u32(rdram, g::actor15_hover_start + 4));
}

// event_actor15_step_hover(task): one frame of the parabola; a sign change of
// the offset starts the next parabola with the pair of that side
ZEPHR_FUNC void func_801D4068_6C75D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), h = g::actor15_hover_base;
    const float before = load_f32(rdram, h + hover_offset);
    const float after = before + load_f32(rdram, h + hover_velocity);
    store_f32(rdram, h + hover_offset, after);
    store_f32(rdram, h + hover_velocity, load_f32(rdram, h + hover_velocity) - load_f32(rdram, h + hover_deceleration));
    if (after * before < 0.0f) {
        const uint32_t pair = after < 0.0f ? g::actor15_hover_down : g::actor15_hover_up;
        store_u32(rdram, h + hover_velocity, load_u32(rdram, pair));
        store_u32(rdram, h + hover_deceleration, load_u32(rdram, pair + 4));
    }
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t kind = root_kind(rdram, task);
    if (!missing(kind))
        store_f32(rdram, kind + root_height, load_f32(rdram, h + hover_base) + load_f32(rdram, h + hover_offset));
}

// angle_from_tangent_table(a f12, b f14) -> f0: whole degrees from the
// tangent table by quadrant, times the quadrant's scale, over 180. The
// product and quotient are taken in double (the constant is a double), then
// rounded to single.
ZEPHR_FUNC void func_801D44A4_6C7A14(uint8_t* rdram, zephr_context* ctx) {
    const float a = arg_f32(ctx, 0), b = arg_f32(ctx, 1);
    const uint32_t axis = g::angle_axis_results, scale = g::angle_quadrant_scales;
    if (b == 0.0f && a != 0.0f) return return_f32(ctx, load_f32(rdram, axis + (a < 0.0f ? 0 : 4)));
    if (a == 0.0f) return return_f32(ctx, b < 0.0f ? load_f32(rdram, axis + 8) : 0.0f);
    const float ratio = std::fabs(a) / std::fabs(b);
    int32_t l = 89;
    for (int32_t i = 0; i < 90; ++i) {
        if (ratio <= load_f32(rdram, g::actor15_tangent_table + 4 * static_cast<uint32_t>(i))) {
            l = i;
            break;
        }
    }
    int32_t degrees = l;
    uint32_t quadrant = 0;
    if (b < 0.0f && a > 0.0f) degrees = 180 - l, quadrant = 1;
    else if (b < 0.0f && a < 0.0f) degrees = 180 + l, quadrant = 2;
    else if (b > 0.0f && a < 0.0f) degrees = 360 - l, quadrant = 3;
    const double s = load_f32(rdram, scale + 4 * quadrant);
    return_f32(ctx, static_cast<float>(s * degrees / 180.0));
}
