// The item menu task run frame by frame on the kernel's task walk: opening
// (resource 0x113 refused once), the four choices, the grid (its resource
// set loading over two frames), cursor moves, a page switch, using an item
// and its model's flight to the character, and the closing states with their
// five-frame delays and transition routines. The neighbours not written yet
// stand in at their addresses, the overlays' keyed by (section, address).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "furniture_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_017.h"
#include "velquora/section_020.h"
#include "velquora/section_153.h"
#include "zephr/overlays.h"

namespace state_test {
namespace {

namespace s11 = velquora::section_11;
namespace s6 = velquora::section_6;

// Drives the item menu as a real kernel task: start_menu creates it with a chosen first state,
// frame() feeds one set of buttons and runs the task tree once, and the tests read which handler
// the task has moved to. Progress shows in the handler word, the phase byte and the fields of the
// menu task, while recorders catch the sounds, cameras, loads and transition routines. Tests of
// the grid go through open_to_grid first, because the grid needs the state that the opening and
// the choices leave behind.
constexpr uint32_t open_item_menu = 0x80149764, open_item_grid = 0x80149880, show_item_menu_choices = 0x801498CC;
constexpr uint32_t item_menu_choices_step = 0x80149CC0, show_item_grid = 0x80149E84, item_grid_step = 0x8014A234;
constexpr uint32_t item_grid_use_begin = 0x8014A67C, item_grid_use_fly = 0x8014A774, delayed_state_step = 0x8014AAB4;
constexpr uint32_t close_item_menu = 0x8014AB48, close_item_menu_after_use = 0x8014ABD0, start_task_state5 = 0x80148FC4;
constexpr uint32_t catalogue_screen = 0x8037FE88, status_screen = 0x8037F42C, options_screen = 0x803809A4;

constexpr uint32_t gs = 0x801BBBF0;
constexpr uint32_t phase = gs + 0x1035, preview_flag = gs + 0x168, flags_ef0 = gs + 0xEF0;
constexpr uint32_t menu_controller = 0x801BBC8C;
constexpr uint32_t slots = 0x80181ABC, set_list = 0x80181DA8, transitions = 0x80181AA0;
constexpr uint32_t next_handler = 0x801BED10, preview_source = 0x80181D5C, preview_model = 0x80181D60;
constexpr uint32_t fly_target_scale = 0x8018FB60;
constexpr uint32_t character_0 = 0x801BC03C;
constexpr uint32_t transition_a = 0x80500000, transition_b = 0x80500100;  // synthetic routines
constexpr uint32_t character_task = 0x80390000;

class MenuTask : public FurnitureTest {
protected:
    void SetUp() override {
        FurnitureTest::SetUp();
        init_tasks(10, 120, 8, 120);
        // The three overlays are announced as loaded before fakes are patched onto routines inside
        // them; whatever the range held is evicted first.
        for (auto [rom, ram, size] : {std::tuple{velquora::section_17::rom, velquora::section_17::link_address, velquora::section_17::size},
                                      std::tuple{velquora::section_20::rom, velquora::section_20::link_address, velquora::section_20::size},
                                      std::tuple{velquora::section_153::rom, velquora::section_153::link_address, velquora::section_153::size}}) {
            zephr::evict_load_range(ram, size);
            zephr::announce_load(rom, ram, size);
        }
        counts = std::make_unique<testbench::PatchedEntryFake>(0x8013D4A0u, s11::get_item_count);
        // Counts come from the test's own map, keyed by the low byte of the item argument, so the
        // guest item records play no part here. An id missing from the map reads as 0 and gains an
        // entry.
        counts->on_call([this](uint8_t*, zephr_context* c) { c->r2 = item_counts[static_cast<uint8_t>(c->r4)]; });
        adds = std::make_unique<testbench::PatchedEntryFake>(0x8013D520u, s11::add_item_count);
        adds->on_call([this](uint8_t*, zephr_context* c) {
            // The change is read as a signed byte: using one item passes -1 and takes the map's 3
            // down to 2.
            item_counts[static_cast<uint8_t>(c->r4)] += static_cast<int8_t>(c->r5);
        });
        names = std::make_unique<testbench::PatchedEntryFake>(0x8013D5F4u, s11::get_item_data_word);
        flag_set = std::make_unique<testbench::PatchedEntryFake>(0x801FBB20, velquora::section_17::set_overlay17_flag_36644);
        flag_clear = std::make_unique<testbench::PatchedEntryFake>(0x801FBB30, velquora::section_17::clear_overlay17_flag_36644);
        // Section 20's handler is written: recorded on its patched entry.
        pending = std::make_unique<testbench::PatchedEntryFake>(0x80236C60, velquora::section_20::close_dim_task);
        // The response flag's routine is written: recorded on its patched entry.
        byte_2da = std::make_unique<testbench::PatchedEntryFake>(0x80232128, velquora::section_20::set_action19_response_flag);
        facing = std::make_unique<testbench::PatchedEntryFake>(0x802242D0, velquora::section_20::combatant_facing_within_half_arc);
        // Section 153's item effect is written: recorded on its patched entry.
        effect = std::make_unique<testbench::PatchedEntryFake>(velquora::section_153::apply_item_effect_address,
                                                               velquora::section_153::apply_item_effect);
        routine_a = std::make_unique<testbench::RecordingFake>(transition_a);
        routine_b = std::make_unique<testbench::RecordingFake>(transition_b);
        loader = std::make_unique<testbench::PatchedEntryFake>(0x80126A0C, s11::request_resource_load_checked);
        sounds = std::make_unique<testbench::PatchedEntryFake>(0x80020744, s6::play_sound_alt);
        cameras = std::make_unique<testbench::PatchedEntryFake>(0x80116E80, s11::start_camera_mode_task);
        part = std::make_unique<testbench::PatchedEntryFake>(0x80148DDC, s11::get_task_part_position);
        // The routine hands its point back through the pointer in its first argument; the fake
        // writes (1, 2, 3) there.
        part->on_call([](uint8_t* rdram, zephr_context* c) {
            for (uint32_t k = 0; k < 3; ++k) zephr::store_f32(rdram, static_cast<uint32_t>(c->r4) + 4 * k, 1.0f + k);
        });
        projection = std::make_unique<testbench::PatchedEntryFake>(0x80130E34, s11::project_point_to_screen);
        projection->on_call([this](uint8_t* rdram, zephr_context* c) {
            // The screen x and y go out through the fifth and sixth arguments. Under the MIPS
            // calling convention the first 0x10 bytes of the stack area belong to the four
            // register arguments, so these two pointers lie at sp + 0x10 and sp + 0x14.
            const uint32_t sp = static_cast<uint32_t>(c->r29);
            zephr::store_f32(rdram, zephr::load_u32(rdram, sp + 0x10), projected_x);
            zephr::store_f32(rdram, zephr::load_u32(rdram, sp + 0x14), projected_y);
        });
        // Game data: items 1..40 in the slots, usable with mask 1; the set's 14 ids; the transitions.
        write_bank(0x210, 0x501, 0x502, {0x80400000, 0x80400100, 0x80400200});
        // Sixty slots of six bytes make three pages of twenty: the use mask, the item, the bank
        // 0x210 as two bytes, then two entry numbers. Slot 2 holds item 3, and from slot 40 on the
        // items start again at 1.
        for (uint32_t i = 0; i < 60; ++i) mem.write_bytes(slots + 6 * i, {0x01, static_cast<uint8_t>(1 + i % 40), 0x02, 0x10, 1, 2});
        for (uint8_t id = 0; id < 46; ++id) item_counts[id] = 3;
        for (uint32_t i = 0; i < 14; ++i) mem.write_u16(set_list + 2 * i, static_cast<uint16_t>(0x114 + i));
        // Entry 0 is a null routine, so a transition number of 0 must be skipped rather than
        // called.
        mem.write_words(transitions, {0, transition_a, transition_b});
        mem.write_f64(fly_target_scale, 0.5);
        mem.write_u32(gs + 0xDC, character_task);
        // All bits start set, so the closing tests can tell that 0x0010 alone was cleared: 0xFFFF
        // becomes 0xFFEF.
        mem.write_u16(flags_ef0, 0xFFFF);
    }
    void TearDown() override {
        // These fakes are dropped before the base fixture tears down. Left to the member
        // destructors, they would last until the fixture object itself is destroyed, which is
        // after TearDown has returned.
        loader.reset();
        sounds.reset();
        cameras.reset();
        part.reset();
        projection.reset();
        flag_set.reset();
        flag_clear.reset();
        pending.reset();
        byte_2da.reset();
        facing.reset();
        effect.reset();
        FurnitureTest::TearDown();
    }

    // The menu task made under the root from a descriptor naming `first_state`.
    uint32_t start_menu(uint32_t first_state) {
        // The fourth word is the task's first handler; the same field is read back by handler()
        // once the walk has run.
        mem.write_words(descriptors + 0x80, {0x0600, 0x10, 0, first_state, 0});
        menu = run(s6::create_root_task_address, {descriptors + 0x80}).v0_u32();
        return menu;
    }
    // One frame of the task walk with the menu controller's buttons and directions.
    void frame(uint16_t buttons = 0, uint16_t directions = 0) {
        mem.write_u16(menu_controller + 4, buttons);
        mem.write_u16(menu_controller + 0xC, directions);
        run(s6::run_task_tree_address);
        // The input is cleared after the walk, so a press lasts for one frame and a later frame()
        // without arguments sees no buttons held.
        mem.write_u16(menu_controller + 4, 0);
        mem.write_u16(menu_controller + 0xC, 0);
        // A menu that has left the tree is recorded as 0, since its old memory no longer says
        // anything about a state.
        handlers.push_back(alive() ? handler() : 0);
    }
    // Whether the menu task is still in the task tree (top-level tasks and their children).
    bool alive() const {
        // In a task, word 0 links to the next sibling and +0x08 to the first child. Two levels are
        // enough here: the menu is made either under the root or under one opener.
        for (uint32_t t = mem.u32(0x80089378); t != 0; t = mem.u32(t)) {
            if (t == menu) return true;
            for (uint32_t c = mem.u32(t + 0x08); c != 0; c = mem.u32(c))
                if (c == menu) return true;
        }
        return false;
    }
    uint32_t handler() const { return mem.u32(menu + 0x1C); }
    std::vector<uint32_t> sound_ids() const {
        std::vector<uint32_t> ids;
        for (const auto& c : sounds->calls()) ids.push_back(c.a0);
        return ids;
    }
    // Frames until the handler changes from `state` (at most `limit`).
    int frames_in(uint32_t state, int limit = 60) {
        int n = 0;
        // The limit keeps a state that is never left from hanging the test; the result then equals
        // the limit and fails the caller's comparison.
        while (alive() && handler() == state && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    // Through the opening and the choices into the grid, with the set's loader refusing once.
    void open_to_grid() {
        // The script is used up in call order: 0 refuses 0x113, 1 grants it on the next frame,
        // five more grant 0x114 to 0x118, and the last 0 refuses 0x119. Calls after the script get
        // 1.
        loader->script_returns({0, 1, 1, 1, 1, 1, 1, 0}, 1);  // 0x113 refused once; the set over two frames
        start_menu(open_item_menu);
        frame();
        ASSERT_EQ(handler(), open_item_menu) << "0x113 refused: the opening runs again";
        frame();
        ASSERT_EQ(handler(), show_item_menu_choices);
        frame();
        ASSERT_EQ(handler(), item_menu_choices_step);
        frame(0x8000);  // A on the up choice (the choice the opening picks)
        ASSERT_EQ(handler(), show_item_grid);
        frame();
        ASSERT_EQ(handler(), show_item_grid) << "the set's sixth id was refused";
        frame();
        ASSERT_EQ(handler(), item_grid_step);
    }

    std::map<uint8_t, int32_t> item_counts;
    float projected_x = 0.0f, projected_y = 0.0f;
    uint32_t menu = 0;
    std::vector<uint32_t> handlers;
    std::unique_ptr<testbench::PatchedEntryFake> facing, byte_2da;
    std::unique_ptr<testbench::PatchedEntryFake> flag_set, flag_clear;
    std::unique_ptr<testbench::PatchedEntryFake> counts, adds, names;
    // `pending` and `effect` hold patched fakes through the recorder type, which is enough because
    // the tests only read their calls.
    std::unique_ptr<testbench::RecordingFake> pending, effect,
        routine_a, routine_b;
    std::unique_ptr<testbench::PatchedEntryFake> loader, sounds, cameras, part, projection;
};

TEST_F(MenuTask, OpeningShowsTheChoicesAndUpOpensTheGrid) {
    open_to_grid();
    EXPECT_EQ(mem.u8(phase), 3u);
    EXPECT_EQ(mem.u16(preview_flag), 2u);
    EXPECT_EQ(flag_clear->calls().size(), 1u) << "outside mode 17";
    std::vector<uint32_t> modes;
    for (const auto& c : cameras->calls()) modes.push_back(c.a0);
    EXPECT_EQ(modes, (std::vector<uint32_t>{0x200, 0x10, 0x800}));
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{3, 0x104}));
    // +0x92 is the use mask that a slot's first byte is matched against. Opening from the root
    // gives 1 here, while opening from another task gives 2.
    EXPECT_EQ(mem.u8(menu + 0x92), 1u);
    EXPECT_EQ(mem.u8(menu + 0x93), 3u);
    EXPECT_EQ(mem.u32(menu + 0x98), character_0);
    EXPECT_EQ(mem.u32(menu + 0xA4), menu_controller);
    // The loader: 0x113 twice (refused, granted), then the set: five granted and the sixth refused, then the rest.
    std::vector<uint32_t> ids;
    for (const auto& c : loader->calls()) ids.push_back(c.a1);
    // Two requests for 0x113, six for the set up to the refusal, then nine: fourteen ids less the
    // five already granted. Starting the set over would give fourteen in the last group.
    EXPECT_EQ(ids.size(), 2u + 6u + 9u);
    EXPECT_EQ(ids[0], 0x113u);
    EXPECT_EQ(ids[7], 0x119u);
    EXPECT_EQ(ids[8], 0x119u) << "the refused id asked again";
    EXPECT_NE(mem.u32(preview_source), 0u);
    EXPECT_NE(mem.u32(preview_model), 0u);
}

TEST_F(MenuTask, TheStickPicksAChoiceWithASoundOnlyWhenItChanges) {
    start_menu(open_item_menu);
    // With an empty script each request is granted, so two frames are enough: the first runs the
    // opening, the second shows the choices and leaves the step handler in place.
    loader->script_returns({}, 1);
    frame();
    frame();
    // The opening makes sounds of its own; they are dropped so that what follows counts the stick
    // alone.
    sounds->clear_calls();
    frame(0, 0x0800);
    EXPECT_TRUE(sounds->calls().empty()) << "up is already chosen";
    // Two directions at once show the order of the tests. Down stores choice 3 in +0xA2, and the
    // sound is asked for once although two bits are set.
    frame(0, 0x0200 | 0x0400);  // down wins over left
    EXPECT_EQ(mem.u8(menu + 0xA2), 3u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{0x300}));
    frame(0x8000);
    EXPECT_EQ(handler(), options_screen) << "down hands the task to the options screen";
}

TEST_F(MenuTask, TheOtherChoicesGoToSection153sScreens) {
    // 0x0200 is left and 0x0100 is right.
    for (auto [direction, screen] : {std::pair{uint16_t{0x0200}, catalogue_screen}, std::pair{uint16_t{0x0100}, status_screen}}) {
        start_menu(open_item_menu);
        loader->script_returns({}, 1);
        frame();
        frame();
        frame(0, direction);
        frame(0x8000);
        EXPECT_EQ(handler(), screen);
        // The loop stops as soon as the handler names the screen, so the screen itself is not run.
        // The menu is destroyed to let the next round start with a single one.
        run(s6::destroy_task_address, {menu});
    }
}

TEST_F(MenuTask, BOnTheChoicesClosesAfterFiveFramesAndTransition1) {
    start_menu(open_item_menu);
    loader->script_returns({}, 1);
    frame();
    frame();
    // The B frame only arms the delay and stores where to go next. Its five frames start with the
    // following walk, so after four of them the handler is unchanged and no transition has run.
    frame(0x4000);
    EXPECT_EQ(handler(), delayed_state_step);
    EXPECT_EQ(mem.u32(next_handler), close_item_menu);
    for (int k = 0; k < 4; ++k) frame();
    EXPECT_EQ(handler(), delayed_state_step);
    EXPECT_TRUE(routine_a->calls().empty());
    // The fifth frame does two things together: it runs the transition with the menu task as its
    // argument and installs the stored handler. The closing work waits for the frame after.
    frame();
    EXPECT_EQ(handler(), close_item_menu);
    ASSERT_EQ(routine_a->calls().size(), 1u) << "transition 1; entry 0 runs nothing";
    EXPECT_EQ(routine_a->calls()[0].a0, menu);
    EXPECT_TRUE(routine_b->calls().empty());
    sounds->clear_calls();
    frame();
    EXPECT_FALSE(alive());
    EXPECT_EQ(mem.u8(phase), 0u);
    EXPECT_EQ(mem.u16(preview_flag), 0u);
    EXPECT_EQ(mem.u16(flags_ef0), 0xFFEFu);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{4}));
    EXPECT_EQ(flag_set->calls().size(), 1u);
}

TEST_F(MenuTask, InTheGridTheCursorMovesWrapsAndThePageTurns) {
    open_to_grid();
    sounds->clear_calls();
    const uint32_t first_preview = mem.u32(preview_source);
    // The index at +0x90 is 4 * row + column. Column 3 in row 0 gives 3, and after the next move
    // row 4 gives 4 * 4 + 3 = 19.
    frame(0, 0x0200);  // left from column 0 wraps to 3
    EXPECT_EQ(mem.u8(menu + 0x95), 3u);
    EXPECT_EQ(mem.u8(menu + 0x90), 3u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{0x300}));
    EXPECT_NE(mem.u32(preview_source), first_preview) << "a new preview";
    frame(0, 0x0800 | 0x0100);  // up wins: row 0 wraps to 4
    EXPECT_EQ(mem.u8(menu + 0x96), 4u);
    EXPECT_EQ(mem.u8(menu + 0x90), 19u);
    EXPECT_EQ(mem.s16(menu + 0xA0), 2 * 0x80) << "the preview turns 0x80 a frame in the grid";
    // The page at +0x91 goes from 0 to 1 while the grid handler stays in place, so a page turn
    // needs no new state.
    frame(0x2000);  // Z
    EXPECT_EQ(mem.u8(menu + 0x91), 1u);
    EXPECT_EQ(mem.u8(menu + 0x90), 19u);
    EXPECT_EQ(handler(), item_grid_step);
}

TEST_F(MenuTask, UsingAnItemFliesItsModelAndClosesOnceThePhaseIsZero) {
    open_to_grid();
    // The index is set directly, without moving the cursor. Slot 2 holds item 3, which is the id
    // the effect, the count and the byte at +0x2D9 are checked for.
    mem.write_u8(menu + 0x90, 2);  // item 3
    // The preview object's record hangs at +0x30, with x at +4 and y at +8. Placing the target
    // relative to the current position fixes the distance whatever the layout is.
    const uint32_t k = mem.u32(mem.u32(preview_source) + 0x30);
    projected_x = mem.f32(k + 4) + 9.9f;
    projected_y = mem.f32(k + 8) + 9.9f;
    sounds->clear_calls();
    frame(0x8000);
    EXPECT_EQ(item_counts[3], 2) << "the count drops";
    ASSERT_EQ(effect->calls().size(), 1u);
    EXPECT_EQ(effect->calls()[0].a0, character_task);
    EXPECT_EQ(effect->calls()[0].a1, 3u);
    EXPECT_EQ(byte_2da->calls().size(), 1u);
    EXPECT_EQ(mem.u8(character_0 + 0x2D9), 3u);
    // The phase is a handshake: 2 when the item is used, 1 when the model lands, and the closing
    // state waits for 0.
    EXPECT_EQ(mem.u8(phase), 2u);
    EXPECT_EQ(sound_ids(), (std::vector<uint32_t>{4, 0x104}));
    EXPECT_EQ(handler(), item_grid_use_begin);
    frame();
    EXPECT_EQ(handler(), item_grid_use_fly);
    EXPECT_EQ(mem.u8(mem.u32(preview_source) + 0x22), 1u) << "the model stays shown";
    frame();
    EXPECT_EQ(handler(), delayed_state_step) << "9.9 pixels: steps of 0.99 end the flight at once";
    EXPECT_EQ(mem.u8(phase), 1u);
    EXPECT_EQ(mem.u32(next_handler), close_item_menu_after_use);
    for (int n = 0; n < 5; ++n) frame();
    EXPECT_EQ(handler(), close_item_menu_after_use);
    EXPECT_EQ(routine_b->calls().size(), 1u) << "transitions 2 and 1";
    EXPECT_EQ(routine_a->calls().size(), 1u);
    frame();
    frame();
    EXPECT_TRUE(alive()) << "the phase is still 1";
    // The menu does not lower the phase itself here; the test writes the 0 that the closing state
    // waits for, and the next frame ends the task.
    mem.write_u8(phase, 0);
    frame();
    EXPECT_FALSE(alive());
    EXPECT_EQ(mem.u16(preview_flag), 0u);
    EXPECT_EQ(mem.u16(flags_ef0), 0xFFEFu);
}

TEST_F(MenuTask, AFartherTargetTakesSeveralStepsOfATenth) {
    open_to_grid();
    const uint32_t k = mem.u32(mem.u32(preview_source) + 0x30);
    const float x0 = mem.f32(k + 4);
    projected_x = x0 + 20.0f;
    projected_y = mem.f32(k + 8);
    // Three frames: A uses the item, the second prepares the flight, and the third makes the first
    // step of a tenth of 20, which is 2.0.
    frame(0x8000);
    frame();
    frame();
    EXPECT_EQ(mem.f32(k + 4), x0 + 2.0f) << "a tenth of the way";
    // The second preview object has to follow the first, or the two would drift apart during the
    // flight.
    EXPECT_EQ(mem.f32(mem.u32(mem.u32(preview_model) + 0x30) + 4), x0 + 2.0f);
    EXPECT_EQ(handler(), item_grid_use_fly);
    // Each step is a tenth of what is left: 1.8, 1.62, 1.458, 1.312, 1.181, 1.063, 0.957. The
    // seventh is the first below 1.0 and ends the state in that same frame.
    EXPECT_EQ(frames_in(item_grid_use_fly), 7) << "2.0, 1.8, 1.62, ... until below 1.0";
}

TEST_F(MenuTask, AOnAnUnusableOrEmptySlotDoesNothing) {
    open_to_grid();
    mem.write_u8(slots + 6 * 0, 0x02);  // a mask that does not match
    frame(0x8000);
    EXPECT_EQ(handler(), item_grid_step);
    // The mask is put back before the count is emptied, so the second press can be turned down for
    // the count alone. Slot 0 holds item 1.
    mem.write_u8(slots + 6 * 0, 0x01);
    item_counts[1] = 0;
    frame(0x8000);
    EXPECT_EQ(handler(), item_grid_step);
    EXPECT_TRUE(effect->calls().empty());
}

TEST_F(MenuTask, BInTheGridGoesBackToTheChoices) {
    open_to_grid();
    frame(0x4000);
    EXPECT_EQ(handler(), delayed_state_step);
    EXPECT_EQ(mem.u32(next_handler), show_item_menu_choices);
    // Exactly five frames pass, the same delay as on closing; what differs is the stored handler
    // and the transition.
    EXPECT_EQ(frames_in(delayed_state_step), 5);
    EXPECT_EQ(handler(), show_item_menu_choices);
    EXPECT_EQ(routine_b->calls().size(), 1u) << "transition 2";
}

TEST_F(MenuTask, StartInTheGridCloses) {
    open_to_grid();
    frame(0x1000);
    EXPECT_EQ(mem.u32(next_handler), close_item_menu);
    // The delay runs both transitions here, 2 for leaving the grid and 1 for leaving the menu,
    // where B from the grid runs just 2.
    frames_in(delayed_state_step);
    EXPECT_EQ(routine_b->calls().size(), 1u);
    EXPECT_EQ(routine_a->calls().size(), 1u) << "transitions 2 and 1";
    frame();
    EXPECT_FALSE(alive());
}

TEST_F(MenuTask, InAFightBStartsSection20sPendingHandlerAndSetsTheFlag) {
    open_to_grid();
    // The fight begins after the grid is open, so the opening still ran as it does outside one,
    // with all fourteen ids of the set.
    mem.write_u8(gs + 0x3A0, 1);
    frame(0x1000);
    EXPECT_EQ(handler(), item_grid_step) << "START does nothing in a fight";
    // Earlier calls are counted first, so the check sees the single call that B adds.
    const size_t flags_before = flag_set->calls().size();
    frame(0x4000);
    EXPECT_EQ(pending->calls().size(), 1u);
    EXPECT_EQ(flag_set->calls().size(), flags_before + 1);
    EXPECT_EQ(mem.u32(next_handler), close_item_menu);
}

TEST_F(MenuTask, OpenedFromAnotherTaskItGoesStraightToTheGrid) {
    mem.write_words(descriptors + 0xC0, {0x0700, 0x20, 0, 0, 0});
    const uint32_t opener = run(s6::create_root_task_address, {descriptors + 0xC0}).v0_u32();
    // The menu has no controller of its own when another task opens it: it takes the opener's from
    // +0x94 and keeps it at +0xA4.
    mem.write_u32(opener + 0x94, menu_controller);
    mem.write_words(descriptors + 0x80, {0x0600, 0x10, 0, open_item_grid, 0});
    menu = run(s6::create_task_address, {opener, descriptors + 0x80}).v0_u32();
    // +0x0C is the parent link, through which the menu finds its opener.
    ASSERT_EQ(mem.u32(menu + 0x0C), opener);
    loader->script_returns({}, 1);
    frame();
    EXPECT_EQ(handler(), show_item_grid);
    EXPECT_EQ(mem.u8(menu + 0x92), 2u);
    EXPECT_EQ(mem.u8(menu + 0x93), 2u);
    EXPECT_EQ(mem.u32(menu + 0xA4), menu_controller);
    frame();
    EXPECT_EQ(handler(), item_grid_step);
}

}  // namespace
}  // namespace state_test
