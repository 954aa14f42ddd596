// Section 63's camera paths on the event clock: every row through
// get_function at its end time and one second before it, and the line's
// edge cases (extrapolation before the start, a rate-less -0.0 base).
#include <bit>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "testbench/fakes.h"
#include "velquora/event_overlay/clock_camera_path.h"
#include "velquora/event_overlay/section_063_rows.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace rows = velquora::event_overlay::section_63;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;

class ClockPaths : public testbench::ActionFamilyHarness {
protected:
    ClockPaths() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        mem.write_u32(velquora::globals::camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_view);
        since_mark_ = std::make_unique<testbench::PatchedEntryFake>(s60::event_clock_since_mark_us_address,
                                                                     s60::event_clock_since_mark_us);
        since_mark_->on_call([this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(static_cast<uint32_t>(clock_us >> 32));
            c->r3 = static_cast<int32_t>(static_cast<uint32_t>(clock_us));
        });
    }
    void TearDown() override {
        since_mark_.reset();
        ActionFamilyHarness::TearDown();
    }
    double value(const eo::DoubleSource& s) { return s.module_word != 0 ? mem.f64(here(s.module_word)) : s.constant; }
    HandlerOutcome run(uint32_t handler) {
        return run_handler(here(handler), eo::small_frame_size, {{camera_view + 0x30, 24}});
    }
    uint64_t clock_us = 0;
    std::unique_ptr<testbench::PatchedEntryFake> since_mark_;
};

TEST_F(ClockPaths, EveryPathWritesItsLineBeforeItsEndAndNothingAtIt) {
    ASSERT_EQ(std::size(rows::clock_camera_path), 17u);
    for (const eo::ClockCameraPathRow& row : rows::clock_camera_path) {
        // a scale of a second and a start one second before the end: t / S - B is the time into the path
        mem.write_f64(here(row.scale), 1'000'000.0);
        mem.write_f64(here(row.scale) + 8, row.end_microseconds / 1e6 - 1.0);
        for (uint32_t i = 0; i < 6; ++i) mem.write_u32(camera_view + 0x30 + 4 * i, 0xCDCDCDCD);
        world->set_clock_us(row.end_microseconds);
        HandlerOutcome out = run(row.address);
        EXPECT_EQ(out.v0, row.at_end) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u32(camera_view + 0x30 + 4 * i), 0xCDCDCDCDu);
        world->set_clock_us(row.end_microseconds - 1);
        clock_us = row.end_microseconds - 500'000;
        out = run(row.address);
        EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
        const double u = static_cast<float>(clock_us / 1'000'000.0 - (row.end_microseconds / 1e6 - 1.0));
        const double p = u / value(row.length);
        for (uint32_t i = 0; i < 6; ++i)
            EXPECT_EQ(mem.f32(camera_view + 0x30 + 4 * i), static_cast<float>(value(row.base[i]) + value(row.rate[i]) * p))
                << std::hex << row.address << " field " << i;
    }
}

TEST_F(ClockPaths, ThePathExtrapolatesBeforeItsStartAndARatelessNegativeZeroStoresPlusZero) {
    // 0x801E8A7C: eye x = D+0x1A8C0 + D+0x1A8B8 p, target x = D+0x1A8E8 without rate; L = 2.0
    mem.write_f64(data(0x1A8A8), 1'000'000.0);
    mem.write_f64(data(0x1A8B0), 92.0);
    mem.write_f64(data(0x1A8C0), 10.0);
    mem.write_f64(data(0x1A8B8), 4.0);
    mem.write_f64(data(0x1A8E8), -0.0);
    world->set_clock_us(0);
    clock_us = 91'000'000;  // one second before the start: p = -0.5
    run(0x801E8A7C);
    EXPECT_EQ(mem.f32(camera_view + 0x30), 8.0f);
    clock_us = 93'000'000;  // p = 0.5
    run(0x801E8A7C);
    EXPECT_EQ(mem.f32(camera_view + 0x30), 12.0f);
    EXPECT_EQ(mem.u32(camera_view + 0x3C), 0u);  // +0.0
}

TEST_F(ClockPaths, TheProgressIsNarrowedToSingleBeforeTheDivision) {
    // 0x801E8D6C: eye y = 10.0 + 1.0 p, L = 2.0; u = 1/3 s narrowed to single
    mem.write_f64(data(0x1A960), 1'000'000.0);
    mem.write_f64(data(0x1A968), 0.0);
    clock_us = 1;
    world->set_clock_us(0);
    run(0x801E8D6C);
    const double u = static_cast<float>(1e-6);
    EXPECT_EQ(mem.f32(camera_view + 0x34), static_cast<float>(10.0 + 1.0 * (u / 2.0)));
}

}  // namespace
}  // namespace section63
