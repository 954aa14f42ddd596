// The scene-module rig: modules replacing one another in the slot, stand-ins
// bound to their own module, the module data image and the counter runner.
#include <gtest/gtest.h>

#include "testbench/scene_modules.h"
#include "velquora/section_032.h"

namespace {

using testbench::CounterKind;
using testbench::CounterRow;

uint32_t g_answered_by = 0;
void entry_of_29(uint8_t*, zephr_context*) { g_answered_by = 29; }
void state_of_32(uint8_t*, zephr_context*) { g_answered_by = 32; }

// Unlike the scene 32 fixture this one loads no module, so each test picks what is in the slot
// with load_scene.
class SceneRig : public testbench::SceneModuleTest {};

TEST_F(SceneRig, EachLoadedModuleAnswersAtTheSlotInTurnAndItsStandInsOnlyWhileItIsLoaded) {
    testbench::register_section_fake({29, 0x802408F0}, entry_of_29);
    testbench::register_section_fake({32, 0x80240C00}, state_of_32);
    const uint32_t task = spawn(0);

    load_scene(38);
    EXPECT_EQ(section_at(0x802408F0), 38);
    EXPECT_NE(testbench::stand_in_at(static_cast<int32_t>(0x80240C00)), &state_of_32)
        << "section 32's stand-in is not bound while section 38 is loaded";

    load_scene(29);
    EXPECT_EQ(section_at(0x802408F0), 29);
    // Answer 0 keeps the entry waiting for its bank. The recorded call with the task as first
    // argument is the evidence that section 29's own code ran at this address.
    services->bank.script_returns({0});
    g_answered_by = 0;
    call(0x802408F0, {task, testbench::scene_modules::object_array});
    EXPECT_EQ(g_answered_by, 0u) << "section 29's entry is written: no stand-in runs";
    ASSERT_EQ(services->bank.calls().size(), 1u);
    EXPECT_EQ(services->bank.calls()[0].a0, task);
    // Without this the count after section 32's entry would include section 29's call and the
    // check for one call would fail.
    services->bank.clear_calls();
    EXPECT_NE(testbench::stand_in_at(static_cast<int32_t>(0x80240C00)), &state_of_32)
        << "section 32's stand-in answers while section 29 is loaded";

    load_scene(32);
    EXPECT_EQ(section_at(0x802408F0), 32);
    EXPECT_EQ(testbench::stand_in_at(static_cast<int32_t>(0x80240C00)), &state_of_32);
    // With answer 1 the entry goes on, so the handler word 0x80240930 shows that it was section
    // 32's code that answered at the shared address.
    services->bank.script_returns({1});
    g_answered_by = 0;
    call(0x802408F0, {task, testbench::scene_modules::object_array});
    EXPECT_EQ(g_answered_by, 0u) << "section 32's entry is written: no stand-in runs";
    ASSERT_EQ(services->bank.calls().size(), 1u);
    EXPECT_EQ(services->bank.calls()[0].a0, task);
    EXPECT_EQ(handler(task), 0x80240930u);
    // The binding is checked at the seam, so it holds whether or not the
    // function it stands for is written yet.
    load_scene(38);
    EXPECT_NE(testbench::stand_in_at(static_cast<int32_t>(0x80240C00)), &state_of_32)
        << "section 32's stand-in ends its binding when another module replaces it";
}

TEST_F(SceneRig, LoadingAModuleZeroesItsBssAndTheDataImageWritesDoublesHighWordFirst) {
    // Garbage is planted before the load, so the zeros read afterwards must come from loading and
    // not from fresh memory.
    mem.write_u32(0x8025A270, 0xDEADBEEF);
    mem.write_u32(0x8025A2A4, 0x12345678);
    load_scene(32);
    EXPECT_EQ(mem.u32(0x8025A270), 0u);
    EXPECT_EQ(mem.u32(0x8025A2A4), 0u);

    data.f64(0x80258B50, 1.5);  // 0x3FF8000000000000
    EXPECT_EQ(mem.u32(0x80258B50), 0x3FF80000u);
    EXPECT_EQ(mem.u32(0x80258B54), 0u);
    data.point(0x802520D4, 1.0f, 2.0f, 3.0f);
    // The word 4 bytes into the point is its y, and 0x40000000 is 2.0f, so the floats lie in x, y,
    // z order.
    EXPECT_EQ(mem.u32(0x802520D8), 0x40000000u);
    data.task_descriptor(0x80252094, 7, 30, 0x80241550);
    EXPECT_EQ(mem.u32(0x80252094 + 12), 0x80241550u);
}

TEST_F(SceneRig, TasksRunOnTheWalkFrameByFrameAndTheirHandlerWordsAreTraced) {
    load_scene(32);
    // One answer per frame: two zeros hold the entry and the 1 releases it. The third trace entry
    // is already the new handler, so the trace shows the word as a frame leaves it.
    services->bank.script_returns({0, 0, 1});
    const uint32_t task = spawn(0x802408F0);
    frames(3);
    EXPECT_EQ(trace(task), (std::vector<uint32_t>{0x802408F0, 0x802408F0, 0x80240930}));
    EXPECT_EQ(services->bank.calls().size(), 3u);
}

// A countdown state of the convention: a non-zero u16 +0x3C counts down; on
// the frame it finds 0 it stores -1 and installs 0x80240E14.
void countdown_state(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = static_cast<uint32_t>(ctx->r4);
    const auto n = static_cast<int16_t>(zephr::load_u16(rdram, task + 0x3C));
    if (n != 0) {
        zephr::store_u16(rdram, task + 0x3C, static_cast<uint16_t>(n - 1));
        return;
    }
    zephr::store_u16(rdram, task + 0x3C, 0xFFFF);
    zephr::store_u32(rdram, task + 0x1C, 0x80240E14);
}

TEST_F(SceneRig, TheCounterRunnerTakesCountdownsOfNLastingNPlusOneFrames) {
    load_scene(32);
    // 0x80240C00 is written: the countdown answers through its patched entry.
    testbench::PatchedEntryFake countdown{0x80240C00, velquora::section_32::scene32_gate_wait_for_player};
    countdown.on_call(countdown_state);
    // With 4 in the counter, four frames take it to 3, 2, 1 and 0, and the fifth finds 0 and
    // installs the successor. With 0 the first frame does so, hence 5 frames and 1.
    for (const CounterRow& row : {CounterRow{"countdown 4", 0x80240C00, 0x3C, CounterKind::countdown_s16, 4, 5, 0x80240E14},
                                  CounterRow{"countdown 0", 0x80240C00, 0x3C, CounterKind::countdown_s16, 0, 1, 0x80240E14}})
        run_counter(row);
}

}  // namespace
