// Section 129's walks on the keyed timers (4, 0) and (4, 1): the position
// from the timer's microseconds (through the unsigned 64-bit conversion)
// written before the end test, the footstep on the walk motion's indices 12
// and 30 only; the counted motion and the counted sound; the message end
// test.
#include <cmath>

#include <gtest/gtest.h>

#include "section129_fixture.h"

namespace section129 {
namespace {

using testbench::EventCast;
namespace s6 = velquora::section_6;

// Each test plants the timer, motion and ready answers, runs one handler step and judges it by its
// writes, its service calls and v0, the state to go on with. For the walk at 0x801E8358 a v0 of 10
// means stay and 11 means the walk has ended.
class Walks : public Section129Test {
protected:
    // event_actor01_motion_is answering 1 for (0x01B8001B, index) only.
    void motion_at(uint32_t index) {
        // The index is captured by value because the lambda runs later, inside the handler, after
        // motion_at has returned. A query for another motion or index gets 0, so a handler that
        // asks for the wrong pair stays silent.
        world->stand_in_for(60, s60::event_actor01_motion_is_address, [index](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r4) == 0x01B8001Bu && static_cast<uint32_t>(c->r5) == index ? 1 : 0;
        });
    }
    // The ranges in allowed are the guest words a step is expected to write; the stack below the
    // 32-byte frame is added for the services it calls.
    HandlerOutcome run(uint32_t address, std::vector<testbench::GuestRange> allowed = {}) {
        return run_handler(address, 32, with_service_frames_below(std::move(allowed), 32), 0x1C);
    }
};

TEST_F(Walks, PositionsComeFromTheTimersMicrosecondsAndTheirDurations) {
    const uint32_t k1 = EventCast::kind(1), k2 = EventCast::kind(2);
    // Each coordinate is a start plus a change times the fraction walked. A zero in x0, dx, z0 or
    // dz means that value is no data word but a constant: 0x801E8358 starts x at 4.5, and
    // 0x801E90F8 changes x by -7 and z by -6.
    const struct {
        uint32_t address, kind;
        double divisor;
        float duration;
        uint32_t x0, dx, z0, dz;  // module offsets; 0: the literal below
        float x_literal, z_literal;
    } walks[] = {
        {0x801E807C, k1, 1e6, float_at(0x8990), 0x89A4, 0x89A0, 0x89AC, 0x89A8, 0, 0},
        {0x801E8358, k1, 2e6, 3.0f, 0, 0x89C0, 0x89C8, 0x89C4, 4.5f, 0},
        {0x801E90F8, k2, 4e6, float_at(0x84F4), 0x8A00, 0, 0x8A04, 0, -7.0f, -6.0f},
    };
    // A count above 2^53 shows a conversion through the unsigned 64-bit route.
    for (uint64_t us : {uint64_t{2'500'000}, uint64_t{0}, (uint64_t{1} << 53) + 3, uint64_t{0xFFFFFFFFFFFFFFFF}}) {
        // 2^53 + 3 has no exact double and rounds to 2^53 + 4. All ones would be -1 if read as
        // signed, giving a tiny negative fraction in place of a huge positive one.
        set_elapsed_us(us);
        for (const auto& w : walks) {
            // The first division is done in double and then narrowed, the second in float. The
            // comparisons below are exact, so this rounding order has to be kept. 2,500,000 us
            // over the divisor 2e6 gives 1.25 s, and over 3.0 s a fraction of about 0.4167.
            const float s = static_cast<float>(static_cast<double>(us) / w.divisor);
            const float frac = s / w.duration;
            float x, z;
            if (w.address == 0x801E807C) {
                x = float_at(w.x0) + float_at(w.dx) * frac;
                z = float_at(w.z0) + float_at(w.dz) * frac;
            } else if (w.address == 0x801E8358) {
                x = float_at(w.dx) * frac + 4.5f;
                z = float_at(w.z0) + float_at(w.dz) * frac;
            } else {
                x = float_at(w.x0) + -7.0f * frac;
                z = float_at(w.z0) + frac * -6.0f;
            }
            const HandlerOutcome out = run(w.address, {{w.kind + 4, 4}, {w.kind + 0xC, 4}});
            EXPECT_EQ(mem.f32(w.kind + 4), x) << std::hex << w.address << std::dec << " " << us;
            EXPECT_EQ(mem.f32(w.kind + 0xC), z) << std::hex << w.address << std::dec << " " << us;
            const auto t = std::find_if(out.calls.begin(), out.calls.end(), [](const testbench::ServiceCall& c) {
                return c.address == s60::event_timer_reached_seconds_address;
            });
            // t is dereferenced below, so a missing end test has to abort here.
            ASSERT_NE(t, out.calls.end());
            EXPECT_EQ(t->a0, 4u);
            EXPECT_EQ(t->a1, w.address == 0x801E90F8 ? 1u : 0u);
            // The limit travels as raw float bits in an integer register, since the arguments
            // before it are integers.
            EXPECT_EQ(t->a2, float_bits(w.duration));
        }
    }
}

// The end step writes the position at its fraction (past 1 here), stops the
// timer, posts the timed motion and plays no footstep even on index 12.
TEST_F(Walks, TheEndStepStandsPastTheLineAndPlaysNoFootstep) {
    const uint32_t k1 = EventCast::kind(1);
    motion_at(12);
    world->set_answer(s60::event_timer_reached_seconds_address, 1);
    set_elapsed_us(7'200'000);  // 3.6 s of the 2e6 divisor against 3.0 s: frac 1.2
    // Unlike a walking step, the end step may also write the word at 0x841C, the one 0x801E8C7C
    // counts in, so that count begins at 0.
    HandlerOutcome out = run(0x801E8358, {{k1 + 4, 4}, {k1 + 0xC, 4}, {at(0x841C), 4}});
    EXPECT_EQ(out.v0, 11);
    const float frac = 3.6f / 3.0f;
    EXPECT_GT(frac, 1.0f);
    EXPECT_EQ(mem.f32(k1 + 4), float_at(0x89C0) * frac + 4.5f);
    EXPECT_EQ(mem.u32(at(0x841C)), 0u) << "the count word reset";
    std::vector<uint32_t> calls = call_addresses(out.calls);
    // Only the last three calls are pinned. Index 12 answers 1 here, so a footstep played after
    // the end test would break this run of three.
    EXPECT_EQ(std::vector<uint32_t>(calls.end() - 3, calls.end()),
              (std::vector<uint32_t>{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address,
                                     s60::post_actor_timed_motion_address}));
    const testbench::ServiceCall& post = out.calls.back();
    EXPECT_EQ((std::vector<uint32_t>{post.a0, post.a1, post.a2, post.a3}), (std::vector<uint32_t>{0, 0x0348005E, 0, 0}));
    EXPECT_EQ(stack_word(out.calls.size() - 1, 0), float_bits(3.0f));
}

TEST_F(Walks, TheFootstepPlaysOnIndicesTwelveAndThirtyOnly) {
    const uint32_t k1 = EventCast::kind(1);
    mem.write_f32(k1 + 8, 0.25f);
    set_elapsed_us(1'000'000);
    // With the end test at 0 the step goes on to the footstep check, which the end step skips.
    world->set_answer(s60::event_timer_reached_seconds_address, 0);
    // 11, 13 and 31 sit right beside the two footstep indices, so a range test in place of an
    // equality test would show.
    for (const auto& [index, sounds] : {std::pair{11u, false}, {12u, true}, {13u, false}, {30u, true}, {31u, false}}) {
        motion_at(index);
        for (uint32_t walk : {0x801E807Cu, 0x801E8358u}) {
            const HandlerOutcome out = run(walk, {{k1 + 4, 4}, {k1 + 0xC, 4}});
            EXPECT_EQ(out.v0, walk == 0x801E807C ? 5 : 10);
            const auto sound = std::find_if(out.calls.begin(), out.calls.end(), [](const testbench::ServiceCall& c) {
                return c.address == s285::play_positional_sound_address;
            });
            EXPECT_EQ(sound != out.calls.end(), sounds) << std::hex << walk << std::dec << " index " << index;
            // On a silent step sound is the end iterator and must not be read.
            if (sound == out.calls.end()) continue;
            EXPECT_EQ(sound->f12, mem.f32(k1 + 4)) << "the x just written";
            EXPECT_EQ(sound->f14, 0.25f);
            EXPECT_EQ(sound->a2, mem.u32(k1 + 0xC));
            EXPECT_EQ(sound->a3, 1660u);
            const size_t i = static_cast<size_t>(sound - out.calls.begin());
            EXPECT_EQ(stack_word(i, 0), float_bits(float_at(walk == 0x801E807C ? 0x89B0 : 0x89CC)));
            EXPECT_EQ(stack_word(i, 1), float_bits(1.0f));
        }
    }
    // Walker 2's walk has no footstep.
    motion_at(12);
    const HandlerOutcome out = run(0x801E90F8, {{EventCast::kind(2) + 4, 4}, {EventCast::kind(2) + 0xC, 4}});
    EXPECT_EQ(out.v0, 5);
    for (const testbench::ServiceCall& c : out.calls) EXPECT_NE(c.address, s285::play_positional_sound_address);
}

// The handler counts up to 19 and posts when it finds 19 already there. Calls 1 to 19 leave 1 to
// 19 in the word and return 42; call 20 reads 19, posts and returns 43.
TEST_F(Walks, TheCountedMotionPostsOnTheTwentiethStep) {
    mem.write_u32(at(0x841C), 0);
    int posts = 0, step = 0;
    for (step = 1; step <= 20; ++step) {
        const HandlerOutcome out = run_handler(0x801E8C7C, 32, with_service_frames_below({{at(0x841C), 4}}, 32), 0x1C);
        if (step < 20) {
            EXPECT_EQ(out.v0, 42) << step;
            EXPECT_TRUE(out.calls.empty()) << step;
            EXPECT_EQ(mem.u32(at(0x841C)), static_cast<uint32_t>(step));
            continue;
        }
        EXPECT_EQ(out.v0, 43);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_timed_motion_address});
        EXPECT_EQ(out.calls[0].a1, 0x019100CDu);
        EXPECT_EQ(stack_word(0, 0), float_bits(5.0f));
        ++posts;
    }
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(mem.u32(at(0x841C)), 19u) << "the count stays at 19";
}

// The sound hangs on one exact count, not on a threshold: from a word of 0 the 36th step sounds,
// and steps 37 to 40 are silent although the count goes on to 40.
TEST_F(Walks, TheCountedSoundPlaysOnTheThirtySixthStepOnly) {
    const uint32_t k1 = EventCast::kind(1);
    mem.write_u32(at(0x8420), 0);
    world->set_answer(s60::event_actor01_is_ready_address, 0);
    std::vector<int> sounded;
    for (int step = 1; step <= 40; ++step) {
        const HandlerOutcome out = run(0x801E8D48, {{at(0x8420), 4}});
        EXPECT_EQ(out.v0, 44);
        for (size_t i = 0; i < out.calls.size(); ++i)
            if (out.calls[i].address == s285::play_positional_sound_address) {
                sounded.push_back(step);
                EXPECT_EQ(out.calls[i].f12, mem.f32(k1 + 4));
                EXPECT_EQ(out.calls[i].a3, 1660u);
                EXPECT_EQ(stack_word(i, 0), float_bits(float_at(0x89D4)));
            }
    }
    EXPECT_EQ(sounded, std::vector<int>{36});
    world->set_answer(s60::event_actor01_is_ready_address, 1);
    const HandlerOutcome out = run(0x801E8D48);
    EXPECT_EQ(out.v0, 45);
    EXPECT_EQ(mem.u32(at(0x8420)), 40u) << "the ready step does not count";
}

// The end test reads inverted beside the other waits: 16 while
// message_at_end answers 1, 17 on the first 0.
TEST_F(Walks, TheMessageEndTestStaysWhileTheMessageIsAtItsEnd) {
    world->record(285, s285::show_message_now_address);
    // The two message handlers have a 24-byte frame, so they bypass run, which assumes 32.
    HandlerOutcome out = run_handler(0x801E978C, 24, with_service_frames_below({}, 24));
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::show_message_now_address});
    EXPECT_EQ(out.calls[0].a0, at(0x7D94));
    world->record(6, s6::message_at_end_address);
    // The repeated 1 shows that the wait is not limited to one step, and the 2 that the test is
    // against zero rather than against 1. Getting 16 again after the 17 shows that each call
    // decides from its own answer.
    for (const auto& [answer, v0] : {std::pair{1, 16}, {1, 16}, {0, 17}, {2, 16}}) {
        world->set_answer(s6::message_at_end_address, answer);
        out = run_handler(0x801E97E8, 24, with_service_frames_below({}, 24));
        EXPECT_EQ(out.v0, v0) << answer;
    }
}

}  // namespace
}  // namespace section129
