// The event camera: its setters, the timed and frame glides of a shot, and
// the camera shake stack.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "section285_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_011.h"

namespace {

using namespace s285_test;

constexpr uint32_t timer_count = 0x801DE830;
constexpr uint32_t timer_unit = 0x801DCED8;  // the runtime's microseconds per second (f64)

// A glide needs its timer or frame counter started first. Each later call then works out the
// fraction of the shot that has passed and writes eye and target from it. The return value is 0
// while the shot is still to come or running and 1 once it is over.
class CameraShots : public Section285Test {
protected:
    void SetUp() override {
        Section285Test::SetUp();
        call(0x801C0C7C);  // reset_event_timers
        // The runtime's unit and the module's three scales all start at a million, so clock
        // microseconds and shot seconds agree unless a test changes one of them.
        mem.write_f64(timer_unit, 1'000'000.0);
        for (uint32_t scale : {0x8038DCF8u, 0x8038DD00u, 0x8038DD08u}) mem.write_f64(scale, 1'000'000.0);
    }
    // A shot from eye (0, 10, 20) / target (1, 2, 3) to eye (100, 110, 220) / target (-99, 202, 3).
    std::vector<testbench::GuestArg> shot(float t0, float t1, bool with_scalar = false) {
        // The argument order is start and end, first and last eye, first and last target, then
        // optionally the first and last scalar. Callers that pass a scalar therefore go from 30 to
        // 50.
        std::vector<testbench::GuestArg> args{F32{t0}, F32{t1}, F32{0}, F32{10}, F32{20}, F32{100}, F32{110}, F32{220},
                                              F32{1}, F32{2}, F32{3}, F32{-99}, F32{202}, F32{3}};
        if (with_scalar) {
            args.push_back(F32{30});
            args.push_back(F32{50});
        }
        return args;
    }
    // The comparison is exact, so the expected value is built with the same single-precision steps
    // in the same order: difference, times f, plus start. At f = 0.5 the eye is (50, 60, 120) and
    // the target (-49, 102, 3).
    void expect_camera(float f, const char* what) {
        SCOPED_TRACE(what);
        const float eye0[] = {0, 10, 20}, eye1[] = {100, 110, 220}, t0[] = {1, 2, 3}, t1[] = {-99, 202, 3};
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(eye(i), (eye1[i] - eye0[i]) * f + eye0[i]) << i;
            EXPECT_EQ(target(i), (t1[i] - t0[i]) * f + t0[i]) << i;
        }
    }
    std::vector<GuestRange> camera_fields() const { return {{camera_record + 0x1C, 4}, {camera_record + 0x30, 0x24}}; }
};

TEST_F(CameraShots, SettersWriteTheKindRecordOfTheCameraThatGameStateNames) {
    struct Case {
        uint32_t routine, offset;
        bool adds;
    };
    // The third and fourth rows add to what is there, so x becomes 1.5 + 10 = 11.5; the others
    // replace it. The snapshot is taken after the base values are written, and only the twelve
    // bytes of the vector may differ from it.
    for (const Case& c : {Case{0x8038BD50, 0x30, false}, Case{0x8038BD88, 0x3C, false}, Case{0x8038BDC0, 0x30, true},
                          Case{0x8038BE10, 0x3C, true}, Case{0x8038BE60, 0x48, false}}) {
        SCOPED_TRACE(c.routine);
        write3(c.offset, 1.5f, -2.0f, 4.0f);
        const MemorySnapshot before(rdram());
        call(c.routine, {F32{10.0f}, F32{20.0f}, F32{-30.0f}});
        EXPECT_EQ(before.describe_unexpected({{camera_record + c.offset, 12}}, sp()), "");
        const float base[] = {1.5f, -2.0f, 4.0f}, value[] = {10.0f, 20.0f, -30.0f};
        for (uint32_t i = 0; i < 3; ++i)
            EXPECT_EQ(mem.f32(camera_record + c.offset + 4 * i), c.adds ? base[i] + value[i] : value[i]) << i;
    }
    call(s285::set_camera_scalar_address, {F32{12.25f}});
    EXPECT_EQ(scalar(), 12.25f);
    call(s285::set_camera_scalar_33_address);
    // 0x42040000 is the single-precision pattern of 33.
    EXPECT_EQ(mem.u32(camera_record + 0x1C), 0x42040000u);
    call(s285::set_shot_global_float_address, {F32{7.5f}});
    EXPECT_EQ(mem.f32(0x801BBE8C), 7.5f);
}

TEST_F(CameraShots, TimedGlideRowsBeforeAtMidAndEnd) {
    call(s285::start_shot_timer_address);
    // Values outside the shot, so any early write would show in the snapshot.
    set_eye(-1, -1, -1);
    set_target(-1, -1, -1);
    set_clock_us(500'000);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s285::interpolate_camera_shot_address, shot(1.0f, 3.0f)), 0u);
    EXPECT_EQ(before.describe_unexpected({{sp(), 0x40}}, sp()), "") << "before t0 nothing is written (the arguments aside)";

    set_clock_us(1'000'000);
    EXPECT_EQ(call_u32(s285::interpolate_camera_shot_address, shot(1.0f, 3.0f)), 0u);
    expect_camera(0.0f, "at t0");
    set_clock_us(2'000'000);
    EXPECT_EQ(call_u32(s285::interpolate_camera_shot_address, shot(1.0f, 3.0f)), 0u);
    expect_camera(0.5f, "mid");

    set_clock_us(3'000'000);
    const MemorySnapshot at_end(rdram());
    // At 3 s the call returns 1 and stops the timer but leaves the camera where the last running
    // step put it, here halfway. A caller that needs the exact end position must set it itself.
    EXPECT_EQ(call_u32(s285::interpolate_camera_shot_address, shot(1.0f, 3.0f)), 1u);
    EXPECT_EQ(mem.u32(timer_count), 0u) << "the shot timer (0, 8000) is stopped";
    EXPECT_EQ(at_end.describe_unexpected({{0x801DE830, 4}, {0x801DE838, 32 * 16}, {sp(), 0x40}}, sp()), "") << "the camera is not written";
    expect_camera(0.5f, "keeps the last step");
}

TEST_F(CameraShots, TheModuleScaleTurnsTimerMicrosecondsIntoSeconds) {
    // The start test and the fraction use different scales. By the runtime's unit 2 s have passed
    // and the shot has begun; by the module's scale it is 1 s, so the fraction is (1 - 1) / 2 = 0.
    // With one scale for both it would be 0.5.
    mem.write_f64(0x8038DCF8, 2'000'000.0);  // two timer microseconds per argument microsecond
    call(s285::start_shot_timer_address);
    set_clock_us(2'000'000);  // the timer's 2 s reach t0 = 1 s, the glide counts 1 s of its own
    EXPECT_EQ(call_u32(s285::interpolate_camera_shot_address, shot(1.0f, 3.0f)), 0u);
    expect_camera(0.0f, "fraction 0 by the module's scale");
}

TEST_F(CameraShots, TheFractionIsTheDoubleDifferenceRoundedToSingle) {
    call(s285::start_shot_timer_address);
    set_clock_us(104'000);
    const float t0 = 0.1f, t1 = 3.0f;
    // The subtraction is done in double and only its result is rounded. In single precision 0.104
    // is rounded before the subtraction, and so close to t0 that error survives. The assertion
    // below makes sure the two results really differ for this input.
    const float f = static_cast<float>(0.104 - static_cast<double>(t0)) / (t1 - t0);
    const float single = (0.104f - t0) / (t1 - t0);
    ASSERT_NE((100.0f - 0.0f) * f, (100.0f - 0.0f) * single) << "the row must tell the precisions apart";
    EXPECT_EQ(call_u32(s285::interpolate_camera_shot_address, shot(t0, t1)), 0u);
    expect_camera(f, "double difference");
}

TEST_F(CameraShots, ShotWithScalarAndScalarAloneGlideTheScalar) {
    call(s285::start_shot_timer_b_address);
    set_clock_us(2'000'000);
    EXPECT_EQ(call_u32(s285::interpolate_camera_shot_scalar_address, shot(1.0f, 3.0f, true)), 0u);
    expect_camera(0.5f, "with the scalar");
    EXPECT_EQ(scalar(), 40.0f);

    call(s285::start_scalar_timer_address);
    // The scalar timer was started at 2 s, so at 3 s a quarter of its 4 s has passed: 8 + (16 - 8)
    // x 0.25 = 10. The shot timer's own start plays no part.
    set_clock_us(3'000'000);  // the scalar timer has run 1 s of 0..4 s
    set_eye(5, 5, 5);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s285::interpolate_camera_scalar_address, {F32{0.0f}, F32{4.0f}, F32{8.0f}, F32{16.0f}}), 0u);
    EXPECT_EQ(scalar(), 10.0f);
    EXPECT_EQ(before.describe_unexpected({{camera_record + 0x1C, 4}}, sp()), "");
}

TEST_F(CameraShots, FrameGlideWritesOnTheEndFrameThenEnds) {
    const auto stop_counter = patched(s60::stop_event_frame_counter_address);
    mem.write_u32(frame_number, 5);
    call(s285::start_shot_frame_counter_address);
    const auto frames = [&](uint32_t first, uint32_t last) {
        // The frame version takes whole frame numbers in the first two places, so the float times
        // that shot() puts there are replaced by integers.
        auto args = shot(0, 0, true);
        args[0] = first;
        args[1] = last;
        return call_u32(s285::interpolate_camera_shot_frames_address, args);
    };
    set_eye(-1, -1, -1);
    mem.write_u32(frame_number, 6);  // 1 frame since the start
    EXPECT_EQ(frames(2, 6), 0u);
    EXPECT_EQ(eye(0), -1.0f) << "before the start frame nothing is written";
    mem.write_u32(frame_number, 7);
    EXPECT_EQ(frames(2, 6), 0u);
    expect_camera(0.0f, "start frame");
    EXPECT_EQ(scalar(), 30.0f);
    mem.write_u32(frame_number, 9);
    EXPECT_EQ(frames(2, 6), 0u);
    expect_camera(0.5f, "mid");
    // Started on frame 5, so frame 12 is 7 frames in and the fraction is (7 - 2) / (6 - 2) = 1.25.
    // Unlike the timed glide, this one writes the camera in the call that ends it, and it does not
    // clamp: the scalar goes past 50 to 30 + 20 x 1.25 = 55.
    mem.write_u32(frame_number, 12);  // skipped frames: 7 since the start overshoots to 5/4
    EXPECT_EQ(frames(2, 6), 1u);
    expect_camera(1.25f, "end frame overshoot");
    EXPECT_EQ(scalar(), 55.0f);
    EXPECT_EQ(stop_counter->calls().size(), 1u);
    EXPECT_EQ(stop_counter->calls()[0].a1, 8444u);
}

// The shake stack: programs at 0x80690000 + 0x100·p, table from 0x8038DB34.
class CameraShake : public Section285Test {
protected:
    static constexpr uint32_t stack = 0x8038E070, count = 0x8038D8F0, flag = 0x8038DB48;
    void SetUp() override {
        Section285Test::SetUp();
        // Program 0: three offsets then its end; program 1: an end record first.
        program(0, {{1, 0, 0}, {0, 2, 0}, {0, 0, 4}});
        program(1, {});
        // Only programs 0 and 1 have an address here; index 2 is the out-of-range case of the
        // later tests.
        mem.write_words(0x8038DB34, {0x80690000, 0x80690100, 0});
        set_eye(0, 0, 0);
        // The distance of 20 gives a scale of 20 x 20 / 400 = 1.
        set_target(20, 0, 0);
    }
    // A record is 16 bytes: a word that is 0 for an offset or 1 for the end, then three floats. An
    // empty list writes the end record alone. Programs are 0x100 bytes apart, so one can hold at
    // most 15 offsets before its end record reaches the next.
    void program(uint32_t p, const std::vector<std::vector<float>>& offsets) {
        const uint32_t at = 0x80690000 + 0x100 * p;
        for (size_t i = 0; i < offsets.size(); ++i) {
            mem.write_u32(at + 16 * static_cast<uint32_t>(i), 0);
            for (uint32_t k = 0; k < 3; ++k) mem.write_f32(at + 16 * static_cast<uint32_t>(i) + 4 + 4 * k, offsets[i][k]);
        }
        mem.write_u32(at + 16 * static_cast<uint32_t>(offsets.size()), 1);
    }
    void push(uint32_t program, uint32_t scaling) { call(s285::push_effect_entry_address, {program, scaling}); }
    void frame() { call(s285::apply_camera_shake_address); }
    std::vector<float> eye3() const { return {eye(0), eye(1), eye(2)}; }
    std::vector<float> target3() const { return {target(0), target(1), target(2)}; }
};

TEST_F(CameraShake, KRecordsApplyKFramesThenTheEndRecordPops) {
    push(0, 0);
    EXPECT_EQ(mem.u32(count), 1u);
    frame();
    EXPECT_EQ(eye3(), (std::vector<float>{1, 0, 0}));
    EXPECT_EQ(target3(), (std::vector<float>{21, 0, 0}));
    frame();
    frame();
    EXPECT_EQ(eye3(), (std::vector<float>{1, 2, 4})) << "offsets add up over the frames";
    EXPECT_EQ(target3(), (std::vector<float>{21, 2, 4}));
    const MemorySnapshot before(rdram());
    // The end record takes a frame of its own, in which only the count changes; neither eye nor
    // target is touched.
    frame();
    EXPECT_EQ(mem.u32(count), 0u) << "the end record pops";
    EXPECT_EQ(before.describe_unexpected({{count, 4}}, sp()), "");
    frame();
    EXPECT_EQ(eye3(), (std::vector<float>{1, 2, 4}));
}

TEST_F(CameraShake, APushSuspendsTheProgramBelowWhichResumesAtItsStep) {
    push(0, 0);
    frame();
    const MemorySnapshot before(rdram());
    push(1, 0);
    // The entry below keeps its program and step and copies them into its spare words.
    EXPECT_EQ(before.describe_unexpected({{stack + 8, 8}, {stack + 16, 8}, {count, 4}, {flag, 4}}, sp()), "");
    // An entry is four words: program, step, and a saved copy of both. The words at +8 and +12 are
    // the first entry's copy, program 0 at step 1, and those at +16 and +20 begin the new entry
    // with program 1 at step 0.
    EXPECT_EQ(mem.u32(stack + 8), 0u);
    EXPECT_EQ(mem.u32(stack + 12), 1u);
    EXPECT_EQ(mem.u32(stack + 16), 1u);
    EXPECT_EQ(mem.u32(stack + 20), 0u);
    // Only the top entry is handled in a frame, so the program below waits one more frame even
    // though the one above ends at once.
    frame();  // program 1 pops at once and applies nothing
    EXPECT_EQ(mem.u32(count), 1u);
    EXPECT_EQ(eye3(), (std::vector<float>{1, 0, 0}));
    frame();  // program 0 resumes at its step 1
    EXPECT_EQ(eye3(), (std::vector<float>{1, 2, 0}));
}

TEST_F(CameraShake, TheScalingFlagScalesByTheSquaredDistanceOver400) {
    for (const auto& [distance, h] : {std::pair{20.0f, 1.0f}, std::pair{40.0f, 4.0f}}) {
        // One frame does not finish program 0, so the entry from the previous round is dropped by
        // hand.
        mem.write_u32(count, 0);
        set_eye(0, 0, 0);
        set_target(distance, 0, 0);
        push(0, 1);
        frame();
        // The distance is squared: at 40 the scale is 1600 / 400 = 4, so the offset of 1 moves the
        // eye to 4 and the target to 44.
        EXPECT_EQ(eye(0), 1.0f * h) << distance;
        EXPECT_EQ(target(0), distance + 1.0f * h) << distance;
    }
}

TEST_F(CameraShake, ANinthPushKeepsEightAndStillSetsTheFlag) {
    for (uint32_t i = 0; i < 8; ++i) push(0, 0);
    EXPECT_EQ(mem.u32(count), 8u);
    const MemorySnapshot before(rdram());
    push(1, 7);
    EXPECT_EQ(mem.u32(count), 8u);
    EXPECT_EQ(mem.u32(flag), 7u);
    // The flag is one word for the whole stack, so even a refused push changes the scaling of the
    // entries already there. Nothing else is written, not even the saved words of the top entry.
    EXPECT_EQ(before.describe_unexpected({{flag, 4}}, sp()), "");
}

TEST_F(CameraShake, StepValidityAndOutOfRangeEntriesHideTheStack) {
    struct Case {
        int32_t program, step;
        uint32_t valid;
    };
    // The end record is itself a valid step: program 0 has steps 0 to 2 for its offsets and 3 for
    // its end, so 4 is the first invalid one. For program 1 that is already step 1.
    for (const Case& c : {Case{0, 0, 1}, Case{0, 3, 1}, Case{0, 4, 0}, Case{1, 0, 1}, Case{1, 1, 0}, Case{2, 0, 0}})
        EXPECT_EQ(call_u32(s285::shake_step_valid_address, {c.program, c.step}), c.valid) << c.program << "/" << c.step;
    push(0, 0);
    // An invalid entry on top blocks the valid one below for good, since no frame removes it.
    push(2, 0);  // beyond the table: never applied, never popped
    frame();
    frame();
    EXPECT_EQ(mem.u32(count), 2u);
    EXPECT_EQ(eye3(), (std::vector<float>{0, 0, 0}));
}

}  // namespace

namespace {

// The track-0 component on the real runtime: set up, then event frames that
// dispatch track 0's idle command and apply a pushed shake program to the end.
TEST_F(CameraShake, Track0FramesApplyAPushedProgramUntilItPops) {
    testbench::PatchedEntryFake goal(velquora::section_11::set_camera_goal_address, velquora::section_11::set_camera_goal);
    call(s285::init_track0_component_address);
    call(s285::set_camera_eye_address, {F32{0}, F32{0}, F32{0}});
    call(s285::set_camera_target_address, {F32{40}, F32{0}, F32{0}});
    push(0, 1);  // scaled by (40 * 40) / 400 = 4
    mem.write_u32(running_word, 1);
    // Three frames apply the offsets, the fourth pops the program and the fifth finds the stack
    // empty. Eye and target move by the same amount, so their distance stays 40 and the scale
    // stays 4 throughout: (1, 2, 4) adds up to (4, 8, 16).
    for (int i = 0; i < 5; ++i) call(s285::run_track0_component_address);
    EXPECT_EQ(mem.u32(0x8038E0F0), 0x40000u) << "track 0's idle command copied";
    EXPECT_EQ(mem.u32(count), 0u);
    EXPECT_EQ(eye3(), (std::vector<float>{4, 8, 16}));
    EXPECT_EQ(target3(), (std::vector<float>{44, 8, 16}));
}

}  // namespace
