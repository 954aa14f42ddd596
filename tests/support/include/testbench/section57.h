// The fixture of the menu module, section 57 (ROM 0x6A1BC0), which the game
// loads into the shared slot at 0x801BF1A0 (sections 14 and 60 use it too).
// SetUp loads it at its link address, maps the second segment, writes the
// 13-bit angle tables, zeroes the module's BSS (0x801CFCF0..) and builds its
// data image with MenuImage: the module words' initial values, the task
// descriptors, a short text at every text address the module prints, and
// the tables and float constants.
//
// The module's neighbours are all written: a test records one with
// patched(address); print_text is always recorded (`print`), since drawing
// glyphs needs the cartridge's font; boot() brings up the task system and the heap for the
// tests that create tasks and objects, and frame() runs one task walk.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "testbench/frame_stepper.h"
#include "testbench/overlay_sections.h"
#include "velquora/section_006.h"
#include "zephr/sections.h"

namespace testbench {

namespace section57_fixture {

inline constexpr uint16_t section = 57;
inline constexpr uint32_t base = 0x801BF1A0;
inline constexpr uint32_t code_and_data_size = 0x10B50;
inline constexpr uint32_t bss_size = 0x120;  // 0x801CFCF0 up to 0x801CFE10
inline constexpr uint32_t game_state = 0x801BBBF0;

// Module words (initialised data) and BSS words.
inline constexpr uint32_t title_main_task = 0x801CC8A0;
inline constexpr uint32_t title_fade_task = 0x801CC8A4;
inline constexpr uint32_t title_logo_task = 0x801CC8A8;
inline constexpr uint32_t title_child_b = 0x801CC8AC;
inline constexpr uint32_t title_child_c = 0x801CC8B0;
inline constexpr uint32_t title_child_d = 0x801CC8B4;
inline constexpr uint32_t title_child_e = 0x801CC8B8;
inline constexpr uint32_t message_child_task = 0x801CC8BC;
inline constexpr uint32_t pak_screen_c_task = 0x801CC8C0;
inline constexpr uint32_t title_menu_cursor = 0x801CC8C4;
inline constexpr uint32_t sub_menu_cursor = 0x801CC8C8;
inline constexpr uint32_t title_fade_state = 0x801CC8CC;
inline constexpr uint32_t title_menu_delay = 0x801CC8D0;
inline constexpr uint32_t scene_select_work = 0x801CFCF0;
inline constexpr uint32_t menu_host_task = 0x801CFCF4;
inline constexpr uint32_t logo_grid_first = 0x801CFD00;
inline constexpr uint32_t logo_strip_first = 0x801CFD04;
inline constexpr uint32_t logo_banner_first = 0x801CFD08;
inline constexpr uint32_t display_mode_choice = 0x801CFD0E;

// Task descriptors of the image.
inline constexpr uint32_t logo_descriptor = 0x801CC9BC;
inline constexpr uint32_t fade_descriptor = 0x801CC9D0;
inline constexpr uint32_t child_b_descriptor = 0x801CC9E4;
inline constexpr uint32_t child_d_descriptor = 0x801CC9F8;
inline constexpr uint32_t child_c_descriptor = 0x801CCA0C;
inline constexpr uint32_t child_e_descriptor = 0x801CCA20;
inline constexpr uint32_t pak_c_descriptor = 0x801CCA34;

// The module's text addresses: every one gets a short text of its own.
inline const std::vector<uint32_t>& text_addresses() {
    static const std::vector<uint32_t> texts = [] {
        std::vector<uint32_t> t;
        // Scene-select list.
        for (uint32_t a : {0x801CE700u, 0x801CE7D4u, 0x801CE7E4u, 0x801CE878u, 0x801CE884u, 0x801CE890u, 0x801CE89Cu,
                           0x801CE8A8u})
            t.push_back(a);
        for (uint32_t i = 0; i < 7; ++i) t.push_back(0x801CE70C + 28 * i);
        for (uint32_t i = 0; i < 11; ++i) t.push_back(0x801CE7F4 + 12 * i);
        for (uint32_t i = 0; i < 16; ++i) t.push_back(0x801CE8B0 + 8 * i);
        // Placed models and the notice.
        for (uint32_t a : {0x801CE930u, 0x801CE978u, 0x801CE994u, 0x801CE9B0u, 0x801CE9CCu}) t.push_back(a);
        // Title prompt and main menu.
        for (uint32_t a = 0x801CEB88; a <= 0x801CED0C; a += 4) t.push_back(a);
        // Sub-screens.
        for (uint32_t a = 0x801CED10; a <= 0x801CF170; a += 4) t.push_back(a);
        t.push_back(0x801CF2A0);
        return t;
    }();
    return texts;
}

// The two-player set-up screen's variables: BSS from 0x801CFD70 (p is the
// player, 0 or 1) and three words of the module's initialised data.
namespace two_player {
inline constexpr uint32_t light_sweep_slot = 0x801CFD70;   // 4 x u8
inline constexpr uint32_t panel_task = 0x801CFD78;         // + 4p
inline constexpr uint32_t panel_root = 0x801CFD80;         // + 4p
inline constexpr uint32_t panel_items = 0x801CFD88;        // + 4p
inline constexpr uint32_t panel_arrows = 0x801CFD90;       // + 4p
inline constexpr uint32_t panel_badge = 0x801CFD98;        // + 4p
inline constexpr uint32_t choice_picture = 0x801CFDA0;
inline constexpr uint32_t panel_badge_index = 0x801CFDA4;  // + p
inline constexpr uint32_t panel_row = 0x801CFDA6;          // + p, s8
inline constexpr uint32_t figure_variant = 0x801CFDA8;     // + p
inline constexpr uint32_t figure_id = 0x801CFDAC;          // + 2p, u16
inline constexpr uint32_t variant_count = 0x801CFDB0;      // + p
inline constexpr uint32_t player_ready = 0x801CFDB8;       // + 4p
inline constexpr uint32_t choice_index = 0x801CFDC0;
inline constexpr uint32_t player_adjust = 0x801CD0C8;      // + p, s8
inline constexpr uint32_t quit_requested = 0x801CD0CC;
inline constexpr uint32_t last_confirmed_player = 0x801CD0D0;
}  // namespace two_player

// The ending sequence's records and words.
namespace ending {
inline constexpr uint32_t credit_lines = 0x801CD238;  // 100 x 44 bytes
inline constexpr uint32_t scroll_end = 0x801CF614;    // f32
inline constexpr uint32_t scroll_position = 0x801CFDD0;
inline constexpr uint32_t line_cursor = 0x801CFDD4;
inline constexpr uint32_t support_task = 0x801CD234;
inline constexpr uint32_t blank_format = 0x801CF3F0;
// Every text and window spec the credits and the statistics screen use.
inline const std::vector<uint32_t>& texts() {
    static const std::vector<uint32_t> t = [] {
        std::vector<uint32_t> v{0x801CF3F0, 0x801CF3F4, 0x801CF41C, 0x801CF444, 0x801CF460, 0x801CF480,
                                0x801CF49C, 0x801CF4A4, 0x801CF588, 0x801CF58C, 0x801CF5B4, 0x801CF5DC, 0x801CF5EC};
        for (uint32_t k = 0; k < 7; ++k) v.push_back(0x801CF4C4 + 0x1C * k);
        return v;
    }();
    return t;
}
}  // namespace ending

// The scrolling mode list's records and bytes.
namespace mode_list {
inline constexpr uint32_t items = 0x801CE3DC;     // 11 x 48 bytes
inline constexpr uint32_t requests = 0x801CE384;  // 11 x 8 bytes
inline constexpr uint32_t cursor = 0x801CFDE0;
inline constexpr uint32_t row = 0x801CFDE1;
inline constexpr uint32_t top = 0x801CFDE2;
inline constexpr uint32_t scroll = 0x801CFDE4;  // s16
inline constexpr uint32_t blank_format = 0x801CF620;
}  // namespace mode_list

// The button-sequence listener's table and bytes, and the closing screens' texts.
namespace closing {
inline constexpr uint32_t sequences = 0x801CE604;  // 3 x 5 u16
inline constexpr uint32_t progress = 0x801CFDF0;   // 3 x u8
inline constexpr uint32_t first_accepted = 0x801CFDF3;
inline constexpr uint32_t others_accepted = 0x801CFDF4;
inline constexpr uint32_t notice = 0x801CF724;
inline const std::vector<uint32_t>& texts() {
    static const std::vector<uint32_t> t{0x801CF724, 0x801CF738, 0x801CF760, 0x801CF788, 0x801CF79C, 0x801CF7C4,
                                         0x801CF7E0, 0x801CF7F8, 0x801CF810, 0x801CF824, 0x801CF840, 0x801CF85C,
                                         0x801CF878, 0x801CF894, 0x801CF8B4, 0x801CF8D0, 0x801CF8F4, 0x801CF910};
    return t;
}
}  // namespace closing

// The run results screen's play record fields and texts.
namespace run_results {
inline constexpr uint32_t play_record = 0x8017DD7C;  // 40 bytes
inline constexpr uint32_t elapsed_frames = 0x8017DDA0;
inline constexpr uint32_t count = 0x8017DD9E;
inline constexpr uint32_t choice_flag = 0x8017DD93;
inline constexpr uint32_t start_holder = 0x8037D508;  // section 153
inline constexpr uint32_t holder_done = 0x8037D598;   // section 153
inline const std::vector<uint32_t>& texts() {
    static const std::vector<uint32_t> t{0x801CF978, 0x801CF9A0, 0x801CF9BC, 0x801CF9D4, 0x801CF9F4, 0x801CFA28,
                                         0x801CFA4C, 0x801CFA6C, 0x801CFA70, 0x801CFA74, 0x801CFA78, 0x801CFA7C,
                                         0x801CFAAC};
    return t;
}
}  // namespace run_results

// The model showcase's bytes and words.
namespace showcase {
inline constexpr uint32_t timer = 0x801CFE00;  // u16
inline constexpr uint32_t state = 0x801CFE02;
inline constexpr uint32_t counter = 0x801CFE03;
inline constexpr uint32_t rise_speed = 0x801CFE04;  // f32
inline constexpr uint32_t deceleration = 0x801CFCE8;  // f64
inline constexpr uint32_t request_word = 0x80037750;  // u16
inline constexpr uint32_t retire_handler = 0x80127014;
}  // namespace showcase
}  // namespace section57_fixture

// One credit_line record: the routine word, the format printed in place, slot,
// x, y (less 120), the two print arguments and the state byte.
// One mode_list_item record and one mode_request_entry.
struct ModeListItem {
    uint32_t draw, action;
    std::string label;
    uint8_t slot;
    int16_t x, y;
    uint8_t request;
};
struct ModeRequest {
    uint8_t mode;
    uint16_t value;
    uint8_t third, fourth, fifth;
};
struct CreditLine {
    uint32_t routine;
    std::string format;
    uint8_t slot;
    int16_t x, y;
    uint8_t arg1, arg2, state;
};

// Builder of the module's data image; the defaults are what Section57Test writes.
class MenuImage {
public:
    explicit MenuImage(GuestMemory& mem) : mem_(mem) {}

    // A five-word task descriptor {id, priority, handler A, state handler, handler C}.
    void descriptor(uint32_t address, uint32_t id, uint32_t state_handler, uint32_t priority = 1) {
        mem_.write_words(address, {id, priority, 0, state_handler, 0});
    }
    // Texts three bytes long (the closest texts stand four bytes apart).
    void texts() {
        for (uint32_t a : section57_fixture::text_addresses()) text(a);
    }
    // The short text of one more text address (the later screens' own).
    void text(uint32_t address) { mem_.write_string(address, short_text(address).c_str()); }
    static std::string short_text(uint32_t address) {
        const uint32_t n = (address >> 2) & 0x3FF;
        return std::string{static_cast<char>('A' + n % 26), static_cast<char>('a' + (n / 26) % 26)};
    }
    // The defaults: descriptors without handlers but the fade task's, the
    // main-menu cursor 0 and zero module words, ascending tables.
    void defaults() {
        namespace f = section57_fixture;
        for (uint32_t a = f::title_main_task; a <= f::title_menu_delay; a += 4) mem_.write_u32(a, 0);
        descriptor(f::logo_descriptor, 0x5701, 0);
        descriptor(f::fade_descriptor, 0x5702, 0x801C3334);  // fade_task_setup
        descriptor(f::child_b_descriptor, 0x5703, 0);
        descriptor(f::child_d_descriptor, 0x5704, 0);
        descriptor(f::child_c_descriptor, 0x5705, 0);
        descriptor(f::child_e_descriptor, 0x5706, 0);
        descriptor(f::pak_c_descriptor, 0x5707, 0);
        texts();
        mem_.write_f32(0x801CF260, 0.5f);  // title_glide_step
        // Demo table: entry n = {0, mode 10 + n, scene 100 + n, 0, a2 20 + n, fifth 30 + n}.
        for (uint32_t n = 0; n < 4; ++n) {
            const uint32_t e = 0x801CC988 + 8 * n;
            mem_.write_bytes(e, {0xEE, static_cast<uint8_t>(10 + n), 0, 0, 0xEE, static_cast<uint8_t>(20 + n)});
            mem_.write_u16(e + 2, static_cast<uint16_t>(100 + n));
            mem_.write_u16(e + 6, static_cast<uint16_t>(30 + n));
        }
    }

    // Credit line `index` of the table at 0x801CD238.
    void credit_line(uint32_t index, const CreditLine& c) {
        const uint32_t r = section57_fixture::ending::credit_lines + 44 * index;
        for (uint32_t i = 0; i < 44; ++i) mem_.write_u8(r + i, 0);
        mem_.write_u32(r + 0x00, c.routine);
        mem_.write_string(r + 0x04, c.format.substr(0, 29).c_str());
        mem_.write_u8(r + 0x22, c.slot);
        mem_.write_u16(r + 0x24, static_cast<uint16_t>(c.x));
        mem_.write_u16(r + 0x26, static_cast<uint16_t>(c.y));
        mem_.write_u8(r + 0x28, c.arg1);
        mem_.write_u8(r + 0x29, c.arg2);
        mem_.write_u8(r + 0x2A, c.state);
    }
    // The hundred lines with one routine: line i in slot i % 28 at x 16, 20
    // pixels below the one before it from y 100 (less 120); the scroll end.
    void credits(uint32_t routine, float scroll_end) {
        for (uint32_t i = 0; i < 100; ++i)
            credit_line(i, {routine, "L" + std::to_string(i), static_cast<uint8_t>(i % 28), 16,
                            static_cast<int16_t>(100 + 20 * i), static_cast<uint8_t>(i), 7, 0});
        mem_.write_f32(section57_fixture::ending::scroll_end, scroll_end);
        for (uint32_t a : section57_fixture::ending::texts()) text(a);
    }
    void mode_list_item(uint32_t index, const ModeListItem& m) {
        const uint32_t r = section57_fixture::mode_list::items + 48 * index;
        for (uint32_t i = 0; i < 48; ++i) mem_.write_u8(r + i, 0);
        mem_.write_u32(r + 0x00, m.draw);
        mem_.write_u32(r + 0x04, m.action);
        mem_.write_string(r + 0x08, m.label.substr(0, 29).c_str());
        mem_.write_u8(r + 0x26, m.slot);
        mem_.write_u16(r + 0x28, static_cast<uint16_t>(m.x));
        mem_.write_u16(r + 0x2A, static_cast<uint16_t>(m.y));
        mem_.write_u8(r + 0x2C, m.request);
    }
    void mode_request(uint32_t index, const ModeRequest& q) {
        const uint32_t e = section57_fixture::mode_list::requests + 8 * index;
        mem_.write_bytes(e, {q.mode, 0xEE, 0, 0, q.third, q.fourth, q.fifth, 0xEE});
        mem_.write_u16(e + 2, q.value);
    }
    // Eleven items with the given routines, item i in slot 10 + i at x 40 and
    // on row i at scroll 0 (screen y 107 + 13i), naming request entry 10 - i;
    // entry n = {mode 40 + n, value 300 + n, 1, 2, 3}; the list's texts.
    void mode_list(uint32_t draw, uint32_t action) {
        for (uint32_t i = 0; i < 11; ++i) {
            mode_list_item(i, {draw, action, "M" + std::to_string(i), static_cast<uint8_t>(10 + i), 40,
                               static_cast<int16_t>(-13 + 13 * static_cast<int>(i)), static_cast<uint8_t>(10 - i)});
            mode_request(i, {static_cast<uint8_t>(40 + i), static_cast<uint16_t>(300 + i), 1, 2, 3});
        }
        for (uint32_t a : {0x801CF620u, 0x801CF624u, 0x801CF64Cu, 0x801CF674u, 0x801CF684u}) text(a);
    }
    // The three five-press sequences; the closing screens' texts.
    void button_sequences(const std::vector<std::vector<uint16_t>>& sequences) {
        for (uint32_t i = 0; i < sequences.size(); ++i)
            for (uint32_t c = 0; c < sequences[i].size(); ++c)
                mem_.write_u16(section57_fixture::closing::sequences + 10 * i + 2 * c, sequences[i][c]);
        for (uint32_t a : section57_fixture::closing::texts()) text(a);
    }

private:
    GuestMemory& mem_;
};

class Section57Test : public OverlaySectionsTest {
protected:
    void SetUp() override {
        OverlaySectionsTest::SetUp();
        map_second_segment();
        load_section(section57_fixture::section);
        write_angle_tables(rdram());
        s57.clear_bss();
        image.defaults();
        print = patched(velquora::section_6::print_text_address);
    }
    void TearDown() override {
        print.reset();
        OverlaySectionsTest::TearDown();
    }

    static constexpr uint32_t game_state = section57_fixture::game_state;
    uint32_t sp() const { return static_cast<uint32_t>(ctx.r29); }

    // The task system and heap of the boot-time state, with room for the
    // title's image objects; the kind-13 spawners' descriptor template of
    // segment 2 (its init block pointer written by each spawner).
    void boot() {
        FramePools pools;
        pools.tasks = 32;
        pools.objects = 128;
        pools.small_records = 64;
        frames.boot(pools);
        mem.write_words(screen_object_template, {0x66, 0, 0x0000000D, 0});
        // Segment 2's model descriptors: a kind-6 object (record at +0x2C) and a kind-12 one (+0x30).
        mem.write_words(model_descriptor_a, {0x67, 0, 0x0000000C, 0});
        mem.write_words(model_descriptor_b, {0x68, 0, 0x0000000C, 0});
        mem.write_u16(model_descriptor_a + 0x0A, 6);
    }
    // Bank `number` in the bank table: resource ids {id0, id1} and entry words
    // 0x10000 x number + 0x100 x entry, for entries 0..63 (records from 0x803E0000).
    void bank(uint16_t number, uint16_t id0, uint16_t id1) {
        const uint32_t record = 0x803E0000 + 0x200 * bank_count_++;
        mem.write_u32(0x80171CEC + 4 * number, record);
        mem.write_u32(record, record + 0x10);
        mem.write_u32(record + 4, record + 0x20);
        mem.write_u16(record + 0x10, id0);
        mem.write_u16(record + 0x12, id1);
        for (uint32_t e = 0; e < 64; ++e) mem.write_u32(record + 0x20 + 4 * e, 0x10000u * number + 0x100 * e);
    }
    static constexpr uint32_t screen_object_template = 0x80181A84;
    static constexpr uint32_t model_descriptor_a = 0x80164F30;
    static constexpr uint32_t model_descriptor_b = 0x80164F40;
    // A top-level task whose first state handler is `handler`.
    uint32_t create_root_task(uint32_t handler, uint32_t descriptor = 0x80340000) {
        mem.write_words(descriptor, {0x5700, 1, 0, handler, 0});
        return call_u32(velquora::section_6::create_root_task_address, {descriptor});
    }
    // The parent of layer-3 tasks (game_state +0x44), where the fade task goes.
    uint32_t layer_parent() {
        const uint32_t parent = create_root_task(0, 0x80340020);
        mem.write_u32(game_state + 0x44, parent);
        return parent;
    }
    // One task walk.
    void frame() { call(velquora::section_6::run_task_tree_address); }
    uint32_t handler_of(uint32_t task) const { return mem.u32(task + 0x1C); }

    // The game-mode request the real request_game_mode recorded: {mode, scene,
    // a2, a3, fifth}, all 0 while none is pending; clear_request() lets the next one in.
    std::vector<uint32_t> request() const {
        if (mem.u8(game_state + 0x17D) == 0) return {0, 0, 0, 0, 0};
        return {mem.u8(game_state + 0x17C), mem.u16(game_state + 4), mem.u8(game_state + 0x165),
                mem.u8(game_state + 0x166), mem.u8(game_state + 0x180)};
    }
    void clear_request() { mem.write_u8(game_state + 0x17D, 0); }
    // Controller `p` (0..3) this frame: newly pressed and pressed-or-repeated buttons.
    void pad_of(uint32_t p, uint16_t pressed, uint16_t repeat = 0) {
        mem.write_u16(0x80089478 + 32 * p, pressed);
        mem.write_u16(0x80089480 + 32 * p, repeat);
    }
    // The two-player screen's task descriptors with their first state
    // handlers, its texts, and the two image-slot setter words naming the
    // module's own setters.
    void two_player_image() {
        image.descriptor(0x801CD100, 0x5710, 0x801C7364);  // panel: player_panel_setup
        image.descriptor(0x801CD114, 0x5711, 0x801C8220);  // figure loader: player_figure_load
        image.descriptor(0x801CD128, 0x5712, 0x801C896C);  // sparkle: figure_sparkle_setup
        image.descriptor(0x801CD13C, 0x5713, 0x801C8E20);  // glow: figure_glow_setup
        image.descriptor(0x801CD150, 0x5714, 0x801C9154);  // light_sweep_spawner
        image.descriptor(0x801CD164, 0x5715, 0x801C9234);  // light_sweep_init_handler
        for (uint32_t a : {0x801CF2E4u, 0x801CF2F4u, 0x801CF300u, 0x801CF30Cu, 0x801CF314u, 0x801CF340u, 0x801CF348u})
            image.text(a);
        mem.write_u32(0x801CCB00, 0x801C5B70);  // set_object_bank_slot_18
        mem.write_u32(0x801CCB04, 0x801C5BC4);  // set_object_bank_slot_20
    }
    // Controller 0 this frame: newly pressed and pressed-or-repeated buttons.
    void pad(uint16_t pressed, uint16_t repeat = 0) {
        mem.write_u16(0x80089478, pressed);
        mem.write_u16(0x80089480, repeat);
    }

    // A recording fake over a written function (its entry patched while the fake lives).
    std::unique_ptr<PatchedEntryFake> patched(uint32_t address) {
        return std::make_unique<PatchedEntryFake>(address, zephr::find_mapped_function(static_cast<int32_t>(address)));
    }

    // print_text recorded in every test: drawing glyphs needs the cartridge's font.
    std::unique_ptr<PatchedEntryFake> print;
    OverlayImage s57{mem, section57_fixture::base, section57_fixture::code_and_data_size,
                     section57_fixture::code_and_data_size + section57_fixture::bss_size};
    MenuImage image{mem};
    FrameStepper frames{mem, ctx};

private:
    uint32_t bank_count_ = 0;
};

}  // namespace testbench
