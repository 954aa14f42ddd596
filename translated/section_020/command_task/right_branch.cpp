// The main choice's right option: a tree of list panels. The right list
// opens paged technique lists or, through its third row, a third list that
// opens the record list or the fourth list. Forward slides the next panel in
// from the right (+0xA2 = -1), back slides the previous one in from the left
// (+0xA2 = 1); a confirm prints the chosen label once more and passes to a
// commit state.
#include "command_task.h"

using namespace velquora::section20::turn;

namespace {

constexpr uint8_t layout_pages = 2, layout_records = 3;
constexpr uint32_t confirm_first = 8, confirm_second = 4;

// Left and right act on auto-repeat while B and A need a fresh press, so holding a direction keeps
// moving through panels but holding a button does not.
bool back(const uint8_t* rdram, uint32_t t) { return repeated(rdram, t, pad::left) || pressed(rdram, t, pad::b); }
bool forward(const uint8_t* rdram, uint32_t t) { return repeated(rdram, t, pad::right) || pressed(rdram, t, pad::a); }
int8_t cursor(const uint8_t* rdram, uint32_t t) { return task_s8(rdram, t, task::cursor); }
int8_t slide(const uint8_t* rdram, uint32_t t) { return task_s8(rdram, t, task::slide); }
// The stepper runs first, and the lists look at back and forward only when it returns 0, so one
// frame cannot both step the cursor and change the panel.
bool idle_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t stepper) {
    return call20(rdram, ctx, stepper, t) == 0;
}
// Slides with print flags `flags`; true when the slide has ended.
bool slid(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t flags) {
    // The slide byte has to be read after this call, which is what brings it back to 0. Callers
    // change handler only once that has happened, so the slide branch runs again each time until
    // then.
    call20(rdram, ctx, s20::slide_command_panel_address, t, objects, flags);
    return slide(rdram, t) == 0;
}
void build(uint8_t* rdram, zephr_context* ctx, uint32_t address, uint32_t t, uint32_t objects) {
    call20(rdram, ctx, address, t, objects);
}
void build_page(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint8_t layout) {
    call20(rdram, ctx, s20::build_command_panel_address, t, objects, 0u, 1u, uint32_t{layout});
}
// Five items fill a page: 5 items give (5 - 1) / 5 + 1 = 1 page and 6 give 2. An empty list also
// gives 1, because -1 / 5 truncates to 0.
int32_t pages(const uint8_t* rdram, uint32_t t) { return (load_u8(rdram, t + task::item_count) - 1) / 5 + 1; }
void arrows(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, uint32_t mode) {
    call20(rdram, ctx, s20::show_scroll_arrows_address, t, objects, mode);
}
// The division rounds down, so five new rows select row 2, two select row 1 and a single row
// selects row 0.
void set_middle_row(uint8_t* rdram, uint32_t t) { set_u8(rdram, t, task::cursor, task_s8(rdram, t, task::new_rows) / 2); }

// Prints the chosen row's label once more (row entry `cursor` of the panel on show).
void print_confirmed(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t format) {
    const int8_t c = cursor(rdram, t);
    // The cursor indexes the row table directly, so it must be a valid row of the panel on show;
    // the confirming lists check it against shown_rows first.
    const uint32_t entry = section20_data(g::previous_menu_items) + row::size * static_cast<uint32_t>(c);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, static_cast<uint32_t>(c),
               static_cast<uint32_t>(load_s16(rdram, entry + row::x) + 1000),
               static_cast<uint32_t>(load_s16(rdram, entry + row::y)), section20_data(format), confirm_first,
               confirm_second, load_u32(rdram, entry + row::label));
}
void confirm(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t format, uint32_t next) {
    sound(rdram, ctx, sound_confirm);
    // Cleared before the handover so that the commit state starts counting from this press.
    store_u16(rdram, t + task::frame_count, 0);
    print_confirmed(rdram, ctx, t, format);
    set_handler(rdram, ctx, t, next);
}

}  // namespace

// command_right_list(task, objects): one to three rows, each opening a technique list or the third list.
ZEPHR_FUNC void func_802378DC_5E873C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (slide(rdram, t) == 0) {
        if (idle_step(rdram, ctx, t, s20::step_cursor_address)) {
            if (back(rdram, t)) {
                sound(rdram, ctx, sound_move);
                // The slide direction is set and the next panel built in the same frame; later
                // frames enter the slide == 1 branch and only move it. The other lists follow the
                // same pattern.
                set_u8(rdram, t, task::slide, 1);
                build(rdram, ctx, s20::build_main_choice_panel_address, t, objects);
            } else if (forward(rdram, t)) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, -1);
                set_u8(rdram, t, task::page, 1);
                // Zero means a page opened from here returns to this list and commits as a list
                // technique. The third row overrides it with 1 below.
                set_data_u8(rdram, g::menu_branch_byte, 0);
                const int8_t c = cursor(rdram, t);
                // The rows mean different tables depending on state. A negative own status word
                // opens page C whatever the row; with the other side's stance bits set, rows 0 and
                // 1 open B and C; otherwise they open A and B and row 2 opens the third list.
                if (query(rdram, ctx, s20::own_status_word_negative_address, t)) {
                    build(rdram, ctx, s20::build_technique_page_c_address, t, objects);
                } else if (query(rdram, ctx, s20::other_stance_bits_set_address, t)) {
                    if (c == 0) build(rdram, ctx, s20::build_technique_page_b_address, t, objects);
                    if (c == 1) build(rdram, ctx, s20::build_technique_page_c_address, t, objects);
                } else if (c == 0) {
                    build(rdram, ctx, s20::build_technique_page_a_address, t, objects);
                } else if (c == 1) {
                    build(rdram, ctx, s20::build_technique_page_b_address, t, objects);
                } else if (c == 2) {
                    set_data_u8(rdram, g::menu_branch_byte, 1);
                    build(rdram, ctx, s20::build_third_panel_address, t, objects);
                }
                // Derived from item_count, so it has to follow the builder calls above.
                set_u8(rdram, t, task::page_count, pages(rdram, t));
            }
        }
        arrows(rdram, ctx, t, objects, 0);
    } else if (slide(rdram, t) == 1) {
        if (slid(rdram, ctx, t, objects, 0)) set_handler(rdram, ctx, t, s20::command_main_choice_address);
    } else if (slide(rdram, t) == -1) {
        // The cursor must keep the row that was chosen until the slide ends, because it selects
        // both the print flags here and the destination below.
        if (!slid(rdram, ctx, t, objects, cursor(rdram, t) == 2 ? 0 : 2)) return;
        if (cursor(rdram, t) == 2) {
            set_u8(rdram, t, task::saved_cursor, 2);
            set_u8(rdram, t, task::cursor, 0);
            set_handler(rdram, ctx, t, s20::command_third_list_address);
        } else {
            // Kept so that backing out of the pages lands on the row that opened them, before the
            // cursor is reused for the new page.
            set_u8(rdram, t, task::saved_cursor, cursor(rdram, t));
            set_middle_row(rdram, t);
            set_handler(rdram, ctx, t, s20::command_page_list_address);
        }
    }
}

// command_page_list(task, objects): a page of a technique table; right and left page, A commits.
ZEPHR_FUNC void func_80237B7C_5E89DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Both 1 and 2 count as the branch, so pages reached through the fourth list return there
    // whether it was opened from the third list or directly.
    const bool branch = data_u8(rdram, g::menu_branch_byte) != 0;
    if (slide(rdram, t) == 0) {
        if (idle_step(rdram, ctx, t, s20::step_cursor_enabled_address)) {
            if (back(rdram, t)) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, 1);
                // Pages count from 1, so reaching 0 means leaving. Back on page 2 rebuilds page 1;
                // back on page 1 builds the parent panel instead.
                set_u8(rdram, t, task::page, task_s8(rdram, t, task::page) - 1);
                if (task_s8(rdram, t, task::page) != 0) {
                    // The row count is worked out from the page number just stored, and it is set
                    // before the panel is built.
                    set_u8(rdram, t, task::new_rows, call20(rdram, ctx, s20::items_on_page_address, t));
                    build_page(rdram, ctx, t, objects, layout_pages);
                } else {
                    build(rdram, ctx, branch ? s20::build_fourth_panel_address : s20::build_right_choice_panel_address,
                          t, objects);
                }
            } else if (repeated(rdram, t, pad::right)) {
                // On the last page right does nothing, not even a sound; a list with one page
                // stops here at once.
                if (task_s8(rdram, t, task::page) != task_s8(rdram, t, task::page_count)) {
                    sound(rdram, ctx, sound_move);
                    set_u8(rdram, t, task::slide, -1);
                    set_u8(rdram, t, task::page, task_s8(rdram, t, task::page) + 1);
                    set_u8(rdram, t, task::new_rows, call20(rdram, ctx, s20::items_on_page_address, t));
                    build_page(rdram, ctx, t, objects, layout_pages);
                }
            } else if (pressed(rdram, t, pad::a) && cursor(rdram, t) < task_s8(rdram, t, task::shown_rows)) {
                // The cursor check before this keeps A from confirming a row the page does not
                // have: with two rows shown, a cursor of 2 is ignored.
                confirm(rdram, ctx, t, g::page_confirm_format,
                        branch ? s20::commit_class9_technique_address : s20::commit_list_technique_address);
                // Leaves before the arrows are drawn, since the handler has already been changed.
                return;
            }
        }
        arrows(rdram, ctx, t, objects, 1);
    } else if (slide(rdram, t) == 1) {
        // Back has already lowered the page, so nonzero means an earlier page is sliding in and
        // zero means the parent panel is. The print flags and the ending both depend on it.
        const bool paged = task_s8(rdram, t, task::page) != 0;
        if (!slid(rdram, ctx, t, objects, paged ? 3 : 1)) return;
        if (paged) {
            set_middle_row(rdram, t);
        } else {
            // The parent gets back the row it saved when it opened these pages.
            set_u8(rdram, t, task::cursor, task_s8(rdram, t, task::saved_cursor));
            set_handler(rdram, ctx, t, branch ? s20::command_fourth_list_address : s20::command_right_list_address);
        }
    } else if (slide(rdram, t) == -1) {
        // A forward slide here can only lead to another page of the same table, so the handler
        // stays.
        if (slid(rdram, ctx, t, objects, 3)) set_middle_row(rdram, t);
    }
}

// command_third_list(task, objects): two rows, the fourth list and the record list.
ZEPHR_FUNC void func_80237EC8_5E8D28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (slide(rdram, t) == 0) {
        if (idle_step(rdram, ctx, t, s20::step_cursor_address)) {
            // Cleared whenever the list is idle and raised again only when row 0 opens the fourth
            // list, so backing out of that list does not leave it set.
            set_data_u8(rdram, g::menu_fourth_flag, 0);
            if (back(rdram, t)) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, 1);
                build(rdram, ctx, s20::build_right_choice_panel_address, t, objects);
            } else if (forward(rdram, t)) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, -1);
                set_u8(rdram, t, task::page, 0);
                if (cursor(rdram, t) == 1) {
                    // The record panel has a fixed five rows, so no page calculation is needed.
                    set_u8(rdram, t, task::new_rows, 5);
                    build_page(rdram, ctx, t, objects, layout_records);
                } else if (cursor(rdram, t) == 0) {
                    // Both bytes are written before the fourth panel is built.
                    set_data_u8(rdram, g::menu_fourth_count_byte, 0);
                    set_data_u8(rdram, g::menu_fourth_flag, 1);
                    build(rdram, ctx, s20::build_fourth_panel_address, t, objects);
                }
            }
        }
        arrows(rdram, ctx, t, objects, 0);
    } else if (slide(rdram, t) == 1) {
        const bool done = slid(rdram, ctx, t, objects, 0);
        // Row 2 of the right list is the one that leads here, so the cursor is put back on it.
        // This repeats on every frame of the slide, after the slide call has run.
        set_u8(rdram, t, task::cursor, 2);
        set_data_u8(rdram, g::menu_branch_byte, 0);
        if (done) set_handler(rdram, ctx, t, s20::command_right_list_address);
    } else if (slide(rdram, t) == -1) {
        if (!slid(rdram, ctx, t, objects, cursor(rdram, t) != 0 ? 2 : 0)) return;
        if (cursor(rdram, t) == 0) {
            set_handler(rdram, ctx, t, s20::command_fourth_list_address);
        } else if (cursor(rdram, t) == 1) {
            // The record list is a single page, so the count and page are both set to 1 by hand,
            // and the cursor goes to 2, the middle of its five rows.
            set_u8(rdram, t, task::page_count, 1);
            set_u8(rdram, t, task::cursor, 2);
            set_u8(rdram, t, task::page, 1);
            set_handler(rdram, ctx, t, s20::command_record_list_address);
        }
    }
}

// command_record_list(task, objects): five rows from the own record; A commits a level choice.
ZEPHR_FUNC void func_802380EC_5E8F4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (slide(rdram, t) == 0) {
        if (idle_step(rdram, ctx, t, s20::step_cursor_enabled_address)) {
            if (back(rdram, t)) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, 1);
                build(rdram, ctx, s20::build_third_panel_address, t, objects);
            } else if (pressed(rdram, t, pad::a) && cursor(rdram, t) < task_s8(rdram, t, task::shown_rows)) {
                // Confirming leaves this list directly, so it has no forward slide to finish, and
                // back is the only way it starts one.
                confirm(rdram, ctx, t, g::record_confirm_format, s20::commit_level_choice_address);
                return;
            }
        }
        arrows(rdram, ctx, t, objects, 1);
    } else if (slide(rdram, t) == 1) {
        const bool done = slid(rdram, ctx, t, objects, 1);
        // Row 1 of the third list is the one that opens the records.
        set_u8(rdram, t, task::cursor, 1);
        if (done) set_handler(rdram, ctx, t, s20::command_third_list_address);
    }
}

// command_fourth_list(task, objects): two or three rows; the third restores the level count.
ZEPHR_FUNC void func_80238254_5E90B4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Set when the task began in this list. There is then no third list to return to, so back is
    // swallowed without a sound and the arrows use mode 255.
    const bool locked = data_u8(rdram, g::menu_branch_byte) == 2;
    if (slide(rdram, t) == 0) {
        if (idle_step(rdram, ctx, t, s20::step_cursor_address)) {
            const int8_t c = cursor(rdram, t);
            if (back(rdram, t)) {
                if (!locked) {
                    sound(rdram, ctx, sound_move);
                    set_u8(rdram, t, task::slide, 1);
                    build(rdram, ctx, s20::build_third_panel_address, t, objects);
                }
            } else if (forward(rdram, t) && c >= 2) {
                // Row 2 opens no panel: A goes straight to the restore commit, while right is
                // caught by this branch and does nothing.
                if (pressed(rdram, t, pad::a) && c == 2) set_handler(rdram, ctx, t, s20::commit_restore_level_address);
            } else if (forward(rdram, t) && c >= 0) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, -1);
                set_u8(rdram, t, task::page, 1);
                // Rows 0 and 1 open tables A and B. The branch byte is left alone, so the page
                // list finds it nonzero and returns here.
                build(rdram, ctx, c == 0 ? s20::build_technique_page_a_address : s20::build_technique_page_b_address, t,
                      objects);
                set_u8(rdram, t, task::page_count, pages(rdram, t));
            }
        }
        arrows(rdram, ctx, t, objects, locked ? 255 : 0);
    } else if (slide(rdram, t) == 1) {
        const bool done = slid(rdram, ctx, t, objects, 0);
        // Row 0 of the third list is the one that opens this list.
        set_u8(rdram, t, task::cursor, 0);
        if (done) set_handler(rdram, ctx, t, s20::command_third_list_address);
    } else if (slide(rdram, t) == -1) {
        if (!slid(rdram, ctx, t, objects, 2)) return;
        // Saved before the next line overwrites the cursor with the middle row of the new page.
        set_u8(rdram, t, task::saved_cursor, cursor(rdram, t));
        set_middle_row(rdram, t);
        set_handler(rdram, ctx, t, s20::command_page_list_address);
    }
}
