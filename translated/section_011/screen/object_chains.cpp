// A task's objects as a chain (its first object, then each next link) or a
// range of an object array: shown, hidden, faded out or destroyed; the
// render words of a multi-part model's parts saved, restored and swapped;
// and a few small task routines that sit among them.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
namespace sc = velquora::section11;
namespace object_fields = velquora::kernel::game_object;
namespace task_fields = velquora::kernel::game_task;
namespace part = velquora::section11::part_record;

constexpr uint32_t task_model = 0x5C;  // the task's model record
constexpr uint32_t task_word_90 = 0x90;
constexpr uint16_t button_r = 0x0010;

uint32_t first_object(const uint8_t* rdram, uint32_t task) {
    return missing(task) ? 0 : load_u32(rdram, task + task_fields::first_object);
}
uint32_t next_object(const uint8_t* rdram, uint32_t object) { return load_u32(rdram, object + object_fields::task_next); }

// Calls `visit(object, part index)` for each object of the task's chain.
template <class Visit>
void for_each_part(const uint8_t* rdram, uint32_t task, Visit visit) {
    uint32_t index = 0;
    for (uint32_t object = first_object(rdram, task); !missing(object); object = next_object(rdram, object))
        visit(object, index++);
}

// The part-table entry of part i of the task's model (negative: no render words).
int32_t part_entry(const uint8_t* rdram, uint32_t task, uint32_t i) {
    const uint32_t model = load_u32(rdram, task + task_model);
    if (missing(model)) return -1;
    const uint32_t table = load_u32(rdram, model + sc::part_model::part_table);
    return missing(table) ? -1 : load_s32(rdram, table + 4 * i);
}

uint32_t part_record_of(const uint8_t* rdram, uint32_t object) { return load_u32(rdram, object + object_fields::large_record); }

void set_extra(uint8_t* rdram, uint32_t task, uint32_t index, uint32_t value) {
    for_each_part(rdram, task, [&](uint32_t object, uint32_t i) {
        if (i != index) return;
        const uint32_t record = part_record_of(rdram, object);
        if (!missing(record)) store_u32(rdram, record + part::extra_render_word, value);
    });
}

void fade_out(uint8_t* rdram, zephr_context* ctx, uint32_t object) {
    const uint32_t record = load_u32(rdram, object + object_fields::small_record);
    uint8_t alpha = 0;
    if (!missing(record)) {
        alpha = static_cast<uint8_t>(load_u8(rdram, record + sc::screen_rect::fill_color + 3) - 20);
        store_u8(rdram, record + sc::screen_rect::fill_color + 3, alpha);
    }
    const uint32_t next = next_object(rdram, object);
    if (!missing(next)) fade_out(rdram, ctx, next);
    if (!missing(record) && alpha < 20) call_guest(rdram, ctx, s6::destroy_object, object);
}

}  // namespace

// set_objects_visible_range(array, first, count, value)
ZEPHR_FUNC void func_801470E8_5267F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t array = arg_u32(ctx, 0);
    const int32_t first = static_cast<int8_t>(arg_u32(ctx, 1));
    const int32_t count = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint8_t value = static_cast<uint8_t>(arg_u32(ctx, 3));
    for (int32_t i = first; i < first + count; ++i) {
        const uint32_t object = load_u32(rdram, array + 4 * static_cast<uint32_t>(i));
        if (!missing(object)) store_u8(rdram, object + object_fields::visible, value);
    }
}

// set_object_chain_visible(object, value)
ZEPHR_FUNC void func_80147148_526858(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t value = static_cast<uint8_t>(arg_u32(ctx, 1));
    for (uint32_t object = arg_u32(ctx, 0); !missing(object); object = next_object(rdram, object))
        store_u8(rdram, object + object_fields::visible, value);
}

// fade_out_object_chain(object): every fill alpha 20 down; the chain's end
// first, then each object whose alpha fell below 20 destroyed.
ZEPHR_FUNC void func_80147174_526884(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    if (missing(object)) return;
    GuestFrame frame(ctx, 0x18);
    fade_out(rdram, ctx, object);
}

// destroy_object_chain(object)
ZEPHR_FUNC void func_801471DC_5268EC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    for (uint32_t object = arg_u32(ctx, 0); !missing(object);) {
        call_guest(rdram, ctx, s6::destroy_object, object);
        object = next_object(rdram, object);  // destroy_object leaves the link
    }
}

// destroy_task_objects(task): 1 when it had objects to destroy.
ZEPHR_FUNC void func_80147218_526928(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t first = first_object(rdram, arg_u32(ctx, 0));
    if (missing(first)) return return_s32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::destroy_object_chain, first);
    return_s32(ctx, 1);
}

// debug_count_task_objects(task): with R held on controller 0, v0 = 0 and
// v1 = the number of objects; else v0 = the first object, v1 = 0.
ZEPHR_FUNC void func_80147330_526A40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t held = load_u16(rdram, velquora::kernel::controller_state::address(0) +
                                              velquora::kernel::controller_state::held);
    const uint32_t first = first_object(rdram, task);
    if ((held & button_r) == 0) {
        ctx->r2 = guest_word(first);
        ctx->r3 = 0;
        return;
    }
    uint32_t count = 0;
    for (uint32_t object = first; !missing(object); object = next_object(rdram, object)) ++count;
    ctx->r2 = 0;
    ctx->r3 = guest_word(count);
}

// save_part_render_words(task)
ZEPHR_FUNC void func_801473F4_526B04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for_each_part(rdram, task, [&](uint32_t object, uint32_t i) {
        if (part_entry(rdram, task, i) < 0) return;
        const uint32_t record = part_record_of(rdram, object);
        if (!missing(record))
            store_u32(rdram, globals::saved_part_render_words + 4 * i, load_u32(rdram, record + part::render_word));
    });
}

// restore_part_render_words(task): the saved render words and each part's
// own render set-up back (part 1's with the address flag), then every
// object's colour slot 1 opaque white.
ZEPHR_FUNC void func_80147450_526B60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    for_each_part(rdram, task, [&](uint32_t object, uint32_t i) {
        if (part_entry(rdram, task, i) < 0) return;
        const uint32_t record = part_record_of(rdram, object);
        if (missing(record)) return;
        store_u32(rdram, record + part::render_word, load_u32(rdram, globals::saved_part_render_words + 4 * i));
        uint32_t setup = static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object));
        if (i == 1) setup |= sc::render_address_flag;
        store_u32(rdram, record + part::render_setup, setup);
    });
    call_guest(rdram, ctx, s11::set_task_objects_color1_rgba, task, 255u, 255u, 255u, 255u);
}

// set_task_objects_word30(task, render set-up)
ZEPHR_FUNC void func_8014753C_526C4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), setup = arg_u32(ctx, 1);
    for_each_part(rdram, task, [&](uint32_t object, uint32_t i) {
        if (part_entry(rdram, task, i) < 0) return;
        const uint32_t record = part_record_of(rdram, object);
        if (missing(record)) return;
        store_u32(rdram, record + part::render_word, load_u32(rdram, record + part::render_word) | part::render_word_flag);
        store_u32(rdram, record + part::render_setup, setup);
    });
}

// set_part_extra_render_words(task, table index, part B, part C)
ZEPHR_FUNC void func_80147828_526F38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_s32(ctx, 0);
    const uint32_t index = arg_u32(ctx, 1) & 0xFF, b = arg_u32(ctx, 2) & 0xFF, c = arg_u32(ctx, 3) & 0xFF;
    set_extra(rdram, task, b, load_u32(rdram, globals::extra_render_word_table + 4 * index) | sc::render_address_flag);
    set_extra(rdram, task, c, globals::fixed_extra_render_word | sc::render_address_flag);
    return_s32(ctx, 1);
}

// set_end_part_extra_render_words(task, table index): parts 0 and the last.
ZEPHR_FUNC void func_801478D4_526FE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_s32(ctx, 0);
    const uint32_t index = arg_u32(ctx, 1) & 0xFF;
    const uint32_t model = load_u32(rdram, task + task_model);
    const uint32_t count = missing(model) ? 0 : load_u16(rdram, model + sc::part_model::part_count);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_part_extra_render_words, task, index, 0u, (count - 1) & 0xFF);
    return_s32(ctx, 1);
}

// set_part_extra_render_words_fixed(task, part B, part C)
ZEPHR_FUNC void func_80147924_527034(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_s32(ctx, 0);
    const uint32_t fixed = globals::fixed_extra_render_word | sc::render_address_flag;
    set_extra(rdram, task, arg_u32(ctx, 1) & 0xFF, fixed);
    set_extra(rdram, task, arg_u32(ctx, 2) & 0xFF, fixed);
    return_s32(ctx, 1);
}

// clear_task_objects_word34(task)
ZEPHR_FUNC void func_801479A8_5270B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return return_s32(ctx, 0);
    for_each_part(rdram, task, [&](uint32_t object, uint32_t) {
        const uint32_t record = part_record_of(rdram, object);
        if (!missing(record)) store_u32(rdram, record + part::extra_render_word, 0);
    });
    return_s32(ctx, 1);
}

// create_id1_task(value): a layer-3 task of the id-1 descriptor under the
// area root; its word +0x90 = value and its id 1.
ZEPHR_FUNC void func_801479E0_5270F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t value = arg_u32(ctx, 0);
    uint32_t words[5];
    for (uint32_t i = 0; i < 5; ++i) words[i] = load_u32(rdram, globals::id1_task_descriptor + 4 * i);
    const uint32_t parent = load_u32(rdram, sc::game_state::address + sc::game_state::area_root_task);
    GuestFrame frame(ctx, 0x20);
    const gpr made = call_guest_word(rdram, ctx, s11::create_task_from_descriptor, parent, words[0], words[1],
                                     words[2], words[3], words[4], 3u);
    if (missing(made)) return return_s32(ctx, 0);
    store_u32(rdram, made + task_word_90, value);
    store_u32(rdram, made + task_fields::id, 1);
    return_s32(ctx, 1);
}

// destroy_id1_task(): 1 when the task of id 1 was found and destroyed.
ZEPHR_FUNC void func_80147A6C_52717C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    const gpr found = call_guest_word(rdram, ctx, s6::find_task_by_id, 1u);
    if (missing(found)) return return_s32(ctx, 0);
    call_guest(rdram, ctx, s6::destroy_task, found);
    return_s32(ctx, 1);
}

// create_marker_object_pair(task, object array): two objects sorting just
// before and after the task's word +0x90, then the task left idle.
ZEPHR_FUNC void func_80147C7C_52738C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, copy + 4 * i, load_u32(rdram, globals::object_b_descriptor + 4 * i));
    const uint32_t position = load_u32(rdram, task + task_word_90);
    const uint32_t setups[2] = {globals::marker_render_setup, globals::fixed_extra_render_word};
    const uint32_t keys[2] = {position + 1, position - 1};
    for (uint32_t k = 0; k < 2; ++k) {
        store_u32(rdram, copy + velquora::kernel::object_descriptor::key, keys[k]);
        call_guest(rdram, ctx, s6::create_object, task, copy);
        call_guest(rdram, ctx, s6::collect_task_objects, task);
        const uint32_t object = load_u32(rdram, array + 4 * k);
        const uint32_t record = missing(object) ? 0 : load_u32(rdram, object + object_fields::small_record);
        if (!missing(record)) store_u32(rdram, record + sc::model_record::render_setup, setups[k]);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::empty_task_handler_address);
}

// empty_task_handler(task, object array): nothing; v0 = a1.
ZEPHR_FUNC void func_80147D48_527458(uint8_t*, zephr_context* ctx) { ctx->r2 = ctx->r5; }
