// The message interpreter: the message task's resting state reads message
// words (the low four bits the opcode) and carries them out until one stops
// the frame: a text run handing over to a waiting state, a one-frame wait,
// the end of a choice list or the end of the message. Beside it the 16-bit
// register arithmetic and conditions on the message registers, the system
// calls that reach the controller pak and the save screens, and the building
// of choice lists.
#include "velquora/engine/message_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
using namespace velquora::engine;
namespace ms = message_state;
namespace mp = message_params;
namespace mb = message_box;
namespace ce = choice_entry;
namespace mg = message_game_state;

// One entry past the last choice is always prepared, and the area ends at
// the message state block: entry 27 can be built but not followed.
constexpr uint32_t last_choice_entry = ce::count - 1;

// The state a text run's result hands the task to (results 1..7).
constexpr uint32_t run_result_states[] = {
    0,
    s6::clear_box_handler_address,
    s6::scroll_box_handler_address,
    s6::wait_page_handler_address,
    s6::wait_page_handler_address,
    s6::open_box_handler_address,
    s6::close_box_handler_address,
    s6::wait_typing_handler_address,
};
constexpr int32_t run_continues = 0;
constexpr int32_t run_ended = 8;

struct Fields {
    uint32_t h, v, sub;
};
Fields fields_of(uint32_t word) { return {(word >> 8) & 0x1F, word >> 16, (word >> 4) & 0xF}; }

// Message register n: the u16 variable its table entry points to. An entry
// of 0 (entry 29 before any variable start) or one outside guest memory
// reads 0 and takes no write.
uint32_t register_address(const uint8_t* rdram, uint32_t n) {
    const uint32_t entry = g::message_register_table + 4 * n;
    if (!zephr::guest_range_readable(entry, 4)) return 0;
    const uint32_t variable = load_u32(rdram, entry);
    return zephr::guest_range_readable(variable, 2) ? variable : 0;
}
uint16_t read_register(const uint8_t* rdram, uint32_t n) {
    const uint32_t at = register_address(rdram, n);
    return missing(at) ? 0 : load_u16(rdram, at);
}
void write_register(uint8_t* rdram, uint32_t n, uint32_t value) {
    const uint32_t at = register_address(rdram, n);
    if (!missing(at)) store_u16(rdram, at, static_cast<uint16_t>(value));
}

uint32_t read_pointer(const uint8_t* rdram) { return load_u32(rdram, ms::at(ms::read_pointer)); }
void set_read_pointer(uint8_t* rdram, uint32_t value) { store_u32(rdram, ms::at(ms::read_pointer), value); }
// The word at the read pointer, the read pointer stepping past it.
uint32_t take_word(uint8_t* rdram) {
    const uint32_t at = read_pointer(rdram);
    set_read_pointer(rdram, at + 4);
    return load_u32(rdram, at);
}

uint32_t current_box(const uint8_t* rdram) { return mb::address(load_u16(rdram, mp::at(mp::current_box))); }

// Opcode 1 inside a choice list: the entry being built takes the operand,
// and the next entry is prepared as its successor.
void add_choice(uint8_t* rdram) {
    const uint32_t e = load_u32(rdram, ms::at(ms::choice_pointer));
    const uint32_t operand = take_word(rdram);
    // A 28th choice would prepare its successor inside the message state block.
    if (e >= ce::address(last_choice_entry)) return;
    store_u32(rdram, e + ce::target, operand);
    store_u8(rdram, ce::table + ce::previous, static_cast<uint8_t>(load_u8(rdram, ce::table + ce::previous) + 1));
    const uint8_t next = static_cast<uint8_t>(load_u8(rdram, e + ce::next) + 1);
    store_u8(rdram, e + ce::next, next);
    const uint32_t n = e + ce::size;
    store_u32(rdram, ms::at(ms::choice_pointer), n);
    store_u8(rdram, n + ce::previous, static_cast<uint8_t>(next - 1));
    store_u8(rdram, n + ce::next, next);
}

// Opcode 6: choice 0's previous becomes the last choice and the last
// choice's next choice 0. Answers whether the list holds any choice.
bool close_choice_ring(uint8_t* rdram) {
    const uint8_t count = load_u8(rdram, ce::table + ce::previous);
    // An empty list has no last choice to link; it offers nothing to choose.
    if (count == 0) return false;
    store_u8(rdram, ce::table + ce::previous, static_cast<uint8_t>(count - 1));
    store_u8(rdram, load_u32(rdram, ms::at(ms::choice_pointer)) - ce::size + ce::next, 0);
    return true;
}

void set_box_text_x(uint8_t* rdram, uint16_t x) {
    const uint32_t box = current_box(rdram);
    store_u16(rdram, box + mb::text_x, x);
    store_u16(rdram, box + mb::line_x, x);
}

}  // namespace

// run_message(task): the current message for one frame
ZEPHR_FUNC void func_80017BB8_0187B8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (read_pointer(rdram) == 0) return;
    const uint16_t wait = load_u16(rdram, mp::at(mp::wait));
    if (wait != 0) {
        store_u16(rdram, mp::at(mp::wait), static_cast<uint16_t>(wait - 1));
        return;
    }
    bool building_choices = false;
    for (;;) {
        const uint32_t w = take_word(rdram);
        switch (w & 0xF) {
            case 0: {  // text run
                if (building_choices) {
                    const uint32_t e = load_u32(rdram, ms::at(ms::choice_pointer));
                    store_u8(rdram, e + ce::slot, load_u8(rdram, ms::at(ms::line_slot)));
                    store_s16(rdram, e + ce::pen_x, load_s16(rdram, ms::at(ms::pen_x)));
                }
                int32_t result = run_continues;
                while (result == run_continues) result = call_guest(rdram, ctx, s6::run_text_word, take_word(rdram));
                if (result < 1 || result >= run_ended) break;  // the end of the run: back to opcodes
                call_guest(rdram, ctx, s6::set_task_handler, task, run_result_states[result]);
                return;
            }
            case 1:  // choice or jump
                if (building_choices) add_choice(rdram);
                else set_read_pointer(rdram, load_u32(rdram, read_pointer(rdram)));
                break;
            case 2: call_guest(rdram, ctx, s6::message_system_call, w); break;
            case 3: call_guest(rdram, ctx, s6::message_register_op, w); break;
            case 4:
                if (call_guest(rdram, ctx, s6::message_condition, w) == 1) set_read_pointer(rdram, read_pointer(rdram) + 8);
                break;
            case 5:  // begin choices
                store_u32(rdram, ms::at(ms::choice_pointer), ce::table);
                store_u8(rdram, ce::table + ce::previous, 0);
                store_u8(rdram, ce::table + ce::next, 0);
                set_box_text_x(rdram, load_u16(rdram, mp::at(mp::indent)));
                building_choices = true;
                call_guest(rdram, ctx, s6::begin_box_line, uint32_t{load_u8(rdram, ms::at(ms::line_slot))});
                break;
            case 6: {  // end choices
                const bool any = close_choice_ring(rdram);
                set_box_text_x(rdram, load_u16(rdram, mp::at(mp::text_x)));
                if (any) call_guest(rdram, ctx, s6::set_task_handler, task, s6::choice_start_handler_address);
                return;
            }
            case 7:  // wait one frame
                switch (call_guest(rdram, ctx, s6::message_wait_kind, w)) {
                    case 0: set_read_pointer(rdram, load_u32(rdram, read_pointer(rdram))); break;
                    case 1: set_read_pointer(rdram, read_pointer(rdram) - 8); break;
                    default: break;
                }
                return;
            case 8: {  // call
                const uint32_t at = read_pointer(rdram);
                store_u32(rdram, ms::at(ms::return_address), at + 4);
                set_read_pointer(rdram, load_u32(rdram, at));
                break;
            }
            default: {  // 9..15: return, or the end of the message
                const uint32_t back = load_u32(rdram, ms::at(ms::return_address));
                if (back != 0) {
                    set_read_pointer(rdram, back);
                    store_u32(rdram, ms::at(ms::return_address), 0);
                    break;
                }
                store_u16(rdram, mg::at(mg::message_word), 0);
                set_read_pointer(rdram, 0);
                return;
            }
        }
    }
}

// message_system_call(word): the pak, save and layout calls by sub-code, their results in r2 (and r3)
ZEPHR_FUNC void func_800183D0_018FD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t s = (arg_u32(ctx, 0) >> 16) & 0xF;
    const uint32_t c = load_u8(rdram, mp::low_byte(mp::result));
    const uint32_t f = load_u8(rdram, mp::low_byte(mp::second_result));
    GuestFrame frame(ctx, 0x20);
    const uint32_t local_byte = static_cast<uint32_t>(frame.at(0x18));
    const auto store_result = [&](int32_t v0) { store_u16(rdram, mp::at(mp::result), static_cast<uint16_t>(v0)); };
    switch (s) {
        case 0: store_result(call_guest(rdram, ctx, velquora::patch2::probe_controller_pak, c)); break;
        case 1: store_result(call_guest(rdram, ctx, s6::pak_open, c)); break;
        case 2: store_result(call_guest(rdram, ctx, s11::create_save_file_on_pak, 1u)); break;
        case 3: store_result(call_guest(rdram, ctx, s6::pak_delete_save_file, c, f)); break;
        case 4:
            store_result(call_guest(rdram, ctx, s6::pak_get_free_pages, c, local_byte));
            store_u16(rdram, mp::at(mp::second_result), load_u8(rdram, local_byte));
            break;
        case 5: call_guest(rdram, ctx, s6::load_box_layout, uint32_t{load_u16(rdram, mp::at(mp::result))}); break;
        case 6: call_guest(rdram, ctx, s11::redraw_listing_at_selection); break;
        case 7: call_guest(rdram, ctx, s11::create_save_file_on_pak, 0u); break;
        case 8: store_result(call_guest(rdram, ctx, s11::create_save_file_on_pak, 2u)); break;
        case 9: store_result(call_guest(rdram, ctx, s6::pak_find_save_file, c, 0u, local_byte)); break;
        case 10: store_result(call_guest(rdram, ctx, s11::check_pak_listing, c)); break;
        default: break;
    }
}

// message_register_op(word): reg[h] = v, += v, -= v, = reg[v], += reg[v], -= reg[v]
ZEPHR_FUNC void func_80018518_019118(uint8_t* rdram, zephr_context* ctx) {
    const Fields f = fields_of(arg_u32(ctx, 0));
    const uint32_t r = read_register(rdram, f.h);
    switch (f.sub) {
        case 0: write_register(rdram, f.h, f.v); break;
        case 1: write_register(rdram, f.h, r + f.v); break;
        case 2: write_register(rdram, f.h, r - f.v); break;
        case 3: write_register(rdram, f.h, read_register(rdram, f.v)); break;
        case 4: write_register(rdram, f.h, r + read_register(rdram, f.v)); break;
        case 5: write_register(rdram, f.h, r - read_register(rdram, f.v)); break;
        default: break;
    }
}

// message_condition(word) -> 0 when the condition holds (the next two words run), 1 to skip them
ZEPHR_FUNC void func_80018684_019284(uint8_t* rdram, zephr_context* ctx) {
    const Fields f = fields_of(arg_u32(ctx, 0));
    const uint16_t r = read_register(rdram, f.h);
    if (f.sub >= 12) return return_s32(ctx, 1);  // never holds
    // Sub-codes 0..5 compare with v itself, 6..11 the same relations with reg[v].
    const uint16_t other = f.sub < 6 ? static_cast<uint16_t>(f.v) : read_register(rdram, f.v);
    bool holds = false;
    switch (f.sub % 6) {
        case 0: holds = r == other; break;
        case 1: holds = r != other; break;
        case 2: holds = r <= other; break;
        case 3: holds = r >= other; break;
        case 4: holds = r < other; break;
        default: holds = r > other; break;
    }
    return_s32(ctx, holds ? 0 : 1);
}

// message_wait_kind(word) -> bits 8..11
ZEPHR_FUNC void func_800189BC_0195BC([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, static_cast<int32_t>((arg_u32(ctx, 0) >> 8) & 0xF));
}
