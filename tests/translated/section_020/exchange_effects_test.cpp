// The exchange effect routines by the acting record's state: queued hit kinds
// and action effect flags as the opposing side's effect bits and counts, the
// hit resolution of states 2, 4..7, 12, 19 and 15 (the special action 80 or
// 81), and the pop-up of 30 % of the last attack value.
#include <memory>
#include <ostream>

#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace fight_test;
// The tests hand these addresses to call() to pick the routine to run. apply_flags takes the
// acting and the opposing record as its arguments; the others get the acting side's task.
constexpr uint32_t queued_kinds = 0x8022B66C, apply_flags = 0x8022B8C4, action_exchange = 0x8022BA44;
constexpr uint32_t timed_exchange = 0x8022BB28, counter_exchange = 0x8022C1B4, shown_value = 0x8022BBB0;
// popup_descriptor is what task creation must receive in a1. popup_task is the address the faked
// creation works with, and the tests look there for the fields of the new task.
constexpr uint32_t popup_descriptor = 0x802176F0, popup_task = 0x80310000;

// Replaces the hit resolution with a recording fake for all the tests below. They can then check
// whether an effect routine asked for a hit, and the memory comparisons hold only the effect
// routine's own writes, not those of the resolution.
class ExchangeEffects : public FightRulesTest {
protected:
    void SetUp() override {
        FightRulesTest::SetUp();
        hit = std::make_unique<testbench::PatchedEntryFake>(0x80232E94, velquora::section_20::resolve_action_hit);
    }
    void TearDown() override {
        // The fake goes before the base class tears down, the reverse of the order in SetUp.
        hit.reset();
        FightRulesTest::TearDown();
    }
    // Held by pointer so that TearDown can end its life. A plain member would last until the
    // fixture's destructor, which GoogleTest runs after TearDown.
    std::unique_ptr<testbench::PatchedEntryFake> hit;
};

// ---- resolve_queued_hit_kinds ----

class QueuedKinds : public ExchangeEffects {
protected:
    void SetUp() override {
        ExchangeEffects::SetUp();
        strike = std::make_unique<testbench::PatchedEntryFake>(0x803618B0, velquora::section_156::get_combatant_strike_progress);
        // f0 is the MIPS register for a float result. 0.75 has an exact binary form, so the stored
        // copy can be compared with plain equality.
        strike->on_call([](uint8_t*, zephr_context* c) { c->f0.fl = 0.75f; });
    }
    void TearDown() override {
        strike.reset();
        ExchangeEffects::TearDown();
    }
    // Prepares record a for resolve_queued_hit_kinds: the kinds as bytes from +0x2E0, their number
    // at +0x2DF and the phase at +0x2E8. There is room for eight kinds; a ninth would land on the
    // phase byte and be overwritten by it.
    void queue(uint32_t a, std::initializer_list<uint8_t> kinds) {
        uint32_t i = 0;
        for (uint8_t k : kinds) mem.write_u8(a + 0x2E0 + i++, k);
        // The routine reuses this byte for its result: it goes in as the queue's length and comes
        // out as the number of effect bits, so 3 kinds may end as 2.
        mem.write_u8(a + 0x2DF, static_cast<uint8_t>(kinds.size()));
        // The routine acts only on phase 2 and leaves 3 behind, so a test that calls it twice has
        // to write the 2 again.
        mem.write_u8(a + 0x2E8, 2);
    }
    std::unique_ptr<testbench::PatchedEntryFake> strike;
};

// Kinds 3 and 4 share bit 0x02 and kind 6 gives 0x01, so three queued kinds make the bits 0x03 and
// a count of 2. The count follows the different bits, not the length of the queue.
TEST_F(QueuedKinds, Queue346GivesBits0And1OneDeductionAndCounts2) {
    queue(record_a, {3, 4, 6});
    mem.write_u8(record_b + 0x2F1, 9);
    // These are bits that kinds 3, 4 and 6 do not set. If the routine kept them, the result would
    // be 0x33 instead of 3.
    mem.write_u8(record_b + 0x2F0, 0x30);
    mem.write_u8(fighter_model_b + 0x9C, 2);
    // Taken after the last setup write, so that the comparison at the end sees what the call
    // changed and nothing the test wrote itself.
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(queued_kinds, {task_a}).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(record_b + 0x2F0), 3) << "the old bits are cleared first";
    // Kinds 3 and 4 both lie in the range 0 to 5 that carries a deduction, yet the field gets 10
    // and not 20: the deduction is made once per queue.
    EXPECT_EQ(mem.u16(record_b + 0x42), 10);
    EXPECT_EQ(mem.u8(record_a + 0x2DF), 2);
    EXPECT_EQ(mem.u8(record_b + 0x2DF), 2);
    // The 9 written to record B's +0x2F1 above is expected here, in the acting record.
    EXPECT_EQ(mem.u8(record_a + 0x2DB), 9);
    EXPECT_EQ(mem.f32(record_a + 0x2F4), 0.75f);
    EXPECT_EQ(mem.u8(fighter_model_b + 0x9C), 3);
    EXPECT_EQ(mem.u8(record_a + 0x2E8), 3);
    ASSERT_EQ(strike->calls().size(), 1u);
    // The expected arguments are the acting task, the opposing record, 0 and the acting record;
    // swapping the two records would measure the wrong side.
    EXPECT_EQ(strike->calls()[0].a0, task_a);
    EXPECT_EQ(strike->calls()[0].a1, record_b);
    EXPECT_EQ(strike->calls()[0].a2, 0u);
    EXPECT_EQ(strike->calls()[0].a3, record_a);
    ASSERT_EQ(hit->calls().size(), 1u);
    EXPECT_EQ(hit->calls()[0].a0, task_a);
    // Each pair is an address and a length in bytes that the call may change. An empty answer
    // means that nothing outside these ranges was touched.
    EXPECT_EQ(changes(before, {{record_b + 0x2F0, 1}, {record_b + 0x42, 2}, {record_a + 0x2DF, 1}, {record_b + 0x2DF, 1},
                               {record_a + 0x2DB, 1}, {record_a + 0x2F4, 4}, {fighter_model_b + 0x9C, 1}, {record_a + 0x2E8, 1}}),
              "");
}

// {kind, effect bit, deduction set}
struct KindCase { uint8_t kind, bit; bool deduction; };
// GoogleTest prints parameters with this operator when a case fails. The conversion to int is
// needed because a uint8_t would come out as a character.
std::ostream& operator<<(std::ostream& os, const KindCase& c) { return os << "kind " << int{c.kind}; }
class KindBits : public QueuedKinds, public testing::WithParamInterface<KindCase> {};
// Side B acts here, the mirror of the test above, so a routine with fixed records would fail. With
// a single kind in the queue, the effect byte holds exactly that kind's bit and the count is 1.
TEST_P(KindBits, EachKindMapsToItsSlotBit) {
    const KindCase c = GetParam();
    set_acting_side(1);
    queue(record_b, {c.kind});
    EXPECT_EQ(call(queued_kinds, {task_b}).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(record_a + 0x2F0), c.bit);
    EXPECT_EQ(mem.u16(record_a + 0x42), c.deduction ? 10 : 0);
    EXPECT_EQ(mem.u8(record_b + 0x2DF), 1);
    // at() throws when there was no call, where an index would read past the end of an empty list.
    EXPECT_EQ(strike->calls().at(0).a0, task_b);
}
// The rows take the edges of the ranges: 0 to 5 give 0x02, 6 gives 0x01, 7 to 9 give 0x08, 10 to
// 12 give 0x04, 13 to 15 give 0x20, and 16 up to 255 give 0x10. The deduction belongs to the first
// range alone.
INSTANTIATE_TEST_SUITE_P(Kinds, KindBits, testing::Values(
    KindCase{0, 0x02, true}, KindCase{5, 0x02, true}, KindCase{6, 0x01, false}, KindCase{7, 0x08, false},
    KindCase{9, 0x08, false}, KindCase{10, 0x04, false}, KindCase{12, 0x04, false}, KindCase{13, 0x20, false},
    KindCase{15, 0x20, false}, KindCase{16, 0x10, false}, KindCase{255, 0x10, false}));

// Here the deduction falls on the acting record itself, and it depends on two bytes of the
// opponent: state 13 at +0x2D8 and a set +0x2DB. The second half clears +0x2DB but keeps the
// state, which shows that the state alone is not enough.
TEST_F(QueuedKinds, AnAnsweringState13OpponentGivesTheActingSideADeduction) {
    queue(record_a, {});
    mem.write_u8(record_b + 0x2D8, 13);
    mem.write_u8(record_b + 0x2DB, 1);
    call(queued_kinds, {task_a});
    EXPECT_EQ(mem.u16(record_a + 0x42), 10);
    EXPECT_EQ(mem.u8(record_a + 0x2DF), 0) << "an empty queue sets no bit";
    // The first call moved the phase on, so without this the second call would return early and
    // the check would pass for the wrong reason.
    mem.write_u8(record_a + 0x2E8, 2);
    mem.write_u16(record_a + 0x42, 0);
    mem.write_u8(record_b + 0x2DB, 0);
    call(queued_kinds, {task_a});
    EXPECT_EQ(mem.u16(record_a + 0x42), 0);
}

TEST_F(QueuedKinds, NothingWaitsOutsidePhase2) {
    queue(record_a, {3});
    // 3 is the phase a finished run leaves, so this also covers a second call on the same queue:
    // it returns 0, calls neither fake and writes nothing.
    mem.write_u8(record_a + 0x2E8, 3);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(queued_kinds, {task_a}).v0_u32(), 0u);
    EXPECT_TRUE(strike->calls().empty());
    EXPECT_TRUE(hit->calls().empty());
    EXPECT_EQ(changes(before, {}), "");
}

// ---- apply_action_effect_flags ----

// {effect flags, stance field, O's bits before, A's count before, O's bits after, count after}
struct FlagsCase { uint8_t flags, stance, bits_before, count_before, bits, count; };
std::ostream& operator<<(std::ostream& os, const FlagsCase& c) {
    return os << "flags " << int{c.flags} << " stance " << int{c.stance} << " bits " << int{c.bits_before};
}
class EffectFlags : public ExchangeEffects, public testing::WithParamInterface<FlagsCase> {};
// The flags come from the acting record's current action, so the test first writes action 7 and
// makes record B take it. B is the acting side and A receives the bits.
TEST_P(EffectFlags, FlagsOrIntoTheOpposingBitsAndCount) {
    const FlagsCase c = GetParam();
    write_action(7, {.effect_flags = c.flags});
    take_action(record_b, 7);
    // The stance field is two bits wide, at bits 21-22 of the word at +0x30. Only the value 3
    // changes the mapping.
    mem.write_u32(record_b + 0x30, static_cast<uint32_t>(c.stance) << 21);
    mem.write_u8(record_a + 0x2F0, c.bits_before);
    mem.write_u8(record_b + 0x2DF, c.count_before);
    const testbench::MemorySnapshot before(rdram());
    call(apply_flags, {record_b, record_a});
    EXPECT_EQ(mem.u8(record_a + 0x2F0), c.bits);
    EXPECT_EQ(mem.u8(record_b + 0x2DF), c.count);
    // Both records must hold the same count afterwards, although only the acting side's old count
    // went into it.
    EXPECT_EQ(mem.u8(record_a + 0x2DF), c.count);
    EXPECT_EQ(changes(before, {{record_a + 0x2F0, 1}, {record_a + 0x2DF, 1}, {record_b + 0x2DF, 1}}), "");
}
// With stance 3 the flags 0x04 and 0x08 trade places, and 0x10 becomes 0x20. The new count is the
// old one plus the bits set in the result: flag 0x02 on old bits 0x01 gives 0x03 and 2. Flags of 0
// are a case of their own, where the bits become 0x02 and the count 2 whatever was there before;
// 0xC0 is not 0 but has no known flag, so nothing is added.
INSTANTIATE_TEST_SUITE_P(Flags, EffectFlags, testing::Values(
    FlagsCase{0x00, 0, 0x10, 0, 0x02, 2},   // no flags: exactly bit 1, counted from 1
    FlagsCase{0x00, 0, 0x00, 5, 0x02, 2},
    FlagsCase{0x01, 0, 0, 0, 0x01, 1}, FlagsCase{0x02, 3, 0, 0, 0x02, 1},
    FlagsCase{0x04, 0, 0, 0, 0x04, 1}, FlagsCase{0x04, 3, 0, 0, 0x08, 1}, FlagsCase{0x08, 3, 0, 0, 0x04, 1},
    FlagsCase{0x08, 2, 0, 0, 0x08, 1}, FlagsCase{0x0C, 3, 0, 0, 0x0C, 2}, FlagsCase{0x10, 3, 0, 0, 0x20, 1},
    FlagsCase{0x20, 1, 0, 0, 0x20, 1}, FlagsCase{0x30, 3, 0, 0, 0x30, 2},
    FlagsCase{0x02, 0, 0x01, 0, 0x03, 2},   // bits left from an earlier hit are counted again
    FlagsCase{0x04, 0, 0, 1, 0x04, 2}, FlagsCase{0xC0, 0, 0, 0, 0x00, 0}));

// ---- resolve_action_exchange ----

// {A's state, O's pending byte, A's effect flag, O's status bits 29-30, v0, hit resolved}
struct ActionCase { uint8_t state, pending, effect, block; uint32_t v0; bool hit; };
std::ostream& operator<<(std::ostream& os, const ActionCase& c) {
    return os << "state " << int{c.state} << " pending " << int{c.pending} << " effect " << int{c.effect} << " block " << int{c.block};
}
class ActionExchange : public ExchangeEffects, public testing::WithParamInterface<ActionCase> {};
// The opponent's pending byte is consumed and the effect bits are applied before the block and the
// effect flag are looked at. A blocked exchange therefore still changes the bits and the counts;
// it only returns 0 and skips the hit resolution.
TEST_P(ActionExchange, StatesTwoAndFourToSevenResolveOnThePendingByte) {
    const ActionCase c = GetParam();
    write_action(3, {.effect_flags = 0x01});
    take_action(record_a, 3);
    mem.write_u8(record_a + 0x2D8, c.state);
    mem.write_u8(record_a + 0x2DA, c.effect);
    mem.write_u8(record_a + 0x2DF, 4);
    mem.write_u8(record_b + 0x2FA, c.pending);
    // The block sits in bits 29-30, and either bit alone is enough to stop the hit.
    mem.write_u32(record_b + 0x30, static_cast<uint32_t>(c.block) << 29);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(action_exchange, {task_a}).v0_u32(), c.v0);
    // One list serves all rows: the ranges may change but need not, and the checks below tell
    // whether they did.
    EXPECT_EQ(changes(before, {{record_b + 0x2FA, 1}, {record_b + 0x2F0, 1}, {record_a + 0x2DF, 1}, {record_b + 0x2DF, 1}}), "");
    EXPECT_EQ(hit->calls().size(), c.hit ? 1u : 0u);
    // Neither effect nor block appears in this condition, since they do not keep the byte from
    // being consumed. A pending byte of 2 stays where it is; that is the value
    // spawn_shown_value_task waits for.
    const bool consumed = c.pending == 1 && (c.state == 2 || (c.state >= 4 && c.state <= 7));
    EXPECT_EQ(mem.u8(record_b + 0x2FA), consumed ? 0 : c.pending);
    EXPECT_EQ(mem.u8(record_b + 0x2F0), consumed ? 1 : 0);
    EXPECT_EQ(mem.u8(record_a + 0x2DF), consumed ? 1 : 4) << "the count starts again from 0";
}
// 4 and 7 are the ends of the state range, and 3 and 8 lie just outside it. The row for state 5
// has no effect flag, so its byte is consumed without a hit.
INSTANTIATE_TEST_SUITE_P(States, ActionExchange, testing::Values(
    ActionCase{2, 1, 1, 0, 1, true}, ActionCase{4, 1, 1, 0, 1, true}, ActionCase{7, 1, 1, 0, 1, true},
    ActionCase{5, 1, 0, 0, 0, false}, ActionCase{6, 1, 1, 1, 0, false}, ActionCase{6, 1, 1, 2, 0, false},
    ActionCase{4, 0, 1, 0, 0, false}, ActionCase{4, 2, 1, 0, 0, false},
    ActionCase{3, 1, 1, 0, 0, false}, ActionCase{8, 1, 1, 0, 0, false}, ActionCase{0, 1, 1, 0, 0, false}));

// ---- resolve_timed_state_exchange ----

// {A's state, A's pending byte, A's effect flag, v0, hit resolved}
struct TimedCase { uint8_t state, pending, effect; uint32_t v0; bool hit; };
std::ostream& operator<<(std::ostream& os, const TimedCase& c) { return os << "state " << int{c.state} << " pending " << int{c.pending}; }
class TimedExchange : public ExchangeEffects, public testing::WithParamInterface<TimedCase> {};
// Unlike the routine above, this one reads the acting record's own pending byte and takes any
// value but 0 that is tried here, 1 as well as 3. It returns 1 once the byte is consumed, even if
// a clear effect flag means no hit.
TEST_P(TimedExchange, States12And19ConsumeTheirOwnPendingByte) {
    const TimedCase c = GetParam();
    set_acting_side(1);
    mem.write_u8(record_b + 0x2D8, c.state);
    mem.write_u8(record_b + 0x2FA, c.pending);
    mem.write_u8(record_b + 0x2DA, c.effect);
    // Starting at 4 shows that a hit adds one to this byte; from 0, a stored 1 would look the
    // same.
    mem.write_u8(record_b + 0x304, 4);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(timed_exchange, {task_b}).v0_u32(), c.v0);
    EXPECT_EQ(hit->calls().size(), c.hit ? 1u : 0u);
    EXPECT_EQ(mem.u8(record_b + 0x304), c.hit ? 5 : 4);
    EXPECT_EQ(changes(before, {{record_b + 0x2FA, 1}, {record_b + 0x304, 1}}), "");
    if (c.v0 == 1) EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
    else EXPECT_EQ(mem.u8(record_b + 0x2FA), c.pending);
}
INSTANTIATE_TEST_SUITE_P(States, TimedExchange, testing::Values(
    TimedCase{12, 1, 1, 1, true}, TimedCase{19, 3, 1, 1, true}, TimedCase{19, 3, 0, 1, false},
    TimedCase{12, 0, 1, 0, false}, TimedCase{15, 1, 1, 0, false}, TimedCase{2, 1, 1, 0, false}));

// ---- resolve_counter_action_exchange ----

class CounterExchange : public ExchangeEffects {
protected:
    void SetUp() override {
        ExchangeEffects::SetUp();
        faces = std::make_unique<testbench::PatchedEntryFake>(0x80376300, velquora::section_156::opponent_faces_side_direction);
        clamp = std::make_unique<testbench::PatchedEntryFake>(0x8022C0A0, velquora::section_20::clamp_side_gauge);
        // The two actions share no flag, so the effect byte alone tells which was chosen.
        write_action(80, {.effect_flags = 0x05});
        write_action(81, {.effect_flags = 0x22});
        mem.write_u8(record_a + 0x2D8, 15);
        mem.write_u8(record_a + 0x2DA, 1);
        mem.write_u8(record_b + 0x2FA, 1);
        // 0x10 is in neither action's flags. If they were OR-ed in, the result would be 0x15 or
        // 0x32 instead of 0x05 or 0x22.
        mem.write_u8(record_b + 0x2F0, 0x10);
    }
    void TearDown() override {
        faces.reset();
        clamp.reset();
        ExchangeEffects::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> faces, clamp;
};

// {stance bits 19-20, the opponent faces its side direction, special action}
struct CounterCase { uint32_t stance; int32_t faces; uint8_t action; };
std::ostream& operator<<(std::ostream& os, const CounterCase& c) { return os << "stance " << c.stance << " faces " << c.faces; }
class CounterActions : public CounterExchange, public testing::WithParamInterface<CounterCase> {};
// In stance 1 a facing opponent leads to action 81 and one turned away to 80; in the stances 0, 2
// and 3 it is the other way round.
TEST_P(CounterActions, TheStanceAndTheOpponentsFacingChooseAction80Or81) {
    const CounterCase c = GetParam();
    mem.write_u32(record_a + 0x30, c.stance << 19);
    faces->script_returns({c.faces});
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(counter_exchange, {task_a}).v0_u32(), 1u);
    ASSERT_EQ(faces->calls().size(), 1u);
    EXPECT_EQ(faces->calls()[0].a0, record_b);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), c.action);
    // The action's number and the address of its table entry are stored separately and have to
    // change together.
    EXPECT_EQ(mem.u32(record_a + 0x2D4), action_entry(c.action));
    EXPECT_EQ(clamp->calls().size(), 1u);
    EXPECT_EQ(mem.u8(record_b + 0x2F0), c.action == 80 ? 0x05 : 0x22) << "assigned, not OR-ed";
    // Both actions carry two flags, but the count is 1. apply_action_effect_flags would have
    // counted 2.
    EXPECT_EQ(mem.u8(record_a + 0x2DF), 1);
    EXPECT_EQ(mem.u8(record_b + 0x2DF), 1);
    EXPECT_EQ(mem.u8(record_a + 0x2DA), 0);
    EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
    ASSERT_EQ(hit->calls().size(), 1u);
    EXPECT_EQ(changes(before, {{record_a + 0x2D9, 1}, {record_a + 0x2D4, 4}, {record_b + 0x2F0, 1}, {record_a + 0x2DF, 1},
                               {record_b + 0x2DF, 1}, {record_a + 0x2DA, 1}, {record_b + 0x2FA, 1}}),
              "");
}
INSTANTIATE_TEST_SUITE_P(Stances, CounterActions, testing::Values(
    CounterCase{1, 1, 81}, CounterCase{1, 0, 80}, CounterCase{0, 1, 80}, CounterCase{0, 0, 81},
    CounterCase{2, 1, 80}, CounterCase{3, 0, 81}));

// Each row breaks one of the three conditions and meets the other two, so each condition is shown
// to stop the routine on its own.
TEST_F(CounterExchange, NothingHappensWithoutTheOpponentsPendingByteOrOutsideState15) {
    // {O's pending byte, A's effect flag, A's state}
    const uint8_t cases[][3] = {{0, 1, 15}, {1, 0, 15}, {1, 1, 12}};
    for (const auto& c : cases) {
        mem.write_u8(record_b + 0x2FA, c[0]);
        mem.write_u8(record_a + 0x2DA, c[1]);
        mem.write_u8(record_a + 0x2D8, c[2]);
        // Taken anew in each pass, because the three writes above would otherwise show up as
        // changes.
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(counter_exchange, {task_a}).v0_u32(), 0u);
        EXPECT_EQ(changes(before, {}), "");
    }
    EXPECT_TRUE(faces->calls().empty());
    EXPECT_TRUE(hit->calls().empty());
}

// ---- spawn_shown_value_task ----

class ShownValue : public ExchangeEffects {
protected:
    void SetUp() override {
        ExchangeEffects::SetUp();
        create = record_task_creation(popup_task);
    }
    void TearDown() override {
        create.reset();
        ExchangeEffects::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> create;
};

// {O's last attack value, the value shown}
struct ShownCase { uint16_t attack, shown; };
std::ostream& operator<<(std::ostream& os, const ShownCase& c) { return os << "attack " << c.attack; }
class ShownValues : public ShownValue, public testing::WithParamInterface<ShownCase> {};
// Halves are rounded up: 5 gives 1.5 and shows 2, 35 gives 10.5 and shows 11, and 65535 gives
// 19660.5 and shows 19661. Rounding to the even neighbour would give 10 for 35. The value goes
// both to the opponent's record and to the new task.
TEST_P(ShownValues, ThirtyPerCentOfTheLastAttackValue) {
    const ShownCase c = GetParam();
    mem.write_u16(record_b + 0x9A, c.attack);
    mem.write_u8(record_b + 0x2FA, 2);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(shown_value, {task_a}).v0_u32(), 1u);
    EXPECT_EQ(mem.u16(record_b + 0x40), c.shown);
    EXPECT_EQ(mem.u8(record_b + 0x2FA), 0);
    ASSERT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(create->calls()[0].a0, task_a);
    EXPECT_EQ(create->calls()[0].a1, popup_descriptor);
    EXPECT_EQ(mem.u16(popup_task + 0x94), c.shown);
    EXPECT_EQ(mem.u8(popup_task + 0x96), 1) << "the other record is shown on the right";
    EXPECT_EQ(mem.u8(popup_task + 0x97), 3);
    // The four bytes from +0x94 cover the 16-bit value and the two single bytes after it.
    EXPECT_EQ(changes(before, {{record_b + 0x40, 2}, {record_b + 0x2FA, 1}, {popup_task + 0x94, 4}}), "");
}
INSTANTIATE_TEST_SUITE_P(Values, ShownValues, testing::Values(
    ShownCase{7, 2}, ShownCase{5, 2}, ShownCase{35, 11}, ShownCase{100, 30}, ShownCase{0, 0}, ShownCase{65535, 19661}));

// The first call is refused because the pending byte is 1; that value belongs to
// resolve_action_exchange. With 2 in the byte and nothing else about the records changed, the
// second call goes through.
TEST_F(ShownValue, TheCurrentRecordIsShownOnTheLeftAndOnlyPendingByte2Counts) {
    set_acting_side(1);
    mem.write_u16(record_a + 0x9A, 10);
    mem.write_u8(record_a + 0x2FA, 1);
    EXPECT_EQ(call(shown_value, {task_b}).v0_u32(), 0u);
    EXPECT_TRUE(create->calls().empty());
    mem.write_u8(record_a + 0x2FA, 2);
    // A 7 beforehand makes sure that the expected 0 is really written and not just left from
    // cleared memory.
    mem.write_u8(popup_task + 0x96, 7);
    EXPECT_EQ(call(shown_value, {task_b}).v0_u32(), 1u);
    EXPECT_EQ(mem.u16(record_a + 0x40), 3);
    EXPECT_EQ(mem.u8(popup_task + 0x96), 0);
}

// When creation returns 0 the routine must not write the task's fields. The value, 30 % of 20,
// still reaches the record, the pending byte is cleared and the result is 1, so a caller cannot
// tell from it that no task was made.
TEST_F(ShownValue, AFailedCreateStillShowsTheValueInTheRecord) {
    create->script_returns({0});
    mem.write_u16(record_b + 0x9A, 20);
    mem.write_u8(record_b + 0x2FA, 2);
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(shown_value, {task_a}).v0_u32(), 1u);
    EXPECT_EQ(mem.u16(record_b + 0x40), 6);
    EXPECT_EQ(changes(before, {{record_b + 0x40, 2}, {record_b + 0x2FA, 1}}), "");
}

}  // namespace
