// The cut-scene director: the entry and set-up with the two hidden objects,
// the side tasks behind the resource load, the hand-overs with the actor
// (0x73 once at count 60), the strict x < -10.0 test, the view with its own
// +0x38 value, and the fade-in from count 70 to 255 once past 250.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using namespace scene32_test;
using testbench::camera_request;

constexpr uint32_t entry = 0x8024E3C0;
constexpr uint32_t setup = 0x8024E43C;
constexpr uint32_t side_tasks = 0x8024E60C;
// The handler in which the director ends up, either at once when flag 0x7A is set or after its
// objects have been hidden.
constexpr uint32_t rest = 0x8024EF28;

// The director counts frames in the halfword at +0x3C of its task. It and the actor take turns
// through two flags: it sets 0x73 as a cue, waits for 0x77, and clears 0x77 when it goes on.
class Scene32Director : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        actions_ready();
        write_bank(652, 0x0652, 0x1652);
        // Both side-task descriptors start in rest, which is how the set-up test recognises the
        // tasks made from them.
        for (uint32_t d : {0x80254A54u, 0x80254A68u}) data.task_descriptor(d, 0x74, 5, rest);
        // The game-state list: entry 1 and entry 8 are records of the rig.
        mem.write_u16(game_state + 0x3B8, 9);
        for (uint32_t i = 0; i < 9; ++i) mem.write_u32(game_state + 0x3BC + 4 * i, 0x80561900 + 0x100 * i);
    }
};

TEST_F(Scene32Director, TheEntryKnowsTheDirectorOnceItsBankIsReadyAndRestsWhenFlag0x7AIsSet) {
    for (bool played : {true, false}) {
        SCOPED_TRACE(played);
        set_flag(0x7A, played);
        // The bank is refused once and then ready, so the first call must leave the handler at
        // entry and the second must finish the step.
        services->bank.script_returns({0}, 1);
        const uint32_t t = spawn(entry);
        // A marker of 5 tells the two ways out apart: going to set-up clears the count, going to
        // rest leaves it.
        mem.write_u16(t + 0x3C, 5);
        call(entry, {t, object_array});
        EXPECT_EQ(handler(t), entry);
        call(entry, {t, object_array});
        EXPECT_EQ(mem.u32(0x8025A2F0), t);
        EXPECT_EQ(handler(t), played ? rest : setup);
        EXPECT_EQ(mem.u16(t + 0x3C), played ? 5 : 0);
        EXPECT_EQ(object_count(t), 0u);
        retire(t);
    }
}

TEST_F(Scene32Director, TheSetUpWaitsForFlag0x79AndMakesTwoHiddenObjectsThenTheSideTasksWaitForTheResource) {
    testbench::PatchedEntryFake load{velquora::section_11::request_resource_load_checked_address,
                                     velquora::section_11::request_resource_load_checked};
    // Two refusals, then success. The request is repeated on each frame, so the step leaves on its
    // third.
    load.script_returns({0, 0}, 1);
    // Raised in advance so that the set-up is seen to clear them; a cue or an answer left over
    // would release a later wait too early.
    for (uint32_t f : {0x73u, 0x77u, 0x7Bu}) set_flag(f);
    mem.write_u8(overlay17_flag, 1);
    const uint32_t t = spawn(setup);
    frames(2);
    EXPECT_EQ(object_count(t), 0u);
    set_flag(0x79);
    frame();
    EXPECT_EQ(handler(t), side_tasks);
    ASSERT_EQ(object_count(t), 2u);
    const uint32_t keys[2] = {0x80000C00, 0x80000300};
    const uint32_t setups[2] = {0xC0254B78, 0xC0254BC8};
    for (uint32_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const uint32_t r = scenery(t, i);
        EXPECT_EQ(mem.u32(object_of(t, i) + 0x24), keys[i]);
        EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100u * i) << "bank 652 entry i";
        EXPECT_EQ(mem.u32(r + 0x24) & 0x100, 0x100u);
        EXPECT_EQ(mem.u32(r + 0x30), setups[i]);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}), (std::vector<float>{0.0f, 0.0f, 0.0f}));
        // Zero at +0x4B keeps both objects invisible until the fade-in raises this byte.
        EXPECT_EQ(mem.u8(r + 0x4B), 0);
    }
    for (uint32_t f : {0x73u, 0x77u, 0x7Bu}) EXPECT_FALSE(flag(f));
    EXPECT_EQ(mem.u8(0x80561900 + 0x100 + 0xA6), 255) << "list entry 1";
    EXPECT_EQ(mem.u8(overlay17_flag), 0);
    frames(2);
    EXPECT_EQ(handler(t), side_tasks) << "the resource load refused twice";
    frame();
    EXPECT_EQ(handler(t), 0x8024E67Cu);
    EXPECT_EQ((std::vector<uint32_t>{load.calls().at(0).a0, load.calls()[0].a1 & 0xFFFF, load.calls()[0].a2 & 0xFF}),
              (std::vector<uint32_t>{t, 133, 0}));
    // The two side tasks are published in these words. The actor's effect spawner reads the first
    // of them to find its position.
    for (uint32_t word : {0x8025A2F4u, 0x8025A2F8u}) {
        ASSERT_NE(mem.u32(word), 0u);
        EXPECT_EQ(handler(mem.u32(word)), rest);
    }
}

TEST_F(Scene32Director, TheWalksAndPosesWaitForTheSupportModuleAndTheCueWalkSetsFlag0x73OnceAtCount60) {
    ActionLog actions;
    const uint32_t t = spawn(0x8024E7EC);
    // With the support module not ready the first frame must not start the walk; that it starts
    // once, after the second frame, is confirmed by the total of two actions below.
    actions_ready(false);
    frame();
    actions_ready();
    frame();
    EXPECT_EQ(handler(t), 0x8024E87Cu);
    // While action 2 is reported as running the step holds, and the pose, action 5, follows once
    // the report drops to 0.
    action_running(2);
    frame();
    action_running(0);
    frame();
    EXPECT_EQ(handler(t), 0x8024E8ECu);
    ASSERT_EQ(actions.started.size(), 2u);
    const StartedAction& w = actions.started[0];
    EXPECT_EQ((std::vector<uint32_t>{w.id, bits_of(w.f32(0)), bits_of(w.f32(4)), w.u16(0xC), w.u32(0x10), w.u16(0x1A)}),
              (std::vector<uint32_t>{2, bits_of(150.0f), bits_of(synthetic(0x8025A058)), 0x1100, 0x0168003E, 150}));
    const StartedAction& p = actions.started[1];
    EXPECT_EQ((std::vector<uint32_t>{p.id, p.u16(0), p.u32(4), bits_of(p.f32(8)), p.u16(0xC)}),
              (std::vector<uint32_t>{5, 0x1100, 0x0348007A, bits_of(5.0f), 20}));
    // Counts 0 to 59 pass without the cue, and the 61st frame runs with count 60.
    frames(60);
    EXPECT_FALSE(flag(0x73));
    frame();  // count 60
    EXPECT_TRUE(flag(0x73));
    // Clearing the flag stands in for the actor taking the cue. The 100 further frames then show
    // that the director does not raise it again while it waits for the answer.
    set_flag(0x73, false);
    frames(100);
    EXPECT_FALSE(flag(0x73)) << "set once";
    set_flag(0x77);
    frame();
    EXPECT_EQ(handler(t), 0x8024E9A8u);
    EXPECT_FALSE(flag(0x77));
    const StartedAction& back = actions.started.at(2);
    EXPECT_EQ((std::vector<uint32_t>{back.id, bits_of(back.f32(0)), bits_of(back.f32(4)), back.u32(0x10), bits_of(back.f32(0x14))}),
              (std::vector<uint32_t>{2, bits_of(-45.0f), bits_of(464.0f), 0x0168003F, bits_of(synthetic(0x8025A05C))}));
}

TEST_F(Scene32Director, ThePlayerMustBeStrictlyWestOfMinus10AndIsThenPlacedOnceAndPosed) {
    ActionLog actions;
    const uint32_t t = spawn(0x8024E9A8);
    place(player_record, -10.0f, 0.0f, 0.0f);
    frames(2);
    EXPECT_EQ(handler(t), 0x8024E9A8u) << "x = -10.0 does not pass";
    EXPECT_TRUE(services->camera.calls().empty());
    // -10.25 is exact in float and lies just past the limit, so together with -10.0 it pins down
    // the strict comparison.
    place(player_record, -10.25f, 0.0f, 0.0f);
    mem.write_u16(t + 0x3C, 9);
    frame();
    EXPECT_EQ(handler(t), 0x8024EACCu);
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number, v.mode, v.kind}), (std::vector<uint32_t>{0x80259B7C, 730, 0, 1}));
    EXPECT_EQ((std::vector<float>{v.eye[0], v.eye[1], v.eye[2], v.target[0], v.target[1], v.target[2]}),
              (std::vector<float>{-73.5f, synthetic(0x8025A060), synthetic(0x8025A064), synthetic(0x8025A068),
                                  synthetic(0x8025A06C), synthetic(0x8025A070)}));
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    // The running action keeps the director in this step, so that a second frame with count 1 can
    // be observed.
    action_running(2);
    frame();
    // The same z, 454.0, at which the actor's step seven puts the actor.
    EXPECT_EQ(mem.f32(player_record + 0x0C), 454.0f);
    EXPECT_EQ(mem.u16(player_record + 0x12), 6144);
    // Moving the player away again makes a repeated placement visible.
    place(player_record, -10.25f, 0.0f, 1.0f, 9);
    frame();
    EXPECT_EQ(mem.f32(player_record + 0x0C), 1.0f) << "placed on count 0 only";
    action_running(0);
    frame();
    EXPECT_EQ(handler(t), 0x8024EB90u);
    // The actor's step ten stores the same list entry in the same word.
    EXPECT_EQ(mem.u32(game_state + 0x1A8), 0x80561900u + 0x100 * 8) << "list entry 8";
    EXPECT_EQ(actions.started.at(0).id, 5u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
}

TEST_F(Scene32Director, TheCameraCueUsesItsOwnPlus38ValueAndTheCuesFollowTheActorsFlags) {
    ActionLog actions;
    const uint32_t t = spawn(0x8024EB90);
    frames(30);
    EXPECT_TRUE(services->camera.calls().empty());
    frame();  // count 30
    EXPECT_EQ(handler(t), 0x8024ECACu);
    EXPECT_TRUE(flag(0x73));
    EXPECT_EQ(mem.u16(t + 0x3C), 31) << "not cleared";
    const auto v = camera_request(services->camera.calls().at(0));
    EXPECT_EQ((std::vector<uint32_t>{v.tag, v.number}), (std::vector<uint32_t>{0x80259BBC, 777}));
    EXPECT_EQ(v.eye[0], synthetic(0x8025A074));
    EXPECT_EQ(v.target[2], synthetic(0x8025A088));
    EXPECT_EQ(v.f2, synthetic(0x8025A08C)) << "in place of 35.0";
    // The test takes the cue in the actor's place, so that the next one, at count 20, can be told
    // from this one.
    set_flag(0x73, false);
    frames(2);
    EXPECT_EQ(handler(t), 0x8024ECACu);
    set_flag(0x77);
    frame();
    EXPECT_EQ(handler(t), 0x8024ED2Cu);
    EXPECT_FALSE(flag(0x77));
    const StartedAction& p = actions.started.at(0);
    EXPECT_EQ((std::vector<uint32_t>{p.id, p.u16(0), p.u32(4), bits_of(p.f32(8)), p.u16(0xC)}),
              (std::vector<uint32_t>{5, 0x1100, 0x01900016, bits_of(1.0f), 20}));
    // The count stood at 31 on entering the wait for the answer, so twenty quiet frames here also
    // show that it was cleared on the way to this step.
    frames(20);
    EXPECT_FALSE(flag(0x73));
    frame();  // count 20
    EXPECT_TRUE(flag(0x73));
    EXPECT_EQ(handler(t), 0x8024ED80u);
}

// The objects fade in one after the other, each over 84 frames: 83 steps of 3 give 249, and the
// next gives 252, which is above 250 and is set to 255. The spinning decoration differs, as it is
// held at 250.
TEST_F(Scene32Director, TheObjectsFadeInByThreeTo255OnceAbove250AndFlag0x7BHidesThem) {
    const uint32_t t = with_scenery(0x8024EE04, 2);
    const uint32_t first = scenery(t, 0);
    const uint32_t second = scenery(t, 1);
    mem.write_u8(first + 0x4B, 0);
    mem.write_u8(second + 0x4B, 0);
    frames(83);
    EXPECT_EQ(mem.u8(first + 0x4B), 249);
    EXPECT_EQ(handler(t), 0x8024EE04u);
    frame();  // 252: above 250
    EXPECT_EQ(mem.u8(first + 0x4B), 255);
    EXPECT_EQ(handler(t), 0x8024EE60u);
    // The second fade has its own delay, and the first object stays at 255 in the meantime.
    frames(70);
    EXPECT_EQ(mem.u8(second + 0x4B), 0) << "counts 0 to 69 only count";
    frame();  // count 70
    EXPECT_EQ(mem.u8(second + 0x4B), 3);
    frames(82);
    EXPECT_EQ(mem.u8(second + 0x4B), 249);
    frame();
    EXPECT_EQ(mem.u8(second + 0x4B), 255);
    EXPECT_EQ(handler(t), 0x8024EED0u);
    // With both objects fully shown the director just waits; nothing but the actor's closing flag
    // moves it on.
    frames(3);
    EXPECT_EQ(handler(t), 0x8024EED0u);
    set_flag(0x7B);
    frame();
    EXPECT_EQ(mem.u8(first + 0x4B), 0);
    EXPECT_EQ(mem.u8(second + 0x4B), 0);
    EXPECT_EQ(handler(t), rest);
}

}  // namespace
