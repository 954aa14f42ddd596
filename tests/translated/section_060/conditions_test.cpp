// Condition records: the gate test over the registry, the states applied on
// an advance, the fixed command and the record kind.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_060.h"

namespace {

using testbench::MemorySnapshot;
using testbench::section60_fixture::ConditionRecord;
namespace fx = testbench::section60_fixture;
namespace s60 = velquora::section_60;

constexpr uint32_t event_number = 0x801D8CE4;
// Position in the phase's record list. The tests write 1 here to move from the first record to the
// second.
constexpr uint32_t cursor = 0x801DEF70;

class Conditions : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        image.tracks();
        call(s60::reset_all_event_tracks_address);
        call(0x801C1520);
        // The same 3 is the index records() files its list under and the first argument the calls
        // pass, so change them together.
        mem.write_u32(event_number, 3);
    }
    void records(const std::vector<ConditionRecord>& list) { image.condition_phases(3, {image.conditions(list)}); }
    void hold(uint32_t t, uint32_t k) { call(s60::register_gated_machine_address, {t, k}); }
    uint32_t gates_reached() { return call_u32(s60::condition_gates_reached_address, {uint32_t{3}, uint32_t{0}}); }
};

// Bits 0 and 2 of the mask 0b101 pick two machines and one, which adds up to the count of 3. Two
// holds therefore leave the answer at 0 and the third turns it to 1.
TEST_F(Conditions, GatesAreReachedWhenEveryMaskedMachineIsHeldAndTheyNumberTheCount) {
    // Tracks 0 (two machines) and 2 (one) are masked; track 1's list is not.
    records({{{{4, 5}, {9}, {2}}, 1, 3, 0, 0b101}});
    hold(0, 0);
    hold(0, 1);
    EXPECT_EQ(gates_reached(), 0u);
    hold(2, 0);
    EXPECT_EQ(gates_reached(), 1u);  // track 1's machine is not needed
}

// The masked list has one entry, so the tally stops at 1 against a count of 2. Holding machine 1
// of track 0 adds nothing because the list does not reach it.
TEST_F(Conditions, ALargerCountThanTheListedMachinesNeverAdvances) {
    records({{{{4}}, 1, 2, 0, 0b1}});
    hold(0, 0);
    hold(0, 1);
    EXPECT_EQ(gates_reached(), 0u);
}

// Both records ask for a count of 0, yet the answers differ. With no lists the result is 0, while
// a list that opens with -1 contributes zero machines and so meets the count.
TEST_F(Conditions, NoGateListsOrAFirstEntryOfMinusOneNameNoMachine) {
    records({{{}, 1, 0, 0, 0x1FF}});
    EXPECT_EQ(gates_reached(), 0u);
    records({{{{-1}}, 1, 0, 0, 0x1}});
    EXPECT_EQ(gates_reached(), 1u);
}

TEST_F(Conditions, ApplySetsEveryListedMachineWhateverTheMask) {
    // The mask covers track 0 alone, so the state 2 expected on track 2 proves that the mask is
    // not consulted here.
    records({{{{4, 5}, {}, {2}}, 1, 3, 0, 0b1}, {{{7}}, -1, 0}});
    const MemorySnapshot before(rdram());
    call(s60::apply_condition_states_address, {uint32_t{3}, uint32_t{0}, uint32_t{0x801D8D04}});
    EXPECT_EQ(state(0, 0), 4u);
    EXPECT_EQ(state(0, 1), 5u);
    EXPECT_EQ(state(2, 0), 2u);
    EXPECT_EQ(before.describe_unexpected({{fx::machine(0, 0) + 4, 4}, {fx::machine(0, 1) + 4, 4}, {fx::machine(2, 0) + 4, 4}},
                                         static_cast<uint32_t>(ctx.r29)),
              "");
    // The second record lists state 7 for machine 0 of track 0, so still reading 4 there shows
    // that it was skipped.
    mem.write_u32(cursor, 1);  // a record of kind -1 applies nothing
    call(s60::apply_condition_states_address, {uint32_t{3}, uint32_t{0}, uint32_t{0x801D8D04}});
    EXPECT_EQ(state(0, 0), 4u);
}

TEST_F(Conditions, KindCursorAndTheFixedCommand) {
    records({{{}, 0, 0, 0, 0b110}, {{}, -1, 0}});
    EXPECT_EQ(call(s60::condition_record_kind_address, {uint32_t{3}, uint32_t{0}}).v0_s32(), 0);
    // The top bit of the first word is gone once posted: 0x80010000 arrives as 0x10000. The mask
    // 0b110 sends the command to tracks 1 and 2, and track 0 keeps a different word.
    mem.write_words(0x801D8D68, {0x80010000, 0x00020000, 5});
    call(s60::post_condition_command_address);
    EXPECT_EQ(command(1), (std::vector<uint32_t>{0x10000, 0x00020000, 5}));
    EXPECT_EQ(command(2), (std::vector<uint32_t>{0x10000, 0x00020000, 5}));
    EXPECT_EQ(command(0)[0], 0x40000u);
    mem.write_u32(cursor, 1);
    EXPECT_EQ(call(s60::condition_record_kind_address, {uint32_t{3}, uint32_t{0}}).v0_s32(), -1);
    call(s60::reset_condition_cursor_address);
    EXPECT_EQ(mem.u32(cursor), 0u);
}

}  // namespace
