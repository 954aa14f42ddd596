// The fixture of event overlay 66: sections 60 (the event runtime), 285 (the
// shared event module) and 66 loaded at their slots through the overlay paths,
// the event world over them, and a synthetic image of section 66's data typed
// by its layout (module_layout.h) with every word distinct, so a wrong list,
// record or offset shows: pointer words name handlers of the module's code,
// the float area holds distinct floats, every other word holds
// 0x66000000 | its module offset.
#pragma once

#include <cstdint>

#include "testbench/event_overlay_test.h"
#include "module_layout.h"
#include "velquora/section_066.h"

namespace section66 {

inline constexpr uint16_t section = 66;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t data_start = 0x801F1F40;
inline constexpr uint32_t image_end = 0x801F5A60;

inline constexpr uint32_t sentinel(uint32_t address) { return 0x66000000u | (address - base); }
inline float float_sentinel(uint32_t address) { return 1000.0f + 0.25f * static_cast<float>((address - layout::floats_start) / 4); }
inline constexpr uint32_t pointer_sentinel(uint32_t index) { return base + 0x10 * index; }

inline void write_synthetic_image(testbench::GuestMemory& mem) {
    for (uint32_t a = data_start; a < image_end; a += 4) mem.write_u32(a, sentinel(a));
    for (uint32_t a = layout::floats_start; a < layout::floats_end; a += 4) mem.write_f32(a, float_sentinel(a));
    uint32_t index = 0;
    for (const layout::PointerRun& run : layout::pointer_runs)
        for (uint32_t w = 0; w < run.words; ++w) mem.write_u32(run.start + 4 * w, pointer_sentinel(index++));
    for (uint32_t word : layout::jump_table_words) mem.write_u32(word, pointer_sentinel(index++));
}

class Section66Test : public testbench::EventOverlayTest {
protected:
    Section66Test() : EventOverlayTest(section) {}
    void write_image() override { write_synthetic_image(mem); }
};

}  // namespace section66
