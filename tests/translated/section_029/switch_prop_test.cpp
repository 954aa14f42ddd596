// The module's entry and the switch-driven prop, state by state.
#include <gtest/gtest.h>

#include "scene29_fixture.h"

namespace {

using scene29_test::object_array;
using testbench::camera_request;

// Checks the switch-driven prop from its set-up to rest. prop_init builds the object and hands
// over to wait_flag, where the variant byte of the spawn record picks the branch: variant 0 goes
// to camera_shot and then shot_idle, the others to prop_move and then moved_idle. Faked services
// answer whether a bank is loaded, a move is done or a camera is there, so each wait can be
// stretched over a chosen number of frames.
constexpr uint32_t prop_init = 0x802408F0;
constexpr uint32_t wait_flag = 0x80240A68;
constexpr uint32_t prop_move = 0x80240B24;
constexpr uint32_t moved_idle = 0x80240BD8;
constexpr uint32_t camera_shot = 0x80240BE4;
constexpr uint32_t shot_idle = 0x80240CD4;
// Three floats, x, y and z, that the moving prop rewrites each frame with the velocity from its
// task words +0x40 to +0x48.
constexpr uint32_t velocity = 0x801BBBF0 + 0x390;

class Scene29Prop : public scene29_test::Scene29Test {
protected:
    // These answers come back as fields of the prop: the resource address in task word +0x74, the
    // render set-up word in record +0x30, and the four bytes at +0xF32 as the single big-endian
    // word 0x11223344 in record +0x4C.
    void SetUp() override {
        Scene29Test::SetUp();
        resource = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::resource_address_at_address,
                                                                velquora::section_6::resource_address_at);
        resource->script_returns({}, static_cast<int32_t>(0x80567000));
        services->render_setup.script_returns({}, static_cast<int32_t>(0x80561230));
        mem.write_bytes(game_state + 0xF32, {0x11, 0x22, 0x33, 0x44});
        write_bank(77, 0x0777, 0x1777);
    }
    void TearDown() override {
        resource.reset();
        Scene29Test::TearDown();
    }
    // A prop task with a spawn record {variant, model entry, collision entry} at (10, -20, 30) tenths, yaw 100.
    uint32_t prop(uint32_t state, uint8_t variant, uint8_t model_entry = 3, uint8_t collision_entry = 5) {
        const uint32_t t = spawn(state, 10, 77);
        const uint32_t record = 0x80566000 + 0x40 * (variant & 0xF);
        mem.write_u16(record + 6, 100);
        // Positions are signed tenths: -200 is stored as 0xFF38 and must come out as -20.0, so the
        // state has to read it with its sign.
        mem.write_u16(record + 8, static_cast<uint16_t>(-200));
        mem.write_u16(record + 10, 300);
        mem.write_u16(record + 12, 100);
        // Variant, model entry and collision entry take one byte each from +0x10 up; variant 1
        // with entries 3 and 5 gives 0x01030599. The 0x99 in the last byte would show up if the
        // wrong offset were read.
        mem.write_u32(record + 0x10, static_cast<uint32_t>(variant) << 24 | uint32_t{model_entry} << 16 |
                                         uint32_t{collision_entry} << 8 | 0x99);
        mem.write_u32(t + 0x38, record);
        return t;
    }
    std::unique_ptr<testbench::PatchedEntryFake> resource;
};

TEST_F(Scene29Prop, TheSetUpMarksTheTaskPausableEveryFrameAndCreatesNothingWhileTheBankLoads) {
    const uint32_t t = prop(prop_init, 1);
    services->bank.script_returns({0, 0});
    for (int i = 0; i < 2; ++i) {
        mem.write_u16(t + 0x28, 0);
        // The state is called directly rather than through a frame, so the snapshot can show that
        // a pass without the bank changes nothing but the two bytes of the flag halfword.
        testbench::MemorySnapshot before(rdram());
        call(prop_init, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {{t + 0x28, 2}}), "");
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        EXPECT_EQ(handler(t), prop_init);
        EXPECT_EQ(mem.u32(t + 0x24), 0u) << "no object yet";
    }
    ASSERT_EQ(services->bank.calls().size(), 2u);
    EXPECT_EQ(services->bank.calls()[0].a1, 0x80126EACu);
}

TEST_F(Scene29Prop, TheSetUpPlacesTheProp_TakesItsLookAndCollisionDataAndWaitsForItsFlag) {
    const uint32_t t = prop(prop_init, 1, 3, 5);
    // The filled upper half would survive an OR; reading exactly 0xC00 afterwards proves a plain
    // store.
    mem.write_u32(t + 0x2C, 0xFFFF0000);
    call(prop_init, {t, object_array});
    const uint32_t obj = mem.u32(t + 0x24);
    ASSERT_NE(obj, 0u);
    const uint32_t record = mem.u32(obj + 0x30);
    ASSERT_NE(record, 0u);
    EXPECT_FLOAT_EQ(mem.f32(record + 4), 10.0f);
    EXPECT_FLOAT_EQ(mem.f32(record + 8), -20.0f);
    EXPECT_FLOAT_EQ(mem.f32(record + 0xC), 30.0f);
    EXPECT_EQ(mem.u32(record + 0x28), 0x10u + 0x100 * 3) << "model entry 3 of the task type's bank";
    EXPECT_EQ(mem.u32(record + 0x24), 19u);
    EXPECT_EQ(mem.u32(record + 0x30), 0x80561230u);
    EXPECT_EQ(mem.u32(record + 0x4C), 0x11223344u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(record + 0x18 + 4 * i), 1.0f);
    ASSERT_EQ(resource->calls().size(), 1u);
    EXPECT_EQ(resource->calls()[0].a0 & 0xFFFF, 0x0777u) << "the bank's first resource id";
    EXPECT_EQ(resource->calls()[0].a1, 0x10u + 0x100 * 5) << "entry word 5, the spawn record's byte +0x12";
    EXPECT_EQ(mem.u32(t + 0x74), 0x80567000u);
    EXPECT_EQ(mem.u32(t + 0x2C), 0xC00u) << "written whole";
    EXPECT_EQ(handler(t), wait_flag);
}

// One case of the flag wait. With next equal to wait_flag the prop must ignore the flag, and
// work_flags is then not looked at, which is why those rows hold 0.
struct FlagRow {
    uint8_t variant;
    uint32_t flag;
    uint32_t next;
    uint32_t work_flags;
};
class PropFlags : public Scene29Prop, public ::testing::WithParamInterface<FlagRow> {};

TEST_P(PropFlags, VariantZeroAnswersOnlyFlag80AndTheOthersOnlyFlag79) {
    const FlagRow& r = GetParam();
    const uint32_t t = prop(wait_flag, r.variant);
    // Old motion left in x and z has to be cleared by the wait, also when the flag that is set is
    // not the prop's own.
    mem.write_f32(velocity, 5.0f);
    mem.write_f32(velocity + 8, 6.0f);
    set_flag(r.flag);
    call_state(wait_flag, t);
    EXPECT_EQ(mem.f32(velocity), 0.0f);
    EXPECT_EQ(mem.f32(velocity + 8), 0.0f);
    EXPECT_EQ(handler(t), r.next);
    if (r.next == wait_flag) {
        EXPECT_TRUE(sound->calls().empty());
        EXPECT_EQ(mem.u16(game_state + 0x18E), 0);
        return;
    }
    EXPECT_EQ(mem.u32(t + 0x2C), r.work_flags);
    if (r.variant == 0) {
        EXPECT_EQ(mem.u8(t + 0x3E), 0);
        EXPECT_EQ(mem.u16(game_state + 0x18E), 1) << "request_state_18e(0) in the same frame";
        EXPECT_EQ(mem.u16(game_state + 0x190), 0);
        EXPECT_TRUE(sound->calls().empty());
    } else {
        ASSERT_EQ(sound->calls().size(), 1u);
        EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 324u);
    }
}

// Variants 0 and 1 are tried with their own flag and with the other one; the last row shows that
// variant 2 takes the same path as 1.
INSTANTIATE_TEST_SUITE_P(Cases, PropFlags,
                         ::testing::Values(FlagRow{0, 80, camera_shot, 0xC60}, FlagRow{0, 79, wait_flag, 0},
                                           FlagRow{1, 79, prop_move, 0xC20}, FlagRow{1, 80, wait_flag, 0},
                                           FlagRow{2, 79, prop_move, 0xC20}));

TEST_F(Scene29Prop, TheMovePublishesTheVelocityEachFrameAndOnArrivalHidesThePropAndRests) {
    const uint32_t t = prop(prop_init, 1);
    frame();  // the set-up
    ASSERT_EQ(handler(t), wait_flag);
    testbench::PatchedEntryFake mover(velquora::section_11::move_task_toward_point_address,
                                      velquora::section_11::move_task_toward_point);
    // Non-zero means still on the way and 0 means arrived, so two frames stay in prop_move and the
    // third leaves it.
    mover.script_returns({1, 1, 0});
    int n = 0;
    mover.on_call([&](uint8_t*, zephr_context* c) {
        const uint32_t task = static_cast<uint32_t>(c->r4);
        ++n;
        // Calls 1 and 2 give (0.25, -0.25, 0.5) and (0.5, -0.5, 1.0), and call 3 gives zeros, so a
        // velocity published a frame late or with its axes swapped would not match.
        const float v = n < 3 ? 0.25f * static_cast<float>(n) : 0.0f;
        mem.write_f32(task + 0x40, v);
        mem.write_f32(task + 0x44, -v);
        mem.write_f32(task + 0x48, 2.0f * v);
    });
    set_flag(79);
    frame();
    ASSERT_EQ(handler(t), prop_move);
    for (int f = 1; f <= 2; ++f) {
        frame();
        EXPECT_EQ(mem.f32(velocity), 0.25f * static_cast<float>(f));
        EXPECT_EQ(mem.f32(velocity + 4), -0.25f * static_cast<float>(f));
        EXPECT_EQ(mem.f32(velocity + 8), 0.5f * static_cast<float>(f));
        EXPECT_EQ(handler(t), prop_move);
    }
    // The arrival frame has to publish too: if it skipped the store, this 9.0 would stay.
    mem.write_f32(velocity, 9.0f);
    frame();
    EXPECT_EQ(mem.f32(velocity), 0.0f);
    EXPECT_EQ(mem.f32(velocity + 4), 0.0f);
    EXPECT_EQ(mem.f32(velocity + 8), 0.0f);
    // The prop is hidden by dropping its y to -4000, while its object stays attached to the task.
    EXPECT_EQ(mem.f32(mem.u32(mem.u32(t + 0x24) + 0x30) + 8), -4000.0f);
    EXPECT_EQ(handler(t), moved_idle);
    ASSERT_EQ(mover.calls().size(), 3u);
    EXPECT_EQ(mover.calls()[0].a0, t);
    // The floats travel in integer argument registers: these bits are -400.0, -141.0 and -290.0,
    // the point to reach.
    EXPECT_EQ(mover.calls()[0].a1, 0xC3C80000u);
    EXPECT_EQ(mover.calls()[0].a2, 0xC30D0000u);
    EXPECT_EQ(mover.calls()[0].a3, 0xC3910000u);
    EXPECT_EQ(scene29_test::f32_of(mover.calls()[0].stack[0]), 0.5f);
    ASSERT_EQ(sound->calls().size(), 2u);
    EXPECT_EQ(sound->calls()[1].a0 & 0xFFFF, 1711u);
    frames(3);
    EXPECT_EQ(mover.calls().size(), 3u) << "the idle state moves nothing";
}

TEST_F(Scene29Prop, TheCameraShotWaitsForTheCameraThenSetsState2AndSound325) {
    data.f32(0x8024A27C, -377.5f);
    data.f32(0x8024A280, -311.25f);
    const uint32_t t = prop(camera_shot, 0);
    // Both 1 and 2 keep the state waiting, and it repeats the request each frame until 0 comes,
    // which makes three requests.
    services->camera.script_returns({1, 2, 0});
    frames(2);
    EXPECT_EQ(handler(t), camera_shot);
    EXPECT_EQ(mem.u16(game_state + 0x194), 0);
    frame();
    EXPECT_EQ(handler(t), shot_idle);
    EXPECT_EQ(mem.u8(t + 0x3E), 10);
    EXPECT_EQ(mem.u16(game_state + 0x194), 2);
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0 & 0xFFFF, 325u);
    ASSERT_EQ(services->camera.calls().size(), 3u);
    const auto r = camera_request(services->camera.calls()[0]);
    EXPECT_EQ(r.tag, 0x8024A240u);
    EXPECT_EQ(r.number, 135u);
    EXPECT_EQ(r.owner, t);
    EXPECT_EQ(r.mode, 0u);
    EXPECT_EQ(r.kind, 2u);
    EXPECT_EQ(r.eye_time, 4.0f);
    EXPECT_EQ(r.eye[0], -377.5f);
    EXPECT_EQ(r.eye[1], -54.0f);
    EXPECT_EQ(r.eye[2], -250.0f);
    EXPECT_EQ(r.target_time, 4.0f);
    EXPECT_EQ(r.target[0], -380.0f);
    EXPECT_EQ(r.target[1], -90.0f);
    EXPECT_EQ(r.target[2], -311.25f);
    EXPECT_EQ(r.f1, 0.0f);
    EXPECT_EQ(r.f2, 35.0f);
    EXPECT_EQ(r.w1, -1);
    EXPECT_EQ(r.w2, -1);
}

TEST_F(Scene29Prop, TheIdleStatesOnlyStoreTheirArguments) {
    expect_rests(moved_idle);
    expect_rests(shot_idle);
    expect_rests(0x802433E0);
}

}  // namespace
