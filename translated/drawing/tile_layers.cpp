// Tile layers, kind 11: a screen-filling grid of 32 x 32 colour-indexed
// tiles from a map built of chunks of tiles, scrolled by a pixel position and
// wrapping at the map's edges. The visible 11 x 9 cells are read from the map
// first; then each distinct tile (its flip bits aside) is loaded once and all
// its cells are drawn right after the load, so a layer costs one texture load
// per distinct tile. A tile covers 64 x 64 pixels on a console with the
// memory expansion.
#include <array>
#include <cstdint>

#include "ci_texture_load.h"
#include "texture_rectangle.h"
#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "zephr/convert.h"
#include "zephr/traps.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace tl = velquora::drawing::tile_layer;

namespace {

constexpr int rows = tl::grid_rows, columns = tl::grid_columns;
constexpr int32_t cell = tl::tile_pixels;

using Grid = std::array<std::array<uint16_t, columns>, rows>;

// The game's signed division and remainder, with the checks its compiler puts
// before every division: a zero divisor (or the one quotient that overflows)
// stops the program at the draw's entry.
int32_t checked_divisor(int32_t a, int32_t b) {
    if (b == 0 || (a == INT32_MIN && b == -1)) do_break(s6::kind11_draw_address);
    return b;
}
int32_t divide(int32_t a, int32_t b) { return a / checked_divisor(a, b); }
int32_t remainder_of(int32_t a, int32_t b) { return a % checked_divisor(a, b); }

struct Layer {
    uint32_t map, chunks;
    int32_t map_width, map_height, chunk_width, chunk_height;
};

Grid read_grid(const uint8_t* rdram, const Layer& l, int32_t first_column, int32_t first_row) {
    Grid grid{};
    const int32_t tiles_across = l.map_width * l.chunk_width, tiles_down = l.map_height * l.chunk_height;
    uint16_t ty = static_cast<uint16_t>(first_row);
    for (int r = 0; r < rows; ++r) {
        uint16_t tx = static_cast<uint16_t>(first_column);
        for (int c = 0; c < columns; ++c) {
            const uint32_t chunk = load_u8(rdram, l.map + static_cast<uint32_t>(divide(tx, l.chunk_width) +
                                                                                l.map_width * divide(ty, l.chunk_height)));
            const int32_t entry = 2 * l.chunk_width * l.chunk_height * static_cast<int32_t>(chunk) +
                                  2 * remainder_of(tx, l.chunk_width) + 2 * l.chunk_width * remainder_of(ty, l.chunk_height);
            grid[r][c] = load_u16(rdram, l.chunks + static_cast<uint32_t>(entry));
            tx = static_cast<uint16_t>(remainder_of(tx + 1, tiles_across));
        }
        ty = static_cast<uint16_t>(remainder_of(ty + 1, tiles_down));
    }
    return grid;
}

// The cell offset (-31..0) and the first tile of the map, for a scroll position.
struct Axis {
    int32_t offset, first_tile;
};
Axis scroll_axis(float scroll, int32_t map_pixels) {
    const int16_t position = static_cast<int16_t>(zephr::trunc_to_s32(scroll));
    const int32_t offset = -(position & (cell - 1));
    int32_t start = remainder_of(static_cast<int16_t>(position + offset), map_pixels);
    if (start < 0) start += map_pixels;
    return {offset, start >> 5};
}

void load_tile(uint8_t* rdram, uint32_t record, uint16_t tile) {
    const uint32_t format = load_u16(rdram, record + tl::tile_format) & 3;
    if (format != 1 && format != 2) return;  // the previous texture stays
    const bool four_bit = format == 1;
    const uint32_t image = load_u32(rdram, record + tl::tile_image) + (tile & tl::entry_tile) * (four_bit ? 512u : 1024u);
    emit(rdram, 0xFD500000, image);
    emit(rdram, 0xF5500000, 0x0705C170);
    emit(rdram, load_sync, 0);
    emit(rdram, 0xF3000000, four_bit ? 0x070FF400 : 0x071FF200);
    emit(rdram, pipe_sync, 0);
    if (four_bit) emit(rdram, 0xF5400400, 0x0005C170 | ((tile >> 12) & 0xFu) << 20);
    else emit(rdram, 0xF5480800, 0x0005C170);
    emit(rdram, 0xF2000000, 0x0007C07C);
}

void tile_rectangle(uint8_t* rdram, bool expanded, int32_t x, int32_t y, uint16_t entry) {
    const bool flip_s = (entry & tl::entry_flip_s) != 0, flip_t = (entry & tl::entry_flip_t) != 0;
    const int32_t scale = expanded ? 8 : 4;
    const int16_t step = expanded ? 0x200 : 0x400;
    emit_texture_rectangle(rdram, {static_cast<int16_t>(x * scale), static_cast<int16_t>(y * scale),
                                   static_cast<int16_t>((x + cell) * scale), static_cast<int16_t>((y + cell) * scale),
                                   flip_s ? 0x3E0 : 0, flip_t ? 0x3E0 : 0, static_cast<int16_t>(flip_s ? -step : step),
                                   static_cast<int16_t>(flip_t ? -step : step)});
}

}  // namespace

// kind11_setup(object, data): shows the object and fills the layer's record
ZEPHR_FUNC void func_80013730_014330(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t data = arg_u32(ctx, 1);
    store_u8(rdram, object + obj::visible, 1);
    const uint32_t record = load_u32(rdram, object + obj::large_record);
    // An object made without set-up data, or without a record, keeps its record as it is.
    if (missing(data) || missing(record)) return;
    store_f32(rdram, record + tl::scroll_x, static_cast<float>(load_s16(rdram, data + tl::data_scroll_x)));
    store_f32(rdram, record + tl::scroll_y, static_cast<float>(load_s16(rdram, data + tl::data_scroll_y)));
    store_f32(rdram, record + tl::unused_f32, 0.0f);
    store_f32(rdram, record + tl::unused_f32 + 4, 0.0f);
    store_u16(rdram, record + tl::unused_u16, 0);
    store_u16(rdram, record + tl::unused_u16 + 2, 0);
    for (uint32_t i = 0; i < 4; ++i) {
        store_u8(rdram, record + tl::map_width + i, load_u8(rdram, data + tl::data_dimensions + i));
        store_u8(rdram, record + tl::colour + i, 255);
    }
    store_u16(rdram, record + tl::tile_format, load_u16(rdram, data + tl::data_tile_format));
    store_u16(rdram, record + tl::resource_tag, load_u16(rdram, data + tl::data_resource_tag));
    for (uint32_t i = 0; i < 4; ++i)
        store_u32(rdram, record + tl::map_offset + 4 * i, load_u32(rdram, data + tl::data_offsets + 4 * i));
}

// kind11_draw(object): the palette, then every visible cell, one load per distinct tile
ZEPHR_FUNC void func_80013828_014428(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::large_record);
    if (missing(record)) return;
    const uint32_t tag = load_u16(rdram, record + tl::resource_tag);

    emit(rdram, pipe_sync, 0);
    emit(rdram, 0xDB06000C, physical(static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, tag))));
    if (load_u8(rdram, record + tl::alpha) == 255) {
        emit(rdram, 0xDE000000, velquora::globals::tile_layer_list_opaque);
    } else {
        emit(rdram, 0xDE000000, velquora::globals::tile_layer_list_tinted);
        emit(rdram, 0xFA000000, load_u32(rdram, record + tl::colour));
    }
    emit_palette_load(rdram, load_u32(rdram, record + tl::palette));

    Layer layer{};
    layer.map_width = load_u8(rdram, record + tl::map_width);
    layer.map_height = load_u8(rdram, record + tl::map_height);
    layer.chunk_width = load_u8(rdram, record + tl::chunk_width);
    layer.chunk_height = load_u8(rdram, record + tl::chunk_height);
    const Axis across = scroll_axis(load_f32(rdram, record + tl::scroll_x), layer.map_width * cell * layer.chunk_width);
    const Axis down = scroll_axis(load_f32(rdram, record + tl::scroll_y), layer.map_height * cell * layer.chunk_height);
    layer.map = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::resource_address_at, tag, load_u32(rdram, record + tl::map_offset)));
    layer.chunks = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::resource_address_at, tag, load_u32(rdram, record + tl::chunk_table_offset)));
    const Grid grid = read_grid(rdram, layer, across.first_tile, down.first_tile);

    const bool expanded = call_guest(rdram, ctx, s6::has_expansion_memory) != 0;
    const int16_t left = load_s16(rdram, task_system::at(task_system::view_left));
    const int16_t top = load_s16(rdram, task_system::at(task_system::view_top));
    const int16_t right = load_s16(rdram, task_system::at(task_system::view_right));
    const int16_t bottom = load_s16(rdram, task_system::at(task_system::view_bottom));
    std::array<uint16_t, rows> drawn{};
    for (int r = 0; r < rows; ++r) {
        const int16_t y = static_cast<int16_t>(r * cell + down.offset);
        for (int c = 0; c < columns; ++c) {
            const int16_t x = static_cast<int16_t>(c * cell + across.offset);
            if ((drawn[r] & (1u << c)) != 0) continue;
            if (x > right || x + cell < left || y > bottom || y + cell < top) continue;
            const uint16_t tile = grid[r][c] & tl::entry_without_flips;
            load_tile(rdram, record, tile);
            // Every later cell of the same tile is drawn now, in the viewport or not.
            for (int rr = r; rr < rows; ++rr) {
                for (int cc = rr == r ? c : 0; cc < columns; ++cc) {
                    if ((grid[rr][cc] & tl::entry_without_flips) != tile) continue;
                    drawn[rr] = static_cast<uint16_t>(drawn[rr] | 1u << cc);
                    tile_rectangle(rdram, expanded, cc * cell + across.offset, rr * cell + down.offset, grid[rr][cc]);
                }
            }
        }
    }
}
