// A synthetic scene of the drawing code for a frame test and the frame
// benchmark, built through the real kernel and kind set-ups on a booted
// frame stepper: a perspective view (kind 1) leading pass 0 with 300 models
// of mixed transform modes, render set-ups and drawing options (a quarter of
// them children on the parent before them, in parent-relative modes), five
// billboard sprites of ten tiles each, and a screen view (kind 5) leading
// pass 1 with a kind 7 tile map of 40 tiles. The resources (model data with
// the sprite sheet, palette, tile map) stand in the real resource table, the
// game's angle tables are generated, and the sprite vertex pools are made.
// Header-only, for programs that link the game code.
#pragma once

#include <bit>
#include <cstdint>
#include <vector>

#include "testbench/angle_tables.h"
#include "testbench/frame_stepper.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/section_006.h"

namespace testbench {

struct ModelScene {
    static constexpr uint32_t models = 300, sprites = 5, sprite_tiles = 10, map_tiles = 40;
    static constexpr uint16_t model_tag = 0x0201, palette_tag = 0x0202, map_tag = 0x0203;
    static constexpr uint32_t model_resource = 0x80390000, palette_resource = 0x803A0000, map_resource = 0x803B0000;
    static constexpr uint32_t sheet_offset = 0x800;
    static constexpr uint32_t data_area = 0x80300000;

    // Pools large enough for the scene (the stepper's defaults hold fewer objects).
    static FramePools pools() {
        FramePools p;
        p.objects = 400;
        p.large_records = 400;
        p.small_records = 32;
        p.matrices_per_frame = 400;
        p.heap_size = 0x200000;
        return p;
    }

    // Builds the scene into a stepper booted with pools(), owned by `task`.
    ModelScene(GuestMemory& mem, zephr_context& ctx, FrameStepper& frames, uint32_t task) : mem_(mem), ctx_(ctx) {
        namespace s6 = velquora::section_6;
        write_angle_tables(mem.rdram());
        call(s6::clear_resource_table_address);
        for (auto [tag, at] : {std::pair{model_tag, model_resource}, std::pair{palette_tag, palette_resource},
                               std::pair{map_tag, map_resource}})
            call(s6::add_resource_address, {uint32_t{tag}, at});
        call(s6::alloc_sprite_vertex_pools_address, {uint32_t{sprites * sprite_tiles}});
        write_sheet();
        write_map();

        view = frames.create_object(task, {.key = 0xFFFFFFFF, .pass_mask = 0x8000, .kind = 1, .kind_data = perspective()});
        screen = frames.create_object(task, {.key = 0xFFFFFFFE, .pass_mask = 0x4000, .kind = 5, .kind_data = words({7})});
        static constexpr uint32_t codes[] = {1, 2, 14, 15, 19, 20, 0, 21};
        static constexpr uint32_t options[] = {0, 0x2000, 0x0100, 0x0200, 0x4000, 0xA000, 0, 0x1000};
        static constexpr uint32_t top_modes[] = {0, 1, 6, 8, 9};
        static constexpr uint32_t child_modes[] = {2, 3, 4, 5};
        uint32_t parent = 0;
        for (uint32_t i = 0; i < models; ++i) {
            const bool child = i % 4 == 3 && parent != 0;
            const uint32_t mode = child ? child_modes[(i / 4) % 4] : top_modes[i % 5];
            const uint32_t flags = mode << 16 | options[i % 8] | codes[(i / 3) % 8];
            const uint32_t data = model_data(static_cast<float>(i % 20) * 10.0f, static_cast<float>(i / 20) * 10.0f,
                                             static_cast<int16_t>(i * 97), flags, 0x03000100 + 8 * (i % 16));
            const FrameStepper::Object o{.id = 0x40, .key = 0x100, .pass_mask = 0x8000, .kind = 6, .kind_data = data};
            const uint32_t made = child ? frames.create_child_object(task, parent, o) : frames.create_object(task, o);
            if (!child) parent = made;
            // A third tag binds segment 4 on some of them.
            if (i % 7 == 0) mem.write_u16(mem.u32(made + 0x2C) + 0x58, palette_tag);
        }
        for (uint32_t i = 0; i < sprites; ++i) {
            const uint32_t data = model_data(static_cast<float>(i) * 30.0f, 5.0f, 0, 0x80080000u | 15, sheet_offset);
            frames.create_object(task, {.id = 0x41, .key = 0x80, .pass_mask = 0x8000, .kind = 12, .kind_data = data});
        }
        const uint32_t map_data = words({std::bit_cast<uint32_t>(8.0f), std::bit_cast<uint32_t>(16.0f),
                                         uint32_t{palette_tag} << 16 | map_tag, 0x04000000, 0x0});
        frames.create_object(task, {.id = 0x42, .key = 0x10, .pass_mask = 0x4000, .kind = 7, .kind_data = map_data});
    }

    uint32_t view = 0, screen = 0;

private:
    CallResult call(uint32_t address, const std::vector<GuestArg>& args = {}) {
        return call_guest(mem_.rdram(), &ctx_, address, args);
    }
    uint32_t words(const std::vector<uint32_t>& w) {
        const uint32_t d = next_;
        next_ += (4 * static_cast<uint32_t>(w.size()) + 15) & ~15u;
        mem_.write_words(d, w);
        return d;
    }
    uint32_t perspective() {
        std::vector<uint32_t> w;
        for (float f : {45.0f, 4.0f / 3.0f, 10.0f, 2000.0f, 1.0f, 100.0f, 150.0f, 600.0f, 100.0f, 100.0f, 0.0f, 0.0f, 1.0f,
                        0.0f})
            w.push_back(std::bit_cast<uint32_t>(f));
        return words(w);
    }
    uint32_t model_data(float x, float y, int16_t yaw, uint32_t flags, uint32_t display_list) {
        const uint32_t d = words(std::vector<uint32_t>(16, 0));
        mem_.write_f32(d + 0x00, x);
        mem_.write_f32(d + 0x04, y);
        mem_.write_u16(d + 0x0E, static_cast<uint16_t>(yaw));
        mem_.write_u32(d + 0x14, flags);
        mem_.write_u16(d + 0x18, model_tag);
        mem_.write_u32(d + 0x1C, display_list);
        mem_.write_u16(d + 0x20, palette_tag);
        mem_.write_f32(d + 0x30, 1.0f);
        return d;
    }
    // Ten 4-bit tiles of 16 x 16 in a row.
    void write_sheet() {
        const uint32_t sheet = model_resource + sheet_offset;
        mem_.write_u16(sheet + 0x02, static_cast<uint16_t>(sprite_tiles));
        mem_.write_u8(sheet + 0x04, 0);
        for (uint32_t i = 0; i < sprite_tiles; ++i) {
            const uint32_t t = sheet + 0x0C + 12 * i;
            mem_.write_u32(t, 0x03002000 + 0x80 * i);
            mem_.write_bytes(t + 4, {0, 16, 16, static_cast<uint8_t>(i)});
            mem_.write_u16(t + 8, static_cast<uint16_t>(16 * i - 80));
            mem_.write_u16(t + 10, static_cast<uint16_t>(-16));
        }
    }
    // Forty 8-bit tiles of 16 x 16 on an 8 x 5 grid.
    void write_map() {
        mem_.write_u32(map_resource, map_tiles);
        mem_.write_u8(map_resource + 4, 1);
        for (uint32_t i = 0; i < map_tiles; ++i) {
            const uint32_t t = map_resource + 0x0C + 12 * i;
            mem_.write_u32(t, 0x03000000 + 0x100 * i);
            mem_.write_bytes(t + 4, {static_cast<uint8_t>(i % 4), 16, 16, 0});
            mem_.write_u16(t + 8, static_cast<uint16_t>(16 * (i % 8)));
            mem_.write_u16(t + 10, static_cast<uint16_t>(16 * (i / 8)));
        }
    }

    GuestMemory& mem_;
    zephr_context& ctx_;
    uint32_t next_ = data_area;
};

}  // namespace testbench
