// The command HUD over a run of turns on the task walk: the command task's
// state handler builds each of the eight panel presets in turn, slides it in
// over the panel on show (from the left and the right in turn), steps the
// cursor on it, and at the end glides the chosen bar to the upper left with
// its trail. After every destroy the panel pointers and the task's object
// list are checked against each other.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"

namespace {

using namespace fight_test;
namespace g = velquora::globals;

constexpr uint32_t slide = 0x80235394, step_cursor = 0x80235D48, step_cursor_enabled = 0x80235EB4;
constexpr uint32_t glide = 0x80235FF8, spawn_bar = 0x8023448C, spawn_tag = 0x802345B0;
constexpr uint32_t state_handler = 0x80500000;  // the test's command-task state
constexpr uint32_t labels = 0x80309400;
constexpr uint16_t pad_down = 0x0400;

struct Preset {
    const char* name;
    uint32_t routine;
    uint8_t page;        // +0xA1 before the build (technique pages)
    int8_t rows;         // rows the panel must have
    int16_t bar_width;   // from the bar variant the preset chooses
    bool skips_row_1;    // row 1 of the page cannot be chosen
};
// Rows by the fixture's data: the fourth panel's count byte is 2, the own
// gauge is 250 with no status or stance bits, and each technique table holds
// 7 items (pages of 5 and 2).
const std::vector<Preset> presets = {
    {"main choice", 0x80236408, 0, 2, 128, false}, {"left choice", 0x8023644C, 0, 2, 128, false},
    {"fourth", 0x8023648C, 0, 3, 128, false},      {"right choice", 0x802364E8, 0, 3, 128, false},
    {"technique a", 0x802365E0, 1, 5, 256, true},  {"technique b", 0x80236640, 2, 2, 256, false},
    {"technique c", 0x802366A0, 1, 5, 256, true},  {"third", 0x80236700, 0, 2, 128, false}};

class CommandHudScenario : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        start_object_pool(80, 80);
        for (uint32_t i = 0; i < 2; ++i)  // the side icons
            call(spawn_tag, {command_task, task_object_array, uint32_t{0}, uint32_t{0}, uint32_t{0}, uint32_t{1}});
        mem.write_bytes(g::panel_bar_variants, {1, 2});
        mem.write_bytes(g::main_choice_tags, {1, 2});
        mem.write_bytes(g::left_choice_tags, {2, 3});
        mem.write_bytes(g::fourth_panel_tags, {1, 2, 3});
        mem.write_bytes(g::right_choice_tags, {3, 2, 1, 0, 1});
        mem.write_bytes(g::third_panel_tags, {0, 3});
        mem.write_u8(g::menu_fourth_count_byte, 2);
        mem.write_u16(record_a + 0x06, 250);
        write_technique_tables();
        sound_ = std::make_unique<testbench::PatchedEntryFake>(0x80020744, velquora::section_6::play_sound_alt);
        driver_ = std::make_unique<testbench::RecordingFake>(state_handler);
        driver_->on_call([this](uint8_t* rdram, zephr_context* c) { turn(rdram, c); });
        mem.write_u32(command_task + velquora::kernel::game_task::state_handler, state_handler);
    }
    void TearDown() override {
        driver_.reset();
        sound_.reset();
        CommandTaskTest::TearDown();
    }

    // Items of 7 in each table; item 1 of every page cannot be chosen. Each
    // item's word +4 leads through two pointers to its label text.
    void write_technique_tables() {
        uint32_t text = labels;
        for (uint32_t table : {0x8038CD70u, 0x8038CE18u, 0x8038CEC0u}) {
            mem.write_u8(table, 7);
            for (uint32_t k = 0; k < 7; ++k) {
                const uint32_t item = table + 4 + 8 * k;
                mem.write_u8(item, k % 5 == 1 ? 0 : 1);
                mem.write_u32(item + 4, text);
                mem.write_u32(text, text + 4);
                mem.write_u32(text + 4, text + 8);
                mem.write_bytes(text + 8, {'M', 'O', 'V', 'E', static_cast<uint8_t>('0' + k), 0, 0, 0});
                text += 0x10;
            }
        }
    }

    // The state handler: build the next preset, slide until +0xA2 reads 0,
    // then one frame of the cursor, then the next preset; the glide at the end.
    void turn(uint8_t* rdram, zephr_context* c) {
        zephr_context inner = *c;
        inner.r29 = c->r29 - 0x100;
        const auto run = [&](uint32_t address, const std::vector<testbench::GuestArg>& args) {
            return testbench::call_guest(rdram, &inner, address, args);
        };
        const uint32_t task = static_cast<uint32_t>(c->r4), array = static_cast<uint32_t>(c->r5);
        switch (phase) {
        case Phase::build: {
            const Preset& p = presets[next];
            mem.write_u8(task + 0xA2, static_cast<uint8_t>(side_of(next)));
            mem.write_u8(task + 0xA1, p.page);
            mem.write_u8(task + 0xA5, 0);
            run(p.routine, {task, array});
            slide_calls = 0;
            phase = Phase::sliding;
            break;
        }
        case Phase::sliding:
            run(slide, {task, array, uint32_t{0}});
            ++slide_calls;
            if (mem.u8(task + 0xA2) == 0) phase = Phase::cursor;
            break;
        case Phase::cursor:
            mem.write_u16(command_pad + 0x0C, pad_down);
            cursor_result = run(presets[next].skips_row_1 ? step_cursor_enabled : step_cursor, {task}).v0_u32();
            mem.write_u16(command_pad + 0x0C, 0);
            ++next;
            phase = next < presets.size() ? Phase::build : Phase::done;
            break;
        case Phase::gliding:
            mem.write_u16(task + 0xAC, static_cast<uint16_t>(mem.u16(task + 0xAC) + 1));
            run(glide, {task, array, uint32_t{2}});
            break;
        case Phase::done:
            break;
        }
    }
    // The first panel is built on screen; the others come in from the left
    // and the right in turn.
    static int8_t side_of(size_t preset) { return preset == 0 ? 0 : (preset % 2 == 1 ? 1 : -1); }

    void frame() { call(velquora::section_6::run_task_tree_address, {}); }
    // Frames until the slide ends; the centres of the new panel's first bar
    // after each call that moved it.
    std::vector<int16_t> slide_in() {
        std::vector<int16_t> centres;
        frame();  // the build
        while (phase == Phase::sliding) {
            frame();
            if (phase == Phase::sliding) centres.push_back(bar_centre(mem.u32(mem.u32(g::new_panel_bars))));
            if (slide_calls > 20) break;
        }
        return centres;
    }
    int16_t bar_centre(uint32_t bar) const {
        const auto gm = geometry(bar);
        return static_cast<int16_t>(gm[0] + gm[2] / 2);
    }
    std::string panel_on_show_mismatch(const Preset& p, uint32_t after_it = 0) const {
        const auto objects = task_objects();
        const auto rows = static_cast<uint32_t>(p.rows);
        if (objects.size() != 2 + 2 * rows + after_it) return "objects: " + std::to_string(objects.size());
        if (mem.u8(command_task + 0xA4) != rows) return "+0xA4";
        if (mem.u32(g::shown_panel_bars) != task_object_array + 8) return "shown_panel_bars";
        if (mem.u32(g::shown_panel_tags) != task_object_array + 8 + 4 * rows) return "shown_panel_tags";
        for (uint32_t i = 0; i < 2 * rows; ++i)
            if (mem.u32(task_object_array + 8 + 4 * i) != objects[2 + i]) return "array entry " + std::to_string(2 + i);
        return "";
    }

    enum class Phase { build, sliding, cursor, gliding, done } phase = Phase::build;
    size_t next = 0;
    int slide_calls = 0;
    uint32_t cursor_result = 0;
    std::unique_ptr<testbench::PatchedEntryFake> sound_;
    std::unique_ptr<testbench::RecordingFake> driver_;
};

TEST_F(CommandHudScenario, EightPanelsSlideInTurnAndTheChosenBarGlides) {
    const std::vector<int16_t> from_left = {-27, 35, 76, 104, 122, 134, 144, 160};
    const std::vector<int16_t> from_right = {347, 285, 244, 216, 198, 186, 176, 160};
    for (size_t k = 0; k < presets.size(); ++k) {
        const Preset& p = presets[k];
        SCOPED_TRACE(p.name);
        const auto centres = slide_in();
        if (k == 0) {
            EXPECT_TRUE(centres.empty());
            EXPECT_EQ(slide_calls, 1) << "a centred panel is shown on the first call";
        } else {
            EXPECT_EQ(slide_calls, 9);
            EXPECT_EQ(centres, side_of(k) == 1 ? from_left : from_right);
        }
        EXPECT_EQ(panel_on_show_mismatch(p), "");
        const auto objects = task_objects();
        if (k == 0) {
            // The two-option panel: bars centred 140 pixels apart.
            EXPECT_EQ(bar_centre(objects[2]), 90);
            EXPECT_EQ(bar_centre(objects[3]), 230);
        } else {
            for (int32_t i = 0; i < p.rows; ++i) {
                const auto bar = geometry(objects[2 + static_cast<size_t>(i)]);
                EXPECT_EQ(bar[2], p.bar_width) << "row " << i;
                EXPECT_EQ(bar[0] + bar[2] / 2, 160) << "row " << i;
            }
        }
        const size_t sounds = sound_->calls().size();
        frame();  // the cursor
        EXPECT_EQ(cursor_result, 1u);
        EXPECT_EQ(mem.u8(command_task + 0xA5), p.skips_row_1 ? 2 : 1) << "down from row 0";
        ASSERT_EQ(sound_->calls().size(), sounds + 1);
        EXPECT_EQ(sound_->calls().back().a0, 768u);
    }
    ASSERT_EQ(phase, Phase::done);

    // The chosen bar leaves the last panel: the pair is spawned at the panel
    // reference point with the last object as the trail's anchor.
    const size_t panel_objects = task_objects().size();
    mem.write_u32(g::trail_anchor_object, task_objects().back());
    mem.write_u32(g::chosen_bar_object,
                  call(spawn_bar, {command_task, task_object_array, uint32_t{1}, uint32_t{0}, uint32_t{0}, uint32_t{1},
                                   uint32_t{3}}).v0_u32());
    mem.write_u32(g::chosen_tag_object,
                  call(spawn_tag, {command_task, task_object_array, uint32_t{2}, uint32_t{0}, uint32_t{0}, uint32_t{1}})
                      .v0_u32());
    phase = Phase::gliding;
    const std::vector<std::vector<int32_t>> offsets = {{-26, -21}, {-44, -35}, {-56, -45}};
    size_t most_objects = 0;
    for (int f = 0; f < 40; ++f) {
        frame();
        const auto objects = task_objects();
        most_objects = std::max(most_objects, objects.size());
        ASSERT_GE(objects.size(), panel_objects + 2);
        EXPECT_EQ(objects[objects.size() - 2], mem.u32(g::chosen_bar_object)) << "frame " << f;
        EXPECT_EQ(objects.back(), mem.u32(g::chosen_tag_object)) << "frame " << f;
        const auto bar = geometry(mem.u32(g::chosen_bar_object));
        const std::vector<int32_t> offset = {bar[0] + bar[2] / 2 - 160, bar[1] + bar[3] / 2 - 130};
        if (f < 3) {
            EXPECT_EQ(offset, offsets[static_cast<size_t>(f)]) << "frame " << f;
        }
        if (f == 39) {
            EXPECT_EQ(offset, (std::vector<int32_t>{-78, -63})) << "within 2 pixels the steps are 0";
        }
    }
    EXPECT_GT(most_objects, panel_objects + 2) << "odd frames left trail copies";
    EXPECT_EQ(task_objects().size(), panel_objects + 2) << "the trail faded away behind the pair";
    EXPECT_EQ(panel_on_show_mismatch(presets.back(), 2), "") << "the panel on show is untouched by the glide";
}

}  // namespace
