// Section 69's message script from state 149 to its idle end, and the five
// machines that wait for track 3, played through the runtime's step (the
// machine stepper) on the runtime's own wait services and the world's
// timed-message stand-in: the waited machines reach their targets under
// the waits' contract (a machine counts while it is in its target state or
// the one after it, not further on), the four messages start in order, each
// arm copies its triples (sentinels in the image) into its own frame, every
// wait set is cleared before the next one is armed, and the machine idles in
// 193.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
using Wait = testbench::EventWorld::Wait;

// The script's handlers of states 149 to 193, in address order.
constexpr uint32_t script_end[] = {
    0x801F1734, 0x801F1764, 0x801F1798, 0x801F17C8, 0x801F17F0, 0x801F1840, 0x801F1870, 0x801F1898, 0x801F1900,
    0x801F1930, 0x801F1958, 0x801F19C0, 0x801F19F0, 0x801F1A18, 0x801F1A68, 0x801F1A98, 0x801F1ACC, 0x801F1AFC,
    0x801F1B24, 0x801F1B74, 0x801F1BA4, 0x801F1BCC, 0x801F1C1C, 0x801F1C4C, 0x801F1C80, 0x801F1CB0, 0x801F1CD8,
    0x801F1D28, 0x801F1D58, 0x801F1D80, 0x801F1DD0, 0x801F1E00, 0x801F1E34, 0x801F1E64, 0x801F1E8C, 0x801F1EDC,
    0x801F1F0C, 0x801F1F34, 0x801F1F98, 0x801F1FC8, 0x801F1FF0, 0x801F2054, 0x801F2084, 0x801F20AC, 0x801F20BC,
};
constexpr int32_t first_state = 149, idle_state = 193;

// The arms of the run: state, list, triple count; the lists follow one another.
struct Arm {
    int32_t state;
    uint32_t list, count;
};
constexpr Arm arms[] = {
    {153, 0x802068D4, 1}, {156, 0x802068E0, 2}, {159, 0x802068F8, 2}, {162, 0x80206910, 1},
    {167, 0x8020691C, 1}, {170, 0x80206928, 1}, {175, 0x80206934, 1}, {178, 0x80206940, 1},
    {183, 0x8020694C, 1}, {186, 0x80206958, 4}, {189, 0x80206988, 4},
};
constexpr int32_t wait_states[] = {149, 154, 157, 160, 163, 168, 171, 176, 179, 184, 187, 190};
constexpr int32_t message_run_states[] = {151, 165, 173, 181};
constexpr uint32_t messages[] = {0x80204754, 0x8020480C, 0x802049B4, 0x80204A24};

// Sentinel triple i: track 4, machine i + 1, target 30 + 5 i.
Wait triple(uint32_t i) { return {4, i + 1, 30 + 5 * i}; }

class ScriptEnd69 : public Section69Test {
protected:
    static constexpr uint32_t track = 5, slot = 2;
    void SetUp() override {
        Section69Test::SetUp();
        for (uint32_t i = 0; i < 19; ++i) write_waits(0x802068D4 + 12 * i, {triple(i)});
        world->set_message_length(2);
        std::vector<uint32_t> table(static_cast<size_t>(idle_state) + 1, 0);
        for (size_t i = 0; i < std::size(script_end); ++i) table[static_cast<size_t>(first_state) + i] = script_end[i];
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, 100'000);
        stepper->add({track, slot, table});
        world->arm({{6, 1, 50}});  // the set that state 146 armed
        world->set_state(6, 1, 0);
        world->set_state(track, slot, first_state);
    }
    // The waits that the wait state `state` waits for.
    static std::vector<Wait> waited_by(int32_t state) {
        if (state == first_state) return {{6, 1, 50}};
        std::vector<Wait> out;
        uint32_t first = 0;
        for (const Arm& a : arms) {
            if (a.state == state - 1)
                for (uint32_t i = 0; i < a.count; ++i) out.push_back(triple(first + i));
            first += a.count;
        }
        return out;
    }
    std::unique_ptr<testbench::MachineStepper> stepper;
};

TEST_F(ScriptEnd69, RunsFromTheWaitAtStateOneFortyNineToTheIdleEndUnderTheWaitsContract) {
    // Each wait state: two frames with its machines one short, one with the
    // first of them two past its target (no longer counted), then the frame
    // in which they stand at the target or the one after it.
    std::map<int32_t, int> frames_in;
    std::vector<int32_t> seen;
    std::vector<std::vector<Wait>> armed_after;  // what each arm left armed
    const uint32_t entry_sp = sp();
    for (int frame = 0; frame < 400 && world->state(track, slot) != idle_state; ++frame) {
        const int32_t state = world->state(track, slot);
        seen.push_back(state);
        if (among(wait_states, state)) {
            const int k = ++frames_in[state];
            const std::vector<Wait> waits = waited_by(state);
            ASSERT_FALSE(waits.empty()) << state;
            drive_contract_waits(*world, waits, k);
        }
        ASSERT_TRUE(stepper->frame()) << "state " << state;
        for (const Arm& a : arms)
            if (a.state == state) {
                armed_after.push_back(world->armed_waits());
                EXPECT_EQ(world->armed_word(), a.count) << state;
            }
    }
    ASSERT_EQ(world->state(track, slot), idle_state) << "the run did not reach its idle end";

    // The states in order: a wait four frames, a message run two, every other one.
    std::vector<int32_t> expected;
    for (int32_t s = first_state; s < idle_state; ++s) {
        const int times = among(wait_states, s) ? 4 : among(message_run_states, s) ? 2 : 1;
        expected.insert(expected.end(), static_cast<size_t>(times), s);
    }
    EXPECT_EQ(seen, expected);
    // The wait at the even state 154 hands on to 155.
    const auto at154 = std::find(seen.begin(), seen.end(), 154);
    ASSERT_NE(at154, seen.end());
    EXPECT_EQ(*(at154 + 4), 155);

    EXPECT_EQ(world->messages(), std::vector<uint32_t>(std::begin(messages), std::end(messages)));

    // Clears and arms alternate, a clear first and last; each arm passes n and
    // the copy at the top of its own frame, which ends where the caller's
    // argument area begins.
    std::vector<testbench::ServiceCall> waits_calls;
    for (const testbench::ServiceCall& c : world->calls())
        if (c.address == s60::clear_event_waits_address || c.address == s60::arm_event_waits_address)
            waits_calls.push_back(c);
    ASSERT_EQ(waits_calls.size(), 2 * std::size(arms) + 1);
    for (size_t i = 0; i < waits_calls.size(); ++i) {
        const bool arm = i % 2 == 1;
        EXPECT_EQ(waits_calls[i].address, arm ? s60::arm_event_waits_address : s60::clear_event_waits_address) << i;
        if (!arm) continue;
        const Arm& a = arms[i / 2];
        EXPECT_EQ(waits_calls[i].a0, a.count) << a.state;
        EXPECT_EQ(waits_calls[i].a1, entry_sp - 12 * a.count) << a.state;
    }
    // Each arm armed exactly its list, and the lists together are the 19
    // triples in order, without a gap.
    ASSERT_EQ(armed_after.size(), std::size(arms));
    std::vector<Wait> all, joined;
    for (uint32_t i = 0; i < 19; ++i) all.push_back(triple(i));
    uint32_t next_list = 0x802068D4;
    for (size_t k = 0; k < std::size(arms); ++k) {
        EXPECT_EQ(arms[k].list, next_list) << arms[k].state;
        next_list += 12 * arms[k].count;
        EXPECT_EQ(armed_after[k].size(), arms[k].count) << arms[k].state;
        joined.insert(joined.end(), armed_after[k].begin(), armed_after[k].end());
    }
    EXPECT_EQ(next_list, 0x802069B8u);
    EXPECT_EQ(joined, all);
    EXPECT_EQ(world->armed_word(), 0u);  // state 191's clear

    // Idle: 193 keeps 193 and calls nothing.
    const size_t calls = world->calls().size();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper->frame());
    EXPECT_EQ(world->state(track, slot), idle_state);
    EXPECT_EQ(world->calls().size(), calls);
}

// The five machines that wait for track 3, on track 2's slots 1 to 5: each
// copies track 3's record, leaves state 0 only once its first machine's
// copied state is 2 or more, then steps to its idle state 3.
class TrackThreeIdlers69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        stepper = std::make_unique<testbench::MachineStepper>(*world, rdram(), &ctx, 100'000);
        const std::vector<uint32_t> machines[5] = {
            {0x801F2F2C, 0x801F2F70, 0x801F2F80, 0x801F2F90}, {0x801F2FA0, 0x801F2FE4, 0x801F2FF4, 0x801F3004},
            {0x801F3014, 0x801F3058, 0x801F3068, 0x801F3078}, {0x801F3088, 0x801F30CC, 0x801F30DC, 0x801F30EC},
            {0x801F30FC, 0x801F3140, 0x801F3150, 0x801F3160},
        };
        for (uint32_t m = 0; m < 5; ++m) {
            stepper->add({2, m + 1, machines[m]});
            world->set_state(2, m + 1, 0);
        }
    }
    std::unique_ptr<testbench::MachineStepper> stepper;
};

TEST_F(TrackThreeIdlers69, LeaveStateZeroOnlyAtACopiedTrackThreeStateOfTwoOrMoreAndEndIdle) {
    const struct {
        const char* what;
        std::vector<int32_t> track3;  // track 3's first machine, frame by frame
        size_t leaves;                // the frame whose step first leaves state 0
    } runs[] = {
        {"counting up", {0, 0, 1, 1, -1, 2, 2, 2, 2, 2, 2}, 5},
        {"far past", {1, 7, 7, 7, 7, 7, 7}, 1},
        {"back below after passing", {0, 2, 0, 0, 0, 0, 0}, 1},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.what);
        for (uint32_t m = 1; m <= 5; ++m) world->set_state(2, m, 0);
        for (size_t frame = 0; frame < run.track3.size(); ++frame) {
            world->set_state(3, 0, run.track3[frame]);
            ASSERT_TRUE(stepper->frame());
            // Frame `leaves` moves to 1, each later frame one state on, 3 kept.
            const int32_t expected = frame < run.leaves ? 0 : std::min<int32_t>(3, static_cast<int32_t>(frame - run.leaves) + 1);
            for (uint32_t m = 1; m <= 5; ++m) EXPECT_EQ(world->state(2, m), expected) << "frame " << frame << " machine " << m;
        }
    }
    // Every copy is of track 3, into the copying handler's 528-byte frame at +0x18.
    size_t copies = 0;
    for (const testbench::ServiceCall& c : world->calls()) {
        if (c.address != s60::copy_event_track_address) continue;
        ++copies;
        EXPECT_EQ(c.a0, 3u);
        EXPECT_EQ(c.a1, sp() - 528 + 0x18);
    }
    EXPECT_GE(copies, 5u * 3);
}

}  // namespace
}  // namespace section69
