// The entry points of the message system: starting a message (which hides
// what the boxes showed and takes the default box parameters), the starts
// that hand the message a variable of its caller, the queries overlays poll
// to follow a running message, the message task's first state, and the
// box layout rows a message can load.
#include "velquora/engine/message_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using namespace velquora::engine;
namespace ms = message_state;
namespace mp = message_params;
namespace mg = message_game_state;

constexpr uint32_t variable_register = 29;  // the register table entry the variable starts set
constexpr uint32_t box_windows = 7;
constexpr uint32_t slot_count = 28;
constexpr uint32_t layout_rows = 4;
constexpr uint32_t layout_values = 9;

// The defaults of frame x .. wait, in field order.
constexpr uint16_t defaults[] = {30, 171, 260, 50, 4, 32, 172, 0, 16, 4, 0, 1, 0, 2, 0};
// Where load_box_layout puts the nine values of a row: text x and y come
// before the line count.
constexpr uint32_t layout_fields[layout_values] = {mp::frame_x, mp::frame_y, mp::width,    mp::height, mp::text_x,
                                                   mp::text_y,  mp::lines,   mp::line_gap, mp::font};

void set_variable_register(uint8_t* rdram, uint32_t variable) {
    store_u32(rdram, g::message_register_table + 4 * variable_register, variable);
}

}  // namespace

// load_box_layout(row): one row of the box layout table into the box parameters
ZEPHR_FUNC void func_80017820_018420(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t row = arg_u32(ctx, 0);
    // Rows past the table would read whatever data follows it.
    if (row >= layout_rows) return;
    const uint32_t from = g::box_layout_table + 2 * layout_values * row;
    for (uint32_t k = 0; k < layout_values; ++k) store_u16(rdram, mp::at(layout_fields[k]), load_u16(rdram, from + 2 * k));
}

// message_idle() -> 1 while no message runs
ZEPHR_FUNC void func_800178E8_0184E8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u32(rdram, ms::at(ms::read_pointer)) == 0 ? 1 : 0);
}

// get_page_complete() -> the page complete byte
ZEPHR_FUNC void func_800178F8_0184F8(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, ms::at(ms::page_complete)));
}

// get_page_complete_2() -> the page complete byte (a second entry)
ZEPHR_FUNC void func_80017904_018504(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, ms::at(ms::page_complete)));
}

// get_message_state() -> the page confirmed byte
ZEPHR_FUNC void func_80017910_018510(uint8_t* rdram, zephr_context* ctx) {
    return_s32(ctx, load_u8(rdram, ms::at(ms::page_confirmed)));
}

// message_at_end() -> 1 when the event position has reached its goal
ZEPHR_FUNC void func_8001791C_01851C(uint8_t* rdram, zephr_context* ctx) {
    const bool at_end = load_u16(rdram, mg::at(mg::event_position)) == load_u16(rdram, mg::at(mg::event_goal));
    return_s32(ctx, at_end ? 1 : 0);
}

// start_message_with_variable_if_idle(message, variable): the variable always, the message only when idle
ZEPHR_FUNC void func_80017948_018548(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t message = arg_u32(ctx, 0);
    set_variable_register(rdram, arg_u32(ctx, 1));
    call_guest(rdram, ctx, s6::start_message_if_idle, message);
}

// start_message_with_variable(message, variable)
ZEPHR_FUNC void func_8001796C_01856C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t message = arg_u32(ctx, 0);
    set_variable_register(rdram, arg_u32(ctx, 1));
    call_guest(rdram, ctx, s6::start_message, message);
}

// start_message_if_idle(message): only the read pointer, only when no message runs
ZEPHR_FUNC void func_80017990_018590(uint8_t* rdram, zephr_context* ctx) {
    if (load_u32(rdram, ms::at(ms::read_pointer)) == 0) store_u32(rdram, ms::at(ms::read_pointer), arg_u32(ctx, 0));
}

// start_message(message): windows 0..6 and every slot reset, the registers
// cleared and the box parameters at their defaults; the message runs from
// the message task's next frame
ZEPHR_FUNC void func_800179B0_0185B0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t message = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);  // five values: two in a2/a3, three from sp + 0x10
    for (uint32_t w = 0; w < box_windows; ++w)
        call_guest(rdram, ctx, s6::set_text_window, w, g::message_window_reset_layout, 0, 0, 0, 0, 0);
    for (uint32_t s = 0; s < slot_count; ++s) call_guest(rdram, ctx, s6::print_text, s, 0, 0, g::message_slot_reset_format);

    store_u32(rdram, ms::at(ms::read_pointer), message);
    store_u32(rdram, ms::at(ms::return_address), 0);
    for (uint32_t b : {ms::current_choice, ms::line_slot, ms::page_complete, ms::page_confirmed}) store_u8(rdram, ms::at(b), 0);
    for (uint32_t n = 0; n < mp::register_count; ++n) store_u16(rdram, mp::at(mp::reg(n)), 0);
    for (uint32_t k = 0; k < std::size(defaults); ++k) store_u16(rdram, mp::at(mp::frame_x + 2 * k), defaults[k]);
    store_u16(rdram, mg::at(mg::message_word), 0);
    store_u16(rdram, mg::at(mg::glyph_event), 0);
}

// message_task_start(task): no message, then the interpreter as the task's state
ZEPHR_FUNC void func_80017B80_018780(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::start_message, 0u);
    call_guest(rdram, ctx, s6::set_task_handler, task, s6::run_message_address);
}
