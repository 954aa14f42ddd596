// The area task (the collidable child whose collision data starts with a
// header record), the area code built from the current area id, and the
// nearest cast that counts only hits on the area task.
#include <cstdint>
#include <string>

#include "collision_fixture.h"

namespace collision_test {
namespace {

constexpr uint32_t get_play_mode = 0x80151BC4;

class AreaCode : public CollisionTest {
protected:
    void SetUp() override {
        CollisionTest::SetUp();
        play_mode = std::make_unique<testbench::PatchedEntryFake>(get_play_mode, velquora::section_11::get_play_mode);
        play_mode->script_returns({}, 0);  // not demo play: the area id is game_state + 0x2E
        mem.write_u32(area_task_word, 0xDEADBEEF);
    }
    uint32_t area_mesh(uint32_t index) {
        Mesh m = mesh(index);
        m.header();
        m.face(0x21, floor_a, floor_b, floor_c);
        m.end();
        return m.address();
    }
    void ids(uint16_t scene_id, uint16_t area_id) {
        mem.write_u16(game_state + 0x04, scene_id);
        mem.write_u16(game_state + 0x2E, area_id);
    }
    uint32_t code() { return call(compute_area_number_code, {}, {{area_task_word, 4}}).v0_u32(); }
    std::unique_ptr<testbench::PatchedEntryFake> play_mode;
};

struct CodeCase {
    uint16_t scene_id, area_id;
    uint32_t code;
};

class AreaCodes : public AreaCode, public ::testing::WithParamInterface<CodeCase> {};

TEST_P(AreaCodes, TensAndUnitsEachPlusOne) {
    const uint32_t plain = collidable(0, floor_mesh(0));
    const uint32_t area = collidable(1, area_mesh(1));
    scene({plain, area});
    ids(GetParam().scene_id, GetParam().area_id);
    EXPECT_EQ(code(), GetParam().code);
    EXPECT_EQ(mem.u32(area_task_word), area);  // found and kept whatever the scene id
}

INSTANTIATE_TEST_SUITE_P(Ids, AreaCodes,
                         ::testing::Values(CodeCase{1, 23, 0x0304}, CodeCase{1, 7, 0x0108}, CodeCase{1, 0, 0x0101},
                                           CodeCase{1, 99, 0x0A0A}, CodeCase{99, 23, 0x0304}, CodeCase{100, 23, 0},
                                           CodeCase{0xFFFF, 5, 0}, CodeCase{1, 123, 0x0D04}));

TEST_F(AreaCode, WithoutAHeaderChildThereIsNoAreaTask) {
    ids(1, 23);
    const uint32_t plain = collidable(0, floor_mesh(0));
    const uint32_t unflagged = collidable(1, area_mesh(1));
    mem.write_u32(unflagged + 0x2C, 0);
    scene({plain, unflagged});
    EXPECT_EQ(code(), 0u);
    EXPECT_EQ(mem.u32(area_task_word), 0u);
    EXPECT_EQ(play_mode->calls().size(), 0u);  // the area id is not asked for
}

TEST_F(AreaCode, OfTwoHeaderChildrenTheLaterWins) {
    ids(1, 45);
    const uint32_t first = collidable(0, area_mesh(0)), second = collidable(1, area_mesh(1));
    scene({first, second});
    EXPECT_EQ(code(), 0x0506u);
    EXPECT_EQ(mem.u32(area_task_word), second);
    EXPECT_EQ(play_mode->calls().size(), 4u);  // the area id twice for each
}

TEST_F(AreaCode, TheAreaOnlyCastCountsOnlyHitsOnTheAreaTask) {
    ids(1, 23);
    const uint32_t area = collidable(0, area_mesh(0));
    const uint32_t raised = collidable(1, floor_mesh(1, 0x05), {0, 4, 0});
    scene({area, raised});
    const std::vector<testbench::GuestRange> allowed = {
        {result_block, result_block_length}, {area_task_word, 4}, {surface_filter, 4}};
    const auto cast = [&](F3 s, F3 e) {
        return call(raycast_nearest_area_task_only,
                    {testbench::F32{s.x}, testbench::F32{s.y}, bits(s.z), bits(e.x), bits(e.y), bits(e.z)}, allowed)
            .v0_u32();
    };
    // The raised floor is nearer: a hit, but not on the area task.
    EXPECT_EQ(cast({4, 8, 4}, {4, -8, 4}), 0u);
    EXPECT_EQ(mem.u32(hit_task), raised);
    expect_f3(f3(hit_point), {4, 4.25f, 4}, "hit point of the other task");
    EXPECT_EQ(mem.u32(area_task_word), area);
    EXPECT_EQ(mem.u32(surface_filter), surface_filter_accept_all);
    // Between the two floors only the area task is in the way.
    EXPECT_EQ(cast({4, 2, 4}, {4, -8, 4}), 1u);
    EXPECT_EQ(mem.u32(hit_task), area);
    EXPECT_EQ(mem.u8(surface_type), 0x21);
    // No area task: a hit elsewhere counts for nothing, and a miss is no hit either.
    mem.write_u32(area + 0x2C, 0);
    EXPECT_EQ(cast({4, 8, 4}, {4, -8, 4}), 0u);
    EXPECT_EQ(mem.u32(area_task_word), 0u);
    EXPECT_EQ(mem.u32(hit_task), raised);
    EXPECT_EQ(cast({40, 8, 4}, {40, -8, 4}), 0u);
}

}  // namespace
}  // namespace collision_test
