// slide_command_panel: one frame of the sideways move from the panel on show
// to the newest one. Both move by a third of the new panel's distance from
// the screen centre (at least 10 pixels); within 9 pixels the new panel is
// snapped, and the next frame destroys the old panel and makes the new one
// the panel on show.
#include "command_hud.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::section20::hud;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t object_kind = 0x30, kind_left = 0x00, kind_width = 0x04;
constexpr int32_t screen_centre_x = 160, min_step = 10, snap_reach = 9, label_x_offset = 1000;
// Ten text slots are shared by two panels: the new panel's labels use slots from 0 and the old
// panel's from 5, so more than five new rows would run into the old labels.
constexpr uint32_t text_lines = 10, old_label_slots = 5, label_number = 130, label_size = 4;
constexpr uint32_t menu_items_size = 60;

// A missing object gives 0, which the helpers below test again, so a read yields 0 and a write
// does nothing.
uint32_t kind_of(const uint8_t* rdram, uint32_t object) { return missing(object) ? 0 : load_u32(rdram, object + object_kind); }
int32_t left_x(const uint8_t* rdram, uint32_t object) {
    const uint32_t kind = kind_of(rdram, object);
    return missing(kind) ? 0 : load_s16(rdram, kind + kind_left);
}
int32_t width_of(const uint8_t* rdram, uint32_t object) {
    const uint32_t kind = kind_of(rdram, object);
    return missing(kind) ? 0 : load_s16(rdram, kind + kind_width);
}
void set_left_x(uint8_t* rdram, uint32_t object, int32_t x) {
    const uint32_t kind = kind_of(rdram, object);
    if (!missing(kind)) store_u16(rdram, kind + kind_left, static_cast<uint16_t>(x));
}
// Only the low 16 bits are stored, and left_x reads them back as signed, so positions left of the
// screen work.
void move_object(uint8_t* rdram, uint32_t object, int32_t step) { set_left_x(rdram, object, left_x(rdram, object) + step); }

// Entry i of a row list moves by step; its label is printed into `slot`.
void move_and_print(uint8_t* rdram, zephr_context* ctx, uint32_t rows, int32_t i, int32_t step, uint32_t slot,
                    uint32_t format) {
    const uint32_t entry = section20_data(rows) + row::size * static_cast<uint32_t>(i);
    // The moved x is stored in the row itself, and the next frame goes on from it. A row whose
    // print bit is clear is not moved here, so its label would fall behind its bar.
    const int32_t x = load_s16(rdram, entry + row::x) + step;
    store_u16(rdram, entry + row::x, static_cast<uint16_t>(x));
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, slot, static_cast<uint32_t>(static_cast<int16_t>(x) + label_x_offset),
               static_cast<uint32_t>(static_cast<int32_t>(load_s16(rdram, entry + row::y))), section20_data(format),
               label_number, label_size, load_u32(rdram, entry + row::label));
}

// Replaces the panel on show with the new one. The old objects are destroyed while shown_rows
// still holds the old count; only then is the count overwritten and the array collected again.
void end_slide(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    for (int32_t i = 0; i < task_s8(rdram, t, task::shown_rows); ++i) {
        // The pointer words are read afresh: the array keeps its entries until the next collection.
        for (uint32_t word : {g::shown_panel_bars, g::shown_panel_tags}) {
            const uint32_t object = panel_object(rdram, word, i);
            if (missing(object)) continue;
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::destroy_object, object);
        }
    }
    const uint8_t rows = load_u8(rdram, t + task::new_rows);
    store_u8(rdram, t + task::shown_rows, rows);
    uint32_t count;
    {
        GuestFrame frame(ctx, 0x18);
        count = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, t));
    }
    const int32_t shown = static_cast<int8_t>(rows);
    // Relies on the new panel's bars and then its tags being the last entries collected: with 20
    // objects and 3 rows, the bars start at slot 14 and the tags at 17.
    store_u32(rdram, section20_data(g::shown_panel_bars), objects + 4 * (count - 2 * static_cast<uint32_t>(shown)));
    store_u32(rdram, section20_data(g::shown_panel_tags), objects + 4 * (count - static_cast<uint32_t>(shown)));
    {
        GuestFrame frame(ctx, 0x18);
        // bcopy takes the source first: the current rows become the previous ones, ready for the
        // next slide to move as old labels.
        call_guest(rdram, ctx, s6::bcopy, section20_data(g::command_menu_items), section20_data(g::previous_menu_items),
                   menu_items_size);
    }
    store_u8(rdram, t + task::slide, 0);
}

}  // namespace

// slide_command_panel(task, objects, print flags): bit 0 prints the old
// panel's labels, bit 1 the new panel's.
ZEPHR_FUNC void func_80235394_5E61F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t print = arg_u32(ctx, 2);
    const int32_t new_rows = task_s8(rdram, t, task::new_rows);
    const uint32_t b0 = panel_object(rdram, g::new_panel_bars, 0);
    // A single row has no second bar, so the first stands in for it and mid becomes its own left
    // edge.
    const uint32_t b1 = new_rows != 1 ? panel_object(rdram, g::new_panel_bars, 1) : b0;
    const int32_t x0 = left_x(rdram, b0), w = width_of(rdram, b0);
    // The mean of two left edges serves both shapes. Stacked rows share one x, so off is 0; a pair
    // at 20 and 160 gives mid 90 and off -70, and with width 120 the centre is 150.
    const int32_t mid = (x0 + left_x(rdram, b1)) / 2;
    const int32_t centre = static_cast<int16_t>(w / 2 + mid);
    const int32_t off = x0 - mid;
    // Reached on the call after the snap, which leaves the centre at exactly 160. It returns
    // before the text is cleared, and nothing moves or prints on this frame.
    if (centre == screen_centre_x) return end_slide(rdram, ctx, t, objects);

    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::clear_text_lines, text_lines);
    }
    int32_t step = (screen_centre_x - centre) / 3;
    // Without the minimum, the thirds would shrink to nothing short of the centre. From -120 the
    // centre goes to -27, 35, 76, 104, 122, 134, 144 and 154, where it snaps.
    if (step > -min_step && step < min_step) step = step < 0 ? -min_step : min_step;

    for (int32_t i = 0; i < task_s8(rdram, t, task::shown_rows); ++i) {
        move_object(rdram, panel_object(rdram, g::shown_panel_bars, i), step);
        move_object(rdram, panel_object(rdram, g::shown_panel_tags, i), step);
        if ((print & 1) != 0)
            move_and_print(rdram, ctx, g::previous_menu_items, i, step, static_cast<uint32_t>(i) + old_label_slots,
                           g::sliding_old_label_format);
    }
    // Tests where this step will land, so the snap happens on the same frame as the move: 151 to
    // 169 counts as arrived.
    const int32_t c = static_cast<int16_t>(centre + step);
    const bool snap = c >= screen_centre_x - snap_reach && c <= screen_centre_x + snap_reach;
    for (int32_t i = 0; i < new_rows; ++i) {
        const uint32_t bar = panel_object(rdram, g::new_panel_bars, i);
        const uint32_t tag = panel_object(rdram, g::new_panel_tags, i);
        move_object(rdram, bar, step);
        move_object(rdram, tag, step);
        if (snap) {
            // Puts a pair back on either side of the centre, row 0 at off and row 1 at -off; for
            // stacked rows both are 0.
            const int32_t o = i == 0 ? off : -off;
            // Overwrites the move just made, so the rounding of earlier steps does not remain: off
            // -70 and width 120 give left edges 30 and 170.
            set_left_x(rdram, bar, screen_centre_x + o - w / 2);
            // The tag is centred by its own width, which may differ from the bar's.
            set_left_x(rdram, tag, screen_centre_x + o - width_of(rdram, tag) / 2);
            if ((print & 2) != 0) {
                const uint32_t entry = section20_data(g::command_menu_items) + row::size * static_cast<uint32_t>(i);
                // move_and_print adds step again just below, so the label ends at exactly 160;
                // this store has to come before that call.
                store_u16(rdram, entry + row::x, static_cast<uint16_t>(screen_centre_x - step));
            }
        }
        if ((print & 2) != 0)
            move_and_print(rdram, ctx, g::command_menu_items, i, step, static_cast<uint32_t>(i), g::sliding_new_label_format);
    }
}
