// Checks of the calls that the event overlays' set-up handlers make, on the
// event world's call log: the actor slot bindings (each slot's bank load and
// slot count when it has a bank, then its two mailbox bindings) and a screen
// fade started under the event task. Header-only, for test programs that
// link the game code.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_world.h"
#include "testbench/fakes.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace testbench {

struct ActorSlotBinding {
    uint32_t bank;  // 0: no bank load and no slot count
    uint32_t record, motion_mailbox, timed_mailbox;
};

// `calls` are exactly the bindings of slots 0, 1, ... in order.
inline void expect_actor_bindings(const std::vector<ServiceCall>& calls, std::span<const ActorSlotBinding> slots) {
    namespace s60 = velquora::section_60;
    struct Expected {
        uint32_t address, a0, a1;
        bool has_arguments;
    };
    std::vector<Expected> expected;
    for (uint32_t n = 0; n < slots.size(); ++n) {
        const ActorSlotBinding& s = slots[n];
        if (s.bank != 0) {
            expected.push_back({s60::load_bank_resources_address, s.bank, s.record, true});
            expected.push_back({s60::next_actor_slot_ok_address, 0, 0, false});
        }
        expected.push_back({s60::bind_actor_motion_mailbox_address, n, s.motion_mailbox, true});
        expected.push_back({s60::bind_actor_timed_motion_mailbox_address, n, s.timed_mailbox, true});
    }
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(calls[i].address, expected[i].address) << i;
        if (!expected[i].has_arguments) continue;
        EXPECT_EQ((std::vector<uint32_t>{calls[i].a0, calls[i].a1}), (std::vector<uint32_t>{expected[i].a0, expected[i].a1}))
            << i;
    }
}

// A start_event_screen_fade call: the event task and the colour in a0..a3,
// then the duration, 0 and the mode as its stack words.
inline void expect_screen_fade(const ServiceCall& call, const RecordedCall& recorded, uint32_t event_task, uint32_t r,
                               uint32_t g, uint32_t b, uint32_t duration, uint32_t mode) {
    EXPECT_EQ(call.address, velquora::section_285::start_event_screen_fade_address);
    EXPECT_EQ((std::vector<uint32_t>{call.a0, call.a1, call.a2, call.a3}), (std::vector<uint32_t>{event_task, r, g, b}));
    EXPECT_EQ((std::vector<uint32_t>{recorded.stack[0], recorded.stack[1], recorded.stack[2]}),
              (std::vector<uint32_t>{duration, 0, mode}));
}

}  // namespace testbench
