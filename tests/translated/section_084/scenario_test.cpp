// Section 84's actor scripts played frame by frame (0.1 s each) against a
// model actor: a posted motion keeps the actor busy for three frames and
// not ready for five. Actor 1's script runs from its word 0 to 16 on the
// live keyed timer (4, 0), actor 17's from 0 to 25, actor 18's state-word
// handlers from their stores to 28.
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "section84_fixture.h"
#include "zephr/func.h"

namespace section84 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

class Scenario84 : public Section84Test {
protected:
    void SetUp() override {
        Section84Test::SetUp();
        actors.install(*world, true);
    }
    // One frame: the clock on by 0.1 s, the actors one frame older, the handler's v0.
    int32_t frame(uint32_t address) {
        world->advance_clock_us(100'000);
        actors.age();
        zephr::get_function(address)(rdram(), &ctx);
        return static_cast<int32_t>(ctx.r2);
    }
    struct Posted {
        uint32_t slot, motion;
        bool operator==(const Posted&) const = default;
    };
    // The posts' slots and motions.
    std::vector<Posted> posts() const {
        std::vector<Posted> out;
        for (const ModelActors::Posted& p : actors.posts) out.push_back({p.slot, p.motion});
        return out;
    }
    ModelActors actors;
};

TEST_F(Scenario84, ActorOnesScriptRunsToSixteenThroughItsTimerAndTwoReadyMotions) {
    world->set_clock_us(10'000'000);
    mem.write_u32(at(0x1187C), 0);
    int frames = 0;
    uint64_t stopped_at = 0;
    while (frame(0x801EB154) == 15) {
        ASSERT_LT(++frames, 100);
        if (stopped_at == 0 && mem.u32(at(0x1187C)) == 3) stopped_at = world->clock_us();
    }
    EXPECT_EQ(mem.u32(at(0x1187C)), 5u);
    EXPECT_EQ(posts(), (std::vector<Posted>{{0, 0x03480034}, {0, 0x03480035}, {0, 0x0348003C}, {0, 0x0348003C}}));
    EXPECT_EQ(world->timer_slot(4, 0), 0u) << "the timer stopped";
    const std::vector<testbench::ServiceCall> sounds = calls_of(s285::play_event_sound_address);
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].a0, 409u);
    // Started on the first not-busy frame after the timed motion (frame 4),
    // the timer reaches 0.8 s eight frames later.
    EXPECT_EQ(stopped_at, 10'000'000u + 100'000u * 12);
}

TEST_F(Scenario84, ActorSeventeensScriptRunsToTwentyFiveWithItsWordStillSix) {
    mem.write_u32(at(0x118FC), 0);
    int frames = 0;
    while (frame(0x801EC09C) == 24) ASSERT_LT(++frames, 100);
    EXPECT_EQ(mem.u32(at(0x118FC)), 6u);
    EXPECT_EQ(posts(), (std::vector<Posted>{{1, 0x03480038},
                                          {1, 0x03480038},
                                          {1, 0x03480039},
                                          {1, 0x0348003A},
                                          {1, 0x0348003A},
                                          {1, 0x0348003E},
                                          {1, 0x0348003E}}));
}

// Actor 18's word +0x111D4: the store at 15 s (0x801E618C) ahead of the
// two-step script 0x801E61F8 (6 / 7), then the store of 0x801E6724 ahead
// of the three-step script 0x801E6B9C (27 / 28).
TEST_F(Scenario84, ActorEighteensStateWordHandlersRunFromTheirStoresToTwentyEight) {
    world->set_clock_us(14'800'000);
    int frames = 0;
    while (frame(0x801E618C) == 5) ASSERT_LT(++frames, 10);
    EXPECT_EQ(world->clock_us(), 15'000'000u);
    while (frame(0x801E61F8) == 6) ASSERT_LT(++frames, 50);
    EXPECT_EQ(frame(0x801E6724), 19);
    EXPECT_EQ(mem.u32(at(0x111D4)), 0u);
    while (frame(0x801E6B9C) == 27) ASSERT_LT(++frames, 100);
    EXPECT_EQ(mem.u32(at(0x111D4)), 2u);
    EXPECT_EQ(posts(), (std::vector<Posted>{{2, 0x0320003D},
                                          {2, 0x0320003D},
                                          {2, 0x03200047},
                                          {2, 0x0320003E},
                                          {2, 0x03200046},
                                          {2, 0x03200046}}));
}

}  // namespace
}  // namespace section84
