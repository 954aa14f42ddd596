// The status screen of the pause menu: a fixed picture of bank sprites with
// numbers drawn as digit sprites (six slots, a panel of three value rows,
// four lower rows, a picture pair chosen by one game byte) and a selector
// that chooses one of four pages; the page decides the selector's caption
// and the six slot numbers. The values are read through the module's
// address tables each time a number is built.
#include "menu_screens.h"

using namespace velquora::section153;
using namespace velquora::section153::menu;

namespace {

// The constants in this block are of two kinds. The 0x8038 values are link addresses inside the
// module, so a read has to go through module_address or one of the module_ helpers, never straight
// to load_u32; update_state is passed on as it is, as a handler. picture_byte is an offset that is
// added to gs::address.
constexpr uint32_t slot_layout = 0x80388CE0, slot_icon_entries = 0x80388D4C, label_widths = 0x80388D28;
constexpr uint32_t labels = 0x80388D38, label_colors = 0x80388D54, row_label_widths = 0x80388D30;
constexpr uint32_t row_label_entries = 0x80388D44, caption_entries = 0x80388D48, caption_colors = 0x80388D5C;
constexpr uint32_t value_pointers = 0x80388C78, row_value_pointers = 0x80388C88, page_number_positions = 0x80388C98;
constexpr uint32_t page_value_tables = 0x80388CC0, page_number_colors = 0x80388CD0;
constexpr uint32_t picture_byte = 0xF4;  // of game_state
constexpr uint32_t update_state = 0x8037FCF8;
constexpr uint32_t resource_290 = 290, hook = 3, bank = 541;

// Both helpers take a link address and do the relocation themselves, so a caller adds its table
// offset to the link address first. The signed one is used for screen positions, the unsigned one
// for sizes, banks and entries.
uint16_t module_u16(const uint8_t* rdram, uint32_t link_address) { return load_u16(rdram, module_address(link_address)); }
int16_t module_s16(const uint8_t* rdram, uint32_t link_address) { return load_s16(rdram, module_address(link_address)); }

void number(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t objects, uint32_t value_address, int32_t x, int32_t y,
            uint32_t colour1, uint32_t colour2, uint32_t style) {
    // A value table without its address shows 0 instead of reading guest address 0.
    const uint32_t value = missing(value_address) ? 0 : load_u16(rdram, value_address);
    // The nine arguments take 36 bytes as words, which the 0x28 (40) byte frame has room for; the
    // 0x18 frame of call_builder would be too small here.
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, velquora::section_153::spawn_number_digits, task, objects, value, x, y, colour1, colour2, style);
}
void call_builder(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t task, uint32_t objects) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, f, task, objects);
}

}  // namespace

// spawn_status_value_numbers(task, objects): the three value rows, the middle one V1, the glyph, V2.
ZEPHR_FUNC void func_8037D82C_7EFD8C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // This yields the address of a value, not the value itself; number() reads the halfword behind
    // it and shows 0 when the table entry is 0.
    const auto value = [&](uint32_t i) { return load_u32(rdram, module_address(value_pointers) + 4 * i); };
    // The drawing order differs from the table order: entries 0, 2, 1, 3. Entries 1 and 2 share
    // the row at y 85, one at x 90 and the other at x 130, with the glyph between them at x 98.
    number(rdram, ctx, task, objects, value(0), 130, 69, 23, 0, 1);
    number(rdram, ctx, task, objects, value(2), 130, 85, 25, 0, 1);
    {
        Builder b(rdram, ctx, task);
        b.sprite({38, 98, 85, 8, 12, bank, 9, 80, 0}, 25, 0);
    }
    number(rdram, ctx, task, objects, value(1), 90, 85, 25, 0, 1);
    number(rdram, ctx, task, objects, value(3), 130, 101, 20, 0, 1);
}

// spawn_status_row_numbers(task, objects): the numbers of the four lower rows.
ZEPHR_FUNC void func_8037D9BC_7EFF1C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // The rows are 16 apart, so the numbers stand at y 134, 150, 166 and 182, on the row pictures
    // that the setup places from y 130.
    for (uint32_t r = 0; r < 4; ++r)
        number(rdram, ctx, task, objects, load_u32(rdram, module_address(row_value_pointers) + 4 * r), 124,
               static_cast<int32_t>(134 + 16 * r), 1, 0, 0);
}

// spawn_status_page_numbers(task, objects): the six slot numbers of the current page, the last objects of the task.
ZEPHR_FUNC void func_8037DA84_7EFFE4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // The object count before the numbers are made is kept, because the first new object will then
    // stand at index n of the collected array.
    const uint32_t n = collect_task_objects(rdram, ctx, task);
    // The mask keeps the table index within 0 to 3 whatever the byte holds; a page of -1, for
    // example, reads entry 3.
    const uint32_t p = static_cast<uint32_t>(load_s8(rdram, task + page)) & 3;
    const uint32_t values = load_u32(rdram, module_address(page_value_tables) + 4 * p);
    const uint32_t colour1 = module_byte(rdram, page_number_colors + 2 * p), colour2 = module_byte(rdram, page_number_colors + 2 * p + 1);
    for (uint32_t s = 0; s < 6; ++s) {
        const int32_t x = module_s16(rdram, page_number_positions + 4 * s), y = module_s16(rdram, page_number_positions + 4 * s + 2);
        // The missing table is tested before the slot offset is added. Otherwise slot 1 would pass
        // address 2, which number() would not recognise as missing and would read.
        number(rdram, ctx, task, objects, missing(values) ? 0 : values + 2 * s, x + 27, y + 35, colour1, colour2, 0);
    }
    // The array is collected again so that it includes the new digits. If nothing was made, count
    // equals n and the word becomes 0 rather than keeping an object of an earlier page.
    const uint32_t count = collect_task_objects(rdram, ctx, task);
    set_word(rdram, status_page_digits_object, count > n ? array_object(rdram, n) : 0);
}

// status_screen_setup(task, objects): resource 290, then the whole screen in one frame, on page 0.
ZEPHR_FUNC void func_8037F42C_7F198C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // While the resource is not loaded the routine leaves without making an object or changing the
    // handler, so no half-built screen is left behind.
    if (!resource_loaded(rdram, ctx, task, resource_290)) return;
    {
        Builder b(rdram, ctx, task);
        for (uint32_t s = 0; s < 6; ++s) {
            // Each slot has a 12-byte record of six halfwords: the icon's width and height, the
            // icon's x and y, then the frame's x and y. The frame is made before its icon, and
            // both are moved down by 20.
            const uint32_t l = slot_layout + 12 * s;
            b.sprite({38, module_s16(rdram, l + 8), module_s16(rdram, l + 10) + 20, 48, 26, bank, 0});
            b.sprite({102, module_s16(rdram, l + 4), module_s16(rdram, l + 6) + 20, module_u16(rdram, l), module_u16(rdram, l + 2),
                      bank, module_byte(rdram, slot_icon_entries + s)},
                     12, 0);
        }
        // The byte picks entries 30 and 31 when it is nonzero, else 28 and 29. The two sprites
        // form one picture: the upper is 64 high from y 93, so the lower begins at 157.
        const uint32_t pictures = load_u8(rdram, gs::address + picture_byte) != 0 ? 30 : 28;
        b.sprite({4, 208, 93, 32, 64, bank, pictures});
        b.sprite({4, 208, 157, 32, 24, bank, pictures + 1});
        b.sprite({38, 41, 30, 96, 20, 526, 6});
        b.sprite({38, 57, 33, 64, 16, bank, 22});
        b.sprite({38, 27, 59, 32, 64, bank, 25});
        b.sprite({54, 59, 59, 64, 64, bank, 26});
        b.sprite({38, 123, 59, 32, 64, bank, 27});
        // Each label entry is a pair of halfwords, bank and then sprite entry. The rows at y 69,
        // 85 and 101 match the heights used by spawn_status_value_numbers.
        for (uint32_t r = 0; r < 3; ++r)
            b.sprite({102, 31, static_cast<int32_t>(69 + 16 * r), module_u16(rdram, label_widths + 2 * r), 16,
                      module_u16(rdram, labels + 4 * r), module_u16(rdram, labels + 4 * r + 2)},
                     module_byte(rdram, label_colors + 2 * r), module_byte(rdram, label_colors + 2 * r + 1));
        for (uint32_t r = 0; r < 4; ++r) {
            b.sprite({38, 28, static_cast<int32_t>(130 + 16 * r), 120, 14, bank, 15});
            b.sprite({102, 35, static_cast<int32_t>(133 + 16 * r), module_u16(rdram, row_label_widths + 2 * r), 8, bank,
                      module_byte(rdram, row_label_entries + r)},
                     5, 0);
        }
        b.sprite({102, 220, 20, 8, 8, 521, 5}, 26, 3);
        b.sprite({230, 220, 48, 8, 8, 521, 5, 0, 8}, 26, 3);
        // A failed sprite stores 0, so the word cannot keep a selector of an earlier screen; the
        // colour call below is then left out.
        const uint32_t selector = b.sprite({38, 188, 30, 72, 16, bank, 14}) ? b.last() : 0;
        set_word(rdram, status_selector_object, selector);
        if (!missing(selector)) {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s11::set_object_color1_from_palette, selector, 0u);
        }
        // The four captions are made one after another from index n, one for each page at the same
        // place, and only the current one is visible. The word set after the loop names the first
        // of them, and the update routine uses it to switch among the four.
        const uint32_t n = b.collect();
        const int8_t current = load_s8(rdram, task + page);
        for (uint32_t p = 0; p < 4; ++p) {
            const uint32_t c = module_byte(rdram, caption_colors + 2 * p);
            if (b.sprite({38, 188, 34, 72, 8, bank, module_byte(rdram, caption_entries + p)}, c, c))
                set_visible(rdram, b.last(), static_cast<int32_t>(p) == current);
        }
        set_word(rdram, status_caption_object, b.first_since(n));
    }
    call_builder(rdram, ctx, velquora::section_153::spawn_status_value_numbers, task, objects);
    call_builder(rdram, ctx, velquora::section_153::spawn_status_row_numbers, task, objects);
    // The page numbers must come last. The update routine destroys the chain from their first
    // object onwards, so anything made after them would vanish at the first page change.
    call_builder(rdram, ctx, velquora::section_153::spawn_status_page_numbers, task, objects);
    store_s8(rdram, task + page, 0);
    store_u8(rdram, task + page_changed, 0);
    set_task_handler(rdram, ctx, task, update_state);
}

// status_screen_update(task, objects): the page by the stick, the caption and the selector's pulse, the exits.
ZEPHR_FUNC void func_8037FCF8_7F2258(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const int8_t old = load_s8(rdram, task + page);
    const uint16_t s = sticks(rdram, task);
    if ((s & stick_up) != 0) {
        // The pages wrap at both ends: up from page 0 gives 3, and down from page 3 gives (3 + 1)
        // % 4 = 0. Up wins if both bits are set.
        store_s8(rdram, task + page, old - 1 < 0 ? 3 : static_cast<int8_t>(old - 1));
        store_u8(rdram, task + page_changed, 1);
    } else if ((s & stick_down) != 0) {
        store_s8(rdram, task + page, static_cast<int8_t>((old + 1) % 4));
        store_u8(rdram, task + page_changed, 1);
    }
    if (load_s8(rdram, task + page) != old) play(rdram, ctx, sound_cursor);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::show_only_current_page_marker, task, word(rdram, status_caption_object), 4u);
    }
    pulse(rdram, ctx, word(rdram, status_selector_object), 256, 0, 1, 34, 34);
    if (load_u8(rdram, task + page_changed) != 0) {
        // The old digits go before the new ones are made, because the spawn routine overwrites the
        // word that names them. Clearing the flag afterwards limits this to one rebuild for a page
        // change.
        destroy_chain(rdram, ctx, word(rdram, status_page_digits_object));
        call_builder(rdram, ctx, velquora::section_153::spawn_status_page_numbers, task, objects);
        store_u8(rdram, task + page_changed, 0);
    }
    // B is tested first, so it wins when both buttons are down. It keeps the menu's first object
    // and returns to the menu, while start leaves the pause screen.
    const uint16_t b = buttons(rdram, task);
    if ((b & button_b) != 0) {
        // Everything after the menu's dark rectangle, the task's first object.
        destroy_chain(rdram, ctx, next_object(rdram, load_u32(rdram, task + task_rec::first_object)));
        back_to_menu(rdram, ctx, task, hook);
    } else if ((b & button_start) != 0) {
        leave_pause_screen(rdram, ctx, task, hook);
    }
}
