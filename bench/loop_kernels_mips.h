// The MIPS loop kernels of the generated-code speed benchmark (array
// checksum, word copy, a float loop), shared by the benchmark and the
// build-time tool that writes their C text.
#pragma once

#include <cstdint>
#include <vector>

#include "n64zephr/context.h"
#include "testbench/mips_encoder.h"
#include "testbench/mips_function_builder.h"

enum Kernel { checksum = 0, word_copy = 1, float_sum = 2 };

inline std::vector<uint32_t> kernel_words(Kernel kernel) {
    using namespace testbench::mips;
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

// One section at 0x80001000 with the three kernels, named as their C text is.
inline void build_loop_kernel_context(N64Zephr::TranslationContext& context) {
    context.sections.resize(1);
    context.sections[0].vram = 0x80001000;
    context.section_functions.resize(1);
    testbench::add_mips_function(context, "c_text_checksum", kernel_words(checksum));
    testbench::add_mips_function(context, "c_text_word_copy", kernel_words(word_copy));
    testbench::add_mips_function(context, "c_text_float_sum", kernel_words(float_sum));
}
