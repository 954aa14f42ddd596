// The point search over every live placement (48 slots, 4 spheres each, no
// sphere holding the point, so every sphere is turned and measured), and one
// slot image gathered and restored with 16 persistent placements live.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/placement_records.h"
#include "velquora/section_011.h"
#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/sections.h"

namespace {

namespace s11 = velquora::section_11;
namespace pl = velquora::section11::placements;
namespace gs = velquora::section11::game_state;

// Tasks are spaced 0xB4 bytes apart and shapes 0x50, which is room for four spheres of 16 bytes
// and an end record.
constexpr uint32_t tasks = 0x80300000, shapes = 0x80310000, image = 0x80400000;

// r2 is the MIPS return register, so the guest caller sees a result of 0.
void answer_zero(uint8_t*, zephr_context* ctx) { ctx->r2 = 0; }

// Writes the tables and records that the placement code reads straight into guest memory. It
// registers no sections; a benchmark whose code calls by guest address must do that itself.
struct Guest {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    Guest() {
        ctx.r29 = zephr::guest_address(0x80700000u);
        // A quarter of a sine wave at 8192 steps to the circle; i = 2048 is included so that the
        // table ends on sin(pi / 2) = 1.
        for (uint32_t i = 0; i <= 2048; ++i)
            mem.write_f32(velquora::globals::sine_table + 4 * i,
                          static_cast<float>(std::sin(i * 2.0 * std::numbers::pi / 8192.0)));
        mem.write_f32(pl::shapes::search_start, 1.0e9f);
        // 48 placements in use, types 0..45 and staged variants, each with four spheres.
        for (uint32_t i = 0; i < pl::live::slot_count; ++i) {
            const uint32_t slot = pl::live::slot(i), task = tasks + 0xB4 * i, shape = shapes + 0x50 * i;
            const bool staged = i >= pl::type_count;
            mem.write_u8(slot + pl::live::flags, staged ? 0x03 : 0x01);
            mem.write_u16(slot + pl::live::id, static_cast<uint16_t>(0x8000 + i));
            mem.write_u32(slot + pl::live::task, task);
            mem.write_u8(slot + pl::live::type, static_cast<uint8_t>(i % pl::type_count));
            mem.write_u8(slot + pl::live::variant, static_cast<uint8_t>(i % 3));
            // A staged placement finds its shape by variant and a plain one by type. Slots 46 and
            // 47 are the staged ones and have variants 1 and 2, so neither overwrites the other's
            // pointer.
            mem.write_u32((staged ? pl::shapes::staged + 4 * (i % 3) : pl::shapes::plain + 4 * i), shape);
            mem.write_f32(task + pl::task::x, 100.0f * static_cast<float>(i));
            mem.write_f32(task + pl::task::y, 5.0f);
            mem.write_f32(task + pl::task::z, -40.0f);
            mem.write_u16(task + pl::task::angle, static_cast<uint16_t>(300 * i));
            for (uint32_t k = 0; k < 4; ++k) {
                mem.write_f32(shape + 16 * k + 0, 3.0f * static_cast<float>(k));
                mem.write_f32(shape + 16 * k + 4, 1.0f);
                mem.write_f32(shape + 16 * k + 8, -2.0f * static_cast<float>(k));
                mem.write_f32(shape + 16 * k + 12, 4.0f);
            }
            // A zero in the fourth float of the fifth record, where the spheres have their 4.0,
            // ends the list.
            mem.write_f32(shape + 64 + 12, 0.0f);
        }
    }
};

void BM_find_placement_at_point_48_slots_4_spheres(benchmark::State& state) {
    Guest g;
    for (auto _ : state) {
        // The arguments are set again for each call because the callee may change these registers.
        // The first two floats go in f12 and f14, the next two as raw bits in r6 and r7. The
        // height of 900 is 894 above the sphere centres at 5 + 1, far beyond the radius of 4 plus
        // the margin of 5, so no sphere ends the search early.
        g.ctx.f12.fl = 50.0f;
        g.ctx.f14.fl = 900.0f;
        g.ctx.r6 = 0x41200000;  // 10.0
        g.ctx.r7 = 0x40A00000;  // margin 5.0
        s11::find_placement_at_point(g.mem.rdram(), &g.ctx);
        benchmark::DoNotOptimize(g.ctx.r2);
    }
    // A hit would cut the search short and make the count of 192 spheres per call wrong.
    if (g.ctx.r2 != 0) state.SkipWithError("a placement held the point");
    state.SetItemsProcessed(state.iterations() * 48 * 4);
}
BENCHMARK(BM_find_placement_at_point_48_slots_4_spheres);

// The play mode, which the save path reaches and which is not written yet, answers 0 here.
void BM_gather_and_restore_slot_image(benchmark::State& state) {
    Guest g;
    // Guest registers nothing, so the sections the save path calls into are set up here, from an
    // empty registry.
    zephr::reset_section_registry_for_tests();
    velquora::register_game_sections();
    zephr::init_section_registry();
    testbench::register_fake(s11::get_play_mode_address, &answer_zero);
    // Clearing the flags frees slots 16 to 47 and leaves the first 16, all of them plain
    // placements.
    for (uint32_t i = 16; i < pl::live::slot_count; ++i) g.mem.write_u8(pl::live::slot(i) + pl::live::flags, 0);
    g.mem.write_u16(gs::address + gs::current_area_id, 7);
    for (auto _ : state) {
        // r4 carries the first argument and may be changed by the call, so it is loaded before
        // both. The restore reads the image just gathered, and the next gather works on what that
        // restore left.
        g.ctx.r4 = zephr::guest_address(image);
        s11::gather_slot_image(g.mem.rdram(), &g.ctx);
        g.ctx.r4 = zephr::guest_address(image);
        s11::restore_slot_image(g.mem.rdram(), &g.ctx);
        benchmark::DoNotOptimize(g.ctx.r2);
    }
    // r2 still has the result of the last restore, where 0 means that the image was accepted.
    if (g.ctx.r2 != 0) state.SkipWithError("the image was rejected");
    zephr::reset_section_registry_for_tests();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_gather_and_restore_slot_image);

}  // namespace

BENCHMARK_MAIN();
