// The 40 plain text lines: print_text_ex turns a format into a line's string
// of glyph codes (strings and numbers only, no measuring or glyph drawing),
// and the text-line task binds one kind 10 object to each line and copies
// the lines' positions and visibility into them every frame.
#include "velquora/engine/text_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
using namespace velquora::engine;

uint32_t line_address(uint32_t n) { return text_line::table + text_line::size * n; }

class LineWriter {
public:
    LineWriter(uint8_t* rdram, zephr_context* ctx, uint32_t line, uint32_t first_argument)
        : rdram_(rdram), ctx_(ctx), codes_(line_address(line) + text_line::codes), argument_(first_argument) {}

    // A line holds 39 codes and its end code: the walk stops once it is full.
    bool full() const { return count_ >= text_line::max_codes; }

    void walk(uint32_t format, uint32_t number_buffer) {
        uint32_t at = format;
        while (load_u8(rdram_, at) != 0 && !full()) {
            if (load_u8(rdram_, at) == '%') at = conversion(at + 1, number_buffer);
            else at = byte_code(at);
        }
        store_u16(rdram_, codes_ + 2 * count_, text_line::end_code);
    }

private:
    // One conversion from the byte after '%'; the terminator is never stepped over.
    uint32_t conversion(uint32_t at, uint32_t number_buffer) {
        uint8_t width = 0;
        uint8_t c = load_u8(rdram_, at);
        if (c == '0') {
            const uint8_t digit = load_u8(rdram_, at + 1);
            if (digit >= '1' && digit <= '9') {
                width = static_cast<uint8_t>(digit - '0');
                at += 2;
                c = load_u8(rdram_, at);
            }
        }
        if (c == 0) return at;
        ++at;
        switch (c) {
        case 's': string(next_argument()); break;
        case 'x': number(s6::format_hex, width, number_buffer); break;
        case 'd': number(s6::format_decimal, width, number_buffer); break;
        default: break;
        }
        return at;
    }

    uint32_t next_argument() {
        argument_ = (argument_ + 3) & ~3u;
        const uint32_t value = load_u32(rdram_, argument_);
        argument_ += 4;
        return value;
    }

    void number(zephr_func_t* formatter, uint8_t width, uint32_t buffer) {
        call_guest(rdram_, ctx_, formatter, next_argument(), uint32_t{width}, buffer);
        string(buffer);
    }

    void string(uint32_t at) {
        while (load_u8(rdram_, at) != 0 && !full()) at = byte_code(at);
    }

    // A byte 0x20..0x7F through the line ASCII map, any other byte as the
    // lead byte of a two-byte code; a lead byte right before the end takes
    // the 0 as its trail without stepping past it.
    uint32_t byte_code(uint32_t at) {
        const uint8_t c = load_u8(rdram_, at++);
        uint16_t code = 0;
        if (c >= 0x20 && c <= 0x7F) {
            code = load_u16(rdram_, g::text_line_ascii_map + 2 * (c - 0x20u));
        } else {
            const uint8_t trail = load_u8(rdram_, at);
            code = static_cast<uint16_t>(c << 8 | trail);
            if (trail != 0) ++at;
        }
        store_u16(rdram_, codes_ + 2 * count_++, code);
        return at;
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t codes_;
    uint32_t argument_;
    uint32_t count_ = 0;
};


}  // namespace

// init_text_lines(task, objects): creates and binds the 40 line objects
ZEPHR_FUNC void func_8001DE38_01EA38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    for (uint32_t n = 0; n < text_line::count; ++n) call_guest(rdram, ctx, s6::create_object, task, g::text_line_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    for (uint32_t n = 0; n < text_line::count; ++n) {
        store_u8(rdram, line_address(n) + text_line::visible, 0);
        const uint32_t object = load_u32(rdram, objects + 4 * n);
        if (missing(object)) continue;  // fewer objects than lines: nothing to bind
        const uint32_t record = load_u32(rdram, object + obj::large_record);
        if (missing(record)) continue;
        store_u32(rdram, record + text_line_object::codes, line_address(n) + text_line::codes);
    }
    call_guest(rdram, ctx, s6::set_task_handler, task, s6::update_text_lines_address);
}

// update_text_lines(task, objects): each line's visibility and position into its object
ZEPHR_FUNC void func_8001DF40_01EB40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t objects = arg_u32(ctx, 1);
    const bool shown = load_u8(rdram, g::text_lines_switch) != 0;
    for (uint32_t n = 0; n < text_line::count; ++n) {
        const uint32_t object = load_u32(rdram, objects + 4 * n);
        if (missing(object)) continue;
        const uint32_t line = line_address(n);
        store_u8(rdram, object + obj::visible, shown ? load_u8(rdram, line + text_line::visible) : 0);
        const uint32_t record = load_u32(rdram, object + obj::large_record);
        if (missing(record)) continue;
        store_s16(rdram, record + text_line_object::x, load_s16(rdram, line + text_line::x));
        store_s16(rdram, record + text_line_object::y, load_s16(rdram, line + text_line::y));
    }
}

// print_text_ex(line, x, y, format, ...): fills a text line with the codes of the format
ZEPHR_FUNC void func_8001DFFC_01EBFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t line = arg_u32(ctx, 0) & 0xFF;
    const uint32_t format = arg_u32(ctx, 3);
    // The table ends at line 39; a higher line would write into the heap descriptor after it.
    if (line >= text_line::count) return;
    const uint32_t record = line_address(line);
    if (load_u8(rdram, format) == 0) {
        store_u8(rdram, record + text_line::visible, 0);
        store_u16(rdram, record + text_line::codes, text_line::end_code);
        return;
    }
    store_u8(rdram, record + text_line::visible, 1);
    store_s16(rdram, record + text_line::x, static_cast<int16_t>(arg_u32(ctx, 1)));
    store_s16(rdram, record + text_line::y, static_cast<int16_t>(arg_u32(ctx, 2)));
    const uint32_t first_argument = static_cast<uint32_t>(ctx->r29) + first_stack_argument;
    GuestFrame frame(ctx, 0x28);
    LineWriter writer(rdram, ctx, line, first_argument);
    writer.walk(format, static_cast<uint32_t>(frame.at(0x18)));  // the 12-byte number buffer
}
