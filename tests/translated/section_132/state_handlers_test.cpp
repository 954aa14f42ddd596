// Section 132's state handlers with the values of their rows: the track and
// copy gates at their boundaries, the counter start of the track-0 gate, the
// posts that go out on the first call, the lights, the bank loads, the frame
// counter handlers, the spin's wrap and the fade; and the constant-address
// calls reaching whatever section is loaded there.
#include <gtest/gtest.h>

#include "section132_fixture.h"
#include "testbench/fakes.h"

namespace section132 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// The tests run one handler at a time by its address and compare the next state it returns in v0,
// the services it called in order and the guest memory it wrote. Track states, clock and frame
// counts set before a run are what the handler's gates see. The second argument of run_handler is
// the size of the handler's stack frame, and the range list names the memory the run may change.
class StateHandlers : public Section132Test {
protected:
    // Room below the frame for the services the handler calls.
    std::vector<GuestRange> service_frames(uint32_t frame) const {
        // The range ends where the handler's own frame begins: for a frame of 24 it runs from sp -
        // 24 - service_frames up to sp - 24.
        return {{sp() - frame - testbench::event_handler_call::service_frames, testbench::event_handler_call::service_frames}};
    }
};

TEST_F(StateHandlers, TrackOneGatePassesAtStateTwoOfItsFirstMachine) {
    struct Case {
        int32_t state, v0;
    };
    // The gate is a signed at-least test: 9 passes although the machine has gone beyond state 2,
    // and -5 fails, where an unsigned compare would let it through.
    for (const Case c : {Case{1, 0}, Case{2, 1}, Case{-5, 0}, Case{9, 1}}) {
        world->set_state(1, 0, c.state);
        const HandlerOutcome out = run_handler(0x801E2884, 24, service_frames(24));
        EXPECT_EQ(out.v0, c.v0) << "state " << c.state;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
        EXPECT_EQ(out.calls[0].a0, 1u);
    }
}

// At 10 the handler returns its waiting state 15 and leaves the counter alone; at 11 it returns 16
// and starts counter (4, 0). Starting it on the passing call makes the frames count from the pass
// and not from the wait.
TEST_F(StateHandlers, TrackZeroGateStartsCounterFourZeroOnlyOnTheCallThatGoesOn) {
    world->set_state(0, 0, 10);
    HandlerOutcome out = run_handler(0x801E4434, 24, service_frames(24));
    EXPECT_EQ(out.v0, 15);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(0, 0, 11);
    out = run_handler(0x801E4434, 24, service_frames(24));
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::start_event_frame_counter_address}));
    EXPECT_EQ(out.calls[1].a0, 4u);
    EXPECT_EQ(out.calls[1].a1, 0u);
}

TEST_F(StateHandlers, PostsThatGoOutOnTheFirstCall) {
    struct Case {
        uint32_t handler;
        int32_t v0;
        std::vector<uint32_t> calls;
        uint32_t slot, motion;
        float f;
    };
    // The first handler asks the clock before it posts, the second posts without asking; both must
    // post on their very first call.
    const Case cases[] = {
        // Clock at 0: reached at the first call.
        {0x801E4DC4, 14, {s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}, 1, 0x02A80051, 5.0f},
        {0x801E5C08, 7, {s60::post_actor_timed_motion_address}, 3, 0x03200027, 5.0f},
    };
    for (const Case& c : cases) {
        world->set_clock_us(0);
        const HandlerOutcome out = run_motion_frame(c.handler);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.handler;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler;
        // The post is the last call in both rows, so its index is 1 for the first handler and 0
        // for the second. Its float is the fifth argument and lies on the stack, where it is
        // compared bit for bit.
        const size_t post = c.calls.size() - 1;
        EXPECT_EQ(out.calls[post].a0, c.slot);
        EXPECT_EQ(out.calls[post].a1, c.motion);
        EXPECT_EQ(out.calls[post].a2, 0u);
        EXPECT_EQ(out.calls[post].a3, 0u);
        EXPECT_EQ(stack_word(post, 0), bits(c.f));
    }
}

TEST_F(StateHandlers, CopyGateReadsTheCopyNotTheLiveRecord) {
    // The copy service hands over a record whose first machine is at
    // `copied`, while the live record's is at `live`.
    int32_t copied = 0;
    // While this fake stands in for the copy service, the handler gets a record that the test
    // controls apart from the world's own track state.
    testbench::PatchedEntryFake copy(s60::copy_event_track_address, s60::copy_event_track);
    // r5 is the second argument, the address the record is copied to. Only the word at +0xC, the
    // first machine's state, is filled in. `copied` is captured by reference, so each case changes
    // what the next copy holds.
    copy.on_call([&](uint8_t*, zephr_context* c) {
        mem.write_u32(static_cast<uint32_t>(c->r5) + 0xC, static_cast<uint32_t>(copied));
        c->r2 = 1;
    });
    struct Case {
        int32_t copied, live, v0;
    };
    // In each case the live state would give the opposite answer: copied 1 with live 5 must wait,
    // copied 2 with live 0 must pass.
    for (const Case k : {Case{1, 5, 0}, Case{2, 0, 1}, Case{3, -1, 1}}) {
        copied = k.copied;
        world->set_state(4, 0, k.live);
        // Taken before the run, because the destination is checked against the stack pointer on
        // entry: the 528-byte frame starts at entry_sp - 528 and the copy 0x18 above that.
        const uint32_t entry_sp = sp();
        EXPECT_EQ(run_handler(0x801E5A48, 528).v0, k.v0) << "copied " << k.copied << ", live " << k.live;
        EXPECT_EQ(copy.calls().back().a0, 4u);
        EXPECT_EQ(copy.calls().back().a1, entry_sp - 528 + 0x18) << "the copy lies in the handler's frame";
    }
}

TEST_F(StateHandlers, FrameCounterCallsReachTheSectionLoadedAtTheAddress) {
    // Section 57 shares the runtime's slot and has a function at 0x801C1088:
    // with it loaded there, the frames test of the FRAMES row reaches it.
    load_section(57);
    // The recorded function answers 0, so the handler takes its not-reached path and stays in
    // state 3. A call bound straight to the runtime's own counter function would leave this record
    // empty.
    world->record(57, 0x801C1088, 0);
    const HandlerOutcome out = run_handler(0x801E39E0, 24, service_frames(24));
    EXPECT_EQ(out.v0, 3);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{0x801C1088u});
    EXPECT_EQ(out.calls[0].a0, 3u);
    EXPECT_EQ(out.calls[0].a1, 1u);
    EXPECT_EQ(out.calls[0].a2, 5u);
}

TEST_F(StateHandlers, LightsAreTwoDirectionalLightsAndAGreyAmbient) {
    const HandlerOutcome out = run_handler(0x801E2798, 24);
    EXPECT_EQ(out.v0, 2);
    struct Call {
        uint32_t address, a0, a1, a2, a3;
    };
    // Negative components are expected sign-extended to the whole register: -20 must arrive as
    // 0xFFFFFFEC, not as 0xEC.
    const auto byte = [](int v) { return static_cast<uint32_t>(v); };
    const std::vector<Call> expected = {
        {s60::set_event_light_count_address, 2, 0, 0, 0},
        {s60::set_event_light_color_address, 0, 170, 170, 170},
        {s60::set_event_light_direction_address, 0, byte(-20), byte(-64), byte(-53)},
        {s60::set_event_light_color_address, 1, 25, 112, 175},
        {s60::set_event_light_direction_address, 1, 0, 64, 10},
        {s60::set_event_ambient_color_address, 40, 40, 40, 0},
    };
    ASSERT_EQ(out.calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(out.calls[i].address, expected[i].address) << i;
        EXPECT_EQ(out.calls[i].a0, expected[i].a0) << i;
        // Only registers that carry an argument are compared: the light count uses a0 alone, and
        // the ambient color, the last row, stops at a2.
        if (i == 0) continue;
        EXPECT_EQ(out.calls[i].a1, expected[i].a1) << i;
        EXPECT_EQ(out.calls[i].a2, expected[i].a2) << i;
        if (i < 5) {
            EXPECT_EQ(out.calls[i].a3, expected[i].a3) << i;
        }
    }
}

TEST_F(StateHandlers, BanksElevenThirtyAndTwelveFortyOneEachCountedInASlot) {
    const HandlerOutcome out = run_handler(0x801E2914, 24);
    EXPECT_EQ(out.v0, 1);
    // Load and count alternate, so the second bank is loaded only after the first has been
    // counted. Calls 0 and 2 are the loads, and their a0 and a1 are checked below.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::load_bank_resources_address, 0x8038BA70, s60::load_bank_resources_address,
                                     0x8038BA70}));
    EXPECT_EQ(out.calls[0].a0, 1130u);
    EXPECT_EQ(out.calls[0].a1, 0x8038DD90u);
    EXPECT_EQ(out.calls[2].a0, 1241u);
    EXPECT_EQ(out.calls[2].a1, 0x8038DDA8u);
}

// Below five frames the handler asks the counter and stays in state 3. Once reached, it stops the
// counter and starts the same one again, so that the count begins anew for what follows.
TEST_F(StateHandlers, FramesHandlerStopsAndRestartsCounterThreeOneAfterFiveFrames) {
    set_frames(4, false);
    HandlerOutcome out = run_handler(0x801E39E0, 24);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_frame_counter_reached_address});
    set_frames(5, true);
    out = run_handler(0x801E39E0, 24);
    EXPECT_EQ(out.v0, 4);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::stop_event_frame_counter_address,
                                     s60::start_event_frame_counter_address}));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(out.calls[i].a0, 3u);
        EXPECT_EQ(out.calls[i].a1, 1u);
    }
}

TEST_F(StateHandlers, SlideWritesZFromSixtyFiveToSixtyEightOverTenFrames) {
    struct Case {
        uint32_t n;
        bool reached;
        float z;
        int32_t v0;
    };
    const uint32_t z = EventCast::record(3) + 0xC;
    // z is 65 + 3 * c / 10, so frame 5 gives 66.5. The value is written before the count is
    // tested, which is why frame 10 still writes 68 on the step that goes on to state 5.
    for (const Case c : {Case{0, false, 65.0f, 4}, Case{5, false, 66.5f, 4}, Case{10, true, 68.0f, 5}}) {
        set_frames(c.n, c.reached);
        const HandlerOutcome out = run_handler(0x801E3A38, 24, {{z, 4}});
        EXPECT_EQ(out.v0, c.v0) << c.n;
        EXPECT_EQ(mem.f32(z), c.z) << c.n;
        std::vector<uint32_t> expected = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
        if (c.reached) expected.push_back(s60::stop_event_frame_counter_address);  // not restarted
        EXPECT_EQ(call_addresses(out.calls), expected) << c.n;
        EXPECT_EQ(out.calls[1].a2, 10u);
    }
}

TEST_F(StateHandlers, SpinsAddThirtyFourToObjectSixWithTheSixteenBitWrap) {
    const uint32_t angle = EventCast::record(6) + 0x12;
    struct Case {
        uint32_t handler;
        uint16_t before, after;
        int32_t v0;
    };
    // 65530 + 34 is 65564, which less 65536 leaves 28; the second case, 100 + 34, stays below the
    // wrap. Only the two bytes of the angle may change.
    for (const Case c : {Case{0x801E3814, 65530, 28, 3}, Case{0x801E3840, 100, 134, 4}}) {
        mem.write_u16(angle, c.before);
        const HandlerOutcome out = run_handler(c.handler, 0, {{angle, 2}});
        EXPECT_EQ(out.v0, c.v0);
        EXPECT_EQ(mem.u16(angle), c.after);
    }
}

TEST_F(StateHandlers, FadeOutWaitsForTheFadeByteAndATenthOfASecondThenFadesToBlack) {
    constexpr uint32_t fade_byte = 0x801BBD54, input_block = 0x80089354, event_task = 0x801D8D60;
    mem.write_u32(event_task, 0x80512340);
    // A nonzero value makes the clearing of this halfword on the acting step visible.
    mem.write_u16(input_block, 0x0101);
    mem.write_u8(fade_byte, 1);
    // The clock is already past the tenth of a second, so the fade byte alone holds the handler
    // back. The empty call list shows that the clock is not even asked.
    world->set_clock_us(200000);
    HandlerOutcome out = run_handler(0x801E5F68, 40, {}, 0x24);
    EXPECT_EQ(out.v0, 0);
    EXPECT_TRUE(out.calls.empty()) << "the fade byte is tested first";
    mem.write_u8(fade_byte, 0);
    // One microsecond short: the clock is asked, but nothing is written and no fade starts.
    world->set_clock_us(99999);
    out = run_handler(0x801E5F68, 40, {}, 0x24);
    EXPECT_EQ(out.v0, 0);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 100000u);
    world->set_clock_us(100000);
    // The input halfword is among the allowed writes only here, on the step that acts.
    out = run_handler(0x801E5F68, 40, {{input_block, 2}}, 0x24);
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(mem.u16(input_block), 0u);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::start_event_screen_fade_address}));
    // The fade gets the pointer held in the event task word, then three zeros in registers; its
    // fifth to seventh arguments are on the stack.
    const testbench::ServiceCall& fade = out.calls[1];
    EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}), (std::vector<uint32_t>{0x80512340, 0, 0, 0}));
    EXPECT_EQ(stack_word(1, 0), 9u);
    EXPECT_EQ(stack_word(1, 1), 0u);
    EXPECT_EQ(stack_word(1, 2), 2u);
}

}  // namespace
}  // namespace section132
