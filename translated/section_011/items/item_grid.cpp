// The item menu's grid: the items of a combatant's store as 3D icons with
// two-digit counts, four columns by five rows a page, a pulsing cursor, a
// turning preview of the chosen item with its name and count, the page
// markers, and the tests of whether an item can be used now. State lives in
// the menu task's work area and a few words of game_state and section 11.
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
#include "velquora/section_020.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s20 = velquora::section_20;
namespace g = velquora::globals;
namespace im = velquora::section11::item_menu;
namespace slot = velquora::section11::item_slot;
namespace init = velquora::section11::model_init;
namespace model = velquora::section11::model_record;
namespace rect = velquora::section11::screen_rect;
namespace obj = velquora::kernel::game_object;
namespace od = velquora::kernel::object_descriptor;
namespace cs = velquora::kernel::controller_state;

// A page is 4 by 5, so 20 slots. The same sizes appear as plain numbers in grid_slot_index (4 per
// row) and wrap_grid_cursor (last column 3, last row 4), so a change here has to be carried there
// too.
constexpr uint32_t columns = 4, rows = 5;
// Layout of the guest stack frame in spawn_item_icon: the cleared descriptor takes 0x20 to 0x2F
// and the block 0x40 to 0x7F, so the two do not overlap and both end inside the 0x88 bytes.
constexpr uint32_t icon_frame = 0x88, descriptor_offset = 0x20, block_offset = 0x40, block_size = 0x40;
// The order of the values matters: spawn_item_icon takes any style up to second_preview_style as
// one that sets angles and scale.
constexpr uint16_t grid_style = 0, first_preview_style = 1, second_preview_style = 2;
constexpr uint16_t camera_mode_16 = 16;
constexpr uint16_t page_button_z = 0x2000, page_button_r = 0x0010;
constexpr uint32_t page_sound = 768;
constexpr float preview_x = 225.0f, preview_y = 88.0f;

uint32_t task_byte(const uint8_t* rdram, uint32_t task, uint32_t offset) { return load_u8(rdram, task + offset); }

// The entry follows from the page and slot bytes in the task, so a caller has to set both before
// asking. build_item_grid rewrites the slot byte for each cell and leaves it at 19 when the page
// is complete.
uint32_t current_entry(const uint8_t* rdram, uint32_t task) {
    return slot::address(static_cast<uint32_t>(load_s8(rdram, task + im::page)), static_cast<uint32_t>(load_s8(rdram, task + im::slot)));
}

// 0 for the first combatant's store, 1 for any other record.
uint32_t store_side(const uint8_t* rdram, uint32_t task) {
    // Both sides are guest addresses: the task's pointer is compared with the place of the first
    // record inside game_state, and nothing is read from the record. The side only matters in a
    // fight, as get_item_count ignores it otherwise.
    return load_u32(rdram, task + im::character) == im::game_state_at(im::character_0) ? 0 : 1;
}

int32_t item_count(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t entry) {
    return call_guest(rdram, ctx, s11::get_item_count, uint32_t{load_u8(rdram, entry + slot::item)}, store_side(rdram, task));
}

// slot_has_item looks up the entry again from the task, so page and slot must still be those the
// count was read for. A count of 0 settles the answer without the call.
bool shows_item(uint8_t* rdram, zephr_context* ctx, uint32_t task, int32_t count) {
    return count != 0 && call_guest(rdram, ctx, s11::slot_has_item, task) != 0;
}

void set_visible(uint8_t* rdram, uint32_t object, uint8_t visible) {
    if (!missing(object)) store_u8(rdram, object + obj::visible, visible);
}

// Answers 0 for a missing object, so callers can chain the lookup and test just the final result.
uint32_t small_record(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + obj::small_record);
}

// The bank comes from the slot entry, but the model index is the caller's choice, because the
// preview uses two different indexes of the same entry.
uint32_t spawn_icon(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t entry, uint32_t model_entry, float x, float y,
                    uint32_t style) {
    // Only the first four arguments travel in registers; the later ones go on the guest stack, so
    // this frame has to stay open across the call.
    GuestFrame frame(ctx, 0x28);  // four words from sp + 0x10
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_item_icon, task, uint32_t{load_u16(rdram, entry + slot::bank)},
                                            model_entry, x, y, 0.0f, style));
}

}  // namespace

// spawn_item_icon(task, bank, entry, x, y, z, style) -> a kind-12 object of
// the bank's model, or 0 (the menu task then destroyed)
ZEPHR_FUNC void func_80147E34_527544(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t bank = arg_u32(ctx, 1) & 0xFFFF, index = arg_u32(ctx, 2) & 0xFF;
    // With an integer as first argument, the calling convention passes the floats as plain words:
    // x in the fourth register, y and z on the stack. They are therefore read as words and not
    // from float registers.
    const float x = arg_word_f32(rdram, ctx, 3), y = arg_word_f32(rdram, ctx, 4), z = arg_word_f32(rdram, ctx, 5);
    const uint32_t style = arg_word(rdram, ctx, 6) & 0xFF;

    // These stay 0 when the bank or one of its two tables is missing; the object is still
    // requested, with zero ids and a zero model word.
    uint16_t id0 = 0, id1 = 0;
    uint32_t model_word = 0;
    // The table holds one pointer per bank. A bank record starts with two pointers: to its
    // halfword ids, of which the first two are used, and to its word entries, so index 5 reads the
    // word 20 bytes in.
    const uint32_t record = load_u32(rdram, g::bank_table + 4 * bank);
    if (!missing(record)) {
        const uint32_t ids = load_u32(rdram, record + 0), entries = load_u32(rdram, record + 4);
        if (!missing(ids)) {
            id0 = load_u16(rdram, ids);
            id1 = load_u16(rdram, ids + 2);
        }
        if (!missing(entries)) model_word = load_u32(rdram, entries + 4 * index);
    }

    GuestFrame frame(ctx, icon_frame);
    // The console's frame leaves what it held in the fields a style does not write; here they start zeroed.
    const uint32_t descriptor = static_cast<uint32_t>(frame.at(descriptor_offset));
    const uint32_t block = static_cast<uint32_t>(frame.at(block_offset));
    fill_guest_bytes(rdram, descriptor, 0, 0x10);
    fill_guest_bytes(rdram, block, 0, block_size);
    store_u32(rdram, descriptor + od::id, 0);
    store_u32(rdram, descriptor + od::key, 0x80000900);
    store_u16(rdram, descriptor + od::kind, 12);
    // The descriptor points at the block by guest address, and both lie in this function's frame,
    // which must stay open until create_object has returned.
    store_u32(rdram, descriptor + od::kind_data, block);
    float placed_y = y;
    int16_t angles[3] = {};
    float scale = 0.0f;
    const bool styled = style <= second_preview_style;
    // Both preview styles share tilt and scale, so the two objects overlay each other. The middle
    // angle stays 0 here; show_item_preview fills it from the task's yaw.
    if (style == first_preview_style || style == second_preview_style) {
        angles[0] = 4352, angles[2] = 408;
        scale = load_f32(rdram, g::item_preview_scale);
    } else if (style == grid_style) {
        const int32_t page = load_s8(rdram, task + im::page);
        angles[0] = 4096, angles[2] = 614;
        // The grid's middle angle depends on the page: 2730 on page 1, 1137 on page 2, 1024 on any
        // other.
        angles[1] = page == 1 ? 2730 : page == 2 ? 1137 : 1024;
        // Page 2 icons sit two units lower, so its top row is placed at 61 instead of 59. The
        // cursor and the count digits do not follow this shift.
        if (page == 2) placed_y = y + 2.0f;
        scale = load_f32(rdram, g::item_grid_scale);
    }
    // An unknown style keeps the zeroed angles, scale and pass mask, but still gets its position
    // and model below.
    if (styled) {
        store_u16(rdram, descriptor + od::pass_mask, 0x0010);
        for (uint32_t k = 0; k < 3; ++k) {
            store_s16(rdram, block + init::angles + 2 * k, angles[k]);
            store_f32(rdram, block + init::scale + 4 * k, scale);
        }
    }
    store_f32(rdram, block + init::position + 0, x);
    store_f32(rdram, block + init::position + 4, placed_y);
    store_f32(rdram, block + init::position + 8, z);
    store_u16(rdram, block + init::first_resource, id0);
    store_u32(rdram, block + init::model, model_word);
    store_u16(rdram, block + init::model_resource, id1);
    store_u32(rdram, block + init::render_word, style == second_preview_style ? 0x0902 : 0x0102);

    const uint32_t object = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_object, task, descriptor));
    // Failure ends the whole menu: the task is destroyed and camera mode 16 stopped. A caller that
    // gets 0 must not use the task again.
    if (missing(object)) {
        call_guest(rdram, ctx, s6::destroy_task, task);
        call_guest(rdram, ctx, s11::stop_camera_mode_task, uint32_t{camera_mode_16});
        return return_s32(ctx, 0);
    }
    // The task's objects are collected again now that the new one exists, since build_item_grid
    // looks objects up in the array by index.
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t kind_record = small_record(rdram, object);
    const bool second = style == second_preview_style;
    if (!missing(kind_record)) {
        const uint32_t setup = second ? g::item_icon_render_setup_2 : g::item_icon_render_setup;
        store_u32(rdram, kind_record + model::render_setup, setup | velquora::section11::render_address_flag);
    }
    call_guest(rdram, ctx, s11::set_object_color1_from_palette, object, second ? 1u : 0u);
    return_u32(ctx, object);
}

// highlight_selected_entry(task): the chosen one of the four choices lit, the others plain
ZEPHR_FUNC void func_80148074_527784(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t frame_object = load_u32(rdram, g::item_menu_frames);
    uint32_t label = load_u32(rdram, g::item_menu_labels);
    // Frames and labels are two separate chains walked in step, so entry i of one must belong to
    // entry i of the other. A choice outside 0 to 3 lights none of them.
    for (uint32_t i = 0; i < 4; ++i) {
        const bool chosen = static_cast<int32_t>(i) == load_s8(rdram, task + im::choice);
        call_guest(rdram, ctx, s11::set_object_colors_from_palette, frame_object, chosen ? 6u : 8u, chosen ? 7u : 9u);
        call_guest(rdram, ctx, s11::set_object_color1_from_palette, label, chosen ? 1u : 2u);
        // The link is read only from an object that exists; a chain that ends early stays at 0 for
        // the remaining rounds.
        frame_object = missing(frame_object) ? 0 : load_u32(rdram, frame_object + obj::task_next);
        label = missing(label) ? 0 : load_u32(rdram, label + obj::task_next);
    }
}

// grid_slot_index(column, row) -> column + 4 row
ZEPHR_FUNC void func_80148124_527834([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    // Column 2 of row 3 gives 2 + 12 = 14. The result is cut to a byte, the size of the task's
    // slot field.
    return_s32(ctx, static_cast<int32_t>((arg_u32(ctx, 0) + 4 * arg_u32(ctx, 1)) & 0xFF));
}

// slot_has_item(task) -> 1 when the current entry holds an item
ZEPHR_FUNC void func_80148270_527980(uint8_t* rdram, zephr_context* ctx) {
    // Item number 0 marks an empty slot, so it cannot stand for a real item in the table.
    return_s32(ctx, load_u8(rdram, current_entry(rdram, arg_u32(ctx, 0)) + slot::item) != 0 ? 1 : 0);
}

// build_item_grid(task, objects): the page's 20 icons and counts; an empty
// slot or a count of 0 hides its three objects. Answers 0 when an icon could
// not be made (the menu task is gone then), else 1.
ZEPHR_FUNC void func_801482BC_5279CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    // Taken before any icon is made, this is the array index at which the grid's first object will
    // land.
    const uint32_t start = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
    for (uint32_t r = 0; r < rows; ++r) {
        for (uint32_t c = 0; c < columns; ++c) {
            // The slot byte has to be stored first, because the entry, the count and the later
            // shows_item test all depend on it. Column 1 of row 2 stores 9.
            store_u8(rdram, task + im::slot, static_cast<uint8_t>(call_guest(rdram, ctx, s11::grid_slot_index, c, r)));
            const uint32_t entry = current_entry(rdram, task);
            const int32_t count = item_count(rdram, ctx, task, entry);
            // Read before the spawns, n is the index of this cell's icon; its two digits follow at
            // n + 1 and n + 2.
            const uint32_t n = static_cast<uint32_t>(call_guest(rdram, ctx, s6::collect_task_objects, task));
            // Cells are 32 units apart: columns at 42, 74, 106 and 138, rows from 59 to 187. The
            // count digits go 8 to the right and 6 below the icon position.
            const uint32_t icon = spawn_icon(rdram, ctx, task, entry, load_u8(rdram, entry + slot::entry),
                                             static_cast<float>(32 * c + 42), static_cast<float>(32 * r + 59), grid_style);
            // The failed spawn destroyed the task: nothing more is made under it.
            if (missing(icon)) return return_s32(ctx, 0);
            // The digits are made for empty cells too, so that each cell owns three objects, and
            // the hiding step below can address them by index.
            call_guest(rdram, ctx, s11::spawn_two_digit_display, task, static_cast<uint32_t>(count), 32 * c + 50, 32 * r + 65);
            if (!shows_item(rdram, ctx, task, count))
                for (uint32_t k = 0; k < 3; ++k) set_visible(rdram, load_u32(rdram, array + 4 * ((n + k) & 0xFF)), 0);
        }
    }
    // switch_item_page destroys the grid through this object, so it must be the first icon of the
    // page just built. It is written only once all 20 cells exist.
    store_u32(rdram, g::item_grid_first, load_u32(rdram, array + 4 * (start & 0xFF)));
    return_s32(ctx, 1);
}

// show_item_preview(task): the two preview objects of the current entry,
// hidden for an empty slot. Answers 0 when one could not be made, else 1.
ZEPHR_FUNC void func_80148500_527C10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t entry = current_entry(rdram, task);
    const int32_t count = item_count(rdram, ctx, task, entry);
    const uint32_t first = spawn_icon(rdram, ctx, task, entry, load_u8(rdram, entry + slot::entry), preview_x, preview_y, first_preview_style);
    // Stored before the test, so after a failure the global reads 0 and turn_item_preview finds no
    // first object to turn.
    store_u32(rdram, g::preview_source_object, first);
    if (missing(first)) return return_s32(ctx, 0);
    const uint32_t second =
        spawn_icon(rdram, ctx, task, entry, load_u8(rdram, entry + slot::second_entry), preview_x, preview_y, second_preview_style);
    store_u32(rdram, g::preview_model_object, second);
    if (missing(second)) return return_s32(ctx, 0);
    // The new objects take over the yaw kept in the task, so the preview carries on from the angle
    // the previous one had reached.
    const int16_t yaw = load_s16(rdram, task + im::yaw);
    for (uint32_t o : {first, second})
        if (const uint32_t r = small_record(rdram, o); !missing(r)) store_s16(rdram, r + model::angles + 2, yaw);
    // The objects are hidden, not left out: both globals refer to real objects even for an empty
    // slot, and turning goes on unseen.
    if (!shows_item(rdram, ctx, task, count)) {
        set_visible(rdram, first, 0);
        set_visible(rdram, second, 0);
    }
    return_s32(ctx, 1);
}

// turn_item_preview(task, step): the preview yaw advanced; the second object kept on the first
ZEPHR_FUNC void func_801486A8_527DB8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // The sum is cut to 16 signed bits, so the yaw runs on from 32767 to -32768. A negative step
    // turns the other way.
    const int16_t yaw = static_cast<int16_t>(load_s16(rdram, task + im::yaw) + static_cast<int16_t>(arg_u32(ctx, 1)));
    store_s16(rdram, task + im::yaw, yaw);
    const uint32_t first = small_record(rdram, load_u32(rdram, g::preview_source_object));
    const uint32_t second = small_record(rdram, load_u32(rdram, g::preview_model_object));
    // Position and the outer two angles are copied only when both records exist. The middle angle
    // is left out because both get it from the yaw below.
    if (!missing(first) && !missing(second)) {
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, second + model::position + 4 * k, load_u32(rdram, first + model::position + 4 * k));
        store_s16(rdram, second + model::angles, load_s16(rdram, first + model::angles));
        store_s16(rdram, second + model::angles + 4, load_s16(rdram, first + model::angles + 4));
    }
    // Each record is tested on its own, so one preview object still turns when the other is
    // missing.
    if (!missing(first)) store_s16(rdram, first + model::angles + 2, yaw);
    if (!missing(second)) store_s16(rdram, second + model::angles + 2, yaw);
}

// find_item_slot(item) -> the first table index holding the item, 60 for none
ZEPHR_FUNC void func_80148768_527E78(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t item = static_cast<uint8_t>(arg_u32(ctx, 0));
    // The scan stops at the first match, so a duplicate later in the table is not reported. Asking
    // for item 0 finds the first empty slot, and running off the end leaves i at slot::count.
    uint32_t i = 0;
    while (i < slot::count && load_u8(rdram, slot::table + slot::size * i + slot::item) != item) ++i;
    return_s32(ctx, static_cast<int32_t>(i));
}

// is_item_19_or_35_to_37(item)
ZEPHR_FUNC void func_801487B4_527EC4([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    // Only the low byte counts: an argument of 275 is tested as 19.
    const uint8_t item = static_cast<uint8_t>(arg_u32(ctx, 0));
    return_s32(ctx, item == 19 || (item >= 35 && item <= 37) ? 1 : 0);
}

// is_item_20_to_29(item)
ZEPHR_FUNC void func_801487F0_527F00([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    const uint8_t item = static_cast<uint8_t>(arg_u32(ctx, 0));
    return_s32(ctx, item >= 20 && item <= 29 ? 1 : 0);
}

// item_usable_now(task) -> 1 when the current entry's item can be used now
ZEPHR_FUNC void func_80148820_527F30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (call_guest(rdram, ctx, s11::is_game_mode_17) != 0) return return_s32(ctx, 0);
    // The same test picks the fight store in get_item_count. When the byte is not 1, the item is
    // usable without any of the checks below.
    if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 1) return return_s32(ctx, 1);
    const bool other_current = load_u8(rdram, im::game_state_at(im::other_side_current)) != 0;
    const uint32_t facing_task = load_u32(rdram, im::game_state_at(other_current ? im::other_task : im::current_task));
    // The facing test is run for whatever item is selected, but its result counts only in the last
    // return. It is given the task of the side that game_state marks as current.
    const int32_t facing = call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_facing_within_half_arc_address), facing_task);
    const uint32_t item = load_u8(rdram, current_entry(rdram, task) + slot::item);
    // Only items 19 to 29 and 35 to 37 face the remaining conditions. Item 30, for example, is
    // usable at this point.
    if (call_guest(rdram, ctx, s11::is_item_19_or_35_to_37, item) == 0 && call_guest(rdram, ctx, s11::is_item_20_to_29, item) == 0)
        return return_s32(ctx, 1);
    // The user is chosen by usable_side, while the readiness test further down reads the character
    // field; the two are separate fields of the task.
    const bool first_side = load_u32(rdram, task + im::usable_side) == im::game_state_at(im::character_0);
    const uint32_t user = load_u32(rdram, im::game_state_at(first_side ? im::current_task : im::other_task));
    const uint32_t user_model = missing(user) ? 0 : load_u32(rdram, user + 0x5C);
    // A value of 2 in this byte of the user's record refuses the item whatever the facing. A
    // missing user or record skips the test and does not refuse.
    if (!missing(user_model) && load_u8(rdram, user_model + 0x9C) == 2) return return_s32(ctx, 0);
    const uint32_t character = load_u32(rdram, task + im::character);
    // The byte is read as signed, so 0x80 to 0xFF count as negative and not ready. A missing
    // character is not ready either.
    const bool ready = !missing(character) && load_s8(rdram, character + 0x33) >= 0;
    return_s32(ctx, facing != 0 && ready ? 1 : 0);
}

// show_item_info_text(task): the current item's name, count and whether it can be used
ZEPHR_FUNC void func_80148958_528068(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t entry = current_entry(rdram, task);
    const int32_t count = item_count(rdram, ctx, task, entry);
    if (!shows_item(rdram, ctx, task, count)) return static_cast<void>(call_guest(rdram, ctx, s11::clear_text_lines_from, 3u));
    // This word is handed to both name prints as their last argument; it is 0 for an item without
    // data.
    const uint32_t name = static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_item_data_word, uint32_t{load_u8(rdram, entry + slot::item)}));
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, 3u, 162u, 148u, g::item_name_format, 0u, name);
    call_guest(rdram, ctx, s6::print_text, 4u, 250u, 163u, g::item_name_format_2, 0u, name);
    call_guest(rdram, ctx, s6::print_text, 5u, 260u, 163u, g::item_count_format, 1u, static_cast<uint32_t>(count));
    // The task's mask and the entry's usability byte must share a bit: 0x02 with 0x06 passes, 0x02
    // with 0x04 does not. Without a shared bit item_usable_now is not called.
    const bool usable = (task_byte(rdram, task, im::mask) & load_u8(rdram, entry + slot::usability)) != 0 &&
                        call_guest(rdram, ctx, s11::item_usable_now, task) == 1;
    if (usable) call_guest(rdram, ctx, s6::print_text, 6u, 235u, 185u, g::item_usable_format, 0u, 0u);
    else call_guest(rdram, ctx, s6::print_text, 6u, 207u, 185u, g::item_unusable_format, 0u, 1u);
}

// place_grid_cursor(column, row)
ZEPHR_FUNC void func_80148B2C_52823C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t column = static_cast<int8_t>(arg_u32(ctx, 0)), row = static_cast<int8_t>(arg_u32(ctx, 1));
    const uint32_t record = small_record(rdram, load_u32(rdram, g::item_grid_cursor));
    if (missing(record)) return;
    // The cursor's corner lies 15 left of and 15 above the icon position of the same cell: column
    // 2 gives 91 against the icon's 106. A change to the spacing in build_item_grid has to be
    // matched here.
    store_s16(rdram, record + rect::x, static_cast<int16_t>(column * 32 + 27));
    store_s16(rdram, record + rect::y, static_cast<int16_t>(row * 32 + 44));
}

// pulse_grid_cursor(): the cursor's alpha on a sine, a full pulse every 16 calls
ZEPHR_FUNC void func_80148B6C_52827C(uint8_t* rdram, zephr_context* ctx) {
    const int16_t phase = load_s16(rdram, g::grid_cursor_phase);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{phase});
    const uint32_t record = small_record(rdram, load_u32(rdram, g::item_grid_cursor));
    // The sine is moved from -1..1 to 0..255 and truncated: 1 gives 255, 0 gives 127 and -1 gives
    // 0. Only the fourth byte of the fill colour, the alpha, is changed.
    if (!missing(record)) store_u8(rdram, record + rect::fill_color + 3, static_cast<uint8_t>(zephr::trunc_to_s32(((s + 1.0f) * 255.0f) * 0.5f)));
    // Sixteen steps of 512 make 8192, one full turn of the 13-bit sine. The 16-bit wrap spans
    // exactly eight turns, so the pulse does not jump there. The phase advances even when there is
    // no cursor.
    store_s16(rdram, g::grid_cursor_phase, static_cast<int16_t>(phase + 512));
}

// show_only_current_page_marker(task, first, count): only the chain's object at the page shows
ZEPHR_FUNC void func_80148C60_528370(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t count = arg_u32(ctx, 2) & 0xFF;
    uint32_t object = arg_u32(ctx, 1);
    const int32_t page = load_s8(rdram, task + im::page);
    // The walk ends at the count or at the end of the chain, whichever comes first. A page outside
    // the range hides each marker it visits.
    for (uint32_t i = 0; i < count && !missing(object); ++i) {
        store_u8(rdram, object + obj::visible, static_cast<int32_t>(i) == page ? 1 : 0);
        object = load_u32(rdram, object + obj::task_next);
    }
}

// switch_item_page(task, objects) -> 1 when Z or R turned the page, -1 when the new page could not be built
ZEPHR_FUNC void func_80148CB0_5283C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), array = arg_u32(ctx, 1);
    const uint32_t controller = load_u32(rdram, task + im::controller);
    // A missing controller reads as no button pressed, so the page stays and only the markers are
    // refreshed.
    const uint16_t pressed = missing(controller) ? 0 : load_u16(rdram, controller + cs::pressed);
    int32_t changed = 0;
    // Z and R do the same thing: both go one page forward, and from the last page back to the
    // first. With three pages, page 2 leads to 3 % 3 = 0.
    if ((pressed & (page_button_z | page_button_r)) != 0) {
        call_guest(rdram, ctx, s6::play_sound_alt, page_sound);
        // The old grid has to go first, because build_item_grid replaces item_grid_first and the
        // old chain could no longer be found through it.
        call_guest(rdram, ctx, s11::destroy_object_chain, load_u32(rdram, g::item_grid_first));
        const uint32_t pages = task_byte(rdram, task, im::page_count);
        // The page count is at least 1; a count of 0 would divide by zero.
        const uint32_t next = pages == 0 ? 0 : (static_cast<uint32_t>(load_s8(rdram, task + im::page) + 1)) % pages;
        // The new page must be stored before the rebuild, which reads it from the task to pick
        // entries, angles and height.
        store_u8(rdram, task + im::page, static_cast<uint8_t>(next));
        // A grid that could not be rebuilt destroyed the task: -1 still reads as a page change, and tells the caller to stop.
        if (call_guest(rdram, ctx, s11::build_item_grid, task, array) == 0) return return_s32(ctx, -1);
        changed = 1;
    }
    // Reached on each call except after a failed rebuild, so the markers are right even when no
    // button was pressed. It comes after the page change, so the new page is the one marked.
    call_guest(rdram, ctx, s11::show_only_current_page_marker, task, load_u32(rdram, g::item_page_tabs),
               task_byte(rdram, task, im::page_count));
    return_s32(ctx, changed);
}

// wrap_grid_cursor(task): the column into 0..3, the row into 0..4, each wrapping to the other end
ZEPHR_FUNC void func_80148D84_528494(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Column and row are signed, so a step left from 0 arrives as -1 and becomes 3. This is no
    // modulo: any column above 3 becomes 0 and any row above 4 becomes 0, which suits steps of
    // one.
    const int8_t column = load_s8(rdram, task + im::column), row = load_s8(rdram, task + im::row);
    if (column < 0) store_s8(rdram, task + im::column, 3);
    else if (column > 3) store_s8(rdram, task + im::column, 0);
    if (row < 0) store_s8(rdram, task + im::row, 4);
    else if (row > 4) store_s8(rdram, task + im::row, 0);
}
