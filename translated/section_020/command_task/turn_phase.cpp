// What the command menu tells the rest of the fight: a phase code naming the
// category under the cursor of the command task that opened its menu; the
// fight's auxiliary task, made once; and the stepwise loading of the
// resources the command screens need.
#include "command_task.h"

using namespace velquora::section20::turn;

namespace {

constexpr uint32_t no_step = 255;

int8_t cursor_of(const uint8_t* rdram, uint32_t t) { return task_s8(rdram, t, task::cursor); }
// Code `codes[c]` for cursor c, 0 for a cursor outside the list.
template <size_t N>
int32_t by_cursor(int8_t c, const int32_t (&codes)[N]) {
    return c >= 0 && static_cast<size_t>(c) < N ? codes[c] : 0;
}

int32_t phase_of(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    const uint32_t handler = load_u32(rdram, t + task_handler);
    const auto in = [&](uint32_t address) { return handler == section20_data(address); };
    const int8_t c = cursor_of(rdram, t);
    if (in(s20::command_main_choice_address)) return 1;
    if (data_u8(rdram, g::menu_fourth_flag) == 1) return 8;
    if (in(s20::command_choice_input_state_address) || in(s20::build_command_choice_menu_address)) {
        if (load_u8(rdram, t + task::slide) == 0) return 10;
        if (query(rdram, ctx, s20::own_stance_bits_set_address, t)) return by_cursor(c, {11, 13});
        if (query(rdram, ctx, s20::own_status_word_negative_address, t)) return by_cursor(c, {15, 16, 14});
        return by_cursor(c, {12, 13, 11});
    }
    if (in(s20::command_left_list_address)) return by_cursor(c, {6, 7});
    if (in(s20::command_right_list_address)) {
        if (query(rdram, ctx, s20::own_status_word_negative_address, t)) return 4;
        // With the other stance set the list has two rows; cursor 2 falls to the general row.
        if (query(rdram, ctx, s20::other_stance_bits_set_address, t) && c >= 0 && c <= 1) return by_cursor(c, {3, 4});
        return by_cursor(c, {2, 3, 5});
    }
    if (in(s20::command_page_list_address)) return load_u8(rdram, t + task::chosen_entry);
    if (in(s20::command_third_list_address)) return by_cursor(c, {8, 9});
    if (in(s20::command_record_list_address)) return 9;
    if (in(s20::direction_ring_input_state_address) || in(s20::direction_pair_input_state_address) ||
        in(s20::build_direction_ring_address) || in(s20::build_direction_pair_address))
        return 11;
    return 0;
}

}  // namespace

// create_overlay20_aux_task_once(parent) -> 1 when the auxiliary task was made, 0 while one lives.
ZEPHR_FUNC void func_80236744_5E75A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = section20_data(g::overlay20_aux_task);
    if (load_u32(rdram, slot) != 0) return return_s32(ctx, 0);
    const uint32_t made = static_cast<uint32_t>(
        call(rdram, ctx, s6::create_task, arg_u32(ctx, 0), section20_data(g::aux_task_descriptor)));
    store_u32(rdram, slot, made);
    // Without a free task node nothing was made: 0, and a later call tries again.
    return_s32(ctx, made != 0 ? 1 : 0);
}

// get_overlay20_main_task_phase() -> the phase code 0..16 of the menu's command task.
ZEPHR_FUNC void func_80236788_5E75E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = load_u32(rdram, section20_data(g::overlay20_main_task));
    return_s32(ctx, t == 0 ? 0 : phase_of(rdram, ctx, t));
}

// step_fight_resource_loads(task) -> 1 when every resource of the mode's list is loaded.
ZEPHR_FUNC void func_80236A48_5E78A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t requester = arg_u32(ctx, 0);
    uint32_t list = g::fight_resource_list_first, count = 3;
    if (velquora::section20::rules::two_saved_fighters(rdram)) {
        list = g::fight_resource_list_third;
        count = 4;
    } else if (query(rdram, ctx, s20::game_state_byte_1a_set_address, 0)) {
        list = g::fight_resource_list_second;
        count = 4;
    }
    const uint32_t step_byte = section20_data(g::resource_load_step);
    for (uint32_t i = 0; i < count; ++i) {
        if (i != load_u8(rdram, step_byte)) continue;
        const int32_t loaded = call(rdram, ctx, s11::request_resource_load_checked, requester,
                                    uint32_t{load_u16(rdram, section20_data(list) + 2 * i)});
        store_u8(rdram, step_byte, static_cast<uint8_t>(load_u8(rdram, step_byte) + loaded));
    }
    if (load_u8(rdram, step_byte) >= count) {
        store_u8(rdram, step_byte, no_step);
        return return_s32(ctx, 1);
    }
    return_s32(ctx, 0);
}
