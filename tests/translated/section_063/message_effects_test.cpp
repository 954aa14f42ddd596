// Section 63's message text and effect cues: the typewriters on a synthetic
// message (spaces and a zero byte in it) with every print_text call logged
// (slot, x, y as s16, the text read from the buffer at the call), the typing
// click, the fixed strings, the effect bursts and the placed effect with
// their arguments (the bursts on the real spawner, its tasks from the
// kernel's pool), the drift that ends in an effect entry, and the signal
// raised until a time.
#include <algorithm>
#include <bit>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "section63_fixture.h"
#include "testbench/fakes.h"
#include "testbench/section60_effects.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"

namespace section63 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
using testbench::GuestRange;

// The first four are guest entries that the tests fake or record and then look for by address.
// Each faked entry stays patched for the whole test.
constexpr uint32_t print_text_address = 0x8001B204;
constexpr uint32_t expanded_option_1 = 0x801302CC;  // is_expanded_and_option_1
constexpr uint32_t spawn_effect_g = 0x801C2980, spawn_effect_h = 0x801C2C90;
constexpr uint32_t push_effect_entry = 0x8038C4D8;
constexpr uint32_t messages = 0x80572000;  // where the tests put the message lines
constexpr uint32_t small_frame = 24;  // the clock gate's frame, ra at +0x14

// One logged print call. y is signed because the handlers pass it as a 16-bit value, and the
// defaulted comparison lets a test compare whole lists of prints at once.
struct Print {
    uint32_t slot, x;
    int16_t y;
    std::string text;
    bool operator==(const Print&) const = default;
};
// The test framework uses this to show a Print in a failure message; without it a mismatch would
// be printed as raw bytes.
std::ostream& operator<<(std::ostream& os, const Print& p) {
    return os << "{" << p.slot << ", " << p.x << ", " << p.y << ", \"" << p.text << "\"}";
}

// Fixture for the message cues. The print entry and the console option are faked, and each print
// is turned into a Print while the call is in progress, since the typewriters build a longer text
// in their buffer from one reveal to the next. Tests clear prints themselves before each run.
class MessageEffects : public Section63Test {
protected:
    void SetUp() override {
        Section63Test::SetUp();
        printer = std::make_unique<testbench::PatchedEntryFake>(print_text_address, s6::print_text);
        printer->on_call([this](uint8_t*, zephr_context* c) {
            std::string text;
            // Reading stops at the zero byte or after 64 characters, so a buffer without an end
            // cannot make the loop run on.
            for (uint32_t a = static_cast<uint32_t>(c->r7); mem.u8(a) != 0 && text.size() < 64; ++a)
                text.push_back(static_cast<char>(mem.u8(a)));
            prints.push_back({static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5),
                              static_cast<int16_t>(static_cast<uint32_t>(c->r6)), text});
            // The whole register must equal its sign-extended low half. The cast above would turn
            // 65520 into -16 and hide the difference, so it is checked here.
            EXPECT_EQ(static_cast<int64_t>(c->r6), static_cast<int16_t>(static_cast<uint32_t>(c->r6))) << "y as s16";
        });
        expanded = std::make_unique<testbench::PatchedEntryFake>(expanded_option_1, s11::is_expanded_and_option_1);
        set_expanded(false);
    }
    // Scripts the console question as 1 or 0. Set-up chooses 0, so tests see the normal rows
    // unless they ask for the raised ones.
    void set_expanded(bool on) { expanded->script_returns({}, on ? 1 : 0); }
    void TearDown() override {
        printer.reset();
        expanded.reset();
        Section63Test::TearDown();
    }
    // Writes the bytes of `text` (which may hold zero bytes) at `at` and points the module's word at it.
    void write_line(uint32_t pointer_offset, uint32_t at, const std::string& text) {
        // The loop goes by the length of the string, so zero bytes inside it are written like
        // others. No terminator is added, and a handler has to stop at its own column count.
        for (size_t i = 0; i < text.size(); ++i) mem.write_u8(at + static_cast<uint32_t>(i), static_cast<uint8_t>(text[i]));
        mem.write_u32(data(pointer_offset), at);
    }
    int32_t at(uint32_t handler, uint64_t microseconds) {
        world->set_clock_us(microseconds);
        return call(here(handler)).v0_s32();
    }

    std::unique_ptr<testbench::PatchedEntryFake> printer, expanded;
    std::vector<Print> prints;
};

// 16 characters each; the line-2 text has a zero byte at column 2 and spaces at 13 and 14; more bytes follow both.
const std::string line_1 = std::string("AB CD EFGHIJKLMN") + "XYZ";
// The length of 16 must be given, because a plain literal would end at the zero byte after "OP".
// The XYZ behind it would show up in a print if the handler read past column 15.
const std::string line_2 = std::string("OP\0QRSTUVWXYZ  !", 16) + "XYZ";

// The delay word explains the rhythm. It is cleared to 0, a call that finds it below 5 only raises
// it, and a call that finds 5 reveals a character and leaves 1. The first reveal is thus on call
// 6, the next on 11, and the thirty-second on 6 + 5 x 31 = 161, inside the loop's 200.
TEST_F(MessageEffects, TheTwoLineTypewriterRevealsACharacterOnTheSixthCallThenEveryFifth) {
    write_line(0x1939C, messages, line_1);
    write_line(0x193A0, messages + 0x40, line_2);
    // This byte lies directly behind the 16 bytes at 0x1B8A8 that may change, and it is also the
    // first byte of the mirrored pair's colour. It must hold its value after each call, even when
    // a full line of 16 characters is shown.
    const uint32_t colour_byte = data(0x1B8B8);
    mem.write_u8(colour_byte, 0x5A);
    EXPECT_EQ(at(0x801E2024, 3'000'000), 1);  // the clearing cue
    const std::vector<GuestRange> may_change = {{data(0x1B89C), 8}, {data(0x1B8A8), 16}};
    std::vector<int> reveal_calls;
    for (int call_number = 1; call_number <= 200; ++call_number) {
        prints.clear();
        const HandlerOutcome out = run_handler(here(0x801E2074), small_frame, may_change);
        EXPECT_EQ(mem.u8(colour_byte), 0x5A) << call_number;
        if (prints.empty()) {
            ASSERT_EQ(out.v0, 1) << call_number;
            EXPECT_TRUE(world->sounds().empty());
            continue;
        }
        // n counts the reveals made before this one, so it is both the number of the reveal and,
        // modulo 16, its column.
        const int n = static_cast<int>(reveal_calls.size());
        reveal_calls.push_back(call_number);
        const int c = n % 16;
        std::vector<Print> expected;
        char last;
        if (n < 16) {
            expected = {{0, 100, 170, line_1.substr(0, static_cast<size_t>(c) + 1)}};
            last = line_1[static_cast<size_t>(c)];
        } else {
            // The second line is cut at its zero byte, as the printer would do. From reveal 18 on,
            // which puts that byte in column 2, the expected text stays "OP" although the columns
            // go on being revealed.
            const std::string shown = line_2.substr(0, static_cast<size_t>(c) + 1);
            expected = {{0, 100, 170, line_1.substr(0, 16)}, {1, 100, 186, shown.substr(0, shown.find('\0'))}};
            last = line_2[static_cast<size_t>(c)];
        }
        EXPECT_EQ(prints, expected) << "reveal " << n;
        // The click belongs to the character just revealed, so a space or the zero byte is silent
        // even though the line is printed again.
        const bool clicks = last != ' ' && last != '\0';
        EXPECT_EQ(world->sounds(), clicks ? std::vector<uint32_t>{457} : std::vector<uint32_t>{}) << "reveal " << n;
        EXPECT_EQ(out.v0, n == 31 ? 2 : 1) << "reveal " << n;
        if (n == 31) break;
    }
    ASSERT_EQ(reveal_calls.size(), 32u);
    for (size_t i = 0; i < reveal_calls.size(); ++i) EXPECT_EQ(reveal_calls[i], 6 + 5 * static_cast<int>(i)) << i;
    EXPECT_EQ(mem.u32(data(0x1B89C)), 32u);
}

TEST_F(MessageEffects, TypewritersRiseTwentyRowsOnAnExpandedConsoleWithOptionOne) {
    write_line(0x1939C, messages, line_1);
    write_line(0x193A0, messages + 0x40, line_2);
    write_line(0x19B00, messages + 0x80, "HELLO");
    set_expanded(true);
    const struct {
        uint32_t handler, delay_word, count_word, count;
        std::vector<Print> expected;
    } cases[] = {
        {0x801E2074, 0x1B8A0, 0x1B89C, 3, {{0, 100, 150, "AB C"}}},
        {0x801E2074, 0x1B8A0, 0x1B89C, 17, {{0, 100, 150, "AB CD EFGHIJKLMN"}, {1, 100, 166, "OP"}}},
        {0x801EF8A4, 0x1B87C, 0x1B878, 1, {{0, 80, 166, "HE"}}},
    };
    for (const auto& c : cases) {
        mem.write_u32(data(c.delay_word), 5);  // a delay already at 5 reveals at once
        mem.write_u32(data(c.count_word), c.count);
        prints.clear();
        EXPECT_EQ(call(here(c.handler)).v0_s32(), 1);
        EXPECT_EQ(prints, c.expected) << std::hex << c.handler;
        EXPECT_EQ(mem.u32(data(c.delay_word)), 1u);
    }
}

// The column is the step modulo 23, so the twenty-fourth step comes back to column 0 and prints
// "A" alone. That step is silent, returns 2 and leaves the delay at 5 where the others set it to
// 1.
TEST_F(MessageEffects, TheOneLineTypewriterEndsOnItsTwentyFourthStepWithTheFirstCharacterAlone) {
    const std::string text = "ABCDEFGH JKLMNOPQRSTUVW" + std::string("Z");  // 23 columns, a space at 8
    write_line(0x19B00, messages, text);
    mem.write_u32(data(0x1B878), 0);
    // The first range holds the count and the delay words. The second has 24 bytes, room for the
    // 23 columns and a closing zero.
    const std::vector<GuestRange> may_change = {{data(0x1B878), 8}, {data(0x1B880), 24}};
    for (int n = 0; n < 24; ++n) {
        mem.write_u32(data(0x1B87C), 5);
        prints.clear();
        const HandlerOutcome out = run_handler(here(0x801EF8A4), small_frame, may_change);
        const int c = n % 23;
        EXPECT_EQ(prints, (std::vector<Print>{{0, 80, 186, text.substr(0, static_cast<size_t>(c) + 1)}})) << n;
        const bool clicks = n < 23 && text[static_cast<size_t>(c)] != ' ';
        EXPECT_EQ(world->sounds(), clicks ? std::vector<uint32_t>{457} : std::vector<uint32_t>{}) << n;
        EXPECT_EQ(out.v0, n == 23 ? 2 : 1) << n;
        EXPECT_EQ(mem.u32(data(0x1B87C)), n == 23 ? 5u : 1u) << n;  // the last step leaves the delay word
    }
}

// The handlers pass the address of the string inside the module itself, so the raw arguments are
// compared and the text is not read.
TEST_F(MessageEffects, FixedStringsGoToSlotsZeroAndOneAtTheOrigin) {
    const struct {
        uint32_t handler, first, second;
        int32_t result;
    } cases[] = {{0x801E2234, 0x19FF0, 0x19FF4, 2}, {0x801EF9B8, 0x1A060, 0x1A064, 3}};
    for (const auto& c : cases) {
        const HandlerOutcome out = run_handler(here(c.handler), small_frame);
        EXPECT_EQ(out.v0, c.result);
        ASSERT_EQ(printer->calls().size(), 2u) << std::hex << c.handler;
        EXPECT_EQ((std::vector<uint32_t>{printer->calls()[0].a0, printer->calls()[0].a1, printer->calls()[0].a2,
                                         printer->calls()[0].a3}),
                  (std::vector<uint32_t>{0, 0, 0, data(c.first)}));
        EXPECT_EQ((std::vector<uint32_t>{printer->calls()[1].a0, printer->calls()[1].a1, printer->calls()[1].a2,
                                         printer->calls()[1].a3}),
                  (std::vector<uint32_t>{1, 0, 0, data(c.second)}));
        // The fake keeps its calls from one case to the next; without clearing them the second
        // case would find four calls.
        printer->clear_calls();
    }
}

// The message machine on the stepper: the clearing cue at 3 s, the two-line
// typewriter, then the fixed strings, which keep the machine in state 2.
TEST_F(MessageEffects, TheMessageMachineTypesBothLinesFromThreeSecondsAndThenShowsTheFixedStrings) {
    // A frame of 33'333 microseconds first reaches 3 s on frame 91, since 90 x 33'333 is
    // 2'999'970. The clearing cue runs there, the first reveal comes on frame 97 and the last on
    // frame 252, which leaves 47 of the 300 frames to the fixed strings.
    constexpr uint64_t frame_us = 33'333;
    write_line(0x1939C, messages, line_1);
    write_line(0x193A0, messages + 0x40, line_2);
    mem.write_u32(data(0x1B89C), 0x12345678);  // whatever the counters held before the clearing cue
    mem.write_u32(data(0x1B8A0), 0x12345678);
    testbench::MachineStepper stepper(*world, rdram(), &ctx, frame_us);
    stepper.add({1, 0, {here(0x801E2024), here(0x801E2074), here(0x801E2234)}});
    std::vector<int> reveal_frames, fixed_frames;
    std::vector<std::pair<int, int32_t>> changes;
    int32_t state = 0;
    size_t clicks = 0;
    for (int frame = 0; frame < 300; ++frame) {
        prints.clear();
        ASSERT_TRUE(stepper.frame());
        // The position tells the handlers apart: the typewriter prints at x = 100 and the fixed
        // strings at x = 0.
        if (!prints.empty() && prints.back().x == 100) reveal_frames.push_back(frame);
        if (!prints.empty() && prints.back().x == 0) fixed_frames.push_back(frame);
        // Records a frame only when the machine's state differs from the last one seen, and
        // updates that state in the same expression.
        if (world->state(1, 0) != state) changes.emplace_back(frame, state = world->state(1, 0));
        // The sounds build up over the whole run here, so the last size is the total and must not
        // be added up.
        clicks = world->sounds().size();
    }
    const int at_3 = static_cast<int>((3'000'000 + frame_us - 1) / frame_us);
    const int last_reveal = at_3 + 6 + 5 * 31;
    EXPECT_EQ(changes, (std::vector<std::pair<int, int32_t>>{{at_3, 1}, {last_reveal, 2}}));
    ASSERT_EQ(reveal_frames.size(), 32u);
    EXPECT_EQ(reveal_frames.front(), at_3 + 6);
    EXPECT_EQ(reveal_frames.back(), last_reveal);
    EXPECT_EQ(fixed_frames.front(), last_reveal + 1);
    EXPECT_EQ(fixed_frames.size(), static_cast<size_t>(300 - last_reveal - 1));
    // 32 characters less two spaces of line 1 and the zero byte and two spaces of line 2.
    EXPECT_EQ(clicks, 27u);
}

class EffectCues : public MessageEffects {
protected:
    // A call with a 40-byte frame (ra at +0x24, five stack arguments below it).
    HandlerOutcome run_effect(uint32_t handler, std::vector<GuestRange> may_change = {}) {
        // The stack pointer is taken before the run, because the 40-byte frame lies directly below
        // it. The range is added to those of the caller, and the saved return address is checked
        // here at +0x24, the last word of the frame.
        const uint32_t entry_sp = sp();
        may_change.push_back({entry_sp - 40, 40});
        HandlerOutcome out = run_handler(here(handler), 0, may_change);
        EXPECT_EQ(mem.u32(entry_sp - 40 + 0x24), testbench::event_handler_call::caller_ra) << std::hex << handler;
        return out;
    }
};

// The real spawner (section 60's coloured effect task) makes the tasks from
// the kernel's pool under the effect parent: with room in the pool each call
// makes one task holding its bytes, word and half; with the pool full every
// creation fails, and the burst still makes all eleven calls and gives 2.
TEST_F(EffectCues, TheBurstCreatesElevenEffectTasksAtFiftyFiveThreeWhateverTheyGive) {
    namespace fx = testbench::section60_effects;
    constexpr uint32_t color_effect_descriptor_id = 0x711A;  // the world's id of the descriptor 0x801DA23C
    // The columns are what differs between the eleven calls: the first two bytes and the last one.
    // The other arguments, 77, three times 200, the word and 360, are the same in all of them.
    const uint32_t table[11][3] = {{74, 12, 67}, {69, 10, 60}, {71, 11, 80}, {70, 17, 100}, {76, 15, 127}, {74, 11, 60},
                                   {68, 12, 80}, {72, 8, 220}, {70, 6, 250},  {73, 7, 200},  {71, 9, 254}};
    world->log_calls_of(60, spawn_effect_g);
    for (const bool pool_full : {false, true}) {
        SCOPED_TRACE(pool_full ? "pool full" : "room in the pool");
        testbench::EffectWorld effects(mem, ctx);
        effects.start();
        if (pool_full) {
            // Plain tasks are created until a creation gives 0, which means the pool is full. The
            // limit of 100 ends the test if that never happens.
            int made_plain = 0;
            while (call(s6::create_task_address, {effects.parent(), fx::plain_task_descriptor}).v0_u32() != 0) ASSERT_LT(++made_plain, 100);
        }
        // Taken after the pool is filled, so the filler tasks count as old and only tasks made by
        // the burst are compared below.
        const std::vector<uint32_t> before = effects.tasks();
        const std::vector<GuestRange> pool = {
            {fx::heap, fx::heap_size}, {0x80089200, 0x400}, {sp() - 40 - testbench::event_handler_call::service_frames,
                                                             testbench::event_handler_call::service_frames}};
        world->set_clock_us(55'299'999);
        HandlerOutcome out = run_effect(0x801E45C0, pool);
        EXPECT_EQ(out.v0, 1);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        EXPECT_EQ(effects.tasks(), before);
        world->set_clock_us(55'300'000);
        out = run_effect(0x801E45C0, pool);
        EXPECT_EQ(out.v0, 2);
        // One clock test and eleven spawns. The recorded stack arguments use the same index as the
        // calls, so both start at 1 past the clock test.
        ASSERT_EQ(out.calls.size(), 12u);
        for (size_t i = 0; i < 11; ++i) {
            const auto& c = out.calls[i + 1];
            const auto& r = world->recorded(i + 1);
            EXPECT_EQ(c.address, spawn_effect_g);
            EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3, r.stack[0], r.stack[1], r.stack[2], r.stack[3], r.stack[4]}),
                      (std::vector<uint32_t>{table[i][0], table[i][1], 77, 200, 200, 200, table[i][2], 0x801D8E60, 360}))
                << "call " << i + 1;
        }
        // The tasks the spawner made: bytes b0 b1 b2 at +0x90, b3..b6 at
        // +0x94, the word at +0x98, the u16 +0x9C cleared, the half at +0xA0.
        std::vector<std::vector<uint32_t>> made, expected;
        for (const uint32_t t : effects.tasks()) {
            // Skips the tasks that existed before the burst; what is left must have the descriptor
            // of the coloured effect.
            if (std::find(before.begin(), before.end(), t) != before.end()) continue;
            EXPECT_EQ(mem.u32(t + 0x10), color_effect_descriptor_id) << std::hex << t;
            made.push_back({mem.u8(t + 0x90), mem.u8(t + 0x91), mem.u8(t + 0x92), mem.u8(t + 0x94), mem.u8(t + 0x95),
                            mem.u8(t + 0x96), mem.u8(t + 0x97), mem.u32(t + 0x98), mem.u16(t + 0x9C), mem.u16(t + 0xA0)});
        }
        // With the pool full the expected list stays empty, so the comparison below demands that
        // not one new effect task exists.
        if (!pool_full)
            for (const auto& e : table) expected.push_back({e[0], e[1], 77, 200, 200, 200, e[2], 0x801D8E60, 0, 360});
        // Both lists are sorted because the order in which the tasks are listed is not part of
        // what is tested; the order of the calls was checked above.
        std::sort(made.begin(), made.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(made, expected);
    }
}

// Follows the o32 calling convention: the first two floats travel in f12 and f14, and the third
// goes in a2 as its bit pattern, 0xC0C00000 for -6.0. The remaining arguments are a3 and five
// words on the stack. One microsecond earlier the handler stays in state 1.
TEST_F(EffectCues, ThePlacedEffectPassesItsXInF12FifteenInF14AndMinusSixAsBitsInA2) {
    world->record(60, spawn_effect_h, 1);
    world->set_clock_us(84'116'665);
    EXPECT_EQ(run_effect(0x801EC17C).v0, 1);
    world->set_clock_us(84'116'666);
    const HandlerOutcome out = run_effect(0x801EC17C);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, spawn_effect_h}));
    const auto& c = out.calls[1];
    const auto& r = world->recorded(1);
    EXPECT_EQ(c.f12, mem.f32(data(0x1AC7C)));
    EXPECT_EQ(c.f14, 15.0f);
    EXPECT_EQ(c.a2, std::bit_cast<uint32_t>(-6.0f));
    EXPECT_EQ((std::vector<uint32_t>{c.a3, r.stack[0], r.stack[1], r.stack[2], r.stack[3], r.stack[4]}),
              (std::vector<uint32_t>{176, 176, 176, 128, 0x801D8F00, 9}));
}

// The stage word splits the handler in two. In stage 0 each early call adds the three amounts at
// 0x1A888 to the eye, and the call that reaches the time pushes the entry with (2, 0), sets stage
// 1 and leaves the eye alone. Throughout, 17 is the state it stays in.
TEST_F(EffectCues, TheDriftMovesTheEyeEveryCallBeforeItsTimeThenPushesTheEntryAndWaits) {
    world->record(285, push_effect_entry);
    install_camera();
    const uint32_t stage = data(0x197B4), eye = camera_view + 0x30;
    mem.write_u32(stage, 0);
    float expected[3] = {4.0f, -8.0f, 12.5f};
    for (uint32_t i = 0; i < 3; ++i) mem.write_f32(eye + 4 * i, expected[i]);
    const std::vector<GuestRange> may_change = {{stage, 4}, {eye, 12}};
    for (int frame = 0; frame < 3; ++frame) {
        world->set_clock_us(88'616'665);
        const HandlerOutcome out = run_handler(here(0x801E8910), small_frame, may_change);
        EXPECT_EQ(out.v0, 17);
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
        for (uint32_t i = 0; i < 3; ++i) {
            // The expected eye is built by the same float additions as the handler makes, so the
            // comparison can be exact over all three frames.
            expected[i] += mem.f32(data(0x1A888 + 4 * i));
            EXPECT_EQ(mem.f32(eye + 4 * i), expected[i]) << frame << " eye " << i;
        }
    }
    world->set_clock_us(88'616'666);
    HandlerOutcome out = run_handler(here(0x801E8910), small_frame, may_change);
    EXPECT_EQ(out.v0, 17);
    ASSERT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, push_effect_entry}));
    EXPECT_EQ(out.calls[1].a0, 2u);
    EXPECT_EQ(out.calls[1].a1, 0u);
    EXPECT_EQ(mem.u32(stage), 1u);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(eye + 4 * i), expected[i]) << "no drift on the push call";
    const struct {
        uint32_t stage;
        uint64_t time;
        int32_t result;
        std::vector<uint32_t> clock;
    } waits[] = {{1, 88'916'665, 17, {88'916'666}}, {1, 88'916'666, 18, {88'916'666}}, {2, 200'000'000, 17, {}}};
    // The stage is written anew for each case, so the rows do not depend on one another. In stage
    // 1 the handler waits for 88'916'666 and then returns 18; in stage 2 it does not ask the clock
    // and stays at 17 however late it is.
    for (const auto& w : waits) {
        mem.write_u32(stage, w.stage);
        world->set_clock_us(w.time);
        out = run_handler(here(0x801E8910), small_frame, may_change);
        EXPECT_EQ(out.v0, w.result) << w.stage << " at " << w.time;
        std::vector<uint32_t> clock;
        // a1 of the clock call holds the time asked for, which shows that stage 1 waits for its
        // own, later time.
        for (const auto& c : out.calls) clock.push_back(c.a1);
        EXPECT_EQ(clock, w.clock);
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.f32(eye + 4 * i), expected[i]);
    }
}

// The signal is cleared before each run, as if another machine had used it up, and must be 1 again
// afterwards. From 102'916'666 on the handler returns 14 and leaves the word at 0, which the run
// also checks by allowing no memory to change.
TEST_F(EffectCues, SignalFourIsRaisedOnEveryCallBeforeItsTimeEvenAfterBeingTaken) {
    constexpr uint32_t signal_4 = 0x801DEBD0;
    for (int frame = 0; frame < 3; ++frame) {
        mem.write_u32(signal_4, 0);  // taken by another machine
        world->set_clock_us(102'916'665);
        EXPECT_EQ(run_handler(here(0x801EEAFC), small_frame, {{signal_4, 4}}).v0, 13);
        EXPECT_EQ(mem.u32(signal_4), 1u);
    }
    mem.write_u32(signal_4, 0);
    world->set_clock_us(102'916'666);
    const HandlerOutcome out = run_handler(here(0x801EEAFC), small_frame);
    EXPECT_EQ(out.v0, 14);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(mem.u32(signal_4), 0u);
}

}  // namespace
}  // namespace section63
