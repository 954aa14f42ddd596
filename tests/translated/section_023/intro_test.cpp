// The module's entry and the combatant intro: the entry index by object type
// and coin flip, the pose of every object, the duration of the camera shot,
// the cue of the play state, and the intro camera task from creation to its end.
#include <bit>
#include <cmath>

#include <gtest/gtest.h>

#include "scene23_fixture.h"
#include "testbench/queued_sounds.h"

namespace {

using namespace scene23_test;

// Runs the intro states against simulated memory, one call or one frame at a time, and reads back
// what they wrote. Control passes from the entry state to the set-up, which flips a coin, picks a
// table entry and may spawn a camera task, and then to the play state, which fires the entry's cue
// and goes idle. Two words are shared: the entry index, written by the set-up and used by the play
// state, and the recorded camera task, which blocks another spawn. SetUp gives the 21 entries no
// shot parameters, so a camera appears only where a test supplies them.
class Scene23Intro : public Scene23Test {
protected:
    void SetUp() override {
        Scene23Test::SetUp();
        // Id and speed both differ per entry, so a wrong index shows up in either value. The
        // speeds run from 1.0 to 6.0 in quarters, which a float holds exactly, so the tests can
        // compare them with EXPECT_EQ.
        for (uint32_t k = 0; k < 21; ++k) intro_entry(k, 0x02A80000 + k, 1.0f + 0.25f * static_cast<float>(k), 4, static_cast<uint8_t>(30 + k), 0);
    }
};

TEST_F(Scene23Intro, EntryReachedAtTheSlotInModeTenResetsThePartsAndHandsOnToTheSetUp) {
    const testbench::SceneActor a = actor(0, 3);
    // A nonzero value goes in first, so that the zeros read back prove the entry state wrote to
    // each of the three records.
    for (uint32_t r : a.records) mem.write_f32(r + 0x50, 7.0f);
    EXPECT_EQ(section_at(0x802408F0), 23);
    call_state(m23::intro_entry, a.task);
    for (uint32_t r : a.records) EXPECT_EQ(mem.f32(r + 0x50), 0.0f);
    EXPECT_EQ(mem.u8(a.model + 0x76), 1u);
    EXPECT_EQ(handler(a.task), m23::intro_setup);
}

TEST_F(Scene23Intro, TheSetUpChoosesTheEntryByObjectTypeAndCoinFlip) {
    struct Row {
        uint16_t type;
        int32_t flip;
        uint16_t index;
    };
    // Most types stand for a pair of entries and the flip adds one: 41 gives 0 or 1, 400 gives 19
    // or 20. Types 328 and 244 give the same entry for both flips. 16471 is 0x4057, that is 87
    // with a high bit set, and lands on the same entry as 87.
    const Row rows[] = {
        {41, 0, 0},   {41, 1, 1},   {43, 0, 0},    {43, 1, 1},    {283, 1, 3},   {284, 0, 2},  {49, 1, 5},
        {50, 0, 6},   {46, 1, 9},   {328, 0, 10},  {328, 1, 10},  {244, 0, 11},  {244, 1, 11}, {245, 1, 12},
        {246, 0, 13}, {89, 1, 14},  {240, 0, 15},  {249, 1, 16},  {250, 0, 15},  {85, 1, 18},  {93, 0, 17},
        {241, 0, 17}, {282, 1, 18}, {286, 0, 17},  {329, 1, 18},  {87, 0, 18},   {88, 1, 19},  {16471, 0, 18},
        {0, 0, 19},   {0, 1, 20},   {400, 0, 19},  {400, 1, 20},  {42, 1, 20},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "type " << row.type << " flip " << row.flip);
        const testbench::SceneActor a = actor(0, 2);
        mem.write_u16(a.task + 0x36, row.type);
        rng.clear_calls();
        rng.script_returns({row.flip});
        call_state(m23::intro_setup, a.task);
        // The coin is drawn exactly once for each row, even for a type whose entry does not depend
        // on it, so the sequence of random numbers advances equally for all of these types.
        ASSERT_EQ(rng.calls().size(), 1u);
        EXPECT_EQ(rng.calls()[0].a0, 2u);
        EXPECT_EQ(mem.u16(m23::intro_index), row.index);
        // Every object holds the entry's animation record {id, 0, 0, speed}.
        for (uint32_t r : a.records) {
            // The id carries the index in its low digits: index 18 must leave 0x02A80012 and a
            // speed of 1.0 + 0.25 x 18 = 5.5 in each record.
            EXPECT_EQ(mem.u32(r + 0x5C), 0x02A80000u + row.index);
            EXPECT_EQ(mem.u32(r + 0x60), 0u);
            EXPECT_EQ(mem.f32(r + 0x64), 1.0f + 0.25f * row.index);
        }
        EXPECT_EQ(handler(a.task), m23::intro_play);
        retire(a.task);
    }
}

TEST_F(Scene23Intro, TheShotLastsATenthOfTheAnimationsLastFrameTakenUnsigned) {
    struct Row {
        int32_t last;
        float duration;
    };
    // A last frame of 25 gives 2.5. The value -1 tells the two readings apart: as unsigned it is
    // 4294967295, and a tenth of that is about 429496729.5, which the float rounds to 429496736; a
    // signed reading would give -0.1.
    const Row rows[] = {{25, 2.5f}, {0, 0.0f}, {-1, static_cast<float>(4294967295.0 / 10.0)}};
    uint32_t shot = 0x80561F00;
    mem.write_u16(shot, 7);
    mem.write_u16(shot + 2, 8);
    intro_entry(0, 0x01230004, 1.5f, 4, 30, shot);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.last);
        // This is the word that intro_camera_task reads. It has to be zero before each row,
        // because a task left there by the row before would stop the spawn and the test would read
        // the old duration.
        mem.write_u32(gs + 0x1118, 0);
        const testbench::SceneActor a = actor(0, 1);
        mem.write_u16(a.task + 0x36, 41);
        rng.script_returns({0});
        std::vector<uint32_t> seen;
        // The hook copies the animation record while the call is running, since r4 is only a
        // pointer and the call log would not keep the three words behind it.
        last_frame.on_call([&](uint8_t*, zephr_context* cx) {
            const uint32_t p = static_cast<uint32_t>(cx->r4);
            seen = {mem.u32(p), mem.u32(p + 4), mem.u32(p + 8)};
        });
        last_frame.script_returns({row.last});
        call_state(m23::intro_setup, a.task);
        // The speed is compared as raw bits because the record is read as words; the middle word
        // is the start value and must be zero.
        EXPECT_EQ(seen, (std::vector<uint32_t>{0x01230004u, 0u, std::bit_cast<uint32_t>(1.5f)}));
        ASSERT_NE(intro_camera_task(), 0u);
        EXPECT_EQ(mem.f32(intro_camera_task() + 0x50), row.duration);
        retire(a.task);
    }
}

TEST_F(Scene23Intro, TheCameraTaskFramesTheCombatantAndCopiesTheCamera) {
    const uint32_t shot = 0x80561F00;
    mem.write_u16(shot, 0x0102);
    mem.write_u16(shot + 2, 0x0304);
    const testbench::SceneActor a = actor(0, 1);
    const uint32_t root = a.records[0];
    mem.write_f32(root + 4, 10.0f);
    mem.write_f32(root + 8, -2.0f);
    mem.write_f32(root + 0xC, 300.0f);
    mem.write_u16(root + 0x12, 2048);  // a quarter turn
    // Six different values, so that a swapped or repeated element in the copy at +0x60 would be
    // noticed.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 100.0f + static_cast<float>(i));
    // The duration travels in an integer argument as its bit pattern. A plain conversion would
    // pass the number 3 instead of the bits of 3.25.
    call(m23::spawn_intro_camera, {a.task, shot, std::bit_cast<uint32_t>(3.25f), 10u});
    ASSERT_EQ(shot_setup->calls().size(), 1u);
    EXPECT_EQ(shot_setup->calls()[0].a0, a.task);
    EXPECT_EQ(shot_setup->calls()[0].a1, shot);
    EXPECT_EQ(shot_setup->calls()[0].a2, 0u);
    const uint32_t c = intro_camera_task();
    ASSERT_NE(c, 0u);
    EXPECT_EQ(mem.u32(c + 0x0C), a.task) << "a child of the combatant task";
    // No frame has run yet, so the fields checked below are the spawn's own work and not that of
    // the start state.
    EXPECT_EQ(handler(c), m23::camera_start);
    EXPECT_EQ(mem.u32(c + 0x2C), a.task);
    EXPECT_EQ(mem.f32(c + 0x34), 10.0f);
    EXPECT_EQ(mem.f32(c + 0x38), -2.0f);
    EXPECT_EQ(mem.f32(c + 0x3C), 300.0f);
    EXPECT_EQ(mem.u16(c + 0x40), 2048u);
    EXPECT_EQ(mem.u16(c + 0x42), 0u);
    // The heading of 2048 is a quarter turn, so its sine is 1 and its cosine 0. The cosine gets an
    // absolute tolerance, because a rounded angle need not give an exact zero and a relative
    // comparison with zero allows almost nothing.
    EXPECT_FLOAT_EQ(mem.f32(c + 0x44), 1.0f);
    EXPECT_NEAR(mem.f32(c + 0x48), 0.0f, 1e-6f);
    EXPECT_EQ(mem.u8(c + 0x4C), 0u);
    EXPECT_EQ(mem.f32(c + 0x50), 3.25f);
    EXPECT_EQ(mem.u32(c + 0x54), 0u);
    EXPECT_EQ(mem.u32(c + 0x58), shot);
    EXPECT_EQ(mem.u16(c + 0x5C), 10u);
    EXPECT_EQ(mem.u16(c + 0x5E), 0u);
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(c + 0x60 + 4 * i), 100.0f + static_cast<float>(i));
    // These are the bits of 35.0f.
    EXPECT_EQ(mem.u32(c + 0x78), 0x420C0000u);
}

TEST_F(Scene23Intro, NoCameraWithoutShotParametersOrWhileOneIsRecordedOrWhenTheSetUpRefuses) {
    const testbench::SceneActor a = actor(0, 1);
    call(m23::spawn_intro_camera, {a.task, 0u, std::bit_cast<uint32_t>(1.0f), 10u});
    EXPECT_EQ(intro_camera_task(), 0u);
    EXPECT_TRUE(mem.u32(a.task + 0x08) == 0u) << "no child task";

    // r2 carries the return value, so the set-up answers zero here and the spawn has to stop
    // before it creates or records a task.
    shot_setup->on_call([](uint8_t*, zephr_context* cx) { cx->r2 = 0; });
    call(m23::spawn_intro_camera, {a.task, 0x80561F00u, std::bit_cast<uint32_t>(1.0f), 10u});
    EXPECT_EQ(intro_camera_task(), 0u);
    EXPECT_EQ(mem.u32(a.task + 0x08), 0u);

    // The address is only a nonzero marker; the spawn must leave it as it is.
    mem.write_u32(gs + 0x1118, 0x80470000);
    // The refused call above is still in the log. It is cleared so that the count of zero below
    // speaks for this case alone.
    shot_setup->clear_calls();
    call(m23::spawn_intro_camera, {a.task, 0x80561F00u, std::bit_cast<uint32_t>(1.0f), 10u});
    EXPECT_EQ(intro_camera_task(), 0x80470000u);
    EXPECT_EQ(shot_setup->calls().size(), 0u) << "a recorded task stops the spawn before the shot set-up";
    EXPECT_EQ(mem.u32(a.task + 0x08), 0u);
}

TEST_F(Scene23Intro, TwoIntrosInARowStartOneCameraWhichKeepsItsWordAfterItEnds) {
    const uint32_t shot = 0x80561F00;
    mem.write_u16(shot, 21);
    mem.write_u16(shot + 2, 22);
    // Types 328 and 244 select entries 10 and 11 whatever the coin says, so this test does not
    // have to script the random numbers. The cue of 200 keeps the play state from firing in these
    // few frames.
    intro_entry(10, 0x01000010, 1.0f, 200, 0, shot);
    intro_entry(11, 0x01000011, 1.0f, 200, 0, shot);
    last_frame.script_returns({}, 30);
    // The running camera asks for a step once per frame and ends on the first nonzero answer, here
    // the third.
    shot_step->script_returns({0, 0, 1});
    const testbench::SceneActor first = actor(m23::intro_entry, 1);
    mem.write_u16(first.task + 0x36, 328);
    frames(2);  // entry, set-up; the walk reaches the new child task in the same frame: its start
    const uint32_t c = intro_camera_task();
    ASSERT_NE(c, 0u);
    // The start state has unpacked the first two halfwords of the shot parameters into the task.
    EXPECT_EQ(mem.u16(c + 0x30), 21u);
    EXPECT_EQ(mem.u16(c + 0x32), 22u);
    ASSERT_EQ(shot_load->calls().size(), 1u);
    EXPECT_EQ(shot_load->calls()[0].a0, c);
    EXPECT_EQ(handler(c), m23::camera_run);

    const testbench::SceneActor second = actor(m23::intro_entry, 1);
    mem.write_u16(second.task + 0x36, 244);
    // A nonzero value is planted so that the zero checked after the shot shows that the ending run
    // reset it.
    mem.write_u16(c + 0x5E, 5);
    frames(2);  // the second intro's entry and set-up; the camera runs twice
    EXPECT_EQ(intro_camera_task(), c);
    EXPECT_EQ(mem.u32(second.task + 0x08), 0u) << "the second intro created no camera task";
    EXPECT_EQ(mem.u16(m23::intro_index), 11u) << "the later set-up decides the shared index";
    EXPECT_EQ(handler(c), m23::camera_run);
    frame();  // the shot ends
    EXPECT_EQ(shot_step->calls().size(), 3u);
    EXPECT_EQ(shot_step->calls()[2].a0, c);
    EXPECT_EQ(mem.u16(c + 0x5E), 0u);
    EXPECT_EQ(handler(c), m23::camera_finish);
    frame();  // destroys itself
    EXPECT_EQ(mem.u32(first.task + 0x08), 0u) << "the camera task is gone";
    EXPECT_EQ(intro_camera_task(), c) << "nothing in the module clears the word";
}

TEST_F(Scene23Intro, TheCueFiresOnItsFrameAsASoundOrTheEntrysAction) {
    struct Row {
        uint16_t index;
        uint32_t sound;  // 0: the action
    };
    const Row rows[] = {{2, 1289}, {3, 1289}, {11, 553}, {12, 553}, {13, 553}, {6, 1495},
                        {7, 1495}, {0, 0},    {5, 0},    {10, 0},   {20, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        intro_entry(row.index, 0x01000000, 1.0f, 5, 77, 0);
        // The set-up is skipped, so the index it would have left for the play state is written by
        // hand.
        mem.write_u16(m23::intro_index, row.index);
        const testbench::SceneActor a = actor(0, 1);
        // The entry's own speed is 1.0, which would put the cue on frame 5. Frame 7 is reached
        // only if the factor comes from the model.
        mem.write_f32(a.model + 0x24, 1.5f);  // cue 5 x 1.5 = 7.5: frame 7
        actor_action.clear_calls();
        // The cue's sound plays through the real positional sound into the
        // sound driver's queue; the frames whose call queued it.
        std::vector<uint16_t> sounded;
        // Frames 6 and 8 lie on either side of 7.5 cut down to 7. The repeated 7 shows that
        // nothing remembers an earlier firing: a counter that stands still fires again.
        for (uint16_t f : {6, 7, 7, 8}) {
            // Emptied before every call, so that whatever is queued afterwards belongs to this
            // frame.
            testbench::clear_queued_sounds(mem);
            mem.write_u16(a.model + 0x20, f);
            call_state(m23::intro_play, a.task);
            const std::vector<testbench::QueuedSound> queued = testbench::queued_sounds(mem);
            if (queued.empty()) continue;
            sounded.push_back(f);
            ASSERT_EQ(queued.size(), 1u);
            EXPECT_EQ(queued[0].id, row.sound);
        }
        if (row.sound != 0) {
            EXPECT_EQ(sounded, (std::vector<uint16_t>{7, 7})) << "once on each frame the counter is 7";
            EXPECT_EQ(actor_action.calls().size(), 0u);
        } else {
            // Two calls, one for each time the counter read 7; the third argument is the action
            // number 77 from the entry.
            ASSERT_EQ(actor_action.calls().size(), 2u);
            EXPECT_EQ(actor_action.calls()[0].a0, a.task);
            EXPECT_EQ(actor_action.calls()[0].a1, object_array);
            EXPECT_EQ(actor_action.calls()[0].a2, 77u);
            EXPECT_TRUE(sounded.empty());
        }
        EXPECT_EQ(handler(a.task), m23::intro_play);
        retire(a.task);
    }
}

TEST_F(Scene23Intro, ThePlayStateWaitsForTheModelsContact) {
    // A cue of 200 stays out of reach, which leaves the end of the animation as the only event in
    // this test.
    intro_entry(4, 0x01000000, 1.0f, 200, 0, 0);
    mem.write_u16(m23::intro_index, 4);
    const testbench::SceneActor a = actor(m23::intro_play, 2);
    // The play state asks once per frame and leaves on the third answer, so four frames make three
    // questions.
    services->animate_model_ended.script_returns({0, 0, 1});
    frames(4);
    EXPECT_EQ(trace(a.task), (std::vector<uint32_t>{m23::intro_play, m23::intro_play, m23::idle_handler,
                                                    m23::idle_handler}));
    ASSERT_EQ(services->animate_model_ended.calls().size(), 3u) << "the idle state asks nothing";
    EXPECT_EQ(services->animate_model_ended.calls()[0].a0, object_array);
    EXPECT_EQ(services->animate_model_ended.calls()[0].a1, a.model);
}

}  // namespace
