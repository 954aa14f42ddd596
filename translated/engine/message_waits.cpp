// The message task's waiting states: when a text run ends with a box or wait
// code, or a choice list is complete, the interpreter hands the task to one
// of these. Each runs once a frame, waits for its condition (the box's text
// has fully appeared, a button, the end of a scroll or a fade), does its
// work and hands the task back to run_message. Confirm buttons end pages and
// hurry the text, the stick moves the choice cursor. Beside them the three
// routines over the current box's lines.
#include "message_lines.h"
#include "velquora/engine/message_records.h"
#include "velquora/engine/text_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using namespace velquora::engine;
namespace ms = message_state;
namespace mp = message_params;
namespace mb = message_box;
namespace ce = choice_entry;
namespace mg = message_game_state;
namespace ge = glyph_entry;
namespace ts = text_slot;
namespace st = text_style;
namespace cs = velquora::kernel::controller_state;

constexpr uint32_t lines_per_box = 4;
constexpr uint16_t cursor_glyph = 0xA1FC;
constexpr uint16_t blank_glyph = 0xA1A1;
// r1 from here on names no box whose lines the open and close states touch.
constexpr uint32_t line_work_boxes = 8;

uint16_t param(const uint8_t* rdram, uint32_t offset) { return load_u16(rdram, mp::at(offset)); }
uint32_t state(uint32_t offset) { return ms::at(offset); }
uint32_t box_number(const uint8_t* rdram) { return param(rdram, mp::current_box); }
uint32_t current_box(const uint8_t* rdram) { return mb::address(box_number(rdram)); }

void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
void back_to_messages(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    next_state(rdram, ctx, task, s6::run_message_address);
}

// Calls `each(slot)` for the text slots of the current box's lines; lines of
// a box past the last slot have no slot.
template <typename Each>
void for_each_line(const uint8_t* rdram, Each each) {
    const uint32_t b = box_number(rdram);
    const uint32_t lines = load_u8(rdram, mb::address(b) + mb::lines);
    for (uint32_t k = 0; k < lines; ++k) {
        const uint32_t slot = lines_per_box * b + k;
        if (slot >= ts::count) return;
        each(ts::table + ts::size * slot);
    }
}
// Calls `each(entry)` for a line's glyph entries before the end marker.
template <typename Each>
void for_each_glyph(const uint8_t* rdram, uint32_t slot, Each each) {
    for (uint32_t k = 0; k < ts::entry_count; ++k) {
        const uint32_t entry = slot + ts::entries + ge::size * k;
        if (load_u8(rdram, entry + ge::font) == ge::end_marker) return;
        each(entry);
    }
}

bool text_busy(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s6::box_text_busy) != 0; }

void mirror_buttons(uint8_t* rdram) {
    const uint16_t both = load_u16(rdram, cs::first_address + cs::pressed) |
                          load_u16(rdram, cs::first_address + cs::stride + cs::pressed);
    store_u16(rdram, mp::at(mp::buttons), both);
}

// The controller record that answers the message.
uint32_t answering_controller(const uint8_t* rdram) {
    return load_u32(rdram, g::message_controller_table + 4 * param(rdram, mp::controller));
}

// A confirm button newly pressed on the answering controller; B alone sets cancel.
bool confirmed(uint8_t* rdram) {
    const uint32_t ctl = answering_controller(rdram);
    if (missing(ctl)) return false;
    const uint16_t pressed = load_u16(rdram, ctl + cs::pressed);
    if ((pressed & message_confirm_buttons) == 0) return false;
    store_u16(rdram, mp::at(mp::cancel), (pressed & message_accept_buttons) == 0 ? 1 : 0);
    return true;
}

void reveal_unless_locked(uint8_t* rdram, zephr_context* ctx) {
    if (param(rdram, mp::reveal_lock) == 0) call_guest(rdram, ctx, s6::reveal_box_text);
}

void start_scroll(uint8_t* rdram) {
    const uint32_t box = current_box(rdram);
    const uint8_t a = static_cast<uint8_t>(param(rdram, mp::line_gap) + load_u8(rdram, g::scroll_line_heights + param(rdram, mp::font)));
    const int16_t top = load_s16(rdram, box + mb::text_y);
    for_each_line(rdram, [&](uint32_t slot) {
        if (load_u8(rdram, slot + ts::visible) == 0) return;
        const uint32_t style = slot + ts::style;
        store_u8(rdram, style + st::scroll_amount, a);
        if (load_s16(rdram, slot + ts::y) == top) {
            store_u8(rdram, style + st::scroll_mode, 1);  // the top line leaves
        } else {
            store_u8(rdram, style + st::scroll_mode, 2);
            // The slot keeps where the line ends up; the object moves there row by row.
            store_s16(rdram, slot + ts::y, static_cast<int16_t>(load_s16(rdram, slot + ts::y) - a));
        }
    });
    copy_guest_bytes(rdram, load_u32(rdram, state(ms::glyph_pointer)), g::scroll_end_entry, ge::size);
}

// The colours and fade targets of the box frame styles: fill r, g, b, frame
// r, g, b, then targets A (fill alpha) and B (frame alpha).
constexpr uint8_t frame_styles[7][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x60, 0x60}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},
    {0x00, 0x00, 0x80, 0x00, 0x00, 0x80, 0x60, 0x60}, {0x00, 0x00, 0x00, 0xC0, 0xC0, 0xC0, 0xF0, 0xC0},
    {0x40, 0x40, 0x40, 0xC0, 0xC0, 0xC0, 0x80, 0xC0}, {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x80},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x01},
};

void open_box(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t b = box_number(rdram);
    const uint32_t box = mb::address(b);
    if (b < line_work_boxes) call_guest(rdram, ctx, s6::begin_box_line, uint32_t{load_u8(rdram, state(ms::line_slot))});
    // Styles past the table pass colour 0 and keep the box's targets.
    uint32_t colours[6] = {};
    const uint16_t style = param(rdram, mp::frame_style);
    if (style < std::size(frame_styles)) {
        for (uint32_t k = 0; k < 6; ++k) colours[k] = frame_styles[style][k];
        store_u8(rdram, box + mb::target_a, frame_styles[style][6]);
        store_u8(rdram, box + mb::target_b, frame_styles[style][7]);
    }
    const uint16_t size_mode = param(rdram, mp::size_mode);
    if (size_mode == 0 || size_mode == 1) {
        store_u16(rdram, box + mb::width, param(rdram, mp::width));
        store_u16(rdram, box + mb::height, param(rdram, mp::height));
        store_u16(rdram, box + mb::size_value, size_mode == 1 ? 1 : 2);
    }
    const uint16_t mode = param(rdram, mp::open_mode);
    if (mode > 1) return;
    const int32_t x = load_s16(rdram, box + mb::frame_x), y = load_s16(rdram, box + mb::frame_y);
    const uint32_t w = load_u16(rdram, box + mb::width), h = load_u16(rdram, box + mb::height);
    const uint32_t v = load_u16(rdram, box + mb::size_value);
    GuestFrame frame(ctx, 0x40);  // up to thirteen values: eleven from sp + 0x10
    if (mode == 1) {
        call_guest(rdram, ctx, s6::set_text_window, b, g::box_window_open_spec, x, y, w, h, v, colours[0], colours[1],
                   colours[2], colours[3], colours[4], colours[5], uint32_t{load_u8(rdram, box + mb::target_a)},
                   uint32_t{load_u8(rdram, box + mb::target_b)});
    } else {
        call_guest(rdram, ctx, s6::set_text_window, b, g::box_window_fading_spec, x, y, w, h, v, colours[0], colours[1],
                   colours[2], colours[3], colours[4], colours[5]);
    }
}

// The step a fade takes each frame: a tenth of the target in 12.4.
int16_t fade_step(uint8_t target) { return static_cast<int16_t>(target * 16 / 10); }

void draw_choice_glyph(uint8_t* rdram, zephr_context* ctx, uint32_t choice, uint16_t code) {
    const uint32_t e = ce::address(choice);
    const uint32_t font = load_u8(rdram, mp::low_byte(mp::font));
    const uint32_t index = static_cast<uint16_t>(call_guest(rdram, ctx, s6::glyph_index, font, uint32_t{code}));
    call_guest(rdram, ctx, s6::draw_glyph, uint32_t{load_u8(rdram, e + ce::slot)}, int32_t{load_s16(rdram, e + ce::pen_x)},
               font, index);
}

}  // namespace

// reveal_box_text(): every glyph of the current box final at once
ZEPHR_FUNC void func_800189C8_0195C8(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    for_each_line(rdram, [&](uint32_t slot) {
        for_each_glyph(rdram, slot, [&](uint32_t entry) {
            store_u8(rdram, entry + ge::event, 0);
            store_u8(rdram, entry + ge::delay, 0);
            store_u8(rdram, entry + ge::alpha, 0xFF);
        });
        store_u16(rdram, slot + ts::style + st::line_time, 0);
        store_u16(rdram, slot + ts::style + st::fade_speed, 0);
        store_u8(rdram, slot + ts::changed, 1);
        store_u16(rdram, slot + ts::line_value, 0);
    });
    store_u16(rdram, mg::at(mg::glyph_event), 0);
}

// clear_box_lines(): the current box's lines emptied and hidden
ZEPHR_FUNC void func_80018AB4_0196B4(uint8_t* rdram, [[maybe_unused]] zephr_context* ctx) {
    for_each_line(rdram, [&](uint32_t slot) {
        store_u8(rdram, slot + ts::changed, 1);
        store_u8(rdram, slot + ts::visible, 0);
        store_u16(rdram, slot + ts::line_value, 0);
        copy_guest_bytes(rdram, slot + ts::entries, g::emptied_line_entry, ge::size);
        copy_guest_bytes(rdram, slot + ts::style, g::emptied_line_style, ts::style_size);
    });
}

// box_text_busy() -> 1 while a line of the current box still fades in or has a glyph waiting to appear
ZEPHR_FUNC void func_80018BD8_0197D8(uint8_t* rdram, zephr_context* ctx) {
    bool busy = false;
    for_each_line(rdram, [&](uint32_t slot) {
        if (load_u16(rdram, slot + ts::style + st::fade_speed) != 0) busy = true;
        for_each_glyph(rdram, slot, [&](uint32_t entry) {
            if (load_u8(rdram, entry + ge::delay) != 0) busy = true;
        });
    });
    return_s32(ctx, busy ? 1 : 0);
}

// wait_typing_handler(task): until the text has appeared, or a confirm hurries it
ZEPHR_FUNC void func_8001922C_019E2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    mirror_buttons(rdram);
    if (!text_busy(rdram, ctx)) return back_to_messages(rdram, ctx, task);
    if (confirmed(rdram) && param(rdram, mp::reveal_lock) == 0) {
        call_guest(rdram, ctx, s6::reveal_box_text);
        back_to_messages(rdram, ctx, task);
    }
}

// wait_page_handler(task): a confirm on a complete page ends it; before, it hurries the text
ZEPHR_FUNC void func_800192F4_019EF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    mirror_buttons(rdram);
    const bool complete = !text_busy(rdram, ctx);
    store_u8(rdram, state(ms::page_complete), complete ? 1 : 0);
    if (!confirmed(rdram)) return;
    if (!complete) return reveal_unless_locked(rdram, ctx);
    store_u8(rdram, state(ms::page_complete), 0);
    store_u8(rdram, state(ms::page_confirmed), 1);
    next_state(rdram, ctx, task, s6::page_confirmed_handler_address);
}

// page_confirmed_handler(task): the confirmed flag for one frame
ZEPHR_FUNC void func_800193E0_019FE0(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, state(ms::page_confirmed), 0);
    back_to_messages(rdram, ctx, arg_u32(ctx, 0));
}

// clear_box_handler(task): once the text has appeared, the box emptied and its first line begun
ZEPHR_FUNC void func_80019410_01A010(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (text_busy(rdram, ctx)) return;
    call_guest(rdram, ctx, s6::clear_box_lines);
    call_guest(rdram, ctx, s6::begin_box_line, uint32_t{load_u8(rdram, state(ms::line_slot))});
    back_to_messages(rdram, ctx, task);
}

// scroll_box_handler(task): once the text has appeared, the box's lines start scrolling up
ZEPHR_FUNC void func_80019460_01A060(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    mirror_buttons(rdram);
    if (text_busy(rdram, ctx)) {
        if (confirmed(rdram)) reveal_unless_locked(rdram, ctx);
        return;
    }
    start_scroll(rdram);
    next_state(rdram, ctx, task, s6::wait_scroll_handler_address);
}

// wait_scroll_handler(task): when no visible line scrolls any more, the next line begins
ZEPHR_FUNC void func_80019758_01A358(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    bool scrolling = false;
    for_each_line(rdram, [&](uint32_t slot) {
        if (load_u8(rdram, slot + ts::visible) != 0 && load_u8(rdram, slot + ts::style + st::scroll_mode) != 0) scrolling = true;
    });
    if (scrolling) return;
    advance_box_line(rdram, g::after_scroll_line_heights);
    call_guest(rdram, ctx, s6::begin_box_line, uint32_t{load_u8(rdram, state(ms::line_slot))});
    back_to_messages(rdram, ctx, task);
}

// open_box_handler(task): the box's first line, style, size and window, then its fade-in
ZEPHR_FUNC void func_80019898_01A498(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    open_box(rdram, ctx);
    next_state(rdram, ctx, task, s6::box_fade_in_handler_address);
}

// box_fade_in_handler(task): the box window's alphas up to their targets, by r9
ZEPHR_FUNC void func_80019CB4_01A8B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t mode = param(rdram, mp::open_mode);
    if (mode == 1) return back_to_messages(rdram, ctx, task);
    if (mode != 0) return;
    const uint32_t b = box_number(rdram);
    const uint32_t box = mb::address(b);
    const uint8_t a = load_u8(rdram, box + mb::target_a), bt = load_u8(rdram, box + mb::target_b);
    const int16_t fa = static_cast<int16_t>(load_s16(rdram, box + mb::fade_a) + fade_step(a));
    const int16_t fb = static_cast<int16_t>(load_s16(rdram, box + mb::fade_b) + fade_step(bt));
    store_s16(rdram, box + mb::fade_a, fa);
    store_s16(rdram, box + mb::fade_b, fb);
    GuestFrame frame(ctx, 0x18);
    if (fa >= static_cast<int16_t>(a * 16) || fb >= static_cast<int16_t>(bt * 16)) {
        call_guest(rdram, ctx, s6::set_text_window, b, g::box_window_faded_in_spec, uint32_t{a}, uint32_t{bt});
        back_to_messages(rdram, ctx, task);
    } else {
        call_guest(rdram, ctx, s6::set_text_window, b, g::box_window_fade_in_spec, int32_t{fa >> 4}, int32_t{fb >> 4});
    }
}

// close_box_handler(task): once the text has appeared, the box's lines emptied, then its fade-out
ZEPHR_FUNC void func_80019E0C_01AA0C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (box_number(rdram) < line_work_boxes) {
        if (text_busy(rdram, ctx)) return;
        call_guest(rdram, ctx, s6::clear_box_lines);
    }
    next_state(rdram, ctx, task, s6::box_fade_out_handler_address);
}

// box_fade_out_handler(task): the box window's alphas down to 0, by r9
ZEPHR_FUNC void func_80019E7C_01AA7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t mode = param(rdram, mp::open_mode);
    const uint32_t b = box_number(rdram);
    GuestFrame frame(ctx, 0x20);  // five values: three from sp + 0x10
    if (mode == 1) {
        call_guest(rdram, ctx, s6::set_text_window, b, g::box_window_closed_spec, 0, 0, 0, 0, 0);
        return back_to_messages(rdram, ctx, task);
    }
    if (mode != 0) return;
    const uint32_t box = mb::address(b);
    const int16_t fa = static_cast<int16_t>(load_s16(rdram, box + mb::fade_a) - fade_step(load_u8(rdram, box + mb::target_a)));
    const int16_t fb = static_cast<int16_t>(load_s16(rdram, box + mb::fade_b) - fade_step(load_u8(rdram, box + mb::target_b)));
    store_s16(rdram, box + mb::fade_a, fa);
    store_s16(rdram, box + mb::fade_b, fb);
    if (fa >= 1 && fb >= 1) {
        call_guest(rdram, ctx, s6::set_text_window, b, g::box_window_fade_out_spec, int32_t{fa >> 4}, int32_t{fb >> 4});
        return;
    }
    fill_guest_bytes(rdram, box + mb::fade_a, 0, 10);  // the fade values and the three closing fields
    call_guest(rdram, ctx, s6::set_text_window, b, g::box_window_faded_out_spec, 0, 0, 0, 0, 0);
    back_to_messages(rdram, ctx, task);
}

// choice_start_handler(task): once the text has appeared, the cursor at choice 0
ZEPHR_FUNC void func_8001A01C_01AC1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (text_busy(rdram, ctx)) return;
    store_u8(rdram, state(ms::current_choice), 0);
    draw_choice_glyph(rdram, ctx, 0, cursor_glyph);
    next_state(rdram, ctx, task, s6::choice_select_handler_address);
}

// choice_select_handler(task): the stick moves the cursor, a confirm takes the choice
ZEPHR_FUNC void func_8001A0A4_01ACA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t i = load_u8(rdram, state(ms::current_choice));
    const uint32_t e = ce::address(i);
    const uint32_t p = load_u8(rdram, e + ce::previous), n = load_u8(rdram, e + ce::next);
    mirror_buttons(rdram);
    const uint32_t ctl = answering_controller(rdram);
    const uint16_t d = missing(ctl) ? 0 : load_u16(rdram, ctl + cs::directions_new);
    const bool shared_line = load_u8(rdram, e + ce::slot) == load_u8(rdram, ce::address(n) + ce::slot);
    const uint16_t back = shared_line ? velquora::kernel::direction_left : velquora::kernel::direction_up;
    const uint16_t forward = shared_line ? velquora::kernel::direction_right : velquora::kernel::direction_down;
    if ((d & back) != 0) {
        draw_choice_glyph(rdram, ctx, i, blank_glyph);
        draw_choice_glyph(rdram, ctx, p, cursor_glyph);
        store_u8(rdram, state(ms::current_choice), static_cast<uint8_t>(p));
    }
    if ((d & forward) != 0) {
        draw_choice_glyph(rdram, ctx, i, blank_glyph);
        draw_choice_glyph(rdram, ctx, n, cursor_glyph);
        store_u8(rdram, state(ms::current_choice), static_cast<uint8_t>(n));
    }
    if (!confirmed(rdram)) return;
    store_u32(rdram, state(ms::read_pointer), load_u32(rdram, ce::address(load_u8(rdram, state(ms::current_choice))) + ce::target));
    back_to_messages(rdram, ctx, task);
}
