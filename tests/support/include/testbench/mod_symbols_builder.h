// Builds mod symbol files ("mod_syms.bin") field by field for tests, written
// from the file format itself rather than with the production writer. Every
// count is written from its list unless an override says otherwise, so a
// test can make a file lie about its contents.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testbench {

struct ModSymbolsFile {
    struct Name {
        uint32_t start = 0;
        uint32_t size = 0;
    };
    struct Function {
        uint32_t offset = 0;
        uint32_t size = 0;
    };
    struct Reloc {
        uint32_t offset = 0;
        uint32_t type = 0;
        uint32_t target = 0;  // offset in the target section, or the symbol index
        uint32_t target_section = 0;
    };
    struct Section {
        uint32_t flags = 0;
        uint32_t rom_offset = 0;
        uint32_t vram = 0;
        uint32_t size = 0;
        uint32_t bss_size = 0;
        std::vector<Function> functions;
        std::vector<Reloc> relocs;
        std::optional<uint32_t> function_count;  // overrides functions.size()
        std::optional<uint32_t> reloc_count;     // overrides relocs.size()
    };
    struct NameWithIndex {
        Name name;
        uint32_t index = 0;  // dependency index
    };
    struct Export {
        uint32_t function = 0;
        Name name;
    };
    struct Callback {
        uint32_t dependency_event = 0;
        uint32_t function = 0;
    };
    using Binding = std::array<uint32_t, 4>;  // function, section vrom, vram, flags

    std::array<char, 8> magic = {'N', '6', '4', 'Z', 'S', 'Y', 'M', 'S'};
    uint32_t version = 1;
    std::string strings;                    // padded with zero bytes to a multiple of 4
    std::optional<uint32_t> string_size;    // overrides the padded size in the counts
    std::optional<uint32_t> section_count;  // overrides sections.size()
    std::vector<Section> sections;
    std::vector<Name> dependencies;
    std::vector<NameWithIndex> imports;
    std::vector<NameWithIndex> dependency_events;
    std::vector<Binding> replacements;
    std::vector<Export> exports;
    std::vector<Callback> callbacks;
    std::vector<Name> events;
    std::vector<Binding> hooks;

    // Appends a name to the string data and gives its range.
    Name add_string(std::string_view text);
    std::vector<uint8_t> bytes() const;
};

}  // namespace testbench
