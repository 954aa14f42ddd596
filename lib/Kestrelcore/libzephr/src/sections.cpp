/*
 * Finds the native function that stands behind a guest address. The game and patch tables are
 * registered first; init_section_registry then sorts the game table by ROM address, indexes it and
 * maps the patch functions. As code is loaded, map_rom_range and map_section add its functions,
 * and get_function looks them up in a flat slot array and then in a map. The function map, section
 * addresses and loaded list form one state, which a ScratchRegistry replaces with a copy for its
 * own thread; the tables, exports and events stay shared.
 */
#include "zephr/sections.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/memory.h"
#include "zephr/error_report.h"
#include "zephr/memory.h"

namespace zephr {
namespace {

// What registrations, evictions and lookups change: the function map, the
// address slots and the loaded-section list.
struct RegistrationState {
    std::unordered_map<uint32_t, zephr_func_t*> function_map;
    // Indexed by CodeSection::index, not by the section's position in the sorted table.
    std::vector<uint32_t> section_addresses;
    std::vector<LoadedSection> loaded;
};

struct Registry {
    // Borrowed from the caller, so the array must stay alive, and init_section_registry reorders
    // it in place.
    CodeSection* game_table = nullptr;
    size_t game_count = 0;
    size_t total_sections = 0;

    CodeSection* patch_table = nullptr;
    size_t patch_count = 0;
    // A copy, unlike the tables, so the caller's bytes may go away after registration.
    std::vector<uint8_t> patch_data;

    RegistrationState live;
    // Maps a ROM address to a position in the sorted table. Positions are stored in 16 bits, which
    // limits a table to 65536 sections.
    std::unordered_map<uint32_t, uint16_t> sections_by_rom;
    std::unordered_map<uint32_t, uint16_t> patch_by_rom;

    std::unordered_map<std::string, zephr_func_t*> base_exports;
    std::unordered_map<std::string, zephr_func_with_arg_t*> base_exports_with_arg;
    std::unordered_map<std::string, int32_t> base_events;
    // Counts the numbers used up, not the distinct names: the list a, b, a, c gives a = 0, b = 1,
    // c = 3 and a count of 4.
    size_t base_event_count = 0;

    std::unordered_map<uint32_t, zephr_func_t*> native_symbols;
    std::unordered_map<std::string, zephr_func_t*> named_stand_ins;
    bool relocate_sections = false;
};

Registry& registry() {
    static Registry r;
    return r;
}

// The scratch copy this thread works on, if any (ScratchRegistry).
thread_local RegistrationState* t_scratch = nullptr;

RegistrationState& state() {
    // The pointer is thread-local, so a scratch copy changes what its own thread sees while the
    // others keep using the live state.
    return t_scratch != nullptr ? *t_scratch : registry().live;
}

zephr_func_t** allocate_function_slots() {
    // 32 MiB of address space; only the pages of mapped code get backed.
    void* table = platform::allocate_sparse_table(function_slot_count * sizeof(zephr_func_t*));
    if (table == nullptr) {
        std::fprintf(stderr, "The function lookup table could not be allocated\n");
        std::_Exit(1);
    }
    return static_cast<zephr_func_t**>(table);
}

uint32_t slot_of(uint32_t address) {
    const uint32_t offset = address - function_slot_base;
    // Rotates right by two bits, so that one range check also catches unaligned addresses. Offset
    // 0x10 gives slot 4, while offset 0x12 gives 0x80000004, far past the table. An address below
    // the base wraps to a large offset and fails the same check.
    return offset >> 2 | offset << 30;
}

// Every change to a function map goes through these, so the live map's
// lookup slots stay what the map says. (The slots exist from static
// initialisation on; nothing registers before that.)
void set_entry(RegistrationState& st, uint32_t address, zephr_func_t* func) {
    st.function_map[address] = func;
    // A scratch copy must leave the slots alone, because other threads find the live functions
    // through them. An address without a slot is kept in the map only.
    if (&st == &registry().live && function_slots != nullptr && slot_of(address) < function_slot_count) function_slots[slot_of(address)] = func;
}

void erase_entry(RegistrationState& st, uint32_t address) {
    st.function_map.erase(address);
    if (&st == &registry().live && function_slots != nullptr && slot_of(address) < function_slot_count) function_slots[slot_of(address)] = nullptr;
}

void clear_entries(RegistrationState& st) {
    // The map tells which slots are in use, so they are emptied before it is. Walking the map also
    // avoids touching the whole sparse table.
    if (&st == &registry().live && function_slots != nullptr)
        for (const auto& entry : st.function_map)
            if (slot_of(entry.first) < function_slot_count) function_slots[slot_of(entry.first)] = nullptr;
    st.function_map.clear();
}

}  // namespace

zephr_func_t** const function_slots = allocate_function_slots();
int scratch_registry_count = 0;

// Only records the table; nothing is mapped before init_section_registry. total_section_count
// sizes the address array, while count is the number of entries in table.
void register_section_tables(CodeSection* table, size_t count, size_t total_section_count) {
    auto& r = registry();
    r.game_table = table;
    r.game_count = count;
    r.total_sections = total_section_count;
}

void register_patch_sections(const uint8_t* bytes, size_t length, CodeSection* table, size_t count) {
    auto& r = registry();
    r.patch_data.assign(bytes, bytes + length);
    r.patch_table = table;
    r.patch_count = count;
    r.patch_by_rom.clear();
    for (size_t i = 0; i < count; ++i) r.patch_by_rom[table[i].rom] = static_cast<uint16_t>(i);
}

// Call after register_patch_sections, whose table supplies the functions by address. The list ends
// at an entry with a null name.
void register_patch_exports(const PatchExport* list) {
    auto& r = registry();
    std::unordered_map<uint32_t, zephr_func_t*> by_address;
    for (size_t s = 0; s < r.patch_count; ++s) {
        const CodeSection& sec = r.patch_table[s];
        for (size_t f = 0; f < sec.num_functions; ++f)
            by_address[sec.ram + sec.functions[f].offset] = sec.functions[f].func;
    }
    for (const PatchExport* e = list; e && e->name; ++e) {
        auto it = by_address.find(e->address);
        // An entry naming no patch function is left out: there is nothing to bind.
        if (it != by_address.end()) register_base_export(e->name, it->second);
    }
}

// emplace keeps the first function given for a name and ignores later ones, so the order of
// registration matters.
void register_base_export(const std::string& name, zephr_func_t* func) {
    registry().base_exports.emplace(name, func);
}

void register_base_export_with_arg(const std::string& name, zephr_func_with_arg_t* func) {
    registry().base_exports_with_arg.emplace(name, func);
}

void register_base_event_names(const char* const* names) {
    auto& r = registry();
    for (const char* const* n = names; n && *n; ++n) {
        // A repeated name keeps its first number but still uses up the next one.
        r.base_events.emplace(*n, static_cast<int32_t>(r.base_event_count));
        ++r.base_event_count;
    }
}

// The tables must be registered by now. Calling it again starts over: the mappings, the loaded
// list and the section addresses of the calling thread's state are discarded, while the sorted
// table and the ROM index are shared by all threads.
void init_section_registry() {
    auto& r = registry();
    auto& st = state();
    clear_entries(st);
    st.loaded.clear();
    st.section_addresses.assign(r.total_sections, 0);
    // Must come before the loop below, which stores positions in this order. map_rom_range also
    // depends on it for its binary searches.
    std::sort(r.game_table, r.game_table + r.game_count,
              [](const CodeSection& a, const CodeSection& b) { return a.rom < b.rom; });
    r.sections_by_rom.clear();
    for (size_t i = 0; i < r.game_count; ++i) {
        const CodeSection& sec = r.game_table[i];
        // Until a section is relocated its entry holds the address from the table; an index that
        // no section uses stays 0.
        if (sec.index < st.section_addresses.size()) st.section_addresses[sec.index] = sec.ram;
        r.sections_by_rom[sec.rom] = static_cast<uint16_t>(i);
    }
    for (size_t s = 0; s < r.patch_count; ++s) {
        const CodeSection& sec = r.patch_table[s];
        // Patch functions are mapped at the addresses in their table right away and get no entry
        // in the loaded list.
        for (size_t f = 0; f < sec.num_functions; ++f)
            set_entry(st, sec.ram + sec.functions[f].offset, sec.functions[f].func);
    }
}

// The position refers to the sorted table and is not checked. With load address 0x80200000, a
// function at offset 0x40 is mapped at 0x80200040, replacing whatever was mapped there.
void map_section(size_t position, int32_t load_address) {
    auto& r = registry();
    auto& st = state();
    const CodeSection& sec = r.game_table[position];
    for (size_t f = 0; f < sec.num_functions; ++f)
        set_entry(st, static_cast<uint32_t>(load_address) + sec.functions[f].offset, sec.functions[f].func);
    st.loaded.push_back({load_address, position});
    // With relocation off the address array keeps the table's value, even though the functions are
    // mapped at load_address.
    if (r.relocate_sections && sec.index < st.section_addresses.size())
        st.section_addresses[sec.index] = static_cast<uint32_t>(load_address);
}

// Maps the sections that lie wholly inside the range. Take sections at ROM 0x1000 (size 0x100) and
// 0x1100 (size 0x200): 0x200 bytes from 0x1000 end at 0x1200, so only the first fits. With 0x300
// bytes both do, and the second goes to load_address + 0x100.
void map_rom_range(uint32_t rom, int32_t load_address, uint32_t size) {
    auto& r = registry();
    if (r.game_count == 0) return;
    const uint32_t end = rom + size;
    CodeSection* begin_it = r.game_table;
    CodeSection* end_it = r.game_table + r.game_count;
    CodeSection* first = std::lower_bound(begin_it, end_it, rom,
                                          [](const CodeSection& s, uint32_t v) { return s.rom < v; });
    // Searches by section end in a table sorted by start, which works as long as sections do not
    // overlap.
    CodeSection* last = std::upper_bound(begin_it, end_it, end,
                                         [](uint32_t v, const CodeSection& s) { return s.rom + s.size > v; });
    // first can lie beyond last, so the test is < and not !=. In the example above, 0x10 bytes
    // from 0x1040 fall inside the first section and give first = 1 and last = 0.
    for (CodeSection* it = first; it < last; ++it)
        map_section(static_cast<size_t>(it - begin_it),
                    static_cast<int32_t>(static_cast<uint32_t>(load_address) + (it->rom - rom)));
}

void copy_patch_data(uint8_t* rdram, uint32_t guest_address) {
    auto& r = registry();
    copy_to_guest(rdram, guest_address, r.patch_data.data(), static_cast<uint32_t>(r.patch_data.size()));
}

zephr_func_t* get_function(int32_t address) {
    const uint32_t slot = slot_of(static_cast<uint32_t>(address));
    // The slots mirror the live map, so a thread with a scratch copy has to skip them or it would
    // miss its own changes. An empty slot is not yet a miss: unaligned and out-of-range addresses
    // are found only in the map.
    if (t_scratch == nullptr && slot < function_slot_count && function_slots[slot] != nullptr)
        return function_slots[slot];
    auto& map = state().function_map;
    auto it = map.find(static_cast<uint32_t>(address));
    if (it == map.end()) {
        std::fprintf(stderr, "Failed to find function at 0x%08X\n", static_cast<uint32_t>(address));
        std::fflush(stderr);
        std::_Exit(1);
    }
    return it->second;
}

// Returns null on a miss, where get_function ends the process, so use this one to ask whether an
// address is mapped.
zephr_func_t* find_mapped_function(int32_t address) {
    auto& map = state().function_map;
    auto it = map.find(static_cast<uint32_t>(address));
    return it == map.end() ? nullptr : it->second;
}

void map_function(int32_t address, zephr_func_t* func) {
    set_entry(state(), static_cast<uint32_t>(address), func);
}

void unmap_function(int32_t address) {
    erase_entry(state(), static_cast<uint32_t>(address));
}

// A later function replaces an earlier one of the same name, the opposite of register_base_export.
void map_named_stand_in(const std::string& name, zephr_func_t* func) {
    registry().named_stand_ins[name] = func;
}

zephr_func_t* find_named_stand_in(const std::string& name) {
    auto& stand_ins = registry().named_stand_ins;
    auto it = stand_ins.find(name);
    return it == stand_ins.end() ? nullptr : it->second;
}

const std::unordered_map<uint32_t, uint16_t>& code_sections_by_rom() { return registry().sections_by_rom; }
const std::unordered_map<uint32_t, uint16_t>& patch_sections_by_rom() { return registry().patch_by_rom; }
size_t num_code_sections() { return registry().game_count; }
// Neither this nor get_section_ram checks the position, which must be below num_code_sections().
const CodeSection& get_code_section(size_t position) { return registry().game_table[position]; }

uint32_t get_section_ram(uint16_t position) { return registry().game_table[position].ram; }

std::pair<const SectionReloc*, size_t> get_section_relocs(uint16_t position) {
    auto& r = registry();
    if (position >= r.game_count) return {nullptr, 0};
    const CodeSection& sec = r.game_table[position];
    return {sec.relocs, sec.num_relocs};
}

namespace {
// Matches the start of a function only; an offset into the middle of one gives null, as does a
// position or offset out of range.
const SectionFunction* find_in(const CodeSection* table, size_t count, size_t position, uint32_t offset) {
    if (position >= count) return nullptr;
    const CodeSection& sec = table[position];
    if (offset >= sec.size) return nullptr;
    for (size_t f = 0; f < sec.num_functions; ++f)
        if (sec.functions[f].offset == offset) return &sec.functions[f];
    return nullptr;
}
}  // namespace

const SectionFunction* find_section_function(uint16_t position, uint32_t offset) {
    auto& r = registry();
    return find_in(r.game_table, r.game_count, position, offset);
}

zephr_func_t* find_function_in_section(uint16_t position, uint32_t offset) {
    if (const SectionFunction* f = find_section_function(position, offset)) return f->func;
    // For this position the offset is a full address, not a distance from a section's start, and
    // the manual patch symbols are searched for it.
    if (position == native_symbol_section && is_native_symbol_address(offset))
        return overlays::find_manual_patch_symbol(offset);
    return nullptr;
}

zephr_func_t* find_function_by_rom(uint32_t rom, uint32_t guest_address) {
    auto& r = registry();
    auto it = r.sections_by_rom.find(rom);
    if (it == r.sections_by_rom.end()) return nullptr;
    // Subtracts the address from the table, not the one the section was loaded at, so
    // guest_address must be the unrelocated one. An address below the section wraps to a large
    // offset, which find_in turns down.
    return find_function_in_section(it->second, guest_address - r.game_table[it->second].ram);
}

// The result is 64 bits wide so that -1 for a bad index differs from every 32-bit address:
// 0xFFFFFFFF comes back as 4294967295.
int64_t get_patch_section_ram(size_t index) {
    auto& r = registry();
    return index < r.patch_count ? static_cast<int64_t>(r.patch_table[index].ram) : -1;
}

int64_t get_patch_section_rom(size_t index) {
    auto& r = registry();
    return index < r.patch_count ? static_cast<int64_t>(r.patch_table[index].rom) : -1;
}

const SectionFunction* get_patch_function(size_t index, size_t function_index) {
    auto& r = registry();
    if (index >= r.patch_count || function_index >= r.patch_table[index].num_functions) return nullptr;
    return &r.patch_table[index].functions[function_index];
}

const SectionFunction* find_patch_function(size_t index, uint32_t offset) {
    auto& r = registry();
    return find_in(r.patch_table, r.patch_count, index, offset);
}

std::pair<const SectionReloc*, size_t> get_patch_section_relocs(size_t index) {
    auto& r = registry();
    if (index >= r.patch_count) return {nullptr, 0};
    return {r.patch_table[index].relocs, r.patch_table[index].num_relocs};
}

std::pair<const uint8_t*, size_t> get_patch_data() {
    auto& r = registry();
    return {r.patch_data.data(), r.patch_data.size()};
}

// Compares function pointers: a game entry counts as patched when a patch entry points to the same
// native function. The values are the section and function positions in the patch table, the first
// pair if several share a pointer.
std::unordered_map<zephr_func_t*, std::pair<size_t, size_t>> find_patched_game_functions() {
    auto& r = registry();
    std::unordered_map<zephr_func_t*, std::pair<size_t, size_t>> patch_funcs;
    for (size_t s = 0; s < r.patch_count; ++s)
        for (size_t f = 0; f < r.patch_table[s].num_functions; ++f)
            patch_funcs.emplace(r.patch_table[s].functions[f].func, std::make_pair(s, f));
    std::unordered_map<zephr_func_t*, std::pair<size_t, size_t>> result;
    for (size_t s = 0; s < r.game_count; ++s)
        for (size_t f = 0; f < r.game_table[s].num_functions; ++f) {
            auto it = patch_funcs.find(r.game_table[s].functions[f].func);
            if (it != patch_funcs.end()) result.insert(*it);
        }
    return result;
}

zephr_func_t* find_base_export(const std::string& name) {
    auto& m = registry().base_exports;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

zephr_func_with_arg_t* find_base_export_with_arg(const std::string& name) {
    auto& m = registry().base_exports_with_arg;
    auto it = m.find(name);
    return it == m.end() ? nullptr : it->second;
}

int32_t find_base_event(const std::string& name) {
    auto& m = registry().base_events;
    auto it = m.find(name);
    return it == m.end() ? -1 : it->second;
}

size_t count_base_events() { return registry().base_event_count; }

// Points into the state the calling thread uses now. Fetch it again after init_section_registry,
// which may reallocate the array, and after a ScratchRegistry begins or ends.
uint32_t* game_section_addresses() { return state().section_addresses.data(); }
size_t game_section_address_count() { return state().section_addresses.size(); }
std::vector<LoadedSection>& loaded_sections() { return state().loaded; }

RegistrySnapshot snapshot_registry() {
    const RegistrationState& st = state();
    RegistrySnapshot snapshot;
    snapshot.functions.assign(st.function_map.begin(), st.function_map.end());
    // The hash map has no fixed order; sorting by address lets two snapshots be compared.
    std::sort(snapshot.functions.begin(), snapshot.functions.end());
    snapshot.section_addresses = st.section_addresses;
    snapshot.loaded = st.loaded;
    return snapshot;
}

struct ScratchRegistry::State {
    RegistrationState copy;
    RegistrationState* previous;
};

// Copies the state this thread sees at the moment, which is the outer copy when scratches are
// nested, so existing mappings can still be found. The slots are not copied.
ScratchRegistry::ScratchRegistry() : state_(std::make_unique<State>(State{state(), t_scratch})) {
    t_scratch = &state_->copy;
    __atomic_add_fetch(&scratch_registry_count, 1, __ATOMIC_SEQ_CST);
}

ScratchRegistry::~ScratchRegistry() {
    // Has to run on the thread that made the object, innermost scratch first, because it puts back
    // a thread-local pointer to the state that was in use before.
    t_scratch = state_->previous;
    __atomic_sub_fetch(&scratch_registry_count, 1, __ATOMIC_SEQ_CST);
}

void set_section_relocation(bool on) { registry().relocate_sections = on; }
bool section_relocation() { return registry().relocate_sections; }

void reset_section_registry_for_tests() {
    // Must come before the assignment, which drops the map that tells which slots to empty;
    // get_function would otherwise still return the old functions.
    clear_entries(registry().live);
    registry() = Registry{};
}

namespace overlays {

// The list ends at the first entry with a null function. An address may be registered once over
// all calls, and a repeat ends the program even if it names the same function.
void register_manual_patch_symbols(const ManualPatchSymbol* list) {
    auto& symbols = registry().native_symbols;
    for (const ManualPatchSymbol* s = list; s && s->func; ++s) {
        if (!symbols.emplace(s->address, s->func).second) {
            std::printf("Duplicate manual patch symbol address: %08X\n", s->address);
            std::fflush(stdout);
            show_error_message("Duplicate manual patch symbol address (syms.ld)!");
            exit_with_error(__FILE__, __LINE__, "zephr::overlays::register_manual_patch_symbols", 1);
        }
    }
}

zephr_func_t* find_manual_patch_symbol(uint32_t address) {
    auto& symbols = registry().native_symbols;
    auto it = symbols.find(address);
    return it == symbols.end() ? nullptr : it->second;
}

}  // namespace overlays
}  // namespace zephr
