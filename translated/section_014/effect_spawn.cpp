// Coloured effect tasks: the kind lookup, the spawner and its three
// argument-repacking wrappers, and the handlers every effect ends with.
#include "effect_steps.h"

using namespace velquora::guest;
using namespace velquora::section14::effect_steps;

namespace {

using velquora::section14::field_data_address;
namespace work = fx::work;

// The leading words every wrapper passes on unchanged: parent, kind, x, y, z.
void lead_words(const uint8_t* rdram, const zephr_context* ctx, uint32_t (&w)[28]) {
    for (int i = 0; i < 5; ++i) w[i] = arg_word(rdram, ctx, i);
}
// Object count, lifetime, scale in all three axes, parameter 0 and flags from
// the wrapper's argument words `first` ... `first + 3`.
void tail_words(const uint8_t* rdram, const zephr_context* ctx, int first, uint32_t (&w)[28]) {
    w[21] = arg_word(rdram, ctx, first);
    w[22] = arg_word(rdram, ctx, first + 1);
    w[23] = w[24] = w[25] = arg_word(rdram, ctx, first + 2);
    w[26] = 0;
    w[27] = arg_word(rdram, ctx, first + 3);
}

}  // namespace

// find_effect_kind_entry(kind): v0 = the first entry with that kind id, 0 at the terminator.
ZEPHR_FUNC void func_801CE170_57FC00(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t kind = static_cast<uint8_t>(arg_u32(ctx, 0));
    for (uint32_t entry = field_data_address(fx::data::kind_table);; entry += fx::kind_entry::size) {
        const uint8_t id = load_u8(rdram, entry + fx::kind_entry::id);
        if (id == fx::kind_entry::terminator) return return_u32(ctx, 0);
        if (id == kind) return return_u32(ctx, entry);
    }
}

// spawn_colored_effect(parent, kind, x, y, z, 16 colour bytes, count, lifetime,
// scale x, y, z, parameter, flags): v0 = the new effect task, or 0.
ZEPHR_FUNC void func_801CE1C8_57FC58(uint8_t* rdram, zephr_context* ctx) {
    uint32_t w[28];
    for (int i = 0; i < 28; ++i) w[i] = arg_word(rdram, ctx, i);
    const uint32_t parent = w[0];
    const uint8_t kind = static_cast<uint8_t>(w[1]);
    uint32_t entry;
    {
        GuestFrame frame(ctx, 0x18);
        entry = static_cast<uint32_t>(call_guest(rdram, ctx, s14_function(find_effect_kind_entry), kind));
    }
    // A kind that is not in the table is a caller's error: nothing is created.
    if (entry == 0) return return_u32(ctx, 0);
    const uint32_t first_handler = load_u32(rdram, entry + fx::kind_entry::first_handler);
    const uint32_t descriptor = field_data_address(fx::data::task_descriptor);
    store_u32(rdram, descriptor + fx::data::task_descriptor_handler_b, first_handler);
    uint32_t task;
    {
        GuestFrame frame(ctx, 0x18);
        task = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, descriptor));
    }
    if (task == 0) return return_u32(ctx, 0);
    if (!missing(parent)) store_u16(rdram, parent + work::spawned, static_cast<uint16_t>(load_u16(rdram, parent + work::spawned) + 1));
    store_u32(rdram, task + work::end_flags, 0);
    store_u32(rdram, task + work::work_flags, 0);
    store_u16(rdram, task + work::finished, 0);
    store_u16(rdram, task + work::spawned, 0);
    for (uint32_t i = 0; i < 3; ++i) {
        store_u32(rdram, task + work::scale_x + 4 * i, w[23 + i]);
        store_u32(rdram, task + work::position_x + 4 * i, w[2 + i]);
    }
    for (uint32_t i = 0; i < 16; ++i) store_u8(rdram, task + work::colour1_start + i, static_cast<uint8_t>(w[5 + i]));
    store_u32(rdram, task + work::first_handler, first_handler);
    store_u16(rdram, task + work::age, 0);
    store_u16(rdram, task + work::lifetime, static_cast<uint16_t>(w[22]));
    store_u8(rdram, task + work::object_count, static_cast<uint8_t>(w[21]));
    store_u8(rdram, task + work::kind_id, kind);
    store_u8(rdram, task + work::flags, static_cast<uint8_t>(w[27]));
    store_u8(rdram, task + work::kind_group, load_u8(rdram, entry + fx::kind_entry::group));
    store_u32(rdram, task + work::parameter, w[26]);
    return_u32(ctx, task);
}

// spawn_colored_effect_uniform_scale(parent, kind, x, y, z, colour 1 start and
// end RGBA, count, lifetime, scale, flags): colour 2 all zero.
ZEPHR_FUNC void func_801CE330_57FDC0(uint8_t* rdram, zephr_context* ctx) {
    uint32_t w[28] = {};
    lead_words(rdram, ctx, w);
    for (int i = 5; i < 13; ++i) w[i] = arg_word(rdram, ctx, i);
    tail_words(rdram, ctx, 13, w);
    return_u32(ctx, spawn_with_words(rdram, ctx, w));
}

// spawn_colored_effect_constant_colors(parent, kind, x, y, z, colour 1 RGBA,
// colour 2 RGBA, count, lifetime, scale, flags): each colour its own start and end.
ZEPHR_FUNC void func_801CE3F8_57FE88(uint8_t* rdram, zephr_context* ctx) {
    uint32_t w[28] = {};
    lead_words(rdram, ctx, w);
    for (int k = 0; k < 4; ++k) {
        w[5 + k] = w[9 + k] = arg_word(rdram, ctx, 5 + k);
        w[13 + k] = w[17 + k] = arg_word(rdram, ctx, 9 + k);
    }
    tail_words(rdram, ctx, 13, w);
    return_u32(ctx, spawn_with_words(rdram, ctx, w));
}

// spawn_colored_effect_alpha_fade(parent, kind, x, y, z, colour 1 RGB, its start
// and end alpha, colour 2 RGB, its start and end alpha, count, lifetime, scale,
// flags): the colours keep their R, G, B and fade in alpha only.
ZEPHR_FUNC void func_801CE4D4_57FF64(uint8_t* rdram, zephr_context* ctx) {
    uint32_t w[28] = {};
    lead_words(rdram, ctx, w);
    for (int k = 0; k < 3; ++k) {
        w[5 + k] = w[9 + k] = arg_word(rdram, ctx, 5 + k);
        w[13 + k] = w[17 + k] = arg_word(rdram, ctx, 10 + k);
    }
    w[8] = arg_word(rdram, ctx, 8);
    w[12] = arg_word(rdram, ctx, 9);
    w[16] = arg_word(rdram, ctx, 13);
    w[20] = arg_word(rdram, ctx, 14);
    tail_words(rdram, ctx, 15, w);
    return_u32(ctx, spawn_with_words(rdram, ctx, w));
}

// destroy_effect_objects(task, objects): the first +0x94 objects of the array.
ZEPHR_FUNC void func_801CE5B0_580040(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    for (uint32_t i = 0; i < object_count(rdram, task); ++i) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_object, load_u32(rdram, objects + 4 * i));
    }
}

// restart_effect_first_handler(task): the kind's first handler runs again next frame.
ZEPHR_FUNC void func_801CE73C_5801CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    set_task_handler(rdram, ctx, task, load_u32(rdram, task + work::first_handler));
}

// effect_self_destroy(task): the parent counts one more finished effect; the task ends.
ZEPHR_FUNC void func_801CE898_580328(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    count_finished(rdram, parent_of(rdram, task));
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
