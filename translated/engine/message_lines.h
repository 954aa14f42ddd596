// The step to a box's next line that a line break and the end of a scroll
// share: the current line slot moves to the box's next slot (back to its
// first after its last), and the box's line y moves down by the line gap and
// the font's height from `heights` unless the box is on its last line.
#pragma once

#include <cstdint>

#include "velquora/engine/message_records.h"
#include "velquora/guest.h"

namespace velquora::engine {

inline void advance_box_line(uint8_t* rdram, uint32_t heights) {
    using namespace velquora::guest;
    namespace ms = message_state;
    namespace mp = message_params;
    namespace mb = message_box;
    constexpr uint32_t lines_per_box = 4;
    const uint32_t b = load_u16(rdram, mp::at(mp::current_box));
    const uint32_t box = mb::address(b);
    const int32_t s = load_u8(rdram, ms::at(ms::line_slot));
    const int32_t first = static_cast<int32_t>(lines_per_box * b);
    const int32_t lines = load_u8(rdram, box + mb::lines);
    store_u8(rdram, ms::at(ms::line_slot), static_cast<uint8_t>(s - first < lines - 1 ? s + 1 : first));
    const uint8_t line = load_u8(rdram, box + mb::current_line);
    if (static_cast<int32_t>(line) < lines - 1) {
        store_u8(rdram, box + mb::current_line, static_cast<uint8_t>(line + 1));
        const uint32_t advance = load_u16(rdram, mp::at(mp::line_gap)) + load_u8(rdram, heights + load_u16(rdram, mp::at(mp::font)));
        store_s16(rdram, box + mb::line_y, static_cast<int16_t>(load_s16(rdram, box + mb::line_y) + advance));
    }
}

}  // namespace velquora::engine
