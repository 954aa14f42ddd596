// Section 138's hand-written handlers with their values: the pass counter,
// the bob reset, the panels on counter (3, 1) and the two walks with their
// footsteps.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <utility>

#include "section138_fixture.h"
#include "zephr/memory.h"

namespace section138 {
namespace {

using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

class Handlers : public Section138Test {
protected:
    void SetUp() override {
        Section138Test::SetUp();
        for (uint32_t test : {s60::event_actor02_motion_is_address, s60::event_actor23_motion_is_address})
            world->stand_in_for(60, test, [this](uint8_t*, zephr_context* c) {
                // Answers 1 only when both the motion word and the step match the fields, so a
                // handler that asks about the wrong step gets 0 and plays no footstep.
                c->r2 = static_cast<uint32_t>(c->r4) == motion && static_cast<uint32_t>(c->r5) == motion_step ? 1 : 0;
            });
        world->stand_in_for(285, s285::play_positional_sound_address, [this](uint8_t* r, zephr_context* c) {
            // The first four argument slots take the 16 bytes at the stack pointer under the MIPS
            // calling convention, so the fifth and sixth arguments are at +0x10 and +0x14.
            const uint32_t at = static_cast<uint32_t>(c->r29);
            sound_stack.push_back({zephr::load_f32(r, at + 0x10), zephr::load_f32(r, at + 0x14)});
        });
    }
    // Adds the stack that called services use, directly below the handler's own frame. It reads
    // the current stack pointer, so call it before the handler runs.
    std::vector<GuestRange> with_service_frames(std::vector<GuestRange> allowed, uint32_t frame) const {
        allowed.push_back({sp() - frame - testbench::event_handler_call::service_frames,
                           testbench::event_handler_call::service_frames});
        return allowed;
    }
    uint32_t motion = 0, motion_step = 0;  // what the actor's motion test reports
    std::vector<std::pair<float, float>> sound_stack;
};

// The pan-in: the move's values (the interpolation's stack floats), the bob
// while it runs, the camera kept as it ends and no bob then.
TEST_F(Handlers, PanInMovesWithTheBobAndKeepsTheCameraAsItEnds) {
    world->record(285, s285::interpolate_camera_shot_scalar_address);
    const uint32_t camera_record = mem.u32(mem.u32(0x801BBCD8) + 0x2C);
    // Six different values, 100 to 105, so that a swapped component or an eye mixed up with a
    // target shows in the copies.
    for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_record + 0x30 + 4 * i, 100.0f + static_cast<float>(i));
    const std::vector<GuestRange> stack = {{sp() - 72, 72}};
    HandlerOutcome out = run_handler(0x801E1D78, 72, with_service_frames(stack, 72), 0x44);
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address, camera_bob}));
    // The first two floats travel in f12 and f14 and the next two as raw bits in a2 and a3, hence
    // the two ways of comparing.
    EXPECT_EQ(out.calls[0].f12, 0.0f);
    EXPECT_EQ(out.calls[0].f14, float_at(0x801E781C));
    EXPECT_EQ(out.calls[0].a2, bits(-111.5f));
    EXPECT_EQ(out.calls[0].a3, bits(float_at(0x801E7814)));
    world->set_answer(s285::interpolate_camera_shot_scalar_address, 1);
    // The saved eye and target become writable only for this second run, so a handler that stored
    // them while the move still ran would fail the first. The later camera moves start from these
    // words.
    std::vector<GuestRange> allowed = with_service_frames(stack, 72);
    allowed.push_back({0x801E7950, 12});
    allowed.push_back({0x801E7960, 12});
    out = run_handler(0x801E1D78, 72, allowed, 0x44);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_scalar_address});
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(mem.f32(0x801E7950 + 4 * i), 100.0f + static_cast<float>(i));
        EXPECT_EQ(mem.f32(0x801E7960 + 4 * i), 103.0f + static_cast<float>(i));
    }
}

TEST_F(Handlers, BobResetTakesTheEyeHeightAndTheStartSpeedAndStep) {
    const uint32_t camera_record = mem.u32(mem.u32(0x801BBCD8) + 0x2C);
    // The camera's eye starts at +0x30, so +0x34 is its second component, the height.
    mem.write_f32(camera_record + 0x34, 12.5f);
    zephr::get_function(0x801E1BE0)(rdram(), &ctx);
    EXPECT_EQ(mem.f32(0x801E7144), 12.5f);
    EXPECT_EQ(mem.f32(0x801E7148), 0.0f);
    EXPECT_EQ(mem.f32(0x801E714C), float_at(0x801E77F0));
    EXPECT_EQ(mem.f32(0x801E7150), float_at(0x801E77F4));
}

TEST_F(Handlers, PanelsSlideOnCounterThreeOneAndClearTheirWordAtTenFrames) {
    // The counted hold at 0x801E3920 counts in this same word, so clearing it as the slide ends
    // lets that count start from 0.
    constexpr uint32_t word = 0x801E72AC;
    const uint32_t left = EventCast::record(2), right = EventCast::record(3);
    // The offset is 15.0 * n / 10, so 5 frames give 7.5. The right panel mirrors the left; at 0
    // frames a result of -0.0 also passes, as it compares equal to 0.0.
    for (const auto& [n, reached, x] : {std::tuple{0u, false, 0.0f}, {5u, false, 7.5f}, {10u, true, 15.0f}}) {
        mem.write_u32(word, 0x1234);
        set_frames(n, reached);
        std::vector<GuestRange> allowed = {{left + 4, 4}, {right + 4, 4}};
        // The word may be written only on the finishing call, and its nonzero seed tells an
        // untouched word from a cleared one.
        if (reached) allowed.push_back({word, 4});
        const HandlerOutcome out = run_handler(0x801E3858, 24, allowed);
        EXPECT_EQ(out.v0, reached ? 7 : 6) << n;
        EXPECT_EQ(mem.f32(left + 4), x) << n;
        EXPECT_EQ(mem.f32(right + 4), -x) << n;
        EXPECT_EQ(mem.u32(word), reached ? 0u : 0x1234u) << n;
        EXPECT_EQ(out.calls[0].a0, 3u);
        EXPECT_EQ(out.calls[0].a1, 1u);
        EXPECT_EQ(out.calls[1].a2, 10u);
    }
}

TEST_F(Handlers, WalksMoveTheirBodyAndPlayFootstepsInTheirOrder) {
    struct Case {
        uint32_t handler, level, key_b, motion, step, n;
        bool reached, footstep;
        int32_t result;
    };
    // The motion number is in the upper 16 bits and a second value in the lower, so 440 and 71
    // pack to 0x01B80047.
    const uint32_t m2 = 1040u << 16, m4 = 440u << 16 | 71u;
    // The walks differ on their last frame: the level 4 walk still plays a footstep that falls on
    // it, while the level 2 walk ends without one although step 9 matches. Steps 7 and 10 check
    // that a neighbouring step is silent.
    const Case cases[] = {
        {0x801E65AC, 4, 3, m4, 0, 0, false, false, 19},   {0x801E65AC, 4, 3, m4, 6, 30, false, true, 19},
        {0x801E65AC, 4, 3, m4, 36, 45, false, true, 19},  {0x801E65AC, 4, 3, m4, 6, 75, true, true, 20},
        {0x801E65AC, 4, 3, m4, 7, 75, true, false, 20},   {0x801E5644, 2, 1, m2, 9, 11, false, true, 29},
        {0x801E5644, 2, 1, m2, 18, 22, false, true, 29},  {0x801E5644, 2, 1, m2, 9, 55, true, false, 30},
        {0x801E5644, 2, 1, m2, 10, 33, false, false, 29},
    };
    for (const Case& c : cases) {
        // The bodies are rebuilt for each case, so no position carries over from the one before.
        cast.build_chain(4);
        motion = c.motion;
        motion_step = c.step;
        sound_stack.clear();
        set_frames(c.n, c.reached);
        const uint32_t body = EventCast::kind(c.level);
        const HandlerOutcome out =
            run_handler(c.handler, 32, with_service_frames({{body + 4, 4}, {body + 0xC, 4}}, 32), 0x1C);
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << std::dec << " n " << c.n;
        const float u = static_cast<float>(c.n);
        if (c.level == 4) {
            // At 30 of 75 frames this is 0.4 * -20 + 69 = 61. The comparison is exact, so keep the
            // division before the multiplication.
            EXPECT_EQ(mem.f32(body + 0xC), (u / 75.0f) * -20.0f + 69.0f) << c.n;
        } else {
            EXPECT_EQ(mem.f32(body + 4), float_at(0x801E7918) + float_at(0x801E7914) * (u / 55.0f)) << c.n;
            EXPECT_EQ(mem.f32(body + 0xC), float_at(0x801E791C) + (u / 55.0f) * -97.0f) << c.n;
        }
        EXPECT_EQ(out.calls[0].a0, 4u);
        EXPECT_EQ(out.calls[0].a1, c.key_b);
        size_t sounds = 0;
        for (const ServiceCall& call : out.calls) {
            if (call.address != s285::play_positional_sound_address) continue;
            ++sounds;
            EXPECT_EQ(call.a3, c.level == 4 ? 1620u : 1655u);
            // The sound must be given the position that the body holds after the move, not the one
            // it had on entry.
            EXPECT_EQ(call.f12, mem.f32(body + 4));
            EXPECT_EQ(call.a2, bits(mem.f32(body + 0xC)));
        }
        EXPECT_EQ(sounds, c.footstep ? 1u : 0u) << std::hex << c.handler << std::dec << " n " << c.n;
        if (c.footstep) {
            ASSERT_EQ(sound_stack.size(), 1u);
            EXPECT_EQ(sound_stack[0].first, float_at(c.level == 4 ? 0x801E7948 : 0x801E7920));
            EXPECT_EQ(sound_stack[0].second, 1.0f);
        }
        // The frame counter must be stopped on the finishing call and on no other.
        const bool stopped = std::any_of(out.calls.begin(), out.calls.end(), [](const ServiceCall& call) {
            return call.address == s60::stop_event_frame_counter_address;
        });
        EXPECT_EQ(stopped, c.reached) << c.n;
    }
}

TEST_F(Handlers, PassCounterCountsEveryCallAndReturnsSeven) {
    constexpr uint32_t counter = 0x801E732C;
    // Starting at -1 takes the count through 0, 1 and 2, which shows that zero gets no special
    // treatment.
    for (const int32_t start : {0, 41, -1}) {
        mem.write_u32(counter, static_cast<uint32_t>(start));
        for (int32_t call = 1; call <= 3; ++call) {
            // With a frame of 0 and one allowed range, the handler may write nothing but the
            // counter word.
            const HandlerOutcome out = run_handler(0x801E4840, 0, {{counter, 4}});
            EXPECT_EQ(out.v0, 7);
            EXPECT_TRUE(out.calls.empty());
            EXPECT_EQ(mem.s32(counter), start + call);
        }
    }
}

}  // namespace
}  // namespace section138
