// Section 102's light machine, object set-up and follower machines with the
// values of their machine tables: the light set of state 1 through the
// runtime's light services, the light sweep, the bank and buffer loads, the
// twenty objects' models and kind records (and the set-up with fewer objects
// than asked), the grey pulse of object 3 and the column of objects 8 to 19.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "section102_fixture.h"
#include "testbench/event_setup_checks.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

namespace section102 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
using testbench::EventCast;
using testbench::GuestRange;

// Runs single handlers and routines of section 102 on prepared guest memory and compares the
// returned state, the logged calls and the stored bytes with literals written here, not with the
// row tables. A run is given the ranges it may write, so a stray store counts against it as much
// as a wrong value. ObjectSetUp builds on the common fixture with recorded object services and a
// chosen number of collected objects. The pulse and column tests work on the twenty records the
// fixture has already built, and take their start heights from the section's data image.
constexpr uint32_t light_block = testbench::event_light_block;
constexpr uint32_t light_count = 0x801DAB20;
constexpr uint32_t sweep_word = 0x801EA4BC;
constexpr uint32_t service_frames = testbench::event_handler_call::service_frames;

class SetUpAndFollowers : public Section102Test {
protected:
    // For handlers with a 24-byte frame. The added range is the 0x400 bytes just below that frame,
    // where the routines they call put their own frames; without it those stores would count as
    // unexpected. The list is taken by value, so the caller's copy does not grow.
    HandlerOutcome run_small(uint32_t address, std::vector<GuestRange> allowed = {}) {
        allowed.push_back({sp() - 24 - 0x400, 0x400});  // the frames of the services it calls
        return run_handler(address, 24, std::move(allowed));
    }
    void fill_records(uint32_t count, uint8_t byte) {
        for (uint32_t k = 0; k < count; ++k)
            for (uint32_t i = 0; i < testbench::event_cast::object_record_size; ++i) mem.write_u8(EventCast::record(k) + i, byte);
    }
};

TEST_F(SetUpAndFollowers, LightSetUpInstallsThreeLightsTheAmbientAndTheSweepStart) {
    // Starts from 0, so the 16 checked at the end must have been stored by the handler.
    mem.write_u32(sweep_word, 0);
    const HandlerOutcome out = run_small(0x801E3BD0, {{light_block, 0x60}, {light_count, 4}, {sweep_word, 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(mem.u32(light_count), 3u);
    // A direction component of 0 is stored as 1 and -128 as 127.
    const testbench::ExpectedLight lights[3] = {
        {255, 0, 0, 1, 1, 1}, {248, 29, 8, 57, -33, 72}, {132, 24, 118, 127, 28, -95}};
    testbench::expect_event_lights(mem, lights, 48, 9, 4);
    EXPECT_EQ(mem.u32(sweep_word), 16u);
}

// State 9 sweeps on every frame: light 0's x runs 16, 20, ..., 108 and then 16 again.
TEST_F(SetUpAndFollowers, LightSweepRunsFromSixteenToOneHundredAndEightAndStartsAgain) {
    // Begins where the light set-up leaves the word. In steps of 4 the sweep takes (108 - 16) / 4
    // + 1 = 24 values before it is back at 16.
    mem.write_u32(sweep_word, 16);
    testbench::expect_light_sweep(
        mem, [&] { return run_small(0x801E3DA4, {{light_block, 0x60}, {sweep_word, 4}}); }, 9);
}

TEST_F(SetUpAndFollowers, BankLoadsCountEachBankAndOnlyBuffersLoadedNow) {
    for (uint32_t a : {s60::load_bank_resources_address}) world->record(60, a);
    for (uint32_t a : {s285::count_bank_record_address, s285::next_effect_slot_ok_address}) world->record(285, a);
    // Bank number and the address of its record, with the records 0x18 apart. The first five banks
    // are the ones the objects below take their models from.
    const testbench::BankLoad banks[6] = {{611, 0x8038DD90},  {615, 0x8038DDA8},  {1091, 0x8038DDC0},
                                          {1092, 0x8038DDD8}, {1093, 0x8038DDF0}, {167, 0x8038DE08}};
    testbench::expect_bank_and_buffer_loads(*world, mem, banks, {{1084, 0x8038DF70, 0x3000}, {733, 0x8038DF7C, 0xE000}},
                                            [&] {
                                                // The writes allowed are one word at +4 of the two
                                                // buffer records, 0x8038DF70 and 0x8038DF7C. The
                                                // bank records are not in the list, because the
                                                // services that deal with them are recorded here.
                                                const HandlerOutcome out =
                                                    run_small(0x801E3DCC, {{0x8038DF74, 4}, {0x8038DF80, 4}});
                                                EXPECT_EQ(out.v0, 1);
                                                return out.calls;
                                            });
}

// Adds what the set-up of the twenty objects needs: a task address in the track-3 task word, which
// must turn up again in the logged calls, and recorded versions of the object services. The number
// of objects collected is then simply the answer given to one service, so a test can ask for fewer
// than twenty.
class ObjectSetUp : public SetUpAndFollowers {
protected:
    void SetUp() override {
        SetUpAndFollowers::SetUp();
        mem.write_u32(velquora::globals::track3_task_word, track3_task);
        world->record(6, s6::create_object_address);
        world->record(6, s6::collect_task_objects_address);
        load_section(11);  // the bank routines' section, which the event slot leaves loaded
        world->record(11, s11::set_indexed_object_bank_entry_address);
    }
    static constexpr uint32_t track3_task = 0x80512340;
    // The set-up with `collected` objects collected, on records of 0xCD that
    // only the collected ones may change; it gives 2.
    HandlerOutcome run_set_up(uint32_t collected) {
        // The handler takes its object count from this answer, so it decides how many entries get
        // a model and fields.
        world->set_answer(s6::collect_task_objects_address, static_cast<int32_t>(collected));
        fill_records(20, 0xCD);
        std::vector<GuestRange> records;
        for (uint32_t k = 0; k < collected; ++k)
            records.push_back({EventCast::record(k), testbench::event_cast::object_record_size});
        HandlerOutcome out = run_small(0x801E3ED4, records);
        EXPECT_EQ(out.v0, 2);
        return out;
    }
};

// Every object from the descriptor at 0x801EA4F0, with its model.
constexpr uint32_t descriptor = 0x801EA4F0;
// Descriptor, bank and entry within the bank, by object number. Objects 3, 6 and 7 use entries 0,
// 1 and 2 of bank 1092; objects 8 to 19, the column, all use entry 0 of bank 1093.
constexpr testbench::SetUpObject objects[20] = {
    {descriptor, 611, 0},  {descriptor, 615, 0},  {descriptor, 1091, 0}, {descriptor, 1092, 0}, {descriptor, 611, 0},
    {descriptor, 615, 0},  {descriptor, 1092, 1}, {descriptor, 1092, 2}, {descriptor, 1093, 0}, {descriptor, 1093, 0},
    {descriptor, 1093, 0}, {descriptor, 1093, 0}, {descriptor, 1093, 0}, {descriptor, 1093, 0}, {descriptor, 1093, 0},
    {descriptor, 1093, 0}, {descriptor, 1093, 0}, {descriptor, 1093, 0}, {descriptor, 1093, 0}, {descriptor, 1093, 0}};

// The bytes of a record as the set-up must leave it, from 0xCD everywhere.
std::vector<uint8_t> expected_record(uint32_t k, float far_z) {
    // Offsets not set below keep 0xCD, so comparing a whole record also shows that the handler
    // left its other fields alone.
    std::vector<uint8_t> bytes(testbench::event_cast::object_record_size, 0xCD);
    const auto f32 = [&](uint32_t offset, float v) {
        uint32_t w;
        std::memcpy(&w, &v, 4);
        // Guest memory is big-endian, so the high byte goes first: 1.0f is 0x3F800000 and is laid
        // down as 3F 80 00 00.
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
    };
    const auto u32 = [&](uint32_t offset, uint32_t w) {
        for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(w >> (24 - 8 * i));
    };
    const auto u16 = [&](uint32_t offset, uint16_t h) {
        bytes[offset] = static_cast<uint8_t>(h >> 8);
        bytes[offset + 1] = static_cast<uint8_t>(h);
    };
    struct Place {
        float x, y, z;
        uint16_t yaw;
        uint32_t display;  // 0: unit scales
    };
    // Objects 0 and 1, 2 and 3, 4 and 5 stand in the same place in pairs, the first with unit
    // scales and the second with a display word. Objects 6 and 7 both have unit scales. The depth
    // of 2 and 3 is read from the section's data, so it is passed in.
    const Place places[8] = {{-49, 0, 49, 4096, 0},           {-49, 0, 49, 4096, 0x801D9040},
                             {0, 0, far_z, 0, 0},             {0, 0, far_z, 0, 0x801DA198},
                             {-49, 97, -472, 2048, 0},        {-49, 97, -472, 2048, 0x801D9040},
                             {-5, 5, -500, 0, 0},             {20, 5, -500, 0, 0}};
    const Place p = k < 8 ? places[k] : Place{0, 0, 0, 0, 0};
    f32(4, p.x);
    f32(8, p.y);
    f32(0xC, p.z);
    u16(0x12, p.yaw);
    // Three cases: unit scales for an object below 8 without a display word, the display fields
    // for one with it, and neither from 8 up, where the scale and display bytes must still be
    // 0xCD.
    if (k < 8 && p.display == 0) {
        f32(0x18, 1.0f);
        f32(0x1C, 1.0f);
        f32(0x20, 1.0f);
    } else if (k < 8) {
        // The stored word has bit 30 set on top of the address: 0x801D9040 becomes 0xC01D9040.
        u32(0x30, p.display | 0x40000000);
        u32(0x24, 0x100);
        bytes[0x48] = 0;
        bytes[0x49] = 0;
        bytes[0x4A] = 0;
        bytes[0x4B] = 255;
    }
    return bytes;
}

TEST_F(ObjectSetUp, TwentyObjectsGetTheirModelsAndTheirFieldsOneByOne) {
    const HandlerOutcome out = run_set_up(20);
    // The order matters: all twenty objects are created, then collected once, and only then given
    // their models, since the models go to the collected entries. That makes 41 calls.
    std::vector<uint32_t> expected(20, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    expected.insert(expected.end(), 20, s11::set_indexed_object_bank_entry_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    testbench::expect_object_set_up_calls(out.calls, 0, track3_task, objects);
    for (uint32_t k = 0; k < 20; ++k) {
        EXPECT_EQ(mem.bytes(EventCast::record(k), testbench::event_cast::object_record_size),
                  expected_record(k, float_at(0x9778)))
            << "object " << k;
    }
}

// Nineteen objects collected: the twentieth entry (another task's stale
// object) gets no model and no write.
TEST_F(ObjectSetUp, EntriesPastTheCollectedCountAreLeftAlone) {
    const HandlerOutcome out = run_set_up(19);
    // All twenty creations are still asked for, but only nineteen models are set, so there are 40
    // calls and the last one is for index 18.
    ASSERT_EQ(out.calls.size(), 20u + 1u + 19u);
    EXPECT_EQ(out.calls.back().a1, 18u);
    EXPECT_EQ(mem.bytes(EventCast::record(19), testbench::event_cast::object_record_size),
              std::vector<uint8_t>(testbench::event_cast::object_record_size, 0xCD));
    EXPECT_EQ(mem.bytes(EventCast::record(18), testbench::event_cast::object_record_size),
              expected_record(18, float_at(0x9778)));
}

// ---- the grey pulse of object 3 ----------------------------------------------------------

constexpr uint32_t pulse_counter = 0x801EA570, pulse_phase = 0x801EA574;

TEST_F(SetUpAndFollowers, PulseLevelFollowsTheCounterAndPhase) {
    const struct {
        uint32_t counter, phase;
        uint8_t level;
        uint32_t counter_after, phase_after;
    } cases[] = {{0, 0, 127, 1, 0},  {1, 0, 131, 2, 0},   {15, 0, 191, 16, 0},
                 {30, 0, 255, 0, 1}, {0, 1, 255, 1, 1},   {30, 1, 127, 0, 0}};
    const uint32_t grey = EventCast::record(3) + 0x48;
    const uint32_t alpha_before = mem.u8(grey + 3);
    for (const auto& c : cases) {
        mem.write_u32(pulse_counter, c.counter);
        mem.write_u32(pulse_phase, c.phase);
        const testbench::MemorySnapshot before(rdram());
        // This routine is called directly and not as a state handler, so there is no state to
        // compare and the test takes its own memory snapshot. The 8 bytes allowed at the counter
        // cover the phase word next to it.
        zephr::get_function(static_cast<int32_t>(0x801E4A18u))(rdram(), &ctx);
        EXPECT_EQ(before.describe_unexpected({{grey, 3}, {pulse_counter, 8}}, sp(), 0), "");
        for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(mem.u8(grey + i), c.level) << c.counter << " " << c.phase;
        EXPECT_EQ(mem.u8(grey + 3), alpha_before);
        EXPECT_EQ(mem.u32(pulse_counter), c.counter_after) << c.counter << " " << c.phase;
        EXPECT_EQ(mem.u32(pulse_phase), c.phase_after) << c.counter << " " << c.phase;
    }
}

// From a reset the peak and the trough each last two frames.
TEST_F(SetUpAndFollowers, PulseRisesAndFallsOverThirtyOneFramesEach) {
    zephr::get_function(static_cast<int32_t>(0x801E4A04u))(rdram(), &ctx);
    std::vector<int> levels;
    // Frames 0 to 30 rise and 31 to 61 fall, 31 frames each, and frame 62 is the first of the next
    // rise. The turn at 30 and 31 shows 255 twice because counter 30 of one phase and counter 0 of
    // the next give the same level.
    for (int frame = 0; frame < 63; ++frame) {
        run_small(0x801E4CFC, {{EventCast::record(3) + 0x48, 3}, {pulse_counter, 8}});
        levels.push_back(mem.u8(EventCast::record(3) + 0x48));
    }
    EXPECT_EQ(levels[0], 127);
    EXPECT_EQ(levels[30], 255);
    EXPECT_EQ(levels[31], 255);
    EXPECT_EQ(levels[61], 127);
    EXPECT_EQ(levels[62], 127);
    // The loops compare a frame with the one before it and allow equal levels; the turn itself, 30
    // to 31, is covered by the exact values above.
    for (int i = 1; i <= 30; ++i) EXPECT_GE(levels[i], levels[i - 1]) << i;
    for (int i = 32; i <= 61; ++i) EXPECT_LE(levels[i], levels[i - 1]) << i;
}

TEST_F(SetUpAndFollowers, PulseWaitResetsThePulseAtItsTime) {
    // Neither value is what a reset leaves, so a reset that comes too early or not at all can be
    // seen.
    mem.write_u32(pulse_counter, 17);
    mem.write_u32(pulse_phase, 1);
    world->set_clock_us(14'099'998);
    // This handler has a 32-byte frame with its return address at 0x1C, so run_small does not fit.
    // The pulse words are left out of the allowed ranges here and added for the second run, the
    // one that may clear them.
    HandlerOutcome out = run_handler(0x801E4C38, 32, {{sp() - 32 - 0x400, 0x400}}, 0x1C);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.u32(pulse_counter), 17u);
    world->set_clock_us(14'099'999);
    out = run_handler(0x801E4C38, 32, {{sp() - 32 - 0x400, 0x400}, {pulse_counter, 8}}, 0x1C);
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(mem.u32(pulse_counter), 0u);
    EXPECT_EQ(mem.u32(pulse_phase), 0u);
}

// ---- the column of objects 8 to 19 -------------------------------------------------------

std::vector<GuestRange> column_records() {
    std::vector<GuestRange> out;
    // From +4, 0x10 bytes reach to +0x13: the three position floats and, at +0x12, the yaw
    // half-word.
    for (uint32_t k = 8; k <= 19; ++k) out.push_back({EventCast::record(k) + 4, 0x10});
    return out;
}

TEST_F(SetUpAndFollowers, ColumnStacksFromItsStartIn195Steps) {
    const HandlerOutcome out = run_handler(0x801E5078, 0, column_records());
    EXPECT_EQ(out.v0, 2);
    // Object 8 stands at the start height and the others follow 195 apart, which puts object 19 at
    // the start plus 11 * 195 = 2145.
    float y = float_at(0x977C);
    for (uint32_t k = 8; k <= 19; ++k) {
        const uint32_t r = EventCast::record(k);
        EXPECT_EQ(mem.f32(r + 4), 0.0f) << k;
        EXPECT_EQ(mem.f32(r + 8), y) << k;
        EXPECT_EQ(mem.f32(r + 0xC), 0.0f) << k;
        EXPECT_EQ(mem.u16(r + 0x12), 0u) << k;
        y += 195.0f;
    }
}

TEST_F(SetUpAndFollowers, ColumnScrollRestartsAnObjectAt1170) {
    // The heights lie on both sides of the limit, which is tested before the step is added: 1170.0
    // restarts, while 1169.0 moves to exactly 1170.0 and stays there for this frame.
    const float heights[12] = {1169.9f, 1170.0f, 0.0f, -3.5f, 1175.25f, 1169.0f, 500.0f, 1170.5f, 2.0f, 3.0f, 4.0f, 5.0f};
    for (uint32_t k = 8; k <= 19; ++k) mem.write_f32(EventCast::record(k) + 8, heights[k - 8]);
    // Object 7 comes just before the column, so its unchanged height shows that the scroll starts
    // at object 8.
    const uint32_t x7 = mem.u32(EventCast::record(7) + 8);
    const HandlerOutcome out = run_small(0x801E52D4, column_records());
    EXPECT_EQ(out.v0, 3);
    // A restarted object still gets this frame's step of one unit: with a restart height of -1170
    // it ends the frame at -1169.
    const float restart = float_at(0x9780) + 1.0f;
    const float expected[12] = {1169.9f + 1.0f, restart,   1.0f, -2.5f, restart, 1170.0f,
                                501.0f,         restart,   3.0f, 4.0f,  5.0f,    6.0f};
    for (uint32_t k = 8; k <= 19; ++k) EXPECT_EQ(mem.f32(EventCast::record(k) + 8), expected[k - 8]) << k;
    EXPECT_EQ(mem.u32(EventCast::record(7) + 8), x7);
}

TEST_F(SetUpAndFollowers, ColumnWaitScrollsUntilItsTimeThenStacksAgainWithoutScrolling) {
    // Recorded so that the scroll shows up in the call log, which is how the two runs below are
    // told apart.
    world->record(section, 0x801E5204);
    world->set_clock_us(12'099'998);
    HandlerOutcome out = run_small(0x801E5374, column_records());
    EXPECT_EQ(out.v0, 6);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::event_clock_reached_us_address, 0x801E5204}));
    EXPECT_EQ(out.calls[0].a1, 12'099'999u);
    // Entered after its time: the second stacking at once, no scroll step.
    world->set_clock_us(12'100'000);
    out = run_small(0x801E5374, column_records());
    EXPECT_EQ(out.v0, 7);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::event_clock_reached_us_address});
    // The second stacking has its own start height, four bytes after the restart height in the
    // data, and the same spacing of 195.
    float y = float_at(0x9784);
    for (uint32_t k = 8; k <= 19; ++k) {
        EXPECT_EQ(mem.f32(EventCast::record(k) + 8), y) << k;
        y += 195.0f;
    }
}

}  // namespace
}  // namespace section102
