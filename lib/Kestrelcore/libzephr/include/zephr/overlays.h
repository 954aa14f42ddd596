// Keeps the function map in step with the overlays the game loads into
// shared address ranges. Three paths change it while the game runs: the file
// loader's announcements (it names the range it is about to overwrite, then
// the ROM range it loads where), the claim of sections that the game reads by
// DMA without an announcement, and the eviction with tail clipping that both
// share.
#pragma once

#include <cstdint>
#include <memory>

#include "zephr/func.h"
#include "zephr/sections.h"

namespace zephr {

// What a claim registered (rom, ram, size), or, for a read of a section's
// ROM to another place, the base address that read implies.
struct ClaimResult {
    uint32_t rom;
    uint32_t ram;
    uint32_t size;
    uint32_t implied_base;
};

// Registers every code section inside [rom, rom + size) at the matching
// offset from ram, and counts the load.
void announce_load(uint32_t rom, uint32_t ram, uint32_t size);
// The file loader's eviction request (nothing when VQ_NO_EVICT is set).
void evict_load_range(uint32_t address, uint32_t size);

// Drops the loaded sections that [address, address + size) covers whole and
// clips those it covers in part; answers the number of whole drops.
uint32_t evict_range(uint32_t address, uint32_t size);
// Offered every ROM read by DMA: true when the read completed a section read
// whole, in order, to its link address, and that section was registered.
bool claim_unannounced_load(uint32_t rom, uint32_t ram, uint32_t size, ClaimResult* result);

// Each answers its counter and resets it to 0.
uint32_t take_dropped_function_count();
uint32_t take_kept_tail_count();
uint32_t take_repaired_function_count();

void set_relocate_sections(bool on);
void set_partial_eviction(bool on);
void set_tail_clip_keep(bool on);
void set_reload_repair(bool on);
// Sets the four switches above from the environment (once, at start).
void read_overlay_switches_from_environment();

uint32_t get_overlay_load_count();
bool trace_overlays_enabled();

// While one lives, the overlay operations of the thread that made it work on
// a scratch copy of the registry (ScratchRegistry) and of the switches, the
// counters and the claim state, taken when it was made; the live ones stay
// as they were and are in force again once it is destroyed.
class ScratchOverlayState {
public:
    ScratchOverlayState();
    ~ScratchOverlayState();
    ScratchOverlayState(const ScratchOverlayState&) = delete;
    ScratchOverlayState& operator=(const ScratchOverlayState&) = delete;

private:
    ScratchRegistry registry_;
    struct State;
    std::unique_ptr<State> state_;
};

// The built-in diagnostics of eviction, the DMA claim and the tail-clip rule
// on the game's sections 150, 153 and 156. Each runs on a scratch copy of
// the overlay state and prints its lines, ending in "PASS" or "FAIL", to
// standard error.
enum class OverlaySelfTest { eviction, dma, tail_clip };
void run_overlay_selftest(OverlaySelfTest test);
// Runs, in the order eviction, DMA, tail clip, each self-test whose variable
// (VQ_SELFTEST_EVICT, VQ_SELFTEST_DMA_OVERLAY, VQ_SELFTEST_TAIL_CLIP) is
// present now and whose test has not run yet in this process. Every
// announcement calls it first.
void run_requested_selftests();

// The switches back to their defaults, the claim state, counters and load
// count cleared, every self-test not run yet.
void reset_overlays_for_tests();
void reset_selftests_for_tests();

}  // namespace zephr

// The natives that the patch code's file loader jumps to.
namespace zephr::natives {
void announce_overlay_load(uint8_t* rdram, zephr_context* ctx);  // a0 rom, a1 destination, a2 size
void evict_overlay_range(uint8_t* rdram, zephr_context* ctx);    // a0 address, a1 size
}  // namespace zephr::natives
