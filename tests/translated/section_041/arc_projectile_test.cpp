// The arcing projectile: the launch's fanned directions (and a direction out
// of range), the projectile at the actor's part 6 with the array collected
// again, a failed creation freeing the slot, a launch without a thrower; the
// rise with its puffs and the first projectile's volley point; the landing
// point at the apex (below the player, or the intro's row at 40 x index);
// the dive to arrival; and the memory each state writes.
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;
using testbench::GuestRange;

// Guest addresses of the states. A test stores one in the task's word +0x1C or hands it to
// call_state, then compares handler(t) with the address of the state that should follow.
constexpr uint32_t launch = 0x8024AAEC, rise = 0x8024AF84, dive = 0x8024B2FC, arc_burst = 0x8024B5B0;
constexpr uint32_t sound_set = 0x8025C7E8, variant_counter = 0x8025C705;
constexpr uint32_t parked = 0x80240C38;

// Fixture that seeds what a launch reads. A test usually sets a thrower, marks a slot and spawns a
// task with projectile(), then runs one state with call_state or a whole step with frame(). No
// motion handler runs here, so a projectile stays put and keeps its vertical speed unless the test
// or a state writes them.
class Scene41ArcProjectile : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        write_bank(3, 0x0003, 0x1003, 8);
        write_bank(976, 0x03D0, 0x13D0, 8);
        // The launch puts this number into the three floats at +0x18 of object 0. It is 5/8, exact
        // in binary, so the checks can compare for equality.
        mem.write_f32(0x8025C63C, 0.625f);
        // Length of one dive step; a dive straight along z therefore shows 12.0 in the task's
        // +0x48.
        mem.write_f32(0x8025C640, 12.0f);
        // The point the faked part lookup gives for the launch. Its y of 222.0 differs from the
        // player's 200.0, so a test can tell whether object 0 was put there.
        part_point[0] = 11.0f;
        part_point[1] = 222.0f;
        part_point[2] = 33.0f;
        place_player(-40.0f, 200.0f, 150.0f);
    }
    // The thrower: a rig actor with 8 parts and yaw `yaw`, named by the module's actor word.
    testbench::SceneActor thrower(int16_t yaw) {
        const testbench::SceneActor a = actor(parked, 8);
        // The launch fans its directions around this halfword; the cast keeps the bits of a
        // negative yaw.
        mem.write_u16(a.records[0] + 0x12, static_cast<uint16_t>(yaw));
        // The launch finds its thrower through this word. A test that skips this helper takes the
        // branch without a thrower.
        mem.write_u32(var::actor_task, a.task);
        return a;
    }
    // An arcing projectile of slot `n`, direction number `dir` and volley index `index`, in `state`.
    uint32_t projectile(uint32_t n, uint16_t dir, uint16_t index, uint32_t state = launch) {
        // The slot is marked taken before the launch runs, since the launch itself only leaves it
        // at 1 or, on failure, clears it. Landing moves it to 2.
        mem.write_u8(var::projectile_slots + 20 * n, 1);
        const uint32_t t = spawn(state);
        mem.write_u16(t + 0x90, static_cast<uint16_t>(n));
        // The launch reads the direction here, then reuses the halfword as the number of the next
        // puff object, starting at 2. The direction must therefore be written before the launch
        // and cannot be read back after it.
        mem.write_u16(t + 0x92, dir);
        mem.write_u16(t + 0x9A, index);
        return t;
    }
    uint8_t slot_state(uint32_t n) const { return mem.u8(var::projectile_slots + 20 * n); }
    // The expected values come from the guest's own sine and cosine, so the products match bit for
    // bit. A full turn is 8192 units, and a negative angle is passed as its two's complement.
    float sin13(int32_t a) { return call(s6::sin_13bit_address, {static_cast<uint32_t>(a)}).f0; }
    float cos13(int32_t a) { return call(s6::cos_13bit_address, {static_cast<uint32_t>(a)}).f0; }
};

TEST_F(Scene41ArcProjectile, TheLaunchFansTheFourDirectionsAroundTheThrowersYaw) {
    const int16_t yaw = 1000;
    const testbench::SceneActor a = thrower(yaw);
    struct Row {
        uint16_t dir;
        int32_t offset;
    };
    for (const Row& r : {Row{0, -256}, Row{1, -128}, Row{2, 128}, Row{3, 256}}) {
        SCOPED_TRACE(r.dir);
        const uint32_t t = projectile(r.dir, r.dir, 0);
        call_state(launch, t);
        ASSERT_EQ(handler(t), rise);
        EXPECT_EQ(mem.f32(t + 0x44), 10.0f);
        EXPECT_EQ(mem.f32(t + 0x40), sin13(yaw + r.offset) * 10.0f);
        EXPECT_EQ(mem.f32(t + 0x48), cos13(yaw + r.offset) * 10.0f);
        EXPECT_EQ(mem.u32(t + 0x2C) & 0x60, 0x60u);
        // The pool has room for one projectile's eleven objects, so each must be given back before
        // the next launch.
        retire(t);
    }
    // Near the wrap: yaw 100 - 256 is a negative halfword, the same direction as 8036.
    mem.write_u16(a.records[0] + 0x12, 100);
    // 100 - 256 is -156, and 8192 - 156 is 8036. The halfword's 65536 values are exactly eight
    // turns, so wrapping there does not change the direction. The sine is about -0.119, hence the
    // sign check.
    const uint32_t w = projectile(0, 0, 0);
    call_state(launch, w);
    EXPECT_EQ(mem.f32(w + 0x40), sin13(8036) * 10.0f);
    EXPECT_LT(mem.f32(w + 0x40), 0.0f);
    retire(w);
    // A direction number outside 0..3 sets no horizontal velocity.
    const uint32_t t = projectile(5, 4, 0);
    // Marker values that the launch must leave alone: with direction 5 only the vertical speed is
    // written.
    mem.write_f32(t + 0x40, 1.25f);
    mem.write_f32(t + 0x48, -2.5f);
    call_state(launch, t);
    EXPECT_EQ(handler(t), rise);
    EXPECT_EQ(mem.f32(t + 0x40), 1.25f);
    EXPECT_EQ(mem.f32(t + 0x48), -2.5f);
    EXPECT_EQ(mem.f32(t + 0x44), 10.0f);
}

TEST_F(Scene41ArcProjectile, TheLaunchSetsTheProjectileAtPart6WithTheArrayCollectedAgain) {
    const testbench::SceneActor a = thrower(0);
    // Two words of the thrower's own object, compared at the end to show that the launch wrote to
    // the projectile's objects and not to the thrower's.
    const std::vector<uint32_t> actor_before{mem.u32(a.records[0] + 0x28), mem.u32(a.records[0] + 0x18)};
    // The low byte is full, so the step to 0x300 shows that the count is kept as a halfword with a
    // carry.
    mem.write_u16(game_state + 0x104, 0x2FF);
    // The variant is the counter's low two bits before it advances: 7 & 3 gives 3, and the counter
    // becomes 8.
    mem.write_u8(variant_counter, 7);
    const uint32_t t = projectile(6, 0, 0);
    // A nonzero start, so that the zero found later must come from the launch.
    mem.write_u16(t + 0x94, 9);
    frame();
    ASSERT_EQ(handler(t), rise);
    EXPECT_EQ(mem.u8(t + 0x35), 0xFF);
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x300);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1) << "pausable";
    // Object 0 is the projectile, object 1 the landing marker and objects 2 to 10 the puffs.
    for (uint32_t i = 0; i < 11; ++i) EXPECT_NE(object_of(t, i), 0u) << i;
    const testbench::RecordedCall& part = more->part_position.calls().back();
    EXPECT_EQ(part.a2, a.model);
    EXPECT_EQ(part.a3, 6u);
    // The array is shared between tasks. If it still held the thrower's objects after the part
    // lookup, the setup that follows would land on the thrower.
    EXPECT_EQ(mem.u32(object_array), object_of(t, 0)) << "the array holds the projectile's objects again";
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.f32(k + 0x04), 11.0f);
    EXPECT_EQ(mem.f32(k + 0x08), 222.0f);
    EXPECT_EQ(mem.f32(k + 0x0C), 33.0f);
    EXPECT_EQ(mem.u32(k + 0x28), 0x410u) << "bank 3 entry 4";
    EXPECT_NE(mem.u32(k + 0x40), 0u) << "bank 976 entry 6 resolved";
    EXPECT_EQ(mem.u8(k + 0x3A), 0);
    EXPECT_EQ(mem.u32(k + 0x24), 0x60300u);
    EXPECT_EQ(mem.u32(k + 0x30), 0x80258FE0u | 0x40000000u);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000600u);
    for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + off), 0.625f);
    EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFFFFu);
    // The shift drops the low byte, so only the upper three are checked.
    EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFF0000u);
    EXPECT_EQ(slot_state(6), 1);
    EXPECT_EQ(mem.u16(t + 0x92), 2);
    EXPECT_EQ(mem.u16(t + 0x94), 0);
    EXPECT_EQ(mem.u16(t + 0x98), 3) << "variant from the counter's low bits";
    EXPECT_EQ(mem.u8(variant_counter), 8);
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(a.records[0] + 0x28), mem.u32(a.records[0] + 0x18)}), actor_before);
}

TEST_F(Scene41ArcProjectile, AFailedCreationEndsTheTaskAndFreesItsSlot) {
    PatchedEntryFake creator(s6::create_object_wrapper_address, s6::create_object_wrapper);
    // The first two creations succeed and later ones return 0, so the launch must stop at the
    // third call instead of trying all eleven.
    creator.script_returns({0x00579000, 0x00579100}, 0);
    // With destruction faked the task's memory stays in place and can be read after the call.
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    // A thrower is present, so the empty part lookup list at the end is due to the early exit and
    // not to the missing actor.
    thrower(0);
    const uint32_t t = projectile(4, 0, 0);
    call_state(launch, t);
    EXPECT_EQ(creator.calls().size(), 3u);
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_EQ(slot_state(4), 0);
    EXPECT_EQ(handler(t), launch);
    EXPECT_EQ(mem.f32(t + 0x44), 0.0f) << "nothing else of the launch";
    EXPECT_TRUE(more->part_position.calls().empty());
}

TEST_F(Scene41ArcProjectile, WithoutAThrowerTheLaunchKeepsTheVelocityAndObject0) {
    // Direction 1 is a valid one, so the kept horizontal velocity can only be due to the absent
    // thrower.
    const uint32_t t = projectile(2, 1, 0);
    mem.write_f32(t + 0x40, 3.0f);
    mem.write_f32(t + 0x48, 4.0f);
    call_state(launch, t);
    ASSERT_EQ(handler(t), rise);
    EXPECT_EQ(mem.f32(t + 0x40), 3.0f);
    EXPECT_EQ(mem.f32(t + 0x48), 4.0f);
    EXPECT_EQ(mem.f32(t + 0x44), 10.0f);
    EXPECT_TRUE(more->part_position.calls().empty());
    EXPECT_NE(mem.f32(scenery(t, 0) + 0x08), 222.0f) << "not put at a launch point";
    EXPECT_EQ(mem.u32(scenery(t, 0) + 0x28), 0x410u) << "the sprite is still set up";
    EXPECT_EQ(slot_state(2), 1);
}

// A puff is made every other frame, starting with the first. Objects 2 to 10 are nine puffs, so
// object 10 is used at f = 16 and the next number falls back to 2, which f = 17 still shows.
TEST_F(Scene41ArcProjectile, TheRiseTrailsPuffsAndTheFirstOfAVolleyPublishesItsPosition) {
    thrower(0);
    const uint32_t first = projectile(0, 0, 0);  // the rig's pool holds one projectile's eleven objects
    frame();
    ASSERT_EQ(handler(first), rise);
    // These objects have not been used by a puff yet at f = 0. The bytes are chosen so that a
    // single step of 30 crosses the byte's range: 20 - 30 + 256 is 246, and 240 + 30 - 256 is 14.
    for (uint32_t i = 6; i <= 10; ++i) {
        mem.write_u8(scenery(first, i) + 0x4C, 20);
        mem.write_u8(scenery(first, i) + 0x4E, 240);
    }
    std::vector<uint16_t> next_puff;
    for (int f = 0; f < 20; ++f) {
        // Written before the frame, so the volley point must show this frame's position and not
        // the one before.
        mem.write_f32(scenery(first, 0) + 0x04, static_cast<float>(f));
        frame();
        next_puff.push_back(mem.u16(first + 0x92));
        EXPECT_EQ(mem.f32(var::volley), static_cast<float>(f)) << "index 0 only, every frame";
        if (f == 0) {
            EXPECT_EQ(mem.u8(scenery(first, 6) + 0x4C), 246) << "20 - 30 wraps";
            EXPECT_EQ(mem.u8(scenery(first, 10) + 0x4E), 14) << "240 + 30 wraps";
        }
    }
    // The vertical speed of 10.0 from the launch is never lowered here, so the state cannot reach
    // its apex.
    EXPECT_EQ(handler(first), rise);
    EXPECT_EQ(next_puff[0], 3) << "the first puff on the first rise frame";
    EXPECT_EQ(next_puff[1], 3);
    EXPECT_EQ(next_puff[17], 2) << "after object 10 the puffs start again at 2";
    const uint32_t p = scenery(first, 2);
    EXPECT_EQ(mem.u32(p + 0x28), 0x410u);
    EXPECT_EQ(mem.f32(p + 0x18), 0.5f);
    const auto& an = more->animation.calls()[0];
    EXPECT_EQ(an.a1, 976u);
    EXPECT_EQ(an.a2, 7u);
    // The float argument arrives in an integer register, so its bits are compared.
    EXPECT_EQ(an.a3, std::bit_cast<uint32_t>(0.45f));
    EXPECT_EQ(an.stack[0], 2u);
    EXPECT_EQ(an.stack[1], 2u);
    // A projectile of index 1 leaves the volley point alone.
    mem.write_u16(first + 0x9A, 1);
    // A far value: had index 1 published, the volley point would read 1000.0 instead of the 19.0
    // left from f = 19.
    mem.write_f32(scenery(first, 0) + 0x04, 1000.0f);
    frame();
    EXPECT_EQ(mem.f32(var::volley), 19.0f);
}

// The apex is the first rise call whose vertical speed is no longer positive: 0.5 still rises and
// 0.0 turns to the dive. Object 1 then takes the landing point, which is the player's place or, in
// the intro, x 0 and z 40 times the index.
TEST_F(Scene41ArcProjectile, TheApexFixesTheLandingPointBelowThePlayerOrOnTheIntroRow) {
    struct Row {
        const char* name;
        uint8_t intro;
        uint16_t index;
        float x, z;
        uint32_t sound;
    };
    const std::vector<Row> rows{
        {"below the player", 0, 2, -40.0f, 150.0f, 1738},
        {"intro, index 0", 1, 0, 0.0f, 0.0f, 1480},
        {"intro, index 1", 1, 1, 0.0f, 40.0f, 1480},
        {"intro, index 2", 1, 2, 0.0f, 80.0f, 1480},
    };
    thrower(0);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Each launch advances the counter, so it is set back to hold the variant at 0. The first
        // row's sound is then 1738, the first of the four flight sounds.
        mem.write_u8(variant_counter, 0);
        mem.write_u8(sound_set, r.intro);
        const uint32_t t = projectile(r.index, 0, r.index);
        call_state(launch, t);
        more->sound_alt.clear_calls();
        more->animation.clear_calls();
        mem.write_f32(t + 0x44, 0.5f);
        call_state(rise, t);
        EXPECT_EQ(handler(t), rise) << "still rising";
        mem.write_f32(t + 0x44, 0.0f);
        // The call at speed 0.5 was the first rise frame and made a puff, so the list is emptied
        // again before the apex call.
        more->animation.clear_calls();
        const uint16_t puff = mem.u16(t + 0x92);
        call_state(rise, t);
        ASSERT_EQ(handler(t), dive);
        EXPECT_EQ(mem.u16(t + 0x92), puff) << "no puff on the apex frame";
        EXPECT_TRUE(more->animation.calls().empty());
        const uint32_t m = scenery(t, 1);
        EXPECT_EQ(mem.f32(m + 0x04), r.x);
        EXPECT_EQ(mem.f32(m + 0x08), 200.0f);
        EXPECT_EQ(mem.f32(m + 0x0C), r.z);
        // 0x1800 is 6144 of 8192 units, three quarters of a turn.
        EXPECT_EQ(mem.u16(m + 0x10), 0x1800);
        EXPECT_EQ(mem.u16(m + 0x12), 0);
        EXPECT_EQ(mem.u16(m + 0x14), 0);
        EXPECT_EQ(a0s(more->sound_alt), (std::vector<uint32_t>{r.sound})) << "the launch sound at the apex";
        // The point is fixed: a player who moves is not followed.
        place_player(300.0f, 200.0f, -300.0f);
        call_state(dive, t);
        EXPECT_EQ(mem.f32(m + 0x04), r.x);
        place_player(-40.0f, 200.0f, 150.0f);
        retire(t);
        mem.write_u8(var::projectile_slots + 20 * r.index, 0);
    }
}

TEST_F(Scene41ArcProjectile, TheDiveMovesOntoTheMarkerAndLandsIntoTheBurst) {
    thrower(0);
    const uint32_t t = projectile(3, 0, 0);
    frame();
    // A falling speed makes the very next rise frame the apex, without waiting for the projectile
    // to climb.
    mem.write_f32(t + 0x44, -1.0f);
    const uint32_t o0 = scenery(t, 0);
    // Same x and y as the player set below, 40 apart in z, so the whole dive speed falls on z.
    mem.write_f32(o0 + 0x04, 0.0f);
    mem.write_f32(o0 + 0x08, 200.0f);
    mem.write_f32(o0 + 0x0C, 100.0f);
    place_player(0.0f, 200.0f, 140.0f);
    frame();
    ASSERT_EQ(handler(t), dive);
    const uint16_t puff = mem.u16(t + 0x92);
    const uint16_t counter = mem.u16(t + 0x94);
    frame();
    EXPECT_EQ(handler(t), dive);
    EXPECT_EQ(mem.f32(t + 0x48), 12.0f) << "the dive speed toward the marker (z)";
    EXPECT_EQ(mem.u16(t + 0x94), counter + 1);
    // The parity of +0x94 paces the puffs: a frame that starts on an even count uses one object
    // and moves the number on by one. The number is still near 2 here, so the return from 10 to 2
    // does not come in.
    EXPECT_EQ(mem.u16(t + 0x92), (counter & 1) == 0 ? puff + 1 : puff);
    // The task's motion is applied here as its motion handler would.
    for (int f = 0; f < 10 && handler(t) == dive; ++f) {
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(o0 + 4 + 4 * i, mem.f32(o0 + 4 + 4 * i) + mem.f32(t + 0x40 + 4 * i));
        // Read before the frame because the state publishes the position first and moves object 0
        // afterwards; on the landing frame the two differ.
        const float z = mem.f32(o0 + 0x0C);
        frame();
        EXPECT_EQ(mem.f32(var::volley + 8), z) << "index 0 publishes its position";
    }
    EXPECT_EQ(handler(t), arc_burst);
    EXPECT_EQ(slot_state(3), 2);
    EXPECT_EQ(mem.f32(o0 + 0x0C), 140.0f) << "on the point";
}

// The rows run in order on one task: the launch builds the objects that the later rows write to.
// Each state is called directly, so that nothing but its own writes lies between the snapshot and
// the check.
TEST_F(Scene41ArcProjectile, EachStateWritesOnlyTheTaskSlotObjectsAndModuleWords) {
    const testbench::SceneActor a = thrower(0);
    const uint32_t t = projectile(5, 1, 0);
    // Only the state byte of the 20-byte slot may change; its other bytes and the neighbouring
    // slots must stay as they are.
    const GuestRange slot{var::projectile_slots + 20 * 5, 1};
    struct Row {
        const char* name;
        uint32_t state, next;
        float vy;
    };
    for (const Row& r : {Row{"launch", launch, rise, 0.0f}, Row{"rise", rise, rise, 3.0f}, Row{"apex", rise, dive, 0.0f},
                         Row{"dive", dive, dive, 0.0f}}) {
        SCOPED_TRACE(r.name);
        // The speed picks the branch of the rise: 3.0 stays in it, 0.0 is the apex. The launch
        // sets its own.
        if (r.state != launch) mem.write_f32(t + 0x44, r.vy);
        mem.write_u32(t + 0x1C, r.state);
        // A direct call skips the step that fills the object array, so it is done here, before the
        // snapshot, to keep its writes out of the comparison.
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {t, object_array});
        std::vector<GuestRange> allowed{{t + 0x1C, 4},   {t + 0x28, 2},      {t + 0x2C, 4},       {t + 0x35, 1},
                                        {t + 0x40, 12},  {t + 0x90, 0x10},   slot,                {variant_counter, 1},
                                        {var::volley, 12}, {game_state + 0x104, 2},
                                        {0x800CBAF0, 0x40}};  // the sound driver's parameter queue (steering)
        // Only the launch creates objects, so only it may touch the pool and the task's object
        // list; the other states may write the eleven objects' records instead.
        if (r.state == launch) {
            allowed.insert(allowed.end(), {pool_heap, kernel_lists, {t + 0x24, 4}});
        } else {
            for (uint32_t i = 0; i < 11; ++i) {
                allowed.push_back({scenery(t, i), 0x50});
                allowed.push_back({object_of(t, i), 0x34});  // the sort key and the tree links it moves
            }
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), r.next);
        EXPECT_EQ(mem.u32(a.task + 0x1C), parked) << "the thrower untouched";
    }
}

}  // namespace
