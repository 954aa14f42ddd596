// The scrolling mode list: a nine-piece banner over a band of five rows in
// which eleven items scroll 2 pixels a frame; confirming runs the selected
// item's action (a game-mode request from the module's table) and records in
// game_state +0x34D whether an item other than the first was chosen.
#include "menu_calls.h"
#include "velquora/section_057/list_records.h"

using namespace velquora::section57::calls;

namespace {

namespace item = velquora::section57::mode_list_item;
namespace entry = velquora::section57::mode_request_entry;
constexpr uint32_t cursor_at = 0x801CFDE0;
constexpr uint32_t row_at = 0x801CFDE1;
constexpr uint32_t top_at = 0x801CFDE2;
constexpr uint32_t scroll_at = 0x801CFDE4;  // s16
constexpr uint32_t blank_format = 0x801CF620;
constexpr uint8_t last_item = 10, last_row = 4;
constexpr int32_t row_height = 13;

int32_t scroll(const uint8_t* rdram) { return static_cast<int16_t>(load_u16(rdram, scroll_at)); }
void set_scroll(uint8_t* rdram, int32_t s) { store_u16(rdram, scroll_at, static_cast<uint16_t>(s)); }

// The cursor's move at rest: the row moves inside the band, the top item when it would leave it.
void move_cursor(uint8_t* rdram) {
    uint8_t cursor = load_u8(rdram, cursor_at), row = load_u8(rdram, row_at), top = load_u8(rdram, top_at);
    const uint16_t repeat = load_u16(rdram, pad0_repeat);
    if ((repeat & dpad_up) && cursor > 0) {
        --cursor;
        if (row > 0) --row;
        else --top;
    }
    if ((repeat & dpad_down) && cursor < last_item) {
        ++cursor;
        if (row < last_row) ++row;
        else ++top;
    }
    store_u8(rdram, cursor_at, cursor);
    store_u8(rdram, row_at, row);
    store_u8(rdram, top_at, top);
}

}  // namespace

// mode_list_item_action(item): the game mode of the item's request entry.
// An index past the eleven entries requests nothing (the game would read
// past its copy of the table).
ZEPHR_FUNC void func_801CA640_6AD060(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t copy = static_cast<uint32_t>(frame.at(0x18));
    copy_guest_bytes(rdram, copy, entry::table, entry::size * entry::count);
    const uint32_t index = load_u8(rdram, r + item::request);
    if (index >= entry::count) return;
    const uint32_t en = copy + entry::size * index;
    request_mode(rdram, ctx, load_u8(rdram, en + entry::mode), load_u16(rdram, en + entry::value),
                 load_u8(rdram, en + entry::third), load_u8(rdram, en + entry::fourth), load_u8(rdram, en + entry::fifth));
}

// mode_list_item_draw(item, scroll, colour): printed inside rows 107..185 with
// a clip value at the band's edges, blanked outside.
ZEPHR_FUNC void func_801CA6C8_6AD0E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t r = arg_u32(ctx, 0);
    const auto s = static_cast<int16_t>(arg_u32(ctx, 1));
    const uint32_t colour = arg_u32(ctx, 2) & 0xFF;
    GuestFrame frame(ctx, frame_size);
    const uint32_t slot = load_u8(rdram, r + item::slot);
    const auto y = static_cast<int16_t>(static_cast<int16_t>(load_u16(rdram, r + item::y)) + s + 120);
    if (y < 107 || y >= 186) return print(rdram, ctx, slot, 0, 0, blank_format);
    const auto x = static_cast<uint32_t>(int32_t{static_cast<int16_t>(load_u16(rdram, r + item::x))});
    const auto y_word = static_cast<uint32_t>(int32_t{y});
    print(rdram, ctx, slot, x, y_word, r + item::label, 0u, colour);
    uint32_t clip = y < 120 ? static_cast<uint32_t>(y + 136) & 0xFF : 0;
    if (y >= 173) clip = static_cast<uint32_t>(y + 84) & 0xFF;
    call_guest(rdram, ctx, s6::set_text_position, slot, x, y_word, clip);
}

// mode_list_start_handler(task): the list at its top, repeat on the d-pad, window 0.
ZEPHR_FUNC void func_801CA7A4_6AD1C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::set_game_state_byte_3a0, 0u);
    set_scroll(rdram, 0);
    store_u8(rdram, cursor_at, 0);
    store_u8(rdram, row_at, 0);
    store_u8(rdram, top_at, 0);
    call_guest(rdram, ctx, s11::start_camera_mode_task, 0x100u);
    call_guest(rdram, ctx, s6::set_button_repeat, menu_repeat_masks, 10u, 2u, 0u);
    screen_window(rdram, ctx, 0, 0x801CF624, 255);
    set_handler(rdram, ctx, t, s57::mode_list_banner_handler_address);
}

// mode_list_banner_handler(task): the nine-piece banner.
ZEPHR_FUNC void func_801CA874_6AD294(uint8_t* rdram, zephr_context* ctx) {
    banner_screen_handler(rdram, ctx, 0x801CF64C, s57::mode_list_wait_handler_address);
}

// mode_list_wait_handler(task): until game_state +0x164 is 0 and +0x17E is 8.
ZEPHR_FUNC void func_801CAA20_6AD440(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (load_u8(rdram, game_state + 0x164) == 0 && load_u8(rdram, game_state + 0x17E) == 8)
        set_handler(rdram, ctx, t, s57::mode_list_handler_address);
}

// mode_list_handler(task): input at rest, else the scroll toward the top item; every item drawn.
ZEPHR_FUNC void func_801CAA68_6AD488(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    print(rdram, ctx, 0, centred, 80, 0x801CF674, 4u);
    screen_window(rdram, ctx, 0, 0x801CF684, 128);
    const int32_t target = -row_height * load_u8(rdram, top_at);
    const int32_t s = scroll(rdram);
    if (s == target) {
        move_cursor(rdram);
        if (load_u16(rdram, pad0_new) & confirm_buttons)
            return set_handler(rdram, ctx, t, s57::mode_list_confirm_handler_address);
    } else if (s < target) {
        set_scroll(rdram, s + 2 > target ? target : s + 2);
    } else {
        set_scroll(rdram, s - 2 < target ? target : s - 2);
    }
    const uint32_t cursor = load_u8(rdram, cursor_at);
    for (uint32_t i = 0; i < item::count; ++i) {
        const uint32_t r = item::table + item::size * i;
        call_guest(rdram, ctx, fn(word(rdram, r + item::draw)), r, static_cast<uint32_t>(scroll(rdram)),
                   mark(i == cursor));
    }
}

// mode_list_idle_handler(task)
ZEPHR_FUNC void func_801CACE4_6AD704(uint8_t*, zephr_context*) {}

// mode_list_confirm_handler(task): the selected item's action.
ZEPHR_FUNC void func_801CACF0_6AD710(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const uint32_t cursor = load_u8(rdram, cursor_at);
    store_u8(rdram, game_state + 0x34D, cursor != 0 ? 1 : 0);
    const uint32_t r = item::table + item::size * cursor;
    call_guest(rdram, ctx, fn(word(rdram, r + item::action)), r);
    call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
    set_handler(rdram, ctx, t, s57::mode_list_idle_handler_address);
}
