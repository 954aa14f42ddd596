// The main choice's left option: a two-row list whose rows hand the screen
// to a child screen task (from section-11 data) over the dimmed fight view.
// The command task waits for the child, then either commits the command the
// child chose or reloads the menu's resources and shows the list again.
#include "command_task.h"

using namespace velquora::section20::turn;

namespace {

constexpr uint32_t child_row = 0x91, child_own = 0x98, child_other = 0x9C;
constexpr uint32_t state5_first = 6, state5_second = 0;

bool child_running(const uint8_t* rdram, uint32_t t) { return load_u32(rdram, t + task_first_child) != 0; }
void show_objects(uint8_t* rdram, zephr_context* ctx, uint32_t t, bool shown) {
    call(rdram, ctx, s11::set_object_chain_visible, load_u32(rdram, t + task_objects), shown ? 1u : 0u);
}
bool loads_done(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    return call20(rdram, ctx, s20::step_fight_resource_loads_address, t) == 1;
}

}  // namespace

// command_left_list(task, objects): the two rows; a chosen row starts the child screen.
ZEPHR_FUNC void func_8023748C_5E82EC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const int8_t slide = task_s8(rdram, t, task::slide);
    if (slide == 0) {
        if (child_running(rdram, t)) return;
        show_objects(rdram, ctx, t, true);
        if (call20(rdram, ctx, s20::step_cursor_address, t) == 0) {
            if (repeated(rdram, t, pad::right) || pressed(rdram, t, pad::b)) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, -1);
                set_u8(rdram, t, task::page, 0);
                call20(rdram, ctx, s20::build_main_choice_panel_address, t, objects);
            } else if (pressed(rdram, t, pad::a)) {
                sound(rdram, ctx, sound_move);
                set_u8(rdram, t, task::slide, 1);
                const int8_t cursor = task_s8(rdram, t, task::cursor);
                if (cursor >= 0 && cursor <= 2) set_u8(rdram, t, task::chosen_entry, cursor);
            }
        }
        call20(rdram, ctx, s20::show_scroll_arrows_address, t, objects, 255u);
    } else if (slide == -1) {
        call20(rdram, ctx, s20::slide_command_panel_address, t, objects, 0u);
        if (task_s8(rdram, t, task::slide) == 0) set_handler(rdram, ctx, t, s20::command_main_choice_address);
    } else if (slide == 1 && !child_running(rdram, t)) {
        show_objects(rdram, ctx, t, false);
        call20(rdram, ctx, s20::set_overlay20_flag_23264_address, 0u);
        call20(rdram, ctx, s20::reset_resource_load_step_address);
        call20(rdram, ctx, s20::create_dim_task_once_address);
        call(rdram, ctx, s11::start_task_state5, t, section20_data(s20::command_left_spawn_child_address), state5_first,
             state5_second);
    }
}

// command_left_spawn_child(task): the child screen task for the chosen row.
ZEPHR_FUNC void func_80237630_5E8490(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t child = static_cast<uint32_t>(call(rdram, ctx, s6::create_task, t, g::left_child_descriptor));
    // No free task node: the state stays and tries again next frame.
    if (missing(child)) return;
    store_u8(rdram, child + child_row, load_u8(rdram, t + task::chosen_entry));
    store_u32(rdram, child + child_own, own_record(rdram, t));
    store_u32(rdram, child + child_other, other_record(rdram, t));
    set_handler(rdram, ctx, t, s20::command_left_wait_child_address);
}

// command_left_wait_child(task): a command from the child is committed; an ended child returns to the list.
ZEPHR_FUNC void func_80237694_5E84F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u8(rdram, t + task::child_chose) != 0) {
        const uint32_t own = own_record(rdram, t);
        store_u32(rdram, t + task::technique_table,
                  velquora::relocated_address(156, s156::link_address, g::technique_table_kind_2));
        call20(rdram, ctx, s156::classify_menu_action_11_12_address, own);
        store_u8(rdram, own + rec_status_byte, static_cast<uint8_t>((load_u8(rdram, own + rec_status_byte) & 0xF8) | 0x80));
        set_handler(rdram, ctx, t, s20::command_left_finish_address);
    } else if (!child_running(rdram, t) && loads_done(rdram, ctx, t)) {
        call20(rdram, ctx, s20::set_overlay20_flag_23264_address, 1u);
        set_u8(rdram, t, task::slide, 0);
        set_handler(rdram, ctx, t,
                    query(rdram, ctx, s20::game_state_byte_1a_set_address, 0) ? s20::tab_browse_state_address
                                                                              : s20::command_left_list_address);
    }
}

// command_left_finish(task): once the child's resources are gone and the menu's are back, the task closes.
ZEPHR_FUNC void func_80237768_5E85C8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (call(rdram, ctx, s11::is_resource_set_unloaded) != 1 || !loads_done(rdram, ctx, t)) return;
    call20(rdram, ctx, s20::set_overlay20_flag_23264_address, 1u);
    if (!child_running(rdram, t)) set_handler(rdram, ctx, t, s20::close_command_task_address);
}
