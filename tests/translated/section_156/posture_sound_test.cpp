// The posture sound task, entered through its descriptor: the loop sound and a
// burst when posture mode 5 reaches phase 2, the volume and pan each frame,
// the stop and restart with the posture, and the end with the fight.
#include <bit>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// The sound task moves between wait_state and play_state as the posture comes and goes; from
// either one the fight's end leads to destroy_self, which removes the task a frame later.
constexpr uint32_t wait_state = 0x8037073C, play_state = 0x80370884, destroy_self = 0x803709A8, update = 0x80370500;
constexpr uint32_t create_sound_task = 0x803704DC, sound_descriptor = 0x80387B94;
constexpr uint32_t volume_numerator = 0x8038B260, distance_offset = 0x8038B268, pan_scale = 0x8038B270;
constexpr uint32_t camera_object = 0x80307000, camera_kind = 0x80307100;

// Fixture for the sound task of task_a. It builds a small camera in guest memory, sets the
// constants of the volume and pan formulas, and fakes the sound parameter call and the burst, so
// that each frame's results can be read as arguments.
class PostureSound : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        param = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::set_playing_sound_param_address,
                                                              velquora::section_6::set_playing_sound_param);
        burst = std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::spawn_burst_task_at_parts_9_12_address,
                                                              velquora::section_156::spawn_burst_task_at_parts_9_12);
        // The object array is shared scratch memory that later calls may refill, so its first word
        // is noted while the burst call runs instead of after the frame.
        burst->on_call([this](uint8_t* rdram, zephr_context*) { arrays_at_burst.push_back(zephr::load_u32(rdram, object_array)); });
        // The fourth word is the starting handler, so a task made from this descriptor begins by
        // waiting.
        mem.write_words(sound_descriptor, {0x00156401, 0x40, 0, wait_state, 0});
        // Clears the camera's first 0x80 bytes, which include the eye at +0x30 and the target at
        // +0x3C that are set below.
        for (uint32_t i = 0; i < 0x80; i += 4) mem.write_u32(camera_kind + i, 0);
        mem.write_u32(camera_object + 0x2C, camera_kind);
        // The update finds the camera by two steps, from gs + 0xE8 to the object and from its
        // +0x2C to the record with eye and target. Both links must be in place before a frame
        // runs.
        mem.write_u32(gs + 0xE8, camera_object);
        eye(0, 0, 0);
        target(0, 0, 10);
        // With the object 30 straight ahead these defaults give a volume of 4200 / 30 = 140 and
        // the centre pan of 64.
        constants(4200.0, 0.0, 60.0);
        place(kind_a, 0.0f, 0.0f, 30.0f);
        mem.write_u8(gs + 0x1031, 5);
    }
    void TearDown() override {
        burst.reset();
        param.reset();
        Section156Test::TearDown();
    }
    void eye(float x, float y, float z) {
        mem.write_f32(camera_kind + 0x30, x);
        mem.write_f32(camera_kind + 0x34, y);
        mem.write_f32(camera_kind + 0x38, z);
    }
    void target(float x, float y, float z) {
        mem.write_f32(camera_kind + 0x3C, x);
        mem.write_f32(camera_kind + 0x40, y);
        mem.write_f32(camera_kind + 0x44, z);
    }
    // The three constants are doubles, eight bytes each, so they must be written with the 64-bit
    // store.
    void constants(double numerator, double offset, double scale) {
        mem.write_f64(volume_numerator, numerator);
        mem.write_f64(distance_offset, offset);
        mem.write_f64(pan_scale, scale);
    }
    // Overwrites the whole byte +0x33, unlike a masked write: the phase goes to bits 3 and 4 and
    // the other bits become zero. Phase 2 is stored as 0x10.
    void posture(uint8_t mode, uint8_t phase) {
        mem.write_u8(record_a + 0x390, mode);
        mem.write_u8(record_a + 0x33, static_cast<uint8_t>(phase << 3));
    }
    uint32_t create() {
        return testbench::call_guest(rdram(), &ctx, create_sound_task, {task_a}).v0_u32();
    }
    // (volume, pan) of one update.
    std::pair<uint32_t, uint32_t> volume_and_pan() {
        // Runs the update alone, outside the task walk. It must write no memory and make two
        // parameter calls for sound 1475, first parameter 1 with the volume, then parameter 2 with
        // the pan.
        param->clear_calls();
        testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, update, {task_a});
        EXPECT_EQ(unexpected_changes(before, {}), "");
        EXPECT_EQ(param->calls().size(), 2u);
        // EXPECT_EQ does not stop the function, so this return keeps the indexing below from
        // reading calls that were not made.
        if (param->calls().size() != 2) return {0, 0};
        const testbench::RecordedCall &v = param->calls()[0], &p = param->calls()[1];
        EXPECT_EQ(v.a0, 1475u);
        EXPECT_EQ(v.a1, 1u);
        EXPECT_EQ(p.a0, 1475u);
        EXPECT_EQ(p.a1, 2u);
        return {v.a2, p.a2};
    }
    std::unique_ptr<testbench::PatchedEntryFake> param, burst;
    std::vector<uint32_t> arrays_at_burst;
};

// From a distance of 21 on, the volume is numerator / (distance + offset), truncated, cut to a
// byte and then held to 200. The order shows in two rows: 6000 / 25 = 240 fits a byte and is
// capped to 200, while 10000 / 22 gives 454, whose low byte 198 is below the cap and passes.
TEST_F(PostureSound, TheVolumeByTheDistanceFromTheEye) {
    // {distance, numerator, offset, volume}
    const std::tuple<float, double, double, uint32_t> rows[] = {
        {20.5f, 1.0, 0.0, 200},     // below 21.0 whatever the constants
        {21.0f, 4200.0, 0.0, 200},  // 4200 / 21
        {30.0f, 4200.0, 0.0, 140}, {30.0f, 4200.0, 10.0, 105},
        {30.0f, 4199.0, 0.0, 139},  // 139.97 truncated
        {25.0f, 6000.0, 0.0, 200},  // 240 is above 200
        {22.0f, 10000.0, 0.0, 198}, // 454: its low 8 bits
    };
    for (const auto& [d, numerator, offset, volume] : rows) {
        constants(numerator, offset, 60.0);
        place(kind_a, 0.0f, 0.0f, d);
        EXPECT_EQ(volume_and_pan().first, volume) << d << " " << numerator << " " << offset;
    }
}

// The pan starts from 64 and a quarter turn shifts it by the full scale, down toward +x and up
// toward -x. The two ends differ: 64 - 70 = -6 becomes 255, not the low byte 250, but 64 + 200 =
// 264 wraps to 8.
TEST_F(PostureSound, ThePanByTheAngleOffTheView) {
    // The camera looks along +z from the origin. {object x, z, pan scale, pan}
    const std::tuple<float, float, double, uint32_t> rows[] = {
        {0.0f, 30.0f, 60.0, 64},     // straight ahead
        {30.0f, 0.0f, 60.0, 4},      // a quarter turn one way: 64 - 60
        {-30.0f, 0.0f, 60.0, 124},   // the other way: 64 + 60
        {30.0f, 0.0f, 64.5, 0},      // -0.5 goes to 0 toward zero
        {30.0f, 0.0f, 70.0, 255},    // negative
        {-30.0f, 0.0f, 200.0, 8},    // 264: its low 8 bits
    };
    for (const auto& [x, z, scale, pan] : rows) {
        constants(4200.0, 0.0, scale);
        place(kind_a, x, 0.0f, z);
        EXPECT_EQ(volume_and_pan().second, pan) << x << " " << z << " " << scale;
    }
    // The angles are measured from the eye, not the origin.
    eye(100.0f, 5.0f, 100.0f);
    // Eye and target share x and y, so the view is again along +z. The object is 30 to the -x side
    // of the eye, which repeats the quarter turn: volume 4200 / 30 = 140 and pan 64 + 60 = 124.
    target(100.0f, 5.0f, 110.0f);
    place(kind_a, 70.0f, 5.0f, 100.0f);
    constants(4200.0, 0.0, 60.0);
    EXPECT_EQ(volume_and_pan(), (std::pair<uint32_t, uint32_t>{140, 124}));
}

// Follows one task through two starts and two stops. Entering mode 5 with phase 2 plays 1475 and
// spawns a burst; losing either condition plays 1720 and returns the task to waiting, ready for
// another start.
TEST_F(PostureSound, ThePostureStartsAndStopsTheSoundAndEachStartSpawnsABurst) {
    const uint32_t task = create();
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u32(task + 0x0C), task_a);
    posture(5, 1);
    frames(3);
    EXPECT_TRUE(neighbours->sounds().empty());
    EXPECT_EQ(handler_of(task), wait_state);
    posture(5, 2);
    frame();
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{1475}));
    ASSERT_EQ(burst->calls().size(), 1u);
    EXPECT_EQ(burst->calls()[0].a0, task_a);
    EXPECT_EQ(burst->calls()[0].a1, object_array);
    EXPECT_EQ(arrays_at_burst, (std::vector<uint32_t>{object_a})) << "the array holds the combatant's objects at the call";
    EXPECT_EQ(param->calls().size(), 2u);
    EXPECT_EQ(handler_of(task), play_state);
    frames(2);
    // The starting frame already sets volume and pan, so three frames make 3 x 2 = 6 calls.
    EXPECT_EQ(param->calls().size(), 6u) << "volume and pan every frame";
    EXPECT_EQ(neighbours->sounds().size(), 1u);
    posture(5, 1);
    frame();
    EXPECT_EQ(handler_of(task), wait_state);
    posture(5, 2);
    frame();
    EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{1475, 1720, 1475}));
    EXPECT_EQ(burst->calls().size(), 2u);
    posture(4, 2);  // another mode ends the posture as well
    frame();
    EXPECT_EQ(neighbours->sounds().back(), 1720u);
    EXPECT_EQ(handler_of(task), wait_state);
}

// Fight phases from 11 up end the task, with 15 as the exception; so do health 0 and the
// opponent's status bit 29. The rows run for a waiting and for a playing task, since both states
// make the test.
TEST_F(PostureSound, TheFightsEndDestroysTheTaskButPhase15DoesNot) {
    // {fight phase, own health, opponent down bits, ends}
    const std::tuple<uint8_t, int16_t, uint32_t, bool> rows[] = {
        {10, 100, 0, false}, {11, 100, 0, true}, {14, 100, 0, true}, {15, 100, 0, false}, {16, 100, 0, true},
        {5, 0, 0, true}, {5, 100, 1u << 29, true}};
    for (bool playing : {false, true}) {
        for (const auto& [phase, health, opponent_status, ends] : rows) {
            // Back to a running fight before each task is made; the ending values of the row
            // before would otherwise carry over.
            mem.write_u8(gs + 0x1031, 5);
            mem.write_u16(record_a + 0x02, 100);
            mem.write_u32(record_b + 0x30, 0);
            const uint32_t task = create();
            ASSERT_NE(task, 0u);
            posture(5, 2);
            if (playing) frame();
            ASSERT_EQ(handler_of(task), playing ? play_state : wait_state);
            // Drops the 1475 of a playing task's start, so the list below holds what the tested
            // frame alone played.
            neighbours->sound.clear_calls();
            mem.write_u8(gs + 0x1031, phase);
            mem.write_u16(record_a + 0x02, static_cast<uint16_t>(health));
            mem.write_u32(record_b + 0x30, opponent_status);
            frame();
            const std::string row = std::to_string(phase) + " " + std::to_string(health) + (playing ? " playing" : " waiting");
            if (ends) {
                // A waiting task plays 1720 too, and without a 1475 before it even though the
                // posture is already right: the end is tested before the start.
                EXPECT_EQ(neighbours->sounds(), (std::vector<uint32_t>{1720})) << row;
                EXPECT_EQ(handler_of(task), destroy_self) << row;
                frame();
                EXPECT_TRUE(children_of(task_a).empty()) << row;
            } else {
                // A task that was waiting has started in this same frame, because the posture was
                // set beforehand, so both kinds are expected in play_state.
                EXPECT_EQ(handler_of(task), play_state) << row;
                // A surviving task is removed by hand, so that the next row finds task_a without
                // children.
                testbench::call_guest(rdram(), &ctx, velquora::section_6::destroy_task_address, {task});
            }
        }
    }
}

TEST_F(PostureSound, AWaitingTaskOutsideThePostureChangesNothing) {
    const uint32_t task = create();
    posture(5, 3);
    testbench::MemorySnapshot before(rdram());
    call_handler(wait_state, task);
    EXPECT_EQ(unexpected_changes(before, {}), "");
    EXPECT_TRUE(neighbours->sounds().empty());
}

}  // namespace
