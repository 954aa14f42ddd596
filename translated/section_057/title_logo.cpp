// The title logo (a 4 x 3 grid and a strip of nine pieces of bank 552) and
// the banner under it (five pieces): their set-ups, fade-ins, colour flash,
// the slide up and the final layout. Every piece is a kind-13 image object
// whose record (object word +0x30) holds x, y at +0/+2 and the alpha at +0x0B.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t image_bank = 552;
constexpr uint32_t piece_flags = 0x66;
constexpr uint16_t piece_pass = 0x100;
constexpr uint32_t grid_pieces = 12;
constexpr uint32_t strip_pieces = 9;
constexpr uint32_t banner_pieces = 5;

uint32_t record(const uint8_t* rdram, uint32_t piece) { return load_u32(rdram, piece + object::small_record); }
uint32_t next_piece(const uint8_t* rdram, uint32_t piece) { return load_u32(rdram, piece + object::task_next); }
uint8_t alpha(const uint8_t* rdram, uint32_t piece) { return load_u8(rdram, record(rdram, piece) + 0x0B); }

struct Piece {
    uint32_t x, y, width, height, alpha, entry;
};

void spawn(uint8_t* rdram, zephr_context* ctx, uint32_t owner, const GuestFrame& frame, const Piece& p,
           uint32_t colour1, uint32_t colour2) {
    call_guest(rdram, ctx, s11::spawn_bank_object, owner, static_cast<uint32_t>(frame.at(local_byte)),
               piece_flags, p.x, p.y, p.width, p.height, 0u, 0u, p.alpha, image_bank, p.entry);
    call_guest(rdram, ctx, s11::set_indexed_object_colors, owner, colour1, colour2);
}

// Every object of the task in the draw pass, transparent.
void hide_all(uint8_t* rdram, uint32_t owner) {
    for (uint32_t o = load_u32(rdram, owner + task::first_object); !missing(o); o = next_piece(rdram, o)) {
        store_u16(rdram, o + object::pass_mask, piece_pass);
        store_u8(rdram, record(rdram, o) + 0x0B, 0);
    }
}

// The end of a set-up: every piece hidden, the counter at 0, the fade-in next.
void finish_setup(uint8_t* rdram, zephr_context* ctx, uint32_t owner, uint32_t fade_in) {
    hide_all(rdram, owner);
    set_counter(rdram, owner, 0);
    set_handler(rdram, ctx, owner, fade_in);
}

// The n pieces from `first` along the task list, each given to `visit` with its index.
template <typename Visit>
void each_piece(const uint8_t* rdram, uint32_t first, uint32_t n, Visit visit) {
    uint32_t o = first;
    for (uint32_t i = 0; i < n && !missing(o); ++i, o = next_piece(rdram, o)) visit(o, i);
}

void place(uint8_t* rdram, uint32_t piece, uint32_t x, uint32_t y) {
    store_u16(rdram, record(rdram, piece) + 0, static_cast<uint16_t>(x));
    store_u16(rdram, record(rdram, piece) + 2, static_cast<uint16_t>(y));
}

// A group's alpha one step of 3 up from its first piece's, at most 255.
void fade_group_in(uint8_t* rdram, zephr_context* ctx, uint32_t first, uint32_t n) {
    if (missing(first)) return;
    const uint32_t raised = alpha(rdram, first) + 3u;
    call_guest(rdram, ctx, fn(s57::set_objects_alpha_address), first, raised > 255 ? 255u : raised, n);
}

// A fade-in: `wait` + 1 frames of counting, then the group 3 alpha a frame.
void counted_fade_in(uint8_t* rdram, zephr_context* ctx, uint16_t wait, uint32_t first_word, uint32_t n) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (counter(rdram, owner) <= wait) return set_counter(rdram, owner, static_cast<uint16_t>(counter(rdram, owner) + 1));
    fade_group_in(rdram, ctx, load_u32(rdram, first_word), n);
}

struct Blend {
    uint32_t step, phase, colour_a, colour_b, colour_c, colour_d;
};
// The first piece advances the phase; the others take the same phase with step 0.
void blend_group(uint8_t* rdram, zephr_context* ctx, uint32_t first, uint32_t n, const Blend& b) {
    each_piece(rdram, first, n, [&](uint32_t o, uint32_t i) {
        call_guest(rdram, ctx, s11::blend_object_colors, o, i == 0 ? b.step : 0u, b.phase, b.colour_a,
                   b.colour_b, b.colour_c, b.colour_d);
    });
}


}  // namespace

// banner_setup(task, objects): the five banner pieces, hidden.
ZEPHR_FUNC void func_801C205C_6A4A7C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t k = 0; k < banner_pieces; ++k)
        spawn(rdram, ctx, owner, frame, Piece{16 + 64 * k, 188, k == 4 ? 32u : 64u, 32, 0, 21 + k}, 1, 0);
    set_word(rdram, g::logo_banner_first, collected_object(rdram, ctx, owner));
    finish_setup(rdram, ctx, owner, s57::banner_fade_in_address);
}

// banner_fade_in(task, objects): 51 frames, then 3 more alpha a frame.
ZEPHR_FUNC void func_801C220C_6A4C2C(uint8_t* rdram, zephr_context* ctx) {
    counted_fade_in(rdram, ctx, 50, g::logo_banner_first, banner_pieces);
}

// logo_setup(task, objects): the grid, then the strip, all hidden.
ZEPHR_FUNC void func_801C2280_6A4CA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t row = 0; row < 3; ++row)
        for (uint32_t column = 0; column < 4; ++column)
            spawn(rdram, ctx, owner, frame, Piece{24 + 64 * column, 56 + 32 * row, 64, 32, 255, 9 + 4 * row + column}, 1, 31);
    for (uint32_t k = 0; k < strip_pieces; ++k)
        spawn(rdram, ctx, owner, frame, Piece{24 + 32 * k, 72, k == 8 ? 16u : 32u, 64, 0, k}, 13, 13);
    set_word(rdram, g::logo_grid_first, collected_object(rdram, ctx, owner, 0));
    set_word(rdram, g::logo_strip_first, word(rdram, object_array + 4 * grid_pieces));
    finish_setup(rdram, ctx, owner, s57::logo_fade_in_address);
}

// logo_fade_in(task, objects): 181 frames, then the strip 3 alpha a frame.
ZEPHR_FUNC void func_801C2518_6A4F38(uint8_t* rdram, zephr_context* ctx) {
    counted_fade_in(rdram, ctx, 180, g::logo_strip_first, strip_pieces);
}

// logo_flash_rise(task, objects): the strip flashes and the grid appears, 16 frames.
ZEPHR_FUNC void func_801C258C_6A4FAC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    blend_group(rdram, ctx, word(rdram, g::logo_strip_first), strip_pieces, Blend{256, 0, 13, 1, 13, 1});
    call_guest(rdram, ctx, fn(s57::add_objects_alpha_address), word(rdram, g::logo_grid_first), 12u, 16u);
    const uint16_t frames = static_cast<uint16_t>(counter(rdram, owner) + 1);
    set_counter(rdram, owner, frames);
    if (frames < 16) return;
    set_counter(rdram, owner, 0);
    call_guest(rdram, ctx, s11::fill_halfwords_3098, 0x1800u);
    set_handler(rdram, ctx, owner, s57::logo_flash_settle_address);
}

// logo_flash_settle(task, objects): strip and grid blend back, 32 frames.
ZEPHR_FUNC void func_801C2684_6A50A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    blend_group(rdram, ctx, word(rdram, g::logo_strip_first), strip_pieces, Blend{128, 0, 1, 29, 1, 30});
    blend_group(rdram, ctx, word(rdram, g::logo_grid_first), grid_pieces, Blend{128, 1, 1, 31, 31, 13});
    const uint16_t frames = static_cast<uint16_t>(counter(rdram, owner) + 1);
    set_counter(rdram, owner, frames);
    if (frames == 32) set_handler(rdram, ctx, owner, s57::logo_flash_done_address);
}

// logo_flash_done(task, objects)
ZEPHR_FUNC void func_801C27D0_6A51F0(uint8_t*, zephr_context*) {}

// logo_slide_up(task, objects): 4 pixels a frame until the grid's top is at 20.
ZEPHR_FUNC void func_801C27DC_6A51FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint32_t grid = word(rdram, g::logo_grid_first);
    if (missing(grid)) return;
    GuestFrame frame(ctx, frame_size);
    const int32_t y = load_s16(rdram, record(rdram, grid) + 2);
    int32_t top = 20;
    if (y > 20) top = y - 4;
    else set_handler(rdram, ctx, owner, s57::logo_final_layout_address);
    each_piece(rdram, grid, grid_pieces, [&](uint32_t o, uint32_t i) {
        store_u16(rdram, record(rdram, o) + 2, static_cast<uint16_t>(top + 32 * static_cast<int32_t>(i / 4)));
    });
    each_piece(rdram, word(rdram, g::logo_strip_first), strip_pieces,
               [&](uint32_t o, uint32_t) { store_u16(rdram, record(rdram, o) + 2, static_cast<uint16_t>(top + 16)); });
}

// logo_final_layout(task, objects): final positions and colours; the alphas stay.
ZEPHR_FUNC void func_801C28E4_6A5304(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    each_piece(rdram, word(rdram, g::logo_grid_first), grid_pieces, [&](uint32_t o, uint32_t i) {
        place(rdram, o, 24 + 64 * (i % 4), 20 + 32 * (i / 4));
        call_guest(rdram, ctx, s11::set_object_colors_from_palette, o, 31u, 13u);
    });
    each_piece(rdram, word(rdram, g::logo_strip_first), strip_pieces, [&](uint32_t o, uint32_t i) {
        place(rdram, o, 24 + 32 * i, 36);
        call_guest(rdram, ctx, s11::set_object_colors_from_palette, o, 29u, 30u);
    });
    set_handler(rdram, ctx, owner, s57::logo_layout_done_address);
}

// logo_layout_done(task, objects)
ZEPHR_FUNC void func_801C2A38_6A5458(uint8_t*, zephr_context*) {}
