// Section 63's actor controls: actor 3's sequence through its table, actor
// 7's turn from the heading, the run limit of actors 5 and 6, actor 9's
// sounds by time window, the readiness and option tests, and the stage pair
// that shares a word. The actors' routines are recorded stand-ins.
#include <bit>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_cast.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace s60 = velquora::section_60;
using testbench::EventCast;
using testbench::GuestRange;
using testbench::ServiceCall;

constexpr uint32_t frame = 32, frame_ra = 0x1C;
// Both posts take the slot in a0, the motion's id in a1, two parameters in a2 and a3, and a float
// as the first word after them on the stack.
constexpr uint32_t post = 0x801CC470, post_timed = 0x801CC4D8;
constexpr uint32_t a03_busy = 0x801CF3BC, a03_ready = 0x801CF3CC, a03_target = 0x801CF450;
constexpr uint32_t a04_busy = 0x801CFD40, a04_ready = 0x801CFD50;
constexpr uint32_t a05_target = 0x801D0498, a06_target = 0x801D0B04;
constexpr uint32_t a02_ready = 0x801CEDE4, a06_option2 = 0x801D0AF8, a09_option1 = 0x801D1B04;
constexpr uint32_t a07_target = 0x801D1258;
constexpr uint32_t a09_motion_is = 0x801D1AC0;

// Stack arguments are recorded as raw words, so an expected float is compared by its bit pattern.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

// The part of a logged call that the tables compare. An argument that a routine does not take is
// stored as 0, so that whole vectors can be compared with ==.
struct Call {
    uint32_t address, a0, a1;
    bool operator==(const Call&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Call& c) {
    return out << std::hex << "{0x" << c.address << ", " << c.a0 << ", 0x" << c.a1 << "}";
}

// Runs one handler at a time against a chain of five actors, with the services it calls replaced
// by recorders. A test sets the clock, the answers and the stage word, runs the handler, then
// checks its result, its calls in order and the memory it wrote.
class ActorControls : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        cast.build_chain(5);
        // Readiness, busy and option queries answer 0 until a test says otherwise. Services
        // outside this list have to be recorded by the test that needs them.
        for (uint32_t a : {post, post_timed, a03_busy, a03_ready, a03_target, a04_busy, a04_ready, a05_target, a06_target,
                           a02_ready, a06_option2, a09_option1, a07_target})
            world->record(60, a, 0);
        world->set_answer(post, 1);
        world->set_answer(post_timed, 1);
    }
    // The allowed ranges are pairs of guest address and length in bytes that the handler may
    // write: 4 for a stage word, 12 for a position, 2 for a yaw. Give a handler that should write
    // nothing no range at all.
    HandlerOutcome run(uint32_t address, std::vector<GuestRange> allowed = {}) {
        return run_handler(here(address), frame, std::move(allowed), frame_ra);
    }
    // The logged calls other than the clock's, as {address, a0} with a post's id as a1.
    std::vector<Call> actions(const std::vector<ServiceCall>& calls) const {
        std::vector<Call> out;
        for (const ServiceCall& c : calls)
            if (c.address != s60::event_clock_reached_us_address) {
                // The queries take no argument: their a0 is whatever the register held.
                const bool posts = c.address == post || c.address == post_timed;
                // The option setters, actor 2's target and the sound call are not in this list, so
                // their a0 comes out as 0 even when they were given a value. Tests that care read
                // it from the raw log or from world->sounds().
                const bool takes_value = posts || c.address == a03_target || c.address == a05_target ||
                                         c.address == a06_target || c.address == a07_target;
                out.push_back({c.address, takes_value ? c.a0 : 0, posts ? c.a1 : 0});
            }
        return out;
    }
    // EventCast::kind(n) gives the address of chain actor n's record. The tests use x, y and z as
    // floats at +4, +8 and +0xC and the yaw as a halfword at +0x12.
    EventCast cast{mem};
};

// Stage 0 posts at once, stages 1 to 3 post only when the actor is ready, stage 4 waits for the
// clock and stage 5 for the actor to stop being busy. Stage 6 changes nothing in memory; it
// returns 4 instead of 3 once the actor is ready, which ends the sequence.
TEST_F(ActorControls, ActorThreesSequenceRunsItsSevenStagesAndHoldsFromSevenOn) {
    const uint32_t stage = data(0x19644);
    // The last two rows use a late clock and a ready actor, so neither can be what holds the
    // sequence. The row with 0x80000000 needs an unsigned comparison: read as signed, that stage
    // is negative and would pass a "below 7" test.
    const struct {
        uint32_t stage;
        uint32_t ready, busy;
        uint64_t clock;
        std::vector<Call> calls;
        uint32_t next;
        int32_t result;
    } cases[] = {
        {0, 0, 1, 0, {{post, 2, 0x01B80003}}, 1, 3},
        {1, 0, 1, 0, {{a03_ready, 0, 0}}, 1, 3},
        {1, 1, 1, 0, {{a03_ready, 0, 0}, {post, 2, 0x01B80004}}, 2, 3},
        {2, 1, 1, 0, {{a03_ready, 0, 0}, {post, 2, 0x01B80004}}, 3, 3},
        {3, 1, 1, 0, {{a03_ready, 0, 0}, {post, 2, 0x01B80004}}, 4, 3},
        {4, 1, 1, 110'969'999, {}, 4, 3},
        {4, 1, 1, 110'970'000, {{post_timed, 2, 0x01B80005}, {a03_target, 0, 0}}, 5, 3},
        {5, 1, 1, 0, {{a03_busy, 0, 0}}, 5, 3},
        {5, 1, 0, 0, {{a03_busy, 0, 0}, {post, 2, 0x01B80005}}, 6, 3},
        {6, 0, 0, 0, {{a03_ready, 0, 0}}, 6, 3},
        {6, 1, 0, 0, {{a03_ready, 0, 0}}, 6, 4},
        {7, 1, 0, 200'000'000, {}, 7, 3},
        {0x80000000u, 1, 0, 200'000'000, {}, 0x80000000u, 3},
    };
    for (const auto& c : cases) {
        // Each row sets its own stage, so the rows do not depend on the order in which they run.
        mem.write_u32(stage, c.stage);
        world->set_answer(a03_ready, static_cast<int32_t>(c.ready));
        world->set_answer(a03_busy, static_cast<int32_t>(c.busy));
        world->set_clock_us(c.clock);
        const HandlerOutcome out = run(0x801E53C0, {{stage, 4}});
        EXPECT_EQ(out.v0, c.result) << "stage " << c.stage;
        EXPECT_EQ(actions(out.calls), c.calls) << "stage " << c.stage;
        EXPECT_EQ(mem.u32(stage), c.next) << "stage " << c.stage;
        if (c.stage >= 7) {
            // This looks at the raw log, so from stage 7 on even the clock must not be read.
            EXPECT_TRUE(out.calls.empty());
        }
    }
    // Every post: slot 2, p1 0, p2 4096; the values 5.0, 3.0 (timed) and 7.0.
    mem.write_u32(stage, 5);
    world->set_answer(a03_busy, 0);
    run(0x801E53C0, {{stage, 4}});
    // The log holds the last run only: the busy query first, then the post. The many runs of the
    // table above are no longer in it.
    ASSERT_EQ(world->calls().size(), 2u);
    EXPECT_EQ(world->calls()[1].a2, 0u);
    EXPECT_EQ(world->calls()[1].a3, 4096u);
    EXPECT_EQ(world->recorded(1).stack[0], bits(7.0f));
}

// Each run adds the step to the heading, stores the sum and converts it to a yaw of 8192 units per
// full turn, so 89.5 + 0.5 = 90 degrees gives 2048 and -180 gives -4096, stored as 0xF000. The
// fraction is cut towards zero: -0.01 degrees must give 0, where rounding down would give 0xFFFF.
TEST_F(ActorControls, ActorSevensTurnFollowsTheHeadingInDegrees) {
    const uint32_t heading = data(0x1B898), step = data(0x1ACB8);
    const uint32_t yaw = EventCast::kind(2) + 0x12;
    const struct {
        float start, step, sum;
        uint16_t yaw;
    } cases[] = {{89.5f, 0.5f, 90.0f, 2048}, {-180.0f, 0.0f, -180.0f, 0xF000}, {0.01f, 0.0f, 0.01f, 0},
                 {-0.01f, 0.0f, -0.01f, 0}, {44.0f, 1.0f, 45.0f, 1024}};
    world->set_clock_us(56'299'999);
    for (const auto& c : cases) {
        mem.write_f32(heading, c.start);
        mem.write_f32(step, c.step);
        const HandlerOutcome out = run(0x801ED1E8, {{heading, 4}, {yaw, 2}});
        EXPECT_EQ(out.v0, 12);
        EXPECT_EQ(mem.f32(heading), c.sum);
        EXPECT_EQ(mem.u16(yaw), c.yaw) << c.sum;
    }
    world->set_clock_us(56'300'000);
    // No range is allowed here: at its end time the handler clears the target and posts the next
    // motion without touching the heading or the yaw.
    const HandlerOutcome out = run(0x801ED1E8);
    EXPECT_EQ(out.v0, 13);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a07_target, 0, 0}, {post, 1, 0x01B8000E}}));
    // Index 2 is the post, because the clock query and the target call come before it in the raw
    // log.
    EXPECT_EQ(out.calls[2].a2, 2u);
    EXPECT_EQ(out.calls[2].a3, 4352u);
}

TEST_F(ActorControls, TheTurnsOfActorsFiveAndSixEndOnTheTwoHundredAndSixthRun) {
    world->set_clock_us(91'616'666);
    const uint32_t runs = data(0x19B04), stage = data(0x19B08);
    // Arbitrary nonzero values, so that the clearing by 0x801EFB44 can be seen. The turn handler
    // 0x801EFBA4 relies on both words starting at 0.
    mem.write_u32(runs, 0x12345);
    mem.write_u32(stage, 0x777);
    EXPECT_EQ(run(0x801EFB44, {{runs, 4}, {stage, 4}}).v0, 10);
    EXPECT_EQ(mem.u32(runs), 0u);
    EXPECT_EQ(mem.u32(stage), 0u);
    world->set_clock_us(0);  // the stages wait: the limit alone ends the turns
    // The run counter goes up on each call. Runs 1 to 205 return 10 and make no target call; the
    // next one brings the counter to 206, clears both targets and returns 11.
    for (int i = 1; i <= 205; ++i) {
        const HandlerOutcome out = run(0x801EFBA4, {{runs, 4}});
        ASSERT_EQ(out.v0, 10) << i;
        ASSERT_TRUE(actions(out.calls).empty()) << i;
    }
    const HandlerOutcome out = run(0x801EFBA4, {{runs, 4}});
    EXPECT_EQ(out.v0, 11);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a05_target, 0, 0}, {a06_target, 0, 0}}));
    EXPECT_EQ(mem.u32(runs), 206u);
    // The stages by time, each once: 5 off and 6 on, 5 on and 6 off, 5 off and 6 on.
    mem.write_u32(runs, 0);
    // These times lie 1, 4.5 and 5.5 seconds after the start at 91.616666 s. The stage word is
    // still 0 here, since the runs at clock 0 never reached the first time, and each run moves it
    // on by one.
    const struct {
        uint64_t clock;
        uint32_t five, six;
    } turns[] = {{92'616'666, 0, 1}, {96'116'666, 1, 0}, {97'116'666, 0, 1}};
    for (uint32_t s = 0; s < 3; ++s) {
        world->set_clock_us(turns[s].clock);
        const HandlerOutcome step = run(0x801EFBA4, {{runs, 4}, {stage, 4}});
        EXPECT_EQ(step.v0, 10);
        EXPECT_EQ(actions(step.calls), (std::vector<Call>{{a05_target, turns[s].five, 0}, {a06_target, turns[s].six, 0}}));
        EXPECT_EQ(mem.u32(stage), s + 1);
    }
    EXPECT_TRUE(actions(run(0x801EFBA4, {{runs, 4}}).calls).empty());  // stage 3: nothing
}

TEST_F(ActorControls, ActorNinesSoundsFollowTheTimeWindows) {
    // Actor 9's current motion is (0x0168001C, 24): the first test of the pair fails, the second holds.
    testbench::PatchedEntryFake motion_is(a09_motion_is, zephr::find_mapped_function(static_cast<int32_t>(a09_motion_is)));
    // The replacement reads the motion's id from r4 and its second argument from r5 and answers in
    // r2, so only the exact pair counts as the current motion.
    motion_is.on_call([](uint8_t*, zephr_context* c) {
        c->r2 = static_cast<uint32_t>(c->r4) == 0x0168001C && static_cast<uint32_t>(c->r5) == 24 ? 1 : 0;
    });
    // The two sounds have separate windows that overlap at 28 s, where 1698 must come first. Sound
    // 1698 has more than one window: it plays at 28 s, is silent at 30 s and plays again at 38 s.
    // By 44.4 s the handler returns 7.
    const struct {
        uint64_t clock;
        std::vector<uint32_t> sounds;
        int32_t result;
    } cases[] = {{28'000'000, {1698, 1699}, 6}, {25'000'000, {1699}, 6}, {23'000'000, {}, 6}, {30'000'000, {1699}, 6},
                 {38'000'000, {1698}, 6},     {43'000'000, {}, 6},     {44'400'000, {}, 7}};
    for (const auto& c : cases) {
        world->set_clock_us(c.clock);
        const HandlerOutcome out = run(0x801EFECC);
        EXPECT_EQ(out.v0, c.result) << c.clock;
        EXPECT_EQ(world->sounds(), c.sounds) << c.clock;
    }
}

// The first two handlers pass control back and forth: when actor 2 is ready, 0x801E50A0 goes from
// 2 to 3 and 0x801E50F8 from 3 to 2, both posting the same motion but with 16 or 0 in a3. The
// other two stay on their number while the option reads 1 and move on when it reads 0.
TEST_F(ActorControls, ReadinessAndOptionTestsGiveTheirResults) {
    const struct {
        uint32_t handler, test;
        int32_t answer, result;
        bool posts;
    } cases[] = {{0x801E50A0, a02_ready, 0, 2, false}, {0x801E50A0, a02_ready, 1, 3, true},
                 {0x801E50F8, a02_ready, 0, 3, false}, {0x801E50F8, a02_ready, 1, 2, true},
                 {0x801ECC94, a09_option1, 0, 18, false}, {0x801ECC94, a09_option1, 1, 17, false},
                 {0x801F9798, a06_option2, 0, 6, false},  {0x801F9798, a06_option2, 1, 5, false}};
    for (const auto& c : cases) {
        world->set_answer(c.test, c.answer);
        const HandlerOutcome out = run(c.handler);
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler;
        // The raw count shows that these handlers do not read the clock: there is the query and,
        // where the row says so, one post.
        ASSERT_EQ(out.calls.size(), c.posts ? 2u : 1u) << std::hex << c.handler;
        EXPECT_EQ(out.calls[0].address, c.test);
        if (c.posts) {
            EXPECT_EQ(out.calls[1].a1, 0x01B80016u);
            EXPECT_EQ(out.calls[1].a3, c.handler == 0x801E50A0 ? 16u : 0u);
        }
    }
}

// 0x801F8078 posts at its time, waits until actor 4 is no longer busy, posts again and returns 13.
// The handler 0x801F8144 then uses the same stage word from 0. If the first one left its 1 behind,
// the second would skip its placement.
TEST_F(ActorControls, TheStagePairSharesItsWordAndTheFirstHandsItBackAtZero) {
    const uint32_t stage = data(0x19DE8);
    mem.write_u32(stage, 0);
    world->set_clock_us(32'599'998);
    EXPECT_EQ(run(0x801F8078).v0, 12);
    world->set_clock_us(32'599'999);
    HandlerOutcome out = run(0x801F8078, {{stage, 4}});
    EXPECT_EQ(out.v0, 12);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{post_timed, 0, 0x01B80019}}));
    EXPECT_EQ(mem.u32(stage), 1u);
    world->set_answer(a04_busy, 1);
    EXPECT_EQ(run(0x801F8078).v0, 12);
    world->set_answer(a04_busy, 0);
    out = run(0x801F8078, {{stage, 4}});
    EXPECT_EQ(out.v0, 13);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a04_busy, 0, 0}, {post, 0, 0x01B80019}}));
    EXPECT_EQ(mem.u32(stage), 0u);
    // The second starts at its stage 0: the placement and its motion at 36.099999 s.
    const uint32_t kind = EventCast::kind(1);
    world->set_clock_us(36'099'999);
    out = run(0x801F8144, {{stage, 4}, {kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 13);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{post, 0, 0x0190002F}}));
    EXPECT_EQ(mem.u16(kind + 0x12), 3185u);
    EXPECT_EQ(mem.f32(kind + 4), mem.f32(data(0x1B7E0)));
    world->set_answer(a04_ready, 1);
    // A ready actor moves stage 1 to 2 but the result stays 13. Only the next run, from stage 2,
    // returns 14, and its post has 1 in a3.
    EXPECT_EQ(run(0x801F8144, {{stage, 4}}).v0, 13);
    EXPECT_EQ(mem.u32(stage), 2u);
    out = run(0x801F8144, {{stage, 4}});
    EXPECT_EQ(out.v0, 14);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a04_ready, 0, 0}, {post, 0, 0x01900026}}));
    EXPECT_EQ(out.calls[1].a3, 1u);
}

// The clock-gated switches: nothing before their time, their calls in order at it.
TEST_F(ActorControls, ClockGatedSwitchesActAtTheirTimes) {
    constexpr uint32_t a04_option2 = 0x801CFD34, sound = 0x8038D28C;
    world->record(60, a04_option2);
    // A row's handler returns n before its time and n + 1 from that microsecond on. Some of them
    // clear a stage word for the handler that follows: 0x801E536C leaves 0x19644 at 0 and returns
    // 3, the number that actor 3's sequence returns while it runs.
    const struct {
        uint32_t handler, time_us;
        int32_t n;
        std::vector<Call> calls;
        uint32_t cleared;  // D+ offset cleared, 0 for none
    } cases[] = {
        {0x801E536C, 74'300'000, 2, {{a03_target, 1, 0}}, 0x19644},
        {0x801ED0BC, 49'400'000, 9, {{a07_target, 1, 0}}, 0},
        {0x801EDC20, 72'000'000, 3, {{a04_option2, 0, 0}, {post, 2, 0x01B80009}}, 0x199C4},
        {0x801EDD84, 85'416'666, 5, {{a04_option2, 0, 0}}, 0},
        {0x801EFA0C, 33'900'000, 3, {{sound, 0, 0}, {a05_target, 1, 0}}, 0},
        {0x801EFA60, 35'900'000, 4, {{a05_target, 0, 0}}, 0},
        {0x801EFB44, 91'616'666, 9, {{a05_target, 1, 0}, {a06_target, 0, 0}}, 0x19B04},
    };
    for (const auto& c : cases) {
        // Builds the chain afresh, so that a placement made by the previous row does not carry
        // over into this one.
        cast.build_chain(5);
        // One microsecond early, with no range allowed: the handler may neither act nor write.
        world->set_clock_us(c.time_us - 1);
        HandlerOutcome out = run(c.handler);
        EXPECT_EQ(out.v0, c.n) << std::hex << c.handler;
        EXPECT_TRUE(actions(out.calls).empty()) << std::hex << c.handler;
        world->set_clock_us(c.time_us);
        std::vector<GuestRange> allowed = {{EventCast::kind(3) + 4, 12}, {EventCast::kind(3) + 0x12, 2}};
        if (c.cleared != 0) allowed.push_back({data(c.cleared), 4});
        // 0x801EFB44 clears two words, the run counter and the stage, while a row has room for
        // only one.
        if (c.handler == 0x801EFB44) allowed.push_back({data(0x19B08), 4});
        out = run(c.handler, allowed);
        EXPECT_EQ(out.v0, c.n + 1) << std::hex << c.handler;
        std::vector<Call> got = actions(out.calls);
        for (Call& g : got)
            if (g.address == a04_option2 || g.address == sound) g.a0 = 0;  // their values follow
        EXPECT_EQ(got, c.calls) << std::hex << c.handler;
        if (c.cleared != 0) {
            EXPECT_EQ(mem.u32(data(c.cleared)), 0u) << std::hex << c.handler;
        }
    }
    // The values of the option and the sound; 0x801EDC20 turns chain actor 3 to 2048 and writes no other field.
    cast.build_chain(5);
    world->set_clock_us(72'000'000);
    const uint32_t kind3 = EventCast::kind(3);
    HandlerOutcome out = run(0x801EDC20, {{kind3 + 0x12, 2}, {data(0x199C4), 4}});
    EXPECT_EQ(out.calls[1].a0, 1u);
    EXPECT_EQ(mem.u16(kind3 + 0x12), 2048u);
    // The x word still has the value it got from build_chain, which shows that only the yaw was
    // written.
    EXPECT_EQ(mem.u32(kind3 + 4), 0x4B030004u);
    world->set_clock_us(85'416'666);
    out = run(0x801EDD84, {{kind3 + 4, 12}, {kind3 + 0x12, 2}});
    EXPECT_EQ(out.calls[1].a0, 0u);
    EXPECT_EQ(mem.f32(kind3 + 4), -197.0f);
    EXPECT_EQ(mem.f32(kind3 + 0xC), mem.f32(data(0x1ACEC)));
    world->set_clock_us(33'900'000);
    run(0x801EFA0C);
    EXPECT_EQ(world->sounds(), (std::vector<uint32_t>{1576}));
}

// The drifts by actor 4's model point: each component by its own test, y always.
TEST_F(ActorControls, TheDriftsAddTheModelPointWithinTheirLimits) {
    constexpr uint32_t model_point = 0x801CFD90, point = 0x80577000;
    // The service answers with a guest address. The handlers read the three floats of the model
    // point through it.
    world->record(60, model_point, static_cast<int32_t>(point));
    const uint32_t kind = EventCast::kind(1);
    // The limits are strict. In 0x801F838C, x and z move only between -3 and 3, so 2.5 is added
    // and 3.0 is not; a NaN fails the comparison and leaves z at 100. In 0x801F8554, x must lie
    // between -10 and 10 and z must be above 0.
    const struct {
        uint32_t handler;
        float px, py, pz;
        bool x_moves, z_moves;
        int32_t result;
    } cases[] = {
        {0x801F838C, 2.5f, -1.0f, -2.5f, true, true, 18},  {0x801F838C, 3.0f, 1.0f, 3.0f, false, false, 18},
        {0x801F838C, -3.0f, 0.5f, std::numeric_limits<float>::quiet_NaN(), false, false, 18},
        {0x801F8554, 9.5f, 2.0f, 0.25f, true, true, 20},   {0x801F8554, -10.0f, 2.0f, 0.0f, false, false, 20},
        {0x801F8554, 10.0f, -2.0f, -1.0f, false, false, 20},
    };
    world->set_clock_us(0);
    for (const auto& c : cases) {
        mem.write_f32(point, c.px);
        mem.write_f32(point + 4, c.py);
        mem.write_f32(point + 8, c.pz);
        // Every row starts from (100, 100, 100), so a component that was not moved reads exactly
        // 100.
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(kind + 4 + 4 * i, 100.0f);
        const HandlerOutcome out = run(c.handler, {{kind + 4, 12}});
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << " " << c.px;
        EXPECT_EQ(mem.f32(kind + 4), c.x_moves ? 100.0f + c.px : 100.0f) << std::hex << c.handler << " " << c.px;
        EXPECT_EQ(mem.f32(kind + 8), 100.0f + c.py) << std::hex << c.handler;
        EXPECT_EQ(mem.f32(kind + 0xC), c.z_moves ? 100.0f + c.pz : 100.0f) << std::hex << c.handler << " " << c.pz;
    }
    world->set_clock_us(68'100'000);
    // The point still holds (10, -2, -1) from the last row, and a z of -1 is within this handler's
    // limits. Since z must come out as exactly 8.0, the placement replaces the drift on this run
    // and is not added to it.
    HandlerOutcome out = run(0x801F838C, {{kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 19);
    EXPECT_EQ(mem.f32(kind + 4), mem.f32(data(0x1B7E8)));
    EXPECT_EQ(mem.f32(kind + 0xC), 8.0f);
    EXPECT_EQ(mem.u16(kind + 0x12), 2116u);
    world->set_clock_us(70'533'333);
    out = run(0x801F8554, {{kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 21);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{post, 0, 0x02A8000E}}));
}

// The motion-tied sounds: each pair asked in order, the second only when the first fails.
TEST_F(ActorControls, MotionTiedSoundsPlayWhileTheActorIsInTheMotion) {
    constexpr uint32_t a07_motion_is = 0x801D1220, a08_motion_is = 0x801D1720;
    // The replacements below capture these two by reference, so setting them for a row changes
    // what all three tests answer. They are declared before the vector so that they outlive it.
    uint32_t id = 0, p = 0;  // the motion the actors are in
    // Held by pointer, so the vector can grow without moving a fake, and all three stay in place
    // until the test ends.
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> tests;
    for (uint32_t address : {a07_motion_is, a08_motion_is, a09_motion_is}) {
        auto fake = std::make_unique<testbench::PatchedEntryFake>(address, zephr::find_mapped_function(static_cast<int32_t>(address)));
        fake->on_call([&id, &p](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<uint32_t>(c->r4) == id && static_cast<uint32_t>(c->r5) == p ? 1 : 0;
        });
        tests.push_back(std::move(fake));
    }
    // A matching motion is not enough by itself. 0x801F008C plays 1699 at first but 1690 at 46.4 s
    // for the same motion, and 0x801F01E0 at 60 s plays nothing and just moves on to 11.
    const struct {
        uint32_t handler;
        uint64_t clock;
        uint32_t id, p;
        std::vector<uint32_t> sounds;
        int32_t result;
    } cases[] = {
        {0x801E4C0C, 49'000'000, 0x01B8000F, 56, {1679}, 5}, {0x801E4C0C, 0, 0x01B8000F, 21, {}, 5},
        {0x801F008C, 0, 0x01680003, 40, {1699}, 7},          {0x801F008C, 46'400'000, 0x01680003, 40, {1690}, 8},
        {0x801F0154, 0, 0x01680003, 20, {1698}, 9},          {0x801F01E0, 0, 0x01B8000E, 30, {1696}, 10},
        {0x801F01E0, 60'000'000, 0x01B8000E, 30, {}, 11},    {0x801F0288, 0, 0x01680003, 20, {1699}, 11},
    };
    for (const auto& c : cases) {
        id = c.id, p = c.p;
        world->set_clock_us(c.clock);
        const HandlerOutcome out = run(c.handler);
        EXPECT_EQ(out.v0, c.result) << std::hex << c.handler << " " << c.clock;
        EXPECT_EQ(world->sounds(), c.sounds) << std::hex << c.handler << " " << c.clock;
    }
    // 0x801E4C0C places chain actor 1 once both times have come.
    const uint32_t kind = EventCast::kind(1);
    world->set_clock_us(50'800'000);
    const HandlerOutcome out = run(0x801E4C0C, {{kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(mem.f32(kind + 4), 71.5f);
    EXPECT_EQ(mem.f32(kind + 0xC), 75.5f);
    EXPECT_EQ(mem.u16(kind + 0x12), 4352u);
}

TEST_F(ActorControls, ActorsTwoAndThreeWaitForTheirObjectsAndTakeTheirSpots) {
    constexpr uint32_t a02_target = 0x801CED5C;
    world->record(60, a02_target);
    const uint32_t kind2 = EventCast::kind(2), kind3 = EventCast::kind(3);
    // 0x801E4FB0 tests chain actor 1's object and places chain actor 2.
    cast.remove_object(1);
    EXPECT_EQ(run(0x801E4FB0).v0, 1);
    EXPECT_TRUE(world->calls().empty());
    cast.build_chain(5);
    // The placement is made before the time has come as well, and the result stays 1. Reaching
    // 20.55 s adds the target call, the post and the result 2.
    world->set_clock_us(20'549'999);
    HandlerOutcome out = run(0x801E4FB0, {{kind2 + 4, 12}, {kind2 + 0x12, 2}});
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(mem.f32(kind2 + 0xC), mem.f32(data(0x1A3FC)));
    EXPECT_EQ(mem.u16(kind2 + 0x12), 0u);
    world->set_clock_us(20'550'000);
    out = run(0x801E4FB0, {{kind2 + 4, 12}, {kind2 + 0x12, 2}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a02_target, 0, 0}, {post, 1, 0x01B80016}}));
    EXPECT_EQ(out.calls[1].a0, 1u);
    // 0x801E51A4: its target cleared first, then the early or the late spot.
    cast.remove_object(3);
    EXPECT_EQ(run(0x801E51A4).v0, 1);
    cast.build_chain(5);
    // Here the time chooses between two spots and two motions; it does not decide whether the
    // handler acts. Both runs clear the target, post and place actor 3, but only the late one
    // returns 2.
    world->set_clock_us(43'299'999);
    out = run(0x801E51A4, {{kind3 + 4, 12}, {kind3 + 0x12, 2}});
    EXPECT_EQ(out.v0, 1);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a03_target, 0, 0}, {post, 2, 0x01B80013}}));
    EXPECT_EQ(mem.f32(kind3 + 4), mem.f32(data(0x1A400)));
    EXPECT_EQ(mem.f32(kind3 + 0xC), 77.0f);
    world->set_clock_us(43'300'000);
    out = run(0x801E51A4, {{kind3 + 4, 12}, {kind3 + 0x12, 2}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a03_target, 0, 0}, {post, 2, 0x01B80003}}));
    EXPECT_EQ(mem.f32(kind3 + 4), 45.0f);
    EXPECT_EQ(mem.u16(kind3 + 0x12), 2048u);
}

TEST_F(ActorControls, ActorNinesOptionComesBeforeTheCueAndActorSixHidesItsPartsWhenReady) {
    constexpr uint32_t a09_set_option1 = 0x801D1AF8, a06_hide = 0x801D0A74, a06_set_option2 = 0x801D0AEC, a06_ready = 0x801D0A34;
    for (uint32_t a : {a09_set_option1, a06_hide, a06_set_option2, a06_ready}) world->record(60, a);
    world->set_clock_us(90'416'665);
    EXPECT_EQ(run(0x801ECBA0).v0, 16);
    EXPECT_TRUE(actions(world->calls()).empty());
    world->set_clock_us(90'416'666);
    // The option is set two seconds before the cue and the result stays 16. At the cue the list of
    // calls holds the post alone, so the option is not set a second time.
    HandlerOutcome out = run(0x801ECBA0);
    EXPECT_EQ(out.v0, 16);
    ASSERT_EQ(actions(out.calls).size(), 1u);
    EXPECT_EQ(out.calls.back().address, a09_set_option1);
    EXPECT_EQ(out.calls.back().a0, 1u);
    const uint32_t kind = EventCast::kind(1);
    world->set_clock_us(92'416'666);
    out = run(0x801ECBA0, {{kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 17);
    EXPECT_EQ(mem.u16(kind + 0x12), 6765u);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{post, 0, 0x02A80011}}));
    // 0x801F9750: 4 while actor 6 is not ready; then the parts hidden, the option set, 5.
    EXPECT_EQ(run(0x801F9750).v0, 4);
    world->set_answer(a06_ready, 1);
    out = run(0x801F9750);
    EXPECT_EQ(out.v0, 5);
    // Three calls in a fixed order: the readiness query, the hiding of the parts, then the option.
    // The clock is not read.
    ASSERT_EQ(out.calls.size(), 3u);
    EXPECT_EQ(out.calls[1].address, a06_hide);
    EXPECT_EQ(out.calls[1].a0, 1u);
    EXPECT_EQ(out.calls[2].address, a06_set_option2);
    EXPECT_EQ(out.calls[2].a0, 1u);
}

// Stage 0 places chain actor 2 and posts at 36.099999 s. Stages 1 to 3 each wait for actor 5 to be
// ready and then post the same motion again. The first two of those posts have 0 in a3, the last
// has 1 and goes with the result 7.
TEST_F(ActorControls, TheFourStagePlacementWaitsForActorFiveBetweenItsMotions) {
    const uint32_t stage = data(0x19E70), kind = EventCast::kind(2);
    mem.write_u32(stage, 0);
    world->set_clock_us(36'099'998);
    EXPECT_EQ(run(0x801F8EFC).v0, 6);
    world->set_clock_us(36'099'999);
    HandlerOutcome out = run(0x801F8EFC, {{stage, 4}, {kind + 4, 12}, {kind + 0x12, 2}});
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{post, 1, 0x01900028}}));
    EXPECT_EQ(mem.u16(kind + 0x12), 7054u);
    EXPECT_EQ(mem.f32(kind + 4), mem.f32(data(0x1B818)));
    EXPECT_EQ(mem.f32(kind + 0xC), mem.f32(data(0x1B81C)));
    constexpr uint32_t a05_ready = 0x801D0408;
    world->record(60, a05_ready, 0);
    EXPECT_EQ(run(0x801F8EFC).v0, 6);
    EXPECT_EQ(mem.u32(stage), 1u);
    world->set_answer(a05_ready, 1);
    for (const uint32_t next : {2u, 3u}) {
        out = run(0x801F8EFC, {{stage, 4}});
        EXPECT_EQ(out.v0, 6);
        EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a05_ready, 0, 0}, {post, 1, 0x01900026}}));
        EXPECT_EQ(out.calls[1].a3, 0u);
        EXPECT_EQ(mem.u32(stage), next);
    }
    // At stage 3 the stage word is left as it is, so no range is allowed. The result alone ends
    // the sequence.
    out = run(0x801F8EFC);
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(out.calls[1].a3, 1u);
    // A stage past the last one holds at 6 with no calls, even though the actor is ready.
    mem.write_u32(stage, 4);
    out = run(0x801F8EFC);
    EXPECT_EQ(out.v0, 6);
    EXPECT_TRUE(out.calls.empty());
}

// The two-stage waits: the cue at 83.866666 s, then the next motion once the actor is ready.
TEST_F(ActorControls, TwoStageWaitsPostAtTheirTimeAndThenWhenTheActorIsReady) {
    constexpr uint32_t a05_ready = 0x801D0408, a05_busy = 0x801D03F8;
    world->record(60, a05_ready, 0);
    world->record(60, a05_busy, 0);
    // The first row's stage word, 0x199C4, is the one 0x801EDC20 clears at 72 s when it returns 4,
    // the number this handler returns while it waits. The second row has no sound but places chain
    // actor 4.
    const struct {
        uint32_t handler, stage_offset, ready;
        std::vector<Call> first;
        uint32_t second;
        int32_t n;
    } cases[] = {{0x801EDCB8, 0x199C4, a04_ready, {{post, 2, 0x01B8000A}, {0x8038D28C, 0, 0}}, 0x01B8001E, 4},
                 {0x801EE710, 0x19A1C, a05_ready, {{post, 3, 0x01B8001F}}, 0x01B8001D, 6}};
    const uint32_t kind4 = EventCast::kind(4);
    for (const auto& c : cases) {
        const uint32_t stage = data(c.stage_offset);
        mem.write_u32(stage, 0);
        world->set_answer(c.ready, 0);
        world->set_clock_us(83'866'665);
        EXPECT_EQ(run(c.handler).v0, c.n) << std::hex << c.handler;
        world->set_clock_us(83'866'666);
        HandlerOutcome out = run(c.handler, {{stage, 4}, {kind4 + 4, 12}, {kind4 + 0x12, 2}});
        EXPECT_EQ(out.v0, c.n);
        std::vector<Call> got = actions(out.calls);
        EXPECT_EQ(got, c.first) << std::hex << c.handler;
        for (const ServiceCall& call : out.calls) {
            if (call.address == 0x8038D28C) {
                EXPECT_EQ(call.a0, 470u);
            }
        }
        EXPECT_EQ(mem.u32(stage), 1u);
        EXPECT_EQ(run(c.handler).v0, c.n);  // not ready
        world->set_answer(c.ready, 1);
        // The clock has not changed, so readiness alone brings on the second post. The stage word
        // stays at 1, as no range is allowed.
        out = run(c.handler);
        EXPECT_EQ(out.v0, c.n + 1) << std::hex << c.handler;
        EXPECT_EQ(actions(out.calls), (std::vector<Call>{{c.ready, 0, 0}, {post, actions(out.calls).back().a0, c.second}}));
    }
    EXPECT_EQ(mem.u16(kind4 + 0x12), 4096u);  // 0x801EE710's placement of chain actor 4
    EXPECT_EQ(mem.f32(kind4 + 0xC), mem.f32(data(0x1AD0C)));
    // 0x801F8E30 runs the timed-then-free shape of 0x801F8078 for slot 1 and actor 5.
    const uint32_t shared = data(0x19E70);
    // Starting at stage 1 skips the timed half. Actor 5 is not busy, so the handler posts, returns
    // 6 and sets the word back to 0, where the four-stage placement 0x801F8EFC, which uses the
    // same word and returns 6 while it waits, has to begin.
    mem.write_u32(shared, 1);
    const HandlerOutcome out = run(0x801F8E30, {{shared, 4}});
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(actions(out.calls), (std::vector<Call>{{a05_busy, 0, 0}, {post, 1, 0x01B8001A}}));
    EXPECT_EQ(mem.u32(shared), 0u);
}

}  // namespace
}  // namespace section63
