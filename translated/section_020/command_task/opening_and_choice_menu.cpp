// The command task's openings (the fourth list entered straight from a task
// descriptor, the banner of the kind-2 techniques, the frame counter that
// the timed waits read) and the command choice menu: two or three items
// around a centre, chosen with the stick and committed with A.
#include "command_task.h"

using namespace velquora::section20::turn;

namespace {

constexpr uint32_t repeat_mask = 0x0F000000, repeat_delay = 8, repeat_interval = 2;
constexpr uint32_t camera_mode_menu = 16, sound_banner_end = 630;
constexpr uint32_t icon_bank = 544, icon_entry = 21, banner_entry = 22;
constexpr uint32_t marker_bank = 521, side_marker = 6, up_marker = 5;
// Both axes are compared strictly, so a tilt of 40 still counts as centred and 41 is the first
// that chooses.
constexpr int32_t stick_threshold = 40;
// One past the highest item index, 2, so a cursor holding it matches no item, and the first
// placement differs from it and is heard.
constexpr uint8_t no_item = 3;
constexpr uint16_t banner_frames = 16;

uint32_t object_at(const uint8_t* rdram, uint32_t objects, uint32_t i) { return load_u32(rdram, objects + 4 * i); }
void palette(uint8_t* rdram, zephr_context* ctx, uint32_t object, uint32_t a, uint32_t b) {
    call(rdram, ctx, s11::set_object_colors_from_palette, object, a, b);
}
// The state word is read as signed, so this is a test of its top bit alone.
bool own_state_negative(const uint8_t* rdram, uint32_t t) {
    return static_cast<int32_t>(load_u32(rdram, own_record(rdram, t) + rec_state)) < 0;
}
// A nonzero flag bars the item: its marker gets the other palette, and the stick cannot place the
// cursor on it.
uint8_t item_flag(const uint8_t* rdram, uint32_t i) { return load_u8(rdram, section20_data(g::hud_row_flags) + i); }

struct Offset { int32_t x, y; };

}  // namespace

// command_fourth_list_entry(task, objects): binds the task to its combatant and builds the fourth list.
ZEPHR_FUNC void func_80238484_5E92E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t parent = load_u32(rdram, t + task_parent);
    // This one comparison settles which side the task plays: own and opposite record here, and
    // below the pad block, 0x9C or 0xBC into the game state. They must agree, or one side's
    // buttons would drive the other side's record.
    const bool current = parent == game_word(rdram, gs_current_task);
    const uint32_t own = current ? velquora::section20::rules::current_record : velquora::section20::rules::other_record;
    store_u32(rdram, t + task::own_record, own);
    store_u32(rdram, t + task::other_record, velquora::section20::rules::opposite(own));
    store_u32(rdram, t + task::model_record, missing(parent) ? 0 : load_u32(rdram, parent + task_model));
    store_u32(rdram, t + task::pad, g::game_state + (current ? 0x9C : 0xBC));
    call(rdram, ctx, s6::set_button_repeat, repeat_mask, repeat_delay, repeat_interval, uint32_t{side_byte(rdram)});
    call(rdram, ctx, s11::start_camera_mode_task, camera_mode_menu);
    call20(rdram, ctx, s156::build_combatant_menu_lists_address, own);
    // The fourth list reads 2 as having no panel behind it and ignores back. The page list only
    // asks for nonzero, so its back still leads to the fourth list.
    set_data_u8(rdram, g::menu_branch_byte, 2);
    call20(rdram, ctx, s20::reset_hud_item_flags_address);
    const uint32_t icons = object_count(rdram, ctx, t);
    spawn_bank(rdram, ctx, t, {230, 64, 114, 32, 32, 32, 0, 255, icon_bank, icon_entry});
    spawn_bank(rdram, ctx, t, {102, 224, 114, 32, 32, 0, 0, 255, icon_bank, icon_entry});
    // The count taken before spawning is the index of the first new icon. Both icons must exist
    // before the two slots are used; if either spawn failed, neither is coloured or hidden.
    if (object_count(rdram, ctx, t) >= icons + 2) {
        palette(rdram, ctx, object_at(rdram, objects, icons), 1, 3);
        palette(rdram, ctx, object_at(rdram, objects, icons + 1), 1, 3);
        set_visible(rdram, object_at(rdram, objects, icons), false);
    }
    // A count byte of 0 or 1 still gives two rows, and any larger value gives three.
    const int32_t n = data_u8(rdram, g::menu_fourth_count_byte) < 2 ? 2 : 3;
    set_u8(rdram, t, task::shown_rows, n);
    uint32_t k = object_count(rdram, ctx, t);
    // Rows are 18 apart and centred on zero: n = 2 puts them at -9 and 9, n = 3 at -18, 0 and 18.
    // The tag loop below uses the same formula, so each tag lines up with its bar.
    for (int32_t i = 0; i < n; ++i)
        call20(rdram, ctx, s20::spawn_panel_bar_address, t, objects, 1u, 0u, static_cast<uint32_t>(9 - 9 * n + 18 * i), 8u, 9u);
    // k was counted before the bars were spawned, so this is the address of the first bar's slot
    // in the object list. The tags need a fresh count for the same reason.
    store_u32(rdram, section20_data(g::shown_panel_bars), objects + 4 * k);
    {
        GuestFrame frame(ctx, 0x18);
        const uint32_t tags = static_cast<uint32_t>(frame.at(0x10));
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, tags + i, load_u8(rdram, section20_data(g::fourth_row_tags) + i));
        k = object_count(rdram, ctx, t);
        for (int32_t i = 0; i < n; ++i)
            call20(rdram, ctx, s20::spawn_panel_tag_address, t, objects, uint32_t{load_u8(rdram, tags + static_cast<uint32_t>(i))},
                   0u, static_cast<uint32_t>(18 * i + 9 - 9 * n), 1u);
    }
    store_u32(rdram, section20_data(g::shown_panel_tags), objects + 4 * k);
    set_u8(rdram, t, task::slide, 0);
    // Starts on row 0 of two rows or row 1 of three.
    set_u8(rdram, t, task::cursor, n - 2);
    call20(rdram, ctx, s20::colour_panel_rows_address, t);
    set_handler(rdram, ctx, t, s20::command_fourth_list_address);
}

// command_opening_banner_state(task, objects): the banner until the counter passes 16, then the menu or the ring.
ZEPHR_FUNC void func_802387D4_5E9634(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // An empty object list marks the first run, so the banner is spawned once although this state
    // runs repeatedly.
    if (load_u32(rdram, t + task_objects) == 0)
        spawn_bank(rdram, ctx, t, {102, 120, 122, 80, 16, 0, 0, 255, icon_bank, banner_entry});
    // The counter values 0 to 16 keep the banner blending; 17 is the first that moves on.
    if (load_u16(rdram, t + task::frame_count) <= banner_frames) {
        call(rdram, ctx, s11::blend_object_colors, load_u32(rdram, t + task_objects), 768u, 4u, 11u, 1u, 4u, 3u);
        return;
    }
    sound(rdram, ctx, sound_banner_end);
    const uint32_t opponent = game_word(rdram, side_byte(rdram) == 0 ? gs_other_task : gs_current_task);
    const int32_t facing = call20(rdram, ctx, s20::combatant_facing_within_half_arc_address, opponent);
    // The choice menu adds its objects to those already present, so the banner has to go first.
    // The ring path needs no such step, because its builder destroys the task's objects itself.
    const auto to_menu = [&] {
        call(rdram, ctx, s6::destroy_object, object_at(rdram, objects, 0));
        set_handler(rdram, ctx, t, s20::build_command_choice_menu_address);
    };
    if (facing != 0) {
        // A nonzero flag is what later lets B leave the direction ring for the menu.
        set_u8(rdram, t, task::facing_flag, facing);
        return to_menu();
    }
    // With the flag at zero, a ring opened now or later from the menu cannot be left with B. The
    // menu is still offered if the other record's state is negative or the own stance bits are
    // set.
    set_u8(rdram, t, task::facing_flag, 0);
    if (static_cast<int32_t>(load_u32(rdram, other_record(rdram, t) + rec_state)) < 0 ||
        query(rdram, ctx, s20::own_stance_bits_set_address, t))
        return to_menu();
    set_handler(rdram, ctx, t, s20::build_direction_ring_address);
}

// command_count_frame(task): the frame counter the timed waits read.
ZEPHR_FUNC void func_80239FA0_5EAE00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // The count is 16 bits wide and wraps from 65535 to 0, so a state that times itself clears it
    // on entry or just before handing over.
    store_u16(rdram, t + task::frame_count, static_cast<uint16_t>(load_u16(rdram, t + task::frame_count) + 1));
}

// build_command_choice_menu(task, objects): two items (stance) or three, with markers, bars and tags.
ZEPHR_FUNC void func_80238928_5E9788(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t side = own_record(rdram, t) != velquora::section20::rules::current_record ? 1 : 0;
    // The markers are spawned in item order, 0, 1 and then 2, so item i's marker is found at k + i
    // below.
    const uint32_t k = object_count(rdram, ctx, t);
    const bool two = query(rdram, ctx, s20::own_stance_bits_set_address, t);
    const int32_t marker_y = two ? 126 : 144;
    spawn_bank(rdram, ctx, t, {230, 144, marker_y, 8, 8, 8, 0, 255, marker_bank, side_marker});
    spawn_bank(rdram, ctx, t, {102, 168, marker_y, 8, 8, 0, 0, 255, marker_bank, side_marker});
    if (!two) spawn_bank(rdram, ctx, t, {102, 156, 126, 8, 8, 0, 0, 255, marker_bank, up_marker});
    const uint32_t n = two ? 2 : 3;
    set_u8(rdram, t, task::shown_rows, static_cast<int32_t>(n));
    const uint32_t flags = section20_data(g::hud_row_flags);
    // Item 1 is the one item that can be barred here; the others are cleared. With two items flag
    // 2 is left as it was, since the input state reads it only when three are shown.
    store_u8(rdram, flags + 1, static_cast<uint8_t>(call20(rdram, ctx, s20::side_flag_set_address, side)));
    store_u8(rdram, flags + 0, 0);
    if (!two) store_u8(rdram, flags + 2, 0);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t marker = object_at(rdram, objects, k + i);
        if (missing(marker)) continue;
        if (item_flag(rdram, i) != 0) palette(rdram, ctx, marker, 15, 2);
        else palette(rdram, ctx, marker, 1, 3);
    }
    static constexpr Offset two_items[2] = {{-70, 0}, {70, 0}};
    static constexpr Offset three_items[3] = {{-70, 20}, {70, 20}, {0, -20}};
    const Offset* at = two ? two_items : three_items;
    // Counted again after the markers, because the bars start here and the tags follow n slots
    // later. With k2 = 3 and n = 3 the bars begin at objects + 12 and the tags at objects + 24.
    const uint32_t k2 = object_count(rdram, ctx, t);
    for (uint32_t i = 0; i < n; ++i)
        call20(rdram, ctx, s20::spawn_panel_bar_address, t, objects, 1u, static_cast<uint32_t>(at[i].x),
               static_cast<uint32_t>(at[i].y), 2u, 4u);
    static constexpr uint32_t two_tags[2] = {15, 14}, three_tags[3] = {13, 14, 12}, negative_tags[3] = {17, 18, 16};
    // The stance is tested first, so a negative own state changes the tags of the three-item menu
    // only.
    const uint32_t* tags = two ? two_tags : own_state_negative(rdram, t) ? negative_tags : three_tags;
    for (uint32_t i = 0; i < n; ++i)
        call20(rdram, ctx, s20::spawn_panel_tag_address, t, objects, tags[i], static_cast<uint32_t>(at[i].x),
               static_cast<uint32_t>(at[i].y), 2u);
    store_u32(rdram, section20_data(g::shown_panel_bars), objects + 4 * k2);
    store_u32(rdram, section20_data(g::shown_panel_tags), objects + 4 * (k2 + n));
    // Here slide is no movement but a mark that an item has been placed. It starts at 0, and A
    // does nothing until the stick has set it.
    set_u8(rdram, t, task::slide, 0);
    set_u8(rdram, t, task::cursor, no_item);
    call20(rdram, ctx, s20::colour_panel_rows_flagged_address, t);
    set_handler(rdram, ctx, t, s20::command_choice_input_state_address);
}

// command_choice_input_state(task, objects): the stick places the cursor, A commits the item.
ZEPHR_FUNC void func_80238E60_5E9CC0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // The pad halfwords are read unsigned; without the cast a tilt to the left or down would look
    // like a large positive value.
    const int32_t x = static_cast<int16_t>(pad_u16(rdram, t, pad::stick_x));
    const int32_t y = static_cast<int16_t>(pad_u16(rdram, t, pad::stick_y));
    const int8_t old = task_s8(rdram, t, task::cursor);
    const bool three = load_u8(rdram, t + task::shown_rows) == 3;
    const auto place = [&](int32_t i) {
        set_u8(rdram, t, task::slide, 1);
        set_u8(rdram, t, task::cursor, i);
    };
    bool handled = false;
    // Up is tested before the sides, so a diagonal of x = 60, y = 60 takes item 2 when there are
    // three items and item 1 when there are two.
    if (y > stick_threshold && three && item_flag(rdram, 2) == 0) {
        place(2);
        handled = true;
    }
    if (!handled && x < -stick_threshold && item_flag(rdram, 0) == 0) {
        place(0);
        handled = true;
    }
    if (!handled && x > stick_threshold) {
        if (item_flag(rdram, 1) == 0) place(1);
        handled = true;
    }
    // Down is a second way to item 1, open while nothing is placed or item 1 is already chosen.
    // From item 0 or 2 it changes nothing.
    if (!handled && y < -stick_threshold && (old == 1 || load_u8(rdram, t + task::slide) == 0) && item_flag(rdram, 1) == 0)
        place(1);
    // The mark is not cleared in this state, so the choice stays when the stick returns to centre
    // and A can still commit it.
    const bool placed = load_u8(rdram, t + task::slide) != 0;
    if (placed) {
        if (task_s8(rdram, t, task::cursor) != old) sound(rdram, ctx, sound_move);
        call20(rdram, ctx, s20::colour_panel_rows_flagged_address, t);
    }
    if (!pressed(rdram, t, pad::a) || !placed) return;
    sound(rdram, ctx, sound_confirm);
    store_u16(rdram, t + task::frame_count, 0);
    const int8_t c = task_s8(rdram, t, task::cursor);
    // The blinked commit is the default. With two items, item 0 goes to the direction pair
    // instead; with three, item 2 goes to the ring unless the own state is negative.
    uint32_t next = s20::commit_blinked_choice_address;
    if (c == 0 && query(rdram, ctx, s20::own_stance_bits_set_address, t)) next = s20::build_direction_pair_address;
    if (c == 2 && !own_state_negative(rdram, t)) next = s20::build_direction_ring_address;
    set_handler(rdram, ctx, t, next);
}
