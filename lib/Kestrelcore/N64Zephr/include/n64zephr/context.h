// The translation context: everything the live translator knows about one
// body of MIPS code (a mod's): its sections with their relocations, its
// functions with their instruction words, and the mod-level bindings the mod
// loader acts on (dependencies, imports, dependency events, replacements,
// exports, callbacks, events, hooks). A plain record of tables, filled from
// the mod's symbol file, completed by the mod loader and read while the
// mod's functions are translated; one thread builds and uses it.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace N64Zephr {

// Target-section values of a relocation that name no section.
constexpr uint16_t section_absolute = 0xFFFE;  // must be resolved before the context is written
constexpr uint16_t section_import = 0xFFFD;    // symbol_index is an import
constexpr uint16_t section_event = 0xFFFC;     // symbol_index is an event of this mod

struct Reloc {
    uint32_t address = 0;                // guest address of the relocated instruction or word
    uint32_t target_section_offset = 0;  // 0 for import and event relocations
    uint32_t symbol_index = 0;           // import or event index, 0 otherwise
    uint16_t target_section = 0;
    uint8_t type = 0;  // R_MIPS_32 (2), R_MIPS_26 (4), R_MIPS_HI16 (5), R_MIPS_LO16 (6)
    bool reference_symbol = false;  // the target lies outside this context's own sections
};

struct Section {
    uint32_t rom_offset = 0;  // in the code image
    uint32_t vram = 0;
    uint32_t size = 0;
    uint32_t bss_size = 0;
    std::vector<Reloc> relocs;
    std::string name;
    bool relocatable = false;
    bool fixed_address = false;
    bool globally_loaded = false;
    std::optional<uint32_t> got_address;
};

struct Function {
    uint32_t vram = 0;
    uint32_t rom_offset = 0;
    std::vector<uint32_t> words;  // in the image's byte order (big-endian words as they stand)
    std::string name;             // the export name; empty when not exported
    uint16_t section_index = 0;
    bool stubbed = false;
    std::map<int32_t, std::string> injected_lines;  // -1: the start of the function
};

struct ReferenceSection {
    uint32_t vrom = 0;
    bool relocatable = false;
};

struct ReferenceSymbol {
    std::string name;
    uint16_t section_index = 0;
    uint32_t section_offset = 0;
    bool is_function = false;
};

struct EventSymbol : ReferenceSymbol {};

struct ImportSymbol : ReferenceSymbol {
    uint64_t dependency_index = 0;
};

struct DependencyEvent {
    uint64_t dependency_index = 0;
    std::string name;
};

struct Callback {
    uint64_t function_index = 0;
    uint64_t dependency_event_index = 0;
};

struct FunctionReplacement {
    uint32_t func_index = 0;
    uint32_t game_section_vrom = 0;
    uint32_t game_vram = 0;
    uint32_t flags = 0;
};

struct FunctionHook {
    uint32_t func_index = 0;
    uint32_t game_section_vrom = 0;
    uint32_t game_vram = 0;
    uint32_t flags = 0;
};

struct TranslationContext {
    std::vector<ReferenceSection> reference_sections;
    std::vector<ReferenceSymbol> reference_symbols;
    std::unordered_map<std::string, std::pair<uint16_t, uint64_t>> symbols_by_name;
    bool reference_sections_relocatable = false;
    std::vector<Section> sections;
    std::vector<Function> functions;
    std::vector<std::vector<size_t>> section_functions;
    std::unordered_map<uint32_t, std::vector<size_t>> functions_by_vram;
    std::unordered_map<uint16_t, uint16_t> section_remap;
    std::vector<uint8_t> rom;
    bool skip_symbol_checks = true;
    bool lookup_all_calls = false;
    std::vector<std::string> dependencies;
    std::unordered_map<std::string, size_t> dependencies_by_name;
    std::vector<ImportSymbol> import_symbols;
    std::vector<DependencyEvent> dependency_events;
    std::vector<std::unordered_map<std::string, size_t>> dependency_events_by_name;
    std::vector<std::unordered_map<std::string, size_t>> dependency_imports_by_name;
    std::vector<FunctionReplacement> replacements;
    std::vector<uint64_t> exported_functions;
    std::vector<Callback> callbacks;
    std::vector<EventSymbol> event_symbols;
    std::vector<FunctionHook> hooks;
    bool trace = false;

    TranslationContext() = default;
    TranslationContext(const TranslationContext&) = delete;
    TranslationContext& operator=(const TranslationContext&) = delete;
    TranslationContext(TranslationContext&& other) noexcept;
    // Takes every table; the source is left empty and reusable. Assigning a
    // context to itself keeps it unchanged.
    TranslationContext& operator=(TranslationContext&& other) noexcept;

    // A name already present changes nothing.
    void add_dependency(const std::string& name);
    // The caller guarantees dependency_index < number of dependencies.
    void add_import_symbol(const std::string& name, size_t dependency_index);
    // False, with nothing changed, when the dependency index is out of range;
    // a name already held by that dependency gives its existing index.
    bool add_dependency_event(const std::string& name, size_t dependency_index, size_t& out_index);
    bool add_callback(size_t dependency_event_index, size_t function_index);
    void add_event_symbol(const std::string& name);
};

}  // namespace N64Zephr
