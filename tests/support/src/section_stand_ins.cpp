#include "testbench/section_stand_ins.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "zephr/sections.h"

namespace testbench {
namespace {

std::mutex g_mutex;
// Keyed by the section's own table entry (its trap while it is not written).
std::unordered_map<zephr_func_t*, zephr_func_t*> g_bound;
std::atomic<bool> g_any_bound{false};  // keeps the seam free of the lock while nothing is bound

zephr_func_t* section_entry(SectionAddress where) {
    for (size_t position = 0; position < zephr::num_code_sections(); ++position) {
        const CodeSection& section = zephr::get_code_section(position);
        if (section.index != where.section) continue;
        const SectionFunction* entry = zephr::find_section_function(static_cast<uint16_t>(position), where.address - section.ram);
        if (entry != nullptr && entry->func != nullptr) return entry->func;
        break;
    }
    std::fprintf(stderr, "no entry of section %u at 0x%08X to bind a stand-in to\n", where.section, where.address);
    std::fflush(stderr);
    std::abort();
}

}  // namespace

zephr_func_t* register_section_fake(SectionAddress where, zephr_func_t* func) {
    zephr_func_t* entry = section_entry(where);
    std::lock_guard lock(g_mutex);
    g_bound[entry] = func;
    g_any_bound = true;
    return entry;
}

void unbind_section_entry(zephr_func_t* entry) {
    std::lock_guard lock(g_mutex);
    g_bound.erase(entry);
    g_any_bound = !g_bound.empty();
}

void clear_section_fakes() {
    std::lock_guard lock(g_mutex);
    g_bound.clear();
    g_any_bound = false;
}

namespace {

// The functions of the registered code and patch section tables: what the
// program itself resolves at an address. The set is made again when another
// table is registered (the tables themselves are static).
struct TableEntries {
    const CodeSection* first = nullptr;
    std::size_t sections = 0;
    const SectionFunction* first_patch = nullptr;
    std::unordered_set<zephr_func_t*> functions;
};
std::mutex g_entries_mutex;
TableEntries g_entries;

bool is_table_entry(zephr_func_t* func) {
    const std::size_t sections = zephr::num_code_sections();
    const CodeSection* first = sections != 0 ? &zephr::get_code_section(0) : nullptr;
    const SectionFunction* first_patch = zephr::get_patch_function(0, 0);
    std::lock_guard lock(g_entries_mutex);
    if (g_entries.first != first || g_entries.sections != sections || g_entries.first_patch != first_patch) {
        g_entries = {first, sections, first_patch, {}};
        for (std::size_t position = 0; position < sections; ++position) {
            const CodeSection& section = zephr::get_code_section(position);
            for (std::size_t f = 0; f < section.num_functions; ++f) g_entries.functions.insert(section.functions[f].func);
        }
        for (std::size_t index = 0; zephr::get_patch_section_ram(index) >= 0; ++index)
            for (std::size_t f = 0; const SectionFunction* entry = zephr::get_patch_function(index, f); ++f)
                g_entries.functions.insert(entry->func);
    }
    return g_entries.functions.contains(func);
}

}  // namespace

zephr_func_t* stand_in_at(int32_t address) {
    zephr_func_t* mapped = zephr::find_mapped_function(address);
    if (mapped == nullptr) return nullptr;
    if (g_any_bound) {
        std::lock_guard lock(g_mutex);
        const auto found = g_bound.find(mapped);
        if (found != g_bound.end()) return found->second;
    }
    // A section table's own entry is what the program runs there: not a
    // stand-in, so a trap stays a trap and a wrapper runs its native.
    return is_table_entry(mapped) ? nullptr : mapped;
}

}  // namespace testbench
