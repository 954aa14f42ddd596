// Section 138's camera bob and the handlers around it (the first shot with
// its bob start, the two moves that bob, the clock-gated bob), the lights,
// the nine-object set-up, the slides, the counter starts and the two alpha
// pulses, with the values of the event's handlers.
#include <gtest/gtest.h>

#include <array>

#include "section138_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section138 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Turns an offset within the section into a guest address. Offset 0 is also the entry of the bob
// start that the first shot calls.
constexpr uint32_t module_at(uint32_t offset) { return 0x801E1BE0 + offset; }
// Four words in a row. The range {offset, 12} used below covers the last three, which a bob step
// changes, and leaves out base, which it only reads.
constexpr uint32_t base = module_at(0x5564), offset = module_at(0x5568), velocity = module_at(0x556C),
                   deceleration = module_at(0x5570);
// The value itself has no meaning here; the set-up test looks for it as the first argument of the
// create and bank entry calls.
constexpr uint32_t task = 0x80654320;

// The section's fixture with the bob and the pulse steps running for real.
class CameraAndPulses : public testbench::EventFamilyHarness {
protected:
    CameraAndPulses() : EventFamilyHarness(section) {}
    // The qualifier is needed: a plain write_image would find this member, which takes no
    // argument, before the namespace's function.
    void write_image() override { section138::write_image(mem); }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        load_section(11);
        for (uint32_t a : recorded_section60_services()) world->record(60, a);
        for (uint32_t a : {s60::set_event_light_count_address, s60::set_event_light_color_address,
                           s60::set_event_light_direction_address, s60::set_event_ambient_color_address})
            world->record(60, a);
        for (uint32_t a : {s285::set_camera_scalar_address, s285::set_camera_eye_address,
                           s285::set_camera_target_address, s285::set_shot_global_float_address,
                           s285::start_shot_timer_b_address, s285::interpolate_camera_shot_scalar_address})
            world->record(285, a);
        world->record(6, velquora::section_6::create_object_address);
        world->record(6, velquora::section_6::collect_task_objects_address);
        world->record(11, velquora::section_11::set_indexed_object_bank_entry_address);
        cast.build_chain(4);
        cast.build_objects(12);
        cast.build_camera();
        // The handlers read their task from guest memory, so the word has to be filled before any
        // of them runs.
        mem.write_u32(testbench::event_cast::object_task_word, task);
    }
    // The camera holds the eye as three words from +0x30 and the target as three from +0x3C, so
    // the eye's height is at +0x34.
    static uint32_t eye_y() { return EventCast::camera() + 0x34; }
    // A record's position takes the words +4, +8 and +0xC; the slides move the first of them.
    static uint32_t x_of(uint32_t k) { return EventCast::record(k) + 4; }
    // The two answers are independent of each other, so the caller has to keep them in agreement:
    // for a limit of 10, a count of 5 goes with false and a count of 10 or 11 with true.
    void set_frames(uint32_t since, bool reached) {
        world->set_answer(s60::event_frames_since_address, static_cast<int32_t>(since));
        world->set_answer(s60::event_frame_counter_reached_address, reached ? 1 : 0);
    }
    // The base height is fixed at 12.0, so after a bob step the eye is expected at 12.0 plus the
    // new offset.
    void set_bob(float x, float v, float a) {
        mem.write_f32(base, 12.0f);
        mem.write_f32(offset, x);
        mem.write_f32(velocity, v);
        mem.write_f32(deceleration, a);
    }
};

TEST_F(CameraAndPulses, BobStepsByVelocityAndLoadsAPairOnEachCrossing) {
    struct Case {
        float x, v, a;
        float v_after, a_after;
    };
    // The reload pairs are read from the section's image, one for each direction of crossing, so
    // the expectations follow its data.
    const float down_v = float_at(module_at(0x5C18)), down_a = float_at(module_at(0x5C1C));
    const float up_v = float_at(module_at(0x5C20)), up_a = float_at(module_at(0x5C24));
    for (const Case c : {Case{0.0f, 2.0f, 0.5f, 1.5f, 0.5f},     // the first step after the start: no reload
                         Case{0.5f, -1.0f, 0.25f, down_v, down_a},  // crossing downward
                         Case{-0.5f, 1.0f, 0.25f, up_v, up_a},      // crossing upward
                         Case{1.0f, -1.0f, 0.25f, -1.25f, 0.25f},   // landing on 0.0 is no crossing
                         Case{3.0f, 1.0f, 0.25f, 0.75f, 0.25f}}) {
        set_bob(c.x, c.v, c.a);
        call(camera_bob);
        EXPECT_EQ(mem.f32(offset), c.x + c.v) << c.x;
        EXPECT_EQ(mem.f32(velocity), c.v_after) << c.x;
        EXPECT_EQ(mem.f32(deceleration), c.a_after) << c.x;
        // The eye takes the offset after the step, not the one before it.
        EXPECT_EQ(mem.f32(eye_y()), 12.0f + (c.x + c.v)) << c.x;
    }
}

TEST_F(CameraAndPulses, FirstShotSetsItsFloatEvenWhileTheClockGivesZero) {
    // With the clock held at 0 the handler stays in state 0 but has already set the float, so that
    // call is repeated on each visit until the clock answers.
    world->stand_in_for(60, s60::event_clock_reached_us_address, [](uint8_t*, zephr_context* c) { c->r2 = 0; });
    HandlerOutcome out = run_handler(0x801E1CDC, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 0);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address}));
    EXPECT_EQ(out.calls[0].f12, 5.0f);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{0, 0}));
}

TEST_F(CameraAndPulses, FirstShotStartsTheBobAtTheEyeItSets) {
    // Recorded for this test so that the bob start shows up in the log, where its place after the
    // eye and target setters and before the shot timer is checked.
    world->record(section, 0x801E1BE0);
    const HandlerOutcome out = run_handler(0x801E1CDC, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::set_shot_global_float_address, s60::event_clock_reached_us_address,
                                     s285::play_event_sound_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address, 0x801E1BE0, s285::start_shot_timer_b_address}));
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{140});
    // With floats in front, the first two arguments arrive in f12 and f14 and the third in a2 as
    // raw bits, hence the separate check of 335.0 through bits().
    EXPECT_EQ((std::vector<float>{out.calls[3].f12, out.calls[3].f14}),
              (std::vector<float>{-111.5f, float_at(module_at(0x5C28))}));
    EXPECT_EQ(out.calls[3].a2, bits(335.0f));
    EXPECT_EQ((std::vector<float>{out.calls[4].f12, out.calls[4].f14}),
              (std::vector<float>{float_at(module_at(0x5C2C)), 13.0f}));
    EXPECT_EQ(out.calls[4].a2, bits(335.0f));
}

TEST_F(CameraAndPulses, MovesBobOverTheEyeExceptOnTheirEndStep) {
    // The state returned while the interpolation runs, the one returned when it ends, and whether
    // the end step copies the camera's eye and target into the section's own words.
    struct Move {
        uint32_t address;
        int32_t own, next;
        bool keeps;
    };
    for (const Move m : {Move{0x801E1EE0, 3, 4, true}, Move{0x801E2058, 5, 6, false}}) {
        // Marks seven words with their own byte offset, so a word that was left alone can be told
        // from one that was copied. The eye copy takes offsets 0 to 8 and the target copy 0x10 to
        // 0x18; the word at 0xC between them is not checked.
        for (uint32_t i = 0; i < 0x1C; i += 4) mem.write_u32(module_at(0x5D70) + i, 0xABAB0000u | i);
        set_bob(1.0f, 2.0f, 0.5f);
        // A height the bob cannot produce from these values, so a missing write to the eye shows
        // at once.
        mem.write_f32(eye_y(), 99.0f);
        world->set_answer(s285::interpolate_camera_shot_scalar_address, 0);
        const std::vector<GuestRange> writes = {{offset, 12}, {eye_y(), 4}, {module_at(0x5D70), 0x1C}};
        HandlerOutcome out = run_handler(m.address, 72, writes, 0x44);
        EXPECT_EQ(out.v0, m.own);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
        EXPECT_EQ(mem.f32(eye_y()), 12.0f + 3.0f) << "the bob's height";
        EXPECT_EQ(out.calls[0].f12, 0.0f);
        // The first move passes a constant from the image as its second float, the second move a
        // plain 2.0.
        EXPECT_EQ(out.calls[0].f14, m.keeps ? float_at(module_at(0x5C4C)) : 2.0f);

        world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        // The first step left the eye at 15.0, so the marker is set again. Had the bob run once
        // more on the end step, velocity 1.5 would have taken the offset to 4.5 and the eye to
        // 16.5.
        mem.write_f32(eye_y(), 99.0f);
        out = run_handler(m.address, 72, writes, 0x44);
        EXPECT_EQ(out.v0, m.next);
        EXPECT_EQ(mem.f32(eye_y()), 99.0f) << "no bob on the end step";
        EXPECT_EQ(mem.f32(offset), 3.0f);
        for (uint32_t i = 0; i < 3; ++i) {
            // The copy is compared with the camera as it stands after the run, so the height kept
            // is the marker 99.0, without a bob on top.
            EXPECT_EQ(mem.u32(module_at(0x5D70) + 4 * i), m.keeps ? mem.u32(EventCast::camera() + 0x30 + 4 * i)
                                                                  : 0xABAB0000u | (4 * i));
            EXPECT_EQ(mem.u32(module_at(0x5D80) + 4 * i), m.keeps ? mem.u32(EventCast::camera() + 0x3C + 4 * i)
                                                                  : 0xABAB0010u + 4 * i);
        }
    }
}

TEST_F(CameraAndPulses, ClockGatedBobRestartsTheShotTimerAtItsTime) {
    // The bob runs in both cases, taking the offset from 1.0 to 3.0, also on the call that reaches
    // the time. This differs from the two moves, which skip it on their last step.
    for (const bool reached : {false, true}) {
        set_bob(1.0f, 2.0f, 0.5f);
        world->set_clock_us(reached ? 1899999 : 1899998);
        const HandlerOutcome out = run_handler(0x801E1E90, 24, {{offset, 12}, {eye_y(), 4}});
        EXPECT_EQ(out.v0, reached ? 3 : 2);
        EXPECT_EQ(mem.f32(offset), 3.0f);
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
        if (reached) expected.push_back(s285::start_shot_timer_b_address);
        EXPECT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].a1, 1899999u);
    }
}

TEST_F(CameraAndPulses, SlidesWriteTheirEndValueOnTheTenthFrameAndOvershootOnTheEleventh) {
    // The state a is returned once the counter has reached its limit and b before that. key_b is
    // the counter's second key, and first is the lower of the two neighbouring records that move
    // in opposite directions.
    struct Slide {
        uint32_t address, key_b, first;
        int32_t a, b;
        float at5[2], at10[2], at11[2];
    };
    // The first slide writes 1.5 times the frame count, so 5 gives 7.5 and 10 gives 15.0. The
    // other two write 15.0 less that, so 10 gives 0.0. Nothing clamps the value: frame 11 gives
    // 16.5 or -1.5.
    for (const Slide s : {Slide{0x801E354C, 0, 0, 4, 3, {7.5f, -7.5f}, {15.0f, -15.0f}, {16.5f, -16.5f}},
                          Slide{0x801E3660, 0, 0, 6, 5, {7.5f, -7.5f}, {0.0f, 0.0f}, {-1.5f, 1.5f}},
                          Slide{0x801E397C, 1, 2, 9, 8, {7.5f, -7.5f}, {0.0f, 0.0f}, {-1.5f, 1.5f}}}) {
        struct Step {
            uint32_t c;
            bool reached;
            // Points into the arrays of s, which outlives this inner loop.
            const float* values;
        };
        // A count of 11 stands for a frame count that jumps past the limit: the slide still ends,
        // but on a value beyond its end point.
        for (const Step st : {Step{5, false, s.at5}, Step{10, true, s.at10}, Step{11, true, s.at11}}) {
            set_frames(st.c, st.reached);
            const HandlerOutcome out = run_handler(s.address, 24, {{x_of(s.first), 4}, {x_of(s.first + 1), 4}});
            EXPECT_EQ(out.v0, st.reached ? s.a : s.b) << std::hex << s.address;
            EXPECT_EQ(mem.f32(x_of(s.first)), st.values[0]) << std::hex << s.address << std::dec << " c " << st.c;
            EXPECT_EQ(mem.f32(x_of(s.first + 1)), st.values[1]) << std::hex << s.address << std::dec << " c " << st.c;
            std::vector<uint32_t> expected = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
            // The position is written on the last step as well; reaching the limit merely adds the
            // stop of the counter.
            if (st.reached) expected.push_back(s60::stop_event_frame_counter_address);
            ASSERT_EQ(call_addresses(out.calls), expected);
            EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1, out.calls[1].a2}),
                      (std::vector<uint32_t>{3, s.key_b, 10}));
        }
    }
}

TEST_F(CameraAndPulses, CounterStartsTestMachineOneOfTrackFourAndCountThirtyOneSteps) {
    // Machine 0 gets the misleading value both times: 40 while machine 1 is one short of 33, then
    // 0 once machine 1 has got there. A handler that read machine 0 would fail both checks.
    world->set_state(4, 0, 40);
    world->set_state(4, 1, 32);
    HandlerOutcome out = run_handler(0x801E3800, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 5);
    world->set_state(4, 0, 0);
    world->set_state(4, 1, 33);
    out = run_handler(0x801E3800, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{514});
    ASSERT_EQ(call_addresses(out.calls).back(), s60::start_event_frame_counter_address);
    EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1}), (std::vector<uint32_t>{3, 1}));

    const uint32_t hold = module_at(0x56CC);
    mem.write_u32(hold, 0);
    // As with the delayed motion, the count is tested before it is raised: 31 calls take the word
    // from 0 to 31 in state 7, and the thirty-second finds 31, plays its sound and leaves the word
    // as it is.
    for (int call = 1; call <= 31; ++call) {
        out = run_handler(0x801E3920, 24, {{hold, 4}});
        ASSERT_EQ(out.v0, 7) << call;
        ASSERT_TRUE(out.calls.empty());
    }
    EXPECT_EQ(mem.u32(hold), 31u);
    // Emptied so that the sound list holds what the next call plays, without the 514 from the
    // first half.
    world->clear_log();
    out = run_handler(0x801E3920, 24, {{hold, 4}});
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{515});
    EXPECT_EQ(mem.u32(hold), 31u);
    ASSERT_EQ(call_addresses(out.calls).back(), s60::start_event_frame_counter_address);
    EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1}), (std::vector<uint32_t>{3, 1}));
}

// The alpha is 255 * n / 30 with the fraction dropped while climbing, and 255 * (30 - n) / 30
// while falling. So n = 1 gives 8, n = 15 gives 127 and n = 29 gives 246. Each direction runs n
// from 0 to 30, which is 31 steps.
TEST_F(CameraAndPulses, AlphaPulsesClimbAndFallOverThirtyOneStepsEach) {
    struct Pulse {
        uint32_t step, n, d, object;
    };
    for (const Pulse p : {Pulse{blink_a_step, blink_a_counter, blink_a_flag, 6},
                          Pulse{blink_b_step, blink_b_counter, blink_b_flag, 7}}) {
        // Counter 0 with the flag at 1 is the start of a climb; the flag is 0 during the fall.
        mem.write_u32(p.n, 0);
        mem.write_u32(p.d, 1);
        std::vector<uint32_t> alphas;
        for (int i = 0; i < 33; ++i) {
            call(p.step);
            // The last of the four colour bytes at +0x48 is the alpha.
            alphas.push_back(mem.u8(EventCast::record(p.object) + 0x4B));
        }
        // Full alpha appears twice in a row, at index 30 as the end of the climb and at index 31
        // as the start of the fall.
        EXPECT_EQ((std::vector<uint32_t>{alphas[0], alphas[1], alphas[2], alphas[15], alphas[29], alphas[30],
                                         alphas[31], alphas[32]}),
                  (std::vector<uint32_t>{0, 8, 17, 127, 246, 255, 255, 246}))
            << p.object;
        // Two steps of the fall have been taken by then, those at indices 31 and 32, so the
        // counter stands at 2.
        EXPECT_EQ(mem.u32(p.n), 2u);
        EXPECT_EQ(mem.u32(p.d), 0u);
    }
}

TEST_F(CameraAndPulses, TwoGreyLightsFacingEachOther) {
    const HandlerOutcome out = run_handler(0x801E2B80, 24);
    EXPECT_EQ(out.v0, 2);
    using V = std::vector<uint32_t>;
    // The direction parts are signed, but the log keeps registers as unsigned words, so -64 is
    // looked for as 0xFFFFFFC0.
    const uint32_t m64 = static_cast<uint32_t>(-64), m26 = static_cast<uint32_t>(-26);
    const std::vector<std::pair<uint32_t, V>> expected = {{s60::set_event_light_count_address, {2}},
                                                          {s60::set_event_light_color_address, {0, 179, 179, 179}},
                                                          {s60::set_event_light_direction_address, {0, m64, m64, 26}},
                                                          {s60::set_event_light_color_address, {1, 179, 179, 179}},
                                                          {s60::set_event_light_direction_address, {1, 64, 64, m26}},
                                                          {s60::set_event_ambient_color_address, {40, 40, 40}}};
    ASSERT_EQ(out.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const V args = {out.calls[i].a0, out.calls[i].a1, out.calls[i].a2, out.calls[i].a3};
        EXPECT_EQ(out.calls[i].address, expected[i].first) << i;
        // Compares just as many registers as the service has arguments; the ones beyond that may
        // hold leftovers from earlier work.
        EXPECT_EQ(V(args.begin(), args.begin() + static_cast<long>(expected[i].second.size())), expected[i].second) << i;
    }
}

TEST_F(CameraAndPulses, SetUpCreatesNineObjectsAndWritesTheirRecords) {
    // The expectation starts as a copy of the nine records before the run, and the lines below
    // change what the set-up should write. Bytes they do not touch must therefore come out
    // unchanged.
    std::array<std::array<uint8_t, 80>, 9> expected{};
    for (uint32_t k = 0; k < 9; ++k)
        for (uint32_t b = 0; b < 80; ++b) expected[k][b] = mem.u8(EventCast::record(k) + b);
    // Stores a word with its high byte first, as guest memory holds it: 768 becomes 00 00 03 00.
    const auto word = [&](uint32_t k, uint32_t off, uint32_t v) {
        for (uint32_t b = 0; b < 4; ++b) expected[k][off + b] = static_cast<uint8_t>(v >> (24 - 8 * b));
    };
    const float z[9] = {125.0f, 125.0f, -125.0f, -125.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < 9; ++k) {
        word(k, 0x4, bits(0.0f));
        word(k, 0x8, bits(0.0f));
        word(k, 0xC, bits(z[k]));
        expected[k][0x12] = expected[k][0x13] = 0;
        // Objects 6 to 8 are left out, so their three words keep whatever they held before.
        if (k <= 5)
            for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) word(k, off, bits(1.0f));
    }
    // Display words for objects 5 to 8, hence the index k - 5. Each is an address with 0x40000000
    // set, so 0x801D9768 becomes 0xC01D9768.
    const uint32_t displays[4] = {0xC01D9768, 0xC01D96C8, 0xC01DA058, 0xC01DA0B8};
    for (uint32_t k = 5; k < 9; ++k) {
        word(k, 0x24, k == 8 ? 768 : 256);
        word(k, 0x30, displays[k - 5]);
        // Object 8 differs from the other three: black at alpha 127 where they are opaque white,
        // flags 768 where they have 256, and a second colour at +0x4C.
        const std::array<uint8_t, 4> c1 = k == 8 ? std::array<uint8_t, 4>{0, 0, 0, 127}
                                                 : std::array<uint8_t, 4>{255, 255, 255, 255};
        for (uint32_t b = 0; b < 4; ++b) expected[k][0x48 + b] = c1[b];
    }
    const std::array<uint8_t, 4> c2 = {63, 93, 41, 127};
    for (uint32_t b = 0; b < 4; ++b) expected[8][0x4C + b] = c2[b];

    std::vector<std::vector<uint32_t>> copies;
    // The second argument points to four words that the handler may build in its own stack frame
    // and use again, so they are read during the call and not after the run. r4 and r5 are the
    // first two argument registers.
    world->stand_in_for(6, velquora::section_6::create_object_address, [&](uint8_t*, zephr_context* c) {
        const uint32_t a = static_cast<uint32_t>(c->r5);
        copies.push_back({static_cast<uint32_t>(c->r4), mem.u32(a), mem.u32(a + 4), mem.u32(a + 8), mem.u32(a + 12)});
    });
    const HandlerOutcome out =
        run_handler(0x801E2CA8, 0xA0,
                    {{EventCast::record(0), EventCast::record(8) + 80 - EventCast::record(0)},
                     {sp() - 0xA0 - testbench::event_handler_call::service_frames,
                      0xA0 + testbench::event_handler_call::service_frames}},
                    0x9C);
    EXPECT_EQ(out.v0, 2);
    // Offsets of the four-word blocks in the image that the creates should receive: six objects
    // share one block, the seventh has its own and the last two share a third.
    const uint32_t from[9] = {0x5630, 0x5630, 0x5630, 0x5630, 0x5630, 0x5630, 0x5660, 0x5670, 0x5670};
    ASSERT_EQ(copies.size(), 9u);
    for (uint32_t i = 0; i < 9; ++i) {
        const uint32_t d = module_at(from[i]);
        EXPECT_EQ(copies[i], (std::vector<uint32_t>{task, mem.u32(d), mem.u32(d + 4), mem.u32(d + 8), mem.u32(d + 12)}))
            << i;
    }
    const uint32_t entries[9] = {6, 7, 6, 7, 0, 2, 3, 4, 8};
    // Nine creates, one collect and nine bank entries, in that order, which is why the bank entry
    // calls start at index 10.
    ASSERT_EQ(out.calls.size(), 9u + 1 + 9);
    EXPECT_EQ(out.calls[9].address, velquora::section_6::collect_task_objects_address);
    for (uint32_t i = 0; i < 9; ++i) {
        const testbench::ServiceCall& c = out.calls[10 + i];
        EXPECT_EQ(c.address, velquora::section_11::set_indexed_object_bank_entry_address);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{task, i, 1136, entries[i]}));
    }
    // Checks all 80 bytes of each record, so a stray write is caught as well as a missing one.
    for (uint32_t k = 0; k < 9; ++k)
        for (uint32_t b = 0; b < 80; ++b) EXPECT_EQ(mem.u8(EventCast::record(k) + b), expected[k][b]) << k << " +" << b;
}

}  // namespace
}  // namespace section138
