// The second segment's most called game-state services on guest memory:
// the random-number generator, a game-flag test, the layer-parent search
// over a parent with 999 children of its layer, and binding a bank entry.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "testbench/guest_memory.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011.h"
#include "zephr/context.h"
#include "zephr/memory.h"

namespace {

namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;

struct Guest {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    Guest() {
        ctx.r29 = zephr::guest_address(0x80700000u);
        mem.write_f64(velquora::globals::rng_scale, 1.0 / 4535.0);
    }
};

void BM_rng_next(benchmark::State& state) {
    Guest g;
    int32_t range = 1;
    for (auto _ : state) {
        g.ctx.r4 = range;
        s11::rng_next(g.mem.rdram(), &g.ctx);
        benchmark::DoNotOptimize(g.ctx.r2);
        range = (range + 7) & 0xFFF;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_rng_next);

void BM_game_flag_test(benchmark::State& state) {
    Guest g;
    g.mem.write_u8(velquora::section11::game_flags::main_array + 10, 0x55);
    uint32_t flag = 0;
    for (auto _ : state) {
        g.ctx.r4 = flag;
        s11::game_flag_test(g.mem.rdram(), &g.ctx);
        benchmark::DoNotOptimize(g.ctx.r2);
        flag = (flag + 13) % 800;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_game_flag_test);

// Layer 0 under the main character task, with 999 children of layer 0:
// the whole list is walked and the cap still allows one more.
void BM_find_layer_parent_999_children(benchmark::State& state) {
    Guest g;
    const uint32_t parent = 0x80300000, first = 0x80310000, stride = 0xB4;
    g.mem.write_u32(gs::address + gs::main_character_task, parent);
    g.mem.write_u32(parent + 0x08, first);
    for (uint32_t i = 0; i < 999; ++i) {
        const uint32_t child = first + i * stride;
        g.mem.write_u32(child, i + 1 < 999 ? child + stride : 0);
        g.mem.write_u8(child + 0x34, 0);
    }
    for (auto _ : state) {
        g.ctx.r4 = 0;
        g.ctx.r5 = 0;
        s11::find_layer_parent(g.mem.rdram(), &g.ctx);
        benchmark::DoNotOptimize(g.ctx.r2);
    }
    if (static_cast<uint32_t>(g.ctx.r2) != parent) state.SkipWithError("the parent was not found");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_find_layer_parent_999_children);

// Binding bank 3's entry 1 to object 0's large kind record.
void BM_set_indexed_object_bank_entry(benchmark::State& state) {
    Guest g;
    const uint32_t bank = 0x80380000, ids = 0x80380100, entries = 0x80380200, object = 0x803A0000, record = 0x803B0000;
    g.mem.write_u32(velquora::globals::bank_table + 4 * 3, bank);
    g.mem.write_u32(bank, ids);
    g.mem.write_u32(bank + 4, entries);
    g.mem.write_u16(ids, 5);
    g.mem.write_u16(ids + 2, 9);
    g.mem.write_u32(entries + 4, 0x06001230);
    g.mem.write_u32(velquora::globals::task_object_array, object);
    g.mem.write_u32(object + 0x2C, record);
    for (auto _ : state) {
        g.ctx.r5 = 0;
        g.ctx.r6 = 3;
        g.ctx.r7 = 1;
        s11::set_indexed_object_bank_entry(g.mem.rdram(), &g.ctx);
        benchmark::DoNotOptimize(g.ctx.r2);
    }
    if (g.mem.u32(record + 0x28) != 0x06001230) state.SkipWithError("the entry was not bound");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_set_indexed_object_bank_entry);

}  // namespace

BENCHMARK_MAIN();
