// The fight layer's AI services, on a fight with its two combatant tasks,
// both combatant records and an AI decision task under each: the hold
// counters on a virtual pad, the decision handshake in and out of the
// deciding phase, the side bytes, and the AI module loader at every edge of
// its type ranges. Section 20 is loaded at its link address; the side flags
// are also read with the section loaded elsewhere.
#include <gtest/gtest.h>
#include <unistd.h>
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
#include "testbench/ai_module_files.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "zephr/overlays.h"
#include "zephr/sections.h"

namespace {

constexpr uint32_t gs = 0x801BBBF0;
// The two records lie directly behind each other: their distance, 0x39C, is the length that SetUp
// clears in each.
constexpr uint32_t record_a = 0x801BC03C, record_b = 0x801BC3D8;
constexpr uint32_t task_a = 0x80300000, task_b = 0x80300400;  // the combatant tasks
constexpr uint32_t decision = 0x80300800;                     // an AI task
constexpr uint32_t pad = 0x80301000;
constexpr uint32_t model_a = 0x80302000;
constexpr uint32_t set_task_handler = 0x800058DC;
constexpr uint32_t module_slot = 0x8038CFC0;

// Builds the memory the routines expect: section 20 loaded, both combatant tasks entered in the
// fight state, both records and the decision task cleared. A test then sets only the fields it is
// about.
class FightAiSupport : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        load_section(20);
        mem.write_u32(gs + 0xDC, task_a);
        mem.write_u32(gs + 0xEC, task_b);
        // Task A alone gets a model, which the side byte tests use; they change its kind or remove
        // the pointer.
        mem.write_u32(task_a + 0x5C, model_a);
        for (uint32_t i = 0; i < 0x39C; i += 4) {
            mem.write_u32(record_a + i, 0);
            mem.write_u32(record_b + i, 0);
        }
        // Covers the fields used below, up to the stored handler at +0xB0.
        for (uint32_t i = 0; i < 0xC0; i += 4) mem.write_u32(decision + i, 0);
        mem.write_u16(pad + 4, 0);
    }
    // All calls share ctx, so registers such as the stack pointer r29 can still be read after a
    // call.
    testbench::CallResult call(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
    // A call that ends the program, with its stdout on stderr for the death test.
    void call_to_the_end(uint32_t address, const std::vector<testbench::GuestArg>& args) {
        // EXPECT_EXIT matches its pattern against stderr only. It runs the statement in a child
        // process, so the redirection does not reach the other tests.
        dup2(STDERR_FILENO, STDOUT_FILENO);
        call(address, args);
    }
};

// {state word, count before, limit, result, count after, R pressed}
struct HoldCase { uint32_t state; uint8_t before, limit; int32_t v0; uint8_t after; bool pressed; };

class HoldCounter94 : public FightAiSupport, public testing::WithParamInterface<HoldCase> {};
// The counter runs while the top three bits of the state word are exactly 100, and any other
// pattern clears it. The result tells the outcomes apart: 0 for not slow, 1 for counting and 2 for
// the press.
TEST_P(HoldCounter94, CountsWhileSlowAndPressesRPastTheLimit) {
    const HoldCase c = GetParam();
    mem.write_u32(record_a + 0x38, c.state);
    mem.write_u8(decision + 0x94, c.before);
    // The upper 24 bits of the limit are filled with ones, so the case passes only if the routine
    // reads the low byte alone.
    const auto r = call(0x802291FC, {decision, record_a, pad, uint32_t{c.limit} | 0xFFFFFF00u});
    EXPECT_EQ(r.v0_s32(), c.v0);
    EXPECT_EQ(mem.u8(decision + 0x94), c.after);
    EXPECT_EQ(mem.u16(pad + 4), c.pressed ? 0x0010 : 0);
}
// The limit is compared before the count goes up: at 5 with a limit of 5 it still moves to 6, and
// the next call presses R and returns to 0. In the last row the bits below 29 are all set and make
// no difference.
INSTANTIATE_TEST_SUITE_P(States, HoldCounter94, testing::Values(
    HoldCase{0x00000000, 7, 5, 0, 0, false},   // not slow
    HoldCase{0xA0000000, 7, 5, 0, 0, false},   // slow but held in bits 29-30
    HoldCase{0xC0000000, 7, 5, 0, 0, false},
    HoldCase{0x80000000, 5, 5, 1, 6, false},   // at the limit: still counting
    HoldCase{0x80000000, 6, 5, 2, 0, true},    // past it: R, cleared
    HoldCase{0x9FFFFFFF, 0, 0, 1, 1, false}));

class HoldCounterA8 : public FightAiSupport, public testing::WithParamInterface<HoldCase> {};
// The sister counter has another condition: bits 31 and 28 set and bits 26-27 equal to 2, as in
// 0x98000000. It returns 1 for the press as well as for counting, so only the pad and the cleared
// count show that R was pressed.
TEST_P(HoldCounterA8, CountsWhileHeldInStateTwoAndPressesRPastTheLimit) {
    const HoldCase c = GetParam();
    mem.write_u32(record_a + 0x38, c.state);
    mem.write_u8(decision + 0xA8, c.before);
    const auto r = call(0x80229260, {decision, record_a, pad, uint32_t{c.limit}});
    EXPECT_EQ(r.v0_s32(), c.v0);
    EXPECT_EQ(mem.u8(decision + 0xA8), c.after);
    EXPECT_EQ(mem.u16(pad + 4), c.pressed ? 0x0010 : 0);
}
INSTANTIATE_TEST_SUITE_P(States, HoldCounterA8, testing::Values(
    HoldCase{0x18000000, 3, 5, 0, 0, false},   // bit 31 clear
    HoldCase{0x88000000, 3, 5, 0, 0, false},   // bit 28 clear
    HoldCase{0x94000000, 3, 5, 0, 0, false},   // bits 26-27 = 1
    HoldCase{0x9C000000, 3, 5, 0, 0, false},   // bits 26-27 = 3
    HoldCase{0x98000000, 5, 5, 1, 6, false},   // at the limit: counting on
    HoldCase{0x98000000, 6, 5, 1, 0, true}));  // past it: R, cleared, still 1

TEST_F(FightAiSupport, ResetTaskAiFieldsClearsTheCountersOnly) {
    // The fill reaches past both ends of the cleared range, +0x92 to +0x9F, so a loop running one
    // byte too far on either side is caught.
    for (uint32_t i = 0x90; i < 0xA4; ++i) mem.write_u8(decision + i, 0xEE);
    testbench::MemorySnapshot before(rdram());
    call(0x80229500, {decision});
    for (uint32_t i = 0x92; i < 0xA0; ++i) EXPECT_EQ(mem.u8(decision + i), 0) << std::hex << i;
    EXPECT_EQ(mem.u8(decision + 0x91), 0xEE);
    EXPECT_EQ(mem.u8(decision + 0xA0), 0xEE);
    // 0x0E is the length of the range from +0x92 up to +0xA0. The hold counter at +0x94 and the
    // tick at +0x9C lie inside it; the hold counter at +0xA8 does not and keeps its value.
    EXPECT_EQ(before.describe_unexpected({{decision + 0x92, 0x0E}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(FightAiSupport, SetMoveKindOneWritesTheKindByte) {
    call(0x8022A824, {decision, record_a});
    EXPECT_EQ(mem.u8(decision + 0xA5), 1);
}

// The phase byte at +0x1031 of the fight state decides: 5 is the deciding phase, and at 4 the
// 32-bit tick stands still.
TEST_F(FightAiSupport, AdvanceAiTickCountsOnlyInTheDecidingPhase) {
    mem.write_u32(decision + 0x9C, 41);
    mem.write_u8(gs + 0x1031, 4);
    call(0x8022B394, {decision});
    EXPECT_EQ(mem.u32(decision + 0x9C), 41u);
    mem.write_u8(gs + 0x1031, 5);
    call(0x8022B394, {decision});
    EXPECT_EQ(mem.u32(decision + 0x9C), 42u);
}

// {axes +0x2BC..+0x2C2, old mask, new mask, v0}
struct AxisCase { int16_t axes[4]; uint8_t old_mask, mask; int32_t v0; };
class NegativeAxisMask : public FightAiSupport, public testing::WithParamInterface<AxisCase> {};
// Bit i of the mask stands for a negative axis i, so the axes 0, -1, 0, -32768 give 0x2 + 0x8 =
// 0xA. The mask is stored in every case, but 1 is returned only if it differs from the old one and
// is not zero.
TEST_P(NegativeAxisMask, StoresTheMaskAndReportsANewNonZeroOne) {
    const AxisCase c = GetParam();
    // The cast keeps the bit pattern of a negative value, which the routine reads back as signed.
    for (uint32_t i = 0; i < 4; ++i) mem.write_u16(record_a + 0x2BC + 2 * i, static_cast<uint16_t>(c.axes[i]));
    mem.write_u8(decision + 0xA3, c.old_mask);
    EXPECT_EQ(call(0x8022AB58, {decision, record_a}).v0_s32(), c.v0);
    EXPECT_EQ(mem.u8(decision + 0xA3), c.mask);
}
INSTANTIATE_TEST_SUITE_P(Axes, NegativeAxisMask, testing::Values(
    AxisCase{{-1, 0, 0, 0}, 0, 0x1, 1},
    AxisCase{{0, -1, 0, -32768}, 0, 0xA, 1},
    AxisCase{{-1, -1, -1, -1}, 0xF, 0xF, 0},  // unchanged
    AxisCase{{0, 0, 0, 0}, 0x3, 0x0, 0},      // changed to zero
    AxisCase{{1, 0, 32767, 0}, 0, 0x0, 0}));

// {kind, v0 = kind & 0xFD}
TEST_F(FightAiSupport, StoreCombatantSideByteByModelKind) {
    // Clearing bit 1 of the kind puts 0 and 2 together, so 7 gives 5 and 0xFF gives 0xFD. A result
    // of 0 selects the byte at +0x230, anything else the one at +0x231.
    for (const auto& [kind, result] : {std::pair<uint8_t, uint32_t>{0, 0}, {1, 1}, {2, 0}, {3, 1}, {7, 5}, {0xFF, 0xFD}}) {
        mem.write_u8(gs + 0x230, 0);
        mem.write_u8(gs + 0x231, 0);
        mem.write_u8(model_a + 0x74, kind);
        // The value is wider than a byte on purpose: of 0x1C7 only 0xC7 may be stored.
        EXPECT_EQ(call(0x802237B0, {task_a, uint32_t{0x1C7}}).v0_u32(), result) << int{kind};
        const bool first = kind == 0 || kind == 2;
        EXPECT_EQ(mem.u8(gs + 0x230), first ? 0xC7 : 0) << int{kind};
        EXPECT_EQ(mem.u8(gs + 0x231), first ? 0 : 0xC7) << int{kind};
    }
}

// Without a model the result is 0, the same as for the kinds 0 and 2, so it does not tell a caller
// whether the byte was stored.
TEST_F(FightAiSupport, StoreCombatantSideByteWithoutAModelWritesNothing) {
    mem.write_u32(task_a + 0x5C, 0);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(0x802237B0, {task_a, uint32_t{3}}).v0_u32(), 0u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(FightAiSupport, SideFlagSetReadsTheSideByte) {
    mem.write_u8(0x802407DC, 0);
    // Any value but 0 counts as set: the 9 must come back as 1.
    mem.write_u8(0x802407DD, 9);
    EXPECT_EQ(call(0x80226980, {uint32_t{0}}).v0_s32(), 0);
    EXPECT_EQ(call(0x80226980, {uint32_t{1}}).v0_s32(), 1);
    EXPECT_EQ(call(0x80226980, {uint32_t{0x101}}).v0_s32(), 1) << "only the low byte is the side";
}

// The same routine has to read its flag from wherever the section now lies. The test loads it at a
// second address and gives the two copies of the flag opposite values, so a read at the fixed link
// address returns the wrong answer both times.
TEST_F(FightAiSupport, SideFlagSetFollowsTheSectionToASecondLoadAddress) {
    constexpr uint32_t second_base = 0x80500000;
    const uint32_t offset = 0x80226980 - velquora::section_20::link_address;
    // Both ranges are emptied first, so that afterwards the copy at the second address is the only
    // one announced.
    zephr::evict_load_range(velquora::section_20::link_address, velquora::section_20::size);
    zephr::evict_load_range(second_base, velquora::section_20::size);
    zephr::set_relocate_sections(true);
    zephr::announce_load(velquora::section_20::rom, second_base, velquora::section_20::size);
    // The flag keeps its distance from the start of the section, so its new address is the new
    // base plus the old offset.
    const uint32_t flags = second_base + (0x802407DC - velquora::section_20::link_address);
    mem.write_u8(0x802407DC, 0);
    mem.write_u8(flags, 1);
    // The lookup at the new address must lead to the same host function; the function is shared,
    // and only the data address it works out may differ.
    ASSERT_EQ(zephr::get_function(static_cast<int32_t>(second_base + offset)), &func_80226980_5D77E0);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, second_base + offset, {uint32_t{0}}).v0_s32(), 1);
    mem.write_u8(flags, 0);
    mem.write_u8(0x802407DC, 1);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, second_base + offset, {uint32_t{0}}).v0_s32(), 0);
    // Relocation is a global setting, so the second copy and the switch are both undone for the
    // tests that follow.
    zephr::evict_load_range(second_base, velquora::section_20::size);
    zephr::set_relocate_sections(false);
}

TEST_F(FightAiSupport, EmptyRoutineChangesNothing) {
    testbench::MemorySnapshot before(rdram());
    ctx.r2 = 77;
    call(0x8022696C, {task_a});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// ---- ai_commit_decision_handler ----

class CommitDecision : public FightAiSupport {
protected:
    void SetUp() override {
        FightAiSupport::SetUp();
        // The fake only records the call. The tests learn from it that the handler kept at +0xB0
        // is handed back for the decision task.
        handler = std::make_unique<testbench::PatchedEntryFake>(set_task_handler, velquora::section_6::set_task_handler);
        mem.write_u32(decision + 0xB0, 0x80391234);
        mem.write_u8(decision + 0xA1, 6);
        mem.write_u8(decision + 0xA2, 17);
        mem.write_u8(decision + 0xA8, 9);
        // A waiting decision sets this field to 0 and a committed one leaves it alone, so the
        // start value tells the two apart.
        mem.write_u16(decision + 0x9A, 0xFFFF);
    }
    std::unique_ptr<testbench::PatchedEntryFake> handler;
};

// In another phase not even the handler is replaced, so the task keeps its current one.
TEST_F(CommitDecision, OutsideTheDecidingPhaseDoesNothing) {
    mem.write_u32(decision + 0x0C, task_a);
    mem.write_u8(gs + 0x1031, 4);
    testbench::MemorySnapshot before(rdram());
    call(0x8022B3E0, {decision});
    EXPECT_TRUE(handler->calls().empty());
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

// The parent task at +0x0C decides which record is the own one. Both sides are tried, with the
// selector naming the opposite side each time: 1 for A's task and 0 for B's.
TEST_F(CommitDecision, CopiesTheDecisionIntoTheOwnRecordWhenTheOtherSideActs) {
    for (uint32_t parent : {task_a, task_b}) {
        const uint32_t own = parent == task_a ? record_a : record_b;
        mem.write_u32(decision + 0x0C, parent);
        mem.write_u8(gs + 0x1031, 5);
        mem.write_u8(gs + 0x1030, parent == task_a ? 1 : 0);
        // The first pass cleared this byte, so it is set again to show that the second pass clears
        // it too.
        mem.write_u8(decision + 0xA8, 9);
        handler->clear_calls();
        call(0x8022B3E0, {decision});
        EXPECT_EQ(mem.u8(own + 0x2D8), 6);
        EXPECT_EQ(mem.u8(own + 0x2D9), 17);
        EXPECT_EQ(mem.u8(decision + 0xA8), 0);
        EXPECT_EQ(mem.u16(decision + 0x9A), 0xFFFF);
        ASSERT_EQ(handler->calls().size(), 1u);
        EXPECT_EQ(handler->calls()[0].a0, decision);
        EXPECT_EQ(handler->calls()[0].a1, 0x80391234u);
    }
}

// Either reason is enough to wait: the selector names side B, or it names A but A's byte at +0x2DD
// is set. The handler is handed back here as well; the 2 at +0xA8 marks the wait, where a commit
// leaves 0.
TEST_F(CommitDecision, WaitsWhenTheSelectorNamesItsSideOrTheOtherIsBoosted) {
    mem.write_u32(decision + 0x0C, task_b);
    mem.write_u8(gs + 0x1031, 5);
    for (auto [selector, boost] : {std::pair{1, 0}, std::pair{0, 1}}) {
        mem.write_u8(gs + 0x1030, static_cast<uint8_t>(selector));
        mem.write_u8(record_a + 0x2DD, static_cast<uint8_t>(boost));
        mem.write_u8(decision + 0xA8, 9);
        mem.write_u16(decision + 0x9A, 0xFFFF);
        handler->clear_calls();
        call(0x8022B3E0, {decision});
        EXPECT_EQ(mem.u8(decision + 0xA8), 2);
        EXPECT_EQ(mem.u16(decision + 0x9A), 0);
        EXPECT_EQ(mem.u8(record_b + 0x2D8), 0) << "no decision copied";
        EXPECT_EQ(mem.u8(record_b + 0x2D9), 0);
        ASSERT_EQ(handler->calls().size(), 1u);
        EXPECT_EQ(handler->calls()[0].a1, 0x80391234u);
    }
}

// ---- load_object_type_overlay ----

struct TypeFile { uint16_t type; uint32_t file; };
// The AI modules' files on a cartridge, read by the port's file loader.
class LoadAiModule : public FightAiSupport, public testing::WithParamInterface<TypeFile> {
protected:
    void SetUp() override {
        FightAiSupport::SetUp();
        testbench::add_ai_module_files(cartridge);
    }
    // mem comes from the base class, so it exists before this member is built from it.
    testbench::TestCartridge cartridge{mem, 0x1000000};
};
TEST_P(LoadAiModule, LoadsTheTypesFileToTheModuleSlot) {
    const TypeFile c = GetParam();
    mem.write_u16(task_b + 0x36, c.type);
    call(0x8022AF94, {task_b});
    ASSERT_EQ(cartridge.file_loads.size(), 1u);
    EXPECT_EQ(cartridge.file_loads[0].id, c.file);
    EXPECT_EQ(cartridge.file_loads[0].destination, module_slot);
    // Each test file is filled with its own number, so file 58, 0x3A, reads as 0x3A3A3A3A. The
    // numbers stay below 256, and no byte carries into the next.
    EXPECT_EQ(mem.u32(module_slot), 0x01010101u * c.file) << "the file's bytes are there";
    // The file's module is what runs at the slot now (the loader's announcement).
    const ::CodeSection& module = code_section(static_cast<uint16_t>(159 + 3 * (c.file - 58)));  // file 58 + k: 159 + 3k
    // All modules share the one slot address, so the address alone does not say which is in place.
    // The lookup by the module's ROM position gives the function to expect there.
    EXPECT_EQ(zephr::get_function(static_cast<int32_t>(module_slot)),
              zephr::find_function_by_rom(module.rom, module_slot));
}
// The rows take the ends of each run: types 81 to 86 load files 59 to 64, and 87 to 93 load 66 to
// 72. File 65, skipped between them, belongs to type 246. Types outside the runs, such as 0, 47,
// 94 and 1000, fall back to file 58.
INSTANTIATE_TEST_SUITE_P(RangeEdges, LoadAiModule, testing::Values(
    TypeFile{46, 94}, TypeFile{49, 95}, TypeFile{50, 96}, TypeFile{80, 58}, TypeFile{81, 59}, TypeFile{86, 64},
    TypeFile{87, 66}, TypeFile{93, 72}, TypeFile{240, 73}, TypeFile{245, 78}, TypeFile{246, 65}, TypeFile{247, 58},
    TypeFile{248, 58}, TypeFile{249, 79}, TypeFile{253, 83}, TypeFile{281, 84}, TypeFile{283, 86},
    TypeFile{284, 58}, TypeFile{285, 97}, TypeFile{286, 98}, TypeFile{323, 87}, TypeFile{329, 93},
    TypeFile{0, 58}, TypeFile{1000, 58}, TypeFile{47, 58}, TypeFile{94, 58}));

}  // namespace

namespace {

// The flag 16 needs both bits 21 and 22 of the status word: 0x00600000 gives it, 0x00400000 does
// not, and neither does 0xFF9FFFFF, where all the other bits are set. The speed comes from the
// record of the task's own side.
TEST_F(FightAiSupport, MakeMotionRequestTakesTheSidesSpeedAndStanceFlag) {
    constexpr uint32_t query = 0x80306000;
    mem.write_f32(record_a + 0x10, 1.25f);
    mem.write_f32(record_b + 0x10, 0.5f);
    for (auto [task, status, flags, speed] : {std::tuple{task_a, 0x00600000u, 16, 1.25f}, std::tuple{task_a, 0x00400000u, 0, 1.25f},
                                              std::tuple{task_b, 0xFF9FFFFFu, 0, 0.5f}, std::tuple{task_b, 0x00600000u, 16, 0.5f}}) {
        mem.write_u32(task == task_a ? record_a + 0x30 : record_b + 0x30, status);
        // Fills both halfwords at +4 and +6 with ones, so an expected 0 has to be written by the
        // call.
        mem.write_u32(query + 4, 0xFFFFFFFF);
        call(0x80225664, {query, task, uint32_t{0x80245678}});
        EXPECT_EQ(mem.u32(query + 0), 0x80245678u);
        EXPECT_EQ(mem.u16(query + 4), 0);
        EXPECT_EQ(mem.u16(query + 6), flags) << std::hex << status;
        EXPECT_EQ(mem.f32(query + 8), speed);
    }
}

TEST_F(FightAiSupport, PickRandomActionTakesTheRolledEntryFromTheList) {
    constexpr uint32_t list = 0x80307000;
    testbench::PatchedEntryFake rng(0x8022B640, velquora::section_20::rng_next_u16);
    // r2 is the MIPS register for an integer result, so each roll gives 2.
    rng.on_call([](uint8_t*, zephr_context* c) { c->r2 = 2; });
    mem.write_u32(record_a + 0x334, list);
    mem.write_u8(record_a + 0x38F, 5);
    // The list's entries start at +0x7F. With the roll fixed at 2, the entry at +0x81 is taken,
    // which holds 30 + 2 = 32.
    for (uint32_t i = 0; i < 5; ++i) mem.write_u8(list + 0x7F + i, static_cast<uint8_t>(30 + i));
    call(0x802294BC, {record_a});
    ASSERT_EQ(rng.calls().size(), 1u);
    // The number of entries, from +0x38F, is passed on as the limit of the roll.
    EXPECT_EQ(rng.calls()[0].a0, 5u);
    EXPECT_EQ(mem.u8(record_a + 0x2D8), 8);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), 32);
}

}  // namespace

namespace {

// {other record's stance bits 19-20, opponent facing, list entry taken}
struct StanceCase { uint32_t stance; bool facing; uint32_t entry; };
class StancePick : public FightAiSupport, public testing::WithParamInterface<StanceCase> {};
TEST_P(StancePick, TakesTheListEntryOfTheOpponentsStanceAndFacingThenClassifies) {
    const StanceCase c = GetParam();
    load_section(156);
    // Section 156's facing test and classification run themselves: the
    // opponent faces the own record's reference direction (the side facing,
    // plus a half turn for record A) or turns away from it, and each list
    // entry is an action of another class.
    constexpr uint32_t object_a = 0x80304000, object_b = 0x80304100, kind_a = 0x80305000, kind_b = 0x80305100;
    // The facing angle is reached by two steps from the task: the object at +0x24, then the block
    // at the object's +0x2C, which has the angle at +0x12.
    mem.write_u32(task_a + 0x24, object_a);
    mem.write_u32(task_b + 0x24, object_b);
    mem.write_u32(object_a + 0x2C, kind_a);
    mem.write_u32(object_b + 0x2C, kind_b);
    mem.write_u16(gs + 0xB98, 0x0200);
    constexpr uint32_t list = 0x80303000;
    // The four actions fall into four different classes, so the stored class also shows which
    // entry was classified.
    const uint8_t action_of_entry[] = {5, 20, 35, 40};  // classes 0, 1, 3, 2
    const uint8_t class_of_entry[] = {0, 1, 3, 2};
    for (uint32_t e = 0x7F; e <= 0x82; ++e) mem.write_u8(list + e, action_of_entry[e - 0x7F]);
    for (const auto& [own, other] : {std::pair{record_a, record_b}, std::pair{record_b, record_a}}) {
        const bool own_is_a = own == record_a;
        // Half a turn is 0x1000 in these units, which turns the side facing of 0x0200 into 0x1200
        // for record A.
        const uint16_t reference = own_is_a ? 0x1200 : 0x0200;
        // 2048 is a quarter turn and the edge of the test: 2047 away from the reference still
        // counts as facing, 2048 no longer does.
        mem.write_u16((own_is_a ? kind_b : kind_a) + 0x12, static_cast<uint16_t>(c.facing ? reference + 2047 : reference + 2048));
        // The own angle gets the opposite answer, so a routine that looked at its own side would
        // take the wrong entry.
        mem.write_u16((own_is_a ? kind_a : kind_b) + 0x12, static_cast<uint16_t>(c.facing ? reference + 2048 : reference));
        mem.write_u32(own + 0x334, list);
        mem.write_u32(own + 0x30, 1u << 19);       // the own stance does not count
        // The extra bits 21-22 lie directly above the stance field and must be masked off, or the
        // stance would read as a larger number.
        mem.write_u32(other + 0x30, c.stance << 19 | 0x00600000u);
        mem.write_u8(own + 0x2D9, 0);
        mem.write_u8(own + 0x2D8, 0xEE);
        call(0x80229404, {own});
        EXPECT_EQ(mem.u8(own + 0x2D9), action_of_entry[c.entry - 0x7F]) << std::hex << own;
        EXPECT_EQ(mem.u8(own + 0x2D8), class_of_entry[c.entry - 0x7F]) << std::hex << own;
    }
}
// Stance 1 has its own pair, 0x81 when faced and 0x7F when not. The stances 0, 2 and 3 share the
// other pair, 0x80 and 0x82.
INSTANTIATE_TEST_SUITE_P(Stances, StancePick, testing::Values(
    StanceCase{1, true, 0x81}, StanceCase{1, false, 0x7F}, StanceCase{0, true, 0x80}, StanceCase{0, false, 0x82},
    StanceCase{2, true, 0x80}, StanceCase{3, false, 0x82}));

}  // namespace

namespace {

// Actions of 37 and above press nothing (below 37 the buttons end in their trap: ai_choosers_test.cpp).
class ActionButtons : public FightAiSupport, public testing::WithParamInterface<uint8_t> {};
TEST_P(ActionButtons, AnActionOf37OrAbovePressesNothing) {
    mem.write_u8(record_a + 0x2D9, GetParam());
    // The buttons start out non-zero, so a routine that cleared them instead of leaving them alone
    // would show in the comparison.
    mem.write_u16(pad + 2, 0x1234);
    const testbench::MemorySnapshot before(rdram());
    call(0x802292D0, {pad, record_a});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}
// 37 is the first action that presses nothing, and 255 is the largest the byte can hold.
INSTANTIATE_TEST_SUITE_P(Actions, ActionButtons, testing::Values(uint8_t{37}, uint8_t{38}, uint8_t{77}, uint8_t{255}));

// Expects the call to end the program with code 1 and this message. Once the routine is
// translated, the test has to give way to ones for its choices.
TEST_F(FightAiSupport, TheSharedActionChoiceIsStillATrap) {
    EXPECT_EXIT(call_to_the_end(0x80229CE0, {decision, record_a, uint32_t{0}}), testing::ExitedWithCode(1),
                "\\(ai_choose_action\\) at 0x80229CE0 is not translated: the percentages of its rolls and the actions "
                "they choose are not described");
}

}  // namespace
