// Decoding and analysing mod code as the translator does before it emits
// anything: a synthetic image of 100,000 words in functions of 100 words,
// each with a prologue, a mixed body, a switch through a jump table and an
// epilogue. Reports instructions per second (target: at least 10 M/s, ten
// times the translation's own target).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "n64zephr/analysis.h"
#include "n64zephr/context.h"
#include "n64zephr/decoder.h"
#include "testbench/mips_encoder.h"

namespace {

namespace m = testbench::mips;

// At 100 words per function this gives 1000 functions, and the image ends at 0x81061A80.
constexpr uint32_t image_words = 100000;
constexpr uint32_t function_words = 100;
constexpr uint32_t base_vram = 0x81000000;

// Each function has 2 words of prologue, 82 picked at random from the body list (words 2 to 83),
// 12 of switch and epilogue (84 to 95) and a jump table of 4 (96 to 99). The fill loop stops at
// function_words - 16 to leave room for the last two parts, so a longer tail needs a lower limit,
// or the table no longer starts at word 96.
N64Zephr::TranslationContext make_image() {
    N64Zephr::TranslationContext ctx;
    N64Zephr::Section section;
    section.vram = base_vram;
    section.size = 4 * image_words;
    ctx.sections.push_back(section);
    // The seed is fixed and the standard defines mt19937's sequence, so each run measures the same
    // image.
    std::mt19937 rng(7);
    const uint32_t body[] = {m::lw(m::t0, 0x10, m::a0), m::addiu(m::a0, m::a0, 4),     m::addu(m::v0, m::v0, m::t0),
                             m::sll(m::t1, m::t0, 2),   m::lui(m::at, 0x8100),         m::ori(m::at, m::at, 0x1234),
                             m::sw(m::t1, 0x18, m::sp), m::lw(m::t2, 0x18, m::sp),     m::bne(m::t0, m::zero, 3),
                             m::jal(0x81000400),        m::lwc1(4, 8, m::a1),          m::cop1(m::fmt_s, 4, 2, 0, 0),
                             m::sltiu(m::t3, m::t0, 9), m::or_(m::a0, m::s0, m::zero), m::nop()};
    std::vector<uint32_t> words;
    for (uint32_t f = 0; f < image_words / function_words; ++f) {
        const uint32_t vram = base_vram + 4 * f * function_words;
        const uint32_t table = vram + 4 * (function_words - 4);  // the last four words
        std::vector<uint32_t> code = {m::addiu(m::sp, m::sp, -0x20), m::sw(m::ra, 0x14, m::sp)};
        while (code.size() < function_words - 16) code.push_back(body[rng() % std::size(body)]);
        // lw sign-extends its 16-bit offset, so the upper half is rounded up when the lower half
        // is 0x8000 or more. For f = 82 the table is at 0x810081A0: hi is 0x8101, lo is -0x7E60,
        // and 0x81010000 - 0x7E60 gives the table again.
        const uint32_t hi = (table + 0x8000) >> 16;
        const int32_t lo = static_cast<int16_t>(table & 0xFFFF);
        // A branch offset counts from the delay slot: the beq at word 85 with offset 6 lands on
        // word 92, the reload of ra, so an a0 of 4 or more skips the switch.
        for (uint32_t w : {m::sltiu(m::at, m::a0, 4), m::beq(m::at, m::zero, 6), m::sll(m::t6, m::a0, 2),
                           m::lui(m::at, hi), m::addu(m::at, m::at, m::t6), m::lw(m::t6, lo, m::at), m::jr(m::t6),
                           m::nop(), m::lw(m::ra, 0x14, m::sp), m::jr(m::ra), m::addiu(m::sp, m::sp, 0x20), m::nop()})
            code.push_back(w);
        // The entries are the addresses of words 10 to 13, inside this function's own body.
        for (uint32_t k = 0; k < 4; ++k) code.push_back(vram + 4 * (10 + k));
        N64Zephr::Function function;
        function.vram = vram;
        function.rom_offset = 4 * f * function_words;
        for (uint32_t w : code) {
            // Stored as the image holds them: big-endian.
            words.push_back(w);
            function.words.push_back(__builtin_bswap32(w));
        }
        ctx.functions.push_back(std::move(function));
    }
    // The most significant byte goes first, which matches the byte-swapped function.words on a
    // little-endian host.
    for (uint32_t w : words)
        for (int shift = 24; shift >= 0; shift -= 8) ctx.rom.push_back(static_cast<uint8_t>(w >> shift));
    return ctx;
}

void BM_DecodeAndAnalyse(benchmark::State& state) {
    const N64Zephr::TranslationContext ctx = make_image();
    // Both vectors live outside the timed loop, so clearing instructions keeps its capacity for
    // the next function.
    std::vector<N64Zephr::Instruction> instructions;
    std::vector<N64Zephr::JumpTable> tables;
    size_t found = 0;
    for (auto _ : state) {
        for (const N64Zephr::Function& function : ctx.functions) {
            instructions.clear();
            for (size_t k = 0; k < function.words.size(); ++k)
                instructions.push_back(N64Zephr::decode(__builtin_bswap32(function.words[k]),
                                                        function.vram + static_cast<uint32_t>(4 * k)));
            if (!N64Zephr::analyze_function(ctx, function, instructions, tables))
                state.SkipWithError("analysis failed");
            found += tables.size();
        }
    }
    // One table per function: 1000 per image.
    state.counters["tables"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    // The 4 table words of each function are decoded and counted like code, 4,000 of the 100,000.
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * image_words, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeAndAnalyse)->Unit(benchmark::kMillisecond);

// Times the decoder without the analysis; summing the ids gives each decode a used result, so the
// compiler can't drop it.
void BM_DecodeOnly(benchmark::State& state) {
    const N64Zephr::TranslationContext ctx = make_image();
    uint32_t checksum = 0;
    for (auto _ : state) {
        for (const N64Zephr::Function& function : ctx.functions)
            for (size_t k = 0; k < function.words.size(); ++k)
                checksum += static_cast<uint32_t>(
                    N64Zephr::decode(__builtin_bswap32(function.words[k]), function.vram + 4 * static_cast<uint32_t>(k))
                        .id);
    }
    benchmark::DoNotOptimize(checksum);
    state.counters["instructions/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * image_words, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DecodeOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
