// The eight panel presets: rows, tag lists, bar index and layout handed to
// the panel build, the right list's rows by the combatants' state, and the
// technique pages' table fields and paging.
#include <functional>
#include <memory>
#include <ostream>
#include <vector>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"
#include "velquora/section_020.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

// Calls each preset routine with the panel build's entry patched and checks what the build is
// handed, not what it draws. SetUp fills the tag lists, and the fake's callback copies the
// arguments and the row byte into a Build at the moment of the call. run makes the call, checks
// the task and object arguments and limits which task fields may change; the tests then compare
// builds[0] with their case.
constexpr uint32_t main_choice = 0x80236408, left_choice = 0x8023644C, fourth = 0x8023648C, right_choice = 0x802364E8;
constexpr uint32_t page_a = 0x802365E0, page_b = 0x80236640, page_c = 0x802366A0, third = 0x80236700;
constexpr uint32_t objects = 0x80308000;

struct Build { uint32_t task, objects; std::vector<uint8_t> tags; uint32_t bar_index, layout; int8_t rows; };

class Presets : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        mem.write_bytes(g::main_choice_tags, {0x11, 0x12});
        mem.write_bytes(g::left_choice_tags, {0x21, 0x22});
        mem.write_bytes(g::fourth_panel_tags, {0x31, 0x32, 0x33});
        // The entries all differ, so a list that starts part of the way in, such as {0x44, 0x45},
        // shows where the preset pointed.
        mem.write_bytes(g::right_choice_tags, {0x41, 0x42, 0x43, 0x44, 0x45});
        mem.write_bytes(g::third_panel_tags, {0x51, 0x52});
        build_ = std::make_unique<testbench::PatchedEntryFake>(0x80234ED4, velquora::section_20::build_command_panel);
        // Registers r4 to r7 carry the first four arguments and the fifth lies on the stack at r29
        // + 0x10. The row byte 0xA3 is read here, so a preset must write it before it calls the
        // build.
        build_->on_call([this](uint8_t*, zephr_context* c) {
            Build b{static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), {}, static_cast<uint32_t>(c->r7),
                    mem.u32(static_cast<uint32_t>(c->r29) + 0x10), static_cast<int8_t>(mem.u8(command_task + 0xA3))};
            // A null tag list leaves tags empty, which the technique page test relies on;
            // otherwise the row count says how many bytes to copy.
            if (c->r6 != 0)
                for (int8_t i = 0; i < b.rows; ++i) b.tags.push_back(mem.u8(static_cast<uint32_t>(c->r6) + static_cast<uint32_t>(i)));
            builds.push_back(b);
        });
    }
    void TearDown() override {
        build_.reset();
        CommandTaskTest::TearDown();
    }
    void run(uint32_t routine) {
        const testbench::MemorySnapshot before(rdram());
        call(routine, {command_task, objects});
        // A failed ASSERT here returns from run only, so the tests repeat the size check before
        // they read builds[0].
        ASSERT_EQ(builds.size(), 1u);
        EXPECT_EQ(builds[0].task, command_task);
        EXPECT_EQ(builds[0].objects, objects);
        EXPECT_EQ(changes(before, {{command_task + 0xA1, 1}, {command_task + 0xA3, 1}, {command_task + 0xA7, 1},
                                   {command_task + 0xAA, 1}, {command_task + 0xB0, 4}}),
                  "");
    }
    std::unique_ptr<testbench::PatchedEntryFake> build_;
    std::vector<Build> builds;
};

// {routine, fourth count byte, tags, layout}
struct TaggedCase { uint32_t routine; uint8_t fourth_count; std::vector<uint8_t> tags; uint32_t layout; };
std::ostream& operator<<(std::ostream& os, const TaggedCase& c) { return os << std::hex << c.routine; }
class TaggedPresets : public Presets, public testing::WithParamInterface<TaggedCase> {};
TEST_P(TaggedPresets, RowsAndTagsFromTheirLists) {
    const TaggedCase c = GetParam();
    mem.write_u8(g::menu_fourth_count_byte, c.fourth_count);
    // Starting from 1 makes the third preset's reset to 0 visible; the others must leave the byte
    // alone.
    mem.write_u8(command_task + 0xA1, 1);
    run(c.routine);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].tags, c.tags);
    EXPECT_EQ(builds[0].rows, static_cast<int8_t>(c.tags.size()));
    EXPECT_EQ(builds[0].bar_index, 0u);
    EXPECT_EQ(builds[0].layout, c.layout);
    EXPECT_EQ(mem.u8(command_task + 0xA1), c.routine == third ? 0 : 1);
}
// The fourth preset shows one row more than its count byte: 1 gives two tags and 2 gives three.
INSTANTIATE_TEST_SUITE_P(Cases, TaggedPresets, testing::Values(
    TaggedCase{main_choice, 0, {0x11, 0x12}, 1}, TaggedCase{left_choice, 0, {0x21, 0x22}, 0},
    TaggedCase{fourth, 1, {0x31, 0x32}, 0}, TaggedCase{fourth, 2, {0x31, 0x32, 0x33}, 0},
    TaggedCase{third, 0, {0x51, 0x52}, 0}));

// {own +0x38, other +0x30, own +0x06, tags}
struct RightCase { uint32_t own_state, other_status; int16_t gauge; std::vector<uint8_t> tags; };
std::ostream& operator<<(std::ostream& os, const RightCase& c) { return os << "gauge " << c.gauge; }
class RightChoice : public Presets, public testing::WithParamInterface<RightCase> {};
TEST_P(RightChoice, RowsByTheCombatantsState) {
    const RightCase c = GetParam();
    mem.write_u32(record_a + 0x38, c.own_state);
    mem.write_u32(record_b + 0x30, c.other_status);
    mem.write_u16(record_a + 0x06, static_cast<uint16_t>(c.gauge));
    run(right_choice);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(builds[0].tags, c.tags);
    EXPECT_EQ(builds[0].layout, 0u);
}
// A negative own state comes first: it leaves only the last tag, although 0x180000 also has the
// other record's bit 20 set. Without it, bit 20 gives the last two tags. With neither, the gauge
// decides: 250 gives the first three and 199 the first two.
INSTANTIATE_TEST_SUITE_P(Cases, RightChoice, testing::Values(
    RightCase{0x80000000u, 0x180000, 250, {0x45}}, RightCase{0, 0x100000, 250, {0x44, 0x45}},
    RightCase{0, 0, 250, {0x41, 0x42, 0x43}}, RightCase{0, 0, 199, {0x41, 0x42}}));

// {routine, kind, table, page, rows}
struct PageCase { uint32_t routine; uint8_t kind; uint32_t table; int8_t page; int8_t rows; };
std::ostream& operator<<(std::ostream& os, const PageCase& c) { return os << "kind " << int{c.kind} << " page " << int{c.page}; }
class TechniquePages : public Presets, public testing::WithParamInterface<PageCase> {};
TEST_P(TechniquePages, TableFieldsAndRowsOfThePage) {
    const PageCase c = GetParam();
    // The tables not under test hold 12, so a preset that read the wrong one would store 12 in
    // 0xA7 and, on page 2, show 5 rows instead of 2.
    for (uint32_t table : {0x8038CD70u, 0x8038CE18u, 0x8038CEC0u}) mem.write_u8(table, table == c.table ? 7 : 12);
    mem.write_u8(command_task + 0xA1, static_cast<uint8_t>(c.page));
    run(c.routine);
    ASSERT_EQ(builds.size(), 1u);
    EXPECT_EQ(mem.u8(command_task + 0xAA), c.kind);
    EXPECT_EQ(mem.u32(command_task + 0xB0), c.table);
    EXPECT_EQ(mem.u8(command_task + 0xA7), 7);
    EXPECT_EQ(builds[0].rows, c.rows);
    EXPECT_TRUE(builds[0].tags.empty()) << "no tag list";
    EXPECT_EQ(builds[0].bar_index, 1u);
    EXPECT_EQ(builds[0].layout, 2u);
}
// Of 7 entries page 1 takes 5 and page 2 the 2 that are left.
INSTANTIATE_TEST_SUITE_P(Cases, TechniquePages, testing::Values(
    PageCase{page_a, 2, 0x8038CD70, 1, 5}, PageCase{page_a, 2, 0x8038CD70, 2, 2},
    PageCase{page_b, 3, 0x8038CE18, 2, 2}, PageCase{page_c, 4, 0x8038CEC0, 1, 5}));

}  // namespace
