// The command task's states on the real pool: the task, its pad record and
// both combatant records from CommandTaskTest, screen banks 521, 523 and 524
// beside 544, and recording fakes over the neighbours whose effects lie
// outside guest memory (sounds, text, camera modes) or outside these states
// (the section-156 menu lists, the per-type AI). A state runs the way the
// task walk calls it: the task's objects collected into the object array
// first.
#pragma once

#include <memory>
#include <vector>

#include "command_task_fixture.h"
#include "testbench/fakes.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"
#include "zephr/func.h"

namespace fight_test {

namespace addr {
inline constexpr uint32_t decide = 0x80236CC0, open_main = 0x80237004, main_choice = 0x80237250;
inline constexpr uint32_t left_list = 0x8023748C, left_spawn = 0x80237630, left_wait = 0x80237694, left_finish = 0x80237768;
inline constexpr uint32_t right_list = 0x802378DC, page_list = 0x80237B7C, third_list = 0x80237EC8;
inline constexpr uint32_t record_list = 0x802380EC, fourth_list = 0x80238254, fourth_entry = 0x80238484;
inline constexpr uint32_t banner = 0x802387D4, choice_menu = 0x80238928, choice_input = 0x80238E60;
inline constexpr uint32_t ring = 0x80239048, pair = 0x802393F8, ring_input = 0x802397A8, pair_input = 0x802398FC;
inline constexpr uint32_t commit_direction = 0x80239A18, commit_blinked = 0x80239A5C, commit_list = 0x80239BD0;
inline constexpr uint32_t commit_restore = 0x80239C8C, commit_class9 = 0x80239CF4, commit_level = 0x80239DFC;
inline constexpr uint32_t finish_by_class = 0x80239E80, count_frame = 0x80239FA0, fade_rows = 0x80239FB4;
inline constexpr uint32_t mark_ready = 0x8023A09C, close_task = 0x8023A0EC, close_phase5 = 0x8023A154;
inline constexpr uint32_t tab_entry = 0x8023B704, tab_browse = 0x8023B86C, tab_switch = 0x8023BA64;
inline constexpr uint32_t tab_close_fade = 0x8023BBDC, list_close_fade = 0x8023BC98, action_list = 0x8023BD7C;
inline constexpr uint32_t commit_composed = 0x8023BF10, commit_coded = 0x8023BFA8, commit_tab4 = 0x8023C020;
}  // namespace addr

// Pad bits.
namespace button {
inline constexpr uint16_t right = 0x0100, left = 0x0200, up = 0x0800, down = 0x0400, a = 0x8000, b = 0x4000, z = 0x2000;
inline constexpr uint16_t r = 0x0010, c_up = 0x0008, c_right = 0x0001, c_down = 0x0004, c_left = 0x0002;
}  // namespace button

class CommandTurnTest : public CommandTaskTest {
protected:
    void SetUp() override {
        CommandTaskTest::SetUp();
        start_object_pool(100, 100);
        for (uint32_t bank : {521u, 523u, 524u}) mem.write_u32(hud_bank_table + 4 * bank, hud_bank_record);
        for (uint32_t i = 0; i < 32; ++i) mem.write_u32(hud_bank_record + 0x20 + 4 * i, 0x0E000100 + 0x100 * i);
        mem.write_u32(command_task + 0x0C, task_a);
        sound = patched(velquora::section_6::play_sound_alt_address, velquora::section_6::play_sound_alt);
        print = patched(velquora::section_6::print_text_address, velquora::section_6::print_text);
        camera = patched(velquora::section_11::start_camera_mode_task_address, velquora::section_11::start_camera_mode_task);
        menu_lists = patched(0x80376B2C, velquora::section_156::build_combatant_menu_lists);
    }
    void TearDown() override {
        menu_lists.reset();
        camera.reset();
        print.reset();
        sound.reset();
        CommandTaskTest::TearDown();
    }
    static std::unique_ptr<testbench::PatchedEntryFake> patched(uint32_t address, zephr_func_t* written) {
        return std::make_unique<testbench::PatchedEntryFake>(address, written);
    }
    // One frame of the state `address` (the task's handler when 0), as the walk calls it.
    void run(uint32_t address = 0) {
        call(velquora::section_6::collect_task_objects_address, {command_task});
        call(address != 0 ? address : handler(), {command_task, task_object_array});
    }
    // The task's objects destroyed, as between two screens.
    void clear_objects() {
        for (uint32_t o : task_objects()) call(velquora::section_6::destroy_object_address, {o});
    }
    uint32_t handler() const { return mem.u32(command_task + 0x1C); }
    void install(uint32_t address) { mem.write_u32(command_task + 0x1C, address); }
    // This frame's pad: pressed and repeated bits, the stick.
    void pad(uint16_t pressed, uint16_t repeated = 0, int16_t x = 0, int16_t y = 0, uint16_t held = 0) {
        mem.write_u16(command_pad + 0x02, held);
        mem.write_u16(command_pad + 0x04, pressed);
        mem.write_u16(command_pad + 0x06, static_cast<uint16_t>(x));
        mem.write_u16(command_pad + 0x08, static_cast<uint16_t>(y));
        mem.write_u16(command_pad + 0x0C, repeated);
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> out;
        for (const auto& c : sound->calls()) out.push_back(c.a0);
        return out;
    }
    uint8_t task_u8(uint32_t field) const { return mem.u8(command_task + field); }
    void set_task_u8(uint32_t field, int value) { mem.write_u8(command_task + field, static_cast<uint8_t>(value)); }

    std::unique_ptr<testbench::PatchedEntryFake> sound, print, camera, menu_lists;
};

}  // namespace fight_test
