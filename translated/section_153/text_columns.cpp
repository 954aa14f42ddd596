// Game text measured in character widths, and a copy of it filled up with
// spaces to a fixed column, so the catalogue's rows line their numbers up.
// One-byte characters (0x20..0x80) are one width wide, every other non-zero
// byte starts a two-byte code half a width wide.
#include "effect_system.h"

using namespace velquora::section153;

namespace {

bool one_byte_character(uint8_t c) { return c >= 0x20 && c <= 0x80; }

constexpr int32_t column_tenths = 245;
constexpr uint8_t half_filler[2] = {0xA1, 0xB8};
// The longest source copied: a name past it is cut at a character boundary,
// so the destination never takes more than this, 26 fillers and the 0.
constexpr uint32_t longest_copy = 63;

double width_of(const uint8_t* rdram, uint32_t text) {
    double width = 0.0;
    for (uint8_t c = load_u8(rdram, text); c != 0; c = load_u8(rdram, text)) {
        if (one_byte_character(c)) {
            width += 1.0;
            text += 1;
        } else {
            width += 0.5;
            text += 2;
        }
    }
    return width;
}

}  // namespace

// measure_text_width(text) -> f0: the width in characters.
ZEPHR_FUNC void func_8037D3A0_7EF900(uint8_t* rdram, zephr_context* ctx) {
    return_f32(ctx, static_cast<float>(width_of(rdram, arg_u32(ctx, 0))));
}

// pad_text_to_column(destination, source): the source, then a half-width
// filler when the remaining tenths end in 5, then spaces up to column 24.5.
ZEPHR_FUNC void func_8037D418_7EF978(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t destination = arg_u32(ctx, 0), source = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    const float width = call_guest_f32(rdram, ctx, velquora::section_153::measure_text_width, source);
    int16_t r = static_cast<int16_t>(column_tenths - zephr::trunc_to_s32(width * 10.0f));
    uint32_t out = destination;
    for (uint32_t in = source; load_u8(rdram, in) != 0;) {
        const uint32_t length = one_byte_character(load_u8(rdram, in)) ? 1 : 2;
        if (out - destination + length > longest_copy) break;
        copy_guest_bytes(rdram, out, in, length);
        out += length;
        in += length;
    }
    if (r % 10 == 5) {
        r = static_cast<int16_t>(r - 5);
        store_u8(rdram, out++, half_filler[0]);
        store_u8(rdram, out++, half_filler[1]);
    }
    while (r > 0) {
        store_u8(rdram, out++, ' ');
        r = static_cast<int16_t>(r - 10);
    }
    store_u8(rdram, out, 0);
}
