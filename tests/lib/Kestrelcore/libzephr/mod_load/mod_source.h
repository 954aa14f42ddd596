// A mod's code for the loading tests: sections of hand-assembled MIPS
// functions and data, the symbol file that describes them (written by the
// test bench's own builder), and the package folder that holds both.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "mod_test_packages.h"
#include "testbench/mod_symbols_builder.h"

namespace mod_load_test {

constexpr uint32_t reloc_32 = 2, reloc_26 = 4, reloc_hi16 = 5, reloc_lo16 = 6;
constexpr uint32_t local_section = 0x80000000u;
constexpr uint32_t import_section = 0xFFFFFFFEu;
constexpr uint32_t event_section = 0xFFFFFFFDu;

struct ModSource {
    testbench::ModSymbolsFile syms;
    std::vector<uint8_t> binary;

    // A section at `vram` holding the functions, then `data` bytes; returns
    // its index. Function j of the section gets the next global index.
    uint32_t add_section(uint32_t vram, const std::vector<std::vector<uint32_t>>& functions,
                         const std::vector<uint8_t>& data = {}, uint32_t bss = 0, uint32_t flags = 0) {
        testbench::ModSymbolsFile::Section section;
        section.flags = flags;
        section.rom_offset = static_cast<uint32_t>(binary.size());
        section.vram = vram;
        section.bss_size = bss;
        for (const auto& words : functions) {
            section.functions.push_back({static_cast<uint32_t>(binary.size()) - section.rom_offset,
                                         static_cast<uint32_t>(words.size() * 4)});
            for (uint32_t w : words)
                for (int shift = 24; shift >= 0; shift -= 8) binary.push_back(static_cast<uint8_t>(w >> shift));
        }
        binary.insert(binary.end(), data.begin(), data.end());
        section.size = static_cast<uint32_t>(binary.size()) - section.rom_offset;
        syms.sections.push_back(section);
        return static_cast<uint32_t>(syms.sections.size() - 1);
    }
    void reloc(uint32_t section, uint32_t offset, uint32_t type, uint32_t target, uint32_t target_section) {
        syms.sections[section].relocs.push_back({offset, type, target, target_section});
    }
    uint32_t dependency(const std::string& name) {
        syms.dependencies.push_back(syms.add_string(name));
        return static_cast<uint32_t>(syms.dependencies.size() - 1);
    }
    uint32_t import(const std::string& name, uint32_t dependency_index) {
        syms.imports.push_back({syms.add_string(name), dependency_index});
        return static_cast<uint32_t>(syms.imports.size() - 1);
    }
    void export_function(uint32_t function, const std::string& name) {
        syms.exports.push_back({function, syms.add_string(name)});
    }
    uint32_t event(const std::string& name) {
        syms.events.push_back(syms.add_string(name));
        return static_cast<uint32_t>(syms.events.size() - 1);
    }
    void callback(uint32_t dependency_index, const std::string& event_name, uint32_t function) {
        syms.dependency_events.push_back({syms.add_string(event_name), dependency_index});
        syms.callbacks.push_back({static_cast<uint32_t>(syms.dependency_events.size() - 1), function});
    }
    void replace(uint32_t function, uint32_t section_rom, uint32_t vram, uint32_t flags = 0) {
        syms.replacements.push_back({function, section_rom, vram, flags});
    }
    void hook(uint32_t function, uint32_t section_rom, uint32_t vram, bool at_return) {
        syms.hooks.push_back({function, section_rom, vram, at_return ? 1u : 0u});
    }

    static std::string text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }
    // The package folder with both code files (and `more`).
    void write(const std::filesystem::path& folder, const std::string& manifest,
               std::vector<testbench::ZipEntry> more = {}) const {
        more.push_back({"mod_syms.bin", text(syms.bytes()), false, {}});
        more.push_back({"mod_binary.bin", text(binary), false, {}});
        mod_test::folder_mod(folder, manifest, std::move(more));
    }
};

}  // namespace mod_load_test
