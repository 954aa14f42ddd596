#include "zephr/mod_code_handle.h"

#include <cinttypes>
#include <cstdio>

#include "n64zephr/context.h"
#include "zephr/sections.h"

namespace zephr::mods {
namespace {

constexpr uint8_t reloc_mips_26 = 4;

template <typename T>
T* symbol_as(const DynamicLibrary& library, const char* name) {
    return static_cast<T*>(library.find_symbol(name));
}

}  // namespace

std::string mod_function_symbol(const std::string& name, std::size_t function_index) {
    return name.empty() ? "mod_func_" + std::to_string(function_index) : name;
}

std::string missing_reference_detail(uint16_t section, uint32_t offset) {
    char text[64];
    std::snprintf(text, sizeof text, "section: %x func offset: 0x%" PRIx32, static_cast<unsigned>(section), offset);
    return text;
}

DynamicLibraryCodeHandle::DynamicLibraryCodeHandle(const std::filesystem::path& library_path,
                                                   const N64Zephr::TranslationContext& context,
                                                   const ModCodeHandleInputs& inputs)
    : library_(open_dynamic_library(library_path)) {
    if (!library_->loaded()) return;

    functions_.resize(context.functions.size());
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        const std::string symbol = mod_function_symbol(context.functions[i].name, i);
        functions_[i] = reinterpret_cast<zephr_func_t*>(library_->find_symbol(symbol.c_str()));
        if (functions_[i] == nullptr) return;
    }

    // Every one of the eleven is looked up, so that each missing one counts.
    good_ = true;
    auto look_up = [&](auto*& into, const char* name) {
        into = symbol_as<std::remove_pointer_t<std::remove_reference_t<decltype(into)>>>(*library_, name);
        if (into == nullptr) good_ = false;
    };
    look_up(imported_funcs_, "imported_funcs");
    look_up(reference_symbol_funcs_, "reference_symbol_funcs");
    look_up(base_event_index_, "base_event_index");
    look_up(zephr_trigger_event_, "zephr_trigger_event");
    look_up(get_function_, "get_function");
    look_up(cop0_status_write_, "cop0_status_write");
    look_up(cop0_status_read_, "cop0_status_read");
    look_up(switch_error_, "switch_error");
    look_up(do_break_, "do_break");
    look_up(reference_section_addresses_, "reference_section_addresses");
    look_up(section_addresses_, "section_addresses");
    if (!good_) return;

    *base_event_index_ = inputs.base_event_index;
    *zephr_trigger_event_ = reinterpret_cast<void*>(inputs.zephr_trigger_event);
    *get_function_ = reinterpret_cast<void*>(inputs.get_function);
    *cop0_status_write_ = reinterpret_cast<void*>(inputs.cop0_status_write);
    *cop0_status_read_ = reinterpret_cast<void*>(inputs.cop0_status_read);
    *switch_error_ = reinterpret_cast<void*>(inputs.switch_error);
    *do_break_ = reinterpret_cast<void*>(inputs.do_break);
    *reference_section_addresses_ = inputs.reference_section_addresses;
}

void DynamicLibraryCodeHandle::set_import(std::size_t import_index, zephr_func_t* function) {
    imported_funcs_[import_index] = function;
}

CodeModLoadError DynamicLibraryCodeHandle::bind_reference_symbols(const N64Zephr::TranslationContext& context,
                                                                  std::string& detail, const BasePatchedSet&) {
    std::size_t bound = 0;
    for (const N64Zephr::Section& section : context.sections) {
        for (const N64Zephr::Reloc& reloc : section.relocs) {
            if (reloc.type != reloc_mips_26 || !reloc.reference_symbol) continue;
            if (reloc.target_section == N64Zephr::section_event || reloc.target_section == N64Zephr::section_import)
                continue;
            zephr_func_t* function = find_function_in_section(reloc.target_section, reloc.target_section_offset);
            if (function == nullptr) {
                detail = missing_reference_detail(reloc.target_section, reloc.target_section_offset);
                return CodeModLoadError::ReferenceSymbolMissing;
            }
            reference_symbol_funcs_[bound++] = function;
        }
    }
    return CodeModLoadError::Good;
}

uint32_t DynamicLibraryCodeHandle::first_event_index() const {
    return base_event_index_ != nullptr ? *base_event_index_ : 0;
}

void DynamicLibraryCodeHandle::set_section_address(std::size_t section_index, uint32_t guest_address) {
    section_addresses_[section_index] = guest_address;
}

zephr_func_t* DynamicLibraryCodeHandle::function_at(std::size_t function_index) const {
    return functions_[function_index];
}

}  // namespace zephr::mods
