// The step-script shape beyond the forms of section 81's own rows, run on
// rows of its other forms: a clock-guarded first step, a step that falls
// through to the next one in the same call, and a three-step script that
// ends on a ready test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "section81_fixture.h"
#include "velquora/event_overlay/step_word_script.h"
#include "velquora/section_285.h"

namespace section81 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
using testbench::event_family::bits;
using Kind = eo::GateCondition::Kind;

constexpr uint32_t word_offset = 0x9000;
constexpr uint32_t busy2 = 0x801CEDD4;  // event_actor02_busy

constexpr eo::ActorCall motion(uint32_t id, uint32_t p2, float f) { return {eo::ActorCall::Kind::motion, 2, id, 0, p2, f, 0, 0}; }
constexpr eo::ActorCall timed(uint32_t id, float f) { return {eo::ActorCall::Kind::timed_motion, 1, id, 0, 0, f, 0, 0}; }

// When clock(6.5 s): timed(1, 0x02A8005A, 30.0), step 1; when busy clear: motion, NEXT.
constexpr eo::StepWordScriptRow clocked{0x801E52B0, section, 0x801E1BE0 + word_offset,
                                        {{{Kind::clock, 0, 6'500'000}, {timed(0x02A8005A, 30.0f)}, 1, false, 1, false},
                                         {{Kind::test_zero, busy2, 0}, {motion(0x02A8005A, 1, 1.0f)}, 1, true, 0, false}},
                                        2, 10, 11};
// motion, step 1 falling through; when ready: motion, step 2; when ready: NEXT.
constexpr eo::StepWordScriptRow falling{0x801E52B0, section, 0x801E1BE0 + word_offset,
                                        {{{}, {motion(0x03200034, 0, 4.0f)}, 1, false, 1, true},
                                         {{Kind::test_nonzero, 0x801D2C10, 0}, {motion(0x03200035, 0, 4.0f)}, 1, false, 2, false},
                                         {{Kind::test_nonzero, 0x801D2C10, 0}, {}, 0, true, 0, false}},
                                        3, 27, 28};

class StepScriptShapes : public Section81Test {
protected:
    void SetUp() override {
        Section81Test::SetUp();
        // The step word as each post and test finds it.
        for (const uint32_t a : {s60::post_actor_motion_address, s60::post_actor_timed_motion_address,
                                 s60::event_actor12_is_ready_address, busy2})
            world->stand_in_for(60, a, [this, a](uint8_t*, zephr_context* c) {
                seen.push_back(mem.u32(at(word_offset)));
                c->r2 = static_cast<uint32_t>(answers[a]);
            });
    }
    // The routine run as its member would run; gives v0.
    int32_t run(const eo::StepWordScriptRow& row, uint32_t word) {
        mem.write_u32(at(word_offset), word);
        seen.clear();
        ctx.r4 = 0x1234;
        ctx.r5 = 0x5678;
        ctx.r31 = 0xFFFFFFFF8000ABC0ull;
        const uint32_t entry_sp = sp();
        world->clear_log();
        eo::step_word_script(rdram(), &ctx, row);
        EXPECT_EQ(sp(), entry_sp);
        EXPECT_EQ(mem.u32(entry_sp), 0x1234u);
        EXPECT_EQ(mem.u32(entry_sp + 4), 0x5678u);
        EXPECT_EQ(mem.u32(entry_sp - eo::step_word_script_frame_size + eo::step_word_script_frame_ra), 0x8000ABC0u);
        return static_cast<int32_t>(ctx.r2);
    }
    std::vector<uint32_t> seen;
    std::map<uint32_t, int32_t> answers;
};

// The clock guard of step 0: SELF with no post until 6.5 s; then the timed
// motion and step 1; the busy guard then gives NEXT with the plain motion.
TEST_F(StepScriptShapes, AClockGuardedFirstStepWaitsForItsTime) {
    world->set_clock_us(6'499'999);
    EXPECT_EQ(run(clocked, 0), 10);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(at(word_offset)), 0u);
    world->set_clock_us(6'500'000);
    EXPECT_EQ(run(clocked, 0), 10);
    EXPECT_EQ(world->call_addresses(), (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::post_actor_timed_motion_address}));
    EXPECT_EQ(world->calls()[1].a0, 1u);
    EXPECT_EQ(world->recorded(1).stack[0], bits(30.0f));
    EXPECT_EQ(mem.u32(at(word_offset)), 1u);
    answers[busy2] = 1;
    EXPECT_EQ(run(clocked, 1), 10);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{busy2});
    answers[busy2] = 0;
    EXPECT_EQ(run(clocked, 1), 11);
    EXPECT_EQ(world->call_addresses(), (std::vector<uint32_t>{busy2, s60::post_actor_motion_address}));
    EXPECT_EQ(mem.u32(at(word_offset)), 1u) << "the last step keeps the word";
    for (const uint32_t out_of_range : {2u, 0xFFFFFFFFu, 0x80000000u}) {
        EXPECT_EQ(run(clocked, out_of_range), 10);
        EXPECT_TRUE(world->calls().empty());
        EXPECT_EQ(mem.u32(at(word_offset)), out_of_range);
    }
}

// Step 0 posts, stores 1 and goes on with step 1's ready test in the same
// call: the test finds the word already 1; not ready, SELF. Later calls post
// the second motion and end on the third step.
TEST_F(StepScriptShapes, AFallingStepRunsTheNextStepInTheSameCall) {
    answers[s60::event_actor12_is_ready_address] = 0;
    EXPECT_EQ(run(falling, 0), 27);
    EXPECT_EQ(world->call_addresses(), (std::vector<uint32_t>{s60::post_actor_motion_address, s60::event_actor12_is_ready_address}));
    EXPECT_EQ(seen, (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(world->calls()[0].a1, 0x03200034u);
    EXPECT_EQ(mem.u32(at(word_offset)), 1u);
    answers[s60::event_actor12_is_ready_address] = 1;
    EXPECT_EQ(run(falling, 1), 27);
    EXPECT_EQ(world->call_addresses(), (std::vector<uint32_t>{s60::event_actor12_is_ready_address, s60::post_actor_motion_address}));
    EXPECT_EQ(world->calls()[1].a1, 0x03200035u);
    EXPECT_EQ(mem.u32(at(word_offset)), 2u);
    EXPECT_EQ(run(falling, 2), 28);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_actor12_is_ready_address});
    EXPECT_EQ(mem.u32(at(word_offset)), 2u);
    // With the actor ready at once, the falling step still stops after step 1.
    EXPECT_EQ(run(falling, 0), 27);
    EXPECT_EQ(world->call_addresses(), (std::vector<uint32_t>{s60::post_actor_motion_address, s60::event_actor12_is_ready_address,
                                                              s60::post_actor_motion_address}));
    EXPECT_EQ(mem.u32(at(word_offset)), 2u);
}

}  // namespace
}  // namespace section81
