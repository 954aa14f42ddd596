// The large actor's frame routines: the follow camera (issued only while on
// and with the player off the arena centre), the strict push sphere of each
// member, and the low-player cameras that answer 1 only below y 199.0.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// Calls four guest routines by address on a prepared actor and player, then compares the return
// value, the calls recorded by the fakes and the guest memory. The fixture replaces the camera
// goal entry with a scripted fake, so a request becomes a list of words to compare instead of a
// camera move. The two frame routines can send both a camera request and a push in one call, so
// the cases for one are placed where the other stays quiet. Recorded calls pile up across calls,
// which is why the loops clear them before each case.
constexpr uint32_t frame_start = 0x80244AB0, frame_start_wide = 0x80244CEC;
constexpr uint32_t low_camera_a = 0x80244F28, low_camera_b = 0x80245010;
constexpr uint32_t body_push_extra = 0x8025C7E4;
// The exponent field is 0x9F = 159, and 159 - 127 = 32 with a zero mantissa. It is kept as raw
// bits because requests are compared word by word.
constexpr uint32_t not_given = 0x4F800000;  // 2^32 as a float

// Floats are compared by bit pattern, so a match is exact: 4.0f must arrive as 0x40800000, and
// -0.0f would not pass for 0.0f.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class Scene41ActorFrame : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        goal = std::make_unique<PatchedEntryFake>(s11::set_camera_goal_address, s11::set_camera_goal);
        // The list is answered first and the second argument after it runs out, so with an empty
        // list every request is answered 1.
        goal->script_returns({}, 1);
        // Writes 0.25, 1.25, 2.25, 3.25 and 4.25 to five neighbouring words. All differ, so a
        // routine that loads its volume from the wrong address shows up; the first two are the
        // volumes in the members table.
        for (uint32_t i = 0; i < 5; ++i) mem.write_f32(0x8025C57C + 4 * i, 0.25f + static_cast<float>(i));
        mem.write_u32(body_push_extra, 0x00000050);  // the push halfword 0x8025C7E6 = 80
    }
    void TearDown() override {
        // The fake goes before the base fixture is torn down, the reverse of the order in SetUp,
        // so the patch never outlives what it was put on.
        goal.reset();
        Scene41Test::TearDown();
    }
    // The words a camera goal request carried: a0..a3, then the thirteen stack words.
    static std::vector<uint32_t> goal_words(const testbench::RecordedCall& c) {
        // Gives 4 + 13 = 17 words, the length of each expected list below. A vector comparison
        // also fails on a different length, so a change here needs the same change in those lists.
        std::vector<uint32_t> w{c.a0, c.a1, c.a2, c.a3};
        for (uint32_t i = 0; i < 13; ++i) w.push_back(c.stack[i]);
        return w;
    }
    std::unique_ptr<PatchedEntryFake> goal;
};

// One row for each frame routine. Both share the test bodies and differ in the request's tag and
// number, the squared push radius (900 is 30 squared, 1600 is 40 squared) and the volume of the
// push sound.
struct Member {
    const char* name;
    uint32_t routine, tag, number;
    float radius_squared;
    float volume;  // the float at its volume address
};
const Member members[] = {{"frame start", frame_start, 0x8025BF90, 333, 900.0f, 0.25f},
                          {"frame start wide", frame_start_wide, 0x8025BFC8, 361, 1600.0f, 1.25f}};

TEST_F(Scene41ActorFrame, TheFollowCameraLooksFromTheCentreSideOnlyWhileOnAndOffCentre) {
    struct Row {
        const char* name;
        uint8_t on;
        float px, py, pz;
        bool goal;
        float ex, ez;  // the eye 120 units from the player towards the centre
    };
    // The eye is the player's position moved 120 units along the line to the centre, and it may
    // pass beyond it. For (-60, 80) the distance is 100, so the step is (72, -96) and the eye
    // lands on (12, -16). The third row has |25| + |-15| = 40, which still sends no request.
    const Row rows[] = {
        {"on, off centre on x", 1, 300.0f, 10.0f, 0.0f, true, 180.0f, 0.0f},
        {"on, off centre diagonal", 1, -60.0f, 5.0f, 80.0f, true, 12.0f, -16.0f},
        {"on, taxicab exactly 40", 1, 25.0f, 0.0f, -15.0f, false, 0.0f, 0.0f},
        {"on, at the centre", 1, 0.0f, 0.0f, 0.0f, false, 0.0f, 0.0f},
        {"off", 0, 300.0f, 10.0f, 0.0f, false, 0.0f, 0.0f},
    };
    for (const Member& m : members) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(m.name) + ": " + r.name);
            const testbench::SceneActor a = actor(0x80240C38, 1);
            // The players here reach x 300 at most, so the actor stays at least 700 away, beyond
            // both push radii.
            mem.write_f32(a.records[0] + 0x04, 1000.0f);  // far from the player: no push
            mem.write_u8(var::follow_camera, r.on);
            place_player(r.px, r.py, r.pz);
            goal->clear_calls();
            EXPECT_EQ(call(m.routine, {a.task}).v0_s32(), 0);
            ASSERT_EQ(goal->calls().size(), r.goal ? 1u : 0u);
            if (r.goal) {
                // The order is tag, number, owner, 0, 1, then the eye's time and point, the
                // target's time and point, and four closing words. The eye's height is 270
                // whatever the player's is, while the target sits 20 above the player.
                const std::vector<uint32_t> want{m.tag,        m.number,   a.task,           0,    1,
                                                 bits(4.0f),   bits(r.ex), bits(270.0f),     bits(r.ez),
                                                 not_given,    bits(r.px), bits(r.py + 20.0f), bits(r.pz),
                                                 bits(0.0f),   bits(35.0f), 0xFFFFFFFFu,     0xFFFFFFFFu};
                EXPECT_EQ(goal_words(goal->calls()[0]), want);
            }
            EXPECT_TRUE(push->calls().empty());
            retire(a.task);
        }
    }
}

TEST_F(Scene41ActorFrame, ThePushSphereIsStrictAndItsRadiusIsTheMembers) {
    struct Row {
        const char* name;
        float px, py, pz;  // the actor at (10, 5, -20), yaw 1234
        bool in_900, in_1600;
    };
    // Distances are from (10, 5, -20). The first row gives 30 squared = 900, which is not below
    // 900 but is below 1600. The second, 144 + 256 + 225 = 625, needs all three axes in the sum.
    // The last, 39 squared = 1521, falls between the two radii.
    const Row rows[] = {
        {"distance exactly 30", 40.0f, 5.0f, -20.0f, false, true},
        {"distance 25 through all axes", 10.0f + 12.0f, 5.0f + 16.0f, -20.0f - 15.0f, true, true},  // 12,16,15 -> 625
        {"distance exactly 40", 10.0f, 45.0f, -20.0f, false, false},
        {"distance 39 in z", 10.0f, 5.0f, 19.0f, false, true},
    };
    for (const Member& m : members) {
        for (const Row& r : rows) {
            SCOPED_TRACE(std::string(m.name) + ": " + r.name);
            const testbench::SceneActor a = actor(0x80240C38, 1);
            mem.write_f32(a.records[0] + 0x04, 10.0f);
            mem.write_f32(a.records[0] + 0x08, 5.0f);
            mem.write_f32(a.records[0] + 0x0C, -20.0f);
            mem.write_u16(a.records[0] + 0x12, 1234);
            place_player(r.px, r.py, r.pz);
            push->clear_calls();
            more->positional.clear_calls();
            EXPECT_EQ(call(m.routine, {a.task}).v0_s32(), 0);
            const bool pushed = m.radius_squared == 900.0f ? r.in_900 : r.in_1600;
            // Asserted rather than expected, since the code below indexes the first recorded call.
            ASSERT_EQ(push->calls().size(), pushed ? 1u : 0u);
            ASSERT_EQ(more->positional.calls().size(), pushed ? 1u : 0u);
            if (pushed) {
                const auto& p = push->calls()[0];
                // The push takes the actor's yaw, written to the record above, as its first
                // argument.
                EXPECT_EQ(p.a0, 1234u);
                EXPECT_EQ(p.a1, bits(2.0f));
                EXPECT_EQ(p.a2, bits(2.0f));
                EXPECT_EQ(p.a3, 80u) << "the halfword at 0x8025C7E6";
                const auto& s = more->positional.calls()[0];
                // In the MIPS o32 convention the first two floats travel in f12 and f14 if no
                // integer comes before them. So x and y are read as floats and z as raw bits in
                // a2, and the push's 2.0f values arrive in a1 and a2 behind its integer yaw.
                EXPECT_EQ(s.f12, 10.0f);
                EXPECT_EQ(s.f14, 5.0f);
                EXPECT_EQ(s.a2, bits(-20.0f));
                EXPECT_EQ(s.a3, 1725u);
                EXPECT_EQ(s.stack[0], bits(m.volume));
                EXPECT_EQ(s.stack[1], bits(1.0f));
            }
            EXPECT_TRUE(goal->calls().empty()) << "the follow camera is off";
            retire(a.task);
        }
    }
}

// With the goal answering 0, the player at x 110 is off the centre and 10 units from the actor, so
// both actions are due. The push must not depend on the camera's answer, and the routine still
// returns 0.
TEST_F(Scene41ActorFrame, TheFollowCameraRefusedStillLeavesThePush) {
    goal->script_returns({}, 0);
    const testbench::SceneActor a = actor(0x80240C38, 1);
    mem.write_f32(a.records[0] + 0x04, 100.0f);
    mem.write_u8(var::follow_camera, 1);
    place_player(110.0f, 0.0f, 0.0f);
    EXPECT_EQ(call(frame_start, {a.task}).v0_s32(), 0);
    EXPECT_EQ(goal->calls().size(), 1u);
    EXPECT_EQ(push->calls().size(), 1u);
}

TEST_F(Scene41ActorFrame, TheLowPlayerCamerasHoldOnlyBelowHeight199) {
    // Replaces the last three words from SetUp. They come back in the expected requests as the
    // eye's z of "a" and the eye's y and target's z of "b".
    mem.write_f32(0x8025C584, 361.0f);
    mem.write_f32(0x8025C588, 290.0f);
    mem.write_f32(0x8025C58C, 199.5f);
    struct Row {
        const char* name;
        uint32_t routine, tag, number;
        float eye[3], target[3];
    };
    const Row cams[] = {{"a", low_camera_a, 0x8025C000, 386, {37.0f, 352.0f, 361.0f}, {28.0f, 324.0f, 346.0f}},
                        {"b", low_camera_b, 0x8025C038, 397, {-10.0f, 290.0f, 250.0f}, {-8.0f, 278.0f, 199.5f}}};
    for (const Row& c : cams) {
        // 199.0 itself is refused, and -500 shows that there is no lower limit.
        for (float y : {198.9f, 199.0f, 250.0f, -500.0f}) {
            SCOPED_TRACE(std::string(c.name) + " at y " + std::to_string(y));
            place_player(5.0f, y, 5.0f);
            goal->clear_calls();
            const bool low = y < 199.0f;
            EXPECT_EQ(call(c.routine, {player_task}).v0_s32(), low ? 1 : 0);
            ASSERT_EQ(goal->calls().size(), low ? 1u : 0u);
            if (!low) continue;
            const std::vector<uint32_t> want{c.tag,          c.number,          player_task,       0,
                                             1,              bits(4.0f),        bits(c.eye[0]),    bits(c.eye[1]),
                                             bits(c.eye[2]), not_given,         bits(c.target[0]), bits(c.target[1]),
                                             bits(c.target[2]), bits(0.0f),     bits(35.0f),       0xFFFFFFFFu,
                                             0xFFFFFFFFu};
            EXPECT_EQ(goal_words(goal->calls()[0]), want);
        }
    }
}

// The camera and push are recorded by fakes, so a changed byte can only come from the routine.
// Each routine gets its own snapshot, so a failure names the one that wrote.
TEST_F(Scene41ActorFrame, TheRoutinesWriteNoGuestMemoryOfTheirOwn) {
    const testbench::SceneActor a = actor(0x80240C38, 1);
    mem.write_f32(a.records[0] + 0x04, 100.0f);
    mem.write_u8(var::follow_camera, 1);
    place_player(110.0f, 0.0f, 0.0f);  // camera goal and push both due
    for (uint32_t routine : {frame_start, frame_start_wide}) {
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(routine, {a.task}).v0_s32(), 0);
        EXPECT_EQ(unexpected_changes(before, {}), "") << std::hex << routine;
    }
    place_player(0.0f, 100.0f, 0.0f);
    for (uint32_t routine : {low_camera_a, low_camera_b}) {
        testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(routine, {a.task}).v0_s32(), 1);
        EXPECT_EQ(unexpected_changes(before, {}), "") << std::hex << routine;
    }
    // Two frame routines and two low cameras each sent one request; only the frame routines
    // pushed. The counts prove the memory checks ran on the active paths.
    EXPECT_EQ(goal->calls().size(), 4u);
    EXPECT_EQ(push->calls().size(), 2u);
}

}  // namespace
