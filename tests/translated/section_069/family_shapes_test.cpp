// The forms section 69 added to the handler families, on hand rows with the
// constants of the examples they are told with (the guest addresses only
// label the rows): the calls in the order the forms make them, with their
// arguments in registers and on the stack, the frames and the results. The
// forms no handler of the opening machines uses (the effect cues and the
// track-gated message start) are shown here for the machines that use them.
#include <gtest/gtest.h>

#include "section69_fixture.h"

namespace section69 {
namespace {

namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

// Gives a float's raw bit pattern, since a float passed in an integer register or a stack word is
// recorded as a plain 32-bit word: 1.5f compares as 0x3FC00000.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }
// The second member is a module address. Zero there means the literal itself is used; a nonzero
// address makes the handler load the float from memory and ignore the literal.
eo::FloatSource constant(float value) { return {value, 0}; }

using FormShapes = Section69Test;

// Runs one row on both sides of its time, then widens it to two effects. The world's call list
// starts afresh with every run_family, so index 0 is that run's clock query and the spawns follow
// from index 1.
TEST_F(FormShapes, EffectCueSpawnsWithItsSixteenArgumentsOnlyOnceTheClockHasReachedItsTime) {
    // clock (2.6 s); then effect (0; 0.0, 13.0, 40.0; 0, 194, 0, 1.5, 1.5, 255, 255, 112, 216, 32, 0, 20): 3 / 2.
    const eo::EffectC effect{0, {constant(0.0f), constant(13.0f), constant(40.0f)}, {0, 194, 0},
                             {constant(1.5f), constant(1.5f)}, {255, 255, 112, 216, 32, 0}, 20};
    // The last two values are the effect count 1 and n 2. A clocked row returns n while it waits
    // and n + 1 once it passes, so 2 and then 3 here.
    eo::ClockEffectCRow row{0x801F6000, section, 2'600'000, {effect, {}}, 1, 2};
    // One microsecond short, the clock query must be the only call. At exactly 2'600'000 the row
    // passes, so equality counts as reached.
    world->set_clock_us(2'599'999);
    EXPECT_EQ(run_family(eo::clock_effect_c, row, 72, 0x44), 2);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(2'600'000);
    EXPECT_EQ(run_family(eo::clock_effect_c, row, 72, 0x44), 3);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::spawn_event_effect_c_address}));
    const testbench::ServiceCall& c = world->calls()[1];
    // The integer variant comes first, so by the MIPS calling convention the three position floats
    // travel in a1 to a3 as raw bits and not in f12 and f14.
    EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0, bits(0.0f), bits(13.0f), bits(40.0f)}));
    // The twelve arguments left over go on the stack in order: three integers, the two scales, six
    // more integers and the final 20.
    EXPECT_EQ(stack_words(1, 12), (std::vector<uint32_t>{0, 194, 0, bits(1.5f), bits(1.5f), 255, 255, 112, 216, 32, 0, 20}));

    // The two-effect form spawns both in the passing call; a scale read from the module is read then.
    row.effects[1] = effect;
    // A different variant tells the second spawn from the first in a0.
    row.effects[1].variant = 1;
    // The literal 0.0f must not reach the call. Scale 1 is stack word 4, after three integers and
    // scale 0, and it has to hold the 2.25 written to this address below.
    row.effects[1].scale[1] = {0.0f, 0x80208DC0};
    row.effect_count = 2;
    mem.write_f32(0x80208DC0, 2.25f);
    EXPECT_EQ(run_family(eo::clock_effect_c, row, 72, 0x44), 3);
    ASSERT_EQ(world->calls().size(), 3u);
    EXPECT_EQ(world->calls()[2].a0, 1u);
    EXPECT_EQ(stack_word(2, 4), bits(2.25f));
}

// Here the first two arguments are floats, so they go in f12 and f14. The third and fourth take a2
// and a3 as raw bits, and the rest spill to the stack with the integer 10 last.
TEST_F(FormShapes, EffectDCuePassesSixFloatsInF12F14A2A3AndTwoStackWordsAndItsValueInAFortyByteFrame) {
    // clock (8.9 s); then effect-d (7.0, 38.0, -4.0, 18.0, 62.0, 20.0; 10): 5 / 4.
    const eo::ClockEffectDRow row{0x801FF000, section, 8'900'000,
                                  {constant(7.0f), constant(38.0f), constant(-4.0f), constant(18.0f), constant(62.0f),
                                   constant(20.0f)},
                                  10, 4};
    world->set_clock_us(8'899'999);
    EXPECT_EQ(run_family(eo::clock_effect_d, row, 40, 0x24), 4);
    EXPECT_EQ(world->calls().size(), 1u);
    world->set_clock_us(8'900'000);
    EXPECT_EQ(run_family(eo::clock_effect_d, row, 40, 0x24), 5);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s60::spawn_event_effect_d_address}));
    const testbench::ServiceCall& c = world->calls()[1];
    EXPECT_EQ(c.f12, 7.0f);
    EXPECT_EQ(c.f14, 38.0f);
    EXPECT_EQ(c.a2, bits(-4.0f));
    EXPECT_EQ(c.a3, bits(18.0f));
    EXPECT_EQ(stack_words(1, 3), (std::vector<uint32_t>{bits(62.0f), bits(20.0f), 10}));
}

// The row waits for track 4 to reach 2 and has n 0, so it returns 0 below that state and 1 from it
// on. State -1 checks that the comparison is signed: taken as unsigned it would pass.
TEST_F(FormShapes, TrackGatedMessageStartStartsItsMessageOnlyFromItsStateOn) {
    const eo::TrackGatedMessageStartRow row{0x801E4000, section, 4, 2, 0.0f, 0x802015D0, 0};
    const struct {
        int32_t state, result;
        bool starts;
    } cases[] = {{-1, 0, false}, {1, 0, false}, {2, 1, true}, {9, 1, true}};
    for (const auto& c : cases) {
        world->set_state(4, 0, c.state);
        // 99 is above the threshold, so a handler reading this machine would start the message in
        // the first two cases as well.
        world->set_state(4, 1, 99);  // another machine of the track does not count
        EXPECT_EQ(run_family(eo::track_gated_message_start, row, 24, 0x14), c.result) << c.state;
        std::vector<uint32_t> expected = {s60::get_event_track_address};
        if (c.starts) expected.push_back(s285::start_timed_message_address);
        ASSERT_EQ(world->call_addresses(), expected) << c.state;
        EXPECT_EQ(world->calls()[0].a0, 4u);
        if (c.starts) {
            EXPECT_EQ(world->calls()[1].f12, 0.0f);
            EXPECT_EQ(world->calls()[1].a1, 0x802015D0u);  // the record's address itself
            EXPECT_EQ(world->messages(), std::vector<uint32_t>{0x802015D0u});
        }
    }
}

// Without a clock the row makes its calls and returns n itself. Clocked, it returns n while
// waiting and n + 1 after the calls, which is why n drops from 2 to 1 halfway through.
TEST_F(FormShapes, LightCallsGoInTheHandlersOrderWithSignedDirectionsAndAClockedFormWaits) {
    // lights (count 1; colour 0: 0, 200, 255; direction 0: 0, 0, -100; ambient 135, 99, 28): 2.
    eo::OrderedLightCallsRow row{0x801E5000, false, 0, {}, 4, 2};
    row.calls[0] = {eo::LightCall::Kind::count, {1, 0, 0, 0}};
    // For colour and direction the first argument is the light's index and the other three are the
    // components. Count uses one argument and ambient three, so their unused places stay 0.
    row.calls[1] = {eo::LightCall::Kind::color, {0, 0, 200, 255}};
    row.calls[2] = {eo::LightCall::Kind::direction, {0, 0, 0, -100}};
    row.calls[3] = {eo::LightCall::Kind::ambient, {135, 99, 28, 0}};
    EXPECT_EQ(run_family(eo::ordered_light_calls, row, 24, 0x14), 2);
    ASSERT_EQ(world->call_addresses(),
              (std::vector<uint32_t>{s60::set_event_light_count_address, s60::set_event_light_color_address,
                                     s60::set_event_light_direction_address, s60::set_event_ambient_color_address}));
    const auto& calls = world->calls();
    EXPECT_EQ(calls[0].a0, 1u);
    EXPECT_EQ((std::vector<uint32_t>{calls[1].a0, calls[1].a1, calls[1].a2, calls[1].a3}), (std::vector<uint32_t>{0, 0, 200, 255}));
    // The direction is sign-extended to a full word: -100 arrives as 0xFFFFFF9C, not as a
    // truncated byte or halfword.
    EXPECT_EQ((std::vector<uint32_t>{calls[2].a0, calls[2].a1, calls[2].a2, calls[2].a3}),
              (std::vector<uint32_t>{0, 0, 0, 0xFFFFFF9Cu}));
    EXPECT_EQ((std::vector<uint32_t>{calls[3].a0, calls[3].a1, calls[3].a2}), (std::vector<uint32_t>{135, 99, 28}));

    // Clocked at 1.2 s: 2 / 1 as a gate.
    row.clocked = true;
    row.microseconds = 1'200'000;
    row.n = 1;
    world->set_clock_us(1'199'999);
    EXPECT_EQ(run_family(eo::ordered_light_calls, row, 24, 0x14), 1);
    EXPECT_EQ(world->call_addresses(), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    world->set_clock_us(1'200'000);
    EXPECT_EQ(run_family(eo::ordered_light_calls, row, 24, 0x14), 2);
    // The clock query and then the same four light calls.
    EXPECT_EQ(world->calls().size(), 5u);
}

TEST_F(FormShapes, WhiteFadeWithoutTheByteTestStartsOnEveryCall) {
    // screen-fade (255, 255, 255; D 1, M 1), the form without the flag test: N on every call.
    const eo::FadeStartSoundRow row{0x801F3000, false, {255, 255, 255}, 1, 1, false, 0, 6};
    // The fade call must get the word stored here, 0x80654320, in a0, and not the address it is
    // stored at.
    mem.write_u32(0x801D8D60, 0x80654320);
    // Both values of the byte must give the same call and result, as this form does not test it.
    for (int busy = 1; busy >= 0; --busy) {
        mem.write_u8(0x801BBD54, static_cast<uint8_t>(busy));
        // Set again to 7 in each round, so that the 0 found afterwards shows this run cleared it.
        mem.write_u16(0x80089354, 7);
        EXPECT_EQ(run_family(eo::fade_start_sound, row, 40, 0x24), 6);
        ASSERT_EQ(world->call_addresses(), std::vector<uint32_t>{s285::start_event_screen_fade_address});
        const testbench::ServiceCall& c = world->calls()[0];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{0x80654320u, 255, 255, 255}));
        EXPECT_EQ(stack_words(0, 3), (std::vector<uint32_t>{1, 0, 1}));
        EXPECT_EQ(mem.u16(0x80089354), 0u);
    }
}

// Creating and resetting depend on different things: the three calls need a task, the write needs
// a reachable entry. The cases combine the two, and the result is n, 2, in each of them.
TEST_F(FormShapes, OneObjectSpawnSkipsWhatItCannotReachAndKeepsItsState) {
    const eo::SpawnBankObjectRow row{0x801EAE04, 0, 728, 0, 0x8017AE98, 2};
    constexpr uint32_t task = 0x80690000, object = 0x80690100, kind = 0x80690200;
    // The object is reached through a chain of words: this one points to 0x8008DA88, which holds
    // the entry, and the entry's word at +0x2C points to the block whose float at +0x4 is reset.
    mem.write_u32(0x8038D854, 0x8008DA88);
    mem.write_u32(object + 0x2C, kind);
    for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(kind + i, 0x4B4B0000u | i);
    const struct {
        const char* what;
        uint32_t task, entry;
        bool calls, writes;
    } cases[] = {
        {"no task", 0, object, false, true},           // nothing to create under; an object already there is reset
        {"entry 0", task, 0, true, false},              // the collect found nothing
        {"stale entry", task, 0x00001234, true, false}, // outside the console's memory
        {"present", task, object, true, true},
    };
    for (const auto& c : cases) {
        mem.write_u32(0x8038D850, c.task);
        mem.write_u32(0x8008DA88, c.entry);
        // Put back before each case, because a case that writes leaves 0.0 here and would hide
        // whether the next one wrote.
        mem.write_f32(kind + 0x4, 5.0f);
        EXPECT_EQ(run_family(eo::spawn_bank_object, row, 24, 0x14), 2) << c.what;
        EXPECT_EQ(world->calls().size(), c.calls ? 3u : 0u) << c.what;
        EXPECT_EQ(mem.f32(kind + 0x4), c.writes ? 0.0f : 5.0f) << c.what;
    }
}

// With track 7 at its threshold of 16 and the waits satisfied, the gate returns n + 1, here 4. The
// order matters: track query, waits query, and the timer only after both have passed.
TEST_F(FormShapes, TrackAndWaitsGateCanStartEventTimerOneWithItsKey) {
    const eo::TrackWaitsGateRow row{0x801E2CB8, section, 7, 16, 3, {eo::GateAction::Kind::event_timer_1, 0.0f, 0}};
    world->arm({{1, 1, 0}});
    world->set_state(7, 0, 16);
    world->set_state(1, 1, 1);
    EXPECT_EQ(run_family(eo::track_waits_gate, row, 24, 0x14), 4);
    ASSERT_EQ(world->call_addresses(), (std::vector<uint32_t>{s60::get_event_track_address, s60::event_waits_satisfied_address,
                                                              s60::start_event_timer_1_address}));
    // The action's last value, 0, is the key handed to the timer start in a0.
    EXPECT_EQ(world->calls()[2].a0, 0u);
}

}  // namespace
}  // namespace section69
