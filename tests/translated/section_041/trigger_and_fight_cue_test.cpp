// The proximity trigger's two radii (the event starts at a squared distance of
// 400 or less and re-arms at 1600 or more) and its loop, and the fight-end
// cue: sound 7 on the frame the fight byte returns to 0, sound 1721 with
// music 74 and 83 after the 24-frame countdown, never replayed.
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// The trigger runs round these states: wait for the player to come near, wait for the slots, run
// the script, wait until he has left, and then start again from the first.
constexpr uint32_t wait_enter = 0x80242364;
constexpr uint32_t wait_slots = 0x80242428;
constexpr uint32_t run_script = 0x80242460;
constexpr uint32_t wait_leave = 0x80242494;
constexpr uint32_t trigger_script = 0x80258BE4;
// The two centres differ by 2 units so that a state reading the other one's float would miss its
// exact distances.
constexpr float enter_x = 10.0f;
constexpr float leave_x = 12.0f;

class Scene41Trigger : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        mem.write_f32(0x8025BE68, enter_x);
        mem.write_f32(0x8025BE6C, leave_x);
        // The side task stands in the slot at +0x1100 to receive the script's signal. Its halfword
        // at +0x92 becoming 1 is the proof that the script ran.
        side = spawn(0x80241F3C);
        mem.write_u32(game_state + 0x1100, side);
        write_script(trigger_script, {0x802408F0});  // the script signals side task A
        player_ready();
    }
    uint32_t side = 0;
};

TEST_F(Scene41Trigger, TheRadiiAreInclusiveForEnteringAndLeaving) {
    struct Row {
        const char* name;
        uint32_t state;
        float dx, dy, dz;  // the player's offset from (centre x, 300, 276)
        uint32_t next;
    };
    // The sums are exact at the bounds: 20 squared and 12 squared plus 16 squared are both 400,
    // and 40 squared is 1600. 20.5 gives 420.25 and 39.5 gives 1560.25, each just on the other
    // side. At 30 the sum is 900, too near to re-arm.
    for (const Row& r : std::vector<Row>{
             {"enter at exactly 400", wait_enter, 20.0f, 0.0f, 0.0f, wait_slots},
             {"enter inside, height counts", wait_enter, 12.0f, 16.0f, 0.0f, wait_slots},
             {"stays just outside 400", wait_enter, 0.0f, 0.0f, 20.5f, wait_enter},
             {"leave at exactly 1600", wait_leave, 0.0f, 40.0f, 0.0f, wait_enter},
             {"stays just inside 1600", wait_leave, 39.5f, 0.0f, 0.0f, wait_leave},
             {"stays between the radii", wait_leave, 30.0f, 0.0f, 0.0f, wait_leave},
         }) {
        SCOPED_TRACE(r.name);
        const float x = r.state == wait_enter ? enter_x : leave_x;
        place_player(x - r.dx, 300.0f - r.dy, 276.0f - r.dz);
        const uint32_t t = spawn(r.state);
        frame();
        EXPECT_EQ(handler(t), r.next);
        retire(t);
    }
}

TEST_F(Scene41Trigger, PlaysItsEventEachTimeThePlayerComesBack) {
    const uint32_t t = spawn(wait_enter);
    place_player(enter_x, 300.0f, 276.0f);
    // The player already stands at the centre, so distance cannot be what holds the trigger back.
    // First the readiness and then the player task is taken away, and either one missing is enough
    // to stop it.
    player_ready(false);
    frames(2);
    EXPECT_EQ(handler(t), wait_enter) << "the player actor is not ready";
    mem.write_u32(game_state + 0xDC, 0);
    frame();
    EXPECT_EQ(handler(t), wait_enter) << "no player task";
    mem.write_u32(game_state + 0xDC, player_task);
    player_ready();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Both marks are cleared at the start of each round, so the second round must place the
        // request and run the script again to pass.
        mem.write_u16(game_state + 0x18E, 0);
        mem.write_u16(side + 0x92, 0);
        frame();
        ASSERT_EQ(handler(t), wait_slots);
        EXPECT_EQ(mem.u16(game_state + 0x18E), 1) << "request_state_18e(0) placed";
        EXPECT_EQ(mem.u32(t + 0x94), trigger_script);
        frame();
        ASSERT_EQ(handler(t), run_script);
        for (int f = 0; f < 3 && handler(t) == run_script; ++f) frame();
        ASSERT_EQ(handler(t), wait_leave);
        EXPECT_EQ(mem.u16(side + 0x92), 1) << "the script ran";
        frames(3);
        EXPECT_EQ(handler(t), wait_leave);
        // Sixty units along z give 3604 from the leaving centre, above 1600, so the trigger
        // re-arms. The same place gives 3600 from the entering centre, above 400, so the event
        // does not start again at once.
        place_player(enter_x, 300.0f, 276.0f + 60.0f);
        frame();
        ASSERT_EQ(handler(t), wait_enter);
        frame();
        EXPECT_EQ(handler(t), wait_enter);
        place_player(enter_x, 300.0f, 276.0f);
    }
}

TEST_F(Scene41Trigger, TheFightEndCuePlaysOnceAfterTheFirstFight) {
    const uint32_t t = spawn(0x80242524);
    frames(3);
    EXPECT_EQ(handler(t), 0x80242524u);
    mem.write_u8(game_state + 0x3A0, 1);
    frame();
    ASSERT_EQ(handler(t), 0x80242560u);
    frames(5);
    EXPECT_TRUE(more->sound_alt.calls().empty()) << "the fight still runs";
    // The cue needs the byte to go up and come back down. Sound 7 and the 24-frame countdown both
    // start in the frame that first sees the 0.
    mem.write_u8(game_state + 0x3A0, 0);
    frame();
    EXPECT_EQ(a0s(more->sound_alt), std::vector<uint32_t>{7});
    ASSERT_EQ(handler(t), 0x802425ACu);
    EXPECT_EQ(mem.u16(t + 0x90), 24);
    // Twenty-four frames bring the counter from 24 to 0 with the state unchanged. The hand-over
    // comes one frame later, at -1, which is read back as 0xFFFF.
    for (int f = 1; f <= 24; ++f) {
        frame();
        ASSERT_EQ(handler(t), 0x802425ACu) << f;
    }
    EXPECT_EQ(a0s(more->sound_alt), std::vector<uint32_t>{7});
    frame();  // the 25th frame of the countdown
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{7, 1721}));
    EXPECT_EQ(a0s(more->music), (std::vector<uint32_t>{74, 83}));
    EXPECT_EQ(handler(t), 0x8024260Cu);
    EXPECT_EQ(mem.u16(t + 0x90), 0xFFFF);
    // Two more fights are played, with 30 frames for each value. That is longer than the 25-frame
    // countdown, so a cue started a second time would have finished and shown up in the counts.
    for (uint8_t fight : {uint8_t{1}, uint8_t{0}, uint8_t{1}, uint8_t{0}}) {
        mem.write_u8(game_state + 0x3A0, fight);
        frames(30);
    }
    EXPECT_EQ(a0s(more->sound_alt).size(), 2u);
    EXPECT_EQ(a0s(more->music).size(), 2u);
    expect_rests(0x8024260C);
}

}  // namespace
