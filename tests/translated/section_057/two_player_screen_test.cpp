// The two-player set-up screen on the task walk: its start, both panels'
// flip-in, the players' choices and confirmations, the flip-out and the
// commit, then the eight-choice screen up to its game-mode request.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section57.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_057.h"

namespace {

using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s57 = velquora::section_57;

using namespace testbench::section57_fixture::two_player;
// Memory for the two view records, 0x100 bytes apart. SetUp links them into the game state, and
// the start handler then fills them in.
constexpr uint32_t views[2] = {0x80390000, 0x80390100};  // the view records
constexpr uint32_t actor_records = 0x80391000;

// Masks for the pad halfwords. The tests pass A as a new press and left or right in the repeat
// column, so the two columns of frame_with are not interchangeable.
constexpr uint16_t button_a = 0x8000, right = 0x0100, left = 0x0200;

// Fixture for the set-up screen. It lays out the tables and pointers that the handlers read, and
// replaces outside routines with recording fakes, so the tests can check the arguments sent out as
// well as the memory left behind.
class TwoPlayerScreen : public testbench::Section57Test {
protected:
    // The base set-up and boot() come first because the later steps write into that memory and
    // patch that program. The fakes must be in place before a test runs the start handler, which
    // calls several of them.
    void SetUp() override {
        Section57Test::SetUp();
        boot();
        bank(553, 70, 71);
        // Banks 100 to 103 cover the ids that the faked roster lookup gives for variants 0 to 3,
        // for example id 101 for variant 1.
        for (uint16_t id = 100; id < 104; ++id) bank(id, static_cast<uint16_t>(id + 500), 0);
        two_player_image();
        for (uint32_t p = 0; p < 2; ++p) {
            // The view is reached in two hops: the game state's pointer for player p leads to a
            // record, whose +0x2C holds the view address. Both links must exist before the start
            // handler runs.
            mem.write_u32(game_state + 0x28C + 4 * p, 0x80390200 + 0x40 * p);
            mem.write_u32(0x80390200 + 0x40 * p + 0x2C, views[p]);
            for (uint32_t i = 0; i < 4; ++i) {
                // Two sets of four marker words per player, with different top digits so that a
                // test can tell which set was copied. The A set is expected without expansion
                // memory and the B set with it; the low digits give the player and the word.
                mem.write_u32(0x801CCF28 + 16 * p + 4 * i, 0xA0000000 + 0x10 * p + i);
                mem.write_u32(0x801CCF48 + 16 * p + 4 * i, 0xB0000000 + 0x10 * p + i);
            }
            mem.write_f32(0x801CCF68 + 12 * p, p == 0 ? 80.0f : 240.0f);
            // Player p's effect-object descriptor: the kind-12 template of segment 2.
            mem.write_words(0x801CD178 + 16 * p, {0x69, 0, 0x0000000C, 0});
        }
        // Per-choice tables: a halfword 300 + i and a byte 40 + i. Choice index 1 must therefore
        // show up later as 301 in the mode request and 41 in the fade calls, so a wrong index is
        // visible in either value.
        for (uint32_t i = 0; i < 8; ++i) {
            mem.write_u16(0x801CD0D4 + 2 * i, static_cast<uint16_t>(300 + i));
            mem.write_u8(0x801CD0E4 + i, static_cast<uint8_t>(40 + i));
        }
        // Eight pointers to records spaced 0x20 bytes apart, so that no two entries share storage.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(0x801CD0A0 + 4 * i, 0x80392000 + 0x20 * i);  // light records
        mem.write_f32(0x801CD094 + 4, 0.0f);
        mem.write_f32(0x801CF3D4, 1.0f);
        mem.write_f64(0x801CF3D8, 0.0);   // the sweeps never fade in this run
        layer_parent();
        // From here the called routines are replaced by fakes that record their calls. They are
        // kept in members because they have to outlive SetUp and be released in TearDown.
        music = patched(s6::play_music_address);
        camera = patched(s11::start_camera_mode_task_address);
        expansion = patched(s6::has_expansion_memory_address);
        sprite = patched(s11::spawn_bank_object_address);
        colours = patched(s11::set_indexed_object_colors_address);
        picture = patched(s11::spawn_two_texture_object_address);
        load = patched(s11::request_resource_load_checked_address);
        load->script_returns({}, 1);
        sound = patched(s6::play_sound_alt_address);
        plain_sound = patched(s6::play_sound_address);
        // The figure ids: 100 + the variant for both players.
        pick = patched(s11::roster_slot_type_id_address);
        // The variant is the low byte of the third argument register, so variant 1 gives id 101
        // for either player. The player number does not affect the id.
        pick->on_call([](uint8_t*, zephr_context* c) { c->r2 = 100 + (c->r5 & 0xFF); });
        // The actor creator: the task becomes the figure actor in the next handler.
        actor = patched(s11::create_actor_task_address);
        // The fake reuses the task it is given. It takes the fifth argument from the stack at
        // +0x10, stores it as the task's handler at +0x1C, attaches the record block, and returns
        // the same task address as the result.
        actor->on_call([](uint8_t* rdram, zephr_context* c) {
            const uint32_t t = static_cast<uint32_t>(c->r4);
            zephr::store_u32(rdram, t + 0x1C, zephr::load_u32(rdram, static_cast<uint32_t>(c->r29) + 0x10));
            zephr::store_u32(rdram, t + 0x5C, actor_records);
            c->r2 = static_cast<int32_t>(t);
        });
        mem.write_f32(actor_records + 0x50, 30.0f);
    }
    // The fakes are released before the base fixture is torn down, the reverse of the order in
    // which they were set up. A fake added to SetUp as a member belongs in this list too.
    void TearDown() override {
        for (auto* f : {&music, &camera, &expansion, &sprite, &colours, &picture, &load, &sound, &plain_sound, &pick,
                        &actor})
            f->reset();
        Section57Test::TearDown();
    }
    // Follows the panel root to its object, then the pointer at +0x30, and reads the halfword at
    // +0x10. The value is signed; the half-turn positions used here, 4096 and 8192, fit in it.
    int16_t angle(uint32_t p) const { return static_cast<int16_t>(mem.u16(mem.u32(mem.u32(panel_root + 4 * p) + 0x30) + 0x10)); }
    // The first four halfwords of the view, widened with their sign so that they compare directly
    // with plain integers.
    std::vector<int32_t> rect(uint32_t p) const {
        std::vector<int32_t> r;
        for (uint32_t i = 0; i < 4; ++i) r.push_back(static_cast<int16_t>(mem.u16(views[p] + 2 * i)));
        return r;
    }
    // A frame with the buttons of controllers 0 and 1.
    void frame_with(uint16_t new0, uint16_t rep0, uint16_t new1, uint16_t rep1) {
        pad_of(0, new0, rep0);
        pad_of(1, new1, rep1);
        frame();
        pad_of(0, 0, 0);
        pad_of(1, 0, 0);
    }
    std::unique_ptr<PatchedEntryFake> music, camera, expansion, sprite, colours, picture, load, sound, plain_sound, pick,
        actor;
};

// Runs the start handler twice, without and then with expansion memory, and compares everything it
// builds. Memory is not reset between the passes, so the second one also starts from what the
// first left behind.
TEST_F(TwoPlayerScreen, StartBuildsTheViewsAndTheScreensTasks) {
    for (const uint32_t expanded : {0u, 1u}) {
        expansion->script_returns({}, static_cast<int32_t>(expanded));
        // These two call lists are cleared because their whole contents are compared in each pass.
        // The music and colour lists keep growing, which the checks on them take into account.
        camera->clear_calls();
        sprite->clear_calls();
        // Dirty values, so that the zeros expected later prove a write. The byte address
        // 0x801CFDB9 + 3 is 0x801CFDBC, the ready word of player 1.
        mem.write_u32(0x801CFD70, 0x01010101);
        mem.write_u8(0x801CFDB9 + 3, 1);
        // Each pass gets its own task address, 0x80340060 and then 0x80340080, so the second task
        // does not overwrite the first.
        const uint32_t t = create_root_task(s57::two_player_setup_start_address, 0x80340060 + 0x20 * expanded);
        call(s57::two_player_setup_start_address, {t, uint32_t{0x8008DA88}});
        EXPECT_EQ(handler_of(t), s57::two_player_wait_ready_address);
        // Expansion memory doubles the view rectangles: player 0's left edge goes from 30 to 60
        // and player 1's right edge from 290 to 580.
        const int32_t k = expanded != 0 ? 2 : 1;
        EXPECT_EQ(rect(0), (std::vector<int32_t>{30 * k, 20 * k, 150 * k, 120 * k}));
        EXPECT_EQ(rect(1), (std::vector<int32_t>{170 * k, 20 * k, 290 * k, 120 * k}));
        for (uint32_t p = 0; p < 2; ++p) {
            for (uint32_t i = 0; i < 4; ++i)
                EXPECT_EQ(mem.u32(views[p] + 8 + 4 * i), (expanded != 0 ? 0xB0000000u : 0xA0000000u) + 0x10 * p + i);
            // The floats do not scale with k. Of these eight, the one at +0x30 differs between the
            // players, 75 against 125.
            const float f[] = {40.0f, 50.0f, p == 0 ? 75.0f : 125.0f, 6.0f, 25.0f, 100.0f, 16.0f, 0.0f};
            const uint32_t at[] = {0x1C, 0x28, 0x30, 0x34, 0x38, 0x3C, 0x40, 0x44};
            for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(mem.f32(views[p] + at[i]), f[i]) << p << " +" << std::hex << at[i];
            const uint32_t panel = mem.u32(panel_task + 4 * p);
            ASSERT_NE(panel, 0u);
            EXPECT_EQ(mem.u32(panel + 0x0C), t) << "a child of the main task";
            EXPECT_EQ(mem.u8(panel + 0x90), p);
            EXPECT_EQ(mem.u32(panel + 0x1C), s57::player_panel_setup_address);
            EXPECT_EQ(mem.u8(variant_count + p), 2u) << "no record bits: 0 + 2 variants";
            EXPECT_EQ(mem.u32(player_ready + 4 * p), 0u);
        }
        EXPECT_EQ(mem.u32(0x801CFD70), 0u) << "the sweep slots are cleared";
        std::vector<uint32_t> modes;
        for (const auto& c : camera->calls()) modes.push_back(c.a0);
        EXPECT_EQ(modes, (std::vector<uint32_t>{0x10, 0x2000, 0x4000, 0x200}));
        ASSERT_EQ(sprite->calls().size(), 3u);
        // Each row holds the fourth argument, the next three from the stack, and the last stack
        // argument. The other compared values are the same for the three sprites.
        const std::vector<std::vector<uint32_t>> sprites = {{144, 25, 32, 32, 12}, {122, 40, 16, 16, 10}, {182, 40, 16, 16, 11}};
        for (uint32_t i = 0; i < 3; ++i) {
            const auto& c = sprite->calls()[i];
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a2, c.a3, c.stack[0], c.stack[1], c.stack[2], c.stack[3], c.stack[4],
                                             c.stack[5], c.stack[6], c.stack[7]}),
                      (std::vector<uint32_t>{t, 102, sprites[i][0], sprites[i][1], sprites[i][2], sprites[i][3], 0, 0, 255,
                                             553, sprites[i][4]}));
            // The colour calls of both passes are in one list, so the index counts back from its
            // end to reach the last three calls of this pass.
            EXPECT_EQ(colours->calls()[colours->calls().size() - 3 + i].a2, (std::vector<uint32_t>{27, 3, 13})[i]);
        }
        // Backdrops and the centre model.
        std::vector<uint32_t> o;
        // The task's objects form a list with its head at +0x24 and the links at +0x10. The order
        // matters, since the checks below identify the objects by position.
        for (uint32_t x = mem.u32(t + 0x24); x != 0; x = mem.u32(x + 0x10)) o.push_back(x);
        ASSERT_EQ(o.size(), 3u);
        EXPECT_EQ(mem.u16(o[0] + 0x28), 0x2000u);
        EXPECT_EQ(mem.u16(o[1] + 0x28), 0x4000u);
        EXPECT_EQ(mem.u32(mem.u32(o[0] + 0x30) + 0x30), 0x801CCBB0u);
        EXPECT_EQ(mem.u32(mem.u32(o[1] + 0x30) + 0x30), 0x801CCBF8u);
        const uint32_t centre = mem.u32(o[2] + 0x30);
        EXPECT_EQ(mem.u32(centre + 0x24), 0x101u);
        EXPECT_EQ(mem.u32(centre + 0x30), 0xC01CCD10u);
        EXPECT_EQ(mem.f32(centre + 0x04), 160.0f);
        EXPECT_EQ(mem.f32(centre + 0x08), 120.0f);
        EXPECT_EQ(mem.f32(centre + 0x0C), -20.0f);
        EXPECT_EQ(mem.u16(centre + 0x10), 4096u);
        EXPECT_EQ(mem.f32(centre + 0x18), 3.0f);
        EXPECT_EQ(mem.u32(centre + 0x48), 0u);
        // The word packs the bank id in its upper half and 2 in the byte below: 553 is 0x229,
        // giving 0x02290200.
        EXPECT_EQ(mem.u32(centre + 0x28), 0x10000u * 553 + 0x100 * 2);
    }
    // One call for each of the two passes, since this list was not cleared.
    ASSERT_EQ(music->calls().size(), 2u);
    EXPECT_EQ(music->calls()[0].a0, 92u);
}

// One continuous walk through both screens. Each stage starts from the state the previous one
// left, so an early failure can make the later checks fail as well.
TEST_F(TwoPlayerScreen, BothPlayersChooseConfirmAndTheEightChoiceScreenStartsModeTwentySeven) {
    // These four are needed by this walk alone, so they are locals and are released when the test
    // body ends, before TearDown.
    auto figure_commit = patched(s11::set_side_type_id_address);
    auto adjust_commit = patched(s11::add_roster_counter_address);
    auto fade_end = patched(s57::set_object_bank_slot_18_address);
    auto fade_start = patched(s57::set_object_bank_slot_20_address);
    // A negative adjustment is stored as the byte 0xFD, so the commit check below can show that
    // the sign survives the trip.
    mem.write_u8(player_adjust, static_cast<uint8_t>(-3));
    mem.write_u8(player_adjust + 1, 0);
    const uint32_t t = create_root_task(s57::two_player_setup_start_address);
    frame();
    ASSERT_EQ(handler_of(t), s57::two_player_wait_ready_address);
    // Both panels flip in: 4096 units in 13 frames of their flip-in state.
    int flip_frames = 0;
    // Runs until player 1's panel accepts input, with a limit of 20 frames so that a stuck panel
    // fails the test instead of hanging it. The count is taken from player 0's panel before each
    // frame.
    for (int f = 0; f < 20 && handler_of(mem.u32(panel_task + 4)) != s57::player_panel_input_address; ++f) {
        if (handler_of(mem.u32(panel_task)) == s57::player_panel_flip_in_address) ++flip_frames;
        frame();
    }
    EXPECT_EQ(flip_frames, 13);
    // Each panel set its controller's repeat, and both controller 3's.
    for (const uint32_t channel : {0u, 1u, 3u}) {
        // Controller states are 32 bytes apart, so channel 3 is at 0x800894D4. Its button mask
        // differs from that of channels 0 and 1, while the two halfwords after it are the same for
        // the three.
        const uint32_t state = 0x80089474 + 32 * channel;
        EXPECT_EQ(mem.u32(state + 0x10), channel == 3 ? 0x0F00EF1Fu : 0x0F000F0Fu) << channel;
        EXPECT_EQ((std::vector<uint32_t>{mem.u16(state + 0x18), mem.u16(state + 0x1A)}), (std::vector<uint32_t>{10, 2}));
    }
    for (uint32_t p = 0; p < 2; ++p) {
        EXPECT_EQ(handler_of(mem.u32(panel_task + 4 * p)), s57::player_panel_input_address);
        // 4096 is not a multiple of 13, so equal whole steps could not land here; the exact value
        // checks where the flip ends.
        EXPECT_EQ(angle(p), 4096);
        EXPECT_EQ(mem.u16(figure_id + 2 * p), 100u) << "variant 0's figure";
    }
    // Player 1 takes the second figure; player 0 stays on the first.
    frame_with(0, 0, 0, right);
    // The figure is checked after one more frame without buttons, which also shows that a single
    // repeat moves the variant by one and no further.
    frame();
    EXPECT_EQ(mem.u8(figure_variant + 1), 1u);
    EXPECT_EQ(mem.u16(figure_id + 2), 101u);
    EXPECT_EQ(mem.u16(figure_id), 100u);
    // Player 1 steps down with A and confirms first; then player 0.
    for (int i = 0; i < 3; ++i) frame_with(0, 0, button_a, 0);
    EXPECT_EQ(mem.u32(player_ready + 4), 1u);
    EXPECT_EQ(mem.u8(last_confirmed_player), 1u);
    frame_with(0, 0, 0x4000, 0);
    EXPECT_EQ(mem.u32(player_ready + 4), 0u) << "B on controller 1 cancels while player 0 is not ready";
    // A single A is enough to confirm again, so cancelling leaves the panel at its confirm step
    // and does not send it back to the first row.
    frame_with(0, 0, button_a, 0);
    EXPECT_EQ(mem.u32(player_ready + 4), 1u);
    // Player 0 has to be the second to confirm: the next screen is later expected to hold 1 minus
    // this player's number.
    for (int i = 0; i < 3; ++i) frame_with(button_a, 0, 0, 0);
    EXPECT_EQ(mem.u32(player_ready), 1u);
    EXPECT_EQ(mem.u8(last_confirmed_player), 0u);
    // The flip-out: 13 frames from 4096 past 8192, then the commit.
    int steps = 0;
    // The assertion at the top of the loop holds for as long as the main task waits, so the commit
    // can happen no earlier than the frame in which the handler changes. Frames where the angle
    // stands still are not counted as steps.
    for (int f = 0; f < 20 && handler_of(t) == s57::two_player_wait_ready_address; ++f) {
        ASSERT_TRUE(figure_commit->calls().empty());
        const int16_t before = angle(0);
        frame();
        if (angle(0) != before) ++steps;
    }
    EXPECT_EQ(steps, 13);
    EXPECT_EQ(handler_of(t), s57::choice_screen_setup_address);
    EXPECT_EQ(angle(0), 8192);
    ASSERT_EQ(figure_commit->calls().size(), 2u);
    EXPECT_EQ((std::vector<uint32_t>{figure_commit->calls()[0].a0, figure_commit->calls()[0].a1,
                                     figure_commit->calls()[1].a0, figure_commit->calls()[1].a1}),
              (std::vector<uint32_t>{0, 100, 1, 101}));
    ASSERT_EQ(adjust_commit->calls().size(), 2u);
    EXPECT_EQ(adjust_commit->calls()[0].a0, 0u);
    // The argument is narrowed to a signed byte before comparing, so the stored 0xFD reads as -3.
    EXPECT_EQ(static_cast<int8_t>(adjust_commit->calls()[0].a1), -3);
    EXPECT_EQ(adjust_commit->calls()[1].a0, 1u);
    // The eight-choice screen: the panels go, the figures stay.
    const uint32_t panels[2] = {mem.u32(panel_task), mem.u32(panel_task + 4)};
    frame();
    EXPECT_EQ(handler_of(t), s57::choice_screen_input_address);
    EXPECT_EQ(mem.u8(t + 0x90), 1u) << "1 - the player who confirmed last (0)";
    std::vector<uint32_t> children;
    // Child tasks are linked through their first word, unlike the objects, which link at +0x10.
    // The limit of 32 stops the walk if the list should loop.
    for (uint32_t c = mem.u32(t + 0x08); c != 0 && children.size() < 32; c = mem.u32(c)) children.push_back(c);
    for (uint32_t p : panels) EXPECT_EQ(std::count(children.begin(), children.end(), p), 0) << "panel destroyed";
    EXPECT_EQ(children.size(), 1u) << "the light-sweep spawner stays";
    const uint32_t pic = mem.u32(choice_picture);
    ASSERT_NE(pic, 0u);
    // Right on controller 1: choice 2, the picture fades 12 steps and swaps in the 13th frame.
    frame_with(0, 0, 0, right);
    EXPECT_EQ(mem.u8(choice_index), 1u);
    ASSERT_EQ(fade_start->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{fade_start->calls()[0].a0, fade_start->calls()[0].a1, fade_start->calls()[0].a2}),
              (std::vector<uint32_t>{pic, 553, 41}));
    // Starts the fade byte from a known zero after the press frame, so the following frames can be
    // counted exactly: 12 frames to 240 is 20 per frame. A thirteenth step would make 260, more
    // than a byte holds.
    mem.write_u8(mem.u32(pic + 0x30) + 0x0B, 0);
    for (int f = 1; f <= 12; ++f) frame();
    EXPECT_EQ(mem.u8(mem.u32(pic + 0x30) + 0x0B), 240u);
    EXPECT_TRUE(fade_end->calls().empty());
    // The thirteenth frame finishes the swap: the byte returns to 0, the end call carries the same
    // 41 as the start call, and input is accepted again.
    frame();
    EXPECT_EQ(mem.u8(mem.u32(pic + 0x30) + 0x0B), 0u);
    ASSERT_EQ(fade_end->calls().size(), 1u);
    EXPECT_EQ(fade_end->calls()[0].a2, 41u);
    EXPECT_EQ(handler_of(t), s57::choice_screen_input_address);
    // A on controller 0: the countdown of 20, then mode 27 with choice 2's scene.
    frame_with(button_a, 0, 0, 0);
    EXPECT_EQ(handler_of(t), s57::choice_start_countdown_address);
    // After 20 frames the request is still empty; it is the twenty-first that sends it. The scene
    // 301 is the table entry for choice index 1.
    for (int f = 0; f < 20; ++f) frame();
    EXPECT_EQ(request(), (std::vector<uint32_t>{0, 0, 0, 0, 0}));
    frame();
    EXPECT_EQ(request(), (std::vector<uint32_t>{27, 301, 1, 1, 0}));
    EXPECT_EQ(mem.u16(game_state + 4), 301u);
}

// Guards against stray writes: the start handler may change its own variables in this block and
// nothing else there.
TEST_F(TwoPlayerScreen, StartWritesOnlyItsRowsOfTheScreenVariables) {
    // Every byte of 0x801CFD70..0x801CFDC3 set to 0xEE: the start writes the rows it owns.
    for (uint32_t a = 0x801CFD70; a < 0x801CFDC4; ++a) mem.write_u8(a, 0xEE);
    // These words lie outside the filled range and carry nonzero values, so a reset by the screen
    // would show in the last two checks.
    mem.write_words(0x801CD0C8, {0xFD030000, 0x00000000, 0x01000000});
    const uint32_t t = create_root_task(s57::two_player_setup_start_address);
    call(s57::two_player_setup_start_address, {t, uint32_t{0x8008DA88}});
    // A row covers the bytes from address up to, but not including, address + width.
    struct Row {
        uint32_t address, width;
    };
    // light_sweep_slot, panel_task, figure_variant, variant_count, player_ready.
    const Row rows[] = {{0x801CFD70, 4}, {0x801CFD78, 8}, {0x801CFDA8, 2}, {0x801CFDB0, 2}, {0x801CFDB8, 8}};
    // The block has 84 bytes and the rows own 24 of them, so 60 bytes must still read 0xEE. A new
    // variable written by the start handler needs a row here.
    for (uint32_t a = 0x801CFD70; a < 0x801CFDC4; ++a) {
        bool owned = false;
        for (const Row& r : rows) owned = owned || (a >= r.address && a < r.address + r.width);
        if (!owned) {
            EXPECT_EQ(mem.u8(a), 0xEEu) << std::hex << a;
        }
    }
    EXPECT_EQ(mem.u32(0x801CFD70), 0u);
    EXPECT_EQ((std::vector<uint32_t>{mem.u8(0x801CFDA8), mem.u8(0x801CFDA9), mem.u8(0x801CFDB0), mem.u8(0x801CFDB1)}),
              (std::vector<uint32_t>{0, 0, 2, 2}));
    EXPECT_EQ(mem.u32(0x801CFDB8), 0u);
    EXPECT_EQ(mem.u32(0x801CFDBC), 0u);
    // Reading the player number through each stored pointer shows that the two panel slots hold
    // real tasks in player order.
    EXPECT_EQ(mem.u8(mem.u32(0x801CFD78) + 0x90), 0u);
    EXPECT_EQ(mem.u8(mem.u32(0x801CFD7C) + 0x90), 1u);
    // The adjustments are not reset by the screen.
    EXPECT_EQ(mem.u32(0x801CD0C8), 0xFD030000u);
    EXPECT_EQ(mem.u32(0x801CD0D0), 0x01000000u);
}

// Starts directly in the input handler of the eight-choice screen, skipping the two-player stage,
// so that single button combinations can be tried from a chosen index.
class ChoiceScreen : public TwoPlayerScreen {
protected:
    void SetUp() override {
        TwoPlayerScreen::SetUp();
        fade_start = patched(s57::set_object_bank_slot_20_address);
        main = create_root_task(s57::choice_screen_input_address, 0x80340080);
        // The input handler expects a picture that an earlier stage would have created. This one
        // is made by hand: an object whose +0x30 points to a second block.
        mem.write_u32(choice_picture, 0x80393000);
        mem.write_u32(0x80393000 + 0x30, 0x80393100);
    }
    void TearDown() override {
        fade_start.reset();
        TwoPlayerScreen::TearDown();
    }
    std::unique_ptr<PatchedEntryFake> fade_start;
    uint32_t main = 0;
};

// Each case is one direct call of the input handler with a set index and set pads, followed by a
// check of the new index, the next handler and the calls made.
TEST_F(ChoiceScreen, StepsWrapAndAIsIgnoredInAMovingFrame) {
    struct Case {
        uint8_t before;
        uint16_t new0, rep0, new1, rep1;
        uint8_t after;
        uint32_t next;
    };
    // The index wraps both ways: 7 right gives 0, and 0 left gives 7. Right on controller 0 with
    // left on controller 1 takes 3 to 4, a single step, so the two do not cancel. A together with
    // left moves 3 to 2 and does not start the countdown; A alone on controller 1 does.
    const Case cases[] = {
        {7, 0, right, 0, 0, 0, s57::choice_picture_fade_address},
        {0, 0, 0, 0, left, 7, s57::choice_picture_fade_address},
        {3, 0, right, 0, left, 4, s57::choice_picture_fade_address},
        {3, button_a, left, 0, 0, 2, s57::choice_picture_fade_address},
        {5, 0, 0, button_a, 0, 5, s57::choice_start_countdown_address},
        {5, 0, 0, 0, 0, 5, s57::choice_screen_input_address},
    };
    for (const Case& c : cases) {
        // The previous case may have moved the task to another handler, so it is put back;
        // otherwise the idle case could not show that the handler stays unchanged.
        mem.write_u32(main + 0x1C, s57::choice_screen_input_address);
        mem.write_u8(choice_index, c.before);
        fade_start->clear_calls();
        print->clear_calls();
        pad_of(0, c.new0, c.rep0);
        pad_of(1, c.new1, c.rep1);
        call(s57::choice_screen_input_address, {main, uint32_t{0x8008DA88}});
        EXPECT_EQ(mem.u8(choice_index), c.after) << int{c.before};
        EXPECT_EQ(handler_of(main), c.next) << int{c.before};
        const bool moved = c.next == s57::choice_picture_fade_address;
        ASSERT_EQ(fade_start->calls().size(), moved ? 1u : 0u);
        // The fade is started with the table byte of the new index, not the old one: moving from 0
        // to 7 passes 47.
        if (moved) {
            EXPECT_EQ(fade_start->calls()[0].a2, 40u + c.after);
        }
        // Starting the countdown loads 20 into the task's halfword at +0x3C, which is the wait
        // that the full walk counts out.
        if (c.next == s57::choice_start_countdown_address) {
            EXPECT_TRUE(print->calls().empty()) << "no number line in the starting frame";
            EXPECT_EQ(mem.u16(main + 0x3C), 20u);
        } else {
            ASSERT_EQ(print->calls().size(), 1u);
            const auto& p = print->calls()[0];
            // The printed number is the index plus one, taken after the move: stepping from 7 to 0
            // prints 1 in that same frame.
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0]}),
                      (std::vector<uint32_t>{1, 2000, 205, 0x801CF2F4, c.after + 1u}));
        }
    }
}

}  // namespace
