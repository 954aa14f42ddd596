// The mod symbol file reader and what runs on a context it read: the decoder
// and the function analysis over every function, and the writer, whose file
// must read back. An input is a 4-byte little-endian length, that many bytes
// of "mod_syms.bin", and the rest as "mod_binary.bin". A failed read must
// leave the context empty.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "n64zephr/analysis.h"
#include "n64zephr/decoder.h"
#include "n64zephr/symbol_file.h"

namespace {

const N64Zephr::BaseSectionMap& base_sections() {
    static const N64Zephr::BaseSectionMap map = {{0x00001000, 0}, {0x00123450, 7}};
    return map;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const size_t symbols_size = std::min<size_t>(le32(data), size - 4);
    const std::span<const uint8_t> symbols(data + 4, symbols_size);
    const std::span<const uint8_t> image(data + 4 + symbols_size, size - 4 - symbols_size);

    N64Zephr::TranslationContext ctx;
    if (N64Zephr::parse_mod_symbols(symbols, image, base_sections(), ctx) != N64Zephr::mod_symbols_ok) {
        // A failed read leaves nothing behind.
        if (!ctx.sections.empty() || !ctx.functions.empty() || !ctx.dependencies.empty()) std::abort();
        return 0;
    }
    ctx.rom.assign(image.begin(), image.end());

    std::vector<N64Zephr::Instruction> instructions;
    std::vector<N64Zephr::JumpTable> tables;
    for (const N64Zephr::Function& function : ctx.functions) {
        instructions.clear();
        for (size_t k = 0; k < function.words.size(); ++k) {
            const N64Zephr::Instruction instruction =
                N64Zephr::decode(__builtin_bswap32(function.words[k]), function.vram + static_cast<uint32_t>(4 * k));
            (void)instruction.text();
            instructions.push_back(instruction);
        }
        N64Zephr::analyze_function(ctx, function, instructions, tables);
    }

    // What the writer gives reads back.
    ctx.section_functions.resize(ctx.sections.size());
    for (size_t f = 0; f < ctx.functions.size(); ++f)
        ctx.section_functions[ctx.functions[f].section_index].push_back(f);
    ctx.reference_sections.resize(8);
    for (const auto& [vrom, index] : base_sections()) ctx.reference_sections[index].vrom = vrom;
    const std::vector<uint8_t> written = N64Zephr::write_mod_symbols(ctx);
    if (written.empty()) return 0;
    N64Zephr::TranslationContext back;
    const int result = N64Zephr::parse_mod_symbols(written, image, base_sections(), back);
    // The written file reads back whenever the first one did.
    if (result != N64Zephr::mod_symbols_ok || back.functions.size() != ctx.functions.size()) std::abort();
    return 0;
}

