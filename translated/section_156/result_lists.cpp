// After a fight: one child task every 32 frames per stat level gained (from
// the fight's level tally, in stat order) and then a wait or a hand-over; the
// paged list that steps line by line, five lines a page, by time-out, holding
// or pressing A or Z; the framed item window; and the three-entry choice menu.
#include <cmath>

#include "combat_moves.h"
#include "screen_objects.h"
#include "velquora/section_017.h"
#include "velquora/section_156/fight_records.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace tally = velquora::section156::fight::tally;

constexpr uint32_t counter = 0xB0;  // s16 of every task here
// Counted children.
constexpr uint32_t stat_index = 0x9C, made = 0xA9;           // u8 of the spawning task; a child's +0xA9 is its stat
constexpr uint32_t child_descriptor = 0x80389B28, follow_up_descriptor = 0x80389B50;
constexpr uint32_t tally_children = 0x21, tally_entries = 0x20, tally_hand_over = 0x22;  // u8 of the tally record
constexpr uint32_t stats = 6;
// The first controller's held and pressed buttons.
constexpr uint32_t pad_one = 0x80089474, pad_one_held = 2, pad_one_pressed = 4;
constexpr uint16_t a_or_z = 0x8000 | 0x2000;
// Paged list.
constexpr uint32_t shown = 0xA9;
constexpr uint32_t page_clear_format = 0x8038CB1C;
constexpr uint32_t lines_a_page = 5;
// Item window.
constexpr uint32_t item_id = 0xA1, parent_window_done = 0xB3;
constexpr uint32_t item_format = 0x8038CB24, item_clear_format = 0x8038CB2C;
constexpr uint32_t window_resource = 193, menu_resource = 303;
// Choice menu.
constexpr uint32_t cursor = 0xA4;  // s16 of the parent
constexpr uint32_t move_buttons[2] = {0xA8, 0xC8}, confirm_buttons[2] = {0xA0, 0xC0};  // u16 of game_state per channel
constexpr uint16_t up = 0x800, down = 0x400, confirm = 0x8000;
constexpr uint32_t line_formats[3] = {0x8038CB30, 0x8038CB40, 0x8038CB50};
constexpr uint32_t mark_format = 0x8038CB5C, mark_up = 0x8038CB68, mark_down = 0x8038CB74, mark_confirm = 0x8038CB80;
constexpr uint32_t bar_piece = 0x80384F24;
constexpr uint32_t move_sound = 768, confirm_sound = 260;

uint16_t pad(const uint8_t* rdram, uint32_t field) { return load_u16(rdram, pad_one + field); }
uint32_t parent_of(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + task_parent); }
void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format, uint32_t a = 0, uint32_t b = 0,
           uint32_t c = 0) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), a, b, c);
}
void destroy_object(uint8_t* rdram, zephr_context* ctx, uint32_t o) {
    if (missing(o)) return;  // fewer objects than the window or page expects: nothing to remove
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_object, o);
}
void go(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}
int16_t count_down(uint8_t* rdram, uint32_t task) {
    const auto c = static_cast<int16_t>(load_s16(rdram, task + counter) - 1);
    store_s16(rdram, task + counter, c);
    return c;
}

}  // namespace

// take_next_counted_slot(task, count of the current slot) -> the slot, 6 when no count is left
ZEPHR_FUNC void func_803831B8_826DD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t p = arg_u32(ctx, 1);
    for (uint32_t i = load_u8(rdram, task + stat_index); i < stats; i = load_u8(rdram, task + stat_index)) {
        const uint8_t n = load_u8(rdram, p);
        if (n != 0) {
            store_u8(rdram, p, static_cast<uint8_t>(n - 1));
            return return_u32(ctx, i);
        }
        store_u8(rdram, task + stat_index, static_cast<uint8_t>(i + 1));
        ++p;
    }
    return_u32(ctx, stats);
}

// spawn_counted_children(task): a child every 32 frames until the tally's total
ZEPHR_FUNC void func_80383210_826E30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_down(rdram, task) >= 0) return;
    const uint32_t record = tally::address();
    GuestFrame frame(ctx, 0x18);
    const auto child = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, module_data(child_descriptor)));
    const auto slot = static_cast<uint8_t>(call_guest(rdram, ctx, s156::take_next_counted_slot, task,
                                                      record + tally::list_rises + load_u8(rdram, task + stat_index)));
    if (!missing(child)) {
        store_u8(rdram, child + made, slot);
        store_s16(rdram, child + counter, 0);
    }
    const auto n = static_cast<uint8_t>(load_u8(rdram, task + made) + 1);
    store_u8(rdram, task + made, n);
    if (n == load_u8(rdram, record + tally_children)) {
        store_u8(rdram, task + made, 0);
        store_u8(rdram, task + stat_index, 0);
        install(rdram, ctx, task, load_u8(rdram, record + tally_hand_over) != 0 ? s156::tally_group1_step_state_address
                                                                                : s156::wait_then_hand_over_address);
    }
    store_s16(rdram, task + counter, 31);
}

// wait_then_hand_over(task): the counter runs out, or A or Z is pressed
ZEPHR_FUNC void func_803833A8_826FC8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t d = load_s16(rdram, task + counter);
    if (d == 0) {
        store_s16(rdram, task + counter, -1);
    } else {
        store_s16(rdram, task + counter, static_cast<int16_t>(d - 1));
        if ((pad(rdram, pad_one_pressed) & a_or_z) == 0) return;
    }
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, parent_of(rdram, task), module_data(follow_up_descriptor));
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// paged_list_delay(task)
ZEPHR_FUNC void func_803847DC_8283FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_down(rdram, task) < 0) go(rdram, ctx, task, s156::action_list_row_state_address);
}

// paged_list_advance(task, object array)
ZEPHR_FUNC void func_80384948_828568(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t g = load_s16(rdram, task + counter);
    const uint8_t k = load_u8(rdram, task + shown) & 3;
    if (g != 0) {
        store_s16(rdram, task + counter, static_cast<int16_t>(g - 1));
        const bool held = (pad(rdram, pad_one_held) & a_or_z) != 0, pressed = (pad(rdram, pad_one_pressed) & a_or_z) != 0;
        if (!((held && k != 0) || (pressed && k == 0))) return;
    } else {
        store_s16(rdram, task + counter, -1);
    }
    const auto n = static_cast<uint8_t>(load_u8(rdram, task + shown) + 1);
    store_u8(rdram, task + shown, n);
    if (n < load_u8(rdram, tally::address() + tally_entries)) {
        if (n % lines_a_page == 0) {
            for (uint32_t o = lines_a_page; o-- > 0;) {
                print(rdram, ctx, o, 0, 0, page_clear_format);
                destroy_object(rdram, ctx, owned_object(rdram, task, o + 2));
            }
        }
        return go(rdram, ctx, task, s156::action_list_row_state_address);
    }
    store_s16(rdram, task + counter, 200);
    go(rdram, ctx, task, s156::action_list_end_state_address);
}

// open_item_window(task): the item's text in a three-piece grey frame
ZEPHR_FUNC void func_80384BF8_828818(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t text = 0;
    {
        GuestFrame frame(ctx, 0x18);
        text = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_item_data_word, uint32_t{load_u8(rdram, task + item_id)}));
    }
    print(rdram, ctx, 0, 1158, 176, item_format, 4, 0, text);
    GuestFrame frame(ctx, 0x40);
    const auto pieces = static_cast<uint32_t>(frame.at(0x38));
    store_u8(rdram, pieces, 0);
    const int32_t places[3][3] = {{102, 80, 16}, {118, 96, 128}, {102, 224, 16}};
    for (uint32_t i = 0; i < 3; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(velquora::section_17::spawn_bank_object_overlay17_address), task, pieces, places[i][0], places[i][1],
                   uint32_t{166}, static_cast<uint32_t>(places[i][2]), uint32_t{32}, uint32_t{0}, uint32_t{0}, uint32_t{255}, uint32_t{203}, i);
    refill_objects(rdram, ctx, task);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t o = owned_object(rdram, task, i);
        if (missing(o)) continue;
        const uint32_t kind = load_u32(rdram, o + sprite_record);
        for (uint32_t c = 0; c < 3; ++c) {
            store_u8(rdram, kind + 0x08 + c, 192);
            store_u8(rdram, kind + 0x0C + c, 0);
        }
    }
    store_s16(rdram, task + counter, 60);
    install(rdram, ctx, task, s156::close_item_window_address);
}

// close_item_window(task)
ZEPHR_FUNC void func_80384E4C_828A6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_down(rdram, task) + 1 >= 0) return;
    print(rdram, ctx, 0, 0, 0, item_clear_format);
    for (uint32_t i = 3; i-- > 0;) destroy_object(rdram, ctx, owned_object(rdram, task, i));
    store_s16(rdram, task + counter, 5);
    go(rdram, ctx, task, s156::finish_item_window_address);
}

// finish_item_window(task): the parent told, the frame's image released, the task gone
ZEPHR_FUNC void func_80384ED0_828AF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_down(rdram, task) + 1 >= 0) return;
    store_u8(rdram, parent_of(rdram, task) + parent_window_done, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::release_resource_id, window_resource);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// choice_menu_delay(task): 101 frames
ZEPHR_FUNC void func_80385018_828C38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const auto c = static_cast<int16_t>(load_s16(rdram, task + counter) + 1);
    store_s16(rdram, task + counter, c);
    if (c <= 100) return;
    store_s16(rdram, task + counter, 0);
    go(rdram, ctx, task, s156::open_choice_menu_address);
}

// open_choice_menu(task): once resource 303 is loaded, the bar, the lines and the mark
ZEPHR_FUNC void func_80385060_828C80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x28);
    if (call_guest(rdram, ctx, s11::request_resource_load_checked, task, menu_resource, uint32_t{0}) == 0) return;
    const auto pieces = static_cast<uint32_t>(frame.at(0x20));
    store_u8(rdram, pieces, 0);
    for (uint32_t i = 0; i < 6; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(bar_piece), task, int32_t{100} + 16 * static_cast<int32_t>(i), int32_t{124},
                   uint32_t{i == 0 ? 0u : i == 5 ? 2u : 1u}, pieces);
    refill_objects(rdram, ctx, task);
    for (uint32_t i = 0; i < 3; ++i) print(rdram, ctx, 10 + i, 118, 128 + 12 * static_cast<int32_t>(i), line_formats[i], 1);
    print(rdram, ctx, 13, 106, 128, mark_format, 1, 1, 8);
    for (uint32_t channel = 0; channel < 2; ++channel)
        call_guest(rdram, ctx, s6::set_button_repeat, uint32_t{0x0C000000}, uint32_t{10}, uint32_t{3}, channel);
    install(rdram, ctx, task, s156::run_choice_menu_address);
}

// run_choice_menu(task): either controller moves the parent's cursor (wrapping) and confirms
ZEPHR_FUNC void func_80385208_828E28(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parent = parent_of(rdram, task);
    const auto any = [&](const uint32_t (&fields)[2], uint16_t bit) {
        return ((load_u16(rdram, g::game_state + fields[0]) | load_u16(rdram, g::game_state + fields[1])) & bit) != 0;
    };
    const auto move = [&](int16_t step, uint32_t format) {
        {
            GuestFrame frame(ctx, 0x18);
            play_sound(rdram, ctx, move_sound);
        }
        int16_t c = static_cast<int16_t>(load_s16(rdram, parent + cursor) + step);
        if (c < 0) c = 2;
        if (c > 2) c = 0;
        store_s16(rdram, parent + cursor, c);
        print(rdram, ctx, 13, 106, 128 + 12 * c, format, 1, 1, 8);
    };
    if (any(move_buttons, up)) move(-1, mark_up);
    if (any(move_buttons, down)) move(1, mark_down);
    if (!any(confirm_buttons, confirm)) return;
    print(rdram, ctx, 13, 106, 128 + 12 * load_s16(rdram, parent + cursor), mark_confirm, 1, 1, 4);
    {
        GuestFrame frame(ctx, 0x18);
        play_sound(rdram, ctx, confirm_sound);
    }
    store_s16(rdram, task + counter, 20);
    go(rdram, ctx, task, s156::choice_window_close_state_address);
}

// The list of the actions learned in the fight, five rows a page, and what
// follows it: the item reward of game mode 5 or the signal to the parent; the
// reward window's wait for its resource; the choice window's close.
namespace {

constexpr uint32_t action_table = 0x801842A0, action_entry_size = 28;
constexpr uint32_t row_format = 0x8038CB14, list_clear_format = 0x8038CB20;
constexpr uint32_t reward_descriptor = 0x80389B8C;
constexpr uint32_t window_flag = 0x80;  // of the parent's u16 +0xA4
constexpr uint32_t close_formats[4] = {0x8038CB8C, 0x8038CB90, 0x8038CB94, 0x8038CB98};
constexpr uint16_t reward_mode = 5;

// spawn_label_image(task, x, y, r, g, b, index, counter)
void label(uint8_t* rdram, zephr_context* ctx, uint32_t task, int32_t x, int32_t y, uint8_t grey, uint32_t index) {
    GuestFrame frame(ctx, 0x30);
    const auto made_objects = static_cast<uint32_t>(frame.at(0x28));
    store_u8(rdram, made_objects, 0);
    call_guest(rdram, ctx, s156::spawn_label_image, task, x, y, uint32_t{grey}, uint32_t{grey}, uint32_t{grey}, index, made_objects);
}
// Ends the wait of a countdown: at 0 at once, else after the decrement only on A or Z newly pressed.
bool wait_ends(uint8_t* rdram, uint32_t task) {
    const int16_t d = load_s16(rdram, task + counter);
    if (d == 0) {
        store_s16(rdram, task + counter, -1);
        return true;
    }
    store_s16(rdram, task + counter, static_cast<int16_t>(d - 1));
    return (pad(rdram, pad_one_pressed) & a_or_z) != 0;
}

}  // namespace

// action_list_start_state(list task, object array): the heading, or straight to the end for an empty list
ZEPHR_FUNC void func_80384718_828338(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, task + shown, 0);
    if (load_u8(rdram, tally::address() + tally_entries) == 0) {
        store_s16(rdram, task + counter, 0);
        return go(rdram, ctx, task, s156::action_list_end_state_address);
    }
    label(rdram, ctx, task, 0, 72, 160, 23);
    label(rdram, ctx, task, 46, 72, 255, 25);
    store_s16(rdram, task + counter, 10);
    go(rdram, ctx, task, s156::paged_list_delay_address);
}

// action_list_row_state(list task, object array): one row: its bar and the action's text
ZEPHR_FUNC void func_8038481C_82843C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t k = load_u8(rdram, task + shown);
    const auto r = static_cast<int32_t>(k % lines_a_page);
    label(rdram, ctx, task, 40, 90 + 20 * r, 160, 23);
    const uint8_t a = load_u8(rdram, tally::address() + tally::learned_list + k);
    const uint32_t text = load_u32(rdram, load_u32(rdram, action_table + action_entry_size * a));
    {
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s6::print_text, static_cast<uint32_t>(r), int32_t{92}, 93 + 20 * r, module_data(row_format), uint32_t{4}, text);
    }
    store_s16(rdram, task + counter, r == 4 ? 50 : 10);
    go(rdram, ctx, task, s156::paged_list_advance_address);
}

// action_list_end_state(list task, object array): after 200 frames or A or Z, the reward or the parent's signal
ZEPHR_FUNC void func_80384AB4_8286D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!wait_ends(rdram, task)) return;
    for (uint32_t i = 0; i < lines_a_page; ++i) print(rdram, ctx, i, 0, 0, list_clear_format);
    const uint32_t parent = parent_of(rdram, task);
    bool signal = true;
    if (load_u16(rdram, g::game_state + game_mode) == reward_mode) {
        GuestFrame frame(ctx, 0x20);
        set_f32(ctx, 12, 0.0f);
        set_f32(ctx, 14, 0.0f);
        ctx->r6 = 0;
        ctx->r7 = 0;
        frame.set_stack_argument(rdram, first_stack_argument, 0);
        LOOKUP_FUNC(s20::grant_random_item_reward_address)(rdram, ctx);
        const uint32_t item = result_u32(ctx);
        if (item != 0) {
            const auto reward = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, module_data(reward_descriptor)));
            // Without a reward task nothing would signal the parent: it is told here instead.
            if (!missing(reward)) {
                store_u8(rdram, reward + item_id, static_cast<uint8_t>(item));
                signal = false;
            }
        }
    }
    if (signal) store_u8(rdram, parent + parent_window_done, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// reward_wait_resource_state(reward task, object array): waits for the window's resource
ZEPHR_FUNC void func_80384BB8_8287D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s11::request_resource_load_checked, task, window_resource, uint32_t{0}) == 0) return;
    install(rdram, ctx, task, s156::open_item_window_address);
}

// choice_window_close_state(window task, object array): 21 frames, then the parent told and the window gone
ZEPHR_FUNC void func_8038540C_82902C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const int16_t before = load_s16(rdram, task + counter);
    store_s16(rdram, task + counter, static_cast<int16_t>(before - 1));
    if (before >= 0) return;
    const uint32_t parent = parent_of(rdram, task);
    store_u16(rdram, parent + cursor, static_cast<uint16_t>(load_u16(rdram, parent + cursor) | window_flag));
    for (uint32_t i = 0; i < 4; ++i) print(rdram, ctx, 10 + i, 0, 0, close_formats[i]);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::release_resource_id, menu_resource);
    call_guest(rdram, ctx, s6::clear_button_repeat_all);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// The stat gain screen: the fight's gains applied to the six stats and, when
// one rose, a panel row per stat every 10 frames (faster with A or Z), the
// raised rows brighter with their old value and a pulsing label; the panel
// closes after 200 frames or on A or Z and the action list follows.
namespace {

constexpr uint32_t stat_values = 0x8017DC40;
constexpr uint32_t stat_value_offsets[6] = {0x00, 0x08, 0x40, 0x42, 0x46, 0x44};
constexpr uint32_t old_values = 0x90, rose = 0xA0, stat_row = 0xA9;  // u16 x 6, u8, u8
constexpr uint32_t pulse_descriptor = 0x80389B64, action_list_descriptor = 0x80389B78;
constexpr uint32_t plain_row_format = 0x8038CB00, raised_row_format = 0x8038CAE0, stat_clear_format = 0x8038CB10;
constexpr uint32_t value_row_format = 0x8038CA30;
constexpr uint32_t pulse_clock = 0x30;  // u16 of game_state
constexpr uint32_t stat_rows = 6;

uint32_t stat_call(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t k) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, f, k));
}

}  // namespace

// stat_screen_start_state(stat task, object array)
ZEPHR_FUNC void func_803840A4_827CC4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for (uint32_t k = 0; k < stat_rows; ++k) store_u16(rdram, task + old_values + 2 * k, load_u16(rdram, stat_values + stat_value_offsets[k]));
    uint8_t m = 0;
    {
        GuestFrame frame(ctx, 0x18);
        m = static_cast<uint8_t>(call_guest(rdram, ctx, s156::award_fight_experience));
    }
    if (m == 0) {
        store_u8(rdram, task + rose, 0);
        store_s16(rdram, task + counter, 0);
        return go(rdram, ctx, task, s156::stat_screen_end_state_address);
    }
    store_u8(rdram, task + rose, m);
    store_u8(rdram, task + stat_row, 0);
    {
        GuestFrame frame(ctx, 0x48);
        const auto made_objects = static_cast<uint32_t>(frame.at(0x40));
        store_u8(rdram, made_objects, 0);
        call_guest(rdram, ctx, s11::spawn_object_two_colors, task, made_objects, int32_t{36}, int32_t{86}, uint32_t{240}, uint32_t{100},
                   uint32_t{11}, uint32_t{32}, uint32_t{32}, uint32_t{32}, uint32_t{128}, uint32_t{2}, uint32_t{32}, uint32_t{32}, uint32_t{32},
                   uint32_t{64});
    }
    label(rdram, ctx, task, 166, 88, 255, 24);
    label(rdram, ctx, task, 115, 88, 192, 12);
    store_s16(rdram, task + counter, 10);
    go(rdram, ctx, task, s156::stat_screen_delay_state_address);
}

// stat_screen_delay_state(stat task, object array): 11 frames before the first row
ZEPHR_FUNC void func_80384228_827E48(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_down(rdram, task) < 0) go(rdram, ctx, task, s156::stat_screen_row_state_address);
}

// stat_screen_row_state(stat task, object array): one stat's row
ZEPHR_FUNC void func_80384268_827E88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t k = load_u8(rdram, task + stat_row);
    const int32_t y = 100 + 14 * k;
    const bool raised = ((load_u8(rdram, task + rose) >> k) & 1) != 0;
    label(rdram, ctx, task, 46, y, raised ? 192 : 96, k + 6u);
    const uint32_t v = stat_call(rdram, ctx, s156::stat_level_number, k), w = stat_call(rdram, ctx, s156::stat_current_value, k);
    {
        GuestFrame frame(ctx, 0x40);
        if (raised) {
            call_guest(rdram, ctx, s6::print_text, uint32_t{k}, int32_t{117}, y, module_data(raised_row_format), uint32_t{1}, uint32_t{2}, v,
                       uint32_t{0}, uint32_t{0}, uint32_t{load_u16(rdram, task + old_values + 2u * k)}, uint32_t{1}, uint32_t{2}, w);
        } else {
            call_guest(rdram, ctx, s6::print_text, uint32_t{k}, int32_t{117}, y, module_data(plain_row_format), uint32_t{1}, uint32_t{0}, v,
                       uint32_t{0}, w);
        }
    }
    if (raised) {
        GuestFrame frame(ctx, 0x18);
        const auto pulse = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, module_data(pulse_descriptor)));
        // Without a pulse task the row is shown without its pulse.
        if (!missing(pulse)) {
            store_s16(rdram, pulse + counter, 2);
            store_u8(rdram, pulse + stat_row, static_cast<uint8_t>(k + 3));
        }
    }
    store_s16(rdram, task + counter, 10);
    go(rdram, ctx, task, s156::stat_screen_row_wait_state_address);
}

// stat_screen_row_wait_state(stat task, object array): 10 frames or A or Z, then the next row or the end
ZEPHR_FUNC void func_80384484_8280A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_down(rdram, task) >= 0 && (pad(rdram, pad_one_pressed) & a_or_z) == 0) return;
    const auto k = static_cast<uint8_t>(load_u8(rdram, task + stat_row) + 1);
    store_u8(rdram, task + stat_row, k);
    if (k < stat_rows) return go(rdram, ctx, task, s156::stat_screen_row_state_address);
    store_s16(rdram, task + counter, 200);
    go(rdram, ctx, task, s156::stat_screen_end_state_address);
}

// stat_screen_end_state(stat task, object array): after 200 frames or A or Z, the action list follows
ZEPHR_FUNC void func_80384514_828134(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!wait_ends(rdram, task)) return;
    for (uint32_t i = 0; i < stat_rows; ++i) print(rdram, ctx, i, 0, 0, stat_clear_format);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_task, parent_of(rdram, task), module_data(action_list_descriptor));
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// pulse_stat_label_state(pulse task, object array): the parent's label green and blue pulse with the clock
ZEPHR_FUNC void func_803845BC_8281DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t parent = parent_of(rdram, task);
    float s = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, parent);
        s = call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{static_cast<int16_t>(load_u16(rdram, g::game_state + pulse_clock) * 128)});
    }
    const auto c = static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(192.0f * std::fabs(s))));
    const uint32_t kind = owned_kind(rdram, parent, load_u8(rdram, task + stat_row));
    if (missing(kind)) return;  // the parent has no such label
    store_u8(rdram, kind + 0x09, c);
    store_u8(rdram, kind + 0x0A, c);
}

// print_value_row(value, row, word argument)
ZEPHR_FUNC void func_80382140_825D60(uint8_t* rdram, zephr_context* ctx) {
    const auto value = static_cast<uint8_t>(arg_u32(ctx, 0)), row_ = static_cast<uint8_t>(arg_u32(ctx, 1));
    const auto word = static_cast<uint8_t>(arg_u32(ctx, 2));
    print(rdram, ctx, row_ + 1u, 117, 100 + 14 * row_, value_row_format, 1, word, value);
}

// The result tally: two groups of six framed entries, dimmed, then lit one
// step at a time by highlight tasks that flash an entry for 33 frames.
namespace {

constexpr uint32_t group_1_highlight = 0x80389B3C;
constexpr uint32_t side_selector_byte = 0x1030;  // u8 of game_state: the icon colours of the group being built
constexpr uint32_t entry = 0xA9;                 // u8 of a highlight task
constexpr uint32_t none_left = 6;

// spawn_label_image with a colour.
void colour_label(uint8_t* rdram, zephr_context* ctx, uint32_t task, int32_t x, int32_t y, Rgba c, uint32_t index) {
    GuestFrame frame(ctx, 0x30);
    const auto made_objects = static_cast<uint32_t>(frame.at(0x28));
    store_u8(rdram, made_objects, 0);
    call_guest(rdram, ctx, s156::spawn_label_image, task, x, y, uint32_t{c.r}, uint32_t{c.g}, uint32_t{c.b}, index, made_objects);
}
void tally_label(uint8_t* rdram, zephr_context* ctx, uint32_t task, int32_t x, int32_t y, uint32_t index, uint32_t made_objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s156::spawn_count_sprite, task, x, y, index, made_objects);
}
void tally_icons(uint8_t* rdram, zephr_context* ctx, uint32_t task, int32_t top, uint32_t made_objects) {
    for (uint32_t i = 0; i < stats; ++i) {
        const int32_t x = 40 + 68 * static_cast<int32_t>(i / 2), y = top + 24 * static_cast<int32_t>(i % 2);
        GuestFrame frame(ctx, 0x20);
        call_guest(rdram, ctx, s156::spawn_row_sprite, task, x, y, uint32_t{32}, uint32_t{6}, made_objects);
        call_guest(rdram, ctx, s156::spawn_row_sprite, task, x, y, uint32_t{32}, i, made_objects);
    }
}
uint8_t cut(float v) { return static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(v))); }
void set_rgb(uint8_t* rdram, uint32_t kind, int channel, float v) {
    if (!missing(kind)) store_u8(rdram, kind + 0x08 + static_cast<uint32_t>(channel), cut(v));
}
// One frame of a highlight (group 0 or 1).
void flash_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, bool group_1) {
    const uint32_t parent = parent_of(rdram, task);
    const uint8_t k = load_u8(rdram, task + entry);
    const int16_t t = load_s16(rdram, task + counter);
    float s = 0.0f;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::collect_task_objects, parent);
        if (k == none_left) {
            call_guest(rdram, ctx, s6::destroy_task, task);
            return;
        }
        s = std::fabs(call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{static_cast<int16_t>(t * 128)}));
    }
    const auto object_kind = [&](uint32_t i) { return owned_kind(rdram, parent, i); };
    if (t <= 32) {
        const uint32_t label_kind = object_kind(1u + k);
        set_rgb(rdram, label_kind, 0, group_1 ? 255.0f - 255.0f * s : 255.0f);
        set_rgb(rdram, label_kind, 1, group_1 ? 255.0f - 80.0f * s : 255.0f - 128.0f * s);
        set_rgb(rdram, label_kind, 2, group_1 ? 255.0f : 255.0f - 255.0f * s);
    }
    if (t <= 16) {
        const uint32_t first = group_1 ? 19u : 7u;
        const uint32_t frame_kind = object_kind(first + 2u * k), icon_kind = object_kind(first + 2u * k + 1u);
        const float bright = 191.0f * s + 63.0f;
        if (group_1) {
            set_rgb(rdram, frame_kind, 1, 120.0f * s + 40.0f);
            set_rgb(rdram, frame_kind, 2, bright);
        } else {
            set_rgb(rdram, frame_kind, 0, bright);
            set_rgb(rdram, frame_kind, 1, 96.0f * s + 32.0f);
        }
        for (int c = 0; c < 3; ++c) set_rgb(rdram, icon_kind, c, bright);
    }
    store_s16(rdram, task + counter, static_cast<int16_t>(t + 1));
    if (t + 1 <= 32) return;
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

}  // namespace

// tally_screen_start_state(tally task, object array): the panel, dimmed, then the group steps
ZEPHR_FUNC void func_80382DA0_8269C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t record = tally::address();
    const uint8_t group_0_steps = load_u8(rdram, record + tally::list_rise_total), group_1_steps = load_u8(rdram, record + tally::stat_rise_total);
    if (group_0_steps == 0 && group_1_steps == 0) {
        store_s16(rdram, task + counter, 0);
        return go(rdram, ctx, task, s156::wait_then_hand_over_address);
    }
    GuestFrame frame(ctx, 0x48);
    const auto made_objects = static_cast<uint32_t>(frame.at(0x40));
    store_u8(rdram, made_objects, 0);
    call_guest(rdram, ctx, s11::spawn_object_two_colors, task, made_objects, int32_t{36}, int32_t{56}, uint32_t{240}, uint32_t{140}, uint32_t{11},
               uint32_t{32}, uint32_t{32}, uint32_t{32}, uint32_t{128}, uint32_t{2}, uint32_t{32}, uint32_t{32}, uint32_t{32}, uint32_t{64});
    for (uint32_t i = 0; i < stats; ++i) tally_label(rdram, ctx, task, 242, 90, i, made_objects);
    store_u8(rdram, g::game_state + side_selector_byte, 0);
    tally_icons(rdram, ctx, task, 72, made_objects);
    store_u8(rdram, g::game_state + side_selector_byte, 1);
    tally_icons(rdram, ctx, task, 144, made_objects);
    colour_label(rdram, ctx, task, 40, 60, {255, 128, 0, 255}, 8);
    colour_label(rdram, ctx, task, 40, 132, {0, 128, 255, 255}, 9);
    tally_label(rdram, ctx, task, 242, 92, 6, made_objects);
    tally_label(rdram, ctx, task, 242, 156, 7, made_objects);
    store_u8(rdram, task + 0xAB, static_cast<uint8_t>(call_guest(rdram, ctx, s6::collect_task_objects, task)));
    for (uint32_t i = 7; i <= 30; ++i) {
        const uint32_t kind = owned_kind(rdram, task, i);
        if (missing(kind)) continue;
        for (uint32_t c = 0; c < 3; ++c) store_u8(rdram, kind + 0x08 + c, static_cast<uint8_t>(load_u8(rdram, kind + 0x08 + c) >> 2));
    }
    store_u8(rdram, task + made, 0);
    store_u8(rdram, task + stat_index, 0);
    store_s16(rdram, task + counter, 10);
    install(rdram, ctx, task, group_0_steps == 0 ? s156::tally_group1_step_state_address : s156::spawn_counted_children_address);
}

// tally_group1_step_state(tally task, object array): a group-1 highlight every 32 frames
ZEPHR_FUNC void func_803832F4_826F14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (count_down(rdram, task) >= 0) return;
    const uint32_t record = tally::address();
    GuestFrame frame(ctx, 0x18);
    const auto child = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, task, module_data(group_1_highlight)));
    // The step is taken even without a highlight task: that highlight is left out.
    const auto slot = static_cast<uint8_t>(call_guest(rdram, ctx, s156::take_next_counted_slot, task,
                                                      record + tally::stat_rises + load_u8(rdram, task + stat_index)));
    if (!missing(child)) {
        store_u8(rdram, child + entry, slot);
        store_s16(rdram, child + counter, 0);
    }
    const auto n = static_cast<uint8_t>(load_u8(rdram, task + made) + 1);
    store_u8(rdram, task + made, n);
    if (n < load_u8(rdram, record + tally::stat_rise_total)) {
        store_s16(rdram, task + counter, 31);
        return;
    }
    store_s16(rdram, task + counter, 200);
    install(rdram, ctx, task, s156::wait_then_hand_over_address);
}

// flash_tally_entry_group0_state(highlight task, object array)
ZEPHR_FUNC void func_80383414_827034(uint8_t* rdram, zephr_context* ctx) { flash_entry(rdram, ctx, arg_u32(ctx, 0), false); }

// flash_tally_entry_group1_state(highlight task, object array)
ZEPHR_FUNC void func_80383A60_827680(uint8_t* rdram, zephr_context* ctx) { flash_entry(rdram, ctx, arg_u32(ctx, 0), true); }
