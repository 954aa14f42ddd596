// The two-line prompt: the text of each line chosen from the prompt task's
// state bytes, the reset of its line bytes, the flash of the two choice
// sprites (white, then red and green), the fade of lines and sprites with the
// texts cleared and the parent told at its end, and the close state that
// waits for the fight to let the prompt go.
#include <algorithm>

#include "combat_moves.h"
#include "screen_objects.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// Prompt task fields.
constexpr uint32_t first_line = 0x90, selector_p = 0x91, index_p = 0x92, selector_o = 0x93, index_o = 0x94;
constexpr uint32_t plain_p = 0x95, one_line = 0x96, format_arg_1 = 0x98, format_arg_2 = 0x99, lift_1 = 0x9A, lift_2 = 0x9B;
constexpr uint32_t fade_length = 0xA4, one_line_x = 0xA4, one_line_y = 0xA6, slot_1 = 0xA9, slot_2 = 0xAA;
constexpr uint32_t flag_ac = 0xAC, flag_ad = 0xAD, counter = 0xB0;
constexpr uint32_t parent_done = 0xAE;  // u8 of the parent
// The composed text is kept in the prompt task's own work bytes, unused by
// its states, so that it outlives the composition until it is printed (the
// next composition for the same prompt overwrites it).
constexpr uint32_t composed_text = 0x60, composed_size = 34;
// Module data and the resident text table.
constexpr uint32_t buffer_image = 0x8038BB50, ten_texts = 0x80389754, suffix = 0x8038BBD0;
constexpr uint32_t text_19_plain = 0x8038BBD8, text_14_flagged = 0x8038BBE8, text_14_marked = 0x8038BBF4;
constexpr uint32_t text_table = 0x80184140;
constexpr uint32_t one_line_text = 0x8038BC34, line_1_format = 0x8038BC4C, line_2_format = 0x8038BC54;
constexpr uint32_t clear_1 = 0x8038BC5C, clear_2 = 0x8038BC60, close_1 = 0x8038BC0C, close_2 = 0x8038BC10;
constexpr uint32_t set_object_colours = 0x8037DCEC, one_line_next = 0x8037DEE4;
constexpr uint32_t object_visible = 0x22, kind_colour_a = 0x08, kind_colour_b = 0x0C, kind_alpha = 0x0B;

uint32_t t_entry(const uint8_t* rdram, uint32_t k) { return load_u32(rdram, module_data(ten_texts) + 4 * (k - 11)); }
uint32_t table_text(const uint8_t* rdram, uint32_t i) { return load_u32(rdram, text_table + 4 * i); }

uint32_t compose(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint8_t line) {
    if (line != 0) {
        const uint8_t p = load_u8(rdram, task + selector_p);
        const bool ad = load_u8(rdram, task + flag_ad) != 0;
        if (load_u8(rdram, task + plain_p) != 0 || p <= 2 || p == 9 || p == 10)
            return p == 19 ? module_data(text_19_plain) : table_text(rdram, load_u8(rdram, task + index_p));
        if (p == 20 || load_u8(rdram, task + flag_ac) != 0) return p == 14 && ad ? module_data(text_14_flagged) : t_entry(rdram, p);
        if (ad && p == 14) return module_data(text_14_marked);
        // The buffer image, then the text and the suffix over its start; the
        // last byte stays the image's, so the text always ends within it.
        const uint32_t buffer = task + composed_text;
        copy_guest_bytes(rdram, buffer, module_data(buffer_image), composed_size);
        uint32_t at = 0;
        for (uint32_t from : {t_entry(rdram, p), module_data(suffix)}) {
            const uint32_t limit = from == module_data(suffix) ? 8 : composed_size;
            for (uint32_t i = 0; i < limit && at < composed_size - 1; ++i, ++at) {
                const uint8_t ch = load_u8(rdram, from + i);
                if (ch == 0) break;
                store_u8(rdram, buffer + at, ch);
            }
        }
        return buffer;
    }
    const uint8_t o = load_u8(rdram, task + selector_o);
    if (o == 11 || o == 12) {
        GuestFrame frame(ctx, 0x18);
        return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_item_data_word, uint32_t{load_u8(rdram, task + index_o)}));
    }
    return o == 19 ? t_entry(rdram, 19) : table_text(rdram, load_u8(rdram, task + index_o));
}

// The choice sprites are the prompt's objects 0 and 1; one that was not made is skipped.
void colours(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t i, uint32_t value) {
    const uint32_t o = owned_object(rdram, task, i);
    if (missing(o)) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, LOOKUP_FUNC(set_object_colours), task, o, value);
}
void set_byte(uint8_t* rdram, uint32_t record, uint32_t offset, uint8_t v) {
    if (!missing(record)) store_u8(rdram, record + offset, v);
}
void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format));
}
void end_prompt(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    store_u8(rdram, load_u32(rdram, task + task_parent) + parent_done, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

}  // namespace

// compose_prompt_line_text(task, line) -> the line's text
ZEPHR_FUNC void func_8037D320_820F40(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, compose(rdram, ctx, arg_u32(ctx, 0), static_cast<uint8_t>(arg_u32(ctx, 1))));
}

// reset_prompt_line_bytes(task, order)
ZEPHR_FUNC void func_8037D5B4_8211D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, task + format_arg_1, 4);
    store_u8(rdram, task + format_arg_2, 4);
    store_u8(rdram, task + lift_1, 0);
    store_u8(rdram, task + lift_2, 0);
}

// flash_prompt_choices(task, object array): three white frames, then the colours
ZEPHR_FUNC void func_8037DD2C_82194C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool single = load_u8(rdram, task + one_line) != 0;
    colours(rdram, ctx, task, 0, 255);
    if (!single) colours(rdram, ctx, task, 1, 255);
    const int16_t c = load_s16(rdram, task + counter);
    store_s16(rdram, task + counter, static_cast<int16_t>(c + 1));
    if (c <= 0) return;
    if (single) {
        store_s16(rdram, task + counter, 0);
        print(rdram, ctx, 13, 0, 100, one_line_text);
        set_byte(rdram, owned_object(rdram, task, 0), object_visible, 0);
        const uint32_t second = owned_kind(rdram, task, 1);
        if (!missing(second)) {
            store_s16(rdram, task + one_line_x, load_s16(rdram, second));
            store_s16(rdram, task + one_line_y, load_s16(rdram, second + 2));
        }
        GuestFrame frame(ctx, 0x18);
        install(rdram, ctx, task, one_line_next);
        return;
    }
    colours(rdram, ctx, task, 0, 0);
    colours(rdram, ctx, task, 1, 0);
    const bool first_red = load_u8(rdram, task + first_line) != 0;
    const uint32_t red = owned_kind(rdram, task, first_red ? 0 : 1), green = owned_kind(rdram, task, first_red ? 1 : 0);
    set_byte(rdram, red, kind_colour_a, 255);
    set_byte(rdram, red, kind_colour_b, 255);
    set_byte(rdram, green, kind_colour_a + 1, 255);
    set_byte(rdram, green, kind_colour_b + 1, 255);
    store_s16(rdram, task + counter, 8);
    store_u8(rdram, task + fade_length, 8);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::fade_out_prompt_address);
}

// fade_out_prompt(task): L + 1 frames from 255 down to 0, then the texts are cleared
ZEPHR_FUNC void func_8037E1C4_821DE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t c = load_s16(rdram, task + counter);
    const uint8_t length = load_u8(rdram, task + fade_length);
    // A fade of no length has nothing to divide by: it ends at once, at alpha 0.
    const int32_t a = length == 0 ? 0 : c * 255 / length;
    for (uint32_t i = 0; i < 2; ++i) set_byte(rdram, owned_kind(rdram, task, i), kind_alpha, static_cast<uint8_t>(a));
    if (length != 0) {
        const uint8_t first = load_u8(rdram, task + first_line);
        const struct {
            uint8_t line;
            uint32_t object, slot, lift, format, argument;
        } lines[2] = {{first, 0, slot_1, lift_1, line_1_format, format_arg_1},
                      {static_cast<uint8_t>(first ^ 1), 1, slot_2, lift_2, line_2_format, format_arg_2}};
        for (const auto& l : lines) {
            const uint32_t kind = owned_kind(rdram, task, l.object);
            if (missing(kind)) continue;  // a line is placed by its sprite
            const uint32_t text = compose(rdram, ctx, task, l.line);
            const int32_t x = load_s16(rdram, kind) + 1128, y = load_s16(rdram, kind + 2) - load_u8(rdram, task + l.lift) + 3;
            GuestFrame frame(ctx, 0x20);
            call_guest(rdram, ctx, s6::print_text, uint32_t{load_u8(rdram, task + l.slot)}, x, y, module_data(l.format), a,
                       uint32_t{load_u8(rdram, task + l.argument)}, text);
        }
    }
    const auto left = static_cast<int16_t>(length == 0 ? -1 : c - 1);
    store_s16(rdram, task + counter, left);
    if (left >= 0) return;
    print(rdram, ctx, load_u8(rdram, task + slot_1), 0, 100, clear_1);
    print(rdram, ctx, load_u8(rdram, task + slot_2), 0, 100, clear_2);
    end_prompt(rdram, ctx, task);
}

// close_prompt_texts(task): waits while the fight goes on and the fight layer's flag stands
ZEPHR_FUNC void func_8037D68C_8212AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (fight_phase_of(rdram) != 11 && load_u8(rdram, g::game_state + presentation_flag) == 0) {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s20::overlay20_flag_23264_set_address)) != 0) return;
    }
    store_u8(rdram, load_u32(rdram, task + task_parent) + parent_done, 1);
    print(rdram, ctx, 13, 0, 100, close_1);
    print(rdram, ctx, 14, 0, 100, close_2);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
