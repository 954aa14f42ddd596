// The result screens in one run on the walk, each task started from a task
// descriptor in guest memory: the result flash of the marks, the report with
// its waits, the paged list of two lines and the framed item window, ending
// with the result screen's flag. The states of the module that link them and
// that are not written here stand in with the least each hand-over needs.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"
#include "velquora/guest.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

constexpr uint32_t screen_descriptor = 0x80388040, flash_descriptor = 0x80388054, report_descriptor = 0x80388068;
constexpr uint32_t window_descriptor = 0x8038807C;
constexpr uint32_t list_descriptor = 0x80389B14;  // the report's follow-up
constexpr uint32_t tally = 0x80240730;
constexpr uint32_t objects = 0x80311000, kinds = 0x80311800;

class ResultScreens : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        print = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        panel = std::make_unique<testbench::PatchedEntryFake>(s11::spawn_object_two_colors_address, s11::spawn_object_two_colors);
        item = std::make_unique<testbench::PatchedEntryFake>(s11::get_item_data_word_address, s11::get_item_data_word);
        release = std::make_unique<testbench::PatchedEntryFake>(s11::release_resource_id_address, s11::release_resource_id);
        grader = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::grade_fight_performance_address,
                                                               velquora::section_20::grade_fight_performance);
        mark = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_result_sprite_address, s156::spawn_result_sprite);
        pieces = std::make_unique<testbench::PatchedEntryFake>(velquora::section_17::spawn_bank_object_overlay17_address,
                                                               velquora::section_17::spawn_bank_object_overlay17);
        destroy_object = std::make_unique<testbench::PatchedEntryFake>(s6::destroy_object_address, s6::destroy_object);
        labels = std::make_unique<testbench::PatchedEntryFake>(0x803821B0, s156::spawn_small_label_image);
        grade_mark = std::make_unique<testbench::PatchedEntryFake>(0x803822F0, s156::spawn_strip_cell_image);
        // The sprites: objects laid out by hand in their task's list.
        mark->on_call([this](uint8_t*, zephr_context* c) { add_object(static_cast<uint32_t>(c->r4)); });
        pieces->on_call([this](uint8_t*, zephr_context* c) { add_object(static_cast<uint32_t>(c->r4)); });
        destroy_object->on_call([this](uint8_t*, zephr_context* c) { unlink(static_cast<uint32_t>(c->r4)); });
        // The links: after the flash the report may start; a row of the list waits three frames for its advance;
        // the end of the list opens the item window under the result screen.
        after_flash = std::make_unique<testbench::PatchedEntryFake>(0x8037EBD0, s156::count_marks_show_count);
        after_flash->on_call([this](uint8_t* rdram, zephr_context* c) {
            const auto t = static_cast<uint32_t>(c->r4);
            mem.write_u8(screen + 0xAE, 1);
            while (mem.u32(t + 0x24) != 0) unlink(mem.u32(t + 0x24));
            velquora::guest::GuestFrame f(c, 0x18);
            velquora::guest::call_guest(rdram, c, velquora::section_6::destroy_task, t);
        });
        list_row = std::make_unique<testbench::PatchedEntryFake>(0x8038481C, s156::action_list_row_state);
        list_row->on_call([this](uint8_t* rdram, zephr_context* c) {
            const auto t = static_cast<uint32_t>(c->r4);
            mem.write_u16(t + 0xB0, 3);
            velquora::guest::GuestFrame f(c, 0x18);
            velquora::guest::call_guest(rdram, c, velquora::section_6::set_task_handler, t, s156::paged_list_advance_address);
        });
        list_end = std::make_unique<testbench::PatchedEntryFake>(0x80384AB4, s156::action_list_end_state);
        list_end->on_call([this](uint8_t* rdram, zephr_context* c) {
            const auto t = static_cast<uint32_t>(c->r4);
            window_opened_in = current_frame;
            velquora::guest::GuestFrame f(c, 0x18);
            const auto w = static_cast<uint32_t>(velquora::guest::call_guest(rdram, c, velquora::section_6::create_task, screen, window_descriptor));
            mem.write_u8(w + 0xA1, 21);
            velquora::guest::call_guest(rdram, c, velquora::section_6::destroy_task, t);
        });
        mem.write_words(screen_descriptor, {0x00157801, 0x40, 0, 0, 0});
        mem.write_words(flash_descriptor, {0x00157802, 0x40, 0, s156::flash_result_first_address, 0});
        mem.write_words(report_descriptor, {0x00157803, 0x40, 0, s156::start_result_report_address, 0});
        mem.write_words(list_descriptor, {0x00157804, 0x40, 0, s156::paged_list_delay_address, 0});
        mem.write_words(window_descriptor, {0x00157805, 0x40, 0, s156::open_item_window_address, 0});
        for (uint32_t i = 0; i < 0x24; ++i) mem.write_u8(tally + i, 0);
        mem.write_u8(tally + 0x20, 2);  // two lines in the list
        mem.write_u32(0x80089474, 0);
        mem.write_u32(0x80089478, 0);
        mem.write_u8(record_a + 0x2FC, 4);
        mem.write_u8(record_a + 0x2FD, 3);
        mem.write_u32(record_a + 0x2D4, 0x80311F00);  // type data -> word -> name
        mem.write_u32(0x80311F00, 0x80311F10);
        mem.write_u32(0x80311F10, 0x80650000);
        mem.write_u8(record_a + 0x2D8, 12);          // an item line: no move use to count
    }
    void TearDown() override {
        list_end.reset();
        list_row.reset();
        after_flash.reset();
        grade_mark.reset();
        labels.reset();
        destroy_object.reset();
        pieces.reset();
        mark.reset();
        grader.reset();
        release.reset();
        item.reset();
        panel.reset();
        print.reset();
        Section156Test::TearDown();
    }
    uint32_t create(uint32_t parent, uint32_t descriptor) {
        return testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {parent, descriptor}).v0_u32();
    }
    void add_object(uint32_t task) {
        add_sprite_object(task, objects + 0x40 * made, kinds + 0x40 * made);
        ++made;
    }
    // Takes a hand-made object out of whichever task's list holds it.
    void unlink(uint32_t o) {
        for (uint32_t t : live_tasks()) {
            for (uint32_t at = t + 0x24; mem.u32(at) != 0; at = mem.u32(at) + 0x10)
                if (mem.u32(at) == o) {
                    mem.write_u32(at, mem.u32(o + 0x10));
                    return;
                }
        }
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, panel, item, release, grader, mark, pieces, destroy_object;
    std::unique_ptr<testbench::RecordingFake> labels, grade_mark, after_flash, list_row, list_end;
    uint32_t screen = 0, made = 0;
    int current_frame = 0, window_opened_in = 0;
};

TEST_F(ResultScreens, FromTheFlashToTheItemWindowsFlag) {
    screen = create(task_a, screen_descriptor);
    mem.write_u8(screen + 0xAE, 0);
    mem.write_u8(screen + 0xB3, 0);
    const uint32_t flash = create(screen, flash_descriptor);
    add_object(flash);  // the first mark, made before the flash starts
    create(screen, report_descriptor);
    for (current_frame = 1; current_frame <= 600 && mem.u8(screen + 0xB3) == 0; ++current_frame) frame();
    ASSERT_EQ(mem.u8(screen + 0xB3), 1) << "after " << current_frame << " frames";
    // The window opens on the next frame, is shown 61 frames, closes on the next and tells the parent 7 frames later.
    EXPECT_EQ(current_frame - 1 - window_opened_in, 70);
    EXPECT_EQ(mark->calls().size(), 2u) << "the kind-9 mark and the side's mark";
    EXPECT_EQ(labels->calls().size(), 6u);
    EXPECT_EQ(grade_mark->calls().size(), 1u);
    EXPECT_EQ(mem.u8(record_a + 0x2FE), 75);
    EXPECT_EQ(list_row->calls().size(), 2u) << "two lines";
    EXPECT_EQ(list_end->calls().size(), 1u);
    ASSERT_EQ(release.get()->calls().size(), 1u);
    EXPECT_EQ(release->calls()[0].a0, 193u);
    EXPECT_TRUE(children_of(screen).empty()) << "every screen task has ended";
}

}  // namespace
