// Section 81's message machine (states 0 to 169): the family rows through
// their checks, the arm-waits frames for one, two and three triples, the
// record addresses formed from the section's entry, and the machine played
// on the stepper from state 0 to its idle end with scripted messages and
// waits.
#include <gtest/gtest.h>

#include <vector>

#include "section81_fixture.h"
#include "section81_handlers.h"
#include "velquora/event_overlay/section_081_rows.h"
#include "velquora/section_285.h"
#include "zephr/sections.h"

namespace section81 {
namespace {

namespace rows = velquora::event_overlay::section_81;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::MachineStepper;

// The twenty message records and the forty-one wait lists (module offset, triple count), in state order.
const uint32_t message_records[20] = {0x7A60, 0x7BCC, 0x7C98, 0x7DF4, 0x7EE8, 0x7F90, 0x8074, 0x812C, 0x81D8, 0x840C,
                                      0x856C, 0x85C8, 0x8698, 0x87D8, 0x881C, 0x8A24, 0x8C48, 0x8CFC, 0x8DC0, 0x8E48};
const struct WaitList {
    uint32_t offset, count;
} wait_lists[41] = {{0x9344, 2}, {0x935C, 2}, {0x9374, 2}, {0x938C, 1}, {0x9398, 1}, {0x93A4, 2}, {0x93BC, 2},
                    {0x93D4, 1}, {0x93E0, 1}, {0x93EC, 2}, {0x9404, 2}, {0x941C, 2}, {0x9434, 2}, {0x944C, 2},
                    {0x9464, 2}, {0x947C, 2}, {0x9494, 2}, {0x94AC, 2}, {0x94C4, 2}, {0x94DC, 2}, {0x94F4, 2},
                    {0x950C, 2}, {0x9524, 2}, {0x953C, 2}, {0x9554, 2}, {0x956C, 2}, {0x9584, 2}, {0x959C, 2},
                    {0x95B4, 2}, {0x95CC, 2}, {0x95E4, 2}, {0x95FC, 2}, {0x9614, 2}, {0x962C, 2}, {0x9644, 2},
                    {0x965C, 3}, {0x9680, 3}, {0x96A4, 2}, {0x96BC, 2}, {0x96D4, 1}, {0x96E0, 1}};

class Messages81 : public Section81Test {};

TEST_F(Messages81, MessageStartsAndWaits) {
    for (const auto& row : rows::timed_message_start) check_timed_message_start(row);
    for (const auto& row : rows::timed_message_gate) check_timed_message_gate(row);
}

TEST_F(Messages81, ArmWaitsCopiesItsTriples) {
    for (const auto& row : rows::arm_waits) check_arm_waits(row);
}

TEST_F(Messages81, WaitGatesAndClearSteps) {
    for (const auto& row : rows::waits_gate) check_waits_gate(row);
    for (const auto& row : rows::clear_waits) check_clear_waits(row);
}

// The rows name the module's records and lists in state order, with delay 0.0.
TEST_F(Messages81, TheRowsNameTheTwentyRecordsAndFortyOneListsInStateOrder) {
    ASSERT_EQ(std::size(rows::timed_message_start), 20u);
    ASSERT_EQ(std::size(rows::arm_waits), 41u);
    for (size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(rows::timed_message_start[i].record, 0x801E1BE0u + message_records[i]) << i;
        EXPECT_EQ(rows::timed_message_start[i].delay, 0.0f);
    }
    for (size_t i = 0; i < 41; ++i) {
        EXPECT_EQ(rows::arm_waits[i].list, 0x801E1BE0u + wait_lists[i].offset) << i;
        EXPECT_EQ(rows::arm_waits[i].count, wait_lists[i].count) << i;
    }
}

// One, two and three triples: frames of 40, 48 and 64 bytes with the copy at
// +0x1C, +0x18 and +0x1C; the stand-in reads count and buffer from guest
// memory at its call; nothing but the frame and the home words changes.
TEST_F(Messages81, ArmWaitsCopiesItsTriplesIntoItsFrameWordByWord) {
    std::vector<uint32_t> copied;
    uint32_t count = 0, buffer = 0;
    world->stand_in_for(60, s60::arm_event_waits_address, [&](uint8_t* memory, zephr_context* c) {
        count = static_cast<uint32_t>(c->r4);
        buffer = static_cast<uint32_t>(c->r5);
        copied.clear();
        for (uint32_t w = 0; w < 3 * count; ++w) copied.push_back(zephr::load_u32(memory, buffer + 4 * w));
        c->r2 = 0;
    });
    const struct {
        uint32_t address, count, frame, buffer, list;
        int32_t n;
    } cases[] = {{0x801E72F0, 1, 40, 0x1C, 0x938C, 15}, {0x801E704C, 2, 48, 0x18, 0x9344, 4}, {0x801E90AC, 3, 64, 0x1C, 0x965C, 145}};
    for (const auto& c : cases) {
        const uint32_t entry_sp = sp();
        const HandlerOutcome out = run_handler(c.address, c.frame);
        EXPECT_EQ(out.v0, c.n) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::arm_event_waits_address});
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(buffer, entry_sp - c.frame + c.buffer) << std::hex << c.address;
        std::vector<uint32_t> image;
        for (uint32_t w = 0; w < 3 * c.count; ++w) image.push_back(mem.u32(at(c.list) + 4 * w));
        EXPECT_EQ(copied, image) << std::hex << c.address;
    }
}

// The record and list addresses follow the section's entry: a moved base
// moves the addresses passed.
TEST_F(Messages81, TheRecordsAndListsAreFormedFromTheSectionsEntry) {
    uint32_t* entries = zephr::game_section_addresses();
    const uint32_t saved = entries[81];
    std::vector<uint32_t> records, lists;
    world->stand_in_for(285, s285::start_timed_message_address, [&](uint8_t*, zephr_context* c) { records.push_back(static_cast<uint32_t>(c->r5)); });
    world->stand_in_for(60, s60::arm_event_waits_address, [&](uint8_t* memory, zephr_context* c) {
        lists.push_back(zephr::load_u32(memory, static_cast<uint32_t>(c->r5)));
    });
    const uint32_t moved = saved + 0x20000;
    // The first word of list 0x9344 where the moved section would hold it.
    mem.write_u32(moved + 0x9344, 0x0000ABCD);
    for (const uint32_t base : {saved, moved}) {
        entries[81] = base;
        const int32_t start = call(0x801E6FE8, {0, 0}).v0_s32();
        const int32_t arm = call(0x801E704C, {0, 0}).v0_s32();
        entries[81] = saved;
        EXPECT_EQ(start, 2);
        EXPECT_EQ(arm, 4);
    }
    EXPECT_EQ(records, (std::vector<uint32_t>{saved + 0x7A60, moved + 0x7A60}));
    EXPECT_EQ(lists, (std::vector<uint32_t>{mem.u32(saved + 0x9344), 0x0000ABCDu}));
}

// A list whose triples are already reached moves on at its first wait; with
// no waits armed the wait stays.
TEST_F(Messages81, AListAlreadyReachedMovesOnAtOnceAndNoWaitsKeepTheState) {
    for (uint32_t w = 0; w < 2; ++w) mem.write_words(at(0x9344) + 12 * w, {8, 10 + w, 4});
    world->set_state(8, 10, 4);
    world->set_state(8, 11, 4);
    world->arm({});
    EXPECT_EQ(run_handler(0x801E70B4, 24, below(24)).v0, 4) << "nothing armed";
    EXPECT_EQ(call(0x801E704C, {0, 0}).v0_s32(), 4);
    EXPECT_EQ(run_handler(0x801E70B4, 24, below(24)).v0, 5);
}

// The machine from state 0 to 169. Each message finishes on its third
// run_timed_message call; list k's triples are {8, slot, target} whose
// machines a scripted track reaches two frames after the list is armed,
// at the target or one past it. 20 messages in order, 41 lists in order,
// every arming after a clear, 92 to 95 with nothing armed, 138 entered with
// 0x962C's waits armed, and the end in 169.
TEST_F(Messages81, TheMessageMachineRunsItsTwentyMessagesAndFortyOneWaitListsToItsIdleEnd) {
    const std::vector<uint32_t> handlers = handlers_between(0x801E6FD8, 0x801E9630);
    ASSERT_EQ(handlers.size(), 170u);
    // List k's triple j: track 8, machine slot (k + j) % 20, target 3 + k.
    for (uint32_t k = 0; k < 41; ++k)
        for (uint32_t j = 0; j < wait_lists[k].count; ++j)
            mem.write_words(at(wait_lists[k].offset) + 12 * j, {8, (k + j) % 20, 3 + k});
    for (uint32_t m = 0; m < 20; ++m) world->set_state(8, m, 0);
    world->set_message_length(3);
    std::vector<uint32_t> messages, armed;
    std::vector<char> events;  // 'c' clear, 'a' arm
    world->log_calls_of(285, s285::start_timed_message_address, [&](uint8_t*, zephr_context* c) {
        messages.push_back(static_cast<uint32_t>(c->r5));
    });
    world->log_calls_of(60, s60::arm_event_waits_address, [&](uint8_t* memory, zephr_context* c) {
        armed.push_back(static_cast<uint32_t>(c->r4) << 24 | zephr::load_u32(memory, static_cast<uint32_t>(c->r5) + 8));
        events.push_back('a');
    });
    world->log_calls_of(60, s60::clear_event_waits_address, [&](uint8_t*, zephr_context*) { events.push_back('c'); });
    MachineStepper stepper(*world, rdram(), &ctx, 33'333);
    stepper.add({5, 0, handlers});
    world->set_state(5, 0, 0);
    world->set_clock_us(0);
    int reach_in = -1, frames = 0;
    uint32_t reached_lists = 0, one_past = 0;
    std::vector<int32_t> states = {0};
    bool nothing_armed_92_to_95 = true, armed_entering_138 = false;
    while (frames < 4000) {
        const int32_t s = world->state(5, 0);
        if (s >= 92 && s <= 95 && world->armed_word() != 0) nothing_armed_92_to_95 = false;
        if (s == 138 && states.back() == 138 && !armed_entering_138) {
            const auto w = world->armed_waits();
            armed_entering_138 = world->armed_word() != 0 && !w.empty() && w[0].target == 3 + 33;
        }
        // The scripted track: two frames after an arming, the armed machines reach the target (every other list one past it).
        const size_t armed_before = armed.size();
        ASSERT_TRUE(stepper.frame()) << "state " << s;
        ++frames;
        if (armed.size() != armed_before) reach_in = 2;
        if (reach_in > 0 && --reach_in == 0) {
            const uint32_t k = static_cast<uint32_t>(armed.size() - 1);
            const uint32_t past = k % 2;
            one_past += past;
            for (uint32_t j = 0; j < wait_lists[k].count; ++j) world->set_state(8, (k + j) % 20, static_cast<int32_t>(3 + k + past));
            ++reached_lists;
        }
        const int32_t now = world->state(5, 0);
        if (now != states.back()) states.push_back(now);
        if (now == 169 && frames > 0 && states.size() > 1 && world->state(5, 0) == 169) {
            ASSERT_TRUE(stepper.frame());
            ASSERT_TRUE(stepper.frame());
            break;
        }
    }
    std::vector<int32_t> all(170);
    for (int32_t i = 0; i < 170; ++i) all[static_cast<size_t>(i)] = i;
    EXPECT_EQ(states, all);
    EXPECT_EQ(world->state(5, 0), 169);
    std::vector<uint32_t> expected_messages;
    for (const uint32_t r : message_records) expected_messages.push_back(at(r));
    EXPECT_EQ(messages, expected_messages);
    ASSERT_EQ(armed.size(), 41u);
    for (uint32_t k = 0; k < 41; ++k) EXPECT_EQ(armed[k], wait_lists[k].count << 24 | (3 + k)) << k;
    EXPECT_EQ(reached_lists, 41u);
    EXPECT_GT(one_past, 0u);
    // Every arming but the one of state 68 (after 0x812C's second list) and
    // of state 137 follows a clear; the run ends with a clear.
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), 'c');
    int arms_after_arm = 0;
    for (size_t i = 1; i < events.size(); ++i) arms_after_arm += events[i] == 'a' && events[i - 1] == 'a';
    EXPECT_EQ(arms_after_arm, 0) << "each arming follows a clear or a message";
    EXPECT_TRUE(nothing_armed_92_to_95);
    EXPECT_TRUE(armed_entering_138);
}

}  // namespace
}  // namespace section81
