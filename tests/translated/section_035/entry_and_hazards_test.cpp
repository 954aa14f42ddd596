// The module's entry and the hazard controller in both variants: set-up,
// controller states 0..3, the scroll byte, the burst and jet timers, the path
// table with its delay-0 terminator and the order of the burst draws.
#include <cmath>

#include <gtest/gtest.h>

#include "scene35_fixture.h"

namespace {

using namespace scene35_test;
using testbench::camera_request;

// One row of expectations per hazard controller, so that a test can run the same steps on both.
// The members setup to tag are addresses in the module: points holds 12-byte positions, path holds
// 4-byte entries and words holds the four floats W0 to W3.
struct Variant {
    const char* name;
    uint32_t setup, run;
    uint32_t points, path, words, tag, tag_number;
    float eye_height, target_height, burst_height;
};
const Variant variant_a{"A", m35::hazard_a_setup, m35::hazard_a_run, 0x802497A8, 0x80249958, 0x8024EBE8, 0x8024EB60, 406,
                        370.0f, 280.0f, 230.0f};
const Variant variant_b{"B", m35::hazard_b_setup, m35::hazard_b_run, 0x80249880, 0x8024996C, 0x8024EBF8, 0x8024EB98, 556,
                        110.0f, 20.0f, -30.0f};

class Scene35Hazards : public Scene35Test {
protected:
    void SetUp() override {
        Scene35Test::SetUp();
        write_bank(925, 0x0925, 0x1925);
        write_bank(920, 0x0920, 0x1920);
        for (const Variant* v : {&variant_a, &variant_b}) {
            // The bases differ so that a controller reading the other variant's words fails: W0
            // and W1 are 10.5 and 11.5 for A, but 20.5 and 21.5 for B.
            const float base = v == &variant_a ? 10.0f : 20.0f;
            data.floats(v->words, {base + 0.5f, base + 1.5f, base + 2.5f, 0.25f});  // W0..W3
        }
    }
    // The module's spawners, recorded on their patched entries.
    void record_spawners() {
        // Once patched, a spawn request is only recorded with its arguments, so tests can count
        // bursts and jets per frame. Call this before the first frame that may spawn something.
        bursts = std::make_unique<testbench::PatchedEntryFake>(m35::spawn_burst, func_80241F1C_62861C);
        jets = std::make_unique<testbench::PatchedEntryFake>(m35::spawn_jet, func_80241FD0_6286D0);
    }
    void TearDown() override {
        // The patches come off before the base fixture is torn down. In tests that never called
        // record_spawners both pointers are null, and reset does nothing.
        jets.reset();
        bursts.reset();
        Scene35Test::TearDown();
    }
    // A controller task in its run handler: state, counter, and timers that do not fire.
    uint32_t controller(const Variant& v, uint8_t state, uint16_t counter) {
        // Skips the set-up handler, so the task needs its own object here: the run handler writes
        // the scroll byte into the object's first record. With both timers at 1000, a test of a
        // few calls sees no burst or jet unless it lowers a timer itself.
        const uint32_t t = spawn(v.run);
        data.object_descriptor(0x80561F00, 0x0527, 0x80000900, 3, 12);
        call(velquora::section_6::create_object_address, {t, uint32_t{0x80561F00}});
        mem.write_u8(t + 0x94, state);
        mem.write_u16(t + 0x3C, counter);
        mem.write_u16(t + 0x90, 1000);
        mem.write_u16(t + 0x92, 1000);
        return t;
    }
    std::unique_ptr<testbench::PatchedEntryFake> bursts, jets;
};

TEST_F(Scene35Hazards, TheEntryInstallsTheIdleHandlerAndTheEmptyHandlersChangeNothing) {
    const uint32_t t = spawn(m35::entry);
    testbench::MemorySnapshot before(rdram());
    call(m35::entry, {t, object_array});
    // Installing the handler may touch only the four bytes at 0x1C; a write anywhere else in
    // memory shows up as an unexpected change.
    EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}}), "");
    EXPECT_EQ(handler(t), m35::idle);
    for (uint32_t empty : {m35::idle, 0x802424D4u, 0x80242CF4u, 0x802431F8u}) {
        SCOPED_TRACE(testing::Message() << std::hex << empty);
        expect_does_nothing(empty);
    }
}

TEST_F(Scene35Hazards, TheSetUpWaitsForTheBankThenBuildsTheScrollingSceneryAndArmsTheTimers) {
    for (const Variant* v : {&variant_a, &variant_b}) {
        SCOPED_TRACE(v->name);
        // The bank service answers 0 on the first call and 1 on the second, so the first set-up
        // call must leave memory untouched and the second must do the whole build.
        services->bank.script_returns({0, 1});
        const uint32_t t = spawn(v->setup);
        // Garbage goes into the counter, the timers and the state first. Without it, the zeros
        // checked below could be left over from a fresh task instead of written by the set-up.
        for (uint32_t o : {0x3Cu, 0x90u, 0x94u}) mem.write_u32(t + o, 0xA5A5A5A5);
        mem.write_u8(t + 0x9D, 7);
        testbench::MemorySnapshot before(rdram());
        call(v->setup, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {}), "") << "waiting for the bank";
        call(v->setup, {t, object_array});
        EXPECT_EQ(handler(t), v->run);
        const uint32_t o = mem.u32(t + 0x24);
        ASSERT_NE(o, 0u);
        EXPECT_EQ(mem.u32(o + 0x10), 0u) << "one object";
        EXPECT_EQ(mem.u32(o + 0x24), 0x80000900u) << "sort key";
        const uint32_t r = first_record(t);
        EXPECT_EQ(mem.u32(r + 0x28), 0x310u) << "bank 925 entry 3";
        EXPECT_EQ(mem.u32(r + 0x24) & 0x4100u, 0x4100u);
        EXPECT_EQ(mem.u32(r + 0x30), 0xC0249708u);
        EXPECT_EQ(mem.u32(r + 0x4C), 0x0000FFFFu);
        EXPECT_EQ(mem.u16(t + 0x3C), 0);
        // These start values decide the first spawns on the walk: a timer of 10 fires on run frame
        // 11 and one of 30 on run frame 31.
        EXPECT_EQ(mem.u16(t + 0x90), 10);
        EXPECT_EQ(mem.u16(t + 0x92), 30);
        EXPECT_EQ(mem.u8(t + 0x94), 0);
        EXPECT_EQ(mem.u8(t + 0x9D), 0);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";
        retire(t);
    }
}

TEST_F(Scene35Hazards, StateZeroFramesTheSceneOnceFromCounter15WithTheTargetXClampedAt180) {
    struct Row {
        const Variant* v;
        float player_x, target_x;
    };
    // The three positions cover below, above and exactly at the limit: 100 passes through, 250
    // becomes 180, and 180 stays.
    for (const Row& row : {Row{&variant_a, 100.0f, 100.0f}, Row{&variant_b, 250.0f, 180.0f}, Row{&variant_a, 180.0f, 180.0f}}) {
        SCOPED_TRACE(testing::Message() << row.v->name << " player x " << row.player_x);
        services->camera.clear_calls();
        place_player(row.player_x, 0.0f, 0.0f);
        // Counter 14 is one short of the trigger. The first call must do nothing but raise it to
        // 15; the second call sees 15, makes the single camera request and moves to state 1.
        const uint32_t t = controller(*row.v, 0, 14);
        call_state(row.v->run, t);
        EXPECT_EQ(mem.u8(t + 0x94), 0);
        EXPECT_TRUE(services->camera.calls().empty());
        call_state(row.v->run, t);
        EXPECT_EQ(mem.u8(t + 0x94), 1);
        ASSERT_EQ(services->camera.calls().size(), 1u);
        const auto r = camera_request(services->camera.calls()[0]);
        // W1 supplies the eye's x, and W0 supplies z for both the eye and the target. Variant A
        // therefore looks from (11.5, 370, 10.5) towards z 10.5.
        const float w0 = mem.f32(row.v->words), w1 = mem.f32(row.v->words + 4);
        EXPECT_EQ(r.tag, row.v->tag);
        EXPECT_EQ(r.number, row.v->tag_number);
        EXPECT_EQ(r.owner, t);
        EXPECT_EQ(r.mode, 0u);
        EXPECT_EQ(r.kind, 1u);
        EXPECT_EQ(r.eye_time, 0.0f);
        EXPECT_EQ(r.eye[0], w1);
        EXPECT_EQ(r.eye[1], row.v->eye_height);
        EXPECT_EQ(r.eye[2], w0);
        EXPECT_EQ(r.target_time, 0.0f);
        EXPECT_EQ(r.target[0], row.target_x);
        EXPECT_EQ(r.target[1], row.v->target_height);
        EXPECT_EQ(r.target[2], w0);
        EXPECT_EQ(r.f1, 0.0f);
        EXPECT_EQ(r.f2, 35.0f);
        EXPECT_EQ(r.w1, -1);
        EXPECT_EQ(r.w2, -1);
        retire(t);
    }
}

TEST_F(Scene35Hazards, StateOneFadesToTheDarkSetWhileBit435HoldsAndStateThreeFadesBackToTheSavedSet) {
    // Targets of the fade, in the same order as offsets. Some are negative, so the result has to
    // be read back as a signed byte.
    const int dark[19] = {98, 50, 0, 50, 10, 10, 30, 64, -30, 250, 100, 90, -30, -64, 30, 81, 42, 10, 96};
    // The offsets are not contiguous: 0xF2F to 0xF31 are skipped between the fifteenth and
    // sixteenth byte. The saved copy at 0xF36 has no such gap, so index i there pairs with
    // offsets[i] here.
    const uint32_t offsets[19] = {0xF20, 0xF21, 0xF22, 0xF23, 0xF24, 0xF25, 0xF26, 0xF27, 0xF28, 0xF29,
                                  0xF2A, 0xF2B, 0xF2C, 0xF2D, 0xF2E, 0xF32, 0xF33, 0xF34, 0xF35};
    for (const Variant* v : {&variant_a, &variant_b}) {
        SCOPED_TRACE(v->name);
        for (uint32_t o : offsets) mem.write_u8(gs + o, 60);
        mem.write_f32(gs + 0x29C, 0.0f);
        mem.write_f32(gs + 0x2A0, 0.0f);
        state_bit_435(true);
        const uint32_t t = controller(*v, 1, 20);
        call_state(v->run, t);
        EXPECT_EQ(mem.u8(t + 0x94), 1) << "bit 435 still set";
        for (int i = 0; i < 19; ++i) {
            // A byte moves by at most 6 per call and stops at its target instead of passing it.
            // From 60, a target of 98 gives 66, 64 gives 64, and 50 gives 54.
            const int moved = dark[i] > 60 ? std::min(66, dark[i]) : std::max(54, dark[i]);
            EXPECT_EQ(static_cast<int>(static_cast<int8_t>(mem.u8(gs + offsets[i]))), moved) << "byte " << i + 1;
        }
        EXPECT_EQ(mem.f32(gs + 0x29C), 5.0f);
        EXPECT_EQ(mem.f32(gs + 0x2A0), 7.0f);
        state_bit_435(false);
        // With the bit clear, a single call is enough to leave state 1, although most bytes are
        // still far from their dark values.
        call_state(v->run, t);
        EXPECT_EQ(mem.u8(t + 0x94), 2);

        // State 3: the nineteen saved bytes and two floats, by 4 and 6.0.
        for (uint32_t i = 0; i < 19; ++i) mem.write_u8(gs + 0xF36 + i, static_cast<uint8_t>(2 * i));
        mem.write_f32(gs + 0x2A4, 100.0f);
        mem.write_f32(gs + 0x2A8, -50.0f);
        // Starting at 20 puts saved values on both sides and one exactly on it. With a step of 4,
        // a saved 36 gives 24, 22 gives 22, 20 stays 20, and 0 gives 16.
        for (uint32_t o : offsets) mem.write_u8(gs + o, 20);
        mem.write_f32(gs + 0x29C, 0.0f);
        mem.write_f32(gs + 0x2A0, 0.0f);
        mem.write_u8(t + 0x94, 3);
        call_state(v->run, t);
        EXPECT_EQ(mem.u8(t + 0x94), 3) << "state 3 is final";
        for (uint32_t i = 0; i < 19; ++i) {
            const int target = static_cast<int>(2 * i);
            const int moved = target > 20 ? std::min(24, target) : std::max(16, target);
            EXPECT_EQ(mem.u8(gs + offsets[i]), moved) << "byte " << i + 1;
        }
        // The floats move by 6.0 towards 100 and -50, so one call from 0 shows both directions.
        EXPECT_EQ(mem.f32(gs + 0x29C), 6.0f);
        EXPECT_EQ(mem.f32(gs + 0x2A0), -6.0f);
        retire(t);
    }
}

TEST_F(Scene35Hazards, StateTwoFollowsThePlayerBelowX180AndGoesToStateThreeOnBit435) {
    struct Row {
        float player_x;
        bool bit_435;
        size_t camera_calls;
        uint8_t state_after;
    };
    // Position and bit are independent. At 179.5 with the bit set, the camera still moves in the
    // same call that changes the state to 3, while at exactly 180 there is no camera move.
    for (const Row& row : {Row{100.0f, false, 1, 2}, Row{180.0f, false, 0, 2}, Row{179.5f, true, 1, 3}, Row{200.0f, true, 0, 3}}) {
        SCOPED_TRACE(testing::Message() << "player x " << row.player_x << " bit 435 " << row.bit_435);
        services->camera.clear_calls();
        place_player(row.player_x, 0.0f, 0.0f);
        state_bit_435(row.bit_435);
        const uint32_t t = controller(variant_b, 2, 40);
        call_state(variant_b.run, t);
        EXPECT_EQ(services->camera.calls().size(), row.camera_calls);
        if (row.camera_calls == 1) {
            EXPECT_EQ(services->camera.calls()[0].a2, t) << "the controller owns the move";
        }
        EXPECT_EQ(mem.u8(t + 0x94), row.state_after);
        retire(t);
    }
}

TEST_F(Scene35Hazards, TheScrollByteIsHalfTheOldCounterTruncatedToEightBitsInEveryState) {
    struct Row {
        uint16_t counter;
        uint8_t state;
        uint8_t scroll;
    };
    // Halving comes before the cut to eight bits: 600 / 2 = 300, and 300 - 256 = 44. The odd 601
    // gives the same 44. States 7 and 200 lie outside 0 to 3 and still have to scroll and count.
    for (const Row& row : {Row{0, 3, 0}, Row{3, 3, 1}, Row{511, 7, 255}, Row{600, 3, 44}, Row{601, 200, 44}}) {
        SCOPED_TRACE(row.counter);
        const uint32_t t = controller(variant_a, row.state, row.counter);
        call_state(variant_a.run, t);
        EXPECT_EQ(mem.u8(first_record(t) + 0x4D), row.scroll);
        EXPECT_EQ(mem.u16(t + 0x3C), row.counter + 1);
        retire(t);
    }
}

TEST_F(Scene35Hazards, OnTheWalkTheFirstBurstComesOnRunFrame11AndTheFirstJetOnRunFrame31WithTheDrawsInOrder) {
    record_spawners();
    data.point(variant_a.points, 40.0f, 50.0f, 60.0f);
    // The low half of a path word is the delay, so this is one entry for point 0 with delay 5,
    // followed by the delay-0 terminator.
    mem.write_words(variant_a.path, {0x00000005, 0x00000000});
    // Answers for the first burst, in the order the draws are made: 7 for the reload, 1 for the a2
    // coordinate, 200 for the f12 coordinate, then 35 and 8 for the two stack arguments. Swapping
    // two draws in the module would change these results.
    random->script_returns({7, 1, 200, 35, 8});
    const uint32_t t = spawn(variant_a.setup);
    frame();  // the set-up
    ASSERT_EQ(handler(t), variant_a.run);
    std::vector<int> burst_frames, jet_frames;
    for (int f = 1; f <= 31; ++f) {
        // The sizes are taken before the frame runs, so growth afterwards pins each spawn to frame
        // f. Frame numbers start after the set-up frame.
        const size_t b = bursts->calls().size(), j = jets->calls().size();
        frame();
        if (bursts->calls().size() > b) burst_frames.push_back(f);
        if (jets->calls().size() > j) jet_frames.push_back(f);
    }
    // The first reload draws 7: twelve frames later, on frame 24, the next burst; the draws are 0
    // from then on, so the one after comes five frames later.
    EXPECT_EQ(burst_frames, (std::vector<int>{11, 24, 30}));
    EXPECT_EQ(jet_frames, (std::vector<int>{31}));
    const std::vector<uint32_t> all_draws = draws();
    // Later bursts draw too, so only the first five requests are compared. The values are the
    // ranges asked for, not the numbers returned.
    const std::vector<uint32_t> first_draws(all_draws.begin(), all_draws.begin() + 5);
    EXPECT_EQ(first_draws, (std::vector<uint32_t>{25, 2, 250, 40, 10}));
    const auto& b = bursts->calls()[0];
    // 200 - 85 = 115. When the script has run out, the draw is 0 and the second burst lands on the
    // lower bound, -85.
    EXPECT_EQ(b.f12, 115.0f) << "r250 - 85";
    EXPECT_EQ(b.f14, 230.0f);
    EXPECT_EQ(f32_of(b.a2), -250.0f) << "-340 + 90 * (r2 mod 2)";
    EXPECT_EQ(b.a3, 0u);
    EXPECT_EQ(f32_of(b.stack[0]), 6.5f) << "3.0 + r40 / 10.0";
    EXPECT_EQ(f32_of(b.stack[1]), static_cast<float>(3 / 100.0)) << "(r10 - 5) / 100.0";
    const auto& second = bursts->calls()[1];
    EXPECT_EQ(second.f12, -85.0f);
    EXPECT_EQ(f32_of(second.a2), -340.0f);
    EXPECT_EQ(f32_of(second.stack[0]), 3.0f);
    EXPECT_EQ(f32_of(second.stack[1]), static_cast<float>(-5 / 100.0));
    const auto& j = jets->calls()[0];
    EXPECT_EQ(j.f12, 40.0f);
    EXPECT_EQ(j.f14, 50.0f);
    EXPECT_EQ(f32_of(j.a2), 60.0f);
    EXPECT_EQ(j.a3, 0u) << "point 0 is on side 0";
}

TEST_F(Scene35Hazards, APathEndingInADelayZeroEntryReplaysEntryZeroTwiceInARowThenGoesOn) {
    // State 3 never changes state, and the burst timer stays at 1000, so the jets are the only
    // spawns in these 66 calls.
    record_spawners();
    data.point(variant_b.points, 0.0f, 0.0f, 100.0f);
    data.point(variant_b.points + 12, 1.0f, 2.0f, 100.0f);
    data.point(variant_b.points + 24, 3.0f, 4.0f, -50.0f);
    // {point 1, delay 5}, {point 2, delay 7}, the terminator (its point index is not read).
    mem.write_words(variant_b.path, {0x01000005, 0x02000007, 0x02FF0000});
    const uint32_t t = controller(variant_b, 3, 0);
    // A timer already at 0 fires in the first call, which puts the first jet on frame 1.
    mem.write_u16(t + 0x92, 0);
    std::vector<int> frames_seen;
    for (int f = 1; f <= 66; ++f) {
        const size_t j = jets->calls().size();
        call_state(variant_b.run, t);
        if (jets->calls().size() > j) frames_seen.push_back(f);
    }
    // A delay of d puts the next jet d + 1 frames later: 1 + 6 = 7, then 7 + 8 = 15. On frame 15
    // the terminator is met and entry 0 is played in its place; on frame 21 entry 0 comes again as
    // the normal restart. The cycle then repeats, and the next jet would fall on frame 67, just
    // past the loop.
    EXPECT_EQ(frames_seen, (std::vector<int>{1, 7, 15, 21, 27, 35, 41, 47, 55, 61}));
    const float xs[] = {1.0f, 3.0f, 1.0f, 1.0f, 3.0f, 1.0f, 1.0f, 3.0f, 1.0f, 1.0f};
    ASSERT_EQ(jets->calls().size(), 10u);
    for (size_t i = 0; i < 10; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(jets->calls()[i].f12, xs[i]);
        // Point 1 shares z 100 with point 0 and is on side 0. Point 2 has z -50 and is on side 1.
        EXPECT_EQ(jets->calls()[i].a3, xs[i] == 3.0f ? 1u : 0u) << "side 1 where z differs from point 0's";
    }
}

}  // namespace
