// The overlay self-tests: replays of real overlay loads of the game over its
// sections 150, 153 and 156 that show eviction with tail clipping, the DMA
// claim and reload repair at work. Each runs on a scratch copy of the
// registry and the overlay state, so a test run in the middle of a game
// leaves the game's registrations, switches, counters and a DMA read in
// progress as they were.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>

#include "zephr/env_switch.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace zephr {
namespace {

// Section 156, named after its file in the messages.
constexpr uint32_t file56_rom = 0x7FC440;
constexpr uint32_t file56_ram = 0x80358820;
constexpr uint32_t file56_size = 0x343A0;
// A .file_54 load (section 150's file) at its own address, over the tail of
// section 156.
constexpr uint32_t file54_ram = 0x803837E0;
constexpr uint32_t file54_load_size = 0xA5F0;
// A .file_55 load (section 153) at its own address, whose first word is the
// last word of the function at 0x803757B0 of section 156.
constexpr uint32_t file55_ram = 0x803757E0;
constexpr uint32_t file55_size = 0x14700;
constexpr uint32_t tail_function = 0x803757B0;
// A function of section 156 that lies wholly inside the .file_55 load.
constexpr uint32_t overwritten_function = 0x803758FC;
// The game's read of a stream buffer from inside the resident main section.
constexpr uint32_t main_read_rom = 0x5D280;
constexpr uint32_t main_read_ram = 0x80089518;
constexpr uint32_t main_read_size = 0x210;
constexpr uint32_t main_link_address = 0x80000460;
constexpr uint32_t chunk_size = 0x2000;

const char* plural(uint32_t count) { return count == 1 ? "" : "s"; }
const char* yes_no(bool answer) { return answer ? "yes" : "no"; }
const char* verdict(bool pass) { return pass ? "PASS" : "FAIL"; }
bool mapped(uint32_t address) { return find_mapped_function(static_cast<int32_t>(address)) != nullptr; }

// The lines are diagnostics beside the overlay traces, so they go where those go.
__attribute__((format(printf, 1, 2))) void report(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::vfprintf(stderr, format, args);
    va_end(args);
    std::fflush(stderr);
}

void take_eviction_counts() {
    take_dropped_function_count();
    take_kept_tail_count();
}

uint32_t evict_file56() {
    const uint32_t sections = evict_range(file56_ram, file56_size);
    take_eviction_counts();
    return sections;
}

void eviction_test() {
    map_rom_range(file56_rom, static_cast<int32_t>(file56_ram), file56_size);
    const uint32_t sections = evict_range(file54_ram, file54_load_size);
    const uint32_t functions = take_dropped_function_count();
    take_kept_tail_count();
    report("[selftest] a .file_54 load at %08X+%X over a loaded .file_56: dropped %u section%s and %u function%s "
           "(expected 0 sections and 22 functions with the fix, 1 section and 0 functions without it)\n",
           file54_ram, file54_load_size, sections, plural(sections), functions, plural(functions));
    const uint32_t cleanup = evict_file56();
    report("[selftest] cleanup dropped %u remaining section%s of .file_56\n", cleanup, plural(cleanup));
}

struct Replay {
    uint32_t chunks = 0;
    uint32_t claims = 0;
    uint32_t claimed_ram = 0;
    bool mapped_mid_load = false;
};

// Section 156 offered to the claim the way the game's streaming reads it, in
// consecutive chunks from its first byte to its link address.
Replay replay_in_chunks() {
    Replay replay;
    for (uint32_t offset = 0; offset < file56_size; offset += chunk_size) {
        const uint32_t size = std::min(chunk_size, file56_size - offset);
        ClaimResult result{};
        if (claim_unannounced_load(file56_rom + offset, file56_ram + offset, size, &result)) {
            ++replay.claims;
            replay.claimed_ram = result.ram;
        }
        ++replay.chunks;
        if (offset + size < file56_size && mapped(tail_function)) replay.mapped_mid_load = true;
    }
    return replay;
}

bool claim_file56_whole() { return claim_unannounced_load(file56_rom, file56_ram, file56_size, nullptr); }

void dma_test() {
    const bool before = mapped(tail_function);
    const Replay first = replay_in_chunks();
    const bool after = mapped(tail_function);
    report("[selftest] .file_56 replayed as %u unannounced chunks of %X: claimed %u section%s (ram %08X); 0x%08X "
           "callable before: %s, mid-load: %s, after: %s -- %s\n",
           first.chunks, chunk_size, first.claims, plural(first.claims), first.claimed_ram, tail_function,
           yes_no(before), first.mapped_mid_load ? "YES" : "no", yes_no(after),
           verdict(first.claims == 1 && !before && !first.mapped_mid_load && after));

    // "The same load" again is the same chunked replay: the section is now
    // listed and intact, so no chunk claims and nothing is repaired.
    const Replay again = replay_in_chunks();
    report("[selftest] the same load offered again claimed %u section%s -- %s\n", again.claims, plural(again.claims),
           verdict(again.claims == 0));

    evict_file56();
    const uint32_t whole = claim_file56_whole() ? 1 : 0;
    const bool callable = mapped(tail_function);
    report("[selftest] the same load as one whole-file DMA claimed %u section%s, 0x%08X callable: %s -- %s\n", whole,
           plural(whole), tail_function, yes_no(callable), verdict(whole == 1 && callable));

    evict_file56();
    ClaimResult buffer{};
    const uint32_t buffer_claims = claim_unannounced_load(main_read_rom, main_read_ram, main_read_size, &buffer) ? 1 : 0;
    report("[selftest] the 0x%08X stream buffer read of .main claimed %u, implied base %08X against .main's %08X -- "
           "%s\n",
           main_read_ram, buffer_claims, buffer.implied_base, main_link_address,
           verdict(buffer_claims == 0 && buffer.implied_base != 0 && buffer.implied_base != main_link_address));

    const uint32_t cleanup = evict_file56();
    report("[selftest] cleanup dropped %u section%s of .file_56\n", cleanup, plural(cleanup));
}

// One step of the tail-clip test: section 156 registered anew by a whole
// claim, then `step`, then the whole section evicted and both counters taken.
template <typename Step>
void on_fresh_file56(Step step) {
    const bool registered = claim_file56_whole() && mapped(tail_function);
    step(registered);
    evict_file56();
}

void tail_clip_test() {
    on_fresh_file56([](bool registered) {
        evict_range(file55_ram, file55_size);
        const bool survives = mapped(tail_function);
        const uint32_t kept = take_kept_tail_count();
        const uint32_t dropped = take_dropped_function_count();
        report("[selftest] .file_55 at %08X over .file_56: %08X registered: %s, survives the clip: %s (%u kept, %u "
               "dropped) -- %s\n",
               file55_ram, tail_function, yes_no(registered), yes_no(survives), kept, dropped,
               verdict(registered && survives && kept != 0));
    });

    set_tail_clip_keep(false);
    on_fresh_file56([](bool) {
        evict_range(file55_ram, file55_size);
        const bool survives = mapped(tail_function);
        take_kept_tail_count();
        const uint32_t dropped = take_dropped_function_count();
        report("[selftest] under the strict rule %08X survives: %s (%u dropped) -- %s\n", tail_function,
               yes_no(survives), dropped, verdict(!survives));
    });
    set_tail_clip_keep(true);

    // The same load begun 4 bytes lower (it still ends where .file_55 ends)
    // reaches the function's last two words.
    on_fresh_file56([](bool) {
        const uint32_t start = file55_ram - 4;
        evict_range(start, file55_size + 4);
        const bool drops = !mapped(tail_function);
        const uint32_t kept = take_kept_tail_count();
        const uint32_t dropped = take_dropped_function_count();
        report("[selftest] a load 4 bytes deeper (%08X) drops %08X: %s (%u kept, %u dropped) -- %s\n", start,
               tail_function, yes_no(drops), kept, dropped, verdict(drops));
    });

    on_fresh_file56([](bool) {
        evict_range(file55_ram, file55_size);
        take_eviction_counts();
        const bool was_dropped = !mapped(overwritten_function);
        const uint32_t claimed = claim_file56_whole() ? 1 : 0;
        const bool restored = mapped(overwritten_function);
        const uint32_t repaired = take_repaired_function_count();
        report("[selftest] .file_56 re-loaded while still listed: %08X was dropped: %s, restored: %s (%u repaired, "
               "claimed %u) -- %s\n",
               overwritten_function, yes_no(was_dropped), yes_no(restored), repaired, claimed,
               verdict(was_dropped && restored && repaired != 0 && claimed == 0));
    });

    set_reload_repair(false);
    on_fresh_file56([](bool) {
        evict_range(file55_ram, file55_size);
        take_eviction_counts();
        claim_file56_whole();
        const bool comes_back = mapped(overwritten_function);
        report("[selftest] without the repair %08X comes back: %s -- %s\n", overwritten_function, yes_no(comes_back),
               verdict(!comes_back));
    });
    set_reload_repair(true);
    take_repaired_function_count();
}

struct Requested {
    const char* variable;
    OverlaySelfTest test;
};
constexpr std::array<Requested, 3> requested_tests{{{"VQ_SELFTEST_EVICT", OverlaySelfTest::eviction},
                                                    {"VQ_SELFTEST_DMA_OVERLAY", OverlaySelfTest::dma},
                                                    {"VQ_SELFTEST_TAIL_CLIP", OverlaySelfTest::tail_clip}}};
std::array<std::atomic<bool>, 3> g_has_run{};

}  // namespace

void run_overlay_selftest(OverlaySelfTest test) {
    const ScratchOverlayState scratch;
    switch (test) {
        case OverlaySelfTest::eviction: return eviction_test();
        case OverlaySelfTest::dma: return dma_test();
        case OverlaySelfTest::tail_clip: return tail_clip_test();
    }
}

void run_requested_selftests() {
    for (std::size_t i = 0; i < requested_tests.size(); ++i)
        if (env_flag_now(requested_tests[i].variable) && !g_has_run[i].exchange(true))
            run_overlay_selftest(requested_tests[i].test);
}

void reset_selftests_for_tests() {
    for (auto& has_run : g_has_run) has_run = false;
}

}  // namespace zephr
