// Section 84's actor handlers of the first range: the state-word scripts of
// actors 1 and 18 with their stores, the keyed-timer stop, actor 1's
// placement that starts the keyed timer (4, 0), actor 17's placement, and
// the two actor-task set-ups.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/step_word_script.h"

namespace section84 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using testbench::EventCast;
using testbench::event_family::bits;

constexpr uint32_t word1 = at(0x110F8), word18 = at(0x111D4);

class Actors84 : public Section84Test {
protected:
    struct Post {
        uint32_t service, slot, motion, p2;
        float value;
    };
    // The service calls of a post as expected.
    void expect_post(const testbench::ServiceCall& c, size_t index, const Post& p, const std::string& at_case) {
        EXPECT_EQ(c.address, p.service) << at_case;
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{p.slot, p.motion, 0, p.p2})) << at_case;
        EXPECT_EQ(stack_word(index, 0), bits(p.value)) << at_case;
    }
};

// The scripts by their word and the actor's answers; the word moves only on
// the frame whose guard holds; an unknown word (0x80000000 among them)
// gives SELF with no call and no write.
TEST_F(Actors84, TheStateWordScriptsPostOnlyOnTheirGuardsFrameAndKeepTheLastWord) {
    const uint32_t motion = s60::post_actor_motion_address, timed = s60::post_actor_timed_motion_address;
    const uint32_t busy1 = s60::event_actor01_busy_address, ready1 = s60::event_actor01_is_ready_address;
    const uint32_t busy18 = s60::event_actor18_busy_address, ready18 = s60::event_actor18_is_ready_address;
    const uint32_t target18 = s60::event_actor18_set_target_address;
    const struct {
        uint32_t address, word;
        uint32_t word_in;
        bool busy, ready;
        int32_t v0;
        uint32_t word_out;
        std::vector<uint32_t> calls;
        std::vector<Post> posts;  // in call order, after the guard's query
    } cases[] = {
        {0x801E5AE4, word1, 0, true, true, 29, 0, {busy1}, {}},
        {0x801E5AE4, word1, 0, false, false, 29, 1, {busy1, motion}, {{motion, 0, 0x0348002F, 0, 3.0f}}},
        {0x801E5AE4, word1, 1, false, false, 29, 1, {ready1}, {}},
        {0x801E5AE4, word1, 1, true, true, 30, 1, {ready1}, {}},
        {0x801E5AE4, word1, 2, false, true, 29, 2, {}, {}},
        {0x801E5AE4, word1, 0x80000000u, false, true, 29, 0x80000000u, {}, {}},
        {0x801E61F8, word18, 0, true, true, 6, 0, {busy18}, {}},
        {0x801E61F8, word18, 0, false, false, 6, 1, {busy18, motion}, {{motion, 2, 0x0320003D, 0, 5.0f}}},
        {0x801E61F8, word18, 1, false, false, 6, 1, {ready18}, {}},
        {0x801E61F8, word18, 1, true, true, 7, 1, {ready18}, {}},
        {0x801E61F8, word18, 0x80000000u, false, true, 6, 0x80000000u, {}, {}},
        {0x801E6B9C, word18, 0, true, true, 27, 0, {busy18}, {}},
        {0x801E6B9C, word18, 0, false, false, 27, 1, {busy18, motion}, {{motion, 2, 0x0320003E, 0, 3.0f}}},
        {0x801E6B9C, word18, 1, false, false, 27, 1, {ready18}, {}},
        {0x801E6B9C, word18, 1, true, true, 27, 2, {ready18, target18, timed}, {{timed, 2, 0x03200046, 0, 20.0f}}},
        {0x801E6B9C, word18, 2, true, true, 27, 2, {busy18}, {}},
        {0x801E6B9C, word18, 2, false, false, 28, 2, {busy18, motion}, {{motion, 2, 0x03200046, 256, 6.0f}}},
        {0x801E6B9C, word18, 3, false, true, 27, 3, {}, {}},
        {0x801E6B9C, word18, 0x80000000u, false, true, 27, 0x80000000u, {}, {}},
    };
    for (const auto& c : cases) {
        mem.write_u32(c.word, c.word_in);
        for (const uint32_t b : {busy1, busy18}) world->set_answer(b, c.busy ? 1 : 0);
        for (const uint32_t r : {ready1, ready18}) world->set_answer(r, c.ready ? 1 : 0);
        const HandlerOutcome out =
            run_handler(c.address, eo::step_word_script_frame_size, {{c.word, 4}}, eo::step_word_script_frame_ra);
        const std::string at_case = std::to_string(c.v0) + " at word " + std::to_string(c.word_in) + (c.busy ? " busy" : "") +
                                    (c.ready ? " ready" : "");
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.address << " " << at_case;
        EXPECT_EQ(mem.u32(c.word), c.word_out) << std::hex << c.address << " " << at_case;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.address << " " << at_case;
        const size_t first = out.calls.size() - c.posts.size();
        for (size_t i = 0; i < c.posts.size(); ++i) expect_post(out.calls[first + i], first + i, c.posts[i], at_case);
        if (c.calls.size() == 3) {
            EXPECT_EQ(out.calls[1].a0, 0u) << "actor 18's target cleared before the timed motion";
        }
    }
}

// The stores ahead of the scripts: 0x801E547C (14.0 s) and 0x801E618C
// (15.0 s, after its timed motion) only at their time; 0x801E6518 and
// 0x801E6724 with their timed motions and target calls.
TEST_F(Actors84, TheStoresAheadOfTheScriptsWriteTheirWordsOnlyWhenTheyMoveOn) {
    const uint32_t timed = s60::post_actor_timed_motion_address, target18 = s60::event_actor18_set_target_address;
    const uint32_t clock = s60::event_clock_reached_us_address;
    const struct {
        uint32_t address, word;
        uint64_t time;  // 0: no gate
        int32_t self, next;
        std::vector<uint32_t> calls;  // on the passing call, after the clock's
        uint32_t motion;
        float value;
    } cases[] = {
        {0x801E547C, word1, 14'000'000, 6, 7, {}, 0, 0.0f},
        {0x801E618C, word18, 15'000'000, 5, 6, {timed}, 0x0320003D, 30.0f},
        {0x801E6518, word18, 0, 15, 15, {timed, target18}, 0x03200042, 5.0f},
        {0x801E6724, word18, 0, 19, 19, {timed, target18}, 0x03200047, 5.0f},
    };
    for (const auto& c : cases) {
        const uint32_t frame = eo::gated_actions_frame_size, ra = eo::gated_actions_frame_ra;
        if (c.time != 0) {
            world->set_clock_us(c.time - 1);
            mem.write_u32(c.word, 5);
            const HandlerOutcome out = run_handler(c.address, frame, {}, ra);
            EXPECT_EQ(out.v0, c.self) << std::hex << c.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{clock});
            EXPECT_EQ(mem.u32(c.word), 5u);
            world->set_clock_us(c.time);
        }
        mem.write_u32(c.word, 5);
        const HandlerOutcome out = run_handler(c.address, frame, {{c.word, 4}}, ra);
        EXPECT_EQ(out.v0, c.next) << std::hex << c.address;
        EXPECT_EQ(mem.u32(c.word), 0u) << std::hex << c.address;
        std::vector<uint32_t> expected = c.calls;
        if (c.time != 0) expected.insert(expected.begin(), clock);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << c.address;
        if (c.motion == 0) continue;
        const size_t post = c.time != 0 ? 1 : 0;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[post].a0, out.calls[post].a1, out.calls[post].a2, out.calls[post].a3}),
                  (std::vector<uint32_t>{2, c.motion, 0, 0}))
            << std::hex << c.address;
        EXPECT_EQ(stack_word(post, 0), bits(c.value)) << std::hex << c.address;
        if (c.calls.size() == 2) {
            EXPECT_EQ(out.calls[post + 1].a0, 1u) << std::hex << c.address;
        }
    }
}

// 0x801E5110: while actor 1's task (one link below the anchor) has no first
// object, or the link is missing, 2 and nothing written. Then x 2.0, y 0.0,
// z +0x12C2C and yaw 4096 into its kind record, the motion (0, 0x0168003E,
// 0, 4352, 1.0), the keyed timer (4, 0) started, 3. 0x801E55F0 then stays
// 11 short of 1.0 s on that timer and at 1.0 s stops it, clears the word, 12.
TEST_F(Actors84, ActorOnesPlacementStartsTheTimerThatTheStopEndsAtOneSecond) {
    namespace ew = testbench::event_world;
    const std::vector<testbench::GuestRange> timers = {{ew::timer_count, 4}, {ew::timer_slots, ew::timer_slot_count * ew::timer_slot_size}};
    const auto with = [&](std::vector<testbench::GuestRange> extra) {
        std::vector<testbench::GuestRange> allowed = below(eo::motion_frame_size);
        allowed.insert(allowed.end(), timers.begin(), timers.end());
        allowed.insert(allowed.end(), extra.begin(), extra.end());
        return allowed;
    };
    for (const bool link_missing : {false, true}) {
        cast.build_chain(2);
        if (link_missing) mem.write_u32(EventCast::task(0) + 8, 0);
        else cast.remove_object(1);
        const HandlerOutcome out = run_handler(0x801E5110, eo::motion_frame_size, {}, eo::motion_frame_ra);
        EXPECT_EQ(out.v0, 2) << link_missing;
        EXPECT_TRUE(out.calls.empty()) << link_missing;
    }
    cast.build_chain(2);
    world->set_clock_us(3'000'000);
    const uint32_t kind = EventCast::kind(1);
    HandlerOutcome out = run_handler(0x801E5110, eo::motion_frame_size, with({{kind + 4, 12}, {kind + 0x12, 2}}), eo::motion_frame_ra);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
              (std::vector<float>{2.0f, 0.0f, float_at(0x12C2C)}));
    EXPECT_EQ(mem.u16(kind + 0x12), 4096u);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::post_actor_motion_address, s60::start_event_timer_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{0, 0x0168003E, 0, 4352}));
    EXPECT_EQ(stack_word(0, 0), bits(1.0f));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
    ASSERT_NE(world->timer_slot(4, 0), 0u);

    mem.write_u32(word1, 5);
    world->set_clock_us(3'999'992);
    out = run_handler(0x801E55F0, 24, with({{word1, 4}}));
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_timer_reached_seconds_address});
    EXPECT_EQ(mem.u32(word1), 5u);
    world->set_clock_us(4'000'000);
    out = run_handler(0x801E55F0, 24, with({{word1, 4}}));
    EXPECT_EQ(out.v0, 12);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address}));
    EXPECT_EQ(mem.u32(word1), 0u);
    EXPECT_EQ(world->timer_slot(4, 0), 0u) << "stopped";
}

// Actor 17's placement two links below the anchor: 1 while its task has no
// object; then (5120.0, 0.0, -45.0), yaw 0, the motion (1, 0x0348001C, 0,
// 0, 1.0), 2.
TEST_F(Actors84, ActorSeventeensPlacementWaitsForItsObject) {
    cast.build_chain(3);
    cast.remove_object(2);
    HandlerOutcome out = run_motion_frame(0x801E5E30);
    EXPECT_EQ(out.v0, 1);
    EXPECT_TRUE(out.calls.empty());
    cast.build_chain(3);
    const uint32_t kind = EventCast::kind(2);
    out = run_motion_frame(0x801E5E30, {{kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ((std::vector<float>{mem.f32(kind + 4), mem.f32(kind + 8), mem.f32(kind + 0xC)}),
              (std::vector<float>{5120.0f, 0.0f, -45.0f}));
    EXPECT_EQ(mem.u16(kind + 0x12), 0u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{1, 0x0348001C, 0, 0}));
    EXPECT_EQ(stack_word(0, 0), bits(1.0f));
}

}  // namespace
}  // namespace section84

namespace section84 {
namespace {

using ActorTaskSetUps84 = Section84ActionTest;

// The two actor-task set-ups on the kernel's task pool and the runtime's own
// option setters: actor 1's task under the track-4 task, actor 17's options
// 1 and 2 (the words 0x801DB67C, 0x801DB680) 0, actor 17's task under actor
// 1's, actor 18's option 0 (the word 0x801DB74C, set by 0x801D58C4) 1 and its
// option 1 (0x801DB750) 0, or 1 for the second set-up, actor 18's task under
// actor 17's, the actors released; 2.
TEST_F(ActorTaskSetUps84, TheSetUpsChainTheThreeTasksAndSetTheOptionsThroughTheRuntimesSetters) {
    namespace eo = velquora::event_overlay;
    for (const auto& [address, option1] : {std::pair{0x801E507Cu, 0u}, std::pair{0x801EAE64u, 1u}}) {
        const uint32_t root = start_task_system();
        mem.write_words(0x801DAC5C, {0x5401, 0x10, 0, 0, 0});
        mem.write_words(0x801DB64C, {0x5411, 0x10, 0, 0, 0});
        mem.write_words(0x801DB71C, {0x5412, 0x10, 0, 0, 0});
        mem.write_words(0x801DB67C, {7, 7});
        mem.write_words(0x801DB74C, {7, 7});
        mem.write_u32(0x801DAAC8, 0);
        const HandlerOutcome out =
            run_framed(address, eo::gated_actions_frame_size, eo::gated_actions_frame_ra,
                       {{testbench::event_family::kernel_heap, testbench::event_family::kernel_heap_size}, {0x800892B0, 0x200},
                        {0x801DB67C, 8}, {0x801DB74C, 8}, {0x801DAAC8, 4}});
        EXPECT_EQ(out.v0, 2) << std::hex << address;
        const uint32_t actor1 = mem.u32(root + 8);
        ASSERT_NE(actor1, 0u) << std::hex << address;
        const uint32_t actor17 = mem.u32(actor1 + 8);
        ASSERT_NE(actor17, 0u) << std::hex << address;
        const uint32_t actor18 = mem.u32(actor17 + 8);
        ASSERT_NE(actor18, 0u) << std::hex << address;
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(actor1 + 0x10), mem.u32(actor17 + 0x10), mem.u32(actor18 + 0x10)}),
                  (std::vector<uint32_t>{0x5401, 0x5411, 0x5412}))
            << std::hex << address;
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(0x801DB67C), mem.u32(0x801DB680), mem.u32(0x801DB74C), mem.u32(0x801DB750)}),
                  (std::vector<uint32_t>{0, 0, 1, option1}))
            << std::hex << address;
        EXPECT_EQ(mem.u32(0x801DAAC8), 1u) << "released " << std::hex << address;
    }
}

}  // namespace
}  // namespace section84
