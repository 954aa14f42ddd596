// The fixture of the pause menu's sub-screens of section 153: the screen task
// as the four-way menu leaves it (its dark full-screen rectangle first, the
// controller record game_state +0x9C in its word +0xA4), the banks the
// screens draw from, a palette whose entries show which one was taken, the
// template of the screen objects, and recording stand-ins over the sounds,
// the text slots, the resource loader and start_task_state5. The bank
// spawner is recorded on its entry and still makes its objects, so a test
// sees both the calls and the object list they built.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "section153_rig.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011.h"
#include "zephr/mod_entry_patch.h"

namespace menu_screens {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

inline constexpr uint32_t palette = 0x801819E8, screen_template = 0x80181A84, controller = gs + 0x9C;
inline constexpr uint32_t menu_setup = 0x801498CC, menu_leave = 0x8014AB48;
inline constexpr uint32_t screen_banks[] = {521, 526, 541, 542, 543};
inline constexpr uint32_t menu_bank_records = 0x80542000, menu_bank_entries = 0x80543000;

// Palette entry i: (4i, 4i + 1, 4i + 2, 255).
inline std::vector<uint8_t> palette_entry(uint32_t i) {
    return {static_cast<uint8_t>(4 * i), static_cast<uint8_t>(4 * i + 1), static_cast<uint8_t>(4 * i + 2), 255};
}

// One call of spawn_bank_object, decoded.
struct SpriteCall {
    uint32_t flags;
    int32_t x, y;
    uint32_t width, height, s, t, alpha, bank, entry;
    bool operator==(const SpriteCall&) const = default;
};
inline std::ostream& operator<<(std::ostream& o, const SpriteCall& c) {
    return o << "{flags " << c.flags << ", (" << c.x << ", " << c.y << "), " << c.width << " x " << c.height << ", (" << c.s
             << ", " << c.t << "), alpha " << c.alpha << ", bank " << c.bank << " entry " << c.entry << "}";
}

// One object of the screen task, as its kind-13 record shows it.
struct ShownObject {
    int32_t x, y;
    uint32_t width, height;
    uint32_t entry_word;
    uint32_t colour1, colour2;  // the palette entries whose RGB the colour slots hold (99 when none)
    bool visible;
};

// spawn_bank_object recorded on its entry; each call puts the entry back for
// the written function's own run and patches it again.
class PassThroughSprites {
public:
    PassThroughSprites()
        : saved_(zephr::mods::read_entry_window(reinterpret_cast<const void*>(s11::spawn_bank_object))),
          fake_(s11::spawn_bank_object_address, s11::spawn_bank_object) {
        fake_.on_call([this](uint8_t* rdram, zephr_context* ctx) {
            const auto stack = [&](uint32_t i) { return zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + 0x10 + 4 * i); };
            calls.push_back({static_cast<uint32_t>(ctx->r6), static_cast<int16_t>(ctx->r7), static_cast<int16_t>(stack(0)),
                             stack(1) & 0xFFFF, stack(2) & 0xFFFF, stack(3) & 0xFFFF, stack(4) & 0xFFFF, stack(5) & 0xFF,
                             stack(6) & 0xFFFF, stack(7) & 0xFFFF});
            zephr::mods::restore_function_entry(reinterpret_cast<void*>(s11::spawn_bank_object), saved_);
            s11::spawn_bank_object(rdram, ctx);
            zephr::mods::patch_function_entry(reinterpret_cast<void*>(s11::spawn_bank_object), fake_.function());
        });
    }
    std::vector<SpriteCall> calls;

private:
    zephr::mods::EntryWindow saved_;
    testbench::PatchedEntryFake fake_;
};

class MenuScreenTest : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        for (uint32_t i = 0; i < 40; ++i) mem.write_bytes(palette + 4 * i, palette_entry(i));
        mem.write_words(screen_template, {0x00001A84, 0x00000100, 0x0001000D, 0});
        uint32_t n = 0;
        for (uint32_t bank : screen_banks) {
            const uint32_t record = menu_bank_records + 16 * n, entries = menu_bank_entries + 0x100 * n;
            mem.write_u32(bank_table + 4 * bank, record);
            mem.write_words(record, {record + 8, entries});
            mem.write_u16(record + 8, resource_1(bank));
            for (uint32_t e = 0; e < 40; ++e) mem.write_u32(entries + 4 * e, bank_entry_word(bank, e));
            ++n;
        }
        mem.write_words(0x80570000, {0x00C0FFEE, 0x08, 0, 0, 0});
        task = call_u32(s6::create_task_address, {area_root, 0x80570000u});
        mem.write_u32(task + 0xA4, controller);
        // The menu's dark full-screen rectangle.
        call_with_stack(s11::spawn_object_one_color_address, {task, 0x80570100u, 0u, 0u}, {320, 240, 0, 0, 0, 0, 102});
        dark = mem.u32(task + 0x24);
        sounds = std::make_unique<testbench::PatchedEntryFake>(s6::play_sound_alt_address, s6::play_sound_alt);
        texts = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        loader = std::make_unique<testbench::PatchedEntryFake>(s11::request_resource_load_checked_address,
                                                               s11::request_resource_load_checked);
        loader->script_returns({}, 1);
        exits = std::make_unique<testbench::PatchedEntryFake>(s11::start_task_state5_address, s11::start_task_state5);
        sprites = std::make_unique<PassThroughSprites>();
    }
    void TearDown() override {
        sprites.reset();
        exits.reset();
        loader.reset();
        texts.reset();
        sounds.reset();
        Section153Test::TearDown();
    }
    // A call with words past the fourth on the stack.
    testbench::CallResult call_with_stack(uint32_t address, std::vector<uint32_t> registers, std::vector<uint32_t> stack) {
        std::vector<testbench::GuestArg> args(registers.begin(), registers.end());
        args.insert(args.end(), stack.begin(), stack.end());
        return call(address, args);
    }
    // The screen task in `state` for one frame, with the stick and button bits given.
    void frame_in(uint32_t state, uint16_t pressed = 0, uint16_t directions = 0) {
        mem.write_u32(task + 0x1C, state);
        input(pressed, directions);
        frame();
        input(0, 0);
    }
    void step(uint16_t pressed = 0, uint16_t directions = 0) {
        input(pressed, directions);
        frame();
        input(0, 0);
    }
    void input(uint16_t pressed, uint16_t directions) {
        mem.write_u16(controller + 0x4, pressed);
        mem.write_u16(controller + 0xC, directions);
    }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    // A memory diff for the screens' handlers and builders: besides the given
    // ranges, the game heap (the task, object and kind-record pools), the
    // task system's words, the screen task, the controller record, the
    // module's object words, the screen object template's block word and the
    // blink phase counters may change.
    std::string screen_changes(const testbench::MemorySnapshot& before, std::vector<testbench::GuestRange> allowed = {}) const {
        namespace tg = velquora::kernel::task_globals;
        allowed.insert(allowed.end(), {{0x80400000, 0x80000},
                                       {tg::task_system_state, 0x1C0},
                                       {tg::task_walk_next, 4},
                                       {tg::task_walk_current, 4},
                                       {tg::task_walk_stack, 400},
                                       {task, 0xB4},
                                       {controller, 0x10},
                                       {0x8038A950, 0x7C},
                                       {screen_template + 0x0C, 4},
                                       {0x801BEC88, 10}});
        return unexpected_changes(before, allowed);
    }
    // The screen opened by its set-up state, and the logs of its building forgotten.
    void open_screen(uint32_t setup_state, uint32_t first_state) {
        mem.write_u32(task + 0x1C, setup_state);
        step();
        ASSERT_EQ(handler(), first_state);
        clear_logs();
    }
    void clear_logs() {
        sprites->calls.clear();
        sounds->clear_calls();
        texts->clear_calls();
        if (exits) exits->clear_calls();
    }
    std::vector<uint32_t> objects() const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem.u32(task + 0x24); o != 0; o = mem.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    uint32_t colour_entry(uint32_t at) const {
        for (uint32_t i = 0; i < 40; ++i)
            if (mem.u8(at) == 4 * i && mem.u8(at + 1) == 4 * i + 1 && mem.u8(at + 2) == 4 * i + 2) return i;
        return 99;
    }
    ShownObject shown(uint32_t object) const {
        const uint32_t r = mem.u32(object + 0x30);
        return {mem.s16(r + 0), mem.s16(r + 2), mem.u16(r + 4), mem.u16(r + 6), mem.u32(r + 0x1C),
                colour_entry(r + 0x08), colour_entry(r + 0x0C), mem.u8(object + 0x22) != 0};
    }
    std::vector<uint32_t> sound_ids() const {
        std::vector<uint32_t> ids;
        for (const auto& c : sounds->calls()) ids.push_back(c.a0);
        return ids;
    }
    // The last exit: (handler, hook 1, hook 2).
    std::vector<uint32_t> last_exit() const {
        if (exits->calls().empty()) return {};
        const auto& c = exits->calls().back();
        return {c.a0, c.a1, c.a2 & 0xFF, c.a3 & 0xFF};
    }

    uint32_t task = 0, dark = 0;
    std::unique_ptr<testbench::PatchedEntryFake> sounds, texts, loader, exits;
    std::unique_ptr<PassThroughSprites> sprites;
};

}  // namespace menu_screens
