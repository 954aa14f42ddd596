// The two-line prompt: the text chosen for each line (fixed texts, table
// entries, item words and the composed text with its suffix), the line bytes'
// reset, the flash (three white frames, then red and green by +0x90), the
// fade over L + 1 frames ending with the parent told, a fade of no length,
// and the close state's wait.
#include <string>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "velquora/section_156.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"

namespace {

using namespace section156_rig;

// compose and reset_bytes are called as functions with a task and a line number; flash, fade and
// close_texts run as states of the task.
constexpr uint32_t compose = 0x8037D320, reset_bytes = 0x8037D5B4, flash = 0x8037DD2C, fade = 0x8037E1C4, close_texts = 0x8037D68C;
constexpr uint32_t one_line_next = 0x8037DEE4;
// ten_texts is a table of ten string pointers for the values 11 to 20, so value k sits at word k -
// 11.
constexpr uint32_t ten_texts = 0x80389754, strings = 0x8030E000, buffer_image = 0x8038BB50, suffix = 0x8038BBD0;
constexpr uint32_t text_table = 0x80184140;
constexpr uint32_t descriptor = 0x80387FF0, objects = 0x8030E800, kinds = 0x8030EC00;

// Valid for k from 11 to 20 only; the strings lie 16 bytes apart, which puts T19 at strings +
// 0x80.
uint32_t t_string(uint32_t k) { return strings + 0x10 * (k - 11); }
uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }

class TwoLinePrompt : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        print = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_address, velquora::section_6::print_text);
        destroy = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        item = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_item_data_word_address, velquora::section_11::get_item_data_word);
        // The returned word carries the requested index in its low bits, so an expected 0x80780005
        // proves both that the item lookup was used and that it was asked for 5.
        item->on_call([](uint8_t*, zephr_context* c) { c->r2 = static_cast<int32_t>(0x80780000u + static_cast<uint32_t>(c->r4)); });
        flag = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::overlay20_flag_23264_set_address,
                                                             velquora::section_20::overlay20_flag_23264_set);
        // The flag reads as set by default, since a cleared flag is one of the conditions that
        // close the prompt.
        flag->script_returns({}, 1);
        // The strings spell their own value, T11 to T20, so a composed text reveals which table
        // word it came from.
        for (uint32_t k = 11; k <= 20; ++k) {
            mem.write_u32(ten_texts + 4 * (k - 11), t_string(k));
            mem.write_bytes(t_string(k), {'T', static_cast<uint8_t>('0' + k / 10), static_cast<uint8_t>('0' + k % 10), 0});
        }
        for (uint32_t i = 0; i < 34; ++i) mem.write_u8(buffer_image + i, 0);
        mem.write_bytes(suffix, {'+', 'S', 'F', 'X', 0, 0, 0, 0});
        for (uint32_t i = 0; i < 40; ++i) mem.write_u32(text_table + 4 * i, 0x80600000 + i);
        // The handler is only a parking address. The tests call the states directly, and a handler
        // that still equals 0x80300FF0 shows that the state did not hand over.
        mem.write_words(descriptor, {0x00157301, 0x40, 0, 0x80300FF0, 0});
        mem.write_u8(gs + 0x1031, 5);
    }
    void TearDown() override {
        flag.reset();
        item.reset();
        destroy.reset();
        print.reset();
        Section156Test::TearDown();
    }
    // Object 0 stands at (100, 50) and object 1 at (110, 70). The differing coordinates let the
    // position checks tell which object a line was placed by.
    uint32_t prompt() {
        const uint32_t t = testbench::call_guest(rdram(), &ctx, velquora::section_6::create_task_address, {task_a, descriptor}).v0_u32();
        for (uint32_t i = 0; i < 2; ++i) {
            add_sprite_object(t, object(i), kind(i));
            mem.write_u16(kind(i), static_cast<uint16_t>(100 + 10 * i));
            mem.write_u16(kind(i) + 2, static_cast<uint16_t>(50 + 20 * i));
        }
        return t;
    }
    // The result is the guest address of the text, not its characters; string_at reads those.
    uint32_t text(uint32_t t, uint8_t line) { return testbench::call_guest(rdram(), &ctx, compose, {t, uint32_t{line}}).v0_u32(); }
    // Two colour triples, at +8 and +12. The byte at +0xB between them is left out because the
    // fade uses it as alpha.
    std::vector<uint32_t> rgb(uint32_t i) const {
        return {mem.u8(kind(i) + 8), mem.u8(kind(i) + 9), mem.u8(kind(i) + 10), mem.u8(kind(i) + 12), mem.u8(kind(i) + 13), mem.u8(kind(i) + 14)};
    }
    // The limit of 64 characters stops the read if the guest text has no terminator.
    std::string string_at(uint32_t at) const {
        std::string out;
        for (uint8_t ch; (ch = mem.u8(at)) != 0 && out.size() < 64; ++at) out.push_back(static_cast<char>(ch));
        return out;
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, destroy, item, flag;
};

TEST_F(TwoLinePrompt, TheTextOfALine) {
    const uint32_t t = prompt();
    // {+0x91 P, +0x92, +0x95, +0xAC, +0xAD, text}
    const std::tuple<uint8_t, uint8_t, uint8_t, uint8_t, uint8_t, uint32_t> with_line[] = {
        {19, 7, 1, 0, 0, 0x8038BBD8}, {19, 7, 0, 1, 0, t_string(19)}, {0, 7, 0, 0, 0, 0x80600007}, {2, 8, 0, 1, 1, 0x80600008},
        {9, 3, 0, 0, 0, 0x80600003}, {10, 4, 0, 0, 0, 0x80600004}, {13, 4, 1, 0, 0, 0x80600004}, {20, 0, 0, 0, 0, t_string(20)},
        {14, 0, 0, 1, 1, 0x8038BBE8}, {14, 0, 0, 1, 0, t_string(14)}, {14, 0, 0, 0, 1, 0x8038BBF4}};
    for (const auto& [p, index, plain, ac, ad, want] : with_line) {
        mem.write_u8(t + 0x91, p);
        mem.write_u8(t + 0x92, index);
        mem.write_u8(t + 0x95, plain);
        mem.write_u8(t + 0xAC, ac);
        mem.write_u8(t + 0xAD, ad);
        EXPECT_EQ(text(t, 1), want) << int{p} << " " << int{plain} << int{ac} << int{ad};
    }
    // {+0x93 O, +0x94, text}
    const std::tuple<uint8_t, uint8_t, uint32_t> without_line[] = {
        {11, 5, 0x80780005}, {12, 6, 0x80780006}, {19, 6, t_string(19)}, {3, 9, 0x80600009}, {20, 2, 0x80600002}};
    for (const auto& [o, index, want] : without_line) {
        mem.write_u8(t + 0x93, o);
        mem.write_u8(t + 0x94, index);
        EXPECT_EQ(text(t, 0), want) << int{o};
    }
}

// The caller keeps only an address, so the composed text must not lie in stack space that later
// calls reuse. Value 13 composes here because +0x95 is not set; the table of lines above shows 13
// with +0x95 set taking a plain table entry.
TEST_F(TwoLinePrompt, AComposedTextIsTheStringThenTheSuffixAndOutlivesTheCall) {
    const uint32_t t = prompt();
    mem.write_u8(t + 0x91, 13);
    const uint32_t composed = text(t, 1);
    // Calls after the composition do not touch it.
    for (int i = 0; i < 3; ++i) testbench::call_guest(rdram(), &ctx, reset_bytes, {t, uint32_t{1}});
    EXPECT_EQ(string_at(composed), "T13+SFX");
    // An empty string contributes nothing.
    mem.write_u8(t_string(16), 0);
    mem.write_u8(t + 0x91, 16);
    // The earlier result T13+SFX was longer, so this also shows that a new composition starts from
    // the front of the buffer and does not append.
    EXPECT_EQ(string_at(text(t, 1)), "+SFX");
}

TEST_F(TwoLinePrompt, TheLineBytesReset) {
    const uint32_t t = prompt();
    for (uint32_t order : {0u, 1u}) {
        // A pattern with four nonzero, differing bytes shows that the reset writes all four: +0x98
        // and +0x99 become 4, +0x9A and +0x9B become 0, whichever line number is passed.
        mem.write_words(t + 0x98, {0x11223344});
        testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, reset_bytes, {t, order});
        EXPECT_EQ(mem.u32(t + 0x98), 0x04040000u);
        EXPECT_EQ(unexpected_changes(before, {{t + 0x98, 4}}), "");
    }
}

TEST_F(TwoLinePrompt, TheFlashIsThreeWhiteFramesThenRedAndGreenByTheFirstLine) {
    for (uint8_t first : {1, 0}) {
        const uint32_t t = prompt();
        mem.write_u8(t + 0x90, first);
        // The counter is a 16-bit field, so -2 is stored as 0xFFFE and must be read as signed for
        // the flash to last three frames.
        mem.write_u16(t + 0xB0, static_cast<uint16_t>(-2));
        for (int f = 1; f <= 3; ++f) {
            call_handler(flash, t);
            EXPECT_EQ(rgb(0), std::vector<uint32_t>(6, 255)) << f;
            EXPECT_EQ(rgb(1), std::vector<uint32_t>(6, 255)) << f;
            EXPECT_EQ(handler_of(t), 0x80300FF0u) << f;
        }
        call_handler(flash, t);
        const std::vector<uint32_t> red{255, 0, 0, 255, 0, 0}, green{0, 255, 0, 0, 255, 0};
        // A nonzero +0x90 makes object 0 red and object 1 green; zero swaps them.
        EXPECT_EQ(rgb(0), first != 0 ? red : green);
        EXPECT_EQ(rgb(1), first != 0 ? green : red);
        // The fade needs both values: +0xA4 is its length L and the counter starts equal to it.
        EXPECT_EQ(mem.u16(t + 0xB0), 8);
        EXPECT_EQ(mem.u8(t + 0xA4), 8);
        EXPECT_EQ(handler_of(t), fade);
        // The next round attaches the same two guest objects to a new task, so the old task's link
        // word at +0x24 is cleared first.
        mem.write_u32(t + 0x24, 0);
    }
}

TEST_F(TwoLinePrompt, TheOneLineVariantHandsOverAfterTheFlash) {
    const uint32_t t = prompt();
    // A nonzero +0x96 selects the one-line variant. The counter starts at 1, so a single call both
    // whitens the object and hands over.
    mem.write_u8(t + 0x96, 1);
    mem.write_u16(t + 0xB0, 1);
    for (uint32_t i = 0; i < 2; ++i)
        for (uint32_t at : {8u, 9u, 10u, 12u, 13u, 14u}) mem.write_u8(kind(i) + at, 7);
    call_handler(flash, t);
    EXPECT_EQ(rgb(0), std::vector<uint32_t>(6, 255)) << "only object 0 turns white";
    EXPECT_EQ(rgb(1), std::vector<uint32_t>(6, 7));
    ASSERT_EQ(print->calls().size(), 1u);
    const testbench::RecordedCall& p = print->calls()[0];
    EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3}), (std::vector<uint32_t>{13, 0, 100, 0x8038BC34}));
    EXPECT_EQ(mem.u8(object(0) + 0x22), 0);
    // Object 1's position (110, 70) is saved for the next state. This variant uses +0xA4 as a
    // 16-bit coordinate, where the two-line path keeps the fade length in its first byte.
    EXPECT_EQ(mem.u16(t + 0xA4), 110);
    EXPECT_EQ(mem.u16(t + 0xA6), 70);
    EXPECT_EQ(mem.u16(t + 0xB0), 0);
    EXPECT_EQ(handler_of(t), one_line_next);
}

TEST_F(TwoLinePrompt, TheFadeRunsLPlusOneFramesAndTellsTheParent) {
    const uint32_t t = prompt();
    mem.write_u8(t + 0x90, 1);
    mem.write_u8(t + 0x91, 20);  // line argument 1: T[20]
    mem.write_u8(t + 0x93, 3);   // line argument 0: table entry 9
    mem.write_u8(t + 0x94, 9);
    // One byte per line: 6 and 7 are passed on as the sixth print argument, while 2 and 3 are
    // subtracted from the y positions.
    mem.write_words(t + 0x98, {0x06070203});
    mem.write_u8(t + 0xA9, 21);
    mem.write_u8(t + 0xAA, 22);
    mem.write_u8(t + 0xA4, 8);
    mem.write_u16(t + 0xB0, 8);
    mem.write_u8(task_a + 0xAE, 0);
    std::vector<uint32_t> alphas;
    for (int f = 0; f < 9; ++f) {
        print->clear_calls();
        call_handler(fade, t);
        alphas.push_back(mem.u8(kind(0) + 0xB));
        EXPECT_EQ(mem.u8(kind(1) + 0xB), alphas.back());
        ASSERT_GE(print->calls().size(), 2u);
        const testbench::RecordedCall &l1 = print->calls()[0], &l2 = print->calls()[1];
        // Object 0's line sits at y = 50 - 2 + 3 = 51 and object 1's at 70 - 3 + 3 = 70. With
        // +0x90 set, object 0 shows the text of line argument 1 and object 1 that of argument 0.
        EXPECT_EQ((std::vector<uint32_t>{l1.a0, l1.a1, l1.a2, l1.a3, l1.stack[0], l1.stack[1], l1.stack[2]}),
                  (std::vector<uint32_t>{21, 100 + 1128, 50 - 2 + 3, 0x8038BC4C, alphas.back(), 6, t_string(20)}));
        EXPECT_EQ((std::vector<uint32_t>{l2.a0, l2.a1, l2.a2, l2.a3, l2.stack[0], l2.stack[1], l2.stack[2]}),
                  (std::vector<uint32_t>{22, 110 + 1128, 70 - 3 + 3, 0x8038BC54, alphas.back(), 7, 0x80600009}));
        EXPECT_EQ(destroy->calls().empty(), f < 8) << f;
    }
    // The values equal 255 * counter / 8 rounded down as the counter falls from 8 to 0: at 7 it is
    // 223.125, so 223, and at 4 it is 127.5, so 127. Counting both ends gives nine frames for L =
    // 8.
    EXPECT_EQ(alphas, (std::vector<uint32_t>{255, 223, 191, 159, 127, 95, 63, 31, 0}));
    // The last frame prints the two lines at alpha 0 and then one clearing text for each of the
    // two print slots, 21 and 22.
    ASSERT_EQ(print->calls().size(), 4u);
    EXPECT_EQ((std::vector<uint32_t>{print->calls()[2].a0, print->calls()[2].a3, print->calls()[3].a0, print->calls()[3].a3}),
              (std::vector<uint32_t>{21, 0x8038BC5C, 22, 0x8038BC60}));
    EXPECT_EQ(mem.u8(task_a + 0xAE), 1);
    EXPECT_EQ(destroy->calls()[0].a0, t);
}

TEST_F(TwoLinePrompt, AFadeOfNoLengthEndsAtOnce) {
    const uint32_t t = prompt();
    // With L = 0 a counter-over-length fraction would divide by zero, so this case must skip it.
    // The alpha of 200 set beforehand shows that 0 is really written.
    mem.write_u8(t + 0xA4, 0);
    mem.write_u16(t + 0xB0, 0);
    mem.write_u8(kind(0) + 0xB, 200);
    call_handler(fade, t);
    EXPECT_EQ(mem.u8(kind(0) + 0xB), 0);
    EXPECT_EQ(print->calls().size(), 2u) << "only the clearing texts";
    EXPECT_EQ(mem.u8(task_a + 0xAE), 1);
    ASSERT_EQ(destroy->calls().size(), 1u);
}

TEST_F(TwoLinePrompt, TheCloseStateWaitsForPhase11OrTheFlags) {
    // {phase, game_state+0x1035, fight-layer flag, closes}
    const std::tuple<uint8_t, uint8_t, int32_t, bool> rows[] = {{5, 0, 1, false}, {11, 0, 1, true}, {5, 1, 1, true}, {5, 0, 0, true}, {12, 0, 1, false}};
    // The first row keeps the prompt open, and the others change one condition of it. Phase 11
    // closes it but 12 does not, so the test is for equality, not for a phase that has been
    // passed.
    for (const auto& [phase, presenting, shown, closes] : rows) {
        destroy->clear_calls();
        print->clear_calls();
        const uint32_t t = prompt();
        // The prompts share one parent, so its told byte must be cleared or an earlier closing row
        // would show through in a waiting one.
        mem.write_u8(task_a + 0xAE, 0);
        mem.write_u8(gs + 0x1031, phase);
        mem.write_u8(gs + 0x1035, presenting);
        flag->script_returns({}, shown);
        call_handler(close_texts, t);
        EXPECT_EQ(destroy->calls().size(), closes ? 1u : 0u) << int{phase} << int{presenting} << shown;
        EXPECT_EQ(mem.u8(task_a + 0xAE), closes ? 1 : 0);
        if (closes) {
            ASSERT_EQ(print->calls().size(), 2u);
            EXPECT_EQ((std::vector<uint32_t>{print->calls()[0].a0, print->calls()[0].a3, print->calls()[1].a0, print->calls()[1].a3}),
                      (std::vector<uint32_t>{13, 0x8038BC0C, 14, 0x8038BC10}));
        }
        mem.write_u32(t + 0x24, 0);
    }
}

}  // namespace
