// The opening camera run of section 66 on section 285's own camera routines
// and shot timer: the park shot, the opening glide and its clock gate, and the
// four-shot flight. A stopped shot timer reads as a glide not yet reached
// (the runtime's query of an absent key gives 0), so a glide that ended before
// its gate's time keeps the gate waiting, and the flight after its fourth shot
// leaves the shot float at 5.0.
#include <vector>

#include <gtest/gtest.h>

#include "section66_fixture.h"
#include "velquora/game_globals.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace g = velquora::globals;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

constexpr uint32_t camera_object = 0x80710000, camera_record = 0x80710100;
constexpr uint32_t eye_x = camera_record + 0x30, target_x = camera_record + 0x3C;
constexpr uint32_t park = 0x801E1BE0, glide = 0x801E1C60, counter_reset = 0x801E2920, flight = 0x801E296C;
constexpr uint32_t shot_counter = 0x801F3A80;

class OpeningCamera : public Section66Test {
protected:
    void SetUp() override {
        Section66Test::SetUp();
        mem.write_u32(g::camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
        mem.write_f64(g::shot_scalar_us_per_second, 1'000'000.0);
    }
    int32_t step(uint32_t handler, uint64_t time_us) {
        world->set_clock_us(time_us);
        world->clear_log();
        return call(handler, {0, 0}).v0_s32();
    }
    bool asked_clock() const {
        for (const testbench::ServiceCall& c : world->calls())
            if (c.address == s60::event_clock_reached_us_address) return true;
        return false;
    }
};

TEST_F(OpeningCamera, ParkShotThenTheGlideThenThePark) {
    EXPECT_EQ(step(park, 0), 0);
    EXPECT_EQ(mem.f32(eye_x), 5120.0f);
    EXPECT_EQ(mem.f32(target_x), 5120.0f);
    EXPECT_EQ(step(park, 1'500'000), 1);  // the shot timer starts at 1.5 s
    EXPECT_EQ(step(glide, 3'500'000), 1);  // 2 s into the 4 s glide
    EXPECT_FALSE(asked_clock());
    EXPECT_NE(mem.f32(eye_x), 5120.0f);
    EXPECT_EQ(step(glide, 5'500'000), 2);  // the glide reaches its end as the clock reaches 5.5 s
    EXPECT_EQ(mem.f32(eye_x), 5120.0f);
    EXPECT_EQ(mem.f32(target_x), 5120.0f);
}

TEST_F(OpeningCamera, AGlideEndedBeforeFiveAndAHalfSecondsKeepsTheGateWaitingForGood) {
    EXPECT_EQ(step(park, 1'000'000), 0);
    world->clear_log();
    zephr::get_function(static_cast<int32_t>(s285::start_shot_timer_address))(rdram(), &ctx);  // an earlier start
    EXPECT_EQ(step(glide, 5'000'000), 1);  // the glide ends; 5.5 s not reached
    EXPECT_TRUE(asked_clock());
    for (uint64_t t : {5'500'000ull, 6'000'000ull, 20'000'000ull}) {
        EXPECT_EQ(step(glide, t), 1) << t;
        EXPECT_FALSE(asked_clock()) << t << ": the stopped glide reads as running";
    }
}

TEST_F(OpeningCamera, FlightRunsItsFourShotsAndThenLeavesTheShotFloatAtFive) {
    mem.write_u32(shot_counter, 2);
    EXPECT_EQ(step(counter_reset, 4'000'000), 36);
    EXPECT_EQ(mem.u32(shot_counter), 0u);
    const uint64_t ends[] = {10'000'000, 12'000'000, 18'000'000, 22'000'000};  // 6, 2, 6 and 4 s after each start
    for (uint32_t shot = 0; shot < 4; ++shot) {
        EXPECT_EQ(step(flight, ends[shot] - 1'000'000), 36);
        EXPECT_EQ(mem.u32(shot_counter), shot) << "shot " << shot << " still running";
        EXPECT_EQ(mem.f32(g::event_shot_float_a), 5.0f);
        EXPECT_EQ(step(flight, ends[shot]), 36);
    }
    EXPECT_EQ(mem.u32(shot_counter), 3u);
    EXPECT_EQ(mem.f32(g::event_shot_float_a), 10.0f);  // set after 5.0 in the completing call
    for (uint64_t t : {22'000'008ull, 30'000'000ull}) {
        EXPECT_EQ(step(flight, t), 36);
        EXPECT_EQ(mem.f32(g::event_shot_float_a), 5.0f) << t;
        EXPECT_EQ(mem.u32(shot_counter), 3u);
    }
}

}  // namespace
}  // namespace section66
