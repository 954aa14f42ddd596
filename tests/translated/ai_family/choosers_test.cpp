// The action choosers of the AI modules: each member in its own module at
// the slot, through get_function, with the fight layer's choice, its picks and
// the random numbers scripted. The cases follow each member's rules in the
// order they are tried: which rule wins, what it writes, and that the
// decision task always ends with a copy of the own class and action.
#include <cctype>
#include <set>

#include <gtest/gtest.h>

#include "ai_family_harness.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace ai_family_test {
namespace {

namespace s20 = velquora::section_20;

// stance and form2 are tried in the opponent's word at +0x30, acting in the own word at +0x38.
// form2 is the value 2 in a field that starts at bit 25, that is 0x04000000.
constexpr uint32_t stance = 0x00080000, form2 = 2u << 25, acting = 0x80000000u;
// No case expects 0xEE as a class or action of its own, so finding it afterwards means the chooser
// wrote nothing.
constexpr uint8_t none = 0xEE;  // class and action bytes before the call
// Lies outside the range of a byte, so it cannot clash with an expected class, action or step.
constexpr int unchanged = -1;

// A field written before the call: of R, O or D, one, two or four bytes.
struct Poke { char who; uint32_t offset; uint8_t width; uint32_t value; };

// One situation and its expected result. The defaults describe a quiet turn in which no special
// rule applies, so a case names only the fields that make its rule hold.
struct ChooserCase {
    uint16_t section;
    uint32_t address;
    const char* what;
    // The situation.
    uint32_t o_status = 0;
    uint32_t r_status2 = 0;
    int16_t r_health = 100;  // of 100
    uint8_t reaction = 0;    // D+0xA0
    float distance = 10.0f;
    uint8_t step = 0;
    uint16_t flags = 0;
    std::vector<Poke> pokes = {};
    // The numbers are listed in the order the chooser asks for them. In many members the first
    // roll selects the class and the second becomes the mode.
    std::vector<int32_t> rolls = {};       // rng_next_u16
    std::vector<int32_t> seed_rolls = {};  // rng_next
    // What it does: the class ai_choose_action sees and its mode (none: -1),
    // the pick (0 none, 1 random, 2 by stance), class and action, flags,
    // step and previous step, reaction count.
    int choose_class = unchanged, choose_mode = unchanged;
    // When a pick runs and a case names no class or action, the expected pair is the one that the
    // pick's fake writes.
    int pick = 0;
    int cls = unchanged, action = unchanged;
    // Unlike the fields marked unchanged, this one defaults to 0. A case that starts with flags
    // set must spell out what remains of them.
    uint16_t flags_after = 0;
    int step_after = unchanged, previous_after = unchanged, reaction_after = unchanged;
};

// Adds fakes for the two picks and for the second random source to the harness, which already
// stands in for rng_next_u16 and ai_choose_action. With these a chooser's result depends on the
// case alone.
class Choosers : public AiModuleTest, public testing::WithParamInterface<ChooserCase> {
protected:
    void SetUp() override {
        AiModuleTest::SetUp();
        random_pick = std::make_unique<testbench::PatchedEntryFake>(s20::ai_pick_random_action_address, s20::ai_pick_random_action);
        stance_pick = std::make_unique<testbench::PatchedEntryFake>(s20::ai_pick_action_by_opponent_stance_address,
                                                                    s20::ai_pick_action_by_opponent_stance);
        // This generator lies in section 11 and has a script of its own, so a case also pins which
        // of the two sources a chooser draws from.
        seed = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, velquora::section_11::rng_next);
    }
    void TearDown() override {
        random_pick.reset();
        stance_pick.reset();
        seed.reset();
        AiModuleTest::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> random_pick, stance_pick, seed;
};

// Builds the situation, calls the chooser directly, then checks which routines ran, the class and
// action in the own record, their copy in the decision task, and the flags, steps and reaction
// count.
TEST_P(Choosers, CarriesOutTheFirstRuleThatHolds) {
    const ChooserCase c = GetParam();
    load_module(c.section);
    make_ai_tasks(task_a);
    const uint32_t own = record_a, other = record_b;
    mem.write_u32(other + 0x30, c.o_status);
    mem.write_u32(own + 0x38, c.r_status2);
    // The maximum is at +0x00 and the current health at +0x02. With a maximum of 100, a case's
    // health number reads as a percentage.
    mem.write_u16(own + 0x00, 100);
    mem.write_u16(own + 0x02, static_cast<uint16_t>(c.r_health));
    mem.write_u16(other + 0x00, 100);
    mem.write_u16(other + 0x02, 100);
    mem.write_u8(own + 0x2D8, none);
    mem.write_u8(own + 0x2D9, none);
    mem.write_u8(decision_task + 0xA0, c.reaction);
    mem.write_u8(decision_task + 0x92, c.step);
    // 0x55 marks the previous step as untouched; no case expects it as a new value.
    mem.write_u8(decision_task + 0x93, 0x55);
    mem.write_u16(decision_task + 0x9A, c.flags);
    mem.write_f32(gs + 0xB90, c.distance);
    // Pokes come after the defaults so that they can override them, as the cases do that lower the
    // opponent's health at +0x02 from 100 to 40.
    for (const Poke& p : c.pokes) {
        // Any letter other than R and O selects the decision task.
        const uint32_t base = p.who == 'R' ? own : p.who == 'O' ? other : decision_task;
        if (p.width == 1) mem.write_u8(base + p.offset, static_cast<uint8_t>(p.value));
        else if (p.width == 2) mem.write_u16(base + p.offset, static_cast<uint16_t>(p.value));
        else mem.write_u32(base + p.offset, p.value);
    }
    rng->script_returns(c.rolls);
    seed->script_returns(c.seed_rolls);
    // Written after load_module, because loading the image would put the module's own data there.
    // With 0.5 and a maximum of 100, module 171's limit lies at a health of 50.
    mem.write_f64(0x8038DB80, 0.5);  // module 171's ratio K in its data
    int seen_class = unchanged;
    // The chooser puts the class into the own record before it calls ai_choose_action, so the
    // class is read during the call. The fake writes no action, which leaves that byte at 0xEE.
    choose->on_call([&](uint8_t*, zephr_context*) { seen_class = mem.u8(own + 0x2D8); });
    // The picks write a class and action of their own, as the fight layer's do.
    random_pick->on_call([&](uint8_t*, zephr_context*) { mem.write_u8(own + 0x2D8, 8); mem.write_u8(own + 0x2D9, 61); });
    // The two picks leave different pairs, 8 with 61 and 4 with 70, so the final bytes confirm
    // which of them ran.
    stance_pick->on_call([&](uint8_t*, zephr_context*) { mem.write_u8(own + 0x2D8, 4); mem.write_u8(own + 0x2D9, 70); });

    testbench::MemorySnapshot before(rdram());
    call(c.address, {decision_task, own, other});

    // A case without a chosen class also asserts that ai_choose_action was not called at all.
    if (c.choose_class == unchanged) {
        EXPECT_TRUE(choose->calls().empty());
    } else {
        ASSERT_EQ(choose->calls().size(), 1u);
        EXPECT_EQ(choose->calls()[0].a0, decision_task);
        EXPECT_EQ(choose->calls()[0].a1, own);
        EXPECT_EQ(static_cast<int>(choose->calls()[0].a2), c.choose_mode);
        EXPECT_EQ(seen_class, c.choose_class);
    }
    EXPECT_EQ(random_pick->calls().size(), c.pick == 1 ? 1u : 0u);
    EXPECT_EQ(stance_pick->calls().size(), c.pick == 2 ? 1u : 0u);
    for (const auto* fake : {random_pick.get(), stance_pick.get()})
        for (const auto& call : fake->calls()) EXPECT_EQ(call.a0, own);
    // The expected class comes from the first source that applies: the case's own value, the
    // pick's pair, the class handed to ai_choose_action, or the untouched 0xEE. For chose(c, 0, 1)
    // that gives class 0, and the line below gives action 0xEE.
    const int cls = c.cls != unchanged ? c.cls : c.pick == 1 ? 8 : c.pick == 2 ? 4 : c.choose_class != unchanged ? c.choose_class : none;
    const int action = c.action != unchanged ? c.action : c.pick == 1 ? 61 : c.pick == 2 ? 70 : none;
    EXPECT_EQ(mem.u8(own + 0x2D8), cls);
    EXPECT_EQ(mem.u8(own + 0x2D9), action);
    // The copy is compared with the same expected values, so even a chooser that changes nothing
    // must still copy 0xEE and 0xEE.
    EXPECT_EQ(mem.u8(decision_task + 0xA1), cls);  // the copy, on every path
    EXPECT_EQ(mem.u8(decision_task + 0xA2), action);
    EXPECT_EQ(mem.u16(decision_task + 0x9A), c.flags_after);
    EXPECT_EQ(mem.u8(decision_task + 0x92), c.step_after == unchanged ? c.step : c.step_after);
    EXPECT_EQ(mem.u8(decision_task + 0x93), c.previous_after == unchanged ? 0x55 : c.previous_after);
    EXPECT_EQ(mem.u8(decision_task + 0xA0), c.reaction_after == unchanged ? c.reaction : c.reaction_after);
    // The opponent's record is not in the list, so a chooser may read it but must not write to it.
    // The own record may change in its class and action only.
    EXPECT_EQ(before.describe_unexpected({{own + 0x2D8, 2}, {decision_task + 0x92, 2}, {decision_task + 0x98, 4},
                                          {decision_task + 0xA0, 3}}, sp()), "");
}

// GoogleTest accepts letters, digits and underscores in a name, so any other character becomes an
// underscore. The index at the end keeps names unique if a module repeats a text.
std::string case_name(const testing::TestParamInfo<ChooserCase>& i) {
    std::string name = "module_" + std::to_string(i.param.section) + "_" + i.param.what;
    for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name + "_" + std::to_string(i.index);
}

// Starts from the default situation, so nothing set for the previous case carries over when the
// variable c is used again.
ChooserCase make(uint16_t section, uint32_t address, const char* what) {
    ChooserCase c;
    c.section = section;
    c.address = address;
    c.what = what;
    return c;
}

// Builders of the expected outcome, to keep the table short.
ChooserCase& chose(ChooserCase& c, int cls, int mode) { c.choose_class = cls; c.choose_mode = mode; return c; }

std::vector<ChooserCase> cases() {
    std::vector<ChooserCase> v;
    // Takes its own copy of the case, which leaves c free for the next one.
    auto add = [&](ChooserCase c) { v.push_back(std::move(c)); };
    ChooserCase c{};

    // 159: low-or-equal reaction (mark 0x20), stance-or-form2 with +0x2D1 > 4, then the roll.
    c = make(159, 0x8038D830, "reaction_at_exactly_a_fifth"); c.r_health = 20; c.reaction = 2; c.o_status = stance;
    // In this member 20 of 100 still counts as low. The reaction wins over the stance, drops from
    // 2 to 1 and leaves 0x20 as the only flag.
    c.cls = 11; c.action = 1; c.flags = 0x8; c.flags_after = 0x20; c.reaction_after = 1; add(c);
    c = make(159, 0x8038D830, "form2_with_many_counts"); c.o_status = form2; c.pokes = {{'O', 0x2D1, 1, 5}}; c.flags = 1;
    c.pick = 2; c.flags_after = 8; add(c);
    // A count of 4 is not above the limit, so the stance rule falls through to the rolls: 0 gives
    // class 0 and the second roll gives mode 1.
    c = make(159, 0x8038D830, "stance_with_few_counts_rolls"); c.o_status = stance; c.pokes = {{'O', 0x2D1, 1, 4}}; c.rolls = {0, 1};
    chose(c, 0, 1); add(c);
    // Roll 1 gives class 1 with the fixed mode 0, and no second roll is scripted for it.
    c = make(159, 0x8038D830, "roll_1"); c.rolls = {1}; chose(c, 1, 0); add(c);
    // 162: the member the family is told on.
    c = make(162, 0x8038D690, "stance"); c.o_status = 0x100000; c.flags = 0x102; c.pick = 1; c.flags_after = 8; add(c);
    c = make(162, 0x8038D690, "learned_8_clears_the_steps"); c.pokes = {{'O', 0x385, 1, 8}}; c.rolls = {1}; c.step = 3;
    // The opponent's byte at +0x385 has reached 8, so step 3 and the previous step both go to 0.
    // With 7 in the next case they keep 3 and 0x55.
    chose(c, 0, 1); c.step_after = 0; c.previous_after = 0; add(c);
    c = make(162, 0x8038D690, "learned_7_keeps_them"); c.pokes = {{'O', 0x385, 1, 7}}; c.rolls = {0}; c.step = 3; chose(c, 0, 0); add(c);
    // 168: neither stance nor acting leaves R unchanged; the copy repeats it.
    c = make(168, 0x8038D618, "stance"); c.o_status = stance; c.flags = 1; c.cls = 11; c.action = 5; c.flags_after = 9; add(c);
    // 40 of 100 still counts as a strong opponent and the mode is rolled. At 39, the next case,
    // the mode is 2 and no roll is scripted.
    c = make(168, 0x8038D618, "acting_strong_opponent"); c.r_status2 = acting; c.pokes = {{'O', 0x02, 2, 40}}; c.rolls = {1};
    chose(c, 2, 1); c.flags_after = 2; add(c);
    c = make(168, 0x8038D618, "acting_weak_opponent"); c.r_status2 = acting; c.pokes = {{'O', 0x02, 2, 39}}; chose(c, 2, 2);
    c.flags_after = 2; add(c);
    // No rule holds, so the record keeps its 0xEE bytes and only the copy is made.
    c = make(168, 0x8038D618, "otherwise_unchanged"); add(c);
    // 171: far with the opponent's health above K x its maximum (K from the module's data).
    c = make(171, 0x8038D5C4, "form2"); c.o_status = form2; c.pick = 2; c.flags_after = 8; add(c);
    c = make(171, 0x8038D5C4, "acting"); c.r_status2 = acting; chose(c, 2, 1); c.flags_after = 2; add(c);
    // With the ratio at 0.5, a health of 51 lies above the limit of 50 and the far rule applies.
    // Exactly 50 does not pass, as the next case shows.
    c = make(171, 0x8038D5C4, "far_and_healthy"); c.distance = 25.5f; c.pokes = {{'O', 0x02, 2, 51}}; c.cls = 19; c.action = 2; add(c);
    c = make(171, 0x8038D5C4, "far_but_weak"); c.distance = 25.5f; c.pokes = {{'O', 0x02, 2, 50}}; c.rolls = {1}; chose(c, 1, 1); add(c);
    // 174: low (strict) reaction first.
    c = make(174, 0x8038D53C, "low_reaction"); c.r_health = 19; c.reaction = 1; c.r_status2 = acting; c.cls = 11; c.action = 1;
    c.flags_after = 0x20; c.reaction_after = 0; add(c);
    // Here low means strictly below a fifth, so 20 falls through to the roll, where module 159
    // would still react.
    c = make(174, 0x8038D53C, "a_fifth_is_not_low"); c.r_health = 20; c.reaction = 1; c.rolls = {0}; chose(c, 1, 1); add(c);
    // Health is low but the reaction count is 0, so the low rule is skipped and the stance rule
    // gets its turn.
    c = make(174, 0x8038D53C, "no_reaction_left"); c.r_health = 1; c.o_status = stance; c.pick = 2; c.flags_after = 8; add(c);
    // The roll is mapped the other way round: 1 gives class 0 and, in the case before last, 0
    // gives class 1.
    c = make(174, 0x8038D53C, "roll_1"); c.rolls = {1, 0}; chose(c, 0, 0); add(c);
    // 177: far wins over the stance.
    c = make(177, 0x8038D77C, "far_wins_over_stance"); c.distance = 20.5f; c.o_status = stance; c.cls = 19; c.action = 7; add(c);
    // A nonzero halfword at the opponent's +0x9E switches the far rule off, so the stance rule
    // below it wins at the same distance.
    c = make(177, 0x8038D77C, "far_with_status_a"); c.distance = 20.5f; c.o_status = stance; c.pokes = {{'O', 0x9E, 2, 1}};
    c.pick = 1; c.flags_after = 8; add(c);
    // Roll 0 looks at the own health: low gives class 0 with mode 2, otherwise the next case takes
    // class 1 and rolls for the mode.
    c = make(177, 0x8038D77C, "roll_0_and_low"); c.r_health = 19; c.rolls = {0}; chose(c, 0, 2); add(c);
    c = make(177, 0x8038D77C, "roll_0_not_low"); c.rolls = {0, 1}; chose(c, 1, 1); add(c);
    // 180: steps 0 and 1; 2 or more leaves R unchanged.
    c = make(180, 0x8038D450, "step_0"); c.step = 0; chose(c, 0, 1); c.step_after = 1; c.previous_after = 0; add(c);
    // Step 1 leads back to 0, and the previous step is stored as 0 here too.
    c = make(180, 0x8038D450, "step_1"); c.step = 1; c.rolls = {1}; chose(c, 1, 1); c.step_after = 0; c.previous_after = 0; add(c);
    c = make(180, 0x8038D450, "step_2_unchanged"); c.step = 2; add(c);
    // 183: exactly 25.0 is not far.
    c = make(183, 0x8038D664, "far"); c.distance = 25.25f; c.cls = 12; c.action = 20; add(c);
    c = make(183, 0x8038D664, "exactly_25_rolls"); c.distance = 25.0f; c.rolls = {0, 1}; chose(c, 1, 1); add(c);
    // This member adds 2 to the flags and keeps 0x100, giving 0x102. Module 192 below replaces
    // 0x100 by 2 in the same situation.
    c = make(183, 0x8038D664, "acting"); c.r_status2 = acting; c.flags = 0x100; c.rolls = {1}; chose(c, 2, 1); c.flags_after = 0x102; add(c);
    // 186: the step cycle 0, 1, 2, 3.
    c = make(186, 0x8038D834, "step_1"); c.step = 1; c.rolls = {0}; chose(c, 1, 0); c.step_after = 2; c.previous_after = 1; add(c);
    c = make(186, 0x8038D834, "step_2"); c.step = 2; c.rolls = {1}; chose(c, 0, 1); c.step_after = 3; c.previous_after = 2; add(c);
    // The last step wraps to 0 and stores 3 as the previous one. Step 4 lies outside the cycle and
    // changes nothing.
    c = make(186, 0x8038D834, "step_3"); c.step = 3; c.rolls = {1}; chose(c, 1, 1); c.step_after = 0; c.previous_after = 3; add(c);
    c = make(186, 0x8038D834, "step_4_unchanged"); c.step = 4; add(c);
    // 189..204.
    c = make(189, 0x8038D900, "far_35"); c.distance = 35.5f; c.cls = 12; c.action = 24; add(c);
    c = make(189, 0x8038D900, "roll"); c.rolls = {1}; chose(c, 1, 1); add(c);
    // The special is marked by adding 0x100 to the flags, so the 1 already there survives as
    // 0x101.
    c = make(192, 0x8038D59C, "far_special"); c.distance = 30.5f; c.flags = 1; c.cls = 11; c.action = 31; c.flags_after = 0x101; add(c);
    // Bit 0x04 of the own byte at +0xA6 marks this special as spent, so the far rule is passed
    // over and the rolls decide. Module 195 tests bit 0x10 in the same byte.
    c = make(192, 0x8038D59C, "far_special_spent"); c.distance = 30.5f; c.pokes = {{'R', 0xA6, 1, 0x04}}; c.rolls = {1, 0};
    chose(c, 1, 0); add(c);
    c = make(192, 0x8038D59C, "acting"); c.r_status2 = acting; c.flags = 0x100; chose(c, 2, 1); c.flags_after = 2; add(c);
    c = make(195, 0x8038D7E8, "far_special"); c.distance = 31.0f; c.cls = 11; c.action = 32; c.flags_after = 0x100; add(c);
    c = make(195, 0x8038D7E8, "spent"); c.distance = 31.0f; c.pokes = {{'R', 0xA6, 1, 0x10}}; c.rolls = {0, 1}; chose(c, 0, 1); add(c);
    c = make(198, 0x8038D668, "acting"); c.r_status2 = acting; c.flags = 8; chose(c, 2, 0); c.flags_after = 2; add(c);
    c = make(198, 0x8038D668, "roll_0"); c.rolls = {0, 1}; chose(c, 1, 1); add(c);
    c = make(201, 0x8038D670, "roll_1"); c.rolls = {1}; chose(c, 1, 0); add(c);
    c = make(201, 0x8038D670, "roll_0"); c.rolls = {0}; chose(c, 0, 1); add(c);
    c = make(204, 0x8038D7D8, "acting_wins"); c.r_status2 = acting; c.o_status = stance; c.rolls = {1}; chose(c, 2, 1); c.flags_after = 2; add(c);
    // The far move needs a budget above 0 at +0x98 of the decision task.
    c = make(204, 0x8038D7D8, "far_with_budget"); c.distance = 26.0f; c.pokes = {{'D', 0x98, 2, 1}}; c.cls = 19; c.action = 6; add(c);
    // Without a budget the chooser rolls even at this distance. Roll 1 writes class 1 and action
    // 35 directly, so ai_choose_action is not called.
    c = make(204, 0x8038D7D8, "far_without_budget"); c.distance = 26.0f; c.rolls = {1}; c.cls = 1; c.action = 35; add(c);
    // A budget is left, but the opponent's nonzero byte at +0x396 blocks the far move, and roll 0
    // goes through ai_choose_action instead.
    c = make(204, 0x8038D7D8, "far_opponent_stunned"); c.distance = 26.0f; c.pokes = {{'D', 0x98, 2, 1}, {'O', 0x396, 1, 1}};
    c.rolls = {0}; chose(c, 0, 1); add(c);
    // 213..237.
    c = make(213, 0x8038D5D8, "far_special"); c.distance = 30.5f; c.cls = 11; c.action = 30; c.flags_after = 0x100; add(c);
    c = make(213, 0x8038D5D8, "roll"); c.rolls = {0}; chose(c, 0, 1); add(c);
    c = make(219, 0x8038D470, "far"); c.distance = 20.5f; c.cls = 19; c.action = 0; add(c);
    // The step is a single byte, so counting on from 255 gives 0, while 255 is kept as the
    // previous step.
    c = make(219, 0x8038D470, "counts_its_step"); c.step = 255; chose(c, 0, 2); c.step_after = 0; c.previous_after = 255; add(c);
    c = make(225, 0x8038D438, "stance_resets_the_step"); c.o_status = stance; c.step = 1; c.pick = 1; c.flags_after = 8; c.step_after = 0; add(c);
    c = make(225, 0x8038D438, "far_40"); c.distance = 40.5f; c.step = 1; c.cls = 19; c.action = 0; c.step_after = 0; add(c);
    // 40.0 is not beyond the upper limit and falls into the nearer band, action 5 instead of 0.
    // Together with 40.5 above, this pins the upper limit as exclusive.
    c = make(225, 0x8038D438, "far_25"); c.distance = 40.0f; c.step = 1; c.cls = 19; c.action = 5; c.step_after = 0; add(c);
    c = make(225, 0x8038D438, "roll_1"); c.rolls = {1}; chose(c, 1, 0); c.step_after = 1; add(c);
    // Roll 0 stores a fixed class and action and clears the step, where roll 1 calls
    // ai_choose_action and sets the step to 1.
    c = make(225, 0x8038D438, "roll_0"); c.rolls = {0}; c.step = 1; c.cls = 1; c.action = 35; c.step_after = 0; add(c);
    c = make(231, 0x8038D5F8, "far_wins_over_stance"); c.distance = 25.5f; c.o_status = stance; c.pokes = {{'D', 0x98, 2, 5}};
    c.cls = 19; c.action = 3; add(c);
    c = make(231, 0x8038D5F8, "roll_1"); c.rolls = {1, 1}; chose(c, 1, 1); add(c);
    c = make(234, 0x8038D59C, "low_reaction"); c.r_health = 10; c.reaction = 1; c.cls = 11; c.action = 3; c.flags_after = 0x20; c.reaction_after = 0; add(c);
    c = make(234, 0x8038D59C, "roll"); c.rolls = {1, 0}; chose(c, 1, 0); add(c);
    c = make(237, 0x8038D734, "far_special_before_acting"); c.distance = 31.0f; c.r_status2 = acting; c.cls = 11; c.action = 30; c.flags_after = 0x100; add(c);
    // With the previous case this gives the order of three rules: the stance is tried before the
    // far special, and the far special before acting.
    c = make(237, 0x8038D734, "stance_first"); c.distance = 31.0f; c.o_status = stance; c.pick = 2; c.flags_after = 8; add(c);
    // 243..279.
    c = make(243, 0x8038D7EC, "acting_before_low"); c.r_status2 = acting; c.r_health = 1; c.reaction = 1; c.rolls = {0}; chose(c, 2, 0);
    c.flags_after = 2; add(c);
    // The same low health and reaction count as the case before, but not acting, so the reaction
    // is now reached and used up.
    c = make(243, 0x8038D7EC, "low"); c.r_health = 1; c.reaction = 1; c.cls = 11; c.action = 1; c.flags_after = 0x20; c.reaction_after = 0; add(c);
    c = make(243, 0x8038D7EC, "roll_0"); c.rolls = {0}; chose(c, 1, 1); add(c);
    c = make(246, 0x8038D8A0, "far_special"); c.distance = 25.5f; c.cls = 11; c.action = 32; c.flags_after = 0x100; add(c);
    c = make(246, 0x8038D8A0, "roll3_0"); c.rolls = {0, 1}; chose(c, 0, 1); add(c);
    c = make(246, 0x8038D8A0, "roll3_1"); c.rolls = {1}; chose(c, 1, 1); add(c);
    // The first roll is itself the class, 0, 1 or 2, and the second roll is the mode.
    c = make(246, 0x8038D8A0, "roll3_2"); c.rolls = {2, 0}; chose(c, 2, 0); add(c);
    c = make(255, 0x8038D4D4, "far_wins_over_stance"); c.distance = 15.5f; c.o_status = stance; c.cls = 19; c.action = 7; add(c);
    c = make(255, 0x8038D4D4, "roll10_7"); c.rolls = {7, 1}; chose(c, 1, 1); add(c);
    // 6 is the last roll that gives class 0, with the fixed mode 1. From 7 on it is class 1 and
    // the mode takes a second roll.
    c = make(255, 0x8038D4D4, "roll10_6"); c.rolls = {6}; chose(c, 0, 1); add(c);
    c = make(261, 0x8038D630, "low_reaction"); c.r_health = 19; c.reaction = 3; c.cls = 11; c.action = 4; c.flags_after = 0x20; c.reaction_after = 2; add(c);
    // Bit 0x08 in the own word at +0x30 keeps the low reaction from firing although the count is
    // 3. The stance does not win either, and roll 0 decides with action 1.
    c = make(261, 0x8038D630, "low_while_striking_no_stance_rule"); c.r_health = 19; c.reaction = 3; c.o_status = stance;
    c.pokes = {{'R', 0x30, 4, 0x08}}; c.rolls = {0}; c.cls = 19; c.action = 1; add(c);
    // The opponent's byte at +0x396 turns the action of roll 0 from 1 into 0. For roll 1 it is the
    // halfword at +0x9E that turns action 2 into 0.
    c = make(261, 0x8038D630, "roll_0_stunned"); c.pokes = {{'O', 0x396, 1, 2}}; c.rolls = {0}; c.cls = 19; c.action = 0; add(c);
    c = make(261, 0x8038D630, "roll_1_status_a"); c.pokes = {{'O', 0x9E, 2, 3}}; c.rolls = {1}; c.cls = 19; c.action = 0; add(c);
    c = make(261, 0x8038D630, "roll_1"); c.rolls = {1}; c.cls = 19; c.action = 2; add(c);
    c = make(261, 0x8038D630, "roll_4"); c.rolls = {4}; c.cls = 19; c.action = 0; add(c);
    // An opponent at 99 of 100 already counts as weak here, so the mode is 2 without a roll.
    // Module 168 draws that line at 40.
    c = make(264, 0x8038DAFC, "acting_weak_opponent"); c.r_status2 = acting; c.pokes = {{'O', 0x02, 2, 99}}; chose(c, 2, 2); c.flags_after = 2; add(c);
    // The class comes from the section 11 generator, and the step is set by its result, not
    // counted: 5 becomes 0.
    c = make(264, 0x8038DAFC, "six_way_1"); c.seed_rolls = {1}; chose(c, 0, 1); c.step = 5; c.step_after = 0; add(c);
    c = make(264, 0x8038DAFC, "six_way_3"); c.seed_rolls = {3}; c.rolls = {1}; chose(c, 1, 1); c.step_after = 1; add(c);
    // This result stores its class and action directly, without a call to ai_choose_action.
    c = make(264, 0x8038DAFC, "six_way_4"); c.seed_rolls = {4}; c.cls = 10; c.action = 0; c.step_after = 2; add(c);
    c = make(264, 0x8038DAFC, "six_way_5"); c.seed_rolls = {5}; c.rolls = {0}; chose(c, 2, 0); c.step_after = 3; add(c);
    // Flag 0x20 is added to the 1 already there, giving 0x21, and the count of 7 is not used up.
    // At a count of 8 the next case takes another action and sets no flag.
    c = make(267, 0x8038DA10, "low_with_count_7"); c.r_health = 1; c.reaction = 7; c.cls = 11; c.action = 4; c.flags = 1; c.flags_after = 0x21; add(c);
    c = make(267, 0x8038DA10, "low_with_count_8_has_none_of_the_bits"); c.r_health = 1; c.reaction = 8; c.pokes = {{'R', 0xA0, 2, 1}};
    c.cls = 11; c.action = 13; add(c);
    // Both halfwords are set, at +0x9E and at +0xA0, and the action is 15; with +0xA0 alone the
    // case above gives 13.
    c = make(267, 0x8038DA10, "status_a_and_b"); c.pokes = {{'R', 0x9E, 2, 1}, {'R', 0xA0, 2, 1}}; c.cls = 11; c.action = 15; add(c);
    // Bit 1 of the halfword at +0x98 marks the first special as used, so the second one, action
    // 31, is chosen.
    c = make(267, 0x8038DA10, "far_second_special"); c.distance = 26.0f; c.pokes = {{'D', 0x98, 2, 1}}; c.cls = 11; c.action = 31;
    c.flags_after = 0x100; add(c);
    // 7 has all three low bits set, so no special is left and the roll selects a class 12 action.
    // The flag 0x100 is set all the same, and both step bytes become 3.
    c = make(267, 0x8038DA10, "far_all_spent"); c.distance = 26.0f; c.pokes = {{'D', 0x98, 2, 7}}; c.rolls = {1}; c.cls = 12;
    c.action = 23; c.flags_after = 0x100; c.step_after = 3; c.previous_after = 3; add(c);
    // 0x05 is 0x01 and 0x04, the first two specials spent, which leaves the third with action 32.
    // 0x15 in the next case adds 0x10 and spends that one too.
    c = make(270, 0x8038DB8C, "far_third_special"); c.distance = 26.0f; c.pokes = {{'R', 0xA6, 1, 0x05}}; c.cls = 11; c.action = 32;
    c.flags_after = 0x100; add(c);
    c = make(270, 0x8038DB8C, "far_all_spent_roll_4"); c.distance = 26.0f; c.pokes = {{'R', 0xA6, 1, 0x15}}; c.rolls = {4}; c.cls = 12;
    c.action = 29; c.flags_after = 0x100; c.step_after = 4; add(c);
    c = make(270, 0x8038DB8C, "roll_1"); c.rolls = {1}; chose(c, 1, 1); c.step_after = 1; add(c);
    c = make(273, 0x8038D694, "low_with_count_5"); c.r_health = 1; c.reaction = 5; c.cls = 11; c.action = 4; c.flags_after = 0x20; c.reaction_after = 4; add(c);
    c = make(273, 0x8038D694, "far"); c.distance = 20.5f; c.rolls = {0}; c.cls = 12; c.action = 27; add(c);
    // The new step and the previous step both become 1, so the old step of 0 is not what gets
    // stored.
    c = make(273, 0x8038D694, "roll_1"); c.rolls = {1}; chose(c, 1, 1); c.step_after = 1; c.previous_after = 1; add(c);
    // The low health, the stance and the distance would each suit another rule. Acting is tried
    // first and leaves the reaction count at 5.
    c = make(279, 0x8038D800, "acting_wins_over_everything"); c.r_status2 = acting; c.r_health = 1; c.reaction = 5; c.o_status = stance;
    c.distance = 30.0f; c.rolls = {1}; chose(c, 2, 1); c.flags_after = 2; add(c);
    c = make(279, 0x8038D800, "far"); c.distance = 20.5f; c.rolls = {3}; c.cls = 19; c.action = 3; add(c);
    c = make(279, 0x8038D800, "roll_0"); c.rolls = {0}; chose(c, 0, 1); add(c);
    // The pick decisions of the second share, the roll order pinned.
    c = make(165, 0x8038D4F4, "stance_with_2d1_5"); c.o_status = stance; c.pokes = {{'O', 0x2D1, 1, 5}}; c.pick = 1; c.flags_after = 8; add(c);
    // Flag 8 is added to the 2 already there, which makes 10.
    c = make(165, 0x8038D4F4, "form2_with_2d1_5"); c.o_status = form2; c.pokes = {{'O', 0x2D1, 1, 5}}; c.flags = 2; c.pick = 1;
    c.flags_after = 10; add(c);
    c = make(165, 0x8038D4F4, "stance_with_2d1_4_rolls"); c.o_status = stance; c.pokes = {{'O', 0x2D1, 1, 4}}; c.rolls = {1};
    chose(c, 1, 1); c.step = 3; add(c);
    // A value of 6 at the opponent's +0x388 sets the step and the previous step to 0 before the
    // roll picks class 1 with mode 0.
    c = make(165, 0x8038D4F4, "count_388_clears_the_steps"); c.pokes = {{'O', 0x388, 1, 6}}; c.rolls = {0}; c.step = 3;
    chose(c, 1, 0); c.step_after = 0; c.previous_after = 0; add(c);
    // The stance leaves exactly 8: both bits of 0x102 are dropped, while module 210 below keeps
    // its flag 1 and ends with 9.
    c = make(207, 0x8038D864, "stance_sets_8"); c.o_status = stance; c.flags = 0x102; c.pick = 2; c.flags_after = 8; add(c);
    // Acting sets no flag in this member, so flags_after stays at its default of 0.
    c = make(207, 0x8038D864, "acting"); c.r_status2 = acting; c.rolls = {1}; chose(c, 2, 1); add(c);
    c = make(207, 0x8038D864, "roll3_0"); c.rolls = {0}; c.step = 5; chose(c, 0, 1); c.step_after = 0; add(c);
    c = make(207, 0x8038D864, "roll3_2"); c.rolls = {2}; chose(c, 1, 1); c.step_after = 1; add(c);
    c = make(210, 0x8038D680, "stance"); c.o_status = stance; c.flags = 1; c.pick = 2; c.flags_after = 9; add(c);
    // Flags 0x108 end as 2, so the earlier bits 0x100 and 8 are both gone.
    c = make(210, 0x8038D680, "acting_sets_2"); c.r_status2 = acting; c.flags = 0x108; chose(c, 2, 0); c.flags_after = 2; add(c);
    c = make(210, 0x8038D680, "first_roll_class_second_mode"); c.rolls = {1, 0}; chose(c, 1, 0); add(c);
    c = make(210, 0x8038D680, "class_0_mode_1"); c.rolls = {0, 1}; chose(c, 0, 1); add(c);
    c = make(216, 0x8038D630, "stance"); c.o_status = stance; c.pick = 1; c.flags_after = 8; add(c);
    c = make(216, 0x8038D630, "acting"); c.r_status2 = acting; c.flags = 0x100; c.rolls = {1}; chose(c, 2, 1); c.flags_after = 0x102; add(c);
    c = make(216, 0x8038D630, "far"); c.distance = 30.5f; c.cls = 19; c.action = 1; add(c);
    // The distance must exceed 30. At exactly 30 the roll decides: 2 still gives class 0 with mode
    // 1, and 3 and 4 below give class 1 with a rolled mode.
    c = make(216, 0x8038D630, "exactly_30_rolls"); c.distance = 30.0f; c.rolls = {2}; chose(c, 0, 1); add(c);
    c = make(216, 0x8038D630, "roll5_3"); c.rolls = {3, 1}; chose(c, 1, 1); add(c);
    c = make(216, 0x8038D630, "roll5_4"); c.rolls = {4, 0}; chose(c, 1, 0); add(c);
    c = make(222, 0x8038D638, "stance"); c.o_status = stance; c.pick = 1; c.flags_after = 8; add(c);
    c = make(222, 0x8038D638, "acting"); c.r_status2 = acting; c.rolls = {0}; chose(c, 2, 0); c.flags_after = 2; add(c);
    c = make(222, 0x8038D638, "step_0"); chose(c, 1, 1); c.step_after = 1; c.previous_after = 0; add(c);
    // Step 1 is the only step of this cycle that takes class 2 and a rolled mode. The other three
    // use class 1 with mode 1.
    c = make(222, 0x8038D638, "step_1"); c.step = 1; c.rolls = {1}; chose(c, 2, 1); c.step_after = 2; c.previous_after = 1; add(c);
    c = make(222, 0x8038D638, "step_2"); c.step = 2; chose(c, 1, 1); c.step_after = 3; c.previous_after = 2; add(c);
    c = make(222, 0x8038D638, "step_3"); c.step = 3; chose(c, 1, 1); c.step_after = 0; c.previous_after = 3; add(c);
    c = make(222, 0x8038D638, "step_4_unchanged"); c.step = 4; add(c);
    c = make(228, 0x8038D45C, "far_wins_over_stance"); c.distance = 25.5f; c.o_status = stance; c.cls = 19; c.action = 6; add(c);
    c = make(228, 0x8038D45C, "exactly_25_rolls"); c.distance = 25.0f; c.rolls = {0}; chose(c, 0, 1); add(c);
    // The opponent's byte at +0x396 blocks the far move at 25.5, and roll 1 then writes class 1
    // and action 35 directly.
    c = make(228, 0x8038D45C, "far_opponent_396_roll_1"); c.distance = 25.5f; c.pokes = {{'O', 0x396, 1, 1}}; c.rolls = {1};
    c.cls = 1; c.action = 35; add(c);
    c = make(228, 0x8038D45C, "stance"); c.o_status = stance; c.pick = 1; c.flags_after = 8; add(c);
    c = make(240, 0x8038D744, "stance"); c.o_status = stance; c.pick = 2; c.flags_after = 8; add(c);
    c = make(240, 0x8038D744, "acting"); c.r_status2 = acting; c.rolls = {1}; chose(c, 2, 1); c.flags_after = 2; add(c);
    // The step goes to 0 and its old value 3 moves to the previous step. The rolls 1 and 0 become
    // class and mode in that order.
    c = make(240, 0x8038D744, "two_rolls_keep_the_step"); c.step = 3; c.rolls = {1, 0}; chose(c, 1, 0); c.step_after = 0;
    c.previous_after = 3; add(c);
    c = make(240, 0x8038D744, "class_0"); c.rolls = {0, 1}; chose(c, 0, 1); c.step_after = 0; c.previous_after = 0; add(c);
    // The pick runs as in the neighbouring modules, but no flag is set.
    c = make(249, 0x8038D5F8, "stance_without_a_flag"); c.o_status = stance; c.pick = 2; add(c);
    c = make(249, 0x8038D5F8, "acting"); c.r_status2 = acting; c.rolls = {1}; chose(c, 2, 1); c.flags_after = 2; add(c);
    // With no rule holding, this member still calls ai_choose_action, with class 0 and mode 0 and
    // no roll.
    c = make(249, 0x8038D5F8, "otherwise_class_0"); chose(c, 0, 0); add(c);
    c = make(252, 0x8038D918, "stance"); c.o_status = stance; c.pick = 2; c.flags_after = 8; add(c);
    c = make(252, 0x8038D918, "acting"); c.r_status2 = acting; c.rolls = {0}; chose(c, 2, 0); c.flags_after = 2; add(c);
    // The section 11 generator selects the class and the other one the mode: 2 gives class 1 and
    // step 1, and 0 in the next case gives class 0, mode 0 and step 0.
    c = make(252, 0x8038D918, "seed_2"); c.seed_rolls = {2}; c.rolls = {1}; chose(c, 1, 1); c.step_after = 1; add(c);
    c = make(252, 0x8038D918, "seed_0"); c.seed_rolls = {0}; c.step = 1; chose(c, 0, 0); c.step_after = 0; add(c);
    c = make(258, 0x8038D744, "stance"); c.o_status = stance; c.pick = 1; c.flags_after = 8; add(c);
    c = make(258, 0x8038D744, "far_with_budget"); c.distance = 25.5f; c.pokes = {{'D', 0x98, 2, 1}}; c.cls = 19; c.action = 3; add(c);
    // The far move needs both a distance above 25 and a budget. This case lacks the first and the
    // next one the second, and both end in class 0 with mode 1.
    c = make(258, 0x8038D744, "exactly_25"); c.distance = 25.0f; c.pokes = {{'D', 0x98, 2, 1}}; chose(c, 0, 1); add(c);
    c = make(258, 0x8038D744, "far_without_budget"); c.distance = 25.5f; chose(c, 0, 1); add(c);
    return v;
}
// The parameters are built by calling cases() when the suite is set up, and the coverage test
// below calls it again, so the function must give the same list each time.
INSTANTIATE_TEST_SUITE_P(Members, Choosers, testing::ValuesIn(cases()), case_name);

// Every chooser row of the module table is covered by the cases above.
TEST(ChooserCases, CoverEveryMember) {
    // A set counts each module once, however many cases it has. The 40 is written out, so adding a
    // module's chooser or dropping its last case makes this test fail until the number is
    // adjusted.
    std::set<uint16_t> sections;
    for (const ChooserCase& c : cases()) sections.insert(c.section);
    EXPECT_EQ(sections.size(), 40u);
}

}  // namespace
}  // namespace ai_family_test
