// The follow-up handlers of the AI modules: the shared head for every member
// (refused commit, busy, phase 6, the hand-over in phase 7), then each
// member's tail over a fake walk of frames in phase 5 with the module's
// chooser recorded; and the hand-over and return through the fight layer's
// commit handler.
#include <iterator>
#include <set>

#include <gtest/gtest.h>

#include "ai_family_harness.h"
#include "velquora/section_020.h"
#include "zephr/func.h"

namespace ai_family_test {
namespace {

// Addresses and bits shared by the tests below. stance and form2 (2u << 25 is 0x04000000) are bits
// of a record's word +0x30; acting and second_set belong to the word +0x38. The tail cases combine
// them with |, so each must stay a separate bit.
constexpr uint32_t commit_handler = 0x8022B3E0;
constexpr uint32_t stance = 0x00080000, form2 = 2u << 25;
constexpr uint32_t acting = 0x80000000u, second_set = 0x10000000u;

// {module, follow-up handler, its chooser, also keeps the return handler at
// +0xAC, the chooser is written here}
struct Member { uint16_t section; uint32_t address, chooser; bool second_copy, chooser_written; };
// One row for each module, since the test names are built from the section alone and must differ.
// An address does not identify a module: 0x8038D59C is the follow-up handler of module 180 and the
// chooser of modules 192 and 234, so the section must always go with it.
const Member members[] = {
    {165, 0x8038D660, 0x8038D4F4, false, true}, {168, 0x8038D770, 0x8038D618, false, true},
    {171, 0x8038D784, 0x8038D5C4, true, true},   {174, 0x8038D704, 0x8038D53C, false, true},
    {180, 0x8038D59C, 0x8038D450, false, true},  {186, 0x8038DA54, 0x8038D834, true, true},
    {192, 0x8038D770, 0x8038D59C, false, true},  {201, 0x8038D7DC, 0x8038D670, false, true},
    {204, 0x8038D98C, 0x8038D7D8, false, true},  {210, 0x8038D7D8, 0x8038D680, false, true},
    {216, 0x8038D7F0, 0x8038D630, false, true}, {219, 0x8038D5BC, 0x8038D470, false, true},
    {222, 0x8038D830, 0x8038D638, false, true}, {225, 0x8038D5D0, 0x8038D438, false, true},
    {231, 0x8038D76C, 0x8038D5F8, false, true},  {234, 0x8038D718, 0x8038D59C, false, true},
    {237, 0x8038D8D8, 0x8038D734, false, true},  {240, 0x8038D8A8, 0x8038D744, false, true},
    {243, 0x8038D9A8, 0x8038D7EC, false, true},  {246, 0x8038DAF8, 0x8038D8A0, false, true},
    {258, 0x8038D8A0, 0x8038D744, false, true}, {261, 0x8038D7D0, 0x8038D630, false, true},
    {264, 0x8038DD54, 0x8038DAFC, false, true},  {267, 0x8038DD10, 0x8038DA10, false, true},
    {270, 0x8038DE50, 0x8038DB8C, false, true},
    {159, 0x8038D9DC, 0x8038D830, true, true},   {162, 0x8038D7D4, 0x8038D690, false, true},
    {177, 0x8038D948, 0x8038D77C, false, true},  {183, 0x8038D7F0, 0x8038D664, false, true},
    {189, 0x8038DA4C, 0x8038D900, false, true},  {195, 0x8038D990, 0x8038D7E8, false, true},
    {198, 0x8038D7D4, 0x8038D668, false, true},  {207, 0x8038D9D0, 0x8038D864, false, true},
    {213, 0x8038D790, 0x8038D5D8, false, true},  {228, 0x8038D5C0, 0x8038D45C, false, true},
    {249, 0x8038D724, 0x8038D5F8, false, true},  {252, 0x8038DA8C, 0x8038D918, false, true},
    {255, 0x8038D680, 0x8038D4D4, false, true},  {273, 0x8038D8F0, 0x8038D694, false, true},
    {279, 0x8038DA0C, 0x8038D800, true, true},
};
// Finds a row by its section. An unknown section marks the test as failed but still returns the
// first row, because the function has to give back a valid reference; what the test reports after
// that is about module 165.
const Member& member(uint16_t section) {
    for (const Member& m : members)
        if (m.section == section) return m;
    ADD_FAILURE() << "no member " << section;
    return members[0];
}

// Fixture for one member at a time. prepare() loads the module, puts a recording fake in place of
// its chooser and sets up a quiet frame in which nothing asks for a new choice; each test then
// changes only what it is about.
class FollowUpTest : public AiModuleTest {
protected:
    // Loads the member's module and stands in for its chooser (recorded).
    void prepare(const Member& m) {
        // The module is loaded before the fake is built, because modules share addresses and the
        // chooser's address has its meaning only with the right module in place.
        load_module(m.section);
        // Both kinds of fake are kept through the same RecordingFake pointer, so the tests read
        // calls() without knowing which one stands in.
        if (m.chooser_written) chooser = std::make_unique<testbench::PatchedEntryFake>(m.chooser, zephr::lookup_function(static_cast<int32_t>(m.chooser)));
        else chooser = std::make_unique<testbench::RecordingFake>(testbench::SectionAddress{m.section, m.chooser});
        // With task_b the deciding side is the second one: record_b is the own record and record_a
        // the opponent's, as the chooser's arguments in the first head test confirm.
        make_ai_tasks(task_b);
        // Clears the work area from +0x90 up to +0xB3. That covers the flags +0x9A, the decision
        // +0xA1 and +0xA2, the commit state +0xA8 and both return handlers +0xAC and +0xB0, so a
        // nonzero value found there later was written by the test or the code under test.
        fill(decision_task + 0x90, 0x24, 0);
        for (const uint32_t r : {record_a, record_b}) {
            mem.write_u16(r + 0x00, 100);
            mem.write_u16(r + 0x02, 100);
            mem.write_u32(r + 0x30, 0);
            mem.write_u32(r + 0x38, 0);
            for (uint32_t o = 0x2BC; o < 0x2C4; o += 2) mem.write_u16(r + o, 0);
        }
        // Phase 5 lets the handler reach its tail. The distance 22.5 lies between 20.0 and 25.0,
        // where modules such as 183 and 204 have no distance rule to apply; cases for modules with
        // other limits set their own, such as 17.5 for module 273.
        mem.write_u8(gs + 0x1031, 5);
        mem.write_f32(gs + 0xB90, 22.5f);
    }
    // The fake is removed while the loaded module still exists. Left to the destructor, it would
    // go only after the base class had already torn everything down.
    void TearDown() override {
        chooser.reset();
        AiModuleTest::TearDown();
    }
    std::unique_ptr<testbench::RecordingFake> chooser;
};

// ---- the head, every member --------------------------------------------------

class FollowUpHead : public FollowUpTest, public testing::WithParamInterface<Member> {};

// A commit state of 2 at +0xA8 means the last commit was refused. The phase is 7 as well, so the
// test also fixes the order: the refusal is handled first, the chooser runs once, and no hand-over
// happens in that frame.
TEST_P(FollowUpHead, ARefusedCommitChoosesAgainEvenInPhase7) {
    const Member m = GetParam();
    prepare(m);
    mem.write_u8(decision_task + 0xA8, 2);
    mem.write_u8(gs + 0x1031, 7);
    // The handler word holds the follow-up's own address beforehand, so the check after the call
    // can tell a word left alone from one replaced by the commit handler.
    mem.write_u32(decision_task + 0x1C, m.address);
    // Taken after all the setup writes, so the comparison at the end sees only what the call
    // itself changed.
    testbench::MemorySnapshot before(rdram());
    call(m.address, {decision_task, uint32_t{0}});
    ASSERT_EQ(chooser->calls().size(), 1u);
    EXPECT_EQ(chooser->calls()[0].a0, decision_task);
    EXPECT_EQ(chooser->calls()[0].a1, record_b);
    EXPECT_EQ(chooser->calls()[0].a2, record_a);
    EXPECT_EQ(mem.u8(decision_task + 0xA8), 0);
    EXPECT_EQ(mem.u32(decision_task + 0x1C), m.address);
    // Clearing +0xA8 is the only write allowed here. It uses up the refusal; if the 2 stayed, the
    // next frame would choose again.
    EXPECT_EQ(before.describe_unexpected({{decision_task + 0xA8, 1}}, sp()), "");
}

TEST_P(FollowUpHead, BusyOrPhase6HoldsTheDecision) {
    const Member m = GetParam();
    prepare(m);
    // Busy together with phase 7 shows that the busy test comes before the hand-over: the snapshot
    // allows a change at +0xA8 only, so +0x1C and +0xB0 must stay as they were.
    mem.write_u32(record_b + 0x30, 0x00040000);  // busy, in phase 7
    mem.write_u8(gs + 0x1031, 7);
    testbench::MemorySnapshot before(rdram());
    call(m.address, {decision_task, uint32_t{0}});
    EXPECT_EQ(mem.u8(decision_task + 0xA8), 1);
    EXPECT_EQ(before.describe_unexpected({{decision_task + 0xA8, 1}}, sp()), "");
    mem.write_u32(record_b + 0x30, 0);
    mem.write_u8(gs + 0x1031, 6);
    // The first call left a 1 here. Without this reset the second check would pass even if phase 6
    // did nothing.
    mem.write_u8(decision_task + 0xA8, 0);
    call(m.address, {decision_task, uint32_t{0}});
    EXPECT_EQ(mem.u8(decision_task + 0xA8), 1);
    EXPECT_TRUE(chooser->calls().empty());
}

// In phase 7 the handler replaces itself at +0x1C with the commit handler and leaves its own
// address at +0xB0 as the place to return to. Members with second_copy store that address at +0xAC
// too; for the others the word must keep the zero from prepare().
TEST_P(FollowUpHead, Phase7HandsOverToTheCommitHandler) {
    const Member m = GetParam();
    prepare(m);
    mem.write_u8(gs + 0x1031, 7);
    testbench::MemorySnapshot before(rdram());
    call(m.address, {decision_task, uint32_t{0}});
    EXPECT_TRUE(chooser->calls().empty());
    EXPECT_EQ(mem.u32(decision_task + 0x1C), commit_handler);
    EXPECT_EQ(mem.u32(decision_task + 0xB0), m.address);
    EXPECT_EQ(mem.u32(decision_task + 0xAC), m.second_copy ? m.address : 0u);
    std::vector<testbench::GuestRange> allowed = {{decision_task + 0x1C, 4}, {decision_task + 0xB0, 4}};
    // The range is allowed only for members that keep the second copy, so a changed +0xAC in any
    // other member is reported as unexpected.
    if (m.second_copy) allowed.push_back({decision_task + 0xAC, 4});
    EXPECT_EQ(before.describe_unexpected(allowed, sp()), "");
}

// Phase 7 hands over, the commit handler waits, phase 5 commits and returns
// to the follow-up handler; a refusal makes it choose again.
TEST_P(FollowUpHead, TheWalkOfACommitAndOfARefusal) {
    const Member m = GetParam();
    prepare(m);
    mem.write_u32(decision_task + 0x1C, m.address);
    // The handler address is read from +0x1C anew on each frame, so a handler that replaces itself
    // decides which code the next frame runs. The whole walk depends on this.
    auto frame = [&] { call(mem.u32(decision_task + 0x1C), {decision_task, uint32_t{0}}); };
    // Two different values, so that a swap would show: the commit must carry +0xA1 to the record's
    // +0x2D8 and +0xA2 to +0x2D9.
    mem.write_u8(decision_task + 0xA1, 12);
    mem.write_u8(decision_task + 0xA2, 34);
    mem.write_u8(gs + 0x1031, 7);
    frame();
    ASSERT_EQ(mem.u32(decision_task + 0x1C), commit_handler);
    // Phase 8 is neither the hand-over phase 7 nor the commit phase 5, so the commit handler must
    // stay in place.
    mem.write_u8(gs + 0x1031, 8);
    frame();  // the commit handler waits for phase 5
    EXPECT_EQ(mem.u32(decision_task + 0x1C), commit_handler);
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u8(gs + 0x1030, 0);  // the first side's turn: the second side's decision counts
    frame();
    EXPECT_EQ(mem.u32(decision_task + 0x1C), m.address);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 12);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 34);
    EXPECT_EQ(mem.u8(decision_task + 0xA8), 0);
    // Refused: the side selector names this side.
    mem.write_u8(gs + 0x1031, 7);
    // The commit state is 0 again after the accepted commit, so phase 7 leads straight to a second
    // hand-over instead of a new choice.
    frame();
    mem.write_u8(gs + 0x1031, 5);
    // A selector of 1 names the deciding side itself. The commit handler still returns to the
    // follow-up handler, but leaves 2 at +0xA8, which is the state the first head test starts
    // from.
    mem.write_u8(gs + 0x1030, 1);
    frame();
    EXPECT_EQ(mem.u8(decision_task + 0xA8), 2);
    EXPECT_EQ(mem.u32(decision_task + 0x1C), m.address);
    // Neither commit calls the chooser. The refusal only leaves its mark, and the choice follows
    // one frame later, when the follow-up handler runs.
    EXPECT_TRUE(chooser->calls().empty());
    frame();  // the follow-up handler chooses again
    EXPECT_EQ(chooser->calls().size(), 1u);
    EXPECT_EQ(mem.u8(decision_task + 0xA8), 0);
}
INSTANTIATE_TEST_SUITE_P(Members, FollowUpHead, testing::ValuesIn(members),
                         [](const testing::TestParamInfo<Member>& i) { return "module_" + std::to_string(i.param.section); });

// ---- the tails -----------------------------------------------------------------

struct TailCase {
    // The inputs come first, then the expected outcome. Fields starting with o_ are written to the
    // opponent's record and those with r_ to the own one; h, d98 and reaction go to the task's
    // +0x9A, +0x98 and +0xA0. The defaults describe a quiet frame, so a case names only what
    // differs.
    uint16_t section;
    const char* what;
    uint32_t o_status = 0, o_status2 = 0, r_status = 0, r_status2 = 0;
    uint16_t h = 0;
    float d = 22.5f;
    bool new_mask = false;    // a halfword of the own record turned negative
    // Set to false when the member has no leading mask step, as in module 168, or when an earlier
    // step has already chosen, as with low health in module 174.
    bool mask_taken = true;   // ... and the member's mask step saw it
    int16_t r_health = 100, r_health_max = 100;
    uint8_t reaction = 0, a6 = 0, o_396 = 0, r_390 = 0, o_2d1 = 0;
    int16_t d98 = 0, o_health = 100;
    // Outcome.
    bool chose = false;
    // The flags as the follow-up handler alone leaves them, since the chooser is a fake. The
    // default is 0, so a case that starts with flags and keeps them has to repeat them here.
    uint16_t h_after = 0;
    bool copied = false;  // D+0x92 := D+0x93
};

// Runs one follow-up handler for a single frame per case and compares five things: whether it
// chose, the flags, and the bytes +0x91, +0x92 and +0xA3.
class FollowUpTails : public FollowUpTest, public testing::WithParamInterface<TailCase> {};
TEST_P(FollowUpTails, ChoosesExactlyWhenTheSituationChanged) {
    const TailCase c = GetParam();
    prepare(member(c.section));
    mem.write_u32(record_a + 0x30, c.o_status);
    mem.write_u32(record_a + 0x38, c.o_status2);
    mem.write_u16(record_a + 0x02, static_cast<uint16_t>(c.o_health));
    mem.write_u8(record_a + 0x396, c.o_396);
    mem.write_u8(record_a + 0x2D1, c.o_2d1);
    mem.write_u32(record_b + 0x30, c.r_status);
    mem.write_u32(record_b + 0x38, c.r_status2);
    mem.write_u16(record_b + 0x00, static_cast<uint16_t>(c.r_health_max));
    mem.write_u16(record_b + 0x02, static_cast<uint16_t>(c.r_health));
    mem.write_u8(record_b + 0xA6, c.a6);
    mem.write_u8(record_b + 0x390, c.r_390);
    // 0xFFFF is -1 as a signed halfword. It goes into the second of the four halfwords that
    // prepare() cleared, and the mask expected at +0xA3 is 0x02.
    if (c.new_mask) mem.write_u16(record_b + 0x2BE, 0xFFFF);
    mem.write_u16(decision_task + 0x9A, c.h);
    mem.write_u8(decision_task + 0xA0, c.reaction);
    mem.write_u16(decision_task + 0x98, static_cast<uint16_t>(c.d98));
    // Three different markers make the byte steps visible: +0x92 turns from 0x11 into 0x22 only
    // through a copy of +0x93, and +0x91 drops from 0x44 to 0 only when the mask step has run.
    mem.write_u8(decision_task + 0x91, 0x44);
    mem.write_u8(decision_task + 0x92, 0x11);
    mem.write_u8(decision_task + 0x93, 0x22);
    mem.write_f32(gs + 0xB90, c.d);
    // With the opponent's full health at 100, a ratio of 0.5 puts the border at 50: the cases for
    // module 171 expect a far choice at 51 and none at 50.
    mem.write_f64(0x8038DB88, 0.5);  // module 171's far ratio in its data
    call(member(c.section).address, {decision_task, uint32_t{0}});
    EXPECT_EQ(chooser->calls().size(), c.chose ? 1u : 0u);
    EXPECT_EQ(mem.u16(decision_task + 0x9A), c.h_after);
    EXPECT_EQ(mem.u8(decision_task + 0x92), c.copied ? 0x22 : 0x11);
    const bool mask_seen = c.new_mask && c.mask_taken;
    EXPECT_EQ(mem.u8(decision_task + 0x91), mask_seen ? 0 : 0x44);
    EXPECT_EQ(mem.u8(decision_task + 0xA3), mask_seen ? 0x02 : 0);
}

// Returns a case with every other field at its default. Assigning the result to c therefore wipes
// the settings of the previous case, which is why each case below has to begin with it.
TailCase t(uint16_t section, const char* what) {
    TailCase c;
    c.section = section;
    c.what = what;
    return c;
}

// Builds the list of situations for the tails. Within a module the texts must differ, as section
// and text together form the test's name. Many cases come in pairs that change a single input, to
// pin down one border or the order of two steps.
std::vector<TailCase> tail_cases() {
    std::vector<TailCase> v;
    TailCase c;
    auto add = [&] { v.push_back(c); };
    // 165 and 180: mask, then the stance against bit 8.
    c = t(165, "stance_without_bit_8_chooses"); c.o_status = stance; c.chose = true; add();
    c = t(165, "no_stance_and_no_bit_8_stops"); add();
    // Only the bit 8 goes: 0x0108 without 0x0008 leaves 0x0100, so the memory of a far choice
    // survives.
    c = t(165, "no_stance_with_bit_8_clears_it"); c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    c = t(165, "stance_with_bit_8_stops"); c.o_status = stance; c.h = 8; c.h_after = 8; add();
    // The same stance and flag as in the case before, which stops there. That this one chooses
    // shows the mask step running ahead of the stance test.
    c = t(165, "a_new_mask_wins"); c.new_mask = true; c.o_status = stance; c.h = 8; c.h_after = 8; c.chose = true; add();
    c = t(180, "no_stance_with_bit_8"); c.h = 8; c.chose = true; add();
    // 168: no mask step; the status2 step clears with 0xFFF9.
    c = t(168, "a_new_mask_does_not_count"); c.new_mask = true; c.mask_taken = false; add();
    // 0x0106 & 0xFFF9 is 0x0100: the bits 2 and 4 are dropped together once the own side no longer
    // acts.
    c = t(168, "status2_back_to_free"); c.h = 0x0106; c.chose = true; c.h_after = 0x0100; add();
    // With second_set the handler looks for bit 4, so bit 2 alone does not hold the decision. In
    // the next case, without second_set, the same bit 2 is enough.
    c = t(168, "acting_second_set_without_bit_4"); c.r_status2 = acting | second_set; c.h = 2; c.h_after = 2; c.chose = true; add();
    c = t(168, "acting_with_bit_2"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    // 171: far ratio and the status2 copy with 0x00F9.
    c = t(171, "far_healthy_opponent"); c.d = 25.5f; c.o_health = 51; c.chose = true; c.h_after = 0x0100; add();
    c = t(171, "far_weak_opponent_goes_on"); c.d = 25.5f; c.o_health = 50; add();
    c = t(171, "near_clears_the_far_bit"); c.d = 25.0f; c.h = 0x0100; c.chose = true; add();
    // 0x0304 & 0x00F9 is 0, so the high byte goes too, where 0xFFF9 would have left 0x0300. The
    // opponent's health of 40 keeps the far choice out of the way.
    c = t(171, "status2_clears_with_copy"); c.h = 0x0304; c.d = 30.0f; c.o_health = 40; c.chose = true; c.h_after = 0x0000; c.copied = true; add();
    c = t(171, "form2_attack"); c.o_status = form2; c.chose = true; add();
    // 174: low health first; health_max 9 gives a limit of 1.
    c = t(174, "low_health"); c.r_health = 0; c.r_health_max = 9; c.reaction = 1; c.new_mask = true; c.mask_taken = false; c.chose = true; add();
    c = t(174, "health_1_of_9_is_not_low"); c.r_health = 1; c.r_health_max = 9; c.reaction = 1; add();
    c = t(174, "free_with_bit_2_zeroes"); c.h = 0x0102; c.chose = true; c.h_after = 0; add();
    c = t(174, "acting_with_bit_2_goes_to_bit_8"); c.r_status2 = acting; c.h = 0x000A; c.chose = true; c.h_after = 0; add();
    // 186: the chooser's flags toggled.
    c = t(186, "bit_8_toggles"); c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    c = t(186, "without_bit_8_stops"); c.h = 0x0100; c.h_after = 0x0100; add();
    // 192: the 30.0 band.
    c = t(192, "far_without_the_far_bit"); c.d = 30.5f; c.chose = true; add();
    // A nonzero byte +0xA6 in the own record blocks the far choice that the case before expects at
    // the same distance.
    c = t(192, "far_spent_goes_on"); c.d = 30.5f; c.a6 = 0x04; add();
    c = t(192, "near_with_the_far_bit"); c.d = 29.5f; c.h = 0x0100; c.chose = true; c.h_after = 0; add();
    c = t(192, "exactly_30_neither"); c.d = 30.0f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(192, "no_stance_bit_8_zeroes"); c.h = 0x0108; c.chose = true; c.h_after = 0; add();
    // 201: its own status2 rules.
    c = t(201, "acting_sets_bit_2"); c.r_status2 = acting; c.chose = true; c.h_after = 2; add();
    c = t(201, "acting_with_bit_2_stops"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(201, "free_with_bits_zeroes_and_copies"); c.h = 4; c.chose = true; c.copied = true; add();
    c = t(201, "stance_and_form2"); c.o_status = stance | form2; c.chose = true; add();
    // 204 and 216: the far choice needs the opponent not stunned.
    c = t(204, "far_with_budget"); c.d = 25.5f; c.d98 = 1; c.chose = true; c.h_after = 0x0100; add();
    c = t(204, "far_opponent_stunned"); c.d = 25.5f; c.d98 = 1; c.o_396 = 1; add();
    // Only 0x0100 is cleared and bit 2 stays, although the own side is not acting: the distance
    // step has chosen already and ends the frame.
    c = t(204, "near_20_clears"); c.d = 20.0f; c.h = 0x0102; c.chose = true; c.h_after = 0x0002; add();
    c = t(216, "far_30"); c.d = 30.5f; c.chose = true; c.h_after = 0x0100; add();
    c = t(216, "near_25_clears"); c.d = 25.0f; c.h = 0x0100; c.chose = true; c.h_after = 0; add();
    c = t(216, "stance_stops"); c.o_status = stance; c.h = 8; c.h_after = 8; add();
    // 210: status2 copy with 0xFFF9.
    c = t(210, "status2_copy"); c.h = 0x0102; c.chose = true; c.h_after = 0x0100; c.copied = true; add();
    // 219: 20.0 out, 18.0 back.
    c = t(219, "far_20"); c.d = 20.5f; c.chose = true; c.h_after = 0x0100; add();
    // Going out needs more than 20.0 and coming back takes 18.0, so at 19.0 the far bit stays and
    // a distance moving around 20.0 does not cause a choice on every crossing.
    c = t(219, "between_18_and_20"); c.d = 19.0f; c.h = 0x0100; c.h_after = 0x0100; add();
    // The distance 22.5 is beyond this module's 20.0, yet 0x0100 is not set afterwards, so it is
    // the missing bit 2 that causes the choice.
    c = t(219, "acting_without_bit_2"); c.r_status2 = acting | second_set; c.h = 4; c.h_after = 4; c.chose = true; add();
    // 222: the pre-check and the strike bits.
    c = t(222, "pre_check_returns"); c.r_390 = 1; c.r_status = 0x08; c.o_status = stance; add();
    c = t(222, "strike_bits_3_choose"); c.r_status = 0x18; c.chose = true; add();
    // The same flags as in the next case, which chooses and zeroes them. An acting opponent alone
    // makes the difference.
    c = t(222, "opponent_acting_stops"); c.o_status2 = acting; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(222, "flags_left_zeroed"); c.h = 0x0100; c.chose = true; c.h_after = 0; add();
    // 225, 231, 234.
    c = t(225, "far_25"); c.d = 25.5f; c.chose = true; c.h_after = 0x0100; add();
    c = t(225, "stance_without_bit_8"); c.o_status = stance; c.chose = true; add();
    c = t(231, "far_needs_its_budget"); c.d = 25.5f; add();
    // The halfword +0x98 must be nonzero for a far choice; 5 is also the value that this module's
    // decision start leaves there.
    c = t(231, "far_with_budget"); c.d = 25.5f; c.d98 = 5; c.chose = true; c.h_after = 0x0100; add();
    c = t(234, "low_health"); c.r_health = 19; c.reaction = 1; c.chose = true; add();
    c = t(234, "low_health_already_chosen"); c.r_health = 19; c.reaction = 1; c.h = 0x0020; c.h_after = 0x0020; add();
    // 237, 240, 243, 246.
    c = t(237, "bit_8_copies"); c.d = 30.0f; c.h = 0x0108; c.chose = true; c.h_after = 0x0100; c.copied = true; add();
    c = t(237, "status2_zero_then_copy"); c.d = 30.0f; c.h = 0x0102; c.chose = true; c.copied = true; add();
    c = t(240, "attack"); c.o_status = form2; c.h = 8; c.h_after = 8; c.chose = true; add();
    c = t(240, "acting_with_bit_2_stops"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    // The status2 step would hold the decision, as bit 2 is already set for the current action. In
    // this module that outcome leads to the low-health test instead of ending the frame.
    c = t(243, "where_status2_stops_low_health_chooses"); c.r_status2 = acting; c.h = 2; c.h_after = 2; c.r_health = 1;
    c.reaction = 1; c.chose = true; add();
    c = t(243, "where_status2_stops_otherwise_stops"); c.h = 0x0100; c.h_after = 0x0100; add();
    // The budget works the other way round from modules 231 and 258: the far choice comes with
    // +0x98 at 0, and the next case shows that a budget of 1 prevents it.
    c = t(246, "far_keeps_the_flags"); c.d = 25.5f; c.chose = true; add();
    c = t(246, "far_with_budget_goes_on"); c.d = 25.5f; c.d98 = 1; add();
    // 258, 261, 264, 267, 270.
    c = t(258, "far_with_budget"); c.d = 25.5f; c.d98 = 1; c.chose = true; c.h_after = 0x0100; add();
    c = t(258, "beyond_20_stops"); c.d = 20.5f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(258, "within_20_clears"); c.d = 20.0f; c.h = 0x0100; c.chose = true; c.h_after = 0; add();
    c = t(261, "striking_low_health_does_nothing"); c.r_status = 0x10; c.r_health = 1; c.reaction = 1; add();
    // While striking, low health alone does nothing, as the case before shows; only a new mask
    // makes this module choose again.
    c = t(261, "striking_new_mask_decides"); c.r_status = 0x10; c.r_health = 1; c.reaction = 1; c.new_mask = true; c.chose = true; add();
    c = t(261, "low_health"); c.r_health = 1; c.reaction = 1; c.chose = true; add();
    c = t(264, "low_health_before_the_mask"); c.r_health = 1; c.reaction = 1; c.chose = true; add();
    c = t(264, "status2_zero"); c.h = 0x0006; c.chose = true; c.h_after = 0; add();
    c = t(267, "far_keeps_the_flags"); c.d = 25.5f; c.h = 0x0002; c.h_after = 0x0002; c.chose = true; add();
    c = t(267, "far_chosen_already"); c.d = 25.5f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(270, "far_with_no_flags"); c.d = 25.5f; c.chose = true; add();
    c = t(270, "bit_8_zeroes"); c.h = 0x0108; c.d = 22.0f; c.chose = true; c.h_after = 0; add();
    // The decision handlers of the second share.
    // 159: the weak pick comes before the mask; then the opponent check and bit 8.
    c = t(159, "weak_pick_before_a_new_mask"); c.r_health = 20; c.reaction = 1; c.new_mask = true; c.mask_taken = false; c.chose = true; add();
    c = t(159, "weak_with_bit_20_goes_on"); c.r_health = 20; c.reaction = 1; c.h = 0x20; c.h_after = 0x20; add();
    c = t(159, "a_new_mask_wins"); c.new_mask = true; c.h = 8; c.h_after = 8; c.chose = true; add();
    c = t(159, "stance_with_2d1_5"); c.o_status = stance; c.o_2d1 = 5; c.chose = true; add();
    // The opponent's byte +0x2D1 decides: with 5 a stance leads to a choice, with 4 the handler
    // goes on to the bit 8 test, where a stance already noted stops it.
    c = t(159, "stance_with_2d1_4_stops"); c.o_status = stance; c.o_2d1 = 4; c.h = 8; c.h_after = 8; add();
    c = t(159, "form2_with_2d1_4_falls_to_bit_8"); c.o_status = form2; c.o_2d1 = 4; c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    c = t(159, "nothing_stops"); add();
    // 162.
    c = t(162, "no_stance_bit_8"); c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    c = t(162, "no_stance_without_bit_8_stops"); c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(162, "form2_picks_clearing_bit_8"); c.o_status = form2; c.h = 0x0008; c.chose = true; add();
    c = t(162, "form2_picks"); c.o_status = form2; c.chose = true; add();
    c = t(162, "stance_without_bit_8"); c.o_status = stance; c.chose = true; add();
    c = t(162, "stance_with_bit_8_stops"); c.o_status = stance; c.h = 8; c.h_after = 8; add();
    c = t(162, "a_new_mask_wins"); c.new_mask = true; c.o_status = stance; c.h = 8; c.h_after = 8; c.chose = true; add();
    // 177.
    c = t(177, "far_with_a_wait"); c.d = 20.5f; c.d98 = 1; c.chose = true; c.h_after = 0x0100; add();
    // Bit 2 keeps the far step from running, so 0x0100 is not set. The choice comes from the later
    // status2 test, which zeroes the flags and restores +0x92.
    c = t(177, "far_needs_f_0"); c.d = 20.5f; c.d98 = 1; c.h = 2; c.chose = true; c.copied = true; add();
    c = t(177, "far_without_a_wait"); c.d = 20.5f; add();
    c = t(177, "near_clears"); c.d = 20.0f; c.h = 0x0100; c.chose = true; add();
    c = t(177, "acting_second_set_with_bit_4"); c.r_status2 = acting | second_set; c.h = 4; c.h_after = 4; add();
    c = t(177, "acting_with_bit_2"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(177, "acting_without_bits"); c.r_status2 = acting; c.chose = true; add();
    c = t(177, "no_stance_bit_8"); c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    // 183.
    c = t(183, "form2"); c.o_status = form2; c.chose = true; add();
    c = t(183, "bit_8_restores"); c.h = 0x0108; c.chose = true; c.copied = true; add();
    c = t(183, "far_25"); c.d = 25.5f; c.chose = true; c.h_after = 0x0100; add();
    c = t(183, "exactly_25_goes_on"); c.d = 25.0f; add();
    c = t(183, "below_20_clears"); c.d = 19.5f; c.h = 0x0100; c.chose = true; add();
    // Both borders are strict here: exactly 25.0 does not count as far and exactly 20.0 does not
    // clear the far bit, while in module 204 a distance of 20.0 does clear it.
    c = t(183, "exactly_20_keeps"); c.d = 20.0f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(183, "acting_second_set_without_bit_4"); c.r_status2 = acting | second_set; c.h = 2; c.h_after = 2; c.chose = true; add();
    // 189: between 30 and 35 nothing changes F.
    c = t(189, "far_35"); c.d = 35.5f; c.chose = true; c.h_after = 0x0100; add();
    c = t(189, "exactly_35"); c.d = 35.0f; add();
    c = t(189, "band_keeps_the_far_bit"); c.d = 32.0f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(189, "exactly_30_clears"); c.d = 30.0f; c.h = 0x0100; c.chose = true; add();
    c = t(189, "no_stance_bit_8_restores"); c.h = 8; c.chose = true; c.copied = true; add();
    c = t(189, "stance_without_bit_8"); c.o_status = stance; c.chose = true; add();
    c = t(189, "stance_with_bit_8_stops"); c.o_status = stance; c.h = 8; c.h_after = 8; add();
    // 195: at exactly 30.0 neither distance rule.
    c = t(195, "exactly_30"); c.d = 30.0f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(195, "below_30_zeroes"); c.d = 29.5f; c.h = 0x0102; c.chose = true; add();
    c = t(195, "beyond_30"); c.d = 30.5f; c.chose = true; add();
    c = t(195, "beyond_30_spent"); c.d = 30.5f; c.a6 = 0x10; add();
    c = t(195, "beyond_30_with_the_far_bit"); c.d = 30.5f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(195, "bit_8_restores"); c.h = 8; c.chose = true; c.copied = true; add();
    c = t(195, "free_with_bit_4_restores"); c.h = 4; c.chose = true; c.copied = true; add();
    // 198.
    c = t(198, "stance"); c.o_status = stance; c.chose = true; add();
    c = t(198, "bit_8_zeroes"); c.h = 0x0108; c.chose = true; add();
    c = t(198, "acting_without_bit_2"); c.r_status2 = acting; c.h = 4; c.h_after = 4; c.chose = true; add();
    // With second_set this module wants bits 2 and 4 together: 2 alone chooses here, and 6 holds
    // two cases further on. Module 177 holds with bit 4 alone.
    c = t(198, "acting_second_set_bit_2_only"); c.r_status2 = acting | second_set; c.h = 2; c.h_after = 2; c.chose = true; add();
    c = t(198, "acting_bit_2"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(198, "acting_second_set_bits_6"); c.r_status2 = acting | second_set; c.h = 6; c.h_after = 6; add();
    c = t(198, "free_with_bit_4_restores"); c.h = 4; c.chose = true; c.copied = true; add();
    // 207.
    c = t(207, "acting_sets_bit_2"); c.r_status2 = acting; c.chose = true; c.h_after = 2; add();
    c = t(207, "acting_with_bit_2_stops"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(207, "free_clears_bit_2"); c.h = 0x0102; c.chose = true; c.h_after = 0x0100; add();
    // Bit 4 by itself is ignored when the own side is free; module 198 chooses again in the same
    // situation.
    c = t(207, "free_without_bit_2_stops"); c.h = 4; c.h_after = 4; add();
    c = t(207, "bit_8"); c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    // 213.
    c = t(213, "exactly_30"); c.d = 30.0f; c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(213, "beyond_30_spent"); c.d = 30.5f; c.a6 = 0x01; add();
    c = t(213, "beyond_30"); c.d = 30.5f; c.chose = true; add();
    c = t(213, "below_30_zeroes"); c.d = 29.5f; c.h = 0x0100; c.chose = true; add();
    c = t(213, "stance_without_bit_8"); c.o_status = stance; c.chose = true; add();
    c = t(213, "acting_second_set_without_bit_4"); c.r_status2 = acting | second_set; c.h = 2; c.h_after = 2; c.chose = true; add();
    c = t(213, "acting_with_bit_2_stops"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(213, "no_stance_bit_8_zeroes"); c.h = 0x0108; c.chose = true; add();
    // The flags are zeroed but +0x92 keeps its value; module 195 also copies +0x93 back in this
    // situation.
    c = t(213, "free_with_bit_4_zeroes"); c.h = 4; c.chose = true; add();
    // 228.
    c = t(228, "far_25"); c.d = 25.5f; c.chose = true; c.h_after = 0x0100; add();
    c = t(228, "far_opponent_stunned"); c.d = 25.5f; c.o_396 = 1; add();
    c = t(228, "within_20_clears"); c.d = 20.0f; c.h = 0x0100; c.chose = true; add();
    c = t(228, "beyond_20_keeps"); c.h = 0x0100; c.h_after = 0x0100; add();
    c = t(228, "no_stance_bit_8"); c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    c = t(228, "stance_with_bit_8_stops"); c.o_status = stance; c.h = 8; c.h_after = 8; add();
    c = t(228, "stance_without_bit_8"); c.o_status = stance; c.chose = true; add();
    // 249 and 252: the re-pick test restores +0x92.
    c = t(249, "form2"); c.o_status = form2; c.chose = true; add();
    c = t(249, "free_with_bit_2_restores"); c.h = 2; c.chose = true; c.copied = true; add();
    c = t(249, "acting_with_bit_2_stops"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(249, "acting_second_set_with_bit_2"); c.r_status2 = acting | second_set; c.h = 2; c.h_after = 2; c.chose = true; add();
    // The state is the one that stops two cases earlier, acting with bit 2, so the choice can only
    // come from the mask step.
    c = t(249, "a_new_mask_wins"); c.new_mask = true; c.r_status2 = acting; c.h = 2; c.h_after = 2; c.chose = true; add();
    c = t(252, "bit_8_clears"); c.h = 0x0108; c.chose = true; c.h_after = 0x0100; add();
    c = t(252, "free_with_bit_4_restores"); c.h = 4; c.chose = true; c.copied = true; add();
    c = t(252, "stance"); c.o_status = stance; c.chose = true; add();
    // 255: the 15.0 band, bit 8 restores, the re-pick test zeroes only.
    c = t(255, "far_15"); c.d = 15.5f; c.chose = true; c.h_after = 0x0100; add();
    // With bit 2 set the far step is passed over, or 0x0100 would be set. The re-pick test then
    // zeroes the flags without the copy.
    c = t(255, "far_with_bit_2"); c.d = 15.5f; c.h = 2; c.chose = true; add();
    c = t(255, "exactly_15_clears"); c.d = 15.0f; c.h = 0x0100; c.chose = true; add();
    // The default distance of 22.5 would be far in this module, so the cases for the later steps
    // move in to 10.0.
    c = t(255, "bit_8_restores"); c.d = 10.0f; c.h = 8; c.chose = true; c.copied = true; add();
    c = t(255, "stance"); c.d = 10.0f; c.o_status = stance; c.chose = true; add();
    // 273.
    c = t(273, "low_before_the_mask"); c.r_health = 19; c.reaction = 1; c.new_mask = true; c.mask_taken = false; c.chose = true; add();
    // At 17.5, between the limits 15.0 and 20.0, no distance rule can choose, so the result
    // depends on the health test alone.
    c = t(273, "a_fifth_is_not_low"); c.d = 17.5f; c.r_health = 20; c.reaction = 1; add();
    c = t(273, "low_with_bit_20"); c.r_health = 19; c.reaction = 1; c.h = 0x20; c.h_after = 0x20; add();
    c = t(273, "far_20"); c.d = 20.5f; c.chose = true; c.h_after = 0x0100; add();
    c = t(273, "exactly_20"); c.d = 20.0f; add();
    c = t(273, "within_15_clears"); c.d = 15.0f; c.h = 0x0100; c.chose = true; add();
    c = t(273, "stance_without_bit_8"); c.o_status = stance; c.chose = true; add();
    c = t(273, "stance_with_bit_8_ends"); c.o_status = stance; c.h = 8; c.h_after = 8; add();
    c = t(273, "no_stance_bit_8_zeroes"); c.h = 8; c.chose = true; add();
    c = t(273, "acting_with_bit_2_stops"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(273, "acting_without_bits"); c.d = 17.5f; c.r_status2 = acting; c.chose = true; add();
    // 279: no leading mask step.
    c = t(279, "acting_without_bits"); c.r_status2 = acting; c.chose = true; add();
    c = t(279, "acting_with_bit_2_goes_on"); c.r_status2 = acting; c.h = 2; c.h_after = 2; add();
    c = t(279, "acting_second_set_bit_2_only"); c.r_status2 = acting | second_set; c.h = 2; c.h_after = 2; c.chose = true; add();
    c = t(279, "free_with_bits_6_zeroes"); c.h = 6; c.chose = true; add();
    c = t(279, "weak"); c.r_health = 19; c.reaction = 1; c.chose = true; add();
    c = t(279, "weak_with_bit_20_takes_the_mask"); c.r_health = 19; c.reaction = 1; c.h = 0x20; c.h_after = 0x20; c.new_mask = true; c.chose = true; add();
    // A stance with bit 8 would end the frame, as the next case shows. The new mask still gets its
    // turn before that end.
    c = t(279, "stance_bit_8_new_mask"); c.o_status = stance; c.h = 8; c.h_after = 8; c.new_mask = true; c.chose = true; add();
    c = t(279, "stance_bit_8_ends"); c.o_status = stance; c.h = 8; c.h_after = 8; add();
    c = t(279, "stance_without_bit_8"); c.o_status = stance; c.chose = true; add();
    c = t(279, "no_stance_bit_8_zeroes"); c.h = 8; c.chose = true; add();
    return v;
}
INSTANTIATE_TEST_SUITE_P(Members, FollowUpTails, testing::ValuesIn(tail_cases()),
                         [](const testing::TestParamInfo<TailCase>& i) {
                             // The text becomes part of a test name, so it may hold only letters,
                             // digits and underscores.
                             return "module_" + std::to_string(i.param.section) + "_" + i.param.what;
                         });

// Fails when a member is added without a tail case. Only the number of different sections is
// compared; a case for a section outside the table fails in member() when it runs.
TEST(FollowUpTailCases, CoverEveryMember) {
    std::set<uint16_t> sections;
    for (const TailCase& c : tail_cases()) sections.insert(c.section);
    EXPECT_EQ(sections.size(), std::size(members));
}

// Member 186 with its real chooser: at exactly a fifth of the health the
// follow-up's low test (strictly below) fails while the chooser's (at most)
// holds and assigns 0x20, clearing bit 8; the XOR sets it again.
TEST_F(FollowUpTest, Member186TogglesTheBitTheChooserCleared) {
    const Member& m = member(186);
    // Loads the module without prepare(), which would replace the chooser. Here the module's own
    // chooser has to run, because its write to the flags is the point of the test.
    load_module(186);
    make_ai_tasks(task_b);
    fill(decision_task + 0x90, 0x24, 0);
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u16(record_b + 0x00, 100);
    mem.write_u16(record_b + 0x02, 20);
    mem.write_u16(record_a + 0x00, 100);
    mem.write_u16(record_a + 0x02, 100);
    mem.write_u8(decision_task + 0xA0, 1);
    mem.write_u16(decision_task + 0x9A, 0x0008);
    call(m.address, {decision_task, uint32_t{0}});
    // The chooser assigns 0x20 over the old 0x08, and the XOR with 8 gives 0x28. A handler that
    // cleared the bit instead would leave 0x20.
    EXPECT_EQ(mem.u16(decision_task + 0x9A), 0x0028);
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 11);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 1);
    EXPECT_EQ(mem.u8(decision_task + 0xA1), 11);
}

}  // namespace
}  // namespace ai_family_test

namespace ai_family_test {
namespace {

// A decision's life in module 192 on the real neighbours (the fight layer's
// own choice stood in): the decision start chooses, the follow-up handler
// keeps the decision while nothing changes, chooses again when the opponent
// takes a stance, hands over in phase 7, and phase 5 commits the stance pick
// into the own record.
TEST_F(FollowUpTest, ScenarioOfOneDecisionInModule192) {
    load_module(192);
    make_ai_tasks(task_b);
    fill(decision_task + 0x90, 0x24, 0);
    for (const uint32_t r : {record_a, record_b}) {
        mem.write_u16(r + 0x00, 100);
        mem.write_u16(r + 0x02, 100);
    }
    constexpr uint32_t list = 0x80360000;
    mem.write_u32(record_b + 0x334, list);
    mem.write_u8(record_b + 0x38F, 3);
    // Three entries with the values 50, 51 and 52. The last scripted roll, 2, selects the third,
    // which is the 52 expected at +0xA2 further down.
    for (uint32_t i = 0; i < 3; ++i) mem.write_u8(list + 0x7F + i, static_cast<uint8_t>(50 + i));
    // Well below this module's limit of 30.0, so that no far choice mixes into the scenario.
    mem.write_f32(gs + 0xB90, 12.0f);
    mem.write_u8(gs + 0x1031, 5);
    mem.write_u32(decision_task + 0x1C, 0x8038D6E8);  // the decision start, as create_task leaves it
    // Stands in for the fight layer's choice by leaving action 20 in the own record, from where it
    // has to reach the task's +0xA2.
    choose->on_call([&](uint8_t*, zephr_context*) { mem.write_u8(record_b + 0x2D9, 20); });
    rng->script_returns({1, 0, 2});
    auto frame = [&] { call(mem.u32(decision_task + 0x1C), {decision_task, uint32_t{0}}); };

    frame();  // the decision start: class 1 (roll 1), ai_choose_action with mode 0 picks action 20
    EXPECT_EQ(mem.u32(decision_task + 0x1C), 0x8038D770u);
    ASSERT_EQ(choose->calls().size(), 1u);
    EXPECT_EQ(choose->calls()[0].a2, 0u);
    EXPECT_EQ(mem.u8(decision_task + 0xA1), 1);
    EXPECT_EQ(mem.u8(decision_task + 0xA2), 20);
    frame();  // nothing changed: the decision holds
    EXPECT_EQ(choose->calls().size(), 1u);
    mem.write_u32(record_a + 0x30, 0x00080000);  // the opponent takes a stance
    frame();  // chosen again: the random pick (class 8, the list's third entry)
    // The real chooser notes the stance as bit 8. Without that the next frame would see a stance
    // not yet answered and choose once more.
    EXPECT_EQ(mem.u16(decision_task + 0x9A), 0x0008);
    EXPECT_EQ(mem.u8(decision_task + 0xA1), 8);
    EXPECT_EQ(mem.u8(decision_task + 0xA2), 52);
    frame();  // the stance is known: holds
    EXPECT_EQ(mem.u8(decision_task + 0xA2), 52);
    // The record's decision bytes are cleared first, so the 8 and 52 found after the commit must
    // have been written by the commit handler.
    mem.write_u8(record_b + 0x2D8, 0);
    mem.write_u8(record_b + 0x2D9, 0);
    mem.write_u8(gs + 0x1031, 7);
    frame();
    EXPECT_EQ(mem.u32(decision_task + 0x1C), commit_handler);
    mem.write_u8(gs + 0x1031, 5);
    frame();  // committed: the second side's decision counts while the selector names the first
    EXPECT_EQ(mem.u8(record_b + 0x2D8), 8);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 52);
    EXPECT_EQ(mem.u8(decision_task + 0xA8), 0);
    EXPECT_EQ(mem.u32(decision_task + 0x1C), 0x8038D770u);
    // Still one call: the second pick came from the list in the own record, not from the fight
    // layer's choice.
    EXPECT_EQ(choose->calls().size(), 1u);
}

}  // namespace
}  // namespace ai_family_test
