// credits_scroll_handler over the hundred credit lines in one frame: every
// line's routine is reached through its routine word, and the lines on
// screen are moved with their clip values (none is printed or blanked: the
// scroll is put back each frame, so every line stays in its state).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "testbench/guest_memory.h"
#include "velquora/game_code.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"
#include "zephr/context.h"
#include "zephr/memory.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

constexpr uint32_t credit_lines = 0x801CD238;
constexpr uint32_t scroll_end = 0x801CF614;
constexpr uint32_t scroll_position = 0x801CFDD0;
constexpr uint32_t line_count = 100;

class Credits {
public:
    Credits() {
        zephr::reset_section_registry_for_tests();
        velquora::register_game_sections();
        zephr::init_section_registry();
        zephr::map_rom_range(0x1000, static_cast<int32_t>(0x80000400), 0x100000);
        zephr::map_rom_range(s11::rom, static_cast<int32_t>(s11::link_address), s11::size);
        zephr::announce_load(s57::rom, s57::link_address, s57::size);
        ctx.r29 = zephr::guest_address(0x80700000u);
        // Line i on screen at y -20 + 2.6 i (so some sit in each clip band), in slot i % 28.
        for (uint32_t i = 0; i < line_count; ++i) {
            const uint32_t r = credit_lines + 44 * i;
            for (uint32_t b = 0; b < 44; ++b) mem.write_u8(r + b, 0);
            mem.write_u32(r, s57::credit_line_update_address);
            mem.write_string(r + 4, "Credit line");
            mem.write_u8(r + 0x22, static_cast<uint8_t>(i % 28));
            mem.write_u16(r + 0x24, 40);
            mem.write_u16(r + 0x26, static_cast<uint16_t>(-140 + static_cast<int32_t>(26 * i / 10)));
            mem.write_u8(r + 0x2A, 1);
        }
        mem.write_f32(scroll_end, 100000.0f);
    }
    ~Credits() { zephr::reset_section_registry_for_tests(); }

    void frame() {
        mem.write_f32(scroll_position, 0.0f);
        ctx.r4 = static_cast<int32_t>(0x80400000u);
        ctx.r5 = static_cast<int32_t>(0x8008DA88u);
        s57::credits_scroll_handler(mem.rdram(), &ctx);
    }
    float scroll() const { return mem.f32(scroll_position); }

private:
    testbench::GuestMemory mem;
    zephr_context ctx{};
};

void BM_credits_scroll_100_lines(benchmark::State& state) {
    Credits credits;
    for (auto _ : state) credits.frame();
    state.counters["scroll after a frame"] = static_cast<double>(credits.scroll());
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_credits_scroll_100_lines);

}  // namespace

BENCHMARK_MAIN();
