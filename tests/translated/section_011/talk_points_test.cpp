// Talk points on the real position test, distance test, angle routines and
// action request: the cone behind the point and the facing test, variants A
// and B with and without item 39 through the countdown and the cooldown, and
// variant C's message table; the lost states wait for the request to end.
#include <bit>

#include "placed_fixture.h"
#include "testbench/angle_tables.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace state_test {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

// The tests put a talk point and a player into guest memory, run one state by its address and read
// what it wrote into the game state. The entry that sets a task's handler is faked, so a state
// change shows as a recorded address and the test must run the next state itself. Control goes
// from idle to wait and on to the message states, or from wait to lost when the position test
// fails. The states and the field module talk through the request at +0x18E, the mode at +0x192,
// the report at +0x194 and the ready answer at +0x196.
constexpr uint32_t talk_test = 0x80135E60;
constexpr uint32_t player_object = 0x80311100, player = 0x80312100;
constexpr uint32_t first_message = 0x80217F5C, second_message = 0x80217FB0, message_table = 0x8017AC24;
// The counts lie 8 bytes apart, so item 39 is at 0x8017E000 + 312. The tests write 1 or 2 here,
// and both take the path with the second message.
constexpr uint32_t item_39_count = 0x8017E000 + 8 * 39;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Holds the scene that the variants share. The calls recorded by the fakes pile up over a whole
// test unless it clears them, so a count covers all the states run so far.
class TalkPoints : public PlacedTaskTest {
protected:
    testbench::PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
    testbench::PatchedEntryFake message{s6::start_message_address, s6::start_message};
    // An answer of 0 means the message still shows and 1 means it is gone; the states that wait
    // for the player to read poll this.
    testbench::PatchedEntryFake idle_query{s6::message_idle_address, s6::message_idle};
    testbench::PatchedEntryFake sound{s6::play_sound_alt_address, s6::play_sound_alt};
    void SetUp() override {
        PlacedTaskTest::SetUp();
        testbench::write_angle_tables(rdram());
        // The player is reached in two steps, from the game state to the object and from its +0x2C
        // to the record that place_player fills. Both links must stand before a state or the
        // position test runs.
        mem.write_u32(game_state + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player);
        mem.write_u8(placed_spawn + 0x11, 20);  // radius
        // An arbitrary mark for A and B, which copy it to game_state + 0x16 on the path with item
        // 39. Variant C uses the same byte as an index into its message table.
        mem.write_u8(placed_spawn + 0x12, 0x5A);
        // The three view values differ, one for each of A, B and C in this order, so a variant
        // that loads its neighbour's constant fails.
        mem.write_f32(0x8018DB68, 2.25f);
        mem.write_f32(0x8018DB6C, 3.5f);
        mem.write_f32(0x8018DB70, 4.75f);
        place_talk_point(0.0f, 0.0f, 0);
    }
    // Yaw counts 8192 units to the full turn: 0 looks along +z, 2048 along +x and 4096 along -z.
    void place_talk_point(float x, float z, int16_t yaw) {
        mem.write_f32(placed_kind + 0x04, x);
        mem.write_f32(placed_kind + 0x08, 0.0f);
        mem.write_f32(placed_kind + 0x0C, z);
        mem.write_u16(placed_kind + 0x12, static_cast<uint16_t>(yaw));
    }
    void place_player(float x, float z, int32_t yaw) {
        mem.write_f32(player + 0x04, x);
        mem.write_f32(player + 0x08, 0.0f);
        mem.write_f32(player + 0x0C, z);
        mem.write_u16(player + 0x12, static_cast<uint16_t>(yaw));
    }
    // Calls the position test directly, without a state around it. The floats are passed as F32,
    // and back moves the tip of the cone that many units behind the point.
    uint32_t test(float radius, uint32_t skip_facing, float back) {
        return call_u32(talk_test, {t, testbench::F32{radius}, skip_facing, testbench::F32{back}});
    }
    // Gives the handler set last in the whole test, or 0 if none was set. A state that stays put
    // sets nothing, so the value from an earlier run remains and an unchanged result means no
    // switch.
    uint32_t last_handler() const { return handler.calls().empty() ? 0 : handler.calls().back().a1; }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> ids;
        for (const auto& c : sound.calls()) ids.push_back(c.a0);
        return ids;
    }
};

// One position of the player and the answer expected. The radius is 20 in all cases; skip_facing
// and back are passed on as they stand.
struct ConeCase {
    const char* name;
    float x, z;
    int32_t player_yaw;
    uint32_t skip_facing;
    float back;
    uint32_t result;
};
// Uses the real position test, so the expected results depend on the angle tables written in
// SetUp.
class TalkCone : public TalkPoints, public ::testing::WithParamInterface<ConeCase> {};

// The player must be within the radius, within 512 units (22.5 degrees) of the point's facing and,
// unless the facing test is skipped, turned to the point within 1024 units (45 degrees). The limit
// itself passes: 4096 - 1024 gives 1 and 4096 + 1025 gives 0. The flag 0x100 still tests the
// facing while 1 does not, so its low byte decides.
TEST_P(TalkCone, DecidesWhetherThePlayerIsInPosition) {
    const ConeCase& c = GetParam();
    place_player(c.x, c.z, c.player_yaw);
    EXPECT_EQ(test(20.0f, c.skip_facing, c.back), c.result);
}
// The point at the origin faces +z (yaw 0); a player facing it has yaw 4096.
INSTANTIATE_TEST_SUITE_P(
    Cases, TalkCone,
    ::testing::Values(ConeCase{"InFrontFacingIt", 0.0f, 10.0f, 4096, 0, 0.0f, 1},
                      ConeCase{"Behind", 0.0f, -10.0f, 0, 0, 5.0f, 0},
                      ConeCase{"OutsideTheRadius", 0.0f, 25.0f, 4096, 0, 0.0f, 0},
                      // 30 degrees off the facing (682 units) from the point itself: outside +-512 ...
                      ConeCase{"BesideWithoutBackOffset", 5.0f, 8.660254f, 4096, 0, 0.0f, 0},
                      // ... but seen from 5 units behind it only 457 units: inside.
                      ConeCase{"BesideWithBackOffset", 5.0f, 8.660254f, 4096, 0, 5.0f, 1},
                      ConeCase{"TurnedAwayStopsAStart", 0.0f, 10.0f, 4096 + 1100, 0x100, 0.0f, 0},
                      ConeCase{"TurnedAwayKeepsAWait", 0.0f, 10.0f, 4096 + 1100, 1, 0.0f, 1},
                      ConeCase{"FacingAtTheLimit", 0.0f, 10.0f, 4096 - 1024, 0, 0.0f, 1},
                      ConeCase{"FacingPastTheLimit", 0.0f, 10.0f, 4096 + 1025, 0, 0.0f, 0}),
    [](const ::testing::TestParamInfo<ConeCase>& p) { return std::string(p.param.name); });

// The addresses of one variant's seven states and the numbers in which the variants differ.
// idle_back is the offset given to the position test, stand lies in front of the point and behind
// at its back, both measured along its facing. sounds covers the path with item 39 only, as both
// variants play 987 without the item.
struct VariantCase {
    const char* name;
    uint32_t idle, wait, act, countdown, end, cooldown, lost;
    float idle_back, stand, behind, view;
    bool sounds;
};
// Runs each test for A and for B. Since the point faces +x, the offsets show up in x alone and z
// stays 50.
class TalkAB : public TalkPoints, public ::testing::WithParamInterface<VariantCase> {
protected:
    // The point at (100, 50) faces +x (yaw 2048); the player stands 10 in front, facing it.
    void SetUp() override {
        TalkPoints::SetUp();
        place_talk_point(100.0f, 50.0f, 2048);
        place_player(110.0f, 50.0f, 2048 + 4096);
    }
};

// For A the stand point is 100 + 7 = 107 and the view point 100 - 5 = 95; for B they are 110 and
// 92. The request at +0x18E and mode 5 are what the field module looks for before it answers
// ready.
TEST_P(TalkAB, IdleAsksForTheTalkAndWritesTheStandPointAndTheView) {
    const VariantCase& c = GetParam();
    run(c.idle);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x192), 5u);
    EXPECT_EQ(mem.f32(game_state + 0x198), 100.0f + c.stand);
    EXPECT_EQ(mem.f32(game_state + 0x1A0), 50.0f);
    EXPECT_EQ(mem.f32(game_state + 0xF14), 100.0f - c.behind);
    EXPECT_EQ(mem.f32(game_state + 0xF18), 50.0f);
    EXPECT_EQ(mem.f32(game_state + 0xF04), c.view);
    EXPECT_EQ(mem.f32(game_state + 0xF08), 1.0f);
    EXPECT_EQ(mem.u32(game_state + 0xF10), 0x0168003Eu);
    EXPECT_EQ(mem.u16(game_state + 0xF0C), 0u);
    EXPECT_EQ(mem.u16(game_state + 0xF00), 0x1100u);
    EXPECT_EQ(last_handler(), c.wait);
}

// The mode 9 of the other request is overwritten and the task still goes on to the wait. Idle
// therefore doesn't make these writes depend on whether its own request was accepted.
TEST_P(TalkAB, IdleWritesModeFiveEvenWhenTheRequestWasRefused) {
    const VariantCase& c = GetParam();
    mem.write_u16(game_state + 0x18E, 1);  // another request is active
    mem.write_u16(game_state + 0x192, 9);
    run(c.idle);
    EXPECT_EQ(mem.u16(game_state + 0x192), 5u);
    EXPECT_EQ(mem.u16(game_state + 0xF00), 0x1100u);
    EXPECT_EQ(last_handler(), c.wait);
}

// Here the position test is faked to catch its arguments. The wait uses 8 for both variants, while
// idle uses 5 for A and 8 for B. Only the low byte of the flag is compared, since that is the part
// the real test looks at.
TEST_P(TalkAB, IdleAndWaitUseTheirBackOffsetsAndOnlyIdleTestsTheFacing) {
    const VariantCase& c = GetParam();
    testbench::PatchedEntryFake position{s11::talk_test_address, s11::talk_test};
    run(c.idle);
    run(c.wait);
    ASSERT_EQ(position.calls().size(), 2u);
    EXPECT_EQ(position.calls()[0].a1, bits(20.0f));
    EXPECT_EQ(position.calls()[0].a2 & 0xFF, 0u);
    EXPECT_EQ(position.calls()[0].a3, bits(c.idle_back));
    EXPECT_EQ(position.calls()[1].a2 & 0xFF, 1u);
    EXPECT_EQ(position.calls()[1].a3, bits(8.0f));
    EXPECT_EQ(last_handler(), c.lost) << "the scripted test failed in the wait";
}

// Follows one talk from the wait to idle again. The steps build on each other: counter, report and
// recorded calls carry over from one state to the next, so their order can't be changed.
TEST_P(TalkAB, WithItem39TheSecondMessageFollowsACountdown) {
    const VariantCase& c = GetParam();
    mem.write_u8(item_39_count, 1);
    run(c.wait);
    EXPECT_TRUE(message.calls().empty()) << "the action is not ready";
    EXPECT_TRUE(handler.calls().empty());
    // 2000 units off is past the limit of 1024, so idle would refuse this player. The wait passes
    // the flag that skips the facing test and carries on.
    place_player(110.0f, 50.0f, 2048 + 4096 + 2000);  // turned away: the wait goes on
    mem.write_u16(game_state + 0x196, 1);
    run(c.wait);
    ASSERT_EQ(message.calls().size(), 1u);
    EXPECT_EQ(message.calls()[0].a0, first_message);
    EXPECT_EQ(sounds(), c.sounds ? std::vector<uint32_t>{987} : std::vector<uint32_t>{});
    EXPECT_EQ(mem.u8(game_state + 0x16), 0x5A);
    EXPECT_EQ(last_handler(), c.act);

    // Two runs of the message state: the first gets 0 and must stay, the second gets 1 and must
    // start the countdown.
    idle_query.script_returns({0, 1});
    run(c.act);
    EXPECT_EQ(last_handler(), c.act) << "the first message still shows";
    run(c.act);
    EXPECT_EQ(mem.u16(game_state + 0x194), 1u);
    EXPECT_EQ(mem.u16(game_state + 0x192), 4u);
    EXPECT_EQ(mem.u32(game_state + 0xF10), 0x02A80003u);
    EXPECT_EQ(mem.u16(game_state + 0xF00), 0x1000u);
    EXPECT_EQ(mem.f32(game_state + 0xF08), 3.0f);
    // The countdown starts at 64 and ends when it falls below zero, which takes 65 runs and not
    // 64.
    EXPECT_EQ(mem.u16(t + 0x90), 64u);
    EXPECT_EQ(last_handler(), c.countdown);

    sound.clear_calls();
    // In A the sound 990 comes on the 33rd run, when the counter goes from 32 to 31. The check on
    // every frame also proves that it isn't played again up to the 64th; B stays silent
    // throughout.
    for (int frame = 1; frame <= 64; ++frame) {
        run(c.countdown);
        ASSERT_EQ(sound.calls().size(), c.sounds && frame >= 33 ? 1u : 0u) << frame;
        if (c.sounds && frame >= 33) {
            EXPECT_EQ(sound.calls()[0].a0, 990u);
        }
    }
    EXPECT_EQ(message.calls().size(), 1u) << "64 frames counted";
    run(c.countdown);  // the 65th
    ASSERT_EQ(message.calls().size(), 2u);
    EXPECT_EQ(message.calls()[1].a0, second_message);
    // This sound is expected of both variants, so c.sounds plays no part here.
    EXPECT_EQ(sound.calls().back().a0, 988u);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x90)), -1);
    EXPECT_EQ(last_handler(), c.end);

    sound.clear_calls();
    // The message state has already left a 1 in the report. It is cleared so that the 1 found
    // later must come from the end state, and only once the second message is gone.
    mem.write_u16(game_state + 0x194, 0);
    idle_query.script_returns({0, 1});
    run(c.end);
    EXPECT_EQ(mem.u16(game_state + 0x194), 0u) << "the second message still shows";
    run(c.end);
    EXPECT_EQ(sounds(), c.sounds ? std::vector<uint32_t>{990} : std::vector<uint32_t>{});
    EXPECT_EQ(mem.u16(game_state + 0x194), 1u);
    EXPECT_EQ(last_handler(), c.cooldown);

    // The player still stands 10 units away, so the cooldown reports 2 and stays; this keeps a
    // finished talk from starting again at once.
    run(c.cooldown);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    EXPECT_EQ(last_handler(), c.cooldown) << "49 units away: within 20 + 30";
    // Exactly 50 units from the point, which is 20 + 30: the limit itself already counts as
    // outside.
    place_player(150.0f, 50.0f, 0);
    run(c.cooldown);
    EXPECT_EQ(last_handler(), c.idle);
}

// Without the item the wait goes straight to the end state and skips the message state and the
// countdown. The 0x11 written beforehand must survive, since the byte from the spawn record is
// copied only with the item.
TEST_P(TalkAB, WithoutTheItemOnlyTheFirstMessageInModeOne) {
    const VariantCase& c = GetParam();
    mem.write_u16(game_state + 0x196, 1);
    mem.write_u8(game_state + 0x16, 0x11);
    run(c.wait);
    ASSERT_EQ(message.calls().size(), 1u);
    EXPECT_EQ(message.calls()[0].a0, first_message);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{987});
    EXPECT_EQ(mem.u16(game_state + 0x192), 1u);
    EXPECT_EQ(mem.u8(game_state + 0x16), 0x11);
    EXPECT_EQ(last_handler(), c.end);
}

// At 15 units the player is inside the radius of 20, so it is the angle that fails: about 62
// degrees off the facing, even seen from 8 units behind the point. The lost state reports 2 and
// may return to idle only when the request at +0x18E is zero.
TEST_P(TalkAB, LostWhenThePlayerLeavesThenIdleOnceTheRequestIsOver) {
    const VariantCase& c = GetParam();
    place_player(100.0f, 50.0f - 15.0f, 0);  // beside the point, outside the cone
    run(c.wait);
    EXPECT_EQ(last_handler(), c.lost);
    mem.write_u16(game_state + 0x18E, 1);
    run(c.lost);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    EXPECT_EQ(last_handler(), c.lost);
    mem.write_u16(game_state + 0x18E, 0);
    run(c.lost);
    EXPECT_EQ(last_handler(), c.idle);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, TalkAB,
    ::testing::Values(VariantCase{"A", 0x80136000, 0x801361C8, 0x801362DC, 0x80136354, 0x801363C8, 0x8013643C,
                                  0x801364B4, 5.0f, 7.0f, 5.0f, 2.25f, true},
                      VariantCase{"B", 0x801364F4, 0x801366BC, 0x801367C8, 0x80136840, 0x80136898, 0x80136900,
                                  0x80136978, 8.0f, 10.0f, 8.0f, 3.5f, false}),
    [](const ::testing::TestParamInfo<VariantCase>& p) { return std::string(p.param.name); });

// The field support module's side of the action, as it promises it: it takes a
// talk set-up request (+0x18E = 1, mode 5), clears the report and answers ready;
// once the talk point reports done it lets the request go.
void field_module_frame(testbench::GuestMemory& mem) {
    // The ready answer must still be 0, so the report is cleared once at the start of a talk and
    // not again under a running one.
    if (mem.u16(game_state + 0x18E) == 1 && mem.u16(game_state + 0x192) == 5 && mem.u16(game_state + 0x196) == 0) {
        mem.write_u16(game_state + 0x194, 0);
        mem.write_u16(game_state + 0x196, 1);
    }
    // Only a report of 2 ends the request; the 1 that the states write in between leaves it
    // active.
    if (mem.u16(game_state + 0x194) == 2) mem.write_u16(game_state + 0x18E, 0);
}

// Lets the states and the module answer each other in place of flags set by hand. The module runs
// after the task in each frame, so the ready answer to idle's request is there for the wait in the
// next frame.
TEST_F(TalkPoints, AWholeTalkOfAWithTheFieldModulesAnswers) {
    place_talk_point(0.0f, 0.0f, 0);
    place_player(0.0f, 10.0f, 4096);
    mem.write_u8(item_39_count, 2);
    // No scripted answers and 1 for all further calls: every message counts as gone at once, which
    // leaves the countdown as the only long state.
    idle_query.script_returns({}, 1);
    uint32_t state = 0x80136000;
    std::vector<uint32_t> visited{state};
    // Idle, wait, message and end take one run each and the countdown 65, so the cooldown is
    // reached after 69 frames. The remaining 11 let it report 2 and the module release the
    // request. A seventh state would stop the loop early.
    for (int frame = 0; frame < 80 && visited.size() < 7; ++frame) {
        run(state);
        field_module_frame(mem);
        if (last_handler() != 0 && last_handler() != state) visited.push_back(state = last_handler());
    }
    const std::vector<uint32_t> expected{0x80136000, 0x801361C8, 0x801362DC, 0x80136354, 0x801363C8, 0x8013643C};
    ASSERT_GE(visited.size(), expected.size());
    EXPECT_EQ(std::vector<uint32_t>(visited.begin(), visited.begin() + 6), expected);
    EXPECT_EQ(message.calls().size(), 2u);
    EXPECT_EQ(mem.u16(game_state + 0x18E), 0u) << "the module let the request go after the report";
    place_player(0.0f, 60.0f, 4096);
    run(state);
    EXPECT_EQ(last_handler(), 0x80136000u) << "idle again beyond the radius + 30";
}

constexpr uint32_t c_idle = 0x801369B8, c_wait = 0x80136B0C, c_end = 0x80136BE0, c_lost = 0x80136C68;

// C reads its message from a table by the byte at +0x12 of the spawn record. Its stand point is 20
// units in front, z 40 - 20 = 20 as the point faces -z, and its view point is the talk point
// itself.
TEST_F(TalkPoints, VariantCShowsTheMessageOfItsTableEntry) {
    place_talk_point(-30.0f, 40.0f, 4096);  // faces -z
    place_player(-30.0f, 30.0f, 0);
    testbench::PatchedEntryFake position{s11::talk_test_address, s11::talk_test};
    // One answer for idle and two for the wait, which runs once before the action is ready and
    // once after. The third recorded call is therefore the wait that shows the message.
    position.script_returns({1, 1, 1});
    run(c_idle);
    EXPECT_EQ(position.calls()[0].a3, bits(0.0f));
    EXPECT_EQ(position.calls()[0].a2 & 0xFF, 0u);
    EXPECT_EQ(mem.u16(game_state + 0x192), 5u);
    EXPECT_EQ(mem.f32(game_state + 0x198), -30.0f);
    EXPECT_EQ(mem.f32(game_state + 0x1A0), 20.0f);
    EXPECT_EQ(mem.f32(game_state + 0xF14), -30.0f);
    EXPECT_EQ(mem.f32(game_state + 0xF18), 40.0f);
    EXPECT_EQ(mem.f32(game_state + 0xF04), 4.75f);
    EXPECT_EQ(mem.u16(game_state + 0xF00), 0x1100u);
    EXPECT_EQ(last_handler(), c_wait);

    // Index 3 picks the word at table + 12. The five words differ, so an index that is off by one
    // is noticed.
    mem.write_u8(placed_spawn + 0x12, 3);
    mem.write_words(message_table, {0x80400000, 0x80400010, 0x80400020, 0x80400030, 0x80400040});
    run(c_wait);
    EXPECT_TRUE(message.calls().empty());
    mem.write_u16(game_state + 0x196, 1);
    run(c_wait);
    EXPECT_EQ(position.calls()[2].a2 & 0xFF, 1u);
    ASSERT_EQ(message.calls().size(), 1u);
    EXPECT_EQ(message.calls()[0].a0, 0x80400030u) << "the fourth word";
    EXPECT_EQ(mem.u16(game_state + 0x192), 1u);
    EXPECT_TRUE(sound.calls().empty());
    EXPECT_EQ(last_handler(), c_end);
}

// C has no separate cooldown: its end state waits for the message, reports 2 and then watches the
// distance itself. At 30 units it stays and at 45, past 20 + 20, it goes to idle.
TEST_F(TalkPoints, VariantCEndsBeyondItsRadiusPlus20AndLosesLikeA) {
    place_player(0.0f, 30.0f, 0);
    idle_query.script_returns({0, 1, 1});
    run(c_end);
    EXPECT_EQ(mem.u16(game_state + 0x194), 0u) << "nothing written while the message shows";
    EXPECT_TRUE(handler.calls().empty());
    run(c_end);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    EXPECT_TRUE(handler.calls().empty()) << "30 units: within 20 + 20";
    place_player(0.0f, 45.0f, 0);
    run(c_end);
    EXPECT_EQ(last_handler(), c_idle);

    // 60 units is outside the radius, so the real position test fails in the wait. With the
    // request already zero, a single run of the lost state both reports 2 and returns to idle.
    place_player(0.0f, 60.0f, 0);
    run(c_wait);
    EXPECT_EQ(last_handler(), c_lost);
    mem.write_u16(game_state + 0x18E, 0);
    run(c_lost);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2u);
    EXPECT_EQ(last_handler(), c_idle);
}

}  // namespace
}  // namespace state_test
