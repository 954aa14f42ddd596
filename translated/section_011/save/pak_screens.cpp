// The one-player controller-pak screens: the save screen, the two load
// screens, the openers of the copy and two-player screens, and the small
// queries of the highlighted entries. Every update waits for the message
// system to be idle, lets a running listing scroll finish, and then acts on
// its phase, reading the answer of the message that the phase before started.
#include <cstdint>

#include "velquora/engine/message_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/pak_screen_records.h"
#include "velquora/section_011/save_file_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::pak_screens::menu_state;
namespace scripts = velquora::section11::pak_screens::scripts;
namespace entry = velquora::section11::save_file::save_entry;
namespace gs = velquora::section11::game_state;
namespace cs = velquora::kernel::controller_state;

constexpr uint32_t repeat_mask = 0x0C000C0C, repeat_delay = 10, repeat_interval = 2;
constexpr uint16_t confirm_buttons = 0xB000;  // A, Z, START
constexpr uint32_t nothing_read = 255;        // the status draw_pak_listing shows before a read
constexpr uint32_t frame_size = 0x20;

uint16_t message_answer(const uint8_t* rdram) {
    return load_u16(rdram, velquora::engine::message_game_state::at(velquora::engine::message_game_state::event_goal));
}

bool confirmed(const uint8_t* rdram) { return (load_u16(rdram, cs::address(0) + cs::pressed) & confirm_buttons) != 0; }

void set_phase(uint8_t* rdram, uint8_t phase) { store_u8(rdram, ms::phase, phase); }

// The listing of pak 1 read into its entries and drawn in panel 0.
void read_and_draw_pak_1(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t status = call_guest(rdram, ctx, s11::read_header_of_pak, 1u, ms::pak_1_entries);
    call_guest(rdram, ctx, s11::draw_pak_listing, 0u, status & 0xFF, ms::pak_1_entries);
}

// The steps every one-player update takes first: false while a message runs or a scroll steps this frame.
bool may_act(uint8_t* rdram, zephr_context* ctx) {
    if (call_guest(rdram, ctx, s6::message_idle) == 0) return false;
    if (load_u8(rdram, ms::scroll_active_0) == 1) {
        call_guest(rdram, ctx, s11::reset_pak_row_colours);
        if (call_guest(rdram, ctx, s11::step_listing_scroll) != 0) store_u8(rdram, ms::scroll_active_0, 0);
        return false;
    }
    return true;
}

// Player 0's cursor over pak 1's four entries, and its row lit.
void move_pak_1_cursor(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s11::move_listing_cursor_0, 0u, 4u, ms::pak_1_entries);
    call_guest(rdram, ctx, s11::highlight_pak_row, 0u, static_cast<uint32_t>(load_u8(rdram, ms::cursor_row_0)));
}

// The opener of the one-player screens: the bytes it lists, then the common calls.
void open_one_player(uint8_t* rdram, zephr_context* ctx, bool set_chosen_pak, uint32_t message, zephr_func_t* layout) {
    set_phase(rdram, 0);
    store_u8(rdram, ms::scroll_active_0, 0);
    if (set_chosen_pak) store_u8(rdram, ms::chosen_pak, 1);
    store_u8(rdram, ms::cursor_row_0, 0);
    store_u8(rdram, ms::cursor_entry_0, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::clear_pak_listing, ms::pak_1_listing);
    call_guest(rdram, ctx, s6::set_button_repeat, repeat_mask, repeat_delay, repeat_interval, 0u);
    call_guest(rdram, ctx, s6::start_message, message);
    call_guest(rdram, ctx, layout);
    call_guest(rdram, ctx, s11::draw_pak_listing, 0u, nothing_read, ms::pak_1_entries);
}

// Phases 1 to 5 of both load screens.
void load_screen_phase(uint8_t* rdram, zephr_context* ctx, uint8_t phase) {
    switch (phase) {
    case 1: call_guest(rdram, ctx, s6::clear_button_repeat, 0u); return return_s32(ctx, 2);
    case 2:
        if (confirmed(rdram)) {
            if (call_guest(rdram, ctx, s11::selected_entry_is_free) != 0) {
                call_guest(rdram, ctx, s6::start_message_if_idle, scripts::load_empty);
            } else {
                set_phase(rdram, 3);
                call_guest(rdram, ctx, s6::start_message_if_idle, scripts::load_confirm);
            }
        }
        move_pak_1_cursor(rdram, ctx);
        break;
    case 3:
        if (message_answer(rdram) == 0) set_phase(rdram, 4);
        else if (message_answer(rdram) == 2) set_phase(rdram, 1);
        break;
    case 4:
        if (call_guest(rdram, ctx, s11::load_selected_entry) != 0) {
            set_phase(rdram, 1);
            call_guest(rdram, ctx, s6::start_message_if_idle, scripts::load_failed);
        } else {
            set_phase(rdram, 5);
            call_guest(rdram, ctx, s6::start_message_if_idle, scripts::loaded);
        }
        break;
    case 5: call_guest(rdram, ctx, s6::clear_button_repeat, 0u); return return_s32(ctx, 1);
    default: break;
    }
    return_s32(ctx, 0);
}

// Byte +6 of the highlighted entry of a listing, 0 when that entry is not used.
void highlighted_byte6(uint8_t* rdram, zephr_context* ctx, uint32_t entries, uint32_t cursor) {
    const uint32_t e = entries + entry::size * load_u8(rdram, cursor);
    return_u32(ctx, load_u8(rdram, e + entry::used) == 1 ? load_u8(rdram, e + entry::placement) : 0u);
}

}  // namespace

// get_pak1_save_kinds() -> bit (byte +7) for each used pak-1 entry saved outside an area, 0 when the read fails
ZEPHR_FUNC void func_8013E620_51DD30(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    if ((call_guest(rdram, ctx, s11::read_header_of_pak, 1u, ms::third_entries) & 0xFF) != 0) return return_u32(ctx, 0);
    uint32_t kinds = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t e = ms::third_entries + entry::size * i;
        const uint8_t kind = load_u8(rdram, e + entry::difficulty);
        if (load_u8(rdram, e + entry::used) == 1 && load_u8(rdram, e + entry::area_code) == 255 && kind <= 2)
            kinds |= 1u << kind;
    }
    return_u32(ctx, kinds);
}

// clear_pak_listing(listing): its first three bytes and bytes +0..+6 of each entry (the halfword +4 as one), +7 kept.
ZEPHR_FUNC void func_8013E700_51DE10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t listing = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, listing + i, 0);
    for (uint32_t offset : {0x0Cu, 0x14u, 0x1Cu, 0x04u}) {
        const uint32_t e = listing + offset;
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, e + i, 0);
        store_u16(rdram, e + entry::play_clock, 0);
        store_u8(rdram, e + entry::placement, 0);
    }
}

// start_pak_screen_message()
ZEPHR_FUNC void func_8013E770_51DE80(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::start_message, scripts::title);
}

// pak_screen_message_done() -> 1 when no message runs
ZEPHR_FUNC void func_8013E794_51DEA4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_s32(ctx, call_guest(rdram, ctx, s6::message_idle) != 0 ? 1 : 0);
}

// open_load_screen()
ZEPHR_FUNC void func_8013E7C0_51DED0(uint8_t* rdram, zephr_context* ctx) {
    open_one_player(rdram, ctx, true, scripts::load_or_keep, s11::open_load_layout);
}

// update_load_screen() -> 0 running, 1 loaded, 2 left without loading
ZEPHR_FUNC void func_8013E850_51DF60(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    if (!may_act(rdram, ctx)) return return_s32(ctx, 0);
    const uint8_t phase = load_u8(rdram, ms::phase);
    if (phase != 0) return load_screen_phase(rdram, ctx, phase);
    if (message_answer(rdram) == 0) {
        read_and_draw_pak_1(rdram, ctx);
        set_phase(rdram, 2);
        if (message_answer(rdram) == 2) set_phase(rdram, 1);
    } else if (message_answer(rdram) == 2) {
        set_phase(rdram, 1);
    }
    return_s32(ctx, 0);
}

// get_pak1_cursor_entry_byte6()
ZEPHR_FUNC void func_8013EA54_51E164(uint8_t* rdram, zephr_context* ctx) {
    highlighted_byte6(rdram, ctx, ms::pak_1_entries, ms::cursor_entry_0);
}

// open_menu_screen(): the save screen, out of the play (game_state+0 = 0)
ZEPHR_FUNC void func_8013EA94_51E1A4(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, gs::address + gs::menu_opened, 0);
    open_one_player(rdram, ctx, true, scripts::save_opening, s11::open_save_layout);
}

// update_menu_screen() -> 0 running, 1 finished
ZEPHR_FUNC void func_8013EB2C_51E23C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    if (!may_act(rdram, ctx)) return return_s32(ctx, 0);
    switch (load_u8(rdram, ms::phase)) {
    case 0:
        if (message_answer(rdram) == 0) {
            read_and_draw_pak_1(rdram, ctx);
            set_phase(rdram, 1);
            if (message_answer(rdram) == 2) set_phase(rdram, 3);
        } else if (message_answer(rdram) == 2) {
            set_phase(rdram, 3);
        }
        break;
    case 1:
        if (confirmed(rdram)) {
            call_guest(rdram, ctx, s6::start_message_if_idle, scripts::save_confirm);
            set_phase(rdram, 2);
        }
        move_pak_1_cursor(rdram, ctx);
        break;
    case 2:
        if (message_answer(rdram) == 0) {
            const uint32_t status = call_guest(rdram, ctx, s11::save_to_selected_entry);
            call_guest(rdram, ctx, s6::start_message_if_idle, (status & 0xFF) != 0 ? scripts::save_failed : scripts::saved);
        }
        set_phase(rdram, 3);
        break;
    case 3:
        call_guest(rdram, ctx, s6::rumble_pak_init, 0u);
        call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
        return return_s32(ctx, 1);
    default: break;
    }
    return_s32(ctx, 0);
}

// open_pak_load_menu(): the two-player load screen, both players' bytes and both controllers' repeat
ZEPHR_FUNC void func_8013EF54_51E664(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, ms::phase_2, 0);
    store_u8(rdram, ms::scroll_active_1, 0);
    store_u8(rdram, ms::cursor_row_1, 0);
    store_u8(rdram, ms::cursor_entry_1, 0);
    set_phase(rdram, 0);
    store_u8(rdram, ms::scroll_active_0, 0);
    store_u8(rdram, ms::cursor_row_0, 0);
    store_u8(rdram, ms::cursor_entry_0, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::set_button_repeat, repeat_mask, repeat_delay, repeat_interval, 0u);
    call_guest(rdram, ctx, s6::set_button_repeat, repeat_mask, repeat_delay, repeat_interval, 1u);
    call_guest(rdram, ctx, s6::start_message, scripts::two_player_opening);
    call_guest(rdram, ctx, s11::open_two_player_layout);
}

// get_pak1_cursor_entry_byte6_b()
ZEPHR_FUNC void func_80140274_51F984(uint8_t* rdram, zephr_context* ctx) {
    highlighted_byte6(rdram, ctx, ms::pak_1_entries, ms::cursor_entry_0);
}

// get_pak2_cursor_entry_byte6()
ZEPHR_FUNC void func_801402AC_51F9BC(uint8_t* rdram, zephr_context* ctx) {
    highlighted_byte6(rdram, ctx, ms::pak_2_entries, ms::cursor_entry_1);
}

// open_menu_screen_keep_pak(): the save screen with the chosen pak and game_state+0 as they are
ZEPHR_FUNC void func_801402E4_51F9F4(uint8_t* rdram, zephr_context* ctx) {
    open_one_player(rdram, ctx, false, scripts::load_or_keep, s11::open_save_layout);
}

// open_load_screen_2()
ZEPHR_FUNC void func_80140368_51FA78(uint8_t* rdram, zephr_context* ctx) {
    open_one_player(rdram, ctx, true, scripts::load_2, s11::open_load_layout);
}

// update_load_screen_2() -> as update_load_screen; phase 0 reads and draws pak 1 on every frame it acts
ZEPHR_FUNC void func_801403F8_51FB08(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    if (!may_act(rdram, ctx)) return return_s32(ctx, 0);
    const uint8_t phase = load_u8(rdram, ms::phase);
    if (phase != 0) return load_screen_phase(rdram, ctx, phase);
    read_and_draw_pak_1(rdram, ctx);
    switch (message_answer(rdram)) {
    case 0: set_phase(rdram, 2); break;
    case 1: set_phase(rdram, 5); break;
    case 2: set_phase(rdram, 1); break;
    default: break;
    }
    return_s32(ctx, 0);
}

// open_copy_screen(): the selector's two rows (used bytes 3 and 4) drawn in both panels
ZEPHR_FUNC void func_80140600_51FD10(uint8_t* rdram, zephr_context* ctx) {
    set_phase(rdram, 0);
    store_u8(rdram, ms::scroll_active_0, 0);
    store_u8(rdram, ms::phase_2, 0);
    store_u8(rdram, ms::scroll_active_1, 0);
    store_u8(rdram, ms::third_entries + entry::used, 3);
    store_u8(rdram, ms::third_entries + entry::size + entry::used, 4);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::start_message, scripts::copy_opening);
    call_guest(rdram, ctx, s11::draw_pak_listing, 0u, nothing_read, ms::third_entries);
    call_guest(rdram, ctx, s11::draw_pak_listing, 1u, nothing_read, ms::third_entries);
    call_guest(rdram, ctx, s11::open_copy_layout);
    call_guest(rdram, ctx, s6::set_button_repeat, repeat_mask, repeat_delay, repeat_interval, 0u);
}
