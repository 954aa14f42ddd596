// Section 63's screen picture: the display list word by word, the buffer of
// the graphics buffer being built, the gate, the hidden variant, the mark
// count from the event clock and the cut at the buffer's end.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/event_action_family_harness.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s6 = velquora::section_6;
using testbench::GuestRange;

// The buffers are adjacent and 0x200 bytes long, room for 64 eight-byte commands, so a list that
// overran buffer 0 would land in buffer 1.
constexpr uint32_t buffer0 = 0x801E0D10, buffer1 = 0x801E0F10, cursor = 0x801DABE8;
constexpr uint32_t record = 0x80581200;  // the screen object's kind record
constexpr uint32_t label_texture = 0x80600000, mark_texture = 0x80600100;

// Fixture for the handler at 0x801E5848, which builds a display list of a label and a row of
// marks. SetUp provides the defaults: buffer 0, small screen, picture shown, and five marks at
// time zero. Tests change single inputs before running.
class ScreenPicture : public testbench::ActionFamilyHarness {
protected:
    ScreenPicture() : ActionFamilyHarness(section) {}
    void write_image() override { write_synthetic_image(mem); }
    void SetUp() override {
        ActionFamilyHarness::SetUp();
        load_section(11);  // for its is_expanded_and_option_1
        world->record(11, velquora::section_11::is_expanded_and_option_1_address, 0);
        world->record(6, s6::has_expansion_memory_address, 0);
        resource_ = std::make_unique<testbench::PatchedEntryFake>(
            s6::resource_address_at_address, zephr::find_mapped_function(static_cast<int32_t>(s6::resource_address_at_address)));
        // The second argument (r5) selects the texture. 0x10 is the first entry word written for
        // bank 165 below and gives the label; any other value, such as the second word 0x20, gives
        // the mark texture.
        resource_->on_call([](uint8_t*, zephr_context* c) {
            c->r2 = static_cast<int32_t>(c->r5 == 0x10 ? label_texture : mark_texture);
        });
        since_mark_ = std::make_unique<testbench::PatchedEntryFake>(s60::event_clock_since_mark_us_address,
                                                                     s60::event_clock_since_mark_us);
        // The 64-bit result is returned as a pair, high word in r2 and low word in r3. clock_us is
        // read at the time of the call, so a test can set it after SetUp, but it must fit in 32
        // bits.
        since_mark_->on_call([this](uint8_t*, zephr_context* c) {
            c->r2 = 0;
            c->r3 = static_cast<int32_t>(clock_us);
        });
        mem.write_u32(0x80171F80, 0x80580000);  // bank 165: tag list and entry words
        mem.write_u32(0x80580000, 0x80580100);
        mem.write_u32(0x80580004, 0x80580200);
        mem.write_u16(0x80580100, 0x1234);
        mem.write_words(0x80580200, {0x10, 0x20});
        // The chain the handler follows to the screen object: the array, its entry 1 at +4, and
        // that object's word +0x30, which names the kind record.
        mem.write_u32(0x801DAC4C, 0x80581000);
        mem.write_u32(0x80581004, 0x80581100);
        mem.write_u32(0x80581100 + 0x30, record);
        // This halfword selects the buffer to build into: 0 gives buffer 0, 1 gives buffer 1.
        mem.write_u16(0x8008934E, 0);
        // The count is n = 5 + t / S with t in microseconds, so a negative S makes it fall as time
        // passes: S = -1,000,000 and t = 4,000,000 give 1.
        mem.write_f64(data(0x1A420), 1'000'000.0);  // S: n = t in seconds + 5
    }
    // The fakes are destroyed before the base class tears down, in the reverse of the order in
    // which SetUp made them relative to the harness.
    void TearDown() override {
        resource_.reset();
        since_mark_.reset();
        ActionFamilyHarness::TearDown();
    }
    HandlerOutcome run() {
        return run_handler(here(0x801E5848), eo::small_frame_size,
                           {{buffer0, 0x400}, {cursor, 4}, {record + 0x28, 4}, {record + 0x30, 4}});
    }
    // Reads the list back as two words per command, so three commands give six words.
    std::vector<uint32_t> list(uint32_t buffer, uint32_t commands) {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < 2 * commands; ++i) out.push_back(mem.u32(buffer + 4 * i));
        return out;
    }
    uint64_t clock_us = 0;
    std::unique_ptr<testbench::PatchedEntryFake> resource_, since_mark_;
};

// Ten commands that open the list in both variants: state setup, then the label texture's load.
// The final tile size is in quarter texels, 0x3C and 0x1C, so the last texel is (15, 7) and the
// label is 16 by 8.
const std::vector<uint32_t> head = {0xDE000000, 0x801DAC10, 0xE200001C, 0x0F0A7008, 0xFCFFFFFF, 0xFFFCF279,
                                    0xFD100000, label_texture, 0xF5100000, 0x07080200, 0xE6000000, 0,
                                    0xF3000000, 0x0707F200, 0xE7000000, 0,          0xF5100800, 0x00080200,
                                    0xF2000000, 0x0003C01C};
// Seven commands that load the mark texture. Its tile size ends at 0x0C and 0x3C, again in quarter
// texels, so the mark is 4 wide and 16 high.
const std::vector<uint32_t> mark_load = {0xFD100000, mark_texture, 0xF5100000, 0x07080200, 0xE6000000, 0,
                                         0xF3000000, 0x0703F800, 0xE7000000, 0,          0xF5100200, 0x00080200,
                                         0xF2000000, 0x0000C03C};

TEST_F(ScreenPicture, TheSmallScreenListHoldsTheLabelAndOneMarkPerCount) {
    // Two clocks matter here: this one decides whether the picture is still shown, while clock_us
    // feeds the mark count.
    world->set_clock_us(0);
    mem.write_f64(data(0x1A420), -1'000'000.0);  // n = 5 - t: four marks at t = 1 s
    clock_us = 1'000'000;
    const HandlerOutcome out = run();
    EXPECT_EQ(out.v0, 2);
    std::vector<uint32_t> expected = head;
    // label (55, 195) to (86, 210), texel step 0x200
    for (uint32_t w : {0xE4158348u, 0x000DC30Cu, 0xE1000000u, 0u, 0xF1000000u, 0x02000200u}) expected.push_back(w);
    expected.insert(expected.end(), mark_load.begin(), mark_load.end());
    for (uint32_t i = 0; i < 4; ++i) {
        // Marks are 7 pixels apart and 4 wide, with the right edge included: the fourth spans 92 +
        // 21 = 113 to 116. Rectangle corners are stored in quarter pixels, so 840 and 780 stand
        // for rows 210 and 195.
        const uint32_t ulx = 92 + 7 * i, lrx = ulx + 3;
        for (uint32_t w : {0xE4000000u | ((lrx * 4) << 12) | 840u, ((ulx * 4) << 12) | 780u, 0xE1000000u, 0u, 0xF1000000u,
                           0x04000400u})
            expected.push_back(w);
    }
    expected.push_back(0xDF000000);
    expected.push_back(0);
    EXPECT_EQ(list(buffer0, static_cast<uint32_t>(expected.size() / 2)), expected);
    // The first mark is also checked against literals, independent of the formula above. It starts
    // at byte 160, after 10 head, 3 label and 7 load commands.
    EXPECT_EQ(mem.u32(buffer0 + 20 * 8 + 24 * 0), 0xE417C348u);  // the first mark: (92, 195) to (95, 210)
    EXPECT_EQ(mem.u32(buffer0 + 20 * 8 + 24 * 0 + 4), 0x0017030Cu);
    EXPECT_EQ(mem.u32(record + 0x30), 0xC01E0D10u);
    EXPECT_EQ(mem.u32(record + 0x28), 0u);
    EXPECT_EQ(mem.u32(cursor), buffer0 + 4 * static_cast<uint32_t>(expected.size()));
    // Four marks take five readings, since the count is worked out again after each mark.
    EXPECT_EQ(since_mark_->calls().size(), 5u);  // before the first mark and after each
}

// A count of zero draws no mark, yet the mark texture is still loaded, so the list keeps its seven
// load commands before the end command.
TEST_F(ScreenPicture, NoMarkWhenTheFirstCountIsNotPositive) {
    mem.write_f64(data(0x1A420), -1'000'000.0);
    clock_us = 5'000'000;  // n = 0
    run();
    std::vector<uint32_t> expected = head;
    for (uint32_t w : {0xE4158348u, 0x000DC30Cu, 0xE1000000u, 0u, 0xF1000000u, 0x02000200u}) expected.push_back(w);
    expected.insert(expected.end(), mark_load.begin(), mark_load.end());
    expected.push_back(0xDF000000);
    expected.push_back(0);
    EXPECT_EQ(list(buffer0, static_cast<uint32_t>(expected.size() / 2)), expected);
}

// Positions double from the small screen: 55 becomes 110 and 195 becomes 390. The label's texel
// step halves to 0x100, which stretches it to fill 64 by 32 pixels, while the mark's step stays at
// 0x400, one texel per pixel.
TEST_F(ScreenPicture, TheLargeScreenDoublesTheLabelAndKeepsTheMarkStep) {
    world->set_answer(s6::has_expansion_memory_address, 1);
    mem.write_f64(data(0x1A420), -1'000'000.0);
    clock_us = 4'000'000;  // one mark
    run();
    // label (110, 390) to (173, 421), step 0x100; the mark (184, 390) to (191, 421), step 0x400
    EXPECT_EQ(list(buffer0 + 10 * 8, 3),
              (std::vector<uint32_t>{0xE4000000u | ((173u * 4) << 12) | (421u * 4), ((110u * 4) << 12) | (390u * 4),
                                     0xE1000000u, 0u, 0xF1000000u, 0x01000100u}));
    EXPECT_EQ(list(buffer0 + 20 * 8, 3),
              (std::vector<uint32_t>{0xE4000000u | ((191u * 4) << 12) | (421u * 4), ((184u * 4) << 12) | (390u * 4),
                                     0xE1000000u, 0u, 0xF1000000u, 0x04000400u}));
}

// With the option answered as 1, the list has both texture loads but no rectangle commands, even
// though the default count of five would otherwise give marks.
TEST_F(ScreenPicture, TheHiddenVariantLoadsBothTexturesAndDrawsNothing) {
    world->set_answer(velquora::section_11::is_expanded_and_option_1_address, 1);
    run();
    std::vector<uint32_t> expected = head;
    expected.insert(expected.end(), mark_load.begin(), mark_load.end());
    expected.push_back(0xDF000000);
    expected.push_back(0);
    EXPECT_EQ(list(buffer0, static_cast<uint32_t>(expected.size() / 2)), expected);
}

TEST_F(ScreenPicture, AtThreeAndFourTenthsSecondsTheListIsOneEndCommand) {
    mem.write_u16(0x8008934E, 1);
    // The first two words must be replaced by the end command. The third lies just past it and
    // must survive, which shows that nothing more was written.
    mem.write_words(buffer1, {0x11111111, 0x22222222, 0x33333333});
    world->set_clock_us(3'400'000);
    const HandlerOutcome out =
        run_handler(here(0x801E5848), eo::small_frame_size, {{buffer1, 8}, {cursor, 4}, {record + 0x28, 4}, {record + 0x30, 4}});
    // The return value changes from 2 to 3 once the clock reaches 3.4 seconds.
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(list(buffer1, 1), (std::vector<uint32_t>{0xDF000000, 0}));
    EXPECT_EQ(mem.u32(buffer1 + 8), 0x33333333u);
    EXPECT_EQ(mem.u32(record + 0x30), 0xC01E0F10u);
    EXPECT_EQ(mem.u32(cursor), buffer1 + 8);
}

TEST_F(ScreenPicture, MoreThanFourteenMarksAreCutAtTheBuffersEnd) {
    clock_us = 100'000'000;  // n = 105
    // This is the first word after buffer 0, so a list running past the end would overwrite it.
    mem.write_u32(buffer1, 0x5A5A5A5A);
    run();
    // Fourteen marks end the list at 160 + 336 + 8 = 504 bytes, within the 512 of the buffer. A
    // fifteenth would need 528, so the cut must come before it and still leave room for the end
    // command.
    EXPECT_EQ(mem.u32(cursor), buffer0 + 160 + 24 * 14 + 8);
    EXPECT_EQ(list(buffer0 + 160 + 24 * 14, 1), (std::vector<uint32_t>{0xDF000000, 0}));
    EXPECT_EQ(mem.u32(buffer1), 0x5A5A5A5Au);
}

}  // namespace
}  // namespace section63
