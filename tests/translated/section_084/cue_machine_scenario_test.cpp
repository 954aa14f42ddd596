// Section 84's actor-18 cue machine from its first state to its last (46),
// and actor 1's machine from its placement (state 2) to its last (40), run
// as the runtime's step runs them: one handler call per frame (0.1 s), the
// returned number stored as the state. The actors are models: a posted
// motion keeps the actor busy for three frames and not ready for five;
// track 7's first machine rises by one state a frame and the armed wait is
// satisfied; the keyed timers and the event clock run live.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "zephr/func.h"

namespace section84 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;

class CueMachine84 : public Section84Test {
protected:
    void SetUp() override {
        Section84Test::SetUp();
        world->record(285, s285::play_positional_sound_address);
        for (const uint32_t q : {s60::event_actor01_motion_is_address, s60::event_actor18_motion_is_address})
            world->record(60, q);
        actors.install(*world, false);
        cast.build_chain(4);
        world->set_state(4, 0, 2);
        world->set_state(0, 0, 100);  // track 0's gate of actor 1's machine stands open
        world->set_state(8, 0, 5);
        world->arm({{8, 0, 5}});
    }
    // Runs the machine from `state` until it stays at `last` for ten frames,
    // at most `frames` frames; each frame the clock and the actors move on,
    // track 7 rises by one, and the state's handler is called once.
    void run(const std::map<int32_t, uint32_t>& table, int32_t state, int32_t last, int frames) {
        int stayed = 0;
        visited = {state};
        for (int f = 0; f < frames && stayed < 10; ++f) {
            world->advance_clock_us(100'000);
            actors.age();
            world->set_state(7, 0, world->state(7, 0) + 1);
            const auto handler = table.find(state);
            ASSERT_NE(handler, table.end()) << "no handler for state " << state;
            zephr::get_function(handler->second)(rdram(), &ctx);
            const int32_t next = static_cast<int32_t>(ctx.r2);
            if (next != state) {
                visited.push_back(next);
                left_at[state] = world->state(7, 0);
            }
            stayed = next == last && state == last ? stayed + 1 : 0;
            state = next;
        }
        EXPECT_EQ(state, last);
        EXPECT_EQ(stayed, 10) << "the last state holds";
    }
    using Posted = ModelActors::Posted;
    ModelActors actors;
    std::vector<int32_t> visited;
    std::map<int32_t, int32_t> left_at;  // track 7's state in the frame each state was left
};

// The actor-18 machine's handlers by state, in the module's order.
const std::map<int32_t, uint32_t> actor18_machine = {
    {0, 0x801ED6A0},  {1, 0x801ED6E4},  {2, 0x801ED7CC},  {3, 0x801ED7DC},  {4, 0x801ED7EC},  {5, 0x801ED7FC},
    {6, 0x801ED850},  {7, 0x801ED8A4},  {8, 0x801ED96C},  {9, 0x801ED9C0},  {10, 0x801EDA14}, {11, 0x801EDA2C},
    {12, 0x801EDB6C}, {13, 0x801EDBC0}, {14, 0x801EDBD0}, {15, 0x801EDBE0}, {16, 0x801EDBF0}, {17, 0x801EDCD0},
    {18, 0x801EDD24}, {19, 0x801EDD3C}, {20, 0x801EDEF0}, {21, 0x801EDF44}, {22, 0x801EDF98}, {23, 0x801EDFB4},
    {24, 0x801EE068}, {25, 0x801EE0BC}, {26, 0x801EE110}, {27, 0x801EE144}, {28, 0x801EE290}, {29, 0x801EE2E4},
    {30, 0x801EE338}, {31, 0x801EE36C}, {32, 0x801EE4B8}, {33, 0x801EE50C}, {34, 0x801EE560}, {35, 0x801EE594},
    {36, 0x801EE6E0}, {37, 0x801EE734}, {38, 0x801EE788}, {39, 0x801EE7A0}, {40, 0x801EE8E0}, {41, 0x801EE934},
    {42, 0x801EE944}, {43, 0x801EE954}, {44, 0x801EE998}, {45, 0x801EEA70}, {46, 0x801EEA80},
};

// From state 1 every state is visited in turn to 46, which holds; each
// track-7 wait is left no earlier than its threshold; actor 18's motions come
// in the machine's order, the slide on its two-second timer in between.
TEST_F(CueMachine84, ActorEighteensMachineRunsFromOneToFortySix) {
    run(actor18_machine, 1, 46, 2000);
    std::vector<int32_t> expected;
    for (int32_t s = 1; s <= 46; ++s) expected.push_back(s);
    EXPECT_EQ(visited, expected);
    const std::map<int32_t, int32_t> thresholds = {{8, 8},   {9, 17},  {20, 48}, {25, 59}, {28, 64},
                                                   {32, 111}, {33, 115}, {36, 120}, {40, 136}};
    for (const auto& [state, s] : thresholds) EXPECT_GE(left_at[state], s) << "state " << state;
    const uint32_t b = 0x03200000;
    const auto p = [b](uint32_t m) { return Posted{2, b + m, false}; };
    const auto t = [b](uint32_t m) { return Posted{2, b + m, true}; };
    EXPECT_EQ(actors.posts, (std::vector<Posted>{p(0x4B), p(0x4B), t(0x50), p(0x50), t(0x3F), p(0x3F), t(0x43), p(0x43), p(0x52),
                                          p(0x52), t(0x51), p(0x51), t(0x4C), p(0x4C), t(0x51), p(0x51), t(0x4D), p(0x4D),
                                          t(0x51), p(0x51), t(0x4C), p(0x4C), t(0x51), p(0x51), t(0x4E), p(0x4E), t(0x51),
                                          p(0x51), t(0x4E), p(0x4E)}));
    EXPECT_EQ(world->timer_slot(4, 2), 0u) << "the slide's timer stopped";
    EXPECT_EQ(mem.f32(EventCast::kind(3) + 0xC), float_at(0x12EF8)) << "the second placement's z";
}

// Actor 1's machine from its placement to 40: every state in turn, the
// glide on timer (4, 0) ended at 7.5 s with z written, the waits on track 7.
TEST_F(CueMachine84, ActorOnesMachineRunsFromItsPlacementToForty) {
    std::map<int32_t, uint32_t> table = {
        {2, 0x801E5110},  {3, 0x801E51E4},  {4, 0x801E5320},  {5, 0x801E5338},  {6, 0x801E547C},  {7, 0x801E54C4},
        {8, 0x801E5574},  {9, 0x801E5584},  {10, 0x801E5594}, {11, 0x801E55F0}, {12, 0x801E5644}, {13, 0x801E571C},
        {14, 0x801E5770}, {15, 0x801E5780}, {16, 0x801E5790}, {17, 0x801E57A0}, {18, 0x801E57B0}, {19, 0x801E57C8},
        {20, 0x801E5848}, {21, 0x801E589C}, {22, 0x801E58B8}, {23, 0x801E5994}, {24, 0x801E59E8}, {25, 0x801E59F8},
        {26, 0x801E5A08}, {27, 0x801E5A68}, {28, 0x801E5A78}, {29, 0x801E5AE4}, {30, 0x801E5B80}, {31, 0x801E5BE4},
        {32, 0x801E5C48}, {33, 0x801E5C78}, {34, 0x801E5CE8}, {35, 0x801E5D18}, {36, 0x801E5D7C}, {37, 0x801E5DAC},
        {38, 0x801E5DBC}, {39, 0x801E5DCC}, {40, 0x801E5DDC},
    };
    mem.write_f64(at(0x12C30), 1'000'000.0);
    run(table, 2, 40, 3000);
    std::vector<int32_t> expected;
    for (int32_t s = 2; s <= 40; ++s) expected.push_back(s);
    EXPECT_EQ(visited, expected);
    EXPECT_GE(left_at[23], 68) << "0x801E5994 waits for track 7 at 68";
    EXPECT_EQ(world->timer_slot(4, 0), 0u);
    EXPECT_NE(mem.f32(EventCast::kind(1) + 0xC), float_at(0x12C2C)) << "the glide moved z on from the placement's";
    // The module's own posts of this machine, in order among the others.
    const std::vector<Posted> own = {{0, 0x03480027, true},  {0, 0x03480027, false}, {0, 0x03480028, true},
                                     {0, 0x03480028, false}, {0, 0x04100026, true},  {0, 0x04100026, false},
                                     {0, 0x03480027, true},  {0, 0x03480027, false}, {0, 0x0348002C, false},
                                     {0, 0x0348002D, true},  {0, 0x0348002D, false}, {0, 0x0348002E, false},
                                     {0, 0x0348002F, true},  {0, 0x03480030, false}, {0, 0x03480032, false}};
    size_t next = 0;
    for (const Posted& p : actors.posts)
        if (next < own.size() && p == own[next]) ++next;
    EXPECT_EQ(next, own.size()) << "stopped before post " << next;
}

}  // namespace
}  // namespace section84
