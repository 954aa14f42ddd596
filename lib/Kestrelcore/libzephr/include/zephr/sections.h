// The registry of translated code: which native function stands at a guest
// address right now. It holds the static section tables of the game and of
// the port's patch code, the function map that lookups read, the loaded-section
// list, the per-section address slots that relocations read, and the name
// registries (base exports, base events, native patch symbols) that mods are
// bound against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "zephr/func.h"
#include "zephr/section_table.h"

typedef void zephr_func_with_arg_t(uint8_t* rdram, zephr_context* ctx, uint64_t arg);

namespace zephr {

constexpr uint16_t native_symbol_section = 0xFFFE;

struct LoadedSection {
    int32_t load_address;
    uint64_t position;  // position in the sorted game table
    bool operator==(const LoadedSection&) const = default;
};

// ---- registration at start -------------------------------------------------
void register_section_tables(CodeSection* table, size_t count, size_t total_section_count);
void register_patch_sections(const uint8_t* bytes, size_t length, CodeSection* table, size_t count);
void register_patch_exports(const PatchExport* list);
void register_base_export(const std::string& name, zephr_func_t* func);
void register_base_export_with_arg(const std::string& name, zephr_func_with_arg_t* func);
void register_base_event_names(const char* const* names);

// ---- boot ------------------------------------------------------------------
void init_section_registry();
void map_section(size_t position, int32_t load_address);
void map_rom_range(uint32_t rom, int32_t load_address, uint32_t size);
void copy_patch_data(uint8_t* rdram, uint32_t guest_address);

// ---- lookup ----------------------------------------------------------------
zephr_func_t* get_function(int32_t address);
zephr_func_t* find_mapped_function(int32_t address);
void map_function(int32_t address, zephr_func_t* func);
// Removes one address from the function map (overlay eviction).
void unmap_function(int32_t address);
// Stand-ins for natives that have no guest address (tests of their callers
// map them here; a not-yet-written native of that kind runs its stand-in).
void map_named_stand_in(const std::string& name, zephr_func_t* func);
zephr_func_t* find_named_stand_in(const std::string& name);

// ---- tables for the mod loader and the overlay paths ----------------------------
const std::unordered_map<uint32_t, uint16_t>& code_sections_by_rom();
const std::unordered_map<uint32_t, uint16_t>& patch_sections_by_rom();
size_t num_code_sections();
const CodeSection& get_code_section(size_t position);
uint32_t get_section_ram(uint16_t position);
std::pair<const SectionReloc*, size_t> get_section_relocs(uint16_t position);
const SectionFunction* find_section_function(uint16_t position, uint32_t offset);
zephr_func_t* find_function_in_section(uint16_t position, uint32_t offset);
zephr_func_t* find_function_by_rom(uint32_t rom, uint32_t guest_address);
constexpr bool is_native_symbol_address(uint32_t address) {
    return address >= 0x8F000000u && address <= 0x8FFFFFFFu;
}
int64_t get_patch_section_ram(size_t index);
int64_t get_patch_section_rom(size_t index);
const SectionFunction* get_patch_function(size_t index, size_t function_index);
const SectionFunction* find_patch_function(size_t index, uint32_t offset);
std::pair<const SectionReloc*, size_t> get_patch_section_relocs(size_t index);
std::pair<const uint8_t*, size_t> get_patch_data();
std::unordered_map<zephr_func_t*, std::pair<size_t, size_t>> find_patched_game_functions();

zephr_func_t* find_base_export(const std::string& name);
zephr_func_with_arg_t* find_base_export_with_arg(const std::string& name);
int32_t find_base_event(const std::string& name);
size_t count_base_events();

// The slots relocations read: one per section of the game build.
uint32_t* game_section_addresses();
size_t game_section_address_count();

std::vector<LoadedSection>& loaded_sections();

// When on, registering a section also moves its address slot to the load
// address. Off by default, so translated code computes the game's own addresses.
void set_section_relocation(bool on);
bool section_relocation();

// A comparable copy of what registrations change: every entry of the
// function map (by address), the address slots and the loaded-section list.
struct RegistrySnapshot {
    std::vector<std::pair<uint32_t, zephr_func_t*>> functions;
    std::vector<uint32_t> section_addresses;
    std::vector<LoadedSection> loaded;
    bool operator==(const RegistrySnapshot&) const = default;
};
// Of the state the calling thread works on (the live one outside a scratch copy).
RegistrySnapshot snapshot_registry();

// While one lives, the registrations, evictions and lookups of the thread
// that made it work on its own copy of the function map, the address slots
// and the loaded-section list, taken when it was made; every other thread,
// and the live state itself, stay as they were. Destroying it discards the
// copy. The static tables and the name registries are shared, not copied.
class ScratchRegistry {
public:
    ScratchRegistry();
    ~ScratchRegistry();
    ScratchRegistry(const ScratchRegistry&) = delete;
    ScratchRegistry& operator=(const ScratchRegistry&) = delete;

private:
    struct State;
    std::unique_ptr<State> state_;
};

// Forgets every registration (for tests that build their own tables).
void reset_section_registry_for_tests();

namespace overlays {
void register_manual_patch_symbols(const ManualPatchSymbol* list);
zephr_func_t* find_manual_patch_symbol(uint32_t address);
}  // namespace overlays

}  // namespace zephr

// The high and low halves that translated code forms from a section's address
// slot plus an offset.
#define RELOC_HI16(section, offset) \
    ((uint32_t)((zephr::game_section_addresses()[(section)] + (uint32_t)(offset) + 0x8000u) & 0xFFFF0000u))
#define RELOC_LO16(section, offset) \
    ((int32_t)(int16_t)(uint16_t)(zephr::game_section_addresses()[(section)] + (uint32_t)(offset)))
