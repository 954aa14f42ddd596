// Section 99's twelve machines played together through the runtime's own
// track step, frame by frame (33,333 us), from state 0 until each stands at
// its end, then to 20 s. The handler tables are cartridge data; each
// machine's handlers stand in the module in the order of its states, so its
// table here is its address range as listed below (the routines with direct
// callers, the light sweep step 0x801E2FA0 and the scroll 0x801E4558, left
// out). The tracks follow what the handlers read of other machines: the
// message machine is track 7's first (the camera and actor 17 follow its
// progress), the camera track 0's first (actors 1 and 17 wait for its
// states), the track-3 model machine track 3's first (the lifts, the column
// and the follower wait for its state 2), actor 1's machine track 4's first
// (actors 2 and 17 wait for its state 2), actor 17 track 4's third. The
// lights and the fades run on free tracks. The five wait lists (+0x5110,
// +0x5128, +0x5140, +0x5158, +0x5170, two triples each) are synthetic: each
// names the camera (track 0, machine 0) and actor 17 (track 4, machine 2) at
// the states where they wait for that pass (the second list the camera
// twice, actor 17 not waiting for it). Each shot ends on its first call; the
// actors are always idle and ready; each message ends on its third call; the
// clock and the keyed timers run live; every timer divisor is 1e6 (seconds).
// Actor 2's machine ends in state 23, the end of its chain (its states 24
// and 25 are reached by no result).
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "section99_fixture.h"
#include "testbench/whole_event_play.h"
#include "velquora/section_006.h"

namespace section99 {
namespace {

using testbench::EventCast;

const std::vector<testbench::EventMachine> machines = {
    {"message", 7, 0x801E6398, 0x801E68A4, 23},      {"camera", 0, 0x801E1BE0, 0x801E2F54, 33},
    {"lights", 1, 0x801E2F64, 0x801E312C, 5},        {"track-3 models", 3, 0x801E3154, 0x801E3824, 5},
    {"track-3 follower", 3, 0x801E3834, 0x801E38A8, 4}, {"object-2 lift", 3, 0x801E38B8, 0x801E3E10, 14},
    {"object-3 lift", 3, 0x801E3E20, 0x801E4378, 14}, {"column", 3, 0x801E4388, 0x801E46A0, 5},
    {"actor 1", 4, 0x801E46C8, 0x801E5178, 30},      {"actor 2", 4, 0x801E5188, 0x801E5698, 23},
    {"actor 17", 4, 0x801E56A8, 0x801E61C8, 30},     {"screen fade", 5, 0x801E61D8, 0x801E6388, 8},
};
const std::vector<uint32_t> routines = {0x801E2FA0, 0x801E4558};
using testbench::first_frame_at;
using testbench::TimedCall;
constexpr uint64_t frame_us = testbench::play_frame_us;

class WholeEvent99 : public Section99Shots {
protected:
    static constexpr uint32_t stepper_area = 0x80740000;
    void SetUp() override {
        Section99Shots::SetUp();
        world->record(285, s285::set_shot_global_float_address);
        cast.build_chain(3);
        cast.build_objects(16);
        cast.build_camera();
        mem.write_u32(0x8038D8CC, 0x80650000);
        world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        world->set_answer(s285::interpolate_camera_shot_address, 1);
        world->set_answer(velquora::section_6::collect_task_objects_address, 16);
        for (const uint32_t a : {s60::event_actor01_is_ready_address, s60::event_actor02_is_ready_address,
                                 s60::event_actor17_is_ready_address})
            world->set_answer(a, 1);
        for (const uint32_t a : {s60::event_actor01_busy_address, s60::event_actor02_busy_address,
                                 s60::event_actor17_busy_address})
            world->set_answer(a, 0);
        for (const uint32_t d : {0x5668u, 0x5670u, 0x5680u, 0x5690u, 0x5698u, 0x56A8u}) mem.write_f64(at(d), 1'000'000.0);
        mem.write_u8(0x801BBD54, 0);
        world->set_message_length(3);
        // The five wait lists: the camera (track 0, machine 0) and actor 17
        // (track 4, machine 2) at the states where they wait for each pass.
        write_waits(at(0x5110), {{0, 0, 11}, {4, 2, 14}});
        write_waits(at(0x5128), {{0, 0, 12}, {0, 0, 12}});
        write_waits(at(0x5140), {{0, 0, 15}, {4, 2, 19}});
        write_waits(at(0x5158), {{0, 0, 16}, {4, 2, 20}});
        write_waits(at(0x5170), {{0, 0, 19}, {4, 2, 24}});
    }
    std::vector<TimedCall> of(uint32_t address) const { return run.of(address); }
    testbench::WholeEventRun run;
    const std::vector<TimedCall>& calls = run.calls;
    testbench::EventCast cast{mem};
};

TEST_F(WholeEvent99, EveryMachineReachesItsEndBesideTheMessages) {
    std::vector<std::vector<uint32_t>> tables;
    for (const testbench::EventMachine& m : machines)
        tables.push_back(testbench::without_routines(functions_between(m.first, m.last), routines));
    ASSERT_TRUE(
        testbench::play_whole_event(*world, mem, rdram(), &ctx, stepper_area, machines, tables, 20'000'000, run));
    ASSERT_EQ(run.slots[0], 0u);
    ASSERT_EQ(run.slots[10], 2u) << "actor 17 is track 4's third machine";
    for (size_t i = 0; i < machines.size(); ++i) {
        const testbench::EventMachine& m = machines[i];
        EXPECT_EQ(world->state(m.track, run.slots[i]), m.end) << m.name;
        std::vector<int32_t> every;
        for (int32_t s = 0; s <= m.end; ++s)
            if (std::string(m.name) != "actor 2" || s < 14 || s > 16) every.push_back(s);
        EXPECT_EQ(run.states[i], every) << m.name << ": its states in turn (actor 2's state 13 passes over 14 to 16)";
    }

    // The message machine's calls in the order of its states: three
    // messages, five arms of two waits, five clears.
    namespace s285n = velquora::section_285;
    std::vector<std::string> chain;
    for (const TimedCall& c : calls) {
        if (c.call.address == s285n::start_timed_message_address) chain.push_back("m " + std::to_string(c.call.a1 - base));
        if (c.call.address == s60::arm_event_waits_address) chain.push_back("a " + std::to_string(c.call.a0));
        if (c.call.address == s60::clear_event_waits_address) chain.push_back("c");
    }
    EXPECT_EQ(chain, (std::vector<std::string>{"m " + std::to_string(0x4CE0), "a 2", "c", "a 2",
                                               "m " + std::to_string(0x4D40), "c", "a 2", "c", "a 2",
                                               "m " + std::to_string(0x4D98), "c", "a 2", "c"}));

    // The sounds in order: the first shot's and the model builder's on the
    // second frame, actor 17's, the second fade's at 9,433,333 us, the shot
    // of state 23 at its end, actor 1's state 28.
    constexpr uint64_t any = ~0ull;
    const struct {
        uint32_t id;
        uint64_t clock;
    } sounds[] = {{0x66, frame_us}, {573, frame_us}, {574, any}, {8, first_frame_at(9'433'333)}, {1415, any},
                  {0x23F, any}};
    const std::vector<TimedCall> played = of(s285::play_event_sound_address);
    ASSERT_EQ(played.size(), std::size(sounds));
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].call.a0, sounds[i].id) << "sound " << i;
        if (sounds[i].clock != any) {
            EXPECT_EQ(played[i].clock_us, sounds[i].clock) << "sound " << i;
        }
    }

    // The fades at 1 s and at 9,433,333 us, black over 30 frames, the
    // second in mode 1 and just before its sound.
    const std::vector<TimedCall> fades = of(s285::start_event_screen_fade_address);
    ASSERT_EQ(fades.size(), 2u);
    const std::vector<uint32_t> fade_args[] = {{0, 0, 0, 30, 0, 2}, {0, 0, 0, 30, 0, 1}};
    const uint64_t fade_clocks[] = {first_frame_at(1'000'000), first_frame_at(9'433'333)};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((std::vector<uint32_t>{fades[i].call.a1, fades[i].call.a2, fades[i].call.a3, fades[i].stack0,
                                         fades[i].stack1, fades[i].stack2}),
                  fade_args[i])
            << "fade " << i;
        EXPECT_EQ(fades[i].clock_us, fade_clocks[i]) << "fade " << i;
    }

    // The first shot's scalar on its one call; state 25's eye.
    const std::vector<TimedCall> scalar = of(s285::set_shot_global_float_address);
    ASSERT_EQ(scalar.size(), 1u);
    EXPECT_EQ(scalar[0].call.f12, 5.0f);
    const std::vector<TimedCall> eye = of(s285::set_camera_eye_address);
    ASSERT_FALSE(eye.empty());
    EXPECT_EQ((std::vector<float>{eye.back().call.f12, eye.back().call.f14, std::bit_cast<float>(eye.back().call.a2)}),
              (std::vector<float>{-43.5f, 5.5f, 53.4f}));

    // The lifts' first two descents: 2.5 s and the f32 0x3EAAAAB0 seconds on
    // their timers (3, 2) and (3, 3), each stopped on the first frame its
    // length has run.
    std::vector<TimedCall> timer_calls;
    for (const TimedCall& c : calls)
        if ((c.call.address == s60::start_event_timer_address || c.call.address == s60::stop_event_timer_address) &&
            c.call.a0 == 3)
            timer_calls.push_back(c);
    ASSERT_GE(timer_calls.size(), 8u);
    const double lengths_us[] = {2'500'000.0, static_cast<double>(std::bit_cast<float>(0x3EAAAAB0u)) * 1e6};
    for (uint32_t k = 0; k < 2; ++k)
        for (uint32_t j = 0; j < 2; ++j) {
            const TimedCall& start = timer_calls[4 * k + j];
            const TimedCall& stop = timer_calls[4 * k + 2 + j];
            EXPECT_EQ(start.call.address, s60::start_event_timer_address);
            EXPECT_EQ(stop.call.address, s60::stop_event_timer_address);
            EXPECT_EQ((std::vector<uint32_t>{start.call.a1, stop.call.a1}), (std::vector<uint32_t>{2 + j, 2 + j}));
            const uint64_t frames = static_cast<uint64_t>(std::ceil(lengths_us[k] / static_cast<double>(frame_us)));
            EXPECT_EQ(stop.clock_us, start.clock_us + frames * frame_us) << "descent " << k << " timer " << 2 + j;
        }
}

}  // namespace
}  // namespace section99
