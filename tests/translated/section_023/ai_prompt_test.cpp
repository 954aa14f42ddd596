// The type-41 AI task's first state and the prompt with the exit request.
#include <gtest/gtest.h>

#include "scene23_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_020.h"

namespace {

using namespace scene23_test;

// Runs two routines by address against the fixture's simulated memory and judges them by the
// memory and calls they leave behind. The entry test spawns a task, runs its first state once and
// reads back the fields and the next handler. The prompt tests set a counter or the button words,
// call the routine once for each table row, and look at the recorded print and sound calls and the
// request bytes under gs.
constexpr uint32_t ai_entry = 0x802417B0, ai_main = 0x802417E4, prompt_and_exit = 0x80242D80;
constexpr uint32_t blink = 0x80089358, pressed_1 = 0x80089478, held_1 = 0x80089476;

class Scene23AiPrompt : public Scene23Test {
protected:
    testbench::PatchedEntryFake print{velquora::section_6::print_text_address, velquora::section_6::print_text};
};

TEST_F(Scene23AiPrompt, TheEntryClearsTheAiFieldsAndHandsOnToTheFrameState) {
    const uint32_t t = spawn(0);
    // All ones go in first, so a zero read back later must come from the state's own store.
    for (uint32_t off = 0x90; off < 0xA0; off += 4) mem.write_u32(t + off, 0xFFFFFFFF);
    call_state(ai_entry, t);
    for (uint32_t off : {0x92u, 0x93u, 0x94u, 0x95u}) EXPECT_EQ(mem.u8(t + off), 0u) << off;
    for (uint32_t off : {0x96u, 0x98u, 0x9Au}) EXPECT_EQ(mem.u16(t + off), 0u) << off;
    EXPECT_EQ(mem.u32(t + 0x9C), 0u);
    EXPECT_EQ(handler(t), ai_main);
}

TEST_F(Scene23AiPrompt, ThePromptBlinksEverySixteenCounts) {
    struct Row {
        uint16_t counter;
        uint32_t x, y, text;
    };
    // The rows follow bit 0x10 of the counter: 0x0F and 0x20 have it clear, while 0x10, 0x1F and
    // 0x130 have it set and expect the text at 24, 208.
    const Row rows[] = {{0x00, 0, 0, 0x80249188}, {0x0F, 0, 0, 0x80249188}, {0x10, 24, 208, 0x8024917C},
                        {0x1F, 24, 208, 0x8024917C}, {0x20, 0, 0, 0x80249188}, {0x130, 24, 208, 0x8024917C}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.counter);
        mem.write_u16(blink, row.counter);
        print.clear_calls();
        call(prompt_and_exit, {});
        ASSERT_EQ(print.calls().size(), 1u);
        EXPECT_EQ(print.calls()[0].a0, 19u);
        EXPECT_EQ(print.calls()[0].a1, row.x);
        EXPECT_EQ(print.calls()[0].a2, row.y);
        EXPECT_EQ(print.calls()[0].a3, row.text);
    }
}

TEST_F(Scene23AiPrompt, ANewlyPressedButtonRequestsGameModeTwo) {
    struct Row {
        const char* name;
        uint16_t pressed, held;
        bool blocked;
        bool request;
    };
    // 0xF000 joins the four accepted buttons and 0x0FFF holds the remaining bits, so together
    // these two rows cover the whole word.
    const Row rows[] = {
        {"nothing", 0, 0, false, false},         {"A", 0x8000, 0, false, true},
        {"B", 0x4000, 0, false, true},           {"Z", 0x2000, 0, false, true},
        {"START", 0x1000, 0, false, true},       {"held only", 0, 0xF000, false, false},
        {"other buttons", 0x0FFF, 0, false, false}, {"input blocked", 0x8000, 0, true, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        mem.write_u16(gs + 0x4, 0);
        mem.write_u8(gs + 0x17D, 0);
        mem.write_u16(pressed_1, row.pressed);
        mem.write_u16(held_1, row.held);
        mem.write_u16(0x80089354, row.blocked ? 1 : 0);
        services->sound.clear_calls();
        print.clear_calls();
        call(prompt_and_exit, {});
        EXPECT_EQ(print.calls().size(), 1u) << "the prompt every frame";
        if (row.request) {
            EXPECT_EQ(mem.u16(gs + 0x4), 115u);
            EXPECT_EQ(mem.u8(gs + 0x17D), 1u);
            EXPECT_EQ(mem.u8(gs + 0x17C), 2u);
            EXPECT_EQ(mem.u8(gs + 0x165), 1u);
            EXPECT_EQ(mem.u8(gs + 0x166), 1u);
            EXPECT_EQ(mem.u8(gs + 0x180), 2u);
            ASSERT_EQ(services->sound.calls().size(), 1u);
            EXPECT_EQ(services->sound.calls()[0].a0, 10u);
        } else {
            // Only the two fields zeroed before the call are checked here; the other request bytes
            // may still hold values from an earlier row.
            EXPECT_EQ(mem.u16(gs + 0x4), 0u);
            EXPECT_EQ(mem.u8(gs + 0x17D), 0u);
            EXPECT_EQ(services->sound.calls().size(), 0u);
        }
    }
}

}  // namespace
