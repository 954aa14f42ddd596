// The pak screens frame by frame: the pak fixture (the emulated pak, the
// game heap) with the screens' neighbours replaced by entry-patched recording
// fakes that log every call in order (name, a0..a3 and the stack words), the
// message system idle unless a test says otherwise, and the controllers
// scripted per frame. The addresses are literals.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pak_fixture.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/patch2.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace records_test {

inline constexpr uint32_t menu_phase = 0x801BEBCC, menu_phase_2 = 0x801BEBCD;
inline constexpr uint32_t pak_1_listing = 0x801BEB80, pak_2_listing = 0x801BEBA8, third_entries = 0x801BEBDC;
inline constexpr uint32_t copy_target = 0x801BEBFE, scroll_1 = 0x801BEBFF, row_1 = 0x801BEC00, entry_1 = 0x801BEC01;
inline constexpr uint32_t chosen = 0x801BEC02, scroll_0 = 0x801BEC03, row_0 = 0x801BEC04, entry_0 = 0x801BEC05;
inline constexpr uint32_t answer = game_state + 0x352, second_answer = game_state + 0x354;
inline constexpr uint32_t pad0 = 0x80089474, pad1 = 0x80089494;
inline constexpr uint32_t statuses = 0x801BED00, choices = 0x801BED02;  // where the tables point in these tests
inline constexpr uint16_t button_a = 0x8000, stick_up = 0x0800, stick_down = 0x0400;

struct LoggedCall {
    std::string name;
    std::vector<uint32_t> words;  // a0..a3, then the stack words from sp + 0x10
};

class PakMenusTest : public PakTest {
protected:
    void SetUp() override {
        PakTest::SetUp();
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        patch("message_idle", 0x800178E8, s6::message_idle).script_returns({}, 1);
        patch("start_message", 0x800179B0, s6::start_message);
        patch("start_message_if_idle", 0x80017990, s6::start_message_if_idle);
        patch("set_text_window", 0x8001A804, s6::set_text_window);
        patch("print_text", 0x8001B204, s6::print_text);
        patch("set_button_repeat", 0x80002364, s6::set_button_repeat);
        patch("clear_button_repeat", 0x800023A8, s6::clear_button_repeat);
        patch("rumble_pak_init", 0x80002A94, s6::rumble_pak_init);
        patch("draw_pak_listing", 0x8014307C, s11::draw_pak_listing);
        patch("draw_listing_rows", 0x801439C0, s11::draw_listing_rows);
        patch("start_listing_scroll", 0x80143AC4, s11::start_listing_scroll);
        patch("step_listing_scroll", 0x80143B5C, s11::step_listing_scroll);
        patch("reset_pak_row_pair", 0x80142F2C, s11::reset_pak_row_pair);
        patch("reset_pak_row_colours", 0x80142FC4, s11::reset_pak_row_colours);
        patch("highlight_pak_row", 0x80142B28, s11::highlight_pak_row);
        patch("open_load_layout", 0x801426B0, s11::open_load_layout);
        patch("open_save_layout", 0x80142778, s11::open_save_layout);
        patch("open_two_player_layout", 0x80142840, s11::open_two_player_layout);
        patch("open_copy_layout", 0x80142A58, s11::open_copy_layout);
        // The two-player and copy screens' tables (section data), pointing at bytes of these tests.
        mem.write_u32(0x80181468, menu_phase);
        mem.write_u32(0x8018146C, menu_phase_2);
        mem.write_u32(0x80181470, statuses);
        mem.write_u32(0x80181474, statuses + 1);
        mem.write_u32(0x80181478, choices);
        mem.write_u32(0x8018147C, choices + 1);
        mem.write_u32(0x801812E8, pak_1_entries);
        mem.write_u32(0x801812EC, pak_2_entries);
        mem.write_u16(pad0, 1);
        mem.write_u16(pad1, 1);
    }
    void TearDown() override {
        fakes.clear();
        PakTest::TearDown();
    }
    testbench::PatchedEntryFake& patch(const std::string& name, uint32_t address, zephr_func_t* written) {
        auto& f = fakes[name];
        f = std::make_unique<testbench::PatchedEntryFake>(address, written);
        f->on_call([this, name](uint8_t*, zephr_context* c) {
            LoggedCall call{name, {static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5),
                                   static_cast<uint32_t>(c->r6), static_cast<uint32_t>(c->r7)}};
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            for (uint32_t i = 0; i < 11; ++i) call.words.push_back(mem.u32(sp + 0x10 + 4 * i));
            log.push_back(call);
        });
        return *f;
    }
    testbench::PatchedEntryFake& fake(const std::string& name) { return *fakes.at(name); }

    // The calls of one routine, their first n words.
    std::vector<std::vector<uint32_t>> calls_of(const std::string& name, size_t n = 4) const {
        std::vector<std::vector<uint32_t>> out;
        for (const auto& c : log)
            if (c.name == name) out.emplace_back(c.words.begin(), c.words.begin() + static_cast<long>(n));
        return out;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& c : log) out.push_back(c.name);
        return out;
    }
    // The scripts started by start_message_if_idle, in order.
    std::vector<uint32_t> messages() const {
        std::vector<uint32_t> out;
        for (const auto& c : calls_of("start_message_if_idle", 1)) out.push_back(c[0]);
        return out;
    }

    // One frame: the buttons and stick of both controllers for this frame only, then the update.
    uint32_t frame(uint32_t update, uint16_t buttons0 = 0, uint16_t stick0 = 0, uint16_t buttons1 = 0,
                   uint16_t stick1 = 0) {
        mem.write_u16(pad0 + 4, buttons0);
        mem.write_u16(pad0 + 0xC, stick0);
        mem.write_u16(pad1 + 4, buttons1);
        mem.write_u16(pad1 + 0xC, stick1);
        const uint32_t v0 = static_cast<uint32_t>(run(update).v0);
        mem.write_u16(pad0 + 4, 0);
        mem.write_u16(pad0 + 0xC, 0);
        mem.write_u16(pad1 + 4, 0);
        mem.write_u16(pad1 + 0xC, 0);
        return v0;
    }

    std::map<std::string, std::unique_ptr<testbench::PatchedEntryFake>> fakes;
    std::vector<LoggedCall> log;
};

}  // namespace records_test
