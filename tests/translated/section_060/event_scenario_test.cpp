// Two runs of the event task on the kernel's task walk with the scripted
// console clock: a two-phase timeline event that loads, runs its cues into
// the light and actor layers' tracks, rebuilds its child chain between the
// phases and chooses the next scene; then a second event that the player
// skips. The section-285 track services and the skip's screen fade are the
// written ones; the mode request at the end is recorded.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "testbench/frame_stepper.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace {

using testbench::RecordingFake;
using testbench::section60_fixture::Cue;
using testbench::section60_fixture::handler;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

constexpr uint32_t game_state = 0x801BBBF0;
constexpr uint32_t phase = 0x801D8CE8;
constexpr uint32_t finished = 0x801D8CF8;
constexpr uint32_t skip_flag = 0x801D8CFC;
constexpr uint32_t frame_number = 0x801D8DA8;
constexpr uint32_t event_descriptor = 0x80345000;
constexpr uint32_t frame_us = 16000;

class EventScenario : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        frames.boot();
        request_ = std::make_unique<RecordingFake>(0x8012FE50);
        sound_ = std::make_unique<RecordingFake>(0x80020744);
        image.tracks();
        mem.write_u32(0x801DE828, 1);  // timeline mode
        mem.write_u32(0x801DABCC, 1);  // the resource layer is ready
        // The screen fade's task (first state fade_task_start) and rectangle object descriptors.
        mem.write_words(0x800448E0, {0x0F00, 7, 0, 0x8001E4C0, 0});
        mem.write_words(0x800448F4, {0x0F01, 0x1000, 0x0000000D, 0});
        // The child chain: no handlers but the light layer (5th) and the actor layer (6th).
        const uint32_t descriptors[] = {0x80044090, 0x801DAB94, 0x8038D81C, 0x8038CFC0 + 0x8B8, 0x801DABD4, 0x801DAB00};
        const uint32_t handlers[] = {0, 0, 0, 0, 0x801CCD20, 0x801CC210};
        for (uint32_t k = 0; k < 6; ++k) mem.write_words(descriptors[k], {0x300 + k, 1, 0, handlers[k], 0});
        // Section 285's six modules ready: their ready checks (written) answer these words.
        for (uint32_t flag : {0x8038D8ECu, 0x8038DD60u, 0x8038D86Cu, 0x8038DB6Cu, 0x8038E110u, 0x8038E150u})
            mem.write_u32(flag, 1);
        // The event actors' words that forbid a skip: all clear.
        for (uint32_t word : {0x801D1B04, 0x801D0AF8, 0x801D6A1C})
            ready.push_back(std::make_unique<RecordingFake>(testbench::SectionAddress{60, word}));
    }
    uint32_t start_event(uint32_t number) {
        call(s60::set_event_number_address, {number});
        mem.write_words(event_descriptor, {0x200, 5, 0, 0x801BF1A0, 0});
        return call_u32(s6::create_root_task_address, {event_descriptor});
    }
    // One frame of the task walk; the frame slot then flips as after a submission.
    void frame() {
        advance_clock_us(frame_us);
        call(s6::run_task_tree_address);
        namespace vk = velquora::kernel;
        mem.write_u16(vk::frame::slot, static_cast<uint16_t>(mem.u16(vk::frame::slot) ^ 1));
    }
    uint32_t handler_of(uint32_t task) const { return mem.u32(task + 0x1C); }
    uint32_t chain_depth(uint32_t task) const {
        uint32_t depth = 0;
        for (uint32_t t = mem.u32(task + 8); t != 0 && depth < 10; t = mem.u32(t + 8)) ++depth;
        return depth;
    }
    size_t calls_of(uint32_t n) const {
        return static_cast<size_t>(std::count_if(handler_calls().begin(), handler_calls().end(),
                                                 [n](const auto& c) { return c.handler == n; }));
    }

    testbench::FrameStepper frames{mem, ctx};
    std::vector<std::unique_ptr<RecordingFake>> ready;  // the actor words
    std::unique_ptr<RecordingFake> request_, sound_;  // request_game_mode, play_sound_alt
    const RecordingFake& request() const { return *request_; }
    const RecordingFake& sound() const { return *sound_; }
    std::vector<uint32_t> request_arguments(size_t i) const {
        const auto& r = request().calls().at(i);
        return {r.a0, r.a1, r.a2, r.a3, r.stack[0]};
    }
};

TEST_F(EventScenario, ATwoPhaseEventRunsToItsSceneAndASecondEventIsSkipped) {
    // Event 5. Phase 0: both layer tracks step from time 0, track 4 takes its
    // table command 0 at 48 ms, the phase ends at 96 ms with track 4's exit
    // hook. Phase 1: track 1 steps again, the phase ends at 160 ms.
    image.cue_phases(5, {image.cues({Cue{0, 0x12, 0x80010000, 0x00070000, 0x42}, Cue{48000, 0x10, 0x80050000, 0x00050000, 1},
                                     Cue{96000, 0x10, 0, 0, 0, true}}),
                         image.cues({Cue{0, 0x02, 0x80010000}, Cue{160000, 0x02, 0, 0, 0, true}})});
    image.descriptors(5, {{{}, {image.handler_table({handler(1), handler(2), handler(2)})}, {}, {},
                           {image.handler_table({handler(3), handler(3), handler(3), handler(4), handler(4)}),
                            image.handler_table({handler(1), handler(1)})}},
                          {{}, {image.handler_table(std::vector<uint32_t>(6, handler(5)))}}});
    mem.write_words(0x801DAAB0, {handler(9)});  // the actor layer's table command 0
    mem.write_u32(0x801D8D28 + 4 * 4, handler(10));  // track 4's exit hook
    mem.write_u32(0x801D8D28 + 4 * 1, handler(11));  // track 1's: the event is finished before it could run
    image.scene(5, 0x00010071, 0x00020003);

    const uint32_t task = start_event(5);
    ASSERT_NE(task, 0u);
    frame();  // entry: the chain is made
    EXPECT_EQ(chain_depth(task), 6u);
    frame();  // set-up
    frame();  // load: every module ready
    EXPECT_EQ(call_u32(s60::event_is_running_address), 0u);
    EXPECT_EQ(handler_of(task), 0x801BF388u);
    frame();  // the first run frame posts the first cue
    EXPECT_EQ(call_u32(s60::event_is_running_address), 1u);
    for (int i = 0; i < 3; ++i) frame();
    // Two step frames of each layer; at 48 ms track 4's table command replaced its step.
    EXPECT_EQ(state(1, 0), 2u);
    EXPECT_EQ(state(4, 0), 3u);
    EXPECT_EQ(state(4, 1), 1u);
    EXPECT_GE(calls_of(9), 1u);
    EXPECT_EQ(handler_calls()[0].a0, 7u);
    EXPECT_EQ(handler_calls()[0].a1, 0x42u);

    int guard = 0;
    while (mem.u32(phase) == 0 && ++guard < 20) frame();
    ASSERT_EQ(mem.u32(phase), 1u);
    EXPECT_EQ(mem.u32(finished), 0u);
    EXPECT_EQ(chain_depth(task), 0u);  // the phase end destroyed the chain
    EXPECT_EQ(state(4, 0), 0u);
    frame();  // phase end: track 4's exit hook
    EXPECT_EQ(calls_of(10), 1u);
    frame();  // next: the chain again
    EXPECT_EQ(chain_depth(task), 6u);
    EXPECT_EQ(handler_of(task), 0x801BF388u);

    guard = 0;
    while (mem.u32(finished) == 0 && ++guard < 20) frame();
    ASSERT_EQ(mem.u32(finished), 1u);
    EXPECT_EQ(mem.u32(phase), 2u);
    EXPECT_GE(calls_of(5), 1u);
    frame();  // phase end, no hooks
    frame();  // next: the scene
    EXPECT_EQ(calls_of(11), 0u);
    EXPECT_EQ(mem.u16(game_state + 4), 0x0071u);
    EXPECT_EQ(mem.u16(game_state + 6), 0x0003u);
    EXPECT_EQ(handler_of(task), 0x801BF604u);
    ASSERT_EQ(request().calls().size(), 1u);  // event 5, not skipped: mode 15 with a2 1, no exit sound
    EXPECT_EQ(request_arguments(0), (std::vector<uint32_t>{15, 0x71, 1, 6, 2}));
    EXPECT_TRUE(sound().calls().empty());
    frame();
    EXPECT_EQ(handler_of(task), 0x801BF604u);
    EXPECT_EQ(request().calls().size(), 1u);
    EXPECT_EQ(call_u32(s60::event_is_running_address), 1u);

    // The second run: event 11 with a phase that would last ten seconds.
    call(s6::destroy_task_address, {task});
    image.cue_phases(11, {image.cues({Cue{10'000'000, 0x1FF, 0, 0, 0, true}})});
    image.scene(13, 0x0222, 0x0033);
    const uint32_t second = start_event(11);
    ASSERT_NE(second, 0u);
    for (int i = 0; i < 3; ++i) frame();
    EXPECT_EQ(call_u32(s60::event_is_running_address), 0u);
    mem.write_u16(0x80089478, 0x1000);  // START pressed from the first run frame on
    guard = 0;
    while (handler_of(second) == 0x801BF388u && ++guard < 100) frame();
    EXPECT_EQ(mem.u32(frame_number), 61u);  // armed on frame 60, skipped on 61
    EXPECT_EQ(handler_of(second), 0x801BF4A4u);
    EXPECT_EQ(mem.u32(skip_flag), 1u);
    frame();  // the skip fade starts
    EXPECT_EQ(handler_of(second), 0x801BF500u);
    guard = 0;
    while (handler_of(second) == 0x801BF500u && ++guard < 40) frame();  // the 15-frame black fade
    EXPECT_GE(guard, 15);  // at least the fade's 15 frames to black
    EXPECT_LT(guard, 40);
    EXPECT_EQ(mem.u8(game_state + 0x164), 0u);  // the fade task has ended
    for (int i = 0; i < 2; ++i) frame();  // phase end, next
    EXPECT_EQ(mem.u32(finished), 1u);
    EXPECT_EQ(mem.u32(0x801D8CE4), 13u);
    EXPECT_EQ(mem.u16(game_state + 4), 0x0222u);
    EXPECT_EQ(mem.u16(game_state + 6), 0x0033u);
    EXPECT_EQ(handler_of(second), 0x801BF604u);
    ASSERT_EQ(request().calls().size(), 2u);  // as event 13, the end of 11's chain, with the exit sound
    EXPECT_EQ(request_arguments(1), (std::vector<uint32_t>{15, 0x222, 1, 6, 2}));
    EXPECT_EQ(sound().calls().size(), 1u);
}

TEST_F(EventScenario, AConditionEventHoldsItsMachinesAtTheGateUntilBothArrive) {
    // Event 7 in condition mode: record 0 waits for track 4's machines 0 and 1
    // at gate states 2 and 1 while the fixed command steps track 4; record 1
    // ends the only phase.
    mem.write_u32(0x801DE828, 0);
    mem.write_words(0x801D8D68, {0x80010000, 0, 0});
    image.condition_phases(7, {image.conditions({{{{}, {}, {}, {}, {2, 1}}, 1, 2, 0, 0x10}, {{}, -1, 0, 0, 0x10}})});
    image.descriptors(7, {{{}, {}, {}, {},
                           {image.handler_table({handler(1), handler(2), handler(3)}), image.handler_table({handler(1), handler(1)})}}});
    image.scene(7, 0x0044, 0x0005);
    const uint32_t task = start_event(7);
    ASSERT_NE(task, 0u);
    for (int i = 0; i < 5; ++i) frame();  // entry, set-up, load, and two run frames
    EXPECT_EQ(command(4)[0], 0x10000u);  // the fixed command, posted every waiting frame
    int guard = 0;
    while (mem.u32(0x801DEF70) == 0 && ++guard < 10) {
        EXPECT_LE(state(4, 0), 1u);  // held below its gate state 2
        EXPECT_EQ(state(4, 1), 0u);  // held below 1
        frame();
    }
    ASSERT_EQ(mem.u32(0x801DEF70), 1u);
    EXPECT_EQ(state(4, 0), 2u);  // both set to their gate states on the advance
    EXPECT_EQ(state(4, 1), 1u);
    EXPECT_EQ(call_u32(s60::gated_machine_count_address), 0u);
    guard = 0;
    while (handler_of(task) != 0x801BF604u && ++guard < 10) frame();
    EXPECT_EQ(mem.u32(finished), 1u);
    EXPECT_EQ(mem.u16(game_state + 4), 0x0044u);
    EXPECT_EQ(mem.u16(game_state + 6), 0x0005u);
    ASSERT_EQ(request().calls().size(), 1u);
    EXPECT_EQ(request_arguments(0), (std::vector<uint32_t>{15, 0x44, 6, 6, 0}));  // event 7
}

}  // namespace
