// The two-player controller-pak load screen: each player picks a save from
// the pak in their own controller and loads it into their own record. Both
// players run their own phase machine, player 0 first, in the same frame;
// the screen ends when both are done, or with 2 when controller 1 was absent.
// Beside it the routines only this screen uses (its four-line messages and
// the answer marker) and the two listing cursors the pak menus share.
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/patch2.h"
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

// The mask is 0x8000 + 0x2000 + 0x1000. B is 0x4000 and lies outside it, so pressing B neither
// confirms nor cancels here.
constexpr uint16_t confirm_buttons = 0xB000;  // A, Z, START
constexpr uint16_t stick_up = 0x0800, stick_down = 0x0400;
// These are the answers probe() sorts by. A value with no name here, such as 6, moves no phase, so
// the pak is simply probed again.
constexpr uint8_t status_ready = 0, status_no_pak = 1, status_new_pak = 2, status_controller = 3;
constexpr uint8_t status_unusable = 4, status_damaged = 5, status_7 = 7, status_legacy = 15;
constexpr uint32_t file_missing = 9, no_used_entry = 253;
// Step::run has no case for either value, so a player who reaches 254 stands still until the other
// one gets there too. run_pak_menu then moves both to 255 together.
constexpr uint8_t done = 254, closed = 255;
constexpr uint32_t frame_size = 0x30;
// The offset counts from r29 while run_pak_menu's frame is the current one, so it must stay below
// frame_size, and find_save_file must not open a frame of its own before using it.
constexpr uint32_t found_file_byte = 0x20;  // pak_find_save_file's file number, in run_pak_menu's frame

// A player's controller, bytes and tables.
struct Player {
    uint32_t p;
    // These are guest addresses, not values. Steps read and write through them, so a change made
    // by a called guest routine is seen at the next load.
    uint32_t phase, status, choice, entries;
    uint32_t row, selected, scroll;
};

Player player(const uint8_t* rdram, uint32_t p) {
    // Phase, status, choice and listing come from pointer tables with one 4-byte word per player,
    // while the cursor bytes have fixed addresses picked by this flag.
    const bool second = p != 0;
    return {p,
            load_u32(rdram, pm::phase_pointers + 4 * p),
            load_u32(rdram, pm::status_pointers + 4 * p),
            load_u32(rdram, pm::choice_pointers + 4 * p),
            load_u32(rdram, pm::listing_pointers + 4 * p),
            second ? ms::cursor_row_1 : ms::cursor_row_0,
            second ? ms::cursor_entry_1 : ms::cursor_entry_0,
            second ? ms::scroll_active_1 : ms::scroll_active_0};
}

bool confirmed(const uint8_t* rdram, uint32_t c) {
    return (load_u16(rdram, cs::address(c) + cs::pressed) & confirm_buttons) != 0;
}
bool moved(const uint8_t* rdram, uint32_t c) {
    // Up and down are not told apart, because a question has only two answers and either direction
    // means the other one.
    return (load_u16(rdram, cs::address(c) + cs::directions_new) & (stick_up | stick_down)) != 0;
}

// A Step lives for one player's turn in one frame. It holds only addresses, and everything that
// must last until the next frame is kept in guest memory.
class Step {
public:
    Step(uint8_t* rdram, zephr_context* ctx, const Player& pl) : rdram_(rdram), ctx_(ctx), pl_(pl) {}

    void say(uint32_t message, uint8_t next) {
        call_guest(rdram_, ctx_, s11::show_pak_message, pl_.p, message);
        phase(next);
    }
    // The answer starts at 0, with the marker on the given row. The phase named by next must call
    // choose with k equal to that row, or the marker jumps on the first move: ask(10, 2, 31) pairs
    // with choose(2, ...) and uses rows 2 and 3.
    void ask(uint32_t message, uint32_t row, uint8_t next) {
        call_guest(rdram_, ctx_, s11::show_pak_message, pl_.p, message);
        call_guest(rdram_, ctx_, s11::draw_pak_choice_marker, pl_.p, row);
        store_u8(rdram_, pl_.choice, 0);
        phase(next);
    }
    // A move toggles the answer first, so a move and a confirm in one frame act on the toggled answer.
    template <typename Second, typename First>
    void choose(uint32_t k, Second second, First first) {
        if (moved(rdram_, pl_.p)) {
            // Adding 1 and keeping the low bit turns 0 into 1 and 1 into 0. With k = 1 the marker
            // therefore goes between rows 1 and 2.
            const uint8_t c = static_cast<uint8_t>((load_u8(rdram_, pl_.choice) + 1) & 1);
            store_u8(rdram_, pl_.choice, c);
            call_guest(rdram_, ctx_, s11::draw_pak_choice_marker, pl_.p, uint32_t{c} + k);
        }
        if (!confirmed(rdram_, pl_.p)) return;
        // The marker goes before the answer runs, since the answer may itself ask a new question
        // and draw a new marker.
        call_guest(rdram_, ctx_, s11::erase_pak_choice_marker, pl_.p);
        if (load_u8(rdram_, pl_.choice) == 1) second();
        else first();
    }
    bool confirm() const { return confirmed(rdram_, pl_.p); }
    void phase(uint8_t next) { store_u8(rdram_, pl_.phase, next); }

    // Runs one step of the player's phase; true when the screen returns 2.
    bool run() {
        // Wherever message 1 is asked, answer 0 leads through message 2 to the way out, and answer
        // 1 leads through another message back to phase 0 and a new probe.
        switch (load_u8(rdram_, pl_.phase)) {
        case 0: probe(); break;
        // Phases 1 to 4 are the way out when controller 1 is absent. They write ms::phase directly
        // and take one frame each. run_pak_menu does nothing while message_idle is 0, so phase 4,
        // and with it the result 2, waits for the closing script started in phase 3.
        case 1: if (confirm()) store_u8(rdram_, ms::phase, 2); break;
        case 2:
            call_guest(rdram_, ctx_, s6::clear_button_repeat, 0u);
            call_guest(rdram_, ctx_, s6::clear_button_repeat, 1u);
            store_u8(rdram_, ms::phase, 3);
            break;
        case 3:
            call_guest(rdram_, ctx_, s6::start_message_if_idle, scripts::two_player_closing);
            store_u8(rdram_, ms::phase, 4);
            break;
        case 4: return true;
        // The next phase is the current one plus 1, so 10 goes to 11 and 40 to 41. The two chains
        // must keep this spacing.
        case 10: case 40: if (confirm()) ask(1, 1, load_u8(rdram_, pl_.phase) + 1); break;
        case 11: choose(1, [&] { say(4, 13); }, [&] { say(2, 12); }); break;
        case 41: choose(1, [&] { say(4, 43); }, [&] { say(2, 42); }); break;
        case 12: case 22: case 35: case 42: case 103: case 207: if (confirm()) say(20, done); break;
        case 13: case 23: case 32: case 36: case 43: case 104: case 208: if (confirm()) phase(0); break;
        case 20: if (confirm()) ask(1, 1, 21); break;
        case 21: choose(1, [&] { say(6, 23); }, [&] { say(2, 22); }); break;
        case 30: if (confirm()) ask(10, 2, 31); break;
        case 31: choose(2, [&] { ask(11, 2, 33); }, [&] { say(6, 32); }); break;
        case 33:
            // The result of pak_open is not looked at. Returning to phase 0 lets the next probe
            // decide what state the pak is in.
            choose(2, [&] { call_guest(rdram_, ctx_, s6::pak_open, pl_.p); phase(0); }, [&] { ask(1, 1, 34); });
            break;
        case 34: choose(1, [&] { say(6, 36); }, [&] { say(2, 35); }); break;
        case 100: find_save_file(); break;
        case 101: if (confirm()) ask(1, 1, 102); break;
        case 102: choose(1, [&] { say(13, 104); }, [&] { say(2, 103); }); break;
        case 200: read_listing(); break;
        case 201: pick_entry(); break;
        // Answer 1 goes back to phase 200, which reads the header again and puts the cursor back
        // on the first entry.
        case 202: choose(1, [&] { say(15, 200); }, [&] { take_entry(); }); break;
        case 203: case 205: if (confirm()) after_notice(); break;
        case 204: load_entry(); break;
        case 206: choose(1, [&] { say(13, 208); }, [&] { say(2, 207); }); break;
        default: break;
        }
        return false;
    }

private:
    void probe() {
        auto probe_once = [&] {
            store_u8(rdram_, pl_.status,
                     static_cast<uint8_t>(call_guest(rdram_, ctx_, velquora::patch2::probe_controller_pak, pl_.p)));
        };
        probe_once();
        // A new-pak answer is probed a second time at once, and the second answer is the one
        // sorted below. If it is 2 again, the phase stays 0 and the next frame tries once more.
        if (load_u8(rdram_, pl_.status) == status_new_pak) probe_once();
        switch (load_u8(rdram_, pl_.status)) {
        case status_ready: phase(100); break;
        case status_no_pak: say(3, 10); break;
        case status_controller: say(5, 20); break;
        case status_unusable: case status_damaged: say(9, 30); break;
        case status_7: say(8, 40); break;  // the port's probe never gives 7
        case status_legacy: say(7, 40); break;
        default: break;                    // probed again next frame
        }
        call_guest(rdram_, ctx_, s11::draw_pak_listing, pl_.p, 255u, pl_.entries);
    }
    void find_save_file() {
        const uint32_t file = static_cast<uint32_t>(ctx_->r29) + found_file_byte;
        if (call_guest(rdram_, ctx_, s6::pak_find_save_file, pl_.p, 0u, file) == file_missing) return say(12, 101);
        // Paks are numbered from 1 in this call and controllers from 0, hence the + 1. Just the
        // low byte of the answer counts.
        if ((call_guest(rdram_, ctx_, s11::check_pak_listing, pl_.p + 1) & 0xFF) == no_used_entry) return say(14, 101);
        say(15, 200);
    }
    void read_listing() {
        store_u8(rdram_, pl_.row, 0);
        store_u8(rdram_, pl_.selected, 0);
        const uint32_t s = call_guest(rdram_, ctx_, s11::read_header_of_pak, pl_.p + 1, pl_.entries);
        call_guest(rdram_, ctx_, s11::draw_pak_listing, pl_.p, s & 0xFF, pl_.entries);
        phase(201);
    }
    void pick_entry() {
        // The cursor moves before the row is highlighted and the confirm is tested, so a move and
        // a confirm in one frame pick the entry moved to. The 4 is the number of entries in the
        // listing.
        call_guest(rdram_, ctx_, pl_.p == 0 ? s11::move_listing_cursor_0 : s11::move_listing_cursor_1, pl_.p, 4u,
                   pl_.entries);
        call_guest(rdram_, ctx_, s11::highlight_pak_row, pl_.p, static_cast<uint32_t>(load_u8(rdram_, pl_.row)));
        if (confirm()) ask(17, 1, 202);
    }
    void take_entry() {
        // The load phase is set first so that say can replace it with 203 for an unused entry. In
        // the opposite order 204 would overwrite 203 and the unused entry would be loaded.
        phase(204);
        // The used byte is read from the player's own listing at its fixed address.
        const uint32_t entries = pl_.p == 0 ? ms::pak_1_entries : ms::pak_2_entries;
        if (load_u8(rdram_, entries + entry::size * load_u8(rdram_, pl_.selected) + entry::used) == 0) say(16, 203);
    }
    void after_notice() {
        // Phase 203 follows an unused entry and returns to the listing. Phase 205 follows a failed
        // load and asks whether to try again or leave.
        if (load_u8(rdram_, pl_.phase) == 203) say(15, 200);
        else ask(1, 1, 206);
    }
    void load_entry() {
        const uint32_t s = call_guest(rdram_, ctx_, s11::load_pak_slot_for_player, pl_.p,
                                      static_cast<uint32_t>(load_u8(rdram_, pl_.selected)), pl_.p);
        if ((s & 0xFF) != 0) say(18, 205);
        else say(19, 207);
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    Player pl_;
};

// One cursor of a two-row listing window over count entries; a step past the window scrolls it.
void move_cursor(uint8_t* rdram, zephr_context* ctx, uint32_t q, uint32_t entry_byte, uint32_t row_byte,
                 uint32_t scroll_byte) {
    const uint32_t controller = arg_u32(ctx, 0) & 0xFF;
    const int32_t count = static_cast<int32_t>(arg_u32(ctx, 1) & 0xFF);
    const uint32_t listing = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x20);
    const uint32_t directions = cs::address(controller) + cs::directions_new;
    // Here e is the newly chosen entry. The flag makes run_pak_menu spend its next calls on the
    // scroll, with no player step, until step_listing_scroll answers nonzero.
    auto scroll = [&](uint32_t up, uint8_t e) {
        call_guest(rdram, ctx, s11::start_listing_scroll, q, up, listing + entry::size * e);
        store_u8(rdram, scroll_byte, 1);
    };
    if ((load_u16(rdram, directions) & stick_up) != 0 && load_u8(rdram, entry_byte) > 0) {
        const uint8_t e = static_cast<uint8_t>(load_u8(rdram, entry_byte) - 1);
        // The window's top entry is always the chosen entry less the row. From entry 2 on row 1,
        // up gives entry 1 on row 0 with the window still; up again gives entry 0, still on row 0,
        // and scrolls.
        if (load_u8(rdram, row_byte) == 1) {
            store_u8(rdram, entry_byte, e);
            store_u8(rdram, row_byte, 0);
        } else if (load_u8(rdram, row_byte) == 0) {
            store_u8(rdram, entry_byte, e);
            scroll(1, e);
        }
    }
    // The comparison is signed, so a count of 0 gives -1 and blocks the move instead of wrapping
    // to a huge limit. With 4 entries the last move down ends on entry 3.
    if ((load_u16(rdram, directions) & stick_down) != 0 && int32_t{load_u8(rdram, entry_byte)} < count - 1) {
        const uint8_t e = static_cast<uint8_t>(load_u8(rdram, entry_byte) + 1);
        if (load_u8(rdram, row_byte) == 0) {
            store_u8(rdram, row_byte, 1);
            store_u8(rdram, entry_byte, e);
        } else if (load_u8(rdram, row_byte) == 1) {
            store_u8(rdram, entry_byte, e);
            scroll(0, e);
        }
    }
}

}  // namespace

// show_pak_message(panel, message): the message's four lines at the panel layout's slots.
ZEPHR_FUNC void func_8013ECE0_51E3F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t panel = arg_u32(ctx, 0) & 0xFF, message = arg_u32(ctx, 1) & 0xFF;
    // The game reads both tables from stack copies; in place they hold the same bytes.
    const uint32_t layout = pm::layouts + pm::layout_size * panel;
    const uint32_t lines = pm::messages + pm::message_size * message;
    GuestFrame frame(ctx, 0x20);
    for (uint32_t k = 0; k < 4; ++k) {
        // Each line has three layout bytes, passed as print_text's first three arguments, then a
        // format 8 bytes after the previous one and a text pointer from the message's own four
        // words.
        const uint32_t line = layout + 3 * k;
        call_guest(rdram, ctx, s6::print_text, uint32_t{load_u8(rdram, line)}, uint32_t{load_u8(rdram, line + 1)},
                   uint32_t{load_u8(rdram, line + 2)}, pm::line_formats + 8 * k, 4u, load_u32(rdram, lines + 4 * k));
    }
}

// draw_pak_choice_marker(player, row)
ZEPHR_FUNC void func_8013EE48_51E558(uint8_t* rdram, zephr_context* ctx) {
    const bool second = (arg_u32(ctx, 0) & 0xFF) != 0;
    // Rows are 13 apart: row 1 gives 180, row 2 gives 193 and row 3 gives 206.
    const uint32_t y = 167 + 13 * (arg_u32(ctx, 1) & 0xFF);
    GuestFrame frame(ctx, 0x20);
    if (second) call_guest(rdram, ctx, s6::print_text, 19u, 168u, y, pm::marker_format_1, 4u);
    else call_guest(rdram, ctx, s6::print_text, 15u, 34u, y, pm::marker_format_0, 4u);
}

// erase_pak_choice_marker(player)
ZEPHR_FUNC void func_8013EEF8_51E608(uint8_t* rdram, zephr_context* ctx) {
    const bool second = (arg_u32(ctx, 0) & 0xFF) != 0;
    GuestFrame frame(ctx, 0x18);
    // The first argument, 19 or 15, must match the one draw_pak_choice_marker uses for the same
    // player, as it is what ties the two calls together.
    if (second) call_guest(rdram, ctx, s6::print_text, 19u, 0u, 0u, pm::erase_format_1);
    else call_guest(rdram, ctx, s6::print_text, 15u, 0u, 0u, pm::erase_format_0);
}

// run_pak_menu() -> 0 running, 1 both players done, 2 controller 1 absent and acknowledged
ZEPHR_FUNC void func_8013EFF0_51E700(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    if (call_guest(rdram, ctx, s6::message_idle) == 0) return return_s32(ctx, 0);
    const uint32_t scrolls[2] = {ms::scroll_active_0, ms::scroll_active_1};
    // A pending scroll takes the whole call, whether or not it ends in it. step_listing_scroll is
    // given no panel, so only one scroll may be under way at a time.
    for (uint32_t panel = 0; panel < 2; ++panel) {
        if (load_u8(rdram, scrolls[panel]) != 1) continue;
        call_guest(rdram, ctx, s11::reset_pak_row_pair, panel);
        if (call_guest(rdram, ctx, s11::step_listing_scroll) != 0) store_u8(rdram, scrolls[panel], 0);
        return return_s32(ctx, 0);
    }
    // The test on phase_2 keeps this from repeating: 5 is nonzero and has no case in Step::run, so
    // the second player idles while ms::phase runs the way out.
    if (load_u16(rdram, cs::address(1) + cs::connected) == 0 && load_u8(rdram, ms::phase_2) == 0) {
        call_guest(rdram, ctx, s11::show_pak_message, 0u, 21u);
        store_u8(rdram, ms::phase, 1);
        store_u8(rdram, ms::phase_2, 5);
    }
    for (uint32_t p = 0; p < 2; ++p) {
        // A cursor move of player 0 may have started a scroll in this very frame.
        if (load_u8(rdram, ms::scroll_active_0) == 1 || load_u8(rdram, ms::scroll_active_1) == 1)
            return return_s32(ctx, 0);
        if (Step(rdram, ctx, player(rdram, p)).run()) return return_s32(ctx, 2);
    }
    // This test stands before the next one on purpose. The call that turns 254 into 255 still
    // returns 0, and 1 follows in a later call, once the closing script has let message_idle
    // become nonzero.
    if (load_u8(rdram, ms::phase) == closed && load_u8(rdram, ms::phase_2) == closed) {
        call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
        call_guest(rdram, ctx, s6::clear_button_repeat, 1u);
        return return_s32(ctx, 1);
    }
    if (load_u8(rdram, ms::phase) == done && load_u8(rdram, ms::phase_2) == done) {
        call_guest(rdram, ctx, s11::show_pak_message, 0u, 0u);
        store_u8(rdram, ms::phase, closed);
        call_guest(rdram, ctx, s11::show_pak_message, 1u, 0u);
        store_u8(rdram, ms::phase_2, closed);
        call_guest(rdram, ctx, s6::start_message_if_idle, scripts::two_player_closing);
    }
    return_s32(ctx, 0);
}

// move_listing_cursor_0(controller, count, listing): player 0's cursor, scrolling panel 0
ZEPHR_FUNC void func_80140E88_520598(uint8_t* rdram, zephr_context* ctx) {
    // The cursor bytes and panel are fixed by the routine, but the controller read is the caller's
    // first argument, so the two need not have the same number.
    move_cursor(rdram, ctx, 0, ms::cursor_entry_0, ms::cursor_row_0, ms::scroll_active_0);
}

// move_listing_cursor_1(controller, count, listing): player 1's cursor, scrolling panel 1
ZEPHR_FUNC void func_80140FC8_5206D8(uint8_t* rdram, zephr_context* ctx) {
    move_cursor(rdram, ctx, 1, ms::cursor_entry_1, ms::cursor_row_1, ms::scroll_active_1);
}
