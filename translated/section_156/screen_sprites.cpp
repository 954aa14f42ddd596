// The screen sprite spawners of the fight displays: each fills one parameter
// block on its own stack (position, three size pairs, two colours, the draw
// flags, the image bank's resource and entry), points the object template at
// it and creates the object for the calling task, counting it in the
// caller's counter byte. The spawners differ only in the numbers they write.
// Fields a spawner does not name are left zero.
#include "fight_sides.h"
#include "velquora/section_011.h"

using namespace velquora::section156;

namespace {

namespace s11 = velquora::section_11;

// SpriteParams, the parameter block of a screen sprite.
constexpr uint32_t block_size = 0x34;
constexpr uint32_t p_x = 0x00, p_y = 0x02, p_size_a = 0x04, p_colour_a = 0x08, p_colour_b = 0x0C;
constexpr uint32_t p_flags = 0x10, p_bank = 0x18, p_entry = 0x1C, p_size_b = 0x28, p_size_c = 0x30;
// Image bank records {u32 resource ids, u32 entry words} and the object templates.
constexpr uint32_t bank_262 = 0x8017251C, bank_273 = 0x80172574, bank_274 = 0x8017257C;
constexpr uint32_t count_template = 0x80389BB4;
constexpr uint16_t plain_flags = 102;
constexpr uint32_t side_selector = 0x1030;  // u8 of game_state

struct Size {
    uint16_t w, h;
};
struct Sprite {
    int32_t x = 0, y = 0;
    Size a{}, b{}, c{};
    Rgba colour_a{0, 0, 0, 0}, colour_b{0, 0, 0, 255};
    uint16_t flags = plain_flags;
    uint32_t bank = bank_273, entry = 0;
    uint32_t object_template = g::screen_object_template;
    bool sized = true;      // false: no sizes written
    bool alpha_only = false;  // only the alpha byte of colour A, no colour B
};
Sprite same_sizes(Sprite s, Size size) {
    s.a = s.b = s.c = size;
    return s;
}

void put_size(uint8_t* rdram, uint32_t at, Size s) {
    store_u16(rdram, at, s.w);
    store_u16(rdram, at + 2, s.h);
}
void put_colour(uint8_t* rdram, uint32_t at, Rgba c) {
    store_u8(rdram, at, c.r);
    store_u8(rdram, at + 1, c.g);
    store_u8(rdram, at + 2, c.b);
    store_u8(rdram, at + 3, c.a);
}

void spawn(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t counter, const Sprite& s) {
    GuestFrame frame(ctx, 0x18 + block_size + 4);
    const auto block = static_cast<uint32_t>(frame.at(0x18));
    fill_guest_bytes(rdram, block, 0, block_size);
    store_s16(rdram, block + p_x, static_cast<int16_t>(s.x));
    store_s16(rdram, block + p_y, static_cast<int16_t>(s.y));
    if (s.sized) {
        put_size(rdram, block + p_size_a, s.a);
        put_size(rdram, block + p_size_b, s.b);
        put_size(rdram, block + p_size_c, s.c);
    }
    if (s.alpha_only) {
        store_u8(rdram, block + p_colour_a + 3, s.colour_a.a);
    } else {
        put_colour(rdram, block + p_colour_a, s.colour_a);
        put_colour(rdram, block + p_colour_b, s.colour_b);
    }
    store_u16(rdram, block + p_flags, s.flags);
    store_u16(rdram, block + p_bank, load_u16(rdram, load_u32(rdram, s.bank)));
    store_u32(rdram, block + p_entry, load_u32(rdram, load_u32(rdram, s.bank + 4) + 4 * s.entry));
    store_u32(rdram, s.object_template + 0x0C, block);
    call_guest(rdram, ctx, s11::spawn_object_counted, task, s.object_template, counter);
}

int32_t arg_s16(const zephr_context* ctx, int i) { return static_cast<int16_t>(arg_u32(ctx, i)); }
uint8_t word_u8(const uint8_t* rdram, const zephr_context* ctx, int i) { return static_cast<uint8_t>(arg_word(rdram, ctx, i)); }

}  // namespace

// spawn_side_marker_sprite(task, x, y, image index, counter)
ZEPHR_FUNC void func_8037AD08_81E928(uint8_t* rdram, zephr_context* ctx) {
    Sprite s = same_sizes({}, {8, 8});
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.colour_a = {255, 255, 0, 255};
    s.entry = static_cast<uint8_t>(arg_u32(ctx, 3)) + 18u;
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, 4), s);
}

// spawn_warning_sprite(task, x, y, counter)
ZEPHR_FUNC void func_8037B0B0_81ECD0(uint8_t* rdram, zephr_context* ctx) {
    Sprite s = same_sizes({}, {64, 16});
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.colour_a = {255, 64, 0, 255};
    s.entry = 16;
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 3), s);
}

// spawn_flash_banner_sprite(task, x, y, counter)
ZEPHR_FUNC void func_8037B5A0_81F1C0(uint8_t* rdram, zephr_context* ctx) {
    Sprite s = same_sizes({}, {40, 8});
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.colour_a = {255, 255, 255, 255};
    s.colour_b = {255, 0, 0, 255};
    s.entry = 17;
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 3), s);
}

// spawn_timer_icon_sprite(task, variant, x, y, counter)
ZEPHR_FUNC void func_8037B9A4_81F5C4(uint8_t* rdram, zephr_context* ctx) {
    Sprite s = same_sizes({}, {32, 16});
    s.x = arg_s16(ctx, 2), s.y = arg_s16(ctx, 3);
    s.alpha_only = true;
    s.colour_a.a = 128;
    s.flags = 4;
    s.entry = static_cast<uint8_t>(arg_u32(ctx, 1)) + 7u;
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, 4), s);
}

// spawn_row_sprite(task, x, y, extra flag bits, kind, counter): kind 6 the frame, other kinds a row image
ZEPHR_FUNC void func_8037BBCC_81F7EC(uint8_t* rdram, zephr_context* ctx) {
    const uint8_t kind = word_u8(rdram, ctx, 4);
    Sprite s{};
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.flags = static_cast<uint16_t>(0x46 | static_cast<uint8_t>(arg_u32(ctx, 3)));
    if (kind == 6) {
        s = same_sizes(s, {64, 24});
        const bool side = load_u8(rdram, g::game_state + side_selector) != 0;
        s.colour_a = side ? Rgba{0, 160, 255, 255} : Rgba{255, 128, 0, 255};
        s.entry = 9;
    } else {
        s = same_sizes(s, {64, 16});
        s.y += 6;
        s.colour_a = {255, 255, 255, 255};
        s.entry = kind + 10u;
    }
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, 5), s);
}

// spawn_bar_sprite(task, x, y, variant, counter)
ZEPHR_FUNC void func_8037D218_820E38(uint8_t* rdram, zephr_context* ctx) {
    Sprite s{};
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.a = {256, 16};
    s.b = s.c = {128, 16};
    s.colour_a = static_cast<uint8_t>(arg_u32(ctx, 3)) != 0 ? Rgba{160, 0, 0, 255} : Rgba{0, 160, 0, 255};
    s.flags = 230;
    s.entry = 6;
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, 4), s);
}

// spawn_result_sprite(task, x, y, side, kind, counter, slot number n)
ZEPHR_FUNC void func_8037E438_822058(uint8_t* rdram, zephr_context* ctx) {
    const int32_t x = arg_s16(ctx, 1), y = arg_s16(ctx, 2);
    const bool side = static_cast<uint8_t>(arg_u32(ctx, 3)) != 0;
    const uint8_t kind = word_u8(rdram, ctx, 4), n = word_u8(rdram, ctx, 6);
    Sprite s{};
    s.bank = bank_262;
    s.entry = kind;
    s.colour_a = side ? Rgba{0, 0, 255, 255} : Rgba{160, 0, 0, 255};
    switch (kind) {
    case 0: s = same_sizes(s, {32, 24}), s.x = x + 78, s.y = y; break;
    case 1: s = same_sizes(s, {32, 24}), s.x = x + 80, s.y = y; break;
    case 8: s = same_sizes(s, {56, 16}), s.x = x, s.y = y + 6, s.colour_a = {255, 255, 0, 255}; break;
    case 9: s = same_sizes(s, {16, 16}), s.x = x + 58, s.y = y + 6, s.colour_a = {255, 160, 0, 255}; break;
    // Slots 12 apart from x + 114; a slot 2 at x + 122 would need another base or spacing.
    case 10: s = same_sizes(s, {16, 16}), s.x = x + 114 + 12 * n, s.y = y, s.colour_a = {0, 160, 160, 255}; break;
    case 11: s = same_sizes(s, {8, 8}), s.x = x + 114 + 10 * n, s.y = y + 14, s.colour_a = {255, 255, 0, 255}; break;
    default: s.sized = false; break;  // no position and no sizes: left zero
    }
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, 5), s);
}

// spawn_count_sprite(task, x, y, kind, counter)
ZEPHR_FUNC void func_80382B2C_82674C(uint8_t* rdram, zephr_context* ctx) {
    const int32_t x = arg_s16(ctx, 1), y = arg_s16(ctx, 2);
    const auto kind = static_cast<uint8_t>(arg_u32(ctx, 3));
    Sprite s{};
    s.object_template = module_data(count_template);
    s.bank = bank_274;
    s.entry = kind + 15u;
    // Kinds 6 and up are grey; above 7 no size is written.
    s.colour_a = kind < 6 ? Rgba{255, 255, 255, 255} : Rgba{160, 160, 160, 128};
    s.x = x, s.y = y;
    constexpr int32_t dx[6] = {8, 8, 0, 16, 0, 16}, dy[6] = {0, 16, 16, 16, 48, 48};
    if (kind < 6) {
        s.x = x + dx[kind], s.y = y + dy[kind];
        s = same_sizes(s, kind == 0 ? Size{16, 16} : Size{16, 32});
    } else if (kind == 6) {
        s = same_sizes(s, {32, 64});
    } else if (kind == 7) {
        s = same_sizes(s, {32, 16});
    } else {
        s.sized = false;
    }
    spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, 4), s);
}
