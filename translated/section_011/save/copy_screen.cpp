// The pak copy screen's update: the paks fixed by the first answer or chosen
// on a two-row selector, then a source slot and a target slot picked on the
// two paks' listings, and the slot copied. Window 9 dims the panel that is
// not in use.
#include <cstdint>

#include "velquora/engine/message_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_011/pak_screen_records.h"
#include "velquora/section_011/save_file_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::pak_screens::menu_state;
namespace pm = velquora::section11::pak_screens::pak_menu;
namespace scripts = velquora::section11::pak_screens::scripts;
namespace entry = velquora::section11::save_file::save_entry;
namespace cs = velquora::kernel::controller_state;
namespace mgs = velquora::engine::message_game_state;

// Three bits, 0x8000, 0x2000 and 0x1000; confirmed() accepts a press of one or more of them.
constexpr uint16_t confirm_buttons = 0xB000;
// Four of the fifteen arguments go in registers, so the other eleven fill 0x10 to 0x3B of the
// frame.
constexpr uint32_t frame_size = 0x48;  // set_text_window's eleven stack words

// Read in phase 1 only: 0 leaves, 1 or 2 copies within that one pak, 3 opens the pak selector.
uint16_t answer(const uint8_t* rdram) { return load_u16(rdram, mgs::at(mgs::event_goal)); }
// Read twice: in phase 7 zero means go ahead with the copy, in phase 8 nonzero means start over.
uint16_t second_answer(const uint8_t* rdram) { return load_u16(rdram, mgs::at(mgs::event_position)); }
bool confirmed(const uint8_t* rdram) { return (load_u16(rdram, cs::address(0) + cs::pressed) & confirm_buttons) != 0; }

// pak_byte is the guest address of a byte holding a zero-based pak index, not the index itself;
// index 1 reads the pointer at listing_pointers + 4.
uint32_t listing_of(const uint8_t* rdram, uint32_t pak_byte) {
    return load_u32(rdram, pm::listing_pointers + 4 * load_u8(rdram, pak_byte));
}

void message(uint8_t* rdram, zephr_context* ctx, uint32_t script) {
    call_guest(rdram, ctx, s6::start_message_if_idle, script);
}

// Window 9 over the panel at x, which is not in use.
void dim(uint8_t* rdram, zephr_context* ctx, uint32_t x, uint32_t layout) {
    // Both panels share this one window, so dimming x = 32 (left) moves it off x = 166 (right) and
    // the other way round.
    call_guest(rdram, ctx, s6::set_text_window, 9u, layout, x, 66u, 122u, 92u, 0u, 0u, 0u, 0u, 128u, 0u, 0u, 0u, 0u);
}

void clear_cursors(uint8_t* rdram) {
    store_u8(rdram, ms::cursor_row_0, 0);
    store_u8(rdram, ms::cursor_entry_0, 0);
    store_u8(rdram, ms::cursor_row_1, 0);
    store_u8(rdram, ms::cursor_entry_1, 0);
}

// The move comes first because the highlight is taken from the row it leaves behind. count is 2
// when choosing paks and 4 when choosing slots.
void cursor(uint8_t* rdram, zephr_context* ctx, uint32_t panel, uint32_t count, uint32_t entries) {
    call_guest(rdram, ctx, panel == 0 ? s11::move_listing_cursor_0 : s11::move_listing_cursor_1, 0u, count, entries);
    call_guest(rdram, ctx, s11::highlight_pak_row, panel,
               uint32_t{load_u8(rdram, panel == 0 ? ms::cursor_row_0 : ms::cursor_row_1)});
}

void phase(uint8_t* rdram, uint8_t next) { store_u8(rdram, ms::phase, next); }

void copy_slot(uint8_t* rdram, zephr_context* ctx) {
    if (second_answer(rdram) != 0) return message(rdram, ctx, scripts::copy_declined);
    // The stored pak indexes are 0 and 1, while copy_pak_slot and read_header_of_pak take pak
    // numbers 1 and 2, hence the + 1 in the calls below.
    const uint32_t source = load_u8(rdram, ms::chosen_pak), target = load_u8(rdram, ms::copy_target_pak);
    uint32_t s = call_guest(rdram, ctx, s11::copy_pak_slot, source + 1, target + 1,
                            uint32_t{load_u8(rdram, ms::cursor_entry_0)}, uint32_t{load_u8(rdram, ms::cursor_entry_1)});
    const uint32_t entries = listing_of(rdram, ms::copy_target_pak);
    // copy_pak_slot updates the header through its own entry buffers, so the target listing on
    // screen is read again from the pak before it is redrawn. A failure here is reported like a
    // failed copy.
    if ((s & 0xFF) == 0) s = call_guest(rdram, ctx, s11::read_header_of_pak, target + 1, entries);
    if ((s & 0xFF) != 0) return message(rdram, ctx, scripts::copy_failed);
    // The entry index less its row on the panel gives the first visible entry: entry 3 on row 1
    // gives top 2, so drawing starts two entries into the listing.
    const int32_t top = int32_t{load_u8(rdram, ms::cursor_entry_1)} - int32_t{load_u8(rdram, ms::cursor_row_1)};
    call_guest(rdram, ctx, s11::draw_listing_rows, 1u, 1u,
               entries + static_cast<uint32_t>(top * static_cast<int32_t>(entry::size)));
    message(rdram, ctx, scripts::copied);
}

}  // namespace

// update_copy_screen() -> 1 on the frame the screen has ended, else 0
ZEPHR_FUNC void func_801406A4_51FDB4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    // A phase that starts a message can set the next phase at once, since that phase does not run
    // until the message is over and its answer can be read.
    if (call_guest(rdram, ctx, s6::message_idle) == 0) return return_s32(ctx, 0);
    const uint32_t scrolls[2] = {ms::scroll_active_0, ms::scroll_active_1};
    // A running scroll takes the whole frame: the panel's rows go plain, one step is made and no
    // phase sees the buttons. With both flags set, panel 1 waits until panel 0's is cleared.
    for (uint32_t panel = 0; panel < 2; ++panel) {
        if (load_u8(rdram, scrolls[panel]) != 1) continue;
        call_guest(rdram, ctx, s11::reset_pak_row_pair, panel);
        if (call_guest(rdram, ctx, s11::step_listing_scroll) != 0) store_u8(rdram, scrolls[panel], 0);
        return return_s32(ctx, 0);
    }
    // Phases run 0, 1, then 2 and 3 only when the paks are chosen separately, then 4 to 8; 8 goes
    // back to 0 or on to 9.
    switch (load_u8(rdram, ms::phase)) {
    case 0:
        clear_cursors(rdram);
        message(rdram, ctx, load_u16(rdram, cs::address(1) + cs::connected) == 1 ? scripts::copy_two_paks
                                                                                  : scripts::copy_one_pak);
        phase(rdram, 1);
        break;
    case 1:
        call_guest(rdram, ctx, s11::read_header_of_pak, 1u, ms::pak_1_entries);
        call_guest(rdram, ctx, s11::read_header_of_pak, 2u, ms::pak_2_entries);
        switch (answer(rdram)) {
        // Phase 9 reports the end only after this message has closed.
        case 0: message(rdram, ctx, scripts::copy_left); phase(rdram, 9); break;
        case 1: case 2: {
            // Answer 1 gives index 0 and answer 2 index 1; source and target are the same pak, so
            // the selector phases are skipped.
            const uint8_t pak = static_cast<uint8_t>(answer(rdram) - 1);
            store_u8(rdram, ms::chosen_pak, pak);
            store_u8(rdram, ms::copy_target_pak, pak);
            phase(rdram, 4);
            break;
        }
        case 3:
            // Both panels show the same two-entry list, which serves here as the pak selector.
            call_guest(rdram, ctx, s11::draw_pak_listing, 0u, 0u, ms::third_entries);
            call_guest(rdram, ctx, s11::draw_pak_listing, 1u, 0u, ms::third_entries);
            message(rdram, ctx, scripts::copy_choose_paks);
            dim(rdram, ctx, 166, pm::dim_paks_spec);
            phase(rdram, 2);
            break;
        default: break;  // both headers read again next frame
        }
        break;
    case 2:
        if (confirmed(rdram)) {
            // Stored before cursor() runs, so the choice is the entry selected when the button was
            // pressed, not one moved to in the same frame.
            store_u8(rdram, ms::chosen_pak, load_u8(rdram, ms::cursor_entry_0));
            message(rdram, ctx, scripts::copy_choose_target_pak);
            dim(rdram, ctx, 32, pm::dim_source_pak_spec);
            phase(rdram, 3);
        }
        cursor(rdram, ctx, 0, 2, ms::third_entries);
        break;
    case 3:
        if (confirmed(rdram)) {
            store_u8(rdram, ms::copy_target_pak, load_u8(rdram, ms::cursor_entry_1));
            phase(rdram, 4);
        }
        cursor(rdram, ctx, 1, 2, ms::third_entries);
        break;
    case 4: {
        // The cursors still hold the pak choices, already saved in chosen_pak and copy_target_pak;
        // without the reset the slot listings would open at those positions.
        clear_cursors(rdram);
        call_guest(rdram, ctx, s11::draw_pak_listing, 0u, 0u, listing_of(rdram, ms::chosen_pak));
        call_guest(rdram, ctx, s11::draw_pak_listing, 1u, 0u, listing_of(rdram, ms::copy_target_pak));
        message(rdram, ctx, scripts::copy_choose_source);
        dim(rdram, ctx, 166, pm::dim_listings_spec);
        const uint8_t source = load_u8(rdram, ms::chosen_pak), target = load_u8(rdram, ms::copy_target_pak);
        // The check keeps the index within 0 to 3: source 1 with target 0 picks format 2.
        if (source < 2 && target < 2)
            call_guest(rdram, ctx, s6::print_text, 11u, 38u, 48u, pm::copy_pair_formats[2 * source + target], 1u, 0u,
                       1u, 0u);
        phase(rdram, 5);
        break;
    }
    case 5:
        if (confirmed(rdram)) {
            message(rdram, ctx, scripts::copy_choose_target);
            dim(rdram, ctx, 32, pm::dim_source_spec);
            phase(rdram, 6);
        }
        // The source slot is not saved elsewhere: cursor_entry_0 must stay untouched from here
        // until copy_slot reads it in phase 7.
        cursor(rdram, ctx, 0, 4, listing_of(rdram, ms::chosen_pak));
        break;
    case 6:
        if (confirmed(rdram)) {
            message(rdram, ctx, scripts::copy_confirm);
            // Window 9 is set to zero size, so neither panel is dimmed while the confirm question
            // is up.
            call_guest(rdram, ctx, s6::set_text_window, 9u, pm::undim_spec, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u,
                       0u, 0u);
            phase(rdram, 7);
        }
        cursor(rdram, ctx, 1, 4, listing_of(rdram, ms::copy_target_pak));
        break;
    // Declined, failed and copied each start one message, and phase 8 follows in all three cases.
    case 7: copy_slot(rdram, ctx); phase(rdram, 8); break;
    // Going again restarts at phase 0, which clears the cursors and asks for the paks anew.
    case 8: phase(rdram, second_answer(rdram) != 0 ? 0 : 9); break;
    // The phase is left at 9, so further calls keep answering 1 until something else resets it.
    case 9: return return_s32(ctx, 1);
    default: break;
    }
    return_s32(ctx, 0);
}
