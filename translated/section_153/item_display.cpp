// The item display task that apply_item_effect starts: it loads resource
// 303, waits for the combat layer's flag, opens a window of fourteen pieces,
// prints the item's data word and the amount, applies a restoring item's
// amount at that moment, keeps the window 61 frames (or until the flag
// drops), removes it, releases the resource and ends.
#include <vector>

#include "effect_system.h"

using namespace velquora::section153;

namespace {

constexpr uint32_t status_record = 0x8017DC40;  // section-11 data
constexpr uint32_t status_maximum = 0x00, status_current = 0x02;
constexpr uint32_t combat_flag = 0x1035;        // byte of game_state
constexpr uint32_t piece_descriptor = 0x80388F14, descriptor_block_word = 0x0C;
constexpr uint32_t bank_554_record_word = 0x80172594;
constexpr uint32_t resource_303 = 303, camera_mode_16 = 16;

// The task's fields.
constexpr uint32_t amount = 0x90, restored_item = 0x92, restored_item_low = 0x93, raise_kind = 0x98;
constexpr uint32_t raised_by = 0x9A, show_counter = 0x9C, countdown = 0xB0;

constexpr uint32_t wait_ready_state = 0x80387F10, show_state = 0x80387F48, hold_state = 0x80388388;
constexpr uint32_t finish_state = 0x80388444;

// Slot-3 and slot-4 formats of items 16, 17 and 18.
constexpr uint32_t raise_formats[3][2] = {{0x80389DD0, 0x80389DD8}, {0x80389DF8, 0x80389E00}, {0x80389E20, 0x80389E28}};
constexpr uint32_t restore_name_format = 0x80389E44, restore_all_format = 0x80389E4C, restore_amount_format = 0x80389E70;
constexpr uint32_t clear_formats[2] = {0x80389E90, 0x80389E94};

constexpr uint32_t window_y = 51, window_left = 46, window_step = 16, middle_pieces = 12;
constexpr uint32_t text_x = 58, name_y = 63, amount_y = 75;

// The piece's parameter block: the first 52 bytes of a kind-13 record.
constexpr uint32_t block_size = 0x34, block_frame_offset = 0x20;

uint32_t item_data_word(uint8_t* rdram, zephr_context* ctx, uint32_t item) {
    GuestFrame frame(ctx, 0x18);
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_item_data_word, item));
}
void print_line(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t y, uint32_t format, uint32_t word) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, slot, text_x, y, module_address(format), 4u, word);
}
void print_amount(uint8_t* rdram, zephr_context* ctx, uint32_t format, uint32_t value) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, 4u, text_x, amount_y, module_address(format), 4u, 2u, value);
}

// Counts the task's countdown down by one; true while the value before was not negative.
bool counting(uint8_t* rdram, uint32_t task) {
    const int32_t c = load_s32(rdram, task + countdown);
    store_u32(rdram, task + countdown, static_cast<uint32_t>(c - 1));
    return c >= 0;
}

void restore(uint8_t* rdram, uint16_t w) {
    if (w == 0) return;
    const uint16_t maximum = load_u16(rdram, status_record + status_maximum);
    if (w == 0xFFFF) return store_u16(rdram, status_record + status_current, maximum);
    const uint16_t current = static_cast<uint16_t>(load_u16(rdram, status_record + status_current) + w);
    store_u16(rdram, status_record + status_current, current > maximum ? maximum : current);
}

}  // namespace

// spawn_item_frame_piece(task, x, y, piece, counter address): one window piece of bank 554.
ZEPHR_FUNC void func_80387DDC_7FA33C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), x = arg_u32(ctx, 1), y = arg_u32(ctx, 2), piece = arg_u32(ctx, 3) & 0xFF;
    const uint32_t counter = arg_word(rdram, ctx, 4);
    uint16_t resource = 0;
    uint32_t entry = 0;
    const uint32_t bank = load_u32(rdram, bank_554_record_word);
    if (!missing(bank)) {
        const uint32_t ids = load_u32(rdram, bank), entries = load_u32(rdram, bank + 4);
        if (!missing(ids)) resource = load_u16(rdram, ids);
        if (!missing(entries)) entry = load_u32(rdram, entries + 4 * piece);
    }
    GuestFrame frame(ctx, 0x60);
    const uint32_t block = static_cast<uint32_t>(frame.at(block_frame_offset));
    fill_guest_bytes(rdram, block, 0, block_size);
    store_u16(rdram, block + 0x00, static_cast<uint16_t>(x));
    store_u16(rdram, block + 0x02, static_cast<uint16_t>(y));
    store_u16(rdram, block + 0x04, 16);
    store_u16(rdram, block + 0x06, 48);
    const uint8_t colours[8] = {160, 160, 160, 255, 0, 0, 0, 255};
    for (uint32_t i = 0; i < 8; ++i) store_u8(rdram, block + 0x08 + i, colours[i]);
    store_u16(rdram, block + 0x10, 102);
    store_u16(rdram, block + 0x12, 0);
    store_u16(rdram, block + 0x18, resource);
    store_u32(rdram, block + 0x1C, entry);
    const uint16_t tail[6] = {16, 48, 0, 0, 16, 48};
    for (uint32_t i = 0; i < 6; ++i) store_u16(rdram, block + 0x28 + 2 * i, tail[i]);
    const uint32_t descriptor = module_address(piece_descriptor);
    store_u32(rdram, descriptor + descriptor_block_word, block);
    call_guest(rdram, ctx, s11::spawn_object_counted, task, descriptor, counter);
}

// item_display_load(task, objects): resource 303, then the wait.
ZEPHR_FUNC void func_80387ED0_7FA430(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    int32_t loaded;
    {
        GuestFrame frame(ctx, 0x18);
        loaded = call_guest(rdram, ctx, s11::request_resource_load_checked, task, resource_303, 0u);
    }
    if (loaded != 0) set_task_handler(rdram, ctx, task, wait_ready_state);
}

// item_display_wait_ready(task, objects): on once the combat layer's flag is 1.
ZEPHR_FUNC void func_80387F10_7FA470(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u8(rdram, gs::address + combat_flag) == 1) set_task_handler(rdram, ctx, task, show_state);
}

// item_display_show(task, objects): on its eleventh frame the window, the texts and the restore.
ZEPHR_FUNC void func_80387F48_7FA4A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint8_t c = load_u8(rdram, task + show_counter);
    store_u8(rdram, task + show_counter, static_cast<uint8_t>(c + 1));
    if (c < 10) return;
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s11::start_camera_mode_task, camera_mode_16);
    const uint32_t counter = static_cast<uint32_t>(frame.at(0x20));
    store_u8(rdram, counter, 0);
    for (uint32_t i = 0; i < middle_pieces + 2; ++i) {
        const uint32_t piece = i == 0 ? 0 : (i == middle_pieces + 1 ? 2 : 1);
        call_guest(rdram, ctx, velquora::section_153::spawn_item_frame_piece, task, window_left + window_step * i, window_y,
                   piece, counter);
    }
    collect_task_objects(rdram, ctx, task);
    const uint8_t kind = load_u8(rdram, task + raise_kind);
    if (kind == 0) {
        print_line(rdram, ctx, 3, name_y, restore_name_format, item_data_word(rdram, ctx, load_u8(rdram, task + restored_item_low)));
        const uint16_t item = load_u16(rdram, task + restored_item);
        if (item == 4 || item == 12) print_amount(rdram, ctx, restore_all_format, 0);
        else print_amount(rdram, ctx, restore_amount_format, load_u16(rdram, task + amount));
        restore(rdram, load_u16(rdram, task + amount));
    } else if (kind <= 3) {
        print_line(rdram, ctx, 3, name_y, raise_formats[kind - 1][0], item_data_word(rdram, ctx, 15u + kind));
        print_amount(rdram, ctx, raise_formats[kind - 1][1], load_u16(rdram, task + raised_by));
    }
    store_u32(rdram, task + countdown, 60);
    set_task_handler(rdram, ctx, task, hold_state);
}

// item_display_hold(task, objects): 61 frames, or until the flag drops; then the texts and pieces go.
ZEPHR_FUNC void func_80388388_7FA8E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (counting(rdram, task) && load_u8(rdram, gs::address + combat_flag) != 0) return;
    for (uint32_t slot = 0; slot < 2; ++slot) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::print_text, 3u + slot, 0u, 0u, module_address(clear_formats[slot]));
    }
    // The game destroys entries 13..0 of the object array whatever it holds;
    // the task's own pieces, last first, are the same objects when all
    // fourteen were made and nothing else when fewer were.
    std::vector<uint32_t> own;
    for (uint32_t o = load_u32(rdram, task + task_rec::first_object); !missing(o); o = load_u32(rdram, o + object_rec::task_next))
        own.push_back(o);
    for (auto o = own.rbegin(); o != own.rend(); ++o) {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_object, *o);
    }
    store_u32(rdram, task + countdown, 5);
    set_task_handler(rdram, ctx, task, finish_state);
}

// item_display_finish(task, objects): six frames more, then the resource released and the task ended.
ZEPHR_FUNC void func_80388444_7FA9A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (counting(rdram, task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::release_resource_id, resource_303);
    }
    destroy_task(rdram, ctx, task);
}
