// The descending platform: its set-up, the director's phases frame by frame
// (the trigger and the return visit, the gate, the accelerating descent, the
// moves around the fight, the decelerating ride with the following camera and
// the bottom view, the opening gate) and the camera shot list.
#include <gtest/gtest.h>

#include "platform_fixture.h"

namespace {

using namespace scene35_test;
namespace pf = platform;

// The comparison goes through EXPECT_FLOAT_EQ, which accepts a few units in the last place, so
// callers can write an expected coordinate as a sum such as 2.0f + 150.0f - 6.0f. The EXPECT form
// does not end the test, so a wrong point reports its x, y and z mismatches in one run.
void expect_point(const float (&got)[3], float x, float y, float z) {
    EXPECT_FLOAT_EQ(got[0], x);
    EXPECT_FLOAT_EQ(got[1], y);
    EXPECT_FLOAT_EQ(got[2], z);
}
// Checks what the director's requests have in common: kind 1, both times 10.0 and the same four
// trailing values. Tag and number tell which request was made, and the owner must be the
// platform's task, whereas requests of the shot list carry the player's. Mode is 0 except for the
// request made on entering phase 13, which passes 2. Eye and target differ from phase to phase, so
// the callers check them.
void expect_platform_request(const testbench::SeenCameraRequest& r, uint32_t tag, uint32_t number, uint32_t owner,
                             uint32_t a3 = 0) {
    EXPECT_EQ(r.tag, tag);
    EXPECT_EQ(r.number, number);
    EXPECT_EQ(r.owner, owner);
    EXPECT_EQ(r.mode, a3);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye_time, 10.0f);
    EXPECT_EQ(r.target_time, 10.0f);
    EXPECT_EQ(r.f1, 0.0f);
    EXPECT_EQ(r.f2, 35.0f);
    EXPECT_EQ(r.w1, -1);
    EXPECT_EQ(r.w2, -1);
}

// Set-up runs as a task handler and retries each frame: while the player pointer at gs+0xE0 is 0
// it leaves itself installed and builds nothing. Once the pointer is there, a single frame builds
// both objects and installs the director.
TEST_F(Scene35Platform, TheSetUpWaitsForThePlayerThenBuildsPlatformAndGate) {
    const uint32_t player = mem.u32(gs + 0xE0);
    mem.write_u32(gs + 0xE0, 0);
    const uint32_t t = platform_task(pf::setup, 100, -400, 200, 0x1800);
    mem.write_u32(t + 0x2C, 0x1);
    // These four hold leftovers on purpose. Set-up has to return them to 0, or the director would
    // begin in phase 9 with the shot list at entry 4 and a hold already counting.
    mem.write_u32(pf::phase, 9);
    mem.write_u8(pf::shot_index, 4);
    mem.write_u8(pf::rates_ready, 1);
    mem.write_u16(pf::hold_count, 3);
    frame();
    EXPECT_EQ(handler(t), pf::setup);
    EXPECT_EQ(mem.u32(t + 0x24), 0u) << "no objects before the player exists";
    mem.write_u32(gs + 0xE0, player);
    frame();
    EXPECT_EQ(handler(t), pf::director);
    // The word was 0x1 before the set-up, so 0x0C21 shows the old bit still present with 0x0C20
    // added.
    EXPECT_EQ(mem.u32(t + 0x2C), 0x0C21u);
    const uint32_t r0 = record_of(t, 0), r1 = record_of(t, 1);
    // Task coordinates are in tenths: 100, -400, 200 become 10.0, -40.0, 20.0.
    EXPECT_EQ(mem.f32(r0 + 4), 10.0f);
    EXPECT_EQ(mem.f32(r0 + 8), -40.0f);
    EXPECT_EQ(mem.f32(r0 + 0xC), 20.0f);
    // The gate stands 60.0 further in x and 30.0 further in z than the platform, at the same
    // height: 10 + 60 = 70 and 20 + 30 = 50. It also takes the yaw 0x1800 that was given to the
    // task.
    EXPECT_EQ(mem.f32(r1 + 4), 70.0f);
    EXPECT_EQ(mem.f32(r1 + 8), -40.0f);
    EXPECT_EQ(mem.f32(r1 + 0xC), 50.0f);
    EXPECT_EQ(mem.u16(r1 + 0x12), 0x1800);
    EXPECT_EQ(mem.u32(r0 + 0x28), 0x10u) << "bank 210 entry 0";
    EXPECT_EQ(mem.u32(r1 + 0x28), 0x110u) << "bank 210 entry 1";
    ASSERT_EQ(resource->calls().size(), 1u);
    EXPECT_EQ(resource->calls()[0].a0 & 0xFFFF, 0x0300u) << "the first resource id of the type's bank";
    EXPECT_EQ(resource->calls()[0].a1, 0x210u) << "its entry word 2";
    EXPECT_EQ(mem.u32(t + 0x74), pf::collision_resource);
    for (uint32_t r : {r0, r1}) {
        EXPECT_EQ(mem.u32(r + 0x24), 19u);
        EXPECT_EQ(mem.u32(r + 0x30), pf::render_setup);
        EXPECT_EQ(mem.u32(r + 0x4C), 0x51525354u);
    }
    EXPECT_EQ(mem.u32(mem.u32(t + 0x24) + 0x24), 0x80000C00u);
    EXPECT_EQ(mem.u32(pf::phase), 0u);
    EXPECT_EQ(mem.u8(pf::shot_index), 0);
    EXPECT_EQ(mem.u8(pf::rates_ready), 0);
    EXPECT_EQ(mem.u16(pf::hold_count), 0);
}

// Two conditions must hold together, distance to the mark and x. The third row breaks x alone,
// since 31 is within the distance limit of 35, and the fourth breaks the distance alone, since its
// x is 10. The second row sits exactly on the x limit and still starts the sequence.
TEST_F(Scene35Platform, PhaseZeroStartsTheSequenceNearTheMarkOnlyWithXAtMost40) {
    data.f64(0x8024F400, 35.0);
    struct Row {
        const char* name;
        float x, y, z;
        uint32_t next_phase;
    };
    const Row rows[] = {
        {"at the mark", 10, -40, 10, 1},
        {"x 40, distance 30", 40, -40, 10, 1},
        {"x 41, distance 31", 41, -40, 10, 0},
        {"distance 36", 10, -40, 46, 0},
    };
    const uint32_t t = built_platform();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        phase(0);
        // The value 7 is neither of the values the trigger writes (1 and 0), so a row that must
        // not start also proves that the request words were left alone.
        mem.write_u16(gs + 0x18E, 7);
        mem.write_u16(gs + 0x190, 7);
        clear_control->clear_calls();
        place_player(row.x, row.y, row.z);
        frame();
        EXPECT_EQ(phase(), row.next_phase);
        EXPECT_EQ(mem.u16(gs + 0x18E), row.next_phase == 1 ? 1 : 7);
        EXPECT_EQ(mem.u16(gs + 0x190), row.next_phase == 1 ? 0 : 7);
        EXPECT_EQ(clear_control->calls().size(), row.next_phase == 1 ? 1u : 0u);
    }
    EXPECT_EQ(handler(t), pf::director);
}

// The return visit is decided in phase 0 from the player's height. It skips the ride: the platform
// is put at its final place, y -520 and z 490, the opponent's task is destroyed, and phase 14
// keeps the director idle from then on.
TEST_F(Scene35Platform, AReturnVisitBelowTheShaftParksThePlatformEndsTheOpponentAndRestsInPhase14) {
    const uint32_t t = built_platform();
    const uint32_t opponent = spawn(m35::idle);
    mem.write_u32(pf::opponent, opponent);
    place_player(10.0f, -400.5f, 10.0f);
    {
        // The fake records the destroy call and lives until the closing brace, so the later call
        // of the director runs without it. The director is called directly here, not through a
        // frame, which keeps other tasks out of the count.
        testbench::PatchedEntryFake destroy(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        call_state(pf::director, t);
        ASSERT_EQ(destroy.calls().size(), 1u);
        EXPECT_EQ(destroy.calls()[0].a0, opponent);
    }
    EXPECT_EQ(phase(), 14u);
    EXPECT_EQ(mem.f32(record_of(t, 0) + 8), -520.0f);
    EXPECT_EQ(mem.f32(record_of(t, 0) + 0xC), 490.0f);
    EXPECT_EQ(mem.f32(record_of(t, 1) + 8), -40.0f) << "the gate stays";
    // An empty list of allowed changes means that not one byte of the compared memory may differ
    // after another call in phase 14.
    testbench::MemorySnapshot before(rdram());
    call_state(pf::director, t);
    EXPECT_EQ(unexpected_changes(before, {}), "") << "phase 14 does nothing";
}

TEST_F(Scene35Platform, PhaseOneRequestsTheFixedViewAndPhasesTwoAndThreeWaitForTheAnimationAndSlideTheGate) {
    const uint32_t t = built_platform();
    phase(1);
    frame();
    ASSERT_EQ(requests().size(), 1u);
    const auto r = requests()[0];
    expect_platform_request(r, 0x8024F140, 449, t);
    expect_point(r.eye, -100.0f, 10.0f, -55.0f);
    expect_point(r.target, -33.0f, -20.5f, 12.5f);

    // Phase 2 runs alongside the shot list, so an entry with control 0x00 is put in: it makes no
    // request and never advances, and the phase change can then come from the player's animation
    // alone.
    shot_list({{{1, 2, 3}, {4, 5, 6}, 0x00, 0}});  // a stopped list
    phase(2);
    // The wait is for one exact animation word in the player's model. 0x03480041, one lower, must
    // leave the director in phase 2; 0x03480042 moves it on and plays sound 506.
    mem.write_u32(player_model + 0x1C, 0x03480041);
    frame();
    EXPECT_EQ(phase(), 2u);
    mem.write_u32(player_model + 0x1C, 0x03480042);
    services->sound.clear_calls();
    frame();
    EXPECT_EQ(phase(), 3u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{506});

    // The gate (object 1, z 50) slides by 0.5 a frame; at z 10.0 it stops with sound 508 and speed 0.
    const uint32_t gate = record_of(t, 1);
    // The speed word starts at 3.0 to show two things: the gate's step stays 0.5 whatever this
    // word holds, and the end of the slide sets it to 0.0, so that the descent later accelerates
    // from rest.
    mem.write_f32(t + 0xA0, 3.0f);
    services->sound.clear_calls();
    // The gate covers 40.0 at 0.5 a frame, so 80 frames take it from 50.0 to 10.0. Phase 3 has to
    // last through frame 79, where the gate is at 10.5, and end on the frame that reaches 10.0.
    for (int f = 1; f <= 80; ++f) {
        frame();
        EXPECT_FLOAT_EQ(mem.f32(gate + 0xC), 50.0f - 0.5f * static_cast<float>(f));
        if (f < 80) {
            ASSERT_EQ(phase(), 3u) << f;
        }
    }
    EXPECT_EQ(phase(), 4u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{508});
    EXPECT_EQ(mem.f32(t + 0xA0), 0.0f);
}

// In phase 6 the director carries platform, gate, player and opponent by the same speed, y going
// down and z going up. The depth is tested on the platform's y, and the frame that finds it
// reached still moves once more before phase 7 takes over.
TEST_F(Scene35Platform, PhaseSixAcceleratesToExactlyOneAndMovesEveryoneUntilTheDepth) {
    const uint32_t t = built_platform();
    const uint32_t opponent = opponent_with_record();
    shot_list({{{1, 2, 3}, {4, 5, 6}, 0x00, 0}});
    place_player(0.0f, -40.0f, 0.0f);
    write_point(opponent + 4, 5.0f, -40.0f, 1.0f);
    mem.write_u32(player_task + 0x2C, 0x3FF);
    mem.write_u32(player_task + 0x54, 0x77);
    phase(6);
    mem.write_f32(t + 0xA0, 0.5f);
    // 0.5 + 0.25, + 0.25 = 1.0, and from 1.0 on exactly 1.0.
    float y = -40.0f, z = 20.0f, py = -40.0f, oz = 1.0f;
    // The speeds are multiples of 0.25, which floats hold exactly, so the positions can be
    // compared with EXPECT_EQ. After four frames the platform has gone 0.75 + 1 + 1 + 1 = 3.75,
    // from y -40 to -43.75 and from z 20 to 23.75.
    for (float v : {0.75f, 1.0f, 1.0f, 1.0f}) {
        frame();
        y -= v;
        z += v;
        py -= v;
        oz += v;
        EXPECT_EQ(mem.f32(t + 0xA0), v);
        EXPECT_EQ(mem.f32(record_of(t, 0) + 8), y);
        EXPECT_EQ(mem.f32(record_of(t, 0) + 0xC), z);
        EXPECT_EQ(mem.f32(record_of(t, 1) + 8), y);
        EXPECT_EQ(mem.f32(player_record + 8), py);
        EXPECT_EQ(mem.f32(opponent + 0xC), oz);
    }
    // 0x3FF becomes 0x31F: the bits 0xE0 of the player's flag word are cleared during the descent
    // and the others stay. Word +0x54 is set to 0 at the same time.
    EXPECT_EQ(mem.u32(player_task + 0x2C), 0x31Fu);
    EXPECT_EQ(mem.u32(player_task + 0x54), 0u);
    EXPECT_EQ(phase(), 6u);
    // The limit is tested on the speed before the step is added, so 0.9 is let through to 1.15 and
    // comes back to 1.0 one frame later. From rest the steps meet 1.0 exactly and no overshoot
    // appears.
    mem.write_f32(t + 0xA0, 0.9f);
    frame();
    EXPECT_FLOAT_EQ(mem.f32(t + 0xA0), 1.15f) << "below 1.0 the step is added";
    frame();
    EXPECT_EQ(mem.f32(t + 0xA0), 1.0f) << "from 1.0 up it is exactly 1.0";

    // The depth: one request with the offsets, the singleton, phase 7, and the platform moved once more.
    write_point(record_of(t, 0) + 4, 10.0f, -150.0f, 130.0f);
    camera_eye(1.0f, 2.0f, 3.0f);
    camera_target(4.0f, 5.0f, 6.0f);
    services->camera.clear_calls();
    frame();
    EXPECT_EQ(phase(), 7u);
    EXPECT_EQ(singleton->calls().size(), 1u);
    ASSERT_EQ(requests().size(), 1u);
    const auto r = requests()[0];
    expect_platform_request(r, 0x8024F180, 488, t);
    // The request is worked out from the current camera and matches the platform's place at the
    // start of the frame, y -150 and z 130, not the -151 it has afterwards. For the eye this gives
    // y 2 + 150 - 6 = 146 and z 3 - 130 + 120 = -7.
    expect_point(r.eye, 1.0f + 5.0f, 2.0f + 150.0f - 6.0f, 3.0f - 130.0f + 120.0f);
    expect_point(r.target, 4.0f + 5.0f, 5.0f + 150.0f - 7.0f, 6.0f - 130.0f + 120.0f);
    EXPECT_EQ(mem.f32(record_of(t, 0) + 8), -151.0f);
}

// Phases 7, 9 and 10 each do their work in one frame and step the phase themselves. Phase 8 sits
// between them without an exit of its own: the director waits there until the player's after-fight
// handler writes 9.
TEST_F(Scene35Platform, PhasesSevenNineAndTenPlaceTheFightersThePlatformAndTheCamera) {
    const uint32_t t = built_platform();
    const uint32_t opponent = opponent_with_record();
    write_point(record_of(t, 0) + 4, 10.0f, -150.0f, 130.0f);
    place_player(1.0f, -150.0f, 140.0f);
    write_point(opponent + 4, 2.0f, -150.0f, 150.0f);
    phase(7);
    frame();
    EXPECT_EQ(phase(), 8u);
    // Both fighters are shifted by the same x and z, +3 and -10: the player goes from 1 and 140 to
    // 4 and 130, the opponent from 2 and 150 to 5 and 140. Keeping one shift for both preserves
    // their distance. The player's y drops from -150 to -180.
    EXPECT_EQ(mem.f32(player_record + 4), 4.0f);
    EXPECT_EQ(mem.f32(player_record + 8), -180.0f);
    EXPECT_EQ(mem.f32(player_record + 0xC), 130.0f);
    EXPECT_EQ(mem.f32(opponent + 4), 5.0f);
    EXPECT_EQ(mem.f32(opponent + 0xC), 140.0f);
    testbench::MemorySnapshot before(rdram());
    call_state(pf::director, t);
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}}), "") << "phase 8 does nothing";

    camera_eye(100.0f, 200.0f, 300.0f);
    camera_target(400.0f, 500.0f, 600.0f);
    services->sound.clear_calls();
    phase(9);
    frame();
    EXPECT_EQ(phase(), 10u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{374});
    // Before this frame the platform was at y -150, z 130 and the gate still at y -40, z 50. Both
    // end at -260 and 250, so phase 9 sets their height and depth outright instead of adding an
    // offset.
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mem.f32(record_of(t, i) + 8), -260.0f);
        EXPECT_EQ(mem.f32(record_of(t, i) + 0xC), 250.0f);
    }
    ASSERT_EQ(requests().size(), 1u);
    const auto r = requests()[0];
    expect_platform_request(r, 0x8024F1C0, 539, t);
    // The camera moves along with the jump. The 120 taken from z is the same in eye and target,
    // while the small terms differ: eye z is 300 - 120 + 4 = 184 and target z is 600 - 120 + 7 =
    // 487.
    expect_point(r.eye, 100.0f - 1.0f, 200.0f - 2.0f - 3.0f, 300.0f - 120.0f + 4.0f);
    expect_point(r.target, 400.0f - 1.0f, 500.0f - 5.0f - 6.0f, 600.0f - 120.0f + 7.0f);
    EXPECT_EQ(clear_control->calls().size(), 1u);

    // Cleared first so that the 1.0 checked below is known to come from phase 10. Phase 11 needs
    // it: it only slows down, and a speed of 0.0 would end its ride at once.
    mem.write_f32(t + 0xA0, 0.0f);
    frame();
    EXPECT_EQ(phase(), 11u);
    EXPECT_EQ(mem.f32(player_record + 4), 4.0f - 8.0f);
    EXPECT_EQ(mem.f32(player_record + 8), -270.0f);
    EXPECT_EQ(mem.f32(player_record + 0xC), 130.0f - 120.0f + 9.0f);
    EXPECT_EQ(mem.f32(t + 0xA0), 1.0f);
}

// The director tests the stop speed at the start of a frame, before it moves anything. The frame
// that brings the speed to 0.0 therefore still belongs to phase 11, and the one after it ends the
// ride.
TEST_F(Scene35Platform, PhaseElevenDeceleratesBelowTheDepthFollowsWithTheCameraAndEndsBelowTheStopSpeed) {
    const uint32_t t = built_platform();
    write_point(record_of(t, 0) + 4, 10.0f, -299.0f, 330.0f);
    place_player(1.0f, -299.0f, 330.0f);
    camera_eye(0.0f, 0.0f, 0.0f);
    camera_target(0.0f, -10.0f, 0.0f);
    phase(11);
    mem.write_f32(t + 0xA0, 1.0f);
    // Frame 1 above -300: no deceleration. Then 0.75, 0.5, 0.25, 0.0 below it; the frame reading 0.0 ends.
    const float speeds[] = {1.0f, 0.75f, 0.5f, 0.25f, 0.0f};
    float y = -299.0f, eye_y = 0.0f;
    for (float s : speeds) {
        services->camera.clear_calls();
        frame();
        y -= s;
        eye_y -= s;
        EXPECT_EQ(mem.f32(t + 0xA0), s);
        EXPECT_EQ(mem.f32(record_of(t, 0) + 8), y);
        EXPECT_EQ(mem.f32(player_record + 8), y);
        // The director writes the lowered eye and target heights back into the camera record and
        // requests the same eye height. The fall thus adds up from frame to frame: -1, -1.75,
        // -2.25, -2.5, -2.5, with the target always 10 below.
        EXPECT_EQ(mem.f32(camera_record + 0x34), eye_y);
        EXPECT_EQ(mem.f32(camera_record + 0x40), -10.0f + eye_y);
        ASSERT_EQ(requests().size(), 1u);
        expect_platform_request(requests()[0], 0x8024F250, 585, t);
        EXPECT_EQ(requests()[0].eye[1], eye_y);
        EXPECT_EQ(phase(), 11u);
    }
    services->sound.clear_calls();
    services->camera.clear_calls();
    // This frame reads speed 0.0 and finishes the ride. Platform and gate are placed at y -520 and
    // z 490 directly, wherever the slowing left them (here y -301.5), and the bottom view replaces
    // the following camera in the same frame.
    frame();
    EXPECT_EQ(phase(), 12u);
    EXPECT_EQ(sounds(), (std::vector<uint32_t>{373, 506}));
    ASSERT_EQ(rumble->calls().size(), 1u);
    EXPECT_EQ(rumble->calls()[0].a0, 0u);
    EXPECT_EQ(rumble->calls()[0].a1, 7u);
    EXPECT_EQ(rumble->calls()[0].a2 & 0xFF, 6u);
    for (uint32_t i = 0; i < 2; ++i) {
        EXPECT_EQ(mem.f32(record_of(t, i) + 8), -520.0f);
        EXPECT_EQ(mem.f32(record_of(t, i) + 0xC), 490.0f);
    }
    ASSERT_EQ(requests().size(), 1u);
    expect_platform_request(requests()[0], 0x8024F210, 580, t);
    expect_point(requests()[0].eye, -11, -12, -13);
    expect_point(requests()[0].target, -14, -15, -16);

    // Below -400 during the ride: the bottom view every frame, the camera record untouched.
    phase(11);
    mem.write_f32(t + 0xA0, 1.0f);
    write_point(record_of(t, 0) + 4, 10.0f, -401.0f, 430.0f);
    services->camera.clear_calls();
    frame();
    // The eye height is still the -2.5 left by the earlier ride. Below -400 the director asks for
    // the bottom view and stops lowering the camera record.
    EXPECT_EQ(mem.f32(camera_record + 0x34), eye_y);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].number, 580u);
}

// The gate opens by 0.5 a frame from wherever it is: 518.5 becomes 519.0, 519.5 and then 520.0,
// where phase 13 begins. Control is handed back once, on that third frame.
TEST_F(Scene35Platform, PhaseTwelveOpensTheGateAndHandsBackInPhase13) {
    const uint32_t t = built_platform();
    write_point(record_of(t, 0) + 4, 10.0f, -520.0f, 490.0f);
    write_point(record_of(t, 1) + 4, 70.0f, -520.0f, 518.5f);
    phase(12);
    frame();
    frame();
    EXPECT_EQ(phase(), 12u);
    EXPECT_EQ(mem.f32(record_of(t, 1) + 0xC), 519.5f);
    ASSERT_EQ(requests().size(), 2u);
    expect_platform_request(requests()[1], 0x8024F2D0, 601, t);
    expect_point(requests()[1].eye, -31, -32, -33);
    expect_point(requests()[1].target, 39.5f, -34, -35);
    services->camera.clear_calls();
    services->sound.clear_calls();
    frame();
    EXPECT_EQ(phase(), 13u);
    EXPECT_EQ(sounds(), std::vector<uint32_t>{508});
    EXPECT_EQ(set_control->calls().size(), 1u);
    // One request, not two: on the last frame the closing view 596 with mode 2 takes the place of
    // the opening view 601.
    ASSERT_EQ(requests().size(), 1u);
    expect_platform_request(requests()[0], 0x8024F290, 596, t, 2);
    expect_point(requests()[0].eye, -21, -22, -23);
    expect_point(requests()[0].target, 39.5f, -24, -25);
    services->camera.clear_calls();
    frame();
    EXPECT_TRUE(requests().empty()) << "phase 13 does nothing";
}

// ---- the shot list ----

TEST_F(Scene35Platform, AHoldOfNStaysCurrentForNPlusOneCallsAndAdvancesOnTheLast) {
    // An entry is eye, target, control and count. The low digit of control picks the kind: 0
    // stops, 1 is a plain move, 2 a timed move, 3 a hold. For a hold the count is the N of this
    // test.
    shot_list({{{0, 0, 0}, {0, 0, 0}, 0x03, 2}, {{1, 2, 3}, {4, 5, 6}, 0x00, 0}});
    // With N = 2 the calls count 1, then 2; the third finds the count at N, puts it back to 0 and
    // moves the index on. A hold of 2 is therefore current for three calls.
    const uint16_t counts[] = {1, 2, 0};
    for (int i = 0; i < 3; ++i) {
        call(pf::play_shots);
        EXPECT_EQ(mem.u16(pf::hold_count), counts[i]);
        EXPECT_EQ(mem.u8(pf::shot_index), i < 2 ? 0 : 1);
    }
    EXPECT_TRUE(requests().empty()) << "a hold makes no request";
    call(pf::play_shots);
    call(pf::play_shots);
    EXPECT_EQ(mem.u8(pf::shot_index), 1) << "the stop entry never advances";
    EXPECT_TRUE(requests().empty());
}

TEST_F(Scene35Platform, ATimedMoveComputesItsRatesOnceAndChainsIntoAPlainEntryInTheSameFrame) {
    shot_list({{{30, 40, 0}, {0, 0, 12}, 0x02, 10},
               {{7, 8, 9}, {10, 11, 12}, 0x01, 0},
               {{1, 1, 1}, {2, 2, 2}, 0x02, 4},
               {{0, 0, 0}, {0, 0, 0}, 0x03, 0}});
    camera_eye(0.0f, 0.0f, 0.0f);
    camera_target(0.0f, 0.0f, -12.0f);
    // The answers go to the requests in order: 1 keeps a move running, 0 reports arrival. The
    // first timed move gets 1, 1, 0, the plain entry chained to it 0, and the second timed move 1,
    // 0.
    services->camera.script_returns({1, 1, 0, 0, 1, 0});
    call(pf::play_shots);
    ASSERT_EQ(requests().size(), 1u);
    auto r = requests()[0];
    EXPECT_EQ(r.tag, pf::shot_tag);
    EXPECT_EQ(r.number, 1001u);
    EXPECT_EQ(r.owner, player_task);
    EXPECT_EQ(r.mode, 0u);
    EXPECT_EQ(r.kind, 2u);
    // Each rate is the distance left divided by the entry's count, and eye and target have their
    // own. The eye travels sqrt(30² + 40²) = 50, the target from z -12 to z 12, which is 24.
    EXPECT_EQ(r.eye_time, 5.0f) << "distance 50 over 10 frames";
    EXPECT_EQ(r.target_time, 2.4f) << "distance 24 over 10 frames";
    expect_point(r.eye, 30, 40, 0);
    expect_point(r.target, 0, 0, 12);
    EXPECT_EQ(mem.u8(pf::rates_ready), 1);
    // From here the eye has just 1.0 left to go; a fresh division would give 0.1. The ready flag
    // keeps the first result of 5.0.
    camera_eye(29.0f, 40.0f, 0.0f);  // moved by someone else: the rates stay
    call(pf::play_shots);
    EXPECT_EQ(requests()[1].eye_time, 5.0f);
    // Arrival: the plain entry follows in the same frame with rates 1.0.
    call(pf::play_shots);
    ASSERT_EQ(requests().size(), 4u);
    EXPECT_EQ(requests()[3].kind, 1u);
    EXPECT_EQ(requests()[3].eye_time, 1.0f);
    EXPECT_EQ(requests()[3].target_time, 1.0f);
    expect_point(requests()[3].eye, 7, 8, 9);
    // Two entries were finished in one call, so the index is 2. The ready flag must be 0 again, or
    // the next timed move would run with the rates of this one.
    EXPECT_EQ(mem.u8(pf::shot_index), 2);
    EXPECT_EQ(mem.u8(pf::rates_ready), 0);
    // A timed move followed by a hold waits for the next frame.
    call(pf::play_shots);
    call(pf::play_shots);
    EXPECT_EQ(requests().size(), 6u);
    EXPECT_EQ(mem.u8(pf::shot_index), 3);
    EXPECT_EQ(mem.u16(pf::hold_count), 0);
}

// A count of 0 would make the rate a division by zero. Such an entry is sent as kind 1 with both
// rates 1.0, like a plain move, and the list advances on arrival.
TEST_F(Scene35Platform, ATimedMoveOverNoFramesIsAPlainMoveWithRatesOne) {
    shot_list({{{30, 40, 0}, {0, 0, 12}, 0x02, 0}, {{0, 0, 0}, {0, 0, 0}, 0x00, 0}});
    call(pf::play_shots);
    ASSERT_EQ(requests().size(), 1u);
    EXPECT_EQ(requests()[0].kind, 1u);
    EXPECT_EQ(requests()[0].eye_time, 1.0f);
    EXPECT_EQ(requests()[0].target_time, 1.0f);
    EXPECT_EQ(mem.u8(pf::shot_index), 1);
}

TEST_F(Scene35Platform, TheTextWindowVariantsAndTheSoundCue) {
    // Control carries two extra bits above the kind: 0x10 asks for the text window and 0x20 for
    // sound 537. A spec of 0 in a row means that no window call is expected.
    struct Row {
        const char* name;
        uint8_t control;
        int32_t expanded, option_1;
        uint16_t hold;
        uint32_t spec;
        std::vector<uint32_t> args;  // a2, a3 and the six stack words
        std::vector<uint32_t> sounds;
    };
    // The larger window needs both answers, expanded and option 1; either one alone falls back to
    // the 320 by 240 form. A running hold count suppresses the window but not the sound.
    const Row rows[] = {
        {"text, expanded with option 1", 0x11, 1, 1, 0, 0x8024F318, {16, 45, 288, 150, 0, 96, 0, 96}, {}},
        {"text, expanded without option 1", 0x11, 1, 0, 0, 0x8024F330, {0, 0, 320, 240, 0, 96, 0, 96}, {}},
        {"text, not expanded", 0x11, 0, 1, 0, 0x8024F330, {0, 0, 320, 240, 0, 96, 0, 96}, {}},
        {"sound cue", 0x21, 0, 0, 0, 0x8024F348, {0, 0, 0, 0, 0, 0, 0, 0}, {537}},
        {"plain", 0x01, 0, 0, 0, 0x8024F348, {0, 0, 0, 0, 0, 0, 0, 0}, {}},
        {"hold count running: no window", 0x13, 1, 1, 1, 0, {}, {}},
        {"sound cue while holding", 0x23, 0, 0, 1, 0, {}, {537}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        shot_list({{{1, 2, 3}, {4, 5, 6}, row.control, 5}});
        mem.write_u8(pf::shot_index, 0);
        mem.write_u16(pf::hold_count, row.hold);
        expanded->script_returns({}, row.expanded);
        option_1->script_returns({}, row.option_1);
        // The stack words the plain window passes must be written, not left over.
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_stack_u32(static_cast<uint32_t>(ctx.r29) - 0x80 + i, 0xDEADBEEF);
        text_window->clear_calls();
        services->sound.clear_calls();
        // Answering 1 keeps the single entry current, so the call cannot move on past the end of
        // this one-entry list.
        services->camera.script_returns({}, 1);
        call(pf::play_shots);
        EXPECT_EQ(sounds(), row.sounds);
        if (row.spec == 0) {
            EXPECT_TRUE(text_window->calls().empty());
            continue;
        }
        ASSERT_EQ(text_window->calls().size(), 1u);
        const auto& c = text_window->calls()[0];
        EXPECT_EQ(c.a0, 0u);
        EXPECT_EQ(c.a1, row.spec);
        std::vector<uint32_t> args{c.a2, c.a3};
        for (int i = 0; i < 6; ++i) args.push_back(c.stack[i]);
        EXPECT_EQ(args, row.args);
    }
}

}  // namespace
