// The placed object's support routines: the animation record chosen by model
// type, mode and selector (and the blend count handed on), the examine test
// (distance, facing, the request and near bits), the free-direction framing
// (radius floor, blocked directions, the fixed side view) and the camera
// lifted to the player's height, with every argument word of the goals.
#include <gtest/gtest.h>

#include <bit>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t animation_step = 0x803757E0, examines = 0x80375A04, frame_object = 0x80375B6C, player_height = 0x80375F98;
// The task here is a plain memory block, not one made by create_task. The routines are called
// directly, and the fixture fills in just the object and model words they follow.
constexpr uint32_t task = 0x80560000, model = 0x80560200, object = 0x80560300, object_rec = 0x80560400;
constexpr uint32_t player = 0x80560500, player_rec = 0x80560600, camera = 0x80560700, camera_rec = 0x80560800;
constexpr uint32_t objects_arg = 0x80561000, records = 0x80562000;
constexpr uint32_t examine_byte = gs + 0xEF4;

float as_f(uint32_t w) { return std::bit_cast<float>(w); }

class PlacedObjectSupport : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(task + 0x24, {object});
        mem.write_words(task + 0x5C, {model});
        mem.write_words(object + 0x2C, {object_rec});
        bind_player(player, player_rec);
        mem.write_words(camera + 0x2C, {camera_rec});
        mem.write_words(gs + 0xE8, {camera});
        // Every cell of the three tables points to its own record {id, halves, speed}.
        const uint32_t tables[3] = {0x80388728, 0x80388698, 0x803885D8}, sizes[3] = {72, 36, 96};
        for (uint32_t t = 0; t < 3; ++t)
            for (uint32_t off = 0; off < sizes[t]; off += 4) {
                const uint32_t rec = record_for(tables[t] + off);
                mem.write_words(tables[t] + off, {rec});
                // The first word holds the cell's address and the other two its offset in the
                // table, so a wrong row, column or table shows in the arguments handed to the
                // blend.
                mem.write_words(rec, {0x01000000u | (tables[t] + off), 0x00020000u | off, bits(0.5f + off)});
            }
    }
    // Cells lie 4 bytes apart and records 16, enough for their three words. The origin is the
    // lowest table, so the difference cannot wrap: cell 0x80388698 is 0xC0 in and gets the record
    // at 0x80562300.
    static uint32_t record_for(uint32_t cell) { return records + (cell - 0x803885D8) * 4; }
    void place(uint32_t rec, float x, float y, float z, uint16_t yaw = 0) {
        mem.write_f32(rec + 4, x);
        mem.write_f32(rec + 8, y);
        mem.write_f32(rec + 12, z);
        mem.write_u16(rec + 0x12, yaw);
    }
    void set_type(uint16_t type) { mem.write_u16(model + 0x0E, type); }
};

// ---- animation_step_by_table ----

struct StepCase {
    const char* name;
    uint16_t type;
    uint8_t mode, selector;
    uint32_t cell;   // 0: the column lies past the row
    uint32_t count;
};

// The mode gives the row and the nibble: 0 and 1 take rows 0 and 1, 2 and 3 share row 2, 4 takes
// row 0 again; even modes read the high nibble, odd ones the low. For type 45, mode 3, selector
// 0x25 the cell is 0x80388728 + 48 + 20 = 0x8038876C.
TEST_F(PlacedObjectSupport, TheRecordComesFromTheTypesTableByModeAndSelector) {
    const StepCase cases[] = {
        {"mode 4, type 47: row 0, high nibble, count 1", 47, 4, 0x25, 0x80388698 + 0 * 12 + 2 * 4, 1},
        {"mode 3, type 45: row 2, low nibble", 45, 3, 0x25, 0x80388728 + 2 * 24 + 5 * 4, 10},
        {"mode 0, other type: row 0, high nibble", 12, 0, 0x73, 0x803885D8 + 0 * 32 + 7 * 4, 10},
        {"mode 1, other type: row 1, low nibble", 12, 1, 0x73, 0x803885D8 + 1 * 32 + 3 * 4, 10},
        {"mode 2, other type: row 2, high nibble", 46, 2, 0x52, 0x803885D8 + 2 * 32 + 5 * 4, 10},
        {"mode 9 takes mode 0", 47, 9, 0x21, 0x80388698 + 0 * 12 + 2 * 4, 10},
        {"mode 255 takes mode 0", 45, 255, 0x5F, 0x80388728 + 0 * 24 + 5 * 4, 10},
        {"column 6 of a type-45 row", 45, 1, 0x06, 0, 0},
        {"column 3 of a type-47 row", 47, 0, 0x30, 0, 0},
    };
    for (const auto& c : cases) {
        // Each case runs with the blend finished and with it still pending, because the model may
        // be stepped only in the first situation.
        for (int pending : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (pending ? ", blend pending" : ", no blend pending"));
            set_type(c.type);
            testbench::PatchedEntryFake blend(s11::test_task_contact_once_address, s11::test_task_contact_once);
            testbench::PatchedEntryFake step(s6::animate_model_address, s6::animate_model);
            blend.script_returns({pending});
            // An answer unlike 0 and 1, so that a result taken from the step instead of the blend
            // would show.
            step.script_returns({77});
            const testbench::MemorySnapshot before(rdram());
            // The upper bytes are filled on purpose: mode and selector are byte arguments, and the
            // routine has to ignore the rest of the word.
            const uint32_t v0 = call_u32(animation_step, {task, objects_arg, 0xAB00u | c.mode, 0xCD00u | c.selector});
            EXPECT_EQ(unexpected_changes(before, {}), "");
            // A column past the end of the row yields 0 before either the blend or the step is
            // called.
            if (c.cell == 0) {
                EXPECT_EQ(v0, 0u);
                EXPECT_TRUE(blend.calls().empty());
                EXPECT_TRUE(step.calls().empty());
                continue;
            }
            ASSERT_EQ(blend.calls().size(), 1u);
            const auto& b = blend.calls()[0];
            EXPECT_EQ(b.a0, objects_arg);
            EXPECT_EQ(b.a1, model);
            EXPECT_EQ(b.a2, 0x01000000u | c.cell) << "the record's words by value";
            // The offset is counted from the start of the cell's own table. The tables lie at
            // rising addresses, so the highest base not above the cell is the right one.
            EXPECT_EQ(b.a3, 0x00020000u | (c.cell - (c.cell >= 0x80388728 ? 0x80388728 : c.cell >= 0x80388698 ? 0x80388698 : 0x803885D8)));
            EXPECT_EQ(b.stack[0], mem.u32(record_for(c.cell) + 8));
            EXPECT_EQ(b.stack[1] & 0xFFFF, c.count);
            EXPECT_EQ(v0, static_cast<uint32_t>(pending));
            if (pending) {
                EXPECT_TRUE(step.calls().empty()) << "no step while the blend runs";
            } else {
                ASSERT_EQ(step.calls().size(), 1u);
                EXPECT_EQ(step.calls()[0].a0, objects_arg);
                EXPECT_EQ(step.calls()[0].a1, model);
            }
        }
    }
}

// ---- player_examines_object ----

struct ExamineCase {
    const char* name;
    uint16_t type;
    float distance;  // the player stands this far along +z from the object
    uint16_t yaw;
    // Bit 0x01 is the request and 0x10 the near mark; other bits must survive. In 0x81 to 0x90 the
    // request is used up, near is set and 0x80 stays.
    uint8_t byte_before, byte_after;
    uint32_t v0;
};

// Within 12.0 the request is consumed whether or not the player faces the object, but only a
// facing player gets 1. With the object in direction 4096, yaws strictly between 2048 and 6144
// count as facing. From 12.0 on, the near bit is cleared and the request kept, except that type 45
// leaves the whole byte alone.
TEST_F(PlacedObjectSupport, ExaminingNeedsThePlayerNearFacingAndAsking) {
    const ExamineCase cases[] = {
        {"near, facing, asking", 12, 11.9f, 4096, 0x01, 0x10, 1},
        {"just inside the quarter turn", 12, 5.0f, 2049, 0x81, 0x90, 1},
        {"other side of the quarter turn", 12, 5.0f, 6143, 0x01, 0x10, 1},
        {"at the quarter turn: consumed, no", 12, 5.0f, 2048, 0x01, 0x10, 0},
        {"at three quarters: consumed, no", 12, 5.0f, 6144, 0x11, 0x10, 0},
        {"facing away: consumed, no", 12, 5.0f, 0, 0x01, 0x10, 0},
        {"near without asking", 12, 5.0f, 4096, 0x40, 0x50, 0},
        {"at 12.0 the near bit is cleared", 12, 12.0f, 4096, 0x11, 0x01, 0},
        {"far, type 45 keeps the byte", 45, 20.0f, 4096, 0x11, 0x11, 0},
        {"near, type 45 as any other", 45, 3.0f, 4096, 0x01, 0x10, 1},
    };
    // The direction from the object to a player straight along +z is 0.
    ASSERT_EQ(call_u32(s6::atan2_13bit_address, {testbench::F32{0.0f}, testbench::F32{5.0f}}) & 0x1FFF, 0u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        set_type(c.type);
        // Placed away from the origin, so that the result depends on the difference of the two
        // positions.
        place(object_rec, 3.0f, 1.0f, -4.0f);
        place(player_rec, 3.0f, 1.0f, -4.0f + c.distance, c.yaw);
        mem.write_u8(examine_byte, c.byte_before);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(examines, {task}), c.v0);
        EXPECT_EQ(mem.u8(examine_byte), c.byte_after);
        EXPECT_EQ(unexpected_changes(before, {{examine_byte, 1}}), "");
    }
}

// ---- frame_object_with_camera ----

struct Goal {
    uint32_t tag, number, owner, mode;
    std::array<uint32_t, 13> stack;
    bool operator==(const Goal&) const = default;
};
// Gathers four register and 13 stack words into one value, so that a single comparison covers the
// whole argument list.
Goal goal_of(const testbench::RecordedCall& c) {
    Goal g{c.a0, c.a1, c.a2, c.a3, {}};
    for (size_t i = 0; i < 13; ++i) g.stack[i] = c.stack[i];
    return g;
}
// The speed appears twice, ahead of the eye and ahead of the target. Floats are compared as raw
// bits, so the coordinates must match exactly.
std::array<uint32_t, 13> goal_words(float speed, std::array<float, 3> eye, std::array<float, 3> target) {
    return {1u, bits(speed), bits(eye[0]), bits(eye[1]), bits(eye[2]), bits(speed), bits(target[0]), bits(target[1]),
            bits(target[2]), bits(0.0f), bits(35.0f), 0xFFFFFFFFu, 0xFFFFFFFFu};
}

// Only the goal and the ray are faked; distance, direction and the eye's place are computed by the
// real code and show up in the recorded arguments.
class CameraFraming : public PlacedObjectSupport {
protected:
    testbench::PatchedEntryFake goal{s11::set_camera_goal_address, s11::set_camera_goal};
    testbench::PatchedEntryFake ray{s11::raycast_nearest_any_surface_address, s11::raycast_nearest_any_surface};
};

TEST_F(CameraFraming, ACloseObjectIsFramedFromTheFloorRadiusInTheDrawnDirection) {
    place(object_rec, 0.0f, 2.0f, 0.0f);
    place(player_rec, 0.0f, 2.0f, 5.0f);  // 5.0 apart: the radius is 20.0 + the draw
    rng->script({0, 4, 6});               // direction 0, radius 24, eye lift 6
    ray.script_returns({0});
    const testbench::MemorySnapshot before(rdram());
    // The mode is the low byte, here 0; the 0xFF above it must be ignored.
    EXPECT_EQ(call_u32(frame_object, {task, 0xFF00u}), 1u);
    // The draws are direction, radius and eye lift, in that order. A direction draw is worth 256
    // units, since 32 of them make the full 8192.
    EXPECT_EQ((std::vector<uint32_t>{32, 10, 10}), rng->ranges);
    // mid = (0, 2, 2.5); target 15 above it; eye 10 + 6 above it, 24 along +z.
    ASSERT_EQ(ray.calls().size(), 1u);
    const auto& r = ray.calls()[0];
    // Under the MIPS calling convention the first two floats travel in f12 and f14, the next two
    // as raw words in a2 and a3 and the rest on the stack. The ray runs from the target to the
    // eye.
    EXPECT_EQ(r.f12, 0.0f);
    EXPECT_EQ(r.f14, 17.0f);
    EXPECT_EQ(as_f(r.a2), 2.5f);
    EXPECT_EQ(as_f(r.a3), 0.0f);
    EXPECT_EQ(as_f(r.stack[0]), 18.0f);
    EXPECT_EQ(as_f(r.stack[1]), 26.5f);
    ASSERT_EQ(goal.calls().size(), 1u);
    EXPECT_EQ(goal_of(goal.calls()[0]),
              (Goal{0x80388FA0, 385, task, 0, goal_words(10.0f, {0.0f, 18.0f, 26.5f}, {0.0f, 17.0f, 2.5f})}));
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

TEST_F(CameraFraming, ABlockedViewTurnsByAnEighthUntilTheRayIsClear) {
    place(object_rec, -10.0f, 0.0f, 0.0f);
    place(player_rec, 10.0f, 0.0f, 0.0f);  // 20.0 apart: no floor
    // Draw 4 gives direction 4 x 256 = 1024, and the radius is 20 + 1 = 21. Each blocked ray adds
    // 512 to the direction and draws a new lift; the last lift, 3, makes the eye height 10 + 3 =
    // 13.
    rng->script({4, 1, 0, 0, 3});         // direction 1024, radius 21, lifts 0, 0, 3
    ray.script_returns({1, 1, 0});
    EXPECT_EQ(call_u32(frame_object, {task, 0u}), 1u);
    EXPECT_EQ((std::vector<uint32_t>{32, 10, 10, 10, 10}), rng->ranges) << "one lift per attempt";
    ASSERT_EQ(ray.calls().size(), 3u);
    ASSERT_EQ(goal.calls().size(), 1u);
    // The third direction is 1024 + 2 x 512 = a quarter turn: the eye 21 along +x.
    EXPECT_EQ(goal_of(goal.calls()[0]).stack, goal_words(10.0f, {21.0f, 13.0f, 0.0f}, {0.0f, 15.0f, 0.0f}));
}

// The search gives up after ten rays. The 12 draws are one direction, one radius and one lift per
// attempt.
TEST_F(CameraFraming, TenBlockedDirectionsSetNoGoal) {
    place(object_rec, 0.0f, 0.0f, 0.0f);
    place(player_rec, 0.0f, 0.0f, 30.0f);
    ray.script_returns({}, 1);
    const testbench::MemorySnapshot before(rdram());
    // Mode 2 searches the free directions just as mode 0 does.
    EXPECT_EQ(call_u32(frame_object, {task, 2u}), 0u);
    EXPECT_EQ(ray.calls().size(), 10u);
    EXPECT_TRUE(goal.calls().empty());
    EXPECT_EQ(rng->draws(), 12u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

// In this mode the goal is set before the ray is tested, so the camera gets its view even when
// each ray is blocked and the result is 0. The view is fixed, hence ten equal goals, and no lifts
// are drawn.
TEST_F(CameraFraming, TheSideViewSetsItsGoalBeforeEveryRayTest) {
    place(object_rec, 4.0f, 1.0f, 2.0f, 1024);  // yaw - 1024 = 0: the eye 20 along +z
    place(player_rec, 0.0f, 0.0f, 100.0f);
    // Measured from the object at (4, 1, 2) and not from the midpoint: the eye is 10 higher and 20
    // along +z, the target 15 higher. The distant player has no influence.
    const auto words = goal_words(10.0f, {4.0f, 11.0f, 22.0f}, {4.0f, 16.0f, 2.0f});
    {
        ray.script_returns({}, 1);
        EXPECT_EQ(call_u32(frame_object, {task, 1u}), 0u);
        EXPECT_EQ(rng->draws(), 2u) << "direction and radius are drawn all the same";
        ASSERT_EQ(goal.calls().size(), 10u);
        for (const auto& c : goal.calls()) EXPECT_EQ(goal_of(c), (Goal{0x80388F60, 368, task, 0, words}));
    }
    goal.clear_calls();
    ray.clear_calls();
    ray.script_returns({0});
    EXPECT_EQ(call_u32(frame_object, {task, 1u}), 1u);
    // A clear first ray gives two goals with the same view: the one set before the test and the
    // one that confirms it.
    ASSERT_EQ(goal.calls().size(), 2u);
    EXPECT_EQ(goal_of(goal.calls()[1]), (Goal{0x80388FA0, 385, task, 0, words}));
    ASSERT_EQ(ray.calls().size(), 1u);
    EXPECT_EQ(ray.calls()[0].f14, 16.0f) << "from the target";
    EXPECT_EQ(as_f(ray.calls()[0].stack[1]), 22.0f) << "to the eye";
}

// ---- camera_to_player_height ----

TEST_F(CameraFraming, TheCameraKeepsItsPlacementAtThePlayersHeight) {
    // Each value is also its index: 1 to 3 land at 0x30 to 0x38 as the eye, 4 to 6 at 0x3C to 0x44
    // as the target. That shows which coordinates are kept.
    for (const float f : {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f}) mem.write_f32(camera_rec + 0x2C + 4 * static_cast<uint32_t>(f), f);
    // Just the player's height of 7.0 matters: the eye goes to 7 + 25 = 32 and the target to 7 +
    // 15 = 22, while x and z stay the camera's own.
    place(player_rec, 50.0f, 7.0f, 60.0f);
    // The routine hands back the goal call's answer unchanged, so three different answers are
    // tried.
    for (const int32_t answer : {2, 1, 0}) {
        goal.clear_calls();
        goal.script_returns({answer});
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call_u32(player_height, {task}), static_cast<uint32_t>(answer));
        ASSERT_EQ(goal.calls().size(), 1u);
        EXPECT_EQ(goal_of(goal.calls()[0]),
                  (Goal{0x80388FE0, 418, task, 2, goal_words(1.0f, {1.0f, 32.0f, 3.0f}, {4.0f, 22.0f, 6.0f})}));
        EXPECT_EQ(unexpected_changes(before, {}), "");
    }
}

}  // namespace
