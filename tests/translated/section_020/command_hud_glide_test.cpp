// glide_chosen_bar on the real pool: the pair moves a third of the way to
// (80, 65) a frame and is spawned again as the task's last two objects; odd
// frames leave a trail copy while the steps are larger than 2, and the trail
// after the anchor fades every frame.
#include <memory>
#include <vector>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

constexpr uint32_t glide = 0x80235FF8, spawn_bar = 0x8023448C, spawn_tag = 0x802345B0;

class Glide : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        start_object_pool(40);
        for (uint32_t i = 0; i < 2; ++i)  // the side icons; the second is the trail's anchor
            call(spawn_tag, {command_task, task_object_array, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{1}});
        mem.write_u32(g::trail_anchor_object, task_objects()[1]);
        mem.write_u32(g::chosen_bar_object,
                      call(spawn_bar, {command_task, task_object_array, uint32_t{1}, uint32_t{0}, uint32_t{0}, uint32_t{1},
                                       uint32_t{3}}).v0_u32());
        mem.write_u32(g::chosen_tag_object,
                      call(spawn_tag, {command_task, task_object_array, uint32_t{2}, uint32_t{0}, uint32_t{0}, uint32_t{1}})
                          .v0_u32());
        fade_ = std::make_unique<testbench::PatchedEntryFake>(0x80147174, velquora::section_11::fade_out_object_chain);
    }
    void TearDown() override {
        fade_.reset();
        CommandTaskTest::TearDown();
    }
    void frame(uint16_t counter) {
        mem.write_u16(command_task + 0xAC, counter);
        call(glide, {command_task, task_object_array, uint32_t{0x102}});
    }
    // The bar's centre as an offset from (160, 130).
    std::vector<int32_t> bar_offset() const {
        const auto gm = geometry(mem.u32(g::chosen_bar_object));
        return {gm[0] + gm[2] / 2 - 160, gm[1] + gm[3] / 2 - 130};
    }
    std::unique_ptr<testbench::PatchedEntryFake> fade_;
};

TEST_F(Glide, ThirdsTowardTheUpperLeftWithoutTrailOnEvenFrames) {
    const std::vector<std::vector<int32_t>> offsets = {{-26, -21}, {-44, -35}, {-56, -45}, {-64, -51}};
    for (const auto& expected : offsets) {
        frame(4);
        EXPECT_EQ(bar_offset(), expected);
        const auto objects = task_objects();
        ASSERT_EQ(objects.size(), 4u) << "no trail on an even counter";
        EXPECT_EQ(objects[2], mem.u32(g::chosen_bar_object));
        EXPECT_EQ(objects[3], mem.u32(g::chosen_tag_object));
        const auto tag = geometry(objects[3]);
        EXPECT_EQ(tag[0] + tag[2] / 2 - 160, expected[0]) << "the tag on the bar";
        EXPECT_EQ(tag[1], geometry(objects[2])[1]);
    }
    EXPECT_TRUE(fade_->calls().empty()) << "nothing after the anchor while the pair is away";
}

TEST_F(Glide, OddFramesLeaveACopyUntilTheStepsAreSmall) {
    const testbench::MemorySnapshot before(rdram());
    frame(1);
    auto objects = task_objects();
    ASSERT_EQ(objects.size(), 6u);
    const auto copy = geometry(objects[2]);
    EXPECT_EQ(copy[0] + copy[2] / 2 - 160, -26) << "the copy at the new place";
    EXPECT_EQ(objects[4], mem.u32(g::chosen_bar_object));
    ASSERT_EQ(fade_->calls().size(), 1u);
    EXPECT_EQ(fade_->calls()[0].a0, objects[2]) << "the trail after the anchor fades";
    EXPECT_EQ(changes(before, {{hud_heap, hud_heap_size}, {0x800892B0, 0x200}, {task_object_array, 400},
                               {screen_template + 0x0C, 4}, {g::chosen_bar_object, 8},
                               {static_cast<uint32_t>(ctx.r29) + 0x10, 0x10}}),
              "");
    frame(2);
    EXPECT_EQ(task_objects().size(), 6u);
    EXPECT_EQ(fade_->calls().size(), 2u) << "the trail fades on even frames too";
    // Close to the target the steps fall to 2 and below: no more copies.
    for (uint16_t counter = 3; counter < 40; ++counter) frame(counter);
    EXPECT_EQ(bar_offset(), (std::vector<int32_t>{-78, -63}));
    const size_t count = task_objects().size();
    frame(41);
    EXPECT_EQ(task_objects().size(), count);
}

}  // namespace
