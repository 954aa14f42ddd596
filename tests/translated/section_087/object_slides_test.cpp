// Section 87's slides of scene objects 1 to 5 with the module's own numbers:
// the six slides in one table over their three ends (the clock after the
// move, the clock first, the slide's own timer first), the slide starts, and
// the five objects played frame by frame over 0 to 14 s on the event
// runtime's own keyed timers.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "section87_fixture.h"
#include "testbench/event_form_harness.h"
#include "velquora/section_285.h"

namespace section87 {
namespace {

namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::EventCast;
using testbench::MachineStepper;
using testbench::event_family::bits;

enum class End { clock_after_move, clock_first, timer_first };

// One slide: x = X0 + RX * u in single precision; z likewise, or in double
// precision from module doubles; u = (elapsed / D) / P. A rate offset of 0
// stands for the constant -10.5.
struct Slide {
    uint32_t address, object, key;
    uint32_t divisor;   // module offset of the double D
    double p;
    uint32_t x0, rx, z0, rz;
    bool z_double;
    End end;
    uint64_t end_us;
    uint32_t final_x, final_z;
    int32_t own, next;
};
const Slide slides[] = {
    {0x801E3648, 1, 1, 0x7938, 0.5, 0x7940, 0, 0x7944, 0, false, End::clock_after_move, 12'500'000, 0x7948, 0x794C, 9, 10},
    {0x801E37F0, 2, 2, 0x7950, 0.5, 0x7958, 0, 0x7960, 0, true, End::clock_first, 3'000'000, 0, 0, 2, 3},
    {0x801E3B38, 3, 3, 0x7980, 1.0, 0x798C, 0x7988, 0x7998, 0x7990, true, End::clock_first, 3'000'000, 0, 0, 2, 3},
    {0x801E3CB8, 3, 3, 0x79A0, 1.0, 0x79AC, 0x79A8, 0x79B8, 0x79B0, true, End::clock_after_move, 13'500'000, 0x79C0,
     0x79C4, 9, 10},
    {0x801E3FF4, 4, 4, 0x79E8, 1.0, 0x79F4, 0x79F0, 0x7A00, 0x79F8, true, End::clock_after_move, 13'500'000, 0x7A08,
     0x7A0C, 9, 10},
    {0x801E41E4, 5, 5, 0x7A10, 1.0, 0x7A1C, 0x7A18, 0x7A20, 0x7A18, false, End::timer_first, 0, 0, 0, 5, 6},
};

template <typename Memory>
float unit_of(const Memory& mem, const Slide& s, uint64_t elapsed_us) {
    return static_cast<float>(static_cast<double>(elapsed_us) / mem.f64(at(s.divisor)) / s.p);
}
template <typename Memory>
std::pair<float, float> position(const Memory& mem, const Slide& s, float u) {
    const float rx = s.rx == 0 ? -10.5f : mem.f32(at(s.rx));
    const float x = mem.f32(at(s.x0)) + rx * u;
    if (!s.z_double) return {x, mem.f32(at(s.z0)) + (s.rz == 0 ? -10.5f : mem.f32(at(s.rz))) * u};
    const double rz = s.rz == 0 ? -10.5 : mem.f64(at(s.rz));
    return {x, static_cast<float>(mem.f64(at(s.z0)) + rz * static_cast<double>(u))};
}

class ObjectSlides87 : public Section87Test {
protected:
    HandlerOutcome slide(const Slide& s) {
        const uint32_t r = EventCast::record(s.object);
        return run_handler(s.address, 24, {below(24)[0], {r + 4, 4}, {r + 0xC, 4}});
    }
    void put_object(const Slide& s, float x, float z) {
        mem.write_f32(EventCast::record(s.object) + 4, x);
        mem.write_f32(EventCast::record(s.object) + 0xC, z);
    }
    std::pair<float, float> object(const Slide& s) {
        return {mem.f32(EventCast::record(s.object) + 4), mem.f32(EventCast::record(s.object) + 0xC)};
    }
    // Short of the slide's end.
    void before_end(const Slide& s) {
        world->set_answer(s60::event_timer_reached_seconds_address, 0);
        world->set_clock_us(s.end == End::timer_first ? 0 : s.end_us - 1);
    }
};

// The module's doubles are not singles: a single-precision divisor or start z shows.
TEST_F(ObjectSlides87, TheModuleDoublesHoldValuesASingleCannot) {
    for (uint32_t offset : {0x7938u, 0x7950u, 0x7960u, 0x7980u, 0x7998u, 0x79A0u, 0x79B8u, 0x79E8u, 0x7A00u, 0x7A10u})
        EXPECT_NE(static_cast<double>(static_cast<float>(mem.f64(at(offset)))), mem.f64(at(offset))) << std::hex << offset;
    // High word first: the double at +0x7960 is the two guest words in that order.
    const uint64_t bits64 = uint64_t{mem.u32(at(0x7960))} << 32 | mem.u32(at(0x7964));
    EXPECT_EQ(std::bit_cast<double>(bits64), object2_z_base);
}

// u = 0 puts every object at its start x and z; a later elapsed time moves it
// by the slide's formula (z in double precision where the slide says).
TEST_F(ObjectSlides87, EachSlideStartsAtItsStartAndFollowsItsFormula) {
    cast.build_objects(6);
    for (const Slide& s : slides) {
        for (const uint64_t elapsed : {uint64_t{0}, uint64_t{700'001}, uint64_t{0x100000003ull}}) {
            elapsed_us = elapsed;
            put_object(s, -1.0f, -1.0f);
            before_end(s);
            const HandlerOutcome out = slide(s);
            EXPECT_EQ(out.v0, s.own) << std::hex << s.address;
            const auto [x, z] = position(mem, s, unit_of(mem, s, elapsed));
            EXPECT_EQ(bits(object(s).first), bits(x)) << std::hex << s.address << std::dec << " at " << elapsed;
            EXPECT_EQ(bits(object(s).second), bits(z)) << std::hex << s.address << std::dec << " at " << elapsed;
            if (elapsed == 0) {
                EXPECT_EQ(object(s).first, mem.f32(at(s.x0))) << std::hex << s.address;
                EXPECT_EQ(object(s).second, s.z_double ? static_cast<float>(mem.f64(at(s.z0))) : mem.f32(at(s.z0)))
                    << std::hex << s.address;
            }
        }
    }
}

// One divisor unit times P: 0x801E3648's object has moved -10.5 in x and z.
TEST_F(ObjectSlides87, OneUnitMovesTheFirstObjectByMinusTenAndAHalf) {
    cast.build_objects(2);
    const Slide& s = slides[0];
    elapsed_us = static_cast<uint64_t>(object1_divisor * 0.5);
    before_end(s);
    slide(s);
    EXPECT_EQ(object(s).first, mem.f32(at(0x7940)) - 10.5f);
    EXPECT_EQ(object(s).second, mem.f32(at(0x7944)) - 10.5f);
}

// At the end: the clock-after-move slides move and then take their final
// position (it wins); the clock-first slides at 3.0 s and the timer-first
// slide at 1.0 s of its timer stop the timer and return A without moving.
TEST_F(ObjectSlides87, EachSlideEndsAsItsEndFormSays) {
    cast.build_objects(6);
    for (const Slide& s : slides) {
        elapsed_us = 1'234'567;
        put_object(s, -1.0f, -1.0f);
        world->set_clock_us(s.end_us);
        world->set_answer(s60::event_timer_reached_seconds_address, 1);
        const HandlerOutcome out = slide(s);
        EXPECT_EQ(out.v0, s.next) << std::hex << s.address;
        std::vector<uint32_t> expected;
        switch (s.end) {
        case End::clock_after_move:
            expected = {s60::event_timer_elapsed_us_address, s60::event_clock_reached_us_address,
                        s60::stop_event_timer_address};
            EXPECT_EQ(object(s), (std::pair{mem.f32(at(s.final_x)), mem.f32(at(s.final_z))})) << std::hex << s.address;
            break;
        case End::clock_first:
            expected = {s60::event_clock_reached_us_address, s60::stop_event_timer_address};
            EXPECT_EQ(object(s), (std::pair{-1.0f, -1.0f})) << std::hex << s.address;
            break;
        case End::timer_first:
            expected = {s60::event_timer_reached_seconds_address, s60::stop_event_timer_address};
            EXPECT_EQ(object(s), (std::pair{-1.0f, -1.0f})) << std::hex << s.address;
            EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[0].a2}),
                      (std::vector<uint32_t>{3, 5, bits(1.0f)}));
            break;
        }
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << s.address;
        EXPECT_EQ((std::vector<uint32_t>{out.calls.back().a0, out.calls.back().a1}), (std::vector<uint32_t>{3, s.key}))
            << std::hex << s.address;
        if (s.end == End::clock_first) {
            EXPECT_EQ(out.calls[0].a1, 3'000'000u) << std::hex << s.address;
        }
    }
}

// The slide starts: the clock time, the timer keys and the sound played after
// the timer start (432 at 12.0 s for object 2, 545 at event time 0 for object 5).
TEST_F(ObjectSlides87, TheSlideStartsStartTheirTimersAtTheirTimes) {
    const struct {
        uint32_t address, time, key, sound;
        int32_t own;
    } starts[] = {{0x801E3478, 2'500'000, 1, 0, 1}, {0x801E35FC, 12'000'000, 1, 0, 8}, {0x801E37A4, 2'500'000, 2, 0, 1},
                  {0x801E3928, 12'000'000, 2, 432, 8}, {0x801E3C6C, 12'500'000, 3, 0, 8}, {0x801E3E28, 2'000'000, 4, 0, 1},
                  {0x801E3FA8, 12'500'000, 4, 0, 8}, {0x801E4194, 0, 5, 545, 4}};
    const std::vector<testbench::GuestRange> timers = {
        below(24)[0], {testbench::event_world::timer_slots, 32 * 16}, {testbench::event_world::timer_count, 4}};
    for (const auto& st : starts) {
        if (st.time != 0) {
            world->set_clock_us(st.time - 1);
            EXPECT_EQ(run_handler(st.address, 24, timers).v0, st.own) << std::hex << st.address;
        }
        world->set_clock_us(st.time);
        world->clear_log();
        const HandlerOutcome out = run_handler(st.address, 24, timers);
        EXPECT_EQ(out.v0, st.own + 1) << std::hex << st.address;
        std::vector<uint32_t> expected = {s60::event_clock_reached_us_address, s60::start_event_timer_address};
        if (st.sound != 0) expected.push_back(s285::play_event_sound_address);
        ASSERT_EQ(call_addresses(out.calls), expected) << std::hex << st.address;
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1].a0, out.calls[1].a1}), (std::vector<uint32_t>{3, st.key}));
        if (st.sound != 0) {
            EXPECT_EQ(out.calls[2].a0, st.sound) << std::hex << st.address;
        }
        velquora::guest::call_guest(rdram(), &ctx, s60::stop_event_timer, 3u, st.key);
    }
}

// ---- the five objects over 0 to 14 s ---------------------------------------------------------

// The machines of objects 1 to 5 on the runtime's own timers, each on a
// handler table of this test: a start, the slide it feeds, a constant that
// leads to the late start, the late start, its slide and a constant to rest
// in (object 5: its start at state 4, its slide, a constant). The early
// slides of objects 1, 2 and 4 (0x801E34C4, 0x801E397C, 0x801E3E74) end at
// 3.0 s and 12.5 s as their own tests show; here their states are followed.
class SlidesOverFourteenSeconds87 : public testbench::EventFormHarness {
protected:
    SlidesOverFourteenSeconds87() : EventFormHarness(section) {}
    void SetUp() override {
        EventFormHarness::SetUp();
        load_section(11);
        record_form_services();
        cast.build_objects(6);
    }
    void write_image() override { section87::write_image(mem); }
};

TEST_F(SlidesOverFourteenSeconds87, TheFiveObjectsSlideByTheirFormulasAndEndAtTheirFinalPositions) {
    constexpr uint32_t track = 3;
    constexpr uint32_t rest = 0x801E3750;   // returns 10
    constexpr uint32_t to_late = 0x801E35EC;  // returns 8
    const auto table = [&](uint32_t early_start, uint32_t early_slide, uint32_t late_start, uint32_t late_slide) {
        return std::vector<uint32_t>{rest,    early_start, early_slide, to_late, to_late, to_late,
                                     to_late, to_late,     late_start,  late_slide, rest};
    };
    MachineStepper stepper(*world, rdram(), &ctx, 100'000);
    stepper.add({track, 1, table(0x801E3478, 0x801E34C4, 0x801E35FC, 0x801E3648)});
    stepper.add({track, 2, table(0x801E37A4, 0x801E37F0, 0x801E3928, 0x801E397C)});
    stepper.add({track, 3, table(0x801E3AE4, 0x801E3B38, 0x801E3C6C, 0x801E3CB8)});
    stepper.add({track, 4, table(0x801E3E28, 0x801E3E74, 0x801E3FA8, 0x801E3FF4)});
    stepper.add({track, 5, {rest, rest, rest, rest, 0x801E4194, 0x801E41E4, 0x801E4398}});
    for (uint32_t slot = 1; slot <= 4; ++slot) world->set_state(track, slot, 1);
    world->set_state(track, 5, 4);
    world->set_clock_us(0);

    // The slides of this module's own formulas, by (object, state).
    std::map<std::pair<uint32_t, int32_t>, const Slide*> own;
    own[{1, 9}] = &slides[0];
    own[{2, 2}] = &slides[1];
    own[{3, 2}] = &slides[2];
    own[{3, 9}] = &slides[3];
    own[{4, 9}] = &slides[4];
    own[{5, 5}] = &slides[5];
    std::map<uint32_t, uint64_t> started;  // object: the clock at its timer's start
    std::map<const Slide*, uint64_t> ended;
    std::map<const Slide*, int> moves;
    while (world->clock_us() <= 14'000'000) {
        const uint64_t now = world->clock_us();
        int32_t before[6] = {};
        for (uint32_t k = 1; k <= 5; ++k) before[k] = world->state(track, k);
        ASSERT_TRUE(stepper.frame());
        for (uint32_t k = 1; k <= 5; ++k) {
            const int32_t after = world->state(track, k);
            const bool start_state = (k < 5 && (before[k] == 1 || before[k] == 8)) || (k == 5 && before[k] == 4);
            if (start_state && after != before[k]) started[k] = now;
            const auto found = own.find({k, before[k]});
            if (found == own.end()) continue;
            const Slide& s = *found->second;
            const auto [x, z] = std::pair{mem.f32(EventCast::record(k) + 4), mem.f32(EventCast::record(k) + 0xC)};
            const std::string at_now = std::to_string(k) + " at " + std::to_string(now);
            if (after == s.own) {
                const auto [ex, ez] = position(mem, s, unit_of(mem, s, now - started[k]));
                EXPECT_EQ(bits(x), bits(ex)) << at_now;
                EXPECT_EQ(bits(z), bits(ez)) << at_now;
                ++moves[&s];
                continue;
            }
            EXPECT_EQ(after, s.next) << at_now;
            ended[&s] = now;
            if (s.end == End::clock_after_move) {
                EXPECT_EQ(x, mem.f32(at(s.final_x))) << at_now;
                EXPECT_EQ(z, mem.f32(at(s.final_z))) << at_now;
            }
        }
    }
    EXPECT_EQ(ended[&slides[0]], 12'500'000u);
    EXPECT_EQ(ended[&slides[1]], 3'000'000u);
    EXPECT_EQ(ended[&slides[2]], 3'000'000u);
    EXPECT_EQ(ended[&slides[3]], 13'500'000u);
    EXPECT_EQ(ended[&slides[4]], 13'500'000u);
    EXPECT_EQ(ended[&slides[5]], 1'000'000u);  // one second after its start at 0
    for (const Slide& s : slides) EXPECT_GE(moves[&s], 4) << std::hex << s.address;
    EXPECT_EQ(started[1], 12'000'000u);
    EXPECT_EQ(started[2], 12'000'000u);
    EXPECT_EQ(started[3], 12'500'000u);
    EXPECT_EQ(started[4], 12'500'000u);
    EXPECT_EQ(started[5], 0u);
    for (uint32_t k = 1; k <= 4; ++k) EXPECT_EQ(world->state(track, k), 10) << k;
    EXPECT_EQ(world->state(track, 5), 6);
    for (uint32_t key = 1; key <= 5; ++key) EXPECT_EQ(world->timer_slot(3, key), 0u) << "timer (3, " << key << ") stopped";
    EXPECT_EQ(world->sounds(), (std::vector<uint32_t>{545, 428, 432}));
    // Objects 1, 3 and 4 rest at their final positions; 2 and 5 where their last move put them.
    for (const Slide* s : {&slides[0], &slides[3], &slides[4]}) {
        EXPECT_EQ(mem.f32(EventCast::record(s->object) + 4), mem.f32(at(s->final_x))) << s->object;
        EXPECT_EQ(mem.f32(EventCast::record(s->object) + 0xC), mem.f32(at(s->final_z))) << s->object;
    }
}

}  // namespace
}  // namespace section87
