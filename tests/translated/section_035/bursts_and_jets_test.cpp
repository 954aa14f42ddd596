// Bursts and jets: the spawners' tasks, the bursts' nine frames of spark and
// riser pairs, and the jets' timeline with its warnings, eruption, stream and
// push window.
#include <gtest/gtest.h>

#include "scene35_fixture.h"

namespace {

using namespace scene35_test;
using testbench::F32;
namespace task = velquora::kernel::game_task;

// Drives the burst and jet task handlers one call at a time and compares what reaches the
// particle, sound, push and random-number fakes with worked values. The fixture gives the
// constants in game memory simple values, so expected results can be calculated by hand. A test
// spawns a task through the real spawner, finds it as the parent's first child, calls its state
// handler directly and reads back the recorded calls. The random fake feeds particle positions,
// speeds and sizes, so the order of draws is part of the tested behaviour.
class Scene35BurstsAndJets : public Scene35Test {
protected:
    // The base set-up must run first, because the writes below go into the memory and game state
    // it prepares.
    void SetUp() override {
        Scene35Test::SetUp();
        data.f64(0x8024EC08, 100.0);  // burst D1
        data.f64(0x8024EC10, 0.5);    // burst D2
        data.f32(0x8024EC18, 0.125f);  // burst F1
        data.f32(0x8024EC1C, 1.75f);   // burst F2
        data.f32(0x8024EC28, 0.375f);  // jet F
        data.f64(0x8024EC20, 20.0);    // Da
        data.f64(0x8024EC30, 0.25);    // Db
        data.f64(0x8024EC38, 40.0);    // Dc
        data.f64(0x8024EC40, -2.5);    // Dd
        data.f64(0x8024EC48, 1.5);     // De
        data.f64(0x8024EC50, 2.5);     // Df
        data.f64(0x8024EC58, 0.5);     // Dg
        // Entry i holds 100 + i, so the pushed value reveals which column was read. With the byte
        // at gs + 0x1D set to 2, the expected entry is 102.
        for (uint32_t i = 0; i < 4; ++i) mem.write_u16(0x80249988 + 2 * i, static_cast<uint16_t>(100 + i));  // push table
        mem.write_u8(gs + 0x1D, 2);
    }
    // Reads just the head of the parent's child list and gives 0 when that list is empty. Tests
    // therefore destroy one task before spawning the next; otherwise this could return the wrong
    // one.
    uint32_t only_child() const { return mem.u32(parent + task::first_child); }
    // Goes through the real spawner, then returns the task it made. The word is passed as raw
    // bits, so a caller that wants a float there must bit-cast it.
    uint32_t burst_at(float x, float y, float z, uint32_t word, float vertical, float drift) {
        call(m35::spawn_burst, {F32{x}, F32{y}, F32{z}, word, F32{vertical}, F32{drift}});
        return only_child();
    }
    // Overwrites the counter after spawning, so a test can enter the timeline at a chosen frame
    // without running the earlier ones. The handler is still jet_start at this point; callers
    // invoke jet_run themselves.
    uint32_t jet_at(float x, float y, float z, uint32_t side, uint16_t counter) {
        call(m35::spawn_jet, {F32{x}, F32{y}, F32{z}, side});
        const uint32_t t = only_child();
        mem.write_u16(t + 0x3C, counter);
        return t;
    }
};

TEST_F(Scene35BurstsAndJets, TheSpawnersMakeALayer3TaskOfTheirDescriptorUnderTheParentAndFillItsFields) {
    const uint32_t b = burst_at(1.5f, -2.5f, 3.25f, 0x3F800000, 6.5f, -0.25f);
    ASSERT_NE(b, 0u);
    EXPECT_EQ(mem.u32(b + task::state_handler), m35::burst_start);
    EXPECT_EQ(mem.u8(b + 0x34), 3) << "layer";
    EXPECT_EQ(mem.f32(b + 0x90), 1.5f);
    EXPECT_EQ(mem.f32(b + 0x94), -2.5f);
    EXPECT_EQ(mem.f32(b + 0x98), 3.25f);
    EXPECT_EQ(mem.u32(b + 0x40), 0x3F800000u) << "the word passes through";
    EXPECT_EQ(mem.f32(b + 0x44), 6.5f);
    EXPECT_EQ(mem.f32(b + 0x48), -0.25f);
    call(velquora::section_6::destroy_task_address, {b});

    // Side 0x1101 has bits above the low byte. Reading back 1 shows that they are dropped when the
    // side is stored.
    const uint32_t j = jet_at(-7.0f, 8.0f, -9.0f, 0x1101, 0);
    EXPECT_EQ(mem.u32(j + task::state_handler), m35::jet_start);
    EXPECT_EQ(mem.f32(j + 0x90), -7.0f);
    EXPECT_EQ(mem.f32(j + 0x94), 8.0f);
    EXPECT_EQ(mem.f32(j + 0x98), -9.0f);
    EXPECT_EQ(mem.u8(j + 0x9C), 1) << "the low byte of the side";
    call(velquora::section_6::destroy_task_address, {j});

    // With no parent to make the task under, nothing is written.
    mem.write_u32(gs + 0x44, 0);
    // Taken after the parent pointer is cleared, so that write does not count as a change. The
    // empty list of allowed ranges means a single altered byte fails the test.
    testbench::MemorySnapshot before(rdram());
    call(m35::spawn_jet, {F32{1.0f}, F32{2.0f}, F32{3.0f}, uint32_t{1}});
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(Scene35BurstsAndJets, TheStartsMakeTheTaskPausableResetTheCounterAndMoveOn) {
    // Both start handlers obey the same contract, so one body checks both pairs. The counter is
    // seeded with 77 to make the reset to 0 visible, and the three allowed ranges cover the
    // handler word, the flag halfword and the counter.
    for (auto [start, next] : {std::pair{m35::burst_start, m35::burst_emit}, std::pair{m35::jet_start, m35::jet_run}}) {
        const uint32_t t = spawn(start);
        mem.write_u16(t + 0x3C, 77);
        testbench::MemorySnapshot before(rdram());
        call(start, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x28, 2}, {t + 0x3C, 2}}), "");
        EXPECT_EQ(handler(t), next);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        retire(t);
    }
}

TEST_F(Scene35BurstsAndJets, ABurstEmitsFivePairsOnItsEvenFramesAndIsGoneAfterTheNinth) {
    // The riser uses the task's word as its x speed, so the bits of 0.75f are passed here and must
    // come back as 0.75 below.
    const uint32_t b = burst_at(10.0f, 20.0f, 30.0f, std::bit_cast<uint32_t>(0.75f), 4.0f, -0.5f);
    std::vector<size_t> per_frame;
    for (int f = 1; f <= 9; ++f) {
        // Checked before the call, so a burst that ends early fails here instead of having its
        // handler run on a destroyed task.
        ASSERT_EQ(only_child(), b) << "alive on frame " << f;
        const size_t before = particles->calls().size();
        call_state(m35::burst_emit, b);
        per_frame.push_back(particles->calls().size() - before);
    }
    EXPECT_EQ(per_frame, (std::vector<size_t>{2, 0, 2, 0, 2, 0, 2, 0, 2}));
    EXPECT_EQ(only_child(), 0u) << "destroyed on its ninth frame";
    // The limits of one pair's six draws, in order: spark x, spark z, three speeds and the size.
    // The riser adds none, so five pairs must produce exactly 30 draws.
    const std::vector<uint32_t> pair_draws{50, 50, 200, 100, 200, 50};
    std::vector<uint32_t> expected;
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), pair_draws.begin(), pair_draws.end());
    EXPECT_EQ(draws(), expected);

    // All draws 0: the spark at (x - 2.5, y, z - 2.5) with speeds (-1, 3, -1).
    const SeenParticle spark = particle(particles->calls()[0]);
    EXPECT_EQ(spark.position[0], 7.5f);
    EXPECT_EQ(spark.position[1], 20.0f);
    EXPECT_EQ(spark.position[2], 27.5f);
    EXPECT_EQ(spark.speed[0], -1.0f);
    EXPECT_EQ(spark.speed[1], 3.0f);
    EXPECT_EQ(spark.speed[2], -1.0f);
    EXPECT_EQ(spark.f94, -0.5f);
    EXPECT_EQ(std::vector<uint8_t>(spark.bytes, spark.bytes + 7), (std::vector<uint8_t>{255, 130, 0, 255, 0, 0, 255}));
    EXPECT_EQ(spark.fade, -8);
    EXPECT_EQ(spark.size, 0.5f) << "D2 + 0 / D1";
    EXPECT_EQ(spark.kind, 13u);
    EXPECT_EQ(spark.kind_2, 0u);
    // The riser takes its values from the task's fields and constants, not from draws. Its y is
    // the burst's 20 plus 6.
    const SeenParticle riser = particle(particles->calls()[1]);
    EXPECT_EQ(riser.position[0], 10.0f);
    EXPECT_EQ(riser.position[1], 26.0f);
    EXPECT_EQ(riser.position[2], 30.0f);
    EXPECT_EQ(riser.speed[0], 0.75f) << "the task's word +0x40";
    EXPECT_EQ(riser.speed[1], 4.0f);
    EXPECT_EQ(riser.speed[2], -0.5f);
    EXPECT_EQ(riser.f94, 0.125f);
    EXPECT_EQ(std::vector<uint8_t>(riser.bytes, riser.bytes + 7), (std::vector<uint8_t>{255, 230, 0, 255, 0, 0, 160}));
    EXPECT_EQ(riser.fade, -4);
    EXPECT_EQ(riser.size, 1.75f);
    EXPECT_EQ(riser.kind, 9u);
}

TEST_F(Scene35BurstsAndJets, TheSparksSpreadsComeFromTheDrawsInDoublePrecision) {
    const uint32_t b = burst_at(10.0f, 20.0f, 30.0f, 0, 4.0f, -0.5f);
    // One value for each of the six draws, in the order x, z, speed x, speed y, speed z, size. The
    // third, 150, becomes (150 - 100) / 100 = 0.5.
    random->script_returns({45, 5, 150, 37, 30, 25});
    call_state(m35::burst_emit, b);
    const SeenParticle spark = particle(particles->calls()[0]);
    EXPECT_EQ(spark.position[0], 12.0f) << "x + (45 - 25) / 10.0";
    EXPECT_EQ(spark.position[2], 28.0f) << "z + (5 - 25) / 10.0";
    EXPECT_EQ(spark.speed[0], 0.5f);
    // The sum is formed in double and rounded to float once, at the end. Working in float
    // throughout could differ in the last bit and fail the exact comparison.
    EXPECT_EQ(spark.speed[1], static_cast<float>(3.0 + 37 / 100.0));
    EXPECT_EQ(spark.speed[2], static_cast<float>((30 - 100) / 100.0));
    EXPECT_EQ(spark.size, 0.75f) << "D2 + 25 / D1";
}

// What a single jet_run call must do when it starts from the given counter. For sound and push,
// true means exactly one call and false means none.
struct TimelineRow {
    uint16_t counter;
    std::vector<uint32_t> kinds;  // the particles' +0x90 bytes, in order
    bool sound, push, destroyed;
};

TEST_F(Scene35BurstsAndJets, TheJetTimelineWarnsOnEvenFramesEruptsAt30PushesFrom36AndEndsAt60) {
    // The rows sit on the edges of each phase. Counters 29 and 35 are the last before the eruption
    // and the push window, while 37 shows that pushing goes on in odd frames, which emit nothing.
    // At 30 the list is one warning, six eruption particles and one stream particle; at 36 and 60
    // it is a warning and a stream particle.
    const TimelineRow rows[] = {
        {0, {11}, false, false, false},
        {29, {}, false, false, false},
        {30, {11, 12, 12, 12, 12, 12, 12, 11}, true, false, false},
        {35, {}, false, false, false},
        {36, {11, 11}, false, true, false},
        {37, {}, false, true, false},
        {60, {11, 11}, false, true, true},
    };
    for (uint32_t side : {0u, 1u}) {
        for (const TimelineRow& row : rows) {
            SCOPED_TRACE(testing::Message() << "side " << side << " counter " << row.counter);
            // The fakes keep their recorded calls, so they are cleared for each row to make the
            // counts below belong to one handler call.
            particles->clear_calls();
            services->sound.clear_calls();
            push->clear_calls();
            place_player(100.0f, 0.0f, 500.0f);  // level in x; z plays no part
            const uint32_t j = jet_at(100.0f, 50.0f, -20.0f, side, row.counter);
            call_state(m35::jet_run, j);
            std::vector<uint32_t> kinds;
            for (const SeenParticle& p : seen_particles()) kinds.push_back(p.kind);
            EXPECT_EQ(kinds, row.kinds);
            ASSERT_EQ(services->sound.calls().size(), row.sound ? 1u : 0u);
            if (row.sound) {
                EXPECT_EQ(services->sound.calls()[0].a0, side == 0 ? 770u : 769u);
            }
            ASSERT_EQ(push->calls().size(), row.push ? 1u : 0u);
            if (row.push) {
                const auto& c = push->calls()[0];
                EXPECT_EQ(c.a0, side == 0 ? 0u : 0x1000u);
                EXPECT_EQ(f32_of(c.a1), 0.3f);
                EXPECT_EQ(f32_of(c.a2), 0.8f);
                EXPECT_EQ(c.a3, 102u) << "push table entry of column 2";
            }
            // At counter 60 the jet has removed itself. In the other rows the counter has moved on
            // by one, and the test must destroy the jet so that the next row finds its own task as
            // the first child.
            EXPECT_EQ(only_child() == 0, row.destroyed);
            if (!row.destroyed) {
                EXPECT_EQ(mem.u16(j + 0x3C), row.counter + 1);
                call(velquora::section_6::destroy_task_address, {j});
            }
        }
    }
}

// Three fakes write to one shared log, which shows their relative order. The order matters because
// all draws come from the same generator: moving a step would hand its numbers to another
// particle.
TEST_F(Scene35BurstsAndJets, OnFrame30TheWarningDrawsComeBeforeTheSoundTheEruptionAndTheStream) {
    std::vector<std::string> log;
    random->on_call([&](uint8_t*, zephr_context* c) { log.push_back("rng " + std::to_string(c->r4)); });
    services->sound.on_call([&](uint8_t*, zephr_context* c) { log.push_back("sound " + std::to_string(c->r4)); });
    particles->on_call([&](uint8_t*, zephr_context*) { log.push_back("particle"); });
    const uint32_t j = jet_at(0.0f, 0.0f, 0.0f, 0, 30);
    call_state(m35::jet_run, j);
    std::vector<std::string> expected{"rng 200", "rng 100", "rng 20", "particle", "sound 770"};
    for (int i = 0; i < 6; ++i)
        for (const char* e : {"rng 400", "rng 400", "rng 40", "particle"}) expected.push_back(e);
    for (const char* e : {"rng 300", "rng 200", "rng 20", "particle"}) expected.push_back(e);
    EXPECT_EQ(log, expected);
}

TEST_F(Scene35BurstsAndJets, TheJetParticlesTakeTheirSpreadsFromTheDrawsAndTheSide) {
    for (uint32_t side : {0u, 1u}) {
        SCOPED_TRACE(side);
        particles->clear_calls();
        // Twenty-four values for eight particles at three draws each: the warning, the first
        // eruption particle, fifteen zeros for the other five, then the stream particle.
        random->script_returns({150, 75, 10, 300, 100, 20, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 225, 150, 5});
        const uint32_t j = jet_at(1.0f, 10.0f, 2.0f, side, 30);
        call_state(m35::jet_run, j);
        // Side 0 points toward +z and side 1 toward -z. The x and y speeds do not depend on the
        // side.
        const float s = side == 0 ? 1.0f : -1.0f;
        const auto seen = seen_particles();
        ASSERT_EQ(seen.size(), 8u);
        const SeenParticle& warning = seen[0];
        EXPECT_EQ(warning.position[1], 5.0f);
        EXPECT_EQ(warning.speed[0], 0.5f);
        EXPECT_EQ(warning.speed[1], 0.25f);
        EXPECT_EQ(warning.speed[2], s);
        EXPECT_EQ(warning.f94, 0.375f);
        EXPECT_EQ(std::vector<uint8_t>(warning.bytes, warning.bytes + 7), (std::vector<uint8_t>{255, 255, 255, 64, 64, 128, 140}));
        EXPECT_EQ(warning.fade, -4);
        EXPECT_EQ(warning.size, 0.75f) << "10 / Da + Db";
        const SeenParticle& eruption = seen[1];
        EXPECT_EQ(eruption.position[1], 5.0f);
        // The draw is centred on 200 and divided by 100: 300 gives 1.0 and 100 gives -1.0. The
        // next particle's 0 gives the -2.0 expected below.
        EXPECT_EQ(eruption.speed[0], 1.0f);
        EXPECT_EQ(eruption.speed[1], -1.0f);
        EXPECT_EQ(eruption.speed[2], side == 0 ? 2.5f : -2.5f) << "Df, or Dd toward -z";
        EXPECT_EQ(eruption.f94, 0.0f);
        EXPECT_EQ(eruption.bytes[6], 180);
        EXPECT_EQ(eruption.fade, -8);
        EXPECT_EQ(eruption.size, 2.0f) << "20 / Dc + De";
        EXPECT_EQ(seen[2].speed[0], -2.0f) << "the next eruption particle draws afresh";
        const SeenParticle& stream = seen[7];
        EXPECT_EQ(stream.position[0], 1.0f);
        EXPECT_EQ(stream.position[1], 10.0f);
        EXPECT_EQ(stream.position[2], 2.0f);
        EXPECT_EQ(stream.speed[0], 0.75f);
        EXPECT_EQ(stream.speed[1], 0.5f);
        EXPECT_EQ(stream.speed[2], 7.0f * s);
        EXPECT_EQ(stream.bytes[6], 200);
        EXPECT_EQ(stream.size, static_cast<float>(5 / 100.0 + 0.5));
        EXPECT_EQ(stream.kind, 11u);
        call(velquora::section_6::destroy_task_address, {j});
    }
}

TEST_F(Scene35BurstsAndJets, APlayerExactly9AwayInXIsPushedAndTheTestIsInDoublePrecision) {
    struct Row {
        float jet_x, player_x;
        bool pushed;
    };
    const Row rows[] = {
        {100.0f, 109.0f, true}, {100.0f, 91.0f, true}, {100.0f, 109.01f, false}, {100.0f, 90.99f, false},
        // 0.1f + 9.0 in double lies below 9.1f; in single precision the two would be equal.
        {0.1f, 9.1f, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.jet_x << " " << row.player_x);
        push->clear_calls();
        // The player is far off in y and z in every row, so a push can come from the x distance
        // alone.
        place_player(row.player_x, -300.0f, 1000.0f);
        // Counter 40 lies inside the push window, so a missing push is due to the distance and not
        // to the frame.
        const uint32_t j = jet_at(row.jet_x, 0.0f, 0.0f, 0, 40);
        call_state(m35::jet_run, j);
        EXPECT_EQ(push->calls().size(), row.pushed ? 1u : 0u);
        call(velquora::section_6::destroy_task_address, {j});
    }
}

// Without the bit, a jet at counter 0 emits a warning particle. The empty random log shows that
// the bit is tested before the first draw, so a cancelled jet leaves the number sequence
// untouched.
TEST_F(Scene35BurstsAndJets, AJetUnderBit435DestroysItselfOnItsFirstFrameWithoutAParticle) {
    state_bit_435(true);
    const uint32_t j = jet_at(0.0f, 0.0f, 0.0f, 0, 0);
    call_state(m35::jet_run, j);
    EXPECT_EQ(only_child(), 0u);
    EXPECT_TRUE(particles->calls().empty());
    EXPECT_TRUE(random->calls().empty());
}

}  // namespace
