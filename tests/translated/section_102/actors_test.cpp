// Section 102's event actors on the section's own handlers, with the values
// of the actor-1 and actor-17 machine tables: the bank loads and the slot
// bindings of the set-up, the two task creations on a create_task that links
// each new task as its parent's first child, the placements through the host
// task's chain of first children (with an object missing and with a decoy
// child in front), the motion sequences step by step and the sequence starts.
#include <gtest/gtest.h>

#include <vector>

#include "section102_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section102 {
namespace {

namespace ef = testbench::event_family;
namespace s6 = velquora::section_6;
namespace g = velquora::globals;
using testbench::GuestRange;
using testbench::ServiceCall;

// The offsets in the trailing comments count from 0x801E1BE0: 0x801EA6EC less 0x8B0C and
// 0x801EA7AC less 0x8BCC both give it. The tests plant a counter before a run and read it back
// afterwards, so these addresses must match the words the handlers use.
constexpr uint32_t host_word = 0x801DAB14;           // event_actor_host_task
constexpr uint32_t actor1_counter = 0x801EA6EC;      // actor 1's step counter (+0x8B0C)
constexpr uint32_t actor17_counter = 0x801EA7AC;     // actor 17's step counter (+0x8BCC)
// The saved return address sits in the last word of the 32-byte frame: 32 - 4 = 0x1C.
constexpr uint32_t frame = 32, frame_ra = 0x1C;      // the gated action list's and the sequence's frame

// A post as the tables write it: the service, slot, motion id, second parameter, value.
struct Post {
    // The fields follow the registers of the call: slot travels in a0, id in a1 and p2 in a3,
    // while a2 is expected to be 0 for both services. The value is the first stack word.
    uint32_t service, slot, id, p2;
    float value;
};
Post motion(uint32_t slot, uint32_t id, uint32_t p2, float value) { return {s60::post_actor_motion_address, slot, id, p2, value}; }
// A timed post has no second parameter of its own; fixing p2 at 0 makes expect_post demand a zero
// a3.
Post timed(uint32_t slot, uint32_t id, float value) { return {s60::post_actor_timed_motion_address, slot, id, 0, value}; }

// Shared base of the placement, sequence and task tests. Each handler is run on its own and judged
// by three things: the state number it returns in v0, the exact list of services it called and the
// guest memory it changed.
class Actors : public Section102Actions {
protected:
    void SetUp() override {
        Section102Actions::SetUp();
        // Every section-60 service these handlers reach has to be logged here, because the tests
        // compare whole call lists in order. A service left out would not show up in those lists,
        // and the busy and ready queries take their replies from set_answer.
        for (uint32_t a : {s60::load_bank_resources_address, s60::next_actor_slot_ok_address,
                           s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                           s60::release_event_actors_address, s60::post_actor_motion_address,
                           s60::post_actor_timed_motion_address, s60::event_actor01_busy_address,
                           s60::event_actor01_is_ready_address, s60::event_actor17_busy_address,
                           s60::event_actor17_is_ready_address, s60::event_actor17_set_target_address,
                           s60::event_actor17_set_option1_address, s60::event_actor17_set_option2_address})
            world->record(60, a);
    }
    // The allowed ranges name the guest bytes a handler may change. Leaving the list empty is
    // itself a check: it is used where a waiting handler must store nothing.
    HandlerOutcome run(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_framed(address, frame, frame_ra, std::move(allowed));
    }
    // Callers often pass out.calls.size() - 1. With no calls at all that wraps to the largest
    // size_t, so the bound check fails here instead of reading past the vector. A failed ASSERT
    // leaves only this helper; the calling test runs on.
    void expect_post(const HandlerOutcome& out, size_t index, const Post& p, const char* where) {
        ASSERT_LT(index, out.calls.size()) << where;
        const ServiceCall& c = out.calls[index];
        EXPECT_EQ(c.address, p.service) << where;
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{p.slot, p.id, 0, p.p2})) << where;
        // The same index reads both logs, so it has to be the position within the run just made.
        // The float is compared by its bits, which makes the match exact.
        EXPECT_EQ(world->recorded(index).stack[0], bits(p.value)) << where;
    }
};

// Both actors go through the same four steps, but the second pair of bindings names slot 1. The
// bound addresses lie 0x14 and 0x18 past the ones the task creation test expects as a1: 0x801DAC5C
// + 0x14 = 0x801DAC70 and 0x801DB64C + 0x14 = 0x801DB660.
TEST_F(Actors, SetUpLoadsBothBanksAndBindsSlotsZeroAndOne) {
    const HandlerOutcome out = run(0x801E5FB8);
    EXPECT_EQ(out.v0, 1);
    const struct {
        uint32_t address, a0, a1;
    } expected[] = {
        {s60::load_bank_resources_address, 41, 0x801E0A48},
        {s60::next_actor_slot_ok_address, 0, 0},
        {s60::bind_actor_motion_mailbox_address, 0, 0x801DAC70},
        {s60::bind_actor_timed_motion_mailbox_address, 0, 0x801DAC74},
        {s60::load_bank_resources_address, 283, 0x801E0A60},
        {s60::next_actor_slot_ok_address, 0, 0},
        {s60::bind_actor_motion_mailbox_address, 1, 0x801DB660},
        {s60::bind_actor_timed_motion_mailbox_address, 1, 0x801DB664},
    };
    // This has to be an ASSERT, since the loop below indexes out.calls by the length of the
    // expected table.
    ASSERT_EQ(out.calls.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(out.calls[i].address, expected[i].address) << i;
        // The slot check is compared by its place in the order alone; the zeros in its rows are
        // fillers, not expected arguments.
        if (expected[i].address == s60::next_actor_slot_ok_address) continue;
        EXPECT_EQ(out.calls[i].a0, expected[i].a0) << i;
        EXPECT_EQ(out.calls[i].a1, expected[i].a1) << i;
    }
}

// create_task as a contract: each new task becomes its parent's first child,
// so the second creation's parent is actor 1's task, read after the first.
TEST_F(Actors, TasksAreCreatedUnderTheHostThenUnderItsNewFirstChild) {
    constexpr uint32_t host = 0x80740000, made_first = 0x80740100, made_second = 0x80740200;
    mem.write_u32(host_word, host);
    mem.write_u32(host + 8, 0);
    uint32_t next_task = made_first;
    world->stand_in_for(6, s6::create_task_address, [&](uint8_t*, zephr_context* c) {
        const uint32_t parent = static_cast<uint32_t>(c->r4);
        const uint32_t task = next_task;
        next_task += 0x100;
        mem.write_u32(task + 8, 0);
        mem.write_u32(parent + 8, task);
        // The result register is 64 bits wide and holds 32-bit values sign-extended, so 0x80740100
        // must go in as 0xFFFFFFFF80740100. The casts through int32_t and int64_t do that.
        c->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(task)));
    });
    const HandlerOutcome out = run(0x801E604C, {{host + 8, 4}, {made_first, 0x200}});
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_task_address, s60::event_actor17_set_option1_address,
                                     s60::event_actor17_set_option2_address, s6::create_task_address,
                                     s60::release_event_actors_address}));
    EXPECT_EQ(out.calls[0].a0, host);
    EXPECT_EQ(out.calls[0].a1, 0x801DAC5Cu);
    // Both options are set to 0 between the two creations, before the second task exists.
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(out.calls[2].a0, 0u);
    EXPECT_EQ(out.calls[3].a0, made_first);
    EXPECT_EQ(out.calls[3].a1, 0x801DB64Cu);
    // The host's link still leads to the first task, and the second hangs below it. This is the
    // two-link chain by which the placements find actor 17.
    EXPECT_EQ(mem.u32(made_first + 8), made_second);
}

// ---- placements -------------------------------------------------------------------------

struct Placement {
    // One row for each placement handler. In every row exactly one of clocked and tested is true:
    // a clocked handler waits for time_us, a tested one waits for the actor's object. post is read
    // only when posts is set, and own is the handler's state, so success returns own + 1.
    uint32_t address;
    uint32_t slot;  // 0: actor 1 (one first-child link), 1: actor 17 (two)
    uint32_t time_us;
    bool clocked, tested;
    uint32_t x, y, z;  // bit patterns
    uint16_t yaw;
    bool posts;
    Post post;
    int32_t own;
};
// Reads a coordinate out of the loaded module image, so the expectation follows the image's
// sentinels instead of repeating them.
uint32_t word_at(const testbench::GuestMemory& mem, uint32_t offset) { return mem.u32(at(offset)); }

class Placements : public Actors {
protected:
    // The table is built by a member function because word_at needs the image already in guest
    // memory, which is true only after SetUp. As an example, the third row waits for 14,099,999
    // us, places actor 1 with yaw 4096, posts motion 0x3480070 and returns 26.
    std::vector<Placement> cases() {
        return {
            {0x801E60B4, 0, 0, false, true, bits(5120.0f), bits(0.0f), bits(0.0f), 0, true,
             motion(0, 0x348006B, 256, 5.0f), 2},
            {0x801E6180, 0, 900'000, true, false, word_at(mem, 0x97B0), word_at(mem, 0x97B4), bits(36.5f), 7168, false,
             {}, 4},
            {0x801E66FC, 0, 14'099'999, true, false, word_at(mem, 0x97B8), bits(0.0f), word_at(mem, 0x97BC), 4096, true,
             motion(0, 0x3480070, 1, 1.0f), 25},
            {0x801E6C88, 1, 0, false, true, bits(5120.0f), bits(0.0f), bits(0.0f), 0, true,
             motion(1, 0x348007D, 256, 10.0f), 1},
            {0x801E6D64, 1, 900'000, true, false, bits(-42.0f), bits(0.0f), bits(43.0f), 1706, false, {}, 3},
            {0x801E77A0, 1, 14'099'999, true, false, bits(11.0f), bits(0.0f), bits(-424.0f), 3868, true,
             motion(1, 0x3480016, 1, 1.0f), 30},
            {0x801E78F8, 1, 18'700'000, true, false, bits(14.0f), bits(0.0f), bits(-424.0f), 0, false, {}, 33},
        };
    }
    // Covers the record's first 0x20 bytes with a pattern so that a store beside the wanted fields
    // shows. The halfword at +0x10, between z and the yaw at +0x12, is the nearest such neighbour.
    static void fill(testbench::GuestMemory& mem, uint32_t record) {
        for (uint32_t i = 0; i < 0x20; ++i) mem.write_u8(record + i, 0xCD);
    }
    // The order matters: the clock is asked before anything is posted. A tested placement asks no
    // service about its object, so its list holds at most the post.
    std::vector<uint32_t> expected_calls(const Placement& c) const {
        std::vector<uint32_t> calls;
        if (c.clocked) calls.push_back(s60::event_clock_reached_us_address);
        if (c.posts) calls.push_back(c.post.service);
        return calls;
    }
};

TEST_F(Placements, WriteThePositionAndYawOfTheChainActorsRecordOnly) {
    for (const Placement& c : cases()) {
        // The records are rebuilt for each case, so nothing stored or unlinked by the case before
        // can carry over.
        build_event_records(2, 0);
        const uint32_t record = ef::actor_record(c.slot);
        fill(mem, record);
        world->set_clock_us(c.time_us);
        // The run may change twelve bytes from +4, which are x, y and z, and the two bytes of the
        // yaw, nothing else.
        const HandlerOutcome out = run(c.address, {{record + 4, 12}, {record + 0x12, 2}});
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        EXPECT_EQ(call_addresses(out.calls), expected_calls(c)) << std::hex << c.address;
        EXPECT_EQ(mem.u32(record + 4), c.x) << std::hex << c.address;
        EXPECT_EQ(mem.u32(record + 8), c.y) << std::hex << c.address;
        EXPECT_EQ(mem.u32(record + 0xC), c.z) << std::hex << c.address;
        EXPECT_EQ(mem.u16(record + 0x12), c.yaw) << std::hex << c.address;
        EXPECT_EQ(mem.u16(record + 0x10), 0xCDCDu) << std::hex << c.address;
        if (c.posts) expect_post(out, out.calls.size() - 1, c.post, "placement post");
        // One microsecond short, for example 899,999 for 900,000, the handler must ask the clock,
        // keep its state and store nothing; the run above at the exact time shows that the limit
        // is inclusive. The condition also keeps the zero times of the unclocked rows from
        // wrapping at the subtraction.
        if (c.clocked) {
            world->set_clock_us(c.time_us - 1);
            const HandlerOutcome early = run(c.address);
            EXPECT_EQ(early.v0, c.own) << std::hex << c.address;
            EXPECT_EQ(call_addresses(early.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        }
    }
}

// Without the actor's object: the waiting placements keep their state and
// post nothing; the clocked ones skip the stores and go on with their posts.
TEST_F(Placements, WithoutTheObjectWaitOrSkipTheStores) {
    for (const Placement& c : cases()) {
        build_event_records(2, 0);
        // The word at +0x24 of a task points to its first object; clearing it leaves the task
        // linked in the chain but with nothing to place.
        mem.write_u32(ef::actor_task(c.slot) + 0x24, 0);
        world->set_clock_us(c.time_us);
        const HandlerOutcome out = run(c.address);
        if (c.tested) {
            EXPECT_EQ(out.v0, c.own) << std::hex << c.address;
            EXPECT_TRUE(out.calls.empty()) << std::hex << c.address;
        } else {
            EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
            EXPECT_EQ(call_addresses(out.calls), expected_calls(c)) << std::hex << c.address;
        }
    }
}

// A decoy task in front of the actor's task at the link the chain reads:
// the decoy's first object is moved, the actor's record is left alone.
TEST_F(Placements, DecoyFirstChildTakesTheWrites) {
    constexpr uint32_t decoy = 0x80750000, decoy_object = 0x80750100, decoy_record = 0x80750200;
    for (const Placement& c : cases()) {
        build_event_records(2, 0);
        // The link to replace is the last one the lookup follows: the track task's first child for
        // actor 1, actor 1's own first child for actor 17.
        const uint32_t parent = c.slot == 0 ? ef::track4_task : ef::actor_task(0);
        // For actor 1 the real task stays reachable one link below the decoy, so the test shows
        // that the lookup goes by position and does not search on for the right task.
        mem.write_u32(decoy + 8, c.slot == 0 ? ef::actor_task(0) : 0);
        // Same path as for a real actor: the task's object at +0x24, then the object's record at
        // +0x2C.
        mem.write_u32(decoy + 0x24, decoy_object);
        mem.write_u32(decoy_object + 0x2C, decoy_record);
        mem.write_u32(parent + 8, decoy);
        fill(mem, decoy_record);
        // Actor 17 is found through the first child of the first child, so
        // with the decoy under actor 1's task the decoy itself is the target.
        const uint32_t actor = ef::actor_record(c.slot);
        fill(mem, actor);
        world->set_clock_us(c.time_us);
        const HandlerOutcome out = run(c.address, {{decoy_record + 4, 12}, {decoy_record + 0x12, 2}});
        EXPECT_EQ(out.v0, c.own + 1) << std::hex << c.address;
        EXPECT_EQ(mem.u32(decoy_record + 4), c.x) << std::hex << c.address;
        EXPECT_EQ(mem.u16(decoy_record + 0x12), c.yaw) << std::hex << c.address;
        EXPECT_EQ(mem.u32(actor + 4), 0xCDCDCDCDu) << std::hex << c.address;
    }
}

// ---- motion sequences ---------------------------------------------------------------------

struct SequenceCase {
    // One step of a motion sequence. passes tells whether the query in test lets the step go on.
    // target_off and posts are empty in the rows that do nothing, and of either only the first
    // element is looked at.
    const char* name;
    uint32_t address, counter_word, counter;
    uint32_t test;      // 0: the counter names no step
    bool passes;
    std::vector<bool> target_off;  // a target-off call before the post
    std::vector<Post> posts;
    int32_t v0;
    uint32_t counter_after;
};

// Each handler picks its step by the counter. A step that passes posts its motion and raises the
// counter; the last one returns the next state and leaves the counter alone, as state 6 does at
// step 2 by returning 7. State 14 breaks the pattern, since step 3 goes straight to 6.
TEST_F(Actors, MotionSequenceStepsPostAndCountOnOrExit) {
    constexpr uint32_t busy1 = s60::event_actor01_busy_address, ready1 = s60::event_actor01_is_ready_address;
    constexpr uint32_t busy17 = s60::event_actor17_busy_address, ready17 = s60::event_actor17_is_ready_address;
    const SequenceCase cases[] = {
        {"a1 s6 step 0 idle", 0x801E62A0, actor1_counter, 0, busy1, true, {false}, {motion(0, 0x348006D, 0, 3.0f)}, 6, 1},
        {"a1 s6 step 0 busy", 0x801E62A0, actor1_counter, 0, busy1, false, {}, {}, 6, 0},
        {"a1 s6 step 1 ready", 0x801E62A0, actor1_counter, 1, ready1, true, {false}, {timed(0, 0x348006B, 3.0f)}, 6, 2},
        {"a1 s6 step 2 idle", 0x801E62A0, actor1_counter, 2, busy1, true, {false}, {motion(0, 0x348006B, 256, 5.0f)}, 7, 2},
        {"a1 s37 step 1 ready", 0x801E69E4, actor1_counter, 1, ready1, true, {false}, {timed(0, 0x3480028, 20.0f)}, 37, 2},
        {"a1 s37 step 2 idle", 0x801E69E4, actor1_counter, 2, busy1, true, {false}, {motion(0, 0x3480028, 256, 10.0f)}, 38, 2},
        {"a17 s9 step 1 ready", 0x801E6F00, actor17_counter, 1, ready17, true, {true}, {timed(1, 0x348007D, 3.0f)}, 9, 2},
        {"a17 s14 step 3 ready", 0x801E7120, actor17_counter, 3, ready17, true, {true}, {timed(1, 0x348007D, 2.0f)}, 14, 6},
        {"a17 s14 step 3 not ready", 0x801E7120, actor17_counter, 3, ready17, false, {}, {}, 14, 3},
        {"a17 s14 step 4 idle", 0x801E7120, actor17_counter, 4, busy17, true, {false}, {motion(1, 0x3480069, 0, 4.0f)}, 14, 5},
        {"a17 s14 step 5 ready", 0x801E7120, actor17_counter, 5, ready17, true, {true}, {timed(1, 0x348007D, 3.0f)}, 14, 6},
        {"a17 s14 step 6 idle", 0x801E7120, actor17_counter, 6, busy17, true, {false}, {motion(1, 0x348007D, 256, 10.0f)}, 15, 6},
        {"a17 s14 counter 7", 0x801E7120, actor17_counter, 7, 0, false, {}, {}, 14, 7},
        {"a17 s14 counter -1", 0x801E7120, actor17_counter, 0xFFFFFFFF, 0, false, {}, {}, 14, 0xFFFFFFFF},
        {"a17 s25 step 2 idle", 0x801E75B8, actor17_counter, 2, busy17, true, {false}, {motion(1, 0x348007E, 256, 10.0f)}, 26, 2},
        {"a17 s38 step 0 idle", 0x801E7A80, actor17_counter, 0, busy17, true, {false}, {motion(1, 0x348007F, 0, 10.0f)}, 38, 1},
        {"a17 s38 step 3 ready", 0x801E7A80, actor17_counter, 3, ready17, true, {true}, {timed(1, 0x348007F, 3.0f)}, 38, 4},
        {"a17 s38 counter 5", 0x801E7A80, actor17_counter, 5, 0, false, {}, {}, 38, 5},
        {"a17 s38 counter -1", 0x801E7A80, actor17_counter, 0xFFFFFFFF, 0, false, {}, {}, 38, 0xFFFFFFFF},
        {"a17 s43 step 1 ready", 0x801E7D20, actor17_counter, 1, ready17, true, {true}, {timed(1, 0x348007C, 20.0f)}, 43, 2},
        {"a17 s48 step 2 idle", 0x801E7F40, actor17_counter, 2, busy17, true, {false}, {motion(1, 0x348007C, 256, 10.0f)}, 49, 2},
        {"a17 s53 step 1 ready", 0x801E8160, actor17_counter, 1, ready17, true, {true}, {timed(1, 0x3480079, 2.0f)}, 53, 2},
        {"a17 s58 step 0 idle", 0x801E8380, actor17_counter, 0, busy17, true, {false}, {motion(1, 0x3480072, 0, 6.0f)}, 58, 1},
        {"a17 s58 step 1 ready", 0x801E8380, actor17_counter, 1, ready17, true, {true}, {motion(1, 0x3480072, 0, 6.0f)}, 58, 2},
        {"a17 s58 step 2 ready", 0x801E8380, actor17_counter, 2, ready17, true, {false}, {motion(1, 0x3480072, 0, 6.0f)}, 59, 2},
    };
    for (const SequenceCase& c : cases) {
        mem.write_u32(c.counter_word, c.counter);
        // The two queries have opposite senses: a step waiting on busy goes on at 0, a step
        // waiting on ready goes on at 1.
        if (c.test == busy1 || c.test == busy17) world->set_answer(c.test, c.passes ? 0 : 1);
        if (c.test == ready1 || c.test == ready17) world->set_answer(c.test, c.passes ? 1 : 0);
        const HandlerOutcome out = run(c.address, {{c.counter_word, 4}});
        EXPECT_EQ(out.v0, c.v0) << c.name;
        EXPECT_EQ(mem.u32(c.counter_word), c.counter_after) << c.name;
        std::vector<uint32_t> expected;
        if (c.test != 0) expected.push_back(c.test);
        // Testing posts first is what makes target_off[0] valid, because the rows without a post
        // have an empty vector. The order built here is query, target off, post.
        if (!c.posts.empty() && c.target_off[0]) expected.push_back(s60::event_actor17_set_target_address);
        for (const Post& p : c.posts) expected.push_back(p.service);
        ASSERT_EQ(call_addresses(out.calls), expected) << c.name;
        if (!c.posts.empty() && c.target_off[0]) {
            EXPECT_EQ(out.calls[1].a0, 0u) << c.name;
        }
        if (!c.posts.empty()) expect_post(out, out.calls.size() - 1, c.posts[0], c.name);
    }
}

// From state 13's reset, with the actor idle and ready on every call, state
// 14 runs steps 0, 1, 2, 3 and 6, one per call, and leaves for state 15.
TEST_F(Actors, StateFourteenSkipsStepsFourAndFiveFromItsReset) {
    world->set_answer(s60::event_actor17_busy_address, 0);
    world->set_answer(s60::event_actor17_is_ready_address, 1);
    // Writing 0 stands in for running state 13. From here steps 4 and 5 are never reached; the
    // table above gets to them only by planting the counter.
    mem.write_u32(actor17_counter, 0);
    std::vector<int32_t> states;
    std::vector<uint32_t> counters, ids;
    for (int call = 0; call < 5; ++call) {
        const HandlerOutcome out = run(0x801E7120, {{actor17_counter, 4}});
        states.push_back(out.v0);
        counters.push_back(mem.u32(actor17_counter));
        // The post is the last call of a passing step, and its a1 is the motion id.
        ids.push_back(out.calls.back().a1);
    }
    EXPECT_EQ(states, (std::vector<int32_t>{14, 14, 14, 14, 15}));
    EXPECT_EQ(counters, (std::vector<uint32_t>{1, 2, 3, 6, 6}));
    EXPECT_EQ(ids, (std::vector<uint32_t>{0x3480069, 0x3480069, 0x3480069, 0x348007D, 0x348007D}));
}

// A sequence start posts its timed motion, sets the counter to 0 and the
// target on; state 18 posts and sets the target on but keeps the counter.
TEST_F(Actors, SequenceStartsResetTheCounterAndStateEighteenKeepsIt) {
    const struct {
        uint32_t address;
        uint32_t id;
        float value;
        bool resets;
        int32_t v0;
    } cases[] = {
        {0x801E6EA8, 0x348001D, 3.0f, true, 9},   {0x801E70C8, 0x3480069, 3.0f, true, 14},
        {0x801E7A28, 0x348007F, 3.0f, true, 38},  {0x801E7CC8, 0x3480071, 3.0f, true, 43},
        {0x801E7EE8, 0x3480068, 3.0f, true, 48},  {0x801E8108, 0x3480067, 3.0f, true, 53},
        {0x801E8328, 0x3480072, 30.0f, true, 58}, {0x801E73F4, 0x3480069, 3.0f, false, 19},
    };
    for (const auto& c : cases) {
        // A non-zero start value tells a reset from a counter left alone: 5 becomes 0 in the
        // sequence starts and stays 5 in state 18.
        mem.write_u32(actor17_counter, 5);
        const HandlerOutcome out = run(c.address, {{actor17_counter, 4}});
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address;
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::post_actor_timed_motion_address,
                                                                    s60::event_actor17_set_target_address}))
            << std::hex << c.address;
        expect_post(out, 0, timed(1, c.id, c.value), "sequence start");
        EXPECT_EQ(out.calls[1].a0, 1u) << std::hex << c.address;
        EXPECT_EQ(mem.u32(actor17_counter), c.resets ? 0u : 5u) << std::hex << c.address;
    }
}

}  // namespace
}  // namespace section102
