// The arena props: the door built only while flag 324 is clear and opened in
// one frame, the gate that rises once and sinks when its flag clears, the
// pillar's stage states (equality, one per state) and its fall, removed on the
// first frame below y -800.0; and the empty routine.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// Guest addresses of the props' states, compared with handler(t). Each prop starts in its start
// state, which builds the model and moves on to the next.
constexpr uint32_t empty_routine = 0x802444D4, door_start = 0x802444DC, door_watch = 0x802445BC,
                   gate_start = 0x80244600, gate_await = 0x802446CC, gate_rise = 0x80244714,
                   gate_lower = 0x80244788, pillar_start = 0x802447F0, stage_1 = 0x802448BC,
                   stage_2 = 0x8024490C, stage_3 = 0x8024495C, stage_4 = 0x802449AC, pillar_fall = 0x802449FC;
// The pillar's start state leaves its task address in this word.
constexpr uint32_t pillar_task = 0x8025C6F4;
constexpr uint32_t entry(uint32_t i) { return 0x10 + 0x100 * i; }  // the bank's entry words (see SetUp)

// Fixture with the props' model bank, their position constants and a fake for the collision call,
// whose arguments the tests read back.
class Scene41ArenaProps : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        write_bank(971, 0x03CB, 0x13CB, 13);
        // The patch is put in after the base fixture is set up, and TearDown removes it before the
        // base is taken down.
        collision = std::make_unique<PatchedEntryFake>(s11::set_task_collision_model_address,
                                                       s11::set_task_collision_model);
        // The door's x when closed, its x when open, and the gate's x, in that order.
        mem.write_f32(0x8025BF78, -40.0f);
        mem.write_f32(0x8025BF7C, -140.0f);
        mem.write_f32(0x8025BF80, 12.5f);
        // The four bytes lie across two words, A1 B2 at the end of the first and C3 D4 at the
        // start of the second. The props must join them to 0xA1B2C3D4.
        mem.write_words(game_state + 0xF30, {0x0000A1B2, 0xC3D40000});  // scene colour bytes +0xF32..+0xF35
    }
    void TearDown() override {
        collision.reset();
        Scene41Test::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> collision;
};

// Door and gate build nothing while their flag is set and build on the first frame after it
// clears; the pillar has no such flag and is built at once. The gate is the one prop without a
// collision model.
TEST_F(Scene41ArenaProps, ThePropsAreBuiltWithTheirModelPlaceAndCollision) {
    struct Row {
        const char* name;
        uint32_t start, next;
        uint32_t flag;  // 0: no flag holds it back
        uint32_t model;
        float x, y, z;
        uint16_t yaw;
        uint32_t collision;  // 0: none
    };
    const std::vector<Row> rows{{"door", door_start, door_watch, 324, 11, -40.0f, 200.0f, -90.0f, 2048, 12},
                                {"gate", gate_start, gate_await, 326, 5, 12.5f, 200.0f, 240.0f, 0, 0},
                                {"pillar", pillar_start, stage_1, 0, 6, 0.0f, 200.0f, 404.0f, 4096, 10}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const uint32_t t = spawn(r.start);
        // Emptied for each row, so that the count below belongs to this prop alone.
        collision->clear_calls();
        if (r.flag != 0) {
            set_flag(r.flag);
            frames(2);
            EXPECT_EQ(handler(t), r.start) << "held while its flag is set";
            EXPECT_EQ(mem.u32(t + 0x24), 0u) << "nothing built";
            set_flag(r.flag, false);
        }
        frame();
        ASSERT_EQ(handler(t), r.next);
        const uint32_t k = scenery(t, 0);
        // Model 11 gives 0xB10, model 5 gives 0x510 and model 6 gives 0x610.
        EXPECT_EQ(mem.u32(k + 0x28), entry(r.model));
        EXPECT_EQ(mem.u32(k + 0x24) & 0x400, 0x400u);
        EXPECT_EQ(mem.u32(k + 0x30), 0x8017AF38u);
        EXPECT_EQ(mem.u32(k + 0x4C), 0xA1B2C3D4u);
        EXPECT_EQ(mem.f32(k + 0x04), r.x);
        EXPECT_EQ(mem.f32(k + 0x08), r.y);
        EXPECT_EQ(mem.f32(k + 0x0C), r.z);
        // In units of 8192 to a turn, the door's 2048 is a quarter turn and the pillar's 4096 a
        // half turn.
        EXPECT_EQ(mem.u16(k + 0x12), r.yaw);
        ASSERT_EQ(collision->calls().size(), r.collision != 0 ? 1u : 0u);
        if (r.collision != 0) {
            EXPECT_EQ(collision->calls()[0].a0, t);
            EXPECT_EQ(collision->calls()[0].a1, 971u);
            EXPECT_EQ(collision->calls()[0].a2, r.collision);
        }
        if (r.start == gate_start) {
            // The number of frames the gate will rise: 48 times 2.0 lifts it from 200 to 296.
            EXPECT_EQ(mem.u16(t + 0x90), 48);
        }
        if (r.start == pillar_start) {
            EXPECT_EQ(var_u32(pillar_task), t);
        }
        retire(t);
    }
}

// The flag is tested anew on each frame, but the move is one way: x jumps the full 100 in a single
// frame, and clearing the flag does not bring it back.
TEST_F(Scene41ArenaProps, TheDoorOpensInOneFrameWhileFlag324IsSet) {
    const uint32_t t = spawn(door_start);
    frame();
    ASSERT_EQ(handler(t), door_watch);
    const uint32_t k = scenery(t, 0);
    frames(3);
    EXPECT_EQ(mem.f32(k + 0x04), -40.0f);
    set_flag(324);
    frame();
    EXPECT_EQ(mem.f32(k + 0x04), -140.0f);
    set_flag(324, false);
    frames(2);
    EXPECT_EQ(mem.f32(k + 0x04), -140.0f) << "it stays open";
    EXPECT_EQ(handler(t), door_watch);
}

TEST_F(Scene41ArenaProps, TheGateRisesOnceThenSinksWhenItsFlagClears) {
    const uint32_t t = spawn(gate_start);
    frame();
    const uint32_t k = scenery(t, 0);
    frames(3);
    EXPECT_EQ(handler(t), gate_await);
    set_flag(326);
    // This frame only changes state and plays the sound; the height starts to change on the next
    // one.
    frame();
    ASSERT_EQ(handler(t), gate_rise);
    EXPECT_EQ(a0s(more->sound_alt), std::vector<uint32_t>{299});
    frames(48);
    EXPECT_EQ(mem.f32(k + 0x08), 296.0f) << "48 frames of 2.0";
    EXPECT_EQ(handler(t), gate_rise);
    // The 49th frame finds the count used up. It moves nothing, refills the count to 48 for the
    // way down and changes state.
    frame();
    ASSERT_EQ(handler(t), gate_lower);
    EXPECT_EQ(mem.u16(t + 0x90), 48);
    EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{299, 1742}));
    frames(5);
    EXPECT_EQ(mem.f32(k + 0x08), 296.0f) << "held up while the flag is set";
    set_flag(326, false);
    // Ten frames of 2.0 bring 296 down to 276 and leave 38 on the count.
    frames(10);
    EXPECT_EQ(mem.f32(k + 0x08), 276.0f);
    // The 38 frames left lower the gate by 76 to 200; the other 22 must change nothing.
    frames(60);
    EXPECT_EQ(mem.f32(k + 0x08), 200.0f) << "at most 48 frames down";
    // The lowering state has no way back to the rise, so setting the flag again has no effect.
    set_flag(326);
    frames(10);
    EXPECT_EQ(mem.f32(k + 0x08), 200.0f) << "not raised again";
    EXPECT_EQ(handler(t), gate_lower);
}

TEST_F(Scene41ArenaProps, ThePillarStagesCompareForEqualityOnePerState) {
    struct Row {
        uint32_t state;
        uint8_t stage;
        uint32_t next;
        uint32_t model;  // 0: none (stage 4 starts the fall)
    };
    for (const Row& r : {Row{stage_1, 1, stage_2, 7}, Row{stage_2, 2, stage_3, 8}, Row{stage_3, 3, stage_4, 9},
                         Row{stage_4, 4, pillar_fall, 0}}) {
        SCOPED_TRACE(int{r.stage});
        // A fresh pillar for each row, so the model is back at 6 before the stage is tried.
        const uint32_t t = spawn(pillar_start);
        frame();
        // The state is set directly, so a row does not depend on the stages before it.
        mem.write_u32(t + 0x1C, r.state);
        const uint32_t k = scenery(t, 0);
        more->sound_alt.clear_calls();
        // For stage 1 these are 0, 2 and 100. The larger values must not advance the state either,
        // which a test for "at least" would do.
        for (uint8_t other : {uint8_t(r.stage - 1), uint8_t(r.stage + 1), uint8_t(100)}) {
            mem.write_u8(var::pillar_stage, other);
            frame();
            EXPECT_EQ(handler(t), r.state) << int{other};
        }
        EXPECT_EQ(mem.u32(k + 0x28), entry(6));
        mem.write_u8(var::pillar_stage, r.stage);
        frame();
        EXPECT_EQ(handler(t), r.next);
        if (r.model != 0) {
            EXPECT_EQ(mem.u32(k + 0x28), entry(r.model));
            EXPECT_TRUE(more->sound_alt.calls().empty());
        } else {
            // The starting count of the fall, which the fall raises to 5 on its first frame.
            EXPECT_EQ(mem.u16(t + 0x90), 4);
            EXPECT_EQ(a0s(more->sound_alt), std::vector<uint32_t>{569});
        }
        retire(t);
    }
}

// Each frame raises the counter, then lowers the pillar by the counter divided by ten, moves it
// 1.0 along z and tilts it by -128.
TEST_F(Scene41ArenaProps, ThePillarFallsEverFasterAndIsRemovedOnTheFirstFrameBelowMinus800) {
    const uint32_t t = spawn(pillar_start);
    frame();
    const uint32_t k = scenery(t, 0);
    mem.write_u32(t + 0x1C, pillar_fall);
    // The count that stage 4 leaves behind, so the first frame works with 5.
    mem.write_u16(t + 0x90, 4);
    mem.write_u16(k + 0x10, 0);
    // The fake keeps the task's memory readable after the removal and shows on which frame it
    // came.
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    // Counters 5..9 fall 0, 10..19 fall 1, 20..29 fall 2, ...: the y after each frame, computed from 200.0.
    float y = 200.0f, z = 404.0f;
    int frames_run = 0;
    for (uint16_t n = 5;; ++n) {
        // Integer division: 9 gives 0, 19 gives 1 and 20 gives 2.
        y -= static_cast<float>(n / 10);
        z += 1.0f;
        frame();
        ++frames_run;
        // After 141 frames y is 200 - 994 = -794, not yet below the limit; the next frame takes 14
        // more and reaches -808. The loop ends there, as the removed pillar's fields are not
        // compared.
        if (y < -800.0f) break;
        ASSERT_TRUE(destroy.calls().empty()) << "frame " << frames_run;
        ASSERT_EQ(mem.f32(k + 0x08), y) << "frame " << frames_run;
        ASSERT_EQ(mem.f32(k + 0x0C), z);
        // The tilt wraps as a halfword: -128 after the first frame is stored as 65408.
        ASSERT_EQ(mem.u16(k + 0x10), static_cast<uint16_t>(-128 * frames_run));
        ASSERT_EQ(mem.u16(t + 0x90), n);
    }
    ASSERT_EQ(destroy.calls().size(), 1u) << "destroyed on the first frame below -800";
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_EQ(frames_run, 142);  // counters 5..146: 10 * (1 + .. + 13) + 14 * 7 = 1008 down; 994 after 141 frames
}

TEST_F(Scene41ArenaProps, TheEmptyRoutineWritesNothing) {
    // No range is allowed, so a single changed byte would fail the test.
    testbench::MemorySnapshot before(rdram());
    call(empty_routine);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

// Each state is called once on its own task, between a snapshot and a comparison of memory.
TEST_F(Scene41ArenaProps, EveryPropStateWritesOnlyItsFields) {
    using testbench::GuestRange;
    struct Row {
        const char* name;
        uint32_t state;
        uint32_t flag;   // set for the call, 0 for none
        uint8_t stage;
        uint32_t next;   // 0: stays
    };
    const std::vector<Row> rows{
        {"door start", door_start, 0, 0, door_watch},     {"door watch", door_watch, 324, 0, 0},
        {"gate start", gate_start, 0, 0, gate_await},     {"gate await", gate_await, 326, 0, gate_rise},
        {"gate rise", gate_rise, 0, 0, 0},                {"gate lower", gate_lower, 0, 0, 0},
        {"pillar start", pillar_start, 0, 0, stage_1},    {"stage 1", stage_1, 0, 1, stage_2},
        {"stage 2", stage_2, 0, 2, stage_3},              {"stage 3", stage_3, 0, 3, stage_4},
        {"stage 4", stage_4, 0, 4, pillar_fall},          {"fall", pillar_fall, 0, 4, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each state on a pillar-built task (the start states on a bare one).
        const bool builds = r.state == door_start || r.state == gate_start || r.state == pillar_start;
        const uint32_t t = spawn(builds ? r.state : pillar_start);
        if (!builds) frame();
        // A nonzero count keeps the gate's rise and lowering at work instead of finished, and
        // makes the fall move: it rises to 11, which lowers the pillar by 1.
        mem.write_u16(t + 0x90, 10);
        mem.write_u8(var::pillar_stage, r.stage);
        // Flag and stage are set before the snapshot, so their own writes do not count as changes.
        if (r.flag != 0) set_flag(r.flag);
        mem.write_u32(t + 0x1C, r.state);
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {t, object_array});
        std::vector<GuestRange> allowed{{t + 0x1C, 4}, {t + 0x90, 2}, {pillar_task, 4}};
        if (builds) {
            allowed.insert(allowed.end(), {pool_heap, kernel_lists, {t + 0x24, 4}});
        } else {
            const uint32_t k = scenery(t, 0);
            // Position, tilt and model word; the yaw at +0x12 is left out, so a state that turned
            // the prop would fail.
            allowed.insert(allowed.end(), {{k + 0x04, 12}, {k + 0x10, 2}, {k + 0x28, 4}});
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), r.next == 0 ? r.state : r.next);
        // Left set, 326 would hold the gate up in the "gate lower" row, and no sinking would be
        // tested.
        if (r.flag != 0) set_flag(r.flag, false);
        retire(t);
    }
}

}  // namespace
