// The script actor, the one-shot camera placement and the scrolling decoration.
#include <gtest/gtest.h>

#include "scene29_fixture.h"
#include "velquora/section_017.h"

namespace {

using scene29_test::object_array;
using testbench::camera_request;

// Runs three small tasks of the scene module frame by frame and checks the state each one hands
// over to, the task fields it leaves and the calls that reach the faked services. The script actor
// becomes an actor, starts the event script and then runs it; the camera task places one view and
// destroys itself; the decoration makes an object and then changes one byte of its record. Each
// test spawns a task at a state's address, so a later state can be entered without the earlier
// ones.
constexpr uint32_t script_init = 0x8024120C;
constexpr uint32_t script_start = 0x802412A0;
constexpr uint32_t script_run = 0x802412F4;
constexpr uint32_t place_init = 0x80241320;
constexpr uint32_t place_state = 0x8024134C;
constexpr uint32_t scroller_init = 0x80241420;
constexpr uint32_t scroller_update = 0x80241534;

namespace s6 = velquora::section_6;
namespace s17 = velquora::section_17;

class Scene29Small : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        destroy = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_task_address, s6::destroy_task);
    }
    void TearDown() override {
        destroy.reset();
        Scene29Test::TearDown();
    }
    std::unique_ptr<testbench::PatchedEntryFake> destroy;
};

TEST_F(Scene29Small, WithFlag71TheScriptActorDestroysItselfWithoutLoadingAnything) {
    // The flag is set before the first frame because the state tests it there; the empty bank and
    // actor logs show that the exit comes before any loading.
    set_flag(71);
    const uint32_t t = spawn(script_init);
    frame();
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, t);
    EXPECT_TRUE(services->bank.calls().empty());
    EXPECT_TRUE(services->actor.calls().empty());
}

TEST_F(Scene29Small, TheScriptActorBecomesAnActorOfItsSpawnTypeAndRetriesWhenNoneIsMade) {
    const uint32_t t = spawn(script_init);
    mem.write_u32(t + 0x38, 0x80566000);
    mem.write_u16(0x80566000 + 2, 0x0123);
    // An answer of 0 means no actor was made, so the task must keep script_init as its handler and
    // try again; two passes therefore end with two bank calls and two actor calls.
    services->actor.script_returns({}, 0);
    for (int f = 0; f < 2; ++f) {
        // Both words are cleared on each pass, so finding the addresses again proves that the
        // retry writes them anew.
        mem.write_u32(t + 0x18, 0);
        mem.write_u32(t + 0x20, 0);
        frame();
        EXPECT_EQ(mem.u32(t + 0x18), 0x8012E5B0u);
        EXPECT_EQ(mem.u32(t + 0x20), 0x8012E6BCu);
        EXPECT_EQ(handler(t), script_init);
    }
    ASSERT_EQ(services->bank.calls().size(), 2u);
    EXPECT_EQ(services->bank.calls()[0].a1, 0x80127014u);
    ASSERT_EQ(services->actor.calls().size(), 2u);
    const auto& c = services->actor.calls()[0];
    EXPECT_EQ(c.a0, t);
    EXPECT_EQ(c.a1 & 0xFFFF, 0x0123u);
    EXPECT_EQ(c.a2 & 0xFF, 2u);
    EXPECT_EQ(c.a3 & 0xFF, 4u);
    EXPECT_EQ(c.stack[0], script_start);
}

TEST_F(Scene29Small, TheScriptActorStartsTheModuleScriptInTheFirstEventSlotAndThenRunsIt) {
    testbench::PatchedEntryFake init(s17::init_event_script_address, s17::init_event_script);
    testbench::PatchedEntryFake ready(s17::event_slots_ready_address, s17::event_slots_ready);
    testbench::PatchedEntryFake run(s17::run_event_script_address, s17::run_event_script);
    const uint32_t t = spawn(script_start);
    mem.write_u16(t + 0x28, 0);
    frame();
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1u) << "pausable";
    ASSERT_EQ(init.calls().size(), 1u);
    EXPECT_EQ(init.calls()[0].a0, t);
    EXPECT_EQ(init.calls()[0].a1, 0x8024732Cu);
    EXPECT_EQ(mem.u32(game_state + 0x1088), t);
    EXPECT_EQ(ready.calls().size(), 1u);
    EXPECT_EQ(handler(t), script_run);
    // The starting frame only sets the script up; the first run comes a frame later, so three more
    // frames give exactly three runs.
    EXPECT_TRUE(run.calls().empty());
    frames(3);
    ASSERT_EQ(run.calls().size(), 3u);
    EXPECT_EQ(run.calls()[2].a0, t);
    EXPECT_EQ(run.calls()[2].a1, object_array);
    EXPECT_EQ(init.calls().size(), 1u);
}

TEST_F(Scene29Small, TheCameraIsPlacedOnTheSecondFrameWith50AndTheTaskEndsWhateverTheAnswer) {
    data.f32(0x8024A388, 61.5f);
    data.f32(0x8024A38C, -17.25f);
    // The answer 2 is non-zero, which the prop's camera state takes as a reason to wait; here the
    // task is destroyed in the same frame anyway.
    services->camera.script_returns({}, 2);
    const uint32_t t = spawn(place_init);
    // A stale 9 shows that the first state clears the counter. The second state then counts 0 to 1
    // on frame two without a request, and places the camera on frame three.
    mem.write_u16(t + 0x3C, 9);
    frame();
    EXPECT_EQ(handler(t), place_state);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    frame();
    EXPECT_EQ(mem.u16(t + 0x3C), 1u);
    EXPECT_TRUE(services->camera.calls().empty());
    EXPECT_TRUE(destroy->calls().empty());
    frame();
    ASSERT_EQ(services->camera.calls().size(), 1u);
    const auto r = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(r.tag, 0x8024A350u);
    EXPECT_EQ(r.number, 80u);
    EXPECT_EQ(r.owner, t);
    EXPECT_EQ(r.kind, 1u);
    EXPECT_EQ(r.eye_time, 0.0f);
    EXPECT_EQ(r.eye[0], 61.5f);
    EXPECT_EQ(r.eye[1], -74.0f);
    EXPECT_EQ(r.eye[2], -117.0f);
    EXPECT_EQ(r.target_time, 0.0f);
    EXPECT_EQ(r.target[0], -17.25f);
    EXPECT_EQ(r.target[1], -138.0f);
    EXPECT_EQ(r.target[2], -72.0f);
    EXPECT_EQ(r.f1, 0.0f);
    EXPECT_EQ(r.f2, 50.0f);
    EXPECT_EQ(r.w1, -1);
    EXPECT_EQ(r.w2, -1);
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, t);
}

TEST_F(Scene29Small, TheDecorationIsMadeInFrontWithBank568AndTheModuleSetUp) {
    write_bank(568, 0x0568, 0x1568);
    const uint32_t t = spawn(scroller_init);
    frame();
    EXPECT_EQ(handler(t), scroller_update);
    const uint32_t obj = mem.u32(t + 0x24);
    ASSERT_NE(obj, 0u);
    EXPECT_EQ(mem.u32(obj + 0x24), 0x80000C00u) << "the sort key of the copy";
    const uint32_t r = mem.u32(obj + 0x30);
    ASSERT_NE(r, 0u);
    // This is entry 3 of the bank: the rig's entry words are 0x10 plus 0x100 per entry, which
    // gives 0x310.
    EXPECT_EQ(mem.u32(r + 0x28), 0x10u + 0x100 * 3);
    EXPECT_NE(mem.u32(r + 0x40), 0u);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC0248318u);
    EXPECT_EQ(mem.u32(r + 0x24) & 0x4000, 0x4000u);
    EXPECT_EQ(mem.u32(r + 0x4C), 0x0000FFFFu);
    EXPECT_EQ(mem.u32(0x80164F40 + 4), 0x20u) << "the section-11 descriptor itself is unchanged";
}

TEST_F(Scene29Small, TheDecorationByteDropsOnTheFramesWhoseOldCounterIsEven) {
    write_bank(568, 0x0568, 0x1568);
    const uint32_t t = spawn(scroller_init);
    frame();
    const uint32_t r = mem.u32(mem.u32(t + 0x24) + 0x30);
    std::vector<uint32_t> seen{mem.u8(r + 0x4C)};
    for (int f = 0; f < 4; ++f) {
        frame();
        seen.push_back(mem.u8(r + 0x4C));
    }
    // The set-up leaves counter and byte at 0. Old counter 0 is even, so the byte drops from 0 and
    // wraps to 255; 1 leaves it, 2 takes it to 254 and 3 leaves it.
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 255, 255, 254, 254}));
    mem.write_u16(t + 0x3C, 0xFFFF);
    frame();
    EXPECT_EQ(mem.u8(r + 0x4C), 254u) << "old counter 65535 is odd";
    EXPECT_EQ(mem.u16(t + 0x3C), 0u) << "the counter wraps";
    frame();
    EXPECT_EQ(mem.u8(r + 0x4C), 253u);
}

}  // namespace
