// Section 69's closing machines played through the per-frame step (the
// machine stepper) on the runtime's own wait services and the world's
// timed-message stand-in: the 82-state message script from its opening on
// track 6 to its idle end under the waits' contract (a waited machine
// counts in its target state or the one after it, not further on), and one
// track table holding the screen machine, the script and the sound machine
// at 16 667 µs a frame until all three idle. The tables are the test's own,
// indexed by state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "closing_machines_handlers.h"
#include "section69_fixture.h"
#include "testbench/fakes.h"

namespace section69 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using Wait = testbench::EventWorld::Wait;

// The script's arms: state, list, triple count; the 20 lists lie back to back.
struct Arm {
    int32_t state;
    uint32_t list, count;
};
constexpr Arm arms[] = {
    {2, 0x8020753C, 1},  {5, 0x80207548, 4},  {15, 0x80207578, 1}, {18, 0x80207584, 4}, {23, 0x802075B4, 4},
    {26, 0x802075E4, 1}, {31, 0x802075F0, 1}, {34, 0x802075FC, 3}, {37, 0x80207620, 3}, {40, 0x80207644, 4},
    {45, 0x80207674, 4}, {48, 0x802076A4, 1}, {53, 0x802076B0, 1}, {56, 0x802076BC, 1}, {61, 0x802076C8, 1},
    {64, 0x802076D4, 1}, {67, 0x802076E0, 1}, {70, 0x802076EC, 1}, {75, 0x802076F8, 1}, {78, 0x80207704, 1},
};
constexpr uint32_t triple_count = 39;
constexpr int32_t message_run_states[] = {1, 8, 14, 21, 29, 43, 51, 59, 73};
constexpr uint32_t messages[] = {0x80204B78, 0x80204CFC, 0x80204D90, 0x80204E90, 0x80204FF0,
                                 0x80205064, 0x8020513C, 0x80205240, 0x80205284};
constexpr int32_t script_idle = 81;

// Sentinel triple i: tracks 4 and 5, machines 1 to 19 and 1 to 20, targets 30 + 5 i.
Wait triple(uint32_t i) { return {i < 19 ? 4u : 5u, i % 19 + 1, 30 + 5 * i}; }

class ClosingScenario69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        for (uint32_t i = 0; i < triple_count; ++i) write_waits(0x8020753C + 12 * i, {triple(i)});
        world->set_message_length(2);
        world->set_clock_us(0);
    }
    static bool is_wait_state(int32_t state) {
        for (const Arm& a : arms)
            if (a.state + 1 == state) return true;
        return false;
    }
    // The waits that wait state `state` waits for.
    static std::vector<Wait> waited_by(int32_t state) {
        std::vector<Wait> out;
        uint32_t first = 0;
        for (const Arm& a : arms) {
            if (a.state + 1 == state)
                for (uint32_t i = 0; i < a.count; ++i) out.push_back(triple(first + i));
            first += a.count;
        }
        return out;
    }
    // The waited machines of the k-th frame in wait state `state`, under the waits' contract.
    void drive_waits(int32_t state, int k) { drive_contract_waits(*world, waited_by(state), k); }
};

TEST_F(ClosingScenario69, TheScriptOpensOnTrackSixAndRunsItsArmsAndMessagesToItsIdleEndUnderTheWaitsContract) {
    constexpr uint32_t track = 2, slot = 2;
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    stepper.add({track, slot, std::vector<uint32_t>(std::begin(message_script), std::end(message_script))});
    world->set_state(track, slot, 0);
    world->arm({{5, 0, 99}});  // an unmet set: the opening does not ask it
    world->set_state(6, 0, 1);

    // The opening: 0 while track 6's first machine is below 2, the message started in the call that finds 2.
    for (int frame = 0; frame < 3; ++frame) {
        ASSERT_TRUE(stepper.frame());
        EXPECT_EQ(world->state(track, slot), 0);
        EXPECT_TRUE(world->messages().empty());
    }
    world->clear_log();
    world->set_state(6, 0, 2);
    ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(track, slot), 1);
    EXPECT_EQ(world->messages(), std::vector<uint32_t>{messages[0]});
    const std::vector<uint32_t> opening = world->call_addresses();
    EXPECT_EQ(std::count(opening.begin(), opening.end(), s60::event_waits_satisfied_address), 0);
    world->clear_log();

    std::map<int32_t, int> frames_in;
    std::vector<int32_t> seen;
    std::vector<std::vector<Wait>> armed_after;
    const uint32_t entry_sp = sp();
    for (int frame = 0; frame < 800 && world->state(track, slot) != script_idle; ++frame) {
        const int32_t state = world->state(track, slot);
        seen.push_back(state);
        if (is_wait_state(state)) drive_waits(state, ++frames_in[state]);
        ASSERT_TRUE(stepper.frame()) << "state " << state;
        for (const Arm& a : arms)
            if (a.state == state) {
                armed_after.push_back(world->armed_waits());
                EXPECT_EQ(world->armed_word(), a.count) << state;
            }
    }
    ASSERT_EQ(world->state(track, slot), script_idle) << "the script did not reach its idle end";

    // Each wait four frames, each message run two, every other state one.
    std::vector<int32_t> expected;
    for (int32_t s = 1; s < script_idle; ++s) {
        const int times = is_wait_state(s) ? 4 : among(message_run_states, s) ? 2 : 1;
        expected.insert(expected.end(), static_cast<size_t>(times), s);
    }
    EXPECT_EQ(seen, expected);
    // The log was cleared after the opening: the other eight messages, in order.
    EXPECT_EQ(world->messages(), std::vector<uint32_t>(std::begin(messages) + 1, std::end(messages)));

    // Each arm passes its count and the copy at the top of its own frame.
    std::vector<testbench::ServiceCall> arm_calls;
    for (const testbench::ServiceCall& c : world->calls())
        if (c.address == s60::arm_event_waits_address) arm_calls.push_back(c);
    ASSERT_EQ(arm_calls.size(), std::size(arms));
    // The runs follow one another in state order, and together are the 39 triples in order.
    std::vector<Wait> all, joined;
    for (uint32_t i = 0; i < triple_count; ++i) all.push_back(triple(i));
    uint32_t next_list = 0x8020753C;
    ASSERT_EQ(armed_after.size(), std::size(arms));
    for (size_t k = 0; k < std::size(arms); ++k) {
        EXPECT_EQ(arm_calls[k].a0, arms[k].count) << arms[k].state;
        EXPECT_EQ(arm_calls[k].a1, entry_sp - 12 * arms[k].count) << arms[k].state;
        EXPECT_EQ(arms[k].list, next_list) << arms[k].state;
        next_list += 12 * arms[k].count;
        EXPECT_EQ(armed_after[k].size(), arms[k].count) << arms[k].state;
        joined.insert(joined.end(), armed_after[k].begin(), armed_after[k].end());
    }
    EXPECT_EQ(next_list, 0x80207710u);  // the last run is the one at 0x80207704
    EXPECT_EQ(joined, all);

    // Idle: 81 keeps 81 and calls nothing.
    const size_t calls = world->calls().size();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(track, slot), script_idle);
    EXPECT_EQ(world->calls().size(), calls);
}

// The screen machine, the script and the sound machine on one track at
// 16 667 µs a frame: the fade starter sets the fade byte as the screen
// fade does and the test clears it ten frames later; the colour transition
// runs for 30 frames; track 6 reaches 2 on the first frame, track 7 reaches
// 79 at 10 s.
TEST_F(ClosingScenario69, OneTrackOfTheScreenMachineTheScriptAndTheSoundMachinePlaysToTheirIdleEnds) {
    constexpr uint32_t track = 3, screen = 0, script = 1, sound = 2;
    constexpr uint32_t fade_byte = 0x801BBD54, frame_us = 16'667;
    constexpr uint32_t event_task = 0x80655500;
    mem.write_u32(0x801D8D60, event_task);
    mem.write_u8(fade_byte, 0);
    world->record(60, s60::start_color_transition_address);
    world->record(60, s60::get_color_transition_task_address);
    world->record(60, s60::clear_color_transition_address);
    int fade_frames_left = 0, transition_frames_left = -1;
    std::vector<std::pair<int, uint32_t>> fades;  // frame, mode
    int frame = 0;
    testbench::RecordingFake fade(s285::start_event_screen_fade_address);
    fade.on_call([&](uint8_t*, zephr_context*) {
        mem.write_u8(fade_byte, 1);
        fade_frames_left = 10;
    });
    testbench::MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({track, screen, std::vector<uint32_t>(std::begin(screen_machine), std::end(screen_machine))});
    stepper.add({track, script, std::vector<uint32_t>(std::begin(message_script), std::end(message_script))});
    stepper.add({track, sound, std::vector<uint32_t>(std::begin(closing_sound_machine), std::end(closing_sound_machine))});
    for (uint32_t m : {screen, script, sound}) world->set_state(track, m, 0);
    world->set_state(6, 0, 2);
    world->set_state(7, 0, 0);

    std::map<int32_t, int> frames_in;
    std::vector<int32_t> screen_states;
    std::map<uint32_t, int> sound_frames;  // sound id -> frame
    std::vector<uint64_t> transition_clock;
    std::vector<uint32_t> started;  // the messages, frame by frame
    for (; frame < 3000; ++frame) {
        const bool done = world->state(track, screen) == 10 && world->state(track, script) == script_idle &&
                          world->state(track, sound) == 7;
        if (done) break;
        const uint64_t now = static_cast<uint64_t>(frame) * frame_us;
        if (now >= 10'000'000) world->set_state(7, 0, 79);
        const int32_t s = world->state(track, script);
        if (is_wait_state(s)) drive_waits(s, ++frames_in[s]);
        world->set_answer(s60::get_color_transition_task_address, transition_frames_left > 0 ? 1 : 0);
        screen_states.push_back(world->state(track, screen));
        world->clear_log();
        const size_t fades_before = fade.calls().size();
        ASSERT_TRUE(stepper.frame()) << frame;
        if (fade.calls().size() > fades_before) fades.push_back({frame, fade.calls().back().stack[2]});
        started.insert(started.end(), world->messages().begin(), world->messages().end());
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s285::play_event_sound_address) sound_frames.emplace(c.a0, frame);
            if (c.address == s60::start_color_transition_address) {
                transition_clock.push_back(now);
                transition_frames_left = 30;
            }
        }
        if (transition_frames_left > 0) --transition_frames_left;
        if (fade_frames_left > 0 && --fade_frames_left == 0) mem.write_u8(fade_byte, 0);
    }
    ASSERT_EQ(world->state(track, screen), 10);
    ASSERT_EQ(world->state(track, script), script_idle);
    ASSERT_EQ(world->state(track, sound), 7);

    // Screen: state 1 for its 16 counted calls and the fade's ten frames; the
    // white fade (mode 2) on the 16th call of state 1, the black one (mode 1)
    // in the frame after track 7 reaches 79; the transition at the first
    // frame at or past 3 799 999 µs.
    const auto first_in = [&](int32_t state) {
        return static_cast<int>(std::find(screen_states.begin(), screen_states.end(), state) - screen_states.begin());
    };
    EXPECT_EQ(first_in(1), 1);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_EQ(fades[0], (std::pair<int, uint32_t>{first_in(1) + 15, 2}));
    EXPECT_EQ(std::count(screen_states.begin(), screen_states.end(), 1), 16 + 10);
    const uint64_t transition_frame = (3'799'999 + frame_us - 1) / frame_us;
    EXPECT_EQ(transition_clock, std::vector<uint64_t>{transition_frame * frame_us});
    const int track7_frame = static_cast<int>((10'000'000 + frame_us - 1) / frame_us);
    EXPECT_EQ(fades[1], (std::pair<int, uint32_t>{track7_frame + 1, 1}));
    EXPECT_EQ(std::count(screen_states.begin(), screen_states.end(), 8), 10);

    // Sound: 365 and 117 in the first frame at 2.0 s, 366 at 4.3 s, 10 at 27 299 999 µs.
    const auto frame_at = [&](uint64_t us) { return static_cast<int>((us + frame_us - 1) / frame_us); };
    EXPECT_EQ(sound_frames[365], frame_at(2'000'000));
    EXPECT_EQ(sound_frames[117], frame_at(2'000'000));
    EXPECT_EQ(sound_frames[366], frame_at(4'300'000));
    EXPECT_EQ(sound_frames[10], frame_at(27'299'999));
    EXPECT_EQ(sound_frames.size(), 4u);
    EXPECT_EQ(started, std::vector<uint32_t>(std::begin(messages), std::end(messages)));
}

}  // namespace
}  // namespace section69
