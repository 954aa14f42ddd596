// Tiled sprites: a model object with bit 31 in its render flags is drawn as
// a sheet of small colour-indexed tiles, each a textured quad of four
// vertices in the object's model space, placed by the object's matrix. The
// vertices go to this frame's sprite vertex pool; the two pools alternate by
// frame so the vertices of the frame on screen stay intact.
#include <cstdint>
#include <utility>

#include "ci_texture_load.h"
#include "velquora/drawing/display_list.h"
#include "model_parts.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;
namespace rf = velquora::drawing::render_flag;
namespace sp = velquora::drawing::sprite_pool;
namespace tile = velquora::drawing::map_tile;

namespace {

constexpr uint32_t palette_at_segment_4 = 0x04000000;
constexpr uint32_t sprite_tile_bits = 0x0DC370;  // clamp and mirror in s and t, masks of 7
constexpr uint32_t load_four_vertices = 0x01004008;
constexpr uint32_t two_triangles_w0 = 0x06000206, two_triangles_w1 = 0x00060400;  // (0, 1, 3), (0, 3, 2)

struct Vertex {
    int16_t x, y, z, s, t;
};

// Whether four more vertices fit this frame's pool. Nothing in the game
// checks; a quad that would pass the pool's end word, or a pool never
// allocated, is left out rather than written over what follows the pool.
bool quad_fits(const uint8_t* rdram, uint32_t at) {
    const uint32_t slot = load_u16(rdram, task_system::at(task_system::frame_index)) & 1u;
    const uint32_t end = load_u32(rdram, sp::pools + sp::pool_stride * slot + sp::end);
    return !missing(at) && at <= end && end - at >= sp::quad_size;
}

void write_vertex(uint8_t* rdram, zephr_context* ctx, const Vertex& v) {
    const uint32_t at = load_u32(rdram, sp::vertex_pointer);
    store_s16(rdram, at + 0x0, v.x);
    store_s16(rdram, at + 0x2, v.y);
    store_s16(rdram, at + 0x4, v.z);
    store_s16(rdram, at + 0x8, v.s);
    store_s16(rdram, at + 0xA, v.t);
    call_guest(rdram, ctx, s6::init_sprite_vertex, at);
    store_u32(rdram, sp::vertex_pointer, at + sp::vertex_size);
}

}  // namespace

// alloc_sprite_vertex_pools(quads): two pools of four vertices a quad
ZEPHR_FUNC void func_8000BBF4_00C7F4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t bytes = (arg_u32(ctx, 0) & 0xFFFF) * sp::quad_size;
    for (uint32_t pool = 0; pool < 2; ++pool) {
        const uint32_t start = static_cast<uint32_t>(call_guest(rdram, ctx, s6::heap_alloc, bytes));
        store_u32(rdram, sp::pools + sp::pool_stride * pool, start);
        store_u32(rdram, sp::pools + sp::pool_stride * pool + sp::end, start + bytes);
    }
}

// init_sprite_vertex(vertex) -> 255: flag 0, colour opaque white
ZEPHR_FUNC void func_8000BC5C_00C85C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t vertex = arg_u32(ctx, 0);
    store_u16(rdram, vertex + 0x06, 0);
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, vertex + 0x0C + i, 255);
    return_u32(ctx, 255);
}

// draw_tiled_sprite(object): the palette, then per tile its texture and a quad
ZEPHR_FUNC void func_8000BC78_00C878(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t record = model_record_of(rdram, object);
    if (missing(record)) return;
    const uint32_t flags = load_u32(rdram, record + mr::render_flags);
    const uint32_t sheet = static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at,
                                                            load_u16(rdram, record + mr::data_tag),
                                                            load_u32(rdram, record + mr::display_list)));
    emit_palette_load(rdram, palette_at_segment_4);

    const bool mirror_x = (flags & rf::sprite_mirror_x) != 0, mirror_y = (flags & rf::sprite_mirror_y) != 0;
    const uint32_t format = load_u8(rdram, sheet + sprite_sheet::format);
    const uint32_t count = load_u16(rdram, sheet + sprite_sheet::tile_count);
    int16_t z = 0;
    for (uint32_t i = 0; i < count; ++i, z = static_cast<int16_t>(z + 1)) {
        const uint32_t t = sheet + sprite_sheet::tiles + tile::size * i;
        const int16_t w = load_u8(rdram, t + tile::width), h = load_u8(rdram, t + tile::height);
        const int16_t x = load_s16(rdram, t + tile::x), y = load_s16(rdram, t + tile::y);
        const auto s16 = [](int32_t v) { return static_cast<int16_t>(v); };
        // The sheet's y grows downwards, model y upwards.
        const int16_t x0 = mirror_x ? s16(-(x + w)) : x, x1 = mirror_x ? s16(-x) : s16(x + w);
        const int16_t y0 = mirror_y ? y : s16(-(y + h)), y1 = mirror_y ? s16(y + h) : s16(-y);
        uint32_t flips = load_u8(rdram, t + tile::flips);
        if (mirror_x) flips ^= 1;
        if (mirror_y) flips ^= 2;
        int16_t s_left = 0, s_right = s16(w * 64), t_top = s16(h * 64), t_bottom = 0;
        if (flips & 1) std::swap(s_left, s_right);
        if (flips & 2) std::swap(t_top, t_bottom);

        const uint32_t at = load_u32(rdram, sp::vertex_pointer);
        if (!quad_fits(rdram, at)) continue;
        emit_ci_block_load(rdram, format, load_u32(rdram, t + tile::texture), static_cast<uint32_t>(w),
                           static_cast<uint32_t>(h), load_u8(rdram, t + tile::palette), sprite_tile_bits);
        emit(rdram, load_four_vertices, at);
        write_vertex(rdram, ctx, {x0, y0, z, s_left, t_top});
        write_vertex(rdram, ctx, {x0, y1, z, s_left, t_bottom});
        write_vertex(rdram, ctx, {x1, y0, z, s_right, t_top});
        write_vertex(rdram, ctx, {x1, y1, z, s_right, t_bottom});
        emit(rdram, two_triangles_w0, two_triangles_w1);
    }
}
