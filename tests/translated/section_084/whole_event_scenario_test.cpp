// Section 84's two events, each with all its machines played together
// through the runtime's own track step, frame by frame, until every machine
// stands at its end. The handler tables are cartridge data; each machine's
// handlers stand in the module in the order of its states, so its table here
// is its address range, and its slot and track follow what the handlers read
// of other machines: the conductor (or, in the first event, the message
// machine) is track 7's first machine; actor 1's machine is track 4's first
// (the actor track tests wait for its placement); track 2's first machine
// starts before the track-3 loads, whose machine is track 3's first (the
// effect and ramp machines wait for its state 2); the first event's opening
// camera is track 0's first (actor 1 waits for its state 56). Machines that
// nothing reads run where a slot is free. The actors are models (a posted
// motion keeps the actor busy for three frames and not ready for five); the
// leader's wait lists all wait on one puppet machine of track 8, which reaches
// its target a number of frames after each arm chosen so that the clock-timed
// cues of the other machines come before the leader's last wait; each message
// ends on its third call; the clock and the keyed timers run live. Actor 1
// starts at its placement: its task set-up (state 1) is not written, the cast
// stands in for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "testbench/event_runtime_stepper.h"

namespace section84 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;

struct Machine {
    const char* name;
    uint32_t track, first, last;
    int32_t start, end;
};
// The second event: the conductor leads on track 7; nothing reads the light
// set-up's or the fade gate's track.
const std::vector<Machine> second_event = {
    {"conductor", 7, 0x801EEC98, 0x801F184C, 0, 193},    {"lights", 0, 0x801EA858, 0x801EA990, 0, 9},
    {"camera", 2, 0x801E8C00, 0x801EA848, 0, 81},        {"task A object", 2, 0x801EA9A0, 0x801EAB3C, 0, 9},
    {"task B object", 3, 0x801EAB4C, 0x801EAD88, 0, 9},  {"actor 1", 4, 0x801EAD98, 0x801EB850, 2, 30},
    {"actor 17", 4, 0x801EB860, 0x801ED690, 0, 81},      {"actor 18", 4, 0x801ED6A0, 0x801EEA80, 0, 46},
    {"fade gate", 7, 0x801EEA90, 0x801EEC88, 0, 13},
};

// The first event: its message machine leads on track 7; the followers wait
// for the state of their track's first machine.
const std::vector<Machine> first_event = {
    {"message machine", 7, 0x801E7A6C, 0x801E8BF0, 0, 81}, {"opening camera", 0, 0x801E1BE0, 0x801E385C, 0, 62},
    {"lights", 1, 0x801E386C, 0x801E39C4, 0, 11},         {"task A object", 2, 0x801E39D4, 0x801E3B90, 0, 11},
    {"task B object", 3, 0x801E3BA0, 0x801E3E70, 0, 11},   {"track-3 follower", 3, 0x801E3E80, 0x801E3F54, 0, 10},
    {"effects", 3, 0x801E3F64, 0x801E4B68, 0, 22},         {"ramps", 3, 0x801E4B78, 0x801E4FA0, 0, 13},
    {"actor 1", 4, 0x801E4FB0, 0x801E5DDC, 2, 40},         {"track-4 follower", 4, 0x801E5DEC, 0x801E5FC4, 0, 12},
    {"actor 18", 4, 0x801E5FD4, 0x801E7854, 0, 62},        {"fades", 7, 0x801E7864, 0x801E7A5C, 0, 13},
};

// The track-7 waits of the actor machines: state, threshold S.
struct Track7Wait {
    int32_t state, threshold;
};
const std::map<std::string, std::vector<Track7Wait>> first_event_waits = {
    {"actor 1", {{10, 19}, {13, 24}, {20, 63}, {23, 68}}},
    {"actor 18", {{9, 3},   {12, 8},  {13, 11}, {16, 16}, {17, 19}, {20, 24}, {21, 27}, {24, 32}, {25, 35},
                  {28, 40}, {29, 43}, {32, 48}, {38, 55}, {41, 60}, {42, 63}, {45, 68}, {46, 71}, {49, 76}}},
};
const std::map<std::string, std::vector<Track7Wait>> second_event_waits = {
    {"actor 1", {{5, 3}, {8, 8}, {13, 37}, {16, 42}, {17, 99}, {20, 104}, {21, 147}, {24, 152}, {25, 155}, {28, 158}}},
    {"actor 17", {{5, 11},   {8, 14},   {9, 17},   {12, 22},  {18, 29},  {21, 34},  {22, 37},  {25, 42},  {26, 67},
                  {29, 72},  {30, 75},  {33, 80},  {34, 83},  {37, 88},  {38, 91},  {41, 96},  {42, 99},  {45, 104},
                  {46, 123}, {49, 128}, {50, 139}, {53, 144}, {54, 147}, {57, 152}, {58, 155}, {61, 158}, {62, 161},
                  {65, 166}, {66, 169}, {69, 174}, {70, 177}, {73, 182}, {74, 185}, {77, 190}}},
    {"actor 18", {{5, 3},   {8, 8},    {9, 17},   {12, 22},  {17, 45},  {20, 48},  {21, 51},  {24, 56},
                  {25, 59}, {28, 64},  {29, 107}, {32, 111}, {33, 115}, {36, 120}, {37, 131}, {40, 136}}},
};

class WholeEvent84 : public Section84Test {
protected:
    static constexpr uint32_t stepper_area = 0x80740000;
    static constexpr int32_t puppet_target = 10;
    static constexpr uint32_t object_a_array = 0x80750000, object_a_kind = object_a_array + 0x200;

    void SetUp() override {
        Section84Test::SetUp();
        world->record(285, s285::play_positional_sound_address);
        world->record(285, s285::set_shot_global_float_address);
        world->set_answer(s285::interpolate_camera_shot_address, 1);
        world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
        for (const uint32_t q : {s60::event_actor01_motion_is_address, s60::event_actor17_motion_is_address,
                                 s60::event_actor18_motion_is_address})
            world->record(60, q);
        actors.install(*world, false);
        cast.build_chain(4);
        cast.build_objects(6);
        cast.build_camera();
        // Task A's object array: one object, its kind record at +0x2C.
        mem.write_u32(0x8038D854, object_a_array);
        mem.write_u32(object_a_array, object_a_array + 0x100);
        mem.write_u32(object_a_array + 0x100 + 0x2C, object_a_kind);
        mem.write_u8(0x801BBD54, 0);  // no screen fade running
        world->set_state(8, 0, 0);
        world->set_message_length(3);
    }

    using Posted = ModelActors::Posted;
    ModelActors actors;
    struct Timed {
        testbench::ServiceCall call;
        uint64_t clock_us;
    };
    std::vector<Timed> calls;  // every service call, with the clock of its frame

    // Steps `event` (the conductor first on track 7) until every machine
    // stands at its end; the conductor's lists, from `lists_first` to
    // `lists_end`, all wait on the puppet, which reaches its target a few
    // frames after each arm. Checks that each machine went through its states
    // in turn and left each of its track-7 waits only in a frame that found
    // track 7 at or past the threshold and the waits satisfied.
    void play(const std::vector<Machine>& event, uint32_t lists_first, uint32_t lists_end,
              const std::map<std::string, std::vector<Track7Wait>>& track7_waits, int reach_delay) {
        for (uint32_t w = lists_first; w < lists_end; w += 12) mem.write_words(at(w), {8, 0, puppet_target});
        testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, stepper_area);
        std::vector<uint32_t> slot_of;
        for (const Machine& m : event) {
            slot_of.push_back(stepper.add(m.track, functions_between(m.first, m.last)));
            world->set_state(m.track, slot_of.back(), m.start);
        }
        ASSERT_EQ(event[0].track, 7u);
        ASSERT_EQ(slot_of[0], 0u);
        world->set_clock_us(0);
        world->clear_log();

        std::vector<std::vector<int32_t>> seen(event.size());
        for (size_t i = 0; i < event.size(); ++i) seen[i].push_back(event[i].start);
        // Track 7's state, and whether the armed waits stood satisfied, in the
        // frame each state was left.
        std::map<std::string, std::map<int32_t, int32_t>> left_with;
        std::map<std::string, std::map<int32_t, bool>> left_satisfied;
        int reach_at = -1, frame = 0;
        for (; frame < 20000; ++frame) {
            bool all_ended = true;
            for (size_t i = 0; i < event.size(); ++i)
                all_ended = all_ended && world->state(event[i].track, slot_of[i]) == event[i].end;
            if (all_ended) break;
            if (frame == reach_at) world->set_state(8, 0, puppet_target);
            const int32_t lead = world->state(7, 0);
            const uint64_t frame_clock = world->clock_us();
            const bool satisfied = world->waits_satisfied();
            std::vector<int32_t> before;
            for (size_t i = 0; i < event.size(); ++i) before.push_back(world->state(event[i].track, slot_of[i]));
            actors.age();
            ASSERT_TRUE(stepper.frame()) << "frame " << frame;
            for (const testbench::ServiceCall& c : world->calls()) {
                if (c.address == s60::arm_event_waits_address) world->set_state(8, 0, 0), reach_at = frame + reach_delay;
                calls.push_back({c, frame_clock});
            }
            world->clear_log();
            for (size_t i = 0; i < event.size(); ++i) {
                const int32_t now = world->state(event[i].track, slot_of[i]);
                if (now == before[i]) continue;
                seen[i].push_back(now);
                left_with[event[i].name][before[i]] = lead;
                left_satisfied[event[i].name][before[i]] = satisfied;
            }
        }
        for (size_t i = 0; i < event.size(); ++i) {
            const Machine& m = event[i];
            EXPECT_EQ(world->state(m.track, slot_of[i]), m.end) << m.name << " after " << frame << " frames";
            std::vector<int32_t> every;
            for (int32_t s = m.start; s <= m.end; ++s) every.push_back(s);
            EXPECT_EQ(seen[i], every) << m.name << ": its states in turn";
        }
        for (const auto& [name, waits] : track7_waits)
            for (const Track7Wait& w : waits) {
                ASSERT_EQ(left_with[name].count(w.state), 1u) << name << " state " << w.state;
                EXPECT_GE(left_with[name][w.state], w.threshold) << name << " state " << w.state;
                EXPECT_TRUE(left_satisfied[name][w.state]) << name << " state " << w.state;
            }
    }
    size_t count(uint32_t address) const {
        return static_cast<size_t>(
            std::count_if(calls.begin(), calls.end(), [address](const Timed& c) { return c.call.address == address; }));
    }
};

TEST_F(WholeEvent84, EveryMachineReachesItsEndBesideTheConductor) {
    play(second_event, 0x11B5C, 0x1200C, second_event_waits, 6);
    // The posts of each actor in its machine's order: per slot the motions'
    // base and their low bytes, t a timed post, p a plain one.
    const struct {
        uint32_t slot, base;
        const char* motions;
    } expected[] = {
        {0, 0x03480000, "p34 t34 p35 p3C p3C t3C p3C p3C p3C t3C p3C p3C p3C"},
        {1, 0x03480000, "p36 p36 t52 p52 t37 p37 t38 p38 p39 p3A p3A t3E p3E p40 p41 p40 p41 t3A p3A p3A p3A t3E p3E "
                        "t40 p40 p40 t3A p3A p3A p3A t40 p40 p41 t3F p3F t3B p3B"},
        {2, 0x03200000, "p4B p4B t50 p50 t3F p3F t43 p43 p52 p52 t51 p51 t4C p4C t51 p51 t4D p4D t51 p51 t4C p4C t51 p51 "
                        "t4E p4E t51 p51 t4E p4E"},
    };
    std::map<uint32_t, std::vector<Posted>> by_slot;
    for (const Posted& x : actors.posts) by_slot[x.slot].push_back(x);
    for (const auto& e : expected) {
        std::vector<Posted> want;
        std::istringstream words(e.motions);
        for (std::string w; words >> w;)
            want.push_back({e.slot, e.base + static_cast<uint32_t>(std::stoul(w.substr(1), nullptr, 16)), w[0] == 't'});
        EXPECT_EQ(by_slot[e.slot], want) << "slot " << e.slot;
    }

    // The conductor's 21 messages and 48 arms; the fade gate's two fades at
    // 1.0 s and 5.3 s; the light set's ambient colour.
    EXPECT_EQ(count(s285::start_timed_message_address), 21u);
    EXPECT_EQ(count(s60::arm_event_waits_address), 48u);
    std::vector<Timed> fades;
    for (const Timed& c : calls)
        if (c.call.address == s285::start_event_screen_fade_address) fades.push_back(c);
    ASSERT_EQ(fades.size(), 2u);
    // Each in the first frame at or past its time (a frame is 33,333 us).
    EXPECT_GE(fades[0].clock_us, 1'000'000u);
    EXPECT_LT(fades[0].clock_us, 1'033'333u);
    EXPECT_GE(fades[1].clock_us, 5'300'000u);
    EXPECT_LT(fades[1].clock_us, 5'333'333u);
    EXPECT_EQ(count(s60::set_event_ambient_color_address), 1u);
    for (const Timed& c : calls) {
        if (c.call.address == s60::set_event_ambient_color_address) {
            EXPECT_EQ((std::vector<uint32_t>{c.call.a0, c.call.a1, c.call.a2}), (std::vector<uint32_t>{53, 29, 10}));
        }
    }

    // Where the set-ups left the objects and the keyed timers.
    EXPECT_EQ(mem.f32(object_a_kind + 0xC), 0.0f);
    EXPECT_EQ(mem.u32(object_a_kind + 0x30), 0x8017AE98u);
    EXPECT_EQ(mem.f32(EventCast::record(0) + 0xC), 65.0f);
    EXPECT_EQ(mem.u32(EventCast::record(0) + 0x30), 0xC01DA0E8u);
    EXPECT_EQ((std::vector<float>{mem.f32(EventCast::kind(1) + 4), mem.f32(EventCast::kind(1) + 0xC)}),
              (std::vector<float>{10.5f, -42.0f}));
    EXPECT_EQ(mem.u16(EventCast::kind(1) + 0x12), 0x1800u);
    EXPECT_EQ(mem.f32(EventCast::kind(2) + 4), 12.5f);
    EXPECT_EQ(mem.u16(EventCast::kind(2) + 0x12), 4096u);
    EXPECT_EQ(mem.f32(EventCast::kind(3) + 0xC), float_at(0x12EF8));
    for (const uint32_t key : {0u, 1u, 2u}) EXPECT_EQ(world->timer_slot(4, key), 0u) << "timer (4, " << key << ")";
}

TEST_F(WholeEvent84, TheFirstEventsMachinesReachTheirEndsBesideItsMessageMachine) {
    play(first_event, 0x11324, 0x11504, first_event_waits, 120);

    // The message machine's own eight messages in order among its starts.
    const std::vector<uint32_t> own = {0xFC80, 0xFD2C, 0xFD7C, 0xFE50, 0xFF5C, 0xFFA4, 0x10020, 0x10084};
    size_t next = 0;
    for (const Timed& c : calls)
        if (c.call.address == s285::start_timed_message_address && next < own.size() && c.call.a1 == at(own[next])) ++next;
    EXPECT_EQ(next, own.size()) << "stopped before message " << next;
    // The fade machine's two fades, each in the first frame at or past its
    // time: 1.0 s and 15.1 s.
    std::vector<uint64_t> fades;
    for (const Timed& c : calls)
        if (c.call.address == s285::start_event_screen_fade_address) fades.push_back(c.clock_us);
    ASSERT_EQ(fades.size(), 2u);
    EXPECT_GE(fades[0], 1'000'000u);
    EXPECT_LT(fades[0], 1'033'333u);
    EXPECT_GE(fades[1], 15'100'000u);
    EXPECT_LT(fades[1], 15'133'333u);
    for (const uint32_t key : {0u, 2u}) EXPECT_EQ(world->timer_slot(4, key), 0u) << "timer (4, " << key << ")";
}

}  // namespace
}  // namespace section84
