// Kind 7 tile maps: flat screen-space pictures made of small colour-indexed
// tiles placed on a grid, each drawn as a texture rectangle, with one shared
// palette. The picture is placed and scaled on the screen, flipped, tinted
// translucent, and animated by a small frame script that switches between
// the tile maps of its resource.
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

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
namespace tmr = velquora::drawing::tile_map_record;
namespace tile = velquora::drawing::map_tile;

namespace {

constexpr uint32_t map_tile_bits = 0x05C170;  // mirror in s and t, masks of 7

// The screen edges of one axis of a tile: x·scale + origin, mirrored about the origin when flipped.
struct Span {
    // Whole screen pixels. The unflipped and flipped forms both give low as the smaller edge when
    // the scale is positive, which the view test in the draw relies on.
    int16_t low, high;
};
// Both edges come from the tile's own grid position, so neighbouring tiles compute their shared
// edge from the same sum and meet without a gap or overlap. With origin 100, scale 2, at 8 and
// size 16 the span is 116 to 148. Flipped, it is 52 to 84, with the far end of the tile becoming
// the low edge.
Span screen_span(float origin, float scale, int32_t at, int32_t size, bool flipped) {
    const auto edge = [](float v) { return static_cast<int16_t>(zephr::trunc_to_s32(v)); };
    if (!flipped) return {edge(static_cast<float>(at) * scale + origin), edge(static_cast<float>(at + size) * scale + origin)};
    return {edge(origin - static_cast<float>(at + size) * scale), edge(origin - static_cast<float>(at) * scale)};
}

}  // namespace

// kind7_setup(object, data): shows the object and fills its tile-map record
ZEPHR_FUNC void func_8000D100_00DD00(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t data = arg_u32(ctx, 1);
    // This comes before the early return, so an object without set-up data becomes visible too.
    store_u8(rdram, object + obj::visible, 1);
    const uint32_t record = load_u32(rdram, object + obj::large_record);
    // An object made without set-up data, or without a record, keeps its record as it is.
    if (missing(record) || missing(data)) return;
    // The position is copied as raw words, but the draw reads it as floats, so the set-up data
    // must already hold float bits.
    store_u32(rdram, record + tmr::x, load_u32(rdram, data + tmr::data_x));
    store_u32(rdram, record + tmr::y, load_u32(rdram, data + tmr::data_y));
    store_f32(rdram, record + tmr::scale_x, 1.0f);
    store_f32(rdram, record + tmr::scale_y, 1.0f);
    store_u32(rdram, record + tmr::colour, 0xFFFFFFFF);
    store_u16(rdram, record + tmr::palette_choice, tmr::own_palettes);
    store_u16(rdram, record + tmr::flips, 0);
    store_u8(rdram, record + tmr::tick, 0);
    store_u8(rdram, record + tmr::step, 0);
    store_u8(rdram, record + tmr::loop_count, 0);
    // With both script words equal, the step function sees no new request. A script is started by
    // writing requested_script alone.
    store_u32(rdram, record + tmr::script, 0);
    store_u32(rdram, record + tmr::requested_script, 0);
    store_u16(rdram, record + tmr::segment_4_tag, load_u16(rdram, data + tmr::data_segment_4_tag));
    store_u16(rdram, record + tmr::segment_3_tag, load_u16(rdram, data + tmr::data_segment_3_tag));
    store_u32(rdram, record + tmr::palette, load_u32(rdram, data + tmr::data_palette));
    // This map stays in use until a script step overwrites the offset.
    store_u32(rdram, record + tmr::map_offset, load_u32(rdram, data + tmr::data_map_offset));
}

// kind7_draw(object): the set-up, the palette, then every tile that meets the view
ZEPHR_FUNC void func_8000D1CC_00DDCC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::large_record);
    if (missing(record)) return;
    emit(rdram, pipe_sync, 0);
    const uint32_t segment_4_tag = load_u16(rdram, record + tmr::segment_4_tag);
    // A tag of 0 leaves segment 4 as earlier commands set it. The segment bases have to go into
    // the list ahead of any load whose address is relative to them.
    if (segment_4_tag != 0)
        emit(rdram, 0xDB060010, physical(static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, segment_4_tag))));
    const uint32_t maps = load_u16(rdram, record + tmr::segment_3_tag);
    emit(rdram, 0xDB06000C, physical(static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, maps))));
    // The record's colour is sent only on the translucent path, so its red, green and blue have no
    // effect while alpha is 255.
    if (load_u8(rdram, record + tmr::alpha) == 255) {
        emit(rdram, 0xDE000000, g::tile_map_opaque_setup);
    } else {
        emit(rdram, 0xDE000000, g::tile_map_translucent_setup);
        emit(rdram, 0xFA000000, load_u32(rdram, record + tmr::colour));
    }
    emit_palette_load(rdram, load_u32(rdram, record + tmr::palette));

    // The address is looked up afresh at each draw from the offset the script function writes, so
    // a script step changes the picture without any other call.
    const uint32_t map = static_cast<uint32_t>(
        call_guest(rdram, ctx, s6::resource_address_at, maps, load_u32(rdram, record + tmr::map_offset)));
    const float x = load_f32(rdram, record + tmr::x), y = load_f32(rdram, record + tmr::y);
    const float scale_x = load_f32(rdram, record + tmr::scale_x), scale_y = load_f32(rdram, record + tmr::scale_y);
    const uint32_t record_flips = load_u16(rdram, record + tmr::flips);
    const uint32_t palette_choice = load_u16(rdram, record + tmr::palette_choice);
    const int16_t view_left = load_s16(rdram, task_system::at(task_system::view_left));
    const int16_t view_top = load_s16(rdram, task_system::at(task_system::view_top));
    const int16_t view_right = load_s16(rdram, task_system::at(task_system::view_right));
    const int16_t view_bottom = load_s16(rdram, task_system::at(task_system::view_bottom));
    const uint32_t format = load_u8(rdram, map + tile_map::format);
    const uint32_t count = load_u32(rdram, map + tile_map::tile_count);
    // Room for the ten argument words of draw_map_tile: 10 x 4 = 0x28 bytes. The frame is taken
    // once and serves every call in the loop.
    GuestFrame frame(ctx, 0x28);
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t t = map + tile_map::tiles + tile::size * i;
        const int32_t w = load_u8(rdram, t + tile::width), h = load_u8(rdram, t + tile::height);
        const Span across = screen_span(x, scale_x, load_s16(rdram, t + tile::x), w, (record_flips & 1) != 0);
        const Span down = screen_span(y, scale_y, load_s16(rdram, t + tile::y), h, (record_flips & 2) != 0);
        // With the own_palettes bit set, each tile uses the palette number in its own entry.
        // Otherwise the low byte of the choice applies to the whole picture.
        const uint32_t palette = (palette_choice & tmr::own_palettes) != 0 ? load_u8(rdram, t + tile::palette)
                                                                         : palette_choice & 0xFF;
        // The picture's flip moves the tile through screen_span, and the exclusive or decides how
        // its texels run. A tile already mirrored in s inside a picture mirrored in s gives 1 ^ 1
        // = 0, so it is drawn unmirrored at its mirrored place.
        const uint32_t flips = (record_flips & 0xFF) ^ load_u8(rdram, t + tile::flips);
        // The comparisons are strict, so a tile that only touches the view's edge is still drawn.
        if (view_left > across.high || across.low > view_right || view_top > down.high || down.low > view_bottom)
            continue;
        call_guest(rdram, ctx, s6::draw_map_tile, across.low, down.low, across.high, down.high, w, h, format, flips,
                   load_u32(rdram, t + tile::texture), palette);
    }
}

// draw_map_tile(left, top, right, bottom, width, height, format, flips, texture, palette)
ZEPHR_FUNC void func_8000D638_00E238(uint8_t* rdram, zephr_context* ctx) {
    // Screen edges keep their sign, since a tile may begin left of or above the screen. The byte
    // arguments are cut to 0..255.
    const auto s16_arg = [&](int i) { return static_cast<int16_t>(arg_word(rdram, ctx, i)); };
    const auto byte_arg = [&](int i) { return arg_word(rdram, ctx, i) & 0xFF; };
    const int16_t left = s16_arg(0), top = s16_arg(1), right = s16_arg(2), bottom = s16_arg(3);
    const uint32_t w = byte_arg(4), h = byte_arg(5), format = byte_arg(6), flips = byte_arg(7);
    const uint32_t texture = arg_word(rdram, ctx, 8), palette = byte_arg(9);
    // The texture steps divide by the screen size; a tile of no width or height draws nothing.
    if (right == left || bottom == top) return;
    // The load must precede the rectangle in the list, because the rectangle samples whatever
    // texture is loaded when it is reached.
    emit_ci_block_load(rdram, format, texture, w, h, palette, map_tile_bits);

    TextureRectangle r{};
    // Texels per pixel in 5.10, rounded toward zero: 32 texels over 64 pixels give 32768 / 64 =
    // 512, half a texel per pixel.
    r.dsdx = static_cast<int16_t>(static_cast<int32_t>(w << 10) / (right - left));
    r.dtdy = static_cast<int16_t>(static_cast<int32_t>(h << 10) / (bottom - top));
    // A flipped tile starts on its last texel and steps backwards. For a width of 32 the start is
    // 1024 - 32 = 992, which is texel 31 in 10.5.
    if (flips & 1) {
        r.dsdx = static_cast<int16_t>(-r.dsdx);
        r.s = static_cast<int32_t>(w << 5) - 32;
    }
    if (flips & 2) {
        r.dtdy = static_cast<int16_t>(-r.dtdy);
        r.t = static_cast<int32_t>(h << 5) - 32;
    }
    // Pixels become 10.2, which fits 16 bits for -8192..8191. Negative edges are passed on as they
    // are, because emit_texture_rectangle needs them to move the start texel: a left edge of -8 at
    // step 1024 gives (-32 x 1024) >> 7 = -256, so s starts 8 texels further on.
    r.xl = static_cast<int16_t>(left * 4);
    r.yl = static_cast<int16_t>(top * 4);
    r.xh = static_cast<int16_t>(right * 4);
    r.yh = static_cast<int16_t>(bottom * 4);
    emit_texture_rectangle(rdram, r);
}

// step_tile_map_script(object) -> 0 running, the loop count after a loop
// back, the limit | 0x80 once the loop is spent, 0xFF after a jump, 0x81 at the end
ZEPHR_FUNC void func_8000DC58_00E858(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = load_u32(rdram, arg_u32(ctx, 0) + obj::large_record);
    if (missing(record)) return return_u32(ctx, 0);
    const uint32_t requested = load_u32(rdram, record + tmr::requested_script);
    // Only a different address restarts playback; requesting the script that is already playing
    // changes nothing.
    if (requested != load_u32(rdram, record + tmr::script)) {
        store_u32(rdram, record + tmr::script, requested);
        store_u8(rdram, record + tmr::tick, 0);
        store_u8(rdram, record + tmr::step, 0);
        store_u8(rdram, record + tmr::loop_count, 0);
    }
    const uint32_t script = load_u32(rdram, record + tmr::script);
    if (missing(script)) return return_u32(ctx, 0);  // no script to play
    const uint32_t step = script + tmr::step_size * load_u8(rdram, record + tmr::step);
    // Written on every call, before the duration test, so a step's map is in place from its first
    // tick.
    store_u32(rdram, record + tmr::map_offset, load_u32(rdram, step + tmr::step_word));
    // The tick is raised before the test, so a duration of 3 lasts three calls, and durations of 0
    // and 1 both last one.
    const uint8_t tick = static_cast<uint8_t>(load_u8(rdram, record + tmr::tick) + 1);
    store_u8(rdram, record + tmr::tick, tick);
    if (tick < load_u8(rdram, step + tmr::step_duration)) return return_u32(ctx, 0);

    // Clearing the tick also matters when the step does not advance: at an end command or a spent
    // loop the last step is timed again, and its result comes back once per duration, with 0 in
    // between.
    store_u8(rdram, record + tmr::tick, 0);
    const uint32_t next = step + tmr::step_size;
    // The entry after the current step is examined in advance. A command sits in the byte that
    // otherwise holds a duration, so command values cannot be used as durations.
    switch (load_u8(rdram, next + tmr::step_duration)) {
        // With a limit of 3, the first two arrivals return 1 and 2 and go back to step 0. The
        // third returns 0x83 and stores 2, so later arrivals give 0x83 again. A limit of 0 loops
        // without end, and the byte count then wraps from 255 to 0.
        case tmr::command_loop: {
            const uint8_t loops = static_cast<uint8_t>(load_u8(rdram, record + tmr::loop_count) + 1);
            const uint32_t limit = load_u32(rdram, next + tmr::step_word);
            if (limit != 0 && loops >= limit) {
                // The loop is spent: the script holds its last frame.
                store_u8(rdram, record + tmr::loop_count, static_cast<uint8_t>(loops - 1));
                return return_u32(ctx, loops | 0x80u);
            }
            store_u8(rdram, record + tmr::loop_count, loops);
            store_u8(rdram, record + tmr::step, 0);
            return return_u32(ctx, loops);
        }
        // Both script words take the target; if requested_script kept the old address, the next
        // call would see a difference and switch back. The target's first map is written on that
        // next call.
        case tmr::command_jump: {
            const uint32_t target = load_u32(rdram, next + tmr::step_word);
            store_u32(rdram, record + tmr::requested_script, target);
            store_u32(rdram, record + tmr::script, target);
            store_u8(rdram, record + tmr::step, 0);
            store_u8(rdram, record + tmr::loop_count, 0);
            return return_u32(ctx, 0xFF);
        }
        case tmr::command_end: return return_u32(ctx, 0x81);
        default:
            // Only the index moves here; the new step's map offset is stored by the next call.
            store_u8(rdram, record + tmr::step, static_cast<uint8_t>(load_u8(rdram, record + tmr::step) + 1));
            return return_u32(ctx, 0);
    }
}
