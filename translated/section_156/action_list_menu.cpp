// The action-list menu over the fight: the chain count of a record from its
// gauge (the menu lists count + 1 actions), the menu task's creation under the
// current combatant, and its first state that draws the three panels and the
// numbered lines of record A's actions before the cursor handler takes over.
#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t menu_descriptor = 0x80389780;
constexpr uint32_t title_format = 0x8038BC90, line_format = 0x8038BCB4;
constexpr uint32_t action_table = 0x801842A0, action_entry_size = 28;
constexpr uint32_t menu_opener = 0x94, menu_cursor = 0x91;
constexpr uint32_t chain_actions = 0x378;  // u8 per line of record A
constexpr uint32_t repeat_buttons = 0x03000000;

struct Panel {
    int32_t x, y, w, h;
};
void spawn_panel(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t counter, Panel p) {
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s11::spawn_object_two_colors, task, counter, p.x, p.y, p.w, p.h, uint32_t{11}, uint32_t{32}, uint32_t{32},
               uint32_t{32}, uint32_t{128}, uint32_t{2}, uint32_t{32}, uint32_t{32}, uint32_t{32}, uint32_t{64});
}

}  // namespace

// set_chain_count_from_gauge(record): 4 only at a full gauge of 500
ZEPHR_FUNC void func_8037F58C_8231AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0);
    const int16_t v = load_s16(rdram, record + rec::gauge);
    const uint8_t t = v == 500 ? 4 : v >= 400 ? 3 : v >= 300 ? 2 : v >= 200 ? 1 : 0;
    store_u8(rdram, record + rec::chain_count, t);
}

// start_action_list_menu(opening task) -> the menu task or 0
ZEPHR_FUNC void func_8037F410_823030(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t opener = arg_u32(ctx, 0);
    uint32_t menu = 0;
    {
        GuestFrame frame(ctx, 0x18);
        menu = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, game_state_word(rdram, current_task_word), module_data(menu_descriptor)));
    }
    if (!missing(menu)) store_u32(rdram, menu + menu_opener, opener);
    return_u32(ctx, menu);
}

// build_action_list_menu(menu task): the panels and record A's lines, then the cursor
ZEPHR_FUNC void func_8037F5F0_823210(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t menu = arg_u32(ctx, 0);
    const uint32_t a = g::game_state + rec::current;
    GuestFrame frame(ctx, 0x60);
    const auto counter = static_cast<uint32_t>(frame.at(0x58));
    store_u8(rdram, counter, 0);
    spawn_panel(rdram, ctx, menu, counter, {60, 84, 206, 16});
    const uint8_t t = load_u8(rdram, a + rec::chain_count);
    {
        GuestFrame args(ctx, 0x28);
        call_guest(rdram, ctx, s6::print_text, uint32_t{1}, uint32_t{66}, uint32_t{87}, module_data(title_format), uint32_t{4}, uint32_t{0},
                   uint32_t{t} + 1u);
        for (uint32_t m = 0; m <= t; ++m) {
            const uint8_t e = load_u8(rdram, a + chain_actions + m);
            const uint32_t name = load_u32(rdram, load_u32(rdram, action_table + action_entry_size * e));
            call_guest(rdram, ctx, s6::print_text, m + 3, uint32_t{76}, 104 + 12 * m, module_data(line_format), uint32_t{4}, uint32_t{0},
                       m + 1, name);
        }
    }
    spawn_panel(rdram, ctx, menu, counter, {186, 180, 80, 16});
    spawn_panel(rdram, ctx, menu, counter, {70, 102, 192, 12 * int32_t{t} + 16});
    refill_objects(rdram, ctx, menu);
    store_u8(rdram, menu + menu_cursor, 0);
    call_guest(rdram, ctx, s6::set_button_repeat, repeat_buttons, uint32_t{10}, uint32_t{3}, uint32_t{0});
    install(rdram, ctx, menu, s156::set_screen_prompt_state_address);
}
