// The MIPS loop kernels of the generated-code speed benchmark (array
// checksum, word copy, a float loop), shared by the benchmark and the
// build-time tool that writes their C text.
#pragma once

#include <cstdint>
#include <vector>

#include "n64zephr/context.h"
#include "testbench/mips_encoder.h"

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
    uint32_t vram = 0x80001000;
    const char* names[] = {"c_text_checksum", "c_text_word_copy", "c_text_float_sum"};
    for (Kernel k : {checksum, word_copy, float_sum}) {
        N64Zephr::Function function;
        function.vram = vram;
        function.rom_offset = vram - 0x80001000;
        function.name = names[k];
        for (uint32_t w : kernel_words(k)) {
            function.words.push_back(__builtin_bswap32(w));
            for (int shift = 24; shift >= 0; shift -= 8) context.rom.push_back(static_cast<uint8_t>(w >> shift));
        }
        vram += 4 * static_cast<uint32_t>(function.words.size());
        context.functions_by_vram[function.vram].push_back(context.functions.size());
        context.section_functions[0].push_back(context.functions.size());
        context.functions.push_back(std::move(function));
    }
    context.sections[0].size = vram - 0x80001000;
}
