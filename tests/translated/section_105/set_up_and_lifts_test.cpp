// Section 105's track-3 set-up and lift machines with the values of their
// tables: the bank and buffer loads, the seven objects' models and kind
// records (and a set-up with fewer objects than asked), the timed moves of
// the lift's two parts and the rise that restarts its timer on one frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "section105_runs.h"
#include "testbench/event_setup_checks.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section105 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::EventCast;

// Runs single handlers of track 3's first two machines against a prepared guest state and checks
// the returned next state, the logged service calls and the exact bytes written. A test fills the
// object records with a marker byte or places a timer at a chosen age, runs the handler with the
// guest ranges it may write, then compares memory and log. The clock, timer slots and call log
// live in the shared event world, so they have to be arranged before the run and the log cleared
// between runs. Object n is moved by machine n on timer (3, n).
class SetUpAndLifts : public Section105Run {
protected:
    // Marks the first `count` records and the visibility byte at +0x22 of their array objects, so
    // a field the handler never writes still shows the marker afterwards.
    void fill_records(uint32_t count, uint8_t byte) {
        for (uint32_t k = 0; k < count; ++k) {
            for (uint32_t i = 0; i < testbench::event_cast::object_record_size; ++i) mem.write_u8(EventCast::record(k) + i, byte);
            mem.write_u8(EventCast::array_object(k) + 0x22, byte);
        }
    }
    // Starts timer (3, b) `elapsed` microseconds before the clock `now`.
    void start_timer(uint32_t b, uint64_t elapsed, uint64_t now = 30'000'000) {
        // The timer is started with the clock set back, then the clock returns to `now`, so the
        // handler sees exactly `elapsed`. The subtraction is unsigned, so `elapsed` must not
        // exceed `now`.
        world->set_clock_us(now - elapsed);
        // The tests call this repeatedly for the same key, so a timer left from the previous pass
        // is stopped before a new one starts.
        if (world->timer_slot(3, b) != 0) velquora::guest::call_guest(rdram(), &ctx, s60::stop_event_timer, 3u, b);
        velquora::guest::call_guest(rdram(), &ctx, s60::start_event_timer, 3u, b);
        world->set_clock_us(now);
        // Drops the stop and start calls made here, so that index 0 of the log is the handler's
        // own first call.
        world->clear_log();
    }
};

TEST_F(SetUpAndLifts, FourBanksThenTwoBuffersEachCountedOnlyWhenLoaded) {
    world->record(60, s60::load_bank_resources_address);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
    const testbench::BankLoad banks[4] = {{1092, 0x8038DD90}, {611, 0x8038DDA8}, {615, 0x8038DDC0}, {167, 0x8038DDD8}};
    testbench::expect_bank_and_buffer_loads(*world, mem, banks, {{1084, 0x8038DF70, 0x3000}, {733, 0x8038DF7C, 0xE000}},
                                            [&] {
                                                // The two writable words lie 4 bytes past the buffer
                                                // addresses 0x8038DF70 and 0x8038DF7C.
                                                const HandlerOutcome out =
                                                    run_small(0x801E303C, {{0x8038DF74, 4}, {0x8038DF80, 4}});
                                                EXPECT_EQ(out.v0, 1);
                                                return out.calls;
                                            });
}

class ObjectSetUp : public SetUpAndLifts {
protected:
    static constexpr uint32_t track3_task = 0x80512340;
    void SetUp() override {
        SetUpAndLifts::SetUp();
        // The handler's object creations are checked against this task word, so it must be in
        // place before the run.
        mem.write_u32(velquora::globals::track3_task_word, track3_task);
        world->record(6, s6::create_object_address);
        world->record(6, s6::collect_task_objects_address);
        // Section 11 has to be loaded before its service can be recorded on the next line.
        load_section(11);
        world->record(11, s11::set_indexed_object_bank_entry_address);
    }
    // Runs the set-up with the collecting service answering `collected`. The writable ranges cover
    // just that many objects, while all seven records are marked, so a write past the collected
    // count shows up. The next state is 2 whatever the count.
    HandlerOutcome run_set_up(uint32_t collected) {
        world->set_answer(s6::collect_task_objects_address, static_cast<int32_t>(collected));
        fill_records(7, 0xCD);
        std::vector<GuestRange> records;
        for (uint32_t k = 0; k < collected; ++k) {
            records.push_back({EventCast::record(k), testbench::event_cast::object_record_size});
            records.push_back({EventCast::array_object(k) + 0x22, 1});
        }
        HandlerOutcome out = run_small(0x801E3114, records);
        EXPECT_EQ(out.v0, 2);
        return out;
    }
};

// The bytes of a record as the set-up must leave it, from 0xCD everywhere.
std::vector<uint8_t> expected_record(uint32_t k) {
    std::vector<uint8_t> bytes(testbench::event_cast::object_record_size, 0xCD);
    const auto u32 = [&](uint32_t offset, uint32_t w) {
        // Guest words are big-endian: 256 is stored as 00 00 01 00.
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
    };
    const auto f32 = [&](uint32_t offset, float v) {
        uint32_t w;
        // Copies the float's bit pattern rather than converting its value: 1.0f becomes
        // 0x3F800000.
        std::memcpy(&w, &v, 4);
        u32(offset, w);
    };
    // Entries 0 and 1 share one place, as do 2 and 3; within a pair only the display word differs.
    const struct {
        float x, y, z;
        uint16_t yaw;
        uint32_t display;  // 0: unit scales
    } places[7] = {{-49, 145, 49, 4096, 0},     {-49, 145, 49, 4096, 0xC01D9040}, {-49, 97, -49, 2048, 0},
                   {-49, 97, -49, 2048, 0xC01D9040}, {-5, 5, -77, 0, 0},      {20, 5, -77, 0, 0},
                   {0, 0, 0, 0, 0xC01DA198}};
    const auto& p = places[k];
    f32(4, p.x);
    f32(8, p.y);
    f32(0xC, p.z);
    // The yaw is a halfword at +0x12, so 4096 gives the bytes 10 00. The two bytes before it keep
    // the marker.
    bytes[0x12] = static_cast<uint8_t>(p.yaw >> 8);
    bytes[0x13] = static_cast<uint8_t>(p.yaw);
    // The two kinds fill different fields: without a display word the three scales are set and
    // +0x24, +0x30 and +0x48 keep 0xCD; with one, those are set and the scales keep 0xCD.
    if (p.display == 0) {
        for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) f32(f, 1.0f);
    } else {
        u32(0x30, p.display);
        u32(0x24, 256);
        bytes[0x48] = bytes[0x49] = bytes[0x4A] = 0;
        bytes[0x4B] = 255;
    }
    return bytes;
}

TEST_F(ObjectSetUp, SevenObjectsGetTheirModelsFieldsAndVisibilityThenSound1719) {
    const HandlerOutcome out = run_set_up(7);
    // Sixteen calls in strict order: seven creations, one collection, seven model bindings and the
    // sound.
    std::vector<uint32_t> expected(7, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    expected.insert(expected.end(), 7, s11::set_indexed_object_bank_entry_address);
    expected.push_back(s285::play_event_sound_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    // Objects 0 and 1 from section 285's descriptor, the others from the module's.
    const testbench::SetUpObject objects[7] = {{0x8038D89C, 611, 0},  {0x8038D89C, 615, 0},  {0x801E8248, 611, 0},
                                               {0x801E8248, 615, 0},  {0x801E8248, 1092, 1}, {0x801E8248, 1092, 2},
                                               {0x801E8248, 1092, 0}};
    testbench::expect_object_set_up_calls(out.calls, 0, track3_task, objects);
    EXPECT_EQ(out.calls.back().a0, 1719u);
    for (uint32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(mem.bytes(EventCast::record(k), testbench::event_cast::object_record_size), expected_record(k))
            << "object " << k;
        // Only objects 0 and 1 are hidden here, to be shown later by their own machines; the
        // marker on the others proves that their byte is not touched.
        EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), k < 2 ? 0u : 0xCDu) << "object " << k;
    }
}

// Five objects collected: entries 5 and 6 (stale words) get no model and no write.
TEST_F(ObjectSetUp, EntriesPastTheCollectedCountAreLeftAlone) {
    const HandlerOutcome out = run_set_up(5);
    // All seven objects are still created; only the model bindings follow the collected count,
    // giving 14 calls instead of 16.
    ASSERT_EQ(out.calls.size(), 7u + 1u + 5u + 1u);
    for (uint32_t k = 5; k < 7; ++k)
        EXPECT_EQ(mem.bytes(EventCast::record(k), testbench::event_cast::object_record_size),
                  std::vector<uint8_t>(testbench::event_cast::object_record_size, 0xCD));
    // Record 4 is the last one collected, so this pins the boundary from the other side.
    EXPECT_EQ(mem.bytes(EventCast::record(4), testbench::event_cast::object_record_size), expected_record(4));
}

// The descents: (elapsed us, divisor D, length L) -> y = s / L * (-120) + 145,
// s the elapsed time over D in double precision, narrowed before "/ L".
TEST_F(SetUpAndLifts, DescentsFollowTheirTimerOverTheDoubleDivisor) {
    // `own` is the handler's index in its machine's table, returned while the descent is still
    // running. The last elapsed time, 9,033,320 us, falls just short of the 9.033333 s end.
    const struct {
        uint32_t address, object, key;
        double divisor;
        uint32_t length_offset;
        int32_t own;
    } moves[] = {{0x801E3730, 0, 0, 1.0e6, 0x6C00, 4}, {0x801E3A90, 1, 1, 1.25e6, 0x6C20, 3}};
    for (const auto& m : moves) {
        for (uint64_t e : {uint64_t{0}, uint64_t{1'000'008}, uint64_t{4'516'664}, uint64_t{9'033'320}}) {
            start_timer(m.key, e);
            const uint32_t y = EventCast::record(m.object) + 8;
            const HandlerOutcome out = run_small(m.address, {{y, 4}});
            EXPECT_EQ(out.v0, m.own) << std::hex << m.address;
            const float s = static_cast<float>(static_cast<double>(e) / m.divisor);
            // The comparison is exact, so the operations must keep this order and precision. The
            // length is read from the image, which ties the handler to that data word; at elapsed
            // 0 the result is 145.
            EXPECT_EQ(mem.f32(y), s / float_at(m.length_offset) * -120.0f + 145.0f) << std::hex << m.address << " " << e;
        }
    }
}

// At 9.033333 s the descent stops its timer, writes nothing and runs its on-done step.
TEST_F(SetUpAndLifts, DescentEndStopsTheTimerWritesNothingThenItsSound) {
    const struct {
        uint32_t address, object, key;
        int32_t next;
        std::vector<uint32_t> sounds;
    } moves[] = {{0x801E3730, 0, 0, 5, {}}, {0x801E3A90, 1, 1, 4, {579}}};
    for (const auto& m : moves) {
        // 9,033,336 us is 3 us past the end, the first case in which the timer test succeeds.
        start_timer(m.key, 9'033'336);
        const uint32_t y = EventCast::record(m.object) + 8;
        const uint32_t before = mem.u32(y);
        // Stopping a timer changes the slot table and the count, so these are writable while y is
        // not.
        const HandlerOutcome out = run_small(m.address, {{testbench::event_world::timer_slots, 32 * 16},
                                                         {testbench::event_world::timer_count, 4}});
        EXPECT_EQ(out.v0, m.next);
        std::vector<uint32_t> expected{s60::event_timer_reached_seconds_address, s60::stop_event_timer_address};
        if (!m.sounds.empty()) expected.push_back(s285::play_event_sound_address);
        EXPECT_EQ(call_addresses(out.calls), expected);
        // The limit is passed as the raw bits of a float in a2.
        EXPECT_EQ(out.calls[0].a2, bits(9.033333f));
        EXPECT_EQ(world->sounds(), m.sounds);
        EXPECT_EQ(mem.u32(y), before);
        EXPECT_EQ(world->timer_slot(3, m.key), 0u);
    }
}

// The first rise: y = s / 4 * 122 + 25 before 4 s; at 4 s the timer stops and
// starts again on the same call, nothing written, and the next state counts from 0.
TEST_F(SetUpAndLifts, FirstRiseRestartsItsTimerOnTheFrameItEnds) {
    const struct {
        uint32_t address, object, key;
        double divisor;
        int32_t own;
        uint32_t second_rise;
    } moves[] = {{0x801E382C, 0, 0, 2.0e6, 6, 0x801E38E4}, {0x801E3BA0, 1, 1, 2.5e6, 5, 0x801E3C58}};
    for (const auto& m : moves) {
        const uint32_t y = EventCast::record(m.object) + 8;
        start_timer(m.key, 3'000'000);
        HandlerOutcome out = run_small(m.address, {{y, 4}});
        EXPECT_EQ(out.v0, m.own);
        // For object 0, 3,000,000 / 2.0e6 = 1.5, and 1.5 / 4 * 122 + 25 = 70.75; for object 1 the
        // quotient is 1.2 and y about 61.6.
        EXPECT_EQ(mem.f32(y), static_cast<float>(3'000'000 / m.divisor) / 4.0f * 122.0f + 25.0f);
        start_timer(m.key, 4'000'008);
        const uint32_t before = mem.u32(y);
        out = run_small(m.address, {{testbench::event_world::timer_slots, 32 * 16},
                                    {testbench::event_world::timer_count, 4}});
        EXPECT_EQ(out.v0, m.own + 1);
        // The stop must come before the start: the next state reuses the same timer key and relies
        // on it counting from zero.
        EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_timer_reached_seconds_address,
                                                                    s60::stop_event_timer_address,
                                                                    s60::start_event_timer_address}));
        EXPECT_EQ(out.calls[0].a2, bits(4.0f));
        EXPECT_EQ(mem.u32(y), before);
        // The second rise, on the same frame, starts from its timer's 0: y = 0 / 4 * 121 + 147.
        world->clear_log();
        // The clock has not moved since the restart, so elapsed is 0 and the second rise returns
        // its own index, which is `own + 1`.
        EXPECT_EQ(run_small(m.second_rise, {{y, 4}}).v0, m.own + 1);
        // 147 is also 122 + 25, the value the first rise's formula gives at s = 4.
        EXPECT_EQ(mem.f32(y), 147.0f);
    }
}

// Objects 0 and 1 shown at 20.6 s, each by its own machine.
TEST_F(SetUpAndLifts, LiftPartsAreShownAt20Point6Seconds) {
    // These handlers go by the event clock, so no timer is started. They need run_at because their
    // frame is 32 bytes with ra at 0x1C, not the 24 and 0x14 of run_small.
    for (const auto& [address, object, own] : {std::tuple{0x801E3690u, 0u, 2}, std::tuple{0x801E39E4u, 1u, 1}}) {
        const uint32_t visible = EventCast::array_object(object) + 0x22;
        mem.write_u8(visible, 0);
        world->set_clock_us(20'599'999);
        // One microsecond early, no visibility write is allowed and the state stays; at exactly
        // 20,600,000 us the limit counts as reached.
        EXPECT_EQ(run_at(address, 32, 0x1C).v0, own);
        world->set_clock_us(20'600'000);
        EXPECT_EQ(run_at(address, 32, 0x1C, {{visible, 1}}).v0, own + 1);
        EXPECT_EQ(mem.u8(visible), 1u);
    }
}

}  // namespace
}  // namespace section105
