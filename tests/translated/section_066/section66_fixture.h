// The fixture of event overlay 66: sections 60 (the event runtime), 285 (the
// shared event module) and 66 loaded at their slots through the overlay paths,
// the event world over them, and a synthetic image of section 66's data typed
// by its layout (module_layout.h) with every word distinct, so a wrong list,
// record or offset shows: pointer words name handlers of the module's code,
// the float area holds distinct floats, every other word holds
// 0x66000000 | its module offset.
#pragma once

#include <array>
#include <cstdint>

#include "testbench/event_world.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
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

class Section66Test : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(60);
        load_section(285);
        load_section(section);
        write_synthetic_image(mem);
        world = std::make_unique<testbench::EventWorld>(mem);
    }
    void TearDown() override {
        world.reset();
        OverlaySectionsTest::TearDown();
    }

    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }

    // Writes wait triples into a wait list of the image.
    void write_waits(uint32_t list, const std::vector<testbench::EventWorld::Wait>& waits) {
        for (size_t i = 0; i < waits.size(); ++i)
            mem.write_words(list + 12 * static_cast<uint32_t>(i), {waits[i].track, waits[i].machine, waits[i].target});
    }

    // Callee-saved registers set to sentinels before a call, checked after it.
    struct SavedRegisters {
        std::array<uint64_t, 9> s;  // s0..s7, s8
        uint64_t gp, ra;
        std::array<uint64_t, 12> f;  // f20..f31
        bool operator==(const SavedRegisters&) const = default;
    };
    SavedRegisters seed_callee_saved() {
        uint64_t* r = zephr::gpr_array(&ctx);
        for (int i = 16; i <= 23; ++i) r[i] = 0x1100 + static_cast<uint64_t>(i);
        ctx.r30 = 0x111E;
        ctx.r28 = 0x111C;
        ctx.r31 = 0xFFFFFFFF8000ABC0ull;
        for (int i = 20; i < 32; ++i) fpr(i) = 0x4000 + static_cast<uint64_t>(i);
        return read_callee_saved();
    }
    SavedRegisters read_callee_saved() {
        SavedRegisters saved{};
        uint64_t* r = zephr::gpr_array(&ctx);
        for (int i = 16; i <= 23; ++i) saved.s[static_cast<size_t>(i - 16)] = r[i];
        saved.s[8] = ctx.r30;
        saved.gp = ctx.r28;
        saved.ra = ctx.r31;
        for (int i = 20; i < 32; ++i) saved.f[static_cast<size_t>(i - 20)] = fpr(i);
        return saved;
    }
    uint64_t& fpr(int n) { return zephr::fpr_array(&ctx)[n].u64; }

    std::unique_ptr<testbench::EventWorld> world;
};

}  // namespace section66
