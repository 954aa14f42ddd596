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
        for (const uint32_t post : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
            world->stand_in_for(60, post, [this](uint8_t*, zephr_context* c) {
                const uint32_t slot = static_cast<uint32_t>(c->r4);
                busy_[slot] = 3, unready_[slot] = 5;
                posts.push_back({slot, static_cast<uint32_t>(c->r5)});
                c->r2 = 1;
            });
        const auto query = [this](uint32_t address, uint32_t slot, bool busy) {
            world->stand_in_for(60, address, [this, slot, busy](uint8_t*, zephr_context* c) {
                c->r2 = busy ? busy_[slot] > 0 : unready_[slot] == 0;
            });
        };
        query(s60::event_actor01_busy_address, 0, true), query(s60::event_actor01_is_ready_address, 0, false);
        query(s60::event_actor17_busy_address, 1, true), query(s60::event_actor17_is_ready_address, 1, false);
        query(s60::event_actor18_busy_address, 2, true), query(s60::event_actor18_is_ready_address, 2, false);
    }
    // One frame: the clock on by 0.1 s, the actors one frame older, the handler's v0.
    int32_t frame(uint32_t address) {
        world->advance_clock_us(100'000);
        for (auto& [slot, n] : busy_) n = n > 0 ? n - 1 : 0;
        for (auto& [slot, n] : unready_) n = n > 0 ? n - 1 : 0;
        zephr::get_function(address)(rdram(), &ctx);
        return static_cast<int32_t>(ctx.r2);
    }
    struct Posted {
        uint32_t slot, motion;
        bool operator==(const Posted&) const = default;
    };
    std::vector<Posted> posts;

private:
    std::map<uint32_t, int> busy_, unready_;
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
    EXPECT_EQ(posts, (std::vector<Posted>{{0, 0x03480034}, {0, 0x03480035}, {0, 0x0348003C}, {0, 0x0348003C}}));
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
    EXPECT_EQ(posts, (std::vector<Posted>{{1, 0x03480038},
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
    EXPECT_EQ(posts, (std::vector<Posted>{{2, 0x0320003D},
                                          {2, 0x0320003D},
                                          {2, 0x03200047},
                                          {2, 0x0320003E},
                                          {2, 0x03200046},
                                          {2, 0x03200046}}));
}

}  // namespace
}  // namespace section84
