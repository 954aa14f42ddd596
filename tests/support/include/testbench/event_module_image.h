// A synthetic data image of an event overlay module in the event slot
// (0x801E1BE0), typed by what the module's handlers read: every word of the
// data area a distinct sentinel (the section's tag in the top byte, the
// module offset below), the named floats distinct floats, the named doubles
// the values a test gives (divisors other than 1e6 in unit tests show a
// wrong divisor or a wrong precision). Expected values are computed from the
// same sentinels at the offsets the handlers read.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <utility>

#include "testbench/guest_memory.h"

namespace testbench::event_module_image {

inline constexpr uint32_t base = 0x801E1BE0;

inline constexpr uint32_t address(uint32_t offset) { return base + offset; }
inline constexpr uint32_t sentinel(uint8_t tag, uint32_t offset) { return static_cast<uint32_t>(tag) << 24 | offset; }
// Distinct and exact: 1000 + offset / 16 (steps of 0.25 between words).
inline constexpr float float_sentinel(uint32_t offset) { return 1000.0f + static_cast<float>(offset) / 16.0f; }

struct FloatRange {
    uint32_t first, last;  // module offsets, both included
};

// The data words from `data_start` to `end` (module offsets) as sentinels,
// the float ranges as float sentinels, then the doubles (offset, value).
inline void write(GuestMemory& mem, uint8_t tag, uint32_t data_start, uint32_t end,
                  std::initializer_list<FloatRange> floats,
                  std::initializer_list<std::pair<uint32_t, double>> doubles) {
    for (uint32_t o = data_start & ~3u; o < end; o += 4) mem.write_u32(address(o), sentinel(tag, o));
    for (const FloatRange& r : floats)
        for (uint32_t o = r.first; o <= r.last; o += 4) mem.write_f32(address(o), float_sentinel(o));
    for (const auto& [offset, value] : doubles) mem.write_f64(address(offset), value);
}

}  // namespace testbench::event_module_image
