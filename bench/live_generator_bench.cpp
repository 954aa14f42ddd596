// The machine-code generator: emission plus finish throughput (operations per
// second of a mod body), and the cost of a patchable call site (through its
// pointer slot) against a direct call of a function of the same body.
#include <benchmark/benchmark.h>

#include <vector>

#include "n64zephr/live_generator.h"

namespace {

using namespace N64Zephr;

// Measures how fast machine code is generated and what a call inside that code costs. The first
// benchmark emits one function from a repeated group of operations and finishes it within each
// timed iteration. The other two generate a caller and an empty callee before timing, then run the
// caller, which differs only in how it reaches the callee. This helper and the next keep operation
// descriptions apart from register numbers, so one description serves many instructions.
BinaryOpEntry binary(BinaryOp op, OperandKind out, OperandKind a, OperandKind b) {
    return BinaryOpEntry{op, out, BinaryInputs{{UnaryOp::Plain, UnaryOp::Plain}, {a, b}}, false, false};
}

// The order is destination, first source, second source. Loads and stores use rs as the base and
// rt as the data register, and leave rd at 0.
InstructionFields regs(int rd, int rs, int rt, uint16_t imm = 0) {
    InstructionFields f;
    f.rd = rd;
    f.rs = rs;
    f.rt = rt;
    f.imm16 = imm;
    return f;
}

void BM_EmitAndFinish(benchmark::State& state) {
    const int operations = static_cast<int>(state.range(0));
    const BinaryOpEntry addu = binary(BinaryOp::WordAdd, OperandKind::GprRd, OperandKind::GprRs, OperandKind::GprRt);
    const BinaryOpEntry lw = binary(BinaryOp::LoadWord, OperandKind::GprRt, OperandKind::GprRs, OperandKind::ImmSigned);
    const StoreOpEntry sw{StoreOp::StoreWord, OperandKind::GprRt};
    const BranchOpEntry bne{BinaryOp::CmpNe, BinaryInputs{{UnaryOp::Plain, UnaryOp::Plain}, {OperandKind::GprRs, OperandKind::GprRt}}, false, false};
    TranslationContext context;
    LiveGeneratorInputs inputs;
    for (auto _ : state) {
        // A new generator is made for each iteration, so its construction and the release of the
        // output are part of the measured time.
        LiveGenerator generator(1, inputs);
        generator.emit_function_begin("bench", 0);
        // Each pass emits four counted operations: an add, a load, a branch and a store inside the
        // branch. 1000 operations therefore take 250 passes. The closing branch end is not
        // counted, and the argument should be a multiple of four for the item count to be exact.
        for (int i = 0; i < operations; i += 4) {
            generator.emit_binary_operation(addu, regs(8, 9, 10));
            generator.emit_binary_operation(lw, regs(0, 29, 11, 0x10));
            generator.emit_branch_begin(bne, regs(0, 8, 11));
            generator.emit_store_operation(sw, regs(0, 29, 8, 0x14));
            generator.emit_branch_end();
        }
        generator.emit_return(context, 0);
        generator.emit_function_end();
        LiveGeneratorOutput output = generator.finish();
        benchmark::DoNotOptimize(output.functions.data());
        if (!output.good) state.SkipWithError("generation failed");
    }
    state.SetItemsProcessed(state.iterations() * operations);
}
BENCHMARK(BM_EmitAndFinish)->Arg(1000)->Arg(20000);

constexpr int calls_per_run = 100;

// The caller is function 0 and the callee function 1. The calls name index 1 before that function
// has been emitted, so both must go through the same generator.
LiveGeneratorOutput build_caller(bool patchable) {
    TranslationContext context;
    LiveGenerator generator(2, LiveGeneratorInputs{});
    generator.emit_function_begin("caller", 0);
    for (int i = 0; i < calls_per_run; ++i) {
        if (patchable) generator.emit_call_reference_symbol(context, 1, 0, 0x40);
        else generator.emit_call_function(context, 1);
    }
    generator.emit_return(context, 0);
    generator.emit_function_end();
    generator.emit_function_begin("callee", 1);
    generator.emit_return(context, 1);
    generator.emit_function_end();
    LiveGeneratorOutput output = generator.finish();
    // A patchable call goes through a pointer slot, which can only be filled after finish() has
    // given the callee an address. Every slot gets the same target.
    for (size_t i = 0; i < output.reference_call_count(); ++i) {
        output.set_reference_call_target(i, reinterpret_cast<const void*>(output.functions[1]));
    }
    return output;
}

void run_calls(benchmark::State& state, bool patchable) {
    LiveGeneratorOutput output = build_caller(patchable);
    if (!output.good) {
        state.SkipWithError("generation failed");
        return;
    }
    // A small buffer is enough because the generated functions contain only calls and returns,
    // with no loads or stores of guest memory.
    std::vector<uint8_t> memory(16);
    zephr_context ctx{};
    for (auto _ : state) {
        output.functions[0](memory.data(), &ctx);
        benchmark::ClobberMemory();
    }
    // Counting 100 calls per run spreads the cost of entering and leaving the caller thinly over
    // the calls.
    state.SetItemsProcessed(state.iterations() * calls_per_run);
}

void BM_PatchableCallSite(benchmark::State& state) { run_calls(state, true); }
void BM_DirectCall(benchmark::State& state) { run_calls(state, false); }
BENCHMARK(BM_PatchableCallSite);
BENCHMARK(BM_DirectCall);

}  // namespace

BENCHMARK_MAIN();
