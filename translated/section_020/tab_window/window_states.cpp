// The tab window's task states inside the command task: the entry, the
// browse of tabs 0..4 with the fades between them, the action list typed by
// code, and the closing fades of a cancel. They leave through the commits
// (a composed technique, a typed code, a tab-4 level) or the cancel close.
#include "tab_window.h"

using namespace velquora::section20::tabs;

namespace {

constexpr uint32_t cursor_bank = 524, state5_first = 6, state5_second = 0;
// The switch fade prints 240, 216 and so on down to 24, ten frames in all, because switch_start is
// ten times switch_step. The closing fades step by 25 and take their start from an object's alpha
// instead.
constexpr int32_t switch_step = 24, switch_start = 240, close_step = 25;
constexpr uint8_t commit_target = 5, left_label = 4, full = 255;
constexpr uint32_t class_list_cancel = 10, class_tab_cancel = 20;
constexpr uint32_t list_lines_cleared = 8, labels_cleared = 4;

uint32_t first_object(const uint8_t* rdram, uint32_t t) { return load_u32(rdram, t + task_objects); }
void print_labels(uint8_t* rdram, zephr_context* ctx, uint32_t t, int32_t brightness) {
    call20(rdram, ctx, s20::print_tab_labels_address, t, static_cast<uint32_t>(brightness) & 0xFF);
}
void load_labels(uint8_t* rdram, zephr_context* ctx, uint32_t tab) { call20(rdram, ctx, s20::load_tab_labels_address, tab); }
void pulse(uint8_t* rdram, zephr_context* ctx) { call20(rdram, ctx, s20::pulse_tab_cursor_address); }
bool status_negative(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    return query(rdram, ctx, s20::own_status_word_negative_address, t);
}
// The table is given as a link address of section 156 and turned into the address where that
// section is loaded, so callers pass the raw table constant. The list is opened before its state
// becomes the handler, since that state pages and prints from the first frame on.
void open_list(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t table) {
    call20(rdram, ctx, s20::open_action_list_address, t, velquora::relocated_address(156, s156::link_address, table));
    set_handler(rdram, ctx, t, s20::action_list_state_address);
}
// Tab 0 with its arrows and labels.
void show_tab0(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    // The list state keeps its page number in this same field, so it must go back to 0 here before
    // the browse state reads it as a tab.
    set_win_u8(rdram, win::tab, 0);
    call20(rdram, ctx, s20::spawn_tab_arrows_address, t);
    load_labels(rdram, ctx, 0);
    print_labels(rdram, ctx, t, full);
    set_handler(rdram, ctx, t, s20::tab_browse_state_address);
}
void destroy_chain(uint8_t* rdram, zephr_context* ctx, uint32_t first) {
    // A missing first object is skipped, so callers can pass a window field or the result of
    // list_objects without a check of their own.
    if (!missing(first)) call(rdram, ctx, s11::destroy_object_chain, first);
}
// The value is read as signed 16 bits and stored as unsigned 16 bits of the same width, so a
// stored 240 comes back as 240.
int16_t brightness(const uint8_t* rdram) { return load_s16(rdram, section20_data(g::tab_label_brightness)); }
void set_brightness(uint8_t* rdram, int32_t v) { store_u16(rdram, section20_data(g::tab_label_brightness), static_cast<uint16_t>(v)); }

// The list mode's objects, which go when the list returns to tab 0: those
// after the cursor object. Without a cursor object (the mode of
// game_state+0x1A) they start at the list's separator, the object just
// before the page arrows, so the objects the task had before stay.
uint32_t list_objects(const uint8_t* rdram, uint32_t t) {
    const uint32_t cursor = win_u32(rdram, win::cursor_object);
    // The cursor object itself stays; what is linked after it goes. After it, show_tab0 spawns the
    // tab arrows anew.
    if (!missing(cursor)) return load_u32(rdram, cursor + object_next);
    const uint32_t arrows = win_u32(rdram, win::page_arrows);
    // Links run forward only, so the object before the arrows has to be found by walking from the
    // task's first object and looking one link ahead. With no arrows, or arrows that are not in
    // the chain, the walk ends and 0 is returned, which destroy_chain takes as nothing to do.
    for (uint32_t o = first_object(rdram, t); !missing(o) && !missing(arrows); o = load_u32(rdram, o + object_next))
        if (load_u32(rdram, o + object_next) == arrows) return o;
    return 0;
}

// The end of a closing fade: the texts cleared, the cancel value in the own record, the cancel close.
void end_fade(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t lines, uint32_t cancel) {
    clear_text(rdram, ctx, lines);
    // The two closing fades differ only in this value and in the lines cleared: 20 and 4 from the
    // tabs, 10 and 8 from the list. It is stored before the close state takes over the task.
    store_u16(rdram, own_record(rdram, t) + rec_cancel, static_cast<uint16_t>(cancel));
    set_handler(rdram, ctx, t, s20::close_command_task_phase5_address);
}

}  // namespace

// tab_window_entry(task, objects): layout, facing, cursor object, then tab 0 or the list.
ZEPHR_FUNC void func_8023B704_5EC564(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    call20(rdram, ctx, s20::init_tab_window_layout_address);
    // A nonzero side byte takes the combatant from the other task, zero from the current one; the
    // result of the facing test is kept as a flag in the task.
    const uint32_t combatant = game_word(rdram, side_byte(rdram) != 0 ? gs_other_task : gs_current_task);
    set_u8(rdram, t, task::facing_flag, call20(rdram, ctx, s20::combatant_facing_within_half_arc_address, combatant));
    // In this mode the field is set to 0 explicitly, because list_objects later decides by it
    // where the list's objects begin.
    if (query(rdram, ctx, s20::game_state_byte_1a_set_address, 0)) {
        set_win_u32(rdram, win::cursor_object, 0);
    } else {
        const uint32_t cursor = spawn_bank_object_of(
            rdram, ctx, t,
            {102, win_s16(rdram, win::cursor_x), win_s16(rdram, win::cursor_y), 32, 24, 0, 0, 255, cursor_bank,
             win_u8(rdram, win::cursor_entry)});
        // The spawn can fail. Then the palette is not applied, but the missing handle is still
        // stored, so later code sees that there is no cursor.
        if (!missing(cursor))
            call(rdram, ctx, s11::set_object_colors_from_palette, cursor, uint32_t{win_u8(rdram, win::palette_b)}, 0u);
        set_win_u32(rdram, win::cursor_object, cursor);
    }
    // A negative status word skips the tabs and opens the list at once. The list state tests the
    // same condition on B and then closes the window instead of going back to tab 0.
    if (status_negative(rdram, ctx, t)) return open_list(rdram, ctx, t, g::technique_table_kind_4);
    show_tab0(rdram, ctx, t);
}

// tab_browse_state(task, objects): a C press picks a label, B goes back a tab or closes.
ZEPHR_FUNC void func_8023B86C_5EC6CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // Only the low byte of the result counts, and 0 means that no label was picked.
    const uint32_t k = static_cast<uint32_t>(call20(rdram, ctx, s20::read_tab_cbutton_address, t)) & 0xFF;
    pulse(rdram, ctx);
    print_labels(rdram, ctx, t, full);
    // Shows the objects again on each frame in this state, which undoes the hiding done below when
    // the left label of tab 0 starts its child.
    call(rdram, ctx, s11::set_object_chain_visible, first_object(rdram, t), 1u);
    const uint8_t tab = win_u8(rdram, win::tab);
    // A press on a label that is not present is not consumed here, so the B test below still runs
    // in that frame.
    if (k != 0 && call20(rdram, ctx, s20::tab_label_present_address, k) != 0) {
        sound(rdram, ctx, sound_confirm);
        // Labels 2 and 3 open the list only on tab 0 and only with the other's stance bits set.
        // Otherwise they fall through to the last branch and count as ordinary tab choices, as
        // label 4 does on the tabs above 0.
        if (tab == 0 && query(rdram, ctx, s20::other_stance_bits_set_address, t) && (k == 3 || k == 2)) {
            // The list state keeps the objects of its current page in the same win::chain field,
            // so the tab's chain has to be destroyed before the list replaces it.
            destroy_chain(rdram, ctx, win_u32(rdram, win::chain));
            open_list(rdram, ctx, t, k == 3 ? g::technique_table_kind_4 : g::technique_table_kind_3);
        } else if (tab == 0 && k == left_label) {
            // Objects and label texts are taken off the screen before the child starts. No handler
            // is set here; start_task_state5 gets the child's address instead.
            call(rdram, ctx, s11::set_object_chain_visible, first_object(rdram, t), 0u);
            clear_text(rdram, ctx, labels_cleared);
            call20(rdram, ctx, s20::set_overlay20_flag_23264_address, 0u);
            call20(rdram, ctx, s20::reset_resource_load_step_address);
            call20(rdram, ctx, s20::create_dim_task_once_address);
            call(rdram, ctx, s11::start_task_state5, t, section20_data(s20::command_left_spawn_child_address),
                 state5_first, state5_second);
        } else {
            // The choice is stored first, then the target is worked out from it. win::tab keeps
            // the old number until the fade ends, and the fade needs it to tell a commit from tab
            // 4 from a commit from another tab.
            call20(rdram, ctx, s20::store_tab_choice_address, k);
            set_win_u8(rdram, win::target, call20(rdram, ctx, s20::next_tab_for_choice_address, k));
            set_handler(rdram, ctx, t, s20::tab_switch_fade_state_address);
        }
    } else if (pressed(rdram, t, pad::b)) {
        // B steps back one tab through the same fade as a choice; on tab 0 there is nothing to
        // step back to, so the window closes.
        if (tab != 0) {
            set_win_u8(rdram, win::target, call20(rdram, ctx, s20::previous_tab_address));
            set_handler(rdram, ctx, t, s20::tab_switch_fade_state_address);
        } else {
            set_handler(rdram, ctx, t, s20::tab_window_close_fade_state_address);
        }
    }
}

// tab_switch_fade_state(task, objects): the old labels fade by 24 a frame, then the target tab or a commit.
ZEPHR_FUNC void func_8023BA64_5EC8C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int16_t v = brightness(rdram);
    // The cursor is steady for the first five frames of the fade (240 to 144) and pulses for the
    // last five (120 to 24).
    if (v > 120) call20(rdram, ctx, s20::steady_tab_cursor_address);
    else pulse(rdram, ctx);
    print_labels(rdram, ctx, t, v & 0xFF);
    // While more than one step is left, the frame ends here. At 24 the labels have just been
    // printed for the last time, and the code below runs once.
    if (v > switch_step) return set_brightness(rdram, v - switch_step);
    // Puts the brightness back to 240 for the next switch, whichever way this one ends.
    set_brightness(rdram, switch_start);
    clear_text(rdram, ctx, labels_cleared);
    const uint8_t target = win_u8(rdram, win::target);
    bool refused = false;
    // Target 5 is no tab but a request to commit. From tab 4 the level choice must be available,
    // from another tab the composed choice must be ready; if the test fails, the request is
    // refused.
    if (target == commit_target) {
        if (win_u8(rdram, win::tab) == 4) {
            if (call20(rdram, ctx, s20::tab4_choice_available_address, t, uint32_t{win_u8(rdram, win::choices + 4)}) != 0)
                return set_handler(rdram, ctx, t, s20::commit_tab4_level_address);
        } else if (query(rdram, ctx, s20::tab3_choice_ready_address, t)) {
            return set_handler(rdram, ctx, t, s20::commit_composed_technique_address);
        }
        refused = true;
    } else if (target == 2) {
        // The test looks at the target alone, not at the direction, so any switch that targets tab
        // 2 has to pass it with the choice stored for tab 1.
        refused = call20(rdram, ctx, s20::tab1_choice_affordable_address, t, uint32_t{win_u8(rdram, win::choices + 1)}) == 0;
    }
    if (refused) {
        // A refusal changes the target to 0, so the common code below loads tab 0 while the notice
        // task is started.
        set_win_u8(rdram, win::target, 0);
        call20(rdram, ctx, s20::spawn_notice_task_address);
    }
    load_labels(rdram, ctx, win_u8(rdram, win::target));
    // Only now does the current tab take the target's number, after the labels for it are loaded.
    set_win_u8(rdram, win::tab, win_u8(rdram, win::target));
    set_handler(rdram, ctx, t, s20::tab_browse_state_address);
}

// tab_window_close_fade_state(task, objects): labels and objects fade by 25, then the cancel close.
ZEPHR_FUNC void func_8023BBDC_5ECA3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // The first object's alpha is the fade's only counter. From 255 it goes 230, 205 and so on to
    // 5 in ten frames, and the eleventh ends the fade, so a value below 0 is never written.
    const int32_t a = alpha_of(rdram, first_object(rdram, t));
    if (a <= close_step) return end_fade(rdram, ctx, t, labels_cleared, class_tab_cancel);
    print_labels(rdram, ctx, t, a - close_step);
    // Objects get the same value as the labels, whatever alpha they had before, so text and
    // objects vanish together.
    for (uint32_t o = first_object(rdram, t); !missing(o); o = load_u32(rdram, o + object_next)) set_alpha(rdram, o, a - close_step);
}

// action_list_close_fade_state(task, objects): the list fades by 25, then the cancel close.
ZEPHR_FUNC void func_8023BC98_5ECAF8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int32_t a = alpha_of(rdram, first_object(rdram, t));
    if (a <= close_step) return end_fade(rdram, ctx, t, list_lines_cleared, class_list_cancel);
    const int32_t faded = a - close_step;
    call20(rdram, ctx, s20::print_code_modifier_marks_address, static_cast<uint32_t>(faded));
    call20(rdram, ctx, s20::print_list_page_address, static_cast<uint32_t>(faded));
    // Only objects brighter than the new value are lowered. One that was already dimmer keeps its
    // alpha until the fade reaches it, so none of them flashes up when the fade begins.
    for (uint32_t o = first_object(rdram, t); !missing(o); o = load_u32(rdram, o + object_next))
        if (alpha_of(rdram, o) > faded) set_alpha(rdram, o, faded);
}

// action_list_state(task, objects): paging, the typed code commits, B leaves the list.
ZEPHR_FUNC void func_8023BD7C_5ECBDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pulse(rdram, ctx);
    bool paged = false;
    // win::tab holds the page number while the list is open. Left is handled before right, so with
    // both repeated on page 0 the page becomes 1, and on a middle page the two cancel out but the
    // page is still reloaded.
    if (repeated(rdram, t, pad::left) && win_u8(rdram, win::tab) > 0) {
        set_win_u8(rdram, win::tab, win_u8(rdram, win::tab) - 1);
        paged = true;
    }
    if (repeated(rdram, t, pad::right) && win_u8(rdram, win::tab) < win_u8(rdram, win::last_page)) {
        set_win_u8(rdram, win::tab, win_u8(rdram, win::tab) + 1);
        paged = true;
    }
    if (paged) {
        sound(rdram, ctx, sound_move);
        // The icons of the old page are destroyed before the new page's icons are spawned. On
        // frames without a page change both steps are skipped and only the texts are printed
        // again.
        destroy_chain(rdram, ctx, win_u32(rdram, win::chain));
        call20(rdram, ctx, s20::load_list_page_labels_address);
        call20(rdram, ctx, s20::spawn_code_icons_address, t);
    }
    call20(rdram, ctx, s20::update_page_arrows_address);
    call20(rdram, ctx, s20::print_code_modifier_marks_address, uint32_t{full});
    call20(rdram, ctx, s20::print_list_page_address, uint32_t{full});
    // Only a result of 1 commits. The commit returns before the B test, so a code completed in the
    // same frame as a B press wins.
    if (call20(rdram, ctx, s20::read_code_entry_address, t) == 1) {
        sound(rdram, ctx, sound_confirm);
        return set_handler(rdram, ctx, t, s20::commit_coded_technique_address);
    }
    if (!pressed(rdram, t, pad::b)) return;
    // With a negative status the list was the window's first screen, so B fades it out and
    // cancels. Otherwise the list's texts and objects are removed and tab 0 is built again without
    // a fade.
    if (status_negative(rdram, ctx, t)) return set_handler(rdram, ctx, t, s20::action_list_close_fade_state_address);
    clear_text(rdram, ctx, list_lines_cleared);
    destroy_chain(rdram, ctx, list_objects(rdram, t));
    show_tab0(rdram, ctx, t);
}

// commit_composed_technique(task): the technique the four tab choices compose.
ZEPHR_FUNC void func_8023BF10_5ECD70(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t n = composed_index(rdram, ctx, win_u8(rdram, win::choices + 3));
    const uint32_t own = own_record(rdram, t);
    // Technique records are 28 bytes apart, so index 3 lies 84 bytes after the first. The record
    // address and the action byte are both written before the classify call, which works on this
    // record.
    store_u32(rdram, own + rec_technique, g::action_records + 28 * n);
    store_u8(rdram, own + rec_action, static_cast<uint8_t>(n));
    call20(rdram, ctx, s156::classify_combatant_action_address, own);
    set_handler(rdram, ctx, t, s20::mark_command_ready_address);
}

// commit_coded_technique(task): the list entry the typed code names.
ZEPHR_FUNC void func_8023BFA8_5ECE08(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // The two digits form a decimal number: 4 and 7 give code 47. Two digits up to 9 give at most
    // 99, which fits the byte mask.
    const uint32_t code = (10u * win_u8(rdram, win::first_digit) + win_u8(rdram, win::second_digit)) & 0xFF;
    const uint32_t i = static_cast<uint32_t>(call20(rdram, ctx, s20::find_entry_by_code_address, code)) & 0xFF;
    const uint32_t own = own_record(rdram, t);
    // The entry's selection returns the action, and its low byte is stored before the record is
    // classified. Unlike the composed commit, this function does not write rec_technique itself.
    store_u8(rdram, own + rec_action, static_cast<uint8_t>(call20(rdram, ctx, s20::select_list_entry_action_address, t, i)));
    call20(rdram, ctx, s156::classify_combatant_action_address, own);
    set_handler(rdram, ctx, t, s20::mark_command_ready_address);
}

// commit_tab4_level(task): class 10 with the level row of tab 4's choice.
ZEPHR_FUNC void func_8023C020_5ECE80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t own = own_record(rdram, t);
    store_u8(rdram, own + rec_class, 10);
    // The class is set before the sequence is set up. The row is the choice turned by two within
    // five: choices 0, 1, 2, 3, 4 give rows 2, 3, 4, 0, 1.
    call(rdram, ctx, s11::setup_action_sequence, own, (win_u8(rdram, win::choices + 4) + 2u) % 5u, 0u);
    set_handler(rdram, ctx, t, s20::mark_command_ready_address);
}
