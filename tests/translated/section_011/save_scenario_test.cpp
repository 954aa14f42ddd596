// One save and load of an area's placements from end to end: placements are
// made in an area, saved as the area is left, gathered into a slot image with
// the rest of the game, every record is wiped, the image is restored, and
// entering the area again re-creates each persistent placement through the
// overlay's creators with its flags and extra byte.
#include "records_fixture.h"

namespace records_test {
namespace {

constexpr uint32_t image = 0x80430001;  // an odd position: every field is moved byte by byte
constexpr uint32_t game_flags = 0x8008DC20;

class SaveScenario : public RecordsTest {
protected:
    void SetUp() override {
        RecordsTest::SetUp();
        install_task_creators();
        // The overlay's stage start as it behaves for a staged task at stage 0 (its per-variant routine left out).
        stage_start = std::make_unique<testbench::RecordingFake>(start_stage);
        stage_start->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t task = static_cast<uint32_t>(c->r4);
            c->r2 = 0;
            if ((mem.u16(task + 0xA8) & 0x0002) == 0 || mem.u8(task + 0x9E) != 0) return;
            mem.write_u8(task + 0x9E, 1);
            mem.write_u16(task + 0xA2, 0);
            const uint32_t live = mem.u32(task + 0xA4);
            mem.write_u8(live, static_cast<uint8_t>(mem.u8(live) | 0x0C));
            c->r2 = 1;
        });
        mem.write_u16(current_area, 0x0030);
    }
    testbench::CallResult step(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        return call(address, args,
                    {{live_slots, 48 * 12}, {next_id, 8 + 512}, {placement_tasks, 0xB4 * 8}, {image, 3328},
                     {game_state, 0x1158}, {game_flags, 100}, {0x8017DC40, 0x80184140 - 0x8017DC40}});
    }
    std::unique_ptr<testbench::RecordingFake> stage_start;
};

TEST_F(SaveScenario, AnAreasPersistentPlacementsComeBackAfterASaveAndALoad) {
    step(0x8014AD20);  // reset_live_placements
    step(0x8014AC60);  // clear_saved_placements
    ASSERT_EQ(step(0x8014ADB4, {F32{10.5f}, F32{-3.7f}, F32{200.2f}, int32_t{-100}, uint32_t{0x8001}, uint32_t{5},
                                uint32_t{1}})
                  .v0,
              0x8001u);
    ASSERT_EQ(step(0x8014AEF4, {F32{-50.25f}, F32{0.0f}, F32{7.9f}, uint32_t{0x0800}, uint32_t{0x8002}, uint32_t{9},
                                uint32_t{2}})
                  .v0,
              0x8002u);
    ASSERT_EQ(step(0x8014ADB4, {F32{1}, F32{2}, F32{3}, uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{0}}).v0, 1u);
    step(0x8014B28C, {uint32_t{0x8001}, uint32_t{0x33}});  // set_placement_byte1
    ASSERT_EQ(step(0x8014C138, {uint32_t{0x8002}}).v0, 1u);  // release_placement_task: flags 0x0F
    ASSERT_EQ(mem.u8(slot(1)), 0x0F);

    // The area is left: its placements saved, the live slots emptied.
    step(0x8014B8DC);  // save_placements_for_area
    step(0x8014AD20);
    step(0x80141F28, {image});  // gather_slot_image

    // Every record wiped.
    step(0x8014AC60);
    step(0x8014AD20);
    for (uint32_t i = 0; i < 100; ++i) mem.write_u8(game_flags + i, 0);
    mem.write_u16(current_area, 0x0777);

    ASSERT_EQ(step(0x80141D08, {image}).v0, 0u);  // restore_slot_image
    EXPECT_EQ(mem.u16(current_area), 0x0777) << "the area id is not part of the image";
    mem.write_u16(current_area, 0x0030);
    const size_t plain_before = plain_creator->calls().size(), staged_before = staged_creator->calls().size();
    step(0x8014B9FC);  // restore_placements_for_area: the area is entered

    ASSERT_EQ(plain_creator->calls().size(), plain_before + 1) << "the dynamic placement is not re-created";
    ASSERT_EQ(staged_creator->calls().size(), staged_before + 1);
    const testbench::RecordedCall& p = plain_creator->calls().back();
    EXPECT_EQ(p.f12, 10.0f);
    EXPECT_EQ(p.f14, -3.0f);
    EXPECT_EQ(p.a2, 0x43480000u) << "200.0f: coordinates come back as whole numbers";
    EXPECT_EQ(p.a3, 0xFFFFFF9Cu);
    EXPECT_EQ(p.stack[0], slot(0));
    EXPECT_EQ(p.stack[1], 5u);
    EXPECT_EQ(p.stack[2], 1u);
    const testbench::RecordedCall& s = staged_creator->calls().back();
    EXPECT_EQ(s.f12, -50.0f);
    EXPECT_EQ(s.f14, 0.0f);
    EXPECT_EQ(s.a2, 0x40E00000u) << "7.0f";
    EXPECT_EQ(s.a3, 0x800u);
    EXPECT_EQ(s.stack[0], slot(1));
    EXPECT_EQ(s.stack[1], 9u);
    EXPECT_EQ(s.stack[2], 2u);

    EXPECT_EQ(mem.bytes(slot(0), 4), (std::vector<uint8_t>{0x01, 0x33, 0x80, 0x01}));
    EXPECT_EQ(mem.bytes(slot(1), 4), (std::vector<uint8_t>{0x0F, 0x00, 0x80, 0x02}));
    EXPECT_EQ(mem.u8(slot(2)), 0);
    EXPECT_EQ(step(0x8014C0F0, {uint32_t{0x8002}}).v0, 1u) << "the stage marks came back";
}

}  // namespace
}  // namespace records_test
