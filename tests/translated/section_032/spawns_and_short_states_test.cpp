// The spawn entries, the type-48 actor's flag states and the 50-frame wait.
#include <gtest/gtest.h>

#include "scene32_fixture.h"

namespace {

using scene32_test::object_array;
using testbench::SceneActor;

class Scene32SpawnsAndShortStates : public scene32_test::Scene32Test {};

// Two zero answers from the actor call leave the task on its entry, so the trace lists that entry
// twice. The third answer, the task itself, comes back as the entry's return value.
TEST_F(Scene32SpawnsAndShortStates, SpawnEntriesAreRetriedWhileNoActorRecordIsFree) {
    struct Row {
        uint32_t entry, type, behaviour;
    };
    for (const Row& row : {Row{0x80243258, 87, 0x80243290}, Row{0x80243F70, 48, 0x80243FA8}}) {
        SCOPED_TRACE(testing::Message() << std::hex << row.entry);
        const uint32_t t = spawn(row.entry);
        services->actor.clear_calls();
        services->actor.script_returns({0, 0, static_cast<int32_t>(t)});
        frames(2);
        EXPECT_EQ(trace(t), (std::vector<uint32_t>{row.entry, row.entry})) << "tried again next frame";
        EXPECT_EQ(call(row.entry, {t, object_array}).v0_u32(), t);
        ASSERT_EQ(services->actor.calls().size(), 3u);
        // Index 2 is the call that succeeded; indexes 0 and 1 are the refused calls of the two
        // frames.
        const auto& c = services->actor.calls()[2];
        EXPECT_EQ(c.a0, t);
        EXPECT_EQ(c.a1, row.type);
        EXPECT_EQ(c.a2, 0u);
        EXPECT_EQ(c.a3, 4u);
        EXPECT_EQ(c.stack[0], row.behaviour);
        retire(t);
    }
}

TEST_F(Scene32SpawnsAndShortStates, TheTouchFlagStateRaisesFlag115OnContact) {
    const SceneActor a = actor(0x802440EC);
    // The first frame gets no contact and the second does, so one script shows both the waiting
    // and the leaving.
    services->animate_model_ended.script_returns({0, 1});
    frame();
    EXPECT_FALSE(flag(115));
    frame();
    EXPECT_TRUE(flag(115));
    EXPECT_EQ(handler(a.task), 0x80244138u);
    retire(a.task);
}

TEST_F(Scene32SpawnsAndShortStates, TheFlagMessageStateAdvancesOnFlag115EvenWithoutContact) {
    data.point(0x80252418, 3.0f, 2.0f, 1.0f);
    const SceneActor a = actor(0x802441A8);
    frame();
    EXPECT_EQ(handler(a.task), 0x802441A8u);
    // Raised by hand in place of the touch state. The state under test uses the flag up, so it
    // reads false again once the handler has moved on.
    set_flag(115);
    frame();
    EXPECT_EQ(services->animate_model_ended.calls().size(), 2u) << "the collision runs every frame";
    EXPECT_EQ(handler(a.task), 0x80244240u);
    EXPECT_FALSE(flag(115));
    EXPECT_EQ(current_message(), 0x80252510u);
    for (uint32_t r : a.records) EXPECT_EQ(mem.f32(r + 0x5C), 3.0f);
    retire(a.task);
}

TEST_F(Scene32SpawnsAndShortStates, TheTouchNextStateClearsItsSuccessorsCounterOnContact) {
    const SceneActor a = actor(0x80244320);
    // 44 is a nonzero marker: it survives the frame without contact and becomes 0 in the frame
    // that changes the handler.
    mem.write_u16(a.task + 0x90, 44);
    services->animate_model_ended.script_returns({0, 1});
    frame();
    EXPECT_EQ(mem.u16(a.task + 0x90), 44);
    frame();
    EXPECT_EQ(mem.u16(a.task + 0x90), 0);
    EXPECT_EQ(handler(a.task), 0x8024436Cu);
    retire(a.task);
}

TEST_F(Scene32SpawnsAndShortStates, TheFiftyFrameWaitAdvancesEvenWhenItsActionIsRefused) {
    actions_ready(false);
    const uint32_t t = spawn(0x80243CF8);
    // The state leaves when it finds 50 in the counter at +0x3C, so frames 1 to 50 stay in it and
    // frame 51 advances.
    frames(50);
    EXPECT_EQ(handler(t), 0x80243CF8u);
    frame();
    EXPECT_EQ(handler(t), 0x80243D84u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0);
    EXPECT_EQ(running_action(), 0) << "refused";
    ASSERT_EQ(services->sound.calls().size(), 1u);
    EXPECT_EQ(services->sound.calls()[0].a0, 430u);
    retire(t);
    actions_ready();
    const uint32_t accepted = spawn(0x80243CF8);
    // Writing 50 skips the wait: the very next frame advances, this time with the action accepted
    // and its parameter block filled.
    mem.write_u16(accepted + 0x3C, 50);
    frame();
    EXPECT_EQ(running_action(), 3);
    EXPECT_EQ(block_u16(0), 4096);
    EXPECT_EQ(block_u32(4), 0x04100044u);
    EXPECT_EQ(block_f32(8), 1.0f);
    EXPECT_EQ(block_u16(0xC), 20);
    retire(accepted);
}

}  // namespace
