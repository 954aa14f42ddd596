// Section 108's light, object set-up and column machines with the values of
// their tables: the light set of state 1 through the runtime's light
// services, the light sweep, the bank and buffer loads, the fifteen objects'
// models and first poses (and the set-up with fewer objects than asked), the
// rise of object 0, object 2's showing and the column's set-up and steps.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "section108_fixture.h"
#include "testbench/event_setup_checks.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section108 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::EventCast;
using testbench::GuestRange;

constexpr uint32_t light_block = testbench::event_light_block;
constexpr uint32_t light_count = 0x801DAB20;
constexpr uint32_t sweep_word = 0x801E7FE8;
constexpr uint32_t record_size = testbench::event_cast::object_record_size;

class LightsObjectsColumn : public Section108Test {
protected:
    HandlerOutcome run_small(uint32_t address, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({sp() - 24 - 0x400, 0x400});  // the frames of the services it calls
        return run_handler(address, 24, std::move(allowed));
    }
};

TEST_F(LightsObjectsColumn, LightSetUpInstallsThreeLightsTheAmbientAndTheSweepStart) {
    mem.write_u32(sweep_word, 0);
    const HandlerOutcome out = run_handler(0x801E2C38, velquora::event_overlay::gated_actions_frame_size,
                                           {{light_block, 0x60}, {light_count, 4}, {sweep_word, 4},
                                            {sp() - 0x400, 0x400}},
                                           velquora::event_overlay::gated_actions_frame_ra);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(light_count), 3u);
    // A direction component of 0 is stored as 1.
    const testbench::ExpectedLight lights[3] = {
        {255, 0, 0, 1, 1, 1}, {96, 113, 11, -120, 93, -52}, {253, 16, 34, -60, -119, 1}};
    testbench::expect_event_lights(mem, lights, 16, 3, 2);
    EXPECT_EQ(mem.u32(sweep_word), 16u);
}

// State 5 sweeps on every frame: light 0's x runs 16, 20, ..., 108 and then 16 again.
TEST_F(LightsObjectsColumn, LightSweepRunsFromSixteenToOneHundredAndEightAndStartsAgain) {
    mem.write_u32(sweep_word, 16);
    testbench::expect_light_sweep(
        mem, [&] { return run_small(0x801E2D6C, {{light_block, 0x60}, {sweep_word, 4}}); }, 5);
}

TEST_F(LightsObjectsColumn, BankLoadsCountEachBankAndOnlyBuffersLoadedNow) {
    for (uint32_t a : {s60::load_bank_resources_address}) world->record(60, a);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
    const testbench::BankLoad banks[6] = {{611, 0x8038DD90},  {615, 0x8038DDA8},  {1094, 0x8038DDC0},
                                          {1093, 0x8038DDD8}, {1095, 0x8038DDF0}, {167, 0x8038DE08}};
    testbench::expect_bank_and_buffer_loads(*world, mem, banks, {{733, 0x8038DF70, 0xE000}, {1084, 0x8038DF7C, 0x3000}},
                                            [&] {
                                                const HandlerOutcome out =
                                                    run_small(0x801E2D94, {{0x8038DF74, 4}, {0x8038DF80, 4}});
                                                EXPECT_EQ(out.v0, 1);
                                                return out.calls;
                                            });
}

class ObjectSetUp108 : public LightsObjectsColumn {
protected:
    void SetUp() override {
        LightsObjectsColumn::SetUp();
        mem.write_u32(velquora::globals::track3_task_word, track3_task);
        world->record(6, s6::create_object_address);
        world->record(6, s6::collect_task_objects_address);
        load_section(11);  // the bank routines' section, which the event slot leaves loaded
        world->record(11, s11::set_indexed_object_bank_entry_address);
    }
    static constexpr uint32_t track3_task = 0x80512340;
    // The set-up with `collected` objects collected, on records and visible
    // bytes of 0xCD that only the collected ones may change; it gives 2.
    HandlerOutcome run_set_up(uint32_t collected) {
        world->set_answer(s6::collect_task_objects_address, static_cast<int32_t>(collected));
        for (uint32_t k = 0; k < 15; ++k) {
            for (uint32_t i = 0; i < record_size; ++i) mem.write_u8(EventCast::record(k) + i, 0xCD);
            mem.write_u8(EventCast::array_object(k) + 0x22, 0xCD);
        }
        std::vector<GuestRange> records;
        for (uint32_t k = 0; k < collected; ++k) records.push_back({EventCast::record(k), record_size});
        if (collected > 2) records.push_back({EventCast::array_object(2) + 0x22, 1});
        HandlerOutcome out = run_small(0x801E2E9C, records);
        EXPECT_EQ(out.v0, 2);
        return out;
    }
};

// The bytes of a record as the set-up must leave it, from 0xCD everywhere.
std::vector<uint8_t> expected_record(uint32_t k) {
    std::vector<uint8_t> bytes(record_size, 0xCD);
    const auto u32 = [&](uint32_t offset, uint32_t w) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
    };
    const auto f32 = [&](uint32_t offset, float v) { u32(offset, std::bit_cast<uint32_t>(v)); };
    const struct {
        float x, y, z;
        uint16_t yaw;
        bool scale;
        uint32_t word;  // +0x30, 0: not written
    } poses[3] = {{-49, 0, 49, 4096, true, 0}, {-49, 0, 49, 4096, false, 0xC01DA1D8}, {500, 920, 500, 0, true, 0}};
    const auto p = k < 3 ? poses[k] : decltype(poses[0]){0, 0, 0, 0, false, 0};
    f32(4, p.x);
    f32(8, p.y);
    f32(0xC, p.z);
    bytes[0x12] = static_cast<uint8_t>(p.yaw >> 8);
    bytes[0x13] = static_cast<uint8_t>(p.yaw);
    if (p.scale)
        for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) f32(f, 1.0f);
    if (p.word != 0) u32(0x30, p.word);
    return bytes;
}

TEST_F(ObjectSetUp108, FifteenObjectsFromThreeDescriptorsGetTheirModelsAndFirstPoses) {
    const HandlerOutcome out = run_set_up(15);
    std::vector<uint32_t> expected(15, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    expected.insert(expected.end(), 15, s11::set_indexed_object_bank_entry_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    // Objects 0 and 1 from section 285's descriptor, 2 and the column from the module's two.
    std::vector<testbench::SetUpObject> objects = {{0x8038D89C, 611, 0}, {0x8038D89C, 615, 0}, {0x801E800C, 1094, 0}};
    objects.resize(15, {0x801E801C, 1093, 0});
    testbench::expect_object_set_up_calls(out.calls, 0, track3_task, objects);
    for (uint32_t k = 0; k < 15; ++k)
        EXPECT_EQ(mem.bytes(EventCast::record(k), record_size), expected_record(k)) << "object " << k;
    EXPECT_EQ(mem.u8(EventCast::array_object(2) + 0x22), 0u);  // object 2 hidden
    EXPECT_EQ(mem.u8(EventCast::array_object(0) + 0x22), 0xCDu);
}

// Fourteen objects collected: the fifteenth entry (another task's stale
// object) gets no model and no write.
TEST_F(ObjectSetUp108, EntriesPastTheCollectedCountAreLeftAlone) {
    const HandlerOutcome out = run_set_up(14);
    ASSERT_EQ(out.calls.size(), 15u + 1u + 14u);
    EXPECT_EQ(out.calls.back().a1, 13u);
    EXPECT_EQ(mem.bytes(EventCast::record(14), record_size), std::vector<uint8_t>(record_size, 0xCD));
    EXPECT_EQ(mem.bytes(EventCast::record(13), record_size), expected_record(13));
}

// Object 2 stays hidden until 13,666,666 us; the wait shows it then and nothing else.
TEST_F(LightsObjectsColumn, ObjectTwoIsShownAtItsTime) {
    mem.write_u8(EventCast::array_object(2) + 0x22, 0);
    const uint32_t frame = velquora::event_overlay::gated_actions_frame_size;
    const uint32_t ra = velquora::event_overlay::gated_actions_frame_ra;
    world->set_clock_us(13'666'665);
    EXPECT_EQ(run_handler(0x801E38B0, frame, {{sp() - 0x400, 0x400}}, ra).v0, 5);
    EXPECT_EQ(mem.u8(EventCast::array_object(2) + 0x22), 0u);
    world->set_clock_us(13'666'666);
    EXPECT_EQ(run_handler(0x801E38B0, frame, {{sp() - 0x400, 0x400}, {EventCast::array_object(2) + 0x22, 1}}, ra).v0, 6);
    EXPECT_EQ(mem.u8(EventCast::array_object(2) + 0x22), 1u);
}

using Rise108 = Section108Actions;

// Object 0's rise on timer (3, 0): H + (t / 5) * 178 while short of 5 s; the
// 5-second call stops the timer and writes nothing, so H + 178 never appears.
TEST_F(Rise108, ObjectRiseClimbs178UnitsOverFiveSecondsWithoutTheLastWrite) {
    build_event_records(2, 15);
    const float h = float_at(0x6C70);
    const uint32_t y = testbench::event_family::object_record(0) + 8;
    const struct {
        uint64_t elapsed_us;
        int32_t state;
        float y;
    } cases[] = {{0, 7, h + (0.0f / 5.0f) * 178.0f},
                 {2'500'000, 7, h + (2.5f / 5.0f) * 178.0f},
                 {4'999'999, 7, h + (4.999999f / 5.0f) * 178.0f},
                 {5'000'000, 8, -7.0f}};
    for (const auto& c : cases) {
        start_timer(3, 0, c.elapsed_us);
        mem.write_f32(y, -7.0f);
        const HandlerOutcome out = run_framed(0x801E3500, velquora::event_overlay::small_frame_size, 0x14,
                                               {{y, 4}, {testbench::event_world::timer_slots, 32 * 16}, {testbench::event_world::timer_count, 4}});
        EXPECT_EQ(out.v0, c.state) << c.elapsed_us;
        EXPECT_EQ(mem.f32(y), c.y) << c.elapsed_us;
    }
}

std::vector<GuestRange> column_records() {
    std::vector<GuestRange> out;
    for (uint32_t k = 3; k <= 14; ++k) out.push_back({EventCast::record(k) + 4, 0x10});
    return out;
}

TEST_F(LightsObjectsColumn, ColumnStacksTheRunningSumOf195StepsFromItsBase) {
    const HandlerOutcome out = run_handler(0x801E3978, 0, column_records());
    EXPECT_EQ(out.v0, 2);
    float y = float_at(0x6C8C);
    for (uint32_t k = 3; k <= 14; ++k) {
        const uint32_t r = EventCast::record(k);
        EXPECT_EQ(mem.f32(r + 4), 0.0f) << k;
        EXPECT_EQ(mem.f32(r + 8), y) << k;
        EXPECT_EQ(mem.f32(r + 0xC), 0.0f) << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        y = y + 195.0f;
    }
}

// The floor test truncates: -1169.5 sinks once more, -1170.0 and below go back
// to the return height first; every object then sinks by 1.
TEST_F(LightsObjectsColumn, ColumnStepSinksAndReturnsObjectsBelowTheFloor) {
    const float heights[12] = {-1169.5f, -1170.0f, 0.0f, 3.5f, -1169.0f, -1175.25f, 500.0f, -1170.5f, 2.0f, -1.0f, 4.0f, 5.0f};
    for (uint32_t k = 3; k <= 14; ++k) mem.write_f32(EventCast::record(k) + 8, heights[k - 3]);
    const uint32_t y2 = mem.u32(EventCast::record(2) + 8);
    const HandlerOutcome out = run_small(0x801E3C4C, column_records());
    EXPECT_EQ(out.v0, 5);
    const float back = float_at(0x6C90) - 1.0f;
    const float expected[12] = {-1170.5f, back, -1.0f, 2.5f, -1170.0f, back, 499.0f, back, 1.0f, -2.0f, 3.0f, 4.0f};
    for (uint32_t k = 3; k <= 14; ++k) EXPECT_EQ(mem.f32(EventCast::record(k) + 8), expected[k - 3]) << k;
    EXPECT_EQ(mem.u32(EventCast::record(2) + 8), y2);
}

}  // namespace
}  // namespace section108
