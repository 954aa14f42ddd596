// The closing screen: the twelve states walked frame by frame with their
// frame counts, the rumble and sounds, the two rectangles and sixteen
// letters with their init blocks, the fades, the moves of the first row,
// the auto-repeat and the request for game mode 14; and the rules of the
// event counter.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "cut_in_fixture.h"

namespace {

using cut_in_fixture::CutInTest;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;

// The two spawn routines are called with explicit arguments. The addresses from start to leave are
// state handlers: the task holds the current one at task + 0x1C, and a handler moves on by storing
// the next.
constexpr uint32_t spawn_letter = 0x801FDCD0;
constexpr uint32_t spawn_rect = 0x801FDDC8;
constexpr uint32_t start = 0x801FDE78;
constexpr uint32_t wait = 0x801FDEDC;
constexpr uint32_t build = 0x801FDF1C;
constexpr uint32_t fade_in = 0x801FE0A4;
constexpr uint32_t show = 0x801FE250;
constexpr uint32_t darken = 0x801FE5F0;
constexpr uint32_t lower = 0x801FE700;
constexpr uint32_t shift = 0x801FE790;
constexpr uint32_t fade_out = 0x801FE840;
constexpr uint32_t arm = 0x801FEA04;
constexpr uint32_t leave = 0x801FEA74;
constexpr uint32_t sprite_template = 0x802176C0;
constexpr uint32_t letter_record_word = 0x80172578;
constexpr uint32_t letter_record = 0x80548200;
constexpr uint32_t letter_table = 0x80548210;
constexpr uint32_t event_counter = 0x8017DDA4;
constexpr uint32_t gate = 0x8017DD92;
constexpr uint32_t gate_override = 0x8017DD93;
constexpr uint32_t framebuffers = 0x80089356;
constexpr uint32_t array = velquora::kernel::task_globals::task_object_array;

// A copy of the init block as it stood when the spawn was called, so that a later spawn filling
// the same template block cannot alter it. The counter is an address, not a count.
struct Block {
    std::vector<uint8_t> bytes;
    uint32_t counter;
};

class ClosingScreen : public CutInTest {
protected:
    void SetUp() override {
        // The pools must be sized before the base SetUp runs, since that is where they are put to
        // use; the sequence needs room for two rectangles and sixteen letters.
        pool_small_records = 20;
        pool_objects = 40;
        CutInTest::SetUp();
        rumble = std::make_unique<testbench::PatchedEntryFake>(0x80002BAC, s6::rumble_stop);
        plain_sound = std::make_unique<testbench::PatchedEntryFake>(0x80020718, s6::play_sound);
        play_mode = std::make_unique<testbench::PatchedEntryFake>(0x80151BC4, s11::get_play_mode);
        play_mode->script_returns({}, 0);
        cam_start = std::make_unique<testbench::PatchedEntryFake>(0x80116E80, s11::start_camera_mode_task);
        release = std::make_unique<testbench::PatchedEntryFake>(0x80126E88, s11::release_resource_id);
        resource = std::make_unique<testbench::PatchedEntryFake>(0x80126A0C, s11::request_resource_load_checked);
        // The first two requests answer 0 and later ones 1, which makes the task ask again on
        // following frames and gives the three calls checked below.
        resource->script_returns({0, 0}, 1);
        repeat = std::make_unique<testbench::PatchedEntryFake>(0x80002364, s6::set_button_repeat);
        repeat_off = std::make_unique<testbench::PatchedEntryFake>(0x800023EC, s6::clear_button_repeat_all);
        mode = std::make_unique<testbench::PatchedEntryFake>(0x8012FE50, s11::request_game_mode);
        counted = std::make_unique<testbench::PatchedEntryFake>(0x80146088, s11::spawn_object_counted);
        // Stands in for the counted spawn: it follows the template's pointer at + 0xC, copies the
        // 0x34 bytes, and raises the byte at the counter address as a spawn would. No sprite is
        // created here, which is why SetUp makes them beforehand.
        counted->on_call([this](uint8_t* rdram, zephr_context* c) {
            EXPECT_EQ(static_cast<uint32_t>(c->r5), sprite_template);
            const uint32_t block = zephr::load_u32(rdram, sprite_template + 0xC);
            Block b{{}, static_cast<uint32_t>(c->r6)};
            for (uint32_t i = 0; i < 0x34; ++i) b.bytes.push_back(zephr::load_u8(rdram, block + i));
            blocks.push_back(b);
            zephr::store_u8(rdram, b.counter, static_cast<uint8_t>(zephr::load_u8(rdram, b.counter) + 1));
        });
        mem.write_u32(letter_record_word, letter_record);
        mem.write_u16(letter_record, 0x0456);
        mem.write_u32(letter_record + 4, letter_table);
        // The entries are 0x100 apart, so the letter's index can be read straight from the pointer
        // found in a block: entry 5 is 0x80560500.
        for (uint32_t i = 0; i < 16; ++i) mem.write_u32(letter_table + 4 * i, 0x80560000 + 0x100 * i);
        mem.write_u16(event_counter, 5);
        // Both gate bytes at zero, play mode 0 and scene 3 form the case in which the event is
        // counted; the counter tests vary them one by one.
        mem.write_u8(gate, 0);
        mem.write_u8(gate_override, 0);
        mem.write_u16(gs::address + 0x2C, 3);
        mem.write_u16(framebuffers, 1);
        mem.write_u8(task + 0xAA, 0);
        // The sequence's sprites stand after the task's own object: the first is index 1.
        for (uint32_t i = 0; i < 18; ++i) {
            // The word at + 0x30 points to the data the handlers change. In this list 0 is the
            // black rectangle, 1 the white one, 2 to 9 the first row of letters and 10 to 17 the
            // second.
            const uint32_t o = make_screen_sprite(task);
            kinds.push_back(mem.u32(o + 0x30));
        }
        mem.write_u8(task + 0xAB, 1);
        mem.write_u32(task + 0x1C, start);
    }
    // The fakes are removed in the reverse of their order of creation, and before the base
    // teardown. Left to the destructor, they would still be installed while the base takes its
    // environment down.
    void TearDown() override {
        counted.reset();
        mode.reset();
        repeat_off.reset();
        repeat.reset();
        resource.reset();
        release.reset();
        cam_start.reset();
        play_mode.reset();
        plain_sound.reset();
        rumble.reset();
        CutInTest::TearDown();
    }
    // The handler is looked up afresh on each call, so repeated frames follow the task through its
    // states.
    void frame() { call(state(), {task, array}); }
    // Frames the task spends in `handler` before it moves on.
    int frames_in(uint32_t handler, int limit = 400) {
        // The frame that changes the state is included in the count. The limit ends the loop if
        // the handler never moves on, so the test fails instead of hanging.
        int n = 0;
        while (state() == handler && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    // The block holds big-endian values, so the high byte comes first.
    static uint32_t u16_at(const Block& b, uint32_t at) { return (uint32_t{b.bytes[at]} << 8) | b.bytes[at + 1]; }
    static uint32_t u32_at(const Block& b, uint32_t at) { return (u16_at(b, at) << 16) | u16_at(b, at + 2); }
    uint32_t kind(uint32_t sequence_index) const { return kinds.at(sequence_index); }
    int16_t s16(uint32_t a) const { return static_cast<int16_t>(mem.u16(a)); }

    std::unique_ptr<testbench::PatchedEntryFake> rumble, plain_sound, play_mode, cam_start, release, resource, repeat,
        repeat_off, mode, counted;
    std::vector<Block> blocks;
    std::vector<uint32_t> kinds;
};

TEST_F(ClosingScreen, TheTwelveStatesWithTheirFrameCounts) {
    frame();
    std::vector<uint32_t> ports;
    for (const auto& c : rumble->calls()) ports.push_back(c.a0);
    EXPECT_EQ(ports, (std::vector<uint32_t>{0, 1, 2, 3}));
    ASSERT_EQ(plain_sound->calls().size(), 1u);
    EXPECT_EQ(plain_sound->calls()[0].a0, 15u);
    EXPECT_EQ(state(), wait);

    EXPECT_EQ(frames_in(wait), 32);
    EXPECT_EQ(state(), build);
    frame();
    EXPECT_EQ(mem.u16(event_counter), 6);
    ASSERT_EQ(cam_start->calls().size(), 1u);
    EXPECT_EQ(cam_start->calls()[0].a0, 0x80u);
    EXPECT_EQ(mem.u8(task + 0x90), 255);
    ASSERT_EQ(blocks.size(), 2u);
    // The black rectangle starts opaque but only 1 by 1, and is enlarged to the full screen later,
    // when the letters appear. The white one has its full size from the start with alpha 0.
    const std::vector<uint32_t> rects[2] = {{0, 0, 1, 1}, {0, 0, 320, 256}};
    const std::vector<uint8_t> colours[2] = {{0, 0, 0, 255}, {255, 255, 255, 0}};
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ((std::vector<uint32_t>{u16_at(blocks[i], 0), u16_at(blocks[i], 2), u16_at(blocks[i], 4),
                                         u16_at(blocks[i], 6)}),
                  rects[i]);
        EXPECT_EQ((std::vector<uint8_t>(blocks[i].bytes.begin() + 8, blocks[i].bytes.begin() + 12)), colours[i]);
        EXPECT_EQ(u16_at(blocks[i], 0x10), 11u);
        EXPECT_EQ(u16_at(blocks[i], 0x12), 0u);
        EXPECT_EQ(u32_at(blocks[i], 0x14), 0u);
        EXPECT_EQ(blocks[i].counter, blocks[0].counter);
    }
    EXPECT_EQ(s16(task + 0xB0), 0);
    EXPECT_EQ(state(), fade_in);

    // The white rectangle R (sequence object 1) fades in along the sine.
    const uint32_t r = kind(1);
    // The sprites come from the fixture and not from the recorded blocks, so the starting alpha
    // has to be written by hand.
    mem.write_u8(r + 0x0B, 0);
    int n = 0;
    while (state() == fade_in && n < 400) {
        // The counter is read before the frame because the handler uses this value and then
        // advances it. Frame n therefore works with c = n - 1.
        const int32_t c = s16(task + 0xB0);
        frame();
        ++n;
        if (state() != fade_in) break;
        // A quarter turn is 0x800 = 128 * 16, so the sine reaches 1 at c = 128, frame 129. One
        // frame earlier the product is about 254.98 and truncates to 254, which is why earlier
        // frames must stay below 255.
        const float s = call(s6::sin_13bit_address, {c * 16}).f0;
        EXPECT_EQ(mem.u8(r + 0x0B), static_cast<uint8_t>(std::trunc(static_cast<double>(s) * 255.0))) << "c " << c;
        if (n == 129) {
            EXPECT_EQ(mem.u8(r + 0x0B), 255) << "full on the 129th frame";
        } else {
            EXPECT_LT(mem.u8(r + 0x0B), 255) << "frame " << n;
        }
        if (n == 51) {
            ASSERT_EQ(plain_sound->calls().size(), 2u);
            EXPECT_EQ(plain_sound->calls()[1].a0, 130u);
        }
        if (n == 53) {
            ASSERT_EQ(release->calls().size(), 2u);
            EXPECT_EQ(release->calls()[0].a0, 295u);
            EXPECT_EQ(release->calls()[1].a0, 293u);
        }
    }
    // The 130th frame, with c = 129, is the one that hands over; the loop leaves before checking
    // its alpha.
    EXPECT_EQ(n, 130);
    EXPECT_EQ(resource->calls().size(), 3u) << "asked from c = 53 until loaded";
    EXPECT_EQ(resource->calls()[0].a1, 296u);
    EXPECT_EQ(mem.u8(task + 0xAA), 1);
    EXPECT_EQ(state(), show);

    // The rectangles' blocks are dropped so that the indices below count letters only.
    blocks.clear();
    EXPECT_EQ(frames_in(show), 34) << "the letters 33 frames after the hand-over";
    ASSERT_EQ(blocks.size(), 16u);
    for (uint32_t i = 0; i < 16; ++i) {
        const Block& b = blocks[i];
        // The first row takes letters 8 to 15 and the second 0 to 7. Both rows begin at the same
        // places, x from 32 to 256 and y = 90, and come apart only when the first row is moved.
        const uint32_t letter = i < 8 ? 8 + i : i - 8;
        EXPECT_EQ(u16_at(b, 0), 32 * (i % 8 + 1)) << i;
        EXPECT_EQ(u16_at(b, 2), 90u);
        EXPECT_EQ(u16_at(b, 4), 32u);
        EXPECT_EQ(u16_at(b, 6), 64u);
        EXPECT_EQ((std::vector<uint8_t>(b.bytes.begin() + 8, b.bytes.begin() + 16)),
                  (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 255}));
        EXPECT_EQ(u16_at(b, 0x10), 102u);
        EXPECT_EQ(u16_at(b, 0x12), 0u);
        EXPECT_EQ(u16_at(b, 0x18), 0x0456u);
        EXPECT_EQ(u32_at(b, 0x1C), 0x80560000u + 0x100 * letter) << i;
        const uint32_t tail[6] = {32, 64, 0, 0, 32, 64};
        for (uint32_t j = 0; j < 6; ++j) EXPECT_EQ(u16_at(b, 0x28 + 2 * j), tail[j]);
        EXPECT_EQ(b.counter, blocks[0].counter);
    }
    EXPECT_EQ(mem.u16(kind(0) + 4), 320);
    EXPECT_EQ(mem.u16(kind(0) + 6), 256);
    EXPECT_EQ(s16(task + 0xB0), 240);
    EXPECT_EQ(state(), darken);

    // Known positions replace whatever the fixture's sprites hold, so the coming moves can be read
    // as differences from 10 and 20.
    for (uint32_t i = 0; i < 18; ++i) {
        mem.write_u16(kind(i) + 0, 10);
        mem.write_u16(kind(i) + 2, 20);
    }
    // The first darkening frame writes 240 itself and then steps down by 4, so 0 is reached after
    // 60 more frames. Both colour groups of the first row, from + 0x08 and from + 0x0C, are
    // written.
    frame();
    EXPECT_EQ(mem.u8(kind(2) + 0x08), 240);
    EXPECT_EQ(mem.u8(kind(9) + 0x0E), 240);
    EXPECT_EQ(mem.u8(kind(10) + 0x08), 0) << "the second row keeps its colour";
    EXPECT_EQ(frames_in(darken), 60) << "61 frames from 240 down by 4";
    EXPECT_EQ(mem.u8(kind(5) + 0x0C), 0);
    // Seven frames give six pixels of movement, because one frame goes to the hand-over. The
    // second row stays at 20, which leaves the two rows offset.
    EXPECT_EQ(frames_in(lower), 7);
    EXPECT_EQ(mem.u16(kind(2) + 2), 26) << "six frames down";
    EXPECT_EQ(mem.u16(kind(10) + 2), 20);
    // Game frames 0..7 while shifting: three of them are multiples of 3.
    for (int i = 0; i < 9; ++i) {
        // The sideways move follows the game's frame number and not the task's own counter, so the
        // test has to supply it. Numbers 0, 3 and 6 each move the first row by one, from 10 to 13.
        mem.write_u16(gs::address + 0x30, static_cast<uint16_t>(i));
        frame();
    }
    EXPECT_EQ(mem.u16(kind(9) + 0), 13);
    EXPECT_EQ(mem.u16(kind(17) + 0), 10);
    EXPECT_EQ(state(), fade_out);
    EXPECT_EQ(s16(task + 0xB0), 248);

    frame();
    // Only the low byte is stored: 4 * 248 = 992 becomes 224. It then falls by 4 a frame and
    // reaches 0 at c = 192, where 4 * 192 = 768 has a low byte of 0.
    EXPECT_EQ(mem.u8(r + 0x0B), (4 * 248) & 0xFF);
    EXPECT_EQ(mem.u8(kind(2) + 0x08), (2 * (255 - 248)) & 0xFF);
    EXPECT_EQ(mem.u8(kind(10) + 0x0D), (4 * 248) & 0xFF);
    // Together with the frame above, the state lasts 58 frames: the 57th writes the zero alpha and
    // the 58th finds it and moves on.
    EXPECT_EQ(frames_in(fade_out), 57) << "the alpha first reads 0 after 192 was written, 57 frames in";
    EXPECT_EQ(mem.u8(task + 0x90), 255);

    EXPECT_EQ(frames_in(arm), 32);
    ASSERT_EQ(repeat->calls().size(), 1u);
    EXPECT_EQ((std::vector<uint32_t>{repeat->calls()[0].a0, repeat->calls()[0].a1, repeat->calls()[0].a2,
                                     repeat->calls()[0].a3}),
              (std::vector<uint32_t>{0x0C000C00, 10, 3, 0}));
    EXPECT_EQ(mem.u8(task + 0x90), 0);
    EXPECT_EQ(state(), leave);
    // The request must come on exactly the 52nd frame, so the first 51 are run separately and
    // checked to have asked for nothing.
    for (int i = 0; i < 51; ++i) frame();
    EXPECT_TRUE(mode->calls().empty());
    frame();
    ASSERT_EQ(mode->calls().size(), 1u);
    const auto& m = mode->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::vector<uint32_t>{14, 115, 1, 1, 0}));
    ASSERT_EQ(sound->calls().size(), 1u);
    EXPECT_EQ(sound->calls()[0].a0, 10u);
    EXPECT_EQ(repeat_off->calls().size(), 1u);
    // SetUp stored 1 here, so the zero shows that the leaving state wrote it.
    EXPECT_EQ(mem.u16(framebuffers), 0);
    // The handler does not store a successor.
    EXPECT_EQ(state(), leave) << "the mode change ends the task";
}

struct CounterCase {
    uint16_t before;
    int32_t play_mode;
    uint8_t gate, gate_override;
    uint16_t scene;
    uint16_t after;
};

class ClosingCounter : public ClosingScreen, public ::testing::WithParamInterface<CounterCase> {};

// The task is put straight into the build state, since the count depends only on the values set
// here. Whether or not the event is counted, the state moves on to the fade.
TEST_P(ClosingCounter, TheEventIsCountedOutsideDemosAndModeTenUpTo0xFFFF) {
    const CounterCase& c = GetParam();
    mem.write_u16(event_counter, c.before);
    play_mode->script_returns({}, c.play_mode);
    mem.write_u8(gate, c.gate);
    mem.write_u8(gate_override, c.gate_override);
    mem.write_u16(gs::address + 0x2C, c.scene);
    mem.write_u32(task + 0x1C, build);
    call(build, {task, array});
    EXPECT_EQ(mem.u16(event_counter), c.after);
    EXPECT_EQ(state(), fade_in);
}

// Play mode 2 and scene 10 block the count, while play mode 1 does not. The gate blocks it unless
// the override is set too, and the override alone changes nothing. The last two rows pin the
// limit: 0xFFFE still rises by one, and 0xFFFF stays without wrapping to 0.
INSTANTIATE_TEST_SUITE_P(Rules, ClosingCounter,
                         ::testing::Values(CounterCase{5, 0, 0, 0, 3, 6}, CounterCase{5, 2, 0, 0, 3, 5},
                                           CounterCase{5, 1, 0, 0, 3, 6}, CounterCase{5, 0, 0, 0, 10, 5},
                                           CounterCase{5, 0, 1, 0, 3, 5}, CounterCase{5, 0, 1, 1, 3, 6},
                                           CounterCase{5, 0, 0, 1, 3, 6}, CounterCase{0xFFFE, 0, 0, 0, 3, 0xFFFF},
                                           CounterCase{0xFFFF, 0, 0, 0, 3, 0xFFFF}));

TEST_F(ClosingScreen, TheSpriteBuildersFillTheirBlocksFromTheirArguments) {
    // The arguments are all different, so a swapped pair would show in the block. The counter
    // address comes second here, after the task, but last for the letter.
    call(spawn_rect, {task, uint32_t{0x80547F00}, uint32_t{7}, uint32_t{8}, uint32_t{9}, uint32_t{10}, uint32_t{1},
                      uint32_t{2}, uint32_t{3}, uint32_t{4}, uint32_t{0x55}, uint32_t{11}, uint32_t{12}, uint32_t{13},
                      uint32_t{14}});
    ASSERT_EQ(blocks.size(), 1u);
    const Block& r = blocks[0];
    EXPECT_EQ(r.counter, 0x80547F00u);
    EXPECT_EQ((std::vector<uint32_t>{u16_at(r, 0), u16_at(r, 2), u16_at(r, 4), u16_at(r, 6)}),
              (std::vector<uint32_t>{7, 8, 9, 10}));
    EXPECT_EQ((std::vector<uint8_t>(r.bytes.begin() + 8, r.bytes.begin() + 12)), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(u16_at(r, 0x10), 11u);
    EXPECT_EQ(u16_at(r, 0x12), 0x55u);
    EXPECT_EQ((std::vector<uint8_t>(r.bytes.begin() + 0x14, r.bytes.begin() + 0x18)),
              (std::vector<uint8_t>{11, 12, 13, 14}));
    call(spawn_letter, {task, uint32_t{40}, uint32_t{50}, uint32_t{1}, uint32_t{2}, uint32_t{3}, uint32_t{5},
                        uint32_t{0x80547F04}});
    ASSERT_EQ(blocks.size(), 2u);
    const Block& l = blocks[1];
    EXPECT_EQ(l.counter, 0x80547F04u);
    // The letter builder takes three colour values and no alpha; the fourth byte is set to 255 by
    // the builder itself.
    EXPECT_EQ((std::vector<uint8_t>(l.bytes.begin() + 8, l.bytes.begin() + 12)), (std::vector<uint8_t>{1, 2, 3, 255}));
    EXPECT_EQ(u32_at(l, 0x1C), 0x80560500u) << "letter 5";
    EXPECT_EQ(u16_at(l, 0), 40u);
    EXPECT_EQ(u16_at(l, 2), 50u);
}

}  // namespace
