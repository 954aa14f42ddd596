// The hint screen: its start (pause, camera mode 0x80, the dark box, the
// random picks by the level value, rumble stopped, the variant's next state)
// and the hint chosen by the table's precedence every frame until B on the
// virtual pad.
#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_020.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;
namespace s156 = velquora::section_156;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;

constexpr uint32_t hint_start = 0x803813C0, hint_text = 0x8038150C, phase_hint = 0x80381D48, hint_end = 0x80381E78;
// The fixture fills the table as 20 rows of three words, 12 bytes a row. The descriptor's fourth
// word is the handler a new task starts with, so a hint that nothing has moved on reads back
// hint_start.
constexpr uint32_t hint_table = 0x803898E0, descriptor = 0x80387FE0;

uint32_t line(uint32_t m, uint32_t j) { return 0x80780000u + 16 * m + j; }

class HintScreen : public Section156Test {
protected:
    void SetUp() override {
        Section156Test::SetUp();
        print = std::make_unique<testbench::PatchedEntryFake>(s6::print_text_address, s6::print_text);
        rng = std::make_unique<testbench::PatchedEntryFake>(velquora::section_20::rng_next_u16_address, velquora::section_20::rng_next_u16);
        // The draw returns its bound less one (a0 in r4, result in r2), so the byte a handler
        // stores reveals the bound it asked for: a bound of 6 stores 5.
        rng->on_call([](uint8_t*, zephr_context* c) { c->r2 = c->r4 - 1; });
        for (uint32_t m = 0; m < 20; ++m)
            for (uint32_t j = 0; j < 3; ++j) mem.write_u32(hint_table + 12 * m + 4 * j, line(m, j));
        mem.write_words(descriptor, {0x00157C01, 0x40, 0, hint_start, 0});
    }
    void TearDown() override {
        // The fakes are released in reverse order of creation, before the base fixture they were
        // laid over is torn down.
        rng.reset();
        print.reset();
        Section156Test::TearDown();
    }
    // The task hangs under task_a for either side; the byte at +0x90 alone decides which record
    // the handlers treat as their own.
    uint32_t hint(uint8_t side) {
        const uint32_t t = new_task(task_a, descriptor);
        mem.write_u8(t + 0x90, side);
        return t;
    }
    std::unique_ptr<testbench::PatchedEntryFake> print, rng;
};

TEST_F(HintScreen, TheStartPausesDarkensAndPicks) {
    testbench::PatchedEntryFake pause(s6::pause_tasks_address, s6::pause_tasks);
    testbench::PatchedEntryFake camera(s11::start_camera_mode_task_address, s11::start_camera_mode_task);
    testbench::PatchedEntryFake box(s156::spawn_module_box_address, s156::spawn_module_box);
    testbench::PatchedEntryFake rumble(s6::rumble_stop_address, s6::rumble_stop);
    // {side, level value of the own record, variant, general pick bound, next state}
    const std::tuple<uint8_t, int16_t, uint8_t, uint32_t, uint32_t> rows[] = {
        {0, 100, 0, 6, hint_text}, {0, 101, 0, 7, hint_text}, {1, 100, 2, 6, phase_hint}, {1, 250, 0, 7, hint_text}};
    for (const auto& [side, value, variant, bound, next] : rows) {
        // The pause and camera fakes are not cleared with these three, so their totals after the
        // loop count one call per row.
        rng->clear_calls();
        box.clear_calls();
        rumble.clear_calls();
        mem.write_u16((side == 0 ? record_a : record_b) + 0x04, static_cast<uint16_t>(value));
        // The other record stays at 50, which would give a bound of 6. Reading the wrong record
        // therefore fails the rows with 101 and 250, where 7 is due.
        mem.write_u16((side == 0 ? record_b : record_a) + 0x04, 50);
        const uint32_t t = hint(side);
        mem.write_u8(t + 0x94, variant);
        // A non-zero byte is planted so that the start's clearing of +0x91 can be seen.
        mem.write_u8(t + 0x91, 7);
        call_handler(hint_start, t);
        ASSERT_EQ(rng->calls().size(), 2u);
        EXPECT_EQ(rng->calls()[0].a0, bound) << int{side} << " " << value;
        EXPECT_EQ(rng->calls()[1].a0, 3u);
        EXPECT_EQ(mem.u8(t + 0x92), bound - 1);
        EXPECT_EQ(mem.u8(t + 0x93), 2);
        EXPECT_EQ(mem.u8(t + 0x91), 0);
        ASSERT_EQ(box.calls().size(), 1u);
        const testbench::RecordedCall& b = box.calls()[0];
        // Arguments from the fifth on lie in stack[0] upwards. The words left out of this list
        // (stack[3], [4] and [7] to [9]) are not checked.
        EXPECT_EQ((std::vector<uint32_t>{b.a0, b.a2, b.a3, b.stack[0], b.stack[1], b.stack[2], b.stack[5], b.stack[6], b.stack[10]}),
                  (std::vector<uint32_t>{t, 0, 0, 320, 256, 32, 128, 0, 0}));
        ASSERT_EQ(rumble.calls().size(), 4u);
        for (uint32_t ch = 0; ch < 4; ++ch) EXPECT_EQ(rumble.calls()[ch].a0, ch);
        EXPECT_EQ(handler_of(t), next);
    }
    EXPECT_EQ(pause.calls().size(), 4u);
    ASSERT_EQ(camera.calls().size(), 4u);
    EXPECT_EQ(camera.calls()[0].a0, 0x80u);
}

struct HintCase {
    const char* name;
    uint8_t side;
    uint32_t own_status, opponent_status, own_flags_38;
    uint16_t timer_a, timer_b;
    int part;  // index 0..4 of +0x2BA.. set negative, -1 none
    uint32_t message, format;
};

TEST_F(HintScreen, TheHintFollowsTheTablesOrder) {
    // Rows set several conditions at once to pin the ranking: timer A beats a part, and timer B
    // beats bit 31 of +0x38. Part i gives message 15 + i, so index 3 gives 18. Message 4 is no
    // fixed hint but the general pick stored at +0x92.
    const HintCase cases[] = {
        {"both flagged: the opponent's first", 0, 0x80, 0x80, 0, 0, 0, -1, 12, 0x8038C87C},
        {"own flagged", 0, 0x80, 0, 0, 0, 0, -1, 11, 0x8038C894},
        {"own flagged with a stance", 0, 0x00080080, 0, 0, 0, 0, -1, 4, 0x8038C984},
        {"side 1 skips the flags", 1, 0x80, 0x80, 0, 5, 0, -1, 14, 0x8038C8AC},
        {"timer A over a part", 0, 0, 0, 0, 5, 0, 2, 14, 0x8038C8AC},
        {"part +0x2BA", 0, 0, 0, 0, 0, 3, 0, 15, 0x8038C8C4},
        {"part +0x2C0", 0, 0, 0, 0, 0, 3, 3, 18, 0x8038C90C},
        {"part +0x2C2", 1, 0, 0, 0, 0, 0, 4, 19, 0x8038C924},
        {"timer B", 0, 0, 0, 0x80000000, 0, 3, -1, 13, 0x8038C93C},
        {"flag word bit 31", 0, 0x02000000, 0, 0x80000000, 0, 0, -1, 9, 0x8038C954},
        {"status bits 25-28", 1, 0x10000000, 0, 0, 0, 0, -1, 10, 0x8038C96C},
        {"nothing", 1, 0, 0x80, 0, 0, 0, -1, 4, 0x8038C984},
    };
    for (const HintCase& c : cases) {
        print->clear_calls();
        const uint32_t own = c.side == 0 ? record_a : record_b, opponent = c.side == 0 ? record_b : record_a;
        mem.write_u32(own + 0x30, c.own_status);
        mem.write_u32(opponent + 0x30, c.opponent_status);
        mem.write_u32(own + 0x38, c.own_flags_38);
        mem.write_u16(own + 0x9E, c.timer_a);
        mem.write_u16(own + 0xA0, c.timer_b);
        // 0xFFF0 is -16 as a signed half-word, while the other parts hold a positive 1. A part of
        // -1 matches no index and leaves all five positive.
        for (uint32_t i = 0; i < 5; ++i) mem.write_u16(own + 0x2BA + 2 * i, static_cast<int>(i) == c.part ? 0xFFF0 : 1);
        const uint32_t t = hint(c.side);
        mem.write_u8(t + 0x92, 4);
        mem.write_u8(t + 0x93, 2);
        // The new task still holds hint_start, so the handler word is set by hand; otherwise the
        // check that the hint stays would prove nothing.
        mem.write_u32(t + 0x1C, hint_text);
        call_handler(hint_text, t);
        ASSERT_EQ(print->calls().size(), 4u) << c.name;
        for (uint32_t j = 0; j < 3; ++j) {
            const testbench::RecordedCall& p = print->calls()[j];
            // Line j moves down 14 units: for j = 2 the call is 18, 28, 186, format + 16, 4 and
            // the row's third pointer.
            EXPECT_EQ((std::vector<uint32_t>{p.a0, p.a1, p.a2, p.a3, p.stack[0], p.stack[1]}),
                      (std::vector<uint32_t>{16 + j, 28, 158 + 14 * j, c.format + 8 * j, 4, line(c.message, j)})) << c.name;
        }
        const testbench::RecordedCall& q = print->calls()[3];
        EXPECT_EQ((std::vector<uint32_t>{q.a0, q.a1, q.a2, q.a3, q.stack[0], q.stack[1]}), (std::vector<uint32_t>{19, 170, 200, 0x8038C99C, 2, 0}));
        EXPECT_EQ(handler_of(t), hint_text) << "no B: the hint stays";
        // Both records are wiped because the next case may swap sides, and the set-up above writes
        // only the status word of the opponent.
        for (uint32_t r : {record_a, record_b}) {
            mem.write_u32(r + 0x30, 0);
            mem.write_u32(r + 0x38, 0);
            mem.write_u16(r + 0x9E, 0);
            mem.write_u16(r + 0xA0, 0);
            for (uint32_t i = 0; i < 5; ++i) mem.write_u16(r + 0x2BA + 2 * i, 0);
        }
    }
}

TEST_F(HintScreen, BOnTheVirtualPadEndsTheHint) {
    const uint32_t t = hint(0);
    mem.write_u16(0x80089474 + 4, 0x4000);
    call_handler(hint_text, t);
    // The task was never moved to hint_text, so hint_start here means that the call left the
    // handler word alone.
    EXPECT_EQ(handler_of(t), hint_start) << "controller 0 does not count";
    mem.write_u16(0x80089474 + 4, 0);
    // 0x8000 is the A button and 0x4000 is B, so a press of A on the virtual pad must not close
    // the hint.
    mem.write_u16(gs + 0x9C + 4, 0x8000);
    call_handler(hint_text, t);
    EXPECT_EQ(handler_of(t), hint_start);
    mem.write_u16(gs + 0x9C + 4, 0x4000);
    call_handler(hint_text, t);
    EXPECT_EQ(handler_of(t), hint_end);
}

}  // namespace
