// The status slots: durations by counter, hits spread over the affected slots
// by their weights, the start of due slots with their effects, and the
// per-frame countdown with its refill and end effects.
#include <ostream>
#include <vector>

#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"

namespace {

using namespace fight_test;
// Exercises four routines that share one record's six status slots, each slot having a timer, a
// build-up, a counter and a weight. `spread` takes a hit out of the build-ups, `start_due` starts
// an idle slot whose build-up is negative, for the frames `duration` derives from its counter, and
// `tick` counts running slots down, refills them and undoes their effects. Tests set the slots
// directly, call one routine, and mostly compare a memory snapshot to show that nothing else was
// written.
constexpr uint32_t tick = 0x8022F850, start_due = 0x8022F680, duration = 0x8022F630, spread = 0x8022F248;
constexpr uint32_t r = record_a;
// The timers, build-ups and counters are adjacent arrays of six halfwords, 12 bytes each, so an
// index of 6 would already fall into the next array.
constexpr uint32_t timer(int i) { return r + 0x2AC + 2 * i; }
constexpr uint32_t buildup(int i) { return r + 0x2B8 + 2 * i; }
constexpr uint32_t counter(int i) { return r + 0x2C4 + 2 * i; }
constexpr uint32_t weight(int i) { return r + 0x8E + 2 * i; }
constexpr uint32_t slot_task_descriptor = 0x803896DC, slot_task = 0x80310000;

class StatusSlots : public FightRulesTest {
protected:
    // Takes timer, build-up, counter in that order. Timer 0 with a negative build-up makes a slot
    // due, and a nonzero timer keeps start_due away from it.
    void set_slot(int i, int16_t t, int16_t b, int16_t c) {
        mem.write_u16(timer(i), static_cast<uint16_t>(t));
        mem.write_u16(buildup(i), static_cast<uint16_t>(b));
        mem.write_u16(counter(i), static_cast<uint16_t>(c));
    }
};

// {slot, counter, duration}
struct DurationCase { uint8_t slot; int16_t counter; uint32_t frames; };
std::ostream& operator<<(std::ostream& os, const DurationCase& c) { return os << "slot " << int{c.slot} << " counter " << c.counter; }
class SlotDuration : public StatusSlots, public testing::WithParamInterface<DurationCase> {};
TEST_P(SlotDuration, SixFramesACounterStepForSlot0TenForTheOthers) {
    const DurationCase c = GetParam();
    mem.write_u16(counter(c.slot), static_cast<uint16_t>(c.counter));
    const testbench::MemorySnapshot before(rdram());
    // The 0x100 added to the slot number must be ignored. The empty change list shows that the
    // routine only computes and never starts the timer itself.
    EXPECT_EQ(call(duration, {r, uint32_t{0x100u + c.slot}}).v0_u32(), c.frames) << "only the slot's low byte counts";
    EXPECT_EQ(changes(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Cases, SlotDuration, testing::Values(
    DurationCase{0, 7, 42}, DurationCase{1, 7, 70}, DurationCase{3, 7, 70}, DurationCase{5, 100, 1000},
    DurationCase{0, 0, 0}, DurationCase{2, 7000, 4464}));  // 70000 kept to 16 bits

// {effect bits, weights of slots 0..5, amount, build-up losses of slots 0..5, f0}
struct SpreadCase { uint8_t bits; uint16_t w[6]; uint32_t amount; int16_t loss[6]; float sum; };
std::ostream& operator<<(std::ostream& os, const SpreadCase& c) { return os << "bits " << int{c.bits} << " amount " << c.amount; }
class Spread : public StatusSlots, public testing::WithParamInterface<SpreadCase> {};
TEST_P(Spread, SharesGoInInverseProportionToTheWeights) {
    const SpreadCase c = GetParam();
    // Bit i selects slot i, so 0x21 means slots 0 and 5. Slots left out keep their 1000 whatever
    // their weight.
    mem.write_u8(r + 0x2F0, c.bits);
    for (int i = 0; i < 6; ++i) {
        mem.write_u16(weight(i), c.w[i]);
        mem.write_u16(buildup(i), 1000);
    }
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(spread, {r, c.amount}).f0, c.sum);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(s16(buildup(i)), 1000 - c.loss[i]) << "slot " << i;
    EXPECT_EQ(changes(before, {{buildup(0), 12}}), "");
}
// f0 returns the number of shares: weights 10 and 30 give 3 shares to 1, so 4.0, and 100 splits
// into 75 and 25. Each loss is truncated on its own, so a hit of 10 takes only 7 + 2 = 9 in total.
INSTANTIATE_TEST_SUITE_P(Cases, Spread, testing::Values(
    SpreadCase{0x01, {10, 30, 0, 0, 0, 0}, 100, {100, 0, 0, 0, 0, 0}, 1.0f},       // one slot: the whole amount
    SpreadCase{0x03, {10, 30, 0, 0, 0, 0}, 100, {75, 25, 0, 0, 0, 0}, 4.0f},       // 3/4 and 1/4
    SpreadCase{0x03, {10, 30, 0, 0, 0, 0}, 10, {7, 2, 0, 0, 0, 0}, 4.0f},          // 7.5 and 2.5, truncated
    SpreadCase{0x21, {0, 0, 0, 0, 0, 3}, 10, {7, 0, 0, 0, 0, 2}, 4.0f},            // weight 0 counts as 1
    SpreadCase{0x0C, {5, 5, 20, 20, 5, 5}, 0x10031, {0, 0, 24, 24, 0, 0}, 2.0f},    // amount by its low 16 bits: 49
    SpreadCase{0x00, {10, 30, 0, 0, 0, 0}, 100, {0, 0, 0, 0, 0, 0}, 0.0f}));

class SlotStart : public StatusSlots {
protected:
    void SetUp() override {
        StatusSlots::SetUp();
        // Replaces task creation with a recording fake, so tests can inspect the arguments and
        // script a failure. It is released before the base class tears down, the reverse of the
        // order of set-up.
        create = record_task_creation(slot_task);
    }
    void TearDown() override {
        create.reset();
        StatusSlots::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> create;
};

TEST_F(SlotStart, Slot0SetsItsStatusBitForCounterTimesSixFrames) {
    set_slot(0, 0, -1, 7);
    mem.write_u8(r + 0x30, 0xFF);
    const testbench::MemorySnapshot before(rdram());
    call(start_due, {task_a, r});
    EXPECT_EQ(s16(timer(0)), 42);
    // From 0xFF to 0xE3, bits 2 to 4 are cleared while bit 1 stays set. The build-up is missing
    // from the allowed changes, so it must still be -1 after the start.
    EXPECT_EQ(mem.u8(r + 0x30), 0xE3);
    EXPECT_TRUE(create->calls().empty());
    EXPECT_EQ(changes(before, {{timer(0), 2}, {r + 0x30, 1}}), "");
}

TEST_F(SlotStart, Slots2And3ScaleTheValueOnceAndKeepTheUnscaledOne) {
    set_slot(2, 0, -5, 3);
    set_slot(3, 0, -5, 4);
    mem.write_f32(r + 0x18, 8.0f);
    call(start_due, {task_a, r});
    EXPECT_EQ(s16(timer(2)), 30);
    EXPECT_EQ(s16(timer(3)), 40);
    // A nonzero +0x24 marks the value as already scaled. Without that check slot 3 would apply its
    // 0.75 as well and leave 8 x 0.5 x 0.75 = 3.
    EXPECT_EQ(mem.f32(r + 0x24), 8.0f);
    EXPECT_EQ(mem.f32(r + 0x18), 4.0f) << "slot 2's 0.5 only: slot 3 finds the value kept";
    // Slot 3 alone on an unscaled record uses its own factor.
    mem.write_f32(r + 0x24, 0.0f);
    mem.write_f32(r + 0x18, 8.0f);
    // Slot 2 gets a positive build-up so that it is not due, and slot 3's timer goes back to 0,
    // since the first call left it running at 40.
    set_slot(2, 0, 5, 3);
    set_slot(3, 0, -5, 4);
    call(start_due, {task_a, r});
    EXPECT_EQ(mem.f32(r + 0x18), 6.0f);
}

TEST_F(SlotStart, Slots4And5QuickenAndCreateTheirTask) {
    set_slot(4, 0, -1, 2);
    set_slot(5, 0, -1, 3);
    // Cleared first, so that the 1 read back must come from this call.
    mem.write_u8(slot_task + 0x90, 0);
    call(start_due, {task_b, r});
    EXPECT_EQ(mem.u16(r + 0xA0), 50);
    EXPECT_EQ(s16(timer(4)), 20);
    EXPECT_EQ(s16(timer(5)), 30);
    ASSERT_EQ(create->calls().size(), 2u);
    EXPECT_EQ(create->calls()[0].a0, task_b);
    EXPECT_EQ(create->calls()[0].a1, slot_task_descriptor);
    EXPECT_EQ(mem.u8(slot_task + 0x90), 1);
}

TEST_F(SlotStart, ARunningSlotIsLeftAloneAndAFailedCreateWritesNoTask) {
    set_slot(1, 5, -9, 3);   // running
    set_slot(4, 0, 0, 3);    // not due
    // Scripts a null task for the creation. Slot 5 still gets its timer and +0xA0 is still
    // written, but nothing may be stored through the null result.
    create->script_returns({0});
    set_slot(5, 0, -1, 3);   // due, but no task node is free
    const testbench::MemorySnapshot before(rdram());
    call(start_due, {task_a, r});
    EXPECT_EQ(s16(timer(1)), 5);
    EXPECT_EQ(s16(timer(4)), 0);
    EXPECT_EQ(s16(timer(5)), 30);
    EXPECT_EQ(changes(before, {{timer(5), 2}, {r + 0xA0, 2}}), "");
}

// Counter 0 gives a duration of 0, so the timer stays 0, the build-up stays negative and the slot
// is due again. Clearing +0xA0 between the calls proves that the second one applied the effect
// anew.
TEST_F(SlotStart, ACounterOf0StartsTheSlotAgainAtEveryCall) {
    set_slot(4, 0, -1, 0);
    call(start_due, {task_a, r});
    EXPECT_EQ(s16(timer(4)), 0);
    mem.write_u16(r + 0xA0, 0);
    call(start_due, {task_a, r});
    EXPECT_EQ(mem.u16(r + 0xA0), 50);
    EXPECT_EQ(create->calls().size(), 2u);
}

// {slot, timer before, counter before, the other slot's timer, timer after, counter after, build-up after}
struct TickCase { int slot; int16_t t, c, partner, t_after, c_after, b_after; };
std::ostream& operator<<(std::ostream& os, const TickCase& c) { return os << "slot " << c.slot << " timer " << c.t; }
class SlotTick : public StatusSlots, public testing::WithParamInterface<TickCase> {};
TEST_P(SlotTick, CountsDownRaisesTheCounterAndRefills) {
    const TickCase c = GetParam();
    mem.write_u16(r + 0x00, 250);
    set_slot(c.slot, c.t, -7, c.c);
    // Slots 2 and 3 share one effect, as do 4 and 5, and slot ^ 1 finds the other of the pair.
    // Slots 0 and 1 stand alone.
    const int partner = c.slot == 0 || c.slot == 1 ? -1 : (c.slot ^ 1);
    if (partner >= 0) set_slot(partner, c.partner, 0, 0);
    // The record starts as if the effects were active, so ending one shows as a change and leaving
    // it alone shows as none.
    mem.write_u8(r + 0x30, 0xFF);
    mem.write_f32(r + 0x18, 4.0f);
    mem.write_f32(r + 0x24, 8.0f);
    mem.write_u16(r + 0xA0, 50);
    const testbench::MemorySnapshot before(rdram());
    call(tick, {r});
    std::vector<testbench::GuestRange> allowed = {{timer(c.slot), 2}, {buildup(c.slot), 2}, {counter(c.slot), 2}, {r + 0x30, 1},
                                                  {r + 0x18, 4},         {r + 0x24, 4},         {r + 0xA0, 2}};
    if (partner >= 0) allowed.insert(allowed.end(), {{timer(partner), 2}, {buildup(partner), 2}, {counter(partner), 2}});  // it runs too
    EXPECT_EQ(changes(before, allowed), "");
    EXPECT_EQ(s16(timer(c.slot)), c.t_after);
    EXPECT_EQ(s16(counter(c.slot)), c.c_after);
    EXPECT_EQ(s16(buildup(c.slot)), c.b_after);
    // An effect ends only when this slot runs out and its partner is at 0 after the same tick: a
    // partner at 4 drops to 3 and keeps it going.
    const bool ended = c.t == 1 && (partner < 0 || c.partner - (c.partner > 0 ? 1 : 0) == 0);
    EXPECT_EQ(mem.u8(r + 0x30), c.slot == 0 && c.t == 1 ? 0xE1 : 0xFF);
    EXPECT_EQ(mem.f32(r + 0x18), (c.slot == 2 || c.slot == 3) && ended ? 8.0f : 4.0f);
    EXPECT_EQ(mem.f32(r + 0x24), (c.slot == 2 || c.slot == 3) && ended ? 0.0f : 8.0f);
    EXPECT_EQ(mem.u16(r + 0xA0), c.slot >= 4 && ended ? 0 : 50);
}
// The refill is the raised counter as a percentage of the 250 at +0x00, so counter 5 becomes 6 and
// gives 15. Timers of 0 or below are skipped entirely, leaving the build-up at -7.
INSTANTIATE_TEST_SUITE_P(Cases, SlotTick, testing::Values(
    TickCase{0, 10, 40, 0, 9, 41, 102},    // 41 % of 250 = 102.5, truncated
    TickCase{0, 1, 40, 0, 0, 41, 102},     // slot 0 ends: bits 1..4 cleared
    TickCase{1, 1, 99, 0, 0, 100, 250}, TickCase{1, 3, 100, 0, 2, 100, 250},  // the counter stays at 100
    TickCase{2, 1, 5, 0, 0, 6, 15},        // slot 3 idle: the value comes back
    TickCase{3, 1, 5, 0, 0, 6, 15},
    TickCase{2, 1, 5, 4, 0, 6, 15},        // slot 3 still runs: the value stays scaled
    TickCase{4, 1, 5, 0, 0, 6, 15},        // both quickening slots over: +0xA0 = 0
    TickCase{5, 1, 5, 9, 0, 6, 15},
    TickCase{3, 0, 5, 0, 0, 5, -7}, TickCase{4, -3, 5, 0, -3, 5, -7}));  // not running: untouched

TEST_F(StatusSlots, BothScaledSlotsRestoreTheValueWhenTheLastEnds) {
    mem.write_f32(r + 0x18, 4.0f);
    mem.write_f32(r + 0x24, 8.0f);
    set_slot(2, 1, 0, 0);
    set_slot(3, 2, 0, 0);
    // The first tick ends slot 2 but leaves slot 3 at 1, so the value stays at 4.0. The second
    // ends slot 3, restores 8.0 and clears +0x24, which lets a later start scale again.
    call(tick, {r});
    EXPECT_EQ(mem.f32(r + 0x18), 4.0f);
    call(tick, {r});
    EXPECT_EQ(mem.f32(r + 0x18), 8.0f);
    EXPECT_EQ(mem.f32(r + 0x24), 0.0f);
}

}  // namespace
