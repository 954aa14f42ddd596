// The cut-scene actor's steps: one table over the shaped steps (the wait not
// met changes nothing; met, the step's calls and its successor), then steps
// 1, 7, 10, 11 and 13 with their own shapes.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;
using testbench::SceneActor;

// The steps are driven through the scene32_test helpers: a test makes an actor already in the step
// it wants, runs it, and then reads the handler, the record and the recorded calls to see what the
// step did.
class Scene32CutsceneActor : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        // The list count and its nine pointers must agree. Pointer i is 0x80561900 + 0x100 * i, so
        // entry 8 is 0x80562100, the value step ten is expected to hand on.
        mem.write_u16(game_state + 0x3B8, 9);
        for (uint32_t i = 0; i < 9; ++i) mem.write_u32(game_state + 0x3BC + 4 * i, 0x80561900 + 0x100 * i);
    }
};

// What holds a step back. The end kinds wait for animate_model_ended to answer 1 and the blend
// kinds for blend_to_motion_ended; the idle variants also need no message to be current. The go
// kinds wait for flag 0x73, which the director sets. go_stepping still steps the model while it
// waits, whereas go makes no model call.
enum class Wait { end, end_idle, blend, blend_idle, go, go_stepping };

// One step's expected behaviour. A zero in an address or number field means that the step must
// leave that output alone, so a new row has to name each effect it expects.
struct StepRow {
    const char* name;
    uint32_t state;
    Wait wait;
    // Address of three consecutive words that the step must pass on unchanged as the blend's
    // target.
    uint32_t blend_to = 0;  // the blend's motion record and frames
    uint32_t blend_frames = 0;
    // Address of the three-word vector that the parts must hold afterwards; several rows use the
    // same address as blend_to.
    uint32_t part_values = 0;  // 0: none set
    uint32_t message = 0;
    uint32_t view = 0;  // the camera request's number
    // Signed turn added to the yaw halfword on each call, including calls where the step is still
    // waiting.
    int16_t yaw_step = 0;
    // The director waits on this flag and clears it when it goes on, so this is the actor's half
    // of the exchange that 0x73 starts.
    bool answers = false;  // sets flag 0x77
    // Handler address expected once the condition is met. Most rows lead to the next row; a gap,
    // such as after "6 blend", is a step with a test of its own.
    uint32_t next = 0;
};

TEST_F(Scene32CutsceneActor, EachShapedStepWaitsForItsConditionAndThenMakesItsCallsAndGoesOn) {
    const std::vector<StepRow> rows{
        {"2 first cue", 0x8024F024, Wait::go_stepping, 0, 0, 0x80254AC4, 0x80254CE0, 944, 0, false, 0x8024F188},
        {"4 retarget", 0x8024F24C, Wait::end_idle, 0, 0, 0x80254ADC, 0, 0, 0, false, 0x8024F2D4},
        {"5 turn talk", 0x8024F2D4, Wait::end, 0, 0, 0, 0x80254E1C, 0, -58, false, 0x8024F334},
        {"6 blend", 0x8024F334, Wait::blend, 0x80254AF4, 10, 0x80254AF4, 0, 0, 0, false, 0x8024F3D8},
        {"8 blend", 0x8024F4D4, Wait::blend_idle, 0x80254AE8, 40, 0x80254AE8, 0, 0, 0, false, 0x8024F588},
        {"9 turn talk", 0x8024F588, Wait::end, 0, 0, 0x80254AD0, 0x80254F6C, 0, 58, false, 0x8024F624},
        {"12 blend", 0x8024F818, Wait::blend, 0x80254B00, 10, 0x80254B00, 0, 0, 0, false, 0x8024F8C0},
        {"14 blend", 0x8024F984, Wait::blend, 0x80254AD0, 10, 0, 0, 0, 0, false, 0x8024F9F0},
        {"15 second cue", 0x8024F9F0, Wait::go, 0, 0, 0x80254AD0, 0x80254FE0, 0, 0, false, 0x8024FA7C},
        {"16 reply", 0x8024FA7C, Wait::end_idle, 0, 0, 0, 0, 0, 0, true, 0x8024FAD8},
        {"17 message", 0x8024FAD8, Wait::go, 0, 0, 0x80254AD0, 0x80255030, 0, 0, false, 0x8024FB64},
        {"18 camera", 0x8024FB64, Wait::end_idle, 0, 0, 0x80254B0C, 0, 1224, 0, false, 0x8024FCC0},
        {"20 talk", 0x8024FE38, Wait::end_idle, 0, 0, 0x80254AD0, 0x8025513C, 0, 0, false, 0x8024FECC},
        {"21 talk", 0x8024FECC, Wait::end_idle, 0, 0, 0x80254AC4, 0x8025522C, 0, 0, false, 0x8024FF60},
        {"22 talk", 0x8024FF60, Wait::end_idle, 0, 0, 0x80254B0C, 0x80255324, 0, 0, false, 0x8024FFF4},
        {"23 camera", 0x8024FFF4, Wait::end_idle, 0, 0, 0, 0, 1312, 0, false, 0x80250110},
        {"24 blend", 0x80250110, Wait::blend, 0x80254B24, 30, 0x80254B24, 0, 0, 0, false, 0x802501B4},
        {"25 wait contact", 0x802501B4, Wait::end, 0, 0, 0, 0, 0, 0, false, 0x802501F4},
        {"26 blend", 0x802501F4, Wait::blend, 0x80254B30, 20, 0, 0, 1357, 0, false, 0x80250334},
    };
    // Each row runs its step twice on one actor: first with the condition withheld, where the turn
    // is the one change allowed, then with it met. Calls are recorded over both runs.
    for (const StepRow& row : rows) {
        SCOPED_TRACE(row.name);
        // The fakes and flags outlive a row, so they are reset here; otherwise the call counts and
        // the flag 0x77 check below would see the previous row's results.
        services->camera.clear_calls();
        services->animate_model_ended.clear_calls();
        services->blend_to_motion_ended.clear_calls();
        set_flag(0x73, false);
        set_flag(0x77, false);
        end_message();
        const SceneActor a = actor(row.state);
        // 0x1FF0 is 8176, just below 0x2000. Row 9's turn of 58 gives 8234 (0x202A), which a
        // 13-bit mask would cut to 0x2A, so the choice of start value exposes any masking.
        mem.write_u16(a.records[0] + 0x12, 0x1FF0);
        // The step is called directly with object_array instead of through frame(), so the task's
        // objects are collected first.
        call(velquora::section_6::collect_task_objects_address, {a.task});
        // The condition not met.
        const bool blend = row.wait == Wait::blend || row.wait == Wait::blend_idle;
        const bool idle_needed = row.wait == Wait::end_idle || row.wait == Wait::blend_idle;
        // For the idle kinds the motion already reports its end, which leaves the current message
        // as the one thing holding the step. For the others the answer 0 does the holding.
        services->animate_model_ended.script_returns({}, idle_needed ? 1 : 0);
        services->blend_to_motion_ended.script_returns({}, row.wait == Wait::blend_idle ? 1 : 0);
        if (idle_needed) mem.write_u32(testbench::scene_modules::current_message, 0x80250000);
        // Taken after all the preparation, so the comparison shows what the step itself wrote and
        // not what the test set up.
        testbench::MemorySnapshot before(rdram());
        call(row.state, {a.task, object_array});
        std::vector<testbench::GuestRange> turned;
        // The yaw halfword is exempt just for rows that turn; for the rest a write that changes it
        // counts as an unexpected change.
        if (row.yaw_step != 0) turned.push_back({a.records[0] + 0x12, 2});
        EXPECT_EQ(unexpected_changes(before, turned), "");
        EXPECT_EQ(handler(a.task), row.state);
        // The sum is cut to 16 bits in the same way as the stored halfword. Row 5 turns by -58,
        // from 8176 to 8118.
        EXPECT_EQ(mem.u16(a.records[0] + 0x12), static_cast<uint16_t>(0x1FF0 + row.yaw_step)) << "unmasked";
        const size_t steps = services->animate_model_ended.calls().size();
        // One model step while waiting for the end kinds and go_stepping; none for go, and none
        // for the blend kinds, which advance through the blend call instead.
        EXPECT_EQ(steps, row.wait == Wait::go ? 0u : (blend ? 0u : 1u));
        // Met.
        services->animate_model_ended.script_returns({}, 1);
        services->blend_to_motion_ended.script_returns({}, 1);
        end_message();
        // The end and blend rows run with 0x73 still clear, which shows that they do not depend on
        // the go.
        if (row.wait == Wait::go || row.wait == Wait::go_stepping) set_flag(0x73);
        testbench::MemorySnapshot met(rdram());
        call(row.state, {a.task, object_array});
        auto writes = part_writes(a);
        // An allowance shared by all rows, not a list of required writes: the handler word, the
        // count at +0x90, the yaw, the six camera floats, the message and the two flag bytes. The
        // checks below pin down which of them a given row must change.
        writes.insert(writes.end(), {{a.task + 0x1C, 4}, {a.task + 0x90, 2}, {a.records[0] + 0x12, 2}, {game_state + 0x1E8, 24},
                                     {testbench::scene_modules::current_message, 4}, flag_byte(0x73), flag_byte(0x77)});
        EXPECT_EQ(unexpected_changes(met, writes), "") << "only the step's fields";
        EXPECT_EQ(handler(a.task), row.next);
        if (row.wait == Wait::go || row.wait == Wait::go_stepping) {
            EXPECT_FALSE(flag(0x73)) << "the go taken";
        }
        if (blend) {
            // The last call is the one from the met run. The three target words travel in a2, a3
            // and the first stack slot, and the frame count is compared by its low 16 bits.
            const auto& q = services->blend_to_motion_ended.calls().back();
            EXPECT_EQ((std::vector<uint32_t>{q.a1, q.a2, q.a3, q.stack[0], q.stack[1] & 0xFFFF}),
                      (std::vector<uint32_t>{a.model, vector_word(row.blend_to), vector_word(row.blend_to + 4),
                                             vector_word(row.blend_to + 8), row.blend_frames}));
        }
        // A row without part values expects the parts of a new actor to be still zero.
        const std::vector<uint32_t> untouched(3, 0);
        EXPECT_EQ(part_values(a), row.part_values != 0 ? vector_at(row.part_values) : untouched);
        EXPECT_EQ(current_message(), row.message);
        // Calls were cleared at the start of the row, so a count of one also proves that the
        // waiting run asked for no view.
        EXPECT_EQ(services->camera.calls().size(), row.view != 0 ? 1u : 0u);
        if (row.view != 0) {
            EXPECT_EQ(services->camera.calls()[0].a1, row.view);
        }
        EXPECT_EQ(flag(0x77), row.answers);
        retire(a.task);
    }
}

// Step one needs no condition and finishes in a single frame. Step two is then released with flag
// 0x73 so that the contents of its camera request, which the table checks by number alone, can be
// compared in full.
TEST_F(Scene32CutsceneActor, StepOnePlacesTheActorAndStepTwosViewIsItsBlock) {
    const SceneActor a = actor(0x8024EF6C);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F024u);
    EXPECT_EQ((std::vector<float>{mem.f32(a.records[0] + 4), mem.f32(a.records[0] + 8), mem.f32(a.records[0] + 0xC)}),
              (std::vector<float>{27.0f, -130.0f, 406.0f}));
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 2048);
    EXPECT_EQ(part_values(a), vector_at(0x80254AB8));
    set_flag(0x73);
    frame();
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.owner, v.mode, v.kind}), (std::vector<uint32_t>{0x80259BFC, 944, a.task, 0, 1}));
    // Target x is expected as the constant 27.5; the other five come from separate data words, and
    // synthetic(address) gives the value expected at each address, so a wrong address shows up
    // here.
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
              (std::vector<float>{synthetic(0x8025A090), synthetic(0x8025A094), synthetic(0x8025A098), 27.5f,
                                  synthetic(0x8025A09C), synthetic(0x8025A0A0)}));
}

// The step copies the actor's z into the camera block on each frame and leaves once z has reached
// the limit held at 0x8025A0B0. Reaching it exactly is enough: 450.0 stays and 450.25 goes on.
TEST_F(Scene32CutsceneActor, StepSevenFollowsTheActorsZAndEndsAtTheThresholdWithZ454) {
    // 450.25 is exact both as a float and as a double, so the comparison at equality has no
    // rounding in it.
    data.f64(0x8025A0B0, 450.25);
    events->camera_move.script_returns({}, 1);
    const SceneActor a = actor(0x8024F3D8);
    // Distinct values 10 to 15 make it visible which of the six camera floats the step replaces
    // and which it keeps.
    for (int i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * static_cast<uint32_t>(i), 10.0f + static_cast<float>(i));
    mem.write_f32(a.records[0] + 0xC, 450.0f);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F3D8u) << "450.0 is below the threshold";
    // Just entries 2 and 5 change: entry 5 becomes the actor's z, 450.0, and entry 2 lies 3.5
    // below it, at 446.5.
    EXPECT_EQ((std::vector<float>{camera_block(0), camera_block(1), camera_block(2), camera_block(3), camera_block(4),
                                  camera_block(5)}),
              (std::vector<float>{10.0f, 11.0f, 446.5f, 13.0f, 14.0f, 450.0f}));
    // The updated block is what is passed on: entry 0 in a1, entry 2 in a3 and entry 5 in the
    // third stack slot, so the block must be written before this call.
    const auto& m = events->camera_move.calls().at(0);
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a3, m.stack[2], m.stack[3], m.stack[4]}),
              (std::vector<uint32_t>{a.task, bits_of(10.0f), bits_of(446.5f), bits_of(450.0f), bits_of(synthetic(0x8025A0A8)),
                                     bits_of(35.0f)}));
    mem.write_f32(a.records[0] + 0xC, 450.25f);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F4D4u);
    EXPECT_EQ(mem.f32(a.records[0] + 0xC), 454.0f);
    // The camera keeps the z from before the jump to 454.0, which fixes the order: the block is
    // updated first and the actor is placed afterwards.
    EXPECT_EQ(camera_block(5), 450.25f);
}

TEST_F(Scene32CutsceneActor, StepTenHandsListEntry8ToTheSupportOverlayAndStepElevenSpinsFromCount20UnderOneView) {
    services->animate_model_ended.script_returns({}, 1);
    const SceneActor a = actor(0x8024F624);
    // A count other than zero makes the clearing on the way out visible; step eleven relies on
    // starting from 0.
    mem.write_u16(a.task + 0x90, 9);
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F6C4u);
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0x80561900u + 0x100 * 8);
    EXPECT_EQ(part_values(a), vector_at(0x80254AE8));
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);

    // Three answers of 0 and then 1 for good. As no model call is made before count 20, the zeros
    // fall on counts 20, 21 and 22, and the motion ends at count 23.
    services->animate_model_ended.script_returns(std::vector<int32_t>(3, 0), 1);
    services->animate_model_ended.clear_calls();
    mem.write_u16(a.records[0] + 0x12, 0x1FF0);
    frames(20);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_TRUE(services->animate_model_ended.calls().empty()) << "nothing below count 20";
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 0x1FF0);
    frames(3);  // counts 20 to 22: the motion not ended yet
    EXPECT_EQ(handler(a.task), 0x8024F6C4u);
    ASSERT_EQ(services->camera.calls().size(), 1u) << "the view at count 20 only";
    EXPECT_EQ(services->camera.calls()[0].a1, 1110u);
    EXPECT_EQ(camera_request(services->camera.calls()[0]).eye[0], synthetic(0x8025A0B8));
    // Three turns of 116 take 8176 to 8524, past 0x2000, and the halfword keeps the full sum.
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), static_cast<uint16_t>(0x1FF0 + 3 * 116)) << "unmasked";
    frame();
    EXPECT_EQ(handler(a.task), 0x8024F818u);
    // Counts 0 to 23 make 24 frames, and the step leaves the counter as it is when it hands over.
    EXPECT_EQ(mem.u16(a.task + 0x90), 24) << "not cleared";
}

TEST_F(Scene32CutsceneActor, StepThirteenAnswersAtCount0AndMovesOnFromCount120) {
    const SceneActor a = actor(0x8024F8C0);
    frame();
    EXPECT_TRUE(flag(0x77));
    // Cleared by the test, so that a second answer between counts 1 and 119 would be caught.
    set_flag(0x77, false);
    frames(119);
    EXPECT_FALSE(flag(0x77));
    EXPECT_EQ(handler(a.task), 0x8024F8C0u);
    // Counts 0 to 119 each step the model once, which gives 120 calls.
    EXPECT_EQ(services->animate_model_ended.calls().size(), 120u);
    frame();  // count 120
    EXPECT_EQ(handler(a.task), 0x8024F984u);
    EXPECT_EQ((std::vector<float>{mem.f32(a.records[0] + 4), mem.f32(a.records[0] + 0xC)}),
              (std::vector<float>{synthetic(0x8025A0D0), synthetic(0x8025A0D4)}));
    EXPECT_EQ(mem.u16(a.records[0] + 0x12), 2048);
}

// All three conditions must hold in the same frame. The motion reports its end throughout, and the
// camera answers 0, meaning done, for its first 32 calls, so what keeps the step until count 31 is
// the count. A frame later the camera would answer 1 and the step would stay.
TEST_F(Scene32CutsceneActor, StepNineteenLeavesOnlyPastCount30WithTheGlideDoneAndTheMotionEndedInOneFrame) {
    services->animate_model_ended.script_returns({}, 1);
    services->camera.script_returns(std::vector<int32_t>(32, 0), 1);  // done until count 31, moving at 32
    const SceneActor a = actor(0x8024FCC0);
    // The glide is built from the current camera block, so known values show which coordinates it
    // carries over.
    for (int i = 0; i < 6; ++i) mem.write_f32(game_state + 0x1E8 + 4 * static_cast<uint32_t>(i), 10.0f + static_cast<float>(i));
    frames(30);
    EXPECT_TRUE(services->animate_model_ended.calls().empty()) << "no model step before count 30";
    frame();  // count 30: the message, not yet on
    EXPECT_EQ(current_message(), 0x80255078u);
    EXPECT_EQ(handler(a.task), 0x8024FCC0u);
    const auto g = camera_request(services->camera.calls().back());
    EXPECT_EQ((std::vector<uint32_t>{g.tag, g.number, g.mode, g.kind}), (std::vector<uint32_t>{0x80259CBC, 1253, 0, 2}));
    // Both points keep their x and z from the block and get a new y: the eye from a data word, the
    // target -114.5. The two times come from the same word.
    EXPECT_EQ((std::vector<float>{g.eye_time, g.eye[0], g.eye[1], g.eye[2], g.target_time, g.target[0], g.target[1], g.target[2]}),
              (std::vector<float>{synthetic(0x8025A0EC), 10.0f, synthetic(0x8025A0F0), 12.0f, synthetic(0x8025A0EC), 13.0f,
                                  -114.5f, 15.0f}));
    EXPECT_EQ(services->camera.calls().size(), 31u) << "a request every frame";
    frame();  // count 31
    EXPECT_EQ(handler(a.task), 0x8024FE38u);
    EXPECT_EQ(part_values(a), vector_at(0x80254B18));
}

// The position starts from the record of the task named at 0x8025A2F4. Each offset is (number -
// 70) / 10, the first number for x and the second for z; y is passed on unchanged.
TEST_F(Scene32CutsceneActor, TheEffectSpawnerOffsetsTheSideTasksPositionByTwoRandomNumbersInOrder) {
    testbench::PatchedEntryFake rng{velquora::section_11::rng_next_address, velquora::section_11::rng_next};
    testbench::RecordingFake spawner{0x80380F94};
    // The first two answers are used: 73 gives +0.3 and 12 gives -5.8, so x becomes 10.3 and z
    // 14.2. Swapping the draws would exchange the offsets.
    rng.script_returns({73, 12, 140, 70});
    data.f32(0x8025A1FC, 2.5f);
    const SceneActor side = actor(0x80244BF0);
    mem.write_u32(0x8025A2F4, side.task);
    place(side.records[0], 10.0f, -120.0f, 20.0f);
    const uint32_t t = spawn(0x80244BF0);
    call(0x802515AC, {t});
    ASSERT_EQ(rng.calls().size(), 2u);
    EXPECT_EQ(rng.calls()[0].a0, 140u);
    ASSERT_EQ(spawner.calls().size(), 1u);
    const auto& c = spawner.calls()[0];
    EXPECT_EQ(c.f12, static_cast<float>(10.0 + 3 / 10.0)) << "(73 - 70) / 10.0 in double";
    EXPECT_EQ(c.f14, -120.0f);
    // The third float argument travels as raw bits in a2, so it is compared as a word and not as a
    // number.
    EXPECT_EQ(c.a2, bits_of(static_cast<float>(20.0 + -58 / 10.0)));
    EXPECT_EQ((std::vector<uint32_t>{c.a3, c.stack[0], c.stack[1], c.stack[2]}),
              (std::vector<uint32_t>{0, bits_of(2.5f), bits_of(0.0f), 3}));
    mem.write_u16(t + 0x92, 1);
    call(0x802515AC, {t});
    EXPECT_EQ(spawner.calls().size(), 1u) << "bit 0 of +0x92 suppresses the effects";
    // The suppressed call returns before drawing, so it does not advance the random sequence
    // either.
    EXPECT_EQ(rng.calls().size(), 2u);
}

// The frame that runs with count n is the (n + 1)th, so the frame groups below add up to 1, 20,
// 21, 30, 31, 51 and 101.
TEST_F(Scene32CutsceneActor, StepTwentySevenSpawnsAnEffectAFrameFromCount30AndAnswersAtCount20) {
    testbench::RecordingFake spawner{0x80380F94};
    const SceneActor side = actor(0x80244BF0);
    // The effect spawner reads its position through this word, so it must name a task with a
    // record before count 30.
    mem.write_u32(0x8025A2F4, side.task);
    const SceneActor a = actor(0x80250334);
    frame();
    EXPECT_EQ((std::vector<float>{mem.f32(a.records[0] + 4), mem.f32(a.records[0] + 0xC)}),
              (std::vector<float>{synthetic(0x8025A11C), synthetic(0x8025A120)}));
    frames(19);
    EXPECT_FALSE(flag(0x77));
    frame();  // count 20
    EXPECT_TRUE(flag(0x77));
    frames(9);
    EXPECT_TRUE(spawner.calls().empty());
    frame();  // count 30
    EXPECT_EQ(spawner.calls().size(), 1u);
    frames(20);  // to count 50
    EXPECT_EQ(spawner.calls().size(), 21u);
    ASSERT_EQ(services->camera.calls().size(), 1u);
    EXPECT_EQ(services->camera.calls()[0].a1, 1397u);
    frames(50);  // count 100
    // Counts 30 to 100 inclusive make 71 effects, the last of them on the frame that leaves the
    // step.
    EXPECT_EQ(spawner.calls().size(), 71u);
    EXPECT_EQ(handler(a.task), 0x802505C0u);
    EXPECT_EQ(services->camera.calls().back().a1, 1410u);
    EXPECT_EQ(part_values(a), vector_at(0x80254B3C));
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
}

TEST_F(Scene32CutsceneActor, StepTwentyEightFlashesOnlyWhenTheGlideIsNotDoneBeforeCount130ThenHidesTheActor) {
    struct Case {
        const char* name;
        int moving_frames;  // the glide's answers of 1 before its 0
        bool flash;
    };
    // Both sides of count 130: with 140 moving answers the glide is still running there, while
    // with 50 the step has left long before.
    for (const Case& k : {Case{"a long glide", 140, true}, Case{"a short glide", 50, false}}) {
        SCOPED_TRACE(k.name);
        testbench::RecordingFake spawner{0x80380F94};
        events->fade.clear_calls();
        services->camera.clear_calls();
        // An answer of 1 means still moving. The first 0 comes on call moving_frames + 1, which is
        // the frame that ends the step.
        services->camera.script_returns(std::vector<int32_t>(static_cast<size_t>(k.moving_frames), 1), 0);
        set_flag(0x7B, false);
        const SceneActor side = actor(0x80244BF0);
        mem.write_u32(0x8025A2F4, side.task);
        const SceneActor a = actor(0x802505C0);
        // Set beforehand so that the clearing of this byte, which hides the part, can be seen.
        mem.write_u8(a.parts[0] + 0x22, 1);
        frames(k.moving_frames + 1);
        EXPECT_EQ(handler(a.task), 0x802507D8u);
        EXPECT_EQ(spawner.calls().size(), static_cast<size_t>(k.moving_frames + 1)) << "an effect a frame";
        EXPECT_EQ(events->fade.calls().size(), k.flash ? 1u : 0u);
        if (k.flash) {
            const auto& f = events->fade.calls()[0];
            EXPECT_EQ((std::vector<uint32_t>{f.a1, f.a2, f.a3, f.stack[0], f.stack[2]}), (std::vector<uint32_t>{255, 255, 255, 30, 1}));
        }
        EXPECT_EQ(services->camera.calls().back().a1, 1456u);
        EXPECT_EQ(camera_request(services->camera.calls()[0]).eye[0], synthetic(0x8025A144));
        EXPECT_EQ(mem.u8(a.parts[0] + 0x22), 0);
        // The director hides its two objects on this flag and the spinning decoration ends on it,
        // so raising it here closes the scene for them too.
        EXPECT_TRUE(flag(0x7B));
        retire(a.task);
        retire(side.task);
    }
}

TEST_F(Scene32CutsceneActor, StepTwentyNineDestroysTheTaskOnTheCallWithOldCount5) {
    testbench::PatchedEntryFake destroy{velquora::section_6::destroy_task_address, velquora::section_6::destroy_task};
    const uint32_t t = spawn(0x802507D8);
    // Five calls use up old counts 0 to 4; the sixth sees 5 and destroys the task.
    for (int i = 0; i < 5; ++i) call(0x802507D8, {t, object_array});
    EXPECT_TRUE(destroy.calls().empty());
    call(0x802507D8, {t, object_array});
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
}

}  // namespace
