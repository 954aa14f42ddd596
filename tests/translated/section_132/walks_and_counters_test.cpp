// Section 132's frame-counter walks, the eased walk and the other actor-1
// and actor-2 steps with their footsteps, the counted handlers, the object
// slide, the step-word clear and the three-second clock gates, with the
// values of the event's handlers.
#include <gtest/gtest.h>

#include "section132_fixture.h"

namespace section132 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Turns an offset into section 132 into its loaded address: module_at(0x5564) is 0x801E7144, the
// fixture's step_word.
constexpr uint32_t module_at(uint32_t offset) { return 0x801E1BE0 + offset; }
// The three test-first walks ask about this motion at frames 24 and 60 for their footsteps, and
// the walk start posts it.
constexpr uint32_t walk_motion = 0x01B8001B;

// Helpers for handlers with a 32-byte frame. run32 runs one of them, and the expect helpers then
// read the world's call log, where the index counts from the first call of the latest run. They
// must therefore be used before the next run.
class WalksAndCounters : public Section132Test {
protected:
    // The kind record of the actor at this level of the chain, with its position as floats: x at
    // +4, y at +8 and z at +0xC.
    uint32_t kind(uint32_t level) const { return EventCast::kind(level); }
    // Adds the stack room of the called services to a test's own ranges. It fits 32-byte frames
    // only. The list is taken by value, so a caller can use the same one for several runs.
    std::vector<GuestRange> allowed(std::vector<GuestRange> ranges) const {
        ranges.push_back({sp() - 32 - testbench::event_handler_call::service_frames,
                          testbench::event_handler_call::service_frames});
        return ranges;
    }
    HandlerOutcome run32(uint32_t address, std::vector<GuestRange> ranges = {}) {
        return run_handler(address, 32, allowed(std::move(ranges)), 0x1C);
    }
    // Slot, motion, a zero and p2 are in a0 to a3, and the float is the first stack word. Slot 0
    // goes with the handlers that ask about actor 1.
    void expect_post(size_t index, uint32_t service, uint32_t slot, uint32_t motion, uint32_t p2, float f) {
        const testbench::ServiceCall& c = world->calls().at(index);
        EXPECT_EQ(c.address, service);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{slot, motion, 0, p2}));
        EXPECT_EQ(stack_word(index, 0), bits(f));
    }
    // The position is read from the kind record after the run, so on a walking step the sound must
    // come from the place just written. x and y travel in f12 and f14, but z comes third and is
    // passed as raw bits in a2. The loudness must be the section's own float at the given offset;
    // the image's floats are all distinct, so a neighbouring word would not match.
    void expect_footstep(size_t index, uint32_t level, uint32_t loudness_offset) {
        const testbench::ServiceCall& c = world->calls().at(index);
        EXPECT_EQ(c.address, s285::play_positional_sound_address);
        EXPECT_EQ(c.f12, mem.f32(kind(level) + 4));
        EXPECT_EQ(c.f14, mem.f32(kind(level) + 8));
        EXPECT_EQ(c.a2, mem.u32(kind(level) + 0xC));
        EXPECT_EQ(c.a3, 1661u);
        EXPECT_EQ(stack_word(index, 0), bits(float_at(module_at(loudness_offset))));
        EXPECT_EQ(stack_word(index, 1), bits(1.0f));
    }
};

// The three test-first walks: the value of c / F written on every step
// before the count (also on the step before it), nothing on the reaching step.
TEST_F(WalksAndCounters, FrameCounterWalksWriteUntilTheStepBeforeTheirCountAndStopOnIt) {
    // a is the state returned on the reaching step and b the one returned while walking. key_b is
    // the second half of the counter's key (4, key_b).
    struct Walk {
        uint32_t address, key_b, frames, level, motion_is, loudness;
        int32_t a, b;
    };
    const uint32_t actor01 = s60::event_actor01_motion_is_address, actor02 = s60::event_actor02_motion_is_address;
    for (const Walk w : {Walk{0x801E42EC, 0, 15, 1, actor01, 0x5B2C, 15, 14},
                         Walk{0x801E4484, 0, 105, 1, actor01, 0x5B34, 17, 16},
                         Walk{0x801E510C, 1, 135, 2, actor02, 0x5B4C, 22, 21}}) {
        // frames - 1 is the last step that normally writes. frames + 3 with the reached answer
        // still false shows that this answer alone ends the walk and that the position is not
        // clamped: 18 of 15 frames gives t = 1.2.
        for (const uint32_t c : {0u, 7u, w.frames - 1, w.frames + 3}) {
            // Known values in x and z before each step: only the first walk moves x, and the other
            // two must leave its 1.25 alone.
            mem.write_f32(kind(w.level) + 4, 1.25f);
            mem.write_f32(kind(w.level) + 0xC, 2.5f);
            set_frames(c, false);
            world->set_answer(w.motion_is, 1);
            HandlerOutcome out = run32(w.address, {{kind(w.level) + 4, 4}, {kind(w.level) + 0xC, 4}});
            EXPECT_EQ(out.v0, w.b) << std::hex << w.address << std::dec << " c " << c;
            const float t = static_cast<float>(c) / static_cast<float>(w.frames);
            float x = 1.25f, z = 0.0f;
            if (w.address == 0x801E42EC) {
                // The comparison is exact, so the expected values are built from the section's
                // floats and the constants by the formula each walk must match. The third walk,
                // for example, starts at z = 105.5 and heads for 105.5 + 83.5 = 189.
                x = float_at(module_at(0x5B20)) * t + -2.5f;
                z = float_at(module_at(0x5B28)) + float_at(module_at(0x5B24)) * t;
            } else if (w.address == 0x801E4484) {
                z = float_at(module_at(0x5B30)) * t + 97.0f;
            } else {
                z = t * 83.5f + 105.5f;
            }
            EXPECT_EQ(mem.f32(kind(w.level) + 4), x) << std::hex << w.address;
            EXPECT_EQ(mem.f32(kind(w.level) + 0xC), z) << std::hex << w.address << std::dec << " c " << c;
            // A yes to the first motion question, frame 24, leads straight to the sound, so frame
            // 60 is not asked.
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::event_frames_since_address,
                                             w.motion_is, s285::play_positional_sound_address}));
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                      (std::vector<uint32_t>{4, w.key_b, w.frames}));
            EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{walk_motion, 24}));
            expect_footstep(3, w.level, w.loudness);
        }
        // Neither motion frame: both asked, the second with 60, no sound.
        world->set_answer(w.motion_is, 0);
        HandlerOutcome out = run32(w.address, {{kind(w.level) + 4, 4}, {kind(w.level) + 0xC, 4}});
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::event_frames_since_address,
                                         w.motion_is, w.motion_is}));
        EXPECT_EQ(out.calls[3].a1, 60u);
        // The reaching step: stopped, nothing written, no footstep.
        set_frames(w.frames, true);
        world->set_answer(w.motion_is, 1);
        out = run32(w.address);
        EXPECT_EQ(out.v0, w.a) << std::hex << w.address;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::stop_event_frame_counter_address}));
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, w.key_b}));
    }
}

// Unlike the walks, the slide reads the frame count and writes first and tests the count
// afterwards, so its reaching step writes too. x is c / 17 * 19 - 19: frame 0 gives -19 and frame
// 17 gives 0.
TEST_F(WalksAndCounters, ObjectSlideWritesAlsoOnItsReachingStepAndRestartsItsCounter) {
    const uint32_t field = EventCast::record(3) + 4;
    struct Case {
        uint32_t c;
        bool reached;
        int32_t v0;
    };
    for (const Case k : {Case{0, false, 2}, Case{9, false, 2}, Case{17, true, 3}, Case{20, true, 3}}) {
        set_frames(k.c, k.reached);
        const HandlerOutcome out = run_handler(0x801E3928, 24, {{field, 4}});
        EXPECT_EQ(out.v0, k.v0) << k.c;
        EXPECT_EQ(mem.f32(field), (static_cast<float>(k.c) / 17.0f) * 19.0f + -19.0f) << k.c;
        std::vector<uint32_t> expected = {s60::event_frames_since_address, s60::event_frame_counter_reached_address};
        // On reaching, the same counter (3, 1) is stopped and started again, so the next count
        // begins anew.
        if (k.reached) {
            expected.push_back(s60::stop_event_frame_counter_address);
            expected.push_back(s60::start_event_frame_counter_address);
        }
        ASSERT_EQ(call_addresses(out.calls), expected) << k.c;
        for (const testbench::ServiceCall& call : out.calls)
            EXPECT_EQ((std::vector<uint32_t>{call.a0, call.a1}), (std::vector<uint32_t>{3, 1}));
        EXPECT_EQ(out.calls[1].a2, 17u);
    }
    // A late step overshoots: frame 20 gives about 3.35, beyond the resting place at 0.
    EXPECT_EQ(mem.f32(field), (20.0f / 17.0f) * 19.0f - 19.0f) << "unclamped past the count";
    // Reaching exactly on frame 17 lands on 0 without rounding, since 17 / 17 is exactly 1.
    set_frames(17, true);
    run_handler(0x801E3928, 24, {{field, 4}});
    EXPECT_EQ(mem.f32(field), 0.0f);
}

// Limit L from 0: B on L calls, the action on call L + 1, the word left at L.
TEST_F(WalksAndCounters, CountedHandlersActOnCallLimitPlusOne) {
    // These two functions are not among the services the fixture records, so they are added here
    // for their calls to show up in the log.
    world->record(section, 0x801E2044);
    world->record(285, s285::play_event_sound_address);
    mem.write_u32(0x801D8D60, 0x80512340);
    struct Counted {
        uint32_t address, word;
        int32_t limit, a, b;
        uint32_t word_after;
    };
    // The first two handlers share one word. The first clears it as it acts and returns 14, the
    // state in which the second counts; left at 61, the word would make the second act on its
    // first call. The others leave their word at the limit.
    for (const Counted k : {Counted{0x801E2630, module_at(0x545C), 61, 14, 13, 0},
                            Counted{0x801E26E4, module_at(0x545C), 61, 15, 14, 61},
                            Counted{0x801E4174, module_at(0x5564), 11, 13, 12, 11},
                            Counted{0x801E6098, module_at(0x571C), 91, 7, 6, 91}}) {
        mem.write_u32(k.word, 0);
        // The last handler counts only while the fade byte is clear.
        mem.write_u8(0x801BBD54, 0);
        // The limit is tested before the word goes up. With limit 61, calls 1 to 61 leave 1 to 61
        // in the word and return b, and call 62 finds 61 and acts.
        for (int32_t call = 1; call <= k.limit; ++call) {
            const HandlerOutcome out = run32(k.address, {{k.word, 4}});
            ASSERT_EQ(out.v0, k.b) << std::hex << k.address << std::dec << " call " << call;
            ASSERT_TRUE(out.calls.empty());
            ASSERT_EQ(mem.s32(k.word), call);
        }
        // Values that differ from what the actions store, so that the y of 20 and the cleared
        // input halfword can be told from untouched memory.
        mem.write_f32(kind(2) + 8, 3.0f);
        mem.write_u16(0x80089354, 0x0101);
        // One list covers the writes of all four handlers; the branches below check what each one
        // does.
        const HandlerOutcome out = run32(k.address, {{k.word, 4}, {kind(2) + 8, 4}, {0x80089354, 2}});
        EXPECT_EQ(out.v0, k.a) << std::hex << k.address;
        EXPECT_EQ(mem.u32(k.word), k.word_after) << std::hex << k.address;
        if (k.address == 0x801E2630) {
            ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::set_camera_scalar_address,
                                                                        s285::set_camera_eye_address,
                                                                        s285::set_camera_target_address}));
            // The camera values come partly from the section's floats and partly from constants.
            // Eye and target pass x and y in f12 and f14 and z as bits in a2.
            EXPECT_EQ(out.calls[0].f12, float_at(module_at(0x5AF0)));
            EXPECT_EQ(out.calls[1].f12, -10.5f);
            EXPECT_EQ(out.calls[1].f14, float_at(module_at(0x5AF4)));
            EXPECT_EQ(out.calls[1].a2, bits(132.8f));
            EXPECT_EQ(out.calls[2].f12, float_at(module_at(0x5AF8)));
            EXPECT_EQ(out.calls[2].f14, 13.0f);
            EXPECT_EQ(out.calls[2].a2, bits(127.5f));
            EXPECT_EQ(mem.f32(kind(2) + 8), 20.0f);
        } else if (k.address == 0x801E26E4) {
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{0x801E2044});
        } else if (k.address == 0x801E4174) {
            ASSERT_EQ(out.calls.size(), 1u);
            expect_post(0, s60::post_actor_timed_motion_address, 0, 0x01B8001B, 0, 5.0f);
        } else {
            ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::start_event_screen_fade_address,
                                                                        s285::play_event_sound_address}));
            EXPECT_EQ(mem.u16(0x80089354), 0u);
            const testbench::ServiceCall& fade = out.calls[0];
            EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}),
                      (std::vector<uint32_t>{0x80512340, 0, 0, 0}));
            // The fade's last three arguments are on the stack; the sound follows the fade.
            EXPECT_EQ((std::vector<uint32_t>{stack_word(0, 0), stack_word(0, 1), stack_word(0, 2)}),
                      (std::vector<uint32_t>{15, 0, 1}));
            EXPECT_EQ(out.calls[1].a0, 10u);
        }
    }
}

TEST_F(WalksAndCounters, FadeCountsNothingWhileTheFadeByteIsSet) {
    // The word already stands at its limit, so with the byte clear this call would act at once.
    // State 6, no calls and an unchanged word show that the byte is tested before the count.
    mem.write_u32(module_at(0x571C), 91);
    mem.write_u8(0x801BBD54, 1);
    const HandlerOutcome out = run32(0x801E6098);
    EXPECT_EQ(out.v0, 6);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u32(module_at(0x571C)), 91u);
}

TEST_F(WalksAndCounters, StepWordClearAndThreeSecondClockGates) {
    const uint32_t word = module_at(0x5564);
    // A nonzero start value shows that the handler really clears the word.
    mem.write_u32(word, 7);
    HandlerOutcome out = run_handler(0x801E4030, 0, {{word, 4}});
    EXPECT_EQ(out.v0, 8);
    EXPECT_EQ(mem.u32(word), 0u);

    for (const bool reached : {false, true}) {
        mem.write_u32(word, 7);
        // 2999999 is one microsecond short and 3000000 passes, so the gate is an at-least test.
        world->set_clock_us(reached ? 3000000 : 2999999);
        out = run_handler(0x801E412C, 24, {{word, 4}});
        EXPECT_EQ(out.v0, reached ? 12 : 11);
        // The word is cleared only on the passing call. The handler at 0x801E4174 counts in this
        // same word in state 12, the state returned here, and so starts from zero.
        EXPECT_EQ(mem.u32(word), reached ? 0u : 7u);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 3000000}));

        out = run32(0x801E4F2C);
        EXPECT_EQ(out.v0, reached ? 18 : 17);
        ASSERT_EQ(out.calls.size(), reached ? 2u : 1u);
        EXPECT_EQ(out.calls[0].a1, 3000000u);
        // The post is call 1, after the clock question; a call that still waits makes no post.
        if (reached) expect_post(1, s60::post_actor_timed_motion_address, 1, 0x02A80058, 0, 3.0f);
    }
}

// The step word holds the phase: 0 waits for actor 1 and sets the walk up, 1 walks and 2 is
// finished. The returned state is 22 throughout, so this handler does not move its machine on by
// itself.
TEST_F(WalksAndCounters, EasedWalkStartsAtItsStartZAndEasesTowardsThreeHundred) {
    // The start z is kept in a word of its own, past the end of the synthetic image. Every step
    // computes z from it afresh and does not add to the last z.
    const uint32_t phase = module_at(0x5564), start = module_at(0x5B88), z = kind(1) + 0xC;
    const uint32_t motion_is = s60::event_actor01_motion_is_address;
    const std::vector<GuestRange> writes = {{phase, 4}, {start, 4}, {z, 4}};
    mem.write_u32(phase, 0);
    mem.write_f32(z, 40.0f);
    world->set_answer(s60::event_actor01_busy_address, 1);
    HandlerOutcome out = run32(0x801E47EC, writes);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    EXPECT_EQ(mem.u32(phase), 0u);

    world->set_answer(s60::event_actor01_busy_address, 0);
    world->set_answer(motion_is, 1);
    // The call that finds the actor free does two things: it saves the start z, starts the
    // counter, posts the motion and sets phase 1, then goes on to the first walking step without
    // asking whether the count is reached.
    set_frames(0, false);
    out = run32(0x801E47EC, writes);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(mem.u32(phase), 1u);
    EXPECT_EQ(mem.f32(start), 40.0f);
    EXPECT_EQ(mem.f32(z), 40.0f) << "c = 0 gives the start z";
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor01_busy_address, s60::start_event_frame_counter_address,
                                     s60::post_actor_motion_address, s60::event_frames_since_address, motion_is,
                                     s285::play_positional_sound_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{4, 0}));
    expect_post(2, s60::post_actor_motion_address, 0, 0x01680040, 0x1100, 1.5f);
    // This motion has its own footstep frames, 13 and 27.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a0, out.calls[4].a1}), (std::vector<uint32_t>{0x01680040, 13}));
    expect_footstep(5, 1, 0x5B40);

    world->set_answer(motion_is, 0);
    // With both footstep questions answered no, later steps show the order of phase 1: the reached
    // test, then the frame count, then the two questions.
    for (const uint32_t c : {1u, 180u, 359u}) {
        set_frames(c, false);
        out = run32(0x801E47EC, writes);
        EXPECT_EQ(out.v0, 22);
        const float q = (300.0f - 40.0f) / 360.0f, fc = static_cast<float>(c);
        // The way gone grows with the square of c, so the walk starts slowly: at frame 180 it is a
        // quarter of what the formula gives for 360. q is 260 / 360 here, and the multiplications
        // keep this order because the comparison is exact.
        EXPECT_EQ(mem.f32(z), ((float_at(module_at(0x5B3C)) * q) * fc) * fc + 40.0f) << c;
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::event_frames_since_address,
                                         motion_is, motion_is}));
        EXPECT_EQ(out.calls[0].a2, 360u);
        EXPECT_EQ(out.calls[3].a1, 27u);
    }
    const uint32_t z_before = mem.u32(z);
    // The reaching step stops the counter and sets phase 2 without touching z, so the actor stays
    // where the last walking step put it.
    set_frames(360, true);
    out = run32(0x801E47EC, writes);
    EXPECT_EQ(out.v0, 22);
    EXPECT_EQ(mem.u32(phase), 2u);
    EXPECT_EQ(mem.u32(z), z_before);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frame_counter_reached_address, s60::stop_event_frame_counter_address}));
    out = run32(0x801E47EC, writes);
    EXPECT_EQ(out.v0, 22);
    EXPECT_TRUE(out.calls.empty()) << "finished until the step word is cleared";
}

TEST_F(WalksAndCounters, TurnPhasesPostTheTimedTurnThenTheTurnAndGoBackToPhaseZero) {
    const uint32_t phase = module_at(0x5564);
    mem.write_u32(phase, 0);
    // Phase 0 waits on the ready answer, phase 1 on the busy one. Each failed wait returns 19 and
    // leaves the phase as it is.
    world->set_answer(s60::event_actor01_is_ready_address, 0);
    HandlerOutcome out = run32(0x801E4684, {{phase, 4}});
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(mem.u32(phase), 0u);
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    out = run32(0x801E4684, {{phase, 4}});
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(mem.u32(phase), 1u);
    expect_post(1, s60::post_actor_timed_motion_address, 0, 0x0348007B, 0, 5.0f);
    world->set_answer(s60::event_actor01_busy_address, 1);
    out = run32(0x801E4684, {{phase, 4}});
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    world->set_answer(s60::event_actor01_busy_address, 0);
    // Phase 1 posts the same motion again, now untimed, and returns 20. The word must be back at 0
    // because the eased walk uses it too: finding 1 there, it would skip its set-up and its saved
    // start z.
    out = run32(0x801E4684, {{phase, 4}});
    EXPECT_EQ(out.v0, 20);
    EXPECT_EQ(mem.u32(phase), 0u);
    expect_post(1, s60::post_actor_motion_address, 0, 0x0348007B, 0x100, 10.0f);
    // A phase other than 0 or 1 does nothing and keeps the machine in state 19, with no write
    // allowed.
    for (const uint32_t other : {2u, 0xFFFFFFFFu}) {
        mem.write_u32(phase, other);
        out = run32(0x801E4684);
        EXPECT_EQ(out.v0, 19);
        EXPECT_TRUE(out.calls.empty());
    }
}

// While actor 1 is busy the handler stays in state 13 and has no effect. Once free, it starts
// counter (4, 0) in the same call as the walk's post, so the walk of state 14 measures its frames
// from there.
TEST_F(WalksAndCounters, WalkStartPlaysAFootstepPostsTheWalkAndStartsCounterFourZero) {
    world->set_answer(s60::event_actor01_busy_address, 1);
    HandlerOutcome out = run32(0x801E41E0);
    EXPECT_EQ(out.v0, 13);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    world->set_answer(s60::event_actor01_busy_address, 0);
    world->set_answer(s60::event_actor01_motion_is_address, 1);
    out = run32(0x801E41E0);
    EXPECT_EQ(out.v0, 14);
    // Two sounds can come from one call: the first is unconditional, the second depends on the
    // walk motion being at one of its footstep frames. They use different loudness words.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor01_busy_address, s285::play_positional_sound_address,
                                     s60::post_actor_motion_address, s60::start_event_frame_counter_address,
                                     s60::event_actor01_motion_is_address, s285::play_positional_sound_address}));
    expect_footstep(1, 1, 0x5B18);
    expect_post(2, s60::post_actor_motion_address, 0, walk_motion, 0x1100, 2.0f);
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}), (std::vector<uint32_t>{4, 0}));
    EXPECT_EQ(out.calls[4].a1, 24u);
    expect_footstep(5, 1, 0x5B1C);
}

TEST_F(WalksAndCounters, SoundThenTimedMotionAndTheWalkEndCheck) {
    HandlerOutcome out = run32(0x801E459C);
    EXPECT_EQ(out.v0, 18);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s285::play_positional_sound_address, s60::post_actor_timed_motion_address}));
    expect_footstep(0, 1, 0x5B38);
    expect_post(1, s60::post_actor_timed_motion_address, 0, 0x04100034, 0, 20.0f);

    const uint32_t x = kind(2) + 4;
    mem.write_f32(x, 1.0f);
    world->set_answer(s60::event_actor02_motion_is_address, 0);
    // One below the gate's 15: the handler stays in state 24, leaves x alone and asks both
    // footstep frames.
    world->set_state(0, 0, 14);
    out = run32(0x801E53D0, {{x, 4}});
    EXPECT_EQ(out.v0, 24);
    EXPECT_EQ(mem.f32(x), 1.0f);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::get_event_track_address, s60::event_actor02_motion_is_address,
                                     s60::event_actor02_motion_is_address}));
    world->set_answer(s60::event_actor02_motion_is_address, 1);
    out = run32(0x801E53D0, {{x, 4}});
    ASSERT_EQ(out.calls.size(), 3u);
    // A yes to the first question skips the second, so the sound is call 2, after the track and
    // one question.
    expect_footstep(2, 2, 0x5B60);
    // The motion answer is still yes, but the passing call leaves before the footstep questions:
    // it sets x to 5120, returns 25 and plays nothing.
    world->set_state(0, 0, 15);
    out = run32(0x801E53D0, {{x, 4}});
    EXPECT_EQ(out.v0, 25);
    EXPECT_EQ(mem.f32(x), 5120.0f);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
}

}  // namespace
}  // namespace section132
