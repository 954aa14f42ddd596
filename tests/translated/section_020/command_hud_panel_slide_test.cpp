// slide_command_panel on the real pool: a centred panel becomes the panel on
// show at once; a panel built off screen comes in over nine frames from
// either side while the old one moves with it and is destroyed at the end,
// and the labels of both panels follow when their print flags are set.
#include <memory>
#include <ostream>
#include <vector>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Runs the build and the slide routine in turn on the real pool and follows one panel replacing
// another. build_panel adds the new objects after those already in the list and leaves a direction
// in task byte 0xA2. Each slide_once then moves both panels, until a last call clears that byte,
// stores the row count in 0xA4 and makes the new panel's pointers the shown ones. A test that
// needs an old panel must call show_first_panel before it builds the next.
constexpr uint32_t build = 0x80234ED4, slide = 0x80235394, tag_list = 0x80308000;
// Item records are 12 bytes: a word with x in the high half and y in the low, a text address, and
// a third word. Five of them make the 60 bytes compared in the first test.
constexpr uint32_t menu_items = 0x802407E8, previous_items = 0x80240828;

class PanelSlide : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        start_object_pool(32);
        for (uint32_t i = 0; i < 2; ++i)  // the side icons
            call(0x802345B0, {command_task, task_object_array, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{1}});
        mem.write_bytes(g::panel_bar_variants, {1, 2});
        mem.write_bytes(tag_list, {3, 2, 1});
        print_ = std::make_unique<testbench::PatchedEntryFake>(0x8001B204, velquora::section_6::print_text);
    }
    void TearDown() override {
        print_.reset();
        CommandTaskTest::TearDown();
    }
    void build_panel(int8_t from, int8_t rows) {
        mem.write_u8(command_task + 0xA2, static_cast<uint8_t>(from));
        mem.write_u8(command_task + 0xA3, static_cast<uint8_t>(rows));
        call(build, {command_task, task_object_array, tag_list, uint32_t{0}, uint32_t{0}});
    }
    testbench::CallResult slide_once(uint32_t flags = 0) { return call(slide, {command_task, task_object_array, flags}); }
    // The centre x of the first bar a panel pointer word names.
    int16_t first_bar_centre(uint32_t pointer_word) const {
        // Two reads are needed: the pointer word gives a slot in the task's object list, and the
        // slot gives the object.
        const auto gm = geometry(mem.u32(mem.u32(pointer_word)));
        return static_cast<int16_t>(gm[0] + gm[2] / 2);
    }
    // A shown panel of two rows on screen.
    void show_first_panel() {
        // With direction 0 the panel is built in place, so one slide call is enough to make it the
        // shown one.
        build_panel(0, 2);
        slide_once();
    }
    // The label prints (the blanking of the text lines prints too).
    std::vector<testbench::RecordedCall> label_prints() const {
        std::vector<testbench::RecordedCall> out;
        for (const auto& p : print_->calls())
            if (p.a3 == g::sliding_old_label_format || p.a3 == g::sliding_new_label_format) out.push_back(p);
        return out;
    }
    std::unique_ptr<testbench::PatchedEntryFake> print_;
};

TEST_F(PanelSlide, ACentredPanelIsShownOnTheFirstCall) {
    build_panel(0, 2);
    const auto objects = task_objects();
    for (uint32_t i = 0; i < 5; ++i) mem.write_words(menu_items + 12 * i, {0x00A00073 + i, 0x80309000 + i, 0x01000000});
    // Taken after the records are written, so only the slide's own writes count as changes.
    const testbench::MemorySnapshot before(rdram());
    slide_once(3);
    EXPECT_EQ(mem.u8(command_task + 0xA2), 0);
    EXPECT_EQ(mem.u8(command_task + 0xA4), 2);
    EXPECT_EQ(mem.u32(g::shown_panel_bars), task_object_array + 8);
    EXPECT_EQ(mem.u32(g::shown_panel_tags), task_object_array + 16);
    EXPECT_EQ(task_objects(), objects);
    EXPECT_EQ(mem.bytes(previous_items, 60), mem.bytes(menu_items, 60));
    EXPECT_TRUE(print_->calls().empty()) << "nothing printed in the last frame";
    EXPECT_EQ(changes(before, {{command_task + 0xA2, 3}, {g::shown_panel_bars, 8}, {previous_items, 60},
                               {task_object_array, 400}, {0x800892B0, 0x200}, {hud_heap, hud_heap_size},
                               {static_cast<uint32_t>(ctx.r29) + 0x10, 0x10}}),
              "");
}

// {side, new panel centres frame by frame, old panel centres}
struct SlideCase { int8_t from; std::vector<int16_t> centres, old_centres; };
std::ostream& operator<<(std::ostream& os, const SlideCase& c) { return os << "from " << int{c.from}; }
class SlideIn : public PanelSlide, public testing::WithParamInterface<SlideCase> {};
TEST_P(SlideIn, NineFramesThenTheOldPanelIsGone) {
    const SlideCase c = GetParam();
    show_first_panel();
    const auto old_objects = task_objects();
    // The list now holds 2 icons, 4 objects of the old panel and 6 of the new, so the new panel
    // starts at index 6; once the old one is destroyed 8 are left.
    build_panel(c.from, 3);
    for (uint32_t frame = 0; frame < c.centres.size(); ++frame) {
        slide_once();
        EXPECT_EQ(first_bar_centre(g::new_panel_bars), c.centres[frame]) << "frame " << frame;
        EXPECT_EQ(first_bar_centre(g::shown_panel_bars), c.old_centres[frame]) << "frame " << frame;
        EXPECT_EQ(static_cast<int8_t>(mem.u8(command_task + 0xA2)), c.from);
    }
    const auto all = task_objects();
    slide_once();
    EXPECT_EQ(mem.u8(command_task + 0xA2), 0) << "the ninth call ends the slide";
    EXPECT_EQ(mem.u8(command_task + 0xA4), 3);
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 8u);
    EXPECT_EQ(std::vector<uint32_t>(objects.begin(), objects.begin() + 2),
              std::vector<uint32_t>(old_objects.begin(), old_objects.begin() + 2)) << "the icons stay";
    EXPECT_EQ(std::vector<uint32_t>(objects.begin() + 2, objects.end()), std::vector<uint32_t>(all.begin() + 6, all.end()));
    EXPECT_EQ(mem.u32(g::shown_panel_bars), task_object_array + 8);
    EXPECT_EQ(mem.u32(g::shown_panel_tags), task_object_array + 20);
    for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(geometry(objects[2 + j])[0], 160 - 64) << "bars snapped";
        EXPECT_EQ(geometry(objects[5 + j])[0], 160 - 52) << "tags snapped";
    }
}
// A step is a third of the way left, cut to a whole number: from -120 with 280 to go it is 93, to
// -27, then 187 / 3 = 62, to 35. Near the end it does not drop below 10, as from 134 to 144, and
// from there the new panel snaps to 160. The old panel takes a plain 10 in that frame, from 424 to
// 434.
INSTANTIATE_TEST_SUITE_P(Cases, SlideIn, testing::Values(
    SlideCase{1, {-27, 35, 76, 104, 122, 134, 144, 160}, {253, 315, 356, 384, 402, 414, 424, 434}},
    SlideCase{-1, {347, 285, 244, 216, 198, 186, 176, 160}, {67, 5, -36, -64, -82, -94, -104, -114}}));

TEST_F(PanelSlide, LabelsFollowTheirPanels) {
    show_first_panel();
    for (uint32_t i = 0; i < 2; ++i) mem.write_words(previous_items + 12 * i, {uint32_t{160} << 16 | (115 + 18 * i), 0x80309100 + i, 0});
    build_panel(1, 1);
    // The x of -120 is stored as 0xFF88 in the high half; it is where a panel built with direction
    // 1 starts.
    mem.write_words(menu_items, {uint32_t(static_cast<uint16_t>(-120)) << 16 | 124, 0x80309200, 0x01000000});
    slide_once(3);
    const auto labels = label_prints();
    ASSERT_EQ(labels.size(), 3u);
    // The printed x is the record's x plus 1000: 160 + 93 = 253 prints as 1253, and -120 + 93 =
    // -27 as 973. The y values stay as written, and the old panel's labels are printed before the
    // new one's.
    const std::vector<std::vector<uint32_t>> expected = {
        {5, 1253, 115, g::sliding_old_label_format, 130, 4, 0x80309100},
        {6, 1253, 133, g::sliding_old_label_format, 130, 4, 0x80309101},
        {0, 1000 - 27, 124, g::sliding_new_label_format, 130, 4, 0x80309200}};
    for (uint32_t k = 0; k < 3; ++k) {
        const auto& p = labels[k];
        EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1], p.stack[2]}), expected[k]) << k;
    }
    EXPECT_EQ(s16(menu_items), -27);
    EXPECT_EQ(s16(previous_items), 253);
    // Seven more calls make eight in all, the last one that still moves the panel; a ninth would
    // end the slide.
    for (int frame = 0; frame < 7; ++frame) slide_once(2);
    EXPECT_EQ(s16(menu_items), 160) << "snapped with its panel";
    EXPECT_EQ(label_prints().back().a1, 1160u);
}

}  // namespace
