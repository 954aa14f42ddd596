// The casts of event overlay 66 on the event world: the numbered event
// actors' words in the runtime's data, stand-in actors that play an actor
// over its real mailboxes, and two fixtures over Section 66's image:
//
//   CastHandlers  the family harness with the cast chain C1..C6 (EventCast)
//                 and every actor service a stand-in in the world's log: the
//                 tests, setters and options answer what the test sets, and
//                 each motion post snapshots the chain actors' placements.
//   CastRuntime   the runtime's own posts, bindings, slot count, release,
//                 options and actor tests (logged), the kernel's task pool
//                 with T0 in the track-4 task word, the bank loads and the
//                 set-target operations as logged stand-ins (the latter keep
//                 the target word; the model reset is the actor's business),
//                 and a StandInActor per actor for the machines.
// Header-only.
#pragma once

#include <bit>
#include <cstdint>
#include <span>
#include <vector>

#include "section66_fixture.h"
#include "testbench/event_cast.h"
#include "testbench/event_family_harness.h"
#include "testbench/frame_stepper.h"
#include "velquora/event_overlay/ordered_gate_motion.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66::cast {

namespace s60 = velquora::section_60;

// An event actor's words in the runtime's data and its routines (0: it has none).
struct ActorWords {
    uint32_t actor;          // its number
    uint32_t slot;           // the actor slot the cast binds to it
    uint32_t k;              // its cast task Tk
    uint32_t target;         // the target word, just before the task descriptor
    uint32_t descriptor;     // the five-word task descriptor
    uint32_t mailbox, timed_mailbox;
    uint32_t done;           // the done flag
    uint32_t motion_record;  // {u32 motion id, u16 count}, copied from its model every frame
    uint32_t is_ready, busy, motion_is, set_target;
};

inline constexpr ActorWords actor4{4, 0, 1, 0x801DAEB4, 0x801DAEB8, 0x801DAECC, 0x801DAED0, 0x801DAEF0, 0x801E1290,
                                   s60::event_actor04_is_ready_address, 0x801CFD40, s60::event_actor04_motion_is_address, 0};
inline constexpr ActorWords actor10{10, 1, 2, 0x801DB180, 0x801DB184, 0x801DB198, 0x801DB19C, 0x801DB1C0, 0x801E13D8,
                                    s60::event_actor10_is_ready_address, s60::event_actor10_busy_address,
                                    s60::event_actor10_motion_is_address, s60::event_actor10_set_target_address};
inline constexpr ActorWords actor11{11, 2, 3, 0x801DB240, 0x801DB244, 0x801DB258, 0x801DB25C, 0x801DB280, 0x801E1418,
                                    s60::event_actor11_is_ready_address, 0x801D277C, s60::event_actor11_motion_is_address,
                                    s60::event_actor11_set_target_address};
inline constexpr ActorWords actor5{5, 3, 4, 0x801DAF00, 0x801DAF04, 0x801DAF18, 0x801DAF1C, 0x801DAF40, 0,
                                   s60::event_actor05_is_ready_address, s60::event_actor05_busy_address, 0,
                                   s60::event_actor05_set_target_address};
inline constexpr ActorWords actor6{6, 4, 5, 0x801DAFC0, 0x801DAFC4, 0x801DAFD8, 0, 0, 0, 0, 0, 0, 0};
inline constexpr ActorWords five_actor_cast[5] = {actor4, actor10, actor11, actor5, actor6};

// The frame of a handler that posts a motion, and the services the cast tests look for.
inline constexpr uint32_t motion_frame = velquora::event_overlay::motion_frame_size;
inline constexpr uint32_t post = s60::post_actor_motion_address, timed_post = s60::post_actor_timed_motion_address;
inline constexpr uint32_t start_timer = s60::start_event_timer_address, stop_timer = s60::stop_event_timer_address,
                          timer_reached = s60::event_timer_reached_seconds_address;

// The runtime's slot bindings: word n of each table names slot n's mailbox.
inline constexpr uint32_t motion_bindings = 0x801E06D8;
inline constexpr uint32_t timed_motion_bindings = 0x801E0778;

// The option and set-up services of the cast start and set-up steps.
inline const std::vector<uint32_t>& option_setters() {
    static const std::vector<uint32_t> setters = {
        s60::event_actor04_set_option1_address, s60::event_actor04_set_option2_address,
        s60::event_actor10_set_option1_address, s60::event_actor10_set_option2_address,
        s60::event_actor11_set_option1_address, s60::event_actor11_set_option2_address,
        s60::event_actor05_set_option1_address, s60::event_actor05_set_option2_address,
        s60::event_actor05_set_option3_address, s60::event_actor06_set_option1_address};
    return setters;
}

// An event actor played by the test over its real mailboxes. Each frame it
// takes a motion posted into its mailbox (the mailbox and its done flag
// cleared; its motion record starts counting from 0) and is ready again
// `ready_after` frames later (done flag 1); it reports a timed motion
// complete `timed_frames` frames after taking it (the timed mailbox cleared).
class StandInActor {
public:
    struct Taken {
        uint32_t motion;
        uint16_t p1, p2;
        float speed;
        bool timed;
        bool operator==(const Taken&) const = default;
    };

    StandInActor(testbench::GuestMemory& mem, const ActorWords& words, int ready_after = 2, int timed_frames = 3)
        : mem_(mem), words_(words), ready_after_(ready_after), timed_frames_(timed_frames) {
        mem_.write_u32(words_.mailbox, 0);
        if (words_.timed_mailbox != 0) mem_.write_u32(words_.timed_mailbox, 0);
        set_done(1);
    }

    void frame() {
        if (const uint32_t m = mem_.u32(words_.mailbox); m != 0) {
            take(m, false);
            mem_.write_u32(words_.mailbox, 0);
            set_done(0);
            ready_in_ = ready_after_;
        }
        if (words_.timed_mailbox != 0) {
            const uint32_t m = mem_.u32(words_.timed_mailbox);
            if (m != 0 && timed_left_ < 0) {
                take(m, true);
                timed_left_ = timed_frames_;
                set_done(0);
                ready_in_ = ready_after_;
            }
            if (timed_left_ >= 0 && timed_left_-- == 0) mem_.write_u32(words_.timed_mailbox, 0);
        }
        if (ready_in_ >= 0 && ready_in_-- == 0) set_done(1);
        if (words_.motion_record != 0) mem_.write_u16(words_.motion_record + 4, static_cast<uint16_t>(count_++));
    }

    const std::vector<Taken>& taken() const { return taken_; }
    uint32_t count() const { return count_ == 0 ? 0 : count_ - 1; }  // the motion record's count now

private:
    // An actor without a done flag among the words above keeps none.
    void set_done(uint32_t value) {
        if (words_.done != 0) mem_.write_u32(words_.done, value);
    }
    void take(uint32_t message, bool timed) {
        const Taken t{mem_.u32(message), mem_.u16(message + 4), mem_.u16(message + 6), mem_.f32(message + 8), timed};
        taken_.push_back(t);
        if (words_.motion_record != 0) mem_.write_u32(words_.motion_record, t.motion);
        count_ = 0;
    }

    testbench::GuestMemory& mem_;
    ActorWords words_;
    int ready_after_, timed_frames_;
    int ready_in_ = -1, timed_left_ = -1;
    uint32_t count_ = 0;
    std::vector<Taken> taken_;
};

// A chain actor's placement fields as a post saw them.
struct Pose {
    bool present;
    float x, y, z;
    uint16_t yaw;
    bool operator==(const Pose&) const = default;
};

class CastHandlers : public testbench::EventFamilyHarness {
protected:
    CastHandlers() : EventFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        EventFamilyHarness::SetUp();
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address})
            world->stand_in_for(60, a, [this](uint8_t*, zephr_context* c) {
                snapshots_.push_back(placements());
                c->r2 = 1;
            });
        for (const ActorWords& w : five_actor_cast) {
            for (uint32_t a : {w.is_ready, w.busy, w.set_target})
                if (a != 0) world->record(60, a);
            // The motion test as the runtime promises it: the actor's motion record against (a0, low half of a1).
            if (w.motion_is != 0)
                world->stand_in_for(60, w.motion_is, [this, record = w.motion_record](uint8_t*, zephr_context* c) {
                    const bool same = mem.u32(record) == static_cast<uint32_t>(c->r4) &&
                                      mem.u16(record + 4) == static_cast<uint16_t>(c->r5);
                    c->r2 = same ? 1 : 0;
                });
        }
        for (uint32_t a : option_setters()) world->record(60, a);
        for (uint32_t a : {s60::quadratic_timer_running_address, s60::start_quadratic_timer_address,
                           s60::stop_quadratic_timer_address})
            world->record(60, a);
        // The quadratic timer's progress writes the offset it is set to and answers whether 5 s have passed.
        world->stand_in_for(60, s60::quadratic_timer_progress_address, [this](uint8_t*, zephr_context* c) {
            mem.write_f32(static_cast<uint32_t>(c->r4), quadratic_offset);
            c->r2 = quadratic_done ? 1 : 0;
        });
        cast.build_chain(6);
        cast.build_objects(9);
    }

    // The placement fields of chain actors 1 to 5 now (the pattern the cast
    // builds where nothing was written).
    std::vector<Pose> placements() const {
        std::vector<Pose> out;
        for (uint32_t k = 1; k <= 5; ++k) {
            const uint32_t record = velquora::event_overlay::chain_actor_record(mem.rdram(), k);
            if (record == 0) {
                out.push_back({false, 0, 0, 0, 0});
                continue;
            }
            out.push_back({true, mem.f32(record + 4), mem.f32(record + 8), mem.f32(record + 0xC), mem.u16(record + 0x12)});
        }
        return out;
    }
    // What each motion post of the last handler call saw, in order.
    const std::vector<std::vector<Pose>>& snapshots() const { return snapshots_; }
    void clear_snapshots() { snapshots_.clear(); }
    HandlerOutcome run(uint32_t address, uint32_t frame, std::vector<testbench::GuestRange> allowed = {}) {
        clear_snapshots();
        return run_handler(address, frame, std::move(allowed), frame == velquora::event_overlay::motion_frame_size ? 0x1C : 0x14);
    }

    static uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

    float quadratic_offset = 0.0f;
    bool quadratic_done = false;

private:
    std::vector<std::vector<Pose>> snapshots_;
};

// The runtime's slot count and release words.
inline constexpr uint32_t slot_count_word = 0x801DAAC0, release_word = 0x801DAAC8;

// The services of the set-up and start steps.
namespace cast_step {
inline constexpr uint32_t load = s60::load_bank_resources_address, next_slot = s60::next_actor_slot_ok_address,
                          bind = s60::bind_actor_motion_mailbox_address,
                          bind_timed = s60::bind_actor_timed_motion_mailbox_address,
                          create = velquora::section_6::create_task_address, release = s60::release_event_actors_address;
}  // namespace cast_step

// A set-up or start step's call as its arguments: the slot count and the
// release take none, the option setters one word, the loads, bindings and
// task creations two.
struct StepCall {
    uint32_t address, a0, a1;
    bool operator==(const StepCall&) const = default;
};
inline std::vector<StepCall> step_calls(const std::vector<testbench::ServiceCall>& log) {
    using namespace cast_step;
    std::vector<StepCall> out;
    for (const testbench::ServiceCall& c : log) {
        const bool bare = c.address == release || c.address == next_slot;
        const bool two_words = c.address == load || c.address == bind || c.address == bind_timed || c.address == create;
        out.push_back({c.address, bare ? 0 : c.a0, two_words ? c.a1 : 0});
    }
    return out;
}

class CastRuntime : public Section66Test {
protected:
    void SetUp() override {
        Section66Test::SetUp();
        frames.boot();
        t0 = frames.create_task();
        mem.write_u32(testbench::event_cast::anchor_word, t0);
        for (uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                           s60::bind_actor_motion_mailbox_address, s60::bind_actor_timed_motion_mailbox_address,
                           s60::next_actor_slot_ok_address, s60::release_event_actors_address})
            world->log_calls_of(60, a);
        for (uint32_t a : option_setters()) world->log_calls_of(60, a);
        for (const ActorWords& w : five_actor_cast) {
            for (uint32_t a : {w.is_ready, w.busy, w.motion_is})
                if (a != 0) world->log_calls_of(60, a);
            if (w.set_target != 0)
                world->stand_in_for(60, w.set_target, [this, target = w.target](uint8_t*, zephr_context* c) {
                    mem.write_u32(target, static_cast<uint32_t>(c->r4));
                    c->r2 = 0;
                });
        }
        world->log_calls_of(6, velquora::section_6::create_task_address);
        world->record(60, s60::load_bank_resources_address, 1);
    }

    // The actor blocks' descriptors, each naming its actor in the id word.
    void write_descriptors(std::span<const ActorWords> actors = five_actor_cast) {
        for (const ActorWords& w : actors) mem.write_words(w.descriptor, {0xAC700000u | w.actor, 1, 0, 0, 0});
    }
    // Binds the actors' slots as a cast set-up step does (a cast of other
    // slots copies the words with its own slot and k).
    void bind_slots(std::span<const ActorWords> actors = five_actor_cast) {
        for (const ActorWords& w : actors) {
            mem.write_u32(motion_bindings + 4 * w.slot, w.mailbox);
            mem.write_u32(timed_motion_bindings + 4 * w.slot, w.timed_mailbox);
        }
    }
    uint32_t chain_task(uint32_t k) const { return velquora::event_overlay::chain_actor_task(mem.rdram(), k); }
    // A set-up or start step: the runtime's slot words, bindings and the
    // actor blocks' option words change, and the kernel's pool.
    HandlerOutcome run_cast_step(uint32_t address) {
        return run_handler(address, 24,
                           {{slot_count_word, 4}, {release_word, 4}, {motion_bindings, 40}, {timed_motion_bindings, 40},
                            {0x801DAEB0, 0x801DB300 - 0x801DAEB0},
                            {0x80000000, 0x00200000}, {0x80200000, 0x00100000}});
    }

    testbench::FrameStepper frames{mem, ctx};
    uint32_t t0 = 0;
};

}  // namespace section66::cast
