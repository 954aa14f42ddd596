// A text screen over the notes of the controller pak in controller 0: a
// cursor over the sixteen notes, a two-way choice on the top line (1 leaves),
// a message about the selected note, and a status text when the pak cannot
// be read. The pak is probed every 16 frames; a change marks the screen for
// re-reading and redrawing.
#include <initializer_list>

#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace dir = velquora::section11::pak_directory;
namespace globals = velquora::globals;

// Runs the pak screen as one task passed between handlers, with five consecutive bytes starting at
// `redraw` as its memory. The init handler raises both flags and hands over to the update handler,
// which turns input into cursor or choice changes, reads the directory if `reread` is set and
// draws if `redraw` is set, in that order. Confirming a note, or drawing certain statuses, hands
// the task to the wait handler until the message ends; that one raises both flags again and
// returns to the update. Confirming the other choice leads to the exit handler, which replaces the
// task.
constexpr uint32_t redraw = globals::pak_screen_redraw;
constexpr uint32_t reread = redraw + 1;
constexpr uint32_t cursor = redraw + 2;
constexpr uint32_t choice = redraw + 3;
constexpr uint32_t frame_count = redraw + 4;
constexpr uint32_t pad = globals::controller_state_first_address;
constexpr uint32_t pressed = pad + 4;
constexpr uint32_t stick_presses = pad + 0xC;
constexpr uint16_t confirm_buttons = 0xB000;  // A, Z, START
constexpr uint16_t stick_up = 0x800, stick_down = 0x400, stick_left = 0x200, stick_right = 0x100;
constexpr uint32_t pak_changed = 2;
constexpr uint32_t centred = 2000;
constexpr uint32_t first_list_slot = 4;
constexpr uint32_t note_selector = 0x352;  // game_state u16
constexpr uint32_t note_index = 0x354;     // game_state u16
// The probe the game calls here is served by whatever occupies its entry.
constexpr uint32_t probe_entry = 0x80002BE0;

uint32_t probe(uint8_t* rdram, zephr_context* ctx) {
    const int32_t r = call_guest(rdram, ctx, LOOKUP_FUNC(probe_entry), 0u);
    // After a change the pak is probed once more and that second result is dropped. The caller
    // still gets the 2, so it learns of the change.
    if (r == pak_changed) call_guest(rdram, ctx, LOOKUP_FUNC(probe_entry), 0u);
    return static_cast<uint32_t>(r);
}

void wait_for_message(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t message) {
    // The handler changes whether or not a message was already showing; the wait handler then
    // stays until message_idle reports that none is left.
    call_guest(rdram, ctx, s6::start_message_if_idle, message);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::pak_screen_wait_message_address);
}

// A status text in slot 3 and one line in each list slot; the cursor back to 0.
void status_screen(uint8_t* rdram, zephr_context* ctx, uint32_t text, uint32_t line, bool centred_text) {
    if (centred_text) call_guest(rdram, ctx, s6::print_text, 3u, centred, 120u, text, 4u);
    else call_guest(rdram, ctx, s6::print_text, 3u, 0u, 0u, text);
    // All sixteen list slots, 4 to 19, are overwritten, so no note line from an earlier drawing
    // stays on the screen.
    for (uint32_t slot = first_list_slot; slot < first_list_slot + dir::notes; ++slot)
        call_guest(rdram, ctx, s6::print_text, slot, 0u, 0u, line);
    store_u8(rdram, cursor, 0);
}

// Needs the caller's frame for its text buffer, three bytes at 0x30, so that frame must be larger
// than 0x32 bytes; the update handler opens 0x40. Depending on the pak status it may also take the
// task away from the update handler.
void draw(uint8_t* rdram, zephr_context* ctx, GuestFrame& frame, uint32_t task) {
    call_guest(rdram, ctx, s6::set_text_window, 0u, globals::pak_window_layout, 36u, 50u, 248u, 166u, 1u, 0u, 0u, 0u,
               160u, 255u, 255u, 255u, 255u);
    call_guest(rdram, ctx, s6::print_text, 1u, centred, 21u, globals::pak_title_format, 4u);
    const uint32_t fmt = load_u8(rdram, choice) == 1 ? globals::pak_choice_1_format : globals::pak_choice_0_format;
    call_guest(rdram, ctx, s6::print_text, 2u, 56u, 35u, fmt, 4u, 6u, 0u,
               uint32_t{load_u8(rdram, dir::address + dir::free_pages)});
    switch (load_u8(rdram, dir::address + dir::status)) {
        case 0: {
            call_guest(rdram, ctx, s6::print_text, 3u, 0u, 0u, globals::pak_list_heading);
            const uint32_t buffer = frame.at(0x30);  // the extension's first two characters
            for (uint32_t k = 0; k < dir::notes; ++k) {
                store_u8(rdram, buffer, load_u8(rdram, dir::address + dir::extensions + dir::extension_stride * k));
                store_u8(rdram, buffer + 1, load_u8(rdram, dir::address + dir::extensions + dir::extension_stride * k + 1));
                store_u8(rdram, buffer + 2, 0);
                const bool selected = k == load_u8(rdram, cursor);
                // Note k goes to slot 4 + k at height 50 + 10k and is numbered from 1: the last, k
                // = 15, is in slot 19 at height 200 as number 16.
                call_guest(rdram, ctx, s6::print_text, k + first_list_slot, 40u, 50u + 10u * k,
                           selected ? globals::pak_note_selected_format : globals::pak_note_format,
                           selected ? 0u : 6u, k + 1, dir::address + dir::names + dir::name_stride * k, buffer,
                           uint32_t{load_u8(rdram, dir::address + dir::pages + k)});
            }
            break;
        }
        case 1: status_screen(rdram, ctx, globals::pak_status_1_text, globals::pak_status_1_line, true); break;
        case 3:
            status_screen(rdram, ctx, globals::pak_status_3_text, globals::pak_status_3_line, false);
            // Once the message ends, the wait handler raises both flags, so the directory is read
            // and the status judged afresh before anything else is confirmed.
            wait_for_message(rdram, ctx, task, globals::pak_message_unformatted);
            break;
        case 4:
        case 5:
            status_screen(rdram, ctx, globals::pak_status_4_text, globals::pak_status_4_line, false);
            wait_for_message(rdram, ctx, task, globals::pak_message_damaged);
            break;
        case 7: status_screen(rdram, ctx, globals::pak_status_7_text, globals::pak_status_7_line, true); break;
        case 15: status_screen(rdram, ctx, globals::pak_status_15_text, globals::pak_status_15_line, true); break;
        default: break;  // the other statuses leave the list as it was drawn
    }
}

}  // namespace

// pak_screen_init(task)
ZEPHR_FUNC void func_80107AC0_4E71D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    for (uint32_t d : {globals::boot_descriptor_44420, globals::boot_descriptor_44220, globals::boot_descriptor_44090})
        call_guest(rdram, ctx, s6::create_task, task, d);
    // With both flags up and the frame count at 0, the first update probes the pak, reads the
    // directory and draws before a button press can count.
    store_u8(rdram, redraw, 1);
    store_u8(rdram, reread, 1);
    store_u8(rdram, cursor, 0);
    store_u8(rdram, choice, 0);
    store_u8(rdram, frame_count, 0);
    call_guest(rdram, ctx, s6::set_button_repeat, 0x0C000C0Cu, 10u, 2u, 0u);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::pak_screen_update_address);
}

// pak_screen_update(task): one frame of input, probing and drawing
ZEPHR_FUNC void func_80107B60_4E7270(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x40);
    const bool confirm = (load_u16(rdram, pressed) & confirm_buttons) != 0;
    // A press counts only if nothing is waiting to be read or drawn, so the note confirmed is one
    // the player has seen. With a flag still up, the frame takes the other branch and catches up
    // instead.
    if (confirm && load_u8(rdram, reread) == 0 && load_u8(rdram, redraw) == 0) {
        // The leaving choice works whatever the pak status; the note message needs status 0.
        if (load_u8(rdram, choice) != 0) {
            call_guest(rdram, ctx, s6::set_task_handler, task, s11::pak_screen_exit_address);
        } else if (load_u8(rdram, dir::address + dir::status) == 0) {
            store_u8(rdram, redraw, 1);
            store_u8(rdram, reread, 1);
            const uint32_t state = velquora::section11::game_state::address;
            store_u16(rdram, state + note_selector, 0);
            // The message is about the selected note, so its index is stored before the message is
            // started.
            store_u16(rdram, state + note_index, load_u8(rdram, cursor));
            wait_for_message(rdram, ctx, task, globals::pak_message_note);
        }
    } else {
        const uint16_t d = load_u16(rdram, stick_presses);
        if (d & stick_left) {
            store_u8(rdram, redraw, 1);
            // With two choices, left and right both flip the value: 0 + 1 gives 1, and in the
            // right branch 0 - 1 masked with 1 gives 1 as well.
            store_u8(rdram, choice, (load_u8(rdram, choice) + 1) & 1);
        }
        if (d & stick_right) {
            store_u8(rdram, redraw, 1);
            store_u8(rdram, choice, (load_u8(rdram, choice) - 1) & 1);
        }
        if (d & stick_up) {
            store_u8(rdram, redraw, 1);
            // The mask wraps the cursor round the sixteen notes: up from 0 gives -1 & 0xF = 15,
            // and down from 15 gives 16 & 0xF = 0.
            store_u8(rdram, cursor, (load_u8(rdram, cursor) - 1) & 0xF);
        }
        if (d & stick_down) {
            store_u8(rdram, redraw, 1);
            store_u8(rdram, cursor, (load_u8(rdram, cursor) + 1) & 0xF);
        }
        // Holds at counts 0, 16, 32 and so on. The count is a byte, and as 256 is a multiple of 16
        // its wrap from 255 to 0 keeps the interval even.
        if ((load_u8(rdram, frame_count) & 0xF) == 0 && probe(rdram, ctx) != 0) {
            store_u8(rdram, redraw, 1);
            store_u8(rdram, reread, 1);
        }
        // Has to come before the drawing, which uses the status, names and page counts that this
        // read fills in.
        if (load_u8(rdram, reread) != 0) {
            probe(rdram, ctx);
            store_u8(rdram, reread, 0);
            call_guest(rdram, ctx, s6::pak_read_directory, 0u, dir::address);
        }
        if (load_u8(rdram, redraw) != 0) {
            // Lowered before drawing, so a redraw asked for from here on is kept for the next
            // frame.
            store_u8(rdram, redraw, 0);
            draw(rdram, ctx, frame, task);
        }
    }
    // Reached on confirming frames too, so the count goes on there although the probe is skipped.
    store_u8(rdram, frame_count, static_cast<uint8_t>(load_u8(rdram, frame_count) + 1));
}

// pak_screen_wait_message(task)
ZEPHR_FUNC void func_801081F8_4E7908(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s6::message_idle) == 0) return;
    // The directory is read again after each message, so a pak exchanged while it was showing is
    // noticed at once, without waiting for the next probe.
    store_u8(rdram, redraw, 1);
    store_u8(rdram, reread, 1);
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::pak_screen_update_address);
}

// pak_screen_exit(task)
ZEPHR_FUNC void func_80108244_4E7954(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Undoes the button repeat set by the init handler, so it does not carry over to the task that
    // follows.
    call_guest(rdram, ctx, s6::clear_button_repeat, 0u);
    call_guest(rdram, ctx, s6::replace_task, task, globals::boot_handover_descriptor);
}
