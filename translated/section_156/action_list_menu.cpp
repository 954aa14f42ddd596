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
// Used directly as an address, while the descriptor and format addresses above go through
// module_data() first.
constexpr uint32_t action_table = 0x801842A0, action_entry_size = 28;
// The cursor byte is the same one the prompt state uses as its choice, so clearing it while
// building the menu selects the first choice.
constexpr uint32_t menu_opener = 0x94, menu_cursor = 0x91;
constexpr uint32_t chain_actions = 0x378;  // u8 per line of record A
// The upper half, 0x0300, equals stick_left and stick_right together, the two directions that
// toggle the choice.
constexpr uint32_t repeat_buttons = 0x03000000;

struct Panel {
    int32_t x, y, w, h;
};
// The counter is an address in guest memory. The caller clears it once and passes the same one for
// each panel of its screen.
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
    // Tested from the top down: 499 gives 3, 200 gives 1, and 199 or less gives 0. The menu lists
    // one action more, so the result stands for 1 to 5 lines.
    const uint8_t t = v == 500 ? 4 : v >= 400 ? 3 : v >= 300 ? 2 : v >= 200 ? 1 : 0;
    store_u8(rdram, record + rec::chain_count, t);
}

// start_action_list_menu(opening task) -> the menu task or 0
ZEPHR_FUNC void func_8037F410_823030(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t opener = arg_u32(ctx, 0);
    uint32_t menu = 0;
    {
        GuestFrame frame(ctx, 0x18);
        // The new task hangs under the task currently in game_state, not under the opener, which
        // is only remembered.
        menu = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, game_state_word(rdram, current_task_word), module_data(menu_descriptor)));
    }
    // The exit state needs the opener to hand control back, so it is stored as soon as the task is
    // known to exist.
    if (!missing(menu)) store_u32(rdram, menu + menu_opener, opener);
    return_u32(ctx, menu);
}

// build_action_list_menu(menu task): the panels and record A's lines, then the cursor
ZEPHR_FUNC void func_8037F5F0_823210(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t menu = arg_u32(ctx, 0);
    const uint32_t a = g::game_state + rec::current;
    GuestFrame frame(ctx, 0x60);
    // The counter lives in this function's own frame, which therefore has to stay open until the
    // last panel is spawned.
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
            // Two loads are needed: the table entry's first word is a pointer, and the name is the
            // first word of what it points to. Action 2 has its entry 56 bytes into the table.
            const uint32_t name = load_u32(rdram, load_u32(rdram, action_table + action_entry_size * e));
            call_guest(rdram, ctx, s6::print_text, m + 3, uint32_t{76}, 104 + 12 * m, module_data(line_format), uint32_t{4}, uint32_t{0},
                       m + 1, name);
        }
    }
    // This panel lies behind the choice marks, which the later states print at 192, 181.
    spawn_panel(rdram, ctx, menu, counter, {186, 180, 80, 16});
    // The height grows with the list at 12 per line: a count of 2 gives 40, the largest count of 4
    // gives 64.
    spawn_panel(rdram, ctx, menu, counter, {70, 102, 192, 12 * int32_t{t} + 16});
    refill_objects(rdram, ctx, menu);
    store_u8(rdram, menu + menu_cursor, 0);
    call_guest(rdram, ctx, s6::set_button_repeat, repeat_buttons, uint32_t{10}, uint32_t{3}, uint32_t{0});
    install(rdram, ctx, menu, s156::set_screen_prompt_state_address);
}

// The slot screen's prompt and slot choice: left or right toggles the choice,
// up and down move the row (wrapping), A confirms; the first choice stores
// record A's list in the chosen slot. The input is the virtual pad at
// game_state +0x9C.
namespace {

// The row is kept signed so that moving up from 0 gives -1, which the slot selection can recognise
// and wrap.
constexpr uint32_t row = 0x90, choice = 0x91, removed_offset = 0x98;  // s8, u8, u8
constexpr uint32_t virtual_pad = 0x9C, pad_pressed = 0x04, pad_edges = 0x0C;
constexpr uint16_t stick_up = 0x0800, stick_down = 0x0400, stick_left = 0x0200, stick_right = 0x0100, button_a = 0x8000;
constexpr uint32_t prompt_marks = 0x8038BCC0, slot_marks = 0x8038BD28;
constexpr uint32_t clear_6 = 0x8038BCD4, clear_7 = 0x8038BCD8, slot_title = 0x8038BCDC;
constexpr uint32_t slot_row_formats[3] = {0x8038BD3C, 0x8038BD44, 0x8038BD4C}, slot_note_formats[3] = {0x8038BD54, 0x8038BD60, 0x8038BD6C};
constexpr uint32_t exit_formats = 0x8038BD78;
constexpr uint32_t slot_words = 0x80389794;  // two words; the second is printed
// A slot is a count byte followed by the list. The longest list is 5 bytes, so it fits in the 7.
constexpr uint32_t level_slots = 0x8017DF14, level_slot_size = 7;
constexpr uint32_t move_sound = 0x300, confirm_sound = 0x104;
constexpr uint32_t owner_state = 0x8021C934;

uint16_t virtual_pad_u16(const uint8_t* rdram, uint32_t field) { return load_u16(rdram, g::game_state + virtual_pad + field); }
void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    play_sound(rdram, ctx, id);
}
// The guest call must receive exactly the words the format uses. Pass zero, two, three or four
// words: the default branch reads four, so a list of another size would be read past its end.
void print_words(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format, std::initializer_list<uint32_t> words) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t* w = words.begin();
    switch (words.size()) {
    case 0: call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format)); break;
    case 2: call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), w[0], w[1]); break;
    case 3: call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), w[0], w[1], w[2]); break;
    default: call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), w[0], w[1], w[2], w[3]); break;
    }
}
void toggle_choice(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    // Left and right do the same thing, and both at once still toggle only once.
    if ((virtual_pad_u16(rdram, pad_edges) & (stick_left | stick_right)) == 0) return;
    sound(rdram, ctx, move_sound);
    store_u8(rdram, task + choice, load_u8(rdram, task + choice) ^ 1);
}
// Each option takes two words: 1, 0 for the chosen one and 0, 3 for the other. Changing the choice
// swaps the pairs.
void print_choice_marks(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t format) {
    if (load_u8(rdram, task + choice) == 0) {
        print_words(rdram, ctx, 2, 192, 181, format, {1, 0, 0, 3});
    } else {
        print_words(rdram, ctx, 2, 192, 181, format, {0, 3, 1, 0});
    }
}
// Reads the pressed field, while the stick directions are taken from the edges field.
bool a_pressed(const uint8_t* rdram) { return (virtual_pad_u16(rdram, pad_pressed) & button_a) != 0; }
void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, handler);
}

}  // namespace

// set_screen_prompt_state(screen task, object array)
ZEPHR_FUNC void func_8037F8C4_8234E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Toggling comes before printing and before the A test, so the marks and a confirmation in the
    // same run both use the new choice.
    toggle_choice(rdram, ctx, task);
    print_choice_marks(rdram, ctx, task, prompt_marks);
    if (!a_pressed(rdram)) return;
    // The second choice leaves at once and stores nothing.
    if (load_u8(rdram, task + choice) != 0) return next_state(rdram, ctx, task, s156::set_screen_exit_state_address);
    store_u8(rdram, task + row, 0);
    // The object's index is 2 plus a byte kept in the task, so a byte of 0 selects the third word
    // of the array. The entry is destroyed only if it is present.
    const uint32_t removed = load_u32(rdram, objects + 4 * (2u + load_u8(rdram, task + removed_offset)));
    if (!missing(removed)) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_object, removed);
    }
    // Slots 6 and 7 held the fourth and fifth action lines of a long list. Slots 3 to 5 need no
    // such step, because the slot rows are printed over them.
    print_words(rdram, ctx, 6, 0, 0, clear_6, {});
    print_words(rdram, ctx, 7, 0, 0, clear_7, {});
    print_words(rdram, ctx, 1, 66, 87, slot_title, {4, 0});
    GuestFrame frame(ctx, 0x50);
    const auto counter = static_cast<uint32_t>(frame.at(0x48));
    store_u8(rdram, counter, 0);
    spawn_panel(rdram, ctx, task, counter, {60, 120, 168, 40});
    // Both halves hold 0x0C00, which is stick_up and stick_down, since this state moves through
    // rows.
    call_guest(rdram, ctx, s6::set_button_repeat, uint32_t{0x0C000C00}, uint32_t{10}, uint32_t{3}, uint32_t{0});
    install(rdram, ctx, task, s156::set_screen_slot_select_state_address);
}

// set_screen_slot_select_state(screen task, object array)
ZEPHR_FUNC void func_8037FAF4_823714(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t note = load_u32(rdram, module_data(slot_words) + 4);
    const uint16_t edges = virtual_pad_u16(rdram, pad_edges);
    auto r = static_cast<int8_t>(load_u8(rdram, task + row));
    // Up wins when both directions are flagged, so the row moves by one step at most.
    if ((edges & stick_up) != 0) {
        sound(rdram, ctx, move_sound);
        --r;
    } else if ((edges & stick_down) != 0) {
        sound(rdram, ctx, move_sound);
        ++r;
    }
    // The row is stored unwrapped for a moment, as 255 after moving up from 0. The wrapped value
    // replaces it below, before the rows are drawn.
    store_u8(rdram, task + row, static_cast<uint8_t>(r));
    toggle_choice(rdram, ctx, task);
    print_choice_marks(rdram, ctx, task, slot_marks);
    // Wraps over three slots: up from row 0 lands on 2, down from row 2 lands on 0.
    if (r < 0) r = 2;
    if (r >= 3) r = 0;
    store_u8(rdram, task + row, static_cast<uint8_t>(r));
    const uint8_t c = load_u8(rdram, task + choice);
    const uint32_t a = g::game_state + rec::current;
    for (uint32_t i = 0; i < 3; ++i) {
        // Colour 0 marks the selected row, and only while the first choice is active; with the
        // second choice all three rows get colour 3.
        const uint32_t colour = static_cast<int32_t>(i) == r && c == 0 ? 0 : 3;
        uint32_t text = 0;
        {
            GuestFrame frame(ctx, 0x18);
            text = static_cast<uint32_t>(call_guest(rdram, ctx, s11::build_sequence_glyph_text, i, a));
        }
        // Rows use text slots 3 to 5 and notes 6 to 8, side by side at heights 121, 133 and 145.
        print_words(rdram, ctx, 3 + i, 66, 121 + 12 * static_cast<int32_t>(i), slot_row_formats[i], {1, colour, text});
        print_words(rdram, ctx, 6 + i, 122, 121 + 12 * static_cast<int32_t>(i), slot_note_formats[i], {1, colour, note});
    }
    if (!a_pressed(rdram)) return;
    sound(rdram, ctx, confirm_sound);
    // Only the first choice writes to the slot; either choice then goes on to the exit state.
    if (c == 0) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s156::store_level_list_in_slot, uint32_t{static_cast<uint8_t>(r)}, a);
    }
    next_state(rdram, ctx, task, s156::set_screen_exit_state_address);
}

// store_level_list_in_slot(slot, record): the record's count + 1 list bytes into the slot, and the slot's count
ZEPHR_FUNC void func_8037F448_823068(uint8_t* rdram, zephr_context* ctx) {
    const auto slot = static_cast<uint8_t>(arg_u32(ctx, 0));
    const uint32_t record = arg_u32(ctx, 1);
    // Slots lie 7 bytes apart, so slot 2 starts 14 bytes in.
    const uint32_t e = level_slots + level_slot_size * slot;
    const uint8_t c = load_u8(rdram, record + rec::chain_count);
    // A count of 3 copies four bytes to offsets 1 to 4. The upper bound of 4 keeps the copy inside
    // the slot.
    if (c >= 1 && c <= 4) copy_guest_bytes(rdram, e + 1, record + chain_actions, c + 1u);
    // The slot holds the number of actions, which is one more than the record's chain count.
    store_u8(rdram, e, static_cast<uint8_t>(c + 1));
}

// set_screen_exit_state(screen task): the texts cleared and the owner handed back to the fight
ZEPHR_FUNC void func_8037FEE4_823B04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::clear_button_repeat, uint32_t{0});
    }
    // Covers each text slot the screen has used: title 1, choice marks 2, rows 3 to 5 and notes 6
    // to 8. Each has its own format, 4 bytes apart.
    for (uint32_t i = 1; i <= 8; ++i) print_words(rdram, ctx, i, 0, 0, exit_formats + 4 * (i - 1), {});
    GuestFrame frame(ctx, 0x18);
    // The opener is read out of the task, so this has to happen before the task is destroyed.
    install(rdram, ctx, load_u32(rdram, task + menu_opener), section20_handler(owner_state));
    call_guest(rdram, ctx, s6::destroy_task, task);
}
