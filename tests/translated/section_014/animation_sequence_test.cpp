// The animation sequence step: starting an entry (its triple on all parts but
// 18 to 20, one frame played at once), the flip of the mode, the hand-over to
// the next entry at once or through a blend, the end of the chain, the blend
// into the current entry, and the combatant form's rate and flip.
#include <bit>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "velquora/section_011.h"
#include "velquora/section_006.h"
#include "testbench/section14.h"
#include "velquora/section_014.h"

namespace {

// The first entry advances a model's animation by one call. The combatant form wraps it: it works
// out rate and flip from a record and passes them on, so its own tests replace the first entry
// with a fake.
constexpr uint32_t step_sequence = 0x801DB480, step_combatant = 0x801DB6B8;
// The two entries lie 0x10 apart and the last field written is the halfword at +12, so writing one
// never touches the other.
constexpr uint32_t parts = 0x80340000, first = 0x80350000, second = 0x80350010;
// Rates travel as raw words in integer argument slots, so expectations compare bit patterns and
// allow no rounding.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// Answers with the low halfword of the first argument, for example 0x00071000 gives 0x1000. The
// tests rely on this plain rule, so the halfwords they read back from the model can be predicted.
void round_contract(uint8_t*, zephr_context* c) { c->r2 = c->r4 & 0xFFFF; }

class AnimationSequence : public testbench::Section14Test {
protected:
    // The base set-up has to come first, and s has to be filled before at() is used, because at()
    // writes through s->model. The default chain is first, then second, then the end, with no
    // blend frames.
    void SetUp() override {
        testbench::Section14Test::SetUp();
        s = &scene();
        testbench::register_fake(0x80011590, round_contract);
        step = std::make_unique<testbench::PatchedEntryFake>(0x80010550, velquora::section_6::animate_model);
        blend = std::make_unique<testbench::PatchedEntryFake>(0x80011140, velquora::section_6::blend_model_animation);
        set_parts = std::make_unique<testbench::PatchedEntryFake>(0x8013A1B4, velquora::section_11::set_objects_vec5c_by_mask);
        entry(first, 0x01680041, 0x1000, 0, second, 7);
        entry(second, 0x01680042, 0x1010, 0, 0, 3);
        // State 2 asks the next call to start the entry, so the first run() of a test begins the
        // entry at first unless the test calls at() again.
        at(first, 2);
    }
    // Writes one chain entry: id word, mode halfword, blend length, address of the next entry (0
    // ends the chain) and start frame. Mode and start are later packed as start << 16 | mode, so 7
    // and 0x1000 become 0x00071000.
    void entry(uint32_t e, uint32_t id, uint16_t mode, uint16_t blend_frames, uint32_t next, uint16_t start) {
        mem.write_u32(e, id);
        mem.write_u16(e + 4, mode);
        mem.write_u16(e + 6, blend_frames);
        mem.write_u32(e + 8, next);
        mem.write_u16(e + 12, start);
    }
    // Sets the model's place in the chain. As the tests show, state 0 plays the current entry, 1
    // blends into its successor, 2 starts the entry afresh and 3 blends into the current entry.
    void at(uint32_t e, uint16_t state) {
        mem.write_u32(s->model + 0x7C, e);
        mem.write_u16(s->model + 0x80, state);
    }
    // One guest call is one animation step. The rate goes as its bit pattern in the third argument
    // and the flip as the fourth.
    uint32_t run(float rate = 1.5f, uint32_t flip = 0) {
        return call_u32(step_sequence, {s->task, parts, bits(rate), flip});
    }
    uint32_t current() const { return mem.u32(s->model + 0x7C); }
    uint16_t state() const { return mem.u16(s->model + 0x80); }

    const testbench::section14_fixture::FieldScene* s = nullptr;
    std::unique_ptr<testbench::PatchedEntryFake> step, blend, set_parts;
};

TEST_F(AnimationSequence, StartingAnEntryPutsItsTripleOnThePartsAndPlaysAFrame) {
    // A scripted 0 means the frame played without reaching the end of the animation, so the state
    // settles at 0 and the call answers 0.
    step->script_returns({0});
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(mem.u32(s->model + 0x1C), 0x01680041u);
    EXPECT_EQ(mem.u16(s->model + 0x20), 7u);
    EXPECT_EQ(mem.u16(s->model + 0x22), 0x1000u);
    EXPECT_EQ(mem.f32(s->model + 0x24), 1.5f);
    ASSERT_EQ(set_parts->calls().size(), 1u);
    const auto& c = set_parts->calls()[0];
    EXPECT_EQ(c.a0, parts);
    EXPECT_EQ(c.a1, 0x01680041u);
    EXPECT_EQ(c.a2, 0x00071000u);
    EXPECT_EQ(c.a3, bits(1.5f));
    EXPECT_EQ(c.stack[0], 0x00E3FFFFu) << "every part but 18, 19 and 20";
    ASSERT_EQ(step->calls().size(), 1u) << "one frame in the same call";
    EXPECT_EQ(step->calls()[0].a0, parts);
    EXPECT_EQ(step->calls()[0].a1, s->model);
    EXPECT_EQ(state(), 0u);
}

TEST_F(AnimationSequence, TheFlipInvertsModeBit0x10BothWays) {
    run(1.0f, 0x100) /* only the low byte counts */;
    EXPECT_EQ(mem.u16(s->model + 0x22), 0x1000u);
    // The run before has used up state 2, so the start must be requested again, or the mode
    // halfword would not be written a second time.
    at(second, 2);
    run(1.0f, 1);
    EXPECT_EQ(mem.u16(s->model + 0x22), 0x1000u) << "0x1010 becomes 0x1000";
    at(first, 2);
    run(1.0f, 1);
    EXPECT_EQ(mem.u16(s->model + 0x22), 0x1010u) << "0x1000 becomes 0x1010";
}

TEST_F(AnimationSequence, WithoutABlendTheNextEntryStartsOnTheFollowingCall) {
    // The first value belongs to the frame played on starting, the 1 ends the first entry on the
    // second run, and the last 0 is the opening frame of the second entry.
    step->script_returns({0, 1, 0});
    run();
    EXPECT_EQ(run(), 0u) << "the end of an entry with a successor";
    EXPECT_EQ(current(), second);
    // State 2 with the new entry already current means that no frame of it has been played yet;
    // the parts get its triple only on the third run.
    EXPECT_EQ(state(), 2u);
    run();
    EXPECT_EQ(set_parts->calls().size(), 2u);
    EXPECT_EQ(set_parts->calls()[1].a1, 0x01680042u);
    EXPECT_EQ(set_parts->calls()[1].a2, 0x00031010u);
}

TEST_F(AnimationSequence, ABlendOfEightFramesHandsOverToTheNextEntry) {
    mem.write_u16(first + 6, 8);
    step->script_returns({0, 1});
    // Two unfinished blend calls and then a finished one, so five runs in all: one starts the
    // entry, one reaches its end and three blend.
    blend->script_returns({0, 0, 1});
    run();
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(current(), first) << "the entry stays until the blend completes";
    EXPECT_EQ(run(2.0f), 0u);
    EXPECT_EQ(run(2.0f), 0u);
    EXPECT_EQ(state(), 1u);
    EXPECT_EQ(run(2.0f), 0u);
    EXPECT_EQ(current(), second);
    // The state goes straight to 0 and not to 2: the blend has already brought the model to the
    // successor, so it plays on without being started again.
    EXPECT_EQ(state(), 0u);
    ASSERT_EQ(blend->calls().size(), 3u);
    const auto& c = blend->calls()[0];
    EXPECT_EQ(c.a0, parts);
    EXPECT_EQ(c.a1, s->model);
    EXPECT_EQ(c.a2, 0x01680042u) << "the successor's triple";
    EXPECT_EQ(c.a3, 0x00031010u);
    EXPECT_EQ(c.stack[0], bits(2.0f));
    EXPECT_EQ(c.stack[1], 8u);
}

TEST_F(AnimationSequence, TheLastEntryReportsItsEndAndStays) {
    // State 0 on an entry whose next is 0. Its end is answered with 1 on each call, and neither
    // the entry nor the state moves, so a caller may keep stepping it.
    at(second, 0);
    step->script_returns({1, 1});
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(run(), 1u);
    EXPECT_EQ(current(), second);
    EXPECT_EQ(state(), 0u);
}

TEST_F(AnimationSequence, StateThreeBlendsIntoTheCurrentEntryOverItsLength) {
    at(first, 3);
    // In state 3 the length comes from the model at +0x82, not from the entry, whose own blend
    // length is 0 here. That is why 12 is expected in the last argument.
    mem.write_u16(s->model + 0x82, 12);
    blend->script_returns({1});
    EXPECT_EQ(run(), 0u);
    EXPECT_EQ(blend->calls().at(0).a2, 0x01680041u);
    EXPECT_EQ(blend->calls().at(0).stack[1], 12u);
    EXPECT_EQ(state(), 0u);
    EXPECT_EQ(current(), first);
    EXPECT_TRUE(step->calls().empty());
}

TEST_F(AnimationSequence, WithoutAModelOrAnEntryTheStepDoesNothing) {
    // State 1 would otherwise blend, so the zero entry address alone must stop the call. Next the
    // task loses its model at +0x5C, which must be noticed before the model is read.
    at(0, 1);
    EXPECT_EQ(run(), 0u);
    mem.write_u32(s->task + 0x5C, 0);
    EXPECT_EQ(run(), 0u);
    EXPECT_TRUE(step->calls().empty());
    EXPECT_TRUE(blend->calls().empty());
}

// Here current picks the task and with it the record, flag is the low byte of the third argument,
// and status is the record's word at +0x30. The last two fields are what the inner step must
// receive.
struct CombatantRow {
    bool current;
    uint8_t flag;
    uint32_t status;
    float rate;
    uint32_t flip;
};
class CombatantSequence : public AnimationSequence, public ::testing::WithParamInterface<CombatantRow> {};

TEST_P(CombatantSequence, TheRecordGivesRateAndFlip) {
    const auto row = GetParam();
    testbench::PatchedEntryFake inner(step_sequence, velquora::section_14::step_animation_sequence);
    // The inner step answers 1, and the outer call is expected to hand that same value back.
    inner.script_returns({1});
    const uint32_t task = row.current ? s->task : 0x80360000u;
    // The records lie 0x39C apart; the scene's own task uses the one at 0x44C and the foreign task
    // address the one at 0x7E8.
    const uint32_t record = 0x801BBBF0 + (row.current ? 0x44C : 0x7E8);
    mem.write_f32(record + 0x10, 0.75f);
    mem.write_u32(record + 0x30, row.status);
    // Bit 0x100 is set in each row to show that only the low byte chooses the rate: with flag 0
    // the argument is 0x100 and the rate is still 1.0, not the record's 0.75.
    EXPECT_EQ(call_u32(step_combatant, {task, parts, 0x100u | row.flag}), 1u);
    ASSERT_EQ(inner.calls().size(), 1u);
    EXPECT_EQ(inner.calls()[0].a0, task);
    EXPECT_EQ(inner.calls()[0].a1, parts);
    EXPECT_EQ(inner.calls()[0].a2, bits(row.rate));
    EXPECT_EQ(inner.calls()[0].a3, row.flip);
}

// Flip is 1 in the rows with both status bits of 0x00600000 set, and 0x00200000 alone gives 0. The
// flag does not affect it, as the last row shows with rate 1.0 and flip 1.
INSTANTIATE_TEST_SUITE_P(Records, CombatantSequence,
                         ::testing::Values(CombatantRow{true, 0, 0, 1.0f, 0}, CombatantRow{true, 1, 0, 0.75f, 0},
                                           CombatantRow{false, 1, 0x00600000, 0.75f, 1},
                                           CombatantRow{true, 0, 0x00200000, 1.0f, 0},
                                           CombatantRow{false, 0, 0x00600000, 1.0f, 1}));

}  // namespace
