/*
 * Rebuilds a translator context from the registered patch image and its section, function and
 * relocation tables, then translates it whole and binds its outside calls. The constructor does
 * all of this in that order, and a stage that fails leaves its text in error_. Later lookups go
 * from guest address to function index to the handle's code.
 */
#include "image_code.h"

#include <cstring>
#include <vector>

#include "zephr/mod_hooks.h"
#include "zephr/sections.h"

namespace patch_image_test {

ImageCode::ImageCode() {
    const auto [bytes, length] = zephr::get_patch_data();
    context_.rom.assign(bytes, bytes + length);
    context_.reference_sections_relocatable = true;
    context_.skip_symbol_checks = true;
    context_.lookup_all_calls = true;
    std::vector<uint64_t> section_indices;
    // A RAM address of -1 ends the section list. Each pass appends one section, so s is also its
    // index in context_.sections, which section_index and section_indices rely on.
    for (std::size_t s = 0; zephr::get_patch_section_ram(s) != -1; ++s) {
        N64Zephr::Section section;
        section.rom_offset = static_cast<uint32_t>(zephr::get_patch_section_rom(s));
        section.vram = static_cast<uint32_t>(zephr::get_patch_section_ram(s));
        section.name = "patch_section_" + std::to_string(s);
        const auto [relocs, reloc_count] = zephr::get_patch_section_relocs(s);
        section.relocatable = reloc_count != 0;
        for (std::size_t k = 0; k < reloc_count; ++k) {
            N64Zephr::Reloc reloc;
            // Table offsets count from the section's start, while the context takes guest
            // addresses: offset 0x10 in a section at 0x80500000 becomes 0x80500010.
            reloc.address = section.vram + relocs[k].offset;
            reloc.target_section_offset = relocs[k].target_offset;
            reloc.target_section = relocs[k].target_section;
            reloc.type = static_cast<uint8_t>(relocs[k].type);
            reloc.reference_symbol = true;
            section.relocs.push_back(reloc);
        }
        std::vector<std::size_t> functions;
        for (std::size_t f = 0; const SectionFunction* entry = zephr::get_patch_function(s, f); ++f) {
            N64Zephr::Function function;
            function.vram = section.vram + entry->offset;
            function.rom_offset = section.rom_offset + entry->offset;
            function.name = "patch_function_" + std::to_string(context_.functions.size());
            function.section_index = static_cast<uint16_t>(s);
            function.words.resize(entry->rom_size / 4);
            std::memcpy(function.words.data(), bytes + function.rom_offset, function.words.size() * 4);
            // The size before the push is the index this function is about to get, so these
            // entries must be written before the push_back below. If two functions shared an
            // address, index_by_address_ would keep the later one and functions_by_vram both.
            index_by_address_[function.vram] = context_.functions.size();
            context_.functions_by_vram[function.vram].push_back(context_.functions.size());
            functions.push_back(context_.functions.size());
            context_.functions.push_back(std::move(function));
        }
        context_.sections.push_back(std::move(section));
        context_.section_functions.push_back(std::move(functions));
        section_indices.push_back(s);
    }
    handle_ = std::make_unique<zephr::mods::LiveZephrilerCodeHandle>(
        context_, zephr::mods::runtime_code_load_inputs(0, zephr::game_section_addresses()), zephr::mods::HookSlotMap{},
        zephr::mods::HookSlotMap{}, section_indices, true);
    if (!handle_->is_good()) {
        error_ = "the live translator did not translate the patch image";
        return;
    }
    std::string detail;
    if (handle_->bind_reference_symbols(context_, detail, {}) != zephr::CodeModLoadError::Good)
        error_ = "a call of the patch image is not bound: " + detail;
}

ImageCode::~ImageCode() = default;

zephr_func_t* ImageCode::function(uint32_t guest_address) const {
    // After an error every lookup gives null, even for a known address, so a handle that did not
    // translate or bind is not asked for code.
    const auto it = index_by_address_.find(guest_address);
    return it == index_by_address_.end() || !error_.empty() ? nullptr : handle_->function_at(it->second);
}

}  // namespace patch_image_test
