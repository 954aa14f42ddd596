// The staged effect on the landed walk: the hidden stacked column, the
// one-per-ten-frames build-up with its colours, sizes and jitter, the cooling
// ambient, the wait for three finished children, and both endings with their
// sounds, the host model thinning and the stop request at each stage.
#include "effect_fixture.h"

namespace effect_test {
namespace {

// Handlers in the order a task passes through them: setup for one frame, build_up until the
// lifetime is over, wait_stage until the parent counts three, then collapse or fade_out, and last
// hd::effect_self_destroy. The tests know the stage by comparing handler_of(task) with these.
// jitter is a helper and not a stage.
constexpr uint32_t jitter = 0x801D2088, setup = 0x801D2200, build_up = 0x801D22B4, wait_stage = 0x801D2530,
                   collapse = 0x801D2638, fade_out = 0x801D277C;
constexpr uint32_t ambient = 0x801BF1A0 + 0x21B00;
constexpr std::array<uint8_t, 4> c1s{0, 0, 0, 0}, c1e{200, 100, 40, 255};

// The u16 at holder + 0x4C steers the stages: it counts finished children and carries 0x8000 as
// the stop request. The u16 at task + 0x92 is the age within the current stage.
class StagedEffect : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        s14.f64(0x24488, 2.0);  // Kc
        s14.f64(0x24490, 4.0);  // Kh
        sound = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::play_sound_address, velquora::section_6::play_sound);
        // host (with one object and its large record) <- holder (the parent) <- effect
        host = middle_task();
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(host_object + i, 0);
        for (uint32_t i = 0; i < 0xB8; i += 4) mem.write_u32(host_record + i, 0);
        mem.write_u32(host_object + 0x2C, host_record);
        mem.write_u8(host_object + 0x22, 1);
        // The collapse test expects none of its writes to be 9.0, so a y scale still at 9.0 shows
        // it was not touched.
        mem.write_f32(host_record + 0x18, 9.0f), mem.write_f32(host_record + 0x1C, 9.0f), mem.write_f32(host_record + 0x20, 9.0f);
        mem.write_u32(host + 0x24, host_object);
        mem.write_words(0x80634000, {0x600, 0x8, 0, 0, 0});
        holder = call_u32(velquora::section_6::create_task_address, {host, 0x80634000u});
    }
    // Runs the set-up frame too, so the task comes back in build_up with no age used up: the next
    // fx->frame() is age 0.
    uint32_t staged(uint8_t count, uint16_t lifetime, uint32_t parameter = 0) {
        const uint32_t task = effect_of(setup, 2, count, lifetime, c1s, c1e, holder, parameter);
        fx->frame();
        return task;
    }
    std::vector<uint8_t> ambient_now() const { return mem.bytes(ambient, 3); }
    // Frames until the handler is no longer `stage`; the frames run.
    uint32_t frames_in(uint32_t task, uint32_t stage, uint32_t limit = 100) {
        // The frame on which the handler changes is counted too, so a stage left on its second
        // frame gives 2; one that outlasts the limit gives limit + 1.
        for (uint32_t f = 1; f <= limit; ++f) {
            fx->frame();
            if (handler_of(task) != stage) return f;
        }
        return limit + 1;
    }
    // An effect brought to the ending that `parameter` picks.
    uint32_t at_ending(uint32_t parameter, uint8_t count = 2) {
        // Lifetime 0 ends the build-up in two frames, and the forced count of 3 stands for
        // siblings that don't exist here. The next fx->frame() is then the ending's age 0.
        const uint32_t task = staged(count, 0, parameter);
        EXPECT_EQ(frames_in(task, build_up), 2u);
        mem.write_u16(holder + 0x4C, 3);
        fx->frame();
        return task;
    }

    std::unique_ptr<testbench::PatchedEntryFake> sound;
    uint32_t host = 0, holder = 0;
    static constexpr uint32_t host_object = 0x80660000, host_record = 0x80660100;
};

TEST_F(StagedEffect, TheSetUpHidesAndStacksTheColumn) {
    const uint32_t task = staged(3, 50);
    ASSERT_EQ(handler_of(task), build_up);
    const auto objs = objects_of(task);
    ASSERT_EQ(objs.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mem.u8(objs[i] + 0x22), 0u);
        EXPECT_EQ(mem.f32(record_of(objs[i]) + 0x08), 20.0f + 3.0f * static_cast<float>(i + 1));
        EXPECT_EQ(mem.u16(record_of(objs[i]) + 0x10), 2048u);
    }
}

// Object i is shown at age 10 * i and has its own age la = age - 10 * i. The blend t = la / 10
// takes the colour from c1s to c1e and the scale from 2.0 to 1.0; jitter starts at la 11.
TEST_F(StagedEffect, ObjectsAppearEveryTenFramesAndTrembleFromTheirEleventhFrame) {
    ScriptedRng rng;
    const uint32_t task = staged(2, 100);
    const uint32_t o1 = objects_of(task)[1], q0 = record_at(task, 0), q1 = record_at(task, 1);
    for (int age = 0; age < 10; ++age) fx->frame();
    EXPECT_EQ(mem.u8(o1 + 0x22), 0u) << "object 1 waits for age 10";
    EXPECT_TRUE(rng.draws().empty());
    fx->frame();  // age 10: object 0 at la 10
    EXPECT_EQ(mem.u8(o1 + 0x22), 1u);
    EXPECT_EQ(mem.bytes(q0 + 0x48, 4), (std::vector<uint8_t>{200, 100, 40, 255})) << "t 1.0 exactly";
    EXPECT_EQ(mem.bytes(q0 + 0x4C, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q0 + f), 1.0f) << "S - 1";
    EXPECT_EQ(mem.bytes(q1 + 0x48, 4), (std::vector<uint8_t>{0, 0, 0, 0})) << "object 1 at t 0";
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q1 + f), 2.0f);
    EXPECT_TRUE(rng.draws().empty()) << "no jitter at la 10";
    rng.script_returns({0, 59});
    fx->frame();  // age 11
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{60, 60}));
    EXPECT_FLOAT_EQ(mem.f32(q0 + 0x04), 9.7f);
    EXPECT_FLOAT_EQ(mem.f32(q0 + 0x0C), 30.29f);
    EXPECT_EQ(mem.f32(q1 + 0x04), 10.0f) << "object 1 is at la 1";
}

// The step is (draw - 30) / 100, so draws 0 to 59 give -0.30 to +0.29. The sum is then clamped to
// within 1.0 of the centre, which is x 10.0 in these cases.
struct JitterCase {
    float x;
    uint32_t draw;
    float expected;
};
class Jitter : public StagedEffect, public ::testing::WithParamInterface<JitterCase> {};
TEST_P(Jitter, StepsByTheDrawAndStaysWithinOneOfTheCentre) {
    ScriptedRng rng;
    rng.script_returns({static_cast<int32_t>(GetParam().draw), 30});
    const uint32_t q = 0x80670000;
    mem.write_f32(q + 0x04, GetParam().x);
    mem.write_f32(q + 0x0C, 5.0f);
    call(jitter, {q, bits(10.0f), bits(5.0f)});
    EXPECT_FLOAT_EQ(mem.f32(q + 0x04), GetParam().expected);
    EXPECT_EQ(mem.f32(q + 0x0C), 5.0f) << "draw 30 keeps z";
}
// 10.95 + 0.29 = 11.24 is cut to 11.0, and 9.2 - 0.30 = 8.9 is raised to 9.0. The last two start
// out of range with a zero step, so the clamp must act even when nothing moves.
INSTANTIATE_TEST_SUITE_P(Draws, Jitter,
                         ::testing::Values(JitterCase{10.0f, 0, 9.7f}, JitterCase{10.0f, 59, 10.29f},
                                           JitterCase{10.95f, 59, 11.0f}, JitterCase{9.2f, 0, 9.0f},
                                           JitterCase{12.0f, 30, 11.0f}, JitterCase{7.5f, 30, 9.0f}));

// The blend is age / 10 / count, so two objects need 20 frames. At age 10 it is 0.5: 128 - 80 *
// 0.5 = 88 and 128 + 32 * 0.5 = 144. Running on to age 30 checks the cap, without which the first
// byte would go on falling.
TEST_F(StagedEffect, TheAmbientCoolsOverTenFramesAnObjectAndStaysThere) {
    const uint32_t task = staged(2, 100);
    fx->frame();
    EXPECT_EQ(ambient_now(), (std::vector<uint8_t>{128, 128, 128})) << "age 0";
    for (int age = 1; age < 10; ++age) fx->frame();
    fx->frame();  // age 10: 10 / 10 / 2 = 0.5
    EXPECT_EQ(ambient_now(), (std::vector<uint8_t>{88, 128, 144}));
    for (int age = 11; age <= 30; ++age) fx->frame();
    EXPECT_EQ(ambient_now(), (std::vector<uint8_t>{48, 128, 160})) << "capped at 1.0";
    EXPECT_EQ(handler_of(task), build_up);
}

// With a count of 0 the blend at age 0 would be 0 / 0, a NaN with no usable byte value. The end
// colour is expected at once, as if the blend were already 1.0.
TEST_F(StagedEffect, WithNoObjectsTheAmbientIsAtTheColourFromTheFirstFrame) {
    const uint32_t task = staged(0, 100);
    ASSERT_EQ(handler_of(task), build_up);
    fx->frame();
    EXPECT_EQ(ambient_now(), (std::vector<uint8_t>{48, 128, 160})) << "no 0/0 flash of 255";
}

// The two frames are ages 0 and 1, well short of the age 10 at which object 1 would be shown.
// Leaving the stage adds one to the parent's count, which the wait stage then reads.
TEST_F(StagedEffect, LifetimeZeroEndsTheBuildUpAfterItsSecondFrameAndCountsOnTheParent) {
    const uint32_t task = staged(3, 0);
    EXPECT_EQ(frames_in(task, build_up), 2u);
    EXPECT_EQ(handler_of(task), wait_stage);
    EXPECT_EQ(mem.u16(holder + 0x4C), 1u);
    EXPECT_EQ(mem.u8(objects_of(task)[1] + 0x22), 0u) << "object 1's turn never came";
    EXPECT_EQ(objects_of(task).size(), 3u) << "the objects stay";
}

// Each object costs two draws, x and z, so three objects give 6. The age is set to 7 beforehand so
// that the reset to 0 on leaving can be seen; the endings count from age 0.
TEST_F(StagedEffect, TheWaitJittersEveryObjectUntilTheParentCountsThree) {
    ScriptedRng rng;
    const uint32_t task = staged(3, 0);
    frames_in(task, build_up);
    rng.clear_calls();
    mem.write_u16(holder + 0x4C, 2);
    fx->frame();
    EXPECT_EQ(rng.draws().size(), 6u) << "all three, shown or not";
    EXPECT_EQ(handler_of(task), wait_stage);
    EXPECT_TRUE(sound->calls().empty());
    mem.write_u16(task + 0x92, 7);
    mem.write_u16(holder + 0x4C, 3);
    fx->frame();
    EXPECT_EQ(mem.u16(task + 0x92), 0u);
    EXPECT_NE(handler_of(task), wait_stage);
}

struct EndingCase {
    uint32_t parameter, sound, stage;
};
class Endings : public StagedEffect, public ::testing::WithParamInterface<EndingCase> {};
TEST_P(Endings, TheParameterWordPicksTheEndingAndItsSound) {
    const uint32_t task = staged(2, 0, GetParam().parameter);
    frames_in(task, build_up);
    mem.write_u16(holder + 0x4C, 5);  // already past three: the wait lasts one frame
    fx->frame();
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, GetParam().sound);
    EXPECT_EQ(handler_of(task), GetParam().stage);
}
INSTANTIATE_TEST_SUITE_P(Words, Endings,
                         ::testing::Values(EndingCase{0x3F800000, 270, collapse}, EndingCase{0, 271, fade_out},
                                           EndingCase{0x7FC00000, 271, fade_out}, EndingCase{0x3F800001, 271, fade_out}));

// Scales follow 1 - age / 20, so ages 0 to 20 take 21 frames and end at 0.0. The host is hidden
// one frame later, together with the handler change, hence the check of its flag on both sides of
// that frame.
TEST_F(StagedEffect, TheCollapseShrinksIntoTheCentreLineThinsTheHostAndHidesIt) {
    const uint32_t task = at_ending(0x3F800000);
    ASSERT_EQ(handler_of(task), collapse);
    const uint32_t q = record_at(task, 1);
    fx->frame();  // age 0
    EXPECT_EQ(mem.f32(q + 0x04), 10.0f);
    EXPECT_EQ(mem.f32(q + 0x0C), 30.0f);
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), 2.0f) << "Kc";
    EXPECT_EQ(mem.f32(host_record + 0x18), 4.0f);
    EXPECT_EQ(mem.f32(host_record + 0x20), 4.0f);
    EXPECT_EQ(mem.f32(host_record + 0x1C), 9.0f) << "the host's y scale is left alone";
    for (int age = 1; age <= 10; ++age) fx->frame();
    EXPECT_EQ(mem.f32(q + 0x18), 1.0f) << "age 10: half";
    EXPECT_EQ(mem.f32(host_record + 0x18), 2.0f);
    for (int age = 11; age <= 20; ++age) fx->frame();
    EXPECT_EQ(mem.f32(q + 0x18), 0.0f);
    EXPECT_EQ(handler_of(task), collapse) << "21 frames of ending";
    EXPECT_EQ(mem.u8(host_object + 0x22), 1u);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    EXPECT_EQ(mem.u8(host_object + 0x22), 0u);
}

// 0x8003 is the stop bit on top of a count of three. The age stays at the 1 left by the first
// frame, so the stop is seen before the age step, yet the host must be hidden as in a full
// collapse.
TEST_F(StagedEffect, TheStopRequestEndsTheCollapseAtOnceAndStillHidesTheHost) {
    const uint32_t task = at_ending(0x3F800000);
    fx->frame();
    mem.write_u16(holder + 0x4C, 0x8003);
    fx->frame();
    EXPECT_EQ(mem.u16(task + 0x92), 1u) << "no age step";
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    EXPECT_EQ(mem.u8(host_object + 0x22), 0u);
}

// rev is 1 - age / 20 and takes the place of the build-up's blend. It starts at 1 however far the
// build-up got: here that ended after age 1, yet the first fade-out frame shows the full end
// colour.
TEST_F(StagedEffect, TheFadeOutRunsTheBuildUpBackwardsHidesAtTwentyAndEndsAtTwentyOne) {
    const uint32_t task = at_ending(0);
    ASSERT_EQ(handler_of(task), fade_out);
    const uint32_t o = objects_of(task)[0], q = record_of(o);
    fx->frame();  // age 0: rev 1
    EXPECT_EQ(mem.bytes(q + 0x48, 4), (std::vector<uint8_t>{200, 100, 40, 255}));
    EXPECT_EQ(mem.f32(q + 0x18), 1.0f) << "S - 1";
    EXPECT_EQ(ambient_now(), (std::vector<uint8_t>{48, 128, 160}));
    for (int age = 1; age < 20; ++age) fx->frame();
    EXPECT_EQ(mem.u8(o + 0x22), 1u);
    fx->frame();  // age 20: rev 0
    EXPECT_EQ(mem.bytes(q + 0x48, 4), (std::vector<uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(mem.f32(q + 0x18), 2.0f);
    EXPECT_EQ(mem.u8(o + 0x22), 0u);
    EXPECT_EQ(ambient_now(), (std::vector<uint8_t>{128, 128, 128}));
    EXPECT_EQ(handler_of(task), fade_out);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    EXPECT_EQ(mem.u8(host_object + 0x22), 1u) << "the fade-out leaves the host alone";
}

// The count is cleared between the two effects, or the leftover stop bit would end the second one
// during its build-up. No sound may play, since the sound comes with the choice of an ending and a
// stopped wait makes none.
TEST_F(StagedEffect, TheStopRequestEndsTheBuildUpBeforeItsAgeStepAndTheWaitAtOnce) {
    const uint32_t task = staged(2, 50);
    fx->frame();
    mem.write_u16(holder + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(mem.u16(task + 0x92), 1u);
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    EXPECT_TRUE(objects_of(task).empty());

    mem.write_u16(holder + 0x4C, 0);
    const uint32_t waiting = staged(1, 0);
    frames_in(waiting, build_up);
    mem.write_u16(holder + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(handler_of(waiting), hd::effect_self_destroy);
    EXPECT_TRUE(sound->calls().empty());
}

}  // namespace
}  // namespace effect_test
