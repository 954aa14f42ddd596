// Overlay registration and eviction on a small table of its own: two
// overlays that share one load address, a third elsewhere, announcements,
// eviction with the tail-clip rule, the DMA claim of unannounced chunked
// reads, reload repair and the switches.
#include <cstdlib>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "zephr/env_switch.h"
#include "zephr/func.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

// Each N yields a separate function whose sole effect is to put N into r2, so calling whatever a
// lookup returns tells which table entry it came from. noipa keeps the calls and the functions
// apart for the compiler.
template <int N>
__attribute__((noipa)) void marker(uint8_t*, zephr_context* ctx) {
    ctx->r2 = N;
}

constexpr uint32_t slot = 0x80100000;  // shared by overlays A and B
constexpr uint32_t a_rom = 0x10000;
constexpr uint32_t b_rom = 0x20000;
constexpr uint32_t c_rom = 0x30000;
constexpr uint32_t c_ram = 0x80200000;

// A: three functions [0, 0x40), [0x40, 0x80), [0x80, 0x100). B: two. C: a
// 4-byte function and a longer one.
SectionFunction a_funcs[] = {{marker<10>, 0x0, 0x40}, {marker<11>, 0x40, 0x40}, {marker<12>, 0x80, 0x80}};
// B's second function covers [0x20, 0x80), so slot + 0x40 lies inside it and resolves to nothing
// while B is loaded: the lookup answers at a function's first byte.
SectionFunction b_funcs[] = {{marker<20>, 0x0, 0x20}, {marker<21>, 0x20, 0x60}};
SectionFunction c_funcs[] = {{marker<30>, 0x0, 0x4}, {marker<31>, 0x4, 0x1C}};

class Overlays : public ::testing::Test {
protected:
    // The resets come first because registry, overlay list and switches are process-wide and
    // outlive a test. The rows stand in descending ROM order, yet the trace expected further down
    // calls A section 0, so a row's place in table_ is not its section number. The last value of a
    // row (9, 8, 7) is the index at which game_section_addresses() holds that section's address.
    void SetUp() override {
        zephr::reset_section_registry_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_env_switches_for_tests();
        table_[0] = CodeSection{c_rom, c_ram, 0x20, c_funcs, 2, nullptr, 0, 9};
        table_[1] = CodeSection{b_rom, slot, 0x80, b_funcs, 2, nullptr, 0, 8};
        table_[2] = CodeSection{a_rom, slot, 0x100, a_funcs, 3, nullptr, 0, 7};
        zephr::register_section_tables(table_, 3, 16);
        zephr::init_section_registry();
    }
    // The variables leave the environment before the remembered switch values are dropped;
    // otherwise a later read could pick up a variable that belongs to this test.
    void TearDown() override {
        for (const char* name : set_variables_) unsetenv(name);
        zephr::reset_env_switches_for_tests();
        zephr::reset_overlays_for_tests();
        zephr::reset_section_registry_for_tests();
    }

    // Stores the pointer and not the text, so the name must live until TearDown; the callers pass
    // string literals. Recording it here gets the variable removed even when an ASSERT ends the
    // test early.
    void set_env(const char* name) {
        setenv(name, "1", 1);
        set_variables_.push_back(name);
    }

    // Which marker answers at each address; 0 where nothing resolves.
    static int at(uint32_t address) {
        // The cast makes the address a signed 32-bit value, so 0x80100000 goes in as a negative
        // number, the sign-extended form in which guest addresses sit in 64-bit registers.
        zephr_func_t* f = zephr::find_mapped_function(static_cast<int32_t>(address));
        if (!f) return 0;
        // A new zeroed context per call: a value in r2 can then come from the marker alone. The
        // null memory pointer is fine because markers do not touch guest memory.
        zephr_context ctx{};
        f(nullptr, &ctx);
        return static_cast<int>(ctx.r2);
    }
    // The four places are the function starts of A (0, 0x40, 0x80) and B (0, 0x20) taken together.
    // An intact A reads {10, 0, 11, 12}, and B alone would read {20, 21, 0, 0}.
    static std::vector<int> slot_functions() {
        return {at(slot), at(slot + 0x20), at(slot + 0x40), at(slot + 0x80)};
    }
    static size_t listed() { return zephr::loaded_sections().size(); }

    CodeSection table_[3];
    std::vector<const char*> set_variables_;
};

// The load starts 0x10 bytes early in both ROM and RAM and is 0x110 long, so A's 0x100 bytes fit
// exactly and land on the slot. The load count follows the announcements and not the sections
// found: the second call registers nothing and still raises it to 2.
TEST_F(Overlays, AnAnnouncementRegistersTheSectionsInsideTheRangeAndCountsTheLoad) {
    zephr::announce_load(a_rom - 0x10, slot - 0x10, 0x110);  // A lies 0x10 bytes into the loaded file
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(zephr::get_overlay_load_count(), 1u);
    zephr::announce_load(a_rom, slot, 0xFF);  // one byte short of A: nothing registered
    EXPECT_EQ(listed(), 1u);
    EXPECT_EQ(zephr::get_overlay_load_count(), 2u);
}

// The range runs from four bytes before A to four bytes past its end. Functions that leave with
// their whole section are reported through the returned section count, so the dropped-function
// count stays 0.
TEST_F(Overlays, ALoadThatCoversASectionDropsItWhole) {
    zephr::announce_load(a_rom, slot, 0x100);
    EXPECT_EQ(zephr::evict_range(slot - 4, 0x108), 1u);
    EXPECT_EQ(zephr::take_dropped_function_count(), 0u);
    EXPECT_EQ(slot_functions(), (std::vector<int>{0, 0, 0, 0}));
    EXPECT_EQ(listed(), 0u);
}

// One eviction against a loaded A. The field sections is what evict_range returns; dropped and
// kept are the two counters for a section that is touched but stays listed.
struct ClipCase {
    const char* name;
    uint32_t start;  // offset from the slot
    uint32_t size;
    bool partial_eviction, tail_clip_keep;
    std::vector<int> resolving;  // at slot + 0, 0x20, 0x40, 0x80
    uint32_t sections, dropped, kept;
};

class Clip : public Overlays, public ::testing::WithParamInterface<ClipCase> {};

// Under partial eviction a function goes when the range overlaps it, except that an overlap with
// nothing but its last word keeps the entry if tail_clip_keep is on. A section that is not covered
// completely stays listed, even when its three functions are gone.
TEST_P(Clip, DropsOnlyWhatTheRangeOverwrites) {
    const ClipCase& c = GetParam();
    zephr::set_partial_eviction(c.partial_eviction);
    zephr::set_tail_clip_keep(c.tail_clip_keep);
    zephr::announce_load(a_rom, slot, 0x100);
    // The sum is meant to wrap: with start 0xFFFFFF00 the range is [0x800FFF00, 0x80100000), which
    // ends exactly where A begins and must touch nothing, since the end is exclusive.
    EXPECT_EQ(zephr::evict_range(slot + c.start, c.size), c.sections);
    EXPECT_EQ(zephr::take_dropped_function_count(), c.dropped);
    EXPECT_EQ(zephr::take_kept_tail_count(), c.kept);
    EXPECT_EQ(slot_functions(), c.resolving);
    EXPECT_EQ(listed(), c.sections == 0 ? 1u : 0u);
}

// Start 0x3C overwrites [0x3C, 0x40) of the first function, its last word, so it is kept and the
// other two drop: dropped 2, kept 1. Start 0x38 takes two words and all three drop. With 0x3C and
// size 0x44 the range ends at 0x80, the third function's first byte, so marker 12 survives.
// Whole-section mode turns the same touch into one dropped section and no function counts.
INSTANTIATE_TEST_SUITE_P(
    Ranges, Clip,
    ::testing::Values(
        ClipCase{"tail_of_the_first_function_only", 0x3C, 0x1000, true, true, {10, 0, 0, 0}, 0, 2, 1},
        ClipCase{"four_bytes_deeper", 0x38, 0x1000, true, true, {0, 0, 0, 0}, 0, 3, 0},
        ClipCase{"strict_rule_drops_the_tail", 0x3C, 0x1000, true, false, {0, 0, 0, 0}, 0, 3, 0},
        ClipCase{"whole_section_mode", 0x3C, 0x1000, false, true, {0, 0, 0, 0}, 1, 0, 0},
        ClipCase{"the_middle_function", 0x40, 0x40, true, true, {10, 0, 0, 12}, 0, 1, 0},
        ClipCase{"the_middle_function_and_the_last_word_before_it", 0x3C, 0x44, true, true, {10, 0, 0, 12}, 0, 1, 1},
        ClipCase{"beyond_the_section", 0x100, 0x40, true, true, {10, 0, 11, 12}, 0, 0, 0},
        ClipCase{"before_the_section", 0xFFFFFF00, 0x100, true, true, {10, 0, 11, 12}, 0, 0, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// C's first function is four bytes long, so its last word is also its first. Keeping it would
// leave an entry whose code is entirely overwritten, hence dropped 1 and kept 0. The next function
// starts at the exclusive end of the range and stays.
TEST_F(Overlays, AFunctionOfOneWordIsNeverKeptByTheTailRule) {
    zephr::announce_load(c_rom, c_ram, 0x20);
    zephr::evict_range(c_ram, 4);
    EXPECT_EQ(zephr::take_dropped_function_count(), 1u);
    EXPECT_EQ(zephr::take_kept_tail_count(), 0u);
    EXPECT_EQ(at(c_ram), 0);
    EXPECT_EQ(at(c_ram + 4), 31);
}

// Here marker 99 replaces A's entry at slot + 0x40 after A was registered. The drop must take back
// an address just when it still holds A's own function; clearing by address alone would unmap the
// newer one.
TEST_F(Overlays, DroppingASectionLeavesAnEntryThatALaterRegistrationMade) {
    zephr::announce_load(a_rom, slot, 0x100);
    zephr::map_function(static_cast<int32_t>(slot + 0x40), marker<99>);
    zephr::evict_range(slot, 0x100);
    EXPECT_EQ(slot_functions(), (std::vector<int>{0, 0, 99, 0}));
}

// Evicting [0, 0x80) removes markers 10 and 11 but leaves 12, which begins at 0x80, so for a while
// A and B are both listed. The later range of 0x100 covers both sections whole, so after A returns
// it is the single one listed, with nothing of B left at slot + 0x20.
TEST_F(Overlays, ASecondOverlayOverTheFirstLeavesOnlyItsOwnFunctions) {
    zephr::announce_load(a_rom, slot, 0x100);
    zephr::evict_range(slot, 0x80);  // B's size: A is clipped, its last function survives
    zephr::announce_load(b_rom, slot, 0x80);
    EXPECT_EQ(slot_functions(), (std::vector<int>{20, 21, 0, 12}));
    zephr::evict_range(slot, 0x100);  // A again: both go
    zephr::announce_load(a_rom, slot, 0x100);
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(listed(), 1u);
}

// A's address entry has index 7. With relocation on it follows the load to 0x80300000, and
// dropping the section restores the link address; a stale entry would keep pointing at memory that
// something else may now fill.
TEST_F(Overlays, RelocationMovesTheAddressSlotAndADropPutsItBack) {
    zephr::set_relocate_sections(true);
    zephr::announce_load(a_rom, 0x80300000, 0x100);
    EXPECT_EQ(zephr::game_section_addresses()[7], 0x80300000u);
    zephr::evict_range(0x80300000, 0x100);
    EXPECT_EQ(zephr::game_section_addresses()[7], slot);
}

// ---- the claim -------------------------------------------------------------

struct ChunkCase {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> chunks;  // (offset from A's rom, size)
    int claimed_at;  // index of the chunk whose claim succeeds, -1 for none
};

// Feeds one series of reads to the claim, each written to the slot at the same offset as in A's
// ROM range, so the destination fits and just the order and extent of the chunks decide.
class ChunkedClaim : public Overlays, public ::testing::WithParamInterface<ChunkCase> {};

TEST_P(ChunkedClaim, IsMadeOnceAtTheLastChunkOfAnInOrderRead) {
    const ChunkCase& c = GetParam();
    for (size_t i = 0; i < c.chunks.size(); ++i) {
        const auto [offset, size] = c.chunks[i];
        // Filled with ones so that a successful claim has to write the four fields itself; the
        // expected implied_base of 0 would otherwise pass by accident.
        zephr::ClaimResult result{1, 1, 1, 1};
        const bool claimed = zephr::claim_unannounced_load(a_rom + offset, slot + offset, size, &result);
        EXPECT_EQ(claimed, static_cast<int>(i) == c.claimed_at) << "chunk " << i;
        if (claimed) {
            EXPECT_EQ(result.rom, a_rom);
            EXPECT_EQ(result.ram, slot);
            EXPECT_EQ(result.size, 0x100u);
            EXPECT_EQ(result.implied_base, 0u);
        }
        // Before the completing chunk nothing may be mapped, because the code is not fully in
        // memory yet. From that chunk on the functions stay mapped, also after a later read that
        // claims nothing.
        const bool mapped_now = c.claimed_at >= 0 && static_cast<int>(i) >= c.claimed_at;
        EXPECT_EQ(at(slot + 0x40), mapped_now ? 11 : 0) << "after chunk " << i;
    }
}

// A sequence must begin at A's first byte and go on where the last chunk ended. In the restart
// row, 0x80 after [0, 0x40) breaks it, the new read at 0 starts over, and [0x80, 0x100) completes
// it at index 3. In the row that reads past the end, the claim still reports 0x100, the section's
// size and not the bytes read.
INSTANTIATE_TEST_SUITE_P(
    Reads, ChunkedClaim,
    ::testing::Values(
        ChunkCase{"four_chunks_in_order", {{0, 0x40}, {0x40, 0x40}, {0x80, 0x40}, {0xC0, 0x40}}, 3},
        ChunkCase{"one_whole_read", {{0, 0x100}}, 0},
        ChunkCase{"a_read_past_the_end_completes_it", {{0, 0x80}, {0x80, 0x1000}}, 1},
        ChunkCase{"not_from_the_first_byte", {{0x40, 0x40}, {0x80, 0x40}, {0xC0, 0x40}}, -1},
        ChunkCase{"a_gap_breaks_the_sequence", {{0, 0x40}, {0x80, 0x40}, {0xC0, 0x40}}, -1},
        ChunkCase{"a_restart_from_the_first_byte", {{0, 0x40}, {0x80, 0x40}, {0, 0x80}, {0x80, 0x80}}, 3},
        ChunkCase{"the_same_read_again_claims_nothing", {{0, 0x100}, {0, 0x100}}, 0}),
    [](const auto& row) { return std::string(row.param.name); });

// The implied base is the destination less the offset into the section: 0x80089518 - 0x20 =
// 0x800894F8. That is not A's link address, so the read is declined and the caller gets the base
// to report. The result pointer may be null, and a size of 0 claims nothing.
TEST_F(Overlays, AReadToAnotherAddressReportsItsImpliedBaseAndRegistersNothing) {
    zephr::ClaimResult result{};
    EXPECT_FALSE(zephr::claim_unannounced_load(a_rom + 0x20, 0x80089518, 0x100, &result));
    EXPECT_EQ(result.implied_base, 0x80089518u - 0x20u);
    EXPECT_EQ(listed(), 0u);
    EXPECT_FALSE(zephr::claim_unannounced_load(a_rom - 0x100, slot, 0x40, nullptr));  // no section there
    EXPECT_FALSE(zephr::claim_unannounced_load(a_rom, slot, 0, nullptr));
}

// The test calls no eviction itself, so B must be removed by the claim. Otherwise two sections
// would be listed and marker 21 would still answer at slot + 0x20.
TEST_F(Overlays, AClaimEvictsWhatLiesAtTheLinkAddress) {
    zephr::announce_load(b_rom, slot, 0x80);
    EXPECT_TRUE(zephr::claim_unannounced_load(a_rom, slot, 0x100, nullptr));
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(listed(), 1u);
}

// Losing its middle function leaves A listed, so reading it again is no new claim and returns
// false, but the entry is put back. The repair count covers the one missing function and not the
// two that were still there.
TEST_F(Overlays, ReadingAListedSectionAgainRepairsWhatAnOverlappingLoadDropped) {
    zephr::announce_load(a_rom, slot, 0x100);
    zephr::evict_range(slot + 0x40, 0x40);
    // Takes the count left by the eviction, so what follows is about the repair.
    zephr::take_dropped_function_count();
    ASSERT_EQ(at(slot + 0x40), 0);
    EXPECT_FALSE(zephr::claim_unannounced_load(a_rom, slot, 0x100, nullptr));
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    EXPECT_EQ(zephr::take_repaired_function_count(), 1u);
    EXPECT_EQ(listed(), 1u);
    // Intact: nothing to repair.
    EXPECT_FALSE(zephr::claim_unannounced_load(a_rom, slot, 0x100, nullptr));
    EXPECT_EQ(zephr::take_repaired_function_count(), 0u);
}

// The same steps with repair off: the claim is still refused, as A is listed, and the hole at slot
// + 0x40 remains.
TEST_F(Overlays, WithoutReloadRepairTheDroppedFunctionStaysDropped) {
    zephr::set_reload_repair(false);
    zephr::announce_load(a_rom, slot, 0x100);
    zephr::evict_range(slot + 0x40, 0x40);
    EXPECT_FALSE(zephr::claim_unannounced_load(a_rom, slot, 0x100, nullptr));
    EXPECT_EQ(at(slot + 0x40), 0);
    EXPECT_EQ(zephr::take_repaired_function_count(), 0u);
}

// ---- the switches ----------------------------------------------------------

struct SwitchCase {
    const char* variable;
    std::vector<int> resolving_after_clip;  // evict slot + 0x3C.. of a loaded A
    // Whether address entry 7 follows a load to 0x80300000 or stays at the link address.
    bool relocated;
    bool repaired;
};

class StartSwitch : public Overlays, public ::testing::WithParamInterface<SwitchCase> {};

// The four switches are taken from the environment once, at registration;
// a variable set afterwards changes nothing.
TEST_P(StartSwitch, IsReadWhenTheSwitchesAreSetAtStart) {
    const SwitchCase& c = GetParam();
    set_env(c.variable);
    zephr::read_overlay_switches_from_environment();
    // The variable and the remembered values are both gone before the first load, so the behaviour
    // below can come from nothing but what was read at the start.
    unsetenv(c.variable);
    zephr::reset_env_switches_for_tests();

    zephr::announce_load(a_rom, 0x80100000, 0x100);
    // The range [0x3C, 0x80) tells three rules apart: by default marker 10 is kept and 11 dropped,
    // the strict tail rule drops both, and whole-section mode drops 12 as well.
    zephr::evict_range(slot + 0x3C, 0x44);
    EXPECT_EQ(slot_functions(), c.resolving_after_clip);
    // Clears what the first step left of A, so that the load at the other address starts with A
    // unlisted.
    zephr::evict_range(slot, 0x100);
    zephr::announce_load(a_rom, 0x80300000, 0x100);
    EXPECT_EQ(zephr::game_section_addresses()[7], c.relocated ? 0x80300000u : slot);

    zephr::evict_range(0x80300000, 0x100);
    zephr::announce_load(a_rom, slot, 0x100);
    zephr::evict_range(slot + 0x40, 0x40);
    // The return value is not checked because it differs by row. In whole-section mode the
    // eviction just before removed A entirely, so this read is a fresh claim and not a repair, and
    // marker 11 comes back either way.
    zephr::claim_unannounced_load(a_rom, slot, 0x100, nullptr);
    EXPECT_EQ(at(slot + 0x40), c.repaired ? 11 : 0);
}

// The unrelated variable is the baseline and shows the defaults: no relocation, partial eviction,
// clipped tails kept, repair on. The other rows change one of these.
INSTANTIATE_TEST_SUITE_P(
    Variables, StartSwitch,
    ::testing::Values(SwitchCase{"VQ_UNRELATED_SWITCH", {10, 0, 0, 12}, false, true},
                      SwitchCase{"VQ_RELOCATE_OVERLAYS", {10, 0, 0, 12}, true, true},
                      SwitchCase{"VQ_EVICT_WHOLE_SECTION", {0, 0, 0, 0}, false, true},
                      SwitchCase{"VQ_DROP_TAIL_CLIPPED", {0, 0, 0, 12}, false, true},
                      SwitchCase{"VQ_NO_RELOAD_REPAIR", {10, 0, 0, 12}, false, false}),
    [](const auto& row) { return std::string(row.param.variable); });

// evict_load_range is the entry that honours this switch. The answer found at the first request is
// kept until the switches are reset, so setting the variable after the load still works and
// removing it afterwards does not.
TEST_F(Overlays, NoEvictIsReadAtTheFirstEvictionRequest) {
    zephr::announce_load(a_rom, slot, 0x100);
    set_env("VQ_NO_EVICT");
    zephr::evict_load_range(slot, 0x100);  // reads it: nothing happens
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    unsetenv("VQ_NO_EVICT");
    zephr::evict_load_range(slot, 0x100);  // still set as read
    EXPECT_EQ(listed(), 1u);

    zephr::reset_env_switches_for_tests();  // a fresh process without the variable
    zephr::evict_load_range(slot, 0x100);
    EXPECT_EQ(listed(), 0u);
}

TEST_F(Overlays, TheClaimLooksAtDmaTracingAtEachUse) {
    // This call makes the once-only reader remember the variable as absent. The claim line below
    // still appears, so the claim looks at the environment itself.
    EXPECT_FALSE(zephr::env_flag("VQ_TRACE_DMA"));  // taken as absent by the once-only readers
    set_env("VQ_TRACE_DMA");
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(zephr::claim_unannounced_load(a_rom, slot, 0x100, nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "[overlay] claiming unannounced: rom 00010000 -> ram 80100000 size 00000100 (section 0, last chunk rom "
              "00010000 size 00000100)\n");
    unsetenv("VQ_TRACE_DMA");
    // A must be unlisted again, or the second claim would return false and the empty output would
    // prove nothing.
    zephr::evict_range(slot, 0x100);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(zephr::claim_unannounced_load(a_rom, slot, 0x100, nullptr));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

// Arguments come in r4, r5 and r6: ROM address, RAM address, size for the announcement, and RAM
// address, size for the eviction. Guest addresses are sign-extended as the registers hold them.
TEST_F(Overlays, TheNativesTakeTheirArgumentsFromTheRegisters) {
    zephr_context ctx{};
    ctx.r4 = a_rom;
    ctx.r5 = static_cast<gpr>(static_cast<int32_t>(slot));
    ctx.r6 = 0x100;
    zephr::natives::announce_overlay_load(nullptr, &ctx);
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 11, 12}));
    ctx.r4 = static_cast<gpr>(static_cast<int32_t>(slot + 0x40));
    ctx.r5 = 0x40;
    zephr::natives::evict_overlay_range(nullptr, &ctx);
    EXPECT_EQ(slot_functions(), (std::vector<int>{10, 0, 0, 12}));
}

TEST_F(Overlays, TracesGoToStandardErrorWithThePluralRule) {
    // Set before the first overlay call of the test, so the tracing switch is on when it is first
    // looked at. The first load happens outside the capture and its line does not mix with the
    // eviction's.
    set_env("VQ_TRACE_OVERLAYS");
    zephr::announce_load(a_rom, slot, 0x100);
    ::testing::internal::CaptureStderr();
    zephr::evict_load_range(slot + 0x3C, 0x44);
    const std::string clip = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(clip.find("[overlay] tail clip: 80100000-80100040 keeps its entry, load 8010003C-80100080 takes only its "
                        "last word\n"),
              std::string::npos)
        << clip;
    // The range ends at 0x8010003C + 0x44 = 0x80100080, so one function drops and one is kept. The
    // counts show the plural rule: "0 sections" but "1 function".
    EXPECT_NE(clip.find("[overlay] evict ram 8010003C size 00000044 -> dropped 0 sections and 1 function from sections "
                        "left loaded, kept 1 tail-clipped\n"),
              std::string::npos)
        << clip;
    ::testing::internal::CaptureStderr();
    zephr::announce_load(b_rom, slot, 0x80);
    // An exact match: a load that registers B prints this one line and nothing else.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "[overlay] rom 00020000 -> ram 80100000 size 00000080\n");
}

}  // namespace
