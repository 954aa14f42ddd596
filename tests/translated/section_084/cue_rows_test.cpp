// Section 84's rows of the phased scripts, actor targets, clock-gated cues
// and actor placements of the actor-1, actor-17 and actor-18 machines: every
// row through get_function in the cases that tell its results apart (each
// step's guard failing and holding, a word past the last step, a skipped
// step; the target routine and the store on their sides; the clock one
// microsecond short and at the time), on hostile services, with the frame,
// the home words, the callee-saved registers and the memory it may change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "section84_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/event_overlay/actor_placement_post.h"
#include "velquora/event_overlay/actor_target.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/section_084_rows.h"
#include "velquora/event_overlay/step_word_script.h"

namespace section84 {
namespace {

namespace rows = velquora::event_overlay::section_84;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::event_family::bits;

constexpr uint32_t busy_queries[] = {s60::event_actor01_busy_address, s60::event_actor17_busy_address,
                                     s60::event_actor18_busy_address};
constexpr uint32_t ready_queries[] = {s60::event_actor01_is_ready_address, s60::event_actor17_is_ready_address,
                                      s60::event_actor18_is_ready_address};

class CueRows84 : public Section84Test {
protected:
    void SetUp() override {
        Section84Test::SetUp();
        world->record(285, s285::play_positional_sound_address);
        cast.build_chain(4);
    }
    // Every actor busy and not ready, or the reverse.
    void set_actors(bool busy, bool ready) {
        for (const uint32_t a : busy_queries) world->set_answer(a, busy ? 1 : 0);
        for (const uint32_t a : ready_queries) world->set_answer(a, ready ? 1 : 0);
    }
    std::vector<GuestRange> allowed(uint32_t frame, std::vector<GuestRange> extra) const {
        std::vector<GuestRange> out = below(frame);
        out.insert(out.end(), extra.begin(), extra.end());
        return out;
    }
    // The call at `index` as the actor call expects: a post with its slot,
    // id, p1, p2 and value at sp+0x10, or a value operation with its a0.
    void expect_call(const HandlerOutcome& out, size_t index, const eo::ActorCall& call, const std::string& at_case) {
        ASSERT_LT(index, out.calls.size()) << at_case;
        const testbench::ServiceCall& c = out.calls[index];
        using K = eo::ActorCall::Kind;
        if (call.kind == K::value) {
            EXPECT_EQ(c.address, call.operation) << at_case;
            EXPECT_EQ(c.a0, call.value) << at_case;
            return;
        }
        EXPECT_EQ(c.address, call.kind == K::motion ? s60::post_actor_motion_address : s60::post_actor_timed_motion_address)
            << at_case;
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{call.slot, call.motion, call.p1, call.p2}))
            << at_case;
        EXPECT_EQ(stack_word(index, 0), bits(call.speed)) << at_case;
    }
    static uint32_t call_address(const eo::ActorCall& call) {
        using K = eo::ActorCall::Kind;
        return call.kind == K::value ? call.operation
               : call.kind == K::motion ? s60::post_actor_motion_address
                                        : s60::post_actor_timed_motion_address;
    }
};

// Each step of each script: its guard failing keeps the word and the own
// state and asks the guard only; holding, the sound at the actor, the calls
// in order, then the next step's number stored and the own state, or the
// next state with the word kept. A word of the step count, 0xFFFFFFFF or a
// skipped step: the own state, nothing called or written.
TEST_F(CueRows84, EveryScriptStepActsOnlyOnItsGuardAndMovesTheWordByOne) {
    for (const eo::StepWordScriptRow& row : rows::step_word_script) {
        const uint32_t word = eo::module_address(section, row.word);
        for (uint32_t k = 0; k < row.step_count; ++k) {
            const eo::ScriptStep& s = row.steps[k];
            const std::string at_case = std::to_string(row.own) + " step " + std::to_string(k);
            using G = eo::GateCondition::Kind;
            if (s.hole) {
                mem.write_u32(word, k);
                const HandlerOutcome out = run_handler(row.address, eo::step_word_script_frame_size, {},
                                                       eo::step_word_script_frame_ra);
                EXPECT_EQ(out.v0, row.own) << at_case;
                EXPECT_TRUE(out.calls.empty()) << at_case;
                continue;
            }
            if (s.guard.kind != G::none) {
                set_actors(s.guard.kind == G::test_zero, s.guard.kind != G::test_nonzero);
                mem.write_u32(word, k);
                const HandlerOutcome out = run_handler(row.address, eo::step_word_script_frame_size, {},
                                                       eo::step_word_script_frame_ra);
                EXPECT_EQ(out.v0, row.own) << std::hex << row.address << " " << at_case;
                EXPECT_EQ(mem.u32(word), k) << at_case;
                EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s.guard.address}) << at_case;
            }
            set_actors(false, true);
            mem.write_u32(word, k);
            const HandlerOutcome out = run_handler(row.address, eo::step_word_script_frame_size,
                                                   allowed(eo::step_word_script_frame_size, {{word, 4}}),
                                                   eo::step_word_script_frame_ra);
            EXPECT_EQ(out.v0, s.ends ? row.next : row.own) << std::hex << row.address << " " << at_case;
            EXPECT_EQ(mem.u32(word), s.ends ? k : k + 1) << at_case;
            std::vector<uint32_t> expected;
            if (s.guard.kind != G::none) expected.push_back(s.guard.address);
            if (s.sound.id != 0) expected.push_back(s285::play_positional_sound_address);
            for (uint32_t i = 0; i < s.call_count; ++i) expected.push_back(call_address(s.calls[i]));
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address << " " << at_case;
            for (uint32_t i = 0; i < s.call_count; ++i)
                expect_call(out, expected.size() - s.call_count + i, s.calls[i], at_case);
        }
        for (const uint32_t outside : {row.step_count, 0xFFFFFFFFu}) {
            set_actors(false, true);
            mem.write_u32(word, outside);
            const HandlerOutcome out = run_handler(row.address, eo::step_word_script_frame_size, {},
                                                   eo::step_word_script_frame_ra);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            EXPECT_TRUE(out.calls.empty()) << std::hex << row.address;
        }
    }
}

// The target rows: the post first, the target routine with x, the word
// cleared on the row's side of the target call (seen from inside the call),
// N; the gated ones the own state while the actor is not ready, else the
// target routine with x and the next state, nothing stored.
TEST_F(CueRows84, TargetRowsPostCallAndClearTheirWordOnTheirSide) {
    for (const eo::ActorTargetRow& row : rows::actor_target) {
        const uint32_t word = row.store != 0 ? eo::module_address(section, row.store) : 0;
        std::vector<uint32_t> seen;
        world->stand_in_for(60, row.target, [&](uint8_t*, zephr_context*) { seen.push_back(word ? mem.u32(word) : 0); });
        if (row.ready != 0) {
            world->set_answer(row.ready, 0);
            HandlerOutcome out = run_handler(row.address, eo::actor_target_frame_size(row), {}, eo::actor_target_frame_ra(row));
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{row.ready});
            world->set_answer(row.ready, 1);
            out = run_handler(row.address, eo::actor_target_frame_size(row), below(eo::actor_target_frame_size(row)),
                              eo::actor_target_frame_ra(row));
            EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{row.ready, row.target}));
            EXPECT_EQ(out.calls[1].a0, row.x);
            continue;
        }
        if (word) mem.write_u32(word, 3);
        std::vector<GuestRange> extra;
        if (word) extra.push_back({word, 4});
        const HandlerOutcome out = run_handler(row.address, eo::actor_target_frame_size(row),
                                               allowed(eo::actor_target_frame_size(row), extra), eo::actor_target_frame_ra(row));
        EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
        std::vector<uint32_t> expected;
        if (row.post.kind != eo::ActorCall::Kind::none) expected.push_back(call_address(row.post));
        expected.push_back(row.target);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
        if (row.post.kind != eo::ActorCall::Kind::none) expect_call(out, 0, row.post, "post");
        EXPECT_EQ(out.calls.back().a0, row.x) << std::hex << row.address;
        if (word) {
            EXPECT_EQ(mem.u32(word), 0u) << std::hex << row.address;
            EXPECT_EQ(seen, std::vector<uint32_t>{row.store_first ? 0u : 3u}) << std::hex << row.address;
        }
    }
}

// The clock-gated cues, rows of the gated action list with one clock
// condition and a post among their actions: one microsecond short, the own
// state and the clock alone; at the time and past 32 bits, the sound on its
// side of the post, the store after it, the next state.
TEST_F(CueRows84, ClockCuesPostWithTheirSoundsOnlyAtTheirTime) {
    using Action = eo::EventAction;
    size_t cues = 0;
    for (const eo::GatedActionsRow& row : rows::gated_actions) {
        // The cues: a post with sounds and stores around it.
        size_t post_at = row.action_count;
        bool cue_steps = true;
        for (uint32_t i = 0; i < row.action_count; ++i) {
            const Action& a = row.actions[i];
            if (a.kind == Action::Kind::post) post_at = i;
            cue_steps = cue_steps && (a.kind == Action::Kind::post || a.kind == Action::Kind::set_word ||
                                      (a.kind == Action::Kind::call && a.address == s285::play_event_sound_address));
        }
        if (row.gate_count != 1 || row.gate[0].kind != eo::GateCondition::Kind::clock || row.before_count != 0 ||
            post_at == row.action_count || !cue_steps)
            continue;
        ++cues;
        const Action& p = row.actions[post_at];
        const eo::ActorCall post{p.address == s60::post_actor_motion_address ? eo::ActorCall::Kind::motion
                                                                             : eo::ActorCall::Kind::timed_motion,
                                 p.words[0], p.words[1], p.words[2], p.words[3], p.rate, 0, 0};
        const uint32_t microseconds = row.gate[0].value;
        if (microseconds != 0) {
            world->set_clock_us(microseconds - 1);
            const HandlerOutcome out = run_motion_frame(row.address);
            EXPECT_EQ(out.v0, row.own) << std::hex << row.address;
            EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        }
        for (const uint64_t t : {uint64_t{microseconds}, uint64_t{0x100000000ull}}) {
            world->set_clock_us(t);
            std::vector<GuestRange> extra;
            std::vector<uint32_t> expected = {s60::event_clock_reached_us_address};
            size_t post_call = 0;
            for (uint32_t i = 0; i < row.action_count; ++i) {
                const Action& a = row.actions[i];
                if (a.kind == Action::Kind::set_word) {
                    extra.push_back({eo::module_address(section, a.address), 4});
                    mem.write_u32(eo::module_address(section, a.address), 7);
                    continue;
                }
                if (i == post_at) post_call = expected.size();
                expected.push_back(a.address);
            }
            const HandlerOutcome out = run_motion_frame(row.address, extra);
            EXPECT_EQ(out.v0, row.next) << std::hex << row.address;
            ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << row.address;
            EXPECT_EQ(out.calls[0].a1, microseconds) << std::hex << row.address;
            expect_call(out, post_call, post, "cue");
            for (const GuestRange& r : extra) EXPECT_EQ(mem.u32(r.address), 0u) << std::hex << row.address;
        }
    }
    EXPECT_EQ(cues, 8u + 1u);  // the eight cues and the actor-18 cue that clears its phase word
}

}  // namespace
}  // namespace section84
