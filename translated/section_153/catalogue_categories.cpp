// The catalogue screen of the pause menu, its category menu and entry list:
// a title and four category boxes with labels; the chosen box rises to the
// top with a trail, then categories 0..2 open a framed list of the present
// catalogue records of their range (ten rows at a time, each a padded name
// and a number) and category 3 the topic menu. B slides the box back and
// rebuilds the category menu; B there returns to the four-way menu.
#include "menu_screens.h"

using namespace velquora::section153;
using namespace velquora::section153::menu;

namespace {

constexpr uint32_t range_starts = 0x80388CD8, range_ends = 0x80388CDC;
constexpr uint32_t row_format = 0x803899FC, blank_row_format = 0x80389A08;
constexpr uint32_t catalogue_records = 0x80183CE0, entry_name_table = 0x80184140;  // section-11 data
constexpr uint32_t record_size = 6, record_number = 3;
constexpr uint32_t category_menu_state = 0x8037FED4, rise_state = 0x803800C4, list_setup_state = 0x80380168;
constexpr uint32_t list_state = 0x803803E4, return_state = 0x803804F0, topic_menu_state = 0x80380584;
constexpr uint32_t resource_291 = 291, hook = 4, categories = 4, rows_per_page = 10;
// entry_list holds at most 59 indices and its end marker.
constexpr uint32_t list_capacity = 59;
constexpr uint8_t list_end = 255;
constexpr uint32_t name_buffer = 0x20, name_buffer_size = 0x60;

int8_t chosen(const uint8_t* rdram, uint32_t task) { return load_s8(rdram, task + choice); }
uint8_t list_at(const uint8_t* rdram, uint32_t i) { return i < list_capacity + 1 ? module_byte(rdram, entry_list + i) : list_end; }

void call_task(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t task, uint32_t objects = 0) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, f, task, objects);
}
uint32_t slide(uint8_t* rdram, zephr_context* ctx, uint32_t task, int32_t target) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, velquora::section_153::slide_category_box, task,
                                            word(rdram, category_box_object), word(rdram, category_label_object), target));
}

}  // namespace

// color_category_boxes(task): the chosen category's box and label highlighted.
ZEPHR_FUNC void func_8037DF24_7F0484(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t box = word(rdram, category_box_object), label = word(rdram, category_label_object);
    for (int32_t i = 0; i < static_cast<int32_t>(categories); ++i) {
        const bool on = i == chosen(rdram, task);
        set_colours(rdram, ctx, box, on ? 16 : 2, on ? 17 : 0);
        set_colours(rdram, ctx, label, on ? 1 : 2, 0);
        box = next_object(rdram, box);
        label = next_object(rdram, label);
    }
}

// spawn_category_menu(task, objects): the title, four boxes and four labels.
ZEPHR_FUNC void func_8037E118_7F0678(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        Builder b(rdram, ctx, task);
        uint32_t n = b.collect();
        b.sprite({38, 112, 37, 96, 20, 526, 6});
        b.sprite({102, 112, 40, 96, 16, 542, 0}, 1, 0);
        set_word(rdram, screen_title_object, b.first_since(n));
        n = b.collect();
        for (int32_t i = 0; i < 4; ++i) b.sprite({102, 120, 75 + 30 * i, 80, 16, 542, 1}, 2, 0);
        set_word(rdram, category_box_object, b.first_since(n));
        n = b.collect();
        for (uint32_t i = 0; i < 4; ++i)
            b.sprite({102, 120, static_cast<int32_t>(75 + 30 * i), 80, 16, 542, module_byte(rdram, category_label_entries + i)}, 2, 0);
        set_word(rdram, category_label_object, b.first_since(n));
    }
    call_task(rdram, ctx, velquora::section_153::color_category_boxes, task);
}

// update_list_arrows(task): the list's up and down arrows, pulsing together, hidden at the ends.
ZEPHR_FUNC void func_8037EABC_7F101C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int32_t first = load_s8(rdram, task + row), count = load_u8(rdram, task + entry_count);
    const uint32_t up = word(rdram, screen_arrow_object), down = next_object(rdram, up);
    set_visible(rdram, up, true);
    pulse_arrow(rdram, ctx, up, 384);
    if (first == 0) {
        set_visible(rdram, up, false);
        set_colours(rdram, ctx, up, 0, 1);
    }
    set_visible(rdram, down, true);
    pulse_arrow(rdram, ctx, down, 0);
    if (count < static_cast<int32_t>(rows_per_page) || first + static_cast<int32_t>(rows_per_page) == count) {
        set_visible(rdram, down, false);
        set_colours(rdram, ctx, down, 0, 1);
    }
}

// print_entry_list_page(task): ten rows from the first visible one; rows from the end marker on blanked.
ZEPHR_FUNC void func_8037EBB0_7F1110(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t first = static_cast<uint32_t>(load_s8(rdram, task + row));
    GuestFrame frame(ctx, name_buffer + name_buffer_size);
    const uint32_t buffer = static_cast<uint32_t>(frame.at(name_buffer));
    bool ended = false;
    for (uint32_t r = 0; r < rows_per_page; ++r) {
        const uint32_t slot = 2 + r;
        const uint8_t e = list_at(rdram, first + r);
        if (e == list_end) ended = true;
        if (ended) {
            print(rdram, ctx, slot, 0, 0, blank_row_format);
            continue;
        }
        {
            GuestFrame call_frame(ctx, 0x18);
            call_guest(rdram, ctx, velquora::section_153::pad_text_to_column, buffer, load_u32(rdram, entry_name_table + 4 * e));
        }
        print(rdram, ctx, slot, 55, static_cast<int32_t>(70 + 13 * r), row_format, 255u, 0u, buffer,
              uint32_t{load_u8(rdram, catalogue_records + record_size * e + record_number)});
    }
}

// build_entry_list(task) -> the number of present records of the chosen category, listed and shown from the top.
ZEPHR_FUNC void func_8037ED08_7F1268(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t c = static_cast<uint32_t>(chosen(rdram, task)) & 3;
    const uint32_t start = module_byte(rdram, range_starts + c), end = module_byte(rdram, range_ends + c);
    uint32_t k = 0;
    for (uint32_t i = start; i < end && k < list_capacity; ++i) {
        if (load_u8(rdram, catalogue_records + record_size * i) == 0) continue;
        store_u8(rdram, module_address(entry_list + k), static_cast<uint8_t>(i));
        ++k;
    }
    store_u8(rdram, module_address(entry_list + k), list_end);
    store_s8(rdram, task + row, 0);
    call_task(rdram, ctx, velquora::section_153::print_entry_list_page, task);
    return_u32(ctx, k);
}

// catalogue_screen_setup(task, objects): resource 291, then the category menu.
ZEPHR_FUNC void func_8037FE88_7F23E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (!resource_loaded(rdram, ctx, task, resource_291)) return;
    call_task(rdram, ctx, velquora::section_153::spawn_category_menu, task, objects);
    set_task_handler(rdram, ctx, task, category_menu_state);
}

// category_menu_update(task, objects): the highlight by the stick; A keeps the chosen box and lifts it, B and START leave.
ZEPHR_FUNC void func_8037FED4_7F2434(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t s = sticks(rdram, task);
    const int8_t c = chosen(rdram, task);
    if ((s & stick_up) != 0 || (s & stick_down) != 0) {
        if ((s & stick_up) != 0 && c > 0) {
            store_s8(rdram, task + choice, static_cast<int8_t>(c - 1));
            play(rdram, ctx, sound_cursor);
        } else if ((s & stick_up) == 0 && c < 3) {
            store_s8(rdram, task + choice, static_cast<int8_t>(c + 1));
            play(rdram, ctx, sound_cursor);
        }
        return call_task(rdram, ctx, velquora::section_153::color_category_boxes, task);
    }
    const uint16_t b = buttons(rdram, task);
    if ((b & button_a) != 0) {
        const uint32_t title = word(rdram, screen_title_object), title_text = next_object(rdram, title);
        destroy_object(rdram, ctx, title);
        destroy_object(rdram, ctx, title_text);
        uint32_t box = word(rdram, category_box_object), label = word(rdram, category_label_object);
        for (int32_t i = 0; i < static_cast<int32_t>(categories); ++i) {
            const uint32_t next_box = next_object(rdram, box), next_label = next_object(rdram, label);
            if (i == c) {
                set_word(rdram, category_box_object, box);
                set_word(rdram, category_label_object, label);
                set_word(rdram, slide_anchor_object, missing(box) ? 0 : load_u32(rdram, box + object_rec::task_prev));
            } else {
                destroy_object(rdram, ctx, box);
                destroy_object(rdram, ctx, label);
            }
            box = next_box;
            label = next_label;
        }
        play(rdram, ctx, sound_confirm);
        set_task_handler(rdram, ctx, task, rise_state);
    } else if ((b & button_b) != 0) {
        destroy_chain(rdram, ctx, word(rdram, screen_title_object));
        back_to_menu(rdram, ctx, task, hook);
    } else if ((b & button_start) != 0) {
        leave_pause_screen(rdram, ctx, task, hook);
    } else {
        call_task(rdram, ctx, velquora::section_153::color_category_boxes, task);
    }
}

// category_rise_update(task, objects): the box lifted to 40; then the entry list, or the topic menu for category 3.
ZEPHR_FUNC void func_803800C4_7F2624(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (slide(rdram, ctx, task, 40) != 0) return;
    if (chosen(rdram, task) == 3) {
        store_s8(rdram, task + choice, 0);
        destroy_chain(rdram, ctx, word(rdram, category_box_object));
        call_task(rdram, ctx, velquora::section_153::spawn_topic_menu, task, objects);
        set_task_handler(rdram, ctx, task, topic_menu_state);
    } else {
        set_task_handler(rdram, ctx, task, list_setup_state);
    }
}

// entry_list_setup(task, objects): the frame and the hidden arrows, the list filled and its first page printed.
ZEPHR_FUNC void func_80380168_7F26C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        Builder b(rdram, ctx, task);
        uint32_t n = b.collect();
        b.sprite({102, 32, 60, 256, 8, 542, 6}, 1, 0);
        b.sprite({118, 32, 68, 256, 136, 542, 7}, 1, 0);
        b.sprite({102, 32, 204, 256, 8, 542, 8}, 1, 0);
        set_word(rdram, entry_list_frame_object, b.first_since(n));
        n = b.collect();
        b.sprite({102, 41, 74, 8, 8, 521, 5}, 0, 1);
        b.sprite({230, 41, 190, 8, 8, 521, 5, 0, 8}, 0, 1);
        const uint32_t up = b.first_since(n);
        set_word(rdram, screen_arrow_object, up);
        set_visible(rdram, up, false);
        set_visible(rdram, next_object(rdram, up), false);
    }
    uint32_t count;
    {
        GuestFrame frame(ctx, 0x18);
        count = static_cast<uint32_t>(call_guest(rdram, ctx, velquora::section_153::build_entry_list, task));
    }
    store_u8(rdram, task + entry_count, static_cast<uint8_t>(count));
    set_task_handler(rdram, ctx, task, list_state);
}

// entry_list_update(task, objects): scrolling by the stick (up, then down, in one frame), the arrows, B and START.
ZEPHR_FUNC void func_803803E4_7F2944(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int8_t old = load_s8(rdram, task + row);
    const uint16_t s = sticks(rdram, task);
    if ((s & stick_up) != 0 && load_s8(rdram, task + row) > 0) store_s8(rdram, task + row, static_cast<int8_t>(load_s8(rdram, task + row) - 1));
    if ((s & stick_down) != 0 &&
        load_s8(rdram, task + row) < static_cast<int32_t>(load_u8(rdram, task + entry_count)) - static_cast<int32_t>(rows_per_page))
        store_s8(rdram, task + row, static_cast<int8_t>(load_s8(rdram, task + row) + 1));
    if (load_s8(rdram, task + row) != old) {
        play(rdram, ctx, sound_cursor);
        call_task(rdram, ctx, velquora::section_153::print_entry_list_page, task);
    }
    call_task(rdram, ctx, velquora::section_153::update_list_arrows, task);
    const uint16_t b = buttons(rdram, task);
    if ((b & button_b) != 0) {
        clear_text_from(rdram, ctx, 2);
        destroy_chain(rdram, ctx, word(rdram, entry_list_frame_object));
        set_task_handler(rdram, ctx, task, return_state);
    } else if ((b & button_start) != 0) {
        leave_pause_screen(rdram, ctx, task, hook);
    }
}

// category_return_update(task, objects): the box back to its row; then the category menu again.
ZEPHR_FUNC void func_803804F0_7F2A50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (slide(rdram, ctx, task, 75 + 30 * chosen(rdram, task)) != 0) return;
    destroy_chain(rdram, ctx, word(rdram, category_box_object));
    call_task(rdram, ctx, velquora::section_153::spawn_category_menu, task, objects);
    set_task_handler(rdram, ctx, task, category_menu_state);
}
