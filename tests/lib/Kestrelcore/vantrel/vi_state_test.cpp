// The video calls, the VI registers they give, the event registrations and
// the retrace countdown, without the VI thread.
#include <tuple>

#include <gtest/gtest.h>

#include "events_fixture.h"

namespace vantrel_test {
namespace {

using vantrel::ViRegisters;
namespace vi_reg = vantrel::vi_reg;

// Checks the video calls by editing the next VI record and computing the register values it leads
// to, with no thread running. Most tests fill the record with init_vi_states, make a few calls,
// and compare either the record or the full register set. A guest mode is written to the fixed
// address below and read back through guest memory. The last tests need less: address conversion
// and the retrace countdown are plain functions, and the event test looks at posted messages.
constexpr uint32_t guest_mode = 0x80330000;

// The registers of the built-in mode on the default framebuffer, before any
// call has set the control word.
constexpr ViRegisters builtin_registers = {0, 0x700280, 0x140, 2, 0, 0x03E52239, 0x20D,
                                           0xC15,  0x0C150C15, 0x006C02EC, 0x002501FF, 0x000E0204, 0x200, 0x400};

using ViStateTest = EventsTest;

// The origin 0x700280 is the default framebuffer's physical address 0x700000 plus the mode's field
// offset of 0x280. The control register is 0 because starting the video does not load the mode's
// control word.
TEST_F(ViStateTest, TheBuiltInModeOnTheDefaultFramebufferGivesTheConsolesRegisters) {
    vantrel::init_vi_states();
    EXPECT_EQ(vantrel::compute_vi_registers(rdram(), vantrel::next_vi_state()), builtin_registers);
    EXPECT_EQ(vantrel::osViGetCurrentFramebuffer(), vantrel::vi_default_framebuffer);
}

// The two field sets differ in every value, so registers taken from the second set, or from a mix
// of both, would fail the comparison.
TEST_F(ViStateTest, AGuestModeIsReadFromGuestMemoryAndItsControlWordTaken) {
    // type, control, width, burst, v sync, h sync, leap, h start, x scale, v current; field set 1; field set 2
    mem.write_words(guest_mode, {0x0E000000, 0x3216, 0x280, 0x03E52239, 0x20C, 0xC15, 0x0C150C15, 0x006C02EC,
                                 0x400, 0, 0x500, 0x800, 0x002301FD, 0x000E0204, 2, 0xA00, 0x801, 0x1, 0x2, 3});
    vantrel::init_vi_states();
    vantrel::osViSetMode(rdram(), guest_mode);
    vantrel::osViSwapBuffer(0x80200000);
    const vantrel::VIState next = vantrel::next_vi_state();
    // The control word is copied into the record by the mode call, which is what lets later
    // feature calls edit it without touching the mode in guest memory.
    EXPECT_EQ(next.control, 0x3216u);
    const ViRegisters expected = {0x3216, 0x200500, 0x280, 2, 0, 0x03E52239, 0x20C,
                                  0xC15,  0x0C150C15, 0x006C02EC, 0x002301FD, 0x000E0204, 0x400, 0x800};
    // The origin is the swapped framebuffer's physical address 0x200000 plus 0x500 from the first
    // field set.
    EXPECT_EQ(vantrel::compute_vi_registers(rdram(), next), expected);
}

// Black and repeat line are flags applied while the registers are computed. The mode itself stays
// intact, so clearing a flag brings the old values back.
TEST_F(ViStateTest, BlackClearsTheHorizontalStartAndRepeatLineTheYScaleAndFieldOrigin) {
    vantrel::init_vi_states();
    vantrel::osViBlack(true);
    ViRegisters black = vantrel::compute_vi_registers(rdram(), vantrel::next_vi_state());
    EXPECT_EQ(black[vi_reg::h_start], 0u);
    // Black leaves the vertical scale as the mode has it.
    EXPECT_EQ(black[vi_reg::y_scale], 0x400u);
    // Cleared before the next part, so that the repeat line registers are seen without the effect
    // of black.
    vantrel::osViBlack(false);
    vantrel::osViRepeatLine(true);
    ViRegisters repeat = vantrel::compute_vi_registers(rdram(), vantrel::next_vi_state());
    EXPECT_EQ(repeat[vi_reg::h_start], 0x006C02ECu);
    EXPECT_EQ(repeat[vi_reg::y_scale], 0u);
    // The 0x280 field offset is gone, leaving the bare framebuffer address.
    EXPECT_EQ(repeat[vi_reg::origin], 0x700000u);
    vantrel::osViRepeatLine(false);
    // The whole set is compared, so anything left over from either flag would show.
    EXPECT_EQ(vantrel::compute_vi_registers(rdram(), vantrel::next_vi_state()), builtin_registers);
}

// Both calls are accepted without effect: the scales stay at the mode's 0x200 and 0x400.
TEST_F(ViStateTest, ScaleCallsChangeNothing) {
    vantrel::init_vi_states();
    vantrel::osViSetXScale(2.0f);
    vantrel::osViSetYScale(0.5f);
    EXPECT_EQ(vantrel::compute_vi_registers(rdram(), vantrel::next_vi_state()), builtin_registers);
}

// The tuple holds the mode's control word, the feature bits passed to the call, and the control
// word expected afterwards.
class SpecialFeatures : public ViStateTest,
                        public ::testing::WithParamInterface<std::tuple<uint32_t, uint32_t, uint32_t>> {};

TEST_P(SpecialFeatures, EditTheNextControlWord) {
    const auto [control, features, expected] = GetParam();
    vantrel::init_vi_states();
    mem.write_words(guest_mode, {0x02000000, control});
    // Loads the starting control word; the feature call edits what is already in the record.
    vantrel::osViSetMode(rdram(), guest_mode);
    vantrel::osViSetSpecialFeatures(rdram(), features);
    EXPECT_EQ(vantrel::next_vi_state().control, expected);
}

// Features come in on and off pairs: 0x01 and 0x02 set and clear control bit 0x08, 0x04 and 0x08
// do so for bit 0x04, and 0x10 and 0x20 for bit 0x10. Feature 0x40 turns 0x311E into 0x1301E by
// setting 0x10000 and clearing 0x100.
INSTANTIATE_TEST_SUITE_P(
    Bits, SpecialFeatures,
    ::testing::Values(std::make_tuple(0x311Eu, 0x01u, 0x311Eu), std::make_tuple(0x3116u, 0x01u, 0x311Eu),
                      std::make_tuple(0x311Eu, 0x02u, 0x3116u), std::make_tuple(0x3118u, 0x04u, 0x311Cu),
                      std::make_tuple(0x311Eu, 0x08u, 0x311Au), std::make_tuple(0x310Eu, 0x10u, 0x311Eu),
                      std::make_tuple(0x311Eu, 0x20u, 0x310Eu), std::make_tuple(0x311Eu, 0x40u, 0x1301Eu),
                      // gamma on and off in one call: the later bit wins
                      std::make_tuple(0x3116u, 0x03u, 0x3116u)));

// Turning the filter on removes 0x100 from the control word, so turning it off cannot recover that
// bit from there. It has to come from the current mode, which still holds 0x311E.
TEST_F(ViStateTest, DitherFilterOnThenOffRestoresTheModesAntiAliasBits) {
    vantrel::init_vi_states();
    mem.write_words(guest_mode, {0x02000000, 0x311E});
    vantrel::osViSetMode(rdram(), guest_mode);
    vantrel::osViSetSpecialFeatures(rdram(), 0x40);
    EXPECT_EQ(vantrel::next_vi_state().control, 0x1301Eu);
    vantrel::osViSetSpecialFeatures(rdram(), 0x80);
    EXPECT_EQ(vantrel::next_vi_state().control, 0x311Eu);
}

// The feature call comes before the start on purpose: its 0x08 survives init_vi_states, which
// shows that the control word is not reset there.
TEST_F(ViStateTest, TheVideoStartSetsModeAndFramebufferOnlySoDitherOffTakesTheBuiltInBits) {
    vantrel::osViSetSpecialFeatures(rdram(), 0x01);
    vantrel::init_vi_states();
    EXPECT_EQ(vantrel::next_vi_state().control, 0x08u);
    vantrel::osViSetSpecialFeatures(rdram(), 0x80);
    // The added 0x100 comes from the built-in mode's own control word, as no guest mode has been
    // set.
    EXPECT_EQ(vantrel::next_vi_state().control, 0x108u);
}

// The current framebuffer stays at the default, since nothing in this test makes the next record
// current.
TEST_F(ViStateTest, SwapBufferReachesTheNextRecordAtOnce) {
    vantrel::init_vi_states();
    vantrel::osViSwapBuffer(0x80400000);
    EXPECT_EQ(vantrel::osViGetNextFramebuffer(), 0x80400000u);
    EXPECT_EQ(vantrel::osViGetCurrentFramebuffer(), vantrel::vi_default_framebuffer);
}

class VirtualToPhysical : public ::testing::TestWithParam<std::pair<uint32_t, uint32_t>> {};

// Addresses from 0x80000000 to 0xBFFFFFFF keep their low 29 bits, so 0xBFFFFFFF becomes
// 0x1FFFFFFF. Those outside come back unchanged.
TEST_P(VirtualToPhysical, MasksOnlyTheTwoDirectWindows) {
    EXPECT_EQ(vantrel::osVirtualToPhysical(GetParam().first), GetParam().second);
}

// 0x7FFFFFFF and 0xC0000000 sit directly below and above the masked range and catch a boundary
// that is off by one.
INSTANTIATE_TEST_SUITE_P(Addresses, VirtualToPhysical,
                         ::testing::Values(std::make_pair(0x80700000u, 0x00700000u),
                                           std::make_pair(0xA0700000u, 0x00700000u),
                                           std::make_pair(0xBFFFFFFFu, 0x1FFFFFFFu),
                                           std::make_pair(0xC0000000u, 0xC0000000u),
                                           std::make_pair(0x7FFFFFFFu, 0x7FFFFFFFu),
                                           std::make_pair(0x00001000u, 0x00001000u)));

TEST_F(ViStateTest, EventRegistrationsArePostedWithTheirMessagesAndOtherNumbersStoreNothing) {
    // An unsupported event number is ignored. The three sends after it must post nothing, so this
    // part has to run before any real registration.
    vantrel::osSetEventMesg(7, event_queue, 0x77);
    vantrel::send_sp_event();
    vantrel::send_dp_event();
    vantrel::send_si_event();
    EXPECT_TRUE(take_messages().empty());

    vantrel::osSetEventMesg(vantrel::os_event::sp, event_queue, 0x44);
    vantrel::osSetEventMesg(vantrel::os_event::si, event_queue, 0x55);
    vantrel::osSetEventMesg(vantrel::os_event::dp, event_queue, 0x99);
    vantrel::send_dp_event();
    vantrel::send_si_event();
    vantrel::send_sp_event();
    // Messages arrive in the order of the sends, not of the registrations, and each event carries
    // its own message.
    EXPECT_EQ(take_messages(), (std::vector<uint32_t>{0x99, 0x55, 0x44}));
}

// One step of the countdown: its value before, the count it restarts from, whether the retrace is
// due, and its value afterwards.
struct CountdownCase {
    uint32_t countdown;
    uint32_t retrace_count;
    bool due;
    uint32_t after;
};

class RetraceCountdown : public ::testing::TestWithParam<CountdownCase> {};

// The step subtracts one and is due when the result is zero, and then reloads the retrace count.
// With 1 and 2 it reaches 0, is due and restarts at 2; with 2 and 2 it stops at 1 and is not due.
TEST_P(RetraceCountdown, CountsDownWrappingAndRestartsAtTheRetraceCount) {
    const CountdownCase c = GetParam();
    // A separate variable, because the step changes its argument and the case is constant.
    uint32_t countdown = c.countdown;
    EXPECT_EQ(vantrel::step_retrace_countdown(countdown, c.retrace_count), c.due);
    EXPECT_EQ(countdown, c.after);
}

INSTANTIATE_TEST_SUITE_P(Steps, RetraceCountdown,
                         ::testing::Values(CountdownCase{1, 2, true, 2}, CountdownCase{2, 2, false, 1},
                                           CountdownCase{1, 0, true, 0},
                                           // a count of 0 runs below zero and stays silent 2^32 - 1 ticks
                                           CountdownCase{0, 0, false, 0xFFFFFFFFu},
                                           CountdownCase{0xFFFFFFFFu, 0, false, 0xFFFFFFFEu},
                                           CountdownCase{1, 0xFFFFFFFFu, true, 0xFFFFFFFFu}));

}  // namespace
}  // namespace vantrel_test
