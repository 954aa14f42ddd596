// Section 69's screen share (0x801F34C4 to 0x801F49F4) where its tables give
// more than a family row: the white fade at 7.2 s behind the fade byte, the
// message started on track 6 alone, the six camera shots with the camera
// set at each end and the shot timer's restarts, the machine played on
// section 285's own camera routines, and the timed fades of actors 4 and 1.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "camera_fixture.h"
#include "screen_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

using ScreenMachines69 = ScreenTest69;

// State 3 of the fade machine: the clock first, then the fade byte; only
// with both it clears the input half-word and starts a white fade.
TEST_F(ScreenMachines69, TheWhiteFadeWaitsForSevenPointTwoSecondsAndAClearFadeByte) {
    constexpr uint32_t handler = 0x801F3A18;
    const struct {
        uint64_t clock_us;
        uint8_t fade_byte;
        int32_t v0;
        bool fades;
    } cases[] = {
        {7'199'999, 0, 3, false},
        {7'200'000, 1, 3, false},  // the clock alone is not enough
        {7'200'000, 0, 4, true},
        {9'000'000, 0, 4, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.clock_us << " byte " << int{c.fade_byte});
        world->set_clock_us(c.clock_us);
        mem.write_u8(fade_byte, c.fade_byte);
        mem.write_u16(input_block - 2, 0x1122);  // the half-word's neighbour
        mem.write_u16(input_block, 0x3344);
        std::vector<GuestRange> allowed = below(40);
        if (c.fades) allowed.push_back({input_block, 2});
        const HandlerOutcome out = run_handler(handler, 40, allowed, 0x24);
        EXPECT_EQ(out.v0, c.v0);
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
        if (c.fades) expected.push_back(s285::start_event_screen_fade_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].a1, 7'200'000u);
        EXPECT_EQ(mem.u16(input_block - 2), 0x1122u);
        EXPECT_EQ(mem.u16(input_block), c.fades ? 0u : 0x3344u);
        if (!c.fades) continue;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3}),
                  (std::vector<uint32_t>{event_task, 255, 255, 255}));
        EXPECT_EQ((std::vector<uint32_t>{stack_word(1, 0), stack_word(1, 1), stack_word(1, 2)}),
                  (std::vector<uint32_t>{90, 0, 1}));
    }
}

// State 0 of the message machine tests track 6's first machine alone: the
// message starts from its state 2 even while armed waits are not met.
TEST_F(ScreenMachines69, TheMessageStartsFromTrackSixsStateTwoWithoutAskingTheWaits) {
    constexpr uint32_t handler = 0x801F3AE8;
    world->arm({{5, 0, 9}});  // not met
    for (const int32_t state : {-1, 0, 1, 2, 3}) {
        SCOPED_TRACE(state);
        world->set_state(6, 0, state);
        const HandlerOutcome out = run_handler(handler, 24, below(24));
        EXPECT_EQ(out.v0, state >= 2 ? 1 : 0);
        std::vector<uint32_t> expected = {s60::get_event_track_address};
        if (state >= 2) expected.push_back(s285::start_timed_message_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].a0, 6u);
        if (state < 2) continue;
        EXPECT_EQ(out.calls[1].f12, 0.0f);
        EXPECT_EQ(out.calls[1].a1, 0x80204A9Cu);
    }
}

// The six shots as the shot table gives them: the window, the eye's start
// x and y as their bits, and the camera set on the call that ends each of
// shots A to E (shot A then restarting the shot timer); shot D goes on to 8.
TEST_F(ScreenMachines69, EachShotPassesItsTableAndSetsTheCameraOfItsLastColumnWhenItEnds) {
    const auto m = [&](uint32_t a) { return mem.f32(a); };
    const struct {
        uint32_t handler;
        float end;
        uint32_t eye_x, eye_y;
        int32_t own, next;
        bool camera, restarts;
        float eye[3], target[3];
    } shots[] = {
        {0x801F3C80, 4.0f, 0x43494CCD, 0x41D8CCCD, 1, 2, true, true,
         {m(0x80208A74), m(0x80208A78), std::bit_cast<float>(0x4134CCCDu)}, {m(0x80208A7C), m(0x80208A80), 0.0f}},
        {0x801F3D74, 4.0f, 0x435AB333, 0x41666666, 2, 3, true, false,
         {m(0x80208AA8), m(0x80208AAC), -6.0f}, {m(0x80208AB0), m(0x80208AB4), std::bit_cast<float>(0xC0D33333u)}},
        {0x801F3EB4, 4.0f, bits(m(0x80208AB8)), bits(m(0x80208ABC)), 4, 5, true, false,
         {m(0x80208AD4), m(0x80208AD8), 16.0f}, {m(0x80208ADC), m(0x80208AE0), std::bit_cast<float>(0x40333333u)}},
        {0x801F3FE4, 4.0f, 0x43306666, 0x40066666, 6, 8, true, false,
         {m(0x80208AFC), m(0x80208B00), std::bit_cast<float>(0xC0D33333u)}, {m(0x80208B04), 12.5f, -6.0f}},
        {0x801F4124, 4.0f, 0xC32F4CCD, 0x4181999A, 9, 10, true, false,
         {m(0x80208B24), m(0x80208B28), 0.0f}, {200.0f, m(0x80208B2C), std::bit_cast<float>(0xBDCCCCCDu)}},
        {0x801F4264, 4.5f, 0x43484CCD, 0x41FA6666, 11, 12, false, false, {}, {}},
    };
    for (const auto& s : shots) {
        SCOPED_TRACE(::testing::Message() << std::hex << s.handler);
        for (const uint32_t ends : {0u, 1u}) {
            world->set_answer(s285::interpolate_camera_shot_address, ends);
            const HandlerOutcome out = run_handler(s.handler, 64, below(64), 0x3C);
            EXPECT_EQ(out.v0, ends ? s.next : s.own);
            std::vector<uint32_t> expected = {s285::interpolate_camera_shot_address};
            if (ends && s.camera) expected.insert(expected.end(), {s285::set_camera_eye_address, s285::set_camera_target_address});
            if (ends && s.restarts) expected.push_back(s285::start_shot_timer_address);
            ASSERT_EQ(call_addresses(out.calls), expected);
            EXPECT_EQ(out.calls[0].f12, 0.0f);
            EXPECT_EQ(out.calls[0].f14, s.end);
            EXPECT_EQ(out.calls[0].a2, s.eye_x);
            EXPECT_EQ(out.calls[0].a3, s.eye_y);
            if (!(ends && s.camera)) continue;
            const float* points[2] = {s.eye, s.target};
            for (int p = 0; p < 2; ++p) {
                const auto& c = out.calls[1 + static_cast<size_t>(p)];
                EXPECT_EQ((std::vector<uint32_t>{bits(c.f12), bits(c.f14), c.a2}),
                          (std::vector<uint32_t>{bits(points[p][0]), bits(points[p][1]), bits(points[p][2])}))
                    << (p == 0 ? "eye" : "target");
            }
        }
    }
}

// The shot timer's restarts: the clock gates of states 0, 3, 5, 8 and 10
// start it exactly at 0, 8, 12, 16 and 20 s and not a microsecond before.
TEST_F(ScreenMachines69, TheShotTimerRestartsAtZeroEightTwelveSixteenAndTwentySeconds) {
    const struct {
        uint32_t handler;
        uint64_t at_us;
        int32_t own;
    } gates[] = {{0x801F3C38, 0, 0}, {0x801F3E68, 8'000'000, 3}, {0x801F3F98, 12'000'000, 5},
                 {0x801F40D8, 16'000'000, 8}, {0x801F4218, 20'000'000, 10}};
    for (const auto& g : gates) {
        SCOPED_TRACE(::testing::Message() << std::hex << g.handler);
        if (g.at_us > 0) {
            world->set_clock_us(g.at_us - 1);
            const HandlerOutcome early = run_handler(g.handler, 24, below(24));
            EXPECT_EQ(early.v0, g.own);
            EXPECT_EQ(call_addresses(early.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        }
        world->set_clock_us(g.at_us);
        const HandlerOutcome out = run_handler(g.handler, 24, below(24));
        EXPECT_EQ(out.v0, g.own + 1);
        EXPECT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_shot_timer_address}));
    }
}

// The actor fades behind clocks: actor 4's at 12 s (255 to 127) and 20 s
// (127 to 0) on timer (4, 0), actor 1's at 12 s (0 to 127) and 20 s (127 to
// 255) on timer (4, 1), each 4.0 s (0x40800000), started only at its time.
TEST_F(ScreenMachines69, ActorFadesStartOnlyAtTwelveAndTwentySecondsWithTheirAlphas) {
    world->record(60, s60::event_actor04_start_address);
    world->record(60, s60::event_actor01_start_fade_address);
    const struct {
        uint32_t handler;
        uint64_t at_us;
        int32_t own;
        uint32_t starter, key, from, to;
    } fades[] = {{0x801F48A8, 12'000'000, 4, s60::event_actor04_start_address, 0, 255, 127},
                 {0x801F4938, 20'000'000, 6, s60::event_actor04_start_address, 0, 127, 0},
                 {0x801F4B84, 12'000'000, 4, s60::event_actor01_start_fade_address, 1, 0, 127},
                 {0x801F4C14, 20'000'000, 6, s60::event_actor01_start_fade_address, 1, 127, 255}};
    for (const auto& f : fades) {
        SCOPED_TRACE(::testing::Message() << std::hex << f.handler);
        world->set_clock_us(f.at_us - 1);
        HandlerOutcome out = run_handler(f.handler, 32, below(32), 0x1C);
        EXPECT_EQ(out.v0, f.own);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        world->set_clock_us(f.at_us);
        out = run_handler(f.handler, 32, below(32), 0x1C);
        EXPECT_EQ(out.v0, f.own + 1);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, f.starter}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2, out.calls[1].a3,
                                         stack_word(1, 0), stack_word(1, 1)}),
                  (std::vector<uint32_t>{1, f.key, 0x40800000, f.from, f.to, 0}));
    }
}

using ShotRun69 = CameraTest69;

// The shot machine on section 285's camera routines, 0.1 s a step from the
// event's start: its states in order without state 7, the camera of each
// shot's last column in the record after its end, the shot timer running
// after the steps that restart it and stopped after the shots that do not,
// and the rest in state 13.
TEST_F(ShotRun69, TheSixShotsRunInOrderSkippingStateSevenAndRestInThirteen) {
    std::vector<uint32_t> table;
    for (uint32_t a : {0x801F3C38, 0x801F3C80, 0x801F3D74, 0x801F3E68, 0x801F3EB4, 0x801F3F98, 0x801F3FE4, 0x801F40C8,
                       0x801F40D8, 0x801F4124, 0x801F4218, 0x801F4264, 0x801F4310, 0x801F4320})
        table.push_back(a);
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    stepper.add({5, 0, table});
    world->set_state(5, 0, 0);
    world->set_clock_us(0);
    const auto m = [&](uint32_t a) { return mem.f32(a); };
    std::vector<int32_t> visited = {0};
    while (world->state(5, 0) != 13) {
        const int32_t before = world->state(5, 0);
        ASSERT_TRUE(stepper.frame());
        ASSERT_LT(stepper.frames(), 400);
        const int32_t after = world->state(5, 0);
        if (after == before) continue;
        visited.push_back(after);
        const bool timer_runs = world->timer_slot(0, 8000) != 0;
        SCOPED_TRACE(::testing::Message() << before << " -> " << after);
        switch (before) {
        case 0: case 1: case 3: case 5: case 8: case 10:
            EXPECT_TRUE(timer_runs);
            break;
        default:
            EXPECT_FALSE(timer_runs);
        }
        const struct {
            int32_t state;
            float eye[3], target[3];
        } ends[] = {
            {1, {m(0x80208A74), m(0x80208A78), std::bit_cast<float>(0x4134CCCDu)}, {m(0x80208A7C), m(0x80208A80), 0.0f}},
            {2, {m(0x80208AA8), m(0x80208AAC), -6.0f}, {m(0x80208AB0), m(0x80208AB4), std::bit_cast<float>(0xC0D33333u)}},
            {4, {m(0x80208AD4), m(0x80208AD8), 16.0f}, {m(0x80208ADC), m(0x80208AE0), std::bit_cast<float>(0x40333333u)}},
            {6, {m(0x80208AFC), m(0x80208B00), std::bit_cast<float>(0xC0D33333u)}, {m(0x80208B04), 12.5f, -6.0f}},
            {9, {m(0x80208B24), m(0x80208B28), 0.0f}, {200.0f, m(0x80208B2C), std::bit_cast<float>(0xBDCCCCCDu)}},
        };
        for (const auto& e : ends) {
            if (e.state != before) continue;
            for (int i = 0; i < 3; ++i) {
                EXPECT_EQ(eye(i), e.eye[i]) << "eye " << i;
                EXPECT_EQ(target(i), e.target[i]) << "target " << i;
            }
        }
    }
    EXPECT_EQ(visited, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13}));
    EXPECT_GE(world->clock_us(), 24'500'000u) << "shot F runs 4.5 s from 20 s on";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(5, 0), 13);
}

}  // namespace
}  // namespace section69
