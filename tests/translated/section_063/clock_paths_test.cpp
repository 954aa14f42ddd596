// Section 63's camera paths on the event clock: every row through
// get_function at its end time and one second before it, and the line's
// edge cases (extrapolation before the start, a rate-less -0.0 base).
#include <bit>
#include <memory>
#include <tuple>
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

// Checks handlers that move the camera, fade colours or change heights along straight lines in
// time. Two clocks drive them: the world's clock decides which side of a gate a call is on, while
// clock_us is what the faked time-since-mark service returns and so sets the progress along the
// line. A test writes the scale S and start B into module data, sets both clocks and runs the
// handler. The handler computes u = t / S - B, divides by a length to get p, and stores base +
// rate * p. Most expected values below are that formula worked by hand.
class ClockPaths : public testbench::ActionFamilyHarness {
protected:
    ClockPaths() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        mem.write_u32(velquora::globals::camera_holder, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_view);
        // The fake is installed after the base SetUp has prepared the harness, and TearDown
        // releases it before the base TearDown, in reverse order.
        since_mark_ = std::make_unique<testbench::PatchedEntryFake>(s60::event_clock_since_mark_us_address,
                                                                     s60::event_clock_since_mark_us);
        // The 64-bit time goes back in two registers, the high half in r2 and the low half in r3;
        // 0x100000002 would give 1 and 2. The lambda reads clock_us when it is called, so a test
        // can change the time between two runs without installing the fake again.
        since_mark_->on_call([this](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(static_cast<uint32_t>(clock_us >> 32));
            c->r3 = static_cast<int32_t>(static_cast<uint32_t>(clock_us));
        });
    }
    void TearDown() override {
        since_mark_.reset();
        ActionFamilyHarness::TearDown();
    }
    // A nonzero module word names a double in the loaded image, read at the moment of the call;
    // zero selects the constant held in the row. Values a test writes into the image are therefore
    // seen here too.
    double value(const eo::DoubleSource& s) { return s.module_word != 0 ? mem.f64(here(s.module_word)) : s.constant; }
    // The 24 bytes are the six consecutive floats from view + 0x30, which the camera lines write.
    HandlerOutcome run(uint32_t handler) {
        return run_handler(here(handler), eo::small_frame_size, {{camera_view + 0x30, 24}});
    }
    // Kept apart from the world's clock on purpose of the cases: a test can hold a gate closed
    // while the progress lies before the start or beyond the end.
    uint64_t clock_us = 0;
    std::unique_ptr<testbench::PatchedEntryFake> since_mark_;
};

TEST_F(ClockPaths, EveryPathWritesItsLineBeforeItsEndAndNothingAtIt) {
    ASSERT_EQ(std::size(rows::clock_camera_path), 17u);
    for (const eo::ClockCameraPathRow& row : rows::clock_camera_path) {
        // a scale of a second and a start one second before the end: t / S - B is the time into the path
        mem.write_f64(here(row.scale), 1'000'000.0);
        // The start is the double directly after the scale. For an end at 20 s it becomes 19.0, so
        // the half second used further down gives u = 0.5 in each row.
        mem.write_f64(here(row.scale) + 8, row.end_microseconds / 1e6 - 1.0);
        // The fill pattern shows whether a field was written. At the end time all six must still
        // hold it.
        for (uint32_t i = 0; i < 6; ++i) mem.write_u32(camera_view + 0x30 + 4 * i, 0xCDCDCDCD);
        world->set_clock_us(row.end_microseconds);
        HandlerOutcome out = run(row.address);
        EXPECT_EQ(out.v0, row.at_end) << std::hex << row.address;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.u32(camera_view + 0x30 + 4 * i), 0xCDCDCDCDu);
        // The gate is tested one microsecond before the end while the progress is taken half a
        // second before it, so the line is checked away from its end point.
        world->set_clock_us(row.end_microseconds - 1);
        clock_us = row.end_microseconds - 500'000;
        out = run(row.address);
        EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
        // The comparison is exact, so the expected value has to round where the handler does: u is
        // narrowed to single, the division and the sum stay in double, and the result is narrowed
        // once more for the store.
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
    // The world's clock stays at 0 for both runs, which keeps the end gate closed while clock_us
    // alone moves p from -0.5 to 0.5. With base 10 and rate 4 that gives 8 and then 12.
    world->set_clock_us(0);
    clock_us = 91'000'000;  // one second before the start: p = -0.5
    run(0x801E8A7C);
    EXPECT_EQ(mem.f32(camera_view + 0x30), 8.0f);
    clock_us = 93'000'000;  // p = 0.5
    run(0x801E8A7C);
    EXPECT_EQ(mem.f32(camera_view + 0x30), 12.0f);
    // Compared as a word because a float comparison treats both zeros as equal. In IEEE arithmetic
    // -0.0 + 0.0 is +0.0, so a handler that copied the base would leave 0x80000000 here.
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

using testbench::event_family::object_record;

TEST_F(ClockPaths, ColourFadesWriteOnlyBetweenTheirGates) {
    build_event_records(0, 6);
    // Each fade has a closed start and an open end: at start_us it writes, at end_us it no longer
    // does. One microsecond before the start it already returns its own number but must leave the
    // colour alone.
    const struct {
        uint32_t handler;
        uint32_t start_us, end_us;
        int32_t own, at_end;
        uint32_t k;
    } cases[] = {{0x801F64DC, 6'100'000, 16'099'999, 1, 2, 3},
                 {0x801F66E8, 20'099'999, 23'099'999, 2, 3, 3},
                 {0x801F6AE4, 77'033'333, 77'533'333, 2, 3, 4},
                 {0x801F6CDC, 82'633'333, 87'633'333, 3, 4, 4}};
    for (const auto& c : cases) {
        const uint32_t colour = object_record(c.k) + 0x48;
        for (const auto& [us, result, writes] :
             {std::tuple<uint32_t, int32_t, bool>{c.start_us - 1, c.own, false}, {c.end_us, c.at_end, false},
              {c.start_us, c.own, true}}) {
            // The seed is restored for each time, since the test detects a write by the word
            // having changed. The colour's actual value is left to the next test.
            mem.write_u32(colour, 0x11223344);
            world->set_clock_us(us);
            const HandlerOutcome out = run_handler(here(c.handler), eo::small_frame_size, {{colour, 4}});
            EXPECT_EQ(out.v0, result) << std::hex << c.handler << std::dec << " at " << us;
            EXPECT_EQ(mem.u32(colour) != 0x11223344u, writes) << std::hex << c.handler << std::dec << " at " << us;
        }
    }
}

TEST_F(ClockPaths, ColourFadeBytesFollowTheirLines) {
    build_event_records(0, 6);
    const uint32_t third = object_record(3) + 0x48, fourth = object_record(4) + 0x48;
    // 10 s lies between this fade's gates at 6.1 s and 16.099999 s. The progress comes from
    // clock_us, which is set to 11 s below.
    world->set_clock_us(10'000'000);
    // 0x801F64DC: b = D+0x1B750 p, L = D+0x1B748; u = 5.0 of 10.0
    mem.write_f64(data(0x1B738), 1'000'000.0);
    mem.write_f64(data(0x1B740), 6.0);
    mem.write_f64(data(0x1B748), 10.0);
    mem.write_f64(data(0x1B750), 255.0);
    clock_us = 11'000'000;
    run_handler(here(0x801F64DC), eo::small_frame_size, {{third, 4}});
    EXPECT_EQ(mem.u32(third), 0x00007FFFu);  // r 0, g 0, b 127 (127.5 truncated), a 255
    // 0x801F66E8: blue 256.0 + 0 p stores 0
    mem.write_f64(data(0x1B770), 256.0);
    mem.write_f64(data(0x1B768), 0.0);
    mem.write_f64(data(0x1B758), 1'000'000.0);
    mem.write_f64(data(0x1B760), 20.0);
    clock_us = 21'000'000;
    world->set_clock_us(21'000'000);
    run_handler(here(0x801F66E8), eo::small_frame_size, {{third, 4}});
    EXPECT_EQ(mem.u32(third), 0x000000FFu);
    // 0x801F6AE4 in single precision: q = 0.25 / 0.5, grey 76.5 -> 76
    mem.write_f64(data(0x1B778), 1'000'000.0);
    mem.write_f64(data(0x1B780), 77.0);
    clock_us = 77'250'000;
    world->set_clock_us(77'250'000);
    run_handler(here(0x801F6AE4), eo::small_frame_size, {{fourth, 4}});
    EXPECT_EQ(mem.u32(fourth), 0x4C4C4CFFu);
    // 0x801F6CDC: grey 300.0 -> 44, alpha -1.0 -> 255
    mem.write_f64(data(0x1B7A0), 300.0);
    mem.write_f64(data(0x1B798), 0.0);
    mem.write_f64(data(0x1B7A8), -1.0);
    mem.write_f64(data(0x1B788), 1'000'000.0);
    mem.write_f64(data(0x1B790), 82.0);
    clock_us = 85'000'000;
    world->set_clock_us(85'000'000);
    run_handler(here(0x801F6CDC), eo::small_frame_size, {{fourth, 4}});
    EXPECT_EQ(mem.u32(fourth), 0x2C2C2CFFu);
}

TEST_F(ClockPaths, TheObjectHeightPathEndsWithItsXParked) {
    build_event_records(0, 6);
    const uint32_t record = object_record(5);
    mem.write_f64(data(0x1B7B0), 1'000'000.0);
    mem.write_f64(data(0x1B7B8), 10.0);
    mem.write_f64(data(0x1B7C0), 2.0);
    clock_us = 11'000'000;  // p = 0.5
    world->set_clock_us(11'000'000);
    // The range passed is the height at +8 before the end, and the other coordinate at +4 once the
    // end is reached.
    EXPECT_EQ(run_handler(here(0x801F6FE8), eo::small_frame_size, {{record + 8, 4}}).v0, 2);
    EXPECT_EQ(mem.f32(record + 8), 11.5f);
    world->set_clock_us(13'099'999);
    EXPECT_EQ(run_handler(here(0x801F6FE8), eo::small_frame_size, {{record + 4, 4}}).v0, 3);
    // 0x45A00000 is 5120.0 in single precision.
    EXPECT_EQ(mem.u32(record + 4), 0x45A00000u);
}

TEST_F(ClockPaths, TheActorHeightFadesAndTheActorIsHandedOverOnceActorFourIsFree) {
    build_event_records(1, 0);
    const uint32_t busy = s60::event_actor04_busy_address, post = eo::service_address(eo::Service::post_actor_motion);
    world->record(60, busy, 1);
    world->record(60, post);
    const uint32_t height = testbench::event_family::actor_record(0) + 8;
    // The height starts from 8.0 and has lost a quarter of it at p = 0.25, hence 6.0 below.
    mem.write_f32(data(0x19DEC), 8.0f);
    mem.write_f64(data(0x1B7F8), 1'000'000.0);
    mem.write_f64(data(0x1B800), 80.0);
    clock_us = 81'250'000;  // p = 0.25
    world->set_clock_us(81'250'000);
    EXPECT_EQ(run_handler(here(0x801F88C8), eo::motion_frame_size, {{height, 4}}, eo::motion_frame_ra).v0, 24);
    EXPECT_EQ(mem.f32(height), 6.0f);
    world->set_clock_us(87'633'333);
    // Past the end but with the actor busy, the handler must be repeatable: each call sets the
    // height to zero and stays at 24. Writing 1.0 first proves that the second call stores the
    // zero again.
    for (int run = 0; run < 2; ++run) {
        mem.write_f32(height, 1.0f);
        const HandlerOutcome out = run_handler(here(0x801F88C8), eo::motion_frame_size, {{height, 4}}, eo::motion_frame_ra);
        EXPECT_EQ(out.v0, 24);
        EXPECT_EQ(mem.u32(height), 0u);
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, busy}));
    }
    // Once the busy answer is 0, the same call that asks goes on to post the motion and returns
    // 25. The order gate, busy, post is part of the check.
    world->set_answer(busy, 0);
    const HandlerOutcome out = run_handler(here(0x801F88C8), eo::motion_frame_size, {{height, 4}}, eo::motion_frame_ra);
    EXPECT_EQ(out.v0, 25);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, busy, post}));
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(out.calls[2].a1, 0x02A80015u);
    // The fifth argument travels on the stack as raw single-precision bits, so 3.0f is compared as
    // a word.
    EXPECT_EQ(world->recorded(2).stack[0], std::bit_cast<uint32_t>(3.0f));
}

TEST_F(ClockPaths, TheThreePhasePathDriftsThenRunsItsTwoLines) {
    // Index 3 is the field at 0x3C, which has no step. Its -0.0 reveals an unwanted addition,
    // because adding +0.0 would turn the word into 0.
    const float start[6] = {1.0f, 2.0f, 3.0f, -0.0f, 5.0f, 6.0f};
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_view + 0x30 + 4 * i, start[i]);
    // Four steps serve six fields: 0x30, 0x34, 0x38 and 0x44 take 0.5, 1.0, 1.5 and 2.0, while
    // 0x3C and 0x40 keep their values. So 6.0 at 0x44 becomes 8.0.
    const uint32_t steps[4] = {0x1A628, 0x1A62C, 0x1A630, 0x1A634};
    for (uint32_t i = 0; i < 4; ++i) mem.write_f32(data(steps[i]), 0.5f * static_cast<float>(i + 1));
    world->set_clock_us(37'899'999);
    EXPECT_EQ(run(0x801E7630).v0, 6);
    EXPECT_EQ(mem.f32(camera_view + 0x30), 1.5f);
    EXPECT_EQ(mem.f32(camera_view + 0x34), 3.0f);
    EXPECT_EQ(mem.f32(camera_view + 0x38), 4.5f);
    EXPECT_EQ(mem.u32(camera_view + 0x3C), 0x80000000u);  // read and stored back unchanged
    EXPECT_EQ(mem.f32(camera_view + 0x40), 5.0f);
    EXPECT_EQ(mem.f32(camera_view + 0x44), 8.0f);
    // the 5 s line: target z uses one datum as base and rate (twice it at p = 1)
    mem.write_f64(data(0x1A5D0), 1'000'000.0);
    mem.write_f64(data(0x1A5D8), 37.0);
    mem.write_f64(data(0x1A5C8), 3.0);
    // One microsecond after the drift call the second phase takes over. With start 37 and clock_us
    // at 42 s, u is 5 and p is 1, so the shared datum gives 3 + 3 * 1 = 6.
    world->set_clock_us(37'900'000);
    clock_us = 42'000'000;  // p = 1.0
    EXPECT_EQ(run(0x801E7630).v0, 6);
    EXPECT_EQ(mem.f32(camera_view + 0x44), 6.0f);
    // the 1.5 s line of the eye with the target copied from the module words
    mem.write_u32(data(0x1A5C0), 0x7FC00001);
    mem.write_u32(data(0x1A5C4), 0x80000000);
    world->set_clock_us(42'900'000);
    EXPECT_EQ(run(0x801E7630).v0, 6);
    EXPECT_EQ(mem.f32(camera_view + 0x3C), -197.0f);
    EXPECT_EQ(mem.u32(camera_view + 0x40), 0x7FC00001u);
    EXPECT_EQ(mem.u32(camera_view + 0x44), 0x80000000u);
    world->set_clock_us(44'400'000);
    EXPECT_EQ(run(0x801E7630).v0, 7);
}

TEST_F(ClockPaths, TheSignalledPathRunsOnPastItsEndUntilSignalFourIsTaken) {
    const uint32_t signal_word = 0x801DEBD0;  // word 4 of the event signal words
    mem.write_f64(data(0x1A9A0), 1'000'000.0);
    mem.write_f64(data(0x1A9A8), 98.0);
    mem.write_f64(data(0x1A9B8), 1.0);
    mem.write_f64(data(0x1A9B0), 2.0);
    mem.write_u32(signal_word, 0);
    clock_us = 101'000'000;  // p = 1.5, past the end
    // The end has been reached but the signal word is 0, so the handler stays at 22 and keeps
    // writing beyond its line: p = (101 - 98) / 2 = 1.5 and eye x = 1 + 2 * 1.5 = 4.
    world->set_clock_us(100'000'000);
    HandlerOutcome out = run(0x801E8EE0);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(mem.f32(camera_view + 0x30), 4.0f);
    EXPECT_EQ(mem.f32(camera_view + 0x40), static_cast<float>(0.5 - 0.5 * 1.5));
    // With the end reached, a raised signal is consumed: the word returns to 0 and the result
    // becomes 23. The 9.0 put into eye x must survive, so this call writes no camera position.
    mem.write_u32(signal_word, 1);
    mem.write_f32(camera_view + 0x30, 9.0f);
    out = run_handler(here(0x801E8EE0), eo::small_frame_size, {{signal_word, 4}});
    EXPECT_EQ(out.v0, 23);
    EXPECT_EQ(mem.u32(signal_word), 0u);
    EXPECT_EQ(mem.f32(camera_view + 0x30), 9.0f);
    // before the end a raised signal stays set
    mem.write_u32(signal_word, 1);
    world->set_clock_us(99'916'665);
    clock_us = 99'000'000;
    EXPECT_EQ(run(0x801E8EE0).v0, 22);
    EXPECT_EQ(mem.u32(signal_word), 1u);
}

}  // namespace
}  // namespace section63
