// The scene light record of the models section 14 draws specially (one
// ambient colour and one directional light, each colour kept twice as the
// graphics microcode reads it) and the combatant's switch to that draw set-up.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace lights = fx::scene_lights;

uint32_t lights_record() { return field_data_address(lights::offset); }

// Three bytes at `field` and, when `copy` is not 0, the same three at `copy`.
void store_triple(uint8_t* rdram, uint32_t field, uint32_t copy, const zephr_context* ctx) {
    for (int k = 0; k < 3; ++k) {
        const uint8_t v = static_cast<uint8_t>(arg_u32(ctx, k));
        store_u8(rdram, lights_record() + field + static_cast<uint32_t>(k), v);
        if (copy != 0) store_u8(rdram, lights_record() + copy + static_cast<uint32_t>(k), v);
    }
}

}  // namespace

// set_scene_ambient_color(r, g, b)
ZEPHR_FUNC void func_801CBC70_57D700(uint8_t* rdram, zephr_context* ctx) {
    store_triple(rdram, lights::ambient, lights::ambient_copy, ctx);
}
// set_scene_light_color(r, g, b)
ZEPHR_FUNC void func_801CBCA0_57D730(uint8_t* rdram, zephr_context* ctx) {
    store_triple(rdram, lights::colour, lights::colour_copy, ctx);
}
// set_scene_light_direction(x, y, z): signed bytes.
ZEPHR_FUNC void func_801CBCD0_57D760(uint8_t* rdram, zephr_context* ctx) {
    store_triple(rdram, lights::direction, 0, ctx);
}

// set_scene_lights(ambient r, g, b, light r, g, b, direction x, y, z): the three
// setters in order, then the five pad bytes cleared.
ZEPHR_FUNC void func_801CBD00_57D790(uint8_t* rdram, zephr_context* ctx) {
    uint32_t w[9];
    for (int i = 0; i < 9; ++i) w[i] = arg_word(rdram, ctx, i);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s14_function(set_scene_ambient_color), w[0] & 0xFF, w[1] & 0xFF, w[2] & 0xFF);
    call_guest(rdram, ctx, s14_function(set_scene_light_color), w[3] & 0xFF, w[4] & 0xFF, w[5] & 0xFF);
    call_guest(rdram, ctx, s14_function(set_scene_light_direction), static_cast<int8_t>(w[6]), static_cast<int8_t>(w[7]),
               static_cast<int8_t>(w[8]));
    for (uint32_t pad : lights::pads) store_u8(rdram, lights_record() + pad, 0);
}

// enter_combatant_state_display(task, objects): the model on draw pass 64 under
// camera mode 64, the default lights, and the light hooks on the first object
// (the section's block) and the last (the second segment's block).
ZEPHR_FUNC void func_801CBE04_57D894(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = model_record(rdram, task);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::start_camera_mode_task, 64);
        call_guest(rdram, ctx, s14_function(set_model_draw_pass), task, objects, 64);
        call_guest(rdram, ctx, s11::clear_task_objects_word34, task);
        call_guest(rdram, ctx, s14_function(set_default_scene_lights));
    }
    const uint32_t first = kind_record(rdram, load_u32(rdram, objects));
    if (!missing(first)) store_u32(rdram, first + fx::object_record::light_hook, field_data_address(lights::first_object_hook));
    // A model without objects has no last one to hook.
    const uint32_t count = missing(model) ? 0 : load_u16(rdram, model + 0x0C);
    if (count == 0) return;
    const uint32_t last = kind_record(rdram, load_u32(rdram, objects + 4 * (count - 1)));
    if (!missing(last)) store_u32(rdram, last + fx::object_record::light_hook, velquora::globals::fixed_extra_render_word);
}
