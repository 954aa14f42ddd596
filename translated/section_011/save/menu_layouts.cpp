// The pak screens' layouts through the text system: the reset of all 28 text
// slots and ten windows, the four screen layouts (each from a full reset),
// and the colours that mark the highlighted row of a pak panel.
#include <array>
#include <cstdint>

#include "velquora/guest.h"
#include "velquora/section_011/pak_screen_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ps = velquora::section11::pak_screens;
namespace texts = ps::texts;

constexpr uint32_t frame_size = 0x48;  // 15-word calls: eleven words from sp + 0x10, and a table copy above them
constexpr uint32_t table_copy = 0x40;
constexpr uint32_t text_slots = 28, window_count = 10;
constexpr int32_t centred = 2000;

struct Colour {
    uint32_t r, g, b, a;
};
constexpr Colour lit{0, 255, 0, 255};
constexpr Colour plain{128, 128, 128, 128};

void colour_window(uint8_t* rdram, zephr_context* ctx, uint32_t window, uint32_t spec, const Colour& c) {
    call_guest(rdram, ctx, s6::set_text_window, window, spec, c.r, c.g, c.b, c.a);
}

// The two row windows of a panel (only bit 0 counts), read from the stack copy of the table word, as the game does.
std::array<uint32_t, 2> row_windows(uint8_t* rdram, const GuestFrame& frame, uint32_t table, uint32_t panel) {
    const uint32_t copy = static_cast<uint32_t>(frame.at(table_copy));
    store_u32(rdram, copy, load_u32(rdram, table));
    const uint32_t p = panel & 1;
    return {load_u8(rdram, copy + 2 * p), load_u8(rdram, copy + 2 * p + 1)};
}

// A screen's title line, the line under it and its main panel (window 6).
void open_layout(uint8_t* rdram, zephr_context* ctx, uint32_t title, uint32_t subtitle, uint32_t subtitle_colour,
                 uint32_t panel_spec) {
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::reset_text_and_windows);
    call_guest(rdram, ctx, s6::print_text, 7u, centred, 28, title, 3u);
    call_guest(rdram, ctx, s6::print_text, 11u, 38, 48, subtitle, subtitle_colour);
    call_guest(rdram, ctx, s6::set_text_window, 6u, panel_spec, 32, 66, 122, 92, 1, 64, 64, 64, 128, 144, 144, 144, 128);
}

}  // namespace

// reset_text_and_windows(): every text slot blanked and every window set from its reset spec.
ZEPHR_FUNC void func_80142570_521C80(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    for (uint32_t i = 0; i < text_slots; ++i) call_guest(rdram, ctx, s6::print_text, i, 0, 0, texts::reset_slot_format);
    for (uint32_t i = 0; i < window_count; ++i) {
        const uint32_t spec = i == 8 ? texts::reset_window_8_spec : i == 9 ? texts::reset_window_9_spec : texts::reset_window_spec;
        call_guest(rdram, ctx, s6::set_text_window, i, spec, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    }
}

// open_load_layout()
ZEPHR_FUNC void func_801426B0_521DC0(uint8_t* rdram, zephr_context* ctx) {
    open_layout(rdram, ctx, texts::load_title, texts::load_subtitle, 3, texts::load_panel_spec);
}

// open_save_layout()
ZEPHR_FUNC void func_80142778_521E88(uint8_t* rdram, zephr_context* ctx) {
    open_layout(rdram, ctx, texts::save_title, texts::save_subtitle, 3, texts::save_panel_spec);
}

// open_two_player_layout(): the two upper panels (windows 6, 7) and the two lower ones (windows 0, 8).
ZEPHR_FUNC void func_80142840_521F50(uint8_t* rdram, zephr_context* ctx) {
    open_layout(rdram, ctx, texts::two_player_title, texts::two_player_subtitle, 3, texts::two_player_panel_6_spec);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::set_text_window, 7u, texts::two_player_panel_7_spec, 166, 66, 122, 92, 1, 64, 64, 64, 128,
               144, 144, 144, 128);
    call_guest(rdram, ctx, s6::set_text_window, 0u, texts::two_player_panel_0_spec, 32, 166, 122, 53, 1, 64, 64, 64, 128,
               192, 192, 192, 192);
    call_guest(rdram, ctx, s6::set_text_window, 8u, texts::two_player_panel_8_spec, 166, 166, 122, 53, 1, 64, 64, 64, 128,
               192, 192, 192, 192);
}

// open_copy_layout()
ZEPHR_FUNC void func_80142A58_522168(uint8_t* rdram, zephr_context* ctx) {
    open_layout(rdram, ctx, texts::copy_title, texts::copy_subtitle, 1, texts::copy_panel_spec);
}

// highlight_pak_row(panel, row): row 0 lights the pair's first window, row 1 its second, any other row neither.
ZEPHR_FUNC void func_80142B28_522238(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t panel = arg_u32(ctx, 0);
    const uint32_t row = arg_u32(ctx, 1) & 0xFF;
    GuestFrame frame(ctx, frame_size);
    const auto w = row_windows(rdram, frame, ps::tables::highlight_row_windows, panel);
    if (row != 0) colour_window(rdram, ctx, w[0], texts::row_0_plain_spec, plain);
    else colour_window(rdram, ctx, w[0], texts::row_0_lit_spec, lit);
    if (row == 1) colour_window(rdram, ctx, w[1], texts::row_1_lit_spec, lit);
    else colour_window(rdram, ctx, w[1], texts::row_1_plain_spec, plain);
}

// highlight_pak_row_any(panel, row): of the four row windows 1..4, window 2 x panel + row + 1 lit; past 3, nothing.
ZEPHR_FUNC void func_80142C50_522360(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t k = 2 * (arg_u32(ctx, 0) & 0xFF) + (arg_u32(ctx, 1) & 0xFF);
    if (k >= 4) return;
    GuestFrame frame(ctx, frame_size);
    for (uint32_t w = 1; w <= 4; ++w)
        colour_window(rdram, ctx, w, texts::any_row_specs + texts::any_row_spec_stride * (4 * k + w - 1),
                      w == k + 1 ? lit : plain);
}

// reset_pak_row_pair(panel): both row windows of the panel plain.
ZEPHR_FUNC void func_80142F2C_52263C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t panel = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    const auto w = row_windows(rdram, frame, ps::tables::reset_row_windows, panel);
    colour_window(rdram, ctx, w[0], texts::pair_first_spec, plain);
    colour_window(rdram, ctx, w[1], texts::pair_second_spec, plain);
}

// reset_pak_row_colours(): the four row windows plain.
ZEPHR_FUNC void func_80142FC4_5226D4(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    for (uint32_t w = 1; w <= 4; ++w)
        colour_window(rdram, ctx, w, texts::plain_row_specs + texts::plain_row_spec_stride * (w - 1), plain);
}
