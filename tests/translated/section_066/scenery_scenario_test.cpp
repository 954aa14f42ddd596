// Section 66's track-3 objects played to their end: the object machine loads
// its banks and builds its ten objects on the kernel's real object core, the
// machines of objects 1, 2, 3, 4, 5 and 7 wait for it, make their timed moves
// and, from 26 seconds, follow object 0's fall on the runtime's quadratic
// timer until the leader stops it; the machine of object 6, started after
// the stop, finds its window gone and its follow start closed for good.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "scenery_world.h"
#include "section66_fixture.h"
#include "velquora/section_060.h"
#include "zephr/convert.h"

namespace section66 {
namespace {

namespace s60 = velquora::section_60;
using testbench::MachineStepper;

uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

constexpr uint64_t frame_us = 33'333;
constexpr uint32_t marker = 0x801DA288;

// A machine of one object: its track-copy gate, eight idle states, then its own handlers.
MachineStepper::Machine follower(uint32_t slot, uint32_t gate, std::vector<uint32_t> own) {
    std::vector<uint32_t> handlers = {gate};
    for (uint32_t i = 0; i < 8; ++i) handlers.push_back(gate + 0x44 + 0x10 * i);
    handlers.insert(handlers.end(), own.begin(), own.end());
    return {3, slot, handlers};
}

class SceneryScenario : public Section66Test {
protected:
    void SetUp() override {
        Section66Test::SetUp();
        load_section(11);
        pool = std::make_unique<scenery::ObjectPool>(mem, ctx);
        pool->start(40);
        event_time = std::make_unique<EventTimeFromWorld>(*world);
        world->record(60, s60::load_bank_resources_address, 1);
        world->record(60, s60::load_bank_resource_into_buffer_address, 1);
        for (uint32_t d = 0x801F5808; d <= 0x801F5838; d += 8) mem.write_f64(d, 1'000'000.0);
        mem.write_f32(0x801F5840, 720.0f);
        mem.write_f64(0x801DD218, 1'000'000.0);  // one unit of t a second
        mem.write_f32(0x801DD220, -2.0f);         // a fall
        mem.write_u32(marker, 0);
    }
    void TearDown() override {
        event_time.reset();
        pool.reset();
        Section66Test::TearDown();
    }
    float y(uint32_t k) const { return mem.f32(pool->record(k) + 8); }

    std::unique_ptr<scenery::ObjectPool> pool;
    std::unique_ptr<EventTimeFromWorld> event_time;
};

TEST_F(SceneryScenario, TheFollowersFallWithTheLeaderAndStopInItsFrame) {
    MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({3, 0, {0x801E31F8, 0x801E32D4, 0x801E3834, 0x801E3844, 0x801E3854, 0x801E3864, 0x801E3874,
                        0x801E3884, 0x801E3894, 0x801E38A4, 0x801E390C, 0x801E3970}});
    stepper.add(follower(1, 0x801E3980, {0x801E3A44, 0x801E3B18, 0x801E3B84, 0x801E3BE8}));
    stepper.add(follower(2, 0x801E3BF8, {0x801E3CBC, 0x801E3D80, 0x801E3DEC, 0x801E3E50}));
    stepper.add(follower(3, 0x801E3E60, {0x801E3F24, 0x801E3FDC}));
    stepper.add(follower(4, 0x801E3FEC, {0x801E40B0, 0x801E4168}));
    stepper.add(follower(5, 0x801E4178, {0x801E423C, 0x801E431C, 0x801E4388, 0x801E43EC}));
    stepper.add(follower(7, 0x801E4680, {0x801E4744, 0x801E48A0, 0x801E490C, 0x801E4970}));

    // Event times of the frames: the one in which the timer starts, the last
    // that moves, the one that stops it; the last frame before each window ends.
    uint64_t started = 0, stopped = 0, last_before_13 = 0, last_before_22 = 0, last_before_26 = 0;
    const uint32_t followers[] = {1, 2, 5, 7};
    std::vector<float> y_before_stop(8);
    while (stopped == 0) {
        const uint64_t now = world->clock_us();
        ASSERT_TRUE(stepper.frame());
        ASSERT_LT(now, 40'000'000u) << "the leader never stopped";
        if (now < 13'000'000) last_before_13 = now;
        if (now < 22'000'000) last_before_22 = now;
        if (now < 26'000'000) last_before_26 = now;
        if (started == 0 && world->state(3, 0) == 10) started = now;
        if (world->state(3, 0) == 11) {
            stopped = now;
            break;
        }
        if (world->state(3, 0) >= 2)  // the objects exist
            for (uint32_t k : followers) y_before_stop[k] = y(k);
    }
    ASSERT_NE(started, 0u);
    EXPECT_GE(started, 26'000'000u);
    EXPECT_LT(started, 26'000'000u + frame_us);
    EXPECT_EQ(mem.u32(marker), 0u) << "the leader stopped the timer";

    // In the stop frame every follower, stepped after the leader, leaves at
    // once and keeps the height of the frame before.
    for (uint32_t slot : {1u, 2u, 5u, 7u}) EXPECT_EQ(world->state(3, slot), 12) << slot;
    EXPECT_EQ(world->state(3, 3), 10);
    EXPECT_EQ(world->state(3, 4), 10);
    const uint64_t last_moving = stopped - frame_us;
    const float t = static_cast<float>(static_cast<double>(last_moving - started) / 1e6);
    ASSERT_LT(t, 5.0f);
    const float offset = -2.0f * t * t;
    const struct {
        uint32_t object, base;
        float start;
    } heights[] = {{0, 0x801F3BA0, 0.0f}, {1, 0x801F3BD4, 0.0f}, {2, 0x801F3C0C, 0.0f}, {5, 0x801F3C9C, -8.0f}};
    for (const auto& h : heights) {
        EXPECT_EQ(bits(mem.f32(h.base)), bits(h.start)) << "starting height of " << h.object;
        EXPECT_EQ(bits(y(h.object)), bits(h.start + offset)) << h.object;
    }
    // Object 7 rose until its window closed and falls from there.
    const float s7 = static_cast<float>(static_cast<double>(last_before_13) / 1e6 - 4.0);
    const float rise = s7 / 9.0f * 18.0f + 16.0f;
    EXPECT_EQ(bits(mem.f32(0x801F3D0C)), bits(rise));
    EXPECT_EQ(bits(y(7)), bits(rise + offset));
    for (uint32_t k : followers) EXPECT_EQ(bits(y(k)), bits(y_before_stop[k])) << "no move in the stop frame: " << k;

    // The slides and the turn keep the value of their last frame before the window's end.
    const float s1 = static_cast<float>(static_cast<double>(last_before_26) / 1e6 - 24.0);
    EXPECT_EQ(bits(mem.f32(pool->record(1) + 4)), bits(static_cast<float>(static_cast<double>(s1 / 2.0f) * -2.5 + 2.5)));
    EXPECT_EQ(bits(mem.f32(pool->record(2) + 4)), bits(s1 / 2.0f * 2.5f - 2.5f));
    const float s3 = static_cast<float>(static_cast<double>(last_before_22) / 1e6 - 4.0);
    EXPECT_EQ(bits(mem.f32(pool->record(3) + 4)), bits(s3 / 18.0f * 8.0f));
    EXPECT_EQ(bits(mem.f32(pool->record(4) + 4)), bits(s3 / 18.0f * -8.0f));
    const float s5 = static_cast<float>(static_cast<double>(last_before_22) / 1e6 - 13.0);
    EXPECT_EQ(mem.u16(pool->record(5) + 0x12),
              static_cast<uint16_t>(zephr::trunc_to_s32(s5 / 9.0f * 180.0f * 2048.0f / 90.0f)));

    // Object 6's machine starts now: past its window, its move returns at
    // once; its follow start never sees the timer again.
    const float y6 = y(6);
    const uint32_t base6 = mem.u32(0x801F3CD4);
    stepper.add(follower(6, 0x801E43FC, {0x801E44C0, 0x801E45A0, 0x801E460C, 0x801E4670}));
    for (int i = 0; i < 90; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(3, 6), 10);
    EXPECT_EQ(bits(y(6)), bits(y6));
    EXPECT_EQ(mem.u16(pool->record(6) + 0x12), 0u) << "no value of its turn";
    EXPECT_EQ(mem.u32(0x801F3CD4), base6);
    for (uint32_t slot : {1u, 2u, 5u, 7u}) EXPECT_EQ(world->state(3, slot), 12) << slot;
    EXPECT_EQ(world->state(3, 0), 11);
}

}  // namespace
}  // namespace section66
