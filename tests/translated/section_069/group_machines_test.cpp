// Section 69's group share (0x801F5D8C to 0x801F7A00) where its tables give
// more than a family row: machine H's bank and buffer loads, machine O's
// burst of eight effects, and machine P's slot bindings and actor tasks in
// their order.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

class GroupMachines69 : public Section69Test {
protected:
    void SetUp() override {
        Section69Test::SetUp();
        world->set_clock_us(0);
        namespace s60 = velquora::section_60;
        for (uint32_t a : {s60::event_actor11_set_option1_address, s60::event_actor11_set_option2_address,
                           s60::event_actor05_set_option1_address, s60::event_actor05_set_option2_address,
                           s60::event_actor05_set_option3_address, s60::event_actor06_set_option1_address})
            world->record(60, a);
    }
    std::vector<std::vector<uint32_t>> log(const std::vector<testbench::ServiceCall>& calls, size_t width) const {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& c : calls) {
            std::vector<uint32_t> row = {c.address, c.a0, c.a1, c.a2, c.a3};
            row.resize(width);
            out.push_back(row);
        }
        return out;
    }
};

// The bank and buffer loads of machine H (one buffer) and of the
// eight-object group (two): each bank counted, each size word stored before
// its load, an effect slot counted only after a load that answers non-zero.
TEST_F(GroupMachines69, BankAndBufferLoadsSetTheSizeWordsAndCountSlotsOnlyForLoadsThatAnswer) {
    world->record(60, s60::load_bank_resource_into_buffer_address);
    world->record(285, s285::next_effect_slot_ok_address);
    const uint32_t load = s60::load_bank_resources_address, count = s285::count_bank_record_address,
                   buffer = s60::load_bank_resource_into_buffer_address, slot = s285::next_effect_slot_ok_address;
    const struct {
        uint32_t handler;
        std::vector<std::vector<uint32_t>> buffers;  // bank, record, size
    } steps[] = {
        {0x801F5F18, {{733, 0x8038DF70, 0xE000}}},
        {0x801FBF48, {{733, 0x8038DF70, 0xE000}, {168, 0x8038DF7C, 0x4000}}},
    };
    for (const auto& step : steps) {
        for (const int32_t answer : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << std::hex << step.handler << " answer " << answer);
            world->set_answer(buffer, answer);
            std::vector<GuestRange> writes = below(24);
            for (const auto& b : step.buffers) {
                mem.write_u32(b[1] + 4, 0);
                writes.push_back({b[1] + 4, 4});
            }
            const HandlerOutcome out = run_handler(step.handler, 24, writes);
            EXPECT_EQ(out.v0, 1);
            std::vector<std::vector<uint32_t>> expected = {{load, 729, 0x8038DD90}, {count, 0, 0}, {load, 727, 0x8038DDA8},
                                                           {count, 0, 0}, {load, 167, 0x8038DDC0}, {count, 0, 0}};
            for (const auto& b : step.buffers) {
                expected.push_back({buffer, b[0], b[1]});
                if (answer) expected.push_back({slot, 0, 0});
            }
            std::vector<std::vector<uint32_t>> got = log(out.calls, 3);
            for (auto& row : got)
                if (row[0] == count || row[0] == slot) row[1] = row[2] = 0;  // no arguments
            EXPECT_EQ(got, expected);
            for (const auto& b : step.buffers) EXPECT_EQ(mem.u32(b[1] + 4), b[2]);
        }
    }
}

// Machine O's burst: at t - 1 each step waits without a spawn; at t it
// spawns its effects in table order with all sixteen arguments, and moves on
// even when a spawn fails.
TEST_F(GroupMachines69, TheBurstSpawnsItsEightEffectsInTableOrderAndMovesOnEvenWhenASpawnFails) {
    struct Effect {
        float x, y, z;
        uint32_t k;
    };
    const struct {
        uint32_t handler;
        uint64_t at_us;
        int32_t own;
        std::vector<Effect> effects;
    } steps[] = {
        {0x801F6820, 2'500'000, 1, {{6.0f, 9.0f, 45.0f, 328}, {-5.0f, 9.0f, 44.0f, 0}}},
        {0x801F6934, 2'600'000, 2, {{0.0f, 13.0f, 40.0f, 0}}},
        {0x801F69DC, 2'700'000, 3, {{4.0f, 15.0f, 38.0f, 5}, {-5.0f, 16.0f, 34.0f, 287}}},
        {0x801F6AF4, 2'800'000, 4, {{-4.0f, 20.0f, 36.0f, 5}, {0.0f, 19.0f, 36.0f, 311}}},
        {0x801F6C0C, 2'900'000, 5, {{3.0f, 21.0f, 35.0f, 336}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(::testing::Message() << std::hex << step.handler);
        world->set_clock_us(step.at_us - 1);
        HandlerOutcome out = run_handler(step.handler, 72, below(72), 0x44);
        EXPECT_EQ(out.v0, step.own);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(out.calls[0].a1, static_cast<uint32_t>(step.at_us));
        for (const int32_t spawned : {1, 0}) {
            world->set_answer(s60::spawn_event_effect_c_address, spawned);
            world->set_clock_us(step.at_us);
            out = run_handler(step.handler, 72, below(72), 0x44);
            EXPECT_EQ(out.v0, step.own + 1) << "spawn answers " << spawned;
            std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
            for (size_t e = 0; e < step.effects.size(); ++e) expected.push_back(s60::spawn_event_effect_c_address);
            ASSERT_EQ(call_addresses(out.calls), expected);
            for (size_t e = 0; e < step.effects.size(); ++e) {
                const Effect& f = step.effects[e];
                const auto& c = out.calls[1 + e];
                EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0, bits(f.x), bits(f.y), bits(f.z)}))
                    << e;
                std::vector<uint32_t> stack;
                for (int w = 0; w < 12; ++w) stack.push_back(stack_word(1 + e, w));
                EXPECT_EQ(stack, (std::vector<uint32_t>{0, 194, f.k, bits(1.5f), bits(1.5f), 255, 255, 112, 216, 32, 0, 20})) << e;
            }
        }
    }
}

// The hide and show rows at their clocks: the object's own visible byte
// (+0x22, not its record's) takes 0 or 1; a missing entry of the object
// array is skipped and the state moves on all the same.
TEST_F(GroupMachines69, TheHideAndShowRowsSetTheObjectsOwnByteAndSkipAMissingObject) {
    constexpr uint32_t array = 0x80703000;
    const auto object = [](uint32_t k) { return 0x80704000 + 0x100 * k; };
    const auto record = [](uint32_t k) { return 0x80706000 + 0x100 * k; };
    const struct {
        uint32_t handler, k;
        uint64_t at_us;
        int32_t own;
        uint32_t visible;
    } rows[] = {{0x801F6698, 5, 3'000'000, 2, 0}, {0x801F677C, 6, 3'000'000, 2, 1},
                {0x801FCB44, 6, 4'300'000, 2, 0}, {0x801FCCB8, 7, 4'300'000, 3, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(::testing::Message() << std::hex << r.handler);
        mem.write_u32(0x8038D8D0, array);
        for (uint32_t k = 0; k < 8; ++k) {
            mem.write_u32(array + 4 * k, object(k));
            mem.write_u32(object(k) + 0x30, record(k));
            mem.write_u32(object(k) + 0x20, 0x77777777);
            mem.write_u32(record(k) + 0x20, 0x77777777);
        }
        world->set_clock_us(r.at_us - 1);
        EXPECT_EQ(run_handler(r.handler, 32, below(32), 0x1C).v0, r.own);
        EXPECT_EQ(mem.u8(object(r.k) + 0x22), 0x77u);
        world->set_clock_us(r.at_us);
        EXPECT_EQ(run_handler(r.handler, 32, {below(32)[0], {object(r.k) + 0x22, 1}}, 0x1C).v0, r.own + 1);
        EXPECT_EQ(mem.u8(object(r.k) + 0x22), r.visible);
        EXPECT_EQ(mem.u32(record(r.k) + 0x20), 0x77777777u) << "the record's bytes stay";
        mem.write_u32(array + 4 * r.k, 0);
        EXPECT_EQ(run_handler(r.handler, 32, below(32), 0x1C).v0, r.own + 1) << "a missing object";
    }
}

// Machine O from state 0, 0.1 s a step from 2.4 s: the burst's five steps
// at 2.5 to 2.9 s with their eight spawns, the advances, the wait until
// 6.8 s and the idle end in 19.
TEST_F(GroupMachines69, MachineORunsItsBurstAndWaitsUntilSixPointEightSecondsBeforeItsIdleEnd) {
    std::vector<uint32_t> table = {0x801F6810, 0x801F6820, 0x801F6934, 0x801F69DC, 0x801F6AF4, 0x801F6C0C, 0x801F6CB8,
                                   0x801F6CC8, 0x801F6CD8, 0x801F6CE8, 0x801F6CF8, 0x801F6D08, 0x801F6D18, 0x801F6D28,
                                   0x801F6D64, 0x801F6D74, 0x801F6D84, 0x801F6D94, 0x801F6DA4, 0x801F6DB4};
    testbench::MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    stepper.add({3, 0, table});
    world->set_state(3, 0, 0);
    world->set_clock_us(2'400'000);
    size_t spawns = 0;
    std::vector<std::pair<int32_t, uint64_t>> moves;  // (new state, clock of the call)
    while (world->state(3, 0) != 19) {
        const int32_t before = world->state(3, 0);
        const uint64_t now = world->clock_us();
        world->clear_log();
        ASSERT_TRUE(stepper.frame());
        ASSERT_LT(stepper.frames(), 100);
        for (const auto& c : world->calls()) spawns += c.address == s60::spawn_event_effect_c_address;
        if (world->state(3, 0) != before) moves.push_back({world->state(3, 0), now});
    }
    EXPECT_EQ(spawns, 8u);
    ASSERT_EQ(moves.size(), 19u);
    for (size_t i = 0; i < moves.size(); ++i) EXPECT_EQ(moves[i].first, static_cast<int32_t>(i + 1));
    EXPECT_EQ(moves[1].second, 2'500'000u);
    EXPECT_EQ(moves[5].second, 2'900'000u);
    EXPECT_EQ(moves[13].second, 6'800'000u) << "state 13 waits for 6.8 s";
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(stepper.frame());
    EXPECT_EQ(world->state(3, 0), 19);
}

// Machine P's state 0: four banks, each followed by a slot count, and the
// mailboxes of slots 0 to 6 as its slot table gives them; state 1: the seven
// tasks in a chain, the options of actors 11, 5, 6 and 17 zeroed before
// each one's creation, the release last.
TEST_F(GroupMachines69, TheActorSetUpBindsSevenSlotsAndCreatesSevenChainedTasksBeforeTheRelease) {
    const uint32_t bank = s60::load_bank_resources_address, next = s60::next_actor_slot_ok_address,
                   motion = s60::bind_actor_motion_mailbox_address, timed = s60::bind_actor_timed_motion_mailbox_address;
    HandlerOutcome out = run_handler(0x801F6DC4, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 1);
    const auto bind = [&](uint32_t slot, uint32_t m, uint32_t t) {
        return std::vector<std::vector<uint32_t>>{{motion, slot, m}, {timed, slot, t}};
    };
    std::vector<std::vector<uint32_t>> expected;
    const auto add = [&](std::vector<std::vector<uint32_t>> rows) { expected.insert(expected.end(), rows.begin(), rows.end()); };
    add({{bank, 47, 0x801E0A48}, {next, 0, 0}});
    add(bind(0, 0x801DB314, 0x801DB318));
    add(bind(1, 0x801DB334, 0x801DB338));
    add(bind(2, 0x801DB354, 0x801DB358));
    add({{bank, 50, 0x801E0A60}, {next, 0, 0}});
    add(bind(3, 0x801DB258, 0x801DB25C));
    add({{bank, 87, 0x801E0A78}, {next, 0, 0}});
    add(bind(4, 0x801DAF18, 0x801DAF1C));
    add(bind(5, 0x801DAFD8, 0x801DAFDC));
    add({{bank, 283, 0x801E0A90}, {next, 0, 0}});
    add(bind(6, 0x801DB660, 0x801DB664));
    std::vector<std::vector<uint32_t>> got = log(out.calls, 3);
    for (auto& row : got)
        if (row[0] == next) row[1] = row[2] = 0;
    EXPECT_EQ(got, expected);

    // The chain of seven tasks below the root, each task's first child the next.
    constexpr uint32_t root = 0x80708000;
    mem.write_u32(0x801DAB14, root);
    for (uint32_t k = 0; k < 7; ++k) mem.write_u32(root + 0x100 * k + 8, k < 6 ? root + 0x100 * (k + 1) : 0);
    out = run_handler(0x801F6F28, 32, below(32), 0x1C);
    EXPECT_EQ(out.v0, 2);
    const uint32_t task = s6::create_task_address;
    const auto parent = [&](uint32_t k) { return root + 0x100 * k; };
    expected = {{task, parent(0), 0x801DB300}, {task, parent(1), 0x801DB320}, {task, parent(2), 0x801DB340},
                {s60::event_actor11_set_option1_address, 0, 0}, {s60::event_actor11_set_option2_address, 0, 0},
                {task, parent(3), 0x801DB244},
                {s60::event_actor05_set_option3_address, 0, 0}, {s60::event_actor05_set_option1_address, 0, 0},
                {s60::event_actor05_set_option2_address, 0, 0}, {task, parent(4), 0x801DAF04},
                {s60::event_actor06_set_option1_address, 0, 0}, {task, parent(5), 0x801DAFC4},
                {s60::event_actor17_set_option1_address, 0, 0}, {s60::event_actor17_set_option2_address, 0, 0},
                {task, parent(6), 0x801DB64C}, {s60::release_event_actors_address, 0, 0}};
    got = log(out.calls, 3);
    for (auto& row : got)
        if (row[0] == s60::release_event_actors_address) row[1] = row[2] = 0;
        else if (row[0] != task) row[2] = 0;
    EXPECT_EQ(got, expected);
}

}  // namespace
}  // namespace section69
