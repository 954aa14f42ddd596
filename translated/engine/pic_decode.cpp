// The PIC picture decoder: the header, the palette, the run lengths between
// colour changes, the colour cache of 15- and 16-bit pictures, the vertical
// colour chains, and the fill that settles every texel the stream does not
// name. Texels are written and read through the routines whose guest
// addresses the PicInfo record holds, so every texel access is a call
// through a guest function pointer, as in the game.
#include <cstdint>

#include "velquora/engine/pic_records.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"

using namespace velquora::guest;

namespace {

using namespace velquora::engine;
namespace s6 = velquora::section_6;
namespace pg = pic_globals;
namespace pc = pic_color_cache;
namespace pi = pic_info;

int32_t field(const uint8_t* rdram, uint32_t info, uint32_t offset) { return load_s32(rdram, info + offset); }

uint32_t bits(uint8_t* rdram, zephr_context* ctx, int32_t n) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::read_bits, n));
}
uint32_t bit(uint8_t* rdram, zephr_context* ctx) { return static_cast<uint32_t>(call_guest(rdram, ctx, s6::read_bit)); }

void write_texel(uint8_t* rdram, zephr_context* ctx, uint32_t info, int32_t x, int32_t y, uint32_t value) {
    call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(load_u32(rdram, info + pi::texel_writer))), info, x, y, value);
}
uint32_t read_texel(uint8_t* rdram, zephr_context* ctx, uint32_t info, int32_t x, int32_t y) {
    return static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(guest_word(load_u32(rdram, info + pi::texel_reader))), info, x, y));
}

// Cache entry fields.
uint32_t entry(int32_t i) { return pc::entries + pc::entry_size * static_cast<uint32_t>(i); }
int32_t older(const uint8_t* rdram, int32_t i) { return load_s16(rdram, entry(i) + pc::older); }
int32_t newer(const uint8_t* rdram, int32_t i) { return load_s16(rdram, entry(i) + pc::newer); }
void set_older(uint8_t* rdram, int32_t i, int32_t v) { store_s16(rdram, entry(i) + pc::older, static_cast<int16_t>(v)); }
void set_newer(uint8_t* rdram, int32_t i, int32_t v) { store_s16(rdram, entry(i) + pc::newer, static_cast<int16_t>(v)); }

// One chain step's new x, or nothing when the code ends the chain.
bool chain_step(uint8_t* rdram, zephr_context* ctx, int32_t& x) {
    switch (bits(rdram, ctx, 2)) {
    case 1: x -= 1; return true;
    case 2: return true;
    case 3: x += 1; return true;
    default:
        if (bit(rdram, ctx) == 0) return false;
        x += bit(rdram, ctx) == 1 ? 2 : -2;
        return true;
    }
}

// The 4-, 8- and 16-bit decoders' common frame: the scratch bitmap of named
// texels, the pixel pass, the fill walk over `texels`, and the bitmap given
// back. `fill` walks the texels itself.
template <typename Fill>
void decode_marked(uint8_t* rdram, zephr_context* ctx, uint32_t info, int32_t texels, Fill fill) {
    GuestFrame frame(ctx, 0x28);
    const uint32_t flag = static_cast<uint32_t>(frame.at(0x20));
    store_u32(rdram, flag, 0);
    const uint32_t bitmap =
        static_cast<uint32_t>(call_guest(rdram, ctx, s6::alloc_scratch, texels / 8 + 1, flag));
    store_u32(rdram, pg::bitmap, bitmap);
    call_guest(rdram, ctx, s6::pic_decode_pixels, info);
    // Without a bitmap nothing was marked: the named texels stand as written
    // and no fill runs (it would take its value from no marked texel).
    if (!missing(bitmap)) fill(bitmap);
    if (load_u32(rdram, flag) == 1) call_guest(rdram, ctx, s6::heap_free, bitmap);
}

bool marked(uint8_t* rdram, zephr_context* ctx, uint32_t bitmap, int32_t p) {
    return call_guest(rdram, ctx, s6::bitmap_test, bitmap, p) != 0;
}

// The fill of 8- and 16-bit pictures, on the bytes or half-words themselves.
void fill_in_place(uint8_t* rdram, zephr_context* ctx, uint32_t bitmap, uint32_t destination, int32_t texels,
                   uint32_t texel_bytes) {
    uint32_t value = 0;
    for (int32_t p = 0; p < texels; ++p) {
        const uint32_t at = destination + texel_bytes * static_cast<uint32_t>(p);
        const bool named = marked(rdram, ctx, bitmap, p);
        if (texel_bytes == 2) {
            if (named) value = load_u16(rdram, at);
            store_u16(rdram, at, static_cast<uint16_t>(value));
        } else {
            if (named) value = load_u8(rdram, at);
            store_u8(rdram, at, static_cast<uint8_t>(value));
        }
    }
}

uint32_t aligned8(uint32_t address) { return (address + 7) & ~7u; }

// Sets the palette (when the stream carries one) at the first multiple of 8
// at or above `palette_at` and reads its entries.
void read_palette_if_any(uint8_t* rdram, zephr_context* ctx, uint32_t info, uint32_t palette_at, int32_t entries) {
    if (field(rdram, info, pi::palette_mode) != pi::mode_palette) return;
    store_u32(rdram, info + pi::palette, aligned8(palette_at));
    call_guest(rdram, ctx, s6::pic_read_palette, entries, info);
}

void set_destination(uint8_t* rdram, uint32_t info, uint32_t destination, uint32_t base_word) {
    store_u32(rdram, info + pi::destination, destination);
    store_u32(rdram, base_word, destination);
}

void install(uint8_t* rdram, uint32_t info, uint32_t writer, uint32_t reader) {
    store_u32(rdram, info + pi::texel_writer, writer);
    store_u32(rdram, info + pi::texel_reader, reader);
}

}  // namespace

// pic_read_header(data, info) -> info
ZEPHR_FUNC void func_80015420_016020(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t data = arg_u32(ctx, 0);
    const uint32_t info = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::bitreader_init, data);
    store_u32(rdram, info + pi::source, data);
    call_guest(rdram, ctx, s6::pic_color_cache_init);
    call_guest(rdram, ctx, s6::pic_parse_header, info);
    return_s32(ctx, static_cast<int32_t>(info));
}

// pic_decode(data, destination, info) -> info: the texel routines of the
// depth, then its decoder; any other depth writes nothing.
ZEPHR_FUNC void func_80015488_016088(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t data = arg_u32(ctx, 0);
    const uint32_t destination = arg_u32(ctx, 1);
    const uint32_t info = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x20);
    switch (field(rdram, info, pi::depth)) {
    case 4:
        install(rdram, info, s6::pic_write_texel4_address, s6::pic_read_texel4_address);
        call_guest(rdram, ctx, s6::pic_decode_4, data, destination, info);
        break;
    case 15:
        call_guest(rdram, ctx, s6::pic_color_cache_init);
        install(rdram, info, s6::pic_write_texel15_address, s6::pic_read_texel16_address);
        call_guest(rdram, ctx, s6::pic_decode_15, data, destination, info);
        break;
    case 8:
        install(rdram, info, s6::pic_write_texel8_address, s6::pic_read_texel8_address);
        call_guest(rdram, ctx, s6::pic_decode_8, data, destination, info);
        break;
    case 16:
        call_guest(rdram, ctx, s6::pic_color_cache_init);
        install(rdram, info, s6::pic_write_texel16_address, s6::pic_read_texel16_address);
        call_guest(rdram, ctx, s6::pic_decode_16, data, destination, info);
        break;
    default:
        break;
    }
    return_s32(ctx, static_cast<int32_t>(info));
}

// pic_decode_15(data, destination, info) -> destination: the picture cleared,
// decoded texel by texel, then the colour key applied.
ZEPHR_FUNC void func_8001559C_01619C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t destination = arg_u32(ctx, 1);
    const uint32_t info = arg_u32(ctx, 2);
    set_destination(rdram, info, destination, pg::rgba_base);
    const uint32_t texels = static_cast<uint32_t>(field(rdram, info, pi::width) * field(rdram, info, pi::height));
    for (uint32_t i = 0; static_cast<int32_t>(i) < static_cast<int32_t>(texels); ++i)
        store_u16(rdram, destination + 2 * i, 0);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::pic_decode_pixels_15, info);
    if (field(rdram, info, pi::color_key) != pi::no_key) call_guest(rdram, ctx, s6::pic_apply_color_key, info);
    return_s32(ctx, static_cast<int32_t>(destination));
}

// pic_decode_16(data, destination, info) -> destination. No colour key.
ZEPHR_FUNC void func_80015680_016280(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t destination = arg_u32(ctx, 1);
    const uint32_t info = arg_u32(ctx, 2);
    set_destination(rdram, info, destination, pg::rgba_base);
    const int32_t texels = field(rdram, info, pi::width) * field(rdram, info, pi::height);
    decode_marked(rdram, ctx, info, texels,
                  [&](uint32_t bitmap) { fill_in_place(rdram, ctx, bitmap, destination, texels, 2); });
    return_s32(ctx, static_cast<int32_t>(destination));
}

// pic_decode_8(data, destination, info) -> destination
ZEPHR_FUNC void func_80015798_016398(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t destination = arg_u32(ctx, 1);
    const uint32_t info = arg_u32(ctx, 2);
    set_destination(rdram, info, destination, pg::indexed_base);
    const int32_t texels = field(rdram, info, pi::width) * field(rdram, info, pi::height);
    read_palette_if_any(rdram, ctx, info, destination + static_cast<uint32_t>(texels), 256);
    decode_marked(rdram, ctx, info, texels,
                  [&](uint32_t bitmap) { fill_in_place(rdram, ctx, bitmap, destination, texels, 1); });
    return_s32(ctx, static_cast<int32_t>(destination));
}

// pic_decode_4(data, destination, info) -> destination. The fill goes
// through the reader and the writer over the even row length, so the padding
// texel of an odd width takes the fill value.
ZEPHR_FUNC void func_800158C0_0164C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t destination = arg_u32(ctx, 1);
    const uint32_t info = arg_u32(ctx, 2);
    set_destination(rdram, info, destination, pg::indexed_base);
    const int32_t row = (field(rdram, info, pi::width) + 1) & ~1;
    const int32_t height = field(rdram, info, pi::height);
    const int32_t texels = row * height;
    read_palette_if_any(rdram, ctx, info, destination + static_cast<uint32_t>(texels / 2), 16);
    decode_marked(rdram, ctx, info, texels, [&](uint32_t bitmap) {
        uint32_t value = 0;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < row; ++x) {
                if (marked(rdram, ctx, bitmap, y * row + x)) value = read_texel(rdram, ctx, info, x, y);
                write_texel(rdram, ctx, info, x, y, value);
            }
    });
    return_s32(ctx, static_cast<int32_t>(destination));
}

// pic_read_palette(count, info): RGBA16 entries from green, red, blue and
// intensity fields; the key colour's entry loses its alpha bit.
ZEPHR_FUNC void func_80015A64_016664(uint8_t* rdram, zephr_context* ctx) {
    const int32_t count = arg_s32(ctx, 0);
    const uint32_t info = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const uint32_t palette = load_u32(rdram, info + pi::palette);
    const int32_t key = field(rdram, info, pi::color_key);
    for (int32_t i = 0; i < count; ++i) {
        const uint32_t g = bits(rdram, ctx, 5), r = bits(rdram, ctx, 5), b = bits(rdram, ctx, 5);
        const uint32_t a = bits(rdram, ctx, 1);
        uint32_t value = (r << 11) | (g << 6) | (b << 1) | a;
        if (key != pi::no_key && static_cast<uint32_t>(key) == (value & ~1u)) value &= ~1u;
        store_u16(rdram, palette + 2 * static_cast<uint32_t>(i), static_cast<uint16_t>(value));
    }
}

// pic_parse_header(info): magic, comment (the colour key), filler, then the
// type, depth and size fields; the output size and palette mode follow from
// them.
ZEPHR_FUNC void func_80015B50_016750(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x28);
    for (int i = 0; i < 3; ++i) bits(rdram, ctx, 8);
    store_s32(rdram, pg::color_key, pi::no_key);
    const uint32_t first = bits(rdram, ctx, 8);
    if (first != pic_comment_end) {
        const uint32_t characters = static_cast<uint32_t>(frame.at(0x18));
        store_u8(rdram, characters, static_cast<uint8_t>(first));
        for (uint32_t i = 1; i < 4; ++i) store_u8(rdram, characters + i, static_cast<uint8_t>(bits(rdram, ctx, 8)));
        store_s32(rdram, pg::color_key, call_guest(rdram, ctx, s6::pic_parse_hex4, characters));
        while (bits(rdram, ctx, 8) != pic_comment_end) {
        }
    }
    while (bits(rdram, ctx, 8) != pic_filler_end) {
    }
    bits(rdram, ctx, 8);
    const uint32_t type = bits(rdram, ctx, 4);
    bits(rdram, ctx, 4);
    const int32_t depth = static_cast<int32_t>(bits(rdram, ctx, 16));
    store_s32(rdram, info + pi::depth, depth);
    const int32_t width = static_cast<int32_t>(bits(rdram, ctx, 16));
    store_s32(rdram, pg::width, width);
    const int32_t height = static_cast<int32_t>(bits(rdram, ctx, 16));
    store_s32(rdram, pg::height, height);

    store_s32(rdram, info + pi::width, width);
    store_s32(rdram, info + pi::height, height);
    store_u32(rdram, info + pi::destination, 0);
    store_u32(rdram, info + pi::palette, 0);
    store_s32(rdram, info + pi::color_key, load_s32(rdram, pg::color_key));

    // 32-bit products as the game forms them; divisions truncate toward zero.
    const auto mul = [](int32_t a, int32_t b) {
        return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
    };
    const int32_t texels = mul(width, height);
    int32_t mode = 0;
    int32_t size = 0;
    if (type == pic_type_no_palette) {
        mode = pi::mode_no_palette;
        size = mul(mul((width + 1) & ~1, height), depth) / 8;
    } else if (depth == 15 || depth == 16) {
        mode = pi::mode_direct;
        size = mul(2, texels);
    } else {
        mode = pi::mode_palette;
        size = ((texels & 1) != 0 ? 2 : 0) + mul(texels, depth) / 8;
        if (depth == 4) size += 32;
        if (depth == 8) size += 512;
        size = (size + 7) & ~7;
    }
    store_s32(rdram, info + pi::output_size, size);
    store_s32(rdram, info + pi::palette_mode, mode);
}

// pic_decode_pixels_15(info): every texel written in row order; a texel read
// back non-zero (a chain wrote it) becomes the current colour.
ZEPHR_FUNC void func_80015D9C_01699C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    const int32_t width = field(rdram, info, pi::width);
    const int32_t height = field(rdram, info, pi::height);
    GuestFrame frame(ctx, 0x30);
    int32_t x = -1, y = 0;
    uint32_t color = 0;
    const auto advance = [&] {
        if (++x == width) {
            x = 0;
            ++y;
        }
        return y != height;
    };
    for (;;) {
        const int32_t run = call_guest(rdram, ctx, s6::pic_read_run_length);
        for (int32_t step = 1; step < run; ++step) {
            if (!advance()) return;
            const uint32_t back = read_texel(rdram, ctx, info, x, y);
            if (back != 0) color = back & ~1u;
            write_texel(rdram, ctx, info, x, y, color);
        }
        if (!advance()) return;
        color = static_cast<uint32_t>(call_guest(rdram, ctx, s6::pic_read_color, info));
        write_texel(rdram, ctx, info, x, y, color);
        if (bit(rdram, ctx) == 1) call_guest(rdram, ctx, s6::pic_follow_chain_15, info, x, y, color);
    }
}

// pic_follow_chain_15(info, x, y, colour): a step to x >= width ends the
// chain; steps below the last row are read but write nothing.
ZEPHR_FUNC void func_80015F14_016B14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    int32_t x = arg_s32(ctx, 1), y = arg_s32(ctx, 2);
    const uint32_t color = arg_u32(ctx, 3);
    const int32_t width = field(rdram, info, pi::width);
    const int32_t height = field(rdram, info, pi::height);
    GuestFrame frame(ctx, 0x28);
    while (chain_step(rdram, ctx, x)) {
        if (x >= width) return;
        if (++y < height) write_texel(rdram, ctx, info, x, y, color);
    }
}

// pic_decode_pixels(info), depths 4, 8 and 16: texel 0 takes colour 0; then
// each run lands on a colour change, which may start a chain.
ZEPHR_FUNC void func_80016058_016C58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    const int32_t width = field(rdram, info, pi::width);
    GuestFrame frame(ctx, 0x30);
    write_texel(rdram, ctx, info, 0, 0, 0);
    const int32_t texels = width * field(rdram, info, pi::height);
    if (texels < 0) return;
    for (int32_t p = -1;;) {
        p += call_guest(rdram, ctx, s6::pic_read_run_length);
        if (p >= texels) return;
        const int32_t x = p % width, y = p / width;
        const uint32_t color = static_cast<uint32_t>(call_guest(rdram, ctx, s6::pic_read_color, info));
        write_texel(rdram, ctx, info, x, y, color);
        if (bit(rdram, ctx) == 1) call_guest(rdram, ctx, s6::pic_follow_chain, info, x, y, color);
    }
}

// pic_follow_chain(info, x, y, colour): one texel a row down per step; the
// writer ignores steps outside the picture.
ZEPHR_FUNC void func_800161A0_016DA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    int32_t x = arg_s32(ctx, 1), y = arg_s32(ctx, 2);
    const uint32_t color = arg_u32(ctx, 3);
    GuestFrame frame(ctx, 0x28);
    while (chain_step(rdram, ctx, x)) write_texel(rdram, ctx, info, x, ++y, color);
}

// pic_read_run_length() -> 2^n + v - 1, n being one more than the 1 bits
// before the first 0 bit and v the n bits after it.
ZEPHR_FUNC void func_800162EC_016EEC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    int32_t n = 1;
    while (bit(rdram, ctx) == 1) ++n;
    const uint32_t v = bits(rdram, ctx, n);
    return_s32(ctx, static_cast<int32_t>((1u << (n & 31)) + v - 1));
}

// pic_read_color(info) -> a palette index (depths 4 and 8) or a working
// colour, from the cache (1, then its index) or a literal (0, then the value).
ZEPHR_FUNC void func_80016340_016F40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    const int32_t depth = field(rdram, info, pi::depth);
    GuestFrame frame(ctx, 0x18);
    if (depth == 4 || depth == 8) return return_s32(ctx, static_cast<int32_t>(bits(rdram, ctx, depth)));
    if (bit(rdram, ctx) == 1) {
        const uint32_t index = bits(rdram, ctx, 7);
        return return_s32(ctx, call_guest(rdram, ctx, s6::pic_color_cache_lookup, info, index));
    }
    const uint32_t literal = bits(rdram, ctx, depth);
    return_s32(ctx, call_guest(rdram, ctx, s6::pic_color_cache_insert, info, literal));
}

// pic_color_cache_init(): entry i {0, i - 1, i + 1} around the ring, head 0.
ZEPHR_FUNC void func_800163BC_016FBC(uint8_t* rdram, zephr_context*) {
    constexpr int32_t last = static_cast<int32_t>(pc::entry_count) - 1;
    for (int32_t i = 0; i <= last; ++i) {
        store_u16(rdram, entry(i) + pc::color, 0);
        set_older(rdram, i, i == 0 ? last : i - 1);
        set_newer(rdram, i, i == last ? 0 : i + 1);
    }
    store_s32(rdram, pc::head, 0);
}

// pic_color_cache_insert(info, literal) -> the working colour; it replaces
// the least recently used entry, which becomes the head.
ZEPHR_FUNC void func_8001643C_01703C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    const uint32_t v = arg_u32(ctx, 1);
    uint32_t stored = 0, result = 0;
    if (field(rdram, info, pi::depth) == 15) {
        stored = ((v >> 5) & 0x3FF) | ((v & 0x1F) << 10);
        result = stored << 1;
    } else {
        stored = ((v & 0xFFC0) >> 5) | ((v & 0x3E) << 10) | (v & 1);
        result = stored;
    }
    const int32_t head = newer(rdram, load_s32(rdram, pc::head));
    store_s32(rdram, pc::head, head);
    store_u16(rdram, entry(head) + pc::color, static_cast<uint16_t>(stored));
    return_s32(ctx, static_cast<int32_t>(result));
}

// pic_color_cache_lookup(info, index) -> the entry's working colour; the
// entry moves to the head of the ring.
ZEPHR_FUNC void func_80016500_017100(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    const int32_t i = arg_s32(ctx, 1);
    const int32_t head = load_s32(rdram, pc::head);
    if (i != head) {
        const int32_t o = older(rdram, i), w = newer(rdram, i);
        set_newer(rdram, o, w);
        set_older(rdram, w, o);
        const int32_t after = newer(rdram, head);
        set_older(rdram, i, head);
        set_newer(rdram, i, after);
        set_newer(rdram, head, i);
        set_older(rdram, after, i);
        store_s32(rdram, pc::head, i);
    }
    const int32_t color = load_s16(rdram, entry(i) + pc::color);
    return_s32(ctx, field(rdram, info, pi::depth) == 16 ? color : color * 2);
}

// pic_parse_hex4(characters) -> their value in the digit table's base 16,
// 0x80000000 when one is not in the table.
ZEPHR_FUNC void func_80016A24_017624(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t characters = arg_u32(ctx, 0);
    uint32_t value = 0;
    for (uint32_t i = 0; i < 4; ++i) {
        const uint8_t c = load_u8(rdram, characters + i);
        uint32_t d = 0;
        while (d < 16 && load_u8(rdram, pg::digit_table + d) != c) ++d;
        if (d == 16) return return_s32(ctx, pi::no_key);
        value += d << (12 - 4 * i);
    }
    return_s32(ctx, static_cast<int32_t>(value));
}

// pic_apply_color_key(info): texels whose working colour, alpha cleared,
// equals the key become 0.
ZEPHR_FUNC void func_80016A9C_01769C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t info = arg_u32(ctx, 0);
    const int32_t width = field(rdram, info, pi::width);
    const int32_t height = field(rdram, info, pi::height);
    const uint32_t key = static_cast<uint32_t>(field(rdram, info, pi::color_key));
    GuestFrame frame(ctx, 0x28);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            if (key == (read_texel(rdram, ctx, info, x, y) & ~1u)) call_guest(rdram, ctx, s6::pic_clear_texel16, x, y);
}
