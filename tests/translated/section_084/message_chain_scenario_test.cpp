// Section 84's long message chain (the conductor machine, states 0 to 193)
// played through the runtime's own track step. Its handler table is
// cartridge data; here the module's handlers from 0x801EEC98 to 0x801F184C in
// address order stand in for it, one per state. The chain's handlers that
// are not written yet run as one stand-in that acts by the shape of the
// current state (its state, list or record), the written ones as they are. Each
// message finishes on its third run_timed_message call; each wait list is
// met two frames after it is armed, every other list one past its targets.
// Checked: the states frame by frame, the 21 messages in order, every clear
// and arm at its state with exactly its slice of the 100 triples, and the
// idle end in 193. Then the camera machine beside it, to both ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_runtime_stepper.h"
#include "velquora/event_overlay/section_084_rows.h"
#include "zephr/sections.h"

namespace section84 {
namespace {

namespace rows = velquora::event_overlay::section_84;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using Wait = testbench::EventWorld::Wait;

constexpr uint32_t first_handler = 0x801EEC98, last_handler = 0x801F184C;
constexpr int32_t idle_state = 193;

// The shape of each state's handler: R returns the next state (193 keeps
// 193), C clears the waits, A arms a list, W waits for the armed list, M
// starts a message, T waits for it to finish.
const std::string shapes =
    "RRAWMTCAWCAWCAWCAWMTCAWCRRRRAWMTCAWCAWMTCAWCAWCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMT"
    "CAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWCAWCAWMTCAWCAWMTCAWCAWMTCAWCAWMTCAWCRR";

// The arms in state order: state, triple count, list (module offset). The
// lists are the slices of one array of 100 triples, 0x11B5C to 0x1200C.
struct Arm {
    int32_t state;
    uint32_t count, list;
};
constexpr Arm arms[] = {
    {2, 3, 0x11B5C},   {7, 3, 0x11B80},   {10, 2, 0x11BA4},  {13, 2, 0x11BBC},  {16, 3, 0x11BD4},  {21, 3, 0x11BF8},
    {28, 2, 0x11C1C},  {33, 2, 0x11C34},  {36, 3, 0x11C4C},  {41, 3, 0x11C70},  {44, 2, 0x11C94},  {47, 2, 0x11CAC},
    {50, 2, 0x11CC4},  {55, 2, 0x11CDC},  {58, 2, 0x11CF4},  {63, 2, 0x11D0C},  {66, 2, 0x11D24},  {71, 2, 0x11D3C},
    {74, 1, 0x11D54},  {79, 1, 0x11D60},  {82, 2, 0x11D6C},  {87, 2, 0x11D84},  {90, 1, 0x11D9C},  {95, 1, 0x11DA8},
    {98, 3, 0x11DB4},  {103, 3, 0x11DD8}, {106, 2, 0x11DFC}, {111, 2, 0x11E14}, {114, 1, 0x11E2C}, {119, 1, 0x11E38},
    {122, 2, 0x11E44}, {127, 2, 0x11E5C}, {130, 1, 0x11E74}, {135, 1, 0x11E80}, {138, 2, 0x11E8C}, {143, 2, 0x11EA4},
    {146, 3, 0x11EBC}, {151, 3, 0x11EE0}, {154, 3, 0x11F04}, {157, 3, 0x11F28}, {160, 2, 0x11F4C}, {165, 2, 0x11F64},
    {168, 2, 0x11F7C}, {173, 2, 0x11F94}, {176, 2, 0x11FAC}, {181, 2, 0x11FC4}, {184, 2, 0x11FDC}, {189, 2, 0x11FF4},
};
// The messages in state order: state, record (module offset).
struct Message {
    int32_t state;
    uint32_t record;
};
constexpr Message messages[] = {
    {4, 0x100D8},   {18, 0x1015C},  {30, 0x10198},  {38, 0x101F0},  {52, 0x10280},  {60, 0x103C4},  {68, 0x10490},
    {76, 0x105C0},  {84, 0x106EC},  {92, 0x10768},  {100, 0x10790}, {108, 0x10904}, {116, 0x10984}, {124, 0x109E0},
    {132, 0x10AAC}, {140, 0x10B08}, {148, 0x10BE0}, {162, 0x10C34}, {170, 0x10D1C}, {178, 0x10DD0}, {186, 0x10E30},
};

// List k's triple j: track 8, machine (k + j) % 20, target 10 + 2k (no
// machine of an earlier list stands at a later list's target).
Wait triple(uint32_t k, uint32_t j) { return {8, (k + j) % 20, 10 + 2 * k}; }

class MessageChain84;
MessageChain84* running = nullptr;

class MessageChain84 : public Section84Test {
protected:
    static constexpr uint32_t track = 6;
    static constexpr uint32_t stepper_area = 0x80740000, arm_buffer = 0x80742000;

    void TearDown() override {
        for (const auto& [address, before] : mapped_before) zephr::map_function(static_cast<int32_t>(address), before);
        running = nullptr;
        Section84Test::TearDown();
    }

    // The chain's handlers that no row table holds yet are mapped to one
    // stand-in that acts by the shape of the conductor's current state; the
    // written ones (the waits, clears, arms, message starts and waits, and
    // the idle return of this range) run as they are.
    void stand_in_for_unwritten(const std::vector<uint32_t>& table) {
        std::set<uint32_t> written;
        const auto add = [&](const auto& rows_of) {
            for (const auto& row : rows_of) written.insert(row.address);
        };
        add(rows::waits_gate), add(rows::timed_message_gate), add(rows::clear_waits), add(rows::arm_waits);
        add(rows::timed_message_start), add(rows::constant);
        running = this;
        for (const uint32_t address : table) {
            if (written.count(address) != 0) {
                ++written_in_chain;
                continue;
            }
            unwritten.insert(address);
            mapped_before.push_back({address, zephr::find_mapped_function(static_cast<int32_t>(address))});
            zephr::map_function(static_cast<int32_t>(address), stand_in);
        }
    }
    // The 48 lists' triples in the image, their machines at 0; each message
    // finishes on its third call.
    void write_lists() {
    for (uint32_t k = 0; k < std::size(arms); ++k)
        for (uint32_t j = 0; j < arms[k].count; ++j) {
            const Wait w = triple(k, j);
            mem.write_words(at(arms[k].list) + 12 * j, {w.track, w.machine, w.target});
        }
    for (uint32_t m = 0; m < 20; ++m) world->set_state(8, m, 0);
    world->set_message_length(3);
    }
    static void stand_in(uint8_t* r, zephr_context* c) { running->act(r, c); }
    void act(uint8_t* r, zephr_context* c) {
        const int32_t s = world->state(track, 0);
        stood_in.push_back(s);
        int32_t next = s == idle_state ? s : s + 1;
        switch (shapes.at(static_cast<size_t>(s))) {
            case 'R': break;
            case 'C': testbench::call_guest(r, c, s60::clear_event_waits_address); break;
            case 'A': {
                const Arm arm = *std::find_if(std::begin(arms), std::end(arms), [s](const Arm& a) { return a.state == s; });
                for (uint32_t w = 0; w < 3 * arm.count; ++w) mem.write_u32(arm_buffer + 4 * w, mem.u32(at(arm.list) + 4 * w));
                testbench::call_guest(r, c, s60::arm_event_waits_address, {arm.count, arm_buffer});
                break;
            }
            case 'W':
                if (testbench::call_guest(r, c, s60::event_waits_satisfied_address).v0_s32() == 0) next = s;
                break;
            case 'M': {
                const Message m = *std::find_if(std::begin(messages), std::end(messages), [s](const Message& x) { return x.state == s; });
                testbench::call_guest(r, c, s285::start_timed_message_address, {testbench::F32{0.0f}, at(m.record)});
                break;
            }
            case 'T':
                if (testbench::call_guest(r, c, s285::run_timed_message_address).v0_s32() == 0) next = s;
                break;
        }
        c->r2 = static_cast<gpr>(next);
    }
    int written_in_chain = 0;
    std::set<uint32_t> unwritten;
    std::vector<int32_t> stood_in;  // the states run by the stand-in, one per call
    std::vector<std::pair<uint32_t, zephr_func_t*>> mapped_before;
};

// The chain's own tables agree: the shapes name one arm per listed arm and
// one start per listed message, and the lists cover the array without a gap.
TEST_F(MessageChain84, TheChainsArmsAndMessagesFollowItsShapes) {
    ASSERT_EQ(shapes.size(), 194u);
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), 'A'), static_cast<long>(std::size(arms)));
    EXPECT_EQ(std::count(shapes.begin(), shapes.end(), 'M'), static_cast<long>(std::size(messages)));
    uint32_t next_list = 0x11B5C;
    for (const Arm& a : arms) {
        EXPECT_EQ(shapes[static_cast<size_t>(a.state)], 'A') << a.state;
        EXPECT_EQ(shapes[static_cast<size_t>(a.state) + 1], 'W') << a.state;
        EXPECT_EQ(a.list, next_list) << a.state;
        next_list += 12 * a.count;
    }
    EXPECT_EQ(next_list, 0x1200Cu);
    for (const Message& m : messages) EXPECT_EQ(shapes.substr(static_cast<size_t>(m.state), 2), "MT") << m.state;
}

TEST_F(MessageChain84, RunsItsTwentyOneMessagesAndFortyEightWaitListsToTheIdleEnd) {
    const std::vector<uint32_t> table = functions_between(first_handler, last_handler);
    ASSERT_EQ(table.size(), 194u) << "one handler per state 0 to 193";
    write_lists();
    stand_in_for_unwritten(table);
    EXPECT_GE(written_in_chain, 53) << "this range's waits, clears, arms, message starts and waits and the idle return";

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, stepper_area);
    stepper.add(track, table);
    world->set_state(track, 0, 0);
    world->set_clock_us(0);
    world->clear_log();

    struct Event {
        int32_t state;
        char kind;  // 'c' clear, 'a' arm
        bool operator==(const Event&) const = default;
    };
    std::vector<Event> events;
    std::vector<std::vector<Wait>> armed;
    std::vector<Message> started;
    std::vector<float> delays;
    std::vector<int32_t> seen;
    int reach_at = -1;
    for (int frame = 0; frame < 2000 && world->state(track, 0) != idle_state; ++frame) {
        const int32_t s = world->state(track, 0);
        seen.push_back(s);
        if (frame == reach_at) {
            const uint32_t k = static_cast<uint32_t>(armed.size() - 1);
            for (uint32_t j = 0; j < arms[k].count; ++j) {
                const Wait w = triple(k, j);
                world->set_state(w.track, w.machine, static_cast<int32_t>(w.target + k % 2));
            }
        }
        ASSERT_TRUE(stepper.frame()) << "state " << s;
        for (const testbench::ServiceCall& c : world->calls()) {
            if (c.address == s60::clear_event_waits_address) events.push_back({s, 'c'});
            if (c.address == s60::arm_event_waits_address) {
                events.push_back({s, 'a'});
                armed.push_back(world->armed_waits());
                EXPECT_EQ(world->armed_word(), c.a0) << s;
                reach_at = frame + 2;
            }
            if (c.address == s285::start_timed_message_address) {
                started.push_back({s, c.a1});
                delays.push_back(c.f12);
            }
        }
        world->clear_log();
    }
    ASSERT_EQ(world->state(track, 0), idle_state) << "the chain did not reach its idle end";

    // Frame by frame: a wait two frames (armed, then met), a message wait
    // three (its third call finishes it), every other state one.
    std::vector<int32_t> expected;
    for (int32_t s = 0; s < idle_state; ++s) {
        const char shape = shapes[static_cast<size_t>(s)];
        const int times = shape == 'W' ? 2 : shape == 'T' ? 3 : 1;
        expected.insert(expected.end(), static_cast<size_t>(times), s);
    }
    EXPECT_EQ(seen, expected);

    std::vector<Message> expected_messages;
    for (const Message& m : messages) expected_messages.push_back({m.state, at(m.record)});
    ASSERT_EQ(started.size(), expected_messages.size());
    for (size_t i = 0; i < started.size(); ++i) {
        EXPECT_EQ(started[i].state, expected_messages[i].state) << i;
        EXPECT_EQ(started[i].record, expected_messages[i].record) << i;
        EXPECT_EQ(delays[i], 0.0f) << i;
    }

    // Every clear and every arm at its own state, once, in state order; each
    // arm armed exactly its slice of the triples.
    std::vector<Event> expected_events;
    for (int32_t s = 0; s < idle_state; ++s) {
        const char shape = shapes[static_cast<size_t>(s)];
        if (shape == 'C') expected_events.push_back({s, 'c'});
        if (shape == 'A') expected_events.push_back({s, 'a'});
    }
    EXPECT_EQ(events, expected_events);
    ASSERT_EQ(armed.size(), std::size(arms));
    for (uint32_t k = 0; k < std::size(arms); ++k) {
        std::vector<Wait> slice;
        for (uint32_t j = 0; j < arms[k].count; ++j) slice.push_back(triple(k, j));
        EXPECT_EQ(armed[k], slice) << "state " << arms[k].state;
    }
    EXPECT_EQ(world->armed_word(), 0u) << "state 191's clear";

    // The stand-in ran exactly the states whose handlers are not written.
    for (int32_t s = 0; s < idle_state; ++s)
        EXPECT_EQ(std::count(stood_in.begin(), stood_in.end(), s) != 0, unwritten.count(table[static_cast<size_t>(s)]) != 0) << s;

    // Idle: 193 keeps 193 and calls nothing.
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(track, 0), idle_state);
    EXPECT_TRUE(world->calls().empty());
}

// The camera machine (0x801E8C00 to 0x801EA848 in address order, one per
// state; state 81's handler keeps 81, its end) on track 2 beside the
// conductor on track 7, whose first machine's state its track-gated waits
// read, every handler as written; each shot ends at its first call. A wait is reached at its target or one past it, not two
// past: the first list is first set two past and holds the conductor. Both
// machines reach their ends; every track-gated wait of the camera is passed
// only in a frame that found the conductor at or past its threshold.
TEST_F(MessageChain84, TheCameraMachineFollowsTheConductorToBothEnds) {
    constexpr uint32_t conductor_track = 7, camera_track = 2;
    constexpr int32_t camera_end = 81;
    const std::vector<uint32_t> conductor = functions_between(first_handler, last_handler);
    const std::vector<uint32_t> camera = functions_between(0x801E8C00, 0x801EA848);
    ASSERT_EQ(camera.size(), 91u) << "one handler per state 0 to 90";
    stand_in_for_unwritten(conductor);
    EXPECT_TRUE(unwritten.empty()) << "the whole chain is written";
    write_lists();
    world->record(285, s285::set_shot_global_float_address);
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    // The camera's track-gated waits: state, threshold.
    std::map<int32_t, int32_t> thresholds;
    for (const auto& row : rows::track_waits_gate) {
        const auto at_state = std::find(camera.begin(), camera.end(), row.address);
        if (at_state != camera.end()) thresholds[static_cast<int32_t>(at_state - camera.begin())] = row.threshold;
    }
    EXPECT_EQ(thresholds.size(), 40u) << "the camera machine's track waits";

    testbench::RuntimeTrackStepper stepper(*world, mem, rdram(), &ctx, stepper_area);
    stepper.add(camera_track, camera);
    stepper.add(conductor_track, conductor);
    world->set_state(camera_track, 0, 0);
    world->set_state(conductor_track, 0, 0);
    world->set_clock_us(0);
    world->clear_log();
    std::vector<int32_t> camera_seen;
    int reach_at = -1, arms_seen = 0;
    bool held_two_past = false;
    for (int frame = 0; frame < 3000; ++frame) {
        const int32_t cam = world->state(camera_track, 0), lead = world->state(conductor_track, 0);
        if (cam == camera_end && lead == idle_state) break;
        if (camera_seen.empty() || camera_seen.back() != cam) camera_seen.push_back(cam);
        if (frame == reach_at) {
            const uint32_t k = static_cast<uint32_t>(arms_seen - 1);
            // The first list two past its targets first: not reached.
            const uint32_t past = k == 0 && !held_two_past ? 2 : k % 2;
            for (uint32_t j = 0; j < arms[k].count; ++j) {
                const Wait w = triple(k, j);
                world->set_state(w.track, w.machine, static_cast<int32_t>(w.target + past));
            }
            if (past == 2) {
                held_two_past = true;
                reach_at = frame + 3;
            }
        }
        ASSERT_TRUE(stepper.frame()) << "camera " << cam << ", conductor " << lead;
        if (held_two_past && reach_at == frame + 3) {
            EXPECT_EQ(world->state(conductor_track, 0), arms[0].state + 1) << "a wait two past its target is not reached";
        }
        const auto passed = thresholds.find(cam);
        if (passed != thresholds.end() && world->state(camera_track, 0) != cam) {
            EXPECT_GE(lead, passed->second) << "camera state " << cam;
        }
        for (const testbench::ServiceCall& c : world->calls())
            if (c.address == s60::arm_event_waits_address) ++arms_seen, reach_at = frame + 2;
        world->clear_log();
    }
    EXPECT_TRUE(held_two_past);
    ASSERT_EQ(world->state(conductor_track, 0), idle_state);
    ASSERT_EQ(world->state(camera_track, 0), camera_end);
    std::vector<int32_t> every_state;
    for (int32_t s = 0; s < camera_end; ++s) every_state.push_back(s);
    EXPECT_EQ(camera_seen, every_state) << "the camera went through its states in order";
}

}  // namespace
}  // namespace section84
