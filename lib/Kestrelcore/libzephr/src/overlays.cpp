/*
 * Keeps the registry of callable overlay functions in step with guest memory as code is loaded
 * over other code. A load arrives either announced, through announce_load and evict_load_range, or
 * as plain ROM reads, which claim_unannounced_load follows until a section's last chunk and then
 * maps. Both routes clear old code through evict_range, which drops covered sections whole and
 * clips partly covered ones function by function. What was clipped goes into counters that the
 * take functions read and clear. Switches, counters and claim progress are reached through
 * current(), which a ScratchOverlayState redirects for its own thread.
 */
#include "zephr/overlays.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "zephr/env_switch.h"
#include "zephr/sections.h"

namespace zephr {
namespace {

struct Switches {
    bool partial_eviction = true;
    bool tail_clip_keep = true;
    bool reload_repair = true;
};

// Progress of one section through consecutive chunks. next_rom counts only while position is not
// -1.
struct ClaimState {
    int64_t position = -1;  // table position of the section being read, -1 for none
    uint32_t next_rom = 0;
};

// What the overlay operations change besides the registry: the switches, the
// counters and the claim state.
struct OverlayState {
    Switches switches;
    uint32_t dropped = 0;
    uint32_t kept = 0;
    uint32_t repaired = 0;
    ClaimState claim;
};

OverlayState g_live;
// The scratch copy this thread works on, if any (ScratchOverlayState).
thread_local OverlayState* t_scratch = nullptr;

// All access to switches, counters and claim state has to come through here; touching g_live
// directly would let a self-test change the running game's state.
OverlayState& current() { return t_scratch != nullptr ? *t_scratch : g_live; }

// Lies outside OverlayState, so a scratch copy does not cover it. Only announce_load raises it;
// the self-tests map their sections without going through there.
std::atomic<uint32_t> g_load_count{0};

// Not recursive: claim_unannounced_load holds it while it calls evict_range and the take
// functions, so those must not lock it themselves.
std::mutex& claim_mutex() {
    static std::mutex m;
    return m;
}

const char* plural(uint32_t count) { return count == 1 ? "" : "s"; }
// The claim's own traces look at the variable at each use; the DMA path's
// line reads it once, at the first ROM read.
bool trace_dma() { return env_flag_now("VQ_TRACE_DMA"); }

uint32_t function_start(uint32_t load, const SectionFunction& f) { return load + f.offset; }

// Removes the map entry of one function only while it still holds that
// function: a later registration at the same address stays.
bool unmap_if_held(uint32_t address, const SectionFunction& f) {
    if (find_mapped_function(static_cast<int32_t>(address)) != f.func) return false;
    unmap_function(static_cast<int32_t>(address));
    return true;
}

// Functions unmapped here are not added to the dropped counter, which covers only sections that
// stay listed; evict_range counts whole sections in its return value.
void drop_whole(std::vector<LoadedSection>& loaded, std::size_t at) {
    const LoadedSection entry = loaded[at];
    const CodeSection& sec = get_code_section(entry.position);
    const uint32_t load = static_cast<uint32_t>(entry.load_address);
    for (std::size_t f = 0; f < sec.num_functions; ++f)
        unmap_if_held(function_start(load, sec.functions[f]), sec.functions[f]);
    // The section is no longer loaded anywhere, so its address entry goes back to the link
    // address.
    if (sec.index < game_section_address_count()) game_section_addresses()[sec.index] = sec.ram;
    loaded.erase(loaded.begin() + static_cast<std::ptrdiff_t>(at));
}

// The section stays in the loaded list with gaps among its functions. That is why a later reload
// finds it listed and needs the repair at the end of claim_unannounced_load.
void clip(const LoadedSection& entry, uint32_t a, uint32_t end) {
    const CodeSection& sec = get_code_section(entry.position);
    const uint32_t load = static_cast<uint32_t>(entry.load_address);
    for (std::size_t i = 0; i < sec.num_functions; ++i) {
        const SectionFunction& f = sec.functions[i];
        const uint32_t start = function_start(load, f);
        const uint32_t f_end = start + f.rom_size;
        // Both ranges are half-open, so a function that ends exactly where the load begins is
        // untouched.
        if (!(start < end && f_end > a)) continue;
        // A load that reaches only a function's last word (the delay slot of
        // its return, which the game's overlays share with the next file's
        // first word) leaves the translated function valid.
        if (current().switches.tail_clip_keep && f.rom_size >= 5 && a >= f_end - 4) {
            // For a function at 803757B0-803757E4, a load from 803757E0 starts at the last word
            // and the entry stays; one from 803757DC takes two words and the entry goes. The size
            // test excludes one-word functions, which such a load would overwrite entirely.
            ++current().kept;
            if (trace_overlays_enabled()) {
                std::fprintf(stderr,
                             "[overlay] tail clip: %08X-%08X keeps its entry, load %08X-%08X takes only its last word\n",
                             start, f_end, a, end);
                std::fflush(stderr);
            }
            continue;
        }
        // An entry already gone, or taken over by another function, is not counted.
        if (unmap_if_held(start, f)) ++current().dropped;
    }
}

// The position of the section with the greatest rom not above `rom`.
int64_t section_at_or_below(uint32_t rom) {
    // Binary search, which needs the section table sorted by ascending rom. With sections at 1000
    // and 3000, rom 2000 ends with lo = 1 and gives position 0; a rom below the first section
    // gives -1.
    const std::size_t count = num_code_sections();
    std::size_t lo = 0, hi = count;  // first position whose rom > rom
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (get_code_section(mid).rom <= rom) lo = mid + 1;
        else hi = mid;
    }
    return static_cast<int64_t>(lo) - 1;
}

// The same section loaded at a different address does not count as listed.
bool is_listed_at(std::size_t position, uint32_t address) {
    for (const LoadedSection& e : loaded_sections())
        if (e.position == position && static_cast<uint32_t>(e.load_address) == address) return true;
    return false;
}

}  // namespace

// The section table's rom fields are offsets in the expanded image, the one
// the ROM image holds once the decompression hook has run: the file loader
// announces the offsets of its file table, which are those of that image, and
// the DMA claim sees the same offsets, so both find the sections by them.
void announce_load(uint32_t rom, uint32_t ram, uint32_t size) {
    // Runs before this load is mapped, so the tests work on a copy of the state without it.
    run_requested_selftests();
    if (trace_overlays_enabled())
        std::fprintf(stderr, "[overlay] rom %08X -> ram %08X size %08X\n", rom, ram, size);
    g_load_count.fetch_add(1, std::memory_order_relaxed);
    map_rom_range(rom, static_cast<int32_t>(ram), size);
}

void evict_load_range(uint32_t address, uint32_t size) {
    if (env_flag("VQ_NO_EVICT")) return;
    const uint32_t sections = evict_range(address, size);
    // Both counters are taken even when nothing is traced, so that they do not run on into the
    // next eviction's figures.
    const uint32_t functions = take_dropped_function_count();
    const uint32_t kept = take_kept_tail_count();
    if (trace_overlays_enabled() && (sections | functions | kept) != 0)
        std::fprintf(stderr,
                     "[overlay] evict ram %08X size %08X -> dropped %u section%s and %u function%s from sections left "
                     "loaded, kept %u tail-clipped\n",
                     address, size, sections, plural(sections), functions, plural(functions), kept);
}

// Returns the number of sections dropped whole; functions lost from sections that stay loaded are
// left in the dropped counter for the caller to take.
uint32_t evict_range(uint32_t a, uint32_t size) {
    const uint32_t end = a + size;
    auto& loaded = loaded_sections();
    uint32_t whole = 0;
    // The index advances only past entries that stay: drop_whole erases entry i and the next one
    // moves into its place.
    for (std::size_t i = 0; i < loaded.size();) {
        const LoadedSection entry = loaded[i];
        const uint32_t load = static_cast<uint32_t>(entry.load_address);
        const uint32_t sec_end = load + get_code_section(entry.position).size;
        if (load >= end || a >= sec_end) {
            ++i;
            continue;
        }
        // Section 156 at 80358820 ends at 8038CBC0. A load over 803837E0-8038DDD0 passes its end
        // but starts after its beginning, so the section is clipped. With partial eviction off,
        // any overlap drops it whole.
        if ((a <= load && end >= sec_end) || !current().switches.partial_eviction) {
            drop_whole(loaded, i);
            ++whole;
            continue;
        }
        clip(entry, a, end);
        ++i;
    }
    return whole;
}

// Returns true only for the chunk that completes a section not yet listed at its link address. On
// success result describes the whole section, not the chunk; on a base mismatch only implied_base
// is set; otherwise it stays cleared.
bool claim_unannounced_load(uint32_t rom, uint32_t ram, uint32_t size, ClaimResult* result) {
    if (result) *result = ClaimResult{};
    if (size == 0 || num_code_sections() == 0) return false;
    const int64_t found = section_at_or_below(rom);
    if (found < 0) return false;
    const auto position = static_cast<std::size_t>(found);
    const CodeSection& sec = get_code_section(position);
    if (rom >= sec.rom + sec.size) return false;
    // Unsigned wraparound gives the right base for chunks past the start: rom 7FE440 read to
    // 8035A820 lies 2000 into the section at rom 7FC440, so the base is 80358820.
    const uint32_t implied = ram + (sec.rom - rom);
    if (implied != sec.ram) {
        // Returns before the claim state is touched, so a read into some other buffer does not
        // interrupt a section whose chunks are still arriving.
        if (result) result->implied_base = implied;
        return false;
    }

    std::lock_guard lock(claim_mutex());
    ClaimState& claim = current().claim;
    // A chunk continues the claim only if it belongs to the same section and starts where the last
    // one ended. Any other chunk must be the section's first byte, or the claim is abandoned and
    // the section has to be read again from its start.
    if (claim.position != found || rom != claim.next_rom) {
        if (rom != sec.rom) {
            claim.position = -1;
            return false;
        }
        claim.position = found;
    }
    claim.next_rom = rom + size;
    // Nothing is mapped before the last byte is requested, so no function is callable while its
    // section is half loaded. Section 156, 343A0 bytes in chunks of 2000, completes on the 27th
    // chunk, which holds 3A0 bytes.
    if (rom + size < sec.rom + sec.size) return false;
    claim.position = -1;

    const bool tracing = trace_overlays_enabled() || trace_dma();
    if (!is_listed_at(position, sec.ram)) {
        if (trace_dma()) {
            std::fprintf(stderr,
                         "[overlay] claiming unannounced: rom %08X -> ram %08X size %08X (section %zu, last chunk rom "
                         "%08X size %08X)\n",
                         sec.rom, sec.ram, sec.size, position, rom, size);
            std::fflush(stderr);
        }
        // Must come before map_section: evicting afterwards would drop the section just mapped.
        const uint32_t sections = evict_range(sec.ram, sec.size);
        const uint32_t functions = take_dropped_function_count();
        const uint32_t kept = take_kept_tail_count();
        if ((sections | functions | kept) != 0 && tracing) {
            std::fprintf(stderr, "[overlay] the claim of ram %08X dropped %u section%s and %u function%s, kept %u tail-clipped\n",
                         sec.ram, sections, plural(sections), functions, plural(functions), kept);
            std::fflush(stderr);
        }
        map_section(position, static_cast<int32_t>(sec.ram));
        if (result) *result = ClaimResult{sec.rom, sec.ram, sec.size, 0};
        return true;
    }

    // The section is already listed, so this is a reload. A function is missing if its address has
    // no entry or holds a different function.
    uint32_t missing = 0;
    for (std::size_t f = 0; f < sec.num_functions; ++f)
        if (find_mapped_function(static_cast<int32_t>(sec.ram + sec.functions[f].offset)) != sec.functions[f].func)
            ++missing;
    if (missing != 0 && current().switches.reload_repair) {
        // The range covers the section exactly, so its own list entry is dropped too and
        // map_section does not list it twice.
        evict_range(sec.ram, sec.size);
        map_section(position, static_cast<int32_t>(sec.ram));
        current().repaired += missing;
        if (tracing) {
            std::fprintf(stderr,
                         "[overlay] reload repair: rom %08X -> ram %08X restored %u of %zu functions dropped by an "
                         "overlapping load\n",
                         sec.rom, sec.ram, missing, static_cast<std::size_t>(sec.num_functions));
            std::fflush(stderr);
        }
    }
    // A reload of a listed section is not a new claim, even when it was repaired.
    return false;
}

// Each take returns the count since the previous take and sets it to zero.
uint32_t take_dropped_function_count() { return std::exchange(current().dropped, 0); }
uint32_t take_kept_tail_count() { return std::exchange(current().kept, 0); }
uint32_t take_repaired_function_count() { return std::exchange(current().repaired, 0); }

void set_relocate_sections(bool on) { set_section_relocation(on); }
void set_partial_eviction(bool on) { current().switches.partial_eviction = on; }
void set_tail_clip_keep(bool on) { current().switches.tail_clip_keep = on; }
void set_reload_repair(bool on) { current().switches.reload_repair = on; }

// The first variable turns its feature on, the other three turn theirs off; with none set the
// result matches the defaults in Switches.
void read_overlay_switches_from_environment() {
    set_relocate_sections(env_flag("VQ_RELOCATE_OVERLAYS"));
    set_partial_eviction(!env_flag("VQ_EVICT_WHOLE_SECTION"));
    set_tail_clip_keep(!env_flag("VQ_DROP_TAIL_CLIPPED"));
    set_reload_repair(!env_flag("VQ_NO_RELOAD_REPAIR"));
}

uint32_t get_overlay_load_count() { return g_load_count.load(std::memory_order_relaxed); }
bool trace_overlays_enabled() { return env_flag("VQ_TRACE_OVERLAYS"); }

// Keeping the previous pointer lets scratch states nest; they must end in reverse order and on the
// thread that made them.
struct ScratchOverlayState::State {
    OverlayState copy;
    OverlayState* previous;
};

ScratchOverlayState::ScratchOverlayState() {
    // Keeps the copy from catching another thread's claim halfway through an update.
    std::lock_guard lock(claim_mutex());
    state_ = std::make_unique<State>(State{current(), t_scratch});
    t_scratch = &state_->copy;
}

// The copy is discarded, so changes made to it never reach the state it was taken from.
ScratchOverlayState::~ScratchOverlayState() { t_scratch = state_->previous; }

void reset_overlays_for_tests() {
    std::lock_guard lock(claim_mutex());
    current() = OverlayState{};
    set_section_relocation(false);
    g_load_count = 0;
    reset_selftests_for_tests();
}

}  // namespace zephr

// The guest passes rom, ram and size in its first three argument registers, r4 to r6.
ZEPHR_NATIVE(announce_overlay_load) {
    (void)rdram;
    zephr::announce_load(static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5),
                         static_cast<uint32_t>(ctx->r6));
}

// Address in r4 and size in r5.
ZEPHR_NATIVE(evict_overlay_range) {
    (void)rdram;
    zephr::evict_load_range(static_cast<uint32_t>(ctx->r4), static_cast<uint32_t>(ctx->r5));
}
