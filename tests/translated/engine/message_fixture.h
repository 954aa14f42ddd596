// A guest-memory fixture for the message system: the text fixture's fonts
// on the test cartridge, the message system's game data seeded with values
// that show a wrong table or offset, and on request the three tasks the
// message system runs on (the text-slot task with its text area a screen
// view leading the pass, the text-window task and the message task), made
// from their descriptors and run frame by frame by the kernel's task walk
// and the frame driver. Scripts are message words in guest memory; the
// controller records behind the message controller table are scripted per
// frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/frame_stepper.h"
#include "text_fixture.h"

namespace message_test {

// Addresses as the game defines them, written out here.
inline constexpr uint32_t params = 0x8008EBC0;  // r0.. then the box parameters
inline constexpr uint32_t reg(uint32_t n) { return params + 2 * n; }
inline constexpr uint32_t frame_x = 0x8008EBD4, frame_y = 0x8008EBD6, width = 0x8008EBD8, height = 0x8008EBDA;
inline constexpr uint32_t lines = 0x8008EBDC, text_x = 0x8008EBDE, text_y = 0x8008EBE0, line_gap = 0x8008EBE2;
inline constexpr uint32_t scroll_speed = 0x8008EBE4, font = 0x8008EBE6, fade_step = 0x8008EBE8;
inline constexpr uint32_t appearance_delay = 0x8008EBEA, cancel = 0x8008EBEC, pulse_value = 0x8008EBEE;
inline constexpr uint32_t wait = 0x8008EBF0, indent = 0x8008EBF2, buttons_mirror = 0x8008EBFC;
inline constexpr uint32_t boxes = 0x8008EC18, box_size = 38;
inline constexpr uint32_t choices = 0x8008ED28, choice_size = 12;
inline constexpr uint32_t state = 0x8008EE78;
inline constexpr uint32_t read_pointer = state, return_address = state + 4, current_choice = state + 8;
inline constexpr uint32_t line_slot = state + 9, page_complete = state + 10, page_confirmed = state + 11;
inline constexpr uint32_t choice_pointer = state + 0x0C, line_pointer = state + 0x10, glyph_pointer = state + 0x14;
inline constexpr uint32_t style_pointer = state + 0x18, run_colour = state + 0x1C, pulse_period = state + 0x1D;
inline constexpr uint32_t event_value = state + 0x1E, pen_x = state + 0x20, delay_sum = state + 0x22;
inline constexpr uint32_t fade_delay = state + 0x24;
inline constexpr uint32_t windows = 0x8008EEA0, window_size = 20;
inline constexpr uint32_t game_state = 0x801BBBF0;
inline constexpr uint32_t message_word = game_state + 0x34E, glyph_event = game_state + 0x350;
inline constexpr uint32_t event_goal = game_state + 0x352, event_position = game_state + 0x354;
inline constexpr uint32_t panel_shown = game_state + 0x39D, panel_byte = game_state + 0x39E;
inline constexpr uint32_t controllers = 0x80089474;  // ControllerState, 32 bytes each

// Game data of the message system.
inline constexpr uint32_t register_table = 0x800440A4, controller_table = 0x80044124;
inline constexpr uint32_t layout_table = 0x8004413C, line_heights = 0x80044184, break_entry = 0x80044198;
inline constexpr uint32_t emptied_style = 0x800441A0, emptied_entry = 0x800441AC, line_style = 0x800441B4;
inline constexpr uint32_t line_entry = 0x800441C0, char_follow = 0x800441C8, marker_follow = 0x800441D0;
inline constexpr uint32_t letter_offsets = 0x800441D8, scroll_end = 0x80044204;
inline constexpr uint32_t scroll_heights = 0x8004420C, after_scroll_heights = 0x80044214;
inline constexpr uint32_t window_descriptors = 0x800442E8;
inline constexpr uint32_t reset_spec = 0x8004CC80, reset_format = 0x8004CC90;
inline constexpr uint32_t fading_spec = 0x8004CC94, open_spec = 0x8004CCB8, faded_in_spec = 0x8004CCE0;
inline constexpr uint32_t fade_in_spec = 0x8004CCE8, faded_out_spec = 0x8004CCF0, fade_out_spec = 0x8004CD00;
inline constexpr uint32_t closed_spec = 0x8004CD08;

// Entry points.
inline constexpr uint32_t load_box_layout = 0x80017820, message_idle = 0x800178E8;
inline constexpr uint32_t get_page_complete = 0x800178F8, get_page_complete_2 = 0x80017904;
inline constexpr uint32_t get_message_state = 0x80017910, message_at_end = 0x8001791C;
inline constexpr uint32_t start_with_variable_if_idle = 0x80017948, start_with_variable = 0x8001796C;
inline constexpr uint32_t start_if_idle = 0x80017990, start_message = 0x800179B0, message_task_start = 0x80017B80;
inline constexpr uint32_t run_message = 0x80017BB8, run_text_word = 0x8001800C, system_call = 0x800183D0;
inline constexpr uint32_t register_op = 0x80018518, condition = 0x80018684, wait_kind = 0x800189BC;
inline constexpr uint32_t reveal_box_text = 0x800189C8, clear_box_lines = 0x80018AB4, box_text_busy = 0x80018BD8;
inline constexpr uint32_t begin_box_line = 0x80018C9C, put_message_char = 0x80018E9C, put_page_marker = 0x80019038;
inline constexpr uint32_t latin_letter_offset = 0x80019158;
inline constexpr uint32_t wait_typing = 0x8001922C, wait_page = 0x800192F4, page_confirmed_state = 0x800193E0;
inline constexpr uint32_t clear_box_state = 0x80019410, scroll_box_state = 0x80019460, wait_scroll = 0x80019758;
inline constexpr uint32_t open_box_state = 0x80019898, box_fade_in = 0x80019CB4, close_box_state = 0x80019E0C;
inline constexpr uint32_t box_fade_out = 0x80019E7C, choice_start = 0x8001A01C, choice_select = 0x8001A0A4;
inline constexpr uint32_t window_task_start = 0x8001A490, window_task_update = 0x8001A584;
inline constexpr uint32_t set_text_window = 0x8001A804, text_task_start = 0x8001AA50;

// Where the tests keep scripts and the registers' variables.
inline constexpr uint32_t scripts = 0x80360000;
inline constexpr uint32_t variables = 0x80370000;  // register n's u16 at variables + 2n, but r0..r9 in the params
inline uint32_t variable(uint32_t n) { return variables + 2 * n; }

inline uint32_t box_at(uint32_t b) { return boxes + box_size * b; }
inline uint32_t choice_at(uint32_t i) { return choices + choice_size * i; }
inline uint32_t window_at(uint32_t w) { return windows + window_size * w; }

// Message words.
inline uint32_t op_register(uint32_t sub, uint32_t h, uint32_t v) { return v << 16 | h << 8 | sub << 4 | 3; }
inline uint32_t op_condition(uint32_t sub, uint32_t h, uint32_t v) { return v << 16 | h << 8 | sub << 4 | 4; }
inline uint32_t op_system(uint32_t s) { return s << 16 | 2; }
inline uint32_t op_wait(uint32_t sub) { return sub << 8 | 7; }
inline constexpr uint32_t op_text = 0, op_choice = 1, op_begin_choices = 5, op_end_choices = 6, op_call = 8, op_end = 9;
// Two character codes in one word, the first in the high half.
inline uint32_t codes(uint16_t first, uint16_t second) { return uint32_t{first} << 16 | second; }

// Full-width Latin capitals: 0xA3C1 'A' ...
inline constexpr uint16_t letter(char c) { return static_cast<uint16_t>(0xA3C1 + (c - 'A')); }

inline constexpr uint16_t button_a = 0x8000, button_b = 0x4000, button_z = 0x2000, button_start = 0x1000;
inline constexpr uint16_t stick_up = 0x0800, stick_down = 0x0400, stick_left = 0x0200, stick_right = 0x0100;

class MessageTest : public text_test::TextTest {
protected:
    void SetUp() override {
        TextTest::SetUp();
        seed_message_data();
    }

    void seed_message_data() {
        // Registers 0..9 are r0..r9, 21 the appearance delay, 24 the wait, the others variables; entry 29
        // waits for a variable start.
        for (uint32_t n = 0; n < 32; ++n) mem.write_u32(register_table + 4 * n, n < 10 || n == 21 || n == 24 ? reg(n) : variable(n));
        mem.write_u32(register_table + 4 * 29, 0);
        mem.write_u32(controller_table, controllers);
        mem.write_u32(controller_table + 4, controllers + 0x20);
        mem.write_u32(controller_table + 8, 0);
        for (uint32_t i = 0; i < 36; ++i) mem.write_u16(layout_table + 2 * i, static_cast<uint16_t>(0x100 + i));
        mem.write_bytes(line_heights, {13, 11, 15, 17, 14});
        mem.write_bytes(break_entry, {0xFF, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6, 0xB7});
        mem.write_bytes(emptied_style, {0, 0xA1, 0, 0, 0, 0x0A, 0, 0, 0, 0});
        mem.write_bytes(emptied_entry, {0xFF, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7});
        mem.write_bytes(line_style, {0, 0x77, 0, 0, 0x7A, 0x7B, 0, 0, 0, 0});
        mem.write_bytes(line_entry, {0xFF, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7});
        mem.write_bytes(char_follow, {0xFF, 0xE1, 0xE2, 0xE3, 0xE4, 0xE5, 0x0E, 0xE7});
        mem.write_bytes(marker_follow, {0xFF, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7});
        for (uint32_t i = 0; i < 26; ++i) mem.write_u8(letter_offsets + i, static_cast<uint8_t>(0x10 * (i % 7)));
        mem.write_bytes(scroll_end, {0xFF, 0x91, 0x92, 0x93, 0x94, 0x95, 0x96, 0x97});
        mem.write_bytes(scroll_heights, {21, 22, 23, 24, 12});
        mem.write_bytes(after_scroll_heights, {31, 32, 33, 34, 16});
        mem.write_string(reset_spec, "px py sx sy wa");
        mem.write_string(reset_format, "");
        mem.write_string(fading_spec, "px py sx sy sf wr wg wb fr fg fb");
        mem.write_string(open_spec, "px py sx sy sf wr wg wb fr fg fb wa fa");
        mem.write_string(faded_in_spec, "wa fa");
        mem.write_string(fade_in_spec, "wa fa");
        mem.write_string(faded_out_spec, "wafasxsysf");
        mem.write_string(fade_out_spec, "wa fa");
        mem.write_string(closed_spec, "wafasxsysf");
        // Row tables numbered from 1, so a glyph's index shows in the pair fetched.
        for (uint32_t t = 0; t < 5; ++t)
            for (uint32_t i = 0; i < text_test::row_entries[t]; ++i)
                mem.write_u8(text_test::row_tables[t] + i, static_cast<uint8_t>(1 + i + 0x30 * t));
    }

    // The three tasks, made from their descriptors and through their first states.
    void start_tasks() {
        frames.boot();
        // Text-slot task: its templates, kind 9 slot objects in pass 0x8000, the text area a screen view.
        mem.write_words(0x80043570, {0xCCCCCCCC, 0x33333333});  // plane masks
        mem.write_bytes(0x80043578, std::vector<uint8_t>(10, 0));  // style block after a leaving line
        mem.write_bytes(0x80043584, {0xFF, 0, 0, 0, 0, 0, 0, 0});
        mem.write_bytes(0x800444E0, std::vector<uint8_t>(10, 0));
        mem.write_bytes(0x800444EC, {0xFF, 0, 0, 0, 0, 0, 0, 0});
        mem.write_words(0x80330000, {0x0900, 0x20, 0x80000009, 0});
        for (uint32_t b = 0; b < 8; ++b) mem.write_u32(0x800444F4 + 4 * b, 0x80330000);
        mem.write_u32(0x80330100, 7);  // a screen view that calls no set-up list
        mem.write_words(0x8004444C, {0x0B00, 0xFFFFFFFF, 0x80000005, 0x80330100});
        // Text-window task: kind 8 boxes, descriptor w with id 0x800 + w.
        for (uint32_t w = 0; w < 10; ++w) {
            mem.write_words(0x80330400 + 0x10 * w, {0x800 + w, 0x10, 0x80000008, 0});
            mem.write_u32(window_descriptors + 4 * w, 0x80330400 + 0x10 * w);
        }
        text_task = task_from({0x0C00, 4, 0, text_task_start, 0}, 0x80330200);
        window_task = task_from({0x0D00, 4, 0, window_task_start, 0}, 0x80330220);
        message_task = task_from({0x0E00, 4, 0, message_task_start, 0}, 0x80330240);
        frames.step();
    }
    uint32_t task_from(const std::vector<uint32_t>& descriptor, uint32_t at) {
        mem.write_words(at, descriptor);
        const uint32_t t = call_u32(velquora::section_6::create_root_task_address, {at});
        EXPECT_NE(t, 0u);
        return t;
    }

    // A script at `at` (the scripts area by default); answers its address.
    uint32_t script(const std::vector<uint32_t>& words, uint32_t at = scripts) {
        mem.write_words(at, words);
        return at;
    }
    // Starts `words` as the message (start_message) and answers its address.
    uint32_t run_script(const std::vector<uint32_t>& words) {
        const uint32_t at = script(words);
        call(start_message, {at});
        return at;
    }

    // One frame with controller 0 reporting these newly pressed buttons and stick directions.
    void step(uint16_t pressed = 0, uint16_t directions = 0) {
        mem.write_u16(controllers + 4, pressed);
        mem.write_u16(controllers + 0xC, directions);
        frames.step();
        mem.write_u16(controllers + 4, 0);
        mem.write_u16(controllers + 0xC, 0);
    }
    // Frames until the message task leaves `state` (at most `limit`); answers how many ran.
    int frames_in(uint32_t state_address, int limit = 200) {
        int n = 0;
        while (handler() == state_address && n < limit) {
            step();
            ++n;
        }
        return n;
    }
    uint32_t handler() const { return mem.u32(message_task + 0x1C); }

    // A text run placing the characters of `text` (capitals), then `end` (a control code).
    static std::vector<uint32_t> text_run(const std::string& text, uint16_t end) {
        std::vector<uint16_t> all;
        for (char c : text) all.push_back(letter(c));
        all.push_back(end);
        if (all.size() % 2 != 0) all.push_back(0xF000);  // a filler
        std::vector<uint32_t> words{op_text};
        for (size_t i = 0; i < all.size(); i += 2) words.push_back(codes(all[i], all[i + 1]));
        return words;
    }
    static std::vector<uint32_t> joined(std::initializer_list<std::vector<uint32_t>> parts) {
        std::vector<uint32_t> all;
        for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
        return all;
    }

    static uint32_t slot_at(uint32_t s) { return text_test::slot_at(s); }
    static uint32_t entry_at(uint32_t s, uint32_t k) { return text_test::entry_at(s, k); }

    testbench::FrameStepper frames{mem, ctx};
    uint32_t text_task = 0, window_task = 0, message_task = 0;
};

}  // namespace message_test
