// The event task's set-up, run, skip-fade and after-phase states, the skip
// test, the per-frame dispatch, and the game mode requested when the event
// ends.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace {

using testbench::GuestRange;
using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
using testbench::RecordingFake;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

// Drives the event task's routines one call at a time by address and judges them by the memory
// words they leave and the calls they make. The fixture replaces the routine that sets a task's
// handler, so a state's choice of successor shows up as a recorded address, and the test itself
// calls whichever state it wants next. Inner routines are replaced where a test needs to fix their
// answer or count their calls. Two parameterised suites hold decision tables, one for the skip
// test and one for the mode requested at the end. Inputs sit in guest memory and must be written
// before the call that reads them.
constexpr uint32_t event_number = 0x801D8CE4;
constexpr uint32_t phase_word = 0x801D8CE8;
constexpr uint32_t running = 0x801D8CEC;
constexpr uint32_t cue_index = 0x801D8CF0;
constexpr uint32_t exit_mask = 0x801D8CF4;
constexpr uint32_t finished = 0x801D8CF8;
constexpr uint32_t skip_flag = 0x801D8CFC;
constexpr uint32_t skip_armed = 0x801D8D00;
constexpr uint32_t frame_number = 0x801D8DA8;
constexpr uint32_t mode_word = 0x801DE828;
constexpr uint32_t block_flags = 0x801BBD4D;     // game_state+0x15D, bit 7
constexpr uint32_t block_half = 0x80089354;
constexpr uint32_t pressed_half = 0x80089478;     // controller 0, newly pressed
constexpr uint32_t fade_byte = 0x801BBD54;        // game_state+0x164
constexpr uint32_t requested_mode = 0x801BBD6C;   // game_state+0x17C
constexpr uint32_t exit_flag_byte = 0x801BBF3D;   // game_state+0x34D
constexpr uint32_t scene_half = 0x801BBBF4;
constexpr uint32_t entry_half = 0x801BBBF6;
constexpr uint32_t task_node = 0x80500000;
constexpr uint32_t start = 0x1000;

// These addresses serve both as call targets and as the values expected from last_handler(). Run
// leads to the skip fade or, at a phase end, to the exit hooks; the skip fade leads to the fade
// wait and that to the exit hooks; the after-phase state goes back to run or on to the end state.
constexpr uint32_t setup_state = 0x801BF1F8, wait_ready_state = 0x801BF2AC, run_state = 0x801BF388;
constexpr uint32_t skip_fade_state = 0x801BF4A4, fade_wait_state = 0x801BF500, exit_hooks_state = 0x801BF54C;
constexpr uint32_t after_phase_state = 0x801BF598, end_state = 0x801BF604;

class EventTaskStates : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        image.tracks();
        handler = std::make_unique<PatchedEntryFake>(s6::set_task_handler_address, s6::set_task_handler);
        // The event actors' words that forbid a skip: all clear.
        for (uint32_t word : {0x801D1B04, 0x801D0AF8, 0x801D6A1C})
            actor_words.push_back(patched(word));
    }
    // One run frame with run_event_frame answering `frame_result`.
    void run_frame(RecordingFake& frame_runner, int32_t frame_result = 1) {
        frame_runner.script_returns({frame_result});
        call(run_state, {task_node, uint32_t{0x8008DA88}});
    }
    // Gives the handler address (a1) of the latest recorded call, or 0 if none was made. Since 0
    // is no state's address, an EXPECT_NE against a state also passes when no handler was set.
    // Calls pile up over a test, so an older address stays visible until another is set.
    uint32_t last_handler() const { return handler->calls().empty() ? 0 : handler->calls().back().a1; }

    std::unique_ptr<PatchedEntryFake> handler;
    // Kept in the order of the list in SetUp, so actor_words[1] stands for 0x801D0AF8.
    std::vector<std::unique_ptr<PatchedEntryFake>> actor_words;
};

struct SkipInput {
    uint8_t flags;
    uint16_t block;
    uint32_t armed;
    uint16_t pressed;
    // The answer expected from the call, then the value the armed word must hold afterwards.
    uint32_t result, armed_after;
};
// Names the failing row in the test output. The int{} conversion is needed because a uint8_t would
// be streamed as a character.
std::ostream& operator<<(std::ostream& os, const SkipInput& s) {
    return os << "flags " << int{s.flags} << " block " << s.block << " armed " << s.armed << " pressed " << s.pressed;
}

class SkipPressed : public EventTaskStates, public ::testing::WithParamInterface<SkipInput> {};

// The answer depends on the armed word as it was before the call, while the call also sets that
// word for the next one. With nothing blocking, armed 0 and START pressed give 0 and leave armed
// at 1; the same input with armed 1 then gives 1. A START pressed on the very frame that input
// becomes free therefore does not count.
TEST_P(SkipPressed, CountsStartOnlyWhenInputWasAlreadyUnblocked) {
    const SkipInput& s = GetParam();
    mem.write_u8(block_flags, s.flags);
    mem.write_u16(block_half, s.block);
    mem.write_u32(skip_armed, s.armed);
    mem.write_u16(pressed_half, s.pressed);
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::event_skip_pressed_address), s.result);
    EXPECT_EQ(mem.u32(skip_armed), s.armed_after);
    // The four bytes of skip_armed are the one permitted change; a write to the inputs or anywhere
    // else reported by the snapshot fails the row.
    EXPECT_EQ(before.describe_unexpected({GuestRange{skip_armed, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

INSTANTIATE_TEST_SUITE_P(Table, SkipPressed,
                         ::testing::Values(SkipInput{0, 0, 0, start, 0, 1},      // the unblocking test only arms
                                           SkipInput{0, 0, 1, start, 1, 1},      // armed: START skips
                                           SkipInput{0, 0, 1, 0x0010, 0, 1},     // another button: stays armed
                                           SkipInput{0x80, 0, 1, start, 0, 0},   // bit 7 blocks and disarms
                                           SkipInput{0x7F, 0, 1, start, 1, 1},   // the other bits do not block
                                           SkipInput{0, 1, 1, start, 0, 0}));    // the block halfword

// Replaces the fourteen routines that set-up calls, so only their order, the phase argument and
// the words that set-up clears by itself are under test.
TEST_F(EventTaskStates, SetUpResetsTheRuntimeInOrderAndWaitsForTheServices) {
    std::vector<uint32_t> order;
    const uint32_t steps[] = {0x801BF9A4, 0x8038BC00, 0x8038C8D0, 0x8038CA40, 0x8038D1E0, 0x801C00B8, 0x801C13C0,
                              0x801C1520, 0x801C1860, 0x801C1FD0, 0x801C117C, 0x801C1D60, 0x801C0C7C, 0x801C0FA8};
    std::vector<std::unique_ptr<PatchedEntryFake>> fakes;
    for (uint32_t step : steps) {
        fakes.push_back(patched(step));
        // All the fakes append to the one order vector, so it is captured by reference; step is
        // captured by value because the loop variable changes with each pass.
        fakes.back()->on_call([&order, step](uint8_t*, zephr_context*) { order.push_back(step); });
    }
    // A plain pointer to the first step's fake; the fakes vector keeps ownership and must outlive
    // it.
    RecordingFake* phase_fake = fakes.front().get();
    // Four consecutive words from phase_word on: phase 3, running 0, cue index 7 and exit mask
    // 0x1FF. The nonzero ones make a missing reset visible.
    mem.write_words(phase_word, {3, 0, 7, 0x1FF});
    mem.write_u32(skip_armed, 1);
    call(setup_state, {task_node});
    EXPECT_EQ(order, std::vector<uint32_t>(std::begin(steps), std::end(steps)));
    EXPECT_EQ(phase_fake->calls()[0].a0, 0u);  // set_event_phase(0)
    // The OR is zero only if all three words are zero. The phase word is left out because its
    // setter is replaced here; the argument passed to that setter is checked instead.
    EXPECT_EQ(mem.u32(cue_index) | mem.u32(exit_mask) | mem.u32(skip_armed), 0u);
    EXPECT_EQ(last_handler(), wait_ready_state);
}

// Runs set-up with its real inner routines, so the results are checked in the tables themselves.
// An idle track holds op 0x40000 with two zero words, and the arrival and timer entries are free
// when they hold 0xFFFFFFFF.
TEST_F(EventTaskStates, TheRealSetUpLeavesEveryTrackIdleAndEveryTableFree) {
    mem.write_u32(0x801DEBF0, 2);  // an arrival
    mem.write_u32(0x801DE838, 5);  // a timer
    call(setup_state, {task_node});
    for (uint32_t t = 0; t < 9; ++t) EXPECT_EQ(command(t), (std::vector<uint32_t>{0x40000, 0, 0})) << t;
    EXPECT_EQ(mem.u32(0x801DEBF0), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(0x801DE838), 0xFFFFFFFFu);
}

// Until frame 60 the run state must not even arm the skip: arming on frame 1 would let the held
// START skip on frame 2. Frame 60 is the first to arm, so frame 61 is the first that can skip.
TEST_F(EventTaskStates, TheEarliestSkipOutsideModeOneIsAStartOnFrame61) {
    const auto frame_runner = patched(s60::run_event_frame_address);
    mem.write_u16(pressed_half, start);  // START newly pressed on every frame
    // Event 5 is used because events 9 and 10 can never be skipped.
    mem.write_u32(event_number, 5);
    for (uint32_t n = 1; n <= 60; ++n) {
        run_frame(*frame_runner);
        // An assertion that stops the test, since the checks after it only mean something if each
        // run advances the frame number by exactly one.
        ASSERT_EQ(mem.u32(frame_number), n);
        EXPECT_NE(last_handler(), skip_fade_state) << n;
    }
    EXPECT_EQ(mem.u32(skip_armed), 1u);  // frame 60 armed
    EXPECT_EQ(mem.u32(skip_flag), 0u);
    run_frame(*frame_runner);
    EXPECT_EQ(last_handler(), skip_fade_state);
    EXPECT_EQ(mem.u32(skip_flag), 1u);
    EXPECT_EQ(mem.u32(running), 1u);
}

// With requested mode 1 the wait for frame 60 falls away, but the two steps of arming and then
// skipping remain. START is written only after frame 1, and the skipped word stays 0 although the
// skip fade begins.
TEST_F(EventTaskStates, APendingModeOneSkipsAtOnceWithoutTheSkippedWord) {
    const auto frame_runner = patched(s60::run_event_frame_address);
    mem.write_u8(requested_mode, 1);
    mem.write_u32(event_number, 5);
    run_frame(*frame_runner);  // frame 1 arms
    mem.write_u16(pressed_half, start);
    run_frame(*frame_runner);  // frame 2 skips
    EXPECT_EQ(last_handler(), skip_fade_state);
    EXPECT_EQ(mem.u32(skip_flag), 0u);
}

TEST_F(EventTaskStates, EventsNineAndTenAndABlockingActorAreNeverSkipped) {
    const auto frame_runner = patched(s60::run_event_frame_address);
    PatchedEntryFake& actor = *actor_words[1];
    mem.write_u16(pressed_half, start);
    // Frame 100 is past the limit of 60, START is down and the skip is armed, so the event number
    // or the actor's answer is the only thing left to prevent the skip.
    mem.write_u32(frame_number, 100);
    for (uint32_t event : {9u, 10u, 5u}) {
        if (event == 5) actor.script_returns({}, 1);
        mem.write_u32(event_number, event);
        // Armed anew in each pass so that no case passes merely because an earlier one disarmed
        // the skip.
        mem.write_u32(skip_armed, 1);
        run_frame(*frame_runner);
        EXPECT_NE(last_handler(), skip_fade_state) << event;
        EXPECT_EQ(mem.u32(skip_flag), 0u) << event;
    }
}

// A frame result of 0 means that the phase has ended, and the run state then goes to the exit
// hooks before reaching the services or the skip test.
TEST_F(EventTaskStates, OnThePhaseEndFrameNeitherTheServicesNorTheSkipTestRun) {
    const auto frame_runner = patched(s60::run_event_frame_address);
    const auto skip = patched(s60::event_skip_pressed_address);
    const auto service = patched(0x8038BCE0), service8 = patched(0x8038D224);
    mem.write_u32(frame_number, 100);
    run_frame(*frame_runner, 0);
    EXPECT_EQ(last_handler(), exit_hooks_state);
    EXPECT_TRUE(service->calls().empty());
    EXPECT_TRUE(skip->calls().empty());
    // The counterpart with result 1: it shows that the same fakes do record calls on an ordinary
    // frame, so the empty lists above are meaningful.
    run_frame(*frame_runner, 1);
    EXPECT_EQ(service->calls().size(), 1u);
    EXPECT_EQ(service8->calls().size(), 1u);
    EXPECT_EQ(skip->calls().size(), 1u);
}

TEST_F(EventTaskStates, TheSkipFadeUnblocksInputFadesToBlackThenEndsTheEvent) {
    const auto fade = patched(0x8038C97C);
    mem.write_u16(block_half, 1);
    call(skip_fade_state, {task_node});
    EXPECT_EQ(mem.u16(block_half), 0u);
    ASSERT_EQ(fade->calls().size(), 1u);
    const auto& f = fade->calls()[0];
    // The first four arguments arrive in registers and the remaining three on the stack, so both
    // places are gathered into one list for comparison.
    EXPECT_EQ(std::vector<uint32_t>({f.a0, f.a1, f.a2, f.a3, f.stack[0], f.stack[1], f.stack[2]}),
              std::vector<uint32_t>({task_node, 0, 0, 0, 15, 0, 1}));
    EXPECT_EQ(last_handler(), fade_wait_state);

    RecordingFake texts(0x80142570);
    mem.write_u8(fade_byte, 1);
    // While the fade byte is nonzero the wait state must be a pure poll: no reported memory change
    // and no call to the text routine. Once the byte is 0, one call does the closing work and sets
    // finished, which later makes the after-phase state request the mode.
    const MemorySnapshot before(rdram());
    call(fade_wait_state, {task_node});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_TRUE(texts.calls().empty());
    mem.write_u8(fade_byte, 0);
    call(fade_wait_state, {task_node});
    EXPECT_EQ(texts.calls().size(), 1u);
    EXPECT_EQ(mem.u32(finished), 1u);
    EXPECT_EQ(last_handler(), exit_hooks_state);
}

TEST_F(EventTaskStates, AfterThePhaseTheNextPhaseRunsOrTheModeIsRequested) {
    const auto children = patched(s60::create_event_child_tasks_address);
    const auto request = patched(s60::request_end_of_event_mode_address);
    // Starts armed to show that a new phase clears it, so START has to go through arming again.
    mem.write_u32(skip_armed, 1);
    call(after_phase_state, {task_node});
    ASSERT_EQ(children->calls().size(), 1u);
    EXPECT_EQ(children->calls()[0].a0, task_node);
    EXPECT_EQ(mem.u32(skip_armed), 0u);
    EXPECT_EQ(last_handler(), run_state);
    EXPECT_TRUE(request->calls().empty());
    mem.write_u32(finished, 1);
    call(after_phase_state, {task_node});
    EXPECT_EQ(request->calls().size(), 1u);
    // Still the single call from the first half; with finished set, no further child tasks are
    // created.
    EXPECT_EQ(children->calls().size(), 1u);
    EXPECT_EQ(last_handler(), end_state);
}

// The two fakes answer differently, 0 and 1, so the frame's result also proves which one was
// asked: mode 2 passes on the timeline's 0, mode 0 the conditions' 1.
TEST_F(EventTaskStates, TheFrameRunsTheTimelineInTimelineModeElseTheConditions) {
    const auto timeline = patched(0x801BFAA0), conditions = patched(0x801BFD00);
    timeline->script_returns({}, 0);
    conditions->script_returns({}, 1);
    call(s60::set_event_mode_address, {2u});
    EXPECT_EQ(mem.u32(mode_word), 2u);
    const auto r = call(s60::run_event_frame_address);
    EXPECT_EQ(r.v0_u32(), 0u);
    EXPECT_EQ(timeline->calls().size(), 1u);
    call(s60::set_event_mode_address, {0u});
    const auto c = call(s60::run_event_frame_address);
    EXPECT_EQ(c.v0_u32(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(c.v1), 1u);
    EXPECT_EQ(conditions->calls().size(), 1u);
}

TEST_F(EventTaskStates, TheFrameNumberResetsAndIsReachedUnsigned) {
    mem.write_u32(frame_number, 60);
    EXPECT_EQ(call_u32(s60::event_frame_number_reached_address, {60u}), 1u);
    EXPECT_EQ(call_u32(s60::event_frame_number_reached_address, {61u}), 0u);
    // As a signed number 0xFFFFFFFF would be -1 and already reached at frame 60; the expected 0
    // shows an unsigned comparison. The limit itself counts as reached.
    EXPECT_EQ(call_u32(s60::event_frame_number_reached_address, {0xFFFFFFFFu}), 0u);
    call(s60::reset_event_frame_number_address);
    EXPECT_EQ(mem.u32(frame_number), 0u);
    EXPECT_EQ(call_u32(s60::event_frame_number_reached_address, {0u}), 1u);
}

// ---- the game mode after the event ----

struct ExitCase {
    uint8_t mode_request, exit_flag;
    uint32_t skipped, event;
    bool sound;
    uint32_t table_event;  // whose scene and entry are taken (0 = none)
    // The five arguments of the mode request in order; the last one is passed on the stack.
    uint32_t mode, scene, a2, a3, fifth;
};
std::ostream& operator<<(std::ostream& os, const ExitCase& c) {
    return os << "request " << int{c.mode_request} << " flag " << int{c.exit_flag} << " skipped " << c.skipped
              << " event " << c.event;
}

// Each event gets its own scene and entry, so the result tells whose row was read: event 8 gives
// 108 and 0x208, event 13 gives 113 and 0x20D.
constexpr uint32_t scene_of(uint32_t e) { return 100 + e; }
constexpr uint32_t entry_of(uint32_t e) { return 0x200 + e; }

class EndOfEventMode : public EventTaskStates, public ::testing::WithParamInterface<ExitCase> {};

// The rows follow the order of the decisions: a pending mode 1 comes before the exit flag, and the
// flag before the default exit. With the flag set, event 4 uses its own scene unless it was
// skipped; otherwise scene 194 is taken.
TEST_P(EndOfEventMode, RequestsTheModeSceneAndEntryOfTheTable) {
    const ExitCase& c = GetParam();
    for (uint32_t e = 0; e <= 28; ++e) image.scene(e, scene_of(e), entry_of(e));
    mem.write_u8(requested_mode, c.mode_request);
    mem.write_u8(exit_flag_byte, c.exit_flag);
    mem.write_u32(skip_flag, c.skipped);
    mem.write_u32(event_number, c.event);
    // Markers that no table row contains. The scene halfword must be replaced in every case, while
    // the entry halfword keeps 0x6666 when the scene does not come from the table.
    mem.write_u16(scene_half, 0x7777);
    mem.write_u16(entry_half, 0x6666);
    RecordingFake request(0x8012FE50), sound(0x80020744);
    call(s60::request_end_of_event_mode_address);
    ASSERT_EQ(request.calls().size(), 1u);
    const auto& r = request.calls()[0];
    EXPECT_EQ(std::vector<uint32_t>({r.a0, r.a1, r.a2, r.a3, r.stack[0]}),
              std::vector<uint32_t>({c.mode, c.scene, c.a2, c.a3, c.fifth}));
    EXPECT_EQ(mem.u16(scene_half), c.scene);
    EXPECT_EQ(mem.u16(entry_half), c.table_event != 0 ? entry_of(c.table_event) : 0x6666u);
    ASSERT_EQ(sound.calls().size(), c.sound ? 1u : 0u);
    for (const auto& s : sound.calls()) EXPECT_EQ(s.a0, 1u);
}

// Without flag or skip, event 8 alone changes the mode, and a2 is 6 for events 7, 8, 17 and 27 but
// 1 for 3, 5 and 28. A skipped event first moves to the end of its chain and is then judged by
// that number: 14 becomes 17, hence scene 117 and a2 of 6.
INSTANTIATE_TEST_SUITE_P(
    Table, EndOfEventMode,
    ::testing::Values(
        ExitCase{1, 1, 1, 8, true, 0, 2, 115, 1, 6, 0},                      // a pending mode 1 wins
        ExitCase{0, 1, 0, 4, false, 4, 15, scene_of(4), 6, 6, 2},            // flagged, own exit
        ExitCase{0, 1, 1, 4, true, 0, 15, 194, 1, 6, 2},                     // flagged, skipped
        ExitCase{0, 1, 0, 5, true, 0, 15, 194, 1, 6, 2},                     // flagged, no exit of its own
        ExitCase{0, 0, 0, 8, false, 8, 29, scene_of(8), 6, 6, 2},            // event 8 alone: mode 29
        ExitCase{0, 0, 0, 7, false, 7, 15, scene_of(7), 6, 6, 0},
        ExitCase{0, 0, 0, 5, false, 5, 15, scene_of(5), 1, 6, 2},
        ExitCase{0, 0, 0, 17, false, 17, 15, scene_of(17), 6, 6, 2},
        ExitCase{0, 0, 0, 27, false, 27, 15, scene_of(27), 6, 6, 2},
        ExitCase{0, 0, 0, 3, false, 3, 15, scene_of(3), 1, 6, 2},            // below 4
        ExitCase{0, 0, 0, 28, false, 28, 15, scene_of(28), 1, 6, 2},         // above 27
        ExitCase{0, 0, 1, 11, true, 13, 15, scene_of(13), 1, 6, 2},          // skipped: the chain's last event, 13
        ExitCase{0, 0, 1, 14, true, 17, 15, scene_of(17), 6, 6, 2}));        // 14 -> 17

// The move along the chain is written back, so whoever reads the event number afterwards sees 13
// and not 11. The table suite checks only the request and not this side effect.
TEST_F(EventTaskStates, ASkippedDefaultExitRewritesTheEventNumber) {
    for (uint32_t e = 0; e <= 28; ++e) image.scene(e, scene_of(e), entry_of(e));
    RecordingFake request(0x8012FE50);
    mem.write_u32(skip_flag, 1);
    mem.write_u32(event_number, 11);
    call(s60::request_end_of_event_mode_address);
    EXPECT_EQ(mem.u32(event_number), 13u);
}

TEST_F(EventTaskStates, TheExitSoundClearsTheRepeatWord) {
    RecordingFake sound(0x80020744), repeat(0x800023EC);
    // Any nonzero value would do; it makes the clearing visible.
    mem.write_u16(0x80089356, 9);
    call(s60::play_event_exit_sound_address);
    EXPECT_EQ(sound.calls().size(), 1u);
    EXPECT_EQ(repeat.calls().size(), 1u);
    EXPECT_EQ(mem.u16(0x80089356), 0u);
}

}  // namespace
