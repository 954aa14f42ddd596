// The item menu task: one task whose handler goes from state to state. It
// opens with four choices in a diamond (the up choice opens the item grid,
// the others hand the task to the status, catalogue and options screens of
// section 153), or straight into the grid from another task; in the grid the
// player pages and moves a cursor and uses an item, whose model then flies
// to the character before the menu closes. Going back and closing wait five
// frames and run up to two transition routines first.
#include <cmath>
#include <cstdint>

#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/item_menu_records.h"
#include "velquora/section_011/screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"
#include "velquora/section_153.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace s20 = velquora::section_20;
namespace s153 = velquora::section_153;
namespace g = velquora::globals;
namespace im = velquora::section11::item_menu;
namespace slot = velquora::section11::item_slot;
namespace model = velquora::section11::model_record;
namespace obj = velquora::kernel::game_object;
namespace cs = velquora::kernel::controller_state;
namespace kv = velquora::kernel;

constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_start = 0x1000;
constexpr uint16_t delay_frames = 5;
// The phase byte falls as the menu proceeds: 3 when either opening handler runs, 2 from use_item,
// 1 when the flight ends. close_item_menu writes 0, and close_item_menu_after_use waits until it
// reads 0.
constexpr uint8_t phase_open = 3, phase_used = 2, phase_animation_ended = 1;
// This is the same value that start_item_preview writes to preview_shown, so the word stays 2
// while the grid and its preview change places. Both closing handlers write 0.
constexpr uint16_t grid_shown = 2;
constexpr uint16_t menu_closed_bit = 0x0010;
constexpr uint32_t all_text_slots = 28;
constexpr uint16_t choice_bank = 0x20E, grid_bank = 0x21C, grid_mark_bank = 0x209;
constexpr uint32_t character_0 = im::game_state_at(im::character_0);
constexpr uint32_t controller_record = im::game_state_at(0x9C);  // the record open_item_menu gives the task
// The next four offsets are not all in one record: task_parent is in the menu's own task, while
// the opener_ offsets are in the task it points to.
constexpr uint32_t task_parent = 0x0C;          // the task that opened the menu
constexpr uint32_t opener_controller = 0x94;    // that task's controller record
constexpr uint32_t opener_used = 0xAB, opener_page = 0xAA;
// This is an offset in the character record. use_item stores the item number there, and
// item_grid_use_fly reads it back to choose the target.
constexpr uint32_t action_byte = 0x2D9;
constexpr uint16_t grid_turn_step = 0x80;
constexpr uint32_t target_part = 3;

uint32_t controller(const uint8_t* rdram, uint32_t task) { return load_u32(rdram, task + im::controller); }
// A task without a controller record reads as no buttons pressed, so the step handlers keep
// running and simply see no input.
uint16_t pressed(const uint8_t* rdram, uint32_t task) {
    const uint32_t c = controller(rdram, task);
    return missing(c) ? 0 : load_u16(rdram, c + cs::pressed);
}
uint16_t directions(const uint8_t* rdram, uint32_t task) {
    const uint32_t c = controller(rdram, task);
    return missing(c) ? 0 : load_u16(rdram, c + cs::directions_new);
}

// The callers branch on this byte. With 0 the grid goes back to the four choices and an item takes
// effect at once; with 1 the grid was reached from an opener task, which is told of the use, and
// going back closes the menu.
int32_t byte_3a0(uint8_t* rdram, zephr_context* ctx) { return call_guest(rdram, ctx, s11::get_game_state_byte_3a0); }
void sound(uint8_t* rdram, zephr_context* ctx, uint32_t id) { call_guest(rdram, ctx, s6::play_sound_alt, id); }
void next_state(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}
// The arguments first and second are indexes into the item_menu_transitions table, not routine
// addresses. start_task_state5 keeps only their low byte.
void delayed(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler, uint32_t first, uint32_t second) {
    call_guest(rdram, ctx, s11::start_task_state5, task, handler, first, second);
}
void set_overlay17_flag(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s17::set_overlay17_flag_36644_address));
}
// Only bit 0x0010 is dropped and the rest of the halfword is kept: 0x0013 becomes 0x0003.
void clear_closed_bit(uint8_t* rdram) {
    const uint32_t at = im::game_state_at(im::flags_ef0);
    store_u16(rdram, at, static_cast<uint16_t>(load_u16(rdram, at) & ~menu_closed_bit));
}

// The entry follows from the page and slot bytes at the time of the call, so both must be up to
// date first. Every cursor move or page change in item_grid_step therefore rewrites the slot byte
// before the preview is shown.
uint32_t current_entry(const uint8_t* rdram, uint32_t task) {
    return slot::address(static_cast<uint32_t>(load_s8(rdram, task + im::page)), static_cast<uint32_t>(load_s8(rdram, task + im::slot)));
}

// Screen objects of the menu, counted by a byte in the caller's frame.
class Spawner {
public:
    // The counter is a guest address inside the caller's GuestFrame, so that frame must be
    // declared before the spawner and stay alive as long as it is used. The byte has to start at 0
    // before the first spawn call.
    Spawner(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t counter)
        : rdram_(rdram), ctx_(ctx), task_(task), counter_(counter) {
        store_u8(rdram, counter, 0);
    }
    // A bank-textured rectangle; answers the object made (the array's last).
    uint32_t bank(uint32_t flags, uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t bank_id, uint32_t entry, uint32_t alpha = 0xFF) {
        call_guest(rdram_, ctx_, s11::spawn_bank_object, task_, counter_, flags, x, y, w, h, 0u, 0u, alpha, bank_id, entry);
        return last();
    }
    uint32_t one_color(uint32_t x, uint32_t y, uint32_t w, uint32_t h, uint32_t alpha) {
        call_guest(rdram_, ctx_, s11::spawn_object_one_color, task_, counter_, x, y, w, h, 2u, 0u, 0u, 0u, alpha);
        return last();
    }
    // The task's objects are collected again on each call, because the array is a shared global
    // that another collection may have refilled. With a count of 3 the word at offset 8 is
    // answered; with no objects the answer is 0, which callers must check before writing through
    // it.
    uint32_t last() {
        const uint32_t count = static_cast<uint32_t>(call_guest(rdram_, ctx_, s6::collect_task_objects, task_));
        return count == 0 ? 0 : load_u32(rdram_, g::task_object_array + 4 * ((count - 1) & 0xFF));
    }

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t task_, counter_;
};

// The grid's texts and the preview of the current slot; false when the preview could not be made.
bool show_current(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    // The preview comes first because its failure ends the task, and the info text must not then
    // be written for it.
    if (call_guest(rdram, ctx, s11::show_item_preview, task) == 0) return false;
    call_guest(rdram, ctx, s11::show_item_info_text, task);
    return true;
}

// All checks come before the first store here, so a refused item leaves the count, the phase and
// the handler as they were and the grid simply goes on. Once they pass, the item is taken from the
// count before its effect or the report to the opener.
void use_item(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t entry = current_entry(rdram, task);
    const uint32_t item = load_u8(rdram, entry + slot::item);
    const uint32_t record = load_u32(rdram, task + im::character);
    // Only the first character's record gives side 0; any other value, a zero word included,
    // counts as side 1.
    const uint32_t side = record == character_0 ? 0 : 1;
    // The mask is 1 when open_item_menu started the task and 2 when open_item_grid did. A
    // usability byte of 1 passes only the first (1 & 2 is 0), while 3 passes both.
    if ((load_u8(rdram, entry + slot::usability) & load_u8(rdram, task + im::mask)) == 0) return;
    if (call_guest(rdram, ctx, s11::get_item_count, item, side) == 0) return;
    if (call_guest(rdram, ctx, s11::slot_has_item, task) == 0) return;
    if (call_guest(rdram, ctx, s11::item_usable_now, task) == 0) return;
    // The current task is read once and kept, so the pausable flag and the item effect below
    // concern the same task.
    const uint32_t current = load_u32(rdram, im::game_state_at(im::current_task));
    call_guest(rdram, ctx, s6::clear_task_pausable, current);
    // This store precedes the section 20 call, which is handed the same record, and must be in
    // place before the flight state looks for its target.
    if (!missing(record)) store_u8(rdram, record + action_byte, static_cast<uint8_t>(item));
    call_guest(rdram, ctx, LOOKUP_FUNC(s20::set_action19_response_flag_address), record);
    call_guest(rdram, ctx, s11::add_item_count, item, -1, side);
    const int32_t combat = byte_3a0(rdram, ctx);
    if (combat == 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s153::apply_item_effect_address), current, item);
    } else if (combat == 1) {
        // In this case no effect is applied here. The opener gets a used mark and the page the
        // player was on, and must still exist for that, hence the check.
        const uint32_t opener = load_u32(rdram, task + task_parent);
        if (!missing(opener)) {
            store_u8(rdram, opener + opener_used, 1);
            store_u8(rdram, opener + opener_page, load_u8(rdram, task + im::page));
        }
        clear_closed_bit(rdram);
    }
    call_guest(rdram, ctx, s11::clear_text_lines, all_text_slots);
    // The phase is set before the handler changes, so the closing state cannot find a 0 left from
    // earlier.
    store_u8(rdram, im::game_state_at(im::menu_phase), phase_used);
    set_overlay17_flag(rdram, ctx);
    sound(rdram, ctx, 4);
    sound(rdram, ctx, 0x104);
    next_state(rdram, ctx, task, s11::item_grid_use_begin_address);
}

}  // namespace

// start_task_state5(task, next handler, first, second): the next handler after five frames and two transitions
ZEPHR_FUNC void func_80148FC4_5286D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u32(rdram, g::item_menu_next_handler, arg_u32(ctx, 1));
    store_u8(rdram, g::item_menu_transition_1, static_cast<uint8_t>(arg_u32(ctx, 2)));
    store_u8(rdram, g::item_menu_transition_2, static_cast<uint8_t>(arg_u32(ctx, 3)));
    store_u16(rdram, task + im::delay, delay_frames);
    next_state(rdram, ctx, task, s11::delayed_state_step_address);
}

// delayed_state_step(task): the wait, then the transition routines and the next handler
ZEPHR_FUNC void func_8014AAB4_52A1C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The count drops before the test, so a delay of 5 goes 4, 3, 2, 1, 0 and the fifth call does
    // the work. A delay of 0 on entry would wrap to 65535 and wait that much longer.
    const uint16_t left = static_cast<uint16_t>(load_u16(rdram, task + im::delay) - 1);
    store_u16(rdram, task + im::delay, left);
    if (left != 0) return;
    // The first transition runs before the second, and a zero table entry means there is nothing
    // to run for that index. The next handler is installed only after both.
    for (uint32_t index_at : {g::item_menu_transition_1, g::item_menu_transition_2}) {
        const uint32_t routine = load_u32(rdram, g::item_menu_transitions + 4 * load_u8(rdram, index_at));
        if (routine != 0) call_guest(rdram, ctx, LOOKUP_FUNC(routine), task);
    }
    next_state(rdram, ctx, task, load_u32(rdram, g::item_menu_next_handler));
}

// open_item_menu(task): once resource 0x113 is loaded, the darkened screen and the four choices
ZEPHR_FUNC void func_80149764_528E74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (call_guest(rdram, ctx, s11::request_resource_load_checked, task, 0x113u, 0u) == 0) return;
    store_u8(rdram, im::game_state_at(im::menu_phase), phase_open);
    // close_item_menu makes the same mode test before setting this flag again, so the two
    // conditions have to stay matched.
    if (call_guest(rdram, ctx, s11::is_game_mode_17) == 0) call_guest(rdram, ctx, LOOKUP_FUNC(s17::clear_overlay17_flag_36644_address));
    sound(rdram, ctx, 3);
    for (uint32_t mode : {0x200u, 0x10u, 0x800u}) call_guest(rdram, ctx, s11::start_camera_mode_task, mode);
    GuestFrame frame(ctx, 0x40);
    Spawner spawn(rdram, ctx, task, static_cast<uint32_t>(frame.at(0x38)));
    // The rectangle is 320 by 240, the whole screen, and an alpha of 0x66 is 102 of 255, or 40
    // percent. It is made before the choice frames, so it lies ahead of the chain that starts at
    // item_menu_frames.
    const uint32_t shade = spawn.one_color(0, 0, 0x140, 0xF0, 0x66);
    if (!missing(shade)) store_u16(rdram, shade + obj::pass_mask, 0x0800);
    store_u8(rdram, task + im::mask, 1);
    store_u32(rdram, task + im::controller, controller_record);
    store_u8(rdram, task + im::page_count, 3);
    // Choice 1 is the up position, so pressing A without moving opens the item grid.
    store_u8(rdram, task + im::choice, 1);
    store_u32(rdram, task + im::character, character_0);
    next_state(rdram, ctx, task, s11::show_item_menu_choices_address);
}

// open_item_grid(task): opened from another task, straight to the grid
ZEPHR_FUNC void func_80149880_528F90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, im::game_state_at(im::menu_phase), phase_open);
    store_u8(rdram, task + im::mask, 2);
    store_u8(rdram, task + im::page_count, 2);
    const uint32_t opener = load_u32(rdram, task + task_parent);
    // Input comes from the opener's own controller record. With no opener the word is 0, and
    // pressed and directions then answer 0.
    store_u32(rdram, task + im::controller, missing(opener) ? 0 : load_u32(rdram, opener + opener_controller));
    next_state(rdram, ctx, task, s11::show_item_grid_address);
}

// show_item_menu_choices(task): the four choice frames and labels, the mark and the texts
ZEPHR_FUNC void func_801498CC_528FDC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x48);
    call_guest(rdram, ctx, s6::set_button_repeat, 0x0F000F0Fu, 10u, 2u, 0u);
    // Going back from the grid comes through here as well, so the next visit to the grid starts on
    // page 0.
    store_u8(rdram, task + im::page, 0);
    Spawner spawn(rdram, ctx, task, static_cast<uint32_t>(frame.at(0x40)));
    struct Place {
        uint32_t x, y, entry;
    };
    // Both tables are in the order of the choice byte: left, up, right, down. Each label sits 12
    // pixels right of its frame, for example 0x26 against 0x1A, so the two tables have to be moved
    // together.
    constexpr Place frames_at[] = {{0x1A, 0x70, 4}, {0x60, 0x5C, 4}, {0xA6, 0x70, 4}, {0x60, 0x84, 4}};
    constexpr Place labels_at[] = {{0x26, 0x70, 2}, {0x6C, 0x5C, 0}, {0xB2, 0x70, 1}, {0x6C, 0x84, 3}};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t o = spawn.bank(0x66, frames_at[k].x, frames_at[k].y, 0x80, 0x10, choice_bank, frames_at[k].entry);
        // Only the first frame is kept, since the others are reached from it along the object
        // chain. It has to be the first object made here, because destroy_object_chain starts from
        // this word.
        if (k == 0) store_u32(rdram, g::item_menu_frames, o);
    }
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t o = spawn.bank(0x26, labels_at[k].x, labels_at[k].y, 0x68, 0x10, choice_bank, labels_at[k].entry);
        if (k == 0) store_u32(rdram, g::item_menu_labels, o);
    }
    spawn.bank(4, 0x95, 0xA1, 0x10, 0x10, choice_bank, 5);
    call_guest(rdram, ctx, s6::print_text, 2u, 2000u, 0xA0u, g::item_choices_format);
    call_guest(rdram, ctx, s6::print_text, 0u, 2000u, 0xD0u, g::item_choices_format_2);
    call_guest(rdram, ctx, s6::print_text, 1u, 2000u, 0xD0u, g::item_choices_format_3, 1u);
    store_u8(rdram, task + im::redraw, 1);
    call_guest(rdram, ctx, s11::highlight_selected_entry, task);
    next_state(rdram, ctx, task, s11::item_menu_choices_step_address);
}

// item_menu_choices_step(task): the stick picks a choice, A takes it, B or START closes
ZEPHR_FUNC void func_80149CC0_5293D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t d = directions(rdram, task);
    const int8_t before = load_s8(rdram, task + im::choice);
    int8_t choice = before;
    bool moved = true;
    // The first match wins, so up and left together pick choice 1. A direction that names the
    // present choice still asks for a redraw, but the sound below needs a real change.
    if (d & kv::direction_up) choice = 1;
    else if (d & kv::direction_down) choice = 3;
    else if (d & kv::direction_left) choice = 0;
    else if (d & kv::direction_right) choice = 2;
    else moved = false;
    if (moved) {
        store_s8(rdram, task + im::choice, choice);
        store_s8(rdram, task + im::redraw, 1);
    }
    if (load_s8(rdram, task + im::redraw) != 0) {
        if (choice != before) sound(rdram, ctx, 0x300);
        call_guest(rdram, ctx, s11::highlight_selected_entry, task);
    }
    const uint16_t p = pressed(rdram, task);
    // The redraw byte is read again after the highlight call, so A counts only if the byte is
    // nonzero at this point. A is also tested before B and START and wins when they come together.
    if ((p & button_a) != 0 && load_s8(rdram, task + im::redraw) != 0) {
        call_guest(rdram, ctx, s11::clear_text_lines_from, 2u);
        sound(rdram, ctx, 0x104);
        call_guest(rdram, ctx, s11::destroy_object_chain, load_u32(rdram, g::item_menu_frames));
        // The table is indexed by the choice byte: 0 (left) is the catalogue, 1 (up) the grid, 2
        // (right) the status screen and 3 (down) the options. The mask with 3 keeps the index
        // within the four entries.
        constexpr uint32_t screens[] = {s153::catalogue_screen_setup_address, s11::show_item_grid_address,
                                        s153::status_screen_setup_address, s153::options_screen_setup_address};
        next_state(rdram, ctx, task, screens[static_cast<uint8_t>(choice) & 3]);
    } else if ((p & (button_b | button_start)) != 0) {
        call_guest(rdram, ctx, s11::clear_all_text_and_objects, task);
        delayed(rdram, ctx, task, s11::close_item_menu_address, 1, 0);
    }
}

// show_item_grid(task): once the resource set is loaded, the panel, cursor, tabs, grid and preview
ZEPHR_FUNC void func_80149E84_529594(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    if (call_guest(rdram, ctx, s11::load_resource_set_step, task) == 0) return;
    // The page byte is left out on purpose of use: the tabs below and the grid are built for
    // whatever page the task already holds.
    for (uint32_t b : {im::row, im::slot, im::redraw, im::column}) store_u8(rdram, task + b, 0);
    GuestFrame frame(ctx, 0x48);
    Spawner spawn(rdram, ctx, task, static_cast<uint32_t>(frame.at(0x40)));
    spawn.bank(0x76, 0x1B, 0x2C, 0x80, 0xA0, grid_bank, 0);
    call_guest(rdram, ctx, s11::set_indexed_object_colors, task, 2u, 0u);
    // The panel is the first object of this screen, so a walk from this word reaches the cursor,
    // tabs, marks and preview made after it. item_grid_use_begin and the destroy calls depend on
    // that order.
    store_u32(rdram, g::item_menu_frames, spawn.last());
    store_u32(rdram, g::item_grid_cursor, spawn.bank(0x26, 0x1B, 0x2C, 0x20, 0x20, grid_bank, 1));
    store_u32(rdram, g::item_page_tabs, spawn.bank(0x26, 0x1D, 0x1E, 0x28, 8, grid_bank, 4));
    spawn.bank(0x26, 0x1E, 0x1E, 0x28, 8, grid_bank, 3);
    spawn.bank(0x26, 0x28, 0x1E, 0x18, 8, grid_bank, 2);
    // The walk takes the three objects from the first tab on as pages 0, 1 and 2. The tabs must
    // therefore be made one after another in that order; an object made between them would be
    // shown or hidden as a tab. With page 1 only the second stays visible.
    uint32_t tab = load_u32(rdram, g::item_page_tabs);
    for (int32_t k = 0; k < 3 && !missing(tab); ++k) {
        store_u8(rdram, tab + obj::visible, k == load_s8(rdram, task + im::page) ? 1 : 0);
        tab = load_u32(rdram, tab + obj::task_next);
    }
    spawn.bank(0x66, 0x4C, 0x1E, 8, 8, grid_mark_bank, 6);
    call_guest(rdram, ctx, s11::set_indexed_object_colors, task, 0x1Au, 3u);
    // The next object names no bank of its own: it takes the grid's, as the step's other objects do.
    spawn.bank(0x26, 0x57, 0x1E, 0x10, 8, grid_bank, 7);
    call_guest(rdram, ctx, s6::print_text, 2u, 0x69u, 0x19u, g::item_grid_title_format);
    spawn.one_color(0xA0, 0x8F, 0x84, 0x3D, 0x50);
    store_u16(rdram, im::game_state_at(im::preview_shown), grid_shown);
    call_guest(rdram, ctx, s11::set_preview_light_direction);
    // A grid or preview that could not be made destroyed the task: nothing more is done under it.
    if (call_guest(rdram, ctx, s11::build_item_grid, task, array) == 0) return;
    store_u8(rdram, task + im::slot, 0);
    store_u16(rdram, task + im::yaw, 0);
    if (!show_current(rdram, ctx, task)) return;
    next_state(rdram, ctx, task, s11::item_grid_step_address);
}

// item_grid_step(task, objects): the cursor, the pages and the buttons of the grid
ZEPHR_FUNC void func_8014A234_529944(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    const uint16_t d = directions(rdram, task);
    int32_t row_step = 0, column_step = 0;
    if (d & kv::direction_up) row_step = -1;
    else if (d & kv::direction_down) row_step = 1;
    else if (d & kv::direction_left) column_step = -1;
    else if (d & kv::direction_right) column_step = 1;
    call_guest(rdram, ctx, s11::set_preview_light_direction);
    call_guest(rdram, ctx, s11::pulse_grid_cursor);
    call_guest(rdram, ctx, s11::turn_item_preview, task, uint32_t{grid_turn_step});
    // The column and row are read when this is called, not when it is defined, so it gives the
    // right slot only after the cursor has been wrapped or the page switched.
    const auto cursor_slot = [&] {
        return static_cast<uint8_t>(call_guest(rdram, ctx, s11::grid_slot_index, uint32_t{load_u8(rdram, task + im::column)},
                                               uint32_t{load_u8(rdram, task + im::row)}));
    };
    if (row_step != 0 || column_step != 0) {
        sound(rdram, ctx, 0x300);
        // The sum may leave the grid for a moment: column 0 with a step of -1 is stored as -1.
        // wrap_grid_cursor has to run before the bytes are read unsigned below, where that value
        // would be 255.
        store_s8(rdram, task + im::column, static_cast<int8_t>(load_s8(rdram, task + im::column) + column_step));
        store_s8(rdram, task + im::row, static_cast<int8_t>(load_s8(rdram, task + im::row) + row_step));
        call_guest(rdram, ctx, s11::wrap_grid_cursor, task);
        call_guest(rdram, ctx, s11::place_grid_cursor, uint32_t{load_u8(rdram, task + im::column)}, uint32_t{load_u8(rdram, task + im::row)});
        store_u8(rdram, task + im::slot, cursor_slot());
        // The old source and model objects go before show_current makes the new pair; otherwise
        // the previous item's objects would remain beside them.
        for (uint32_t word : {g::preview_source_object, g::preview_model_object})
            if (const uint32_t o = load_u32(rdram, word); !missing(o)) call_guest(rdram, ctx, s6::destroy_object, o);
        show_current(rdram, ctx, task);
        return;
    }
    const int32_t switched = call_guest(rdram, ctx, s11::switch_item_page, task, array);
    if (switched < 0) return;  // the grid could not be rebuilt: the task is gone
    if (switched != 0) {
        // The slot follows from the cursor's column and row as the page switch left them, and with
        // the new page it selects the entry that the preview shows.
        store_u8(rdram, task + im::slot, cursor_slot());
        show_current(rdram, ctx, task);
        return;
    }
    const uint16_t p = pressed(rdram, task);
    // B is tested first, then START, then A. START counts only while byte_3a0 is 0; otherwise the
    // test falls through, and an A pressed in the same frame is still taken.
    if ((p & button_b) != 0) {
        call_guest(rdram, ctx, s11::clear_text_lines_from, 2u);
        const int32_t combat = byte_3a0(rdram, ctx);
        if (combat == 0) {
            call_guest(rdram, ctx, s11::destroy_object_chain, load_u32(rdram, g::item_menu_frames));
            delayed(rdram, ctx, task, s11::show_item_menu_choices_address, 2, 0);
        } else if (combat == 1) {
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::close_dim_task_address));
            call_guest(rdram, ctx, s11::clear_all_text_and_objects, task);
            set_overlay17_flag(rdram, ctx);
            delayed(rdram, ctx, task, s11::close_item_menu_address, 2, 0);
        }
    } else if ((p & button_start) != 0 && byte_3a0(rdram, ctx) == 0) {
        call_guest(rdram, ctx, s11::clear_all_text_and_objects, task);
        delayed(rdram, ctx, task, s11::close_item_menu_address, 2, 1);
    } else if ((p & button_a) != 0) {
        use_item(rdram, ctx, task);
    }
}

// item_grid_use_begin(task): the grid hidden but for the item's model
ZEPHR_FUNC void func_8014A67C_529D8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t item = load_u8(rdram, current_entry(rdram, task) + slot::item);
    const uint32_t keep_a = load_u32(rdram, g::preview_source_object), keep_b = load_u32(rdram, g::preview_model_object);
    // The objects are hidden, not destroyed, because the flight still needs the chain and the two
    // preview objects in it. item_grid_use_fly destroys the chain when the model arrives.
    for (uint32_t o = load_u32(rdram, g::item_menu_frames); !missing(o); o = load_u32(rdram, o + obj::task_next))
        if (o != keep_a && o != keep_b) store_u8(rdram, o + obj::visible, 0);
    // For these items there is no flight: the objects go at once and the closing state is queued
    // directly. The phase byte is still 2 here, and that state waits for it to become 0.
    if (byte_3a0(rdram, ctx) == 1 && call_guest(rdram, ctx, s11::is_item_20_to_29, item) != 0) {
        call_guest(rdram, ctx, s11::destroy_task_objects, task);
        delayed(rdram, ctx, task, s11::close_item_menu_after_use_address, 2, 0);
        return;
    }
    next_state(rdram, ctx, task, s11::item_grid_use_fly_address);
}

// item_grid_use_fly(task): the model a tenth of the way to the character on screen each frame
ZEPHR_FUNC void func_8014A774_529E84(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x48);
    const uint32_t sx = static_cast<uint32_t>(frame.at(0x38)), sy = static_cast<uint32_t>(frame.at(0x3C));
    const uint32_t vector = static_cast<uint32_t>(frame.at(0x28));
    // The target starts at the centre of the 320 by 240 screen. The projection gets the addresses
    // of these two floats as its fifth and sixth arguments and answers through them.
    store_f32(rdram, sx, 160.0f);
    store_f32(rdram, sy, 120.0f);
    // With the byte neither 0 nor 1 the current combatant is the target as well.
    uint32_t target_word = im::current_task;
    if (byte_3a0(rdram, ctx) == 1) {
        const uint32_t record = load_u32(rdram, task + im::character);
        const uint32_t action = missing(record) ? 0 : load_u8(rdram, record + action_byte);
        const bool test = call_guest(rdram, ctx, s11::is_item_19_or_35_to_37, action) != 0;
        const bool other_current = load_u8(rdram, im::game_state_at(im::other_side_current)) != 0;
        // The item test reverses the choice. For other items the target is current_task when the
        // other-side byte is 0 and other_task when it is set; for items 19 and 35 to 37 it is the
        // other way round.
        target_word = other_current == test ? im::current_task : im::other_task;
    }
    call_guest(rdram, ctx, s11::get_task_part_position, vector, load_u32(rdram, im::game_state_at(target_word)), target_part);
    const uint32_t camera = load_u32(rdram, im::game_state_at(im::camera_object));
    const uint32_t camera_record = missing(camera) ? 0 : load_u32(rdram, camera + obj::large_record);
    frame.set_stack_argument(rdram, 0x10, sx);
    frame.set_stack_argument(rdram, 0x14, sy);
    // The three coordinates are passed as raw words, so their float bits reach the call without
    // any conversion to integer.
    call_guest(rdram, ctx, s11::project_point_to_screen, camera_record, load_u32(rdram, vector), load_u32(rdram, vector + 4),
               load_u32(rdram, vector + 8));
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    float x = load_f32(rdram, sx), y = load_f32(rdram, sy);
    if (x < 0.0f) x = 0.0f;
    if (y < 0.0f) y = 0.0f;

    const uint32_t a = load_u32(rdram, g::preview_source_object), b = load_u32(rdram, g::preview_model_object);
    const uint32_t k = missing(a) ? 0 : load_u32(rdram, a + obj::small_record);
    const uint32_t m = missing(b) ? 0 : load_u32(rdram, b + obj::small_record);
    // The steps start at 0, so if the source object or its record is missing the arrival test
    // below succeeds at once and the menu can still close.
    float dx = 0.0f, dy = 0.0f;
    if (!missing(k)) {
        // Each step is a tenth of the distance left, so the model slows as it nears. From 60
        // towards 160 the first step is 10, to 70, and the next is 9, to 79.
        dx = (x - load_f32(rdram, k + model::position)) / 10.0f;
        dy = (y - load_f32(rdram, k + model::position + 4)) / 10.0f;
        store_f32(rdram, k + model::position, load_f32(rdram, k + model::position) + dx);
        store_f32(rdram, k + model::position + 4, load_f32(rdram, k + model::position + 4) + dy);
        const double target_scale = load_f64(rdram, g::item_fly_target_scale);
        const float step = static_cast<float>((target_scale - static_cast<double>(load_f32(rdram, k + model::scale))) / 10.0);
        const float scale = load_f32(rdram, k + model::scale + 8) + step;
        for (uint32_t c = 0; c < 3; ++c) store_f32(rdram, k + model::scale + 4 * c, scale);
        // The model gets the source's values after the move, so the two objects stay together
        // within the same frame.
        if (!missing(m)) {
            store_f32(rdram, m + model::position, load_f32(rdram, k + model::position));
            store_f32(rdram, m + model::position + 4, load_f32(rdram, k + model::position + 4));
            for (uint32_t c = 0; c < 3; ++c) store_f32(rdram, m + model::scale + 4 * c, scale);
        }
    }
    // The game hands this call no step of its own; the grid's step keeps the model turning as it did.
    call_guest(rdram, ctx, s11::turn_item_preview, task, uint32_t{grid_turn_step});
    // The steps only shrink towards 0, so arrival means both are under 1, that is, less than 10
    // pixels were left on each axis before this move. With a fixed target 100 pixels away on one
    // axis, that is the 23rd frame (100 * 0.9^22 is about 9.8).
    if (std::fabs(dx) < 1.0f && std::fabs(dy) < 1.0f) {
        call_guest(rdram, ctx, s11::destroy_object_chain, load_u32(rdram, g::item_menu_frames));
        store_u8(rdram, im::game_state_at(im::menu_phase), phase_animation_ended);
        if (byte_3a0(rdram, ctx) == 0) call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
        delayed(rdram, ctx, task, s11::close_item_menu_after_use_address, 2, 1);
    }
}

// close_item_menu(task)
ZEPHR_FUNC void func_8014AB48_52A258(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s11::clear_text_lines, all_text_slots);
    store_u8(rdram, im::game_state_at(im::menu_phase), 0);
    clear_closed_bit(rdram);
    if (byte_3a0(rdram, ctx) == 0) call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
    store_u16(rdram, im::game_state_at(im::preview_shown), 0);
    call_guest(rdram, ctx, s6::resume_tasks);
    sound(rdram, ctx, 4);
    if (call_guest(rdram, ctx, s11::is_game_mode_17) == 0) set_overlay17_flag(rdram, ctx);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// close_item_menu_after_use(task): once the phase byte is 0, the menu ends
ZEPHR_FUNC void func_8014ABD0_52A2E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u8(rdram, im::game_state_at(im::menu_phase)) != 0) return;
    if (byte_3a0(rdram, ctx) == 1) call_guest(rdram, ctx, LOOKUP_FUNC(s20::close_dim_task_address));
    store_u16(rdram, im::game_state_at(im::preview_shown), 0);
    clear_closed_bit(rdram);
    call_guest(rdram, ctx, s6::resume_tasks);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
