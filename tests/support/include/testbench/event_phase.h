// What a scenario of one event phase shares: the phase's cue list with its
// end cue alone (for the runtime's timeline), the frame at which an event
// time is first reached, a log of the actors' posts and of each service's
// first call, with the check of the posts against a list in their order per
// actor slot and, where given, at their frames, and the run of the phase.
// Header-only, for test programs that link the game code.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_runtime_stepper.h"
#include "testbench/event_world.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "velquora/game_globals.h"
#include "velquora/section_060.h"

namespace testbench::event_phase {

// Phase 0 of `event_number` holds one cue, the end cue at `end_us`; the list
// and the phase array go at `area` (0x30 bytes).
inline void write_end_cue_only(GuestMemory& mem, uint32_t event_number, uint32_t end_us, uint32_t area) {
    namespace g = velquora::globals;
    mem.write_words(area, {0, end_us | 0x80000000u, 0, 0, 0, 0});
    mem.write_words(area + 0x20, {area, 0});
    mem.write_u32(g::event_cue_table + 4 * event_number, area + 0x20);
    mem.write_u32(g::event_cue_index, 0);
}

// The frame whose clock first reaches event time `t`, when frame 0 starts at 0.
inline int frame_of(uint64_t t, uint64_t frame_us = 33333) {
    return static_cast<int>((t + frame_us - 1) / frame_us);
}

struct Post {
    int frame;
    uint32_t slot, motion;
    bool timed;
};
struct ExpectedPost {
    uint32_t slot, motion;
    bool timed;
    int frame;  // -1: not pinned
};

class PhaseLog {
public:
    // Takes the calls of one frame.
    void take(int frame, const std::vector<ServiceCall>& calls) {
        namespace s60 = velquora::section_60;
        for (const ServiceCall& c : calls) {
            if (first_.count(c.address) == 0) first_[c.address] = frame;
            if (c.address == s60::post_actor_motion_address || c.address == s60::post_actor_timed_motion_address)
                posts_.push_back({frame, c.a0, c.a1, c.address == s60::post_actor_timed_motion_address});
        }
    }
    // The frame of the first call of `address`, -1 when none was made.
    int first_call(uint32_t address) const {
        const auto it = first_.find(address);
        return it == first_.end() ? -1 : it->second;
    }
    const std::vector<Post>& posts() const { return posts_; }

    // Each slot's posts are `expected`'s of that slot in order; a pinned post
    // (the first post of its slot, motion and kind) is at its frame.
    void expect_posts(const std::vector<ExpectedPost>& expected, uint32_t slots) const {
        for (uint32_t slot = 0; slot < slots; ++slot) {
            std::vector<std::tuple<uint32_t, bool>> want, got;
            for (const ExpectedPost& e : expected)
                if (e.slot == slot) want.emplace_back(e.motion, e.timed);
            for (const Post& p : posts_)
                if (p.slot == slot) got.emplace_back(p.motion, p.timed);
            EXPECT_EQ(got, want) << "slot " << slot;
        }
        for (const ExpectedPost& e : expected) {
            if (e.frame < 0) continue;
            const auto it = std::find_if(posts_.begin(), posts_.end(), [&](const Post& p) {
                return p.slot == e.slot && p.motion == e.motion && p.timed == e.timed;
            });
            ASSERT_NE(it, posts_.end()) << std::hex << e.motion;
            EXPECT_EQ(it->frame, e.frame) << std::hex << e.motion;
        }
    }

private:
    std::map<uint32_t, int> first_;
    std::vector<Post> posts_;
};

// Runs the phase frame by frame from frame 0: `before(frame)` at each
// frame's start, then the runtime's timeline (the frame ends there when the
// end cue fires), the machines' step, the event frame number moved on, the
// frame's calls taken into `log` and `after(frame)`. Gives the frame of the
// end cue, or -1 when `limit` frames pass without it or a machine's state
// has no handler (a failure then).
template <typename Before, typename After>
int run_phase(EventWorld& world, GuestMemory& mem, uint8_t* rdram, zephr_context* ctx, RuntimeTrackStepper& stepper,
              PhaseLog& log, int limit, Before before, After after) {
    constexpr uint32_t event_frame_number = 0x801D8DA8;
    for (int frame = 0; frame < limit; ++frame) {
        before(frame);
        if (call_guest(rdram, ctx, velquora::section_60::run_event_timeline_address, {}).v0_s32() == 0) return frame;
        if (!stepper.frame()) {
            ADD_FAILURE() << "a state without a handler at frame " << frame;
            return -1;
        }
        mem.write_u32(event_frame_number, mem.u32(event_frame_number) + 1);
        log.take(frame, world.calls());
        after(frame);
    }
    return -1;
}

// The end cue came on the first frame that reached `end_us`; in the frame
// before it the machines stood at `finals`, and it reset them to state 0.
inline void expect_phase_end(int end_frame, uint64_t end_us, const std::vector<int32_t>& before_end,
                             const std::vector<int32_t>& finals, const std::vector<int32_t>& after_end) {
    ASSERT_GE(end_frame, 0) << "no end cue";
    EXPECT_EQ(end_frame, frame_of(end_us));
    EXPECT_EQ(before_end, finals) << "the states in the frame before the end cue";
    EXPECT_EQ(after_end, std::vector<int32_t>(finals.size(), 0)) << "the end cue resets the tracks";
}

}  // namespace testbench::event_phase
