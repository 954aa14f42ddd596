// Words of the event runtime (section 60, linked at 0x801BF1A0) and of the
// shared event module (section 285, linked at 0x8038B7E0) as the overlays'
// code forms their addresses: the owner's entry of the section address table
// plus the link offset, so they follow an owner loaded away from its link
// address. And the test that a guest pointer read from such a word can be
// followed: not 0 and inside the console's 8 MB of memory (an entry past a
// collect count is stale rather than 0, so only these two are guarded).
#pragma once

#include <cstdint>

#include "zephr/sections.h"

namespace velquora::event_overlay {

inline constexpr uint32_t runtime_link_address = 0x801BF1A0;
inline constexpr uint32_t event_module_link_address = 0x8038B7E0;

inline uint32_t runtime_word(uint32_t link) {
    return zephr::game_section_addresses()[60] + (link - runtime_link_address);
}
inline uint32_t event_module_word(uint32_t link) {
    return zephr::game_section_addresses()[285] + (link - event_module_link_address);
}

inline constexpr bool followable(uint32_t address) { return address >= 0x80000000u && address < 0x80800000u; }

}  // namespace velquora::event_overlay
