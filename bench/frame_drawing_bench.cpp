// The frame driver and the hit detection over guest memory, on the test
// bench's frame stepper (the real init_frame_state, heap, task system and
// create_object). Items per second are frames per second.
//
// BM_WalkTwoThousandObjects: 16 screen views, one per pass, and 2,000 objects
// (a quarter of them children) spread over the passes; each frame is
// begin_frame_block and render_frame, so every pass walks the tree from its
// view and hands the objects of its pass to draw_object.
// BM_HitDetection: 15 parts a side, 3 chains of 5 points each among them,
// every one both hitting and hittable and none in contact, so every pair
// tests all its points. BM_HitDetectionWorstCase: 60 volumes in each of the
// three groups, each a chain of 10 points, none in contact.
// BM_TileLayerDistinctTiles and BM_TileLayerOneTile: one kind 11 layer drawn
// alone into a fresh frame list (items are layers): a map of 16 x 12 tiles
// scrolled so that all 99 cells of the grid show 99 different tiles (99
// loads), and a map of one tile (one load, 99 rectangles after it).
// BM_SyntheticModelScene: the model scene of testbench/model_scene.h (a
// perspective view with 300 models of mixed transform modes and render
// set-ups, 5 billboard sprites of 10 tiles, a screen view with a kind 7 map of
// 40 tiles); each frame is begin_frame_block, the sprite vertex pointer and
// render_frame, as the main loop draws (3,132 commands a frame).
// BM_TextSlots: 28 visible kind 9 objects bound to the 28 text slots, each
// with 32 glyphs spread over the seven colours; items are frames of all 28
// drawn (compose and glyph passes). 28 full lines take more than one frame's
// list, so each object starts a fresh list.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/frame_stepper.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/model_scene.h"
#include "testbench/resident_sections.h"
#include "velquora/game_code.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace {

namespace s6 = velquora::section_6;
constexpr uint32_t view_data = 0x80330000;
constexpr uint32_t fighters[2] = {0x801BC03C, 0x801BC3D8};

struct Bench {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    testbench::FrameStepper frames{mem, ctx};
    uint32_t task = 0;

    explicit Bench(uint16_t objects) {
        testbench::register_resident_sections();
        zephr::reset_context(&ctx);
        ctx.r29 = zephr::guest_address(0x80700000);
        testbench::FramePools pools;
        pools.objects = static_cast<uint16_t>(objects + 32);
        pools.large_records = static_cast<uint16_t>(objects + 32);
        pools.heap_size = 0x200000;
        frames.boot(pools);
        task = frames.create_task();
        mem.write_u32(view_data, 7);  // screen views without a render-mode list
    }
    ~Bench() { zephr::reset_section_registry_for_tests(); }

    uint32_t object(uint32_t key, uint16_t mask, uint16_t kind, uint32_t parent = 0) {
        const testbench::FrameStepper::Object o{.id = 1, .key = key, .pass_mask = mask, .kind = kind,
                                                .kind_data = kind == 5 ? view_data : 0};
        const uint32_t made = parent == 0 ? frames.create_object(task, o) : frames.create_child_object(task, parent, o);
        mem.write_u8(made + 0x22, 1);
        return made;
    }
    void call(uint32_t address) { testbench::call_guest(mem.rdram(), &ctx, address); }
};

void BM_WalkTwoThousandObjects(benchmark::State& state) {
    Bench b(2000 + 16);
    for (int pass = 0; pass < 16; ++pass) b.object(0xFFFFFFFF, static_cast<uint16_t>(0x8000u >> pass), 5);
    uint32_t last = 0;
    for (uint32_t i = 0; i < 2000; ++i) {
        const uint16_t mask = static_cast<uint16_t>(0x8000u >> (i % 16));
        last = (i % 4 == 3) ? b.object(0x10, mask, 0, last) : b.object(0x1000 - i, mask, 0);
    }
    for (auto _ : state) {
        b.call(s6::begin_frame_block_address);
        b.call(s6::render_frame_address);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_WalkTwoThousandObjects);

// A volume part: flags, radius, and point A and B far from every other part.
uint32_t volume_part(Bench& b, uint32_t index, uint16_t side_bits, bool chain, float length) {
    const uint32_t o = b.object(0x100, 0x8000, 6);
    const uint32_t r = b.mem.u32(o + 0x2C);
    b.mem.write_u16(r + 0x6C, static_cast<uint16_t>(0x0300 | side_bits | (chain ? 0xA0 : 0x30)));
    b.mem.write_f32(r + 0x70, 2.0f);
    const float x = 100.0f * static_cast<float>(index);
    b.mem.write_f32(r + 0x98, x);
    b.mem.write_f32(r + 0x9C, 0.0f);
    b.mem.write_f32(r + 0xA0, length);
    b.mem.write_f32(r + 0xA4, x);
    b.mem.write_f32(r + 0xA8, 0.0f);
    b.mem.write_f32(r + 0xAC, 0.0f);
    return o;
}

void run_hits(benchmark::State& state, Bench& b) {
    for (auto _ : state) {
        for (uint32_t f : fighters) {
            b.mem.write_u8(f + 0x2DE, 1);
            b.mem.write_u8(f + 0x2E8, 0);
        }
        b.call(s6::run_hit_detection_address);
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_HitDetection(benchmark::State& state) {
    Bench b(64);
    b.object(0xFFFFFFFF, 0x8000, 5);
    for (uint32_t f : fighters) b.mem.write_f32(f + 0x2EC, 1.0f);
    uint32_t index = 0;
    for (uint16_t side : {uint16_t{0x2}, uint16_t{0x4}})
        for (uint32_t i = 0; i < 15; ++i) volume_part(b, index++, side, i < 3, 12.0f);  // 12 / 2: five points
    run_hits(state, b);
}
BENCHMARK(BM_HitDetection);

void BM_HitDetectionWorstCase(benchmark::State& state) {
    Bench b(200);
    b.object(0xFFFFFFFF, 0x8000, 5);
    for (uint32_t f : fighters) b.mem.write_f32(f + 0x2EC, 1.0f);
    uint32_t index = 0;
    for (uint16_t side : {uint16_t{0x2}, uint16_t{0x4}, uint16_t{0x0}})
        for (uint32_t i = 0; i < 60; ++i) volume_part(b, index++, side, true, 40.0f);  // ten points
    run_hits(state, b);
}
BENCHMARK(BM_HitDetectionWorstCase);

}  // namespace

// A tile layer of 4 x 3 chunks of 4 x 4 tiles over one registered resource;
// entry(tx, ty) is the tile at each position of the map.
template <typename Entry>
uint32_t tile_layer(Bench& b, Entry entry, int16_t scroll_y) {
    constexpr uint32_t resource = 0x80390000, map = resource + 0x100, chunks = resource + 0x400, data = 0x80338000;
    testbench::call_guest(b.mem.rdram(), &b.ctx, 0x80016DF0);                        // clear_resource_table
    testbench::call_guest(b.mem.rdram(), &b.ctx, 0x80016EAC, {0x0777u, resource});  // add_resource
    for (uint32_t c = 0; c < 12; ++c) {
        b.mem.write_u8(map + c, static_cast<uint8_t>(c));
        for (uint32_t i = 0; i < 16; ++i) {
            const uint32_t tx = (c % 4) * 4 + i % 4, ty = (c / 4) * 4 + i / 4;
            b.mem.write_u16(chunks + 2 * (16 * c + i), entry(tx, ty));
        }
    }
    b.mem.write_u16(data + 0x00, 0);
    b.mem.write_u16(data + 0x02, static_cast<uint16_t>(scroll_y));
    b.mem.write_bytes(data + 0x04, {4, 3, 4, 4});
    b.mem.write_u16(data + 0x08, 1);
    b.mem.write_u16(data + 0x0A, 0x0777);
    b.mem.write_words(data + 0x0C, {0x100, 0x400, 0x03004000, 0x03000020});
    b.mem.write_words(0x800892B0 + 0x1B4, {0x00000000, 0x014000F0});  // the viewport (0, 0)-(320, 240)
    return b.frames.create_object(b.task, {.id = 1, .key = 0x10, .pass_mask = 0x8000, .kind = 11, .kind_data = data});
}

void run_layer(benchmark::State& state, Bench& b, uint32_t layer) {
    for (auto _ : state) {
        b.call(s6::begin_frame_block_address);
        testbench::call_guest(b.mem.rdram(), &b.ctx, s6::kind11_draw_address, {layer});
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TileLayerDistinctTiles(benchmark::State& state) {
    Bench b(8);
    // Scrolled 372 pixels down: nine rows of the twelve show, each tile once.
    run_layer(state, b, tile_layer(b, [](uint32_t tx, uint32_t ty) { return static_cast<uint16_t>(ty * 16 + tx); }, 372));
}
BENCHMARK(BM_TileLayerDistinctTiles);

void BM_TileLayerOneTile(benchmark::State& state) {
    Bench b(8);
    run_layer(state, b, tile_layer(b, [](uint32_t, uint32_t) { return uint16_t{5}; }, 0));
}
BENCHMARK(BM_TileLayerOneTile);

void BM_TextSlots(benchmark::State& state) {
    Bench b(40);
    constexpr uint32_t slots = 0x8008EF70, slot_size = 282;
    b.mem.write_words(0x80043570, {0xCCCCCCCC, 0x33333333});
    uint32_t objects[28];
    for (uint32_t i = 0; i < 28; ++i) {
        const uint32_t slot = slots + slot_size * i;
        b.mem.write_bytes(slot + 8, std::vector<uint8_t>(10, 0));
        for (uint32_t g = 0; g < 32; ++g)
            b.mem.write_bytes(slot + 18 + 8 * g, {0, 0, 255, static_cast<uint8_t>(g % 7), 8, 0, 0, 0});
        b.mem.write_u8(slot + 18 + 8 * 32, 0xFF);
        objects[i] = b.frames.create_object(b.task, {.id = 1, .key = 0x10, .pass_mask = 0x8000, .kind = 9, .kind_data = 0});
        b.mem.write_u8(objects[i] + 0x22, 1);
        const uint32_t r = b.mem.u32(objects[i] + 0x2C);
        b.mem.write_u16(r + 2, static_cast<uint16_t>(8 * i));
        b.mem.write_u8(r + 0x0B, static_cast<uint8_t>(i & 1));
        b.mem.write_words(r + 0x0C, {0x800F51C0 + 0x700 * (i / 2), 0x800FB3C0 + 0xE00 * (i / 2), slot + 8, slot + 18});
    }
    for (auto _ : state) {
        for (uint32_t o : objects) {
            b.call(s6::begin_frame_block_address);
            testbench::call_guest(b.mem.rdram(), &b.ctx, s6::draw_text_slot_object_address, {o});
        }
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextSlots);

void BM_SyntheticModelScene(benchmark::State& state) {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    testbench::register_resident_sections();
    zephr::reset_context(&ctx);
    ctx.r29 = zephr::guest_address(0x80700000);
    testbench::FrameStepper frames(mem, ctx);
    frames.boot(testbench::ModelScene::pools());
    testbench::ModelScene scene(mem, ctx, frames, frames.create_task());
    for (auto _ : state) {
        testbench::call_guest(mem.rdram(), &ctx, s6::begin_frame_block_address);
        mem.write_u32(0x8008D540, mem.u32(0x8008D530));  // the sprite vertex pool of slot 0
        testbench::call_guest(mem.rdram(), &ctx, s6::render_frame_address);
    }
    state.SetItemsProcessed(state.iterations());
    zephr::reset_section_registry_for_tests();
}
BENCHMARK(BM_SyntheticModelScene)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
