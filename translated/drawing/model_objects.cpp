// Model objects, kinds 6 and 12: the game's objects of the three-dimensional
// scene, drawn from display lists or as tiled sprites. Both kinds share the
// builder; they differ in the size of their kind record (kind 12 has the
// 80-byte form, without the segment-4 and segment-10 bindings). Per object
// the builder binds its resources to segments, emits its render set-up
// (called, copied inline, or a pipe sync when the previous model of the walk
// used the same), its colour, fog, highlight, light and tile-size commands by
// flag bits, and then its matrix and geometry.
#include <algorithm>
#include <cstdint>

#include "velquora/drawing/display_list.h"
#include "velquora/drawing/draw_records.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

using namespace velquora::guest;
using namespace velquora::drawing;
namespace s6 = velquora::section_6;
namespace g = velquora::globals;
namespace obj = velquora::kernel::game_object;
namespace mr = velquora::drawing::model_record;
namespace rf = velquora::drawing::render_flag;
namespace rs = velquora::drawing::render_setup;
namespace sd = velquora::drawing::model_setup_data;

namespace {

constexpr uint32_t pipe_sync = 0xE7000000;
constexpr uint32_t call_list = 0xDE000000, branch_list = 0xDE010000;
constexpr uint32_t segment_3 = 0xDB06000C, segment_4 = 0xDB060010, segment_9 = 0xDB060024,
                   segment_10 = 0xDB060028, segment_13 = 0xDB060034;
constexpr uint32_t set_tile_size = 0xF2000000, tile_1 = 0x01000000;
constexpr uint32_t hilite_extent = 0x7C;  // 31 texels of the 32 x 32 highlight, in 10.2
constexpr uint8_t vertex_opcode = 0x01;

uint32_t colour_word(const uint8_t* rdram, uint32_t at) { return load_u32(rdram, at); }

// set-up(object, data): the record filled from the set-up data; `large` for kind 6.
void setup_model(uint8_t* rdram, zephr_context* ctx, bool large) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t data = arg_u32(ctx, 1);
    store_u8(rdram, object + obj::visible, 1);
    const uint32_t record = load_u32(rdram, object + (large ? obj::large_record : obj::small_record));
    // An object made without set-up data, or without a record, keeps its record as it is.
    if (missing(record) || missing(data)) return;
    for (uint32_t i = 0; i < 3; ++i) {
        store_u32(rdram, record + mr::position + 4 * i, load_u32(rdram, data + sd::position + 4 * i));
        store_u16(rdram, record + mr::rotation + 2 * i, load_u16(rdram, data + sd::rotation + 2 * i));
    }
    store_u32(rdram, record + mr::render_flags, load_u32(rdram, data + sd::render_flags));
    store_u16(rdram, record + mr::data_tag, load_u16(rdram, data + sd::data_tag));
    store_u32(rdram, record + mr::display_list, load_u32(rdram, data + sd::display_list));
    store_u16(rdram, record + mr::second_tag, load_u16(rdram, data + sd::second_tag));
    store_u32(rdram, record + mr::render_setup_word,
              static_cast<uint32_t>(call_guest(rdram, ctx, s6::get_object_render_setup, object)));
    store_u32(rdram, record + mr::second_display_list, 0);
    store_u8(rdram, record + mr::cleared_byte, 0);

    // A y scale of 0 means one scale for all three axes: x's, or 1.0 when x is 0 too.
    const float sx = load_f32(rdram, data + sd::scale), sy = load_f32(rdram, data + sd::scale + 4);
    const float uniform = sx != 0.0f ? sx : 1.0f;
    const float scale[3] = {sy != 0.0f ? sx : uniform, sy != 0.0f ? sy : uniform,
                            sy != 0.0f ? load_f32(rdram, data + sd::scale + 8) : uniform};
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + mr::scale + 4 * i, scale[i]);
    store_u32(rdram, record + mr::segment_9, 0);
    store_u32(rdram, record + mr::colour_1, 0x000000FF);
    if (!large) return;
    store_f32(rdram, record + mr::track_time, 0.0f);
    store_u32(rdram, record + mr::transform_track, 0);
    store_u16(rdram, record + mr::third_tag, 0);
    store_u32(rdram, record + mr::segment_10, 0);
    for (uint32_t i = 0; i < 3; ++i)
        store_u32(rdram, record + mr::anim_ref + 4 * i, load_u32(rdram, data + sd::anim_ref + 4 * i));
    store_u8(rdram, record + mr::part_number, load_u8(rdram, data + sd::part_number));
    store_u8(rdram, record + mr::mirror_part_number, load_u8(rdram, data + sd::mirror_part_number));
    store_u16(rdram, record + mr::hit_flags, 0);
    store_f32(rdram, record + mr::hit_radius, 0.0f);
    store_u16(rdram, record + mr::hit_record, 0);
    for (uint32_t at = mr::point_a; at < mr::point_b + 12; at += 4) store_f32(rdram, record + at, 0.0f);
}

uint32_t physical_resource(uint8_t* rdram, zephr_context* ctx, uint32_t tag) {
    return physical(static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address, tag)));
}

// Copies the set-up list at the render set-up cache into the frame's list up
// to its end command, the cache serving as the source cursor. A branch over
// embedded data is turned into a branch to the copy of its target, and the
// G_VTX commands after that target that address the embedded block are moved
// onto its copy.
void copy_setup_inline(uint8_t* rdram) {
    const uint32_t end_w0 = load_u32(rdram, g::inline_dl_end_command);
    const uint32_t end_w1 = load_u32(rdram, g::inline_dl_end_command + 4);
    const uint32_t branch_w0 = load_u32(rdram, g::inline_dl_branch_command);
    const auto at_end = [&](uint32_t at) { return load_u32(rdram, at) == end_w0 && load_u32(rdram, at + 4) == end_w1; };
    uint32_t cursor = load_u32(rdram, g::render_setup_cache);
    uint32_t source = 0, output = 0, target = 0;
    bool relocate = false;
    while (!at_end(cursor)) {
        const uint32_t w0 = load_u32(rdram, cursor), w1 = load_u32(rdram, cursor + 4);
        const uint32_t slot = load_u32(rdram, g::gfx_write_pointer);
        emit(rdram, w0, w1);
        if (w0 == branch_w0) {
            source = cursor;
            output = slot;
            target = w1;
        }
        if (target != 0 && target == cursor) {
            store_u32(rdram, output, branch_list);
            store_u32(rdram, output + 4, slot);
            relocate = true;
        }
        if (relocate && (w0 >> 24) == vertex_opcode && source <= w1 && w1 < target)
            store_u32(rdram, slot + 4, w1 + output - source);
        cursor += 8;
        store_u32(rdram, g::render_setup_cache, cursor);
    }
}

void emit_render_setup(uint8_t* rdram, uint32_t word) {
    const uint32_t address = word & rs::address_mask;
    if (address == 0 || ((word & rs::always_emit) == 0 && address == load_u32(rdram, g::render_setup_cache))) {
        emit(rdram, pipe_sync, 0);
        return;
    }
    store_u32(rdram, g::render_setup_cache, address);
    if ((word & rs::copy_inline) == 0) emit(rdram, call_list, address);
    else copy_setup_inline(rdram);
}

// Fog from a distance byte: from 10·b to 1000 below 100, from 800 + b above.
// A byte of 200 or more would divide by zero or below; it is taken as 199.
void emit_fog(uint8_t* rdram, uint32_t record) {
    const int32_t b = std::min<int32_t>(load_u8(rdram, record + mr::colour_2 + 3), 199);
    int32_t multiplier, offset;
    if (b < 100) {
        const int32_t d = 1000 - 10 * b;
        multiplier = 128000 / d;
        offset = (128000 - 2560 * b) / d;
    } else {
        const int32_t d = 200 - b;
        multiplier = 128000 / d;
        offset = (-256 * b - 76800) / d;
    }
    emit(rdram, 0xDB080000, (static_cast<uint32_t>(multiplier) & 0xFFFF) << 16 | (static_cast<uint32_t>(offset) & 0xFFFF));
    emit(rdram, 0xF8000000, (colour_word(rdram, record + mr::colour_2) & 0xFFFFFF00) | 0xFF);
}

void emit_look_at(uint8_t* rdram) {
    const uint32_t look_at = load_u32(rdram, scene::lookat_pointer);
    emit(rdram, 0xDC08000A, look_at);
    emit(rdram, 0xDC08030A, look_at + scene::lookat_second_half);
}

// The highlight texture's two tiles at the scene's Hilite origins.
void emit_hilite_tiles(uint8_t* rdram) {
    const uint32_t hilite = load_u32(rdram, scene::hilite_pointer);
    const auto origin = [&](uint32_t i) { return missing(hilite) ? 0u : load_u32(rdram, hilite + 4 * i); };
    for (uint32_t tile = 0; tile < 2; ++tile) {
        const uint32_t s = origin(2 * tile), t = origin(2 * tile + 1);
        emit(rdram, set_tile_size | (s & 0xFFF) << 12 | (t & 0xFFF),
             (tile == 1 ? tile_1 : 0) | ((s + hilite_extent) & 0xFFF) << 12 | ((t + hilite_extent) & 0xFFF));
    }
}

// G_SETTILESIZE from four bytes taken as uls, ult, lrs, lrt.
void emit_tile_size(uint8_t* rdram, uint32_t bytes, uint32_t tile) {
    const auto b = [&](uint32_t i) { return static_cast<uint32_t>(load_u8(rdram, bytes + i)); };
    emit(rdram, set_tile_size | b(0) << 12 | b(1), tile | b(2) << 12 | b(3));
}

}  // namespace

// setup_model_object(object, data): kind 6
ZEPHR_FUNC void func_8000B960_00C560(uint8_t* rdram, zephr_context* ctx) { setup_model(rdram, ctx, true); }

// setup_small_model_object(object, data): kind 12
ZEPHR_FUNC void func_8000BAD8_00C6D8(uint8_t* rdram, zephr_context* ctx) { setup_model(rdram, ctx, false); }

// draw_model_object(object): segments, render set-up, per-object commands, matrix and geometry
ZEPHR_FUNC void func_8000C768_00D368(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t object = arg_u32(ctx, 0);
    const uint32_t large = load_u32(rdram, object + obj::large_record);
    const uint32_t record = large != 0 ? large : load_u32(rdram, object + obj::small_record);
    const uint32_t matrix = static_cast<uint32_t>(call_guest(rdram, ctx, s6::alloc_frame_matrix));
    store_u32(rdram, object + obj::draw_word, matrix);
    if (missing(record)) return;

    if (large != 0) {
        const uint32_t third_tag = load_u16(rdram, record + mr::third_tag);
        if (third_tag != 0) emit(rdram, segment_4, physical_resource(rdram, ctx, third_tag));
        const uint32_t segment_10_base = load_u32(rdram, record + mr::segment_10);
        if (segment_10_base != 0) emit(rdram, segment_10, segment_10_base);
    }
    const uint32_t segment_9_base = load_u32(rdram, record + mr::segment_9);
    if (segment_9_base != 0) emit(rdram, segment_9, segment_9_base);
    emit(rdram, segment_3, physical_resource(rdram, ctx, load_u16(rdram, record + mr::data_tag)));
    emit(rdram, segment_13, physical_resource(rdram, ctx, load_u16(rdram, record + mr::second_tag)));
    emit_render_setup(rdram, load_u32(rdram, record + mr::render_setup_word));

    uint32_t flags = load_u32(rdram, record + mr::render_flags);
    switch (flags & rf::colour_choice) {
        case rf::env_colour: emit(rdram, 0xFB000000, colour_word(rdram, record + mr::colour_2)); break;
        case rf::tile_0_size: emit_tile_size(rdram, record + mr::colour_2, 0); break;
        case rf::fog: emit_fog(rdram, record); break;
        default: break;
    }
    flags = load_u32(rdram, record + mr::render_flags);
    if ((flags & rf::per_object) != 0) {
        if (flags & rf::prim_colour) emit(rdram, 0xFA000000, colour_word(rdram, record + mr::colour_1));
        if (flags & rf::hilite) {
            store_u32(rdram, object + obj::key, rs::hilite_sort_key);
            emit_look_at(rdram);
            emit_hilite_tiles(rdram);
        }
        if (flags & rf::look_at) emit_look_at(rdram);
        if (flags & rf::scene_lights) {
            emit(rdram, 0xDB020000, 0x30);
            emit(rdram, 0xDC08060A, scene::light_1);
            emit(rdram, 0xDC08090A, scene::light_2);
            emit(rdram, 0xDC080C0A, scene::light_set);
        }
        if (flags & rf::tile_1_size) emit_tile_size(rdram, record + mr::colour_1, tile_1);
    }
    const uint32_t geometry = load_u32(rdram, record + mr::display_list);
    if (geometry == 0) return;  // the matrix stays allocated and unloaded
    call_guest(rdram, ctx, s6::build_object_matrix, object, flags, matrix);
    if (load_u32(rdram, record + mr::render_flags) & rf::sprite) {
        call_guest(rdram, ctx, s6::draw_tiled_sprite, object);
        return;
    }
    emit(rdram, call_list, load_u32(rdram, record + mr::display_list));
    const uint32_t second = load_u32(rdram, record + mr::second_display_list);
    if (second != 0) emit(rdram, call_list, second);
}
