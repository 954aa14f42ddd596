// Controller reading: held and pressed buttons, stick directions, the
// attract-mode demo on controller 1, and the auto-repeat.
#include <array>
#include <set>
#include <string>

#include "controller_pak_fixture.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "vantrel/message_queues.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace kernel_input_test {
namespace {

namespace cs = vk::controller_state;
using velquora::section_6::apply_button_repeat_address;
using velquora::section_6::clear_button_repeat_address;
using velquora::section_6::clear_button_repeat_all_address;
using velquora::section_6::controller_init_address;
using velquora::section_6::read_controllers_address;
using velquora::section_6::set_button_repeat_address;

// Feeds made-up pad states to the game's controller routines and checks the per-channel records
// they keep in guest memory. For each frame, read_frame stores the pads and calls the read
// routine; one fake posts the SI message the routine waits for, and the next fake hands over the
// pads. The records carry over from frame to frame, so the tests for presses, directions and
// repeats depend on the order of their reads. The demo tests add a script that replaces the first
// controller's input, and the last fixture covers initialization with its own fakes.
constexpr uint16_t button_a = 0x8000;
constexpr uint16_t button_b = 0x4000;
constexpr uint16_t button_start = 0x1000;

// Input of one controller for one frame; the defaults are an idle pad with a centred stick.
struct Pad {
    uint16_t buttons = 0;
    int8_t x = 0;
    int8_t y = 0;
};

class ControllerTest : public KernelInputTest {
protected:
    void SetUp() override {
        KernelInputTest::SetUp();
        // Drops messages left by earlier tests, which could otherwise be delivered here and upset
        // the message counts.
        vantrel::reset_external_messages_for_tests();
        // The SI queue as controller_init leaves it; the read's completion
        // reaches it as the console's SI event message, posted from outside.
        vantrel::osCreateMesgQueue(rdram(), vk::si_message_queue, vk::si_message_buffer, 1);
        // Register a0 holds the queue the game passed. Without this message the read would wait on
        // it with nothing to wake it.
        start_read.on_call([](uint8_t*, zephr_context* c) {
            vantrel::post_external_message(static_cast<uint32_t>(c->r4), 0, false, true);
        });
        get_read_data.on_call([this](uint8_t*, zephr_context* c) {
            // Counted at the moment the pads are collected, both messages not yet delivered and
            // messages still in the queue, so 0 means the game has already taken its message.
            si_messages_left_at_read = vantrel::external_message_backlog() +
                                       static_cast<uint64_t>(mem.s32(vk::si_message_queue + vantrel::os_mesg_queue::valid_count));
            const uint32_t pads = static_cast<uint32_t>(c->r4);
            // The pad array has 6 bytes per channel: buttons at 0, stick x at 2, stick y at 3 and
            // the error byte at 4, left at 0 for no error. Channel 3 therefore starts at byte 18.
            for (uint32_t i = 0; i < 4; ++i) {
                mem.write_u16(pads + 6 * i, next_pads[i].buttons);
                mem.write_u8(pads + 6 * i + 2, static_cast<uint8_t>(next_pads[i].x));
                mem.write_u8(pads + 6 * i + 3, static_cast<uint8_t>(next_pads[i].y));
                mem.write_u8(pads + 6 * i + 4, 0);
            }
        });
    }

    // One frame's read with these pads.
    void read_frame(const std::array<Pad, 4>& pads) {
        // Stored before the call, because the fake copies the pads while the guest routine runs.
        next_pads = pads;
        testbench::call_guest(rdram(), &ctx, read_controllers_address);
    }
    void read_frame_channel0(Pad pad) { read_frame({pad, Pad{}, Pad{}, Pad{}}); }

    uint32_t state(uint32_t channel) const { return cs::address(channel); }
    uint16_t held(uint32_t channel) const { return mem.u16(state(channel) + cs::held); }
    uint16_t pressed(uint32_t channel) const { return mem.u16(state(channel) + cs::pressed); }
    uint16_t directions(uint32_t channel) const { return mem.u16(state(channel) + cs::directions_held); }
    uint16_t new_directions(uint32_t channel) const { return mem.u16(state(channel) + cs::directions_new); }

    // The low half of the mask selects buttons and the high half stick directions. Delays count
    // the frames skipped between presses: 10 and 2 give repeats on frame 11 and then every third
    // frame.
    void set_repeat(uint32_t mask, uint32_t first_delay, uint32_t interval, uint32_t channel) {
        testbench::call_guest(rdram(), &ctx, set_button_repeat_address, {mask, first_delay, interval, channel});
    }

    // Frames (from 0) on which an input of channel 0 held throughout shows as new.
    std::set<int> pressed_frames(int frames, Pad held_pad, uint16_t bit, bool direction) {
        // Frame numbers start at 0 for each call, but the channel's record is not reset. An input
        // still held from an earlier read is therefore not new on frame 0.
        std::set<int> seen;
        for (int frame = 0; frame < frames; ++frame) {
            read_frame_channel0(held_pad);
            const uint16_t word = direction ? new_directions(0) : pressed(0);
            if (word & bit) seen.insert(frame);
        }
        return seen;
    }

    void TearDown() override {
        // Messages go before the base fixture is torn down, so none is left for the next test's
        // queues.
        vantrel::reset_external_messages_for_tests();
        KernelInputTest::TearDown();
    }

    std::array<Pad, 4> next_pads{};
    // Starts at a value no real count reaches, so a check for 0 fails if the pads were never
    // collected.
    uint64_t si_messages_left_at_read = ~0ull;
    // The console's osContStartReadData; the next fake stands in for osContGetReadData.
    testbench::RecordingFake start_read{0x800283B0};
    testbench::RecordingFake get_read_data{0x80028434};
};

TEST_F(ControllerTest, ReadStartsTheReadWaitsForTheSiMessageAndCollectsThePads) {
    mark_callee_saved();
    read_frame({});
    ASSERT_EQ(start_read.calls().size(), 1u);
    EXPECT_EQ(start_read.calls()[0].a0, vk::si_message_queue);
    // The SI message was delivered into the SI queue and taken from it before the pads were read.
    EXPECT_EQ(vantrel::take_delivery_stats().count, 1u);
    // The game must receive the completion message before it collects the pads; collecting first
    // would use data of a read still under way.
    EXPECT_EQ(si_messages_left_at_read, 0u);
    ASSERT_EQ(get_read_data.calls().size(), 1u);
    EXPECT_EQ(get_read_data.calls()[0].a0, vk::controller_pad_array);
    expect_callee_saved_kept();
}

TEST_F(ControllerTest, AButtonIsPressedOnlyOnTheFirstFrameOfItsHold) {
    const Pad a{button_a, 0, 0};
    const Pad a_and_b{button_a | button_b, 0, 0};
    read_frame({Pad{}, Pad{}, a, Pad{}});
    EXPECT_EQ(held(2), button_a);
    EXPECT_EQ(pressed(2), button_a);
    read_frame({Pad{}, Pad{}, a, Pad{}});
    EXPECT_EQ(held(2), button_a);
    EXPECT_EQ(pressed(2), 0);
    // A is still down from the frame before, so only the bit that was not held then counts: 0xC000
    // without 0x8000 leaves 0x4000.
    read_frame({Pad{}, Pad{}, a_and_b, Pad{}});
    EXPECT_EQ(pressed(2), button_b);
    read_frame({Pad{}, Pad{}, Pad{}, Pad{}});
    EXPECT_EQ(held(2), 0);
    EXPECT_EQ(pressed(2), 0);
    // The other channels stay idle, which would fail if the records were addressed with a wrong
    // stride.
    for (uint32_t other : {0u, 1u, 3u}) EXPECT_EQ(held(other), 0) << other;
}

// Stick values and the exact set of direction bits they must give.
struct StickCase {
    int8_t x, y;
    uint16_t directions;
};

class StickDirections : public ControllerTest, public ::testing::WithParamInterface<StickCase> {};

TEST_P(StickDirections, AStickValueBeyond40EitherWayIsAHeldDirection) {
    const StickCase c = GetParam();
    read_frame({Pad{}, Pad{0, c.x, c.y}, Pad{}, Pad{}});
    // The signed byte is widened to a signed half-word, so -128 must read back as -128 and not as
    // 128.
    EXPECT_EQ(mem.s16(state(1) + cs::stick_x), c.x);
    EXPECT_EQ(mem.s16(state(1) + cs::stick_y), c.y);
    EXPECT_EQ(directions(1), c.directions);
    EXPECT_EQ(new_directions(1), c.directions);
}

// The limit is strict on both axes: 40 gives no direction and 41 does. The value -128 has no
// positive counterpart in 8 bits, so it would expose a comparison that negates the byte, and the
// corner cases must set two bits at once.
INSTANTIATE_TEST_SUITE_P(
    Thresholds, StickDirections,
    ::testing::Values(StickCase{-40, 0, 0}, StickCase{40, 0, 0}, StickCase{0, 40, 0}, StickCase{0, -40, 0},
                      StickCase{-41, 0, vk::direction_left}, StickCase{41, 0, vk::direction_right},
                      StickCase{0, 41, vk::direction_up}, StickCase{0, -41, vk::direction_down},
                      StickCase{-128, 127, vk::direction_left | vk::direction_up},
                      StickCase{127, -128, vk::direction_right | vk::direction_down}),
    [](const ::testing::TestParamInfo<StickCase>& param_info) {
        // Test names may not contain a minus sign, so it is spelled out: (-41, 0) becomes
        // "xminus41_y0". Working in int lets -128 be negated.
        auto part = [](int v) { return (v < 0 ? "minus" : "") + std::to_string(v < 0 ? -v : v); };
        return "x" + part(param_info.param.x) + "_y" + part(param_info.param.y);
    });

TEST_F(ControllerTest, ADirectionIsNewOnlyWhenItIsEntered) {
    read_frame_channel0({0, -100, 0});
    EXPECT_EQ(new_directions(0), vk::direction_left);
    read_frame_channel0({0, -100, 0});
    EXPECT_EQ(directions(0), vk::direction_left);
    EXPECT_EQ(new_directions(0), 0);
    // Going from left straight to right, without a centred frame between, still counts as entering
    // right.
    read_frame_channel0({0, 100, 0});
    EXPECT_EQ(directions(0), vk::direction_right);
    EXPECT_EQ(new_directions(0), vk::direction_right);
    // Right stays held while 60 passes the limit upwards, so up alone is new.
    read_frame_channel0({0, 100, 60});
    EXPECT_EQ(new_directions(0), vk::direction_up);
}

TEST_F(ControllerTest, WithTheDefaultDelaysAHeldButtonRepeatsOnFrames11_14_17) {
    set_repeat(button_a, vk::default_repeat_first_delay, vk::default_repeat_interval, 0);
    // Frame 0 is the press itself. Frames 1 to 10 bring the counter to 10, and frame 11 finds the
    // delay reached, repeats and clears the counter. From there the interval of 2 applies: two
    // frames of counting, then a repeat on 14.
    EXPECT_EQ(pressed_frames(21, {button_a, 0, 0}, button_a, false), (std::set<int>{0, 11, 14, 17, 20}));
}

TEST_F(ControllerTest, StickDirectionsRepeatFromTheHighHalfOfTheMask) {
    set_repeat(uint32_t{vk::direction_right} << 16, 3, 1, 0);
    // A first delay of 3 gives frame 4, and an interval of 1 then gives every second frame, 6 and
    // 8; frame 10 is past the last one read.
    EXPECT_EQ(pressed_frames(10, {0, 90, 0}, vk::direction_right, true), (std::set<int>{0, 4, 6, 8}));
    // A repeated direction must not spill into the button word.
    EXPECT_EQ(pressed(0), 0);
}

TEST_F(ControllerTest, InputsOutsideTheMaskDoNotRepeat) {
    set_repeat(button_a, 2, 0, 0);
    EXPECT_EQ(pressed_frames(8, {button_b, 0, 0}, button_b, false), (std::set<int>{0}));
}

TEST_F(ControllerTest, ReleasingTheRepeatableInputsWaitsTheFullFirstDelayAgain) {
    set_repeat(button_a | button_start, 10, 2, 0);
    EXPECT_EQ(pressed_frames(13, {button_a, 0, 0}, button_a, false), (std::set<int>{0, 11}));
    // Stage 1 means the first repeat has happened and the interval is in use.
    EXPECT_EQ(mem.u8(state(0) + cs::repeat_stage), 1);
    read_frame_channel0({});  // frame 13: released
    EXPECT_EQ(mem.u8(state(0) + cs::repeat_stage), 0);
    EXPECT_EQ(mem.u16(state(0) + cs::repeat_counter), 0);
    EXPECT_EQ(mem.u32(state(0) + cs::repeat_previous), 0u);
    // Held again: the next repeat comes after the first delay, not the interval.
    EXPECT_EQ(pressed_frames(15, {button_a, 0, 0}, button_a, false), (std::set<int>{0, 11, 14}));
}

TEST_F(ControllerTest, SwitchingToAnotherRepeatableButtonStartsTheDelayAgain) {
    set_repeat(button_a | button_b, 4, 1, 0);
    EXPECT_EQ(pressed_frames(6, {button_a, 0, 0}, button_a, false), (std::set<int>{0, 5}));
    // B is in the mask as well, so the repeatable input never drops to nothing between the two
    // runs. The change from A to B alone has to restart the count, or the short interval would
    // still be in force and B would repeat well before frame 5.
    EXPECT_EQ(pressed_frames(6, {button_b, 0, 0}, button_b, false), (std::set<int>{0, 5}));
}

TEST_F(ControllerTest, WithAnIntervalOf0EveryFrameAfterTheFirstRepeatRepeats) {
    set_repeat(button_a, 2, 0, 0);
    // The first delay of 2 gives frame 3. With an interval of 0 the cleared counter already meets
    // its limit, so each later frame repeats.
    EXPECT_EQ(pressed_frames(7, {button_a, 0, 0}, button_a, false), (std::set<int>{0, 3, 4, 5, 6}));
}

TEST_F(ControllerTest, WithoutAMaskTheRepeatStateIsNotTouched) {
    // Markers that a held button would overwrite if the repeat code ran without a mask.
    mem.write_u32(state(0) + cs::repeat_previous, 0x12345678);
    mem.write_u16(state(0) + cs::repeat_counter, 7);
    read_frame_channel0({button_a, 0, 0});
    EXPECT_EQ(mem.u32(state(0) + cs::repeat_previous), 0x12345678u);
    EXPECT_EQ(mem.u16(state(0) + cs::repeat_counter), 7);
}

TEST_F(ControllerTest, ApplyButtonRepeatWorksOnTheRecordItIsGiven) {
    // A record outside the controller array, to show that the routine works from its argument and
    // not from a channel number.
    const uint32_t record = 0x80100000;
    mem.write_u16(record + cs::held, button_a);
    mem.write_u32(record + cs::repeat_mask, button_a);
    mem.write_u32(record + cs::repeat_previous, button_a);
    // The counter already equals the first delay and the input is unchanged, so this single call
    // must produce a repeat, move to stage 1 and clear the counter.
    mem.write_u16(record + cs::repeat_counter, 5);
    mem.write_u16(record + cs::repeat_first_delay, 5);
    // Taken after the record is filled in, so the comparison sees the routine's own writes;
    // changes are accepted only within this one record.
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, apply_button_repeat_address, {record});
    EXPECT_EQ(mem.u16(record + cs::pressed), button_a);
    EXPECT_EQ(mem.u8(record + cs::repeat_stage), 1);
    EXPECT_EQ(mem.u16(record + cs::repeat_counter), 0);
    EXPECT_EQ(before.describe_unexpected({{record, cs::stride}}), "");
}

TEST_F(ControllerTest, SetButtonRepeatStoresTheSettingsAndRestartsTheRepeat) {
    const uint32_t s = state(2);
    // Leftovers of a repeat in progress, which new settings must clear so that the first delay
    // applies from the start.
    mem.write_u32(s + cs::repeat_previous, 0xFFFFFFFF);
    mem.write_u16(s + cs::repeat_counter, 9);
    mem.write_u8(s + cs::repeat_stage, 1);
    testbench::MemorySnapshot before(rdram());
    // Cut to size, 0x102 selects channel 2, 0x12345 becomes 0x2345 and 0x10003 becomes 3. The mask
    // keeps its full 32 bits.
    set_repeat(0x08008000, 0x12345, 0x10003, 0x102);  // the channel is a byte, the delays half-words
    EXPECT_EQ(mem.u32(s + cs::repeat_mask), 0x08008000u);
    EXPECT_EQ(mem.u16(s + cs::repeat_first_delay), 0x2345);
    EXPECT_EQ(mem.u16(s + cs::repeat_interval), 3);
    EXPECT_EQ(mem.u32(s + cs::repeat_previous), 0u);
    EXPECT_EQ(mem.u16(s + cs::repeat_counter), 0);
    EXPECT_EQ(mem.u8(s + cs::repeat_stage), 0);
    EXPECT_EQ(before.describe_unexpected({{s, cs::stride}}), "");
}

TEST_F(ControllerTest, ClearingRepeatLeavesMask0AndTheDefaultDelays) {
    for (uint32_t channel = 0; channel < 4; ++channel) set_repeat(0xFFFF, 1, 1, channel);
    mark_callee_saved();
    testbench::call_guest(rdram(), &ctx, clear_button_repeat_address, {3u});
    expect_callee_saved_kept();
    EXPECT_EQ(mem.u32(state(3) + cs::repeat_mask), 0u);
    EXPECT_EQ(mem.u16(state(3) + cs::repeat_first_delay), 10);
    EXPECT_EQ(mem.u16(state(3) + cs::repeat_interval), 2);
    // Clearing one channel must leave its neighbour's settings alone.
    EXPECT_EQ(mem.u32(state(2) + cs::repeat_mask), 0xFFFFu);

    testbench::call_guest(rdram(), &ctx, clear_button_repeat_all_address);
    for (uint32_t channel = 0; channel < 4; ++channel) {
        EXPECT_EQ(mem.u32(state(channel) + cs::repeat_mask), 0u) << channel;
        EXPECT_EQ(mem.u16(state(channel) + cs::repeat_first_delay), 10) << channel;
        EXPECT_EQ(mem.u16(state(channel) + cs::repeat_interval), 2) << channel;
    }
}

// The attract-mode demo over the real play-mode bytes and demo player: a
// script of two pad records in place of controller 0's buttons and stick.
class DemoTest : public ControllerTest {
protected:
    static constexpr uint32_t script = 0x80250000;
    static constexpr uint32_t record_index = vk::game_state + 0x16E;
    void SetUp() override {
        ControllerTest::SetUp();
        // (held, pressed, stick x, stick y) records; the caption strings empty.
        mem.write_words(script, {0x00200000, 0x64C40010, 0x00000000});
        mem.write_u32(vk::game_state + 0x170, script);
        for (uint32_t s : {0x801909F0u, 0x801909FCu, 0x80190A08u}) mem.write_u32(s, 0);
    }
    // In these tests the script plays with mode 2, scene 5 and mode_b 0. Call it after SetUp and
    // before the read that should see the new mode.
    void enter_demo(uint8_t mode, uint16_t scene, uint8_t mode_b) {
        mem.write_u8(vk::game_state + 0x16B, mode);
        mem.write_u8(vk::game_state + 0x16C, mode_b);
        mem.write_u16(vk::game_state + vk::game_state_scene_word, scene);
    }
};

TEST_F(DemoTest, TheDemoPlayerRewritesController1AndItsDirectionsFollow) {
    enter_demo(2, 5, 0);
    read_frame({Pad{}, Pad{0, 100, 0}, Pad{}, Pad{}});
    EXPECT_EQ(mem.u16(state(0) + cs::held), 0x0020) << "the script's buttons";
    EXPECT_EQ(static_cast<int16_t>(mem.u16(state(0) + cs::stick_x)), 100);
    EXPECT_EQ(static_cast<int16_t>(mem.u16(state(0) + cs::stick_y)), -60);
    // One record is consumed per frame read.
    EXPECT_EQ(mem.u16(record_index), 1);
    // Channel 0's real stick is centred, so these bits show that directions are worked out after
    // the script has replaced the input: 100 is right and -60 is down.
    EXPECT_EQ(directions(0), vk::direction_right | vk::direction_down);
    EXPECT_EQ(directions(1), vk::direction_right);
}

TEST_F(DemoTest, WithTheSecondPlayModeSetTheDemoFrameAdvancesInstead) {
    enter_demo(2, 5, 1);
    read_frame({Pad{0x8000, 5, 5}, Pad{}, Pad{}, Pad{}});
    // The script position moves on although the pad's own input is kept.
    EXPECT_EQ(mem.u16(record_index), 1);
    EXPECT_EQ(mem.u16(state(0) + cs::held), 0x8000) << "the pad's own state";
}

TEST_F(DemoTest, OutsideTheAttractDemoTheDemoPlayerIsNotAsked) {
    // Each of the two reads breaks one condition, first the scene and then the mode, so neither is
    // enough alone.
    enter_demo(2, 4, 0);
    read_frame({Pad{0x4000, 0, 0}, Pad{}, Pad{}, Pad{}});
    enter_demo(1, 5, 0);
    read_frame({Pad{0x4000, 0, 0}, Pad{}, Pad{}, Pad{}});
    EXPECT_EQ(mem.u16(record_index), 0);
    EXPECT_EQ(mem.u16(state(0) + cs::held), 0x4000);
}

// Builds on the base fixture because initialization performs no pad read. Its fakes replace
// osSetEventMesg and osContInit, and the 77s it plants differ from the default delays of 10 and 2,
// so defaults found afterwards must have been written.
class ControllerInitTest : public KernelInputTest {
protected:
    void set_repeat_garbage(uint32_t channel) {
        const uint32_t s = vk::controller_state::address(channel);
        mem.write_u32(s + cs::repeat_mask, 0xFFFF);
        mem.write_u32(s + cs::repeat_previous, 0xFFFFFFFF);
        mem.write_u16(s + cs::repeat_first_delay, 77);
        mem.write_u16(s + cs::repeat_interval, 77);
    }

    testbench::RecordingFake set_event{0x8002FB60};
    testbench::RecordingFake cont_init{0x80027F20};
};

TEST_F(ControllerInitTest, RoutesTheSiEventAndMarksTheControllersThatAnswered) {
    // One logged step. For "create" the numbers are the queue, its ring and its capacity, read
    // from memory; for the other steps they are the call's first three arguments.
    struct Call {
        const char* routine;
        uint32_t a0, a1, a2;
    };
    std::vector<Call> calls;
    // Each queue is created before its event is routed to it: the create is
    // logged as the queue's capacity and ring when the event call sees it.
    set_event.on_call([&](uint8_t*, zephr_context* c) {
        const uint32_t queue = uint32_t(c->r5);
        calls.push_back({"create", queue, mem.u32(queue + vantrel::os_mesg_queue::msg),
                         mem.u32(queue + vantrel::os_mesg_queue::msg_count)});
        calls.push_back({"event", uint32_t(c->r4), uint32_t(c->r5), uint32_t(c->r6)});
    });
    cont_init.on_call([&](uint8_t*, zephr_context* c) {
        calls.push_back({"init", uint32_t(c->r4), uint32_t(c->r5), uint32_t(c->r6)});
        // 0x0D is binary 1101, one bit per channel starting from the lowest.
        mem.write_u8(static_cast<uint32_t>(c->r5), 0x0D);  // controllers 0, 2 and 3 answered
        // Status entries take 4 bytes per channel, with the error byte last.
        const uint32_t status = static_cast<uint32_t>(c->r6);
        mem.write_u8(status + 4 * 0 + 3, 0x00);
        mem.write_u8(status + 4 * 1 + 3, 0x00);
        mem.write_u8(status + 4 * 2 + 3, 0x08);  // ... but 2 reports no response
        mem.write_u8(status + 4 * 3 + 3, 0x04);
    });
    for (uint32_t channel = 0; channel < 4; ++channel) {
        mem.write_u16(vk::controller_state::address(channel), 0x7777);
        set_repeat_garbage(channel);
    }
    mark_callee_saved();
    testbench::call_guest(rdram(), &ctx, controller_init_address);
    expect_callee_saved_kept();

    // Stops the test here if a step is missing, since the checks below index five entries.
    ASSERT_EQ(calls.size(), 5u);
    const uint32_t local_queue = calls[0].a0;
    // The first queue lies on the routine's own stack, within 0x100 bytes below the starting stack
    // pointer, and is gone once the routine returns. The SI event must therefore be routed to the
    // permanent queue before then, or later messages would be written into reused stack memory.
    EXPECT_LT(local_queue, initial_sp);
    EXPECT_GE(local_queue, initial_sp - 0x100);
    EXPECT_STREQ(calls[0].routine, "create");
    EXPECT_EQ(calls[0].a2, 1u);
    EXPECT_STREQ(calls[1].routine, "event");
    EXPECT_EQ(calls[1].a0, vk::os_event_si);
    EXPECT_EQ(calls[1].a1, local_queue);
    EXPECT_EQ(calls[1].a2, 1u);
    EXPECT_STREQ(calls[2].routine, "init");
    EXPECT_EQ(calls[2].a0, local_queue);
    EXPECT_EQ(calls[2].a2, vk::controller_status_array);
    EXPECT_STREQ(calls[3].routine, "create");
    EXPECT_EQ(calls[3].a0, vk::si_message_queue);
    EXPECT_EQ(calls[3].a1, vk::si_message_buffer);
    EXPECT_EQ(calls[3].a2, 1u);
    EXPECT_STREQ(calls[4].routine, "event");
    EXPECT_EQ(calls[4].a0, vk::os_event_si);
    EXPECT_EQ(calls[4].a1, vk::si_message_queue);
    // The permanent route carries message 0, the temporary one message 1.
    EXPECT_EQ(calls[4].a2, 0u);

    // A channel needs its bit set and no 0x08 in its error byte. Channel 1 fails on the bit and
    // channel 2 on the error, while channel 3 counts as connected despite its 0x04.
    const uint16_t expected_connected[4] = {1, 0, 0, 1};
    for (uint32_t channel = 0; channel < 4; ++channel) {
        const uint32_t s = vk::controller_state::address(channel);
        EXPECT_EQ(mem.u16(s + cs::connected), expected_connected[channel]) << channel;
        EXPECT_EQ(mem.u32(s + cs::repeat_mask), 0u) << channel;
        EXPECT_EQ(mem.u16(s + cs::repeat_first_delay), 10) << channel;
        EXPECT_EQ(mem.u16(s + cs::repeat_interval), 2) << channel;
        EXPECT_EQ(mem.u32(s + cs::repeat_previous), 0u) << channel;
    }
}

}  // namespace
}  // namespace kernel_input_test
