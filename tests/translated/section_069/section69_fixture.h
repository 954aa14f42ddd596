// The fixture of event overlay 69: sections 60 (the event runtime), 285 (the
// shared event module) and 69 loaded at their slots through the overlay
// paths, the event world over them with hostile services, the services of
// the forms the world does not run as recorders, and a synthetic image of
// section 69's data: every word a distinct float exactly held in single
// precision (1000.0 + 0.25 per word), so a wrong address, a stale read or a
// lost bit shows. Later section-69 tests derive from Section69Test.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_form_harness.h"
#include "velquora/section_069.h"

namespace section69 {

inline constexpr uint16_t section = 69;
inline constexpr uint32_t base = 0x801E1BE0;
inline constexpr uint32_t code_end = 0x80201140;  // the data follows the code
inline constexpr uint32_t image_end = 0x80208E10;
inline constexpr uint32_t function_count = 1676;

inline float float_sentinel(uint32_t address) { return 1000.0f + 0.25f * static_cast<float>((address - code_end) / 4); }

inline void write_synthetic_image(testbench::GuestMemory& mem) {
    for (uint32_t a = code_end; a < image_end; a += 4) mem.write_f32(a, float_sentinel(a));
}

// The waits' contract for the scenario runs: the waited machines of the k-th
// frame (from 1) of a wait state stand one short on two frames, then the
// first of them two past its target (no longer counted) on the third, then
// at the target or the one after it.
inline void drive_contract_waits(testbench::EventWorld& world, const std::vector<testbench::EventWorld::Wait>& waits,
                                 int k) {
    for (size_t i = 0; i < waits.size(); ++i) {
        const int32_t t = static_cast<int32_t>(waits[i].target);
        int32_t at = t - 1;
        if (k == 3) at = i == 0 ? t + 2 : t;
        if (k >= 4) at = t + static_cast<int32_t>(i % 2);
        world.set_state(waits[i].track, waits[i].machine, at);
    }
}

template <typename T, size_t N>
bool among(const T (&values)[N], T value) {
    return std::find(std::begin(values), std::end(values), value) != std::end(values);
}

// One expected service call of an ordered log: its address and its first
// `checked` arguments (a0, then a1).
struct ExpectedCall {
    uint32_t service, a0 = 0, a1 = 0;
    int checked = 2;
};
inline void expect_calls(const std::vector<testbench::ServiceCall>& calls, const std::vector<ExpectedCall>& expected) {
    ASSERT_EQ(calls.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].address, expected[i].service);
        if (expected[i].checked >= 1) {
            EXPECT_EQ(calls[i].a0, expected[i].a0);
        }
        if (expected[i].checked >= 2) {
            EXPECT_EQ(calls[i].a1, expected[i].a1);
        }
    }
}

class Section69Test : public testbench::EventFormHarness {
protected:
    Section69Test() : EventFormHarness(section) {}
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);  // the second segment: the object bank entries
        record_form_services(live_services());
        record_actor_services(live_services());
        world->set_hostile(true);
    }
    // The actor, motion-sequence, light-object and positional-sound services
    // of the actor machines, as recorders unless named in `live`.
    void record_actor_services(const std::vector<uint32_t>& live) {
        namespace s60 = velquora::section_60;
        namespace s285 = velquora::section_285;
        const auto keep = [&](uint32_t address) { return std::find(live.begin(), live.end(), address) != live.end(); };
        for (uint32_t a : actor_services)
            if (!keep(a)) world->record(60, a);
        if (!keep(s285::play_positional_sound_address)) world->record(285, s285::play_positional_sound_address);
    }
    static constexpr uint32_t actor_services[] = {
        velquora::section_60::post_actor_motion_address,         velquora::section_60::post_actor_timed_motion_address,
        velquora::section_60::event_actor04_is_ready_address,    velquora::section_60::event_actor04_busy_address,
        velquora::section_60::event_actor04_motion_is_address,   velquora::section_60::event_actor12_is_ready_address,
        velquora::section_60::event_actor12_busy_address,        velquora::section_60::event_actor12_motion_is_address,
        velquora::section_60::event_actor03_start_fade_address,  velquora::section_60::event_actor16_start_address,
        velquora::section_60::event_actor09_start_address,
        velquora::section_60::reset_motion_sequence_address,     velquora::section_60::run_motion_sequence_address,
        velquora::section_60::next_actor_slot_ok_address,        velquora::section_60::bind_actor_motion_mailbox_address,
        velquora::section_60::bind_actor_timed_motion_mailbox_address, velquora::section_60::clear_scene_tint_bytes_address,
        velquora::section_60::init_event_light_object_address,
        velquora::section_60::event_actor13_is_ready_address,    velquora::section_60::event_actor13_busy_address,
        velquora::section_60::event_actor14_is_ready_address,    velquora::section_60::event_actor14_busy_address,
        velquora::section_60::event_actor03_fade_done_address,   velquora::section_60::event_actor09_fade_done_address,
        velquora::section_60::event_actor16_fade_done_address,   velquora::section_60::event_actor17_set_option1_address,
        velquora::section_60::event_actor17_set_option2_address,
    };
    void write_image() override { write_synthetic_image(mem); }
    // The frame's range and `more`: what a handler may write.
    std::vector<testbench::GuestRange> with_below(uint32_t frame, std::vector<testbench::GuestRange> more) const {
        std::vector<testbench::GuestRange> allowed = below(frame);
        allowed.insert(allowed.end(), more.begin(), more.end());
        return allowed;
    }
    // A call's four argument registers, and the first n stack words of the call at `call` in the log.
    static std::vector<uint32_t> args(const testbench::ServiceCall& c) { return {c.a0, c.a1, c.a2, c.a3}; }
    std::vector<uint32_t> stack(size_t call, int n) const {
        std::vector<uint32_t> out;
        for (int i = 0; i < n; ++i) out.push_back(stack_word(call, i));
        return out;
    }
    // A create_task stand-in for the actor set-ups: only the anchor task
    // stands (its child link cleared), and each create links a fresh task
    // (from `first`, 0x100 apart) as its parent's first child and returns it.
    void link_created_tasks(uint32_t first) {
        mem.write_u32(testbench::EventCast::task(0) + 8, 0);
        next_created_task_ = first;
        world->stand_in_for(6, velquora::section_6::create_task_address, [this](uint8_t*, zephr_context* c) {
            const uint32_t parent = static_cast<uint32_t>(c->r4);
            mem.write_u32(next_created_task_ + 8, 0);
            mem.write_u32(parent + 8, next_created_task_);
            c->r2 = static_cast<int32_t>(next_created_task_);
            next_created_task_ += 0x100;
        });
    }
    // The services a test runs as written rather than recorded.
    virtual std::vector<uint32_t> live_services() const { return {}; }

private:
    uint32_t next_created_task_ = 0;
};

}  // namespace section69
