// Translation throughput of the live translator: a synthetic mod of 2,000
// functions of 50 instructions each (table operations, branches, likely
// branches, calls, a switch through a jump table) goes through decoding,
// analysis, instruction translation and the machine-code generator's
// `finish`. Reports MIPS instructions per second (target: at least 1 M/s)
// and bytes of generated code per instruction.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <vector>

#include "n64zephr/context.h"
#include "n64zephr/live_generator.h"
#include "testbench/mips_encoder.h"

namespace {

namespace m = testbench::mips;

constexpr uint32_t function_count = 2000;
constexpr uint32_t function_words = 50;
constexpr uint32_t base_vram = 0x81000000;

// The generated functions are not called in this benchmark, so these two stubs only give the
// generator addresses to work with.
void no_switch_error(const char*, uint32_t, uint32_t) {}
N64Zephr::translated_function no_function(int32_t) { return nullptr; }

// Words 0 to 23 are the prologue and random operations, 24 to 31 the two branches and the call, 32
// to 37 random operations again, and 38 to 49 the switch and epilogue. Unlike the code, the jump
// tables are kept out of the functions: they follow the last one, 16 bytes each.
N64Zephr::TranslationContext make_mod() {
    N64Zephr::TranslationContext ctx;
    ctx.sections.resize(1);
    ctx.sections[0].vram = base_vram;
    ctx.section_functions.resize(1);
    std::mt19937 rng(11);
    // The list holds no branch, jump or call, so a random pick can fill a delay slot.
    const uint32_t ops[] = {m::lw(m::t0, 0x10, m::a0),  m::addiu(m::a0, m::a0, 4),     m::addu(m::v0, m::v0, m::t0),
                            m::sll(m::t1, m::t0, 2),    m::lui(m::at, 0x8100),         m::ori(m::at, m::at, 0x1234),
                            m::sw(m::t1, 0x18, m::sp),  m::lw(m::t2, 0x18, m::sp),     m::subu(m::t3, m::t1, m::t2),
                            m::lwc1(4, 8, m::a1),       m::cop1(m::fmt_s, 4, 2, 0, 0), m::sltiu(m::t3, m::t0, 9),
                            m::or_(m::a0, m::s0, m::zero)};
    const uint32_t code_bytes = 4 * function_count * function_words;
    std::vector<uint32_t> image;
    std::vector<uint32_t> tables;
    for (uint32_t f = 0; f < function_count; ++f) {
        const uint32_t vram = base_vram + 4 * f * function_words;
        // The first table is at 0x81061A80, right after the 400,000 bytes of code.
        const uint32_t table = base_vram + code_bytes + 16 * f;
        // Rounding makes up for the sign extension of lw's offset. For f = 1624 the table is at
        // 0x81068000, so hi is 0x8107 and lo is -0x8000.
        const uint32_t hi = (table + 0x8000) >> 16;
        const int32_t lo = static_cast<int16_t>(table & 0xFFFF);
        std::vector<uint32_t> code = {m::addiu(m::sp, m::sp, -0x20), m::sw(m::ra, 0x14, m::sp)};
        while (code.size() < 24) code.push_back(ops[rng() % std::size(ops)]);
        // From word 24 this skips to word 27, the beql; word 25 is the delay slot and word 26 is
        // passed over when the branch is taken.
        code.push_back(m::beq(m::t0, m::zero, 2));
        code.push_back(ops[rng() % std::size(ops)]);
        code.push_back(ops[rng() % std::size(ops)]);
        // Taken, this goes from word 27 to the call at word 30. A likely branch runs its delay
        // slot, word 28, only when it is taken, so the translator must handle it differently from
        // the beq.
        code.push_back(m::beql(m::t1, m::zero, 2));
        code.push_back(ops[rng() % std::size(ops)]);
        code.push_back(ops[rng() % std::size(ops)]);
        // Each function calls the start of the next, and the last (f = 1999) wraps round to the
        // first.
        code.push_back(m::jal(base_vram + 4 * ((f + 1) % function_count) * function_words));
        code.push_back(m::nop());
        while (code.size() < function_words - 12) code.push_back(ops[rng() % std::size(ops)]);
        // Word 46, the reload of ra; the beq of the switch, at word 39 with offset 6, lands there
        // too when a0 is 4 or more.
        const uint32_t epilogue = vram + 4 * (function_words - 4);
        for (uint32_t w : {m::sltiu(m::at, m::a0, 4), m::beq(m::at, m::zero, 6), m::sll(m::t6, m::a0, 2),
                           m::lui(m::at, hi), m::addu(m::at, m::at, m::t6), m::lw(m::t6, lo, m::at), m::jr(m::t6),
                           m::nop(), m::lw(m::ra, 0x14, m::sp), m::jr(m::ra), m::addiu(m::sp, m::sp, 0x20), m::nop()})
            code.push_back(w);
        // The four entries are words 46, 45, 44 and 43 of this function, in that order.
        for (uint32_t k = 0; k < 4; ++k) tables.push_back(epilogue - 4 * k);
        N64Zephr::Function function;
        function.vram = vram;
        function.rom_offset = 4 * f * function_words;
        for (uint32_t w : code) {
            image.push_back(w);
            function.words.push_back(__builtin_bswap32(w));  // stored as the image holds them
        }
        // f is recorded before the function is added, so it must equal the index that push_back
        // gives it below.
        ctx.functions_by_vram[vram].push_back(f);
        ctx.section_functions[0].push_back(f);
        ctx.functions.push_back(std::move(function));
    }
    // Appending the tables here puts table f at offset 400,000 + 16 * f, so an address minus
    // base_vram is the offset in rom for code and tables alike.
    image.insert(image.end(), tables.begin(), tables.end());
    for (uint32_t w : image)
        for (int shift = 24; shift >= 0; shift -= 8) ctx.rom.push_back(static_cast<uint8_t>(w >> shift));
    // The section spans all 432,000 bytes, so that the table addresses fall inside it.
    ctx.sections[0].size = static_cast<uint32_t>(ctx.rom.size());
    return ctx;
}

void BM_TranslateMod(benchmark::State& state) {
    const N64Zephr::TranslationContext mod = make_mod();
    N64Zephr::LiveGeneratorInputs inputs;
    inputs.switch_error = &no_switch_error;
    inputs.get_function = &no_function;
    uint64_t code_size = 0;
    for (auto _ : state) {
        // A new generator for each iteration puts its setup and finish into the measured time
        // along with the translation.
        N64Zephr::LiveGenerator generator(mod.functions.size(), inputs);
        for (size_t f = 0; f < mod.functions.size(); ++f) {
            std::ostringstream scratch;
            if (!generator.translate_function_live(mod, f, scratch, {}, true)) {
                state.SkipWithError("a function did not translate");
                return;
            }
        }
        N64Zephr::LiveGeneratorOutput output = generator.finish();
        if (!output.good) {
            state.SkipWithError("finish failed");
            return;
        }
        code_size = output.code_size;
        benchmark::DoNotOptimize(output.functions.data());
    }
    // Only the 100,000 words of the functions count here, not the 8,000 table words.
    const double instructions = double(function_count) * function_words;
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * instructions));
    state.counters["mips_instructions_per_s"] =
        benchmark::Counter(instructions * double(state.iterations()), benchmark::Counter::kIsRate);
    // code_size is that of the last iteration; each one translates the same mod.
    state.counters["code_bytes_per_instruction"] = double(code_size) / instructions;
}
BENCHMARK(BM_TranslateMod)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
