// Two services of the pause menu's sub-screens: a number drawn as four digit
// sprites with its leading zeros hidden, and one frame of the slide that
// moves the catalogue's chosen category box (and its label) to a height,
// leaving a fading trail while it moves fast.
#include <cmath>

#include "menu_screens.h"

using namespace velquora::section153;
using namespace velquora::section153::menu;

namespace {

constexpr uint32_t digit_bank = 541, large_strip = 9, small_strip = 8;
constexpr int32_t box_x = 120;

uint32_t spawn_at(uint8_t* rdram, zephr_context* ctx, zephr_func_t* spawner, uint32_t task, int32_t x, int32_t y) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, spawner, task, x, y));
}

}  // namespace

// spawn_number_digits(task, objects, value, x of the last digit; y, colour 1, colour 2, style).
ZEPHR_FUNC void func_8037D5C4_7EFB24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t value = arg_u32(ctx, 2) & 0xFFFF;
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 3)), y = static_cast<int16_t>(arg_word(rdram, ctx, 4));
    const uint32_t colour1 = arg_word(rdram, ctx, 5) & 0xFF, colour2 = arg_word(rdram, ctx, 6) & 0xFF;
    const bool large = (arg_word(rdram, ctx, 7) & 0xFF) == 1;
    Builder b(rdram, ctx, task);
    const uint32_t n = b.collect();
    uint32_t digits[4];
    bool made[4];
    uint32_t count = 0;
    for (int32_t i = 0; i < 4; ++i) {
        digits[i] = value % 10;
        value /= 10;
        const Sprite s = large ? Sprite{102, x - 8 * i, y, 8, 12, digit_bank, large_strip, 8 * digits[i], 0}
                               : Sprite{38, x - 6 * i, y, 7, 8, digit_bank, small_strip, 7 * digits[i], 0};
        made[i] = b.sprite(s, colour1, colour2);
        if (made[i]) ++count;
    }
    // Leading zeros from the thousands down; the ones digit always shows. A
    // digit whose sprite could not be made has no object to hide.
    uint32_t index = n + count;
    for (int32_t i = 3; i >= 1; --i) {
        if (made[i]) --index;
        if (digits[i] != 0) break;
        if (made[i]) set_visible(rdram, array_object(rdram, index), false);
    }
}

// spawn_category_box_at(task, x, y) -> the highlighted category box.
ZEPHR_FUNC void func_8037DC30_7F0190(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 1)), y = static_cast<int16_t>(arg_u32(ctx, 2));
    Builder b(rdram, ctx, task);
    const uint32_t n = b.collect();
    b.sprite({102, x, y, 80, 16, 542, 1}, 16, 17);
    return_u32(ctx, b.first_since(n));
}

// spawn_category_label_at(task, x, y) -> the chosen category's label.
ZEPHR_FUNC void func_8037DCC8_7F0228(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int32_t x = static_cast<int16_t>(arg_u32(ctx, 1)), y = static_cast<int16_t>(arg_u32(ctx, 2));
    const uint32_t entry = module_byte(rdram, category_label_entries + static_cast<uint32_t>(load_s8(rdram, task + choice)));
    Builder b(rdram, ctx, task);
    const uint32_t n = b.collect();
    b.sprite({102, x, y, 80, 16, 542, entry}, 1, 0);
    return_u32(ctx, b.first_since(n));
}

// slide_category_box(task, box, label, target y) -> 1 while trail copies remain, 0 when the slide is over.
ZEPHR_FUNC void func_8037DD6C_7F02CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), box = arg_u32(ctx, 1), label = arg_u32(ctx, 2);
    const int16_t target = static_cast<int16_t>(arg_u32(ctx, 3));
    const uint32_t box_record = sprite_record(rdram, box);
    const int16_t current = missing(box_record) ? target : load_s16(rdram, box_record + sprite_y);
    float step = (static_cast<float>(target) - static_cast<float>(current)) * 0.5f;
    if (step > 0.0f && step < 1.0f) step = 1.0f;
    if (step < 0.0f && step > -1.0f) step = -1.0f;
    const int32_t height = zephr::trunc_to_s32(static_cast<float>(current) + step);
    destroy_object(rdram, ctx, box);
    destroy_object(rdram, ctx, label);
    if (std::fabs(step) > 2.0f) {
        spawn_at(rdram, ctx, velquora::section_153::spawn_category_box_at, task, box_x, height);
        spawn_at(rdram, ctx, velquora::section_153::spawn_category_label_at, task, box_x, height);
    }
    uint32_t trailing = 0;
    const uint32_t after_anchor = next_object(rdram, word(rdram, slide_anchor_object));
    if (!missing(after_anchor)) {
        fade_chain(rdram, ctx, after_anchor);
        trailing = 1;
    }
    set_word(rdram, category_box_object,
             spawn_at(rdram, ctx, velquora::section_153::spawn_category_box_at, task, box_x, height));
    set_word(rdram, category_label_object,
             spawn_at(rdram, ctx, velquora::section_153::spawn_category_label_at, task, box_x, height));
    return_u32(ctx, trailing);
}
