// Section 138's count steps of the sound at step 18, the z slides of the
// level 2 and level 4 bodies with their motion-frame sounds, actor 23's
// frame sounds and the polling of actor 15, with the values of the event's
// handlers.
#include <gtest/gtest.h>

#include "section138_fixture.h"

namespace section138 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;

// Turns an offset inside section 138 into its guest address, so 0x574C becomes 0x801E732C. The
// offsets used below fall inside the synthetic image, where a word holds a sentinel until a test
// writes it.
constexpr uint32_t module_at(uint32_t offset) { return 0x801E1BE0 + offset; }
constexpr uint32_t counter = module_at(0x574C);

class SlidesAndSounds : public Section138Test {
protected:
    // The base set-up comes first, then four more services are recorded. The tests compare whole
    // call lists, so a handler's call to one of these must appear in the log.
    void SetUp() override {
        Section138Test::SetUp();
        for (uint32_t a : {s60::event_actor23_motion_is_address, s60::event_actor02_motion_is_address,
                           s60::event_actor15_update_address})
            world->record(60, a);
        world->record(285, s285::play_positional_sound_address);
    }
    static uint32_t kind(uint32_t level) { return EventCast::kind(level); }
    // Runs a handler that has a 32-byte stack frame. The range directly under that frame, where
    // called services put their own frames, is added to this function's copy of the caller's list.
    HandlerOutcome run32(uint32_t address, std::vector<GuestRange> writes = {}) {
        writes.push_back({sp() - 32 - testbench::event_handler_call::service_frames,
                          testbench::event_handler_call::service_frames});
        return run_handler(address, 32, writes, 0x1C);
    }
    // Checks one positional sound at its place in the world's call log. Under the MIPS o32
    // convention the first two floats travel in f12 and f14, the third goes as raw bits in a2, and
    // arguments past the fourth are on the stack. The x and y must be those of the level's body,
    // while z is given by the test because the slides change it.
    void expect_sound(size_t index, uint32_t level, float z, uint32_t id, uint32_t w) {
        const testbench::ServiceCall& c = world->calls().at(index);
        EXPECT_EQ(c.address, s285::play_positional_sound_address);
        EXPECT_EQ(c.f12, mem.f32(kind(level) + 4));
        EXPECT_EQ(c.f14, mem.f32(kind(level) + 8));
        EXPECT_EQ(c.a2, bits(z));
        EXPECT_EQ(c.a3, id);
        EXPECT_EQ(stack_word(index, 0), mem.u32(module_at(w)));  // the module float as it stands
        EXPECT_EQ(stack_word(index, 1), bits(1.0f));
    }
};

TEST_F(SlidesAndSounds, CountStepsPlayTheirSoundOnlyWhenTheCounterIsEighteen) {
    for (const uint32_t handler : {0x801E4864u, 0x801E48B0u}) {
        struct Case {
            int32_t before;
            bool sound;
        };
        // The comparison uses the value before the increment: 17 becomes 18 silently, while 18
        // becomes 19 with the sound. The 40 shows that a counter already past the mark still
        // counts but stays silent.
        for (const Case c : {Case{17, false}, Case{18, true}, Case{19, false}, Case{40, false}}) {
            mem.write_u32(counter, static_cast<uint32_t>(c.before));
            world->clear_log();
            const HandlerOutcome out = run_handler(handler, 24, {{counter, 4}});
            EXPECT_EQ(out.v0, handler == 0x801E4864 ? 8 : 9);
            EXPECT_EQ(mem.s32(counter), c.before + 1);
            EXPECT_EQ(world->sounds(), c.sound ? std::vector<uint32_t>{1655} : std::vector<uint32_t>{}) << c.before;
        }
    }
    // The gated one counts only on its acting path.
    const GuestRange frames = {sp() - 24 - testbench::event_handler_call::service_frames,
                               testbench::event_handler_call::service_frames};
    world->arm({{2, 1, 4}});
    mem.write_u32(counter, 18);
    // The gate needs both states at 4. Each of the next two runs spoils one of them, and the
    // handler then returns 9 and leaves the counter at 18, so the sound step is held back and not
    // skipped.
    world->set_state(2, 1, 4);
    world->set_state(7, 0, 3);
    EXPECT_EQ(run_handler(0x801E48FC, 24, {{counter, 4}, frames}).v0, 9);
    EXPECT_EQ(mem.u32(counter), 18u);
    world->set_state(7, 0, 4);
    world->set_state(2, 1, 9);
    EXPECT_EQ(run_handler(0x801E48FC, 24, {{counter, 4}, frames}).v0, 9);
    EXPECT_EQ(mem.u32(counter), 18u);
    world->set_state(2, 1, 4);
    world->clear_log();
    EXPECT_EQ(run_handler(0x801E48FC, 24, {{counter, 4}, frames}).v0, 10);
    EXPECT_EQ(mem.u32(counter), 19u);
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{1655});
}

TEST_F(SlidesAndSounds, LevelTwoSlidesOverFortyFiveFramesWithoutASoundOnTheReachingStep) {
    const uint32_t z = kind(2) + 0xC;
    // The motion answer stays 1 for both runs, so the missing sound in the second run comes from
    // the reached branch and not from the motion.
    world->set_answer(s60::event_actor02_motion_is_address, 1);
    set_frames(20, false);
    HandlerOutcome out = run32(0x801E5900, {{z, 4}});
    EXPECT_EQ(out.v0, 35);
    // The z is a start value plus a span scaled by elapsed frames over 45, here 20/45 of the span.
    // The comparison is exact, so the test must divide before it multiplies to round the same way.
    const float expected = float_at(module_at(0x5D48)) + float_at(module_at(0x5D44)) * (20.0f / 45.0f);
    EXPECT_EQ(mem.f32(z), expected);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frames_since_address, s60::event_frame_counter_reached_address,
                                     s60::event_actor02_motion_is_address, s285::play_positional_sound_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1}), (std::vector<uint32_t>{0x04100000, 9}));
    expect_sound(3, 2, expected, 1659, 0x5D4C);
    set_frames(45, true);
    out = run32(0x801E5900, {{z, 4}});
    EXPECT_EQ(out.v0, 36);
    // At 45 frames the ratio is 1, so the body stands at start plus the full span.
    EXPECT_EQ(mem.f32(z), float_at(module_at(0x5D48)) + float_at(module_at(0x5D44)));
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frames_since_address, s60::event_frame_counter_reached_address,
                                     s60::stop_event_frame_counter_address}));
}

TEST_F(SlidesAndSounds, LevelFourSlidesFromNinetyFiveAndSoundsAlsoOnItsEndStep) {
    const uint32_t z = kind(4) + 0xC;
    const uint32_t motion_is = s60::event_actor23_motion_is_address;
    struct Case {
        uint32_t c;
        bool reached;
        float z;
        int32_t v0;
    };
    // These values follow 95 - 23 * c / 120: 60 frames give 95 - 11.5 = 83.5, and 120 give 72. The
    // case of 60 with the counter reported as reached shows that the return value follows that
    // answer, while z still follows the frame count.
    for (const Case k : {Case{0, false, 95.0f, 15}, Case{1, false, 94.808334f, 15}, Case{60, true, 83.5f, 16},
                         Case{120, true, 72.0f, 16}}) {
        set_frames(k.c, k.reached);
        // With no match the handler asks about both 6 and 36 before it checks the counter.
        world->set_answer(motion_is, 0);
        HandlerOutcome out = run32(0x801E61E4, {{z, 4}});
        EXPECT_EQ(out.v0, k.v0) << k.c;
        EXPECT_EQ(mem.f32(z), k.z) << k.c;
        std::vector<uint32_t> expected = {s60::event_frames_since_address, motion_is, motion_is,
                                          s60::event_frame_counter_reached_address};
        if (k.reached) expected.push_back(s60::stop_event_frame_counter_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << k.c;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a1, out.calls[2].a1}), (std::vector<uint32_t>{6, 36}));
        // A match on the first question skips the second and the sound takes its place, so the
        // number of calls does not change. Only the check at index 2 tells the two paths apart.
        world->set_answer(motion_is, 1);
        out = run32(0x801E61E4, {{z, 4}});
        ASSERT_EQ(out.calls.size(), k.reached ? 5u : 4u);
        EXPECT_EQ(out.calls[1].a0, 0x01B80047u);
        expect_sound(2, 4, k.z, 1620, 0x5D50);
    }
}

TEST_F(SlidesAndSounds, LongSlideEndsAtStateTwentyFourAndRestartsItsCounter) {
    const uint32_t z = kind(4) + 0xC, motion_is = s60::event_actor23_motion_is_address;
    world->set_answer(motion_is, 1);
    // The frame count stays at 27 of 135 for both runs, a fifth of the span. The slide therefore
    // ends on track 0 reaching state 24, not on elapsed frames, and the handler never asks whether
    // the counter was reached.
    set_frames(27, false);
    world->set_state(0, 0, 23);
    HandlerOutcome out = run32(0x801E6470, {{z, 4}});
    EXPECT_EQ(out.v0, 18);
    const float expected = float_at(module_at(0x5D60)) + float_at(module_at(0x5D5C)) * (27.0f / 135.0f);
    EXPECT_EQ(mem.f32(z), expected);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_frames_since_address,
                                                                s60::get_event_track_address, motion_is,
                                                                s285::play_positional_sound_address}));
    expect_sound(3, 4, expected, 1620, 0x5D64);
    world->set_state(0, 0, 24);
    out = run32(0x801E6470, {{z, 4}});
    EXPECT_EQ(out.v0, 19);
    // The counter is stopped before it is started again, and no motion question or sound comes on
    // this step although the motion answer is still 1.
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_frames_since_address, s60::get_event_track_address,
                                     s60::stop_event_frame_counter_address, s60::start_event_frame_counter_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1}), (std::vector<uint32_t>{4, 3}));
}

TEST_F(SlidesAndSounds, ActorTwentyThreeFrameSoundsWithoutASlide) {
    const uint32_t motion_is = s60::event_actor23_motion_is_address;
    world->set_answer(motion_is, 1);
    // The two track-gated ones: a sound below their state, only the track read at it.
    struct Gated {
        uint32_t address, track;
        int32_t below, at, v_below, v_at;
        uint32_t w;
    };
    // The second handler returns 20 on both sides of its gate, so only its call list shows whether
    // the gate closed.
    for (const Gated g : {Gated{0x801E6314, 0, 22, 23, 16, 17, 0x5D54}, Gated{0x801E66DC, 6, 7, 8, 20, 20, 0x5D6C}}) {
        world->set_state(g.track, 0, g.below);
        HandlerOutcome out = run32(g.address);
        EXPECT_EQ(out.v0, g.v_below);
        ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::get_event_track_address, motion_is,
                                                                    s285::play_positional_sound_address}));
        EXPECT_EQ(out.calls[0].a0, g.track);
        // No slide runs here, so the sound's z is the one already stored in the body.
        expect_sound(2, 4, mem.f32(kind(4) + 0xC), 1620, g.w);
        world->set_state(g.track, 0, g.at);
        out = run32(g.address);
        EXPECT_EQ(out.v0, g.v_at);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    }

    // This handler starts the counter with the same arguments, 4 and 3, as the long slide's
    // restart, and returns 18, the value the long slide gives while it goes on.
    const HandlerOutcome out = run32(0x801E63CC);
    EXPECT_EQ(out.v0, 18);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::start_event_frame_counter_address, motion_is,
                                                                s285::play_positional_sound_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{4, 3}));
    expect_sound(2, 4, mem.f32(kind(4) + 0xC), 1620, 0x5D58);
}

TEST_F(SlidesAndSounds, ActorFifteenIsPolledWithTheHandlersArguments) {
    for (const bool done : {false, true}) {
        world->set_answer(s60::event_actor15_update_address, done ? 1 : 0);
        const HandlerOutcome out = run_handler(0x801E5D5C, 24);
        // An answer of 0 keeps the handler at 13, and 1 moves it to 14.
        EXPECT_EQ(out.v0, done ? 14 : 13);
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_actor15_update_address});
        // The words at sp and sp + 4 are the o32 home slots of the first two arguments, so the
        // poll is compared with what the handler itself received.
        EXPECT_EQ(out.calls[0].a0, mem.u32(sp()));
        EXPECT_EQ(out.calls[0].a1, mem.u32(sp() + 4));
    }
}

}  // namespace
}  // namespace section138
