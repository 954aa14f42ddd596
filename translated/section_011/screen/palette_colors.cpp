// Colours of kind-12 and kind-13 objects: palette entries by index into
// either colour slot, a sine-eased blend between two palette entries per
// slot, a pulsing alpha, and explicit RGBA setters.
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace globals = velquora::globals;
namespace sc = velquora::section11;
namespace object_fields = velquora::kernel::game_object;

// The two colour slots of an object by its kind; 0 for kinds without them.
struct ColorSlots {
    uint32_t slot1 = 0, slot2 = 0;
};
ColorSlots color_slots(const uint8_t* rdram, uint32_t object) {
    const uint16_t kind = load_u16(rdram, object + object_fields::kind);
    const uint32_t record = load_u32(rdram, object + object_fields::small_record);
    if (missing(record)) return {};
    if (kind == 12) return {record + sc::model_record::color1, record + sc::model_record::color2};
    if (kind == 13) return {record + sc::screen_rect::fill_color, record + sc::screen_rect::second_color};
    return {};
}

uint32_t palette_entry(uint8_t index) { return globals::palette + sc::palette_entry_size * index; }

void copy_entry(uint8_t* rdram, uint32_t slot, uint8_t index) {
    for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, slot + c, load_u8(rdram, palette_entry(index) + c));
}

// Advances phase slot `slot` by `step` (13-bit units) and gives the new phase
// and the eased factor ((sin + 1) x 0.5, in double precision).
struct Phase {
    int16_t value;
    double t;
};
Phase step_phase(uint8_t* rdram, zephr_context* ctx, int16_t step, uint8_t slot) {
    const uint32_t at = globals::color_phases + 2 * slot;
    const int16_t phase = static_cast<int16_t>((load_s16(rdram, at) + step) & 0x1FFF);
    store_s16(rdram, at, phase);
    GuestFrame frame(ctx, 0x18);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, static_cast<int32_t>(phase));
    return {phase, (static_cast<double>(s) + 1.0) * 0.5};
}

// The record the explicit RGBA setters write: word +0x2C, else word +0x30.
uint32_t rgba_record(const uint8_t* rdram, uint32_t object) {
    const uint32_t large = load_u32(rdram, object + object_fields::large_record);
    return large != 0 ? large : load_u32(rdram, object + object_fields::small_record);
}

void set_rgba(uint8_t* rdram, uint32_t object, uint32_t offset, const uint32_t* rgba) {
    if (missing(object)) return;
    const uint32_t record = rgba_record(rdram, object);
    if (missing(record)) return;
    for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, record + offset + c, static_cast<uint8_t>(rgba[c]));
}

}  // namespace

// set_object_color1_from_palette(object, index)
ZEPHR_FUNC void func_801451C0_5248D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    if (missing(object)) return;
    if (const ColorSlots s = color_slots(rdram, object); s.slot1 != 0) copy_entry(rdram, s.slot1, static_cast<uint8_t>(arg_u32(ctx, 1)));
}

// set_object_color2_from_palette(object, index)
ZEPHR_FUNC void func_80145268_524978(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    if (missing(object)) return;
    if (const ColorSlots s = color_slots(rdram, object); s.slot2 != 0) copy_entry(rdram, s.slot2, static_cast<uint8_t>(arg_u32(ctx, 1)));
}

// set_object_colors_from_palette(object, index 1, index 2)
ZEPHR_FUNC void func_80145310_524A20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0), first = arg_u32(ctx, 1) & 0xFF, second = arg_u32(ctx, 2) & 0xFF;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_object_color1_from_palette, object, first);
    call_guest(rdram, ctx, s11::set_object_color2_from_palette, object, second);
}

// set_indexed_object_colors(task, index 1, index 2): the task's last object.
ZEPHR_FUNC void func_80145348_524A58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), first = arg_u32(ctx, 1) & 0xFF, second = arg_u32(ctx, 2) & 0xFF;
    GuestFrame frame(ctx, 0x18);
    const uint32_t count = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
    const uint32_t object = load_u32(rdram, globals::task_object_array + 4 * ((count - 1) & 0xFF));
    call_guest(rdram, ctx, s11::set_object_colors_from_palette, object, first, second);
}

// fill_halfwords_3098(value): every colour phase = value.
ZEPHR_FUNC void func_80145390_524AA0(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t value = static_cast<uint16_t>(arg_u32(ctx, 0));
    for (uint32_t i = 0; i < sc::color_phase_count; ++i) store_u16(rdram, globals::color_phases + 2 * i, value);
}

// blend_object_colors(object, step, slot, A, B, D, C): slot 1 from A toward
// B and slot 2 from D toward C by the eased phase; index 34 as A or D leaves
// that slot alone. v0 = the new phase.
ZEPHR_FUNC void func_801453CC_524ADC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const int16_t step = static_cast<int16_t>(arg_u32(ctx, 1));
    const uint8_t slot = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint8_t a = static_cast<uint8_t>(arg_u32(ctx, 3));
    const uint8_t b = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    const uint8_t d = static_cast<uint8_t>(arg_word(rdram, ctx, 5));
    const uint8_t c = static_cast<uint8_t>(arg_word(rdram, ctx, 6));
    const Phase phase = step_phase(rdram, ctx, step, slot);
    const float tf = static_cast<float>(phase.t);
    const ColorSlots slots = missing(object) ? ColorSlots{} : color_slots(rdram, object);
    auto blend = [&](uint32_t target, uint8_t from, uint8_t to) {
        for (uint32_t k = 0; k < 3; ++k) {
            const int32_t start = load_u8(rdram, palette_entry(from) + k);
            const int32_t end = load_u8(rdram, palette_entry(to) + k);
            const float value = tf * static_cast<float>(end - start) + static_cast<float>(start);
            store_u8(rdram, target + k, static_cast<uint8_t>(zephr::trunc_to_s32(value)));
        }
    };
    if (slots.slot1 != 0) {
        if (a != sc::palette_no_change) blend(slots.slot1, a, b);
        if (d != sc::palette_no_change) blend(slots.slot2, d, c);
    }
    return_s32(ctx, phase.value);
}

// pulse_object_alpha(object, step, slot): slot 1's alpha = trunc(t x 255).
ZEPHR_FUNC void func_80145E78_525588(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const int16_t step = static_cast<int16_t>(arg_u32(ctx, 1));
    const uint8_t slot = static_cast<uint8_t>(arg_u32(ctx, 2));
    const Phase phase = step_phase(rdram, ctx, step, slot);
    const ColorSlots slots = missing(object) ? ColorSlots{} : color_slots(rdram, object);
    if (slots.slot1 != 0) {
        const float alpha = static_cast<float>(phase.t) * 255.0f;
        store_u8(rdram, slots.slot1 + 3, static_cast<uint8_t>(zephr::trunc_to_s32(alpha)));
    }
    return_s32(ctx, phase.value);
}

// set_object_color1_rgba(object, R, G, B, A): record bytes +0x48..+0x4B.
ZEPHR_FUNC void func_80147250_526960(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t rgba[4] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4)};
    set_rgba(rdram, arg_u32(ctx, 0), sc::model_record::color1, rgba);
}

// set_object_color2_rgba(object, R, G, B, A): record bytes +0x4C..+0x4F.
ZEPHR_FUNC void func_801472C0_5269D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t rgba[4] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4)};
    set_rgba(rdram, arg_u32(ctx, 0), sc::model_record::color2, rgba);
}

// set_task_objects_color1_rgba(task, R, G, B, A): every object of the task.
ZEPHR_FUNC void func_80147370_526A80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t rgba[4] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3), arg_word(rdram, ctx, 4)};
    if (missing(task)) return;
    GuestFrame frame(ctx, 0x18);
    for (uint32_t object = load_u32(rdram, task + velquora::kernel::game_task::first_object); !missing(object);
         object = load_u32(rdram, object + object_fields::task_next)) {
        call_guest(rdram, ctx, s11::set_object_color1_rgba, object, rgba[0], rgba[1], rgba[2], rgba[3]);
    }
}
