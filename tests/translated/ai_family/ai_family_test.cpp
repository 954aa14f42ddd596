// The family harness: every generated member of the AI modules' entries,
// decision starts and move-kind functions run through get_function in its own
// module, loaded at the module slot, memory-diff checked; then one test per
// shape with the modules' own values, and the swap of two modules over one
// address.
#include <gtest/gtest.h>

#include <span>

#include "ai_family_harness.h"
#include "velquora/section_020.h"

namespace ai_family_test {
namespace {

using velquora::ai_family::EntryShape;
using velquora::ai_family::MoveAction;
using velquora::ai_family::StartClear;
namespace s20 = velquora::section_20;
namespace rows = velquora::ai_family::rows;
using velquora::ai_family::Preset;

constexpr uint32_t model_a = 0x80320000, model_b = 0x80320100;
// Offset of the handler word in a task. Entries write it in the control task and decision starts
// in the decision task, so both groups of tests read it through this constant.
constexpr uint32_t state_handler = 0x1C;

// ---- Entries ----------------------------------------------------------------

class EntryMembers : public AiModuleTest, public testing::WithParamInterface<EntryRow> {
protected:
    // The base SetUp runs first because it loads section 20, which holds the heading routine
    // patched here.
    void SetUp() override {
        AiModuleTest::SetUp();
        heading = std::make_unique<testbench::PatchedEntryFake>(s20::heading_to_opponent_address, s20::heading_to_opponent);
        // The value is wider than 16 bits on purpose. A halfword store at +0x96 keeps 0x2345, so
        // the expected heading also shows that the upper bits are dropped.
        heading->on_call([](uint8_t*, zephr_context* c) { c->r2 = 0x12345; });
        // Both tasks get a model, so an entry that picks the wrong side changes the other model's
        // byte and is caught, instead of writing through an empty pointer.
        mem.write_u32(task_a + 0x5C, model_a);
        mem.write_u32(task_b + 0x5C, model_b);
    }
    // The patch on section 20 is taken off before the base class tears down the sections.
    void TearDown() override {
        heading.reset();
        AiModuleTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> heading;
};

// Each row runs under the second combatant. The work area is preset to 0xFF, the entry is called
// at the slot address, and then the cleared bytes, the shape's own extra write and the whole
// memory diff are compared.
TEST_P(EntryMembers, ClearsTheAiFieldsAndInstallsTheMainHandler) {
    const EntryRow row = GetParam();
    load_module(row.section);
    make_ai_tasks(task_b);
    // Covers +0x90 to +0xAF, more than an entry clears, so both a missed clear and one that runs
    // past +0x9F show up against the 0xFF bytes.
    fill(control_task + 0x90, 0x20, 0xFF);
    rng->script_returns({5});
    // The meaning of row.param depends on the shape: here it is the address of the byte to clear,
    // for wait_98 it is the halfword expected at +0x98. The 0x77 makes the clear visible.
    if (row.shape == EntryShape::clear_after_block) mem.write_u8(row.param, 0x77);
    // Taken after all the setup writes, so the diff at the end holds only what the entry itself
    // changed.
    testbench::MemorySnapshot before(rdram());
    call(module_slot, {control_task, uint32_t{0x80330000}});

    // The second range is 14 bytes, +0x92 to +0x9F. The shapes below add their own extra ranges,
    // so a write that belongs to another shape is still reported.
    std::vector<testbench::GuestRange> allowed = {{control_task + state_handler, 4}, {control_task + 0x92, 14}};
    EXPECT_EQ(mem.u32(control_task + state_handler), row.main_handler);
    EXPECT_EQ(mem.u8(control_task + 0x90), 0xFF);  // the step counter and the AI state stay
    EXPECT_EQ(mem.u8(control_task + 0x91), 0xFF);
    uint16_t heading_96 = 0;
    if (row.shape == EntryShape::heading) heading_96 = 0x2345;
    if (row.shape == EntryShape::model_flag_turn) {
        // The scripted roll of 5 times 1024 gives 5120 at +0x96.
        heading_96 = 5 * 1024;
        // The owner is found through two parent links, control task to decision task to task_b,
        // which leads to model_b.
        EXPECT_EQ(mem.u8(model_b + 0x9C), 1);
        allowed.push_back({model_b + 0x9C, 1});
    }
    if (row.shape == EntryShape::clear_after_block) {
        EXPECT_EQ(mem.u8(row.param), 0);
        allowed.push_back({row.param, 1});
    }
    const bool waits = row.shape == EntryShape::wait_98;
    // Each byte from +0x92 to +0x9F must be zero except the heading halfword, and for a waiting
    // entry the one at +0x98. Those are compared as halfwords instead, since they may hold a
    // value.
    for (uint32_t o = 0x92; o < 0xA0; ++o)
        if (o != 0x96 && o != 0x97 && !(waits && (o == 0x98 || o == 0x99))) {
            EXPECT_EQ(mem.u8(control_task + o), 0) << std::hex << o;
        }
    EXPECT_EQ(mem.u16(control_task + 0x96), heading_96);
    if (waits) {
        EXPECT_EQ(mem.u16(control_task + 0x98), row.param);
    }
    // Just the clear_a0 shape reaches this byte. For every other shape it must keep the 0xFF of
    // the fill, and +0xA1 must keep it for all shapes.
    EXPECT_EQ(mem.u8(control_task + 0xA0), row.shape == EntryShape::clear_a0 ? 0 : 0xFF);
    if (row.shape == EntryShape::clear_a0) allowed.push_back({control_task + 0xA0, 1});
    EXPECT_EQ(mem.u8(control_task + 0xA1), 0xFF);
    EXPECT_EQ(before.describe_unexpected(allowed, sp()), "");
}
// GoogleTest needs unique names within a suite, so naming by section number works as long as the
// table has a single entry row per module.
INSTANTIATE_TEST_SUITE_P(Rows, EntryMembers, testing::ValuesIn(rows::entries),
                         [](const testing::TestParamInfo<EntryRow>& i) { return "module_" + std::to_string(i.param.section); });

// Module 207's entry raises the flag of the combatant that owns the task: the
// first side's when the grandparent is the task at +0xDC.
TEST_F(EntryMembers, Module207MarksTheOwnersModelAndTurnsARandomEighth) {
    load_module(207);
    // The table test runs under task_b, so this one takes task_a, the task stored at gs+0xDC, to
    // cover the other side of the owner test.
    make_ai_tasks(task_a);
    // With a roll of 7 the turn is 7 x 1024 = 7168, the value checked below.
    rng->script_returns({7});
    call(module_slot, {control_task, uint32_t{0}});
    ASSERT_EQ(rng->calls().size(), 1u);
    EXPECT_EQ(rng->calls()[0].a0, 8u);
    EXPECT_EQ(mem.u8(model_a + 0x9C), 1);
    EXPECT_EQ(mem.u8(model_b + 0x9C), 0);
    EXPECT_EQ(mem.u16(control_task + 0x96), 7168);
    EXPECT_EQ(mem.u32(control_task + state_handler), 0x8038D048u);
}

// The template's entry presets: 171 waits 3 frames, 189 waits 5, 219 keeps
// the heading to the opponent; the others (159, 162, 240, 246, ...) none.
TEST_F(EntryMembers, PresetsOfTheTemplateEntries) {
    // One module's expected state after its entry: the handler installed and the two halfwords
    // that a preset may fill.
    struct Case {
        uint16_t section;
        uint32_t main_handler;
        uint16_t wait_98;
        uint16_t heading_96;
    };
    // For 171 the entry must leave 3 at +0x98 and 0 at +0x96; for 219 it is the reverse, 0 at
    // +0x98 and the low half of the faked heading, 0x2345, at +0x96.
    const Case cases[] = {{171, 0x8038CFFC, 3, 0},      {189, 0x8038CFFC, 5, 0}, {219, 0x8038D000, 0, 0x2345},
                          {159, 0x8038CFF4, 0, 0},      {162, 0x8038CFF4, 0, 0}, {240, 0x8038CFF4, 0, 0},
                          {246, 0x8038CFF4, 0, 0},      {255, 0x8038CFF4, 0, 0}};
    // The modules are loaded over each other at one slot and called at the same address, so each
    // pass also depends on the lookup finding the module just loaded.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        load_module(c.section);
        make_ai_tasks(task_b);
        // The fill is repeated for each module. Otherwise zeros left by the previous entry would
        // pass for a clear that did not happen.
        fill(control_task + 0x90, 0x20, 0xFF);
        call(module_slot, {control_task, uint32_t{0}});
        EXPECT_EQ(mem.u32(control_task + state_handler), c.main_handler);
        EXPECT_EQ(mem.u16(control_task + 0x98), c.wait_98);
        EXPECT_EQ(mem.u16(control_task + 0x96), c.heading_96);
        EXPECT_EQ(mem.u16(control_task + 0x9A), 0);
    }
}

// The fake returns 0x12345 and the entry stores 0x2345. The test also pins that the heading is
// asked for once and with the control task, not the combatant, as its argument.
TEST_F(EntryMembers, Module177KeepsTheLow16BitsOfTheHeading) {
    load_module(177);
    make_ai_tasks(task_b);
    call(module_slot, {control_task, uint32_t{0}});
    ASSERT_EQ(heading->calls().size(), 1u);
    EXPECT_EQ(heading->calls()[0].a0, control_task);
    EXPECT_EQ(mem.u16(control_task + 0x96), 0x2345);
    EXPECT_EQ(mem.u32(control_task + state_handler), 0x8038D000u);
}

TEST_F(EntryMembers, Module243ClearsTheByteAfterItsDataBlock) {
    load_module(243);
    make_ai_tasks(task_b);
    // Two neighbouring bytes are set to 9. The first must become 0 and the second stay 9, which
    // pins the clear to a single byte.
    mem.write_u8(0x8038DCB0, 9);
    mem.write_u8(0x8038DCB1, 9);
    call(module_slot, {control_task, uint32_t{0}});
    EXPECT_EQ(mem.u8(0x8038DCB0), 0);
    EXPECT_EQ(mem.u8(0x8038DCB1), 9);
    EXPECT_EQ(mem.u32(control_task + state_handler), 0x8038CFFCu);
}

// ---- Decision starts --------------------------------------------------------

struct StartSide { uint32_t combatant, own, other; };
// Needs no patches beyond the harness: the chooser's address differs from row to row, so each test
// builds its own fake for it.
class DecisionStartMembers : public AiModuleTest, public testing::WithParamInterface<DecisionStartRow> {};

// Runs each decision start once for each combatant, with the two records swapped. The order under
// test is clear, early presets, chooser, late presets, handler; what the chooser saw is recorded
// at the moment of its call.
TEST_P(DecisionStartMembers, ClearsPresetsChoosesAndInstallsTheFollowUp) {
    const DecisionStartRow row = GetParam();
    // The counts say how many presets of each list are in use. The spans point into the local copy
    // of the row, so that copy has to stay alive for the whole test.
    const std::span<const Preset> before_presets(row.before, row.before_count), after_presets(row.after, row.after_count);
    load_module(row.section);
    // The chooser stands in while it is not written (it copies the own class
    // and action, as every chooser does); a written one runs itself with the
    // fight layer's choice stood in.
    testbench::RecordingFake chooser({row.section, row.chooser});
    // Work area bytes as they stood when the chooser was entered. Later writes may change them, so
    // they cannot be read back after the call.
    struct Seen { uint8_t b92, b93, b94, b95, a0; uint16_t h98; };
    std::vector<Seen> seen;
    // The first argument arrives in r4 and the second in r5: the decision task and the own record.
    chooser.on_call([&](uint8_t*, zephr_context* c) {
        const uint32_t d = static_cast<uint32_t>(c->r4), own = static_cast<uint32_t>(c->r5);
        seen.push_back({mem.u8(d + 0x92), mem.u8(d + 0x93), mem.u8(d + 0x94), mem.u8(d + 0x95), mem.u8(d + 0xA0), mem.u16(d + 0x98)});
        // Repeats the copy of class and action into the decision task, so the checks of +0xA1 and
        // +0xA2 below hold whether the fake or the module's own chooser ran.
        mem.write_u8(d + 0xA1, mem.u8(own + 0x2D8));
        mem.write_u8(d + 0xA2, mem.u8(own + 0x2D9));
    });
    // Own and other change places between the passes, so a start that always took the first record
    // would fail in the second one.
    for (const StartSide side : {StartSide{task_a, record_a, record_b}, StartSide{task_b, record_b, record_a}}) {
        SCOPED_TRACE(side.combatant == task_a ? "first side" : "second side");
        chooser.clear_calls();
        // Cleared together with the calls, so that seen[0] below belongs to the current side.
        seen.clear();
        make_ai_tasks(side.combatant);
        // Fills +0x90 to +0xB3. A byte still at 0xFF afterwards was not touched, which is how a
        // partial clear is told from a full reset.
        fill(decision_task + 0x90, 0x24, 0xFF);
        // Both sides stand at 100 of 100, so a chooser that runs itself does not take a low-health
        // rule.
        mem.write_u16(record_a + 0x00, static_cast<uint16_t>(100));
        mem.write_u16(record_a + 0x02, static_cast<uint16_t>(100));
        mem.write_u16(record_b + 0x00, static_cast<uint16_t>(100));
        mem.write_u16(record_b + 0x02, static_cast<uint16_t>(100));
        // The two sides hold different pairs, 3 and 33 against 4 and 44, so a copy taken from the
        // wrong record shows.
        mem.write_u8(record_a + 0x2D8, 3);
        mem.write_u8(record_a + 0x2D9, 33);
        mem.write_u8(record_b + 0x2D8, 4);
        mem.write_u8(record_b + 0x2D9, 44);
        testbench::MemorySnapshot before(rdram());
        call(row.address, {decision_task, uint32_t{0}});

        EXPECT_EQ(mem.u32(decision_task + state_handler), row.follow_up);
        EXPECT_EQ(mem.u8(decision_task + 0xA1), mem.u8(side.own + 0x2D8));
        EXPECT_EQ(mem.u8(decision_task + 0xA2), mem.u8(side.own + 0x2D9));
        // The fake has no calls when the module's own chooser ran. The checks of its arguments and
        // of what it found are then skipped, while those on the final state still apply.
        if (!chooser.calls().empty()) {
            ASSERT_EQ(chooser.calls().size(), 1u);
            EXPECT_EQ(chooser.calls()[0].a0, decision_task);
            EXPECT_EQ(chooser.calls()[0].a1, side.own);
            EXPECT_EQ(chooser.calls()[0].a2, side.other);
            // What the chooser finds: the clear and the presets before it.
            EXPECT_EQ(seen[0].b92, 0);
            EXPECT_EQ(seen[0].b93, 0);
            // A reset also zeroes +0x94 and +0x95. The smaller clear stops after +0x93 and leaves
            // 0xFF there.
            const uint8_t untouched = row.clear == StartClear::reset ? 0 : 0xFF;
            EXPECT_EQ(seen[0].b94, untouched);
            EXPECT_EQ(seen[0].b95, untouched);
            for (const auto& p : before_presets) {
                // Seen holds the two preset fields compared here, +0xA0 and +0x98. A preset at
                // another offset is checked by its final value further down.
                if (p.offset == 0xA0) { EXPECT_EQ(seen[0].a0, p.value); }
                if (p.offset == 0x98) { EXPECT_EQ(seen[0].h98, p.value); }
            }
            // A late preset must not be visible yet. This works only if its value differs from
            // what stood there before: 0 after a reset, 0xFFFF from the fill otherwise.
            for (const auto& p : after_presets)
                if (p.offset == 0x98) { EXPECT_NE(seen[0].h98, p.value); }
            // Only the clear and the presets touched the work area.
            EXPECT_EQ(mem.u8(decision_task + 0x90), 0xFF);
            EXPECT_EQ(mem.u8(decision_task + 0x91), 0xFF);
        }
        for (const auto& list : {before_presets, after_presets})
            for (const auto& p : list) {
                // A preset is one byte or one halfword wide, and the read has to match, or a
                // neighbouring byte would enter the comparison.
                const uint16_t now = p.width == 1 ? mem.u8(decision_task + p.offset) : mem.u16(decision_task + p.offset);
                EXPECT_EQ(now, p.value) << std::hex << p.offset;
            }
        // Only the own record's class and action may change. A write to the other side's record is
        // reported.
        EXPECT_EQ(before.describe_unexpected({{decision_task + state_handler, 4}, {decision_task + 0x90, 0x24},
                                              {side.own + 0x2D8, 2}, {gs + 0x2A, 2}}, sp()), "");  // + the seed
    }
}
INSTANTIATE_TEST_SUITE_P(Rows, DecisionStartMembers, testing::ValuesIn(rows::decision_starts),
                         [](const testing::TestParamInfo<DecisionStartRow>& i) { return "module_" + std::to_string(i.param.section); });

// Module 231 sets its far budget after its chooser; module 186 clears its
// flags and sets one reaction before.
TEST_F(DecisionStartMembers, Module231SetsItsBudgetAfterTheChooser) {
    load_module(231);
    make_ai_tasks(task_a);
    testbench::RecordingFake chooser({231, 0x8038D5F8});
    // Starts at -1, which is neither the 0 expected at the call nor the final 5, so a missing
    // recording cannot look like a good one.
    int16_t budget_seen = -1;
    chooser.on_call([&](uint8_t*, zephr_context*) { budget_seen = mem.s16(decision_task + 0x98); });
    // The old budget of 9 shows both steps: the chooser must find 0, so the reset came first, and
    // 5 must stand there at the end, so the preset came last.
    mem.write_u16(decision_task + 0x98, 9);
    call(0x8038D6DC, {decision_task, uint32_t{0}});
    if (!chooser.calls().empty()) { EXPECT_EQ(budget_seen, 0); }  // reset first
    EXPECT_EQ(mem.s16(decision_task + 0x98), 5);
    EXPECT_EQ(mem.u32(decision_task + state_handler), 0x8038D76Cu);
}

// The enter decisions of modules 252, 255, 261 and 267: the clear (all AI
// fields, or bytes +0x92/+0x93 only), the presets, the pick, the handler.
TEST_F(DecisionStartMembers, EnterDecisionsOfTheLaterModules) {
    // resets tells the full clear from the one of two bytes. It also decides what an untouched
    // field should hold, 0 or the 0xFF of the fill.
    struct Case {
        uint16_t section;
        uint32_t address;
        bool resets;
        int a0;   // byte +0xA0 afterwards, -1: untouched
        int h98;  // halfword +0x98 afterwards, -1: untouched
        uint32_t handler;
    };
    // For 255 the small clear leaves +0x94 and +0xA0 at 0xFF and the preset puts 5 at +0x98. For
    // 261 the reset zeroes +0x94 and +0x98, and +0xA0 then gets 3.
    const Case cases[] = {{252, 0x8038DA14, false, -1, -1, 0x8038DA8C},
                          {255, 0x8038D600, false, -1, 5, 0x8038D680},
                          {261, 0x8038D740, true, 3, -1, 0x8038D7D0},
                          {267, 0x8038DC8C, false, 7, 0, 0x8038DD10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        load_module(c.section);
        make_ai_tasks(task_b);
        fill(decision_task + 0x90, 0x24, 0xFF);
        // A quiet situation for the modules' own choosers: full health, neither status word set
        // and a distance of 10, below the distances that the chooser tests use as far for 255 and
        // 267.
        mem.write_u16(record_b + 0x00, 100);
        mem.write_u16(record_b + 0x02, 100);
        mem.write_u32(record_b + 0x38, 0);
        mem.write_u32(record_a + 0x30, 0);
        mem.write_f32(gs + 0xB90, 10.0f);
        call(c.address, {decision_task, uint32_t{0}});
        EXPECT_EQ(mem.u32(decision_task + state_handler), c.handler);
        EXPECT_EQ(mem.u8(decision_task + 0x94), c.resets ? 0 : 0xFF);
        EXPECT_EQ(mem.u32(decision_task + 0x9C), c.resets ? 0u : 0xFFFFFFFFu);
        EXPECT_EQ(mem.u8(decision_task + 0xA0), c.a0 < 0 ? 0xFF : c.a0);
        // An untouched halfword reads 0 after a reset and 0xFFFF after the small clear; a preset
        // value overrides both.
        EXPECT_EQ(mem.u16(decision_task + 0x98), c.h98 < 0 ? (c.resets ? 0 : 0xFFFF) : c.h98);
        EXPECT_EQ(mem.u8(decision_task + 0xA1), mem.u8(record_b + 0x2D8));  // the pick's copy
        EXPECT_EQ(mem.u8(decision_task + 0xA2), mem.u8(record_b + 0x2D9));
    }
}

// Module 186 runs its own chooser here, so the final step bytes are the joint result: the start
// clears them to 0, then the chooser stores the old step 0 at +0x93 and moves +0x92 on to 1.
TEST_F(DecisionStartMembers, AClearModuleLeavesTheRestOfTheWorkArea) {
    load_module(186);
    make_ai_tasks(task_b);
    // A filler other than 0 and 0xFF, so the bytes that must survive cannot be mistaken for
    // cleared ones.
    fill(decision_task + 0x90, 0x24, 0x5A);
    mem.write_u16(record_b + 0x00, 100);  // no low-health reaction
    mem.write_u16(record_b + 0x02, 100);
    call(0x8038D9D0, {decision_task, uint32_t{0}});
    // The chooser found its step at 0: it chose step 0's action and moved on.
    EXPECT_EQ(mem.u8(decision_task + 0x92), 1);
    EXPECT_EQ(mem.u8(decision_task + 0x93), 0);
    EXPECT_EQ(mem.u8(decision_task + 0x94), 0x5A);
    EXPECT_EQ(mem.u16(decision_task + 0x96), 0x5A5A);
    EXPECT_EQ(mem.u32(decision_task + 0x9C), 0x5A5A5A5Au);
    // The preset of one reaction, which the chooser leaves unspent because the own side is at full
    // health.
    EXPECT_EQ(mem.u8(decision_task + 0xA0), 1);
    EXPECT_EQ(mem.u32(decision_task + state_handler), 0x8038DA54u);
}

// ---- Move-kind functions ----------------------------------------------------

constexpr uint32_t asker = 0x80330000;
// Differs from the three kinds 0, 1 and 2, so a function that writes no kind can be told from one
// that writes 0.
constexpr uint8_t untouched_kind = 0xEE;

// A move-kind function answers either by writing the kind byte itself or by calling one of three
// section 20 routines. All three are patched, so the tests can tell these answers apart.
class MoveKindMembers : public AiModuleTest, public testing::WithParamInterface<MoveKindRow> {
protected:
    void SetUp() override {
        AiModuleTest::SetUp();
        default_action = std::make_unique<testbench::PatchedEntryFake>(s20::ai_choose_default_action_address, s20::ai_choose_default_action);
        set_kind_1 = std::make_unique<testbench::PatchedEntryFake>(s20::set_move_kind_1_address, s20::set_move_kind_1);
        opponent_stats = std::make_unique<testbench::PatchedEntryFake>(s20::ai_choose_action_by_opponent_stats_address,
                                                                       s20::ai_choose_action_by_opponent_stats);
    }
    void TearDown() override {
        default_action.reset();
        set_kind_1.reset();
        opponent_stats.reset();
        AiModuleTest::TearDown();
    }
    // What one action did: the kind byte it set, or the routine it called.
    struct Outcome { int kind = untouched_kind; int defaults = 0, kind1_calls = 0, stats_calls = 0; };
    // Turns a table action into its visible effect. For the three calls the kind stays at 0xEE,
    // because the fakes only record and write nothing; set_kind_1 therefore differs from kind1,
    // where the function writes the 1 itself.
    static Outcome expect_of(MoveAction a) {
        Outcome o;
        switch (a) {
            case MoveAction::kind0: o.kind = 0; break;
            case MoveAction::kind1: o.kind = 1; break;
            case MoveAction::kind2: o.kind = 2; break;
            case MoveAction::default_action: o.defaults = 1; break;
            case MoveAction::set_kind_1: o.kind1_calls = 1; break;
            case MoveAction::opponent_stats: o.stats_calls = 1; break;
        }
        return o;
    }
    // One call with a given gauge and step, compared with the wanted outcome and the step left
    // behind. Calls and kind byte are set back first, so a test can run many cases in a row.
    void run_case(uint32_t address, int16_t gauge, uint8_t step, Outcome want, uint8_t step_after) {
        SCOPED_TRACE("gauge " + std::to_string(gauge) + " step " + std::to_string(step));
        default_action->clear_calls();
        set_kind_1->clear_calls();
        opponent_stats->clear_calls();
        mem.write_u8(asker + 0xA5, untouched_kind);
        // The function reads its inputs from the own record: the gauge at +0x06 and the turn step
        // at +0x333.
        mem.write_u16(record_a + 0x06, static_cast<uint16_t>(gauge));
        mem.write_u8(record_a + 0x333, step);
        testbench::MemorySnapshot before(rdram());
        call(address, {asker, record_a});
        EXPECT_EQ(mem.u8(asker + 0xA5), want.kind);
        EXPECT_EQ(mem.u8(record_a + 0x333), step_after);
        EXPECT_EQ(static_cast<int>(default_action->calls().size()), want.defaults);
        EXPECT_EQ(static_cast<int>(set_kind_1->calls().size()), want.kind1_calls);
        EXPECT_EQ(static_cast<int>(opponent_stats->calls().size()), want.stats_calls);
        // Whichever routine was called must have been handed the function's own two arguments, in
        // the same order.
        for (const auto* fake : {default_action.get(), set_kind_1.get(), opponent_stats.get()})
            for (const auto& c : fake->calls()) {
                EXPECT_EQ(c.a0, asker);
                EXPECT_EQ(c.a1, record_a);
            }
        // Only the kind byte and the step byte may change, so the gauge must come out as it went
        // in.
        EXPECT_EQ(before.describe_unexpected({{asker + 0xA5, 1}, {record_a + 0x333, 1}}, sp()), "");
    }
    std::unique_ptr<testbench::PatchedEntryFake> default_action, set_kind_1, opponent_stats;
};

// Drives each row with the inputs at which its shape changes its answer. Distances use the exact
// limit and the next float beside it, so a strict comparison is told from one that includes the
// limit.
TEST_P(MoveKindMembers, AnswersByItsShape) {
    const MoveKindRow row = GetParam();
    load_module(row.section);
    // 99 and 100 are the two sides of the full-gauge limit, and 450 shows that more than 100 still
    // counts as full.
    for (const int16_t gauge : {int16_t{99}, int16_t{100}, int16_t{450}}) {
        const bool full = gauge >= 100;
        switch (row.shape) {
            case MoveShape::call:
                run_case(row.address, gauge, 2, expect_of(row.actions[0]), 2);
                break;
            case MoveShape::gauge:
                // The first action belongs to a full gauge and the second to a lower one; the step
                // of 1 must stay.
                run_case(row.address, gauge, 1, expect_of(row.actions[full ? 0 : 1]), 1);
                break;
            case MoveShape::step:
                run_case(row.address, gauge, 0, expect_of(row.actions[0]), 1);
                run_case(row.address, gauge, 1, expect_of(row.actions[1]), 2);
                // Step 2 is the only one that looks at the gauge: action 2 when full, action 3
                // when not. The step wraps to 0 either way.
                run_case(row.address, gauge, 2, expect_of(row.actions[full ? 2 : 3]), 0);
                // Steps past the cycle match no case, so nothing is written, nothing is called and
                // the step does not return to 0. 255 is the top of the byte's range.
                run_case(row.address, gauge, 3, Outcome{}, 3);
                run_case(row.address, gauge, 255, Outcome{}, 255);
                break;
            case MoveShape::gauge_far:
                // With a limit of 13, 13.0 must answer 0 and the next float above it must answer
                // 2, provided the gauge is full.
                for (const float d : {static_cast<float>(row.distance), std::nextafter(static_cast<float>(row.distance), 100.0f)}) {
                    mem.write_f32(gs + 0xB90, d);
                    Outcome o;
                    o.kind = full && static_cast<double>(d) > row.distance ? 2 : 0;
                    run_case(row.address, gauge, 1, o, 1);
                }
                break;
            case MoveShape::near:
                // The mirror case: the limit itself runs the default action, and the next float
                // towards zero answers 0. The gauge has no influence.
                for (const float d : {static_cast<float>(row.distance), std::nextafter(static_cast<float>(row.distance), 0.0f)}) {
                    mem.write_f32(gs + 0xB90, d);
                    run_case(row.address, gauge, 1,
                             static_cast<double>(d) < row.distance ? Outcome{0} : expect_of(MoveAction::default_action), 1);
                }
                break;
            case MoveShape::roll:
                for (const int32_t r : {0, 1, 2}) {
                    rng->script_returns({r});
                    rng->clear_calls();
                    Outcome o = r == 0 ? expect_of(MoveAction::kind0)
                              : r == 1 ? expect_of(MoveAction::default_action)
                                       : expect_of(full ? MoveAction::kind2 : MoveAction::kind0);
                    // The step starts at 1 and is set by the roll, not counted up: rolls 0 and 1
                    // leave 2, roll 2 leaves 0.
                    run_case(row.address, gauge, 1, o, r == 2 ? 0 : 2);
                    ASSERT_EQ(rng->calls().size(), 1u);
                    // The function must ask for its random number once, with 3 as the argument,
                    // which matches the three answers tried above.
                    EXPECT_EQ(rng->calls()[0].a0, 3u);
                }
                break;
        }
    }
}
INSTANTIATE_TEST_SUITE_P(Rows, MoveKindMembers, testing::ValuesIn(rows::move_kinds),
                         [](const testing::TestParamInfo<MoveKindRow>& i) { return "module_" + std::to_string(i.param.section); });

// The modules' own cases, one per shape.
TEST_F(MoveKindMembers, Module165SelectsKind1FromAGaugeOf100) {
    load_module(165);
    constexpr uint32_t address = 0x8038D7B8;
    // At 99 the function hands over to the default routine and at 100 it writes kind 1 itself. The
    // step is 0 before and after both.
    run_case(address, 99, 0, expect_of(MoveAction::default_action), 0);
    run_case(address, 100, 0, expect_of(MoveAction::kind1), 0);
}

TEST_F(MoveKindMembers, Module171CyclesItsThreeSteps) {
    load_module(171);
    constexpr uint32_t address = 0x8038DA40;
    run_case(address, 100, 0, expect_of(MoveAction::kind0), 1);
    run_case(address, 100, 1, expect_of(MoveAction::default_action), 2);
    run_case(address, 100, 2, expect_of(MoveAction::kind2), 0);
    // The same step with the gauge one short: kind 0 in place of 2, and the cycle still returns to
    // 0.
    run_case(address, 99, 2, expect_of(MoveAction::kind0), 0);
    run_case(address, 100, 3, Outcome{}, 3);
}

// Module 168 has the step shape too, but its last step answers a full gauge with the default
// routine where module 171 writes kind 2.
TEST_F(MoveKindMembers, Module168RunsTheDefaultAtAFullGaugeInStep2) {
    load_module(168);
    constexpr uint32_t address = 0x8038D900;
    run_case(address, 100, 2, expect_of(MoveAction::default_action), 0);
    run_case(address, 99, 2, expect_of(MoveAction::kind0), 0);
}

TEST_F(MoveKindMembers, Module192NeedsMoreThan13Apart) {
    load_module(192);
    constexpr uint32_t address = 0x8038D9D8;
    mem.write_f32(gs + 0xB90, 13.0f);
    run_case(address, 100, 0, Outcome{0}, 0);
    mem.write_f32(gs + 0xB90, 13.25f);
    run_case(address, 100, 0, Outcome{2}, 0);
    // The distance is still 13.25 here, so the answer of 0 comes from the gauge alone: both
    // conditions are needed for kind 2.
    run_case(address, 99, 0, Outcome{0}, 0);
}

// The type decisions of the template's second share, each module's answers
// by its turn counter and gauge as the rules give them.
TEST_F(MoveKindMembers, TypeDecisionCyclesOfTheSecondShare) {
    const Outcome dflt = expect_of(MoveAction::default_action);
    struct Case {
        uint16_t section;
        uint32_t address;
        int16_t gauge;
        uint8_t step;
        Outcome want;
        uint8_t step_after;
    };
    // As an example, 159 in step 2 calls the default routine at a gauge of 99 and writes kind 1 at
    // 100, and the step returns to 0 in both cases.
    const Case cases[] = {
        // 159: steps 0 and 1 the default; step 2 the default below 100, else 1
        {159, 0x8038DBA4, 100, 0, dflt, 1},        {159, 0x8038DBA4, 100, 1, dflt, 2},
        {159, 0x8038DBA4, 99, 2, dflt, 0},         {159, 0x8038DBA4, 100, 2, Outcome{1}, 0},
        {159, 0x8038DBA4, 100, 3, Outcome{}, 3},
        // 174 and the identical 249, 252, 264: 0, the default, then 2 or 0 by the gauge
        {174, 0x8038D940, 100, 0, Outcome{0}, 1},  {174, 0x8038D940, 100, 1, dflt, 2},
        {174, 0x8038D940, 100, 2, Outcome{2}, 0},  {174, 0x8038D940, 99, 2, Outcome{0}, 0},
        {174, 0x8038D940, 0, 7, Outcome{}, 7},
        {249, 0x8038D8EC, 100, 0, Outcome{0}, 1},  {249, 0x8038D8EC, 99, 2, Outcome{0}, 0},
        {252, 0x8038DC98, 100, 1, dflt, 2},        {252, 0x8038DC98, 100, 3, Outcome{}, 3},
        {264, 0x8038DFA0, 100, 2, Outcome{2}, 0},  {264, 0x8038DFA0, 100, 4, Outcome{}, 4},
        // 210 answers 0; 216, 225, 231 and 234 the default, the counter untouched
        {210, 0x8038D9E4, 100, 1, Outcome{0}, 1},  {216, 0x8038DA6C, 0, 1, dflt, 1},
        {225, 0x8038D7A4, 0, 0, dflt, 0},          {231, 0x8038D950, 100, 2, dflt, 2},
        {234, 0x8038D8BC, 100, 5, dflt, 5},
        // 279: 0 below a full gauge, else 2
        {279, 0x8038DC3C, 99, 1, Outcome{0}, 1},   {279, 0x8038DC3C, 100, 1, Outcome{2}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        load_module(c.section);
        run_case(c.address, c.gauge, c.step, c.want, c.step_after);
    }
}

TEST_F(MoveKindMembers, Module246AnswersZeroBelowFifteen) {
    load_module(246);
    constexpr uint32_t address = 0x8038DDD4;
    // 14.99 lies just under the limit and 15.0 on it. The gauge is full both times, so only the
    // distance can change the answer.
    mem.write_f32(gs + 0xB90, 14.99f);
    run_case(address, 100, 0, Outcome{0}, 0);
    mem.write_f32(gs + 0xB90, 15.0f);
    run_case(address, 100, 0, expect_of(MoveAction::default_action), 0);
}

// Modules 192 and 198 both have their move-kind function at 0x8038D9D8: the
// lookup answers with the function of the module that is resident.
TEST_F(MoveKindMembers, OneAddressAnswersForTheResidentModuleAfterASwap) {
    // 20 is beyond the 13 that module 192 asks for, so with a full gauge it answers 2, where
    // module 198 answers 1.
    mem.write_f32(gs + 0xB90, 20.0f);
    load_module(192);
    constexpr uint32_t address = 0x8038D9D8;
    run_case(address, 100, 0, Outcome{2}, 0);
    load_module(198);
    run_case(address, 100, 0, Outcome{1}, 0);
    // Loading 192 again must bring its answer back, which a lookup that remembered the function
    // found for an address would get wrong.
    load_module(192);
    run_case(address, 100, 0, Outcome{2}, 0);
}

}  // namespace
}  // namespace ai_family_test
