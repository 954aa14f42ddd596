// The type-248 actor spawner over its nine variants and the default path, and
// the shared actor checks as one transition table and the push range.
#include <cmath>

#include <gtest/gtest.h>

#include "scene29_fixture.h"

namespace {

using scene29_test::actor_records;
using scene29_test::object_array;

// These are guest code addresses. The tests compare them with handler(t), the word at task +0x1C,
// to see which state will run next.
constexpr uint32_t spawner = 0x80242A90;
constexpr uint32_t spawner_idle = 0x802433E0;
constexpr uint32_t common_checks = 0x80242890;
constexpr uint32_t freeze = 0x80244F98;
constexpr uint32_t fall_recovery = 0x80245AFC;
constexpr uint32_t take_post = 0x80244C38;
constexpr uint32_t actor_handler = 0x8013B8E0;
// The fourth 224-byte slot of the actor record array, at byte offset 672. It must lie on a slot of
// that array, because the default path arms only a pointer that is an actor record.
constexpr uint32_t record_slot = actor_records + 224 * 3;

// Fixture for tests that run the spawner or the shared checks. The actor service is faked, so its
// hook has to leave the task as a real creation would, and each test then reads back what the
// spawner did around that call.
class Scene29Spawner : public scene29_test::Scene29Test {
protected:
    void SetUp() override {
        Scene29Test::SetUp();
        // The factor must be set before the variant 3 row runs, since that row's hold time of 54
        // is derived from it.
        data.f64(0x8024AAC8, 137.0);
        // The actor creation as its contract says for flags 2: the task itself becomes the actor.
        services->actor.on_call([this](uint8_t*, zephr_context* c) {
            // Register r4 holds the first argument. The cast keeps its low 32 bits, which are the
            // guest address of the task.
            const uint32_t task = static_cast<uint32_t>(c->r4);
            mem.write_u32(task + 0x5C, record_slot);
            mem.write_u32(task + 0x1C, actor_handler);
        });
        // With no scripted answers the default 1 is given to each call, which reports the actor as
        // made.
        services->actor.script_returns({}, 1);
        // Starting from 0 lets a later 1 prove that the spawner armed the record.
        mem.write_u16(record_slot + 0x78, 0);
    }
    // Builds a type-248 task that has not run yet. The odd starting values let a test tell a field
    // that was written from one that was left alone.
    uint32_t spawner_task(uint8_t variant) {
        const uint32_t t = spawn(spawner, 10, 248);
        const uint32_t record = 0x80566000;
        // The variant is the top byte of this word. The low 24 bits are set to non-zero filler, so
        // a reader that forgets to shift them out picks a wrong variant; variant 3 gives
        // 0x03123456.
        mem.write_u32(record + 0x10, static_cast<uint32_t>(variant) << 24 | 0x00123456);
        mem.write_u32(t + 0x38, record);
        // Bit 0x80 is clear here. A run of the spawner turns this into 0x00010081, which shows
        // that the other bits are kept.
        mem.write_u32(t + 0x2C, 0x00010001);
        // 0x7777 marks the start delay as unwritten. Rows whose variant sets no delay expect to
        // find it again.
        mem.write_u16(t + 0xA2, 0x7777);
        return t;
    }
};

// What one variant must leave behind. The eye, size and hold values count only when `fields` is
// true, while the delay is compared in both cases.
struct VariantRow {
    uint8_t variant;
    uint32_t behaviour;
    // False means the variant writes no eye point, sizes or hold time, so the test looks for its
    // own marker values instead.
    bool fields;
    int16_t eye[3];
    uint16_t delay;  // 0x7777: unchanged
    float size;
    uint16_t hold;
};
class SpawnVariants : public Scene29Spawner, public ::testing::WithParamInterface<VariantRow> {};

TEST_P(SpawnVariants, EachVariantMakesItsActorFirstAndWritesItsIntroFieldsAndSize) {
    const VariantRow& r = GetParam();
    // Negative sizes cannot come from the table, so finding them afterwards proves that the two
    // globals were not written.
    data.f32(0x8024AB40, -1.0f);
    data.f32(0x802484F0, -2.0f);
    const uint32_t t = spawner_task(r.variant);
    // One word covers the x and y halfwords of the eye point; z at +0xA0 and the hold time at
    // +0xA4 are marked separately below.
    mem.write_u32(t + 0x9C, 0x55555555);
    mem.write_u16(t + 0xA0, 0x5555);
    mem.write_u16(t + 0xA4, 0x5555);
    uint32_t eye_x_at_creation = 0;
    // This hook repeats the fixture's two writes and also samples eye x during the call. The order
    // of creation and field writes cannot be seen from the final memory, only from inside the
    // call.
    services->actor.on_call([&](uint8_t*, zephr_context* c) {
        const uint32_t task = static_cast<uint32_t>(c->r4);
        eye_x_at_creation = mem.u16(task + 0x9C);
        mem.write_u32(task + 0x5C, record_slot);
        mem.write_u32(task + 0x1C, actor_handler);
    });
    call_state(spawner, t);
    ASSERT_EQ(services->actor.calls().size(), 1u);
    const auto& c = services->actor.calls()[0];
    EXPECT_EQ(c.a0, t);
    // The masks keep the part of the register that the parameter's width covers, so leftover upper
    // bits do not matter.
    EXPECT_EQ(c.a1 & 0xFFFF, 248u);
    EXPECT_EQ(c.a2 & 0xFF, 2u);
    EXPECT_EQ(c.a3 & 0xFF, 4u);
    // The fifth argument travels on the stack. It is the state in which the new actor begins, and
    // it differs by variant.
    EXPECT_EQ(c.stack[0], r.behaviour);
    EXPECT_EQ(eye_x_at_creation, 0x5555u) << "the actor is made before any field is written";
    EXPECT_EQ(handler(t), actor_handler);
    EXPECT_EQ(mem.u16(record_slot + 0x78), 1u) << "the model record is armed";
    EXPECT_EQ(mem.u32(t + 0x2C), 0x00010081u);
    EXPECT_EQ(mem.u32(game_state + 0x1048), t);
    // Checked before the early return because variant 5 writes its fields yet leaves the delay
    // alone, so `fields` does not decide this value.
    EXPECT_EQ(mem.u16(t + 0xA2), r.delay);
    if (!r.fields) {
        EXPECT_EQ(mem.u32(t + 0x9C), 0x55555555u);
        EXPECT_EQ(mem.u16(t + 0xA0), 0x5555u);
        EXPECT_EQ(mem.u16(t + 0xA4), 0x5555u);
        EXPECT_EQ(mem.f32(0x8024AB40), -1.0f);
        EXPECT_EQ(mem.f32(0x802484F0), -2.0f);
        return;
    }
    // The halfwords are read back as signed, since eye coordinates such as -53 are stored in two's
    // complement.
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x9C + 2 * i)), r.eye[i]) << i;
    EXPECT_EQ(mem.f32(0x8024AB40), r.size);
    // The second size is derived from the first: 1.5 gives 2.25 and 2.0 gives 3.0.
    EXPECT_EQ(mem.f32(0x802484F0), r.size * 1.5f);
    EXPECT_EQ(mem.u16(t + 0xA4), r.hold);
}

// Variant 3's factor is the module's double (137.0 here): trunc(0.4 x 137.0) = 54.
INSTANTIATE_TEST_SUITE_P(
    Table, SpawnVariants,
    ::testing::Values(VariantRow{0, 0x802433EC, false, {}, 0x7777, 0, 0},
                      VariantRow{1, 0x80245048, true, {-53, 20, 159}, 128, 1.5f, 60},
                      VariantRow{2, 0x80245048, true, {200, 10, -80}, 64, 1.5f, 60},
                      VariantRow{3, 0x80245048, true, {314, -76, -78}, 32, 1.0f, 54},
                      VariantRow{4, 0x80245048, true, {-154, -136, -45}, 96, 1.0f, 40},
                      VariantRow{5, 0x80245F30, true, {-374, -94, -344}, 0x7777, 2.0f, 8},
                      VariantRow{6, 0x802463CC, false, {}, 0x7777, 0, 0},
                      VariantRow{7, 0x80245E80, true, {44, 63, -610}, 48, 1.0f, 32},
                      VariantRow{8, 0x80246828, true, {328, 205, 144}, 256, 1.0f, 32}));

// The value doubles from 20 to 40 to 80 and then stays there: 255 gives the same 80 as 2, so a
// large byte must not index past the last step.
TEST_F(Scene29Spawner, ThePushValueFollowsTheLevelCapByte) {
    for (auto [cap, value] : {std::pair<uint8_t, uint32_t>{0, 20}, {1, 40}, {2, 80}, {255, 80}}) {
        mem.write_u8(game_state + 0x1D, cap);
        const uint32_t t = spawner_task(1);
        call_state(spawner, t);
        EXPECT_EQ(mem.u32(scene29_test::push_value), value) << int{cap};
        // The task is retired so that the next pass starts with a new spawner and the loop does
        // not pile up tasks.
        retire(t);
    }
}

TEST_F(Scene29Spawner, WhileTheBankLoadsTheSpawnerChangesNothing) {
    const uint32_t t = spawner_task(1);
    // An answer of 0 means the bank is not ready yet. The snapshot is taken after the task is
    // built, so it covers just the spawner's own writes.
    services->bank.script_returns({0});
    testbench::MemorySnapshot before(rdram());
    call(spawner, {t, object_array});
    // The empty list allows no change at all, so even the flag word and the push value must wait
    // until the bank is loaded.
    EXPECT_EQ(unexpected_changes(before, {}), "");
    ASSERT_EQ(services->bank.calls().size(), 1u);
    EXPECT_EQ(services->bank.calls()[0].a1, 0x802468BCu) << "the unload state is the bank's callback";
}

// Without the flag, variant 0 makes an actor like the others in the table. With flag 71 set it
// goes to the idle state instead.
TEST_F(Scene29Spawner, WithFlag71VariantZeroRestsWithoutAnActorAndWithoutArming) {
    set_flag(71);
    const uint32_t t = spawner_task(0);
    // A valid actor record is supplied on purpose. The default path would arm it, so the 0 found
    // at the end shows that this path skips arming rather than lacking a record.
    mem.write_u32(t + 0x5C, record_slot);
    call_state(spawner, t);
    EXPECT_EQ(handler(t), spawner_idle);
    EXPECT_TRUE(services->actor.calls().empty());
    EXPECT_EQ(mem.u16(record_slot + 0x78), 0u);
}

// Variant bytes 9 to 255 make no actor, keep the spawner and arm only an actor record in word +0x5C.
TEST_F(Scene29Spawner, VariantsFrom9UpTakeTheDefaultPathAndArmOnlyAnActorRecord) {
    // 9 is the first value past the table, 0x80 would turn negative if the byte were read as
    // signed, and 255 is the largest.
    for (uint8_t v : {uint8_t{9}, uint8_t{0x80}, uint8_t{255}}) {
        SCOPED_TRACE(int{v});
        const uint32_t t = spawner_task(v);
        mem.write_u32(t + 0x9C, 0x12345678);

        // First of three runs on the same task: no record at all, so there is nothing to arm.
        mem.write_u32(t + 0x5C, 0);
        testbench::MemorySnapshot before(rdram());
        call_state(spawner, t);
        // The default path still does the common work: the handler word, a halfword at +0x28, the
        // flag word, the global task pointer and the push value may change, and nothing else.
        EXPECT_EQ(unexpected_changes(before, {{t + 0x1C, 4}, {t + 0x28, 2}, {t + 0x2C, 4}, {game_state + 0x1048, 4},
                                              {scene29_test::push_value, 4}}),
                  "");
        EXPECT_EQ(handler(t), spawner) << "the spawner runs again next frame";

        // A non-null pointer outside the record array. Its halfword +0x78 must stay 0, so a null
        // check alone would not be enough.
        mem.write_u32(t + 0x5C, 0x80566100);  // not an actor record
        mem.write_u16(0x80566100 + 0x78, 0);
        call_state(spawner, t);
        EXPECT_EQ(mem.u16(0x80566100 + 0x78), 0u);

        // The same task with a real record is armed, which shows that the pointer decides and not
        // the variant.
        mem.write_u32(t + 0x5C, record_slot);
        mem.write_u16(record_slot + 0x78, 0);
        call_state(spawner, t);
        EXPECT_EQ(mem.u16(record_slot + 0x78), 1u);
        EXPECT_TRUE(services->actor.calls().empty());
        EXPECT_EQ(mem.u32(t + 0x9C), 0x12345678u);
        retire(t);
    }
}

TEST_F(Scene29Spawner, AnActorNotMadeLeavesTheSpawnerToRunAgainWithItsFieldsWritten) {
    // Dropping the fixture's hook matters as much as the 0 answer below: the hook would install
    // the actor handler and hide the retry.
    services->actor.on_call({});
    services->actor.script_returns({}, 0);
    const uint32_t t = spawner_task(2);
    frame();
    frame();
    // Two frames give two creation calls, so a failed creation is tried again on the next frame.
    EXPECT_EQ(services->actor.calls().size(), 2u);
    EXPECT_EQ(handler(t), spawner);
    // The eye x of variant 2 is there although no actor was made. The field writes do not depend
    // on the answer, and a retry simply writes them again.
    EXPECT_EQ(static_cast<int16_t>(mem.u16(t + 0x9C)), 200);
}

// One row per exit of the checks: bit 435, the fall below -136.0 in scene 13
// without flag 77, flag 104, in that order.
struct CheckRow {
    const char* name;
    // Stands for a non-zero byte at game_state +0x435.
    bool bit435;
    float player_y;
    bool flag77;
    uint16_t scene;
    bool flag104;
    uint32_t next;  // 0: no handler change
};

// Runs the shared checks directly on an actor, outside any state, so that their return value can
// be read.
class CommonChecks : public Scene29Spawner, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(CommonChecks, ReturnOneExactlyWhenTheyReplacedTheHandler) {
    const CheckRow& r = GetParam();
    mem.write_u8(game_state + 0x435, r.bit435 ? 1 : 0);
    mem.write_u16(game_state + 0x04, r.scene);
    set_flag(77, r.flag77);
    set_flag(104, r.flag104);
    place_player(500.0f, r.player_y, 500.0f);  // far from the actor's front
    const auto a = actor_at(0x80243A4C, 0.0f, 0.0f, 0.0f);
    const uint32_t v0 = call(common_checks, {a.task}).v0_u32();
    // A return of 1 tells the calling state that its handler was replaced and that it must end its
    // frame there.
    EXPECT_EQ(v0, r.next != 0 ? 1u : 0u);
    EXPECT_EQ(handler(a.task), r.next != 0 ? r.next : 0x80243A4Cu);
    EXPECT_TRUE(push->calls().empty());
}

// The rows named "before" also set the conditions that come later, so they fail if the order
// changes. The fall needs a height strictly below -136.0, scene 13 and flag 77 clear; when flag 77
// cancels it, flag 104 is still examined, as the last row shows.
INSTANTIATE_TEST_SUITE_P(
    Table, CommonChecks,
    ::testing::Values(CheckRow{"nothing", false, 0.0f, false, 13, false, 0},
                      CheckRow{"bit 435", true, 0.0f, false, 13, false, freeze},
                      CheckRow{"bit 435 before the fall", true, -200.0f, false, 13, true, freeze},
                      CheckRow{"fall", false, -136.5f, false, 13, false, fall_recovery},
                      CheckRow{"fall before flag 104", false, -200.0f, false, 13, true, fall_recovery},
                      CheckRow{"at -136.0 no fall", false, -136.0f, false, 13, false, 0},
                      CheckRow{"flag 77 holds the fall", false, -200.0f, true, 13, false, 0},
                      CheckRow{"another scene", false, -200.0f, false, 12, false, 0},
                      CheckRow{"flag 104", false, 0.0f, false, 13, true, take_post},
                      CheckRow{"flag 104 with flag 77 and a fall", false, -200.0f, true, 13, true, take_post}),
    [](const ::testing::TestParamInfo<CheckRow>& row) {
        // GoogleTest accepts only letters, digits and underscores in these names, so "at -136.0 no
        // fall" becomes "at__136_0_no_fall". Row names must remain distinct after this change.
        std::string n = row.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        // The cast above is needed because std::isalnum is undefined for a negative char other
        // than EOF.
        return n;
    });

// Player position against an actor at yaw 0, which faces along +z. The front point is then (100,
// 220) in x and z.
struct PushRow {
    uint16_t yaw;
    float player_x, player_z;
    bool pushed;
};
class PushRange : public Scene29Spawner, public ::testing::WithParamInterface<PushRow> {};

// The actor at (100, 5, 200); its front point 20.0 ahead along its facing.
TEST_P(PushRange, APlayerCloserThan20ToTheFrontPointIsPushedAlongTheFacing) {
    const PushRow& r = GetParam();
    data.f32(0x8024AA9C, 0.75f);
    mem.write_u32(scene29_test::push_value, 40);
    place_player(r.player_x, 7.0f, r.player_z);
    const auto a = actor_at(0x80243A4C, 100.0f, 5.0f, 200.0f, r.yaw);
    // A push is not a handler change, so the checks return 0 and the calling state goes on with
    // its frame.
    EXPECT_EQ(call(common_checks, {a.task}).v0_u32(), 0u);
    EXPECT_EQ(handler(a.task), 0x80243A4Cu);
    if (!r.pushed) {
        EXPECT_TRUE(push->calls().empty());
        EXPECT_TRUE(near_sound->calls().empty());
        return;
    }
    ASSERT_EQ(near_sound->calls().size(), 1u);
    const auto& s = near_sound->calls()[0];
    // The sound is placed at the actor, not at the player or the front point. The first two floats
    // arrive in f12 and f14, and the later ones come as raw words in integer registers and on the
    // stack, hence f32_of.
    EXPECT_EQ(s.f12, 100.0f);
    EXPECT_EQ(s.f14, 5.0f);
    EXPECT_EQ(scene29_test::f32_of(s.a2), 200.0f);
    EXPECT_EQ(s.a3 & 0xFFFF, 1725u);
    EXPECT_EQ(scene29_test::f32_of(s.stack[0]), 0.75f);
    EXPECT_EQ(scene29_test::f32_of(s.stack[1]), 1.0f);
    ASSERT_EQ(push->calls().size(), 1u);
    const auto& p = push->calls()[0];
    // The direction of the push is the actor's own yaw, without the quarter turn that the strike
    // adds.
    EXPECT_EQ(static_cast<int16_t>(p.a0), static_cast<int16_t>(r.yaw));
    EXPECT_EQ(scene29_test::f32_of(p.a1), 2.0f);
    EXPECT_EQ(scene29_test::f32_of(p.a2), 2.0f);
    EXPECT_EQ(static_cast<int16_t>(p.a3), 40) << "the low halfword of the push value";
}

// The limit is strict: 19.5 from the front point pushes and 20.0 does not, along z as well as
// along x. The row at z = 180 stands 20 from the actor itself but 40 from the front point, so the
// distance is not taken from the actor.
INSTANTIATE_TEST_SUITE_P(Table, PushRange,
                         ::testing::Values(PushRow{0, 100.0f, 240.0f, false},   // exactly 20.0 from the front point
                                           PushRow{0, 100.0f, 239.5f, true}, PushRow{0, 100.0f, 220.0f, true},
                                           PushRow{0, 100.0f, 180.0f, false},   // behind: 40 from the front point
                                           PushRow{0, 119.5f, 220.0f, true},
                                           PushRow{0, 120.0f, 220.0f, false}));

}  // namespace
