// The command task's first state, which each frame gives the turn to the
// menu, the banner of the kind-2 techniques, the per-type AI or a closing
// state; and the menu's first panel, the main choice between a left and a
// right option.
#include "command_task.h"

using namespace velquora::section20::turn;

namespace {

constexpr uint32_t repeat_mask = 0x0F000000, repeat_delay = 8, repeat_interval = 2;
constexpr uint32_t camera_mode_menu = 16;
constexpr uint32_t sound_menu_open = 629, sound_banner = 631;
constexpr uint32_t class_forced_end = 20;
constexpr uint32_t icon_bank = 544, icon_entry = 21;

uint32_t status_word(const uint8_t* rdram, uint32_t record) { return load_u32(rdram, record + rec_status); }

// The turn cannot be played: the other side is in class 11, the own status
// bits 25-28 hold 1 or 4, or bit 7 of the own byte +0x33 is set.
bool forced_end(const uint8_t* rdram, uint32_t own, uint32_t other) {
    // The four bits are compared as one number, not bit by bit: a status word of 0x02000000 gives
    // 1 and 0x08000000 gives 4, which both end the turn, while 0x0A000000 gives 5 and does not.
    const uint32_t field = status_word(rdram, own) >> 25 & 0xF;
    return load_u8(rdram, other + rec_class) == 11 || field == 1 || field == 4 ||
           (load_u8(rdram, own + rec_low_byte) & 0x80) != 0;
}

void open_menu(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t own) {
    // Button repeat and the main-task word set here are undone by end_menu when the task closes.
    // It does so just for model kinds 0 to 2, the same kinds that can reach this call.
    call(rdram, ctx, s6::set_button_repeat, repeat_mask, repeat_delay, repeat_interval, uint32_t{side_byte(rdram)});
    call(rdram, ctx, s11::start_camera_mode_task, camera_mode_menu);
    call20(rdram, ctx, s156::build_combatant_menu_lists_address, own);
    store_u32(rdram, section20_data(g::overlay20_main_task), t);
    store_u32(rdram, g::game_state + 0x720, 0);
    store_u32(rdram, g::game_state + 0xABC, 0);
    sound(rdram, ctx, sound_menu_open);
    // This test comes first because its case must also clear byte +0x1A before entering the tab
    // window. If that byte is already set, the tab window opens with the byte left as it is;
    // otherwise the menu starts at the main choice.
    if (call(rdram, ctx, s11::is_state_2c_10_or_11) != 0) {
        store_u8(rdram, g::game_state + 0x1A, 0);
        set_handler(rdram, ctx, t, s20::tab_window_entry_address);
    } else if (query(rdram, ctx, s20::game_state_byte_1a_set_address, 0)) {
        set_handler(rdram, ctx, t, s20::tab_window_entry_address);
    } else {
        set_handler(rdram, ctx, t, s20::command_task_open_main_choice_address);
    }
}

void hide_and_slide(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    // The side icons are hidden again on each frame of a slide; command_main_choice shows them
    // once more when the slide field is back at 0.
    call(rdram, ctx, s11::set_objects_visible_range, objects, 0u, 2u, 0u);
    call20(rdram, ctx, s20::slide_command_panel_address, t, objects, 0u);
}

}  // namespace

// command_task_decide(task): menu, banner, AI or close, by the F bits, the model kind and the other side.
ZEPHR_FUNC void func_80236CC0_5E7B20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    call(rdram, ctx, s6::set_task_pausable, t);
    // The count is zeroed on each pass, so a state entered from here starts its wait at 0 unless a
    // branch below stores another value.
    store_u16(rdram, t + task::frame_count, 0);
    const uint32_t own = own_record(rdram, t), other = other_record(rdram, t);
    // The shift brings the record's byte +0x31 into the low eight bits of f. The bits 2 and 4
    // tested below are therefore among the three low bits that the 0xF8 masks clear, and 0x80 in
    // the same byte is the ready bit.
    const uint32_t f = status_word(rdram, own) >> 16;
    const bool other_ready = (load_u8(rdram, other + rec_status_byte) & 0x80) != 0;
    const uint8_t kind = kind_of(rdram, t);
    // The order of the cases matters. Kinds 0 to 2 with bit 2 set stop here even when the latch is
    // not obtained; the handler then stays the same and the test is repeated. A missing model
    // record counts as kind 0. If no case applies, the task likewise stays in this state.
    if ((f & 2) != 0 && kind <= 2) {
        if (call20(rdram, ctx, s20::take_menu_once_latch_address) == 1) open_menu(rdram, ctx, t, own);
    } else if ((f & 4) != 0 && other_ready && kind <= 2) {
        if (forced_end(rdram, own, other)) {
            store_u8(rdram, own + rec_class, class_forced_end);
            set_handler(rdram, ctx, t, s20::mark_command_ready_address);
        } else {
            store_u32(rdram, t + task::technique_table, velquora::relocated_address(156, s156::link_address, g::technique_table_kind_2));
            set_u8(rdram, t, task::slide, 0);
            sound(rdram, ctx, sound_banner);
            set_handler(rdram, ctx, t, s20::command_opening_banner_state_address);
        }
        // Recorded for the forced end as well as the banner; the forced end passes through
        // mark_command_ready to close_command_task, where end_menu clears the word again.
        store_u32(rdram, section20_data(g::overlay20_main_task), t);
    } else if ((f & 2) != 0 && kind == 3) {
        store_u16(rdram, t + task::frame_count, commit_wait);
        set_handler(rdram, ctx, t, s20::finish_by_record_class_address);
    } else if (other_ready) {
        if (forced_end(rdram, own, other)) {
            store_u8(rdram, own + rec_class, class_forced_end);
            set_handler(rdram, ctx, t, s20::mark_command_ready_address);
        } else {
            call20(rdram, ctx, s20::dispatch_object_type_ai_address, t, own);
            // Starting the count at 32 makes waiting() false at once, so commit_blinked_choice
            // turns the AI's cursor into a class or technique on its first run, without blinking a
            // tag.
            store_u16(rdram, t + task::frame_count, commit_wait);
            set_handler(rdram, ctx, t, s20::commit_blinked_choice_address);
        }
    } else if ((load_u8(rdram, other + rec_status_byte) & 7) == 0) {
        // The other side is neither ready nor has one of its low three bits set, so the own low
        // three bits are dropped too and the task closes without a command. The upper five bits
        // stay: 0x86 would become 0x80.
        store_u8(rdram, own + rec_status_byte, static_cast<uint8_t>(load_u8(rdram, own + rec_status_byte) & 0xF8));
        set_handler(rdram, ctx, t, s20::close_command_task_address);
    }
}

// command_task_open_main_choice(task, objects): the two side icons, bars and tags of the main choice.
ZEPHR_FUNC void func_80237004_5E7E64(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    call20(rdram, ctx, s20::reset_hud_item_flags_address);
    set_u8(rdram, t, task::facing_flag,
           call20(rdram, ctx, s20::combatant_facing_within_half_arc_address, acting_combatant_task(rdram)));
    set_u8(rdram, t, task::choice_flags, call20(rdram, ctx, s20::compute_main_choice_flags_address, t));
    // The icons must be the task's first two objects: the later states reach them as entries 0 and
    // 1 of the object array, for instance when fade_out_command_rows hides them.
    spawn_bank(rdram, ctx, t, {230, 133, 114, 32, 32, 32, 0, 255, icon_bank, icon_entry});
    spawn_bank(rdram, ctx, t, {102, 156, 114, 32, 32, 0, 0, 255, icon_bank, icon_entry});
    call20(rdram, ctx, s20::colour_side_icons_address, t, objects);
    set_u8(rdram, t, task::shown_rows, 2);
    // The count is taken before the bars are spawned, so it is the index of the left bar. With
    // just the two icons present it is 2, the bars take entries 2 and 3, and shown_panel_bars
    // becomes objects + 8.
    const uint32_t bars = object_count(rdram, ctx, t);
    const auto bar = [&](int32_t x) {
        // Variant 1 has left 96 and width 128, so x = -70 covers 26 to 154, centred on 90, and x =
        // 70 covers 166 to 294, centred on 230.
        return static_cast<uint32_t>(call20(rdram, ctx, s20::spawn_panel_bar_address, t, objects, 1u,
                                            static_cast<uint32_t>(x), 0u, 1u, 7u));
    };
    const uint32_t left_bar = bar(-70);
    bar(70);
    call20(rdram, ctx, s20::dim_main_choice_bars_address, t, left_bar);
    store_u32(rdram, section20_data(g::shown_panel_bars), objects + 4 * bars);
    // Counted again after both bars, for the same reason: the left tag becomes entry 0 of
    // shown_panel_tags and the right tag entry 1, matching the order of the bars.
    const uint32_t tags = object_count(rdram, ctx, t);
    // A tag is 104 wide from left 108, so at x = -70 it covers 38 to 142 and shares the bar's
    // centre at 90.
    const uint32_t left_tag = static_cast<uint32_t>(
        call20(rdram, ctx, s20::spawn_panel_tag_address, t, objects, 4u, static_cast<uint32_t>(-70), 0u, 1u));
    call20(rdram, ctx, s20::spawn_panel_tag_address, t, objects, 3u, 70u, 0u, 1u);
    call20(rdram, ctx, s20::dim_main_choice_tags_address, t, left_tag);
    store_u32(rdram, section20_data(g::shown_panel_tags), objects + 4 * tags);
    // Slide 0 means the panel is at rest; command_main_choice reads the pad in that case alone.
    set_u8(rdram, t, task::slide, 0);
    set_handler(rdram, ctx, t, s20::command_main_choice_address);
}

// command_main_choice(task, objects): left or right opens its panel, B leaves the menu.
ZEPHR_FUNC void func_80237250_5E80B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // The slide field is the state of this handler: 0 takes input, 1 moves to the left choice's
    // panel and -1 to the right one's. The copy is taken before any input, so a slide begun in
    // this call first moves on the next one.
    const int8_t slide = task_s8(rdram, t, task::slide);
    const uint8_t options = load_u8(rdram, t + task::choice_flags);
    if (slide == 0) {
        // Bit 2 of the flags allows left and bit 1 allows right. A direction that is not allowed
        // falls through to the later tests, so B still works while it is held. A acts as right.
        if (repeated(rdram, t, pad::left) && (options & 2) != 0) {
            sound(rdram, ctx, sound_move);
            set_u8(rdram, t, task::slide, 1);
            set_u8(rdram, t, task::page, -1);
            call20(rdram, ctx, s20::build_left_choice_panel_address, t, objects);
        } else if ((repeated(rdram, t, pad::right) || pressed(rdram, t, pad::a)) && (options & 1) != 0) {
            sound(rdram, ctx, sound_move);
            set_u8(rdram, t, task::slide, -1);
            call20(rdram, ctx, s20::build_right_choice_panel_address, t, objects);
        } else if (pressed(rdram, t, pad::b)) {
            const uint32_t own = own_record(rdram, t);
            // The signed comparison tests bit 31 of the record's state word: 10 is stored when it
            // is set, 20 when it is clear. The rows then fade out before the close that sets fight
            // phase 5.
            store_u16(rdram, own + rec_cancel, static_cast<int32_t>(load_u32(rdram, own + rec_state)) < 0 ? 10 : 20);
            set_handler(rdram, ctx, t, s20::fade_out_command_rows_address);
        } else if (query(rdram, ctx, s20::main_choice_blink_test_address, t)) {
            call(rdram, ctx, s11::blend_object_colors, panel_object(rdram, g::shown_panel_bars, 1), 0u,
                 uint32_t{side_byte(rdram)}, 1u, 27u, 7u, 27u);
        }
        call20(rdram, ctx, s20::colour_side_icons_address, t, objects);
        call(rdram, ctx, s11::set_objects_visible_range, objects, 0u, 2u, 1u);
    } else if (slide == 1) {
        hide_and_slide(rdram, ctx, t, objects);
        // The field is read again because the local copy predates the slide call. Until it reaches
        // 0 the handler stays here, and only then does the list state take over.
        if (task_s8(rdram, t, task::slide) == 0) {
            set_u8(rdram, t, task::cursor, 0);
            set_u8(rdram, t, task::child_chose, 0);
            set_handler(rdram, ctx, t, s20::command_left_list_address);
        }
    } else if (slide == -1) {
        hide_and_slide(rdram, ctx, t, objects);
        if (task_s8(rdram, t, task::slide) == 0) {
            // The cursor starts on the middle row, or the upper of the two middle ones: 5 rows
            // give 2 and 4 rows give 1. With no rows, -1 / 2 truncates to 0.
            set_u8(rdram, t, task::cursor, (task_s8(rdram, t, task::new_rows) - 1) / 2);
            set_handler(rdram, ctx, t, s20::command_right_list_address);
        }
    }
}
