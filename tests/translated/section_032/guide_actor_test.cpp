// The guide actor's states: motion blends and motion ends gated by the message, the camera cut, the counted pause.
#include <bit>

#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using scene32_test::object_array;
using testbench::SceneActor;

// Every seeded coordinate and camera float is different, so a value found later in a record, an
// argument or the camera block points back to one place in the data.
class Scene32Guide : public scene32_test::Scene32Test {
protected:
    void SetUp() override {
        Scene32Test::SetUp();
        data.point(0x802520D4, 1.0f, 2.0f, 3.0f);
        data.point(0x802520E0, 4.0f, 5.0f, 6.0f);
        data.point(0x802520F8, 7.0f, 8.0f, 9.0f);
        data.point(0x80252110, 10.0f, 11.0f, 12.0f);
        data.floats(0x80258614, {31.0f, 32.0f, 33.0f, 34.0f, 35.0f});
    }
    // The motion every part plays (kind-record words +0x5C..+0x64, set from a motion record) as floats.
    void expect_target(const SceneActor& a, float x, float y, float z) {
        for (uint32_t r : a.records) {
            EXPECT_EQ(mem.f32(r + 0x5C), x);
            EXPECT_EQ(mem.f32(r + 0x60), y);
            EXPECT_EQ(mem.f32(r + 0x64), z);
        }
    }
    // The address only has to be nonzero to count as a shown message. It also differs from the
    // messages the states under test put up, so a state's own message can be told from this one.
    void show_message() { mem.write_u32(testbench::scene_modules::current_message, 0x80250000); }
};

TEST_F(Scene32Guide, PointTouchStatesAdvanceOnlyOnATouchWithNoMessageShown) {
    struct Row {
        uint32_t state, point, radius, successor, message;
        bool retargets;
    };
    // A message of 0 means the state shows none when it advances. The second row keeps its old
    // motion target, which is why retargeting is a column and not assumed for all three.
    for (const Row& row : {Row{0x80242A54, 0x802520D4, 20, 0x80242B14, 0x802521D8, true},
                           Row{0x80242F38, 0x802520F8, 30, 0x80242FE8, 0x80252320, false},
                           Row{0x80243020, 0x802520F8, 15, 0x802430D4, 0, true}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.state);
        const SceneActor a = actor(row.state);
        services->blend_to_motion_ended.clear_calls();
        // The answers cover three calls: no touch, a touch while the message blocks it, and a
        // touch that counts. Old calls are cleared first so that the index used below starts from
        // zero for each row.
        services->blend_to_motion_ended.script_returns({0, 1, 1}, 1);
        show_message();
        call_state(row.state, a.task);  // no touch
        call_state(row.state, a.task);  // a touch while the message is shown
        EXPECT_EQ(handler(a.task), row.state);
        end_message();
        call_state(row.state, a.task);
        EXPECT_EQ(handler(a.task), row.successor);
        // Index 2 is the third call, so the state must have asked for the blend in both held
        // passes as well; the message gates the advance and not the motion.
        const auto& c = services->blend_to_motion_ended.calls().at(2);
        EXPECT_EQ(c.a1, a.model);
        const uint32_t p = row.point;
        // The point travels as raw float bits, two words in registers and the third on the stack,
        // followed by the radius.
        EXPECT_EQ(c.a2, mem.u32(p));
        EXPECT_EQ(c.a3, mem.u32(p + 4));
        EXPECT_EQ(c.stack[0], mem.u32(p + 8));
        EXPECT_EQ(c.stack[1], row.radius);
        if (row.retargets) expect_target(a, mem.f32(p), mem.f32(p + 4), mem.f32(p + 8));
        else expect_target(a, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(current_message(), row.message);
        retire(a.task);
    }
}

TEST_F(Scene32Guide, TheHoldStateRewritesTheRootsHeightAndYawEveryFrameAlsoWhenItAdvances) {
    const SceneActor a = actor(0x80242F38);
    services->blend_to_motion_ended.script_returns({0, 1});
    for (int f = 0; f < 2; ++f) {
        // Height 9 and yaw 100 are put back before each pass, so a state that set them just once
        // would fail in the second. That second pass is also the one that advances, as the script
        // answers 0 and then 1.
        place(a.records[0], 5.0f, 9.0f, 6.0f, 100);
        call_state(0x80242F38, a.task);
        EXPECT_EQ(mem.f32(a.records[0] + 0x08), 0.0f);
        EXPECT_EQ(mem.u16(a.records[0] + 0x12), 7850);
        EXPECT_EQ(mem.f32(a.records[0] + 0x04), 5.0f);
    }
    EXPECT_EQ(handler(a.task), 0x80242FE8u);
}

TEST_F(Scene32Guide, TheCameraCutWaitsForTheMessageThenCutsFromTheDataAndClearsTheCounter) {
    const SceneActor a = actor(0x80242C3C);
    // A nonzero start value makes the clearing visible.
    mem.write_u16(a.task + 0x90, 17);
    show_message();
    call_state(0x80242C3C, a.task);
    EXPECT_TRUE(services->camera.calls().empty());
    end_message();
    call_state(0x80242C3C, a.task);
    EXPECT_EQ(handler(a.task), 0x80242D48u);
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
    // The first three floats are the eye and the last three the target. The target's height, 16.5,
    // is not among the five seeded values, so the fifth seeded float, 35, lands in the sixth slot.
    const float block[6] = {31.0f, 32.0f, 33.0f, 34.0f, 16.5f, 35.0f};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(camera_block(i), block[i]);
    const auto r = testbench::camera_request(services->camera.calls().at(0));
    EXPECT_EQ(r.tag, 0x802584D0u);
    EXPECT_EQ(r.number, 964u);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye[1], 32.0f);
    EXPECT_EQ(r.target[1], 16.5f);
    EXPECT_EQ(r.target[2], 35.0f);
}

TEST_F(Scene32Guide, TheTouchMessageStateTestsNoContactBeforeIts31stFrame) {
    const SceneActor a = actor(0x8024315C);
    // Contact would be reported from the first question on, so the thirty silent frames show that
    // the state does not ask, not that the answer was no.
    services->animate_model_ended.script_returns({}, 1);
    frames(30);
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    frame();
    EXPECT_EQ(services->animate_model_ended.calls().size(), 1u);
    EXPECT_EQ(handler(a.task), 0x80243200u);
    expect_target(a, 10.0f, 11.0f, 12.0f);
    EXPECT_EQ(current_message(), 0x80252378u);
    // One refusal and then contact: the first frame must leave both the handler and flag 115
    // alone, and the second must change both.
    services->animate_model_ended.script_returns({0}, 1);
    frame();
    EXPECT_EQ(handler(a.task), 0x80243200u) << "no contact";
    EXPECT_FALSE(flag(115));
    frame();
    EXPECT_TRUE(flag(115));
    EXPECT_EQ(handler(a.task), 0x8024324Cu);
    retire(a.task);
}

}  // namespace
