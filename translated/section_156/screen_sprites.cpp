// The screen sprite spawners of the fight displays: each fills one parameter
// block on its own stack (position, three size pairs, two colours, the draw
// flags, the image bank's resource and entry), points the object template at
// it and creates the object for the calling task, counting it in the
// caller's counter byte. The spawners differ only in the numbers they write.
// Fields a spawner does not name are left zero.
#include <cmath>

#include "fight_sides.h"
#include "velquora/section_011.h"

using namespace velquora::section156;

namespace {

namespace s11 = velquora::section_11;

// SpriteParams, the parameter block of a screen sprite.
constexpr uint32_t block_size = 0x34;
constexpr uint32_t p_x = 0x00, p_y = 0x02, p_size_a = 0x04, p_colour_a = 0x08, p_colour_b = 0x0C;
constexpr uint32_t p_flags = 0x10, p_bank = 0x18, p_entry = 0x1C, p_size_b = 0x28, p_texture_x = 0x2E, p_size_c = 0x30;
// Image bank records {u32 resource ids, u32 entry words} (bank_table words of
// banks 524, 546, 548 and 554) and the object templates.
constexpr uint32_t bank_524 = 0x8017251C, bank_546 = 0x80172574, bank_548 = 0x8017257C, bank_554 = 0x80172594;
constexpr uint32_t image_template = 0x80389BB4, box_template = 0x80389AD8;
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
    uint16_t texture_x = 0;
    uint32_t bank = bank_546, entry = 0;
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

int32_t spawn(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t counter, const Sprite& s) {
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
    store_u16(rdram, block + p_texture_x, s.texture_x);
    store_u16(rdram, block + p_bank, load_u16(rdram, load_u32(rdram, s.bank)));
    store_u32(rdram, block + p_entry, load_u32(rdram, load_u32(rdram, s.bank + 4) + 4 * s.entry));
    store_u32(rdram, s.object_template + 0x0C, block);
    return call_guest(rdram, ctx, s11::spawn_object_counted, task, s.object_template, counter);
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
    s.bank = bank_524;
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
    s.object_template = module_data(image_template);
    s.bank = bank_548;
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

// spawn_status_label_sprite(task, x, y, label kind, counter): kinds 0 and 1
// have their own size and colour, every other kind those of kind 2; the image
// is entry kind + 20 whatever the kind.
ZEPHR_FUNC void func_8037AAC0_81E6E0(uint8_t* rdram, zephr_context* ctx) {
    const auto kind = static_cast<uint8_t>(arg_u32(ctx, 3));
    Sprite s = same_sizes({}, {static_cast<uint16_t>(kind == 0 ? 72 : kind == 1 ? 48 : 64), 16});
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.colour_a = kind == 0 ? Rgba{255, 255, 0, 255} : kind == 1 ? Rgba{255, 0, 0, 255} : Rgba{255, 128, 0, 255};
    s.entry = kind + 20u;
    return_u32(ctx, static_cast<uint32_t>(spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, 4), s)));
}

// spawn_part_icon(task, origin x, origin y, part, icon kind, counter): one icon
// of the part figure, placed by the part, coloured by the kind.
ZEPHR_FUNC void func_8037BFB8_81FBD8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), counter = arg_word(rdram, ctx, 5);
    const auto part = static_cast<uint8_t>(arg_u32(ctx, 3));
    const uint8_t kind = word_u8(rdram, ctx, 4);
    // The figure has six parts; any other index would leave the position
    // unwritten, so nothing is spawned for it.
    if (part > 5) return return_u32(ctx, 1);
    constexpr int32_t dx[6] = {0, 4, 0, 8, 0, 8}, dy[6] = {0, 8, 8, 8, 16, 16};
    Sprite s = same_sizes({}, part == 0 ? Size{16, 8} : Size{8, 16});
    s.x = arg_s16(ctx, 1) + dx[part], s.y = arg_s16(ctx, 2) + dy[part];
    s.flags = 38;
    s.entry = part;
    switch (kind) {
    case 0: s.colour_a = {255, 255, 255, 255}; break;
    case 1: {
        // The broken-part pulse: one angle for every figure, from game_state +0x30.
        const auto angle = static_cast<int16_t>(load_u16(rdram, g::game_state + 0x30) * 128);
        float v = 0.0f;
        {
            GuestFrame frame(ctx, 0x18);
            v = call_guest_f32(rdram, ctx, s6::sin_13bit, int32_t{angle});
        }
        const auto p = static_cast<uint8_t>(zephr::trunc_to_s32(std::fabs(v * 255.0f)));
        s.colour_a = {255, p, p, 255};
        break;
    }
    case 2: s.colour_a = {128, 0, 255, 255}; break;
    default: s.colour_a = {0, 0, 255, 255}; break;
    }
    return_u32(ctx, static_cast<uint32_t>(spawn(rdram, ctx, task, counter, s)));
}

// The module's image spawners: bank 548 (554 for the frame tiles) through the
// module's image template; colour A from the arguments with alpha 255.
namespace {
Sprite module_image(const uint8_t* rdram, const zephr_context* ctx, uint32_t entry, Size size) {
    Sprite s = same_sizes({}, size);
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.colour_a = {static_cast<uint8_t>(arg_u32(ctx, 3)), word_u8(rdram, ctx, 4), word_u8(rdram, ctx, 5), 255};
    s.bank = bank_548;
    s.entry = entry;
    s.object_template = module_data(image_template);
    return s;
}
void spawn_module_image(uint8_t* rdram, zephr_context* ctx, const Sprite& s, int counter_arg) {
    return_u32(ctx, static_cast<uint32_t>(spawn(rdram, ctx, arg_u32(ctx, 0), arg_word(rdram, ctx, counter_arg), s)));
}
}  // namespace

// spawn_label_image(task, x, y, r, g, b, index, counter)
ZEPHR_FUNC void func_80381F40_825B60(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t index = word_u8(rdram, ctx, 6);
    const uint16_t width = index == 12 ? 32 : index == 13 ? 80 : index == 25 || index == 23 ? 128 : 64;
    Sprite s = module_image(rdram, ctx, index, {width, 16});
    if (index == 23) {
        s.a = {256, 16};  // the 128-wide image drawn twice as wide, in front
        s.flags = 230;
    }
    spawn_module_image(rdram, ctx, s, 7);
}

// spawn_small_label_image(task, x, y, r, g, b, index, counter)
ZEPHR_FUNC void func_803821B0_825DD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t index = word_u8(rdram, ctx, 6);
    spawn_module_image(rdram, ctx, module_image(rdram, ctx, index, index < 4 ? Size{64, 16} : Size{32, 8}), 7);
}

// spawn_strip_cell_image(task, x, y, r, g, b, cell, counter): one 16-pixel cell of the strip image
ZEPHR_FUNC void func_803822F0_825F10(uint8_t* rdram, zephr_context* ctx) {
    Sprite s = module_image(rdram, ctx, 14, {16, 16});
    s.b = {128, 16};
    s.texture_x = static_cast<uint16_t>(word_u8(rdram, ctx, 6) * 16);
    spawn_module_image(rdram, ctx, s, 7);
}

// spawn_frame_tile_image(task, x, y, index, counter): a grey 16 x 48 window frame tile of bank 554
ZEPHR_FUNC void func_80384F24_828B44(uint8_t* rdram, zephr_context* ctx) {
    Sprite s = same_sizes({}, {16, 48});
    s.x = arg_s16(ctx, 1), s.y = arg_s16(ctx, 2);
    s.colour_a = {160, 160, 160, 255};
    s.bank = bank_554;
    s.entry = static_cast<uint8_t>(arg_u32(ctx, 3));
    s.object_template = module_data(image_template);
    spawn_module_image(rdram, ctx, s, 4);
}

// spawn_module_box(task, counter, x, y, width, height, colour A RGBA, u16 +0x12, colour B RGBA)
ZEPHR_FUNC void func_80381310_824F30(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t box_size = 0x18;
    uint32_t words[15];
    for (int i = 0; i < 15; ++i) words[i] = arg_word(rdram, ctx, i);
    GuestFrame frame(ctx, 0x18 + box_size);
    const auto block = static_cast<uint32_t>(frame.at(0x18));
    fill_guest_bytes(rdram, block, 0, box_size);
    store_s16(rdram, block + 0x00, static_cast<int16_t>(words[2]));
    store_s16(rdram, block + 0x02, static_cast<int16_t>(words[3]));
    store_u16(rdram, block + 0x04, static_cast<uint16_t>(words[4]));
    store_u16(rdram, block + 0x06, static_cast<uint16_t>(words[5]));
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, block + 0x08 + i, static_cast<uint8_t>(words[6 + i]));
    store_u16(rdram, block + 0x10, 11);
    store_u16(rdram, block + 0x12, static_cast<uint16_t>(words[10]));
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, block + 0x14 + i, static_cast<uint8_t>(words[11 + i]));
    const uint32_t descriptor = module_data(box_template);
    store_u32(rdram, descriptor + 0x0C, block);
    return_u32(ctx, static_cast<uint32_t>(call_guest(rdram, ctx, s11::spawn_object_counted, words[0], descriptor, words[1])));
}
