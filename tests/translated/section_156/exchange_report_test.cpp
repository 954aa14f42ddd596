// The exchange report: the banners' places and text slots by the actor's
// state and level count, the five-frame fade-in, the side's damage line over
// 33 frames, the tossed text's flight and hold (limits 16/30 in modes 10 and
// 11, else 17/32), the fade-out and its end, the hold of a level-state actor,
// and the grey level of a sprite.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;

// Runs the report's guest handlers one step at a time on the rig and checks the task's fields, its
// handler pointer and the arguments of the calls it makes. Control passes from start to fade-in to
// the damage line, then to settle, or to the hold and the other ending for a level-state actor.
// Printing, sprite creation, text composition and task destruction are faked, so what the task
// would show is read from recorded calls and sprite memory. Tests reach a later handler by
// stepping through the earlier ones, except the toss, which is entered by writing the handler and
// its inputs directly.
constexpr uint32_t report_start = 0x8037D724, intro = 0x8037D93C, damage_lines = 0x8037DAE0, hold = 0x8037DC64;
constexpr uint32_t toss = 0x8037DEE4, fade_out = 0x8037E0A4, settle = 0x8037DD2C, alt_end = 0x8037E1C4, grey = 0x8037DCEC;
// Objects and kinds are both spaced 0x40 apart, so the 0x800 bytes between the two bases hold 32
// objects before they would run into the kinds.
constexpr uint32_t descriptor = 0x80387FE0, objects = 0x8030D000, kinds = 0x8030D800;
constexpr uint32_t fmt_in_1 = 0x8038BC14, fmt_in_2 = 0x8038BC1C, fmt_damage_1 = 0x8038BC24, fmt_damage_2 = 0x8038BC2C;
constexpr uint32_t fmt_toss = 0x8038BC38, fmt_clear = 0x8038BC40, fmt_fade = 0x8038BC44;
// The fixture writes these into guest memory where the toss reads them, and the expected positions
// are computed from the same constants, so both sides change together.
constexpr float fall_10_11 = 2.0f, fall_other = 1.0f, drift = 0.5f;

uint32_t object(uint32_t i) { return objects + 0x40 * i; }
uint32_t kind(uint32_t i) { return kinds + 0x40 * i; }
// Gives each line index its own address. Print is faked, so the address identifies which text was
// passed and needs no characters behind it.
uint32_t text_of(uint32_t line) { return 0x80780000u + line; }

class ExchangeReport : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        destroy = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_task_address, velquora::section_6::destroy_task);
        print = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::print_text_address, velquora::section_6::print_text);
        bar = std::make_unique<testbench::PatchedEntryFake>(s156::spawn_bar_sprite_address, s156::spawn_bar_sprite);
        // Stands in for the sprite creation but has to leave a usable sprite, because later
        // handlers move it and fade it. The second and third arguments become the position
        // halfwords at 0 and 2, and 0xB starts at full alpha. The first banner of a report gets
        // index 0 and the second gets index 1, which is why the timeline looks at kind(1) for side
        // B.
        bar->on_call([this](uint8_t*, zephr_context* c) {
            add_sprite_object(static_cast<uint32_t>(c->r4), object(made), kind(made));
            mem.write_u16(kind(made), static_cast<uint16_t>(c->r5));
            mem.write_u16(kind(made) + 2, static_cast<uint16_t>(c->r6));
            mem.write_u8(kind(made) + 0xB, 0xFF);
            ++made;
        });
        text = std::make_unique<testbench::PatchedEntryFake>(s156::compose_prompt_line_text_address, s156::compose_prompt_line_text);
        text->on_call([](uint8_t*, zephr_context* c) { c->r2 = text_of(static_cast<uint32_t>(c->r5)); });
        setup = std::make_unique<testbench::PatchedEntryFake>(s156::reset_prompt_line_bytes_address, s156::reset_prompt_line_bytes);
        // The 5 and 6 come back as the second stack argument of the line prints, so a print can be
        // matched to its line. Changing them here means changing those expectations.
        setup->on_call([this](uint8_t*, zephr_context* c) {
            const auto t = static_cast<uint32_t>(c->r4);
            mem.write_bytes(t + 0x98, {5, 6, 2, 3});
        });
        mem.write_f32(0x8038BC7C, fall_10_11);
        mem.write_f32(0x8038BC80, fall_other);
        mem.write_f32(0x8038BC84, drift);
        // The fourth word is the handler a new task begins in, so the first step_task after
        // report() runs the start state.
        mem.write_words(descriptor, {0x00157301, 0x40, 0, report_start, 0});
        mem.write_u8(gs + 0x1031, 5);
    }
    // The fakes go in reverse order of creation and before the base teardown. Left to the member
    // destructors, they would outlive the rig's own cleanup.
    void TearDown() override {
        setup.reset();
        text.reset();
        bar.reset();
        print.reset();
        destroy.reset();
        Section156Test::TearDown();
    }
    // The sprite index must return to 0 for each report. Otherwise a second report in the same
    // test would put its banners at kind(2) and kind(3), and the checks on kind(1) would read a
    // stale sprite.
    uint32_t report() {
        made = 0;
        return new_task(task_a, descriptor);
    }
    bool destroyed(uint32_t t) const { return ended(*destroy, t); }
    std::unique_ptr<testbench::PatchedEntryFake> destroy, print, bar, text, setup;
    uint32_t made = 0;
};

// Inputs come first, then the expected results: both banner positions, the level kept at 0x97 and
// the two text slots.
struct StartCase {
    uint8_t selector;
    uint16_t mode;
    uint8_t actor_state, level;
    int16_t x1, y1, x2, y2;
    uint8_t shown_level, slot1, slot2;
};

// Only state 10 with a nonzero level changes the actor's own banner. Its slot becomes the level,
// and it shifts by 16, 8 on side A (-20, 60 to -4, 68) or by -24, -12 on side B (60, 198 to 36,
// 186). State 10 with level 0, or state 4 with level 3, keeps the ordinary place and slots 13 and
// 14. Modes 10 and 11 put the second banner at y 170 instead of 198.
TEST_F(ExchangeReport, TheStartPlacesTheBannersByTheActorsStateAndLevel) {
    const StartCase cases[] = {
        {0, 5, 3, 2, -20, 60, 60, 198, 0, 13, 14}, {0, 10, 10, 2, -4, 68, 60, 170, 2, 2, 14},
        {0, 5, 10, 0, -20, 60, 60, 198, 0, 13, 14}, {1, 5, 10, 3, -20, 60, 36, 186, 3, 13, 3},
        {1, 11, 10, 0, -20, 60, 60, 170, 0, 13, 14}, {1, 5, 4, 3, -20, 60, 60, 198, 0, 13, 14},
    };
    for (const StartCase& c : cases) {
        bar->clear_calls();
        mem.write_u8(gs + 0x1030, c.selector);
        mem.write_u16(gs + 0x2C, c.mode);
        // A nonzero selector makes B the actor. The banner order stays A then B, so it is the
        // fourth argument of each spawn that changes with the selector.
        const uint32_t actor = c.selector != 0 ? record_b : record_a, target = c.selector != 0 ? record_a : record_b;
        mem.write_bytes(actor + 0x2D8, {c.actor_state, 41});
        mem.write_u8(actor + 0x2DD, 7);
        mem.write_u8(actor + 0x375, c.level);
        mem.write_bytes(target + 0x2D8, {19, 42});
        mem.write_u8(target + 0x2DB, 8);
        mem.write_u8(task_a + 0x98, 9);
        mem.write_u8(task_a + 0xAE, 1);
        const uint32_t t = report();
        // A nonzero counter beforehand makes the later check for 0 prove that the start state
        // clears it.
        mem.write_u16(t + 0xB0, 4);
        step_task(t);
        ASSERT_EQ(bar->calls().size(), 2u);
        const testbench::RecordedCall &b1 = bar->calls()[0], &b2 = bar->calls()[1];
        EXPECT_EQ((std::vector<int32_t>{static_cast<int16_t>(b1.a1), static_cast<int16_t>(b1.a2), static_cast<int16_t>(b2.a1), static_cast<int16_t>(b2.a2)}),
                  (std::vector<int32_t>{c.x1, c.y1, c.x2, c.y2})) << int{c.selector} << " state " << int{c.actor_state};
        EXPECT_EQ(b1.a3, c.selector);
        EXPECT_EQ(b2.a3, c.selector ^ 1u);
        EXPECT_EQ(mem.u8(t + 0x97), c.shown_level);
        EXPECT_EQ(mem.u8(t + 0xA9), c.slot1);
        EXPECT_EQ(mem.u8(t + 0xAA), c.slot2);
        EXPECT_EQ(mem.u8(t + 0x90), c.selector);
        // The target's two bytes are stored ahead of the actor's, so 19 and 42 precede the actor's
        // state, 41 and 7.
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(t + 0x91), mem.u8(t + 0x92), mem.u8(t + 0x93), mem.u8(t + 0x94), mem.u8(t + 0x95)}),
                  (std::vector<uint32_t>{19, 42, c.actor_state, 41, 7}));
        EXPECT_EQ(mem.u8(t + 0xAC), 8);
        EXPECT_EQ(mem.u8(t + 0xAD), 9);
        EXPECT_EQ(mem.u8(task_a + 0xAE), 0);
        EXPECT_EQ(mem.u16(t + 0xB0), 0);
        EXPECT_EQ(mem.u8(t + 0xAB), 2);
        EXPECT_EQ(handler_of(t), intro);
    }
}

TEST_F(ExchangeReport, TheReportsTimelineByMode) {
    // {mode, fall, fly limit, hold limit}
    const std::tuple<uint16_t, float, int, int> rows[] = {{5, fall_other, 17, 32}, {10, fall_10_11, 16, 30}, {11, fall_10_11, 16, 30}};
    for (const auto& [mode, fall, fly, held] : rows) {
        print->clear_calls();
        mem.write_u8(gs + 0x1030, 0);
        mem.write_u16(gs + 0x2C, mode);
        mem.write_u8(record_a + 0x2D8, 3);
        mem.write_u16(record_a + 0x9A, 0);
        mem.write_u16(record_b + 0x9A, 12);
        const uint32_t t = report();
        step_task(t);
        const int32_t yb = mode == 5 ? 198 : 170;
        for (int c = 0; c < 5; ++c) {
            print->clear_calls();
            step_task(t);
            ASSERT_EQ(print->calls().size(), 2u);
            const testbench::RecordedCall &l1 = print->calls()[0], &l2 = print->calls()[1];
            // Integer steps of a quarter: 0, 63, 127, 191, 255. The first fade-in frame therefore
            // prints at 0 and the fifth at full strength.
            const uint32_t a = static_cast<uint32_t>(255 * c / 4);
            EXPECT_EQ((std::vector<uint32_t>{l1.a0, l1.a1, l1.a2, l1.a3, l1.stack[0], l1.stack[1], l1.stack[2]}),
                      (std::vector<uint32_t>{13, 1108, 61, fmt_in_1, a, 5, text_of(0)})) << c;
            EXPECT_EQ((std::vector<uint32_t>{l2.a0, l2.a1, static_cast<uint32_t>(l2.a2), l2.a3, l2.stack[0], l2.stack[1], l2.stack[2]}),
                      (std::vector<uint32_t>{14, 1188, static_cast<uint32_t>(yb), fmt_in_2, a, 6, text_of(1)})) << c;
        }
        EXPECT_EQ(mem.u16(t + 0xA0), 0);
        EXPECT_EQ(mem.u16(t + 0xA2), 12);
        EXPECT_EQ(mem.u16(t + 0xB0), 32);
        ASSERT_EQ(handler_of(t), damage_lines);
        print->clear_calls();
        for (int i = 0; i < 33; ++i) step_task(t);
        ASSERT_EQ(print->calls().size(), 33u) << "side 0: line 2's damage";
        for (int i = 0; i < 33; ++i) {
            // The counter was left at 32 and is seen here after its decrement, from 31 down to -1.
            // The value falls and rises again: 31 gives 239, 17 gives 15, 16 gives 1, 0 gives 257
            // and -1 gives 273. It is passed on without being limited to 255.
            const int c = 31 - i;
            const uint32_t v = static_cast<uint32_t>(c <= 16 ? 257 - 16 * c : 16 * c - 257);
            const testbench::RecordedCall& p = print->calls()[static_cast<size_t>(i)];
            ASSERT_EQ((std::vector<uint32_t>{p.a0, p.a3, p.stack[0], p.stack[1], p.stack[2]}), (std::vector<uint32_t>{14, fmt_damage_2, v, 6, text_of(1)})) << i;
        }
        EXPECT_EQ(print->calls()[0].stack[0], 239u);
        EXPECT_EQ(print->calls()[15].stack[0], 1u);
        EXPECT_EQ(print->calls()[31].stack[0], 257u);
        ASSERT_EQ(handler_of(t), damage_lines);
        step_task(t);
        EXPECT_EQ(handler_of(t), settle);
        // What the settle state leaves for the toss.
        mem.write_u16(t + 0xA4, 100);
        mem.write_u16(t + 0xA6, 150);
        mem.write_u16(t + 0xB0, 0);
        mem.write_u32(t + 0x1C, toss);
        print->clear_calls();
        int frames_in_toss = 0;
        // The bound of 50 ends the loop if the handler never changes, and the frame count below
        // then fails instead of the test hanging.
        while (handler_of(t) == toss && frames_in_toss < 50) {
            step_task(t);
            ++frames_in_toss;
        }
        // Counting from 0 through the hold limit and one more step to leave gives 34 frames in
        // mode 5 and 32 in modes 10 and 11. Text is printed only up to the fly limit, in 18 or 17
        // of them.
        EXPECT_EQ(frames_in_toss, held + 2) << mode;
        ASSERT_EQ(print->calls().size(), static_cast<size_t>(fly + 1)) << mode;
        for (int h = 0; h <= fly; ++h) {
            const testbench::RecordedCall& p = print->calls()[static_cast<size_t>(h)];
            // The cast cuts toward zero. In mode 5 at h 17 this is 72.25 + (100 - 238) = -65.75,
            // so -65, and the text is printed at 1063. The banner keeps -65, without the 1128.
            const auto x = static_cast<int32_t>(drift * static_cast<float>(h) * static_cast<float>(h) / 2.0f + static_cast<float>(100 - 14 * h));
            const auto y = static_cast<int32_t>(fall * static_cast<float>(h) * static_cast<float>(h) / 2.0f + 150.0f);
            ASSERT_EQ((std::vector<int32_t>{static_cast<int32_t>(p.a0), static_cast<int32_t>(p.a1), static_cast<int32_t>(p.a2)}),
                      (std::vector<int32_t>{14, x + 1128, y - 3 + 3})) << mode << " h " << h;
            ASSERT_EQ((std::vector<uint32_t>{p.a3, p.stack[0], p.stack[1]}), (std::vector<uint32_t>{fmt_toss, 6, text_of(1)}));
        }
        const float last = static_cast<float>(fly);
        EXPECT_EQ(static_cast<int16_t>(mem.u16(kind(1))), static_cast<int32_t>(drift * last * last / 2.0f + (100.0f - 14.0f * last)))
            << "the banner stays where its last flight frame put it";
        EXPECT_EQ(mem.u16(t + 0xB0), 8);
        ASSERT_EQ(handler_of(t), fade_out);
        print->clear_calls();
        // The counter drops from 8 before use, so alpha runs 223, 191, 159 and so on to 0 over
        // eight frames. The task survives the frame at 0 and ends on the ninth step, after
        // clearing its text slot.
        for (int e = 7; e >= 0; --e) {
            step_task(t);
            EXPECT_EQ(mem.u8(kind(1) + 0xB), 255 * e / 8) << e;
        }
        ASSERT_EQ(print->calls().size(), 8u);
        EXPECT_EQ(print->calls()[7].stack[0], 0u) << "the last visible frame prints 0";
        EXPECT_EQ(print->calls()[0].a3, fmt_fade);
        EXPECT_FALSE(destroyed(t));
        step_task(t);
        ASSERT_EQ(print->calls().size(), 9u);
        EXPECT_EQ((std::vector<uint32_t>{print->calls()[8].a0, print->calls()[8].a1, print->calls()[8].a2, print->calls()[8].a3}),
                  (std::vector<uint32_t>{14, 0, 100, fmt_clear}));
        // The start state cleared this byte in task_a. Its return to 1 marks the report as
        // finished.
        EXPECT_EQ(mem.u8(task_a + 0xAE), 1);
        EXPECT_TRUE(destroyed(t));
    }
}

// Damage is taken from the side opposite the actor: with selector 1 and 9 on A, slot 13 prints
// text 1, while damage on the actor alone prints nothing. The text index follows the struck side,
// not the slot.
TEST_F(ExchangeReport, TheDamageLineFollowsTheSideAndIsLeftOutWithoutDamage) {
    // {selector, damage A, damage B, prints}
    const std::tuple<uint8_t, uint16_t, uint16_t, size_t> rows[] = {{1, 9, 0, 33}, {1, 0, 9, 0}, {0, 9, 0, 0}};
    for (const auto& [selector, da, db, prints] : rows) {
        mem.write_u8(gs + 0x1030, selector);
        mem.write_u8(record_a + 0x2D8, 0);
        mem.write_u8(record_b + 0x2D8, 0);
        mem.write_u16(record_a + 0x9A, da);
        mem.write_u16(record_b + 0x9A, db);
        const uint32_t t = report();
        // One start step and five fade-in steps.
        for (int i = 0; i < 6; ++i) step_task(t);
        print->clear_calls();
        for (int i = 0; i < 33; ++i) step_task(t);
        EXPECT_EQ(print->calls().size(), prints);
        if (prints > 0) {
            EXPECT_EQ((std::vector<uint32_t>{print->calls()[0].a0, print->calls()[0].a3, print->calls()[0].stack[2]}),
                      (std::vector<uint32_t>{13, fmt_damage_1, text_of(1)}));
        }
        EXPECT_EQ(handler_of(t), damage_lines);
        step_task(t);
        EXPECT_EQ(handler_of(t), settle) << "the same 33 frames";
    }
}

// A counter of 10 keeps the handler for 11 steps and the twelfth leaves it. A mark equal to the
// level count of 2 gives the ending 20, and a mark of 3 gives 16, stored both in the counter and
// at 0xA4.
TEST_F(ExchangeReport, ALevelStateActorHolds11FramesThenTheOtherEnding) {
    for (uint8_t mark : {uint8_t{2}, uint8_t{3}}) {
        mem.write_u8(gs + 0x1030, 0);
        mem.write_u8(record_a + 0x2D8, 10);
        mem.write_u8(record_a + 0x375, 2);
        mem.write_u8(record_a + 0x376, mark);
        const uint32_t t = report();
        for (int i = 0; i < 6; ++i) step_task(t);
        ASSERT_EQ(handler_of(t), hold);
        EXPECT_EQ(mem.u16(t + 0xB0), 10);
        for (int i = 0; i < 11; ++i) step_task(t);
        EXPECT_EQ(handler_of(t), hold);
        step_task(t);
        EXPECT_EQ(handler_of(t), alt_end);
        const uint8_t want = mark == 2 ? 20 : 16;
        EXPECT_EQ(mem.u16(t + 0xB0), want);
        EXPECT_EQ(mem.u8(t + 0xA4), want);
    }
}

TEST_F(ExchangeReport, TheGreyLevelSetsBothColoursButNotTheirAlpha) {
    add_sprite_object(task_a, object(0), kind(0));
    mem.write_words(kind(0) + 8, {0x11223344, 0x55667788});
    testbench::MemorySnapshot before(rdram());
    // The level 0x1C0 is wider than a byte, and its low eight bits, 0xC0, fill three bytes of each
    // colour word. The fourth bytes, 0x44 and 0x88, must survive.
    testbench::call_guest(rdram(), &ctx, grey, {uint32_t{0x12345678}, object(0), uint32_t{0x1C0}});
    EXPECT_EQ(unexpected_changes(before, {{kind(0) + 8, 3}, {kind(0) + 12, 3}}), "");
    EXPECT_EQ(mem.u32(kind(0) + 8), 0xC0C0C044u);
    EXPECT_EQ(mem.u32(kind(0) + 12), 0xC0C0C088u);
}

}  // namespace
