// Section 96's fifteen machines played together through the runtime's own
// track step, frame by frame (33,333 us), from state 0 until each stands at
// its end, then to 30 s. The handler tables are cartridge data; each
// machine's handlers stand in the module in the order of its states, so its
// table here is its address range as listed below (the routines with direct
// callers, the light sweep step 0x801E2CF8 and the pulse's reset 0x801E3CA4
// and step 0x801E3CB8, left out). The tracks follow what the handlers read of
// other machines: the camera is track 0's first machine (actor 1 waits for
// its states 6 and 12); the track-3 object machine is track 3's first (its
// followers wait for its state 2) and the object-2 rise its third (the
// camera's anchored shot waits for that machine's state 2); the actor machine
// is track 4's first (actor 2 waits for its state 2). The lights, the model
// and the fades run on free tracks. The module arms no waits, so no wait list
// is written. Each shot ends on its first call; the actors are always idle
// and ready and their motion records never match; the clock and the keyed
// timers run live; every timer divisor is 1e6 (seconds). The actor-2 machine
// holds in state 8 (its sequence stays at step 11) and the grey pulse in
// state 2, their ends here.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "section96_fixture.h"
#include "testbench/whole_event_play.h"
#include "velquora/section_006.h"

namespace section96 {
namespace {

using testbench::EventCast;

const std::vector<testbench::EventMachine> machines = {
    {"camera", 0, 0x801E1BE0, 0x801E2CAC, 17},         {"lights", 1, 0x801E2CBC, 0x801E2E84, 5},
    {"track-2 model", 2, 0x801E2EAC, 0x801E3008, 5},   {"track-3 objects", 3, 0x801E3018, 0x801E3724, 4},
    {"object-1 slide", 3, 0x801E3734, 0x801E387C, 4},  {"object-2 rise", 3, 0x801E388C, 0x801E39F8, 3},
    {"object-3 rise", 3, 0x801E3A08, 0x801E3B68, 3},   {"progress A", 3, 0x801E3B78, 0x801E3BDC, 3},
    {"progress B", 3, 0x801E3BEC, 0x801E3C50, 3},      {"grey pulse", 3, 0x801E3C60, 0x801E3F28, 2},
    {"effect set", 3, 0x801E3F38, 0x801E439C, 3},      {"coloured effects", 3, 0x801E43AC, 0x801E4568, 3},
    {"actor 1", 4, 0x801E4578, 0x801E51A4, 19},        {"actor 2", 4, 0x801E51B4, 0x801E5AA0, 8},
    {"screen fade", 5, 0x801E5AB0, 0x801E5C40, 5},
};
const std::vector<uint32_t> routines = {0x801E2CF8, 0x801E3CA4, 0x801E3CB8};

using testbench::first_frame_at;
using testbench::TimedCall;
constexpr uint64_t frame_us = testbench::play_frame_us;
// The clock of the first frame on which a timer started on the frame at
// `start` has run `us`.
constexpr uint64_t timer_ends(uint64_t start, uint64_t us) { return start + first_frame_at(us); }

class WholeEvent96 : public Section96Shots {
protected:
    static constexpr uint32_t stepper_area = 0x80740000;

    void SetUp() override {
        Section96Shots::SetUp();
        world->record(285, s285::set_shot_global_float_address);
        cast.build_chain(2);
        cast.build_objects(8);
        cast.build_camera();
        mem.write_u32(0x8038D8CC, 0x80650000);
        world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        world->set_answer(velquora::section_6::collect_task_objects_address, 7);
        world->set_answer(s60::event_actor01_is_ready_address, 1);
        world->set_answer(s60::event_actor02_is_ready_address, 1);
        world->set_answer(s60::event_actor01_busy_address, 0);
        world->set_answer(s60::event_actor02_busy_address, 0);
        for (const uint32_t d : {0x51B8u, 0x51C0u, 0x51D8u, 0x51E0u, 0x5228u, 0x5190u, 0x5198u, 0x51A0u, 0x51A8u})
            mem.write_f64(at(d), 1'000'000.0);
        mem.write_u8(0x801BBD54, 0);  // no scene flag: the fades run
    }
    // Plays every machine from state 0 to 30 s (past 28.8 s every machine
    // stands at its end; the last frames show it stays); checks that each
    // went through its states in turn.
    void play() {
        std::vector<std::vector<uint32_t>> tables;
        for (const testbench::EventMachine& m : machines)
            tables.push_back(testbench::without_routines(functions_between(m.first, m.last), routines));
        ASSERT_TRUE(testbench::play_whole_event(*world, mem, rdram(), &ctx, stepper_area, machines, tables,
                                                30'000'000, run));
        ASSERT_EQ(run.slots[5], 2u) << "the object-2 rise is track 3's third machine";
        for (size_t i = 0; i < machines.size(); ++i) {
            const testbench::EventMachine& m = machines[i];
            EXPECT_EQ(world->state(m.track, run.slots[i]), m.end) << m.name;
            std::vector<int32_t> every;
            for (int32_t s = 0; s <= m.end; ++s)
                if (std::string(m.name) != "object-1 slide" || s != 3) every.push_back(s);
            EXPECT_EQ(run.states[i], every) << m.name << ": its states in turn";
        }
    }
    std::vector<TimedCall> of(uint32_t address) const { return run.of(address); }
    testbench::WholeEventRun run;
    const std::vector<TimedCall>& calls = run.calls;
    testbench::EventCast cast{mem};
};

TEST_F(WholeEvent96, EveryMachineReachesItsEndWithItsSoundsFadesAndTimers) {
    play();
    // The sounds in order, each with the clock of its frame: the first shot's,
    // the seven objects', the slide's and the effect set's; actor 1's idle
    // cue; the two timed effects and the rise of object 2; actor 2's; the
    // second fade's.
    const uint64_t set_up = frame_us, slide = 2 * frame_us;
    const struct {
        uint32_t id;
        uint64_t clock;
    } sounds[] = {{118, 0},
                  {1718, set_up},
                  {585, slide},
                  {584, slide},
                  {1655, timer_ends(slide, 2'000'000) + frame_us},
                  {586, first_frame_at(15'700'000)},
                  {1508, first_frame_at(16'300'001) + 2 * frame_us},
                  {587, first_frame_at(18'800'001)},
                  {586, first_frame_at(18'800'001)},
                  {8, first_frame_at(26'800'001) + frame_us}};
    const std::vector<TimedCall> played = of(s285::play_event_sound_address);
    ASSERT_EQ(played.size(), std::size(sounds));
    for (size_t i = 0; i < played.size(); ++i) {
        EXPECT_EQ(played[i].call.a0, sounds[i].id) << "sound " << i;
        EXPECT_EQ(played[i].clock_us, sounds[i].clock) << "sound " << i << " (" << sounds[i].id << ")";
    }

    // The fades: out over 30 frames at 0.5 s, then over 60 frames one frame
    // after the wait for 26,800,001 us; the sound of the second after it.
    const std::vector<TimedCall> fades = of(s285::start_event_screen_fade_address);
    ASSERT_EQ(fades.size(), 2u);
    const std::vector<uint32_t> fade_args[] = {{0, 0, 0, 30, 0, 2}, {0, 0, 0, 60, 0, 1}};
    const uint64_t fade_clocks[] = {first_frame_at(500'000), first_frame_at(26'800'001) + frame_us};
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ((std::vector<uint32_t>{fades[i].call.a1, fades[i].call.a2, fades[i].call.a3, fades[i].stack0,
                                         fades[i].stack1, fades[i].stack2}),
                  fade_args[i])
            << "fade " << i;
        EXPECT_EQ(fades[i].clock_us, fade_clocks[i]) << "fade " << i;
    }

    // The keyed timers: each start and stop with its clock; the slides of
    // 7.5 s and walks of 2 s from the step after the set-ups, actor 1's move
    // of 2.3 s from 13.1 s, the rises of 10 s from 18.8 s, actor 1's rise
    // stopped at 28.800001 s.
    const uint64_t move = first_frame_at(13'100'000), rise = first_frame_at(18'800'001);
    const struct {
        uint32_t service, a, b;
        uint64_t clock;
    } timers[] = {
        {s60::start_event_timer_address, 3, 0, slide},
        {s60::start_event_timer_address, 3, 1, slide},
        {s60::start_event_timer_address, 4, 0, slide},
        {s60::start_event_timer_address, 4, 1, slide},
        {s60::stop_event_timer_address, 4, 0, timer_ends(slide, 2'000'000)},
        {s60::stop_event_timer_address, 4, 1, timer_ends(slide, 2'000'000)},
        {s60::stop_event_timer_address, 3, 0, timer_ends(slide, 7'500'000)},
        {s60::stop_event_timer_address, 3, 1, timer_ends(slide, 7'500'000)},
        {s60::start_event_timer_address, 4, 0, move},
        {s60::stop_event_timer_address, 4, 0, timer_ends(move, 2'300'001)},
        {s60::start_event_timer_address, 4, 0, first_frame_at(16'300'001) + frame_us},
        {s60::start_event_timer_address, 3, 2, rise},
        {s60::start_event_timer_address, 3, 3, rise},
        {s60::start_event_timer_address, 4, 1, rise},
        {s60::stop_event_timer_address, 4, 0, first_frame_at(28'800'001)},
        {s60::stop_event_timer_address, 3, 2, timer_ends(rise, 10'000'000)},
        {s60::stop_event_timer_address, 3, 3, timer_ends(rise, 10'000'000)},
    };
    std::vector<TimedCall> seen;
    for (const TimedCall& c : calls)
        if (c.call.address == s60::start_event_timer_address || c.call.address == s60::stop_event_timer_address)
            seen.push_back(c);
    ASSERT_EQ(seen.size(), std::size(timers));
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ((std::vector<uint64_t>{seen[i].call.address, seen[i].call.a0, seen[i].call.a1, seen[i].clock_us}),
                  (std::vector<uint64_t>{timers[i].service, timers[i].a, timers[i].b, timers[i].clock}))
            << "timer call " << i;
    }

    // Each actor's posts in order: t a timed post, p a plain one; with the
    // clock of the frame where a clock wait gates the post.
    constexpr uint64_t any = ~0ull;
    const struct {
        uint32_t slot;
        char kind;
        uint32_t motion, p2;
        float value;
        uint64_t clock;
    } posts[] = {
        {0, 'p', 0x01680040, 0x1100, 1.0f, any}, {0, 't', 0x0348005E, 0, 8.0f, any},
        {0, 'p', 0x0348005E, 0, 6.0f, any},      {0, 't', 0x0410002B, 0, 8.0f, any},
        {0, 'p', 0x0410002B, 0, 5.0f, any},      {0, 't', 0x0410002E, 0, 8.0f, any},
        {0, 'p', 0x0410002E, 0, 4.0f, any},      {0, 't', 0x0348005E, 0, 8.0f, any},
        {0, 'p', 0x0348005E, 0x100, 1.0f, any},  {0, 't', 0x04100029, 0, 5.0f, any},
        {0, 'p', 0x04100029, 0, 1.0f, any},      {0, 'p', 0x01680040, 1, 1.0f, first_frame_at(11'850'000)},
        {0, 'p', 0x01680040, 4352, 1.0f, move},  {0, 'p', 0x0348005F, 1, 1.0f, timer_ends(move, 2'300'001)},
        {0, 'p', 0x0348005F, 0, 3.0f, first_frame_at(16'300'001)},
        {0, 't', 0x0348005E, 0, 5.0f, any},      {0, 'p', 0x0348005E, 0x100, 6.0f, any},
        {1, 'p', 0x04100000, 4352, 3.0f, slide}, {1, 't', 0x02A80032, 0, 5.0f, first_frame_at(9'100'000)},
        {1, 'p', 0x02A80032, 256, 3.0f, any},    {1, 'p', 0x0348008E, 1, 1.0f, first_frame_at(15'400'000)},
        {1, 'p', 0x0348008E, 0, 2.0f, first_frame_at(16'300'001)},
        {1, 't', 0x02A80004, 0, 10.0f, any},     {1, 'p', 0x02A80004, 0x100, 1.5f, any},
        {1, 't', 0x0348008C, 0, 3.0f, rise},     {1, 'p', 0x0348008C, 0, 5.0f, any},
        {1, 't', 0x0348008D, 0, 3.0f, any},      {1, 'p', 0x0348008D, 0, 5.0f, any},
        {1, 't', 0x02A80005, 0, 3.0f, any},      {1, 'p', 0x02A80005, 0x100, 1.5f, any},
        {1, 't', 0x02A80059, 0, 15.0f, first_frame_at(20'800'001)},
    };
    for (const uint32_t slot : {0u, 1u}) {
        std::vector<std::string> got, want;
        for (const TimedCall& c : calls) {
            const bool timed = c.call.address == s60::post_actor_timed_motion_address;
            if ((timed || c.call.address == s60::post_actor_motion_address) && c.call.a0 == slot)
                got.push_back(std::string(1, timed ? 't' : 'p') + " " + std::to_string(c.call.a1) + " " +
                              std::to_string(c.call.a3) + " " + std::to_string(std::bit_cast<float>(c.stack0)));
        }
        for (const auto& e : posts)
            if (e.slot == slot)
                want.push_back(std::string(1, e.kind) + " " + std::to_string(e.motion) + " " + std::to_string(e.p2) +
                               " " + std::to_string(e.value));
        EXPECT_EQ(got, want) << "slot " << slot;
    }
    for (const auto& e : posts) {
        if (e.clock == any) continue;
        const uint32_t service =
            e.kind == 't' ? s60::post_actor_timed_motion_address : s60::post_actor_motion_address;
        // The order is checked above; here the gated post stands in its frame.
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const TimedCall& c) {
            return c.call.address == service && c.call.a0 == e.slot && c.call.a1 == e.motion && c.call.a3 == e.p2 &&
                   c.clock_us == e.clock;
        })) << std::hex << e.motion << " p2 " << e.p2 << std::dec << " at " << e.clock;
    }

    // The first shot's scalar; the light sweep on every frame from its
    // set-up on, 16 to 108 and again; the effects: thirteen of the set, two
    // timed ones, the first entered once more.
    const std::vector<TimedCall> scalar = of(s285::set_shot_global_float_address);
    ASSERT_EQ(scalar.size(), 1u);
    EXPECT_EQ(scalar[0].call.f12, 5.0f);
    const std::vector<TimedCall> sweep = of(s60::set_event_light_direction_address);
    std::vector<uint32_t> x;
    for (const TimedCall& c : sweep)
        if (c.clock_us > set_up) x.push_back(c.call.a1);
    ASSERT_GT(x.size(), 800u);
    for (size_t i = 0; i < x.size(); ++i) ASSERT_EQ(x[i], 16u + 4u * (i % 24)) << "sweep step " << i;
    EXPECT_EQ(of(s60::spawn_scripted_event_effect_address).size(), 13u);
    EXPECT_EQ(of(s60::spawn_event_effect_c_address).size(), 2u);
    const std::vector<TimedCall> pushed = of(s285::push_effect_entry_address);
    ASSERT_EQ(pushed.size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{pushed[0].call.a0, pushed[0].call.a1}), (std::vector<uint32_t>{2, 0}));

    // Where the objects stand: the slides one frame short of -5 and 20; the
    // actors at their last placements.
    EXPECT_GT(mem.f32(EventCast::record(0) + 4), -5.1f);
    EXPECT_LT(mem.f32(EventCast::record(0) + 4), -5.0f);
    EXPECT_LT(mem.f32(EventCast::record(1) + 4), 20.1f);
    EXPECT_GT(mem.f32(EventCast::record(1) + 4), 20.0f);
    const uint32_t actor1 = EventCast::kind(1), actor2 = EventCast::kind(2);
    EXPECT_EQ((std::vector<float>{mem.f32(actor1 + 4), mem.f32(actor1 + 0xC)}), (std::vector<float>{-46.0f, 58.0f}));
    EXPECT_EQ(mem.u16(actor1 + 0x12), 7122u);
    EXPECT_EQ((std::vector<float>{mem.f32(actor2 + 4), mem.f32(actor2 + 0xC)}), (std::vector<float>{-62.5f, 64.0f}));
    EXPECT_EQ(mem.u16(actor2 + 0x12), 0x1800u);
}

}  // namespace
}  // namespace section96
