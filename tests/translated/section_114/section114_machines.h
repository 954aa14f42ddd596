// The handler tables of section 114's event actor 2, screen-fade and message
// machines as the tests bind them: the handler of state k is entry k (the
// game's tables are module data; each handler sits at the state it serves).
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

#include "velquora/event_overlay/section_114_rows.h"

namespace section114 {

inline const std::vector<uint32_t> actor2_machine = {
    0x801E5234, 0x801E5278, 0x801E5350, 0x801E5360, 0x801E53C4, 0x801E53D4, 0x801E54C0, 0x801E55E4,
    0x801E55F4, 0x801E5604, 0x801E5654, 0x801E56B4, 0x801E577C, 0x801E57D0, 0x801E5824, 0x801E5874,
    0x801E58D4, 0x801E599C, 0x801E59F0, 0x801E5A44, 0x801E5A94, 0x801E5AF4, 0x801E5C4C, 0x801E5CA0,
    0x801E5CF4, 0x801E5D44, 0x801E5DA4, 0x801E5E6C, 0x801E5EC0, 0x801E5F14, 0x801E5F64, 0x801E5FC4,
    0x801E608C, 0x801E60E0, 0x801E6134, 0x801E6184, 0x801E61E4, 0x801E62AC, 0x801E6300, 0x801E6354,
    0x801E63A4, 0x801E6404, 0x801E655C, 0x801E65B0, 0x801E6604, 0x801E664C, 0x801E66AC, 0x801E6768,
    0x801E67BC, 0x801E6810, 0x801E6860, 0x801E68C0, 0x801E6A18, 0x801E6A6C, 0x801E6AC0, 0x801E6B10,
    0x801E6B70, 0x801E6C38, 0x801E6C8C, 0x801E6CE0, 0x801E6D30, 0x801E6D90, 0x801E6E1C, 0x801E6E70,
    0x801E6EC4, 0x801E6F14, 0x801E6F74, 0x801E7030, 0x801E7084, 0x801E70D8, 0x801E7128, 0x801E7188,
    0x801E7274, 0x801E72C8, 0x801E72D8, 0x801E72E8, 0x801E7348, 0x801E73A0, 0x801E73D0,
};

inline const std::vector<uint32_t> fade_machine = {0x801E73E0, 0x801E7468, 0x801E7498, 0x801E7520, 0x801E7548,
                                                   0x801E75BC, 0x801E75EC, 0x801E75FC, 0x801E760C, 0x801E761C,
                                                   0x801E762C, 0x801E76BC, 0x801E76E4};

// The message machine's 102 handlers lie in the order of their states.
inline std::vector<uint32_t> message_machine() {
    namespace rows = velquora::event_overlay::section_114;
    std::vector<uint32_t> m;
    for (const auto& r : rows::constant)
        if (r.address >= 0x801E76F4) m.push_back(r.address);
    for (const auto& r : rows::timed_message_start) m.push_back(r.address);
    for (const auto& r : rows::message_start_sound) m.push_back(r.address);
    for (const auto& r : rows::timed_message_gate) m.push_back(r.address);
    for (const auto& r : rows::arm_waits) m.push_back(r.address);
    for (const auto& r : rows::waits_gate) m.push_back(r.address);
    for (const auto& r : rows::clear_waits) m.push_back(r.address);
    std::sort(m.begin(), m.end());
    return m;
}

}  // namespace section114
