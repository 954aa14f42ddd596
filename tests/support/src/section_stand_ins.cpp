#include "testbench/section_stand_ins.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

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

zephr_func_t* stand_in_at(int32_t address) {
    zephr_func_t* mapped = zephr::find_mapped_function(address);
    if (mapped == nullptr || !g_any_bound) return mapped;
    std::lock_guard lock(g_mutex);
    const auto found = g_bound.find(mapped);
    return found != g_bound.end() ? found->second : mapped;
}

}  // namespace testbench
