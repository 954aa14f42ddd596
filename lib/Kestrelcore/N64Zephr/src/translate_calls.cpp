#include "n64zephr/translate_calls.h"

#include <vector>

namespace N64Zephr {

JalTarget resolve_jal_target(const TranslationContext& context, size_t lookup_section_index, uint32_t target,
                             size_t& out_function_index) {
    if (context.lookup_all_calls) return JalTarget::NeedsLookup;

    bool in_section = false;
    if (lookup_section_index < context.sections.size()) {
        const Section& section = context.sections[lookup_section_index];
        in_section = section.vram <= target && static_cast<uint64_t>(target) < uint64_t{section.vram} + section.size;
    }

    // Reused by every call on this thread, so resolution allocates only while it grows.
    thread_local std::vector<size_t> candidates;
    candidates.clear();
    bool exact = false;
    if (auto it = context.functions_by_vram.find(target); it != context.functions_by_vram.end()) {
        for (size_t index : it->second) {
            if (index >= context.functions.size()) continue;
            const Function& function = context.functions[index];
            const bool stand_in_range = (function.vram & 0xFF000000u) == 0x8F000000u;
            if (function.words.empty() && !stand_in_range) continue;
            if (function.section_index == lookup_section_index) {
                candidates.assign(1, index);
                exact = true;
                break;
            }
            const bool relocatable =
                function.section_index < context.sections.size() && context.sections[function.section_index].relocatable;
            if (!relocatable) candidates.push_back(index);
        }
    }

    if (exact) {
        out_function_index = candidates.front();
        return JalTarget::Found;
    }
    if (in_section) return JalTarget::StaticInSection;
    if (candidates.empty()) return JalTarget::NotFound;
    if (candidates.size() == 1) {
        out_function_index = candidates.front();
        return JalTarget::Found;
    }
    return JalTarget::NeedsLookup;
}

bool has_multiple_relocatable_candidates(const TranslationContext& context, uint32_t address) {
    auto it = context.functions_by_vram.find(address);
    if (it == context.functions_by_vram.end()) return false;
    int count = 0;
    bool have_previous = false;
    uint16_t previous = 0;
    for (size_t index : it->second) {
        if (index >= context.functions.size()) continue;
        const Function& function = context.functions[index];
        if (function.words.empty() || function.section_index >= context.sections.size()) continue;
        if (!context.sections[function.section_index].relocatable) continue;
        if (!have_previous || function.section_index != previous) ++count;
        previous = function.section_index;
        have_previous = true;
    }
    return count >= 2;
}

}  // namespace N64Zephr
