// The family check of the sub-state sequence (sub_state_sequence) for any
// event-overlay fixture: each row through get_function step by step, with
// each step's condition failing (own state, word kept, only the test called)
// and holding (its calls in order with their words and stack value, then its
// next step stored or the next state returned with the word left), and words
// naming no step (own state, nothing called). `defaults` runs before every
// case, so a section can set the answers that no step names.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/event_overlay_test.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/sub_state_sequence.h"
#include "velquora/section_060.h"

namespace testbench {

template <typename Base>
class WithSubStateChecks : public Base {
protected:
    using Base::Base;
    using Step = velquora::event_overlay::SequenceStep;

    void check_sub_state_sequence(const velquora::event_overlay::SubStateSequenceRow& row,
                                  const std::function<void()>& defaults = [] {}) {
        namespace eo = velquora::event_overlay;
        namespace s60 = velquora::section_60;
        const auto set_condition = [&](const Step& step, bool holds) {
            defaults();
            this->world->set_clock_us(0);
            switch (step.kind) {
            case Step::Test::ready:
                this->world->set_answer(step.test, holds ? 3 : 0);
                break;
            case Step::Test::free:
                this->world->set_answer(step.test, holds ? 0 : 1);
                break;
            case Step::Test::clock:
                this->world->set_clock_us(holds ? step.test : step.test - 1);
                break;
            default:
                break;
            }
        };
        const auto test_calls = [&](const Step& step) -> std::vector<uint32_t> {
            if (step.kind == Step::Test::ready || step.kind == Step::Test::free) return {step.test};
            if (step.kind == Step::Test::clock) return {s60::event_clock_reached_us_address};
            return {};
        };
        // The frames of the services the handler calls lie below its own.
        constexpr uint32_t service_frames = 0x200;
        const auto run = [&](bool writes) {
            std::vector<GuestRange> allowed = {
                {this->sp() - eo::motion_frame_size - service_frames, service_frames}};
            if (writes) allowed.push_back({row.word, 4});
            return this->run_handler(row.address, eo::motion_frame_size, allowed, eo::motion_frame_ra);
        };
        for (uint32_t i = 0; i < eo::sub_state_sequence_steps; ++i) {
            const Step& step = row.steps[i];
            const std::string at_step = " step " + std::to_string(i);
            if (step.kind == Step::Test::absent) {
                this->mem.write_u32(row.word, i);
                set_condition(step, true);
                const auto out = run(false);
                EXPECT_EQ(out.v0, row.own) << std::hex << row.address << at_step << " names no step";
                EXPECT_TRUE(out.calls.empty()) << std::hex << row.address << at_step;
                continue;
            }
            if (step.kind != Step::Test::none && !(step.kind == Step::Test::clock && step.test == 0)) {
                this->mem.write_u32(row.word, i);
                set_condition(step, false);
                const auto out = run(false);
                EXPECT_EQ(out.v0, row.own) << std::hex << row.address << at_step << " waiting";
                EXPECT_EQ(this->call_addresses(out.calls), test_calls(step)) << std::hex << row.address << at_step;
                EXPECT_EQ(this->mem.u32(row.word), i);
            }
            this->mem.write_u32(row.word, i);
            set_condition(step, true);
            const auto out = run(!step.finishes);
            EXPECT_EQ(out.v0, step.finishes ? row.next : row.own) << std::hex << row.address << at_step;
            EXPECT_EQ(this->mem.u32(row.word), step.finishes ? i : step.then) << std::hex << row.address << at_step;
            std::vector<uint32_t> expected = test_calls(step);
            const size_t first = expected.size();
            for (uint32_t c = 0; c < step.call_count; ++c) {
                const eo::ActorCall& call = step.calls[c];
                expected.push_back(call.kind == eo::ActorCall::Kind::motion         ? s60::post_actor_motion_address
                                   : call.kind == eo::ActorCall::Kind::timed_motion ? s60::post_actor_timed_motion_address
                                                                                    : call.operation);
            }
            ASSERT_EQ(this->call_addresses(out.calls), expected) << std::hex << row.address << at_step;
            for (uint32_t c = 0; c < step.call_count; ++c) {
                const eo::ActorCall& call = step.calls[c];
                const ServiceCall& got = out.calls[first + c];
                if (call.kind == eo::ActorCall::Kind::value) {
                    EXPECT_EQ(got.a0, call.value) << std::hex << row.address << at_step;
                    continue;
                }
                EXPECT_EQ((std::vector<uint32_t>{got.a0, got.a1, got.a2, got.a3}),
                          (std::vector<uint32_t>{call.slot, call.motion, call.p1, call.p2}))
                    << std::hex << row.address << at_step;
                EXPECT_EQ(this->world->recorded(first + c).stack[0], std::bit_cast<uint32_t>(call.speed))
                    << std::hex << row.address << at_step;
            }
        }
        // A word that names no step holds the state, every step's test
        // holding: nothing is called or written.
        for (uint32_t unmatched : {4u, 5u, 0xFFFFFFFFu}) {
            this->mem.write_u32(row.word, unmatched);
            defaults();
            for (const Step& step : row.steps) {
                if (step.kind == Step::Test::ready) this->world->set_answer(step.test, 3);
                if (step.kind == Step::Test::free) this->world->set_answer(step.test, 0);
            }
            this->world->set_clock_us(20'000'000);
            const auto out = run(false);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " word " << unmatched;
            EXPECT_TRUE(out.calls.empty()) << std::hex << row.address << " word " << unmatched;
        }
    }
};

}  // namespace testbench
