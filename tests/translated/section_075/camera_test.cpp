// Section 75's camera machine: the fixed view written on every call of its
// wait, the three chained shots on the shot step word, and the whole machine
// of 42 states run from state 0 to the state that keeps 41.
#include <gtest/gtest.h>

#include <map>

#include "section75_fixture.h"
#include "velquora/section_285.h"

namespace section75 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::event_family::bits;

class Camera75 : public Section75Test {};

// The view (eye m+0xA8DC, 1.0, -3.2; target m+0xA8E0, m+0xA8E4, -2.4) on
// every call; 6 only with track 7's first machine at 4 or above and the
// armed waits met.
TEST_F(Camera75, TheWaitingViewIsWrittenOnEveryCall) {
    const struct {
        int32_t state;
        int32_t waited;  // the armed wait's machine (target 4)
        int32_t result;
        bool asks_waits;
    } cases[] = {{3, 4, 5, false}, {-1, 4, 5, false}, {4, 9, 5, true}, {4, 4, 6, true}, {12, 5, 6, true}};
    world->arm({{2, 1, 4}});
    for (const auto& c : cases) {
        world->set_state(7, 0, c.state);
        world->set_state(2, 1, c.waited);
        mem.write_f32(at(0xA8DC), mem.f32(at(0xA8DC)) + 0.5f);  // a module float read at this call
        const HandlerOutcome out = run_handler(0x801E1E80, 24, below(24));
        EXPECT_EQ(out.v0, c.result) << c.state << " " << c.waited;
        std::vector<uint32_t> expected = {s285::set_camera_eye_address, s285::set_camera_target_address,
                                          s60::get_event_track_address};
        if (c.asks_waits) expected.push_back(s60::event_waits_satisfied_address);
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ(out.calls[0].f12, mem.f32(at(0xA8DC)));
        EXPECT_EQ(out.calls[0].f14, 1.0f);
        EXPECT_EQ(out.calls[0].a2, bits(-3.2f));
        EXPECT_EQ(out.calls[1].f12, float_at(0xA8E0));
        EXPECT_EQ(out.calls[1].f14, float_at(0xA8E4));
        EXPECT_EQ(out.calls[1].a2, bits(-2.4f));
        EXPECT_EQ(out.calls[2].a0, 7u);
    }
}

// One shot of the chain as interpolate_camera_shot receives it: f12, f14,
// a2, a3 and the ten stack words.
struct Shot {
    float start, end;
    float words[12];  // eye start x, y, z, eye end, target start, target end
};
float m(uint32_t offset) { return float_at(offset); }
const Shot chain[3] = {
    {0.0f, 2.0f, {-43.6f, 29.9f, m(0xA968), m(0xA96C), m(0xA970), 69.0f, m(0xA974), m(0xA978), m(0xA97C), m(0xA980), m(0xA984), m(0xA988)}},
    {0.0f, m(0xA98C), {-52.2f, 27.5f, m(0xA990), m(0xA994), m(0xA998), m(0xA99C), m(0xA9A0), m(0xA9A4), m(0xA9A8), m(0xA9AC), m(0xA9B0), m(0xA9B4)}},
    {0.0f, 1.5f, {-47.7f, -1.0f, m(0xA9B8), m(0xA9BC), m(0xA9C0), m(0xA9C4), m(0xA9C8), m(0xA9CC), m(0xA9D0), m(0xA9D4), m(0xA9D8), 55.0f}},
};

TEST_F(Camera75, TheChainedShotsAdvanceTheStepWordAndOnlyTheLastGivesTwentySix) {
    const uint32_t word = at(0x99A0);
    const struct {
        uint32_t step;
        int done;
        int32_t result;
        uint32_t step_after;
        bool restarts;
    } cases[] = {
        {0, 0, 25, 0, false}, {0, 1, 25, 1, true}, {1, 0, 25, 1, false},
        {1, 1, 25, 2, true},  {2, 0, 25, 2, false}, {2, 1, 26, 2, false},
    };
    for (const auto& c : cases) {
        mem.write_u32(word, c.step);
        world->set_answer(s285::interpolate_camera_shot_address, c.done);
        const HandlerOutcome out = run_handler(0x801E2584, 64, {{word, 4}}, 0x3C);
        EXPECT_EQ(out.v0, c.result) << c.step << " " << c.done;
        EXPECT_EQ(mem.u32(word), c.step_after);
        std::vector<uint32_t> expected = {s285::interpolate_camera_shot_address};
        if (c.restarts) expected.push_back(s285::start_shot_timer_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << c.step << " " << c.done;
        const Shot& shot = chain[c.step];
        EXPECT_EQ(out.calls[0].f12, shot.start);
        EXPECT_EQ(out.calls[0].f14, shot.end);
        EXPECT_EQ(out.calls[0].a2, bits(shot.words[0]));
        EXPECT_EQ(out.calls[0].a3, bits(shot.words[1]));
        for (int w = 0; w < 10; ++w) EXPECT_EQ(stack_word(0, w), bits(shot.words[2 + w])) << c.step << " word " << w;
    }
    for (const uint32_t other : {3u, 0xFFFFFFFFu, 0x80000000u}) {
        mem.write_u32(word, other);
        const HandlerOutcome out = run_handler(0x801E2584, 64, {}, 0x3C);
        EXPECT_EQ(out.v0, 25);
        EXPECT_TRUE(out.calls.empty()) << std::hex << other;
        EXPECT_EQ(mem.u32(word), other);
    }
}

// The machine's handlers by state (the handler table is module data, so the
// states are those the handlers return): every shot ends on its first call,
// the clock is past 1.9 s, track 7's first machine at 37 with its waits met.
TEST_F(Camera75, TheCameraMachineRunsFromStateZeroToFortyOne) {
    const std::map<int32_t, uint32_t> handler = {
        {0, 0x801E1BE0},  {1, 0x801E1C30},  {2, 0x801E1CF8},  {3, 0x801E1DCC},  {4, 0x801E1E70},  {5, 0x801E1E80},
        {6, 0x801E1F0C},  {7, 0x801E1F60},  {8, 0x801E1FB8},  {9, 0x801E200C},  {10, 0x801E2060}, {11, 0x801E20BC},
        {12, 0x801E2110}, {13, 0x801E2138}, {14, 0x801E21F0}, {15, 0x801E2200}, {16, 0x801E2254}, {17, 0x801E22B0},
        {18, 0x801E2304}, {19, 0x801E2358}, {20, 0x801E23B0}, {21, 0x801E2404}, {22, 0x801E2414}, {23, 0x801E243C},
        {24, 0x801E24F8}, {25, 0x801E2584}, {26, 0x801E27D4}, {27, 0x801E27E4}, {28, 0x801E2840}, {29, 0x801E2850},
        {30, 0x801E2878}, {31, 0x801E2948}, {32, 0x801E29F8}, {33, 0x801E2AE0}, {34, 0x801E2B94}, {35, 0x801E2C50},
        {36, 0x801E2C60}, {37, 0x801E2CBC}, {38, 0x801E2CCC}, {39, 0x801E2D14}, {40, 0x801E2DE0}, {41, 0x801E2EA0},
    };
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    world->set_clock_us(1'900'000);
    world->arm({{2, 1, 4}});
    world->set_state(2, 1, 4);
    world->set_state(7, 0, 37);
    mem.write_u32(at(0x99A0), 7);  // 0x801E24F8 zeroes it before state 25
    int32_t state = 0;
    std::vector<int32_t> visited = {0};
    size_t restarts = 0, shots = 0;
    std::vector<uint32_t> sounds;
    for (int step = 0; step < 100 && state != 41; ++step) {
        world->clear_log();
        const int32_t next = call(handler.at(state), {0u, 0u}).v0_s32();
        for (const testbench::ServiceCall& c : world->calls()) {
            restarts += c.address == s285::start_shot_timer_address;
            shots += c.address == s285::interpolate_camera_shot_address;
            if (c.address == s285::play_event_sound_address) sounds.push_back(c.a0);
        }
        if (next != state) visited.push_back(next);
        state = next;
    }
    std::vector<int32_t> all;
    for (int32_t s = 0; s <= 41; ++s) all.push_back(s);
    EXPECT_EQ(visited, all);
    EXPECT_EQ(call(0x801E2EA0, {0u, 0u}).v0_s32(), 41) << "the last state keeps 41";
    // Restarts: three start_shot steps, six restarting shots, the opening
    // gate, the view at 1.9 s, two chained-shot steps, the shot into a view
    // and the gate at state 38. Shots: eleven, three chained, one into a view.
    EXPECT_EQ(restarts, 15u);
    EXPECT_EQ(shots, 15u);
    EXPECT_EQ(sounds, (std::vector<uint32_t>{132, 594}));
    EXPECT_EQ(mem.u32(at(0x99A0)), 2u) << "the step word keeps its last value";
}

// The view at 1.9 s: eye, target, the step word 0, the shot timer, sound 594.
TEST_F(Camera75, TheViewAtOnePointNineSecondsPreparesTheChainedShots) {
    mem.write_u32(at(0x99A0), 2);
    world->set_clock_us(1'899'999);
    HandlerOutcome out = run_handler(0x801E24F8, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 24);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(at(0x99A0)), 2u);
    world->set_clock_us(1'900'000);
    out = run_handler(0x801E24F8, 32, {{at(0x99A0), 4}, {sp() - 32 - 0x200, 0x200}}, 0x1C);
    EXPECT_EQ(out.v0, 25);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address, s285::start_shot_timer_address,
                                     s285::play_event_sound_address}));
    EXPECT_EQ(out.calls[0].a1, 1'900'000u);
    EXPECT_EQ((std::vector<float>{out.calls[1].f12, out.calls[1].f14}), (std::vector<float>{float_at(0xA958), float_at(0xA95C)}));
    EXPECT_EQ(out.calls[1].a2, bits(80.6f));
    EXPECT_EQ((std::vector<float>{out.calls[2].f12, out.calls[2].f14}), (std::vector<float>{float_at(0xA960), float_at(0xA964)}));
    EXPECT_EQ(out.calls[2].a2, bits(61.1f));
    EXPECT_EQ(mem.u32(at(0x99A0)), 0u);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{594});
}

}  // namespace
}  // namespace section75
