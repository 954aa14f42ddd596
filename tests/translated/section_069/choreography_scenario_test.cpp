// Section 69's choreography machines played through the machine stepper:
// M16 (chain task 7's placement, its level change, the waits on track 7 and
// on its fade's end, and the 2-second slide along x) from its track-passed
// state 0 to its end state 14, and the slot-4 machine (chain task 5 placed
// with its alpha fade, then moved out to x = 5120.0) from state 0 to its idle
// state 11. Each waiting state is held one frame short of its condition and
// passes in the next (t, then t + 1); every state runs its written handler.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
using testbench::EventCast;

class ChoreographyRuns69 : public Section69Test {
protected:
    static constexpr uint32_t machine_track = 5, machine_slot = 3;
    void SetUp() override {
        Section69Test::SetUp();
        cast.build_chain(7);
        for (uint32_t test : {s60::event_actor16_fade_done_address, s60::event_actor09_fade_done_address})
            world->record(60, test, 0);
        world->arm({{3, 1, 40}});
        world->set_state(3, 1, 40);  // the waits another machine armed hold throughout
        world->set_state(4, 0, 0);
        world->set_state(7, 0, 0);
        world->set_clock_us(0);
    }
    // Steps the machine from state 0 until `end`; `release(state)` runs in the
    // second frame a state is seen, so a waiting state waits once.
    std::vector<int32_t> play(std::vector<uint32_t> table, int32_t end, const std::function<void(int32_t)>& release) {
        testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
        stepper.add({machine_track, machine_slot, std::move(table)});
        world->set_state(machine_track, machine_slot, 0);
        std::vector<int32_t> seen;
        std::map<int32_t, int> frames_in;
        for (int frame = 0; frame < 400; ++frame) {
            const int32_t state = world->state(machine_track, machine_slot);
            seen.push_back(state);
            if (state == end && frames_in[end] > 0) return seen;
            if (++frames_in[state] == 2) release(state);
            EXPECT_TRUE(stepper.frame()) << "state " << state;
        }
        ADD_FAILURE() << "the run did not reach " << end;
        return seen;
    }
    // The states in the order first seen.
    static std::vector<int32_t> order(const std::vector<int32_t>& seen) {
        std::vector<int32_t> out;
        for (int32_t s : seen)
            if (out.empty() || out.back() != s) out.push_back(s);
        return out;
    }
    static int frames_in(const std::vector<int32_t>& seen, int32_t state) {
        return static_cast<int>(std::count(seen.begin(), seen.end(), state));
    }
};

TEST_F(ChoreographyRuns69, MachineSixteenPlacesSlidesAndWaitsFromStateZeroToFourteen) {
    constexpr uint32_t slide_word = 0x80208E20;
    mem.write_f64(0x80208860, 2'000'000.0);  // the slide's divisor: 2 s of microseconds
    mem.write_u32(slide_word, 0x55);          // state 7 zeroes it on its way to 8
    const std::vector<uint32_t> table = {0x801E6110, 0x801E6154, 0x801E626C, 0x801E627C, 0x801E62D0,
                                         0x801E6404, 0x801E6434, 0x801E6488, 0x801E64E0, 0x801E65E4,
                                         0x801E6638, 0x801E66A8, 0x801E66D8, 0x801E672C, 0x801E673C};
    const uint32_t x = EventCast::kind(7) + 4;
    const std::vector<int32_t> seen = play(table, 14, [&](int32_t state) {
        switch (state) {
        case 0: world->set_state(4, 0, 2); break;  // track 4's first machine has passed state 1
        case 3: world->set_state(7, 0, 127); break;
        case 5:
        case 11: world->set_answer(s60::event_actor16_fade_done_address, 1); break;
        case 6:
            world->set_answer(s60::event_actor16_fade_done_address, 0);  // the second fade runs
            world->set_state(7, 0, 130);
            break;
        case 7: world->set_state(7, 0, 133); break;
        case 9: world->set_state(7, 0, 136); break;
        case 10: world->set_state(7, 0, 144); break;
        case 12: world->set_state(7, 0, 149); break;
        default: break;
        }
    });
    std::vector<int32_t> expected;
    for (int32_t s = 0; s <= 14; ++s) expected.push_back(s);
    EXPECT_EQ(order(seen), expected);
    for (int32_t waiting : {0, 3, 5, 6, 7, 9, 10, 11, 12}) EXPECT_EQ(frames_in(seen, waiting), 2) << waiting;
    // The slide: phase 0, then 100 ms frames until 2.0 s; x last written at 1.9 s, 0.95 of the way.
    EXPECT_GE(frames_in(seen, 8), 21);
    EXPECT_EQ(mem.u32(slide_word), 1u);
    const float s = static_cast<float>(1'900'000.0 / 2'000'000.0);
    EXPECT_EQ(mem.f32(x), s * 0.5f * 18.0f - 9.0f);
    EXPECT_EQ(mem.f32(EventCast::kind(7) + 0xC), -25.5f);  // state 4's placement
}

TEST_F(ChoreographyRuns69, TheSlotFourMachinePlacesFadesAndMovesOutFromStateZeroToEleven) {
    // The machine's twelve handlers in code order.
    const ::CodeSection& record = code_section(section);
    std::vector<uint32_t> table;
    for (uint64_t i = 0; i < record.num_functions; ++i) {
        const uint32_t a = base + record.functions[i].offset;
        if (a >= 0x801EEB04 && a <= 0x801EEF3C) table.push_back(a);
    }
    std::sort(table.begin(), table.end());
    ASSERT_EQ(table.size(), 12u);
    const std::map<int32_t, uint32_t> written = {{0, 0x801EEB04}, {3, 0x801EEC50}, {4, 0x801EECA4}, {5, 0x801EEDC0},
                                                 {6, 0x801EEDF0}, {8, 0x801EEE98}, {11, 0x801EEF3C}};
    const std::map<int32_t, uint32_t> later = {{1, 0x801EEB48}, {2, 0x801EEC40}, {7, 0x801EEE44}, {9, 0x801EEED8},
                                               {10, 0x801EEF2C}};
    for (const auto& [state, address] : written) ASSERT_EQ(table[static_cast<size_t>(state)], address) << state;
    for (const auto& [state, address] : later) ASSERT_EQ(table[static_cast<size_t>(state)], address) << state;
    const uint32_t k5 = EventCast::kind(5);
    const std::vector<int32_t> seen = play(table, 11, [&](int32_t state) {
        switch (state) {
        case 0: world->set_state(4, 0, 2); break;
        case 3: world->set_state(7, 0, 55); break;
        case 5: world->set_answer(s60::event_actor09_fade_done_address, 1); break;
        case 6: world->set_state(7, 0, 58); break;
        case 7: world->set_state(7, 0, 117); break;  // track 7 reaches each gate's state; the waits hold
        case 9: world->set_state(7, 0, 122); break;
        default: break;
        }
    });
    std::vector<int32_t> expected;
    for (int32_t s = 0; s <= 11; ++s) expected.push_back(s);
    EXPECT_EQ(order(seen), expected);
    for (int32_t waiting : {0, 3, 5, 6, 7, 9}) EXPECT_EQ(frames_in(seen, waiting), 2) << waiting;
    // Chain task 5 has its object: state 1 places it and posts its motion in one frame.
    for (int32_t once : {1, 2, 10}) EXPECT_EQ(frames_in(seen, once), 1) << once;
    const std::vector<testbench::ServiceCall> posts = calls_of(s60::post_actor_motion_address);
    EXPECT_TRUE(std::any_of(posts.begin(), posts.end(), [](const testbench::ServiceCall& c) {
        return c.a0 == 4 && c.a1 == 0x03480000u && c.a2 == 0 && c.a3 == 4097;
    }));
    EXPECT_EQ(mem.f32(k5 + 4), 5120.0f);  // moved out in state 8
    EXPECT_EQ(mem.f32(k5 + 8), 3.0f);     // y and z from state 4's placement
    EXPECT_EQ(mem.f32(k5 + 0xC), -33.0f);
    EXPECT_EQ(calls_of(s60::event_actor09_start_address).size(), 1u);
}

}  // namespace
}  // namespace section69
