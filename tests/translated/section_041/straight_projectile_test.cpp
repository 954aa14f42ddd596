// The straight projectile: the landing marker at its slot's point, a failed
// creation freeing its slot, the launch taking the actor's part 6 with the
// shared object array collected again for the projectile, and the flight
// (trail pacing and cycle, colour wrap, horizontal push, the second actor's
// byte, arrival with slot state 2).
#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// The states are listed in flight order: start builds the objects and the marker, launch counts
// down and places the projectile, fly moves it, and impact is the state reached on arrival.
constexpr uint32_t start = 0x802492E8, launch = 0x8024951C, fly = 0x80249704, impact = 0x80249A58;
constexpr uint32_t shot_push = 0x8025C7E0, burst_near = 0x8025C6FD;

class Scene41Projectile : public Scene41Test {
protected:
    // The base set-up runs first and the projectile's data goes on top of it. The player is parked
    // far away at (900, 900), so no push happens unless a test moves him closer.
    void SetUp() override {
        Scene41Test::SetUp();
        write_bank(3, 0x0003, 0x1003, 8);
        write_bank(976, 0x03D0, 0x13D0, 8);
        mem.write_f32(0x8025C5E0, 1.5f);
        mem.write_f32(0x8025C5E4, 0.75f);
        // The word is written whole, but the push is its lower halfword. Memory is big-endian, so
        // 0x0000002A puts 0 at 0x8025C7E0 and 42 at 0x8025C7E2.
        mem.write_u32(shot_push, 0x0000002A);  // the push halfword 0x8025C7E2 = 42
        place_player(900.0f, 0.0f, 900.0f);
    }
    // Slot `n` filled for a throw at (x, y, z) with `yaw`; a projectile task in `state` naming it.
    uint32_t thrown(uint32_t n, int32_t x, int32_t y, int32_t z, int32_t yaw, uint32_t state = start) {
        // A slot is 20 bytes: the state byte at +0, then x, y, z and yaw as whole words from +4 to
        // +0x10. Slot 4, for example, starts 80 bytes into the table.
        const uint32_t s = var::projectile_slots + 20 * n;
        mem.write_u8(s, 1);
        mem.write_words(s + 4, {static_cast<uint32_t>(x), static_cast<uint32_t>(y), static_cast<uint32_t>(z),
                                static_cast<uint32_t>(yaw)});
        const uint32_t t = spawn(state);
        // The slot number is stored after the spawn but before any frame runs, because the start
        // state uses it to find the landing point.
        mem.write_u16(t + 0x90, static_cast<uint16_t>(n));
        return t;
    }
    // The state byte is 1 for a slot in use, 2 once its projectile has arrived, and 0 when a
    // failed creation has freed it.
    uint8_t slot_state(uint32_t n) const { return mem.u8(var::projectile_slots + 20 * n); }
};

TEST_F(Scene41Projectile, TheStartPlacesTheLandingMarkerAtItsSlot) {
    mem.write_u16(game_state + 0x104, 0x1FF);
    mem.write_u8(0x8025C705, 6);
    // The yaw word has a nonzero upper half on purpose. The marker must take just the low half,
    // 0x0800 = 2048, and a copy of the wrong half would give 0x1234.
    const uint32_t t = thrown(4, 100, 0, -50, 0x12340800);  // low half 2048
    frame();
    ASSERT_EQ(handler(t), launch);
    EXPECT_EQ(mem.u8(t + 0x35), 0xFF);
    EXPECT_EQ(mem.u16(game_state + 0x104), 0x200);
    EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
    const uint32_t k = scenery(t, 1);
    // The slot holds whole numbers and the record holds floats, so the start converts the point:
    // 100, 0, -50 become 100.0, 0.0, -50.0.
    EXPECT_EQ(mem.f32(k + 0x04), 100.0f);
    EXPECT_EQ(mem.f32(k + 0x08), 0.0f);
    EXPECT_EQ(mem.f32(k + 0x0C), -50.0f);
    EXPECT_EQ(mem.u16(k + 0x12), 2048);
    EXPECT_EQ(mem.u16(k + 0x10), 6144);
    EXPECT_EQ(mem.u32(k + 0x28), 0x210u) << "bank 3 entry 2";
    EXPECT_EQ(mem.u32(k + 0x24), 256u);
    EXPECT_EQ(mem.u32(k + 0x30), 0x8017B6C0u | 0x40000000u);
    EXPECT_EQ(mem.u32(object_of(t, 1) + 0x24), 0x80000A00u);
    for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + off), 1.5f);
    EXPECT_EQ(mem.u32(k + 0x48), 0xFF0000FFu);
    EXPECT_NE(mem.u32(k + 0x40), 0u) << "the bank-976 entry resolved";
    EXPECT_EQ(mem.u16(t + 0x98), 2) << "variant from the counter";
    EXPECT_EQ(mem.u16(t + 0x92), 8);
    EXPECT_EQ(slot_state(4), 1);
    // Object 1 is the landing marker and object 0 the projectile. Objects 2 to 10 must exist
    // already, because the flight uses them as trail pieces and creates none of its own.
    for (uint32_t i = 2; i < 11; ++i) EXPECT_NE(object_of(t, i), 0u) << i;
}

TEST_F(Scene41Projectile, AFailedCreationFreesTheSlotAndEndsTheTask) {
    PatchedEntryFake creator(s6::create_object_wrapper_address, s6::create_object_wrapper);
    // The fourth creation answers 0, well short of the eleven objects a projectile needs. This
    // places the failure midway, after some objects have been handed out.
    creator.script_returns({0x00579000, 0x00579100, 0x00579200}, 0);  // three nonzero answers, then none
    PatchedEntryFake destroy(s6::destroy_task_address, s6::destroy_task);
    mem.write_u16(game_state + 0x104, 7);
    const uint32_t t = thrown(2, 1, 2, 3, 0);
    // The state is called once directly, with the creator and the destroyer both replaced. The
    // task memory therefore survives the destroy call, and its unchanged handler can still be read
    // afterwards.
    call_state(start, t);
    EXPECT_EQ(creator.calls().size(), 4u) << "stops at the first failure";
    EXPECT_EQ(slot_state(2), 0);
    ASSERT_EQ(destroy.calls().size(), 1u);
    EXPECT_EQ(destroy.calls()[0].a0, t);
    EXPECT_EQ(handler(t), start);
    EXPECT_EQ(mem.u16(game_state + 0x104), 8) << "the counter stays incremented";
}

TEST_F(Scene41Projectile, TheLaunchTakesTheActorsPart6WithTheArrayCollectedAgain) {
    const testbench::SceneActor a = actor(0x80240C38, 8);
    mem.write_u32(var::actor_task, a.task);
    // These are two fields the launch writes in its own object 0, the entry at +0x28 and the size
    // float at +0x18. If the shared array still held the actor's objects at that point, the launch
    // would overwrite them here.
    const std::vector<uint32_t> actor_before{mem.u32(a.records[0] + 0x28), mem.u32(a.records[0] + 0x18)};
    part_point[0] = 11.0f;
    part_point[1] = 22.0f;
    part_point[2] = 33.0f;
    const uint32_t t = thrown(0, 100, 0, 100, 0);
    frame();
    ASSERT_EQ(handler(t), launch);
    // The countdown at +0x92 starts at 8 and reaches 0 after eight frames with the task still
    // waiting. The ninth frame does the launch.
    frames(8);
    EXPECT_EQ(handler(t), launch) << "8 counted frames";
    EXPECT_EQ(mem.u16(t + 0x92), 0);
    // The slot state is set to an odd value so that the 1 found after the launch must have been
    // written by the launch and cannot be left over from the start.
    mem.write_u8(var::projectile_slots, 9);
    frame();
    ASSERT_EQ(handler(t), fly);
    const testbench::RecordedCall& part = more->part_position.calls().back();
    EXPECT_EQ(part.a2, a.model) << "the actor's record";
    EXPECT_EQ(part.a3, 6u);
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.f32(k + 0x04), 11.0f);
    EXPECT_EQ(mem.f32(k + 0x08), 22.0f);
    EXPECT_EQ(mem.f32(k + 0x0C), 33.0f);
    EXPECT_EQ(mem.u32(k + 0x28), 0x410u) << "bank 3 entry 4 on the projectile's own object 0";
    EXPECT_EQ(mem.u32(k + 0x24), 0x60300u);
    EXPECT_EQ(mem.u32(k + 0x30), 0x80258FE0u | 0x40000000u);
    for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + off), 0.75f);
    EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(k + 0x4C) >> 8, 0xFF0000u);
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(a.records[0] + 0x28), mem.u32(a.records[0] + 0x18)}), actor_before)
        << "the actor's objects untouched";
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
    EXPECT_EQ(slot_state(0), 1);
    // The halfword at +0x92 changes its use here. It was the launch countdown and is now the
    // number of the next trail object, which starts at 2 because objects 0 and 1 are the
    // projectile and the marker.
    EXPECT_EQ(mem.u16(t + 0x92), 2);
    EXPECT_EQ(mem.u16(t + 0x94), 0);
    EXPECT_EQ(a0s(more->sound_alt).size(), 1u) << "the launch sound";
}

// With no actor task recorded there is no part to ask for, so the launch skips the position and
// still sets up the rest of object 0. The planted -7 would be lost if a position were written
// anyway.
TEST_F(Scene41Projectile, WithoutAnActorTaskObject0StaysWhereItIs) {
    const uint32_t t = thrown(0, 100, 0, 100, 0);
    frame();
    // Zeroing the countdown makes the next frame the launch, without waiting for the eight counted
    // frames.
    mem.write_u16(t + 0x92, 0);
    const uint32_t k = scenery(t, 0);
    mem.write_f32(k + 0x04, -7.0f);
    more->part_position.clear_calls();
    frame();
    ASSERT_EQ(handler(t), fly);
    EXPECT_TRUE(more->part_position.calls().empty());
    EXPECT_EQ(mem.f32(k + 0x04), -7.0f);
    EXPECT_EQ(mem.u32(k + 0x28), 0x410u);
}

TEST_F(Scene41Projectile, TheFlightPacesItsTrailPushesAndLands) {
    const uint32_t t = thrown(3, 0, 0, 200, 0);
    frame();
    mem.write_u16(t + 0x92, 0);
    frame();  // launched at part_point (0, 0, 0)
    ASSERT_EQ(handler(t), fly);
    // The byte starts at 20 so that one step of -30 goes below zero: 20 - 30 = -10, which a byte
    // holds as 246.
    for (uint32_t i = 6; i <= 10; ++i) mem.write_u8(scenery(t, i) + 0x4C, 20);
    const testbench::SceneActor second = actor(0x80240C38, 1);
    mem.write_u32(var::creature_task, second.task);
    // The path runs along z from 0 to 200, so the second actor stands beside its middle. On the
    // first frame it is about 100 units away and the byte stays 0; the projectile later passes it
    // at a little over 19 units.
    mem.write_f32(second.records[0] + 0x04, 19.0f);  // 20 units off the line but close once it passes
    mem.write_f32(second.records[0] + 0x0C, 100.0f);
    // The height of 500 shows that the push measures distance on the ground alone. With height
    // included, the player would be far out of reach and no push would be recorded.
    place_player(9.0f, 500.0f, 0.0f);  // 9 units away horizontally, far above
    frame();
    EXPECT_EQ(mem.u8(scenery(t, 6) + 0x4C), 246) << "20 - 30 wraps";
    EXPECT_EQ(mem.u8(scenery(t, 6) + 0x4E), 30);
    ASSERT_EQ(push->calls().size(), 1u);
    EXPECT_EQ(push->calls()[0].a3, 42u);
    EXPECT_EQ(mem.f32(t + 0x48), 8.0f) << "8.0 a frame toward the point (the task's z velocity)";
    EXPECT_EQ(mem.u32(scenery(t, 2) + 0x28), 0x410u) << "a trail piece on the first flight frame";
    EXPECT_EQ(mem.f32(scenery(t, 2) + 0x18), 0.5f);
    EXPECT_EQ(mem.u16(t + 0x92), 3);
    ASSERT_EQ(more->animation.calls().size(), 1u);
    const auto& an = more->animation.calls()[0];
    EXPECT_EQ(an.a1, 976u);
    EXPECT_EQ(an.a2, 7u);
    // The argument is compared as raw bits; 0x3EE66666 is 0.45 as a float.
    EXPECT_EQ(an.a3, 0x3EE66666u);
    EXPECT_EQ(an.stack[0], 2u);
    EXPECT_EQ(an.stack[1], 2u);
    place_player(900.0f, 0.0f, 900.0f);
    frame();
    EXPECT_EQ(mem.u16(t + 0x92), 3) << "no piece on an odd frame";
    EXPECT_EQ(more->animation.calls().size(), 1u);
    EXPECT_EQ(var_u8(burst_near), 0);
    // On to the landing point: the trail cycles over 2..10, the byte is raised passing the second actor.
    // The task's motion is applied here as its motion handler would: object 0 moves by the velocity.
    std::vector<uint16_t> next_piece;
    const uint32_t o0 = scenery(t, 0);
    // At 8 units a frame the 200 units take 25 steps, so 40 is just a bound that stops the loop if
    // the projectile never arrives.
    for (int f = 0; f < 40 && handler(t) == fly; ++f) {
        // The state sets the velocity at +0x40 but does not move the object itself. Without this
        // addition object 0 would stay at z = 0 and the landing would never be reached.
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(o0 + 4 + 4 * i, mem.f32(o0 + 4 + 4 * i) + mem.f32(t + 0x40 + 4 * i));
        frame();
        next_piece.push_back(mem.u16(t + 0x92));
    }
    EXPECT_EQ(handler(t), impact);
    EXPECT_EQ(slot_state(3), 2);
    EXPECT_EQ(var_u8(burst_near), 1);
    EXPECT_EQ(mem.f32(scenery(t, 0) + 0x0C), 200.0f) << "on the point";
    bool cycled = false;
    // A piece is placed every second frame, so the nine trail objects are used up on flight frame
    // 17, when the number goes from 10 back to 2. The flight is long enough for that step to
    // appear in the list.
    for (size_t i = 1; i < next_piece.size(); ++i) {
        EXPECT_TRUE(next_piece[i] >= 2 && next_piece[i] <= 10) << next_piece[i];
        if (next_piece[i - 1] == 10 && next_piece[i] == 2) cycled = true;
    }
    EXPECT_TRUE(cycled) << "after object 10 the trail starts again at 2";
}

TEST_F(Scene41Projectile, AProjectileWithinOneStepArrivesInItsFirstFlightFrameWithoutATrail) {
    // The point is 5 units away, less than the 8 of one step, so the arrival is found before a
    // trail piece or an animation is started.
    const uint32_t t = thrown(1, 0, 0, 5, 0);
    frame();
    mem.write_u16(t + 0x92, 0);
    frame();
    ASSERT_EQ(handler(t), fly);
    frame();
    EXPECT_EQ(handler(t), impact);
    EXPECT_EQ(slot_state(1), 2);
    EXPECT_TRUE(more->animation.calls().empty());
    EXPECT_EQ(mem.u32(scenery(t, 2) + 0x28), 0u) << "no trail piece";
    EXPECT_EQ(mem.u16(t + 0x94), 0);
}

TEST_F(Scene41Projectile, EachStateWritesOnlyTheTaskSlotObjectsAndModuleByte) {
    using testbench::GuestRange;
    const uint32_t t = thrown(5, 0, 0, 200, 0);
    // Just the state byte of the slot may change. A write to the point or the yaw behind it would
    // be reported.
    const GuestRange slot{var::projectile_slots + 20 * 5, 1};
    auto objects = [&] {
        std::vector<GuestRange> r;
        for (uint32_t i = 0; i < 11; ++i) r.push_back({scenery(t, i), 0x50});
        for (uint32_t i = 0; i < 11; ++i) r.push_back({object_of(t, i) + 0x24, 4});  // the sort keys
        return r;
    };
    struct Row {
        const char* name;
        uint32_t state, next;
    };
    // The rows share one task and depend on their order, since the launch and the flight work on
    // the objects that the start has created.
    for (const Row& r : {Row{"start", start, launch}, Row{"launch", launch, fly}, Row{"fly", fly, fly}}) {
        SCOPED_TRACE(r.name);
        // The launch row needs its countdown at 0 to pass on in a single call. For the other rows
        // the line writes back the value already there.
        mem.write_u16(t + 0x92, r.state == launch ? 0 : mem.u16(t + 0x92));
        mem.write_u32(t + 0x1C, r.state);
        // The shared array is filled before the snapshot is taken, so the collecting itself does
        // not count as a change made by the state.
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {t, object_array});
        std::vector<GuestRange> allowed{{t + 0x1C, 4},  {t + 0x28, 2},   {t + 0x2C, 4}, {t + 0x35, 1},
                                        {t + 0x40, 12}, {t + 0x90, 0x10}, slot,          {0x8025C705, 1},
                                        {0x8025C6FD, 1}, {game_state + 0x104, 2},
                                        {0x800CBAF0, 0x40}};  // the sound driver's parameter queue and its count (steering)
        // Creating objects touches the pool, the kernel's lists and the task's link at +0x24, so
        // these are open to the start alone. The later states are held to the existing records and
        // sort keys.
        if (r.state == start) {
            allowed.insert(allowed.end(), {pool_heap, kernel_lists, {t + 0x24, 4}});
        } else {
            const std::vector<GuestRange> o = objects();
            allowed.insert(allowed.end(), o.begin(), o.end());
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), r.next);
    }
}

}  // namespace
