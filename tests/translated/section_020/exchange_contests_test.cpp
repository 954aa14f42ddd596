// The exchange contests: the dispatch by the two classes, the adopted counter
// action, the timed chance test, the level percentage, the contest points and
// the three scored contests with their tie rules and response factors.
#include <memory>
#include <ostream>
#include <vector>

#include "fight_rules_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace fight_test;
namespace s20 = velquora::section_20;
// These addresses serve two purposes: `call` enters the routine under test at one, and a
// `PatchedEntryFake` can take over the same one. The adopt, timed and contest routines are
// therefore faked in the dispatch cases but run for real in their own tests further down.
constexpr uint32_t dispatch = 0x80231B28, adopt_counter = 0x802302D0, timed_response = 0x80230318, arm = 0x80230484;
constexpr uint32_t level_percentage = 0x80230494, roll_points = 0x80230500;
constexpr uint32_t contest_1 = 0x80230728, contest_2 = 0x80230930, contest_counter = 0x80230B58;

class ExchangeContests : public FightRulesTest {};

// ---- dispatch_exchange_contest ----

enum class Outcome { none, adopt, first, second, counter, timed, holds, drops };
// {acting side, acting class, responder class, outcome}
struct DispatchCase { int side; uint8_t a, r; Outcome outcome; };
// `uint8_t` streams as a character, so the classes are widened with `int{}` to appear as numbers
// in the test output.
std::ostream& operator<<(std::ostream& os, const DispatchCase& c) { return os << int{c.a} << " against " << int{c.r}; }
// The five routines the dispatcher can call are replaced by fakes, so these cases check the choice
// and its arguments apart from any scoring. Holding and dropping have no fake because they show up
// directly in the responder's flag at +0x2DB.
class Dispatch : public ExchangeContests, public testing::WithParamInterface<DispatchCase> {
protected:
    void SetUp() override {
        ExchangeContests::SetUp();
        // The order of these five entries is a contract with the `called` array in the test body,
        // which maps a fake's index to its outcome. Adding or moving a fake means changing both
        // lists together.
        fakes.push_back(std::make_unique<testbench::PatchedEntryFake>(adopt_counter, s20::adopt_counter_action));
        fakes.push_back(std::make_unique<testbench::PatchedEntryFake>(contest_1, s20::exchange_contest_1));
        fakes.push_back(std::make_unique<testbench::PatchedEntryFake>(contest_2, s20::exchange_contest_2));
        fakes.push_back(std::make_unique<testbench::PatchedEntryFake>(contest_counter, s20::exchange_contest_counter));
        fakes.push_back(std::make_unique<testbench::PatchedEntryFake>(timed_response, s20::resolve_timed_response));
    }
    void TearDown() override {
        // The fakes are released before the base fixture is torn down, the reverse of the set-up
        // order. Left to the member's destructor, they would outlive the base `TearDown`.
        fakes.clear();
        ExchangeContests::TearDown();
    }
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> fakes;
};
TEST_P(Dispatch, TheClassPairChoosesTheContest) {
    const DispatchCase c = GetParam();
    // The responder is found as 1 - side, so a case's side must be 0 or 1. Cases on side 1 show
    // that the roles follow the acting side and not a fixed record.
    const uint32_t a = record_of_side(c.side), r = record_of_side(1 - c.side);
    set_acting_side(c.side);
    mem.write_u8(a + 0x2D8, c.a);
    mem.write_u8(r + 0x2D8, c.r);
    // 7 is neither of the values the dispatcher writes here, so an untouched flag can be told
    // apart from one set to 1 (holds) or 0 (drops).
    mem.write_u8(r + 0x2DB, 7);
    // The snapshot comes after the inputs are written; taken earlier, the test's own writes would
    // count as changes.
    const testbench::MemorySnapshot before(rdram());
    call(dispatch, {});
    const Outcome called[] = {Outcome::adopt, Outcome::first, Outcome::second, Outcome::counter, Outcome::timed};
    for (size_t i = 0; i < fakes.size(); ++i) {
        // For none, holds and drops no array entry matches, so the loop demands that all five
        // fakes stay silent. For the other outcomes exactly one fake is expected to be called and
        // the remaining four are not.
        if (called[i] != c.outcome) {
            EXPECT_TRUE(fakes[i]->calls().empty()) << "routine " << i;
            continue;
        }
        // This has to be an ASSERT, because the next lines index the first call and would read
        // past an empty list if the test went on.
        ASSERT_EQ(fakes[i]->calls().size(), 1u);
        EXPECT_EQ(fakes[i]->calls()[0].a0, r);
        EXPECT_EQ(fakes[i]->calls()[0].a1, a);
    }
    const uint8_t flag = c.outcome == Outcome::holds ? 1 : c.outcome == Outcome::drops ? 0 : 7;
    EXPECT_EQ(mem.u8(r + 0x2DB), flag);
    // The listed ranges are permitted changes, not required ones: the flag stays 7 in the contest
    // cases and the result is still empty. The value itself is checked on its own just above.
    EXPECT_EQ(changes(before, {{r + 0x2DB, 1}}), "");
}
// The outcome depends on the pair, not on either class alone. Responder class 14 gives nothing
// against acting class 0, drops against 2, goes to the second contest against 4 and 7, and gives
// nothing against 8. Acting classes 12 and 19 reach the timed test with responder classes as
// different as 0 and 13.
INSTANTIATE_TEST_SUITE_P(Pairs, Dispatch, testing::Values(
    DispatchCase{0, 0, 13, Outcome::adopt}, DispatchCase{1, 1, 13, Outcome::adopt}, DispatchCase{0, 9, 13, Outcome::adopt},
    DispatchCase{0, 10, 13, Outcome::adopt}, DispatchCase{0, 0, 14, Outcome::none},
    DispatchCase{0, 2, 18, Outcome::first}, DispatchCase{1, 2, 17, Outcome::second}, DispatchCase{0, 2, 16, Outcome::counter},
    DispatchCase{0, 2, 13, Outcome::holds}, DispatchCase{0, 2, 14, Outcome::drops}, DispatchCase{1, 2, 15, Outcome::drops},
    DispatchCase{0, 2, 12, Outcome::none},
    DispatchCase{0, 4, 14, Outcome::second}, DispatchCase{0, 7, 14, Outcome::second}, DispatchCase{0, 5, 15, Outcome::counter},
    DispatchCase{0, 8, 15, Outcome::counter}, DispatchCase{0, 8, 14, Outcome::none},
    DispatchCase{0, 12, 0, Outcome::timed}, DispatchCase{1, 19, 13, Outcome::timed},
    DispatchCase{0, 3, 13, Outcome::none}, DispatchCase{0, 11, 15, Outcome::none}));

// ---- adopt_counter_action, arm_plain_response ----

TEST_F(ExchangeContests, AdoptingTakesTheActingSidesCounterAction) {
    // Action 9 supplies 33 for the first call, while the responder's own entry pointer is zeroed
    // to exercise the fallback. Finding 33 in the responder's +0x2D9 shows that the number comes
    // from the acting side's action.
    write_action(9, {.counter_action = 33});
    take_action(record_a, 9);
    mem.write_u32(record_b + 0x2D4, 0);
    const testbench::MemorySnapshot before(rdram());
    call(adopt_counter, {record_b, record_a});
    EXPECT_EQ(mem.u32(record_b + 0x2D4), action_table) << "a missing entry becomes entry 0";
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 33);
    EXPECT_EQ(mem.u8(record_a + 0x2DA), 1);
    EXPECT_EQ(mem.u8(record_b + 0x2DA), 1);
    // The two-byte range at +0x2D9 covers the responder's action number and its effect flag at
    // +0x2DA.
    EXPECT_EQ(changes(before, {{record_b + 0x2D4, 4}, {record_b + 0x2D9, 2}, {record_a + 0x2DA, 1}}), "");
    write_action(0, {.counter_action = 44});
    // Now the acting side's pointer is the zero one. The routine must repair it to entry 0 before
    // reading the counter action, which is why 44 from entry 0 is expected instead of the earlier
    // 33.
    mem.write_u32(record_a + 0x2D4, 0);
    call(adopt_counter, {record_b, record_a});
    EXPECT_EQ(mem.u32(record_a + 0x2D4), action_table);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 44);
}

TEST_F(ExchangeContests, APlainResponseHoldsWithAction1) {
    const testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(call(arm, {record_b}).v0_u32(), 1u);
    EXPECT_EQ(mem.u8(record_b + 0x2DB), 1);
    EXPECT_EQ(mem.u8(record_b + 0x2D9), 1);
    // One three-byte range spans +0x2D9 to +0x2DB, which takes in both the action number and the
    // response flag.
    EXPECT_EQ(changes(before, {{record_b + 0x2D9, 3}}), "");
}

// ---- resolve_timed_response ----

// {R's class, draw, contest clock, R's response flag, A's effect flag, R's action}; 0x55 = untouched
struct TimedCase { uint8_t r_class; int32_t h; float clock; uint8_t response, effect, action; };
std::ostream& operator<<(std::ostream& os, const TimedCase& c) { return os << "class " << int{c.r_class} << " draw " << c.h << " clock " << c.clock; }
class TimedResponse : public ExchangeContests, public testing::WithParamInterface<TimedCase> {};
TEST_P(TimedResponse, TheDrawAndTheClockDecideByTheRespondersClass) {
    const TimedCase c = GetParam();
    // The random draw is scripted, so each case fixes its own value and the thresholds can be hit
    // exactly.
    testbench::PatchedEntryFake draw(0x8022B640, s20::rng_next_u16);
    draw.script_returns({c.h});
    mem.write_f32(gs + 0xB90, c.clock);
    mem.write_u8(record_a + 0x2D8, c.r_class);
    mem.write_u8(record_a + 0x2DB, 0x55);
    mem.write_u8(record_a + 0x2D9, 0x55);
    mem.write_u8(record_b + 0x2DA, 0x55);
    const testbench::MemorySnapshot before(rdram());
    call(timed_response, {uint32_t{0}, uint32_t{0}});  // 0 names the current record as R and the other as A
    EXPECT_EQ(changes(before, {{record_a + 0x2D9, 3}, {record_b + 0x2DA, 1}}), "");
    // One draw is expected in each case, even for class 12, where no flag changes. Skipping the
    // draw for such classes would alter how many random numbers the routine consumes.
    ASSERT_EQ(draw.calls().size(), 1u);
    EXPECT_EQ(draw.calls()[0].a0, 10u);
    EXPECT_EQ(mem.u8(record_a + 0x2DB), c.response);
    EXPECT_EQ(mem.u8(record_b + 0x2DA), c.effect);
    EXPECT_EQ(mem.u8(record_a + 0x2D9), c.action);
}
// For class 14 the response holds with draw 5 at clock 30, but fails with draw 4, or with draw 9
// at clock 29.5. For class 13 at clock 30, draw 8 fails, 7 holds with the effect flag still 1, and
// 0 holds with it cleared; at clock 10 even draw 9 holds. Classes 15 and 20 fail at clock 40
// whatever the draw shown.
INSTANTIATE_TEST_SUITE_P(Classes, TimedResponse, testing::Values(
    TimedCase{14, 5, 30.0f, 1, 0, 0x55}, TimedCase{14, 4, 30.0f, 0, 1, 0x55}, TimedCase{14, 9, 29.5f, 0, 1, 0x55},
    TimedCase{13, 8, 30.0f, 0, 1, 0x55}, TimedCase{13, 7, 30.0f, 1, 1, 1}, TimedCase{13, 0, 30.0f, 1, 0, 1},
    TimedCase{13, 0, 10.0f, 1, 1, 1}, TimedCase{13, 9, 10.0f, 1, 1, 1},
    TimedCase{15, 0, 40.0f, 0, 1, 0x55}, TimedCase{20, 9, 40.0f, 0, 1, 0x55}, TimedCase{12, 9, 40.0f, 0x55, 0x55, 0x55}));

// ---- level_percentage, roll_contest_points ----

class Levels : public ExchangeContests {
protected:
    void SetUp() override {
        ExchangeContests::SetUp();
        level = std::make_unique<testbench::PatchedEntryFake>(0x80378EBC, velquora::section_156::level_from_experience);
        draw = std::make_unique<testbench::PatchedEntryFake>(0x8022B640, s20::rng_next_u16);
    }
    void TearDown() override {
        level.reset();
        draw.reset();
        ExchangeContests::TearDown();
    }
    // Held through the base type, which offers the scripting and call log the tests use. The
    // object created is a `PatchedEntryFake` and is deleted through this pointer, so
    // `RecordingFake` needs a virtual destructor.
    std::unique_ptr<testbench::RecordingFake> level;
    std::unique_ptr<testbench::PatchedEntryFake> draw;
};

TEST_F(Levels, ThePercentageTableByLevelUpTo99) {
    // The fixture's table holds 100 - i at index i.
    const std::pair<int32_t, uint32_t> cases[] = {{0, 100}, {5, 95}, {99, 1}, {150, 1}, {-3, 100}};
    // The level is clamped to the table's ends before the lookup: 150 reads index 99 and gives 1,
    // and -3 reads index 0 and gives 100.
    for (const auto& [l, percent] : cases) {
        level->script_returns({l});
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(level_percentage, {record_b}).v0_u32(), percent) << "level " << l;
        EXPECT_EQ(changes(before, {}), "");
        // The same fake serves the whole loop, so `back()` picks the call made in this iteration.
        EXPECT_EQ(level->calls().back().a0, record_b);
    }
}

// {level, divisor, draws, points, range of each draw}
struct RollCase { int32_t level; uint32_t divisor; std::vector<int32_t> draws; uint32_t points; uint32_t range; };
std::ostream& operator<<(std::ostream& os, const RollCase& c) { return os << "level " << c.level << " divisor " << c.divisor; }
class Roll : public Levels, public testing::WithParamInterface<RollCase> {};
// The routine asks for the level, makes that many draws, sums them and divides with rounding.
// Level 7 with divisor 3 draws 5 seven times: 35 / 3 = 11.67, which gives 12. A level of zero or
// below makes no draw and returns 0.
TEST_P(Roll, LevelDrawsBelow200OverTheLevelDividedAndRounded) {
    const RollCase& c = GetParam();
    level->script_returns({c.level});
    draw->script_returns(c.draws);
    const testbench::MemorySnapshot before(rdram());
    // The added 0x100 checks that just the low byte of the divisor argument counts. With divisor 1
    // the register holds 0x101, and dividing 150 by that whole value would not give 150.
    EXPECT_EQ(call(roll_points, {record_a, 0x100u + c.divisor}).v0_u32(), c.points);
    ASSERT_EQ(draw->calls().size(), c.draws.size());
    // The range is 200 divided by the level with the fraction dropped: 66 for level 3, 28 for
    // level 7.
    for (const auto& call : draw->calls()) EXPECT_EQ(call.a0, c.range);
    EXPECT_EQ(changes(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Levels, Roll, testing::Values(
    RollCase{0, 1, {}, 0, 0}, RollCase{-2, 1, {}, 0, 0}, RollCase{1, 1, {150}, 150, 200},
    RollCase{3, 2, {10, 20, 31}, 31, 66},              // 61 / 2 = 30.5, rounded up
    RollCase{7, 3, {5, 5, 5, 5, 5, 5, 5}, 12, 28}, RollCase{2, 3, {1, 0}, 0, 100}));

// ---- the three scored contests ----

struct ContestCase {
    // This is the address that gets called, and the test also compares it to pick the divisor, the
    // flag rule and the counter expectation.
    uint32_t contest;
    // The prefixes stand for the responder R (`record_b`) and the acting side A (`record_a`). The
    // scores use the differences R minus A: 10 - 4 = 6 at +0x52 and 20 - 15 = 5 at +0x54.
    int16_t r52, a52, r54, a54;
    // The high byte supplies the T term, so 0x0300 contributes 3.
    uint16_t r56;
    int8_t r_bias;
    // Both sides hold a value for the same move, the one named by the acting side's action. `v_r`
    // enters the responder's score and `v_a` is multiplied by the percentage for the acting
    // side's.
    int16_t v_r, v_a;
    uint8_t counter_kind;
    int16_t counter_value;
    int32_t roll, percent;
    // `uses` is the u and `bonus` a part of the e in the scoring formula. In the first case e is 1
    // plus a stance bonus of -1, so A = 10 x 2 + 0 = 20. In contest 2, a use count of 10 brings A
    // from 90 down to 0.
    uint8_t uses, bonus;
    int8_t stance_bonus;
    uint8_t factor;
    bool responder_wins;
    uint8_t factor_after;
};
// The stream is put back to decimal after the address, otherwise the factor would print in
// hexadecimal too.
std::ostream& operator<<(std::ostream& os, const ContestCase& c) {
    return os << "contest " << std::hex << c.contest << std::dec << " factor " << int{c.factor};
}
class ScoredContest : public ExchangeContests, public testing::WithParamInterface<ContestCase> {
protected:
    void SetUp() override {
        ExchangeContests::SetUp();
        roll = std::make_unique<testbench::PatchedEntryFake>(roll_points, s20::roll_contest_points);
        percent = std::make_unique<testbench::PatchedEntryFake>(level_percentage, s20::level_percentage);
    }
    void TearDown() override {
        roll.reset();
        percent.reset();
        ExchangeContests::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> roll, percent;
};
TEST_P(ScoredContest, ScoresDecideTheFlagsAndTheResponseFactor) {
    const ContestCase& c = GetParam();
    // 40 is used both as the number of the counter action and as the index of the responder's move
    // that supplies kind and value, so the two must stay equal.
    constexpr uint32_t move = 6, counter = 40;
    write_action(5, {.score_bonus = c.bonus, .move = move, .stance_bonus = {0, c.stance_bonus, 0}, .counter_action = counter});
    take_action(record_a, 5);
    mem.write_u32(record_a + 0x38, 1u << 23);  // stance index 1
    mem.write_u16(record_b + 0x52, static_cast<uint16_t>(c.r52));
    mem.write_u16(record_a + 0x52, static_cast<uint16_t>(c.a52));
    mem.write_u16(record_b + 0x54, static_cast<uint16_t>(c.r54));
    mem.write_u16(record_a + 0x54, static_cast<uint16_t>(c.a54));
    mem.write_u16(record_b + 0x56, c.r56);
    mem.write_u8(record_b + 0x2D, static_cast<uint8_t>(c.r_bias));
    write_move(record_b, move, 1, c.v_r);
    write_move(record_a, move, 1, c.v_a, c.uses);
    write_move(record_b, counter, c.counter_kind, c.counter_value);
    mem.write_u8(record_b + 0x399, c.factor);
    // The responder starts on action 2, which differs from counter action 40, so a replaced entry
    // and number can be told from ones left alone.
    mem.write_u32(record_b + 0x2D4, action_entry(2));
    mem.write_u8(record_b + 0x2D9, 2);
    roll->script_returns({c.roll});
    percent->script_returns({c.percent});
    const testbench::MemorySnapshot before(rdram());
    call(c.contest, {record_b, record_a});
    EXPECT_EQ(changes(before, {{record_b + 0x2D4, 4}, {record_b + 0x2D9, 3}, {record_a + 0x2DA, 2}, {record_b + 0x399, 1}}), "");
    ASSERT_EQ(roll->calls().size(), 1u);
    EXPECT_EQ(roll->calls()[0].a0, record_b);
    // The contest number doubles as the divisor for the roll, so the same draws weigh less in the
    // later contests.
    EXPECT_EQ(roll->calls()[0].a1, c.contest == contest_1 ? 1u : c.contest == contest_2 ? 2u : 3u);
    ASSERT_EQ(percent->calls().size(), 1u);
    EXPECT_EQ(percent->calls()[0].a0, record_a);
    // The tie rule differs by contest. Contest 1 and the counter contest need a strictly higher
    // responder score, so 23 against 23 and 18 against 18 go to the acting side, while 10 against
    // 10 in contest 2 goes to the responder.
    EXPECT_EQ(mem.u8(record_b + 0x2DA), c.responder_wins ? 1 : 0);
    EXPECT_EQ(mem.u8(record_b + 0x2DB), c.responder_wins ? 1 : 0);
    // Winning contest 1 does not clear the acting side's effect flag; a responder win in the other
    // two does.
    EXPECT_EQ(mem.u8(record_a + 0x2DA), c.responder_wins && c.contest != contest_1 ? 0 : 1);
    // A responder win lowers the factor by 5, 10 or 20 for contest 1, contest 2 and the counter
    // contest, and a loss raises it by 20, 40 or 80, capped at 255. The reduction is skipped when
    // it would reach zero: in the counter contest 21 becomes 1, but 20 stays 20.
    EXPECT_EQ(mem.u8(record_b + 0x399), c.factor_after);
    // Only a responder win in the counter contest switches the responder to the counter action.
    // The entry pointer and the action number must move together, so both are checked.
    const bool counters = c.responder_wins && c.contest == contest_counter;
    EXPECT_EQ(mem.u32(record_b + 0x2D4), counters ? action_entry(counter) : action_entry(2));
    EXPECT_EQ(mem.u8(record_b + 0x2D9), counters ? counter : 2);
}
// Contest 1: R = D54 5 + v 7 + T 3 + bias -2 + D52 6 + roll 4 = 23 at factor 100; A = (100 - 2u) x (v x P + e) / 100.
// Contest 2: R = D54 + T + D52 + roll + v (doubled when negative); the counter adds kind x value of R's counter
// move and triples a negative v.
INSTANTIATE_TEST_SUITE_P(Contests, ScoredContest, testing::Values(
    ContestCase{contest_1, 10, 4, 20, 15, 0x0300, -2, 7, 10, 0, 0, 4, 2, 0, 1, -1, 100, true, 95},    // 23 > 20
    ContestCase{contest_1, 10, 4, 20, 15, 0x0300, -2, 7, 10, 0, 0, 4, 2, 0, 3, 0, 100, false, 120},   // tie 23: acting side
    ContestCase{contest_1, 10, 4, 20, 15, 0x0300, -2, 7, 10, 0, 0, 4, 2, 0, 40, 0, 250, false, 255},  // 58 < 60; 250 + 20 stops at 255
    ContestCase{contest_1, 10, 4, 20, 15, 0x0300, -2, 7, 0, 0, 0, 4, 2, 0, 0, 0, 5, true, 5},         // 1 > 0; 5 stays
    ContestCase{contest_1, 10, 4, 20, 15, 0x0300, -2, 7, 10, 0, 0, 4, 2, 10, 3, 0, 100, true, 95},    // 80 % of 23
    ContestCase{contest_1, 10, 4, 20, 15, 0x0300, -2, 7, 5, 0, 0, 4, 2, 0, 1, -1, 50, true, 45},      // 11.5 + 0.5 = 12 > 10
    ContestCase{contest_2, 10, 4, 20, 15, 0x0300, 0, -4, 10, 0, 0, 4, 1, 0, 0, 0, 100, true, 90},     // tie 10: the responder
    ContestCase{contest_2, 10, 4, 20, 15, 0x0300, 0, -4, 11, 0, 0, 4, 1, 0, 0, 0, 100, false, 140},
    ContestCase{contest_2, 10, 4, 20, 15, 0x0300, 0, -4, 90, 0, 0, 4, 1, 10, 0, 0, 100, true, 90},    // use count 10: 0
    ContestCase{contest_2, 10, 4, 20, 15, 0x0300, 0, -4, 30, 0, 0, 4, 1, 0, 0, 0, 230, false, 255},  // 23 < 30
    ContestCase{contest_counter, 10, 4, 20, 15, 0x0300, 0, -2, 18, 2, 3, 4, 1, 0, 0, 0, 100, false, 180},  // tie 18: acting
    ContestCase{contest_counter, 10, 4, 20, 15, 0x0300, 0, -2, 17, 2, 3, 4, 1, 0, 0, 0, 100, true, 80},
    ContestCase{contest_counter, 10, 4, 20, 15, 0x0300, 0, -2, 3, 2, 3, 4, 1, 0, 0, 0, 21, true, 1},   // 3.78 -> 4 > 3
    ContestCase{contest_counter, 10, 4, 20, 15, 0x0300, 0, -2, 3, 2, 3, 4, 1, 0, 0, 0, 20, true, 20}));  // 20 stays

}  // namespace
