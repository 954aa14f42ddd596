// The target marker: the bank wait with the actor's bank value (0 without an
// actor), the white marker object, the first showing at the centre, and the
// follow: the walking pace, the stop within 5, the clamp to +-390 (at or beyond
// the bound set to it), the published point, and no motion without an actor.
#include <bit>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// The states run in this order: wait for the bank, build the object, wait to be shown, then follow
// the player. The last one keeps itself as its handler.
constexpr uint32_t marker_start = 0x80248938, marker_setup = 0x80248998, marker_wait = 0x80248AD0,
                   marker_follow = 0x80248B4C;
// The point is four floats in a row, x, y, z and yaw, 16 bytes in all. The word at marker_task
// holds the address of the marker's task.
constexpr uint32_t marker_task = 0x8025C6E8, marker_point = 0x8025C70C;

class Scene41Marker : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        write_bank(3, 0x0003, 0x1003, 8);
        write_bank(976, 0x03D0, 0x13D0, 8);
        mem.write_f32(0x8025C5DC, 2.25f);
    }
    // A marker task through its set-up, in `state`.
    uint32_t marker(uint32_t state) {
        // One frame of the set-up builds the object that the later states need. Overwriting the
        // handler at +0x1C afterwards puts the task straight into the wanted state.
        const uint32_t t = spawn(marker_setup);
        frame();
        mem.write_u32(t + 0x1C, state);
        return t;
    }
};

TEST_F(Scene41Marker, TheStartWaitsForTheBankWithTheActorsBankValue) {
    struct Row {
        const char* name;
        bool actor;
        uint32_t value;
    };
    for (const Row& r : {Row{"with the actor", true, 0x1234}, Row{"without an actor", false, 0}}) {
        SCOPED_TRACE(r.name);
        // The actor word is cleared at the top of each row, so the second row does not inherit the
        // actor made by the first.
        mem.write_u32(var::actor_task, 0);
        if (r.actor) {
            const uint32_t a = main_actor(500.0f, 500.0f);
            mem.write_u16(a + 0x72, 0x1234);
        }
        const uint32_t t = spawn(marker_start);
        // The bank answers 0 twice and then 1, so the task must wait exactly two frames and move
        // on in the third.
        more->type_bank.script_returns({0, 0}, 1);
        for (int f = 0; f < 2; ++f) {
            // Clearing the word before each waiting frame shows that the state stores its task
            // again every time, and not just on its first run.
            mem.write_u32(marker_task, 0);
            frame();
            EXPECT_EQ(var_u32(marker_task), t) << "rewritten every frame";
            EXPECT_EQ(handler(t), marker_start);
        }
        frame();
        EXPECT_EQ(handler(t), marker_setup);
        const auto& c = more->type_bank.calls().back();
        EXPECT_EQ(c.a1, 0x80126EACu);
        EXPECT_EQ(c.a2, r.value);
        EXPECT_EQ(c.a3, 976u);
        EXPECT_EQ(mem.u16(t + 0x28) & 1, 1);
        retire(t);
        more->type_bank.clear_calls();
    }
}

TEST_F(Scene41Marker, TheSetupBuildsTheWhiteMarkerAndWaitsToBeShown) {
    const uint32_t t = spawn(marker_setup);
    frame();
    ASSERT_EQ(handler(t), marker_wait);
    const uint32_t k = scenery(t, 0);
    EXPECT_EQ(mem.u32(k + 0x28), 0x210u);
    EXPECT_NE(mem.u32(k + 0x40), 0u);
    EXPECT_EQ(mem.u32(k + 0x24), 256u);
    EXPECT_EQ(mem.u32(k + 0x30), 0x8017B6C0u | 0x40000000u);
    EXPECT_EQ(mem.u32(object_of(t, 0) + 0x24), 0x80000A00u);
    for (uint32_t off : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(k + off), 2.25f);
    EXPECT_EQ(mem.u16(k + 0x10), 6144);
    EXPECT_EQ(mem.u32(k + 0x48), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x20, 0x20u);
    // Shown for the first time with an actor: the centre, visible.
    main_actor(500.0f, 500.0f);
    // A stale x of 77 is planted so that the 0 found after the first showing proves the marker was
    // moved to the centre.
    mem.write_f32(k + 0x04, 77.0f);
    // With the show word still 0 the task stays in its wait state, even though an actor is
    // present.
    frames(3);
    EXPECT_EQ(handler(t), marker_wait);
    mem.write_u32(var::marker, 1);
    frame();
    ASSERT_EQ(handler(t), marker_follow);
    EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), 1);
    EXPECT_EQ(mem.f32(k + 0x04), 0.0f);
    EXPECT_EQ(mem.f32(k + 0x08), 200.0f);
    EXPECT_EQ(mem.f32(k + 0x0C), 0.0f);
}

// The follow does two separate jobs. Copying the show word to the object's visible byte works
// without an actor, while moving and publishing the point need one.
TEST_F(Scene41Marker, ShownWithoutAnActorItOnlyShowsAndHides) {
    const uint32_t t = marker(marker_wait);
    const uint32_t k = scenery(t, 0);
    mem.write_f32(k + 0x04, 77.0f);
    mem.write_u32(var::marker, 1);
    // The -1 in the published x and the 77 in the position are markers for untouched memory. The
    // player is put 300 units away, a distance that would start the marker walking if an actor
    // were there.
    mem.write_f32(marker_point, -1.0f);
    place_player(300.0f, 0.0f, 0.0f);
    frame();
    ASSERT_EQ(handler(t), marker_follow);
    EXPECT_EQ(mem.f32(k + 0x04), 77.0f) << "keeps its position";
    for (uint32_t shown : {1u, 0u, 1u}) {
        mem.write_u32(var::marker, shown);
        frame();
        EXPECT_EQ(mem.u8(object_of(t, 0) + 0x22), shown);
        EXPECT_EQ(mem.f32(k + 0x04), 77.0f);
        EXPECT_EQ(mem.f32(t + 0x40), 0.0f) << "no velocity";
        EXPECT_EQ(mem.f32(marker_point), -1.0f) << "no point published";
    }
}

TEST_F(Scene41Marker, TheFollowClampsToTheSquareAndPublishesItsPoint) {
    // An actor must exist or the follow would neither move, clamp nor publish.
    main_actor(1000.0f, 1000.0f);
    struct Row {
        float x, z, cx, cz;  // the position before the frame and after the clamp
    };
    // The rows go past the bound on either side, sit exactly on it and stop just short of it. 395
    // is pulled back to 390, -500 to -390, and 389.5 stays as it is.
    const std::vector<Row> rows{{395.0f, 0.0f, 390.0f, 0.0f},     {390.0f, -390.0f, 390.0f, -390.0f},
                                {-500.0f, 12.0f, -390.0f, 12.0f}, {100.0f, 391.0f, 100.0f, 390.0f},
                                {389.5f, -389.5f, 389.5f, -389.5f}};
    const uint32_t t = marker(marker_follow);
    const uint32_t k = scenery(t, 0);
    place_player(0.0f, 0.0f, 0.0f);
    for (const Row& r : rows) {
        SCOPED_TRACE(std::to_string(r.x) + ", " + std::to_string(r.z));
        mem.write_f32(k + 0x04, r.x);
        mem.write_f32(k + 0x08, 200.0f);
        mem.write_f32(k + 0x0C, r.z);
        // The yaw and the velocity are reset for every row, so the turn and the speed checked
        // below come from this call and not from the row before.
        mem.write_u16(k + 0x12, 1000);
        mem.write_f32(t + 0x40, 0.0f);
        mem.write_f32(t + 0x48, 0.0f);
        // Calling the state alone applies no motion, so the position read afterwards is exactly
        // the clamped one, with no step of the new velocity added.
        call_state(marker_follow, t);
        EXPECT_EQ(mem.f32(k + 0x04), r.cx);
        EXPECT_EQ(mem.f32(k + 0x0C), r.cz);
        EXPECT_EQ(mem.f32(marker_point), r.cx);
        EXPECT_EQ(mem.f32(marker_point + 4), 200.0f);
        EXPECT_EQ(mem.f32(marker_point + 8), r.cz);
        // The yaw halfword is read as signed before it becomes a float. An angle stored as 0xC000
        // must be published as -16384, not 49152.
        const int16_t yaw = static_cast<int16_t>(mem.u16(k + 0x12));
        EXPECT_EQ(mem.f32(marker_point + 12), static_cast<float>(yaw));
        EXPECT_NE(yaw, 1000) << "turned toward the player";
        const float vx = mem.f32(t + 0x40), vz = mem.f32(t + 0x48);
        // The speed is taken over x and z, and 3.0 squared is 9. The small tolerance allows for
        // rounding in the direction, which differs from row to row.
        EXPECT_NEAR(vx * vx + vz * vz, 9.0f, 1e-3f) << "3.0 a frame";
    }
}

TEST_F(Scene41Marker, TheMarkerKeepsItsVelocityBetween5And20AndStopsWithin5) {
    main_actor(1000.0f, 1000.0f);
    const uint32_t t = marker(marker_follow);
    const uint32_t k = scenery(t, 0);
    struct Row {
        float px;  // the player at (px, 0, 0), the marker at the origin
        bool turned, stopped;
    };
    // At 12 the marker neither turns nor stops and coasts on its old velocity. At exactly 20 it
    // turns, so that bound belongs to walking, and at 4.9 it stops without turning.
    for (const Row& r : {Row{12.0f, false, false}, Row{20.0f, true, false}, Row{4.9f, false, true}}) {
        SCOPED_TRACE(r.px);
        mem.write_f32(k + 0x04, 0.0f);
        mem.write_f32(k + 0x0C, 0.0f);
        // The yaw of 4096 and the uneven velocity are values the state would not leave by
        // accident, so an unchanged field can be told from a rewritten one.
        mem.write_u16(k + 0x12, 4096);
        mem.write_f32(t + 0x40, -1.5f);
        mem.write_f32(t + 0x48, 2.5f);
        place_player(r.px, 0.0f, 0.0f);
        call_state(marker_follow, t);
        EXPECT_EQ(mem.u16(k + 0x12) != 4096, r.turned);
        if (r.stopped) {
            EXPECT_EQ(mem.f32(t + 0x40), 0.0f);
            EXPECT_EQ(mem.f32(t + 0x48), 0.0f);
        } else if (!r.turned) {
            EXPECT_EQ(mem.f32(t + 0x40), -1.5f) << "the last velocity kept";
            EXPECT_EQ(mem.f32(t + 0x48), 2.5f);
        }
    }
}

TEST_F(Scene41Marker, EachStateWritesOnlyItsFields) {
    using testbench::GuestRange;
    // The actor, the show word and the distant player are all in place before the first row, so
    // every state takes its full path: the wait passes on at once and the follow really walks and
    // publishes.
    main_actor(1000.0f, 1000.0f);
    mem.write_u32(var::marker, 1);
    place_player(300.0f, 0.0f, 0.0f);
    const uint32_t t = spawn(marker_start);
    struct Row {
        const char* name;
        uint32_t state, next;
    };
    for (const Row& r : {Row{"start", marker_start, marker_setup}, Row{"setup", marker_setup, marker_wait},
                         Row{"wait", marker_wait, marker_follow}, Row{"follow", marker_follow, marker_follow}}) {
        SCOPED_TRACE(r.name);
        mem.write_u32(t + 0x1C, r.state);
        call(s6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        call(r.state, {t, object_array});
        std::vector<GuestRange> allowed{{t + 0x1C, 4}, {t + 0x28, 2}, {t + 0x2C, 4}, {t + 0x40, 12},
                                        {marker_task, 4}, {marker_point, 16}};
        if (r.state == marker_setup) {
            allowed.insert(allowed.end(), {pool_heap, kernel_lists, {t + 0x24, 4}});
        } else if (mem.u32(t + 0x24) != 0) {
            // In the start row the task has no object yet and +0x24 is 0, so there is no record to
            // look up. The later rows may change the record and the visible byte.
            allowed.insert(allowed.end(), {{scenery(t, 0), 0x50}, {object_of(t, 0) + 0x22, 1}});
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        EXPECT_EQ(handler(t), r.next);
    }
}

}  // namespace
