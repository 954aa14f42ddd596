// Speed of generated code: three loop kernels (array checksum, word copy, a
// float loop) translated from MIPS as live code, against the same kernels
// written by hand in the house translated-code form, and as the C-text
// generator writes them, compiled at -O2. Target: live code within 2x of the
// hand-written form per loop iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <sstream>
#include <vector>

#include "n64zephr/context.h"
#include "loop_kernels_mips.h"
#include "n64zephr/live_generator.h"
#include "zephr/context.h"
#include "zephr/memory.h"

// Runs three kernels in three forms through one shared driver, so that only the entry function
// differs between the forms of a kernel. Live code is generated once and kept, while the
// hand-written and C-text forms are linked in as the functions declared here. The driver fills
// guest memory, picks the entry, and sets the argument registers again before each timed call.
// Speed is reported in elements per second, so the forms compare per loop iteration.
extern "C" void kernel_checksum(uint8_t* rdram, zephr_context* ctx);
extern "C" void kernel_word_copy(uint8_t* rdram, zephr_context* ctx);
extern "C" void kernel_float_sum(uint8_t* rdram, zephr_context* ctx);
// The same kernels as C text from the C-text generator, compiled at -O2.
extern "C" void c_text_checksum(uint8_t* rdram, zephr_context* ctx);
extern "C" void c_text_word_copy(uint8_t* rdram, zephr_context* ctx);
extern "C" void c_text_float_sum(uint8_t* rdram, zephr_context* ctx);

namespace {

constexpr uint32_t elements = 4096;
constexpr uint32_t source_address = 0x80100000;
// Each array takes 4096 * 4 = 16 KiB and they start 1 MiB apart, so they cannot overlap. The copy
// ends at offset 0x204000, inside the 4 MiB of guest memory.
constexpr uint32_t destination_address = 0x80200000;
constexpr size_t guest_size = 4 << 20;

struct LiveKernels {
    N64Zephr::TranslationContext context;
    N64Zephr::LiveGeneratorOutput output;

    // The context must be built first, because the generator is sized by its function count.
    // Functions are translated in index order, and finish() comes after the last one to produce
    // the callable output.
    LiveKernels() {
        build_loop_kernel_context(context);
        N64Zephr::LiveGenerator generator(context.functions.size(), {});
        for (size_t f = 0; f < context.functions.size(); ++f) {
            std::ostringstream scratch;
            generator.translate_function_live(context, f, scratch, {}, true);
        }
        output = generator.finish();
    }
};

LiveKernels& live() {
    // Built on first use and kept until the program ends, so all live benchmarks share one
    // translation and its function pointers stay usable.
    static LiveKernels kernels;
    return kernels;
}

enum class Form { live, hand, c_text };

void run_kernel(benchmark::State& state, Kernel kernel, Form form) {
    // The trailing parentheses zero the whole block, so memory outside the source array starts as
    // zeros.
    std::unique_ptr<uint8_t[]> memory(new uint8_t[guest_size]());
    uint8_t* rdram = memory.get();
    for (uint32_t i = 0; i < elements; ++i) zephr::store_u32(rdram, source_address + 4 * i, i * 7 + 1);
    N64Zephr::translated_function entry = nullptr;
    if (form == Form::live) {
        // The first call here may translate all the kernels, which happens before the timed loop.
        if (!live().output.good) {
            state.SkipWithError("kernels did not translate");
            return;
        }
        // The Kernel value is used as the function index, so its order must match the order in
        // which the context lists the functions.
        entry = live().output.functions[kernel];
    } else if (form == Form::hand) {
        entry = kernel == checksum ? &kernel_checksum : kernel == word_copy ? &kernel_word_copy : &kernel_float_sum;
    } else {
        entry = kernel == checksum ? &c_text_checksum : kernel == word_copy ? &c_text_word_copy : &c_text_float_sum;
    }
    zephr_context ctx{};
    for (auto _ : state) {
        // All inputs are written again for each call, because a kernel may change its registers.
        // The copy takes source, destination and count in r4, r5 and r6; the other two take source
        // and count in r4 and r5, and the r6 value is extra.
        ctx.r4 = zephr::guest_address(source_address);
        ctx.r5 = kernel == word_copy ? zephr::guest_address(destination_address) : elements;
        ctx.r6 = elements;
        ctx.f0.fl = 0;
        entry(rdram, &ctx);
        benchmark::DoNotOptimize(ctx.r2);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * elements);
}

void BM_LiveChecksum(benchmark::State& s) { run_kernel(s, checksum, Form::live); }
void BM_HandChecksum(benchmark::State& s) { run_kernel(s, checksum, Form::hand); }
void BM_CTextChecksum(benchmark::State& s) { run_kernel(s, checksum, Form::c_text); }
void BM_LiveWordCopy(benchmark::State& s) { run_kernel(s, word_copy, Form::live); }
void BM_HandWordCopy(benchmark::State& s) { run_kernel(s, word_copy, Form::hand); }
void BM_CTextWordCopy(benchmark::State& s) { run_kernel(s, word_copy, Form::c_text); }
void BM_LiveFloatSum(benchmark::State& s) { run_kernel(s, float_sum, Form::live); }
void BM_HandFloatSum(benchmark::State& s) { run_kernel(s, float_sum, Form::hand); }
void BM_CTextFloatSum(benchmark::State& s) { run_kernel(s, float_sum, Form::c_text); }
// Registration order is also run order, so the three forms of one kernel appear next to each other
// in the results.
BENCHMARK(BM_LiveChecksum);
BENCHMARK(BM_HandChecksum);
BENCHMARK(BM_CTextChecksum);
BENCHMARK(BM_LiveWordCopy);
BENCHMARK(BM_HandWordCopy);
BENCHMARK(BM_CTextWordCopy);
BENCHMARK(BM_LiveFloatSum);
BENCHMARK(BM_HandFloatSum);
BENCHMARK(BM_CTextFloatSum);

}  // namespace

BENCHMARK_MAIN();
