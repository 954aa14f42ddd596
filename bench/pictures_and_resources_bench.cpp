// The picture decoder on 320 x 240 pictures of each colour depth (every texel
// access a call through the record's function words, as in the game) and the
// resource lookup over a table of 255 entries. Targets: one decode in 10 ms
// or less; 5 M lookups/s.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "testbench/guest_memory.h"
#include "testbench/pic_stream_writer.h"
#include "velquora/game_code.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace {

namespace s6 = velquora::section_6;
using namespace velquora::guest;

constexpr uint32_t stream_at = 0x80200000;
constexpr uint32_t destination = 0x80400000;
constexpr uint32_t info = 0x80380000;
constexpr uint32_t heap_base = 0x80600000;
constexpr int width = 320, height = 240;

// Sets up the registered game code, a stack and a heap for one benchmark run. The sections are
// registered before the registry is initialised, and both come before the first guest call, which
// finds its function by address.
struct Guest {
    Guest() {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        velquora::register_game_patches();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
        ctx.r29 = guest_word(0x80700000);
        // The mask is stored before heap_init runs, so that it is already in place when the heap
        // is laid out.
        store_u32(mem.rdram(), velquora::globals::heap_align_mask, 7);
        call_guest(mem.rdram(), &ctx, s6::heap_init, heap_base, 0x100000u);
    }
    ~Guest() { zephr::reset_section_registry_for_tests(); }
    testbench::GuestMemory mem;
    zephr_context ctx{};
};

// A picture of runs of 1 to 24 texels, a quarter of the colour changes
// starting a chain of up to 12 steps; 15- and 16-bit colours half from the cache.
std::vector<uint8_t> picture(int depth) {
    // Seeding with the depth gives each depth its own stream, the same in every run.
    std::mt19937 random(depth);
    testbench::PicStreamWriter s;
    const bool indexed = depth == 4 || depth == 8;
    s.header("", 0, static_cast<uint32_t>(depth), width, height);
    // The components are cut to 5 bits: entry 5 becomes 5, 3 (35 & 31), 15 and 1.
    if (indexed)
        for (int i = 0; i < (depth == 4 ? 16 : 256); ++i) s.palette_entry(i & 31, (i * 7) & 31, (i * 3) & 31, i & 1);
    // p is the texel where the next colour is set. Starting at -1 lets a first run of 1 put it on
    // texel 0. A run that reaches 76,800 passes the last texel and ends the stream without another
    // colour.
    for (int p = -1;;) {
        const int run = 1 + static_cast<int>(random() % 24);
        s.run(static_cast<uint32_t>(run));
        p += run;
        if (p >= width * height) break;
        if (indexed) s.index(random() & ((1u << depth) - 1), depth);
        else if (random() % 2 == 0) s.cached(random() % 128);
        else s.literal(random() & ((1u << depth) - 1), depth);
        if (random() % 4 != 0) {
            s.no_chain();
            continue;
        }
        s.chain();
        // A chain has 0 to 11 steps of -1, 0 or 1. The cast comes before the subtraction because
        // random() is unsigned and 0 - 1 would wrap.
        for (int steps = static_cast<int>(random() % 12); steps > 0; --steps) s.step(static_cast<int>(random() % 3) - 1);
        s.end_chain();
    }
    return s.bytes();
}

void BM_DecodePicture(benchmark::State& state) {
    const int depth = static_cast<int>(state.range(0));
    Guest guest;
    uint8_t* rdram = guest.mem.rdram();
    guest.mem.write_bytes(stream_at, picture(depth));
    for (auto _ : state) {
        // Each decode starts from a zeroed picture instead of the previous result. The 153,600
        // bytes, 2 per texel at each depth, are cleared inside the timed loop, so the reported
        // time includes this and the header read.
        for (uint32_t i = 0; i < width * height * 2; i += 8) store_u64(rdram, destination + i, 0);
        call_guest(rdram, &guest.ctx, s6::pic_read_header, stream_at, info);
        call_guest(rdram, &guest.ctx, s6::pic_decode, stream_at, destination, info);
    }
    // An item is one texel, 76,800 per decode.
    state.SetItemsProcessed(state.iterations() * width * height);
    state.SetLabel("texels");
}
BENCHMARK(BM_DecodePicture)->Arg(4)->Arg(8)->Arg(15)->Arg(16)->Unit(benchmark::kMillisecond);

void BM_ResourceAddress(benchmark::State& state) {
    Guest guest;
    uint8_t* rdram = guest.mem.rdram();
    call_guest(rdram, &guest.ctx, s6::clear_resource_table);
    // Tags run from 1 to 255, with addresses 16 bytes apart.
    for (uint32_t i = 0; i < 255; ++i) call_guest(rdram, &guest.ctx, s6::add_resource, 1 + i, 0x80500000 + 16 * i);
    uint32_t tag = 0, sum = 0;
    for (auto _ : state) {
        sum += static_cast<uint32_t>(call_guest(rdram, &guest.ctx, s6::resource_address, 1 + tag));
        // The lookups go through the tags in order, 255 being followed by 1, so a fast or slow
        // position in the table weighs no more than another.
        tag = tag == 254 ? 0 : tag + 1;
    }
    benchmark::DoNotOptimize(sum);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ResourceAddress);

}  // namespace

BENCHMARK_MAIN();
