// The catalogue's category 3: a topic menu of five titled boxes under the
// category box, and the pages it opens: topics 0 and 1 have sequence pages
// (page n shows a chain of n names with arrows between them; left and right
// turn the page), topics 2..4 one page of up to five names. The names come
// from the chains the second segment keeps.
#include "menu_screens.h"

using namespace velquora::section153;
using namespace velquora::section153::menu;

namespace {

constexpr uint32_t topic_title_texts = 0x80388C04;
constexpr uint32_t chosen_title_format = 0x803899D0, other_title_format = 0x803899D8, open_title_format = 0x80389A24;
constexpr uint32_t page_number_format = 0x803899E0, sequence_name_format = 0x803899EC, topic_name_format = 0x803899F4;
constexpr uint32_t topic_menu_state = 0x80380584, sequence_state = 0x80380778, topic_page_state = 0x80380908;
constexpr uint32_t return_state = 0x803804F0;
constexpr uint32_t hook = 4, topics = 5;
// The fifth position marker is never shown and only its height is read; it
// takes the category box's entry, which every bank-542 image set has.
constexpr uint32_t fifth_marker_entry = 1;

int8_t topic(const uint8_t* rdram, uint32_t task) { return load_s8(rdram, task + choice); }
uint32_t title_text(const uint8_t* rdram, int32_t t) { return load_u32(rdram, module_address(topic_title_texts) + 4 * static_cast<uint32_t>(t)); }

void call_task(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t task, uint32_t objects = 0) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, f, task, objects);
}
uint32_t entry_name(uint8_t* rdram, zephr_context* ctx, uint32_t length, uint32_t variant, uint32_t position) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_sequence_entry_word, length & 0xFF, variant & 0xFF, position & 0xFF));
}
// One name row of a page: the name, then the down arrow under it.
void name_row(uint8_t* rdram, zephr_context* ctx, Builder& b, uint32_t r, uint32_t format, uint32_t name) {
    print(rdram, ctx, 4 + r, 2000, static_cast<int32_t>(79 + 26 * r), format, 255u, 0u, name);
    b.sprite({230, 156, static_cast<int32_t>(96 + 26 * r), 8, 8, 521, 5, 0, 8}, 25, 13);
}
// The page's buttons: B back to the topic menu, START out.
void page_buttons(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects) {
    const uint16_t b = buttons(rdram, task);
    if ((b & button_b) != 0) {
        destroy_chain(rdram, ctx, word(rdram, topic_box_object));
        clear_text_from(rdram, ctx, 2);
        call_task(rdram, ctx, velquora::section_153::spawn_topic_menu, task, objects);
        set_task_handler(rdram, ctx, task, topic_menu_state);
    } else if ((b & button_start) != 0) {
        leave_pause_screen(rdram, ctx, task, hook);
    }
}

}  // namespace

// show_topic_menu(task): the chosen topic's box highlighted, the five titles at their markers' heights.
ZEPHR_FUNC void func_8037DFDC_7F053C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t box = word(rdram, topic_box_object), marker = word(rdram, topic_marker_object);
    for (int32_t j = 0; j < static_cast<int32_t>(topics); ++j) {
        const uint32_t m = sprite_record(rdram, marker);
        const int32_t y = missing(m) ? 0 : load_s16(rdram, m + sprite_y);
        const uint32_t slot = 2 + static_cast<uint32_t>(j);
        if (j == topic(rdram, task)) {
            set_colours(rdram, ctx, box, 16, 17);
            print(rdram, ctx, slot, 2000, y, chosen_title_format, 255u, 0u, title_text(rdram, j));
        } else {
            set_colours(rdram, ctx, box, 2, 0);
            print(rdram, ctx, slot, 2000, y, other_title_format, 130u, 0u, title_text(rdram, j));
        }
        box = next_object(rdram, box);
        marker = next_object(rdram, marker);
    }
}

// spawn_topic_menu(task, objects): the category box and label at the top, five topic boxes, five hidden markers.
ZEPHR_FUNC void func_8037E38C_7F08EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        Builder b(rdram, ctx, task);
        set_word(rdram, category_box_object, b.sprite({102, 120, 40, 80, 16, 542, 1}, 16, 17) ? b.last() : 0);
        set_word(rdram, category_label_object,
                 b.sprite({102, 120, 40, 80, 16, 542, module_byte(rdram, category_label_entries + 3)}, 1, 0) ? b.last() : 0);
        uint32_t n = b.collect();
        for (int32_t j = 0; j < static_cast<int32_t>(topics); ++j) b.sprite({102, 120, 75 + 22 * j, 80, 16, 542, 1}, 2, 0);
        set_word(rdram, topic_box_object, b.first_since(n));
        n = b.collect();
        for (uint32_t j = 0; j < topics; ++j) {
            const uint32_t entry = j < 4 ? module_byte(rdram, category_label_entries + j) : fifth_marker_entry;
            if (b.sprite({102, 120, static_cast<int32_t>(75 + 22 * j), 80, 16, 542, entry})) set_visible(rdram, b.last(), false);
        }
        set_word(rdram, topic_marker_object, b.first_since(n));
    }
    call_task(rdram, ctx, velquora::section_153::show_topic_menu, task);
}

// spawn_sequence_page(task, objects): page p of the chosen topic: its number, the turning arrows, the panel, p names.
ZEPHR_FUNC void func_8037E630_7F0B90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int32_t p = load_s8(rdram, task + page), t = topic(rdram, task);
    print(rdram, ctx, 3, 2000, 59, page_number_format, 1u, static_cast<uint32_t>(p));
    Builder b(rdram, ctx, task);
    const uint32_t left = b.sprite({230, 126, 63, 8, 8, 521, 6, 8, 0}, 26, 3) ? b.last() : 0;
    set_word(rdram, screen_arrow_object, left);
    if (p == 2) set_visible(rdram, left, false);
    if (b.sprite({102, 186, 63, 8, 8, 521, 6}, 26, 3) && p == 5) set_visible(rdram, b.last(), false);
    b.rectangle(80, 75, 160, 130, 2, 0, 0, 0, 102);
    for (int32_t r = 0; r < p; ++r)
        name_row(rdram, ctx, b, static_cast<uint32_t>(r), sequence_name_format,
                 entry_name(rdram, ctx, static_cast<uint32_t>(p), static_cast<uint32_t>(t), static_cast<uint32_t>(r)));
    set_visible(rdram, b.last(), false);
}

// spawn_topic_page(task, objects): the panel and the chosen topic's chain of up to five names.
ZEPHR_FUNC void func_8037E920_7F0E80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t t = static_cast<uint32_t>(topic(rdram, task));
    Builder b(rdram, ctx, task);
    b.rectangle(80, 75, 160, 130, 2, 0, 0, 0, 102);
    for (uint32_t r = 0; r < 5; ++r) {
        name_row(rdram, ctx, b, r, topic_name_format, entry_name(rdram, ctx, 5, t, r));
        if (entry_name(rdram, ctx, 5, t, r + 1) == 0) break;
    }
    set_visible(rdram, b.last(), false);
}

// topic_menu_update(task, objects): the topic by the stick; A opens its page, B slides the category box back, START leaves.
ZEPHR_FUNC void func_80380584_7F2AE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint16_t s = sticks(rdram, task);
    const int8_t t = topic(rdram, task);
    if ((s & (stick_up | stick_down)) != 0) {
        if ((s & stick_up) != 0) {
            if (t > 0) {
                store_s8(rdram, task + choice, static_cast<int8_t>(t - 1));
                play(rdram, ctx, sound_cursor);
            }
        } else if (t < 4) {
            store_s8(rdram, task + choice, static_cast<int8_t>(t + 1));
            play(rdram, ctx, sound_cursor);
        }
        return call_task(rdram, ctx, velquora::section_153::show_topic_menu, task);
    }
    const uint16_t b = buttons(rdram, task);
    if ((b & button_a) != 0) {
        destroy_chain(rdram, ctx, word(rdram, category_box_object));
        clear_text_from(rdram, ctx, 2);
        {
            GuestFrame frame(ctx, 0x18);
            set_word(rdram, topic_box_object,
                     static_cast<uint32_t>(call_guest(rdram, ctx, velquora::section_153::spawn_category_box_at, task, 120u, 40u)));
        }
        print(rdram, ctx, 2, 2000, 40, open_title_format, 255u, 0u, title_text(rdram, t));
        uint32_t next;
        if (t >= 2) {
            call_task(rdram, ctx, velquora::section_153::spawn_topic_page, task, objects);
            next = topic_page_state;
        } else {
            store_s8(rdram, task + page, 2);
            call_task(rdram, ctx, velquora::section_153::spawn_sequence_page, task, objects);
            next = sequence_state;
        }
        play(rdram, ctx, sound_confirm);
        set_task_handler(rdram, ctx, task, next);
    } else if ((b & button_b) != 0) {
        clear_text_from(rdram, ctx, 2);
        store_s8(rdram, task + choice, 3);
        destroy_chain(rdram, ctx, word(rdram, topic_box_object));
        set_task_handler(rdram, ctx, task, return_state);
    } else if ((b & button_start) != 0) {
        leave_pause_screen(rdram, ctx, task, hook);
    } else {
        call_task(rdram, ctx, velquora::section_153::show_topic_menu, task);
    }
}

// sequence_page_update(task, objects): left and right turn the page (2..5), the arrows pulse, the page's buttons.
ZEPHR_FUNC void func_80380778_7F2CD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const int8_t p = load_s8(rdram, task + page);
    const uint16_t s = sticks(rdram, task);
    if ((s & stick_left) != 0) {
        if (p >= 3) store_s8(rdram, task + page, static_cast<int8_t>(p - 1));
    } else if ((s & stick_right) != 0) {
        if (p <= 4) store_s8(rdram, task + page, static_cast<int8_t>(p + 1));
    }
    if (load_s8(rdram, task + page) != p) {
        play(rdram, ctx, sound_cursor);
        clear_text_from(rdram, ctx, 3);
        destroy_chain(rdram, ctx, word(rdram, screen_arrow_object));
        call_task(rdram, ctx, velquora::section_153::spawn_sequence_page, task, objects);
    }
    const uint32_t arrow = word(rdram, screen_arrow_object);
    pulse_arrow(rdram, ctx, arrow, 384);
    pulse_arrow(rdram, ctx, next_object(rdram, arrow), 0);
    page_buttons(rdram, ctx, task, objects);
}

// topic_page_update(task, objects): only the page's buttons.
ZEPHR_FUNC void func_80380908_7F2E68(uint8_t* rdram, zephr_context* ctx) {
    page_buttons(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1));
}
