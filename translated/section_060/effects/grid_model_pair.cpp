// The box particle placed on the grid of the effect parameters, which fades
// out by steps and comes back at the top of the box; and the effect pair whose
// life and visibility the overlay switches through two words.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

float param(const uint8_t* rdram, uint32_t k) { return load_f32(rdram, g::event_param_block + 4 * k); }

constexpr uint8_t full_alpha = 128, fade_step = 8;

}  // namespace

// set_effect_pair_visible(value)
ZEPHR_FUNC void func_801C7B30_6BB0A0(uint8_t* rdram, zephr_context* ctx) {
    set_word(rdram, g::effect_pair_visible, arg_u32(ctx, 0));
}

// grid_model_setup(task, objects): the particle at (p0 + p3 u, y, p2 + p3 v); no object ends the task
ZEPHR_FUNC void func_801C8B98_6BC108(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::event_effect_object_descriptor);
    if (missing(r)) return destroy(rdram, ctx, task);
    set_model_entry(rdram, ctx, task, 167, 0);
    set_image(rdram, ctx, task, r, 168, 0);
    const float cell = param(rdram, 3);
    store_f32(rdram, r + obj::position, param(rdram, 0) + cell * load_f32(rdram, task + 0x90));
    store_u32(rdram, r + obj::position + 4, load_u32(rdram, task + 0x94));
    store_f32(rdram, r + obj::position + 8, param(rdram, 2) + cell * load_f32(rdram, task + 0x98));
    store_u16(rdram, r + obj::angles + 2, 0);
    store_rgba(rdram, r + obj::colour1, 255, 255, 255, full_alpha);
    store_u32(rdram, r + obj::flags, 256);
    for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, r + obj::scale + 4 * k, param(rdram, 5));
    store_u32(rdram, r + obj::display, g::grid_model_display_list | obj::display_bit);
    set_handler(rdram, ctx, task, s60::drift_particle_step_address);
}

// grid_model_fade(task, objects): alpha down by 8 a frame; below 8 back at the top with alpha 128
ZEPHR_FUNC void func_801C8F9C_6BC50C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = object0_record(rdram, task, arg_u32(ctx, 1));
    if (missing(r)) return;
    const uint8_t a = load_u8(rdram, r + obj::colour1 + 3);
    if (a >= fade_step) return store_u8(rdram, r + obj::colour1 + 3, static_cast<uint8_t>(a - fade_step));
    store_f32(rdram, r + obj::position + 4, param(rdram, 1) * param(rdram, 4));
    store_u8(rdram, r + obj::colour1 + 3, full_alpha);
    set_handler(rdram, ctx, task, s60::drift_particle_step_address);
}

// pair_wait_end(task, objects): ends once the pair is stopped
ZEPHR_FUNC void func_801C904C_6BC5BC(uint8_t* rdram, zephr_context* ctx) {
    if (word(rdram, g::effect_pair_alive) == 0) destroy(rdram, ctx, arg_u32(ctx, 0));
}

// pair_object_setup(task, objects): the pair object's display list by the memory mode
ZEPHR_FUNC void func_801C907C_6BC5EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t r = create_effect_object(rdram, ctx, task, g::pair_object_descriptor);
    uint32_t list = g::pair_display_list_4mb;
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s6::has_expansion_memory) != 0)
            list = call_guest(rdram, ctx, s11::is_expanded_and_option_1) != 0 ? g::pair_display_list_option : g::pair_display_list_8mb;
    }
    if (!missing(r)) store_u32(rdram, r + obj::display, list | obj::display_bit);
    set_handler(rdram, ctx, task, s60::effect_pair_second_step_address);
}
