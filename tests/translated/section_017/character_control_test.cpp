// The character-control handler: the hand-overs, the pause, the frame's
// set-up (model step, stick, heading, counters), the dispatch on the played
// motion, the direction rules and the default path in the box world; and the
// three part-mask functions.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "section17_rig.h"
#include "velquora/game_globals.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_035.h"
#include "velquora/section_153.h"
#include "velquora/section_011.h"
#include "velquora/section_006.h"

namespace {

using namespace section17_rig;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
// Guest address the tests call and also store as the task's handler word. A row or check that
// still finds this value in the word after a frame shows that no hand-over took place.
constexpr uint32_t handler = 0x801E5010;
constexpr uint32_t objects_array = 0x8008DA88;

// Arguments recorded from the guest stack are raw words, so expected floats are turned into their
// bit patterns and compared exactly, without a tolerance.
uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// Shared fixture: one floor quad at height 0 reaching from -100 to 100 on both axes, the player at
// (10, 0, 20) with yaw 0, and the handler installed in the task. A test that wants no ground, or
// other ground, has to clear the quads first, because a quad it adds would lie beside this one.
class CharacterControl : public Section17Test {
protected:
    void SetUp() override {
        Section17Test::SetUp();
        // Solid ground under the player, nothing in front.
        world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f, 1);
        set_player(10.0f, 0.0f, 20.0f, 0);
        // A hand-over shows as a change of this word. A test that goes on after one and wants to
        // see the next has to write the handler back first.
        mem.write_u32(character.task + 0x1C, handler);
    }
    void set_flags(uint16_t flags) { mem.write_u16(gs::address + gs::control_flags, flags); }
    uint16_t flags() const { return mem.u16(gs::address + gs::control_flags); }
    uint32_t handler_word() const { return mem.u32(character.task + 0x1C); }
    uint8_t byte_230() const { return mem.u8(gs::address + 0x230); }
    // One call of the handler as the task walk makes it.
    void run(uint16_t held = 0, uint16_t pressed = 0, int16_t stick_x = 0, int16_t stick_y = 0) {
        // The pad is written first so that the handler reads this frame's input; the default
        // arguments stand for released buttons and a centred stick. The handler is called by its
        // address, so the task's handler word does not choose what runs here. The walk through the
        // task tree is what honours that word, and one test below uses it for that reason.
        set_pad(held, pressed, stick_x, stick_y);
        call(velquora::section_6::collect_task_objects_address, {character.task});
        call(handler, {character.task, objects_array});
    }
};

// ---- the part mask ---------------------------------------------------------------------------

struct MaskRow {
    // One row for each of the three mask functions: the mask word before the call, the argument
    // with noise in its upper half, and the word expected afterwards.
    const char* name;
    uint32_t address;
    uint32_t before;
    uint32_t argument;
    uint32_t after;
};
// Lets a failing parameterised test print the row's name where gtest would otherwise dump the
// bytes of the struct. The other row types have the same operator for the same reason.
std::ostream& operator<<(std::ostream& os, const MaskRow& r) { return os << r.name; }
class PartMask : public CharacterControl, public ::testing::WithParamInterface<MaskRow> {};

TEST_P(PartMask, FormsTheMaskFromTheLowHalfAndRebuildsThePartPoints) {
    mem.write_u32(character.task + 0x54, GetParam().before);
    // Taken after the old mask is written, so that the set-up does not count as a change made by
    // the function. The final check then allows a difference in the four bytes of the mask word
    // and nowhere else.
    const testbench::MemorySnapshot before(rdram());
    call(GetParam().address, {GetParam().argument});
    EXPECT_EQ(mem.u32(character.task + 0x54), GetParam().after);
    ASSERT_EQ(neighbours->part_points.calls().size(), 1u);
    EXPECT_EQ(neighbours->part_points.calls()[0].a0, character.task);
    EXPECT_EQ(neighbours->part_points.calls()[0].a1, 0u);
    EXPECT_EQ(unexpected_changes(before, {{character.task + 0x54, 4}}), "");
}

// Upper-half noise in the argument must not get through. Store turns 0x1234001E into 0x001E and
// drops the old 0xABCD as well. Or gives 0xABCD0101 | 0x0C00 = 0xABCD0D01. AndNot gives 0xABCD0F0F
// & ~0x0101 = 0xABCD0E0E, so these two keep the upper half of the old mask.
INSTANTIATE_TEST_SUITE_P(Functions, PartMask,
                         ::testing::Values(MaskRow{"Store", 0x801E4F60, 0xABCD0000, 0x1234001E, 0x001E},
                                           MaskRow{"Or", 0x801E4F94, 0xABCD0101, 0xFFFF0C00, 0xABCD0D01},
                                           MaskRow{"AndNot", 0x801E4FD0, 0xABCD0F0F, 0xFFFF0101, 0xABCD0E0E}),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

// ---- steps 1 to 10: the hand-overs ------------------------------------------------------------

TEST_F(CharacterControl, PausedOnlyKeepsTheSequenceByteAndStartsTheCombatantStateOnTwo) {
    set_flags(0x0010);
    // The value 2 is what starts the combatant state. The second half of the test writes 1 and
    // expects the call count to stay at one.
    mem.write_u8(gs::address + 0x1035, 2);
    const testbench::MemorySnapshot before(rdram());
    run();
    EXPECT_EQ(byte_230(), 1);
    ASSERT_EQ(neighbours->start_combatant.calls().size(), 1u);
    EXPECT_EQ(neighbours->start_combatant.calls()[0].a0, character.task);
    EXPECT_EQ(neighbours->start_combatant.calls()[0].a1, objects_array);
    EXPECT_EQ(animation->step.calls().size(), 0u);
    // Besides the byte at +0x230, the ten pad bytes are allowed because run() itself writes them.
    // Any other store during a paused frame fails here.
    EXPECT_EQ(unexpected_changes(before, {{gs::address + 0x230, 1}, {pad_address, 10}}), "");
    mem.write_u8(gs::address + 0x1035, 1);
    run();
    EXPECT_EQ(neighbours->start_combatant.calls().size(), 1u);
}

TEST_F(CharacterControl, Flag8000SetsTheCameraGoalTowardTheMoveAndHandsOver) {
    set_flags(0x8000);
    mem.write_u16(gs::address + 4, 12);
    // The three components differ, so a swapped axis would show. Added to the target they give 10
    // + 0.5 = 10.5, 5 - 1 = 4 and 20 + 2 = 22, which are stack words 6 to 8. These values are
    // exact in binary, so comparing bits is sound.
    mem.write_f32(character.task + 0x40, 0.5f);
    mem.write_f32(character.task + 0x44, -1.0f);
    mem.write_f32(character.task + 0x48, 2.0f);
    run();
    EXPECT_EQ(handler_word(), 0x8037B64Cu);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x1Eu);
    ASSERT_EQ(neighbours->camera_goal.calls().size(), 1u);
    const auto& c = neighbours->camera_goal.calls()[0];
    EXPECT_EQ(c.a0, 0x80218120u);
    EXPECT_EQ(c.a1, 255u);
    EXPECT_EQ(c.a2, character.task);
    EXPECT_EQ(c.a3, 0u);
    // eye (10, 30, -40), target (10, 5, 20) plus the velocity
    const uint32_t expected[13] = {1,          bits(10.0f), bits(10.0f), bits(30.0f), bits(-40.0f), bits(10.0f), bits(10.5f),
                                   bits(4.0f), bits(22.0f), bits(0.0f),  bits(35.0f), 0xFFFFFFFF,   0xFFFFFFFF};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c.stack[i], expected[i]) << "stack word " << i;
}

TEST_F(CharacterControl, Flag8000InSceneFiftySixHandsOverWithoutACameraGoal) {
    set_flags(0x8000);
    mem.write_u16(gs::address + 4, 56);
    run();
    EXPECT_EQ(handler_word(), 0x8037B64Cu);
    EXPECT_EQ(neighbours->camera_goal.calls().size(), 0u);
}

// One frame of the hand-over steps: a change to the common start state, then what the frame must
// leave behind. The expected flags are the whole word, so a bit that is wrongly kept fails just
// like one that is missing.
struct HandOverRow {
    const char* name;
    // Runs after the common set-up, so it can override the motion and the marker byte. It takes
    // the base fixture, and the lambdas cast down to HandOver, which is valid because TEST_P
    // creates every one of these fixtures as a class derived from HandOver.
    std::function<void(CharacterControl&, testbench::GuestMemory&, NeighbourStandIns&)> set_up;
    uint32_t handler;  // the task's handler word after the frame
    uint16_t flags;    // the control flags after the frame
    uint8_t byte_230;
    uint16_t request;  // u16 game_state +0x18E after the frame
    bool stepped;      // the frame went on to the model step
};
std::ostream& operator<<(std::ostream& os, const HandOverRow& r) { return os << r.name; }

class HandOver : public CharacterControl, public ::testing::WithParamInterface<HandOverRow> {
public:
    // Public doors to the protected fixture helpers. The row lambdas are not members of the
    // fixture and could not call those helpers directly.
    void flags_to(uint16_t f) { set_flags(f); }
    void motion_to(uint32_t id) { set_motion(id); }
};

TEST_P(HandOver, HandsTheTaskOverOrGoesOn) {
    const HandOverRow& row = GetParam();
    set_motion(0x168004C);  // in flight at frame 0: the jump mode (flag 0x0200) and the driver wait
    // A marker. A row that expects 7 afterwards says the byte was not stored in that frame; a row
    // that expects 1 says it was. The row Flag40InActionWaits shows that a frame can reach the
    // model step and still leave the byte alone.
    mem.write_u8(gs::address + 0x230, 7);
    row.set_up(*this, mem, *neighbours);
    run();
    EXPECT_EQ(handler_word(), row.handler);
    EXPECT_EQ(flags(), row.flags);
    EXPECT_EQ(byte_230(), row.byte_230);
    EXPECT_EQ(mem.u16(gs::address + 0x18E), row.request);
    EXPECT_EQ(animation->step.calls().size(), row.stepped ? 1u : 0u);
}

using T = CharacterControl;
using M = testbench::GuestMemory;
using N = NeighbourStandIns;
const auto flags_of = [](uint16_t f) { return [f](T& fixture, M&, N&) { static_cast<HandOver&>(fixture).flags_to(f); }; };

// The expected flags follow from the start value. In Flag40, 0x0E4E without 0x0F0E leaves 0x0040,
// and the idle bit 0x0020 makes 0x0060. Rows that go on in flight gain 0x0200 from the jump mode,
// as in 0x0140 becoming 0x0340. A frame that hands over does not reach the model step, so those
// rows have stepped set to false.
INSTANTIATE_TEST_SUITE_P(
    Rows, HandOver,
    ::testing::Values(
        HandOverRow{"Frozen", flags_of(0x0001), handler, 0x0001, 7, 0, false},
        HandOverRow{"Flag4000", flags_of(0x4000), 0x8037D0F8, 0x4000, 7, 0, false},
        HandOverRow{"Flag40", flags_of(0x0E4E), 0x8037BE10, 0x0060, 7, 0, false},
        HandOverRow{"Flag40InActionWaits",
                    // the driver steps the flight once (0x0200) and waits
                    [](T& fixture, M&, N&) { static_cast<HandOver&>(fixture).flags_to(0x0140); },
                    handler, 0x0340, 7, 0, true},
        HandOverRow{"Flag40InActionFinished",
                    // a fidget ends at once in idle: the driver clears 0x0F0E and reports idle (0x0020)
                    [](T& fixture, M&, N&) {
                        // Same flags as the waiting row before it; the motion alone decides.
                        // 0x0140 loses 0x0100 with the mask 0x0F0E and gains 0x0020, which gives
                        // 0x0060 and the hand-over in the same frame.
                        static_cast<HandOver&>(fixture).flags_to(0x0140);
                        static_cast<HandOver&>(fixture).motion_to(0x1680054);
                    },
                    0x8037BE10, 0x0060, 7, 0, false},
        HandOverRow{"SurfaceRequest",
                    [](T&, M& m, N&) { m.write_u32(gs::address + 0xEF8, 0x80123450); },
                    0x8037BE10, 0x0060, 7, 0, false},
        HandOverRow{"SurfaceRequestInModeTwo",
                    [](T&, M& m, N&) {
                        // The row before makes the same request with +0x190 at zero and hands
                        // over, setting 0x0040 on the way. With the value 2 there, the request
                        // does not take the frame, which runs on to the model step.
                        m.write_u32(gs::address + 0xEF8, 0x80123450);
                        m.write_u16(gs::address + 0x190, 2);
                    },
                    handler, 0x0200, 1, 0, true},
        HandOverRow{"RequestWaitsForTheAction",
                    [](T&, M& m, N&) { m.write_u16(gs::address + 0x18E, 1); },
                    handler, 0x0200, 1, 1, true},
        HandOverRow{"RequestTakenOver",
                    [](T& fixture, M& m, N&) {
                        // Request 1 is taken once the action has ended, and the word then moves on
                        // to 2. In the row before, the flight is still running, so the request
                        // stays at 1 and is tried again on a later frame.
                        m.write_u16(gs::address + 0x18E, 1);
                        static_cast<HandOver&>(fixture).motion_to(0x1680054);
                    },
                    0x801C1970, 0x0020, 7, 2, false},
        HandOverRow{"RequestThree",
                    [](T& fixture, M& m, N&) {
                        // Request 3 clears itself and 0x1000. 0x2000 survives because the
                        // countdown of 5 has not run out, and the flight adds 0x0200, which gives
                        // 0x2200.
                        static_cast<HandOver&>(fixture).flags_to(0x3000);
                        m.write_u16(gs::address + 0x18E, 3);
                        m.write_u16(g::control_flag_2000_countdown, 5);
                    },
                    handler, 0x2200, 1, 0, true},
        HandOverRow{"RequestFour",
                    [](T& fixture, M& m, N&) {
                        // Request 4 also removes 0x1000, so the frame goes on where the row
                        // AimSequence, with the same flag and no request, hands over to
                        // 0x80379970.
                        static_cast<HandOver&>(fixture).flags_to(0x1000);
                        m.write_u16(gs::address + 0x18E, 4);
                    },
                    handler, 0x0200, 1, 0, true},
        HandOverRow{"RequestTwoIsCleared", [](T&, M& m, N&) { m.write_u16(gs::address + 0x18E, 2); }, handler, 0x0200, 1,
                    0, true},
        HandOverRow{"SceneNinetyFiveEndsAfterTheRequests", [](T&, M& m, N&) { m.write_u16(gs::address + 4, 95); },
                    handler, 0x0000, 7, 0, false},
        HandOverRow{"ControlOff", [](T&, M& m, N&) { m.write_u8(gs::address + 0xBA4, 1); }, handler, 0x0000, 7, 0, false},
        HandOverRow{"AimSequence", flags_of(0x1000), 0x80379970, 0x1000, 7, 0, false},
        HandOverRow{"AimSequenceWithTheTimer",
                    [](T& fixture, M& m, N&) {
                        // With 0x2000 set next to it, 0x1000 is dropped and does not hand over.
                        // What remains is 0x2000 plus the 0x0200 of the flight.
                        static_cast<HandOver&>(fixture).flags_to(0x3000);
                        m.write_u16(g::control_flag_2000_countdown, 5);
                    },
                    handler, 0x2200, 1, 0, true},
        HandOverRow{"TheCountdownEnding",
                    [](T& fixture, M& m, N&) {
                        static_cast<HandOver&>(fixture).flags_to(0x2000);
                        // The last count: the countdown runs out in this frame and takes 0x2000
                        // with it, so that only the 0x0200 of the flight remains.
                        m.write_u16(g::control_flag_2000_countdown, 1);
                    },
                    handler, 0x0200, 1, 0, true}),
    [](const auto& row_info) { return std::string(row_info.param.name); });

TEST_F(CharacterControl, TheRequestTakenOverClearsHoldAndTellsTheFieldSupportModule) {
    mem.write_u16(gs::address + 0x18E, 1);
    set_motion(0x1680054);  // the driver turns the fidget into idle and reports it at once
    run();
    ASSERT_EQ(animation->clear_0001.calls().size(), 1u);
    EXPECT_EQ(animation->clear_0001.calls()[0].a1, character.model + 0x22);
    // The order is part of the check. The driver's call with 1 comes first and the handler's call
    // with 0 second, so 0 is the value that stays in force after the hand-over.
    ASSERT_EQ(neighbours->request_byte.calls().size(), 2u);
    EXPECT_EQ(neighbours->request_byte.calls()[0].a0, 1u) << "the driver's hand-over";
    EXPECT_EQ(neighbours->request_byte.calls()[1].a0, 0u);
    EXPECT_EQ(motion_id(), 0x1680041u);
}

TEST_F(CharacterControl, RequestThreeResetsTheCombatantModel) {
    mem.write_u16(gs::address + 0x18E, 3);
    run();
    ASSERT_EQ(neighbours->reset_combatant.calls().size(), 1u);
    EXPECT_EQ(neighbours->reset_combatant.calls()[0].a0, character.task);
}

TEST_F(CharacterControl, TheCountdownRunsWhileFlag2000IsSet) {
    set_flags(0x2000);
    mem.write_u16(g::control_flag_2000_countdown, 3);
    run();
    EXPECT_EQ(mem.s16(g::control_flag_2000_countdown), 2);
    EXPECT_EQ(flags() & 0x2000, 0x2000);
    // With the flag gone the remaining 2 is dropped to 0 in one frame; counting down would have
    // left 1.
    set_flags(0x0000);
    run();
    EXPECT_EQ(mem.s16(g::control_flag_2000_countdown), 0);
}

TEST_F(CharacterControl, WithoutAPlayerObjectTheHandOversRunAndTheFrameEndsBeforeTheModelStep) {
    // The first frame ends without a model step. The second one still hands over on flag 0x4000,
    // which shows that the flag is examined before the missing object ends the frame.
    mem.write_u32(gs::address + gs::player_object, 0);
    run();
    EXPECT_EQ(animation->step.calls().size(), 0u);
    set_flags(0x4000);
    run();
    EXPECT_EQ(handler_word(), 0x8037D0F8u);
}

// ---- the pause --------------------------------------------------------------------------------

TEST_F(CharacterControl, StartOpensThePauseMenuAndStopsEveryRumble) {
    // Marks the four channels as present, so that the check of the stop counts covers each one and
    // not just the first.
    for (uint32_t channel = 0; channel < 4; ++channel) mem.write_u32(g::rumble_present + 4 * channel, 1);
    // The free count has to fall by exactly one, so opening the menu creates a single task. The
    // task's identity is then read from the character task's first child.
    const uint32_t free_before = call_u32(velquora::section_6::count_free_tasks_address);
    run(0, 0x1000);
    EXPECT_EQ(flags(), 0x0010);
    EXPECT_EQ(byte_230(), 1);
    EXPECT_EQ(mem.u32(g::pause_word) & 1, 1u);
    EXPECT_EQ(call_u32(velquora::section_6::count_free_tasks_address), free_before - 1);
    const uint32_t menu = mem.u32(character.task + 0x08);  // the character task's first child
    ASSERT_NE(menu, 0u);
    EXPECT_EQ(mem.u32(menu + 0x10), data.pause_task_id);
    for (uint32_t channel = 0; channel < 4; ++channel)
        EXPECT_NE(mem.s32(g::rumble_stop_counts + 4 * channel), 0) << "channel " << channel;
    EXPECT_EQ(animation->step.calls().size(), 0u);
    EXPECT_EQ(handler_word(), handler);
}

TEST_F(CharacterControl, StartWhileASceneChangeIsPendingEndsTheFrameWithoutMenuOrMove) {
    // Either byte is enough to refuse the menu, so each is tried alone and put back to zero before
    // the next. The stick is pushed fully to the side as well: flags that stay at 0 show that
    // neither the pause nor a movement began.
    for (uint32_t offset : {0x182u, 0x187u}) {
        mem.write_u8(gs::address + offset, 1);
        run(0, 0x1000, 80, 0);
        EXPECT_EQ(flags(), 0x0000);
        EXPECT_EQ(animation->step.calls().size(), 0u);
        mem.write_u8(gs::address + offset, 0);
    }
}

TEST_F(CharacterControl, StartInAnActionOpensTheMenuOnlyInTheTwoCrawlMotions) {
    set_flags(0x0100);
    // This motion also goes to the crawl mode, yet the menu stays shut, so the permission depends
    // on the motion id and not on the mode that runs it.
    set_motion(0x1680012);
    run(0, 0x1000);
    EXPECT_EQ(flags() & 0x0010, 0);
    // The refused frame ran on and may have changed the flags, so the second half sets the action
    // bit again to start from the same state.
    set_flags(0x0100);
    set_motion(0x1680015);
    run(0, 0x1000);
    EXPECT_EQ(flags() & 0x0010, 0x0010);
}

// ---- the frame's set-up -----------------------------------------------------------------------

struct StickRow {
    int16_t x, y;
    float sx, magnitude;
};
class Stick : public CharacterControl, public ::testing::WithParamInterface<StickRow> {};

TEST_P(Stick, GivesTheSquaredDeflectionCappedAtSixteen) {
    run(0, 0, GetParam().x, GetParam().y);
    EXPECT_EQ(mem.f32(g::stick_magnitude), GetParam().magnitude);
}

// The magnitude is (x / 20)^2 + (y / 20)^2 with a cap of 16. A stick at (80, 80) gives 16 + 16 =
// 32 and is cut to 16, (20, 0) gives 1, and (0, -40) gives 4.
INSTANTIATE_TEST_SUITE_P(Rows, Stick,
                         ::testing::Values(StickRow{80, 0, -4.0f, 16.0f}, StickRow{80, 80, -4.0f, 16.0f},
                                           StickRow{20, 0, -1.0f, 1.0f}, StickRow{0, -40, 0.0f, 4.0f}));

TEST_F(CharacterControl, TheModelStepLeavesThePlayerWhereItWasBitForBit) {
    // Gives the model step a displacement to apply. Without it the position would stay the same
    // even if the handler did not restore it.
    animation->root_motion_x = 3.0f;
    set_player(1.25f, 2.5f, -3.75f, 0);
    const uint32_t record = character.player_record(mem);
    mem.write_u32(record + 4, 0x807FFFFF);  // a negative subnormal x: a float round trip through arithmetic shows
    set_motion(0x168004C);                  // a mode stand-in after the step: nothing else moves the player
    const testbench::MemorySnapshot before(rdram());
    run();
    ASSERT_EQ(animation->step.calls().size(), 1u);
    EXPECT_EQ(mem.u32(record + 4), 0x807FFFFFu);
    EXPECT_EQ(mem.f32(record + 8), 2.5f);
    EXPECT_EQ(mem.f32(record + 0xC), -3.75f);
    EXPECT_EQ(unexpected_changes(before, {{pad_address, 10}, {gs::address + 0x230, 1}, {gs::address + 0xEF0, 2},
                                          {gs::address + 0x438, 12}, {g::stick_magnitude, 4},
                                          {g::idle_frame_count, 2}, {g::fall_frame_count, 2}}),
              "");
}

TEST_F(CharacterControl, TheHandlersItInstallsRunOnTheNextWalkAsTheirSectionsFunctions) {
    struct {
        uint16_t section;
        uint32_t address;
        std::function<void()> set_up;
    } rows[] = {
        {153, 0x8037BE10, [&] { mem.write_u32(gs::address + 0xEF8, 1); }},
        {153, 0x8037D0F8, [&] { set_flags(0x4000); }},
        {14, 0x801C1970, [&] {
             mem.write_u16(gs::address + 0x18E, 1);
             set_motion(0x1680041);
         }},
        {11, 0x80118500, [&] { set_pad(0x0004, 0, 0, 0); }},
    };
    for (auto& row : rows) {
        // Every one of them is written: their entries are patched.
        zephr_func_t* written = row.address == 0x801C1970   ? velquora::section_14::dispatch_request_mode_handler
                                : row.address == 0x80118500 ? velquora::section_11::first_person_look_start_handler
                                : row.address == 0x8037BE10 ? velquora::section_153::target_mode_handler
                                                            : velquora::section_153::spot_camera_move;
        // The patch lives for one pass of the loop, so every row records just the calls of its own
        // entry.
        testbench::PatchedEntryFake installed(row.address, written);
        // Each row starts clean. The previous row left its own function in the handler word, and
        // its flag or request would still be pending and could take the frame before the one under
        // test.
        mem.write_u32(character.task + 0x1C, handler);
        set_flags(0);
        mem.write_u32(gs::address + 0xEF8, 0);
        mem.write_u16(gs::address + 0x18E, 0);
        row.set_up();
        // The tree walk picks the function by the task's handler word, which run() does not do.
        // The first walk makes the hand-over and the second one has to arrive at the newly
        // installed function.
        call(velquora::section_6::run_task_tree_address);  // the frame that hands over
        EXPECT_EQ(handler_word(), row.address);
        call(velquora::section_6::run_task_tree_address);  // the next walk finds the section's function
        ASSERT_EQ(installed.calls().size(), 1u) << std::hex << row.address;
        EXPECT_EQ(installed.calls()[0].a0, character.task);
    }
}

// ---- dispatch on the played motion ---------------------------------------------------------------

enum class Callee { none, jump, fall, crawl, ledge, orbit, climb, fall_and_land, slope, skid, turn_around, default_path };

// What the frame should do for one motion id: which mode runs, which control flags it finds at its
// call, and whether its fifth argument is a direction or the pad.
struct Dispatch {
    Callee callee;
    uint16_t bits;     // set before the call
    bool fifth_direction;
    bool fifth_pad;
};

// The expected dispatch written out as a table, apart from the code under test. Both ends of each
// range count: 0x168000D to 0x1680011 are five ledge motions. An id that matches no line takes the
// default path, so a newly dispatched motion needs a line here or its case will expect standing
// still.
Dispatch dispatch_of(uint32_t id) {
    if (id == 0x1900018 || id == 0x1900074 || id == 0x1900075 || id == 0x3480010) return {Callee::orbit, 0, false, false};
    if (id == 0x1680007 || id == 0x1680021) return {Callee::skid, 0x0800, true, false};
    if (id >= 0x168000D && id <= 0x1680011) return {Callee::ledge, 0x0400, true, false};
    if (id == 0x1680012 || id == 0x1680013 || id == 0x1680014 || id == 0x1680016) return {Callee::crawl, 0, true, false};
    if (id == 0x1680015 || id == 0x1680017) return {Callee::crawl, 0, true, false};
    if (id == 0x1680022) return {Callee::turn_around, 0x0800, false, false};
    if (id >= 0x1680023 && id <= 0x1680026) return {Callee::climb, 0x0400, false, false};
    if (id == 0x1680031) return {Callee::climb, 0x2500, false, false};
    if (id == 0x168002A || (id >= 0x1680051 && id <= 0x1680053)) return {Callee::fall_and_land, 0x0200, false, false};
    if (id == 0x168002B || id == 0x168002E) return {Callee::slope, 0x0100, false, false};
    if (id == 0x1680032 || id == 0x1680033) return {Callee::crawl, 0x0200, true, false};
    if (id >= 0x168004C && id <= 0x168004E) return {Callee::jump, 0x0200, false, false};
    if (id == 0x168004F || id == 0x1680050) return {Callee::fall, 0x0200, false, true};
    return {Callee::default_path, 0, false, false};
}

class DispatchOnMotion : public CharacterControl, public ::testing::WithParamInterface<uint32_t> {
protected:
    testbench::RecordingFake* fake_for(Callee c) {
        switch (c) {
        case Callee::crawl: return neighbours->crawl.get();
        case Callee::ledge: return neighbours->ledge.get();
        case Callee::orbit: return neighbours->orbit.get();
        case Callee::climb: return neighbours->climb.get();
        case Callee::slope: return neighbours->slope.get();
        default: return nullptr;
        }
    }
};

TEST_P(DispatchOnMotion, CallsTheModeWithTheBitsSetAfterTheMask) {
    const uint32_t id = GetParam();
    const Dispatch expected = dispatch_of(id);
    animation->last_frame[id] = 1;  // the model step reports the end: model_result 1
    set_motion(id);
    // The start value sets bits that the mask must remove, including some that a mode sets again.
    // A slope motion, for example, must find exactly 0x0100 and none of the 0x0EA0.
    set_flags(0x0EA0);              // 0x0020, 0x0080, 0x0200, 0x0400, 0x0800: all cleared first
    mem.write_u8(g::skid_turn_request, 0);
    run();
    testbench::RecordingFake* fake = fake_for(expected.callee);
    if (fake != nullptr) {
        ASSERT_EQ(fake->calls().size(), 1u) << std::hex << id;
        const auto& c = fake->calls()[0];
        EXPECT_EQ(c.a0, character.task);
        EXPECT_EQ(c.a1, objects_array);
        EXPECT_EQ(c.a2, character.model);
        EXPECT_EQ(c.a3, 1u) << "the model result";
        if (expected.fifth_pad) {
            EXPECT_EQ(c.stack[0], pad_address);
        } else if (expected.fifth_direction) {
            EXPECT_EQ(c.stack[0], 0u);
        }
        // Flags are compared as they were at the moment of the call. Their value after the frame
        // would also contain whatever happened once the mode had returned.
        EXPECT_EQ(neighbours->flags_at_calls(*fake).at(0), expected.bits) << std::hex << id;
        return;
    }
    // The target of the last blend in the frame, or 0 when nothing was blended. The zero is itself
    // an expected result for motion 0x1680053 below.
    const uint32_t blend_id = animation->blend.calls().empty() ? 0 : animation->blend.calls().back().a2;
    switch (expected.callee) {
    // The airborne modes run for real, each from its flags 0x0200 at the call; their effects at model result 1
    // and frame 0 with no ground show which one ran.
    case Callee::jump:
        if (id == 0x168004C) {  // frame 0 of the flight: nothing but the mode's own flag
            EXPECT_EQ(motion_id(), id);
            EXPECT_EQ(flags(), 0x0200);
        } else if (id == 0x168004D) {  // the landing clears 0x0208 and blends toward idle over 6
            EXPECT_EQ(blend_id, data.idle_animation.motion_id);
            EXPECT_EQ(animation->blend.calls().back().stack[1], 6u);
            EXPECT_EQ(mem.u32(g::landing_blend_count), 1u);
            EXPECT_EQ(flags(), 0x0000);
        } else {  // the landing into a run runs on
            EXPECT_EQ(motion_id(), 0x1680040u);
            EXPECT_EQ(flags(), 0x0200);
        }
        break;
    case Callee::fall:
        EXPECT_EQ(motion_id(), 0x1680050u) << std::hex << id;  // the start ends; the fall goes on
        EXPECT_EQ(flags(), 0x0200);
        break;
    case Callee::fall_and_land:
        if (id == 0x1680051) {  // standing after a landing clears 0x0200, then the hard-landing blend
            EXPECT_EQ(blend_id, data.idle_animation.motion_id);
            EXPECT_EQ(flags(), 0x0000);
        } else if (id == 0x1680052) {
            EXPECT_EQ(blend_id, data.idle_animation.motion_id);
            EXPECT_EQ(flags(), 0x0200);
        } else {  // falling counts the frame; after the wall bounce the pose blend first
            EXPECT_EQ(mem.u16(g::fall_frame_count), 1) << std::hex << id;
            // Both motions end up falling, and the blend tells them apart: 0x168002A goes through
            // the fall pose first, while 0x1680053 is already the fall and blends nothing.
            EXPECT_EQ(blend_id, id == 0x168002A ? data.fall_pose_triple.motion_id : 0u);
            EXPECT_EQ(flags(), 0x0200);
        }
        break;
    case Callee::skid:  // the real skid state: on its end the skid turns to the stop, the stop blends into idle
        if (id == 0x1680007) {
            EXPECT_EQ(motion_id(), 0x1680021u);
        } else {
            EXPECT_EQ(animation->blend.calls().at(0).a2, data.idle_animation.motion_id);
        }
        EXPECT_EQ(flags(), 0x0800);
        break;
    case Callee::turn_around:
        EXPECT_EQ(motion_id(), 0x168003Eu);
        EXPECT_EQ(flags(), 0x0800);
        break;
    default:  // the default path clears 0x0100 and, at rest on the ground, stands and sets 0x0080
        // The whole word is compared, so this also proves that 0x0020, 0x0200, 0x0400 and 0x0800
        // from the start value are gone.
        EXPECT_EQ(flags(), 0x0080) << std::hex << id;
        for (auto& [name, f] : {std::pair{"crawl", static_cast<testbench::RecordingFake*>(neighbours->crawl.get())}, {"climb", static_cast<testbench::RecordingFake*>(neighbours->climb.get())}})
            EXPECT_EQ(f->calls().size(), 0u) << name;
        EXPECT_EQ(motion_id() >= 0x168004C && motion_id() <= 0x1680050, false) << "no jump or fall started";
        break;
    }
}

// Sweeps 77 consecutive ids, both ends included, and adds eight single ones. Four of these are the
// orbit motions. The other four, such as 0x1680006 and 0x1680054 just outside the sweep and
// 0x1900019 next to an orbit id, must take the default path.
std::vector<uint32_t> dispatch_ids() {
    std::vector<uint32_t> ids;
    for (uint32_t id = 0x1680007; id <= 0x1680053; ++id) ids.push_back(id);
    for (uint32_t id : {0x1900018u, 0x1900074u, 0x1900075u, 0x3480010u, 0x1680002u, 0x1680054u, 0x1680006u, 0x1900019u})
        ids.push_back(id);
    return ids;
}

INSTANTIATE_TEST_SUITE_P(Ids, DispatchOnMotion, ::testing::ValuesIn(dispatch_ids()),
                         [](const auto& row_info) {
                             char name[16];
                             // gtest accepts only letters, digits and underscores in these names,
                             // and each must be unique. The id itself provides that: 0x1680007
                             // becomes m1680007, eight characters that fit the buffer with its
                             // terminator.
                             std::snprintf(name, sizeof name, "m%07X", row_info.param);
                             return std::string(name);
                         });

TEST_F(CharacterControl, TheCrawlMotionsDriftFirstAndEndTheFrameOnACurrent) {
    set_motion(0x1680015);
    // The fixture's floor has to go, since the new one lies at the same height. The two differ in
    // the last argument, 37 here and 1 there, and that is what brings in the current.
    world->quads.clear();
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 100.0f, 37);
    // The scene module's written push query, recorded on its patched entry.
    testbench::PatchedEntryFake query(velquora::section_35::scene35_flow_surface_push_address, velquora::section_35::scene35_flow_surface_push);
    run();
    // One query and no crawl call: the drift is examined before the mode is dispatched, and on a
    // current it uses up the frame.
    EXPECT_EQ(query.calls().size(), 1u);
    EXPECT_EQ(neighbours->crawl->calls().size(), 0u);
}

// ---- the direction rules ------------------------------------------------------------------------

// The rig's camera looks along +z: atan2(eye z - target z, target x - eye x) = atan2(-60, 0) = 0x1800,
// so the heading is (0x1800 + 0x800) & 0x1FFF = 0; a stick straight up (0, 80) has angle 0.
struct LedgeRow {
    const char* name;
    int16_t yaw;
    uint16_t pressed;
    uint32_t direction;
};
std::ostream& operator<<(std::ostream& os, const LedgeRow& r) { return os << r.name; }
class LedgeDirection : public CharacterControl, public ::testing::WithParamInterface<LedgeRow> {};

// With heading and stick angle both 0, d is just the negated yaw. From 0x1C00 round through 0 to
// below 0x400 the direction is 3, from 0x400 to below 0xC00 it is 1, from 0xC00 to below 0x1400 it
// is 0, and from 0x1400 to below 0x1C00 it is 2. Yaw 0x1C01 gives d = 0x3FF and so 3, while 0x1C00
// gives 0x400 and so 1. A pressed A button overrides the quadrant with 4, and the yaw is left
// alone throughout.
TEST_P(LedgeDirection, QuadrantsOfTheStickAgainstTheYaw) {
    set_motion(0x168000D);
    set_player(10.0f, 0.0f, 20.0f, GetParam().yaw);
    run(0, GetParam().pressed, 0, 80);
    ASSERT_EQ(neighbours->ledge->calls().size(), 1u);
    EXPECT_EQ(neighbours->ledge->calls()[0].stack[0], GetParam().direction);
    EXPECT_EQ(player_yaw(), GetParam().yaw);
}

// d = (0 + 0 - yaw) & 0x1FFF
INSTANTIATE_TEST_SUITE_P(Rows, LedgeDirection,
                         ::testing::Values(LedgeRow{"Below400", 0x1C01, 0, 3}, LedgeRow{"At400", 0x1C00, 0, 1},
                                           LedgeRow{"BelowC00", 0x1401, 0, 1}, LedgeRow{"AtC00", 0x1400, 0, 0},
                                           LedgeRow{"At1400", 0x0C00, 0, 2}, LedgeRow{"At1C00", 0x0400, 0, 3},
                                           LedgeRow{"AWins", 0x1400, 0x8000, 4}),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

TEST_F(CharacterControl, CDownOnALedgeTogglesTheFieldCameraBetweenTenAndNine) {
    set_motion(0x168000F);
    mem.write_u8(g::field_camera_behaviour, 10);
    run(0, 0x0004);
    mem.write_u8(g::field_camera_behaviour, 3);
    run(0, 0x0004);
    ASSERT_EQ(neighbours->request_byte.calls().size(), 2u);
    EXPECT_EQ(neighbours->request_byte.calls()[0].a0, 9u);
    EXPECT_EQ(neighbours->request_byte.calls()[1].a0, 10u);
}

TEST_F(CharacterControl, TheSkidAsksForTheTurnWhenTheStickPointsBack) {
    set_motion(0x1680007);
    set_player(10.0f, 0.0f, 20.0f, 0x1400);  // d = -0x1400 & 0x1FFF = 0xC00
    run(0, 0, 0, 80);
    EXPECT_EQ(mem.u8(g::skid_turn_request), 1);
}

TEST_F(CharacterControl, TheSkidsTurnRequestCoversTheBackHalfFromC00ToBelow1400) {
    struct {
        // The angle from the player's yaw to the stick, out of 0x2000 for a full turn. The lower
        // bound 0xC00 belongs to the range and the upper bound 0x1400 does not.
        int32_t d;
        uint8_t request;
    } rows[] = {{0xBFF, 0}, {0xC00, 1}, {0x13FF, 1}, {0x1400, 0}};
    for (const auto& row : rows) {
        set_motion(0x1680007);
        set_flags(0);  // flag 0x0800 of the last frame would select the kept heading
        mem.write_u8(g::skid_turn_request, 0);
        // Chosen so that the negated yaw gives d again: for d = 0xC00 the yaw is 0x1400, and
        // -0x1400 & 0x1FFF = 0xC00.
        set_player(10.0f, 0.0f, 20.0f, static_cast<int16_t>(0x2000 - row.d));
        run(0, 0, 0, 80);
        EXPECT_EQ(mem.u8(g::skid_turn_request), row.request) << std::hex << row.d;
        EXPECT_EQ(player_yaw(), 0x2000 - row.d) << "the yaw stays";
    }
    // At rest there is no request.
    set_motion(0x1680007);
    set_player(10.0f, 0.0f, 20.0f, 0x1000);
    run(0, 0, 20, 0);
    EXPECT_EQ(mem.u8(g::skid_turn_request), 0);
}

struct CrawlRow {
    const char* name;
    int16_t stick_x, stick_y;
    int16_t yaw_after;
    uint32_t direction;
};
std::ostream& operator<<(std::ostream& os, const CrawlRow& r) { return os << r.name; }
class CrawlDirection : public CharacterControl, public ::testing::WithParamInterface<CrawlRow> {};

TEST_P(CrawlDirection, TurnsByTheStickAngleOverSixtyFour) {
    set_motion(0x1680017);
    set_player(10.0f, 0.0f, 20.0f, 0x0100);
    run(0, 0, GetParam().stick_x, GetParam().stick_y);
    ASSERT_EQ(neighbours->crawl->calls().size(), 1u);
    EXPECT_EQ(neighbours->crawl->calls()[0].stack[0], GetParam().direction);
    EXPECT_EQ(player_yaw(), GetParam().yaw_after);
}

// sx = -x / 20: a stick to the left (-80, 0) has angle atan2(4, 0) = 0x800.
INSTANTIATE_TEST_SUITE_P(Rows, CrawlDirection,
                         ::testing::Values(CrawlRow{"Forward", 0, 80, 0x0100, 1},          // a = 0
                                           CrawlRow{"Left", -80, 0, 0x0120, 1},            // 0x100 + 0x800 / 64
                                           CrawlRow{"Back", 10, -80, 0x0102, 2},           // a = 0x1000 + 162: 0x100 + 162 / 64
                                           CrawlRow{"Right", 80, 0, 0x00E0, 1}),           // 0x100 - (0x2000 - 0x1800) / 64
                         [](const auto& row_info) { return std::string(row_info.param.name); });

// The bounds of the crawl's stick angle, with a stick found for each angle
// by the game's own arctangent: below 0x871 a turn toward the stick, up to
// 0xA38 none, up to 0x15C7 a turn back, up to 0x178E none, then a turn toward.
class CrawlBounds : public CharacterControl {
protected:
    // A stick (x, y) whose angle atan2(-x / 20, y / 20) is `angle`: lattice
    // points near the ray of that angle, ever farther out, until one hits it.
    std::pair<int16_t, int16_t> stick_for(int32_t angle) {
        // A full turn is 8192 units, so this converts the angle to radians. The sine is negated
        // when x is formed because the sideways value fed to the arctangent is -x / 20.
        const double t = angle * 2.0 * 3.14159265358979323846 / 8192.0;
        // Larger radii put lattice points closer to the wanted ray, and the 3 by 3 neighbourhood
        // makes up for rounding. The result may lie far beyond a real stick's travel, which does
        // no harm since the crawl tests use only its angle. The limit of 8000 keeps both values
        // well inside int16_t.
        for (int r = 80; r <= 8000; r += 7)
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    const auto x = static_cast<int16_t>(std::lround(-std::sin(t) * r) + dx);
                    const auto y = static_cast<int16_t>(std::lround(std::cos(t) * r) + dy);
                    const float sx = static_cast<float>(-static_cast<double>(x) / 20.0);
                    const float sy = static_cast<float>(static_cast<double>(y) / 20.0);
                    // The candidate is judged by the guest's own arctangent, so that a bound such
                    // as 0x871 is met exactly with that function's rounding. The library sine and
                    // cosine merely propose candidates.
                    if (call(velquora::section_6::atan2_13bit_address, {testbench::F32{sx}, testbench::F32{sy}}).v0_s32() ==
                        angle)
                        return {x, y};
                }
        ADD_FAILURE() << "no stick for angle " << angle;
        return {0, 0};
    }
    void crawl_with(int32_t angle, int16_t yaw) {
        const auto [x, y] = stick_for(angle);
        set_motion(0x1680017);
        set_player(10.0f, 0.0f, 20.0f, yaw);
        neighbours->crawl->script_returns({});
        // The recorder keeps its calls across the rows of a test, so a frame is judged by the
        // growth of the count and not by its absolute value.
        const size_t before = neighbours->crawl->calls().size();
        run(0, 0, x, y);
        ASSERT_EQ(neighbours->crawl->calls().size(), before + 1);
    }
    // Fifth argument of the latest crawl call. It needs at least one recorded call, which
    // crawl_with checks for.
    uint32_t direction() { return neighbours->crawl->calls().back().stack[0]; }
};

TEST_F(CrawlBounds, TurnsByAQuarterOfTheStickAngleOverSixteenTruncatedTowardZero) {
    struct Row {
        // Truncation applies to the finished sum, not to the turn alone. In the last row 256 -
        // 33.78 = 222.22 becomes 222, whereas cutting the turn to 33 first would give 223. The
        // negative case shows the direction of rounding: -7.125 becomes -7, stored as 0x1FF9,
        // where rounding down would give 0x1FF8.
        int32_t angle;
        int16_t yaw;
        int16_t yaw_after;
        uint32_t direction;
    } rows[] = {
        {0x870, 0x100, 0x100 + 33, 1},                      // 0x100 + 2160 / 64 = 289.75
        {0x871, 0x100, 0x100, 0},
        {0xA37, 0x100, 0x100, 0},
        {0xA38, 0x010, 0x1FF9, 2},                          // 16 - 1480 / 64 = -7.125, truncated to -7
        {0x15C6, 0x100, 0x100 + 23, 2},                     // 256 - (4096 - 5574) / 64 = 256 + 23.09
        {0x15C7, 0x100, 0x100, 0},
        {0x178D, 0x100, 0x100, 0},
        {0x178E, 0x100, 0x100 - 34, 1},                     // 256 - (8192 - 6030) / 64 = 222.22
    };
    for (const Row& row : rows) {
        crawl_with(row.angle, row.yaw);
        EXPECT_EQ(direction(), row.direction) << std::hex << row.angle;
        EXPECT_EQ(player_yaw(), row.yaw_after) << std::hex << row.angle;
    }
}

TEST_F(CharacterControl, APushedStickAtRunStrengthKeepsTheHeadingOfGameState232) {
    // With flag 0x0800 from the last frame and a magnitude of 14 or more the
    // heading is (0x800 - s16 +0x232) & 0x1FFF, not the camera's.
    set_flags(0x0800);
    // Gives the heading 0x800 - 0x300 = 0x500. The camera's heading is 0, so the yaw after the
    // frame shows which of the two was used.
    mem.write_u16(gs::address + 0x232, 0x0300);
    set_motion(0x1680030);
    run(0, 0, 0, 80);
    EXPECT_EQ(player_yaw(), 0x0500);
    set_flags(0x0800);
    set_motion(0x1680030);
    run(0, 0, 0, 60);  // magnitude 9: the camera's heading 0
    EXPECT_EQ(player_yaw(), 0x0000);
    // The yaw stores of the pushed stick are not masked: 0x1800 + 0xF00.
    set_flags(0x0800);
    // A negative value makes the heading 0x800 + 0x700 = 0xF00. Together with the 0x1800 of a
    // stick to the right, the sum passes a full turn.
    mem.write_u16(gs::address + 0x232, static_cast<uint16_t>(-0x0700));
    set_motion(0x1680030);
    run(0, 0, 80, 0);
    // Read as the raw halfword of the player record, because the point is the missing mask: 0x2700
    // & 0x1FFF would have been 0x0700.
    EXPECT_EQ(mem.u16(character.player_record(mem) + 0x12), 0x2700);
}

TEST_F(CharacterControl, ZOnTheCrawlGivesDirectionThree) {
    set_motion(0x1680015);
    // The stick is pushed to the right as well, which would otherwise select a turn. Z takes
    // precedence over it.
    run(0, 0x2000, 80, 0);
    EXPECT_EQ(neighbours->crawl->calls().at(0).stack[0], 3u);
}

// ---- the default path -------------------------------------------------------------------------------

TEST_F(CharacterControl, ASlopeBelowWithinEighteenStartsTheSlide) {
    world->quads.clear();
    world->floor(-17.0f, -100.0f, 100.0f, -100.0f, 100.0f, 0x18);
    set_motion(0x1680041);
    run();
    EXPECT_EQ(neighbours->slope->calls().size(), 1u);
    // The first probe of the frame ends 18 below the player's height of 0, so the floor at -17 is
    // just within its reach.
    EXPECT_EQ(world->segments.at(0).to[1], -18.0f);
}

TEST_F(CharacterControl, NoGroundStartsTheFallAndTheNextFrameRunsTheLandingMode) {
    world->quads.clear();
    set_motion(0x1680041, 0, 0, 1.5f);
    set_velocity(1.0f, -3.0f);
    // The upper half must not get into the part mask. The expected 0x010D is the low half 0x0101
    // with the bits 0x000C added.
    mem.write_u32(gs::address + 0xEFC, 0xFFFF0101);
    run();
    EXPECT_EQ(motion_id(), 0x1680053u);
    EXPECT_EQ(motion_flags(), 0x0001);
    EXPECT_EQ(mem.f32(character.model + 0x24), 1.5f);
    EXPECT_EQ(velocity_x(), 0.5f);
    EXPECT_EQ(velocity_z(), -1.5f);
    EXPECT_EQ(mem.u32(character.task + 0x54), 0x010Du);
    EXPECT_EQ(flags(), 0x0208);
    // The fall takes three probes without a hit. The third runs from 2 above the player to 15
    // below, so ground up to 15 below keeps the fall from starting.
    ASSERT_EQ(world->segments.size(), 3u);
    EXPECT_EQ(world->segments[2].from[1], 2.0f);
    EXPECT_EQ(world->segments[2].to[1], -15.0f);
    run();
    EXPECT_EQ(motion_id(), 0x1680053u) << "the landing mode falls on";
    EXPECT_EQ(mem.u16(g::fall_frame_count), 1) << "and counts the frame";
    EXPECT_EQ(velocity_x(), 0.5f) << "halved once";
}

TEST_F(CharacterControl, NoGroundWithinFiveButGroundWithinFifteenStands) {
    world->quads.clear();
    // The floor lies within the reach of the last probe, which goes down to -15, so the character
    // stands although the ground is 10 below.
    world->floor(-10.0f, -100.0f, 100.0f, -100.0f, 100.0f, 1);
    set_motion(0x168003E);
    run();
    EXPECT_EQ(animation->blend.calls().at(0).a2, data.idle_animation.motion_id) << "the stand state's stop";
    EXPECT_EQ(work_flags() & 0x60, 0x60u);
}

TEST_F(CharacterControl, TheGroundBitOfTheStatusWordSkipsTheFall) {
    world->quads.clear();
    // The bit 0x4 alone counts as ground. Two probes are made where the falling frame above makes
    // three, and the motion stays although there is no floor at all.
    mem.write_u32(character.task + 0x30, 0x4);
    set_motion(0x1680041);
    run();
    EXPECT_EQ(world->segments.size(), 2u);
    EXPECT_EQ(motion_id(), 0x1680041u);
}

TEST_F(CharacterControl, RHandsOverToTheAimStance) {
    set_velocity(1.0f, 1.0f);
    // R is held while the stick is fully pushed; the hand-over still wins, and the sideways
    // velocity is brought to zero with it.
    run(0x0010, 0, 80, 0);
    EXPECT_EQ(handler_word(), 0x801EFF78u);
    EXPECT_EQ(velocity_x(), 0.0f);
}

TEST_F(CharacterControl, TheCameraLooksByTheCameraConditions) {
    // The lists are used up call by call, and the second argument answers afterwards. The third
    // frame therefore gets code 0 from the list and byte 2 from the fallback.
    neighbours->camera_state_code.script_returns({3, 0, 0}, 0);
    neighbours->camera_byte_29a.script_returns({2, 1}, 2);
    run(0x0004);  // code 3, byte 2: C-down looks
    EXPECT_EQ(handler_word(), 0x80118500u);
    mem.write_u32(character.task + 0x1C, handler);
    run(0x0002);  // code 0, byte 1: C-left does not
    EXPECT_EQ(handler_word(), handler);
    run(0x0001);  // code 0, byte 2: C-right looks
    EXPECT_EQ(handler_word(), 0x80118B70u);
}

TEST_F(CharacterControl, AtRestTheIdleStandsAndSetsTheRestFlag) {
    set_motion(0x1680041);
    // Set to 1 beforehand, so that the 0 expected at rest must have been stored by this frame.
    mem.write_u8(gs::address + 0x230, 1);
    run(0, 0, 20, 0);  // magnitude exactly 1.0 counts as at rest
    EXPECT_EQ(byte_230(), 0);
    EXPECT_EQ(flags(), 0x0080);
    EXPECT_EQ(mem.u16(g::idle_frame_count), 1);
}

TEST_F(CharacterControl, AAtRestTriesTheClimbThenTheFallMode) {
    set_motion(0x1680041);
    // A result of 1 means that the climb took the frame and the motion is left alone. With 0 the
    // same press goes on to the next choice, the fall.
    neighbours->climb->script_returns({1, 0});
    run(0, 0x8000);
    EXPECT_EQ(neighbours->climb->calls().size(), 1u);
    EXPECT_EQ(neighbours->climb->calls()[0].a3, 0u);
    EXPECT_EQ(motion_id(), 0x1680041u) << "the climb took the frame";
    run(0, 0x8000);
    EXPECT_EQ(motion_id(), 0x168004Fu) << "the fall starts";
    EXPECT_EQ(flags() & 0x0008, 0x0008);
}

TEST_F(CharacterControl, ZAtRestCrawlsWhereThereIsRoom) {
    set_motion(0x1680041);
    // The answer decides alone, as Z is held in both frames: 1 lets the crawl run, and with 0 the
    // call count stays at one.
    neighbours->spot_is_clear.script_returns({1});
    run(0x2000);
    EXPECT_EQ(neighbours->crawl->calls().size(), 1u);
    neighbours->spot_is_clear.script_returns({0});
    run(0x2000);
    EXPECT_EQ(neighbours->crawl->calls().size(), 1u);
    EXPECT_EQ(byte_230(), 0);
}

struct TurnRow {
    const char* name;
    uint32_t motion;
    int16_t yaw;
    int16_t yaw_after;
};
std::ostream& operator<<(std::ostream& os, const TurnRow& r) { return os << r.name; }
class TurnLimit : public CharacterControl, public ::testing::WithParamInterface<TurnRow> {};

// A stick straight up points along the heading 0.
TEST_P(TurnLimit, TurnsAtMostAQuarterOfAQuadrantAFrameWhileWalking) {
    set_motion(GetParam().motion);
    set_player(10.0f, 0.0f, 20.0f, GetParam().yaw);
    run(0, 0, 0, 50);  // magnitude 6.25
    EXPECT_EQ(player_yaw(), GetParam().yaw_after);
}

// The stick points to yaw 0 and the limit is 0x100 a frame. From -0x100 the goal is reached
// exactly; from -0x101 one unit is left over, and -1 is stored as 0x1FFF. The last row closes a
// gap of 0x800 at once because its motion has no limit.
INSTANTIATE_TEST_SUITE_P(Rows, TurnLimit,
                         ::testing::Values(TurnRow{"Exactly100", 0x168003E, -0x100, 0x0000},
                                           TurnRow{"Beyond100", 0x168003E, -0x101, 0x1FFF},
                                           TurnRow{"ExactlyMinus100", 0x168003F, 0x100, 0x0000},
                                           TurnRow{"BeyondMinus100", 0x1680040, 0x101, 0x0001},
                                           TurnRow{"OtherMotionsTurnAtOnce", 0x1680030, 0x0800, 0x0000}),
                         [](const auto& row_info) { return std::string(row_info.param.name); });

TEST_F(CharacterControl, TheSpeedCapTakesOnlyMagnitudesAboveThirteen) {
    // (40, 60): sx = -2, sy = 3, exactly 13.0; (40, 62): 13.61.
    set_motion(0x168003F);
    // The yaw is far from the stick, so the turn is limited, which the cap requires. It has to be
    // set again before the second frame, since the first one has already turned the player.
    set_player(10.0f, 0.0f, 20.0f, 0x1000);
    run(0, 0, 40, 60);
    EXPECT_EQ(mem.f32(g::stick_magnitude), 13.0f);
    set_motion(0x168003F);
    set_player(10.0f, 0.0f, 20.0f, 0x1000);
    run(0, 0, 40, 62);
    EXPECT_EQ(mem.f32(g::stick_magnitude), 12.5f);
}

TEST_F(CharacterControl, TheSpeedCapAppliesOnlyToLimitedTurnsOfTheTwoWalks) {
    set_motion(0x168003E);
    set_player(10.0f, 0.0f, 20.0f, 0x0000);  // no turn to limit
    run(0, 0, 0, 80);
    EXPECT_EQ(mem.f32(g::stick_magnitude), 16.0f);
    set_motion(0x168003E);
    set_player(10.0f, 0.0f, 20.0f, 0x1000);
    run(0, 0, 0, 80);
    EXPECT_EQ(mem.f32(g::stick_magnitude), 12.5f);
    set_motion(0x168003F);
    set_player(10.0f, 0.0f, 20.0f, 0x1000);
    run(0, 0, 0, 80);
    EXPECT_EQ(mem.f32(g::stick_magnitude), 12.5f);
    // This motion has its turns limited too, as the row BeyondMinus100 above shows, but the
    // magnitude stays at 16 because the cap belongs to the other two walks.
    set_motion(0x1680040);
    set_player(10.0f, 0.0f, 20.0f, 0x1000);
    run(0, 0, 0, 80);
    EXPECT_EQ(mem.f32(g::stick_magnitude), 16.0f);
}

TEST_F(CharacterControl, TheStickMagnitudeSelectsTheLocomotionState) {
    set_player(10.0f, 0.0f, 20.0f, 0x1800);
    // The stick values 49 and 48 straddle the change from the slow walk to the walk, with
    // magnitudes of 6.0025 and 5.76. Full deflection starts the run.
    struct {
        int16_t y;
        uint32_t motion;
    } rows[] = {{80, 0x1680040}, {75, 0x1680040}, {49, 0x168003F}, {48, 0x168003E}};
    // (80/20)^2 = 16, (75/20)^2 = 14.0625, (49/20)^2 = 6.0025, (48/20)^2 = 5.76
    set_motion(0x1680030);
    run(0, 0, 0, rows[0].y);
    EXPECT_EQ(motion_id(), 0x1680040u) << "the run starts";
    set_motion(0x168003F);
    run(0, 0, 0, rows[2].y);
    EXPECT_EQ(animation->vec5c_all.calls().back().a1, 0x168003Fu) << "the walk continues";
    set_motion(0x168003E);
    run(0, 0, 0, rows[3].y);
    EXPECT_EQ(animation->vec5c_all.calls().back().a1, 0x168003Eu) << "the slow walk continues";
}

TEST_F(CharacterControl, AtAWallAClimbsFirstThenFallsElseJumps) {
    set_player(10.0f, 0.0f, 20.0f, 0x1800);
    set_motion(0x168003F);
    world->wall_x(5.0f, 0.0f, 20.0f, 0.0f, 40.0f);  // at x = 5, the player faces -x (yaw 0x1800)
    // The wall is the same for both presses, so the scripted result separates them: 1 ends the
    // frame in the climb, and 0 lets the fall start.
    neighbours->climb->script_returns({1, 0});
    run(0, 0x8000, 0, 80);
    EXPECT_EQ(neighbours->climb->calls().size(), 1u);
    EXPECT_EQ(motion_id(), 0x168003Fu);
    run(0, 0x8000, 0, 80);
    EXPECT_EQ(motion_id(), 0x168004Fu) << "the fall starts";
    // Removes the wall, which was added last, and keeps the fixture's floor. With ground and no
    // wall the same press starts a jump.
    world->quads.pop_back();
    set_motion(0x168003F);
    run(0, 0x8000, 0, 80);
    EXPECT_EQ(motion_id(), 0x168004Cu) << "the jump starts";
}

TEST_F(CharacterControl, APlacementWithinReachHandsOverToSection153) {
    // The gap to the stick's heading is 0x2FF, the largest that still asks for a placement. At
    // 0x300 the query is not even made, which is why its call count stays at one.
    set_player(10.0f, 0.0f, 20.0f, -0x2FF);
    neighbours->placement->script_returns({1});
    run(0, 0, 0, 80);
    EXPECT_EQ(handler_word(), 0x803784CCu);
    mem.write_u32(character.task + 0x1C, handler);
    set_player(10.0f, 0.0f, 20.0f, -0x300);  // a gap of 0x300 is not within reach
    run(0, 0, 0, 80);
    EXPECT_EQ(neighbours->placement->calls().size(), 1u);
}

TEST_F(CharacterControl, TurningOnTheSpotStartsMotion2AndWalksOffOnItsEnd) {
    set_motion(0x1680041);
    set_player(10.0f, 0.0f, 20.0f, 0x1000);
    // The bit 0x80 starts out set and has to survive the turn on the spot. The frame in which
    // motion 2 ends clears it as the walk begins.
    mem.write_u32(character.task + 0x2C, 0x80);
    animation->last_frame[0x1680002] = 1;
    run(0, 0, 0, 80);
    EXPECT_EQ(motion_id(), 0x1680002u);
    // Turning on the spot obeys the same limit: one frame brings 0x1000 down by 0x100.
    EXPECT_EQ(player_yaw(), 0x0F00);
    EXPECT_EQ(velocity_x(), 0.0f);
    run(0, 0, 0, 80);  // the model step ends motion 2
    EXPECT_EQ(motion_id(), 0x168003Eu);
    EXPECT_EQ(motion_flags(), 0x1000);
    EXPECT_EQ(work_flags() & 0x80, 0u);
}

TEST_F(CharacterControl, InMotion2WithTheStickAlignedTheSlowWalkBlendStartsTheSameFrame) {
    set_motion(0x1680002);
    set_player(10.0f, 0.0f, 20.0f, -0x80);
    mem.write_u32(character.task + 0x2C, 0x80);
    run(0, 0, 0, 80);
    EXPECT_EQ(work_flags() & 0x80, 0u);
    ASSERT_EQ(animation->blend.calls().size(), 1u);
    EXPECT_EQ(animation->blend.calls()[0].a2, data.slow_walk_animation.motion_id);
    EXPECT_EQ(animation->blend.calls()[0].stack[1], 8u);
    EXPECT_EQ(velocity_x(), 0.0f);
    // 15 / 40 is 0.375, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(velocity_z(), static_cast<float>(15.0 / 40.0));
}

// ---- a walk in the box world with the real locomotion states --------------------------------------

TEST_F(CharacterControl, AWalkWithLimitedTurnsFallsOffTheEdgeAndRHandsOverToTheAimStance) {
    // The local copy and guest memory have to be replaced together, because the tests take their
    // expected ids from the copy while the handler reads the image in memory.
    data = DataImage::game_like();
    data.write(mem);
    world->quads.clear();
    world->floor(0.0f, -100.0f, 100.0f, -100.0f, 30.0f);  // the edge at z = 30
    set_player(0.0f, 0.0f, 0.0f, 0);
    set_motion(0x1680041);
    move_by_velocity = true;
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(motion_id(), 0x1680041u) << "standing";
    EXPECT_EQ(flags(), 0x0080);

    // The stick straight up: the slow-walk blend, then the walk.
    std::vector<uint32_t> motions;
    for (int i = 0; i < 20; ++i) {
        frame(0, 0, 0, 55);  // magnitude 7.5625
        // Notes a motion only when it changes, so twenty frames shrink to the sequence of states.
        // The standing motion still leads the list because the blend runs before the slow walk
        // becomes the played motion.
        if (motions.empty() || motions.back() != motion_id()) motions.push_back(motion_id());
        EXPECT_EQ(flags() & 0x0100, 0);
        EXPECT_EQ(flags() & 0x0800, 0x0800);
        EXPECT_LE(std::fabs(velocity_z()), 2.5f);
    }
    EXPECT_EQ(motions, (std::vector<uint32_t>{0x1680041, 0x168003E, 0x168003F}));
    // The walking speed has settled by now: 7.5625 - 1 = 6.5625, and an eighth of that is
    // 0.8203125.
    EXPECT_FLOAT_EQ(velocity_z(), static_cast<float>((7.5625 - 1.0) * 0.125));
    const float z_before_turn = mem.f32(character.player_record(mem) + 0xC);
    EXPECT_GT(z_before_turn, 5.0f);

    // The stick to the right: the walk turns at most 0x100 a frame.
    int32_t yaw = player_yaw();
    for (int i = 0; i < 4; ++i) {
        frame(0, 0, 55, 0);
        // Masked to a full turn, a step of -0x100 reads as 0x1F00. The stick's heading is 0x800
        // away and four frames cover 0x400, so the limit applies in each of them.
        const int32_t step = ((player_yaw() - yaw) & 0x1FFF);
        EXPECT_TRUE(step == 0x1F00 || step == 0x0100) << std::hex << step;
        yaw = player_yaw();
    }
    // Straight on again, past the edge.
    int frames = 0;
    while (motion_id() != 0x1680053 && frames++ < 200) frame(0, 0, 0, 55);
    // The loop above gives up after 200 frames, so a walk that does not fall fails here and does
    // not hang the test.
    ASSERT_EQ(motion_id(), 0x1680053u) << "the fall starts at the edge";
    EXPECT_GT(mem.f32(character.player_record(mem) + 0xC), 30.0f);
    EXPECT_EQ(flags() & 0x0208, 0x0208);
    frame();
    EXPECT_EQ(motion_id(), 0x1680053u);
    EXPECT_EQ(mem.u16(g::fall_frame_count), 1) << "the landing mode counts the flight";

    // Back on the ground and still: R hands the character to the aim stance.
    set_player(0.0f, 0.0f, 0.0f, 0);
    // Puts the character back into standing at zero speed, since the fall left its own motion and
    // velocity behind and R is to be tried at rest.
    set_motion(0x1680041);
    set_velocity(0.0f, 0.0f);
    frame(0x0010);
    EXPECT_EQ(mem.u32(character.task + 0x1C), 0x801EFF78u);
}

}  // namespace

