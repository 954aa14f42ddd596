// The timed message, the three message-cue sequencers, and the module's
// byte copy, screen fade and fade-busy test.
#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

#include "section285_fixture.h"
#include "testbench/fakes.h"

namespace {

using namespace s285_test;
using testbench::PatchedEntryFake;

// The sequencers write this halfword, and a finished run leaves it at 0. The paged run compares it
// with the progress halfword that follows it in memory.
constexpr uint32_t cue = 0x801BBF42;
constexpr uint32_t message_progress = 0x801BBF44;
constexpr uint32_t message_text = 0x80600000;

// Both ends of the message system are faked: one records what is started, the other answers 0,
// meaning busy, until a test scripts it otherwise. The event timers are reset first so that a
// delay timer lands in the first slot, whose word the tests read at 0x801DE830.
class Messages : public Section285Test {
protected:
    void SetUp() override {
        Section285Test::SetUp();
        call(0x801C0C7C);  // reset_event_timers
        mem.write_f64(0x801DCED8, 1'000'000.0);
        start = std::make_unique<PatchedEntryFake>(s6::start_message_address, s6::start_message);
        idle = std::make_unique<PatchedEntryFake>(s6::message_idle_address, s6::message_idle);
        idle->script_returns({}, 0);
    }
    void TearDown() override {
        // The fakes go before the base fixture whose guest code they patch.
        start.reset();
        idle.reset();
        Section285Test::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> start, idle;
};

TEST_F(Messages, TimedMessageWithoutDelayStartsOnTheFirstRunAndEndsAfterIdle) {
    call(s285::start_timed_message_address, {F32{0.0f}, message_text});
    EXPECT_EQ(mem.u32(0x801DE830), 0u) << "no delay timer without a delay";
    EXPECT_EQ(call_u32(s285::run_timed_message_address), 0u);
    ASSERT_EQ(start->calls().size(), 1u);
    EXPECT_EQ(start->calls()[0].a0, message_text);
    EXPECT_EQ(call_u32(s285::run_timed_message_address), 0u);  // busy
    idle->script_returns({1}, 1);
    EXPECT_EQ(call_u32(s285::run_timed_message_address), 0u);  // idle: to the last phase
    // The end is a resting state: further runs go on answering 1 and do not start the message a
    // second time.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(call_u32(s285::run_timed_message_address), 1u);
    EXPECT_EQ(start->calls().size(), 1u);
}

TEST_F(Messages, TimedMessageWithDelayWaitsForItsTimer) {
    call(s285::start_timed_message_address, {F32{0.5f}, message_text});
    EXPECT_EQ(mem.u32(0x801DE830), 1u);
    // The 0.5 delay is still running at 496,000 microseconds and over at 500,000. The run that
    // finds it over starts the message and stops the timer in the same call, yet still answers 0.
    set_clock_us(496'000);
    EXPECT_EQ(call_u32(s285::run_timed_message_address), 0u);
    EXPECT_TRUE(start->calls().empty());
    set_clock_us(500'000);
    EXPECT_EQ(call_u32(s285::run_timed_message_address), 0u);
    EXPECT_EQ(start->calls().size(), 1u);
    EXPECT_EQ(mem.u32(0x801DE830), 0u) << "the delay timer (7, 8000) is stopped";
}

TEST_F(Messages, ShowNowAndSetCue) {
    // The cue starts at 9 so that the 0 read afterwards must have been written by the routine.
    mem.write_u16(cue, 9);
    call(s285::show_message_now_address, {message_text});
    EXPECT_EQ(start->calls().size(), 1u);
    EXPECT_EQ(mem.u16(cue), 0u);
    call(s285::set_message_cue_address, {uint32_t{0x12345}});
    EXPECT_EQ(mem.u16(cue), 0x2345u);
}

// Showing a message at once writes the cue and nothing else of the game's
// state: the main camera task word (game_state + 0x250, 0x801BBE40) and the
// module's data keep what they held.
TEST_F(Messages, ShowNowWritesOnlyTheCue) {
    constexpr uint32_t main_camera_task = 0x801BBE40;
    mem.write_u32(main_camera_task, 0x80654320);
    mem.write_u32(0x8038DB8C, 0x5A5A5A5A);
    mem.write_u16(cue, 9);
    // The snapshot comes after the seeded words, so the comparison covers them too; the two bytes
    // of the cue are the one range allowed to differ.
    const MemorySnapshot before(rdram());
    call(s285::show_message_now_address, {message_text});
    ASSERT_EQ(start->calls().size(), 1u);
    EXPECT_EQ(start->calls()[0].a0, message_text);
    EXPECT_EQ(mem.u16(cue), 0u);
    EXPECT_EQ(before.describe_unexpected({{cue, 2}}, sp()), "");
    EXPECT_EQ(mem.u32(main_camera_task), 0x80654320u);
    EXPECT_EQ(mem.u32(0x8038DB8C), 0x5A5A5A5Au);
}

TEST_F(Messages, HeldCueHoldsForItsLimitThenClears) {
    struct Case {
        int32_t limit;
        int done_on_call;
    };
    for (const Case& c : {Case{0, 4}, Case{3, 7}, Case{-1, 3}}) {
        SCOPED_TRACE(c.limit);
        // With limit n the cue stays up for n + 3 calls and the next one clears it: limit 0 ends
        // on call 4 and limit 3 on call 7. A limit of -1 is accepted and ends one call sooner than
        // 0.
        call(s285::start_held_cue_address, {uint32_t{77}, c.limit});
        for (int i = 1; i < c.done_on_call; ++i) {
            EXPECT_EQ(call_u32(s285::run_held_cue_address), 0u) << i;
            EXPECT_EQ(mem.u16(cue), 77u);
        }
        EXPECT_EQ(call_u32(s285::run_held_cue_address), 1u);
        EXPECT_EQ(mem.u16(cue), 0u);
    }
}

TEST_F(Messages, CountedCueRunWritesEachValueOnStepPlusOneCalls) {
    // The three words are the first value, the last value and a total that is shared out among the
    // values from first to last: 3 - 2 + 1 = 2 values, so 10 / 2 = 5.
    mem.write_words(0x80600100, {2, 3, 10});  // step 10 / 2 = 5
    call(s285::start_counted_cue_run_address, {uint32_t{0x80600100}});
    EXPECT_EQ(mem.u32(0x8038DBA8), 5u);
    std::vector<uint16_t> cues;
    uint32_t calls = 0;
    // The cue is noted after each call that answers 0. The limit of 100 keeps a run that does not
    // end from hanging the test.
    while (call_u32(s285::run_counted_cue_run_address) == 0 && calls < 100) {
        ++calls;
        cues.push_back(mem.u16(cue));
    }
    // The call that answers 1 is not in the list; it is the one that clears the cue.
    EXPECT_EQ(mem.u16(cue), 0u);
    // Per value: the phase-0 call, six writes, the advancing call.
    const std::vector<uint16_t> expected{0, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3};
    // A phase-0 call leaves the cue as it was. The first one therefore shows 0, and the one that
    // begins value 3 still shows 2, which makes eight 2s but seven 3s.
    EXPECT_EQ(cues, expected);
}

TEST_F(Messages, CountedCueRunQuotientOfIntMinByMinusOneIsIntMin) {
    // The quotient 0x80000000 / -1 does not fit in 32 bits, and the same division on C++ ints is
    // undefined. The routine has to produce the wrapped value 0x80000000 without performing it
    // that way.
    mem.write_words(0x80600100, {5, 3, 0x80000000});  // last - first + 1 = -1
    call(s285::start_counted_cue_run_address, {uint32_t{0x80600100}});
    EXPECT_EQ(mem.u32(0x8038DBA8), 0x80000000u);
}

using MessagesDeathTest = Messages;
// Here last - first + 1 = 4 - 5 + 1 = 0, which ends in the guest's break instead of a quotient.
// The break exits the process, so the call runs in a death test's child. That child's standard
// output is pointed at standard error because gtest matches the expected text there.
TEST_F(MessagesDeathTest, CountedCueRunWithDivisorZeroBreaks) {
    mem.write_words(0x80600100, {5, 4, 10});
    EXPECT_EXIT(
        {
            dup2(STDERR_FILENO, STDOUT_FILENO);  // the trap reports on standard output
            call(s285::start_counted_cue_run_address, {uint32_t{0x80600100}});
        },
        testing::ExitedWithCode(1), "Encountered break at original vram 0x8038CD78\n");
}

TEST_F(Messages, PagedCueRunFollowsTheMessageSystem) {
    mem.write_words(0x80600100, {4, 5});
    call(s285::start_paged_cue_run_address, {uint32_t{0x80600100}});
    // The progress differs from the cue, so the run writes 4 and then waits. It moves on when the
    // progress equals the cue, and the next value appears one call after that.
    mem.write_u16(message_progress, 0);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 0u);
    EXPECT_EQ(mem.u16(cue), 4u);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 0u);  // not at the cue yet
    mem.write_u16(message_progress, 4);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 0u);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 0u);
    EXPECT_EQ(mem.u16(cue), 5u);
    mem.write_u16(message_progress, 5);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 0u);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 1u);
    EXPECT_EQ(mem.u16(cue), 0u);

    // first > last: the cue once, then the end after message_at_end.
    mem.write_words(0x80600100, {9, 2});
    // The cue is written before the range is tested, so a run from 9 to 2 still shows 9 once and
    // does not go on to 10.
    call(s285::start_paged_cue_run_address, {uint32_t{0x80600100}});
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 0u);
    EXPECT_EQ(mem.u16(cue), 9u);
    mem.write_u16(message_progress, 9);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 0u);
    EXPECT_EQ(call_u32(s285::run_paged_cue_run_address), 1u);
}

class ModuleServices : public Section285Test {};

TEST_F(ModuleServices, CopyBytesCopiesCountBytesForwards) {
    // The addresses are 1 and 2 past a word boundary, so the two sides cannot be word-aligned
    // together.
    constexpr uint32_t from = 0x80600001, to = 0x80600102;  // unaligned both
    for (int32_t n : {-1, 0, 1, 5, 8}) {
        SCOPED_TRACE(n);
        for (uint32_t i = 0; i < 16; ++i) {
            mem.write_u8(from + i, static_cast<uint8_t>(0xA0 + i));
            mem.write_u8(to + i, 0xEE);
        }
        const MemorySnapshot before(rdram());
        call(s285::copy_bytes_address, {to, from, n});
        // A negative count copies nothing, just as 0 does. Read as unsigned, -1 would be a copy of
        // four gigabytes.
        const uint32_t copied = n > 0 ? static_cast<uint32_t>(n) : 0;
        EXPECT_EQ(before.describe_unexpected({{to, copied}}, sp()), "");
        for (uint32_t i = 0; i < 16; ++i) EXPECT_EQ(mem.u8(to + i), i < copied ? 0xA0 + i : 0xEE) << i;
    }
}

TEST_F(ModuleServices, EventScreenFadeInitialisesRumbleFirstAndPassesLowBytes) {
    std::vector<int> order;
    PatchedEntryFake rumble(s6::rumble_pak_init_all_address, s6::rumble_pak_init_all);
    PatchedEntryFake fade(s6::start_screen_fade_address, s6::start_screen_fade);
    // A fake records its own calls alone, so the order across the two is kept in one shared list.
    rumble.on_call([&](uint8_t*, zephr_context*) { order.push_back(1); });
    fade.on_call([&](uint8_t*, zephr_context*) { order.push_back(2); });
    call(s285::start_event_screen_fade_address,
         {uint32_t{0x80500000}, uint32_t{0x1FF}, uint32_t{0x280}, uint32_t{0x1234}, uint32_t{0x1000F}, uint32_t{0x20003},
          uint32_t{0x101}});
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    ASSERT_EQ(fade.calls().size(), 1u);
    const auto& c = fade.calls()[0];
    EXPECT_EQ(c.a0, 0x80500000u);
    EXPECT_EQ(c.a1, 0xFFu);
    EXPECT_EQ(c.a2, 0x80u);
    EXPECT_EQ(c.a3, 0x34u);
    // Arguments five to seven lose the bits above their low byte: 0x1000F becomes 0xF, 0x20003
    // becomes 3 and 0x101 becomes 1. The routine adds the closing 0 itself, since its caller gives
    // seven arguments.
    EXPECT_EQ(std::vector<uint32_t>(c.stack, c.stack + 4), (std::vector<uint32_t>{0xF, 3, 1, 0}));
}

TEST_F(ModuleServices, SceneFlagByteSetAnswersOneNotTheByte) {
    for (const auto& [byte, v0] : {std::pair{0u, 0u}, std::pair{2u, 1u}}) {
        mem.write_u8(0x801BBD54, static_cast<uint8_t>(byte));
        // r3 is the guest's v1; the 5 in it shows that the routine itself sets v1 to 0.
        ctx.r3 = 5;
        const auto r = call(s285::scene_flag_byte_set_address);
        EXPECT_EQ(r.v0_u32(), v0);
        EXPECT_EQ(r.v1, 0u);
    }
}

}  // namespace
