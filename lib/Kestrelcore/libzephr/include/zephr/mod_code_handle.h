// Code handles: how the mod loader reaches a mod's code once it is placed.
// A handle holds one host function per function of the mod, takes the
// addresses of what the code needs from outside (imports, the game functions
// it calls by reference, the guest addresses of its own sections) and tells
// the mod's first global event index. DynamicLibraryCodeHandle takes the
// functions from a native library translated ahead of time;
// LiveZephrilerCodeHandle translates the mod's MIPS functions into machine
// code when it is made (and translates hooked game functions again).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zephr/func.h"
#include "zephr/mod_native_library.h"
#include "zephr/mod_types.h"

namespace N64Zephr {
struct TranslationContext;
struct LiveGeneratorOutput;
}

namespace zephr::mods {

// Every function of the base patch code: host function → {patch section,
// function index}.
using BasePatchedSet = std::unordered_map<zephr_func_t*, std::pair<std::size_t, std::size_t>>;

// What the loader hands a code handle for the code to call.
struct ModCodeHandleInputs {
    uint32_t base_event_index = 0;
    void (*zephr_trigger_event)(uint8_t* rdram, zephr_context* ctx, uint32_t event_index) = nullptr;
    zephr_func_t* (*get_function)(int32_t address) = nullptr;
    void (*cop0_status_write)(zephr_context* ctx, gpr value) = nullptr;
    gpr (*cop0_status_read)(zephr_context* ctx) = nullptr;
    void (*switch_error)(const char* function_name, uint32_t jr_address, uint32_t table_address) = nullptr;
    void (*do_break)(uint32_t instruction_address) = nullptr;
    const uint32_t* reference_section_addresses = nullptr;
};

// The inputs of the running program: its trigger, lookup, status and trap
// functions, with a table of the game sections' addresses by their place in
// the registry (as the symbol file's reference sections number them).
ModCodeHandleInputs runtime_code_load_inputs(uint32_t base_event_index, const uint32_t* reference_section_addresses);

class ModCodeHandle {
public:
    virtual ~ModCodeHandle() = default;
    virtual bool is_good() const = 0;
    virtual uint32_t api_version() const = 0;
    virtual void set_import(std::size_t import_index, zephr_func_t* function) = 0;
    // Binds every call from the mod's code into the game's own functions.
    // (Neither kind reads the base-patched set.)
    virtual CodeModLoadError bind_reference_symbols(const N64Zephr::TranslationContext& context, std::string& detail,
                                                    const BasePatchedSet& base_patched) = 0;
    virtual uint32_t first_event_index() const = 0;
    virtual void set_section_address(std::size_t section_index, uint32_t guest_address) = 0;
    virtual zephr_func_t* function_at(std::size_t function_index) const = 0;
};

// The symbol a native library exports a mod function under: its name, or
// "mod_func_" and its index when the symbol file gives it none.
std::string mod_function_symbol(const std::string& name, std::size_t function_index);

class DynamicLibraryCodeHandle final : public ModCodeHandle {
public:
    DynamicLibraryCodeHandle(const std::filesystem::path& library_path, const N64Zephr::TranslationContext& context,
                             const ModCodeHandleInputs& inputs);

    bool is_good() const override { return library_->loaded() && good_; }
    uint32_t api_version() const override { return library_->api_version(); }
    void set_import(std::size_t import_index, zephr_func_t* function) override;
    CodeModLoadError bind_reference_symbols(const N64Zephr::TranslationContext& context, std::string& detail,
                                            const BasePatchedSet& base_patched) override;
    uint32_t first_event_index() const override;
    void set_section_address(std::size_t section_index, uint32_t guest_address) override;
    zephr_func_t* function_at(std::size_t function_index) const override;

    const DynamicLibrary& library() const { return *library_; }

private:
    bool good_ = false;
    std::unique_ptr<DynamicLibrary> library_;
    std::vector<zephr_func_t*> functions_;
    // The library's variables and tables that the loader writes or reads.
    zephr_func_t** imported_funcs_ = nullptr;
    zephr_func_t** reference_symbol_funcs_ = nullptr;
    uint32_t* base_event_index_ = nullptr;
    void** zephr_trigger_event_ = nullptr;
    void** get_function_ = nullptr;
    void** cop0_status_write_ = nullptr;
    void** cop0_status_read_ = nullptr;
    void** switch_error_ = nullptr;
    void** do_break_ = nullptr;
    const uint32_t** reference_section_addresses_ = nullptr;
    uint32_t* section_addresses_ = nullptr;
};

// Function index → hook slot.
using HookSlotMap = std::unordered_map<uint64_t, uint64_t>;

class LiveZephrilerCodeHandle final : public ModCodeHandle {
public:
    // Translates every function of the context in index order, stopping at
    // the first that fails. A translation of hooked game functions is a
    // patch: its relocations read the runtime's own section address table
    // (through `section_table_indices`) and it has no section table of its own.
    LiveZephrilerCodeHandle(const N64Zephr::TranslationContext& context, const ModCodeHandleInputs& inputs,
                            const HookSlotMap& entry_hooks, const HookSlotMap& return_hooks,
                            const std::vector<uint64_t>& section_table_indices, bool is_patch);
    ~LiveZephrilerCodeHandle() override;

    bool is_good() const override { return good_; }
    uint32_t api_version() const override { return 1; }
    void set_import(std::size_t import_index, zephr_func_t* function) override;
    CodeModLoadError bind_reference_symbols(const N64Zephr::TranslationContext& context, std::string& detail,
                                            const BasePatchedSet& base_patched) override;
    uint32_t first_event_index() const override { return first_event_index_; }
    void set_section_address(std::size_t section_index, uint32_t guest_address) override;
    zephr_func_t* function_at(std::size_t function_index) const override;

    std::size_t function_count() const;
    // The mod's section addresses as the generated code reads them (empty for a patch).
    const std::vector<uint32_t>* section_addresses() const { return section_addresses_.get(); }

private:
    uint32_t first_event_index_ = 0;
    std::unique_ptr<N64Zephr::LiveGeneratorOutput> output_;
    bool good_ = false;
    // Generated code reads this table, so it never moves while the code lives.
    std::unique_ptr<std::vector<uint32_t>> section_addresses_;
};

// Text of a reference call that the runtime cannot bind.
std::string missing_reference_detail(uint16_t section, uint32_t offset);

}  // namespace zephr::mods
