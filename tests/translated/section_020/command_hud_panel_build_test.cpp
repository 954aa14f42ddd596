// build_command_panel on the real object pool after the two side icons: the
// main choice's pair, a tagged list on and off screen, a technique page with
// its disabled row dimmed, and a layout that spawns nothing; the newest
// panel's pointer words and the icons' centring.
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "command_task_fixture.h"
#include "velquora/section_020.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;
namespace s11 = velquora::section_11;

// Calls the panel build on the real object pool and checks what it leaves behind: the task's
// object list, the objects' geometry, the colour calls and the two pointer words. SetUp spawns the
// side icons first, so a panel's objects start at index 2 of the list. A test puts its inputs in
// memory before build_panel, which writes the slide and row bytes and makes the call; colour_log
// then turns the recorded object addresses into list indices.
constexpr uint32_t build = 0x80234ED4;
constexpr uint32_t tag_list = 0x80308000;
constexpr int16_t centre(const std::vector<int16_t>& geometry) { return static_cast<int16_t>(geometry[0] + geometry[2] / 2); }

class PanelBuild : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        start_object_pool(24);
        // The two side icons, the task's first objects, made 32 pixels wide.
        for (uint32_t i = 0; i < 2; ++i) {
            const uint32_t icon =
                call(0x802345B0, {command_task, task_object_array, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{1}}).v0_u32();
            ASSERT_NE(icon, 0u);
            mem.write_u16(mem.u32(icon + 0x30) + 4, 32);
        }
        mem.write_bytes(g::panel_bar_variants, {1, 2});
        mem.write_bytes(tag_list, {3, 2, 1});
        colours_ = std::make_unique<testbench::PatchedEntryFake>(0x80145310, s11::set_object_colors_from_palette);
        colour1_ = std::make_unique<testbench::PatchedEntryFake>(0x801451C0, s11::set_object_color1_from_palette);
        // The reset of the HUD item flags is written: recorded on its patched entry.
        reset_ = std::make_unique<testbench::PatchedEntryFake>(0x80234450, velquora::section_20::reset_hud_item_flags);
    }
    void TearDown() override {
        colours_.reset();
        colour1_.reset();
        reset_.reset();
        CommandTaskTest::TearDown();
    }
    void build_panel(uint8_t variant_index, uint8_t layout, int8_t slide, int8_t rows) {
        mem.write_u8(command_task + 0xA2, static_cast<uint8_t>(slide));
        mem.write_u8(command_task + 0xA3, static_cast<uint8_t>(rows));
        call(build, {command_task, task_object_array, tag_list, uint32_t{variant_index}, uint32_t{layout}});
        // Recorded calls add up over a test, so this count holds for one build_panel call per
        // test.
        EXPECT_EQ(reset_->calls().size(), 1u) << "the rows are all enabled first";
    }
    // Colour calls by object index in the task's list: "2 1/7", "4 1".
    std::vector<std::string> colour_log() const {
        // Indices come from the list as it stands when the log is read, so take the log after the
        // build; an address that is not in the list shows as a question mark.
        const auto objects = task_objects();
        auto index = [&](uint32_t o) {
            for (uint32_t i = 0; i < objects.size(); ++i)
                if (objects[i] == o) return std::to_string(i);
            return std::string("?");
        };
        std::vector<std::string> out;
        // Calls with two colour arguments are listed before those with one, whatever order the
        // build made them in; order is kept only within each group.
        for (const auto& c : colours_->calls()) out.push_back(index(c.a0) + " " + std::to_string(c.a1) + "/" + std::to_string(c.a2));
        for (const auto& c : colour1_->calls()) out.push_back(index(c.a0) + " " + std::to_string(c.a1));
        return out;
    }
    std::unique_ptr<testbench::PatchedEntryFake> colours_, colour1_;
    std::unique_ptr<testbench::RecordingFake> reset_;
};

TEST_F(PanelBuild, MainChoicePairWithTheLeftOptionDimmed) {
    mem.write_u8(command_task + 0xA9, 1);  // right option only
    build_panel(0, 1, 0, 2);
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(centre(geometry(objects[2])), 90);
    EXPECT_EQ(centre(geometry(objects[3])), 230);
    EXPECT_EQ(geometry(objects[2])[2], 128) << "variant 1 from the table's entry 0";
    EXPECT_EQ(centre(geometry(objects[4])), 90);
    EXPECT_EQ(centre(geometry(objects[5])), 230);
    EXPECT_EQ(geometry(objects[2])[1], 122);
    // Both bars get 1/7 and both tags get 1; then the left bar, index 2, gets 8/9 and the left
    // tag, index 4, gets 2, which is the dimming.
    EXPECT_EQ(colour_log(), (std::vector<std::string>{"2 1/7", "3 1/7", "2 8/9", "4 1", "5 1", "4 2"}));
    EXPECT_EQ(geometry(objects[0])[0], 133);
    EXPECT_EQ(geometry(objects[1])[0], 156);
    // Slots are four bytes each: two icons put the first bar at byte 8, and two bars put the first
    // tag at byte 16.
    EXPECT_EQ(mem.u32(g::new_panel_bars), task_object_array + 8);
    EXPECT_EQ(mem.u32(g::new_panel_tags), task_object_array + 16);
}

// {slide, bar centre x}
struct ListCase { int8_t slide; int16_t x; };
std::ostream& operator<<(std::ostream& os, const ListCase& c) { return os << "slide " << int{c.slide}; }
class TaggedList : public PanelBuild, public testing::WithParamInterface<ListCase> {};
TEST_P(TaggedList, BarsThenTagsOnRowsEighteenApart) {
    const ListCase c = GetParam();
    build_panel(1, 0, c.slide, 2);
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 6u);
    for (uint32_t j = 0; j < 2; ++j) {
        EXPECT_EQ(centre(geometry(objects[2 + j])), c.x) << j;
        EXPECT_EQ(geometry(objects[2 + j])[1], 113 + 18 * j) << j;
        EXPECT_EQ(geometry(objects[2 + j])[2], 256) << "variant 2 from the table's entry 1";
        EXPECT_EQ(centre(geometry(objects[4 + j])), c.x) << j;
        EXPECT_EQ(geometry(objects[4 + j])[1], 113 + 18 * j) << j;
    }
    EXPECT_EQ(colour_log(), (std::vector<std::string>{"2 8/9", "3 8/9", "4 2", "5 2"}));
    // The 32-pixel icons have their centres at 80 and 240 for all three slides, so the slide value
    // moves the panel and not them.
    EXPECT_EQ(geometry(objects[0])[0], 64);
    EXPECT_EQ(geometry(objects[1])[0], 224);
}
// The panel starts 280 pixels from centre 160: slide 1 begins at 160 - 280 = -120 on the left,
// slide -1 at 160 + 280 = 440 on the right.
INSTANTIATE_TEST_SUITE_P(Cases, TaggedList, testing::Values(ListCase{0, 160}, ListCase{1, -120}, ListCase{-1, 440}));

TEST_F(PanelBuild, TechniquePageDimsItsDisabledRow) {
    const uint32_t table = 0x80308200, cells = 0x80308300, text = 0x80308400;
    mem.write_u8(table, 2);
    for (uint32_t k = 0; k < 2; ++k) {
        // The first byte of each eight-byte entry tells whether the row is enabled. Entry 1 gets
        // 0, which is why bar index 3, the second row, takes the extra 2/14 call.
        mem.write_u8(table + 4 + 8 * k, static_cast<uint8_t>(k == 0 ? 1 : 0));
        // The text hangs three pointers deep: for k = 1 the entry word at 0x80308210 points to
        // 0x80308310, that word to 0x80308318, and that one to the text.
        mem.write_u32(table + 8 + 8 * k, cells + 16 * k);
        mem.write_u32(cells + 16 * k, cells + 16 * k + 8);
        mem.write_u32(cells + 16 * k + 8, text);
    }
    mem.write_string(text, "Zx");
    mem.write_u32(command_task + 0xB0, table);
    mem.write_u8(command_task + 0xA1, 1);
    build_panel(1, 2, 0, 2);
    const auto objects = task_objects();
    ASSERT_EQ(objects.size(), 6u);
    EXPECT_EQ(colour_log(), (std::vector<std::string>{"2 8/9", "3 8/9", "3 2/14"}));
    EXPECT_EQ(geometry(objects[4]), (std::vector<int16_t>{160, 115, 8, 16})) << "the row markers follow the bars";
    EXPECT_EQ(geometry(objects[0])[0], 24);
    EXPECT_EQ(geometry(objects[1])[0], 264);
    EXPECT_EQ(mem.u32(g::new_panel_tags), task_object_array + 16);
}

TEST_F(PanelBuild, AnotherLayoutSpawnsNothingButMovesThePointers) {
    mem.write_u32(g::new_panel_bars, 0);
    mem.write_u32(g::new_panel_tags, 0);
    build_panel(0, 5, 0, 3);
    EXPECT_EQ(task_objects().size(), 2u);
    EXPECT_TRUE(colour_log().empty());
    EXPECT_EQ(mem.u32(g::new_panel_bars), task_object_array + 8);
    // The tag pointer follows from the row count and not from spawned objects: 8 + 3 rows * 4
    // bytes = 20.
    EXPECT_EQ(mem.u32(g::new_panel_tags), task_object_array + 20);
    EXPECT_EQ(geometry(task_objects()[0])[0], 64);
    EXPECT_EQ(geometry(task_objects()[1])[0], 224);
}

}  // namespace
