#include "mod_symbols_fuzz.h"

#include <cstdlib>
#include <span>

#include "n64zephr/analysis.h"
#include "n64zephr/decoder.h"
#include "n64zephr/symbol_file.h"
#include "testbench/mips_encoder.h"
#include "testbench/mod_symbols_builder.h"

namespace {

const N64Zephr::BaseSectionMap& base_sections() {
    static const N64Zephr::BaseSectionMap map = {{0x00001000, 0}, {0x00123450, 7}};
    return map;
}

uint32_t le32(const uint8_t* p) {
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

std::vector<uint8_t> input_of(const std::vector<uint8_t>& symbols, const std::vector<uint8_t>& image) {
    std::vector<uint8_t> input;
    for (int shift = 0; shift < 32; shift += 8) input.push_back(static_cast<uint8_t>(symbols.size() >> shift));
    input.insert(input.end(), symbols.begin(), symbols.end());
    input.insert(input.end(), image.begin(), image.end());
    return input;
}

void put_be32(std::vector<uint8_t>& out, uint32_t w) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<uint8_t>(w >> shift));
}

}  // namespace

void run_mod_symbols_input(const uint8_t* data, size_t size) {
    if (size < 4) return;
    const size_t symbols_size = std::min<size_t>(le32(data), size - 4);
    const std::span<const uint8_t> symbols(data + 4, symbols_size);
    const std::span<const uint8_t> image(data + 4 + symbols_size, size - 4 - symbols_size);

    N64Zephr::TranslationContext ctx;
    if (N64Zephr::parse_mod_symbols(symbols, image, base_sections(), ctx) != N64Zephr::mod_symbols_ok) {
        // A failed read leaves nothing behind.
        if (!ctx.sections.empty() || !ctx.functions.empty() || !ctx.dependencies.empty()) std::abort();
        return;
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
    if (written.empty()) return;
    N64Zephr::TranslationContext back;
    const int result = N64Zephr::parse_mod_symbols(written, image, base_sections(), back);
    // An export's function may lose its name's uniqueness only if the file
    // named one function twice, which the reader refuses; so the written
    // file reads back whenever the first did.
    if (result != N64Zephr::mod_symbols_ok || back.functions.size() != ctx.functions.size()) std::abort();
}

std::vector<std::vector<uint8_t>> mod_symbols_seed_inputs() {
    namespace m = testbench::mips;
    using testbench::ModSymbolsFile;
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(input_of(ModSymbolsFile{}.bytes(), {}));

    // One function with a switch through a jump table that follows it.
    std::vector<uint8_t> image;
    const uint32_t vram = 0x81000000, table = vram + 0x40;
    for (uint32_t w :
         {m::lui(m::at, (table + 0x8000) >> 16), m::addu(m::at, m::at, m::t6),
          m::lw(m::t6, static_cast<int16_t>(table & 0xFFFF), m::at), m::jr(m::t6), m::nop(),
          m::addiu(m::sp, m::sp, -0x18), m::sw(m::ra, 0x14, m::sp), m::jal(0x81000000), m::lw(m::ra, 0x14, m::sp),
          m::jr(m::ra), m::addiu(m::sp, m::sp, 0x18), m::nop(), m::nop(), m::nop(), m::nop(), m::nop()})
        put_be32(image, w);
    for (uint32_t k = 0; k < 3; ++k) put_be32(image, vram + 4 * (5 + k));
    put_be32(image, 0);

    ModSymbolsFile f;
    const auto star = f.add_string("*"), self = f.add_string("."), other = f.add_string("other");
    f.dependencies = {star, self, other, other};
    const auto draw = f.add_string("draw");
    f.imports = {{draw, 2}, {draw, 0}};
    const auto tick = f.add_string("tick");
    f.dependency_events = {{tick, 0}, {tick, 0}};
    f.replacements = {{0, 0x1000, 0x80001234, 1}};
    f.exports = {{0, f.add_string("entry")}};
    f.callbacks = {{0, 0}};
    f.events = {f.add_string("changed")};
    f.hooks = {{0, 0x123450, 0x80200000, 0}};
    ModSymbolsFile::Section code;
    code.vram = vram;
    code.size = 0x50;
    code.functions = {{0x0, 0x40}};
    code.relocs = {{0x0, 5, 0x40, 0x80000000},  {0x8, 6, 0x40, 0x80000000},  {0x1C, 4, 0, 0xFFFFFFFE},
                   {0x40, 2, 0x14, 0x80000000}, {0x44, 2, 0x20, 0x00001000}, {0x48, 4, 0, 0xFFFFFFFD}};
    f.sections = {code};
    seeds.push_back(input_of(f.bytes(), image));
    f.sections[0].flags = 3;
    seeds.push_back(input_of(f.bytes(), image));
    return seeds;
}
