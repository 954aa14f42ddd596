// print_text of one 32-glyph line per iteration over the whole glyph path:
// each glyph's code through the ASCII map, its advance and index, the ROM
// transfer of its pair from the font file on a test cartridge (the game's
// own dma_read_rom over the runtime's PI DMA) and its copy into the slot's
// texture plane. Items per second are lines per second.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/resident_sections.h"
#include "testbench/synthetic_rom.h"
#include "testbench/test_cartridge.h"
#include "velquora/engine/text_records.h"
#include "velquora/game_code.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace {

namespace g = velquora::globals;
constexpr uint16_t font_file = 40;
constexpr uint32_t format_at = 0x80500000;
constexpr uint32_t glyphs_per_line = 32;

struct Bench {
    testbench::GuestMemory mem;
    zephr_context ctx{};
    testbench::TestCartridge cartridge{mem};

    Bench() {
        testbench::register_resident_sections();
        zephr::reset_context(&ctx);
        ctx.r29 = zephr::guest_address(0x80700000);

        // Font 0: 8 pixels a glyph, 4 bytes a row, pairs of 52 bytes.
        mem.write_u8(g::font_base_advances, 8);
        mem.write_u8(g::font_pair_sizes, 52);
        mem.write_u16(g::font_file_ids, font_file);
        mem.write_u8(g::font_row_bytes, 4);
        mem.write_u8(g::font_bitmap_offsets, 0x20);
        cartridge.add_file(font_file, testbench::noise(52 * 128, 1), 52 * 128);
        for (uint32_t b = 0x20; b < 0x80; ++b)
            mem.write_u16(g::ascii_glyph_map + 2 * (b - 0x20), static_cast<uint16_t>(0xA3B0 + (b - 0x20) % 75));
        for (uint32_t p = 0; p < 75; ++p) mem.write_u8(g::glyph_row3_table + p, static_cast<uint8_t>(p + 1));
        std::string line;
        for (uint32_t i = 0; i < glyphs_per_line; ++i) line += static_cast<char>('0' + i % 40);
        mem.write_string(format_at, line.c_str());
    }
    ~Bench() { zephr::reset_section_registry_for_tests(); }
};

void BM_PrintText32GlyphLine(benchmark::State& state) {
    Bench b;
    zephr_func_t* print_text = zephr::get_function(static_cast<int32_t>(velquora::section_6::print_text_address));
    const std::vector<testbench::GuestArg> args = {uint32_t{3}, uint32_t{2000}, uint32_t{20}, format_at};
    for (auto _ : state) {
        b.cartridge.transfers.clear();
        testbench::set_o32_args(b.mem.rdram(), &b.ctx, args);
        print_text(b.mem.rdram(), &b.ctx);
        benchmark::DoNotOptimize(b.ctx.r2);
    }
    if (b.cartridge.transfers.size() != glyphs_per_line) state.SkipWithError("a line did not transfer 32 glyph pairs");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrintText32GlyphLine);

}  // namespace

BENCHMARK_MAIN();
