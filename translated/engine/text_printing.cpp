// Formatted printing into the text slots: print_text walks a printf-like
// format, turns it into glyph codes, places each glyph at a running pen
// position (drawing it into the slot's texture plane), applies the attribute
// conversions on the way, and stores the line's position, centred on
// request. Beside it the glyph placement and the number formatters.
#include "velquora/engine/text_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using namespace velquora::engine;

constexpr uint32_t attributes = g::glyph_attributes;
constexpr uint16_t line_width = 256;
constexpr int16_t centre_on_screen = 2000;
constexpr int16_t first_centre_point = 841;  // x from here on centres the line on x - 1000
constexpr uint16_t full_width_space = 0xA1A1;
constexpr uint16_t zero_glyph = 0xA3B0;
// A glyph at entry 32 would write its end marker into the next slot's
// first byte: entries from here on place nothing.
constexpr uint32_t first_unplaceable_entry = text_slot::entry_count - 1;

// Reads the glyph code at `at` of a byte string: a byte 0x20..0x7F through
// the ASCII map, any other byte as the lead byte of a two-byte code. Answers
// where the next code starts; a lead byte right before the string's end
// takes the 0 as its trail but does not step past it, so the walk ends there
// instead of running on through whatever follows the string.
uint32_t read_code(const uint8_t* rdram, uint32_t at, uint16_t& code) {
    const uint8_t c = load_u8(rdram, at++);
    if (c >= 0x20 && c <= 0x7F) {
        code = load_u16(rdram, g::ascii_glyph_map + 2 * (c - 0x20u));
        return at;
    }
    const uint8_t trail = load_u8(rdram, at);
    code = static_cast<uint16_t>(c << 8 | trail);
    return trail == 0 ? at : at + 1;
}

class Printer {
public:
    Printer(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t first_argument)
        : rdram_(rdram), ctx_(ctx), slot_(slot), record_(text_slot::table + text_slot::size * slot),
          argument_(first_argument) {}

    uint16_t pen() const { return pen_; }
    uint16_t result() const { return result_; }
    uint16_t line_value() const { return line_value_; }
    uint8_t line_flag() const { return line_flag_; }
    bool room() const { return pen_ <= line_width; }

    // The walk over the format; the number buffer is in the caller's frame.
    void walk(uint32_t format, uint32_t number_buffer) {
        uint32_t at = format;
        while (load_u8(rdram_, at) != 0 && room()) {
            if (load_u8(rdram_, at) != '%') {
                uint16_t code = 0;
                at = read_code(rdram_, at, code);
                emit(code);
                continue;
            }
            at = conversion(at + 1, number_buffer);
        }
    }

private:
    // One conversion from `at` (the byte after '%'); answers where the walk
    // goes on. The terminator is never stepped over.
    uint32_t conversion(uint32_t at, uint32_t number_buffer) {
        uint8_t width = 0;
        uint8_t c = load_u8(rdram_, at);
        // '0' with a digit sets the width of the conversion that follows;
        // a '0' in that place is taken as another width prefix.
        while (c == '0') {
            const uint8_t digit = load_u8(rdram_, at + 1);
            if (digit == 0) return at + 1;
            if (digit >= '1' && digit <= '9') width = static_cast<uint8_t>(digit - '0');
            at += 2;
            c = load_u8(rdram_, at);
        }
        if (c == 0) return at;
        ++at;
        switch (c) {
        case 's': emit_string(next_argument(), false); break;
        case 'x': emit_number(s6::format_hex, width, number_buffer, false); break;
        case 'd': emit_number(s6::format_decimal, width, number_buffer, false); break;
        case 'o': emit_number(s6::format_decimal, width, number_buffer, true); break;
        case 'm': store_u8(rdram_, attributes + glyph_entry::font, static_cast<uint8_t>(next_argument())); break;
        case 'a': store_u8(rdram_, attributes + glyph_entry::alpha, static_cast<uint8_t>(next_argument())); break;
        case 'p': store_u8(rdram_, attributes + glyph_entry::colour, static_cast<uint8_t>(next_argument())); break;
        case 'w': store_u8(rdram_, attributes + glyph_entry::delay, static_cast<uint8_t>(next_argument())); break;
        case 'f': store_u8(rdram_, attributes + glyph_entry::blink, static_cast<uint8_t>(next_argument())); break;
        case 'h': store_u8(rdram_, attributes + glyph_entry::pulse, static_cast<uint8_t>(next_argument())); break;
        case 'c': line_value_ = static_cast<uint16_t>(next_argument()); break;
        case 'q': line_flag_ = static_cast<uint8_t>(next_argument()); break;
        default: break;  // '%%' and unknown conversions produce nothing
        }
        return at;
    }

    // The next 32-bit argument word of the caller's stack.
    uint32_t next_argument() {
        argument_ = (argument_ + 3) & ~3u;
        const uint32_t value = load_u32(rdram_, argument_);
        argument_ += 4;
        return value;
    }

    void emit_number(zephr_func_t* formatter, uint8_t width, uint32_t buffer, bool zero_padding) {
        const uint32_t value = next_argument();
        call_guest(rdram_, ctx_, formatter, value, uint32_t{width}, buffer);
        emit_string(buffer, zero_padding);
    }

    // The codes of a 0-terminated byte string, while the pen has room.
    void emit_string(uint32_t at, bool zero_padding) {
        while (load_u8(rdram_, at) != 0 && room()) {
            uint16_t code = 0;
            at = read_code(rdram_, at, code);
            if (zero_padding && code == full_width_space) code = zero_glyph;
            emit(code);
        }
    }

    // Places one glyph at the pen: a placed glyph adds its delay to the
    // result, and the pen moves by the advance whether or not it was clipped.
    void emit(uint16_t code) {
        int32_t placed = 0;
        if (entry_ < first_unplaceable_entry) {
            const uint32_t entry = record_ + text_slot::entries + glyph_entry::size * entry_;
            placed = call_guest(rdram_, ctx_, s6::place_glyph, slot_, uint32_t{pen_}, entry, uint32_t{code});
        } else {
            // Measured as a clipped glyph is, so the pen and the centring stay as they were.
            const uint8_t font = load_u8(rdram_, attributes + glyph_entry::font);
            store_u8(rdram_, attributes + glyph_entry::advance,
                     static_cast<uint8_t>(call_guest(rdram_, ctx_, s6::glyph_advance, uint32_t{font}, uint32_t{code})));
        }
        if (placed == 1) result_ = static_cast<uint16_t>(result_ + load_u8(rdram_, attributes + glyph_entry::delay));
        pen_ = static_cast<uint16_t>(pen_ + load_u8(rdram_, attributes + glyph_entry::advance));
        ++entry_;
    }

    uint8_t* rdram_;
    zephr_context* ctx_;
    uint32_t slot_;
    uint32_t record_;
    uint32_t argument_;
    uint16_t pen_ = 0;
    uint32_t entry_ = 0;
    uint16_t result_ = 0;
    uint16_t line_value_ = 0;
    uint8_t line_flag_ = 0;
};

void reset_attributes(uint8_t* rdram) {
    for (uint32_t i = 0; i < glyph_entry::size; ++i) store_u8(rdram, attributes + i, 0);
    store_u8(rdram, attributes + glyph_entry::alpha, 255);
}

// The text of a number being written into a buffer: its sign on creation
// (a negative value is a '-' and its magnitude, the most negative one taken
// as unsigned so that it prints as the others do), then its digits through
// digit_char, the padding spaces the width asks for, and the 0 byte.
class NumberText {
public:
    NumberText(uint8_t* rdram, zephr_context* ctx)
        : rdram_(rdram), ctx_(ctx), value_(arg_s32(ctx, 0)), width_(arg_u32(ctx, 1) & 0xFF), out_(arg_u32(ctx, 2)),
          frame_(ctx, 0x20) {
        magnitude = static_cast<uint32_t>(value_);
        if (value_ < 0) {
            store_u8(rdram_, out_++, '-');
            magnitude = 0u - magnitude;
        }
    }
    ~NumberText() { store_u8(rdram_, out_, 0); }
    NumberText(const NumberText&) = delete;
    NumberText& operator=(const NumberText&) = delete;

    void digit(uint32_t d) { store_u8(rdram_, out_++, static_cast<uint8_t>(call_guest(rdram_, ctx_, s6::digit_char, d))); }
    // A place `k` above the units that the value does not reach.
    void pad(uint32_t k) {
        if (width_ > k) store_u8(rdram_, out_++, ' ');
    }

    uint32_t magnitude = 0;

private:
    uint8_t* rdram_;
    zephr_context* ctx_;
    int32_t value_;
    uint32_t width_;
    uint32_t out_;
    GuestFrame frame_;
};

}  // namespace

// print_text(slot, x, y, format, ...) -> the sum of the delays of the glyphs
// placed; fills the slot with the line and draws its glyphs
ZEPHR_FUNC void func_8001B204_01BE04(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0) & 0xFF;
    const int16_t x = static_cast<int16_t>(arg_u32(ctx, 1));
    const int16_t y = static_cast<int16_t>(arg_u32(ctx, 2));
    const uint32_t format = arg_u32(ctx, 3);
    if (slot >= text_slot::count) return return_s32(ctx, 0);
    const uint32_t record = text_slot::table + text_slot::size * slot;
    const uint32_t first_argument = static_cast<uint32_t>(ctx->r29) + first_stack_argument;
    reset_attributes(rdram);

    if (load_u8(rdram, format) == 0) {
        store_u8(rdram, record + text_slot::changed, 1);
        store_u8(rdram, record + text_slot::visible, 0);
        store_s16(rdram, record + text_slot::x, 0);
        store_s16(rdram, record + text_slot::y, 0);
        store_u16(rdram, record + text_slot::line_value, 0);
        copy_guest_bytes(rdram, record + text_slot::style, g::text_slot_default_style, text_slot::style_size);
        copy_guest_bytes(rdram, record + text_slot::entries, g::text_slot_default_entry, glyph_entry::size);
        return return_s32(ctx, 0);
    }

    GuestFrame frame(ctx, 0x30);
    Printer printer(rdram, ctx, slot, first_argument);
    printer.walk(format, static_cast<uint32_t>(frame.at(0x18)));  // the 12-byte number buffer

    store_u8(rdram, record + text_slot::changed, 1);
    store_u8(rdram, record + text_slot::visible, 1);
    store_s16(rdram, record + text_slot::x, x);
    store_s16(rdram, record + text_slot::y, y);
    store_u16(rdram, record + text_slot::line_value, printer.line_value());
    store_u8(rdram, record + text_slot::line_flag, printer.line_flag());

    // A walk ended by the pen passing the line is measured without the
    // advance of the glyph that passed it.
    uint16_t width = printer.pen();
    if (width > line_width)
        width = static_cast<uint16_t>(width - load_u8(rdram, attributes + glyph_entry::advance));
    if (x == centre_on_screen) store_s16(rdram, record + text_slot::x, static_cast<int16_t>((320 - int32_t{width}) / 2));
    const int16_t stored = load_s16(rdram, record + text_slot::x);
    if (stored >= first_centre_point)
        store_s16(rdram, record + text_slot::x, static_cast<int16_t>(stored - 1000 - width / 2));
    return_s32(ctx, printer.result());
}

// place_glyph(slot, pen x, entry, code) -> 1 placed, 0 clipped; sets the
// advance attribute, draws the glyph and copies the attributes into the entry
ZEPHR_FUNC void func_8001BC04_01C804(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t slot = arg_u32(ctx, 0) & 0xFF;
    const uint32_t x = arg_u32(ctx, 1) & 0xFFFF;
    const uint32_t entry = arg_u32(ctx, 2);
    const uint32_t code = arg_u32(ctx, 3) & 0xFFFF;
    GuestFrame frame(ctx, 0x20);
    const uint32_t font = load_u8(rdram, attributes + glyph_entry::font);
    store_u8(rdram, attributes + glyph_entry::advance,
             static_cast<uint8_t>(call_guest(rdram, ctx, s6::glyph_advance, font, code)));
    // The clip takes the advance the entry still holds from the glyph that
    // last stood there, not the one just computed; the pen test of
    // print_text bounds the line in any case.
    if (x + load_u8(rdram, entry + glyph_entry::advance) > line_width) {
        for (uint32_t i = 0; i < glyph_entry::size; ++i) store_u8(rdram, entry + i, 0);
        store_u8(rdram, entry + glyph_entry::font, glyph_entry::end_marker);
        store_u8(rdram, entry + glyph_entry::alpha, 0xFF);
        return return_s32(ctx, 0);
    }
    const uint32_t index = static_cast<uint16_t>(call_guest(rdram, ctx, s6::glyph_index, font, code));
    call_guest(rdram, ctx, s6::draw_glyph, slot, x, font, index);
    copy_guest_bytes(rdram, entry, attributes, glyph_entry::size);
    store_u8(rdram, entry + glyph_entry::size, glyph_entry::end_marker);
    return_s32(ctx, 1);
}

// digit_char(digit) -> '0'..'9', 'A'..'F'
ZEPHR_FUNC void func_8001D588_01E188([[maybe_unused]] uint8_t* rdram, zephr_context* ctx) {
    const uint32_t digit = arg_u32(ctx, 0) & 0xFF;
    return_s32(ctx, static_cast<int32_t>(digit < 10 ? '0' + digit : 'A' + digit - 10));
}

// format_decimal(value, width, buffer): the value in decimal, padded with
// spaces to `width` digits, and a 0 byte
ZEPHR_FUNC void func_8001D69C_01E29C(uint8_t* rdram, zephr_context* ctx) {
    NumberText text(rdram, ctx);
    // Each place tests the whole value, so zeros inside a number are written.
    uint32_t remainder = text.magnitude;
    uint32_t place = 1000000000;
    for (uint32_t k = 9; k >= 1; --k, place /= 10) {
        if (text.magnitude >= place) {
            text.digit(remainder / place);
            remainder %= place;
        } else {
            text.pad(k);
        }
    }
    text.digit(remainder);
}

// format_hex(value, width, buffer): the value in hexadecimal, likewise
ZEPHR_FUNC void func_8001DBC8_01E7C8(uint8_t* rdram, zephr_context* ctx) {
    NumberText text(rdram, ctx);
    for (uint32_t k = 7; k >= 1; --k) {
        if (text.magnitude >= 1u << (4 * k)) text.digit((text.magnitude >> (4 * k)) & 0xF);
        else text.pad(k);
    }
    text.digit(text.magnitude & 0xF);
}
