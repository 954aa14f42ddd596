// The command task's last states: the commits that turn the choice into the
// record's technique, class and action fields (most after the chosen item
// has stayed 32 frames on screen), the ready mark, and the two closes: after
// a command, and on cancel with the fight phase 5.
#include "command_task.h"

using namespace velquora::section20::turn;

namespace {

constexpr uint32_t level_count = 0x376, saved_level_count = 0x375;
constexpr uint32_t technique_size = 28, technique_action = 10;
constexpr uint32_t entries_per_page = 5, fade_step = 16;

// The record the kind-keyed commits write: the other record unless the kind is 0 or 2.
uint32_t record_by_kind(const uint8_t* rdram, uint32_t t) {
    return (kind_of(rdram, t) & ~2u) != 0 ? velquora::section20::rules::other_record
                                          : velquora::section20::rules::current_record;
}
uint32_t technique(uint32_t n) { return g::action_records + technique_size * n; }
bool waiting(const uint8_t* rdram, uint32_t t) { return load_u16(rdram, t + task::frame_count) < commit_wait; }
bool state_negative(const uint8_t* rdram, uint32_t record) {
    return static_cast<int32_t>(load_u32(rdram, record + rec_state)) < 0;
}
void ready(uint8_t* rdram, zephr_context* ctx, uint32_t t) { set_handler(rdram, ctx, t, s20::mark_command_ready_address); }

// The technique record of list entry cursor + 5 * page - 5 of the task's table.
uint32_t list_technique(const uint8_t* rdram, uint32_t t) {
    const int32_t e = task_s8(rdram, t, task::cursor) + static_cast<int32_t>(entries_per_page) * task_s8(rdram, t, task::page) -
                      static_cast<int32_t>(entries_per_page);
    return load_u32(rdram, load_u32(rdram, t + task::technique_table) + 4 + 8 * static_cast<uint32_t>(e) + 4);
}
// List entry e's technique and its action byte into the record the kind names; that record.
uint32_t commit_entry(uint8_t* rdram, uint32_t t) {
    const uint32_t record = record_by_kind(rdram, t), chosen = list_technique(rdram, t);
    store_u32(rdram, record + rec_technique, chosen);
    store_u8(rdram, record + rec_action, missing(chosen) ? 0 : load_u8(rdram, chosen + technique_action));
    return record;
}
void fill_levels(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t choice, uint32_t mode) {
    call(rdram, ctx, s11::setup_action_sequence, record, choice & 0xFF, mode);
}
void set_ready_bit(uint8_t* rdram, uint32_t record) {
    store_u8(rdram, record + rec_status_byte, static_cast<uint8_t>((load_u8(rdram, record + rec_status_byte) & 0xF8) | 0x80));
}
void end_menu(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    if (!player_kind(rdram, t)) return;
    call(rdram, ctx, s6::clear_button_repeat_all);
    set_data_u8(rdram, g::menu_once_latch, 0);
    store_u32(rdram, section20_data(g::overlay20_main_task), 0);
}

}  // namespace

// commit_blinked_choice(task): the chosen tag blinks for 32 frames, then the class by the cursor.
ZEPHR_FUNC void func_80239A5C_5EA8BC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const int8_t d = task_s8(rdram, t, task::cursor);
    if (waiting(rdram, t)) {
        const bool on = (load_u16(rdram, t + task::frame_count) & 4) == 0;
        if (d >= 0) set_visible(rdram, panel_object(rdram, g::shown_panel_tags, d), on);
        return;
    }
    const uint32_t own = own_record(rdram, t);
    const bool negative = state_negative(rdram, own);
    const auto set_class = [&](uint8_t c) { store_u8(rdram, own + rec_class, c); };
    if (d == 0) {
        set_class(negative ? 18 : query(rdram, ctx, s20::own_stance_bits_set_address, t) ? 14 : 13);
    } else if (d == 1) {
        set_class(negative ? 16 : 15);
    } else if (d == 2) {
        set_class(negative ? 17 : 14);
    } else if (d == 3 || d == 4) {
        store_u32(rdram, own + rec_technique, technique(load_u8(rdram, own + rec_action)));
    } else {
        set_class(13);
    }
    ready(rdram, ctx, t);
}

// commit_list_technique(task): the list entry's technique and action, classified.
ZEPHR_FUNC void func_80239BD0_5EAA30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (waiting(rdram, t)) return;
    const uint32_t record = commit_entry(rdram, t);
    call20(rdram, ctx, s156::classify_combatant_action_address, record);
    call20(rdram, ctx, s20::no_fight_hook_address);
    ready(rdram, ctx, t);
}

// commit_restore_level(task): the level count back from its saved value.
ZEPHR_FUNC void func_80239C8C_5EAAEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    call(rdram, ctx, s11::end_action_sequence_here, record_by_kind(rdram, t));
    ready(rdram, ctx, t);
}

// commit_class9_technique(task): the entry's technique as class 9; the fourth list gains a row.
ZEPHR_FUNC void func_80239CF4_5EAB54(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (waiting(rdram, t)) return;
    const uint32_t record = commit_entry(rdram, t);
    store_u8(rdram, record + rec_class, 9);
    if (data_u8(rdram, g::menu_branch_byte) == 1) fill_levels(rdram, ctx, record, 0, 1);
    set_data_u8(rdram, g::menu_branch_byte, 2);
    set_data_u8(rdram, g::menu_fourth_count_byte, data_u8(rdram, g::menu_fourth_count_byte) + 1);
    ready(rdram, ctx, t);
}

// commit_level_choice(task): class 10 with the record row under the cursor.
ZEPHR_FUNC void func_80239DFC_5EAC5C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (waiting(rdram, t)) return;
    const uint32_t record = record_by_kind(rdram, t);
    store_u8(rdram, record + rec_class, 10);
    fill_levels(rdram, ctx, record, load_u8(rdram, t + task::cursor), 0);
    ready(rdram, ctx, t);
}

// finish_by_record_class(task): the AI's choice completed by its class.
ZEPHR_FUNC void func_80239E80_5EACE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t record = record_by_kind(rdram, t);
    const uint8_t c = load_u8(rdram, record + rec_class);
    if (c == 10) {
        fill_levels(rdram, ctx, record, load_u8(rdram, record + rec_action), 0);
    } else if (c == 11 || c == 12) {
        const uint32_t own = own_record(rdram, t);
        const uint8_t own_class = load_u8(rdram, own + rec_class);
        if (own_class == 11 || own_class == 12) {
            store_u8(rdram, g::game_state + gs_flag_1035, 1);
            set_ready_bit(rdram, own);
        }
        return set_handler(rdram, ctx, t, s20::close_command_task_address);
    } else {
        store_u32(rdram, record + rec_technique, technique(load_u8(rdram, record + rec_action)));
        call20(rdram, ctx, s20::no_fight_hook_address);
    }
    ready(rdram, ctx, t);
}

// mark_command_ready(task): the own record's command is ready; the labels go.
ZEPHR_FUNC void func_8023A09C_5EAEFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    set_ready_bit(rdram, own_record(rdram, t));
    clear_text(rdram, ctx, 10);
    set_handler(rdram, ctx, t, s20::close_command_task_address);
}

// close_command_task(task): the menu's latch and repeat are released for player kinds; the task ends.
ZEPHR_FUNC void func_8023A0EC_5EAF4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    end_menu(rdram, ctx, t);
    store_u32(rdram, section20_data(g::overlay20_aux_task), 0);
    call(rdram, ctx, s6::destroy_task, t);
}

// fade_out_command_rows(task, objects): the icons hidden, the rows fading by 16 a frame, then the cancel close.
ZEPHR_FUNC void func_80239FB4_5EAE14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t first = load_u32(rdram, objects), second = load_u32(rdram, objects + 4);
    set_visible(rdram, second, false);
    if (!missing(first) && !missing(second)) store_u8(rdram, first + object_visible, load_u8(rdram, second + object_visible));
    for (int32_t i = 0; i < load_u8(rdram, t + task::shown_rows); ++i) {
        for (uint32_t pointer : {g::shown_panel_bars, g::shown_panel_tags}) {
            const uint32_t object = panel_object(rdram, pointer, i);
            set_alpha(rdram, object, alpha_of(rdram, object) - static_cast<int32_t>(fade_step));
        }
    }
    if (alpha_of(rdram, panel_object(rdram, g::shown_panel_bars, 0)) <= fade_step)
        set_handler(rdram, ctx, t, s20::close_command_task_phase5_address);
}

// close_command_task_phase5(task): the cancelled turn sets the fight phase 5; the task ends.
ZEPHR_FUNC void func_8023A154_5EAFB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_u8(rdram, g::game_state + gs_phase, 5);
    const uint32_t own = own_record(rdram, t);
    store_u8(rdram, own + rec_status_byte, static_cast<uint8_t>(load_u8(rdram, own + rec_status_byte) & 0xF8));
    end_menu(rdram, ctx, t);
    call(rdram, ctx, s6::destroy_task, t);
}
