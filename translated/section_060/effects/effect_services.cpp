// The services that event overlays and actors call to start visual effects:
// two spawners of coloured effect objects, the scroll of a static display
// list's texture window, and the translucency fade over a task's model parts.
#include "effect_calls.h"

using namespace velquora::section60::effects;

namespace {

namespace pf = velquora::section60::part_fade;

constexpr uint32_t set_tile_size_at = 0x98;
constexpr uint32_t tile_limit = 0x80;
constexpr uint8_t kind_21 = 21;
constexpr uint32_t render_list_stride = 0x58;

}  // namespace

// set_scroll_tile_origin(&{x, y, w, h}): the tile window at (4x, 4y), limits 0x80 whatever w and h say
ZEPHR_FUNC void func_801C28F0_6B5E60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t at = arg_u32(ctx, 0);
    const uint32_t s = 4 * load_u32(rdram, at), t = 4 * load_u32(rdram, at + 4);
    const uint32_t window[4] = {s, t, tile_limit, tile_limit};
    for (uint32_t k = 0; k < 4; ++k) set_word(rdram, g::scroll_tile_window + 4 * k, window[k]);
    const uint32_t command = g::scroll_display_list + set_tile_size_at;
    set_word(rdram, command, 0xF2000000u | (s & 0xFFF) << 12 | (t & 0xFFF));
    set_word(rdram, command + 4, (tile_limit & 0xFFF) << 12 | (tile_limit & 0xFFF));
}

// spawn_color_effect_task(x, y, z, r, g, b, a, display list, length) -> 1 or 0
ZEPHR_FUNC void func_801C2980_6B5EF0(uint8_t* rdram, zephr_context* ctx) {
    const ArgumentWords<9> a(rdram, ctx);
    const uint32_t task = spawn_effect_task(rdram, ctx, g::color_effect_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    for (int k = 0; k < 3; ++k) store_u8(rdram, task + 0x90 + k, a.byte(k));
    for (int k = 0; k < 4; ++k) store_u8(rdram, task + 0x94 + k, a.byte(3 + k));
    store_u32(rdram, task + 0x98, a.w[7]);
    store_u16(rdram, task + 0x9C, 0);
    store_u16(rdram, task + 0xA0, static_cast<uint16_t>(a.w[8]));
    return_u32(ctx, 1);
}

// spawn_color_effect_task_ex(word, x, y, z, colour 1 rgba, colour 2 rgba, display list, length) -> 1 or 0
ZEPHR_FUNC void func_801C2FE0_6B6550(uint8_t* rdram, zephr_context* ctx) {
    const ArgumentWords<14> a(rdram, ctx);
    const uint32_t task = spawn_effect_task(rdram, ctx, g::color_effect_ex_descriptor);
    if (missing(task)) return return_u32(ctx, 0);
    for (int k = 0; k < 3; ++k) store_u8(rdram, task + 0x90 + k, a.byte(1 + k));
    for (int k = 0; k < 4; ++k) {
        store_u8(rdram, task + 0x94 + k, a.byte(4 + k));
        store_u8(rdram, task + 0xA4 + k, a.byte(8 + k));
    }
    store_u32(rdram, task + 0x98, a.w[12]);
    store_u16(rdram, task + 0x9C, 0);
    store_u16(rdram, task + 0xA0, static_cast<uint16_t>(a.w[13]));
    store_u32(rdram, task + 0xA8, a.w[0]);
    return_u32(ctx, 1);
}

// start_part_fade(task, fade id, word, alpha, second alpha, word, flag 1, flag 2):
// parts 1.. of the model take the fade's render mode and alpha; the fade's keyed timer starts
ZEPHR_FUNC void func_801C3370_6B68E0(uint8_t* rdram, zephr_context* ctx) {
    const ArgumentWords<8> a(rdram, ctx);
    const uint32_t task = a.w[0];
    const uint32_t model = load_u32(rdram, task + pf::task_model);
    // A task without a model record has no parts to fade.
    const uint16_t parts = missing(model) ? 0 : load_u16(rdram, model + pf::model_part_count);
    const uint32_t part_words = missing(model) ? 0 : load_u32(rdram, model + pf::model_part_words);
    const uint32_t choice = a.w[6] == 0 ? 0 : (a.w[7] == 0 ? 1 : 2);
    for (uint32_t i = 1; i < parts; ++i) {
        if (load_s32(rdram, part_words + 4 * i) < 0) continue;
        const uint32_t object = load_u32(rdram, g::task_object_array + 4 * i);
        const uint32_t r = missing(object) ? 0 : load_u32(rdram, object + pf::object_part_record);
        if (missing(r)) continue;
        const uint32_t flags = load_u32(rdram, r + pf::part_flags) | 0x100;
        store_u32(rdram, r + pf::part_flags, flags);
        const uint32_t set = (flags & 0xFF) == kind_21 ? g::part_fade_lists_kind21 : g::part_fade_lists;
        store_u32(rdram, r + pf::part_display, (set + render_list_stride * choice) | obj::display_bit);
        store_u8(rdram, r + pf::part_alpha, a.byte(3));
    }
    store_u32(rdram, task + pf::fade_id, a.w[1]);
    store_u32(rdram, task + pf::word, a.w[2]);
    store_f32(rdram, task + pf::alpha, static_cast<float>(a.byte(3)));
    store_f32(rdram, task + pf::second_alpha, static_cast<float>(a.byte(4)));
    store_u32(rdram, task + pf::last_word, a.w[5]);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, state(s60::start_event_timer_address), 4u, a.w[1]);
}
