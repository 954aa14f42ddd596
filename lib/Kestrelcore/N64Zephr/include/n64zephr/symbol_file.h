// The mod symbol file ("mod_syms.bin"): the sections, functions and
// relocations of a mod's code image ("mod_binary.bin") and its bindings.
// The reader fills a translation context from both files; every failure
// prints at most one line on standard output and leaves the context empty.
// Counts in the file are not trusted: nothing is sized or reserved beyond
// what the remaining bytes (or the image) can hold.
#pragma once

#include <cstdint>
#include <span>
#include <unordered_map>
#include <vector>

#include "n64zephr/context.h"

namespace N64Zephr {

// Target-section values of a relocation record in the file.
constexpr uint32_t symbol_file_import_section = 0xFFFFFFFE;
constexpr uint32_t symbol_file_event_section = 0xFFFFFFFD;
constexpr uint32_t symbol_file_local_section_flag = 0x80000000;

// Results of parse_mod_symbols.
enum ModSymbolsResult : int {
    mod_symbols_ok = 0,
    mod_symbols_not_a_symbol_file = 1,  // fewer than 12 bytes, or another magic
    mod_symbols_unknown_version = 2,
    mod_symbols_read_failed = 3,
    mod_symbols_beyond_image = 4,  // a function's words or a section's data extend past the image
};

// ROM address of every code section of the base game → its section index.
using BaseSectionMap = std::unordered_map<uint32_t, uint16_t>;

bool has_symbols_magic(std::span<const uint8_t> first_bytes);

int parse_mod_symbols(std::span<const uint8_t> symbol_file, std::span<const uint8_t> image,
                      const BaseSectionMap& base_sections, TranslationContext& context);

// Reads everything after the 12-byte header into the context. The functions'
// word lists stay empty: `function_sizes` receives each function's size in
// bytes, so the caller checks it against the image before sizing the lists.
bool read_mod_symbols(std::span<const uint8_t> symbol_file, const BaseSectionMap& base_sections,
                      TranslationContext& context, std::vector<uint32_t>& function_sizes);

// The whole file for a context; empty when the context cannot be written
// (a relocation that still names an absolute symbol or a missing section).
std::vector<uint8_t> write_mod_symbols(const TranslationContext& context);

}  // namespace N64Zephr
