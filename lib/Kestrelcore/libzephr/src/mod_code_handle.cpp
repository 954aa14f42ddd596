/*
 * Gives a mod's translated functions a common form that the loader can bind and call, from either
 * of two sources. One handle opens a prebuilt library and writes the runtime's entry points into
 * variables that the library exports; the other generates machine code in memory and gives the
 * generator the same entry points at construction. After that both follow one path: reference
 * calls are resolved by section and offset, imports and section addresses are filled in by index,
 * and functions are handed out by their index in the translation context. The caller must see a
 * good handle before using the binding methods, because they rely on tables that a complete
 * construction fills.
 */
#include "zephr/mod_code_handle.h"

#include <cinttypes>
#include <cstdio>
#include <sstream>

#include "n64zephr/context.h"
#include "n64zephr/live_generator.h"
#include "vantrel/message_queues.h"
#include "zephr/cop0.h"
#include "zephr/mod_events.h"
#include "zephr/mod_hooks.h"
#include "zephr/sections.h"
#include "zephr/traps.h"

namespace zephr::mods {
namespace {

// The ELF relocation number of a MIPS jump target. A reference relocation of another type takes no
// slot in bind_reference_symbols.
constexpr uint8_t reloc_mips_26 = 4;

template <typename T>
T* symbol_as(const DynamicLibrary& library, const char* name) {
    return static_cast<T*>(library.find_symbol(name));
}

}  // namespace

// An unnamed function is known by its position, so index 7 becomes "mod_func_7". The library must
// export each function under exactly this name, since the constructor below looks it up that way.
std::string mod_function_symbol(const std::string& name, std::size_t function_index) {
    return name.empty() ? "mod_func_" + std::to_string(function_index) : name;
}

// The section address table is passed on as a pointer, not copied, so it must stay in place for as
// long as code built from these inputs can run.
ModCodeHandleInputs runtime_code_load_inputs(uint32_t base_event_index, const uint32_t* reference_section_addresses) {
    ModCodeHandleInputs in;
    in.base_event_index = base_event_index;
    in.zephr_trigger_event = zephr_trigger_event;
    in.get_function = get_function;
    in.cop0_status_write = ::cop0_status_write;
    in.cop0_status_read = ::cop0_status_read;
    in.switch_error = ::switch_error;
    in.do_break = ::do_break;
    in.reference_section_addresses = reference_section_addresses;
    return in;
}

// The longest text, "section: ffff func offset: 0xffffffff", has 37 characters, so the 64-byte
// buffer cannot cut it short.
std::string missing_reference_detail(uint16_t section, uint32_t offset) {
    char text[64];
    std::snprintf(text, sizeof text, "section: %x func offset: 0x%" PRIx32, static_cast<unsigned>(section), offset);
    return text;
}

// Works in stages, each needing the one before: the library opens, each function resolves, the
// exported variables resolve. The inputs are written last, so a library that lacks a symbol has
// none of its variables changed.
DynamicLibraryCodeHandle::DynamicLibraryCodeHandle(const std::filesystem::path& library_path,
                                                   const N64Zephr::TranslationContext& context,
                                                   const ModCodeHandleInputs& inputs)
    : library_(open_dynamic_library(library_path)) {
    if (!library_->loaded()) return;

    // Kept in context order, so that an index into context.functions is also an index for
    // function_at.
    functions_.resize(context.functions.size());
    for (std::size_t i = 0; i < context.functions.size(); ++i) {
        const std::string symbol = mod_function_symbol(context.functions[i].name, i);
        functions_[i] = reinterpret_cast<zephr_func_t*>(library_->find_symbol(symbol.c_str()));
        // A single missing function ends the construction before good_ can become true.
        if (functions_[i] == nullptr) return;
    }

    // Every one of the eleven is looked up, so that each missing one counts.
    good_ = true;
    // The field's own type picks the cast: stripping the reference and the pointer from
    // decltype(into) gives the T of symbol_as, so a uint32_t* field is looked up as uint32_t.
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
    // Past this point each of the pointers is non-null, which the writes below depend on.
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

// Slots are numbered by the order of this walk, which must match the numbering in the library.
// Each accepted relocation takes its own slot, even when two of them call the same function. With
// a call, a data word and another call, all to reference symbols, the two calls get slots 0 and 1.
CodeModLoadError DynamicLibraryCodeHandle::bind_reference_symbols(const N64Zephr::TranslationContext& context,
                                                                  std::string& detail, const BasePatchedSet&) {
    std::size_t bound = 0;
    for (const N64Zephr::Section& section : context.sections) {
        for (const N64Zephr::Reloc& reloc : section.relocs) {
            if (reloc.type != reloc_mips_26 || !reloc.reference_symbol) continue;
            // These calls have no reference section to search and must not use up a slot; imports
            // are bound through set_import instead.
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

// Gives 0 when the library has no such variable.
uint32_t DynamicLibraryCodeHandle::first_event_index() const {
    return base_event_index_ != nullptr ? *base_event_index_ : 0;
}

void DynamicLibraryCodeHandle::set_section_address(std::size_t section_index, uint32_t guest_address) {
    section_addresses_[section_index] = guest_address;
}

// The index is not tested here; link_mod_code compares its indices with context.functions.size()
// before it calls.
zephr_func_t* DynamicLibraryCodeHandle::function_at(std::size_t function_index) const {
    return functions_[function_index];
}

LiveZephrilerCodeHandle::LiveZephrilerCodeHandle(const N64Zephr::TranslationContext& context,
                                                 const ModCodeHandleInputs& inputs, const HookSlotMap& entry_hooks,
                                                 const HookSlotMap& return_hooks,
                                                 const std::vector<uint64_t>& section_table_indices, bool is_patch)
    : first_event_index_(inputs.base_event_index) {
    // A normal mod owns its table, all zeros until set_section_address fills it. The generator
    // receives a pointer to the elements, so the vector must not be resized afterwards.
    if (!is_patch) section_addresses_ = std::make_unique<std::vector<uint32_t>>(context.sections.size(), 0u);

    N64Zephr::LiveGeneratorInputs live;
    live.base_event_index = inputs.base_event_index;
    // Generated code passes the status value zero-extended in a 64-bit
    // register and reads the low 32 bits of the result, so the runtime's
    // register-wide forms are called as they are.
    using any_function = void (*)();
    live.cop0_status_write = reinterpret_cast<void (*)(zephr_context*, uint32_t)>(
        reinterpret_cast<any_function>(inputs.cop0_status_write));
    live.cop0_status_read =
        reinterpret_cast<uint32_t (*)(zephr_context*)>(reinterpret_cast<any_function>(inputs.cop0_status_read));
    live.switch_error = inputs.switch_error;
    live.do_break = inputs.do_break;
    live.get_function = inputs.get_function;
    live.syscall_handler = nullptr;
    live.pause_self = &vantrel::pause_self;
    live.trigger_event = inputs.zephr_trigger_event;
    live.reference_section_addresses = inputs.reference_section_addresses;
    // A patch uses the reference table for its own sections too, which is why it allocates none.
    live.section_addresses = is_patch ? inputs.reference_section_addresses : section_addresses_->data();
    live.run_hook = &run_hook;
    live.entry_hook_slots = entry_hooks;
    live.return_hook_slots = return_hooks;
    live.section_table_indices = section_table_indices;

    N64Zephr::LiveGenerator generator(context.functions.size(), live);
    bool translated = true;
    for (std::size_t i = 0; i < context.functions.size() && translated; ++i) {
        std::ostringstream scratch;
        translated = generator.translate_function_live(context, i, scratch, {}, true);
    }
    // Runs even after a failed translation, so that output_ is always set; good_ tells whether the
    // result is complete.
    output_ = std::make_unique<N64Zephr::LiveGeneratorOutput>(generator.finish());
    good_ = translated && output_->good && output_->functions.size() == context.functions.size();
}

LiveZephrilerCodeHandle::~LiveZephrilerCodeHandle() = default;

void LiveZephrilerCodeHandle::set_import(std::size_t import_index, zephr_func_t* function) {
    output_->set_import_target(import_index, reinterpret_cast<const void*>(function));
}

// The generator has recorded each call under a packed key, with the section in the low 16 bits and
// the offset in the high 32. Key 0x0000012000000005 means section 5, offset 0x120.
CodeModLoadError LiveZephrilerCodeHandle::bind_reference_symbols(const N64Zephr::TranslationContext&,
                                                                 std::string& detail, const BasePatchedSet&) {
    for (std::size_t i = 0; i < output_->reference_call_count(); ++i) {
        const uint64_t key = output_->reference_call_key(i);
        const auto section = static_cast<uint16_t>(key & 0xFFFF);
        const auto offset = static_cast<uint32_t>(key >> 32);
        zephr_func_t* function = find_function_in_section(section, offset);
        if (function == nullptr) {
            detail = missing_reference_detail(section, offset);
            return CodeModLoadError::ReferenceSymbolMissing;
        }
        output_->set_reference_call_target(i, reinterpret_cast<const void*>(function));
    }
    return CodeModLoadError::Good;
}

// Does nothing for a patch, which has no table, or for an index past the table.
void LiveZephrilerCodeHandle::set_section_address(std::size_t section_index, uint32_t guest_address) {
    if (section_addresses_ && section_index < section_addresses_->size()) (*section_addresses_)[section_index] = guest_address;
}

// Gives null for an index out of range, unlike the library handle.
zephr_func_t* LiveZephrilerCodeHandle::function_at(std::size_t function_index) const {
    return function_index < output_->functions.size() ? output_->functions[function_index] : nullptr;
}

std::size_t LiveZephrilerCodeHandle::function_count() const { return output_->functions.size(); }

}  // namespace zephr::mods
