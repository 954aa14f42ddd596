// Section 93's two emitters, light 0's blink and the model machine as
// written: each emitter's period of 151 steps and its count while off, the
// set-ups and switches, the model machine's loads, its model object, its
// start and its clock mark for the first emitter, the second emitter's move
// at 63.833335 s, and the blink of light 0 on every 22nd call.
#include <gtest/gtest.h>

#include <bit>
#include <vector>

#include "section93_fixture.h"
#include "testbench/section60_effects.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"

namespace section93 {
namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

// An emitter's words: its step, set-up and switch routines, its counter, on
// flag, spawn points and float value.
struct EmitterWords {
    const char* name;
    uint32_t step, set_up, on_switch;
    uint32_t count, on, points, value;
};
constexpr EmitterWords emitters[] = {
    {"A", 0x801E35DC, 0x801E3584, 0x801E3660, 0x3134, 0x3138, 0x3640, 0x3610},
    {"B", 0x801E3820, 0x801E37C8, 0x801E38A4, 0x3164, 0x3168, 0x3660, 0x3614},
};

// The runtime's effect spawner the emitters call, by their argument layout
// (x, y, z, two floats and a half-word): it runs, its calls logged.
constexpr uint32_t spawner = s60::section93_spawn_event_effect_g_address;

class Emitters93 : public Section93Test {
protected:
    void SetUp() override {
        Section93Test::SetUp();
        world->log_calls_of(60, spawner);
    }
    std::vector<uint32_t> live_services() const override {
        return {tick_periodic_effect_b, set_periodic_effect_b_enabled, spawner, s6::create_task_address};
    }
    // A routine called directly, with its calls logged.
    void call_routine(uint32_t address, const std::vector<testbench::GuestArg>& args = {}) {
        world->clear_log();
        call(address, args);
    }
    void write_points(const EmitterWords& e, const float (&p)[6]) {
        const uint32_t offsets[6] = {0, 4, 8, 0x10, 0x14, 0x18};
        for (int i = 0; i < 6; ++i) mem.write_f32(at(e.points + offsets[i]), p[i]);
    }
    std::vector<float> points(const EmitterWords& e) const {
        std::vector<float> out;
        for (uint32_t o : {0u, 4u, 8u, 0x10u, 0x14u, 0x18u}) out.push_back(mem.f32(at(e.points + o)));
        return out;
    }
};

// Switched on from a counter of 0: an effect at the first step and again at
// the 152nd (every 151 steps), at the first point with the emitter's value
// twice and 36. Switched off it still counts: switched on at a counter of 1,
// it spawns only 150 steps later.
TEST_F(Emitters93, EachEmitterSpawnsEveryHundredFiftyFirstStepAndCountsWhileOff) {
    for (const EmitterWords& e : emitters) {
        SCOPED_TRACE(e.name);
        write_points(e, {47.5f, -16.25f, 44.0f, 1.0f, 2.0f, 3.0f});
        mem.write_u32(at(e.count), 0);
        mem.write_u32(at(e.on), 1);
        std::vector<int> spawned_at;
        for (int i = 1; i <= 303; ++i) {
            call_routine(e.step);
            if (!world->calls().empty()) spawned_at.push_back(i);
        }
        EXPECT_EQ(spawned_at, (std::vector<int>{1, 152, 303}));
        call_routine(e.step);  // the counter is 1 again
        mem.write_u32(at(e.count), 0);
        // The spawner's task: the point at +0x90..+0x98, 0.0 at +0x9C..+0xA4,
        // the value twice at +0xA8 and +0xAC, 0 at +0xB0 and 36 at +0xB2.
        testbench::EffectWorld effects(mem, ctx);
        effects.start();
        call_routine(e.step);
        ASSERT_EQ(world->call_addresses(), std::vector<uint32_t>{spawner});
        const auto& c = world->calls()[0];
        EXPECT_EQ((std::vector<float>{c.f12, c.f14}), (std::vector<float>{47.5f, -16.25f}));
        EXPECT_EQ((std::vector<uint32_t>{c.a2, c.a3, stack_word(0, 0), stack_word(0, 1) & 0xFFFF}),
                  (std::vector<uint32_t>{bits(44.0f), bits(float_at(e.value)), bits(float_at(e.value)), 36}));
        ASSERT_EQ(effects.tasks().size(), 1u);
        const uint32_t t = effects.tasks()[0];
        EXPECT_EQ(mem.u32(t + 0x10), 0x7116u) << "the effect-i descriptor";
        std::vector<uint32_t> fields;
        for (uint32_t o = 0x90; o <= 0xAC; o += 4) fields.push_back(mem.u32(t + o));
        EXPECT_EQ(fields, (std::vector<uint32_t>{bits(47.5f), bits(-16.25f), bits(44.0f), 0, 0, 0, bits(float_at(e.value)),
                                                 bits(float_at(e.value))}));
        EXPECT_EQ((std::vector<uint32_t>{mem.u16(t + 0xB0), mem.u16(t + 0xB2)}), (std::vector<uint32_t>{0, 36}));

        mem.write_u32(at(e.count), 0);
        mem.write_u32(at(e.on), 0);
        call_routine(e.step);
        EXPECT_TRUE(world->calls().empty());
        EXPECT_EQ(mem.u32(at(e.count)), 1u);
        mem.write_u32(at(e.on), 1);
        int calls = 0;
        do {
            call_routine(e.step);
            ++calls;
        } while (world->calls().empty() && calls < 400);
        EXPECT_EQ(calls, 151);
    }
}

// The counter's last values: 149 becomes 150, 150 (and anything above)
// becomes 0; the step writes nothing else.
TEST_F(Emitters93, TheStepCounterWrapsAboveOneHundredFifty) {
    const struct {
        uint32_t before, after;
    } cases[] = {{149, 150}, {150, 0}, {151, 0}, {0xFFFFFFF0, 0}};
    for (const EmitterWords& e : emitters)
        for (const auto& c : cases) {
            SCOPED_TRACE(e.name);
            mem.write_u32(at(e.on), 0);
            mem.write_u32(at(e.count), c.before);
            EXPECT_TRUE(run_routine(e.step, 32, with_service_frames_below({{at(e.count), 4}}, 32), 0x1C).empty())
                << c.before;
            EXPECT_EQ(mem.u32(at(e.count)), c.after) << c.before;
        }
}

// A set-up stores the two points (f12, f14, a2; a3, sp+0x10, sp+0x14), the
// counter 0 and the switch 1; the switch routine stores a0 in the on word.
TEST_F(Emitters93, SetUpStoresBothPointsAndSwitchesOnTheSwitchStoresItsArgument) {
    for (const EmitterWords& e : emitters) {
        SCOPED_TRACE(e.name);
        mem.write_u32(at(e.count), 77);
        mem.write_u32(at(e.on), 0);
        using testbench::F32;
        call_routine(e.set_up, {F32{1.5f}, F32{-2.5f}, F32{3.5f}, F32{4.5f}, F32{5.5f}, F32{-6.5f}});
        EXPECT_EQ(points(e), (std::vector<float>{1.5f, -2.5f, 3.5f, 4.5f, 5.5f, -6.5f}));
        EXPECT_EQ(mem.u32(at(e.count)), 0u);
        EXPECT_EQ(mem.u32(at(e.on)), 1u);
        for (uint32_t flag : {0u, 1u, 7u}) {
            call_routine(e.on_switch, {flag});
            EXPECT_EQ(mem.u32(at(e.on)), flag);
        }
        EXPECT_EQ(mem.u32(at(e.count)), 0u);
    }
}

// State 0: banks 162 and 167 into the records 0x8038DD90 and 0x8038DDA8,
// each counted; then bank 1090 into a buffer of 0x1000 bytes, 168 into one
// of 0x4000 and 1138 into one of 0x6000 (the size stored in the record's
// word +4 first), each counted only when it loaded. 1 either way.
TEST_F(Emitters93, TheModelMachineLoadsTwoBanksAndThreeBuffers) {
    const uint32_t buffers[3][3] = {{1090, 0x8038DF70, 0x1000}, {168, 0x8038DF7C, 0x4000}, {1138, 0x8038DF88, 0x6000}};
    world->record(60, s60::load_bank_resource_into_buffer_address);
    world->record(285, s285::next_effect_slot_ok_address);
    for (const int32_t loaded : {1, 0}) {
        SCOPED_TRACE(loaded);
        world->set_answer(s60::load_bank_resource_into_buffer_address, loaded);
        for (const auto& b : buffers) mem.write_u32(b[1] + 4, 0);
        const HandlerOutcome out = run_handler(0x801E32E8, 24, {{0x8038DF74, 4}, {0x8038DF80, 4}, {0x8038DF8C, 4}});
        EXPECT_EQ(out.v0, 1);
        std::vector<uint32_t> expected;
        for (int i = 0; i < 2; ++i) expected.insert(expected.end(), {s60::load_bank_resources_address, s285::count_bank_record_address});
        for (int i = 0; i < 3; ++i) {
            expected.push_back(s60::load_bank_resource_into_buffer_address);
            if (loaded) expected.push_back(s285::next_effect_slot_ok_address);
        }
        ASSERT_EQ(call_addresses(out.calls), expected);
        EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[2].a0, out.calls[2].a1}),
                  (std::vector<uint32_t>{162, 0x8038DD90, 167, 0x8038DDA8}));
        const auto loads = calls_of(s60::load_bank_resource_into_buffer_address);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ((std::vector<uint32_t>{loads[i].a0, loads[i].a1}), (std::vector<uint32_t>{buffers[i][0], buffers[i][1]}));
            EXPECT_EQ(mem.u32(buffers[i][1] + 4), buffers[i][2]);
        }
    }
}

// State 1: track 3's model object from descriptor 0x8038D88C with entry 0
// of bank 162, its record (+0x30 of object 0) at the origin, angle 0, scale
// 1, then its address word +0x40 given entry 0 of bank 1090. 2. Without an
// object the record takes no stores and no entry is resolved.
TEST_F(Emitters93, TheModelMachineCreatesTrackThreesModelObject) {
    constexpr uint32_t task = 0x80668000, array = 0x80668100, object = 0x80668200, record = 0x80668300;
    mem.write_u32(g::track3_task_word, task);
    mem.write_u32(g::track3_objects_word, array);
    mem.write_u32(array, object);
    mem.write_u32(object + 0x30, record);
    for (uint32_t o = 0; o < 0x44; o += 4) mem.write_u32(record + o, 0xABABABAB);
    std::vector<GuestRange> allowed = with_service_frames_below({{record + 4, 12}, {record + 0x12, 2}, {record + 0x18, 12}}, 24);
    HandlerOutcome out = run_handler(0x801E33BC, 24, allowed);
    EXPECT_EQ(out.v0, 2);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                     s11::set_indexed_object_bank_entry_address, s11::resolve_bank_entry_address_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[1].a0}), (std::vector<uint32_t>{task, 0x8038D88C, task}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[2].a0, out.calls[2].a1, out.calls[2].a2, out.calls[2].a3}),
              (std::vector<uint32_t>{task, 0, 162, 0}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[3].a0, out.calls[3].a1, out.calls[3].a2, out.calls[3].a3}),
              (std::vector<uint32_t>{task, record + 0x40, 1090, 0}));
    for (uint32_t o : {4u, 8u, 0xCu}) EXPECT_EQ(mem.f32(record + o), 0.0f) << o;
    for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(record + o), 1.0f) << o;
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ(mem.u16(record + 0x10), 0xABABu) << "only the yaw of the angle";

    mem.write_u32(array, 0);
    out = run_handler(0x801E33BC, 24, with_service_frames_below({}, 24));
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s6::create_object_address, s6::collect_task_objects_address,
                                                                 s11::set_indexed_object_bank_entry_address}));
}

// The model machine's state 2: the model blink reset (counter and phase 0),
// the first emitter set up at (45.5, 16.5, -94.5; 45, 17, -94.5) and
// switched off; 3, no service called.
TEST_F(Emitters93, TheModelMachineSetsUpTheFirstEmitterSwitchedOff) {
    const EmitterWords& a = emitters[0];
    mem.write_u32(at(0x312C), 9);
    mem.write_u32(at(0x3130), 1);
    mem.write_u32(at(a.count), 40);
    mem.write_u32(at(a.on), 1);
    const HandlerOutcome out = run_handler(
        0x801E366C, 32,
        with_service_frames_below({{at(0x312C), 12}, {at(a.count), 8}, {at(a.points), 12}, {at(a.points + 0x10), 12}}, 32),
        0x1C);
    EXPECT_EQ(out.v0, 3);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(points(a), (std::vector<float>{45.5f, 16.5f, -94.5f, 45.0f, 17.0f, -94.5f}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(at(0x312C)), mem.u32(at(0x3130)), mem.u32(at(a.count)), mem.u32(at(a.on))}),
              (std::vector<uint32_t>{0, 0, 0, 0}));
}

// State 3: before 47.833335 s the first emitter stays off and spawns
// nothing; from that time it is switched on and spawns on the call that
// finds its counter 0. Every call steps the model blink and the emitter; 3.
TEST_F(Emitters93, TheFirstEmitterIsSilentBeforeItsClockMark) {
    const EmitterWords& a = emitters[0];
    mem.write_u32(at(0x312C), 0);
    mem.write_u32(at(0x3130), 0);
    mem.write_u32(at(a.count), 0);
    mem.write_u32(at(a.on), 0);
    const std::vector<GuestRange> writes =
        with_service_frames_below({{at(0x312C), 4}, {at(a.count), 8}}, 24);
    world->set_clock_us(47'833'334);
    HandlerOutcome out = run_handler(0x801E36D0, 24, writes);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 47'833'335u);
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(at(a.on)), mem.u32(at(a.count)), mem.u32(at(0x312C))}),
              (std::vector<uint32_t>{0, 1, 1}));
    mem.write_u32(at(a.count), 0);
    world->set_clock_us(47'833'335);
    out = run_handler(0x801E36D0, 24, writes);
    EXPECT_EQ(out.v0, 3);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, spawner}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(at(a.on)), mem.u32(at(a.count)), mem.u32(at(0x312C))}),
              (std::vector<uint32_t>{1, 1, 2}));
}

// Emitter B's state 4: before 63.833335 s a step (4); the call at the mark
// sets the emitter up at (45.5, 16, 42; 46.5, 16.5, 42), switches it on and
// returns 5 without a step, so the next step spawns at once.
TEST_F(Emitters93, TheSecondEmitterMovesToItsSecondPositionAtItsMark) {
    const EmitterWords& b = emitters[1];
    write_points(b, {47.5f, 16.0f, 44.0f, 48.5f, 16.5f, 44.0f});
    mem.write_u32(at(b.count), 40);
    mem.write_u32(at(b.on), 1);
    const std::vector<GuestRange> writes =
        with_service_frames_below({{at(b.count), 8}, {at(b.points), 12}, {at(b.points + 0x10), 12}}, 32);
    world->set_clock_us(63'833'334);
    HandlerOutcome out = run_handler(0x801E398C, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 4);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(out.calls[0].a1, 63'833'335u);
    EXPECT_EQ(mem.u32(at(b.count)), 41u);
    world->set_clock_us(63'833'335);
    out = run_handler(0x801E398C, 32, writes, 0x1C);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    EXPECT_EQ(points(b), (std::vector<float>{45.5f, 16.0f, 42.0f, 46.5f, 16.5f, 42.0f}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u32(at(b.count)), mem.u32(at(b.on))}), (std::vector<uint32_t>{0, 1}));
    out = run_handler(0x801E3A10, 24, writes);
    EXPECT_EQ(out.v0, 5);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{spawner});
    EXPECT_EQ((std::vector<float>{out.calls[0].f12, out.calls[0].f14}), (std::vector<float>{45.5f, 16.0f}));
    EXPECT_EQ(out.calls[0].a2, bits(42.0f));
}

// Light 0's blink: the counter up to 20 is raised; above it is reset and
// the phase flips, 1 to 0 with light 0 green, any other phase XORed with 1
// with light 0 red. Always 2.
TEST_F(Emitters93, LightZeroBlinksGreenOrRedAfterTwentyOneCalls) {
    const struct {
        int32_t count;
        uint32_t phase;
        uint32_t count_after, phase_after;
        std::vector<uint32_t> colour;  // light, r, g, b; empty: no call
    } cases[] = {
        {0, 1, 1, 1, {}},      {20, 0, 21, 0, {}},           {-5, 0, static_cast<uint32_t>(-4), 0, {}},
        {21, 1, 0, 0, {0, 0, 255, 0}}, {21, 0, 0, 1, {0, 255, 0, 0}}, {30, 2, 0, 3, {0, 255, 0, 0}},
    };
    for (const auto& c : cases) {
        mem.write_u32(at(0x30E4), static_cast<uint32_t>(c.count));
        mem.write_u32(at(0x30E8), c.phase);
        const HandlerOutcome out = run_handler(0x801E30C0, 24, with_service_frames_below({{at(0x30E4), 8}}, 24));
        EXPECT_EQ(out.v0, 2) << c.count;
        EXPECT_EQ((std::vector<uint32_t>{mem.u32(at(0x30E4)), mem.u32(at(0x30E8))}),
                  (std::vector<uint32_t>{c.count_after, c.phase_after}))
            << c.count;
        if (c.colour.empty()) {
            EXPECT_TRUE(out.calls.empty()) << c.count;
        } else {
            ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::set_event_light_color_address}) << c.count;
            const auto& k = out.calls[0];
            EXPECT_EQ((std::vector<uint32_t>{k.a0, k.a1, k.a2, k.a3}), c.colour) << c.count;
        }
    }
    // From a count of 0 and phase 1: the first colour change on the 22nd call, green.
    mem.write_u32(at(0x30E4), 0);
    mem.write_u32(at(0x30E8), 1);
    int calls = 0;
    HandlerOutcome out{};
    do {
        out = run_handler(0x801E30C0, 24, with_service_frames_below({{at(0x30E4), 8}}, 24));
        ++calls;
    } while (out.calls.empty() && calls < 100);
    EXPECT_EQ(calls, 22);
    EXPECT_EQ(out.calls.at(0).a2, 255u);
}

}  // namespace
}  // namespace section93
