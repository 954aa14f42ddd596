// Section 69's message machine from its first state to 25, played through
// the runtime's step (the machine stepper) on the world's message stand-in
// and the runtime's own wait services: synthetic wait lists in the image,
// the waited machines moved by the script, each message started only once
// the waits before it are reached, in order; and the four-triple step's
// copy in its 72-byte frame.
#include <gtest/gtest.h>

#include <vector>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;

// The machine's handlers by state, in address order.
const std::vector<uint32_t> message_machine = {
    0x801E700C, 0x801E7048, 0x801E7058, 0x801E708C, 0x801E70BC, 0x801E710C, 0x801E713C, 0x801E7164, 0x801E71B4,
    0x801E71E4, 0x801E7218, 0x801E7248, 0x801E7270, 0x801E72C0, 0x801E72F0, 0x801E7318, 0x801E7380, 0x801E73B0,
    0x801E73D8, 0x801E7440, 0x801E7470, 0x801E7498, 0x801E74E8, 0x801E7518, 0x801E754C, 0x801E757C,
};

class MessageRun69 : public Section69Test {
protected:
    static constexpr uint32_t track = 5, slot = 2, waited = 4;  // the waited machines are on track 4
    void SetUp() override {
        Section69Test::SetUp();
        // The six lists the run arms, one after another from 0x80205988: machine m waits for state 10 m.
        write_waits(0x80205988, {{waited, 1, 10}});
        write_waits(0x80205994, {{waited, 2, 20}});
        write_waits(0x802059A0, {{waited, 3, 30}});
        write_waits(0x802059AC, {{waited, 4, 40}, {waited, 5, 50}});
        write_waits(0x802059C4, {{waited, 6, 60}, {waited, 7, 70}});
        write_waits(0x802059DC, {{waited, 8, 80}});
        world->set_message_length(2);
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, 1'000'000);
        stepper->add({track, slot, message_machine});
        world->set_state(track, slot, 0);
    }
    std::unique_ptr<testbench::MachineStepper> stepper;
};

TEST_F(MessageRun69, EachMessageStartsOnlyAfterTheWaitsBeforeItAreReachedAndTheyComeInOrder) {
    struct Move {
        int frame;
        uint32_t machine;
        int32_t state;
    };
    // One short first (no wait is met), then the target or the one after it.
    // Each gate is reached before its waits are met: one short first, then
    // the target or the one after it.
    const Move moves[] = {{8, 1, 9},   {15, 1, 11}, {17, 2, 19}, {22, 2, 20}, {30, 3, 30}, {34, 4, 40},
                          {38, 5, 51}, {42, 6, 60}, {46, 7, 70}, {50, 8, 79}, {55, 8, 80}};
    const uint32_t records[] = {0x80201140, 0x80201394, 0x80201518};
    std::vector<int> started;  // the frame each message started in
    std::vector<int32_t> states;
    int frame = 0;
    for (; frame < 80 && world->state(track, slot) != 26; ++frame) {
        for (const Move& m : moves)
            if (m.frame == frame) world->set_state(waited, m.machine, m.state);
        const size_t before = world->messages().size();
        states.push_back(world->state(track, slot));
        ASSERT_TRUE(stepper->frame()) << "state " << world->state(track, slot);
        if (world->messages().size() > before) started.push_back(frame);
    }
    ASSERT_EQ(world->state(track, slot), 26) << "the run did not leave its last state";
    EXPECT_EQ(world->messages(), std::vector<uint32_t>(std::begin(records), std::end(records)));
    ASSERT_EQ(started.size(), 3u);
    // The first message after the clock's 6 s, the second after machine 2's
    // wait (frame 22), the third after machine 8's (frame 55).
    EXPECT_GE(started[0], 6);
    EXPECT_GT(started[1], 22);
    EXPECT_GT(started[2], 55);
    // No waits gate passed before its machine got there, a one-short state
    // included: the state after each gate comes only after the move that met it.
    const auto first_in = [&](int32_t state) {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i] == state) return static_cast<int>(i);
        return -1;
    };
    EXPECT_GT(first_in(6), 15);   // (4, 1) met at frame 15 (one past its target)
    EXPECT_GT(first_in(9), 22);   // (4, 2) one short at frame 17, met at 22
    EXPECT_GT(first_in(14), 30);  // (4, 3) met at 30
    EXPECT_GT(first_in(17), 38);  // (4, 4) at 34 and (4, 5) at 38: both needed
    EXPECT_GT(first_in(20), 46);  // (4, 6) at 42 and (4, 7) at 46
    EXPECT_GT(first_in(23), 55);  // (4, 8) one short at 50, met at 55
    // Each of those gates was already waiting before its move.
    for (const int32_t gate : {5, 8, 13, 16, 19, 22}) EXPECT_GE(first_in(gate + 1) - first_in(gate), 3) << gate;
    // The run's last clear left no waits armed.
    EXPECT_EQ(world->armed_word(), 0u);
}

TEST_F(MessageRun69, TheFourTripleStepCopiesExactlyItsFortyEightBytesIntoItsSeventyTwoByteFrame) {
    const std::vector<testbench::EventWorld::Wait> four = {{4, 1, 11}, {4, 2, 12}, {4, 3, 13}, {4, 4, 14}};
    write_waits(0x80205D30, four);
    write_waits(0x80205D60, {{4, 5, 15}});  // the triple after the list is not armed
    const uint32_t entry_sp = sp();
    const HandlerOutcome out = run_handler(0x801E9150, 72, {std::begin(testbench::event_handler_call::wait_records),
                                                            std::end(testbench::event_handler_call::wait_records)});
    EXPECT_EQ(out.v0, 149);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::arm_event_waits_address});
    EXPECT_EQ(out.calls[0].a0, 4u);
    EXPECT_EQ(out.calls[0].a1, entry_sp - 72 + 0x18);
    for (uint32_t i = 0; i < 4; ++i)
        for (uint32_t w = 0; w < 3; ++w) {
            const uint32_t words[3] = {four[i].track, four[i].machine, four[i].target};
            EXPECT_EQ(mem.u32(entry_sp - 72 + 0x18 + 12 * i + 4 * w), words[w]);
        }
    // Below the copy only ra is stored: the word at +0x10 keeps its seed.
    const uint32_t below_copy = entry_sp - 72 + 0x10;
    EXPECT_EQ(mem.u32(below_copy), 0x5EED0000u | (below_copy & 0xFFFF));
    EXPECT_EQ(world->armed_waits(), four);
    EXPECT_EQ(world->armed_word(), 4u);
}

}  // namespace
}  // namespace section69
