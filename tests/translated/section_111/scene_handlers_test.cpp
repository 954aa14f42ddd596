// Section 111's hand-written handlers, each through a table of the scene's
// own cases: the light sweep, the bank and object set-ups, the effect
// sequence, the two walk sequences (one table over both actors) and the
// rising steps' values.
#include <gtest/gtest.h>

#include <memory>

#include "section111_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_011.h"
#include "zephr/sections.h"

namespace section111 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace g = velquora::globals;
using testbench::GuestRange;
using testbench::event_family::bits;

constexpr uint32_t light_block = 0x801E0BC0;  // ambient, then 16-byte lights from +8

// Shared base of the tests below, including the walk sequences; it only shortens the call into the
// harness.
class SceneHandlers : public Section111Test {
protected:
    // `allowed` lists the guest memory the handler may write. Leaving it out gives an empty list,
    // which the tests use for runs that must change nothing.
    HandlerOutcome run_at(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> allowed = {}) {
        return run_framed(address, frame, ra, std::move(allowed));
    }
};

TEST_F(SceneHandlers, TheLightSweepPointsLightZeroAlongXFromSixteenToOneHundredAndEightThenAgain) {
    mem.write_u32(at(0x3234), 16);
    std::vector<int> seen;
    for (int call = 0; call < 25; ++call) {
        // The handler may write the light block and its own counter word, which carries the sweep
        // from one call to the next.
        run_at(0x801E20CC, 24, 0x14, {{light_block, 0x58}, {at(0x3234), 4}});
        // The first +8 skips the ambient part to light 0 and the second reaches the direction
        // inside that light, which gives 0x801E0BD0.
        const uint32_t direction = light_block + 8 + 8;
        // Direction components are signed bytes; the largest value of the sweep, 108, still fits
        // below 127.
        seen.push_back(static_cast<int8_t>(mem.u8(direction)));
        EXPECT_EQ(mem.u8(direction + 1), 1u) << "a zero component is stored as 1";
        EXPECT_EQ(mem.u8(direction + 2), 1u);
        // The counter must be back below 112 when the call returns. The call that shows 108 would
        // step it to 112, so the wrap to 16 belongs to that same call and not to the next one.
        EXPECT_LT(mem.s32(at(0x3234)), 112);
    }
    std::vector<int> expected;
    for (int x = 16; x <= 108; x += 4) expected.push_back(x);
    // From 16 to 108 in steps of 4 makes (108 - 16) / 4 + 1 = 24 values, so the 25th call is the
    // one that proves the restart.
    EXPECT_EQ(expected.size(), 24u);
    expected.push_back(16);
    EXPECT_EQ(seen, expected);
}

TEST_F(SceneHandlers, TheBankSetUpLoadsFiveBanksAndTheBufferOnlyCountsALoadedBuffer) {
    for (uint32_t a : {s60::load_bank_resources_address, s60::load_bank_resource_into_buffer_address})
        world->record(60, a);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
    for (int loaded : {0, 1}) {
        // The faked loader returns 0 in the first pass and 1 in the second, which decides whether
        // the effect slot routine is called afterwards.
        world->set_answer(s60::load_bank_resource_into_buffer_address, loaded);
        // Cleared in each pass, so that the second cannot succeed on the value the first one left.
        mem.write_u32(0x8038DF74, 0);
        const HandlerOutcome out = run_at(0x801E21E0, 24, 0x14, {{0x8038DF74, 4}});
        EXPECT_EQ(out.v0, 1);
        std::vector<uint32_t> expected;
        for (int i = 0; i < 5; ++i) {
            expected.push_back(s60::load_bank_resources_address);
            expected.push_back(s285::count_bank_record_address);
        }
        expected.push_back(s60::load_bank_resource_into_buffer_address);
        if (loaded) expected.push_back(s285::next_effect_slot_ok_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << loaded;
        // Each bank is paired with the address of its record; the records lie 0x18 bytes apart.
        const uint32_t banks[5][2] = {{611, 0x8038DD90}, {615, 0x8038DDA8}, {612, 0x8038DDC0}, {1097, 0x8038DDD8},
                                      {167, 0x8038DDF0}};
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(out.calls[2 * i].a0, banks[i][0]);
            EXPECT_EQ(out.calls[2 * i].a1, banks[i][1]);
        }
        // Index 10 follows the five pairs of load and count calls.
        EXPECT_EQ(out.calls[10].a0, 733u);
        EXPECT_EQ(out.calls[10].a1, 0x8038DF70u);
        // The word is expected in both passes, so it is written whether or not the buffer was
        // loaded.
        EXPECT_EQ(mem.u32(0x8038DF74), 0xE000u);
    }
}

TEST_F(SceneHandlers, TheObjectSetUpCreatesFourObjectsAndWritesTheirRecords) {
    using namespace testbench::event_family;
    world->record(6, s6::create_object_address);
    world->record(6, s6::collect_task_objects_address);
    load_section(11);  // the bank routines' section, which the event slot leaves loaded
    world->record(11, s11::set_indexed_object_bank_entry_address);
    build_event_records(0, 4);
    mem.write_u32(g::track3_task_word, 0x80512000);
    std::vector<GuestRange> allowed;
    // One range of 0x50 bytes for each object record; the second half of the test takes the third
    // one away again.
    for (uint32_t k = 0; k < 4; ++k) allowed.push_back({object_record(k), 0x50});
    const HandlerOutcome out = run_at(0x801E22A4, 24, 0x14, allowed);
    EXPECT_EQ(out.v0, 2);
    // Four creations, one collection, four bank entries and one sound; the indices 4, 5 + i and 9
    // below rely on this order.
    ASSERT_EQ(out.calls.size(), 10u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(out.calls[i].address, s6::create_object_address);
        EXPECT_EQ(out.calls[i].a0, 0x80512000u);
        // The first two objects share one definition at a fixed address outside the module, the
        // last two use the one in the module's own data at 0x324C.
        EXPECT_EQ(out.calls[i].a1, i < 2 ? 0x8038D89Cu : at(0x324C)) << i;
    }
    EXPECT_EQ(out.calls[4].address, s6::collect_task_objects_address);
    const uint32_t banks[4] = {611, 615, 612, 1097};
    for (uint32_t i = 0; i < 4; ++i) {
        const testbench::ServiceCall& c = out.calls[5 + i];
        EXPECT_EQ(c.address, s11::set_indexed_object_bank_entry_address);
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0x80512000u, i, banks[i], 0}));
    }
    EXPECT_EQ(out.calls[9].address, s285::play_event_sound_address);
    EXPECT_EQ(out.calls[9].a0, 1416u);
    const float positions[4][3] = {{0, -32.0f, -200.0f}, {0, -32.0f, -200.0f}, {0, 0, -200.0f}, {0, 0, 0}};
    for (uint32_t k = 0; k < 4; ++k) {
        const uint32_t r = object_record(k);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 4), mem.f32(r + 8), mem.f32(r + 0xC)}),
                  (std::vector<float>(positions[k], positions[k] + 3)))
            << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u);
        EXPECT_EQ((std::vector<float>{mem.f32(r + 0x18), mem.f32(r + 0x1C), mem.f32(r + 0x20)}),
                  (std::vector<float>{1.0f, 1.0f, 1.0f}));
    }
    const uint32_t second = object_record(1);
    EXPECT_EQ(mem.u32(second + 0x30), 0xC01D9040u);
    EXPECT_EQ(mem.u32(second + 0x24), 256u);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(second + 0x48), mem.u8(second + 0x49), mem.u8(second + 0x4A),
                                     mem.u8(second + 0x4B)}),
              (std::vector<uint32_t>{0, 0, 0, 255}));

    // An entry of 0 leaves that object alone; the others are still written.
    build_event_records(0, 4);
    // Entries in the object array are four bytes wide, so +8 is the entry of object 2.
    mem.write_u32(object_array + 8, 0);
    mem.write_f32(object_record(2) + 0xC, 77.0f);
    // Dropping the last range, erasing index 2 and adding object 3 again leaves objects 0, 1 and
    // 3, so a write to object 2's record falls outside the list. The 77 above checks the same from
    // the other side.
    allowed.pop_back();
    allowed.erase(allowed.begin() + 2);
    allowed.push_back({object_record(3), 0x50});
    EXPECT_EQ(run_at(0x801E22A4, 24, 0x14, allowed).v0, 2);
    EXPECT_EQ(mem.f32(object_record(2) + 0xC), 77.0f);
    EXPECT_EQ(mem.f32(object_record(3) + 0x18), 1.0f);
}

// One step of the effect sequence: the event clock time in microseconds at which it becomes due,
// its position and its size.
struct EffectCase {
    uint32_t time_us;
    float x, y, z, size;
};
// The index in this table is the value of the step counter, so the order of the rows matters.
constexpr EffectCase effect_table[12] = {
    {5300000, 432, 44, 0, 6}, {5500000, 352, 49, 0, 7}, {5800000, 292, 44, 6, 6},  {6000000, 252, 49, -9, 7},
    {6300000, 244, 49, 0, 7}, {6500000, 234, 44, 0, 6}, {6800000, 218, 49, 7, 7},  {7000000, 200, 49, 0, 7},
    {7300000, 188, 44, 0, 6}, {7500000, 176, 44, -4, 6}, {7800000, 168, 49, -3, 7}, {8000000, 156, 18, -13, 7},
};

TEST_F(SceneHandlers, TheEffectSequenceSpawnsEachEffectAtItsTime) {
    world->record(60, s60::spawn_event_effect_c_address);
    const uint32_t word = at(0x3290);
    for (uint32_t w = 0; w < 12; ++w) {
        const EffectCase& e = effect_table[w];
        mem.write_u32(word, w);
        // One microsecond early the handler may only ask the clock: no effect, the same state and
        // an unchanged counter. No range is passed, so the counter is not writable either.
        world->set_clock_us(e.time_us - 1);
        HandlerOutcome out = run_at(0x801E2990, 72, 0x44);
        EXPECT_EQ(out.v0, 2) << w;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address}) << w;
        EXPECT_EQ(mem.u32(word), w);
        world->set_clock_us(e.time_us);
        out = run_at(0x801E2990, 72, 0x44, {{word, 4}});
        // Steps 0 to 10 stay in state 2 and advance the counter. Step 11 moves on to state 3 and
        // leaves the counter at 11.
        EXPECT_EQ(out.v0, w == 11 ? 3 : 2) << w;
        EXPECT_EQ(mem.u32(word), w == 11 ? 11u : w + 1) << "step 11 keeps w";
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::spawn_event_effect_c_address}));
        const testbench::ServiceCall& c = out.calls[1];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}),
                  (std::vector<uint32_t>{1, bits(e.x), bits(e.y), bits(e.z)}))
            << w;
        // Index 0 is the clock test, so the spawn is recorded call 1. Four of its sixteen
        // arguments are in registers and twelve on the stack, where the size appears twice.
        const uint32_t* s = world->recorded(1).stack;
        EXPECT_EQ((std::vector<uint32_t>(s, s + 12)),
                  (std::vector<uint32_t>{0, 270, 0, bits(e.size), bits(e.size), 255, 255, 112, 216, 32, 0, 20}))
            << w;
    }
    // Counters past the table must do nothing, not even ask the clock. 0xFFFFFFFF would be -1 in a
    // signed comparison and pass as below 12, so it shows that the range test is unsigned.
    for (uint32_t w : {12u, 40u, 0xFFFFFFFFu}) {
        mem.write_u32(word, w);
        const HandlerOutcome out = run_at(0x801E2990, 72, 0x44);
        EXPECT_EQ(out.v0, 2);
        EXPECT_TRUE(out.calls.empty()) << w;
    }
}

TEST_F(SceneHandlers, TwoEffectsDueInOneFrameSpawnOnConsecutiveSteps) {
    world->record(60, s60::spawn_event_effect_c_address);
    mem.write_u32(at(0x3290), 0);
    world->set_clock_us(5500000);
    const std::vector<GuestRange> allowed{{at(0x3290), 4}};
    // At 5.5 s steps 0 (5.3 s) and 1 (5.5 s) are both due, yet one call spawns one effect. Two
    // calls mean the clock test and a spawn; the single call in the third run is the clock test
    // alone, as step 2 waits for 5.8 s.
    EXPECT_EQ(run_at(0x801E2990, 72, 0x44, allowed).calls.size(), 2u);
    EXPECT_EQ(run_at(0x801E2990, 72, 0x44, allowed).calls.size(), 2u);
    EXPECT_EQ(run_at(0x801E2990, 72, 0x44, allowed).calls.size(), 1u) << "the third is not due yet";
    EXPECT_EQ(mem.u32(at(0x3290)), 2u);
}

// The two actors' walk sequences.
struct WalkActor {
    uint32_t handler;
    uint32_t slot;
    uint32_t step_offset;
    // The state returned while the sequence runs and the one returned when it is finished.
    int32_t own, next;
    uint32_t ready, motion_is;
    uint32_t sound;
    // Module offset of three consecutive floats, one for each of steps 1 to 3, passed with the
    // footstep sound.
    uint32_t floats;
    // This and last_rate are the fourth argument and the stacked float of the motion that step 3
    // posts, the only post in which the two actors differ beyond their slot.
    uint32_t last_p2;
    float last_rate;
};
const WalkActor walk_actors[2] = {
    {0x801E3584, 0, 0x32BC, 10, 11, s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address, 1655, 0x3490,
     0, 3.0f},
    {0x801E3CFC, 1, 0x3300, 9, 10, s60::event_actor02_is_ready_address, s60::event_actor02_motion_is_address, 1186, 0x34C0,
     16, 5.0f},
};

// Runs each test once for each actor. The step counter is written afresh before a run, the ready
// answer is set by the test, and the motion test is a fake steered through `footfall`.
class WalkSequences : public SceneHandlers, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        SceneHandlers::SetUp();
        // The base set-up comes first because the world has to exist, and the actor has to be
        // chosen before its service addresses are recorded.
        actor = walk_actors[GetParam()];
        for (uint32_t a : {s60::post_actor_motion_address, actor.ready}) world->record(60, a);
        world->record(285, s285::play_positional_sound_address);
        // The motion test answers 1 for the footfall frame the test chooses.
        motion_is = std::make_unique<testbench::PatchedEntryFake>(
            actor.motion_is, zephr::find_mapped_function(static_cast<int32_t>(actor.motion_is)));
        // r4 and r5 hold the first two arguments and r2 the result. The fake logs each question
        // and answers 1 only for the walk motion at the chosen frame; with footfall 0 neither
        // frame 9 nor 18 matches.
        motion_is->on_call([this](uint8_t*, zephr_context* c) {
            motion_tests.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5)});
            c->r2 = static_cast<uint32_t>(c->r4) == 0x01680040u && static_cast<uint32_t>(c->r5) == footfall ? 1 : 0;
        });
        build_event_records(2, 0);
        const uint32_t record = testbench::event_family::actor_record(actor.slot);
        // Three distinct coordinates, so a footstep sound that mixes them up or takes them from
        // elsewhere is noticed.
        mem.write_f32(record + 4, 11.5f);
        mem.write_f32(record + 8, -2.25f);
        mem.write_f32(record + 0xC, 300.0f);
    }
    void TearDown() override {
        // The fake goes before the base fixture is torn down, the reverse of the order in SetUp.
        motion_is.reset();
        SceneHandlers::TearDown();
    }
    // Runs the handler once at step w. The log of motion tests is cleared first, so afterwards it
    // holds the questions of this run alone.
    HandlerOutcome step(uint32_t w, int ready) {
        mem.write_u32(at(actor.step_offset), w);
        world->set_answer(actor.ready, ready);
        motion_tests.clear();
        return run_at(actor.handler, 32, 0x1C, {{at(actor.step_offset), 4}});
    }
    // Drops the ready tests, so the expected lists name only posts and sounds.
    std::vector<uint32_t> without_tests(const HandlerOutcome& out) const {
        std::vector<uint32_t> calls;
        for (uint32_t a : call_addresses(out.calls))
            if (a != actor.ready) calls.push_back(a);
        return calls;
    }

    WalkActor actor{};
    uint32_t footfall = 0;
    std::vector<std::pair<uint32_t, uint32_t>> motion_tests;
    std::unique_ptr<testbench::PatchedEntryFake> motion_is;
};

TEST_P(WalkSequences, TheFirstStepPostsTheWalkAtOnce) {
    const HandlerOutcome out = step(0, 0);
    EXPECT_EQ(out.v0, actor.own);
    // Step 0 posts although the actor is answered as not ready, and the exact list shows that
    // readiness is not even asked.
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::post_actor_motion_address});
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{actor.slot, 0x01680040, 0, 0}));
    EXPECT_EQ(world->recorded(0).stack[0], bits(1.0f));
    EXPECT_EQ(mem.u32(at(actor.step_offset)), 1u);
    EXPECT_TRUE(motion_tests.empty());
}

TEST_P(WalkSequences, WalkStepsPostWhenReadyAndPlayTheFootstepOnEitherFootfall) {
    // The post depends on readiness and the footstep on the footfall, so the cases mix them:
    // neither, either one alone, and both in a single run.
    const struct {
        uint32_t w;
        int ready;
        uint32_t footfall;
        bool posts, footstep;
    } cases[] = {
        {1, 0, 0, false, false}, {1, 1, 0, true, false}, {1, 0, 9, false, true}, {1, 1, 18, true, true},
        {2, 1, 9, true, true},   {2, 0, 18, false, true}, {3, 1, 9, true, true},  {3, 0, 0, false, false},
    };
    for (const auto& c : cases) {
        footfall = c.footfall;
        const HandlerOutcome out = step(c.w, c.ready);
        EXPECT_EQ(out.v0, actor.own) << c.w;
        // Only a post advances the counter; a footstep alone leaves the step as it was.
        EXPECT_EQ(mem.u32(at(actor.step_offset)), c.posts ? c.w + 1 : c.w) << c.w;
        std::vector<uint32_t> expected;
        if (c.posts) expected.push_back(s60::post_actor_motion_address);
        if (c.footstep) expected.push_back(s285::play_positional_sound_address);
        ASSERT_EQ(without_tests(out), expected) << c.w << " ready " << c.ready << " footfall " << c.footfall;
        // The motion test asks for frame 9, and for 18 only when 9 does not hold.
        const std::vector<std::pair<uint32_t, uint32_t>> asked =
            c.footfall == 9 ? std::vector<std::pair<uint32_t, uint32_t>>{{0x01680040, 9}}
                            : std::vector<std::pair<uint32_t, uint32_t>>{{0x01680040, 9}, {0x01680040, 18}};
        EXPECT_EQ(motion_tests, asked);
        size_t i = 1;  // after the ready test
        if (c.posts) {
            const testbench::ServiceCall& p = out.calls[i++];
            // Steps 1 and 2 repeat the walk motion at rate 1.0; step 3 posts a different motion
            // with the actor's own values.
            const bool last = c.w == 3;
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}),
                      (std::vector<uint32_t>{actor.slot, last ? 0x0348004Cu : 0x01680040u, 0, last ? actor.last_p2 : 0}));
            // The index has already moved past the post, hence i - 1.
            EXPECT_EQ(world->recorded(i - 1).stack[0], bits(last ? actor.last_rate : 1.0f));
        }
        if (c.footstep) {
            const testbench::ServiceCall& s = out.calls[i];
            EXPECT_EQ(s.f12, 11.5f);
            EXPECT_EQ(s.f14, -2.25f);
            EXPECT_EQ(s.a2, bits(300.0f));
            EXPECT_EQ(s.a3, actor.sound);
            // The float of the step the call began in, read before the increment.
            EXPECT_EQ(world->recorded(i).stack[0], bits(float_at(actor.floats + 4 * (c.w - 1)))) << c.w;
            EXPECT_EQ(world->recorded(i).stack[1], bits(1.0f));
        }
    }
}

TEST_P(WalkSequences, AFootfallOnConsecutiveStepsPlaysAFootstepEachTime) {
    footfall = 9;
    // Nothing remembers an earlier footfall: as long as the motion test answers 1, each run plays
    // the sound again.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(without_tests(step(2, 0)), std::vector<uint32_t>{s285::play_positional_sound_address});
}

TEST_P(WalkSequences, TheLastStepWaitsForTheActorAndLaterStepsDoNothing) {
    EXPECT_EQ(step(4, 0).v0, actor.own);
    const HandlerOutcome ready = step(4, 1);
    EXPECT_EQ(ready.v0, actor.next);
    // Step 4 asks only for readiness, with no motion test, no post and no sound.
    EXPECT_EQ(call_addresses(ready.calls), std::vector<uint32_t>{actor.ready});
    // Steps past the last one keep the own state and ask nothing, even with the actor ready.
    // 0x80000000 would be negative if the counter were compared as signed.
    for (uint32_t w : {5u, 6u, 0x80000000u}) {
        const HandlerOutcome out = step(w, 1);
        EXPECT_EQ(out.v0, actor.own) << w;
        EXPECT_TRUE(out.calls.empty()) << w;
    }
}

TEST_P(WalkSequences, AMissingActorPlaysNoFootstep) {
    footfall = 9;
    // With the layer's task word at 0 there is no actor to take a position from, so the footstep
    // is skipped although the footfall matches.
    mem.write_u32(g::actor_layer_task, 0);
    EXPECT_TRUE(without_tests(step(2, 0)).empty());
}

// The parameters are indices into walk_actors.
INSTANTIATE_TEST_SUITE_P(BothActors, WalkSequences, ::testing::Values(0, 1));

TEST_F(SceneHandlers, ARisingObjectClimbsFromMinusThirtyTwoTowardsMinusNineteen) {
    build_event_records(2, 2);
    const uint32_t target = testbench::event_family::object_record(0) + 8;
    // The height is elapsed / divisor / 2.5 * 13 - 32. For the second case 0.625 / 2.5 = 0.25, and
    // 0.25 * 13 - 32 = -28.75. The same elapsed time with a divisor of 1e6 gives -25.5, which
    // shows that the divisor is read from module data.
    const struct {
        double divisor;
        uint64_t elapsed;
        float y;
    } cases[] = {
        {2'000'000.0, 0, -32.0f},          {2'000'000.0, 1'250'000, -28.75f},  // q = 0.625
        {1'000'000.0, 1'250'000, -25.5f},  {1'000'000.0, 2'000'000, -21.6f},
        {1'000'000.0, 2'499'992, static_cast<float>(2.499992f / 2.5f * 13.0f - 32.0f)},
    };
    for (const auto& c : cases) {
        mem.write_f64(at(0x3430), c.divisor);
        start_timer(3, 0, c.elapsed);
        // While the timer runs, the one float at +8 is the only permitted write and the state
        // stays 3.
        EXPECT_EQ(run_at(0x801E2644, 24, 0x14, {{target, 4}}).v0, 3);
        EXPECT_FLOAT_EQ(mem.f32(target), c.y) << c.elapsed;
    }
    const float last = mem.f32(target);
    // At 2,499,992 us the height is about -19.00004, just short of the end of the climb.
    EXPECT_GT(last, -19.001f);
    start_timer(3, 0, 2'500'000);
    // At 2.5 s the ranges are the 32 timer slots of 16 bytes and their count, without the target.
    // The object therefore keeps its last height and never gets exactly -19.
    const HandlerOutcome done = run_at(0x801E2644, 24, 0x14, {{testbench::event_world::timer_slots, 32 * 16},
                                                             {testbench::event_world::timer_count, 4}});
    EXPECT_EQ(done.v0, 4);
    EXPECT_EQ(mem.f32(target), last) << "the completing step writes nothing";
    // The list holds a single sound, so only the completing step played it.
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{595});
}

}  // namespace
}  // namespace section111
