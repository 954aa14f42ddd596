// The large actor's director: one table over the ring sets (creature present,
// gone, stunned), the strict ring bounds, the marker test and the volley bit;
// the same-frame double hand-over of the marker shot and the inner ring.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "scene41_fixture.h"

namespace {

using namespace scene41_test;

// Checks how the director chooses the next handler from the player's distance, the marker's
// position and the gone and stunned flags. A table test sets these words for a new actor, runs one
// frame and compares handler, marker word, yaw and contact arguments. The remaining tests cover
// the early exit on a pending contact test, two hand-overs forced into one frame by scripted ring
// answers, and the limits on which memory a frame may change.
constexpr uint32_t director = 0x8024564C, face_player_a = 0x80246964, face_player_b = 0x80246C5C,
                   aim_at_marker = 0x80247C54, volley_aim = 0x80247FEC, turn_to_player = 0x80246F24,
                   face_for_charge = 0x802462CC;
constexpr uint32_t marker_x = 0x8025C70C, marker_z = 0x8025C714;

class Scene41Director : public Scene41Test {
protected:
    void SetUp() override {
        Scene41Test::SetUp();
        // The two tables get different high halves, so the a2 of the contact call reveals which
        // was read: 0x3333 when stunned, 0x4444 otherwise.
        for (uint32_t i = 0; i < 3; ++i) mem.write_u32(0x80258F0C + 4 * i, 0x33330000 + i);
        for (uint32_t i = 0; i < 3; ++i) mem.write_u32(0x80258F3C + 4 * i, 0x44440000 + i);
        // The radii are stored squared, 400 for 20 and 900 for 30, and compared with the squared
        // distance between player and marker.
        mem.write_f32(0x8025C594, 400.0f);  // marker test, creature gone: within 20
        mem.write_f32(0x8025C598, 900.0f);  // creature present: within 30
    }
    // Calls the guest's own arctangent, so the expected direction carries the same rounding as the
    // code under test.
    int16_t direction_to(float x, float z) {
        return static_cast<int16_t>(call(s6::atan2_13bit_address, {testbench::F32{x}, testbench::F32{z}}).v0_s32());
    }
};

TEST_F(Scene41Director, TheRingsCreatureAndMarkerPickTheNextBehaviour) {
    struct Row {
        const char* name;
        uint8_t gone, stunned;
        float px, pz, mx, mz;
        uint16_t volley_bit;
        uint32_t next;   // 0: stays in the director
        // The 7 works as a sentinel because the director itself writes only 0 or 1 in these rows.
        int32_t marker;  // scene41_marker_shown after the frame (7: untouched)
        bool turned;
    };
    // Rings are 630, 108 and 54 with the creature present, and 270, 234, 108 and 54 with it gone.
    // A distance equal to a radius counts as outside, so 630 hands over but 54 does not. The
    // marker rows separate the two radii: a player at 300, 0 and a marker at 310, 20 give 100 +
    // 400 = 500, inside 900 but not 400; 250 against 275 gives 625, which fails once the creature
    // is gone.
    const std::vector<Row> rows{
        {"present, beyond the outer ring", 0, 0, 700.0f, 0.0f, 0.0f, -900.0f, 0, face_player_b, 7, false},
        {"present, exactly on the outer ring", 0, 0, 0.0f, 630.0f, 0.0f, -900.0f, 0, face_player_b, 7, false},
        {"present, between the rings, away from the marker", 0, 0, 300.0f, 0.0f, 0.0f, -900.0f, 0, 0, 1, true},
        {"present, between the rings, at the marker", 0, 0, 300.0f, 0.0f, 310.0f, 20.0f, 0, aim_at_marker, 1, true},
        {"present, at the marker with the volley bit", 0, 0, 300.0f, 0.0f, 310.0f, 20.0f, 1, aim_at_marker, 1, true},
        {"present, exactly on the middle ring", 0, 0, 108.0f, 0.0f, 0.0f, -900.0f, 0, 0, 1, true},
        {"present, between 54 and 108", 0, 0, 80.0f, 0.0f, 80.0f, 0.0f, 0, 0, 0, true},
        {"present, exactly on the inner ring", 0, 0, 54.0f, 0.0f, 0.0f, -900.0f, 0, 0, 0, true},
        {"present, inside the inner ring", 0, 0, 40.0f, 0.0f, 0.0f, -900.0f, 0, turn_to_player, 0, false},
        {"gone, exactly on the outer ring", 1, 0, 270.0f, 0.0f, 0.0f, -900.0f, 0, face_player_a, 7, false},
        {"gone, between the rings, at the marker, volley", 1, 0, 250.0f, 0.0f, 260.0f, 0.0f, 1, volley_aim, 1, false},
        {"gone, between the rings, at the marker", 1, 0, 250.0f, 0.0f, 260.0f, 0.0f, 0, aim_at_marker, 1, false},
        {"gone, marker at the present-creature radius", 1, 0, 250.0f, 0.0f, 275.0f, 0.0f, 0, 0, 1, true},
        {"gone, exactly on the middle ring", 1, 0, 234.0f, 0.0f, 0.0f, -900.0f, 0, 0, 1, true},
        {"gone, between 108 and 234", 1, 0, 150.0f, 0.0f, 0.0f, -900.0f, 0, 0, 0, true},
        {"gone, exactly on the charge ring", 1, 0, 108.0f, 0.0f, 0.0f, -900.0f, 0, 0, 0, true},
        {"gone, between 54 and 108", 1, 0, 80.0f, 0.0f, 0.0f, -900.0f, 0, face_for_charge, 0, false},
        {"gone, inside the inner ring", 1, 0, 40.0f, 0.0f, 0.0f, -900.0f, 0, turn_to_player, 0, false},
        {"stunned, beyond the outer ring", 0, 1, 700.0f, 0.0f, 0.0f, -900.0f, 0, 0, 7, false},
        {"stunned, inside the inner ring", 0, 1, 40.0f, 0.0f, 0.0f, -900.0f, 0, 0, 7, false},
        {"stunned, creature gone, at the marker", 1, 1, 250.0f, 0.0f, 260.0f, 0.0f, 1, 0, 7, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = actor(director, 1);
        // An offset of 2000 is less than half of the 8192-unit circle and far more than one step,
        // so a turning frame moves the full 22 units.
        const int16_t yaw = static_cast<int16_t>(direction_to(r.px, r.pz) + 2000);
        mem.write_u16(a.records[0] + 0x12, static_cast<uint16_t>(yaw));
        mem.write_u8(var::gone, r.gone);
        mem.write_u8(var::stunned, r.stunned);
        mem.write_u32(var::marker, 7);
        mem.write_f32(marker_x, r.mx);
        mem.write_f32(marker_z, r.mz);
        mem.write_u16(game_state + 0x30, r.volley_bit);
        place_player(r.px, 0.0f, r.pz);
        // Exactly one contact call per row is expected below, so those of earlier rows must go.
        more->contact.clear_calls();
        call_state(director, a.task);
        EXPECT_EQ(handler(a.task), r.next == 0 ? director : r.next);
        EXPECT_EQ(static_cast<int32_t>(var_u32(var::marker)), r.marker);
        // The cast back to 16 bits keeps the difference small even if the yaw wraps; the sign is
        // dropped because only the step size matters.
        const int turn = static_cast<int16_t>(mem.u16(a.records[0] + 0x12) - yaw);
        EXPECT_EQ(std::abs(turn), r.turned ? 22 : 0) << turn;
        EXPECT_EQ(mem.u16(a.model + 0x78), r.next != 0 ? 1 : 0) << "a hand-over arms the contact test";
        // The 0x80 bit is set while the director keeps the actor and cleared by a hand-over.
        EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, r.next != 0 ? 0u : 0x80u);
        ASSERT_EQ(more->contact.calls().size(), 1u);
        // The contact test runs even when stunned, only with the other table.
        EXPECT_EQ(more->contact.calls()[0].a2, r.stunned ? 0x33330000u : 0x44440000u);
        EXPECT_EQ(more->contact.calls()[0].stack[1], 10u);
        retire(a.task);
    }
}

// At distance 700 the rings would hand over to face_player_b, so staying in the director with the
// marker still 7 proves they were not consulted.
TEST_F(Scene41Director, APendingContactTestEndsTheFrameBeforeTheRings) {
    const testbench::SceneActor a = actor(director, 1);
    mem.write_u32(var::marker, 7);
    place_player(700.0f, 0.0f, 0.0f);
    more->contact.script_returns({1}, 0);
    call_state(director, a.task);
    EXPECT_EQ(handler(a.task), director);
    EXPECT_EQ(var_u32(var::marker), 7u);
    EXPECT_TRUE(services->animate_model_ended.calls().empty());
    EXPECT_EQ(mem.u32(a.task + 0x2C) & 0x80, 0x80u);
}

TEST_F(Scene41Director, TheMarkerShotAndTheInnerRingCanBothHandOverInOneFrame) {
    // Ring answers outer yes, middle no, inner yes: both hand-overs run, the later wins.
    PatchedEntryFake rings(s11::task_near_player_xz_address, s11::task_near_player_xz);
    // Real nested rings cannot answer this way, since a player inside the inner one is also inside
    // the middle one; scripting the answers is the only way to reach both hand-overs.
    rings.script_returns({1, 0, 1}, 0);
    PatchedEntryFake set_handler(s6::set_task_handler_address, s6::set_task_handler);
    const testbench::SceneActor a = actor(director, 1);
    place_player(300.0f, 0.0f, 0.0f);
    // The marker sits exactly on the player, so its distance test passes with either radius.
    mem.write_f32(marker_x, 300.0f);
    mem.write_f32(marker_z, 0.0f);
    call_state(director, a.task);
    // Both calls go through the same setter, so the second overwrites the first and turn_to_player
    // remains.
    ASSERT_EQ(set_handler.calls().size(), 2u);
    EXPECT_EQ(set_handler.calls()[0].a1, aim_at_marker);
    EXPECT_EQ(set_handler.calls()[1].a1, turn_to_player);
    EXPECT_EQ(rings.calls().size(), 3u);
    EXPECT_EQ(rings.calls()[2].a1, std::bit_cast<uint32_t>(54.0f)) << "the inner ring";
    // The marker word follows the middle ring's answer, so it stays 1 although the inner ring also
    // fired.
    EXPECT_EQ(var_u32(var::marker), 1u);
}

TEST_F(Scene41Director, AFrameWritesOnlyTheWorkFlagsMarkerYawAndHandOver) {
    using testbench::GuestRange;
    struct Row {
        const char* name;
        uint8_t stunned;
        float px;
        uint32_t next;
    };
    // The three rows cover a turn without hand-over, a hand-over, and a stunned actor that stays
    // put at a distance where it would otherwise hand over.
    for (const Row& r : {Row{"turn", 0, 300.0f, director}, Row{"hand-over", 0, 40.0f, turn_to_player},
                         Row{"stunned", 1, 40.0f, director}}) {
        SCOPED_TRACE(r.name);
        const testbench::SceneActor a = actor(director, 1);
        mem.write_u16(a.records[0] + 0x12, 3000);
        mem.write_u8(var::stunned, r.stunned);
        // Puts the marker at least 900 away from the player, so the marker shot cannot replace the
        // expected result.
        mem.write_f32(marker_z, -900.0f);
        place_player(r.px, 0.0f, 0.0f);
        mem.write_u32(a.task + 0x1C, director);
        // Done ahead of the snapshot so that its writes are not blamed on the director.
        call(s6::collect_task_objects_address, {a.task});
        testbench::MemorySnapshot before(rdram());
        call(director, {a.task, object_array});
        // The four bytes at record +0x10 include the yaw at +0x12.
        EXPECT_EQ(unexpected_changes(before, {{a.task + 0x1C, 4}, {a.task + 0x2C, 4}, {a.model + 0x78, 2},
                                              {a.records[0] + 0x10, 4}, {var::marker, 4}}),
                  "");
        EXPECT_EQ(handler(a.task), r.next);
        retire(a.task);
    }
}

}  // namespace
