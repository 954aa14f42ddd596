// Section 144's hand-written actor handlers with their expected values: the
// footstep post, the line moves of the level 1 body with their footsteps,
// actor 2's footsteps, the turn of the level 2 body and the two-stage fade
// with the sinking and jitter of the level 3 body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "section144_fixture.h"

namespace section144 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

constexpr uint32_t sound = s285::play_positional_sound_address;
// The half fade sets the generator word to 1 and saves the body's x when it ends; the second stage
// jitters from both, so the fade test follows them from one stage to the next.
constexpr uint32_t random_state = 0x801DA610, saved_x = 0x801E9990;

// Records the sound and three section 60 services on top of the base set-up, so their calls show
// up in the log that the tests compare in order.
class ActorMoves : public Section144Test {
protected:
    void SetUp() override {
        Section144Test::SetUp();
        world->record(285, sound);
        for (uint32_t a : {s60::event_actor01_motion_is_address, s60::event_actor02_motion_is_address,
                           s60::event_actor24_set_part_colour_address})
            world->record(60, a);
    }
    // The positional sound of logged call `index`: at body `level`, with its id and float.
    void expect_sound_at(size_t index, uint32_t level, uint32_t id, float w) {
        // The arguments follow the MIPS o32 convention: the first two floats travel in f12 and
        // f14, the third in the integer register a2, and what comes after a3 goes on the stack.
        // That is why z and the two stack floats are compared as raw bits.
        const ServiceCall& c = world->calls().at(index);
        const uint32_t kind = EventCast::kind(level);
        EXPECT_EQ(c.address, sound);
        EXPECT_EQ(c.f12, mem.f32(kind + 4));
        EXPECT_EQ(c.f14, mem.f32(kind + 8));
        EXPECT_EQ(c.a2, mem.u32(kind + 0xC));
        EXPECT_EQ(c.a3, id);
        EXPECT_EQ(stack_word(index, 0), bits(w));
        EXPECT_EQ(stack_word(index, 1), bits(1.0f));
    }
    // Motion tests answering non-zero only for `frame`.
    void motion_frame_is(uint32_t service, uint32_t frame) {
        world->stand_in_for(60, service, [frame](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r5) == frame ? 1 : 0;
        });
    }
};

TEST_F(ActorMoves, FootstepComesBeforeTheMotionOnceActorOneIsFree) {
    // While actor 1 is busy the handler must keep state 13 and stop after that one test, with
    // neither the sound nor the motion posted.
    world->set_answer(s60::event_actor01_busy_address, 1);
    HandlerOutcome out = run_handler(0x801E4630, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 13);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor01_busy_address});
    world->set_answer(s60::event_actor01_busy_address, 0);
    out = run_handler(0x801E4630, 32, with_service_frames_below({}, 32), 0x1C);
    EXPECT_EQ(out.v0, 14);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor01_busy_address, sound, s60::post_actor_motion_address}));
    expect_sound_at(1, 1, 1655, float_at(0x801E9950));
    // The motion word holds two halves: 0x0348007A is 840 in the upper and 122 in the lower.
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{0, 0x0348007A, 0, 256}));
    EXPECT_EQ(stack_word(2, 0), bits(10.0f));
}

// Each line move writes its position on every step, the reaching one too;
// the footsteps sound only on a running step whose motion frame matches.
TEST_F(ActorMoves, LineMovesWriteTheirPositionAndSoundOnTheirFrames) {
    const uint32_t k1 = EventCast::kind(1);
    const uint32_t since = s60::event_frames_since_address, reached = s60::event_frame_counter_reached_address,
                   stop = s60::stop_event_frame_counter_address, timed = s60::post_actor_timed_motion_address,
                   is01 = s60::event_actor01_motion_is_address;
    // One step of a line move: the handler, the frame count it is told, whether its counter has
    // been reached, and the state, calls and position that must follow.
    struct Case {
        uint32_t handler, c;
        bool reached;
        uint32_t frame;  // the motion frame the test matches, 0 for none
        int32_t v0;
        std::vector<uint32_t> calls;
        float x, z;  // expected; x NaN: not written
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Starts and distances come from the synthetic image, so a handler that reads the wrong word
    // gives a different position. The z start of -113 and the z distance of -24 are written out
    // because they are not read from the image here.
    const float d30 = float_at(0x801E9954), d15 = float_at(0x801E9958), z15 = float_at(0x801E995C);
    const float dx60 = float_at(0x801E9964), x60 = float_at(0x801E9968), z60 = float_at(0x801E996C);
    // The handlers test their motion frames in order and stop at the first match: 10 then 22 for
    // 0x801E48EC, 12 then 30 for 0x801E4E74. A match on the first leaves one test in the log, a
    // match on the second leaves two. The reached rows also set a matching frame, yet expect no
    // motion test and no sound. At c = 6 of 15, z is the start plus 0.4 of the distance.
    const Case cases[] = {
        {0x801E4774, 0, false, 0, 16, {since, reached}, nan, d30 * 0.0f + -113.0f},
        {0x801E4774, 15, false, 0, 16, {since, reached}, nan, d30 * 0.5f + -113.0f},
        {0x801E4774, 30, true, 0, 17, {since, reached, stop}, nan, d30 * 1.0f + -113.0f},
        {0x801E48EC, 3, false, 0, 19, {since, reached, is01, is01}, nan, z15 + d15 * (3.0f / 15.0f)},
        {0x801E48EC, 6, false, 10, 19, {since, reached, is01, sound}, nan, z15 + d15 * (6.0f / 15.0f)},
        {0x801E48EC, 9, false, 22, 19, {since, reached, is01, is01, sound}, nan, z15 + d15 * (9.0f / 15.0f)},
        {0x801E48EC, 15, true, 10, 20, {since, reached, stop, timed}, nan, z15 + d15 * 1.0f},
        {0x801E4E74, 30, false, 0, 40, {since, reached, is01, is01}, x60 + dx60 * 0.5f, z60 + 0.5f * -24.0f},
        {0x801E4E74, 31, false, 12, 40, {since, reached, is01, sound}, x60 + dx60 * (31.0f / 60.0f),
         z60 + (31.0f / 60.0f) * -24.0f},
        {0x801E4E74, 32, false, 30, 40, {since, reached, is01, is01, sound}, x60 + dx60 * (32.0f / 60.0f),
         z60 + (32.0f / 60.0f) * -24.0f},
        {0x801E4E74, 60, true, 30, 41, {since, reached, stop, timed}, x60 + dx60, z60 + -24.0f},
    };
    for (const Case& c : cases) {
        // The marker 7 shows whether x was written: the two z-only handlers must leave it as it
        // is.
        mem.write_f32(k1 + 4, 7.0f);
        set_frames(c.c, c.reached);
        motion_frame_is(is01, c.frame);
        // Only z may change in the record, and x only for the handler that moves both, so a stray
        // write elsewhere fails the run.
        std::vector<GuestRange> allowed = {{k1 + 0xC, 4}};
        if (!std::isnan(c.x)) allowed.push_back({k1 + 4, 4});
        // The first handler has a smaller stack frame, 24 bytes against 32, and the last argument
        // of the run changes with it.
        const uint32_t frame = c.handler == 0x801E4774 ? 24 : 32;
        const HandlerOutcome out = run_handler(c.handler, frame, with_service_frames_below(allowed, frame),
                                               frame == 24 ? 0x14 : 0x1C);
        EXPECT_EQ(out.v0, c.v0) << std::hex << c.handler << std::dec << " " << c.c;
        ASSERT_EQ(call_addresses(out.calls), c.calls) << std::hex << c.handler << std::dec << " " << c.c;
        EXPECT_EQ(mem.f32(k1 + 0xC), c.z) << std::hex << c.handler << std::dec << " " << c.c;
        EXPECT_EQ(mem.f32(k1 + 4), std::isnan(c.x) ? 7.0f : c.x) << std::hex << c.handler << std::dec << " " << c.c;
        // The three moves share frame counter (4, 0), so each has to stop it on its reaching step
        // before another can start it afresh.
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{4, 0}));
        // The limit passed to the counter test equals the divisor of the move, 30, 15 or 60, so
        // the fraction is exactly 1 on the step that reaches it.
        EXPECT_EQ(out.calls[1].a2, c.handler == 0x801E4774 ? 30u : c.handler == 0x801E48EC ? 15u : 60u);
        const ServiceCall& last = out.calls.back();
        // A log ending in the sound is a running step on a matching frame, and one ending in the
        // timed post is the reaching step. The other rows end in a plain test and have nothing
        // more to compare.
        if (last.address == sound) {
            expect_sound_at(out.calls.size() - 1, 1, 1659,
                            float_at(c.handler == 0x801E48EC ? 0x801E9960 : 0x801E9970));
        } else if (last.address == timed) {
            EXPECT_EQ((std::vector<uint32_t>{last.a0, last.a1, last.a2, last.a3}),
                      (std::vector<uint32_t>{0, c.handler == 0x801E48EC ? 0x0348007Au : 0x04100045u, 0, 0}));
            EXPECT_EQ(stack_word(out.calls.size() - 1, 0), bits(5.0f));
        }
        // The footsteps belong to one motion per handler, 360/63 or 440/27, so a frame match in
        // another motion must not sound.
        for (const ServiceCall& call : out.calls) {
            if (call.address == is01) {
                EXPECT_EQ(call.a0, c.handler == 0x801E48EC ? 0x0168003Fu : 0x01B8001Bu);
            }
        }
    }
}

TEST_F(ActorMoves, ActorTwoFootstepsSoundOnTheirFramesUntilItIsReady) {
    const uint32_t ready = s60::event_actor02_is_ready_address, is02 = s60::event_actor02_motion_is_address;
    // Readiness is tested first and ends the state alone: no motion frame is looked at once actor
    // 2 is ready.
    world->set_answer(ready, 1);
    HandlerOutcome out = run_handler(0x801E5458, 32, {}, 0x1C);
    EXPECT_EQ(out.v0, 10);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{ready});
    world->set_answer(ready, 0);
    const uint32_t frames[] = {18, 51, 63, 72};
    // 0 and 50 are in no list, so all four frames are tested and nothing sounds.
    for (uint32_t match : {0u, 18u, 51u, 63u, 72u, 50u}) {
        motion_frame_is(is02, match);
        out = run_handler(0x801E5458, 32, with_service_frames_below({}, 32), 0x1C);
        EXPECT_EQ(out.v0, 9) << match;
        std::vector<uint32_t> tested;
        for (const ServiceCall& c : out.calls)
            if (c.address == is02) {
                EXPECT_EQ(c.a0, 0x02A80057u);
                tested.push_back(c.a1);
            }
        // The index of the match decides how many tests are expected: 63 is at index 2, so 18, 51
        // and 63 are tested and 72 is not. Without a match the index is 4, one past the end, and
        // all four are expected.
        const size_t upto = static_cast<size_t>(std::find(std::begin(frames), std::end(frames), match) - frames);
        const bool sounds = upto < 4;
        EXPECT_EQ(tested, std::vector<uint32_t>(frames, frames + (sounds ? upto + 1 : 4))) << match;
        ASSERT_EQ(out.calls.back().address == sound, sounds) << match;
        if (sounds) expect_sound_at(out.calls.size() - 1, 2, 1658, float_at(0x801E9980));
    }
}

// The angle is an unsigned 16-bit value, so one step down from 0 wraps to 65536 - 68 = 65468.
// Thirty steps from 3000 take off 30 x 68 = 2040 and leave 960.
TEST_F(ActorMoves, LevelTwoTurnsBySixtyEightAStepUntilReadyOrThirtyFrames) {
    const uint32_t yaw = EventCast::kind(2) + 0x12;
    const uint32_t ready = s60::event_actor02_is_ready_address;
    world->set_answer(ready, 0);
    set_frames(0, false);
    mem.write_u16(yaw, 0);
    EXPECT_EQ(run_handler(0x801E6424, 32, {{yaw, 2}}, 0x1C).v0, 57);
    EXPECT_EQ(mem.u16(yaw), 65468u);
    mem.write_u16(yaw, 3000);
    for (int step = 0; step < 30; ++step) run_handler(0x801E6424, 32, {{yaw, 2}}, 0x1C);
    EXPECT_EQ(mem.u16(yaw), 3000u - 2040u);
    // Either condition ends the turn. Readiness comes first, and when it holds the counter test is
    // skipped, hence the shorter call list. The ending step must not turn the body again, so the
    // yaw stays at 960.
    for (const auto& [is_ready, reached] : {std::pair{1, false}, std::pair{0, true}}) {
        world->set_answer(ready, is_ready);
        set_frames(30, reached);
        const HandlerOutcome out = run_handler(0x801E6424, 32, {}, 0x1C);
        EXPECT_EQ(out.v0, 58);
        EXPECT_EQ(mem.u16(yaw), 960u);
        std::vector<uint32_t> calls = {ready};
        if (!is_ready) calls.push_back(s60::event_frame_counter_reached_address);
        calls.push_back(s60::stop_event_frame_counter_address);
        calls.push_back(s60::post_actor_timed_motion_address);
        ASSERT_EQ(call_addresses(out.calls), calls);
        const ServiceCall& timed = out.calls.back();
        EXPECT_EQ((std::vector<uint32_t>{timed.a0, timed.a1, timed.a2, timed.a3}),
                  (std::vector<uint32_t>{1, 0x02A80045, 0, 0}));
        // The call before the post is the counter's stop, and its second argument must be 1, not
        // the 0 of the line moves' counter.
        EXPECT_EQ(out.calls[out.calls.size() - 2].a1, 1u);
    }
}

TEST_F(ActorMoves, FadeToHalfThenOutWhileTheLevelThreeBodySinksAndJitters) {
    const uint32_t k3 = EventCast::kind(3), colour = s60::event_actor24_set_part_colour_address;
    mem.write_f32(k3 + 4, 33.5f);
    mem.write_f32(k3 + 8, 2.0f);
    struct Half {
        uint32_t c;
        bool reached;
        uint32_t alpha;
    };
    for (const Half& h : {Half{0, false, 255}, Half{45, false, 191}, Half{90, true, 127}}) {
        set_frames(h.c, h.reached);
        // 0x777 is a marker: it tells a reset to 1 from a generator that was left alone, which is
        // what the running steps must do.
        mem.write_u32(random_state, 0x777);
        const HandlerOutcome out =
            run_handler(0x801E67E4, 24, with_service_frames_below({{random_state, 4}, {saved_x, 4}}, 24));
        EXPECT_EQ(out.v0, h.reached ? 5 : 4) << h.c;
        ASSERT_GE(out.calls.size(), 3u);
        EXPECT_EQ(out.calls[1].address, colour);
        EXPECT_EQ(out.calls[1].a0, h.alpha) << h.c;
        // Only the reaching step stops the counter and starts (4, 2) again, so the second stage
        // counts from zero. The colour is posted before the counter test, so the last alpha of 127
        // still goes out.
        if (h.reached) {
            EXPECT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_frames_since_address, colour,
                                             s60::event_frame_counter_reached_address,
                                             s60::stop_event_frame_counter_address,
                                             s60::start_event_frame_counter_address}));
            EXPECT_EQ((std::vector<uint32_t>{out.calls[4].a0, out.calls[4].a1}), (std::vector<uint32_t>{4, 2}));
            EXPECT_EQ(mem.u32(random_state), 1u);
            EXPECT_EQ(mem.f32(saved_x), 33.5f);
        } else {
            EXPECT_EQ(out.calls.size(), 3u);
            EXPECT_EQ(mem.u32(random_state), 0x777u);
        }
    }
    // The second stage from the reset generator: each running step jitters x around the saved x.
    uint32_t state = 1;
    struct Out {
        uint32_t c;
        bool reached;
        uint32_t alpha;
    };
    // The rows run in order on one generator, so each running row depends on those before it.
    // Alpha is truncated, which makes it 0 at 179, one frame before the end. The sinking is not
    // clamped: at 181 the height is a little below -5.
    for (const Out& o : {Out{0, false, 127}, Out{90, false, 63}, Out{179, false, 0}, Out{180, true, 0},
                         Out{181, true, 0}}) {  // 181: -0.7 truncates to 0
        set_frames(o.c, o.reached);
        const HandlerOutcome out =
            run_handler(0x801E691C, 24, with_service_frames_below({{k3 + 4, 8}, {random_state, 4}}, 24));
        EXPECT_EQ(out.v0, o.reached ? 6 : 5) << o.c;
        EXPECT_EQ(out.calls[1].a0, o.alpha) << o.c;
        EXPECT_EQ(mem.f32(k3 + 8), -5.0f * (static_cast<float>(o.c) / 180.0f)) << o.c;
        if (o.reached) {
            // The ending step puts x at 5120 instead of jittering it, and the generator does not
            // advance.
            EXPECT_EQ(mem.f32(k3 + 4), 5120.0f) << o.c;
            EXPECT_EQ(out.calls.back().address, s60::stop_event_frame_counter_address);
        } else {
            // The product wraps at 32 bits and the top byte gives the jitter, from -0.5 to 0.5.
            // From state 1 the first step gives 1566083942, whose top byte is 93: 93 / 255 - 0.5
            // is about -0.135, so x is about 33.365. The sum starts from the saved x, not the last
            // one, so the jitter cannot drift.
            state = state * 1566083941u + 1u;
            const float r = static_cast<float>(state >> 24) / 255.0f;
            EXPECT_EQ(mem.f32(k3 + 4), 33.5f + (r + -0.5f)) << o.c;
            EXPECT_EQ(mem.u32(random_state), state);
        }
    }
}

}  // namespace
}  // namespace section144
