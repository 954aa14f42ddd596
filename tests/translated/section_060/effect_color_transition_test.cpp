// The colour transition: the requests and their control words, the task's
// chain through set-up and state copy, and the rectangle's display list frame
// by frame for the three memory modes.
#include "effect_fixture.h"

#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace {

using namespace effect_test;

// One display list command as its two words. The defaulted equality lets whole lists be compared
// in a single EXPECT_EQ, and the operator below prints mismatches in hex.
struct Command {
    uint32_t w0, w1;
    bool operator==(const Command&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Command& c) { return os << std::hex << std::uppercase << c.w0 << ' ' << c.w1; }

// The state block holds colour A at +0, colour B at +4, then two halfwords: the frame count at +8
// and the length at +10. The other three are flag words, though running holds a task address after
// a start.
constexpr uint32_t transition_state = 0x801DF790, active = 0x801DA2B0, running = 0x801DA2B4, restart = 0x801DA2B8;
constexpr uint32_t pointer = 0x801DA2AC, buffer = 0x801DEF90;

class ColorTransition : public EffectTest {
protected:
    // The nine request words: colour A, colour B, length.
    static std::vector<testbench::GuestArg> request(std::array<uint32_t, 4> a, std::array<uint32_t, 4> b, uint32_t length) {
        return {a[0], a[1], a[2], a[3], b[0], b[1], b[2], b[3], length};
    }
    uint32_t start(std::array<uint32_t, 4> a, std::array<uint32_t, 4> b, uint32_t length) {
        return call_u32(s60::start_color_transition_address, request(a, b, length));
    }
    // Reads a fixed twelve commands and does not stop at an end command, so leftovers from an
    // earlier frame would show up too.
    std::vector<Command> list() const {
        std::vector<Command> out;
        for (uint32_t i = 0; i < 12; ++i) out.push_back({mem.u32(buffer + 8 * i), mem.u32(buffer + 8 * i + 4)});
        return out;
    }
    // The second word of command 9, the one whose first word is 0xFA000000 in expected(); it
    // carries the drawn colour as RGBA bytes.
    uint32_t colour() const { return mem.u32(buffer + 8 * 9 + 4); }
    // The task through set-up and state copy: the next frame draws c = 0.
    uint32_t started(std::array<uint32_t, 4> a, std::array<uint32_t, 4> b, uint32_t length) {
        const uint32_t task = start(a, b, length);
        world.frame();  // set-up
        world.frame();  // copies the state
        return task;
    }
    // Only the scissor, the colour and the rectangle vary between cases; the other nine commands
    // are constant. The colour must stay at index 9, where colour() looks for it.
    static std::vector<Command> expected(Command scissor, uint32_t rgba, Command rectangle) {
        return {{0xE3000C00, 0}, {0xE3000F00, 0}, {0xE3001201, 0},          {0xE3001402, 0x00000C00},
                {0xE3001001, 0}, scissor,         {0xE7000000, 0},          {0xFCFFFFFF, 0xFFFDF6FB},
                {0xE200001C, 0x00504240},         {0xFA000000, rgba},       rectangle,
                {0xDF000000, 0}};
    }
};

TEST_F(ColorTransition, StartSetsStateAndWordsAndUsesOnlyLowBytes) {
    // Every channel carries a stray bit above its low byte and the length one above its low
    // halfword: 0x101 must be stored as 01, and 0x12345 as 0x2345.
    const uint32_t task = start({0x101, 0x202, 0x303, 0x404}, {0x505, 0x606, 0x707, 0x808}, 0x12345);
    ASSERT_NE(task, 0u);
    EXPECT_EQ(mem.u32(transition_state), 0x01020304u);
    EXPECT_EQ(mem.u32(transition_state + 4), 0x05060708u);
    EXPECT_EQ(mem.u16(transition_state + 8), 0u);
    EXPECT_EQ(mem.u16(transition_state + 10), 0x2345u);
    EXPECT_EQ(mem.u32(active), 1u);
    EXPECT_EQ(mem.u32(running), task);
    EXPECT_EQ(mem.u32(restart), 0u);
    EXPECT_EQ(call_u32(s60::get_color_transition_task_address), task);
    EXPECT_EQ(mem.u32(task + 0x1C), fx::at::color_transition_setup);
}

TEST_F(ColorTransition, SetBeforeAStartOrAfterAClearChangesNothing) {
    const MemorySnapshot before(rdram());
    // Before a start the active word is clear, so the set returns 0 and writes no guest memory
    // outside the stack area.
    EXPECT_EQ(call_u32(s60::set_color_transition_address, request({1, 2, 3, 4}, {5, 6, 7, 8}, 9)), 0u);
    EXPECT_EQ(unexpected(before, {}), "");
    start({0, 0, 0, 0}, {0, 0, 0, 0}, 3);
    call(s60::clear_color_transition_address);
    EXPECT_EQ(mem.u32(active), 0u);
    EXPECT_EQ(call_u32(s60::set_color_transition_address, request({1, 2, 3, 4}, {5, 6, 7, 8}, 9)), 0u);
    // Colour B is still the zero from the start; an accepted request would have left 0x05060708
    // here.
    EXPECT_EQ(mem.u32(transition_state + 4), 0u);
}

TEST_F(ColorTransition, SetRestartsWithRunningOne) {
    start({0, 0, 0, 0}, {0, 0, 0, 0}, 3);
    // A count other than zero is planted so that the reset done by the set can be seen.
    mem.write_u16(transition_state + 8, 7);
    EXPECT_EQ(call_u32(s60::set_color_transition_address, request({9, 8, 7, 6}, {5, 4, 3, 2}, 0x10020)), 1u);
    EXPECT_EQ(mem.u32(transition_state), 0x09080706u);
    EXPECT_EQ(mem.u32(transition_state + 4), 0x05040302u);
    EXPECT_EQ(mem.u16(transition_state + 8), 0u);
    EXPECT_EQ(mem.u16(transition_state + 10), 0x20u);
    // The set overwrites the task address with a plain 1. From then on the get call returns 1 too,
    // since it hands back this word.
    EXPECT_EQ(mem.u32(running), 1u);
    EXPECT_EQ(mem.u32(restart), 1u);
    EXPECT_EQ(call_u32(s60::get_color_transition_task_address), 1u);
}

TEST_F(ColorTransition, AStartWithoutATaskChangesNothing) {
    exhaust_tasks();
    const MemorySnapshot before(rdram());
    EXPECT_EQ(start({1, 2, 3, 4}, {5, 6, 7, 8}, 9), 0u);
    // The pool was used up before the snapshot, so only the failed start itself is measured.
    EXPECT_EQ(unexpected(before, {{fx::heap, fx::heap_size}, {0x80089200, 0x260}}), "");
}

TEST_F(ColorTransition, SetUpPointsTheObjectAtAnEmptyListThenTheStateIsCopied) {
    const uint32_t task = start({1, 2, 3, 4}, {5, 6, 7, 8}, 0x0102);
    world.frame();
    ASSERT_EQ(world.objects_of(task).size(), 1u);
    EXPECT_EQ(mem.u32(record(task) + 0x30), 0x40000000u | buffer);
    // An empty list is the end command alone. The write pointer is left just behind it, 8 bytes
    // into the buffer.
    EXPECT_EQ(mem.u32(buffer), 0xDF000000u);
    EXPECT_EQ(mem.u32(buffer + 4), 0u);
    EXPECT_EQ(mem.u32(pointer), buffer + 8);
    EXPECT_EQ(handler_of(task), s60::color_transition_load_state_address);
}

TEST_F(ColorTransition, LoadStateCopiesColoursCountAndLength) {
    start({1, 2, 3, 4}, {5, 6, 7, 8}, 0x0102);
    // The count is changed after the start, so the copy must take it from the state block instead
    // of assuming zero.
    mem.write_u16(transition_state + 8, 0x0A0B);
    const uint32_t task = world.plain_task(false);
    const MemorySnapshot before(rdram());
    run(s60::color_transition_load_state_address, task);
    EXPECT_EQ(mem.u32(task + 0x90), 0x01020304u);
    EXPECT_EQ(mem.u32(task + 0x94), 0x05060708u);
    EXPECT_EQ(mem.u16(task + 0x98), 0x0A0Bu);
    // The count and length sit side by side in the state block but four bytes apart in the task,
    // at 0x98 and 0x9C.
    EXPECT_EQ(mem.u16(task + 0x9C), 0x0102u);
    EXPECT_EQ(handler_of(task), s60::color_transition_frame_address);
    EXPECT_EQ(unexpected(before, {{task, 0xB4}, {fx::object_array, 0x190}}), "");
}

TEST_F(ColorTransition, BlackToWhiteOverThreeThenHoldsColourB) {
    const uint32_t task = started({0, 0, 0, 0}, {255, 255, 255, 255}, 3);
    // Each channel is 255 x count / 3: 0, 85, 170 and 255. Both ends are drawn, so a length of 3
    // gives four frames.
    const uint32_t rgba[] = {0x00000000, 0x55555555, 0xAAAAAAAA, 0xFFFFFFFF};
    for (uint32_t f = 0; f < 4; ++f) {
        world.frame();
        EXPECT_EQ(colour(), rgba[f]) << f;
        EXPECT_EQ(mem.u16(task + 0x98), f + 1);
        EXPECT_EQ(mem.u32(pointer), buffer + 96);
        EXPECT_NE(mem.u32(running), 0u);
    }
    // The count is now 4, past the length of 3. The next frame clears running, draws nothing new
    // and leaves the count alone, but the task stays alive to serve a later restart.
    const auto before = list();
    world.frame();
    EXPECT_EQ(mem.u32(running), 0u);
    EXPECT_EQ(list(), before);
    EXPECT_EQ(mem.u16(task + 0x98), 4u);
    EXPECT_TRUE(world.alive(task));
}

TEST_F(ColorTransition, AFallingChannel) {
    started({200, 0, 0, 0}, {100, 0, 0, 0}, 4);
    // A fall of 100 over 4 steps is 25 a frame, with five frames drawn because both ends are
    // included.
    for (uint32_t v : {200u, 175u, 150u, 125u, 100u}) {
        world.frame();
        EXPECT_EQ(colour() >> 24, v);
    }
}

struct Mode {
    bool expansion, option;
    Command scissor, rectangle;
};
class ColorTransitionModes : public ColorTransition, public ::testing::WithParamInterface<Mode> {};

TEST_P(ColorTransitionModes, TheTwelveCommands) {
    const Mode& m = GetParam();
    world.set_expansion_memory(m.expansion);
    auto option = patched(velquora::section_11::is_expanded_and_option_1_address);
    option->script_returns({}, m.option ? 1 : 0);
    // Equal colours keep the result at 0A141E28 whatever the count, so only the memory mode
    // affects the list.
    started({10, 20, 30, 40}, {10, 20, 30, 40}, 2);
    world.frame();
    EXPECT_EQ(list(), expected(m.scissor, 0x0A141E28, m.rectangle));
}
// The rectangle is the same for both expansion cases, while the scissor also depends on the
// option.
INSTANTIATE_TEST_SUITE_P(
    Memory, ColorTransitionModes,
    ::testing::Values(Mode{false, true, {0xED040020, 0x004C03A0}, {0xF65003C0, 0}},
                      Mode{true, false, {0xED080040, 0x00980740}, {0xF6A00780, 0}},
                      Mode{true, true, {0xED080168, 0x00980618}, {0xF6A00780, 0}}));

TEST_F(ColorTransition, ARestartWhileHoldingReloadsAndRunsAgain) {
    const uint32_t task = started({0, 0, 0, 0}, {255, 255, 255, 255}, 1);
    // A length of 1 draws counts 0 and 1; the third frame finds the count past the length and
    // clears running.
    for (int f = 0; f < 3; ++f) world.frame();
    ASSERT_EQ(mem.u32(running), 0u);
    call(s60::set_color_transition_address, request({255, 0, 0, 255}, {0, 0, 0, 0}, 2));
    world.frame();  // clears the request, back to the copy
    EXPECT_EQ(mem.u32(restart), 0u);
    EXPECT_EQ(handler_of(task), s60::color_transition_load_state_address);
    world.frame();  // copies
    EXPECT_EQ(mem.u16(task + 0x98), 0u);
    world.frame();
    EXPECT_EQ(colour(), 0xFF0000FFu);
    world.frame();
    // Halfway through a length of 2 the channel is 127.5, which is truncated to 0x7F.
    EXPECT_EQ(colour(), 0x7F00007Fu);
}

TEST_F(ColorTransition, AClearEndsTheTaskWithoutDrawing) {
    const uint32_t task = started({0, 0, 0, 0}, {255, 255, 255, 255}, 8);
    world.frame();
    // A restart is left pending together with the clear, to show that the clear wins: the task
    // ends instead of reloading.
    mem.write_u32(restart, 1);
    call(s60::clear_color_transition_address);
    const auto before = list();
    world.frame();
    EXPECT_FALSE(world.alive(task));
    EXPECT_EQ(mem.u32(active), 0u);
    EXPECT_EQ(mem.u32(running), 0u);
    EXPECT_EQ(mem.u32(restart), 0u);
    EXPECT_EQ(list(), before);
}

TEST_F(ColorTransition, ALengthOfZeroConvertsItsNaNWithoutAFault) {
    // With a length of 0 the first frame divides 0 by 0. Only the command word is checked below,
    // not the colour that results.
    started({0, 0, 0, 0}, {0, 0, 0, 0}, 0);
    world.frame();
    EXPECT_EQ(mem.u32(buffer + 8 * 9), 0xFA000000u);
    world.frame();
    EXPECT_EQ(mem.u32(running), 0u);
}

}  // namespace
