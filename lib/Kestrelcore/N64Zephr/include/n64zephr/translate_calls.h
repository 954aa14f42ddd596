// How a call to a fixed guest address is reached from translated mod code:
// as a function of the mod, a static function made for the occasion, or the
// run-time lookup by address.
#pragma once

#include <cstddef>
#include <cstdint>

#include "n64zephr/context.h"

namespace N64Zephr {

enum class JalTarget : uint8_t {
    NotFound = 0,         // no candidate function
    Found = 1,            // exactly one function
    StaticInSection = 2,  // inside the lookup section, but no function starts there
    NeedsLookup = 3,      // several candidates, or every call goes through the lookup
};

// Section values at or above this are special (absolute, import, event ...)
// and never name a section to look a call target up in.
constexpr uint16_t first_special_section = 0xFFDC;

JalTarget resolve_jal_target(const TranslationContext& context, size_t lookup_section_index, uint32_t target,
                             size_t& out_function_index);

// True when functions with code at `address` lie in two or more different
// relocatable sections, so only the run-time lookup can tell them apart.
bool has_multiple_relocatable_candidates(const TranslationContext& context, uint32_t address);

}  // namespace N64Zephr
