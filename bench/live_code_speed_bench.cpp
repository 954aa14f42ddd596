// Speed of generated code: three loop kernels (array checksum, word copy, a
// float loop) translated from MIPS as live code, against the same kernels
// written by hand in the house translated-code form. Target: live code within
// 2x of the hand-written form per loop iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "n64zephr/context.h"
#include "n64zephr/live_generator.h"
#include "testbench/mips_encoder.h"
#include "zephr/context.h"
#include "zephr/memory.h"

extern "C" void kernel_checksum(uint8_t* rdram, zephr_context* ctx);
extern "C" void kernel_word_copy(uint8_t* rdram, zephr_context* ctx);
extern "C" void kernel_float_sum(uint8_t* rdram, zephr_context* ctx);

namespace {

namespace m = testbench::mips;

constexpr uint32_t elements = 4096;
constexpr uint32_t source_address = 0x80100000;
constexpr uint32_t destination_address = 0x80200000;
constexpr size_t guest_size = 4 << 20;

enum Kernel { checksum = 0, word_copy = 1, float_sum = 2 };

std::vector<uint32_t> kernel_words(Kernel kernel) {
    using namespace m;
    switch (kernel) {
    case checksum:
        return {beq(a1, zero, 6), or_(v0, zero, zero), lw(t0, 0, a0), addiu(a1, a1, -1),
                addu(v0, v0, t0), bne(a1, zero, -4), addiu(a0, a0, 4), jr(ra), nop()};
    case word_copy:
        return {lw(t0, 0, a0), addiu(a0, a0, 4), sw(t0, 0, a1), addiu(a2, a2, -1), bne(a2, zero, -5),
                addiu(a1, a1, 4), jr(ra), nop()};
    case float_sum:
        return {lwc1(4, 0, a0), addiu(a1, a1, -1), cop1(fmt_s, 4, 0, 0, 0), bne(a1, zero, -4), addiu(a0, a0, 4),
                jr(ra), nop()};
    }
    return {};
}

struct LiveKernels {
    N64Zephr::TranslationContext context;
    N64Zephr::LiveGeneratorOutput output;

    LiveKernels() {
        context.sections.resize(1);
        context.sections[0].vram = 0x80001000;
        uint32_t vram = 0x80001000;
        for (Kernel k : {checksum, word_copy, float_sum}) {
            N64Zephr::Function function;
            function.vram = vram;
            for (uint32_t w : kernel_words(k)) function.words.push_back(__builtin_bswap32(w));
            vram += 4 * static_cast<uint32_t>(function.words.size());
            context.functions_by_vram[function.vram].push_back(context.functions.size());
            context.functions.push_back(std::move(function));
        }
        context.sections[0].size = vram - 0x80001000;
        N64Zephr::LiveGenerator generator(context.functions.size(), {});
        for (size_t f = 0; f < context.functions.size(); ++f) {
            std::ostringstream scratch;
            generator.translate_function_live(context, f, scratch, {}, true);
        }
        output = generator.finish();
    }
};

LiveKernels& live() {
    static LiveKernels kernels;
    return kernels;
}

void run_kernel(benchmark::State& state, Kernel kernel, bool live_code) {
    std::unique_ptr<uint8_t[]> memory(new uint8_t[guest_size]());
    uint8_t* rdram = memory.get();
    for (uint32_t i = 0; i < elements; ++i) zephr::store_u32(rdram, source_address + 4 * i, i * 7 + 1);
    N64Zephr::translated_function entry = nullptr;
    if (live_code) {
        if (!live().output.good) {
            state.SkipWithError("kernels did not translate");
            return;
        }
        entry = live().output.functions[kernel];
    } else {
        entry = kernel == checksum ? &kernel_checksum : kernel == word_copy ? &kernel_word_copy : &kernel_float_sum;
    }
    zephr_context ctx{};
    for (auto _ : state) {
        ctx.r4 = zephr::guest_address(source_address);
        ctx.r5 = kernel == word_copy ? zephr::guest_address(destination_address) : elements;
        ctx.r6 = elements;
        ctx.f0.fl = 0;
        entry(rdram, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * elements);
}

void BM_LiveChecksum(benchmark::State& s) { run_kernel(s, checksum, true); }
void BM_HandChecksum(benchmark::State& s) { run_kernel(s, checksum, false); }
void BM_LiveWordCopy(benchmark::State& s) { run_kernel(s, word_copy, true); }
void BM_HandWordCopy(benchmark::State& s) { run_kernel(s, word_copy, false); }
void BM_LiveFloatSum(benchmark::State& s) { run_kernel(s, float_sum, true); }
void BM_HandFloatSum(benchmark::State& s) { run_kernel(s, float_sum, false); }
BENCHMARK(BM_LiveChecksum);
BENCHMARK(BM_HandChecksum);
BENCHMARK(BM_LiveWordCopy);
BENCHMARK(BM_HandWordCopy);
BENCHMARK(BM_LiveFloatSum);
BENCHMARK(BM_HandFloatSum);

}  // namespace

BENCHMARK_MAIN();
