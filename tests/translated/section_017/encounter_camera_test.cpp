// The encounter's camera cut-in: the easing step toward a camera goal, the
// focus on the enemy from the player's eye, the side point (the other side
// when the chosen one is blocked) and the swing to it before the fight.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "encounter_fixture.h"
#include "velquora/section_011.h"

namespace {

using encounter_fixture::EncounterTest;
using encounter_fixture::objects;
using encounter_fixture::model_record;
namespace s11 = velquora::section_11;
namespace task_fields = velquora::kernel::game_task;

// The cut-in runs from focus to sidecam to fight_start. Focus leaves its chosen position in
// side_point, and sidecam eases the eye towards it; camera_step is also tested by itself.
constexpr uint32_t camera_step = 0x801F3C90;
constexpr uint32_t focus = 0x801F70E0;
constexpr uint32_t sidecam = 0x801F73F0;
constexpr uint32_t fight_start = 0x801F5F5C;
constexpr uint32_t side_point = 0x8021B028;
constexpr uint32_t face_triple = 0x80216EE8;
constexpr uint32_t singleton_word = 0x802170B4;
constexpr uint32_t scratch = 0x80547800;

// The handlers are called directly with the task and its objects rather than through the task
// walk. The goal fake only records here, so the camera stays put until a test moves it with
// put_camera, and easing and arrival can be checked one call at a time.
class EncounterCamera : public EncounterTest {
protected:
    void SetUp() override {
        EncounterTest::SetUp();
        part = std::make_unique<testbench::PatchedEntryFake>(0x8013A334, velquora::section_11::get_part_world_position);
        // Part 6 always stands at (7, 8, 9), whatever the object's position, so the expected
        // camera target is the same in every test. The output address arrives in the first
        // argument register.
        part->on_call([](uint8_t* rdram, zephr_context* call_ctx) {
            const uint32_t out = static_cast<uint32_t>(call_ctx->r4);
            zephr::store_u32(rdram, out, std::bit_cast<uint32_t>(7.0f));
            zephr::store_u32(rdram, out + 4, std::bit_cast<uint32_t>(8.0f));
            zephr::store_u32(rdram, out + 8, std::bit_cast<uint32_t>(9.0f));
        });
        blend = std::make_unique<testbench::PatchedEntryFake>(0x8012CE9C, velquora::section_11::test_task_contact_once);
        rng = std::make_unique<testbench::PatchedEntryFake>(0x8012C6B4, s11::rng_next);
        // With nothing scripted the random side is 1, which focus turns into side +1; a test that
        // wants -1 scripts a 0.
        rng->script_returns({}, 1);
        cast = std::make_unique<testbench::PatchedEntryFake>(0x8010843C, s11::raycast_nearest_any_surface);
        turn = std::make_unique<testbench::PatchedEntryFake>(0x8012A94C, s11::turn_task_toward_player);
        camera = character.camera_record(mem);
        mem.write_f32(camera + 0x1C, 45.0f);
        // The expected goals below cover half of the remaining way per call in focus and a quarter
        // in sidecam.
        mem.write_f32(0x80218CC0, 0.5f);
        mem.write_f32(0x80218CC4, 0.25f);
        // Two singleton descriptors: focus starts the 0x5111 task when the byte at +0xAF is 0 and
        // the 0x5112 task when it is 1.
        write_descriptor(0x80217028, 0x5111, 4, 0);
        write_descriptor(0x8021703C, 0x5112, 4, 0);
        mem.write_u32(singleton_word, 0);
        mem.write_words(face_triple, {0x01680077, 0x00000010, 0x3F800000});
        // Fixes the eye's goal in focus at (0, 25, 100), 25 above the player's feet.
        set_player(0.0f, 0.0f, 100.0f, 0);
        place_object(0.0f, 0.0f, 0.0f, 0);
    }
    // The fakes are released before the base TearDown; left to the members' own destruction they
    // would outlast it.
    void TearDown() override {
        turn.reset();
        cast.reset();
        rng.reset();
        blend.reset();
        part.reset();
        EncounterTest::TearDown();
    }
    // Plays the part of the camera's movement: eye at +0x30, target at +0x3C and the third value
    // at +0x1C, the fields the easing starts from.
    void put_camera(float ex, float ey, float ez, float tx, float ty, float tz, float third) {
        const float v[6] = {ex, ey, ez, tx, ty, tz};
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera + 0x30 + 4 * i, v[i]);
        mem.write_f32(camera + 0x1C, third);
    }
    testbench::RecordingFake& goal() { return neighbours->camera_goal; }
    // The game's own rotation of (0, 0, -8) about the vertical axis, as the cut-in turns it.
    void rotated(int32_t angle, float out[3]) {
        mem.write_f32(scratch, 0.0f);
        mem.write_f32(scratch + 4, 0.0f);
        mem.write_f32(scratch + 8, -8.0f);
        // The routine rotates in place through three pointers, so the result is read back from
        // scratch. The angle is cut to 16 bits, which turns -1820 into 63716.
        call(s11::rotate_vector_by_euler_angles_address,
             {uint32_t{0}, static_cast<uint32_t>(static_cast<uint16_t>(angle)), uint32_t{0}, scratch, scratch + 4,
              scratch + 8});
        for (uint32_t i = 0; i < 3; ++i) out[i] = mem.f32(scratch + 4 * i);
    }
    std::unique_ptr<testbench::PatchedEntryFake> part, blend;
    std::unique_ptr<testbench::PatchedEntryFake> rng, cast, turn;
    uint32_t camera = 0;
};

TEST_F(EncounterCamera, TheStepArrivesOnTheCallAfterTheOneThatMovesTheCamera) {
    put_camera(10.0f, 30.0f, -40.0f, 10.0f, 5.0f, 20.0f, 45.0f);
    // The first 0.5 is the limit a step must stay below to count as arrived. The three 1.0 values
    // make the step cover the whole way, so the requested goal is the destination itself.
    auto step = [&] {
        return call_u32(camera_step, {task, testbench::F32{0.5f}, testbench::F32{1.0f}, testbench::F32{1.0f},
                                      testbench::F32{2.0f}, testbench::F32{3.0f}, testbench::F32{1.0f}, testbench::F32{4.0f},
                                      testbench::F32{5.0f}, testbench::F32{6.0f}, testbench::F32{1.0f},
                                      testbench::F32{30.0f}});
    };
    const testbench::MemorySnapshot before(rdram());
    // Arrival is judged from where the camera stands now: eye x still has 9 to go, from 10 to 1,
    // so the result is 0 although the goal already names the end point.
    EXPECT_EQ(step(), 0u) << "the steps of this call are the whole way";
    EXPECT_EQ(unexpected_changes(before, {}), "") << "the goal is a request; the camera moves elsewhere";
    ASSERT_EQ(goal().calls().size(), 1u);
    const auto& c = goal().calls()[0];
    EXPECT_EQ(c.a0, 0x80218870u);
    EXPECT_EQ(c.a1, 469u);
    EXPECT_EQ(c.a2, task);
    EXPECT_EQ(c.a3, 0u);
    const uint32_t words[13] = {1,
                                std::bit_cast<uint32_t>(1.0f),
                                std::bit_cast<uint32_t>(1.0f),
                                std::bit_cast<uint32_t>(2.0f),
                                std::bit_cast<uint32_t>(3.0f),
                                std::bit_cast<uint32_t>(1.0f),
                                std::bit_cast<uint32_t>(4.0f),
                                std::bit_cast<uint32_t>(5.0f),
                                std::bit_cast<uint32_t>(6.0f),
                                std::bit_cast<uint32_t>(1.0f),
                                std::bit_cast<uint32_t>(30.0f),
                                0xFFFFFFFF,
                                0xFFFFFFFF};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c.stack[i], words[i]) << "stack word " << i;
    put_camera(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 30.0f);  // the camera followed the request
    EXPECT_EQ(step(), 1u);
    // Only target z is off, by exactly the limit, which pins the comparison as strict.
    put_camera(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.5f, 30.0f);
    EXPECT_EQ(step(), 0u) << "a step of 0.5 is not below 0.5";
    put_camera(1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 30.25f);
    EXPECT_EQ(step(), 1u) << "the third value counts too";
}

TEST_F(EncounterCamera, TheFocusEasesTheEyeToThePlayerLookingAtPartSix) {
    put_camera(10.0f, 30.0f, -40.0f, 10.0f, 5.0f, 20.0f, 45.0f);
    call(focus, {task, objects});
    // The handler word was never set for this direct call, so 0 means that focus did not move the
    // task on.
    EXPECT_EQ(mem.u32(task + task_fields::state_handler), 0u) << "still easing";
    ASSERT_EQ(part->calls().size(), 1u);
    EXPECT_EQ(part->calls()[0].a1, objects);
    EXPECT_EQ(part->calls()[0].a2, model_record);
    EXPECT_EQ(part->calls()[0].a3, 6u);
    // Halfway from the current camera: eye (10, 30, -40) towards (0, 25, 100) gives (5, 27.5, 30),
    // target x goes from 10 to 8.5 and the third value from 45 to 37.5.
    const auto& c = goal().calls().at(0);
    EXPECT_EQ(c.stack[2], std::bit_cast<uint32_t>(10.0f + 0.5f * (0.0f - 10.0f)));
    EXPECT_EQ(c.stack[3], std::bit_cast<uint32_t>(30.0f + 0.5f * (25.0f - 30.0f))) << "25 above the player's feet";
    EXPECT_EQ(c.stack[4], std::bit_cast<uint32_t>(-40.0f + 0.5f * (100.0f + 40.0f)));
    EXPECT_EQ(c.stack[6], std::bit_cast<uint32_t>(10.0f + 0.5f * (7.0f - 10.0f)));
    EXPECT_EQ(c.stack[10], std::bit_cast<uint32_t>(45.0f + 0.5f * (30.0f - 45.0f)));
    EXPECT_EQ(mem.u32(singleton_word), 0u);
}

TEST_F(EncounterCamera, OnArrivalTheSidePointIsChosenAndASingletonStarts) {
    for (uint8_t advantage : {0, 1}) {
        // Cleared on each pass, so the second one must start its own task instead of passing on
        // the first one's.
        mem.write_u32(singleton_word, 0);
        mem.write_u8(task + 0xAF, advantage);
        // The camera already stands on focus's goal, so no step remains and the first call counts
        // as arrival.
        put_camera(0.0f, 25.0f, 100.0f, 7.0f, 8.0f, 9.0f, 30.0f);
        cast->clear_calls();
        call(focus, {task, objects});
        EXPECT_EQ(mem.u32(task + task_fields::state_handler), sidecam);
        const uint32_t s = mem.u32(singleton_word);
        ASSERT_NE(s, 0u);
        EXPECT_EQ(mem.u32(s + task_fields::id), advantage == 0 ? 0x5111u : 0x5112u);
        if (advantage != 0) {
            EXPECT_EQ(mem.u8(s + 0xAF), advantage);
        }
        float v[3];
        rotated(1820, v);  // rng_next(2) = 1: side +1
        EXPECT_EQ(mem.f32(side_point), v[0]);
        // The side point is the player's position plus 5 in height plus the rotated (0, 0, -8).
        // The height is summed in double and then narrowed because the comparison is exact; a
        // float sum could differ in the last bit.
        EXPECT_EQ(mem.f32(side_point + 4), static_cast<float>(0.0 + 5.0 + static_cast<double>(v[1])));
        EXPECT_EQ(mem.f32(side_point + 8), 100.0f + v[2]);
        // If the rotation gave x = 0, sides +1 and -1 would share one point and the side tests
        // would prove nothing.
        EXPECT_NE(v[0], 0.0f);
        ASSERT_EQ(cast->calls().size(), 1u);
        // The ray runs from the eye to the side point. Under the MIPS o32 convention the first two
        // floats travel in f12 and f14 and the following ones in integer registers, so the start
        // height is in f14 and the end x is read as bits from a3.
        EXPECT_EQ(cast->calls()[0].f14, 25.0f) << "from the current eye";
        EXPECT_EQ(cast->calls()[0].a3, std::bit_cast<uint32_t>(v[0]));
    }
}

TEST_F(EncounterCamera, ABlockedSideTurnsToTheOtherSideUntested) {
    put_camera(0.0f, 25.0f, 100.0f, 7.0f, 8.0f, 9.0f, 30.0f);
    rng->script_returns({0});  // side -1
    // A nonzero ray result means the way to the side point is blocked.
    cast->script_returns({1});
    call(focus, {task, objects});
    float v[3];
    rotated(1820, v);  // the other side: +1
    EXPECT_EQ(mem.f32(side_point), v[0]);
    EXPECT_EQ(mem.f32(side_point + 8), 100.0f + v[2]);
    EXPECT_EQ(cast->calls().size(), 1u) << "the other side is not tested";
    // The ray was cast at the -1820 point while side_point holds the +1820 one, so the switch came
    // after the only test.
    float w[3];
    rotated(-1820, w);
    EXPECT_EQ(cast->calls()[0].a3, std::bit_cast<uint32_t>(w[0])) << "the first side was -1";
}

TEST_F(EncounterCamera, TheSideCameraTurnsTheEnemyUnlessThePlayerHadTheAdvantage) {
    // Written by hand because focus, which normally fills it, does not run in this test.
    mem.write_f32(side_point, 3.0f);
    mem.write_f32(side_point + 4, 5.0f);
    mem.write_f32(side_point + 8, 92.0f);
    for (uint8_t advantage : {0, 1, 2}) {
        turn->clear_calls();
        blend->clear_calls();
        goal().clear_calls();
        mem.write_u8(task + 0xAF, advantage);
        put_camera(0.0f, 25.0f, 100.0f, 7.0f, 8.0f, 9.0f, 30.0f);
        // Set again on each pass, so the check at the end of the loop shows that sidecam kept the
        // task in its own state while easing.
        mem.write_u32(task + task_fields::state_handler, sidecam);
        call(sidecam, {task, objects});
        EXPECT_EQ(turn->calls().size(), advantage == 2 ? 0u : 1u) << int{advantage};
        EXPECT_EQ(blend->calls().size(), advantage == 2 ? 0u : 1u);
        if (advantage != 2) {
            // The turn gets 256 as its argument, and the contact call gets the three words of
            // face_triple followed by 20.
            EXPECT_EQ(turn->calls()[0].a1, 256u);
            EXPECT_EQ(blend->calls()[0].a2, 0x01680077u);
            EXPECT_EQ(blend->calls()[0].a3, 0x10u);
            EXPECT_EQ(blend->calls()[0].stack[0], 0x3F800000u);
            EXPECT_EQ(blend->calls()[0].stack[1], 20u);
        }
        const auto& c = goal().calls().at(0);
        // A quarter of the way from 0 to 3 is 0.75, and the third value goes from 30 to 35 on its
        // way to 50.
        EXPECT_EQ(c.stack[2], std::bit_cast<uint32_t>(0.0f + 0.25f * 3.0f));
        EXPECT_EQ(c.stack[10], std::bit_cast<uint32_t>(30.0f + 0.25f * 20.0f));
        EXPECT_EQ(mem.u32(task + task_fields::state_handler), sidecam);
    }
    // Eye on side_point, target on part 6 and third value at 50: nothing is left to ease, so this
    // call hands over to the fight.
    put_camera(3.0f, 5.0f, 92.0f, 7.0f, 8.0f, 9.0f, 50.0f);
    call(sidecam, {task, objects});
    EXPECT_EQ(mem.u32(task + task_fields::state_handler), fight_start);
}

TEST_F(EncounterCamera, WhileEasingTheStatesWriteNothing) {
    put_camera(10.0f, 30.0f, -40.0f, 10.0f, 5.0f, 20.0f, 45.0f);
    // With 2 here sidecam makes neither the turn nor the contact call, leaving only the easing to
    // be checked.
    mem.write_u8(task + 0xAF, 2);
    const testbench::MemorySnapshot before(rdram());
    call(focus, {task, objects});
    call(sidecam, {task, objects});
    // Both handlers share one snapshot, so this also shows that neither changed the task's handler
    // or side_point.
    EXPECT_EQ(unexpected_changes(before, {}), "") << "the goal is a request; the part position a local";
}

}  // namespace
